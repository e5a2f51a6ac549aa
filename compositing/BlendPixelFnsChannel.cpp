// Per-channel and in-place mode functions of the generic 8-bit rows.
#include "compositing/BlendPixelFns.h"

#include "core/SharedTables.h"

namespace
{

// M[w * g + v * d]: the mode result mixed with the base by the weight.
inline uint32_t MixByWeight(const uint8_t* mul, uint32_t d, uint32_t g, uint32_t w, uint32_t v)
{
    return mul[w * g + v * d];
}

// (x * y) >> 7 below the split, 255 - (((255 - x)(255 - y)) >> 7) above it.
inline uint32_t OverlayCurve(uint32_t d, uint32_t s, bool low)
{
    return low ? (d * s) >> 7 : 255u - (((255u - d) * (255u - s)) >> 7);
}

}  // namespace

uint32_t BlendDarken(uint32_t d, uint32_t s, uint32_t w, uint32_t v)
{
    return MixByWeight(GetMultiplyTable(), d, d < s ? d : s, w, v);
}

uint32_t BlendLighten(uint32_t d, uint32_t s, uint32_t w, uint32_t v)
{
    return MixByWeight(GetMultiplyTable(), d, d > s ? d : s, w, v);
}

uint32_t BlendMultiply(uint32_t d, uint32_t s, uint32_t w, uint32_t v)
{
    const uint8_t* mul = GetMultiplyTable();
    return MixByWeight(mul, d, mul[d * s], w, v);
}

uint32_t BlendScreen(uint32_t d, uint32_t s, uint32_t w, uint32_t v)
{
    const uint8_t* mul = GetMultiplyTable();
    return MixByWeight(mul, d, 255u - mul[(255u - s) * (255u - d)], w, v);
}

uint32_t BlendOverlay(uint32_t d, uint32_t s, uint32_t w, uint32_t v)
{
    return MixByWeight(GetMultiplyTable(), d, OverlayCurve(d, s, d < 128u), w, v);
}

uint32_t BlendHardLight(uint32_t d, uint32_t s, uint32_t w, uint32_t v)
{
    return MixByWeight(GetMultiplyTable(), d, OverlayCurve(d, s, s < 128u), w, v);
}

// The weight scales the source; the result is not mixed with the base.
uint32_t BlendDifference(uint32_t d, uint32_t s, uint32_t w, uint32_t)
{
    const uint32_t t = GetMultiplyTable()[s * w];
    return d > t ? d - t : t - d;
}

uint32_t BlendExclusion(uint32_t d, uint32_t s, uint32_t w, uint32_t v)
{
    const uint8_t* mul = GetMultiplyTable();
    return MixByWeight(mul, d, mul[(255u - s) * d + (255u - d) * s], w, v);
}

// t = M[s f]; 0 when d k = 0, 255 when t = 255, else min(255, d k / (255 - t)).
void BlendDodgeInPlace(uint8_t* dst, const uint8_t* src, uint32_t k, uint32_t f, uint32_t, uint32_t)
{
    const uint32_t t = GetMultiplyTable()[*src * f];
    const uint32_t n = *dst * k;
    uint32_t out;
    if (n == 0)
        out = 0;
    else if (t == 255u)
        out = 255;
    else
    {
        const uint32_t q = n / (255u - t);
        out = q < 255u ? q : 255u;
    }
    *dst = static_cast<uint8_t>(out);
}

// t = M[(255 - s) f]; 255 when (255 - d) k = 0, 0 when t = 255, else
// q = (255 - d) k / (255 - t) and 255 - q, or 0 when q > 255.
void BlendBurnInPlace(uint8_t* dst, const uint8_t* src, uint32_t k, uint32_t f, uint32_t, uint32_t)
{
    const uint32_t t = GetMultiplyTable()[(255u - *src) * f];
    const uint32_t n = (255u - *dst) * k;
    uint32_t out;
    if (n == 0)
        out = 255;
    else if (t == 255u)
        out = 0;
    else
    {
        const uint32_t q = n / (255u - t);
        out = q > 255u ? 0u : 255u - q;
    }
    *dst = static_cast<uint8_t>(out);
}

// b = M[32640 + (d - 128) Da] pulls the base toward 128 where the destination
// is transparent; g = M[(255 - 2s) M[b b] + 2 s b] for s <= 128, else
// M[2 ((s - 128) S[b] + (255 - s) b)]; the result is (g r + (65536 - r) d) >> 16
// with r = R[f][u], truncated.
void BlendSoftLightInPlace(uint8_t* dst, const uint8_t* src, uint32_t, uint32_t f, uint32_t u, uint32_t da)
{
    const uint8_t* mul = GetMultiplyTable();
    const int32_t d = *dst;
    const int32_t s = *src;
    const uint32_t b = mul[32640 + (d - 128) * static_cast<int32_t>(da)];
    uint32_t g;
    if (s <= 128)
        g = mul[(255 - 2 * s) * static_cast<int32_t>(mul[b * b]) + 2 * s * static_cast<int32_t>(b)];
    else
        g = mul[2 * ((s - 128) * static_cast<int32_t>(GetSqrtTable()[b]) + (255 - s) * static_cast<int32_t>(b))];
    const uint32_t r = GetReciprocalTable()[f * 256u + u];
    *dst = static_cast<uint8_t>((g * r + (65536u - r) * static_cast<uint32_t>(d)) >> 16);
}
