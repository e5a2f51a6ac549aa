// The image buffer of the imaging library.
//
// Storage: pixels are stored bottom-up in bands of 128 rows. Each band is one
// virtual-memory block, locked for as long as the band exists, holding
// 128 x |stride| bytes rounded up to 64 KiB. Rows are padded to a multiple
// of 128 pixels: stride = -(16 x bits per pixel x ceil(width / 128)) bytes.
// A band's top row lies at its buffer + |stride| x (rows - 1); row j of the
// band at top + j x stride. The row table holds the first pixel of every
// allocated row.
//
// Sharing: bands, palette and row table are shared by plain reference counts
// between an image, its copies and its sub-rectangle views; copying an image
// or taking a view never copies pixels. One image family belongs to one
// thread at a time.
//
// Coordinates: callers see the view rectangle (left, top, right, bottom);
// view row y is allocation row origin.y + y, its first pixel allocation
// column origin.x. Rows are reached through row locks (core/RowAccess.h),
// in the stored format or, through a row cache with converters, in a
// related view format or as one channel.
//
// Palettes are 32-bit entries with the bytes blue, green, red, 0 in memory
// (0x00RRGGBB as a value). An indexed image's palette array always holds
// 2^bits-per-channel entries; entries beyond the palette size are 0.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <new>

#include "core/ColorRef.h"
#include "core/Geometry.h"
#include "core/ImageReaderSettings.h"
#include "core/JResult.h"
#include "core/MemBlock.h"
#include "core/PixelFormat.h"

class CRasterImage;
struct CRowCacheEntry;

constexpr int kImageBandRows = 128;      // rows per band
constexpr int kImageRowPadPixels = 128;  // rows are padded to a multiple of this
constexpr uint32_t kImageBandAlignment = 65536;

// Row-cache modes.
enum : int
{
    keRowCacheReadOnly = 0,   // rows are loaded, never written back
    keRowCacheWriteOnly = 1,  // rows are written back, never loaded
    keRowCacheReadWrite = 2,
};

// Channel-view ids besides the channel ids of core/PixelFormat.h.
enum : int
{
    keChannelViewNone = -2,   // the whole pixel
    keChannelViewColor = -3,  // the blue, green, red part of a BGRA pixel
};

// Built-in palettes (entries 0x00RRGGBB).
extern const uint32_t TwoColorPalette[2];        // black, white
extern const uint32_t SixteenColorPalette[16];   // the classic sixteen colours
extern const uint32_t (&ColorCubePalette)[256];  // 6 x 6 x 6 cube (36 r + 6 g + b), then 40 zeros
extern const uint32_t (&GreyRampPalette)[256];   // entry i = i, i, i

// The built-in palette of a given entry count (2, 16 or 256), else the one
// of an indexed format's full size; null for other formats.
const uint32_t* BuiltInPalette(int entries, int format);

// A shared array: the items and a separately allocated count. Reset takes a
// new array with count 1, Share adds a holder, Release drops one and deletes
// the items (through their destructors) and the count at 0.
template <class T>
class CSharedArray
{
public:
    CSharedArray() noexcept = default;
    CSharedArray(const CSharedArray&) = delete;
    CSharedArray& operator=(const CSharedArray&) = delete;
    ~CSharedArray() { Release(); }

    // Takes over items (array new). False, with items deleted and this empty,
    // when the count cannot be allocated.
    bool Reset(T* items) noexcept
    {
        Release();
        if (items == nullptr)
            return true;
        int* count = new (std::nothrow) int(1);
        if (count == nullptr)
        {
            delete[] items;
            return false;
        }
        m_items = items;
        m_count = count;
        return true;
    }
    void Share(const CSharedArray& other) noexcept
    {
        if (other.m_items == m_items)
            return;
        Release();
        if (other.m_count != nullptr)
            ++*other.m_count;
        m_items = other.m_items;
        m_count = other.m_count;
    }
    void Release() noexcept
    {
        if (m_count != nullptr && --*m_count == 0)
        {
            delete[] m_items;
            delete m_count;
        }
        m_items = nullptr;
        m_count = nullptr;
    }
    void MoveFrom(CSharedArray& other) noexcept
    {
        if (&other == this)
            return;
        Release();
        m_items = other.m_items;
        m_count = other.m_count;
        other.m_items = nullptr;
        other.m_count = nullptr;
    }

