/*
 * Checks the vector, Bezier, flatness and arc functions by comparing their output with
 * independently computed points and distances. Curves are flattened into a recording sink, whose
 * calls are turned back into a polyline and measured against samples of the true curve. Random
 * inputs come from generators with fixed seeds, so a failing trial repeats on the next run. The
 * last test writes arc results to a text file and has a numpy script check them.
 */
#include "drawing/PathGeometry.h"
#include "drawing/PathSink.h"

#include "drawing/PathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace pathtest;

namespace
{

// Fed in as a radius, sweep or control point to check that non-finite input ends in a defined
// result.
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
// Kept apart from the kArc constants, so that expected angles do not depend on the values used by
// the code under test.
constexpr double kPi = 3.14159265358979323846;

double Distance(const CDoublePoint& a, const CDoublePoint& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Projects p onto the segment and clamps the parameter, so a point past an end is measured to that
// end. For a = (0, 0), b = (10, 0) and p = (12, 3) the result is sqrt(4 + 9), about 3.6, where
// LineDistance gives 3. A zero-length segment takes t = 0 and so avoids dividing by zero.
double SegmentDistance(const CDoublePoint& p, const CDoublePoint& a, const CDoublePoint& b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return Distance(p, {a.x + t * dx, a.y + t * dy});
}

// Distance to the unbounded line through a and b: the cross product is the area of the
// parallelogram on the two vectors, and dividing by the base length leaves its height. Coinciding
// ends define no line, so the distance to a is used.
double LineDistance(const CDoublePoint& p, const CDoublePoint& a, const CDoublePoint& b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double len = std::hypot(dx, dy);
    if (len == 0.0)
        return Distance(p, a);
    return std::fabs(dx * (p.y - a.y) - dy * (p.x - a.x)) / len;
}

// The flattened vertices must be curve points at increasing parameters
// j / 1024 (ten levels of halving), and the curve between two vertices must
// stay within the bound of the line through them. Returns the worst gap, or
// infinity when a vertex is not such a curve point.
double FlattenGap(const std::vector<CDoublePoint>& polyline, const CDoublePoint* controls, int count)
{
    // The polyline must begin with the curve's start, since the loop matches vertices from index 1
    // on.
    double worst = 0.0;
    int previous = 0;
    for (size_t k = 1; k < polyline.size(); ++k)
    {
        // Starting one past the last match forces the parameters to increase, so a vertex that
        // steps back along the curve is not matched to its earlier parameter.
        int j = previous + 1;
        while (j <= 1024 && Distance(EvalBezier(controls, count, j / 1024.0), polyline[k]) > 1e-9)
            ++j;
        if (j > 1024)
            return std::numeric_limits<double>::infinity();
        // Samples the stretch between the two vertices eight times per 1/1024 step, ends included;
        // for previous = 0 and j = 512 that is i = 0 to 4096 of 8192.
        for (int i = previous * 8; i <= j * 8; ++i)
            worst =
                std::max(worst, LineDistance(EvalBezier(controls, count, i / 8192.0), polyline[k - 1], polyline[k]));
        previous = j;
    }
    // The last vertex must sit at parameter 1. A polyline that stops early, or has no line in it,
    // counts as a failure too.
    return previous == 1024 ? worst : std::numeric_limits<double>::infinity();
}

// Takes the move as well as the lines because the flatten functions emit line ends but not the
// start point; the tests record that with a MoveTo of their own.
std::vector<CDoublePoint> LinePoints(const CRecordingSink& sink)
{
    std::vector<CDoublePoint> out;
    for (const CCall& c : sink.calls)
        if (c.op == 'L' || c.op == 'M')
            out.push_back(c.points[0]);
    return out;
}

TEST(PathGeometry, VectorFunctions)
{
    CDoublePoint out = {7, 7};
    // (3, 4) has length 5, so a length of 10 doubles it to (6, 8).
    EXPECT_TRUE(SetVectorLength(&out, 10, {3, 4}));
    EXPECT_DOUBLE_EQ(out.x, 6);
    EXPECT_DOUBLE_EQ(out.y, 8);
    // A vector this short counts as zero and has no direction, so the call reports failure;
    // VectorAngle below treats such a vector the same way.
    EXPECT_FALSE(SetVectorLength(&out, 10, {5e-9, 0}));
    EXPECT_TRUE(ScaledDirection(&out, 5, {1, 1}, {1, 3}));
    EXPECT_DOUBLE_EQ(out.y, 5);
    EXPECT_FALSE(ScaledDirection(&out, 5, {1, 1}, {1, 1}));
    // The normal of (x, y) points along (-y, x): (3, 0) at length 2 becomes (0, 2).
    EXPECT_TRUE(ScaledNormal(&out, 2, {0, 0}, {3, 0}));
    EXPECT_DOUBLE_EQ(out.x, 0);
    EXPECT_DOUBLE_EQ(out.y, 2);
    double angle = 0;
    EXPECT_TRUE(VectorAngle(&angle, {0, -2}));
    EXPECT_DOUBLE_EQ(angle, -kPi / 2);
    EXPECT_FALSE(VectorAngle(&angle, {5e-9, -5e-9}));
    // Both coordinates may be off by 9e-9 and the points still match, while 2e-8 in one of them
    // separates them.
    EXPECT_TRUE(PointsEqual({1, 2}, {1 + 9e-9, 2 - 9e-9}));
    EXPECT_FALSE(PointsEqual({1, 2}, {1, 2 + 2e-8}));
    CDoublePoint pts[2] = {{1, 2}, {-3, 4}};
    ScalePoints(pts, 2, 0.5);
    EXPECT_EQ(pts[1].x, -1.5);
    EXPECT_EQ(pts[1].y, 2);

    struct CStraight
    {
        CDoublePoint a, b, c;
        bool straight;
    };
    const CStraight cases[] = {
        {{0, 0}, {1, 1}, {2, 2}, true},   // on the run
        {{0, 0}, {0, 0}, {2, 5}, true},   // b coincides with a
        {{0, 0}, {1, 1}, {0, 0}, false},  // reversal
        {{0, 0}, {1, 0}, {1, 1}, false},  // corner
        {{0, 0}, {1, 0}, {3, 1e-9}, true},
    };
    for (const CStraight& c : cases)
        EXPECT_EQ(IsStraightVertex(c.a, c.b, c.c), c.straight) << c.c.x << "," << c.c.y;
}

TEST(PathGeometry, BezierFormsAgreeWithDeCasteljau)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> coord(-50, 50);
    for (int trial = 0; trial < 50; ++trial)
    {
        CDoublePoint c[4];
        for (CDoublePoint& p : c)
            p = {coord(rng), coord(rng)};
        // The two halves share their joint: points 0 to 3 form the first cubic and 3 to 6 the
        // second. The quadratic halves below likewise share point 2 of 5.
        CDoublePoint halves[7];
        SplitCubic(halves, c);
        CDoublePoint q[5];
        SplitQuadratic(q, c);
        CDoublePoint elevated[4];
        QuadraticToCubic(elevated, c[0], c[1], c[2]);
        CDoublePoint line[4];
        LineToCubic(line, c[0], c[3]);
        CDoublePoint forward[11];
        // A step of 0 spreads the points evenly over the curve, so 11 points fall on t = 0, 0.1,
        // up to 1. A nonzero step is taken as given, as the calls after the loop show.
        EvalCubicForward(forward, 11, c, 0.0);
        for (int i = 0; i <= 10; ++i)
        {
            const double t = i / 10.0;
            const CDoublePoint want = EvalBezier(c, 4, t);
            const CDoublePoint first = EvalBezier(halves, 4, t);
            const CDoublePoint second = EvalBezier(halves + 3, 4, t);
            // Parameter t on the first half is t / 2 on the whole curve, and on the second half
            // 0.5 + t / 2.
            EXPECT_LT(Distance(first, EvalBezier(c, 4, t / 2)), 1e-9);
            EXPECT_LT(Distance(second, EvalBezier(c, 4, 0.5 + t / 2)), 1e-9);
            EXPECT_LT(Distance(EvalBezier(q, 3, t), EvalBezier(c, 3, t / 2)), 1e-9);
            EXPECT_LT(Distance(EvalBezier(q + 2, 3, t), EvalBezier(c, 3, 0.5 + t / 2)), 1e-9);
            EXPECT_LT(Distance(EvalBezier(elevated, 4, t), EvalBezier(c, 3, t)), 1e-9);
            const CDoublePoint onLine = EvalBezier(line, 4, t);
            // Compares at equal t, so the cubic must run along the line at constant speed, not
            // just cover the same points.
            EXPECT_LT(Distance(onLine, {c[0].x + t * (c[3].x - c[0].x), c[0].y + t * (c[3].y - c[0].y)}), 1e-9);
            EXPECT_LT(Distance(forward[i], want), 1e-9);
        }
    }
    CDoublePoint one[1] = {{9, 9}};
    const CDoublePoint c[4] = {{1, 2}, {3, 4}, {5, 6}, {7, 8}};
    // With room for one point the output is the curve's start, whatever the step.
    EvalCubicForward(one, 1, c, 0.25);
    EXPECT_EQ(one[0].x, 1);
    CDoublePoint stepped[3];
    EvalCubicForward(stepped, 3, c, 0.25);  // t = 0, 0.25, 0.5
    EXPECT_LT(Distance(stepped[2], EvalBezier(c, 4, 0.5)), 1e-12);
}

TEST(PathGeometry, FlatnessTests)
{
    struct CCase
    {
        CDoublePoint q[3];
        // Squared distance, which is why an offset of 0.2 is compared as 0.04.
        double t;
        bool flat;
    };
    const CCase cases[] = {
        {{{0, 0}, {5, 0.2}, {10, 0}}, 0.05, true},    // 0.04 < 0.05
        {{{0, 0}, {5, 0.25}, {10, 0}}, 0.05, false},  // 0.0625
        {{{0, 0}, {0.2, 0.1}, {0, 0}}, 0.05, false},  // closed: distance from p0
        {{{0, 0}, {0.1, 0.1}, {0, 0}}, 0.05, true},
        {{{0, 0}, {kNan, 0}, {10, 0}}, 0.05, true},  // non-finite: one line
    };
    for (const CCase& c : cases)
        EXPECT_EQ(QuadraticIsFlat(c.q, c.t), c.flat) << c.q[1].x << "," << c.q[1].y;
    // The chord lies on the x axis, so the control distances are 0.2 and 0.3. The larger one
    // squared, 0.09, falls between the two tolerances tried.
    const CDoublePoint cubic[4] = {{0, 0}, {3, 0.2}, {6, -0.3}, {10, 0}};
    EXPECT_FALSE(CubicIsFlat(cubic, 0.05));
    EXPECT_TRUE(CubicIsFlat(cubic, 0.1));
    // Measured after the matrix.
    CMatrix3x3 m;
    MatrixSetIdentity(&m);
    // Shrinks the offset of 0.3 to 0.12, or 0.0144 squared, which passes at 0.05. The quadratic's
    // 0.2 becomes 0.08, or 0.0064, which passes at 0.01 where the unmapped 0.04 does not.
    MatrixScale(&m, 1, 0.4);
    EXPECT_TRUE(CubicIsFlat(cubic, &m, 0.05));
    EXPECT_FALSE(QuadraticIsFlat(cases[0].q, nullptr, 0.01));
    EXPECT_TRUE(QuadraticIsFlat(cases[0].q, &m, 0.01));
}

// The squared-distance test bounds how far the polyline strays: a quadratic
// lies within half its control's distance of the chord, a cubic within
// three quarters, and an arc's middle point is on the curve.
TEST(PathGeometry, FlattenedCurvesStayWithinTheTolerance)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> coord(-40, 40);
    const double tolerances[] = {0.05, 0.5, 0.001};
    for (double t : tolerances)
        for (int trial = 0; trial < 20; ++trial)
        {
            CDoublePoint c[4];
            for (CDoublePoint& p : c)
                p = {coord(rng), coord(rng)};
            CRecordingSink cubicSink(true);
            cubicSink.MoveTo(c[0], nullptr);
            ASSERT_TRUE(FlattenCubic(&cubicSink, c, nullptr, t));
            // The tolerance is a squared distance, so the bound uses its root: for 0.05 it is 0.75
            // * 0.2236, about 0.168. The small extra term absorbs rounding.
            EXPECT_LE(FlattenGap(LinePoints(cubicSink), c, 4), 0.75 * std::sqrt(t) + 1e-9);
            CRecordingSink quadSink(true);
            quadSink.MoveTo(c[0], nullptr);
            ASSERT_TRUE(FlattenQuadratic(&quadSink, c, nullptr, t));
            EXPECT_LE(FlattenGap(LinePoints(quadSink), c, 3), 0.5 * std::sqrt(t) + 1e-9);

            // An arc of an ellipse through a random arc matrix.
            CMatrix3x3 arc;
            MatrixSetIdentity(&arc);
            // Adding 1 keeps both radii between 1 and 41, so the ellipse cannot collapse. Later
            // matrix calls act after earlier ones: the unit circle is scaled, then rotated, then
            // moved.
            MatrixScale(&arc, 1 + std::fabs(c[1].x), 1 + std::fabs(c[1].y));
            MatrixRotate(&arc, c[2].x);
            MatrixTranslate(&arc, c[3].x, c[3].y);
            const double a0 = c[2].y / 10;
            // Gives at most 5 radians in either direction, less than a full turn.
            const double sweep = c[0].x / 8;
            std::vector<CDoublePoint> arcSamples;
            for (int i = 0; i <= 400; ++i)
                arcSamples.push_back(ArcPoint(a0 + sweep * i / 400.0, &arc, nullptr));
            CRecordingSink arcSink(true);
            arcSink.MoveTo(arcSamples[0], nullptr);
            ASSERT_TRUE(FlattenArc(&arcSink, a0, sweep, &arc, nullptr, t));
            const std::vector<CDoublePoint> arcLine = LinePoints(arcSink);
            double worst = 0.0;
            for (const CDoublePoint& p : arcSamples)
            {
                double best = 1e300;
                // Looks for the nearest segment of the whole polyline. Unbounded lines would not
                // do here, as a distant line extended could pass close to the sample and hide a
                // gap.
                for (size_t i = 1; i < arcLine.size(); ++i)
                    best = std::min(best, SegmentDistance(p, arcLine[i - 1], arcLine[i]));
                worst = std::max(worst, best);
            }
            EXPECT_LE(worst, std::sqrt(t) + 1e-9);
            EXPECT_LT(Distance(arcLine.back(), arcSamples.back()), 1e-9);
        }
    // Ten levels at most: 1024 lines for a curve too big for the tolerance.
    const CDoublePoint big[4] = {{0, 0}, {1e6, 1e6}, {-1e6, 1e6}, {1, 0}};
    CRecordingSink sink(true);
    ASSERT_TRUE(FlattenCubic(&sink, big, nullptr, 1e-12));
    // No MoveTo was recorded on this sink, so the calls are the 2^10 = 1024 lines alone.
    EXPECT_EQ(sink.calls.size(), 1024u);
    CRecordingSink failing(true);
    failing.failAfter = 5;
    EXPECT_FALSE(FlattenCubic(&failing, big, nullptr, 1e-12));
    // Five calls succeed and the sixth is recorded but fails. Flattening must stop there and pass
    // the failure up instead of sending the remaining lines.
    EXPECT_EQ(failing.calls.size(), 6u);
}

