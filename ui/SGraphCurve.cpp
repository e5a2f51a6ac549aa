/*
 * Draws a response curve column by column over dashed guides, with GraphResponse giving the height
 * in each column. The middle column is x = 0, and heights count upward from row h - 7. The loop
 * carries the previous column's height along to close gaps in steep parts.
 */
#include "ui/SGraphCurve.h"

#include <cmath>

#include "ui/DibSurface.h"

double GraphResponse(int kind, double t, double x)
{
    if (kind == 0)
    {
        // k rises steeply with t, from 0.2 at t = 0 to about 5.5 at t = 1, which sharpens the step
        // around x = 0.
        const double k = 10.0 * std::pow(t / 1.2, 3.5) + 0.2;
        return 1.0 / (1.0 + std::exp(-k * x));
    }
    if (kind == 1)
        return std::exp(-0.05 * x * x) * (0.8 * t + 0.2);
    return 0.0;
}

void DrawGraphCurve(CDibSurface& surface, int kind, double t, double opacity)
{
    const int w = surface.Width();
    const int h = surface.Height();
    if (w <= 0 || h <= 0)
        return;
    const float guide = static_cast<float>(opacity / 3.0);
    const double rows[3] = {static_cast<double>(h / 2), 6.0, h - 7.0};
    for (double y : rows)
        DrawLine(surface, 0.0, y, w - 1.0, y, kGraphCurveColour, true, guide);
    DrawLine(surface, w / 2, 0.0, w / 2, h - 1.0, kGraphCurveColour, true, guide);

    if (kind != 0 && kind != 1)
        return;
    // An empty value range makes t 0 / 0, and a NaN would otherwise spread into the pixel
    // coordinates.
    if (!std::isfinite(t))
        t = 0.0;
    const float cover = static_cast<float>(opacity);
    double previous = 0.0;
    for (int i = 0; i < w; ++i)
    {
        const double y = GraphResponse(kind, t, i - w / 2) * (h - 13);
        const double py = (h - 1) - y - 6.0;
        if (i > 0 && std::fabs(previous - y) > 0.75)
        {
            // The line starts half a row from the previous point, on the side toward the new one:
            // lower on the screen when the curve falls, higher when it rises.
            const double from = previous > y ? h - 0.5 - previous - 6.0 : h - 1.5 - previous - 6.0;
            DrawLine(surface, i - 1.0, from, i, py, kGraphCurveColour, false, cover);
        }
        else
        {
            PlotPoint(surface, i, py, kGraphCurveColour, cover);
        }
        previous = y;
    }
}
