// PNG files to and from the host's pixel buffers.
//
// A CHostImage holds interleaved samples as a host hands them to a filter:
// bytes for 8-bit images, native-order 16-bit words in the host's range
// 0..32768 for 16-bit images. PNG's 16-bit samples p map to host values as
// v = (p * 32768 + 32767) / 65535 and back as p = v * 65535 / 32768, so every
// host value survives a round trip through a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct CHostImage
{
    int width = 0;
    int height = 0;
    int channels = 0;  // 1 grey, 2 grey + alpha, 3 RGB, 4 RGB + alpha
    int depth = 8;     // bits per sample: 8 or 16
    std::vector<uint8_t> bytes;

    bool IsEmpty() const { return width <= 0 || height <= 0; }
    bool HasAlpha() const { return channels == 2 || channels == 4; }
    int ColourChannels() const { return HasAlpha() ? channels - 1 : channels; }
    size_t SampleBytes() const { return depth == 16 ? 2 : 1; }
    size_t PixelBytes() const { return SampleBytes() * size_t(channels); }
    size_t RowBytes() const { return PixelBytes() * size_t(width); }

    // Allocates zeroed samples.
    void Reset(int width, int height, int channels, int depth);
    // Sample c of pixel (x, y): a byte or a host 16-bit value.
    uint32_t Get(int x, int y, int c) const;
    void Set(int x, int y, int c, uint32_t value);
};

// Largest side the host interface can describe (16-bit rectangles).
constexpr int kMaxHostImageSide = 32767;

uint16_t PngToHost16(uint16_t png);
// Values above 32768 are taken as 32768.
uint16_t HostToPng16(uint32_t host);

// Decodes 8- or 16-bit grey or RGB, with or without alpha; palette and
// low-depth grey files are expanded to 8 bits, a transparency chunk to alpha.
bool DecodePng(const uint8_t* data, size_t size, CHostImage& image, std::string& error);
bool EncodePng(const CHostImage& image, std::vector<uint8_t>& file, std::string& error);

bool ReadPngFile(const std::string& path, CHostImage& image, std::string& error);
bool WritePngFile(const std::string& path, const CHostImage& image, std::string& error);

// A selection mask from a PNG: its first channel as bytes (16-bit scaled).
std::vector<uint8_t> MaskFromImage(const CHostImage& image);
