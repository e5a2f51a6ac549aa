// Pixel layouts of the imaging library and small operations on colour words.
//
// A pixel format is one signed code of the keFormat* enumeration; CPixelFormat
// holds one code and answers every question about its layout from a single
// constant trait table.
//
// Channel ids: 0 blue, 1 green, 2 red, 3 alpha, 4 grey, 5 palette index.
// Multi-channel pixels store their channels in the order GetChannelLayout
// lists, each channel of BitsPerChannel bits: 16-bit channels hold 0..65535
// (an 8-bit v is v * 257), float channels 0.0..1.0. Indexed 1- and 4-bit
// pixels are packed most significant bits first. Indexed formats report the
// three colour channels of their palette entries (Index8A also its alpha);
// their pixel is a palette index (Index8A: index byte, then alpha byte).
//
// A colour word is 0xAABBGGRR: red in the low byte, alpha in the top byte;
// for indexed formats the low byte is the palette index.
#pragma once

#include <cstdint>

#include "core/PixelMath.h"

enum EPixelFormat : int32_t
{
    keFormatCustom = -1,
    keFormatNone = 0,
    keFormatIndex1 = 1,
    keFormatIndex4 = 2,
    keFormatIndex8 = 3,
    keFormatIndex8A = 4,
    keFormatGrey = 5,
    keFormatGreyA = 6,
    keFormatBGR = 7,
    keFormatBGRA = 8,
    keFormatBGRxA = 9,  // colour premultiplied by alpha
    keFormatGrey_u16 = 10,
    keFormatGreyA_u16 = 11,
    keFormatBGR_u16 = 12,
    keFormatBGRA_u16 = 13,
    keFormatBGRxA_u16 = 14,
    keFormatGrey_f32 = 15,
    keFormatGreyA_f32 = 16,
    keFormatBGR_f32 = 17,
    keFormatBGRA_f32 = 18,
    keFormatBGRxA_f32 = 19,
};

// Channel ids as they appear in channel layouts and channel selectors.
enum : int
{
    keChannelBlue = 0,
    keChannelGreen = 1,
    keChannelRed = 2,
    keChannelAlpha = 3,
    keChannelGrey = 4,
    keChannelIndex = 5,
};

// A value holding one keFormat* code. Codes outside -1..19 are kept as they
// are and answer as an empty layout named "<unknown". No operation fails.
class CPixelFormat
{
public:
    constexpr CPixelFormat(int code = keFormatNone) : m_code(code) {}

    constexpr int Code() const { return m_code; }

    int BitsPerPixel() const;
    int BitsPerChannel() const;
    // Channel count and a pointer to a constant array of channel ids in memory
    // order; 0 and null for codes without channels.
    void GetChannelLayout(int& count, const int*& ids) const;
    int ChannelCount() const;

    bool HasAlpha() const;
    // The related format with alpha (premultiplied formats stay as they are).
    CPixelFormat WithAlpha() const;
    // BGRA formats give their premultiplied BGRxA form; others unchanged.
    CPixelFormat Premultiplied() const;
    // The format of the same layout with 8-bit channels (keFormatNone if none).
    CPixelFormat To8Bit() const;

    bool Is8BitPerChannel() const;
    bool Is16BitPerChannel() const;
    bool IsIndexed() const;
    bool IsGrey() const;

    // The enumerator's name, "keFormatCustom" for -1, "<unknown" otherwise.
    const char* GetName() const;

    // Position of a channel inside a pixel, in channel units: alpha of Index8A
    // and GreyA is at 1; the BGR formats place ids 1, 2 at 1, 2; BGRA and
    // BGRxA place ids 0..3 at 0..3; everything else is 0.
    int ChannelIndex(int channelId) const;

    // Writes one pixel of this format from a colour word 0xAABBGGRR:
    // Index8 the low byte; Index8A the low byte, then A; Grey
    // (77 R + 151 G + 28 B) >> 8; BGRxA the colour bytes as M(x, A);
    // 16-bit and float formats widen the 8-bit pixel of To8Bit channel by
    // channel (v * 257, v / 255). Index1, Index4 and other codes write nothing.
    void StoreColor(void* pixel, uint32_t color) const;

    friend constexpr bool operator==(CPixelFormat a, CPixelFormat b) { return a.m_code == b.m_code; }
    friend constexpr bool operator!=(CPixelFormat a, CPixelFormat b) { return a.m_code != b.m_code; }

private:
    int m_code;
};

// The channel selector of a lookup-table operation that names the palette
// index; selectors 0..4 name the channel ids themselves.
constexpr int kChannelSelectorIndex = 7;

// Channel id for a lookup-table operation's channel selector: blue .. grey
// unchanged, kChannelSelectorIndex gives keChannelIndex, anything else -1.
constexpr int MapChannelSelector(int selector)
{
    if (selector >= keChannelBlue && selector <= keChannelGrey)
        return selector;
    return selector == kChannelSelectorIndex ? keChannelIndex : -1;
}

// Exchanges the low and the third byte: 0xAABBGGRR <-> 0xAARRGGBB.
constexpr uint32_t SwapRedBlue(uint32_t color)
{
    return (color & 0xFF00FF00u) | ((color & 0xFFu) << 16) | ((color >> 16) & 0xFFu);
}

// Premultiplies the three colour bytes of 0xAABBGGRR by its alpha a with the
// rounded product M(c, a); alpha 255 keeps the word, alpha 0 gives 0.
constexpr uint32_t PremultiplyColor(uint32_t color)
{
    const uint32_t a = color >> 24;
    if (a == 255)
        return color;
    if (a == 0)
        return 0;
    const uint32_t r = RoundedByteProduct(color & 0xFFu, a);
    const uint32_t g = RoundedByteProduct((color >> 8) & 0xFFu, a);
    const uint32_t b = RoundedByteProduct((color >> 16) & 0xFFu, a);
    return (a << 24) | (b << 16) | (g << 8) | r;
}
