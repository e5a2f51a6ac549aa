/*
 * Fills a block rectangle from source positions that may lie partly or wholly outside the source
 * image. FillOutside validates the request, copies directly when everything lies inside, and
 * otherwise hands over to one function per wrap mode. Those functions bring in real pixels through
 * CopyInside, which locks one source band at a time, and then build the rest from pixels already
 * in the destination or from the background pixel. Pixels move as raw bytes, so both sides need
 * the same number of bytes per pixel.
 */
#include "drawing/OutsideFill.h"

#include <algorithm>
#include <cstring>

#include "drawing/ByteHelpers.h"
#include "drawing/ImageBlockSource.h"

namespace
{

// There is no range check here, so x and y must already be known to lie in the block. The offsets
// are computed in pointer width, which keeps large blocks from overflowing an int.
uint8_t* PixelAt(const CBandDescriptor& block, int64_t x, int64_t y, int bpp)
{
    return block.pixels + static_cast<ptrdiff_t>(y) * block.stride + static_cast<ptrdiff_t>(x) * bpp;
}

int64_t FloorMod(int64_t v, int64_t n)
{
    // The % operator truncates toward zero and keeps the sign of v, so -1 % 5 is -1 and has to be
    // raised to 4. A multiple such as -10 gives 0 and stays as it is.
    const int64_t m = v % n;
    return m < 0 ? m + n : m;
}

bool IsInsideBlock(const CBandDescriptor& block, const CIntRect& rect)
{
    // Right and bottom are exclusive, so they may equal the block's size. An empty rectangle
    // counts as not inside, which lets callers reject both cases with one test.
    return !rect.IsEmpty() && rect.left >= 0 && rect.top >= 0 && rect.right <= block.width &&
           rect.bottom <= block.height;
}

// Unlocks a band on every path out of a copy.
class CBandLock
{
public:
    CBandLock(const CImageBlockSource& source, const CBandPosition& position, CBandDescriptor* band)
        : m_source(source), m_position(position)
    {
        // If this call throws, the constructor has not finished and the destructor does not run,
        // so a band that was never locked is not unlocked.
        source.LockBand(position, band);
    }
    ~CBandLock()
    {
        // The band was just locked, so unlocking it cannot fail.
        try
        {
            m_source.UnlockBand(m_position);
        }
        catch (const CJException&)
        {
        }
    }
    CBandLock(const CBandLock&) = delete;
    CBandLock& operator=(const CBandLock&) = delete;

private:
    // Held by reference, so the source has to outlive the lock.
    const CImageBlockSource& m_source;
    CBandPosition m_position;
};

// Copies a rectangle lying inside the source to (dx, dy) of the block, band by band.
void CopyInside(const CBandDescriptor& dst, int dx, int dy, const CImageBlockSource& source, const CIntRect& srcRect)
{
    CBandPosition first;
    CBandPosition end;
    source.GetBandSpan(srcRect, &first, &end);
    // The end position is exclusive in both directions.
    for (int row = first.row; row < end.row; ++row)
        for (int column = first.column; column < end.column; ++column)
        {
            const CBandPosition position{column, row};
            const CIntRect bandRect = source.GetBandRect(position);
            CIntRect part;
            // The test comes before the lock, so a band that contributes no pixels is not locked
            // at all.
            if (!IntersectRects(&part, &bandRect, &srcRect))
                continue;
            CBandDescriptor band;
            CBandLock lock(source, position, &band);
            // The overlap is rebased to the band's own origin for reading and to the requested
            // rectangle for writing. With a band covering columns 64..128 and a request for
            // 60..100, the overlap is 64..100, read from local columns 0..36 and written 4 pixels
            // right of dx.
            const CIntRect local = {part.left - bandRect.left, part.top - bandRect.top, part.right - bandRect.left,
                                    part.bottom - bandRect.top};
            CopyBlock(dst, dx + part.left - srcRect.left, dy + part.top - srcRect.top, band, local);
        }
}

// Makes each of the rectangle's rows periodic with a period of `period`
// pixels already written at its start.
void ExtendRowsPeriodic(const CBandDescriptor& dst, const CIntRect& rect, int rows, int period, int bpp)
{
    const int width = rect.Width();
    if (period >= width)
        return;
    // The period must be positive because it divides the width. A width of 10 with a period of 3
    // gives 3 whole repeats and a tail of 1 pixel.
    const int periodBytes = period * bpp;
    const int times = width / period;
    const int tail = (width - times * period) * bpp;
    for (int j = 0; j < rows; ++j)
    {
        uint8_t* row = PixelAt(dst, rect.left, rect.top + j, bpp);
        uint8_t* end = RepeatBytes(row, row, periodBytes, times);
        // The tail is a partial period, taken from the row's start because the row begins on a
        // period boundary.
        std::memcpy(end, row, static_cast<size_t>(tail));
    }
}

// Rows from `period` on repeat the rows above them.
void ExtendColumnsPeriodic(const CBandDescriptor& dst, const CIntRect& rect, int period, int bpp)
{
    const size_t bytes = static_cast<size_t>(rect.Width()) * static_cast<size_t>(bpp);
    // Going downward lets rows written earlier in the loop serve as sources. With a period of 2
    // and 5 rows, row 2 copies row 0, row 3 copies row 1 and row 4 copies the new row 2. Nothing
    // happens when the period already covers the height.
    for (int j = period; j < rect.Height(); ++j)
        std::memcpy(PixelAt(dst, rect.left, rect.top + j, bpp), PixelAt(dst, rect.left, rect.top + j - period, bpp),
                    bytes);
}

// One run of a mirrored period: `length` destination pixels from `offset`
// take source pixels start .. start + length - 1, reversed when mirrored.
struct CMirrorRun
{
    int offset;
    int start;
    int length;
    bool reversed;
};

// The runs covering `count` (at most 2n) positions from s.
int MirrorRuns(CMirrorRun runs[3], int64_t s, int count, int n)
{
    // Twice the size is taken in 64 bits because it may not fit an int.
    const int64_t period = 2 * static_cast<int64_t>(n);
    int64_t m = FloorMod(s, period);
    int k = 0;
    int used = 0;
    while (k < count)
    {
        // Three entries are enough for 2n positions: a run ends at a fold or at the end of the
        // count, and folds are n apart, so the worst case is a partial run, a full one and another
        // partial one.
        CMirrorRun& run = runs[used++];
        run.offset = k;
        if (m < n)
        {
            run.length = static_cast<int>(std::min<int64_t>(n - m, count - k));
            run.start = static_cast<int>(m);
            run.reversed = false;
        }
        else
        {
            run.length = static_cast<int>(std::min<int64_t>(period - m, count - k));
            // Mirrored position m reads source pixel 2n - 1 - m, so a run reads downward and its
            // lowest pixel is 2n - m - length. With n = 4, s = -2 and count = 8, m starts at 6 and
            // the runs are pixels 0..1 reversed, 0..3 forward and 2..3 reversed.
            run.start = static_cast<int>(period - m - run.length);
            run.reversed = true;
        }
        k += run.length;
        // A run cut by a fold leaves m at n or, after the modulo, at 0, so the direction changes
        // on the next pass.
        m = (m + run.length) % period;
    }
    return used;
}

// The template part of one axis for clamping: destination offset, count and
// the first source position.
struct CClampAxis
{
    int offset;
    int count;
    int start;
};

CClampAxis ClampAxis(int64_t s, int length, int n)
{
    // The span is cut to the source, and the cut on the left becomes the destination offset. For s
    // = -3, length 10 and n = 5 the result is offset 3, count 5 and start 0, which leaves 2
    // positions on the right to be filled from the edge.
    const int64_t inside0 = std::max<int64_t>(s, 0);
    const int64_t inside1 = std::min<int64_t>(s + length, n);
    if (inside1 > inside0)
        return {static_cast<int>(inside0 - s), static_cast<int>(inside1 - inside0), static_cast<int>(inside0)};
    // A span that misses the source still yields one pixel, the nearest edge, so the caller has
    // something to extend. Spans to the right take n - 1 and spans to the left take 0.
    return {0, 1, s >= n ? n - 1 : 0};
}

}  // namespace

