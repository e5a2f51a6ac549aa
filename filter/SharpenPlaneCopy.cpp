/*
 * Moves one 8-bit channel between an interleaved image and a plane of separate rows; both
 * directions go through ForEachViewRow, which checks the format and locks each row around the
 * lambda that copies it.
 */
#include <cstddef>
#include <cstdint>

#include "core/JResult.h"
#include "core/PixelFormat.h"
#include "core/RasterImage.h"
#include "core/RowAccess.h"
#include "filter/SharpenPlanes.h"

// Bytes from one pixel to the next, or 0 when the channels are not one byte each: three channels
// packed in 16 bits fail, since 16 is not 24.
int ByteChannelCount(const CRasterImage& image)
{
    const CPixelFormat format(image.GetViewFormat());
    const int channels = format.ChannelCount();
    if (format.IsIndexed() || channels < 1 || format.BitsPerPixel() != 8 * channels)
        return 0;
    return channels;
}

namespace
{

// Locks every view row in turn and hands it to move(row, y).
template <class Move>
int ForEachViewRow(const CRasterImage& image, int channel, Move move)
{
    const int stride = ByteChannelCount(image);
    if (stride == 0 || channel < 0 || channel >= stride)
        return keErrInvalidArgument;
    const int height = image.GetHeight();
    for (int y = 0; y < height; ++y)
    {
        uint8_t* row = nullptr;
        CJResult locked = image.LockFullRow(&row, y);
        // A failed lock ends the walk with its code; the rows before it stay copied.
        const int code = locked.GetCode();
        if (code != keErrNone)
            return code;
        // Offsetting the row once lets the lambdas step by stride alone: channel 2 of 3 at x = 4
        // is byte 2 + 4 * 3 = 14.
        move(row + channel, stride, y);
        image.UnlockRow(y);
    }
    return keErrNone;
}

}  // namespace

int CopyChannelToPlane(uint8_t* const* plane, const CRasterImage& image, int channel)
{
    const int width = image.GetWidth();
    return ForEachViewRow(image, channel, [&](const uint8_t* pixels, int stride, int y) {
        uint8_t* out = plane[y];
        for (int x = 0; x < width; ++x)
            out[x] = pixels[static_cast<size_t>(x) * stride];
    });
}

int CopyPlaneToChannel(CRasterImage& image, const uint8_t* const* plane, int channel)
{
    const int width = image.GetWidth();
    return ForEachViewRow(image, channel, [&](uint8_t* pixels, int stride, int y) {
        const uint8_t* in = plane[y];
        for (int x = 0; x < width; ++x)
            pixels[static_cast<size_t>(x) * stride] = in[x];
    });
}
