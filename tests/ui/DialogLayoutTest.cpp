/*
 * Checks the dialog layout arithmetic with plain rectangles, without opening a window. The first
 * test remembers one rectangle per control in a map, then shifts it by the move factors of
 * kPreviewLayout. The second feeds ComputePanelLayout fixed inputs and compares the panel, base
 * size and minimum size it returns.
 */
#include "ui/DialogLayout.h"

#include <gtest/gtest.h>

namespace
{

bool Same(const CIntRect& a, const CIntRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

TEST(DialogLayoutTest, ControlsFollowTheSizeChangeFromTheirRememberedRectangle)
{
    CControlRectMap map;
    const CIntRect base{10, 20, 110, 70};
    // All controls share one base rectangle, so the expected results differ only through each
    // control's move factors.
    for (const CLayoutMove& move : kPreviewLayout)
        map.Remember(move.id, base);
    EXPECT_EQ(nullptr, map.Find(4242));
    // Moving twice from the map gives the same place: the base never drifts.
    const int dx = 30, dy = 12;
    struct Expect
    {
        int id;
        CIntRect rect;
    };
    // With factors x, y, width and height of 0, 0, 1, 1 the right edge goes from 110 to 140 and
    // the bottom from 70 to 82, as for 3002. A factor of 1 for x alone shifts left and right
    // together, as for 1.
    const Expect expected[] = {
        // clang-format off
        {3002, {10, 20, 140, 82}}, {1001, {10, 32, 110, 82}},  {3013, {10, 32, 110, 82}},
        {1002, {10, 32, 140, 82}}, {1, {40, 20, 140, 70}},     {1005, {40, 20, 140, 70}},
        // clang-format on
        {1006, {40, 20, 140, 70}},
        {32651, {40, 20, 140, 70}},
    };
    for (const Expect& e : expected)
    {
        const CLayoutMove* move = nullptr;
        for (const CLayoutMove& m : kPreviewLayout)
            if (m.id == e.id)
                move = &m;
        ASSERT_NE(nullptr, move) << e.id;
        const CIntRect* remembered = map.Find(e.id);
        ASSERT_NE(nullptr, remembered);
        for (int pass = 0; pass < 2; ++pass)
        {
            const CIntRect moved =
                MovedRect(*remembered, move->x * dx, move->y * dy, move->width * dx, move->height * dy);
            EXPECT_TRUE(Same(e.rect, moved)) << e.id;
        }
    }
}

TEST(DialogLayoutTest, PanelPlacementAndMinimumSize)
{
    struct Case
    {
        const char* name;
        CPanelLayoutInput in;
        CPanelLayout out;
    };
    // Client 600 x 400, placeholder (470, 120)-(580, 380), frame 16 x 39.
    const CIntRect client{0, 0, 600, 400};
    const CIntRect holder{470, 120, 580, 380};
    // The placeholder leaves 20 to the right and below. In the second case the panel ends at 620,
    // so the base is 640 wide and the minimum 640 + 16 = 656. The minimum height is 420 + 20 + 39
    // = 479, while the base height stays 400.
    const Case cases[] = {
        {"placeholder larger than panel",
         {client, holder, true, 80, 100, 200, 16, 39, 0, 0},
         {{470, 120, 580, 380}, 600, 400, 616, 439}},
        {"wider and taller panel widens the base",
         {client, holder, true, 80, 150, 300, 16, 39, 0, 0},
         {{470, 120, 620, 420}, 640, 400, 656, 479}},
        {"presets hidden: panel at the label's top",
         {client, holder, false, 80, 100, 200, 16, 39, 0, 0},
         {{470, 80, 580, 380}, 600, 400, 616, 439}},
        {"request larger than content",
         {client, holder, true, 80, 100, 200, 16, 39, 800, 600},
         {{470, 120, 580, 380}, 600, 400, 800, 600}},
    };
    for (const Case& c : cases)
    {
        const CPanelLayout out = ComputePanelLayout(c.in);
        EXPECT_TRUE(Same(c.out.panel, out.panel)) << c.name;
        EXPECT_EQ(c.out.baseWidth, out.baseWidth) << c.name;
        EXPECT_EQ(c.out.baseHeight, out.baseHeight) << c.name;
        EXPECT_EQ(c.out.minWidth, out.minWidth) << c.name;
        EXPECT_EQ(c.out.minHeight, out.minHeight) << c.name;
    }
}
