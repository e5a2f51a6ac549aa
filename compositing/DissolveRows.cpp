// Dissolve rows: a pixel takes the source wholesale where its weighted alpha
// reaches the noise byte, and is left alone elsewhere.
//
// Noise: the shared 128 x 128 table N; row (dst.y + noiseOffsetY) mod 128,
// first column (dst.x + noiseOffsetX) mod 128, both in 0..127; the column
// moves by noiseStep (mod 128) after every pixel. Per pixel
// f = weight of M[Sa O]; when f >= N, f != 0 and M[(255 - Da) f] + Da != 0
// the channels become the source's and the alpha 255 (unless keepDestAlpha).
#include "compositing/GenericBlendRows.h"
#include "compositing/LayerBlend.h"
#include "core/PixelMath.h"
#include "core/SharedTables.h"

namespace
{

// v mod 128 in 0..127, in 64 bits so that no offset overflows.
inline int NoiseIndex(int64_t v)
{
    return static_cast<int>(((v % kNoiseTableSide) + kNoiseTableSide) % kNoiseTableSide);
}

template <int kChannels>
void DissolveRow(const CRowOp* context, const CRowPair* pair)
{
    const auto* op = static_cast<const CRowOpLayerBlend*>(context);
    const uint8_t* mul = GetMultiplyTable();
    const uint8_t* noise = GetNoiseTable();
    const uint32_t opacity = ClampOpacity(op->opacity);
    const BlendRangeWeightFn weight = SelectBlendRangeWeight(op->ranges, kChannels == 3);
    const bool writeAlpha = !op->keepDestAlpha;
    const uint8_t* noiseRow =
        noise + NoiseIndex(static_cast<int64_t>(pair->dst.y) + op->noiseOffsetY) * kNoiseTableSide;
    int column = NoiseIndex(static_cast<int64_t>(pair->dst.x) + op->noiseOffsetX);
    const int step = NoiseIndex(op->noiseStep);

    CBlendRowCursor c(pair, kChannels == 3);
    for (int i = 0; i < pair->dst.count; ++i, c.Next())
    {
        const uint32_t sa = c.Sa();
        const uint32_t da = c.Da();
        const uint32_t f =
            static_cast<uint32_t>(weight(c.src, c.dst, c.srcAlpha, c.DaPointer(), op->ranges, mul[sa * opacity]));
        const uint32_t t = noiseRow[column];
        column = (column + step) & (kNoiseTableSide - 1);
        if (f < t || f == 0 || mul[(255u - da) * f] + da == 0)
            continue;
        for (int ch = 0; ch < kChannels; ++ch)
            c.dst[ch] = c.src[ch];
        if (c.dstAlpha && writeAlpha)
            *c.dstAlpha = 255;
    }
}

}  // namespace

void DissolveRowColor(const CRowOp* context, const CRowPair* pair)
{
    DissolveRow<3>(context, pair);
}

void DissolveRowGrey(const CRowOp* context, const CRowPair* pair)
{
    DissolveRow<1>(context, pair);
}
