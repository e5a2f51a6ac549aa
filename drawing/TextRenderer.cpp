/*
 * Draws text glyph by glyph into the sink, which must be set before drawing. DrawString chooses
 * between a straight run and a run along a path. The straight run and the rotated path case both
 * go through DrawGlyph, which picks bitmap or outline; the warped path case sends bent outlines to
 * the sink itself. The pen is shared state: each drawn glyph moves it on, and the next string
 * starts where it was left.
 */
#include "drawing/TextRenderer.h"

#include "core/RasterImage.h"
#include "drawing/Canvas.h"
#include "drawing/Path.h"
#include "drawing/WarpIterator.h"

#include <cmath>
#include <memory>
#include <new>

namespace
{

constexpr double kGlyphFlatness = 0.05;
constexpr double kWarpedGlyphFlatness = 1e-6;
// About pi / 2 in radians: takes the angle of the path's normal back to that of its direction.
constexpr double kQuarterTurn = 1.570795;

// 1-bit glyphs (most significant bit first) become 0/255 coverage.
bool ExpandBits(const CRasterImage& bits, CRasterImage* grey)
{
    const int w = bits.GetWidth();
    const int h = bits.GetHeight();
    try
    {
        if (grey->Create(w, h, keFormatGrey).GetCode() != keErrNone)
            return false;
    }
    catch (...)
    {
        return false;
    }
    for (int y = 0; y < h; ++y)
    {
        const uint8_t* src = bits.GetRowPtr(y);
        uint8_t* dst = grey->GetRowPtr(y);
        if (src == nullptr || dst == nullptr)
            return false;
        // Pixel x sits in byte x / 8 under the mask 0x80 >> (x % 8): x = 10 reads byte 1 with mask
        // 0x20.
        for (int x = 0; x < w; ++x)
            dst[x] = (src[x >> 3] & (0x80 >> (x & 7))) != 0 ? 255 : 0;
    }
    return true;
}

}  // namespace

CTextRenderer::CTextRenderer(CRenderQuality* quality, CFontHolder* holder, const CMatrix3x3* deviceMatrix)
    : m_pen(holder->origin), m_quality(quality), m_holder(holder), m_font(holder->font)
{
    if (deviceMatrix != nullptr)
        m_device = *deviceMatrix;
    else
        MatrixSetIdentity(&m_device);
    AddRefFont(m_font);
}

// clang-format off
CTextRenderer::~CTextRenderer() { ReleaseFont(m_font); }
// clang-format on

bool CTextRenderer::BitmapFits(int64_t width, int64_t height, int bitsPerPixel, int32_t limit)
{
    if (width <= 0 || height <= 0)
        return false;
    // With limit 0, 1024 x 1024 at 8 bits gives 1048576 bytes, exactly the default, and still
    // passes. A negative limit refuses every size.
    const int64_t bytes = width * height * bitsPerPixel / 8;
    const int64_t most = limit != 0 ? limit : kDefaultGlyphBitmapLimit;
    return bytes <= most;
}

bool CTextRenderer::DrawGlyphBitmap(uint32_t character, const CMatrix3x3& v, int bitsPerPixel)
{
    // A blank glyph counts as drawn, so DrawGlyph still moves the pen by its advance.
    if (m_font->IsGlyphBlank(character))
        return true;
    // The font's y axis points up: the off-diagonal terms change sign.
    CMatrix3x3 flipped = v;
    flipped.m[0][1] = -v.m[0][1];
    flipped.m[1][0] = -v.m[1][0];
    CRasterImage rendered;
    double offset[2] = {0.0, 0.0};
    if (!m_font->RenderGlyphBitmap(character, &rendered, offset, bitsPerPixel, &flipped))
        return false;
    CRasterImage expanded;
    const CRasterImage* coverage = &rendered;
    if (bitsPerPixel == 1)
    {
        if (!ExpandBits(rendered, &expanded))
            return false;
        coverage = &expanded;
    }
    // The pen goes through the full matrix, while the font's offset is added afterwards, unscaled.
    // The rectangle has the bitmap's own size, so one bitmap pixel covers one unit.
    CDoublePoint at = m_pen;
    MatrixTransformPoint(&v, &at);
    const double x = offset[0] + at.x;
    const double y = offset[1] + at.y;
    const CDoubleRect position = {x, y, x + coverage->GetWidth(), y + coverage->GetHeight()};
    return m_sink->DrawGlyphBitmap(*coverage, position);
}