int BlockBytesPerPixel(int format)
{
    const int bits = CPixelFormat(format).BitsPerPixel();
    return bits >= 8 && bits % 8 == 0 ? bits / 8 : 0;
}

COutsideGrid SplitOutside3x3(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int width, int height)
{
    COutsideGrid grid;
    grid.columns[0] = x0;
    // Each edge is held between its neighbours so that the edges never decrease. Columns -3..10
    // over a width of 5 give -3, 0, 5, 10, while columns 7..9 give 7, 7, 7, 9, where only the last
    // cell has any width.
    grid.columns[1] = std::min<int64_t>(std::max<int64_t>(x0, 0), x1);
    grid.columns[2] = std::max<int64_t>(std::min<int64_t>(x1, width), grid.columns[1]);
    grid.columns[3] = x1;
    grid.rows[0] = y0;
    grid.rows[1] = std::min<int64_t>(std::max<int64_t>(y0, 0), y1);
    grid.rows[2] = std::max<int64_t>(std::min<int64_t>(y1, height), grid.rows[1]);
    grid.rows[3] = y1;
    return grid;
}

void FillOutside(const CBandDescriptor& dst, const CIntRect& rect, const CImageBlockSource& source, int64_t x,
                 int64_t y, int wrapMode, const uint8_t* background)
{
    if (!IsInsideBlock(dst, rect))
        return;
    const int width = source.GetWidth();
    const int height = source.GetHeight();
    const int bpp = BlockBytesPerPixel(dst.format);
    // Only the pixel sizes are compared, not the format codes, and no conversion takes place
    // later. An empty source has to stop here because the wrap functions divide by its size.
    if (width <= 0 || height <= 0 || bpp == 0 || bpp != BlockBytesPerPixel(source.GetPixelFormat()))
        return;
    // When the request lies wholly inside the source the wrap mode makes no difference. The sums
    // are 64-bit, and passing the test also proves that x and y fit the int casts.
    if (x >= 0 && y >= 0 && x + rect.Width() <= width && y + rect.Height() <= height)
    {
        const int sx = static_cast<int>(x);
        const int sy = static_cast<int>(y);
        CopyInside(dst, rect.left, rect.top, source, {sx, sy, sx + rect.Width(), sy + rect.Height()});
        return;
    }
    switch (wrapMode)
    {
    case keWrapRepeat: FillOutsideTile(dst, rect, source, x, y); break;
    case keWrapClamp: FillOutsideClamp(dst, rect, source, x, y); break;
    case keWrapMirror: FillOutsideMirror(dst, rect, source, x, y); break;
    // Every mode without its own case ends here, not just the background mode.
    default: FillOutsideBackground(dst, rect, source, x, y, background); break;
    }
}

