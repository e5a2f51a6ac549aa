// invertcheck: test images for the inverting module and the check of its
// results.
//   invertcheck make OUT W H CHANNELS DEPTH   a pattern holding the edge values
//   invertcheck mask OUT W H                  a diagonal band of soft values
//   invertcheck check IN OUT MASK|- PLANES INVERT
//       OUT holds IN passed through 8 bits (inverted when INVERT is 1) in its
//       first PLANES channels inside the selection's bounding box (all of the
//       image for "-"), and IN itself everywhere else.
#include "tools/testhost/PngIo.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

namespace
{

int Fail(const std::string& message)
{
    std::fprintf(stderr, "invertcheck: %s\n", message.c_str());
    return 1;
}

// 16-bit host values 0..32768 to bytes and back, the host exchange's scale.
uint32_t ToByte(uint32_t v)
{
    // Below full scale this drops the low seven bits: 127 gives 0, 128 gives 1 and 32767 gives
    // 255. Full scale is handled apart because 32768 >> 7 would be 256.
    return v >= 32768 ? 255 : (v >> 7) - (v >> 15);
}

uint32_t FromByte(uint32_t b)
{
    // Maps 0 to 0 and 255 to exactly 32768; in between, 1 becomes 129 and 128 becomes 16448.
    return (b * 32896 + 128) >> 8;
}

// Even without inversion a 16-bit sample may change, as it passes through a byte: 200 becomes 1
// and returns as 129. An 8-bit sample has nothing to lose.
uint32_t Expected(uint32_t v, int depth, bool invert)
{
    if (depth == 8)
        return invert ? 255 - v : v;
    const uint32_t b = ToByte(v);
    return FromByte(invert ? 255 - b : b);
}

int Make(const std::string& path, int width, int height, int channels, int depth)
{
    if (width < 1 || height < 1 || channels < 1 || channels > 4 || (depth != 8 && depth != 16))
        return Fail("bad image shape");
    // Holds both ends of the range, neighbours of points where the byte changes, such as 127 and
    // 128, and the values 129 and 16448 that FromByte itself produces.
    static const uint32_t kEdges16[] = {0, 1, 127, 128, 129, 255, 256, 16384, 16448, 32639, 32640, 32767, 32768};
    static const uint32_t kEdges8[] = {0, 1, 127, 128, 254, 255};
    CHostImage image;
    image.Reset(width, height, channels, depth);
    size_t n = 0;
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            // n counts samples, not pixels, so the edge values spread over the channels. A 16-bit
            // image needs at least 13 samples to hold them all; 2 by 2 pixels with three channels
            // make only 12.
            for (int c = 0; c < channels; ++c, ++n)
            {
                uint32_t v = (uint32_t(x) * 4099u + uint32_t(y) * 7919u + uint32_t(c) * 15401u);
                // The modulus is 32769 because 32768 is itself a valid sample.
                if (depth == 16)
                    v = n < std::size(kEdges16) ? kEdges16[n] : v % 32769u;
                else
                    v = n < std::size(kEdges8) ? kEdges8[n] : v % 256u;
                image.Set(x, y, c, v);
            }
        }
    }
    std::string error;
    return WritePngFile(path, image, error) ? 0 : Fail(error);
}

// Each row gets the values 90, 255, 90, one column further right than in the row above. Row 1 has
// them at x = 2, 3 and 4. The first and last rows and the two left columns are not drawn on, so
// the bounding box is smaller than the image.
int MakeMask(const std::string& path, int width, int height)
{
    CHostImage image;
    image.Reset(width, height, 1, 8);
    for (int y = 1; y < height - 1; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const int d = x - y - 1;
            if (d >= 0 && d <= 2)
                image.Set(x, y, 0, d == 1 ? 255 : 90);
        }
    }
    std::string error;
    return WritePngFile(path, image, error) ? 0 : Fail(error);
}

int Check(const std::string& inPath, const std::string& outPath, const std::string& maskPath, int planes, bool invert)
{
    CHostImage in, out;
    std::string error;
    if (!ReadPngFile(inPath, in, error) || !ReadPngFile(outPath, out, error))
        return Fail(error);
    if (in.width != out.width || in.height != out.height || in.channels != out.channels || in.depth != out.depth)
        return Fail("the result's shape differs from the input's");
    // Without a mask the box is the whole image.
    int left = 0, top = 0, right = in.width, bottom = in.height;
    if (maskPath != "-")
    {
        CHostImage maskImage;
        if (!ReadPngFile(maskPath, maskImage, error))
            return Fail(error);
        const std::vector<uint8_t> mask = MaskFromImage(maskImage);
        // Starts inside out, so any selected pixel pulls the edges into place and an empty mask
        // leaves right at 0.
        left = in.width, top = in.height, right = 0, bottom = 0;
        for (int y = 0; y < in.height; ++y)
        {
            for (int x = 0; x < in.width; ++x)
            {
                if (mask[size_t(y) * size_t(in.width) + size_t(x)] == 0)
                    continue;
                left = x < left ? x : left;
                top = y < top ? y : top;
                right = x + 1 > right ? x + 1 : right;
                bottom = y + 1 > bottom ? y + 1 : bottom;
            }
        }
        // A box as wide as the image is refused as well, because such a mask would not show
        // whether the module keeps to the crop.
        if (right <= left || right - left == in.width)
            return Fail("the mask selects nothing or no crop");
    }
    for (int y = 0; y < in.height; ++y)
    {
        for (int x = 0; x < in.width; ++x)
        {
            const bool inside = x >= left && x < right && y >= top && y < bottom;
            for (int c = 0; c < in.channels; ++c)
            {
                const uint32_t source = in.Get(x, y, c);
                // Soft mask values play no part here: every pixel in the box counts as processed.
                // Channels from planes on, and all pixels outside, must match the source exactly,
                // without the rounding.
                const uint32_t expected = inside && c < planes ? Expected(source, in.depth, invert) : source;
                if (out.Get(x, y, c) != expected)
                {
                    return Fail("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") channel " +
                                std::to_string(c) + " is " + std::to_string(out.Get(x, y, c)) + ", expected " +
                                std::to_string(expected) + " from " + std::to_string(source));
                }
            }
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "make" && argc == 7)
        return Make(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]));
    if (command == "mask" && argc == 5)
        return MakeMask(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    // Any INVERT number other than 0 means inverted.
    if (command == "check" && argc == 7)
        return Check(argv[2], argv[3], argv[4], std::atoi(argv[5]), std::atoi(argv[6]) != 0);
    return Fail("usage: make OUT W H CHANNELS DEPTH | mask OUT W H | check IN OUT MASK|- PLANES INVERT");
}
