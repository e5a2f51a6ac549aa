// Blend ranges: per-level weights that fade a layer blend by the levels of
// the source (layer) and destination (underlying) pixels.
//
// The table is a packed block of 2574 bytes owned by the caller; it must
// outlive every binding that uses it. Each array maps a level 0..255 to a
// weight 0..255 (255 keeps the pixel fully, 0 removes it). It is in force
// when the operation's pointer is set and count is non-zero; the generic
// 8-bit rows apply it only when count is positive.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct BlendRangeTable
{
    int32_t count;
    uint8_t layerLumaOff;        // non-zero: layerLuma is not applied
    uint8_t layerFlags[4];       // not read
    uint8_t underlyingLumaOff;   // non-zero: underlyingLuma is not applied
    uint8_t underlyingFlags[4];  // not read
    uint8_t layerLuma[256];
    uint8_t layerRed[256];  // grey rows: the grey value
    uint8_t layerGreen[256];
    uint8_t layerBlue[256];
    uint8_t layerReserved[256];  // not read
    uint8_t underlyingLuma[256];
    uint8_t underlyingRed[256];  // grey rows: the grey value
    uint8_t underlyingGreen[256];
    uint8_t underlyingBlue[256];
    uint8_t underlyingReserved[256];  // not read
};
#pragma pack(pop)

static_assert(sizeof(BlendRangeTable) == 2574, "blend-range table is a 2574-byte block");
static_assert(offsetof(BlendRangeTable, underlyingLumaOff) == 9, "blend-range layout");
static_assert(offsetof(BlendRangeTable, layerLuma) == 14, "blend-range layout");
static_assert(offsetof(BlendRangeTable, underlyingLuma) == 1294, "blend-range layout");
static_assert(offsetof(BlendRangeTable, underlyingReserved) == 2318, "blend-range layout");

// The table is in force: set and count non-zero (Normal and 16-bit rows).
inline bool BlendRangesInForce(const BlendRangeTable* table)
{
    return table != nullptr && table->count != 0;
}

// The generic 8-bit rows apply the table only when count is positive.
inline bool BlendRangesInForceGeneric(const BlendRangeTable* table)
{
    return table != nullptr && table->count > 0;
}

// Blend-range weight of the generic 8-bit rows: (source pixel, destination
// pixel, source alpha, destination alpha, table, opacity) -> 0..255. Colour
// pixels are blue, green, red; a missing alpha is passed as a pointer to a
// constant 255. Products go through the multiply table.
using BlendRangeWeightFn = int (*)(const uint8_t* srcPixel, const uint8_t* dstPixel, const uint8_t* srcAlpha,
                                   const uint8_t* dstAlpha, const BlendRangeTable* table, int opacity);

// Colour rows: luma (30 R + 59 G + 11 B) / 100, then the red, green and blue
// arrays, on each side whose alpha is not 0; result M[w * opacity].
int GetBlendRangeWeight(const uint8_t* srcPixel, const uint8_t* dstPixel, const uint8_t* srcAlpha,
                        const uint8_t* dstAlpha, const BlendRangeTable* table, int opacity);
// Grey rows: the red arrays at the grey values only.
int GetBlendRangeWeightGrey(const uint8_t* srcPixel, const uint8_t* dstPixel, const uint8_t* srcAlpha,
                            const uint8_t* dstAlpha, const BlendRangeTable* table, int opacity);
// No table in force: the opacity unchanged.
int NoBlendRangeWeight(const uint8_t* srcPixel, const uint8_t* dstPixel, const uint8_t* srcAlpha,
                       const uint8_t* dstAlpha, const BlendRangeTable* table, int opacity);

// The weight function of a generic row: the colour or grey one when the
// table applies (BlendRangesInForceGeneric), else NoBlendRangeWeight.
BlendRangeWeightFn SelectBlendRangeWeight(const BlendRangeTable* table, bool colour);
