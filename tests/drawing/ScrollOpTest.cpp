/*
 * Scrolls small images with CScrollOp and compares the resulting bytes with copies taken before
 * the run. The first test works out which old pixel each pixel should now hold, over a table of
 * formats, offsets, regions and scales. The second covers the edges: a format that does not move,
 * a separate source, offsets out of range and refused arguments.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>

#include "DrawingTestSupport.h"
#include "core/RasterImage.h"
#include "drawing/ScrollOp.h"

using drawing_test::FillRandom;
using drawing_test::Pixels;

namespace
{
// An empty region stands for the whole image. The source stays as Init leaves it, so the op
// scrolls the image in place unless the caller sets src.
CImageOpRequest Request(CRasterImage* image, const CIntRect& region, double scale = 1.0)
{
    CImageOpRequest r;
    r.Init();
    r.imageRect = CIntRect{0, 0, image->GetWidth(), image->GetHeight()};
    r.regionRect = region;
    r.dst = image;
    r.scale = scale;
    return r;
}
}  // namespace

// Every pixel of S = (R moved by d) ∩ R moved back takes the pixel d away;
// all others keep theirs.
TEST(ScrollOp, MovesTheRegionAgainstAReference)
{
    std::mt19937 rng(8);
    struct CCase
    {
        int format, dx, dy;
        CIntRect region;
        double scale;
    };
    const CCase cases[] = {
        // clang-format off
        {keFormatGrey, 0, 10, {0, 0, 0, 0}, 1.0},   {keFormatBGRA, 3, -4, {2, 3, 30, 25}, 1.0},
        {keFormatBGRA, -7, 0, {0, 0, 40, 30}, 1.0},  {keFormatBGR, 5, 6, {10, 1, 38, 29}, 1.0},
        {keFormatBGR, -2, -9, {0, 0, 0, 0}, 1.0},    {keFormatGrey, 3, 2, {0, 0, 0, 0}, 2.5},
        // clang-format on
        {keFormatBGRA, 1, 1, {-5, -5, 100, 100}, 1.0},
    };
    for (const CCase& c : cases)
    {
        CRasterImage image;
        ASSERT_EQ(image.Create(40, 30, c.format).GetCode(), 0);
        FillRandom(image, rng);
        const std::vector<uint8_t> before = Pixels(image);
        CScrollOp op(c.dx, c.dy);
        CImageOpRequest request = Request(&image, c.region, c.scale);
        ASSERT_EQ(op.Run(&request), 0);
        const std::vector<uint8_t> after = Pixels(image);
        const int bpp = drawing_test::BytesPerPixel(c.format);
        // Offsets are scaled first and then rounded with halves away from zero: at scale 2.5 an
        // offset of 3 is 7.5 and becomes 8, and 2 becomes 5.
        const int sx = static_cast<int>(std::round(c.dx * c.scale));
        const int sy = static_cast<int>(std::round(c.dy * c.scale));
        // The region is clipped to the image, so {-5, -5, 100, 100} behaves like {0, 0, 40, 30}.
        CIntRect r = c.region.IsEmpty() ? CIntRect{0, 0, 40, 30} : c.region;
        r = CIntRect{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, 40), std::min(r.bottom, 30)};
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
            {
                // With dy = 10 over 30 rows, row 19 takes row 29, while row 20 would need row 30
                // and keeps its own pixels.
                const bool moved = x >= r.left && x < r.right && y >= r.top && y < r.bottom && x + sx >= r.left &&
                                   x + sx < r.right && y + sy >= r.top && y + sy < r.bottom;
                const int from = moved ? ((y + sy) * 40 + x + sx) * bpp : (y * 40 + x) * bpp;
                for (int k = 0; k < bpp; ++k)
                    ASSERT_EQ(after[static_cast<size_t>((y * 40 + x) * bpp + k)], before[static_cast<size_t>(from + k)])
                        << c.dx << "," << c.dy << " at " << x << "," << y;
            }
    }
}

TEST(ScrollOp, SourceLowBitFormatsAndOffsetLimits)
{
    std::mt19937 rng(3);
    CScrollOp op(0, 10);
    EXPECT_EQ(op.type, keImageOpScroll);
    EXPECT_EQ(op.cyclesPerPixel, 80.0);
    CDoubleRect area;
    const CDoubleRect in{10, 10, 20, 20};
    CScrollOp left(-3, 4);
    // The mapped area joins the input with the input moved by the offset: the left edge goes to 10
    // - 3 = 7 while the right stays at 20, and the bottom goes to 20 + 4 = 24.
    left.MapArea(&area, &in);
    EXPECT_EQ(area.x0, 7.0);
    EXPECT_EQ(area.x1, 20.0);
    EXPECT_EQ(area.y1, 24.0);

    // Index1: one bit per pixel moves nothing.
    CRasterImage bits;
    ASSERT_EQ(bits.Create(64, 20, keFormatIndex1).GetCode(), 0);
    FillRandom(bits, rng);
    const std::vector<uint8_t> bitsBefore = Pixels(bits);
    CImageOpRequest r1 = Request(&bits, CIntRect{0, 0, 0, 0});
    EXPECT_EQ(op.Run(&r1), 0);
    EXPECT_EQ(Pixels(bits), bitsBefore);

    // A separate source: the destination becomes its copy, then scrolls.
    CRasterImage src;
    CRasterImage dst;
    ASSERT_EQ(src.Create(10, 20, keFormatGrey).GetCode(), 0);
    ASSERT_EQ(dst.Create(3, 3, keFormatGrey).GetCode(), 0);
    FillRandom(src, rng);
    CImageOpRequest r2 = Request(&dst, CIntRect{0, 0, 0, 0});
    r2.src = &src;
    // The 3 by 3 destination takes the source's size first. Row 0 then reads row 10, and row 15
    // keeps its copy because row 25 does not exist.
    ASSERT_EQ(op.Run(&r2), 0);
    ASSERT_EQ(dst.GetHeight(), 20);
    EXPECT_EQ(dst.GetRowPtr(0)[4], src.GetRowPtr(10)[4]);
    EXPECT_EQ(dst.GetRowPtr(15)[4], src.GetRowPtr(15)[4]);

    // Offsets far beyond the image are clamped: nothing moves, no overflow.
    const std::vector<uint8_t> srcBefore = Pixels(src);
    for (int d : {INT_MAX, INT_MIN})
    {
        CScrollOp huge(d, d);
        CImageOpRequest r3 = Request(&src, CIntRect{0, 0, 0, 0}, 3.0);
        EXPECT_EQ(huge.Run(&r3), 0);
    }
    EXPECT_EQ(Pixels(src), srcBefore);
    // A NaN scale gives no offset to round, so the run is refused like a null request.
    CImageOpRequest r4 = Request(&src, CIntRect{0, 0, 0, 0}, std::nan(""));
    EXPECT_EQ(op.Run(&r4), keErrInvalidArgument);
    EXPECT_EQ(op.Run(nullptr), keErrInvalidArgument);
    CScrollOp* made = CreateScrollOp(2, 3);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->dx, 2);
    delete made;
}
