/*
 * Checks how a rectangle mask turns fractional edges into coverage from 0 to 255. One recording
 * sink compares the exact sequence of AddSpan calls for rectangles small enough to work out by
 * hand, while the coverage image from the shared support header compares random rectangles pixel
 * by pixel. The last test goes through CreateRectMask and checks how a clip and a matrix decide
 * the kind and extent of the mask that comes back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <tuple>
#include <vector>

#include "RasterTestSupport.h"
#include "core/RenderQuality.h"
#include "drawing/Mask.h"
#include "drawing/RectMask.h"

using namespace rastertest;

namespace
{
// Coverage is an int here, so Rows can brace-initialize a call from its int pieces without a
// narrowing error.
struct CSpanCall
{
    int x, y, coverage, length;
    bool operator==(const CSpanCall& o) const
    {
        return x == o.x && y == o.y && coverage == o.coverage && length == o.length;
    }
};

// Keeps the calls in arrival order, so a mask that paints the same pixels in other pieces or in
// another row order compares unequal.
class CSpanRecorder : public ISpanSink
{
public:
    void AddSpan(int x, int y, uint8_t coverage, int length) override { calls.push_back({x, y, coverage, length}); }
    std::vector<CSpanCall> calls;
};

// Repeats the pieces, each (x, coverage, length), for every row from y0 up to but not including
// y1. Rows(20, 22, {{10, 128, 1}, {11, 255, 19}}) gives four calls, two for row 20 and then two
// for row 21.
std::vector<CSpanCall> Rows(int y0, int y1, std::vector<std::tuple<int, int, int>> pieces)
{
    std::vector<CSpanCall> out;
    for (int y = y0; y < y1; ++y)
        for (const auto& [x, c, n] : pieces)
            out.push_back({x, y, c, n});
    return out;
}
}  // namespace

TEST(RectMask, WorkedRectangles)
{
    CRectMask whole(CDoubleRect{10.0, 20.0, 30.0, 40.0});
    CSpanRecorder a;
    whole.Render(&a, keResolveBox);
    EXPECT_EQ(a.calls, Rows(20, 40, {{10, 255, 20}}));
    CRectMask half(CDoubleRect{10.5, 20.0, 30.0, 40.0});
    CSpanRecorder b;
    half.Render(&b, keResolveBox);
    // Pixel 10 is covered from 10.5 to 11, and 0.5 * 255 = 127.5 rounds up to 128. The full pixels
    // 11 to 29 follow as one span of 19.
    EXPECT_EQ(b.calls, Rows(20, 40, {{10, 128, 1}, {11, 255, 19}}));

    EXPECT_TRUE(whole.HitTest(15, 25));
    // The right edge is exclusive: x = 30 is the first pixel past the rectangle.
    EXPECT_FALSE(whole.HitTest(30, 25));
    EXPECT_TRUE(whole.IsRectangle());
    EXPECT_EQ(whole.MakeRuns(keResolveBox), nullptr);
    whole.Offset(-10, 5);
    CIntRect bounds;
    whole.GetBounds(&bounds);
    EXPECT_EQ(bounds.left, 0);
    EXPECT_EQ(bounds.bottom, 45);
}

// Both edges of an axis within one pixel: that pixel gets the intersection
// once, and nothing is painted outside the integer rectangle.
TEST(RectMask, EdgesInOnePixel)
{
    CRectMask dot(CDoubleRect{10.2, 20.25, 10.7, 20.75});
    CSpanRecorder a;
    dot.Render(&a, keResolveBox);
    // Half a pixel wide and half a pixel high: 0.5 * 0.5 * 255 = 63.75, rounded to 64.
    EXPECT_EQ(a.calls, (std::vector<CSpanCall>{{10, 20, 64, 1}}));
    CRectMask column(CDoubleRect{10.2, 20.0, 10.7, 23.5});
    CSpanRecorder b;
    column.Render(&b, keResolveBox);
    // Rows 20 to 22 are covered over their full height and row 23 over half of it, hence 128 three
    // times and then 64.
    EXPECT_EQ(b.calls, (std::vector<CSpanCall>{{10, 20, 128, 1}, {10, 21, 128, 1}, {10, 22, 128, 1}, {10, 23, 64, 1}}));
}

// Random rectangles against the pixel-by-pixel overlap product.
TEST(RectMask, CoverageIsTheOverlapOfEachPixel)
{
    std::mt19937 rng(4);
    std::uniform_real_distribution<double> pos(0.0, 20.0);
    std::uniform_real_distribution<double> size(0.01, 9.0);
    for (int round = 0; round < 300; ++round)
    {
        const double x0 = pos(rng);
        const double y0 = pos(rng);
        // Every fifth rectangle is at most 0.3 wide, so its left and right edges often share a
        // pixel, a case the wider ones seldom reach.
        const double x1 = x0 + (round % 5 == 0 ? 0.3 * size(rng) / 9.0 : size(rng));
        const double y1 = y0 + size(rng);
        CRectMask mask(CDoubleRect{x0, y0, x1, y1});
        // Rectangles lie between 0 and 29, so the window keeps a margin on all sides where stray
        // paint would show as non-zero coverage.
        CCoverageImage image(-2, -2, 40, 40);
        mask.Render(&image, keResolveBox);
        // The image keeps the last value written to a pixel, so a second write could hide behind a
        // correct final value.
        ASSERT_EQ(image.repeated, 0);
        for (int y = -2; y < 38; ++y)
            for (int x = -2; x < 38; ++x)
            {
                const double ox = std::max(0.0, std::min(x1, x + 1.0) - std::max(x0, static_cast<double>(x)));
                const double oy = std::max(0.0, std::min(y1, y + 1.0) - std::max(y0, static_cast<double>(y)));
                ASSERT_EQ(image.At(x, y), std::lround(ox * oy * 255.0)) << x << "," << y << " round " << round;
            }
    }
}

TEST(RectMask, CreateKeepsAxisAlignedRectanglesAndClipsThem)
{
    const CDoubleRect r{10.5, 20.5, 30.0, 40.0};
    const CIntRect clip{0, 0, 15, 25};
    CMask* clipped = CreateRectMask(r, nullptr, &clip, nullptr, false);
    ASSERT_NE(clipped, nullptr);
    EXPECT_TRUE(clipped->IsRectangle());
    CCoverageImage image(0, 0, 40, 50);
    clipped->Render(&image, keResolveBox);
    // The clip leaves the fractional left and top edges alone, so the corner pixel is still a
    // quarter covered: 63.75 rounds to 64.
    EXPECT_EQ(image.At(10, 20), 64);
    EXPECT_EQ(image.At(14, 24), 255);
    EXPECT_EQ(image.At(15, 24), 0);
    EXPECT_EQ(image.At(14, 25), 0);
    clipped->Release();

    // A clip that misses leaves an empty rectangle mask, not a failure.
    const CIntRect far{100, 100, 110, 110};
    CMask* empty = CreateRectMask(r, nullptr, &far, nullptr, false);
    ASSERT_NE(empty, nullptr);
    CSpanRecorder none;
    empty->Render(&none, keResolveBox);
    EXPECT_TRUE(none.calls.empty());
    empty->Release();

    // Scaled and moved: still a rectangle. Rotated by 45 degrees or mirrored:
    // a path mask.
    CMatrix3x3 scale;
    MatrixSetIdentity(&scale);
    MatrixScale(&scale, 2.0, 0.5);
    MatrixTranslate(&scale, 3.0, 1.0);
    CMatrix3x3 rotate;
    MatrixSetIdentity(&rotate);
    MatrixRotate(&rotate, 0.7853981633974483);
    CMatrix3x3 mirror;
    MatrixSetIdentity(&mirror);
    MatrixScale(&mirror, -1.0, 1.0);
    MatrixTranslate(&mirror, 60.0, 0.0);
    struct CCase
    {
        const CMatrix3x3* matrix;
        bool rectangle;
    };
    for (const CCase& c : {CCase{&scale, true}, CCase{&rotate, false}, CCase{&mirror, false}})
    {
        CMask* m = CreateRectMask(r, nullptr, nullptr, c.matrix, false);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->IsRectangle(), c.rectangle);
        m->Release();
    }
    CMask* mirrored = CreateRectMask(r, nullptr, nullptr, &mirror, false);
    // Mirroring maps x to 60 - x, so 10.5..30 becomes 30..49.5. Column 40 lies only in the
    // mirrored shape and column 20 only in the unmirrored one.
    EXPECT_TRUE(mirrored->HitTest(40, 30));
    EXPECT_FALSE(mirrored->HitTest(20, 30));
    mirrored->Release();
}
