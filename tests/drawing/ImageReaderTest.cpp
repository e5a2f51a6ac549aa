/*
 * Reads spans and rows from small images through CImageReader and compares them with bytes taken
 * straight from the image rows. A test sets up the image before it constructs a reader over it,
 * passes a settings record or null, and then calls ReadSpan or ReadRow. A matrix given to ReadSpan
 * maps output pixels to source positions, so the expected bytes come from the mapped place and not
 * from the requested one. Random content uses fixed seeds, so a failure repeats.
 */
#include "drawing/ImageReader.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "core/PaletteSearch.h"
#include "tests/drawing/DrawingTestSupport.h"

using namespace drawing_test;

namespace
{

CMatrix3x3 Translation(double tx, double ty)
{
    return CMatrix3x3{{{1, 0, tx}, {0, 1, ty}, {0, 0, 1}}};
}

// Offsets are in whole bytes of the view format, so this does not suit packed index rows, which
// PackedIndicesAreExpanded unpacks itself. Nothing checks the range: x + count must stay within
// the image width.
std::vector<uint8_t> RowBytes(const CRasterImage& image, int y, int x, int count)
{
    const int bpp = BytesPerPixel(image.GetViewFormat());
    const uint8_t* p = image.GetRowPtr(y) + x * bpp;
    return std::vector<uint8_t>(p, p + count * bpp);
}

}  // namespace

TEST(ImageReader, WholeTranslationsCopyTheSpan)
{
    std::mt19937 rng(1);
    CRasterImage image;
    ASSERT_EQ(0, image.Create(20, 150, keFormatBGRA).GetCode());
    FillRandom(image, rng);
    const CMatrix3x3 identity = Translation(0, 0);
    // The x offset misses 2 by 1e-10, and the reader must still treat it as whole. A span
    // requested at (4, 125) then comes from (6, 128) unchanged, even with the bilinear and bicubic
    // kinds.
    const CMatrix3x3 nearWhole = Translation(2.0000000001, 3);
    for (int kind : {keSamplerNearest, keSamplerBilinear, keSamplerBicubic})
    {
        const CImageReaderSettings settings = {kind, keWrapClamp, 0, 0};
        CImageReader reader(image, &settings);
        ASSERT_TRUE(reader.IsReady());
        std::vector<uint8_t> out(10 * 4);
        // A null matrix must give the same bytes as an explicit identity.
        for (const CMatrix3x3* m : {static_cast<const CMatrix3x3*>(nullptr), &identity})
        {
            ASSERT_EQ(0, reader.ReadSpan(out.data(), 4, 130, 10, m, keTransformUnclassified));
            EXPECT_EQ(out, RowBytes(image, 130, 4, 10));
        }
        ASSERT_EQ(0, reader.ReadSpan(out.data(), 4, 125, 10, &nearWhole, keTransformUnclassified));
        EXPECT_EQ(out, RowBytes(image, 128, 6, 10));
    }
}

