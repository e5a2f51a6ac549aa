// Rounding forms shared by the pixel code. Each form is written once here;
// kernels that need a product or a mix call these instead of re-deriving them.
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

// An 8-bit value widened to 16 bits (0..255 onto 0..65535).
constexpr uint16_t Widen8To16(uint32_t v)
{
    return static_cast<uint16_t>(v * 257u);
}
