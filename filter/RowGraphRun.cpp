// The request entry of the row graph: validates the request, picks the part
// to filter, splits pixels into channel streams around the operation's node
// and pumps the graph into the destination rows.
#include "filter/RowGraph.h"

#include "filter/RowGraphOpsArith.h"

#include "filter/SharpenEngine.h"
#include "platform/OsThread.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace
{

// The part of a request that a run works on.
struct CGraphArea
{
    int32_t bits;
    int32_t pixelBytes;
    size_t stride;  // bytes from one caller row to the next (contiguous layouts)
    int32_t left;
    int32_t top;
    int32_t width;
    int32_t height;
};

// Pixel size, source size and buffers usable; the rectangle ordered, clamped
// to the source and, when empty, the whole source.
bool ResolveGraphArea(const CRowGraphRequest& request, CGraphArea& area)
{
    const int32_t bits = request.sourceBitsPerPixel;
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    const int32_t sw = request.sourceWidth;
    const int32_t sh = request.sourceHeight;
    const int32_t pixelBytes = bits / 8;
    if (sw <= 0 || sh <= 0 || sw > (INT32_MAX - 3) / pixelBytes)
        return false;
    if ((!request.sourceBase && !request.sourceRows) || (!request.destinationBase && !request.destinationRows))
        return false;
    area = {bits, pixelBytes, (size_t(sw) * pixelBytes + 3) & ~size_t(3), 0, 0, sw, sh};
    if (request.rectangle)
    {
        int32_t l = request.rectangle[0], t = request.rectangle[1];
        int32_t r = request.rectangle[2], b = request.rectangle[3];
        if (l > r)
            std::swap(l, r);
        if (t > b)
            std::swap(t, b);
        auto clamp = [](int32_t v, int32_t hi) { return v < 0 ? 0 : v > hi ? hi : v; };
        l = clamp(l, sw);
        r = clamp(r, sw);
        t = clamp(t, sh);
        b = clamp(b, sh);
        if (l < r && t < b)
        {
            area.left = l;
            area.top = t;
            area.width = r - l;
            area.height = b - t;
        }
    }
    return true;
}

// Row y of the area in the destination, or null for a missing caller row.
uint8_t* DestinationRow(const CRowGraphRequest& request, const CGraphArea& area, int32_t y)
{
    const size_t offset = size_t(area.left) * area.pixelBytes;
    if (request.destinationBase)
        return request.destinationBase + area.stride * size_t(area.top + y) + offset;
    uint8_t* row = request.destinationRows[area.top + y];
    return row ? row + offset : nullptr;
}

// The graph reads its own table of row pointers, so the caller's arrays are
// never modified (they may be shared between source and destination). Null
// without memory (error keGraphNoMemory) or when a caller row is missing
// (keGraphUnsupported).
const uint8_t** MakeSourceRows(const CRowGraphRequest& request, const CGraphArea& area, int32_t& error)
{
    const uint8_t** rows = static_cast<const uint8_t**>(GraphMalloc(sizeof(uint8_t*) * size_t(area.height)));
    error = rows ? keGraphUnsupported : keGraphNoMemory;
    if (!rows)
        return nullptr;
    const size_t offset = size_t(area.left) * area.pixelBytes;
    bool rowsValid = true;
    for (int32_t y = 0; y < area.height; ++y)
    {
        const uint8_t* row = request.sourceBase ? request.sourceBase + area.stride * size_t(area.top + y)
                                                : request.sourceRows[area.top + y];
        rows[y] = row ? row + offset : nullptr;
        rowsValid &= row != nullptr && DestinationRow(request, area, y) != nullptr;
    }
    if (!rowsValid)
    {
        std::free(rows);
        return nullptr;
    }
    return rows;
}

// The request's window clamped to the operation's range.
void ClampGraphWindow(int32_t key, GraphParam* params)
{
    int32_t minimumWindow, maximumWindow;
    GetGraphOpWindowRange(key, &minimumWindow, &maximumWindow);
    GraphParam& window = params[keGraphParamWindow];
    if (window > maximumWindow || minimumWindow > maximumWindow)
        window = maximumWindow;
    else if (window < minimumWindow)
        window = minimumWindow;
}

// The operation's node behind the source: directly on 8-bit pixels, between
// extraction and merging for 16-bit ones, and per colour stream otherwise.
bool AppendOperation(CRowGraphNode* first, RowGraphFunc op, int32_t bits, const GraphParam* params)
{
    const int32_t channel = int32_t(params[keGraphParamChannel]);
    const int32_t model = int32_t(params[keGraphParamColorModel]);
    // Extraction and merging see the pixel size; the operation's node keeps the
    // request's own parameter 4 and gets the channel it filters.
    auto withParams = [&](int32_t colourModel, int32_t selector, int32_t pixelBits, GraphParam* out) {
        std::memcpy(out, params, sizeof(GraphParam) * keGraphParamCount);
        out[keGraphParamColorModel] = colourModel;
        out[keGraphParamChannel] = selector;
        if (pixelBits)
            out[keGraphParamPixelBits] = pixelBits;
        return out;
    };
    GraphParam p[keGraphParamCount];
    if (bits == 8)
        return AppendGraphNode(first, op, withParams(model, channel == -1 ? 9 : channel, 0, p)) != nullptr;
    if (bits == 16)
    {
        CRowGraphNode* e = AppendGraphNode(first, GraphRowExtractChannel, withParams(model, 9, 16, p));
        CRowGraphNode* o = AppendGraphNode(e, op, withParams(model, channel == -1 ? 9 : channel, 0, p));
        return AppendGraphNode(o, GraphRowMergeChannels, withParams(3, channel, 16, p)) != nullptr;
    }
    const int32_t m = model == 1 ? 3 : model == 2 ? 6 : 0;
    CRowGraphNode* streams[3] = {};
    bool built = true;
    for (int32_t i = 0; i < 3 && built; ++i)
    {
        streams[i] = AppendGraphNode(first, GraphRowExtractChannel, withParams(model, m + i, bits, p));
        if (streams[i] && (channel == -1 || channel == m + i))
            streams[i] = AppendGraphNode(streams[i], op, withParams(model, m + i, 0, p));
        built = streams[i] != nullptr;
    }
    return built && AppendGraphMerge(streams, GraphRowMergeChannels, 3, withParams(model, channel, bits, p)) != nullptr;
}

// Pumps the graph row by row into the destination; whether every row came.
bool PumpIntoDestination(CRowGraphNode* first, const CRowGraphRequest& request, const CGraphArea& area)
{
    first->progress = request.progress;
    first->progressContext = request.progressContext;
    first->last->outputRow = DestinationRow(request, area, 0);
    for (int32_t row = 1; PumpGraphRow(first); ++row)
        first->last->outputRow = row < area.height ? DestinationRow(request, area, row) : nullptr;
    return first->prepared && GetGraphError(first) == keGraphOk && first->last->currentRow >= area.height;
}

// ---- Bands ----------------------------------------------------------------

constexpr int32_t kGraphMaxBands = 64;
constexpr int32_t kGraphRowsPerBand = 64;
constexpr uint32_t kGraphBandPollMs = 20;

struct CRowSpan
{
    uintptr_t start;
    uintptr_t end;
    bool operator<(const CRowSpan& other) const { return start < other.start; }
};

// Bands write their rows while others read theirs: every destination row
// must be apart from every other and from every source row.
bool RowsApart(const CRowGraphRequest& request, const CGraphArea& area, const uint8_t* const* sourceRows)
try
{
    const size_t bytes = size_t(area.width) * size_t(area.pixelBytes);
    std::vector<CRowSpan> written(size_t(area.height));
    for (int32_t y = 0; y < area.height; ++y)
    {
        const uintptr_t start = reinterpret_cast<uintptr_t>(DestinationRow(request, area, y));
        written[size_t(y)] = {start, start + bytes};
    }
    std::sort(written.begin(), written.end());
    for (size_t i = 1; i < written.size(); ++i)
        if (written[i].start < written[i - 1].end)
            return false;
    for (int32_t y = 0; y < area.height; ++y)
    {
        const uintptr_t start = reinterpret_cast<uintptr_t>(sourceRows[y]);
        // The first written row ending after this row starts must start after it ends.
        auto next = std::upper_bound(written.begin(), written.end(), CRowSpan{start, 0},
                                     [](const CRowSpan& a, const CRowSpan& b) { return a.start < b.start; });
        if (next != written.begin() && std::prev(next)->end > start)
            return false;
        if (next != written.end() && next->start < start + bytes)
            return false;
    }
    return true;
}
catch (const std::bad_alloc&)
{
    return false;
}

struct CGraphBand
{
    CRowGraphNode* first = nullptr;
    int32_t top = 0;                  // first area row the band writes
    int32_t end = 0;                  // one past its last
    int32_t sourceTop = 0;            // first area row its graph reads
    std::vector<uint8_t> scratchRow;  // the margin rows' output
    std::atomic<int32_t> done{0};     // rows written, top first
};

struct CGraphBandRun
{
    const CRowGraphRequest* request;
    const CGraphArea* area;
    CGraphBand bands[kGraphMaxBands];
    int32_t count = 0;
    std::atomic<bool> stop{false};
    std::atomic<bool> failed{false};
    std::atomic<bool> cancelled{false};
};

// Where the band's graph writes its local row r.
uint8_t* BandOutputRow(CGraphBandRun& run, CGraphBand& band, int32_t r)
{
    const int32_t y = band.sourceTop + r;
    return y >= band.top && y < band.end ? DestinationRow(*run.request, *run.area, y) : band.scratchRow.data();
}

// Calls the progress callback for the rows done since the last report, band
// by band; false once it has cancelled the run.
bool ReportBandRows(CGraphBandRun& run, int32_t* reported)
{
    const CRowGraphRequest& request = *run.request;
    for (int32_t b = 0; b < run.count; ++b)
    {
        CGraphBand& band = run.bands[b];
        const int32_t done = band.done.load(std::memory_order_acquire);
        for (; reported[b] < done; ++reported[b])
            if (request.progress && !request.progress(request.progressContext, band.top + reported[b]))
            {
                run.cancelled.store(true);
                run.stop.store(true);
                return false;
            }
    }
    return true;
}

// Pumps the band's rows until its last or a stop. On the calling thread
// (reported given) the callback hears of every band's new rows after each
// row; false once the run has stopped.
bool PumpBand(CGraphBandRun& run, CGraphBand& band, int32_t* reported)
{
    CRowGraphNode* first = band.first;
    first->last->outputRow = BandOutputRow(run, band, 0);
    for (int32_t r = 0; band.sourceTop + r < band.end;)
    {
        if (run.stop.load(std::memory_order_relaxed))
            return false;
        if (!PumpGraphRow(first))
        {
            run.failed.store(true);
            run.stop.store(true);
            return false;
        }
        if (band.sourceTop + r >= band.top)
            band.done.fetch_add(1, std::memory_order_release);
        ++r;
        first->last->outputRow = BandOutputRow(run, band, r);
        if (reported && !ReportBandRows(run, reported))
            return false;
    }
    return true;
}

struct CBandThreadArgument
{
    CGraphBandRun* run;
    CGraphBand* band;
};

// The thread may be entered with any stack alignment.
#if defined(__i386__)
__attribute__((force_align_arg_pointer))
#endif
unsigned OS_THREAD_CALL
GraphBandThread(void* argument)
{
    CBandThreadArgument* a = static_cast<CBandThreadArgument*>(argument);
    try
    {
        PumpBand(*a->run, *a->band, nullptr);
    }
    catch (...)
    {
        a->run->failed.store(true);
        a->run->stop.store(true);
    }
    return 0;
}

// Builds and prepares one graph per band over its rows and margin rows
// above and below (clamped to the area); false without memory.
bool MakeBandGraphs(CGraphBandRun& run, RowGraphFunc op, const uint8_t* const* rows, const GraphParam* params,
                    int32_t margin)
{
    const CGraphArea& area = *run.area;
    const size_t rowBytes = (size_t(area.width) * size_t(area.pixelBytes) + 3) & ~size_t(3);
    for (int32_t b = 0; b < run.count; ++b)
    {
        CGraphBand& band = run.bands[b];
        band.top = int32_t(int64_t(b) * area.height / run.count);
        band.end = int32_t(int64_t(b + 1) * area.height / run.count);
        band.sourceTop = band.top > margin ? band.top - margin : 0;
        const int32_t sourceEnd = area.height - band.end > margin ? band.end + margin : area.height;
        try
        {
            band.scratchRow.assign(rowBytes, 0);
        }
        catch (const std::bad_alloc&)
        {
            return false;
        }
        band.first = CreateGraphNode(nullptr, area.width, sourceEnd - band.sourceTop, rows + band.sourceTop, params);
        if (!band.first || !AppendOperation(band.first, op, area.bits, params) || !PrepareGraph(band.first))
            return false;
    }
    return true;
}

// The bands on threads, the first on this one; whether every row came.
bool RunBandGraphs(CGraphBandRun& run)
{
    OsThreadHandle threads[kGraphMaxBands] = {};
    CBandThreadArgument arguments[kGraphMaxBands];
    for (int32_t b = 1; b < run.count; ++b)
    {
        arguments[b] = {&run, &run.bands[b]};
        threads[b] = OsCreateSuspendedThread(GraphBandThread, &arguments[b]);
        if (threads[b] && !OsResumeThread(threads[b]))
        {
            // Never resumed: closing the handle keeps the procedure from running.
            OsCloseThreadHandle(threads[b]);
            threads[b] = nullptr;
        }
    }
    int32_t reported[kGraphMaxBands] = {};
    bool going = true;
    // The first band (and any band without a thread) here.
    for (int32_t b = 0; b < run.count && going; ++b)
        if (b == 0 || !threads[b])
            going = PumpBand(run, run.bands[b], reported);
    for (int32_t b = 1; b < run.count; ++b)
    {
        if (!threads[b])
            continue;
        int waited = keOsWaitTimeout;
        while ((waited = OsWaitThread(threads[b], kGraphBandPollMs)) == keOsWaitTimeout)
            if (going)
                going = ReportBandRows(run, reported) && !run.stop.load();
        // The band reads this frame's run: it must have ended before we leave.
        if (waited != keOsWaitEnded)
            OsWaitThread(threads[b], kOsWaitInfinite);
        OsCloseThreadHandle(threads[b]);
    }
    if (going)
        going = ReportBandRows(run, reported);
    if (!going || run.failed.load())
        return false;
    for (int32_t b = 0; b < run.count; ++b)
        if (run.bands[b].done.load() != run.bands[b].end - run.bands[b].top)
            return false;
    return true;
}

// The request's graph, over every row or in bands.
int RunRequest(const CRowGraphRequest& request, int32_t bands, bool automatic)
{
    int32_t ignored = keGraphOk;
    int32_t& error = request.error ? *request.error : ignored;
    error = keGraphUnsupported;
    CGraphArea area;
    if (!ResolveGraphArea(request, area))
        return 0;
    const RowGraphFunc op = FindGraphOpBuilder(request.operationKey);
    if (!op)
        return 0;
    const uint8_t** rows = MakeSourceRows(request, area, error);
    if (!rows)
        return 0;
    error = keGraphNoMemory;

    GraphParam params[keGraphParamCount];
    std::memcpy(params, request.params, sizeof params);
    ClampGraphWindow(request.operationKey, params);

    CRowGraphNode* first = CreateGraphNode(nullptr, area.width, area.height, rows, params);
    if (!first)
    {
        std::free(rows);
        return 0;
    }
    int result = 0;
    uint64_t memory = 4ull * uint64_t(area.height);
    bool banded = false;
    int32_t margin = 0;
    if (AppendOperation(first, op, area.bits, params))
    {
        // The source runs delay rows ahead of the last node: no output row
        // depends on rows further away than that.
        bands = std::min(bands, std::min(area.height, kGraphMaxBands));
        if (bands > 1 && GraphParamInt(first, keGraphParamBorder) != keBorderWrap && PrepareGraph(first))
        {
            margin = first->delay;
            if (automatic)
                bands = std::min(bands, area.height / std::max(kGraphRowsPerBand, 2 * margin));
            banded = bands > 1 && RowsApart(request, area, rows);
        }
        if (banded)
        {
            FreeGraphNode(first);
            first = nullptr;
            std::unique_ptr<CGraphBandRun> run(new (std::nothrow) CGraphBandRun);
            if (run)
            {
                run->request = &request;
                run->area = &area;
                run->count = bands;
                if (MakeBandGraphs(*run, op, rows, params, margin))
                    result = RunBandGraphs(*run) ? 1 : 0;
                // A cancel, else the first band's failure (a band without
                // its graph ran out of memory).
                error = run->cancelled.load() ? keGraphCancelled : keGraphOk;
                for (int32_t b = 0; b < run->count; ++b)
                {
                    const int32_t bandError =
                        run->bands[b].first ? GetGraphError(run->bands[b].first) : keGraphNoMemory;
                    if (error == keGraphOk)
                        error = bandError;
                    if (!run->bands[b].first)
                        break;
                    memory += GetGraphMemory(run->bands[b].first) + run->bands[b].scratchRow.size();
                    FreeGraphNode(run->bands[b].first);
                }
            }
        }
        else
        {
            result = PumpIntoDestination(first, request, area) ? 1 : 0;
            error = GetGraphError(first);
        }
    }
    else
        error = GetGraphError(first);
    if (!result && error == keGraphOk)
        error = keGraphIncomplete;
    if (first)
        memory += GetGraphMemory(first);
    if (request.memoryUsed)
        *request.memoryUsed = memory > INT32_MAX ? INT32_MAX : int32_t(memory);
    FreeGraphNode(first);
    std::free(rows);
    return result;
}

}  // namespace

int RunRowGraphOp(CRowGraphRequest request)
{
    const int32_t threads = GetSharpenThreadCount();
    return RunRequest(request, threads > 0 ? threads : OsProcessorCount(), true);
}

int RunRowGraphOpInBands(CRowGraphRequest request, int32_t bands)
{
    return RunRequest(request, bands, false);
}
