#include "tools/fonts/FreeTypeFont.h"

#include "core/RasterImage.h"
#include "drawing/CharIterator.h"
#include "drawing/Path.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>
#include <new>

namespace
{

// clang-format off
FT_Face Face(void* face) { return static_cast<FT_Face>(face); }
// clang-format on

// clang-format off
CDoublePoint FromFt(const FT_Vector* v) { return {v->x / 64.0, -v->y / 64.0}; }
// clang-format on

int MoveToCb(const FT_Vector* to, void* user)
{
    CPath* path = static_cast<CPath*>(user);
    if (path->SubpathCount() > 0)
        path->Close();
    return path->MoveTo(FromFt(to), nullptr) ? 0 : 1;
}
int LineToCb(const FT_Vector* to, void* user)
{
    return static_cast<CPath*>(user)->LineTo(FromFt(to), nullptr) ? 0 : 1;
}
int ConicToCb(const FT_Vector* control, const FT_Vector* to, void* user)
{
    return static_cast<CPath*>(user)->QuadTo(FromFt(control), FromFt(to), nullptr) ? 0 : 1;
}
int CubicToCb(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
{
    return static_cast<CPath*>(user)->CubicTo(FromFt(c1), FromFt(c2), FromFt(to), nullptr) ? 0 : 1;
}

// clang-format off
FT_Fixed ToFixed(double v) { return static_cast<FT_Fixed>(std::lround(v * 65536.0)); }
// clang-format on

}  // namespace

CFreeTypeFont* CFreeTypeFont::Open(const std::string& path, double pixelSize)
{
    CFreeTypeFont* font = new (std::nothrow) CFreeTypeFont();
    if (font == nullptr)
        return nullptr;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0)
    {
        font->Release();
        return nullptr;
    }
    font->m_library = library;
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0 ||
        FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(std::lround(pixelSize * 64.0)), 0, 72, 72) != 0)
    {
        if (face != nullptr)
            FT_Done_Face(face);
        font->Release();
        return nullptr;
    }
    font->m_face = face;
    font->m_logFont.height = -static_cast<int32_t>(std::lround(pixelSize));
    font->m_logFont.weight = 400;
    const char* family = face->family_name != nullptr ? face->family_name : "";
    for (int i = 0; i < 31 && family[i] != 0; ++i)
        font->m_logFont.faceName[i] = static_cast<char16_t>(static_cast<unsigned char>(family[i]));
    return font;
}

CFreeTypeFont::~CFreeTypeFont()
{
    if (m_face != nullptr)
        FT_Done_Face(Face(m_face));
    if (m_library != nullptr)
        FT_Done_FreeType(static_cast<FT_Library>(m_library));
}

int CFreeTypeFont::Release()
{
    const int refs = --m_refs;
    if (refs == 0)
        delete this;
    return refs;
}

bool CFreeTypeFont::Load(uint32_t character, const CMatrix3x3* matrix)
{
    FT_Face face = Face(m_face);
    const FT_UInt index = FT_Get_Char_Index(face, character);
    if (index == 0)
        return false;
    if (matrix != nullptr)
    {
        FT_Matrix m;
        m.xx = ToFixed(matrix->m[0][0]);
        m.xy = ToFixed(matrix->m[0][1]);
        m.yx = ToFixed(matrix->m[1][0]);
        m.yy = ToFixed(matrix->m[1][1]);
        FT_Set_Transform(face, &m, nullptr);
    }
    else
    {
        FT_Set_Transform(face, nullptr, nullptr);
    }
    const FT_Error error = FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
    FT_Set_Transform(face, nullptr, nullptr);
    return error == 0 && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE;
}

bool CFreeTypeFont::IsGlyphBlank(uint32_t character)
{
    return !Load(character, nullptr) || Face(m_face)->glyph->outline.n_points == 0;
}

