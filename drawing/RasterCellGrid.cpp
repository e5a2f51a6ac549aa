/*
 * Turns traced edges into per-row cell lists and reads those lists back as spans. Init must
 * succeed before any tracing; MoveTo, TraceTo and CloseSubpath then feed AddCell and AddRun, which
 * file each value under the row's carry, overflow, dense array or cell list. The tracing calls
 * share the current point, the last row written and the last vertical direction, so segments have
 * to arrive in path order. The span rules run afterwards: ForEachCell sorts and merges a row, then
 * passes its cells to the rule, which starts from the left carry.
 */
#include "drawing/RasterCellGrid.h"

#include "core/RasterRowBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

// The shared block is claimed at its full size of 3000 records even for a small grid. When the
// claim yields null, malloc serves instead. The records are uninitialised either way; Init fills
// them in.
CRasterRow* AllocateRowRecords(int count, bool useShared, bool* shared)
{
    *shared = false;
    if (count <= 0)
        return nullptr;
    if (useShared && count < kSharedRowRecords)
    {
        void* block = ClaimRasterRowBuffer(sizeof(CRasterRow) * kSharedRowRecords);
        if (block != nullptr)
        {
            *shared = true;
            return static_cast<CRasterRow*>(block);
        }
    }
    return static_cast<CRasterRow*>(std::malloc(sizeof(CRasterRow) * static_cast<size_t>(count)));
}

// The flag must be the one AllocateRowRecords set for this block, since each kind goes back to its
// own owner.
void FreeRowRecords(CRasterRow* records, bool shared)
{
    if (shared)
        ReleaseRasterRowBuffer(records);
    else
        std::free(records);
}

CCellGrid::~CCellGrid()
{
    if (m_records == nullptr)
        return;
    // Rows that never outgrew their inline cells own no arrays, so without the flag there is
    // nothing to walk the records for.
    if (m_heapUsed)
        for (int i = 0; i <= m_rows; ++i)
        {
            std::free(m_records[i].heap);
            std::free(m_records[i].dense);
        }
    FreeRowRecords(m_records, m_shared);
}

bool CCellGrid::Init(int width, int rows, bool useShared)
{
    if (width <= 0 || rows <= 0)
        return false;
    m_records = AllocateRowRecords(rows + 1, useShared, &m_shared);
    if (m_records == nullptr)
        return false;
    m_width = width;
    m_rows = rows;
    for (int i = 0; i <= rows; ++i)
    {
        CRasterRow& r = m_records[i];
        std::memset(static_cast<void*>(&r), 0, sizeof r);
        // This points into the record itself, so a record must keep its address while its inline
        // storage is in use.
        r.cells = r.inlineCells;
        r.capacity = kInlineCells;
    }
    // The product is taken in 64 bits. A 1000 x 1000 grid may go dense; 1024 x 1024 equals the
    // limit, so its rows grow their lists instead.
    m_denseAllowed = static_cast<int64_t>(width) * rows < kDenseCellLimit;
    return true;
}

const CRasterRow* CCellGrid::Row(int row) const
{
    return row >= -1 && row < m_rows ? &m_records[row + 1] : nullptr;
}

// Moves a full row to one value per column, summing listed cells that share a column. Afterwards
// the cell list is no longer read, and no sorting is needed because the index is the column. If
// calloc fails, the row stays as it was.
bool CCellGrid::MakeDense(CRasterRow& r)
{
    CCellValue* dense = static_cast<CCellValue*>(std::calloc(static_cast<size_t>(m_width), sizeof(CCellValue)));
    if (dense == nullptr)
        return false;
    for (int i = 0; i < r.count; ++i)
        dense[r.cells[i].x] += r.cells[i].value;
    r.dense = dense;
    r.count = m_width;
    r.sorted = true;
    m_heapUsed = true;
    return true;
}

