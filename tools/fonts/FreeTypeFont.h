// A font over FreeType for tests and tools: one face at one pixel size,
// characters taken as Unicode code points, outlines in pixels with y down.
#pragma once

#include "drawing/Font.h"

#include <string>

class CFreeTypeFont : public IFont
{
public:
    // Null when FreeType or the face cannot be loaded.
    static CFreeTypeFont* Open(const std::string& path, double pixelSize);

    int AddRef() override { return ++m_refs; }
    int Release() override;
    bool IsGlyphBlank(uint32_t character) override;
    bool SupportsGlyphBitmaps() override { return true; }
    bool PrefersGlyphBitmaps() override { return false; }
    bool GetGlyphRecord(uint32_t character, CGlyphRecord* record) override;
    bool GetGlyphOutline(uint32_t character, CPath** outline, int flags) override;
    bool GetGlyphBitmapSize(int* width, int* height, uint32_t character, const CMatrix3x3* matrix) override;
    bool RenderGlyphBitmap(uint32_t character, CRasterImage* image, double offset[2], int bitsPerPixel,
                           const CMatrix3x3* matrix) override;
    bool GetAdvances(double* advances, int count, CCharIterator* text) override;
    const CLogFont* GetLogFont() override { return &m_logFont; }
    bool Prepare(const void*, double) override { return true; }

    // FreeType's own coverage of the glyph under the matrix's 2 x 2 part
    // (y up, as RenderGlyphBitmap receives it); for comparisons.
    bool RenderReference(uint32_t character, CRasterImage* image, double offset[2], const CMatrix3x3* matrix);

private:
    CFreeTypeFont() = default;
    ~CFreeTypeFont() override;
    // Loads the unhinted outline under the 2 x 2 transform (null: none).
    bool Load(uint32_t character, const CMatrix3x3* matrix);
    bool Render(uint32_t character, CRasterImage* image, double offset[2], int bitsPerPixel, const CMatrix3x3* matrix);

    int m_refs = 1;
    void* m_library = nullptr;
    void* m_face = nullptr;
    CLogFont m_logFont = {};
};
