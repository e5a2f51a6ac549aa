/*
 * Builds small bitmap files byte by byte, loads them from a scratch folder and checks each pixel
 * drawn in normal, tiled and stretched mode. The expected colours come from the same formula that
 * filled the file, so a lambda only has to say which picture pixel belongs at a device position.
 * Palette files are also saved and loaded again, and damaged files must leave the object empty,
 * with drawing and saving refused.
 */
#include "ui/win32/EZDib.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "support/win32/DibSectionDc.h"
#include "ui/SkinTestSupport.h"

namespace
{

constexpr int kDeviceWidth = 12;
constexpr int kDeviceHeight = 10;
constexpr uint32_t kBackdrop = 0x00FEFEFEu;

struct CMemoryDevice : CDibSectionDc
{
    CMemoryDevice() : CDibSectionDc(kDeviceWidth, kDeviceHeight, kBackdrop) {}
};

// Picture pixel (x, y) seen from the top-left: red 40 x + 10, green 50 y + 20, blue 99.
uint32_t Picture(int x, int y)
{
    // Each pixel has its own colour, so a wrong offset shows. The red value stays within its byte
    // up to x = 6 and the green up to y = 4, which covers the pictures used here.
    return static_cast<uint32_t>(40 * x + 10) << 16 | static_cast<uint32_t>(50 * y + 20) << 8 | 99u;
}

// Bitmap headers store their numbers with the low byte first, whatever the machine does. The
// caller makes sure that four bytes are there.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A 24-bit file of Picture, rows bottom-up.
std::vector<uint8_t> PictureFile(int width, int height)
{
    // Rows are padded to a multiple of four bytes: 4 pixels take 12 bytes as they are, while 5
    // would take 15 and be padded to 16.
    const int stride = (width * 3 + 3) & ~3;
    // The pixels start at 54, after a 14-byte file header and a 40-byte info header. Fields not
    // set below stay zero, which also means no compression.
    std::vector<uint8_t> b(54 + stride * height, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, static_cast<uint32_t>(b.size()));
    Put32(b, 10, 54);
    Put32(b, 14, 40);
    Put32(b, 18, static_cast<uint32_t>(width));
    Put32(b, 22, static_cast<uint32_t>(height));
    b[26] = 1;
    b[28] = 24;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const uint32_t p = Picture(x, y);
            // The bottom row comes first in the file, so with three rows of 12 bytes the top row
            // starts at 54 + 24 = 78.
            uint8_t* at = &b[54 + (height - 1 - y) * stride + 3 * x];
            at[0] = static_cast<uint8_t>(p);
            at[1] = static_cast<uint8_t>(p >> 8);
            at[2] = static_cast<uint8_t>(p >> 16);
        }
    return b;
}

// Writes the bytes to a file and loads it. The folder is declared before the bitmap, so it is
// destroyed after it and outlives it.
struct CLoadedDib
{
    explicit CLoadedDib(const std::vector<uint8_t>& file)
    {
        const std::string folder = scratch.Write("pictures", "picture.bmp", std::string(file.begin(), file.end()));
        path = folder + "\\picture.bmp";
        loaded = dib.LoadFile(path.c_str());
    }
    CScratchFolder scratch;
    std::string path;
    CEZDib dib;
    bool loaded = false;
};

// Device pixel (x, y) expected: `source` maps device pixels to picture
// pixels, or gives false for the backdrop.
template <typename Map>
void ExpectDevice(const CMemoryDevice& device, Map source, const char* name)
{
    for (int y = 0; y < kDeviceHeight; ++y)
        for (int x = 0; x < kDeviceWidth; ++x)
        {
            int px = 0, py = 0;
            const uint32_t want = source(x, y, px, py) ? Picture(px, py) : kBackdrop;
            // A mismatch ends only this helper and marks the test as failed; the test itself goes
            // on with its next block.
            ASSERT_EQ(device.At(x, y), want) << name << " at " << x << "," << y;
        }
}

