// The band interface: band positions, rectangles and locks.
#include "core/RasterImage.h"

// Maps an image's view onto the horizontal bands that store its pixels, and hands out those pixels
// one band at a time. A caller turns a view point into a band position, asks for the part of that
// band inside the view, then locks the band for a descriptor and unlocks it when done, as
// CopyBands does. Positions count bands of the whole storage while rectangles are relative to the
// view, and the image's origin converts between the two. Locks are counted per band, so each
// successful lock needs one unlock.
CJResult CRasterImage::GetBandPosition(int x, int y, CBandPosition* position) const
{
    if (x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight())
    {
        *position = {INT_MIN, INT_MIN};
        return CJResult(keErrInvalidArgument);
    }
    *position = {0, (m_originY + y) / kImageBandRows};
    return CJResult();
}

// Intersects band and view in storage rows, then subtracts the origin. With 128-row bands, an
// origin row of 100 and a view 200 rows high, band 1 covers rows 128 to 256 and comes back as 28
// to 156. A band wholly outside the view is an error and leaves an empty rectangle.
CJResult CRasterImage::GetBandRect(const CBandPosition& position, CIntRect* rect) const
{
    *rect = {0, 0, 0, 0};
    if (position.column != 0 || position.row < 0 || position.row >= m_storage.bandCount)
        return CJResult(keErrInvalidArgument);
    const CImageBand& band = m_storage.bands[position.row];
    const int bandTop = position.row * kImageBandRows;
    const CIntRect bandRows = {m_originX, bandTop, m_originX + GetWidth(), bandTop + band.rows};
    const CIntRect view = {m_originX, m_originY, m_originX + GetWidth(), m_originY + GetHeight()};
    CIntRect inside = {0, 0, 0, 0};
    if (!IntersectRects(&inside, &bandRows, &view))
        return CJResult(keErrInvalidArgument);
    *rect = {0, inside.top - m_originY, GetWidth(), inside.bottom - m_originY};
    return CJResult();
}

CJResult CRasterImage::GetBandSpan(const CIntRect& rect, CBandPosition* first, CBandPosition* end) const
{
    CJResult result = GetBandPosition(rect.left, rect.top, first);
    if (!result.IsEmpty())
        return result;
    result = GetBandPosition(rect.right - 1, rect.bottom - 1, end);
    if (!result.IsEmpty())
        return result;
    // The end position is exclusive, so a last pixel in band 2 gives row 3 and column 1.
    end->column += 1;
    end->row += 1;
    return CJResult();
}

CJResult CRasterImage::LockBand(const CBandPosition& position, CBandDescriptor* descriptor) const
{
    if (!HasPixels())
        return CJResult(keErrNoImage);
    if (position.column != 0 || position.row < 0 || position.row >= m_storage.bandCount)
        return CJResult(keErrInvalidArgument);
    CIntRect rect;
    CJResult result = GetBandRect(position, &rect);
    if (!result.IsEmpty())
        return result;
    CImageBand& band = m_storage.bands[position.row];
    if (!LockBandMemory(band))
        return CJResult(keErrNoImage);
    if (band.format == keFormatNone || band.width == 0 || band.rows == 0 || band.stride == 0)
    {
        // The lock has been counted by now, so this error path must give it back.
        UnlockBand(position);
        return CJResult(keErrNoImage);
    }
    // Only the first visible band can start part-way down: with an origin row of 100, band 0 gives
    // 100 and band 1 gives 28 + 100 - 128 = 0.
    const int rowInBand = rect.top + m_originY - position.row * kImageBandRows;
    descriptor->format = band.format;
    descriptor->width = rect.Width();
    descriptor->height = rect.Height();
    descriptor->pixels = band.base + static_cast<ptrdiff_t>(rowInBand) * band.stride +
                         static_cast<ptrdiff_t>(static_cast<int64_t>(m_originX) * m_bitsPerPixel / 8);
    descriptor->stride = band.stride;
    if (CPixelFormat(m_viewFormat).IsIndexed())
    {
        descriptor->paletteSize = GetEffectivePaletteSize();
        descriptor->palette = GetEffectivePalette();
    }
    else
    {
        descriptor->paletteSize = 0;
        descriptor->palette = nullptr;
    }
    return CJResult();
}

CJResult CRasterImage::UnlockBand(const CBandPosition& position) const
{
    if (position.column != 0 || position.row < 0 || position.row >= m_storage.bandCount)
        return CJResult(keErrInvalidArgument);
    CImageBand& band = m_storage.bands[position.row];
    // Memory is released with the last lock only; a surplus call at count 0 changes nothing.
    // Creation takes one count per band for the row table, so an unmatched unlock could invalidate
    // its pointers.
    if (band.lockCount > 0 && --band.lockCount == 0)
    {
        band.lock.Unlock();
        band.base = nullptr;
    }
    return CJResult();
}

bool CRasterImage::LockBandMemory(CImageBand& band)
{
    // Only the first lock maps the memory; nested locks reuse the base and raise the count.
    if (band.lockCount <= 0)
    {
        band.lockCount = 0;
        band.base = nullptr;
        CBlockLock* locked = nullptr;
        try
        {
            locked = band.lock.Lock(band.buffer, static_cast<uint32_t>(band.regionOffset),
                                    static_cast<uint32_t>(band.regionSize));
        }
        catch (const CJException&)
        {
            locked = nullptr;
        }
        if (locked == nullptr || band.lock.GetAddress() == nullptr)
            return false;
        uint8_t* address = static_cast<uint8_t*>(band.lock.GetAddress());
        // The top row: for bottom-up rows the last row in memory order.
        band.base = band.stride < 0 ? address - static_cast<ptrdiff_t>(band.stride) * (band.rows - 1) : address;
    }
    if (band.base == nullptr)
        return false;
    ++band.lockCount;
    return true;
}
