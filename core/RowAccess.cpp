/*
 * Hands out pointers to pixel rows, either straight into the stored pixels or, when a converting
 * view is in force, into buffers filled on lock and written back on unlock. SetViewFormat and
 * SetChannelView look up a converter pair and give it to SetRowCache, which makes one entry per
 * row plus a last one holding a spare buffer. LockRow and UnlockRow then work on those entries by
 * lock count, so each lock needs its unlock. CRowLock and FeedImageToSpanSink build on these
 * locks.
 */
#include "core/RowAccess.h"

#include "core/SpanSink.h"
#include "core/ViewConverters.h"

// ---- Row locks --------------------------------------------------------------------

CJResult CRasterImage::GetRowAddress(uint8_t** address, int y) const
{
    *address = nullptr;
    if (!HasPixels())
        return CJResult(keErrNoImage);
    if (y < 0 || y >= GetHeight())
        return CJResult(keErrInvalidArgument);
    *address = m_rowTable[static_cast<size_t>(m_originY) + y] +
               static_cast<ptrdiff_t>(static_cast<int64_t>(m_originX) * m_bitsPerPixel / 8);
    return CJResult();
}

CJResult CRasterImage::LockRow(uint8_t** pixels, int y, int x, int width, int* flag) const
{
    *pixels = nullptr;
    if (!HasPixels())
        return CJResult(keErrNoImage);
    const int viewWidth = GetWidth();
    if (width == -1)
        width = viewWidth - x;
    // x is compared with viewWidth - width because x + width could overflow. A column that does
    // not start on a byte is refused, since the result is a byte pointer.
    if (y < 0 || y >= GetHeight() || x < 0 || width <= 0 || x > viewWidth - width || !IsByteAligned(x))
        return CJResult(keErrInvalidArgument);
    uint8_t* row = nullptr;
    CJResult result = GetRowAddress(&row, y);
    if (!result.IsEmpty())
        return result;
    const int offset = static_cast<int>(static_cast<int64_t>(x) * m_bitsPerPixel / 8);
    if (m_rowCache == nullptr)
    {
        *pixels = row + offset;
        return CJResult();
    }

    if (flag != nullptr)
        *flag = 0;
    CRowCacheEntry& entry = m_rowCache[y];
    if (entry.buffer != nullptr)
    {
        // The buffer holds one span only, so a nested lock must ask for the same one: after
        // columns 0 to 99, a lock of columns 0 to 49 of that row fails.
        if (entry.offset != offset || entry.width != width)
            return CJResult(keErrInvalidArgument);
        ++entry.lockCount;
        *pixels = entry.buffer;
        return CJResult();
    }
    CRowCacheEntry& spare = m_rowCache[GetHeight()];
    uint8_t* buffer = nullptr;
    int capacity = width;
    if (spare.buffer != nullptr && spare.capacity >= width)
    {
        buffer = spare.buffer;
        capacity = spare.capacity;
        // The buffer now belongs to the row's entry; leaving it in the spare too would free it
        // twice.
        spare = CRowCacheEntry{};
    }
    else
    {
        const int64_t bytes = (static_cast<int64_t>(width) * CPixelFormat(m_viewFormat).BitsPerPixel() + 7) / 8;
        buffer = new (std::nothrow) uint8_t[static_cast<size_t>(bytes)];
    }
    if (buffer == nullptr)
        return CJResult(keErrOutOfMemory);
    entry = CRowCacheEntry{buffer, offset, width, 1, capacity};
    // A write-only cache has no load, so the buffer holds arbitrary bytes and the caller must fill
    // the whole span, all of which is stored on the last unlock.
    if (m_rowLoad != nullptr)
        m_rowLoad(*this, buffer, row + offset, width);
    *pixels = buffer;
    return CJResult();
}

CJResult CRasterImage::LockFullRow(uint8_t** pixels, int y) const
{
    return LockRow(pixels, y, 0, -1, nullptr);
}

