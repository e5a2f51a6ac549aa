/*
 * Builds the simple paths that scenes use and draws paths and rectangles in one solid colour. A
 * shape comes back as an owning pointer, null if a step of its making failed, and the path calls
 * turn a null path into false, so a caller can pass a shape straight on and check one result. Star
 * goes through Polyline; fill and stroke share PaintWith.
 */
#include "tools/vecdraw/SceneHelpers.h"

#include <cmath>

namespace vecdraw
{

CPathPtr Polyline(const std::vector<CDoublePoint>& points, bool closed)
{
    CPathPtr path(CreatePath());
    if (path == nullptr || points.empty())
        return nullptr;
    // A failed call skips the rest through &&, and the half-built path is released on return.
    bool done = path->MoveTo(points[0], nullptr);
    for (size_t i = 1; i < points.size(); ++i)
        done = done && path->LineTo(points[i], nullptr);
    if (closed)
        done = done && path->Close();
    return done ? std::move(path) : nullptr;
}

CPathPtr Star(CDoublePoint centre, double r, int n, int step)
{
    const double kPi = 3.14159265358979323846;
    std::vector<CDoublePoint> points;
    for (int k = 0; k < n; ++k)
    {
        // The first point is straight up where y grows downwards. With n = 5 and step = 2 the
        // points come in the order 0, 2, 4, 1, 3, and closing returns to 0.
        const double angle = -kPi / 2.0 + 2.0 * kPi * (k * step % n) / n;
        points.push_back({centre.x + r * std::cos(angle), centre.y + r * std::sin(angle)});
    }
    return Polyline(points, true);
}

CPathPtr Circle(CDoublePoint centre, double r)
{
    CPathPtr path(CreatePath());
    if (path == nullptr)
        return nullptr;
    const CDoublePoint left = {centre.x - r, centre.y};
    const CDoublePoint right = {centre.x + r, centre.y};
    // One arc back to its own start would not determine a circle, so two halves meet at the
    // opposite point.
    const bool done = path->MoveTo(left, nullptr) && path->ArcTo({r, r}, 0.0, 0, 1, right, nullptr) &&
                      path->ArcTo({r, r}, 0.0, 0, 1, left, nullptr) && path->Close();
    return done ? std::move(path) : nullptr;
}

namespace
{

enum class EPaint
{
    Fill,
    Stroke,
};

bool PaintWith(ICanvas& canvas, const CPath* path, uint32_t colour, const CMatrix3x3* matrix, EPaint how)
{
    if (path == nullptr)
        return false;
    CPainterPtr painter(CreateSolidPainter(colour));
    // The iterator has no owning pointer, so both ways out below release it by hand.
    CPathIterator* it = CreatePathIterator(path);
    if (painter == nullptr || it == nullptr)
    {
        ReleaseIterator(it);
        return false;
    }
    bool done;
    if (how == EPaint::Fill)
    {
        canvas.SetFillPaint(painter.get());
        done = canvas.FillPath(it, matrix);
    }
    else
    {
        canvas.SetStrokePaint(painter.get());
        done = canvas.StrokePath(it, matrix);
    }
    it->Release();
    return done;
}

}  // namespace

bool FillPathIn(ICanvas& canvas, const CPath* path, uint32_t colour, const CMatrix3x3* matrix)
{
    return PaintWith(canvas, path, colour, matrix, EPaint::Fill);
}

bool StrokePathIn(ICanvas& canvas, const CPath* path, uint32_t colour, const CMatrix3x3* matrix)
{
    return PaintWith(canvas, path, colour, matrix, EPaint::Stroke);
}

bool FillRectIn(ICanvas& canvas, const CIntRect& rect, uint32_t colour)
{
    CPainterPtr painter(CreateSolidPainter(colour));
    if (painter == nullptr)
        return false;
    canvas.SetFillPaint(painter.get());
    return canvas.FillRect(&rect);
}

}  // namespace vecdraw
