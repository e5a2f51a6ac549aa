/*
 * Builds masks from paths, polygons and hand-made runs, paints them into a coverage image and
 * checks bounds, coverage and hit tests. A path mask is made from an iterator over a path and
 * rendered with a resolve filter, and MakeRuns turns it into runs that already hold resolved
 * coverage. The factories return a mask that the test must release, or null when there is nothing
 * to paint or the input is refused. Rectangles are half open: left and top are inside, right and
 * bottom are not.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <random>

#include "RasterTestSupport.h"
#include "core/RenderQuality.h"
#include "drawing/CoverageRuns.h"
#include "drawing/Mask.h"
#include "drawing/Path.h"
#include "drawing/Rasterizer.h"
#include "drawing/RectMask.h"

using namespace rastertest;

namespace
{
// Owns one reference to a mask and releases it at the end of the scope. Null is allowed, since the
// factories can return it. Copying is deleted because two holders would release the same reference
// twice.
struct CMaskHolder
{
    explicit CMaskHolder(CMask* m) : mask(m) {}
    ~CMaskHolder()
    {
        if (mask != nullptr)
            mask->Release();
    }
    CMaskHolder(const CMaskHolder&) = delete;
    CMaskHolder& operator=(const CMaskHolder&) = delete;
    CMask* operator->() const { return mask; }
    CMask* mask;
};

// A path of polylines (open unless closed is set) and its iterator.
struct CPathHolder
{
    // Each polyline needs at least one point, as line[0] is read without a check. The iterator is
    // created once the path is complete.
    CPathHolder(const std::vector<std::vector<CDoublePoint>>& lines, bool closed)
    {
        path = CreatePath();
        for (const auto& line : lines)
        {
            path->MoveTo(line[0], nullptr);
            for (size_t i = 1; i < line.size(); ++i)
                path->LineTo(line[i], nullptr);
            if (closed)
                path->Close();
        }
        it = CreatePathIterator(path);
    }
    // The iterator walks the path, so it is released before the path is.
    ~CPathHolder()
    {
        ReleaseIterator(it);
        ReleasePath(path);
    }
    CPathHolder(const CPathHolder&) = delete;
    CPathHolder& operator=(const CPathHolder&) = delete;
    CPath* path;
    CPathIterator* it;
};

CRenderQuality Quality(int antialias, int filter = keResolveBox, int fillRule = keFillNonZero)
{
    CRenderQuality q;
    q.antialias = antialias;
    q.resolveFilter = filter;
    q.fillRule = fillRule;
    return q;
}

// The window is in the same coordinates as the mask, so image.At(x, y) takes mask positions even
// when the window does not start at 0.
CCoverageImage Paint(CMask* mask, int filter, const CIntRect& window)
{
    CCoverageImage image(window.left, window.top, window.Width(), window.Height());
    mask->Render(&image, filter);
    return image;
}
}  // namespace

TEST(PathMask, TypesClipsAndFactors)
{
    // A horizontal line: a thin line gives a mask, an area fill does not.
    {
        CPathHolder line({{{2, 5}, {12, 5}}}, false);
        CIntRect out;
        const CRenderQuality q = Quality(4);
        CMaskHolder thin(CreatePathMask(line.it, keMaskThinLine, &q, nullptr, nullptr, &out, false));
        ASSERT_NE(thin.mask, nullptr);
        EXPECT_EQ(out.left, 2);
        // The line ends at x = 12 and the bound is 13. The filled square below gives 13 and 10 for
        // its corner at (12, 9) in the same way.
        EXPECT_EQ(out.right, 13);
        const CCoverageImage image = Paint(thin.mask, keResolveBox, CIntRect{0, 0, 20, 10});
        EXPECT_GT(image.At(7, 5), 0);
        // A horizontal line encloses no area, so filling it gives null. The bounds still hold the
        // thin line's values at this point and must be reset to empty, or a caller would go on
        // with stale ones.
        EXPECT_EQ(CreatePathMask(line.it, keMaskFill, &q, nullptr, nullptr, &out, false), nullptr);
        EXPECT_TRUE(out.IsEmpty());
    }
    // An all-zero clip is no clip; a clip that misses gives null.
    CPathHolder square({{{2, 3}, {12, 3}, {12, 9}, {2, 9}}}, true);
    CIntRect a;
    CIntRect b;
    const CIntRect zero{0, 0, 0, 0};
    const CIntRect far{50, 50, 60, 60};
    CMaskHolder m1(CreatePathMask(square.it, keMaskFill, nullptr, nullptr, nullptr, &a, false));
    CMaskHolder m2(CreatePathMask(square.it, keMaskFill, nullptr, &zero, nullptr, &b, false));
    ASSERT_NE(m1.mask, nullptr);
    ASSERT_NE(m2.mask, nullptr);
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.right, 13);
    EXPECT_EQ(b.bottom, 10);
    EXPECT_EQ(CreatePathMask(square.it, keMaskFill, nullptr, &far, nullptr, nullptr, false), nullptr);

    // Antialias levels written straight into the record are clamped to 1..8.
    for (int level : {0, 1, 8, 17, 1000})
    {
        const CRenderQuality q = Quality(level);
        CMaskHolder m(CreatePathMask(square.it, keMaskFill, &q, nullptr, nullptr, nullptr, false));
        ASSERT_NE(m.mask, nullptr);
        // The five levels give factors 1, 1, 8, 8 and 8. Pixel (6, 6) lies well inside the square,
        // so it must reach exactly 255 whatever the factor is.
        EXPECT_EQ(m.mask->GetRasterizer()->GetFactor(), std::min(8, std::max(1, level))) << level;
        const CCoverageImage image = Paint(m.mask, keResolveBox, CIntRect{0, 0, 20, 20});
        EXPECT_EQ(image.At(6, 6), 255);
        EXPECT_EQ(image.At(15, 15), 0) << level;
    }

    // The exact flag lets the mask borrow the shared row buffer.
    CMaskHolder shared(CreatePathMask(square.it, keMaskFill, nullptr, nullptr, nullptr, nullptr, true));
    EXPECT_TRUE(shared.mask->GetRasterizer()->Grid().UsesSharedRecords());
}

TEST(PathMask, NonFiniteHugeAndFarPathsEndQuickly)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The limit checked at the end is generous. It is there to catch work that grows with the size
    // of the coordinates, such as walking 1e12 columns.
    const auto start = std::chrono::steady_clock::now();
    // Matrices that make points non-finite.
    {
        CPathHolder p({{{2, 3}, {20, 3}, {12, 9}}}, true);
        CMatrix3x3 m;
        MatrixSetIdentity(&m);
        // One bad entry is tried at a time, which is why the matrix is reset between cases. Here
        // x' = x + nan * y, so every x becomes NaN.
        m.m[0][1] = nan;
        EXPECT_EQ(CreatePathMask(p.it, keMaskFill, nullptr, nullptr, &m, nullptr, false), nullptr);
        MatrixSetIdentity(&m);
        m.m[0][0] = inf;
        EXPECT_EQ(CreatePathMask(p.it, keMaskFill, nullptr, nullptr, &m, nullptr, false), nullptr);
        MatrixSetIdentity(&m);
        // The smallest y becomes 3e307, which a double can still hold but which lies far outside
        // the 40-row clip, so nothing is left to paint.
        m.m[1][1] = 1e307;
        const CIntRect clip{0, 0, 40, 40};
        EXPECT_EQ(CreatePathMask(p.it, keMaskFill, nullptr, &clip, &m, nullptr, false), nullptr);
    }
    // A huge path without a clip is refused (beyond the size limit); with a
    // clip it is cut to the clip and fills it.
    CPathHolder huge({{{-1e300, -1e300}, {1e300, -1e300}, {1e300, 1e300}, {-1e300, 1e300}}}, true);
    EXPECT_EQ(CreatePathMask(huge.it, keMaskFill, nullptr, nullptr, nullptr, nullptr, false), nullptr);
    const CIntRect clip{10, 10, 50, 40};
    CIntRect out;
    CMaskHolder clipped(CreatePathMask(huge.it, keMaskFill, nullptr, &clip, nullptr, &out, false));
    ASSERT_NE(clipped.mask, nullptr);
    EXPECT_EQ(out.left, 10);
    EXPECT_EQ(out.bottom, 40);
    const CCoverageImage image = Paint(clipped.mask, keResolveBox, clip);
    // The clip is 40 pixels wide and 30 high, and the sum holds only if every one of them is fully
    // covered.
    EXPECT_EQ(image.Sum(), 255 * 40 * 30);
    // A triangle reaching 1e12 pixels away, clipped: its inside still fills.
    CPathHolder far({{{0, 0}, {1e12, 20}, {0, 40}}}, true);
    CMaskHolder farMask(CreatePathMask(far.it, keMaskFill, nullptr, &clip, nullptr, nullptr, false));
    ASSERT_NE(farMask.mask, nullptr);
    const CCoverageImage farImage = Paint(farMask.mask, keResolveBox, clip);
    EXPECT_EQ(farImage.At(30, 20), 255);
    EXPECT_EQ(farImage.At(49, 20), 255);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

TEST(PathMask, PolygonMaskAndHitTest)
{
    const CDoublePoint points[] = {{2, 3}, {12, 3}, {12, 9}, {2, 9}};
    CIntRect out;
    const CRenderQuality q = Quality(4);
    CMaskHolder polygon(CreatePolygonMask(points, 4, &q, nullptr, nullptr, &out, false));
    ASSERT_NE(polygon.mask, nullptr);
    // CreatePolygonMask gives a right bound of 12 where CreatePathMask gives 13 for the same
    // corners. The coverage compared below is identical all the same.
    EXPECT_EQ(out.right, 12);
    CPathHolder square({{{2, 3}, {12, 3}, {12, 9}, {2, 9}}}, true);
    CMaskHolder path(CreatePathMask(square.it, keMaskFill, &q, nullptr, nullptr, nullptr, false));
    const CIntRect window{0, 0, 20, 20};
    EXPECT_EQ(Paint(polygon.mask, keResolveBox, window).pixels, Paint(path.mask, keResolveBox, window).pixels);
    EXPECT_TRUE(path->HitTest(5, 5));
    // The square covers columns 2 to 11 and rows 3 to 8, so y = 9 and x = 12 are the first
    // positions outside.
    EXPECT_FALSE(path->HitTest(5, 9));
    EXPECT_FALSE(path->HitTest(12, 5));
    // False is expected although the rectangle contains the whole shape, so this answer from a
    // path mask does not mean that the two are apart.
    EXPECT_FALSE(path->IntersectsRect(CIntRect{0, 0, 20, 20}));
    EXPECT_FALSE(path->IsRectangle());
    EXPECT_FALSE(path->HasFinalCoverage());
    // One NaN coordinate is enough to refuse the whole polygon, and a point count of 0 is refused
    // too.
    const CDoublePoint bad[] = {{2, 3}, {std::nan(""), 3}, {4, 9}};
    EXPECT_EQ(CreatePolygonMask(bad, 3, &q, nullptr, nullptr, nullptr, false), nullptr);
    EXPECT_EQ(CreatePolygonMask(points, 0, &q, nullptr, nullptr, nullptr, false), nullptr);
}

// The run form paints what the mask paints, for every filter, and its hit
// test answers where the coverage is.
TEST(CoverageRuns, ConvertedMaskPaintsTheSameCoverage)
{
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> coord(1.0, 30.0);
    for (int filter : {keResolveBox, keResolveFixedCone, keResolveCone, keResolveGaussian})
        for (int round = 0; round < 4; ++round)
        {
            std::vector<CDoublePoint> poly;
            for (int i = 0; i < 6; ++i)
                poly.push_back({coord(rng), coord(rng)});
            CPathHolder p({poly}, true);
            // The fixed cone is run at antialias level 4 in all rounds, while the other filters go
            // through 2, 3, 4 and 5. The fill rule alternates with the round.
            const CRenderQuality q = Quality(filter == keResolveFixedCone ? 4 : 2 + round, filter, round % 2);
            CMaskHolder mask(CreatePathMask(p.it, keMaskFill, &q, nullptr, nullptr, nullptr, false));
            ASSERT_NE(mask.mask, nullptr);
            CMaskHolder runs(mask->MakeRuns(filter));
            ASSERT_NE(runs.mask, nullptr);
            // The filter was applied when the runs were made. Render receives it again below and
            // must not apply it a second time, or the two images would differ.
            EXPECT_TRUE(runs->HasFinalCoverage());
            const CIntRect window{0, 0, 40, 40};
            const CCoverageImage direct = Paint(mask.mask, filter, window);
            const CCoverageImage viaRuns = Paint(runs.mask, filter, window);
            EXPECT_EQ(direct.pixels, viaRuns.pixels) << filter << " " << round;
            CIntRect b;
            runs->GetBounds(&b);
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 40; ++x)
                {
                    // The fixed cone spills a column past the bounds.
                    if (x >= b.right)
                        continue;
                    ASSERT_EQ(runs->HitTest(x, y), direct.At(x, y) > 0) << x << "," << y;
                }
        }
}

TEST(CoverageRuns, BuilderMergesOffsetsAndKeepsEveryRun)
{
    CRunBuilder builder;
    ASSERT_TRUE(builder.Init(CIntRect{0, 0, 4, 6}));
    // Columns 0 to 2 and 2 to 3 overlap with equal coverage, so they become one run of length 4.
    // The spans of row 1 only touch and stay separate, the second starting at x = 3.
    builder.AddSpan(0, 0, 200, 3);  // row 0: shares column 2 with the next
    builder.AddSpan(2, 0, 200, 2);
    builder.AddSpan(0, 1, 200, 3);  // row 1: touching only
    builder.AddSpan(3, 1, 200, 1);
    // Row 2: six runs in a mask four pixels wide.
    for (int i = 0; i < 6; ++i)
        builder.AddSpan(i % 4, 2, static_cast<uint8_t>(10 + i), 1);
    builder.AddSpan(0, 3, 50, 1);
    builder.AddSpan(0, 4, 60, 1);
    builder.AddSpan(1, 3, 70, 2);  // row 3 again: its first list is replaced
    builder.AddSpan(0, 9, 70, 2);  // outside the rows
    CCoverageRuns* runs = builder.TakeMask();
    ASSERT_NE(runs, nullptr);
    const CCoverageRun* r0 = runs->Row(0);
    ASSERT_NE(r0, nullptr);
    EXPECT_EQ(r0[0].x, 0);
    EXPECT_EQ(r0[0].length, 4);
    // A run of length 0 ends a row's list, so code that walks a row stops there.
    EXPECT_EQ(r0[1].length, 0);
    EXPECT_EQ(runs->Row(1)[1].x, 3);
    EXPECT_EQ(runs->Row(3)[0].coverage, 70);
    // A row that received no span is a null pointer and not an empty list, so it must be tested
    // before it is walked.
    EXPECT_EQ(runs->Row(5), nullptr);

    CCoverageImage image(-10, -10, 30, 30);
    // The rectangle 0..4 by 0..6 moves to 3..7 by -2..4. Later positions are in the moved
    // coordinates: (4, 1) is column 1 of the former row 3.
    runs->Offset(3, -2);
    CIntRect b;
    runs->GetBounds(&b);
    EXPECT_EQ(b.left, 3);
    EXPECT_EQ(b.top, -2);
    EXPECT_EQ(b.right, 7);
    runs->Render(&image, keResolveBox);
    // One term for each of rows 0 to 4. Row 2 was given columns 0, 1, 2, 3, 0, 1, more runs than
    // the mask has columns, and all six must be kept.
    EXPECT_EQ(image.spanCalls, 1 + 2 + 6 + 1 + 1);
    EXPECT_EQ(image.At(3, -2), 200);
    EXPECT_EQ(image.At(6, -2), 200);
    EXPECT_EQ(image.At(4, 1), 70);
    EXPECT_TRUE(runs->HitTest(4, 0));
    EXPECT_FALSE(runs->HitTest(2, 0));
    // Row 3 is the former row 5, which has no runs, so a rectangle inside the bounds still meets
    // nothing.
    EXPECT_FALSE(runs->IntersectsRect(CIntRect{3, 3, 7, 4}));
    // TakeMask handed the mask over to this test, which therefore releases it by hand.
    runs->Release();

    EXPECT_EQ(ConvertMaskToRuns(nullptr, keResolveBox), nullptr);
}
