// The compositing operation, its tables and the opacity-scaling lookup.
#include "core/RowBlend.h"

#include "core/PixelFormat.h"
#include "core/RowBlendRows.h"
#include "core/RowCopyRows.h"

namespace
{
// Over (sub-modes 0 and 8). The pairs without alpha are raw copies.
constexpr CRowOpTableEntry kCompositeOverTable[] = {
    {keFormatGrey, keFormatGreyA, keRowVariantPortable, RowBlendOver_Grey_GreyA},
    {keFormatBGR, keFormatBGRA, keRowVariantPortable, RowBlendOver_BGR_BGRA},
    {keFormatBGR, keFormatBGRA_u16, keRowVariantPortable, RowBlendOver_BGR_BGRA16},
    {keFormatGreyA, keFormatGreyA, keRowVariantPortable, RowBlendOver_GreyA_GreyA},
    {keFormatGreyA_u16, keFormatGreyA, keRowVariantPortable, RowBlendOver_GreyA16_GreyA},
    {keFormatGreyA_u16, keFormatBGRA, keRowVariantPortable, RowBlendOver_GreyA16_BGRA},
    {keFormatBGRA, keFormatBGRA, keRowVariantPortable, RowBlendOver_BGRA_BGRA},
    {keFormatBGRA, keFormatBGRA_u16, keRowVariantPortable, RowBlendOver_BGRA_BGRA16},
    {keFormatBGRA_u16, keFormatBGRA, keRowVariantPortable, RowBlendOver_BGRA16_BGRA},
    {keFormatBGRA_u16, keFormatBGRA_u16, keRowVariantPortable, RowBlendOver_BGRA16_BGRA16},
    {keFormatBGR, keFormatBGR, keRowVariantPortable, RowCopy_BGR_BGR},
    {keFormatGrey, keFormatGrey, keRowVariantPortable, RowCopy_Grey_Grey},
    {keFormatIndex8, keFormatIndex8, keRowVariantPortable, RowCopy_Index8_Index8},
    {keFormatIndex4, keFormatIndex4, keRowVariantPortable, RowCopy_Index4_Index4},
    {keFormatIndex1, keFormatIndex1, keRowVariantPortable, RowCopy_Index1_Index1},
    {0, 0, 0, nullptr},
};

// The tables are handed out as bare pointers without a count, so the closing entry with the null
// function is the only end mark they carry and has to stay last. A BGR destination takes a
// straight or a premultiplied source, while a destination with alpha is paired only with a source
// of its own layout.
constexpr CRowOpTableEntry kCompositeMultiplyTable[] = {
    {keFormatBGR, keFormatBGRA, keRowVariantPortable, RowBlendMultiply_BGR_BGRA},
    {keFormatBGR, keFormatBGRxA, keRowVariantPortable, RowBlendMultiply_BGR_BGRxA},
    {keFormatBGRA, keFormatBGRA, keRowVariantPortable, RowBlendMultiply_BGRA_BGRA},
    {keFormatBGRxA, keFormatBGRxA, keRowVariantPortable, RowBlendMultiply_BGRxA_BGRxA},
    {0, 0, 0, nullptr},
};

constexpr CRowOpTableEntry kCompositeScreenTable[] = {
    {keFormatBGR, keFormatBGRA, keRowVariantPortable, RowBlendScreen_BGR_BGRA},
    {keFormatBGR, keFormatBGRxA, keRowVariantPortable, RowBlendScreen_BGR_BGRxA},
    {keFormatBGRA, keFormatBGRA, keRowVariantPortable, RowBlendScreen_BGRA_BGRA},
    {keFormatBGRxA, keFormatBGRxA, keRowVariantPortable, RowBlendScreen_BGRxA_BGRxA},
    {0, 0, 0, nullptr},
};

// With a BGR destination ad is 255, so the term M(s, ~ad) drops out and the first two rows reduce
// to min(s + M(d, ~as), d): the destination can only get darker or stay as it is.
constexpr CRowOpTableEntry kCompositeDarkenTable[] = {
    {keFormatBGR, keFormatBGRA, keRowVariantPortable, RowBlendDarken_BGR_BGRA},
    {keFormatBGR, keFormatBGRxA, keRowVariantPortable, RowBlendDarken_BGR_BGRxA},
    {keFormatBGRA, keFormatBGRA, keRowVariantPortable, RowBlendDarken_BGRA_BGRA},
    {keFormatBGRxA, keFormatBGRxA, keRowVariantPortable, RowBlendDarken_BGRxA_BGRxA},
    {0, 0, 0, nullptr},
};

constexpr CRowOpTableEntry kCompositeLightenTable[] = {
    {keFormatBGR, keFormatBGRA, keRowVariantPortable, RowBlendLighten_BGR_BGRA},
    {keFormatBGR, keFormatBGRxA, keRowVariantPortable, RowBlendLighten_BGR_BGRxA},
    {keFormatBGRA, keFormatBGRA, keRowVariantPortable, RowBlendLighten_BGRA_BGRA},
    {keFormatBGRxA, keFormatBGRxA, keRowVariantPortable, RowBlendLighten_BGRxA_BGRxA},
    {0, 0, 0, nullptr},
};

// The MMX entry repeats the format pair of the portable BGRxA entry and differs only in its
// variant, so the portable row remains listed for that pair. The straight BGRA pair has no MMX
// entry.
constexpr CRowOpTableEntry kCompositeAtopTable[] = {
    {keFormatBGRA, keFormatBGRA, keRowVariantPortable, RowBlendAtop_BGRA_BGRA},
    {keFormatBGRxA, keFormatBGRxA, keRowVariantPortable, RowBlendAtop_BGRxA_BGRxA},
    {keFormatBGRxA, keFormatBGRxA, keRowVariantMMX, RowBlendAtop_BGRxA_BGRxA_Mmx},
    {0, 0, 0, nullptr},
};

// No entry has a BGR destination: the result's alpha M(as, ad) differs from pixel to pixel, and a
// BGR row has no byte to keep it in.
constexpr CRowOpTableEntry kCompositeInTable[] = {
    {keFormatBGRA, keFormatBGRA, keRowVariantPortable, RowBlendIn_BGRA_BGRA},
    {keFormatBGRxA, keFormatBGRxA, keRowVariantPortable, RowBlendIn_BGRxA_BGRxA},
    {keFormatBGRxA, keFormatBGRxA, keRowVariantMMX, RowBlendIn_BGRxA_BGRxA_Mmx},
    {0, 0, 0, nullptr},
};

constexpr CRowOpTableEntry kCompositeOutTable[] = {
    {keFormatBGRA, keFormatBGRA, keRowVariantPortable, RowBlendOut_BGRA_BGRA},
    {keFormatBGRxA, keFormatBGRxA, keRowVariantPortable, RowBlendOut_BGRxA_BGRxA},
    {keFormatBGRxA, keFormatBGRxA, keRowVariantMMX, RowBlendOut_BGRxA_BGRxA_Mmx},
    {0, 0, 0, nullptr},
};

constexpr CRowOpTableEntry kCompositeXorTable[] = {
    {keFormatBGRA, keFormatBGRA, keRowVariantPortable, RowBlendXor_BGRA_BGRA},
    {keFormatBGRxA, keFormatBGRxA, keRowVariantPortable, RowBlendXor_BGRxA_BGRxA},
    {keFormatBGRxA, keFormatBGRxA, keRowVariantMMX, RowBlendXor_BGRxA_BGRxA_Mmx},
    {0, 0, 0, nullptr},
};

// Indexed by sub-mode.
constexpr const CRowOpTableEntry* kCompositeTables[] = {
    // clang-format off
    kCompositeOverTable,    kCompositeMultiplyTable, kCompositeScreenTable, kCompositeDarkenTable,
    kCompositeLightenTable, kCompositeAtopTable,     kCompositeInTable,     kCompositeOutTable,
    kCompositeOverTable,    kCompositeXorTable,
    // clang-format on
};
// Taken from the array, so the range check in GetCompositeTable follows when a sub-mode is
// appended. It is 10 here, with slot 8 repeating the Over table so that Xor lands on index 9.
constexpr int kCompositeTableCount = static_cast<int>(sizeof kCompositeTables / sizeof kCompositeTables[0]);
}  // namespace

