#include "ui/SCtrlColors.h"

#include <gtest/gtest.h>

namespace
{

TEST(SCtrlColors, EditFrameTints)
{
    const struct
    {
        uint32_t highlight;
        int state;
        uint32_t expected;
    } cases[] = {
        // Highlight r 0, g 120, b 215: c = 0, 30, 53, m = 53; normal lift
        // trunc(0.14 x 202) = 28, disabled trunc(0.21 x 202) = 42.
        {0x00D77800u, 0, 0x00E3CCAEu},
        {0x00D77800u, 3, 0x00D5BEA0u},
        {0x00D77800u, 1, 0x00E1820Au},
        {0x00D77800u, 2, 0x00E1820Au},
        // Bright channels stop at 255 when hot or focused.
        {0x00F5FAFFu, 1, 0x00FFFFFFu},
        {0x00F6F5F4u, 2, 0x00FFFFFEu},
        // Black: c = m = 0, lifts 35 and 53.
        {0x00000000u, 0, 0x00DCDCDCu},
        {0x00000000u, 3, 0x00CACACAu},
        // The top byte is not a channel.
        {0xFF000000u, 1, 0x000A0A0Au},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EditFrameColor(c.highlight, c.state), c.expected) << std::hex << c.highlight << " state " << c.state;
}

}  // namespace
