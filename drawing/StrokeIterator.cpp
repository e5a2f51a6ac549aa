#include "drawing/StrokeIterator.h"

#include "drawing/DashIterator.h"
#include "drawing/FlattenIterator.h"
#include "drawing/ForwardIterator.h"
#include "drawing/PathGeometry.h"

#include <new>

CStrokeIterator::CStrokeIterator(IPathIterator* source, const CStrokePen& pen, const CMatrix3x3* matrix, int antialias,
                                 bool adopt)
    : m_source(source, AdoptOrShare(adopt)), m_pen(pen)
{
    m_pen.AdjustWidthForAntialias(antialias);
    if (matrix != nullptr)
    {
        m_matrixCopy = *matrix;
        m_matrix = &m_matrixCopy;
    }
}

CStrokeIterator::~CStrokeIterator()
{
    ReleaseStroker();
}

void CStrokeIterator::ReleaseStroker()
{
    if (m_stroker != nullptr)
        m_stroker->Release();
    m_stroker = nullptr;
}

bool CStrokeIterator::Init()
{
    m_counting = true;
    m_totals.clear();
    m_outOfMemory = false;
    if (Reset())
    {
        const CPathRecord* records = nullptr;
        int count = 0;
        while (Next(&records, &count))
        {
        }
    }
    // A failed reset or a curve ends the real pass the same way; only
    // running out of memory fails the construction.
    m_counting = false;
    try
    {
        m_totals = m_counters;
    }
    catch (...)
    {
        return false;
    }
    Reset();
    return !m_outOfMemory;
}

bool CStrokeIterator::Reset()
{
    ReleaseStroker();
    m_points.clear();
    m_hasPending = false;
    m_ended = false;
    m_batch = nullptr;
    m_left = 0;
    m_counters.assign(m_counters.size(), 0);
    return m_source->Reset();
}

bool CStrokeIterator::AddPoint(const CDoublePoint& p, int subpath)
{
    const size_t n = m_points.size();
    if (n == 0)
    {
        m_pieceSubpath = subpath;
        ISubpathInfo* info = m_source->GetSubpathInfo();
        m_pieceClosed = info != nullptr && info->IsSubpathClosed(subpath);
    }
    else if (PointsEqual(m_points[n - 1], p))
        return true;
    else if (n >= 2 && IsStraightVertex(m_points[n - 2], m_points[n - 1], p))
    {
        m_points[n - 1] = p;
        return true;
    }
    try
    {
        m_points.push_back(p);
    }
    catch (...)
    {
        m_outOfMemory = true;
        return false;
    }
    return true;
}

bool CStrokeIterator::StrokePiece(bool closed, const CPathRecord** records, int* count)
{
    const int index = m_pieceSubpath;
    bool first = true;
    bool last = true;
    if (index >= 0)
    {
        const size_t slot = static_cast<size_t>(index);
        try
        {
            if (m_counters.size() <= slot)
                m_counters.resize(slot + 1, 0);
        }
        catch (...)
        {
            m_outOfMemory = true;
            m_points.clear();
            m_ended = true;
            return false;
        }
        const int counter = ++m_counters[slot];
        first = counter == 1;
        last = slot < m_totals.size() && counter == m_totals[slot];
    }
    const int startEnd = CStrokePen::StartEndIndex(first, m_pieceClosed);
    const int endEnd = CStrokePen::EndEndIndex(last, m_pieceClosed);
    if (closed)
        while (m_points.size() > 1 && PointsEqual(m_points.back(), m_points.front()))
            m_points.pop_back();
    if (m_counting)
    {
        m_points.clear();
        return false;
    }
    m_stroker = CreateStroker(m_points.data(), static_cast<int>(m_points.size()), index, closed, &m_pen, startEnd,
                              endEnd, m_matrix);
    m_points.clear();
    if (m_stroker == nullptr)
    {
        m_outOfMemory = true;
        m_ended = true;
        return false;
    }
    return m_stroker->Next(records, count);
}

