#include "platform/ImagingKit.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "PngTestSupport.h"

using namespace png_fixture;

namespace
{
uint32_t Get32(const uint8_t* at)
{
    return uint32_t(at[0]) | (uint32_t(at[1]) << 8) | (uint32_t(at[2]) << 16) | (uint32_t(at[3]) << 24);
}

uint32_t GetBE32(const uint8_t* at)
{
    return (uint32_t(at[0]) << 24) | (uint32_t(at[1]) << 16) | (uint32_t(at[2]) << 8) | at[3];
}

void PutBE32(uint8_t* at, uint32_t value)
{
    at[0] = uint8_t(value >> 24);
    at[1] = uint8_t(value >> 16);
    at[2] = uint8_t(value >> 8);
    at[3] = uint8_t(value);
}

// Offset of the first chunk of a type (its length field), or 0.
size_t FindChunk(const std::vector<uint8_t>& png, const char* type)
{
    size_t at = 8;
    while (at + 12 <= png.size())
    {
        if (std::memcmp(&png[at + 4], type, 4) == 0)
            return at;
        at += 12 + GetBE32(&png[at]);
    }
    return 0;
}

// Recomputes the CRC of the chunk at `at` after its type or data changed.
void FixCrc(std::vector<uint8_t>& png, size_t at)
{
    const uint32_t length = GetBE32(&png[at]);
    const uint32_t crc = static_cast<uint32_t>(crc32(0, &png[at + 4], 4 + length));
    PutBE32(&png[at + 8 + length], crc);
}

const CPngCase kCases[] = {
    {"rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8, 13, 7, 0, false, false},
    {"rgb8", PNG_COLOR_TYPE_RGB, 8, 13, 7, 0, false, false},
    {"grey8", PNG_COLOR_TYPE_GRAY, 8, 13, 7, 0, false, false},
    {"greyAlpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, 13, 7, 0, false, false},
    {"rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16, 5, 6, 0, false, false},
    {"rgb16", PNG_COLOR_TYPE_RGB, 16, 5, 6, 0, false, false},
    {"grey16", PNG_COLOR_TYPE_GRAY, 16, 5, 6, 0, false, false},
    {"greyAlpha16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, 5, 6, 0, false, false},
    {"grey1", PNG_COLOR_TYPE_GRAY, 1, 19, 3, 0, false, false},
    {"grey2", PNG_COLOR_TYPE_GRAY, 2, 11, 3, 0, false, false},
    {"grey4", PNG_COLOR_TYPE_GRAY, 4, 9, 3, 0, false, false},
    {"palette1", PNG_COLOR_TYPE_PALETTE, 1, 17, 4, 2, false, false},
    {"palette2", PNG_COLOR_TYPE_PALETTE, 2, 10, 4, 3, false, false},
    {"palette4", PNG_COLOR_TYPE_PALETTE, 4, 9, 4, 11, false, false},
    {"palette8", PNG_COLOR_TYPE_PALETTE, 8, 23, 9, 200, false, false},
    {"paletteKeyed4", PNG_COLOR_TYPE_PALETTE, 4, 9, 4, 11, true, false},
    {"greyKeyed8", PNG_COLOR_TYPE_GRAY, 8, 13, 7, 0, true, false},
    {"greyKeyed2", PNG_COLOR_TYPE_GRAY, 2, 11, 3, 0, true, false},
    {"rgbKeyed8", PNG_COLOR_TYPE_RGB, 8, 13, 7, 0, true, false},
    {"rgbKeyed16", PNG_COLOR_TYPE_RGB, 16, 5, 6, 0, true, false},
    {"rgbaInterlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, 21, 11, 0, false, true},
    {"paletteInterlaced", PNG_COLOR_TYPE_PALETTE, 4, 21, 11, 11, false, true},
    {"onePixel", PNG_COLOR_TYPE_RGB_ALPHA, 8, 1, 1, 0, false, false},
};

class ImagingKitDecode : public ::testing::TestWithParam<CPngCase>
{
};

// Every stored row r holds the picture's line height - 1 - r, in the layout
// the picture's type gives.
TEST_P(ImagingKitDecode, GivesThePicturesPixelsBottomUp)
{
    const CPngPicture picture = MakePicture(GetParam());
    const std::vector<uint8_t> png = Encode(picture);
    ASSERT_FALSE(png.empty());
    CKitImage kit(keKitTypeUnknown);
    ASSERT_TRUE(kit.Decode(png.data(), png.size(), keKitTypePng));

    const int w = picture.params.width;
    const int h = picture.params.height;
    const EKitLayout layout = LayoutOf(picture.params);
    const int bpp = layout == EKitLayout::Color ? 24 : 8;
    EXPECT_TRUE(kit.IsValid());
    EXPECT_EQ(keKitTypePng, kit.GetType());
    EXPECT_EQ(w, kit.GetWidth());
    EXPECT_EQ(h, kit.GetHeight());
    ASSERT_EQ(bpp, kit.GetBpp());
    ASSERT_EQ(HasAlpha(picture.params), kit.AlphaIsValid());
    EXPECT_EQ((bpp * w + 31) / 32 * 4, kit.GetEffWidth());

    for (int r = 0; r < h; ++r)
    {
        const uint8_t* row = kit.GetBits(r);
        ASSERT_EQ(kit.GetBits(0) + kit.GetEffWidth() * r, row);
        for (int x = 0; x < w; ++x)
        {
            const CKitPixel want = ExpectedPixel(picture, x, h - 1 - r);
            if (bpp == 24)
            {
                EXPECT_EQ(want.blue, row[3 * x]) << "row " << r << " x " << x;
                EXPECT_EQ(want.green, row[3 * x + 1]) << "row " << r << " x " << x;
                EXPECT_EQ(want.red, row[3 * x + 2]) << "row " << r << " x " << x;
            }
            else
            {
                EXPECT_EQ(want.value, row[x]) << "row " << r << " x " << x;
            }
            if (kit.AlphaIsValid())
            {
                EXPECT_EQ(want.alpha, *kit.AlphaGetPointer(x, r)) << "row " << r << " x " << x;
            }
        }
    }
    EXPECT_EQ(nullptr, kit.GetBits(h));
    EXPECT_EQ(nullptr, kit.GetBits(-1));
    EXPECT_EQ(nullptr, kit.AlphaGetPointer(w, 0));
    EXPECT_EQ(nullptr, kit.AlphaGetPointer(0, h));
    if (!kit.AlphaIsValid())
    {
        EXPECT_EQ(nullptr, kit.AlphaGetPointer(0, 0));
    }
}

// The packed DIB: header, 256-entry colour table for 8 bits, then the rows.
TEST_P(ImagingKitDecode, OffersThePictureAsAPackedDib)
{
    const CPngPicture picture = MakePicture(GetParam());
    const std::vector<uint8_t> png = Encode(picture);
    CKitImage kit;
    ASSERT_TRUE(kit.Decode(png.data(), png.size(), keKitTypePng));
    const uint8_t* dib = static_cast<const uint8_t*>(kit.GetDIB());
    ASSERT_NE(nullptr, dib);
    const size_t table = kit.GetBpp() == 8 ? 1024 : 0;
    EXPECT_EQ(40 + table + size_t(kit.GetEffWidth()) * kit.GetHeight(), kit.GetDIBSize());
    EXPECT_EQ(40u, Get32(dib));
    EXPECT_EQ(uint32_t(kit.GetWidth()), Get32(dib + 4));
    EXPECT_EQ(uint32_t(kit.GetHeight()), Get32(dib + 8));
    EXPECT_EQ(1, dib[12]);
    EXPECT_EQ(uint32_t(kit.GetBpp()), uint32_t(dib[14] | (dib[15] << 8)));
    EXPECT_EQ(0u, Get32(dib + 16));  // uncompressed
    EXPECT_EQ(dib + 40 + table, kit.GetBits(0));

    const EKitLayout layout = LayoutOf(picture.params);
    if (layout == EKitLayout::Color)
        return;
    const int used = layout == EKitLayout::Index ? picture.params.paletteSize : 256;
    EXPECT_EQ(uint32_t(used), Get32(dib + 32));
    for (int i = 0; i < 256; ++i)
    {
        uint8_t want[4] = {0, 0, 0, 0};
        if (layout == EKitLayout::Grey)
            want[0] = want[1] = want[2] = uint8_t(i);
        else if (i < used)
        {
            want[0] = picture.palette[i].blue;
            want[1] = picture.palette[i].green;
            want[2] = picture.palette[i].red;
        }
        EXPECT_EQ(0, std::memcmp(want, dib + 40 + 4 * i, 4)) << "entry " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, ImagingKitDecode, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CPngCase>& testInfo) { return testInfo.param.name; });

CPngPicture RgbaPicture(bool text = false)
{
    CPngPicture p = MakePicture({"rgba", PNG_COLOR_TYPE_RGB_ALPHA, 8, 6, 5, 0, false, false});
    p.text = text;
    return p;
}

// A damaged variant of a valid file.
struct CDamage
{
    const char* name;
    void (*apply)(std::vector<uint8_t>& png);
};

void FlipCrc(std::vector<uint8_t>& png, const char* type)
{
    const size_t at = FindChunk(png, type);
    ASSERT_NE(0u, at) << type;
    png[at + 8 + GetBE32(&png[at]) + 1] ^= 0x40;
}

// Rewrites IHDR fields (width, height, depth, colour type) with a valid CRC.
void RewriteHeader(std::vector<uint8_t>& png, uint32_t width, uint32_t height, int depth, int type)
{
    const size_t at = FindChunk(png, "IHDR");
    ASSERT_EQ(8u, at);
    PutBE32(&png[at + 8], width);
    PutBE32(&png[at + 12], height);
    if (depth >= 0)
        png[at + 16] = uint8_t(depth);
    if (type >= 0)
        png[at + 17] = uint8_t(type);
    FixCrc(png, at);
}

const CDamage kDamages[] = {
    {"badSignature", [](std::vector<uint8_t>& png) { png[1] = 'Q'; }},
    {"ihdrCrc", [](std::vector<uint8_t>& png) { FlipCrc(png, "IHDR"); }},
    {"idatCrc", [](std::vector<uint8_t>& png) { FlipCrc(png, "IDAT"); }},
    {"iendCrc", [](std::vector<uint8_t>& png) { FlipCrc(png, "IEND"); }},
    {"zeroWidth", [](std::vector<uint8_t>& png) { RewriteHeader(png, 0, 5, -1, -1); }},
    {"badDepth", [](std::vector<uint8_t>& png) { RewriteHeader(png, 6, 5, 3, -1); }},
    {"badColorType", [](std::vector<uint8_t>& png) { RewriteHeader(png, 6, 5, -1, 5); }},
    {"widerThanTheData", [](std::vector<uint8_t>& png) { RewriteHeader(png, 60, 5, -1, -1); }},
    {"tallerThanTheData", [](std::vector<uint8_t>& png) { RewriteHeader(png, 6, 500, -1, -1); }},
    {"tooManyPixels", [](std::vector<uint8_t>& png) { RewriteHeader(png, 30000, 30000, -1, -1); }},
    {"tooWide", [](std::vector<uint8_t>& png) { RewriteHeader(png, 70000, 1, -1, -1); }},
    {"badZlibHeader",
     [](std::vector<uint8_t>& png) {
         const size_t at = FindChunk(png, "IDAT");
         png[at + 8] ^= 0x0F;
         FixCrc(png, at);
     }},
    {"noImageData",
     [](std::vector<uint8_t>& png) {
         const size_t at = FindChunk(png, "IDAT");
         png[at + 7] = 'X';  // an unknown critical chunk
         FixCrc(png, at);
     }},
};

// Damaged data is refused, leaves the previous picture in place and prints
// nothing.
TEST(ImagingKitTest, RefusesDamagedData)
{
    const std::vector<uint8_t> good = Encode(RgbaPicture());
    const std::vector<uint8_t> other = Encode(MakePicture({"grey", PNG_COLOR_TYPE_GRAY, 8, 3, 2, 0, false, false}));
    CKitImage kit;
    ASSERT_TRUE(kit.Decode(other.data(), other.size(), keKitTypePng));
    const std::vector<uint8_t> held(kit.GetBits(0), kit.GetBits(0) + kit.GetEffWidth() * kit.GetHeight());

    ::testing::internal::CaptureStderr();
    for (const CDamage& damage : kDamages)
    {
        std::vector<uint8_t> png = good;
        damage.apply(png);
        EXPECT_FALSE(kit.Decode(png.data(), png.size(), keKitTypePng)) << damage.name;
    }
    for (size_t size = 0; size < good.size(); ++size)
        EXPECT_FALSE(kit.Decode(good.data(), size, keKitTypePng)) << "truncated to " << size;
    EXPECT_FALSE(kit.Decode(nullptr, good.size(), keKitTypePng));
    EXPECT_FALSE(kit.Decode(good.data(), good.size(), keKitTypeUnknown));
    EXPECT_EQ("", ::testing::internal::GetCapturedStderr());

    ASSERT_TRUE(kit.IsValid());
    EXPECT_EQ(3, kit.GetWidth());
    EXPECT_EQ(2, kit.GetHeight());
    EXPECT_EQ(8, kit.GetBpp());
    EXPECT_EQ(held, std::vector<uint8_t>(kit.GetBits(0), kit.GetBits(0) + held.size()));
}

// A damaged ancillary chunk is dropped with a warning that stays silent.
TEST(ImagingKitTest, ToleratesADamagedAncillaryChunk)
{
    const CPngPicture picture = RgbaPicture(true);
    std::vector<uint8_t> png = Encode(picture);
    ASSERT_NE(0u, FindChunk(png, "tEXt"));
    FlipCrc(png, "tEXt");
    CKitImage kit;
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(kit.Decode(png.data(), png.size(), keKitTypePng));
    EXPECT_EQ("", ::testing::internal::GetCapturedStderr());
    const CKitPixel want = ExpectedPixel(picture, 2, picture.params.height - 1);
    EXPECT_EQ(want.red, kit.GetBits(0)[3 * 2 + 2]);
    EXPECT_EQ(want.alpha, *kit.AlphaGetPointer(2, 0));
}

TEST(ImagingKitTest, DecodeReplacesAndDestroyFrees)
{
    const std::vector<uint8_t> first = Encode(RgbaPicture());
    const std::vector<uint8_t> second = Encode(MakePicture(kCases[2]));
    CKitImage kit;
    EXPECT_FALSE(kit.IsValid());
    EXPECT_EQ(nullptr, kit.GetBits(0));
    EXPECT_EQ(nullptr, kit.GetDIB());
    ASSERT_TRUE(kit.Decode(first.data(), first.size(), keKitTypePng));
    EXPECT_TRUE(kit.AlphaIsValid());
    ASSERT_TRUE(kit.Decode(second.data(), second.size(), keKitTypePng));
    EXPECT_FALSE(kit.AlphaIsValid());
    EXPECT_EQ(kCases[2].width, kit.GetWidth());
    EXPECT_EQ(8, kit.GetBpp());

    kit.Destroy();
    EXPECT_FALSE(kit.IsValid());
    EXPECT_FALSE(kit.AlphaIsValid());
    EXPECT_EQ(0, kit.GetWidth());
    EXPECT_EQ(0, kit.GetHeight());
    EXPECT_EQ(0, kit.GetBpp());
    EXPECT_EQ(nullptr, kit.GetBits(0));
    EXPECT_EQ(nullptr, kit.GetDIB());
    EXPECT_EQ(0u, kit.GetDIBSize());
}
}  // namespace
