/*
 * Averages square or line windows by looking window totals up in shared tables instead of
 * dividing. A node's first row takes scratch and a table. Except for horizontal lines, row 0 then
 * fills running sums, and later rows add the row entering the window and subtract the one leaving
 * it, so rows must run in order from 0 without gaps. The node counts as a user of its table until
 * its last row or its releaseScratch hook gives it back. One lock guards the process-wide cache.
 */
#include "filter/RowGraphOpsBlur.h"

#include <cstddef>

#include "platform/OsSync.h"

namespace
{

// ---- Division-table cache (process-wide, one 16 KiB block) --------------

uint8_t g_divisionBlock[kDivisionTableCount * kDivisionTableSize];
// Divisor 0 marks an entry not yet built; AcquireDivisionTable refuses divisors below 1, so it
// cannot match one.
CDivisionTable g_divisionTables[kDivisionTableCount];
bool g_divisionReady = false;
int32_t g_divisionNext = 0;

// Graphs on several threads take and give back tables at once.
COsRecursiveLock& DivisionLock()
{
    static COsRecursiveLock lock;
    return lock;
}

// The caller holds the lock and the entry must have no users, because the blurs read their tables
// without the lock.
void BuildDivisionTable(CDivisionTable* entry, int32_t divisor)
{
    entry->divisor = divisor;
    entry->shift = DivisionTableShift(divisor);
    const double scale = double(int64_t(1) << entry->shift);
    for (int i = 0; i < kDivisionTableSize; ++i)
    {
        // The 0.9 makes up for the bits dropped from the index. For divisor 25 the shift is 4: a
        // window of 100s totals 2500, index 156, and 99.84 + 0.9 truncates to 100.
        double v = double(i) * scale / double(divisor) + 0.9;
        v = v < 0.0 ? 0.0 : v > 255.0 ? 255.0 : v;
        entry->table[i] = static_cast<uint8_t>(v);
    }
}

// ---- Scratch: the entry pointer, then running sums ----------------------

struct CBlurScratch
{
    CDivisionTable* entry;
    int32_t* sums;
};

// Runs after the last row and also serves as the node's hook; clearing the entry makes sure the
// user count drops just once.
void ReleaseBlurScratch(CRowGraphNode* node)
{
    CBlurScratch* s = static_cast<CBlurScratch*>(node->scratch);
    if (s && s->entry)
    {
        ReleaseDivisionTable(s->entry);
        s->entry = nullptr;
    }
}

// On the node's first row: scratch with sumCount running sums and a division
// table for the divisor. Null (with the node's error set) on failure.
CBlurScratch* BlurScratch(CRowGraphNode* node, int32_t sumCount, int32_t divisor)
{
    CBlurScratch* s = static_cast<CBlurScratch*>(node->scratch);
    // Scratch without an entry means the table was given back or could not be had, so the caller
    // produces no row.
    if (s)
        return s->entry ? s : nullptr;
    void* p = AllocGraphScratch(node, sizeof(CBlurScratch) + sizeof(int32_t) * size_t(sumCount));
    if (!p)
        return nullptr;
    s = static_cast<CBlurScratch*>(p);
    s->sums = reinterpret_cast<int32_t*>(s + 1);
    node->releaseScratch = ReleaseBlurScratch;
    s->entry = AcquireDivisionTable(divisor);
    if (!s->entry)
    {
        if (node->error == keGraphOk)
            node->error = keGraphIncomplete;
        return nullptr;
    }
    return s;
}

// A node gives its table back once it has produced its last row.
void FinishBlurRow(CRowGraphNode* node)
{
    if (node->currentRow == node->height - 1)
        ReleaseBlurScratch(node);
}

}  // namespace

int32_t DivisionTableShift(int32_t divisor)
{
    int32_t s = 0;
    // The 64-bit value can pass the largest divisor. The result keeps 2^s <= divisor < 2^(s+1), so
    // a total of at most 255 * divisor shifts to an index below 510, inside the 512 entries.
    while ((int64_t(2) << s) <= divisor)
        ++s;
    return s;
}

CDivisionTable* AcquireDivisionTable(int32_t divisor)
{
    if (divisor < 1)
        return nullptr;
    COsLockGuard guard(DivisionLock());
    if (!g_divisionReady)
    {
        for (int i = 0; i < kDivisionTableCount; ++i)
            g_divisionTables[i] = {0, 0, 0, g_divisionBlock + i * kDivisionTableSize};
        g_divisionReady = true;
    }
    for (CDivisionTable& e : g_divisionTables)
        if (e.divisor == divisor)
        {
            ++e.users;
            return &e;
        }
    for (int j = 0; j < kDivisionTableCount; ++j)
    {
        // Starting after the entry built last gives recently built idle tables more time to be
        // reused.
        const int i = (g_divisionNext + j) % kDivisionTableCount;
        CDivisionTable& e = g_divisionTables[i];
        if (e.users == 0)
        {
            BuildDivisionTable(&e, divisor);
            e.users = 1;
            g_divisionNext = (i + 1) % kDivisionTableCount;
            return &e;
        }
    }
    return nullptr;
}

void ReleaseDivisionTable(CDivisionTable* entry)
{
    COsLockGuard guard(DivisionLock());
    if (entry && entry->users > 0)
        --entry->users;
}

