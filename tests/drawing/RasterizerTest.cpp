#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <random>

#include "DrawingTestSupport.h"
#include "RasterTestSupport.h"
#include "core/ImagingLibrary.h"
#include "core/RasterRowBuffer.h"
#include "core/RenderQuality.h"
#include "drawing/AntialiasResolve.h"
#include "drawing/Rasterizer.h"

using namespace rastertest;

namespace
{
struct CRasterizerDeleter
{
    void operator()(CRasterizer* r) const { r->Release(); }
};
using CRasterizerPtr = std::unique_ptr<CRasterizer, CRasterizerDeleter>;

CRasterizerPtr Make(int w, int h, int evenOdd, int factor, int mode = 0, bool shared = false)
{
    return CRasterizerPtr(CreateRasterizer(CIntRect{0, 0, w, h}, evenOdd, factor, shared, mode));
}

std::vector<CRasterSpan> Spans(std::initializer_list<CRasterSpan> s)
{
    return std::vector<CRasterSpan>(s);
}

CCellValue CellAt(const CCellGrid& grid, int row, int column)
{
    CCellValue v;
    const CRasterRow* r = grid.Row(row);
    if (r->dense != nullptr)
        return r->dense[column];
    for (int i = 0; i < r->count; ++i)
        if (r->cells[i].x == column)
            v += r->cells[i].value;
    return v;
}
}  // namespace

TEST(CellGrid, VerticalSegmentsMarkEveryRowButTheLast)
{
    auto r = Make(10, 10, 0, 1);
    CCellGrid& grid = r->Grid();
    grid.MoveTo(5, 0);
    grid.TraceLineTo(5, 4);
    for (int row = 0; row < 4; ++row)
    {
        const CCellValue v = CellAt(grid, row, 5);
        EXPECT_EQ(v.down, 1u) << row;
        EXPECT_EQ(v.up, 0u) << row;
    }
    EXPECT_TRUE(CellAt(grid, 4, 5).IsZero());

    auto up = Make(10, 10, 0, 1);
    up->Grid().MoveTo(5, 4);
    up->Grid().TraceLineTo(5, 0);
    for (int row = 1; row <= 4; ++row)
        EXPECT_EQ(CellAt(up->Grid(), row, 5).up, 1u) << row;
    EXPECT_TRUE(CellAt(up->Grid(), 0, 5).IsZero());
}

// The rules on hand-made rows: horizontal-only outlines, point spans, and
// rows whose right part lies beyond the width, in both cell storages.
TEST(CellGrid, RulesOnCraftedRows)
{
    // A closed path of horizontal segments only: runs without crossings.
    for (int evenOdd : {0, 1})
        for (int mode : {0, 3})
        {
            auto r = Make(20, 4, evenOdd, 2, mode);
            CCellGrid& grid = r->Grid();
            grid.MoveTo(2, 1);
            grid.TraceLineTo(9, 1);
            grid.TraceLineTo(2, 1);
            int n = 0;
            CRasterSpan spans[16];
            r->RowSpans(1, spans, &n, 16);
            if (mode == 0 && evenOdd == 1)
                EXPECT_EQ(n, 0);
            else
            {
                ASSERT_GE(n, 1) << evenOdd << mode;
                EXPECT_EQ(spans[0].start, 2);
                EXPECT_EQ(spans[0].end, 9);
            }
        }

    // One up and one down crossing in a cell met while outside.
    {
        auto r = Make(20, 4, 0, 2);
        CCellValue v;
        v.up = 1;
        v.down = 1;
        r->Grid().AddCell(7, 2, v);
        int n = 0;
        CRasterSpan spans[4];
        r->RowSpans(2, spans, &n, 4);
        ASSERT_EQ(n, 1);
        EXPECT_EQ(spans[0].start, 7);
        EXPECT_EQ(spans[0].end, 7);
    }

    // Width 12 x 8 rows is a small grid (rows go dense), 12 x 200000 a large
    // one (rows grow); both give spans to the width for a path beyond it.
    for (int rows : {8, 200000})
        for (int evenOdd : {0, 1})
            for (int mode : {0, 3})
            {
                auto r = Make(12, rows, evenOdd, 1, mode);
                CCellGrid& grid = r->Grid();
                // Zigzag with many cells on row 3, then out to the right.
                grid.MoveTo(0, 2);
                for (int i = 0; i < 6; ++i)
                {
                    grid.TraceLineTo(2 * i + 1, 4);
                    grid.TraceLineTo(2 * i + 2, 2);
                }
                grid.TraceLineTo(40, 2);
                grid.TraceLineTo(40, 6);
                grid.TraceLineTo(0, 6);
                grid.TraceLineTo(0, 2);
                EXPECT_EQ(grid.Row(3)->dense != nullptr, rows == 8);
                // The outline rule fills the bottom edge's run, the others
                // the rows between the edges.
                int n = 0;
                CRasterSpan spans[32];
                r->RowSpans(mode == 3 ? 6 : 5, spans, &n, 32);
                ASSERT_EQ(n, 1) << rows << evenOdd << mode;
                EXPECT_EQ(spans[0].start, 0);
                EXPECT_EQ(spans[0].end, 12);
            }
}

