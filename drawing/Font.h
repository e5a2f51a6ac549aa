// The outside font (IFont), the glyph record it describes characters with,
// its logical-font record, and the reference-counted path-measure object text
// runs along (ITextPath). No implementation of either lies in this library.
#pragma once

#include "core/Geometry.h"
#include "drawing/WarpIterator.h"

#include <cstdint>

class CCharIterator;
class CPath;
class CRasterImage;

// Six doubles: four of the font's own, then the advance (x, y).
struct CGlyphRecord
{
    double font[4];
    double advanceX;
    double advanceY;
};
static_assert(sizeof(CGlyphRecord) == 48, "six doubles");

// The Win32 logical-font record (LOGFONTW layout).
struct CLogFont
{
    int32_t height;
    int32_t width;
    int32_t escapement;
    int32_t orientation;
    int32_t weight;
    uint8_t italic;
    uint8_t underline;
    uint8_t strikeOut;
    uint8_t charSet;
    uint8_t outPrecision;
    uint8_t clipPrecision;
    uint8_t quality;
    uint8_t pitchAndFamily;
    char16_t faceName[32];
};
static_assert(sizeof(CLogFont) == 92, "LOGFONTW layout");

// Characters are those of CCharIterator. Operations are in slot order.
class IFont
{
public:
    virtual int AddRef() = 0;
    // Deletes the font when the count reaches 0; returns the new count.
    virtual int Release() = 0;
    // No bitmap is rendered for a blank glyph.
    virtual bool IsGlyphBlank(uint32_t character) = 0;
    virtual bool SupportsGlyphBitmaps() = 0;
    virtual bool PrefersGlyphBitmaps() = 0;
    virtual bool GetGlyphRecord(uint32_t character, CGlyphRecord* record) = 0;
    // A new path (the caller releases it) in user units with y down, or null
    // for a glyph without an outline; false when the font cannot describe it.
    virtual bool GetGlyphOutline(uint32_t character, CPath** outline, int flags) = 0;
    // Pixel size of the glyph's bitmap under the matrix; false when none.
    virtual bool GetGlyphBitmapSize(int* width, int* height, uint32_t character, const CMatrix3x3* matrix) = 0;
    // A grey image of bitsPerPixel 1 (index 1, 0 = none) or 8 (coverage);
    // offset: the image's top-left relative to the pen, in device pixels.
    virtual bool RenderGlyphBitmap(uint32_t character, CRasterImage* image, double offset[2], int bitsPerPixel,
                                   const CMatrix3x3* matrix) = 0;
    // Two doubles (x, y) per character for the first count characters.
    virtual bool GetAdvances(double* advances, int count, CCharIterator* text) = 0;
    virtual const CLogFont* GetLogFont() = 0;
    // Before drawing: the caller's argument and the largest device scale.
    virtual bool Prepare(const void* argument, double scale) = 0;

protected:
    virtual ~IFont() = default;
};

inline void AddRefFont(IFont* font)
{
    if (font != nullptr)
        font->AddRef();
}
inline void ReleaseFont(IFont* font)
{
    if (font != nullptr)
        font->Release();
}

// A path text runs along: the measure, shared by reference count.
class ITextPath : public IPathMeasure
{
public:
    virtual int AddRef() = 0;
    virtual int Release() = 0;
};

inline void AddRefTextPath(ITextPath* path)
{
    if (path != nullptr)
        path->AddRef();
}
inline void ReleaseTextPath(ITextPath* path)
{
    if (path != nullptr)
        path->Release();
}
