// Rounding forms of the compositing rows. Each form is written once, under
// its own name; the rows use exactly the form their formula names, because
// the forms differ in the last bit for some inputs.
//
//   M(x, y)        RoundedByteProduct (core/PixelMath.h): (t + (t >> 8) + 128) >> 8, t = x * y
//   table M[p]     the multiply table (core/SharedTables.h): (p + 128) / 255
//   Round255       ((x + 128) + ((x + 128) >> 8)) >> 8
//   Round255b      (x + (x >> 8) + 128) >> 8, the M form on one value
//   Round65535     ((x + 32768) + ((x + 32768) >> 16)) >> 16, the form of
//                  RoundedWordProduct (core/PixelMath.h) on one value
//   Lerp8          Lerp8 (core/PixelMath.h): a mix of a toward b by a 16.16 weight,
//                  rounded on |b - a|
//   Mix1616        (d * (65536 - r) + s * r + 32768) >> 16
//   AlphaWeight    an 8-bit alpha a as a 16.16 weight: a * 257 + 1 (255 gives 65536)
//   ScaleBy1616    (x * w) >> 16
//   MixRatio       f / u in 16.16 by division
//   U(Da)          the un-premultiply factor R[255][Da] of the reciprocal table
#pragma once

#include <cstdint>

#include "core/PixelMath.h"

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
