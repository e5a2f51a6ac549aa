/*
 * Checks image creation, sharing, views, copies, fills and band access against byte-level
 * expectations built in the tests. Pixels sit in storage cut into bands of 128 rows, and several
 * images can hold the same storage, each with its own view rectangle, view format and row cache.
 * The tests write random bytes with Randomize or single marks through GetRowPtr, run an operation,
 * and often read the stored bytes back with Row, so that pixels around the target are compared
 * too. Refused calls are expected to return an error code, except for CreateCompatible, which
 * throws.
 */
#include "core/RasterImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "ViewPixelModel.h"
#include "core/RowAccess.h"

using namespace pixel_model;

namespace
{
// Fills the view with random bytes (whole rows of stored pixels).
void Randomize(CRasterImage& image, std::mt19937& rng)
{
    // The view format sets the byte count, because CRowLock hands out rows in that format; padding
    // after the last pixel is left alone.
    const size_t bytes = ModelRowBytes(image.GetViewFormat(), image.GetWidth());
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        CRowLock lock(image, y);
        for (size_t i = 0; i < bytes; ++i)
            lock.GetPixels()[i] = static_cast<uint8_t>(rng());
    }
}

// Returns a copy of the stored bytes from the view's first column on, so later writes do not
// change it. The check is an EXPECT because an ASSERT cannot be used in a function that returns a
// value.
std::vector<uint8_t> Row(const CRasterImage& image, int y)
{
    uint8_t* p = nullptr;
    EXPECT_EQ(0, image.GetRowAddress(&p, y).GetCode());
    return std::vector<uint8_t>(p, p + ModelRowBytes(image.GetStoredFormat(), image.GetWidth()));
}

// The index counts bands of the storage, from its first row, not bands of a view.
const CImageBand& Band(const CRasterImage& image, int i)
{
    return image.GetStorage().bands[i];
}
}  // namespace

// ---- Layout -------------------------------------------------------------------

TEST(RasterImageTest, LayoutPadsRowsAndStoresBandsBottomUp)
{
    CRasterImage image;
    ASSERT_EQ(0, image.Create(1, 1, keFormatBGR).GetCode());
    ASSERT_EQ(1, image.GetBandCount());
    // Rows are widened to a multiple of 128 pixels: 1 BGR pixel takes 128 * 3 = 384 bytes, and the
    // stride is negative because rows lie bottom-up. The buffer is then rounded up to a multiple
    // of 64 KiB.
    EXPECT_EQ(-384, Band(image, 0).stride);
    EXPECT_EQ(65536u, Band(image, 0).buffer->GetSize());
    EXPECT_EQ(keMemVirtual, Band(image, 0).buffer->GetKind());

    // 129 rows are one more than a band holds, which forces a second band of a single row. 300
    // pixels round up to 384.
    ASSERT_EQ(0, image.Create(300, 129, keFormatGrey).GetCode());
    ASSERT_EQ(2, image.GetBandCount());
    EXPECT_EQ(128, Band(image, 0).rows);
    EXPECT_EQ(1, Band(image, 1).rows);
    const int stride = -(16 * 8 * 3);
    EXPECT_EQ(stride, Band(image, 0).stride);
    uint8_t* r0 = nullptr;
    uint8_t* r1 = nullptr;
    uint8_t* r128 = nullptr;
    ASSERT_EQ(0, image.GetRowAddress(&r0, 0).GetCode());
    ASSERT_EQ(0, image.GetRowAddress(&r1, 1).GetCode());
    ASSERT_EQ(0, image.GetRowAddress(&r128, 128).GetCode());
    EXPECT_EQ(r0 + stride, r1);
    // A band's top row is its last row in memory.
    void* buffer0 = Band(image, 0).lock.GetAddress();
    // 127 rows of 384 bytes lie in front of row 0. The second band has just one row, so there the
    // top row is also the start of the buffer.
    EXPECT_EQ(static_cast<uint8_t*>(buffer0) + 127 * -stride, r0);
    EXPECT_EQ(static_cast<uint8_t*>(Band(image, 1).lock.GetAddress()), r128);

    struct CCase
    {
        int format, width, stride;
    };
    // Packed formats follow the same 128-pixel rule: 129 pixels of 4 bits become 256 pixels, or
    // 128 bytes.
    const CCase strides[] = {
        // clang-format off
        {keFormatIndex1, 1, -16},   {keFormatIndex4, 129, -128}, {keFormatBGRA, 128, -512},
        // clang-format on
        {keFormatBGRA, 129, -1024},
        {keFormatBGRA_u16, 200, -2048},
        {keFormatGreyA, 10, -256},
    };
    for (const CCase& c : strides)
    {
        ASSERT_EQ(0, image.Create(c.width, 3, c.format).GetCode());
        EXPECT_EQ(c.stride, Band(image, 0).stride) << c.format << " x " << c.width;
        EXPECT_EQ(0u, Band(image, 0).buffer->GetSize() % 65536);
    }
}

TEST(RasterImageTest, CreateRefusesBadFormatsAndSizes)
{
    struct CCase
    {
        int width, height, format;
    };
    // The last two are refused for their width alone: a BGRA row of 20000000 pixels would take
    // 80000000 bytes, and INT_MAX pixels of 8 bytes overflow an int.
    const CCase cases[] = {
        {4, 4, keFormatNone}, {4, 4, keFormatCustom}, {4, 4, keFormatGrey_f32},       {0, 4, keFormatGrey},
        {4, 0, keFormatGrey}, {-3, 4, keFormatGrey},  {INT_MAX, 1, keFormatBGRA_u16}, {20000000, 1, keFormatBGRA},
    };
    for (const CCase& c : cases)
    {
        CRasterImage image;
        // A valid image comes first, to show that a refused Create leaves it empty instead of
        // keeping the old pixels.
        ASSERT_EQ(0, image.Create(2, 2, keFormatGrey).GetCode());
        EXPECT_EQ(keErrInvalidArgument, image.Create(c.width, c.height, c.format).GetCode())
            << c.width << " x " << c.height << " format " << c.format;
        EXPECT_FALSE(image.HasPixels());
        EXPECT_EQ(0, image.GetWidth());
    }
}