TEST(ImageReader, InvertEmptySpansAndReadersThatCannotRead)
{
    std::mt19937 rng(2);
    CRasterImage image;
    ASSERT_EQ(0, image.Create(8, 4, keFormatBGR).GetCode());
    FillRandom(image, rng);
    const CImageReaderSettings invert = {keSamplerBilinear, keWrapRepeat, 0, 1};
    CImageReader reader(image, &invert);
    std::vector<uint8_t> out(8 * 3, 0x11);
    // Output x maps to x / 2, so pixel 1 falls at 0.5, between two source pixels. Only pixel 0 can
    // be compared without modelling the filter.
    const CMatrix3x3 half = CMatrix3x3{{{0.5, 0, 0}, {0, 0.5, 0}, {0, 0, 1}}};
    ASSERT_EQ(0, reader.ReadSpan(out.data(), 0, 0, 8, nullptr, 0));
    std::vector<uint8_t> expect = RowBytes(image, 0, 0, 8);
    for (uint8_t& b : expect)
        b = static_cast<uint8_t>(~b);
    EXPECT_EQ(out, expect);
    // Sampled spans are complemented as well: pixel 0 of the half-scale read is pixel (0, 0).
    ASSERT_EQ(0, reader.ReadSpan(out.data(), 0, 0, 8, &half, keTransformUnclassified));
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 3),
              std::vector<uint8_t>(expect.begin(), expect.begin() + 3));

    // The 0x11 fill makes a stray write visible. Zero and negative counts must succeed and write
    // nothing, and the failing reads below must leave the same bytes alone.
    std::vector<uint8_t> untouched(8 * 3, 0x11);
    for (int count : {0, -5})
        EXPECT_EQ(0, reader.ReadSpan(untouched.data(), 0, 0, count, &half, keTransformUnclassified));
    EXPECT_EQ(untouched, std::vector<uint8_t>(8 * 3, 0x11));

    // An unknown sampler kind does not stop construction. It shows up as IsReady() being false and
    // as an error code from ReadSpan.
    const CImageReaderSettings badKind = {7, keWrapRepeat, 0, 0};
    CImageReader noSampler(image, &badKind);
    EXPECT_FALSE(noSampler.IsReady());
    EXPECT_EQ(keErrInvalidArgument, noSampler.ReadSpan(untouched.data(), 0, 0, 8, &half, keTransformUnclassified));
    // This image was never created, so it has no pixels to read, and ReadSpan must report that as
    // an error even without a matrix.
    CRasterImage empty;
    CImageReader noImage(empty, nullptr);
    EXPECT_EQ(keErrInvalidArgument, noImage.ReadSpan(untouched.data(), 0, 0, 8, nullptr, 0));
    EXPECT_EQ(untouched, std::vector<uint8_t>(8 * 3, 0x11));
}

TEST(ImageReader, ReadRowConvertsAndBindsOnce)
{
    std::mt19937 rng(3);
    CRasterImage image;
    ASSERT_EQ(0, image.Create(12, 3, keFormatBGR).GetCode());
    FillRandom(image, rng);
    CImageReader reader(image, nullptr);
    std::vector<uint8_t> out(12 * 4);
    for (int y = 0; y < 3; ++y)
    {
        const CRowSpan span = {keFormatBGRA, 12, out.data(), 0, nullptr, 0, y, 12, 3};
        ASSERT_EQ(0, reader.ReadRow(span, nullptr, 0));
        const std::vector<uint8_t> src = RowBytes(image, y, 0, 12);
        for (int x = 0; x < 12; ++x)
        {
            EXPECT_EQ(out[x * 4 + 0], src[x * 3 + 0]);
            EXPECT_EQ(out[x * 4 + 1], src[x * 3 + 1]);
            EXPECT_EQ(out[x * 4 + 2], src[x * 3 + 2]);
            EXPECT_EQ(out[x * 4 + 3], 255);
        }
    }
    // The three BGRA rows share one converter, bound for the first of them. The count moves to 2
    // only when the grey span below asks for another output format.
    EXPECT_EQ(reader.GetConverterBindCount(), 1);
    std::vector<uint8_t> grey(12);
    const CRowSpan greySpan = {keFormatGrey, 12, grey.data(), 0, nullptr, 0, 1, 12, 3};
    ASSERT_EQ(0, reader.ReadRow(greySpan, nullptr, 0));
    const std::vector<uint8_t> src = RowBytes(image, 1, 0, 12);
    // GreyFromRGB takes red first while BGR pixels store blue first, hence the byte order 2, 1, 0.
    for (int x = 0; x < 12; ++x)
        EXPECT_EQ(grey[x], GreyFromRGB(src[x * 3 + 2], src[x * 3 + 1], src[x * 3])) << x;
    EXPECT_EQ(reader.GetConverterBindCount(), 2);
}

