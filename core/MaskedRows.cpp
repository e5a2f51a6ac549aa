// Per-row kernels of the masked blend and the masked copy.
#include "core/MaskedRows.h"

#include "core/PixelFormat.h"
#include "core/PixelMath.h"

namespace
{
// ---- Channel access ---------------------------------------------------------------

template <int Bits>
inline uint32_t LoadChannel(const uint8_t* pixel, int index)
{
    if constexpr (Bits == 8)
        return pixel[index];
    else
        return static_cast<uint32_t>(pixel[2 * index]) | (static_cast<uint32_t>(pixel[2 * index + 1]) << 8);
}

template <int Bits>
inline void StoreChannel(uint8_t* pixel, int index, uint32_t v)
{
    if constexpr (Bits == 8)
    {
        pixel[index] = static_cast<uint8_t>(v);
    }
    else
    {
        pixel[2 * index] = static_cast<uint8_t>(v);
        pixel[2 * index + 1] = static_cast<uint8_t>(v >> 8);
    }
}

// ---- Masked blend rows ------------------------------------------------------------

// Colour channels (1 or 3), then alpha when Alpha; Bits per channel.
template <int Bits, int Colour, bool Alpha>
struct SBlendLayout
{
    static constexpr int kBits = Bits;
    static constexpr int kColour = Colour;
    static constexpr bool kAlpha = Alpha;
    static constexpr int kBytes = (Colour + (Alpha ? 1 : 0)) * Bits / 8;
};

using LBlendGrey8 = SBlendLayout<8, 1, false>;
using LBlendGreyA8 = SBlendLayout<8, 1, true>;
using LBlendBGR8 = SBlendLayout<8, 3, false>;
using LBlendBGRA8 = SBlendLayout<8, 3, true>;
using LBlendGrey16 = SBlendLayout<16, 1, false>;
using LBlendGreyA16 = SBlendLayout<16, 1, true>;
using LBlendBGR16 = SBlendLayout<16, 3, false>;
using LBlendBGRA16 = SBlendLayout<16, 3, true>;

template <class L>
void MaskBlendRowSoft(uint8_t* result, const uint8_t* processed, const uint8_t* mask, int count)
{
    for (int j = 0; j < count; ++j, result += L::kBytes, processed += L::kBytes)
    {
        const uint32_t m = mask[j];
        if (m == 0)
            continue;
        for (int c = 0; c < L::kColour; ++c)
        {
            const uint32_t o = LoadChannel<L::kBits>(result, c);
            StoreChannel<L::kBits>(result, c, MaskSoftBlend(o, LoadChannel<L::kBits>(processed, c), m));
        }
        if constexpr (L::kAlpha)
        {
            const uint32_t p = LoadChannel<L::kBits>(processed, L::kColour);
            const uint32_t a1 = MaskSoftBlend(LoadChannel<L::kBits>(result, L::kColour), p, m);
            StoreChannel<L::kBits>(result, L::kColour, MaskSoftBlend(a1, p, m));
        }
    }
}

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

// Colour channels (1 or 3) shared by source and target; the target adds one
// alpha channel, the source has one when SourceAlpha.
template <int Bits, int Colour, bool SourceAlpha>
struct SCopyLayout
{
    static constexpr int kBits = Bits;
    static constexpr int kColour = Colour;
    static constexpr int kSourceBytes = (Colour + (SourceAlpha ? 1 : 0)) * Bits / 8;
    static constexpr int kTargetBytes = (Colour + 1) * Bits / 8;
};

using LCopy1From1x8 = SCopyLayout<8, 1, false>;   // Index8A, GreyA from Index8, Grey
using LCopy1From2x8 = SCopyLayout<8, 1, true>;    // Index8A, GreyA from Index8A, GreyA
using LCopy3From3x8 = SCopyLayout<8, 3, false>;   // BGRA from BGR
using LCopy3From4x8 = SCopyLayout<8, 3, true>;    // BGRA from BGRA
using LCopy1From1x16 = SCopyLayout<16, 1, false>; // GreyA_u16 from Grey_u16
using LCopy1From2x16 = SCopyLayout<16, 1, true>;  // GreyA_u16 from GreyA_u16
using LCopy3From3x16 = SCopyLayout<16, 3, false>; // BGRA_u16 from BGR_u16
using LCopy3From4x16 = SCopyLayout<16, 3, true>;  // BGRA_u16 from BGRA_u16

enum EMaskCopyAlpha
{
    keCopyAlphaUntouched,
    keCopyAlphaFromMask,
    keCopyAlphaScaled,
};

template <class L, EMaskCopyAlpha Alpha>
void MaskCopyRow(uint8_t* dst, const uint8_t* src, const uint8_t* mask, const uint8_t* table, int count)
{
    for (int j = 0; j < count; ++j, dst += L::kTargetBytes, src += L::kSourceBytes)
    {
        for (int c = 0; c < L::kColour; ++c)
            StoreChannel<L::kBits>(dst, c, LoadChannel<L::kBits>(src, c));
        if constexpr (Alpha == keCopyAlphaFromMask)
        {
            StoreChannel<L::kBits>(dst, L::kColour, L::kBits == 8 ? mask[j] : Widen8To16(mask[j]));
        }
        else if constexpr (Alpha == keCopyAlphaScaled)
        {
            const uint32_t a = LoadChannel<L::kBits>(src, L::kColour);
            if constexpr (L::kBits == 8)
                StoreChannel<8>(dst, L::kColour, table[a * mask[j]]);
            else
                StoreChannel<16>(dst, L::kColour, MaskScaleWord(a, mask[j]));
        }
    }
}

template <class L>
constexpr CMaskCopyRow CopyRowOf(int target, int source, bool sourceAlpha)
{
    return {target, source, &MaskCopyRow<L, keCopyAlphaUntouched>, &MaskCopyRow<L, keCopyAlphaFromMask>,
            sourceAlpha ? &MaskCopyRow<L, keCopyAlphaScaled> : nullptr};
}
}  // namespace