TEST(RasterImageTest, IndexedFormatsGetTheirPalettes)
{
    CRasterImage image;
    ASSERT_EQ(0, image.Create(3, 3, keFormatIndex4).GetCode());
    ASSERT_EQ(16, image.GetPaletteSize());
    EXPECT_EQ(0, std::memcmp(SixteenColorPalette, image.GetPalette(), sizeof SixteenColorPalette));

    // A size without a table takes that many entries of the built-in palette; the rest read 0.
    ASSERT_EQ(0, image.Create(3, 3, keFormatIndex4, nullptr, nullptr, 5).GetCode());
    EXPECT_EQ(5, image.GetPaletteSize());
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(i < 5 ? SixteenColorPalette[i] : 0u, image.GetPalette()[i]) << i;

    // Two entries select the two-colour palette, even for Index8.
    ASSERT_EQ(0, image.Create(3, 3, keFormatIndex8, nullptr, nullptr, 2).GetCode());
    EXPECT_EQ(TwoColorPalette[1], image.GetPalette()[1]);
    // A 1-bit index reaches two entries, so 99 is cut to 2.
    ASSERT_EQ(0, image.Create(3, 3, keFormatIndex1, nullptr, nullptr, 99).GetCode());
    EXPECT_EQ(2, image.GetPaletteSize());

    const uint32_t mine[3] = {0x123456, 0xABCDEF, 0x010203};
    ASSERT_EQ(0, image.Create(3, 3, keFormatIndex8A, nullptr, mine, 3).GetCode());
    EXPECT_EQ(3, image.GetPaletteSize());
    EXPECT_EQ(0xABCDEFu, image.GetPalette()[1]);
    EXPECT_EQ(0u, image.GetPalette()[3]);

    // Formats without an index drop the table they are given.
    ASSERT_EQ(0, image.Create(3, 3, keFormatBGR, nullptr, mine, 3).GetCode());
    EXPECT_EQ(0, image.GetPaletteSize());
    EXPECT_EQ(nullptr, image.GetPalette());

    // The effective palette of a grey image is the shared ramp itself, compared by address.
    ASSERT_EQ(0, image.Create(3, 3, keFormatGrey).GetCode());
    EXPECT_EQ(256, image.GetEffectivePaletteSize());
    EXPECT_EQ(GreyRampPalette, image.GetEffectivePalette());
}

TEST(RasterImageTest, BuiltInPalettesFollowTheirRules)
{
    EXPECT_EQ(0x000000u, TwoColorPalette[0]);
    EXPECT_EQ(0xFFFFFFu, TwoColorPalette[1]);
    EXPECT_EQ(0x800000u, SixteenColorPalette[1]);
    EXPECT_EQ(0xC0C0C0u, SixteenColorPalette[7]);
    for (uint32_t r = 0; r < 6; ++r)
    {
        for (uint32_t g = 0; g < 6; ++g)
        {
            // Channels step by 51 and blue varies fastest: r = 1, g = 2, b = 3 is entry 36 + 12 +
            // 3 = 51 with colour 0x336699.
            for (uint32_t b = 0; b < 6; ++b)
                EXPECT_EQ((r * 51 << 16) | (g * 51 << 8) | b * 51, ColorCubePalette[36 * r + 6 * g + b]);
        }
    }
    // The cube uses 6 * 6 * 6 = 216 entries; the rest stay black.
    for (int i = 216; i < 256; ++i)
        EXPECT_EQ(0u, ColorCubePalette[i]);
    for (uint32_t i = 0; i < 256; ++i)
        EXPECT_EQ(i * 0x010101u, GreyRampPalette[i]);
}

// ---- Views and sharing -----------------------------------------------------------

TEST(RasterImageTest, NestedViewsShareThePixels)
{
    std::mt19937 rng(1);
    CRasterImage image;
    ASSERT_EQ(0, image.Create(64, 200, keFormatBGR).GetCode());
    Randomize(image, rng);
    CRasterImage view;
    ASSERT_EQ(0, view.CreateView(image, 10, 20, 30, 40).GetCode());
    EXPECT_EQ(20, view.GetWidth());
    EXPECT_EQ(20, view.GetHeight());
    EXPECT_EQ(10, view.GetOriginX());
    EXPECT_EQ(20, view.GetOriginY());
    CRasterImage inner;
    // Rectangles are given in the coordinates of the first image, not relative to the view they
    // are cut from: left 15 lies 5 columns inside view, whose left is 10.
    ASSERT_EQ(0, inner.CreateView(view, 15, 25, 20, 30).GetCode());
    EXPECT_EQ(15, inner.GetOriginX());
    EXPECT_EQ(25, inner.GetOriginY());
    EXPECT_EQ(15, inner.GetViewRect().left);

    // Row 2 of inner is image row 25 + 2 = 27 and row 27 - 20 = 7 of view, so one write must show
    // in all three images.
    inner.GetRowPtr(2)[0] = 0x5A;
    EXPECT_EQ(0x5A, image.GetRowPtr(27)[15 * 3]);
    EXPECT_EQ(0x5A, view.GetRowPtr(7)[5 * 3]);
    EXPECT_EQ(3, image.GetShareCount());
}

