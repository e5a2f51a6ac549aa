// keRoRowBlendSolid: the operation, its table and the portable rows.
#include "core/RowBlendSolid.h"

#include "core/PaletteSearch.h"
#include "core/PixelFormat.h"
#include "core/PixelMath.h"
#include "core/RowCopy.h"
#include "core/RowFill.h"
#include "core/SharedTables.h"

// Composites one constant colour word over a row of destination pixels, in place. Lookup selects a
// routine from the table by format and mode; the routine gets the operation back as its context
// and reads the colour through ColorOf. In the portable routines alpha 0 returns before any write
// and alpha 255 goes to a plain fill, so their blending loops run only with alpha 1 to 254. No
// state is kept from one row to the next.
CRowOp* CRowOpBlendSolid::Clone() const
{
    return new CRowOpBlendSolid(*this);
}

RowOpFn CRowOpBlendSolid::Lookup(int dstFormat, int srcFormat, int mode, int) const
{
    const RowOpFn fn = LookupRowOpFn(RowBlendSolidTable, dstFormat, srcFormat, mode);
    // RowBlendSolid_BGRA indexes both tables without testing them, so this check is what protects
    // it from a null pointer.
    if (fn == RowBlendSolid_BGRA && (!GetMultiplyTable() || !GetReciprocalTable()))
        return NullRowFn;
    return fn;
}

// Destinations without a source; the MMX rows override BGRxA and BGR.
constexpr CRowOpTableEntry RowBlendSolidTable[] = {
    {keFormatGrey, 0, keRowVariantPortable, RowBlendSolid_Grey},
    {keFormatGreyA, 0, keRowVariantPortable, RowBlendSolid_GreyA},
    {keFormatIndex8, 0, keRowVariantPortable, RowBlendSolid_Index8},
    {keFormatBGR, 0, keRowVariantPortable, RowBlendSolid_BGR},
    {keFormatBGRA, 0, keRowVariantPortable, RowBlendSolid_BGRA},
    {keFormatBGRxA, 0, keRowVariantPortable, RowBlendSolid_BGRxA},
    {keFormatBGRxA, 0, keRowVariantMMX, RowBlendSolid_BGRxA_Mmx},
    {keFormatBGR, 0, keRowVariantMMX, RowBlendSolid_BGR_Mmx},
    {0, 0, 0, nullptr},
};

// Dividing by 256 while the weights sum to 255 pulls results slightly down: 255 over 255 gives
// (65025 + 128) >> 8 = 254, and alpha 0 turns 200 into 199. Callers must therefore handle alpha 0
// and 255 themselves if those are to be exact.
void BlendBytesConstant(int alpha, uint8_t* dst, const uint8_t* src, int count)
{
    const uint32_t a = static_cast<uint32_t>(alpha);
    for (int i = 0; i < count; ++i)
        dst[i] = static_cast<uint8_t>((a * src[i] + (255u - a) * dst[i] + 128u) >> 8);
}

namespace
{
// The cast is unchecked, so these rows may only be run with a CRowOpBlendSolid as context.
uint32_t ColorOf(const CRowOp* context)
{
    return static_cast<const CRowOpBlendSolid*>(context)->color;
}

// The colour's blue, green, red in memory order.
void ColorBGR(uint32_t color, uint32_t (&bgr)[3])
{
    bgr[0] = (color >> 16) & 0xFFu;
    bgr[1] = (color >> 8) & 0xFFu;
    bgr[2] = color & 0xFFu;
}
}  // namespace

void RowBlendSolid_Grey(const CRowOp* context, const CRowPair* p)
{
    const uint32_t color = ColorOf(context);
    const uint32_t a = color >> 24;
    const uint32_t g = GreyOfColorRef(color);
    if (a == 0)
        return;
    if (a == 255)
    {
        FillBytes(p->dst.pixels, static_cast<uint8_t>(g), p->dst.count);
        return;
    }
    // The colour's share is the same for each pixel, so it is computed once. M(255, a) is exactly
    // a, so the two shares sum to at most a + (255 - a) = 255 and need no clamp. With g 200, a 128
    // and d 100 the result is 100 + 50 = 150.
    const uint32_t ga = RoundedByteProduct(g, a);
    uint8_t* d = p->dst.pixels;
    for (int i = 0; i < p->dst.count; ++i)
        d[i] = static_cast<uint8_t>(ga + RoundedByteProduct(d[i], 255 - a));
}

void RowBlendSolid_GreyA(const CRowOp* context, const CRowPair* p)
{
    const uint32_t color = ColorOf(context);
    const uint32_t a = color >> 24;
    const uint32_t g = GreyOfColorRef(color);
    if (a == 0)
        return;
    if (a == 255)
    {
        // Stored little-endian, the word puts grey in the first byte and alpha 255 in the second.
        FillWords16(p->dst.pixels, static_cast<uint16_t>(g | 0xFF00u), p->dst.count);
        return;
    }
    const uint32_t ga = RoundedByteProduct(g, a);
    uint8_t* d = p->dst.pixels;
    for (int i = 0; i < p->dst.count; ++i, d += 2)
    {
        // The old alpha is saved because it both weights the old grey and feeds the new alpha.
        const uint32_t ad = d[1];
        d[0] = static_cast<uint8_t>(ga + RoundedByteProduct(RoundedByteProduct(d[0], ad), 255 - a));
        d[1] = static_cast<uint8_t>(ad + a - RoundedByteProduct(ad, a));
    }
    // This must follow the loop, which leaves premultiplied grey beside the final alpha. The new
    // alpha is at least a, so no pixel divides by zero. Grey 200 at a 128 over a clear pixel is
    // stored as 100 and comes back as 100 * 255 / 128 = 199.
    UnpremultiplyRow_GreyA(p->dst.pixels, p->dst.count);
}

