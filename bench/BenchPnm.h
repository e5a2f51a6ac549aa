// Binary PGM (P5) and PPM (P6) files for the benchmarks: 8-bit samples,
// rows top to bottom, PPM samples in R, G, B order.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

struct CBenchPnm
{
    int width = 0;
    int height = 0;
    int channels = 0;  // 1 or 3
    std::vector<uint8_t> samples;
};

namespace bench_pnm_detail
{

// The next header number, past white space and comments; the single
// white-space byte after it is consumed.
inline bool ReadHeaderNumber(FILE* file, long& value)
{
    int c = std::fgetc(file);
    while (c == '#' || c == ' ' || c == '\t' || c == '\r' || c == '\n')
    {
        if (c == '#')
            while (c != '\n' && c != EOF)
                c = std::fgetc(file);
        c = std::fgetc(file);
    }
    if (c < '0' || c > '9')
        return false;
    value = 0;
    while (c >= '0' && c <= '9')
    {
        value = value * 10 + (c - '0');
        if (value > 1000000)
            return false;
        c = std::fgetc(file);
    }
    return true;
}

}  // namespace bench_pnm_detail

inline bool ReadBenchPnm(const char* path, CBenchPnm& image)
{
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return false;
    long w = 0;
    long h = 0;
    long maxValue = 0;
    bool ok = false;
    if (std::fgetc(file) == 'P')
    {
        const int kind = std::fgetc(file);
        image.channels = kind == '5' ? 1 : (kind == '6' ? 3 : 0);
        if (image.channels != 0 && bench_pnm_detail::ReadHeaderNumber(file, w) &&
            bench_pnm_detail::ReadHeaderNumber(file, h) && bench_pnm_detail::ReadHeaderNumber(file, maxValue) &&
            maxValue == 255 && w > 0 && h > 0)
        {
            const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * image.channels;
            image.samples.resize(bytes);
            ok = std::fread(image.samples.data(), 1, bytes, file) == bytes;
        }
    }
    std::fclose(file);
    image.width = static_cast<int>(w);
    image.height = static_cast<int>(h);
    return ok;
}

// FNV-1a over the bytes, the checksum every benchmark prints.
inline uint32_t BenchChecksum(const uint8_t* bytes, size_t count, uint32_t h = 2166136261u)
{
    for (size_t i = 0; i < count; ++i)
        h = (h ^ bytes[i]) * 16777619u;
    return h;
}
