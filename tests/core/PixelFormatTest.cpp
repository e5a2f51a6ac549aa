/*
 * Checks pixel format descriptions and the colour-word functions against expectations written out
 * by hand. One table lists the traits of each format code, and another lists the channel values
 * that StoreColor must write for chosen colours. Random colours then tie the wide formats to their
 * 8-bit counterparts, and the premultiplied format to PremultiplyColor. Colour words hold alpha in
 * the top byte, then blue, green and red, with red lowest.
 */
#include "core/PixelFormat.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{

// The expected traits of one format code. Where a trait is itself a format, the row holds its
// code, so -2 and 20 also show what happens outside the known range.
struct FormatRow
{
    int code;
    const char* name;
    int bpp;
    int bpc;
    // Channel ids in memory order, with 3 for alpha and 4 for grey. Indexed formats list the three
    // colour ids although a pixel stores only an index, so this length is not the number of stored
    // values.
    std::vector<int> ids;
    bool alpha;
    // A format that has alpha, or has no counterpart with it, maps to itself. All three indexed
    // formats without alpha lead to code 4.
    int withAlpha;
    // Only the plain BGRA codes change: 8 to 9, 13 to 14 and 18 to 19. The others keep their code.
    int premultiplied;
    // Unlike the two mappings above, this one turns unknown and custom codes into 0 instead of
    // returning them unchanged.
    int to8Bit;
    bool is8;
    bool is16;
    bool indexed;
    bool grey;
};

// Every code from -2 to 20, written out independently of the library's table.
const std::vector<FormatRow> kExpected = {
    {-2, "<unknown", 0, 0, {}, false, -2, -2, 0, false, false, false, false},
    {-1, "keFormatCustom", 0, 0, {}, false, -1, -1, 0, false, false, false, false},
    {0, "keFormatNone", 0, 0, {}, false, 0, 0, 0, false, false, false, false},
    {1, "keFormatIndex1", 1, 1, {0, 1, 2}, false, 4, 1, 3, false, false, true, false},
    {2, "keFormatIndex4", 4, 4, {0, 1, 2}, false, 4, 2, 3, false, false, true, false},
    {3, "keFormatIndex8", 8, 8, {0, 1, 2}, false, 4, 3, 3, true, false, true, false},
    {4, "keFormatIndex8A", 16, 8, {0, 1, 2, 3}, true, 4, 4, 4, true, false, true, false},
    {5, "keFormatGrey", 8, 8, {4}, false, 6, 5, 5, true, false, false, true},
    {6, "keFormatGreyA", 16, 8, {4, 3}, true, 6, 6, 6, true, false, false, true},
    {7, "keFormatBGR", 24, 8, {0, 1, 2}, false, 8, 7, 7, true, false, false, false},
    {8, "keFormatBGRA", 32, 8, {0, 1, 2, 3}, true, 8, 9, 8, true, false, false, false},
    {9, "keFormatBGRxA", 32, 8, {0, 1, 2, 3}, true, 9, 9, 9, true, false, false, false},
    {10, "keFormatGrey_u16", 16, 16, {4}, false, 11, 10, 5, false, true, false, true},
    {11, "keFormatGreyA_u16", 32, 16, {4, 3}, true, 11, 11, 6, false, true, false, true},
    {12, "keFormatBGR_u16", 48, 16, {0, 1, 2}, false, 13, 12, 7, false, true, false, false},
    {13, "keFormatBGRA_u16", 64, 16, {0, 1, 2, 3}, true, 13, 14, 8, false, true, false, false},
    {14, "keFormatBGRxA_u16", 64, 16, {0, 1, 2, 3}, true, 14, 14, 9, false, true, false, false},
    {15, "keFormatGrey_f32", 32, 32, {4}, false, 16, 15, 5, false, false, false, true},
    {16, "keFormatGreyA_f32", 64, 32, {4, 3}, true, 16, 16, 6, false, false, false, true},
    {17, "keFormatBGR_f32", 96, 32, {0, 1, 2}, false, 18, 17, 7, false, false, false, false},
    {18, "keFormatBGRA_f32", 128, 32, {0, 1, 2, 3}, true, 18, 19, 8, false, false, false, false},
    {19, "keFormatBGRxA_f32", 128, 32, {0, 1, 2, 3}, true, 19, 19, 9, false, false, false, false},
    {20, "<unknown", 0, 0, {}, false, 20, 20, 0, false, false, false, false},
};

