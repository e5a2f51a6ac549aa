#include "filter/SharpenCommand.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/JResult.h"
#include "core/PixelFormat.h"
#include "core/PixelMath.h"
#include "core/RowAccess.h"
#include "filter/NoiseAnalysis.h"
#include "filter/SharpenPlaneBands.h"
#include "host/Parameters.h"

namespace
{

// Reads the result; a failure is thrown as the library's exception.
void Require(CJResult result)
{
    const int code = result.GetCode();
    if (code != keErrNone)
        throw CJException(code);
}

// A second holder of the image's pixels whose channel view can be set
// without touching the image's own view.
void ShareView(CRasterImage& view, const CRasterImage& image, int channel, int mode)
{
    Require(view.ShareFrom(image));
    if (channel != keChannelViewNone)
        Require(view.SetChannelView(channel, mode));
}

// The result back to the source's pixels, in place when it can be.
void RestoreResult(const CRasterImage& source, CRasterImage& result)
{
    if (result.HasPixels() && result.GetWidth() == source.GetWidth() && result.GetHeight() == source.GetHeight() &&
        result.GetViewFormat() == source.GetViewFormat())
    {
        CJResult copied = CopyImagePixels(result, source);
        if (copied.GetCode() == keErrNone)
            return;
    }
    Require(result.CopyFrom(source));
}

// The source's alpha channel into the result's.
void CopyAlpha(const CRasterImage& source, CRasterImage& result)
{
    CRasterImage from;
    CRasterImage to;
    ShareView(from, source, keChannelAlpha, keRowCacheReadOnly);
    ShareView(to, result, keChannelAlpha, keRowCacheReadWrite);
    Require(CopyImagePixels(to, from));
}

bool SameSize(const CRasterImage& a, const CRasterImage& b)
{
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight();
}

// Every view row of an image locked, with its address, for as long as this lives.
struct CImageRows
{
    std::vector<std::unique_ptr<CRowLock>> locks;
    std::vector<uint8_t*> rows;

    explicit CImageRows(const CRasterImage& image)
    {
        const size_t height = size_t(image.GetHeight());
        locks.reserve(height);
        rows.reserve(height);
        for (size_t y = 0; y < height; ++y)
        {
            locks.push_back(std::make_unique<CRowLock>(image, int(y)));
            rows.push_back(locks.back()->GetPixels());
        }
    }
};

// A plane that is the engine's source and its destination at once (the
// pre-pass's output in the result) is sharpened a chunk of rows at a time
// into a buffer: the engine reads each chunk's rows and its window rows
// (the radius above and below) from the plane, and a chunk's rows go back
// once no later chunk reads them. Rows the engine sees only near a chunk's
// edges are not kept, so the bytes are those of one run over the plane.
constexpr int kInPlaceChunkRows = 1024;

int SharpenRowsInPlace(CSharpenEngine& engine, uint8_t* const* rows, int columns, int height, int reach,
                       CProgressTracker& tracker)
{
    reach = std::max(0, std::min(reach, height));
    const int chunkRows = std::min(kInPlaceChunkRows, height);
    std::vector<uint8_t> buffer(size_t(chunkRows + 2 * reach) * size_t(columns));
    std::vector<uint8_t> pending(size_t(reach) * size_t(columns));
    std::vector<uint8_t*> out(size_t(chunkRows + 2 * reach));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = buffer.data() + i * size_t(columns);
    CProgressTracker chunks;
    chunks.BeginChild(&tracker);
    chunks.SetStepCount((height + chunkRows - 1) / chunkRows);
    engine.SetProgress(&chunks);
    int status = keErrNone;
    int pendingFirst = 0;
    int pendingCount = 0;
    for (int y0 = 0; y0 < height && status == keErrNone; y0 += chunkRows)
    {
        const int y1 = std::min(height, y0 + chunkRows);
        const int first = std::max(0, y0 - reach);
        const int end = std::min(height, y1 + reach);
        status = engine.RunRows(out.data(), rows + first, columns, end - first);
        if (status != keErrNone)
            break;
        // The last chunk's final rows are read no more; of this chunk's, those
        // above the next chunk's window rows go back now, the others wait.
        for (int i = 0; i < pendingCount; ++i)
            std::copy_n(pending.data() + size_t(i) * size_t(columns), columns, rows[pendingFirst + i]);
        const int held = y1 < height ? std::max(y0, y1 - reach) : y1;
        for (int y = y0; y < held; ++y)
            std::copy_n(out[size_t(y - first)], columns, rows[y]);
        for (int y = held; y < y1; ++y)
            std::copy_n(out[size_t(y - first)], columns, pending.data() + size_t(y - held) * size_t(columns));
        pendingFirst = held;
        pendingCount = y1 - held;
    }
    chunks.EndChild();
    return status;
}

int32_t ReadInt(const CParameterSet& set, int32_t id, int32_t fallback)
{
    int32_t value = fallback;
    if (const CGenericParameter* parameter = set.FindById(id))
        parameter->GetInt(value);
    return value;
}

}  // namespace

