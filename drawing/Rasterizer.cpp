/*
 * Maps path points into the grid's sub-pixel units and hands the resulting spans out row by row.
 * CreateRasterizer scales the pixel rectangle and allocates the grid; CRasterPathSink then traces
 * a path into it, and CSpanIterator or IntersectsRect reads it back through RowSpans. The iterator
 * looks up the filled rows when it is constructed, so the path has to be traced by then. Cells are
 * relative to the rectangle, which lets Offset move a traced shape without touching the grid. The
 * functions at the end derive pixel bounds from a clip and a rectangle or points.
 */
#include "drawing/Rasterizer.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace
{
// Sub-pixel coordinates beyond this are clamped before any integer use; the
// clip box is far smaller, so only the direction of a far segment matters.
constexpr double kSafeCoordinate = 1099511627776.0;  // 2^40

double ClampSafe(double v)
{
    return std::min(kSafeCoordinate, std::max(-kSafeCoordinate, v));
}
}  // namespace

// ---- CRasterPathSink --------------------------------------------------------------

CRasterPathSink::CRasterPathSink(CRasterizer* rasterizer)
    : m_rasterizer(rasterizer), m_left(rasterizer->SubpixelRect().left), m_top(rasterizer->SubpixelRect().top)
{
    // One rectangle size of margin: segments inside the box trace as they
    // are, so moderately outside paths keep their exact cells.
    const CCellGrid& grid = rasterizer->Grid();
    // A 100 x 40 grid gets a margin of 102, so the box spans -102 to 202 across and -102 to 142
    // down.
    const double margin = static_cast<double>(std::max(grid.Width(), grid.Rows()) + 2);
    m_box[0] = -margin;
    m_box[1] = -margin;
    m_box[2] = grid.Width() + margin;
    m_box[3] = grid.Rows() + margin;
}

// Scales to sub-pixels, cuts the fraction toward zero and only then subtracts the origin: at
// factor 4 with left 8, x = 2.6 becomes 10.4, 10 and finally 2. A coordinate that is not finite
// fails and leaves out untouched, so the callers return before changing any state.
bool CRasterPathSink::ToGrid(const CDoublePoint& point, const CMatrix3x3* matrix, CDoublePoint* out) const
{
    CDoublePoint p = point;
    MatrixTransformPoint(matrix, &p);
    const double factor = m_rasterizer->GetFactor();
    const double x = p.x * factor;
    const double y = p.y * factor;
    if (!std::isfinite(x) || !std::isfinite(y))
        return false;
    out->x = ClampSafe(std::trunc(x) - m_left);
    out->y = ClampSafe(std::trunc(y) - m_top);
    return true;
}

namespace
{
// Rounds to the nearest whole number, with halves going up, and clamps while still in double,
// because a value near 2^40 would not fit the int cast.
int ClampToBox(double v, double low, double high)
{
    return static_cast<int>(std::min(high, std::max(low, std::floor(v + 0.5))));
}
}  // namespace

bool CRasterPathSink::MoveTo(const CDoublePoint& point, const CMatrix3x3* matrix)
{
    CDoublePoint g;
    if (!ToGrid(point, matrix, &g))
        return false;
    // The unmapped point is kept for the curve flattening, which passes it through the matrix
    // itself.
    m_current = point;
    // These stay unclamped, while the grid receives the point clamped to the box.
    m_gridPoint = m_gridStart = g;
    m_rasterizer->Grid().MoveTo(ClampToBox(g.x, m_box[0], m_box[2]), ClampToBox(g.y, m_box[1], m_box[3]));
    return true;
}

bool CRasterPathSink::LineTo(const CDoublePoint& point, const CMatrix3x3* matrix)
{
    CDoublePoint g;
    if (!ToGrid(point, matrix, &g))
        return false;
    m_current = point;
    // This reads m_gridPoint as the segment's start, so that member may only be advanced
    // afterwards.
    TraceClipped(g);
    m_gridPoint = g;
    // The closing test compares unclamped points, since two different far points can clamp to the
    // same spot on the box. That is why tracing goes through TraceTo, which has no closing test of
    // its own. The correction goes to the grid's clamped start.
    if (g.x == m_gridStart.x && g.y == m_gridStart.y)
    {
        CCellGrid& grid = m_rasterizer->Grid();
        grid.CloseSubpath(grid.StartX(), grid.StartY());
    }
    return true;
}