bool CFreeTypeFont::GetGlyphRecord(uint32_t character, CGlyphRecord* record)
{
    if (!Load(character, nullptr))
        return false;
    FT_BBox box;
    FT_Outline_Get_CBox(&Face(m_face)->glyph->outline, &box);
    record->font[0] = box.xMin / 64.0;
    record->font[1] = -box.yMax / 64.0;
    record->font[2] = box.xMax / 64.0;
    record->font[3] = -box.yMin / 64.0;
    record->advanceX = Face(m_face)->glyph->advance.x / 64.0;
    record->advanceY = 0.0;
    return true;
}

bool CFreeTypeFont::GetGlyphOutline(uint32_t character, CPath** outline, int)
{
    if (!Load(character, nullptr))
        return false;
    if (outline == nullptr)
        return true;
    *outline = nullptr;
    FT_Outline* source = &Face(m_face)->glyph->outline;
    if (source->n_points == 0)
        return true;
    CPath* path = new (std::nothrow) CPath();
    if (path == nullptr)
        return false;
    FT_Outline_Funcs funcs = {};
    funcs.move_to = MoveToCb;
    funcs.line_to = LineToCb;
    funcs.conic_to = ConicToCb;
    funcs.cubic_to = CubicToCb;
    if (FT_Outline_Decompose(source, &funcs, path) != 0)
    {
        path->Release();
        return false;
    }
    path->Close();
    *outline = path;
    return true;
}

// FreeType's own bitmap placement rounds the box its own way: render to
// learn the size (8 bits per pixel; the 1-bit box is at most that).
bool CFreeTypeFont::GetGlyphBitmapSize(int* width, int* height, uint32_t character, const CMatrix3x3* matrix)
{
    if (!Load(character, matrix))
        return false;
    FT_GlyphSlot slot = Face(m_face)->glyph;
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        return false;
    *width = static_cast<int>(slot->bitmap.width);
    *height = static_cast<int>(slot->bitmap.rows);
    return true;
}

bool CFreeTypeFont::Render(uint32_t character, CRasterImage* image, double offset[2], int bitsPerPixel,
                           const CMatrix3x3* matrix)
{
    if (!Load(character, matrix))
        return false;
    FT_GlyphSlot slot = Face(m_face)->glyph;
    if (FT_Render_Glyph(slot, bitsPerPixel == 1 ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0)
        return false;
    const FT_Bitmap& bitmap = slot->bitmap;
    const int w = static_cast<int>(bitmap.width);
    const int h = static_cast<int>(bitmap.rows);
    if (w <= 0 || h <= 0)
        return false;
    try
    {
        if (image->Create(w, h, bitsPerPixel == 1 ? keFormatIndex1 : keFormatGrey).GetCode() != keErrNone)
            return false;
    }
    catch (...)
    {
        return false;
    }
    const int rowBytes = bitsPerPixel == 1 ? (w + 7) / 8 : w;
    for (int y = 0; y < h; ++y)
    {
        uint8_t* row = image->GetRowPtr(y);
        if (row == nullptr)
            return false;
        const unsigned char* src = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
        for (int i = 0; i < rowBytes; ++i)
            row[i] = src[i];
    }
    offset[0] = slot->bitmap_left;
    offset[1] = -slot->bitmap_top;
    return true;
}

bool CFreeTypeFont::RenderGlyphBitmap(uint32_t character, CRasterImage* image, double offset[2], int bitsPerPixel,
                                      const CMatrix3x3* matrix)
{
    return Render(character, image, offset, bitsPerPixel, matrix);
}

bool CFreeTypeFont::RenderReference(uint32_t character, CRasterImage* image, double offset[2], const CMatrix3x3* matrix)
{
    return Render(character, image, offset, 8, matrix);
}

bool CFreeTypeFont::GetAdvances(double* advances, int count, CCharIterator* text)
{
    text->Rewind();
    for (int i = 0; i < count; ++i)
    {
        const uint32_t c = text->Next();
        CGlyphRecord record;
        if (c == 0 || !GetGlyphRecord(c, &record))
            return false;
        advances[2 * i] = record.advanceX;
        advances[2 * i + 1] = record.advanceY;
    }
    text->Rewind();
    return true;
}
