/*
 * Sharpens one byte plane in bands of rows, with one row worker per band. SharpenPlaneWith checks
 * the numbers, prepares the scales, the mirrored index tables and the output tables, then lets
 * RunSharpenBands call back for the rows. For a row, the worker's Statistics must fill the
 * minimum, median and maximum of each scale before Output turns them into bytes. Statistics picks
 * one of four routes per scale by window width and SSE2 support: sorting networks, stripe medians,
 * split histograms or a plain histogram. Scales and tables are shared and only read while rows
 * run; histograms and row buffers belong to a single worker.
 */
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/JResult.h"
#include "core/Progress.h"
#include "filter/RowIndexTable.h"
#include "filter/SharpenEngine.h"
#include "filter/SharpenPlaneBands.h"
#include "filter/SharpenPlaneRows.h"
#include "filter/ToneCurves.h"

namespace
{

// Minimum, median and maximum of one A x A window in a 256-bin histogram.
// The median is the smallest m whose count of pixels <= m exceeds
// rank = A^2 / 2; `atOrBelow` is that count.
struct CWindowHistogram
{
    int32_t bins[256];
    int minimum;
    int median;
    int maximum;
    int atOrBelow;
    int rank;

    // The window of rows[0..a-1] over the mapped columns columns[0..a-1].
    void Rebuild(const uint8_t* const* rows, int a, const uint16_t* columns)
    {
        std::memset(bins, 0, sizeof(bins));
        for (int r = 0; r < a; ++r)
        {
            const uint8_t* row = rows[r];
            for (int j = 0; j < a; ++j)
                ++bins[row[columns[j]]];
        }
        // For a = 5 the rank is 12, so the median is the 13th smallest of 25 pixels. The a * a
        // pixels counted always exceed rank, which is what ends the median walk within the 256
        // bins.
        rank = a * a / 2;
        minimum = 0;
        while (bins[minimum] == 0)
            ++minimum;
        maximum = 255;
        while (bins[maximum] == 0)
            --maximum;
        median = minimum;
        atOrBelow = bins[minimum];
        while (atOrBelow <= rank)
            atOrBelow += bins[++median];
    }

    // Moves the window one column: per row, the pixel of the entering
    // column is added and the one of the leaving column removed; then the
    // minimum and maximum step to the nearest non-empty bins and the median
    // walks to the bin where the count at or below it first exceeds rank.
    // The walks are exact whatever order the pairs came in, so one pass of
    // pairs without branches stands for per-pair updates.
    void Slide(const uint8_t* const* rows, int a, int entering, int leaving)
    {
        int low = minimum;
        int high = maximum;
        int count = atOrBelow;
        const int m = median;
        for (int r = 0; r < a; ++r)
        {
            const int added = rows[r][entering];
            const int removed = rows[r][leaving];
            ++bins[added];
            --bins[removed];
            // Only entering pixels can widen the range in this loop. A leaving pixel may empty the
            // bin at either end, so low and high can lie outside the true extremes afterwards, but
            // never inside them; the two walks below therefore need to move inwards only.
            low = added < low ? added : low;
            high = added > high ? added : high;
            // Keeps count as the number of pixels at or below the old median m. With m = 20, a 10
            // entering for a 50 adds one, a 50 entering for a 10 takes one away, and a 10 entering
            // for a 15 changes nothing.
            count += (added <= m) - (removed <= m);
        }
        while (bins[low] == 0)
            ++low;
        while (bins[high] == 0)
            --high;
        int next = m;
        if (count > rank)
        {
            // Steps down while the pixels below bin next alone still exceed rank. With rank 12,
            // count 15 and 2 pixels in the bin, 13 remain and the walk moves on; if the next bin
            // holds 4, only 9 would remain, so it stops there with count 13. An emptied median bin
            // is passed in the same way.
            while (count - bins[next] > rank)
                count -= bins[next--];
        }
        else
        {
            // Here the old median no longer has enough pixels at or below it, so at least one step
            // up is due before the test. The window's total exceeds rank, which ends the walk.
            do
                count += bins[++next];
            while (count <= rank);
        }
        minimum = low;
        maximum = high;
        median = next;
        atOrBelow = count;
    }
};

// The median of one A x A window alone, its counts in two histograms by
// row parity so that the bin updates of a column form two chains; a bin's
// count is the sum of both. Same median and walk as CWindowHistogram.
struct CSplitMedianHistogram
{
    int32_t bins[2][256];
    int median;
    int atOrBelow;
    int rank;

