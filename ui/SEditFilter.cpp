/*
 * Filters the characters typed into a numeric field and turns its text into a double. The filter
 * judges one character at a time, so an unfinished text such as "1e" can stand in the field; the
 * parser then reads the leading part that forms a number, here 1.
 */
#include "ui/SEditFilter.h"

#include <cctype>
#include <cstdlib>

namespace
{

bool IsSeparator(char c, const CSEditLocale& locale)
{
    return c == '.' || c == locale.decimal;
}

}  // namespace

bool AcceptEditChar(const std::string& text, int selStart, char ch, int precision, const CSEditLocale& locale)
{
    // The cast matters: a negative char passed to isdigit is undefined behaviour.
    if (std::isdigit(static_cast<unsigned char>(ch)))
        return true;
    if (ch == locale.negative)
        return selStart == 0;
    if (ch == '\b')
        return true;
    if (IsSeparator(ch, locale))
    {
        if (precision >= 3)
            return false;
        // Either separator blocks another, so with ',' as the locale's a text of "1.5" refuses a
        // second '.' and a ',' alike.
        for (char c : text)
            if (IsSeparator(c, locale))
                return false;
        return true;
    }
    if (ch == 'e' || ch == 'E')
        return selStart != 0 && text.find_first_of("eE") == std::string::npos;
    return false;
}

double ParseEditNumber(const std::string& text, const CSEditLocale& locale)
{
    std::string copy = text;
    for (char& c : copy)
        if (c == locale.decimal)
            c = '.';
        else if (c == locale.negative)
            c = '-';
    // strtod in the "C" locale: '.' is the separator whatever the user's is.
    return std::strtod(copy.c_str(), nullptr);
}
