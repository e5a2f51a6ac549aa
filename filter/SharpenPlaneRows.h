// Inside the sharpening engine: the statistics rows of each scale, the
// exact per-run tables of the output step, and the ways to fill them.
//
// A run first builds its CSharpenScales and CSharpenPixelTables on the
// caller's thread; then every band of rows has a CSharpenRowWorker of its
// own that, row by row, fills the minimum, median and maximum of every
// scale's window at every column and turns them into output bytes. The
// histogram rows are the reference; small windows take comparator networks
// (up to kSharpenNetworkMaxWindow; with SSE2, unrolled for the common
// windows 3 and 5, up to 5), larger ones separable SSE2 minima and maxima
// and constant-time medians of a chunk of rows at a time, or, beyond what
// those count, a median histogram split by row parity (two chains of bin
// updates instead of one). With SSE2 the output step takes eight pixels at
// a time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "filter/SharpenPlaneMedian.h"
#include "filter/SharpenPlaneNetwork.h"
#include "filter/ToneCurves.h"

constexpr int kSharpenNetworkMaxWindow = 7;
// Slots the SSE2 rows keep on the stack.
constexpr int kSharpenNetworkMaxSlots = 256;
// With SSE2, windows from this one take the constant-time median (faster
// than the networks of 6 and 7), kSharpenChunkRows rows at a time.
constexpr int kSharpenStripeMinWindow = 6;
constexpr int kSharpenChunkRows = 64;

enum ESharpenStatsPath : int
{
    keSharpenStatsAuto = 0,       // networks for small windows, histograms for the rest
    keSharpenStatsHistogram = 1,  // the reference everywhere
    keSharpenStatsNetwork = 2,    // networks for small windows without SSE2 (scalar)
};

// SharpenPixel's step as tables, exact for byte inputs:
//   detail[dv + 255] = trunc(dv (1 + k)),  far[dv + 255] = dv^2 > t^2,
//   base_j[m][r] = trunc(r T_j[trunc(m 255 / r + 0.5)]) for 0 <= m <= r,
// because trunc(r T + low) = trunc(r T) + low for byte r, low and T >= 0.
struct CSharpenPixelTables
{
    int32_t detail[511];
    uint8_t far[511];
    int32_t nearestFar;                // the smallest |dv| that is far; 256 when none is
    uint8_t* base[kSharpenMaxScales];  // 256 x 256 each, [m][r]; null beyond S
    uint8_t* block;

    CSharpenPixelTables() : detail(), far(), nearestFar(256), base(), block(nullptr) {}
    ~CSharpenPixelTables();
    CSharpenPixelTables(const CSharpenPixelTables&) = delete;
    CSharpenPixelTables& operator=(const CSharpenPixelTables&) = delete;

    // False when the tables cannot be allocated.
    bool Build(const CSharpenScales& scales);
};

// The output byte from tables (equal to SharpenPixel's).
uint8_t SharpenPixelFromTables(const CSharpenScales& scales, const CSharpenPixelTables& tables, int value,
                               const int* minima, const int* medians, const int* maxima);

// The output bytes of a row from its statistics rows by the tables, as
// SharpenPixelFromTables gives them, eight pixels at a time (SSE2); false,
// doing nothing, for fewer than 8 columns or without SSE2.
bool OutputRowSse2(const CSharpenScales& scales, const CSharpenPixelTables& tables, const uint8_t* in,
                   const uint8_t* const* minima, const uint8_t* const* medians, const uint8_t* const* maxima,
                   int columns, uint8_t* out);

// One band's state: histograms or networks and the rows they fill.
class CSharpenRowWorker
{
public:
    CSharpenRowWorker(const CSharpenScales& scales, const CSharpenPixelTables& tables, const uint8_t* const* source,
                      int columns, int rows, const uint16_t* rowEntries, const uint16_t* columnEntries, int path);
    ~CSharpenRowWorker();
    CSharpenRowWorker(const CSharpenRowWorker&) = delete;
    CSharpenRowWorker& operator=(const CSharpenRowWorker&) = delete;

