/*
 * Renders the part of a zoomed image that a repaint needs into a fresh output image. RenderZoomed
 * turns the clip box into a source rectangle and chooses between plain copying and blending. Both
 * renderers map that rectangle back to zoomed pixels, prepare one table of column increments, then
 * walk the output rows, locking one source row at a time and copying the previous output row when
 * the result would be the same. Scoped objects switch the view format for the walk and put it back
 * on return or throw.
 */
#include "ui/ZoomRenderer.h"

#include "core/JResult.h"
#include "core/PixelFormat.h"
#include "core/PixelMath.h"
#include "core/RowAccess.h"
#include "core/SharedTables.h"
#include "core/VectorOps16.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace
{

constexpr int64_t kStepScale = 10000;

void ThrowIfFailed(CJResult result)
{
    const int code = result.GetCode();
    if (code != 0)
        throw CJException(code);
}

// Views an image in a format while it lives (rows read only) and restores
// its view format and cache mode after, thrown or not.
class CViewFormatScope
{
public:
    CViewFormatScope(CRasterImage& image, int format)
        : m_image(image), m_format(image.GetViewFormat()), m_mode(image.GetRowCacheMode())
    {
        // With the right format already set, the cache mode stays as it was too, and the
        // destructor has nothing to undo.
        if (m_format == format)
            return;
        ThrowIfFailed(image.SetViewFormat(format, keRowCacheReadOnly));
        m_changed = true;
    }
    ~CViewFormatScope()
    {
        // A failure here is not thrown: an exception leaving a destructor during unwinding would
        // end the process.
        if (m_changed)
            m_image.SetViewFormat(m_format, m_mode).GetCode();
    }
    CViewFormatScope(const CViewFormatScope&) = delete;
    CViewFormatScope& operator=(const CViewFormatScope&) = delete;

private:
    CRasterImage& m_image;
    int m_format;
    int m_mode;
    bool m_changed = false;
};

// Zoomed pixels of s: (floor(z s.left), floor(z s.top), ceil(z s.right),
// ceil(z s.bottom)) inside the visible rectangle; false when empty.
bool ZoomedTarget(const CIntRect& s, const CIntRect& visible, double zoom, CIntRect& d)
{
    // Rounding outward keeps zoomed pixels that s covers only in part: columns 1 to 4 at zoom 1.5
    // span 1.5 to 6 and give 1 to 6.
    const CIntRect zoomed = {TruncateToInt(std::floor(zoom * s.left)), TruncateToInt(std::floor(zoom * s.top)),
                             TruncateToInt(std::ceil(zoom * s.right)), TruncateToInt(std::ceil(zoom * s.bottom))};
    return IntersectRects(&d, &zoomed, &visible);
}

// Source index of a zoomed coordinate, kept inside the source: the
// truncated step maps the last zoomed pixels one past the edge.
int32_t SourceIndex(int32_t zoomed, int64_t step, int32_t size)
{
    // Widened first, because the product passes the 32-bit range from coordinate 214749 on.
    // Example of the clamp: with size 30000 and step 3333, coordinate 9999 gives 99990000 / 3333 =
    // 30000, so 29999 is returned.
    const int64_t index = int64_t(zoomed) * kStepScale / step;
    return index < size ? int32_t(index) : size - 1;
}

// Increments of the source pointer from column to column (the first from
// column 0), in bytes.
std::vector<ptrdiff_t> ColumnTable(const CIntRect& d, int64_t step, int32_t width, int bytesPerPixel)
{
    // The rectangle must not be empty. Example: zoom 2, columns 3 to 7 (exclusive), three bytes
    // per pixel: source columns 1, 2, 2, 3 give the increments 3, 3, 0, 3.
    std::vector<ptrdiff_t> table(size_t(d.Width()));
    int32_t previous = 0;
    for (int32_t x = d.left; x < d.right; ++x)
    {
        const int32_t sx = SourceIndex(x, step, width);
        table[size_t(x - d.left)] = ptrdiff_t(sx - previous) * bytesPerPixel;
        previous = sx;
    }
    return table;
}

// k moved toward c by a (0..255) through the multiply table T:
// k + T[(c - k) a] when c > k, else c + T[(k - c)(255 - a)].
inline uint32_t MixByTable(const uint8_t* table, uint32_t k, uint32_t c, uint32_t a)
{
    // The two branches keep the difference, and so the table index, from going negative. For k =
    // 100, c = 200, a = 128 the index is 100 x 128 = 12800; with k and c swapped it is 100 x 127 =
    // 12700.
    return c > k ? k + table[(c - k) * a] : c + table[(k - c) * (255u - a)];
}

// Blue, green, red of a 0x00BBGGRR colour in memory order.
void SplitColour(uint32_t colour, uint8_t bgr[3])
{
    bgr[0] = uint8_t(colour >> 16);
    bgr[1] = uint8_t(colour >> 8);
    bgr[2] = uint8_t(colour);
}

}  // namespace

