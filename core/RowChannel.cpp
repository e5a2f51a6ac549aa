// keRoChannelGet and keRoChannelSet: operations, tables, strided copies, rows.
#include "core/RowChannel.h"

#include <cstring>

#include "core/PixelFormat.h"
#include "core/RowCopy.h"
#include "core/SharedTables.h"

// Moves a single channel between a pixel row and a grey row of the same sample width. Each
// operation carries a channel id and an as-stored flag, and its Lookup picks a row function from
// the get or set table. Most row functions turn the id into an element offset and hand the work to
// a strided copy, where the grey side has step 1 and the pixel side the size of a pixel in
// elements. The exceptions are alpha on formats without it, and colour channels of premultiplied
// BGRxA, which are converted to or from straight colour.
CRowOp* CRowOpChannelGet::Clone() const
{
    return new CRowOpChannelGet(*this);
}

// The unnamed last argument is ignored; the choice rests on the two formats and the mode.
RowOpFn CRowOpChannelGet::Lookup(int dstFormat, int srcFormat, int mode, int) const
{
    return LookupRowOpFn(ChannelGetTable, dstFormat, srcFormat, mode);
}

CRowOp* CRowOpChannelSet::Clone() const
{
    return new CRowOpChannelSet(*this);
}

RowOpFn CRowOpChannelSet::Lookup(int dstFormat, int srcFormat, int mode, int) const
{
    return LookupRowOpFn(ChannelSetTable, dstFormat, srcFormat, mode);
}

// Grey destination <- source row.
constexpr CRowOpTableEntry ChannelGetTable[] = {
    {keFormatGrey, keFormatGrey, keRowVariantPortable, ChannelGet_Grey_Grey},
    {keFormatGrey, keFormatGreyA, keRowVariantPortable, ChannelGet_Grey_GreyA},
    {keFormatGrey, keFormatIndex8A, keRowVariantPortable, ChannelGet_Grey_Index8A},
    {keFormatGrey, keFormatBGR, keRowVariantPortable, ChannelGet_Grey_BGR},
    {keFormatGrey, keFormatBGRA, keRowVariantPortable, ChannelGet_Grey_BGRA},
    {keFormatGrey, keFormatBGRxA, keRowVariantPortable, ChannelGet_Grey_BGRxA},
    {keFormatGrey_u16, keFormatGrey_u16, keRowVariantPortable, ChannelGet_Grey16_Grey16},
    {keFormatGrey_u16, keFormatGreyA_u16, keRowVariantPortable, ChannelGet_Grey16_GreyA16},
    {keFormatGrey_u16, keFormatBGR_u16, keRowVariantPortable, ChannelGet_Grey16_BGR16},
    {keFormatGrey_u16, keFormatBGRA_u16, keRowVariantPortable, ChannelGet_Grey16_BGRA16},
    {0, 0, 0, nullptr},
};

// Destination row <- grey source.
constexpr CRowOpTableEntry ChannelSetTable[] = {
    {keFormatGrey, keFormatGrey, keRowVariantPortable, ChannelSet_Grey_Grey},
    {keFormatGreyA, keFormatGrey, keRowVariantPortable, ChannelSet_GreyA_Grey},
    {keFormatIndex8A, keFormatGrey, keRowVariantPortable, ChannelSet_Index8A_Grey},
    {keFormatBGR, keFormatGrey, keRowVariantPortable, ChannelSet_BGR_Grey},
    {keFormatBGRA, keFormatGrey, keRowVariantPortable, ChannelSet_BGRA_Grey},
    {keFormatGrey_u16, keFormatGrey_u16, keRowVariantPortable, ChannelSet_Grey16_Grey16},
    {keFormatGreyA_u16, keFormatGrey_u16, keRowVariantPortable, ChannelSet_GreyA16_Grey16},
    {keFormatBGR_u16, keFormatGrey_u16, keRowVariantPortable, ChannelSet_BGR16_Grey16},
    {keFormatBGRA_u16, keFormatGrey_u16, keRowVariantPortable, ChannelSet_BGRA16_Grey16},
    {keFormatBGRxA, keFormatGrey, keRowVariantPortable, ChannelSet_BGRxA_Grey},
    {0, 0, 0, nullptr},
};

// ---- Strided copies ----------------------------------------------------------------

