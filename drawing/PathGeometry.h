// Curve geometry shared by the path stages: small vector functions, flatness
// tests, subdivision, degree elevation, forward evaluation, and elliptical
// arcs (endpoint form to centre form, then to cubic Beziers).
//
// All on doubles; the tolerance is 1e-8 unless stated. A flatness t is a
// squared distance: a control point passes when its squared distance from
// the chord's line is below t.
#pragma once

#include "core/Geometry.h"

// ---------------------------------------------------------------------------
// Vectors

constexpr double kPathTolerance = kGeometryTolerance;

// Both coordinates differ by less than 1e-8.
bool PointsEqual(const CDoublePoint& a, const CDoublePoint& b);
// v scaled to the length; false (out untouched) when |v| < 1e-8.
bool SetVectorLength(CDoublePoint* out, double length, const CDoublePoint& v);
// (b - a) scaled to the length; false when |b - a| < 1e-8.
bool ScaledDirection(CDoublePoint* out, double length, const CDoublePoint& a, const CDoublePoint& b);
// (-(b.y - a.y), b.x - a.x) scaled to the length; false when |b - a| < 1e-8.
bool ScaledNormal(CDoublePoint* out, double length, const CDoublePoint& a, const CDoublePoint& b);
// atan2(v.y, v.x); false when both |v.x| and |v.y| are below 1e-8.
bool VectorAngle(double* out, const CDoublePoint& v);
// b coincides with a or c, or lies on a straight run from a to c.
bool IsStraightVertex(const CDoublePoint& a, const CDoublePoint& b, const CDoublePoint& c);
void ScalePoints(CDoublePoint* points, int n, double factor);

// The unit vector of v, or v itself when |v| < 1e-8.
CDoublePoint UnitOrSelf(const CDoublePoint& v);
double VectorLength(const CDoublePoint& v);

// ---------------------------------------------------------------------------
// Beziers

void LineToCubic(CDoublePoint out[4], const CDoublePoint& a, const CDoublePoint& b);
void QuadraticToCubic(CDoublePoint out[4], const CDoublePoint& p0, const CDoublePoint& p1, const CDoublePoint& p2);
// Halves at t = 0.5 sharing the middle point: out[0..2] and out[2..4].
void SplitQuadratic(CDoublePoint out[5], const CDoublePoint q[3]);
// Halves at t = 0.5: out[0..3] and out[3..6].
void SplitCubic(CDoublePoint out[7], const CDoublePoint c[4]);
// n points at t = 0, step, 2 step, ... by forward differences; a step below
// 1e-8 becomes 1 / (n - 1); n = 1 gives the start point.
void EvalCubicForward(CDoublePoint* out, int n, const CDoublePoint c[4], double step);
// The cubic at t by de Casteljau, for a curve of degree (count - 1) <= 3.
CDoublePoint EvalBezier(const CDoublePoint* controls, int count, double t);

// Non-finite input counts as flat, so it costs one line, not a full subdivision.
bool QuadraticIsFlat(const CDoublePoint q[3], double tolerance);
bool CubicIsFlat(const CDoublePoint c[4], double tolerance);
// The same, measured after mapping the points through the matrix.
bool QuadraticIsFlat(const CDoublePoint q[3], const CMatrix3x3* matrix, double tolerance);
bool CubicIsFlat(const CDoublePoint c[4], const CMatrix3x3* matrix, double tolerance);

// ---------------------------------------------------------------------------
// Elliptical arcs

constexpr double kArcPi = 3.14159265358979;
constexpr double kArcTwoPi = 6.28318530717958;
constexpr double kArcHalfPi = 1.570796326794895;
constexpr double kDegreesToRadians = 0.017453292519943278;
// A sweep splits into at most four pieces of at most a quarter turn.
constexpr int kMaxArcPieces = 4;
constexpr int kArcPointsCapacity = 4 * kMaxArcPieces;

// An arc that draws as a line to its end: a radius below 1e-8 (or a
// non-finite one), |rx x ry| below 1e-8, or an end equal to the start.
bool ArcIsDegenerate(const CDoublePoint& start, const CDoublePoint& end, const CDoublePoint& radii);

// Centre of the unit circle through the origin and v, on the side the flags
// choose; false when v is 0 or longer than the diameter beyond 1.000001.
bool ArcCenterFromEndpoints(CDoublePoint* center, const CDoublePoint& v, int largeArc, int sweep);

// Endpoint form to centre form: the start angle and sweep on the unit circle
// and the matrix from the unit circle to user space. Radii too small for
// the chord are scaled up. False when there is no centre.
bool EndpointArcToCenter(double* startAngle, double* sweepAngle, CMatrix3x3* arcMatrix, const CDoublePoint& start,
                         const CDoublePoint& end, const CDoublePoint& radii, double rotationDegrees, int largeArc,
                         int sweep);

// Number of quarter-turn pieces for a sweep: ceil(|sweep| / (pi/2) - 1e-8),
// at most 4; 0 below 1e-8.
int ArcPieceCount(double sweepAngle);

// Cubic pieces of the unit-circle arc, four points each (kArcPointsCapacity
// at most), mapped through the matrix when one is given. Returns the count.
int ArcToBeziers(CDoublePoint* out, double startAngle, double sweepAngle, const CMatrix3x3* matrix);

// The unit-circle point at the angle mapped by the arc matrix, then the matrix.
CDoublePoint ArcPoint(double angle, const CMatrix3x3* arcMatrix, const CMatrix3x3* matrix);

// ---------------------------------------------------------------------------
// Polylines

// Tidies the vertex list of a closed polyline: drops trailing copies of the
// first point and vertices on straight runs through the closing corner.
// Returns the new count.
int RemoveClosingDuplicates(CDoublePoint* points, int count);
