/*
 * Checks the zoom arithmetic of the view with tables of inputs and hand-computed results:
 * stepping, rounding, fitting, centring, coordinate mapping and anchored scrolling. The cases
 * concentrate on edges such as empty sizes, ties, saturation and positions near the 32-bit limit.
 * Tests share no mutable state, so they can run in any order.
 */
#include "ui/ZoomMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();

}  // namespace

TEST(ZoomMath, TableStepsThroughEveryZoomAndStopsAtTheEnds)
{
    const double expected[kZoomTableSize] = {1.0 / 10, 1.0 / 9, 1.0 / 8, 1.0 / 7, 1.0 / 6, 1.0 / 5, 1.0 / 4,
                                             // clang-format off
                                             1.0 / 3,  1.0 / 2, 2.0 / 3, 1.0,     1.5,     2.0,     3.0,
                                             4.0,      5.0,     6.0,     7.0,     8.0,     9.0,     10.0};
    // clang-format on
    double zoom = 1.0 / 10;
    // Each result feeds the next call, so one wrong step also upsets the later ones. The
    // comparison is exact, which requires the function to return the very doubles that these
    // quotients give.
    for (int i = 1; i < kZoomTableSize; ++i)
    {
        zoom = NextTableZoom(zoom, false);
        EXPECT_EQ(expected[i], zoom) << i;
    }
    EXPECT_EQ(10.0, NextTableZoom(10.0, false));
    for (int i = kZoomTableSize - 2; i >= 0; --i)
    {
        zoom = NextTableZoom(zoom, true);
        EXPECT_EQ(expected[i], zoom) << i;
    }
    EXPECT_EQ(0.1, NextTableZoom(0.1, true));
}

struct CStepCase
{
    double zoom;
    bool out;
    double expected;
};

// A zoom between two entries moves to its neighbour in the asked direction: 0.4 goes in to 1/2 and
// out to 1/3. Beyond the table, a step towards it lands on the nearest end, while a step away
// leaves the zoom alone, as with 0.05 out and 20 in.
const CStepCase kStepCases[] = {
    // clang-format off
    {0.75, false, 1.0},  {0.75, true, 2.0 / 3}, {1.0, false, 1.5},  {1.0, true, 2.0 / 3},
    {0.05, false, 0.1},  {0.05, true, 0.05},    {20.0, true, 10.0}, {20.0, false, 20.0},
    {0.4, false, 0.5},   {0.4, true, 1.0 / 3},
    // clang-format on
};

TEST(ZoomMath, StepsFromZoomsOffTheTable)
{
    for (const CStepCase& c : kStepCases)
        EXPECT_EQ(c.expected, NextTableZoom(c.zoom, c.out)) << c.zoom << (c.out ? " out" : " in");
}

struct CRoundCase
{
    double value;
    int32_t single;  // ToNearestInt(float(value))
    int32_t viaD;    // ToNearestIntD(value)
};

const CRoundCase kRoundCases[] = {
    // clang-format off
    {0.5, 0, 0},          {1.5, 2, 2},           {2.5, 2, 2},   {-0.5, 0, 0},       {-1.5, -2, -2},
    {3.4999, 3, 3},       {3.5001, 4, 4},        {-2.6, -3, -3},
    // clang-format on
    // Single precision first: this is 2.5 as a float, so it rounds to even.
    {2.5000000001, 2, 2},
    {3e9, kIntMax, kIntMax},
    {-3e9, kIntMin, kIntMin},
    {1e300, kIntMax, kIntMax},
};

TEST(ZoomMath, NearestIntegerTiesToEvenAndSaturates)
{
    for (const CRoundCase& c : kRoundCases)
    {
        EXPECT_EQ(c.single, ToNearestInt(float(c.value))) << c.value;
        EXPECT_EQ(c.viaD, ToNearestIntD(c.value)) << c.value;
    }
    // NaN compares false with every limit, so saturation by comparison alone would not catch it;
    // the expected result is 0.
    EXPECT_EQ(0, ToNearestInt(std::numeric_limits<float>::quiet_NaN()));
}

struct CFitCase
{
    CViewSize image;
    CViewSize client;
    double expected;
};

// The smaller of the two ratios wins: 1000x500 in 400x300 gives min(0.4, 0.6) = 0.4. An image
// without area gives 1.0, and a client without area gives the lowest table zoom, 1/10.
const CFitCase kFitCases[] = {
    {{200, 100}, {400, 400}, 2.0},  // wider than the client: width decides
    {{100, 200}, {400, 400}, 2.0},  // taller: height decides
    {{1000, 500}, {400, 300}, 0.4},   {{500, 1000}, {400, 300}, 0.3},   {{200, 100}, {400, 200}, 2.0},  // same aspect
    {{0, 100}, {400, 300}, 1.0},                                                                        // no image
    {{100, 0}, {400, 300}, 1.0},      {{100, 100}, {0, 300}, 1.0 / 10},  // collapsed client
    {{100, 100}, {300, 0}, 1.0 / 10},
};

TEST(ZoomMath, FitZoomNeverDividesByZero)
{
    for (const CFitCase& c : kFitCases)
    {
        SCOPED_TRACE(::testing::Message()
                     << c.image.cx << "x" << c.image.cy << " in " << c.client.cx << "x" << c.client.cy);
        EXPECT_DOUBLE_EQ(c.expected, GetFitZoom(c.image, c.client));
    }
}

struct CCentringCase
{
    CViewSize image;
    double zoom;
    CViewSize client;
    bool centring;
    CViewPoint expected;
};