int64_t ZoomStepOf(double zoom)
{
    const double step = std::trunc(zoom * double(kStepScale));
    // The negated test also catches NaN. A zoom of 0.00005 truncates to 0 and becomes 1, since
    // SourceIndex divides by the step.
    if (!(step >= 1.0))
        return 1;
    return step >= 9.0e18 ? int64_t(9.0e18) : int64_t(step);
}

bool RenderNearest(CRasterImage& source, const CIntRect& s, const CIntRect& visible, double zoom, CRasterImage& output,
                   CViewPoint& origin)
{
    CIntRect d;
    if (!ZoomedTarget(s, visible, zoom, d))
        return false;
    const int stored = source.GetStoredFormat();
    int format = stored;
    if (stored == keFormatIndex1 || stored == keFormatGrey)
        format = keFormatGrey;
    else if (stored == keFormatIndex4 || stored == keFormatIndex8)
        format = keFormatBGR;
    CViewFormatScope view(source, format);
    const int bits = CPixelFormat(format).BitsPerPixel();
    if (bits <= 0 || bits % 8 != 0)
        throw CJException(keErrInvalidArgument);
    const int bytesPerPixel = bits / 8;
    ThrowIfFailed(output.Create(d.Width(), d.Height(), format));

    const int64_t step = ZoomStepOf(zoom);
    const std::vector<ptrdiff_t> columns = ColumnTable(d, step, source.GetWidth(), bytesPerPixel);
    const size_t rowBytes = size_t(d.Width()) * size_t(bytesPerPixel);
    // No source row has this number, so the first pass builds its row and sets previousRow before
    // the copying branch can read it.
    int32_t previousSy = -1;
    const uint8_t* previousRow = nullptr;
    for (int32_t y = d.top; y < d.bottom; ++y)
    {
        uint8_t* out = output.GetRowPtr(y - d.top);
        const int32_t sy = SourceIndex(y, step, source.GetHeight());
        if (sy == previousSy)
        {
            // At zoom 3, zoomed rows 0 to 2 all show source row 0; only the first is built pixel
            // by pixel. The copy comes from the output, so no source row needs to be locked.
            std::memcpy(out, previousRow, rowBytes);
        }
        else
        {
            CRowLock row(source, sy);
            const uint8_t* in = row.GetPixels();
            uint8_t* pixel = out;
            for (ptrdiff_t increment : columns)
            {
                in += increment;
                std::memcpy(pixel, in, size_t(bytesPerPixel));
                pixel += bytesPerPixel;
            }
            previousSy = sy;
        }
        previousRow = out;
    }
    origin = {d.left, d.top};
    return true;
}

