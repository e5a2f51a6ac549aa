// The request entry of the row graph: validates the request, picks the part
// to filter, splits pixels into channel streams around the operation's node
// and pumps the graph into the destination rows.
#include "filter/RowGraph.h"

#include "filter/RowGraphOpsArith.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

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
    if ((!request.sourceBase && !request.sourceRows) ||
        (!request.destinationBase && !request.destinationRows))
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

} // namespace

int RunRowGraphOp(CRowGraphRequest request)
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
    if (AppendOperation(first, op, area.bits, params))
        result = PumpIntoDestination(first, request, area) ? 1 : 0;
    error = GetGraphError(first);
    if (!result && error == keGraphOk)
        error = keGraphIncomplete;
    if (request.memoryUsed)
    {
        const uint64_t total = 4ull * uint64_t(area.height) + GetGraphMemory(first);
        *request.memoryUsed = total > INT32_MAX ? INT32_MAX : int32_t(total);
    }
    FreeGraphNode(first);
    std::free(rows);
    return result;
}
