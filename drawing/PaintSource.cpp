/*
 * Supplies paint one row at a time, either into a target image or into a row buffer owned by the
 * source. Begin sizes that buffer to the target's width, RenderRow fills spans, and End frees the
 * buffer. The solid source also picks and binds a row operation in Begin, so its rows have to be
 * rendered between Begin and End.
 */
#include "drawing/PaintSource.h"

#include "core/PaletteSearch.h"
#include "core/RowAccess.h"

CPaintSource::~CPaintSource() = default;

bool CPaintSource::Begin(const CPaintTarget& target)
{
    // Reset before any check, so after a failed Begin UseOwnRow refuses every non-empty row that
    // has no pixels of its own.
    m_rowWidth = 0;
    if (target.image == nullptr)
        return false;
    const int width = target.image->GetWidth();
    // The width limit keeps width * 4, the buffer's size at 4 bytes per pixel, within int range.
    if (width <= 0 || width > INT32_MAX / 4 || m_row.Reserve(width * 4) != 0)
        return false;
    m_rowWidth = width;
    return true;
}

bool CPaintSource::End()
{
    m_row.Free();
    m_rowWidth = 0;
    return true;
}

bool CPaintSource::UseOwnRow(CRowSpan& row)
{
    if (row.pixels == nullptr)
    {
        if (row.count > m_rowWidth)
            return false;
        // The span now points into the source's own buffer, so its pixels last only until End
        // frees it.
        row.pixels = m_row.data;
        row.format = keFormatBGRA;
        row.paletteCount = 0;
        row.palette = nullptr;
    }
    return true;
}

void CPaintSource::RenderRect(CRasterImage& image, const CIntRect* rect, int x, int y)
{
    CIntRect r;
    ClipRectToImage(r, image, rect);
    if (r.IsEmpty())
        return;
    CRowSpan span{};
    DescribeTargetRow(span, image);
    const int bits = CPixelFormat(span.format).BitsPerPixel();
    for (int j = r.top; j < r.bottom; ++j)
    {
        uint8_t* row = image.GetRowPtr(j);
        span.count = r.Width();
        // The bit offset is multiplied in 64 bits before it becomes bytes: column 10 at 24 bits
        // per pixel starts at byte 30.
        span.pixels = row + static_cast<ptrdiff_t>(static_cast<int64_t>(r.left) * bits / 8);
        span.x = x;
        span.y = y + (j - r.top);
        RenderRow(span);
        image.UnlockRow(j);
    }
}

bool IsPaletteCachedFormat(int format)
{
    return format == keFormatGrey || format == keFormatGreyA || CPixelFormat(format).IsIndexed();
}

void DescribeTargetRow(CRowSpan& span, const CRasterImage& image)
{
    const int format = image.GetViewFormat();
    span.format = format;
    span.paletteCount = format == keFormatGrey ? 0 : image.GetEffectivePaletteSize();
    span.palette = reinterpret_cast<const uint8_t*>(image.GetEffectivePalette());
    span.imageWidth = image.GetWidth();
    span.imageHeight = image.GetHeight();
}

// ---- CSolidSource ----------------------------------------------------------------

// clang-format off
CSolidSource::CSolidSource(uint32_t color) : m_color(color), m_fill(color, -1), m_blend(color) {}
// clang-format on

bool CSolidSource::Begin(const CPaintTarget& target)
{
    if (!CPaintSource::Begin(target))
        return false;
    DescribeTargetRow(m_pair.dst, *target.image);
    m_pair.src = CRowSpan{};
    CRowOp* op = &m_fill;
    // The palette search runs once per Begin instead of once per row. These formats use the fill
    // whatever the colour's alpha, while for other formats an alpha below 255, such as 128,
    // selects blending.
    if (IsPaletteCachedFormat(m_pair.dst.format))
        m_fill.paletteIndex = NearestPaletteIndex(
            static_cast<uint8_t>(m_color), static_cast<uint8_t>(m_color >> 8), static_cast<uint8_t>(m_color >> 16),
            target.image->GetEffectivePalette(), target.image->GetEffectivePaletteSize());
    else if ((m_color >> 24) != 255)
        op = &m_blend;
    m_executor.Bind(op, &m_pair, keRowFnAuto);
    return true;
}

bool CSolidSource::End()
{
    m_executor.Reset();
    // Clears the index so that a later Begin on a target without a palette does not inherit it.
    m_fill.paletteIndex = -1;
    return CPaintSource::End();
}

void CSolidSource::RenderRow(CRowSpan& row)
{
    if (row.count <= 0 || !UseOwnRow(row))
        return;
    // BGRA rows, the source's own buffer among them, receive the colour with its alpha as it
    // stands and bypass the bound operation.
    if (row.format == keFormatBGRA)
    {
        FillRow32(row.pixels, m_color, row.count);
        return;
    }
    m_pair.dst = row;
    m_executor.RunRow(&m_pair);
}
