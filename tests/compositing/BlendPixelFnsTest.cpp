// Mode functions of the generic 8-bit blend rows against scalar references.
#include <gtest/gtest.h>

#include <cstdlib>

#include "BlendTestTables.h"
#include "compositing/BlendPixelFns.h"
#include "core/ColorModels.h"

using namespace blendtest;

namespace
{

using Channel = uint32_t (*)(uint32_t, uint32_t, uint32_t, uint32_t);
using Reference = uint32_t (*)(uint32_t d, uint32_t s);

// clang-format off
uint32_t RefDarken(uint32_t d, uint32_t s) { return d < s ? d : s; }
uint32_t RefLighten(uint32_t d, uint32_t s) { return d > s ? d : s; }
uint32_t RefMultiply(uint32_t d, uint32_t s) { return Mt(d * s); }
uint32_t RefScreen(uint32_t d, uint32_t s) { return 255 - Mt((255 - s) * (255 - d)); }
// Both halves divide by 128 with a truncating shift, so they stop short of the ends: d 127 with s
// 255 gives 32385 >> 7 = 253, not 255.
uint32_t RefOverlay(uint32_t d, uint32_t s) { return d < 128 ? (d * s) >> 7 : 255 - (((255 - d) * (255 - s)) >> 7); }
uint32_t RefHardLight(uint32_t d, uint32_t s) { return s < 128 ? (d * s) >> 7 : 255 - (((255 - d) * (255 - s)) >> 7); }
// The sum of the two products stays within 255 * 255 and is rounded once, so two whites cancel to
// 0 and white with black gives 255.
uint32_t RefExclusion(uint32_t d, uint32_t s) { return Mt((255 - s) * d + (255 - d) * s); }
// clang-format on

struct CChannelCase
{
    const char* name;
    Channel fn;
    // The plain mode result at full weight; the test adds the mix with the destination itself.
    Reference g;
};

// BlendDifference is left out because its weight acts on the source instead of mixing the result,
// so the shared expectation below doesn't hold for it.
const CChannelCase kChannelCases[] = {
    {"Darken", BlendDarken, RefDarken},          {"Lighten", BlendLighten, RefLighten},
    {"Multiply", BlendMultiply, RefMultiply},    {"Screen", BlendScreen, RefScreen},
    {"Overlay", BlendOverlay, RefOverlay},       {"HardLight", BlendHardLight, RefHardLight},
    {"Exclusion", BlendExclusion, RefExclusion},
};

// The base fixture installs the test tables before each test, so functions that look up products
// and the references that use Mt round alike.
class BlendPixelFns : public BlendTablesTest
{
};

}  // namespace

TEST_F(BlendPixelFns, PerChannelModesMatchTheirFormulaOverAllBytePairs)
{
    const uint32_t weights[] = {255, 0, 1, 128, 200};
    for (const CChannelCase& c : kChannelCases)
        for (uint32_t w : weights)
            for (uint32_t d = 0; d < 256; ++d)
                for (uint32_t s = 0; s < 256; ++s)
                {
                    // The two weights add up to 255, so the sum never passes 65025 and is rounded
                    // once. Multiply with d 200, s 100, w 128: g = 78, then (128 * 78 + 127 * 200
                    // + 128) / 255 = 139. Rounding each product separately could differ by one.
                    const uint32_t want = Mt(w * c.g(d, s) + (255 - w) * d);
                    ASSERT_EQ(c.fn(d, s, w, 255 - w), want) << c.name << " w " << w << " d " << d << " s " << s;
                }
}

TEST_F(BlendPixelFns, DifferenceScalesTheSourceAndIsNotMixed)
{
    for (uint32_t w : {255u, 128u, 0u})
        for (uint32_t d = 0; d < 256; ++d)
            for (uint32_t s = 0; s < 256; ++s)
            {
                // The weight shrinks the source before the subtraction, so w = 0 leaves d. With d
                // 100, s 200, w 128 the scaled source is 100 and the result 0, where a mix with
                // the full difference would stay at 100. The signed type is needed because t may
                // exceed d.
                const int t = static_cast<int>(Mt(s * w));
                ASSERT_EQ(BlendDifference(d, s, w, 255 - w), static_cast<uint32_t>(std::abs(static_cast<int>(d) - t)));
            }
    EXPECT_EQ(BlendDifference(200, 100, 128, 127), 150u);
}

