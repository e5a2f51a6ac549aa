// Mode functions of the generic 8-bit blend rows.
//
// d is the destination (base) byte, s the source (blend) byte, w the opacity
// after the blend ranges and v = 255 - w. M[p] is the multiply table
// ((p + 128) / 255), R the reciprocal table, S the square-root table
// (core/SharedTables.h); the tables must exist before any call.
#pragma once

#include <cstdint>

// Per-channel functions: M[w * g + v * d] with the mode result g, except
// Difference.
uint32_t BlendDarken(uint32_t d, uint32_t s, uint32_t w, uint32_t v);      // g = min(d, s)
uint32_t BlendLighten(uint32_t d, uint32_t s, uint32_t w, uint32_t v);     // g = max(d, s)
uint32_t BlendMultiply(uint32_t d, uint32_t s, uint32_t w, uint32_t v);    // g = M[d * s]
uint32_t BlendScreen(uint32_t d, uint32_t s, uint32_t w, uint32_t v);      // g = 255 - M[(255 - s)(255 - d)]
uint32_t BlendOverlay(uint32_t d, uint32_t s, uint32_t w, uint32_t v);     // split on d < 128
uint32_t BlendHardLight(uint32_t d, uint32_t s, uint32_t w, uint32_t v);   // split on s < 128
uint32_t BlendDifference(uint32_t d, uint32_t s, uint32_t w, uint32_t v);  // |d - M[s * w]|
uint32_t BlendExclusion(uint32_t d, uint32_t s, uint32_t w, uint32_t v);   // g = M[(255 - s) d + (255 - d) s]

// In-place functions: (destination byte, source byte, k = Da * 255 / u,
// effective source alpha f, combined alpha u, destination alpha Da); each
// writes the final channel value into *dst.
void BlendDodgeInPlace(uint8_t* dst, const uint8_t* src, uint32_t k, uint32_t f, uint32_t u, uint32_t da);
void BlendBurnInPlace(uint8_t* dst, const uint8_t* src, uint32_t k, uint32_t f, uint32_t u, uint32_t da);
void BlendSoftLightInPlace(uint8_t* dst, const uint8_t* src, uint32_t k, uint32_t f, uint32_t u, uint32_t da);

// Whole-pixel functions: destination and source components of the model,
// three values each, to the result's red, green and blue (rgb[0..2]).
// Hue, chroma, luma (RgbToHcl, back through HclToRgb):
void BlendHue(const int32_t* dst, const int32_t* src, uint8_t* rgb);         // src H, dst C, dst L
void BlendSaturation(const int32_t* dst, const int32_t* src, uint8_t* rgb);  // dst H, src C, dst L
void BlendColor(const int32_t* dst, const int32_t* src, uint8_t* rgb);       // src H, src C, dst L
// Hue, saturation, lightness on the 12-bit scale (RgbToHls12, back through
// Hls12ToRgb):
void BlendHueHLS(const int32_t* dst, const int32_t* src, uint8_t* rgb);         // src H, dst S, dst L
void BlendSaturationHLS(const int32_t* dst, const int32_t* src, uint8_t* rgb);  // dst H, src S, dst L
void BlendColorHLS(const int32_t* dst, const int32_t* src, uint8_t* rgb);       // src H, src S, dst L
void BlendLightnessHLS(const int32_t* dst, const int32_t* src, uint8_t* rgb);   // dst H, dst S, src L