bool CCellGrid::Grow(CRasterRow& r)
{
    // Doubling keeps busy rows of large grids linear; the cells are the same.
    const int64_t capacity = static_cast<int64_t>(r.capacity) * 2;
    if (capacity > INT32_MAX / 2)
        return false;
    CRasterCell* cells = static_cast<CRasterCell*>(std::malloc(sizeof(CRasterCell) * static_cast<size_t>(capacity)));
    if (cells == nullptr)
        return false;
    // Copy before freeing: after an earlier growth, r.cells is the very block released next. On
    // the first growth r.heap is null and free does nothing.
    std::memcpy(cells, r.cells, sizeof(CRasterCell) * static_cast<size_t>(r.count));
    std::free(r.heap);
    r.heap = cells;
    r.cells = cells;
    r.capacity = static_cast<int32_t>(capacity);
    m_heapUsed = true;
    return true;
}

bool CCellGrid::AddCell(int column, int row, const CCellValue& value)
{
    if (value.IsZero())
        return true;
    CRasterRow* r = RowRecord(row);
    if (r == nullptr)
        return true;
    // Added before the column is examined, so the total also covers cells left and right of the
    // grid. CloseSubpath balances against this sum.
    r->total += value;
    if (column < 0)
    {
        r->leftCarry += value;
        return true;
    }
    if (column >= m_width)
    {
        r->rightOverflow += value;
        return true;
    }
    if (r->dense != nullptr)
    {
        r->dense[column] += value;
        return true;
    }
    // The list counts entries, not distinct columns: ten values on one column fill the inline
    // cells as well, and the eleventh turns the row dense or doubles the list.
    if (r->count >= r->capacity)
    {
        if (m_denseAllowed)
        {
            if (!MakeDense(*r))
                return false;
            r->dense[column] += value;
            return true;
        }
        if (!Grow(*r))
            return false;
    }
    r->cells[r->count++] = CRasterCell{column, value};
    r->sorted = false;
    return true;
}

bool CCellGrid::AddRun(int x0, int x1, int row, const CCellValue& value)
{
    // The crossings in value travel with the run start: for x0 = 7 and x1 = 3 they land on column
    // 3, and column 7 gets only the end.
    CCellValue start = value;
    start.starts += 1;
    CCellValue end;
    end.ends = 1;
    const bool a = AddCell(std::min(x0, x1), row, start);
    const bool b = AddCell(std::max(x0, x1), row, end);
    return a && b;
}

void CCellGrid::MoveTo(int x, int y)
{
    m_x = m_startX = x;
    m_y = m_startY = y;
    // With no direction yet, the first segment that is not horizontal gets a turn flag, while its
    // first cell gets no crossing mark.
    m_lastRow = y;
    m_lastDirection = 0;
}

// Call this before m_lastRow is updated: entering another row counts one crossing, further cells
// on the same row count none.
CCellValue CCellGrid::Mark(int row) const
{
    CCellValue v;
    if (row < m_lastRow)
        v.up = 1;
    else if (row > m_lastRow)
        v.down = 1;
    return v;
}

namespace
{
// The turn flag OR a crossing mark: each side counts at most once.
CCellValue Either(const CCellValue& a, const CCellValue& b)
{
    CCellValue v;
    v.up = (a.up | b.up) != 0 ? 1 : 0;
    v.down = (a.down | b.down) != 0 ? 1 : 0;
    return v;
}
}  // namespace

void CCellGrid::TraceLineTo(int x, int y)
{
    TraceTo(x, y);
    if (x == m_startX && y == m_startY)
        CloseSubpath(x, y);
}

