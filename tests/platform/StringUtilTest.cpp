/*
 * Checks the string helpers for printf-style formatting, trimming and comparison without case.
 * Text is UTF-8 held in plain char strings, so each part also has a case with bytes above 127.
 */
#include "platform/StringUtil.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(StringUtil, FormatsLikePrintf)
{
    EXPECT_EQ(FormatString("%d%%", 150), "150%");
    EXPECT_EQ(FormatString("%s [%d%%]", "Clarivex", 33), "Clarivex [33%]");
    // 0.125 is exact in binary, so this is a true tie between 0.12 and 0.13 and the even last
    // digit is expected.
    EXPECT_EQ(FormatString("%.2f", 0.125), "0.12");
    // The literal is split because a hex escape takes every hex digit that follows: the letter e
    // would otherwise become part of the 9F escape.
    EXPECT_EQ(FormatString("%s", "Gr\xC3\xBC\xC3\x9F"
                                 "e"),
              "Gr\xC3\xBC\xC3\x9F"
              "e")
        << "UTF-8 passes through";
    const std::string longText(5000, 'x');
    EXPECT_EQ(FormatString("<%s>", longText.c_str()), "<" + longText + ">") << "no fixed buffer";
    EXPECT_EQ(FormatString(nullptr), "");
}

TEST(StringUtil, TrimsWhitespaceAtTheEnds)
{
    struct
    {
        const char* text;
        const char* left;
        const char* right;
        const char* both;
    } const cases[] = {
        // clang-format off
        {"  a b \t", "a b \t", "  a b", "a b"},
        // clang-format on
        {"\r\nline\r\n", "line\r\n", "\r\nline", "line"},
        // clang-format off
        {"   ", "", "", ""},
        // clang-format on
        {"", "", "", ""},
        {"x", "x", "x", "x"},
        {" \xC3\xA9 ", "\xC3\xA9 ", " \xC3\xA9", "\xC3\xA9"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(TrimLeft(c.text), c.left) << '"' << c.text << '"';
        EXPECT_EQ(TrimRight(c.text), c.right) << '"' << c.text << '"';
        EXPECT_EQ(Trim(c.text), c.both) << '"' << c.text << '"';
    }
}

TEST(StringUtil, ComparesWithoutCase)
{
    struct
    {
        const char* a;
        const char* b;
        int sign;
    } const cases[] = {
        // clang-format off
        {"Stretch", "STRETCH", 0}, {"normal", "Normal", 0}, {"", "", 0},       {"abc", "abd", -1},
        {"ABD", "abc", 1},         {"ab", "abc", -1},       {"abc", "AB", 1},  {"[SKIN]", "[skin]", 0},
        // clang-format on
        {"\xC3\xA9", "\xC3\x89", 1},  // only ASCII letters fold
    };
    // In the last row the first bytes agree and A9 is above 89, hence the sign 1.
    for (const auto& c : cases)
    {
        const int result = CompareNoCase(c.a, c.b);
        // Reduces the result to -1, 0 or 1, as only its sign is compared: 5 gives 1 - 0 = 1.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " / " << c.b;
    }
}

}  // namespace
