/*
 * Turns paths and polygons into coverage masks that own a rasterizer. Both factories clear the
 * output rectangle, measure the mapped geometry, create a rasterizer for the clipped pixel
 * rectangle, replay the geometry into its path sink, delete the sink and wrap the rasterizer in a
 * mask. Ownership passes to the mask only at that last step, so until then each failure path has
 * to release the rasterizer itself. The finished mask answers bounds, offset and hit queries by
 * forwarding them to the rasterizer.
 */
#include "drawing/Mask.h"

#include "core/ImagingLibrary.h"
#include "core/RenderQuality.h"
#include "drawing/AntialiasResolve.h"
#include "drawing/CoverageRuns.h"
#include "drawing/PathSink.h"
#include "drawing/Rasterizer.h"

#include <algorithm>
#include <new>
#include <vector>

// clang-format off
CMask::CMask(CRasterizer* rasterizer) : m_rasterizer(rasterizer) {}
// clang-format on

CMask::~CMask()
{
    if (m_rasterizer != nullptr)
        m_rasterizer->Release();
}

int CMask::Release()
{
    // The new count is kept in a local because the object, and m_refs with it, is gone once delete
    // has run.
    const int refs = --m_refs;
    if (refs == 0)
        delete this;
    return refs;
}

void CMask::Render(ISpanSink* sink, int filter)
{
    RenderMaskResolved(m_rasterizer, sink, filter);
}

CMask* CMask::MakeRuns(int filter)
{
    return m_rasterizer != nullptr ? ConvertMaskToRuns(this, filter) : nullptr;
}

void CMask::GetBounds(CIntRect* out) const
{
    if (m_rasterizer != nullptr)
        m_rasterizer->GetBounds(out);
    else
        *out = CIntRect{0, 0, 0, 0};
}

bool CMask::HitTest(int x, int y)
{
    // The pixel is tested as the unit square to the right of and below its corner, so (3, 5) asks
    // about 3..4 by 5..6.
    return m_rasterizer != nullptr &&
           m_rasterizer->IntersectsRect(CDoubleRect{static_cast<double>(x), static_cast<double>(y), x + 1.0, y + 1.0});
}

void CMask::Offset(int dx, int dy)
{
    if (m_rasterizer != nullptr)
        m_rasterizer->Offset(dx, dy);
}

bool CMask::IntersectsRect(const CIntRect&)
{
    return false;
}

namespace
{
const CRenderQuality& QualityOrDefault(const CRenderQuality* quality)
{
    return quality != nullptr ? *quality : *GetDefaultRenderQuality();
}

// A rasterizer for the rectangle (clipped), or null.
CRasterizer* MakeRasterizer(const CIntRect& pixelRect, int type, const CRenderQuality& q, const CIntRect* clip,
                            CIntRect* outRect, bool exact)
{
    const CIntRect limit = MaskClip(clip);
    CIntRect r;
    // An empty intersection returns before outRect is written, so the caller keeps the zero
    // rectangle it stored at its start.
    if (!IntersectRects(&r, &pixelRect, &limit))
        return nullptr;
    if (outRect != nullptr)
        *outRect = r;
    const int factor = std::min(kMaxRasterFactor, std::max(kMinRasterFactor, static_cast<int>(q.antialias)));
    return CreateRasterizer(r, q.fillRule, factor, exact, type);
}
}  // namespace

CMask* CreatePathMask(IPathIterator* path, int type, const CRenderQuality* quality, const CIntRect* clip,
                      const CMatrix3x3* matrix, CIntRect* outRect, bool exact)
{
    if (outRect != nullptr)
        *outRect = CIntRect{0, 0, 0, 0};
    if (path == nullptr)
        return nullptr;
    const CRenderQuality& q = QualityOrDefault(quality);
    CBoundsSink bounds;
    if (!SendPathToSink(&bounds, path, matrix, true) || !bounds.HasPoints())
        return nullptr;
    CDoubleRect b = bounds.Bounds();
    const int axes = CountDoubleRectAxes(&b);
    if (axes != 2 && !(type == keMaskThinLine && axes == 1))
        return nullptr;
    // The widening has to follow the axis test: a flat line from (2, 3) to (10, 3) becomes 9 by 1
    // here and would otherwise count as having extent on both axes.
    b.x1 += 1.0;
    b.y1 += 1.0;
    CIntRect pixelRect;
    RoundOutRect(&pixelRect, &b);
    CRasterizer* rasterizer = MakeRasterizer(pixelRect, type, q, clip, outRect, exact);
    if (rasterizer == nullptr)
        return nullptr;
    CRasterPathSink* sink = rasterizer->CreatePathSink();
    // A replay that fails (a non-finite point) gives no mask rather than a
    // partial one.
    const bool replayed = sink != nullptr && SendPathToSink(sink, path, matrix, type != keMaskThinLine);
    delete sink;
    CMask* mask = replayed ? new (std::nothrow) CMask(rasterizer) : nullptr;
    // A null mask means a missing sink, a failed replay or a failed allocation. In each case the
    // creation reference is still held here, whereas a constructed mask drops it in its
    // destructor.
    if (mask == nullptr)
        rasterizer->Release();
    return mask;
}

CMask* CreatePolygonMask(const CDoublePoint* points, int count, const CRenderQuality* quality, const CIntRect* clip,
                         const CMatrix3x3* matrix, CIntRect* outRect, bool exact)
{
    if (outRect != nullptr)
        *outRect = CIntRect{0, 0, 0, 0};
    if (points == nullptr || count <= 0)
        return nullptr;
    std::vector<CDoublePoint> mapped(points, points + count);
    MatrixTransformPoints(matrix, mapped.data(), count);
    // The points are checked after the transform, because the matrix can turn finite input into
    // non-finite output.
    for (const CDoublePoint& p : mapped)
        if (!IsFinitePoint(p))
            return nullptr;
    CIntRect pixelRect;
    if (!PointsMaskBounds(&pixelRect, mapped.data(), count, clip))
        return nullptr;
    const CRenderQuality& q = QualityOrDefault(quality);
    CRasterizer* rasterizer = MakeRasterizer(pixelRect, keMaskFill, q, clip, outRect, exact);
    if (rasterizer == nullptr)
        return nullptr;
    CRasterPathSink* sink = rasterizer->CreatePathSink();
    bool ok = sink != nullptr && sink->MoveTo(mapped[0], nullptr);
    // The loop stops at the first segment the sink refuses, and the closing edge back to the first
    // point is then skipped as well.
    for (int i = 1; ok && i < count; ++i)
        ok = sink->LineTo(mapped[static_cast<size_t>(i)], nullptr);
    ok = ok && sink->LineTo(mapped[0], nullptr);
    delete sink;
    CMask* mask = ok ? new (std::nothrow) CMask(rasterizer) : nullptr;
    if (mask == nullptr)
        rasterizer->Release();
    return mask;
}