// 1- and 4-bit sources read as 8-bit indices with their palette, by every kind.
TEST(ImageReader, PackedIndicesAreExpanded)
{
    for (int format : {keFormatIndex1, keFormatIndex4})
    {
        const int bits = CPixelFormat(format).BitsPerPixel();
        CRasterImage image;
        ASSERT_EQ(0, image.Create(19, 5, format).GetCode());
        std::mt19937 rng(static_cast<uint32_t>(format));
        FillRandom(image, rng);
        std::vector<int> indices;
        const uint8_t* row = image.GetRowPtr(2);
        // Pixels are packed from the high bits down. With 4 bits, x = 3 starts at bit 12, which is
        // byte 1 with shift 0, the low half. With 1 bit, x = 10 is byte 1 with shift 5.
        for (int x = 0; x < 19; ++x)
            indices.push_back((row[x * bits / 8] >> (8 - bits - (x * bits) % 8)) & ((1 << bits) - 1));
        for (int kind : {keSamplerNearest, keSamplerBilinear, keSamplerBicubic})
        {
            const CImageReaderSettings settings = {kind, keWrapClamp, 0, 0};
            CImageReader reader(image, &settings);
            ASSERT_EQ(reader.GetPixelFormat(), keFormatIndex8);
            std::vector<uint8_t> out(19, 0xEE);
            // The quarter-pixel shift rules out a plain copy, yet blending two indices would name
            // an unrelated colour. So the filtering kinds must also return the nearest index:
            // 18.25 still gives pixel 18.
            const CMatrix3x3 shift = Translation(0.25, 2);  // sampled, lands on row 2
            ASSERT_EQ(0, reader.ReadSpan(out.data(), 0, 0, 19, &shift, keTransformUnclassified));
            for (int x = 0; x < 19; ++x)
                EXPECT_EQ(out[x], indices[static_cast<size_t>(x)]) << bits << " bits, kind " << kind << ", x " << x;
        }
    }
}

// The background of an indexed source is the nearest palette entry with the
// colour's alpha, and the colour in force becomes that entry's.
TEST(ImageReader, IndexedBackgroundIsMatchedToThePalette)
{
    CRasterImage image;
    ASSERT_EQ(0, image.Create(4, 4, keFormatIndex8A).GetCode());
    const uint32_t color = 0x7F3070E0u;  // alpha 0x7F, blue 0x30, green 0x70, red 0xE0
    const CImageReaderSettings settings = {keSamplerNearest, keWrapBackground, color, 0};
    CImageReader reader(image, &settings);
    const uint32_t* palette = image.GetPalette();
    // The palette is searched as bytes with a step of 4 per entry, and the wanted colour is passed
    // as red, green, blue.
    const int index =
        FindNearestColor(0xE0, 0x70, 0x30, reinterpret_cast<const uint8_t*>(palette), image.GetPaletteSize(), 4);
    uint8_t out[4] = {};
    // Output pixels 0 and 1 land at x = -2.5 and -1.5, both left of the image, so both are
    // background. An output pixel is two bytes here, the index and then the alpha.
    const CMatrix3x3 left = Translation(-2.5, 0);
    ASSERT_EQ(0, reader.ReadSpan(out, 0, 1, 2, &left, keTransformUnclassified));
    EXPECT_EQ(out[0], index);
    EXPECT_EQ(out[1], 0x7F);
    // Palette entries hold red and blue the other way round from the settings colour, so they are
    // swapped before comparing. The alpha is the requested 0x7F and not the palette entry's own.
    EXPECT_EQ(reader.GetBackground(), (SwapRedBlue(palette[index]) & 0xFFFFFFu) | 0x7F000000u);
}

// An image shown in another view format is read in that format (its bands
// hold the stored one).
TEST(ImageReader, ViewFormatsAreReadAsShown)
{
    std::mt19937 rng(6);
    CRasterImage image;
    ASSERT_EQ(0, image.Create(9, 4, keFormatGrey).GetCode());
    FillRandom(image, rng);
    // Taken before the view format changes, because RowBytes follows the view format and would
    // return BGRA bytes afterwards.
    const std::vector<uint8_t> grey = RowBytes(image, 2, 0, 9);
    ASSERT_EQ(0, image.SetViewFormat(keFormatBGRA).GetCode());
    const CImageReaderSettings settings = {keSamplerBilinear, keWrapClamp, 0, 0};
    CImageReader reader(image, &settings);
    ASSERT_EQ(reader.GetPixelFormat(), keFormatBGRA);
    std::vector<uint8_t> out(9 * 4);
    ASSERT_EQ(0, reader.ReadSpan(out.data(), 0, 2, 9, nullptr, 0));
    for (int x = 0; x < 9; ++x)
        EXPECT_EQ(std::vector<uint8_t>(out.begin() + x * 4, out.begin() + x * 4 + 4),
                  (std::vector<uint8_t>{grey[x], grey[x], grey[x], 255}))
            << x;
}
