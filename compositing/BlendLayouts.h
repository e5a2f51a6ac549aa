// Pixel-layout traits of the Normal and 16-bit per-mode blend rows.
//
// A layout is the channel type (8 or 16 bits), the number of colour channels
// (1 grey, 3 blue-green-red) and whether an alpha channel follows them. A
// side without alpha counts as fully opaque (kMax).
#pragma once

#include <cstdint>

template <typename TChannel, int Colours, bool Alpha>
struct TBlendLayout
{
    using Channel = TChannel;
    static constexpr bool kWide = sizeof(TChannel) == 2;
    static constexpr int kColours = Colours;
    static constexpr bool kHasAlpha = Alpha;
    static constexpr int kAlpha = Colours;  // channel index of the alpha
    static constexpr int kStep = Colours + (Alpha ? 1 : 0);
    static constexpr uint32_t kMax = kWide ? 65535u : 255u;

    // The 8-bit level of a channel value: the high byte of a 16-bit value.
    static constexpr uint32_t Level8(uint32_t v) { return kWide ? v >> 8 : v; }
};

using LayoutGrey = TBlendLayout<uint8_t, 1, false>;
using LayoutGreyA = TBlendLayout<uint8_t, 1, true>;
using LayoutBGR = TBlendLayout<uint8_t, 3, false>;
using LayoutBGRA = TBlendLayout<uint8_t, 3, true>;
using LayoutGrey16 = TBlendLayout<uint16_t, 1, false>;
using LayoutGreyA16 = TBlendLayout<uint16_t, 1, true>;
using LayoutBGR16 = TBlendLayout<uint16_t, 3, false>;
using LayoutBGRA16 = TBlendLayout<uint16_t, 3, true>;

// A channel value of layout S in the depth of layout D: an 8-bit value
// widens by 257, a 16-bit value narrows to its high byte.
template <class D, class S>
constexpr uint32_t ToDepth(uint32_t v)
{
    if constexpr (D::kWide == S::kWide)
        return v;
    else if constexpr (D::kWide)
        return v * 257u;
    else
        return v >> 8;
}

// The row's pixels as channels of the layout.
template <class L>
inline typename L::Channel* LayoutPixels(uint8_t* pixels)
{
    return reinterpret_cast<typename L::Channel*>(pixels);
}

// The operation's opacity as a row reads it, clamped to 0..255 so that a value
// out of range can neither index past the shared tables nor overflow a channel.
constexpr uint32_t BlendRowOpacity(int opacity)
{
    return opacity <= 0 ? 0u : (opacity >= 255 ? 255u : static_cast<uint32_t>(opacity));
}
