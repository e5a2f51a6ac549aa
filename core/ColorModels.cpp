/*
 * Converts 8-bit RGB to and from hue-based models in pure integer arithmetic. The two HLS encoders
 * share one path: a comparison key finds the largest and smallest channel in a table built at
 * compile time, and HueNumerator turns them into a hue. The decoders clamp saturation or chroma
 * and lightness or luma first, which keeps the later products inside 32 bits, and build the
 * channels on the 12-bit scale before narrowing them to bytes. The only shared state is constant
 * tables.
 */
#include "core/ColorModels.h"

#include <array>
#include <cstddef>

#include "core/PixelMath.h"

namespace
{

enum EChannel : uint8_t
{
    keRed,
    keGreen,
    keBlue
};

// Which channel counts as the maximum and which as the minimum in the HLS
// models: the first row whose conditions hold. Condition bits, set when
// true: r < g, r < b, g < b, b < r. Ties go the way the comparisons fall
// (equal hues either way).
enum : uint8_t
{
    kRLessG = 1,
    kRLessB = 2,
    kGLessB = 4,
    kBLessR = 8,
};

struct SExtremes
{
    EChannel max;
    EChannel min;
};

struct SExtremesRow
{
    uint8_t mask;   // conditions the row tests
    uint8_t value;  // their wanted values
    SExtremes extremes;
};

// The six rows exclude one another and together cover the 16 keys, even contradictory ones such as
// r < b with b < r, so no lookup entry keeps its default. A changed mask must preserve that.
constexpr SExtremesRow kExtremesRows[] = {
    {kRLessG | kRLessB | kGLessB, kRLessG | kRLessB | kGLessB, {keBlue, keRed}},
    {kRLessG | kRLessB | kGLessB, kRLessG | kRLessB, {keGreen, keRed}},
    {kRLessG | kRLessB, kRLessG, {keGreen, keBlue}},
    {kRLessG | kBLessR | kGLessB, kBLessR | kGLessB, {keRed, keGreen}},
    {kRLessG | kBLessR | kGLessB, kBLessR, {keRed, keBlue}},
    {kRLessG | kBLessR, 0, {keBlue, keGreen}},
};

// The rows resolved for each of the 16 condition keys.
constexpr std::array<SExtremes, 16> BuildExtremesLookup()
{
    std::array<SExtremes, 16> lookup{};
    for (int key = 0; key < 16; ++key)
    {
        for (const SExtremesRow& row : kExtremesRows)
        {
            if ((key & row.mask) == row.value)
            {
                lookup[static_cast<size_t>(key)] = row.extremes;
                break;
            }
        }
    }
    return lookup;
}
constexpr std::array<SExtremes, 16> kExtremesLookup = BuildExtremesLookup();

// The channels must not all be equal, or the callers would divide by a zero difference; they
// return early for grey. For r 10, g 200, b 30 the key is 1 + 2 = 3, which gives green as maximum
// and red as minimum.
SExtremes ExtremesOf(int r, int g, int b)
{
    const int key = (r < g ? kRLessG : 0) | (r < b ? kRLessB : 0) | (g < b ? kGLessB : 0) | (b < r ? kBLessR : 0);
    return kExtremesLookup[static_cast<size_t>(key)];
}

int ChannelOf(EChannel c, int r, int g, int b)
{
    return c == keRed ? r : (c == keGreen ? g : b);
}

// Hue numerator F of the hexcone, `unit` per sixth of a turn times 3 d:
// the hue is F / 3d, rounded.
int HueNumerator(EChannel max, int r, int g, int b, int d, int unit)
{
    // Between blue and red (g < b) the difference is negative, so a full turn of 6 d is added to
    // keep the numerator positive for the rounding division.
    switch (max)
    {
    case keRed: return g >= b ? unit * (g - b) : unit * (6 * d + g - b);
    case keGreen: return unit * (2 * d + b - r);
    default: return unit * (4 * d + r - g);
    }
}

int32_t Clamp12(int32_t v)
{
    return v < 0 ? 0 : (v > kScale12Max ? kScale12Max : v);
}

uint8_t Byte12(int32_t v)
{
    return static_cast<uint8_t>(Narrow12To8(v));
}

// One channel of Hls12ToRgb at hue h (0..4080).
int32_t HlsChannel(int32_t h, int32_t m1, int32_t m2)
{
    // The constants reduce to a ramp over one sextant: 48960 / 72 is 680, so the rise reaches m2
    // at hue 680. The fall gives 3840 - 2880 = 960, a full d, at hue 2040 and 0 at 2720; halfway,
    // at 2380, it gives d / 2.
    const int32_t d = m2 - m1;
    if (h < kHue12Sextant)
        return m1 + (h * d * 72) / 48960;
    if (h < 3 * kHue12Sextant)
        return m2;
    if (h >= 4 * kHue12Sextant)
        return m1;
    return m1 + (3840 - (h * 72) / 51) * d / 960;
}

// The pure chroma colour of each sextant (r, g, b) by edge: full chroma,
// rising edge, falling edge or 0.
enum EEdge : uint8_t
{
    keEdgeZero,
    keEdgeFull,
    keEdgeRising,
    keEdgeFalling
};

// Rows are indexed by hue / 680 and the entries index the edges array in HclToRgb, so the order of
// EEdge and of that array must stay the same.
constexpr EEdge kHclSextants[6][3] = {
    {keEdgeFull, keEdgeRising, keEdgeZero}, {keEdgeFalling, keEdgeFull, keEdgeZero},
    {keEdgeZero, keEdgeFull, keEdgeRising}, {keEdgeZero, keEdgeFalling, keEdgeFull},
    {keEdgeRising, keEdgeZero, keEdgeFull}, {keEdgeFull, keEdgeZero, keEdgeFalling},
};

int32_t Luma12(int32_t r, int32_t g, int32_t b)
{
    return (590 * g + 300 * r + 110 * b) / 1000;
}

}  // namespace

