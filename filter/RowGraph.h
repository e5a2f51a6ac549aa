// Row-graph filter module: a neighbourhood filter over an 8-bit image run as a
// small graph of nodes while only a few rows of each stream are held.
//
// Protocol:
//   1. A caller fills a CRowGraphRequest and calls RunRowGraphOp. The module
//      builds a graph: a source node over the caller's rows, then either the
//      operation's node (8-bit pixels) or per channel an extraction node and
//      the operation's node, merged back into whole pixels. An operation's
//      node is a row function or a builder that expands into a sub-graph.
//   2. The first PumpGraphRow splices every builder's sub-graph into place,
//      computes per node how far ahead of the last node it runs (delay), how
//      many rows of its output its consumers read (ring rows) and how many more
//      the difference of delays needs (extra rows), and gives each node that
//      feeds a window a row store with border rows and columns.
//   3. Every push moves the source one row on and each node produces a row
//      only when all its producers are further ahead (by their delays) than it
//      is. The first pump pushes until the last node has its row 0, later
//      pumps push once; the callback is asked after each row of the last node.
//      Because every node stays exactly its delay ahead, the ring of each
//      store always holds the rows its consumers read.
//
// Samples are bytes unless a row function says otherwise (the difference and
// the direction combination write signed 32-bit samples). A row function of a
// node reads rows -k .. height + k - 1 of each input, where k is the largest
// half window among that producer's consumers; rows and columns outside the
// image come from the border mapping of the producer's border mode.
//
// Every graph keeps its own tables, except the blur's division tables, which
// are process-wide and shared under a lock by graphs running at once.
#pragma once

#include <cstddef>
#include <cstdint>

// Positions in the 21 node parameters (unlisted positions are 0 and unused).
enum : int
{
    keGraphParamWindow = 0,        // side of the square neighbourhood, pixels
    keGraphParamBorder = 1,        // border mode of the node's row store
    keGraphParamColorModel = 2,    // 0 raw channels, 1 and 2 luma + colour differences
    keGraphParamChannel = 3,       // -1 all channels, else the channel selector
    keGraphParamPixelBits = 4,     // pixel size seen by extraction and merging
    keGraphParamShift = 4,         // shift of the absolute value
    keGraphParamNoiseVariant = 5,  // 1: noise estimate without the first blur
    keGraphParamLineDirection = 10,
    keGraphParamScale = 11,
    keGraphParamMultichannel = 20,  // pointer to CMultichannelSettings or 0
    keGraphParamCount = 21
};

// Border modes of MapBorderIndex.
enum : int
{
    keBorderWrap = 0,
    keBorderReplicate = 1,
    keBorderMirror = 2  // any other value mirrors too
};

// Error code of a node; the first non-zero code anywhere ends the run.
enum : int
{
    keGraphOk = 0,
    keGraphCancelled = 1,    // the progress callback returned 0
    keGraphNoMemory = 2,     // node, list, row store or scratch allocation failed
    keGraphUnsupported = 3,  // channel selector, pixel size or direction not handled
    keGraphIncomplete = 4    // builder made no sub-graph, or no free division table
};

constexpr int kGraphMaxInputs = 16;

// One node parameter. Signed 32-bit on the product's 32-bit target; pointer
// wide elsewhere so that position 20 can carry a pointer.
using GraphParam = intptr_t;

// Called after each output row with the row index (from 0 at the top of the
// filtered area); returns non-zero to go on.
using RowGraphProgressFn = int (*)(void* context, int32_t row);

