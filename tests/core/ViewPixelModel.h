// A slow per-pixel model of the 8-bit pixel formats, the reference that
// view converters and row locks are checked against: a pixel is decoded
// into blue, green, red, alpha and index, then encoded into another format.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "core/PixelFormat.h"
#include "support/RandomBytes.h"

namespace pixel_model
{

// Carries colour and index side by side, so one decoded pixel can be encoded to either kind of
// format. Direct-colour formats decode with index 0, grey ones with the grey value as index.
struct CModelPixel
{
    int b, g, r, a, index;
};

inline int ModelProduct(int c, int a)  // (t + (t >> 8) + 128) >> 8
{
    // Rounds c x a / 255 to nearest without a division: 1 x 127 gives 255 >> 8 = 0, and 1 x 128
    // gives 256 >> 8 = 1.
    const int t = c * a;
    return (t + (t >> 8) + 128) >> 8;
}

inline int ModelUnpremultiply(int c, int a)
{
    // Must come before the division below.
    if (a == 0)
        return 0;
    // Adding a / 2 rounds to nearest: 100 at alpha 200 gives 25600 / 200 = 128. A colour above its
    // alpha would pass 255, hence the clamp.
    const int v = (c * 255 + a / 2) / a;
    return v > 255 ? 255 : v;
}

inline CModelPixel ModelFromEntry(uint32_t entry, int index, int alpha)
{
    // Blue is the low byte of an entry. The top byte is ignored, so the caller supplies alpha.
    return {static_cast<int>(entry & 0xFF), static_cast<int>((entry >> 8) & 0xFF),
            static_cast<int>((entry >> 16) & 0xFF), alpha, index};
}

// The palette is read only for the indexed formats. Formats without a case decode to all zeros.
inline CModelPixel DecodePixel(int format, const uint8_t* row, int i, const uint32_t* palette)
{
    switch (format)
    {
    case keFormatIndex1:
    {
        // Pixel 0 is the top bit of its byte; pixel 9 is in byte 1, shifted down by 6.
        const int v = (row[i / 8] >> (7 - i % 8)) & 1;
        return ModelFromEntry(palette[v], v, 255);
    }
    case keFormatIndex4:
    {
        const int v = (row[i / 2] >> (i % 2 ? 0 : 4)) & 15;
        return ModelFromEntry(palette[v], v, 255);
    }
    case keFormatIndex8: return ModelFromEntry(palette[row[i]], row[i], 255);
    case keFormatIndex8A: return ModelFromEntry(palette[row[2 * i]], row[2 * i], row[2 * i + 1]);
    case keFormatGrey: return {row[i], row[i], row[i], 255, row[i]};
    case keFormatGreyA: return {row[2 * i], row[2 * i], row[2 * i], row[2 * i + 1], row[2 * i]};
    case keFormatBGR: return {row[3 * i], row[3 * i + 1], row[3 * i + 2], 255, 0};
    case keFormatBGRA: return {row[4 * i], row[4 * i + 1], row[4 * i + 2], row[4 * i + 3], 0};
    case keFormatBGRxA:
    {
        const int a = row[4 * i + 3];
        return {ModelUnpremultiply(row[4 * i], a), ModelUnpremultiply(row[4 * i + 1], a),
                ModelUnpremultiply(row[4 * i + 2], a), a, 0};
    }
    default: return {0, 0, 0, 0, 0};
    }
}

inline void EncodePixel(int format, uint8_t* row, int i, const CModelPixel& p)
{
    // The weights sum to 256, so a pixel with equal channels keeps its exact value.
    const int grey = (77 * p.r + 151 * p.g + 28 * p.b) >> 8;
    switch (format)
    {
    case keFormatIndex1:
    {
        const int bit = 0x80 >> (i % 8);
        // Changes one bit and keeps its neighbours. Any non-zero index counts as 1.
        row[i / 8] = static_cast<uint8_t>(p.index != 0 ? row[i / 8] | bit : row[i / 8] & ~bit);
        break;
    }
    case keFormatIndex4:
    {
        const int shift = i % 2 ? 0 : 4;
        // Clears only this pixel's nibble, then puts in the low four bits of the index: 0x1A is
        // stored as 0xA.
        row[i / 2] = static_cast<uint8_t>((row[i / 2] & ~(15 << shift)) | ((p.index & 15) << shift));
        break;
    }
    case keFormatIndex8: row[i] = static_cast<uint8_t>(p.index); break;
    case keFormatIndex8A:
        row[2 * i] = static_cast<uint8_t>(p.index);
        row[2 * i + 1] = static_cast<uint8_t>(p.a);
        break;
    case keFormatGrey: row[i] = static_cast<uint8_t>(grey); break;
    case keFormatGreyA:
        row[2 * i] = static_cast<uint8_t>(grey);
        row[2 * i + 1] = static_cast<uint8_t>(p.a);
        break;
    case keFormatBGR:
        row[3 * i] = static_cast<uint8_t>(p.b);
        row[3 * i + 1] = static_cast<uint8_t>(p.g);
        row[3 * i + 2] = static_cast<uint8_t>(p.r);
        break;
    case keFormatBGRA:
        row[4 * i] = static_cast<uint8_t>(p.b);
        row[4 * i + 1] = static_cast<uint8_t>(p.g);
        row[4 * i + 2] = static_cast<uint8_t>(p.r);
        row[4 * i + 3] = static_cast<uint8_t>(p.a);
        break;
    case keFormatBGRxA:
        // The model pixel holds straight colour, so it is multiplied by alpha on the way out.
        row[4 * i] = static_cast<uint8_t>(ModelProduct(p.b, p.a));
        row[4 * i + 1] = static_cast<uint8_t>(ModelProduct(p.g, p.a));
        row[4 * i + 2] = static_cast<uint8_t>(ModelProduct(p.r, p.a));
        row[4 * i + 3] = static_cast<uint8_t>(p.a);
        break;
    default: break;
    }
}

// Bytes of n pixels of a format, whole bytes rounded up.
inline size_t ModelRowBytes(int format, int n)
{
    // Ten 1-bit pixels give 17 / 8 = 2 bytes.
    return (static_cast<size_t>(CPixelFormat(format).BitsPerPixel()) * n + 7) / 8;
}

inline std::vector<uint8_t> RandomBytes(size_t n, std::mt19937& rng)
{
    return test_support::RandomBytes(rng, n);
}
}  // namespace pixel_model