CSharpenSettings MakeSharpenSettings(int32_t radius, int32_t edgeSharpness, int32_t lineContrast, float noiseLevel,
                                     int32_t noiseFactor, int32_t preventNoise)
{
    CSharpenSettings settings;
    settings.radius = static_cast<double>(radius);
    settings.edgeSharpness = edgeSharpness;
    settings.lineContrast = lineContrast;
    settings.noiseThreshold =
        static_cast<double>(noiseFactor) * static_cast<double>(noiseLevel) * static_cast<double>(0.01f);
    settings.preventNoise = preventNoise != 0 ? 1 : 0;
    return settings;
}

CSharpenCommand::CSharpenCommand()
    : m_colorSpace(kSrgbD50Space), m_rgbGrid(kSharpenGridLevels, kSharpenGridLevels, kSharpenGridLevels, 1, 1),
      m_labGrid(kSharpenGridLevels, kSharpenGridLevels, kSharpenGridLevels, 1, 1)
{
    GetParameters().SetName(GetName());
    DefineParameters();
    GetParameters().LoadFromRegistry();  // missing values keep their defaults
    m_saveFlag = 0;

    for (int channel = 0; channel < 3; ++channel)
        SpaceLevelsByLightness(m_rgbGrid, channel, m_colorSpace, 0, 255);
    m_rgbToLab = std::make_unique<CRgbToLab>(&m_colorSpace, keLabScaleFull);
    m_rgbToLabTable = std::make_unique<CColorLut>(3, 3, m_rgbGrid, m_rgbToLab.get());
    for (int channel = 0; channel < 3; ++channel)
        SpaceLevelsByLightness(m_labGrid, channel, m_colorSpace, 0, 255);
    m_labToRgb = std::make_unique<CLabToRgb>(&m_colorSpace, keLabScaleFull);
    m_labToRgbTable = std::make_unique<CColorLut>(3, 3, m_labGrid, m_labToRgb.get());
}

CSharpenCommand::~CSharpenCommand()
{
    Stop();
    if (m_saveFlag != 0)
        GetParameters().SaveToRegistry();
}

