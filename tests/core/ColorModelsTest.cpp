/*
 * Checks the conversions from RGB to 8-bit HLS, 12-bit HLS and 12-bit HCL, and the way back from
 * the two 12-bit models. Tables fix known colours and edge cases, floating-point models check many
 * more with small allowances for rounding, and round trips join both directions. Thin wrappers
 * turn the output references into structs of ints for these checks. Twelve-bit channels run to
 * 4080, 16 times 255; a full turn of hue is 4096 steps in RgbToHls12 but 4080 in the HCL functions
 * and in Hls12ToRgb.
 */
#include "core/ColorModels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <random>

namespace
{

// The bytes are widened to int, so failure messages print numbers where uint8_t would print
// characters.
struct Hls
{
    int hue;
    int saturation;
    int lightness;
};

Hls Convert(int r, int g, int b)
{
    uint8_t h, s, l;
    RgbToHls(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), h, s, l);
    return {h, s, l};
}

// Rounds to nearest, halves up. `both` is set when x lies so close to a half
// that floating error could have rounded it down: one more is accepted then.
int RoundHalfUp(double x, bool& both)
{
    // An exact 127.5 that was computed as slightly less has a fraction within 1e-9 of a half. It
    // rounds to 127 here, and the flag lets the caller accept 128 too.
    const double f = x - std::floor(x);
    both = std::fabs(f - 0.5) < 1e-9;
    return static_cast<int>(std::floor(x + 0.5));
}

TEST(ColorModelsTest, RgbToHlsKnownColors)
{
    struct Case
    {
        int r, g, b, hue, saturation, lightness;
    };
    // Lightness is 128 for 255,0,0 but 127 for 255,0,1, though max and min are the same: 255 ^ 0 ^
    // 1 = 254 is even, so the half is dropped.
    const Case cases[] = {
        {255, 0, 0, 0, 255, 128},    {0, 255, 0, 85, 255, 128}, {0, 0, 255, 171, 255, 128},
        {255, 0, 10, 254, 255, 128}, {255, 0, 1, 0, 255, 127},  // hue quotient 256 wraps to 0
        {200, 200, 200, 0, 0, 200},  {0, 0, 0, 0, 0, 0},        {255, 255, 255, 0, 0, 255},
    };
    for (const Case& c : cases)
    {
        const Hls h = Convert(c.r, c.g, c.b);
        EXPECT_EQ(h.hue, c.hue) << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ(h.saturation, c.saturation) << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ(h.lightness, c.lightness) << c.r << "," << c.g << "," << c.b;
    }
}

// Every colour against the hexcone model in floating point: hue in degrees
// scaled to 256 per turn and rounded, saturation d / (M + m) or
// d / (510 - M - m) scaled by 256, rounded and clamped, lightness the mean
// of max and min with its half decided by the parity of r ^ g ^ b.
TEST(ColorModelsTest, RgbToHlsMatchesFloatingHexconeEverywhere)
{
    for (int r = 0; r < 256; ++r)
    {
        for (int g = 0; g < 256; ++g)
        {
            for (int b = 0; b < 256; ++b)
            {
                const Hls got = Convert(r, g, b);
                const int hi = std::max({r, g, b});
                const int lo = std::min({r, g, b});
                const int d = hi - lo;
                ASSERT_EQ(got.lightness, (hi + lo + ((r ^ g ^ b) & 1)) / 2) << r << "," << g << "," << b;
                // A grey has no hue, and the formulas below would divide by d = 0, so it is
                // settled here.
                if (d == 0)
                {
                    ASSERT_EQ(got.hue, 0);
                    ASSERT_EQ(got.saturation, 0);
                    continue;
                }

                double degrees;
                // The order of the tests does not matter for ties: 255,255,0 gives 60 degrees by
                // the red and by the green formula. Adding 6 before fmod lifts a negative g - b
                // into the turn, so 255,0,10 lands at 5.96 sixths, hue 254.
                if (hi == r)
                    degrees = 60.0 * std::fmod(static_cast<double>(g - b) / d + 6.0, 6.0);
                else if (hi == g)
                    degrees = 60.0 * (static_cast<double>(b - r) / d + 2.0);
                else
                    degrees = 60.0 * (static_cast<double>(r - g) / d + 4.0);
                bool hueEither;
                const int hue = RoundHalfUp(degrees * 256.0 / 360.0, hueEither) & 255;
                // Taken modulo 256, so a result of 0 counts as one step above a reference of 255.
                const int hueDiff = (got.hue - hue) & 255;
                ASSERT_TRUE(hueDiff == 0 || (hueEither && hueDiff == 1))
                    << r << "," << g << "," << b << " hue " << got.hue << " reference " << hue;

                // At hi + lo = 255 both divisors are 255, so it does not matter which branch takes
                // that sum.
                const double s =
                    (hi + lo < 255) ? static_cast<double>(d) / (hi + lo) : static_cast<double>(d) / (510 - hi - lo);
                bool satEither;
                // Full saturation scales to 256, which does not fit a byte, hence the clamp to
                // 255.
                const int sat = std::min(255, RoundHalfUp(256.0 * s, satEither));
                const int satDiff = got.saturation - sat;
                ASSERT_TRUE(satDiff == 0 || (satEither && satDiff == 1))
                    << r << "," << g << "," << b << " saturation " << got.saturation << " reference " << sat;
            }
        }
    }
}