TEST(PathGeometry, ArcCentreAndPieces)
{
    double start = 0;
    double sweep = 0;
    CMatrix3x3 m;
    CDoublePoint pieces[kArcPointsCapacity];
    // Quarter circle from (10, 0) to (0, 10) around the origin: one piece.
    ASSERT_TRUE(EndpointArcToCenter(&start, &sweep, &m, {10, 0}, {0, 10}, {10, 10}, 0, 0, 1));
    EXPECT_NEAR(sweep, kPi / 2, 1e-12);
    EXPECT_EQ(ArcToBeziers(pieces, start, sweep, &m), 1);
    EXPECT_LT(Distance(pieces[0], {10, 0}), 1e-9);
    EXPECT_LT(Distance(pieces[3], {0, 10}), 1e-9);
    // The control arm for a piece of angle s is 4/3 * tan(s / 4) times the radius: for a quarter
    // circle of radius 10, about 5.523.
    EXPECT_NEAR(pieces[1].y, 10 * 4.0 / 3.0 * std::tan(kPi / 8), 1e-9);

    // Piece counts: ceil(|sweep| / (pi/2) - 1e-8), at most four.
    struct CCount
    {
        double sweep;
        int pieces;
    };
    // The 1e-8 allowance keeps rounding from adding a piece at exact quarter turns. It also turns
    // 5e-9 into no piece, while a quarter turn plus 1e-6 does need a second one.
    const CCount counts[] = {
        {5e-9, 0},      {0.3, 1},      {kPi / 2, 1}, {kArcHalfPi, 1}, {-kPi / 2 - 1e-6, 2}, {kPi, 2}, {2 * kPi, 4},
        {kArcTwoPi, 4}, {-2 * kPi, 4}, {7.0, 1},     {kNan, 0},
    };
    for (const CCount& c : counts)
    {
        // ArcPieceCount gets a sweep already brought within one turn, whereas ArcToBeziers below
        // takes the raw value and must reach the same count: 7.0 wraps to about 0.717, one piece.
        // The allowance in the comparison stops a full turn from wrapping to zero.
        EXPECT_EQ(ArcPieceCount(std::fabs(c.sweep) > kArcTwoPi + 1e-8 ? std::fmod(c.sweep, kArcTwoPi) : c.sweep),
                  c.pieces)
            << c.sweep;
        EXPECT_EQ(ArcToBeziers(pieces, 0.5, c.sweep, nullptr), c.pieces) << c.sweep;
    }
    // A full turn closes on its start.
    ASSERT_EQ(ArcToBeziers(pieces, 0.5, -2 * kPi, nullptr), 4);
    // Each piece takes four points, so index 15 is the end of the fourth.
    EXPECT_LT(Distance(pieces[15], pieces[0]), 1e-12);
    EXPECT_LT(Distance(pieces[0], {std::cos(0.5), std::sin(0.5)}), 1e-12);

    // Half circles turn the way the sweep flag says.
    for (int flag = 0; flag <= 1; ++flag)
    {
        ASSERT_TRUE(EndpointArcToCenter(&start, &sweep, &m, {0, 0}, {10, 0}, {5, 5}, 0, 0, flag));
        EXPECT_EQ(sweep, flag ? kArcPi : -kArcPi);
        ASSERT_EQ(ArcToBeziers(pieces, start, sweep, &m), 2);
        // Point 3 ends the first of two quarter turns, the middle of the half circle around (5,
        // 0). A positive sweep runs from angle pi through 3 pi / 2, where y is -5.
        EXPECT_NEAR(pieces[3].y, flag ? -5 : 5, 1e-9);
    }
    // Radii too small for the chord are scaled up: a half circle of radius 5.
    ASSERT_TRUE(EndpointArcToCenter(&start, &sweep, &m, {0, 0}, {10, 0}, {1, 1}, 0, 0, 1));
    EXPECT_NEAR(std::fabs(sweep), kPi, 1e-9);
    // The third column holds the centre, and the length of a column of the 2x2 part is the radius
    // on that axis.
    EXPECT_NEAR(m.m[0][2], 5, 1e-9);
    EXPECT_NEAR(std::hypot(m.m[0][0], m.m[1][0]), 5, 1e-9);
    // No centre when the end is the start.
    EXPECT_FALSE(EndpointArcToCenter(&start, &sweep, &m, {3, 3}, {3, 3}, {1, 1}, 0, 0, 1));
}

