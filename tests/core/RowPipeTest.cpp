/*
 * Exercises the code that drives row operations over whole images and rectangles, together with
 * the row pipe and the byte buffer. Images get random bytes from fixed seeds, and their stored
 * rows are copied before a call and compared afterwards, so pixels that must stay untouched are
 * checked along with those that must change. Progress, cancelling and allocation failure are
 * provoked by replacing the global clock and allocation hook for a single call and then restoring
 * them.
 */
#include "core/RowPipe.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "core/JResult.h"
#include "core/PixelFormat.h"
#include "core/Progress.h"
#include "core/RasterImage.h"
#include "core/RowAccess.h"
#include "core/RowCopy.h"

namespace
{
// ---- Images ---------------------------------------------------------------------

size_t RowBytes(int format, int n)
{
    // Rounds up to whole bytes, which matters for packed formats: 9 pixels of 1 bit give (9 + 7) /
    // 8 = 2 bytes.
    return (static_cast<size_t>(CPixelFormat(format).BitsPerPixel()) * n + 7) / 8;
}

// The stored bytes of view row y (whole bytes that hold the view's pixels).
std::vector<uint8_t> StoredRow(const CRasterImage& image, int y)
{
    uint8_t* p = nullptr;
    EXPECT_EQ(0, image.GetRowAddress(&p, y).GetCode());
    return std::vector<uint8_t>(p, p + RowBytes(image.GetStoredFormat(), image.GetWidth()));
}

// The rows are copies, so a snapshot taken before an operation does not change with the image.
std::vector<std::vector<uint8_t>> StoredRows(const CRasterImage& image)
{
    std::vector<std::vector<uint8_t>> rows;
    for (int y = 0; y < image.GetHeight(); ++y)
        rows.push_back(StoredRow(image, y));
    return rows;
}

// A failed ASSERT leaves only this helper, not the test that called it. The random bytes also fill
// the unused bits at the end of packed rows.
void Create(CRasterImage& image, int width, int height, int format, std::mt19937& rng)
{
    ASSERT_EQ(0, image.Create(width, height, format).GetCode());
    for (int y = 0; y < height; ++y)
    {
        uint8_t* p = nullptr;
        ASSERT_EQ(0, image.GetRowAddress(&p, y).GetCode());
        for (size_t i = 0; i < RowBytes(format, width); ++i)
            p[i] = static_cast<uint8_t>(rng());
    }
}

int GetBit(const std::vector<uint8_t>& row, int x)
{
    // The highest bit of a byte comes first: x = 10 is bit 5 of byte 1.
    return (row[x / 8] >> (7 - x % 8)) & 1;
}

// ---- Operations -----------------------------------------------------------------

void Fill77Row(const CRowOp*, const CRowPair* p)
{
    // Writes one byte per pixel, so it suits only formats of 8 bits per pixel.
    std::memset(p->dst.pixels, 77, static_cast<size_t>(p->dst.count));
}

// The only entry has source 0. A Grey destination with any real source therefore finds no row,
// which the refusal test relies on.
const CRowOpTableEntry kFillGrey[] = {
    {keFormatGrey, 0, keRowVariantPortable, Fill77Row},
    {0, 0, 0, nullptr},
};

class CTableOp : public CRowOp
{
public:
    explicit CTableOp(const CRowOpTableEntry* rows) : CRowOp(keRoRowFill), table(rows) {}
    CRowOp* Clone() const override { return new CTableOp(*this); }
    RowOpFn Lookup(int d, int s, int mode, int) const override { return LookupRowOpFn(table, d, s, mode); }
    const CRowOpTableEntry* table;
};

// One second per counter read, so that every progress report is made.
class CSteppingClock final : public ITimingClock
{
public:
    // Returns the old count and then advances. With a frequency of 1, two successive reads lie
    // exactly one second apart.
    uint64_t ReadCounter() override { return m_counter++; }
    uint64_t CounterFrequency() override { return 1; }
    uint64_t ReadCycles() override { return 0; }

private:
    uint64_t m_counter = 0;
};

int g_reports = 0;
int g_cancelAtReport = -1;
// Reports count from 0, so g_cancelAtReport = 3 cancels at the fourth. The initial -1 never
// matches a count that starts at 0, and g_reports must be reset before each run.
int CancelAt(CProgressTracker*)
{
    return g_reports++ == g_cancelAtReport ? 1 : 0;
}

uint8_t* NoBytes(size_t)
{
    return nullptr;
}
}  // namespace