// Every 13th colour of the cube: all values of each channel, 1.3M colours.
template <class F>
void ForSampledColors(F&& f)
{
    // 13 shares no factor with 256, so the blue byte goes through all its values before it
    // repeats. For example i = 260 is the colour 0,1,4.
    for (int i = 0; i < (1 << 24); i += 13)
        f(i >> 16, (i >> 8) & 255, i & 255);
}

// Hexcone hue of an RGB colour in turns, 0 <= hue < 1.
double HexconeHue(int r, int g, int b)
{
    // The colour must not be grey: d = 0 would give NaN. Callers return on d == 0 before they ask
    // for the hue. Pure blue gives 4 sixths, two thirds of a turn.
    const int hi = std::max({r, g, b});
    const int d = hi - std::min({r, g, b});
    double sixths;
    if (hi == r)
        sixths = std::fmod(static_cast<double>(g - b) / d + 6.0, 6.0);
    else if (hi == g)
        sixths = static_cast<double>(b - r) / d + 2.0;
    else
        sixths = static_cast<double>(r - g) / d + 4.0;
    return sixths / 6.0;
}

// Brings a 12-bit value back to a byte, halves up: 2040 / 16 = 127.5 becomes 128 and 4080 becomes
// 255.
int Narrow(double v12)
{
    return static_cast<int>(std::floor(v12 / 16.0 + 0.5));
}

struct Rgb
{
    int r, g, b;
};

Rgb FromHls12(int hue, int saturation, int lightness)
{
    uint8_t r, g, b;
    // The function also returns the blue byte, which must agree with its output parameter.
    const uint8_t returned = Hls12ToRgb(hue, saturation, lightness, r, g, b);
    EXPECT_EQ(returned, b);
    return {r, g, b};
}

Rgb FromHcl(int hue, int chroma, int luma)
{
    uint8_t r, g, b;
    HclToRgb(hue, chroma, luma, r, g, b);
    return {r, g, b};
}

bool operator==(const Rgb& a, const Rgb& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// gtest prints colours in failure messages through this operator. It has to stay in the namespace
// of Rgb, where argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& os, const Rgb& c)
{
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Carries hue, saturation and lightness when filled by Hls12, and hue, chroma and luma when filled
// by Hcl.
struct Triple
{
    int a, b, c;
};

Triple Hls12(int r, int g, int b)
{
    int32_t h, s, l;
    RgbToHls12(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), h, s, l);
    return {h, s, l};
}

Triple Hcl(int r, int g, int b)
{
    int32_t h, c, y;
    RgbToHcl(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), h, c, y);
    return {h, c, y};
}

