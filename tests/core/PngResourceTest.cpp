/*
 * Decodes generated PNG pictures into a kit image, converts that to a raster image with
 * CxImageToImage, and compares the pixels with what the picture should give. Every entry of kCases
 * runs the same parameterised test: MakePicture and Encode produce the file bytes, the kit decodes
 * them, and ExpectedPixel supplies the value for each picture position. Besides the pixels, the
 * tests hold that a successful conversion empties the kit image, and that converting an empty one
 * throws and leaves the destination as it was.
 */
#include "core/PngResource.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "core/RasterImage.h"
#include "core/RowAccess.h"
#include "platform/ImagingKit.h"
#include "platform/PngTestSupport.h"

using namespace png_fixture;

namespace
{
// Pairs a picture to generate with the format and row order that the conversion is expected to
// choose for it.
struct CImageCase
{
    CPngCase png;
    int format;       // of the image
    bool upsideDown;  // image row i is the picture's line height - 1 - i
};

// Row order goes with alpha: the cases that end in keFormatBGRA or keFormatGreyA, the two keyed
// pictures included, expect upside-down rows, and those without alpha expect the picture's own
// order. Odd widths bring in unfinished bytes: 9 pixels of 4 bits take 4.5 bytes.
const CImageCase kCases[] = {
    {{"rgba", PNG_COLOR_TYPE_RGB_ALPHA, 8, 20, 20, 0, false, false}, keFormatBGRA, true},
    {{"rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16, 7, 3, 0, false, false}, keFormatBGRA, true},
    {{"paletteKeyed", PNG_COLOR_TYPE_PALETTE, 4, 9, 4, 11, true, false}, keFormatBGRA, true},
    {{"greyAlpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, 13, 5, 0, false, false}, keFormatGreyA, true},
    {{"greyKeyed", PNG_COLOR_TYPE_GRAY, 8, 13, 5, 0, true, false}, keFormatGreyA, true},
    {{"rgb", PNG_COLOR_TYPE_RGB, 8, 13, 5, 0, false, false}, keFormatBGR, false},
    {{"grey", PNG_COLOR_TYPE_GRAY, 8, 13, 5, 0, false, false}, keFormatGrey, false},
    {{"grey4", PNG_COLOR_TYPE_GRAY, 4, 9, 3, 0, false, false}, keFormatGrey, false},
    {{"palette", PNG_COLOR_TYPE_PALETTE, 4, 9, 4, 11, false, false}, keFormatIndex8, false},
    {{"interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, 21, 11, 0, false, true}, keFormatBGRA, true},
};

// Returns void because the ASSERT macros leave a function with a plain return.
void DecodeInto(CKitImage& kit, const CPngPicture& picture)
{
    const std::vector<uint8_t> png = Encode(picture);
    ASSERT_FALSE(png.empty());
    ASSERT_TRUE(kit.Decode(png.data(), png.size(), keKitTypePng));
}

class PngResourceConvert : public ::testing::TestWithParam<CImageCase>
{
};

TEST_P(PngResourceConvert, FillsTheImageInTheKitsRowOrder)
{
    const CImageCase& c = GetParam();
    const CPngPicture picture = MakePicture(c.png);
    CKitImage kit;
    DecodeInto(kit, picture);

    // The destination already holds other pixels, with a channel view open.
    CRasterImage image;
    // Size and channel view differ from what any case produces, so leftovers of this image show in
    // the checks below.
    ASSERT_EQ(0, image.Create(3, 40, keFormatBGRA).GetCode());
    ASSERT_EQ(0, image.SetChannelView(keChannelAlpha).GetCode());
    EXPECT_EQ(0, CxImageToImage(kit, image));
    EXPECT_FALSE(kit.IsValid());

    const int w = c.png.width;
    const int h = c.png.height;
    ASSERT_EQ(c.format, image.GetStoredFormat());
    ASSERT_EQ(c.format, image.GetViewFormat());
    EXPECT_EQ(keChannelViewNone, image.GetChannelView());
    EXPECT_FALSE(image.HasRowCache());
    ASSERT_EQ(w, image.GetWidth());
    ASSERT_EQ(h, image.GetHeight());
    if (c.format == keFormatIndex8)
    {
        ASSERT_EQ(c.png.paletteSize, image.GetPaletteSize());
        for (int i = 0; i < c.png.paletteSize; ++i)
        {
            // Palette entries are packed as 0xRRGGBB: red 1, green 2, blue 3 give 0x010203.
            const uint32_t want =
                (uint32_t(picture.palette[i].red) << 16) | (picture.palette[i].green << 8) | picture.palette[i].blue;
            EXPECT_EQ(want, image.GetPalette()[i]) << "entry " << i;
        }
    }

    for (int y = 0; y < h; ++y)
    {
        uint8_t* row = nullptr;
        ASSERT_EQ(0, image.GetRowAddress(&row, y).GetCode());
        const int line = c.upsideDown ? h - 1 - y : y;
        for (int x = 0; x < w; ++x)
        {
            const CKitPixel want = ExpectedPixel(picture, x, line);
            // Slots that a format does not use stay 0 in both arrays, so one comparison serves one
            // to four channels.
            std::array<int, 4> got = {};
            std::array<int, 4> expected = {};
            switch (c.format)
            {
            case keFormatBGRA:
                got = {row[4 * x], row[4 * x + 1], row[4 * x + 2], row[4 * x + 3]};
                expected = {want.blue, want.green, want.red, want.alpha};
                break;
            case keFormatBGR:
                got = {row[3 * x], row[3 * x + 1], row[3 * x + 2]};
                expected = {want.blue, want.green, want.red};
                break;
            case keFormatGreyA:
                got = {row[2 * x], row[2 * x + 1]};
                expected = {want.value, want.alpha};
                break;
            // Grey and Index8 both hold one byte per pixel, even when the picture packed two
            // samples in a byte.
            default:
                got = {row[x]};
                expected = {want.value};
                break;
            }
            EXPECT_EQ(expected, got) << "row " << y << " x " << x;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, PngResourceConvert, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CImageCase>& testInfo) { return testInfo.param.png.name; });

// An empty kit image is an error of the packed-DIB import; the destination
// keeps its pixels.
TEST(PngResourceTest, EmptyKitImageThrowsAndLeavesTheImage)
{
    CRasterImage image;
    ASSERT_EQ(0, image.Create(4, 2, keFormatGrey).GetCode());
    // Marks the last pixel of the last row, so a replaced or cleared image would be noticed.
    image.GetRowPtr(1)[3] = 77;
    CKitImage kit;
    try
    {
        CxImageToImage(kit, image);
        ADD_FAILURE() << "no exception";
    }
    catch (const CJException& error)
    {
        EXPECT_EQ(keErrInvalidArgument, error.GetCode());
    }
    EXPECT_EQ(keFormatGrey, image.GetStoredFormat());
    ASSERT_EQ(4, image.GetWidth());
    EXPECT_EQ(77, image.GetRowPtr(1)[3]);
}
}  // namespace