// An index outside the palette (or no palette) blends from black.
void RowBlendSolid_Index8(const CRowOp* context, const CRowPair* p)
{
    const uint32_t color = ColorOf(context);
    const uint32_t a = color >> 24;
    if (a == 0)
        return;
    if (a == 255)
    {
        FillBytes(p->dst.pixels, static_cast<uint8_t>(ResolveFillIndex(p->dst, color, -1)), p->dst.count);
        return;
    }
    uint32_t c[3];
    ColorBGR(color, c);
    const uint8_t* palette = p->dst.palette;
    uint8_t* d = p->dst.pixels;
    // No byte equals -1, so the first pixel is sure to be searched.
    int previous = -1;
    uint8_t result = 0;
    for (int i = 0; i < p->dst.count; ++i)
    {
        if (d[i] != previous)
        {
            // Keeps the index as read, not the one written, since the next pixel is compared
            // before it is replaced. Only the last index is remembered, so alternating indices are
            // searched every time.
            previous = d[i];
            uint32_t mixed[3];
            for (int k = 0; k < 3; ++k)
            {
                const uint32_t entry = (palette && previous < p->dst.paletteCount) ? palette[4 * previous + k] : 0u;
                // (t + (t >> 8) + 128) >> 8: the M form on a sum of products.
                mixed[k] = RoundedByteProduct(entry * (255 - a) + c[k] * a, 1u);
            }
            // The mixed colour is in blue, green, red order and the search takes red first, hence
            // the reversed subscripts.
            result =
                static_cast<uint8_t>(NearestPaletteIndex(static_cast<uint8_t>(mixed[2]), static_cast<uint8_t>(mixed[1]),
                                                         static_cast<uint8_t>(mixed[0]), palette, p->dst.paletteCount));
        }
        d[i] = result;
    }
}

void RowBlendSolid_BGR(const CRowOp* context, const CRowPair* p)
{
    const uint32_t color = ColorOf(context);
    const uint32_t a = color >> 24;
    if (a == 0)
        return;
    if (a == 255)
    {
        FillPattern24(p->dst.pixels, color, p->dst.count);
        return;
    }
    uint32_t c[3];
    ColorBGR(color, c);
    const uint32_t ca[3] = {RoundedByteProduct(c[0], a), RoundedByteProduct(c[1], a), RoundedByteProduct(c[2], a)};
    uint8_t* d = p->dst.pixels;
    for (int i = 0; i < p->dst.count; ++i, d += 3)
        for (int k = 0; k < 3; ++k)
            d[k] = static_cast<uint8_t>(ca[k] + RoundedByteProduct(d[k], 255 - a));
}

void RowBlendSolid_BGRA(const CRowOp* context, const CRowPair* p)
{
    const uint32_t color = ColorOf(context);
    const uint32_t a = color >> 24;
    if (a == 0)
        return;
    if (a == 255)
    {
        FillRow32(p->dst.pixels, color, p->dst.count);
        return;
    }
    // Fetched once per row; Lookup binds this row only when both pointers are non-null.
    const uint8_t* multiply = GetMultiplyTable();
    const uint32_t* reciprocal = GetReciprocalTable();
    uint32_t c[3];
    ColorBGR(color, c);
    uint8_t* d = p->dst.pixels;
    for (int i = 0; i < p->dst.count; ++i, d += 4)
    {
        const uint32_t ad = d[3];
        // The multiply table is indexed by the product itself, at most 255 * 255 = 65025, not by a
        // pair of bytes.
        const uint32_t alpha = ad + multiply[(255 - ad) * a];
        const uint32_t w = reciprocal[a * 256 + alpha];
        for (int k = 0; k < 3; ++k)
        {
            const uint32_t v = d[k];
            // Two branches keep the unsigned difference from wrapping. The constants differ so
            // that an exact half ends on the higher value in both directions. Over an opaque pixel
            // with a 128, w is about 32896, and 100 moves toward 200 by 50.
            d[k] = static_cast<uint8_t>(c[k] >= v ? v + ((w * (c[k] - v) + 32768) >> 16)
                                                  : v - ((w * (v - c[k]) + 32767) >> 16));
        }
        d[3] = static_cast<uint8_t>(alpha);
    }
}

void RowBlendSolid_BGRxA(const CRowOp* context, const CRowPair* p)
{
    const uint32_t color = ColorOf(context);
    const uint32_t a = color >> 24;
    if (a == 0)
        return;
    if (a == 255)
    {
        FillRow32Premultiplied(p->dst.pixels, color, p->dst.count);
        return;
    }
    uint32_t cp[3];
    // The row stays premultiplied, so the colour is premultiplied once here and the result needs
    // no division.
    ColorBGR(PremultiplyColor(color), cp);
    uint8_t* d = p->dst.pixels;
    for (int i = 0; i < p->dst.count; ++i, d += 4)
    {
        for (int k = 0; k < 3; ++k)
            d[k] = static_cast<uint8_t>(cp[k] + RoundedByteProduct(d[k], 255 - a));
        const uint32_t ad = d[3];
        // An opaque pixel stays opaque, as 255 + a - a = 255; 128 under a 128 gives 256 - 64 =
        // 192.
        d[3] = static_cast<uint8_t>(ad + a - RoundedByteProduct(ad, a));
    }
}
