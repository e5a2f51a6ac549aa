/*
 * Checks the PNG reader and writer of the test host in three ways: the mapping between 16-bit file
 * samples and the host range 0..32768, round trips through EncodePng and DecodePng, and files
 * assembled by hand. MakePng builds those files chunk by chunk with zlib, so that layouts such as
 * palettes and low bit depths can be decoded without relying on the encoder. Pattern supplies the
 * images for the round trips. The remaining tests cover refusals, mask extraction and files on
 * disk.
 */
#include "tools/testhost/PngIo.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

// ---- Hand-made PNG files -----------------------------------------------------

void PutBe32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 3; i >= 0; --i)
        out.push_back(uint8_t(v >> (8 * i)));
}

// The length counts the data alone, while the checksum covers type and data but not the length.
// That is why type and data are joined in one buffer before crc32 runs.
void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    PutBe32(out, uint32_t(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    PutBe32(out, uint32_t(crc32(0, body.data(), uInt(body.size()))));
}

// rows: filter byte 0 then the packed samples of each row.
std::vector<uint8_t> MakePng(uint32_t width, uint32_t height, int depth, int colorType,
                             const std::vector<uint8_t>& rows, const std::vector<uint8_t>& palette = {},
                             const std::vector<uint8_t>& transparency = {})
{
    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<uint8_t> ihdr;
    PutBe32(ihdr, width);
    PutBe32(ihdr, height);
    // The three zeros are the compression method, the filter method and no interlacing.
    ihdr.insert(ihdr.end(), {uint8_t(depth), uint8_t(colorType), 0, 0, 0});
    PutChunk(file, "IHDR", ihdr);
    // PNG requires the palette before the transparency and both before the image data, so these
    // calls must keep their order.
    if (!palette.empty())
        PutChunk(file, "PLTE", palette);
    if (!transparency.empty())
        PutChunk(file, "tRNS", transparency);
    // compress reads size as the room available and overwrites it with the bytes used, so the
    // buffer starts at the upper bound and is cut down afterwards.
    uLongf size = compressBound(uLong(rows.size()));
    std::vector<uint8_t> packed(size);
    compress(packed.data(), &size, rows.data(), uLong(rows.size()));
    packed.resize(size);
    PutChunk(file, "IDAT", packed);
    PutChunk(file, "IEND", {});
    return file;
}

// The multipliers differ for column, row and channel, so swapped axes or channels change the data.
// At 8 bits a step from the origin gives 219 in x, 239 in y and 25 in c.
CHostImage Pattern(int width, int height, int channels, int depth)
{
    CHostImage image;
    image.Reset(width, height, channels, depth);
    // A 16-bit host sample runs from 0 to 32768 inclusive, hence 32769 values and not 65536.
    const uint32_t range = depth == 16 ? 32769u : 256u;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c)
                image.Set(x, y, c, (uint32_t(x) * 2011u + uint32_t(y) * 7919u + uint32_t(c) * 104729u) % range);
    return image;
}

// ---- Sample mapping ----------------------------------------------------------

TEST(TestHostPng, SixteenBitHostValuesSurviveTheFileExactly)
{
    // Needs the whole range: a single host value that came back changed would make saving and
    // reloading lossy.
    for (uint32_t v = 0; v <= 32768; ++v)
        ASSERT_EQ(PngToHost16(HostToPng16(v)), v) << v;
    // Two file values often share one host value: 1 and 2 both give 1, since 2 x 32768 / 65535 is
    // just above 1 and 1 gives just over a half, rounded up.
    const struct
    {
        uint16_t png;
        uint16_t host;
    } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {32767, 16384}, {32768, 16384}, {65534, 32767}, {65535, 32768}};
    for (const auto& c : cases)
        EXPECT_EQ(PngToHost16(c.png), c.host) << c.png;
    EXPECT_EQ(HostToPng16(32768), 65535);
    // Values above 32768 are clamped to the file's maximum and do not wrap.
    EXPECT_EQ(HostToPng16(40000), 65535);
    EXPECT_EQ(HostToPng16(1), 1);
}