    int Count(int v) const { return bins[0][v] + bins[1][v]; }

    void Rebuild(const uint8_t* const* rows, int a, const uint16_t* columns)
    {
        std::memset(bins, 0, sizeof(bins));
        for (int r = 0; r < a; ++r)
        {
            const uint8_t* row = rows[r];
            // Even rows count in half 0 and odd rows in half 1. Slide keeps to the same split, so
            // a pixel is taken out of the half it was added to.
            int32_t* half = bins[r & 1];
            for (int j = 0; j < a; ++j)
                ++half[row[columns[j]]];
        }
        rank = a * a / 2;
        // No minimum is kept here to start from, so the walk begins at value 0 and passes over
        // empty bins.
        median = 0;
        atOrBelow = Count(0);
        while (atOrBelow <= rank)
            atOrBelow += Count(++median);
    }

    void Slide(const uint8_t* const* rows, int a, int entering, int leaving)
    {
        int count = atOrBelow;
        const int m = median;
        int r = 0;
        for (; r + 1 < a; r += 2)
        {
            const int added0 = rows[r][entering];
            const int removed0 = rows[r][leaving];
            const int added1 = rows[r + 1][entering];
            const int removed1 = rows[r + 1][leaving];
            ++bins[0][added0];
            ++bins[1][added1];
            --bins[0][removed0];
            --bins[1][removed1];
            count += (added0 <= m) - (removed0 <= m) + (added1 <= m) - (removed1 <= m);
        }
        // An odd window leaves one row without a partner. Its index a - 1 is even, for example row
        // 6 of 7, so it belongs to half 0.
        if (r < a)
        {
            const int added = rows[r][entering];
            const int removed = rows[r][leaving];
            ++bins[0][added];
            --bins[0][removed];
            count += (added <= m) - (removed <= m);
        }
        int next = m;
        if (count > rank)
        {
            while (count - Count(next) > rank)
                count -= Count(next--);
        }
        else
        {
            do
                count += Count(++next);
            while (count <= rank);
        }
        median = next;
        atOrBelow = count;
    }
};

// Output of the reference, in the maths the formula names.
inline uint8_t SharpenPixelWith(const CSharpenScales& scales, int value, const int* minima, const int* medians,
                                const int* maxima)
{
    const int last = scales.scaleCount - 1;
    const double gain = 1.0 + static_cast<double>(scales.k);
    int j = last;
    int detail;
    if (scales.thresholdSquared < 0.0f)
    {
        // The cast cuts toward zero on both sides: with gain 1.5 a deviation of 3 gives 4 and one
        // of -3 gives -4. The tables in Build use the same cast and must keep to it.
        detail = static_cast<int>((value - medians[j]) * gain);
    }
    else
    {
        j = -1;
        for (int i = 0; i <= last; ++i)
        {
            const int deviation = value - medians[i];
            // The comparison is strict: with a squared threshold of 16 a deviation of 4 counts as
            // noise and one of 5 does not. The first scale that passes wins, so later scales
            // matter only when the earlier ones see noise.
            if (static_cast<float>(deviation * deviation) > scales.thresholdSquared)
            {
                j = i;
                break;
            }
        }
        if (j >= 0)
        {
            detail = static_cast<int>((value - medians[j]) * gain);
        }
        else
        {
            j = last;
            detail = value - medians[j];
        }
    }

    const int low = minima[j];
    const int range = maxima[j] - low;
    // A flat window has no span to place the median in, and the division below would be by zero.
    // The detail is left out of the result as well.
    if (range == 0)
        return static_cast<uint8_t>(low);
    // Places the median on a 0..255 position within the window's range, rounded to the nearest.
    // With low 40, median 60 and range 50, d = 20 * 255 / 50 = 102. If the curve holds 0.5 there,
    // base is 50 * 0.5 + 40 = 65; a pixel of 70 with gain 2 adds detail 20 and gives 85.
    const int d = static_cast<int>(static_cast<double>((medians[j] - low) * 255) / range + 0.5);
    const int base = static_cast<int>(range * static_cast<double>(scales.curves[j][d]) + low) & 0xFF;
    const int out = detail + base;
    return static_cast<uint8_t>(out < 0 ? 0 : (out > 255 ? 255 : out));
}

inline uint8_t ClampOut(int out)
{
    return static_cast<uint8_t>(out < 0 ? 0 : (out > 255 ? 255 : out));
}

// The mirrored position of any p in a row of n (the index tables' rule).
inline int MirrorColumn(int p, int n)
{
    return CRowIndexTable::MapPosition(p, n, keBorderMirror);
}

}  // namespace

