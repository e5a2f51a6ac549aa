// BitmapToImage against DIB sections and device bitmaps with known pixels.
#include "core/Getdib.h"

#include "core/RasterImage.h"
#include "core/RowAccess.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
constexpr int kWidth = 37;    // odd, so rows carry padding
constexpr int kHeight = 131;  // more than one band of 128 rows

// BITMAPINFO declares a single colour entry; this layout has room for the 256 that an 8-bit bitmap
// needs directly behind the header.
struct CBitmapInfo256
{
    BITMAPINFOHEADER header;
    RGBQUAD colors[256];
};

// A top-down DIB section: row y at bits + y * stride.
struct CDibSection
{
    HBITMAP bitmap = nullptr;
    uint8_t* bits = nullptr;
    int stride = 0;

    // Builds the section from a bit depth and a colour table, which is empty for direct colour.
    // CreateDIBSection may fail, so the tests check bitmap before they write through bits.
    CDibSection(int bitCount, const std::vector<uint32_t>& table, DWORD compression = BI_RGB,
                const DWORD* masks = nullptr)
    {
        CBitmapInfo256 info;
        std::memset(&info, 0, sizeof info);
        info.header.biSize = sizeof(BITMAPINFOHEADER);
        info.header.biWidth = kWidth;
        // A negative height asks for a top-down bitmap. With a positive one the first row in
        // memory would be the bottom row, and Row(y) would address the wrong line.
        info.header.biHeight = -kHeight;
        info.header.biPlanes = 1;
        info.header.biBitCount = static_cast<WORD>(bitCount);
        info.header.biCompression = compression;
        info.header.biClrUsed = static_cast<DWORD>(table.size());
        // Channel masks take the place of the colour table right after the header, so only one of
        // the two is copied. Table entries can be copied as they are, because 0x00RRGGBB in
        // little-endian memory is the blue, green, red, reserved order of RGBQUAD.
        if (masks != nullptr)
            std::memcpy(info.colors, masks, 3 * sizeof(DWORD));
        else if (!table.empty())
            std::memcpy(info.colors, table.data(), table.size() * sizeof(uint32_t));
        void* pixels = nullptr;
        bitmap = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &pixels, nullptr, 0);
        bits = static_cast<uint8_t*>(pixels);
        // DIB rows are padded to whole 32-bit units: 37 pixels of 24 bits take 111 bytes and a
        // stride of 112, and 37 of 1 bit take 5 bytes and a stride of 8.
        stride = (kWidth * bitCount + 31) / 32 * 4;
    }
    ~CDibSection()
    {
        // Deleting the bitmap also frees the memory behind bits, so row pointers must not outlive
        // this object.
        if (bitmap != nullptr)
            DeleteObject(bitmap);
    }
    // Copying is ruled out because two objects would delete the same handle.
    CDibSection(const CDibSection&) = delete;
    CDibSection& operator=(const CDibSection&) = delete;

    uint8_t* Row(int y) const { return bits + static_cast<ptrdiff_t>(y) * stride; }
};

int Code(CJResult result)
{
    return result.GetCode();
}

// Index of pixel (x, y) at a depth: a pattern that uses every entry.
int PatternIndex(int x, int y, int bitCount)
{
    // The mask keeps the result within the depth: x = 2, y = 3 at 4 bits gives 33 & 15 = 1. The
    // product term makes the step along a row depend on y, which helps to reveal shifted or
    // swapped rows.
    return (x * 3 + y * 7 + x * y) & ((1 << bitCount) - 1);
}

// A colour table of distinct, non-grey entries (0x00RRGGBB).
std::vector<uint32_t> DistinctTable(int entries)
{
    std::vector<uint32_t> table;
    for (int i = 0; i < entries; ++i)
    {
        // Red falls by one with each entry, which alone keeps up to 256 entries distinct. Entry 0
        // is 0xFF0B03.
        const uint32_t r = static_cast<uint32_t>(255 - i);
        const uint32_t g = static_cast<uint32_t>((i * 37 + 11) & 255);
        const uint32_t b = static_cast<uint32_t>((i * 5 + 3) & 255);
        table.push_back(r << 16 | g << 8 | b);
    }
    return table;
}