    T* Get() const noexcept { return m_items; }
    T& operator[](size_t i) const noexcept { return m_items[i]; }
    int GetRefCount() const noexcept { return m_count != nullptr ? *m_count : 0; }

private:
    T* m_items = nullptr;
    int* m_count = nullptr;
};

// One band of 128 allocated rows (the last band holds the rest).
struct CImageBand
{
    CBlockBufferPtr buffer;
    CBlockLock lock;
    int format = keFormatNone;
    int width = 0;  // allocated width
    int rows = 0;
    uint8_t* base = nullptr;  // top row while the band is locked
    int stride = 0;           // bytes; negative: rows go downward in memory
    int paletteSize = 0;
    const uint32_t* palette = nullptr;
    int64_t regionOffset = 0;  // region of the buffer holding the rows
    int64_t regionSize = 0;
    int lockCount = 0;
};

// A locked band, or any block of rows: pixels is the top-left pixel, rows
// are stride bytes apart. Palette size and pointer are 0 and null for
// non-indexed formats.
struct CBandDescriptor
{
    int format = keFormatNone;
    int width = 0;
    int height = 0;
    uint8_t* pixels = nullptr;
    int stride = 0;
    int paletteSize = 0;
    const uint32_t* palette = nullptr;
};

// A band position: the column is always 0 (a band spans the whole width),
// the row is the band index.
struct CBandPosition
{
    int column = 0;
    int row = 0;
};

// The stored part of an image, copied and destroyed as a unit.
struct CImageStorage
{
    int storedFormat = keFormatNone;
    int firstBand = 0;
    int bandCount = 0;
    CSharedArray<CImageBand> bands;
    CSharedArray<uint32_t> palette;
    int paletteSize = 0;
    int allocatedWidth = 0;
    int allocatedHeight = 0;
};

// A packed-DIB header (the 40-byte BITMAPINFOHEADER layout).
struct CDibInfoHeader
{
    uint32_t size;
    int32_t width;
    int32_t height;  // positive: bottom-up rows
    uint16_t planes;
    uint16_t bitCount;
    uint32_t compression;
    uint32_t sizeImage;
    int32_t xPelsPerMeter;
    int32_t yPelsPerMeter;
    uint32_t clrUsed;
    uint32_t clrImportant;
};
static_assert(sizeof(CDibInfoHeader) == 40, "BITMAPINFOHEADER layout");

class CRasterImage
{
public:
    // Row converter of a view: load (image, view buffer, stored pixels of the
    // span, pixel count); store (image, stored pixels, view buffer, count).
    using RowConverterFn = void (*)(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int count);

    // ---- Construction, sharing, release (RasterImageShare.cpp) -------------

    CRasterImage() noexcept = default;
    // Shares the other's storage and view; a failure leaves this image empty.
    CRasterImage(const CRasterImage& other) noexcept;
    // Shares the other's storage and re-applies its view format or channel
    // view with its cache mode; an error of that step is thrown.
    CRasterImage& operator=(const CRasterImage& other);
    // Flushes and frees the row cache, then releases the storage.
    ~CRasterImage();

    // As the destructor, leaving the object usable and empty.
    void Free();
    // Releases storage, row table, palette and bands (the last holder of the
    // row table unlocks the bands) and resets every field. Does not touch the
    // row cache: callers free it first.
    void ReleaseStorage();
    bool HasPixels() const { return m_storage.bandCount > 0; }