TEST(TestHostPng, FileSamplesMapMonotonicallyAndNearTheirValue)
{
    uint16_t previous = 0;
    for (uint32_t p = 0; p <= 65535; ++p)
    {
        const uint16_t v = PngToHost16(uint16_t(p));
        ASSERT_GE(v, previous) << p;
        previous = v;
        const int back = HostToPng16(v);
        // 65536 file values fall on 32769 host values, so an exact return is impossible. One step
        // is the tolerance: 2 maps to host 1, which goes back as 1.
        ASSERT_LE(std::abs(back - int(p)), 1) << p;
    }
}

// ---- Encode and decode ---------------------------------------------------------

TEST(TestHostPng, EveryLayoutRoundTrips)
{
    for (int depth : {8, 16})
    {
        for (int channels = 1; channels <= 4; ++channels)
        {
            const CHostImage image = Pattern(13, 7, channels, depth);
            std::vector<uint8_t> file;
            std::string error;
            ASSERT_TRUE(EncodePng(image, file, error)) << error;
            CHostImage back;
            ASSERT_TRUE(DecodePng(file.data(), file.size(), back, error)) << error;
            EXPECT_EQ(back.width, 13);
            EXPECT_EQ(back.height, 7);
            EXPECT_EQ(back.channels, channels);
            EXPECT_EQ(back.depth, depth);
            EXPECT_EQ(back.HasAlpha(), channels == 2 || channels == 4);
            EXPECT_EQ(back.bytes, image.bytes) << channels << " channels, " << depth << " bits";
        }
    }
}

TEST(TestHostPng, SixteenBitFileSamplesAreBigEndianAndScaled)
{
    // One grey pixel of 0x8000 and one of 0xFFFF.
    const std::vector<uint8_t> rows = {0, 0x80, 0x00, 0xFF, 0xFF};
    const std::vector<uint8_t> file = MakePng(2, 1, 16, 0, rows);
    CHostImage image;
    std::string error;
    ASSERT_TRUE(DecodePng(file.data(), file.size(), image, error)) << error;
    EXPECT_EQ(image.Get(0, 0, 0), PngToHost16(0x8000));
    EXPECT_EQ(image.Get(1, 0, 0), 32768u);
}

TEST(TestHostPng, PaletteAndLowDepthFilesAreExpanded)
{
    // 2 x 1 palette image, entry 1 half transparent.
    const std::vector<uint8_t> palette = {10, 20, 30, 200, 150, 100};
    // The row is a filter byte and the indices 0 and 1. The transparency list gives alpha 255 to
    // entry 0 and 128 to entry 1, which turns the result into four channels.
    const std::vector<uint8_t> file = MakePng(2, 1, 8, 3, {0, 0, 1}, palette, {255, 128});
    CHostImage image;
    std::string error;
    ASSERT_TRUE(DecodePng(file.data(), file.size(), image, error)) << error;
    ASSERT_EQ(image.channels, 4);
    EXPECT_EQ(image.depth, 8);
    const uint32_t expected[2][4] = {{10, 20, 30, 255}, {200, 150, 100, 128}};
    for (int x = 0; x < 2; ++x)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(image.Get(x, 0, c), expected[x][c]) << x << "," << c;

    // 1-bit grey: 0b10100000 over 3 pixels.
    const std::vector<uint8_t> grey = MakePng(3, 1, 1, 0, {0, 0xA0});
    ASSERT_TRUE(DecodePng(grey.data(), grey.size(), image, error)) << error;
    ASSERT_EQ(image.channels, 1);
    EXPECT_EQ(image.Get(0, 0, 0), 255u);
    EXPECT_EQ(image.Get(1, 0, 0), 0u);
    EXPECT_EQ(image.Get(2, 0, 0), 255u);
}

