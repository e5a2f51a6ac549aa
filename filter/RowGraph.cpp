// Row-graph filter module: tables, nodes, row stores, splicing and scheduling.
// The request entry is in RowGraphRun.cpp, the row functions and builders in
// RowGraphOps*.
#include "filter/RowGraph.h"

#include "filter/RowGraphOpsArith.h"
#include "filter/RowGraphOpsBlur.h"
#include "filter/RowGraphOpsBuilders.h"
#include "filter/RowGraphOpsInterpolar.h"
#include "filter/RowGraphOpsMedian.h"

#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace
{

// ---- Tables -------------------------------------------------------------

struct CGraphOpEntry
{
    int32_t key;
    const char* name;
    // CreateGraphNode takes either kind and tells them apart by looking the pointer up in
    // kGraphRows.
    RowGraphFunc function;  // builder or row function
    int32_t minimumWindow;
    int32_t maximumWindow;
};

// Searches stop at the entry whose name is null, so new operations go above it. Each function here
// needs its own line in kGraphRows, or its node would run with lag 0 and an unadjusted window.
constexpr CGraphOpEntry kGraphOps[] = {
    {0, "Multichannel", BuildMultichannelGraph, 5, 5},
    {1, "Interpolar", GraphRowInterpolar, 3, 37},
    {2, "Blur", GraphRowBlur, 3, 101},
    {3, "Median", GraphRowMedian, 3, 33},
    {4, "Copy", GraphRowCopy, 1, 1},
    {5, "Noise estimates", BuildNoiseEstimatesGraph, 3, 55},
    {6, "Remove JPEG artefacts", BuildJpegArtefactGraph, 5, 5},
    {-1, nullptr, nullptr, 0, 0},
};

struct CGraphRowEntry
{
    RowGraphFunc rowFunction;
    RowGraphFunc builder;
    // Added to the consumer's half window when ComputeDelays sizes its producers' rings; a
    // consumer with a lag also never gets a passed-on row table.
    int32_t lag;
    int32_t fixedWindow;  // 0: none
    // Non-zero sets the lowest bit of the window, so 4 becomes 5 and 5 stays 5.
    int16_t forceOdd;
    int16_t reserved;
    int32_t outputBytes;  // 0 keeps 1
};

// Ends at the entry with both pointers null; a builder's entry has a null rowFunction, so neither
// pointer alone marks the end.
constexpr CGraphRowEntry kGraphRows[] = {
    {nullptr, BuildMultichannelGraph, 0, 5, 0, 0, 1},
    {GraphRowInterpolar, nullptr, 1, 0, 1, 0, 1},
    {GraphRowBlur, nullptr, 1, 0, 1, 0, 1},
    {GraphRowLineBlur, nullptr, 1, 0, 1, 0, 1},
    {GraphRowCopy, nullptr, 0, 1, 0, 0, 0},
    {GraphRowDifference, nullptr, 0, 1, 0, 0, 4},
    {GraphRowExtractChannel, nullptr, 0, 1, 0, 0, 1},
    {GraphRowMergeChannels, nullptr, 0, 1, 0, 0, 0},
    {nullptr, BuildNoiseEstimatesGraph, 0, 0, 1, 0, 1},
    {GraphRowAbsolute, nullptr, 0, 1, 0, 0, 1},
    {GraphRowDirectionCombine, nullptr, 0, 1, 0, 0, 4},
    {GraphRowScaleCombine, nullptr, 0, 1, 0, 0, 1},
    {nullptr, BuildJpegArtefactGraph, 0, 5, 0, 0, 1},
    {GraphRowMeanOfTwo, nullptr, 0, 1, 0, 0, 1},
    {GraphRowMedian, nullptr, 1, 0, 1, 0, 1},
    {nullptr, nullptr, 0, 0, 0, 0, 0},
};

// A key of -1 finds nothing, because the loop stops on the null name before it compares that
// entry's key.
const CGraphOpEntry* FindGraphOp(int32_t key)
{
    for (const CGraphOpEntry* e = kGraphOps; e->name; ++e)
        if (e->key == key)
            return e;
    return nullptr;
}

const CGraphRowEntry* FindGraphRow(RowGraphFunc function)
{
    if (!function)
        return nullptr;
    for (const CGraphRowEntry* e = kGraphRows; e->rowFunction || e->builder; ++e)
        if (e->rowFunction == function || e->builder == function)
            return e;
    return nullptr;
}

// ---- Lists --------------------------------------------------------------

int32_t ListCount(CRowGraphNode* const* list)
{
    int32_t n = 0;
    if (list)
        while (list[n])
            ++n;
    return n;
}

// Appends to a null-terminated list that grows in steps of four entries.
bool ListAppend(CRowGraphNode*** list, int32_t* capacity, CRowGraphNode* item)
{
    const int32_t n = ListCount(*list);
    // The new item and the terminator need n + 2 slots. With capacity 4, a third item still fits
    // (slots 2 and 3), while a fourth makes the list grow to 8.
    if (n + 1 >= *capacity)
    {
        const int32_t grown = *capacity + 4;
        // The result goes to a local first: on failure the old block is still valid and still
        // owned by the list.
        void* p = GraphRealloc(*list, sizeof(CRowGraphNode*) * grown);
        if (!p)
            return false;
        *list = static_cast<CRowGraphNode**>(p);
        for (int32_t i = *capacity; i < grown; ++i)
            (*list)[i] = nullptr;
        *capacity = grown;
    }
    (*list)[n] = item;
    (*list)[n + 1] = nullptr;
    return true;
}

bool ListContains(CRowGraphNode* const* list, const CRowGraphNode* item)
{
    for (int32_t i = 0; list && list[i]; ++i)
        if (list[i] == item)
            return true;
    return false;
}

// Compacts in place and drops every occurrence; the capacity stays as it was. A null list is
// accepted.
void ListRemove(CRowGraphNode** list, const CRowGraphNode* item)
{
    int32_t j = 0;
    for (int32_t i = 0; list && list[i]; ++i)
        if (list[i] != item)
            list[j++] = list[i];
    if (list)
        list[j] = nullptr;
}

// Keeps positions, which matters for producer lists: the position there is the input slot.
void ListReplace(CRowGraphNode** list, const CRowGraphNode* from, CRowGraphNode* to)
{
    for (int32_t i = 0; list && list[i]; ++i)
        if (list[i] == from)
            list[i] = to;
}

// ---- Walks --------------------------------------------------------------

// Graphs may be walked on several threads at once; every walk needs a fresh epoch.
std::atomic<int32_t> g_walkEpoch{0};

// Every node reachable from root through consumers (and held sub-graphs when
// asked), linked through walkNext in breadth-first order.
CRowGraphNode* CollectNodes(CRowGraphNode* root, bool subGraphs)
{
    // A new number makes the marks of earlier walks stale, so nothing has to be cleared first. The
    // marks and walkNext links live in the nodes, so a later walk over the same nodes overwrites
    // this one's chain.
    const int32_t epoch = ++g_walkEpoch;
    root->mark = epoch;
    root->walkNext = nullptr;
    CRowGraphNode* tail = root;
    auto visit = [&](CRowGraphNode* n) {
        if (n && n->mark != epoch)
        {
            n->mark = epoch;
            n->walkNext = nullptr;
            tail->walkNext = n;
            tail = n;
        }
    };
    // The chain doubles as the work queue: visit appends at the tail while this loop advances. The
    // mark keeps a node reached through several producers from being queued twice.
    for (CRowGraphNode* n = root; n; n = n->walkNext)
    {
        for (int32_t i = 0; n->consumers && n->consumers[i]; ++i)
            visit(n->consumers[i]);
        if (subGraphs)
            visit(n->subGraph);
    }
    return root;
}

// ---- Row stores ---------------------------------------------------------

void FreeRowStore(CRowStore* store)
{
    if (!store)
        return;
    std::free(store->table);
    std::free(store->buffers);
    std::free(store);
}

// A ring of min(extra + 2k + 1, height) buffers (all rows when wrapping), each a payload of width
// samples with k border samples on either side. Rows outside the image alias
// the buffer of their mapped row: the ring is long enough that the mapped row
// is still held whenever a consumer reads the border row.
CRowStore* CreateRowStore(int32_t width, int32_t sampleBytes, int32_t height, int32_t border, int32_t extra,
                          int32_t mode)
{
    const int64_t tableRows = int64_t(height) + 2 * int64_t(border);
    const int64_t rowBytes = (int64_t(width) + 2 * int64_t(border)) * sampleBytes;
    // For example, extra 1 and border 2 ask for 1 + 4 + 1 = 6 buffers; an image of 4 rows needs
    // just 4, since no more distinct rows exist.
    int64_t count = int64_t(extra) + 2 * int64_t(border) + 1;
    // Wrapped border rows alias rows from the far end of the image, which
    // must all stay held.
    if (count > height || (mode == keBorderWrap && border > 0))
        count = height;
    // Rounds up to a multiple of 4, so 7 bytes become 8.
    const int64_t stride = (rowBytes + 3) & ~int64_t(3);
    // Rejects sizes that would overflow the int32_t stride or the allocation sizes; the product is
    // compared in double because it could itself overflow. An empty image ends here too, with
    // count 0.
    if (tableRows > INT32_MAX / int64_t(sizeof(uint8_t*)) || stride > INT32_MAX || count < 1 ||
        double(count) * double(stride) > double(SIZE_MAX / 2))
        return nullptr;
    CRowStore* store = static_cast<CRowStore*>(GraphCalloc(1, sizeof(CRowStore)));
    if (!store)
        return nullptr;
    store->table = static_cast<uint8_t**>(GraphMalloc(sizeof(uint8_t*) * size_t(tableRows)));
    store->buffers = static_cast<uint8_t*>(GraphCalloc(size_t(count), size_t(stride)));
    if (!store->table || !store->buffers)
    {
        FreeRowStore(store);
        return nullptr;
    }
    // Shifts the base so that indices -border to height + border - 1 are valid. The block to free
    // remains table, not rows.
    store->rows = store->table + border;
    store->border = border;
    store->count = int32_t(count);
    store->width = width;
    store->sampleBytes = sampleBytes;
    store->stride = int32_t(stride);
    store->height = height;
    store->mode = mode;
    store->bytes = sizeof(CRowStore) + sizeof(uint8_t*) * size_t(tableRows) + size_t(count) * size_t(stride);
    const size_t payload = size_t(border) * size_t(sampleBytes);
    // Row r shares its buffer with row r + count and is overwritten when that one is produced.
    // With 6 buffers, row 6 replaces row 0. The pointer skips the left border, so sample -border
    // is still inside the buffer.
    for (int32_t r = 0; r < height; ++r)
        store->rows[r] = store->buffers + size_t(r % store->count) * size_t(stride) + payload;
    // Must follow the loop above, whose pointers it copies. Indices are shifted up by border for
    // the mapping and back afterwards: with border 2 and mirroring, row -1 maps as 1 to 3, which
    // is row 1.
    for (int32_t r = -border; r < 0; ++r)
        store->rows[r] = store->rows[MapBorderIndex(r + border, border, height + border, mode) - border];
    for (int32_t r = height; r < height + border; ++r)
        store->rows[r] = store->rows[MapBorderIndex(r + border, border, height + border, mode) - border];
    return store;
}

// Fills the k border samples left and right of a stored row from its payload.
void CompleteStoredRow(CRowStore* store, int32_t row)
{
    // Runs after the row's payload is written and before a consumer reads it. Mapped positions
    // fall inside the payload, so the copies never depend on border samples filled earlier.
    const int32_t k = store->border;
    if (k == 0)
        return;
    uint8_t* p = store->rows[row];
    const int32_t sb = store->sampleBytes;
    const int32_t w = store->width;
    for (int32_t x = -k; x < 0; ++x)
        std::memcpy(p + x * sb, p + (MapBorderIndex(x + k, k, k + w, store->mode) - k) * sb, sb);
    for (int32_t x = w; x < w + k; ++x)
        std::memcpy(p + x * sb, p + (MapBorderIndex(x + k, k, k + w, store->mode) - k) * sb, sb);
}

// ---- Nodes --------------------------------------------------------------

void FreeSingleNode(CRowGraphNode* node)
{
    // The hook goes first, while the node and its scratch block still exist. A held sub-graph is
    // not freed here and neighbours are not unlinked; both are up to the caller.
    if (node->releaseScratch)
        node->releaseScratch(node);
    std::free(node->scratch);
    FreeRowStore(node->store);
    std::free(node->consumers);
    std::free(node->producers);
    std::free(node->order);
    std::free(node);
}

size_t GraphNodeBytes(const CRowGraphNode* node)
{
    // Scratch blocks are already part of bytesAllocated, through AllocGraphScratch.
    return node->bytesAllocated + sizeof(CRowGraphNode*) * size_t(node->consumerCapacity + node->producerCapacity) +
           (node->store ? node->store->bytes : 0);
}

// A producer may fill several input slots of one consumer, so it is appended to producers each
// time, but the consumer is listed just once. That keeps PushNode from pushing it twice for one
// row. If the second append fails, the producer's list is unchanged, while the consumer keeps its
// new entry.
bool LinkNodes(CRowGraphNode* producer, CRowGraphNode* consumer)
{
    if (!ListAppend(&consumer->producers, &consumer->producerCapacity, producer))
        return false;
    if (ListContains(producer->consumers, consumer))
        return true;
    return ListAppend(&producer->consumers, &producer->consumerCapacity, consumer);
}

// ---- Preparation --------------------------------------------------------

// Replaces builder node N by its sub-graph X .. Y: N takes X's place as the
// sub-graph's source (keeping N's producers), Y takes N's consumers.
void SpliceSubGraph(CRowGraphNode* first, CRowGraphNode* n)
{
    CRowGraphNode* x = n->subGraph;
    CRowGraphNode* y = x->last;
    // N becomes X in all but its place in the graph, so pointers to N held by its producers, or as
    // the graph's first node, stay valid.
    std::memcpy(n->params, x->params, sizeof n->params);
    n->function = x->function;
    n->lag = x->lag;
    n->outputBytes = x->outputBytes;
    // X may itself be a builder; N then inherits the nested sub-graph and the next pass of
    // SpliceBuilders resolves it.
    n->subGraph = x->subGraph;
    if (n->error == keGraphOk)
        n->error = x->error;
    x->subGraph = nullptr;
    // With a single-node sub-graph N already stands for both ends and keeps its own consumers.
    if (y != x)
    {
        // Saved before being overwritten: N's old consumers go to Y below. Each moved list also
        // needs its consumers' producer entries redirected, or ordering and slot lookup would miss
        // the link.
        CRowGraphNode** oldConsumers = n->consumers;
        const int32_t oldCapacity = n->consumerCapacity;
        n->consumers = x->consumers;
        n->consumerCapacity = x->consumerCapacity;
        x->consumers = nullptr;
        x->consumerCapacity = 0;
        for (int32_t i = 0; n->consumers && n->consumers[i]; ++i)
            ListReplace(n->consumers[i]->producers, x, n);
        std::free(y->consumers);
        y->consumers = oldConsumers;
        y->consumerCapacity = oldCapacity;
        for (int32_t i = 0; y->consumers && y->consumers[i]; ++i)
            ListReplace(y->consumers[i]->producers, n, y);
        if (first->last == n)
        {
            // The graph now ends at Y, so an output row already set on N has to move along with
            // the role.
            first->last = y;
            y->outputRow = n->outputRow;
            n->outputRow = nullptr;
        }
    }
    FreeSingleNode(x);
}

// Looks at ordered nodes only; before OrderGraph has run the count is 0 and the answer is false.
bool AnyNodeError(const CRowGraphNode* first)
{
    for (int32_t i = 0; i < first->orderCount; ++i)
        if (first->order[i]->error != keGraphOk)
            return true;
    return false;
}

// The first error wins, so a follow-up such as an incomplete graph does not hide its cause.
void SetGraphError(CRowGraphNode* node, int32_t error)
{
    if (node->error == keGraphOk)
        node->error = error;
}

// How many rows past its own a consumer with this half window reads of the
// producer's output. A wrapped border row above the image is one of the
// image's last rows, so that consumer waits for the whole image.
int32_t RowsReadAhead(const CRowGraphNode* producer, int32_t half)
{
    // For example, with 100 rows and a half window of 2, row -1 is row 99, so the reach is 99
    // instead of 2.
    if (half > 0 && GraphParamInt(producer, keGraphParamBorder) == keBorderWrap && producer->height - 1 > half)
        return producer->height - 1;
    return half;
}

// Splices every builder's sub-graph into place until none is left.
void SpliceBuilders(CRowGraphNode* first)
{
    for (bool spliced = true; spliced;)
    {
        spliced = false;
        // The walk starts again after each splice, because splicing frees a node and rewires
        // links, which leaves the old chain out of date.
        for (CRowGraphNode* n = CollectNodes(first, false); n; n = n->walkNext)
            if (n->subGraph)
            {
                SpliceSubGraph(first, n);
                spliced = true;
                break;
            }
    }
}

// Producers-first order (Kahn) into first->order; a node fed from outside
// the graph never becomes ready and leaves the graph incomplete.
bool OrderGraph(CRowGraphNode* first)
{
    int32_t total = 0;
    for (CRowGraphNode* n = CollectNodes(first, false); n; n = n->walkNext)
    {
        // Counts input slots, not distinct producers; a producer linked twice counts as 2.
        n->pending = ListCount(n->producers);
        ++total;
    }
    first->order = static_cast<CRowGraphNode**>(GraphMalloc(sizeof(CRowGraphNode*) * size_t(total)));
    if (!first->order)
    {
        first->error = keGraphNoMemory;
        return false;
    }
    int32_t count = 0;
    // Only the first node seeds the order, so it must have no producers itself.
    if (first->pending == 0)
        first->order[count++] = first;
    for (int32_t i = 0; i < count; ++i)
    {
        CRowGraphNode* p = first->order[i];
        for (int32_t c = 0; p->consumers && p->consumers[c]; ++c)
        {
            CRowGraphNode* consumer = p->consumers[c];
            // Takes off one for each slot this producer fills, matching the count above. As a
            // consumer is listed once per producer, it reaches zero once and enters the order
            // once.
            for (int32_t j = 0; consumer->producers[j]; ++j)
                if (consumer->producers[j] == p)
                    --consumer->pending;
            if (consumer->pending == 0)
                first->order[count++] = consumer;
        }
    }
    first->orderCount = count;
    // Nodes on a cycle also stay pending and end up here.
    if (count != total)
    {
        first->error = keGraphIncomplete;
        return false;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        // Spliced-in nodes still point at their sub-graph's ends; ProduceRow relies on first->last
        // to recognise the output node.
        first->order[i]->first = first;
        first->order[i]->last = first->last;
    }
    return true;
}

// Delays, ring rows and extra rows, consumers before producers.
void ComputeDelays(CRowGraphNode* first)
{
    // Walking the order backwards means each consumer's delay is final before its producers use
    // it.
    for (int32_t i = first->orderCount - 1; i >= 0; --i)
    {
        CRowGraphNode* n = first->order[i];
        // These values stand for a node without consumers; a delay of 1 lets the last node produce
        // row y once its producers have what that row reads.
        n->delay = 1;
        n->ringRows = 1;
        n->extraRows = 0;
        if (!n->consumers || !n->consumers[0])
            continue;
        n->delay = 0;
        for (int32_t c = 0; n->consumers[c]; ++c)
        {
            const CRowGraphNode* cn = n->consumers[c];
            const int32_t half = GraphHalfWindow(cn);
            const int32_t reach = RowsReadAhead(n, half);
            // The slowest consumer decides. A consumer with delay 1 and half window 2 gives its
            // producer delay 3, unless wrapping lengthens the reach.
            if (cn->delay + reach > n->delay)
                n->delay = cn->delay + reach;
            if (half + 1 > n->ringRows)
                n->ringRows = half + 1;
        }
        // A second pass, since the formula needs the final delay and ringRows. Continuing the
        // example with lag 1: 2 + 1 + 3 - 6 - 1 + 2 = 1 extra row, which with border 2 makes a
        // ring of 6 rows.
        for (int32_t c = 0; n->consumers[c]; ++c)
        {
            const CRowGraphNode* cn = n->consumers[c];
            const int32_t extra = GraphHalfWindow(cn) + cn->lag + n->delay - 2 * n->ringRows - cn->delay + 2;
            if (extra > n->extraRows)
                n->extraRows = extra;
        }
    }
}

// Stores, producers first; each consumer's inputs are connected before its
// own turn comes.
bool ConnectStores(CRowGraphNode* first)
{
    for (int32_t i = 0; i < first->orderCount; ++i)
    {
        CRowGraphNode* n = first->order[i];
        if (n->subGraph)
            SetGraphError(n, keGraphIncomplete);
        // A node without producers still needs one table, the caller's input rows.
        const int32_t needed = n->producers && n->producers[0] ? ListCount(n->producers) : 1;
        for (int32_t j = 0; j < needed; ++j)
            if (!n->inputs[j])
                SetGraphError(n, keGraphIncomplete);
        const bool hasConsumers = n->consumers && n->consumers[0];
        // A node that only passes rows on hands its input table straight on:
        // the caller's rows from the first node, or a producer's store when a
        // single consumer reads it one row at a time (the store's ring was
        // sized for this node's delay and window, not for its consumers').
        const bool single = hasConsumers && !n->consumers[1] && n->consumers[0]->lag == 0;
        // ringRows of 1 means that no consumer reads border rows, which a table handed on might
        // not have.
        const bool passOn = !n->function && n->ringRows == 1 && (n == first || single);
        // The last node writes straight to its outputRow and needs no store. A node with a
        // function but no consumers still gets one, so that its function has somewhere to write.
        const bool needsStore = hasConsumers ? !passOn : (n->function && n != first->last);
        // A node without a row function passes its input's samples on.
        if (!n->function && n != first && n->inputBytes[0] > 0)
            n->outputBytes = n->inputBytes[0];
        const uint8_t* const* table = n->inputs[0];
        int32_t tableBytes = passOn ? n->inputBytes[0] : n->outputBytes;
        if (needsStore)
        {
            // The border equals the widest half window among the consumers, so each window at an
            // edge stays within the table and the completed row.
            n->store = CreateRowStore(n->width, n->outputBytes, n->height, n->ringRows - 1, n->extraRows,
                                      GraphParamInt(n, keGraphParamBorder));
            if (!n->store)
            {
                SetGraphError(n, keGraphNoMemory);
                return false;
            }
            table = n->store->rows;
            tableBytes = n->outputBytes;
        }
        for (int32_t c = 0; hasConsumers && n->consumers[c]; ++c)
        {
            CRowGraphNode* cn = n->consumers[c];
            // The position in producers is the input slot; a producer listed twice fills both
            // slots with the same table.
            for (int32_t j = 0; j < kGraphMaxInputs && cn->producers[j]; ++j)
                if (cn->producers[j] == n)
                {
                    cn->inputs[j] = table;
                    cn->inputBytes[j] = tableBytes;
                    ++cn->inputCount;
                }
        }
    }
    return true;
}

bool PrepareGraphNodes(CRowGraphNode* first)
{
    // The order matters: splicing comes first so that only real nodes are ordered, and delays come
    // before stores because they set the ring sizes.
    SpliceBuilders(first);
    if (!OrderGraph(first) || AnyNodeError(first))
        return false;
    ComputeDelays(first);
    if (!ConnectStores(first))
        return false;
    return !AnyNodeError(first);
}

// ---- Scheduling ---------------------------------------------------------

void ProduceRow(CRowGraphNode* n)
{
    const int32_t y = n->currentRow;
    // Past the image's end nothing is produced, but the counter still advances. With 10 rows, a
    // source of delay 3 must count to 12 before a consumer of delay 1 may produce row 9.
    if (y < n->height)
    {
        const bool isLast = n == n->first->last;
        if (n->store)
            n->outputRow = n->store->rows[y];
        // A node that merely hands on its input table does no work here. A null output row on the
        // last node skips the row yet still counts it.
        if ((n->function || n->store || isLast) && n->outputRow)
        {
            (n->function ? n->function : GraphRowCopy)(n);
            // Border samples are filled at once, as the pushes that follow may already read them.
            if (n->store && n->error == keGraphOk)
                CompleteStoredRow(n->store, y);
        }
    }
    ++n->currentRow;
}

// One push: a node that is as far ahead as one of its producers allows waits;
// otherwise it produces one row and pushes its consumers.
int PushNode(CRowGraphNode* first, CRowGraphNode* n)
{
    // With a producer of delay 3 and a consumer of delay 1, row 0 waits until the producer has
    // counted to 3, so rows 0 to 2 exist, just what a half window of 2 reads. Any one producer
    // lagging is enough to wait, and waiting returns 1, since it is no failure.
    for (int32_t i = 0; n->producers && n->producers[i]; ++i)
    {
        const CRowGraphNode* p = n->producers[i];
        if (n->currentRow - n->delay >= p->currentRow - p->delay)
            return 1;
    }
    ProduceRow(n);
    if (n->error != keGraphOk)
        return 0;
    if (n == first->last)
    {
        // The callback gets the index of the row just finished; that row is already written when a
        // zero answer cancels the run.
        if (first->progress && !first->progress(first->progressContext, n->currentRow - 1))
        {
            n->error = keGraphCancelled;
            return 0;
        }
        return 1;
    }
    // Consumers run before the producer makes its next row; the ring sizes count on that, because
    // later rows reuse the buffers.
    for (int32_t i = 0; n->consumers && n->consumers[i]; ++i)
        if (!PushNode(first, n->consumers[i]))
            return 0;
    return 1;
}

std::atomic<RowGraphAllocationCheck> g_allocationCheck{nullptr};

bool AllocationAllowed(size_t bytes)
{
    // Loaded once, so the pointer tested is the pointer called even if another thread exchanges it
    // in between.
    const RowGraphAllocationCheck check = g_allocationCheck.load();
    return !check || check(bytes);
}

}  // namespace