void CRasterImage::UnlockRow(int y) const
{
    if (m_rowCache != nullptr && y >= 0 && y < GetHeight())
        UnlockCachedRow(y);
}

void CRasterImage::UnlockCachedRow(int y) const
{
    if (m_rowCache == nullptr || y < 0 || y >= GetHeight())
        return;
    CRowCacheEntry& entry = m_rowCache[y];
    if (entry.buffer == nullptr || --entry.lockCount > 0)
        return;
    if (m_rowStore != nullptr)
    {
        uint8_t* row = nullptr;
        if (GetRowAddress(&row, y).IsEmpty())
            m_rowStore(*this, row + entry.offset, entry.buffer, entry.width);
    }
    // Keep the wider of the two buffers as the spare.
    CRowCacheEntry& spare = m_rowCache[GetHeight()];
    // With a spare of 100 pixels, a returned buffer of 64 is freed and the spare stays, while a
    // returned 200 replaces it. Visiting rows one by one thus reuses one allocation.
    if (spare.buffer != nullptr && spare.capacity >= entry.capacity)
    {
        delete[] entry.buffer;
    }
    else
    {
        delete[] spare.buffer;
        spare = CRowCacheEntry{entry.buffer, 0, 0, 0, entry.capacity};
    }
    entry = CRowCacheEntry{};
}

uint8_t* CRasterImage::GetRowPtr(int y, int x, int count) const
{
    uint8_t* pixels = nullptr;
    CJResult result = LockRow(&pixels, y, x, count, nullptr);
    ThrowIfFailed(result);
    return pixels;
}

// ---- Row cache --------------------------------------------------------------------

CJResult CRasterImage::SetRowCache(RowConverterFn load, RowConverterFn store, int mode)
{
    if (mode < keRowCacheReadOnly || mode > keRowCacheReadWrite)
        return CJResult(keErrInvalidArgument);
    if (mode == keRowCacheReadOnly)
        store = nullptr;
    if (mode == keRowCacheWriteOnly)
        load = nullptr;
    // Allocated before the old cache is freed, so a failure leaves the previous view working. With
    // both converters null there is no cache at all.
    CRowCacheEntry* cache = nullptr;
    if (load != nullptr || store != nullptr)
    {
        cache = new (std::nothrow) CRowCacheEntry[static_cast<size_t>(GetHeight()) + 1]();
        if (cache == nullptr)
            return CJResult(keErrOutOfMemory);
    }
    // Writes rows that are still locked back through the old store converter, so it must come
    // before the members are replaced. Buffer pointers from earlier locks are invalid afterwards.
    FreeRowCache();
    m_rowLoad = load;
    m_rowStore = store;
    m_rowCache = cache;
    m_rowCacheMode = mode;
    return CJResult();
}

void CRasterImage::FlushRowCache() const
{
    if (m_rowCache == nullptr)
        return;
    const int height = GetHeight();
    for (int y = 0; y < height; ++y)
    {
        if (m_rowCache[y].buffer != nullptr)
        {
            // Drops nested locks, so that one call stores and releases the row whatever its count.
            m_rowCache[y].lockCount = 1;
            UnlockCachedRow(y);
        }
    }
    CRowCacheEntry& spare = m_rowCache[height];
    delete[] spare.buffer;
    spare = CRowCacheEntry{};
}

void CRasterImage::FreeRowCache()
{
    // Must come first, because the flush needs the entries and the store converter.
    FlushRowCache();
    delete[] m_rowCache;
    m_rowCache = nullptr;
    m_rowLoad = nullptr;
    m_rowStore = nullptr;
}

// ---- View formats and channel views ---------------------------------------------

