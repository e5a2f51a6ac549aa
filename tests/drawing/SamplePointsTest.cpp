/*
 * Checks the source positions computed for a row of destination pixels, held as integers in 1/256
 * pixel. The first tests build spans from a matrix and compare them with the direct formula,
 * including perspective matrices whose denominator reaches zero and values too large for an
 * integer. Another checks when a matrix counts as a whole-pixel shift. The rest bring positions
 * outside the source back into it by wrap mode, as a step applied to a span of points.
 */
#include "drawing/SamplePoints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "core/ImageReaderSettings.h"

namespace
{

// Arguments run row by row, so source x is a*x + b*y + c. The default bottom row 0, 0, 1 keeps the
// denominator at 1, which makes the matrix affine.
CMatrix3x3 Matrix(double a, double b, double c, double d, double e, double f, double g = 0, double h = 0, double i = 1)
{
    return CMatrix3x3{{{a, b, c}, {d, e, f}, {g, h, i}}};
}

// Wraps x alone: y is 0 in a source one pixel high, so it is already inside.
std::vector<int32_t> WrapX(std::vector<int32_t> xs, int mode, int width)
{
    std::vector<CSamplePoint> points;
    for (int32_t x : xs)
        points.push_back({x, 0});
    // One point at a time: a lone position is always wrapped.
    for (CSamplePoint& p : points)
        WrapSamplePoints(&p, 1, mode, width, 1);
    std::vector<int32_t> out;
    for (const CSamplePoint& p : points)
        out.push_back(p.x);
    return out;
}

}  // namespace

// Pixel 10 becomes 10 * 256 = 2560, each further pixel adds 256, and row 3 becomes 768. A null
// matrix has to act as the identity.
TEST(SamplePoints, IdentitySpanIsWholePixels)
{
    CSamplePoint p[4];
    const CMatrix3x3 identity = Matrix(1, 0, 0, 0, 1, 0);
    for (const CMatrix3x3* m : {static_cast<const CMatrix3x3*>(nullptr), &identity})
    {
        BuildSamplePoints(p, 4, 10, 3, m);
        const int32_t xs[4] = {2560, 2816, 3072, 3328};
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(p[i].x, xs[i]);
            EXPECT_EQ(p[i].y, 768);
        }
    }
}

// Incremental positions against the direct formula for each pixel.
TEST(SamplePoints, AffineAndProjectiveFollowTheMatrix)
{
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(-2.0, 2.0);
    for (int trial = 0; trial < 40; ++trial)
    {
        // Bottom-row factors stay below 0.002 in size, with x at most 398 and y at most 100 in
        // size. The denominator therefore stays above 1 - 0.796 - 0.2 = 0.004, and no pixel
        // reaches the horizon here.
        const bool projective = trial % 2 == 1;
        const CMatrix3x3 m = Matrix(u(rng), u(rng), 50 * u(rng), u(rng), u(rng), 50 * u(rng),
                                    projective ? 0.001 * u(rng) : 0, projective ? 0.001 * u(rng) : 0, 1);
        const int x = static_cast<int>(rng() % 200) - 100;
        const int y = static_cast<int>(rng() % 200) - 100;
        std::vector<CSamplePoint> p(300);
        BuildSamplePoints(p.data(), 300, x, y, &m);
        for (int i = 0; i < 300; ++i)
        {
            const double px = x + i;
            const double d = projective ? m.m[2][0] * px + m.m[2][1] * y + m.m[2][2] : 1.0;
            const double sx = (m.m[0][0] * px + m.m[0][1] * y + m.m[0][2]) * 256 / d;
            const double sy = (m.m[1][0] * px + m.m[1][1] * y + m.m[1][2]) * 256 / d;
            // Half a unit is the most that rounding to the nearest integer can be off. Truncation
            // would miss by up to a whole unit, and the extra 1e-6 allows for floating-point error
            // in the incremental sums.
            ASSERT_LE(std::fabs(p[i].x - sx), 0.5 + 1e-6) << trial << " " << i;
            ASSERT_LE(std::fabs(p[i].y - sy), 0.5 + 1e-6) << trial << " " << i;
        }
    }
}