void WriteIndex(uint8_t* row, int x, int bitCount, int index)
{
    const int perByte = 8 / bitCount;
    // The leftmost pixel sits in the highest bits: at 4 bits x = 0 gives shift 4 and x = 1 gives
    // shift 0; at 1 bit x = 10 is byte 1, shift 5.
    const int shift = 8 - bitCount * (x % perByte + 1);
    uint8_t& byte = row[x / perByte];
    // Clears the old field before setting the new one, so neighbours in the byte survive. The
    // index must fit the depth, as it is not masked here.
    byte = static_cast<uint8_t>((byte & ~(((1 << bitCount) - 1) << shift)) | (index << shift));
}

int ReadIndex(const uint8_t* row, int x, int bitCount)
{
    const int perByte = 8 / bitCount;
    // The same shift as in WriteIndex; the two have to change together.
    const int shift = 8 - bitCount * (x % perByte + 1);
    return (row[x / perByte] >> shift) & ((1 << bitCount) - 1);
}

CRasterImage Capture(HBITMAP bitmap, HPALETTE palette = nullptr)
{
    CRasterImage image;
    // A failed capture is recorded but the image is still returned, so callers check its format
    // before they read pixels.
    EXPECT_EQ(Code(BitmapToImage(bitmap, palette, image)), 0);
    return image;
}
}  // namespace

TEST(GetdibTest, IndexedDepthsKeepIndicesAndColorTable)
{
    struct Case
    {
        int bitCount;
        int format;
    };
    const Case cases[] = {{1, keFormatIndex1}, {4, keFormatIndex4}, {8, keFormatIndex8}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.bitCount << " bits");
        // A full table for the depth: 2, 16 or 256 entries. At 8 bits it must not be the grey
        // ramp, which is captured as grey instead of indexed.
        const std::vector<uint32_t> table = DistinctTable(1 << c.bitCount);
        CDibSection dib(c.bitCount, table);
        ASSERT_NE(dib.bitmap, nullptr);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                WriteIndex(dib.Row(y), x, c.bitCount, PatternIndex(x, y, c.bitCount));
        // The pixels were written directly to memory, so batched GDI calls are completed before
        // the bitmap is handed over.
        GdiFlush();

        CRasterImage image = Capture(dib.bitmap);
        ASSERT_EQ(image.GetStoredFormat(), c.format);
        ASSERT_EQ(image.GetWidth(), kWidth);
        ASSERT_EQ(image.GetHeight(), kHeight);
        ASSERT_EQ(image.GetPaletteSize(), 1 << c.bitCount);
        // Only the colour bits are compared; the top byte of a palette entry is left open.
        for (size_t i = 0; i < table.size(); ++i)
            ASSERT_EQ(image.GetPalette()[i] & 0xFFFFFFu, table[i]) << "entry " << i;
        for (int y = 0; y < kHeight; ++y)
        {
            // The lock lives for one pass of the loop, so a row is released before the next one is
            // locked.
            CRowLock row(image, y);
            for (int x = 0; x < kWidth; ++x)
                ASSERT_EQ(ReadIndex(row.GetPixels(), x, c.bitCount), PatternIndex(x, y, c.bitCount)) << x << "," << y;
        }
    }
}

// An 8-bit bitmap whose table is the grey ramp becomes a grey image.
TEST(GetdibTest, GreyRampBecomesGrey)
{
    std::vector<uint32_t> ramp;
    // Entry i is the grey of value i, so index and grey level are the same number and the pixel
    // bytes can be expected unchanged.
    for (uint32_t i = 0; i < 256; ++i)
        ramp.push_back(i << 16 | i << 8 | i);
    CDibSection dib(8, ramp);
    ASSERT_NE(dib.bitmap, nullptr);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            dib.Row(y)[x] = static_cast<uint8_t>(PatternIndex(x, y, 8));
    GdiFlush();

    CRasterImage image = Capture(dib.bitmap);
    ASSERT_EQ(image.GetStoredFormat(), keFormatGrey);
    for (int y = 0; y < kHeight; ++y)
    {
        CRowLock row(image, y);
        for (int x = 0; x < kWidth; ++x)
            ASSERT_EQ(row.GetPixels()[x], PatternIndex(x, y, 8)) << x << "," << y;
    }
}