void FillOutsideTile(const CBandDescriptor& dst, const CIntRect& rect, const CImageBlockSource& source, int64_t x,
                     int64_t y)
{
    const int width = source.GetWidth();
    const int height = source.GetHeight();
    const int bpp = BlockBytesPerPixel(dst.format);
    // One period is enough to read from the source, and less when the rectangle is smaller than
    // the source.
    const int pw = std::min(rect.Width(), width);
    const int ph = std::min(rect.Height(), height);
    const int sx = static_cast<int>(FloorMod(x, width));
    const int sy = static_cast<int>(FloorMod(y, height));
    // One period, starting at (sx, sy) and wrapping at most once per axis.
    const int w0 = std::min(pw, width - sx);
    const int h0 = std::min(ph, height - sy);
    CopyInside(dst, rect.left, rect.top, source, {sx, sy, sx + w0, sy + h0});
    // The first copy stops at the source's right edge and this one continues from column 0. With a
    // width of 10, x = -3 and a rectangle 25 wide, sx is 7, so 3 columns come first and 7 follow.
    // The two copies after it do the same for the rows and the corner.
    if (w0 < pw)
        CopyInside(dst, rect.left + w0, rect.top, source, {0, sy, pw - w0, sy + h0});
    if (h0 < ph)
        CopyInside(dst, rect.left, rect.top + h0, source, {sx, 0, sx + w0, ph - h0});
    if (w0 < pw && h0 < ph)
        CopyInside(dst, rect.left + w0, rect.top + h0, source, {0, 0, pw - w0, ph - h0});
    // Rows have to be completed first, because the column step copies full-width rows. Only the
    // first ph rows hold pixels at this point, so only those are extended.
    ExtendRowsPeriodic(dst, rect, ph, pw, bpp);
    ExtendColumnsPeriodic(dst, rect, ph, bpp);
}

