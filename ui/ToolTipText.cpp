/*
 * Shortens a text from its end until it fits a tool-tip buffer, measuring again after each cut.
 */
#include "ui/ToolTipText.h"

namespace
{

bool IsTrailSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

size_t FitToolTipPrefix(const std::u16string& text, size_t capacity, const std::function<size_t(size_t)>& encodedSize)
{
    if (capacity == 0)
        return 0;
    // One place is kept for the terminating zero, so a capacity of 80 allows at most 79 units.
    size_t units = text.size() < capacity - 1 ? text.size() : capacity - 1;
    for (;;)
    {
        // A cut before a trail surrogate would leave half a character.
        while (units > 0 && units < text.size() && IsTrailSurrogate(text[units]))
            --units;
        // Zero units are accepted without measuring, which ends the loop even if no size ever
        // fits.
        if (units == 0 || !encodedSize || encodedSize(units) + 1 <= capacity)
            return units;
        --units;
    }
}
