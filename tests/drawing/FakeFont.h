// A font with known glyphs for the text and canvas tests: every printable
// ASCII character and the double-byte codes 0x8140..0x81FF have a record
// (box 0, -8 .. 6, 0; advance 10, or 14 for 'W'); each outline but the
// space's is the rectangle (1, -8) .. (7, 0). Bitmaps have a settable size
// and lie at (1, -8) from the pen.
#pragma once

#include "core/RasterImage.h"
#include "drawing/CharIterator.h"
#include "drawing/Font.h"
#include "drawing/Path.h"

#include <cstring>
#include <vector>

class CFakeFont : public IFont
{
public:
    explicit CFakeFont(uint8_t charset = 0) { m_logFont.charSet = charset; }

    int AddRef() override { return ++m_refs; }
    int Release() override { return --m_refs; }  // lives on the test's stack
    bool IsGlyphBlank(uint32_t c) override { return c == ' '; }
    bool SupportsGlyphBitmaps() override { return m_bitmaps; }
    bool PrefersGlyphBitmaps() override { return false; }
    static bool Known(uint32_t c) { return (c >= 0x20 && c < 0x7F) || (c >= 0x8140 && c <= 0x81FF); }
    static double Advance(uint32_t c) { return c == 'W' ? 14.0 : 10.0; }
    bool GetGlyphRecord(uint32_t c, CGlyphRecord* record) override
    {
        ++recordCalls;
        if (!Known(c))
            return false;
        *record = {{0.0, -8.0, 6.0, 0.0}, Advance(c), 0.0};
        return true;
    }
    bool GetGlyphOutline(uint32_t c, CPath** outline, int) override
    {
        if (!Known(c))
            return false;
        *outline = nullptr;
        if (c == ' ')
            return true;
        CPath* path = new CPath();
        path->MoveTo({1.0, -8.0}, nullptr);
        path->LineTo({7.0, -8.0}, nullptr);
        path->LineTo({7.0, 0.0}, nullptr);
        path->LineTo({1.0, 0.0}, nullptr);
        path->Close();
        *outline = path;
        return true;
    }
    bool GetGlyphBitmapSize(int* width, int* height, uint32_t c, const CMatrix3x3*) override
    {
        *width = bitmapWidth;
        *height = bitmapHeight;
        return Known(c);
    }
    bool RenderGlyphBitmap(uint32_t c, CRasterImage* image, double offset[2], int bits, const CMatrix3x3*) override
    {
        renderedBits.push_back(bits);
        if (!Known(c) || bitmapWidth <= 0 || bitmapHeight <= 0)
            return false;
        if (image->Create(bitmapWidth, bitmapHeight, bits == 1 ? keFormatIndex1 : keFormatGrey).GetCode() != 0)
            return false;
        // 1-bit rows alternate set and clear pixels; 8-bit rows are full.
        for (int y = 0; y < bitmapHeight; ++y)
            std::memset(image->GetRowPtr(y), bits == 1 ? 0xAA : 0xFF, bits == 1 ? (bitmapWidth + 7) / 8 : bitmapWidth);
        offset[0] = 1.0;
        offset[1] = -8.0;
        return true;
    }
    bool GetAdvances(double* advances, int count, CCharIterator* text) override
    {
        text->Rewind();
        for (int i = 0; i < count; ++i)
        {
            advances[2 * i] = Advance(text->Next());
            advances[2 * i + 1] = 0.0;
        }
        text->Rewind();
        return true;
    }
    const CLogFont* GetLogFont() override { return &m_logFont; }
    bool Prepare(const void*, double scale) override
    {
        preparedScale = scale;
        return true;
    }

    int m_refs = 1;
    bool m_bitmaps = true;
    int bitmapWidth = 6;
    int bitmapHeight = 8;
    int recordCalls = 0;
    double preparedScale = 0.0;
    std::vector<int> renderedBits;

private:
    CLogFont m_logFont = {};
};