// Pixels on or behind the horizon, overflowing and NaN positions become
// defined positions (the sanitizers watch the conversions).
TEST(SamplePoints, HorizonAndHugeValuesStayDefined)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // d = 1 - x / 50 crosses 0 at x = 50.
    const CMatrix3x3 horizon = Matrix(1, 0, 0, 0, 1, 0, -0.02, 0, 1);
    std::vector<CSamplePoint> p(100);
    BuildSamplePoints(p.data(), 100, 0, 10, &horizon);
    for (int i = 0; i < 100; ++i)
    {
        const double d = 1 - i * 0.02;
        // Past the horizon the plain division still gives a finite but meaningless result: at i =
        // 75, d is -0.5 and x would be -150 pixels. The fixed outside point is expected there
        // instead.
        if (d <= kMinProjectiveDenominator)
        {
            EXPECT_EQ(p[i].x, kOutsidePoint.x) << i;
            EXPECT_EQ(p[i].y, kOutsidePoint.y) << i;
        }
        else
        {
            EXPECT_GE(p[i].x, 0) << i;
        }
    }
    // In order: huge scales, an infinity that turns into NaN at x = 0, all NaN, and a denominator
    // of zero everywhere. The last one has the denominator 1e-300 * (x + 1), which is negative,
    // zero and then tiny along the span.
    const CMatrix3x3 odd[] = {Matrix(1e30, 0, 0, 0, -1e30, 0), Matrix(inf, 0, 0, 0, 1, 0),
                              Matrix(nan, nan, nan, nan, nan, nan), Matrix(0, 0, 0, 0, 0, 0, 0, 0, 0),
                              Matrix(1, 0, 0, 0, 1, 0, 1e-300, 0, 1e-300)};
    for (const CMatrix3x3& m : odd)
    {
        BuildSamplePoints(p.data(), 100, -50, 7, &m);
        for (const CSamplePoint& q : p)
        {
            EXPECT_GE(q.x, -kSamplePositionLimit);
            EXPECT_LE(q.x, kSamplePositionLimit);
            EXPECT_GE(q.y, -kSamplePositionLimit);
            EXPECT_LE(q.y, kSamplePositionLimit);
        }
    }
}

TEST(SamplePoints, IntegerTranslation)
{
    // The shift is compared with its value cut toward zero: 2.0000000001 is almost 2 and passes,
    // while 2.9999999999 is cut to 2 and misses by nearly 1.
    const struct
    {
        CMatrix3x3 m;
        bool integer;
    } rows[] = {
        {Matrix(1, 0, 2.0000000001, 0, 1, 3), true},
        {Matrix(1, 0, 2.5, 0, 1, 3), false},
        {Matrix(1, 0, -7, 0, 1, -2.0000000001), true},
        {Matrix(1, 0, 2.9999999999, 0, 1, 0), false},  // compared with its truncation
        {Matrix(1, 0, 0, 0, 1, 0), true},
        {Matrix(2, 0, 0, 0, 1, 0), false},
        {Matrix(1, 0.5, 4, 0, 1, 0), false},
        {Matrix(1, 0, 4, 0, 1, 0, 0.001, 0, 1), false},
    };
    for (const auto& r : rows)
    {
        EXPECT_EQ(IsIntegerTranslation(&r.m, keTransformUnclassified), r.integer) << r.m.m[0][2];
        // A class worked out beforehand must lead to the same answer as leaving the matrix
        // unclassified.
        EXPECT_EQ(IsIntegerTranslation(&r.m, MatrixClassify(&r.m)), r.integer) << r.m.m[0][2];
    }
    EXPECT_TRUE(IsIntegerTranslation(nullptr, keTransformUnclassified));
    const CMatrix3x3 scale = Matrix(2, 0, 0, 0, 2, 0);
    // The matrix doubles its input, yet class 0 makes it pass as a translation, so a caller must
    // hand over a class that belongs to the matrix.
    EXPECT_TRUE(IsIntegerTranslation(&scale, 0));  // the caller's class decides
}

