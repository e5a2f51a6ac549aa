/*
 * Exercises row access on CRasterImage: locking spans directly or through a row cache that
 * converts to another view format or a single channel, and feeding rows to a span sink. A cached
 * lock hands out a converted buffer, and its changes reach the stored row on the last unlock or
 * when the cache is replaced. The tests therefore take a copy of the stored bytes, edit through a
 * lock, release it and compare whole stored rows. Expected pixels come from the EncodePixel and
 * DecodePixel model, not from the converters under test.
 */
#include "core/RowAccess.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "ViewPixelModel.h"
#include "core/SpanSink.h"
#include "core/ViewConverters.h"

using namespace pixel_model;

namespace
{
// An image of the format filled with random bytes (palette random too).
CRasterImage RandomImage(int format, int width, int height, std::mt19937& rng)
{
    std::vector<uint32_t> palette(256);
    for (uint32_t& e : palette)
        e = rng() & 0xFFFFFFu;
    CRasterImage image;
    EXPECT_EQ(0, image.Create(width, height, format, nullptr, palette.data(), -1).GetCode());
    // Just the bytes that hold pixels are filled; ModelRowBytes is also the length StoredRow
    // copies, so any row padding stays out of the comparisons.
    const size_t bytes = ModelRowBytes(format, width);
    for (int y = 0; y < height; ++y)
    {
        uint8_t* row = nullptr;
        EXPECT_EQ(0, image.LockFullRow(&row, y).GetCode());
        for (size_t i = 0; i < bytes; ++i)
            row[i] = static_cast<uint8_t>(rng());
        image.UnlockRow(y);
    }
    return image;
}

// Copies a row in the stored format, whatever view is set. It goes through GetRowAddress and takes
// no lock, so it can show the stored bytes while a cached lock on the same row is still held.
std::vector<uint8_t> StoredRow(const CRasterImage& image, int y)
{
    uint8_t* row = nullptr;
    EXPECT_EQ(0, image.GetRowAddress(&row, y).GetCode());
    return std::vector<uint8_t>(row, row + ModelRowBytes(image.GetStoredFormat(), image.GetWidth()));
}

struct CRecordedSpan
{
    int x, y, coverage, length;
    bool operator==(const CRecordedSpan& o) const
    {
        return x == o.x && y == o.y && coverage == o.coverage && length == o.length;
    }
};

// Overrides AddSpan alone, so coverage spans and rectangles run through the base class and show up
// here as the spans it cuts them into.
class CRecordingSink : public ISpanSink
{
public:
    void AddSpan(int x, int y, uint8_t coverage, int length) override { spans.push_back({x, y, coverage, length}); }
    std::vector<CRecordedSpan> spans;
};
}  // namespace

TEST(RowAccessTest, LockChecksRowSpanAndImage)
{
    CRasterImage grey;
    // Any non-null address will do: it makes the reset of the pointer on a failed lock visible.
    uint8_t* p = reinterpret_cast<uint8_t*>(&grey);
    EXPECT_EQ(keErrNoImage, grey.LockRow(&p, 0).GetCode());
    EXPECT_EQ(nullptr, p);

    ASSERT_EQ(0, grey.Create(10, 4, keFormatGrey).GetCode());
    uint8_t* row0 = nullptr;
    ASSERT_EQ(0, grey.GetRowAddress(&row0, 0).GetCode());
    // A width of -1 asks for the rest of the row, here 10 - 5 pixels.
    ASSERT_EQ(0, grey.LockRow(&p, 0, 5, -1).GetCode());
    EXPECT_EQ(row0 + 5, p);  // five pixels, no copy

    struct CCase
    {
        int y, x, width;
    };
    // The rejected spans include an empty one, and one that starts at the right edge, where -1
    // leaves zero pixels. In the last, 3 + INT_MAX does not fit an int, so a range check that adds
    // x and width would overflow.
    const CCase bad[] = {{0, 5, 6}, {0, -1, 3}, {-1, 0, 1}, {4, 0, 1}, {0, 0, 0}, {0, 10, -1}, {0, 3, INT_MAX}};
    for (const CCase& c : bad)
    {
        EXPECT_EQ(keErrInvalidArgument, grey.LockRow(&p, c.y, c.x, c.width).GetCode()) << c.y << "," << c.x;
        EXPECT_EQ(nullptr, p);
    }
    EXPECT_EQ(keErrInvalidArgument, grey.GetRowAddress(&p, 4).GetCode());
    // GetRowPtr has no error code to return and throws instead; 9 + 2 is one more than the 10
    // pixels of the row.
    EXPECT_THROW(grey.GetRowPtr(0, 9, 2), CJException);
}