TEST(RasterImageTest, ViewsAreClippedToTheSource)
{
    CRasterImage image;
    ASSERT_EQ(0, image.Create(50, 40, keFormatGrey).GetCode());
    CRasterImage view;
    ASSERT_EQ(0, view.CreateView(image, -5, 30, 20, 90).GetCode());
    EXPECT_EQ(0, view.GetViewRect().left);
    EXPECT_EQ(30, view.GetViewRect().top);
    EXPECT_EQ(20, view.GetWidth());
    EXPECT_EQ(10, view.GetHeight());
    CRasterImage nested;
    // Missing the source altogether is no error; the result is an empty image.
    ASSERT_EQ(0, nested.CreateView(view, 100, 100, 120, 120).GetCode());
    EXPECT_FALSE(nested.HasPixels());
    EXPECT_EQ(0, nested.GetWidth());

    // A view of itself.
    ASSERT_EQ(0, view.CreateView(view, 5, 35, 10, 37).GetCode());
    EXPECT_EQ(5, view.GetOriginX());
    EXPECT_EQ(35, view.GetOriginY());
    EXPECT_EQ(2, view.GetHeight());

    CRasterImage packed;
    ASSERT_EQ(0, packed.Create(64, 4, keFormatIndex1).GetCode());
    // A view has to start on a whole byte: column 3 of a 1-bit row does not, column 8 does.
    EXPECT_EQ(keErrInvalidArgument, view.CreateView(packed, 3, 0, 20, 4).GetCode());
    EXPECT_EQ(0, view.CreateView(packed, 8, 0, 20, 4).GetCode());
}

TEST(RasterImageTest, SharedBandsLiveUntilTheirLastHolder)
{
    // The block manager is shared by the whole process, so counts are compared with this starting
    // value.
    const size_t blocksBefore = CMemBlockManager::Instance().GetBlockCount();
    CRasterImage view;
    {
        CRasterImage image;
        ASSERT_EQ(0, image.Create(10, 300, keFormatIndex8).GetCode());
        EXPECT_EQ(blocksBefore + 3, CMemBlockManager::Instance().GetBlockCount());
        CRasterImage copy(image);
        EXPECT_EQ(2, image.GetShareCount());
        EXPECT_EQ(2, image.GetStorage().palette.GetRefCount());
        EXPECT_EQ(image.GetPalette(), copy.GetPalette());
        // Rows 250 to 259 span the edge between the second and third band, at row 256.
        ASSERT_EQ(0, view.CreateView(copy, 0, 250, 10, 260).GetCode());
        EXPECT_EQ(3, image.GetShareCount());
        // Three images share the band under a single buffer lock.
        EXPECT_EQ(1, Band(image, 2).buffer->GetLockCount());
        image.GetRowPtr(255)[3] = 42;
    }
    EXPECT_EQ(1, view.GetShareCount());
    EXPECT_EQ(1, view.GetStorage().palette.GetRefCount());
    EXPECT_EQ(blocksBefore + 3, CMemBlockManager::Instance().GetBlockCount());
    // image and copy are gone; view row 5 is image row 255, written before they went.
    EXPECT_EQ(42, view.GetRowPtr(5)[3]);
    view.Free();
    EXPECT_EQ(blocksBefore, CMemBlockManager::Instance().GetBlockCount());
}

TEST(RasterImageTest, AssignmentSharesAndReappliesTheView)
{
    std::mt19937 rng(2);
    CRasterImage image;
    ASSERT_EQ(0, image.Create(8, 3, keFormatBGRA).GetCode());
    Randomize(image, rng);
    ASSERT_EQ(0, image.SetChannelView(keChannelGreen, keRowCacheReadOnly).GetCode());
    CRasterImage copy;
    copy = image;
    EXPECT_EQ(keChannelGreen, copy.GetChannelView());
    EXPECT_EQ(keRowCacheReadOnly, copy.GetRowCacheMode());
    EXPECT_TRUE(copy.HasRowCache());
    uint8_t* a = nullptr;
    uint8_t* b = nullptr;
    // A channel view hands out converted rows from a cache, here 8 grey bytes per row. Equal bytes
    // at different addresses show that the cache is not shared along with the pixels.
    ASSERT_EQ(0, image.LockFullRow(&a, 1).GetCode());
    ASSERT_EQ(0, copy.LockFullRow(&b, 1).GetCode());
    EXPECT_NE(a, b);  // each image has its own cache
    EXPECT_EQ(0, std::memcmp(a, b, 8));
    image.UnlockRow(1);
    copy.UnlockRow(1);

    // Self-assignment must not release the storage it is about to share.
    copy = copy;
    EXPECT_EQ(2, copy.GetShareCount());
    copy = CRasterImage();
    EXPECT_FALSE(copy.HasPixels());
    EXPECT_EQ(1, image.GetShareCount());

    CRasterImage moved;
    // MoveFrom hands over the storage but not the channel view.
    moved.MoveFrom(image);
    EXPECT_FALSE(image.HasPixels());
    EXPECT_EQ(keFormatBGRA, moved.GetViewFormat());
    EXPECT_EQ(keChannelViewNone, moved.GetChannelView());
    EXPECT_EQ(1, moved.GetShareCount());
}

// ---- Copies --------------------------------------------------------------------

TEST(RasterImageTest, CopyFromMakesADeepCopyOfTheView)
{
    std::mt19937 rng(3);
    CRasterImage image;
    ASSERT_EQ(0, image.Create(40, 300, keFormatBGR).GetCode());
    Randomize(image, rng);
    CRasterImage view;
    // Rows 100 to 289 cross the band edges at 128 and 256, while the copy starts its own bands at
    // row 0.
    ASSERT_EQ(0, view.CreateView(image, 5, 100, 37, 290).GetCode());
    CRasterImage copy;
    ASSERT_EQ(0, copy.CopyFrom(view).GetCode());
    EXPECT_EQ(5, copy.GetViewRect().left);
    EXPECT_EQ(100, copy.GetViewRect().top);
    EXPECT_EQ(32, copy.GetWidth());
    EXPECT_EQ(190, copy.GetHeight());
    // The copy remembers where it lay in the source through its view rectangle, but its storage
    // holds nothing outside that area, so the origin is 0.
    EXPECT_EQ(0, copy.GetOriginX());
    EXPECT_EQ(0, copy.GetOriginY());
    EXPECT_EQ(1, copy.GetShareCount());
    for (int y = 0; y < 190; ++y)
        ASSERT_EQ(Row(view, y), Row(copy, y)) << y;
    copy.GetRowPtr(0)[0] ^= 0xFF;
    EXPECT_NE(Row(view, 0), Row(copy, 0));

    // A channel view is copied in its view format.
    ASSERT_EQ(0, image.SetChannelView(keChannelRed).GetCode());
    ASSERT_EQ(0, copy.CopyFrom(image).GetCode());
    EXPECT_EQ(keFormatGrey, copy.GetStoredFormat());
    // Red of pixel 3 is byte 3 * 3 + 2 = 11 of a BGR row.
    EXPECT_EQ(Row(image, 7)[3 * 3 + 2], copy.GetRowPtr(7)[3]);

    CRasterImage empty;
    EXPECT_EQ(keErrNoImage, copy.CopyFrom(empty).GetCode());
    EXPECT_EQ(0, copy.CopyFrom(copy).GetCode());
}

