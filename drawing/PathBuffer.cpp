/*
 * Stores path commands as records in an array that SetCapacity allocates and Next hands back. The
 * drawing commands go through Append, which needs room and a finite end point, stamps the current
 * subpath index and moves the current point; AddRecord copies a finished record and checks only
 * for room. The array does not grow, so a buffer without capacity refuses its first record.
 */
#include "drawing/PathBuffer.h"

#include <algorithm>
#include <new>

bool CPathBuffer::SetCapacity(int n)
{
    // The counters drop to zero before the allocation, so a failed one leaves a buffer that
    // refuses records rather than one that indexes a null array.
    m_records.reset();
    m_capacity = 0;
    m_count = 0;
    m_readPosition = 0;
    if (n <= 0)
        return true;
    m_records.reset(new (std::nothrow) CPathRecord[static_cast<size_t>(n)]);
    if (m_records == nullptr)
        return false;
    m_capacity = n;
    return true;
}

void CPathBuffer::SetSubpathIndex(int index)
{
    m_subpath = index;
    m_highestSubpath = std::max(m_highestSubpath, index);
}

double CPathBuffer::Tolerance()
{
    return m_hasTolerance ? m_tolerance : GetDefaultFlatness();
}

CPathRecord* CPathBuffer::Append(int32_t kind, const CDoublePoint& end)
{
    if (m_count >= m_capacity || !IsFinitePoint(end))
        return nullptr;
    CPathRecord* r = &m_records[static_cast<size_t>(m_count++)];
    *r = {};
    r->kind = kind;
    r->c = end;
    r->subpath = m_subpath;
    m_highestSubpath = std::max(m_highestSubpath, m_subpath);
    m_current = end;
    return r;
}

bool CPathBuffer::MoveTo(const CDoublePoint& point, const CMatrix3x3* /*matrix*/)
{
    return Append(kePathMove, point) != nullptr;
}

bool CPathBuffer::LineTo(const CDoublePoint& point, const CMatrix3x3* /*matrix*/)
{
    return Append(kePathLine, point) != nullptr;
}

bool CPathBuffer::Close()
{
    // The record ends at the current point, which therefore stays where it was.
    const CDoublePoint current = m_current;
    return Append(kePathClose, current) != nullptr;
}

bool CPathBuffer::QuadTo(const CDoublePoint& control, const CDoublePoint& end, const CMatrix3x3* /*matrix*/)
{
    // Checked before Append, which takes a slot and moves the current point; a refused curve
    // leaves both alone.
    if (!IsFinitePoint(control))
        return false;
    CPathRecord* r = Append(kePathQuadratic, end);
    if (r != nullptr)
        r->a = control;
    return r != nullptr;
}

bool CPathBuffer::CubicTo(const CDoublePoint& c1, const CDoublePoint& c2, const CDoublePoint& end,
                          const CMatrix3x3* /*matrix*/)
{
    if (!IsFinitePoint(c1) || !IsFinitePoint(c2))
        return false;
    CPathRecord* r = Append(kePathCubic, end);
    if (r != nullptr)
    {
        r->a = c1;
        r->b.point = c2;
    }
    return r != nullptr;
}

bool CPathBuffer::ArcTo(const CDoublePoint& radii, double rotationDegrees, int largeArc, int sweep,
                        const CDoublePoint& end, const CMatrix3x3* /*matrix*/)
{
    if (!IsFinitePoint(radii) || !std::isfinite(rotationDegrees))
        return false;
    CPathRecord* r = Append(kePathArc, end);
    if (r != nullptr)
    {
        r->a = radii;
        r->b.arc.rotation = rotationDegrees;
        r->b.arc.largeArc = largeArc;
        r->b.arc.sweep = sweep;
    }
    return r != nullptr;
}

bool CPathBuffer::AddRecord(const CPathRecord& record)
{
    if (m_count >= m_capacity)
        return false;
    m_records[static_cast<size_t>(m_count++)] = record;
    m_highestSubpath = std::max(m_highestSubpath, record.subpath);
    m_current = record.c;
    return true;
}

bool CPathBuffer::Reset()
{
    m_count = 0;
    m_readPosition = 0;
    m_subpath = 0;
    m_highestSubpath = -1;
    m_closed = false;
    return true;
}

bool CPathBuffer::Next(const CPathRecord** records, int* count)
{
    if (m_readPosition >= m_count)
        return false;
    *records = m_records.get() + m_readPosition;
    *count = m_count - m_readPosition;
    // The storage stays allocated, so the batch remains readable until the next append, which
    // writes from slot 0 again.
    m_count = 0;
    m_readPosition = 0;
    return true;
}
