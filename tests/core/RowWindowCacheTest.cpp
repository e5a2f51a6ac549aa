/*
 * Exercises a cache that lends out rows of an image converted to a working format, or takes edited
 * rows and stores them back. Each test sets a cache up on a small image, gets rows, checks their
 * pixels and releases them. The conversion counter is the main witness: it shows whether a row was
 * reused, converted or written back. Two tests swap the global allocation hook for one that fails,
 * and put the old hook back before going on.
 */
#include "core/RowWindowCache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/PixelFormat.h"
#include "core/RasterImage.h"

namespace
{
// Small enough that x + y peaks at 19 + 11 = 30, so no byte of the pattern wraps and rows compare
// exactly.
constexpr int kWidth = 20;
constexpr int kHeight = 12;

// A BGR image whose pixel (x, y) is (x, y, x + y).
void MakeBGR(CRasterImage& image)
{
    // ASSERT macros need a function returning void, so the image is passed in by reference.
    ASSERT_EQ(image.Create(kWidth, kHeight, keFormatBGR).GetCode(), 0);
    for (int y = 0; y < kHeight; ++y)
    {
        uint8_t* row = image.GetRowPtr(y);
        for (int x = 0; x < kWidth; ++x)
        {
            row[3 * x] = static_cast<uint8_t>(x);
            row[3 * x + 1] = static_cast<uint8_t>(y);
            row[3 * x + 2] = static_cast<uint8_t>(x + y);
        }
    }
}

// Checks that a BGRA buffer holds pixels x0 .. x0 + width - 1 of row y.
void ExpectConvertedRow(const uint8_t* buffer, int y, int x0, int width)
{
    for (int i = 0; i < width; ++i)
    {
        const int x = x0 + i;
        ASSERT_EQ(buffer[4 * i], x) << i;
        ASSERT_EQ(buffer[4 * i + 1], y) << i;
        ASSERT_EQ(buffer[4 * i + 2], x + y) << i;
        ASSERT_EQ(buffer[4 * i + 3], 255) << i;
    }
}

// Installed through SetAllocBytesHook to make a byte allocation fail on demand.
uint8_t* FailingAlloc(size_t)
{
    return nullptr;
}
}  // namespace

TEST(RowWindowCacheTest, ReleasedRowsAreReusedWithoutConvertingAgain)
{
    CRasterImage image;
    MakeBGR(image);
    CRowWindowCache cache(keFormatBGRA, keRowWindowRead);
    ASSERT_TRUE(cache.Setup(&image, 4));
    EXPECT_TRUE(cache.IsConverting());
    EXPECT_EQ(cache.GetRowBytes(), kWidth * 4);

    uint8_t* buffers[4];
    for (int i = 0; i < 4; ++i)
    {
        buffers[i] = cache.GetRow(5 + i, 0, kWidth);
        ASSERT_NE(buffers[i], nullptr);
        ExpectConvertedRow(buffers[i], 5 + i, 0, kWidth);
    }
    // All four rows are still held, so a fifth is refused rather than evicting one of them.
    EXPECT_EQ(cache.GetRow(9, 0, kWidth), nullptr);  // every slot in use
    for (int i = 0; i < 4; ++i)
        cache.ReleaseRow(5 + i);
    EXPECT_EQ(cache.GetConversionCount(), 4);

    // Row 6 was the second one fetched, so an idle slot that still matches is handed back with the
    // counter left at 4.
    EXPECT_EQ(cache.GetRow(6, 0, kWidth), buffers[1]);
    EXPECT_EQ(cache.GetConversionCount(), 4);
    uint8_t* nine = cache.GetRow(9, 0, kWidth);
    EXPECT_EQ(nine, buffers[0]);  // the first idle slot, which held row 5
    EXPECT_EQ(cache.GetConversionCount(), 5);
    ExpectConvertedRow(nine, 9, 0, kWidth);
    cache.ReleaseRow(6);
    cache.ReleaseRow(9);
}

TEST(RowWindowCacheTest, SlotsMatchTheSpanNotJustTheRow)
{
    CRasterImage image;
    MakeBGR(image);
    CRowWindowCache cache(keFormatBGRA, keRowWindowRead);
    ASSERT_TRUE(cache.Setup(&image, 2));
    uint8_t* whole = cache.GetRow(5, 0, kWidth);
    ASSERT_NE(whole, nullptr);
    cache.ReleaseRow(5);

    // Pixels 4 to 11 lie inside the cached whole row, yet the request gets its own slot and a
    // conversion, since start and width are part of the match.
    uint8_t* part = cache.GetRow(5, 4, 8);
    ASSERT_NE(part, nullptr);
    EXPECT_NE(part, whole);
    EXPECT_EQ(cache.GetConversionCount(), 2);
    // The span's first pixel sits at the start of the buffer: pixel 4 is at byte 0, not byte 16.
    ExpectConvertedRow(part, 5, 4, 8);
    cache.ReleaseRow(5, 4, 8);

    EXPECT_EQ(cache.GetRow(5, 0, -1), whole);  // -1: to the right edge
    EXPECT_EQ(cache.GetConversionCount(), 2);
    cache.ReleaseRow(5);
    // A release too many changes nothing.
    cache.ReleaseRow(5);
    // If the extra release had upset the use count, this get would not find the slot again.
    EXPECT_EQ(cache.GetRow(5, 0, kWidth), whole);
    cache.ReleaseRow(5);
}

