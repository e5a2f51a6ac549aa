// Integer colour models on 8-bit channels.
#pragma once

#include <cstdint>

// RGB to hue, saturation and lightness on the 8-bit scale (hue 256 per turn:
// red 0, green 85, blue 171). With max M, min m and d = M - m:
//   lightness  = (M + m + ((r ^ g ^ b) & 1)) >> 1
//   hue        = (F + (3d >> 1)) / 3d, with F = 128 (g - b) (+ 128 * 6d when
//                g < b) for a red maximum, 128 (2d + b - r) for green,
//                128 (4d + r - g) for blue; 256 wraps to 0
//   saturation = (256 d + (s >> 1)) / s, s = M + m below lightness 128, else
//                510 - M - m; clamped to 255
// Grey gives hue 0, saturation 0, lightness r.
void RgbToHls(uint8_t red, uint8_t green, uint8_t blue, uint8_t& hue, uint8_t& saturation, uint8_t& lightness);
