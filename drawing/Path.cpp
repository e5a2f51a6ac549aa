/*
 * Builds a path as linked subpaths and segments, and plays it back as a stream of records. The
 * sink methods reject non-finite input first and then append through AppendSegment, which chains
 * each segment to the current point. A subpath does not store its start: that is the start of its
 * first segment, so a subpath without segments has no position. The iterator walks the same lists
 * without owning them and keeps only a cursor and one record.
 */
#include "drawing/Path.h"

#include "drawing/PathGeometry.h"
#include "drawing/PathSink.h"

#include <cmath>
#include <new>

CPath::~CPath()
{
    CSubpath* subpath = m_first;
    while (subpath != nullptr)
    {
        CPathSegment* segment = subpath->first;
        while (segment != nullptr)
        {
            // The link is read before the delete, because it lives in the node being freed.
            CPathSegment* next = segment->next;
            delete segment;
            segment = next;
        }
        CSubpath* next = subpath->next;
        delete subpath;
        subpath = next;
    }
}

int CPath::Release()
{
    const int refs = --m_refs;
    if (refs == 0)
        delete this;
    return refs;
}

double CPath::Tolerance()
{
    return GetDefaultFlatness();
}

CSubpath* CPath::AppendSubpath()
{
    CSubpath* subpath = new (std::nothrow) CSubpath;
    if (subpath == nullptr)
        return nullptr;
    // The index is the count before this subpath, so the first one gets 0.
    subpath->index = m_subpathCount++;
    subpath->previous = m_last;
    if (m_last != nullptr)
        m_last->next = subpath;
    else
        m_first = subpath;
    m_last = subpath;
    m_current = subpath;
    return subpath;
}

bool CPath::MoveTo(const CDoublePoint& point, const CMatrix3x3* /*matrix*/)
{
    if (!IsFinitePoint(point))
        return false;
    // Successive moves reuse the empty subpath, so only the last position counts. The point is
    // kept in the path until a segment takes it as its start.
    if ((m_current == nullptr || m_current->segmentCount > 0) && AppendSubpath() == nullptr)
        return false;
    m_startPoint = point;
    m_currentPoint = point;
    return true;
}

CPathSegment* CPath::AppendSegment(int32_t type, const CDoublePoint& end)
{
    // Drawing without a first MoveTo is allowed: the subpath then starts at the current point,
    // which is (0, 0) in a fresh path.
    if (m_current == nullptr)
    {
        if (AppendSubpath() == nullptr)
            return nullptr;
        m_startPoint = m_currentPoint;
    }
    CPathSegment* segment = new (std::nothrow) CPathSegment;
    if (segment == nullptr)
        return nullptr;
    segment->type = type;
    segment->start = m_currentPoint;
    segment->end = end;
    segment->previous = m_current->last;
    if (m_current->last != nullptr)
        m_current->last->next = segment;
    else
        m_current->first = segment;
    m_current->last = segment;
    ++m_current->segmentCount;
    m_current->flags = 1;
    m_currentPoint = end;
    // The segment is already linked when it is returned and the caller fills in a and b
    // afterwards. Callers must therefore check their input before the call, as nothing here takes
    // a segment out again.
    return segment;
}

bool CPath::LineTo(const CDoublePoint& point, const CMatrix3x3* /*matrix*/)
{
    return IsFinitePoint(point) && AppendSegment(keSegmentLine, point) != nullptr;
}

bool CPath::QuadTo(const CDoublePoint& control, const CDoublePoint& end, const CMatrix3x3* /*matrix*/)
{
    if (!IsFinitePoint(control) || !IsFinitePoint(end))
        return false;
    CPathSegment* segment = AppendSegment(keSegmentQuadratic, end);
    if (segment == nullptr)
        return false;
    segment->a = control;
    return true;
}

bool CPath::CubicTo(const CDoublePoint& c1, const CDoublePoint& c2, const CDoublePoint& end,
                    const CMatrix3x3* /*matrix*/)
{
    if (!IsFinitePoint(c1) || !IsFinitePoint(c2) || !IsFinitePoint(end))
        return false;
    CPathSegment* segment = AppendSegment(keSegmentCubic, end);
    if (segment == nullptr)
        return false;
    segment->a = c1;
    segment->b.point = c2;
    return true;
}

bool CPath::ArcTo(const CDoublePoint& radii, double rotationDegrees, int largeArc, int sweep, const CDoublePoint& end,
                  const CMatrix3x3* /*matrix*/)
{
    if (!IsFinitePoint(radii) || !std::isfinite(rotationDegrees) || !IsFinitePoint(end))
        return false;
    CPathSegment* segment = AppendSegment(keSegmentArc, end);
    if (segment == nullptr)
        return false;
    segment->a = radii;
    segment->b.arc.rotation = rotationDegrees;
    // Any non-zero flag is stored as 1, so readers may compare with 0 and 1.
    segment->b.arc.largeArc = largeArc != 0 ? 1 : 0;
    segment->b.arc.sweep = sweep != 0 ? 1 : 0;
    return true;
}