// ---- Memory -------------------------------------------------------------

void* GraphMalloc(size_t bytes)
{
    // A refused request looks the same as exhausted memory to callers, so both take the same
    // failure path.
    return AllocationAllowed(bytes) ? std::malloc(bytes) : nullptr;
}

void* GraphCalloc(size_t count, size_t size)
{
    return AllocationAllowed(count * size) ? std::calloc(count, size) : nullptr;
}

void* GraphRealloc(void* block, size_t bytes)
{
    return AllocationAllowed(bytes) ? std::realloc(block, bytes) : nullptr;
}

RowGraphAllocationCheck SetRowGraphAllocationCheck(RowGraphAllocationCheck check)
{
    // Returns the previous check, which lets a caller put it back; null allows every request.
    return g_allocationCheck.exchange(check);
}

// ---- Public -------------------------------------------------------------

int32_t MapBorderIndex(int32_t index, int32_t start, int32_t end, int32_t mode)
{
    const int64_t length = int64_t(end) - start;
    // An empty range has no valid index; start is returned so that the modulus below never divides
    // by zero.
    if (length <= 0)
        return start;
    if (index >= start && index < end)
        return index;
    // Widened so that neither the difference nor its negation can overflow.
    const int64_t offset = int64_t(index) - start;
    switch (mode)
    {
    case keBorderWrap:
    {
        // The remainder takes the sign of the offset: for range 0 to 10 and index -3 it is -3, and
        // adding 10 gives 7.
        int64_t m = offset % length;
        if (m < 0)
            m += length;
        return int32_t(start + m);
    }
    case keBorderReplicate: return index < start ? start : end - 1;
    default:
        // Mirrors about the first sample without repeating it: with start 0, index -3 gives 3. The
        // modulus keeps far indices in range, so with length 10, -12 gives 2.
        if (index < start)
            return int32_t(start + (-offset) % length);
        return int32_t(end - 1 - offset % length);
    }
}

