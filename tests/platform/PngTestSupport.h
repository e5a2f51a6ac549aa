// PNG fixtures for the tests: pictures built from the tests' own samples,
// encoded with libpng, and what the imaging kit should make of each pixel.
#pragma once

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <vector>

namespace png_fixture
{
// A picture to encode: colour type, bit depth, palette size (palette
// pictures), transparency (tRNS for types without an alpha channel) and
// interlacing.
struct CPngCase
{
    const char* name;
    int colorType;
    int depth;
    int width;
    int height;
    int paletteSize;
    bool transparent;
    bool interlaced;
};

// A picture in PNG sample layout: rows top line first, samples of `depth`
// bits (16-bit samples big-endian, packed bits below 8).
struct CPngPicture
{
    CPngCase params;
    int channels;
    std::vector<uint8_t> rows;
    std::vector<png_color> palette;
    std::vector<uint8_t> paletteAlpha;  // tRNS of a palette picture
    png_color_16 keyColor;              // tRNS of a grey or RGB picture
    bool text;                          // with a tEXt chunk

    size_t RowBytes() const { return (static_cast<size_t>(params.width) * channels * params.depth + 7) / 8; }
    // Sample c of pixel (x, y) as stored (an index for palette pictures).
    uint32_t Sample(int x, int y, int c) const
    {
        const size_t bit = (static_cast<size_t>(x) * channels + c) * params.depth;
        const uint8_t* row = &rows[RowBytes() * y];
        if (params.depth == 16)
            return (uint32_t(row[bit / 8]) << 8) | row[bit / 8 + 1];
        if (params.depth == 8)
            return row[bit / 8];
        const int shift = 8 - params.depth - static_cast<int>(bit % 8);
        return (row[bit / 8] >> shift) & ((1u << params.depth) - 1);
    }
};

inline int ChannelsOf(int colorType)
{
    switch (colorType)
    {
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 1;
    }
}

// The tests' samples: 8-bit values from a fixed formula, widened to 16 bits
// with a low byte that differs from the high one yet rounds back to it.
inline uint32_t FormulaSample(const CPngCase& params, int x, int y, int c)
{
    const uint32_t v = static_cast<uint32_t>(x * 37 + y * 71 + c * 113 + 19);
    if (params.colorType == PNG_COLOR_TYPE_PALETTE)
        return v % static_cast<uint32_t>(params.paletteSize);
    if (params.depth == 16)
        return ((v & 0xFF) << 8) | ((v & 0xFF) ^ 0x5A);
    return v % (1u << params.depth);
}

inline CPngPicture MakePicture(const CPngCase& params)
{
    CPngPicture p{};
    p.params = params;
    p.channels = ChannelsOf(params.colorType);
    p.rows.assign(p.RowBytes() * params.height, 0);
    for (int y = 0; y < params.height; ++y)
    {
        uint8_t* row = &p.rows[p.RowBytes() * y];
        for (int x = 0; x < params.width; ++x)
        {
            for (int c = 0; c < p.channels; ++c)
            {
                const uint32_t s = FormulaSample(params, x, y, c);
                const size_t bit = (static_cast<size_t>(x) * p.channels + c) * params.depth;
                if (params.depth == 16)
                {
                    row[bit / 8] = static_cast<uint8_t>(s >> 8);
                    row[bit / 8 + 1] = static_cast<uint8_t>(s);
                }
                else
                {
                    row[bit / 8] |= static_cast<uint8_t>(s << (8 - params.depth - bit % 8));
                }
            }
        }
    }
    if (params.colorType == PNG_COLOR_TYPE_PALETTE)
    {
        for (int i = 0; i < params.paletteSize; ++i)
        {
            p.palette.push_back({static_cast<png_byte>(i * 53 + 7), static_cast<png_byte>(i * 97 + 11),
                                 static_cast<png_byte>(i * 29 + 200)});
        }
        if (params.transparent)
        {
            for (int i = 0; i < params.paletteSize / 2 + 1; ++i)
                p.paletteAlpha.push_back(static_cast<uint8_t>(i * 41 + 3));
        }
    }
    else if (params.transparent)
    {
        // The key colour is pixel (1, 0)'s, so at least that pixel is clear.
        p.keyColor.gray = static_cast<png_uint_16>(p.Sample(1, 0, 0));
        if (p.channels == 3)
        {
            p.keyColor.red = static_cast<png_uint_16>(p.Sample(1, 0, 0));
            p.keyColor.green = static_cast<png_uint_16>(p.Sample(1, 0, 1));
            p.keyColor.blue = static_cast<png_uint_16>(p.Sample(1, 0, 2));
        }
    }
    return p;
}

// What the kit should hold for one pixel.
struct CKitPixel
{
    uint8_t blue, green, red, alpha;
    uint8_t value;  // the 8-bit colour part: grey level or palette index
};

enum class EKitLayout
{
    Index,  // 8 bits, palette indices, no alpha
    Grey,   // 8 bits, grey levels, alpha when transparent
    Color,  // 24 bits BGR, alpha when transparent
};

inline EKitLayout LayoutOf(const CPngCase& params)
{
    if (params.colorType == PNG_COLOR_TYPE_PALETTE)
        return params.transparent ? EKitLayout::Color : EKitLayout::Index;
    if (params.colorType == PNG_COLOR_TYPE_GRAY || params.colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        return EKitLayout::Grey;
    return EKitLayout::Color;
}

inline bool HasAlpha(const CPngCase& params)
{
    return params.transparent || params.colorType == PNG_COLOR_TYPE_GRAY_ALPHA ||
           params.colorType == PNG_COLOR_TYPE_RGB_ALPHA;
}

// A sample widened or narrowed to 8 bits: low depths scaled to 0..255, 16
// bits by the high byte (the fixtures' low bytes round to it).
inline uint8_t To8(const CPngPicture& p, uint32_t s)
{
    if (p.params.depth == 16)
        return static_cast<uint8_t>(s >> 8);
    return static_cast<uint8_t>(s * 255 / ((1u << p.params.depth) - 1));
}

inline CKitPixel ExpectedPixel(const CPngPicture& p, int x, int y)
{
    CKitPixel k{0, 0, 0, 255, 0};
    const CPngCase& params = p.params;
    if (params.colorType == PNG_COLOR_TYPE_PALETTE)
    {
        const uint32_t i = p.Sample(x, y, 0);
        k.value = static_cast<uint8_t>(i);
        k.red = p.palette[i].red;
        k.green = p.palette[i].green;
        k.blue = p.palette[i].blue;
        if (i < p.paletteAlpha.size())
            k.alpha = p.paletteAlpha[i];
        return k;
    }
    if (p.channels <= 2)
    {
        k.value = To8(p, p.Sample(x, y, 0));
        k.blue = k.green = k.red = k.value;
        if (p.channels == 2)
            k.alpha = To8(p, p.Sample(x, y, 1));
        else if (params.transparent && p.Sample(x, y, 0) == p.keyColor.gray)
            k.alpha = 0;
        return k;
    }
    k.red = To8(p, p.Sample(x, y, 0));
    k.green = To8(p, p.Sample(x, y, 1));
    k.blue = To8(p, p.Sample(x, y, 2));
    if (p.channels == 4)
        k.alpha = To8(p, p.Sample(x, y, 3));
    else if (params.transparent && p.Sample(x, y, 0) == p.keyColor.red && p.Sample(x, y, 1) == p.keyColor.green &&
             p.Sample(x, y, 2) == p.keyColor.blue)
        k.alpha = 0;
    return k;
}

inline void FixtureWrite(png_structp png, png_bytep data, size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

inline void FixtureFlush(png_structp) {}

inline void FixtureError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

inline void FixtureWarning(png_structp, png_const_charp) {}

// libpng leaves by longjmp on errors: no object with a destructor lives here.
inline bool WritePng(const CPngPicture* p, png_bytep* rows, std::vector<uint8_t>* out)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, FixtureError, FixtureWarning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, FixtureWrite, FixtureFlush);
    png_set_IHDR(png, info, p->params.width, p->params.height, p->params.depth, p->params.colorType,
                 p->params.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!p->palette.empty())
        png_set_PLTE(png, info, p->palette.data(), static_cast<int>(p->palette.size()));
    if (!p->paletteAlpha.empty())
        png_set_tRNS(png, info, p->paletteAlpha.data(), static_cast<int>(p->paletteAlpha.size()), nullptr);
    else if (p->params.transparent)
        png_set_tRNS(png, info, nullptr, 0, &p->keyColor);
    png_text text{};
    if (p->text)
    {
        text.compression = PNG_TEXT_COMPRESSION_NONE;
        text.key = const_cast<char*>("Comment");
        text.text = const_cast<char*>("fixture");
        png_set_text(png, info, &text, 1);
    }
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// The picture as PNG bytes; empty when libpng refuses it.
inline std::vector<uint8_t> Encode(const CPngPicture& p)
{
    std::vector<png_bytep> rows;
    for (int y = 0; y < p.params.height; ++y)
        rows.push_back(const_cast<png_bytep>(&p.rows[p.RowBytes() * y]));
    std::vector<uint8_t> out;
    if (!WritePng(&p, rows.data(), &out))
        out.clear();
    return out;
}
}  // namespace png_fixture