struct CRowGraphRequest
{
    uint8_t* destinationBase;         // contiguous destination or null
    uint8_t* const* destinationRows;  // one pointer per row when the base is null
    int32_t destinationWidth;         // descriptive: the destination is
    int32_t destinationHeight;        // written with the source's layout
    int32_t destinationBitsPerPixel;
    const uint8_t* sourceBase;             // contiguous source or null
    const uint8_t* const* sourceRows;      // one pointer per row when the base is null
    int32_t sourceWidth;                   // pixels
    int32_t sourceHeight;                  // rows
    int32_t sourceBitsPerPixel;            // 8, 16 (grey, alpha), 24 or 32 (B, G, R, alpha)
    const int32_t* rectangle;              // left, top, right, bottom; null = whole image
    GraphParam params[keGraphParamCount];  // copied into every node of the run
    int32_t operationKey;
    RowGraphProgressFn progress;  // may be null
    void* progressContext;
    int32_t* memoryUsed;  // receives the bytes the graph held, or null
    int32_t* error;       // receives keGraphOk or why the run failed, or null
};

struct CRowGraphNode;

// A row function writes row node->currentRow at node->outputRow; a builder
// gives its node a sub-graph. Both take the node they belong to.
using RowGraphFunc = void (*)(CRowGraphNode* node);

// Frees what a row function's scratch holds besides its own memory.
using RowGraphScratchRelease = void (*)(CRowGraphNode* node);

// Ring of output rows with k border rows and k border samples on each side.
// rows[r] is valid for r = -border .. height + border - 1; rows outside the
// image point at the buffer of the row that the border mapping names.
struct CRowStore
{
    uint8_t** rows;    // row table, addressed from row -border
    uint8_t** table;   // allocation behind rows
    uint8_t* buffers;  // count buffers of stride bytes
    int32_t border;    // k
    int32_t count;     // ring buffers
    int32_t width;     // samples per payload
    int32_t sampleBytes;
    int32_t stride;
    int32_t height;
    int32_t mode;  // border mode
    size_t bytes;  // size held
};

struct CRowGraphNode
{
    GraphParam params[keGraphParamCount];
    uint8_t* outputRow;                             // where the row function writes
    const uint8_t* const* inputs[kGraphMaxInputs];  // row tables, producer order
    int32_t inputBytes[kGraphMaxInputs];            // bytes per sample of each input
    int32_t inputCapacity;
    int32_t inputCount;
    int32_t width;              // samples
    int32_t height;             // rows
    RowGraphFunc function;      // null for source and builder nodes
    int32_t lag;                // rows behind the window it reads
    int32_t outputBytes;        // bytes per output sample
    CRowGraphNode* subGraph;    // builder's graph until spliced
    CRowGraphNode** consumers;  // null-terminated
    CRowGraphNode** producers;  // null-terminated
    int32_t consumerCapacity;
    int32_t producerCapacity;
    void* scratch;  // row function state, zeroed
    RowGraphScratchRelease releaseScratch;
    CRowStore* store;
    int32_t currentRow;  // next row to produce
    int32_t delay;       // rows ahead of the last node
    int32_t ringRows;
    int32_t extraRows;
    int32_t error;
    size_t bytesAllocated;  // node, lists and scratch
    CRowGraphNode* first;   // of the whole graph
    CRowGraphNode* last;
    // Kept on the first node only.
    RowGraphProgressFn progress;
    void* progressContext;
    CRowGraphNode** order;  // prepared nodes, producers first
    int32_t orderCount;
    int32_t prepared;
    // Bookkeeping of graph walks.
    int32_t mark;
    int32_t pending;
    CRowGraphNode* walkNext;
};

// Index outside start .. end - 1 mapped back into it (see the border modes).
// The mirror does not repeat the sample at the start but does at the end.
int32_t MapBorderIndex(int32_t index, int32_t start, int32_t end, int32_t mode);