TEST(CellGrid, TenCellsStayInlineTheEleventhGoesDenseOrGrows)
{
    for (int rows : {4, 200000})
    {
        auto r = Make(100, rows, 0, 1);
        CCellGrid& grid = r->Grid();
        CCellValue v;
        v.up = 1;
        for (int i = 0; i < 10; ++i)
            grid.AddCell(3 * i, 1, v);
        const CRasterRow* row = grid.Row(1);
        EXPECT_EQ(row->cells, row->inlineCells);
        EXPECT_EQ(row->count, 10);
        grid.AddCell(50, 1, v);
        if (rows == 4)
        {
            EXPECT_NE(row->dense, nullptr);
            EXPECT_EQ(row->count, 100);
        }
        else
        {
            EXPECT_EQ(row->dense, nullptr);
            EXPECT_NE(row->cells, row->inlineCells);
            EXPECT_EQ(row->count, 11);
        }
        EXPECT_EQ(CellAt(grid, 1, 50).up, 1u);
        EXPECT_EQ(CellAt(grid, 1, 27).up, 1u);
    }
}

// 300 copies of one square: a packed byte counter would carry after 255
// crossings of one cell and paint a streak; kept apart they give the one
// square's spans (non-zero) and, with an even count, nothing (even-odd).
TEST(CellGrid, ManyCrossingsOfOneCellKeepTheirCounts)
{
    const std::vector<CDoublePoint> square = {{2, 2}, {8, 2}, {8, 8}, {2, 8}};
    for (int evenOdd : {0, 1})
    {
        auto one = Make(12, 12, evenOdd, 2);
        auto many = Make(12, 12, evenOdd, 2);
        FeedPolygons(one.get(), {square});
        FeedPolygons(many.get(), std::vector<std::vector<CDoublePoint>>(300, square));
        if (evenOdd == 0)
            EXPECT_EQ(RuleSpans(one.get()), RuleSpans(many.get()));
        else
            for (const auto& row : RuleSpans(many.get()))
                EXPECT_TRUE(row.empty());
    }
}

TEST(Rasterizer, FactorBoundsOffsetAndUnsampledSpans)
{
    auto r = CRasterizerPtr(CreateRasterizer(CIntRect{10, 20, 30, 40}, 0, 4, false, 0));
    CIntRect b;
    r->GetBounds(&b);
    EXPECT_EQ(b.left, 10);
    EXPECT_EQ(b.bottom, 40);
    r->Offset(1, 2);
    r->GetBounds(&b);
    EXPECT_EQ(b.left, 11);
    EXPECT_EQ(b.top, 22);
    EXPECT_EQ(b.right, 31);
    EXPECT_EQ(b.bottom, 42);

    // Factors are clamped to 1..8 (the box resolve and the kernel cache
    // cannot serve more).
    EXPECT_EQ(Make(4, 4, 0, 0)->GetFactor(), 1);
    EXPECT_EQ(Make(4, 4, 0, 17)->GetFactor(), 8);
    EXPECT_EQ(Make(4, 4, 0, -3)->GetFactor(), 1);

    // With factor 1 a rule's span (3, 5) is handed on as (3, 6).
    auto u = Make(10, 3, 0, 1);
    u->Grid().MoveTo(3, 1);
    u->Grid().TraceLineTo(5, 1);
    u->Grid().TraceLineTo(3, 1);
    const auto rows = AllSpans(u.get());
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[1], Spans({{3, 6}}));
}

