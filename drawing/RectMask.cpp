/*
 * Paints an upright rectangle as coverage spans worked out directly from its fractional edges. The
 * constructor and Offset derive m_bounds from m_rect; Render then splits each axis over those
 * bounds with AxisPieces and multiplies the two fractions for each pixel. CreateRectMask chooses
 * this mask when the mapped corners stay upright and hands other shapes to a path mask.
 */
#include "drawing/RectMask.h"

#include "drawing/Path.h"
#include "drawing/Rasterizer.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace
{
// Serves two tests: a pixel fraction this close to 1 counts as whole, and mapped corner
// coordinates this close together count as equal.
constexpr double kEdgeTolerance = 1e-8;

struct CAxisPiece
{
    int start;
    int length;
    double fraction;
};

// Pieces of [a0, a1] over the pixels lo .. hi - 1 of its integer range.
int AxisPieces(double a0, double a1, int lo, int hi, CAxisPiece out[3])
{
    if (hi <= lo)
        return 0;
    // With both edges in one pixel the coverage is the width: 2.25 to 2.75 gives 0.5. The two-edge
    // steps below would emit that pixel twice, at 0.75 each.
    if (hi - lo == 1)
    {
        const double f = std::min(1.0, std::max(0.0, a1 - a0));
        out[0] = CAxisPiece{lo, 1, 1.0 - f < kEdgeTolerance ? 1.0 : f};
        return 1;
    }
    int n = 0;
    int first = lo;
    int end = hi;
    // For 1.25 to 4.5 over pixels 1 to 4, lf is 0.75 and rf is 0.5, so the pieces are pixel 1 at
    // 0.75, pixels 2 and 3 at 1.0, and pixel 4 at 0.5.
    const double lf = std::min(1.0, lo + 1.0 - a0);
    if (1.0 - lf >= kEdgeTolerance)
    {
        out[n++] = CAxisPiece{lo, 1, lf};
        first = lo + 1;
    }
    const double rf = std::min(1.0, a1 - (hi - 1.0));
    const bool rightPartial = 1.0 - rf >= kEdgeTolerance;
    if (rightPartial)
        end = hi - 1;
    // Two adjoining partial pixels leave no whole pixel between them, so the middle piece is
    // dropped.
    if (end > first)
        out[n++] = CAxisPiece{first, end - first, 1.0};
    if (rightPartial)
        out[n++] = CAxisPiece{hi - 1, 1, rf};
    return n;
}
}  // namespace

CRectMask::CRectMask(const CDoubleRect& rect) : CMask(nullptr), m_rect(rect)
{
    RoundOutRect(&m_bounds, &m_rect);
}

void CRectMask::Render(ISpanSink* sink, int)
{
    if (sink == nullptr || m_bounds.IsEmpty())
        return;
    CAxisPiece xs[3];
    CAxisPiece ys[3];
    const int nx = AxisPieces(m_rect.x0, m_rect.x1, m_bounds.left, m_bounds.right, xs);
    const int ny = AxisPieces(m_rect.y0, m_rect.y1, m_bounds.top, m_bounds.bottom, ys);
    for (int j = 0; j < ny; ++j)
        for (int y = ys[j].start; y < ys[j].start + ys[j].length; ++y)
            for (int i = 0; i < nx; ++i)
            {
                // A corner pixel half covered on both axes gets 0.25 x 255 = 63.75, rounded to 64;
                // products that round to 0 are not sent.
                const long c = std::lround(xs[i].fraction * ys[j].fraction * 255.0);
                if (c > 0)
                    sink->AddSpan(xs[i].start, y, static_cast<uint8_t>(std::min(255L, c)), xs[i].length);
            }
}

bool CRectMask::HitTest(int x, int y)
{
    return IntersectsRect(CIntRect{x, y, x + 1, y + 1});
}

void CRectMask::Offset(int dx, int dy)
{
    OffsetDoubleRect(&m_rect, dx, dy);
    RoundOutRect(&m_bounds, &m_rect);
}

bool CRectMask::IntersectsRect(const CIntRect& rect)
{
    return !m_bounds.IsEmpty() && !rect.IsEmpty() && IntersectRects(nullptr, &m_bounds, &rect);
}

CMask* CreateRectMask(const CDoubleRect& rect, const CRenderQuality* quality, const CIntRect* clip,
                      const CMatrix3x3* matrix, bool exact)
{
    CDoublePoint c[4] = {{rect.x0, rect.y0}, {rect.x1, rect.y0}, {rect.x0, rect.y1}, {rect.x1, rect.y1}};
    MatrixTransformPoints(matrix, c, 4);
    auto same = [](double a, double b) { return std::fabs(a - b) < kEdgeTolerance; };
    // Corners 0 and 3 are opposite. The strict comparisons turn away flipped and empty rectangles,
    // which then take the path route.
    if (same(c[0].x, c[2].x) && same(c[1].x, c[3].x) && same(c[0].y, c[1].y) && same(c[2].y, c[3].y) &&
        c[0].x < c[3].x && c[0].y < c[3].y)
    {
        const CIntRect limit = MaskClip(clip);
        CDoubleRect mapped{c[0].x, c[0].y, c[3].x, c[3].y};
        CDoubleRect clipped;
        // The negated comparisons also catch NaN. A rectangle clipped away still yields a mask,
        // one that paints nothing, so null keeps meaning failure.
        if (!ClipDoubleRect(&clipped, &limit, &mapped) || !(clipped.x0 < clipped.x1) || !(clipped.y0 < clipped.y1))
            clipped = CDoubleRect{0.0, 0.0, 0.0, 0.0};
        return new (std::nothrow) CRectMask(clipped);
    }
    CPath* path = CreateRectPath(rect.x0, rect.y0, rect.x1, rect.y1);
    if (path == nullptr)
        return nullptr;
    CPathIterator* it = CreatePathIterator(path);
    CMask* mask = it != nullptr ? CreatePathMask(it, keMaskFill, quality, clip, matrix, nullptr, exact) : nullptr;
    ReleaseIterator(it);
    ReleasePath(path);
    return mask;
}
