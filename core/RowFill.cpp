// keRoRowFill: the operation, its table, the constant fills and the rows.
#include "core/RowFill.h"

#include <cstring>

#include "core/BitOps.h"
#include "core/PaletteSearch.h"
#include "core/PixelFormat.h"
#include "core/VectorOps16.h"

// Fills rows with a single colour in the pixel layout of the destination. Lookup picks a row
// function by destination format; that function casts its context back to the fill operation,
// turns the colour word into a palette index, a grey value or B, G, R channels, and passes the
// finished pixel to a constant fill that repeats it. The constant fills know nothing of operations
// or spans. Indexed rows take one more step, in which a negative palette index is resolved against
// the palette of the destination span.
CRowOp* CRowOpFill::Clone() const
{
    return new CRowOpFill(color, -1);
}

RowOpFn CRowOpFill::Lookup(int dstFormat, int srcFormat, int mode, int) const
{
    // BGR is the one destination with two entries, portable and MMX, so the mode has to be passed
    // on. There is no entry for keFormatBGRxA_u16.
    return LookupRowOpFn(RowFillTable, dstFormat, srcFormat, mode);
}

// Destinations without a source; the MMX row overrides BGR.
constexpr CRowOpTableEntry RowFillTable[] = {
    {keFormatIndex1, 0, keRowVariantPortable, RowFill_Index1},
    {keFormatIndex4, 0, keRowVariantPortable, RowFill_Index4},
    {keFormatIndex8, 0, keRowVariantPortable, RowFill_Index8},
    {keFormatIndex8A, 0, keRowVariantPortable, RowFill_Index8A},
    {keFormatGrey, 0, keRowVariantPortable, RowFill_Grey},
    {keFormatGreyA, 0, keRowVariantPortable, RowFill_GreyA},
    {keFormatGrey_u16, 0, keRowVariantPortable, RowFill_Grey16},
    {keFormatGreyA_u16, 0, keRowVariantPortable, RowFill_GreyA16},
    {keFormatBGR, 0, keRowVariantPortable, RowFill_BGR},
    {keFormatBGR_u16, 0, keRowVariantPortable, RowFill_BGR16},
    {keFormatBGRA, 0, keRowVariantPortable, RowFill_BGRA},
    {keFormatBGRA_u16, 0, keRowVariantPortable, RowFill_BGRA16},
    {keFormatBGRxA, 0, keRowVariantPortable, RowFill_BGRxA},
    {keFormatBGR, 0, keRowVariantMMX, RowFill_BGR_Mmx},
    {0, 0, 0, nullptr},
};

// ---- Constant fills -------------------------------------------------------------

void FillBytes(uint8_t* dst, uint8_t v, int count)
{
    // The test has to come before the cast: a negative count turned into size_t would be a huge
    // length.
    if (count > 0)
        std::memset(dst, v, static_cast<size_t>(count));
}

void FillWords16(uint8_t* dst, uint16_t v, int count)
{
    static const auto fillWord = GetVectorOpsU16()->FillWord;
    if (count > 0)
        fillWord(reinterpret_cast<uint16_t*>(dst), v, count);
}

void FillWords32(uint8_t* dst, uint32_t v, int count)
{
    for (int i = 0; i < count; ++i, dst += 4)
        std::memcpy(dst, &v, 4);
}

void FillRow32(uint8_t* dst, uint32_t color, int count)
{
    // Example: 0x80FF2010 becomes 0x801020FF, whose little-endian bytes FF 20 10 80 are B, G, R,
    // A.
    FillWords32(dst, SwapRedBlue(color), count);
}

void FillRow32Premultiplied(uint8_t* dst, uint32_t color, int count)
{
    FillRow32(dst, PremultiplyColor(color), count);
}

void MakePattern24(uint8_t* out, uint32_t color, int phase, int bytes)
{
    const uint8_t bgr[3] = {static_cast<uint8_t>(color >> 16), static_cast<uint8_t>(color >> 8),
                            static_cast<uint8_t>(color)};
    // The modulo wraps the pattern: phase 1 with 4 bytes gives G, R, B, G.
    for (int i = 0; i < bytes; ++i)
        out[i] = bgr[(phase + i) % 3];
}

void FillPattern24(uint8_t* dst, uint32_t color, int count)
{
    if (count <= 0)
        return;
    uint8_t pattern[12];
    MakePattern24(pattern, color, 0, 12);
    uint32_t w[3];
    std::memcpy(w, pattern, 12);
    int i = 0;
    // Four pixels are 12 bytes, a whole number of B, G, R repeats, so the same three words fit
    // each group. With count 6, one group writes four pixels and the loop below adds two.
    for (; i + 4 <= count; i += 4, dst += 12)
    {
        std::memcpy(dst, &w[0], 4);
        std::memcpy(dst + 4, &w[1], 4);
        std::memcpy(dst + 8, &w[2], 4);
    }
    for (; i < count; ++i, dst += 3)
        std::memcpy(dst, pattern, 3);
}

int ResolveFillIndex(const CRowSpan& dst, uint32_t color, int index)
{
    // An explicit index is passed through without looking at the palette, so it also works for a
    // span that has none.
    if (index >= 0)
        return index;
    return NearestPaletteIndex(static_cast<uint8_t>(color), static_cast<uint8_t>(color >> 8),
                               static_cast<uint8_t>(color >> 16), dst.palette, dst.paletteCount);
}

