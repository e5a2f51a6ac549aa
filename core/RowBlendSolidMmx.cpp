// MMX rows of keRoRowBlendSolid (formulas in core/RowBlendSolid.h).
#include <mmintrin.h>

#include <cstring>

#include "core/BitOps.h"
#include "core/MmxMemory.h"
#include "core/PixelFormat.h"
#include "core/PixelMath.h"
#include "core/RowBlendSolid.h"
#include "core/RowFill.h"

namespace
{
uint32_t ColorOf(const CRowOp* context)
{
    return static_cast<const CRowOpBlendSolid*>(context)->color;
}

using mmx::Load;
using mmx::Store;

// M(d, f) on four words: t = d * f, (t + (t >> 8) + 128) >> 8. The sum stays
// below 65536 for bytes, so the 16-bit lanes do not wrap.
inline __m64 RoundedProduct4(__m64 d, __m64 f, __m64 half)
{
    const __m64 t = _mm_mullo_pi16(d, f);
    return _mm_srli_pi16(_mm_add_pi16(_mm_add_pi16(t, _mm_srli_pi16(t, 8)), half), 8);
}

constexpr int kPatternBytes = 27;  // nine pixels
}  // namespace

// Two pixels per step: Cp + M(d, 255 - a) on all four lanes with unsigned
// saturation, the alpha lane of Cp being a.
void RowBlendSolid_BGRxA_Mmx(const CRowOp* context, const CRowPair* p)
{
    const uint32_t color = ColorOf(context);
    const uint32_t a = color >> 24;
    const uint32_t cp = SwapRedBlue(PremultiplyColor(color));  // B, G, R, a in memory
    uint8_t cpBytes[4];
    std::memcpy(cpBytes, &cp, 4);

    const __m64 zero = _mm_setzero_si64();
    const __m64 half = _mm_set1_pi16(128);
    const __m64 inverse = _mm_set1_pi16(static_cast<short>(255 - a));
    const __m64 add = _mm_set_pi32(static_cast<int>(cp), static_cast<int>(cp));
    uint8_t* d = p->dst.pixels;
    int n = p->dst.count;
    for (; n >= 2; n -= 2, d += 8)
    {
        const __m64 px = Load(d);
        const __m64 lo = RoundedProduct4(_mm_unpacklo_pi8(px, zero), inverse, half);
        const __m64 hi = RoundedProduct4(_mm_unpackhi_pi8(px, zero), inverse, half);
        Store(d, _mm_adds_pu8(_mm_packs_pu16(lo, hi), add));
    }
    if (n == 1)
        for (int k = 0; k < 4; ++k)
        {
            const uint32_t v = cpBytes[k] + RoundedByteProduct(d[k], 255 - a);
            d[k] = static_cast<uint8_t>(v > 255 ? 255 : v);
        }
    _mm_empty();
}

// Rows of 32 pixels or more: each byte (a C + (255 - a) d + 128) >> 8, the
// aligned body eight bytes at a time, head and tail by BlendBytesConstant.
void RowBlendSolid_BGR_Mmx(const CRowOp* context, const CRowPair* p)
{
    const uint32_t color = ColorOf(context);
    const uint32_t a = color >> 24;
    const int n = p->dst.count;
    if (n < 32)
    {
        RowBlendSolid_BGR(context, p);
        return;
    }
    if (a == 0)
        return;
    if (a == 255)
    {
        FillPattern24Mmx(p->dst.pixels, color, n);
        return;
    }

    uint8_t pattern[kPatternBytes];
    MakePattern24(pattern, color, 0, kPatternBytes);
    uint8_t* dst = p->dst.pixels;
    int head = 0;
    int body = 0;
    int tail = 0;
    SplitAlignedRun(head, body, tail, static_cast<unsigned>(reinterpret_cast<uintptr_t>(dst)), 3 * n, 8, 24);
    BlendBytesConstant(static_cast<int>(a), dst, pattern, head);
    const int phase = head % 3;

    // a * C + 128 for the eight bytes of each of the three words of a group.
    __m64 colorLo[3];
    __m64 colorHi[3];
    for (int j = 0; j < 3; ++j)
    {
        uint16_t w[8];
        for (int k = 0; k < 8; ++k)
            w[k] = static_cast<uint16_t>(a * pattern[phase + 8 * j + k] + 128);
        colorLo[j] = Load(w);
        colorHi[j] = Load(w + 4);
    }
    const __m64 zero = _mm_setzero_si64();
    const __m64 inverse = _mm_set1_pi16(static_cast<short>(255 - a));
    uint8_t* d = dst + head;
    for (int left = body; left >= 24; left -= 24)
        for (int j = 0; j < 3; ++j, d += 8)
        {
            const __m64 px = Load(d);
            const __m64 lo = _mm_adds_pu16(_mm_mullo_pi16(_mm_unpacklo_pi8(px, zero), inverse), colorLo[j]);
            const __m64 hi = _mm_adds_pu16(_mm_mullo_pi16(_mm_unpackhi_pi8(px, zero), inverse), colorHi[j]);
            Store(d, _mm_packs_pu16(_mm_srli_pi16(lo, 8), _mm_srli_pi16(hi, 8)));
        }
    _mm_empty();
    BlendBytesConstant(static_cast<int>(a), d, pattern + phase, tail);
}