// May also return a plain row function, such as GraphRowMedian for key 3; null for an unknown key.
RowGraphFunc FindGraphOpBuilder(int32_t key)
{
    const CGraphOpEntry* e = FindGraphOp(key);
    return e ? e->function : nullptr;
}

const char* GetGraphOpName(int32_t key)
{
    const CGraphOpEntry* e = FindGraphOp(key);
    return e ? e->name : nullptr;
}

void GetGraphOpWindowRange(int32_t key, int32_t* minimum, int32_t* maximum)
{
    const CGraphOpEntry* e = FindGraphOp(key);
    // Either pointer may be null; an unknown key reports 0 and 0.
    if (minimum)
        *minimum = e ? e->minimumWindow : 0;
    if (maximum)
        *maximum = e ? e->maximumWindow : 0;
}

// Answers -1 for an unknown key. For a builder it is the lag in the builder's own entry, not the
// one its sub-graph brings.
int32_t GetGraphOpLagFlag(int32_t key)
{
    const CGraphOpEntry* e = FindGraphOp(key);
    const CGraphRowEntry* r = e ? FindGraphRow(e->function) : nullptr;
    return r ? r->lag : -1;
}

// The block is zeroed and owned by the node, which frees it with std::free. A node has one scratch
// pointer, so call this at most once per node.
void* AllocGraphScratch(CRowGraphNode* node, size_t bytes)
{
    void* p = GraphCalloc(1, bytes);
    if (!p)
    {
        SetGraphError(node, keGraphNoMemory);
        return nullptr;
    }
    node->scratch = p;
    node->bytesAllocated += bytes;
    return p;
}

