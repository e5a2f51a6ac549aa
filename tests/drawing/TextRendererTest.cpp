/*
 * Draws short strings through a CTextRenderer with a fake font and checks what reaches the glyph
 * sink. CRendererFixture owns the settings, font, device matrix and sink that a renderer is built
 * from, and a test usually adjusts them before calling Make. DrawString hands glyphs to
 * CRecordingSink as outlines or bitmaps, depending on the sink's flag and the size limit, and the
 * tests compare those records and the final pen. CLineMeasure plays the path for text that follows
 * a line.
 */
#include "drawing/TextRenderer.h"

#include "core/RasterImage.h"
#include "drawing/Canvas.h"
#include "tests/drawing/FakeFont.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

// Records every glyph handed over.
class CRecordingSink : public IGlyphSink
{
public:
    // One record serves both kinds of glyph: an outline fills matrix and flatness, a bitmap fills
    // position and firstRow, and the fields of the other kind keep their initial values.
    struct CGlyph
    {
        bool bitmap;
        CMatrix3x3 matrix;  // outlines: the placement (identity for none)
        double flatness;
        CDoubleRect position;
        int format;
        std::vector<uint8_t> firstRow;
    };
    std::vector<CGlyph> glyphs;
    bool bitmaps = false;

    bool DrawGlyphPath(IPathIterator* path, const CMatrix3x3* matrix, double flatness) override
    {
        CGlyph g = {};
        if (matrix != nullptr)
            g.matrix = *matrix;
        else
            MatrixSetIdentity(&g.matrix);
        g.flatness = flatness;
        g.format = path != nullptr ? 1 : 0;
        glyphs.push_back(g);
        return true;
    }
    bool DrawGlyphBitmap(const CRasterImage& image, const CDoubleRect& position) override
    {
        CGlyph g = {};
        g.bitmap = true;
        g.position = position;
        g.format = image.GetViewFormat();
        // Copies one byte per pixel, so firstRow holds pixel values only for an 8-bit image; the
        // coverage test checks the format before it compares the row.
        const uint8_t* row = image.GetRowPtr(0);
        g.firstRow.assign(row, row + image.GetWidth());
        glyphs.push_back(g);
        return true;
    }
    bool CanUseGlyphBitmaps() override { return bitmaps; }
};

struct CRendererFixture
{
    CRenderQuality quality;
    CFontHolder holder;
    CMatrix3x3 device;
    CFakeFont font{0};
    CRecordingSink sink;

    CRendererFixture()
    {
        holder.font = &font;
        MatrixSetIdentity(&device);
    }
    // The renderer is given pointers to the fixture's members and the caller owns it. Tests
    // declare it after the fixture, so it is destroyed first.
    CTextRenderer* Make()
    {
        CTextRenderer* r = CreateTextRenderer(&quality, &holder, &device);
        r->SetSink(&sink);
        return r;
    }
};

TEST(TextRendererTest, StraightTextPlacesGlyphsAndMovesThePen)
{
    CRendererFixture f;
    f.holder.origin = {5.0, 20.0};
    f.holder.scale = 2.0;
    // Set so that the check after drawing can show that DrawString leaves the caller's fill rule
    // as it was.
    f.quality.fillRule = keFillEvenOdd;
    std::unique_ptr<CTextRenderer> r(f.Make());
    CCharIterator text("AW B");
    ASSERT_TRUE(r->DrawString(&text));
    // The space has no outline: three glyph paths, four advances.
    ASSERT_EQ(f.sink.glyphs.size(), 3u);
    // The holder's scale doubles each advance: A takes 20 from x = 5, W takes 28 from 25, and the
    // space takes 20 from 53, so B starts at 73.
    const double xs[] = {5.0, 25.0, 73.0};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_FALSE(f.sink.glyphs[i].bitmap);
        EXPECT_EQ(f.sink.glyphs[i].matrix.m[0][2], xs[i]) << i;
        EXPECT_EQ(f.sink.glyphs[i].matrix.m[1][2], 20.0) << i;
        EXPECT_EQ(f.sink.glyphs[i].matrix.m[0][0], 1.0) << i;
        EXPECT_EQ(f.sink.glyphs[i].flatness, 0.05);
    }
    EXPECT_EQ(r->GetPen().x, 5.0 + 2.0 * (10 + 14 + 10 + 10));
    EXPECT_EQ(r->GetPen().y, 20.0);
    EXPECT_EQ(f.quality.fillRule, keFillEvenOdd);
}