TEST(Rasterizer, SizesAreRefusedAboveTheLimit)
{
    EXPECT_EQ(CreateRasterizer(CIntRect{0, 0, 0, 10}, 0, 4, false, 0), nullptr);
    EXPECT_EQ(CreateRasterizer(CIntRect{0, 0, kMaxRasterSubpixels / 8 + 1, 10}, 0, 8, false, 0), nullptr);
    EXPECT_EQ(CreateRasterizer(CIntRect{0, 0, 10, kMaxRasterSubpixels + 1}, 0, 1, false, 0), nullptr);
    // Coordinates whose product with the factor would leave 32 bits.
    EXPECT_EQ(CreateRasterizer(CIntRect{INT32_MAX - 20, 0, INT32_MAX - 10, 10}, 0, 8, false, 0), nullptr);
    auto ok = CRasterizerPtr(CreateRasterizer(CIntRect{0, 0, kMaxRasterSubpixels / 8, 4}, 0, 8, false, 0));
    EXPECT_NE(ok, nullptr);
}

TEST(Rasterizer, SharedRowBufferIsClaimedOnceAndSurvivesLibraryStop)
{
    {
        auto a = Make(4, 2998, 0, 1, 0, true);
        auto b = Make(4, 2999, 0, 1, 0, true);
        EXPECT_TRUE(a->Grid().UsesSharedRecords());
        EXPECT_FALSE(b->Grid().UsesSharedRecords());
        auto c = Make(4, 10, 0, 1, 0, true);
        EXPECT_FALSE(c->Grid().UsesSharedRecords());
        a.reset();
        auto d = Make(4, 10, 0, 1, 0, true);
        EXPECT_TRUE(d->Grid().UsesSharedRecords());
    }
    // The stop while a rasterizer holds the buffer leaves it to the holder,
    // which can still use it and frees it on release.
    ASSERT_EQ(InitImagingLibrary(nullptr), 0);
    auto held = Make(20, 20, 0, 4, 0, true);
    ASSERT_TRUE(held->Grid().UsesSharedRecords());
    EXPECT_EQ(ShutdownImagingLibrary(), 0);
    EXPECT_TRUE(HasRasterRowBuffer());
    FeedPolygons(held.get(), {{{1, 1}, {15, 2}, {9, 18}}});
    CCoverageImage image(0, 0, 21, 21);
    RenderMaskResolved(held.get(), &image, keResolveBox);
    EXPECT_GT(image.Sum(), 0);
    held.reset();
    EXPECT_FALSE(HasRasterRowBuffer());
    // A later stop with the buffer free frees it at once.
    auto again = Make(4, 4, 0, 1, 0, true);
    again.reset();
    EXPECT_TRUE(HasRasterRowBuffer());
    EXPECT_EQ(FreeRasterRowBuffer(), 0);
    EXPECT_FALSE(HasRasterRowBuffer());
}

