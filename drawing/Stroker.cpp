#include "drawing/Stroker.h"

#include "drawing/PathGeometry.h"

#include <algorithm>
#include <new>

namespace
{

CDoublePoint Rot(const CDoublePoint& v)
{
    return {v.y, -v.x};
}

CDoublePoint Offset(const CDoublePoint& p, double h, const CDoublePoint& v)
{
    return {p.x + h * v.x, p.y + h * v.y};
}

}  // namespace

CStroker::CStroker(const CStrokePen* pen, int subpathIndex, bool closed, int startEnd, int endEnd,
                   const CMatrix3x3* matrix)
    : m_subpathIndex(subpathIndex), m_closed(closed), m_pen(pen), m_matrix(nullptr), m_startEnd(startEnd),
      m_endEnd(endEnd)
{
    MatrixCopy(&m_matrixCopy, matrix);
    if (!MatrixIsIdentity(&m_matrixCopy))
        m_matrix = &m_matrixCopy;
    Reset();
}

bool CStroker::SetPoints(const CDoublePoint* points, int count)
{
    m_points.reset();
    m_count = 0;
    if (count > 0)
    {
        m_points.reset(new (std::nothrow) CDoublePoint[static_cast<size_t>(count)]);
        if (m_points == nullptr)
            return false;
        std::copy(points, points + count, m_points.get());
        m_count = count;
    }
    return Reset();
}

bool CStroker::Reset()
{
    if (m_buffer.Capacity() == 0 && !m_buffer.SetCapacity(kStrokerBufferCapacity))
        return false;
    m_buffer.Reset();
    m_buffer.SetSubpathIndex(m_subpathIndex);
    m_buffer.SetClosed(m_closed);
    m_vertex = 0;
    m_direction = 1;
    m_needMove = true;
    m_haveFirst = false;
    m_finished = m_count < (m_closed ? 3 : 2) || m_pen == nullptr;
    return true;
}

bool CStroker::Next(const CPathRecord** records, int* count)
{
    while (m_buffer.Count() == 0)
        if (!Step())
            return false;
    return m_buffer.Next(records, count);
}

bool CStroker::Step()
{
    if (m_finished)
        return false;
    if (m_closed)
        StepClosed();
    else
        StepOpen();
    return true;
}

void CStroker::StepOpen()
{
    const int last = m_count - 1;
    if (m_direction > 0)
    {
        if (m_vertex == 0)
        {
            Cap(m_startEnd, true);
            m_vertex = 1;
        }
        else if (m_vertex < last)
            Join(m_vertex++, 1);
        else
        {
            Cap(m_endEnd, false);
            m_direction = -1;
            m_vertex = last - 1;
        }
        return;
    }
    if (m_vertex > 0)
        Join(m_vertex--, -1);
    else
    {
        m_buffer.Close();
        m_finished = true;
    }
}

void CStroker::StepClosed()
{
    if (m_direction > 0)
    {
        if (m_vertex < m_count)
            Join(m_vertex++, 1);
        else
        {
            if (m_haveFirst)
                m_buffer.LineTo(m_firstPoint, m_matrix);
            m_direction = -1;
            m_vertex = m_count - 1;
            m_needMove = true;
        }
        return;
    }
    Join(m_vertex--, -1);
    if (m_vertex < 0)
    {
        m_buffer.Close();
        m_finished = true;
    }
}

void CStroker::Emit(const CDoublePoint& p)
{
    if (m_needMove)
    {
        m_buffer.MoveTo(p, m_matrix);
        m_needMove = false;
        if (!m_haveFirst)
        {
            m_haveFirst = true;
            m_firstPoint = p;
        }
    }
    else
        m_buffer.LineTo(p, m_matrix);
}

// Join at vertex i on side s; on side -1 the previous and next vertices are
// exchanged. Miter: with a = unit(V - P), b = unit(V - N) and s = |a - b| / 2
// (the cosine of half the turn), the miter point lies h / s from V along
// unit(a + b), kept while h / s is within miter limit x h.
void CStroker::Join(int vertex, int side)
{
    const int n = m_count;
    int previous = vertex - 1;
    int next = vertex + 1;
    if (m_closed)
    {
        previous = (previous + n) % n;
        next %= n;
    }
    if (side < 0)
        std::swap(previous, next);
    if (previous < 0 || previous >= n || next < 0 || next >= n)
        return;
    const CDoublePoint& v = Point(vertex);
    const CDoublePoint& p = Point(previous);
    const CDoublePoint& q = Point(next);
    const CDoublePoint toV = {v.x - p.x, v.y - p.y};
    const CDoublePoint fromV = {q.x - v.x, q.y - v.y};
    const int kind = m_pen->join;
    if (!(VectorLength(toV) >= kPathTolerance) || !(VectorLength(fromV) >= kPathTolerance) ||
        (kind != keJoinMiter && kind != keJoinRound && kind != keJoinBevel))
        return;
    const double h = m_pen->width / 2.0;
    const CDoublePoint a = UnitOrSelf(toV);
    const CDoublePoint o = UnitOrSelf(fromV);
    const CDoublePoint pa = Offset(v, h, Rot(a));
    const CDoublePoint pb = Offset(v, h, Rot(o));
    if (kind == keJoinMiter)
    {
        const CDoublePoint b = {-o.x, -o.y};
        const double cross = a.x * b.y - a.y * b.x;
        const double s = VectorLength({a.x - b.x, a.y - b.y}) / 2.0;
        if (!(cross > 0.0))
        {
            const double limit = m_pen->miterLimit * h;
            const double m = s < kPathTolerance ? 2.0 * limit : h / s;
            if (limit >= m)
            {
                Emit(Offset(v, m, UnitOrSelf({a.x + b.x, a.y + b.y})));
                return;
            }
        }
    }
    Emit(pa);
    if (kind == keJoinRound)
        m_buffer.ArcTo({h, h}, 0.0, 0, 1, pb, m_matrix);
    else
        Emit(pb);
}

CStroker* CreateStroker(const CDoublePoint* points, int count, int subpathIndex, bool closed, const CStrokePen* pen,
                        int startEnd, int endEnd, const CMatrix3x3* matrix)
{
    CStroker* stroker = new (std::nothrow) CStroker(pen, subpathIndex, closed, startEnd, endEnd, matrix);
    if (stroker == nullptr)
        return nullptr;
    if (!stroker->SetPoints(points, count))
    {
        stroker->Release();
        return nullptr;
    }
    return stroker;
}