void CRasterPathSink::TraceClipped(const CDoublePoint& to)
{
    CCellGrid& grid = m_rasterizer->Grid();
    const CDoublePoint from = m_gridPoint;
    auto inside = [this](const CDoublePoint& p) {
        return p.x >= m_box[0] && p.x <= m_box[2] && p.y >= m_box[1] && p.y <= m_box[3];
    };
    // Both ends are whole numbers within the box here, so the casts lose nothing.
    if (inside(from) && inside(to))
    {
        grid.TraceTo(static_cast<int>(to.x), static_cast<int>(to.y));
        return;
    }
    // Split where the segment crosses the box's sides; each piece, clamped
    // into the box, is straight: inside, along a side, or a corner.
    double cuts[6] = {0.0, 1.0};
    int n = 2;
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    const double sides[4] = {m_box[0], m_box[2], m_box[1], m_box[3]};
    for (int i = 0; i < 4; ++i)
    {
        const double d = i < 2 ? dx : dy;
        const double s = i < 2 ? from.x : from.y;
        // A segment parallel to a side never crosses it, and the division below needs d to be
        // nonzero.
        if (d == 0.0)
            continue;
        const double t = (sides[i] - s) / d;
        // Strictly between 0 and 1, so the ends are not entered twice; with at most four crossings
        // the six slots suffice.
        if (t > 0.0 && t < 1.0)
            cuts[n++] = t;
    }
    for (int i = 1; i < n; ++i)
        for (int j = i; j > 0 && cuts[j] < cuts[j - 1]; --j)
            std::swap(cuts[j], cuts[j - 1]);
    // Starts at 1 because cuts[0] is the point where the grid already stands. With a box side at
    // 202, a line from (0,0) to (1000,0) is cut at 0.202: it traces to 202, and the rest clamps to
    // a piece of no length. Pieces beyond the left side still run up or down along it, so their
    // crossings reach the left carry.
    for (int i = 1; i < n; ++i)
    {
        const double t = cuts[i];
        // The last piece uses the end point itself, so rounding in from + t * d cannot shift it.
        const double x = t == 1.0 ? to.x : from.x + t * dx;
        const double y = t == 1.0 ? to.y : from.y + t * dy;
        grid.TraceTo(ClampToBox(x, m_box[0], m_box[2]), ClampToBox(y, m_box[1], m_box[3]));
    }
}

// ---- CSpanIterator ----------------------------------------------------------------

CSpanIterator::CSpanIterator(CRasterizer* rasterizer) : m_rasterizer(rasterizer)
{
    const CCellGrid& grid = rasterizer->Grid();
    m_width = grid.Width();
    m_rows = grid.Rows();
    m_capacity = std::max(m_width, 10);
    m_spans = new (std::nothrow) CRasterSpan[static_cast<size_t>(m_capacity)];
    // The total includes cells beside the rectangle, so a row can count as filled without having a
    // cell inside it.
    for (int row = 0; row < m_rows; ++row)
        if (!grid.Row(row)->total.IsZero())
        {
            if (m_firstRow < 0)
                m_firstRow = row;
            m_lastRow = row;
        }
    const int factor = rasterizer->GetFactor();
    // With several rows filled, a last one that is the first sub-row of its pixel row is left out.
    // At factor 4, last row 8 is dropped and last row 9 is kept.
    m_dropLast = factor >= 2 && m_firstRow < m_lastRow && m_lastRow % factor == 0;
}

CSpanIterator::~CSpanIterator()
{
    delete[] m_spans;
}

int CSpanIterator::Release()
{
    // The count is copied because the object may be gone by the time it is returned.
    const int refs = --m_refs;
    if (refs == 0)
        delete this;
    return refs;
}

// Steps to the next sub-row and fills the one span buffer, so the spans of the previous call are
// overwritten. A row without spans still returns true with count 0; false means the end, or that
// there is no buffer.
bool CSpanIterator::NextRow(const CRasterSpan** spans, int* count)
{
    *spans = m_spans;
    *count = 0;
    if (m_row >= m_rows || m_spans == nullptr)
        return false;
    ++m_row;
    // Rows below m_lastRow are empty, so the iteration can end here.
    if (m_dropLast && m_row >= m_lastRow)
        return false;
    // One extra empty row follows the last grid row before the calls return false.
    if (m_row == m_rows)
        return true;
    int n = 0;
    // A row with too many spans is cut to those that fit and does not end the iteration.
    if (!m_rasterizer->RowSpans(m_row, m_spans, &n, m_capacity))
        n = std::min(n, m_capacity);
    // At factor 1 the closing column belongs to the span: 3-8 becomes 3-9, and the empty span 5-5
    // becomes the single column 5-6. At higher factors the ends stay as the rules wrote them.
    if (m_rasterizer->GetFactor() == 1)
        for (int i = 0; i < n; ++i)
            ++m_spans[i].end;
    *count = n;
    return true;
}