bool CTextRenderer::DrawGlyph(uint32_t character, bool straight, const CMatrix3x3& placement)
{
    CMatrix3x3 v;
    MatrixMultiply(&v, &m_device, &placement);
    const int bits = m_quality->antialias == 1 ? 1 : 8;
    bool bitmap = false;
    // The size is asked for with the same flipped matrix that DrawGlyphBitmap renders with, so the
    // limit is tested on the bitmap that would be made. If any of these tests fails, the glyph is
    // drawn from its outline.
    if (m_sink->AcceptsBitmaps() && m_sink->CanUseGlyphBitmaps() && MatrixIsAffine(&v) &&
        m_font->SupportsGlyphBitmaps())
    {
        CMatrix3x3 flipped = v;
        flipped.m[0][1] = -v.m[0][1];
        flipped.m[1][0] = -v.m[1][0];
        int w = 0;
        int h = 0;
        bitmap =
            m_font->GetGlyphBitmapSize(&w, &h, character, &flipped) && BitmapFits(w, h, bits, m_quality->bitmapLimit);
    }
    // Fetched before drawing: a glyph without a record is not drawn and does not move the pen.
    CGlyphRecord record;
    if (!m_font->GetGlyphRecord(character, &record))
        return false;
    bool done = true;
    if (bitmap)
    {
        if (!DrawGlyphBitmap(character, v, bits))
            return false;
    }
    else
    {
        CMatrix3x3 place = placement;
        // A straight run passes an identity placement, and the bitmap branch adds the pen itself.
        // An outline needs the pen as a translation. Along a path the placement already holds the
        // position.
        if (straight)
        {
            MatrixSetIdentity(&place);
            MatrixTranslate(&place, m_pen.x, m_pen.y);
        }
        // Outlines are filled by the non-zero rule; the caller's rule is put back below, whether
        // or not the sink succeeds.
        const int oldRule = m_quality->SetFillRule(keFillNonZero);
        CPath* outline = nullptr;
        if (m_font->GetGlyphOutline(character, &outline, 0) && outline != nullptr)
        {
            CPathIterator* it = CreatePathIterator(outline);
            done = it != nullptr && m_sink->DrawGlyphPath(it, &place, kGlyphFlatness);
            if (it != nullptr)
                it->Release();
            outline->Release();
        }
        m_quality->SetFillRule(oldRule);
    }
    m_pen.x += m_holder->scale * record.advanceX;
    m_pen.y += m_holder->scale * record.advanceY;
    return done;
}

bool CTextRenderer::DrawString(CCharIterator* text)
{
    if (m_sink == nullptr)
        return false;
    if (m_font == nullptr || text == nullptr)
        return true;
    bool setCodePage = false;
    // Text without a code page borrows the one of the font's character set for this run. It is set
    // back to 0 at the end, so the next font can supply its own.
    if (text->GetCodePage() == 0)
    {
        const CLogFont* logFont = m_font->GetLogFont();
        const int codePage = CharsetToCodePage(logFont != nullptr ? logFont->charSet : 0);
        if (codePage != 0)
        {
            text->SetCodePage(codePage);
            setCodePage = true;
        }
    }
    bool done = true;
    if (m_holder->path1 != nullptr)
    {
        done = DrawAlongPath(text);
    }
    else
    {
        CMatrix3x3 identity;
        MatrixSetIdentity(&identity);
        text->Rewind();
        for (uint32_t c = text->Next(); c != 0 && done; c = text->Next())
            done = DrawGlyph(c, true, identity);
    }
    if (setCodePage)
        text->SetCodePage(0);
    return done;
}