TEST(RowWindowCacheTest, WriteDirectionStoresAtEveryRelease)
{
    CRasterImage image;
    MakeBGR(image);
    CRowWindowCache cache(keFormatBGRA, keRowWindowWrite);
    ASSERT_TRUE(cache.Setup(&image, 1));
    uint8_t* buffer = cache.GetRow(3, 2, 4);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(cache.GetConversionCount(), 0);
    // The span is now held twice, so two releases follow, and each one stores.
    EXPECT_EQ(cache.GetRow(3, 2, 4), buffer);  // a second use of the same span
    for (int i = 0; i < 16; ++i)
        buffer[i] = static_cast<uint8_t>(200 + i);
    // Byte 6 is the first byte of pixel 2 (3 * 2), which MakeBGR set to x = 2.
    const uint8_t* row = image.GetRowPtr(3);
    EXPECT_EQ(row[6], 2);  // nothing reaches the image before a release

    cache.ReleaseRow(3);
    EXPECT_EQ(row[6], 200);
    EXPECT_EQ(row[7], 201);
    EXPECT_EQ(row[8], 202);
    EXPECT_EQ(row[9], 204);    // alpha dropped
    EXPECT_EQ(row[5], 1 + 3);  // outside the span: unchanged

    // Changing the buffer between the releases proves that the second one stores again: byte 6
    // goes from 200 to 7.
    buffer[0] = 7;
    cache.ReleaseRow(3);  // the last use still writes back
    EXPECT_EQ(row[6], 7);
    EXPECT_EQ(cache.GetConversionCount(), 2);
}

TEST(RowWindowCacheTest, TheWorkingFormatItselfPassesThrough)
{
    CRasterImage image;
    ASSERT_EQ(image.Create(kWidth, kHeight, keFormatBGRA).GetCode(), 0);
    CRowWindowCache cache(keFormatBGRA, keRowWindowRead);
    const AllocBytesHook previous = SetAllocBytesHook(FailingAlloc);  // no buffer may be asked for
    const bool ok = cache.Setup(&image, 3);
    // The hook goes back before the assertion, because a failing ASSERT_TRUE leaves the test at
    // once and later tests would inherit the failing allocator.
    SetAllocBytesHook(previous);
    ASSERT_TRUE(ok);
    EXPECT_FALSE(cache.IsConverting());
    uint8_t* row = cache.GetRow(4, 3, 5);
    // With equal formats the caller gets a pointer into the image itself, already moved to pixel
    // 3.
    EXPECT_EQ(row, image.GetRowPtr(4, 3, 5));
    cache.ReleaseRow(4);
    EXPECT_EQ(cache.GetConversionCount(), 0);
}

TEST(RowWindowCacheTest, SetupFailuresLeaveTheCacheReset)
{
    CRasterImage image;
    MakeBGR(image);
    CRowWindowCache cache(keFormatBGRA, keRowWindowRead);
    EXPECT_FALSE(cache.Setup(nullptr, 2));
    EXPECT_EQ(cache.GetRow(0, 0, kWidth), nullptr);

    const AllocBytesHook previous = SetAllocBytesHook(FailingAlloc);
    EXPECT_FALSE(cache.Setup(&image, 2));
    SetAllocBytesHook(previous);
    EXPECT_EQ(cache.GetSlotCount(), 0);
    EXPECT_EQ(cache.GetRowBytes(), 0);
    EXPECT_EQ(cache.GetRow(0, 0, kWidth), nullptr);

    // No copy row reaches a float working format.
    CRowWindowCache toFloat(keFormatGrey_f32, keRowWindowRead);
    EXPECT_FALSE(toFloat.Setup(&image, 2));

    // Working format and direction survive a reset; set up again, it works.
    cache.Reset();
    EXPECT_EQ(cache.GetWorkingFormat(), keFormatBGRA);
    EXPECT_EQ(cache.GetDirection(), keRowWindowRead);
    ASSERT_TRUE(cache.Setup(&image, 2));
    uint8_t* row = cache.GetRow(11, 0, kWidth);
    ASSERT_NE(row, nullptr);
    ExpectConvertedRow(row, 11, 0, kWidth);
    cache.ReleaseRow(11);
}

TEST(RowWindowCacheTest, RowBytesAreWholeWords)
{
    CRasterImage image;
    ASSERT_EQ(image.Create(13, 2, keFormatGrey).GetCode(), 0);
    // The source is 8-bit grey, so 40 bytes can only come from the working format.
    CRowWindowCache bgr(keFormatBGR, keRowWindowRead);
    ASSERT_TRUE(bgr.Setup(&image, 1));
    EXPECT_EQ(bgr.GetRowBytes(), 40);  // 13 x 24 bits = 39 bytes, rounded up
    CRowWindowCache bits(keFormatIndex1, keRowWindowRead);
    ASSERT_TRUE(bits.Setup(&image, 1));
    // 13 pixels of 1 bit need 2 bytes, rounded up to one 4-byte word.
    EXPECT_EQ(bits.GetRowBytes(), 4);
}
