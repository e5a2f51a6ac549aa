// The engine's fast paths against its reference: comparator networks
// against sorting, SSE2 and scalar statistics against the histograms, the
// output tables against the formula, bands against one thread.
#include "filter/SharpenPlaneRows.h"
#include "filter/SharpenPlaneBands.h"
#include "filter/SharpenPlaneFixedNetworks.h"
#include "filter/SharpenPlaneNetwork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <thread>
#include <vector>

#include "SharpenTestSupport.h"
#include "core/JResult.h"
#include "core/Progress.h"
#include "filter/SharpenEngine.h"
#include "filter/ToneCurves.h"

namespace
{

// Checks both kinds of network through Run, one input set at a time. A sort network must return
// all n values in ascending order; a window select must return the minimum, the value at the asked
// rank and the maximum.
TEST(SharpenNetworkTest, SortsAndSelectsLikeSorting)
{
    CSeededRandom random(11);
    for (int n = 1; n <= 9; ++n)
    {
        CSharpenNetwork sort;
        ASSERT_TRUE(sort.BuildSort(n));
        for (int trial = 0; trial < 300; ++trial)
        {
            std::vector<uint8_t> in(static_cast<size_t>(n));
            // Every third trial draws from only four values, so ties are frequent, and certain
            // from n = 5 on.
            for (uint8_t& v : in)
                v = static_cast<uint8_t>(trial % 3 == 0 ? random.Below(4) : random.Below(256));
            std::vector<uint8_t> out(in.size());
            sort.Run(in.data(), out.data());
            std::sort(in.begin(), in.end());
            ASSERT_EQ(out, in) << "n " << n;
        }
    }
    // Ranks 0 and side * side - 1 make the middle output coincide with the minimum or the maximum;
    // for side 3 the ranks are 0, 4 and 8. For side 1 all three are 0 and the single input must
    // come out three times.
    for (int side = 1; side <= kSharpenNetworkMaxWindow; ++side)
        for (int rank : {0, side * side / 2, side * side - 1})
        {
            CSharpenNetwork select;
            ASSERT_TRUE(select.BuildWindowSelect(side, rank));
            EXPECT_LE(select.SlotCount(), kSharpenNetworkMaxSlots) << side;
            for (int trial = 0; trial < 300; ++trial)
            {
                std::vector<uint8_t> in(static_cast<size_t>(side * side));
                for (uint8_t& v : in)
                    v = static_cast<uint8_t>(trial % 3 == 0 ? random.Below(3) : random.Below(256));
                // The select network gets its input as side groups of side values, each group
                // already ascending, which is the state the column sort leaves behind. Keep this
                // step: unsorted groups are not input that the selection is tested for.
                for (int j = 0; j < side; ++j)
                    std::sort(in.begin() + j * side, in.begin() + (j + 1) * side);
                uint8_t out[3];
                select.Run(in.data(), out);
                // The full sort comes only after Run, because it destroys the grouping the network
                // was given.
                std::sort(in.begin(), in.end());
                ASSERT_EQ(out[0], in.front()) << side;
                ASSERT_EQ(out[1], in[static_cast<size_t>(rank)]) << side << " rank " << rank;
                ASSERT_EQ(out[2], in.back()) << side;
            }
        }
}

// Ties the constant tables to the builder: slots, inputs, outputs and every operation must match,
// in the same order. A change to BuildSort or BuildWindowSelect that alters the network for window
// 3 or 5 therefore fails here until the tables are brought into line.
TEST(SharpenNetworkTest, FixedTablesAreTheBuiltNetworks)
{
    struct Fixed
    {
        int a;
        bool select;
        const CSharpenFixedOp* ops;
        size_t count;
        const uint8_t* inputs;
        size_t inputCount;
        const uint8_t* outputs;
        size_t outputCount;
        int slots;
    };
    const Fixed tables[] = {
        {3, false, kSharpenSort3Ops, std::size(kSharpenSort3Ops), kSharpenSort3Inputs, std::size(kSharpenSort3Inputs),
         kSharpenSort3Outputs, std::size(kSharpenSort3Outputs), kSharpenSort3Slots},
        {5, false, kSharpenSort5Ops, std::size(kSharpenSort5Ops), kSharpenSort5Inputs, std::size(kSharpenSort5Inputs),
         kSharpenSort5Outputs, std::size(kSharpenSort5Outputs), kSharpenSort5Slots},
        {3, true, kSharpenSelect3Ops, std::size(kSharpenSelect3Ops), kSharpenSelect3Inputs,
         std::size(kSharpenSelect3Inputs), kSharpenSelect3Outputs, std::size(kSharpenSelect3Outputs),
         kSharpenSelect3Slots},
        {5, true, kSharpenSelect5Ops, std::size(kSharpenSelect5Ops), kSharpenSelect5Inputs,
         std::size(kSharpenSelect5Inputs), kSharpenSelect5Outputs, std::size(kSharpenSelect5Outputs),
         kSharpenSelect5Slots},
    };
    for (const Fixed& t : tables)
    {
        CSharpenNetwork built;
        // The fixed select tables exist for the median rank only: 4 for window 3 and 12 for window
        // 5.
        ASSERT_TRUE(t.select ? built.BuildWindowSelect(t.a, t.a * t.a / 2) : built.BuildSort(t.a));
        EXPECT_EQ(built.SlotCount(), t.slots) << t.a;
        // The tables store slots as bytes while the network uses 16 bits, so the values are
        // widened into a vector of the network's type before comparing.
        EXPECT_EQ(built.InputSlots(), std::vector<uint16_t>(t.inputs, t.inputs + t.inputCount)) << t.a;
        EXPECT_EQ(built.OutputSlots(), std::vector<uint16_t>(t.outputs, t.outputs + t.outputCount)) << t.a;
        // This has to be fatal, since the loop below indexes both lists up to t.count.
        ASSERT_EQ(built.Ops().size(), t.count) << t.a;
        for (size_t i = 0; i < t.count; ++i)
        {
            const CSharpenNetwork::COp& op = built.Ops()[i];
            const CSharpenFixedOp& fixed = t.ops[i];
            // A minimum-only operation has no meaningful high slot and a maximum-only one no
            // meaningful low slot, so that field is left out of the comparison. An operation of
            // any other kind must agree in both.
            ASSERT_TRUE(op.a == fixed.a && op.b == fixed.b && op.kind == fixed.kind &&
                        (op.kind == CSharpenNetwork::keOpMax || op.low == fixed.low) &&
                        (op.kind == CSharpenNetwork::keOpMin || op.high == fixed.high))
                << "window " << t.a << " op " << i;
        }
    }
}

// Runs the network-driven SSE2 rows and the unrolled ones on the same cells, first for the column
// sort and then for the window select. Both stages must agree byte for byte for windows 3 and 5.
TEST(SharpenPlaneRowsTest, UnrolledNetworksGiveTheInterpretedRows)
{
    if (!SharpenNetworksHaveSse2())
        GTEST_SKIP() << "no SSE2 rows in this build";
    CSeededRandom random(35);
    constexpr int kMargin = 8;
    for (int a : {3, 5})
    {
        CSharpenNetwork sort;
        CSharpenNetwork select;
        ASSERT_TRUE(sort.BuildSort(a) && select.BuildWindowSelect(a, a * a / 2));
        // Widths 16 to 64 cover every remainder modulo 16, so rows that end partway through a
        // vector are included.
        for (int columns = 16; columns <= 64; ++columns)
        {
            // Rows at every offset from a 16-byte boundary.
            std::vector<std::vector<uint8_t>> cells(static_cast<size_t>(a));
            std::vector<const uint8_t*> rows;
            for (int r = 0; r < a; ++r)
            {
                // The 16 spare bytes make room for the start offset, which is at most 15: at 17
                // columns the first three rows start at offsets 1, 2 and 3.
                cells[r].resize(static_cast<size_t>(columns) + 16);
                // Every third width uses only the values 100 to 102, which fills the windows with
                // ties.
                for (uint8_t& v : cells[r])
                    v = static_cast<uint8_t>(columns % 3 == 0 ? 100 + random.Below(3) : random.Below(256));
                rows.push_back(cells[r].data() + (columns + r) % 16);
            }
            // Each output row has kMargin cells on both sides. They are still zero when the sorted
            // rows are compared, and the comparison covers the whole buffer, so a write into the
            // margin by just one of the two versions is caught as well.
            const size_t stride = static_cast<size_t>(columns) + 2 * kMargin;
            std::vector<uint8_t> expected(stride * a, 0);
            std::vector<uint8_t> actual(stride * a, 0);
            std::vector<uint8_t*> expectedRows;
            std::vector<uint8_t*> actualRows;
            for (int r = 0; r < a; ++r)
            {
                expectedRows.push_back(expected.data() + stride * r + kMargin);
                actualRows.push_back(actual.data() + stride * r + kMargin);
            }
            SortColumnsSse2(sort, rows.data(), a, columns, expectedRows.data());
            ASSERT_TRUE(SortColumnsFixedSse2(a, rows.data(), columns, actualRows.data()));
            ASSERT_EQ(actual, expected) << "window " << a << " columns " << columns;

            // The margins as the engine fills them; then every window of the row.
            for (int r = 0; r < a; ++r)
                for (int m = 1; m <= kMargin; ++m)
                {
                    // Mirrors around the edge cell without repeating it: with 16 columns, cell -1
                    // takes cell 1 and cell 16 takes cell 14. The select stage needs these cells
                    // because windows at the row ends reach outside the plane. The modulo keeps
                    // the source index inside the row; at these widths m is always smaller than
                    // columns, so it changes nothing.
                    expectedRows[r][-m] = expectedRows[r][m];
                    expectedRows[r][columns - 1 + m] = expectedRows[r][columns - 1 - (m % columns)];
                }
            // One buffer holds the three output rows of the select stage back to back, each
            // columns bytes long, so a single comparison covers them all.
            std::vector<uint8_t> want(3 * static_cast<size_t>(columns));
            std::vector<uint8_t> got(3 * static_cast<size_t>(columns));
            // Both select versions read the same sorted rows, so a difference found below can only
            // come from the select stage.
            std::vector<const uint8_t*> sorted(expectedRows.begin(), expectedRows.end());
            SelectWindowsSse2(select, sorted.data(), a, a / 2, columns, want.data(), want.data() + columns,
                              want.data() + 2 * columns);
            ASSERT_TRUE(SelectWindowsFixedSse2(a, sorted.data(), columns, got.data(), got.data() + columns,
                                               got.data() + 2 * columns));
            ASSERT_EQ(got, want) << "window " << a << " columns " << columns;
        }
    }
    // There is no unrolled form for window 7, and the call has to say so before it touches the
    // null row pointers.
    EXPECT_FALSE(SortColumnsFixedSse2(7, nullptr, 16, nullptr));
}

// A plane whose rows start at every offset from a 16-byte boundary.
struct CShiftedPlane
{
    // The pointers in rows lead into cells, so cells must not be resized after construction, and a
    // copy of the struct would still point into the first one's storage.
    std::vector<uint8_t> cells;
    std::vector<uint8_t*> rows;