TEST(ColorModelsTest, TwelveBitModelsKnownColors)
{
    struct Case
    {
        int r, g, b;
        Triple hls, hcl;
    };
    // Luma weighs red, green and blue by 0.3, 0.59 and 0.11 and drops the fraction: blue gives
    // 4080 * 0.11 = 448.8, so 448. Greys have hue 0 in HLS but -1 in HCL. For 255,0,6 the HLS hue
    // is 4096 - 16.06, rounded to 4080; 255,0,5 would give 4083 and becomes 0.
    const Case cases[] = {
        {255, 0, 0, {0, 4080, 2040}, {0, 4080, 1224}},
        {0, 255, 0, {1365, 4080, 2040}, {1360, 4080, 2407}},
        {0, 0, 255, {2731, 4080, 2040}, {2720, 4080, 448}},
        {255, 0, 6, {4080, 4080, 2040}, {4064, 4080, 1234}},  // 4080 is kept
        {255, 0, 5, {0, 4080, 2040}, {4067, 4080, 1232}},     // above 4080 wraps to 0
        {128, 128, 128, {0, 0, 2048}, {-1, 0, 2048}},
        {200, 200, 200, {0, 0, 3200}, {-1, 0, 3200}},
        {0, 0, 0, {0, 0, 0}, {-1, 0, 0}},
        {255, 255, 255, {0, 0, 4080}, {-1, 0, 4080}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.r << "," << c.g << "," << c.b);
        const Triple hls = Hls12(c.r, c.g, c.b);
        EXPECT_EQ(hls.a, c.hls.a);
        EXPECT_EQ(hls.b, c.hls.b);
        EXPECT_EQ(hls.c, c.hls.c);
        const Triple hcl = Hcl(c.r, c.g, c.b);
        EXPECT_EQ(hcl.a, c.hcl.a);
        EXPECT_EQ(hcl.b, c.hcl.b);
        EXPECT_EQ(hcl.c, c.hcl.c);
    }
}

TEST(ColorModelsTest, TwelveBitInverseKnownValues)
{
    struct Case
    {
        // x and y are saturation and lightness in the HLS table, chroma and luma in the HCL table.
        int hue, x, y;
        Rgb rgb;
    };
    // Hue 680 at lightness 1020 is a dark yellow: red and green reach 2040, which narrows to 128,
    // and blue stays 0. With saturation 0 the hue plays no part, so 1234 gives a plain grey.
    const Case hls[] = {
        {0, 4080, 2040, {255, 0, 0}},
        {1360, 4080, 2040, {0, 255, 0}},
        {2720, 4080, 2040, {0, 0, 255}},
        {4080, 4080, 2040, {255, 0, 0}},
        {680, 4080, 1020, {128, 128, 0}},
        {1234, 0, 2048, {128, 128, 128}},
        {0, 4080, 4080, {255, 255, 255}},
        // Outside the scale: saturation and lightness clamped, hue modulo 4080.
        {1360, 9000, 2040, {0, 255, 0}},
        {0, 4080, -50, {0, 0, 0}},
        {1360 + 4080, 4080, 2040, {0, 255, 0}},
        {1360 - 4080, 4080, 2040, {0, 255, 0}},
    };
    for (const Case& c : hls)
        EXPECT_EQ(FromHls12(c.hue, c.x, c.y), c.rgb) << "HLS " << c.hue << "," << c.x << "," << c.y;

    // A negative hue means grey whatever the chroma, so 3000 changes nothing. Hue 0 with chroma
    // 2040 has a luma of 0.3 * 2040 = 612, so with luma 612 it needs neither scaling nor lifting
    // and gives 128,0,0.
    const Case hcl[] = {
        {-1, 0, 2048, {128, 128, 128}},
        {-1, 3000, 2048, {128, 128, 128}},
        {0, 4080, 1224, {255, 0, 0}},
        {1360, 4080, 2407, {0, 255, 0}},
        {2720, 4080, 448, {0, 0, 255}},
        {0, 4080, 0, {0, 0, 0}},           // below the chroma colour's luma: scaled
        {0, 4080, 4080, {255, 255, 255}},  // above it, brought down from 6936
        {0, 2040, 612, {128, 0, 0}},
        {4080, 4080, 2040, {128, 128, 128}},  // sextant 6: no chroma colour
        // Outside the scale: chroma and luma clamped.
        {0, 9000, 1224, {255, 0, 0}},
        {0, 4080, 9000, {255, 255, 255}},
        {1360, -5, 2048, {128, 128, 128}},
    };
    for (const Case& c : hcl)
        EXPECT_EQ(FromHcl(c.hue, c.x, c.y), c.rgb) << "HCL " << c.hue << "," << c.x << "," << c.y;
}

