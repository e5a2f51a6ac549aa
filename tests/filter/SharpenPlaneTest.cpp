/*
 * Runs the plane sharpener over small generated planes and compares its bytes with a slow
 * reference that gathers and sorts the window of each pixel. The reference takes its scales from
 * PrepareSharpenScales and its arithmetic from SharpenPixel, so that comparison is about finding
 * the right minimum, median and maximum. The curves, the scale table and the pixel formula are
 * therefore pinned separately, with numbers worked out by hand. Further tests cover flat planes,
 * the copy at radius 0, mirrored borders, cancelling and rejected arguments. Checksums at the end
 * pin the output for four settings.
 */
#include "filter/SharpenEngine.h"
#include "filter/SharpenPlanes.h"
#include "filter/ToneCurves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "SharpenTestSupport.h"
#include "core/JResult.h"
#include "core/Progress.h"

namespace
{

// The mirror rule written out on its own: -1 -> 1, n -> n - 1.
int Mirror(int p, int n)
{
    // The two ends differ: the low side skips the edge cell, the high side repeats it. With n = 3,
    // -1 gives 1 and -2 gives 2, while 3 gives 2 and 4 gives 1. The remainder keeps the result in
    // 0 to n - 1 even when a window is much larger than the plane, and with n = 1 everything lands
    // on 0.
    if (p < 0)
        return (-p) % n;
    if (p >= n)
        return n - 1 - p % n;
    return p;
}

// Minimum, median and maximum of every scale's window at every pixel.
struct SWindowStats
{
    // Indexed by scale, in the order of CSharpenScales::windows. Entries from scaleCount upwards
    // stay 0.
    int minima[3];
    int medians[3];
    int maxima[3];
};

// Brute force: every window of the current scales gathered through the
// mirror rule and sorted.
std::vector<SWindowStats> SortedWindowStats(const CSharpenScales& scales, const CTestPlane& source)
{
    // One entry per pixel, row by row from the top. ReferenceSharpen pairs entry i with
    // Cells()[i], so the two loops below must keep this order.
    std::vector<SWindowStats> stats;
    std::vector<int> values;
    for (int y = 0; y < source.RowCount(); ++y)
        for (int x = 0; x < source.Columns(); ++x)
        {
            SWindowStats pixel = {};
            for (int i = 0; i < scales.scaleCount; ++i)
            {
                const int a = scales.windows[i];
                // An even window is not centred: size 6 with half 3 covers x - 3 to x + 2. An odd
                // one such as 7, also with half 3, covers x - 3 to x + 3.
                const int half = scales.halves[i];
                values.clear();
                for (int r = 0; r < a; ++r)
                    for (int q = 0; q < a; ++q)
                        values.push_back(
                            source.At(Mirror(x - half + q, source.Columns()), Mirror(y - half + r, source.RowCount())));
                std::sort(values.begin(), values.end());
                pixel.minima[i] = values.front();
                // For an odd window this is the true middle: 3 x 3 gives index 4 of 9. For an even
                // one it is the upper of the two middle values: 6 x 6 gives index 18 of 36, with
                // 18 values before it and 17 after.
                pixel.medians[i] = values[static_cast<size_t>(a * a / 2)];
                pixel.maxima[i] = values.back();
            }
            stats.push_back(pixel);
        }
    return stats;
}

// The reference output: SharpenPixel over the sorted-window statistics.
std::vector<uint8_t> ReferenceSharpen(const CSharpenScales& scales, const CTestPlane& source,
                                      const std::vector<SWindowStats>& stats)
{
    std::vector<uint8_t> out(source.Cells().size());
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = SharpenPixel(scales, source.Cells()[i], stats[i].minima, stats[i].medians, stats[i].maxima);
    return out;
}

// The arguments of one engine run. The radius is turned into a window size by RunPlane, so a
// radius of 5 asks for a window of 11.
struct SEngineArgs
{
    int radius;
    double c;
    double k;
    double threshold;
};

// Source and destination have to be of the same size, because the dimensions are read from the
// source alone. Without a tracker the run is neither reported nor cancelled.
int RunPlane(CTestPlane& destination, const CTestPlane& source, const SEngineArgs& args,
             CProgressTracker* tracker = nullptr)
{
    return SharpenPlane(destination.Rows(), source.Rows(), source.Columns(), source.RowCount(), 2.0 * args.radius + 1.0,
                        args.c, args.k, args.threshold, tracker);
}

TEST(SharpenPlaneTest, IncrementalEngineMatchesSortedWindows)
{
    // The fixed seed makes a failing case come back on the next run. Sizes and contents draw from
    // this one generator, so an added draw changes the planes that follow it.
    CSeededRandom random(20240611);
    // The radius is a placeholder here and is set in the inner loop. The rows cover noise
    // prevention switched off, on with a threshold, on with threshold 0, and on with fractional
    // values.
    const SEngineArgs settings[] = {
        {0, 3.0, 1.0, -1.0},
        {0, 0.0, 0.0, 6.0},
        {0, 10.0, 5.0, 0.0},
        {0, 4.7, 2.3, 2.5},
    };
    for (int radius = 1; radius <= 10; ++radius)
    {
        // Fixed corners plus random sizes; large planes only at small radii
        // where the reference is cheap.
        std::vector<std::pair<int, int>> sizes = {{1, 1}, {1, 40}, {40, 1}, {2, 3}, {40, 40}};
        for (int n = 0; n < 8; ++n)
            sizes.emplace_back(1 + random.Below(40), 1 + random.Below(radius <= 5 ? 40 : 24));
        // The fill kind starts at the radius and moves on with each plane, so a given size meets
        // different kinds of content at different radii.
        int kind = radius;
        for (const auto& size : sizes)
        {
            CTestPlane source(size.first, size.second);
            FillRandom(source, random, kind++);
            CSharpenScales windows;
            // The statistics depend on the window sizes and not on c, k or the threshold. They are
            // gathered once per plane, as this is the costly part, and shared by the four settings
            // below.
            PrepareSharpenScales(windows, 2 * radius + 1, 0.0, 0.0, -1.0);
            const std::vector<SWindowStats> stats = SortedWindowStats(windows, source);
            for (SEngineArgs args : settings)
            {
                args.radius = radius;
                CSharpenScales scales;
                PrepareSharpenScales(scales, 2 * radius + 1, args.c, args.k, args.threshold);
                // The filler differs from what the reference would normally hold, so a pixel the
                // engine leaves out shows up in the comparison.
                CTestPlane engine(size.first, size.second, 0xCD);
                ASSERT_EQ(RunPlane(engine, source, args), keErrNone);
                ASSERT_EQ(engine.Cells(), ReferenceSharpen(scales, source, stats))
                    << size.first << " x " << size.second << " radius " << radius << " c " << args.c << " k " << args.k
                    << " threshold " << args.threshold;
            }
        }
    }
}

TEST(SharpenPlaneTest, WindowsPerRadius)
{
    struct Case
    {
        int radius;
        int scales;
        int windows[3];
        int halves[3];
    };
    // From radius 3 on there are three scales: 3, the full window, and their mean. Radius 4 has a
    // full window of 9 and a middle one of (3 + 9) / 2 = 6; radius 10 has 21 and 12. Radius 2 has
    // just 3 and 5, radius 1 just 3, and radius 0 none. Unused slots hold window 1 and half 0, and
    // halves are the window divided by two, rounded down.
    const Case cases[] = {
        // clang-format off
        {0, 0, {1, 1, 1}, {0, 0, 0}},   {1, 1, {3, 1, 1}, {1, 0, 0}},   {2, 2, {3, 5, 1}, {1, 2, 0}},
        {3, 3, {3, 5, 7}, {1, 2, 3}},   {4, 3, {3, 6, 9}, {1, 3, 4}},   {5, 3, {3, 7, 11}, {1, 3, 5}},
        // clang-format on
        {10, 3, {3, 12, 21}, {1, 6, 10}},
    };
    for (const Case& c : cases)
    {
        CSharpenScales s;
        PrepareSharpenScales(s, 2 * c.radius + 1, 3.0, 1.0, -1.0);
        EXPECT_EQ(s.scaleCount, c.scales) << "radius " << c.radius;
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(s.windows[i], c.windows[i]) << "radius " << c.radius << " scale " << i;
            EXPECT_EQ(s.halves[i], c.halves[i]) << "radius " << c.radius << " scale " << i;
        }
    }
}

