// Tool-tip texts go into the notification's own buffer, 80 characters with
// the terminating zero.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

constexpr size_t kToolTipBufferChars = 80;

// The longest prefix of text (in UTF-16 units, never splitting a surrogate
// pair) whose encoded size plus the terminating zero fits capacity units of
// the target form. encodedSize(units) answers the size of the first `units`
// units in that form; without it a unit is a unit.
size_t FitToolTipPrefix(const std::u16string& text, size_t capacity = kToolTipBufferChars,
                        const std::function<size_t(size_t)>& encodedSize = nullptr);