TEST(PathGeometry, DegenerateArcsBecomeLines)
{
    struct CCase
    {
        CDoublePoint radii;
        CDoublePoint end;
    };
    // One vanishing radius is enough, even beside a large one. The radii of 1e-5 are not scaled up
    // to span the chord, unlike the radii of 1 in the test above.
    const CCase cases[] = {
        {{0, 0}, {5, 5}},       {{1e-9, 100}, {5, 5}}, {{100, 5e-9}, {5, 5}},
        {{1e-5, 1e-5}, {5, 5}}, {{3, 3}, {1, 1}},  // end equals the start
        {{kNan, 3}, {5, 5}},
    };
    for (const CCase& c : cases)
    {
        CRecordingSink sink(true);
        sink.MoveTo({1, 1}, nullptr);
        EXPECT_TRUE(sink.ArcTo(c.radii, 0, 0, 1, c.end, nullptr));
        // The arc still succeeds and gives exactly one line, even when that line has no length.
        ASSERT_EQ(sink.Ops(), "ML") << c.radii.x << "," << c.radii.y;
        EXPECT_EQ(sink.calls[1].points[0].x, c.end.x);
    }
}

// Through a matrix every flattened point lies on the mapped ellipse and the
// first line starts where the arc does.
TEST(PathGeometry, ArcThroughAMatrixStaysOnTheMappedEllipse)
{
    CMatrix3x3 m;
    MatrixSetIdentity(&m);
    MatrixScale(&m, 3, 2);
    MatrixTranslate(&m, 50, -20);
    CRecordingSink sink(true);
    sink.MoveTo({10, 0}, &m);
    ASSERT_TRUE(sink.ArcTo({10, 10}, 0, 1, 1, {0, -10}, &m));  // three quarters around the origin
    ASSERT_GT(sink.calls.size(), 4u);
    for (size_t i = 1; i < sink.calls.size(); ++i)
    {
        // The points are already mapped, so passing the matrix on as well would apply it twice.
        EXPECT_FALSE(sink.calls[i].hasMatrix);
        const CDoublePoint p = sink.calls[i].points[0];
        // Undoes the mapping: radius 10 becomes 30 by 20 around (50, -20), so a point on the
        // ellipse returns to the unit circle.
        const double u = (p.x - 50) / 30;
        const double v = (p.y + 20) / 20;
        EXPECT_NEAR(std::hypot(u, v), 1.0, 1e-3) << i;
    }
    EXPECT_LT(Distance(sink.calls[1].points[0], {80, -20}), 8.0);
    EXPECT_LT(Distance(sink.calls.back().points[0], {50, -40}), 1e-9);
    // The current point stays in unmapped coordinates, though the last recorded line ends at the
    // mapped (50, -40).
    EXPECT_EQ(sink.CurrentPoint().y, -10);
}

