// The request entry of the row graph: validates the request, picks the part
// to filter, splits pixels into channel streams around the operation's node
// and pumps the graph into the destination rows.
#include "filter/RowGraph.h"

#include "filter/RowGraphOpsArith.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

int RunRowGraphOp(CRowGraphRequest request)
{
    const int32_t bits = request.sourceBitsPerPixel;
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return 0;
    const int32_t sw = request.sourceWidth;
    const int32_t sh = request.sourceHeight;
    const int32_t pixelBytes = bits / 8;
    if (sw <= 0 || sh <= 0 || sw > (INT32_MAX - 3) / pixelBytes)
        return 0;
    if ((!request.sourceBase && !request.sourceRows) ||
        (!request.destinationBase && !request.destinationRows))
        return 0;
    const size_t stride = (size_t(sw) * pixelBytes + 3) & ~size_t(3);

    int32_t left = 0, top = 0, width = sw, height = sh;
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
            left = l;
            top = t;
            width = r - l;
            height = b - t;
        }
    }
    const RowGraphFunc op = FindGraphOpBuilder(request.operationKey);
    if (!op)
        return 0;
    int32_t minimumWindow, maximumWindow;
    GetGraphOpWindowRange(request.operationKey, &minimumWindow, &maximumWindow);
    const size_t offset = size_t(left) * pixelBytes;
    auto destinationRow = [&](int32_t y) -> uint8_t* {
        if (request.destinationBase)
            return request.destinationBase + stride * size_t(top + y) + offset;
        uint8_t* row = request.destinationRows[top + y];
        return row ? row + offset : nullptr;
    };

    // The graph reads its own table of row pointers, so the caller's arrays are
    // never modified (they may be shared between source and destination).
    const uint8_t** rows = static_cast<const uint8_t**>(std::malloc(sizeof(uint8_t*) * size_t(height)));
    if (!rows)
        return 0;
    bool rowsValid = true;
    for (int32_t y = 0; y < height; ++y)
    {
        const uint8_t* row = request.sourceBase ? request.sourceBase + stride * size_t(top + y)
                                                : request.sourceRows[top + y];
        rows[y] = row ? row + offset : nullptr;
        rowsValid &= row != nullptr && destinationRow(y) != nullptr;
    }
    if (!rowsValid)
    {
        std::free(rows);
        return 0;
    }

    GraphParam params[keGraphParamCount];
    std::memcpy(params, request.params, sizeof params);
    GraphParam& window = params[keGraphParamWindow];
    if (window > maximumWindow || minimumWindow > maximumWindow)
        window = maximumWindow;
    else if (window < minimumWindow)
        window = minimumWindow;
    const int32_t channel = int32_t(params[keGraphParamChannel]);
    const int32_t model = int32_t(params[keGraphParamColorModel]);

    CRowGraphNode* first = CreateGraphNode(nullptr, width, height, rows, params);
    if (!first)
    {
        std::free(rows);
        return 0;
    }
    bool built = true;
    // Extraction and merging see the pixel size; the operation's node keeps the
    // request's own parameter 4 and gets the channel it filters.
    auto withParams = [&](int32_t colourModel, int32_t selector, int32_t pixelBits, GraphParam* out) {
        std::memcpy(out, params, sizeof params);
        out[keGraphParamColorModel] = colourModel;
        out[keGraphParamChannel] = selector;
        if (pixelBits)
            out[keGraphParamPixelBits] = pixelBits;
        return out;
    };
    GraphParam p[keGraphParamCount];
    if (bits == 8)
        built = AppendGraphNode(first, op,
                                withParams(model, channel == -1 ? 9 : channel, 0, p)) != nullptr;
    else if (bits == 16)
    {
        CRowGraphNode* e = AppendGraphNode(first, GraphRowExtractChannel, withParams(model, 9, 16, p));
        CRowGraphNode* o = AppendGraphNode(e, op, withParams(model, channel == -1 ? 9 : channel, 0, p));
        built = AppendGraphNode(o, GraphRowMergeChannels, withParams(3, channel, 16, p)) != nullptr;
    }
    else
    {
        const int32_t m = model == 1 ? 3 : model == 2 ? 6 : 0;
        CRowGraphNode* streams[3] = {};
        for (int32_t i = 0; i < 3 && built; ++i)
        {
            streams[i] = AppendGraphNode(first, GraphRowExtractChannel, withParams(model, m + i, bits, p));
            if (streams[i] && (channel == -1 || channel == m + i))
                streams[i] = AppendGraphNode(streams[i], op, withParams(model, m + i, 0, p));
            built = streams[i] != nullptr;
        }
        built = built && AppendGraphMerge(streams, GraphRowMergeChannels, 3,
                                          withParams(model, channel, bits, p)) != nullptr;
    }

    int result = 0;
    if (built)
    {
        first->progress = request.progress;
        first->progressContext = request.progressContext;
        first->last->outputRow = destinationRow(0);
        for (int32_t row = 1; PumpGraphRow(first); ++row)
            first->last->outputRow = row < height ? destinationRow(row) : nullptr;
        const bool failed = !first->prepared || GetGraphError(first) != keGraphOk ||
                            first->last->currentRow < height;
        result = failed ? 0 : 1;
    }
    if (request.memoryUsed)
    {
        const uint64_t total = 4ull * uint64_t(height) + GetGraphMemory(first);
        *request.memoryUsed = total > INT32_MAX ? INT32_MAX : int32_t(total);
    }
    FreeGraphNode(first);
    std::free(rows);
    return result;
}
