// The response curve of the skinned graph control, drawn on a surface of
// width w and height h.
//
// Guides: dashed, at opacity o / 3, rows h / 2, 6 and h - 7, column w / 2.
// Kind 0: f(x) = 1 / (1 + e^(-k x)), k = 10 (t / 1.2)^3.5 + 0.2.
// Kind 1: f(x) = e^(-0.05 x x) (0.8 t + 0.2).
// Column i: x = i - w / 2, y = f(x) (h - 13), point (i, h - 1 - y - 6); a
// step of more than 0.75 from the previous column is bridged by a line.
#pragma once

#include <cstdint>

class CDibSurface;

constexpr uint32_t kGraphCurveColour = 0x3C3C3C;

// The response at x for t = (value - min) / (max - min); 0 for other kinds.
double GraphResponse(int kind, double t, double x);

// Guides and curve at opacity (0..1). Kinds other than 0 and 1 draw the
// guides only; a t that is not finite is taken as 0.
void DrawGraphCurve(CDibSurface& surface, int kind, double t, double opacity);