bool CPath::Close()
{
    if (m_current == nullptr)
        return false;
    m_current->closed = 1;
    if (!PointsEqual(m_currentPoint, m_startPoint) && AppendSegment(keSegmentLine, m_startPoint) == nullptr)
        return false;
    // Needed when no line was added: the two points may still differ by less than the tolerance,
    // and the next segment should start exactly at the start point.
    m_currentPoint = m_startPoint;
    return true;
}

CPath* CreatePath()
{
    return new (std::nothrow) CPath;
}

void ReleasePath(CPath* path)
{
    if (path != nullptr)
        path->Release();
}

CPath* CreateRectPath(double x0, double y0, double x1, double y1)
{
    CPath* path = CreatePath();
    if (path == nullptr)
        return nullptr;
    // The chain stops at the first step that fails. For corners (0, 0) and (10, 5) the lines run
    // to (10, 0), (10, 5) and (0, 5), and Close adds the fourth one back to (0, 0).
    const bool ok = path->BeginPath() && path->MoveTo({x0, y0}, nullptr) && path->LineTo({x1, y0}, nullptr) &&
                    path->LineTo({x1, y1}, nullptr) && path->LineTo({x0, y1}, nullptr) && path->Close() &&
                    path->EndPath();
    // A NaN or infinite coordinate also ends up here, since MoveTo and LineTo refuse it.
    if (!ok)
    {
        ReleasePath(path);
        return nullptr;
    }
    return path;
}

bool CPathIterator::Reset()
{
    m_subpath = m_path->FirstSubpath();
    m_segment = nullptr;
    m_subpathIndex = 0;
    m_moved = false;
    return true;
}

void CPathIterator::Advance()
{
    m_subpath = m_subpath->next;
    m_segment = nullptr;
    ++m_subpathIndex;
    m_moved = false;
}

// Each subpath passes through three states: its move is still due, segments remain, or the
// segments are used up. A closed rectangle gives a move, four lines and a close, six records in
// all. At the end of the path the result is false and the outputs are left untouched.
bool CPathIterator::Next(const CPathRecord** records, int* count)
{
    while (m_subpath != nullptr)
    {
        // The single record is overwritten by each call, so a caller must copy what it wants to
        // keep. Its subpath number is set before Advance can change the index, so a close still
        // carries the number of the subpath it ends.
        m_record = {};
        m_record.subpath = m_subpathIndex;
        if (!m_moved)
        {
            m_moved = true;
            m_segment = m_subpath->first;
            if (m_segment == nullptr)
            {
                Advance();
                continue;
            }
            m_record.kind = kePathMove;
            m_record.c = m_segment->start;
        }
        else if (m_segment != nullptr)
        {
            const CPathSegment& s = *m_segment;
            m_segment = s.next;
            // Record kinds lie one above segment types: a cubic, type 2, becomes kind 3.
            m_record.kind = s.type + 1;
            m_record.a = s.a;
            m_record.b = s.b;
            m_record.c = s.end;
        }
        else
        {
            // The flag and the start point are read before Advance moves m_subpath on. The first
            // segment exists here, because empty subpaths were skipped at the move.
            const bool closed = m_subpath->closed != 0;
            m_record.c = m_subpath->first->start;
            Advance();
            // An open subpath yields no record at its end, so the loop goes straight on to the
            // next subpath's move.
            if (!closed)
                continue;
            m_record.kind = kePathClose;
        }
        *records = &m_record;
        *count = 1;
        return true;
    }
    return false;
}

bool CPathIterator::IsFlat()
{
    for (const CSubpath* p = m_path->FirstSubpath(); p != nullptr; p = p->next)
        for (const CPathSegment* s = p->first; s != nullptr; s = s->next)
            if (s->type != keSegmentLine)
                return false;
    // A path without segments counts as flat.
    return true;
}

bool CPathIterator::IsSubpathClosed(int index)
{
    const CSubpath* p = m_path->FirstSubpath();
    for (int i = 0; p != nullptr && i < index; ++i)
        p = p->next;
    // A negative index skips the loop above and leaves p at the first subpath, so it has to be
    // refused explicitly. An index past the end leaves p null.
    if (p == nullptr || index < 0)
        return false;
    if (p->closed != 0)
        return true;
    // When first is set, last is set too, as AppendSegment updates both.
    return p->first != nullptr && PointsEqual(p->first->start, p->last->end);
}

CPathIterator* CreatePathIterator(const CPath* path)
{
    // The iterator's constructor already reads the path through Reset, so null must be turned away
    // before it runs.
    if (path == nullptr)
        return nullptr;
    return new (std::nothrow) CPathIterator(path);
}
