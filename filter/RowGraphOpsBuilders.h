// Builders of the row graph's composite operations, and the two combination
// rows of "Multichannel".
//
//   "Noise estimates" (window w):   Blur_w(|x - Blur_w(x)| << shift)
//                                   (variant 1: Blur_w(|x| << shift))
//   "Remove JPEG artefacts":        (x + Interpolar_5(x)) >> 1
//   "Multichannel":                 multi-scale, direction-adaptive smoothing
//
// Each builder gives its node a sub-graph whose first node is a new source
// node of the node's size, fed by nothing; splicing later feeds it from the
// builder node's producer.
#pragma once

#include "filter/RowGraph.h"

#include <cstdint>

constexpr int kMultichannelThresholdRows = 12;  // three values each, one per scale
constexpr int kMultichannelMaxScales = 3;

// Settings that parameter 20 of a "Multichannel" node may point to.
struct CMultichannelSettings
{
    int32_t scaleCount;        // 1..3
    int32_t noiseLevel;        // 0..100
    int32_t strength;          // 0..100
    const double* thresholds;  // 12 rows of 3
};

void BuildNoiseEstimatesGraph(CRowGraphNode* node);
void BuildJpegArtefactGraph(CRowGraphNode* node);

// Settings from parameter 20 when valid (else the pointer is cleared and the
// built-in thresholds, 3 scales, noise level 50 and strength 100 are used).
// Weight curves, for scale i, b = noise level * 2^i and a threshold
// c = b * row[i] * 0.02: entry 0 = 0 and, for j = 1..255,
//   floor(8 exp(-(ln(1 / (1 - c / j)))^3) + 0.5) when j > (int)c, else 0.
// Each direction combination keeps its scale's curves in its scratch and the
// scale combination the strength table, (v * strength) / 100 for
// v = -128..127: every graph has its own.
void BuildMultichannelGraph(CRowGraphNode* node);

// Inputs r, N0..N3, L0..L3, B (bytes); signed 32-bit detail per sample:
// d = direction of the smallest N (the later one on ties), k1 = curve B[N_d],
// t = L_d + (((r - L_d) << k1) >> 8), k2 = curve A[N_(d+2)%4],
// D = ((t << k2) >> 8) - ((B << k2) >> 8) + B - r. Scale = parameter 11.
void GraphRowDirectionCombine(CRowGraphNode* node);

// Inputs x (bytes) and D_0..D_(n-1) (signed 32-bit):
// out = clamp(x + strength[clamp(sum of D, -128, 127)], 0, 255).
void GraphRowScaleCombine(CRowGraphNode* node);

// Thresholds row A and row B that a channel selector uses.
void MultichannelThresholdRows(int32_t selector, int32_t* rowA, int32_t* rowB);