// RgbToHls12 against the floating hexcone: hue 4096 per turn, rounded, above
// 4080 wrapping to 0; saturation rounded and clamped; lightness the floor of
// the mean of the scaled max and min.
TEST(ColorModelsTest, RgbToHls12MatchesFloatingHexcone)
{
    // A failed ASSERT returns only from the lambda, so the remaining samples are still checked.
    // The return for greys likewise skips just one colour.
    ForSampledColors([](int r, int g, int b) {
        const Triple got = Hls12(r, g, b);
        const int hi = 16 * std::max({r, g, b});
        const int lo = 16 * std::min({r, g, b});
        const int d = hi - lo;
        // Both terms are multiples of 16, so unlike the 8-bit lightness this mean has no half to
        // settle.
        ASSERT_EQ(got.c, (hi + lo) / 2) << r << "," << g << "," << b;
        if (d == 0)
        {
            ASSERT_EQ(got.a, 0);
            ASSERT_EQ(got.b, 0);
            return;
        }
        bool hueEither;
        int hue = RoundHalfUp(HexconeHue(r, g, b) * 4096.0, hueEither);
        // At a half the converter may also have rounded down. Each candidate wraps on its own: if
        // the hue is 4081 it becomes 0, while its alternative 4080 is kept.
        int hueAlt = hue - 1;
        if (hue > 4080)
            hue = 0;
        if (hueAlt > 4080)
            hueAlt = 0;
        ASSERT_TRUE(got.a == hue || (hueEither && got.a == hueAlt))
            << r << "," << g << "," << b << " hue " << got.a << " reference " << hue;

        // The sums are multiples of 16, so the only one from 4080 up to 4096 is 4080 itself, where
        // both divisors are 4080.
        const double s =
            hi + lo < 4096 ? static_cast<double>(d) / (hi + lo) : static_cast<double>(d) / (8160 - hi - lo);
        bool satEither;
        // The ratio is scaled by 4096 but the range ends at 4080, so ratios close to 1 are
        // clamped.
        const int sat = std::min(4080, RoundHalfUp(4096.0 * s, satEither));
        ASSERT_TRUE(got.b == sat || (satEither && got.b == sat - 1))
            << r << "," << g << "," << b << " saturation " << got.b << " reference " << sat;
    });
}

// RgbToHcl against the floating hexcone: the hue (4080 per turn) within one
// step, chroma exact, luma the floor of 0.59 G + 0.3 R + 0.11 B.
TEST(ColorModelsTest, RgbToHclMatchesFloatingHexcone)
{
    ForSampledColors([](int r, int g, int b) {
        const Triple got = Hcl(r, g, b);
        const int d = 16 * (std::max({r, g, b}) - std::min({r, g, b}));
        ASSERT_EQ(got.b, d);
        const double luma = 16.0 * (0.59 * g + 0.3 * r + 0.11 * b);
        // The converter drops the fraction, so it may lie below the reference by less than one
        // step. The 1e-9 covers a floating result just under a whole number.
        ASSERT_TRUE(got.c <= luma + 1e-9 && luma - got.c < 1.0) << r << "," << g << "," << b;
        if (d == 0)
        {
            ASSERT_EQ(got.a, -1);
            return;
        }
        ASSERT_GE(got.a, 0);
        ASSERT_LT(got.a, 4080);
        double diff = std::fabs(got.a - HexconeHue(r, g, b) * 4080.0);
        // Takes the shorter way round the circle: hue 0 against 4079.5 is half a step apart, not
        // 4079.5.
        diff = std::min(diff, 4080.0 - diff);
        ASSERT_LT(diff, 1.0) << r << "," << g << "," << b << " hue " << got.a;
    });
}