// Blue, green, red of pixel (x, y) in the direct-colour cases.
void PatternColor(int x, int y, uint8_t bgr[3])
{
    // The casts wrap modulo 256: x = 36, y = 130 gives 382, stored as 126.
    bgr[0] = static_cast<uint8_t>(x * 7 + y);
    bgr[1] = static_cast<uint8_t>(y * 3);
    bgr[2] = static_cast<uint8_t>(x ^ (y * 5));
}

TEST(GetdibTest, DirectColorDepths)
{
    struct Case
    {
        int bitCount;
        int format;
        int bytesPerPixel;
    };
    // 32-bit pixels have a fourth byte that PatternColor does not set; the comparison below covers
    // just the three colour bytes.
    const Case cases[] = {{24, keFormatBGR, 3}, {32, keFormatBGRA, 4}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.bitCount << " bits");
        CDibSection dib(c.bitCount, {});
        ASSERT_NE(dib.bitmap, nullptr);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                PatternColor(x, y, dib.Row(y) + x * c.bytesPerPixel);
        GdiFlush();

        CRasterImage image = Capture(dib.bitmap);
        ASSERT_EQ(image.GetStoredFormat(), c.format);
        ASSERT_EQ(image.GetWidth(), kWidth);
        ASSERT_EQ(image.GetHeight(), kHeight);
        for (int y = 0; y < kHeight; ++y)
        {
            CRowLock row(image, y);
            for (int x = 0; x < kWidth; ++x)
            {
                uint8_t want[3];
                PatternColor(x, y, want);
                const uint8_t* got = row.GetPixels() + x * c.bytesPerPixel;
                ASSERT_EQ(std::memcmp(got, want, 3), 0) << x << "," << y;
            }
        }
    }
}

// 16-bit pixels are read as 32-bit ones: each 5-bit channel widened.
TEST(GetdibTest, SixteenBitsBecomeThirtyTwo)
{
    CDibSection dib(16, {});
    ASSERT_NE(dib.bitmap, nullptr);
    for (int y = 0; y < kHeight; ++y)
    {
        for (int x = 0; x < kWidth; ++x)
        {
            // Without masks a 16-bit DIB is 5-5-5, with blue in the lowest bits and red in bits 10
            // to 14: x = 3, y = 2 gives 3 + 64 + 5120 = 5187.
            const uint16_t v = static_cast<uint16_t>((x & 31) | (y & 31) << 5 | ((x + y) & 31) << 10);
            std::memcpy(dib.Row(y) + 2 * x, &v, 2);
        }
    }
    GdiFlush();

    CRasterImage image = Capture(dib.bitmap);
    ASSERT_EQ(image.GetStoredFormat(), keFormatBGRA);
    for (int y = 0; y < kHeight; ++y)
    {
        CRowLock row(image, y);
        for (int x = 0; x < kWidth; ++x)
        {
            const uint8_t* px = row.GetPixels() + 4 * x;
            // Only the top five bits are compared, so the test does not fix how the widening fills
            // the low three.
            ASSERT_EQ(px[0] >> 3, x & 31) << x << "," << y;
            ASSERT_EQ(px[1] >> 3, y & 31) << x << "," << y;
            ASSERT_EQ(px[2] >> 3, (x + y) & 31) << x << "," << y;
        }
    }
}