TEST(PathGeometry, RemoveClosingDuplicates)
{
    struct CCase
    {
        std::vector<CDoublePoint> in;
        std::vector<CDoublePoint> out;
    };
    // The points form a closed outline, so the last and first are also judged across the seam. In
    // the fourth case (2, 0) lies between (0, 0) and (4, 0), so it goes and the last point takes
    // its slot.
    const CCase cases[] = {
        {{{0, 0}, {4, 0}, {4, 4}, {0, 0}, {0, 0}}, {{0, 0}, {4, 0}, {4, 4}}},
        {{{0, 0}, {0, 0}}, {{0, 0}}},
        {{{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 2}}, {{0, 0}, {4, 0}, {4, 4}, {0, 4}}},  // straight last
        {{{2, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}}, {{0, 0}, {4, 0}, {4, 4}, {0, 4}}},  // straight first
        {{{0, 0}, {4, 0}, {4, 4}}, {{0, 0}, {4, 0}, {4, 4}}},
        {{{0, 0}, {4, 0}}, {{0, 0}, {4, 0}}},
    };
    for (const CCase& c : cases)
    {
        std::vector<CDoublePoint> pts = c.in;
        // Works in place and returns the new count; entries past it are not looked at.
        const int n = RemoveClosingDuplicates(pts.data(), int(pts.size()));
        ASSERT_EQ(n, int(c.out.size())) << c.in.size();
        for (int i = 0; i < n; ++i)
            EXPECT_TRUE(PointsEqual(pts[size_t(i)], c.out[size_t(i)])) << i;
    }
}