namespace
{
// Four elements per step, then one.
template <class T, int D, int S>
void CopyStridedFixed(T* dst, const T* src, int count)
{
    // The steps are template constants, so each instance has fixed offsets. A count of 7 takes one
    // block of four and then three single elements.
    int i = 0;
    for (; i + 4 <= count; i += 4, dst += 4 * D, src += 4 * S)
    {
        dst[0] = src[0];
        dst[D] = src[S];
        dst[2 * D] = src[2 * S];
        dst[3 * D] = src[3 * S];
    }
    for (; i < count; ++i, dst += D, src += S)
        *dst = *src;
}

// Both steps must lie in 0..15, because they are packed into one switch key with a hexadecimal
// digit each: destination 3 and source 4 give 0x34. A source step of 17 with destination step 1
// would give 0x21 and run the loop for (2,1), which is why the callers test the range first.
template <class T>
void CopyStridedAny(T* dst, int dstStep, const T* src, int srcStep, int count)
{
    // Also keeps a negative count from turning into a huge size_t in the memmove below.
    if (count <= 0)
        return;
    switch (dstStep * 16 + srcStep)
    {
    // With both steps 1 the elements are contiguous, and memmove allows the two ranges to overlap.
    case 0x11: std::memmove(dst, src, static_cast<size_t>(count) * sizeof(T)); return;
    case 0x12: CopyStridedFixed<T, 1, 2>(dst, src, count); return;
    case 0x13: CopyStridedFixed<T, 1, 3>(dst, src, count); return;
    case 0x14: CopyStridedFixed<T, 1, 4>(dst, src, count); return;
    case 0x21: CopyStridedFixed<T, 2, 1>(dst, src, count); return;
    case 0x31: CopyStridedFixed<T, 3, 1>(dst, src, count); return;
    case 0x33: CopyStridedFixed<T, 3, 3>(dst, src, count); return;
    case 0x34: CopyStridedFixed<T, 3, 4>(dst, src, count); return;
    case 0x41: CopyStridedFixed<T, 4, 1>(dst, src, count); return;
    case 0x43: CopyStridedFixed<T, 4, 3>(dst, src, count); return;
    case 0x44: CopyStridedFixed<T, 4, 4>(dst, src, count); return;
    default: break;
    }
    // Pairs without a loop of their own, such as (2,2), end here. A source step of 0 repeats the
    // first source element. Widening before the multiplication keeps the offset from overflowing
    // int.
    for (int i = 0; i < count; ++i)
        dst[static_cast<ptrdiff_t>(i) * dstStep] = src[static_cast<ptrdiff_t>(i) * srcStep];
}
}  // namespace

// Steps outside 0..15, negative ones included, skip the switch and use the plain loop; a negative
// step walks backwards from the given pointer.
void CopyStrided8(uint8_t* dst, int dstStep, const uint8_t* src, int srcStep, int count)
{
    if (dstStep >= 0 && dstStep < 16 && srcStep >= 0 && srcStep < 16)
        CopyStridedAny(dst, dstStep, src, srcStep, count);
    else
        for (int i = 0; i < count; ++i)
            dst[static_cast<ptrdiff_t>(i) * dstStep] = src[static_cast<ptrdiff_t>(i) * srcStep];
}

// Steps count words, not bytes, so a four-channel 16-bit pixel has step 4.
void CopyStrided16(uint16_t* dst, int dstStep, const uint16_t* src, int srcStep, int count)
{
    if (dstStep >= 0 && dstStep < 16 && srcStep >= 0 && srcStep < 16)
        CopyStridedAny(dst, dstStep, src, srcStep, count);
    else
        for (int i = 0; i < count; ++i)
            dst[static_cast<ptrdiff_t>(i) * dstStep] = src[static_cast<ptrdiff_t>(i) * srcStep];
}

// ---- Rows -------------------------------------------------------------------------