constexpr CMaskBlendRow kMaskBlendRows[] = {
    {keFormatGrey, &MaskBlendRowSoft<LBlendGrey8>, &MaskBlendRowHard<LBlendGrey8>},
    {keFormatGreyA, &MaskBlendRowSoft<LBlendGreyA8>, &MaskBlendRowHard<LBlendGreyA8>},
    {keFormatBGR, &MaskBlendRowSoft<LBlendBGR8>, &MaskBlendRowHard<LBlendBGR8>},
    {keFormatBGRA, &MaskBlendRowSoft<LBlendBGRA8>, &MaskBlendRowHard<LBlendBGRA8>},
    {keFormatGrey_u16, &MaskBlendRowSoft<LBlendGrey16>, &MaskBlendRowHard<LBlendGrey16>},
    {keFormatGreyA_u16, &MaskBlendRowSoft<LBlendGreyA16>, &MaskBlendRowHard<LBlendGreyA16>},
    {keFormatBGR_u16, &MaskBlendRowSoft<LBlendBGR16>, &MaskBlendRowHard<LBlendBGR16>},
    {keFormatBGRA_u16, &MaskBlendRowSoft<LBlendBGRA16>, &MaskBlendRowHard<LBlendBGRA16>},
    {keFormatNone, nullptr, nullptr},
};

constexpr CMaskCopyRow kMaskCopyRows[] = {
    CopyRowOf<LCopy1From1x8>(keFormatIndex8A, keFormatIndex8, false),
    CopyRowOf<LCopy1From2x8>(keFormatIndex8A, keFormatIndex8A, true),
    CopyRowOf<LCopy1From1x8>(keFormatIndex8A, keFormatGrey, false),
    CopyRowOf<LCopy1From2x8>(keFormatIndex8A, keFormatGreyA, true),
    CopyRowOf<LCopy1From1x8>(keFormatGreyA, keFormatGrey, false),
    CopyRowOf<LCopy1From2x8>(keFormatGreyA, keFormatGreyA, true),
    CopyRowOf<LCopy3From3x8>(keFormatBGRA, keFormatBGR, false),
    CopyRowOf<LCopy3From4x8>(keFormatBGRA, keFormatBGRA, true),
    CopyRowOf<LCopy1From1x16>(keFormatGreyA_u16, keFormatGrey_u16, false),
    CopyRowOf<LCopy1From2x16>(keFormatGreyA_u16, keFormatGreyA_u16, true),
    CopyRowOf<LCopy3From3x16>(keFormatBGRA_u16, keFormatBGR_u16, false),
    CopyRowOf<LCopy3From4x16>(keFormatBGRA_u16, keFormatBGRA_u16, true),
    {keFormatNone, keFormatNone, nullptr, nullptr, nullptr},
};

const CMaskBlendRow* FindMaskBlendRow(int format)
{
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
        if (row->target == target && row->source == source)
            return row;
    }
    return nullptr;
}