CRowGraphNode* CreateGraphNode(RowGraphFunc function, int32_t width, int32_t height, const uint8_t* const* inputRows,
                               const GraphParam* params)
{
    // Zeroed memory gives null lists, no store and a row counter at 0; the code below sets just
    // what differs.
    CRowGraphNode* node = static_cast<CRowGraphNode*>(GraphCalloc(1, sizeof(CRowGraphNode)));
    if (!node)
        return nullptr;
    node->bytesAllocated = sizeof(CRowGraphNode);
    // Copies the whole parameter array, so the caller's must be full length and need not outlive
    // the call.
    if (params)
        std::memcpy(node->params, params, sizeof node->params);
    else
    {
        node->params[keGraphParamWindow] = 1;
        node->params[keGraphParamBorder] = keBorderMirror;
        node->params[keGraphParamChannel] = -1;
    }
    node->width = width;
    node->height = height;
    node->inputCapacity = 1;
    if (inputRows)
    {
        node->inputs[0] = inputRows;
        node->inputBytes[0] = 1;
        node->inputCount = 1;
    }
    node->outputBytes = 1;
    node->first = node;
    node->last = node;
    node->function = function;
    const CGraphRowEntry* entry = FindGraphRow(function);
    // A null or unlisted function is allowed: the node keeps lag 0, one output byte and the
    // caller's window.
    if (!entry)
        return node;
    node->lag = entry->lag;
    if (entry->outputBytes)
        node->outputBytes = entry->outputBytes;
    // Overrides the caller's window, so a request for 9 on a fixed-window entry of 5 runs with 5.
    if (entry->fixedWindow)
        node->params[keGraphParamWindow] = entry->fixedWindow;
    if (entry->forceOdd)
        node->params[keGraphParamWindow] |= 1;
    if (entry->builder == function)
    {
        // Cleared first, because a builder is not a row function and must never be called per row.
        // It hangs its nodes on node->subGraph, and the splice later supplies the real function.
        node->function = nullptr;
        function(node);
        if (node->subGraph)
        {
            // The node faces its producers as the sub-graph's first node and its consumers as the
            // last one, hence the two sources of these values.
            node->params[keGraphParamWindow] = node->subGraph->params[keGraphParamWindow];
            node->lag = node->subGraph->lag;
            node->outputBytes = node->subGraph->last->outputBytes;
        }
        else
            SetGraphError(node, keGraphIncomplete);
    }
    return node;
}

