#include "platform/OsCodePage.h"

#include <gtest/gtest.h>

namespace
{

struct CLeadCase
{
    int codePage;
    uint8_t byte;
    bool lead;
};

// Edges of the lead-byte ranges; the same answers from the system and the table.
constexpr CLeadCase kLeadCases[] = {
    // clang-format off
    {932, 0x80, false},  {932, 0x81, true},  {932, 0x9F, true},  {932, 0xA0, false}, {932, 0xDF, false},
    {932, 0xE0, true},   {932, 0xFC, true},  {932, 0xFD, false}, {932, 'A', false},  {936, 0x80, false},
    {936, 0x81, true},   {936, 0xFE, true},  {936, 0xFF, false}, {949, 0x81, true},  {949, 0x7F, false},
    {950, 0xA4, true},   {950, 0x40, false}, {1361, 0x83, false}, {1361, 0x84, true}, {1361, 0xD3, true},
    // clang-format on
    {1252, 0x81, false},
    {1252, 0xE0, false},
    {1251, 0xC0, false},
    {874, 0xA1, false},
};

TEST(OsCodePageTest, LeadBytesAtRangeEdges)
{
    for (const CLeadCase& c : kLeadCases)
        EXPECT_EQ(OsIsLeadByte(c.codePage, c.byte), c.lead) << c.codePage << " byte " << int(c.byte);
}

TEST(OsCodePageTest, RangesNameDoubleByteCodePagesOnly)
{
    uint8_t ranges[kOsLeadByteEntries];
    ASSERT_TRUE(OsGetLeadByteRanges(932, ranges));
    EXPECT_EQ(ranges[0], 0x81);
    EXPECT_EQ(ranges[1], 0x9F);
    EXPECT_EQ(ranges[2], 0xE0);
    EXPECT_EQ(ranges[3], 0xFC);
    EXPECT_EQ(ranges[4], 0);
    for (int codePage : {1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 874})
    {
        ASSERT_TRUE(OsGetLeadByteRanges(codePage, ranges)) << codePage;
        for (uint8_t r : ranges)
            EXPECT_EQ(r, 0) << codePage;
    }
}

}  // namespace
