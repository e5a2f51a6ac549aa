/*
 * Checks the two halves of typed number entry: AcceptEditChar decides whether one character may go
 * into the text at the caret, and ParseEditNumber turns text into a double. Both take a
 * CSEditLocale, and the two tests use one with '.' and one with ',' as separator.
 */
#include "ui/SEditFilter.h"

#include <gtest/gtest.h>

namespace
{

TEST(SEditFilter, TypedCharacters)
{
    const CSEditLocale dot;
    const CSEditLocale comma{',', '-'};
    // An exponent needs text before it and may occur once: 'e' passes at the end of 15, while 'E'
    // fails at position 0 and after 1e5.
    const struct
    {
        const char* text;
        int selStart;
        char ch;
        int precision;
        const CSEditLocale& locale;
        bool accepted;
    } cases[] = {
        {"12", 2, '7', 3, dot, true},     {"", 0, '\b', 3, dot, true},
        {"12", 0, '-', 3, dot, true},                                      // sign at the start
        {"12", 1, '-', 3, dot, false},                                     // and nowhere else
        {"1", 1, '.', 2, dot, true},                                       // step 0.1
        {"1", 1, '.', 0, dot, true},                                       // step 0.001
        {"1", 1, '.', 3, dot, false},                                      // step 1: no separator
        {"1", 1, '.', 5, dot, false},     {"1.5", 3, '.', 2, dot, false},  // a second one is refused
        {"1", 1, ',', 2, comma, true},    {"1,5", 3, ',', 2, comma, false},
        {"1.5", 3, ',', 2, comma, false},  // shown with '.', still one separator
        {"15", 2, 'e', 3, dot, true},     {"15", 0, 'E', 3, dot, false},
        {"1e5", 3, 'E', 3, dot, false},   {"15", 2, 'x', 3, dot, false},
        {"15", 2, ' ', 3, dot, false},    {"15", 2, '+', 3, dot, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AcceptEditChar(c.text, c.selStart, c.ch, c.precision, c.locale), c.accepted)
            << "'" << c.text << "' at " << c.selStart << " + '" << c.ch << "' precision " << c.precision;
}

TEST(SEditFilter, TextReadsAsANumber)
{
    const CSEditLocale dot;
    const CSEditLocale comma{',', '-'};
    EXPECT_EQ(ParseEditNumber("1.5", dot), 1.5);
    EXPECT_EQ(ParseEditNumber("-12", dot), -12.0);
    EXPECT_EQ(ParseEditNumber("2e2", dot), 200.0);
    EXPECT_EQ(ParseEditNumber("1,5", comma), 1.5);
    // A '.' still reads as the decimal point under the comma locale, which is why the filter
    // counts it as a separator there.
    EXPECT_EQ(ParseEditNumber("1.5", comma), 1.5);
    // Text that holds no number gives 0.
    EXPECT_EQ(ParseEditNumber("", dot), 0.0);
    EXPECT_EQ(ParseEditNumber("-", dot), 0.0);
    EXPECT_EQ(ParseEditNumber("abc", dot), 0.0);
}

}  // namespace
