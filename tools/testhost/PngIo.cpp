/*
 * Moves pixels between PNG data and CHostImage, in memory through DecodePng and EncodePng and on
 * disk through the two file functions that wrap them. The row work sits in DecodeRows and
 * EncodeRows, which return false when libpng jumps back to their setjmp; their callers own the
 * libpng structures, the stream state and the buffers. 16-bit samples change both byte order and
 * range on the way. Failures come back as false with a message in error.
 */
#include "tools/testhost/PngIo.h"

#include "platform/PngStream.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

void CHostImage::Reset(int w, int h, int c, int d)
{
    width = w;
    height = h;
    channels = c;
    depth = d;
    // RowBytes works from the fields just set, so they have to come first. Old samples are zeroed
    // even when the size stays the same.
    bytes.assign(RowBytes() * size_t(h > 0 ? h : 0), 0);
}

uint32_t CHostImage::Get(int x, int y, int c) const
{
    // The indices are not checked and must lie inside the image. In a 16-bit RGB image 10 pixels
    // wide, sample (2, 1, 1) is at 1 * 60 + 2 * 6 + 1 * 2 = 74.
    const size_t at = size_t(y) * RowBytes() + size_t(x) * PixelBytes() + size_t(c) * SampleBytes();
    if (depth == 16)
    {
        uint16_t v;
        std::memcpy(&v, &bytes[at], 2);
        return v;
    }
    return bytes[at];
}

void CHostImage::Set(int x, int y, int c, uint32_t value)
{
    const size_t at = size_t(y) * RowBytes() + size_t(x) * PixelBytes() + size_t(c) * SampleBytes();
    if (depth == 16)
    {
        // The value is cut to the sample's size, not clamped: keeping to 0..32768 is up to the
        // caller.
        const uint16_t v = uint16_t(value);
        std::memcpy(&bytes[at], &v, 2);
    }
    else
    {
        bytes[at] = uint8_t(value);
    }
}

uint16_t PngToHost16(uint16_t png)
{
    // Adding 32767, half the divisor, rounds to the nearest. The largest input gives 65535 * 32768
    // + 32767 = 2147483647, which still fits 32 bits.
    return uint16_t((uint32_t(png) * 32768u + 32767u) / 65535u);
}

uint16_t HostToPng16(uint32_t host)
{
    if (host > 32768u)
        host = 32768u;
    // Rounds down: 16384 gives 32767, which PngToHost16 turns back into 16384. The clamp above
    // keeps the product within 32 bits and the result within 65535.
    return uint16_t(host * 65535u / 32768u);
}

namespace
{

// Frees libpng's structures on every way out of the decoder and encoder.
struct CPngStructs
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    bool writing = false;
    ~CPngStructs()
    {
        // libpng frees its read and write structures with different functions, so writing has to
        // be set before a write structure is created. info is still null when only the first
        // creation succeeded.
        if (writing)
            png_destroy_write_struct(&png, info ? &info : nullptr);
        else
            png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
};

// The form of the rows as they are read, after the expansions, not as the file stores them.
struct CDecodedLayout
{
    png_uint_32 width;
    png_uint_32 height;
    int channels;
    int depth;
};

// Holds no object with a destructor: libpng may longjmp back into it.
bool DecodeRows(png_structp png, png_infop info, CPngStream& state, CDecodedLayout& layout, std::vector<uint8_t>& raw,
                std::vector<png_bytep>& rows)
{
    // Must come before the libpng calls below, which jump here on an error. The vectors belong to
    // the caller, so their destructors still run there.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, &state, PngStreamRead);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colorType = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colorType, nullptr, nullptr, nullptr);
    // Checked before any row memory is sized from these numbers.
    if (width == 0 || height == 0 || width > png_uint_32(kMaxHostImageSide) || height > png_uint_32(kMaxHostImageSide))
    {
        std::snprintf(state.message, sizeof(state.message), "image of %ux%u pixels: each side must be 1..%d",
                      unsigned(width), unsigned(height), kMaxHostImageSide);
        return false;
    }
    // The expansions have to be requested before png_read_update_info, which makes the queries
    // after it report the expanded rows: a 4-bit palette image with a tRNS chunk comes out as 4
    // channels of 8 bits.
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    layout.width = width;
    layout.height = height;
    layout.channels = png_get_channels(png, info);
    layout.depth = png_get_bit_depth(png, info);
    if ((layout.depth != 8 && layout.depth != 16) || layout.channels < 1 || layout.channels > 4)
    {
        std::snprintf(state.message, sizeof(state.message), "unsupported layout: %d channels of %d bits",
                      layout.channels, layout.depth);
        return false;
    }
    const size_t rowBytes = png_get_rowbytes(png, info);
    raw.resize(rowBytes * height);
    rows.resize(height);
    // Rows lie back to back in raw, the same layout as CHostImage::bytes. The pointers are taken
    // after the resize, which may move the buffer.
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = raw.data() + size_t(y) * rowBytes;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    return true;
}

bool EncodeRows(png_structp png, png_infop info, CPngStream& state, const CHostImage& image,
                std::vector<png_bytep>& rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    // Indexed by channels - 1; EncodePng has already limited channels to 1..4.
    static const int kColorTypes[] = {PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB,
                                      PNG_COLOR_TYPE_RGB_ALPHA};
    png_set_write_fn(png, &state, PngStreamWrite, PngStreamFlush);
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), image.depth,
                 kColorTypes[image.channels - 1], PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, info);
    return true;
}

}  // namespace