// Position rule: alpha at 1 for Index8A and GreyA; BGR ids 1, 2 at 1, 2;
// BGRA and BGRxA ids 0..3 at 0..3; everything else 0.
int ExpectedChannelIndex(int code, int id)
{
    // A result of 0 can mean the first position or an absent channel. For GreyA, id 3 gives 1,
    // while grey (id 4) and an absent id such as 2 both give 0.
    switch (code)
    {
    case 4:
    case 6:
    case 11:
    case 16: return id == 3 ? 1 : 0;
    case 7:
    case 12:
    case 17: return (id == 1 || id == 2) ? id : 0;
    case 8:
    case 9:
    case 13:
    case 14:
    case 18:
    case 19: return (id >= 0 && id <= 3) ? id : 0;
    default: return 0;
    }
}

TEST(PixelFormatTest, TraitsOfEveryCode)
{
    for (const FormatRow& row : kExpected)
    {
        SCOPED_TRACE(row.code);
        const CPixelFormat f(row.code);
        EXPECT_EQ(f.BitsPerPixel(), row.bpp);
        EXPECT_EQ(f.BitsPerChannel(), row.bpc);
        EXPECT_EQ(f.ChannelCount(), static_cast<int>(row.ids.size()));
        // Both outputs start with values that no correct result has, so the checks below show that
        // GetChannelLayout sets them, including the null pointer for formats without channels.
        const int sentinel = -7;
        int count = -1;
        const int* ids = &sentinel;
        f.GetChannelLayout(count, ids);
        // This must stop the test on failure, because count sets how many ids are read through the
        // pointer below.
        ASSERT_EQ(count, static_cast<int>(row.ids.size()));
        if (count == 0)
            EXPECT_EQ(ids, nullptr);
        else
            EXPECT_EQ(std::vector<int>(ids, ids + count), row.ids);
        EXPECT_EQ(f.HasAlpha(), row.alpha);
        EXPECT_EQ(f.WithAlpha().Code(), row.withAlpha);
        EXPECT_EQ(f.Premultiplied().Code(), row.premultiplied);
        EXPECT_EQ(f.To8Bit().Code(), row.to8Bit);
        EXPECT_EQ(f.Is8BitPerChannel(), row.is8);
        EXPECT_EQ(f.Is16BitPerChannel(), row.is16);
        EXPECT_EQ(f.IsIndexed(), row.indexed);
        EXPECT_EQ(f.IsGrey(), row.grey);
        EXPECT_STREQ(f.GetName(), row.name);
        // The range reaches past the ids in use, 0 to 4, on both sides, so unknown ids are shown
        // to give 0.
        for (int id = -2; id <= 7; ++id)
            EXPECT_EQ(f.ChannelIndex(id), ExpectedChannelIndex(row.code, id)) << "channel " << id;
    }
    EXPECT_STREQ(CPixelFormat(12345).GetName(), "<unknown");
    // With the extreme int values, a range check that first adds to or subtracts from the code
    // could overflow.
    for (int code : {INT_MAX, INT_MIN, INT_MIN + 1})
    {
        EXPECT_STREQ(CPixelFormat(code).GetName(), "<unknown") << code;
        EXPECT_EQ(CPixelFormat(code).BitsPerPixel(), 0) << code;
    }
    // Unknown codes survive WithAlpha unchanged rather than turning into a common "none" value.
    EXPECT_EQ(CPixelFormat(-1000).WithAlpha(), CPixelFormat(-1000));
}

// Expected channel values of one stored pixel, in memory order.
struct StoreCase
{
    int code;
    uint32_t color;
    std::vector<double> values;  // bytes, 16-bit words or floats by the format's width
};

constexpr uint32_t kSample = 0x80FF8040;  // alpha 128, blue 255, green 128, red 64
constexpr uint32_t kRedOne = 0xFF000001;  // alpha 255, red 1

