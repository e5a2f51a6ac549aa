#include "drawing/FlattenIterator.h"

#include "drawing/PathGeometry.h"

#include <new>

CFlattenIterator::CFlattenIterator(IPathIterator* source, double flatness, const CMatrix3x3* matrix, bool adopt)
    : m_source(source, AdoptOrShare(adopt)), m_flatness(flatness)
{
    if (matrix != nullptr)
    {
        m_matrixCopy = *matrix;
        m_matrix = &m_matrixCopy;
    }
    // The tolerance lives in the buffer, never in the process-wide flatness.
    m_buffer.SetTolerance(flatness);
}

bool CFlattenIterator::Reset()
{
    m_buffer.Reset();
    m_batch = nullptr;
    m_left = 0;
    m_current = m_start = {0.0, 0.0};
    return m_source->Reset();
}

bool CFlattenIterator::FlattenRecord(const CPathRecord& r)
{
    m_buffer.Reset();
    m_buffer.SetSubpathIndex(r.subpath);
    const CDoublePoint from = m_current;
    m_current = r.c;
    switch (r.kind)
    {
    case kePathQuadratic:
    {
        const CDoublePoint q[3] = {from, r.a, r.c};
        return FlattenQuadratic(&m_buffer, q, m_matrix, m_flatness);
    }
    case kePathCubic:
    {
        const CDoublePoint c[4] = {from, r.a, r.b.point, r.c};
        return FlattenCubic(&m_buffer, c, m_matrix, m_flatness);
    }
    default: break;
    }
    double startAngle = 0.0;
    double sweep = 0.0;
    CMatrix3x3 arc;
    if (ArcIsDegenerate(from, r.c, r.a) || !EndpointArcToCenter(&startAngle, &sweep, &arc, from, r.c, r.a,
                                                                r.b.arc.rotation, r.b.arc.largeArc, r.b.arc.sweep))
        return m_buffer.LineTo(r.c, m_matrix);
    return FlattenArc(&m_buffer, startAngle, sweep, &arc, m_matrix, m_flatness / 2.0);
}

bool CFlattenIterator::Next(const CPathRecord** records, int* count)
{
    for (;;)
    {
        if (m_buffer.Count() > 0)
            return m_buffer.Next(records, count);
        if (m_left <= 0 && !m_source->Next(&m_batch, &m_left))
            return false;
        // A run of flat records goes out as it is.
        int n = 0;
        for (; n < m_left; ++n)
        {
            const CPathRecord& r = m_batch[n];
            if (r.kind == kePathQuadratic || r.kind == kePathCubic || r.kind == kePathArc)
                break;
            if (r.kind == kePathMove)
                m_start = r.c;
            if (r.kind == kePathMove || r.kind == kePathLine)
                m_current = r.c;
            else if (r.kind == kePathClose)
                m_current = m_start;
        }
        if (n > 0)
        {
            *records = m_batch;
            *count = n;
            m_batch += n;
            m_left -= n;
            return true;
        }
        const CPathRecord& curve = *m_batch++;
        --m_left;
        if (!FlattenRecord(curve))
            return false;
    }
}

IPathIterator* CreateFlattenIterator(IPathIterator* source, double flatness, const CMatrix3x3* matrix, bool adopt)
{
    if (source == nullptr)
        return nullptr;
    CFlattenIterator* it = new (std::nothrow) CFlattenIterator(source, flatness, matrix, adopt);
    if (it == nullptr)
    {
        if (adopt)
            ReleaseIterator(source);
        return nullptr;
    }
    if (!it->Init())
    {
        it->Release();
        return nullptr;
    }
    return it;
}