// One channel over a turn of six sextants: it climbs from m1 to m2 in the first, holds m2 for two,
// falls in the fourth and holds m1 for the last two. Callers pass h + 1360 for red, h for green
// and h - 1360 for blue; the added turn keeps the blue argument from going negative.
double FloatHlsChannel(double h, double m1, double m2)
{
    const double x = std::fmod(h + 4080.0, 4080.0) / 680.0;
    if (x < 1.0)
        return m1 + (m2 - m1) * x;
    if (x < 3.0)
        return m2;
    // Tested before the falling part, so the last return sees only values from 3 up to 4.
    if (x >= 4.0)
        return m1;
    return m1 + (m2 - m1) * (4.0 - x);
}

bool Near(const Rgb& got, const Rgb& want)
{
    return std::abs(got.r - want.r) <= 1 && std::abs(got.g - want.g) <= 1 && std::abs(got.b - want.b) <= 1;
}

// Hls12ToRgb against the floating HLS model with 4080 hue steps per turn;
// integer steps may cost one byte.
TEST(ColorModelsTest, Hls12ToRgbMatchesFloatingModel)
{
    std::mt19937 rng(4080);
    std::uniform_int_distribution<int> hueOf(0, 4080);
    std::uniform_int_distribution<int> scale(0, 4080);
    for (int n = 0; n < 400000; ++n)
    {
        const int h = hueOf(rng);
        // Full saturation and middle lightness are forced at regular steps, since a random draw
        // hits one given value only about once in 4081. Multiples of 77 have both.
        const int s = n % 7 == 0 ? 4080 : scale(rng);
        const int l = n % 11 == 0 ? 2040 : scale(rng);
        // Both formulas give 2040 + s / 2 at l = 2040, so the branches meet. As m1 is 2 * l - m2,
        // the lightness stays midway between the two levels.
        const double m2 = l >= 2040 ? l + s - l * s / 4080.0 : l * (s + 4080.0) / 4080.0;
        const double m1 = 2.0 * l - m2;
        const Rgb want = s == 0 ? Rgb{Narrow(l), Narrow(l), Narrow(l)}
                                : Rgb{Narrow(FloatHlsChannel(h + 1360.0, m1, m2)), Narrow(FloatHlsChannel(h, m1, m2)),
                                      Narrow(FloatHlsChannel(h - 1360.0, m1, m2))};
        const Rgb got = FromHls12(h, s, l);
        ASSERT_TRUE(Near(got, want)) << h << "," << s << "," << l << ": " << got << " reference " << want;
    }
}

// HclToRgb against the same steps in floating point.
TEST(ColorModelsTest, HclToRgbMatchesFloatingModel)
{
    std::mt19937 rng(680);
    // -1 brings in the grey case. 4079 is the highest hue because 4080 / 680 = 6 would index past
    // the six rows of kSextants.
    std::uniform_int_distribution<int> hueOf(-1, 4079);
    std::uniform_int_distribution<int> scale(0, 4080);
    for (int n = 0; n < 400000; ++n)
    {
        const int h = hueOf(rng);
        const int c = n % 5 == 0 ? 4080 : scale(rng);
        const int y = scale(rng);
        Rgb want;
        if (c == 0 || h < 0)
        {
            want = {Narrow(y), Narrow(y), Narrow(y)};
        }
        else
        {
            const double p = h % 680;
            const double edge[4] = {0.0, static_cast<double>(c), p * c / 680.0, (680.0 - p) * c / 680.0};
            // A row names the entry of edge used for red, green and blue. Hue 700 is sextant 1
            // with p = 20: red falls to 660 / 680 of the chroma, green has all of it and blue
            // none.
            static const int kSextants[6][3] = {{1, 2, 0}, {3, 1, 0}, {0, 1, 2}, {0, 3, 1}, {2, 0, 1}, {1, 0, 3}};
            double ch[3];
            for (int i = 0; i < 3; ++i)
                ch[i] = edge[kSextants[h / 680][i]];
            const double o = 0.3 * ch[0] + 0.59 * ch[1] + 0.11 * ch[2];
            // Here o is the luma of the bare chroma colour. This branch implies o > 0, because y
            // is never negative, so the division is defined.
            if (y < o)
            {
                for (double& v : ch)
                    v *= y / o;
            }
            else
            {
                // The weights add up to 1, so adding y - o to all three channels moves the luma
                // from o to y and keeps the chroma.
                for (double& v : ch)
                    v += y - o;
                // If the largest channel passes 4080, the channels are drawn towards y by one
                // common factor that puts the largest on 4080. The luma stays y and the chroma
                // shrinks. Red with luma 4080 is lifted to 6936, and all its channels end at 4080.
                const double v = std::max({ch[0], ch[1], ch[2]});
                if (v > 4080.0)
                    for (double& x : ch)
                        x = y + (x - y) * (4080.0 - y) / (v - y);
            }
            want = {Narrow(ch[0]), Narrow(ch[1]), Narrow(ch[2])};
        }
        const Rgb got = FromHcl(h, c, y);
        ASSERT_TRUE(Near(got, want)) << h << "," << c << "," << y << ": " << got << " reference " << want;
    }
}

