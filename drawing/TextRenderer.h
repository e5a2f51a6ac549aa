// CTextRenderer: draws a string glyph by glyph into a glyph sink, from the
// font's bitmaps when the sink, the matrix and the size allow, else from its
// outlines; straight from the pen position, or along the text path (each
// glyph rotated to the path, or bent along it).
#pragma once

#include "core/Geometry.h"
#include "core/RenderQuality.h"
#include "drawing/CharIterator.h"
#include "drawing/GlyphSink.h"

struct CFontHolder;
class IFont;

// Largest glyph bitmap in bytes when the quality's limit is 0.
constexpr int64_t kDefaultGlyphBitmapLimit = 0x100000;

class CTextRenderer
{
public:
    // The quality and the font holder are borrowed; the font is referenced.
    CTextRenderer(CRenderQuality* quality, CFontHolder* holder, const CMatrix3x3* deviceMatrix);
    virtual ~CTextRenderer();
    CTextRenderer(const CTextRenderer&) = delete;
    CTextRenderer& operator=(const CTextRenderer&) = delete;

    // False without a sink or when a glyph fails; true without a font.
    virtual bool DrawString(CCharIterator* text);
    virtual void SetSink(IGlyphSink* sink) { m_sink = sink; }
    virtual IGlyphSink* GetSink() const { return m_sink; }
    virtual void SetPen(const CDoublePoint& pen) { m_pen = pen; }
    virtual CDoublePoint GetPen() const { return m_pen; }

    // Whether a glyph of this size under the matrix is drawn as a bitmap:
    // w x h x bits / 8 bytes within the limit, sizes of 0 or less refused.
    static bool BitmapFits(int64_t width, int64_t height, int bitsPerPixel, int32_t limit);

private:
    bool DrawGlyph(uint32_t character, bool straight, const CMatrix3x3& placement);
    bool DrawGlyphBitmap(uint32_t character, const CMatrix3x3& v, int bitsPerPixel);
    bool DrawAlongPath(CCharIterator* text);

    CDoublePoint m_pen;
    IGlyphSink* m_sink = nullptr;
    CMatrix3x3 m_device;
    CRenderQuality* m_quality;
    CFontHolder* m_holder;
    IFont* m_font;
};

// Null when allocation fails.
CTextRenderer* CreateTextRenderer(CRenderQuality* quality, CFontHolder* holder, const CMatrix3x3* deviceMatrix);
