// Raster images from packed DIBs: a 40-byte header, its colour table (entries
// blue, green, red, 0), then rows of ((bits x width + 31) / 32) x 4 bytes,
// bottom-up for a positive height and top-down for a negative one.
#include <cstring>

#include "core/RasterImage.h"

namespace
{
// Pixel format of a bit count: the 8- and 16-bit counts give the grey
// formats when the colour table is the grey ramp.
struct CDibFormatRow
{
    int bitCount;
    int format;
    int greyFormat;  // format when the colour table is the grey ramp
};

constexpr CDibFormatRow kDibFormatRows[] = {
    {1, keFormatIndex1, keFormatNone},    {4, keFormatIndex4, keFormatNone}, {8, keFormatIndex8, keFormatGrey},
    {16, keFormatIndex8A, keFormatGreyA}, {24, keFormatBGR, keFormatNone},   {32, keFormatBGRA, keFormatNone},
    {0, keFormatNone, keFormatNone},
};

// Colour-table entries a DIB of the format carries.
int ColorTableEntries(int format)
{
    const CPixelFormat f(format);
    if (f.IsIndexed())
        return 1 << f.BitsPerChannel();
    return (format == keFormatGrey || format == keFormatGreyA) ? 256 : 0;
}
}  // namespace

CJResult CRasterImage::CreateFromDIB(const void* dib, int format, size_t dibSize)
{
    if (dib == nullptr || dibSize < sizeof(CDibInfoHeader))
        return CJResult(keErrInvalidArgument);
    const uint8_t* bytes = static_cast<const uint8_t*>(dib);
    CDibInfoHeader header;
    std::memcpy(&header, bytes, sizeof header);
    if (header.size < sizeof(CDibInfoHeader) || header.size > dibSize)
        return CJResult(keErrInvalidArgument);
    const uint8_t* table = bytes + header.size;
    const size_t tableRoom = dibSize - header.size;

    if (format == keFormatNone)
    {
        const CDibFormatRow* row = kDibFormatRows;
        while (row->bitCount != 0 && row->bitCount != header.bitCount)
            ++row;
        if (row->bitCount == 0)
            return CJResult(keErrInvalidArgument);
        format = row->format;
        if (row->greyFormat != keFormatNone && tableRoom >= sizeof GreyRampPalette &&
            std::memcmp(table, GreyRampPalette, sizeof GreyRampPalette) == 0)
            format = row->greyFormat;
    }
    else if (format < keFormatIndex1 || format > keFormatBGRxA_u16)
    {
        return CJResult(keErrInvalidArgument);
    }

    const int entries = ColorTableEntries(format);
    const size_t tableBytes = static_cast<size_t>(entries) * 4;
    if (tableBytes > tableRoom)
        return CJResult(keErrInvalidArgument);
    const uint8_t* bits = table + tableBytes;
    const int bitsPerPixel = CPixelFormat(format).BitsPerPixel();

    CBandDescriptor pixels;
    pixels.format = format;
    uint8_t oneRow[16] = {};
    if (header.width == 0 || header.height == 0)
    {
        // An empty DIB stands for one black pixel.
        pixels.width = 1;
        pixels.height = 1;
        pixels.pixels = oneRow;
        pixels.stride = static_cast<int>(sizeof oneRow);
    }
    else
    {
        if (header.width < 0 || header.height == INT32_MIN)
            return CJResult(keErrInvalidArgument);
        const int height = header.height < 0 ? -header.height : header.height;
        const int64_t rowBytes = (static_cast<int64_t>(bitsPerPixel) * header.width + 31) / 32 * 4;
        if (rowBytes > INT_MAX)
            return CJResult(keErrInvalidArgument);
        const size_t bitsRoom = tableRoom - tableBytes;
        if (static_cast<uint64_t>(rowBytes) * static_cast<uint64_t>(height) > bitsRoom)
            return CJResult(keErrInvalidArgument);
        pixels.width = header.width;
        pixels.height = height;
        if (header.height > 0)
        {
            pixels.pixels = const_cast<uint8_t*>(bits) + static_cast<ptrdiff_t>(rowBytes) * (height - 1);
            pixels.stride = -static_cast<int>(rowBytes);
        }
        else
        {
            pixels.pixels = const_cast<uint8_t*>(bits);
            pixels.stride = static_cast<int>(rowBytes);
        }
    }

    // The colour table may sit at any address: copy it before reading entries.
    uint32_t palette[256] = {};
    if (CPixelFormat(format).IsIndexed())
    {
        std::memcpy(palette, table, tableBytes);
        pixels.palette = palette;
        pixels.paletteSize = header.clrUsed != 0 && header.clrUsed < static_cast<uint32_t>(entries)
                                 ? static_cast<int>(header.clrUsed)
                                 : entries;
    }
    return CreateFromPixels(pixels);
}

CJResult CRasterImage::CreateFromDIBBuffer(CBlockBufferPtr& buffer, int format)
{
    CBlockBufferPtr held = buffer;
    ReleaseBlockBuffer(buffer);
    if (!held)
        return CJResult(keErrInvalidArgument);
    CBlockLock lock;
    CBlockLock* locked = nullptr;
    try
    {
        locked = lock.Lock(held, 0, 0);
    }
    catch (const CJException&)
    {
        locked = nullptr;
    }
    if (locked == nullptr || lock.GetAddress() == nullptr)
        return CJResult(keErrOutOfMemory);
    return CreateFromDIB(lock.GetAddress(), format, lock.GetSize());
}