CRowGraphNode* AppendGraphNode(CRowGraphNode* producer, RowGraphFunc function, const GraphParam* params)
{
    if (!producer)
        return nullptr;
    CRowGraphNode* node = CreateGraphNode(function, producer->width, producer->height, nullptr, params);
    // A failed link leaves the producer's consumer list untouched, so the new node can be freed
    // without unlinking it.
    if (!node || !LinkNodes(producer, node))
    {
        if (node)
            FreeGraphNode(node);
        SetGraphError(producer, keGraphNoMemory);
        return nullptr;
    }
    node->first = producer->first;
    // The newest node becomes the output even if it hangs off an earlier producer, so the intended
    // output must be appended last.
    producer->first->last = node;
    return node;
}

CRowGraphNode* AppendGraphMerge(CRowGraphNode* const* producers, RowGraphFunc function, int32_t count,
                                const GraphParam* params)
{
    // Invalid arguments return null without recording an error on any node, unlike running out of
    // memory.
    if (!producers || count < 1 || count > kGraphMaxInputs)
        return nullptr;
    for (int32_t i = 0; i < count; ++i)
        if (!producers[i] || producers[i]->width != producers[0]->width || producers[i]->height != producers[0]->height)
            return nullptr;
    CRowGraphNode* node = CreateGraphNode(function, producers[0]->width, producers[0]->height, nullptr, params);
    if (!node)
    {
        SetGraphError(producers[0], keGraphNoMemory);
        return nullptr;
    }
    node->inputCapacity = count;
    // Linking in array order makes producers[i] input slot i.
    for (int32_t i = 0; i < count; ++i)
        if (!LinkNodes(producers[i], node))
        {
            // Unlink what was linked so that no producer keeps a dangling consumer.
            for (int32_t j = 0; j <= i; ++j)
                ListRemove(producers[j]->consumers, node);
            FreeGraphNode(node);
            SetGraphError(producers[0], keGraphNoMemory);
            return nullptr;
        }
    node->first = producers[0]->first;
    producers[0]->first->last = node;
    return node;
}

