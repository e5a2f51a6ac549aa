// Creation of raster images: new storage, compatible images, deep copies,
// attached pixels, pixel blocks and packed DIBs.
#include <cstring>

#include "core/RasterImage.h"

namespace
{
// Largest band: 128 rows whose offsets fit an int and whose block size fits
// 32 bits after rounding to 64 KiB.
constexpr int64_t kMaxBandBytes = 0x7FFF0000;

// Sizes shared by all bands of a new image, including a shorter last one. ComputeBandLayout fills
// them only when it returns true.
struct CBandLayout
{
    int stride;          // negative: bottom-up
    uint32_t bandBytes;  // buffer size of one band
    int bandCount;
};

// stride = -(16 x bits x ceil(width / 128)); band = 128 x |stride| rounded up
// to 64 KiB. False when a size overflows.
bool ComputeBandLayout(int width, int height, int bits, CBandLayout* layout)
{
    // Rows are padded to whole groups of 128 pixels, and 128 pixels take 16 x bits bytes. A width
    // of 200 at 24 bits gives 2 groups, 768 bytes per row and 98304 per band, which rounds up to
    // 131072.
    const int64_t padded = (static_cast<int64_t>(width) + kImageRowPadPixels - 1) / kImageRowPadPixels;
    const int64_t rowBytes = 16 * static_cast<int64_t>(bits) * padded;
    const int64_t bandBytes = rowBytes * kImageBandRows;
    // The limit is itself a multiple of 64 KiB, so a band that passes cannot be rounded up beyond
    // it. That keeps the later casts to int and uint32_t lossless.
    if (bandBytes > kMaxBandBytes)
        return false;
    const int64_t rounded = (bandBytes + kImageBandAlignment - 1) / kImageBandAlignment * kImageBandAlignment;
    const int64_t bandCount = (static_cast<int64_t>(height) + kImageBandRows - 1) / kImageBandRows;
    // Total pixel memory and the row pointer table must both be addressable, which matters where
    // size_t has 32 bits. The product cannot wrap in 64 bits, as the band size is below 2^31 and
    // the band count is an int.
    if (static_cast<uint64_t>(rounded) * static_cast<uint64_t>(bandCount) > SIZE_MAX ||
        static_cast<uint64_t>(height) > SIZE_MAX / sizeof(uint8_t*))
        return false;
    layout->stride = -static_cast<int>(rowBytes);
    layout->bandBytes = static_cast<uint32_t>(rounded);
    layout->bandCount = static_cast<int>(bandCount);
    return true;
}

// Relies on the image formats being contiguous in the enumeration; a format placed outside these
// two ends is rejected by Create and Attach.
bool IsImageFormat(int format)
{
    return format >= keFormatIndex1 && format <= keFormatBGRxA_u16;
}

// Entries of an indexed format's palette array (0 for other formats).
int PaletteEntries(int format)
{
    const CPixelFormat f(format);
    // Counts by channel bits, not pixel bits, so that alpha stored beside an index does not
    // enlarge the table.
    return f.IsIndexed() ? 1 << f.BitsPerChannel() : 0;
}

// The palette array of an indexed format: size entries from the given
// palette (or the built-in one of that size), the rest 0. False on no memory.
bool BuildPalette(CImageStorage& storage, int format, const uint32_t* palette, int paletteSize)
{
    const int entries = PaletteEntries(format);
    storage.paletteSize = 0;
    if (entries == 0)
        return true;
    // A negative size asks for the full table and a larger one is cut. For 16 entries, -1 and 20
    // both give 16, while 5 keeps 5 and leaves 11 zero entries. A palette passed in must hold at
    // least the resulting number of entries.
    const int size = paletteSize < 0 ? entries : (paletteSize < entries ? paletteSize : entries);
    const uint32_t* from = palette != nullptr ? palette : BuiltInPalette(size, format);
    uint32_t* table = new (std::nothrow) uint32_t[entries]();
    if (table == nullptr)
        return false;
    std::memcpy(table, from, sizeof(uint32_t) * size);
    if (!storage.palette.Reset(table))
        return false;
    // Set last, so a failure leaves the size at 0.
    storage.paletteSize = size;
    return true;
}

// Locks every band and fills the row table. False when a band cannot be locked.
bool LockBandsAndFillRows(CImageStorage& storage, uint8_t** rows)
{
    // The locks are deliberately kept on success: the row table stores raw addresses that hold
    // only while the bands stay mapped. The band's signed stride makes the table run top to bottom
    // for either row order.
    for (int b = 0; b < storage.bandCount; ++b)
    {
        CImageBand& band = storage.bands[b];
        if (!CRasterImage::LockBandMemory(band))
            return false;
        for (int j = 0; j < band.rows; ++j)
            rows[b * kImageBandRows + j] = band.base + static_cast<ptrdiff_t>(j) * band.stride;
    }
    return true;
}

// When size and view format already match, the present storage is kept and only filled. The
// fallback is needed there because old pixels would otherwise remain.
CJResult CreateWithDefault(CRasterImage& image, int width, int height, int format, const CColorRef* fill,
                           const CColorRef& fallback)
{
    if (image.HasPixels() && image.GetViewFormat() == format && image.GetWidth() == width &&
        image.GetHeight() == height)
        return image.Fill(fill != nullptr ? *fill : fallback);
    // A fresh zero-filled image already holds each fallback colour.
    return image.Create(width, height, format, fill);
}
}  // namespace