uint8_t SharpenPixel(const CSharpenScales& scales, int value, const int* minima, const int* medians, const int* maxima)
{
    return SharpenPixelWith(scales, value, minima, medians, maxima);
}

// ---- Output tables ------------------------------------------------------------

CSharpenPixelTables::~CSharpenPixelTables()
{
    std::free(block);
}

// Precomputes the per-pixel arithmetic for all 511 deviations and for each pair of median offset
// and range. Returns false only when the base tables cannot be allocated. With no scale there is
// nothing to tabulate but the deviations, and block stays null.
bool CSharpenPixelTables::Build(const CSharpenScales& scales)
{
    const double gain = 1.0 + static_cast<double>(scales.k);
    for (int dv = -255; dv <= 255; ++dv)
    {
        // Adding 255 moves deviations -255..255 to indexes 0..510. With a negative squared
        // threshold even deviation 0 is marked far, so every deviation is amplified.
        detail[dv + 255] = static_cast<int32_t>(dv * gain);
        far[dv + 255] = static_cast<float>(dv * dv) > scales.thresholdSquared ? 1 : 0;
    }
    // far grows with |dv|.
    nearestFar = 256;
    // Walks downwards so that the last hit is the smallest far deviation: 5 for a squared
    // threshold of 16. The value 256 means that no deviation passes. The sign does not matter
    // because the square is tested.
    for (int dv = 255; dv >= 0; --dv)
        if (far[dv + 255] != 0)
            nearestFar = dv;
    // Lets Build run again on the same object. The pointers are cleared before the new allocation,
    // so a failure leaves neither the destructor nor a reader with freed memory.
    std::free(block);
    block = nullptr;
    for (uint8_t*& b : base)
        b = nullptr;
    if (scales.scaleCount < 1)
        return true;
    block = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(scales.scaleCount) * 65536));
    if (block == nullptr)
        return false;
    for (int j = 0; j < scales.scaleCount; ++j)
    {
        uint8_t* table = block + static_cast<size_t>(j) * 65536;
        base[j] = table;
        const float* curve = scales.curves[j];
        std::memset(table, 0, 65536);
        // Range 0 and offsets above the range stay zero: the readers return before the lookup when
        // the range is 0, and a median cannot lie above its window's maximum.
        for (int r = 1; r < 256; ++r)
            for (int m = 0; m <= r; ++m)
            {
                const int d = static_cast<int>(static_cast<double>(m * 255) / r + 0.5);
                // The window's minimum is not part of the index; readers add it and then keep the
                // low 8 bits. For products of 0 or more this matches SharpenPixelWith, since
                // adding a whole number does not change what truncation cuts off: 25.7 + 40 and 25
                // + 40 both end at 65.
                table[m * 256 + r] = static_cast<uint8_t>(static_cast<int>(r * static_cast<double>(curve[d])));
            }
    }
    return true;
}

uint8_t SharpenPixelFromTables(const CSharpenScales& scales, const CSharpenPixelTables& tables, int value,
                               const int* minima, const int* medians, const int* maxima)
{
    const int last = scales.scaleCount - 1;
    int j = last;
    int detail;
    if (scales.thresholdSquared < 0.0f)
    {
        detail = tables.detail[value - medians[j] + 255];
    }
    else
    {
        int i = 0;
        // The bound is tested first, so medians past the last scale are not read. Ending with i =
        // last + 1 means each scale saw noise; j then stays at the last scale and the deviation is
        // not amplified.
        while (i <= last && tables.far[value - medians[i] + 255] == 0)
            ++i;
        if (i <= last)
        {
            j = i;
            detail = tables.detail[value - medians[j] + 255];
        }
        else
        {
            detail = value - medians[j];
        }
    }
    const int low = minima[j];
    const int range = maxima[j] - low;
    if (range == 0)
        return static_cast<uint8_t>(low);
    const int base = (tables.base[j][(medians[j] - low) * 256 + range] + low) & 0xFF;
    return ClampOut(detail + base);
}

// ---- Row workers ----------------------------------------------------------------

