#include <cstring>

#include "core/JResult.h"
#include "core/Progress.h"
#include "filter/RowIndexTable.h"
#include "filter/SharpenEngine.h"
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
            low = added < low ? added : low;
            high = added > high ? added : high;
            count += (added <= m) - (removed <= m);
        }
        while (bins[low] == 0)
            ++low;
        while (bins[high] == 0)
            --high;
        int next = m;
        if (count > rank)
        {
            while (count - bins[next] > rank)
                count -= bins[next--];
        }
        else
        {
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

inline uint8_t SharpenPixelWith(const CSharpenScales& scales, int value, const int* minima,
                                const int* medians, const int* maxima)
{
    const int last = scales.scaleCount - 1;
    const double gain = 1.0 + static_cast<double>(scales.k);
    int j = last;
    int detail;
    if (scales.thresholdSquared < 0.0f)
    {
        detail = static_cast<int>((value - medians[j]) * gain);
    }
    else
    {
        j = -1;
        for (int i = 0; i <= last; ++i)
        {
            const int deviation = value - medians[i];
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
    if (range == 0)
        return static_cast<uint8_t>(low);
    const int d = static_cast<int>(static_cast<double>((medians[j] - low) * 255) / range + 0.5);
    const int base =
        static_cast<int>(range * static_cast<double>(scales.curves[j][d]) + low) & 0xFF;
    const int out = detail + base;
    return static_cast<uint8_t>(out < 0 ? 0 : (out > 255 ? 255 : out));
}

}  // namespace

uint8_t SharpenPixel(int value, const int* minima, const int* medians, const int* maxima)
{
    return SharpenPixelWith(GetSharpenScales(), value, minima, medians, maxima);
}

int SharpenPlane(uint8_t* const* destination, const uint8_t* const* source, int columns, int rows,
                 double window, double c, double k, double threshold, CProgressTracker* tracker)
{
    // Wider windows would read past the index tables' margins.
    if (!(window > -(kSharpenMaxWindow + 1) && window < kSharpenMaxWindow + 1))
        return keErrInvalidArgument;
    if (columns < 1 || rows < 1)
        return keErrNone;

    CProgressTracker progress;
    progress.BeginChild(tracker);
    progress.SetTotal(rows);

    PrepareSharpenScales(static_cast<int>(window), c, k, threshold);
    const CSharpenScales& scales = GetSharpenScales();
    const int scaleCount = scales.scaleCount;

    int status = keErrNone;
    if (scaleCount == 0)
    {
        // No window to take a median of: the plane passes through.
        for (int y = 0; y < rows; ++y)
        {
            std::memcpy(destination[y], source[y], static_cast<size_t>(columns));
            if (progress.Advance(1) != 0)
            {
                status = keErrStopped;
                break;
            }
        }
        progress.EndChild();
        return status;
    }

    CRowIndexTable rowTable;
    CRowIndexTable columnTable;
    status = rowTable.Acquire(rows, 1, keBorderMirror);
    if (status == keErrNone)
        status = columnTable.Acquire(columns, 1, keBorderMirror);
    if (status != keErrNone)
    {
        progress.EndChild();
        return status;
    }
    const uint16_t* rowEntries = rowTable.Entries();
    const uint16_t* columnEntries = columnTable.Entries();

    CWindowHistogram histograms[kSharpenMaxScales];
    const uint8_t* windowRows[kSharpenMaxScales][kSharpenMaxWindow];
    int minima[kSharpenMaxScales];
    int medians[kSharpenMaxScales];
    int maxima[kSharpenMaxScales];

    for (int y = 0; y < rows; ++y)
    {
        for (int i = 0; i < scaleCount; ++i)
        {
            const int a = scales.windows[i];
            const int half = scales.halves[i];
            for (int r = 0; r < a; ++r)
                windowRows[i][r] = source[rowEntries[y - half + r]];
            histograms[i].Rebuild(windowRows[i], a, columnEntries - half);
        }

        const uint8_t* in = source[y];
        uint8_t* out = destination[y];
        for (int x = 0; x < columns; ++x)
        {
            for (int i = 0; i < scaleCount; ++i)
            {
                CWindowHistogram& histogram = histograms[i];
                if (x > 0)
                {
                    const int a = scales.windows[i];
                    const int first = x - scales.halves[i];
                    histogram.Slide(windowRows[i], a, columnEntries[first + a - 1],
                                    columnEntries[first - 1]);
                }
                minima[i] = histogram.minimum;
                medians[i] = histogram.median;
                maxima[i] = histogram.maximum;
            }
            out[x] = SharpenPixelWith(scales, in[x], minima, medians, maxima);
        }

        if (progress.Advance(1) != 0)
        {
            status = keErrStopped;
            break;
        }
    }
    progress.EndChild();
    return status;
}
