#include "ui/NoiseSampleMath.h"

#include <gtest/gtest.h>

#include <random>

namespace
{

bool SameRect(const CIntRect& a, const CIntRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Show(const CIntRect& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

}  // namespace

TEST(NoiseSampleMath, ClampRectIntoMovesOrReducesAndReportsTheMove)
{
    const CIntRect bounds = {0, 0, 100, 80};
    struct Case
    {
        CIntRect in, out;
        CViewPoint shift;
    };
    const Case cases[] = {
        {{10, 10, 30, 30}, {10, 10, 30, 30}, {0, 0}},        // inside: untouched
        {{-5, -7, 15, 13}, {0, 0, 20, 20}, {5, 7}},          // out left and top
        {{90, 70, 110, 90}, {80, 60, 100, 80}, {-10, -10}},  // out right and bottom
        {{-20, 10, 130, 30}, {0, 10, 100, 30}, {20, 0}},     // wider: the bounds' width
        {{5, -50, 25, 200}, {5, 0, 25, 80}, {0, 50}},        // higher: the bounds' height
        {{0, 0, 100, 80}, {0, 0, 100, 80}, {0, 0}},          // exactly the bounds
    };
    for (const Case& c : cases)
    {
        CIntRect r = c.in;
        const CViewPoint shift = ClampRectInto(bounds, r);
        EXPECT_TRUE(SameRect(c.out, r)) << Show(c.in) << " -> " << Show(r);
        EXPECT_EQ(c.shift.x, shift.x) << Show(c.in);
        EXPECT_EQ(c.shift.y, shift.y) << Show(c.in);
    }
}

TEST(NoiseSampleMath, ClampedRectsStayInsideOnRandomInput)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coord(-300, 300);
    std::uniform_int_distribution<int> size(0, 250);
    for (int i = 0; i < 2000; ++i)
    {
        const int bl = coord(random), bt = coord(random);
        const CIntRect bounds = {bl, bt, bl + 1 + size(random), bt + 1 + size(random)};
        const int l = coord(random), t = coord(random);
        const CIntRect in = {l, t, l + size(random), t + size(random)};
        CIntRect r = in;
        ClampRectInto(bounds, r);
        ASSERT_TRUE(r.left >= bounds.left && r.right <= bounds.right && r.top >= bounds.top &&
                    r.bottom <= bounds.bottom)
            << Show(bounds) << " " << Show(in) << " -> " << Show(r);
        ASSERT_EQ(std::min(in.Width(), bounds.Width()), r.Width());
        ASSERT_EQ(std::min(in.Height(), bounds.Height()), r.Height());
    }
}

TEST(NoiseSampleMath, ScaledSizeNeverEnlargesAndFitsByTheLongerSide)
{
    struct Case
    {
        CViewSize image, client, scaled;
    };
    const Case cases[] = {
        {{100, 50}, {246, 221}, {100, 50}},     // smaller than the client: its own size
        {{1000, 500}, {246, 221}, {246, 123}},  // landscape: by the width
        {{500, 1000}, {246, 221}, {110, 221}},  // portrait: by the height
        {{800, 800}, {246, 221}, {221, 221}},   // square: by the height
        {{5000, 1}, {246, 221}, {246, 1}},      // a thin strip keeps one row
        {{300, 200}, {0, 0}, {1, 1}},           // no client area: one pixel
    };
    for (const Case& c : cases)
    {
        const CViewSize s = NoiseSampleScaledSize(c.image, c.client);
        EXPECT_EQ(c.scaled.cx, s.cx) << c.image.cx << "x" << c.image.cy;
        EXPECT_EQ(c.scaled.cy, s.cy) << c.image.cx << "x" << c.image.cy;
    }
}

TEST(NoiseSampleMath, SquareAndSampleMapBetweenImageAndPicture)
{
    const CViewSize image = {1000, 500};
    const CViewSize scaled = {250, 125};
    const CIntRect sample = {400, 200, 440, 240};
    const CIntRect square = ImageToScaled(sample, image, scaled);
    EXPECT_TRUE(SameRect(CIntRect{100, 50, 110, 60}, square)) << Show(square);
    // Unmoved: the sample comes back where it was.
    EXPECT_TRUE(SameRect(sample, ScaledToSample(sample, square, image, scaled)));
    // Moved to the picture's far corner: the sample keeps its size and stays inside.
    const CIntRect corner = {240, 115, 250, 125};
    EXPECT_TRUE(SameRect(CIntRect{960, 460, 1000, 500}, ScaledToSample(sample, corner, image, scaled)));
    // Centring by integer halves.
    EXPECT_TRUE(SameRect(CIntRect{17, 8, 28, 17}, CentreRectOn(CIntRect{0, 0, 11, 9}, CViewPoint{22, 12})));
}

TEST(NoiseSampleMath, PopupOpensUnderTheCursorAndStaysInTheWorkArea)
{
    const CIntRect square = {100, 50, 110, 60};
    const CViewSize scaled = {250, 125};
    const CPopupFrame frame = {1, 1};
    const CIntRect work = {0, 0, 1024, 740};
    struct Case
    {
        CViewPoint cursor;
        CIntRect window;
    };
    const Case cases[] = {
        {{500, 400}, {394, 344, 646, 471}},    // square centre (105, 55) under the cursor
        {{20, 10}, {0, 0, 252, 127}},          // would open off the top-left
        {{1020, 735}, {772, 613, 1024, 740}},  // would open off the bottom-right
    };
    for (const Case& c : cases)
    {
        const CIntRect w = PlaceNoiseSamplePopup(c.cursor, square, scaled, frame, work);
        EXPECT_TRUE(SameRect(c.window, w)) << c.cursor.x << "," << c.cursor.y << " -> " << Show(w);
    }
    // Unclamped the client point under the cursor is the square's centre.
    const CIntRect free = PlaceNoiseSamplePopup(CViewPoint{500, 400}, square, scaled, frame, CIntRect{0, 0, 0, 0});
    EXPECT_EQ(105, 500 - (free.left + frame.left));
    EXPECT_EQ(55, 400 - (free.top + frame.top));
}