CSharpenRowWorker::CSharpenRowWorker(const CSharpenScales& scales, const CSharpenPixelTables& tables,
                                     const uint8_t* const* source, int columns, int rows, const uint16_t* rowEntries,
                                     const uint16_t* columnEntries, int path)
    : m_scales(scales), m_tables(tables), m_source(source), m_columns(columns), m_rowEnd(rows),
      m_rowEntries(rowEntries), m_columnEntries(columnEntries), m_network(), m_split(), m_stripe(), m_sse2(false),
      m_minima(), m_medians(), m_maxima(), m_sorted(), m_sortedStride(0), m_histograms(nullptr),
      m_medianHistograms(nullptr), m_chunk(), m_chunkFirst(0), m_chunkEnd(0), m_columnMinima(nullptr),
      m_columnMaxima(nullptr), m_block(nullptr)
{
    // Chooses a route for each scale, then carves the buffers out of one allocation. A constructor
    // has no status to return, so a failure shows as a null m_block, and the caller must ask
    // IsReady before using the worker.
    const int count = scales.scaleCount;
    // Networks where the window is small; SSE2 rows need 16 columns, and
    // leave the windows from kSharpenStripeMinWindow to constant-time medians.
    m_sse2 = path == keSharpenStatsAuto && SharpenNetworksHaveSse2() && columns >= 16;
    // SSE2 is used on the automatic path only, so asking for the network path runs the scalar
    // networks. On a path that is neither, or on the automatic one without SSE2, all scales go to
    // the plain histogram.
    const bool networks = m_sse2 || path == keSharpenStatsNetwork;
    const int networkMax = m_sse2 ? kSharpenStripeMinWindow - 1 : kSharpenNetworkMaxWindow;
    int widestNetwork = 0;
    for (int i = 0; i < count; ++i)
    {
        const int a = scales.windows[i];
        if (!networks || a > networkMax)
            continue;
        // The select network gets the same rank as the histograms, a * a / 2, so both name the
        // same median. A scale whose networks cannot be built or need too many slots is not an
        // error: m_network stays false and a histogram or stripe route takes it.
        if (!m_sort[i].BuildSort(a) || !m_select[i].BuildWindowSelect(a, a * a / 2) ||
            m_sort[i].SlotCount() > kSharpenNetworkMaxSlots || m_select[i].SlotCount() > kSharpenNetworkMaxSlots)
            continue;
        m_network[i] = true;
        widestNetwork = a > widestNetwork ? a : widestNetwork;
    }
    bool anySplit = false;
    int stripes = 0;
    for (int i = 0; i < count; ++i)
    {
        const int a = scales.windows[i];
        m_split[i] = m_sse2 && !m_network[i];
        // The three flags exclude each other: split starts as all SSE2 scales without a network,
        // stripe takes those within its width limits, and split keeps the remainder. Both kinds
        // set anySplit because both get their minima and maxima from ExtremesScale, which needs
        // the column buffers.
        m_stripe[i] = m_split[i] && a >= kSharpenStripeMinWindow && a <= CSharpenStripeMedian::kMaxWindow;
        m_split[i] = m_split[i] && !m_stripe[i];
        anySplit = anySplit || m_split[i] || m_stripe[i];
        stripes += m_stripe[i] ? 1 : 0;
    }

    // Statistics rows, then sorted columns with their mirrored margins and
    // room for the last block's reads.
    const size_t statsBytes = static_cast<size_t>(columns) + 16;
    m_sortedStride = static_cast<size_t>(columns) + 2 * kSharpenNetworkMaxWindow + 32;
    // Column extremes with margins for the widest half on either side.
    constexpr size_t kExtremesMargin = kSharpenMaxWindow / 2 + 32;
    const size_t extremesStride = anySplit ? static_cast<size_t>(columns) + 2 * kExtremesMargin : 0;
    const size_t chunkBytes = static_cast<size_t>(columns) * kSharpenChunkRows;
    // This sum has to cover everything handed out below; a new buffer needs its share here and a
    // matching step of p.
    const size_t bytes = statsBytes * 3 * kSharpenMaxScales + m_sortedStride * widestNetwork +
                         sizeof(CWindowHistogram) * kSharpenMaxScales +
                         sizeof(CSplitMedianHistogram) * kSharpenMaxScales + 2 * extremesStride + chunkBytes * stripes +
                         16;
    void* storage = std::malloc(bytes);
    if (storage == nullptr)
        return;
    m_block = static_cast<uint8_t*>(storage);
    std::memset(m_block, 0, bytes);
    // The histograms come first because they hold 32-bit counts and the start of a malloc block is
    // aligned for them. What follows is plain bytes and can start anywhere.
    m_histograms = m_block;
    m_medianHistograms = m_block + sizeof(CWindowHistogram) * kSharpenMaxScales;
    uint8_t* p =
        m_block + sizeof(CWindowHistogram) * kSharpenMaxScales + sizeof(CSplitMedianHistogram) * kSharpenMaxScales;
    if (anySplit)
    {
        // The pointers are set past the left margin, so index 0 is the first real column and
        // negative indexes reach the mirrored ones. The sorted rows below are laid out likewise.
        m_columnMinima = p + kExtremesMargin;
        m_columnMaxima = p + extremesStride + kExtremesMargin;
        p += 2 * extremesStride;
    }
    for (int i = 0; i < kSharpenMaxScales; ++i)
    {
        m_minima[i] = p;
        m_medians[i] = p + statsBytes;
        m_maxima[i] = p + 2 * statsBytes;
        p += 3 * statsBytes;
    }
    for (int r = 0; r < widestNetwork; ++r)
        m_sorted[r] = p + static_cast<size_t>(r) * m_sortedStride + kSharpenNetworkMaxWindow;
    p += m_sortedStride * widestNetwork;
    for (int i = 0; i < count; ++i)
    {
        if (!m_stripe[i])
            continue;
        m_chunk[i] = p;
        p += chunkBytes;
        if (!m_stripeMedians[i].Prepare(scales.windows[i], columns))
        {
            // Clearing the pointer marks the worker as not ready and keeps the destructor from
            // freeing the block twice. The row pointers already set are dead from here on.
            std::free(m_block);
            m_block = nullptr;
            return;
        }
    }
}

