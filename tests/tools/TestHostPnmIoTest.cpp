/*
 * Checks the binary PNM reader and writer, P5 for grey and P6 for RGB, both in memory through
 * EncodePnm and DecodePnm and on disk through ReadImageFile and WriteImageFile. Valid and
 * malformed files are written out as literals, so the header rules can be read from the case
 * tables. The last test covers how the file extension selects PNM or PNG and that images with
 * alpha are refused as PNM.
 */
#include "tools/testhost/PnmIo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{

CHostImage Pattern(int width, int height, int channels, int depth)
{
    CHostImage image;
    image.Reset(width, height, channels, depth);
    // The upper bound is exclusive: 16-bit samples reach 32768, the host's full value, and 8-bit
    // samples reach 255.
    const uint32_t range = depth == 16 ? 32769u : 256u;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c)
                image.Set(x, y, c, (uint32_t(x) * 2011u + uint32_t(y) * 7919u + uint32_t(c) * 104729u) % range);
    return image;
}

// Copies by the string's length, so zero bytes inside a string built with an explicit length are
// kept.
std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

std::string TempPath(const char* name)
{
    return testing::TempDir() + name;
}

// Every host value survives a file, in memory and on disk, grey and RGB,
// 8 and 16 bits; the files are what the header rule says.
TEST(TestHostPnm, RoundTripsKeepEverySample)
{
    for (int channels : {1, 3})
        for (int depth : {8, 16})
        {
            const CHostImage image = Pattern(37, 11, channels, depth);
            std::vector<uint8_t> file;
            std::string error;
            ASSERT_TRUE(EncodePnm(image, file, error)) << error;
            const std::string header =
                std::string(channels == 1 ? "P5" : "P6") + "\n37 11\n" + (depth == 16 ? "65535" : "255") + "\n";
            ASSERT_EQ(std::string(file.begin(), file.begin() + header.size()), header);
            // File and host use the same number of bytes per sample, one at depth 8 and two at
            // depth 16, so the data after the header is as long as the image buffer.
            EXPECT_EQ(file.size(), header.size() + image.bytes.size());
            CHostImage back;
            ASSERT_TRUE(DecodePnm(file.data(), file.size(), back, error)) << error;
            EXPECT_EQ(back.width, 37);
            EXPECT_EQ(back.height, 11);
            EXPECT_EQ(back.channels, channels);
            EXPECT_EQ(back.depth, depth);
            EXPECT_EQ(back.bytes, image.bytes);

            // The capital PPM checks that letter case in the extension does not matter.
            const std::string path = TempPath(channels == 1 ? "round.pgm" : "round.PPM");
            ASSERT_TRUE(WriteImageFile(path, image, error)) << error;
            CHostImage fromDisk;
            ASSERT_TRUE(ReadImageFile(path, fromDisk, error)) << error;
            EXPECT_EQ(fromDisk.bytes, image.bytes);
            std::remove(path.c_str());
        }
    // All 32769 host values through a 16-bit file.
    CHostImage ramp;
    // Two rows are needed because 32769 samples in one row would pass the width limit of 32767. 2
    // x 16385 is 32770, so one sample is left over and keeps the value Reset gave it.
    ramp.Reset(16385, 2, 1, 16);
    for (int v = 0; v <= 32768; ++v)
        ramp.Set(v % 16385, v / 16385, 0, uint32_t(v));
    std::vector<uint8_t> file;
    std::string error;
    ASSERT_TRUE(EncodePnm(ramp, file, error));
    CHostImage back;
    ASSERT_TRUE(DecodePnm(file.data(), file.size(), back, error)) << error;
    EXPECT_EQ(back.bytes, ramp.bytes);
}

// Files written by others: comments, any whitespace, other maxvals.
TEST(TestHostPnm, ReadsHeadersAsOtherProgramsWriteThem)
{
    struct CCase
    {
        std::string file;
        int channels, depth;
        std::vector<uint32_t> samples;
    };
    // A maxval above 255 means two bytes per sample, high byte first, and a 16-bit image. With
    // maxval 1000 the bytes 03 E8 are 1000 and give 32768, and 01 F4 are 500 and give 16384.
    // Smaller maxvals are stretched to 0..255. A single whitespace byte separates the maxval from
    // the samples.
    const CCase cases[] = {
        {"P5 2 1 255 \x07\xFF", 1, 8, {7, 255}},
        {"P5\n# made by hand\n2\t1\r\n# two\n255\n\x01\x02", 1, 8, {1, 2}},
        {"P5#c\n2 1#c\n15\n\x0F\x07", 1, 8, {255, 119}},  // 7 x 255 / 15
        {"P6 1 1 255\n\x01\x02\x03", 3, 8, {1, 2, 3}},
        {std::string("P5 1 1 65535\n\xFF\xFF", 15), 1, 16, {32768}},
        {std::string("P5 2 1 1000\n\x03\xE8\x01\xF4", 16), 1, 16, {32768, 16384}},
    };
    for (const CCase& c : cases)
    {
        CHostImage image;
        std::string error;
        const std::vector<uint8_t> file = Bytes(c.file);
        ASSERT_TRUE(DecodePnm(file.data(), file.size(), image, error)) << c.file << ": " << error;
        EXPECT_EQ(image.channels, c.channels);
        EXPECT_EQ(image.depth, c.depth);
        // The expected samples are interleaved and each case has one row, so sample i belongs to
        // column i / channels and channel i % channels.
        for (size_t i = 0; i < c.samples.size(); ++i)
            EXPECT_EQ(image.Get(int(i) / c.channels, 0, int(i) % c.channels), c.samples[i]) << c.file << " " << i;
    }
}

