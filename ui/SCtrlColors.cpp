/*
 * Computes an edit frame's colour from the highlight colour, brightening it for two states and
 * fading it to a pale tint for the others.
 */
#include "ui/SCtrlColors.h"

#include <algorithm>

uint32_t EditFrameColor(uint32_t highlight, int state)
{
    uint32_t channels[3];
    for (int i = 0; i < 3; ++i)
        channels[i] = (highlight >> (8 * i)) & 0xFFu;
    uint32_t result = 0;
    if (state == 1 || state == 2)
    {
        for (int i = 0; i < 3; ++i)
            result |= std::min(channels[i] + 10u, 255u) << (8 * i);
        return result;
    }
    const double factor = state == 3 ? 0.21 : 0.14;
    uint32_t quarter[3];
    for (int i = 0; i < 3; ++i)
        quarter[i] = channels[i] / 4u;
    const uint32_t m = std::max({quarter[0], quarter[1], quarter[2]});
    // For state 0 and channels 200, 100, 0 the quarters are 50, 25, 0 and lift is trunc(0.14 *
    // 205) = 28, giving 227, 202, 177. A quarter is at most 63, so the subtraction below cannot
    // wrap.
    const uint32_t lift = static_cast<uint32_t>(factor * static_cast<double>(255u - m));
    for (int i = 0; i < 3; ++i)
        result |= (255u - (m - quarter[i]) - lift) << (8 * i);
    return result;
}