CSharpenRowWorker::~CSharpenRowWorker()
{
    std::free(m_block);
}

// Builds the histogram afresh at the row's first column, then slides it along, so a row depends on
// no earlier row. Rows and columns beyond the borders come from the index tables, and a mirrored
// pixel is counted as often as it appears.
void CSharpenRowWorker::HistogramScale(int i, int y)
{
    CWindowHistogram& histogram = static_cast<CWindowHistogram*>(m_histograms)[i];
    const int a = m_scales.windows[i];
    const int half = m_scales.halves[i];
    const uint8_t* windowRows[kSharpenMaxWindow];
    for (int r = 0; r < a; ++r)
        windowRows[r] = m_source[m_rowEntries[y - half + r]];
    histogram.Rebuild(windowRows, a, m_columnEntries - half);
    uint8_t* minima = m_minima[i];
    uint8_t* medians = m_medians[i];
    uint8_t* maxima = m_maxima[i];
    for (int x = 0; x < m_columns; ++x)
    {
        if (x > 0)
        {
            const int first = x - half;
            // With a = 5 and half = 2, the step to x = 10 moves the window from columns 7..11 to
            // 8..12: column 12 enters and column 7 leaves. Both go through the mirrored entries,
            // as in Rebuild, so what leaves is exactly what was added.
            histogram.Slide(windowRows, a, m_columnEntries[first + a - 1], m_columnEntries[first - 1]);
        }
        minima[x] = static_cast<uint8_t>(histogram.minimum);
        medians[x] = static_cast<uint8_t>(histogram.median);
        maxima[x] = static_cast<uint8_t>(histogram.maximum);
    }
}

// The extremes of a square window are the extremes of its columns' extremes, so the work splits
// into one pass down and one along. The column buffers are shared by the scales and overwritten on
// each call.
void CSharpenRowWorker::ExtremesScale(int i, int y)
{
    const int a = m_scales.windows[i];
    const int half = m_scales.halves[i];
    const int columns = m_columns;
    const uint8_t* windowRows[kSharpenMaxWindow];
    for (int r = 0; r < a; ++r)
        windowRows[r] = m_source[m_rowEntries[y - half + r]];
    // Down the columns, then along the row.
    ColumnExtremesSse2(windowRows, a, columns, m_columnMinima, m_columnMaxima);
    // The margins are filled after the downward pass, since a mirrored column has the same
    // extremes as the column it mirrors. The window reaches half columns to the left and a - 1 -
    // half to the right.
    const int right = a - 1 - half;
    for (int p = -half; p < 0; ++p)
    {
        m_columnMinima[p] = m_columnMinima[MirrorColumn(p, columns)];
        m_columnMaxima[p] = m_columnMaxima[MirrorColumn(p, columns)];
    }
    for (int p = columns; p < columns + right; ++p)
    {
        m_columnMinima[p] = m_columnMinima[MirrorColumn(p, columns)];
        m_columnMaxima[p] = m_columnMaxima[MirrorColumn(p, columns)];
    }
    WindowExtremesSse2(m_columnMinima, m_columnMaxima, a, half, columns, m_minima[i], m_maxima[i]);
}

