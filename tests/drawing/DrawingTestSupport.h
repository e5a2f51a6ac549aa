// Shared pieces of the drawing tests: images filled with seeded random
// pixels, pixel reads, and the run of a Python reference script.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "core/RasterImage.h"
#include "core/RowAccess.h"

namespace drawing_test
{

inline int BytesPerPixel(int format)
{
    return CPixelFormat(format).BitsPerPixel() / 8;
}

// Every stored byte of the view random; straight-alpha formats get alpha
// values of 0 and full often, so interpolation meets its special cases.
inline void FillRandom(CRasterImage& image, std::mt19937& rng)
{
    const CPixelFormat format(image.GetViewFormat());
    const int bpp = BytesPerPixel(format.Code());
    const bool straight = format.HasAlpha() && format.Code() != keFormatBGRxA
                          && format.Code() != keFormatBGRxA_u16 && !format.IsIndexed();
    const int wordBytes = format.Is16BitPerChannel() ? 2 : 1;
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        uint8_t* row = image.GetRowPtr(y);
        for (int i = 0; i < image.GetWidth() * bpp; ++i)
            row[i] = static_cast<uint8_t>(rng());
        if (straight)
            for (int x = 0; x < image.GetWidth(); ++x)
            {
                uint8_t* alpha = row + (x + 1) * bpp - wordBytes;
                const uint32_t pick = rng() % 4;
                if (pick < 2)
                    std::memset(alpha, pick == 0 ? 0 : 0xFF, static_cast<size_t>(wordBytes));
            }
        image.UnlockRow(y);
    }
}

inline std::vector<uint8_t> Pixels(const CRasterImage& image)
{
    const int bpp = BytesPerPixel(image.GetViewFormat());
    std::vector<uint8_t> out;
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        const uint8_t* row = image.GetRowPtr(y);
        out.insert(out.end(), row, row + image.GetWidth() * bpp);
        image.UnlockRow(y);
    }
    return out;
}

// Little-endian records for the reference scripts.
class CCaseWriter
{
public:
    void Int(int64_t v) { Bytes(&v, sizeof v); }
    void Bytes(const void* p, size_t n)
    {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        data.insert(data.end(), b, b + n);
    }
    void Save(const std::filesystem::path& path) const
    {
        std::ofstream f(path, std::ios::binary);
        f.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    }
    std::vector<uint8_t> data;
};

#ifndef _WIN32
// Runs tests/drawing/<script> with the case file; exit 77 (or no python3)
// skips the test, any other non-zero status fails it with the script's log.
inline void CheckWithPython(const char* script, const CCaseWriter& cases, const std::string& tag)
{
    const std::filesystem::path path = std::filesystem::path(__FILE__).parent_path() / script;
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << "reference script not found at " << path;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / (tag + "-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path input = dir / "cases.bin";
    const std::filesystem::path log = dir / "log.txt";
    cases.Save(input);
    int status = -1;
    for (const char* python : {"/usr/bin/python3", "python3"})
    {
        const std::string command = std::string(python) + " '" + path.string() + "' '" + input.string()
                                    + "' > '" + log.string() + "' 2>&1";
        const int raw = std::system(command.c_str());
        status = raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        if (status != 77 && status != 127)
            break;
    }
    std::ifstream logFile(log);
    std::stringstream text;
    text << logFile.rdbuf();
    std::filesystem::remove_all(dir);
    if (status == 77 || status == 127)
        GTEST_SKIP() << "python3 with numpy and scipy is not available: " << text.str();
    EXPECT_EQ(status, 0) << text.str();
}
#endif

}  // namespace drawing_test
