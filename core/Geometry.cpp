// Rectangle and point functions.
#include "core/Geometry.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace
{

// A double already rounded to a whole number, as int32 saturated at the range
// ends (NaN gives 0), so that no conversion overflows.
int32_t SaturateToInt(double v)
{
    // Only NaN differs from itself. It must be caught first, because both range tests below are
    // false for it and the cast would be undefined.
    if (!(v == v))
        return 0;
    if (v <= static_cast<double>(INT32_MIN))
        return INT32_MIN;
    if (v >= static_cast<double>(INT32_MAX))
        return INT32_MAX;
    return static_cast<int32_t>(v);
}

// Nearest integer, ties to even (the default rounding mode).
int32_t RoundEven(double v)
{
    // nearbyint follows the current rounding mode; under the default one 2.5 gives 2 and 3.5 gives
    // 4.
    return SaturateToInt(std::nearbyint(v));
}

// round(v * numerator / denominator) in 64 bits, halves away from zero.
bool MulDiv32(int32_t v, int32_t numerator, int32_t denominator, int32_t* out)
{
    if (denominator == 0)
        return false;
    // The product of two 32-bit values is at most 2^62 in magnitude, so neither it nor the half
    // added later can overflow 64 bits.
    int64_t product = static_cast<int64_t>(v) * numerator;
    int64_t divisor = denominator;
    // The sign moves to the product, so the rounding below only has to handle a positive divisor.
    // Negating in 64 bits also works for INT32_MIN.
    if (divisor < 0)
    {
        product = -product;
        divisor = -divisor;
    }
    const int64_t half = divisor / 2;
    // Division truncates toward zero, so half is added in the direction of the sign: 5 / 2 becomes
    // (5 + 1) / 2 = 3 and -5 / 2 becomes (-5 - 1) / 2 = -3.
    const int64_t q = product >= 0 ? (product + half) / divisor : (product - half) / divisor;
    if (q < INT32_MIN || q > INT32_MAX)
        return false;
    *out = static_cast<int32_t>(q);
    return true;
}

}  // namespace

void SetDoubleRect(CDoubleRect* rect, double x0, double y0, double x1, double y1)
{
    *rect = CDoubleRect{x0, y0, x1, y1};
}

void RoundOutRect(CIntRect* out, const CDoubleRect* in)
{
    // The tolerance pulls every edge inward before rounding out, so rounding noise does not add a
    // row or column: x0 = 2.999999999 gives 3, not 2, and x1 = 5.000000001 gives 5, not 6.
    out->left = SaturateToInt(std::floor(in->x0 + kGeometryTolerance));
    out->top = SaturateToInt(std::floor(in->y0 + kGeometryTolerance));
    out->right = SaturateToInt(std::ceil(in->x1 - kGeometryTolerance));
    out->bottom = SaturateToInt(std::ceil(in->y1 - kGeometryTolerance));
}

bool IntersectRects(CIntRect* out, const CIntRect* a, const CIntRect* b)
{
    if (a == nullptr || b == nullptr)
    {
        // With both operands null this is null too, and out is left as it was.
        const CIntRect* only = a != nullptr ? a : b;
        if (only != nullptr && out != nullptr)
            *out = *only;
        return true;
    }
    // Computed in a local before out is written, so out may be a or b.
    const CIntRect r = {std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
                        std::min(a->bottom, b->bottom)};
    // Right and bottom edges are exclusive, so rectangles that only touch do not meet here: right
    // 10 against left 10 leaves zero width.
    const bool meet = !r.IsEmpty();
    if (out != nullptr)
        *out = meet ? r : CIntRect{0, 0, 0, 0};
    return meet;
}

bool IntersectIntervals(double* low, double* high, double a0, double a1, double b0, double b1)
{
    // The ends are inclusive: [0, 2] and [2, 5] meet in [2, 2]. On failure low and high are not
    // written.
    if (b0 > a1 || b1 < a0)
        return false;
    *low = std::max(a0, b0);
    *high = std::min(a1, b1);
    return true;
}

bool IntersectDoubleRects(CDoubleRect* out, const CDoubleRect* a, const CDoubleRect* b)
{
    if (a == nullptr || b == nullptr)
    {
        const CDoubleRect* only = a != nullptr ? a : b;
        if (only != nullptr && out != nullptr)
            *out = *only;
        return true;
    }
    // Stays partly unset when an axis fails, since the second test is then skipped or writes
    // nothing; it is read only when both axes meet.
    CDoubleRect r;
    const bool meet = IntersectIntervals(&r.x0, &r.x1, a->x0, a->x1, b->x0, b->x1) &&
                      IntersectIntervals(&r.y0, &r.y1, a->y0, a->y1, b->y0, b->y1);
    if (out != nullptr)
        *out = meet ? r : CDoubleRect{0.0, 0.0, 0.0, 0.0};
    return meet;
}

bool ClipDoubleRect(CDoubleRect* out, const CIntRect* clip, const CDoubleRect* rect)
{
    if (clip == nullptr)
        return IntersectDoubleRects(out, nullptr, rect);
    // Every 32-bit integer is exact as a double, so the clip edges are not altered.
    const CDoubleRect c = {static_cast<double>(clip->left), static_cast<double>(clip->top),
                           static_cast<double>(clip->right), static_cast<double>(clip->bottom)};
    return IntersectDoubleRects(out, &c, rect);
}

void ScaleRect(CIntRect* rect, double s)
{
    // Each edge rounds by itself, so the size can change with position: at s = 0.5 the edges 1 and
    // 3 become 0 and 2, while 3 and 5 both become 2.
    rect->left = RoundEven(rect->left * s);
    rect->top = RoundEven(rect->top * s);
    rect->right = RoundEven(rect->right * s);
    rect->bottom = RoundEven(rect->bottom * s);
}