TEST_F(BlendPixelFns, WorkedValues)
{
    EXPECT_EQ(BlendHardLight(255, 127, 255, 0), 253u);
    EXPECT_EQ(BlendHardLight(0, 128, 255, 0), 2u);
    EXPECT_EQ(BlendOverlay(127, 255, 255, 0), 253u);
    EXPECT_EQ(BlendScreen(0, 0, 255, 0), 0u);
    EXPECT_EQ(BlendScreen(255, 0, 255, 0), 255u);
}

// Over an opaque destination (Da = 255, f = 255: u = 255, k = 255).
TEST_F(BlendPixelFns, DodgeAndBurnAtTheirExtremes)
{
    for (uint32_t d = 0; d < 256; ++d)
    {
        uint8_t dst = static_cast<uint8_t>(d);
        const uint8_t white = 255, black = 0;
        BlendDodgeInPlace(&dst, &white, 255, 255, 255, 255);
        // A zero base wins over a white source: black stays black, and any other base goes to 255.
        EXPECT_EQ(dst, d > 0 ? 255 : 0) << d;
        dst = static_cast<uint8_t>(d);
        BlendBurnInPlace(&dst, &black, 255, 255, 255, 255);
        // The mirror of dodge: a white base survives a black source, and any other base drops to
        // 0.
        EXPECT_EQ(dst, d == 255 ? 255 : 0) << d;
    }
}

TEST_F(BlendPixelFns, DodgeAndBurnMatchTheirFormula)
{
    struct
    {
        uint32_t k, f;
    } const cases[] = {{255, 255}, {128, 200}, {0, 255}, {255, 1}, {77, 128}};
    for (const auto& c : cases)
        for (uint32_t d = 0; d < 256; ++d)
            for (uint32_t s = 0; s < 256; ++s)
            {
                const uint8_t src = static_cast<uint8_t>(s);
                uint8_t dst = static_cast<uint8_t>(d);
                BlendDodgeInPlace(&dst, &src, c.k, c.f, 255, 255);
                uint32_t t = Mt(s * c.f), want;
                // The zero product is tested first so that a black base stays 0 even when t is
                // 255, and t == 255 is caught before it becomes a zero divisor. With k 128, f 200,
                // d 100, s 128: t = 100 and 12800 / 155 = 82.
                if (d * c.k == 0)
                    want = 0;
                else if (t == 255)
                    want = 255;
                else
                    want = std::min<uint32_t>(255, d * c.k / (255 - t));
                ASSERT_EQ(dst, want) << "dodge k " << c.k << " f " << c.f << " d " << d << " s " << s;

                // Dodge has overwritten dst, so the base is put back before burn runs.
                dst = static_cast<uint8_t>(d);
                BlendBurnInPlace(&dst, &src, c.k, c.f, 255, 255);
                t = Mt((255 - s) * c.f);
                if ((255 - d) * c.k == 0)
                    want = 255;
                else if (t == 255)
                    want = 0;
                else
                {
                    // The quotient can pass 255, and 255 - q would then wrap as unsigned. With k
                    // and f 255, d 0, s 55: t = 200 and q = 65025 / 55 = 1182, so the result is 0.
                    const uint32_t q = (255 - d) * c.k / (255 - t);
                    want = q > 255 ? 0 : 255 - q;
                }
                ASSERT_EQ(dst, want) << "burn k " << c.k << " f " << c.f << " d " << d << " s " << s;
            }
}

TEST_F(BlendPixelFns, SoftLightMatchesItsFormula)
{
    const uint8_t* sq = TestTables().sqrtTable.data();
    struct
    {
        uint32_t f, u, da;
    } const cases[] = {{255, 255, 255}, {128, 192, 128}, {200, 200, 0}, {1, 255, 255}};
    for (const auto& c : cases)
    {
        // The fraction f / u in 16-bit fixed point, rounded as in the reciprocal table: 128 / 192
        // becomes 43691. Each case keeps f no larger than u, so 65536 - r below can't go negative.
        const uint32_t r = (c.f * 65536u + c.u / 2) / c.u;
        for (int d = 0; d < 256; ++d)
            for (int s = 0; s < 256; ++s)
            {
                // Pulls the base towards 128 as the destination alpha falls: da 255 gives d
                // itself, da 0 gives 128 for every d, and d 0 with da 128 gives 64. The offset
                // 32640 is 128 * 255, which keeps the sum from going below zero.
                const int b = static_cast<int>(Mt(static_cast<uint32_t>(32640 + (d - 128) * static_cast<int>(c.da))));
                // At s = 128 the first weight is -1, but the sum stays positive because Mt(b * b)
                // is never more than b. Above 128 the two weights add up to 254, so a white source
                // on a white base gives 254.
                const uint32_t g =
                    s <= 128 ? Mt(static_cast<uint32_t>((255 - 2 * s) * static_cast<int>(Mt(b * b)) + 2 * s * b))
                             : Mt(static_cast<uint32_t>(2 * ((s - 128) * sq[b] + (255 - s) * b)));
                const uint32_t want = (g * r + (65536u - r) * static_cast<uint32_t>(d)) >> 16;
                const uint8_t src = static_cast<uint8_t>(s);
                uint8_t dst = static_cast<uint8_t>(d);
                BlendSoftLightInPlace(&dst, &src, 0, c.f, c.u, c.da);
                ASSERT_EQ(dst, want) << "f " << c.f << " d " << d << " s " << s;
            }
    }
}

