// CRectMask: an axis-aligned rectangle with fractional (antialiased)
// edges, painted without a rasterizer: at most three spans per row.
//
// Each axis splits into a partial first pixel, whole pixels and a partial
// last pixel (a rectangle within one pixel is one piece holding its width);
// a pixel's coverage is round(255 x its x fraction x its y fraction).
// Nothing is painted outside the integer rectangle.
#pragma once

#include "drawing/Mask.h"

class CRectMask : public CMask
{
public:
    // Pixel units, x0 <= x1 and y0 <= y1 (an empty rectangle paints nothing).
    explicit CRectMask(const CDoubleRect& rect);

    bool IsRectangle() const override { return true; }
    void Render(ISpanSink* sink, int filter) override;
    bool HasFinalCoverage() const override { return true; }
    CMask* MakeRuns(int) override { return nullptr; }
    // The integer rectangle (RoundOutRect).
    void GetBounds(CIntRect* out) const override { *out = m_bounds; }
    bool HitTest(int x, int y) override;
    void Offset(int dx, int dy) override;
    bool IntersectsRect(const CIntRect& rect) override;

    const CDoubleRect& Rect() const { return m_rect; }

private:
    CDoubleRect m_rect;
    CIntRect m_bounds;
};

// The rectangle through the matrix: when its mapped corners still form an
// axis-aligned rectangle of the same orientation, a CRectMask of it clipped
// to the clip (the default limit when null or all zero); otherwise the path
// mask of the rectangle (type 0, the quality, clip, matrix and exact flag).
CMask* CreateRectMask(const CDoubleRect& rect, const CRenderQuality* quality, const CIntRect* clip,
                      const CMatrix3x3* matrix, bool exact);