// Repeat has a period of 1024 here, so -256 lands on 768. Mirror has a period of 2048: 1100 lies
// in the reflected half and gives 2047 - 1100 = 947, and -100 gives 99.
TEST(SamplePoints, WrapModes)
{
    // W = 4 in 24.8: X = 1023.
    EXPECT_EQ(WrapX({-1, 1024, -1024, -256, 1023, 0}, keWrapRepeat, 4),
              (std::vector<int32_t>{1023, 0, 0, 768, 1023, 0}));
    // Clamping stops at 1023, the last position inside pixel 3, and not at 1024, which would
    // already belong to pixel 4.
    EXPECT_EQ(WrapX({-300, 5000, 0, 1023}, keWrapClamp, 4), (std::vector<int32_t>{0, 1023, 0, 1023}));
    EXPECT_EQ(WrapX({-300, 5000}, keWrapBackground, 4), (std::vector<int32_t>{-300, 5000}));
    // Mirror reflects with a period of 512 W: pixel -1 reads pixel 0 and
    // pixel W reads pixel W - 1, as the mirror outside fill does.
    EXPECT_EQ(WrapX({-256, -1, -100, 1100, 1024, 2047, 2048, -2048}, keWrapMirror, 4),
              (std::vector<int32_t>{255, 0, 99, 947, 1023, 0, 0, 0}));
}

// Whole pixels wrap exactly as the mirror outside fill maps columns, over
// many periods, and the period holds far from the source.
TEST(SamplePoints, MirrorWrapAgreesWithMirrorFillOnWholePixels)
{
    for (int width : {1, 3, 4, 7})
        for (int pixel = -5 * width; pixel < 5 * width; ++pixel)
        {
            // The offset of 17 puts the position inside the pixel instead of on its edge.
            // Reflection turns that fraction around, so only the pixel number, x >> 8, is
            // compared.
            CSamplePoint p = {pixel * 256 + 17, 0};
            WrapSamplePoints(&p, 1, keWrapMirror, width, 1);
            // The remainder of a negative number is negative in C++, so a period is added before
            // the second one. For width 3 and pixel -1 this gives 5, which reflects to 6 - 1 - 5 =
            // 0.
            const int m = ((pixel % (2 * width)) + 2 * width) % (2 * width);
            const int expect = m < width ? m : 2 * width - 1 - m;
            EXPECT_EQ(p.x >> 8, expect) << width << " " << pixel;
            // A shift by 1000 whole periods must leave the complete position unchanged, fraction
            // included.
            CSamplePoint far = {pixel * 256 + 17 + 512 * width * 1000, 0};
            WrapSamplePoints(&far, 1, keWrapMirror, width, 1);
            EXPECT_EQ(far.x, p.x) << width << " " << pixel;
        }
}

// Spans whose ends are inside stay; a span running backwards whose first
// position lies beyond the right edge is wrapped; wide sources wrap in 64 bits.
TEST(SamplePoints, WrapChecksBothEndsAndWideSources)
{
    CSamplePoint inside[3] = {{0, 0}, {500, 10}, {1023, 767}};
    WrapSamplePoints(inside, 3, keWrapRepeat, 4, 3);
    EXPECT_EQ(inside[2].x, 1023);
    // The last point is inside, so a check of the span's far end alone would leave 1500 unwrapped.
    CSamplePoint backwards[3] = {{1500, 10}, {700, 10}, {10, 10}};
    WrapSamplePoints(backwards, 3, keWrapRepeat, 4, 3);
    EXPECT_EQ(backwards[0].x, 1500 - 1024);
    EXPECT_EQ(backwards[1].x, 700);
    const int wide = 8000000;  // 256 W no longer fits 31 bits
    // The mirror period, 512 * 8000000 = 4096000000, is beyond a signed 32-bit int, and the two
    // points start at the opposite limits of the position range.
    CSamplePoint p[2] = {{-kSamplePositionLimit, -5}, {kSamplePositionLimit, 5}};
    WrapSamplePoints(p, 2, keWrapMirror, wide, 1);
    for (const CSamplePoint& q : p)
    {
        EXPECT_GE(q.x, 0);
        EXPECT_LT(static_cast<int64_t>(q.x), int64_t{256} * wide);
        EXPECT_GE(q.y, 0);
        EXPECT_LT(q.y, 256);
    }
}
