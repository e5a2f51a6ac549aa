// SSE2 rows of the engine's comparator networks: 16 columns at a time,
// unaligned loads and stores only.
#include "filter/SharpenPlaneRows.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if defined(__SSE2__)

namespace
{

constexpr int kMaxSlots = kSharpenNetworkMaxSlots;

inline void RunOps(const CSharpenNetwork& network, __m128i* slots)
{
    for (const CSharpenNetwork::COp& op : network.Ops())
    {
        const __m128i a = _mm_load_si128(slots + op.a);
        const __m128i b = _mm_load_si128(slots + op.b);
        if (op.kind != CSharpenNetwork::keOpMax)
            _mm_store_si128(slots + op.low, _mm_min_epu8(a, b));
        if (op.kind != CSharpenNetwork::keOpMin)
            _mm_store_si128(slots + op.high, _mm_max_epu8(a, b));
    }
}

// Block starts covering 0 .. columns - 1; the last block overlaps the one
// before it (the same columns are computed again to the same bytes).
template <class Block>
void ForEachBlock(int columns, Block block)
{
    for (int x = 0; x + 16 <= columns; x += 16)
        block(x);
    if (columns % 16 != 0)
        block(columns - 16);
}

}  // namespace

bool SharpenNetworksHaveSse2()
{
    return true;
}

void SortColumnsSse2(const CSharpenNetwork& sort, const uint8_t* const* rows, int a, int columns,
                     uint8_t* const* sorted)
{
    if (sort.SlotCount() > kMaxSlots)
        return;
    alignas(16) __m128i slots[kMaxSlots];
    const uint16_t* in = sort.InputSlots().data();
    const uint16_t* out = sort.OutputSlots().data();
    ForEachBlock(columns, [&](int x) {
        for (int r = 0; r < a; ++r)
            _mm_store_si128(slots + in[r], _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[r] + x)));
        RunOps(sort, slots);
        for (int r = 0; r < a; ++r)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(sorted[r] + x), _mm_load_si128(slots + out[r]));
    });
}

void SelectWindowsSse2(const CSharpenNetwork& select, const uint8_t* const* sorted, int a, int half, int columns,
                       uint8_t* minima, uint8_t* medians, uint8_t* maxima)
{
    if (select.SlotCount() > kMaxSlots)
        return;
    alignas(16) __m128i slots[kMaxSlots];
    const uint16_t* in = select.InputSlots().data();
    const uint16_t* out = select.OutputSlots().data();
    ForEachBlock(columns, [&](int x) {
        for (int j = 0; j < a; ++j)
            for (int r = 0; r < a; ++r)
                _mm_store_si128(slots + in[j * a + r],
                                _mm_loadu_si128(reinterpret_cast<const __m128i*>(sorted[r] + x - half + j)));
        RunOps(select, slots);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(minima + x), _mm_load_si128(slots + out[0]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(medians + x), _mm_load_si128(slots + out[1]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(maxima + x), _mm_load_si128(slots + out[2]));
    });
}

void ColumnExtremesSse2(const uint8_t* const* rows, int a, int columns, uint8_t* minima, uint8_t* maxima)
{
    ForEachBlock(columns, [&](int x) {
        __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[0] + x));
        __m128i high = low;
        for (int r = 1; r < a; ++r)
        {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[r] + x));
            low = _mm_min_epu8(low, v);
            high = _mm_max_epu8(high, v);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(minima + x), low);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(maxima + x), high);
    });
}

void WindowExtremesSse2(const uint8_t* columnMinima, const uint8_t* columnMaxima, int a, int half, int columns,
                        uint8_t* minima, uint8_t* maxima)
{
    ForEachBlock(columns, [&](int x) {
        const uint8_t* lows = columnMinima + x - half;
        const uint8_t* highs = columnMaxima + x - half;
        __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lows));
        __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(highs));
        for (int j = 1; j < a; ++j)
        {
            low = _mm_min_epu8(low, _mm_loadu_si128(reinterpret_cast<const __m128i*>(lows + j)));
            high = _mm_max_epu8(high, _mm_loadu_si128(reinterpret_cast<const __m128i*>(highs + j)));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(minima + x), low);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(maxima + x), high);
    });
}

#else

void ColumnExtremesSse2(const uint8_t* const*, int, int, uint8_t*, uint8_t*) {}

void WindowExtremesSse2(const uint8_t*, const uint8_t*, int, int, int, uint8_t*, uint8_t*) {}

bool SharpenNetworksHaveSse2()
{
    return false;
}

void SortColumnsSse2(const CSharpenNetwork&, const uint8_t* const*, int, int, uint8_t* const*) {}

void SelectWindowsSse2(const CSharpenNetwork&, const uint8_t* const*, int, int, int, uint8_t*, uint8_t*, uint8_t*)
{
}

#endif
