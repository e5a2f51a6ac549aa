/*
 * Tests a fitter that replaces a run of points with a chain of cubic Bezier segments, handing each
 * one to a sink as it is found. A collecting sink keeps the segments, and the tests measure how
 * far the samples lie from the chain, whether neighbouring segments join smoothly, and what
 * happens with repeated, non-finite or too few points. The last test calls the fitter's numeric
 * steps directly: chord-length parameters, least squares, the largest error with its split point,
 * and the Newton correction. Tolerances are squared distances.
 */
#include "drawing/CurveFitting.h"

#include "drawing/PathGeometry.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace
{

using CSegment = std::array<CDoublePoint, 4>;

class CCollector : public IBezierSink
{
public:
    std::vector<CSegment> segments;
    int refuseFrom = -1;  // segments from this one on are refused

    bool AddBezier(const CDoublePoint* c, int count) override
    {
        if (count != 4)
            return false;
        // With refuseFrom at 1 the first segment is accepted and the second one refused; a
        // negative value accepts all.
        if (refuseFrom >= 0 && int(segments.size()) >= refuseFrom)
            return false;
        segments.push_back({c[0], c[1], c[2], c[3]});
        return true;
    }
};

double Distance(const CDoublePoint& a, const CDoublePoint& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Largest distance from a sample to the nearest point of the chain.
double ChainGap(const std::vector<CSegment>& chain, const std::vector<CDoublePoint>& samples)
{
    double worst = 0.0;
    for (const CDoublePoint& p : samples)
    {
        double best = 1e300;
        // Sampling can only overstate the true distance to the curve, so a chain that passes here
        // is truly within the limit.
        for (const CSegment& s : chain)
            for (int i = 0; i <= 2000; ++i)
                best = std::min(best, Distance(p, EvalBezier(s.data(), 4, i / 2000.0)));
        worst = std::max(worst, best);
    }
    return worst;
}

// Zero for parallel vectors, whether they point the same way or opposite ways, so the smoothness
// check needs a dot product as well.
double Cross(const CDoublePoint& a, const CDoublePoint& b)
{
    return a.x * b.y - a.y * b.x;
}

std::vector<CDoublePoint> CubicSamples(const CDoublePoint c[4], int n)
{
    std::vector<CDoublePoint> out;
    // Dividing by n - 1 puts the first and last samples on the ends of the curve; n must be at
    // least 2.
    for (int i = 0; i < n; ++i)
        out.push_back(EvalBezier(c, 4, double(i) / (n - 1)));
    return out;
}

TEST(CurveFitting, CollinearPointsGiveOneStraightSegment)
{
    const CDoublePoint pts[] = {{0, 0}, {1, 0}, {2, 0}};
    CCollector sink;
    ASSERT_TRUE(FitBezierCurves(&sink, pts, 3, 0.01));
    ASSERT_EQ(sink.segments.size(), 1u);
    const CSegment& s = sink.segments[0];
    EXPECT_EQ(s[0].x, 0);
    EXPECT_EQ(s[3].x, 2);
    for (const CDoublePoint& p : s)
        EXPECT_NEAR(p.y, 0, 1e-12);
    // The inner control points must lie strictly inside the segment; a handle collapsed onto an
    // end would still give y = 0.
    EXPECT_GT(s[1].x, 0);
    EXPECT_LT(s[2].x, 2);
}

TEST(CurveFitting, FitsWithinTheToleranceAndSplitsSmoothly)
{
    struct CCase
    {
        const char* name;
        std::vector<CDoublePoint> samples;
        double tolerance;
        size_t maxSegments;
    };
    const CDoublePoint cubic[4] = {{0, 0}, {9, 24}, {27, 24}, {36, 0}};
    std::vector<CDoublePoint> arc;
    for (int i = 0; i <= 60; ++i)
        arc.push_back({20 * std::cos(i * 0.075), 20 * std::sin(i * 0.075)});  // about 260 degrees
    std::vector<CDoublePoint> wave;
    for (int i = 0; i <= 80; ++i)
        wave.push_back({i * 0.5, 6 * std::sin(i * 0.2)});
    const std::vector<CCase> cases = {
        // Chord-length parameters miss this cubic by a squared 2.8; below
        // the square of the tolerance, reparametrisation finds one segment.
        {"exact cubic", CubicSamples(cubic, 25), 2.0, 1},
        {"exact cubic, tight", CubicSamples(cubic, 25), 0.01, 25},
        {"arc", arc, 0.01, 60},
        {"wave", wave, 0.01, 80},
        {"wave, loose", wave, 2.0, 80},
    };
    for (const CCase& c : cases)
    {
        CCollector sink;
        ASSERT_TRUE(FitBezierCurves(&sink, c.samples.data(), int(c.samples.size()), c.tolerance)) << c.name;
        ASSERT_GE(sink.segments.size(), 1u) << c.name;
        EXPECT_LE(sink.segments.size(), c.maxSegments) << c.name;
        // Squared-distance tolerance at each sample's parameter.
        EXPECT_LE(ChainGap(sink.segments, c.samples), std::sqrt(c.tolerance) + 1e-9) << c.name;
        // The ends must match exactly, not just within the tolerance.
        EXPECT_EQ(Distance(sink.segments.front()[0], c.samples.front()), 0) << c.name;
        EXPECT_EQ(Distance(sink.segments.back()[3], c.samples.back()), 0) << c.name;
        for (size_t i = 1; i < sink.segments.size(); ++i)
        {
            const CSegment& a = sink.segments[i - 1];
            const CSegment& b = sink.segments[i];
            EXPECT_EQ(Distance(a[3], b[0]), 0) << c.name;
            // The halves meet with a shared tangent.
            const CDoublePoint in = {a[3].x - a[2].x, a[3].y - a[2].y};
            const CDoublePoint out = {b[1].x - b[0].x, b[1].y - b[0].y};
            // The allowed error grows with the lengths of both handles, because rounding in the
            // cross product does too.
            EXPECT_NEAR(Cross(in, out), 0, 1e-9 * (1 + std::hypot(in.x, in.y) * std::hypot(out.x, out.y))) << c.name;
            EXPECT_GE(in.x * out.x + in.y * out.y, 0) << c.name;
        }
    }
    // A run that needs more than one cubic is split; above the square of
    // the tolerance there is no reparametrisation.
    CCollector sink;
    ASSERT_TRUE(FitBezierCurves(&sink, arc.data(), int(arc.size()), 0.01));
    EXPECT_GE(sink.segments.size(), 2u);
    CCollector split;
    const std::vector<CDoublePoint> samples = CubicSamples(cubic, 25);
    // The square of 1.5 is 2.25, below the first error of about 2.8, so this splits the same
    // samples that tolerance 2.0, with its square of 4, fits in one segment.
    ASSERT_TRUE(FitBezierCurves(&split, samples.data(), 25, 1.5));
    EXPECT_GE(split.segments.size(), 2u);
}

TEST(CurveFitting, RepeatedPointsAreIgnored)
{
    std::vector<CDoublePoint> once;
    std::vector<CDoublePoint> twice;
    for (int i = 0; i <= 30; ++i)
    {
        const CDoublePoint p = {i * 1.0, 0.05 * i * i};
        once.push_back(p);
        twice.push_back(p);
        // The copy lies 5e-9 from its original and must be dropped. The exact comparison below
        // also requires that the earlier point of the pair is the one kept, including at the very
        // end.
        twice.push_back({p.x + 5e-9, p.y});
    }
    CCollector a;
    CCollector b;
    ASSERT_TRUE(FitBezierCurves(&a, once.data(), int(once.size()), 0.01));
    ASSERT_TRUE(FitBezierCurves(&b, twice.data(), int(twice.size()), 0.01));
    ASSERT_EQ(a.segments.size(), b.segments.size());
    for (size_t i = 0; i < a.segments.size(); ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(Distance(a.segments[i][size_t(j)], b.segments[i][size_t(j)]), 0);
}

TEST(CurveFitting, DegenerateInputAndRefusals)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const CDoublePoint one[] = {{1, 1}};
    const CDoublePoint same[] = {{1, 1}, {1, 1}, {1 + 1e-9, 1}};
    CCollector sink;
    EXPECT_TRUE(FitBezierCurves(&sink, one, 1, 0.01));
    EXPECT_TRUE(FitBezierCurves(&sink, same, 3, 0.01));
    // A null array succeeds whatever the count says, as do fewer than two distinct points; nothing
    // reaches the sink.
    EXPECT_TRUE(FitBezierCurves(&sink, nullptr, 5, 0.01));
    EXPECT_TRUE(FitBezierCurves(&sink, one, 0, 0.01));
    EXPECT_TRUE(sink.segments.empty());
    // Non-finite samples end the fit without touching memory outside them.
    const CDoublePoint poisoned[] = {{0, 0}, {nan, 1}, {2, 0}, {3, nan}, {4, 4}, {5, 0}};
    // The result is deliberately not checked: the call just has to return.
    FitBezierCurves(&sink, poisoned, 6, 0.01);
    // A refused segment ends the fit; the ones given stay given.
    std::vector<CDoublePoint> wave;
    for (int i = 0; i <= 80; ++i)
        wave.push_back({i * 0.5, 6 * std::sin(i * 0.2)});
    CCollector refusing;
    // The wave needs more than one cubic at this tolerance, so the fitter is sure to run into the
    // refusal.
    refusing.refuseFrom = 1;
    EXPECT_FALSE(FitBezierCurves(&refusing, wave.data(), int(wave.size()), 0.01));
    EXPECT_EQ(refusing.segments.size(), 1u);
}

TEST(CurveFitting, Helpers)
{
    const CDoublePoint pts[] = {{0, 0}, {3, 4}, {3, 4}, {6, 8}};
    double u[4];
    // The steps are 5, 0 and 5 long, 10 in total, which gives 0, 0.5, 0.5 and 1; the repeated
    // point shares its parameter.
    ChordLengthParameters(u, pts, 0, 3);
    EXPECT_EQ(u[0], 0);
    EXPECT_EQ(u[1], 0.5);
    EXPECT_EQ(u[2], 0.5);
    EXPECT_EQ(u[3], 1);

    // All parameters at the ends: the system is singular, the arms fall back
    // to a third of the chord.
    const double ends[] = {0, 1, 1};
    const CDoublePoint run[] = {{0, 0}, {9, 0}, {9, 0}};
    CDoublePoint curve[4];
    // The chord is 9 long, so each arm is 3: 0 + 3 = 3 from the left and 9 - 3 = 6 from the right.
    LeastSquaresBezier(curve, run, 0, 2, ends, {1, 0}, {-1, 0});
    EXPECT_EQ(curve[1].x, 3);
    EXPECT_EQ(curve[2].x, 6);

    // Ties pick the later sample; the split is always interior.
    const CDoublePoint line[4] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    const CDoublePoint bumps[] = {{0, 0}, {1, 1}, {2, 1}, {3, 0}};
    const double even[] = {0, 1.0 / 3, 2.0 / 3, 1};
    int split = -1;
    // At 1/3 and 2/3 the line is at (1,0) and (2,0), and both samples lie 1 above it. The errors
    // tie and index 2 wins.
    EXPECT_NEAR(MaxFitError(line, bumps, 0, 3, even, &split), 1, 1e-12);
    EXPECT_EQ(split, 2);
    EXPECT_LT(MaxFitError(line, line, 0, 3, even, &split), 1e-20);
    EXPECT_EQ(split, 2);
    const CDoublePoint pair[] = {{0, 0}, {1, 0}};
    EXPECT_EQ(MaxFitError(line, pair, 0, 1, even, &split), 0);
    EXPECT_EQ(split, 1);

    // Newton: a zero denominator leaves the parameter; results stay in [0, 1].
    const CDoublePoint point[4] = {{2, 2}, {2, 2}, {2, 2}, {2, 2}};
    // All four control points coincide, so every derivative is zero and there is nothing to divide
    // by.
    EXPECT_EQ(NewtonParameterStep(point, {2, 2}, 0.3), 0.3);
    // The line is x = 3t, so the raw step would land near 33.3 and is held at 1.
    EXPECT_EQ(NewtonParameterStep(line, {100, 0}, 0.9), 1.0);
    EXPECT_EQ(NewtonParameterStep(line, {-100, 0}, 0.1), 0.0);
    // The control points are evenly spaced, so the second derivative is zero: 0.4 - (1.2 - 1.5) *
    // 3 / 9 = 0.5. The offset in y plays no part.
    EXPECT_NEAR(NewtonParameterStep(line, {1.5, 0.5}, 0.4), 0.5, 1e-12);
}

}  // namespace
