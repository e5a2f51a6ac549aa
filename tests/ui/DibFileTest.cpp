/*
 * Checks reading and writing of DIB files held in memory. MakeFile builds a valid file byte by
 * byte with Put16 and Put32. One test reads such files, compares header, colour table and pixels
 * with the source bytes, then writes and rereads them. The other damages copies of a valid file
 * and expects each to be refused with an error text and the image's pixels unchanged.
 */
#include "ui/DibFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace
{

// Stores the low byte first and drops everything above bit 15. The caller must make sure that at +
// 1 lies inside the buffer.
void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// The low word goes first, so 0x7FFFFFF0 is stored as F0 FF FF 7F. Four bytes from `at` must
// exist.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    Put16(b, at, v & 0xFFFFu);
    Put16(b, at + 2, v >> 16);
}

// A well-formed file: width x height at `bits`, `colours` table entries,
// pixel byte i = i * 7 + 1.
std::vector<uint8_t> MakeFile(int32_t width, int32_t height, int bits, uint32_t colours)
{
    // Rows are padded to whole 32-bit words: 7 pixels at 8 bits are 56 bits, (56 + 31) / 32 = 2
    // words, 8 bytes.
    const uint32_t stride = ((static_cast<uint32_t>(width) * bits + 31) / 32) * 4;
    // The pixels follow the 14-byte file header, the 40-byte info header and 4 bytes per colour;
    // with 256 colours that is 1078.
    const uint32_t offset = 14 + 40 + 4 * colours;
    std::vector<uint8_t> b(offset + stride * static_cast<uint32_t>(height), 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, static_cast<uint32_t>(b.size()));
    Put32(b, 10, offset);
    Put32(b, 14, 40);
    Put32(b, 18, static_cast<uint32_t>(width));
    Put32(b, 22, static_cast<uint32_t>(height));
    Put16(b, 26, 1);
    Put16(b, 28, static_cast<uint32_t>(bits));
    Put32(b, 34, stride * static_cast<uint32_t>(height));
    Put32(b, 46, bits <= 8 ? colours : 0);
    for (uint32_t i = 0; i < colours; ++i)
        Put32(b, 54 + 4 * i, 0x00010203u * i);
    // The value wraps at 256. As 7 is odd, it repeats only after 256 bytes, so shifted or swapped
    // rows show up in a comparison.
    for (size_t i = offset; i < b.size(); ++i)
        b[i] = static_cast<uint8_t>((i - offset) * 7 + 1);
    return b;
}

TEST(DibFile, ReadsWellFormedFiles)
{
    // The last entries matter most: 3 colours at 1 bit and 40 at 4 bits are more than the depth
    // can index, yet the reader takes them. 3 colours at 8 bits is a partly filled table.
    const struct
    {
        int32_t width, height;
        int bits;
        uint32_t colours;
    } cases[] = {{3, 2, 1, 2},  {5, 3, 4, 16}, {7, 4, 8, 256}, {2, 2, 8, 3},
                 {3, 5, 24, 0}, {4, 1, 32, 0}, {3, 2, 1, 3},   {2, 2, 4, 40}};
    for (const auto& c : cases)
    {
        const std::vector<uint8_t> file = MakeFile(c.width, c.height, c.bits, c.colours);
        CDibFileImage image;
        const char* error = nullptr;
        ASSERT_TRUE(ReadDibFile(file.data(), file.size(), image, &error)) << c.bits << ": " << error;
        EXPECT_EQ(image.Width(), c.width);
        EXPECT_EQ(image.Height(), c.height);
        EXPECT_EQ(image.BitCount(), c.bits);
        EXPECT_EQ(image.ColourCount(), static_cast<int>(c.colours));
        // The header buffer has room for 256 colours whatever the file holds, also at 24 and 32
        // bits.
        ASSERT_EQ(image.header.size(), 40u + 1024u);
        // The colour table is copied, the rest of the 256 entries cleared.
        EXPECT_EQ(0, std::memcmp(image.header.data(), file.data() + 14, 40 + 4 * c.colours));
        for (size_t i = 40 + 4 * c.colours; i < image.header.size(); ++i)
            ASSERT_EQ(image.header[i], 0) << i;
        const size_t offset = 14 + 40 + 4 * c.colours;
        EXPECT_EQ(image.pixels, std::vector<uint8_t>(file.begin() + static_cast<ptrdiff_t>(offset), file.end()));

        // Written again, it reads back the same (the 1-, 4- and 8-bit
        // tables take 2, 16 and 256 entries).
        const std::vector<uint8_t> again = WriteDibFile(image);
        ASSERT_FALSE(again.empty());
        CDibFileImage reread;
        ASSERT_TRUE(ReadDibFile(again.data(), again.size(), reread));
        EXPECT_EQ(reread.pixels, image.pixels);
        // The writer's table size follows the bit depth, not the colour count read. A file with 3
        // colours at 8 bits grows to 256 entries, and one with 40 at 4 bits shrinks to 16.
        const uint32_t entries = c.bits == 1 ? 2 : (c.bits == 4 ? 16 : (c.bits == 8 ? 256 : 0));
        const uint32_t pixelOffset = 14 + 40 + 4 * entries;
        EXPECT_EQ(again.size(), pixelOffset + image.Stride() * static_cast<uint32_t>(c.height));
        // Two bytes are enough here, since the largest offset in these cases is 1078.
        EXPECT_EQ(again[10] | again[11] << 8, static_cast<int>(pixelOffset));
        EXPECT_EQ(again[2] | again[3] << 8 | again[4] << 16, static_cast<int>(again.size()));
        EXPECT_EQ(again[34] | again[35] | again[36] | again[37], 0);  // image size written as 0
    }
}