// Device bitmaps: a monochrome one and one of the display's depth.
TEST(GetdibTest, DeviceBitmaps)
{
    std::vector<uint8_t> mono(static_cast<size_t>(2 * ((kWidth + 15) / 16) * kHeight), 0);
    // 37 pixels need three 16-bit words, so 6 bytes a row, where a DIB section of the same width
    // uses 8.
    const int monoStride = 2 * ((kWidth + 15) / 16);  // device rows are word-aligned
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            WriteIndex(&mono[static_cast<size_t>(y * monoStride)], x, 1, PatternIndex(x, y, 1));
    HBITMAP monoBitmap = CreateBitmap(kWidth, kHeight, 1, 1, mono.data());
    ASSERT_NE(monoBitmap, nullptr);
    {
        CRasterImage image = Capture(monoBitmap);
        ASSERT_EQ(image.GetStoredFormat(), keFormatIndex1);
        ASSERT_EQ(image.GetPaletteSize(), 2);
        // A monochrome device bitmap has no colour table of its own; 0 is expected as black and 1
        // as white.
        EXPECT_EQ(image.GetPalette()[0] & 0xFFFFFFu, 0x000000u);
        EXPECT_EQ(image.GetPalette()[1] & 0xFFFFFFu, 0xFFFFFFu);
        for (int y = 0; y < kHeight; ++y)
        {
            CRowLock row(image, y);
            for (int x = 0; x < kWidth; ++x)
                ASSERT_EQ(ReadIndex(row.GetPixels(), x, 1), PatternIndex(x, y, 1)) << x << "," << y;
        }
    }
    DeleteObject(monoBitmap);

    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    const int depth = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
    // Made from the screen DC, not the memory DC: a new memory DC holds a monochrome bitmap, and a
    // bitmap compatible with it would be monochrome too.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
    HDC memory = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    ASSERT_NE(bitmap, nullptr);
    HGDIOBJ old = SelectObject(memory, bitmap);
    // Each channel is 0 or 255, the ends of the range, so the colours can be compared exactly even
    // on a 15 or 16-bit display.
    const COLORREF colors[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255), RGB(0, 0, 0)};
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            SetPixel(memory, x, y, colors[(x + 2 * y) % 5]);
    // The bitmap is taken out of the DC before it is captured and deleted; GDI does not delete a
    // bitmap that is still selected.
    SelectObject(memory, old);
    DeleteDC(memory);
    // Shallower displays cannot be relied on to hold these colours, so the capture is skipped
    // there and the bitmap just deleted.
    if (depth >= 15)
    {
        SCOPED_TRACE(testing::Message() << "display depth " << depth);
        CRasterImage image = Capture(bitmap, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)));
        // 24-bit displays are expected as BGR; 15, 16 and 32-bit ones as four-byte BGRA.
        const int bytes = depth == 24 ? 3 : 4;
        ASSERT_EQ(image.GetStoredFormat(), depth == 24 ? keFormatBGR : keFormatBGRA);
        for (int y = 0; y < kHeight; ++y)
        {
            CRowLock row(image, y);
            for (int x = 0; x < kWidth; ++x)
            {
                const COLORREF want = colors[(x + 2 * y) % 5];
                const uint8_t* px = row.GetPixels() + bytes * x;
                // Image bytes run blue, green, red, while the RGB macro takes red first, hence the
                // reversed indices.
                ASSERT_EQ(RGB(px[2], px[1], px[0]), want) << x << "," << y;
            }
        }
    }
    DeleteObject(bitmap);
}

TEST(GetdibTest, Errors)
{
    CRasterImage image;
    // A null handle has its own error code, apart from the one for handles that cannot be read.
    EXPECT_EQ(Code(BitmapToImage(nullptr, nullptr, image)), keErrInvalidArgument);
    EXPECT_FALSE(image.HasPixels());

    // Not a bitmap: a brush answers GetObject with a brush record.
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    EXPECT_EQ(Code(BitmapToImage(brush, nullptr, image)), keErrBitmapCapture);
    DeleteObject(brush);

    // A deleted bitmap cannot be read.
    HBITMAP gone = CreateBitmap(4, 4, 1, 1, nullptr);
    DeleteObject(gone);
    // The variable still holds a non-null value after the delete, so the capture error is expected
    // here, not the argument error. The image must still be empty after all three failures.
    EXPECT_EQ(Code(BitmapToImage(gone, nullptr, image)), keErrBitmapCapture);
    EXPECT_FALSE(image.HasPixels());
}