// Frees the old image first, so a failed call leaves this one empty, and the palette and fill
// arguments must not depend on storage that this image alone keeps alive. Most failures come back
// as a result, but an allocator exception passes through to the caller.
CJResult CRasterImage::Create(int width, int height, int format, const CColorRef* fill, const uint32_t* palette,
                              int paletteSize)
{
    Free();
    const int bits = CPixelFormat(format).BitsPerPixel();
    CBandLayout layout;
    if (!IsImageFormat(format) || width <= 0 || height <= 0 || !ComputeBandLayout(width, height, bits, &layout))
        return CJResult(keErrInvalidArgument);
    if (!GetBlockAllocator())
        return CJResult(keErrOutOfMemory);

    // Everything is assembled in locals and handed over by TakeStorage at the end, so an early
    // return never leaves the image half built.
    CImageStorage storage;
    storage.storedFormat = format;
    storage.bandCount = layout.bandCount;
    storage.allocatedWidth = width;
    storage.allocatedHeight = height;
    if (!BuildPalette(storage, format, palette, paletteSize))
        return CJResult(keErrOutOfMemory);
    if (!storage.bands.Reset(new (std::nothrow) CImageBand[layout.bandCount]) || !storage.bands.Get())
        return CJResult(keErrOutOfMemory);
    for (int b = 0; b < layout.bandCount; ++b)
    {
        CImageBand& band = storage.bands[b];
        band.format = format;
        band.width = width;
        // The last band takes the remainder: a height of 300 gives 128, 128 and 44 rows. Its
        // buffer still has the full band size.
        band.rows = b + 1 < layout.bandCount ? kImageBandRows : height - b * kImageBandRows;
        band.stride = layout.stride;
        band.paletteSize = storage.paletteSize;
        band.palette = storage.palette.Get();
        band.regionOffset = 0;
        band.regionSize = layout.bandBytes;
        // A failing allocation throws the allocator's CJException 102.
        CreateBlockBuffer(band.buffer, layout.bandBytes, fill == nullptr, keMemVirtual, __FILE__, __LINE__);
        if (!band.buffer)
            return CJResult(keErrOutOfMemory);
    }
    CSharedArray<uint8_t*> rowTable;
    if (!rowTable.Reset(new (std::nothrow) uint8_t*[height]) || !rowTable.Get())
        return CJResult(keErrOutOfMemory);
    if (!LockBandsAndFillRows(storage, rowTable.Get()))
        return CJResult(keErrOutOfMemory);
    TakeStorage(storage, rowTable);
    // Must follow TakeStorage, since Fill works on the image itself. The buffers were not
    // requested zeroed in this case, so the fill supplies the first defined pixels.
    if (fill != nullptr)
        return Fill(*fill);
    return CJResult();
}

// Without a fill colour the result is transparent black; the formats without alpha use opaque
// black instead.
CJResult CRasterImage::CreateBGRA(int width, int height, const CColorRef* fill)
{
    return CreateWithDefault(*this, width, height, keFormatBGRA, fill, CColorRef(0, 0, 0, 0));
}

CJResult CRasterImage::CreateBGR(int width, int height, const CColorRef* fill)
{
    return CreateWithDefault(*this, width, height, keFormatBGR, fill, CColorRef(0, 0, 0, 255));
}

CJResult CRasterImage::CreateGrey(int width, int height, const CColorRef* fill)
{
    return CreateWithDefault(*this, width, height, keFormatGrey, fill, CColorRef(0, 0, 0, 255));
}

CJResult CRasterImage::CreateGreyA(int width, int height, const CColorRef* fill)
{
    return CreateWithDefault(*this, width, height, keFormatGreyA, fill, CColorRef(0, 0, 0, 0));
}

