// The multi-scale sharpening engine of 8-bit planes.
//
// For every pixel it looks at up to three square windows of growing size
// (filter/ToneCurves.h), each with the median, minimum and maximum kept in a
// sliding 256-bin histogram. The median is pushed toward the window's
// minimum or maximum through the scale's tone curve (sharper edges) and the
// pixel's own deviation from the median is added back, amplified by 1 + k
// (stronger lines). A noise threshold picks, pixel by pixel, the scale used
// and whether the deviation is amplified. Borders read mirrored neighbours.
//
// Every run keeps its own state; runs may go on at once on different
// threads, and one run spreads its rows over the threads the setting gives.
#pragma once

#include <cstdint>

class CProgressTracker;
class CRasterImage;
struct CSharpenScales;

// Threads of one engine run: 0 (the default) one per processor, else that
// many. Benchmarks and tests pin it.
void SetSharpenThreadCount(int threads);
int GetSharpenThreadCount();

struct CSharpenSettings
{
    double radius = 2.0;
    int32_t edgeSharpness = 30;  // 0..100
    int32_t lineContrast = 100;  // 0..500
    double noiseThreshold = 0.0;
    int32_t preventNoise = 1;  // 0 or 1: use the threshold
};

class CSharpenEngine
{
public:
    explicit CSharpenEngine(const CSharpenSettings& settings) : m_settings(settings) {}
    virtual ~CSharpenEngine() = default;

    // Parent of the run's progress, or null.
    void SetProgress(CProgressTracker* parent) { m_progress = parent; }
    const CSharpenSettings& GetSettings() const { return m_settings; }

    // Sharpens every channel of the source's view into the same channel of
    // the destination's view, with window 2 trunc(radius) + 1 (radius 0
    // copies the channels unchanged). 0; 100 when cancelled (the channel
    // being sharpened and those after it keep their former content); 101
    // when the views differ in size or channel count, a view format is not
    // a byte per channel, or the radius is out of reach; 102 when a plane
    // cannot be allocated (the destination is untouched); or a row lock's
    // code.
    int Run(const CRasterImage& source, CRasterImage& destination);
    // One plane of columns x rows bytes given by its rows, written straight
    // into the destination rows, which must not be the source's: no plane is
    // made, and on cancel the rows reached are written. The codes of Run.
    int RunRows(uint8_t* const* destination, const uint8_t* const* source, int columns, int rows);

private:
    int SharpenRows(uint8_t* const* destination, const uint8_t* const* source, int columns, int rows,
                    CProgressTracker* tracker) const;

    CSharpenSettings m_settings;
    CProgressTracker* m_progress = nullptr;
};

// Sharpens a rows x columns source plane into the destination plane. c =
// edge sharpness / 10, k = line contrast / 100, threshold negative when off.
// A window below 2 has no scale and copies the plane. Progress: a child of
// the tracker (or a root) with one unit per row, answered on the calling
// thread. 0; 100 when cancelled (rows not yet reached stay unwritten; on
// one thread, every row after the current one); 101 for a window beyond
// +-kSharpenMaxWindow, a side longer than 65536, or c and k that cannot be
// computed (non-finite; curves that are not finite, at c of 1e4 and more;
// |1 + k| 255 beyond an int); 102 when an index table or the run's tables
// cannot be had.
int SharpenPlane(uint8_t* const* destination, const uint8_t* const* source, int columns, int rows, double window,
                 double c, double k, double threshold, CProgressTracker* tracker);

// Output byte of value v from the minimum, median and maximum of each scale
// i < S, by the scales, curves, k and t^2 of the run (PrepareSharpenScales):
//   scale j and detail: t^2 < 0: j = S - 1, detail = trunc((v - med_j)(1 + k));
//     else j = the first scale with (v - med_j)^2 > t^2, same detail; none:
//     j = S - 1 and detail = v - med_j (not amplified);
//   max_j = min_j: min_j; else range = max_j - min_j,
//     d = trunc((med_j - min_j) 255 / range + 0.5),
//     base = trunc(range T_j[d] + min_j) mod 256,
//     output = detail + base clamped to 0..255.
// S must be at least 1.
uint8_t SharpenPixel(const CSharpenScales& scales, int value, const int* minima, const int* medians, const int* maxima);