    // False when the worker's rows cannot be allocated.
    bool IsReady() const { return m_block != nullptr; }
    // Rows from end on are not asked for (the end of the worker's band).
    void SetRowEnd(int end) { m_rowEnd = end; }
    // Fills the statistics of row y (minima, medians, maxima of each scale).
    void Statistics(int y);
    // Writes output row y from its statistics.
    void Output(int y, uint8_t* out) const;

    // Statistics rows of scale i (columns bytes each), for tests.
    const uint8_t* Minima(int i) const { return m_minima[i]; }
    const uint8_t* Medians(int i) const { return m_medians[i]; }
    const uint8_t* Maxima(int i) const { return m_maxima[i]; }

private:
    void HistogramScale(int i, int y);
    void NetworkScale(int i, int y);
    void MedianScale(int i, int y);
    void ExtremesScale(int i, int y);
    void StripeScale(int i, int y);

    const CSharpenScales& m_scales;
    const CSharpenPixelTables& m_tables;
    const uint8_t* const* m_source;
    int m_columns;
    int m_rowEnd;
    const uint16_t* m_rowEntries;
    const uint16_t* m_columnEntries;
    bool m_network[kSharpenMaxScales];
    bool m_split[kSharpenMaxScales];   // SSE2 extremes and a split median histogram
    bool m_stripe[kSharpenMaxScales];  // SSE2 extremes and constant-time medians
    bool m_sse2;
    CSharpenNetwork m_sort[kSharpenMaxScales];
    CSharpenNetwork m_select[kSharpenMaxScales];
    uint8_t* m_minima[kSharpenMaxScales];
    uint8_t* m_medians[kSharpenMaxScales];
    uint8_t* m_maxima[kSharpenMaxScales];
    uint8_t* m_sorted[kSharpenNetworkMaxWindow];  // sorted columns by rank, from column -half
    size_t m_sortedStride;
    void* m_histograms;
    void* m_medianHistograms;
    CSharpenStripeMedian m_stripeMedians[kSharpenMaxScales];
    uint8_t* m_chunk[kSharpenMaxScales];  // kSharpenChunkRows median rows from m_chunkFirst
    int m_chunkFirst;
    int m_chunkEnd;
    uint8_t* m_columnMinima;  // per column over the window rows, from column -kSharpenMaxWindow / 2
    uint8_t* m_columnMaxima;
    uint8_t* m_block;
};

// Minimum and maximum of rows[0 .. a-1] at every column (columns >= 16).
void ColumnExtremesSse2(const uint8_t* const* rows, int a, int columns, uint8_t* minima, uint8_t* maxima);
// Minimum and maximum of columnMinima / columnMaxima [x - half .. x - half + a - 1]
// for every x (columns >= 16).
void WindowExtremesSse2(const uint8_t* columnMinima, const uint8_t* columnMaxima, int a, int half, int columns,
                        uint8_t* minima, uint8_t* maxima);

// SSE2 rows of the networks (SharpenPlaneSse2.cpp); false when the build has none.
bool SharpenNetworksHaveSse2();
// Sorts the A values of every column of rows[0 .. A-1] (columns >= 16) into
// sorted[r][x] for x = 0 .. columns - 1.
void SortColumnsSse2(const CSharpenNetwork& sort, const uint8_t* const* rows, int a, int columns,
                     uint8_t* const* sorted);
// SortColumnsSse2 and SelectWindowsSse2 (rank a^2 / 2) for windows 3 and 5
// by the unrolled networks; false, doing nothing, for other windows or
// without SSE2.
bool SortColumnsFixedSse2(int a, const uint8_t* const* rows, int columns, uint8_t* const* sorted);
bool SelectWindowsFixedSse2(int a, const uint8_t* const* sorted, int columns, uint8_t* minima, uint8_t* medians,
                            uint8_t* maxima);
// Minimum, rank value and maximum of every window of sorted columns:
// window x reads sorted[r][x - half + j]; blocks of 16 columns (columns >= 16).
void SelectWindowsSse2(const CSharpenNetwork& select, const uint8_t* const* sorted, int a, int half, int columns,
                       uint8_t* minima, uint8_t* medians, uint8_t* maxima);