TEST(SharpenPlaneTest, ToneCurvesFollowTheirFormula)
{
    const double c = 3.0;
    const int window = 21;
    CSharpenScales s;
    PrepareSharpenScales(s, window, c, 1.0, -1.0);
    for (int i = 0; i < 3; ++i)
    {
        // The exponent grows with the scale's share of the full window. With c = 3 and window 21,
        // scale 0 gets 1 + 1.5 x sqrt(3 / 21), about 1.57, and scale 2 gets 1 + 1.5 = 2.5.
        const float e = static_cast<float>(1.0 + c / 2.0 * std::sqrt(static_cast<double>(s.windows[i]) / window));
        // This factor fixes the crossing point. At d = 127.5 the logarithm is ln 2, so q times (ln
        // 2)^e is (ln 2)^(1 - e + e) = ln 2, and exp(-ln 2) is one half whatever the exponent.
        const float q = static_cast<float>(std::pow(std::log(2.0), 1.0 - static_cast<double>(e)));
        EXPECT_EQ(s.curves[i][0], 0.0f);
        EXPECT_EQ(s.curves[i][255], 1.0f);
        // Starts at 1 because the formula divides by d; entry 0 is checked on its own above.
        for (int d = 1; d < 256; ++d)
        {
            const double expected =
                std::exp(-static_cast<double>(q) * std::pow(std::log(255.0 / d), static_cast<double>(e)));
            ASSERT_NEAR(s.curves[i][d], expected, 1e-6) << "scale " << i << " d " << d;
            ASSERT_GE(s.curves[i][d], s.curves[i][d - 1]);
        }
        // Every curve crosses one half between 127 and 128.
        EXPECT_LT(s.curves[i][127], 0.5f);
        EXPECT_GT(s.curves[i][128], 0.5f);
    }
    // The larger window is the steeper curve.
    EXPECT_LT(s.curves[2][100], s.curves[0][100]);

    // Without edge sharpness the curves are the straight line d / 255.
    PrepareSharpenScales(s, window, 0.0, 1.0, -1.0);
    // With c = 0 the exponent and the factor are both 1, and exp(-ln(255 / d)) is d / 255.
    for (int d = 0; d < 256; ++d)
        ASSERT_NEAR(s.curves[0][d], d / 255.0, 1e-6) << d;
}