// Index8 takes the low byte of the word as its index, and Index8A adds the top byte as alpha. The
// 16-bit values are the byte times 257, so 255 becomes 65535, and floats are the byte divided by
// 255. In BGRxA at alpha 128, blue 255 becomes 128, green 128 becomes 64 and red 64 becomes 32.
const std::vector<StoreCase> kStoreCases = {
    {keFormatNone, kSample, {}},
    {keFormatCustom, kSample, {}},
    {-2, kSample, {}},
    {20, kSample, {}},
    {keFormatIndex1, kSample, {}},
    {keFormatIndex4, kSample, {}},
    {keFormatIndex8, 0x12345678, {0x78}},
    {keFormatIndex8A, 0x12345678, {0x78, 0x12}},
    {keFormatGrey, kSample, {122}},
    {keFormatGreyA, kSample, {122, 128}},
    {keFormatGrey, 0xFFFFFFFF, {255}},
    {keFormatBGR, kSample, {255, 128, 64}},
    {keFormatBGRA, kSample, {255, 128, 64, 128}},
    {keFormatBGRxA, kSample, {128, 64, 32, 128}},
    {keFormatBGRxA, 0x00FFFFFF, {0, 0, 0, 0}},
    {keFormatBGRxA, 0xFF123456, {0x12, 0x34, 0x56, 255}},
    {keFormatGrey_u16, kSample, {122 * 257}},
    {keFormatGreyA_u16, kSample, {122 * 257, 128 * 257}},
    {keFormatBGR_u16, kSample, {255 * 257, 128 * 257, 64 * 257}},
    {keFormatBGRA_u16, kRedOne, {0, 0, 257, 65535}},
    {keFormatBGRxA_u16, kSample, {128 * 257, 64 * 257, 32 * 257, 128 * 257}},
    {keFormatGrey_f32, kSample, {122 / 255.0}},
    {keFormatGreyA_f32, kSample, {122 / 255.0, 128 / 255.0}},
    {keFormatBGR_f32, kSample, {1.0, 128 / 255.0, 64 / 255.0}},
    {keFormatBGRA_f32, kRedOne, {0.0, 0.0, 1 / 255.0, 1.0}},
    {keFormatBGRxA_f32, kSample, {128 / 255.0, 64 / 255.0, 32 / 255.0, 128 / 255.0}},
};

constexpr uint8_t kGuard = 0xCD;

TEST(PixelFormatTest, StoreColorWritesOnePixel)
{
    for (const StoreCase& c : kStoreCases)
    {
        SCOPED_TRACE(CPixelFormat(c.code).GetName() + std::string(" code ") + std::to_string(c.code));
        const CPixelFormat f(c.code);
        // The largest pixel takes 16 bytes, so at least 16 guard bytes follow it.
        uint8_t buffer[32];
        std::memset(buffer, kGuard, sizeof buffer);
        f.StoreColor(buffer, c.color);

        // Gives 0 for Index1, Index4 and the codes without channels. Their value lists are empty,
        // so no channel is read and written stays 0.
        const int width = f.BitsPerChannel() / 8;
        const size_t written = c.values.size() * static_cast<size_t>(width);
        for (size_t i = 0; i < c.values.size(); ++i)
        {
            const uint8_t* p = buffer + i * static_cast<size_t>(width);
            if (width == 1)
            {
                EXPECT_EQ(p[0], c.values[i]) << "channel " << i;
            }
            else if (width == 2)
            {
                uint16_t w;
                // Copying the bytes avoids a misaligned or wrongly typed read from the byte
                // buffer.
                std::memcpy(&w, p, 2);
                EXPECT_EQ(w, c.values[i]) << "channel " << i;
            }
            else
            {
                float v;
                std::memcpy(&v, p, 4);
                EXPECT_FLOAT_EQ(v, static_cast<float>(c.values[i])) << "channel " << i;
            }
        }
        // The size can be compared only where something is stored: Index1 reports 1 bit per pixel
        // but writes nothing. For BGR_u16, 3 values of 2 bytes give 48 bits.
        if (!c.values.empty())
        {
            EXPECT_EQ(static_cast<int>(written) * 8, f.BitsPerPixel());
        }
        // For the empty cases this loop starts at byte 0 and so checks the whole buffer.
        for (size_t i = written; i < sizeof buffer; ++i)
            ASSERT_EQ(buffer[i], kGuard) << "byte " << i << " written past the pixel";
    }
}

