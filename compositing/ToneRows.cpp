// ToneA (mode 253) and ToneB (mode 254): the destination lightened or darkened
// where the source has alpha, by a fixed level (toneRange 0) or through a tone
// curve (any other toneRange). The source contributes only its alpha.
#include "compositing/SpecialModeRowLoop.h"
#include "compositing/SpecialModeRows.h"
#include "core/PixelFormat.h"

// ---- Binding ------------------------------------------------------------------

RowOpFn GetToneARowFn(int dstFormat, int srcFormat, int toneRange, int lookupMode)
{
    if (!CSpecialRowTables().Ready())
        return NullRowFn;
    return LookupRowOpFn(toneRange == 0 ? ToneARowTable : ToneACurveRowTable, dstFormat, srcFormat, lookupMode);
}

RowOpFn GetToneBRowFn(int dstFormat, int srcFormat, int toneRange, int lookupMode)
{
    if (!CSpecialRowTables().Ready())
        return NullRowFn;
    return LookupRowOpFn(toneRange == 0 ? ToneBRowTable : ToneBCurveRowTable, dstFormat, srcFormat, lookupMode);
}

// ---- Tables -------------------------------------------------------------------

constexpr CRowOpTableEntry ToneARowTable[] = {
    {keFormatGrey, keFormatGrey, keRowVariantPortable, ToneARowGrey},
    {keFormatGrey, keFormatGreyA, keRowVariantPortable, ToneARowGrey},
    {keFormatGreyA, keFormatGrey, keRowVariantPortable, ToneARowGrey},
    {keFormatGreyA, keFormatGreyA, keRowVariantPortable, ToneARowGrey},
    {keFormatBGR, keFormatBGR, keRowVariantPortable, ToneARowColor},
    {keFormatBGR, keFormatBGRA, keRowVariantPortable, ToneARowColor},
    {keFormatBGRA, keFormatBGR, keRowVariantPortable, ToneARowColor},
    {keFormatBGRA, keFormatBGRA, keRowVariantPortable, ToneARowColor},
    {0, 0, 0, nullptr},
};

constexpr CRowOpTableEntry ToneACurveRowTable[] = {
    {keFormatGrey, keFormatGrey, keRowVariantPortable, ToneACurveRowGrey},
    {keFormatGrey, keFormatGreyA, keRowVariantPortable, ToneACurveRowGrey},
    {keFormatGreyA, keFormatGrey, keRowVariantPortable, ToneACurveRowGrey},
    {keFormatGreyA, keFormatGreyA, keRowVariantPortable, ToneACurveRowGrey},
    {keFormatBGR, keFormatBGR, keRowVariantPortable, ToneACurveRowColor},
    {keFormatBGR, keFormatBGRA, keRowVariantPortable, ToneACurveRowColor},
    {keFormatBGRA, keFormatBGR, keRowVariantPortable, ToneACurveRowColor},
    {keFormatBGRA, keFormatBGRA, keRowVariantPortable, ToneACurveRowColor},
    {0, 0, 0, nullptr},
};

constexpr CRowOpTableEntry ToneBRowTable[] = {
    {keFormatGrey, keFormatGrey, keRowVariantPortable, ToneBRowGrey},
    {keFormatGrey, keFormatGreyA, keRowVariantPortable, ToneBRowGrey},
    {keFormatGreyA, keFormatGrey, keRowVariantPortable, ToneBRowGrey},
    {keFormatGreyA, keFormatGreyA, keRowVariantPortable, ToneBRowGrey},
    {keFormatBGR, keFormatBGR, keRowVariantPortable, ToneBRowColor},
    {keFormatBGR, keFormatBGRA, keRowVariantPortable, ToneBRowColor},
    {keFormatBGRA, keFormatBGR, keRowVariantPortable, ToneBRowColor},
    {keFormatBGRA, keFormatBGRA, keRowVariantPortable, ToneBRowColor},
    {0, 0, 0, nullptr},
};

constexpr CRowOpTableEntry ToneBCurveRowTable[] = {
    {keFormatGrey, keFormatGrey, keRowVariantPortable, ToneBCurveRowGrey},
    {keFormatGrey, keFormatGreyA, keRowVariantPortable, ToneBCurveRowGrey},
    {keFormatGreyA, keFormatGrey, keRowVariantPortable, ToneBCurveRowGrey},
    {keFormatGreyA, keFormatGreyA, keRowVariantPortable, ToneBCurveRowGrey},
    {keFormatBGR, keFormatBGR, keRowVariantPortable, ToneBCurveRowColor},
    {keFormatBGR, keFormatBGRA, keRowVariantPortable, ToneBCurveRowColor},
    {keFormatBGRA, keFormatBGR, keRowVariantPortable, ToneBCurveRowColor},
    {keFormatBGRA, keFormatBGRA, keRowVariantPortable, ToneBCurveRowColor},
    {0, 0, 0, nullptr},
};

