// Helpers of the resampling and image-operation tests: pixel grids read from
// and written into images, random images, and a clock that lets every
// progress report through.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "core/PixelFormat.h"
#include "core/Progress.h"
#include "core/RasterImage.h"
#include "core/RowAccess.h"

namespace resampletest
{
// The pixels of an image's view as channel values: packed formats one value
// (the index) per pixel, indexed formats their bytes, others their channels.
struct CPixels
{
    int width = 0;
    int height = 0;
    int channels = 0;
    int bits = 0;  // per value
    std::vector<uint32_t> v;

    uint32_t At(int x, int y, int ch) const { return v[(static_cast<size_t>(y) * width + x) * channels + ch]; }
    uint32_t& At(int x, int y, int ch) { return v[(static_cast<size_t>(y) * width + x) * channels + ch]; }
    bool operator==(const CPixels& o) const
    {
        return width == o.width && height == o.height && channels == o.channels && v == o.v;
    }
};

inline void Layout(int format, int& channels, int& bits)
{
    const CPixelFormat f(format);
    if (f.BitsPerPixel() < 8)
    {
        channels = 1;
        bits = f.BitsPerPixel();
    }
    else if (f.IsIndexed())
    {
        channels = f.BitsPerPixel() / 8;
        bits = 8;
    }
    else
    {
        channels = f.ChannelCount();
        bits = f.BitsPerChannel();
    }
}

inline uint32_t GetValue(const uint8_t* row, int i, int bits)
{
    if (bits == 1)
        return (row[i / 8] >> (7 - i % 8)) & 1;
    if (bits == 4)
        return i % 2 ? row[i / 2] & 15 : row[i / 2] >> 4;
    if (bits == 8)
        return row[i];
    return static_cast<uint32_t>(row[2 * i] | (row[2 * i + 1] << 8));
}

inline void SetValue(uint8_t* row, int i, int bits, uint32_t value)
{
    if (bits == 1)
    {
        const uint8_t m = static_cast<uint8_t>(0x80 >> (i % 8));
        row[i / 8] = static_cast<uint8_t>(value ? row[i / 8] | m : row[i / 8] & ~m);
    }
    else if (bits == 4)
    {
        row[i / 2] = static_cast<uint8_t>(i % 2 ? (row[i / 2] & 0xF0) | value : (row[i / 2] & 0x0F) | (value << 4));
    }
    else if (bits == 8)
    {
        row[i] = static_cast<uint8_t>(value);
    }
    else
    {
        row[2 * i] = static_cast<uint8_t>(value);
        row[2 * i + 1] = static_cast<uint8_t>(value >> 8);
    }
}

// The view in its view format (views of packed formats start on a byte).
inline CPixels Read(const CRasterImage& image)
{
    CPixels p;
    p.width = image.GetWidth();
    p.height = image.GetHeight();
    Layout(image.GetViewFormat(), p.channels, p.bits);
    p.v.resize(static_cast<size_t>(p.width) * p.height * p.channels);
    for (int y = 0; y < p.height; ++y)
    {
        uint8_t* row = nullptr;
        EXPECT_EQ(0, image.LockFullRow(&row, y).GetCode());
        for (int i = 0; i < p.width * p.channels; ++i)
            p.v[static_cast<size_t>(y) * p.width * p.channels + i] = GetValue(row, i, p.bits);
        image.UnlockRow(y);
    }
    return p;
}

inline void Write(CRasterImage& image, const CPixels& p)
{
    for (int y = 0; y < p.height; ++y)
    {
        uint8_t* row = nullptr;
        ASSERT_EQ(0, image.LockFullRow(&row, y).GetCode());
        for (int i = 0; i < p.width * p.channels; ++i)
            SetValue(row, i, p.bits, p.v[static_cast<size_t>(y) * p.width * p.channels + i]);
        image.UnlockRow(y);
    }
}

// Random values; premultiplied formats keep colour <= alpha; indexed values
// stay inside the palette.
inline CRasterImage RandomImage(int format, int width, int height, std::mt19937& rng)
{
    CRasterImage image;
    EXPECT_EQ(0, image.Create(width, height, format).GetCode());
    CPixels p;
    p.width = width;
    p.height = height;
    Layout(format, p.channels, p.bits);
    const uint32_t limit = CPixelFormat(format).IsIndexed() && p.bits == 8 ? 255u : (1u << p.bits) - 1u;
    p.v.resize(static_cast<size_t>(width) * height * p.channels);
    for (uint32_t& value : p.v)
        value = rng() % (limit + 1);
    if (format == keFormatBGRxA || format == keFormatBGRxA_u16)
    {
        for (size_t i = 0; i < p.v.size(); i += 4)
        {
            for (int ch = 0; ch < 3; ++ch)
                p.v[i + ch] = p.v[i + 3] == 0 ? 0 : p.v[i + ch] % (p.v[i + 3] + 1);
        }
    }
    Write(image, p);
    return image;
}

// Every counter read moves one second on, so every progress report passes
// its throttle.
class CSteppingClock final : public ITimingClock
{
public:
    uint64_t ReadCounter() override { return counter += 1000; }
    uint64_t CounterFrequency() override { return 1000; }
    uint64_t ReadCycles() override { return 0; }

    uint64_t counter = 0;
};

// Installs the stepping clock for the scope.
class CSteppingClockScope
{
public:
    CSteppingClockScope()
    {
        m_previous = SetTimingClock(&m_clock);
        ElapsedSeconds();  // the start; every later read is at least a second on
    }
    ~CSteppingClockScope() { SetTimingClock(m_previous); }

private:
    CSteppingClock m_clock;
    ITimingClock* m_previous = nullptr;
};

// A root tracker whose cancel callback stops the work once `stopAt` units
// of a child are reported done.
struct CCancelAt
{
    explicit CCancelAt(int row) : stopAt(row)
    {
        tracker.SetOwner(this);
        tracker.SetCancelCallback(&CCancelAt::OnCancel);
    }
    static int OnCancel(CProgressTracker* t)
    {
        CCancelAt* self = static_cast<CCancelAt*>(t->GetOwner());
        ++self->calls;
        return t->GetDone() >= self->stopAt ? 1 : 0;
    }

    CProgressTracker tracker;
    int stopAt;
    int calls = 0;
};
}  // namespace resampletest