TEST(RowAccessTest, PackedFormatsLockOnlyOnByteBoundaries)
{
    CRasterImage image;
    ASSERT_EQ(0, image.Create(40, 2, keFormatIndex4).GetCode());
    uint8_t* p = nullptr;
    // Two pixels share a byte in this format, so pixel 3 starts in the middle of byte 1, while
    // pixel 4 starts byte 2.
    EXPECT_EQ(keErrInvalidArgument, image.LockRow(&p, 0, 3, 4).GetCode());
    EXPECT_EQ(0, image.LockRow(&p, 0, 4, 4).GetCode());
    ASSERT_EQ(0, image.SetViewFormat(keFormatIndex8).GetCode());
    // The view now has a byte per pixel, but the start is still measured on the stored row, where
    // pixel 1 is the second half of byte 0.
    EXPECT_EQ(keErrInvalidArgument, image.LockRow(&p, 0, 1, 4).GetCode());
    ASSERT_EQ(0, image.LockRow(&p, 0, 2, 4).GetCode());
    image.UnlockRow(0);

    CRasterImage bits;
    ASSERT_EQ(0, bits.Create(40, 2, keFormatIndex1).GetCode());
    // With eight pixels to a byte, x = 4 is inside byte 0 and x = 16 starts byte 2.
    EXPECT_EQ(keErrInvalidArgument, bits.LockRow(&p, 0, 4, 4).GetCode());
    EXPECT_EQ(0, bits.LockRow(&p, 0, 16, 4).GetCode());
}

TEST(RowAccessTest, CachedRowIsSharedUntilItsLastUnlock)
{
    std::mt19937 rng(1);
    CRasterImage image = RandomImage(keFormatBGRA, 20, 3, rng);
    // A single channel of an interleaved pixel cannot be handed out in place, so the locks below
    // go through a cache buffer.
    ASSERT_EQ(0, image.SetChannelView(keChannelRed).GetCode());
    uint8_t* a = nullptr;
    uint8_t* b = nullptr;
    int flag = 7;
    ASSERT_EQ(0, image.LockRow(&a, 1, 2, 5, &flag).GetCode());
    EXPECT_EQ(0, flag);
    ASSERT_EQ(0, image.LockRow(&b, 1, 2, 5).GetCode());
    EXPECT_EQ(a, b);
    // While a row is locked, its buffer serves one span. Another width is refused and the pointer
    // cleared, but the two locks already held stay valid.
    EXPECT_EQ(keErrInvalidArgument, image.LockRow(&b, 1, 2, 6).GetCode());
    EXPECT_EQ(nullptr, b);

    const std::vector<uint8_t> before = StoredRow(image, 1);
    std::memset(a, 0x11, 5);
    image.UnlockRow(1);
    EXPECT_EQ(before, StoredRow(image, 1));  // one lock is still held
    image.UnlockRow(1);
    std::vector<uint8_t> expected = before;
    // Pixels 2 to 6 were locked, and red is byte 2 of each BGRA pixel, so the first changed byte
    // is 4 * 2 + 2 = 10. The other channels and pixels must keep their old bytes.
    for (int i = 2; i < 7; ++i)
        expected[4 * i + 2] = 0x11;
    EXPECT_EQ(expected, StoredRow(image, 1));
}

TEST(RowAccessTest, RowsLockedOneAfterAnotherReuseOneBuffer)
{
    std::mt19937 rng(2);
    CRasterImage image = RandomImage(keFormatBGR, 33, 5, rng);
    ASSERT_EQ(0, image.SetViewFormat(keFormatGrey).GetCode());
    uint8_t* first = nullptr;
    ASSERT_EQ(0, image.LockFullRow(&first, 0).GetCode());
    // The buffer has to be given back before the next lock; a row still locked would keep it, and
    // the next row would need another.
    image.UnlockRow(0);
    for (int y = 1; y < 5; ++y)
    {
        uint8_t* p = nullptr;
        // The spans are 21 to 24 pixels wide and row 0 was locked at the full 33, so its buffer is
        // large enough for each of them.
        ASSERT_EQ(0, image.LockRow(&p, y, 0, 20 + y).GetCode());
        EXPECT_EQ(first, p);  // the spare is wide enough
        image.UnlockRow(y);
    }
}