TEST(SharpenPlaneTest, ScalesTakeKAndTheSquaredThreshold)
{
    CSharpenScales s;
    PrepareSharpenScales(s, 9, 2.0, 4.0, 3.0);
    EXPECT_EQ(s.k, 4.0f);
    EXPECT_EQ(s.thresholdSquared, 9.0f);
    PrepareSharpenScales(s, 9, 2.5, 1.0, -0.5);
    // A negative threshold is not squared, which would give 0.25 here and switch noise prevention
    // on. It becomes -1, the mark for off.
    EXPECT_EQ(s.thresholdSquared, -1.0f);
    PrepareSharpenScales(s, 11, 2.5, 1.0, -1.0);
    EXPECT_EQ(s.windows[2], 11);
}

TEST(SharpenPixelTest, WorkedCases)
{
    // Prevent-noise off, k = 1: 10 above the largest-window median of a
    // window 0 / 100 / 200 gives detail 20 plus base trunc(200 T[128]),
    // with T[128] = 0.50489 for the exponent 2.5 (edge sharpness 30).
    CSharpenScales s;
    // Window 5 has two scales, so index 1 is the largest and its exponent is 1 + 1.5 = 2.5. Two
    // entries per array are enough.
    PrepareSharpenScales(s, 5, 3.0, 1.0, -1.0);
    {
        const int minima[] = {90, 0};
        const int medians[] = {105, 100};
        const int maxima[] = {120, 200};
        EXPECT_GT(s.curves[1][128], 0.5f);
        EXPECT_NEAR(s.curves[1][128], 0.50489, 1e-5);
        // The median's position in the window is 100 x 255 / 200 = 127.5, which reads entry 128.
        // The base is 200 x 0.50489 = 100.98, cut to 100, and the detail is (1 + k) x (110 - 100)
        // = 20. Rounding the base would give 121.
        EXPECT_EQ(SharpenPixel(s, 110, minima, medians, maxima), 120);
    }

    // Prevent-noise on with threshold 0: a pixel equal to every median takes
    // the largest scale with no detail.
    PrepareSharpenScales(s, 21, 3.0, 1.0, 0.0);
    {
        const int minima[] = {40, 20, 0};
        const int medians[] = {50, 50, 100};
        const int maxima[] = {60, 90, 200};
        const int mediansAll[] = {100, 100, 100};
        EXPECT_EQ(SharpenPixel(s, 100, minima, mediansAll, maxima), 100);
        // The first two deviations are 0, which does not exceed 0, so scale 2 is taken with (50 -
        // 100)^2 = 2500. Base 100 and detail 2 x (-50) meet at 0.
        EXPECT_EQ(SharpenPixel(s, 50, minima, medians, maxima), 100 - 2 * 50);
    }

    // The threshold picks the first scale whose squared deviation exceeds
    // t^2 (strictly), and an unamplified detail when none does. Scales 0 and
    // 1 are flat (102 and 101) and show themselves; scale 2 is 0 / 100 / 200
    // with base 100. The pixel is 103.
    struct Case
    {
        double threshold;
        int expected;
    };
    const Case cases[] = {
        {-1.0, 106},  // off: largest scale, detail 3 x 2
        {0.5, 102},   // 1 > 0.25: scale 0
        {1.5, 101},   // 4 > 2.25: scale 1
        {2.0, 106},   // 4 > 4 fails; 9 > 4: scale 2, amplified
        {5.0, 103},   // none: scale 2, detail 3 as it is
    };
    // The pixel lies 1, 2 and 3 above these medians, so the squares held against t^2 are 1, 4 and
    // 9.
    const int minima[] = {102, 101, 0};
    const int medians[] = {102, 101, 100};
    const int maxima[] = {102, 101, 200};
    for (const Case& c : cases)
    {
        PrepareSharpenScales(s, 21, 3.0, 1.0, c.threshold);
        EXPECT_EQ(SharpenPixel(s, 103, minima, medians, maxima), c.expected) << "threshold " << c.threshold;
    }

    // Results clamp at both ends.
    PrepareSharpenScales(s, 3, 0.0, 5.0, -1.0);
    const int lo[] = {0};
    const int mid[] = {128};
    const int hi[] = {255};
    EXPECT_EQ(SharpenPixel(s, 255, lo, mid, hi), 255);
    EXPECT_EQ(SharpenPixel(s, 0, lo, mid, hi), 0);
}

