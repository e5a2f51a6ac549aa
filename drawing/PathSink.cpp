/*
 * Replays path records into a sink and reduces curves to lines for sinks that do not handle them
 * themselves. SendPathToSink turns records into sink calls; the CPathSink curve methods split
 * quadratics and cubics until flat and turn arcs into cubics first, so the result arrives at
 * LineTo. Curves start at m_current, which a derived LineTo therefore has to keep current, as
 * CBoundsSink does. GetPathBounds joins the two by replaying a path into a CBoundsSink.
 */
#include "drawing/PathSink.h"

#include "drawing/PathGeometry.h"

#include <algorithm>

namespace
{

// A squared distance: 0.05 lets a control point stray about 0.22 from its chord. The value is
// shared by all users of the default.
double g_defaultFlatness = 0.05;

}  // namespace

double GetDefaultFlatness()
{
    return g_defaultFlatness;
}

// Returns the previous value so that a caller can restore it.
double SetDefaultFlatness(double flatness)
{
    const double old = g_defaultFlatness;
    g_defaultFlatness = flatness;
    return old;
}

bool FlattenQuadratic(IPathSink* sink, const CDoublePoint q[3], const CMatrix3x3* matrix, double tolerance, int depth)
{
    // Flatness is judged on mapped points, but the sink gets the unmapped point and the matrix, so
    // the mapping is not applied twice. The depth limit ends the recursion when the tolerance is
    // never met.
    if (depth > kMaxFlattenDepth || QuadraticIsFlat(q, matrix, tolerance))
        return sink->LineTo(q[2], matrix);
    CDoublePoint halves[5];
    SplitQuadratic(halves, q);
    // The first half goes first so that the lines come out in path order, and a failing sink stops
    // the rest.
    return FlattenQuadratic(sink, halves, matrix, tolerance, depth + 1) &&
           FlattenQuadratic(sink, halves + 2, matrix, tolerance, depth + 1);
}

bool FlattenCubic(IPathSink* sink, const CDoublePoint c[4], const CMatrix3x3* matrix, double tolerance, int depth)
{
    if (depth > kMaxFlattenDepth || CubicIsFlat(c, matrix, tolerance))
        return sink->LineTo(c[3], matrix);
    CDoublePoint halves[7];
    SplitCubic(halves, c);
    return FlattenCubic(sink, halves, matrix, tolerance, depth + 1) &&
           FlattenCubic(sink, halves + 3, matrix, tolerance, depth + 1);
}

bool FlattenArc(IPathSink* sink, double startAngle, double sweepAngle, const CMatrix3x3* arcMatrix,
                const CMatrix3x3* matrix, double tolerance, int depth)
{
    const double end = startAngle + sweepAngle;
    const CDoublePoint mapped[3] = {
        ArcPoint(startAngle, arcMatrix, matrix),
        ArcPoint(startAngle + sweepAngle / 2.0, arcMatrix, matrix),
        ArcPoint(end, arcMatrix, matrix),
    };
    // The arc's middle point serves as the control. On a unit circle at 0.05 a quarter turn is
    // 0.293 from its chord (0.086 squared) and splits, while an eighth is 0.076 away (0.006) and
    // passes, so a half turn gives four lines.
    if (depth > kMaxFlattenDepth || QuadraticIsFlat(mapped, tolerance))
        return sink->LineTo(ArcPoint(end, arcMatrix, nullptr), matrix);
    const double half = sweepAngle / 2.0;
    return FlattenArc(sink, startAngle, half, arcMatrix, matrix, tolerance, depth + 1) &&
           FlattenArc(sink, startAngle + half, half, arcMatrix, matrix, tolerance, depth + 1);
}

bool CPathSink::MoveTo(const CDoublePoint& point, const CMatrix3x3* /*matrix*/)
{
    m_current = point;
    return true;
}

bool CPathSink::QuadTo(const CDoublePoint& control, const CDoublePoint& end, const CMatrix3x3* matrix)
{
    // Copied first, because the LineTo calls made while flattening may move m_current. The end
    // point is sent once more afterwards, so LineTo must accept a line of zero length.
    const CDoublePoint q[3] = {m_current, control, end};
    return FlattenQuadratic(this, q, matrix, Tolerance()) && LineTo(end, matrix);
}

bool CPathSink::CubicTo(const CDoublePoint& c1, const CDoublePoint& c2, const CDoublePoint& end,
                        const CMatrix3x3* matrix)
{
    const CDoublePoint c[4] = {m_current, c1, c2, end};
    return FlattenCubic(this, c, matrix, Tolerance()) && LineTo(end, matrix);
}