CJResult CRasterImage::SetViewFormat(int format, int mode)
{
    const int stored = m_storage.storedFormat;
    if (format == keFormatNone || format == stored)
    {
        // A channel view survives this request, which still succeeds; SetChannelView with a
        // whole-pixel channel is what ends it.
        if (m_channelView != keChannelViewNone)
            return CJResult();
        FreeRowCache();
        m_viewFormat = stored;
        return CJResult();
    }
    if (!HasPixels())
        return CJResult(keErrNoImage);
    if (m_channelView != keChannelViewNone)
        return CJResult(keErrInvalidArgument);
    const CViewFormatRow* row = FindViewFormatRow(stored, format);
    if (row == nullptr || (row->store == nullptr && mode != keRowCacheReadOnly))
        return CJResult(keErrInvalidArgument);
    CJResult result = SetRowCache(row->load, row->store, mode);
    if (!result.IsEmpty())
        return result;
    // Set after SetRowCache, whose flush hands this image to the old store converter while the old
    // format is still in force.
    m_viewFormat = format;
    return CJResult();
}

CJResult CRasterImage::SetChannelView(int channel, int mode)
{
    const int stored = m_storage.storedFormat;
    // The two kinds of view exclude each other, but one channel view may directly replace another:
    // only a view format blocks it.
    const bool viewFormatInForce = m_channelView == keChannelViewNone && m_viewFormat != stored;
    if (IsWholePixelChannel(stored, channel))
    {
        if (viewFormatInForce)
            return CJResult();
        FreeRowCache();
        m_viewFormat = stored;
        m_channelView = keChannelViewNone;
        m_channelByteOffset = 0;
        return CJResult();
    }
    if (!HasPixels())
        return CJResult(keErrNoImage);
    if (viewFormatInForce)
        return CJResult(keErrInvalidArgument);
    const CChannelViewRow* row = FindChannelViewRow(stored, channel);
    if (row == nullptr)
        return CJResult(keErrInvalidArgument);
    CJResult result = SetRowCache(row->load, row->store, mode);
    if (!result.IsEmpty())
        return result;
    m_viewFormat = row->viewFormat;
    m_channelView = channel;
    m_channelByteOffset = row->byteOffset;
    return CJResult();
}

// ---- CRowLock and the span feed -------------------------------------------------------

CRowLock::CRowLock(const CRasterImage& image, int y) : m_y(y), m_image(&image)
{
    if (image.HasPixels() && y >= 0 && y < image.GetHeight())
        m_pixels = image.GetRowPtr(y);
}

void CRowLock::Release()
{
    if (m_pixels == nullptr)
        return;
    // Cleared first, so a second Release does not unlock again.
    m_pixels = nullptr;
    if (m_image->HasRowCache())
        m_image->UnlockRow(m_y);
}

CJResult FeedImageToSpanSink(ISpanSink& sink, const CRasterImage& image, int x, int y, const CIntRect* clip)
{
    if (!image.HasPixels())
        return CJResult(keErrNoImage);
    if (CPixelFormat(image.GetViewFormat()).BitsPerPixel() != 8)
        return CJResult(keErrInvalidArgument);
    const int64_t right = static_cast<int64_t>(x) + image.GetWidth();
    const int64_t bottom = static_cast<int64_t>(y) + image.GetHeight();
    if (right > INT_MAX || bottom > INT_MAX)
        return CJResult(keErrInvalidArgument);
    const CIntRect placed = {x, y, static_cast<int>(right), static_cast<int>(bottom)};
    CIntRect area = {0, 0, 0, 0};
    if (!IntersectRects(&area, &placed, clip))
        return CJResult();
    for (int row = area.top; row < area.bottom; ++row)
    {
        uint8_t* pixels = nullptr;
        // Converted back to image coordinates: an image placed at x = 10 and clipped at 15 is
        // locked from column 5.
        CJResult result = image.LockRow(&pixels, row - y, area.left - x, area.Width());
        if (!result.IsEmpty())
            return result;
        sink.AddCoverageSpan(area.left, row, pixels, area.Width());
        // The pixels are valid only until here: with a cache the next row may reuse this buffer,
        // so the sink must not keep the pointer.
        image.UnlockRow(row - y);
    }
    return CJResult();
}