TEST(RasterImageTest, CopyImagePixelsRefusesMismatchesAndCopiesNothing)
{
    CRasterImage a, b, c;
    ASSERT_EQ(0, a.Create(10, 10, keFormatGrey).GetCode());
    ASSERT_EQ(0, b.Create(10, 11, keFormatGrey).GetCode());
    ASSERT_EQ(0, c.Create(10, 10, keFormatBGR).GetCode());
    a.GetRowPtr(0)[0] = 1;
    EXPECT_EQ(keErrInvalidArgument, CopyImagePixels(b, a).GetCode());
    EXPECT_EQ(keErrInvalidArgument, CopyImagePixels(c, a).GetCode());
    // Both destinations still hold the zeros from Create, so a copied first byte would show as 1.
    EXPECT_EQ(0, b.GetRowPtr(0)[0]);
    EXPECT_EQ(0, c.GetRowPtr(0)[0]);
    CRasterImage empty;
    EXPECT_EQ(keErrInvalidArgument, CopyImagePixels(empty, a).GetCode());
    // Sizes match and the view formats now do too, so the copy is accepted and the grey value is
    // written into BGR storage.
    ASSERT_EQ(0, c.SetViewFormat(keFormatGrey).GetCode());
    EXPECT_EQ(0, CopyImagePixels(c, a).GetCode());
    EXPECT_EQ(1, c.GetRowPtr(0)[0]);
}

// Band-by-band copies between views whose bands split at different rows,
// in every stored format; packed formats keep the destination's bits beyond
// the view's last pixel.
TEST(RasterImageTest, CopyImagePixelsCopiesEveryFormatAcrossBands)
{
    std::mt19937 rng(4);
    for (int format = keFormatIndex1; format <= keFormatBGRxA_u16; ++format)
    {
        CRasterImage source, dest;
        ASSERT_EQ(0, source.Create(61, 400, format).GetCode());
        ASSERT_EQ(0, dest.Create(77, 300, format).GetCode());
        Randomize(source, rng);
        Randomize(dest, rng);
        CRasterImage from, to;
        // Both views are 43 by 270 pixels. Source bands break at view rows 8, 136 and 264,
        // destination bands at 108 and 236, so the copy has to split its runs at both sets. Left
        // columns 8 and 16 keep 1-bit rows on byte boundaries.
        ASSERT_EQ(0, from.CreateView(source, 8, 120, 51, 390).GetCode());
        ASSERT_EQ(0, to.CreateView(dest, 16, 20, 59, 290).GetCode());
        std::vector<std::vector<uint8_t>> expected;
        for (int y = 0; y < 270; ++y)
            expected.push_back(Row(dest, 20 + y));
        const int bits = CPixelFormat(format).BitsPerPixel();
        for (int y = 0; y < 270; ++y)
        {
            const std::vector<uint8_t> s = Row(source, 120 + y);
            for (int x = 0; x < 43 * bits; ++x)
            {
                // Bits are numbered from the top of each byte, as packed pixels are laid out. In a
                // 1-bit format x = 0 reads the top bit of source byte 1 and writes the top bit of
                // destination byte 2; 43 pixels end after 3 bits of a byte, whose other 5 must
                // survive.
                const int sb = 8 * bits + x, db = 16 * bits + x;
                const int bit = (s[sb / 8] >> (7 - sb % 8)) & 1;
                uint8_t& d = expected[y][db / 8];
                d = static_cast<uint8_t>((d & ~(0x80 >> (db % 8))) | (bit << (7 - db % 8)));
            }
        }
        ASSERT_EQ(0, CopyImagePixels(to, from).GetCode());
        for (int y = 0; y < 270; ++y)
            ASSERT_EQ(expected[y], Row(dest, 20 + y)) << CPixelFormat(format).GetName() << " row " << y;
    }
}

// Whole created images qualify for the aligned streaming copy.
TEST(RasterImageTest, CopyImagePixelsCopiesLargeImagesWhole)
{
    std::mt19937 rng(7);
    CRasterImage source, dest;
    ASSERT_EQ(0, source.Create(512, 300, keFormatBGRA).GetCode());
    ASSERT_EQ(0, dest.Create(512, 300, keFormatBGRA).GetCode());
    Randomize(source, rng);
    ASSERT_EQ(0, CopyImagePixels(dest, source).GetCode());
    for (int y = 0; y < 300; ++y)
        ASSERT_EQ(Row(source, y), Row(dest, y)) << y;
}

