/*
 * Bends an outline along a measured path, one source record at a time. Next hands out what the
 * buffer holds, and once it is empty WarpRecord refills it from the next record. Drawn segments
 * become cubic pieces for RefitPiece, whose curve fitter returns its results through AddBezier
 * into the same buffer. Init must succeed before use, which the factory sees to. Warping moves the
 * position of the borrowed measure and does not put it back.
 */
#include "drawing/WarpIterator.h"

#include "drawing/PathGeometry.h"

#include <algorithm>
#include <cmath>
#include <new>

CWarpIterator::CWarpIterator(IPathIterator* source, IPathMeasure* measure, const CMatrix3x3* matrix, uint32_t flags)
    : m_source(source, CSourceRef::keBorrow), m_measure(measure), m_flags(flags)
{
    if (matrix != nullptr)
    {
        m_matrixCopy = *matrix;
        m_matrix = &m_matrixCopy;
    }
    m_buffer.SetTolerance(m_flatness);
}

bool CWarpIterator::Reset()
{
    m_buffer.Reset();
    m_batch = nullptr;
    m_left = 0;
    m_current = m_start = {0.0, 0.0};
    m_highestSubpath = -1;
    return m_source->Reset();
}

CDoublePoint CWarpIterator::Warp(const CDoublePoint& p)
{
    CDoublePoint q = p;
    MatrixTransformPoint(m_matrix, &q);
    // If q is (10, 2), the point at distance 10 is (50, 30) and the normal there is (0, 1), the
    // result is (50, 32).
    m_measure->SetPosition(q.x);
    const CDoublePoint at = m_measure->Point();
    const CDoublePoint normal = m_measure->Normal();
    return {at.x + normal.x * q.y, at.y + normal.y * q.y};
}

bool CWarpIterator::AddBezier(const CDoublePoint* controls, int count)
{
    // The first control is left out because the buffer's cubic starts at its current point. The
    // points are already warped, so no matrix is passed.
    return count == 4 && m_buffer.CubicTo(controls[1], controls[2], controls[3], nullptr);
}

// Sample count m = round(L / 4) within 3..20 from the warped polyline length
// L; a piece sampled more coarsely than that is sampled again with m + 3.
bool CWarpIterator::RefitPiece(const CDoublePoint piece[4], int* samples)
{
    CDoublePoint warped[kWarpMaxSamples];
    int n = std::clamp(*samples, 2, kWarpMaxSamples);
    int m = n;
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        EvalCubicForward(warped, n, piece, 0.0);
        double length = 0.0;
        for (int i = 0; i < n; ++i)
        {
            warped[i] = Warp(warped[i]);
            if (i > 0)
                length += std::hypot(warped[i].x - warped[i - 1].x, warped[i].y - warped[i - 1].y);
        }
        const double wanted = std::round(length * 0.25);
        m = std::isfinite(wanted) ? static_cast<int>(std::clamp(wanted, 3.0, 20.0)) : kWarpMaxSamples;
        // A length of 60 wants 15 samples: a piece tried with 6 is sampled again with 18, while
        // one tried with 15 or more is kept. At the maximum count a retry could gain nothing.
        if (n >= m || n == kWarpMaxSamples)
            break;
        n = std::min(m + 3, kWarpMaxSamples);
    }
    *samples = m;
    return FitBezierCurves(this, warped, n, kWarpFitTolerance);
}

bool CWarpIterator::WarpRecord(const CPathRecord& r)
{
    m_buffer.Reset();
    m_subpath = r.subpath;
    m_highestSubpath = std::max(m_highestSubpath, r.subpath);
    m_buffer.SetSubpathIndex(r.subpath);
    // Both points stay unwarped, because the next segment has to be split in source coordinates
    // before it is bent.
    const CDoublePoint from = m_current;
    m_current = r.c;
    switch (r.kind)
    {
    case kePathMove: m_start = r.c; return m_buffer.MoveTo(Warp(r.c), nullptr);
    case kePathClose: m_current = m_start; return m_buffer.Close();
    default: break;
    }
    CDoublePoint pieces[kArcPointsCapacity];
    int count = 1;
    if (r.kind == kePathQuadratic)
        QuadraticToCubic(pieces, from, r.a, r.c);
    else if (r.kind == kePathCubic)
        pieces[0] = from, pieces[1] = r.a, pieces[2] = r.b.point, pieces[3] = r.c;
    else
    {
        count = 0;
        double startAngle = 0.0;
        double sweep = 0.0;
        CMatrix3x3 arc;
        if (r.kind == kePathArc && !ArcIsDegenerate(from, r.c, r.a) &&
            EndpointArcToCenter(&startAngle, &sweep, &arc, from, r.c, r.a, r.b.arc.rotation, r.b.arc.largeArc,
                                r.b.arc.sweep))
            count = ArcToBeziers(pieces, startAngle, sweep, &arc);
        if (count == 0)
        {
            // Straight lines become cubics too, since a line may have to curve with the path.
            LineToCubic(pieces, from, r.c);
            count = 1;
        }
    }
    // Starting at the maximum means the first piece is never sampled twice. The later pieces of an
    // arc start from the count the piece before them wanted.
    int samples = kWarpMaxSamples;
    for (int i = 0; i < count; ++i)
        if (!RefitPiece(pieces + 4 * i, &samples))
            return false;
    return true;
}

bool CWarpIterator::Next(const CPathRecord** records, int* count)
{
    for (;;)
    {
        if (m_buffer.Count() > 0)
            return m_buffer.Next(records, count);
        if (m_left <= 0 && !m_source->Next(&m_batch, &m_left))
            return false;
        const CPathRecord& r = *m_batch++;
        --m_left;
        if (!WarpRecord(r))
            return false;
    }
}

IPathIterator* CreateWarpIterator(IPathIterator* source, IPathMeasure* measure, const CMatrix3x3* matrix,
                                  uint32_t flags)
{
    if (source == nullptr || measure == nullptr)
        return nullptr;
    CWarpIterator* it = new (std::nothrow) CWarpIterator(source, measure, matrix, flags);
    if (it != nullptr && !it->Init())
    {
        it->Release();
        return nullptr;
    }
    return it;
}
