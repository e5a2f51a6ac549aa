// SSE2 rows of the engine's comparator networks: 16 columns at a time,
// unaligned loads and stores only.
#include "filter/SharpenPlaneRows.h"

#include <cstddef>
#include <iterator>
#include <utility>

#include "filter/SharpenPlaneFixedNetworks.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if defined(__SSE2__)

namespace
{

constexpr int kMaxSlots = kSharpenNetworkMaxSlots;

// Runs the ops in stored order, one byte lane per column. Later ops read slots that earlier ones
// wrote, so the order must stay. The slots must be 16-byte aligned for these loads and stores.
inline void RunOps(const CSharpenNetwork& network, __m128i* slots)
{
    for (const CSharpenNetwork::COp& op : network.Ops())
    {
        // Both operands are read before either result is written, so low and high may name the
        // same slots as a and b.
        const __m128i a = _mm_load_si128(slots + op.a);
        const __m128i b = _mm_load_si128(slots + op.b);
        // A min-only op writes just low, a max-only op just high, and any other kind passes both
        // tests and writes both.
        if (op.kind != CSharpenNetwork::keOpMax)
            _mm_store_si128(slots + op.low, _mm_min_epu8(a, b));
        if (op.kind != CSharpenNetwork::keOpMin)
            _mm_store_si128(slots + op.high, _mm_max_epu8(a, b));
    }
}

// The fixed networks, unrolled: every slot index is a constant, so the
// slots are registers (or the compiler's own spills).
template <const CSharpenFixedOp* Ops, size_t I>
inline void FixedStep(__m128i* slots)
{
    constexpr CSharpenFixedOp op = Ops[I];
    const __m128i a = slots[op.a];
    const __m128i b = slots[op.b];
    if (op.kind != CSharpenNetwork::keOpMax)
        slots[op.low] = _mm_min_epu8(a, b);
    if (op.kind != CSharpenNetwork::keOpMin)
        slots[op.high] = _mm_max_epu8(a, b);
}

// The comma fold runs the steps strictly from index 0 upwards, which matters because later steps
// read what earlier ones wrote.
template <const CSharpenFixedOp* Ops, size_t... I>
inline void RunFixed(__m128i* slots, std::index_sequence<I...>)
{
    (FixedStep<Ops, I>(slots), ...);
}

inline __m128i Load16(const uint8_t* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

inline void Store16(uint8_t* p, __m128i v)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// Block starts covering 0 .. columns - 1; the last block overlaps the one
// before it (the same columns are computed again to the same bytes).
template <class Block>
void ForEachBlock(int columns, Block block)
{
    // For 40 columns the loop gives 0 and 16, since 32 + 16 exceeds 40, and the tail gives 24, so
    // columns 24 to 31 are computed twice.
    for (int x = 0; x + 16 <= columns; x += 16)
        block(x);
    // A count from 1 to 15 would make this start negative, so callers need at least 16 columns.
    if (columns % 16 != 0)
        block(columns - 16);
}

// Sorts of A rows and selections over A sorted columns by the fixed tables.
template <int A, int Slots, const CSharpenFixedOp* Ops, size_t Count, const uint8_t* In, const uint8_t* Out>
struct CFixedRows
{
    template <size_t... R>
    static void SortBlock(const uint8_t* const* rows, int x, uint8_t* const* sorted, std::index_sequence<R...>)
    {
        // Only the A inputs are filled here. Any further slot is uninitialised until an op writes
        // it, so the table must not read it earlier.
        __m128i slots[Slots];
        ((slots[In[R]] = Load16(rows[R] + x)), ...);
        RunFixed<Ops>(slots, std::make_index_sequence<Count>());
        (Store16(sorted[R] + x, slots[Out[R]]), ...);
    }

    // Input j x A + r is rank r of column x - half + j.
    template <size_t... K>
    static void SelectBlock(const uint8_t* const* sorted, int x, uint8_t* minima, uint8_t* medians, uint8_t* maxima,
                            std::index_sequence<K...>)
    {
        // For A = 3 and K = 5 the rank is 5 % 3 = 2 and j is 5 / 3 = 1, so the load starts at
        // column x - 1 + 1 = x of row 2. The loads reach from x - half to x + 15 + half, so every
        // sorted row needs half readable cells on each side.
        constexpr int half = A / 2;
        __m128i slots[Slots];
        ((slots[In[K]] = Load16(sorted[K % A] + x - half + static_cast<int>(K / A))), ...);
        RunFixed<Ops>(slots, std::make_index_sequence<Count>());
        // The selection tables must list their outputs as minimum, median, maximum; another order
        // would swap the planes without an error.
        Store16(minima + x, slots[Out[0]]);
        Store16(medians + x, slots[Out[1]]);
        Store16(maxima + x, slots[Out[2]]);
    }

    static void Sort(const uint8_t* const* rows, int columns, uint8_t* const* sorted)
    {
        ForEachBlock(columns, [&](int x) { SortBlock(rows, x, sorted, std::make_index_sequence<A>()); });
    }

    // The outputs must not share memory with the sorted rows, because later blocks still read
    // columns to the left of their own start.
    static void Select(const uint8_t* const* sorted, int columns, uint8_t* minima, uint8_t* medians, uint8_t* maxima)
    {
        ForEachBlock(columns, [&](int x) {
            SelectBlock(sorted, x, minima, medians, maxima, std::make_index_sequence<A * A>());
        });
    }
};

using CSort3 = CFixedRows<3, kSharpenSort3Slots, kSharpenSort3Ops, std::size(kSharpenSort3Ops), kSharpenSort3Inputs,
                          kSharpenSort3Outputs>;
using CSort5 = CFixedRows<5, kSharpenSort5Slots, kSharpenSort5Ops, std::size(kSharpenSort5Ops), kSharpenSort5Inputs,
                          kSharpenSort5Outputs>;
using CSelect3 = CFixedRows<3, kSharpenSelect3Slots, kSharpenSelect3Ops, std::size(kSharpenSelect3Ops),
                            kSharpenSelect3Inputs, kSharpenSelect3Outputs>;
using CSelect5 = CFixedRows<5, kSharpenSelect5Slots, kSharpenSelect5Ops, std::size(kSharpenSelect5Ops),
                            kSharpenSelect5Inputs, kSharpenSelect5Outputs>;

}  // namespace

// Serves sizes 3 and 5, which have fixed tables. For any other a it returns false with nothing
// written, and the caller has to sort another way.
bool SortColumnsFixedSse2(int a, const uint8_t* const* rows, int columns, uint8_t* const* sorted)
{
    if (a == 3)
        CSort3::Sort(rows, columns, sorted);
    else if (a == 5)
        CSort5::Sort(rows, columns, sorted);
    else
        return false;
    return true;
}

// Expects sorted[r] to hold rank r of each column, as SortColumnsFixedSse2 leaves it; false again
// means that nothing was written.
bool SelectWindowsFixedSse2(int a, const uint8_t* const* sorted, int columns, uint8_t* minima, uint8_t* medians,
                            uint8_t* maxima)
{
    if (a == 3)
        CSelect3::Select(sorted, columns, minima, medians, maxima);
    else if (a == 5)
        CSelect5::Select(sorted, columns, minima, medians, maxima);
    else
        return false;
    return true;
}

bool SharpenNetworksHaveSse2()
{
    return true;
}

void SortColumnsSse2(const CSharpenNetwork& sort, const uint8_t* const* rows, int a, int columns,
                     uint8_t* const* sorted)
{
    // A network with too many slots for the stack array leaves the output rows untouched, and no
    // status tells the caller.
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

// Table-driven counterpart of CFixedRows::SelectBlock for any a. With a = 6, half = 3, j = 2 and r
// = 4 the input is number 16 and its load starts at column x - 1. An even window is lopsided: this
// one covers x - 3 to x + 2.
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

// Keeps a running minimum and maximum down the rows, with no network. Row 0 seeds both, so a must
// be at least 1.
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

// The minimum of an a x a window is the minimum of its a column minima, and likewise for the
// maxima, so no sorted columns are needed. Inputs and outputs must be separate rows.
void WindowExtremesSse2(const uint8_t* columnMinima, const uint8_t* columnMaxima, int a, int half, int columns,
                        uint8_t* minima, uint8_t* maxima)
{
    ForEachBlock(columns, [&](int x) {
        // Column 0 reads from index -half, so both input rows need half cells before their start
        // and a - 1 - half after their end.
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

bool SortColumnsFixedSse2(int, const uint8_t* const*, int, uint8_t* const*)
{
    return false;
}

bool SelectWindowsFixedSse2(int, const uint8_t* const*, int, uint8_t*, uint8_t*, uint8_t*)
{
    return false;
}

// clang-format off
void ColumnExtremesSse2(const uint8_t* const*, int, int, uint8_t*, uint8_t*) {}
// clang-format on

// clang-format off
void WindowExtremesSse2(const uint8_t*, const uint8_t*, int, int, int, uint8_t*, uint8_t*) {}
// clang-format on

bool SharpenNetworksHaveSse2()
{
    // The void functions of this branch write nothing and return no status; this answer is how a
    // caller learns that.
    return false;
}

// clang-format off
void SortColumnsSse2(const CSharpenNetwork&, const uint8_t* const*, int, int, uint8_t* const*) {}
// clang-format on

void SelectWindowsSse2(const CSharpenNetwork&, const uint8_t* const*, int, int, int, uint8_t*, uint8_t*, uint8_t*) {}

#endif
