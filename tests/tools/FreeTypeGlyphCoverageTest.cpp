/*
 * Rasterizes glyph outlines through a path mask and compares the coverage with the bitmap FreeType
 * renders for the same glyph. The reference image sets the size of the grid, and its offset
 * decides how far the outline is moved; the mask then sends its spans to a sink that keeps them as
 * a plain array. Both the worst single pixel and the sum over the glyph are bounded, and the
 * bounds tighten as the antialias factor rises.
 */
#ifdef CLX_HAVE_FREETYPE
#include "tools/fonts/FreeTypeFont.h"

#include "core/RasterImage.h"
#include "core/RenderQuality.h"
#include "core/SpanSink.h"
#include "drawing/Mask.h"
#include "drawing/Path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{

// Coverage is stored, not added, so a later span over the same pixel replaces the earlier one.
// Pixels that no span reaches stay 0.
class CCoverageGrid : public ISpanSink
{
public:
    CCoverageGrid(int w, int h) : width(w), height(h), cells(static_cast<size_t>(w) * h, 0) {}
    void AddSpan(int x, int y, uint8_t coverage, int length) override
    {
        // Clips pixel by pixel: a span at x = -2 of length 5 writes columns 0 to 2 only.
        for (int i = 0; i < length; ++i)
        {
            const int px = x + i;
            if (px >= 0 && px < width && y >= 0 && y < height)
                cells[static_cast<size_t>(y) * width + px] = coverage;
        }
    }
    int width;
    int height;
    std::vector<uint8_t> cells;
};

// Filled glyph outlines against FreeType's own renderer: every pixel within
// the rasterizer's tolerance (2 x 255 / n at factor n); the totals differ by
// at most half a sub-pixel per edge pixel (the non-zero rule also fills the
// traced outline cells).
TEST(FreeTypeGlyphCoverageTest, FilledGlyphsMatchFreeTypesRenderer)
{
    CFreeTypeFont* font = CFreeTypeFont::Open("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 48.0);
    ASSERT_NE(font, nullptr);
    for (int factor : {4, 8})
        for (uint32_t c : {'A', 'g', 'O', '@', '&', 'e'})
        {
            CRasterImage reference;
            double offset[2];
            ASSERT_TRUE(font->RenderReference(c, &reference, offset, nullptr)) << c;
            const int w = reference.GetWidth();
            const int h = reference.GetHeight();
            CPath* outline = nullptr;
            ASSERT_TRUE(font->GetGlyphOutline(c, &outline, 0));
            ASSERT_NE(outline, nullptr);
            CPathIterator* it = CreatePathIterator(outline);
            CMatrix3x3 m;
            MatrixSetIdentity(&m);
            // Moving by the negated offset puts the bitmap's corner at (0, 0), so that grid and
            // reference share pixel coordinates.
            MatrixTranslate(&m, -offset[0], -offset[1]);
            CRenderQuality quality;
            quality.antialias = factor;
            const CIntRect clip = {0, 0, w, h};
            CMask* mask = CreatePathMask(it, keMaskFill, &quality, &clip, &m, nullptr, false);
            ASSERT_NE(mask, nullptr) << c;
            CCoverageGrid grid(w, h);
            mask->Render(&grid, quality.resolveFilter);
            mask->Release();
            it->Release();
            outline->Release();

            // Integer division gives 127 at factor 4 and 63 at factor 8.
            const int tolerance = 2 * 255 / factor;
            long ours = 0;
            long theirs = 0;
            int worst = 0;
            long edgePixels = 0;
            for (int y = 0; y < h; ++y)
            {
                const uint8_t* row = reference.GetRowPtr(y);
                for (int x = 0; x < w; ++x)
                {
                    const int a = grid.cells[static_cast<size_t>(y) * w + x];
                    ours += a;
                    theirs += row[x];
                    worst = std::max(worst, std::abs(a - row[x]));
                    edgePixels += row[x] != 0 && row[x] != 255 ? 1 : 0;
                }
            }
            EXPECT_LE(worst, tolerance) << char(c) << " factor " << factor;
            // The totals catch a steady bias that the per-pixel tolerance would let through. With
            // 100 edge pixels at factor 4 they may differ by 3187.5.
            EXPECT_NEAR(static_cast<double>(ours), static_cast<double>(theirs), edgePixels * 255.0 / factor / 2.0)
                << char(c) << " factor " << factor;
        }
    font->Release();
}

}  // namespace
#endif
