// IGlyphSink: where the text renderer hands each glyph, as an outline path
// (filled and stroked by the canvas) or as a grey coverage bitmap.
#pragma once

#include "core/Geometry.h"
#include "drawing/PathInterfaces.h"

class CRasterImage;

class IGlyphSink
{
public:
    virtual ~IGlyphSink() = default;
    // True for a null path.
    virtual bool DrawGlyphPath(IPathIterator* path, const CMatrix3x3* matrix, double flatness) = 0;
    // An 8-bit grey coverage image whose top-left lies at the position's
    // top-left, in device pixels.
    virtual bool DrawGlyphBitmap(const CRasterImage& image, const CDoubleRect& position) = 0;
    virtual bool CanUseGlyphBitmaps() = 0;
    virtual bool AcceptsBitmaps() { return true; }
};