TEST(EZDib, DrawsNormallyTiledAndStretched)
{
    CLoadedDib f(PictureFile(4, 3));
    ASSERT_TRUE(f.loaded);
    EXPECT_TRUE(f.dib.IsDib());
    EXPECT_NE(f.dib.GetSafeHandle(), nullptr);
    EXPECT_EQ(f.dib.GetPalette(), nullptr);

    {
        // Whole picture at (2, 1): no rectangles given means the clip box
        // and the whole bitmap, so clip the device first.
        CMemoryDevice device;
        // The clip box is 4 by 3, the size of the picture, so the defaults on both sides match.
        IntersectClipRect(device.Dc(), 2, 1, 6, 4);
        EXPECT_TRUE(f.dib.Draw(device.Dc(), nullptr, nullptr));
        ExpectDevice(
            device,
            [](int x, int y, int& px, int& py) {
                px = x - 2, py = y - 1;
                return x >= 2 && x < 6 && y >= 1 && y < 4;
            },
            "normal");
    }
    {
        // Normal, part of the picture into a smaller place: the source's
        // top-left piece.
        CMemoryDevice device;
        // Normal mode does not scale: the 2 by 1 place shows picture pixels (1, 1) and (2, 1), and
        // the rest of the 3 by 2 source is cut off.
        const RECT dest = {5, 5, 7, 6}, source = {1, 1, 4, 3};
        EXPECT_TRUE(f.dib.Draw(device.Dc(), &dest, &source));
        ExpectDevice(
            device,
            [](int x, int y, int& px, int& py) {
                px = x - 5 + 1, py = y - 5 + 1;
                return x >= 5 && x < 7 && y == 5;
            },
            "normal part");
    }
    {
        // Tiled: the 2 x 2 piece at (1, 0) repeated over 5 x 3, the last
        // column and row cut short keeping the piece's left and top.
        CMemoryDevice device;
        f.dib.SetDrawMode(keDrawTiled);
        // Column 4 starts a third tile and shows picture column 1 again; row 2 shows row 0 again.
        const RECT dest = {0, 0, 5, 3}, source = {1, 0, 3, 2};
        EXPECT_TRUE(f.dib.Draw(device.Dc(), &dest, &source));
        ExpectDevice(
            device,
            [](int x, int y, int& px, int& py) {
                px = 1 + x % 2, py = y % 2;
                return x < 5 && y < 3;
            },
            "tiled");
    }
    {
        // Stretched to twice the size, and a piece of it.
        CMemoryDevice device;
        f.dib.SetDrawMode(keDrawStretched);
        // Doubling exactly makes each picture pixel a 2 by 2 block, so the expected values need no
        // rounding rule.
        const RECT dest = {0, 0, 8, 6};
        EXPECT_TRUE(f.dib.Draw(device.Dc(), &dest, nullptr));
        ExpectDevice(
            device,
            [](int x, int y, int& px, int& py) {
                px = x / 2, py = y / 2;
                return x < 8 && y < 6;
            },
            "stretched");
        CMemoryDevice pieceDevice;
        // Here 2 by 2 pixels become 4 by 4, so device (5, 5) shows picture pixel (3, 2). Offsets
        // on both sides show that neither origin is dropped.
        const RECT pieceDest = {2, 2, 6, 6}, piece = {2, 1, 4, 3};
        EXPECT_TRUE(f.dib.Draw(pieceDevice.Dc(), &pieceDest, &piece));
        ExpectDevice(
            pieceDevice,
            [](int x, int y, int& px, int& py) {
                px = 2 + (x - 2) / 2, py = 1 + (y - 2) / 2;
                return x >= 2 && x < 6 && y >= 2 && y < 6;
            },
            "stretched piece");
    }
    {
        CMemoryDevice device;
        // The setter takes any number; the unknown mode only shows when Draw returns false and
        // leaves the device alone.
        f.dib.SetDrawMode(5);
        const RECT dest = {0, 0, 4, 3};
        EXPECT_FALSE(f.dib.Draw(device.Dc(), &dest, nullptr));
        ExpectDevice(
            device, [](int, int, int&, int&) { return false; }, "unknown mode");
    }
}