void RgbToHls(uint8_t red, uint8_t green, uint8_t blue, uint8_t& hue, uint8_t& saturation, uint8_t& lightness)
{
    const int r = red;
    const int g = green;
    const int b = blue;
    if (r == g && g == b)
    {
        hue = 0;
        saturation = 0;
        lightness = static_cast<uint8_t>(r);
        return;
    }

    const SExtremes e = ExtremesOf(r, g, b);
    const int hi = ChannelOf(e.max, r, g, b);
    const int lo = ChannelOf(e.min, r, g, b);
    const int d = hi - lo;
    const int l = (hi + lo + ((r ^ g ^ b) & 1)) >> 1;

    int h = (HueNumerator(e.max, r, g, b, d, 128) + (3 * d >> 1)) / (3 * d);
    // A hue just short of red rounds up to the full turn: 255, 0, 1 gives (195712 + 382) / 765 =
    // 256.
    if (h == 256)
        h = 0;

    const int s = l < 128 ? hi + lo : 510 - hi - lo;
    // The divisor cannot be 0, because that would need black or white, and greys have returned.
    // Pure red gives (65280 + 127) / 255 = 256, hence the clamp.
    int sat = (256 * d + (s >> 1)) / s;
    if (sat > 255)
        sat = 255;

    hue = static_cast<uint8_t>(h);
    saturation = static_cast<uint8_t>(sat);
    lightness = static_cast<uint8_t>(l);
}

void RgbToHls12(uint8_t red, uint8_t green, uint8_t blue, int32_t& hue, int32_t& saturation, int32_t& lightness)
{
    const int r = Widen8To12(red);
    const int g = Widen8To12(green);
    const int b = Widen8To12(blue);
    if (r == g && g == b)
    {
        hue = 0;
        saturation = 0;
        lightness = r;
        return;
    }

    const SExtremes e = ExtremesOf(r, g, b);
    const int hi = ChannelOf(e.max, r, g, b);
    const int lo = ChannelOf(e.min, r, g, b);
    const int d = hi - lo;
    const int l = (hi + lo) >> 1;

    int h = (HueNumerator(e.max, r, g, b, d, 2048) + (3 * d >> 1)) / (3 * d);
    if (h > kScale12Max)
        h = 0;

    const int s = l < 2048 ? hi + lo : 2 * kScale12Max - hi - lo;
    int sat = (4096 * d + (s >> 1)) / s;
    if (sat > kScale12Max)
        sat = kScale12Max;

    hue = h;
    saturation = sat;
    lightness = l;
}

