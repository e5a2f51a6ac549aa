// Per-row kernels of the masked blend and the masked copy.
#include "core/MaskedRows.h"

#include "core/PixelFormat.h"
#include "core/PixelLayout.h"
#include "core/PixelMath.h"

namespace
{
// ---- Masked blend rows ------------------------------------------------------------

template <class L>
void MaskBlendRowSoft(uint8_t* result, const uint8_t* processed, const uint8_t* mask, int count)
{
    // The result row is both input and output: it holds the unfiltered pixels and is changed in
    // place, so a row must be run only once per copy.
    for (int j = 0; j < count; ++j, result += L::kBytes, processed += L::kBytes)
    {
        const uint32_t m = mask[j];
        // Skipping leaves the pixel's bytes exactly as they were, alpha included.
        if (m == 0)
            continue;
        for (int c = 0; c < L::kColours; ++c)
        {
            const uint32_t o = LoadChannel<L::kBits>(result, c);
            StoreChannel<L::kBits>(result, c, MaskSoftBlend(o, LoadChannel<L::kBits>(processed, c), m));
        }
        if constexpr (L::kHasAlpha)
        {
            // The second pass starts from a1, not from the stored alpha. At m = 128 one pass
            // leaves about half of the distance to the processed alpha, two leave about a quarter.
            const uint32_t p = LoadChannel<L::kBits>(processed, L::kAlpha);
            const uint32_t a1 = MaskSoftBlend(LoadChannel<L::kBits>(result, L::kAlpha), p, m);
            StoreChannel<L::kBits>(result, L::kAlpha, MaskSoftBlend(a1, p, m));
        }
    }
}

// Works on whole bytes, so channel width and alpha need no special handling. There are no partial
// weights: a mask byte of 1 keeps the result pixel just as 255 does.
template <class L>
void MaskBlendRowHard(uint8_t* result, const uint8_t* processed, const uint8_t* mask, int count)
{
    for (int j = 0; j < count; ++j, result += L::kBytes, processed += L::kBytes)
    {
        if (mask[j] != 0)
            continue;
        for (int b = 0; b < L::kBytes; ++b)
            result[b] = processed[b];
    }
}

// ---- Masked copy rows -------------------------------------------------------------

enum EMaskCopyAlpha
{
    // No alpha statement is compiled for this value, so the mask and table pointers may be null.
    keCopyAlphaUntouched,
    keCopyAlphaFromMask,
    keCopyAlphaScaled,
};

// The target has the source's colour channels and an alpha; the source has
// an alpha or not.
template <class D, class S, EMaskCopyAlpha Alpha>
void MaskCopyRow(uint8_t* dst, const uint8_t* src, const uint8_t* mask, const uint8_t* table, int count)
{
    // Equal depth and colour count let one channel index address both rows. The pixel sizes may
    // still differ: BGR to BGRA steps 3 bytes in the source and 4 in the destination.
    static_assert(D::kBits == S::kBits && D::kColours == S::kColours && D::kHasAlpha, "alpha added in place");
    for (int j = 0; j < count; ++j, dst += D::kBytes, src += S::kBytes)
    {
        for (int c = 0; c < D::kColours; ++c)
            StoreChannel<D::kBits>(dst, c, LoadChannel<S::kBits>(src, c));
        if constexpr (Alpha == keCopyAlphaFromMask)
        {
            // Widening maps the full byte range onto the full word range: 255 becomes 65535 and
            // 128 becomes 32896.
            StoreChannel<D::kBits>(dst, D::kAlpha, D::kBits == 8 ? mask[j] : Widen8To16(mask[j]));
        }
        else if constexpr (Alpha == keCopyAlphaScaled)
        {
            // Compiled for the scaled variant only, which CopyRowOf instantiates just for sources
            // that have an alpha channel.
            const uint32_t a = LoadChannel<S::kBits>(src, S::kAlpha);
            if constexpr (D::kBits == 8)
                StoreChannel<8>(dst, D::kAlpha, table[a * mask[j]]);
            else
                StoreChannel<16>(dst, D::kAlpha, MaskScaleWord(a, mask[j]));
        }
    }
}

template <class D, class S>
constexpr CMaskCopyRow CopyRowOf(int target, int source)
{
    // The branch is resolved at compile time, so the scaled row is never instantiated for a source
    // without alpha. The null stored instead is what RunMaskedCopy tests.
    if constexpr (S::kHasAlpha)
        return {target, source, &MaskCopyRow<D, S, keCopyAlphaUntouched>, &MaskCopyRow<D, S, keCopyAlphaFromMask>,
                &MaskCopyRow<D, S, keCopyAlphaScaled>};
    else
        return {target, source, &MaskCopyRow<D, S, keCopyAlphaUntouched>, &MaskCopyRow<D, S, keCopyAlphaFromMask>,
                nullptr};
}
}  // namespace

