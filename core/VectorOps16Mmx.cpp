// MMX entries of the 16-bit vector tables. Blocks of 32 elements go through
// eight 64-bit registers of four words each; the remainder is done element
// by element with the portable formula; every entry ends with _mm_empty().
#include <mmintrin.h>

#include "core/MmxMemory.h"
#include "core/PixelMath.h"
#include "core/VectorOps16.h"

namespace
{
// This is a multiple of both 4 and 8, so the inner loops that step by four words or by eight bytes
// end exactly on the block boundary.
constexpr int kBlock = 32;  // elements per step

using mmx::Load;
using mmx::Store;

// a[i] += b[i] for the count elements; no _mm_empty (callers end it).
template <class T>
void AddBody(T* a, const T* b, int count)
{
    int i = 0;
    // Only whole blocks run here: count 70 handles elements 0 to 63 and leaves 64 to 69 to the
    // loop below. A count of 0 or less runs neither loop.
    for (; i + kBlock <= count; i += kBlock)
        for (int k = 0; k < kBlock; k += 4)
            Store(a + i + k, _mm_add_pi16(Load(a + i + k), Load(b + i + k)));
    for (; i < count; ++i)
        a[i] = VecLow16<T>(VecBits(a[i]) + VecBits(b[i]));
}

// a[i] += k * b[i] with k taken to its low 16 bits.
template <class T>
void AddScaledBody(T* a, const T* b, int k, int count)
{
    // Factors 0 and 1 skip the multiplication without changing the result. A k such as 65537,
    // whose low 16 bits are 1, misses the shortcut but gets the same bits through the product.
    if (k == 0)
        return;
    if (k == 1)
    {
        AddBody(a, b, count);
        return;
    }
    const __m64 factor = _mm_set1_pi16(static_cast<short>(static_cast<uint16_t>(k)));
    // Unsigned arithmetic cannot overflow here: 65535 * 65535 + 65535 = 4294901760 still fits in
    // 32 bits. For k = -1, m is 65535, and adding 65535 * b equals subtracting b in the low 16
    // bits.
    const uint32_t m = static_cast<uint16_t>(k);
    int i = 0;
    for (; i + kBlock <= count; i += kBlock)
        for (int j = 0; j < kBlock; j += 4)
            Store(a + i + j, _mm_add_pi16(Load(a + i + j), _mm_mullo_pi16(Load(b + i + j), factor)));
    for (; i < count; ++i)
        a[i] = VecLow16<T>(VecBits(a[i]) + m * VecBits(b[i]));
}

// Interleaving with zero puts each byte in the low half of a word, so 200 becomes 0x00C8 and stays
// 200 in a signed element too. One 8-byte load feeds two stores of four words.
template <class T>
void UnpackBody(T* a, const uint8_t* in, int count)
{
    const __m64 zero = _mm_setzero_si64();
    int i = 0;
    for (; i + kBlock <= count; i += kBlock)
        for (int k = 0; k < kBlock; k += 8)
        {
            const __m64 bytes = Load(in + i + k);
            Store(a + i + k, _mm_unpacklo_pi8(bytes, zero));
            Store(a + i + k + 4, _mm_unpackhi_pi8(bytes, zero));
        }
    for (; i < count; ++i)
        a[i] = in[i];
    _mm_empty();
}

// The low 16 bits of a product are the same for signed and unsigned factors, so one body serves
// both element types: 300 * 300 = 90000 leaves 24464 either way.
template <class T>
void MultiplyAddBody(T* a, const T* b, const T* c, int count)
{
    int i = 0;
    for (; i + kBlock <= count; i += kBlock)
        for (int k = 0; k < kBlock; k += 4)
            Store(a + i + k, _mm_add_pi16(Load(a + i + k), _mm_mullo_pi16(Load(b + i + k), Load(c + i + k))));
    for (; i < count; ++i)
        a[i] = VecLow16<T>(VecBits(a[i]) + VecBits(b[i]) * VecBits(c[i]));
    _mm_empty();
}

template <class T>
void OrBody(T* a, const T* b, const T* c, int count)
{
    int i = 0;
    for (; i + kBlock <= count; i += kBlock)
        for (int k = 0; k < kBlock; k += 4)
            Store(a + i + k, _mm_or_si64(Load(b + i + k), Load(c + i + k)));
    for (; i < count; ++i)
        a[i] = VecLow16<T>(VecBits(b[i]) | VecBits(c[i]));
    _mm_empty();
}

// Cleared output, then one scaled add per tap (the tap rounded). The MMX
// state is cleared after every tap: the next tap is rounded with x87
// arithmetic, which shares its registers with MMX.
template <class T>
void ConvolveBody(T* out, int outCount, const T* in, int inCount, const double* taps, int tapCount)
{
    // The length rule also bounds the reads: with 10 inputs and 3 taps outCount must be 8, and the
    // last element read is in[2 + 7], the final input.
    if (outCount <= 0 || outCount != inCount - tapCount + 1)
        return;
    // AddScaledBody accumulates, so out has to start at 0. The clearing happens before in is read,
    // hence the two arrays must not overlap.
    for (int j = 0; j < outCount; ++j)
        out[j] = 0;
    for (int t = 0; t < tapCount; ++t)
    {
        const int k = RoundTap(taps[t]);
        // Tap t meets the input shifted by t, so the taps are not reversed: out[0] starts as k0 *
        // in[0] + k1 * in[1].
        AddScaledBody(out, in + t, k, outCount);
        _mm_empty();
    }
}
}  // namespace