TEST(PathGeometryNumpy, ArcsMatchTheStandardConversion)
{
#ifdef _WIN32
    GTEST_SKIP() << "the numpy cross-check runs in the native build";
#else
    std::mt19937 rng(23);
    std::uniform_real_distribution<double> coord(-100, 100);
    std::uniform_real_distribution<double> radius(0.5, 80);
    std::uniform_int_distribution<int> flag(0, 1);
    const std::filesystem::path cases = TempPath("arc-cases.txt");
    {
        std::ofstream f(cases);
        // Seventeen significant digits let a double survive the trip through text unchanged.
        f.precision(17);
        for (int i = 0; i < 300; ++i)
        {
            const CDoublePoint a = {coord(rng), coord(rng)};
            const CDoublePoint b = {coord(rng), coord(rng)};
            // Every seventh case has a negative x radius, written to the file with its sign so
            // that the script sees the same input.
            const CDoublePoint r = {radius(rng) * (i % 7 == 0 ? -1 : 1), radius(rng)};
            const double rot = coord(rng) * 3;
            const int large = flag(rng);
            const int sweepFlag = flag(rng);
            double start = 0;
            double sweep = 0;
            CMatrix3x3 m;
            ASSERT_TRUE(EndpointArcToCenter(&start, &sweep, &m, a, b, r, rot, large, sweepFlag));
            CDoublePoint pieces[kArcPointsCapacity];
            const int n = ArcToBeziers(pieces, start, sweep, &m);
            // A line holds the inputs, then centre, radii, start angle and sweep, then the piece
            // count and four points per piece, with bars between the groups. The order is a
            // contract with the script that reads it.
            f << a.x << " " << a.y << " " << b.x << " " << b.y << " " << r.x << " " << r.y << " " << rot << " " << large
              << " " << sweepFlag << " | " << m.m[0][2] << " " << m.m[1][2] << " " << std::hypot(m.m[0][0], m.m[1][0])
              << " " << std::hypot(m.m[0][1], m.m[1][1]) << " " << start << " " << sweep << " | " << n;
            for (int j = 0; j < 4 * n; ++j)
                f << " " << pieces[j].x << " " << pieces[j].y;
            f << "\n";
        }
    }
    // Runs after the block above has closed the stream, so the file is completely written when the
    // script opens it.
    drawing_test::ExpectReferenceScriptPasses("arc_reference.py", "'" + cases.string() + "'", "numpy");
    std::filesystem::remove(cases);
#endif
}

}  // namespace