CRowOp* CRowOpBlend::Clone() const
{
    // The implicit copy constructor carries the const subMode over. The copy comes from plain new,
    // so whoever receives it has to delete it.
    return new CRowOpBlend(*this);
}

// The flags argument is left unnamed because it has no influence: the sub-mode, the two formats
// and the mode settle the row.
RowOpFn CRowOpBlend::Lookup(int dstFormat, int srcFormat, int mode, int) const
{
    // The table pointer is null for a sub-mode out of range, and it is passed on unchecked, so
    // LookupRowOpFn has to cope with a null table.
    return LookupRowOpFn(GetCompositeTable(subMode), dstFormat, srcFormat, mode);
}

const CRowOpTableEntry* GetCompositeTable(int subMode)
{
    // The constructor of CRowOpBlend stores any int unchecked, so this is where a bad sub-mode is
    // caught. Both ends matter because the value is signed: -1 and 10 give null, 9 still gives the
    // Xor table.
    if (subMode < 0 || subMode >= kCompositeTableCount)
        return nullptr;
    return kCompositeTables[subMode];
}

OpacityScaleRowFn GetOpacityScaleRowFn(int format)
{
    // Straight colour does not depend on alpha, so fading BGRA touches alpha alone. Premultiplied
    // colour has to shrink together with its alpha, or it would end up above it. Callers must test
    // for null before calling the result.
    switch (format)
    {
    case keFormatBGRA: return RowBlendOpacityScale_BGRA;
    case keFormatBGRxA: return RowBlendOpacityScale_BGRxA;
    default: return nullptr;
    }
}
