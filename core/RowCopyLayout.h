// Pixel-layout traits of the copy rows (private to core/RowCopy*.cpp).
//
// A direct layout is a grey or colour format with 8- or 16-bit channels,
// with or without alpha; 16-bit channels are little-endian words. Pixels of
// any direct layout load into an SPixel of their own depth and store from
// one, so one conversion template serves every pair of direct layouts.
#pragma once

#include <cstdint>

namespace rowcopy
{
template <int Bits, bool Colour, bool Alpha>
struct SLayout
{
    static constexpr int kBits = Bits;  // per channel: 8 or 16
    static constexpr bool kColour = Colour;
    static constexpr bool kAlpha = Alpha;
    static constexpr uint32_t kMax = Bits == 8 ? 255u : 65535u;
    static constexpr int kChannels = (Colour ? 3 : 1) + (Alpha ? 1 : 0);
    static constexpr int kBytes = kChannels * Bits / 8;
};

using LGrey8 = SLayout<8, false, false>;
using LGreyA8 = SLayout<8, false, true>;
using LBGR8 = SLayout<8, true, false>;
using LBGRA8 = SLayout<8, true, true>;
using LGrey16 = SLayout<16, false, false>;
using LGreyA16 = SLayout<16, false, true>;
using LBGR16 = SLayout<16, true, false>;
using LBGRA16 = SLayout<16, true, true>;

// Channel values at the layout's depth; grey layouts use only grey.
struct SPixel
{
    uint32_t b, g, r, grey, a;
};

inline uint32_t LoadWord(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8);
}

inline void StoreWord(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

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

template <class L>
inline SPixel LoadPixel(const uint8_t* p)
{
    SPixel px{0, 0, 0, 0, L::kMax};
    if constexpr (L::kColour)
    {
        px.b = LoadChannel<L::kBits>(p, 0);
        px.g = LoadChannel<L::kBits>(p, 1);
        px.r = LoadChannel<L::kBits>(p, 2);
        if constexpr (L::kAlpha)
            px.a = LoadChannel<L::kBits>(p, 3);
    }
    else
    {
        px.grey = LoadChannel<L::kBits>(p, 0);
        if constexpr (L::kAlpha)
            px.a = LoadChannel<L::kBits>(p, 1);
    }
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
        if constexpr (L::kAlpha)
            StoreChannel<L::kBits>(p, 3, px.a);
    }
    else
    {
        StoreChannel<L::kBits>(p, 0, px.grey);
        if constexpr (L::kAlpha)
            StoreChannel<L::kBits>(p, 1, px.a);
    }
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
}  // namespace rowcopy