// Takes over the stored format and effective palette of the source, then its view settings through
// ApplyViewOf. Failures are thrown here, not returned.
void CRasterImage::CreateCompatible(int width, int height, const CRasterImage& source, int cacheMode,
                                    const CColorRef* fill)
{
    // The source may be this image: keep what is needed of it first.
    CRasterImage model(source);
    CJResult result = Create(width, height, model.GetStoredFormat(), fill, model.GetEffectivePalette(),
                             model.GetEffectivePaletteSize());
    ThrowIfFailed(result);
    result = ApplyViewOf(model, cacheMode);
    ThrowIfFailed(result);
    MoveViewTo(model.m_viewRect.left, model.m_viewRect.top);
}

// The size is read before the other overload replaces any storage, so the source may be this image
// here too.
void CRasterImage::CreateCompatible(const CRasterImage& source, int cacheMode, const CColorRef* fill)
{
    CreateCompatible(source.GetWidth(), source.GetHeight(), source, cacheMode, fill);
}

// Makes a deep copy of the visible part only: the new storage has the size and view format of the
// source's view, not its stored format. Exceptions from creation are turned into the returned
// result.
CJResult CRasterImage::CopyFrom(const CRasterImage& source)
{
    // Copying onto itself must stop here, because Create would free the pixels about to be read.
    if (&source == this)
        return CJResult();
    CJResult result;
    try
    {
        // An empty source also empties this image, and the caller still gets an error.
        if (!source.HasPixels())
        {
            Free();
            return CJResult(keErrNoImage);
        }
        result = Create(source.GetWidth(), source.GetHeight(), source.GetViewFormat(), nullptr,
                        source.GetEffectivePalette(), source.GetEffectivePaletteSize());
        if (result.IsEmpty())
            result = CopyImagePixels(*this, source);
        if (result.IsEmpty())
            MoveViewTo(source.m_viewRect.left, source.m_viewRect.top);
    }
    catch (const CJException& caught)
    {
        result.FromException(caught);
    }
    return result;
}

// Copies through two temporary views, so the pixels land in this image's storage. Nothing is
// scaled or converted: CopyImagePixels rejects rectangles of different size or images of different
// view format. Both rectangles may lie in the same image, even overlapping, as shared storage is
// copied in a safe row order.
CJResult CRasterImage::CopyRectFrom(const CRasterImage& source, const CIntRect& sourceRect, const CIntRect& destRect)
{
    const auto inside = [](const CIntRect& r, const CRasterImage& image) {
        return !r.IsEmpty() && r.left >= 0 && r.top >= 0 && r.right <= image.GetWidth() &&
               r.bottom <= image.GetHeight();
    };
    // Rectangles that are empty or reach outside their image are refused, not clipped.
    if (!inside(sourceRect, source) || !inside(destRect, *this))
        return CJResult(keErrInvalidArgument);
    const CIntRect& sv = source.m_viewRect;
    const CIntRect& dv = m_viewRect;
    CRasterImage sourceView;
    CRasterImage destView;
    // The rectangles are relative to each view, but CreateView takes view-rectangle coordinates.
    // With a view starting at 10, columns 5 to 25 become 15 to 35.
    CJResult result = sourceView.CreateView(source, sv.left + sourceRect.left, sv.top + sourceRect.top,
                                            sv.left + sourceRect.right, sv.top + sourceRect.bottom);
    if (!result.IsEmpty())
        return result;
    result = destView.CreateView(*this, dv.left + destRect.left, dv.top + destRect.top, dv.left + destRect.right,
                                 dv.top + destRect.bottom);
    if (!result.IsEmpty())
        return result;
    return CopyImagePixels(destView, sourceView);
}