TEST(TextRendererTest, FailuresAndMissingPieces)
{
    CRendererFixture f;
    std::unique_ptr<CTextRenderer> r(f.Make());
    // The literal is split because a hex escape takes every hex digit after it, so the C would
    // become part of the escape.
    CCharIterator unknown("AB\x01"
                          "C");
    EXPECT_FALSE(r->DrawString(&unknown));  // a glyph the font cannot describe
    // A and B were handed over before the failure and are not taken back; C is never reached.
    EXPECT_EQ(f.sink.glyphs.size(), 2u);
    r->SetSink(nullptr);
    CCharIterator text("A");
    EXPECT_FALSE(r->DrawString(&text));
    f.holder.font = nullptr;
    std::unique_ptr<CTextRenderer> fontless(f.Make());
    // A missing font counts as nothing to draw, whereas a missing sink is a failure.
    EXPECT_TRUE(fontless->DrawString(&text));
}

// The font's character set gives the code page for the call: a Shift-JIS
// pair is one glyph, and a lone lead byte before the end stops the string.
TEST(TextRendererTest, DoubleByteStringsStopAtTheirEnd)
{
    CRendererFixture f;
    CFakeFont shiftJis(128);
    f.holder.font = &shiftJis;
    std::unique_ptr<CTextRenderer> r(f.Make());
    CCharIterator text("a\x81\x41"
                       "b\x81");
    ASSERT_TRUE(r->DrawString(&text));
    // The glyphs are a, the pair 0x81 0x41 and b, each advancing by 10; the last 0x81 has no
    // second byte and adds neither a glyph nor an advance.
    EXPECT_EQ(f.sink.glyphs.size(), 3u);
    EXPECT_EQ(r->GetPen().x, 30.0);
    EXPECT_EQ(text.GetCodePage(), 0);
}

struct CBitmapCase
{
    int antialias;
    int limit;
    int size;
    bool bitmap;
};

TEST(TextRendererTest, BitmapsWithinTheLimitOnly)
{
    // A limit of 0 does not forbid bitmaps; 0x100000 bytes applies instead. At 1 bit, 2896 pixels
    // take 362 bytes a row and 1048352 in all, which fits, while 1025 x 1025 bytes make 1050625,
    // which does not.
    const CBitmapCase cases[] = {
        {1, 1000000, 40, true},                                            // 200 bytes at 1 bit
        {8, 1000000, 40, true},                                            // 1600 bytes
        {1, 1000, 40, true},    {8, 1000, 40, false}, {1, 0, 2896, true},  // within 0x100000 at 1 bit
        {8, 0, 1025, false},
    };
    for (const CBitmapCase& c : cases)
    {
        CRendererFixture f;
        f.sink.bitmaps = true;
        f.quality.antialias = c.antialias;
        f.quality.bitmapLimit = c.limit;
        f.font.bitmapWidth = c.size;
        f.font.bitmapHeight = c.size;
        std::unique_ptr<CTextRenderer> r(f.Make());
        CCharIterator text("A");
        ASSERT_TRUE(r->DrawString(&text));
        ASSERT_EQ(f.sink.glyphs.size(), 1u);
        EXPECT_EQ(f.sink.glyphs[0].bitmap, c.bitmap) << c.antialias << " " << c.limit << " " << c.size;
    }
}

TEST(TextRendererTest, BitmapSizesInSixtyFourBits)
{
    EXPECT_TRUE(CTextRenderer::BitmapFits(40, 40, 1, 1000));
    EXPECT_FALSE(CTextRenderer::BitmapFits(40, 40, 8, 1000));
    // 65536 x 65536 bytes wraps to 0 in 32 bits.
    EXPECT_FALSE(CTextRenderer::BitmapFits(65536, 65536, 8, 1000000));
    EXPECT_FALSE(CTextRenderer::BitmapFits(0, 10, 8, 1000000));
    EXPECT_FALSE(CTextRenderer::BitmapFits(10, -1, 8, 1000000));
}