TEST(ColorModelsTest, RoundTrips)
{
    for (int v = 0; v < 256; ++v)
    {
        const Triple hls = Hls12(v, v, v);
        EXPECT_EQ(FromHls12(hls.a, hls.b, hls.c), (Rgb{v, v, v}));
        const Triple hcl = Hcl(v, v, v);
        EXPECT_EQ(FromHcl(hcl.a, hcl.b, hcl.c), (Rgb{v, v, v}));
    }

    // HCL keeps every colour within the truncation of hue, luma and edges.
    ForSampledColors([](int r, int g, int b) {
        // No grey shortcut is needed: a grey has hue -1 and chroma 0, which HclToRgb takes back as
        // they are.
        const Triple hcl = Hcl(r, g, b);
        const Rgb back = FromHcl(hcl.a, hcl.b, hcl.c);
        ASSERT_TRUE(std::abs(back.r - r) <= 2 && std::abs(back.g - g) <= 2 && std::abs(back.b - b) <= 2)
            << r << "," << g << "," << b << " came back as " << back;
    });

    // HLS on the red axis (hue 0 both ways) comes back within a byte.
    for (int r = 1; r < 256; ++r)
    {
        // Equal green and blue below red keep the hue at 0, where the 4096-step and 4080-step
        // scales meet, so the difference between the scales does not enter.
        for (int gb = 0; gb < r; ++gb)
        {
            const Triple hls = Hls12(r, gb, gb);
            ASSERT_EQ(hls.a, 0);
            const Rgb back = FromHls12(hls.a, hls.b, hls.c);
            ASSERT_TRUE(std::abs(back.r - r) <= 1 && std::abs(back.g - gb) <= 1 && std::abs(back.b - gb) <= 1)
                << r << "," << gb << " came back as " << back;
        }
    }
}

// RgbToHls12 turns 4096 steps per turn, Hls12ToRgb 4080: on the way back a
// hue lands further round, the more the higher it is.
TEST(ColorModelsTest, Hls12HueScalesDiffer)
{
    const Triple green = Hls12(0, 255, 0);
    EXPECT_EQ(green.a, 1365);  // 4096 / 3, where 4080 / 3 = 1360 is green going back
    // 1365 lies 5 steps past green, and a full channel rises by 6 per step: blue becomes 30, and
    // 30 / 16 = 1.9 rounds to 2.
    EXPECT_EQ(FromHls12(green.a, green.b, green.c), (Rgb{0, 255, 2}));
    const Triple blue = Hls12(0, 0, 255);
    EXPECT_EQ(blue.a, 2731);  // 2 x 4096 / 3, where 2720 is blue going back
    // 2731 is 11 steps past blue, so red rises to 66, and 66 / 16 = 4.1 rounds to 4.
    EXPECT_EQ(FromHls12(blue.a, blue.b, blue.c), (Rgb{4, 0, 255}));
    const Triple red = Hls12(255, 0, 0);
    EXPECT_EQ(FromHls12(red.a, red.b, red.c), (Rgb{255, 0, 0}));
}

}  // namespace
