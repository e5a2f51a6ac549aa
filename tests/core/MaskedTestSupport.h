// Helpers of the masked blend and masked copy tests: random images and views,
// the bytes of a view, channel access in 8- and 16-bit rows.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "core/PixelFormat.h"
#include "core/RowAccess.h"

namespace masktest
{
inline int PixelBytes(int format)
{
    return CPixelFormat(format).BitsPerPixel() / 8;
}

// A new image of the format holding random bytes; mostly-extreme values
// when extremes is set (a quarter 0, a quarter 255, for masks).
inline CRasterImage RandomImage(int format, int width, int height, std::mt19937& rng, bool extremes = false)
{
    CRasterImage image;
    EXPECT_EQ(0, image.Create(width, height, format).GetCode());
    const int bytes = width * PixelBytes(format);
    for (int y = 0; y < height; ++y)
    {
        uint8_t* row = nullptr;
        EXPECT_EQ(0, image.LockFullRow(&row, y).GetCode());
        for (int i = 0; i < bytes; ++i)
        {
            const uint32_t r = rng();
            const uint32_t pick = extremes ? r % 4 : 3;
            row[i] = static_cast<uint8_t>(pick == 0 ? 0 : (pick == 1 ? 255 : r >> 8));
        }
        image.UnlockRow(y);
    }
    return image;
}

// A view of (left, top, left + width, top + height) of a random image a few
// pixels larger on every side.
inline CRasterImage RandomView(int format, int left, int top, int width, int height, std::mt19937& rng,
                               bool extremes = false)
{
    const CRasterImage base = RandomImage(format, left + width + 5, top + height + 3, rng, extremes);
    CRasterImage view;
    EXPECT_EQ(0, view.CreateView(base, left, top, left + width, top + height).GetCode());
    return view;
}

// The view's rows in its view format, top row first.
inline std::vector<uint8_t> ViewBytes(const CRasterImage& image)
{
    std::vector<uint8_t> bytes;
    if (!image.HasPixels())
        return bytes;
    const int rowBytes = image.GetWidth() * PixelBytes(image.GetViewFormat());
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        uint8_t* row = nullptr;
        EXPECT_EQ(0, image.LockFullRow(&row, y).GetCode());
        bytes.insert(bytes.end(), row, row + rowBytes);
        image.UnlockRow(y);
    }
    return bytes;
}

inline uint32_t GetChannel(const uint8_t* pixel, int index, int bits)
{
    return bits == 8 ? pixel[index] : static_cast<uint32_t>(pixel[2 * index] | (pixel[2 * index + 1] << 8));
}

inline void SetChannel(uint8_t* pixel, int index, int bits, uint32_t v)
{
    if (bits == 8)
    {
        pixel[index] = static_cast<uint8_t>(v);
        return;
    }
    pixel[2 * index] = static_cast<uint8_t>(v);
    pixel[2 * index + 1] = static_cast<uint8_t>(v >> 8);
}

// Writes the channels of pixel (x, y) of a view.
inline void SetPixel(CRasterImage& image, int x, int y, const std::vector<uint32_t>& channels)
{
    const CPixelFormat format(image.GetViewFormat());
    uint8_t* row = nullptr;
    ASSERT_EQ(0, image.LockFullRow(&row, y).GetCode());
    for (size_t c = 0; c < channels.size(); ++c)
        SetChannel(row + x * PixelBytes(format.Code()), static_cast<int>(c), format.BitsPerChannel(), channels[c]);
    image.UnlockRow(y);
}

inline std::vector<uint32_t> GetPixel(const CRasterImage& image, int x, int y, int channels)
{
    const CPixelFormat format(image.GetViewFormat());
    std::vector<uint32_t> out;
    uint8_t* row = nullptr;
    EXPECT_EQ(0, image.LockFullRow(&row, y).GetCode());
    if (row == nullptr)
        return out;
    for (int c = 0; c < channels; ++c)
        out.push_back(GetChannel(row + x * PixelBytes(format.Code()), c, format.BitsPerChannel()));
    image.UnlockRow(y);
    return out;
}
}  // namespace masktest