bool CStrokeIterator::Next(const CPathRecord** records, int* count)
{
    for (;;)
    {
        if (m_stroker != nullptr)
        {
            if (m_stroker->Next(records, count))
                return true;
            ReleaseStroker();
        }
        if (m_ended)
            return false;
        if (m_hasPending)
        {
            m_hasPending = false;
            if (!AddPoint(m_pendingMove, m_pendingSubpath))
                m_ended = true;
            continue;
        }
        if (m_left <= 0 && !m_source->Next(&m_batch, &m_left))
        {
            m_ended = true;
            if (m_points.size() >= 2 && StrokePiece(false, records, count))
                return true;
            m_points.clear();
            continue;
        }
        const CPathRecord& r = *m_batch++;
        --m_left;
        switch (r.kind)
        {
        case kePathMove:
            m_subpathStart = r.c;
            if (m_points.size() >= 2)
            {
                m_pendingMove = r.c;
                m_pendingSubpath = r.subpath;
                m_hasPending = true;
                if (StrokePiece(false, records, count))
                    return true;
                break;
            }
            m_points.clear();
            if (!AddPoint(r.c, r.subpath))
                m_ended = true;
            break;
        case kePathLine:
            if (!AddPoint(r.c, r.subpath))
                m_ended = true;
            break;
        case kePathClose:
        {
            const int n = RemoveClosingDuplicates(m_points.data(), static_cast<int>(m_points.size()));
            m_points.resize(static_cast<size_t>(n));
            // Drawing goes on from the subpath's start.
            m_pendingMove = m_subpathStart;
            m_pendingSubpath = r.subpath;
            m_hasPending = true;
            if (n >= 2 && StrokePiece(n > 2, records, count))
                return true;
            m_points.clear();
            break;
        }
        default:
            // Curves: the input must be flat.
            ReleaseStroker();
            m_points.clear();
            m_ended = true;
            return false;
        }
    }
}

IPathIterator* CreateStrokeIterator(IPathIterator* source, const CStrokePen* pen, const CMatrix3x3* matrix,
                                    int antialias, bool adopt)
{
    if (source == nullptr || pen == nullptr)
    {
        if (adopt)
            ReleaseIterator(source);
        return nullptr;
    }
    CStrokeIterator* it = nullptr;
    try
    {
        it = new CStrokeIterator(source, *pen, matrix, antialias, adopt);
    }
    catch (...)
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

IPathIterator* BuildStrokePipeline(IPathIterator* source, int type, const CStrokePen* pen, const CMatrix3x3* matrix,
                                   double flatness, int antialias, bool adopt)
{
    IPathIterator* chain = CreateFlattenIterator(source, flatness, matrix, adopt);
    if (chain == nullptr)
        return nullptr;
    if (type == keStrokeThinLine || type == keStrokeThinLineAlt)
        return CreateForwardIterator(chain, true);
    if (pen == nullptr)
    {
        ReleaseIterator(chain);
        return nullptr;
    }
    if (pen->DashCount() != 0)
    {
        chain = CreateDashIterator(chain, pen, true);
        if (chain == nullptr)
            return nullptr;
    }
    return CreateStrokeIterator(chain, pen, matrix, antialias, true);
}

bool CanUseThinLine(const CStrokePen* pen, const CRenderQuality* quality, const CMatrix3x3* matrix)
{
    if (pen == nullptr || quality == nullptr || quality->option == 0)
        return false;
    if (pen->Dashes() != nullptr || pen->DashCount() > 0 || !(pen->width <= 1.0))
        return false;
    if (!MatrixIsTranslationOnly(matrix) && !pen->IsDeviceWidth())
        return false;
    if (quality->antialias != 1)
        return false;
    for (const CLineEnd& end : pen->ends)
        if (end.capKind < 0 || end.capKind > 2)
            return false;
    return true;
}