// The offset is half the space left beside the zoomed image, rounded down: (301 - 100) / 2 gives
// 100, and the 34-pixel image gives (300 - 34) / 2 = 133. Each axis is handled alone, and one
// without spare space gets 0.
const CCentringCase kCentringCases[] = {
    {{100, 50}, 1.0, {300, 100}, true, {100, 25}},
    {{100, 50}, 1.0, {301, 101}, true, {100, 25}},
    {{100, 100}, 1.0 / 3, {300, 100}, true, {133, 33}},  // ceil(33.3) = 34 wide
    {{1000, 100}, 1.0, {400, 300}, true, {0, 100}},      // scrolls only horizontally
    {{100, 100}, 4.0, {300, 300}, true, {0, 0}},
    {{100, 100}, 3.0, {300, 300}, true, {0, 0}},  // exactly the client's size
    {{100, 50}, 1.0, {300, 100}, false, {0, 0}},
};

TEST(ZoomMath, CentringOffset)
{
    for (const CCentringCase& c : kCentringCases)
    {
        const CViewPoint got = GetCentringOffset(c.image, c.zoom, c.client, c.centring);
        EXPECT_EQ(c.expected.x, got.x) << c.image.cx << " at " << c.zoom;
        EXPECT_EQ(c.expected.y, got.y) << c.image.cy << " at " << c.zoom;
    }
    // The largest position is the zoomed size less the client, 1000 - 400 = 600, and is held at 0
    // where the image is smaller, as 100 is against 300.
    EXPECT_EQ(600, LargestScrollPosition(ZoomedScrollSize({1000, 100}, 1.0), {400, 300}).x);
    EXPECT_EQ(0, LargestScrollPosition(ZoomedScrollSize({1000, 100}, 1.0), {400, 300}).y);
}

struct CMapCase
{
    CZoomFrame frame;
    CViewPoint client;
    CViewPoint image;  // ClientToImage(client)
    CViewPoint back;   // ImageToClient(image)
};

// The frame's first point is added to the client position and its second subtracted before
// dividing by the zoom: (11 + 100) / 2 truncates to 55, and 55 * 2 - 100 comes back as 10. In the
// last row the sum is 2147483600, just below the int32 limit, where single precision could not
// hold it exactly.
const CMapCase kMapCases[] = {
    {{1.0, {0, 0}, {0, 0}}, {10, 20}, {10, 20}, {10, 20}},
    {{2.0, {100, 50}, {0, 0}}, {11, 20}, {55, 35}, {10, 20}},
    {{0.5, {0, 0}, {30, 10}}, {41, 10}, {22, 0}, {41, 10}},
    {{2.0, {0, 0}, {30, 10}}, {25, 5}, {-2, -2}, {26, 6}},  // toward zero, not down
    {{1.0 / 3, {7, 0}, {0, 0}}, {3, 1}, {30, 3}, {3, 1}},
    {{10.0, {2147483000, 0}, {0, 0}}, {600, 0}, {214748360, 0}, {600, 0}},
};

TEST(ZoomMath, ClientAndImageCoordinates)
{
    for (const CMapCase& c : kMapCases)
    {
        SCOPED_TRACE(c.frame.zoom);
        const CViewPoint image = ClientToImage(c.frame, c.client);
        EXPECT_EQ(c.image.x, image.x);
        EXPECT_EQ(c.image.y, image.y);
        // The way back starts from the truncated image point, so it need not return the original
        // client point.
        const CViewPoint back = ImageToClient(c.frame, image);
        EXPECT_EQ(c.back.x, back.x);
        EXPECT_EQ(c.back.y, back.y);
    }
}

struct CAnchorCase
{
    const char* label;
    CZoomFrame before;
    CZoomFrame after;
    CViewPoint anchor;
    CViewSize scrollSize;  // at the new zoom
    CViewSize client;
    CViewPoint expected;
};

// The anchor is mapped to the image with the old frame, scaled by the new zoom, and half the
// client is taken off. For "zoom out", (400 + 100) / 2 = 250, less 100 gives 150. The last case
// allows no vertical scrolling, as its 100 rows fit in 200, so y is 0.
const CAnchorCase kAnchorCases[] = {
    // Image point (150, 450) comes to the centre (100, 100) at zoom 2.
    {"zoom in", {1.0, {100, 300}, {0, 0}}, {2.0, {100, 300}, {0, 0}}, {50, 150}, {2000, 2000}, {200, 200}, {200, 800}},
    {"zoom out",
     {2.0, {400, 400}, {0, 0}},
     {1.0, {400, 400}, {0, 0}},
     {100, 100},
     {1000, 1000},
     {200, 200},
     {150, 150}},
    {"never negative", {1.0, {0, 0}, {0, 0}}, {2.0, {0, 0}, {0, 0}}, {10, 10}, {2000, 2000}, {200, 200}, {0, 0}},
    {"smaller than the client",
     {1.0, {0, 0}, {0, 0}},
     {0.5, {0, 0}, {0, 50}},
     {450, 150},
     {500, 100},
     {200, 200},
     {125, 0}},
};

TEST(ZoomMath, AnchoredScrollBringsThePointToTheCentre)
{
    for (const CAnchorCase& c : kAnchorCases)
    {
        SCOPED_TRACE(c.label);
        const CViewPoint got = AnchoredScrollPosition(c.before, c.after, c.anchor, c.scrollSize, c.client);
        EXPECT_EQ(c.expected.x, got.x);
        EXPECT_EQ(c.expected.y, got.y);
    }
}