void FillOutsideMirror(const CBandDescriptor& dst, const CIntRect& rect, const CImageBlockSource& source, int64_t x,
                       int64_t y)
{
    const int width = source.GetWidth();
    const int height = source.GetHeight();
    const int bpp = BlockBytesPerPixel(dst.format);
    // The minimum with the rectangle's size brings the doubled source size back into int range.
    const int pw = static_cast<int>(std::min<int64_t>(rect.Width(), 2 * static_cast<int64_t>(width)));
    const int ph = static_cast<int>(std::min<int64_t>(rect.Height(), 2 * static_cast<int64_t>(height)));
    CMirrorRun columns[3];
    CMirrorRun rows[3];
    const int columnRuns = MirrorRuns(columns, x, pw, width);
    const int rowRuns = MirrorRuns(rows, y, ph, height);
    for (int j = 0; j < rowRuns; ++j)
        for (int i = 0; i < columnRuns; ++i)
        {
            const CMirrorRun& c = columns[i];
            const CMirrorRun& r = rows[j];
            const int dx = rect.left + c.offset;
            const int dy = rect.top + r.offset;
            CopyInside(dst, dx, dy, source, {c.start, r.start, c.start + c.length, r.start + r.length});
            // The flip is done on the copied cell in the destination, which leaves the source
            // untouched. Each cell has its own pair of directions, so it must be flipped before
            // the next steps replicate it.
            if (c.reversed || r.reversed)
                FlipBlock(dst, {dx, dy, dx + c.length, dy + r.length}, c.reversed ? -1 : 1, r.reversed ? -1 : 1);
        }
    ExtendRowsPeriodic(dst, rect, ph, pw, bpp);
    ExtendColumnsPeriodic(dst, rect, ph, bpp);
}

void FillOutsideClamp(const CBandDescriptor& dst, const CIntRect& rect, const CImageBlockSource& source, int64_t x,
                      int64_t y)
{
    const int bpp = BlockBytesPerPixel(dst.format);
    const CClampAxis columns = ClampAxis(x, rect.Width(), source.GetWidth());
    const CClampAxis rows = ClampAxis(y, rect.Height(), source.GetHeight());
    const int dx = rect.left + columns.offset;
    const int dy = rect.top + rows.offset;
    CopyInside(dst, dx, dy, source,
               {columns.start, rows.start, columns.start + columns.count, rows.start + rows.count});
    // Edge columns extend left and right of the copied rows.
    const int right = columns.offset + columns.count;
    // Only the rows that came from the source are widened here. The rows above and below are
    // copied from these finished rows, which is how the corners receive the corner pixels without
    // separate handling.
    for (int j = 0; j < rows.count; ++j)
    {
        const int yy = dy + j;
        if (columns.offset > 0)
            FillBlockRect(dst, {rect.left, yy, dx, yy + 1}, PixelAt(dst, dx, yy, bpp));
        if (right < rect.Width())
            FillBlockRect(dst, {rect.left + right, yy, rect.right, yy + 1},
                          PixelAt(dst, rect.left + right - 1, yy, bpp));
    }
    // Edge rows extend up and down.
    const size_t bytes = static_cast<size_t>(rect.Width()) * static_cast<size_t>(bpp);
    // The first copied row sits at dy, directly below the rows filled here.
    for (int j = 0; j < rows.offset; ++j)
        std::memcpy(PixelAt(dst, rect.left, rect.top + j, bpp), PixelAt(dst, rect.left, dy, bpp), bytes);
    for (int j = rows.offset + rows.count; j < rect.Height(); ++j)
        std::memcpy(PixelAt(dst, rect.left, rect.top + j, bpp), PixelAt(dst, rect.left, dy + rows.count - 1, bpp),
                    bytes);
}

void FillOutsideBackground(const CBandDescriptor& dst, const CIntRect& rect, const CImageBlockSource& source, int64_t x,
                           int64_t y, const uint8_t* background)
{
    static const uint8_t kZeroPixel[8] = {};
    const uint8_t* pixel = background != nullptr ? background : kZeroPixel;
    const COutsideGrid grid =
        SplitOutside3x3(x, y, x + rect.Width(), y + rect.Height(), source.GetWidth(), source.GetHeight());
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
        {
            // Cells without width or height are common, for instance when the rectangle misses the
            // source on one side, and are skipped.
            if (grid.columns[i] >= grid.columns[i + 1] || grid.rows[j] >= grid.rows[j + 1])
                continue;
            // Subtracting x and y turns source positions back into offsets within the rectangle.
            // These are at most its width and height, so the narrowing is lossless even for very
            // distant positions.
            const CIntRect cell = {rect.left + static_cast<int>(grid.columns[i] - x),
                                   rect.top + static_cast<int>(grid.rows[j] - y),
                                   rect.left + static_cast<int>(grid.columns[i + 1] - x),
                                   rect.top + static_cast<int>(grid.rows[j + 1] - y)};
            // A non-empty middle cell has its edges between 0 and the source size, so its
            // positions fit an int.
            if (i == 1 && j == 1)
                CopyInside(dst, cell.left, cell.top, source,
                           {static_cast<int>(grid.columns[1]), static_cast<int>(grid.rows[1]),
                            static_cast<int>(grid.columns[2]), static_cast<int>(grid.rows[2])});
            else
                FillBlockRect(dst, cell, pixel);
        }
}

