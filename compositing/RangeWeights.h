// Blend-range weights of the Normal rows and the 16-bit per-mode rows.
//
// Each function takes (destination pixel, source pixel, table, alpha f) and
// returns f weighted by the table; f keeps its own scale (0..255 or
// 0..65535). The arrays are indexed by 8-bit levels: a 16-bit pixel
// contributes the high byte of each channel and of its alpha, so a 16-bit
// alpha below 256 counts as 0 here. A side without alpha counts as opaque.
//
// Colour pairs, with luma (77 R + 151 G + 28 B) >> 8:
//   w = 255
//   layer luma flag 0, source alpha not 0:      w = layerLuma[luma(src)]
//   underlying luma flag 0, dest alpha not 0:   w = Round255(w * underlyingLuma[luma(dst)])
//   source alpha not 0:  w = Round255(w * layerRed[R]), then green, then blue
//   dest alpha not 0:    the same with the underlying arrays and the dest channels
//   result Round255(w * f)
// Grey pairs use the red arrays only and read no luma flag:
//   w = 255, or layerRed[src] when the source alpha is not 0;
//   dest alpha not 0: w = Round255(w * underlyingRed[dst]); result Round255(w * f).
#pragma once

#include <cstdint>

#include "compositing/BlendRanges.h"
#include "core/PixelLayout.h"
#include "core/PixelMath.h"

template <class D, class S>
uint32_t RangeWeightOf(const typename D::Channel* dst, const typename S::Channel* src, const BlendRangeTable* table,
                       uint32_t f)
{
    static_assert(D::kColours == S::kColours, "range weights pair like layouts");
    const uint32_t sa = S::kHasAlpha ? ChangeDepth<8, S::kBits>(src[S::kAlpha]) : 255u;
    const uint32_t da = D::kHasAlpha ? ChangeDepth<8, D::kBits>(dst[D::kAlpha]) : 255u;
    uint32_t w = 255u;
    if constexpr (S::kColours == 3)
    {
        const uint32_t sb = ChangeDepth<8, S::kBits>(src[0]);
        const uint32_t sg = ChangeDepth<8, S::kBits>(src[1]);
        const uint32_t sr = ChangeDepth<8, S::kBits>(src[2]);
        const uint32_t db = ChangeDepth<8, D::kBits>(dst[0]);
        const uint32_t dg = ChangeDepth<8, D::kBits>(dst[1]);
        const uint32_t dr = ChangeDepth<8, D::kBits>(dst[2]);
        if (table->layerLumaOff == 0 && sa != 0)
            w = table->layerLuma[GreyFromRGB(sr, sg, sb)];
        if (table->underlyingLumaOff == 0 && da != 0)
            w = Round255(w * table->underlyingLuma[GreyFromRGB(dr, dg, db)]);
        if (sa != 0)
        {
            w = Round255(w * table->layerRed[sr]);
            w = Round255(w * table->layerGreen[sg]);
            w = Round255(w * table->layerBlue[sb]);
        }
        if (da != 0)
        {
            w = Round255(w * table->underlyingRed[dr]);
            w = Round255(w * table->underlyingGreen[dg]);
            w = Round255(w * table->underlyingBlue[db]);
        }
    }
    else
    {
        if (sa != 0)
            w = table->layerRed[ChangeDepth<8, S::kBits>(src[0])];
        if (da != 0)
            w = Round255(w * table->underlyingRed[ChangeDepth<8, D::kBits>(dst[0])]);
    }
    return Round255(w * f);
}

// One function per pair, named destination then source.
uint32_t RangeWeightGreyAGreyA(const uint8_t* dst, const uint8_t* src, const BlendRangeTable* table, uint32_t f);
uint32_t RangeWeightGreyA16GreyA16(const uint16_t* dst, const uint16_t* src, const BlendRangeTable* table, uint32_t f);
uint32_t RangeWeightBGRBGRA(const uint8_t* dst, const uint8_t* src, const BlendRangeTable* table, uint32_t f);
uint32_t RangeWeightBGRBGRA16(const uint8_t* dst, const uint16_t* src, const BlendRangeTable* table, uint32_t f);
uint32_t RangeWeightBGRABGRA(const uint8_t* dst, const uint8_t* src, const BlendRangeTable* table, uint32_t f);
uint32_t RangeWeightBGR16BGRA16(const uint16_t* dst, const uint16_t* src, const BlendRangeTable* table, uint32_t f);
uint32_t RangeWeightBGRA16BGRA(const uint16_t* dst, const uint8_t* src, const BlendRangeTable* table, uint32_t f);
uint32_t RangeWeightBGRA16BGRA16(const uint16_t* dst, const uint16_t* src, const BlendRangeTable* table, uint32_t f);
uint32_t RangeWeightGrey16GreyA16(const uint16_t* dst, const uint16_t* src, const BlendRangeTable* table, uint32_t f);
