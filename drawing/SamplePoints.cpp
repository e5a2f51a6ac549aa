/*
 * Maps a run of destination pixels to source positions in 1/256 pixel steps and folds them into
 * the source. BuildSamplePoints evaluates the matrix once for the first pixel and then steps by
 * constant increments; WrapSamplePoints rewrites the resulting array in place.
 * IsIntegerTranslation is a separate test on the matrix alone.
 */
#include "drawing/SamplePoints.h"

#include <cmath>

#include "core/ImageReaderSettings.h"

namespace
{

int32_t ToPosition(double v)
{
    // Clamping comes before rounding so that the result fits 32 bits; the negated comparison sends
    // NaN to the lower limit.
    if (!(v > -kSamplePositionLimit))  // also NaN
        return -kSamplePositionLimit;
    if (v > kSamplePositionLimit)
        return kSamplePositionLimit;
    return static_cast<int32_t>(std::lround(v));
}

int64_t FloorMod(int64_t v, int64_t n)
{
    // The % operator keeps the sign of v: for n = 2560, -1 stays -1 and is lifted to 2559.
    const int64_t m = v % n;
    return m < 0 ? m + n : m;
}

int32_t WrapRepeat(int32_t v, int64_t period)
{
    return static_cast<int32_t>(FloorMod(v, period));
}

int32_t WrapClamp(int32_t v, int64_t last)
{
    return static_cast<int32_t>(v < 0 ? 0 : (v > last ? last : v));
}

int32_t WrapMirror(int32_t v, int64_t half)
{
    // For a source 10 pixels wide half is 2560: position 2560 reflects to 2559, and -1 becomes
    // 5119 and reflects to 0.
    const int64_t m = FloorMod(v, 2 * half);
    return static_cast<int32_t>(m < half ? m : 2 * half - 1 - m);
}

}  // namespace

bool IsIntegerTranslation(const CMatrix3x3* matrix, int matrixClass)
{
    if (matrix == nullptr || matrixClass == 0)
        return true;
    if (matrixClass == keTransformUnclassified)
        matrixClass = MatrixClassify(matrix);
    if (matrixClass == 0)
        return true;
    // Any scale, rotation or other flag rules out a plain shift, whatever the translation values
    // are.
    if ((matrixClass & ~keMatrixTranslation) != 0)
        return false;
    const double tx = matrix->m[0][2];
    const double ty = matrix->m[1][2];
    return std::fabs(tx - std::trunc(tx)) < kNearlyTolerance && std::fabs(ty - std::trunc(ty)) < kNearlyTolerance;
}

void BuildSamplePoints(CSamplePoint* points, int count, int x, int y, const CMatrix3x3* matrix)
{
    if (count <= 0)
        return;
    if (matrix == nullptr || MatrixIsIdentity(matrix))
    {
        // Widened to 64 bits because a large coordinate times 256 would overflow an int before
        // ToPosition could clamp it.
        const int64_t py = static_cast<int64_t>(y) * 256;
        for (int i = 0; i < count; ++i)
            points[i] = {ToPosition(static_cast<double>((static_cast<int64_t>(x) + i) * 256)),
                         ToPosition(static_cast<double>(py))};
        return;
    }
    const double(&m)[3][3] = matrix->m;
    const double dx = x;
    const double dy = y;
    double u = (m[0][0] * dx + m[0][1] * dy + m[0][2]) * 256.0;
    double v = (m[1][0] * dx + m[1][1] * dy + m[1][2]) * 256.0;
    const double du = m[0][0] * 256.0;
    const double dv = m[1][0] * 256.0;
    if (MatrixIsAffine(matrix))
    {
        for (int i = 0; i < count; ++i)
        {
            // Rounding applies to the stored copy only; u and v keep their fractions, so rounding
            // errors do not build up along the span. A scale of 0.5 steps by 128, half a source
            // pixel.
            points[i] = {ToPosition(u), ToPosition(v)};
            u += du;
            v += dv;
        }
        return;
    }
    double d = m[2][0] * dx + m[2][1] * dy + m[2][2];
    for (int i = 0; i < count; ++i)
    {
        // The numerators already carry the factor 256 and d does not, so the quotient is a
        // position. The quotient is not linear along the span, hence u, v and d are stepped
        // separately, even past outside pixels.
        if (d > kMinProjectiveDenominator)
            points[i] = {ToPosition(u / d), ToPosition(v / d)};
        else
            points[i] = kOutsidePoint;
        u += du;
        v += dv;
        d += m[2][0];
    }
}

void WrapSamplePoints(CSamplePoint* points, int count, int wrapMode, int width, int height)
{
    if (count <= 0 || width <= 0 || height <= 0)
        return;
    const int64_t w = static_cast<int64_t>(width) * 256;
    const int64_t h = static_cast<int64_t>(height) * 256;
    // Positions along a span lie between its ends, so two inside ends mean
    // no wrapping. Both ends are tested on both sides: spans may run backwards.
    auto inside = [w, h](const CSamplePoint& p) { return p.x >= 0 && p.y >= 0 && p.x < w && p.y < h; };
    // A single position skips this shortcut, but the wrap modes leave a position already inside
    // unchanged.
    if (count > 1 && inside(points[0]) && inside(points[count - 1]))
        return;
    switch (wrapMode)
    {
    case keWrapRepeat:
        for (int i = 0; i < count; ++i)
            points[i] = {WrapRepeat(points[i].x, w), WrapRepeat(points[i].y, h)};
        break;
    case keWrapClamp:
        // The last position is w - 1, not the last pixel's corner: with width 10 it is 2559,
        // column 9 with fraction 255.
        for (int i = 0; i < count; ++i)
            points[i] = {WrapClamp(points[i].x, w - 1), WrapClamp(points[i].y, h - 1)};
        break;
    case keWrapMirror:
        for (int i = 0; i < count; ++i)
            points[i] = {WrapMirror(points[i].x, w), WrapMirror(points[i].y, h)};
        break;
    default: break;
    }
}