namespace
{
// Op must be the context's real class, as the cast is unchecked. The get and set classes each
// declare their own channel field, so get rows go through GetChannel and set rows through
// SetChannel.
template <class Op>
int ChannelOf(const CRowOp* context)
{
    return static_cast<const Op*>(context)->channel;
}

template <class Op>
bool AsStored(const CRowOp* context)
{
    return static_cast<const Op*>(context)->premultipliedAsStored != 0;
}

int GetChannel(const CRowOp* context)
{
    return ChannelOf<CRowOpChannelGet>(context);
}

int SetChannel(const CRowOp* context)
{
    return ChannelOf<CRowOpChannelSet>(context);
}

// Offsets added to the result count 16-bit elements, so the conversion has to come before any
// channel offset is applied.
uint16_t* Words(uint8_t* p)
{
    return reinterpret_cast<uint16_t*>(p);
}

// The 8-bit channel get from a source of `step` bytes per pixel in format f.
void GetBytes(const CRowPair* p, int format, int step, int channel)
{
    // Only the start is shifted; the step then stays on the same channel. Element 2 of a 4-byte
    // pixel is read from bytes 2, 6, 10 and so on.
    const int at = CPixelFormat(format).ChannelIndex(channel);
    CopyStrided8(p->dst.pixels, 1, p->src.pixels + at, step, p->dst.count);
}

// The 16-bit get: alpha of a source without alpha fills 65535.
void GetWords(const CRowPair* p, int format, int channel)
{
    const CPixelFormat f(format);
    uint16_t* d = Words(p->dst.pixels);
    // The test must come first: ChannelIndex gives 0 for a channel the format lacks, so the copy
    // would otherwise return the first colour word as alpha.
    if (channel == keChannelAlpha && !f.HasAlpha())
    {
        for (int i = 0; i < p->dst.count; ++i)
            d[i] = 65535;
        return;
    }
    CopyStrided16(d, 1, Words(p->src.pixels) + f.ChannelIndex(channel), f.ChannelCount(), p->dst.count);
}

// The mirror of GetBytes: one byte per pixel is written and the bytes between are left alone. A
// channel missing from the format would land on element 0, so callers must filter such a channel
// out where that matters.
void SetBytes(const CRowPair* p, int format, int step, int channel)
{
    const int at = CPixelFormat(format).ChannelIndex(channel);
    CopyStrided8(p->dst.pixels + at, step, p->src.pixels, 1, p->dst.count);
}

// Unlike GetWords this makes no alpha test; ChannelSet_BGR16_Grey16 does it before calling.
void SetWords(const CRowPair* p, int format, int channel)
{
    const CPixelFormat f(format);
    CopyStrided16(Words(p->dst.pixels) + f.ChannelIndex(channel), f.ChannelCount(), Words(p->src.pixels), 1,
                  p->dst.count);
}
}  // namespace

void ChannelGet_Grey_Grey(const CRowOp*, const CRowPair* p)
{
    CopyStrided8(p->dst.pixels, 1, p->src.pixels, 1, p->dst.count);
}

void ChannelGet_Grey_GreyA(const CRowOp* context, const CRowPair* p)
{
    GetBytes(p, keFormatGreyA, 2, GetChannel(context));
}

// Index8A shares the two-byte layout of GreyA. The palette is not consulted, so a colour channel
// yields the index itself.
void ChannelGet_Grey_Index8A(const CRowOp* context, const CRowPair* p)
{
    GetBytes(p, keFormatGreyA, 2, GetChannel(context));
}

void ChannelGet_Grey_BGR(const CRowOp* context, const CRowPair* p)
{
    const int channel = GetChannel(context);
    if (channel == keChannelAlpha)
    {
        // The guard matters because a negative count cast to size_t would make memset run far past
        // the row.
        if (p->dst.count > 0)
            std::memset(p->dst.pixels, 255, static_cast<size_t>(p->dst.count));
        return;
    }
    GetBytes(p, keFormatBGR, 3, channel);
}

void ChannelGet_Grey_BGRA(const CRowOp* context, const CRowPair* p)
{
    GetBytes(p, keFormatBGRA, 4, GetChannel(context));
}

// Division table entry [alpha][c] = min(255, c * 255 / alpha), 0 at alpha 0.
void ChannelGet_Grey_BGRxA(const CRowOp* context, const CRowPair* p)
{
    const int channel = GetChannel(context);
    // Alpha is never scaled by itself, so it is read directly even when the flag is clear.
    if (channel == keChannelAlpha || AsStored<CRowOpChannelGet>(context))
    {
        GetBytes(p, keFormatBGRxA, 4, channel);
        return;
    }
    const uint8_t* division = BuildDivisionTable();
    const int at = CPixelFormat(keFormatBGRxA).ChannelIndex(channel);
    const uint8_t* s = p->src.pixels;
    uint8_t* d = p->dst.pixels;
    // The row of the table is the pixel's alpha and the column its stored colour. Stored 100 at
    // alpha 64 would be 398 and is limited to 255.
    for (int i = 0; i < p->dst.count; ++i, s += 4)
        d[i] = division[s[3] * 256 + s[at]];
}