void DefineSharpenParameters(CParameterSet& set)
{
    struct CIntegerRow
    {
        int32_t id;
        int32_t minimum;
        int32_t maximum;
        int32_t value;
    };
    static constexpr CIntegerRow kIntegers[] = {
        {keSharpenRadius, 0, 10, 2},
        {keSharpenEdgeSharpness, 0, 100, 30},
        {keSharpenLineContrast, 0, 500, 100},
    };
    for (const CIntegerRow& row : kIntegers)
    {
        auto parameter =
            std::make_unique<CIntegerParameter>(kSharpenParameterNames[row.id], row.minimum, row.maximum, row.value);
        parameter->SetInt(row.value);
        set.Add(row.id, kSharpenParameterNames[row.id], std::move(parameter));
    }

    auto noiseLevel = std::make_unique<CFloatParameter>(kSharpenParameterNames[keSharpenNoiseLevel], 0.0f, 50.0f, 0.0f);
    noiseLevel->SetFloat(0.0f);
    set.Add(keSharpenNoiseLevel, kSharpenParameterNames[keSharpenNoiseLevel], std::move(noiseLevel));

    auto noiseFactor = std::make_unique<CIntegerParameter>(kSharpenParameterNames[keSharpenNoiseFactor], 0, 300, 100);
    noiseFactor->SetInt(100);
    set.Add(keSharpenNoiseFactor, kSharpenParameterNames[keSharpenNoiseFactor], std::move(noiseFactor));

    auto preventNoise = std::make_unique<CBooleanParameter>(kSharpenParameterNames[keSharpenPreventNoise], true);
    preventNoise->SetBool(true);
    set.Add(keSharpenPreventNoise, kSharpenParameterNames[keSharpenPreventNoise], std::move(preventNoise));

    auto removeJpeg = std::make_unique<CBooleanParameter>(kSharpenParameterNames[keSharpenRemoveJpeg], false);
    removeJpeg->SetBool(false);
    set.Add(keSharpenRemoveJpeg, kSharpenParameterNames[keSharpenRemoveJpeg], std::move(removeJpeg));
}

void CSharpenCommand::DefineParameters()
{
    DefineSharpenParameters(GetParameters());
}

CSharpenSettings CSharpenCommand::GetSettings() const
{
    const CParameterSet& set = GetParameters();
    float noiseLevel = 0.0f;
    if (const CGenericParameter* parameter = set.FindById(keSharpenNoiseLevel))
        parameter->GetFloat(noiseLevel);
    return MakeSharpenSettings(ReadInt(set, keSharpenRadius, 2), ReadInt(set, keSharpenEdgeSharpness, 30),
                               ReadInt(set, keSharpenLineContrast, 100), noiseLevel,
                               ReadInt(set, keSharpenNoiseFactor, 100), ReadInt(set, keSharpenPreventNoise, 1));
}

int32_t CSharpenCommand::Process(CCommandJob& job)
{
    CProgressTracker tracker;
    tracker.BeginChild(job.tracker);
    int32_t status = keErrNone;
    try
    {
        status = RunSteps(job, tracker);
    }
    catch (...)
    {
        m_saveFlag = 0;
        tracker.EndChild();
        throw;
    }
    tracker.EndChild();
    if (status != keErrNone)
        m_saveFlag = 0;
    return status;
}

int32_t CSharpenCommand::RunSteps(CCommandJob& job, CProgressTracker& tracker)
{
    if (job.source == nullptr || job.result == nullptr || !job.source->HasPixels())
        return keErrNoImage;
    const CRasterImage& source = *job.source;
    CRasterImage& result = *job.result;
    // Read once: a change during the run takes effect at the next one.
    const CSharpenSettings settings = GetSettings();
    const bool removeJpeg = ReadInt(GetParameters(), keSharpenRemoveJpeg, 0) != 0;

    // The engine's input u: the pre-pass's output, written into the result
    // (which the steps after it overwrite row by row), or else the source
    // itself (read only, so no copy of it is made).
    if (removeJpeg)
    {
        tracker.SetStepCount(2);
        int status = keErrNone;
        {
            CRowGraphAdapter adapter(&result, &source, &tracker);
            status = adapter.RemoveJpegArtefacts();
        }
        if (status != keErrNone)
        {
            RestoreResult(source, result);
            return status;
        }
    }
    const CRasterImage& input = removeJpeg ? result : source;

    int32_t status = keErrNone;
    const int format = source.GetViewFormat();
    if (format == keFormatGreyA)
    {
        CRasterImage from;
        CRasterImage to;
        ShareView(from, input, keChannelGrey, keRowCacheReadOnly);
        ShareView(to, result, keChannelGrey, keRowCacheReadWrite);
        CSharpenEngine engine(settings);
        engine.SetProgress(&tracker);
        status = engine.Run(from, to);
    }
    else if (format == keFormatBGR || format == keFormatBGRA)
    {
        status = SharpenColour(input, result, settings, tracker);
    }
    else
    {
        CSharpenEngine engine(settings);
        engine.SetProgress(&tracker);
        if (format == keFormatGrey && &input != &result && !input.HasRowCache() && !result.HasRowCache() &&
            SameSize(input, result))
        {
            // From the source's rows straight into the result's: no plane.
            const CImageRows from(input);
            const CImageRows to(result);
            status = engine.RunRows(to.rows.data(), from.rows.data(), input.GetWidth(), input.GetHeight());
        }
        else if (format == keFormatGrey && &input == &result && !result.HasRowCache())
        {
            // The engine reads the window 2 trunc(radius) + 1 around each row.
            const CImageRows plane(result);
            status = SharpenRowsInPlace(engine, plane.rows.data(), result.GetWidth(), result.GetHeight(),
                                        static_cast<int>(std::trunc(std::min(settings.radius, 1e6))), tracker);
        }
        else
            status = engine.Run(input, result);
    }
    if (status != keErrNone)
    {
        RestoreResult(source, result);
        return status;
    }
    if (format == keFormatGreyA || format == keFormatBGRA)
        CopyAlpha(source, result);
    return keErrNone;
}