// A middle source leaves an opaque base within one step.
TEST_F(BlendPixelFns, SoftLightWithMiddleSourceKeepsTheBase)
{
    const uint8_t src = 128;
    for (int d = 0; d < 256; ++d)
    {
        uint8_t dst = static_cast<uint8_t>(d);
        BlendSoftLightInPlace(&dst, &src, 255, 255, 255, 255);
        // By the formula a base of 128 gives 256 * 128 - 64 = 32704, which rounds back to 128.
        EXPECT_LE(std::abs(dst - d), 1) << d;
    }
}

TEST_F(BlendPixelFns, WholePixelModesTakeTheirComponents)
{
    using Whole = void (*)(const int32_t*, const int32_t*, uint8_t*);
    // which side each component comes from: 0 destination, 1 source
    struct
    {
        const char* name;
        Whole fn;
        bool hcl;
        // Indexed like the converters' outputs, so entry i picks the side for component i of the
        // colour model.
        int from[3];
    } const cases[] = {
        {"Hue", BlendHue, true, {1, 0, 0}},
        {"Saturation", BlendSaturation, true, {0, 1, 0}},
        {"Color", BlendColor, true, {1, 1, 0}},
        {"HueHLS", BlendHueHLS, false, {1, 0, 0}},
        {"SaturationHLS", BlendSaturationHLS, false, {0, 1, 0}},
        {"ColorHLS", BlendColorHLS, false, {1, 1, 0}},
        {"LightnessHLS", BlendLightnessHLS, false, {0, 0, 1}},
    };
    const uint8_t pixels[][3] = {{200, 40, 90}, {10, 220, 130}, {128, 128, 128}, {0, 0, 255}, {255, 255, 0}};
    for (const auto& c : cases)
        for (const auto& dp : pixels)
            for (const auto& sp : pixels)
            {
                int32_t dm[3], sm[3];
                if (c.hcl)
                {
                    RgbToHcl(dp[0], dp[1], dp[2], dm[0], dm[1], dm[2]);
                    RgbToHcl(sp[0], sp[1], sp[2], sm[0], sm[1], sm[2]);
                }
                else
                {
                    RgbToHls12(dp[0], dp[1], dp[2], dm[0], dm[1], dm[2]);
                    RgbToHls12(sp[0], sp[1], sp[2], sm[0], sm[1], sm[2]);
                }
                int32_t t[3];
                for (int i = 0; i < 3; ++i)
                    t[i] = c.from[i] ? sm[i] : dm[i];
                uint8_t want[3], got[3];
                if (c.hcl)
                    HclToRgb(t[0], t[1], t[2], want[0], want[1], want[2]);
                else
                    Hls12ToRgb(t[0], t[1], t[2], want[0], want[1], want[2]);
                // The function gets components already converted and writes red, green, blue. The
                // expected pixel goes through the same converters, so the comparison can be exact.
                c.fn(dm, sm, got);
                for (int i = 0; i < 3; ++i)
                    EXPECT_EQ(got[i], want[i]) << c.name << " channel " << i;
            }
}

// Any colour under the lightness of a white source turns white.
TEST_F(BlendPixelFns, LightnessHlsOfWhiteIsWhite)
{
    int32_t dm[3], sm[3];
    RgbToHls12(200, 40, 90, dm[0], dm[1], dm[2]);
    RgbToHls12(255, 255, 255, sm[0], sm[1], sm[2]);
    uint8_t rgb[3];
    // White has the highest lightness, so the hue and saturation kept from the destination no
    // longer show.
    BlendLightnessHLS(dm, sm, rgb);
    EXPECT_EQ(rgb[0], 255);
    EXPECT_EQ(rgb[1], 255);
    EXPECT_EQ(rgb[2], 255);
}
