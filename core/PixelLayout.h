// Pixel-layout traits of the direct formats, shared by the rows of every
// operation that works channel by channel (copy, blend, masked rows, the
// blend modes, the samplers).
//
// A layout is the channel depth (8 or 16 bits), the number of colour channels
// (1 grey, 3 blue-green-red) and whether an alpha channel follows them.
// Channels are stored grey or blue, green, red, then alpha; 16-bit channels
// are little-endian words. A layout without alpha counts as opaque (kMax).
#pragma once

#include <cstdint>
#include <type_traits>

template <int Bits, int Colours, bool Alpha>
struct TPixelLayout
{
    static_assert(Bits == 8 || Bits == 16, "8- or 16-bit channels");
    static_assert(Colours == 1 || Colours == 3, "grey or blue-green-red");
    using Channel = std::conditional_t<Bits == 16, uint16_t, uint8_t>;
    static constexpr int kBits = Bits;
    static constexpr bool kWide = Bits == 16;
    static constexpr int kColours = Colours;
    static constexpr bool kColour = Colours == 3;
    static constexpr bool kHasAlpha = Alpha;
    static constexpr int kAlpha = Colours;  // channel index of the alpha
    static constexpr int kChannels = Colours + (Alpha ? 1 : 0);
    static constexpr int kBytes = kChannels * Bits / 8;
    static constexpr uint32_t kMax = Bits == 16 ? 65535u : 255u;
};

using LayoutGrey = TPixelLayout<8, 1, false>;
using LayoutGreyA = TPixelLayout<8, 1, true>;
using LayoutBGR = TPixelLayout<8, 3, false>;
using LayoutBGRA = TPixelLayout<8, 3, true>;
using LayoutGrey16 = TPixelLayout<16, 1, false>;
using LayoutGreyA16 = TPixelLayout<16, 1, true>;
using LayoutBGR16 = TPixelLayout<16, 3, false>;
using LayoutBGRA16 = TPixelLayout<16, 3, true>;

inline uint32_t LoadWord(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8);
}

inline void StoreWord(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// Channel `index` of a pixel at `p`, any alignment.
template <int Bits>
inline uint32_t LoadChannel(const uint8_t* p, int index)
{
    if constexpr (Bits == 8)
        return p[index];
    else
        return LoadWord(p + 2 * index);
}

template <int Bits>
inline void StoreChannel(uint8_t* p, int index, uint32_t v)
{
    if constexpr (Bits == 8)
        p[index] = static_cast<uint8_t>(v);
    else
        StoreWord(p + 2 * index, v);
}

// Channel depth change: widen v * 257, narrow to the high byte.
template <int ToBits, int FromBits>
constexpr uint32_t ChangeDepth(uint32_t v)
{
    if constexpr (ToBits == FromBits)
        return v;
    else if constexpr (ToBits == 16)
        return v * 257u;
    else
        return v >> 8;
}

// The row's pixels as channels of the layout, for rows of aligned words.
template <class L>
inline typename L::Channel* LayoutPixels(uint8_t* pixels)
{
    return reinterpret_cast<typename L::Channel*>(pixels);
}

// Channel values of one pixel at the layout's depth; grey layouts use only
// grey. Pixels of any direct layout load into one and store from one.
struct SPixel
{
    uint32_t b, g, r, grey, a;
};

template <class L>
inline SPixel LoadPixel(const uint8_t* p)
{
    SPixel px{0, 0, 0, 0, L::kMax};
    if constexpr (L::kColour)
    {
        px.b = LoadChannel<L::kBits>(p, 0);
        px.g = LoadChannel<L::kBits>(p, 1);
        px.r = LoadChannel<L::kBits>(p, 2);
    }
    else
    {
        px.grey = LoadChannel<L::kBits>(p, 0);
    }
    if constexpr (L::kHasAlpha)
        px.a = LoadChannel<L::kBits>(p, L::kAlpha);
    return px;
}

template <class L>
inline void StorePixel(uint8_t* p, const SPixel& px)
{
    if constexpr (L::kColour)
    {
        StoreChannel<L::kBits>(p, 0, px.b);
        StoreChannel<L::kBits>(p, 1, px.g);
        StoreChannel<L::kBits>(p, 2, px.r);
    }
    else
    {
        StoreChannel<L::kBits>(p, 0, px.grey);
    }
    if constexpr (L::kHasAlpha)
        StoreChannel<L::kBits>(p, L::kAlpha, px.a);
}