// The lookup stops at the keFormatNone row, so new formats go above it. The extern declaration in
// the header gives this constexpr array external linkage.
constexpr CMaskBlendRow kMaskBlendRows[] = {
    {keFormatGrey, &MaskBlendRowSoft<LayoutGrey>, &MaskBlendRowHard<LayoutGrey>},
    {keFormatGreyA, &MaskBlendRowSoft<LayoutGreyA>, &MaskBlendRowHard<LayoutGreyA>},
    {keFormatBGR, &MaskBlendRowSoft<LayoutBGR>, &MaskBlendRowHard<LayoutBGR>},
    {keFormatBGRA, &MaskBlendRowSoft<LayoutBGRA>, &MaskBlendRowHard<LayoutBGRA>},
    {keFormatGrey_u16, &MaskBlendRowSoft<LayoutGrey16>, &MaskBlendRowHard<LayoutGrey16>},
    {keFormatGreyA_u16, &MaskBlendRowSoft<LayoutGreyA16>, &MaskBlendRowHard<LayoutGreyA16>},
    {keFormatBGR_u16, &MaskBlendRowSoft<LayoutBGR16>, &MaskBlendRowHard<LayoutBGR16>},
    {keFormatBGRA_u16, &MaskBlendRowSoft<LayoutBGRA16>, &MaskBlendRowHard<LayoutBGRA16>},
    {keFormatNone, nullptr, nullptr},
};

// Indices are copied as plain bytes, so Index8 shares the grey layout and Index8A the grey one
// with alpha. The target and source numbers, not the layouts, tell the pairs apart.
constexpr CMaskCopyRow kMaskCopyRows[] = {
    CopyRowOf<LayoutGreyA, LayoutGrey>(keFormatIndex8A, keFormatIndex8),
    CopyRowOf<LayoutGreyA, LayoutGreyA>(keFormatIndex8A, keFormatIndex8A),
    CopyRowOf<LayoutGreyA, LayoutGrey>(keFormatIndex8A, keFormatGrey),
    CopyRowOf<LayoutGreyA, LayoutGreyA>(keFormatIndex8A, keFormatGreyA),
    CopyRowOf<LayoutGreyA, LayoutGrey>(keFormatGreyA, keFormatGrey),
    CopyRowOf<LayoutGreyA, LayoutGreyA>(keFormatGreyA, keFormatGreyA),
    CopyRowOf<LayoutBGRA, LayoutBGR>(keFormatBGRA, keFormatBGR),
    CopyRowOf<LayoutBGRA, LayoutBGRA>(keFormatBGRA, keFormatBGRA),
    CopyRowOf<LayoutGreyA16, LayoutGrey16>(keFormatGreyA_u16, keFormatGrey_u16),
    CopyRowOf<LayoutGreyA16, LayoutGreyA16>(keFormatGreyA_u16, keFormatGreyA_u16),
    CopyRowOf<LayoutBGRA16, LayoutBGR16>(keFormatBGRA_u16, keFormatBGR_u16),
    CopyRowOf<LayoutBGRA16, LayoutBGRA16>(keFormatBGRA_u16, keFormatBGRA_u16),
    {keFormatNone, keFormatNone, nullptr, nullptr, nullptr},
};

const CMaskBlendRow* FindMaskBlendRow(int format)
{
    // The terminator ends the loop before it is compared, so asking for keFormatNone gives null,
    // not the row with null kernels.
    for (const CMaskBlendRow* row = kMaskBlendRows; row->format != keFormatNone; ++row)
    {
        if (row->format == format)
            return row;
    }
    return nullptr;
}

const CMaskCopyRow* FindMaskCopyRow(int target, int source)
{
    for (const CMaskCopyRow* row = kMaskCopyRows; row->target != keFormatNone; ++row)
    {
        // Both numbers must match, since one target occurs with several sources.
        if (row->target == target && row->source == source)
            return row;
    }
    return nullptr;
}
