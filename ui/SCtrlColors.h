// Colours the skinned controls derive from system colours. Colours are
// COLORREF words: red in the low byte, then green and blue.
#pragma once

#include <cstdint>

// The inner frame of an edit field in a control state (0 normal, 1 focused,
// 2 hot, 3 disabled) from the system highlight colour. Normal and disabled:
// with c = channel / 4 and m the largest c, each channel is
// 255 - (m - c) - trunc(f (255 - m)), f = 0.14 or 0.21. Focused and hot:
// each channel + 10, at most 255.
uint32_t EditFrameColor(uint32_t highlight, int state);
