/*
 * Checks how FitToolTipPrefix cuts tooltip text to a fixed buffer without splitting a character.
 * Each table row runs either by UTF-16 units or with a callback that measures prefixes through
 * Utf8Bytes, and byte-limited results must also leave room for a terminator.
 */
#include "ui/ToolTipText.h"

#include <gtest/gtest.h>

namespace
{

// UTF-8 bytes of the first units of a UTF-16 text: a multi-byte form.
size_t Utf8Bytes(const std::u16string& text, size_t units)
{
    size_t bytes = 0;
    for (size_t i = 0; i < units; ++i)
    {
        const char16_t unit = text[i];
        // A high surrogate counts 4 bytes and skips its partner, so a prefix ending between the
        // two halves is charged for the whole pair.
        if (unit >= 0xD800 && unit <= 0xDBFF)
            bytes += 4, ++i;
        else
            bytes += unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
    }
    return bytes;
}

}  // namespace

TEST(ToolTipTextTest, CutsToTheBufferOnACharacterBoundary)
{
    const std::u16string ascii(120, u'a');
    const std::u16string e79 = std::u16string(78, u'a') + u"\U0001F600" + u"b";  // pair at units 78, 79
    const std::u16string accents(60, u'\u00e9');                                 // 2 bytes each in UTF-8
    struct Case
    {
        const char* name;
        std::u16string text;
        bool multiByte;
        size_t expected;
    };
    // With 79 usable bytes, 39 two-byte characters take 78 and a 40th would need 80. In e79 the
    // pair would raise 78 bytes to 82, so it is dropped whole.
    const Case cases[] = {
        {"short text whole", u"Drag the image contents.", false, 24},
        {"exactly 79 kept", std::u16string(79, u'a'), false, 79},
        {"long cut at 79", ascii, false, 79},
        {"pair not split", e79, false, 78},
        {"ascii in bytes", ascii, true, 79},
        {"two-byte characters", accents, true, 39},
        {"pair in bytes", e79, true, 78},
        {"empty", u"", false, 0},
    };
    for (const Case& c : cases)
    {
        const size_t units =
            c.multiByte ? FitToolTipPrefix(c.text, kToolTipBufferChars, [&](size_t n) { return Utf8Bytes(c.text, n); })
                        : FitToolTipPrefix(c.text);
        EXPECT_EQ(c.expected, units) << c.name;
        if (c.multiByte)
        {
            EXPECT_LE(Utf8Bytes(c.text, units), kToolTipBufferChars - 1) << c.name;
        }
    }
}
