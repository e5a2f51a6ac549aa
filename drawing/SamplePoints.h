// Sample positions of the image reader: destination pixels mapped through a
// matrix into source positions in 24.8 fixed point, and their wrapping.
//
// A position (x, y) names source column floor(x / 256) with fraction
// x & 255 (likewise y). Positions are those of the destination pixels'
// top-left corners; no half-pixel offset is applied.
#pragma once

#include <cstdint>

#include "core/Geometry.h"

struct CSamplePoint
{
    int32_t x;
    int32_t y;
};

// Positions are clamped to +-kSamplePositionLimit (in double, before the
// conversion), so neighbourhood arithmetic on them never overflows.
constexpr int32_t kSamplePositionLimit = 0x7F000000;
// A projective denominator at or below this lies on or behind the horizon:
// such a pixel gets kOutsidePoint.
constexpr double kMinProjectiveDenominator = 1e-12;
constexpr CSamplePoint kOutsidePoint = {-kSamplePositionLimit, -kSamplePositionLimit};

// True when the matrix is null, the class is 0, or the class (0xFFFF: computed
// here) has only translation flags and both translations are within 1e-8 of
// their values truncated toward zero.
bool IsIntegerTranslation(const CMatrix3x3* matrix, int matrixClass);

// Positions of destination pixels (x + i, y), i = 0 .. count - 1:
//   identity   ((x + i) 256, y 256)
//   affine     u = (m00 x + m01 y + m02) 256, v = (m10 x + m11 y + m12) 256,
//              rounded; u += m00 256, v += m10 256 per pixel
//   projective also d = m20 x + m21 y + m22, (u / d, v / d) rounded,
//              d += m20 per pixel
// A null matrix is the identity.
void BuildSamplePoints(CSamplePoint* points, int count, int x, int y, const CMatrix3x3* matrix);

// Wraps positions into a source of width x height pixels, X = 256 width - 1,
// Y = 256 height - 1, in 64-bit arithmetic:
//   repeat   x mod 256 width, y mod 256 height (non-negative)
//   clamp    x to 0 .. X, y to 0 .. Y
//   mirror   m = x mod 512 width; m >= 256 width reflects to 512 width - 1 - m
//            (so whole pixels map as the mirror outside fill maps them)
//   background  unchanged
// Nothing is done when count > 1 and the first and last positions both lie
// inside the source, or for an empty source.
void WrapSamplePoints(CSamplePoint* points, int count, int wrapMode, int width, int height);