bool CPathSink::ArcTo(const CDoublePoint& radii, double rotationDegrees, int largeArc, int sweep,
                      const CDoublePoint& end, const CMatrix3x3* matrix)
{
    // An arc that cannot be built still draws a line to its end, which keeps the path connected.
    if (ArcIsDegenerate(m_current, end, radii))
        return LineTo(end, matrix);
    double startAngle = 0.0;
    double sweepAngle = 0.0;
    CMatrix3x3 arcMatrix;
    if (!EndpointArcToCenter(&startAngle, &sweepAngle, &arcMatrix, m_current, end, radii, rotationDegrees, largeArc,
                             sweep))
        return LineTo(end, matrix);
    CDoublePoint pieces[kArcPointsCapacity];
    const int count = ArcToBeziers(pieces, startAngle, sweepAngle, &arcMatrix);
    if (count == 0)
        return LineTo(end, matrix);
    // The pieces go out in the sink's space, so each starts from its own
    // mapped first point rather than the user-space current point.
    MatrixTransformPoints(matrix, pieces, 4 * count);
    for (int i = 0; i < count; ++i)
    {
        const CDoublePoint* piece = pieces + 4 * i;
        m_current = piece[0];
        if (!CubicTo(piece[1], piece[2], piece[3], nullptr))
            return false;
    }
    // The pieces left the current point in the sink's space; the next command expects it in user
    // space.
    m_current = end;
    return true;
}

// False means the replay stopped early, and EndPath is not called after a failed command.
bool SendPathToSink(IPathSink* sink, IPathIterator* iterator, const CMatrix3x3* matrix, bool closeOpen)
{
    if (sink == nullptr || iterator == nullptr || !iterator->Reset() || !sink->BeginPath())
        return false;
    CDoublePoint start = {0.0, 0.0};
    bool open = false;  // a subpath was begun and not closed
    const CPathRecord* records = nullptr;
    int count = 0;
    while (iterator->Next(&records, &count))
    {
        for (int i = 0; i < count; ++i)
        {
            const CPathRecord& r = records[i];
            bool ok = true;
            switch (r.kind)
            {
            case kePathMove:
                // Must run before the move, while start still holds the old subpath's first point.
                // After a move to (0, 0) and lines to (4, 0) and (4, 3), this adds the line back
                // to (0, 0).
                if (closeOpen && open && !sink->LineTo(start, matrix))
                    return false;
                ok = sink->MoveTo(r.c, matrix);
                start = r.c;
                open = true;
                break;
            case kePathLine: ok = sink->LineTo(r.c, matrix); break;
            case kePathQuadratic: ok = sink->QuadTo(r.a, r.c, matrix); break;
            case kePathCubic: ok = sink->CubicTo(r.a, r.b.point, r.c, matrix); break;
            case kePathArc:
                ok = sink->ArcTo(r.a, r.b.arc.rotation, r.b.arc.largeArc, r.b.arc.sweep, r.c, matrix);
                break;
            case kePathClose:
                // A close reaches the sink as a plain line to the start, and clearing open
                // prevents a second closing line.
                ok = sink->LineTo(start, matrix);
                open = false;
                break;
            default: break;
            }
            if (!ok)
                return false;
        }
    }
    if (closeOpen && open && !sink->LineTo(start, matrix))
        return false;
    return sink->EndPath();
}

void CBoundsSink::Add(const CDoublePoint& point, const CMatrix3x3* matrix)
{
    // The current point stays as passed, because the inherited curve code applies the matrix to it
    // later; only the copy is mapped.
    m_current = point;
    CDoublePoint p = point;
    MatrixTransformPoint(matrix, &p);
    if (!m_hasPoints)
    {
        // The first point seeds the box, so the origin is not included by accident.
        m_bounds = {p.x, p.y, p.x, p.y};
        m_hasPoints = true;
        return;
    }
    m_bounds.x0 = std::min(m_bounds.x0, p.x);
    m_bounds.y0 = std::min(m_bounds.y0, p.y);
    m_bounds.x1 = std::max(m_bounds.x1, p.x);
    m_bounds.y1 = std::max(m_bounds.y1, p.y);
}

bool CBoundsSink::MoveTo(const CDoublePoint& point, const CMatrix3x3* matrix)
{
    Add(point, matrix);
    return true;
}

bool CBoundsSink::LineTo(const CDoublePoint& point, const CMatrix3x3* matrix)
{
    Add(point, matrix);
    return true;
}

bool GetPathBounds(CDoubleRect* out, IPathIterator* iterator, const CMatrix3x3* matrix, bool closeOpen)
{
    CBoundsSink sink;
    const bool replayed = SendPathToSink(&sink, iterator, matrix, closeOpen);
    // Written even when the result is false, so the rectangle counts only together with the return
    // value.
    if (out != nullptr)
        *out = sink.Bounds();
    return replayed && CountDoubleRectAxes(&sink.Bounds()) == 2;
}