// Every view format through the row cache: a span away from the left edge
// of a view at an offset is loaded as the model says; written back, the
// stored row changes in the span only.
TEST(RowAccessTest, EveryViewFormatReadsAndWritesThroughTheCache)
{
    std::mt19937 rng(3);
    // The table ends at the row whose stored format is keFormatNone.
    for (const CViewFormatRow* row = kViewFormatRows; row->stored != keFormatNone; ++row)
    {
        CRasterImage base = RandomImage(row->stored, 77, 4, rng);
        CRasterImage view;
        // The rectangle asked for reaches past the base, to 80 of 77 columns and 5 of 4 rows, and
        // CreateView must still succeed. Its left edge of 8 keeps even one-bit pixels on a byte
        // boundary.
        ASSERT_EQ(0, view.CreateView(base, 8, 1, 72, 4).GetCode());
        // A conversion with no store function cannot be written back, so its view has to be
        // read-only.
        const int mode = row->store != nullptr ? keRowCacheReadWrite : keRowCacheReadOnly;
        ASSERT_EQ(0, view.SetViewFormat(row->view, mode).GetCode());
        ASSERT_EQ(row->view, view.GetViewFormat());
        // The start is a multiple of 8, as one-bit rows need, and the odd length ends a packed
        // span inside a byte, whose remaining pixels must survive the write.
        const int x = 16, n = 29;
        std::vector<uint8_t> stored = StoredRow(view, 2);
        uint8_t* p = nullptr;
        ASSERT_EQ(0, view.LockRow(&p, 2, x, n).GetCode());
        for (int i = 0; i < n; ++i)
        {
            // Eight bytes hold the widest pixel, four channels of 16 bits.
            std::vector<uint8_t> one(8, 0);
            EncodePixel(row->view, one.data(), 0, DecodePixel(row->stored, stored.data(), x + i, base.GetPalette()));
            const size_t ps = CPixelFormat(row->view).BitsPerPixel() / 8;
            ASSERT_EQ(0, std::memcmp(one.data(), p + i * ps, ps))
                << row->stored << " as " << row->view << " pixel " << i;
        }
        if (row->store == nullptr)
        {
            view.UnlockRow(2);
            EXPECT_EQ(stored, StoredRow(view, 2));
            continue;
        }
        const size_t viewBytes = ModelRowBytes(row->view, n);
        for (size_t i = 0; i < viewBytes; ++i)
            p[i] = static_cast<uint8_t>(rng());
        // The copy is made before the unlock because the buffer belongs to the cache and may not
        // be read afterwards.
        const std::vector<uint8_t> written(p, p + viewBytes);
        view.UnlockRow(2);
        std::vector<uint32_t> anyPalette(256, 0);
        // The new pixels are encoded over the old copy of the stored row, so bytes outside the
        // span keep their values in the expectation and a stray write fails the comparison.
        for (int i = 0; i < n; ++i)
            EncodePixel(row->stored, stored.data(), x + i,
                        DecodePixel(row->view, written.data(), i, anyPalette.data()));
        EXPECT_EQ(stored, StoredRow(view, 2)) << row->stored << " as " << row->view;
    }
}

TEST(RowAccessTest, ChannelViewsEditOneChannel)
{
    std::mt19937 rng(4);
    CRasterImage image = RandomImage(keFormatBGRA, 12, 2, rng);
    const std::vector<uint8_t> before = StoredRow(image, 0);
    ASSERT_EQ(0, image.SetChannelView(keChannelAlpha).GetCode());
    EXPECT_EQ(keFormatGrey, image.GetViewFormat());
    {
        // The lock's destructor writes the edits back, so the stored row may be read only after
        // the closing brace.
        CRowLock lock(image, 0);
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(before[4 * i + 3], lock.GetPixels()[i]);
        std::memset(lock.GetPixels(), 9, 12);
    }
    std::vector<uint8_t> expected = before;
    for (int i = 0; i < 12; ++i)
        expected[4 * i + 3] = 9;
    EXPECT_EQ(expected, StoredRow(image, 0));

    // The colour part keeps the stored alpha; the BGR view format sets 255.
    const std::vector<uint8_t> row1 = StoredRow(image, 1);
    ASSERT_EQ(0, image.SetChannelView(keChannelViewColor).GetCode());
    {
        CRowLock lock(image, 1);
        // The colour part is seen as BGR, so 12 pixels take 36 bytes.
        std::memset(lock.GetPixels(), 1, 36);
    }
    const std::vector<uint8_t> keptAlpha = StoredRow(image, 1);
    // The channel view has to be lifted first, because a view format is refused while one is in
    // force.
    ASSERT_EQ(0, image.SetChannelView(keChannelViewNone).GetCode());
    ASSERT_EQ(0, image.SetViewFormat(keFormatBGR).GetCode());
    {
        CRowLock lock(image, 1);
        std::memset(lock.GetPixels(), 2, 36);
    }
    const std::vector<uint8_t> opaque = StoredRow(image, 1);
    for (int i = 0; i < 12; ++i)
    {
        EXPECT_EQ(1, keptAlpha[4 * i]);
        EXPECT_EQ(row1[4 * i + 3], keptAlpha[4 * i + 3]);
        EXPECT_EQ(2, opaque[4 * i]);
        EXPECT_EQ(255, opaque[4 * i + 3]);
    }
}

