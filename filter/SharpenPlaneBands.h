// Bands of rows of one engine run, on as many threads as asked.
//
// The rows of a plane are independent once their window rows can be read,
// so a run splits them into contiguous bands, one per thread. Everything a
// band needs is made on the caller's thread before any band starts; the
// caller's thread runs the first band itself and is the only one that
// advances the progress tracker and so answers progress and cancel. A
// cancel lets every band finish the row it is on; rows not yet reached stay
// unwritten. A thread that cannot be had leaves its band to the caller.
#pragma once

#include <cstdint>

class CProgressTracker;

// Most bands of one run.
constexpr int kSharpenMaxBands = 64;

struct CSharpenPlaneOptions
{
    int path = 0;     // ESharpenStatsPath
    int threads = 1;  // 0: one per processor
};

// SharpenPlane with the statistics path and thread count given.
int SharpenPlaneWith(const CSharpenPlaneOptions& options, uint8_t* const* destination, const uint8_t* const* source,
                     int columns, int rows, double window, double c, double k, double threshold,
                     CProgressTracker* tracker);

// Bands for a run of rows: threads (0: the processors), at most
// kSharpenMaxBands and at most one per 32 rows, at least 1.
int SharpenBandCount(int threads, int rows);

// First row of band b of a run of rows in bands (rows at b = bands).
int SharpenBandStart(int rows, int bands, int band);

// Calls row(context, band, y) for every y of 0 .. rows - 1, band b taking
// rows [b rows / bands, (b + 1) rows / bands), each band in order on its
// own thread; one unit of progress per row. 0, or 100 when cancelled.
using SharpenBandRowFn = void (*)(void* context, int band, int y);
int RunSharpenBands(int rows, int bands, CProgressTracker& progress, SharpenBandRowFn row, void* context);

struct CSharpenPlaneCopy
{
    uint8_t* const* destination;
    const uint8_t* const* source;
    int columns;
};
