// Times SharpenPlane on an 8-bit grey plane read from a binary PGM (P5).
//
// usage: bench_sharpen image.pgm [radius ...]    (radii default to 1 2 5 10)
// Prints one line per radius: seconds, megapixels per second and an output
// checksum. Settings are the filter's defaults (edge sharpness 30, line
// contrast 100, noise threshold off).
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "filter/SharpenEngine.h"
#include "filter/SharpenPlanes.h"

namespace
{

// Reads the next header number of a PGM, skipping white space and comments.
bool ReadHeaderNumber(FILE* file, long& value)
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
    return true;  // the single white-space byte after the number is consumed
}

uint8_t** ReadPgm(const char* path, int& width, int& height)
{
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return nullptr;
    long w = 0;
    long h = 0;
    long maxValue = 0;
    uint8_t** plane = nullptr;
    if (std::fgetc(file) == 'P' && std::fgetc(file) == '5' && ReadHeaderNumber(file, w) &&
        ReadHeaderNumber(file, h) && ReadHeaderNumber(file, maxValue) && maxValue == 255 && w > 0 && h > 0)
    {
        plane = AllocBytePlane(static_cast<int>(h), static_cast<int>(w));
        if (plane != nullptr &&
            std::fread(plane[0], 1, static_cast<size_t>(w) * h, file) != static_cast<size_t>(w) * h)
        {
            FreePlane(plane);
            plane = nullptr;
        }
    }
    std::fclose(file);
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return plane;
}

uint32_t Checksum(const uint8_t* const* plane, int width, int height)
{
    uint32_t h = 2166136261u;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            h = (h ^ plane[y][x]) * 16777619u;
    return h;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s image.pgm [radius ...]\n", argv[0]);
        return 2;
    }
    int width = 0;
    int height = 0;
    uint8_t** source = ReadPgm(argv[1], width, height);
    if (source == nullptr)
    {
        std::fprintf(stderr, "cannot read %s as an 8-bit binary PGM\n", argv[1]);
        return 1;
    }
    uint8_t** destination = AllocBytePlane(height, width);
    if (destination == nullptr)
    {
        std::fprintf(stderr, "no memory for a %d x %d plane\n", width, height);
        FreePlane(source);
        return 1;
    }

    std::vector<int> radii;
    for (int i = 2; i < argc; ++i)
        radii.push_back(std::atoi(argv[i]));
    if (radii.empty())
        radii = {1, 2, 5, 10};

    const double megapixels = static_cast<double>(width) * height / 1e6;
    std::printf("plane %d x %d (%.1f MP)\n", width, height, megapixels);
    int status = 0;
    for (int radius : radii)
    {
        const auto start = std::chrono::steady_clock::now();
        status = SharpenPlane(destination, source, width, height, 2.0 * radius + 1.0, 3.0, 1.0, -1.0, nullptr);
        const auto stop = std::chrono::steady_clock::now();
        if (status != 0)
        {
            std::fprintf(stderr, "radius %d: status %d\n", radius, status);
            break;
        }
        const double seconds = std::chrono::duration<double>(stop - start).count();
        std::printf("radius %2d: %8.3f s  %8.2f MP/s  checksum %08x\n", radius, seconds, megapixels / seconds,
                    Checksum(destination, width, height));
        std::fflush(stdout);
    }
    FreePlane(source);
    FreePlane(destination);
    return status;
}