namespace
{

// Rows locked a chunk at a time on this thread and handed to the row bands
// in between: the row caches of views are not shared between threads.
constexpr int kChunkRowsPerBand = 16;
constexpr size_t kChunkImages = 2;

struct CRowChunk
{
    std::vector<const CRasterImage*> images;
    std::vector<std::vector<uint8_t*>> rows;  // [image][row of the chunk]
    int first = 0;
};

// row(band, y, rows) for y = top .. top + height - 1; band < the band count
// of height rows.
template <class Row>
void ForEachRowInBands(const std::vector<const CRasterImage*>& images, int top, int height, Row row)
{
    if (images.size() > kChunkImages)
        throw CJException(keErrInvalidArgument);
    const int bands = SharpenBandCount(GetSharpenThreadCount(), height);
    const int chunkRows = bands * kChunkRowsPerBand;
    CRowChunk chunk;
    chunk.images = images;
    chunk.rows.assign(images.size(), std::vector<uint8_t*>(size_t(chunkRows)));
    struct CContext
    {
        CRowChunk* chunk;
        Row* row;
    } context = {&chunk, &row};
    for (int first = top; first < top + height; first += chunkRows)
    {
        const int count = std::min(chunkRows, top + height - first);
        chunk.first = first;
        std::vector<std::unique_ptr<CRowLock>> locks;
        for (size_t i = 0; i < images.size(); ++i)
            for (int y = 0; y < count; ++y)
            {
                locks.push_back(std::make_unique<CRowLock>(*images[i], first + y));
                chunk.rows[i][size_t(y)] = locks.back()->GetPixels();
            }
        CProgressTracker quiet;
        RunSharpenBands(
            count, count < chunkRows ? SharpenBandCount(bands, count) : bands, quiet,
            [](void* c, int band, int y) {
                CContext* x = static_cast<CContext*>(c);
                uint8_t* pointers[kChunkImages] = {};
                for (size_t i = 0; i < x->chunk->rows.size(); ++i)
                    pointers[i] = x->chunk->rows[i][size_t(y)];
                (*x->row)(band, x->chunk->first + y, pointers);
            },
            &context);
    }
}

}  // namespace

