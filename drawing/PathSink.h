// CPathSink: base of the sinks that want only moves and lines. Curves are
// flattened into LineTo calls at the sink's Tolerance, measured in the
// sink's space (after the call's matrix). A derived LineTo must store its
// point (unmapped) as the current point, as the base MoveTo does.
//
// Also here: the process-wide flatness, the flattening recursions, replaying
// an iterator into a sink (SendPathToSink) and path bounds (CBoundsSink).
#pragma once

#include "drawing/PathInterfaces.h"

// Flatness of sinks that have none of their own (initially 0.05).
double GetDefaultFlatness();
// Returns the old value.
double SetDefaultFlatness(double flatness);

// Subdivision stops after ten levels: at most 1024 lines per curve.
constexpr int kMaxFlattenDepth = 9;

class CPathSink : public IPathSink
{
public:
    bool LineTo(const CDoublePoint& point, const CMatrix3x3* matrix) override = 0;
    bool MoveTo(const CDoublePoint& point, const CMatrix3x3* matrix) override;
    bool BeginPath() override { return true; }
    bool EndPath() override { return true; }
    // Only path-building sinks take a close.
    bool Close() override { return false; }
    double Tolerance() override { return GetDefaultFlatness(); }
    bool QuadTo(const CDoublePoint& control, const CDoublePoint& end, const CMatrix3x3* matrix) override;
    bool CubicTo(const CDoublePoint& c1, const CDoublePoint& c2, const CDoublePoint& end,
                 const CMatrix3x3* matrix) override;
    bool ArcTo(const CDoublePoint& radii, double rotationDegrees, int largeArc, int sweep, const CDoublePoint& end,
               const CMatrix3x3* matrix) override;

    const CDoublePoint& CurrentPoint() const { return m_current; }

protected:
    CDoublePoint m_current = {0.0, 0.0};
};

// LineTo calls for the curve from its first point (the sink's current point)
// to its last: flat at the tolerance through the matrix, or past the depth
// limit, gives LineTo(end, matrix); else both halves. False from a LineTo
// ends it with false.
bool FlattenQuadratic(IPathSink* sink, const CDoublePoint q[3], const CMatrix3x3* matrix, double tolerance,
                      int depth = 0);
bool FlattenCubic(IPathSink* sink, const CDoublePoint c[4], const CMatrix3x3* matrix, double tolerance, int depth = 0);
// The unit-circle arc from startAngle over sweep, through the arc matrix and
// then the matrix: flat when its start, middle and end pass the quadratic
// test. LineTo receives points in the arc matrix's space, with the matrix.
bool FlattenArc(IPathSink* sink, double startAngle, double sweepAngle, const CMatrix3x3* arcMatrix,
                const CMatrix3x3* matrix, double tolerance, int depth = 0);

// Replays the iterator into the sink, passing the matrix with every call.
// Close records become a LineTo to the subpath start (the sink's Close is
// never called); with closeOpen every open subpath also gets that line.
// False when the iterator cannot be reset or a sink call fails.
bool SendPathToSink(IPathSink* sink, IPathIterator* iterator, const CMatrix3x3* matrix, bool closeOpen);

// Grows a rectangle over every point received, mapped through the call's
// matrix. Curves arrive flattened at the default flatness.
class CBoundsSink : public CPathSink
{
public:
    bool MoveTo(const CDoublePoint& point, const CMatrix3x3* matrix) override;
    bool LineTo(const CDoublePoint& point, const CMatrix3x3* matrix) override;

    bool HasPoints() const { return m_hasPoints; }
    const CDoubleRect& Bounds() const { return m_bounds; }

private:
    void Add(const CDoublePoint& point, const CMatrix3x3* matrix);

    CDoubleRect m_bounds = {0.0, 0.0, 0.0, 0.0};
    bool m_hasPoints = false;
};

// The bounds of the path through the matrix; true only when the replay
// succeeded and the rectangle is at least 1e-8 wide and high.
bool GetPathBounds(CDoubleRect* out, IPathIterator* iterator, const CMatrix3x3* matrix, bool closeOpen);