TEST(RasterImageTest, CopyRectFromChecksRectanglesAndHandlesOverlap)
{
    std::mt19937 rng(5);
    CRasterImage image;
    ASSERT_EQ(0, image.Create(30, 260, keFormatGreyA).GetCode());
    Randomize(image, rng);
    std::vector<std::vector<uint8_t>> before;
    for (int y = 0; y < 260; ++y)
        before.push_back(Row(image, y));
    // Right edge 31 is one past the width of 30; the rectangle is refused both as source and as
    // destination.
    const CIntRect outside = {20, 0, 31, 10};
    const CIntRect inside = {0, 0, 11, 10};
    EXPECT_EQ(keErrInvalidArgument, image.CopyRectFrom(image, outside, inside).GetCode());
    EXPECT_EQ(keErrInvalidArgument, image.CopyRectFrom(image, inside, outside).GetCode());

    // Overlapping rectangles of one image, moved down and right.
    const CIntRect from = {0, 0, 20, 250};
    // The target lies 6 rows down and 4 columns right and overlaps the source, so a plain copy
    // from the top down would read rows it had already overwritten.
    const CIntRect to = {4, 6, 24, 256};
    ASSERT_EQ(0, image.CopyRectFrom(image, from, to).GetCode());
    for (int y = 0; y < 260; ++y)
    {
        std::vector<uint8_t> expected = before[y];
        // Row y must hold what row y - 6 held before the call: 20 pixels of 2 bytes, placed 4 * 2
        // = 8 bytes in.
        if (y >= 6 && y < 256)
            std::memcpy(expected.data() + 8, before[y - 6].data(), 40);
        ASSERT_EQ(expected, Row(image, y)) << y;
    }
}

// ---- Creation paths ---------------------------------------------------------------

TEST(RasterImageTest, CreateHelpersFillOrReuse)
{
    CRasterImage image;
    const CColorRef orange(255, 128, 0, 200);
    ASSERT_EQ(0, image.CreateBGRA(5, 4, &orange).GetCode());
    const uint8_t* first = image.GetRowPtr(0);
    EXPECT_EQ(0, first[0]);
    EXPECT_EQ(128, first[1]);
    EXPECT_EQ(255, first[2]);
    EXPECT_EQ(200, first[3]);
    // No colour means a fill with zeros. Size and format are unchanged, so the storage is kept and
    // first still points into it.
    ASSERT_EQ(0, image.CreateBGRA(5, 4).GetCode());
    EXPECT_EQ(first, image.GetRowPtr(0));  // the same storage, only filled
    EXPECT_EQ(0, image.GetRowPtr(3)[3]);
    ASSERT_EQ(0, image.CreateGrey(5, 4).GetCode());
    EXPECT_EQ(keFormatGrey, image.GetStoredFormat());
    ASSERT_EQ(0, image.CreateGreyA(2, 2, &orange).GetCode());
    EXPECT_EQ(200, image.GetRowPtr(1)[3]);
    ASSERT_EQ(0, image.CreateBGR(2, 2).GetCode());
    EXPECT_EQ(0, image.GetRowPtr(1)[5]);
}

TEST(RasterImageTest, CreateCompatibleCopiesFormatViewAndPosition)
{
    CRasterImage source;
    ASSERT_EQ(0, source.Create(20, 20, keFormatIndex8, nullptr, nullptr, 7).GetCode());
    CRasterImage view;
    ASSERT_EQ(0, view.CreateView(source, 4, 6, 14, 12).GetCode());
    ASSERT_EQ(0, view.SetViewFormat(keFormatBGR, keRowCacheReadOnly).GetCode());
    CRasterImage made;
    // Builds new storage of the view's size, taking over stored format, palette size, view format
    // and position, so its share count is 1.
    made.CreateCompatible(view, keRowCacheReadOnly);
    EXPECT_EQ(keFormatIndex8, made.GetStoredFormat());
    EXPECT_EQ(keFormatBGR, made.GetViewFormat());
    EXPECT_EQ(7, made.GetPaletteSize());
    EXPECT_EQ(4, made.GetViewRect().left);
    EXPECT_EQ(6, made.GetViewRect().top);
    EXPECT_EQ(10, made.GetWidth());
    EXPECT_EQ(1, made.GetShareCount());
    // made is model and target at once; its format and view must be read before its storage is
    // replaced.
    made.CreateCompatible(3, 2, made, keRowCacheReadOnly);
    EXPECT_EQ(3, made.GetWidth());
    EXPECT_EQ(keFormatBGR, made.GetViewFormat());

    CRasterImage empty;
    EXPECT_THROW(made.CreateCompatible(empty, keRowCacheReadWrite), CJException);
    EXPECT_THROW(made.CreateCompatible(view, keRowCacheReadWrite), CJException);  // BGR of Index8 is read-only
}

TEST(RasterImageTest, AttachWrapsCallerPixels)
{
    // 7 BGR pixels need 21 bytes; 24 leaves 3 of padding per row, and the stride of 20 tried
    // further down is too short.
    const int width = 7, height = 300, stride = 24;
    std::vector<uint8_t> pixels(static_cast<size_t>(stride) * height);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>(i * 31);
    CRasterImage image;
    ASSERT_EQ(0, image.Attach(width, height, pixels.data(), stride, keFormatBGR).GetCode());
    EXPECT_EQ(3, image.GetBandCount());
    EXPECT_EQ(keMemExternal, Band(image, 1).buffer->GetKind());
    // Rows 127 and 128 lie on either side of a band edge. The caller's block is continuous, so the
    // row addresses must be too.
    for (int y : {0, 127, 128, 299})
    {
        uint8_t* row = nullptr;
        ASSERT_EQ(0, image.GetRowAddress(&row, y).GetCode());
        EXPECT_EQ(pixels.data() + y * stride, row) << y;
    }
    image.GetRowPtr(200)[2] = 0xEE;
    EXPECT_EQ(0xEE, pixels[200 * stride + 2]);

    // Column 2 of a BGR row is byte 6, and row 130 lies in the second band.
    const CIntRect sub = {2, 130, 6, 140};
    ASSERT_EQ(0, image.Attach(width, height, pixels.data(), stride, keFormatBGR, &sub).GetCode());
    EXPECT_EQ(4, image.GetWidth());
    EXPECT_EQ(130, image.GetViewRect().top);
    EXPECT_EQ(pixels.data() + 130 * stride + 6, image.GetRowPtr(0));

    EXPECT_EQ(keErrInvalidArgument, image.Attach(width, height, pixels.data(), -stride, keFormatBGR).GetCode());
    EXPECT_EQ(keErrInvalidArgument, image.Attach(width, height, pixels.data(), 20, keFormatBGR).GetCode());
    EXPECT_EQ(keErrInvalidArgument, image.Attach(width, height, pixels.data(), stride, 15).GetCode());
    EXPECT_EQ(keErrInvalidArgument, image.Attach(width, height, nullptr, stride, keFormatBGR).GetCode());
    ASSERT_EQ(0, image.Attach(8, 2, pixels.data(), 8, keFormatIndex4).GetCode());
    EXPECT_EQ(16, image.GetPaletteSize());
}

