// Premultiplying and unpremultiplying B, G, R, A pixels, at 8 and 16 bits.
//
// Full alpha keeps the pixel, alpha 0 clears all four channels; otherwise
// each colour channel c goes through PremultiplyByteTruncated /
// UnpremultiplyByteTruncated (8 bits) or the Word forms (16 bits) of
// core/PixelMath.h and alpha is kept. Mixed depths: 16-bit into BGRxA is
// narrowed first; BGRA into BGRxA_u16 is widened first; BGRxA into BGRA_u16
// is widened and unpremultiplied in 16 bits; BGRxA_u16 into BGRA is
// unpremultiplied in 16 bits and then narrowed.
#include "core/PixelLayout.h"
#include "core/PixelMath.h"
#include "core/RowCopy.h"
#include "core/RowCopyRows.h"

namespace
{
// Four channels in, four out, each at its own depth of 8 or 16 bits.
template <int Bits>
inline void Load4(const uint8_t* p, uint32_t (&v)[4])
{
    for (int c = 0; c < 4; ++c)
        v[c] = LoadChannel<Bits>(p, c);
}

template <int Bits>
inline void Store4(uint8_t* p, const uint32_t (&v)[4])
{
    for (int c = 0; c < 4; ++c)
        StoreChannel<Bits>(p, c, v[c]);
}

// Applies one alpha form to the colour channels of a pixel: full alpha keeps
// the pixel as it is, zero alpha clears all four channels.
template <uint32_t Opaque, uint32_t (*Form)(uint32_t, uint32_t)>
inline void ApplyAlphaForm(uint32_t (&v)[4])
{
    const uint32_t a = v[3];
    if (a == Opaque)
        return;
    if (a == 0)
    {
        v[0] = v[1] = v[2] = v[3] = 0;
        return;
    }
    for (int c = 0; c < 3; ++c)
        v[c] = Form(v[c], a);
}

// clang-format off
inline void Premultiply8(uint32_t (&v)[4]) { ApplyAlphaForm<255, PremultiplyByteTruncated>(v); }
inline void Unpremultiply8(uint32_t (&v)[4]) { ApplyAlphaForm<255, UnpremultiplyByteTruncated>(v); }
inline void Premultiply16(uint32_t (&v)[4]) { ApplyAlphaForm<65535, PremultiplyWordTruncated>(v); }
inline void Unpremultiply16(uint32_t (&v)[4]) { ApplyAlphaForm<65535, UnpremultiplyWordTruncated>(v); }
// clang-format on

template <int ToBits, int FromBits>
inline void ChangeDepth4(uint32_t (&v)[4])
{
    for (int c = 0; c < 4; ++c)
        v[c] = ChangeDepth<ToBits, FromBits>(v[c]);
}

// Loads at SrcBits, brings the channels to the depth of the arithmetic
// (WorkBits), applies it, and stores at DstBits.
template <int DstBits, int SrcBits, int WorkBits, bool Premultiply>
void ConvertAlphaRow(const CRowPair* pair)
{
    const uint8_t* s = pair->src.pixels;
    uint8_t* d = pair->dst.pixels;
    for (int i = 0; i < pair->dst.count; ++i, s += SrcBits / 2, d += DstBits / 2)
    {
        uint32_t v[4];
        Load4<SrcBits>(s, v);
        ChangeDepth4<WorkBits, SrcBits>(v);
        if constexpr (WorkBits == 8)
            Premultiply ? Premultiply8(v) : Unpremultiply8(v);
        else
            Premultiply ? Premultiply16(v) : Unpremultiply16(v);
        ChangeDepth4<DstBits, WorkBits>(v);
        Store4<DstBits>(d, v);
    }
}

inline void Premultiply8Bytes(uint8_t* dst, const uint8_t* src, bool premultiply)
{
    uint32_t v[4] = {src[0], src[1], src[2], src[3]};
    premultiply ? Premultiply8(v) : Unpremultiply8(v);
    for (int c = 0; c < 4; ++c)
        dst[c] = static_cast<uint8_t>(v[c]);
}

inline void Premultiply16Words(uint16_t* dst, const uint16_t* src, bool premultiply)
{
    uint32_t v[4] = {src[0], src[1], src[2], src[3]};
    premultiply ? Premultiply16(v) : Unpremultiply16(v);
    for (int c = 0; c < 4; ++c)
        dst[c] = static_cast<uint16_t>(v[c]);
}
}  // namespace

// clang-format off
void RowCopy_BGRxA_BGRA(const CRowOp*, const CRowPair* p) { ConvertAlphaRow<8, 8, 8, true>(p); }
void RowCopy_BGRxA_BGRA16(const CRowOp*, const CRowPair* p) { ConvertAlphaRow<8, 16, 8, true>(p); }
void RowCopy_BGRxA16_BGRA(const CRowOp*, const CRowPair* p) { ConvertAlphaRow<16, 8, 16, true>(p); }
void RowCopy_BGRxA16_BGRA16(const CRowOp*, const CRowPair* p) { ConvertAlphaRow<16, 16, 16, true>(p); }
void RowCopy_BGRA_BGRxA(const CRowOp*, const CRowPair* p) { ConvertAlphaRow<8, 8, 8, false>(p); }
void RowCopy_BGRA_BGRxA16(const CRowOp*, const CRowPair* p) { ConvertAlphaRow<8, 16, 16, false>(p); }
void RowCopy_BGRA16_BGRxA(const CRowOp*, const CRowPair* p) { ConvertAlphaRow<16, 8, 16, false>(p); }
void RowCopy_BGRA16_BGRxA16(const CRowOp*, const CRowPair* p) { ConvertAlphaRow<16, 16, 16, false>(p); }
// clang-format on

// clang-format off
void PremultiplyPixel(uint8_t* bgra) { Premultiply8Bytes(bgra, bgra, true); }
void UnpremultiplyPixel(uint8_t* bgra) { Premultiply8Bytes(bgra, bgra, false); }
void PremultiplyPixelCopy(uint8_t* dst, const uint8_t* src) { Premultiply8Bytes(dst, src, true); }
void UnpremultiplyPixelCopy(uint8_t* dst, const uint8_t* src) { Premultiply8Bytes(dst, src, false); }
// clang-format on

void PremultiplyPixelCopy16(uint16_t* dst, const uint16_t* src)
{
    Premultiply16Words(dst, src, true);
}

void UnpremultiplyPixelCopy16(uint16_t* dst, const uint16_t* src)
{
    Premultiply16Words(dst, src, false);
}

void PremultiplyRow_BGRA(uint8_t* bgra, int count)
{
    for (int i = 0; i < count; ++i, bgra += 4)
        Premultiply8Bytes(bgra, bgra, true);
}

void UnpremultiplyRow_BGRA(uint8_t* bgra, int count)
{
    for (int i = 0; i < count; ++i, bgra += 4)
        Premultiply8Bytes(bgra, bgra, false);
}

void UnpremultiplyRow_GreyA(uint8_t* greyA, int count)
{
    for (int i = 0; i < count; ++i, greyA += 2)
    {
        const uint32_t a = greyA[1];
        if (a == 255)
            continue;
        greyA[0] = a == 0 ? 0 : static_cast<uint8_t>(UnpremultiplyByteTruncated(greyA[0], a));
    }
}
