// Times SharpenPlane on an 8-bit grey plane read from a binary PGM (P5).
//
// usage: bench_sharpen image.pgm [--threads N] [radius ...]
//        (radii default to 1 2 5 10; threads to one per processor)
// Prints one line per radius: seconds, megapixels per second and an output
// checksum. Settings are the filter's defaults (edge sharpness 30, line
// contrast 100, noise threshold off).
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/BenchPnm.h"
#include "filter/SharpenEngine.h"
#include "filter/SharpenPlanes.h"

namespace
{

uint8_t** ReadPgm(const char* path, int& width, int& height)
{
    CBenchPnm image;
    if (!ReadBenchPnm(path, image) || image.channels != 1)
        return nullptr;
    width = image.width;
    height = image.height;
    uint8_t** plane = AllocBytePlane(height, width);
    if (plane != nullptr)
        std::memcpy(plane[0], image.samples.data(), image.samples.size());
    return plane;
}

uint32_t Checksum(const uint8_t* const* plane, int width, int height)
{
    uint32_t h = 2166136261u;
    for (int y = 0; y < height; ++y)
        h = BenchChecksum(plane[y], static_cast<size_t>(width), h);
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
    {
        if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc)
            SetSharpenThreadCount(std::atoi(argv[++i]));
        else
            radii.push_back(std::atoi(argv[i]));
    }
    if (radii.empty())
        radii = {1, 2, 5, 10};

    const double megapixels = static_cast<double>(width) * height / 1e6;
    std::printf("plane %d x %d (%.1f MP), threads %d\n", width, height, megapixels, GetSharpenThreadCount());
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
        // clang-format off
        std::printf("radius %2d: %8.3f s  %8.2f MP/s  checksum %08x\n", radius, seconds, megapixels / seconds,
                    // clang-format on
                    Checksum(destination, width, height));
        std::fflush(stdout);
    }
    FreePlane(source);
    FreePlane(destination);
    return status;
}
