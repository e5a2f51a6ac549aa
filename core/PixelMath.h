// Rounding forms shared by the pixel code. Each form is written once here,
// under its own name; kernels use exactly the form their formula names,
// because the forms differ in the last bit for some inputs.
//
//   M(x, y)        RoundedByteProduct: (t + (t >> 8) + 128) >> 8, t = x * y
//   table M[p]     the multiply table (core/SharedTables.h): (p + 128) / 255
//   Round255       ((x + 128) + ((x + 128) >> 8)) >> 8
//   Round255b      (x + (x >> 8) + 128) >> 8, the M form on one value
//   Round65535     ((x + 32768) + ((x + 32768) >> 16)) >> 16, the form of
//                  RoundedWordProduct on one value
//   Lerp8          a mix of a toward b by a 16.16 weight, rounded on |b - a|
//   Mix1616        (d * (65536 - r) + s * r + 32768) >> 16
//   AlphaWeight    an 8-bit alpha a as a 16.16 weight: a * 257 + 1 (255 gives 65536)
//   ScaleBy1616    (x * w) >> 16
//   MixRatio       f / u in 16.16 by division
//   U(Da)          the un-premultiply factor R[255][Da] of the reciprocal table
#pragma once

#include <cstdint>

// Rounded product of two bytes scaled back to 0..255:
// M(x, y) = (t + (t >> 8) + 128) >> 8 with t = x * y.
// Differs from the multiply table ((t + 128) / 255) for 152 byte pairs.
constexpr uint32_t RoundedByteProduct(uint32_t x, uint32_t y)
{
    const uint32_t t = x * y;
    return (t + (t >> 8) + 128) >> 8;
}

// Rounded product of two 16-bit values scaled back to 0..65535:
// M16(x, y) = (((t + 32768) >> 16) + t + 32768) >> 16 with t = x * y
// (unsigned 32-bit). The same expression as PremultiplyWordTruncated below.
constexpr uint32_t RoundedWordProduct(uint32_t x, uint32_t y)
{
    const uint32_t t = x * y + 32768u;
    return (t + (t >> 16)) >> 16;
}

// Mix of a toward b by a 16.16 weight w (0..65536), rounded:
// a + (((b - a) w + 32768) >> 16) when b > a, else a - (((a - b) w + 32768) >> 16).
// Serves 8- and 16-bit values alike (the products fit unsigned 32 bits).
constexpr uint32_t Lerp8(uint32_t a, uint32_t b, uint32_t w)
{
    return b > a ? a + (((b - a) * w + 32768u) >> 16) : a - (((a - b) * w + 32768u) >> 16);
}

// An 8-bit value widened to 16 bits (0..255 onto 0..65535).
constexpr uint16_t Widen8To16(uint32_t v)
{
    return static_cast<uint16_t>(v * 257u);
}

// A real value truncated toward zero and clamped to 0..255 (NaN gives 0).
// Clamping happens before the conversion, so no value is out of range for it.
constexpr uint8_t TruncateToByte(double v)
{
    return v >= 255.0 ? uint8_t{255} : (v >= 1.0 ? static_cast<uint8_t>(v) : uint8_t{0});
}

