// Generic 8-bit blend rows: per-channel, in-place, whole-pixel, Luminosity
// and Normal. Dissolve is in DissolveRows.cpp.
//
// Per pixel, with Sa and Da the alpha bytes (255 for a side without alpha),
// M the multiply table and R the reciprocal table:
//   w = blend-range weight of the opacity, f = M[Sa w] (skip when 0),
//   u = M[(255 - Da) f] + Da, r = R[f][u];
//   per channel, when Da is not 0: m = mode result mixed by w,
//   s' = M[(255 - Da) s + Da m], d' = M[(255 - Sa) d + Sa m]; when Da is 0
//   d' = d and s' = s (r is 65536, so the source colour);
//   channel = (d' (65536 - r) + s' r + 32768) >> 16;
//   alpha = u unless keepDestAlpha (or the destination has no alpha).
// Source alpha enters both d' and r, so a half-transparent source lands
// nearer the mode result than a plain half mix.
#include "compositing/GenericBlendRows.h"

#include "compositing/LayerBlend.h"
#include "core/ColorModels.h"
#include "core/PixelFormat.h"
#include "core/PixelMath.h"
#include "core/SharedTables.h"

const uint8_t CBlendRowCursor::kOpaque = 255;

CBlendRowCursor::CBlendRowCursor(const CRowPair* pair, bool colour)
{
    const int channels = colour ? 3 : 1;
    const int alphaFormat = colour ? keFormatBGRA : keFormatGreyA;
    const bool dstHasAlpha = pair->dst.format == alphaFormat;
    const bool srcHasAlpha = pair->src.format == alphaFormat;
    dst = pair->dst.pixels;
    src = pair->src.pixels;
    dstStep = channels + (dstHasAlpha ? 1 : 0);
    srcStep = channels + (srcHasAlpha ? 1 : 0);
    srcAlpha = srcHasAlpha ? src + channels : &kOpaque;
    srcAlphaStep = srcHasAlpha ? srcStep : 0;
    dstAlpha = dstHasAlpha ? dst + channels : nullptr;
}

namespace
{

// What every row reads once before its loop.
struct CRowSetup
{
    const CRowOpLayerBlend* op;
    const uint8_t* mul;
    const uint32_t* rcp;
    uint32_t opacity;
    BlendRangeWeightFn weight;
    bool writeAlpha;

    CRowSetup(const CRowOp* context, bool colour)
        : op(static_cast<const CRowOpLayerBlend*>(context)), mul(GetMultiplyTable()), rcp(GetReciprocalTable()),
          opacity(ClampOpacity(op->opacity)), weight(SelectBlendRangeWeight(op->ranges, colour)),
          writeAlpha(!op->keepDestAlpha)
    {
    }

    uint32_t Weight(const CBlendRowCursor& c, uint32_t opacityArgument) const
    {
        return static_cast<uint32_t>(
            weight(c.src, c.dst, c.srcAlpha, c.DaPointer(), op->ranges, static_cast<int>(opacityArgument)));
    }