void GraphRowBlur(CRowGraphNode* node)
{
    const int32_t h = GraphHalfWindow(node);
    if (h < 0)
    {
        node->error = keGraphUnsupported;
        return;
    }
    const int32_t b = 2 * h + 1;
    const int32_t w = node->width;
    const int32_t y = node->currentRow;
    // The sums include h border columns on each side, which the input rows must supply. A window
    // of 1 gives divisor 1 and returns the input unchanged.
    CBlurScratch* s = BlurScratch(node, w + 2 * h, b * b);
    if (!s)
        return;
    int32_t* col = s->sums + h;  // col[x] for x = -h .. w - 1 + h
    if (y == 0)
    {
        for (int32_t x = -h; x < w + h; ++x)
            col[x] = 0;
        for (int32_t r = -h; r <= h; ++r)
        {
            const uint8_t* in = GraphInputRow(node, 0, r);
            for (int32_t x = -h; x < w + h; ++x)
                col[x] += in[x];
        }
    }
    else
    {
        // With h = 2 and y = 1, row 3 enters and row -2 leaves, so the input has to keep one row
        // above the window.
        const uint8_t* enter = GraphInputRow(node, 0, y + h);
        const uint8_t* leave = GraphInputRow(node, 0, y - h - 1);
        for (int32_t x = -h; x < w + h; ++x)
            col[x] += enter[x] - leave[x];
    }
    const uint8_t* table = s->entry->table;
    const int32_t shift = s->entry->shift;
    uint8_t* out = node->outputRow;
    int32_t total = 0;
    for (int32_t x = -h; x <= h; ++x)
        total += col[x];
    out[0] = table[total >> shift];
    for (int32_t x = 1; x < w; ++x)
    {
        total += col[x + h] - col[x - h - 1];
        out[x] = table[total >> shift];
    }
    // Comes after the last read of the table, which another thread may rebuild once it is given
    // back.
    FinishBlurRow(node);
}

void GraphRowLineBlur(CRowGraphNode* node)
{
    const int32_t h = GraphHalfWindow(node);
    const int32_t direction = GraphParamInt(node, keGraphParamLineDirection);
    if (h < 0 || direction < keLineVertical || direction > keLineAntiDiagonal)
    {
        node->error = keGraphUnsupported;
        return;
    }
    const int32_t w = node->width;
    const int32_t y = node->currentRow;
    CBlurScratch* s = BlurScratch(node, direction == keLineHorizontal ? 0 : w, 2 * h + 1);
    if (!s)
        return;
    const uint8_t* table = s->entry->table;
    const int32_t shift = s->entry->shift;
    uint8_t* out = node->outputRow;
    int32_t* sum = s->sums;
    // Sum along the line through (x, y) with column step dx per row.
    auto lineSum = [&](int32_t x, int32_t dx) {
        // Reads all 2h + 1 samples, so it is kept for places with no earlier sum to extend: row 0,
        // and the edge column of a diagonal.
        int32_t t = 0;
        for (int32_t i = -h; i <= h; ++i)
            t += GraphInputRow(node, 0, y + i)[x + i * dx];
        return t;
    };
    switch (direction)
    {
    case keLineHorizontal:
    {
        const uint8_t* in = GraphInputRow(node, 0, y);
        int32_t t = 0;
        for (int32_t x = -h; x <= h; ++x)
            t += in[x];
        out[0] = table[t >> shift];
        for (int32_t x = 1; x < w; ++x)
        {
            t += in[x + h] - in[x - h - 1];
            out[x] = table[t >> shift];
        }
        break;
    }
    case keLineVertical:
        if (y == 0)
            for (int32_t x = 0; x < w; ++x)
                sum[x] = lineSum(x, 0);
        else
        {
            const uint8_t* enter = GraphInputRow(node, 0, y + h);
            const uint8_t* leave = GraphInputRow(node, 0, y - h - 1);
            for (int32_t x = 0; x < w; ++x)
                sum[x] += enter[x] - leave[x];
        }
        break;
    case keLineDiagonal:
        // D(x, y) = D(x - 1, y - 1) + p(y + h, x + h) - p(y - h - 1, x - h - 1)
        if (y == 0)
            for (int32_t x = 0; x < w; ++x)
                sum[x] = lineSum(x, 1);
        else
        {
            const uint8_t* enter = GraphInputRow(node, 0, y + h);
            const uint8_t* leave = GraphInputRow(node, 0, y - h - 1);
            // Goes right to left because sum[x - 1] must still hold the previous row's value; the
            // other way would read a sum already updated.
            for (int32_t x = w - 1; x >= 1; --x)
                sum[x] = sum[x - 1] + enter[x + h] - leave[x - h - 1];
            // Column 0 has no left neighbour to extend, and column 1 needed its old sum, so it is
            // summed in full and last.
            sum[0] = lineSum(0, 1);
        }
        break;
    default:
        // A(x, y) = A(x + 1, y - 1) + p(y + h, x - h) - p(y - h - 1, x + h + 1)
        if (y == 0)
            for (int32_t x = 0; x < w; ++x)
                sum[x] = lineSum(x, -1);
        else
        {
            const uint8_t* enter = GraphInputRow(node, 0, y + h);
            const uint8_t* leave = GraphInputRow(node, 0, y - h - 1);
            // Mirrors the diagonal case: left to right, so that sum[x + 1] still belongs to the
            // previous row, with the last column summed in full afterwards.
            for (int32_t x = 0; x + 1 < w; ++x)
                sum[x] = sum[x + 1] + enter[x - h] - leave[x + h + 1];
            sum[w - 1] = lineSum(w - 1, -1);
        }
        break;
    }
    if (direction != keLineHorizontal)
        for (int32_t x = 0; x < w; ++x)
            out[x] = table[sum[x] >> shift];
    FinishBlurRow(node);
}