TEST(RasterImageTest, CreateFromPixelsCopiesRows)
{
    uint8_t bits[3][2] = {{0xF0, 0xC0}, {0x0F, 0x40}, {0xAA, 0x80}};
    CBandDescriptor pixels;
    pixels.format = keFormatIndex1;
    pixels.width = 10;
    pixels.height = 3;
    // Pointing at the last row with a stride of -2 turns the order round: image row 0 is bits[2],
    // image row 2 is bits[0].
    pixels.pixels = &bits[2][0];
    pixels.stride = -2;
    CRasterImage image;
    ASSERT_EQ(0, image.CreateFromPixels(pixels).GetCode());
    EXPECT_EQ(0xAA, image.GetRowPtr(0)[0]);
    EXPECT_EQ(0x80, image.GetRowPtr(0)[1]);  // the trailing pixels are kept
    EXPECT_EQ(0xF0, image.GetRowPtr(2)[0]);
    EXPECT_EQ(TwoColorPalette[1], image.GetPalette()[1]);

    // Each bad descriptor starts again from the valid one, so a single wrong field causes each
    // refusal.
    CBandDescriptor bad = pixels;
    bad.stride = 0;
    EXPECT_EQ(keErrInvalidArgument, image.CreateFromPixels(bad).GetCode());
    bad = pixels;
    bad.format = keFormatCustom;
    EXPECT_EQ(keErrInvalidArgument, image.CreateFromPixels(bad).GetCode());
    bad = pixels;
    bad.height = 0;
    EXPECT_EQ(keErrInvalidArgument, image.CreateFromPixels(bad).GetCode());
}

namespace
{
// A packed DIB: header, colour table, rows.
std::vector<uint8_t> MakeDib(int width, int height, int bitCount, const std::vector<uint32_t>& table,
                             const std::vector<std::vector<uint8_t>>& rows, uint32_t used = 0)
{
    // The fields are filled by position: 40 is the header's own size, then come width, height, one
    // plane and the bit count. A negative height means top-down rows, and used gives the number of
    // colours, 0 standing for the full table. Rows are added as given, so the caller pads them to
    // 4 bytes.
    CDibInfoHeader header = {40, width, height, 1, static_cast<uint16_t>(bitCount), 0, 0, 0, 0, used, 0};
    std::vector<uint8_t> dib(sizeof header);
    std::memcpy(dib.data(), &header, sizeof header);
    const size_t t = dib.size();
    dib.resize(t + 4 * table.size());
    if (!table.empty())
        std::memcpy(dib.data() + t, table.data(), 4 * table.size());
    for (const std::vector<uint8_t>& row : rows)
        dib.insert(dib.end(), row.begin(), row.end());
    return dib;
}
}  // namespace

TEST(RasterImageTest, CreateFromDIBReadsFormatPaletteAndRowOrder)
{
    std::vector<uint32_t> ramp(GreyRampPalette, GreyRampPalette + 256);
    // An 8-bit DIB whose table is the full grey ramp becomes Grey instead of Index8; the next case
    // changes one entry and loses that.
    std::vector<uint8_t> dib = MakeDib(3, 2, 8, ramp, {{1, 2, 3, 0}, {4, 5, 6, 0}});
    CRasterImage image;
    ASSERT_EQ(0, image.CreateFromDIB(dib.data(), keFormatNone, dib.size()).GetCode());
    EXPECT_EQ(keFormatGrey, image.GetStoredFormat());
    EXPECT_EQ(4, image.GetRowPtr(0)[0]);  // bottom-up: the last row is the top
    EXPECT_EQ(3, image.GetRowPtr(1)[2]);

    std::vector<uint32_t> table = ramp;
    table[9] = 0x010203;
    // The last argument, 12, keeps entries 0 to 11, so entry 12 reads 0 although the table has
    // 0x0C0C0C there.
    dib = MakeDib(3, -2, 8, table, {{1, 2, 3, 0}, {4, 5, 6, 0}}, 12);
    ASSERT_EQ(0, image.CreateFromDIB(dib.data(), keFormatNone, dib.size()).GetCode());
    EXPECT_EQ(keFormatIndex8, image.GetStoredFormat());
    EXPECT_EQ(12, image.GetPaletteSize());
    EXPECT_EQ(0x010203u, image.GetPalette()[9]);
    EXPECT_EQ(0u, image.GetPalette()[12]);
    EXPECT_EQ(1, image.GetRowPtr(0)[0]);  // top-down

    dib = MakeDib(2, 1, 24, {}, {{1, 2, 3, 4, 5, 6, 0, 0}});
    ASSERT_EQ(0, image.CreateFromDIB(dib.data()).GetCode());
    EXPECT_EQ(keFormatBGR, image.GetStoredFormat());
    EXPECT_EQ(6, image.GetRowPtr(0)[5]);

    // A width of 0 is accepted and yields a 1 by 1 image.
    dib = MakeDib(0, 5, 32, {}, {});
    ASSERT_EQ(0, image.CreateFromDIB(dib.data(), keFormatNone, dib.size()).GetCode());
    EXPECT_EQ(1, image.GetWidth());
    EXPECT_EQ(1, image.GetHeight());

    dib = MakeDib(2, 1, 12, {}, {{0, 0, 0, 0}});
    EXPECT_EQ(keErrInvalidArgument, image.CreateFromDIB(dib.data(), keFormatNone, dib.size()).GetCode());
    // Two rows of 20 pixels at 24 bits need 120 bytes, but only 3 follow the header.
    dib = MakeDib(20, 2, 24, {}, {{1, 2, 3}});
    EXPECT_EQ(keErrInvalidArgument, image.CreateFromDIB(dib.data(), keFormatNone, dib.size()).GetCode());
    EXPECT_EQ(keErrInvalidArgument, image.CreateFromDIB(dib.data(), keFormatNone, 39).GetCode());
}

