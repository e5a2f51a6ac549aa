/*
 * Draws a small pixel surface onto a memory device under several clip regions and checks every
 * device pixel. Each pixel must be either the surface's own or the untouched backdrop, so both
 * missing and stray rows are caught. A surface without pixels must draw nothing.
 */
#include "ui/DibSurface.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "support/win32/DibSectionDc.h"

namespace
{

constexpr int kDeviceWidth = 20;
constexpr int kDeviceHeight = 16;
constexpr uint32_t kBackdrop = 0x00123456u;

struct CMemoryDevice : CDibSectionDc
{
    CMemoryDevice() : CDibSectionDc(kDeviceWidth, kDeviceHeight, kBackdrop) {}
};

// Surface pixel (x, y) = red 10 y + 1, green 10 x + 1, blue 7.
uint32_t SurfacePixel(int x, int y)
{
    // Every position gets its own colour, so a shifted or flipped row cannot pass: (2, 1) is red
    // 11, green 21, blue 7.
    return 0xFF000000u | static_cast<uint32_t>(10 * y + 1) << 16 | static_cast<uint32_t>(10 * x + 1) << 8 | 7u;
}

TEST(DibSurfaceDraw, CopiesTheRowsInsideAPartialClip)
{
    constexpr int kWidth = 6, kHeight = 5, kX = 3, kY = 4;
    std::vector<uint32_t> pixels(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            pixels[y * kWidth + x] = SurfacePixel(x, y);
    // Placed at (3, 4), the surface covers device columns 3 to 8 and rows 4 to 8.
    CDibSurface surface(pixels.data(), kWidth, kHeight, kX, kY, false);

    const struct
    {
        const char* name;
        RECT clip;  // null rectangle: no clip region
    } cases[] = {
        {"whole device", {0, 0, 0, 0}},
        {"top rows cut off", {0, 6, kDeviceWidth, kDeviceHeight}},
        {"a middle piece", {5, 5, 8, 8}},
        {"bottom right corner", {7, 7, kDeviceWidth, kDeviceHeight}},
        {"misses the surface", {12, 0, kDeviceWidth, kDeviceHeight}},
    };
    for (const auto& c : cases)
    {
        CMemoryDevice device;
        RECT visible = {0, 0, kDeviceWidth, kDeviceHeight};
        // An empty rectangle sets no clip at all, and visible stays the whole device.
        if (!IsRectEmpty(&c.clip))
        {
            IntersectClipRect(device.Dc(), c.clip.left, c.clip.top, c.clip.right, c.clip.bottom);
            visible = c.clip;
        }
        surface.Draw(device.Dc());
        for (int y = 0; y < kDeviceHeight; ++y)
            for (int x = 0; x < kDeviceWidth; ++x)
            {
                const bool onSurface = x >= kX && x < kX + kWidth && y >= kY && y < kY + kHeight;
                const POINT p = {x, y};
                const bool drawn = onSurface && PtInRect(&visible, p);
                // Device pixels are compared without alpha, so the opaque top byte is removed. In
                // the middle piece, device (5, 5) shows surface pixel (2, 1).
                const uint32_t want = drawn ? SurfacePixel(x - kX, y - kY) & 0x00FFFFFFu : kBackdrop;
                ASSERT_EQ(device.At(x, y), want) << c.name << " at " << x << "," << y;
            }
    }
    // The header stays as it was.
    EXPECT_EQ(surface.GetHeader().height, kHeight);
}

TEST(DibSurfaceDraw, NothingWithoutPixelsOrDevice)
{
    CMemoryDevice device;
    CDibSurface empty;
    empty.Draw(device.Dc());
    empty.Draw(nullptr);
    for (int y = 0; y < kDeviceHeight; ++y)
        for (int x = 0; x < kDeviceWidth; ++x)
            ASSERT_EQ(device.At(x, y), kBackdrop);
}

}  // namespace
