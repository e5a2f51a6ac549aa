// CMask: a coverage mask, what a path becomes before it is painted. The
// base holds a rasterizer (drawing/Rasterizer.h) and renders it through the
// antialias resolve into a span sink; the rectangle mask and the coverage
// runs (drawing/RectMask.h, drawing/CoverageRuns.h) derive from it and
// paint without one.
//
// Masks are reference-counted from 1; the last Release destroys the mask
// and releases its rasterizer. Positions are pixels.
#pragma once

#include "core/Geometry.h"
#include "core/SpanSink.h"

class CRasterizer;
class CRenderQuality;
class IPathIterator;

// Mask types: a thin line (subpaths stay open, a path with extent on one
// axis only is accepted, the outline rule) or an area fill (0, 1, 2 alike).
enum : int
{
    keMaskFill = 0,
    keMaskThinLine = 3,
};

class CMask
{
public:
    // Takes over the caller's reference to the rasterizer (may be null).
    explicit CMask(CRasterizer* rasterizer);
    virtual ~CMask();
    CMask(const CMask&) = delete;
    CMask& operator=(const CMask&) = delete;

    virtual bool IsRectangle() const { return false; }
    // The coverage through the resolve filter (render-quality codes).
    virtual void Render(ISpanSink* sink, int filter);
    // Whether Render paints final coverage without a resolve.
    virtual bool HasFinalCoverage() const { return false; }
    // A new run mask of the coverage, or null.
    virtual CMask* MakeRuns(int filter);
    // The pixel rectangle; empty without a rasterizer.
    virtual void GetBounds(CIntRect* out) const;
    // Whether the pixel at (x, y) has coverage.
    virtual bool HitTest(int x, int y);
    virtual void Offset(int dx, int dy);
    // This mask answers false; the derived masks test their coverage.
    virtual bool IntersectsRect(const CIntRect& rect);

    int AddRef() { return ++m_refs; }
    int Release();
    CRasterizer* GetRasterizer() const { return m_rasterizer; }

private:
    int m_refs = 1;
    CRasterizer* m_rasterizer;
};

// The path through the matrix as a mask of the given type:
//   1. bounds of the path (open subpaths closed); an unmeasurable path gives
//      null unless the type is a thin line with extent on one axis;
//   2. the bounds widened by one pixel right and below, rounded out, and
//      intersected with the clip (an all-zero or null clip is the default
//      limit of drawing/Rasterizer.h), written to outRect;
//   3. a rasterizer for that rectangle (the quality's fill rule, antialias
//      level clamped to 1..8, exact as its shared-buffer flag, the type as
//      mode) receives the path, open subpaths closed unless a thin line.
// Null for an empty rectangle, a path whose replay fails (non-finite
// points) or when memory runs out. A null quality is the library default.
CMask* CreatePathMask(IPathIterator* path, int type, const CRenderQuality* quality, const CIntRect* clip,
                      const CMatrix3x3* matrix, CIntRect* outRect, bool exact);
// n points (mapped through the matrix) as one closed polygon, an area fill
// sized by PointsMaskBounds.
CMask* CreatePolygonMask(const CDoublePoint* points, int count, const CRenderQuality* quality, const CIntRect* clip,
                         const CMatrix3x3* matrix, CIntRect* outRect, bool exact);