bool DecodePng(const uint8_t* data, size_t size, CHostImage& image, std::string& error)
{
    try
    {
        // The size test comes before png_sig_cmp, which reads 8 bytes.
        if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0)
        {
            error = "not a PNG file";
            return false;
        }
        CPngStream state = MakePngStream();
        state.data = data;
        state.size = size;
        // Declared after state and so destroyed before it, since the libpng structure holds a
        // pointer to state.
        CPngStructs structs;
        structs.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, PngStreamError, PngStreamWarning);
        if (structs.png)
            structs.info = png_create_info_struct(structs.png);
        if (!structs.png || !structs.info)
        {
            error = "out of memory";
            return false;
        }
        CDecodedLayout layout{};
        std::vector<uint8_t> raw;
        std::vector<png_bytep> rows;
        if (!DecodeRows(structs.png, structs.info, state, layout, raw, rows))
        {
            error = std::string("bad PNG: ") + state.message;
            return false;
        }
        // The caller's image is first touched here, so data that does not decode leaves it as it
        // was.
        image.Reset(int(layout.width), int(layout.height), layout.channels, layout.depth);
        if (layout.depth == 8)
        {
            image.bytes = raw;
            return true;
        }
        // 16-bit: big-endian file samples to host values.
        const size_t count = raw.size() / 2;
        for (size_t i = 0; i < count; ++i)
        {
            const uint16_t p = uint16_t((raw[2 * i] << 8) | raw[2 * i + 1]);
            const uint16_t v = PngToHost16(p);
            std::memcpy(&image.bytes[2 * i], &v, 2);
        }
        return true;
    }
    catch (const std::bad_alloc&)
    {
        error = "out of memory";
        return false;
    }
}

bool EncodePng(const CHostImage& image, std::vector<uint8_t>& file, std::string& error)
{
    try
    {
        // The row pointers below assume that bytes holds exactly height full rows, hence the size
        // test.
        if (image.IsEmpty() || image.channels < 1 || image.channels > 4 || (image.depth != 8 && image.depth != 16) ||
            image.bytes.size() != image.RowBytes() * size_t(image.height))
        {
            error = "cannot encode an empty or inconsistent image";
            return false;
        }
        // Works on a copy, because libpng takes non-const rows and 16-bit samples are rewritten as
        // big-endian; the caller's image keeps its values.
        std::vector<uint8_t> raw(image.bytes);
        if (image.depth == 16)
        {
            for (size_t i = 0; i + 1 < raw.size(); i += 2)
            {
                uint16_t v;
                std::memcpy(&v, &image.bytes[i], 2);
                const uint16_t p = HostToPng16(v);
                raw[i] = uint8_t(p >> 8);
                raw[i + 1] = uint8_t(p);
            }
        }
        std::vector<png_bytep> rows(size_t(image.height));
        for (int y = 0; y < image.height; ++y)
            rows[size_t(y)] = raw.data() + size_t(y) * image.RowBytes();

        file.clear();
        CPngStream state = MakePngStream();
        state.out = &file;
        CPngStructs structs;
        structs.writing = true;
        structs.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, PngStreamError, PngStreamWarning);
        if (structs.png)
            structs.info = png_create_info_struct(structs.png);
        if (!structs.png || !structs.info)
        {
            error = "out of memory";
            return false;
        }
        if (!EncodeRows(structs.png, structs.info, state, image, rows))
        {
            error = std::string("cannot encode PNG: ") + state.message;
            return false;
        }
        // EncodeRows does not look at this flag, so it is tested here even after a run that
        // reached its end.
        if (state.writeFailed)
        {
            error = "out of memory";
            return false;
        }
        return true;
    }
    catch (const std::bad_alloc&)
    {
        error = "out of memory";
        return false;
    }
}

bool ReadPngFile(const std::string& path, CHostImage& image, std::string& error)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
    {
        error = "cannot open " + path;
        return false;
    }
    std::vector<uint8_t> data;
    uint8_t chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof(chunk), f)) > 0)
        data.insert(data.end(), chunk, chunk + got);
    // fread returns 0 both at the end of the file and on an error; ferror tells them apart and has
    // to be asked before fclose.
    const bool readError = std::ferror(f) != 0;
    std::fclose(f);
    if (readError)
    {
        error = "cannot read " + path;
        return false;
    }
    if (!DecodePng(data.data(), data.size(), image, error))
    {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool WritePngFile(const std::string& path, const CHostImage& image, std::string& error)
{
    std::vector<uint8_t> file;
    // Encoding finishes before the file is opened, so an image that cannot be encoded leaves an
    // existing file alone.
    if (!EncodePng(image, file, error))
        return false;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
    {
        error = "cannot create " + path;
        return false;
    }
    const bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    // Closing writes out buffered bytes and can fail too. It is done even after a short write, so
    // the handle is released either way.
    const bool closed = std::fclose(f) == 0;
    if (!ok || !closed)
    {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

std::vector<uint8_t> MaskFromImage(const CHostImage& image)
{
    std::vector<uint8_t> mask(size_t(image.width) * size_t(image.height > 0 ? image.height : 0));
    for (int y = 0; y < image.height; ++y)
    {
        for (int x = 0; x < image.width; ++x)
        {
            const uint32_t v = image.Get(x, y, 0);
            // 16-bit values are rounded to the nearest byte: 16384 gives (4177920 + 16384) / 32768
            // = 128, and 32768 gives 255. Other channels, alpha included, play no part.
            mask[size_t(y) * size_t(image.width) + size_t(x)] =
                image.depth == 16 ? uint8_t((v * 255u + 16384u) / 32768u) : uint8_t(v);
        }
    }
    return mask;
}
