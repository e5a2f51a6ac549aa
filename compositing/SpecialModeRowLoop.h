// The loop shared by the Behind, Add, LinearBurn and tone rows (private to
// their files).
//
// Per pixel, with Sa and Da the alphas (255 for a side without alpha) and O
// the opacity:
//   W = O, or with ranges in force (set, count non-zero) the blend-range
//       weight of the row's kind (GetBlendRangeWeight for colour rows,
//       GetBlendRangeWeightGrey for grey rows) of the pixel the mode names
//   f = Round255b(Sa * W)
//   then the mode's pixel function writes the channels (a pixel with f = 0 is
//   computed like any other).
#pragma once

#include <cstdint>

#include "compositing/BlendRanges.h"
#include "compositing/GenericBlendRows.h"
#include "compositing/LayerBlend.h"
#include "core/PixelMath.h"
#include "core/SharedTables.h"

// The shared tables the rows read; the getters bind nothing without them.
struct CSpecialRowTables
{
    const uint8_t* mul = GetMultiplyTable();
    const uint32_t* rcp = GetReciprocalTable();

    bool Ready() const { return mul != nullptr && rcp != nullptr; }
};

// Mode is a pixel function object with
//   const uint8_t* RangeSource(const uint8_t* src) const: the pixel the
//       blend-range weight reads for the source;
//   void operator()(const CBlendRowCursor& at, int channels, uint32_t sa,
//                   uint32_t da, uint32_t f) const: writes the pixel.
template <bool Colour, class Mode>
void RunSpecialRow(const CRowOp* context, const CRowPair* pair, const Mode& mode)
{
    const auto* op = static_cast<const CRowOpLayerBlend*>(context);
    const uint32_t opacity = BlendRowOpacity(op->opacity);
    const BlendRangeTable* ranges = BlendRangesInForce(op->ranges) ? op->ranges : nullptr;
    const BlendRangeWeightFn weight = Colour ? GetBlendRangeWeight : GetBlendRangeWeightGrey;
    constexpr int channels = Colour ? 3 : 1;
    CBlendRowCursor at(pair, Colour);
    for (int i = 0; i < pair->dst.count; ++i, at.Next())
    {
        const uint32_t sa = at.Sa();
        const uint32_t da = at.Da();
        uint32_t w = opacity;
        if (ranges != nullptr)
            w = static_cast<uint32_t>(weight(mode.RangeSource(at.src), at.dst, at.srcAlpha, at.DaPointer(), ranges,
                                             static_cast<int>(opacity)));
        mode(at, channels, sa, da, Round255b(sa * w));
    }
}
