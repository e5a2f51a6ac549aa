// Built-in palettes (entries 0x00RRGGBB: blue, green, red, 0 in memory).
#include "core/RasterImage.h"

namespace
{
struct CPalette256
{
    uint32_t v[256];
};

// Components are not masked, so each must lie in 0 to 255 or it would spill into its neighbour.
// Rgb(51, 0, 255) gives 0x003300FF.
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b)
{
    return (r << 16) | (g << 8) | b;
}

// Entry 36 r + 6 g + b holds levels r, g, b of 0, 51, ... 255; entries 216.. are 0.
constexpr CPalette256 MakeColorCube()
{
    // The value initialisation is what zeroes the tail: the last index the loops write is 36 * 5 +
    // 6 * 5 + 5 = 215.
    CPalette256 p{};
    for (uint32_t r = 0; r < 6; ++r)
    {
        for (uint32_t g = 0; g < 6; ++g)
        {
            for (uint32_t b = 0; b < 6; ++b)
                p.v[36 * r + 6 * g + b] = Rgb(r * 51, g * 51, b * 51);
        }
    }
    return p;
}

constexpr CPalette256 MakeGreyRamp()
{
    CPalette256 p{};
    for (uint32_t i = 0; i < 256; ++i)
        p.v[i] = Rgb(i, i, i);
    return p;
}

constexpr CPalette256 kColorCube = MakeColorCube();
constexpr CPalette256 kGreyRamp = MakeGreyRamp();
}  // namespace

const uint32_t TwoColorPalette[2] = {Rgb(0, 0, 0), Rgb(255, 255, 255)};

const uint32_t SixteenColorPalette[16] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

const uint32_t (&ColorCubePalette)[256] = kColorCube.v;
const uint32_t (&GreyRampPalette)[256] = kGreyRamp.v;

// The entry count wins, and the format is consulted only when the count is not 2, 16 or 256. (16,
// keFormatIndex8) gives the sixteen colours, (0, keFormatIndex8) the cube. The result is static
// data that the caller must not free, or null for other formats.
const uint32_t* BuiltInPalette(int entries, int format)
{
    switch (entries)
    {
    case 2: return TwoColorPalette;
    case 16: return SixteenColorPalette;
    case 256: return ColorCubePalette;
    default: break;
    }
    switch (format)
    {
    case keFormatIndex1: return TwoColorPalette;
    case keFormatIndex4: return SixteenColorPalette;
    case keFormatIndex8:
    case keFormatIndex8A: return ColorCubePalette;
    default: return nullptr;
    }
}
