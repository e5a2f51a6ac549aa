/*
 * Computes the group box frame as data for a caller to draw: a colour, a rectangle, four straight
 * edges and a list of blended corner pixels. Edges and corner pixels must come from the same
 * rectangle; they share kGroupBoxRadius, so the edges stop where the arcs begin.
 */
#include "ui/SGroupBoxFrame.h"

#include <cmath>

namespace
{

// a (1 - g) + b g per channel, truncated.
uint32_t Mix(uint32_t a, uint32_t b, double g)
{
    uint32_t result = 0;
    for (int shift = 0; shift < 24; shift += 8)
    {
        const double ca = (a >> shift) & 0xFFu;
        const double cb = (b >> shift) & 0xFFu;
        // The weights add up to 1, so a channel stays within 0 to 255 and cannot spill into its
        // neighbour.
        result |= static_cast<uint32_t>(ca * (1.0 - g) + cb * g) << shift;
    }
    return result;
}

}  // namespace

uint32_t GroupBoxFrameColor(uint32_t shadow)
{
    // Compares before subtracting because an unsigned value would wrap: 5 lowered by 10 gives 0,
    // not a huge number.
    const auto lower = [](uint32_t c, int by) { return static_cast<uint32_t>(c > uint32_t(by) ? c - by : 0); };
    const uint32_t r = lower(shadow & 0xFF, 10);
    const uint32_t g = lower((shadow >> 8) & 0xFF, 10);
    const uint32_t b = lower((shadow >> 16) & 0xFF, 20);
    return r | (g << 8) | (b << 16);
}

CIntRect GroupBoxFrameRect(const CIntRect& client)
{
    // Right and bottom name the last pixels inside the client, since the edges are drawn on those
    // coordinates themselves: a client of 0 to 100 gives 1, 7, 99, 99.
    return CIntRect{client.left + 1, client.top + 1 + 6, client.right - 1, client.bottom - 1};
}

void GroupBoxEdges(const CIntRect& r, CGroupBoxEdge edges[4])
{
    constexpr int k = kGroupBoxRadius;
    // As the end is not drawn, k - 1 makes right - k the last pixel: for r from 1 to 99 the top
    // edge covers 6 to 94, leaving 1 to 5 and 95 to 99 to the arcs.
    edges[0] = {r.left + k, r.top, r.right - (k - 1), r.top};
    edges[1] = {r.left, r.top + k, r.left, r.bottom - (k - 1)};
    edges[2] = {r.right, r.top + k, r.right, r.bottom - (k - 1)};
    edges[3] = {r.left + k, r.bottom, r.right - (k - 1), r.bottom};
}

std::vector<CGroupBoxPixel> GroupBoxCornerPixels(const CIntRect& r, uint32_t frame, uint32_t background)
{
    constexpr int k = kGroupBoxRadius;
    // Arc centres and the direction toward each corner.
    const struct
    {
        int cx, cy, sx, sy;
    } corners[4] = {
        {r.left + k, r.top + k, -1, -1},
        {r.right - k, r.top + k, 1, -1},
        {r.left + k, r.bottom - k, -1, 1},
        {r.right - k, r.bottom - k, 1, 1},
    };
    std::vector<CGroupBoxPixel> pixels;
    for (int i = 1; i < k; ++i)
    {
        // i = 1 gives y = 4.899, so h = 4 and g = 0.899: both tests pass, the inner pixel is
        // mostly background and the outer mostly frame. i = 3 gives exactly 4, so only the inner
        // pair is added, in the pure frame colour; i = 4 adds the same pair again, so the list
        // holds repeats.
        const double y = std::sqrt(double(k * k - i * i));
        const int h = static_cast<int>(y);
        const double g = y - h;
        for (const auto& c : corners)
        {
            if (g < 0.9)
            {
                const uint32_t inner = Mix(frame, background, g);
                pixels.push_back({c.cx + c.sx * i, c.cy + c.sy * h, inner});
                pixels.push_back({c.cx + c.sx * h, c.cy + c.sy * i, inner});
            }
            if (g > 0.1)
            {
                const uint32_t outer = Mix(background, frame, g);
                pixels.push_back({c.cx + c.sx * i, c.cy + c.sy * (h + 1), outer});
                pixels.push_back({c.cx + c.sx * (h + 1), c.cy + c.sy * i, outer});
            }
        }
    }
    return pixels;
}