    void StoreAlpha(CBlendRowCursor& c, uint32_t u) const
    {
        if (c.dstAlpha && writeAlpha)
            *c.dstAlpha = static_cast<uint8_t>(u);
    }
};

// d' and s' pulled toward the mode's mixed byte m, then mixed by r.
inline uint8_t CompositeChannel(const uint8_t* mul, uint32_t d, uint32_t s, uint32_t m, uint32_t sa, uint32_t da,
                                uint32_t r)
{
    const uint32_t sp = mul[(255u - da) * s + da * m];
    const uint32_t dp = mul[(255u - sa) * d + sa * m];
    return static_cast<uint8_t>(Mix1616(dp, sp, r));
}

template <int kChannels>
void PerChannelRow(const CRowOp* context, const CRowPair* pair)
{
    const CRowSetup setup(context, kChannels == 3);
    const BlendChannelFn fn = reinterpret_cast<BlendChannelFn>(setup.op->pixelFn);
    if (fn == nullptr)
        return;
    const uint8_t* mul = setup.mul;
    CBlendRowCursor c(pair, kChannels == 3);
    for (int i = 0; i < pair->dst.count; ++i, c.Next())
    {
        const uint32_t sa = c.Sa();
        const uint32_t da = c.Da();
        const uint32_t w = setup.Weight(c, setup.opacity);
        const uint32_t f = mul[sa * w];
        if (f == 0)
            continue;
        const uint32_t u = mul[(255u - da) * f] + da;
        const uint32_t r = ReciprocalRatio(setup.rcp, f, u);
        for (int ch = 0; ch < kChannels; ++ch)
        {
            const uint32_t d = c.dst[ch];
            const uint32_t s = c.src[ch];
            if (da == 0)
                c.dst[ch] = static_cast<uint8_t>(Mix1616(d, s, r));
            else
                c.dst[ch] = CompositeChannel(mul, d, s, fn(d, s, w, 255u - w), sa, da, r);
        }
        setup.StoreAlpha(c, u);
    }
}

// The mode function also runs where Da is 0 (k is 0 there).
template <int kChannels>
void InPlaceRow(const CRowOp* context, const CRowPair* pair)
{
    const CRowSetup setup(context, kChannels == 3);
    const BlendInPlaceFn fn = reinterpret_cast<BlendInPlaceFn>(setup.op->pixelFn);
    if (fn == nullptr)
        return;
    const uint8_t* mul = setup.mul;
    CBlendRowCursor c(pair, kChannels == 3);
    for (int i = 0; i < pair->dst.count; ++i, c.Next())
    {
        const uint32_t sa = c.Sa();
        const uint32_t da = c.Da();
        const uint32_t w = setup.Weight(c, setup.opacity);
        const uint32_t f = mul[sa * w];
        if (f == 0)
            continue;
        const uint32_t u = mul[(255u - da) * f] + da;  // >= f > 0
        const uint32_t k = da * 255u / u;
        for (int ch = 0; ch < kChannels; ++ch)
            fn(c.dst + ch, c.src + ch, k, f, u, da);
        setup.StoreAlpha(c, u);
    }
}

using ToModelFn = void (*)(uint8_t red, uint8_t green, uint8_t blue, int32_t& a, int32_t& b, int32_t& c);

// Colour rows only. The model triple of a blue, green, red pixel.
template <ToModelFn kToModel>
void WholePixelRow(const CRowOp* context, const CRowPair* pair)
{
    const CRowSetup setup(context, true);
    const BlendWholePixelFn fn = reinterpret_cast<BlendWholePixelFn>(setup.op->pixelFn);
    if (fn == nullptr)
        return;
    const uint8_t* mul = setup.mul;
    CBlendRowCursor c(pair, true);
    for (int i = 0; i < pair->dst.count; ++i, c.Next())
    {
        const uint32_t sa = c.Sa();
        const uint32_t da = c.Da();
        const uint32_t w = setup.Weight(c, setup.opacity);
        const uint32_t f = mul[sa * w];
        if (f == 0)
            continue;
        const uint32_t u = mul[(255u - da) * f] + da;
        const uint32_t r = ReciprocalRatio(setup.rcp, f, u);
        if (da == 0)
        {
            for (int ch = 0; ch < 3; ++ch)
                c.dst[ch] = static_cast<uint8_t>(Mix1616(c.dst[ch], c.src[ch], r));
        }
        else
        {
            int32_t dm[3];
            int32_t sm[3];
            uint8_t rgb[3];
            kToModel(c.dst[2], c.dst[1], c.dst[0], dm[0], dm[1], dm[2]);
            kToModel(c.src[2], c.src[1], c.src[0], sm[0], sm[1], sm[2]);
            fn(dm, sm, rgb);
            for (int ch = 0; ch < 3; ++ch)
            {
                const uint32_t d = c.dst[ch];
                const uint32_t m = mul[rgb[2 - ch] * w + d * (255u - w)];
                c.dst[ch] = CompositeChannel(mul, d, c.src[ch], m, sa, da, r);
            }
        }
        setup.StoreAlpha(c, u);
    }
}

// Source-over: u = M[(255 - Da) f] + Da, r = R[f][u], each channel mixed by r.
template <int kChannels>
inline void NormalPixel(const CRowSetup& setup, CBlendRowCursor& c, uint32_t f, bool writeAlpha)
{
    const uint32_t da = c.Da();
    const uint32_t u = setup.mul[(255u - da) * f] + da;
    const uint32_t r = ReciprocalRatio(setup.rcp, f, u);
    for (int ch = 0; ch < kChannels; ++ch)
        c.dst[ch] = static_cast<uint8_t>(Mix1616(c.dst[ch], c.src[ch], r));
    if (writeAlpha && c.dstAlpha)
        *c.dstAlpha = static_cast<uint8_t>(u);
}

template <int kChannels>
void NormalRow(const CRowOp* context, const CRowPair* pair)
{
    const CRowSetup setup(context, kChannels == 3);
    CBlendRowCursor c(pair, kChannels == 3);
    const bool plain = kChannels == 3 && !BlendRangesInForce(setup.op->ranges) && c.dstAlpha != nullptr &&
                       setup.writeAlpha && setup.opacity == 255u;
    for (int i = 0; i < pair->dst.count; ++i, c.Next())
    {
        const uint32_t sa = c.Sa();
        if (plain)
        {
            if (sa != 0)
                NormalPixel<kChannels>(setup, c, sa, true);
            continue;
        }
        const uint32_t f = setup.Weight(c, setup.mul[sa * setup.opacity]);
        if (f != 0)
            NormalPixel<kChannels>(setup, c, f, setup.writeAlpha);
    }
}

}  // namespace

