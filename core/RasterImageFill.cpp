// Filling the view of an image with one colour, in the view format.
//
// Row 0 is locked whole and built from the colour; every other row is
// locked, gets the bytes of row 0 and is unlocked; row 0 is unlocked last.
// Index1 and Index4 rows start on a byte boundary; their last byte is written
// through a mask so that bits beyond the view keep their value.
#include <cstring>

#include "core/RasterImage.h"

namespace
{
// One pixel of the view format (up to 8 bytes), or the replicated index
// byte of Index1 and Index4.
struct CFillPattern
{
    uint8_t bytes[8];
    int size;
};

void Put16(uint8_t* p, int v)
{
    const uint16_t w = static_cast<uint16_t>(v);
    std::memcpy(p, &w, 2);
}

CJResult BuildPattern(const CRasterImage& image, const CColorRef& color, CFillPattern* pattern)
{
    const int size = image.GetEffectivePaletteSize();
    const uint32_t* palette = image.GetEffectivePalette();
    uint8_t* b = pattern->bytes;
    std::memset(b, 0, sizeof pattern->bytes);
    pattern->size = CPixelFormat(image.GetViewFormat()).BitsPerPixel() / 8;
    switch (image.GetViewFormat())
    {
    case keFormatIndex1:
    case keFormatIndex4:
    {
        uint8_t index = 0;
        CJResult result = color.GetIndex(&index, size, palette);
        if (!result.IsEmpty())
            return result;
        b[0] = image.GetViewFormat() == keFormatIndex1 ? (index != 0 ? 0xFF : 0x00)
                                                       : static_cast<uint8_t>((index & 15) * 0x11);
        pattern->size = 1;
        return CJResult();
    }
    case keFormatIndex8: return color.GetIndex(b, size, palette);
    case keFormatIndex8A: return color.GetPixelIndexA(b, size, palette);
    case keFormatGrey: return color.GetPixelGrey(b);
    case keFormatGreyA: return color.GetPixelGreyA(b);
    case keFormatBGR: return color.GetPixelBGR(b, size, palette);
    case keFormatBGRA: return color.GetPixelBGRA(b, size, palette);
    case keFormatBGRxA:
    {
        uint32_t word = 0;
        CJResult result = color.GetColorRefA(&word, size, palette);
        if (!result.IsEmpty())
            return result;
        word = PremultiplyColor(word);
        // 0xAABBGGRR into the bytes B, G, R, A.
        b[0] = static_cast<uint8_t>(word >> 16);
        b[1] = static_cast<uint8_t>(word >> 8);
        b[2] = static_cast<uint8_t>(word);
        b[3] = static_cast<uint8_t>(word >> 24);
        return CJResult();
    }
    case keFormatGrey_u16: Put16(b, color.GetGrey16()); return CJResult();
    case keFormatGreyA_u16:
        Put16(b, color.GetGrey16());
        Put16(b + 2, color.GetAlpha16());
        return CJResult();
    case keFormatBGR_u16:
    case keFormatBGRA_u16:
        Put16(b, color.GetBlue16());
        Put16(b + 2, color.GetGreen16());
        Put16(b + 4, color.GetRed16());
        Put16(b + 6, color.GetAlpha16());
        return CJResult();
    default: return CJResult();
    }
}

// Copies whole bytes, then the last byte through mask (0: none).
void CopyRowBytes(uint8_t* dst, const uint8_t* src, size_t whole, uint8_t lastMask)
{
    std::memcpy(dst, src, whole);
    if (lastMask != 0)
        dst[whole] = static_cast<uint8_t>((dst[whole] & ~lastMask) | (src[whole] & lastMask));
}
}  // namespace

CJResult CRasterImage::Fill(const CColorRef& color)
{
    const int format = m_viewFormat;
    const int width = GetWidth();
    const int height = GetHeight();
    if (width <= 0 || height <= 0 || format < keFormatIndex1 || format > keFormatBGRA_u16)
        return CJResult();

    CFillPattern pattern;
    CJResult result = BuildPattern(*this, color, &pattern);
    if (!result.IsEmpty())
        return result;

    const int64_t bits = static_cast<int64_t>(CPixelFormat(format).BitsPerPixel()) * width;
    const size_t whole = static_cast<size_t>(bits / 8);
    const int tailBits = static_cast<int>(bits % 8);
    const uint8_t lastMask = static_cast<uint8_t>((0xFF00u >> tailBits) & 0xFFu);

    uint8_t* first = nullptr;
    result = LockFullRow(&first, 0);
    if (!result.IsEmpty())
        return result;
    // The pattern into the first bytes, doubled along the row.
    const size_t seed = static_cast<size_t>(pattern.size) < whole ? pattern.size : whole;
    std::memcpy(first, pattern.bytes, seed);
    for (size_t done = seed; done < whole;)
    {
        const size_t chunk = done < whole - done ? done : whole - done;
        std::memcpy(first + done, first, chunk);
        done += chunk;
    }
    if (tailBits != 0)
        first[whole] = static_cast<uint8_t>((first[whole] & ~lastMask) | (pattern.bytes[0] & lastMask));

    for (int y = 1; y < height; ++y)
    {
        uint8_t* row = nullptr;
        result = LockFullRow(&row, y);
        if (!result.IsEmpty())
        {
            UnlockRow(0);
            return result;
        }
        CopyRowBytes(row, first, whole, tailBits != 0 ? lastMask : 0);
        UnlockRow(y);
    }
    UnlockRow(0);
    return CJResult();
}