// ---- ApplyRowOp and the copies ------------------------------------------------------

TEST(RowPipeTest, ApplyRowOpConvertsInsideTheRectangles)
{
    std::mt19937 rng(41);
    CRasterImage src, dst;
    Create(src, 20, 10, keFormatBGR, rng);
    Create(dst, 16, 8, keFormatGrey, rng);
    const auto before = StoredRows(dst);
    // Both rectangles are 10 by 5 but start at different corners, so mixing up the source and
    // destination offsets shows in the pixels.
    const CIntRect d{3, 2, 13, 7}, s{5, 1, 15, 6};
    CRowOpCopy copy;
    ASSERT_TRUE(ApplyRowOp(&copy, &dst, &src, &d, &s, nullptr));
    for (int y = 0; y < 8; ++y)
    {
        const std::vector<uint8_t> row = StoredRow(dst, y);
        for (int x = 0; x < 16; ++x)
        {
            if (x < d.left || x >= d.right || y < d.top || y >= d.bottom)
            {
                EXPECT_EQ(row[x], before[y][x]) << x << "," << y;
                continue;
            }
            // Moves from destination to source coordinates: row 2 of dst comes from row 1 of src,
            // and column 3 from column 5.
            const std::vector<uint8_t> in = StoredRow(src, y - d.top + s.top);
            const uint8_t* bgr = &in[3 * (x - d.left + s.left)];
            // The weights of green, red and blue add up to 256, so the shift by 8 keeps white at
            // 255.
            EXPECT_EQ(row[x], (bgr[1] * 151 + bgr[2] * 77 + bgr[0] * 28) >> 8) << x << "," << y;
        }
    }
}

TEST(RowPipeTest, ApplyRowOpRefusesBadInputBeforeTouchingPixels)
{
    std::mt19937 rng(42);
    CRasterImage src, dst;
    Create(src, 12, 12, keFormatGrey, rng);
    Create(dst, 12, 12, keFormatGrey, rng);
    const auto before = StoredRows(dst);
    CRowOpCopy copy;
    // Relative to the 5 by 5 rectangle a, one differs only in height (5 by 6) and the other only
    // in width (6 by 5), so each dimension is checked separately.
    const CIntRect a{0, 0, 5, 5}, tallerB{0, 0, 5, 6}, widerB{1, 1, 7, 6};
    EXPECT_FALSE(ApplyRowOp(&copy, &dst, &src, &a, &tallerB, nullptr));
    EXPECT_FALSE(ApplyRowOp(&copy, &dst, &src, &a, &widerB, nullptr));
    EXPECT_FALSE(ApplyRowOp(nullptr, &dst, &src, &a, &a, nullptr));
    EXPECT_FALSE(ApplyRowOp(&copy, nullptr, &src, &a, &a, nullptr));
    EXPECT_FALSE(CopyImageRect(dst, a, src, tallerB));

    // An operation that binds to nothing leaves the rows alone, without error.
    CTableOp nothing(kFillGrey);
    // Success here means "nothing went wrong", not "pixels were written"; a caller cannot tell
    // from the result that no row was bound.
    EXPECT_TRUE(ApplyRowOp(&nothing, &dst, &src, nullptr, nullptr, nullptr));
    EXPECT_EQ(StoredRows(dst), before);

    // A source rectangle outside the source's view fails its row lock.
    const CIntRect outside{8, 8, 13, 13};
    // The size matches, so the size check passes; columns and rows up to 13 exceed the 12 by 12
    // source by one. This comes out as an exception and not as a false result.
    EXPECT_THROW(ApplyRowOp(&copy, &dst, &src, &a, &outside, nullptr), CJException);
}