// ---- Rows ---------------------------------------------------------------------

namespace
{

// The fixed levels; the blend-range weight reads them in place of the source.
constexpr uint8_t kToneALevel[3] = {51, 51, 51};
constexpr uint8_t kToneBLevel[3] = {204, 204, 204};

// Fixed-level rows, per channel, with the level L (51 or 204):
//   ToneA: S = L Sa + d Da;         p = Da when S > 255 Da, else Round255b(S)
//   ToneB: S = L Sa + d Da - Sa Da; p = 0 when S < 0, else min(Da, Round255b(S))
//   p is premultiplied by Da; brought back to straight colour,
//   p' = (p * U(Da)) >> 16 (unchanged at Da = 255), and the clamp at Da
//   keeps it within a byte.
//   channel = M[p' f + d (255 - f)]. The alpha is not written.
template <bool Lighten>
struct STonePixel
{
    CSpecialRowTables tables;

    const uint8_t* RangeSource(const uint8_t*) const { return Lighten ? kToneALevel : kToneBLevel; }

    void operator()(const CBlendRowCursor& at, int channels, uint32_t sa, uint32_t da, uint32_t f) const
    {
        const uint8_t* mul = tables.mul;
        const uint32_t unpremultiply = UnpremultiplyFactor(tables.rcp, da);
        for (int c = 0; c < channels; ++c)
        {
            const uint32_t d = at.dst[c];
            uint32_t p;
            if constexpr (Lighten)
            {
                const uint32_t sum = 51u * sa + d * da;
                p = sum > 255u * da ? da : Round255b(sum);
            }
            else
            {
                const uint32_t sum = 204u * sa + d * da;
                p = sum < sa * da ? 0u : Round255b(sum - sa * da);
                p = p < da ? p : da;
            }
            p = (p * unpremultiply) >> 16;
            at.dst[c] = mul[p * f + d * (255u - f)];
        }
    }
};

// Curve rows, per channel: t = M[C(d) Sa + (255 - Sa) d], channel =
// M[t f + d (255 - f)]. Da is not read and the alpha is not written.
struct SToneCurvePixel
{
    const uint8_t* mul;
    const uint8_t* curve;

    const uint8_t* RangeSource(const uint8_t* src) const { return src; }

    void operator()(const CBlendRowCursor& at, int channels, uint32_t sa, uint32_t, uint32_t f) const
    {
        for (int c = 0; c < channels; ++c)
        {
            const uint32_t d = at.dst[c];
            const uint32_t t = mul[curve[d] * sa + (255u - sa) * d];
            at.dst[c] = mul[t * f + d * (255u - f)];
        }
    }
};

template <bool Colour>
void RunToneCurveRow(int mode, const CRowOp* context, const CRowPair* pair)
{
    const int toneRange = static_cast<const CRowOpLayerBlend*>(context)->toneRange;
    const SToneCurvePixel pixel{GetMultiplyTable(), GetToneCurve(mode, toneRange)};
    RunSpecialRow<Colour>(context, pair, pixel);
}

}  // namespace

void ToneARowGrey(const CRowOp* context, const CRowPair* pair)
{
    RunSpecialRow<false>(context, pair, STonePixel<true>{});
}

void ToneARowColor(const CRowOp* context, const CRowPair* pair)
{
    RunSpecialRow<true>(context, pair, STonePixel<true>{});
}

void ToneBRowGrey(const CRowOp* context, const CRowPair* pair)
{
    RunSpecialRow<false>(context, pair, STonePixel<false>{});
}

void ToneBRowColor(const CRowOp* context, const CRowPair* pair)
{
    RunSpecialRow<true>(context, pair, STonePixel<false>{});
}

void ToneACurveRowGrey(const CRowOp* context, const CRowPair* pair)
{
    RunToneCurveRow<false>(keBlendModeToneA, context, pair);
}

void ToneACurveRowColor(const CRowOp* context, const CRowPair* pair)
{
    RunToneCurveRow<true>(keBlendModeToneA, context, pair);
}

void ToneBCurveRowGrey(const CRowOp* context, const CRowPair* pair)
{
    RunToneCurveRow<false>(keBlendModeToneB, context, pair);
}

void ToneBCurveRowColor(const CRowOp* context, const CRowPair* pair)
{
    RunToneCurveRow<true>(keBlendModeToneB, context, pair);
}
