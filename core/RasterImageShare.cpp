// Construction, sharing, views and release of raster images.
#include "core/RasterImage.h"

// The assignment reports failure by throwing, which must not leave a noexcept constructor. A
// CJException is caught here and the new image ends up empty, so a caller learns of the failure
// only by finding no pixels.
CRasterImage::CRasterImage(const CRasterImage& other) noexcept
{
    try
    {
        *this = other;
    }
    catch (const CJException&)
    {
        Free();
    }
}

// Shares the pixels of the other image instead of copying them. An image without pixels leaves
// this one empty.
CRasterImage& CRasterImage::operator=(const CRasterImage& other)
{
    if (&other == this)
        return *this;
    FreeRowCache();
    ReleaseStorage();
    if (!other.HasPixels())
        return *this;
    // ShareFrom resets the view to the stored format, so the other image's channel or format view
    // has to be applied after it, not before.
    ShareFrom(other);
    CJResult result = ApplyViewOf(other, other.m_rowCacheMode);
    ThrowIfFailed(result);
    return *this;
}

CRasterImage::~CRasterImage()
{
    FreeRowCache();
    ReleaseStorage();
}

void CRasterImage::Free()
{
    FreeRowCache();
    ReleaseStorage();
}

// Returns the image to its empty state. Callers run FreeRowCache first.
void CRasterImage::ReleaseStorage()
{
    // The last holder of the row table ends the lock that every band has
    // held since creation.
    if (m_rowTable.GetRefCount() == 1 && m_storage.bands.Get() != nullptr)
    {
        // Must come before the releases below: the bands are reached through m_storage.bands, and
        // the reference count of m_rowTable tells whether another image still uses the pixels.
        for (int i = 0; i < m_storage.bandCount; ++i)
        {
            CImageBand& band = m_storage.bands[i];
            // Only the creation lock is given back. A band whose count stays above 0 remains
            // locked and keeps its base.
            if (band.lockCount > 0 && --band.lockCount == 0)
            {
                band.lock.Unlock();
                band.base = nullptr;
            }
        }
    }
    m_storage.bands.Release();
    m_storage.palette.Release();
    m_rowTable.Release();
    m_storage.storedFormat = keFormatNone;
    m_storage.firstBand = 0;
    m_storage.bandCount = 0;
    m_storage.paletteSize = 0;
    m_storage.allocatedWidth = 0;
    m_storage.allocatedHeight = 0;
    m_rowLoad = nullptr;
    m_rowStore = nullptr;
    m_viewRect = {0, 0, 0, 0};
    m_originX = 0;
    m_originY = 0;
    m_bitsPerPixel = 0;
    m_rowCacheMode = keRowCacheReadWrite;
    m_channelView = keChannelViewNone;
    m_viewFormat = keFormatNone;
    m_channelByteOffset = 0;
}

// Shares arrays and copies geometry, then drops any format or channel view. With itself as source
// it keeps the storage and the rectangle and only resets the view, which lets CreateView narrow an
// image in place.
CJResult CRasterImage::ShareFrom(const CRasterImage& source)
{
    FreeRowCache();
    if (&source != this)
    {
        ReleaseStorage();
        m_storage.storedFormat = source.m_storage.storedFormat;
        m_storage.firstBand = source.m_storage.firstBand;
        m_storage.bandCount = source.m_storage.bandCount;
        m_storage.bands.Share(source.m_storage.bands);
        m_storage.palette.Share(source.m_storage.palette);
        m_storage.paletteSize = source.m_storage.paletteSize;
        m_storage.allocatedWidth = source.m_storage.allocatedWidth;
        m_storage.allocatedHeight = source.m_storage.allocatedHeight;
        m_rowTable.Share(source.m_rowTable);
        m_viewRect = source.m_viewRect;
        m_originX = source.m_originX;
        m_originY = source.m_originY;
    }
    m_bitsPerPixel = CPixelFormat(m_storage.storedFormat).BitsPerPixel();
    m_viewFormat = m_storage.storedFormat;
    m_channelView = keChannelViewNone;
    m_channelByteOffset = 0;
    m_rowCacheMode = keRowCacheReadWrite;
    return CJResult();
}

// The rectangle is in the coordinates of the source view and is clipped to it; an empty
// intersection empties this image. The clipped coordinates are kept, not shifted to 0. From a view
// {0, 0, 100, 80} with origin 0, asking for {90, 70, 120, 100} gives the view {90, 70, 100, 80}
// with origin (90, 70). The new view shows the stored format, even if the source shows another.
CJResult CRasterImage::CreateView(const CRasterImage& source, int left, int top, int right, int bottom)
{
    const CIntRect wanted = {left, top, right, bottom};
    CIntRect clipped = {0, 0, 0, 0};
    if (!source.HasPixels() || !IntersectRects(&clipped, &wanted, &source.m_viewRect))
    {
        Free();
        return CJResult();
    }
    const CIntRect sourceRect = source.m_viewRect;
    const int originX = source.m_originX + (clipped.left - sourceRect.left);
    const int originY = source.m_originY + (clipped.top - sourceRect.top);
    const int bits = CPixelFormat(source.m_storage.storedFormat).BitsPerPixel();
    // A view narrower than 8 bits per pixel must start on a whole byte. At 1 bit, origin 16 passes
    // and origin 12 is refused. The test precedes ShareFrom, so a refusal leaves this image
    // unchanged.
    if (bits < 8 && (static_cast<int64_t>(originX) * bits) % 8 != 0)
        return CJResult(keErrInvalidArgument);
    ShareFrom(source);
    m_viewRect = clipped;
    m_originX = originX;
    m_originY = originY;
    return CJResult();
}