// Builds bands over pixels supplied by the caller, with the top row first and a positive stride.
// The memory must span height x stride bytes, since the last row is included at full stride. A
// null or empty sub-rectangle shows the whole image, and one reaching outside is clipped.
CJResult CRasterImage::Attach(int width, int height, void* pixels, int stride, int format, const CIntRect* subRect)
{
    Free();
    const int bits = CPixelFormat(format).BitsPerPixel();
    // Bits are rounded up to whole bytes: 10 pixels of 1 bit need 2 bytes.
    const int64_t rowBytes = (static_cast<int64_t>(bits) * width + 7) / 8;
    if (!IsImageFormat(format) || width <= 0 || height <= 0 || pixels == nullptr || stride <= 0 || stride < rowBytes ||
        static_cast<int64_t>(stride) * kImageBandRows > UINT32_MAX)
        return CJResult(keErrInvalidArgument);
    CIntRect view = {0, 0, width, height};
    if (subRect != nullptr && !subRect->IsEmpty())
    {
        const CIntRect all = view;
        if (!IntersectRects(&view, subRect, &all))
            return CJResult(keErrInvalidArgument);
        // LockBand turns the origin column into a byte offset and would drop leftover bits, so a
        // view must start on a byte boundary. At 4 bits per pixel, column 2 is accepted and column
        // 3 is not.
        if (bits < 8 && (static_cast<int64_t>(view.left) * bits) % 8 != 0)
            return CJResult(keErrInvalidArgument);
    }

    CImageStorage storage;
    storage.storedFormat = format;
    storage.bandCount = (height + kImageBandRows - 1) / kImageBandRows;
    storage.allocatedWidth = width;
    storage.allocatedHeight = height;
    if (!BuildPalette(storage, format, nullptr, -1))
        return CJResult(keErrOutOfMemory);
    if (!storage.bands.Reset(new (std::nothrow) CImageBand[storage.bandCount]) || !storage.bands.Get())
        return CJResult(keErrOutOfMemory);
    CSharedArray<uint8_t*> rowTable;
    if (!rowTable.Reset(new (std::nothrow) uint8_t*[height]) || !rowTable.Get())
        return CJResult(keErrOutOfMemory);
    try
    {
        for (int b = 0; b < storage.bandCount; ++b)
        {
            CImageBand& band = storage.bands[b];
            band.format = format;
            band.width = width;
            band.rows = b + 1 < storage.bandCount ? kImageBandRows : height - b * kImageBandRows;
            band.stride = stride;
            band.paletteSize = storage.paletteSize;
            band.palette = storage.palette.Get();
            band.regionOffset = 0;
            // Covers just the rows this band has, so a short last band does not reach past the
            // caller's pixels.
            band.regionSize = static_cast<int64_t>(band.rows) * stride;
            uint8_t* top = static_cast<uint8_t*>(pixels) + static_cast<ptrdiff_t>(b) * kImageBandRows * stride;
            CreateExternalBlockBuffer(band.buffer, top, static_cast<uint32_t>(band.regionSize));
            if (!band.buffer)
                return CJResult(keErrOutOfMemory);
        }
    }
    catch (const CJException& caught)
    {
        CJResult result;
        result.FromException(caught);
        return result;
    }
    if (!LockBandsAndFillRows(storage, rowTable.Get()))
        return CJResult(keErrOutOfMemory);
    TakeStorage(storage, rowTable);
    // The storage keeps the full size; only the view and its origin narrow to the clipped
    // rectangle.
    m_viewRect = view;
    m_originX = view.left;
    m_originY = view.top;
    return CJResult();
}

// Copies the described pixels into new storage. The pixel pointer addresses the top row and the
// stride may be negative, which is how CreateFromDIB passes bottom-up rows. As Create frees the
// old image first, the source must not rely on this image's storage.
CJResult CRasterImage::CreateFromPixels(const CBandDescriptor& pixels)
{
    if (pixels.format == keFormatNone || pixels.format == keFormatCustom || pixels.width <= 0 || pixels.height <= 0 ||
        pixels.pixels == nullptr || pixels.stride == 0)
        return CJResult(keErrInvalidArgument);
    const bool indexed = CPixelFormat(pixels.format).IsIndexed();
    const uint32_t* palette = indexed ? pixels.palette : nullptr;
    // With no palette given, -1 makes BuildPalette use the full built-in one.
    const int paletteSize = palette != nullptr ? pixels.paletteSize : -1;
    CJResult result = Create(pixels.width, pixels.height, pixels.format, nullptr, palette, paletteSize);
    if (!result.IsEmpty())
        return result;
    // Only bytes that hold pixels are copied, not the stride, so row padding in the source is
    // never read. Five pixels of 4 bits take 3 bytes.
    const size_t rowBytes = static_cast<size_t>((static_cast<int64_t>(m_bitsPerPixel) * pixels.width + 7) / 8);
    for (int y = 0; y < pixels.height; ++y)
    {
        uint8_t* row = nullptr;
        result = LockFullRow(&row, y);
        if (!result.IsEmpty())
        {
            // Drops the partly copied image, so a failure never leaves mixed content.
            Free();
            return result;
        }
        std::memcpy(row, pixels.pixels + static_cast<ptrdiff_t>(y) * pixels.stride, rowBytes);
        UnlockRow(y);
    }
    return CJResult();
}
