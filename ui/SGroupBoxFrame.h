// The frame of the skinned group box: straight one-pixel edges and corners
// of radius 5 whose arc pixels are mixed between frame and background.
//
// Corner coverage, for i = 1..4: y = sqrt(25 - i i), h = trunc(y), g = y - h.
// When g < 0.9 the pixels (i, h) and (h, i) from the arc centre toward the
// corner get frame (1 - g) + background g; when g > 0.1 the pixels one
// further out get background (1 - g) + frame g; mirrored into all four
// corners. Colours are COLORREF words (red low).
#pragma once

#include <cstdint>
#include <vector>

#include "core/Geometry.h"

constexpr int kGroupBoxRadius = 5;

struct CGroupBoxPixel
{
    int x;
    int y;
    uint32_t colour;
};

struct CGroupBoxEdge
{
    int x0, y0, x1, y1;  // the end (x1, y1) is not drawn
};

// The button-shadow colour with red and green lowered by 10 and blue by 20, none below 0.
uint32_t GroupBoxFrameColor(uint32_t shadow);

// The frame rectangle inside a client rectangle: inflated by -1, top down by 6.
CIntRect GroupBoxFrameRect(const CIntRect& client);

// Top, left, right and bottom edges of the frame rectangle r, corners free.
void GroupBoxEdges(const CIntRect& r, CGroupBoxEdge edges[4]);

// The antialiased corner pixels of r.
std::vector<CGroupBoxPixel> GroupBoxCornerPixels(const CIntRect& r, uint32_t frame, uint32_t background);
