/*
 * Picks the sampler implementation for a kind and turns a background colour into a pixel of the
 * source format. For palette formats the stored pixel and the returned colour word are made to
 * agree on the matched entry.
 */
#include "drawing/Sampler.h"

#include <cstring>

#include "core/PaletteSearch.h"
#include "drawing/BicubicSampler.h"
#include "drawing/BilinearSampler.h"
#include "drawing/NearestSampler.h"

CSampler::CSampler(int format, int wrapMode, uint32_t background)
    : m_format(format), m_wrapMode(wrapMode), m_background(background)
{
}

CSampler::~CSampler() = default;

CSampler* CreateSampler(int kind, int format, int wrapMode, uint32_t color)
{
    switch (kind)
    {
    case keSamplerNearest: return CreateNearestSampler(format, wrapMode, color);
    case keSamplerBilinear: return CreateBilinearSampler(format, wrapMode, color);
    case keSamplerBicubic: return CreateBicubicSampler(format, wrapMode, color);
    default: return nullptr;
    }
}

bool UsesPaletteBackground(int format)
{
    return CPixelFormat(format).IsIndexed() || format == keFormatGrey || format == keFormatGreyA;
}

uint32_t StoreBackgroundPixel(int format, int paletteSize, const uint32_t* palette, uint32_t color,
                              uint8_t pixel[kMaxSamplePixelBytes])
{
    // Clears the whole buffer, so bytes past a smaller pixel are defined.
    std::memset(pixel, 0, kMaxSamplePixelBytes);
    if (!UsesPaletteBackground(format))
    {
        CPixelFormat(format).StoreColor(pixel, color);
        return color;
    }
    const uint8_t alpha = static_cast<uint8_t>(color >> 24);
    const uint16_t index =
        FindNearestColor(static_cast<uint8_t>(color), static_cast<uint8_t>(color >> 8),
                         static_cast<uint8_t>(color >> 16), reinterpret_cast<const uint8_t*>(palette), paletteSize, 4);
    pixel[0] = static_cast<uint8_t>(index);
    // Written for one-byte formats too; the buffer has room for it.
    pixel[1] = alpha;
    // Without a usable entry the requested colour is returned, though the index and alpha are
    // already stored.
    if (palette == nullptr || index >= paletteSize)
        return color;
    // Palette entries hold red and blue the other way round from the colour word: entry 0xFF102030
    // with alpha 0x80 returns 0x80302010.
    return (SwapRedBlue(palette[index]) & 0x00FFFFFFu) | (static_cast<uint32_t>(alpha) << 24);
}
