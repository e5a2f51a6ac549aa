// The constant-time window median: SSE2 moves 16 bins of 16 bits at a
// time; builds without SSE2 take the same steps bin by bin.
#include "filter/SharpenPlaneMedian.h"

#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{

constexpr int kBins = 16;  // coarse bins, and fine bins in each
constexpr int kColumnBins = 16 + 256;

#if defined(__SSE2__)

struct CBins
{
    __m128i low;   // bins 0 .. 7
    __m128i high;  // bins 8 .. 15
};

inline CBins ZeroBins()
{
    return {_mm_setzero_si128(), _mm_setzero_si128()};
}

inline CBins LoadBins(const uint16_t* p)
{
    return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8))};
}

inline void StoreBins(uint16_t* p, const CBins& bins)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), bins.low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 8), bins.high);
}

inline CBins AddBins(const CBins& bins, const uint16_t* plus)
{
    return {_mm_add_epi16(bins.low, _mm_loadu_si128(reinterpret_cast<const __m128i*>(plus))),
            _mm_add_epi16(bins.high, _mm_loadu_si128(reinterpret_cast<const __m128i*>(plus + 8)))};
}

// bins + plus - minus.
inline CBins MoveBins(const CBins& bins, const uint16_t* plus, const uint16_t* minus)
{
    const __m128i low = _mm_sub_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(plus)),
                                      _mm_loadu_si128(reinterpret_cast<const __m128i*>(minus)));
    const __m128i high = _mm_sub_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(plus + 8)),
                                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(minus + 8)));
    return {_mm_add_epi16(bins.low, low), _mm_add_epi16(bins.high, high)};
}

// The first bin at which base plus the running count of the bins exceeds
// rank; below gets base plus the count of the bins before it. Counts and
// rank stay below 2^15, so signed lanes compare them.
inline int FirstAbove(const CBins& bins, int base, int rank, int& below)
{
    __m128i low = bins.low;
    __m128i high = bins.high;
    low = _mm_add_epi16(low, _mm_slli_si128(low, 2));
    high = _mm_add_epi16(high, _mm_slli_si128(high, 2));
    low = _mm_add_epi16(low, _mm_slli_si128(low, 4));
    high = _mm_add_epi16(high, _mm_slli_si128(high, 4));
    low = _mm_add_epi16(low, _mm_slli_si128(low, 8));
    high = _mm_add_epi16(high, _mm_slli_si128(high, 8));
    const __m128i offset = _mm_set1_epi16(static_cast<short>(base));
    const __m128i lowTotal = _mm_shuffle_epi32(_mm_shufflehi_epi16(low, 0xFF), 0xFF);
    low = _mm_add_epi16(low, offset);
    high = _mm_add_epi16(high, _mm_add_epi16(lowTotal, offset));
    const __m128i limit = _mm_set1_epi16(static_cast<short>(rank));
    const int above = _mm_movemask_epi8(_mm_packs_epi16(_mm_cmpgt_epi16(low, limit), _mm_cmpgt_epi16(high, limit)));
    // Bin 15 when nothing exceeds rank, which the callers' counts rule out.
    const int index = __builtin_ctz(static_cast<unsigned>(above) | 0x8000u);
    uint16_t running[kBins + 1];
    running[0] = static_cast<uint16_t>(base);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(running + 1), low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(running + 9), high);
    below = running[index];
    return index;
}

#else

struct CBins
{
    uint16_t v[kBins];
};

inline CBins ZeroBins()
{
    return CBins();
}

inline CBins LoadBins(const uint16_t* p)
{
    CBins bins;
    std::memcpy(bins.v, p, sizeof(bins.v));
    return bins;
}

inline void StoreBins(uint16_t* p, const CBins& bins)
{
    std::memcpy(p, bins.v, sizeof(bins.v));
}

inline CBins AddBins(const CBins& bins, const uint16_t* plus)
{
    CBins sum;
    for (int i = 0; i < kBins; ++i)
        sum.v[i] = static_cast<uint16_t>(bins.v[i] + plus[i]);
    return sum;
}

inline CBins MoveBins(const CBins& bins, const uint16_t* plus, const uint16_t* minus)
{
    CBins sum;
    for (int i = 0; i < kBins; ++i)
        sum.v[i] = static_cast<uint16_t>(bins.v[i] + plus[i] - minus[i]);
    return sum;
}

inline int FirstAbove(const CBins& bins, int base, int rank, int& below)
{
    int count = base;
    int i = 0;
    while (i < kBins - 1 && count + bins.v[i] <= rank)
        count += bins.v[i++];
    below = count;
    return i;
}

#endif

}  // namespace

CSharpenStripeMedian::~CSharpenStripeMedian()
{
    std::free(m_block);
}