// Unlike the 8-bit grey pair this goes through GetWords, so asking for alpha gives 65535 and not
// the grey value.
void ChannelGet_Grey16_Grey16(const CRowOp* context, const CRowPair* p)
{
    GetWords(p, keFormatGrey_u16, GetChannel(context));
}

void ChannelGet_Grey16_GreyA16(const CRowOp* context, const CRowPair* p)
{
    GetWords(p, keFormatGreyA_u16, GetChannel(context));
}

void ChannelGet_Grey16_BGR16(const CRowOp* context, const CRowPair* p)
{
    GetWords(p, keFormatBGR_u16, GetChannel(context));
}

void ChannelGet_Grey16_BGRA16(const CRowOp* context, const CRowPair* p)
{
    GetWords(p, keFormatBGRA_u16, GetChannel(context));
}

void ChannelSet_Grey_Grey(const CRowOp*, const CRowPair* p)
{
    CopyStrided8(p->dst.pixels, 1, p->src.pixels, 1, p->dst.count);
}

void ChannelSet_GreyA_Grey(const CRowOp* context, const CRowPair* p)
{
    SetBytes(p, keFormatGreyA, 2, SetChannel(context));
}

// The grey bytes are stored as indices without being matched to a palette.
void ChannelSet_Index8A_Grey(const CRowOp* context, const CRowPair* p)
{
    SetBytes(p, keFormatGreyA, 2, SetChannel(context));
}

void ChannelSet_BGR_Grey(const CRowOp* context, const CRowPair* p)
{
    const int channel = SetChannel(context);
    // Without this test alpha would be written over blue, the element 0 that a missing channel
    // maps to.
    if (channel != keChannelAlpha)
        SetBytes(p, keFormatBGR, 3, channel);
}

// Colour is straight here, so setting alpha leaves the colour bytes valid as they are.
void ChannelSet_BGRA_Grey(const CRowOp* context, const CRowPair* p)
{
    SetBytes(p, keFormatBGRA, 4, SetChannel(context));
}

void ChannelSet_Grey16_Grey16(const CRowOp*, const CRowPair* p)
{
    CopyStrided16(Words(p->dst.pixels), 1, Words(p->src.pixels), 1, p->dst.count);
}

void ChannelSet_GreyA16_Grey16(const CRowOp* context, const CRowPair* p)
{
    SetWords(p, keFormatGreyA_u16, SetChannel(context));
}

void ChannelSet_BGR16_Grey16(const CRowOp* context, const CRowPair* p)
{
    const int channel = SetChannel(context);
    if (channel != keChannelAlpha)
        SetWords(p, keFormatBGR_u16, channel);
}

void ChannelSet_BGRA16_Grey16(const CRowOp* context, const CRowPair* p)
{
    SetWords(p, keFormatBGRA_u16, SetChannel(context));
}

// A colour channel of a premultiplied row is set on the straight colour: the
// row is unpremultiplied, written and premultiplied again with the copy
// rows' formulas.
void ChannelSet_BGRxA_Grey(const CRowOp* context, const CRowPair* p)
{
    const int channel = SetChannel(context);
    // On this path nothing is rescaled: a new alpha leaves the stored colour bytes as they were.
    if (channel == keChannelAlpha || AsStored<CRowOpChannelSet>(context))
    {
        SetBytes(p, keFormatBGRxA, 4, channel);
        return;
    }
    if (p->dst.count <= 0)
        return;
    // The order matters: the grey bytes are straight values, so the row has to be straight when
    // they go in. At alpha 128 a new value of 200 ends up stored as about 100. A pixel with alpha
    // 0 is cleared by the conversions, so the value written to it does not survive.
    UnpremultiplyRow_BGRA(p->dst.pixels, p->dst.count);
    SetBytes(p, keFormatBGRxA, 4, channel);
    PremultiplyRow_BGRA(p->dst.pixels, p->dst.count);
}