TEST(RowAccessTest, ViewFormatsAndChannelViewsDoNotReplaceEachOther)
{
    CRasterImage image;
    ASSERT_EQ(0, image.Create(4, 4, keFormatIndex8).GetCode());
    image.GetRowPtr(0)[0] = 1;  // colour-cube entry 1: blue 51
    // An indexed image can be viewed as BGR for reading but not for writing, and the refused call
    // leaves the view as it was.
    EXPECT_EQ(keErrInvalidArgument, image.SetViewFormat(keFormatBGR, keRowCacheReadWrite).GetCode());
    EXPECT_EQ(keFormatIndex8, image.GetViewFormat());
    ASSERT_EQ(0, image.SetViewFormat(keFormatBGR, keRowCacheReadOnly).GetCode());
    uint8_t* p = nullptr;
    ASSERT_EQ(0, image.LockFullRow(&p, 0).GetCode());
    EXPECT_EQ(51, p[0]);
    EXPECT_EQ(0, p[1]);
    EXPECT_EQ(0, p[2]);
    image.UnlockRow(0);
    // Channel views give way to a view format in force, and the reverse.
    EXPECT_EQ(0, image.SetChannelView(keChannelViewNone).GetCode());
    EXPECT_EQ(keFormatBGR, image.GetViewFormat());
    EXPECT_EQ(keErrInvalidArgument, image.SetChannelView(keChannelRed).GetCode());

    CRasterImage grey;
    ASSERT_EQ(0, grey.Create(4, 4, keFormatGreyA).GetCode());
    ASSERT_EQ(0, grey.SetChannelView(keChannelAlpha).GetCode());
    // Clearing one kind of view succeeds while the other is in force, but must not clear that
    // other one.
    EXPECT_EQ(0, grey.SetViewFormat(keFormatNone).GetCode());
    EXPECT_EQ(keChannelAlpha, grey.GetChannelView());
    EXPECT_EQ(keErrInvalidArgument, grey.SetViewFormat(keFormatBGRA).GetCode());
    EXPECT_EQ(keFormatGrey, grey.GetViewFormat());
    // A grey image with alpha has no red channel. The refusal keeps the alpha view, while a switch
    // to a channel that exists replaces it directly.
    EXPECT_EQ(keErrInvalidArgument, grey.SetChannelView(keChannelRed).GetCode());
    EXPECT_EQ(keChannelAlpha, grey.GetChannelView());
    EXPECT_EQ(0, grey.SetChannelView(keChannelGrey).GetCode());
    EXPECT_EQ(keChannelGrey, grey.GetChannelView());
    EXPECT_EQ(0, grey.GetChannelByteOffset());
    EXPECT_EQ(0, grey.SetChannelView(keChannelViewNone).GetCode());
    EXPECT_FALSE(grey.HasRowCache());
    EXPECT_EQ(keFormatGreyA, grey.GetViewFormat());

    CRasterImage wide;
    ASSERT_EQ(0, wide.Create(4, 4, keFormatBGR_u16).GetCode());
    EXPECT_EQ(keErrInvalidArgument, wide.SetViewFormat(keFormatBGR).GetCode());
    EXPECT_EQ(keErrInvalidArgument, wide.SetRowCache(nullptr, nullptr, 3).GetCode());
}

TEST(RowAccessTest, ReplacingTheCacheWritesLockedRowsBack)
{
    CRasterImage image;
    ASSERT_EQ(0, image.Create(6, 3, keFormatGrey).GetCode());
    ASSERT_EQ(0, image.SetViewFormat(keFormatBGRA).GetCode());
    uint8_t* p = nullptr;
    ASSERT_EQ(0, image.LockFullRow(&p, 2).GetCode());
    for (int i = 0; i < 6; ++i)
    {
        // Equal blue, green and red convert back to that same grey, so the stored values can be
        // expected exactly.
        p[4 * i] = p[4 * i + 1] = p[4 * i + 2] = static_cast<uint8_t>(10 * i);
    }
    // Still locked: the view change flushes it.
    ASSERT_EQ(0, image.SetViewFormat(keFormatNone).GetCode());
    EXPECT_FALSE(image.HasRowCache());
    const std::vector<uint8_t> row = StoredRow(image, 2);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(10 * i, row[i]);
}

