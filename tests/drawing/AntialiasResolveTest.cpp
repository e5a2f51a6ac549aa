#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>

#include "DrawingTestSupport.h"
#include "RasterTestSupport.h"
#include "core/FixedConeTable.h"
#include "core/LibraryGlobals.h"
#include "core/RenderQuality.h"
#include "drawing/AntialiasResolve.h"
#include "drawing/Rasterizer.h"
#include "drawing/ResolveKernels.h"

using namespace rastertest;
using drawing_test::CCaseWriter;

namespace
{
struct CRasterizerDeleter
{
    void operator()(CRasterizer* r) const { r->Release(); }
};
using CRasterizerPtr = std::unique_ptr<CRasterizer, CRasterizerDeleter>;

// Covers a rectangle of sub-samples [x0, x1) x [y0, y1) with runs.
void CoverSubpixels(CRasterizer* r, int x0, int y0, int x1, int y1)
{
    CCellGrid& grid = r->Grid();
    for (int y = y0; y < y1; ++y)
    {
        CCellValue start;
        start.starts = 1;
        CCellValue end;
        end.ends = 1;
        grid.AddCell(x0, y, start);
        grid.AddCell(x1, y, end);
    }
}

CCoverageImage Resolve(CRasterizer* r, int filter)
{
    CIntRect b;
    r->GetBounds(&b);
    CCoverageImage image(b.left, b.top, b.right - b.left + 1, b.bottom - b.top + 1);
    RenderMaskResolved(r, &image, filter);
    return image;
}

// Random star and scribble polygons inside a window of the given size.
[[maybe_unused]] std::vector<std::vector<CDoublePoint>> RandomShape(std::mt19937& rng, double size, bool simple)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<CDoublePoint> poly;
    const int count = 3 + static_cast<int>(rng() % 9);
    const double cx = 2.0 + size / 2.0 + unit(rng);
    const double cy = 2.0 + size / 2.0 + unit(rng);
    for (int i = 0; i < count; ++i)
    {
        if (simple)
        {
            const double a = 6.283185307179586 * (i + 0.8 * unit(rng)) / count;
            const double radius = size / 2.0 * (0.55 + 0.45 * unit(rng));
            poly.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
        }
        else
            poly.push_back({2.0 + size * unit(rng), 2.0 + size * unit(rng)});
    }
    return {poly};
}
}  // namespace

TEST(AntialiasResolve, WorkedValues)
{
    // Factor 1: a span (3, 6) of the sixth row is one full-coverage span.
    {
        auto r = CRasterizerPtr(CreateRasterizer(CIntRect{10, 20, 30, 30}, 0, 1, false, 0));
        CoverSubpixels(r.get(), 3, 5, 5, 6);
        CCoverageImage image(10, 20, 20, 10);
        RenderMaskResolved(r.get(), &image, keResolveBox);
        EXPECT_EQ(image.At(13, 25), 255);
        EXPECT_EQ(image.At(15, 25), 255);
        EXPECT_EQ(image.At(16, 25), 0);
        EXPECT_EQ(image.Sum(), 3 * 255);
    }
    // Box, factor 4: 16 samples give 255, 8 give (8 * 4080) >> 8 = 127.
    // Factor 3: d = 7253, r = 3: 9 samples give 255.
    {
        auto r = CRasterizerPtr(CreateRasterizer(CIntRect{0, 0, 4, 2}, 0, 4, false, 0));
        CoverSubpixels(r.get(), 0, 0, 4, 4);
        CoverSubpixels(r.get(), 4, 0, 6, 4);
        const CCoverageImage image = Resolve(r.get(), keResolveBox);
        EXPECT_EQ(image.At(0, 0), 255);
        EXPECT_EQ(image.At(1, 0), 127);
        EXPECT_EQ(image.At(2, 0), 0);
        EXPECT_EQ(image.outside, 0);
        EXPECT_EQ(image.repeated, 0);
    }
    {
        auto r = CRasterizerPtr(CreateRasterizer(CIntRect{0, 0, 3, 2}, 0, 3, false, 0));
        CoverSubpixels(r.get(), 3, 0, 6, 3);
        const CCoverageImage image = Resolve(r.get(), keResolveBox);
        EXPECT_EQ(image.At(1, 0), 255);
        EXPECT_EQ(image.At(0, 0), 0);
        EXPECT_EQ(image.At(2, 0), 0);
        // A span reaching the right edge stays inside the counters.
        EXPECT_EQ(image.outside, 0);
    }
    // The fixed cone serves factor 4 only.
    {
        auto r = CRasterizerPtr(CreateRasterizer(CIntRect{0, 0, 4, 4}, 0, 2, false, 0));
        CoverSubpixels(r.get(), 0, 0, 8, 8);
        CCoverageImage image(0, 0, 6, 6);
        RenderMaskResolved(r.get(), &image, keResolveFixedCone);
        EXPECT_EQ(image.spanCalls, 0);
        EXPECT_EQ(image.Sum(), 0);
    }
}