// Takes the minima and maxima from ExtremesScale, so the histogram has only the median to follow.
// Column 0 comes from Rebuild; the slides start at column 1.
void CSharpenRowWorker::MedianScale(int i, int y)
{
    const int a = m_scales.windows[i];
    const int half = m_scales.halves[i];
    const int columns = m_columns;
    const uint8_t* windowRows[kSharpenMaxWindow];
    for (int r = 0; r < a; ++r)
        windowRows[r] = m_source[m_rowEntries[y - half + r]];
    ExtremesScale(i, y);

    CSplitMedianHistogram& histogram = static_cast<CSplitMedianHistogram*>(m_medianHistograms)[i];
    histogram.Rebuild(windowRows, a, m_columnEntries - half);
    uint8_t* medians = m_medians[i];
    medians[0] = static_cast<uint8_t>(histogram.median);
    for (int x = 1; x < columns; ++x)
    {
        const int first = x - half;
        histogram.Slide(windowRows, a, m_columnEntries[first + a - 1], m_columnEntries[first - 1]);
        medians[x] = static_cast<uint8_t>(histogram.median);
    }
}

// Sorts each column of a rows once, then picks the three statistics of a window from its a sorted
// columns. Neighbouring windows share those sorted columns, so a step to the right brings in just
// one new column.
void CSharpenRowWorker::NetworkScale(int i, int y)
{
    const int a = m_scales.windows[i];
    const int half = m_scales.halves[i];
    const int columns = m_columns;
    const uint8_t* rows[kSharpenNetworkMaxWindow] = {};
    for (int r = 0; r < a; ++r)
        rows[r] = m_source[m_rowEntries[y - half + r]];

    if (m_sse2)
    {
        // The fixed-width routine reports false when it did not do the work, and the general
        // network then runs instead. The selection further down follows the same pattern.
        if (!SortColumnsFixedSse2(a, rows, columns, m_sorted))
            SortColumnsSse2(m_sort[i], rows, a, columns, m_sorted);
    }
    else
    {
        uint8_t in[kSharpenNetworkMaxWindow];
        uint8_t out[kSharpenNetworkMaxWindow];
        for (int x = 0; x < columns; ++x)
        {
            for (int r = 0; r < a; ++r)
                in[r] = rows[r][x];
            m_sort[i].Run(in, out);
            for (int r = 0; r < a; ++r)
                m_sorted[r][x] = out[r];
        }
    }
    // Columns beyond the edges are the mirrored columns, sorted alike.
    const int right = a - 1 - half;
    for (int r = 0; r < a; ++r)
    {
        uint8_t* s = m_sorted[r];
        for (int p = -half; p < 0; ++p)
            s[p] = s[MirrorColumn(p, columns)];
        for (int p = columns; p < columns + right; ++p)
            s[p] = s[MirrorColumn(p, columns)];
    }

    if (m_sse2)
    {
        if (!SelectWindowsFixedSse2(a, m_sorted, columns, m_minima[i], m_medians[i], m_maxima[i]))
            SelectWindowsSse2(m_select[i], m_sorted, a, half, columns, m_minima[i], m_medians[i], m_maxima[i]);
        return;
    }
    uint8_t in[kSharpenNetworkMaxWindow * kSharpenNetworkMaxWindow];
    uint8_t out[3];
    for (int x = 0; x < columns; ++x)
    {
        // Collects the window column by column, each column's a values already in sorted order.
        // This layout is the input of the select network, whose outputs are minimum, median and
        // maximum in that order.
        for (int j = 0; j < a; ++j)
            for (int r = 0; r < a; ++r)
                in[j * a + r] = m_sorted[r][x - half + j];
        m_select[i].Run(in, out);
        m_minima[i][x] = out[0];
        m_medians[i][x] = out[1];
        m_maxima[i][x] = out[2];
    }
}

