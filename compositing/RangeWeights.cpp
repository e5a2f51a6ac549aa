// The blend-range weight of each Normal and 16-bit per-mode pair.
#include "compositing/RangeWeights.h"

// With both alphas 0 neither array is read, w stays 255 and the result is Round255(255 * f).
uint32_t RangeWeightGreyAGreyA(const uint8_t* dst, const uint8_t* src, const BlendRangeTable* table, uint32_t f)
{
    return RangeWeightOf<LayoutGreyA, LayoutGreyA>(dst, src, table, f);
}

uint32_t RangeWeightGreyA16GreyA16(const uint16_t* dst, const uint16_t* src, const BlendRangeTable* table, uint32_t f)
{
    return RangeWeightOf<LayoutGreyA16, LayoutGreyA16>(dst, src, table, f);
}

uint32_t RangeWeightBGRBGRA(const uint8_t* dst, const uint8_t* src, const BlendRangeTable* table, uint32_t f)
{
    // Both pointers have the same type here, so swapping dst and src would still compile but read
    // a fourth channel from a three-channel pixel.
    return RangeWeightOf<LayoutBGR, LayoutBGRA>(dst, src, table, f);
}

// BGR counts as opaque, so the underlying colour arrays apply to every pixel. A source alpha of
// 200 has high byte 0, which skips the layer arrays even when f is above 0.
uint32_t RangeWeightBGRBGRA16(const uint8_t* dst, const uint16_t* src, const BlendRangeTable* table, uint32_t f)
{
    return RangeWeightOf<LayoutBGR, LayoutBGRA16>(dst, src, table, f);
}

uint32_t RangeWeightBGRABGRA(const uint8_t* dst, const uint8_t* src, const BlendRangeTable* table, uint32_t f)
{
    return RangeWeightOf<LayoutBGRA, LayoutBGRA>(dst, src, table, f);
}

uint32_t RangeWeightBGR16BGRA16(const uint16_t* dst, const uint16_t* src, const BlendRangeTable* table, uint32_t f)
{
    return RangeWeightOf<LayoutBGR16, LayoutBGRA16>(dst, src, table, f);
}

// The depths differ per side: a destination alpha of 255 counts as 0, a source alpha of 1 does
// not.
uint32_t RangeWeightBGRA16BGRA(const uint16_t* dst, const uint8_t* src, const BlendRangeTable* table, uint32_t f)
{
    return RangeWeightOf<LayoutBGRA16, LayoutBGRA>(dst, src, table, f);
}

uint32_t RangeWeightBGRA16BGRA16(const uint16_t* dst, const uint16_t* src, const BlendRangeTable* table, uint32_t f)
{
    return RangeWeightOf<LayoutBGRA16, LayoutBGRA16>(dst, src, table, f);
}

uint32_t RangeWeightGrey16GreyA16(const uint16_t* dst, const uint16_t* src, const BlendRangeTable* table, uint32_t f)
{
    return RangeWeightOf<LayoutGrey16, LayoutGreyA16>(dst, src, table, f);
}