TEST(RowPipeTest, ApplyRowOpWithoutSourceAndThroughARowCache)
{
    std::mt19937 rng(43);
    CRasterImage dst;
    Create(dst, 9, 4, keFormatGrey, rng);
    auto expected = StoredRows(dst);
    for (int y = 1; y < 3; ++y)
        for (int x = 2; x < 6; ++x)
            expected[y][x] = 77;
    CTableOp fill(kFillGrey);
    const CIntRect r{2, 1, 6, 3};
    ASSERT_TRUE(ApplyRowOp(&fill, &dst, nullptr, &r, nullptr, nullptr));
    EXPECT_EQ(StoredRows(dst), expected);

    // A BGRA image's alpha viewed as Grey: written through the row cache.
    CRasterImage bgra;
    Create(bgra, 7, 3, keFormatBGRA, rng);
    const auto before = StoredRows(bgra);
    // The view presents the alpha bytes as a Grey image, so the one-byte fill row binds although
    // the stored pixels are BGRA.
    ASSERT_EQ(0, bgra.SetChannelView(keChannelAlpha).GetCode());
    ASSERT_TRUE(ApplyRowOp(&fill, &bgra, nullptr, nullptr, nullptr, nullptr));
    // The view is removed first, so that all four channels are read back.
    ASSERT_EQ(0, bgra.SetChannelView(keChannelViewNone).GetCode());
    for (int y = 0; y < 3; ++y)
    {
        const std::vector<uint8_t> row = StoredRow(bgra, y);
        for (int i = 0; i < 28; ++i)
            EXPECT_EQ(row[i], i % 4 == 3 ? 77 : before[y][i]) << i;
    }
}

TEST(RowPipeTest, ApplyRowOpStopsAtACancelAndAtAFailedTemporary)
{
    std::mt19937 rng(44);
    CRasterImage src, dst;
    Create(src, 6, 8, keFormatGrey, rng);
    Create(dst, 6, 8, keFormatGrey, rng);
    const auto before = StoredRows(dst);
    CRowOpCopy copy;

    CSteppingClock clock;
    ITimingClock* previous = SetTimingClock(&clock);
    ElapsedSeconds();
    CProgressTracker root;
    root.SetCancelCallback(CancelAt);
    g_reports = 0;
    g_cancelAtReport = 3;
    const bool finished = ApplyRowOp(&copy, &dst, &src, nullptr, nullptr, &root);
    // The clock is a local object, so the global pointer to it has to be replaced before the test
    // returns.
    SetTimingClock(previous);
    EXPECT_FALSE(finished);
    for (int y = 0; y < 8; ++y)
        EXPECT_EQ(StoredRow(dst, y), y < 3 ? StoredRow(src, y) : before[y]) << y;

    // GreyA from BGR runs through BGRA and needs row temporaries.
    CRasterImage bgr, greyA;
    Create(bgr, 5, 4, keFormatBGR, rng);
    Create(greyA, 5, 4, keFormatGreyA, rng);
    const auto greyBefore = StoredRows(greyA);
    const AllocBytesHook saved = SetAllocBytesHook(NoBytes);
    const bool ran = ApplyRowOp(&copy, &greyA, &bgr, nullptr, nullptr, nullptr);
    SetAllocBytesHook(saved);
    EXPECT_FALSE(ran);
    EXPECT_EQ(StoredRows(greyA), greyBefore);
    // The same call succeeds once allocation works again, so the earlier failure came from the
    // missing temporaries alone.
    EXPECT_TRUE(ApplyRowOp(&copy, &greyA, &bgr, nullptr, nullptr, nullptr));
    // Byte 1 is the alpha of the first pixel, which a BGR source cannot supply, so it is filled
    // with 255.
    EXPECT_EQ(StoredRow(greyA, 0)[1], 255);
}

