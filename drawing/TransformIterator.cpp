/*
 * Maps path records through a matrix, one per call. The current point and the subpath start are
 * kept in source coordinates, because an arc record does not hold its start point. An arc fills a
 * small queue that Next empties before it reads the source again. The returned record lives in the
 * iterator's own storage, so callers should use it before the next call.
 */
#include "drawing/TransformIterator.h"

#include <new>

CTransformIterator::CTransformIterator(IPathIterator* source, const CMatrix3x3* matrix, bool adopt)
    : m_source(source, AdoptOrBorrow(adopt))
{
    MatrixCopy(&m_matrix, matrix);
}

bool CTransformIterator::Reset()
{
    m_arcCount = m_arcRead = 0;
    m_batch = nullptr;
    m_left = 0;
    m_current = m_start = {0.0, 0.0};
    return m_source->Reset();
}

CDoublePoint CTransformIterator::Map(const CDoublePoint& p) const
{
    CDoublePoint mapped = p;
    MatrixTransformPoint(&m_matrix, &mapped);
    return mapped;
}

void CTransformIterator::ConvertArc(const CPathRecord& r)
{
    m_arcCount = m_arcRead = 0;
    const CDoublePoint from = m_current;
    m_current = r.c;
    double startAngle = 0.0;
    double sweep = 0.0;
    CMatrix3x3 arc;
    CDoublePoint pieces[kArcPointsCapacity];
    int n = 0;
    if (!ArcIsDegenerate(from, r.c, r.a) && EndpointArcToCenter(&startAngle, &sweep, &arc, from, r.c, r.a,
                                                                r.b.arc.rotation, r.b.arc.largeArc, r.b.arc.sweep))
        n = ArcToBeziers(pieces, startAngle, sweep, &arc);
    // No pieces means the arc is degenerate or has no centre. The line to its end keeps the
    // outline connected.
    if (n == 0)
    {
        m_arcRecords[0] = {};
        m_arcRecords[0].kind = kePathLine;
        m_arcRecords[0].c = Map(r.c);
        m_arcRecords[0].subpath = r.subpath;
        m_arcCount = 1;
        return;
    }
    for (int i = 0; i < n; ++i)
    {
        CPathRecord& out = m_arcRecords[i];
        out = {};
        out.kind = kePathCubic;
        // Each piece takes four points, and its first is skipped because a cubic starts at the
        // current point: piece 1 reads points 5, 6 and 7. Mapping comes after the split, since the
        // radii and rotation hold only in source coordinates.
        out.a = Map(pieces[4 * i + 1]);
        out.b.point = Map(pieces[4 * i + 2]);
        out.c = Map(pieces[4 * i + 3]);
        out.subpath = r.subpath;
    }
    m_arcCount = n;
}

bool CTransformIterator::Next(const CPathRecord** records, int* count)
{
    if (m_arcRead >= m_arcCount)
    {
        if (m_left <= 0 && !m_source->Next(&m_batch, &m_left))
            return false;
        const CPathRecord& r = *m_batch++;
        --m_left;
        // ConvertArc queues at least the fallback line, so control can fall through to the
        // hand-out at the end.
        if (r.kind == kePathArc)
            ConvertArc(r);
        else
        {
            m_out = r;
            switch (r.kind)
            {
            case kePathMove:
                m_start = m_current = r.c;
                m_out.c = Map(r.c);
                break;
            case kePathLine:
                m_current = r.c;
                m_out.c = Map(r.c);
                break;
            case kePathQuadratic:
                m_current = r.c;
                m_out.a = Map(r.a);
                m_out.c = Map(r.c);
                break;
            case kePathCubic:
                m_current = r.c;
                m_out.a = Map(r.a);
                m_out.b.point = Map(r.b.point);
                m_out.c = Map(r.c);
                break;
            case kePathClose:
                // Closing returns to the subpath's start, so an arc that follows without a move
                // begins there.
                m_current = m_start;
                m_out.c = Map(r.c);
                break;
            default: break;
            }
            *records = &m_out;
            *count = 1;
            return true;
        }
    }
    *records = &m_arcRecords[m_arcRead++];
    *count = 1;
    return true;
}

IPathIterator* CreateTransformIterator(IPathIterator* source, const CMatrix3x3* matrix, bool adopt)
{
    if (source == nullptr)
        return nullptr;
    CTransformIterator* it = new (std::nothrow) CTransformIterator(source, matrix, adopt);
    if (it == nullptr && adopt)
        ReleaseIterator(source);
    return it;
}