void CSpanIterator::GetInfo(int* xFactor, int* yFactor, int* rows, CIntRect* rect)
{
    *xFactor = *yFactor = m_rasterizer->GetFactor();
    *rows = m_rows;
    *rect = m_rasterizer->SubpixelRect();
}

// ---- CRasterizer ------------------------------------------------------------------

CRasterizer::CRasterizer(const CIntRect& subpixelRect, int evenOdd, int factor, int mode)
    : m_rect(subpixelRect), m_width(subpixelRect.Width()), m_factor(factor), m_evenOdd(evenOdd), m_mode(mode)
{
}

CRasterizer::~CRasterizer() = default;

int CRasterizer::Release()
{
    const int refs = --m_refs;
    if (refs == 0)
        delete this;
    return refs;
}

// Kept apart from the constructor so that a failed allocation can be reported; the grid has no
// records until this succeeds.
bool CRasterizer::InitGrid(bool useShared)
{
    return m_grid.Init(m_width, m_rect.Height(), useShared);
}

bool CRasterizer::RowSpans(int row, CRasterSpan* spans, int* count, int limit)
{
    // Outline mode is tested first, so m_evenOdd has no effect in it.
    if (m_mode == keRasterModeOutline)
        return m_grid.OutlineSpans(row, spans, count, limit);
    if (m_evenOdd != 0)
        return m_grid.EvenOddSpans(row, spans, count, limit);
    return m_grid.NonZeroSpans(row, spans, count, limit);
}

// Scales the pixel rectangle to sub-pixels, clips it to the rasterizer's rectangle and looks for a
// span that overlaps it.
bool CRasterizer::IntersectsRect(const CDoubleRect& rect)
{
    const double f = m_factor;
    const double x0 = std::max(rect.x0 * f, static_cast<double>(m_rect.left)) - m_rect.left;
    const double x1 = std::min(rect.x1 * f, static_cast<double>(m_rect.right)) - m_rect.left;
    const double y0 = std::max(rect.y0 * f, static_cast<double>(m_rect.top)) - m_rect.top;
    const double y1 = std::min(rect.y1 * f, static_cast<double>(m_rect.bottom)) - m_rect.top;
    // Written as negations so that NaN coordinates also end in false.
    if (!(x0 < x1) || !(y0 < y1))
        return false;
    std::vector<CRasterSpan> spans(static_cast<size_t>(std::max(m_width, 10)));
    // Sub-rows whose extent meets [y0, y1); spans as the iterator hands
    // them out (end-exclusive).
    const int first = static_cast<int>(std::floor(y0));
    // Rows the span iterator drops are not hit either.
    int firstFilled = -1;
    int lastFilled = -1;
    for (int row = 0; row < m_grid.Rows(); ++row)
        if (!m_grid.Row(row)->total.IsZero())
        {
            if (firstFilled < 0)
                firstFilled = row;
            lastFilled = row;
        }
    const bool dropLast = m_factor >= 2 && firstFilled < lastFilled && lastFilled % m_factor == 0;
    const int rowEnd = dropLast ? lastFilled : m_grid.Rows();
    // With y0 = 2.5 and y1 = 4 the rows tested are 2 and 3.
    const int last = std::min(static_cast<int>(std::ceil(y1)), rowEnd);
    const int extra = m_factor == 1 ? 1 : 0;
    for (int row = first; row < last; ++row)
    {
        int n = 0;
        RowSpans(row, spans.data(), &n, static_cast<int>(spans.size()));
        // Touching is not enough: at factor 1 the span 3-8 covers up to 9, so x0 = 8.5 hits and x0
        // = 9 misses.
        for (int i = 0; i < n; ++i)
            if (spans[static_cast<size_t>(i)].start < x1 && x0 < spans[static_cast<size_t>(i)].end + extra)
                return true;
    }
    return false;
}

// The divisions leave no remainder, because CreateRasterizer and Offset keep every edge a multiple
// of the factor.
void CRasterizer::GetBounds(CIntRect* out) const
{
    *out = CIntRect{m_rect.left / m_factor, m_rect.top / m_factor, m_rect.right / m_factor, m_rect.bottom / m_factor};
}