TEST(RowPipeTest, CopyImageRectOfPackedRowsAtAnyColumn)
{
    std::mt19937 rng(45);
    for (int format : {keFormatIndex1, keFormatIndex4})
    {
        const int bpp = CPixelFormat(format).BitsPerPixel();
        // Eight destination columns cover each bit position in a byte for Index1 and both nibbles
        // for Index4; the source columns give aligned and shifted combinations.
        for (int dstLeft = 0; dstLeft < 8; ++dstLeft)
            for (int srcLeft : {0, 3, 6})
            {
                CRasterImage src, dst;
                Create(src, 40, 3, format, rng);
                Create(dst, 40, 3, format, rng);
                const auto before = StoredRows(dst);
                const CIntRect d{dstLeft, 1, dstLeft + 21, 3}, s{srcLeft, 0, srcLeft + 21, 2};
                ASSERT_TRUE(CopyImageRect(dst, d, src, s));
                for (int y = 0; y < 3; ++y)
                {
                    const std::vector<uint8_t> row = StoredRow(dst, y);
                    for (int x = 0; x < 40; ++x)
                        for (int b = 0; b < bpp; ++b)
                        {
                            const bool inside = y >= 1 && x >= d.left && x < d.right;
                            // Works in bits, so one formula serves both formats. For Index4 with x
                            // = 5, dstLeft = 2, srcLeft = 3 and b = 1 the source bit is (5 - 2 +
                            // 3) * 4 + 1 = 25. Destination row 1 starts from source row 0, hence y
                            // - 1.
                            const int want = inside ? GetBit(StoredRow(src, y - 1), (x - dstLeft + srcLeft) * bpp + b)
                                                    : GetBit(before[y], x * bpp + b);
                            ASSERT_EQ(GetBit(row, x * bpp + b), want)
                                << format << " left " << dstLeft << " <- " << srcLeft << " x " << x;
                        }
                }
            }
    }
}

TEST(RowPipeTest, CopyImageCoversTheDestinationView)
{
    std::mt19937 rng(46);
    CRasterImage src, dst;
    Create(src, 12, 9, keFormatBGRA, rng);
    Create(dst, 10, 6, keFormatBGR, rng);
    // The destination decides the extent: only the top left 10 by 6 pixels of the larger source
    // are read.
    ASSERT_TRUE(CopyImage(dst, src));
    for (int y = 0; y < 6; ++y)
    {
        const std::vector<uint8_t> in = StoredRow(src, y), out = StoredRow(dst, y);
        for (int x = 0; x < 10; ++x)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(out[3 * x + c], in[4 * x + c]);
    }

    // The source must be at least as large as the destination.
    CRasterImage small;
    // The width fits, but 4 rows are too few for 6.
    Create(small, 10, 4, keFormatBGRA, rng);
    // The error code has to be checked, so the exception is caught by hand; ADD_FAILURE covers the
    // case that nothing is thrown.
    try
    {
        CopyImage(dst, small);
        ADD_FAILURE() << "no exception";
    }
    catch (const CJException& e)
    {
        EXPECT_EQ(e.GetCode(), keErrInvalidArgument);
    }
}

// ---- Rectangles -------------------------------------------------------------------

TEST(RowPipeTest, ResolveAndClipRectangles)
{
    CRasterImage image;
    ASSERT_EQ(0, image.Create(20, 10, keFormatGrey).GetCode());
    struct Case
    {
        bool given;
        CIntRect in, resolved, clipped;
    };
    // The two helpers differ for an empty rectangle: resolving turns it into the whole image,
    // while clipping yields an empty result. Resolving also leaves a rectangle that extends past
    // the image as it is, so its result may not be used for pixel access without a further check.
    const Case cases[] = {
        {false, {}, {0, 0, 20, 10}, {0, 0, 20, 10}},
        {true, {2, 3, 8, 9}, {2, 3, 8, 9}, {2, 3, 8, 9}},
        {true, {4, 4, 4, 9}, {0, 0, 20, 10}, {0, 0, 0, 0}},  // empty
        {true, {-5, -2, 30, 4}, {-5, -2, 30, 4}, {0, 0, 20, 4}},
        {true, {25, 1, 30, 5}, {25, 1, 30, 5}, {0, 0, 0, 0}},  // outside
    };
    for (const Case& c : cases)
    {
        CIntRect resolved{}, clipped{};
        ResolveImageRect(resolved, image, c.given ? &c.in : nullptr);
        ClipRectToImage(clipped, image, c.given ? &c.in : nullptr);
        EXPECT_EQ(0, std::memcmp(&resolved, &c.resolved, sizeof resolved)) << c.in.left;
        EXPECT_EQ(0, std::memcmp(&clipped, &c.clipped, sizeof clipped)) << c.in.left;
        EXPECT_EQ(clipped.IsEmpty(), c.clipped.IsEmpty());
    }
}

// ---- Row pipes --------------------------------------------------------------------