int32_t CSharpenCommand::SharpenColour(const CRasterImage& u, CRasterImage& result, const CSharpenSettings& settings,
                                       CProgressTracker& tracker)
{
    const bool hasAlpha = u.GetViewFormat() == keFormatBGRA;
    const int colourView = hasAlpha ? keChannelViewColor : keChannelViewNone;
    CRasterImage colour;
    ShareView(colour, u, colourView, keRowCacheReadOnly);
    CRasterImage output;
    ShareView(output, result, colourView, keRowCacheReadWrite);
    const int width = colour.GetWidth();
    const int height = colour.GetHeight();

    // A chunk of rows at a time: L of its rows and of the engine's window
    // rows around them (the radius above and below), L' of the same rows,
    // then the chunk's pixels. u may be the result itself: the L of rows
    // already written comes over from the chunk before, and each byte of a
    // row is read before it is written.
    const int reach = std::max(0, std::min(static_cast<int>(std::trunc(std::min(settings.radius, 1e6))), height));
    const int chunkRows = std::min(kInPlaceChunkRows, height);
    const size_t span = size_t(chunkRows) + 2 * size_t(reach);
    std::vector<uint8_t> planes(span * size_t(width) * 2);
    std::vector<uint8_t*> l(span);
    std::vector<uint8_t*> changed(span);
    for (size_t i = 0; i < span; ++i)
    {
        l[i] = planes.data() + i * size_t(width);
        changed[i] = l[i] + span * size_t(width);
    }
    // Per band: L, a, b of a row, the two conversions and the changed L of a run.
    const int bands = SharpenBandCount(GetSharpenThreadCount(), height);
    const size_t scratchBytes = size_t(width) * 10;
    std::vector<uint8_t> scratch(size_t(bands) * scratchBytes);
    const CColorLut& toLab = *m_rgbToLabTable;
    const CColorLut& toRgb = *m_labToRgbTable;

    CProgressTracker chunks;
    chunks.BeginChild(&tracker);
    chunks.SetStepCount((height + chunkRows - 1) / chunkRows);
    CSharpenEngine engine(settings);
    engine.SetProgress(&chunks);
    int status = keErrNone;
    int known = 0;  // rows from first on whose L the chunk before left
    for (int y0 = 0, first = 0, lastEnd = 0; y0 < height; y0 += chunkRows)
    {
        const int y1 = std::min(height, y0 + chunkRows);
        const int top = std::max(0, y0 - reach);
        const int end = std::min(height, y1 + reach);
        // The L rows both chunks read move to the buffer's top.
        known = std::max(0, lastEnd - top);
        for (int i = 0; i < known; ++i)
            std::copy_n(l[size_t(top - first + i)], width, l[size_t(i)]);
        first = top;
        lastEnd = end;
        ForEachRowInBands({&colour}, first + known, end - first - known, [&](int band, int y, uint8_t* const* rows) {
            uint8_t* lab = scratch.data() + size_t(band) * scratchBytes;
            toLab.Apply(rows[0], lab, width, 0, 0);
            uint8_t* out = l[size_t(y - first)];
            for (int x = 0; x < width; ++x)
                out[x] = lab[3 * x];
        });
        status = engine.RunRows(changed.data(), l.data(), width, end - first);
        if (status != keErrNone)
            break;
        // Back to B, G, R: the change of L as a difference through the table.
        ForEachRowInBands({&colour, &output}, y0, y1 - y0, [&](int band, int y, uint8_t* const* rows) {
            const uint8_t* rowL = l[size_t(y - first)];
            const uint8_t* rowChanged = changed[size_t(y - first)];
            const uint8_t* s = rows[0];
            uint8_t* out = rows[1];
            uint8_t* lab = scratch.data() + size_t(band) * scratchBytes;
            uint8_t* before = lab + size_t(width) * 3;
            uint8_t* after = before + size_t(width) * 3;
            uint8_t* changedL = after + size_t(width) * 3;
            int x = 0;
            while (x < width)
            {
                if (rowChanged[x] == rowL[x])
                {
                    std::copy(s + 3 * x, s + 3 * x + 3, out + 3 * x);
                    ++x;
                    continue;
                }
                // A run of pixels whose L changed.
                int runEnd = x + 1;
                while (runEnd < width && rowChanged[runEnd] != rowL[runEnd])
                    ++runEnd;
                const int count = runEnd - x;
                const size_t at = size_t(3) * size_t(x);
                const size_t bytes = size_t(3) * size_t(count);
                toLab.Apply(s + at, lab, count, 0, 0);
                std::copy(rowChanged + x, rowChanged + runEnd, changedL);
                toRgb.ApplyFirstChannelPair(lab, changedL, before, after, count);
                for (size_t i = 0; i < bytes; ++i)
                    out[at + i] = ClampToByte(int(s[at + i]) + int(after[i]) - int(before[i]));
                x = runEnd;
            }
        });
    }
    chunks.EndChild();
    return status;
}
