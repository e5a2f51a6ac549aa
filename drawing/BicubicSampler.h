// The bicubic sampler: blends the 4 x 4 source pixels around a position,
// starting one pixel up and left of the position's pixel, with cubic
// convolution weights (a = -1) from a 256-step table.
//
// Per channel, with table entries wx for fx and wy for fy:
//   v_j = (wx_0 p(0, j) + .. + wx_3 p(3, j)) >> 8      (arithmetic shift)
//   s   = wy_0 v_0 + .. + wy_3 v_3
//   8-bit: s < 0 gives 0, s < 65536 gives s >> 8, else 255;
//   16-bit: s < 0 gives 0, s < 2^24 gives s >> 8, else 65535.
// Straight alpha (alpha last): the alpha's s_A gives the stored alpha as
// above; stored alpha 0 makes every colour 0; s_A >> 8 at the maximum takes
// the colour as plain values; otherwise the colour is weighted by alpha:
//   8-bit   v_j = (((sum_i wx_i c a) >> 8) + 127) / 255; s = (sum_j wy_j v_j) >> 8;
//           negative gives 0, else s 255 / (s_A >> 8), at most 255
//   16-bit  v_j = sum_i ((wx_i (c a / 65535)) >> 8); s = sum_j wy_j v_j;
//           negative gives 0, else (s >> 8) 65535 / (s_A >> 8), at most 65535
// (divisions truncate toward zero).
#pragma once

#include <cstdint>

#include "drawing/BilinearSampler.h"

// Weights trunc(c_k(t) 256) for t = f / 256 and the taps -1, 0, +1, +2:
//   c_0 = -t + 2t^2 - t^3, c_1 = 1 - 2t^2 + t^3, c_2 = t + t^2 - t^3, c_3 = -t^2 + t^3.
// Entries are not normalised: they may sum to less than 256.
struct CCubicWeights
{
    int32_t w[256][4];
};

constexpr CCubicWeights BuildCubicWeights()
{
    CCubicWeights table{};
    for (int f = 0; f < 256; ++f)
    {
        const double t = f / 256.0;
        const double t2 = t * t;
        const double t3 = t2 * t;
        // Conversions truncate toward zero.
        table.w[f][0] = static_cast<int32_t>((-t + 2 * t2 - t3) * 256.0);
        table.w[f][1] = static_cast<int32_t>((1 - 2 * t2 + t3) * 256.0);
        table.w[f][2] = static_cast<int32_t>((t + t2 - t3) * 256.0);
        table.w[f][3] = static_cast<int32_t>((-t2 + t3) * 256.0);
    }
    return table;
}

// The process-wide table, built at compile time (so never raced on).
const CCubicWeights& GetCubicWeights();

class CBicubicSampler : public CSpanFnSampler
{
public:
    using CSpanFnSampler::CSpanFnSampler;
};

// The span function of a format (keFormatGrey .. keFormatBGRxA_u16), else null.
SamplerSpanFn GetBicubicSpanFn(int format);

// A bicubic sampler; the nearest sampler for a format without a span
// function. Null when allocation fails.
CSampler* CreateBicubicSampler(int format, int wrapMode, uint32_t color);
