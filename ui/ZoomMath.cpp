/*
 * Holds the zoom steps and converts between image pixels and a scrolled, centred client area. A
 * CZoomFrame carries the zoom, scroll position and centring offset; ClientToImage and
 * ImageToClient apply it in opposite directions, and AnchoredScrollPosition chains the two across
 * a zoom change. Client coordinates are summed in 64 bits and cut to the int range only at the
 * end.
 */
#include "ui/ZoomMath.h"

#include "core/VectorOps16.h"

#include <cmath>
#include <limits>

// Must stay in ascending order: NextTableZoom takes the first match it meets, and GetFitZoom uses
// entry 0 as the smallest zoom.
const double kZoomTable[kZoomTableSize] = {
    1.0 / 10, 1.0 / 9, 1.0 / 8, 1.0 / 7, 1.0 / 6, 1.0 / 5, 1.0 / 4, 1.0 / 3, 1.0 / 2, 2.0 / 3, 1.0,
    // clang-format off
    1.5,      2.0,     3.0,     4.0,     5.0,     6.0,     7.0,     8.0,     9.0,     10.0,
    // clang-format on
};

namespace
{

int32_t ClampToInt(int64_t value)
{
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return int32_t(value);
}

}  // namespace

int32_t ToNearestInt(float value)
{
    // Only a NaN differs from itself; converting one to an integer is undefined.
    if (!(value == value))
        return 0;
    // 2^31 is the first float past the range.
    if (value >= 2147483648.0f)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    // Follows the current rounding mode, by default halves to even: 2.5 gives 2 and 3.5 gives 4.
    return int32_t(std::nearbyint(value));
}

int32_t ToNearestIntD(double value)
{
    // Narrowing to float drops detail above 2^24: 16777217 becomes 16777216.
    return ToNearestInt(float(value));
}

double NextTableZoom(double zoom, bool out)
{
    // The strict comparisons move a zoom that is itself in the table on to its neighbour: 1.0 goes
    // out to 2/3 and in to 1.5. Beyond the table's end it stays put, so 12 zoomed in remains 12.
    if (out)
    {
        for (int i = kZoomTableSize - 1; i >= 0; --i)
        {
            if (kZoomTable[i] < zoom)
                return kZoomTable[i];
        }
        return zoom;
    }
    for (int i = 0; i < kZoomTableSize; ++i)
    {
        if (kZoomTable[i] > zoom)
            return kZoomTable[i];
    }
    return zoom;
}

double GetFitZoom(CViewSize image, CViewSize client)
{
    if (image.cx <= 0 || image.cy <= 0)
        return 1.0;
    if (client.cx <= 0 || client.cy <= 0)
        return kZoomTable[0];
    const double imageAspect = double(image.cx) / image.cy;
    const double clientAspect = double(client.cx) / client.cy;
    // The side that fills up first decides: a 400 x 200 image in 300 x 300 is the wider shape, so
    // the width gives 0.75.
    return imageAspect < clientAspect ? double(client.cy) / image.cy : double(client.cx) / image.cx;
}

CViewSize ZoomedDrawSize(CViewSize image, double zoom)
{
    // Rounds up so that a partly covered last pixel is counted, while ZoomedScrollSize rounds to
    // nearest: 101 at zoom 0.5 draws 51 but scrolls 50.
    return {ToNearestIntD(std::ceil(image.cx * zoom)), ToNearestIntD(std::ceil(image.cy * zoom))};
}

CViewSize ZoomedScrollSize(CViewSize image, double zoom)
{
    return {ToNearestInt(float(image.cx * zoom)), ToNearestInt(float(image.cy * zoom))};
}

CViewPoint GetCentringOffset(CViewSize image, double zoom, CViewSize client, bool centring)
{
    if (!centring)
        return {0, 0};
    const CViewSize zoomed = ZoomedDrawSize(image, zoom);
    return {zoomed.cx < client.cx ? (client.cx - zoomed.cx) / 2 : 0,
            zoomed.cy < client.cy ? (client.cy - zoomed.cy) / 2 : 0};
}

CViewPoint ClientToImage(const CZoomFrame& frame, CViewPoint point)
{
    // Scroll and offset are in zoomed pixels, so they are undone before the division: point 100
    // with scroll 50 at zoom 2 is image pixel 75.
    const int64_t x = int64_t(point.x) + frame.scroll.x - frame.offset.x;
    const int64_t y = int64_t(point.y) + frame.scroll.y - frame.offset.y;
    return {TruncateToInt(double(x) / frame.zoom), TruncateToInt(double(y) / frame.zoom)};
}

CViewPoint ImageToClient(const CZoomFrame& frame, CViewPoint point)
{
    const int64_t x = int64_t(TruncateToInt(point.x * frame.zoom)) - frame.scroll.x + frame.offset.x;
    const int64_t y = int64_t(TruncateToInt(point.y * frame.zoom)) - frame.scroll.y + frame.offset.y;
    return {ClampToInt(x), ClampToInt(y)};
}

CViewPoint AnchoredScrollPosition(const CZoomFrame& before, const CZoomFrame& after, CViewPoint anchor,
                                  CViewSize scrollSize, CViewSize client)
{
    const CViewPoint image = ClientToImage(before, anchor);
    const CViewPoint moved = ImageToClient(after, image);
    // Adding the new scroll back gives a place on the whole zoomed picture, and half the client
    // puts it mid-view. With client width 200, anchor 150, no scroll or offset and zoom 1 to 2,
    // the image pixel is 150, moved is 300 and x is 200.
    int64_t x = int64_t(moved.x) + after.scroll.x - client.cx / 2;
    int64_t y = int64_t(moved.y) + after.scroll.y - client.cy / 2;
    // Only the low end is held here; LargestScrollPosition gives the limit at the far end.
    x = x < 0 || scrollSize.cx < client.cx ? 0 : x;
    y = y < 0 || scrollSize.cy < client.cy ? 0 : y;
    return {ClampToInt(x), ClampToInt(y)};
}

CViewPoint LargestScrollPosition(CViewSize scrollSize, CViewSize client)
{
    return {scrollSize.cx > client.cx ? scrollSize.cx - client.cx : 0,
            scrollSize.cy > client.cy ? scrollSize.cy - client.cy : 0};
}
