#include "filter/NoiseAnalysis.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "core/JResult.h"
#include "core/PixelFormat.h"
#include "core/RasterImage.h"
#include "core/RowAccess.h"
#include "filter/RowGraph.h"

namespace
{

// An image the row-graph module can run on: pixels, and a view format of
// 8-bit channels that is not indexed, 1 to 4 bytes a pixel.
bool IsRowGraphImage(const CRasterImage* image)
{
    if (image == nullptr || !image->HasPixels() || image->GetWidth() <= 0 || image->GetHeight() <= 0)
        return false;
    const CPixelFormat format(image->GetViewFormat());
    const int bits = format.BitsPerPixel();
    return format.Is8BitPerChannel() && !format.IsIndexed() && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
}

// Locks of every view row of one image, released (and cached rows written
// back) by Unlock or the destructor.
class CImageRowLocks
{
public:
    CImageRowLocks() = default;
    CImageRowLocks(const CImageRowLocks&) = delete;
    CImageRowLocks& operator=(const CImageRowLocks&) = delete;
    ~CImageRowLocks() { Unlock(); }

    // Locks rows 0 .. height - 1 and stores their addresses; the first
    // failing lock's code (rows locked before it stay locked until Unlock).
    template <class Row>
    int Lock(const CRasterImage& image, std::vector<Row>& rows)
    {
        Unlock();
        m_image = &image;
        const int height = image.GetHeight();
        rows.assign(static_cast<size_t>(height), nullptr);
        for (int y = 0; y < height; ++y)
        {
            uint8_t* pixels = nullptr;
            const int code = image.LockFullRow(&pixels, y).GetCode();
            if (code != keErrNone)
                return code;
            m_locked = y + 1;
            rows[static_cast<size_t>(y)] = pixels;
        }
        return keErrNone;
    }

    void Unlock()
    {
        if (m_image != nullptr)
            for (int y = 0; y < m_locked; ++y)
                m_image->UnlockRow(y);
        m_image = nullptr;
        m_locked = 0;
    }

private:
    const CRasterImage* m_image = nullptr;
    int m_locked = 0;
};

// ---- Noise search state (process-wide, one search at a time) ---------------

struct CNoiseSearchState
{
    int32_t half = 0;               // h: margin and half window, pixels
    CNoisePoint position = {0, 0};  // lowest estimate found
    int32_t minimum = 0;            // running minimum of the estimates
    bool busy = false;
};

CNoiseSearchState g_noiseSearch;

constexpr int32_t kNoiseSearchStartMinimum = 65536;  // above any estimate

// Holds the busy flag for the length of a search, however it ends.
class CNoiseSearchBusy
{
public:
    CNoiseSearchBusy() { g_noiseSearch.busy = true; }
    ~CNoiseSearchBusy() { g_noiseSearch.busy = false; }
    CNoiseSearchBusy(const CNoiseSearchBusy&) = delete;
    CNoiseSearchBusy& operator=(const CNoiseSearchBusy&) = delete;
};

// Row callback of the search: keeps the first lowest estimate of the row
// among columns h .. width - h - 1; rows closer than h to the top or bottom
// are skipped. The estimate is the pixel's byte (8 bits), its first byte (16)
// or the sum of its first three bytes (24, 32). 0 stops the run.
int TrackLowNoisePoint(const CRowGraphRowView& view, int32_t y)
{
    const uint8_t* row = view.GetRow(y);
    if (row == nullptr)
        return 0;
    const int32_t h = g_noiseSearch.half;
    if (y < h || y >= view.height - h)
        return 1;
    if (view.bitsPerPixel < 8 || view.bitsPerPixel >= 40)
        return 0;
    const int32_t bytes = view.bitsPerPixel / 8;
    for (int32_t x = h; x < view.width - h; ++x)
    {
        const uint8_t* pixel = row + static_cast<size_t>(x) * bytes;
        const int32_t estimate = bytes >= 3 ? pixel[0] + pixel[1] + pixel[2] : pixel[0];
        if (estimate < g_noiseSearch.minimum)
        {
            g_noiseSearch.minimum = estimate;
            g_noiseSearch.position = {x, y};
        }
    }
    return 1;
}

// ---- Noise measurement --------------------------------------------------------

// Luma weights of the measurement, single precision.
constexpr float kLumaRed = 0.299f;
constexpr float kLumaGreen = 0.587f;
constexpr float kLumaBlue = 0.114f;

// The byte value v of one pixel (see MeasureNoise).
inline float SampleValue(const uint8_t* pixel, bool colour)
{
    if (!colour)
        return static_cast<float>(pixel[0]);
    const float luma = kLumaRed * static_cast<float>(pixel[2]) + kLumaGreen * static_cast<float>(pixel[1]) +
                       kLumaBlue * static_cast<float>(pixel[0]);
    return static_cast<float>(static_cast<int32_t>(luma));
}

}  // namespace

