/*
 * Turns the output of any mask into stored runs and serves painting and hit tests from them.
 * ConvertMaskToRuns renders the source into a CRunBuilder, which buffers one row of spans and
 * hands it to the CCoverageRuns when the row changes. TakeMask flushes the last row and passes the
 * mask on. Spans of a row must arrive together, because flushing a row a second time replaces its
 * list. Runs are stored relative to the mask's left edge, so moving the mask leaves them
 * untouched.
 */
#include "drawing/CoverageRuns.h"

#include <algorithm>
#include <new>

CCoverageRuns::CCoverageRuns(int left, int top, int width, int height)
    : CMask(nullptr), m_left(left), m_top(top), m_width(width), m_height(height)
{
}

CCoverageRuns::~CCoverageRuns()
{
    if (m_rows == nullptr)
        return;
    for (int i = 0; i < m_height; ++i)
        delete[] m_rows[i];
    delete[] m_rows;
}

bool CCoverageRuns::Init()
{
    if (m_width <= 0 || m_height <= 0)
        return false;
    // The trailing parentheses zero the table. Rows that never receive a list therefore read as
    // empty, and the destructor can delete every entry.
    m_rows = new (std::nothrow) CCoverageRun*[static_cast<size_t>(m_height)]();
    return m_rows != nullptr;
}

// Ownership of the list passes in any case: for a row out of range it is freed here, so the caller
// must not use it afterwards.
void CCoverageRuns::SetRow(int row, CCoverageRun* runs)
{
    if (row < 0 || row >= m_height || m_rows == nullptr)
    {
        delete[] runs;
        return;
    }
    delete[] m_rows[row];
    m_rows[row] = runs;
}

const CCoverageRun* CCoverageRuns::Row(int row) const
{
    return row >= 0 && row < m_height && m_rows != nullptr ? m_rows[row] : nullptr;
}

void CCoverageRuns::Render(ISpanSink* sink, int)
{
    if (sink == nullptr || m_rows == nullptr)
        return;
    for (int i = 0; i < m_height; ++i)
        for (const CCoverageRun* run = m_rows[i]; run != nullptr && run->length != 0; ++run)
            sink->AddSpan(m_left + run->x, m_top + i, run->coverage, run->length);
}

void CCoverageRuns::GetBounds(CIntRect* out) const
{
    *out = CIntRect{m_left, m_top, m_left + m_width, m_top + m_height};
}

bool CCoverageRuns::HitTest(int x, int y)
{
    return IntersectsRect(CIntRect{x, y, x + 1, y + 1});
}

void CCoverageRuns::Offset(int dx, int dy)
{
    m_left += dx;
    m_top += dy;
}

// Clipping to the bounds first keeps the row index inside the table. Only run extents are
// compared, so a run of coverage 0 counts as a hit too.
bool CCoverageRuns::IntersectsRect(const CIntRect& rect)
{
    CIntRect bounds;
    GetBounds(&bounds);
    CIntRect r;
    if (m_rows == nullptr || rect.IsEmpty() || !IntersectRects(&r, &bounds, &rect))
        return false;
    const int left = r.left - m_left;
    const int right = r.right - m_left;
    // Ends are exclusive: a run at x = 2 of length 3 covers columns 2 to 4, and a rectangle
    // starting at 5 misses it.
    for (int y = r.top - m_top; y < r.bottom - m_top; ++y)
        for (const CCoverageRun* run = m_rows[y]; run != nullptr && run->length != 0; ++run)
            if (run->x < right && left < run->x + run->length)
                return true;
    return false;
}

// ---- CRunBuilder ------------------------------------------------------------------

CRunBuilder::~CRunBuilder()
{
    delete[] m_runs;
    if (m_target != nullptr)
        m_target->Release();
}

bool CRunBuilder::Init(const CIntRect& bounds)
{
    if (bounds.IsEmpty())
        return false;
    const int64_t capacity = 2 * static_cast<int64_t>(bounds.Width());
    if (capacity > INT32_MAX)
        return false;
    m_target = new (std::nothrow) CCoverageRuns(bounds.left, bounds.top, bounds.Width(), bounds.Height());
    if (m_target == nullptr || !m_target->Init())
        return false;
    m_capacity = static_cast<int>(capacity);
    m_runs = new (std::nothrow) CCoverageRun[static_cast<size_t>(m_capacity)];
    // Row -1 matches no real row, so the first span accepted always starts a new one.
    m_row = -1;
    m_count = 0;
    return m_runs != nullptr;
}

bool CRunBuilder::Flush()
{
    if (m_target == nullptr || m_count == 0)
        return true;
    // One extra entry holds the zero-length run that ends the list.
    CCoverageRun* list = new (std::nothrow) CCoverageRun[static_cast<size_t>(m_count) + 1];
    if (list == nullptr)
    {
        // AddSpan ignores the result of Flush, so the failure is remembered for TakeMask, which
        // then returns no mask rather than one lacking a row.
        m_failed = true;
        m_count = 0;
        return false;
    }
    std::copy(m_runs, m_runs + m_count, list);
    list[m_count] = CCoverageRun{0, 0, 0};
    m_target->SetRow(m_row, list);
    m_count = 0;
    return true;
}

void CRunBuilder::AddSpan(int x, int y, uint8_t coverage, int length)
{
    if (m_target == nullptr || m_runs == nullptr)
        return;
    CIntRect bounds;
    m_target->GetBounds(&bounds);
    const int row = y - bounds.top;
    if (row < 0 || row >= m_target->Height())
        return;
    if (row != m_row)
    {
        Flush();
        m_row = row;
    }
    if (length <= 0)
        return;
    const int start = x - bounds.left;
    if (m_count > 0)
    {
        CCoverageRun& last = m_runs[m_count - 1];
        const int lastEnd = last.x + last.length;
        // Only real overlap merges. After a run at 2 of length 3, a span at 4 of length 3 extends
        // it to length 5, while a span at 5 merely touches and becomes a run of its own.
        if (last.coverage == coverage && start < lastEnd && last.x < start + length)
        {
            const int from = std::min(last.x, start);
            last.length = std::max(lastEnd, start + length) - from;
            last.x = from;
            return;
        }
    }
    if (m_count < m_capacity)
        m_runs[m_count++] = CCoverageRun{start, length, coverage};
}

CCoverageRuns* CRunBuilder::TakeMask()
{
    if (!Flush() || m_failed)
        return nullptr;
    CCoverageRuns* mask = m_target;
    // Clearing the pointer keeps the destructor from releasing the mask that now belongs to the
    // caller.
    m_target = nullptr;
    return mask;
}

// The filter takes effect here once and for all, since the resulting mask ignores the filter
// passed to its Render. The source is not released; that stays with the caller.
CCoverageRuns* ConvertMaskToRuns(CMask* source, int filter)
{
    if (source == nullptr)
        return nullptr;
    CIntRect bounds;
    source->GetBounds(&bounds);
    CRunBuilder builder;
    if (!builder.Init(bounds))
        return nullptr;
    source->Render(&builder, filter);
    return builder.TakeMask();
}
