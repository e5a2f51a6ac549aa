// The rasterizer's cell grid: one row record per sub-row (plus row -1 just
// above the rectangle), each a list of cells {column, counters}.
//
// Units are sub-pixels relative to the rasterizer's rectangle. An edge is
// traced as integer steps; every cell it touches counts crossings up and
// down and the starts and ends of horizontal runs. Cells left of column 0
// add to the row's left carry, cells at or beyond the width to its right
// overflow (never read by the rules); rows outside -1 .. rows - 1 are
// ignored. Scanning a sorted row left to right with a rule (even-odd,
// non-zero, outline) yields the inside spans.
//
// Counters are kept apart (not packed into one word), so a row crossed
// more than 255 times keeps its counts.
#pragma once

#include <cstddef>
#include <cstdint>

struct CCellValue
{
    uint32_t up = 0;      // crossings by an edge going up
    uint32_t down = 0;    // crossings going down
    uint32_t ends = 0;    // ends of horizontal runs
    uint32_t starts = 0;  // starts of horizontal runs

    bool IsZero() const { return (up | down | ends | starts) == 0; }
    bool HasCrossing() const { return (up | down) != 0; }
    // down - up and starts - ends, the differences the rules read.
    int64_t Winding() const { return static_cast<int64_t>(down) - static_cast<int64_t>(up); }
    int64_t Runs() const { return static_cast<int64_t>(starts) - static_cast<int64_t>(ends); }
    CCellValue& operator+=(const CCellValue& o)
    {
        up += o.up;
        down += o.down;
        ends += o.ends;
        starts += o.starts;
        return *this;
    }
};

struct CRasterCell
{
    int32_t x;
    CCellValue value;
};

constexpr int kInlineCells = 10;

struct CRasterRow
{
    CRasterCell inlineCells[kInlineCells];
    CRasterCell* cells;        // the inline storage at first
    CCellValue leftCarry;      // sum of the values added left of column 0
    CCellValue rightOverflow;  // sum of the values added at or right of the width
    CCellValue total;          // sum of everything added to the row
    bool sorted;
    int32_t count;
    int32_t capacity;   // cells that `cells` can hold
    CRasterCell* heap;  // grown cell array, or null
    CCellValue* dense;  // one value per column once the row is dense, or null
};

// A span of sub-pixel columns relative to the rectangle's left edge.
struct CRasterSpan
{
    int32_t start;
    int32_t end;
};

// The shared buffer holds this many records (rasterizers of up to 2998 rows).
constexpr int kSharedRowRecords = 3000;
constexpr int64_t kDenseCellLimit = 0x100000;  // width x rows below this: busy rows go dense

// rows + 1 records for the grid; from the shared buffer when allowed, it is
// free and count < 3000. *shared tells which. Null when nothing can be had.
CRasterRow* AllocateRowRecords(int count, bool useShared, bool* shared);
void FreeRowRecords(CRasterRow* records, bool shared);

// 0.49999 added to positive values (subtracted from negative ones), then
// truncated: exact halves round toward zero.
inline int RoundTraceCoordinate(double v)
{
    return static_cast<int>(v >= 0.0 ? v + 0.49999 : v - 0.49999);
}

class CCellGrid
{
public:
    CCellGrid() = default;
    ~CCellGrid();
    CCellGrid(const CCellGrid&) = delete;
    CCellGrid& operator=(const CCellGrid&) = delete;

    // Records for rows -1 .. rows - 1; false when they cannot be allocated.
    bool Init(int width, int rows, bool useShared);

    // False only when a grown or dense array cannot be allocated.
    bool AddCell(int column, int row, const CCellValue& value);
    // value + a run start at the smaller x, a run end at the larger.
    bool AddRun(int x0, int x1, int row, const CCellValue& value);
    // Starts a subpath at the point.
    void MoveTo(int x, int y);
    // Traces from the current point; a line that ends on the subpath's start
    // closes it (CloseSubpath).
    void TraceLineTo(int x, int y);
    // TraceLineTo without the closing test (the caller decides).
    void TraceTo(int x, int y);
    // Balances the row's up and down crossings and run starts and ends by
    // one cell at the point.
    void CloseSubpath(int x, int y);
    // Orders a row's cells by column and merges equal columns.
    void SortCells(int row);

    // The three rules write the row's spans (sorting it first). False when
    // the spans would exceed the limit.
    bool EvenOddSpans(int row, CRasterSpan* spans, int* count, int limit);
    bool NonZeroSpans(int row, CRasterSpan* spans, int* count, int limit);
    bool OutlineSpans(int row, CRasterSpan* spans, int* count, int limit);

    // Row -1 .. rows - 1; null outside.
    const CRasterRow* Row(int row) const;
    int Width() const { return m_width; }
    int Rows() const { return m_rows; }
    int StartX() const { return m_startX; }
    int StartY() const { return m_startY; }
    int CurrentX() const { return m_x; }
    int CurrentY() const { return m_y; }
    bool UsesSharedRecords() const { return m_shared; }

private:
    CRasterRow* RowRecord(int row) { return row >= -1 && row < m_rows ? &m_records[row + 1] : nullptr; }
    bool MakeDense(CRasterRow& r);
    bool Grow(CRasterRow& r);
    CCellValue Mark(int row) const;
    // Visits the row's non-empty cells in column order.
    template <class Fn>
    void ForEachCell(int row, Fn fn);

    int m_width = 0;
    int m_rows = 0;
    int m_x = 0;
    int m_y = 0;
    int m_startX = 0;
    int m_startY = 0;
    int m_lastRow = 0;
    int m_lastDirection = 0;
    bool m_heapUsed = false;
    CRasterRow* m_records = nullptr;
    bool m_denseAllowed = false;
    bool m_shared = false;
};
