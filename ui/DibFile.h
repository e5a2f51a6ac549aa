// Device-independent bitmap files (.bmp): reading with the header checked
// before anything in it is used, and writing.
//
// File layout: a 14-byte file header ("BM", file size, two reserved words,
// pixel offset), a 40-byte info header, the colour table (4 bytes per entry:
// blue, green, red, 0), then bottom-up rows padded to 4 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The info header and a 256-entry colour table as one block, and the pixels.
struct CDibFileImage
{
    static constexpr size_t kInfoSize = 40;
    static constexpr size_t kColourTableSize = 1024;

    std::vector<uint8_t> header;  // kInfoSize + kColourTableSize bytes
    std::vector<uint8_t> pixels;

    int32_t Width() const;
    int32_t Height() const;
    int BitCount() const;
    // Colour-table entries in use: the used count, else 2^bits for 8 bits or fewer, else 0.
    int ColourCount() const;
    // Bytes per row, padded to 4.
    uint32_t Stride() const;
};

// Reads a whole file's bytes. Accepted: positive width and height, 1, 4, 8,
// 24 or 32 bits per pixel, no compression, at most 256 colours, the colour
// table and pixel offset inside the file, at least stride x height pixel
// bytes. On failure `image` is left as it was and `error` (when given) names
// the reason.
bool ReadDibFile(const uint8_t* data, size_t size, CDibFileImage& image, const char** error = nullptr);

// The file for an image read by ReadDibFile: the colour table holds 2, 16 or
// 256 entries for 1, 4 or 8 bits per pixel, none otherwise; the header's
// image size is written as 0. Empty when the image has too few pixel bytes.
std::vector<uint8_t> WriteDibFile(const CDibFileImage& image);