void FillBlockRect(const CBandDescriptor& block, const CIntRect& rect, const uint8_t* pixel)
{
    const int bpp = BlockBytesPerPixel(block.format);
    if (bpp == 0 || !IsInsideBlock(block, rect))
        return;
    uint8_t* first = PixelAt(block, rect.left, rect.top, bpp);
    // The pixel may lie inside the first row (edge extension): copy it out first.
    uint8_t value[8];
    std::memcpy(value, pixel, static_cast<size_t>(bpp));
    RepeatBytes(first, value, bpp, rect.Width());
    const size_t bytes = static_cast<size_t>(rect.Width()) * static_cast<size_t>(bpp);
    // The remaining rows are whole-row copies of the first one, so the pixel pattern is built only
    // once.
    for (int j = rect.top + 1; j < rect.bottom; ++j)
        std::memcpy(PixelAt(block, rect.left, j, bpp), first, bytes);
}

void CopyBlock(const CBandDescriptor& dst, int x, int y, const CBandDescriptor& src, const CIntRect& srcRect)
{
    const int bpp = BlockBytesPerPixel(dst.format);
    if (bpp == 0 || bpp != BlockBytesPerPixel(src.format) || !IsInsideBlock(src, srcRect))
        return;
    const CIntRect target = {x, y, x + srcRect.Width(), y + srcRect.Height()};
    // A target that sticks out of the block is refused as a whole and not clipped, so callers have
    // to cut the rectangle beforehand.
    if (!IsInsideBlock(dst, target))
        return;
    const size_t bytes = static_cast<size_t>(srcRect.Width()) * static_cast<size_t>(bpp);
    // Rows are copied with memcpy, so source and destination rows must not overlap in memory.
    for (int j = 0; j < srcRect.Height(); ++j)
        std::memcpy(PixelAt(dst, x, y + j, bpp), PixelAt(src, srcRect.left, srcRect.top + j, bpp), bytes);
}

void ReadSourcePixel(int row, int column, const CImageBlockSource& source, uint8_t* pixel)
{
    const int bpp = BlockBytesPerPixel(source.GetPixelFormat());
    // For packed formats the output pixel is left unwritten, so the caller must not rely on it
    // there.
    if (bpp == 0)
        return;
    // This function takes the row first, while the band lookup takes the column first. The
    // position must lie inside the source, since nothing here wraps or clamps it.
    const CBandPosition position = source.GetBandPosition(column, row);
    const CIntRect bandRect = source.GetBandRect(position);
    CBandDescriptor band;
    CBandLock lock(source, position, &band);
    std::memcpy(pixel, PixelAt(band, column - bandRect.left, row - bandRect.top, bpp), static_cast<size_t>(bpp));
}

void FlipBlock(const CBandDescriptor& block, const CIntRect& rect, int xDirection, int yDirection)
{
    const int bpp = BlockBytesPerPixel(block.format);
    if (bpp == 0 || !IsInsideBlock(block, rect))
        return;
    if (xDirection < 0)
        for (int j = rect.top; j < rect.bottom; ++j)
            ReverseElements(PixelAt(block, rect.left, j, bpp), rect.Width(), bpp);
    if (yDirection < 0)
    {
        const int bytes = rect.Width() * bpp;
        // Rows are swapped from the outside in until the indices meet. With 5 rows, 0 swaps with 4
        // and 1 with 3, and the middle row stays. After a horizontal pass this completes a half
        // turn.
        for (int top = rect.top, bottom = rect.bottom - 1; top < bottom; ++top, --bottom)
            SwapBytes(PixelAt(block, rect.left, top, bpp), PixelAt(block, rect.left, bottom, bpp), bytes);
    }
}