TEST(SharpenPlaneTest, FlatAndSinglePixelPlanesPassThrough)
{
    for (int radius = 0; radius <= 10; ++radius)
        for (double threshold : {-1.0, 0.0, 8.0})
        {
            // Strong edge sharpness and contrast, so that a flat window which was not passed
            // through as it is would show. From radius 5 on the window is taller than the 9 rows
            // and the mirror rule wraps.
            const SEngineArgs args = {radius, 10.0, 5.0, threshold};
            CTestPlane flat(17, 9, 77);
            CTestPlane out(17, 9, 0);
            ASSERT_EQ(RunPlane(out, flat, args), keErrNone);
            EXPECT_EQ(out.Cells(), flat.Cells()) << "radius " << radius;

            for (int v : {0, 128, 255})
            {
                // Each mirrored index of a 1 x 1 plane is 0, so the window is flat at any radius.
                CTestPlane one(1, 1, static_cast<uint8_t>(v));
                CTestPlane oneOut(1, 1, 3);
                ASSERT_EQ(RunPlane(oneOut, one, args), keErrNone);
                EXPECT_EQ(oneOut.At(0, 0), v) << "radius " << radius;
            }
        }
}

TEST(SharpenPlaneTest, RadiusZeroCopiesThePlane)
{
    CSeededRandom random(7);
    CTestPlane source(23, 11);
    FillRandom(source, random, 0);
    // The window arrives as a double. 1.9 and 0.0 behave like 1.0 and copy the plane, whatever c
    // and k are.
    for (double window : {1.0, 1.9, 0.0})
    {
        CTestPlane out(23, 11, 0);
        EXPECT_EQ(SharpenPlane(out.Rows(), source.Rows(), 23, 11, window, 3.0, 1.0, -1.0, nullptr), keErrNone);
        EXPECT_EQ(out.Cells(), source.Cells()) << "window " << window;
    }
}

TEST(SharpenPlaneTest, BorderPixelsReadMirroredNeighbours)
{
    // Radius 1. The window of (0, 0) is rows 1, 0, 1 by columns 1, 0, 1;
    // that of (2, 2) rows 1, 2, 2 by columns 1, 2, 2.
    CTestPlane source(3, 3, 0);
    const uint8_t cells[3][3] = {{10, 200, 0}, {30, 40, 240}, {0, 5, 250}};
    // The table is written as [row][column], while At takes the column first.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            source.At(x, y) = cells[y][x];
    CTestPlane out(3, 3);
    ASSERT_EQ(RunPlane(out, source, {1, 3.0, 1.0, -1.0}), keErrNone);
    CSharpenScales s;
    PrepareSharpenScales(s, 3, 3.0, 1.0, -1.0);

    // 40 30 40 / 200 10 200 / 40 30 40: median 40 (30 if -1 were 0).
    const int minima[] = {10};
    const int medians[] = {40};
    const int maxima[] = {200};
    EXPECT_EQ(out.At(0, 0), SharpenPixel(s, 10, minima, medians, maxima));

    // 40 240 240 / 5 250 250 / 5 250 250: median 240 (40 if 3 were 1).
    const int minima2[] = {5};
    const int medians2[] = {240};
    const int maxima2[] = {250};
    EXPECT_EQ(out.At(2, 2), SharpenPixel(s, 250, minima2, medians2, maxima2));
}

