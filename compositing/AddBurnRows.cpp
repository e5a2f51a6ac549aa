// Add (mode 22) and LinearBurn (mode 23): the source added to, or burnt into,
// the destination inside the destination's own coverage.
#include "compositing/SpecialModeRowLoop.h"
#include "compositing/SpecialModeRows.h"
#include "core/PixelFormat.h"

// ---- Binding ------------------------------------------------------------------

RowOpFn GetAddRowFn(int dstFormat, int srcFormat, int lookupMode)
{
    if (!CSpecialRowTables().Ready())
        return NullRowFn;
    return LookupRowOpFn(AddRowTable, dstFormat, srcFormat, lookupMode);
}

RowOpFn GetLinearBurnRowFn(int dstFormat, int srcFormat, int lookupMode)
{
    if (!CSpecialRowTables().Ready())
        return NullRowFn;
    return LookupRowOpFn(LinearBurnRowTable, dstFormat, srcFormat, lookupMode);
}

// ---- Tables -------------------------------------------------------------------

constexpr CRowOpTableEntry AddRowTable[] = {
    {keFormatGrey, keFormatGrey, keRowVariantPortable, AddRowGrey},
    {keFormatGrey, keFormatGreyA, keRowVariantPortable, AddRowGrey},
    {keFormatGreyA, keFormatGrey, keRowVariantPortable, AddRowGrey},
    {keFormatGreyA, keFormatGreyA, keRowVariantPortable, AddRowGrey},
    {keFormatBGR, keFormatBGR, keRowVariantPortable, AddRowColor},
    {keFormatBGR, keFormatBGRA, keRowVariantPortable, AddRowColor},
    {keFormatBGRA, keFormatBGR, keRowVariantPortable, AddRowColor},
    {keFormatBGRA, keFormatBGRA, keRowVariantPortable, AddRowColor},
    {0, 0, 0, nullptr},
};

constexpr CRowOpTableEntry LinearBurnRowTable[] = {
    {keFormatGrey, keFormatGrey, keRowVariantPortable, LinearBurnRowGrey},
    {keFormatGrey, keFormatGreyA, keRowVariantPortable, LinearBurnRowGrey},
    {keFormatGreyA, keFormatGrey, keRowVariantPortable, LinearBurnRowGrey},
    {keFormatGreyA, keFormatGreyA, keRowVariantPortable, LinearBurnRowGrey},
    {keFormatBGR, keFormatBGR, keRowVariantPortable, LinearBurnRowColor},
    {keFormatBGR, keFormatBGRA, keRowVariantPortable, LinearBurnRowColor},
    {keFormatBGRA, keFormatBGR, keRowVariantPortable, LinearBurnRowColor},
    {keFormatBGRA, keFormatBGRA, keRowVariantPortable, LinearBurnRowColor},
    {0, 0, 0, nullptr},
};

// ---- Rows ---------------------------------------------------------------------

namespace
{

// Per channel, on premultiplied values (scale 255 * 255):
//   Add:        S = s Sa + d Da;          p = Da when S > 255 Da, else Round255b(S)
//   LinearBurn: S = s Sa + d Da - Sa Da;  p = 0 when S < 0, else min(Da, Round255b(S))
//   q = M[p f + M[d Da] (255 - f)]   (q <= Da)
//   channel = (q * U(Da)) >> 16, U(Da) = R[255][Da], U(0) = 0.
// LinearBurn's clamp at Da keeps q within the coverage, so the straight
// colour stays within a byte. The alpha is not written.
template <bool Burn>
struct SAddPixel
{
    CSpecialRowTables tables;

    const uint8_t* RangeSource(const uint8_t* src) const { return src; }

    void operator()(const CBlendRowCursor& at, int channels, uint32_t sa, uint32_t da, uint32_t f) const
    {
        const uint8_t* mul = tables.mul;
        const uint32_t unpremultiply = UnpremultiplyFactor(tables.rcp, da);
        for (int c = 0; c < channels; ++c)
        {
            const uint32_t d = at.dst[c];
            const uint32_t sum = at.src[c] * sa + d * da;
            uint32_t p;
            if constexpr (Burn)
            {
                p = sum < sa * da ? 0u : Round255b(sum - sa * da);
                p = p < da ? p : da;
            }
            else
            {
                p = sum > 255u * da ? da : Round255b(sum);
            }
            const uint32_t q = mul[p * f + mul[d * da] * (255u - f)];
            at.dst[c] = static_cast<uint8_t>((q * unpremultiply) >> 16);
        }
    }
};

}  // namespace

void AddRowGrey(const CRowOp* context, const CRowPair* pair)
{
    RunSpecialRow<false>(context, pair, SAddPixel<false>{});
}

void AddRowColor(const CRowOp* context, const CRowPair* pair)
{
    RunSpecialRow<true>(context, pair, SAddPixel<false>{});
}

void LinearBurnRowGrey(const CRowOp* context, const CRowPair* pair)
{
    RunSpecialRow<false>(context, pair, SAddPixel<true>{});
}

void LinearBurnRowColor(const CRowOp* context, const CRowPair* pair)
{
    RunSpecialRow<true>(context, pair, SAddPixel<true>{});
}
