// Behind (mode 21): the source painted behind the destination.
#include "compositing/SpecialModeRowLoop.h"
#include "compositing/SpecialModeRows.h"
#include "core/PixelFormat.h"

// ---- Binding ------------------------------------------------------------------

RowOpFn GetBehindRowFn(int dstFormat, int srcFormat, int lookupMode)
{
    if (!CSpecialRowTables().Ready())
        return NullRowFn;
    return LookupRowOpFn(BehindRowTable, dstFormat, srcFormat, lookupMode);
}

// ---- Table --------------------------------------------------------------------

constexpr CRowOpTableEntry BehindRowTable[] = {
    {keFormatGrey, keFormatGrey, keRowVariantPortable, BehindRowGrey},
    {keFormatGrey, keFormatGreyA, keRowVariantPortable, BehindRowGrey},
    {keFormatGreyA, keFormatGrey, keRowVariantPortable, BehindRowGrey},
    {keFormatGreyA, keFormatGreyA, keRowVariantPortable, BehindRowGrey},
    {keFormatBGR, keFormatBGR, keRowVariantPortable, BehindRowColor},
    {keFormatBGR, keFormatBGRA, keRowVariantPortable, BehindRowColor},
    {keFormatBGRA, keFormatBGR, keRowVariantPortable, BehindRowColor},
    {keFormatBGRA, keFormatBGRA, keRowVariantPortable, BehindRowColor},
    {0, 0, 0, nullptr},
};

// ---- Rows ---------------------------------------------------------------------

namespace
{

// t = Round255b(f * (255 - Da)), the coverage the source adds; u = Da + t.
// u = 0 clears the colour; otherwise, with K = Round255b(R[255][u]) (about
// 65536 / u), each channel = ((s * t + d * Da) * K + 32767) >> 16. The alpha
// becomes u whenever the destination has one.
struct SBehindPixel
{
    CSpecialRowTables tables;

    const uint8_t* RangeSource(const uint8_t* src) const { return src; }

    void operator()(const CBlendRowCursor& at, int channels, uint32_t sa, uint32_t da, uint32_t f) const
    {
        const uint32_t t = Round255b(f * (255u - da));
        const uint32_t u = da + t;
        const uint32_t k = u == 0 ? 0u : Round255b(ReciprocalRatio(tables.rcp, 255u, u));
        for (int c = 0; c < channels; ++c)
            at.dst[c] = static_cast<uint8_t>(((at.src[c] * t + at.dst[c] * da) * k + 32767u) >> 16);
        if (at.dstAlpha != nullptr)
            *at.dstAlpha = static_cast<uint8_t>(u);
    }
};

}  // namespace

void BehindRowGrey(const CRowOp* context, const CRowPair* pair)
{
    RunSpecialRow<false>(context, pair, SBehindPixel{});
}

void BehindRowColor(const CRowOp* context, const CRowPair* pair)
{
    RunSpecialRow<true>(context, pair, SBehindPixel{});
}
