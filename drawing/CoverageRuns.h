// CCoverageRuns: a mask stored as per-row lists of constant-coverage runs,
// made once from any mask (ConvertMaskToRuns) and then painted, moved and
// hit-tested without a rasterizer. CRunBuilder is the span sink that
// builds one; spans must arrive in row order.
#pragma once

#include <cstdint>

#include "drawing/Mask.h"

// x is relative to the mask's left; a list ends with a run of length 0.
struct CCoverageRun
{
    int32_t x;
    int32_t length;
    uint8_t coverage;
};

class CCoverageRuns : public CMask
{
public:
    CCoverageRuns(int left, int top, int width, int height);
    ~CCoverageRuns() override;

    // False when the row table cannot be allocated.
    bool Init();

    bool IsRectangle() const override { return false; }
    // Every run of every row, up to its terminator.
    void Render(ISpanSink* sink, int filter) override;
    bool HasFinalCoverage() const override { return true; }
    CMask* MakeRuns(int) override { return nullptr; }
    void GetBounds(CIntRect* out) const override;
    bool HitTest(int x, int y) override;
    void Offset(int dx, int dy) override;
    bool IntersectsRect(const CIntRect& rect) override;

    // Takes the list (new[]); a list already there is freed.
    void SetRow(int row, CCoverageRun* runs);
    const CCoverageRun* Row(int row) const;
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    int m_left;
    int m_top;
    int m_width;
    int m_height;
    CCoverageRun** m_rows = nullptr;
};

class CRunBuilder : public ISpanSink
{
public:
    CRunBuilder() = default;
    ~CRunBuilder() override;
    CRunBuilder(const CRunBuilder&) = delete;
    CRunBuilder& operator=(const CRunBuilder&) = delete;

    // A target of the bounds with empty rows and a buffer of 2 x width runs.
    bool Init(const CIntRect& bounds);
    // Spans of one row merge when they share a column and a coverage; rows
    // outside the target are ignored, runs beyond the buffer dropped.
    void AddSpan(int x, int y, uint8_t coverage, int length) override;
    // Writes the buffered runs as the current row's list; false when it
    // cannot be allocated.
    bool Flush();
    // Flushes and hands the mask out (the caller holds its one reference).
    CCoverageRuns* TakeMask();

private:
    CCoverageRuns* m_target = nullptr;
    int m_row = -1;
    CCoverageRun* m_runs = nullptr;
    int m_capacity = 0;
    int m_count = 0;
    bool m_failed = false;
};

// The source's coverage (its Render through the filter) as runs over its
// bounds; null for a null source, empty bounds or when memory runs out.
CCoverageRuns* ConvertMaskToRuns(CMask* source, int filter);