void CSharpenRowWorker::StripeScale(int i, int y)
{
    const size_t columns = static_cast<size_t>(m_columns);
    // The chunk starts out as the empty range 0..0, so a worker's first row always computes one.
    // Any row outside the current chunk starts a new one at that row, cut short at m_rowEnd.
    if (y < m_chunkFirst || y >= m_chunkEnd)
    {
        // The medians of the next rows of the band, a stripe of columns at a time.
        const int count = m_rowEnd - y < kSharpenChunkRows ? m_rowEnd - y : kSharpenChunkRows;
        m_chunkFirst = y;
        m_chunkEnd = y + (count > 1 ? count : 1);
        uint8_t* out[kSharpenChunkRows];
        // All stripe scales are computed together because they share one chunk range. If only
        // scale i were filled, the next scale would find y inside the chunk and read medians of
        // other rows.
        for (int s = 0; s < kSharpenMaxScales; ++s)
        {
            if (!m_stripe[s])
                continue;
            for (int r = 0; r < m_chunkEnd - m_chunkFirst; ++r)
                out[r] = m_chunk[s] + static_cast<size_t>(r) * columns;
            m_stripeMedians[s].Rows(m_source, m_rowEntries, m_columnEntries, m_chunkFirst, m_chunkEnd - m_chunkFirst,
                                    out);
        }
    }
    // Points at the row inside the chunk instead of copying it. Output reads the medians through
    // this pointer, so it has to be set anew for each row.
    m_medians[i] = m_chunk[i] + static_cast<size_t>(y - m_chunkFirst) * columns;
    ExtremesScale(i, y);
}

void CSharpenRowWorker::Statistics(int y)
{
    for (int i = 0; i < m_scales.scaleCount; ++i)
    {
        if (m_network[i])
            NetworkScale(i, y);
        else if (m_stripe[i])
            StripeScale(i, y);
        else if (m_split[i])
            MedianScale(i, y);
        else
            HistogramScale(i, y);
    }
}

namespace
{

// SharpenPixelFromTables over a row, the statistics read in place and the
// threshold test chosen once per row.
template <bool kThreshold>
void OutputRow(const CSharpenScales& scales, const CSharpenPixelTables& tables, const uint8_t* in,
               const uint8_t* const* minima, const uint8_t* const* medians, const uint8_t* const* maxima, int columns,
               uint8_t* out)
{
    const int last = scales.scaleCount - 1;
    // Centred pointers let a deviation from -255 to 255 serve as the index directly.
    const int32_t* detail = tables.detail + 255;
    const uint8_t* far = tables.far + 255;
    for (int x = 0; x < columns; ++x)
    {
        const int value = in[x];
        int j = last;
        int d;
        if (kThreshold)
        {
            j = 0;
            // The search stops at the last scale without testing it there. The lookup after the
            // loop settles that case: a far deviation is amplified, and one within the noise is
            // passed on as it is, which gives the same result as SharpenPixelFromTables.
            while (j < last && far[value - medians[j][x]] == 0)
                ++j;
            const int deviation = value - medians[j][x];
            d = far[deviation] != 0 ? detail[deviation] : deviation;
        }
        else
        {
            d = detail[value - medians[last][x]];
        }
        const int low = minima[j][x];
        const int range = maxima[j][x] - low;
        if (range == 0)
        {
            out[x] = static_cast<uint8_t>(low);
            continue;
        }
        const int base = (tables.base[j][(medians[j][x] - low) * 256 + range] + low) & 0xFF;
        out[x] = ClampOut(d + base);
    }
}

}  // namespace

// Needs the statistics of this same row. When the SSE2 routine returns false, the scalar loop
// writes the whole row.
void CSharpenRowWorker::Output(int y, uint8_t* out) const
{
    if (m_sse2 && OutputRowSse2(m_scales, m_tables, m_source[y], m_minima, m_medians, m_maxima, m_columns, out))
        return;
    if (m_scales.thresholdSquared < 0.0f)
        OutputRow<false>(m_scales, m_tables, m_source[y], m_minima, m_medians, m_maxima, m_columns, out);
    else
        OutputRow<true>(m_scales, m_tables, m_source[y], m_minima, m_medians, m_maxima, m_columns, out);
}

// ---- The plane ------------------------------------------------------------------

