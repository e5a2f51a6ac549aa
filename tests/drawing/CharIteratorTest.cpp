/*
 * Checks how a character iterator splits strings into character codes under different code pages,
 * and how font charsets map to those code pages. Under a double-byte code page a lead byte and the
 * byte after it come back as one value, lead byte high; Next returns 0 at the end. Length,
 * SetCodePage and Rewind are tested for their effect on the read position.
 */
#include "drawing/CharIterator.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Reads from the current position until Next returns 0, so the iterator is left at its end.
std::vector<uint32_t> ReadAll(CCharIterator& it)
{
    std::vector<uint32_t> out;
    for (uint32_t c = it.Next(); c != 0; c = it.Next())
        out.push_back(c);
    // The end stays the end.
    EXPECT_EQ(it.Next(), 0u);
    return out;
}

struct CStringCase
{
    const char* name;
    const char* text;
    int codePage;
    std::vector<uint32_t> expected;
};

TEST(CharIteratorTest, EightBitStringsUnderCodePages)
{
    // Strings are split after a hex escape where a letter such as a follows, since the escape
    // would otherwise swallow it as another hex digit. A lead byte with nothing after it ends the
    // string and yields no character.
    const CStringCase cases[] = {
        {"shift-jis pairs",
         "\x82\xA0"
         "a\x93\xFA",
         932,
         {0x82A0, 'a', 0x93FA}},
        {"same bytes, 1252",
         "\x82\xA0"
         "a\x93\xFA",
         1252,
         {0x82, 0xA0, 'a', 0x93, 0xFA}},
        {"no code page", "\x82\xA0", 0, {0x82, 0xA0}},
        {"half-width katakana is one byte", "\xB1\x81\x40", 932, {0xB1, 0x8140}},
        {"lone lead byte at the end", "ab\x82", 932, {'a', 'b'}},
        {"lone lead byte only", "\xE0", 932, {}},
        {"gbk", "\xC4\xE3z", 936, {0xC4E3, 'z'}},
        {"empty", "", 932, {}},
    };
    for (const CStringCase& c : cases)
    {
        CCharIterator it(c.text);
        EXPECT_EQ(it.SetCodePage(c.codePage), 0) << c.name;
        EXPECT_EQ(it.GetCodePage(), c.codePage) << c.name;
        // Length is asked before reading, so ReadAll also proves that counting does not move the
        // position.
        EXPECT_EQ(it.Length(), static_cast<int>(c.expected.size())) << c.name;
        EXPECT_EQ(ReadAll(it), c.expected) << c.name;
    }
}

TEST(CharIteratorTest, LengthKeepsThePositionAndFollowsTheCodePage)
{
    CCharIterator it("\x82\xA0\x82\xA2x");
    EXPECT_TRUE(it.IsSingleByte());
    EXPECT_EQ(it.Length(), 5);
    EXPECT_EQ(it.SetCodePage(932), 0);
    EXPECT_FALSE(it.IsSingleByte());
    EXPECT_EQ(it.Next(), 0x82A0u);
    // One pair has been read, yet the length is still 3: it counts the whole string, not the rest.
    EXPECT_EQ(it.Length(), 3);
    EXPECT_EQ(it.Next(), 0x82A2u);
    // SetCodePage returns the code page it replaces.
    EXPECT_EQ(it.SetCodePage(1252), 932);
    EXPECT_TRUE(it.IsSingleByte());
    it.Rewind();
    EXPECT_EQ(it.Length(), 5);
}

TEST(CharIteratorTest, Utf16ReturnsUnitsWhateverTheCodePage)
{
    const char16_t text[] = {0x3042, 'b', 0xD83D, 0xDE00, 0};
    CCharIterator it(text);
    it.SetCodePage(932);
    EXPECT_EQ(it.GetKind(), keCharString16);
    // The surrogate pair counts as two units, so the length is 4.
    EXPECT_EQ(it.Length(), 4);
    EXPECT_EQ(ReadAll(it), (std::vector<uint32_t>{0x3042, 'b', 0xD83D, 0xDE00}));
}

TEST(CharIteratorTest, CharsetsMapToCodePages)
{
    const int table[][2] = {
        // clang-format off
        {128, 932},  {129, 949},  {130, 1361}, {134, 936},  {136, 950}, {161, 1253}, {162, 1254}, {177, 1255},
        {178, 1256}, {186, 1257}, {204, 1251}, {222, 874},  {238, 1250}, {255, 1},   {0, 0},      {1, 0},
        {2, 0},      {77, 0},     {-1, 0},     {256, 0},
        // clang-format on
    };
    for (const auto& row : table)
        EXPECT_EQ(CharsetToCodePage(row[0]), row[1]) << row[0];
}

}  // namespace
