// Whole-pixel mode functions: a new model triple from the destination and
// source components, converted back to red, green and blue.
#include "compositing/BlendPixelFns.h"

#include "core/ColorModels.h"

namespace
{

// Component indices of a model triple.
enum : int
{
    kHue = 0,
    kMid = 1,   // chroma or saturation
    kLevel = 2  // luma or lightness
};

inline void FromHcl(int32_t hue, int32_t chroma, int32_t luma, uint8_t* rgb)
{
    HclToRgb(hue, chroma, luma, rgb[0], rgb[1], rgb[2]);
}

inline void FromHls12(int32_t hue, int32_t saturation, int32_t lightness, uint8_t* rgb)
{
    Hls12ToRgb(hue, saturation, lightness, rgb[0], rgb[1], rgb[2]);
}

}  // namespace

void BlendHue(const int32_t* dst, const int32_t* src, uint8_t* rgb)
{
    FromHcl(src[kHue], dst[kMid], dst[kLevel], rgb);
}

void BlendSaturation(const int32_t* dst, const int32_t* src, uint8_t* rgb)
{
    FromHcl(dst[kHue], src[kMid], dst[kLevel], rgb);
}

void BlendColor(const int32_t* dst, const int32_t* src, uint8_t* rgb)
{
    FromHcl(src[kHue], src[kMid], dst[kLevel], rgb);
}

void BlendHueHLS(const int32_t* dst, const int32_t* src, uint8_t* rgb)
{
    FromHls12(src[kHue], dst[kMid], dst[kLevel], rgb);
}

void BlendSaturationHLS(const int32_t* dst, const int32_t* src, uint8_t* rgb)
{
    FromHls12(dst[kHue], src[kMid], dst[kLevel], rgb);
}

void BlendColorHLS(const int32_t* dst, const int32_t* src, uint8_t* rgb)
{
    FromHls12(src[kHue], src[kMid], dst[kLevel], rgb);
}

void BlendLightnessHLS(const int32_t* dst, const int32_t* src, uint8_t* rgb)
{
    FromHls12(dst[kHue], dst[kMid], src[kLevel], rgb);
}
