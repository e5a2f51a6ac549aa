#include <windows.h>

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "core/RasterImage.h"
#include "core/RowAccess.h"
#include "support/win32/DibSectionDc.h"

namespace
{
constexpr uint32_t kUntouched = 0x00FE01FE;

// Stretched draws copy colours rather than blend rows.
struct CDrawTarget : CDibSectionDc
{
    CDrawTarget(int width, int height) : CDibSectionDc(width, height, kUntouched)
    {
        SetStretchBltMode(Dc(), COLORONCOLOR);
    }
};

void Randomize(CRasterImage& image, std::mt19937& rng)
{
    const int bytes = (image.GetBitsPerPixel() * image.GetWidth() + 7) / 8;
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        CRowLock lock(image, y);
        for (int i = 0; i < bytes; ++i)
            lock.GetPixels()[i] = static_cast<uint8_t>(rng());
    }
}

// The colour of view pixel (x, y) as 0x00RRGGBB.
uint32_t ColorAt(const CRasterImage& image, int x, int y)
{
    const uint8_t* row = image.GetRowPtr(y);
    const uint32_t* palette = image.GetEffectivePalette();
    switch (image.GetStoredFormat())
    {
    case keFormatIndex1: return palette[(row[x / 8] >> (7 - x % 8)) & 1];
    case keFormatIndex4: return palette[(row[x / 2] >> (x % 2 ? 0 : 4)) & 15];
    case keFormatIndex8:
    case keFormatGrey: return palette[row[x]];
    case keFormatBGR: return row[3 * x] | row[3 * x + 1] << 8 | row[3 * x + 2] << 16;
    default: return row[4 * x] | row[4 * x + 1] << 8 | row[4 * x + 2] << 16;
    }
}
}  // namespace

TEST(RasterImageDrawTest, EveryDrawableFormatDrawsItsColoursAcrossBands)
{
    std::mt19937 rng(11);
    std::vector<uint32_t> palette(256);
    for (uint32_t& e : palette)
        e = rng() & 0xFFFFFFu;
    for (int format : {keFormatIndex1, keFormatIndex4, keFormatIndex8, keFormatGrey, keFormatBGR, keFormatBGRA})
    {
        CRasterImage image;
        ASSERT_EQ(0, image.Create(37, 300, format, nullptr, palette.data(), -1).GetCode());
        Randomize(image, rng);
        CDrawTarget target(40, 300);
        ASSERT_EQ(0, image.DrawCopy(target.Dc(), 2, 0, 0, 0, 0, 0, 0, 0).GetCode());
        for (int y = 0; y < 300; ++y)
        {
            for (int x = 0; x < 37; ++x)
                ASSERT_EQ(ColorAt(image, x, y), target.At(x + 2, y)) << format << " at " << x << "," << y;
            EXPECT_EQ(kUntouched, target.At(1, y));
            EXPECT_EQ(kUntouched, target.At(39, y));
        }
    }
}

// A view draws what it shows; source rectangles are in view coordinates.
TEST(RasterImageDrawTest, ViewsDrawTheirOwnPixels)
{
    std::mt19937 rng(12);
    CRasterImage image;
    ASSERT_EQ(0, image.Create(200, 300, keFormatBGR).GetCode());
    Randomize(image, rng);
    CRasterImage view;
    ASSERT_EQ(0, view.CreateView(image, 40, 100, 140, 250).GetCode());

    CDrawTarget target(64, 64);
    const CIntRect dest = {5, 7, 25, 37};
    const CIntRect source = {10, 20, 30, 50};  // crosses the band boundary at view row 28
    ASSERT_EQ(0, view.Draw(target.Dc(), dest, source, SRCCOPY).GetCode());
    for (int y = 0; y < 64; ++y)
    {
        for (int x = 0; x < 64; ++x)
        {
            const bool inside = x >= 5 && x < 25 && y >= 7 && y < 37;
            const uint32_t expected = inside ? ColorAt(image, 40 + 10 + x - 5, 100 + 20 + y - 7) : kUntouched;
            ASSERT_EQ(expected, target.At(x, y)) << x << "," << y;
        }
    }
}

TEST(RasterImageDrawTest, ScalesTheSourceToTheDestination)
{
    std::mt19937 rng(13);
    CRasterImage image;
    ASSERT_EQ(0, image.Create(16, 140, keFormatBGRA).GetCode());
    Randomize(image, rng);
    CDrawTarget target(32, 280);
    const CIntRect dest = {0, 0, 32, 280};
    const CIntRect source = {0, 0, 16, 140};
    ASSERT_EQ(0, image.Draw(target.Dc(), dest, source, SRCCOPY).GetCode());
    for (int y = 0; y < 280; ++y)
    {
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(ColorAt(image, x / 2, y / 2), target.At(x, y)) << x << "," << y;
    }
}

TEST(RasterImageDrawTest, RefusesWhatItCannotDraw)
{
    CDrawTarget target(8, 8);
    const CIntRect rect = {0, 0, 4, 4};
    const CIntRect empty = {0, 0, 0, 4};
    CRasterImage image;
    EXPECT_EQ(keErrNoImage, image.Draw(target.Dc(), rect, rect, SRCCOPY).GetCode());
    ASSERT_EQ(0, image.Create(4, 4, keFormatGreyA).GetCode());
    EXPECT_EQ(keErrNoImage, image.Draw(target.Dc(), rect, rect, SRCCOPY).GetCode());
    ASSERT_EQ(0, image.Create(4, 4, keFormatGrey).GetCode());
    EXPECT_EQ(keErrInvalidArgument, image.Draw(target.Dc(), empty, rect, SRCCOPY).GetCode());
    EXPECT_EQ(keErrInvalidArgument, image.Draw(target.Dc(), rect, empty, SRCCOPY).GetCode());
    const CIntRect beyond = {0, 0, 5, 4};
    EXPECT_EQ(keErrInvalidArgument, image.Draw(target.Dc(), rect, beyond, SRCCOPY).GetCode());
    EXPECT_EQ(kUntouched, target.At(0, 0));
}