void ScaleDoubleRect(CDoubleRect* rect, double s)
{
    rect->x0 *= s;
    rect->y0 *= s;
    rect->x1 *= s;
    rect->y1 *= s;
}

void ScaleDoubleRectXY(CDoubleRect* rect, const double s[2])
{
    rect->x0 *= s[0];
    rect->x1 *= s[0];
    rect->y0 *= s[1];
    rect->y1 *= s[1];
}

void MultiplyRect(CIntRect* rect, int n)
{
    // Wrapping 32-bit products, as integer coordinates always multiplied.
    const auto mul = [n](int32_t v) {
        // Unsigned multiplication wraps modulo 2^32, where signed overflow would be undefined:
        // 65536 * 65536 gives 0.
        return static_cast<int32_t>(static_cast<uint32_t>(v) * static_cast<uint32_t>(n));
    };
    rect->left = mul(rect->left);
    rect->top = mul(rect->top);
    rect->right = mul(rect->right);
    rect->bottom = mul(rect->bottom);
}

bool MulDivRect(CIntRect* rect, int numerator, int denominator)
{
    // Collects all four results first, so a failure on a later edge leaves the rectangle
    // unchanged.
    CIntRect r;
    if (!MulDiv32(rect->left, numerator, denominator, &r.left) ||
        !MulDiv32(rect->top, numerator, denominator, &r.top) ||
        !MulDiv32(rect->right, numerator, denominator, &r.right) ||
        !MulDiv32(rect->bottom, numerator, denominator, &r.bottom))
        return false;
    *rect = r;
    return true;
}

void InflateDoubleRect(CDoubleRect* rect, double dx, double dy)
{
    // Negative amounts shrink the rectangle and can make its edges cross: 0 and 4 with dx = -3
    // become 3 and 1.
    rect->x0 -= dx;
    rect->y0 -= dy;
    rect->x1 += dx;
    rect->y1 += dy;
}

void OffsetDoubleRect(CDoubleRect* rect, double dx, double dy)
{
    rect->x0 += dx;
    rect->y0 += dy;
    rect->x1 += dx;
    rect->y1 += dy;
}

void AddDoubleRects(CDoubleRect* out, const CDoubleRect* a, const CDoubleRect* b)
{
    *out = CDoubleRect{a->x0 + b->x0, a->y0 + b->y0, a->x1 + b->x1, a->y1 + b->y1};
}

int CountDoubleRectAxes(const CDoubleRect* rect)
{
    // A crossed or nearly flat extent does not count, so a 10 by 0 rectangle gives 1.
    return (rect->x1 - rect->x0 >= kGeometryTolerance ? 1 : 0) + (rect->y1 - rect->y0 >= kGeometryTolerance ? 1 : 0);
}

void SubRectByFractions(CIntRect* out, const CIntRect* in, const CDoubleRect* fractions)
{
    // Widened to double before subtracting, so the extent of a very wide rectangle cannot
    // overflow.
    const double width = static_cast<double>(in->right) - in->left;
    const double height = static_cast<double>(in->bottom) - in->top;
    // Edges 10 and 20 with fractions 0.25 and 0.75 give 10 + 2 = 12 and 10 + 8 = 18, as 2.5 and
    // 7.5 round to even. The local lets out be in.
    const CIntRect r = {
        SaturateToInt(in->left + static_cast<double>(RoundEven(width * fractions->x0))),
        SaturateToInt(in->top + static_cast<double>(RoundEven(height * fractions->y0))),
        SaturateToInt(in->left + static_cast<double>(RoundEven(width * fractions->x1))),
        SaturateToInt(in->top + static_cast<double>(RoundEven(height * fractions->y1))),
    };
    *out = r;
}

bool SameRectSize(const CIntRect* a, const CIntRect* b)
{
    return a->Width() == b->Width() && a->Height() == b->Height();
}

bool DoubleRectCorners(CDoublePoint* points, int n, const CDoubleRect* rect)
{
    if (n < 4)
        return false;
    // The corners run around the perimeter, so neighbouring points share an edge; entries past the
    // fourth are not touched.
    points[0] = {rect->x0, rect->y0};
    points[1] = {rect->x1, rect->y0};
    points[2] = {rect->x1, rect->y1};
    points[3] = {rect->x0, rect->y1};
    return true;
}

void CopyPoints(CDoublePoint* dst, const CDoublePoint* src, int n)
{
    // A negative n must stop here, as the cast to size_t would turn it into a huge length.
    if (dst == src || dst == nullptr || src == nullptr || n <= 0)
        return;
    std::memmove(dst, src, static_cast<size_t>(n) * sizeof(CDoublePoint));  // arrays may overlap
}

bool GetPointsBounds(CDoubleRect* out, const CDoublePoint* points, int n)
{
    if (points == nullptr || n <= 0)
    {
        *out = CDoubleRect{0.0, 0.0, 0.0, 0.0};
        return false;
    }
    // Starting from the first point rather than from zero keeps the origin out of the box; a
    // single point gives a box of zero size.
    CDoubleRect r = {points[0].x, points[0].y, points[0].x, points[0].y};
    for (int i = 1; i < n; ++i)
    {
        r.x0 = std::min(r.x0, points[i].x);
        r.y0 = std::min(r.y0, points[i].y);
        r.x1 = std::max(r.x1, points[i].x);
        r.y1 = std::max(r.y1, points[i].y);
    }
    *out = r;
    return true;
}

bool BoundingBox(CDoubleRect* out, const CDoublePoint* points, int n)
{
    return GetPointsBounds(out, points, n);
}
