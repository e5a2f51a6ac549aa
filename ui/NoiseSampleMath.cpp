/*
 * Converts the sample rectangle between image pixels and the scaled picture, and places the popup
 * that shows that picture. NoiseSampleScaledSize fixes the scale, which ImageToScaled and
 * ScaledToSample then use in opposite directions. The divisions truncate, so a round trip can lose
 * pixels; ScaledToSample therefore takes only the corner from the square and the size from the
 * sample.
 */
#include "ui/NoiseSampleMath.h"

#include <algorithm>
#include <cstdint>

namespace
{

// Keeps [lo, hi) inside [min, max): reduced to it when longer, else moved.
void ClampSpan(int32_t min, int32_t max, int32_t& lo, int32_t& hi)
{
    if (hi - lo > max - min)
    {
        lo = min;
        hi = max;
        return;
    }
    // The length is known to fit here, so one shift is enough: 95 to 105 inside 0 to 100 gives
    // shift -5 and ends at 90 to 100.
    int32_t shift = 0;
    if (lo < min)
        shift = min - lo;
    else if (hi > max)
        shift = max - hi;
    lo += shift;
    hi += shift;
}

int32_t Scale(int32_t value, int32_t to, int32_t from)
{
    // A zero size gives 0 instead of a division by zero.
    if (from == 0)
        return 0;
    // The product is formed in 64 bits, since two 32-bit sizes can overflow before the division
    // brings the result down.
    return static_cast<int32_t>(static_cast<int64_t>(to) * value / from);
}

// Moves the span [lo, lo + size) into [min, max) without resizing; the
// low edge wins when it cannot fit.
int32_t MoveSpanInside(int32_t lo, int32_t size, int32_t min, int32_t max)
{
    // The high edge is handled first so that std::max has the last word: size 120 in 0 to 100 goes
    // to -20, then to 0.
    if (lo + size > max)
        lo = max - size;
    return std::max(lo, min);
}

}  // namespace

CViewPoint ClampRectInto(const CIntRect& bounds, CIntRect& rect)
{
    const CViewPoint before = {rect.left, rect.top};
    ClampSpan(bounds.left, bounds.right, rect.left, rect.right);
    ClampSpan(bounds.top, bounds.bottom, rect.top, rect.bottom);
    return {rect.left - before.x, rect.top - before.y};
}

CViewSize NoiseSampleScaledSize(CViewSize image, CViewSize client)
{
    const int32_t cw = std::max(client.cx, 1);
    const int32_t ch = std::max(client.cy, 1);
    CViewSize scaled = {1, 1};
    if (image.cx <= 0 || image.cy <= 0)
        return scaled;
    // The longer side picks the scale and the other follows from it: 400 x 300 in 200 x 200 gives
    // 200 x 150. The floor of 1 keeps a very thin image from scaling to nothing.
    if (image.cy < image.cx)
    {
        scaled.cx = image.cx < cw ? image.cx : cw;
        scaled.cy = std::max(Scale(image.cy, scaled.cx, image.cx), 1);
    }
    else
    {
        scaled.cy = image.cy < ch ? image.cy : ch;
        scaled.cx = std::max(Scale(image.cx, scaled.cy, image.cy), 1);
    }
    return scaled;
}

CIntRect ImageToScaled(const CIntRect& rect, CViewSize image, CViewSize scaled)
{
    return {Scale(rect.left, scaled.cx, image.cx), Scale(rect.top, scaled.cy, image.cy),
            Scale(rect.right, scaled.cx, image.cx), Scale(rect.bottom, scaled.cy, image.cy)};
}

CIntRect CentreRectOn(const CIntRect& rect, CViewPoint p)
{
    const int32_t left = p.x - rect.Width() / 2;
    const int32_t top = p.y - rect.Height() / 2;
    return {left, top, left + rect.Width(), top + rect.Height()};
}

CIntRect ScaledToSample(const CIntRect& sample, const CIntRect& square, CViewSize image, CViewSize scaled)
{
    const int32_t left = Scale(square.left, image.cx, scaled.cx);
    const int32_t top = Scale(square.top, image.cy, scaled.cy);
    // The corner can scale up past the last place that fits: with image width 1000, scaled width
    // 300 and a sample 101 wide, a square at 270 maps to 900 to 1001, and the clamp moves it to
    // 899.
    CIntRect moved = {left, top, left + sample.Width(), top + sample.Height()};
    ClampRectInto(CIntRect{0, 0, image.cx, image.cy}, moved);
    return moved;
}

CIntRect PlaceNoiseSamplePopup(CViewPoint cursor, const CIntRect& square, CViewSize scaled, CPopupFrame frame,
                               const CIntRect& workArea)
{
    // The frame offset counts twice, so the right and bottom borders are taken to be as thick as
    // the left and top ones.
    const int32_t width = scaled.cx + 2 * frame.left;
    const int32_t height = scaled.cy + 2 * frame.top;
    // Solved from cursor = x + frame + square's corner + half the square: cursor 500, frame 4 and
    // a square from 20 to 60 give 500 - 4 - 20 - 20 = 456.
    int32_t x = cursor.x - frame.left - square.Width() / 2 - square.left;
    int32_t y = cursor.y - frame.top - square.Height() / 2 - square.top;
    if (!workArea.IsEmpty())
    {
        x = MoveSpanInside(x, width, workArea.left, workArea.right);
        y = MoveSpanInside(y, height, workArea.top, workArea.bottom);
    }
    return {x, y, x + width, y + height};
}