namespace
{

struct CPlaneRun
{
    // Travels through RunSharpenBands as an untyped context. The band number selects the worker,
    // so bands do not share histograms or row buffers.
    uint8_t* const* destination;
    CSharpenRowWorker** workers;
};

void SharpenBandRows(void* context, int band, int y)
{
    CPlaneRun* run = static_cast<CPlaneRun*>(context);
    CSharpenRowWorker* worker = run->workers[band];
    // The windows read source rows around y, also those belonging to neighbouring bands, while
    // only row y of the destination is written. That is why the two planes must not share rows.
    worker->Statistics(y);
    worker->Output(y, run->destination[y]);
}

void CopyBandRow(void* context, int, int y)
{
    const CSharpenPlaneCopy* copy = static_cast<const CSharpenPlaneCopy*>(context);
    std::memcpy(copy->destination[y], copy->source[y], static_cast<size_t>(copy->columns));
}

}  // namespace

int SharpenPlane(uint8_t* const* destination, const uint8_t* const* source, int columns, int rows, double window,
                 double c, double k, double threshold, CProgressTracker* tracker)
{
    CSharpenPlaneOptions options;
    options.threads = GetSharpenThreadCount();
    return SharpenPlaneWith(options, destination, source, columns, rows, window, c, k, threshold, tracker);
}

// The window test is written as a negated range so that NaN, which fails both comparisons, is
// refused too. The limits lie one beyond the maximum because the window is truncated to an int
// afterwards. Parameters are checked before the size, so bad values are reported even for an empty
// plane.
int SharpenPlaneWith(const CSharpenPlaneOptions& options, uint8_t* const* destination, const uint8_t* const* source,
                     int columns, int rows, double window, double c, double k, double threshold,
                     CProgressTracker* tracker)
{
    // Wider windows would read past the index tables' margins.
    if (!(window > -(kSharpenMaxWindow + 1) && window < kSharpenMaxWindow + 1))
        return keErrInvalidArgument;
    // What cannot be computed: c and k must be finite and fit single
    // precision; the curves and the detail's gain are checked once built.
    if (!std::isfinite(c) || std::fabs(c) > 1e30 || !std::isfinite(k) || std::fabs(k) > 1e30)
        return keErrInvalidArgument;
    CSharpenScales scales;
    PrepareSharpenScales(scales, static_cast<int>(window), c, k, threshold);
    if (!SharpenScalesComputable(scales))
        return keErrInvalidArgument;
    if (columns < 1 || rows < 1)
        return keErrNone;

    CProgressTracker progress;
    progress.BeginChild(tracker);
    progress.SetTotal(rows);
    const int threads = SharpenBandCount(options.threads, rows);

    int status = keErrNone;
    if (scales.scaleCount == 0)
    {
        // No window to take a median of: the plane passes through.
        CSharpenPlaneCopy copy = {destination, source, columns};
        status = RunSharpenBands(rows, threads, progress, CopyBandRow, &copy);
        progress.EndChild();
        return status;
    }

    CRowIndexTable rowTable;
    CRowIndexTable columnTable;
    status = rowTable.Acquire(rows, 1, keBorderMirror);
    if (status == keErrNone)
        status = columnTable.Acquire(columns, 1, keBorderMirror);
    // The workers keep references to the scales and tables and pointers into the index tables, so
    // these locals must outlive them; the workers are deleted before the function returns.
    CSharpenPixelTables tables;
    if (status == keErrNone && !tables.Build(scales))
        status = keErrOutOfMemory;

    // Every band's worker is made here, before any row runs.
    CSharpenRowWorker* workers[kSharpenMaxBands] = {};
    // Making the workers up front means that a failed allocation ends the call before any
    // destination row is written.
    for (int band = 0; band < threads && status == keErrNone; ++band)
    {
        workers[band] = new (std::nothrow) CSharpenRowWorker(scales, tables, source, columns, rows, rowTable.Entries(),
                                                             columnTable.Entries(), options.path);
        if (workers[band] == nullptr || !workers[band]->IsReady())
            status = keErrOutOfMemory;
        else
            workers[band]->SetRowEnd(SharpenBandStart(rows, threads, band + 1));
    }
    if (status == keErrNone)
    {
        CPlaneRun run = {destination, workers};
        status = RunSharpenBands(rows, threads, progress, SharpenBandRows, &run);
    }
    // Runs after success, cancel and failure alike. Slots that were not filled are null, and
    // deleting null does nothing.
    for (CSharpenRowWorker* worker : workers)
        delete worker;
    progress.EndChild();
    return status;
}
