// MMX rows of the premultiplied sub-modes Atop, In, Out and Xor for
// BGRxA <- BGRxA.
//
// One pixel per iteration, its four bytes in four 16-bit lanes; each alpha is
// broadcast to all lanes, so the alpha lane runs the colour formula on the
// alphas, which is the alpha formula of these sub-modes. Per lane
// M(x, y) = (t + (t >> 8) + 128) >> 8 with t = x * y (at most 65407, so the
// lanes never wrap); sums are packed back to bytes with unsigned saturation.
// For colour <= alpha this gives the bytes of the portable rows. The rows
// end with EMMS.
#include <mmintrin.h>

#include <cstring>

#include "core/RowBlendRows.h"

namespace
{
inline __m64 LoadLanes(const uint8_t* p)
{
    int32_t word;
    std::memcpy(&word, p, 4);
    return _mm_unpacklo_pi8(_mm_cvtsi32_si64(word), _mm_setzero_si64());
}

inline void StoreLanes(uint8_t* p, __m64 lanes)
{
    const int32_t word = _mm_cvtsi64_si32(_mm_packs_pu16(lanes, lanes));
    std::memcpy(p, &word, 4);
}

// Lane 3 (alpha) in all four lanes.
inline __m64 BroadcastAlpha(__m64 lanes)
{
    const __m64 high = _mm_unpackhi_pi16(lanes, lanes);
    return _mm_unpackhi_pi32(high, high);
}

inline __m64 Product(__m64 x, __m64 y, __m64 k128)
{
    __m64 t = _mm_mullo_pi16(x, y);
    t = _mm_add_pi16(t, _mm_srli_pi16(t, 8));
    t = _mm_add_pi16(t, k128);
    return _mm_srli_pi16(t, 8);
}

// Per sub-mode: the lanes of the result from s, d, their alphas and ~alphas.
struct SAtopLanes
{
    static __m64 Apply(__m64 s, __m64 d, __m64 ad, __m64, __m64 invAs, __m64 k128)
    {
        return _mm_add_pi16(Product(s, ad, k128), Product(d, invAs, k128));
    }
};

struct SInLanes
{
    static __m64 Apply(__m64 s, __m64, __m64 ad, __m64, __m64, __m64 k128) { return Product(s, ad, k128); }
};

struct SOutLanes
{
    static __m64 Apply(__m64 s, __m64, __m64, __m64 invAd, __m64, __m64 k128) { return Product(s, invAd, k128); }
};

struct SXorLanes
{
    static __m64 Apply(__m64 s, __m64 d, __m64, __m64 invAd, __m64 invAs, __m64 k128)
    {
        return _mm_add_pi16(Product(s, invAd, k128), Product(d, invAs, k128));
    }
};

template <class Op>
void CompositeRowMmx(const CRowPair* p)
{
    const uint8_t* s = p->src.pixels;
    uint8_t* d = p->dst.pixels;
    const __m64 k128 = _mm_set1_pi16(128);
    const __m64 k255 = _mm_set1_pi16(255);
    for (int i = 0; i < p->dst.count; ++i, s += 4, d += 4)
    {
        const __m64 sl = LoadLanes(s);
        const __m64 dl = LoadLanes(d);
        const __m64 as = BroadcastAlpha(sl);
        const __m64 ad = BroadcastAlpha(dl);
        const __m64 invAs = _mm_sub_pi16(k255, as);
        const __m64 invAd = _mm_sub_pi16(k255, ad);
        StoreLanes(d, Op::Apply(sl, dl, ad, invAd, invAs, k128));
    }
    _mm_empty();
}
}  // namespace

// clang-format off
void RowBlendAtop_BGRxA_BGRxA_Mmx(const CRowOp*, const CRowPair* p) { CompositeRowMmx<SAtopLanes>(p); }
void RowBlendIn_BGRxA_BGRxA_Mmx(const CRowOp*, const CRowPair* p) { CompositeRowMmx<SInLanes>(p); }
void RowBlendOut_BGRxA_BGRxA_Mmx(const CRowOp*, const CRowPair* p) { CompositeRowMmx<SOutLanes>(p); }
void RowBlendXor_BGRxA_BGRxA_Mmx(const CRowOp*, const CRowPair* p) { CompositeRowMmx<SXorLanes>(p); }
// clang-format on