void CCellGrid::TraceTo(int x, int y)
{
    const int cx = m_x;
    const int cy = m_y;
    const int dy = y - cy;
    const int dx = x - cx;
    const int e = dy == 0 ? 0 : (dy > 0 ? 1 : -1);
    CCellValue f;
    // A horizontal segment leaves m_lastDirection alone, so down, across, down is no turn, while
    // down, across, up is one.
    if (e != 0 && e != m_lastDirection)
    {
        if (dy < 0)
            f.up = 1;
        else
            f.down = 1;
    }
    const int ady = std::abs(dy);
    const int adx = std::abs(dx);
    // Steep lines write one cell per row and stop short of the end row. The next segment starts
    // there, and as m_lastRow still names the row before, its first cell marks the crossing.
    if (dy != 0 && ady >= adx)
    {
        int row = cy;
        for (int i = 0; i < ady; ++i)
        {
            const int column = RoundTraceCoordinate(cx + static_cast<double>(i) * dx / ady);
            if (!AddCell(column, row, Either(f, Mark(row))))
                break;
            m_lastRow = row;
            row += e;
            // The turn belongs to the first row only; later rows rely on Mark.
            f = CCellValue{};
        }
    }
    else if (dy != 0)
    {
        const int sx = dx > 0 ? 1 : -1;
        int m = cy;
        int runStart = cx;
        // Shallow lines write one run per row. From (0,0) to (4,2) the rows at columns 1 to 4 are
        // 0, 1, 1, 2, giving run 0-1 on row 0 and run 2-3 on row 1; row 2 is left to the next
        // segment.
        for (int i = 1; i <= adx; ++i)
        {
            const int column = cx + i * sx;
            const int r = RoundTraceCoordinate(cy + static_cast<double>(i) * dy / adx);
            if (r != m)
            {
                AddRun(runStart, column - sx, m, Either(f, Mark(m)));
                m_lastRow = m;
                f = CCellValue{};
                m = r;
                runStart = column;
            }
        }
        // Equality means that the last step has just entered a new row, which is again left to the
        // next segment.
        if (runStart != x)
        {
            AddRun(runStart, x, m, Either(f, Mark(m)));
            m_lastRow = m;
        }
    }
    else if (dx != 0)
    {
        AddRun(cx, x, cy, Either(f, Mark(cy)));
        m_lastRow = cy;
    }
    m_x = x;
    m_y = y;
    if (e != 0)
        m_lastDirection = e;
}

void CCellGrid::CloseSubpath(int x, int y)
{
    const CRasterRow* r = Row(y);
    if (r == nullptr)
        return;
    // The sums cover the whole row, not just this subpath. With up 1 and down 2, b is -1 and the
    // correction adds one up. A balanced row gives a zero correction, which AddCell ignores.
    const int64_t a = static_cast<int64_t>(r->total.ends) - r->total.starts;
    const int64_t b = static_cast<int64_t>(r->total.up) - r->total.down;
    CCellValue correction;
    if (b < 0)
        correction.up = static_cast<uint32_t>(-b);
    else
        correction.down = static_cast<uint32_t>(b);
    if (a < 0)
        correction.ends = static_cast<uint32_t>(-a);
    else
        correction.starts = static_cast<uint32_t>(a);
    AddCell(x, y, correction);
}

void CCellGrid::SortCells(int row)
{
    CRasterRow* r = RowRecord(row);
    if (r == nullptr || r->dense != nullptr || r->sorted || r->count < 2)
    {
        if (r != nullptr)
            r->sorted = true;
        return;
    }
    CRasterCell* c = r->cells;
    auto exchange = [c](int i, int j) {
        if (c[j].x < c[i].x)
            std::swap(c[i], c[j]);
    };
    if (r->count == 2)
        exchange(0, 1);
    else if (r->count == 4)
    {
        // Five exchanges sort four cells: the first four put the smallest first and the largest
        // last, the fifth orders the middle pair.
        exchange(0, 1);
        exchange(2, 3);
        exchange(0, 2);
        exchange(1, 3);
        exchange(1, 2);
    }
    else
        std::sort(c, c + r->count, [](const CRasterCell& p, const CRasterCell& q) { return p.x < q.x; });
    // Columns 2, 5, 5, 9 become 2, 5, 9. The order among equal columns does not matter, because
    // their values are added.
    int out = 0;
    for (int i = 1; i < r->count; ++i)
    {
        if (c[i].x == c[out].x)
            c[out].value += c[i].value;
        else
            c[++out] = c[i];
    }
    r->count = out + 1;
    r->sorted = true;
}