// A signed integer clamped to 0..255.
constexpr uint8_t ClampToByte(int64_t v)
{
    return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// Grey of three colour channels of one depth (8 or 16 bits):
// (77 R + 151 G + 28 B) >> 8.
constexpr uint32_t GreyFromRGB(uint32_t r, uint32_t g, uint32_t b)
{
    return (77u * r + 151u * g + 28u * b) >> 8;
}

// Grey of a COLORREF (red in the low byte, then green and blue).
constexpr uint32_t GreyOfColorRef(uint32_t color)
{
    return GreyFromRGB(color & 0xFFu, (color >> 8) & 0xFFu, (color >> 16) & 0xFFu);
}

// Colour byte c of a premultiplied pixel with alpha a brought back to straight
// colour, rounded: min(255, (c * 255 + a / 2) / a); alpha 0 gives 0.
constexpr uint32_t RoundedUnpremultiply(uint32_t c, uint32_t a)
{
    if (a == 0)
        return 0;
    const uint32_t v = (c * 255u + a / 2u) / a;
    return v < 255u ? v : 255u;
}

// Premultiply forms of the copy rows, kept apart from RoundedByteProduct
// (which PremultiplyColor and the view converters use): the rounding term
// enters before the >> 8 correction instead of after it. For a in 1..254 the
// two differ in 24 (c, a) pairs, where this form is one higher (c 229, a 152
// gives 137 against 136). Alpha 0 and full alpha are handled by the callers
// (all zero, unchanged).
//   8-bit:  t = c * a + 128,   (t + (t >> 8)) >> 8
//   16-bit: t = c * a + 32768, (t + (t >> 16)) >> 16   (fits unsigned 32-bit)
constexpr uint32_t PremultiplyByteTruncated(uint32_t c, uint32_t a)
{
    const uint32_t t = c * a + 128u;
    return (t + (t >> 8)) >> 8;
}

constexpr uint32_t PremultiplyWordTruncated(uint32_t c, uint32_t a)
{
    const uint32_t t = c * a + 32768u;
    return (t + (t >> 16)) >> 16;
}

// Unpremultiply forms of the copy rows: integer division, truncated, and a
// channel at or above its alpha saturates (unlike RoundedUnpremultiply).
// Alpha 0 and full alpha are handled by the callers.
//   8-bit:  c < a ? c * 255 / a : 255
//   16-bit: c < a ? c * 65535 / a : 65535
constexpr uint32_t UnpremultiplyByteTruncated(uint32_t c, uint32_t a)
{
    return c < a ? c * 255u / a : 255u;
}

constexpr uint32_t UnpremultiplyWordTruncated(uint32_t c, uint32_t a)
{
    return c < a ? c * 65535u / a : 65535u;
}

// 8-bit values on the 12-bit scale (0..4080 = 255 x 16) and back.
// Narrowing rounds halves up: (v + 8) >> 4, the same value as
// (v >> 4) + ((v >> 3) & 1).
constexpr int32_t Widen8To12(int32_t v)
{
    return v * 16;
}

constexpr int32_t Narrow12To8(int32_t v)
{
    return (v + 8) >> 4;
}

// Soft mask blend of an unfiltered value o toward a processed value p by a
// mask byte m: f = (255 - m) o + m p + 128, (f + (f >> 8)) >> 8. For bytes
// this is (o (255 - m) + p m) / 255 rounded to nearest, exactly. 16-bit
// values keep the same divisor-255 approximation, so m = 255 with p = 65535
// gives 65534.
constexpr uint32_t MaskSoftBlend(uint32_t o, uint32_t p, uint32_t m)
{
    const uint32_t f = (255u - m) * o + m * p + 128u;
    return (f + (f >> 8)) >> 8;
}

// A 16-bit alpha a scaled by a mask byte m: t = m a + 128, (t + (t >> 8)) >> 8
// (the truncated byte premultiply form applied to a word; m = 255 with
// a = 65535 gives 65534).
constexpr uint32_t MaskScaleWord(uint32_t a, uint32_t m)
{
    return PremultiplyByteTruncated(a, m);
}

// ((x + 128) + ((x + 128) >> 8)) >> 8: x / 255 rounded, for x in 0 .. 65535 * 255.
constexpr uint32_t Round255(uint32_t x)
{
    const uint32_t t = x + 128u;
    return (t + (t >> 8)) >> 8;
}

// (x + (x >> 8) + 128) >> 8 for x >= 0: RoundedByteProduct applied to a value
// that is already a product or a sum of products.
constexpr uint32_t Round255b(uint32_t x)
{
    return RoundedByteProduct(x, 1u);
}

// ((x + 32768) + ((x + 32768) >> 16)) >> 16: x / 65535 rounded, for x up to
// 65535 * 65535 and sums of such products.
constexpr uint32_t Round65535(uint64_t x)
{
    const uint64_t t = x + 32768u;
    return static_cast<uint32_t>((t + (t >> 16)) >> 16);
}

// Mix of d toward s by a 16.16 ratio r (0 .. 65536), rounding the sum:
// (d * (65536 - r) + s * r + 32768) >> 16. For 8-bit values.
constexpr uint32_t Mix1616(uint32_t d, uint32_t s, uint32_t r)
{
    return (d * (65536u - r) + s * r + 32768u) >> 16;
}

// An opacity field brought into 0..255 before it indexes a product table.
constexpr uint32_t ClampOpacity(int opacity)
{
    return ClampToByte(opacity);
}

// An 8-bit alpha (or opacity) as a 16.16 weight: a * 257 + 1, so 0 gives 1
// and 255 gives 65536.
constexpr uint32_t AlphaWeight(uint32_t a)
{
    return a * 257u + 1u;
}

// x scaled by a 16.16 weight, truncated: (x * w) >> 16.
constexpr uint32_t ScaleBy1616(uint32_t x, uint32_t w)
{
    return static_cast<uint32_t>((static_cast<uint64_t>(x) * w) >> 16);
}

// The mix ratio f / u of source-over in 16.16 by division: 65536 when f = u,
// 0 when u = 0, else (u / 2 + f * 65536) / u. f and u share one scale (8 or
// 16 bits) and f <= u.
constexpr uint32_t MixRatio(uint32_t f, uint32_t u)
{
    if (f == u)
        return 65536u;
    if (u == 0)
        return 0;
    return static_cast<uint32_t>((u / 2u + (static_cast<uint64_t>(f) << 16)) / u);
}

// An entry of the reciprocal table R (256 x 256, index f * 256 + u):
// (f * 65536 + u / 2) / u, 0 in column 0.
inline uint32_t ReciprocalRatio(const uint32_t* reciprocal, uint32_t f, uint32_t u)
{
    return reciprocal[f * 256u + u];
}

// U(Da) = R[255][Da], the 16.16 factor that brings a value premultiplied by
// Da back to full scale; U(0) = 0 (column 0 of the table holds 0).
inline uint32_t UnpremultiplyFactor(const uint32_t* reciprocal, uint32_t da)
{
    return da == 0 ? 0u : reciprocal[255u * 256u + da];
}