TEST(TestHostPng, BadFilesAreRefusedWithAMessage)
{
    std::vector<uint8_t> good;
    std::string error;
    ASSERT_TRUE(EncodePng(Pattern(9, 9, 3, 8), good, error));

    std::vector<uint8_t> badCrc = good;
    // The signature takes 8 bytes, the chunk's length and type 4 each and its data 13, so the
    // checksum occupies bytes 29 to 32.
    badCrc[30] ^= 0x55;  // IHDR checksum
    // The row data holds just one pixel, so the width has to be refused from the header for the
    // message to name the limit.
    std::vector<uint8_t> tooWide = MakePng(40000, 1, 8, 0, {0, 0});
    std::vector<uint8_t> badDepth = MakePng(1, 1, 7, 0, {0, 0});  // not a PNG bit depth
    const std::vector<uint8_t> text = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'};

    const struct
    {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* message;
    } cases[] = {
        {"empty", {}, "not a PNG"},
        {"text", text, "not a PNG"},
        {"signature only", std::vector<uint8_t>(good.begin(), good.begin() + 8), "bad PNG"},
        {"bad crc", badCrc, "bad PNG"},
        {"too wide", tooWide, "32767"},
        {"bad depth", badDepth, "bad PNG"},
    };
    for (const auto& c : cases)
    {
        CHostImage image;
        error.clear();
        EXPECT_FALSE(DecodePng(c.bytes.data(), c.bytes.size(), image, error)) << c.name;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    }
    // Every cut-off file fails cleanly.
    for (size_t size = 0; size < good.size() - 12; size += 7)
    {
        CHostImage image;
        EXPECT_FALSE(DecodePng(good.data(), size, image, error)) << size;
    }
}

TEST(TestHostPng, InconsistentImagesAreNotEncoded)
{
    CHostImage image = Pattern(4, 4, 3, 8);
    // 4 x 4 x 3 needs 48 bytes, and 47 remain.
    image.bytes.pop_back();
    std::vector<uint8_t> file;
    std::string error;
    EXPECT_FALSE(EncodePng(image, file, error));
    CHostImage empty;
    EXPECT_FALSE(EncodePng(empty, file, error));
    CHostImage fiveChannels = Pattern(2, 2, 4, 8);
    // Changes only the field, so the image claims 20 bytes while its buffer was sized for 16.
    fiveChannels.channels = 5;
    EXPECT_FALSE(EncodePng(fiveChannels, file, error));
}

TEST(TestHostPng, MaskTakesTheFirstChannelScaledToBytes)
{
    CHostImage wide;
    wide.Reset(3, 1, 2, 16);
    wide.Set(0, 0, 0, 32768);
    wide.Set(1, 0, 0, 16384);
    wide.Set(2, 0, 0, 64);
    wide.Set(2, 0, 1, 32768);
    // 16384 x 255 / 32768 is 127.5 and rounds to 128; 64 gives 0.498 and rounds to 0. The full
    // second channel of the last pixel must not show.
    EXPECT_EQ(MaskFromImage(wide), (std::vector<uint8_t>{255, 128, 0}));

    CHostImage rgb;
    rgb.Reset(2, 2, 3, 8);
    rgb.Set(1, 1, 0, 77);
    rgb.Set(0, 1, 1, 99);
    // Mask bytes run row by row, so pixel (1, 1) is the last. The 99 sits in the second channel
    // and is ignored.
    EXPECT_EQ(MaskFromImage(rgb), (std::vector<uint8_t>{0, 0, 0, 77}));
}

TEST(TestHostPng, FilesAreWrittenAndReadBack)
{
    const std::string path = ::testing::TempDir() + "testhost_png_io.png";
    const CHostImage image = Pattern(5, 3, 2, 16);
    std::string error;
    ASSERT_TRUE(WritePngFile(path, image, error)) << error;
    CHostImage back;
    ASSERT_TRUE(ReadPngFile(path, back, error)) << error;
    EXPECT_EQ(back.bytes, image.bytes);
    // Removing the file cleans up and also sets up the next check, where reading a missing file
    // must name its path.
    std::remove(path.c_str());
    EXPECT_FALSE(ReadPngFile(path, back, error));
    EXPECT_NE(error.find(path), std::string::npos);
}

}  // namespace