TEST(FixedConeTable, PairsAndFullPixelSum)
{
    const CFixedConeTable& t = GetFixedConeTable();
    EXPECT_EQ(t.pairs[0][0].pixel, 3912);
    EXPECT_EQ(t.pairs[0][0].right, 0);
    EXPECT_EQ(t.pairs[1][3].pixel, 819);
    EXPECT_EQ(t.pairs[1][3].right, 2529);
    // The sixteen samples of a covered pixel and its neighbours' shares.
    int sum = 0;
    for (int s = 0; s < 4; ++s)
        for (int k = 0; k < 4; ++k)
            sum += t.pairs[s][k].pixel + t.pairs[s][k].right + t.pairs[4 - s][k].pixel + t.pairs[4 - s][k].right;
    EXPECT_EQ(sum, 65512);
}

TEST(ResolveKernels, CacheQuantisationAndLimits)
{
    uint16_t k[256];
    const int before = GetResolveKernelBuildCount();
    ASSERT_TRUE(GetResolveKernel(keResolveCone, 4, k));
    ASSERT_TRUE(GetResolveKernel(keResolveCone, 4, k));
    EXPECT_EQ(GetResolveKernelBuildCount(), before + 1);
    ASSERT_TRUE(GetResolveKernel(keResolveGaussian, 4, k));
    EXPECT_EQ(GetResolveKernelBuildCount(), before + 2);

    for (int kind : {keResolveBox, keResolveCone, keResolveGaussian})
        for (int n = 1; n <= 16; ++n)
        {
            ASSERT_TRUE(GetResolveKernel(kind, n, k));
            int sum = 0;
            for (int i = 0; i < n * n; ++i)
                sum += k[i];
            EXPECT_EQ(sum, 65535) << kind << " " << n;
        }
    ASSERT_TRUE(GetResolveKernel(keResolveBox, 3, k));
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(k[i], i == 4 ? 7287 : 7281) << i;
    EXPECT_FALSE(GetResolveKernel(keResolveCone, 17, k));
    EXPECT_FALSE(GetResolveKernel(keResolveCone, 0, k));
}