void GenericBlendRowColor(const CRowOp* context, const CRowPair* pair)
{
    PerChannelRow<3>(context, pair);
}

void GenericBlendRowGrey(const CRowOp* context, const CRowPair* pair)
{
    PerChannelRow<1>(context, pair);
}

void GenericInPlaceRowColor(const CRowOp* context, const CRowPair* pair)
{
    InPlaceRow<3>(context, pair);
}

void GenericInPlaceRowGrey(const CRowOp* context, const CRowPair* pair)
{
    InPlaceRow<1>(context, pair);
}

void GenericHclRow(const CRowOp* context, const CRowPair* pair)
{
    WholePixelRow<RgbToHcl>(context, pair);
}

void GenericHlsRow(const CRowOp* context, const CRowPair* pair)
{
    WholePixelRow<RgbToHls12>(context, pair);
}

// f from the weight of M[Sa O]. Over Da = 0 the source colour is taken;
// otherwise hue and chroma come from the colour mixed by r = R[t][t + Da]
// (t = M[(255 - Da) f]) and the luma is (e Ld + f Ls) / (f + e) with
// e = M[(255 - f) Da]. Alpha M[(255 - Da) f] + Da.
void GenericLuminosityRow(const CRowOp* context, const CRowPair* pair)
{
    const CRowSetup setup(context, true);
    const uint8_t* mul = setup.mul;
    CBlendRowCursor c(pair, true);
    for (int i = 0; i < pair->dst.count; ++i, c.Next())
    {
        const uint32_t sa = c.Sa();
        const uint32_t da = c.Da();
        const uint32_t f = setup.Weight(c, mul[sa * setup.opacity]);
        if (f == 0)
            continue;
        const uint32_t t = mul[(255u - da) * f];
        if (da == 0)
        {
            for (int ch = 0; ch < 3; ++ch)
                c.dst[ch] = c.src[ch];
        }
        else
        {
            const uint32_t r = ReciprocalRatio(setup.rcp, t, t + da);
            uint8_t mixed[3];
            for (int ch = 0; ch < 3; ++ch)
                mixed[ch] = static_cast<uint8_t>(Mix1616(c.dst[ch], c.src[ch], r));
            int32_t hue, chroma, luma, unusedHue, unusedChroma, ld, ls;
            RgbToHcl(mixed[2], mixed[1], mixed[0], hue, chroma, luma);
            RgbToHcl(c.dst[2], c.dst[1], c.dst[0], unusedHue, unusedChroma, ld);
            RgbToHcl(c.src[2], c.src[1], c.src[0], unusedHue, unusedChroma, ls);
            const int32_t e = mul[(255u - f) * da];
            const int32_t fi = static_cast<int32_t>(f);
            const int32_t level = (e * ld + fi * ls) / (fi + e);
            HclToRgb(hue, chroma, level, c.dst[2], c.dst[1], c.dst[0]);
        }
        setup.StoreAlpha(c, t + da);
    }
}

// Colour: with no ranges in force, a destination alpha to write and full
// opacity, f is Sa itself; otherwise (and always in grey) f is the weight of
// M[Sa O].
void GenericNormalRowColor(const CRowOp* context, const CRowPair* pair)
{
    NormalRow<3>(context, pair);
}

void GenericNormalRowGrey(const CRowOp* context, const CRowPair* pair)
{
    NormalRow<1>(context, pair);
}
