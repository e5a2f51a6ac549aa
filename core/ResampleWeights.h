// Fixed-point weight tables of the resampling kernels.
//
// Every kernel here is a radius plus a weight function baked once into an
// integer table whose entries sum exactly to the table's scale:
//   bilinear  2 x 2 taps, weights out of 256, fractions in 1/32 pixel;
//   bicubic   4 x 4 taps, weights out of 16384, fractions in 1/32 pixel,
//             cubic convolution with a = -1;
//   area      box filter over a footprint of source pixels, weights out of
//             65536 (any total), one table per axis and call.
// The bilinear and bicubic tables are process-wide, built on the first call
// of their getter (thread-safe) and read-only afterwards.
#pragma once

#include <cstdint>

constexpr int kResampleFractionSteps = 32;  // sub-pixel positions per pixel
// Positions split into pixel and fraction with / and &.
static_assert((kResampleFractionSteps & (kResampleFractionSteps - 1)) == 0, "a power of two");
constexpr int kBilinearWeightScale = 256;
constexpr int kBicubicWeightScale = 16384;
constexpr int kAreaWeightScale = 65536;

// [fy][fx] = {w00, w10, w01, w11} for the pixels (x, y), (x + 1, y),
// (x, y + 1), (x + 1, y + 1):
//   w00 = floor((32 - fx)(32 - fy) / 4), w10 = floor(fx (32 - fy) / 4),
//   w01 = floor((32 - fx) fy / 4),       w11 = 256 - w00 - w10 - w01.
struct CBilinearWeights
{
    uint16_t w[kResampleFractionSteps][kResampleFractionSteps][4];
};

// [fy][fx][4 ii + jj] belongs to source row y - 1 + ii, column x - 1 + jj:
// trunc(c(fy / 32)[ii] x c(fx / 32)[jj] x 16384) in double, with
//   c(t) = (-t + 2t^2 - t^3, 1 - 2t^2 + t^3, t + t^2 - t^3, -t^2 + t^3);
// element 5 (the tap (y, x)) then takes up the rounding so that the entry
// sums to 16384.
struct CBicubicWeights
{
    int16_t w[kResampleFractionSteps][kResampleFractionSteps][16];
};

// One row of a table: the entries of one vertical fraction fy.
using BilinearWeightRow = const uint16_t (*)[4];
using BicubicWeightRow = const int16_t (*)[16];

const CBilinearWeights& GetBilinearWeights();
const CBicubicWeights& GetBicubicWeights();

// The cubic convolution weights (a = -1) of the four taps at offsets
// -1, 0, +1, +2 for a fraction t in [0, 1).
void CubicConvolutionWeights(double t, double out[4]);

// Box-filter weights of count destination pixels spread evenly over the
// source interval [start, end), relative to offset. step = (end - start) /
// count; *stride = ceil(step) + 3 ints per entry:
//   [0] first source index (minus offset), [1] tap count n,
//   [2 .. 2 + n - 1] weights of first, first + 1, ..., summing to total;
//   the remaining slots are 0.
// Each full source pixel weighs trunc(total / step) with the fractions
// carried forward; partial pixels at the ends weigh their share. Returns an
// array of count x stride ints (array delete, owned by the caller); null
// for count 0, an empty interval or a failed allocation (*stride 0).
int* BuildAreaWeights(int* stride, int count, double start, double end, int offset, int total);
