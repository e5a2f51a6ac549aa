// Whole-view pixel copies between images of equal view size and format.
#include <cstring>

#include "core/BlockCopy.h"
#include "core/RasterImage.h"

namespace
{
// Bytes of one view row: whole bytes, and for Index1 and Index4 rows whose
// last byte is partly inside the view, that byte's mask (top bits first).
struct CRowBytes
{
    size_t whole;
    uint8_t lastMask;  // 0 when the row ends on a byte boundary
};

CRowBytes MeasureRow(int format, int width)
{
    const int64_t bits = static_cast<int64_t>(CPixelFormat(format).BitsPerPixel()) * width;
    const int tail = static_cast<int>(bits % 8);
    return {static_cast<size_t>(bits / 8), static_cast<uint8_t>((0xFF00u >> tail) & 0xFFu)};
}

void MergeLastByte(uint8_t* dst, const uint8_t* src, const CRowBytes& row)
{
    if (row.lastMask != 0 && row.lastMask != 0xFF)
        dst[row.whole] = static_cast<uint8_t>((dst[row.whole] & ~row.lastMask) | (src[row.whole] & row.lastMask));
}
}  // namespace

// Band by band: each step copies the rows that stay inside the current
// source band and the current destination band, with one block copy chosen
// for the whole image.
static CJResult CopyBands(CRasterImage& dest, const CRasterImage& source, const CRowBytes& row)
{
    const int height = dest.GetHeight();
    uint8_t* destFirst = nullptr;
    uint8_t* sourceFirst = nullptr;
    CJResult result = dest.GetRowAddress(&destFirst, 0);
    if (result.IsEmpty())
        result = source.GetRowAddress(&sourceFirst, 0);
    if (!result.IsEmpty())
        return result;
    const int destStride = dest.GetStorage().bands[0].stride;
    const int sourceStride = source.GetStorage().bands[0].stride;
    const BlockCopyFn copy = ChooseBlockCopy(row.whole, destFirst, destStride, sourceFirst, sourceStride,
                                             static_cast<uint64_t>(row.whole) * height);
    for (int y = 0; y < height;)
    {
        CBandPosition sourcePos, destPos;
        CIntRect sourceRect, destRect;
        CBandDescriptor sourceBand, destBand;
        result = source.GetBandPosition(0, y, &sourcePos);
        if (result.IsEmpty())
            result = dest.GetBandPosition(0, y, &destPos);
        if (result.IsEmpty())
            result = source.GetBandRect(sourcePos, &sourceRect);
        if (result.IsEmpty())
            result = dest.GetBandRect(destPos, &destRect);
        if (result.IsEmpty())
            result = source.LockBand(sourcePos, &sourceBand);
        if (!result.IsEmpty())
            return result;
        result = dest.LockBand(destPos, &destBand);
        if (!result.IsEmpty())
        {
            source.UnlockBand(sourcePos);
            return result;
        }
        const int bottom = sourceRect.bottom < destRect.bottom ? sourceRect.bottom : destRect.bottom;
        const int rows = bottom - y;
        const uint8_t* s = sourceBand.pixels + static_cast<ptrdiff_t>(y - sourceRect.top) * sourceBand.stride;
        uint8_t* d = destBand.pixels + static_cast<ptrdiff_t>(y - destRect.top) * destBand.stride;
        if (row.whole > 0)
            copy(d, destBand.stride, s, sourceBand.stride, rows, row.whole);
        for (int i = 0; i < rows; ++i)
            MergeLastByte(d + static_cast<ptrdiff_t>(i) * destBand.stride,
                          s + static_cast<ptrdiff_t>(i) * sourceBand.stride, row);
        dest.UnlockBand(destPos);
        source.UnlockBand(sourcePos);
        y = bottom;
    }
    return CJResult();
}

// Row by row through row locks (view formats, channel views). Images that
// share storage are copied with overlap-safe moves, rows ordered so that no
// source row is overwritten before it is read.
static CJResult CopyRows(CRasterImage& dest, const CRasterImage& source, const CRowBytes& row, bool bottomUp)
{
    const int height = dest.GetHeight();
    for (int i = 0; i < height; ++i)
    {
        const int y = bottomUp ? height - 1 - i : i;
        uint8_t* d = nullptr;
        uint8_t* s = nullptr;
        CJResult result = dest.LockFullRow(&d, y);
        if (!result.IsEmpty())
            return result;
        result = source.LockFullRow(&s, y);
        if (!result.IsEmpty())
        {
            dest.UnlockRow(y);
            return result;
        }
        std::memmove(d, s, row.whole);
        MergeLastByte(d, s, row);
        source.UnlockRow(y);
        dest.UnlockRow(y);
    }
    return CJResult();
}

CJResult CopyImagePixels(CRasterImage& dest, const CRasterImage& source)
{
    const int width = dest.GetWidth();
    const int height = dest.GetHeight();
    if (!dest.HasPixels() || !source.HasPixels() || width <= 0 || height <= 0 || width != source.GetWidth() ||
        height != source.GetHeight() || dest.GetViewFormat() != source.GetViewFormat())
        return CJResult(keErrInvalidArgument);
    const CRowBytes row = MeasureRow(dest.GetViewFormat(), width);
    const int stored = dest.GetStoredFormat();
    const bool shared = dest.GetStorage().bands.Get() == source.GetStorage().bands.Get();
    if (!shared && stored == source.GetStoredFormat() && stored == dest.GetViewFormat() &&
        stored == source.GetViewFormat() && dest.GetChannelView() == keChannelViewNone &&
        source.GetChannelView() == keChannelViewNone)
        return CopyBands(dest, source, row);
    return CopyRows(dest, source, row, shared && dest.GetOriginY() > source.GetOriginY());
}