// Malformed files are refused with a message naming the fault; nothing is
// read beyond the data.
TEST(TestHostPnm, RefusesMalformedFilesWithAClearError)
{
    struct CCase
    {
        std::string file;
        const char* message;
    };
    // The 20-digit width does not fit in 64 bits and must be reported as too large, not wrapped
    // into a valid number. The P6 case needs 2 x 3 x 2 = 12 sample bytes and has 7. In the last
    // case 0x64 is exactly the maxval 100 and allowed, while 0x65 is 101 and refused.
    const CCase cases[] = {
        {"", "not a PNM file"},
        {"\x89PNG\r\n", "not a PNM file"},
        {"P3 1 1 255 1 2 3", "plain (text)"},
        {"P7 1 1 255\n", "magic P7"},
        {"P5", "ends before its width"},
        {"P51 1 255\n\x01", "no whitespace after the magic"},
        {"P5 x 1 255\n", "width is not a number"},
        {"P5 -1 1 255\n", "width is not a number"},
        {"P5 2 1e3 255\n", "height is not a number"},
        {"P5 32768 1 255\n", "width is above 32767"},
        {"P5 99999999999999999999 1 255\n", "width is above"},
        {"P5 0 4 255\n", "0 x 4"},
        {"P5 2 2 0\n\x00\x00\x00\x00", "maxval is 0"},
        {"P5 2 2 65536\n", "maxval is above 65535"},
        {"P5 2 2 255", "without whitespace after its maxval"},
        {"P5 2 2 255\n\x01\x02\x03", "ends before its last sample"},
        {"P6 2 1 65535\n\x01\x02\x03\x04\x05\x06\x07", "ends before its last sample"},
        {"P5 2 1 100\n\x64\x65", "above the header's maxval"},
    };
    for (const CCase& c : cases)
    {
        CHostImage image;
        std::string error;
        const std::vector<uint8_t> file = Bytes(c.file);
        EXPECT_FALSE(DecodePnm(file.data(), file.size(), image, error)) << c.file;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.file << ": " << error;

        // The same through a file on disk.
        const std::string path = TempPath("bad.pgm");
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        if (!file.empty())
            std::fwrite(file.data(), 1, file.size(), f);
        // Closing flushes the bytes; the read below must not start earlier.
        std::fclose(f);
        std::string fileError;
        EXPECT_FALSE(ReadImageFile(path, image, fileError)) << c.file;
        EXPECT_NE(fileError.find(c.message), std::string::npos) << c.file << ": " << fileError;
        // The image has been through two failed reads by now, and neither may leave a partly
        // filled result.
        EXPECT_TRUE(image.IsEmpty());
        std::remove(path.c_str());
    }
    std::string error;
    CHostImage image;
    EXPECT_FALSE(ReadImageFile(TempPath("missing.ppm"), image, error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

// Alpha has no place in PNM; PNG keeps every other extension.
TEST(TestHostPnm, ExtensionsChooseTheFormat)
{
    // Only the text after the last dot of the whole path counts, so a folder named dir.png does
    // not matter.
    for (const char* name : {"a.pgm", "b.PPM", "c.pnm", "dir.png/d.Pgm"})
        EXPECT_TRUE(IsPnmPath(name)) << name;
    // A bare pgm without a dot is a name, not an extension, and a PNM extension followed by .png
    // is PNG.
    for (const char* name : {"a.png", "b.ppm.png", "pgm", "c.pg"})
        EXPECT_FALSE(IsPnmPath(name)) << name;
    for (int channels : {2, 4})
    {
        std::vector<uint8_t> file;
        std::string error;
        EXPECT_FALSE(EncodePnm(Pattern(3, 2, channels, 8), file, error));
        EXPECT_NE(error.find("no alpha"), std::string::npos) << error;
        // Writing must fail as well: alpha is neither dropped nor redirected to another format.
        EXPECT_FALSE(WriteImageFile(TempPath("alpha.ppm"), Pattern(3, 2, channels, 8), error));
    }
    // An image written to a .png path is PNG.
    const std::string path = TempPath("format.png");
    std::string error;
    const CHostImage image = Pattern(5, 4, 3, 8);
    ASSERT_TRUE(WriteImageFile(path, image, error)) << error;
    CHostImage back;
    // Read with the PNG reader directly, since ReadImageFile would choose by the same extension
    // and could not prove what format was written.
    ASSERT_TRUE(ReadPngFile(path, back, error)) << error;
    EXPECT_EQ(back.bytes, image.bytes);
    std::remove(path.c_str());
}

}  // namespace