// The wide formats store the 8-bit pixel of To8Bit, channel by channel.
TEST(PixelFormatTest, WideFormatsWidenTheEightBitPixel)
{
    std::mt19937 rng(1021);
    // Relies on the wide codes being consecutive, 10 to 19: first the 16-bit formats, then the
    // float ones.
    for (int code = keFormatGrey_u16; code <= keFormatBGRxA_f32; ++code)
    {
        const CPixelFormat f(code);
        const int channels = f.ChannelCount();
        for (int n = 0; n < 500; ++n)
        {
            const uint32_t color = rng();
            uint8_t narrow[4];
            // For the BGRxA formats this narrow pixel is already premultiplied, so the wide result
            // must carry the 8-bit rounding instead of multiplying at higher precision.
            f.To8Bit().StoreColor(narrow, color);
            uint8_t wide[16];
            f.StoreColor(wide, color);
            for (int i = 0; i < channels; ++i)
            {
                if (f.Is16BitPerChannel())
                {
                    uint16_t w;
                    std::memcpy(&w, wide + 2 * i, 2);
                    // Multiplying by 257 repeats the byte in both halves of the word: 122, or
                    // 0x7A, becomes 0x7A7A.
                    ASSERT_EQ(w, narrow[i] * 257) << f.GetName() << " " << std::hex << color;
                }
                else
                {
                    float v;
                    std::memcpy(&v, wide + 4 * i, 4);
                    // The comparison is exact, so the expected value is divided as a double and
                    // rounded to float once.
                    ASSERT_EQ(v, static_cast<float>(narrow[i] / 255.0)) << f.GetName() << " " << std::hex << color;
                }
            }
        }
    }
}

// Premultiplication against the product written out, over every colour byte
// and alpha; the colour bytes sit in all three positions of the word.
TEST(PixelFormatTest, PremultiplyColorEveryPair)
{
    for (uint32_t a = 0; a < 256; ++a)
    {
        for (uint32_t c = 0; c < 256; ++c)
        {
            // The middle byte differs from its neighbours, so a product that spills into the next
            // channel, or a mixed-up position, shows in the result.
            const uint32_t other = 255 - c;
            const uint32_t word = a << 24 | c << 16 | other << 8 | c;
            // Divides by 255 with rounding, without a real division. For c = 255 and a = 128 the
            // product is 32640; adding 127 and 128 gives 32895, and the shift leaves 128.
            const uint32_t pc = (c * a + ((c * a) >> 8) + 128) >> 8;
            const uint32_t po = (other * a + ((other * a) >> 8) + 128) >> 8;
            uint32_t expected = a << 24 | pc << 16 | po << 8 | pc;
            if (a == 0)
                expected = 0;
            ASSERT_EQ(PremultiplyColor(word), expected) << std::hex << word;
        }
    }
    // Full alpha leaves the colour as it is, and zero alpha clears the whole word.
    EXPECT_EQ(PremultiplyColor(0xFF123456), 0xFF123456u);
    EXPECT_EQ(PremultiplyColor(0x00FFFFFF), 0u);

    // StoreColor into BGRxA agrees with the word form.
    std::mt19937 rng(77);
    for (int n = 0; n < 2000; ++n)
    {
        const uint32_t color = rng();
        const uint32_t p = PremultiplyColor(color);
        uint8_t px[4];
        CPixelFormat(keFormatBGRxA).StoreColor(px, color);
        // Blue sits in bits 16 to 23 of the word but comes first in memory, so the byte order is
        // reversed for the three colours. Alpha is stored unmultiplied.
        ASSERT_EQ(px[0], (p >> 16) & 0xFF);
        ASSERT_EQ(px[1], (p >> 8) & 0xFF);
        ASSERT_EQ(px[2], p & 0xFF);
        ASSERT_EQ(px[3], color >> 24);
    }
}

TEST(PixelFormatTest, ColorWordHelpers)
{
    EXPECT_EQ(SwapRedBlue(0x11223344u), 0x11443322u);
    std::mt19937 rng(5);
    for (int n = 0; n < 1000; ++n)
    {
        const uint32_t w = rng();
        // Swapping twice must restore the word, and alpha and green must stay in place. The third
        // check is needed because a function that changes nothing would pass the first two.
        ASSERT_EQ(SwapRedBlue(SwapRedBlue(w)), w);
        ASSERT_EQ(SwapRedBlue(w) & 0xFF00FF00u, w & 0xFF00FF00u);
        ASSERT_EQ(SwapRedBlue(w) & 0xFF, (w >> 16) & 0xFF);
    }

    // The offset of 2 lets selector -2 use element 0. Selectors 0 to 4 map to themselves and 7
    // maps to 5, while 5, 6 and the values outside give -1.
    const int expected[] = {-1, -1, 0, 1, 2, 3, 4, -1, -1, 5, -1, -1};  // selectors -2..9
    for (int s = -2; s <= 9; ++s)
        EXPECT_EQ(MapChannelSelector(s), expected[s + 2]) << "selector " << s;
    EXPECT_EQ(MapChannelSelector(1000), -1);
}

}  // namespace
