/*
 * Supplies the arithmetic for drawing curves: vector helpers, Bezier splitting and evaluation,
 * flatness tests and elliptical arcs. The functions keep no state and work on arrays the caller
 * provides. An arc passes through in order: ArcIsDegenerate screens it, EndpointArcToCenter finds
 * its angles and matrix, and ArcToBeziers turns those into cubic pieces. Many comparisons are
 * written as a negated >=, so that NaN takes the same branch as a value that is too small.
 */
#include "drawing/PathGeometry.h"

#include <algorithm>
#include <cmath>

namespace
{

CDoublePoint Sub(const CDoublePoint& a, const CDoublePoint& b)
{
    return {a.x - b.x, a.y - b.y};
}

CDoublePoint Mid(const CDoublePoint& a, const CDoublePoint& b)
{
    return {(a.x + b.x) * 0.5, (a.y + b.y) * 0.5};
}

CDoublePoint Lerp(const CDoublePoint& a, const CDoublePoint& b, double t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// Squared distance of p from the line through a with direction d (not zero),
// compared with the tolerance; from a itself when d is exactly zero. NaN
// passes.
bool ControlIsNear(const CDoublePoint& a, const CDoublePoint& d, const CDoublePoint& p, double t)
{
    const CDoublePoint v = Sub(p, a);
    if (d.x == 0.0 && d.y == 0.0)
        return !(v.x * v.x + v.y * v.y >= t);
    // The cross product is |d| times the distance from the line, so comparing squares needs
    // neither a root nor a division. With d = (4, 0) and v = (1, 2) it is 8, and 64 >= 16 t holds
    // for t up to 4, the squared distance.
    const double cross = d.x * v.y - d.y * v.x;
    return !(cross * cross >= t * (d.x * d.x + d.y * d.y));
}

}  // namespace

bool PointsEqual(const CDoublePoint& a, const CDoublePoint& b)
{
    return NearlyEqual(a.x, b.x) && NearlyEqual(a.y, b.y);
}

double VectorLength(const CDoublePoint& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

CDoublePoint UnitOrSelf(const CDoublePoint& v)
{
    const double length = VectorLength(v);
    // NaN fails the comparison too and comes back unchanged instead of being divided.
    if (!(length >= kPathTolerance))
        return v;
    return {v.x / length, v.y / length};
}

// The length is taken before out is written, so out may be v itself. (3, 4) at length 10 gives (6,
// 8); a negative length reverses the direction.
bool SetVectorLength(CDoublePoint* out, double length, const CDoublePoint& v)
{
    const double current = VectorLength(v);
    if (!(current >= kPathTolerance))
        return false;
    out->x = v.x * length / current;
    out->y = v.y * length / current;
    return true;
}

bool ScaledDirection(CDoublePoint* out, double length, const CDoublePoint& a, const CDoublePoint& b)
{
    return SetVectorLength(out, length, Sub(b, a));
}

bool ScaledNormal(CDoublePoint* out, double length, const CDoublePoint& a, const CDoublePoint& b)
{
    // The direction from a to b turned by a quarter: from (0, 0) to (2, 0) at length 5 gives (0,
    // 5), and a negative length gives the other side.
    return SetVectorLength(out, length, {-(b.y - a.y), b.x - a.x});
}

bool VectorAngle(double* out, const CDoublePoint& v)
{
    if (NearlyZero(v.x) && NearlyZero(v.y))
        return false;
    *out = std::atan2(v.y, v.x);
    return true;
}

bool IsStraightVertex(const CDoublePoint& a, const CDoublePoint& b, const CDoublePoint& c)
{
    const CDoublePoint ab = Sub(a, b);
    const CDoublePoint cb = Sub(c, b);
    const double la = VectorLength(ab);
    const double lc = VectorLength(cb);
    if (la < kPathTolerance || lc < kPathTolerance)
        return true;
    // The unit vectors from b to its neighbours cancel when they point opposite ways. For a = (0,
    // 0), b = (1, 0), c = (3, 0) they are (-1, 0) and (1, 0). A path that doubles back, as with c
    // = (0.5, 0), sums to (-2, 0) and is not straight.
    return NearlyZero(ab.x / la + cb.x / lc) && NearlyZero(ab.y / la + cb.y / lc);
}

void ScalePoints(CDoublePoint* points, int n, double factor)
{
    for (int i = 0; i < n; ++i)
    {
        points[i].x *= factor;
        points[i].y *= factor;
    }
}

void LineToCubic(CDoublePoint out[4], const CDoublePoint& a, const CDoublePoint& b)
{
    out[0] = a;
    out[1] = Lerp(a, b, 1.0 / 3.0);
    out[2] = Lerp(a, b, 2.0 / 3.0);
    out[3] = b;
}

// Degree elevation: each inner control lies two thirds of the way from its end point to p1, which
// leaves the curve unchanged. Values 0, 3, 6 become 0, 2, 4, 6. The inputs are references read
// after out is partly written, so they must not lie in out.
void QuadraticToCubic(CDoublePoint out[4], const CDoublePoint& p0, const CDoublePoint& p1, const CDoublePoint& p2)
{
    out[0] = p0;
    out[1] = Lerp(p0, p1, 2.0 / 3.0);
    out[2] = Lerp(p1, p2, 1.0 / 3.0);
    out[3] = p2;
}

// out must not overlap q, because out[2] is written before q[2] is read for the last point.
void SplitQuadratic(CDoublePoint out[5], const CDoublePoint q[3])
{
    const CDoublePoint a = Mid(q[0], q[1]);
    const CDoublePoint b = Mid(q[1], q[2]);
    out[0] = q[0];
    out[1] = a;
    out[2] = Mid(a, b);
    out[3] = b;
    out[4] = q[2];
}

// Repeated midpoints give both halves: 0, 0, 8, 8 splits into 0, 0, 2, 4 and 4, 6, 8, 8. The
// halves share out[3], and out must not overlap c.
void SplitCubic(CDoublePoint out[7], const CDoublePoint c[4])
{
    const CDoublePoint ab = Mid(c[0], c[1]);
    const CDoublePoint bc = Mid(c[1], c[2]);
    const CDoublePoint cd = Mid(c[2], c[3]);
    const CDoublePoint abc = Mid(ab, bc);
    const CDoublePoint bcd = Mid(bc, cd);
    out[0] = c[0];
    out[1] = ab;
    out[2] = abc;
    out[3] = Mid(abc, bcd);
    out[4] = bcd;
    out[5] = cd;
    out[6] = c[3];
}

// P(t) = a t^3 + b t^2 + c t + d; with step h the first three differences
// start at a h^3 + b h^2 + c h, 6 a h^3 + 2 b h^2 and 6 a h^3.
void EvalCubicForward(CDoublePoint* out, int n, const CDoublePoint c[4], double step)
{
    if (n <= 0)
        return;
    out[0] = c[0];
    // Returning here also keeps the default step below from dividing by zero.
    if (n == 1)
        return;
    // With n = 5 the default step is 0.25, which puts the last point at t = 1.
    const double h = step < kPathTolerance ? 1.0 / (n - 1) : step;
    const double h2 = h * h;
    const double h3 = h2 * h;
    double x = c[0].x;
    double y = c[0].y;
    const double ax = -c[0].x + 3.0 * c[1].x - 3.0 * c[2].x + c[3].x;
    const double ay = -c[0].y + 3.0 * c[1].y - 3.0 * c[2].y + c[3].y;
    const double bx = 3.0 * c[0].x - 6.0 * c[1].x + 3.0 * c[2].x;
    const double by = 3.0 * c[0].y - 6.0 * c[1].y + 3.0 * c[2].y;
    const double cx = 3.0 * (c[1].x - c[0].x);
    const double cy = 3.0 * (c[1].y - c[0].y);
    double d1x = ax * h3 + bx * h2 + cx * h;
    double d1y = ay * h3 + by * h2 + cy * h;
    double d2x = 6.0 * ax * h3 + 2.0 * bx * h2;
    double d2y = 6.0 * ay * h3 + 2.0 * by * h2;
    const double d3x = 6.0 * ax * h3;
    const double d3y = 6.0 * ay * h3;
    for (int i = 1; i < n; ++i)
    {
        // Each difference is added before it is itself advanced; another order gives a different
        // curve. For P(t) = t^3 and h = 1 the differences start at 1, 6, 6 and x runs 1, 8, 27.
        // Rounding builds up over the steps, so the last point can miss c[3] slightly.
        x += d1x;
        y += d1y;
        d1x += d2x;
        d1y += d2y;
        d2x += d3x;
        d2y += d3y;
        out[i] = {x, y};
    }
}

CDoublePoint EvalBezier(const CDoublePoint* controls, int count, double t)
{
    CDoublePoint work[4];
    // The clamp keeps the copy inside work; a count below 1 still reads one control.
    const int n = std::clamp(count, 1, 4);
    std::copy(controls, controls + n, work);
    // Each level overwrites work from the left, which is sound because entry i needs only the old
    // i and i + 1. Values 0, 4, 4 at t = 0.5 become 2, 4 and then 3.
    for (int level = n - 1; level > 0; --level)
        for (int i = 0; i < level; ++i)
            work[i] = Lerp(work[i], work[i + 1], t);
    return work[0];
}

bool QuadraticIsFlat(const CDoublePoint q[3], double tolerance)
{
    return ControlIsNear(q[0], Sub(q[2], q[0]), q[1], tolerance);
}

bool CubicIsFlat(const CDoublePoint c[4], double tolerance)
{
    const CDoublePoint d = Sub(c[3], c[0]);
    return ControlIsNear(c[0], d, c[1], tolerance) && ControlIsNear(c[0], d, c[2], tolerance);
}

// Mapping first puts the tolerance in the matrix's output space. A control 0.1 from its chord
// passes a tolerance of 0.05 (0.01 squared), but under a tenfold scale it is 1 away and fails.
bool QuadraticIsFlat(const CDoublePoint q[3], const CMatrix3x3* matrix, double tolerance)
{
    CDoublePoint mapped[3];
    MatrixTransformPointsTo(matrix, mapped, q, 3);
    return QuadraticIsFlat(mapped, tolerance);
}

bool CubicIsFlat(const CDoublePoint c[4], const CMatrix3x3* matrix, double tolerance)
{
    CDoublePoint mapped[4];
    MatrixTransformPointsTo(matrix, mapped, c, 4);
    return CubicIsFlat(mapped, tolerance);
}

bool ArcIsDegenerate(const CDoublePoint& start, const CDoublePoint& end, const CDoublePoint& radii)
{
    const double rx = std::fabs(radii.x);
    const double ry = std::fabs(radii.y);
    // The product is tested as well: radii of 1e-5 pass singly, but their product of 1e-10 does
    // not. Infinite radii pass this line, hence the next test.
    if (!(rx >= kPathTolerance && ry >= kPathTolerance && rx * ry >= kPathTolerance))
        return true;
    if (!std::isfinite(rx) || !std::isfinite(ry))
        return true;
    return PointsEqual(start, end);
}

// The centre lies on the perpendicular through the chord's middle, at m times the half chord (h,
// g), and equal flags pick the opposite side. For v = (1, 1), m is 1: the centre is (0, 1) when
// the flags differ and (1, 0) when they match.
bool ArcCenterFromEndpoints(CDoublePoint* center, const CDoublePoint& v, int largeArc, int sweep)
{
    const double g = v.x / 2.0;
    const double h = -v.y / 2.0;
    double l = std::sqrt(g * g + h * h);
    if (!(l > 0.0))
        return false;
    if (l > 1.0)
    {
        if (l > 1.000001)
            return false;
        // Rounding can push a half chord just past the radius; without the clamp the root below
        // would be of a negative number.
        l = 1.0;
    }
    double m = std::sqrt(1.0 - l * l) / l;
    if ((largeArc != 0) == (sweep != 0))
        m = -m;
    center->x = v.x / 2.0 + h * m;
    center->y = v.y / 2.0 + g * m;
    return true;
}

bool EndpointArcToCenter(double* startAngle, double* sweepAngle, CMatrix3x3* arcMatrix, const CDoublePoint& start,
                         const CDoublePoint& end, const CDoublePoint& radii, double rotationDegrees, int largeArc,
                         int sweep)
{
    double rx = std::fabs(radii.x);
    double ry = std::fabs(radii.y);
    const double phi = -rotationDegrees * kDegreesToRadians;
    const double cs = std::cos(phi);
    const double sn = std::sin(phi);
    const CDoublePoint d = Sub(end, start);
    // The chord in a space where the ellipse is a unit circle and the start is the origin. The
    // division needs nonzero radii, which ArcIsDegenerate checks beforehand in CPathSink::ArcTo.
    CDoublePoint v = {(d.x * cs - d.y * sn) / rx, (d.x * sn + d.y * cs) / ry};
    const double u = VectorLength(v);
    CDoublePoint c;
    if (u > 2.0)
    {
        // Radii too small: scaled so that the chord is a diameter. The
        // centre is its middle; the general form would lose half the digits
        // in sqrt(1 - l^2) near l = 1.
        v.x *= 2.0 / u;
        // A chord (10, 0) with radii (2, 3) and no rotation gives v = (5, 0) and u = 5. v becomes
        // (2, 0), the radii 5 and 7.5, and the centre (1, 0).
        v.y *= 2.0 / u;
        rx *= u / 2.0;
        ry *= u / 2.0;
        c = {v.x / 2.0, v.y / 2.0};
    }
    else if (!ArcCenterFromEndpoints(&c, v, largeArc, sweep))
        return false;
    // The start is the origin here, so seen from the centre it lies at -c.
    const double a0 = std::atan2(-c.y, -c.x);
    double s = std::atan2(v.y - c.y, v.x - c.x) - a0;
    // The difference of two atan2 results may be a full turn off. A large arc needs a magnitude of
    // at least pi, so -pi/2 becomes 3 pi/2; a small one needs at most pi, so 3 pi/2 becomes -pi/2.
    if (largeArc != 0)
    {
        if (s > -kArcPi && s < 0.0)
            s += kArcTwoPi;
        else if (s > 0.0 && s < kArcPi)
            s -= kArcTwoPi;
    }
    else
    {
        if (s < -kArcPi)
            s += kArcTwoPi;
        else if (s > kArcPi)
            s -= kArcTwoPi;
    }
    // At a half turn both directions join the end points and rounding could pick either sign, so
    // the sweep flag decides.
    if (NearlyEqual(std::fabs(s), kArcPi))
        s = sweep != 0 ? kArcPi : -kArcPi;

    // Unit circle from user space: translate by -start, rotate by phi, scale
    // to the unit radii, translate by -c; the arc matrix is its inverse.
    CMatrix3x3 toUnit;
    MatrixSetIdentity(&toUnit);
    MatrixTranslate(&toUnit, -start.x, -start.y);
    MatrixRotate(&toUnit, phi);
    MatrixScale(&toUnit, 1.0 / rx, 1.0 / ry);
    MatrixTranslate(&toUnit, -c.x, -c.y);
    if (!MatrixInvert(&toUnit, arcMatrix))
        return false;
    *startAngle = a0;
    *sweepAngle = s;
    return true;
}

int ArcPieceCount(double sweepAngle)
{
    const double magnitude = std::fabs(sweepAngle);
    if (!(magnitude >= kPathTolerance))
        return 0;
    // The small subtraction keeps a sweep that rounding left just above a quarter turn from taking
    // a second piece. The clamp comes before the cast, so a huge sweep cannot overflow the int.
    const double pieces = std::ceil(magnitude / kArcHalfPi - kPathTolerance);
    return static_cast<int>(std::clamp(pieces, 1.0, static_cast<double>(kMaxArcPieces)));
}

int ArcToBeziers(CDoublePoint* out, double startAngle, double sweepAngle, const CMatrix3x3* matrix)
{
    double sweep = sweepAngle;
    // Whole turns beyond the first are dropped and the sign stays: 5 pi/2 becomes pi/2.
    if (std::fabs(sweep) > kArcTwoPi + kPathTolerance)
        sweep = std::fmod(sweep, kArcTwoPi);
    const int pieces = ArcPieceCount(sweep);
    if (pieces == 0)
        return 0;
    const double sign = sweep < 0.0 ? -1.0 : 1.0;
    const double theta = std::fabs(sweep) / pieces;
    const double s = std::sin(theta / 2.0);
    const double q = std::cos(theta / 2.0);
    // Handle length for a unit circle, about 0.5523 for a quarter turn. s is not zero here, since
    // a sweep too small to divide returned above.
    const double k = (1.0 - q) / s * 1.3333333333333333;
    // A piece symmetric about +y, running in the sweep's direction.
    const CDoublePoint local[4] = {
        {sign * s, q},
        {sign * (s - q * k), q + s * k},
        {-sign * (s - q * k), q + s * k},
        {-sign * s, q},
    };
    for (int i = 0; i < pieces; ++i)
    {
        const double pieceStart = startAngle + sign * theta * i;
        // Turns the template's middle from +y to the middle of this piece. For a quarter turn from
        // angle 0 that is -pi/4, which takes the first point (0.707, 0.707) to (1, 0).
        const double turn = pieceStart + theta * sign / 2.0 - kArcHalfPi;
        const double cs = std::cos(turn);
        const double sn = std::sin(turn);
        for (int j = 0; j < 4; ++j)
            out[4 * i + j] = {local[j].x * cs - local[j].y * sn, local[j].x * sn + local[j].y * cs};
    }
    MatrixTransformPoints(matrix, out, 4 * pieces);
    return pieces;
}

CDoublePoint ArcPoint(double angle, const CMatrix3x3* arcMatrix, const CMatrix3x3* matrix)
{
    CDoublePoint p = {std::cos(angle), std::sin(angle)};
    MatrixTransformPoint(arcMatrix, &p);
    MatrixTransformPoint(matrix, &p);
    return p;
}

// Only the closing corner is examined, and each pass removes one vertex or stops. Vertices on a
// straight run are dropped only while more than two remain.
int RemoveClosingDuplicates(CDoublePoint* points, int count)
{
    while (count > 1 && PointsEqual(points[count - 1], points[0]))
        --count;
    while (count > 2)
    {
        const CDoublePoint& last = points[count - 1];
        if (PointsEqual(last, points[0]) || IsStraightVertex(points[count - 2], last, points[0]))
            --count;
        else if (IsStraightVertex(last, points[0], points[1]))
        {
            // The first vertex is the redundant one, so the last takes its place and nothing has
            // to shift. (1, 0), (2, 0), (2, 2), (0, 2), (0, 0) becomes (0, 0), (2, 0), (2, 2), (0,
            // 2).
            points[0] = last;
            --count;
        }
        else
            break;
    }
    return count;
}