TEST(RasterImageTest, CreateFromDIBBufferConsumesTheBuffer)
{
    const std::vector<uint8_t> dib = MakeDib(1, 1, 32, {}, {{9, 8, 7, 6}});
    CBlockBufferPtr buffer;
    CreateBlockBuffer(buffer, static_cast<uint32_t>(dib.size()), false, keMemHeap);
    ASSERT_TRUE(buffer);
    const uint32_t size = static_cast<uint32_t>(dib.size());
    std::memcpy(buffer->Lock(0, size), dib.data(), dib.size());
    buffer->Unlock(0, size);
    CRasterImage image;
    // On success the buffer is taken away from the caller's pointer, which is then null; the
    // second call below therefore has nothing to read.
    ASSERT_EQ(0, image.CreateFromDIBBuffer(buffer).GetCode());
    EXPECT_FALSE(buffer);
    EXPECT_EQ(keFormatBGRA, image.GetStoredFormat());
    EXPECT_EQ(6, image.GetRowPtr(0)[3]);
    EXPECT_EQ(keErrInvalidArgument, image.CreateFromDIBBuffer(buffer).GetCode());
}

// ---- Fill ------------------------------------------------------------------------

// Every format filled inside a view: the view holds the expected pixel, the
// pixels around it are untouched.
TEST(RasterImageTest, FillWritesEveryFormatInsideTheViewOnly)
{
    // Entry 1 equals onPalette, so the indexed formats must end up with index 1: eight set bits in
    // a 1-bit byte, 0x11 for two 4-bit pixels.
    const uint32_t palette[4] = {0x000000, 0x336699, 0xFFFFFF, 0x808080};
    const CColorRef colour(0x66, 0x33, 0x99, 200);  // red, green, blue, alpha
    const CColorRef onPalette(0x33, 0x66, 0x99, 200);
    struct CCase
    {
        int format;
        std::vector<uint8_t> pixel;  // one pixel, or the byte of a packed format
        const CColorRef* color;
    };
    // The weights add up to 256, so the shift divides them out: 7854 + 7701 + 4284 = 19839, and
    // 19839 >> 8 = 77. The 16-bit value is worked out from widened channels and comes to 19916,
    // not 77 * 257 = 19789.
    const int grey = (77 * 0x66 + 151 * 0x33 + 28 * 0x99) >> 8;
    const int g16 = (77 * 0x6666 + 151 * 0x3333 + 28 * 0x9999) >> 8;
    auto w16 = [](int v) { return std::vector<uint8_t>{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; };
    auto cat = [](std::vector<std::vector<uint8_t>> parts) {
        std::vector<uint8_t> all;
        for (auto& p : parts)
            all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    const CCase cases[] = {
        {keFormatIndex1, {0xFF}, &onPalette},
        {keFormatIndex4, {0x11}, &onPalette},
        {keFormatIndex8, {1}, &onPalette},
        {keFormatIndex8A, {1, 200}, &onPalette},
        {keFormatGrey, {static_cast<uint8_t>(grey)}, &colour},
        {keFormatGreyA, {static_cast<uint8_t>(grey), 200}, &colour},
        {keFormatBGR, {0x99, 0x33, 0x66}, &colour},
        {keFormatBGRA, {0x99, 0x33, 0x66, 200}, &colour},
        {keFormatBGRxA,
         {static_cast<uint8_t>(ModelProduct(0x99, 200)), static_cast<uint8_t>(ModelProduct(0x33, 200)),
          static_cast<uint8_t>(ModelProduct(0x66, 200)), 200},
         &colour},
        {keFormatGrey_u16, w16(g16), &colour},
        {keFormatGreyA_u16, cat({w16(g16), w16(200 * 257)}), &colour},
        {keFormatBGR_u16, cat({w16(0x9999), w16(0x3333), w16(0x6666)}), &colour},
        {keFormatBGRA_u16, cat({w16(0x9999), w16(0x3333), w16(0x6666), w16(200 * 257)}), &colour},
    };
    std::mt19937 rng(6);
    for (const CCase& c : cases)
    {
        CRasterImage image;
        ASSERT_EQ(0, image.Create(40, 5, c.format, nullptr, palette, 4).GetCode());
        Randomize(image, rng);
        std::vector<std::vector<uint8_t>> before;
        for (int y = 0; y < 5; ++y)
            before.push_back(Row(image, y));
        CRasterImage view;
        ASSERT_EQ(0, view.CreateView(image, 8, 1, 21, 4).GetCode());  // 13 pixels from column 8
        ASSERT_EQ(0, view.Fill(*c.color).GetCode());
        const int bits = CPixelFormat(c.format).BitsPerPixel();
        for (int y = 0; y < 5; ++y)
        {
            std::vector<uint8_t> expected = before[y];
            if (y >= 1 && y < 4)
            {
                // Walks the 13 filled pixels bit by bit. With 4 bits per pixel they end in the
                // middle of a byte, whose other half must keep its random bits.
                for (int b = 8 * bits; b < 21 * bits; ++b)
                {
                    // Wide pixels start at column 8, so b / 8 modulo the pixel's bytes names the
                    // channel byte: for BGRA, bit 256 is byte 32, and 32 % 4 = 0 picks blue.
                    const int bit =
                        bits < 8 ? (c.pixel[0] >> (7 - b % 8)) & 1 : (c.pixel[(b / 8) % (bits / 8)] >> (7 - b % 8)) & 1;
                    expected[b / 8] =
                        static_cast<uint8_t>((expected[b / 8] & ~(0x80 >> (b % 8))) | (bit << (7 - b % 8)));
                }
            }
            ASSERT_EQ(expected, Row(image, y)) << CPixelFormat(c.format).GetName() << " row " << y;
        }
    }

    CRasterImage wide;
    ASSERT_EQ(0, wide.Create(4, 2, keFormatBGRxA_u16).GetCode());
    ASSERT_EQ(0, wide.Fill(colour).GetCode());
    EXPECT_EQ(std::vector<uint8_t>(32, 0), Row(wide, 1));
}

TEST(RasterImageTest, FillOfAPackedViewMasksItsLastByte)
{
    CRasterImage image;
    ASSERT_EQ(0, image.Create(16, 1, keFormatIndex1).GetCode());
    CRasterImage view;
    ASSERT_EQ(0, view.CreateView(image, 0, 0, 10, 1).GetCode());
    image.GetRowPtr(0)[1] = 0x15;
    // The view ends 2 bits into the second byte, and white is index 1: 0x15 | 0xC0 = 0xD5.
    ASSERT_EQ(0, view.Fill(CColorRef(255, 255, 255)).GetCode());
    EXPECT_EQ(0xFF, image.GetRowPtr(0)[0]);
    EXPECT_EQ(0xD5, image.GetRowPtr(0)[1]);  // the top 2 bits set, the other 6 kept

    // Through a view format the colour goes through the store converter.
    CRasterImage grey;
    ASSERT_EQ(0, grey.Create(3, 2, keFormatGrey).GetCode());
    ASSERT_EQ(0, grey.SetViewFormat(keFormatBGRA).GetCode());
    // Pure red becomes grey on its way into storage: 77 * 255 >> 8 = 76.
    ASSERT_EQ(0, grey.Fill(CColorRef(255, 0, 0)).GetCode());
    // Dropping the view format lets GetRowPtr show the stored grey bytes.
    ASSERT_EQ(0, grey.SetViewFormat(keFormatNone).GetCode());
    EXPECT_EQ(76, grey.GetRowPtr(1)[2]);
}

// ---- Bands -----------------------------------------------------------------------

TEST(RasterImageTest, BandInterfaceDescribesTheView)
{
    CRasterImage image;
    ASSERT_EQ(0, image.Create(50, 300, keFormatBGRA).GetCode());
    CRasterImage view;
    // The view holds rows 100 to 279. Image bands break at 128 and 256, so in view rows they break
    // at 28 and 156, and the three parts hold 28, 128 and 24 rows.
    ASSERT_EQ(0, view.CreateView(image, 10, 100, 40, 280).GetCode());

    CBandPosition position;
    // Row 180 is one past the end; INT_MIN marks the position as not found.
    EXPECT_EQ(keErrInvalidArgument, view.GetBandPosition(0, 180, &position).GetCode());
    EXPECT_EQ(INT_MIN, position.row);
    ASSERT_EQ(0, view.GetBandPosition(29, 27, &position).GetCode());
    EXPECT_EQ(0, position.column);
    EXPECT_EQ(0, position.row);
    ASSERT_EQ(0, view.GetBandPosition(0, 28, &position).GetCode());
    EXPECT_EQ(1, position.row);

    CIntRect rect;
    ASSERT_EQ(0, view.GetBandRect({0, 1}, &rect).GetCode());
    EXPECT_EQ(28, rect.top);
    EXPECT_EQ(156, rect.bottom);
    EXPECT_EQ(30, rect.right);
    EXPECT_EQ(keErrInvalidArgument, view.GetBandRect({1, 1}, &rect).GetCode());
    EXPECT_TRUE(rect.IsEmpty());

    CBandPosition first, end;
    // The end position is exclusive: band rows 0 to 2 and band column 0 give an end of 3 and 1.
    ASSERT_EQ(0, view.GetBandSpan({0, 0, 30, 180}, &first, &end).GetCode());
    EXPECT_EQ(0, first.row);
    EXPECT_EQ(3, end.row);
    EXPECT_EQ(1, end.column);

    CBandDescriptor band;
    ASSERT_EQ(0, view.LockBand({0, 2}, &band).GetCode());
    EXPECT_EQ(keFormatBGRA, band.format);
    EXPECT_EQ(30, band.width);
    EXPECT_EQ(24, band.height);  // rows 156 .. 179 of the view
    EXPECT_EQ(view.GetRowPtr(156), band.pixels);
    // The stride belongs to the storage, 128 pixels of 4 bytes, not to the 30-pixel view.
    EXPECT_EQ(-512, band.stride);
    EXPECT_EQ(nullptr, band.palette);
    EXPECT_EQ(0, view.UnlockBand({0, 2}).GetCode());
    EXPECT_EQ(1, Band(image, 2).lockCount);  // back to the lock held since creation
    EXPECT_EQ(keErrInvalidArgument, view.LockBand({0, 3}, &band).GetCode());
    // An empty image has its own error code, apart from that of a band out of range.
    EXPECT_EQ(keErrNoImage, CRasterImage().LockBand({0, 0}, &band).GetCode());

    CRasterImage indexed;
    ASSERT_EQ(0, indexed.Create(4, 4, keFormatIndex8).GetCode());
    ASSERT_EQ(0, indexed.LockBand({0, 0}, &band).GetCode());
    EXPECT_EQ(256, band.paletteSize);
    // The descriptor points at the image's own palette, so the pointer is good only while the
    // image holds it.
    EXPECT_EQ(indexed.GetPalette(), band.palette);
    indexed.UnlockBand({0, 0});
}