TEST(SharpenPlaneTest, CancelStopsAfterTheRowAndAnswers100)
{
    CSteppingClock clock;

    CSeededRandom random(3);
    // Radius 0 and radius 2 are both run so that the plain copy obeys a cancel in the same way as
    // the sharpening does.
    for (int radius : {0, 2})
    {
        CTestPlane source(12, 6);
        FillRandom(source, random, 0);
        CTestPlane out(12, 6, 0xEE);
        CProgressTracker root;
        // Asks to stop at the first poll. Row 0 must be complete by then, and rows 1 to 5 must
        // still hold the filler.
        root.SetCancelCallback([](CProgressTracker*) { return 1; });
        EXPECT_EQ(RunPlane(out, source, {radius, 3.0, 1.0, -1.0}, &root), keErrStopped);
        for (int y = 1; y < 6; ++y)
            for (int x = 0; x < 12; ++x)
                ASSERT_EQ(out.At(x, y), 0xEE) << "row " << y << " radius " << radius;
        // An uncancelled run supplies the expected row 0, which shows that the row left behind by
        // a cancel is finished output and not a partial result.
        CTestPlane full(12, 6);
        ASSERT_EQ(RunPlane(full, source, {radius, 3.0, 1.0, -1.0}), keErrNone);
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ(out.At(x, 0), full.At(x, 0));
    }
}

TEST(SharpenPlaneTest, RejectsWhatTheIndexTablesCannotReach)
{
    CTestPlane source(4, 4, 9);
    CTestPlane out(4, 4, 1);
    // Covers a window just past the limit, one too large for an int, a negative one and NaN. NaN
    // fails every ordered comparison, so a range check has to be written so that it is refused as
    // well.
    for (double window : {514.0, 1e300, -600.0, std::nan("")})
        EXPECT_EQ(SharpenPlane(out.Rows(), source.Rows(), 4, 4, window, 3.0, 1.0, -1.0, nullptr), keErrInvalidArgument)
            << window;
    // A refused call must leave the destination untouched.
    EXPECT_EQ(out.Cells(), std::vector<uint8_t>(16, 1));
    // The widest window still in reach runs, here over a mirrored 4 x 4.
    EXPECT_EQ(SharpenPlane(out.Rows(), source.Rows(), 4, 4, 513.0, 3.0, 1.0, -1.0, nullptr), keErrNone);
    // The source is flat, so the expected result is the source itself even with a radius of 256.
    EXPECT_EQ(out.Cells(), source.Cells());

    // The plane's size has its own limit: a width of 65537 is refused although the radius is just
    // 1.
    CTestPlane wide(65537, 1, 9);
    CTestPlane wideOut(65537, 1, 1);
    EXPECT_EQ(RunPlane(wideOut, wide, {1, 3.0, 1.0, -1.0}), keErrInvalidArgument);
}

// Pinned output of a fixed random plane, per build: the curves go through
// exp and pow, whose last bits may differ between the maths libraries.
TEST(SharpenPlaneTest, GoldenChecksums)
{
    struct Case
    {
        SEngineArgs args;
        uint32_t native;
        uint32_t windows;
    };
    const Case cases[] = {
        {{1, 3.0, 1.0, -1.0}, 2703262830u, 2703262830u},
        {{2, 3.0, 1.0, 6.0}, 910929152u, 910929152u},
        {{5, 5.5, 2.5, -1.0}, 3088181812u, 3088181812u},
        {{10, 10.0, 5.0, 1.5}, 890245332u, 890245332u},
    };
    // The seed, the plane size and the fill kind are part of the pinned values. Changing one of
    // them, or how FillRandom draws, changes all the checksums below.
    CSeededRandom random(99);
    CTestPlane source(64, 48);
    FillRandom(source, random, 3);
    for (const Case& c : cases)
    {
        CTestPlane out(64, 48);
        ASSERT_EQ(RunPlane(out, source, c.args), keErrNone);
#ifdef _WIN32
        const uint32_t expected = c.windows;
#else
        const uint32_t expected = c.native;
#endif
        EXPECT_EQ(Fnv1a(out.Cells()), expected) << "radius " << c.args.radius;
    }
}

}  // namespace