uint8_t Hls12ToRgb(int32_t hue, int32_t saturation, int32_t lightness, uint8_t& red, uint8_t& green, uint8_t& blue)
{
    const int32_t s = Clamp12(saturation);
    const int32_t l = Clamp12(lightness);
    if (s == 0)
    {
        red = green = blue = Byte12(l);
        return blue;
    }

    int32_t h = hue % kHue12Turn;
    if (h < 0)
        h += kHue12Turn;
    const int32_t m2 = l >= 2040 ? l + s - (l * s) / kScale12Max : l * (s + kScale12Max) / kScale12Max;
    const int32_t m1 = 2 * l - m2;

    // Red at exactly 4080 is left unwrapped; HlsChannel gives m1 there just as it does at 0.
    int32_t hr = h + 2 * kHue12Sextant;
    if (hr > kHue12Turn)
        hr -= kHue12Turn;
    int32_t hb = h - 2 * kHue12Sextant;
    if (hb < 0)
        hb += kHue12Turn;

    red = Byte12(HlsChannel(hr, m1, m2));
    green = Byte12(HlsChannel(h, m1, m2));
    blue = Byte12(HlsChannel(hb, m1, m2));
    return blue;
}

void RgbToHcl(uint8_t red, uint8_t green, uint8_t blue, int32_t& hue, int32_t& chroma, int32_t& luma)
{
    const int32_t r = Widen8To12(red);
    const int32_t g = Widen8To12(green);
    const int32_t b = Widen8To12(blue);
    luma = Luma12(r, g, b);

    const int32_t hi = r > g ? (r > b ? r : b) : (g > b ? g : b);
    const int32_t lo = r < g ? (r < b ? r : b) : (g < b ? g : b);
    const int32_t c = hi - lo;
    chroma = c;
    // Grey has no hue and c would be a zero divisor. In the red case the smallest step below a
    // full turn is 16 * 680 / 4080, truncated to 2, so the hue ends at 4078 and stays within the
    // six sextants HclToRgb knows.
    if (c == 0)
        hue = -1;
    else if (r == hi)
        hue = (g - b) * kHue12Sextant / c + (b > g ? kHue12Turn : 0);
    else if (g == hi)
        hue = (b - r) * kHue12Sextant / c + 2 * kHue12Sextant;
    else
        hue = (r - g) * kHue12Sextant / c + 4 * kHue12Sextant;
}

void HclToRgb(int32_t hue, int32_t chroma, int32_t luma, uint8_t& red, uint8_t& green, uint8_t& blue)
{
    const int32_t c = Clamp12(chroma);
    const int32_t y = Clamp12(luma);
    if (c == 0 || hue < 0)
    {
        red = green = blue = Byte12(y);
        return;
    }

    int32_t ch[3] = {0, 0, 0};  // r, g, b
    const int32_t sextant = hue / kHue12Sextant;
    // A hue from 4080 on is not wrapped: the channels stay 0 and the result is the grey of the
    // wanted luma.
    if (sextant < 6)
    {
        const int32_t p = hue % kHue12Sextant;
        const int32_t edges[4] = {0, c, p * c / kHue12Sextant, (kHue12Sextant - p) * c / kHue12Sextant};
        for (int i = 0; i < 3; ++i)
            ch[i] = edges[kHclSextants[sextant][i]];
    }

    const int32_t o = Luma12(ch[0], ch[1], ch[2]);
    // Here o is above y and so above 0, which makes the division valid.
    if (y < o)
    {
        for (int32_t& v : ch)
            v = v * y / o;
    }
    else
    {
        int32_t v = 0;
        for (int32_t& x : ch)
        {
            x += y - o;
            if (x > v)
                v = x;
        }
        if (v > kScale12Max)
        {
            // v > 4080 >= Y, so v - Y > 0.
            const int32_t w = kScale12Max - y;
            // Compresses the channels around y so that the largest lands exactly on 4080. Hue 0,
            // chroma 4080, luma 2040: o is 1224, the channels become 4896, 816, 816, w is 2040 and
            // shift 583, giving 4080, 1165, 1165 and the bytes 255, 73, 73.
            const int32_t shift = y - y * w / (v - y);
            for (int32_t& x : ch)
                x = x * w / (v - y) + shift;
        }
    }
    red = Byte12(ch[0]);
    green = Byte12(ch[1]);
    blue = Byte12(ch[2]);
}
