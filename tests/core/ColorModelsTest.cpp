#include "core/ColorModels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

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
    const double f = x - std::floor(x);
    both = std::fabs(f - 0.5) < 1e-9;
    return static_cast<int>(std::floor(x + 0.5));
}

TEST(ColorModelsTest, RgbToHlsKnownColors)
{
    struct Case { int r, g, b, hue, saturation, lightness; };
    const Case cases[] = {
        {255, 0, 0, 0, 255, 128},
        {0, 255, 0, 85, 255, 128},
        {0, 0, 255, 171, 255, 128},
        {255, 0, 10, 254, 255, 128},
        {255, 0, 1, 0, 255, 127},  // hue quotient 256 wraps to 0
        {200, 200, 200, 0, 0, 200},
        {0, 0, 0, 0, 0, 0},
        {255, 255, 255, 0, 0, 255},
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
                if (d == 0)
                {
                    ASSERT_EQ(got.hue, 0);
                    ASSERT_EQ(got.saturation, 0);
                    continue;
                }

                double degrees;
                if (hi == r)
                    degrees = 60.0 * std::fmod(static_cast<double>(g - b) / d + 6.0, 6.0);
                else if (hi == g)
                    degrees = 60.0 * (static_cast<double>(b - r) / d + 2.0);
                else
                    degrees = 60.0 * (static_cast<double>(r - g) / d + 4.0);
                bool hueEither;
                const int hue = RoundHalfUp(degrees * 256.0 / 360.0, hueEither) & 255;
                const int hueDiff = (got.hue - hue) & 255;
                ASSERT_TRUE(hueDiff == 0 || (hueEither && hueDiff == 1))
                    << r << "," << g << "," << b << " hue " << got.hue << " reference " << hue;

                const double s = (hi + lo < 255) ? static_cast<double>(d) / (hi + lo)
                                                 : static_cast<double>(d) / (510 - hi - lo);
                bool satEither;
                const int sat = std::min(255, RoundHalfUp(256.0 * s, satEither));
                const int satDiff = got.saturation - sat;
                ASSERT_TRUE(satDiff == 0 || (satEither && satDiff == 1))
                    << r << "," << g << "," << b << " saturation " << got.saturation << " reference " << sat;
            }
        }
    }
}

}  // namespace