TEST(RowAccessTest, RowLockReleasesAndReportsFailures)
{
    CRasterImage image;
    ASSERT_EQ(0, image.Create(8, 2, keFormatGreyA).GetCode());
    {
        // A row outside the image or an image without pixels gives null pixels and no exception,
        // so a caller has to test GetPixels. A span that conflicts with a held lock throws, as
        // shown below.
        CRowLock outside(image, 5);
        EXPECT_EQ(nullptr, outside.GetPixels());
        CRasterImage empty;
        CRowLock none(empty, 0);
        EXPECT_EQ(nullptr, none.GetPixels());
    }
    ASSERT_EQ(0, image.SetChannelView(keChannelAlpha).GetCode());
    uint8_t* p = nullptr;
    ASSERT_EQ(0, image.LockRow(&p, 0, 1, 3).GetCode());
    EXPECT_THROW(CRowLock(image, 0), CJException);  // a second, different span
    image.UnlockRow(0);
    {
        CRowLock lock(image, 0);
        ASSERT_NE(nullptr, lock.GetPixels());
        lock.GetPixels()[0] = 77;
        // Releasing early writes the row back and clears the pointer; the destructor then still
        // runs at the brace on a lock that holds nothing. The 77 lands in stored byte 1, the alpha
        // of pixel 0.
        lock.Release();
        EXPECT_EQ(nullptr, lock.GetPixels());
    }
    EXPECT_EQ(77, StoredRow(image, 0)[1]);
}

TEST(RowAccessTest, SpanFeedHandsClippedRowsToTheSink)
{
    CRasterImage mask;
    ASSERT_EQ(0, mask.Create(6, 3, keFormatGrey).GetCode());
    const uint8_t rows[3][6] = {{0, 5, 5, 9, 0, 0}, {1, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 255}};
    for (int y = 0; y < 3; ++y)
        std::memcpy(mask.GetRowPtr(y), rows[y], 6);

    CRecordingSink sink;
    // The mask covers x 10 to 15 and y 20 to 22. The clip cuts its first two columns, and as its
    // bottom edge 22 is exclusive, also the last row. Row 0 then leaves 5, 9, 0, 0: two spans of
    // one pixel, with the zeros dropped.
    const CIntRect clip = {12, 0, 100, 22};
    ASSERT_EQ(0, FeedImageToSpanSink(sink, mask, 10, 20, &clip).GetCode());
    const std::vector<CRecordedSpan> expected = {{12, 20, 5, 1}, {13, 20, 9, 1}, {12, 21, 1, 4}};
    EXPECT_EQ(expected, sink.spans);

    sink.spans.clear();
    ASSERT_EQ(0, FeedImageToSpanSink(sink, mask, 0, 0, nullptr).GetCode());
    // Unclipped, the rows give two, one and one spans; the two fives of row 0 join into one.
    EXPECT_EQ(4u, sink.spans.size());

    CRasterImage colour;
    ASSERT_EQ(0, colour.Create(2, 2, keFormatBGR).GetCode());
    EXPECT_EQ(keErrInvalidArgument, FeedImageToSpanSink(sink, colour, 0, 0, nullptr).GetCode());
    // The feed goes by the view format, so a colour image becomes usable as a mask once it is
    // viewed as grey.
    ASSERT_EQ(0, colour.SetViewFormat(keFormatGrey).GetCode());
    EXPECT_EQ(0, FeedImageToSpanSink(sink, colour, 0, 0, nullptr).GetCode());
}

TEST(RowAccessTest, SinkBaseCutsCoverageIntoRunsAndRectsIntoRows)
{
    CRecordingSink sink;
    const uint8_t coverage[] = {0, 3, 3, 0, 0, 7, 8, 8};
    // Zero coverage yields no span and equal neighbours are joined: the threes at offsets 1 and 2
    // become one span of length 2 at x = 101. The rectangle, 3 wide and 2 high, becomes one span
    // for each row.
    sink.AddCoverageSpan(100, 4, coverage, 8);
    sink.FillRect(1, 2, 3, 2, 50);
    const std::vector<CRecordedSpan> expected = {
        {101, 4, 3, 2}, {105, 4, 7, 1}, {106, 4, 8, 2}, {1, 2, 50, 3}, {1, 3, 50, 3}};
    EXPECT_EQ(expected, sink.spans);
}