    // Shares bands, row table and palette of the source, with its view
    // rectangle and origin, in the stored format without a row cache.
    CJResult ShareFrom(const CRasterImage& source);
    // A view of the rectangle (the source's logical coordinates), clipped to
    // the source's view; an empty clip gives an empty image. 101 when an
    // Index1 or Index4 view would not start on a byte boundary.
    CJResult CreateView(const CRasterImage& source, int left, int top, int right, int bottom);
    // Takes over the source's storage and view (no view format, no cache);
    // the source becomes empty.
    void MoveFrom(CRasterImage& source);

    // ---- Creation (RasterImageCreate.cpp) -----------------------------------

    // A new image in format 1..14, zero-filled, or filled with the colour.
    // Indexed formats get 2^bits-per-channel palette entries: the given
    // palette, else the built-in palette of the size; paletteSize -1 (any
    // negative) means the full count. 101 for a bad format, a non-positive
    // size or a size whose band memory overflows; band memory that cannot
    // be allocated throws the allocator's CJException 102 (102 is returned
    // when there is no allocator). The image is empty on failure.
    CJResult Create(int width, int height, int format, const CColorRef* fill = nullptr,
                    const uint32_t* palette = nullptr, int paletteSize = -1);
    // Only filled when the view already has that format and size; the
    // default fill is BGRA all 0, BGR and Grey black, GreyA all 0.
    CJResult CreateBGRA(int width, int height, const CColorRef* fill = nullptr);
    CJResult CreateBGR(int width, int height, const CColorRef* fill = nullptr);
    CJResult CreateGrey(int width, int height, const CColorRef* fill = nullptr);
    CJResult CreateGreyA(int width, int height, const CColorRef* fill = nullptr);
    // New storage in the source's stored format and effective palette, the
    // source's view format or channel view applied with cacheMode, the view
    // placed at the source's left and top. Errors are thrown.
    void CreateCompatible(int width, int height, const CRasterImage& source, int cacheMode,
                          const CColorRef* fill = nullptr);
    void CreateCompatible(const CRasterImage& source, int cacheMode, const CColorRef* fill = nullptr);
    // A deep copy of the source's view in its view format, placed at the
    // source's left and top (origin 0, 0). Every error is returned; an empty
    // source gives 110.
    CJResult CopyFrom(const CRasterImage& source);
    // Copies the stored pixels of a rectangle of the source into a rectangle
    // of this image (both relative to the views' top-left, equal sizes).
    // 101 when either rectangle is not inside its view.
    CJResult CopyRectFrom(const CRasterImage& source, const CIntRect& sourceRect, const CIntRect& destRect);
    // Wraps caller-owned pixels (top row first, stride > 0 and at least one
    // row of pixels) without copying. A non-empty sub-rectangle, clipped to
    // the pixels, becomes the view. Indexed formats get the built-in palette.
    CJResult Attach(int width, int height, void* pixels, int stride, int format, const CIntRect* subRect = nullptr);
    // A new image holding a copy of the described rows (indexed formats with
    // the descriptor's palette). 101 for format 0 or -1, a non-positive size,
    // or null pixels or stride 0.
    CJResult CreateFromPixels(const CBandDescriptor& pixels);
    // From a packed DIB (header, colour table, bits). Format 0 takes it from
    // the bit count (8 and 16 bits give the grey formats when the colour
    // table is the grey ramp). dibSize, when known, bounds every read (101
    // when the DIB does not fit).
    CJResult CreateFromDIB(const void* dib, int format = keFormatNone, size_t dibSize = SIZE_MAX);
    // Locks the whole buffer, creates from the DIB in it and releases the
    // buffer (the holder is emptied). 101 without a buffer, 102 when it
    // cannot be locked.
    CJResult CreateFromDIBBuffer(CBlockBufferPtr& buffer, int format = keFormatNone);

