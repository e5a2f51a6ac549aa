// Normal mode (source-over with opacity and blend ranges): the choice of row,
// the Normal table and its rows, and the specialised rows without ranges
// other than the two opaque 8-bit ones (the Over rows of core) and the
// indexed one (NormalRowsIndexed.cpp).
#include "compositing/NormalRows.h"

#include "compositing/LayerBlend.h"
#include "compositing/RangeWeights.h"
#include "core/PixelFormat.h"
#include "core/PixelLayout.h"
#include "core/PixelMath.h"
#include "core/RowBlendRows.h"
#include "core/RowCopyRows.h"

// ---- Binding ------------------------------------------------------------------

// Without ranges the common pairs take a specialised row (opaque at O = 255,
// else partial); everything else, and every pair with ranges in force, is
// looked up in the Normal table. NullRowFn sends the executor to its
// working formats.
RowOpFn SelectNormalBlendRow(const CRowOpLayerBlend* operation, const CRowPair* pair, int lookupMode)
{
    if (operation == nullptr || pair == nullptr)
        return NullRowFn;
    const int dstFormat = pair->dst.format;
    const int srcFormat = pair->src.format;
    if (!BlendRangesInForce(operation->ranges))
    {
        const CRowOpTableEntry* table = operation->opacity == 255 ? NormalOpaqueRowTable : NormalPartialRowTable;
        const RowOpFn fn = LookupRowOpFn(table, dstFormat, srcFormat, lookupMode);
        if (fn != NullRowFn)
            return fn;
    }
    return LookupRowOpFn(NormalBlendTable, dstFormat, srcFormat, lookupMode);
}

// ---- Tables -------------------------------------------------------------------

// Ranges in force, or pairs without a specialised row.
constexpr CRowOpTableEntry NormalBlendTable[] = {
    {keFormatGreyA, keFormatGreyA, keRowVariantPortable, NormalRowGreyAGreyA},
    {keFormatGreyA_u16, keFormatGreyA_u16, keRowVariantPortable, NormalRowGreyA16GreyA16},
    {keFormatBGR, keFormatBGR, keRowVariantPortable, RowCopy_BGR_BGR},
    {keFormatBGR, keFormatBGRA, keRowVariantPortable, NormalRowBGRBGRA},
    {keFormatBGR, keFormatBGRA_u16, keRowVariantPortable, NormalRowBGRBGRA16},
    {keFormatBGRA, keFormatBGRA, keRowVariantPortable, NormalRowBGRABGRA},
    {keFormatBGR_u16, keFormatBGR_u16, keRowVariantPortable, RowCopy_BGR16_BGR16},
    {keFormatBGR_u16, keFormatBGRA_u16, keRowVariantPortable, NormalRowBGR16BGRA16},
    {keFormatBGRA_u16, keFormatBGRA, keRowVariantPortable, NormalRowBGRA16BGRA},
    {keFormatBGRA_u16, keFormatBGRA_u16, keRowVariantPortable, NormalRowBGRA16BGRA16},
    {0, 0, 0, nullptr},
};

// No ranges, O = 255. The indexed row serves every opacity.
constexpr CRowOpTableEntry NormalOpaqueRowTable[] = {
    {keFormatIndex8, keFormatBGRA, keRowVariantPortable, NormalRowIndex8BGRA},
    {keFormatBGR, keFormatBGRA, keRowVariantPortable, RowBlendOver_BGR_BGRA},
    {keFormatBGR_u16, keFormatBGRA_u16, keRowVariantPortable, NormalRowBGR16BGRA16Opaque},
    {keFormatGrey, keFormatGreyA, keRowVariantPortable, RowBlendOver_Grey_GreyA},
    {keFormatGrey_u16, keFormatGreyA_u16, keRowVariantPortable, NormalRowGrey16GreyA16Opaque},
    {0, 0, 0, nullptr},
};

// No ranges, O below 255.
constexpr CRowOpTableEntry NormalPartialRowTable[] = {
    {keFormatIndex8, keFormatBGRA, keRowVariantPortable, NormalRowIndex8BGRA},
    {keFormatBGR, keFormatBGRA, keRowVariantPortable, NormalRowBGRBGRAPartial},
    {keFormatBGR_u16, keFormatBGRA_u16, keRowVariantPortable, NormalRowBGR16BGRA16Partial},
    {keFormatGrey, keFormatGreyA, keRowVariantPortable, NormalRowGreyGreyAPartial},
    {keFormatGrey_u16, keFormatGreyA_u16, keRowVariantPortable, NormalRowGrey16GreyA16Partial},
    {0, 0, 0, nullptr},
};

// ---- Rows ---------------------------------------------------------------------