void CRasterizer::Offset(int dx, int dy)
{
    // Scaled in 64 bits and tested on all four edges before the first one changes, so a refused
    // move leaves the rectangle as it was.
    const int64_t sx = static_cast<int64_t>(dx) * m_factor;
    const int64_t sy = static_cast<int64_t>(dy) * m_factor;
    const int64_t limit = static_cast<int64_t>(kMaskCoordinateLimit) * 2 * kMaxRasterFactor;
    // Far moves are refused rather than wrapped.
    if (std::llabs(m_rect.left + sx) > limit || std::llabs(m_rect.right + sx) > limit ||
        std::llabs(m_rect.top + sy) > limit || std::llabs(m_rect.bottom + sy) > limit)
        return;
    m_rect.left += static_cast<int32_t>(sx);
    m_rect.right += static_cast<int32_t>(sx);
    m_rect.top += static_cast<int32_t>(sy);
    m_rect.bottom += static_cast<int32_t>(sy);
}

CSpanIterator* CRasterizer::CreateSpanIterator()
{
    CSpanIterator* it = new (std::nothrow) CSpanIterator(this);
    // An iterator without its span buffer is released here, so callers get either a usable one or
    // null.
    if (it != nullptr && !it->IsValid())
    {
        it->Release();
        return nullptr;
    }
    return it;
}

CRasterPathSink* CRasterizer::CreatePathSink()
{
    return new (std::nothrow) CRasterPathSink(this);
}

CRasterizer* CreateRasterizer(const CIntRect& pixelRect, int evenOdd, int factor, bool useShared, int mode)
{
    // A factor out of range is pulled to the nearest limit, not refused.
    factor = std::min(kMaxRasterFactor, std::max(kMinRasterFactor, factor));
    if (pixelRect.IsEmpty())
        return nullptr;
    const int64_t f = factor;
    const int64_t left = pixelRect.left * f;
    const int64_t top = pixelRect.top * f;
    const int64_t right = pixelRect.right * f;
    const int64_t bottom = pixelRect.bottom * f;
    const int64_t coordLimit = static_cast<int64_t>(kMaskCoordinateLimit) * 2 * kMaxRasterFactor;
    // Both size and position are tested in 64 bits before the casts below narrow them to 32.
    if (right - left > kMaxRasterSubpixels || bottom - top > kMaxRasterSubpixels || std::llabs(left) > coordLimit ||
        std::llabs(right) > coordLimit || std::llabs(top) > coordLimit || std::llabs(bottom) > coordLimit)
        return nullptr;
    const CIntRect rect{static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right),
                        static_cast<int32_t>(bottom)};
    CRasterizer* r = new (std::nothrow) CRasterizer(rect, evenOdd, factor, mode);
    if (r == nullptr)
        return nullptr;
    if (!r->InitGrid(useShared))
    {
        r->Release();
        return nullptr;
    }
    return r;
}

CIntRect MaskClip(const CIntRect* clip)
{
    // The OR is zero only when all four edges are zero. Such a clip counts as no clip, just like
    // null, whereas an empty clip such as 5, 5, 5, 5 is returned unchanged.
    if (clip != nullptr && (clip->left | clip->top | clip->right | clip->bottom) != 0)
        return *clip;
    return CIntRect{-kMaskCoordinateLimit, -kMaskCoordinateLimit, kMaskCoordinateLimit, kMaskCoordinateLimit};
}

bool ClipRoundOutRect(CIntRect* out, const CDoubleRect& rect, const CIntRect* clip)
{
    CIntRect c = MaskClip(clip);
    // The clip is widened by one pixel to the right and at the bottom; an edge already at
    // INT32_MAX stays, as adding one would overflow.
    c.right = c.right < INT32_MAX ? c.right + 1 : c.right;
    c.bottom = c.bottom < INT32_MAX ? c.bottom + 1 : c.bottom;
    CDoubleRect clipped;
    if (!ClipDoubleRect(&clipped, &c, &rect))
    {
        *out = CIntRect{0, 0, 0, 0};
        return false;
    }
    RoundOutRect(out, &clipped);
    return !out->IsEmpty();
}

// Unlike ClipRoundOutRect, this uses the clip without widening it. The result is zeroed first, so
// the early returns leave an empty rectangle.
bool PointsMaskBounds(CIntRect* out, const CDoublePoint* points, int count, const CIntRect* clip)
{
    *out = CIntRect{0, 0, 0, 0};
    CDoubleRect bounds;
    if (!GetPointsBounds(&bounds, points, count))
        return false;
    const CIntRect c = MaskClip(clip);
    CDoubleRect clipped;
    if (!ClipDoubleRect(&clipped, &c, &bounds))
        return false;
    RoundOutRect(out, &clipped);
    return !out->IsEmpty();
}