bool RenderBlended(CRasterImage& source, CRasterImage* mask, const CIntRect& s, const CIntRect& visible, double zoom,
                   CRasterImage& output, CViewPoint& origin, const CZoomColours& colours)
{
    CIntRect d;
    if (!ZoomedTarget(s, visible, zoom, d))
        return false;
    CViewFormatScope view(source, keFormatBGRA);
    const uint8_t* table = GetMultiplyTable();
    if (!table)
        throw CJException(keErrNoImage);
    // A mask of another size cannot be walked with the source's columns.
    const bool masked =
        mask && mask->HasPixels() && mask->GetWidth() == source.GetWidth() && mask->GetHeight() == source.GetHeight();
    // Declared after the source's scope, so the mask's format is restored first; an unused mask is
    // not switched at all.
    std::optional<CViewFormatScope> maskView;
    if (masked)
        maskView.emplace(*mask, keFormatGrey);
    ThrowIfFailed(output.Create(d.Width(), d.Height(), keFormatBGR));

    const int cell = colours.cell > 0 ? colours.cell : 1;
    uint8_t checker[2][3];
    SplitColour(colours.checker2, checker[0]);
    SplitColour(colours.checker1, checker[1]);
    uint8_t tint[3];
    SplitColour(colours.maskTint & 0xffffffu, tint);
    const uint32_t tintAlpha = colours.maskTint >> 24;

    const int64_t step = ZoomStepOf(zoom);
    const std::vector<ptrdiff_t> columns = ColumnTable(d, step, source.GetWidth(), 4);
    const size_t rowBytes = size_t(d.Width()) * 3;
    int32_t previousSy = -1;
    int previousParity = -1;
    const uint8_t* previousRow = nullptr;
    for (int32_t y = d.top; y < d.bottom; ++y)
    {
        uint8_t* out = output.GetRowPtr(y - d.top);
        const int32_t sy = SourceIndex(y, step, source.GetHeight());
        const int rowParity = (y / cell) & 1;
        // The checker row must match as well: at zoom 40 with cells of 10, source row 0 fills rows
        // 0 to 39, but rows 10, 20 and 30 each start a new cell row and are built again.
        if (sy == previousSy && rowParity == previousParity)
        {
            std::memcpy(out, previousRow, rowBytes);
            previousRow = out;
            continue;
        }
        CRowLock row(source, sy);
        const uint8_t* in = row.GetPixels();
        std::optional<CRowLock> maskRow;
        const uint8_t* m = nullptr;
        if (masked)
            m = maskRow.emplace(*mask, sy).GetPixels();
        uint8_t* pixel = out;
        int32_t x = d.left;
        for (ptrdiff_t increment : columns)
        {
            in += increment;
            // x and y are zoomed image coordinates, so the pattern stays fixed to the image
            // whichever part is rendered. With cells of 10, pixel (25, 13) has column cell 2 and
            // row parity 1, which selects checker[1].
            const uint8_t* k = checker[((x / cell) + rowParity) & 1];
            const uint32_t a = in[3];
            // The two extremes bypass the table: opaque pixels keep their exact colour, and the
            // colour bytes of fully transparent ones have no effect.
            if (a == 255)
            {
                pixel[0] = in[0];
                pixel[1] = in[1];
                pixel[2] = in[2];
            }
            else if (a == 0)
            {
                pixel[0] = k[0];
                pixel[1] = k[1];
                pixel[2] = k[2];
            }
            else
            {
                for (int c = 0; c < 3; ++c)
                    pixel[c] = uint8_t(MixByTable(table, k[c], in[c], a));
            }
            if (m)
            {
                // The increments count four-byte source pixels, while the mask has one byte per
                // pixel; a quarter of each moves by the same number of columns.
                m += increment / 4;
                const uint32_t unselected = 255u - *m;
                if (unselected != 0)
                {
                    // The tint goes over the finished pixel, checkerboard included. A mask value
                    // of 0 enters the product as 255, and 255 skips the tint.
                    const uint32_t coverage = RoundedByteProduct(unselected, tintAlpha) & 255u;
                    for (int c = 0; c < 3; ++c)
                        pixel[c] = uint8_t(MixByTable(table, pixel[c], tint[c], coverage));
                }
            }
            pixel += 3;
            ++x;
        }
        previousSy = sy;
        previousParity = rowParity;
        previousRow = out;
    }
    origin = {d.left, d.top};
    return true;
}

CIntRect RenderZoomed(CRasterImage& image, CRasterImage* mask, double zoom, CViewPoint offset, const CIntRect& clip,
                      const CIntRect& visible, const CZoomColours& colours, CRasterImage& output, CViewPoint& origin,
                      bool& rendered)
{
    rendered = false;
    const CIntRect none = {0, 0, 0, 0};
    if (clip.IsEmpty() || !image.HasPixels())
        return none;
    const CViewSize size = {image.GetWidth(), image.GetHeight()};
    const CViewSize zoomed = ZoomedDrawSize(size, zoom);
    const CIntRect area = {offset.x, offset.y, offset.x + zoomed.cx, offset.y + zoomed.cy};
    CIntRect c;
    if (!IntersectRects(&c, &clip, &area))
        return none;
    c = {c.left - offset.x, c.top - offset.y, c.right - offset.x, c.bottom - offset.y};
    // At zoom 2, clip columns 3 to 7 give floor(1.5) = 1 and ceil(3.5) + 1 = 5. The extra column
    // or row may lie past the image edge, where the intersection with the bounds cuts it off.
    const CIntRect wanted = {TruncateToInt(std::floor(c.left / zoom)), TruncateToInt(std::floor(c.top / zoom)),
                             TruncateToInt(std::ceil(c.right / zoom) + 1),
                             TruncateToInt(std::ceil(c.bottom / zoom) + 1)};
    const CIntRect bounds = {0, 0, size.cx, size.cy};
    CIntRect s;
    if (!IntersectRects(&s, &wanted, &bounds))
        return none;
    const bool alpha = CPixelFormat(image.GetStoredFormat()).HasAlpha();
    // A mask of another size still leads to RenderBlended, which then draws without the tint.
    if (!alpha && !(mask && mask->HasPixels()))
        rendered = RenderNearest(image, s, visible, zoom, output, origin);
    else
        rendered = RenderBlended(image, mask, s, visible, zoom, output, origin, colours);
    // Returned even when none of it was visible; `rendered` alone tells whether output and origin
    // were set.
    return s;
}
