// Shared pieces of the drawing tests: images filled with seeded random
// pixels, pixel reads, and reference scripts run on a file of cases.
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

#include "core/RasterImage.h"
#include "core/RowAccess.h"
#include "drawing/ReferenceScript.h"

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
    const bool straight = format.HasAlpha() && format.Code() != keFormatBGRxA && format.Code() != keFormatBGRxA_u16 &&
                          !format.IsIndexed();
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

// Runs tests/drawing/<script> on the case file (a numpy and scipy check).
inline void CheckWithPython(const char* script, const CCaseWriter& cases, const std::string& tag)
{
    const std::filesystem::path input = TempPath(tag + ".bin");
    cases.Save(input);
    ExpectReferenceScriptPasses(script, "'" + input.string() + "'", "numpy and scipy");
    std::filesystem::remove(input);
}

}  // namespace drawing_test