// ---- CRowGraphAdapter -----------------------------------------------------------

CRowGraphAdapter::CRowGraphAdapter(CRasterImage* destination, const CRasterImage* source, CProgressTracker* progress)
{
    if (IsRowGraphImage(source))
        m_source = source;
    if (IsRowGraphImage(destination))
        m_destination = destination;
    if (progress != nullptr)
    {
        m_tracker.BeginChild(progress);
        m_tracker.SetTotal(m_source != nullptr ? m_source->GetHeight() : 0);
        m_hasTracker = true;
    }
}

CRowGraphAdapter::~CRowGraphAdapter()
{
    if (m_hasTracker)
        m_tracker.EndChild();
}

int CRowGraphAdapter::EstimateNoise(int32_t half)
{
    const int64_t window = 2 * static_cast<int64_t>(half) + 1;
    m_window = window > INT32_MAX ? INT32_MAX : window < INT32_MIN ? INT32_MIN : static_cast<int32_t>(window);
    return Run(keRowGraphOpNoiseEstimates);
}

int CRowGraphAdapter::RemoveJpegArtefacts()
{
    m_window = 1;
    return Run(keRowGraphOpRemoveJpegArtefacts);
}

int CRowGraphAdapter::Run(int32_t operationKey)
{
    if (m_source == nullptr)
        return keErrNoImage;
    const int32_t width = m_source->GetWidth();
    const int32_t height = m_source->GetHeight();
    const int32_t bits = CPixelFormat(m_source->GetViewFormat()).BitsPerPixel();
    const int32_t rowBytes = width * (bits / 8);

    // The module writes the destination in the source's layout.
    int32_t destinationBits = bits;
    if (m_destination != nullptr)
    {
        destinationBits = CPixelFormat(m_destination->GetViewFormat()).BitsPerPixel();
        if (destinationBits != bits || m_destination->GetWidth() < width || m_destination->GetHeight() < height)
            return keErrInvalidArgument;
    }

    CImageRowLocks sourceLocks;
    CImageRowLocks destinationLocks;
    int code = sourceLocks.Lock(*m_source, m_sourceRows);
    if (code != keErrNone)
        return code;
    if (m_destination != nullptr)
    {
        code = destinationLocks.Lock(*m_destination, m_outputRows);
        if (code != keErrNone)
            return code;
        m_outputRows.resize(static_cast<size_t>(height));
        m_view = {m_outputRows.data(), rowBytes, width, height, bits};
    }
    else
    {
        const int32_t stride = (rowBytes + 3) & ~3;
        m_scratchRow.assign(static_cast<size_t>(stride), 0);
        m_outputRows.assign(static_cast<size_t>(height), m_scratchRow.data());
        m_view = {m_outputRows.data(), stride, width, height, bits};
    }

    CRowGraphRequest request;
    std::memset(&request, 0, sizeof request);
    request.destinationRows = m_outputRows.data();
    request.destinationWidth = m_destination != nullptr ? m_destination->GetWidth() : width;
    request.destinationHeight = m_destination != nullptr ? m_destination->GetHeight() : height;
    request.destinationBitsPerPixel = destinationBits;
    request.sourceRows = m_sourceRows.data();
    request.sourceWidth = width;
    request.sourceHeight = height;
    request.sourceBitsPerPixel = bits;
    request.params[keGraphParamWindow] = m_window;
    request.params[keGraphParamBorder] = kAdapterBorderMode;
    request.params[keGraphParamColorModel] = kAdapterColorModel;
    request.params[keGraphParamChannel] = kAdapterChannel;
    request.operationKey = operationKey;
    request.progress = &CRowGraphAdapter::RowGraphProgress;
    request.progressContext = this;

    int32_t graphError = keGraphOk;
    request.error = &graphError;

    m_pendingException = nullptr;
    m_moduleStatus = RunRowGraphOp(request);

    destinationLocks.Unlock();
    sourceLocks.Unlock();
    if (m_pendingException)
    {
        std::exception_ptr pending = m_pendingException;
        m_pendingException = nullptr;
        std::rethrow_exception(pending);
    }
    if (m_moduleStatus != 0)
        return keErrNone;
    return graphError == keGraphNoMemory ? keErrOutOfMemory : keErrStopped;
}