// ---- Rows ---------------------------------------------------------------------------

namespace
{
const CRowOpFill& Op(const CRowOp* context)
{
    // The cast is unchecked: these rows may only be called with a CRowOpFill as context.
    return *static_cast<const CRowOpFill*>(context);
}

int FillIndex(const CRowOp* context, const CRowPair* p)
{
    // This runs per row call, so with a negative index the palette is searched again for each row,
    // using the palette of that row's span.
    return ResolveFillIndex(p->dst, Op(context).color, Op(context).paletteIndex);
}

// One pixel of `Words` 16-bit values, repeated.
template <int Words>
void FillWordPixels(uint8_t* dst, const uint16_t (&pixel)[Words], int count)
{
    for (int i = 0; i < count; ++i, dst += 2 * Words)
        std::memcpy(dst, pixel, 2 * Words);
}
}  // namespace

// Index 0 clears the bits, any other sets them; capacity (count + 14) / 8
// covers any start bit 0..7.
void RowFill_Index1(const CRowOp* context, const CRowPair* p)
{
    const int n = p->dst.count;
    if (n <= 0)
        return;
    const int bit = p->dst.x & 7;
    // Worst case: 10 pixels from bit 7 end at bit 16 and touch three bytes, and (10 + 14) / 8 = 3.
    // From bit 0 two bytes would do, so this is an upper bound.
    const int capacity = (n + 14) / 8;
    // An unresolved index of -1 is not 0, so it sets the bits.
    if (FillIndex(context, p) == 0)
        ClearBits(p->dst.pixels, bit, capacity, n);
    else
        SetBits(p->dst.pixels, bit, capacity, n);
}

// The index's low four bits (-1 gives 15).
void RowFill_Index4(const CRowOp* context, const CRowPair* p)
{
    FillNibbles(FillIndex(context, p) & 0x0F, p->dst.pixels, p->dst.x & 1, p->dst.count);
}

void RowFill_Index8(const CRowOp* context, const CRowPair* p)
{
    // The cast keeps the low byte, so -1 is written as 255.
    FillBytes(p->dst.pixels, static_cast<uint8_t>(FillIndex(context, p)), p->dst.count);
}

void RowFill_Index8A(const CRowOp* context, const CRowPair* p)
{
    const uint32_t alpha = Op(context).color >> 24;
    const uint32_t index = static_cast<uint32_t>(FillIndex(context, p)) & 0xFFu;
    // Index in the low byte, alpha in the high one: index 5 with alpha 0x80 gives 0x8005, stored
    // as 05 80.
    FillWords16(p->dst.pixels, static_cast<uint16_t>(index | alpha << 8), p->dst.count);
}

void RowFill_Grey(const CRowOp* context, const CRowPair* p)
{
    // The grey weights add up to 256, so white stays 255; pure red gives 77 * 255 >> 8 = 76.
    FillBytes(p->dst.pixels, static_cast<uint8_t>(GreyOfColorRef(Op(context).color)), p->dst.count);
}

void RowFill_GreyA(const CRowOp* context, const CRowPair* p)
{
    const uint32_t color = Op(context).color;
    FillWords16(p->dst.pixels, static_cast<uint16_t>(GreyOfColorRef(color) | (color >> 24) << 8), p->dst.count);
}

void RowFill_Grey16(const CRowOp* context, const CRowPair* p)
{
    FillWords16(p->dst.pixels, Widen8To16(GreyOfColorRef(Op(context).color)), p->dst.count);
}

void RowFill_GreyA16(const CRowOp* context, const CRowPair* p)
{
    const uint32_t color = Op(context).color;
    // The alpha word is made unsigned 32-bit before the shift, because a uint16_t would be
    // promoted to int and 0xFFFF << 16 does not fit there.
    const uint32_t word = Widen8To16(GreyOfColorRef(color)) | uint32_t{Widen8To16(color >> 24)} << 16;
    FillWords32(p->dst.pixels, word, p->dst.count);
}

void RowFill_BGR(const CRowOp* context, const CRowPair* p)
{
    FillPattern24(p->dst.pixels, Op(context).color, p->dst.count);
}

void RowFill_BGR16(const CRowOp* context, const CRowPair* p)
{
    const uint32_t c = Op(context).color;
    const uint16_t pixel[3] = {Widen8To16((c >> 16) & 0xFFu), Widen8To16((c >> 8) & 0xFFu), Widen8To16(c & 0xFFu)};
    FillWordPixels(p->dst.pixels, pixel, p->dst.count);
}

void RowFill_BGRA(const CRowOp* context, const CRowPair* p)
{
    FillRow32(p->dst.pixels, Op(context).color, p->dst.count);
}

void RowFill_BGRA16(const CRowOp* context, const CRowPair* p)
{
    const uint32_t c = Op(context).color;
    // Alpha is widened like a colour channel, so 0xFF becomes 0xFFFF and opaque stays opaque.
    const uint16_t pixel[4] = {Widen8To16((c >> 16) & 0xFFu), Widen8To16((c >> 8) & 0xFFu), Widen8To16(c & 0xFFu),
                               Widen8To16(c >> 24)};
    FillWordPixels(p->dst.pixels, pixel, p->dst.count);
}

void RowFill_BGRxA(const CRowOp* context, const CRowPair* p)
{
    FillRow32Premultiplied(p->dst.pixels, Op(context).color, p->dst.count);
}