    CShiftedPlane(const CTestPlane& plane, int shift)
    {
        // A row starts at most 15 bytes into its stride, and the 16 extra bytes absorb that, so
        // rows never overlap. With 20 columns the stride is 36 and a row ends no later than byte
        // 35 of it.
        const size_t stride = static_cast<size_t>(plane.Columns()) + 16;
        cells.assign(stride * plane.RowCount() + 32, 0x5A);
        for (int y = 0; y < plane.RowCount(); ++y)
        {
            uint8_t* row = cells.data() + stride * y + (shift + y) % 16;
            std::copy(plane.Rows()[y], plane.Rows()[y] + plane.Columns(), row);
            rows.push_back(row);
        }
    }
};

// Sharpens a shifted copy of source with the given path and thread count and returns the output
// cells, so callers can compare two runs directly. The window is 2 * radius + 1, so radius 2 gives
// 5. Without a status pointer the run itself is expected to succeed; with one, the code is handed
// to the caller to judge.
std::vector<uint8_t> RunWith(int path, int threads, const CTestPlane& source, int shift, int radius, double c, double k,
                             double threshold, int* status = nullptr)
{
    const CShiftedPlane in(source, shift);
    // Output starts as 0xEE, which lets callers tell an untouched cell from a written one after a
    // refused or stopped run.
    CTestPlane out(source.Columns(), source.RowCount(), 0xEE);
    CSharpenPlaneOptions options;
    options.path = path;
    options.threads = threads;
    const int code = SharpenPlaneWith(options, out.Rows(), in.rows.data(), source.Columns(), source.RowCount(),
                                      2.0 * radius + 1.0, c, k, threshold, nullptr);
    if (status != nullptr)
        *status = code;
    else
        EXPECT_EQ(code, keErrNone);
    return out.Cells();
}

// Takes the histogram path on one thread as the reference and holds the automatic choice and the
// network path to its bytes, for windows 3 to 21.
TEST(SharpenPlaneRowsTest, EveryPathGivesTheHistogramsBytes)
{
    CSeededRandom random(4242);
    struct Setting
    {
        double c;
        double k;
        double threshold;
    };
    const Setting settings[] = {{3.0, 1.0, -1.0}, {10.0, 5.0, 6.0}, {0.0, 0.0, 0.0}};
    // For radius 1 to 5 every width from 1 to 40 is tried, then 47, 54, 61 and 68. Larger radii go
    // in steps of 7 from 1 to 64, which keeps the run time down while still including planes much
    // narrower than the window.
    for (int radius = 1; radius <= 10; ++radius)
        for (int columns = 1; columns <= 70; columns += (columns < 40 && radius <= 5 ? 1 : 7))
        {
            const int rows = 1 + random.Below(radius <= 3 ? 24 : (radius <= 5 ? 12 : 30));
            CTestPlane source(columns, rows);
            FillRandom(source, random, columns + radius);
            // The sum of width and radius rotates the settings, so neighbouring widths run with
            // different ones: at radius 1, widths 1, 2 and 3 use entries 2, 0 and 1.
            const Setting& s = settings[(columns + radius) % 3];
            const int shift = columns % 16;
            const std::vector<uint8_t> reference =
                RunWith(keSharpenStatsHistogram, 1, source, shift, radius, s.c, s.k, s.threshold);
            EXPECT_EQ(RunWith(keSharpenStatsAuto, 1, source, shift, radius, s.c, s.k, s.threshold), reference)
                << columns << " x " << rows << " radius " << radius;
            // The network path is requested at every radius, including large ones, and must
            // succeed with the same bytes each time.
            EXPECT_EQ(RunWith(keSharpenStatsNetwork, 1, source, shift, radius, s.c, s.k, s.threshold), reference)
                << columns << " x " << rows << " radius " << radius;
        }
}

TEST(SharpenPlaneRowsTest, ChunksStripesAndBandsGiveTheHistogramsBytes)
{
    // Wider than two stripes and taller than two chunks of rows, so that
    // the constant-time medians start afresh inside the plane.
    CSeededRandom random(616);
    // The odd remainders leave a last stripe of 5 columns and, on one thread, a last chunk of 9
    // rows, so short final pieces are covered too.
    CTestPlane source(2 * CSharpenStripeMedian::kStripeColumns + 5, 2 * kSharpenChunkRows + 9);
    for (int radius : {4, 10})
    {
        // Noise, or waves with noise whose medians wander over many levels.
        for (int y = 0; y < source.RowCount(); ++y)
            for (int x = 0; x < source.Columns(); ++x)
                source.At(x, y) = static_cast<uint8_t>(
                    radius == 4 ? random.Below(256)
                                : 120 + static_cast<int>(100 * std::sin(x / 17.0 + y / 23.0)) + random.Below(30));
        const std::vector<uint8_t> reference = RunWith(keSharpenStatsHistogram, 1, source, 5, radius, 3.0, 1.0, 2.0);
        for (int threads : {1, 3})
            EXPECT_EQ(RunWith(keSharpenStatsAuto, threads, source, 5, radius, 3.0, 1.0, 2.0), reference)
                << "radius " << radius << " threads " << threads;
    }
}

// Compares the table lookup with the direct formula one pixel at a time. Minima, medians and
// maxima are made up, not measured from a plane, which reaches combinations that a small image
// would rarely contain.
TEST(SharpenPlaneRowsTest, TablesGiveTheFormulasBytes)
{
    CSeededRandom random(77);
    struct Setting
    {
        int window;
        double c;
        double k;
        double threshold;
    };
    const Setting settings[] = {
        {3, 3.0, 1.0, -1.0}, {5, 0.0, 0.0, 0.0}, {21, 10.0, 5.0, 6.0}, {9, 4.7, 2.3, 2.5}, {7, -3.0, -0.5, 1.0},
    };
    for (const Setting& s : settings)
    {
        CSharpenScales scales;
        PrepareSharpenScales(scales, s.window, s.c, s.k, s.threshold);
        CSharpenPixelTables tables;
        ASSERT_TRUE(tables.Build(scales));
        for (int trial = 0; trial < 100000; ++trial)
        {
            // Three entries are the most a pixel can need here. Only the first scaleCount are
            // filled, and neither function may read beyond them.
            int minima[3];
            int medians[3];
            int maxima[3];
            for (int i = 0; i < scales.scaleCount; ++i)
            {
                int v[3] = {random.Below(256), random.Below(256), random.Below(256)};
                // In every fourth trial two of the three values are equal, so after sorting the
                // median coincides with the minimum or the maximum: 10, 200, 10 becomes 10, 10,
                // 200.
                if (trial % 4 == 0)
                    v[2] = v[0];
                std::sort(v, v + 3);
                minima[i] = v[0], medians[i] = v[1], maxima[i] = v[2];
            }
            // The pixel is drawn independently and may lie outside its minimum and maximum; both
            // computations must agree there too.
            const int value = random.Below(256);
            ASSERT_EQ(SharpenPixelFromTables(scales, tables, value, minima, medians, maxima),
                      SharpenPixel(scales, value, minima, medians, maxima))
                << "window " << s.window << " value " << value;
        }
    }
}

// Holds the SSE2 output row to the table lookup, which TablesGiveTheFormulasBytes in turn holds to
// SharpenPixel. A failure here alone therefore points at the vector code and not at the tables.
TEST(SharpenPlaneRowsTest, SseOutputRowsGiveTheTablesBytes)
{
    if (!SharpenNetworksHaveSse2())
        GTEST_SKIP() << "no SSE2 rows in this build";
    CSeededRandom random(808);
    struct Setting
    {
        int window;
        double c;
        double k;
        double threshold;
    };
    // Thresholds off, at zero, between, above every deviation; details far beyond 16 bits.
    const Setting settings[] = {
        // clang-format off
        {3, 3.0, 1.0, -1.0}, {5, 0.0, 0.0, 0.0},  {21, 10.0, 5.0, 6.0},
        // clang-format on
        {9, 4.7, 300.0, 2.5},
        {7, -3.0, -0.5, 1.0},
        {21, 3.0, 1.0, 300.0},
    };
    for (const Setting& s : settings)
    {
        CSharpenScales scales;
        PrepareSharpenScales(scales, s.window, s.c, s.k, s.threshold);
        CSharpenPixelTables tables;
        ASSERT_TRUE(tables.Build(scales));
        // Widths 8 to 40 cover every remainder modulo 8 and modulo 16, starting at a row of just 8
        // pixels.
        for (int columns = 8; columns <= 40; ++columns)
        {
            // One block holds 11 rows of columns bytes: the input, the output, and three
            // statistics rows for each of up to three scales. The extra 16 bytes allow for the
            // start offset. At 20 columns the input begins at byte 4, the output at 24 and the
            // first minima at 44.
            std::vector<uint8_t> cells(static_cast<size_t>(columns) * 11 + 16);
            uint8_t* in = cells.data() + columns % 16;
            uint8_t* out = in + columns;
            const uint8_t* minima[3];
            const uint8_t* medians[3];
            const uint8_t* maxima[3];
            for (int i = 0; i < scales.scaleCount; ++i)
            {
                uint8_t* row = in + static_cast<size_t>(columns) * (2 + 3 * i);
                for (int x = 0; x < columns; ++x)
                {
                    int v[3] = {random.Below(256), random.Below(256), random.Below(256)};
                    // Every fifth pixel has its median equal to its minimum or maximum.
                    if (x % 5 == 0)
                        v[2] = v[0];
                    std::sort(v, v + 3);
                    row[x] = static_cast<uint8_t>(v[0]);
                    row[columns + x] = static_cast<uint8_t>(v[1]);
                    row[2 * columns + x] = static_cast<uint8_t>(v[2]);
                }
                minima[i] = row;
                medians[i] = row + columns;
                maxima[i] = row + 2 * columns;
            }
            for (int x = 0; x < columns; ++x)
            {
                // Values near the medians as well as anywhere.
                const int near = medians[x % scales.scaleCount][x] + random.Below(7) - 3;
                // Two of three pixels stay within 3 levels of a median, cycling through the
                // scales, because small deviations are where the thresholds decide. The clamp
                // keeps them in the byte range: a median of 1 with -3 becomes 0.
                in[x] = static_cast<uint8_t>(x % 3 == 0 ? random.Below(256) : std::min(255, std::max(0, near)));
            }
            // The call must report that it handled the row; otherwise out holds nothing worth
            // comparing.
            ASSERT_TRUE(OutputRowSse2(scales, tables, in, minima, medians, maxima, columns, out));
            for (int x = 0; x < columns; ++x)
            {
                int lows[3];
                int middles[3];
                int highs[3];
                for (int i = 0; i < scales.scaleCount; ++i)
                    lows[i] = minima[i][x], middles[i] = medians[i][x], highs[i] = maxima[i][x];
                ASSERT_EQ(out[x], SharpenPixelFromTables(scales, tables, in[x], lows, middles, highs))
                    << "window " << s.window << " columns " << columns << " x " << x;
            }
        }
    }
}

// The result must not depend on how many threads share the plane. Its 301 rows do not divide
// evenly by 2 or 3, so bands of unequal height are included, and radius 0 covers a window of a
// single pixel.
TEST(SharpenPlaneRowsTest, BandsGiveOneThreadsBytes)
{
    CSeededRandom random(5);
    for (int radius : {0, 1, 2, 4, 10})
    {
        CTestPlane source(83, 301);
        FillRandom(source, random, radius);
        const std::vector<uint8_t> one = RunWith(keSharpenStatsAuto, 1, source, 3, radius, 3.0, 1.0, 2.0);
        for (int threads : {2, 3, 7, 0})
            EXPECT_EQ(RunWith(keSharpenStatsAuto, threads, source, 3, radius, 3.0, 1.0, 2.0), one)
                << "radius " << radius << " threads " << threads;
    }
}

TEST(SharpenPlaneRowsTest, BandsReportOnTheCallersTrackerAndStopOnCancel)
{
    CSteppingClock clock;
    CSeededRandom random(6);
    CTestPlane source(40, 256);
    FillRandom(source, random, 0);
    const CShiftedPlane in(source, 0);
    CSharpenPlaneOptions options;
    options.threads = 4;

    // Every report comes on this thread, and the last one at the end.
    static std::thread::id caller;
    // The counters are static because the callback lambda captures nothing, and static variables
    // can be used without a capture.
    static int reports;
    static int foreign;
    static int lastPosition;
    caller = std::this_thread::get_id();
    // Static values survive from one run of the test to the next in the same process, so they are
    // reset here.
    reports = foreign = lastPosition = 0;
    CProgressTracker root;
    root.SetUpdateCallback([](CProgressTracker* tracker) {
        ++reports;
        // The comparison adds 1 for each report that arrives on a thread other than the caller's.
        foreign += std::this_thread::get_id() != caller;
        lastPosition = tracker->GetLastPosition();
        return 0;
    });
    CTestPlane out(40, 256, 0xEE);
    ASSERT_EQ(SharpenPlaneWith(options, out.Rows(), in.rows.data(), 40, 256, 5.0, 3.0, 1.0, -1.0, &root), keErrNone);
    EXPECT_GT(reports, 0);
    EXPECT_EQ(foreign, 0);
    EXPECT_EQ(lastPosition, 100);

    CProgressTracker cancelled;
    // The callback asks for a stop every time, so the run ends at the first point where it is
    // consulted.
    cancelled.SetCancelCallback([](CProgressTracker*) { return 1; });
    CTestPlane stopped(40, 256, 0xEE);
    EXPECT_EQ(SharpenPlaneWith(options, stopped.Rows(), in.rows.data(), 40, 256, 5.0, 3.0, 1.0, -1.0, &cancelled),
              keErrStopped);
    // The first band stops after its first row; the rows after it stay.
    for (int x = 0; x < 40; ++x)
    {
        // Row 0 is compared with the completed run above, so a row finished before the stop must
        // be fully correct. Only rows 0 and 1 are checked; how far the other bands got is left
        // open.
        EXPECT_EQ(stopped.At(x, 0), out.At(x, 0));
        EXPECT_EQ(stopped.At(x, 1), 0xEE);
    }
}

// Arguments that are not finite, or whose result would not fit the integer arithmetic, must be
// refused with nothing written. Large values that still fit must be accepted.
TEST(SharpenPlaneRowsTest, RefusesWhatCannotBeComputed)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        double c;
        double k;
        int expected;
    };
    // The two large k values lie on either side of the int range: a difference of 255 times 8.0e6
    // is 2.04e9, below 2147483647, while 255 times 1.5e7 is 3.825e9.
    const Case cases[] = {
        // clang-format off
        {3.0, nan, keErrInvalidArgument},  {3.0, inf, keErrInvalidArgument}, {3.0, -inf, keErrInvalidArgument},
        // clang-format on
        {3.0, 1.5e7, keErrInvalidArgument},
        {nan, 1.0, keErrInvalidArgument},
        {inf, 1.0, keErrInvalidArgument},
        // clang-format off
        {1e4, 1.0, keErrInvalidArgument},  {1e300, 1.0, keErrInvalidArgument},
        // clang-format on
        // The filter's extremes and an amplification still inside int.
        {10.0, 5.0, keErrNone},
        {0.0, 0.0, keErrNone},
        {3.0, 8.0e6, keErrNone},
    };
    CSeededRandom random(8);
    CTestPlane source(20, 12);
    FillRandom(source, random, 0);
    for (const Case& c : cases)
    {
        // Passing status keeps RunWith from expecting success, so refusals can be checked here.
        int status = -1;
        const std::vector<uint8_t> out = RunWith(keSharpenStatsAuto, 1, source, 0, 2, c.c, c.k, -1.0, &status);
        EXPECT_EQ(status, c.expected) << "c " << c.c << " k " << c.k;
        if (c.expected != keErrNone)
        {
            // A refusal must come before the first write: every output cell still has its 0xEE
            // fill.
            EXPECT_EQ(out, std::vector<uint8_t>(out.size(), 0xEE)) << "c " << c.c << " k " << c.k;
        }
    }

    // The engine's own settings: line contrast 1.5e9 and edge sharpness 1e5.
    CSharpenSettings settings;
    // Scaled by 0.01 this gives k = 1.5e7, the value refused in the table above. It now goes
    // through SharpenPlane, with the default edge sharpness.
    settings.lineContrast = 1500000000;
    CTestPlane out(20, 12);
    EXPECT_EQ(SharpenPlane(out.Rows(), source.Rows(), 20, 12, 5.0, settings.edgeSharpness * 0.1,
                           settings.lineContrast * 0.01, -1.0, nullptr),
              keErrInvalidArgument);
    // Here c is 100000 * 0.1 = 1e4, also refused above, while k stays at a harmless 1.0, so the
    // refusal is due to c alone.
    EXPECT_EQ(SharpenPlane(out.Rows(), source.Rows(), 20, 12, 5.0, 100000 * 0.1, 1.0, -1.0, nullptr),
              keErrInvalidArgument);
}

}  // namespace