TEST(DibFile, RefusesBadHeadersBeforeUsingThem)
{
    // Stride 4 and 4 colours put the pixels at 70 and end the file at byte 82. A table of 200
    // colours would end at 54 + 800 = 854, well past that.
    const std::vector<uint8_t> good = MakeFile(4, 3, 8, 4);
    const struct
    {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> spoil;
        const char* error;  // null: any
    } cases[] = {
        {"not BM", [](std::vector<uint8_t>& b) { b[1] = 'A'; }, "Error:Unexpected file type, not a DIB\n"},
        {"OS/2 header", [](std::vector<uint8_t>& b) { Put32(b, 14, 12); }, "Error:OS2 PM BMP Format not supported\n"},
        {"shorter than the headers", [](std::vector<uint8_t>& b) { b.resize(30); }, nullptr},
        {"zero width", [](std::vector<uint8_t>& b) { Put32(b, 18, 0); }, nullptr},
        {"negative width", [](std::vector<uint8_t>& b) { Put32(b, 18, static_cast<uint32_t>(-4)); }, nullptr},
        {"top-down rows", [](std::vector<uint8_t>& b) { Put32(b, 22, static_cast<uint32_t>(-3)); }, nullptr},
        {"16 bits", [](std::vector<uint8_t>& b) { Put16(b, 28, 16); }, nullptr},
        {"0 bits", [](std::vector<uint8_t>& b) { Put16(b, 28, 0); }, nullptr},
        {"run-length compressed", [](std::vector<uint8_t>& b) { Put32(b, 30, 1); }, nullptr},
        {"257 colours", [](std::vector<uint8_t>& b) { Put32(b, 46, 257); }, nullptr},
        {"colour table past the file", [](std::vector<uint8_t>& b) { Put32(b, 46, 200); }, nullptr},
        {"pixel offset past the file", [](std::vector<uint8_t>& b) { Put32(b, 10, 0x7FFFFFF0u); }, nullptr},
        {"pixel offset inside the headers", [](std::vector<uint8_t>& b) { Put32(b, 10, 20); }, nullptr},
        {"pixel offset at the end", [](std::vector<uint8_t>& b) { Put32(b, 10, static_cast<uint32_t>(b.size())); },
         nullptr},
        {"pixels short by a byte", [](std::vector<uint8_t>& b) { b.pop_back(); }, nullptr},
        {"size past every file",
         [](std::vector<uint8_t>& b) {
             // At 8 bits the stride becomes 0x80000000 bytes, and that many for each of 0x7FFFFFFF
             // rows is about 2^62 bytes, more than 32-bit arithmetic can hold.
             Put32(b, 18, 0x7FFFFFFF);
             Put32(b, 22, 0x7FFFFFFF);
         },
         nullptr},
    };
    for (const auto& c : cases)
    {
        // Each case starts from a fresh copy, so damage does not add up.
        std::vector<uint8_t> file = good;
        c.spoil(file);
        CDibFileImage image;
        // Marker bytes, so that a reader that touches the pixels before it has finished checking
        // is noticed.
        image.pixels = {9, 9};
        const char* error = nullptr;
        EXPECT_FALSE(ReadDibFile(file.data(), file.size(), image, &error)) << c.name;
        ASSERT_NE(error, nullptr) << c.name;
        if (c.error != nullptr)
        {
            EXPECT_STREQ(error, c.error) << c.name;
        }
        EXPECT_EQ(image.pixels, (std::vector<uint8_t>{9, 9})) << c.name;  // left as it was
    }
    // A null buffer of length 0 is refused even without an error pointer, and an image that was
    // never filled writes as an empty file.
    CDibFileImage image;
    EXPECT_FALSE(ReadDibFile(nullptr, 0, image));
    EXPECT_TRUE(WriteDibFile(image).empty());
}

}  // namespace
