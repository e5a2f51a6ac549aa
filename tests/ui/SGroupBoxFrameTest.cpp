/*
 * Checks the parts of a rounded group box frame in the order they build on each other: the frame
 * colour, the rectangle inside the control, the straight edges and the blended corner pixels. The
 * edge test starts from the rectangle that the first test expects, so a change to the insets
 * affects both.
 */
#include "ui/SGroupBoxFrame.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace
{

TEST(SGroupBoxFrame, FrameColourAndRectangle)
{
    // The top channel loses 20 and the other two lose 10, so A0 becomes 8C and 96. A channel that
    // would fall below zero stops at 0, as 0F, 05 and 09 do.
    EXPECT_EQ(GroupBoxFrameColor(0xA0A0A0), 0x8C9696u);
    EXPECT_EQ(GroupBoxFrameColor(0x0F0509), 0x000000u);
    EXPECT_EQ(GroupBoxFrameColor(0x140A0A), 0x000000u);
    const CIntRect r = GroupBoxFrameRect(CIntRect{0, 0, 120, 80});
    EXPECT_EQ(r.left, 1);
    EXPECT_EQ(r.top, 7);
    EXPECT_EQ(r.right, 119);
    EXPECT_EQ(r.bottom, 79);
}

TEST(SGroupBoxFrame, EdgesLeaveTheCornersFree)
{
    CGroupBoxEdge e[4];
    GroupBoxEdges(CIntRect{1, 7, 119, 79}, e);
    // The order is top, left, right, bottom. An edge starts 5 after one corner and ends 4 before
    // the other: 1 + 5 = 6 and 119 - 4 = 115.
    const CGroupBoxEdge expected[4] = {{6, 7, 115, 7}, {1, 12, 1, 75}, {119, 12, 119, 75}, {6, 79, 115, 79}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(e[i].x0, expected[i].x0) << i;
        EXPECT_EQ(e[i].y0, expected[i].y0) << i;
        EXPECT_EQ(e[i].x1, expected[i].x1) << i;
        EXPECT_EQ(e[i].y1, expected[i].y1) << i;
    }
}

TEST(SGroupBoxFrame, CornerCoverage)
{
    // Black frame on white: a channel is 255 g for the inner pixel, 255 (1 - g)
    // for the outer one, truncated.
    const CIntRect r = {10, 20, 60, 50};
    const auto pixels = GroupBoxCornerPixels(r, 0x000000, 0xFFFFFF);
    std::map<std::pair<int, int>, uint32_t> at;
    for (const auto& p : pixels)
        at[{p.x, p.y}] = p.colour;

    // Top-left corner, arc centre (15, 25).
    const struct
    {
        int x, y;
        uint32_t grey;
    } cases[] = {
        {14, 21, 229}, {11, 24, 229}, {14, 20, 25},  {10, 24, 25},   // i = 1: g = 0.899
        {13, 21, 148}, {11, 23, 148}, {13, 20, 106}, {10, 23, 106},  // i = 2: g = 0.583
        {12, 21, 0},   {11, 22, 0},                                  // i = 3 and 4: g = 0
    };
    for (const auto& c : cases)
    {
        // The same value mirrored into every corner.
        const int mx = r.left + r.right - c.x;
        // Mirroring swaps the two sides: x = 14 goes to 10 + 60 - 14 = 56, and y = 21 to 20 + 50 -
        // 21 = 49.
        const int my = r.top + r.bottom - c.y;
        for (const auto& xy : {std::pair{c.x, c.y}, std::pair{mx, c.y}, std::pair{c.x, my}, std::pair{mx, my}})
        {
            ASSERT_TRUE(at.count(xy)) << xy.first << "," << xy.second;
            EXPECT_EQ(at[xy], c.grey * 0x010101u) << xy.first << "," << xy.second;
        }
    }
    // Nothing at the outermost corner positions, nothing outside the frame.
    for (const auto& p : pixels)
    {
        EXPECT_GE(p.x, r.left);
        EXPECT_LE(p.x, r.right);
        EXPECT_GE(p.y, r.top);
        EXPECT_LE(p.y, r.bottom);
        const bool cornerX = p.x < r.left + 2 || p.x > r.right - 2;
        const bool cornerY = p.y < r.top + 2 || p.y > r.bottom - 2;
        EXPECT_FALSE(cornerX && cornerY) << p.x << "," << p.y;
    }
    // Ten places per corner, as in the table. The map folds repeated positions, so this counts
    // places and not list entries.
    EXPECT_EQ(at.size(), 4u * 10u);
}

}  // namespace
