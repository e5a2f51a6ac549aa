#include "core/ColorModels.h"

namespace {

enum EMaxChannel
{
    keMaxRed,
    keMaxGreen,
    keMaxBlue
};

}  // namespace

void RgbToHls(uint8_t red, uint8_t green, uint8_t blue, uint8_t& hue, uint8_t& saturation, uint8_t& lightness)
{
    const int r = red;
    const int g = green;
    const int b = blue;
    if (r == g && g == b)
    {
        hue = 0;
        saturation = 0;
        lightness = static_cast<uint8_t>(r);
        return;
    }

    // Which channel counts as the maximum and which as the minimum; ties go
    // the way the comparisons fall (equal hues either way).
    EMaxChannel maxChannel;
    int hi;
    int lo;
    if (r < g)
    {
        if (r < b)
        {
            lo = r;
            if (g < b) { maxChannel = keMaxBlue; hi = b; }
            else       { maxChannel = keMaxGreen; hi = g; }
        }
        else
        {
            maxChannel = keMaxGreen; hi = g; lo = b;
        }
    }
    else if (b < r)
    {
        maxChannel = keMaxRed; hi = r;
        lo = g < b ? g : b;
    }
    else
    {
        maxChannel = keMaxBlue; hi = b; lo = g;
    }

    const int d = hi - lo;
    const int l = (hi + lo + ((r ^ g ^ b) & 1)) >> 1;

    int f;
    switch (maxChannel)
    {
    case keMaxRed: f = g >= b ? 128 * (g - b) : 128 * (6 * d + g - b); break;
    case keMaxGreen: f = 128 * (2 * d + b - r); break;
    default: f = 128 * (4 * d + r - g); break;
    }
    int h = (f + (3 * d >> 1)) / (3 * d);
    if (h == 256)
        h = 0;

    const int s = l < 128 ? hi + lo : 510 - hi - lo;
    int sat = (256 * d + (s >> 1)) / s;
    if (sat > 255)
        sat = 255;

    hue = static_cast<uint8_t>(h);
    saturation = static_cast<uint8_t>(sat);
    lightness = static_cast<uint8_t>(l);
}
