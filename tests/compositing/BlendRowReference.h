// Scalar reference forms for the Normal and 16-bit blend rows, written out
// plainly from their formulas.
#pragma once

#include <cstdint>

#include "BlendRowHarness.h"
#include "compositing/BlendRanges.h"

namespace blendrow
{

inline uint32_t RefRound255(uint32_t x)
{
    return ((x + 128) + ((x + 128) >> 8)) >> 8;
}

inline uint32_t RefRound65535(uint64_t x)
{
    return static_cast<uint32_t>(((x + 32768) + ((x + 32768) >> 16)) >> 16);
}

inline uint32_t RefMix(uint32_t a, uint32_t b, uint64_t w)
{
    if (b > a)
        return a + static_cast<uint32_t>(((b - a) * w + 32768) >> 16);
    return a - static_cast<uint32_t>(((a - b) * w + 32768) >> 16);
}

// A channel value of format s in the depth of format d.
inline uint32_t RefDepth(uint32_t v, const SFormat& s, const SFormat& d)
{
    if (d.wide && !s.wide)
        return v * 257;
    if (!d.wide && s.wide)
        return v >> 8;
    return v;
}

// The 8-bit level of a channel value.
inline uint32_t Level(uint32_t v, const SFormat& f)
{
    return f.wide ? v >> 8 : v;
}

// Blend-range weight of pixel i on 8-bit levels (high bytes of 16-bit values).
inline uint32_t RefWeight(const uint8_t* dst, const SFormat& D, const uint8_t* src, const SFormat& S, int i,
                          const BlendRangeTable& t, uint32_t f)
{
    auto sv = [&](int ch) { return Level(Get(src, S, i, ch), S); };
    auto dv = [&](int ch) { return Level(Get(dst, D, i, ch), D); };
    const uint32_t sa = S.alpha ? sv(S.colours) : 255;
    const uint32_t da = D.alpha ? dv(D.colours) : 255;
    uint32_t w = 255;
    if (S.colours == 3)
    {
        if (!t.layerLumaOff && sa != 0)
            w = t.layerLuma[(77 * sv(2) + 151 * sv(1) + 28 * sv(0)) >> 8];
        if (!t.underlyingLumaOff && da != 0)
            w = RefRound255(w * t.underlyingLuma[(77 * dv(2) + 151 * dv(1) + 28 * dv(0)) >> 8]);
        if (sa != 0)
            w = RefRound255(RefRound255(RefRound255(w * t.layerRed[sv(2)]) * t.layerGreen[sv(1)]) * t.layerBlue[sv(0)]);
        if (da != 0)
            w = RefRound255(RefRound255(RefRound255(w * t.underlyingRed[dv(2)]) * t.underlyingGreen[dv(1)]) *
                            t.underlyingBlue[dv(0)]);
    }
    else
    {
        if (sa != 0)
            w = t.layerRed[sv(0)];
        if (da != 0)
            w = RefRound255(w * t.underlyingRed[dv(0)]);
    }
    return RefRound255(w * f);
}

}  // namespace blendrow