// Signed words saturate to 0..255 in packuswb itself.
void Vec16_PackToBytes_Mmx(uint8_t* out, const int16_t* a, int count)
{
    int i = 0;
    for (; i + kBlock <= count; i += kBlock)
        for (int k = 0; k < kBlock; k += 8)
            Store(out + i + k, _mm_packs_pu16(Load(a + i + k), Load(a + i + k + 4)));
    for (; i < count; ++i)
        out[i] = ClampToByte(a[i]);
    _mm_empty();
}

// Unsigned words: min(x, 255) = x - satsub(x, 255), then packed (now 0..255).
void VecU16_PackToBytes_Mmx(uint8_t* out, const uint16_t* a, int count)
{
    // The pack instruction reads its words as signed, so 40000 would look negative and become 0.
    // Limiting first avoids that: 40000 - satsub(40000, 255) = 40000 - 39745 = 255, while 100 - 0
    // stays 100.
    const __m64 limit = _mm_set1_pi16(255);
    int i = 0;
    for (; i + kBlock <= count; i += kBlock)
        for (int k = 0; k < kBlock; k += 8)
        {
            const __m64 lo = Load(a + i + k);
            const __m64 hi = Load(a + i + k + 4);
            Store(out + i + k, _mm_packs_pu16(_mm_sub_pi16(lo, _mm_subs_pu16(lo, limit)),
                                              _mm_sub_pi16(hi, _mm_subs_pu16(hi, limit))));
        }
    for (; i < count; ++i)
        out[i] = static_cast<uint8_t>(a[i] > 255 ? 255 : a[i]);
    _mm_empty();
}

void Vec16_UnpackBytes_Mmx(int16_t* a, const uint8_t* in, int count)
{
    UnpackBody(a, in, count);
}

void VecU16_UnpackBytes_Mmx(uint16_t* a, const uint8_t* in, int count)
{
    UnpackBody(a, in, count);
}

void Vec16_Add_Mmx(int16_t* a, const int16_t* b, int count)
{
    AddBody(a, b, count);
    // AddBody leaves the MMX state set; without this call, later x87 code would find its registers
    // marked as in use.
    _mm_empty();
}

void VecU16_Add_Mmx(uint16_t* a, const uint16_t* b, int count)
{
    AddBody(a, b, count);
    _mm_empty();
}

void VecU16_And_Mmx(uint16_t* a, const uint16_t* b, int count)
{
    int i = 0;
    for (; i + kBlock <= count; i += kBlock)
        for (int k = 0; k < kBlock; k += 4)
            Store(a + i + k, _mm_and_si64(Load(a + i + k), Load(b + i + k)));
    for (; i < count; ++i)
        a[i] = static_cast<uint16_t>(a[i] & b[i]);
    _mm_empty();
}

void Vec16_MultiplyAdd_Mmx(int16_t* a, const int16_t* b, const int16_t* c, int count)
{
    MultiplyAddBody(a, b, c, count);
}

void VecU16_MultiplyAdd_Mmx(uint16_t* a, const uint16_t* b, const uint16_t* c, int count)
{
    MultiplyAddBody(a, b, c, count);
}

void Vec16_AddScaled_Mmx(int16_t* a, const int16_t* b, double v, int count)
{
    // The truncation is complete before the first MMX instruction runs. A v of 2.9 scales by 2,
    // and -0.5 gives 0 and leaves a unchanged.
    AddScaledBody(a, b, TruncateToInt(v), count);
    _mm_empty();
}

void Vec16_Or_Mmx(int16_t* a, const int16_t* b, const int16_t* c, int count)
{
    OrBody(a, b, c, count);
}

void VecU16_Or_Mmx(uint16_t* a, const uint16_t* b, const uint16_t* c, int count)
{
    OrBody(a, b, c, count);
}

void Vec16_Convolve_Mmx(int16_t* out, int outCount, const int16_t* in, int inCount, const double* taps, int tapCount)
{
    ConvolveBody(out, outCount, in, inCount, taps, tapCount);
}

void VecU16_Convolve_Mmx(uint16_t* out, int outCount, const uint16_t* in, int inCount, const double* taps, int tapCount)
{
    ConvolveBody(out, outCount, in, inCount, taps, tapCount);
}