// The span feed reads 8-bit coverage: 1-bit glyphs arrive as 0/255, placed
// at the font's offset plus the device pen position.
TEST(TextRendererTest, OneBitGlyphsArriveAsFullCoverage)
{
    for (int antialias : {1, 4})
    {
        CRendererFixture f;
        f.sink.bitmaps = true;
        f.quality.antialias = antialias;
        f.holder.origin = {3.0, 12.0};
        MatrixScale(&f.device, 2.0, 2.0);
        std::unique_ptr<CTextRenderer> r(f.Make());
        CCharIterator text("A ");
        ASSERT_TRUE(r->DrawString(&text));
        ASSERT_EQ(f.sink.glyphs.size(), 1u);  // the blank space renders nothing
        const CRecordingSink::CGlyph& g = f.sink.glyphs[0];
        ASSERT_TRUE(g.bitmap);
        EXPECT_EQ(g.format, keFormatGrey);
        const std::vector<uint8_t> expected =
            antialias == 1 ? std::vector<uint8_t>{255, 0, 255, 0, 255, 0} : std::vector<uint8_t>(6, 255);
        EXPECT_EQ(g.firstRow, expected) << antialias;
        // The origin (3, 12) becomes (6, 24) under the device scale of 2, and the font's offset
        // (1, -8) is added unscaled.
        EXPECT_EQ(g.position.x0, 1.0 + 6.0);
        EXPECT_EQ(g.position.y0, -8.0 + 24.0);
        EXPECT_EQ(g.position.x1, 7.0 + 6.0);
        // Antialias 1 asks the font for 1 bit and antialias 4 asks for 8. The single entry also
        // shows that the space was never rendered.
        EXPECT_EQ(f.font.renderedBits, std::vector<int>{antialias == 1 ? 1 : 8});
        // The pen stays in text units: 3 plus two advances of 10, without the device scale.
        EXPECT_EQ(r->GetPen().x, 23.0);
    }
}

// A measure along the x axis, y down: the normal points down the page.
class CLineMeasure : public ITextPath
{
public:
    // Counts without deleting, since the object lives on the test's stack.
    int AddRef() override { return ++refs; }
    int Release() override { return --refs; }
    void SetPosition(double distance) override
    {
        at = distance;
        positions.push_back(distance);
    }
    CDoublePoint Point() override { return {at, 50.0}; }
    CDoublePoint Normal() override { return {0.0, 1.0}; }
    int refs = 1;
    double at = 0.0;
    std::vector<double> positions;
};

TEST(TextRendererTest, RigidTextAlongAPathLandsOnThePath)
{
    CRendererFixture f;
    CLineMeasure line;
    f.holder.path1 = &line;
    f.holder.origin = {4.0, 0.0};
    std::unique_ptr<CTextRenderer> r(f.Make());
    CCharIterator text("AWA");
    ASSERT_TRUE(r->DrawString(&text));
    ASSERT_EQ(f.sink.glyphs.size(), 3u);
    // The path is sampled at the middle of each advance: 4 + 5 = 9, 14 + 7 = 21, 28 + 5 = 33. Each
    // glyph is still placed by its start, at 4, 14 and 28.
    EXPECT_EQ(line.positions, (std::vector<double>{9.0, 21.0, 33.0}));
    const double xs[] = {4.0, 14.0, 28.0};
    for (size_t i = 0; i < 3; ++i)
    {
        // Straight along a straight path: only the near-quarter-turn residue rotates it.
        EXPECT_NEAR(f.sink.glyphs[i].matrix.m[0][2], xs[i], 1e-4) << i;
        EXPECT_NEAR(f.sink.glyphs[i].matrix.m[1][2], 50.0, 1e-4) << i;
        EXPECT_NEAR(f.sink.glyphs[i].matrix.m[0][0], 1.0, 1e-9) << i;
    }
    EXPECT_EQ(r->GetPen().x, 38.0);
    EXPECT_EQ(r->GetPen().y, 0.0);
}

TEST(TextRendererTest, WarpedTextHandsBentOutlines)
{
    CRendererFixture f;
    CLineMeasure line;
    f.holder.path1 = &line;
    f.holder.pathMode = 1;
    std::unique_ptr<CTextRenderer> r(f.Make());
    CCharIterator text("A A");
    ASSERT_TRUE(r->DrawString(&text));
    ASSERT_EQ(f.sink.glyphs.size(), 2u);
    for (const CRecordingSink::CGlyph& g : f.sink.glyphs)
    {
        // The bend is already in the outline's points, so no placement is left to apply.
        EXPECT_TRUE(MatrixIsIdentity(&g.matrix));
        EXPECT_EQ(g.flatness, 1e-6);
    }
    EXPECT_EQ(r->GetPen().x, 30.0);
}

}  // namespace