namespace
{

// Table rows. Alphas in the destination's depth (Da full without alpha):
//   f = Sa                       no ranges, keepDestAlpha false and O = 255
//   f = Round255(Sa * O)         otherwise, then Weight(dst, src, ranges, f)
//   f = 0 leaves the pixel
//   u = Da + f - Round255(Da * f)     (16 bits: Round65535)
//   r = MixRatio(f, u); each colour channel = Lerp8(d, s, r)
//   alpha = u when the destination has alpha and keepDestAlpha is false.
template <class D, class S, auto Weight>
void NormalTableRow(const CRowOp* context, const CRowPair* pair)
{
    const auto* op = static_cast<const CRowOpLayerBlend*>(context);
    const uint32_t opacity = BlendRowOpacity(op->opacity);
    const BlendRangeTable* ranges = BlendRangesInForce(op->ranges) ? op->ranges : nullptr;
    const bool keepAlpha = op->keepDestAlpha;
    const bool plain = ranges == nullptr && !keepAlpha && opacity == 255;
    typename D::Channel* d = LayoutPixels<D>(pair->dst.pixels);
    const typename S::Channel* s = LayoutPixels<S>(pair->src.pixels);
    for (int i = 0; i < pair->dst.count; ++i, d += D::kChannels, s += S::kChannels)
    {
        const uint32_t sa = ChangeDepth<D::kBits, S::kBits>(s[S::kAlpha]);
        uint32_t f = plain ? sa : Round255(sa * opacity);
        if (ranges != nullptr)
            f = Weight(d, s, ranges, f);
        if (f == 0)
            continue;
        const uint32_t da = D::kHasAlpha ? d[D::kAlpha] : D::kMax;
        const uint32_t u = da + f - (D::kWide ? Round65535(uint64_t{da} * f) : Round255(da * f));
        const uint32_t r = MixRatio(f, u);
        for (int c = 0; c < D::kColours; ++c)
            d[c] = static_cast<typename D::Channel>(Lerp8(d[c], ChangeDepth<D::kBits, S::kBits>(s[c]), r));
        if (D::kHasAlpha && !keepAlpha)
            d[D::kAlpha] = static_cast<typename D::Channel>(u);
    }
}

// Specialised rows onto a destination without alpha, no ranges, of like
// depth. The mix weight comes from the alpha a:
//   opaque:   a = Sa;                 partial: a = Round255(Sa * O)
//   a = 0 leaves the pixel; 8 bits: weight a * 257 + 1; 16 bits: a + 1, and an
//   opaque row copies a full-alpha pixel.
template <class D, class S, bool Opaque>
void NormalSpecialRow(const CRowOp* context, const CRowPair* pair)
{
    static_assert(!D::kHasAlpha && S::kHasAlpha && D::kWide == S::kWide, "specialised pairs");
    uint32_t opacity = 255;
    if constexpr (!Opaque)
        opacity = BlendRowOpacity(static_cast<const CRowOpLayerBlend*>(context)->opacity);
    typename D::Channel* d = LayoutPixels<D>(pair->dst.pixels);
    const typename S::Channel* s = LayoutPixels<S>(pair->src.pixels);
    for (int i = 0; i < pair->dst.count; ++i, d += D::kChannels, s += S::kChannels)
    {
        const uint32_t a = Opaque ? s[S::kAlpha] : Round255(s[S::kAlpha] * opacity);
        if (a == 0)
            continue;
        if (Opaque && a == S::kMax)
        {
            for (int c = 0; c < D::kColours; ++c)
                d[c] = s[c];
            continue;
        }
        const uint32_t w = D::kWide ? a + 1u : AlphaWeight(a);
        for (int c = 0; c < D::kColours; ++c)
            d[c] = static_cast<typename D::Channel>(Lerp8(d[c], s[c], w));
    }
}

}  // namespace

void NormalRowGreyAGreyA(const CRowOp* context, const CRowPair* pair)
{
    NormalTableRow<LayoutGreyA, LayoutGreyA, RangeWeightGreyAGreyA>(context, pair);
}

void NormalRowGreyA16GreyA16(const CRowOp* context, const CRowPair* pair)
{
    NormalTableRow<LayoutGreyA16, LayoutGreyA16, RangeWeightGreyA16GreyA16>(context, pair);
}

void NormalRowBGRBGRA(const CRowOp* context, const CRowPair* pair)
{
    NormalTableRow<LayoutBGR, LayoutBGRA, RangeWeightBGRBGRA>(context, pair);
}

void NormalRowBGRBGRA16(const CRowOp* context, const CRowPair* pair)
{
    NormalTableRow<LayoutBGR, LayoutBGRA16, RangeWeightBGRBGRA16>(context, pair);
}

void NormalRowBGRABGRA(const CRowOp* context, const CRowPair* pair)
{
    NormalTableRow<LayoutBGRA, LayoutBGRA, RangeWeightBGRABGRA>(context, pair);
}

void NormalRowBGR16BGRA16(const CRowOp* context, const CRowPair* pair)
{
    NormalTableRow<LayoutBGR16, LayoutBGRA16, RangeWeightBGR16BGRA16>(context, pair);
}

void NormalRowBGRA16BGRA(const CRowOp* context, const CRowPair* pair)
{
    NormalTableRow<LayoutBGRA16, LayoutBGRA, RangeWeightBGRA16BGRA>(context, pair);
}

void NormalRowBGRA16BGRA16(const CRowOp* context, const CRowPair* pair)
{
    NormalTableRow<LayoutBGRA16, LayoutBGRA16, RangeWeightBGRA16BGRA16>(context, pair);
}

void NormalRowBGRBGRAPartial(const CRowOp* context, const CRowPair* pair)
{
    NormalSpecialRow<LayoutBGR, LayoutBGRA, false>(context, pair);
}

void NormalRowGreyGreyAPartial(const CRowOp* context, const CRowPair* pair)
{
    NormalSpecialRow<LayoutGrey, LayoutGreyA, false>(context, pair);
}

void NormalRowBGR16BGRA16Opaque(const CRowOp* context, const CRowPair* pair)
{
    NormalSpecialRow<LayoutBGR16, LayoutBGRA16, true>(context, pair);
}

void NormalRowBGR16BGRA16Partial(const CRowOp* context, const CRowPair* pair)
{
    NormalSpecialRow<LayoutBGR16, LayoutBGRA16, false>(context, pair);
}

void NormalRowGrey16GreyA16Opaque(const CRowOp* context, const CRowPair* pair)
{
    NormalSpecialRow<LayoutGrey16, LayoutGreyA16, true>(context, pair);
}

void NormalRowGrey16GreyA16Partial(const CRowOp* context, const CRowPair* pair)
{
    NormalSpecialRow<LayoutGrey16, LayoutGreyA16, false>(context, pair);
}
