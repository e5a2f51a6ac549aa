// vecdraw: renders the fixed scenes of the vector layer to PNG files, or
// compares two folders of them pixel by pixel.
//
//   vecdraw --out DIR          every scene as DIR/<name>.png
//   vecdraw --compare A B      differing pixels per scene; exit 1 when any differ
#include "tools/vecdraw/VecdrawScenes.h"

#include "tools/testhost/PngIo.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace
{

// BGRA rows as RGBA samples.
bool ToHostImage(const CRasterImage& image, CHostImage* out)
{
    // Four channels of eight bits make four bytes a pixel, the step the copy below uses for both
    // source and destination.
    out->Reset(image.GetWidth(), image.GetHeight(), 4, 8);
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        const uint8_t* row = image.GetRowPtr(y);
        if (row == nullptr)
            return false;
        uint8_t* dst = out->bytes.data() + out->RowBytes() * static_cast<size_t>(y);
        for (int x = 0; x < image.GetWidth(); ++x)
        {
            // Bytes 0 and 2 change places while green and alpha stay: a BGRA pixel 10, 20, 200,
            // 255 becomes 200, 20, 10, 255.
            dst[4 * x + 0] = row[4 * x + 2];
            dst[4 * x + 1] = row[4 * x + 1];
            dst[4 * x + 2] = row[4 * x + 0];
            dst[4 * x + 3] = row[4 * x + 3];
        }
        // Pairs with GetRowPtr above, once the row has been copied.
        image.UnlockRow(y);
    }
    return true;
}

// Returns 2 when there is no font and nothing is drawn, 1 when at least one scene failed,
// otherwise 0. A failed scene is reported and the loop goes on to the next.
int WriteScenes(const std::string& dir)
{
    CSceneAssets assets;
    assets.font = OpenSceneFont();
    if (assets.font == nullptr)
    {
        std::fprintf(stderr, "vecdraw: the scene font cannot be opened\n");
        return 2;
    }
    // The error-code overload reports failure without throwing, so the run goes on to the scenes
    // whether or not the folder could be made.
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);
    int status = 0;
    for (size_t i = 0; i < kVecdrawSceneCount; ++i)
    {
        const CVecdrawScene& scene = kVecdrawScenes[i];
        CRasterImage image;
        CHostImage host;
        // Starts empty for each scene, and text in it is what marks the scene as failed below, for
        // drawing and writing alike.
        std::string error;
        const std::string path = dir + "/" + scene.name + ".png";
        if (!RenderScene(scene, assets, &image) || !ToHostImage(image, &host))
            error = "drawing failed";
        else
            WritePngFile(path, host, error);
        if (!error.empty())
        {
            std::fprintf(stderr, "vecdraw: %s: %s\n", scene.name, error.c_str());
            status = 1;
        }
    }
    // The scenes only borrow the font through assets, so it is released after the last one has
    // been drawn.
    assets.font->Release();
    return status;
}

// An unreadable file ends the comparison at once with 2, while a differing scene only sets 1 and
// the remaining scenes are still compared.
int CompareScenes(const std::string& a, const std::string& b)
{
    int status = 0;
    for (size_t i = 0; i < kVecdrawSceneCount; ++i)
    {
        const char* name = kVecdrawScenes[i].name;
        CHostImage first;
        CHostImage second;
        std::string error;
        if (!ReadPngFile(a + "/" + name + ".png", first, error) || !ReadPngFile(b + "/" + name + ".png", second, error))
        {
            std::fprintf(stderr, "vecdraw: %s: %s\n", name, error.c_str());
            return 2;
        }
        // The loop below applies offsets taken from the first image to both buffers, so the two
        // must agree in shape before any bytes are compared.
        if (first.width != second.width || first.height != second.height || first.channels != second.channels ||
            first.depth != second.depth)
        {
            std::printf("%s: sizes differ\n", name);
            status = 1;
            continue;
        }
        const size_t pixel = first.PixelBytes();
        size_t differing = 0;
        // Whole pixels are compared, so one that differs in three channels still counts once.
        for (size_t p = 0; p < first.bytes.size(); p += pixel)
            differing += std::memcmp(&first.bytes[p], &second.bytes[p], pixel) != 0 ? 1 : 0;
        std::printf("%s: %zu differing pixels\n", name, differing);
        if (differing != 0)
            status = 1;
    }
    return status;
}

int Run(int argc, char** argv)
{
    // The argument count must match exactly; a missing or extra argument falls through to the
    // usage text.
    if (argc == 3 && std::strcmp(argv[1], "--out") == 0)
        return WriteScenes(argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "--compare") == 0)
        return CompareScenes(argv[2], argv[3]);
    std::fprintf(stderr, "usage: vecdraw --out DIR | --compare DIR1 DIR2\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    try
    {
        return Run(argc, argv);
    }
    catch (...)
    {
        // Exit code 3 keeps an exception apart from differing or failed scenes (1) and from usage,
        // font or read errors (2).
        std::fprintf(stderr, "vecdraw: unexpected failure\n");
        return 3;
    }
}