int CRowGraphAdapter::RowGraphProgress(void* context, int32_t row)
{
    CRowGraphAdapter* adapter = static_cast<CRowGraphAdapter*>(context);
    // Exceptions must not unwind through the module, which would leak its graph.
    try
    {
        if (adapter->m_hasTracker && adapter->m_tracker.Advance(1) != 0)
            return 0;
        if (adapter->m_rowCallback != nullptr)
            return adapter->m_rowCallback(adapter->m_view, row);
        return 1;
    }
    catch (...)
    {
        adapter->m_pendingException = std::current_exception();
        return 0;
    }
}

// ---- Noise search and measurement ---------------------------------------------

CNoisePoint FindLowNoisePoint(const CRasterImage& image, int32_t size, CProgressTracker* progress)
{
    const int32_t h = size > 0 ? size / 2 : 0;
    if (g_noiseSearch.busy)
        return {h, h};
    CNoiseSearchBusy busy;
    g_noiseSearch.half = h;
    g_noiseSearch.position = {h, h};
    g_noiseSearch.minimum = kNoiseSearchStartMinimum;
    CRowGraphAdapter adapter(nullptr, &image, progress);
    adapter.SetRowCallback(TrackLowNoisePoint);
    adapter.EstimateNoise(h);
    return g_noiseSearch.position;
}

int MeasureNoise(const CRasterImage& image, const CIntRect& rectangle, float* sigma, float* mean)
{
    if (sigma != nullptr)
        *sigma = 0.0f;
    if (mean != nullptr)
        *mean = 0.0f;
    if (!image.HasPixels())
        return keErrNoImage;
    const CPixelFormat format(image.GetViewFormat());
    if (!format.Is8BitPerChannel() || format.IsIndexed())
        return keErrInvalidArgument;

    const CIntRect view = {0, 0, image.GetWidth(), image.GetHeight()};
    CIntRect clip = {0, 0, 0, 0};
    if (!IntersectRects(&clip, &rectangle, &view) || clip.IsEmpty())
        return keErrNone;

    const int bytes = format.BitsPerPixel() / 8;
    const bool colour = format.ChannelCount() >= 3;
    const float count = static_cast<float>(static_cast<int64_t>(clip.Width()) * clip.Height());

    // Pass 0 sums the values, pass 1 the squared deviations from the mean.
    float sum = 0.0f;
    float squares = 0.0f;
    float average = 0.0f;
    for (int pass = 0; pass < 2; ++pass)
    {
        for (int y = clip.top; y < clip.bottom; ++y)
        {
            uint8_t* row = nullptr;
            const int code = image.LockRow(&row, y, clip.left, clip.Width()).GetCode();
            if (code != keErrNone)
                return code;
            for (int x = 0; x < clip.Width(); ++x)
            {
                const float v = SampleValue(row + static_cast<size_t>(x) * bytes, colour);
                if (pass == 0)
                {
                    sum += v;
                }
                else
                {
                    const float d = v - average;
                    squares += d * d;
                }
            }
            image.UnlockRow(y);
        }
        if (pass == 0)
            average = sum / count;
    }
    if (sigma != nullptr)
        *sigma = std::sqrt(squares / count);
    if (mean != nullptr)
        *mean = average;
    return keErrNone;
}