    // ---- Filling (RasterImageFill.cpp) and drawing (win32) ----------------

    // Fills the view in the view format (indexed formats with the palette
    // entry matched to the colour). Formats outside 1..13 stay unchanged.
    CJResult Fill(const CColorRef& color);
#if defined(_WIN32)
    // Draws the source rectangle (view coordinates) into the destination
    // rectangle of a device context (an HDC), band by band with
    // StretchDIBits. 110 without an image or for a stored format other than
    // Index1, Index4, Index8, Grey, BGR or BGRA; 101 for an empty rectangle.
    CJResult Draw(void* deviceContext, const CIntRect& dest, const CIntRect& source, uint32_t rasterOp) const;
    // Draw with SRCCOPY; a width or height of 0 means the view's.
    CJResult DrawCopy(void* deviceContext, int destX, int destY, int destWidth, int destHeight, int sourceX,
                      int sourceY, int sourceWidth, int sourceHeight) const;
#endif

    // ---- Bands (RasterImageBands.cpp) ---------------------------------------

    // (0, band of view row y); (INT_MIN, INT_MIN) and 101 outside the view.
    CJResult GetBandPosition(int x, int y, CBandPosition* position) const;
    // The band's rows inside the view, in view coordinates; an empty
    // rectangle and 101 for a non-zero column or no rows inside the view.
    CJResult GetBandRect(const CBandPosition& position, CIntRect* rect) const;
    // Positions of the top-left and bottom-right pixels, the second plus one.
    CJResult GetBandSpan(const CIntRect& rect, CBandPosition* first, CBandPosition* end) const;
    // Locks a band and describes its part inside the view. 110 without an
    // image or band memory, 101 for a bad position.
    CJResult LockBand(const CBandPosition& position, CBandDescriptor* descriptor) const;
    CJResult UnlockBand(const CBandPosition& position) const;
    // Locks the band's region when it is not locked; counts the lock.
    static bool LockBandMemory(CImageBand& band);

    // ---- Row access (RowAccess.cpp; see core/RowAccess.h) ------------------

    // Locks pixels x .. x + width - 1 of view row y (width -1: to the right
    // edge). Without a row cache the result is the stored pixels; with one, a
    // cache buffer in the view format. 110 without an image; 101 for a row
    // or span outside the view, a width below 1, an Index1/Index4 span not
    // on a byte boundary or a second, different span of a cached row; 102
    // when no buffer is had. *flag, when given, is set to 0 on cached rows.
    CJResult LockRow(uint8_t** pixels, int y, int x = 0, int width = -1, int* flag = nullptr) const;
    CJResult LockFullRow(uint8_t** pixels, int y) const;
    // Unlocks a row of a row cache (writing it back at the last unlock);
    // nothing without a row cache.
    void UnlockRow(int y) const;
    void UnlockCachedRow(int y) const;
    // The stored address of view row y at the view origin.
    CJResult GetRowAddress(uint8_t** address, int y) const;
    // LockRow returning the pointer; failures are thrown as CJException.
    uint8_t* GetRowPtr(int y, int x = 0, int count = -1) const;
    // Installs converters (mode 0 drops the store, 1 the load converter) with
    // a fresh cache; the previous cache is flushed first. 101 for a bad mode,
    // 102 when the cache cannot be allocated (the old one then stays).
    CJResult SetRowCache(RowConverterFn load, RowConverterFn store, int mode);
    void SetRowCacheMode(int mode)
    {
        m_rowCacheMode = mode;
    }
    // Writes every cached row back and frees the spare buffer.
    void FlushRowCache() const;
    // Presents rows in a related format; 0 or the stored format returns to
    // the stored format. 101 for an unsupported pair, a read-only pair with
    // a mode other than 0, or while a channel view is active.
    CJResult SetViewFormat(int format, int mode = keRowCacheReadWrite);
    // Presents one channel as a Grey (or Index8) image, or the colour part of
    // BGRA as BGR (-3); -2 returns to the whole pixel.
    CJResult SetChannelView(int channel, int mode = keRowCacheReadWrite);