// Paths inside the rectangle (and within a rectangle's size outside it)
// give the cells of the plain trace; far and huge ones end quickly with
// their winding kept; non-finite points are refused.
TEST(Rasterizer, PathSinkClipsFarSegmentsAndKeepsNearOnes)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> near(-20.0, 50.0);
    for (int round = 0; round < 40; ++round)
    {
        const int evenOdd = round % 2;
        auto viaSink = Make(30, 30, evenOdd, 4);
        auto direct = Make(30, 30, evenOdd, 4);
        std::vector<CDoublePoint> poly;
        for (int i = 0; i < 7; ++i)
            poly.push_back({near(rng), near(rng)});
        FeedPolygons(viaSink.get(), {poly});
        CCellGrid& grid = direct->Grid();
        auto g = [](double v) { return static_cast<int>(std::trunc(v * 4)); };
        grid.MoveTo(g(poly[0].x), g(poly[0].y));
        for (size_t i = 1; i <= poly.size(); ++i)
            grid.TraceLineTo(g(poly[i % poly.size()].x), g(poly[i % poly.size()].y));
        EXPECT_EQ(RuleSpans(viaSink.get()), RuleSpans(direct.get())) << round;
    }

    const auto start = std::chrono::steady_clock::now();
    // A rectangle far larger than the grid covers every row whole.
    for (int evenOdd : {0, 1})
    {
        auto r = Make(20, 20, evenOdd, 8);
        FeedPolygons(r.get(), {{{-1e9, -1e9}, {1e9, -1e9}, {1e9, 1e9}, {-1e9, 1e9}}});
        for (const auto& row : RuleSpans(r.get()))
            EXPECT_EQ(row, Spans({{0, 160}}));
    }
    // A triangle with a vertex far to the left: rows keep their winding.
    {
        auto r = Make(20, 20, 0, 8);
        FeedPolygons(r.get(), {{{10, 0}, {10, 20}, {-1e15, 10}}});
        const auto rows = RuleSpans(r.get());
        EXPECT_EQ(rows[80], Spans({{0, 80}}));
        EXPECT_EQ(rows[10], Spans({{0, 80}}));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));

    auto r = Make(10, 10, 0, 4);
    CRasterPathSink* sink = r->CreatePathSink();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(sink->MoveTo({1, 1}, nullptr));
    EXPECT_FALSE(sink->LineTo({nan, 2}, nullptr));
    EXPECT_FALSE(sink->LineTo({std::numeric_limits<double>::infinity(), 2}, nullptr));
    EXPECT_TRUE(sink->LineTo({5, 5}, nullptr));
    delete sink;
}

// Hit tests look at the pixel's own sub-rows and columns: the pixels just
// outside a shape's bottom and right edges do not hit.
TEST(Rasterizer, IntersectsRectStaysInsideThePixel)
{
    for (int factor : {1, 4})
    {
        auto r = CRasterizerPtr(CreateRasterizer(CIntRect{0, 0, 20, 20}, 0, factor, false, 0));
        FeedPolygons(r.get(), {{{5, 5}, {10, 5}, {10, 10}, {5, 10}}});
        EXPECT_TRUE(r->IntersectsRect({7, 7, 8, 8})) << factor;
        EXPECT_TRUE(r->IntersectsRect({5, 5, 6, 6})) << factor;
        EXPECT_FALSE(r->IntersectsRect({7, 4, 8, 5})) << factor;
        EXPECT_FALSE(r->IntersectsRect({4, 7, 5, 8})) << factor;
        EXPECT_FALSE(r->IntersectsRect({12, 7, 13, 8})) << factor;
        // Factor 1 paints its outline pixels inclusively.
        EXPECT_EQ(r->IntersectsRect({7, 10, 8, 11}), factor == 1) << factor;
        EXPECT_EQ(r->IntersectsRect({10, 7, 11, 8}), factor == 1) << factor;
    }
}

TEST(MaskBounds, ClipWidenedAndPointBounds)
{
    CIntRect out;
    const CIntRect clip{0, 0, 10, 10};
    EXPECT_TRUE(ClipRoundOutRect(&out, {2.5, 3.5, 20.0, 20.0}, &clip));
    EXPECT_EQ(out.left, 2);
    EXPECT_EQ(out.top, 3);
    EXPECT_EQ(out.right, 11);
    EXPECT_EQ(out.bottom, 11);
    EXPECT_FALSE(ClipRoundOutRect(&out, {12.0, 0.0, 20.0, 5.0}, &clip));
    const CDoublePoint pts[] = {{1.5, 2.0}, {30.0, 4.2}, {3.0, -5.0}};
    EXPECT_TRUE(PointsMaskBounds(&out, pts, 3, &clip));
    EXPECT_EQ(out.left, 1);
    EXPECT_EQ(out.top, 0);
    EXPECT_EQ(out.right, 10);
    EXPECT_EQ(out.bottom, 5);
    EXPECT_FALSE(PointsMaskBounds(&out, pts, 0, &clip));
    // No clip: the default limit.
    EXPECT_TRUE(PointsMaskBounds(&out, pts, 3, nullptr));
    EXPECT_EQ(out.right, 30);
}
