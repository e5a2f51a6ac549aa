// Noise analysis: the row-graph adapter over raster images, the search for a
// quiet sample position and the noise measurement of a sample.
//
// CRowGraphAdapter protocol: build it over a source (and optionally a
// destination) image, optionally set a row callback, run one operation,
// destroy it. Run locks every view row of both images once for its address,
// hands the row tables to the row-graph module and unlocks them afterwards,
// which writes cached rows (view formats, channel views) back. Without a
// destination the module writes every output row into one scratch row.
//
// The noise search keeps process-wide state without a lock; one search runs
// at a time and a search started inside another returns at once.
#pragma once

#include <cstdint>
#include <exception>
#include <vector>

#include "core/Geometry.h"
#include "core/Progress.h"

class CRasterImage;

// Operation keys of the row-graph module used here.
enum : int32_t
{
    keRowGraphOpNoiseEstimates = 5,       // "Noise estimates"
    keRowGraphOpRemoveJpegArtefacts = 6,  // "Remove JPEG artefacts"
};

// Fixed request fields of every adapter run.
constexpr int32_t kAdapterBorderMode = 2;  // mirror
constexpr int32_t kAdapterColorModel = 0;  // the channels as they are
constexpr int32_t kAdapterChannel = -1;    // every channel

// The output rows as the row callback sees them: one pointer per row (all
// the same scratch row without a destination), each addressing at least
// rowBytes bytes (the scratch row's 4-byte-aligned stride).
struct CRowGraphRowView
{
    uint8_t* const* rows;
    int32_t rowBytes;
    int32_t width;         // pixels
    int32_t height;        // rows
    int32_t bitsPerPixel;  // 8, 16, 24 or 32

    // Row y, or null when there is no such row.
    uint8_t* GetRow(int32_t y) const { return rows != nullptr && y >= 0 && y < height ? rows[y] : nullptr; }
};

// Called after each output row with its index; non-zero to go on.
using RowGraphRowCallback = int (*)(const CRowGraphRowView& view, int32_t row);

class CRowGraphAdapter
{
public:
    // Images whose view format is indexed or not 8 bits per channel, and
    // images without pixels, are not taken. With a progress parent the
    // adapter runs a child tracker of it with one unit per source row; the
    // parent moves to its next step when the adapter is destroyed.
    CRowGraphAdapter(CRasterImage* destination, const CRasterImage* source, CProgressTracker* progress = nullptr);
    ~CRowGraphAdapter();
    CRowGraphAdapter(const CRowGraphAdapter&) = delete;
    CRowGraphAdapter& operator=(const CRowGraphAdapter&) = delete;

    void SetRowCallback(RowGraphRowCallback callback) { m_rowCallback = callback; }

    // Runs one operation of the row-graph module over the source:
    // 0 done, 102 when the module ran out of memory, 100 when it failed
    // otherwise or was cancelled, 110 without a source, 101 when the
    // destination is narrower, shorter or of another pixel size than the
    // source, or a row lock's error code. An exception
    // thrown by the progress tracker's callbacks or the row callback stops
    // the module and is rethrown once the rows are unlocked.
    int Run(int32_t operationKey);
    // "Noise estimates" with window 2 half + 1.
    int EstimateNoise(int32_t half);
    // "Remove JPEG artefacts" with window 1 (the module raises it to the
    // operation's fixed window).
    int RemoveJpegArtefacts();

    bool HasSource() const { return m_source != nullptr; }
    bool HasDestination() const { return m_destination != nullptr; }
    // What RunRowGraphOp answered last (1 success, 0 failure), -1 before a run.
    int GetModuleStatus() const { return m_moduleStatus; }

private:
    // The module's per-row callback, with the adapter as its context.
    static int RowGraphProgress(void* context, int32_t row);

    const CRasterImage* m_source = nullptr;
    CRasterImage* m_destination = nullptr;
    CProgressTracker m_tracker;
    bool m_hasTracker = false;
    RowGraphRowCallback m_rowCallback = nullptr;
    std::vector<const uint8_t*> m_sourceRows;
    std::vector<uint8_t*> m_outputRows;
    std::vector<uint8_t> m_scratchRow;
    CRowGraphRowView m_view = {nullptr, 0, 0, 0, 0};
    int32_t m_window = 1;
    int m_moduleStatus = -1;
    std::exception_ptr m_pendingException;
};

struct CNoisePoint
{
    int32_t x;
    int32_t y;
};

// Default sample centre: with h = size / 2 (a negative size counts as 0), the
// first pixel in row-major order, at least h pixels from every edge, whose
// noise estimate (window 2h + 1; colour images sum their three channels) is
// the lowest. (h, h) when no pixel qualifies, when the image cannot be run,
// or when a search is already running. The progress parent, when given,
// follows the search and may cancel it (the lowest point found so far is
// returned); its exceptions pass through.
CNoisePoint FindLowNoisePoint(const CRasterImage& image, int32_t size, CProgressTracker* progress = nullptr);

// Noise of a sample: the rectangle clipped to the image's view; each pixel
// gives v = its first byte (fewer than 3 channels) or, for B, G, R pixels,
// trunc(0.299 R + 0.587 G + 0.114 B) in single precision;
//   mean = sum(v) / N,  sigma = sqrt(sum((v - mean)^2) / N),
// with both sums in single precision. An empty clip gives 0 and 0. Returns 0,
// 110 without an image, 101 for a view format that is indexed or not 8 bits
// per channel, or a row lock's error code; sigma and mean are 0 on failure.
int MeasureNoise(const CRasterImage& image, const CIntRect& rectangle, float* sigma, float* mean);
