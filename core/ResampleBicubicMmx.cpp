// MMX tap sum of the bicubic kernel: each of the four runs of four plane
// values meets its four weights in one packed multiply-add (pmaddwd), the
// two 32-bit halves are added, and the sum is divided as in the portable
// row, so the results are the same bits. Ends with _mm_empty().
#include <mmintrin.h>

#include <cstring>

#include "core/ResampleKernels.h"

void BicubicRow_Mmx(int16_t* out, const int16_t* const* planes, const int* columns, const int16_t* fractions,
                    BicubicWeightRow weights, int count)
{
    const int16_t* p0 = planes[0];
    const int16_t* p1 = planes[1];
    const int16_t* p2 = planes[2];
    const int16_t* p3 = planes[3];
    for (int i = 0; i < count; ++i)
    {
        const int16_t* e = weights[fractions[i]];
        const int x = columns[i];
        __m64 v0, v1, v2, v3, w0, w1, w2, w3;
        std::memcpy(&v0, p0 + x, 8);
        std::memcpy(&v1, p1 + x, 8);
        std::memcpy(&v2, p2 + x, 8);
        std::memcpy(&v3, p3 + x, 8);
        std::memcpy(&w0, e, 8);
        std::memcpy(&w1, e + 4, 8);
        std::memcpy(&w2, e + 8, 8);
        std::memcpy(&w3, e + 12, 8);
        __m64 acc = _mm_add_pi32(_mm_madd_pi16(v0, w0), _mm_madd_pi16(v1, w1));
        acc = _mm_add_pi32(acc, _mm_madd_pi16(v2, w2));
        acc = _mm_add_pi32(acc, _mm_madd_pi16(v3, w3));
        acc = _mm_add_pi32(acc, _mm_srli_si64(acc, 32));
        const int32_t sum = _mm_cvtsi64_si32(acc);
        out[i] = static_cast<int16_t>((sum + 8192) / 16384);
    }
    _mm_empty();
}