// Here the pen's x is a distance along the path and its y an offset along the normal. Each glyph
// is placed by the middle of its advance: with the pen at 10 and an advance of 8 the path is
// measured at 14.
bool CTextRenderer::DrawAlongPath(CCharIterator* text)
{
    ITextPath* measure = m_holder->path1;
    const bool warp = m_holder->pathMode != 0 || m_holder->path2 != nullptr;
    const int count = text->Length();
    if (count <= 0)
        return true;
    // Two doubles for each character, of which the first is used: character 3 reads entry 6.
    std::unique_ptr<double[]> advances(new (std::nothrow) double[2 * static_cast<size_t>(count)]);
    if (advances == nullptr || !m_font->GetAdvances(advances.get(), count, text))
        return false;
    const double startY = m_pen.y;
    text->Rewind();
    bool done = true;
    for (int i = 0; i < count && done; ++i)
    {
        const uint32_t c = text->Next();
        const double advance = advances[2 * static_cast<size_t>(i)];
        CGlyphRecord record;
        CPath* outline = nullptr;
        if (c == 0 || !m_font->GetGlyphRecord(c, &record) || !m_font->GetGlyphOutline(c, &outline, 0))
            return false;
        measure->SetPosition(m_pen.x + advance / 2.0);
        const CDoublePoint p = measure->Point();
        const CDoublePoint n = measure->Normal();
        if (warp)
        {
            if (outline != nullptr)
            {
                CMatrix3x3 m;
                MatrixSetIdentity(&m);
                // Centres the glyph on 0, then moves the centre to the measured distance. With the
                // pen at 10 and both advances 8, x from 0 to 8 becomes -4 to 4 and then 10 to 18.
                MatrixTranslate(&m, -(m_holder->scale * record.advanceX) / 2.0, 0.0);
                MatrixTranslate(&m, m_pen.x + advance / 2.0, m_pen.y);
                CPathIterator* it = CreatePathIterator(outline);
                IPathIterator* bent =
                    it != nullptr ? CreateWarpIterator(it, measure, &m, m_holder->path2 != nullptr ? 1u : 0u) : nullptr;
                // The warp has already applied the glyph's matrix, so the sink gets no placement.
                done = bent != nullptr && m_sink->DrawGlyphPath(bent, nullptr, kWarpedGlyphFlatness);
                // The warp iterator only borrows its source, so it is released before it.
                if (bent != nullptr)
                    bent->Release();
                if (it != nullptr)
                    it->Release();
            }
        }
        else
        {
            const double h = m_holder->scale * record.advanceX / 2.0;
            CMatrix3x3 place;
            MatrixSetIdentity(&place);
            // Turns the glyph to the path's direction, moves it to the path point, lifts it by the
            // pen's y along the normal and steps back half its advance. For n = (0, 1) the angle
            // is about 0 and the last step is (-h, 0).
            MatrixRotate(&place, std::atan2(n.y, n.x) - kQuarterTurn);
            MatrixTranslate(&place, p.x, p.y);
            MatrixTranslate(&place, n.x * m_pen.y, n.y * m_pen.y);
            MatrixTranslate(&place, -h * n.y, h * n.x);
            // The placement already holds the position, and the bitmap branch would add the pen
            // again, so the pen is zero during the call. Restoring it also drops DrawGlyph's own
            // advance, which the path advance below replaces.
            const CDoublePoint kept = m_pen;
            m_pen = {0.0, 0.0};
            done = DrawGlyph(c, false, place);
            m_pen = kept;
        }
        if (outline != nullptr)
            outline->Release();
        m_pen.x += advance;
    }
    m_pen.y = startY;
    return done;
}

CTextRenderer* CreateTextRenderer(CRenderQuality* quality, CFontHolder* holder, const CMatrix3x3* deviceMatrix)
{
    // The constructor reads the holder at once, so null has to be stopped here.
    if (quality == nullptr || holder == nullptr)
        return nullptr;
    return new (std::nothrow) CTextRenderer(quality, holder, deviceMatrix);
}