TEST(EZDib, PaletteBitmapsAndSaving)
{
    // 8 bits, 3 colours: pixel (x, y) takes colour (x + y) % 3.
    const uint32_t colours[3] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu};
    // Five one-byte pixels are padded to a row of 8.
    const int width = 5, height = 2, stride = 8;
    std::vector<uint8_t> file(54 + 12 + stride * height, 0);
    file[0] = 'B';
    file[1] = 'M';
    Put32(file, 2, static_cast<uint32_t>(file.size()));
    // Three 4-byte colours follow the headers, so the pixels start at 66 and not at 54.
    Put32(file, 10, 54 + 12);
    Put32(file, 14, 40);
    Put32(file, 18, width);
    Put32(file, 22, height);
    file[26] = 1;
    file[28] = 8;
    // The header field for the number of colours in use. It says that the table holds 3 entries
    // and not the full 256 of an 8-bit file.
    Put32(file, 46, 3);
    for (int i = 0; i < 3; ++i)
        Put32(file, 54 + 4 * i, colours[i]);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            file[66 + (height - 1 - y) * stride + x] = static_cast<uint8_t>((x + y) % 3);

    CLoadedDib f(file);
    ASSERT_TRUE(f.loaded);
    // The 24-bit picture above had no palette; one appears only for a file with a colour table.
    ASSERT_NE(f.dib.GetPalette(), nullptr);
    EXPECT_EQ(f.dib.GetPalette()->GetEntryCount(), 3);
    CMemoryDevice device;
    const RECT dest = {0, 0, width, height};
    EXPECT_TRUE(f.dib.Draw(device.Dc(), &dest, nullptr));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            EXPECT_EQ(device.At(x, y), colours[(x + y) % 3]) << x << "," << y;

    // Saved with a full 256-entry table, it loads back to the same picture.
    const std::string saved = f.scratch.Folder() + "\\saved.bmp";
    ASSERT_TRUE(f.dib.SaveFile(saved.c_str()));
    std::ifstream in(saved, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The table grows from 12 to 256 * 4 = 1024 bytes, while the two rows stay at 8 bytes each:
    // 1094 bytes in all.
    EXPECT_EQ(bytes.size(), 54u + 1024u + stride * height);
    CEZDib again;
    ASSERT_TRUE(again.LoadFile(saved.c_str()));
    // The pixels are indices, so equality means that saving kept the numbering of the colours.
    EXPECT_EQ(again.GetImage().pixels, f.dib.GetImage().pixels);
}

TEST(EZDib, BadFilesLoadNothing)
{
    std::vector<uint8_t> shortPixels = PictureFile(4, 3);
    // The header still promises 36 bytes of pixels, but only 31 are left.
    shortPixels.resize(shortPixels.size() - 5);
    std::vector<uint8_t> topDown = PictureFile(4, 3);
    // A negative height marks rows stored top-down, a form this loader refuses.
    Put32(topDown, 22, static_cast<uint32_t>(-3));
    for (const auto& file : {shortPixels, topDown, std::vector<uint8_t>{'B', 'M'}})
    {
        CLoadedDib f(file);
        EXPECT_FALSE(f.loaded);
        EXPECT_FALSE(f.dib.IsDib());
        // A failed load must leave no handle behind, and the calls below must fail cleanly on the
        // empty object.
        EXPECT_EQ(f.dib.GetSafeHandle(), nullptr);
        CMemoryDevice device;
        EXPECT_FALSE(f.dib.Draw(device.Dc(), nullptr, nullptr));
        EXPECT_FALSE(f.dib.SaveFile((f.scratch.Folder() + "\\out.bmp").c_str()));
    }
    CEZDib missing;
    EXPECT_FALSE(missing.LoadFile("Z:\\no\\such\\file.bmp"));
    EXPECT_FALSE(missing.LoadFile(nullptr));
}

}  // namespace