// Frees everything downstream and held sub-graphs, but not producers, whose lists would still name
// the node. Pass the first node to free a whole graph.
void FreeGraphNode(CRowGraphNode* node)
{
    if (!node)
        return;
    CRowGraphNode* n = CollectNodes(node, true);
    while (n)
    {
        // Read before the node, and its link with it, is freed.
        CRowGraphNode* next = n->walkNext;
        FreeSingleNode(n);
        n = next;
    }
}

int32_t GetGraphError(CRowGraphNode* first)
{
    if (!first)
        return keGraphOk;
    // Before ordering the nodes have to be walked, sub-graphs included; afterwards the order array
    // answers without writing any walk marks.
    if (first->orderCount == 0)
    {
        for (CRowGraphNode* n = CollectNodes(first, true); n; n = n->walkNext)
            if (n->error != keGraphOk)
                return n->error;
        return keGraphOk;
    }
    for (int32_t i = 0; i < first->orderCount; ++i)
        if (first->order[i]->error != keGraphOk)
            return first->order[i]->error;
    return first->error;
}

size_t GetGraphMemory(CRowGraphNode* first)
{
    size_t total = 0;
    for (CRowGraphNode* n = first ? CollectNodes(first, true) : nullptr; n; n = n->walkNext)
        total += GraphNodeBytes(n);
    return total;
}