// The row must exist, as the record is used without a null test; the rules check that first. The
// visit ends when fn returns false.
template <class Fn>
void CCellGrid::ForEachCell(int row, Fn fn)
{
    SortCells(row);
    const CRasterRow* r = Row(row);
    if (r->dense != nullptr)
    {
        // Untouched columns have to be skipped, or NonZeroSpans would take each one outside a
        // shape for an empty span.
        for (int x = 0; x < m_width; ++x)
            if (!r->dense[x].IsZero())
                if (!fn(x, r->dense[x]))
                    return;
        return;
    }
    for (int i = 0; i < r->count; ++i)
        if (!fn(r->cells[i].x, r->cells[i].value))
            return;
}

namespace
{
class CSpanWriter
{
public:
    CSpanWriter(CRasterSpan* spans, int limit) : m_spans(spans), m_limit(limit) {}
    bool Emit(int start, int end)
    {
        // Once set, m_over also keeps the rules from adding their closing span; the spans already
        // written stay valid.
        if (m_count >= m_limit)
        {
            m_over = true;
            return false;
        }
        m_spans[m_count++] = CRasterSpan{start, end};
        return true;
    }
    int Count() const { return m_count; }
    bool Over() const { return m_over; }

private:
    CRasterSpan* m_spans;
    int m_limit;
    int m_count = 0;
    bool m_over = false;
};

bool Odd(int64_t v)
{
    return (v & 1) != 0;
}
}  // namespace

bool CCellGrid::EvenOddSpans(int row, CRasterSpan* spans, int* count, int limit)
{
    *count = 0;
    if (Row(row) == nullptr)
        return true;
    CSpanWriter out(spans, limit);
    // Starting from the carry with start at 0 lets a shape entered left of the grid open at column
    // 0. Down at 3 and up at 8 give the span 3-8.
    int64_t s = Row(row)->leftCarry.Winding();
    int start = 0;
    ForEachCell(row, [&](int x, const CCellValue& v) {
        const int64_t next = s + v.Winding();
        if (Odd(s) && !Odd(next) && !out.Emit(start, x))
            return false;
        if (!Odd(s) && Odd(next))
            start = x;
        s = next;
        return true;
    });
    if (!out.Over() && Odd(s))
        out.Emit(start, m_width);
    *count = out.Count();
    return !out.Over();
}

bool CCellGrid::NonZeroSpans(int row, CRasterSpan* spans, int* count, int limit)
{
    *count = 0;
    if (Row(row) == nullptr)
        return true;
    CSpanWriter out(spans, limit);
    int64_t w = Row(row)->leftCarry.Winding();
    int64_t r = Row(row)->leftCarry.Runs();
    int start = 0;
    ForEachCell(row, [&](int x, const CCellValue& v) {
        // Taken before the cell is added, since the branches below depend on the state to its
        // left. A cell outside whose marks cancel out still yields the empty span x-x.
        const bool inside = w != 0 || r != 0;
        const int64_t dw = v.Winding();
        const int64_t dr = v.Runs();
        w += dw;
        r += dr;
        if (inside)
        {
            if (w == 0 && r == 0)
                return out.Emit(start, x);
        }
        else if (dw != 0 || dr != 0)
            start = x;
        else
            return out.Emit(x, x);
        return true;
    });
    // A shape still open here closes in the right overflow, so its span runs to the width.
    if (!out.Over() && (w != 0 || r != 0))
        out.Emit(start, m_width);
    *count = out.Count();
    return !out.Over();
}

bool CCellGrid::OutlineSpans(int row, CRasterSpan* spans, int* count, int limit)
{
    *count = 0;
    if (Row(row) == nullptr)
        return true;
    CSpanWriter out(spans, limit);
    int64_t r = Row(row)->leftCarry.Runs();
    int start = 0;
    bool anyCell = false;
    ForEachCell(row, [&](int x, const CCellValue& v) {
        anyCell = true;
        const bool inside = r != 0;
        const int64_t dr = v.Runs();
        r += dr;
        if (inside)
        {
            if (r == 0)
                return out.Emit(start, x);
        }
        else if (dr != 0)
            start = x;
        else if (v.HasCrossing())
            return out.Emit(x, x);
        return true;
    });
    // A row holding nothing but carry and overflow gives no outline span.
    if (anyCell && !out.Over() && r != 0)
        out.Emit(start, m_width);
    *count = out.Count();
    return !out.Over();
}
