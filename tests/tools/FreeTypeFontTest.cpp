/*
 * Compares the outlines, records, bitmaps and advances of one FreeType font with each other, so
 * hardly any expected metrics need to be stored. Each test opens the font through a holder whose
 * destructor releases it, which also covers the early return of a failed ASSERT. Nothing here is
 * compiled unless CLX_HAVE_FREETYPE is defined, and a test stops at its first assertion when the
 * font file cannot be opened.
 */
#ifdef CLX_HAVE_FREETYPE
#include "tools/fonts/FreeTypeFont.h"

#include "core/RasterImage.h"
#include "drawing/CharIterator.h"
#include "drawing/Path.h"
#include "drawing/PathSink.h"

#include <gtest/gtest.h>

namespace
{

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct CFontHolder
{
    // Null when the font cannot be opened, so each test asserts on it before use.
    CFreeTypeFont* font = CFreeTypeFont::Open(kDejaVuSans, 32.0);
    ~CFontHolder() { ReleaseFont(font); }
};

// Outlines come out in pixels with y down: their bounds are the glyph's box.
TEST(FreeTypeFontTest, OutlinesMatchTheGlyphBoxes)
{
    CFontHolder holder;
    ASSERT_NE(holder.font, nullptr);
    for (uint32_t c : {'A', 'g', 'O', 'i', '%'})
    {
        CGlyphRecord record;
        ASSERT_TRUE(holder.font->GetGlyphRecord(c, &record)) << c;
        EXPECT_GT(record.advanceX, 5.0) << c;
        CPath* outline = nullptr;
        ASSERT_TRUE(holder.font->GetGlyphOutline(c, &outline, 0)) << c;
        ASSERT_NE(outline, nullptr) << c;
        CPathIterator* it = CreatePathIterator(outline);
        CDoubleRect bounds;
        ASSERT_TRUE(GetPathBounds(&bounds, it, nullptr, true)) << c;
        it->Release();
        outline->Release();
        // The box covers the control points; curves stay within it.
        EXPECT_GE(bounds.x0, record.font[0] - 1e-9) << c;
        EXPECT_GE(bounds.y0, record.font[1] - 1e-9) << c;
        EXPECT_LE(bounds.x1, record.font[2] + 1e-9) << c;
        EXPECT_LE(bounds.y1, record.font[3] + 1e-9) << c;
        // The four bounds above would also pass for a box far too large, so the heights must agree
        // within half a pixel.
        EXPECT_NEAR(bounds.y1 - bounds.y0, record.font[3] - record.font[1], 0.5) << c;
    }
    // A blank glyph succeeds but leaves the pointer null: the result alone does not tell whether
    // there is an outline to release.
    CPath* space = nullptr;
    EXPECT_TRUE(holder.font->GetGlyphOutline(' ', &space, 0));
    EXPECT_EQ(space, nullptr);
    EXPECT_TRUE(holder.font->IsGlyphBlank(' '));
    EXPECT_FALSE(holder.font->IsGlyphBlank('A'));
}

// The size answered before rendering is the 8-bit size rendered; the 1-bit
// box rounds its edges to nearest, so it is at most that.
TEST(FreeTypeFontTest, BitmapSizeIsTheRenderedSize)
{
    CFontHolder holder;
    ASSERT_NE(holder.font, nullptr);
    CMatrix3x3 m;
    MatrixSetIdentity(&m);
    MatrixScale(&m, 1.5, 0.75);
    MatrixRotate(&m, 0.3);
    for (const CMatrix3x3* matrix : {static_cast<const CMatrix3x3*>(nullptr), static_cast<const CMatrix3x3*>(&m)})
        for (int bits : {1, 8})
            for (uint32_t c : {'A', 'W', 'j'})
            {
                // The size call takes no bit depth, so one answer has to serve both the 1-bit and
                // the 8-bit rendering.
                int w = 0;
                int h = 0;
                ASSERT_TRUE(holder.font->GetGlyphBitmapSize(&w, &h, c, matrix));
                CRasterImage image;
                double offset[2];
                ASSERT_TRUE(holder.font->RenderGlyphBitmap(c, &image, offset, bits, matrix));
                if (bits == 8)
                {
                    EXPECT_EQ(image.GetWidth(), w) << c;
                    EXPECT_EQ(image.GetHeight(), h) << c;
                }
                else
                {
                    EXPECT_LE(image.GetWidth(), w) << c;
                    EXPECT_LE(image.GetHeight(), h) << c;
                    // Each axis has two edges to round: 0.6 and 5.4 give 1 to 5, 4 wide, to
                    // nearest, but 0 to 6, 6 wide, outward.
                    EXPECT_GE(image.GetWidth(), w - 2) << c;
                    EXPECT_GE(image.GetHeight(), h - 2) << c;
                }
                EXPECT_EQ(image.GetViewFormat(), bits == 1 ? keFormatIndex1 : keFormatGrey);
            }
}

TEST(FreeTypeFontTest, AdvancesFollowTheRecordsAndMissingFontsFail)
{
    CFontHolder holder;
    ASSERT_NE(holder.font, nullptr);
    CCharIterator text("AVa");
    double advances[6];
    ASSERT_TRUE(holder.font->GetAdvances(advances, 3, &text));
    const char chars[] = "AVa";
    for (int i = 0; i < 3; ++i)
    {
        CGlyphRecord record;
        ASSERT_TRUE(holder.font->GetGlyphRecord(static_cast<uint32_t>(chars[i]), &record));
        // Exact equality, with A and V adjacent, shows that no kerning enters the advances. They
        // are stored as x, y pairs.
        EXPECT_EQ(advances[2 * i], record.advanceX);
        EXPECT_EQ(advances[2 * i + 1], 0.0);
    }
    // The iterator must still stand at its first character after GetAdvances has read three.
    EXPECT_EQ(text.Next(), uint32_t('A'));
    EXPECT_EQ(CFreeTypeFont::Open("/nonexistent/font.ttf", 12.0), nullptr);
}

}  // namespace
#endif