// Runs the request's operation; 1 when every output row was produced, 0 when
// the key is unknown, the request is unusable, memory ran out, a node failed
// or the callback cancelled. Rows written before a failure stay written.
// The request's error word tells the failures apart: keGraphNoMemory when
// memory ran out, keGraphUnsupported for an unknown key or an unusable
// request, else the failing node's code.
//
// The rows are spread over bands on as many threads as the library's thread
// setting gives (see SetSharpenThreadCount), at most one band per 64 rows;
// each band runs its own graph over its rows and the window rows around
// them, so the bytes are those of one graph over the whole area. A request
// whose border mode wraps, whose destination rows are not distinct or meet
// the source rows (in place, or one scratch row for every output row) runs
// as one graph. The graphs are prepared on the calling thread, which runs
// the first band and is the only one to call the progress callback: in order
// within each band, a band's rows as they are done, so with several bands
// the rows are not reported in ascending order overall. A cancel or failure
// lets every band finish its row; rows of other bands written by then stay
// written.
int RunRowGraphOp(CRowGraphRequest request);

// RunRowGraphOp with the number of bands given (clamped to 1 .. rows and to
// 64), for tests and benchmarks.
int RunRowGraphOpInBands(CRowGraphRequest request, int32_t bands);

// Operation table look-ups; a key not in the table gives null, 0..0 and -1.
RowGraphFunc FindGraphOpBuilder(int32_t key);
const char* GetGraphOpName(int32_t key);
void GetGraphOpWindowRange(int32_t key, int32_t* minimum, int32_t* maximum);
int32_t GetGraphOpLagFlag(int32_t key);

// Graph building. Without a parameter source a node has window 1, border
// mode 2, colour model 0, channel -1 and the rest 0. A builder function runs
// at once and leaves its sub-graph on the node. Failures return null (the
// producer of an append that could not be linked gets keGraphNoMemory).
CRowGraphNode* CreateGraphNode(RowGraphFunc function, int32_t width, int32_t height, const uint8_t* const* inputRows,
                               const GraphParam* params);
CRowGraphNode* AppendGraphNode(CRowGraphNode* producer, RowGraphFunc function, const GraphParam* params);
CRowGraphNode* AppendGraphMerge(CRowGraphNode* const* producers, RowGraphFunc function, int32_t count,
                                const GraphParam* params);
// Frees the node, every node fed by it and every sub-graph they still hold.
void FreeGraphNode(CRowGraphNode* node);

// Every allocation of the graph goes through these (the C heap's malloc,
// calloc and realloc); blocks are freed with std::free.
void* GraphMalloc(size_t bytes);
void* GraphCalloc(size_t count, size_t size);
void* GraphRealloc(void* block, size_t bytes);
// Tests run the graph out of memory: while a check is installed, each of the
// allocations above asks it first and fails when it answers false. It may
// be called from several threads at once. Returns the previous check (null
// for none).
using RowGraphAllocationCheck = bool (*)(size_t bytes);
RowGraphAllocationCheck SetRowGraphAllocationCheck(RowGraphAllocationCheck check);

// Splices, orders and gives the nodes their stores, once; 1 when the graph
// can run. Runs on its own on the first PumpGraphRow.
int PrepareGraph(CRowGraphNode* first);

// Produces the next row of the last node; 0 when the graph is finished or has
// failed (preparation happens on the first call).
int PumpGraphRow(CRowGraphNode* first);

// The first non-zero error code of any node of the graph, else keGraphOk.
int32_t GetGraphError(CRowGraphNode* first);

// Bytes held by the graph's nodes: records, lists, scratch and row stores.
size_t GetGraphMemory(CRowGraphNode* first);

// Zeroed scratch of bytes for the node's row function, counted on the node;
// null with keGraphNoMemory on failure.
void* AllocGraphScratch(CRowGraphNode* node, size_t bytes);

// Reading helpers for row functions.
inline int32_t GraphParamInt(const CRowGraphNode* node, int position)
{
    return static_cast<int32_t>(node->params[position]);
}
inline int32_t GraphHalfWindow(const CRowGraphNode* node)
{
    return GraphParamInt(node, keGraphParamWindow) / 2;
}
inline const uint8_t* GraphInputRow(const CRowGraphNode* node, int input, int32_t row)
{
    return node->inputs[input][row];
}
