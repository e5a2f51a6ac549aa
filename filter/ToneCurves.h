// Scale state of one sharpening run: the window of each scale, its tone
// curve, the line-contrast factor and the squared noise threshold. Each run
// owns its own; nothing here is shared between runs.
//
// Windows: W = the window, S = min(W / 2, 3) scales; A_0 = 3 and
// A_i = 3 + i (W - 3) / (S - 1) (integer division) for 0 < i < S, A_i = 1
// for i >= S; half_i = A_i / 2. Radius 1 gives 3; 2 gives 3, 5; 4 gives
// 3, 6, 9; 10 gives 3, 12, 21.
//
// Tone curve of scale i, with c the edge sharpness / 10:
//   e_i = 1 + (c / 2) sqrt(A_i / W),  q_i = (ln 2)^(1 - e_i),
//   T_i[0] = 0,  T_i[d] = exp(-q_i (ln(255 / d))^e_i) for d = 1..255,
// rising from 0 to 1 through 0.5 at d = 127.5; e_i sets the steepness.
// e_i, q_i and T_i are single precision, everything else double.
#pragma once

#include <cstdint>

constexpr int kSharpenMaxScales = 3;
// Largest window the index tables reach (a half of 256 on each side).
constexpr int kSharpenMaxWindow = 513;

struct CSharpenScales
{
    float curves[kSharpenMaxScales][256];
    int windows[kSharpenMaxScales];  // A_i
    int halves[kSharpenMaxScales];   // A_i / 2
    int scaleCount;                  // S
    float k;                         // line contrast / 100
    float thresholdSquared;          // t^2, or -1 when the threshold is off
};

// Fills the three curves from their factors q and exponents e.
void BuildToneCurves(CSharpenScales& scales, const float q[kSharpenMaxScales], const float e[kSharpenMaxScales]);

// Sets k (single precision), t^2 = threshold^2 in single precision (-1 for a
// negative threshold), S, the windows and the curves for the window W.
// A W below 2 gives S = 0.
void PrepareSharpenScales(CSharpenScales& scales, int window, double c, double k, double threshold);

// Whether the run the scales describe can be computed: every curve value
// finite, and the amplified detail (v - m)(1 + k) of byte values within int.
bool SharpenScalesComputable(const CSharpenScales& scales);