// Every resolve against the numpy model of its quantised kernel, on the
// spans of random shapes.
TEST(AntialiasResolve, EqualNumpyModel)
{
#ifdef _WIN32
    GTEST_SKIP() << "the numpy cross-check runs in the native build";
#else
    std::mt19937 rng(31);
    CCaseWriter cases;
    struct CCase
    {
        int kind, n;
    };
    const CCase kinds[] = {{keResolveBox, 2},   {keResolveBox, 3},  {keResolveBox, 8},      {keResolveFixedCone, 4},
                           {keResolveCone, 3},  {keResolveCone, 8}, {keResolveGaussian, 4}, {keResolveGaussian, 5},
                           {keResolveCone, 16}, {keResolveBox, 16}};
    constexpr int kRounds = 4;
    cases.Int(static_cast<int64_t>(std::size(kinds)) * kRounds);
    for (const CCase& c : kinds)
        for (int round = 0; round < kRounds; ++round)
        {
            const int size = 8 + static_cast<int>(rng() % 30);
            const CIntRect rect{-3, 5, size + 1, size + 9};
            CRasterizer* r = new CRasterizer(
                CIntRect{rect.left * c.n, rect.top * c.n, rect.right * c.n, rect.bottom * c.n}, round % 2, c.n, 0);
            ASSERT_TRUE(r->InitGrid(false));
            auto shape = RandomShape(rng, size, round < 2);
            for (auto& p : shape[0])
                p.y += 5.0;
            FeedPolygons(r, shape);
            const auto spans = AllSpans(r);
            CCoverageImage image(rect.left, rect.top, rect.right - rect.left + 1, rect.bottom - rect.top);
            RenderMaskResolved(r, &image, c.kind);
            EXPECT_EQ(image.outside, 0);
            EXPECT_EQ(image.repeated, 0);
            cases.Int(c.kind);
            cases.Int(c.n);
            const CIntRect& sub = r->SubpixelRect();
            cases.Int(sub.left);
            cases.Int(sub.top);
            cases.Int(sub.right);
            cases.Int(sub.bottom);
            cases.Int(static_cast<int64_t>(spans.size()));
            for (const auto& row : spans)
            {
                cases.Int(static_cast<int64_t>(row.size()));
                for (const CRasterSpan& s : row)
                {
                    cases.Int(s.start);
                    cases.Int(s.end);
                }
            }
            cases.Int(image.left);
            cases.Int(image.top);
            cases.Int(image.width);
            cases.Int(image.height);
            cases.Bytes(image.pixels.data(), image.pixels.size());
            r->Release();
        }
    drawing_test::CheckWithPython("resolve_reference.py", cases, "resolves");
#endif
}

// Coverage of random shapes against a brute-force winding count (both fill
// rules), Shapely's exact area and Cairo.
TEST(AntialiasResolve, CoverageMatchesWindingShapelyAndCairo)
{
#ifdef _WIN32
    GTEST_SKIP() << "the reference cross-check runs in the native build";
#else
    std::mt19937 rng(77);
    CCaseWriter cases;
    std::vector<std::vector<uint8_t>> blobs;
    int count = 0;
    CCaseWriter body;
    for (int n : {2, 4, 8})
        for (int round = 0; round < 12; ++round)
        {
            const bool simple = round < 8;
            const int evenOdd = round % 2;
            const double size = simple ? 40.0 + 8.0 * (round % 4) * (8 / n) : 24.0 + 3.0 * round;
            auto shape = RandomShape(rng, size, simple);
            CRasterizer* r = CreateRasterizer(CIntRect{0, 0, static_cast<int>(size) + 6, static_cast<int>(size) + 6},
                                              evenOdd, n, false, 0);
            ASSERT_NE(r, nullptr);
            FeedPolygons(r, shape);
            CIntRect b;
            r->GetBounds(&b);
            CCoverageImage image(b.left, b.top, b.right - b.left, b.bottom - b.top);
            RenderMaskResolved(r, &image, keResolveBox);
            r->Release();
            EXPECT_EQ(image.outside, 0);
            body.Int(n);
            body.Int(evenOdd);
            body.Int(simple ? 1 : 0);
            body.Int(image.left);
            body.Int(image.top);
            body.Int(image.width);
            body.Int(image.height);
            body.Int(static_cast<int64_t>(shape.size()));
            for (const auto& poly : shape)
            {
                body.Int(static_cast<int64_t>(poly.size()));
                for (const CDoublePoint& p : poly)
                {
                    body.Bytes(&p.x, sizeof p.x);
                    body.Bytes(&p.y, sizeof p.y);
                }
            }
            body.Bytes(image.pixels.data(), image.pixels.size());
            ++count;
        }
    cases.Int(count);
    cases.Bytes(body.data.data(), body.data.size());
    drawing_test::CheckWithPython("raster_reference.py", cases, "raster");
#endif
}