    // ---- State ----------------------------------------------------------------

    int GetWidth() const
    {
        return m_viewRect.right - m_viewRect.left;
    }
    int GetHeight() const
    {
        return m_viewRect.bottom - m_viewRect.top;
    }
    const CIntRect& GetViewRect() const
    {
        return m_viewRect;
    }
    int GetOriginX() const
    {
        return m_originX;
    }
    int GetOriginY() const
    {
        return m_originY;
    }
    // Moves the view rectangle to (left, top), keeping its size and origin.
    void MoveViewTo(int left, int top);

    int GetStoredFormat() const
    {
        return m_storage.storedFormat;
    }
    int GetViewFormat() const
    {
        return m_viewFormat;
    }
    int GetBitsPerPixel() const
    {
        return m_bitsPerPixel;
    }  // of the stored format
    int GetPaletteSize() const
    {
        return m_storage.paletteSize;
    }
    const uint32_t* GetPalette() const
    {
        return m_storage.palette.Get();
    }
    // 256 and the grey ramp for the Grey and GreyA view formats, else the
    // image's palette.
    int GetEffectivePaletteSize() const;
    const uint32_t* GetEffectivePalette() const;

    int GetChannelView() const
    {
        return m_channelView;
    }
    int GetChannelByteOffset() const
    {
        return m_channelByteOffset;
    }
    int GetRowCacheMode() const
    {
        return m_rowCacheMode;
    }
    bool HasRowCache() const
    {
        return m_rowCache != nullptr;
    }
    RowConverterFn GetRowLoad() const
    {
        return m_rowLoad;
    }
    RowConverterFn GetRowStore() const
    {
        return m_rowStore;
    }

    const CImageStorage& GetStorage() const
    {
        return m_storage;
    }
    int GetBandCount() const
    {
        return m_storage.bandCount;
    }
    int GetAllocatedWidth() const
    {
        return m_storage.allocatedWidth;
    }
    int GetAllocatedHeight() const
    {
        return m_storage.allocatedHeight;
    }
    // Holders of the row table (0 for an empty image).
    int GetShareCount() const
    {
        return m_rowTable.GetRefCount();
    }

private:
    // Flushes and frees the row cache and drops the converters.
    void FreeRowCache();
    // Re-applies a source's view format or channel view.
    CJResult ApplyViewOf(const CRasterImage& source, int mode);
    // True when view column x starts on a byte boundary of the stored row.
    bool IsByteAligned(int x) const;
    // Takes freshly built arrays as this image's storage.
    void TakeStorage(CImageStorage& storage, CSharedArray<uint8_t*>& rowTable);
    // Throws the error of a failed result (marked read, so it is thrown once).
    static void ThrowIfFailed(CJResult& result);

    CImageStorage m_storage;
    RowConverterFn m_rowLoad = nullptr;
    RowConverterFn m_rowStore = nullptr;
    CSharedArray<uint8_t*> m_rowTable;
    CIntRect m_viewRect = {0, 0, 0, 0};
    int m_originX = 0;
    int m_originY = 0;
    int m_bitsPerPixel = 0;
    int m_rowCacheMode = keRowCacheReadWrite;
    int m_channelView = keChannelViewNone;
    int m_viewFormat = keFormatNone;
    mutable CRowCacheEntry* m_rowCache = nullptr;
    int m_channelByteOffset = 0;
};

// Copies the source's view into the destination's. Both views must have
// equal, non-zero sizes and equal view formats, else 101. Images of one
// stored format, equal to both view formats and without channel views, are
// copied band by band with one block copy; others row by row through row
// locks. Index1 and Index4 rows keep the destination's bits beyond the view.
CJResult CopyImagePixels(CRasterImage& dest, const CRasterImage& source);
