// Device bitmaps into raster images through a packed DIB.
//
// Steps: choose the palette (the caller's; on a 256-colour display a copy of
// the system palette; else the stock default palette), describe the bitmap
// as a bottom-up BI_RGB DIB, let GetDIBits fill a zero-filled memory block
// with the colour table and rows on a screen DC with that palette realised,
// write the header back (GetDIBits may change it) and import the block as a
// packed DIB. Every block operation names this source for diagnostics.
#include <windows.h>

#include <climits>
#include <cstdint>
#include <cstring>

#include "core/Getdib.h"
#include "core/MemBlock.h"
#include "core/RasterImage.h"

namespace
{
constexpr char kSource[] = "Getdib";
constexpr unsigned kBlockFlags = keGmemMoveable | keGmemZeroInit;
constexpr int kSystemPaletteEntries = 256;

// DIB depth by device depth (planes x bits per pixel): the first row whose
// limit the depth does not exceed. Depths up to 8 bits keep a colour table;
// 16-bit and other display depths are read as 32-bit pixels.
struct SCaptureDepthRow
{
    int deviceBitsUpTo;
    int dibBits;
};

constexpr SCaptureDepthRow kCaptureDepths[] = {
    {1, 1}, {4, 4}, {8, 8}, {23, 32}, {24, 24}, {INT_MAX, 32},
};

int DibBitsFor(int deviceBits)
{
    for (const SCaptureDepthRow& row : kCaptureDepths)
    {
        if (deviceBits <= row.deviceBitsUpTo)
            return row.dibBits;
    }
    return 32;
}

// The screen DC and the palettes chosen and selected in it; restored,
// released and deleted in that order.
class CCaptureContext
{
public:
    CCaptureContext() : m_dc(GetDC(nullptr)) {}
    ~CCaptureContext() { Release(); }
    CCaptureContext(const CCaptureContext&) = delete;
    CCaptureContext& operator=(const CCaptureContext&) = delete;

    HDC GetDc() const { return m_dc; }

    // The caller's palette, else a copy of the system palette on a palette
    // display, else the stock default palette. 102 when the copy's block
    // cannot be had.
    int ChoosePalette(HPALETTE palette)
    {
        m_palette = palette;
        if (m_palette != nullptr)
            return keErrNone;
        if (GetDeviceCaps(m_dc, SIZEPALETTE) == kSystemPaletteEntries)
        {
            const int code = CopySystemPalette();
            if (code != keErrNone)
                return code;
        }
        if (m_palette == nullptr)
            m_palette = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
        return keErrNone;
    }

    void SelectAndRealize()
    {
        m_oldPalette = SelectPalette(m_dc, m_palette, FALSE);
        RealizePalette(m_dc);
    }

    void Release()
    {
        if (m_oldPalette != nullptr)
            SelectPalette(m_dc, m_oldPalette, FALSE);
        m_oldPalette = nullptr;
        if (m_dc != nullptr)
            ReleaseDC(nullptr, m_dc);
        m_dc = nullptr;
        if (m_createdPalette != nullptr)
            DeleteObject(m_createdPalette);
        m_createdPalette = nullptr;
    }

private:
    // A logical palette (version 0x300, 256 entries) in a block of
    // 4 + 256 x 4 bytes, filled from the system palette.
    int CopySystemPalette()
    {
        const uint32_t size = 4 + kSystemPaletteEntries * sizeof(PALETTEENTRY);
        CBlockBufferPtr block;
        CreateBlockBufferFlags(block, kBlockFlags, size, kSource, __LINE__);
        LOGPALETTE* logical =
            block ? static_cast<LOGPALETTE*>(LockBlockBuffer(block, 0, size, kSource, __LINE__)) : nullptr;
        if (logical == nullptr)
        {
            ReleaseBlockBuffer(block);
            return keErrOutOfMemory;
        }
        logical->palVersion = 0x300;
        logical->palNumEntries = kSystemPaletteEntries;
        GetSystemPaletteEntries(m_dc, 0, kSystemPaletteEntries, logical->palPalEntry);
        m_createdPalette = CreatePalette(logical);
        m_palette = m_createdPalette;
        UnlockBlockBuffer(block, 0, size, kSource, __LINE__);
        ReleaseBlockBuffer(block);
        return keErrNone;
    }

    HDC m_dc;
    HPALETTE m_palette = nullptr;
    HPALETTE m_createdPalette = nullptr;
    HPALETTE m_oldPalette = nullptr;
};
}  // namespace

CJResult BitmapToImage(OsBitmapHandle bitmap, OsPaletteHandle palette, CRasterImage& image)
{
    if (bitmap == nullptr)
        return CJResult(keErrInvalidArgument);
    HBITMAP hBitmap = static_cast<HBITMAP>(bitmap);

    CCaptureContext context;
    if (context.GetDc() == nullptr)
        return CJResult(keErrBitmapCapture);
    const int paletteCode = context.ChoosePalette(static_cast<HPALETTE>(palette));
    if (paletteCode != keErrNone)
        return CJResult(paletteCode);

    // A handle that is not a bitmap answers fewer bytes, or none.
    BITMAP bm;
    std::memset(&bm, 0, sizeof bm);
    if (GetObjectA(hBitmap, sizeof bm, &bm) != static_cast<int>(sizeof bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return CJResult(keErrBitmapCapture);

    const int bits = DibBitsFor(bm.bmPlanes * bm.bmBitsPixel);
    const uint32_t tableEntries = bits <= 8 ? (1u << bits) : 0u;
    const uint64_t rowBytes = (static_cast<uint64_t>(bm.bmWidth) * bits + 31) / 32 * 4;
    const uint64_t imageBytes = rowBytes * static_cast<uint64_t>(bm.bmHeight);
    const uint64_t headerBytes = sizeof(BITMAPINFOHEADER) + 4u * tableEntries;
    if (headerBytes + imageBytes > UINT32_MAX)
        return CJResult(keErrOutOfMemory);
    const uint32_t blockBytes = static_cast<uint32_t>(headerBytes + imageBytes);

    BITMAPINFOHEADER header;
    std::memset(&header, 0, sizeof header);
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = bm.bmWidth;
    header.biHeight = bm.bmHeight;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(bits);
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(imageBytes);
    header.biClrUsed = tableEntries;
    header.biClrImportant = tableEntries;

    CBlockBufferPtr block;
    CreateBlockBufferFlags(block, kBlockFlags, blockBytes, kSource, __LINE__);
    uint8_t* dib = block ? static_cast<uint8_t*>(LockBlockBuffer(block, 0, blockBytes, kSource, __LINE__)) : nullptr;
    if (dib == nullptr)
    {
        ReleaseBlockBuffer(block);
        return CJResult(keErrOutOfMemory);
    }
    std::memcpy(dib, &header, sizeof header);

    context.SelectAndRealize();
    const int rows = GetDIBits(context.GetDc(), hBitmap, 0, static_cast<UINT>(bm.bmHeight), dib + headerBytes,
                               reinterpret_cast<BITMAPINFO*>(dib), DIB_RGB_COLORS);
    if (rows == 0)
    {
        UnlockBlockBuffer(block, 0, blockBytes, kSource, __LINE__);
        ReleaseBlockBuffer(block);
        context.Release();
        return CJResult(keErrBitmapCapture);
    }

    std::memcpy(dib, &header, sizeof header);
    context.Release();
    UnlockBlockBuffer(block, 0, blockBytes, kSource, __LINE__);
    return image.CreateFromDIBBuffer(block);
}
