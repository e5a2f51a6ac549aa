// SSE2 rows of the engine's output step: eight pixels at a time in 16-bit
// lanes, the scale of each picked by masks instead of branches; only the
// detail and base tables are read pixel by pixel. Unaligned loads and
// stores only.
#include "filter/SharpenPlaneRows.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if defined(__SSE2__)

namespace
{

static_assert(kSharpenMaxScales == 3, "the rows have cases for one to three scales");

inline __m128i Load8(const uint8_t* p)
{
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
}

// a where mask is set, b elsewhere.
inline __m128i Blend(__m128i mask, __m128i a, __m128i b)
{
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

// |value - m| beyond the threshold, in lanes of value - m between -255 and 255.
inline __m128i Far(__m128i deviation, __m128i nearest)
{
    const __m128i size = _mm_max_epi16(deviation, _mm_sub_epi16(_mm_setzero_si128(), deviation));
    return _mm_cmpgt_epi16(size, nearest);
}

template <bool kThreshold, int S>
void OutputBlock(const CSharpenPixelTables& tables, const uint8_t* in, const uint8_t* const* minima,
                 const uint8_t* const* medians, const uint8_t* const* maxima, int x, __m128i nearest, uint8_t* out)
{
    const __m128i value = Load8(in + x);
    // The last scale, unless an earlier one is far from the value; the
    // detail is amplified when the chosen scale is far (or always, with
    // the threshold off).
    __m128i median = Load8(medians[S - 1] + x);
    __m128i low = Load8(minima[S - 1] + x);
    __m128i high = Load8(maxima[S - 1] + x);
    __m128i scale = _mm_set1_epi16(S - 1);
    __m128i far = _mm_cmpeq_epi16(value, value);
    if (kThreshold)
    {
        far = Far(_mm_sub_epi16(value, median), nearest);
        for (int s = S - 2; s >= 0; --s)
        {
            const __m128i m = Load8(medians[s] + x);
            const __m128i chosen = Far(_mm_sub_epi16(value, m), nearest);
            median = Blend(chosen, m, median);
            low = Blend(chosen, Load8(minima[s] + x), low);
            high = Blend(chosen, Load8(maxima[s] + x), high);
            scale = Blend(chosen, _mm_set1_epi16(static_cast<short>(s)), scale);
            far = _mm_or_si128(far, chosen);
        }
    }
    const __m128i deviation = _mm_sub_epi16(value, median);
    const __m128i range = _mm_sub_epi16(high, low);
    // (median - low) 256 + range, up to 65535: read back unsigned.
    const __m128i entry = _mm_add_epi16(_mm_slli_epi16(_mm_sub_epi16(median, low), 8), range);

    uint16_t entries[8];
    int16_t deviations[8];
    uint16_t scales[8];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(entries), entry);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(deviations), deviation);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(scales), scale);
    int32_t details[8];
    uint16_t bases[8];
    for (int i = 0; i < 8; ++i)
    {
        details[i] = tables.detail[deviations[i] + 255];
        bases[i] = tables.base[scales[i]][entries[i]];
    }
    // Details saturate to 16 bits: beyond +-255 the sum clamps the same.
    const __m128i detail = _mm_packs_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(details)),
                                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(details + 4)));
    const __m128i base = _mm_and_si128(_mm_add_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bases)), low),
                                       _mm_set1_epi16(0xFF));
    const __m128i sum = _mm_adds_epi16(Blend(far, detail, deviation), base);
    const __m128i clamped = _mm_max_epi16(_mm_min_epi16(sum, _mm_set1_epi16(255)), _mm_setzero_si128());
    const __m128i result = Blend(_mm_cmpeq_epi16(range, _mm_setzero_si128()), low, clamped);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(result, result));
}

template <bool kThreshold, int S>
void OutputBlocks(const CSharpenPixelTables& tables, const uint8_t* in, const uint8_t* const* minima,
                  const uint8_t* const* medians, const uint8_t* const* maxima, int columns, uint8_t* out)
{
    // Lanes of |v - m| above nearest - 1 are far.
    const __m128i nearest = _mm_set1_epi16(static_cast<short>(tables.nearestFar - 1));
    // The last block overlaps the one before it: the same bytes again.
    for (int x = 0; x + 8 <= columns; x += 8)
        OutputBlock<kThreshold, S>(tables, in, minima, medians, maxima, x, nearest, out);
    if (columns % 8 != 0)
        OutputBlock<kThreshold, S>(tables, in, minima, medians, maxima, columns - 8, nearest, out);
}

template <int S>
void OutputBlocksFor(const CSharpenScales& scales, const CSharpenPixelTables& tables, const uint8_t* in,
                     const uint8_t* const* minima, const uint8_t* const* medians, const uint8_t* const* maxima,
                     int columns, uint8_t* out)
{
    if (scales.thresholdSquared < 0.0f)
        OutputBlocks<false, S>(tables, in, minima, medians, maxima, columns, out);
    else
        OutputBlocks<true, S>(tables, in, minima, medians, maxima, columns, out);
}

}  // namespace

bool OutputRowSse2(const CSharpenScales& scales, const CSharpenPixelTables& tables, const uint8_t* in,
                   const uint8_t* const* minima, const uint8_t* const* medians, const uint8_t* const* maxima,
                   int columns, uint8_t* out)
{
    if (columns < 8 || scales.scaleCount < 1 || scales.scaleCount > kSharpenMaxScales)
        return false;
    if (scales.scaleCount == 1)
        OutputBlocksFor<1>(scales, tables, in, minima, medians, maxima, columns, out);
    else if (scales.scaleCount == 2)
        OutputBlocksFor<2>(scales, tables, in, minima, medians, maxima, columns, out);
    else
        OutputBlocksFor<3>(scales, tables, in, minima, medians, maxima, columns, out);
    return true;
}

#else

bool OutputRowSse2(const CSharpenScales&, const CSharpenPixelTables&, const uint8_t*, const uint8_t* const*,
                   const uint8_t* const*, const uint8_t* const*, int, uint8_t*)
{
    return false;
}

#endif
