// Integer colour models on 8-bit channels.
//
// The 12-bit scale runs from 0 to 4080 (255 x 16); 8-bit values enter it as
// v * 16 and leave it as (v + 8) >> 4 (core/PixelMath.h).
#pragma once

#include <cstdint>

// Scale limits of the 12-bit models.
constexpr int32_t kScale12Max = 4080;    // saturation, lightness, chroma, luma
constexpr int32_t kHls12HueTurn = 4096;  // RgbToHls12 hue steps per turn
constexpr int32_t kHue12Turn = 4080;     // Hls12ToRgb, RgbToHcl, HclToRgb hue steps per turn
constexpr int32_t kHue12Sextant = 680;   // kHue12Turn / 6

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

// The same model on R, G, B = 16 r, 16 g, 16 b, with 2048 in place of 128:
//   lightness  = (M + m) >> 1                        (0..4080)
//   hue        = (F + (3d >> 1)) / 3d, 4096 per turn; above 4080 gives 0
//   saturation = (4096 d + (s >> 1)) / s, s = M + m below lightness 2048,
//                else 8160 - M - m; clamped to 4080
// Grey gives hue 0, saturation 0, lightness 16 r. The hue runs 4096 per turn
// while Hls12ToRgb reads 4080 per turn: a hue converted back lands up to 16
// steps (1.4 degrees) further round, most at the top of the circle.
void RgbToHls12(uint8_t red, uint8_t green, uint8_t blue, int32_t& hue, int32_t& saturation, int32_t& lightness);

// Hue (4080 per turn, sextant 680), saturation and lightness (0..4080) to
// 8-bit RGB; returns blue. Saturation 0 gives grey (L + 8) >> 4. Otherwise
//   m2 = L + S - L S / 4080 from L = 2040 on, else L (S + 4080) / 4080;
//   m1 = 2 L - m2, D = m2 - m1
// and a channel at hue h is m1 + h D 72 / 48960 below 680, m2 below 2040,
// m1 from 2720 on, else m1 + (3840 - h 72 / 51) D / 960; red reads the hue
// plus 1360, green the hue, blue the hue minus 1360 (all modulo 4080).
// Saturation and lightness are clamped to 0..4080 and the hue taken modulo
// 4080, so every input gives bytes.
uint8_t Hls12ToRgb(int32_t hue, int32_t saturation, int32_t lightness, uint8_t& red, uint8_t& green, uint8_t& blue);

// RGB to hue (4080 per turn, -1 for grey), chroma (max - min) and luma, all
// on the 12-bit scale: luma = (590 G + 300 R + 110 B) / 1000 with R, G, B =
// 16 r, 16 g, 16 b. The hue is taken from the first of R, G, B that is the
// maximum: (G - B) 680 / C (plus 4080 when B > G), (B - R) 680 / C + 1360
// or (R - G) 680 / C + 2720, divisions truncating toward zero.
void RgbToHcl(uint8_t red, uint8_t green, uint8_t blue, int32_t& hue, int32_t& chroma, int32_t& luma);

// Hue, chroma and luma on the 12-bit scale to 8-bit RGB. The pure chroma
// colour of the hue's sextant (hue / 680; rising and falling edges
// p C / 680 and (680 - p) C / 680 with p = hue % 680; black from sextant 6
// on) has luma o. For a wanted luma Y below o every channel is scaled by
// Y / o; otherwise every channel gains Y - o, and a maximum v above 4080 is
// brought down around Y: c w / (v - Y) + Y - Y w / (v - Y), w = 4080 - Y.
// Channels leave the scale as (c + 8) >> 4.
// Chroma 0 or a negative hue gives grey (Y + 8) >> 4. Chroma and luma are
// clamped to 0..4080, so every input gives bytes.
void HclToRgb(int32_t hue, int32_t chroma, int32_t luma, uint8_t& red, uint8_t& green, uint8_t& blue);
