/*
 * Checks how CColorRef keeps a colour, an alpha and an optional palette index, which getters
 * answer or fail, and how two colours are judged similar. Constructors and setters fill 16-bit
 * channels and mark colour and index as known or not; getters read these, and a palette handed to
 * a getter can replace the stored colour by one of its entries. Getters that return a CJResult
 * give an empty one on success and code 101 on failure. IsSimilar uses the mode passed to it,
 * while IsSimilarStored also depends on the mode kept in the object.
 */
#include "core/ColorRef.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "core/ColorModels.h"

namespace
{

// A palette entry: the bytes blue, green, red, 0 in memory.
uint32_t Entry(uint8_t r, uint8_t g, uint8_t b)
{
    // Copying bytes fixes the order in memory on any processor. On a little-endian one Entry(10,
    // 20, 30) reads as 0x000A141E.
    const uint8_t bytes[4] = {b, g, r, 0};
    uint32_t e;
    std::memcpy(&e, bytes, 4);
    return e;
}

class ColorRefTest : public testing::Test
{
protected:
    const uint32_t m_blackWhite[2] = {Entry(0, 0, 0), Entry(255, 255, 255)};
    // Entries 1 and 2 are the same colour.
    const uint32_t m_four[4] = {Entry(10, 20, 30), Entry(200, 100, 50), Entry(200, 100, 50), Entry(0, 0, 255)};
};

TEST_F(ColorRefTest, StoresSixteenBitChannels)
{
    const CColorRef c(200, 100, 50);
    // A byte is stored times 257, which maps 255 to 65535 exactly: 200 * 257 = 51400. Its high
    // byte is the original value again.
    EXPECT_EQ(c.GetRed16(), 51400);
    EXPECT_EQ(c.GetGreen16(), 25700);
    EXPECT_EQ(c.GetBlue16(), 12850);
    EXPECT_EQ(c.GetAlpha16(), 65535);
    EXPECT_EQ(c.GetRed(0, nullptr), 200);
    EXPECT_EQ(c.GetGreen(0, nullptr), 100);
    EXPECT_EQ(c.GetBlue(0, nullptr), 50);
    EXPECT_EQ(c.GetAlpha(0, nullptr), 255);
    EXPECT_TRUE(c.IsColorValid());
    EXPECT_FALSE(c.IsIndexValid());
    // The weights 77, 151 and 28 add up to 256, so the shift by 8 brings white back to exactly
    // 65535.
    EXPECT_EQ(c.GetGrey16(), (77 * 51400 + 151 * 25700 + 28 * 12850) >> 8);
    EXPECT_EQ(CColorRef(255, 255, 255).GetGrey16(), 65535);

    // Low bytes of the arguments; the COLORREF constructor has red low.
    const CColorRef wide(0x1C8, 0x164, 0x232, 0x180);
    EXPECT_EQ(wide.GetRed16(), 0xC8 * 257);
    EXPECT_EQ(wide.GetAlpha16(), 0x80 * 257);
    const CColorRef fromRef(0x00325064u);
    EXPECT_EQ(fromRef.GetRed16(), 0x64 * 257);
    EXPECT_EQ(fromRef.GetGreen16(), 0x50 * 257);
    EXPECT_EQ(fromRef.GetBlue16(), 0x32 * 257);
}

TEST_F(ColorRefTest, PaletteSnapsToNearestEntry)
{
    // The stored colour itself becomes the entry. Over the three channels 250,10,10 differs from
    // black by 270 and from white by 495, so entry 0 wins and red reads as 0.
    CColorRef c(250, 10, 10, 255, 2, m_blackWhite);
    EXPECT_TRUE(c.IsIndexValid());
    EXPECT_EQ(c.GetKeptIndex(), 0);
    EXPECT_EQ(c.GetRed16(), 0);
    EXPECT_EQ(c.GetRed(0, nullptr), 0);

    // 130,140,150 is 420 away from black and 345 from white.
    c.SetRGB(130, 140, 150, 2, m_blackWhite);
    EXPECT_EQ(c.GetKeptIndex(), 1);
    EXPECT_EQ(c.GetBlue16(), 65535);

    // Without a palette the index is no longer valid.
    c.SetRGB(130, 140, 150, 0, nullptr);
    EXPECT_FALSE(c.IsIndexValid());
    EXPECT_EQ(c.GetRed16(), 130 * 257);

    // An empty palette counts as none: no snapping, no index.
    c.SetRGB(130, 140, 150, 0, m_blackWhite);
    EXPECT_FALSE(c.IsIndexValid());
    EXPECT_EQ(c.GetRed16(), 130 * 257);
    c.SetRGB(130, 140, 150, -1, m_blackWhite);
    EXPECT_FALSE(c.IsIndexValid());
}

TEST_F(ColorRefTest, SetIndexAlpha)
{
    CColorRef c(1, 2, 3);
    // The colour comes from entry 3, but the alpha from the argument; the entry's fourth byte is 0
    // and is not used for it.
    c.SetIndexAlpha(3, 77, 4, m_four);
    EXPECT_TRUE(c.IsIndexValid());
    EXPECT_TRUE(c.IsColorValid());
    EXPECT_EQ(c.GetBlue16(), 255 * 257);
    EXPECT_EQ(c.GetAlpha16(), 77 * 257);

    // One index well past the end, the first one past it and a negative one: the index counts as
    // known all the same, only the colour does not.
    for (int index : {5, 4, -1})
    {
        SCOPED_TRACE(index);
        c.SetIndexAlpha(index, 77, 4, m_four);
        EXPECT_TRUE(c.IsIndexValid());
        EXPECT_FALSE(c.IsColorValid());
        uint8_t bytes[4] = {9, 9, 9, 9};
        EXPECT_EQ(c.GetRGBABytes(bytes, bytes + 1, bytes + 2, bytes + 3, 4, m_four).GetCode(), 101);
        // Four bytes of 9 add up to 36, so the sum shows that the failed call left them alone.
        EXPECT_EQ(bytes[0] + bytes[1] + bytes[2] + bytes[3], 36) << "written on failure";
        // The getters that return the channel itself report failure as -1, which no channel value
        // can be.
        EXPECT_EQ(c.GetRed(4, m_four), -1);
    }

    // Without a palette, and with an empty one, the colour is not known.
    c.SetIndex(1, 0, nullptr);
    EXPECT_FALSE(c.IsColorValid());
    c.SetIndex(1, 0, m_four);
    EXPECT_FALSE(c.IsColorValid());
    // SetIndex makes the colour opaque, so the alpha of 77 from the loop is gone.
    EXPECT_EQ(c.GetAlpha16(), 255 * 257);
    // The palette given to a getter supplies the colour of the kept index.
    EXPECT_EQ(c.GetRed(4, m_four), 200);
    EXPECT_EQ(c.GetRed(1, m_four), -1);  // index 1 is beyond a one-entry palette
}

TEST_F(ColorRefTest, GetterShapes)
{
    const CColorRef c(0x12, 0x34, 0x56, 0x78);
    // The fourth byte starts as 0xEE to show that GetPixelBGR writes three bytes and GetPixelBGRA
    // all four.
    uint8_t px[4] = {0, 0, 0, 0xEE};
    ASSERT_TRUE(c.GetPixelBGR(px, 0, nullptr).IsEmpty());
    EXPECT_EQ(std::vector<int>(px, px + 4), (std::vector<int>{0x56, 0x34, 0x12, 0xEE}));
    ASSERT_TRUE(c.GetPixelBGRA(px, 0, nullptr).IsEmpty());
    EXPECT_EQ(std::vector<int>(px, px + 4), (std::vector<int>{0x56, 0x34, 0x12, 0x78}));

    uint32_t word = 0;
    ASSERT_TRUE(c.GetColorRef(&word, 0, nullptr).IsEmpty());
    // Red sits in the low byte, the reverse of the pixel order above. The top byte is 0 here and
    // holds the alpha in GetColorRefA.
    EXPECT_EQ(word, 0x00563412u);
    ASSERT_TRUE(c.GetColorRefA(&word, 0, nullptr).IsEmpty());
    EXPECT_EQ(word, 0x78563412u);

    uint8_t r, g, b;
    ASSERT_TRUE(c.GetRGBBytes(&r, &g, &b, 0, nullptr).IsEmpty());
    EXPECT_EQ(r, 0x12);
    EXPECT_EQ(g, 0x34);
    EXPECT_EQ(b, 0x56);
    int ri, gi, bi, ai;
    ASSERT_TRUE(c.GetRGBA(&ri, &gi, &bi, &ai, 0, nullptr).IsEmpty());
    // Weighting the four values puts each in its own byte, so swapped channels would change the
    // sum.
    EXPECT_EQ(ri * 0x1000000 + gi * 0x10000 + bi * 0x100 + ai, 0x12345678);
    ASSERT_TRUE(c.GetRGB(&ri, &gi, &bi, 0, nullptr).IsEmpty());
    EXPECT_EQ(ri + gi + bi, 0x12 + 0x34 + 0x56);

    // Comes to 11646 >> 8 = 45; the fraction is dropped, not rounded.
    const int grey = (77 * 0x12 + 151 * 0x34 + 28 * 0x56) >> 8;
    uint8_t ga[3] = {0, 0, 0xEE};
    ASSERT_TRUE(c.GetPixelGreyA(ga).IsEmpty());
    EXPECT_EQ(std::vector<int>(ga, ga + 3), (std::vector<int>{grey, 0x78, 0xEE}));
    int gInt = 0, aInt = 0;
    ASSERT_TRUE(c.GetGreyAlphaInts(&gInt, &aInt).IsEmpty());
    EXPECT_EQ(gInt, grey);
    EXPECT_EQ(aInt, 0x78);
    ASSERT_TRUE(c.GetGrey(&gInt).IsEmpty());
    uint8_t g1 = 0;
    ASSERT_TRUE(c.GetPixelGrey(&g1).IsEmpty());
    EXPECT_EQ(g1, grey);

    // Index and alpha go to their own pointers.
    CColorRef indexed(0, 0, 0);
    // No palette is given, so the colour is unknown, yet the index getters below still succeed
    // because they need only the index.
    indexed.SetIndexAlpha(7, 0x42, 0, nullptr);
    uint8_t idx[2] = {0xEE, 0xEE};
    uint8_t alpha = 0;
    ASSERT_TRUE(indexed.GetIndexAlpha(&idx[0], &alpha, 0, nullptr).IsEmpty());
    EXPECT_EQ(idx[0], 7);
    EXPECT_EQ(idx[1], 0xEE);
    EXPECT_EQ(alpha, 0x42);
    // This getter writes index and alpha side by side into one pixel, so the 0xEE that survived
    // the previous call is now overwritten.
    ASSERT_TRUE(indexed.GetPixelIndexA(idx, 0, nullptr).IsEmpty());
    EXPECT_EQ(idx[0], 7);
    EXPECT_EQ(idx[1], 0x42);
    uint8_t one = 0;
    ASSERT_TRUE(indexed.GetIndex(&one, 0, nullptr).IsEmpty());
    EXPECT_EQ(one, 7);
}

TEST_F(ColorRefTest, GreyOfPrimaries)
{
    struct Case
    {
        int r, g, b, grey;
    };
    // The shift drops fractions: 77 * 255 >> 8 = 76, and green and blue give 150 and 27. These add
    // up to 253, while white, shifted once, gives 255.
    for (const Case& k : {Case{255, 0, 0, 76}, Case{0, 255, 0, 150}, Case{0, 0, 255, 27}, Case{255, 255, 255, 255}})
    {
        uint8_t grey = 0, alpha = 0;
        ASSERT_TRUE(CColorRef(k.r, k.g, k.b, 9).GetGreyAlpha(&grey, &alpha).IsEmpty());
        EXPECT_EQ(grey, k.grey);
        EXPECT_EQ(alpha, 9);
    }
}

// Every getter fails with 101 and writes nothing when the colour is unknown.
TEST_F(ColorRefTest, UnknownColorFailsEveryGetter)
{
    CColorRef c(1, 2, 3);
    c.SetIndexAlpha(9, 255, 0, nullptr);  // index kept, colour unknown
    // Setting the alpha afterwards does not make the colour known; the value 10 is read back with
    // the index below.
    c.SetAlpha(10);
    uint8_t b[4];
    int n[4];
    uint32_t w;
    // Has to run before each getter, or bytes written by one would be blamed on the next.
    auto fresh = [&] {
        std::memset(b, 0xEE, sizeof b);
        for (int& v : n)
            v = -77;
        w = 0xDEADBEEF;
    };
    // Looks at all three targets, so a getter that writes to the wrong one is caught too.
    auto untouched = [&] {
        for (uint8_t v : b)
            if (v != 0xEE)
                return false;
        for (int v : n)
            if (v != -77)
                return false;
        return w == 0xDEADBEEF;
    };
    using Getter = std::function<CJResult()>;
    // The lambdas hold c, b, n and w by reference, so the list must not outlive this test's
    // locals.
    const std::vector<std::pair<const char*, Getter>> getters = {
        {"GetPixelBGR", [&] { return c.GetPixelBGR(b, 0, nullptr); }},
        {"GetColorRef", [&] { return c.GetColorRef(&w, 0, nullptr); }},
        {"GetRGBBytes", [&] { return c.GetRGBBytes(b, b + 1, b + 2, 0, nullptr); }},
        {"GetRGB", [&] { return c.GetRGB(n, n + 1, n + 2, 0, nullptr); }},
        {"GetColorRefA", [&] { return c.GetColorRefA(&w, 0, nullptr); }},
        {"GetPixelBGRA", [&] { return c.GetPixelBGRA(b, 0, nullptr); }},
        {"GetRGBABytes", [&] { return c.GetRGBABytes(b, b + 1, b + 2, b + 3, 0, nullptr); }},
        {"GetRGBA", [&] { return c.GetRGBA(n, n + 1, n + 2, n + 3, 0, nullptr); }},
        {"GetPixelGrey", [&] { return c.GetPixelGrey(b); }},
        {"GetGrey", [&] { return c.GetGrey(n); }},
        {"GetPixelGreyA", [&] { return c.GetPixelGreyA(b); }},
        {"GetGreyAlpha", [&] { return c.GetGreyAlpha(b, b + 1); }},
        {"GetGreyAlphaInts", [&] { return c.GetGreyAlphaInts(n, n + 1); }},
    };
    for (const auto& getter : getters)
    {
        fresh();
        EXPECT_EQ(getter.second().GetCode(), 101) << getter.first;
        EXPECT_TRUE(untouched()) << getter.first;
    }

    // The index is still known, with or without a palette.
    int index = 0, alpha = 0;
    ASSERT_TRUE(c.GetIndexAlphaInts(&index, &alpha, 0, nullptr).IsEmpty());
    EXPECT_EQ(index, 9);
    EXPECT_EQ(alpha, 10);
    // Index 9 is past the four entries, and with the colour unknown there is nothing to match
    // against them, so the kept index is returned as it is.
    ASSERT_TRUE(c.GetIndexAlphaInts(&index, &alpha, 4, m_four).IsEmpty());
    EXPECT_EQ(index, 9);

    // Neither colour nor index: the index getters fail too.
    CColorRef plain(1, 2, 3);
    // plain holds a colour but no index, and with no palette there are no entries to search for
    // one.
    fresh();
    EXPECT_EQ(plain.GetIndexAlphaInts(n, n + 1, 0, nullptr).GetCode(), 101);
    EXPECT_EQ(plain.GetIndex(b, 0, nullptr).GetCode(), 101);
    EXPECT_EQ(plain.GetPixelIndexA(b, 0, nullptr).GetCode(), 101);
    EXPECT_TRUE(untouched());
}

TEST_F(ColorRefTest, ReadingForAPalette)
{
    // A colour read for a palette gives the nearest entry.
    const CColorRef c(190, 110, 40);
    uint8_t r, g, b, a;
    // 190,110,40 is 10 away from entries 1 and 2 in each channel, so the getter returns 200,100,50
    // and not the stored values.
    ASSERT_TRUE(c.GetRGBABytes(&r, &g, &b, &a, 4, m_four).IsEmpty());
    EXPECT_EQ(r, 200);
    EXPECT_EQ(g, 100);
    EXPECT_EQ(b, 50);

    int index = -1, alpha = -1;
    ASSERT_TRUE(c.GetIndexAlphaInts(&index, &alpha, 4, m_four).IsEmpty());
    // Entries 1 and 2 are equally near; the first one is chosen.
    EXPECT_EQ(index, 1);
    EXPECT_EQ(alpha, 255);

    // A kept index whose entry still equals the colour is answered as kept,
    // even where an earlier entry is as near.
    CColorRef kept(0, 0, 0);
    // SetIndex takes over the colour of entry 2 along with the index. The next call compares that
    // colour with the entry again before it answers 2.
    kept.SetIndex(2, 4, m_four);
    ASSERT_TRUE(kept.GetIndexAlphaInts(&index, &alpha, 4, m_four).IsEmpty());
    EXPECT_EQ(index, 2);
    // Another palette whose entry 2 differs: the nearest entry instead.
    const uint32_t other[3] = {Entry(200, 100, 50), Entry(0, 0, 0), Entry(1, 1, 1)};
    ASSERT_TRUE(kept.GetIndexAlphaInts(&index, &alpha, 3, other).IsEmpty());
    // Entry 2 of this palette is 1,1,1, while entry 0 equals the kept colour exactly.
    EXPECT_EQ(index, 0);
    // An index beyond the palette is not trusted either.
    ASSERT_TRUE(kept.GetIndexAlphaInts(&index, &alpha, 2, other).IsEmpty());
    EXPECT_EQ(index, 0);
}

TEST_F(ColorRefTest, AssignKeepsOwnSimilarityTest)
{
    CColorRef a(10, 20, 30, 40);
    a.SetIndexAlpha(5, 40, 0, nullptr);
    CColorRef b(0, 0, 0);
    // Set before Assign on purpose of the check below: colour, alpha, index and their validity are
    // taken from a, but mode 5 has to survive.
    b.SetSimilarityMode(5);
    b.Assign(a);
    EXPECT_FALSE(b.IsColorValid());
    EXPECT_TRUE(b.IsIndexValid());
    EXPECT_EQ(b.GetKeptIndex(), 5);
    EXPECT_EQ(b.GetAlpha16(), 40 * 257);

    // b still tests alpha (mode 5), a still tests channels (mode 1).
    const CColorRef farColor(200, 200, 200, 40);
    // The alphas are both 40, so the alpha test passes; red differs by 190, so the channel test
    // fails at tolerance 10.
    EXPECT_TRUE(b.IsSimilarStored(1, 10, farColor));
    EXPECT_FALSE(a.IsSimilarStored(1, 10, farColor));
}

struct SimilarCase
{
    const char* what;
    int mode;
    int tolerance;
    CColorRef a;
    CColorRef b;
    bool similar;
};

// Hue of a colour through the library's model, to check the cases' premises.
int HueOf(const CColorRef& c)
{
    // Shifting right by 8 undoes the factor 257: 51400 >> 8 = 200.
    uint8_t h, s, l;
    RgbToHls(static_cast<uint8_t>(c.GetRed16() >> 8), static_cast<uint8_t>(c.GetGreen16() >> 8),
             static_cast<uint8_t>(c.GetBlue16() >> 8), h, s, l);
    return h;
}

TEST(ColorRefSimilarityTest, ModesAtTheToleranceEdge)
{
    const CColorRef red(255, 0, 0);
    // Hues (saturation 255 throughout): 255,38,0 -> 6; 255,39,0 -> 7;
    // 255,74,0 -> 12; 255,75,0 -> 13; 255,27,0 -> 5; 255,0,38 -> 250; 0,246,255 -> 130.
    ASSERT_EQ(HueOf(CColorRef(255, 38, 0)), 6);
    // A fatal check, so if the hue model changes, the test stops at the premise and not at a
    // puzzling similarity case.
    ASSERT_EQ(HueOf(CColorRef(255, 39, 0)), 7);
    ASSERT_EQ(HueOf(CColorRef(255, 74, 0)), 12);
    ASSERT_EQ(HueOf(CColorRef(255, 75, 0)), 13);
    ASSERT_EQ(HueOf(CColorRef(255, 27, 0)), 5);
    ASSERT_EQ(HueOf(CColorRef(255, 0, 38)), 250);
    ASSERT_EQ(HueOf(CColorRef(0, 246, 255)), 130);

    // The channel limit is the tolerance times 255 / 200, rounded down: 10 gives 12.75, so 12, and
    // 199 gives 253. A step of blue adds 11 to the luminance, so 115 gives 1265, within 1275, and
    // 116 gives 1276. In mode 2 the hue gap 130 folds to 240 - 130 = 110, which passes at
    // tolerance 184 and fails at 183. Hues 250 and 5 lie 245 apart and fold to 5 there, but mode 6
    // does not fold them.
    const std::vector<SimilarCase> cases = {
        // tolerance 10: e = 12, hue limit 6, luminance limit 1275; tolerance 199: e = 253
        {"channels red inside", 1, 10, CColorRef(100, 50, 50), CColorRef(112, 50, 50), true},
        {"channels red outside", 1, 10, CColorRef(100, 50, 50), CColorRef(113, 50, 50), false},
        {"channels green outside", 1, 10, CColorRef(100, 50, 50), CColorRef(100, 37, 50), false},
        {"channels blue inside", 1, 10, CColorRef(100, 50, 50), CColorRef(100, 50, 62), true},
        {"channels blue outside", 1, 10, CColorRef(100, 50, 50), CColorRef(100, 50, 63), false},
        {"channels tolerance 0", 1, 0, CColorRef(100, 50, 50), CColorRef(100, 50, 51), false},
        {"channels same at 0", 1, 0, CColorRef(100, 50, 50), CColorRef(100, 50, 50), true},
        {"channels tolerance 199", 1, 199, CColorRef(0, 0, 0), CColorRef(254, 0, 0), false},
        {"channels tolerance 200", 1, 200, CColorRef(0, 0, 0), CColorRef(255, 255, 255), true},
        {"hue-sat inside", 2, 10, red, CColorRef(255, 38, 0), true},
        {"hue-sat outside", 2, 10, red, CColorRef(255, 39, 0), false},
        {"hue-sat wraps", 2, 10, CColorRef(255, 0, 38), CColorRef(255, 27, 0), true},
        {"hue-sat folds by 240, inside", 2, 184, red, CColorRef(0, 246, 255), true},
        {"hue-sat folds by 240, outside", 2, 183, red, CColorRef(0, 246, 255), false},
        {"hue-sat saturation outside", 2, 10, CColorRef(255, 0, 0), CColorRef(230, 25, 25), false},
        {"luminance inside", 3, 10, CColorRef(0, 0, 0), CColorRef(0, 0, 115), true},
        {"luminance outside", 3, 10, CColorRef(0, 0, 0), CColorRef(0, 0, 116), false},
        {"opaque", 4, 10, CColorRef(0, 0, 0), CColorRef(255, 255, 255), true},
        {"opaque at 200, one transparent", 4, 200, CColorRef(0, 0, 0), CColorRef(0, 0, 0, 0), false},
        {"alpha inside", 5, 10, CColorRef(0, 0, 0, 100), CColorRef(255, 0, 0, 112), true},
        {"alpha outside", 5, 10, CColorRef(0, 0, 0, 100), CColorRef(0, 0, 0, 113), false},
        {"alpha with one transparent", 5, 10, CColorRef(0, 0, 0, 0), CColorRef(0, 0, 0, 12), true},
        {"alpha with one transparent, outside", 5, 10, CColorRef(0, 0, 0, 0), CColorRef(0, 0, 0, 13), false},
        {"hue inside", 6, 10, red, CColorRef(255, 74, 0), true},
        {"hue outside", 6, 10, red, CColorRef(255, 75, 0), false},
        {"hue below, inside", 6, 10, CColorRef(255, 74, 0), red, true},
        {"hue does not wrap", 6, 10, CColorRef(255, 0, 38), CColorRef(255, 27, 0), false},
        {"one transparent", 1, 10, CColorRef(0, 0, 0, 0), CColorRef(0, 0, 0), false},
        {"unknown mode", 7, 10, red, red, false},
        {"unknown mode at 200", 7, 200, red, CColorRef(0, 0, 0), true},
        {"mode 0", 0, 0, red, CColorRef(0, 0, 0, 0), true},
    };
    for (const SimilarCase& c : cases)
        EXPECT_EQ(c.a.IsSimilar(c.mode, c.tolerance, c.b), c.similar) << c.what;
}

TEST(ColorRefSimilarityTest, TransparentAndInvalidColors)
{
    // Both alphas are 0, so the two count as similar in all the modes tried, even at tolerance 0
    // and with channels far apart.
    const CColorRef clear1(10, 20, 30, 0);
    const CColorRef clear2(200, 100, 0, 0);
    CColorRef unknown(10, 20, 30);
    // The colour becomes unknown, but the channels 10,20,30 stay in the object, and the stored
    // test at the end still compares them.
    unknown.SetIndex(3, 0, nullptr);
    for (int mode = 0; mode <= 7; ++mode)
    {
        EXPECT_TRUE(clear1.IsSimilar(mode, 0, clear2)) << mode;
        EXPECT_TRUE(clear1.IsSimilarStored(mode, 0, clear2)) << mode;
        // An unknown colour is not even similar to itself, except in mode 0, which accepts any
        // pair.
        EXPECT_EQ(unknown.IsSimilar(mode, 10, unknown), mode == 0) << mode;
    }
    // The stored test does not look at the validity flags.
    EXPECT_TRUE(unknown.IsSimilarStored(1, 0, CColorRef(10, 20, 30)));
}

TEST(ColorRefSimilarityTest, StoredModeDecides)
{
    CColorRef a(100, 50, 50, 100);
    // The two partners split the tests at tolerance 10, whose limit is 12. This one is 12 off in
    // red and 100 in alpha; alphaNear is 12 off in alpha and at least 100 in its channels. So a
    // result tells which test ran.
    const CColorRef channelsNear(112, 50, 50, 200);
    const CColorRef alphaNear(0, 200, 200, 112);
    const CColorRef transparent(100, 50, 50, 0);

    // Mode 1 after construction, whatever mode is asked.
    EXPECT_TRUE(a.IsSimilarStored(3, 10, channelsNear));
    EXPECT_FALSE(a.IsSimilarStored(3, 10, alphaNear));
    // The mode passed in still matters when exactly one colour is transparent: mode 1 rejects the
    // pair at once, while mode 5 lets it go on to the stored test.
    EXPECT_FALSE(a.IsSimilarStored(1, 10, transparent));
    EXPECT_TRUE(a.IsSimilarStored(5, 10, transparent));  // channels equal, the stored test passes

    a.SetSimilarityMode(5);
    EXPECT_TRUE(a.IsSimilarStored(1, 10, alphaNear));
    EXPECT_FALSE(a.IsSimilarStored(1, 10, channelsNear));
    a.SetSimilarityMode(9);  // ignored
    // Mode 5 is still in force after the refused 9, so the alpha is what gets compared.
    EXPECT_TRUE(a.IsSimilarStored(1, 10, alphaNear));

    // Mode 4's test looks at this colour's alpha only.
    a.SetSimilarityMode(4);
    // The alpha of a is 100, not 0, which is enough for this test; the other colour's alpha of 0
    // does not count.
    EXPECT_TRUE(a.IsSimilarStored(5, 10, transparent));
    CColorRef clear(0, 0, 0, 0);
    clear.SetSimilarityMode(4);
    EXPECT_FALSE(clear.IsSimilarStored(5, 10, a));
    // Tolerance 200 accepts the pair when mode 1 is asked, but not when mode 4 is: there the
    // stored test still sees this colour's alpha of 0.
    EXPECT_FALSE(clear.IsSimilarStored(4, 200, a));
    EXPECT_TRUE(clear.IsSimilarStored(1, 200, a));

    a.SetSimilarityMode(0);
    // Passes at tolerance 0 although red differs by 100, because stored mode 0 compares nothing.
    EXPECT_TRUE(a.IsSimilarStored(1, 0, CColorRef(0, 0, 0)));
}

}  // namespace