bool CSharpenStripeMedian::Prepare(int a, int columns, int stripeColumns)
{
    std::free(m_block);
    m_block = nullptr;
    m_coarse = m_fine = nullptr;
    if (a < 1 || a > kMaxWindow || columns < 1 || stripeColumns < 1)
        return false;
    m_window = a;
    m_columns = columns;
    m_stripe = stripeColumns < columns ? stripeColumns : columns;
    const size_t positions = static_cast<size_t>(m_stripe) + static_cast<size_t>(a) - 1;
    m_block = std::malloc(positions * kColumnBins * sizeof(uint16_t));
    if (m_block == nullptr)
        return false;
    m_coarse = static_cast<uint16_t*>(m_block);
    m_fine = m_coarse + positions * kBins;
    return true;
}

void CSharpenStripeMedian::Rows(const uint8_t* const* source, const uint16_t* rowEntries, const uint16_t* columnEntries,
                                int first, int count, uint8_t* const* out)
{
    if (m_block == nullptr)
        return;
    for (int x0 = 0; x0 < m_columns; x0 += m_stripe)
    {
        const int width = m_columns - x0 < m_stripe ? m_columns - x0 : m_stripe;
        Stripe(source, rowEntries, columnEntries, first, count, x0, width, out);
    }
}

void CSharpenStripeMedian::Stripe(const uint8_t* const* source, const uint16_t* rowEntries,
                                  const uint16_t* columnEntries, int first, int count, int x0, int width,
                                  uint8_t* const* out)
{
    const int a = m_window;
    const int half = a / 2;
    const int rank = a * a / 2;
    const int positions = width + a - 1;
    // Position q of the stripe's histograms is column x0 - half + q.
    const uint16_t* columns = columnEntries + x0 - half;
    uint16_t* const coarse = m_coarse;
    uint16_t* const fine = m_fine;

    // The column histograms of the first row's window rows.
    std::memset(coarse, 0, static_cast<size_t>(positions) * kBins * sizeof(uint16_t));
    std::memset(fine, 0, static_cast<size_t>(positions) * 256 * sizeof(uint16_t));
    for (int r = 0; r < a; ++r)
    {
        const uint8_t* row = source[rowEntries[first - half + r]];
        for (int q = 0; q < positions; ++q)
        {
            const int v = row[columns[q]];
            ++coarse[q * kBins + (v >> 4)];
            ++fine[q * 256 + v];
        }
    }

    uint16_t windowFine[kBins * kBins];
    for (int y = first; y < first + count; ++y)
    {
        if (y > first)
        {
            // Down a row: the top window row leaves every column, the next one enters.
            const uint8_t* leaving = source[rowEntries[y - 1 - half]];
            const uint8_t* entering = source[rowEntries[y - 1 - half + a]];
            for (int q = 0; q < positions; ++q)
            {
                const int column = columns[q];
                const int gone = leaving[column];
                const int added = entering[column];
                --coarse[q * kBins + (gone >> 4)];
                --fine[q * 256 + gone];
                ++coarse[q * kBins + (added >> 4)];
                ++fine[q * 256 + added];
            }
        }

        // Across the row. The fine bins of coarse bin b in windowFine hold
        // the window at i = stamp[b]; older than half a window, they are
        // summed afresh from the columns. Those of the median's last coarse
        // bin stay in registers until the median leaves it.
        uint8_t* medians = out[y - first] + x0;
        int stamp[kBins];
        for (int& s : stamp)
            s = -a;
        CBins window = ZeroBins();
        for (int q = 0; q < a; ++q)
            window = AddBins(window, coarse + q * kBins);
        int current = -1;
        const uint16_t* currentFine = fine;
        CBins bins = ZeroBins();
        for (int i = 0; i < width; ++i)
        {
            if (i > 0)
                window = MoveBins(window, coarse + (i + a - 1) * kBins, coarse + (i - 1) * kBins);
            int below = 0;
            const int b = FirstAbove(window, 0, rank, below);
            if (b == current)
            {
                // The usual case; its loads need not wait for b.
                bins = MoveBins(bins, currentFine + (i + a - 1) * 256, currentFine + (i - 1) * 256);
            }
            else
            {
                const uint16_t* column = fine + b * kBins;
                if (current >= 0)
                    StoreBins(windowFine + current * kBins, bins);
                if (2 * (i - stamp[b]) >= a)
                {
                    bins = ZeroBins();
                    for (int q = i; q < i + a; ++q)
                        bins = AddBins(bins, column + q * 256);
                }
                else
                {
                    bins = LoadBins(windowFine + b * kBins);
                    for (int s = stamp[b] + 1; s <= i; ++s)
                        bins = MoveBins(bins, column + (s + a - 1) * 256, column + (s - 1) * 256);
                }
                current = b;
                currentFine = column;
            }
            stamp[b] = i;
            int unused = 0;
            medians[i] = static_cast<uint8_t>(b * kBins + FirstAbove(bins, below, rank, unused));
        }
    }
}
