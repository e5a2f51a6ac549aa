// Small pieces the scenes share: colour words, owned paths and painters, the
// shapes the scenes are made of, and fill and stroke calls that set a solid
// paint first.
#pragma once

#include "drawing/Canvas.h"
#include "drawing/Painter.h"
#include "drawing/Path.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vecdraw
{

// Colour word: red in the low byte, then green, blue, alpha.
constexpr uint32_t Rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 255)
{
    return r | (g << 8) | (b << 16) | (a << 24);
}

struct CPathRelease
{
    void operator()(CPath* path) const { ReleasePath(path); }
};
using CPathPtr = std::unique_ptr<CPath, CPathRelease>;

struct CPainterRelease
{
    void operator()(CPainter* painter) const
    {
        if (painter != nullptr)
            painter->Release();
    }
};
using CPainterPtr = std::unique_ptr<CPainter, CPainterRelease>;

// Straight segments through the points, closed when asked.
CPathPtr Polyline(const std::vector<CDoublePoint>& points, bool closed);
// A star of n points on radius r that joins every step-th point (a
// self-intersecting polygon for step > 1).
CPathPtr Star(CDoublePoint centre, double r, int n, int step);
// A full circle as two arcs.
CPathPtr Circle(CDoublePoint centre, double r);

// Fill or stroke with a solid paint of the colour; false when the path is
// missing or the canvas call fails.
bool FillPathIn(ICanvas& canvas, const CPath* path, uint32_t colour, const CMatrix3x3* matrix = nullptr);
bool StrokePathIn(ICanvas& canvas, const CPath* path, uint32_t colour, const CMatrix3x3* matrix = nullptr);
// Fills a user rectangle with a solid paint.
bool FillRectIn(ICanvas& canvas, const CIntRect& rect, uint32_t colour);

}  // namespace vecdraw