int PrepareGraph(CRowGraphNode* first)
{
    if (!first)
        return 0;
    if (!first->prepared)
    {
        // Set before the work, so a failed preparation is not tried again on a graph already
        // spliced; later calls report the stored error.
        first->prepared = 1;
        if (!PrepareGraphNodes(first))
            return 0;
    }
    return first->error == keGraphOk && !AnyNodeError(first);
}

// Makes one output row. 0 also means that all rows are done, so GetGraphError has to tell the end
// from a failure.
int PumpGraphRow(CRowGraphNode* first)
{
    if (!PrepareGraph(first))
        return 0;
    // Read after preparation, because splicing may have moved the end of the graph to another
    // node.
    CRowGraphNode* last = first->last;
    if (last->currentRow >= last->height)
        return 0;
    // The first call pushes until the source is as far ahead as every delay
    // asks; later calls need one push. The bound stops a graph that cannot
    // reach its last node.
    const int32_t target = last->currentRow + 1;
    // With a source delay of 3 and a last delay of 1, the first call takes three pushes and the
    // next calls one each.
    for (int32_t steps = 0; last->currentRow < target; ++steps)
    {
        if (steps > first->delay + 1)
        {
            SetGraphError(last, keGraphIncomplete);
            return 0;
        }
        if (!PushNode(first, first))
            return 0;
    }
    return 1;
}
