// Blend-range weights of the generic 8-bit rows.
#include "compositing/BlendRanges.h"

#include "core/SharedTables.h"

namespace
{

// Luma of a blue, green, red pixel for the luma arrays: (30 R + 59 G + 11 B) / 100.
inline uint32_t RangeLuma(const uint8_t* bgr)
{
    // The coefficients add up to 100, so white gives 255 * 100 / 100 = 255 and the result always
    // fits a 256-entry array. The division truncates: blue 10, green 20, red 200 gives 7290 / 100
    // = 72.
    return (30u * bgr[2] + 59u * bgr[1] + 11u * bgr[0]) / 100u;
}

// w times the red, green and blue arrays at the pixel's channels, each
// product through the multiply table.
inline uint32_t ApplyChannelArrays(const uint8_t* mul, uint32_t w, const uint8_t* bgr, const uint8_t* red,
                                   const uint8_t* green, const uint8_t* blue)
{
    // Both factors are bytes, so the index never exceeds 255 * 255 = 65025. The pixel is stored
    // blue first, hence red at index 2.
    w = mul[w * red[bgr[2]]];
    w = mul[w * green[bgr[1]]];
    return mul[w * blue[bgr[0]]];
}

}  // namespace

int GetBlendRangeWeight(const uint8_t* srcPixel, const uint8_t* dstPixel, const uint8_t* srcAlpha,
                        const uint8_t* dstAlpha, const BlendRangeTable* table, int opacity)
{
    const uint8_t* mul = GetMultiplyTable();
    uint32_t w = 255;
    // The off flags govern the luma arrays alone; the channel arrays below apply whatever the
    // flags say. A side with alpha 0 contributes no factor, so its colour cannot affect the
    // weight.
    if (table->layerLumaOff == 0 && *srcAlpha != 0)
        w = table->layerLuma[RangeLuma(srcPixel)];
    if (table->underlyingLumaOff == 0 && *dstAlpha != 0)
        w = mul[table->underlyingLuma[RangeLuma(dstPixel)] * w];
    if (*srcAlpha != 0)
        w = ApplyChannelArrays(mul, w, srcPixel, table->layerRed, table->layerGreen, table->layerBlue);
    if (*dstAlpha != 0)
        w = ApplyChannelArrays(mul, w, dstPixel, table->underlyingRed, table->underlyingGreen, table->underlyingBlue);
    return mul[w * static_cast<uint32_t>(opacity)];
}

int GetBlendRangeWeightGrey(const uint8_t* srcPixel, const uint8_t* dstPixel, const uint8_t* srcAlpha,
                            const uint8_t* dstAlpha, const BlendRangeTable* table, int opacity)
{
    const uint8_t* mul = GetMultiplyTable();
    // Neither luma flag is consulted for grey.
    uint32_t w = *srcAlpha != 0 ? table->layerRed[*srcPixel] : 255u;
    if (*dstAlpha != 0)
        w = mul[table->underlyingRed[*dstPixel] * w];
    return mul[w * static_cast<uint32_t>(opacity)];
}

int NoBlendRangeWeight(const uint8_t*, const uint8_t*, const uint8_t*, const uint8_t*, const BlendRangeTable*,
                       int opacity)
{
    return opacity;
}

BlendRangeWeightFn SelectBlendRangeWeight(const BlendRangeTable* table, bool colour)
{
    // This test must come first, because both weighting functions dereference the table unchecked.
    // A negative count also ends here.
    if (!BlendRangesInForceGeneric(table))
        return NoBlendRangeWeight;
    return colour ? GetBlendRangeWeight : GetBlendRangeWeightGrey;
}
