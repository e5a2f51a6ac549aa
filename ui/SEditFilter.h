// The typing rules of the skinned numeric edit field, and how its text
// reads as a number.
#pragma once

#include <string>

struct CSEditLocale
{
    char decimal = '.';
    char negative = '-';
};

// Whether a typed character goes to the field: text is the field's text with
// the selection removed, selStart where the selection began. Digits and
// backspace always; the negative sign only at the start; a decimal separator
// when the step is below 1 (precision index under 3) and the text has none;
// "e" or "E" after the start when the text has neither. '.' counts as a
// separator too, since the field shows values with it.
bool AcceptEditChar(const std::string& text, int selStart, char ch, int precision, const CSEditLocale& locale);

// The text read as a decimal number; the locale's separator reads as '.'.
// Text that does not start with a number reads as 0.
double ParseEditNumber(const std::string& text, const CSEditLocale& locale);