// Takes over the source's arrays and leaves the source empty. Its format or channel view is not
// carried over: the view becomes the stored format, and the channel and cache settings keep the
// defaults set by ReleaseStorage.
void CRasterImage::MoveFrom(CRasterImage& source)
{
    if (&source == this)
        return;
    FreeRowCache();
    ReleaseStorage();
    source.FreeRowCache();
    m_storage.storedFormat = source.m_storage.storedFormat;
    m_storage.firstBand = source.m_storage.firstBand;
    m_storage.bandCount = source.m_storage.bandCount;
    m_storage.bands.MoveFrom(source.m_storage.bands);
    m_storage.palette.MoveFrom(source.m_storage.palette);
    m_storage.paletteSize = source.m_storage.paletteSize;
    m_storage.allocatedWidth = source.m_storage.allocatedWidth;
    m_storage.allocatedHeight = source.m_storage.allocatedHeight;
    m_rowTable.MoveFrom(source.m_rowTable);
    m_viewRect = source.m_viewRect;
    m_originX = source.m_originX;
    m_originY = source.m_originY;
    m_bitsPerPixel = CPixelFormat(m_storage.storedFormat).BitsPerPixel();
    m_viewFormat = m_storage.storedFormat;
    source.ReleaseStorage();
}

// Renames the coordinates only. The origin stays, so the same pixels are addressed: a view 20 wide
// and 10 high moved to (0, 0) becomes {0, 0, 20, 10}.
void CRasterImage::MoveViewTo(int left, int top)
{
    const int width = GetWidth();
    const int height = GetHeight();
    m_viewRect = {left, top, left + width, top + height};
}

// Grey views report the ramp's 256 entries even when the storage has no palette. The condition
// must match the one in GetEffectivePalette, or size and pointer would disagree.
int CRasterImage::GetEffectivePaletteSize() const
{
    if (m_viewFormat == keFormatGrey || m_viewFormat == keFormatGreyA)
        return 256;
    return m_storage.paletteSize;
}

const uint32_t* CRasterImage::GetEffectivePalette() const
{
    if (m_viewFormat == keFormatGrey || m_viewFormat == keFormatGreyA)
        return GreyRampPalette;
    return m_storage.palette.Get();
}

// A channel view takes precedence over a format view, and only one of the two is applied. Nothing
// needs doing when the source shows its stored format.
CJResult CRasterImage::ApplyViewOf(const CRasterImage& source, int mode)
{
    if (source.m_channelView != keChannelViewNone)
        return SetChannelView(source.m_channelView, mode);
    if (source.m_viewFormat != source.m_storage.storedFormat)
        return SetViewFormat(source.m_viewFormat, mode);
    return CJResult();
}

// Here x counts from the left edge of the view. At 4 bits with m_originX 2, x = 3 gives 20 bits
// and false, while x = 4 gives 24 bits and true. The sum is widened so that it cannot overflow.
bool CRasterImage::IsByteAligned(int x) const
{
    return m_bitsPerPixel >= 8 || ((static_cast<int64_t>(m_originX) + x) * m_bitsPerPixel) % 8 == 0;
}

// Moves the arrays out of the arguments and resets the view to the whole allocation in its stored
// format. The plain fields of storage are left as they were.
void CRasterImage::TakeStorage(CImageStorage& storage, CSharedArray<uint8_t*>& rowTable)
{
    FreeRowCache();
    ReleaseStorage();
    m_storage.storedFormat = storage.storedFormat;
    m_storage.firstBand = storage.firstBand;
    m_storage.bandCount = storage.bandCount;
    m_storage.bands.MoveFrom(storage.bands);
    m_storage.palette.MoveFrom(storage.palette);
    m_storage.paletteSize = storage.paletteSize;
    m_storage.allocatedWidth = storage.allocatedWidth;
    m_storage.allocatedHeight = storage.allocatedHeight;
    m_rowTable.MoveFrom(rowTable);
    m_viewRect = {0, 0, storage.allocatedWidth, storage.allocatedHeight};
    m_originX = 0;
    m_originY = 0;
    m_bitsPerPixel = CPixelFormat(storage.storedFormat).BitsPerPixel();
    m_viewFormat = storage.storedFormat;
    m_channelView = keChannelViewNone;
    m_channelByteOffset = 0;
    m_rowCacheMode = keRowCacheReadWrite;
}

// A result that carries keErrNone counts as success, just like an empty one.
void CRasterImage::ThrowIfFailed(CJResult& result)
{
    if (result.IsEmpty() || result.GetCode() == keErrNone)
        return;
    result.PeekError()->Throw();
}