TEST(RowPipeTest, PipesBindAClone)
{
    CRowOpCopy copy;
    CRowPipe pipe(&copy, keFormatBGR, keFormatGrey);
    ASSERT_TRUE(pipe.IsBound());
    // The pipe runs its own clone, so it keeps no tie to the caller's operation object.
    EXPECT_NE(pipe.GetExecutor().op, &copy);
    EXPECT_EQ(pipe.GetExecutor().op->code, keRoRowCopy);
    const uint8_t grey[3] = {5, 6, 7};
    // Three BGR pixels take nine bytes; the tenth is a guard that must stay 0.
    uint8_t bgr[10] = {};
    ASSERT_TRUE(pipe.Run(3, bgr, grey));
    const uint8_t expected[10] = {5, 5, 5, 6, 6, 6, 7, 7, 7, 0};
    EXPECT_EQ(0, std::memcmp(bgr, expected, sizeof bgr));

    // Palettes come from the images.
    std::mt19937 rng(47);
    CRasterImage indexed, colour;
    Create(indexed, 4, 1, keFormatIndex8, rng);
    Create(colour, 4, 1, keFormatBGR, rng);
    CRowPipe fromImages(&copy, colour, &indexed);
    ASSERT_TRUE(fromImages.IsBound());
    EXPECT_EQ(fromImages.GetPair().src.paletteCount, indexed.GetEffectivePaletteSize());
    const uint8_t indices[2] = {0, 215};
    uint8_t out[6] = {};
    // The images supply formats and palettes only; the pixels and the count come from the
    // arguments, here 2 although the images are 4 wide.
    ASSERT_TRUE(fromImages.Run(2, out, indices));
    const uint32_t c0 = indexed.GetEffectivePalette()[0], c1 = indexed.GetEffectivePalette()[215];
    // A palette entry keeps blue in its lowest byte, then green, then red, which is the byte order
    // of BGR; the top byte is dropped.
    const uint8_t want[6] = {uint8_t(c0), uint8_t(c0 >> 8), uint8_t(c0 >> 16),
                             uint8_t(c1), uint8_t(c1 >> 8), uint8_t(c1 >> 16)};
    EXPECT_EQ(0, std::memcmp(out, want, 6));

    // Without a source image the source half is absent.
    CTableOp fill(kFillGrey);
    CRasterImage grey8;
    Create(grey8, 4, 1, keFormatGrey, rng);
    CRowPipe noSource(&fill, grey8, nullptr);
    EXPECT_EQ(noSource.GetPair().src.format, 0);
    ASSERT_TRUE(noSource.IsBound());
    uint8_t filled[4] = {};
    // A null source is accepted because the pair has no source half.
    ASSERT_TRUE(noSource.Run(3, filled, nullptr));
    const uint8_t wantFilled[4] = {77, 77, 77, 0};
    EXPECT_EQ(0, std::memcmp(filled, wantFilled, 4));

    CRowPipe none(nullptr, keFormatBGR, keFormatGrey);
    EXPECT_FALSE(none.IsBound());
    // Running without an operation succeeds and does nothing, in line with ApplyRowOp, so IsBound
    // is the only way to notice it.
    EXPECT_TRUE(none.Run(3, bgr, grey));
}

TEST(RowPipeTest, ByteBuffer)
{
    CByteBuffer buffer;
    // A size of zero is a success with no block, so data may be null without an error; only a
    // negative size is refused.
    EXPECT_EQ(buffer.Allocate(0), 0);
    EXPECT_EQ(buffer.data, nullptr);
    EXPECT_EQ(buffer.size, 0);
    EXPECT_EQ(buffer.Allocate(-1), keErrInvalidArgument);
    ASSERT_EQ(buffer.Allocate(64), 0);
    ASSERT_NE(buffer.data, nullptr);
    EXPECT_EQ(buffer.size, 64);
    uint8_t* kept = buffer.data;
    // Reserve never shrinks: a smaller request keeps the same block and the reported size of 64.
    EXPECT_EQ(buffer.Reserve(16), 0);
    EXPECT_EQ(buffer.data, kept);
    EXPECT_EQ(buffer.size, 64);
    // A larger request grows the buffer to exactly the size asked for. Take the data pointer anew
    // afterwards, since the block may have moved.
    EXPECT_EQ(buffer.Reserve(100), 0);
    EXPECT_EQ(buffer.size, 100);
    std::memset(buffer.data, 1, 100);
    buffer.Free();
    EXPECT_EQ(buffer.data, nullptr);
    EXPECT_EQ(buffer.size, 0);
}
