/*
 * Reads and writes uncompressed BMP files held in memory. Reading checks the headers, the colour
 * table and the pixel extent before it copies anything, then stores the info header with room for
 * a full colour table, and the pixel bytes as they stand in the file. The size and colour
 * accessors decode their values from those header bytes on each call. Writing builds a new file
 * header, and puts out a colour table of the full length for the bit depth.
 */
#include "ui/DibFile.h"

#include <cstring>

namespace
{
constexpr size_t kFileHeaderSize = 14;
constexpr uint16_t kTypeBM = 0x4D42;  // "BM"

uint16_t Read16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t Read32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// Keeps only the low 16 bits of v, low byte first; Write32 relies on this order and sends its low
// half first.
void Write16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Write32(std::vector<uint8_t>& out, uint32_t v)
{
    Write16(out, v & 0xFFFFu);
    Write16(out, v >> 16);
}

uint64_t StrideOf(int64_t width, int bits)
{
    // Rounds a row up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
    // words, so 12 bytes.
    return ((static_cast<uint64_t>(width) * static_cast<uint64_t>(bits) + 31u) / 32u) * 4u;
}

bool Fail(const char** error, const char* text)
{
    if (error != nullptr)
        *error = text;
    return false;
}
}  // namespace

int32_t CDibFileImage::Width() const
{
    // An image whose header is not filled in yet has size 0, which WriteDibFile refuses.
    return header.size() >= kInfoSize ? static_cast<int32_t>(Read32(&header[4])) : 0;
}

int32_t CDibFileImage::Height() const
{
    return header.size() >= kInfoSize ? static_cast<int32_t>(Read32(&header[8])) : 0;
}

int CDibFileImage::BitCount() const
{
    return header.size() >= kInfoSize ? Read16(&header[14]) : 0;
}

int CDibFileImage::ColourCount() const
{
    if (header.size() < kInfoSize || BitCount() > 8)
        return 0;
    const uint32_t used = Read32(&header[32]);
    // A stored count of 0 stands for the full table, so a 4-bit image then has 1 << 4 = 16
    // colours.
    return used != 0 ? static_cast<int>(used) : 1 << BitCount();
}

uint32_t CDibFileImage::Stride() const
{
    return static_cast<uint32_t>(StrideOf(Width(), BitCount()));
}

bool ReadDibFile(const uint8_t* data, size_t size, CDibFileImage& image, const char** error)
{
    if (data == nullptr || size < kFileHeaderSize || Read16(data) != kTypeBM)
        return Fail(error, "Error:Unexpected file type, not a DIB\n");
    if (size < kFileHeaderSize + CDibFileImage::kInfoSize)
        return Fail(error, "Error:truncated header\n");
    const uint8_t* info = data + kFileHeaderSize;
    if (Read32(info) != CDibFileImage::kInfoSize)
        return Fail(error, "Error:OS2 PM BMP Format not supported\n");

    // The casts through int32_t keep the sign, so a negative height (a top-down bitmap) is refused
    // below instead of passing as a huge one.
    const int64_t width = static_cast<int32_t>(Read32(info + 4));
    const int64_t height = static_cast<int32_t>(Read32(info + 8));
    const int bits = Read16(info + 14);
    const uint32_t compression = Read32(info + 16);
    const uint32_t used = Read32(info + 32);
    if (width <= 0 || height <= 0)
        return Fail(error, "Error:bad size\n");
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return Fail(error, "Error:bad bit count\n");
    if (compression != 0)
        return Fail(error, "Error:compressed\n");
    if (used > 256)
        return Fail(error, "Error:too many colours\n");
    const size_t colours = bits <= 8 ? (used != 0 ? used : size_t{1} << bits) : 0;
    const size_t tableEnd = kFileHeaderSize + CDibFileImage::kInfoSize + 4 * colours;
    const uint32_t offset = Read32(data + 10);
    // Pixels may not overlap the table, and an offset below size keeps size - offset from wrapping
    // in the check that follows.
    if (tableEnd > size || offset < tableEnd || offset >= size)
        return Fail(error, "Error:bad pixel offset\n");
    // Computed in 64 bits: even the largest 32-bit width and height at 32 bits a pixel give a
    // product below 2^64.
    const uint64_t needed = StrideOf(width, bits) * static_cast<uint64_t>(height);
    if (needed > size - offset)
        return Fail(error, "Error:truncated pixels\n");

    // Filled on the side and moved over at the end, so the caller's image is unchanged when a
    // check above fails.
    CDibFileImage read;
    // Entries the file does not supply stay zero, and the header has the full length WriteDibFile
    // asks for.
    read.header.assign(CDibFileImage::kInfoSize + CDibFileImage::kColourTableSize, 0);
    std::memcpy(read.header.data(), info, CDibFileImage::kInfoSize + 4 * colours);
    // Takes everything to the end of the file, so there may be more bytes than the rows need;
    // WriteDibFile puts out only the rows.
    read.pixels.assign(data + offset, data + size);
    image = std::move(read);
    return true;
}

std::vector<uint8_t> WriteDibFile(const CDibFileImage& image)
{
    if (image.header.size() < CDibFileImage::kInfoSize + CDibFileImage::kColourTableSize || image.Width() <= 0 ||
        image.Height() <= 0)
        return {};
    const uint64_t rows = static_cast<uint64_t>(image.Stride()) * static_cast<uint64_t>(image.Height());
    // The upper limit leaves room for the headers and table, so the file size written below still
    // fits its 32-bit field.
    if (rows > image.pixels.size() || rows > UINT32_MAX / 2)
        return {};
    const int bits = image.BitCount();
    // The table length follows the bit depth and not the used count: a 4-bit image gets 16
    // entries, 64 bytes, even if it uses five.
    const uint32_t entries = bits == 1 ? 2u : (bits == 4 ? 16u : (bits == 8 ? 256u : 0u));
    const uint32_t offset = static_cast<uint32_t>(CDibFileImage::kInfoSize + 4u * entries + kFileHeaderSize);
    std::vector<uint8_t> out;
    out.reserve(offset + rows);
    Write16(out, kTypeBM);
    Write32(out, offset + static_cast<uint32_t>(rows));
    Write32(out, 0);
    Write32(out, offset);
    // Taken while out holds just the file header, so it points at the image size field, 20 bytes
    // into the info header about to be added. Zero is allowed there for uncompressed pixels.
    const size_t sizeImage = out.size() + 20;
    out.insert(out.end(), image.header.begin(), image.header.begin() + CDibFileImage::kInfoSize + 4 * entries);
    std::memset(&out[sizeImage], 0, 4);
    // A count of used colours beyond the table written would put the table
    // past the pixel offset, and the file could not be read back.
    const size_t usedAt = kFileHeaderSize + 32;
    const uint32_t used = uint32_t(out[usedAt]) | uint32_t(out[usedAt + 1]) << 8 | uint32_t(out[usedAt + 2]) << 16 |
                          uint32_t(out[usedAt + 3]) << 24;
    // A 4-bit header claiming 200 colours is changed to 16, low byte first. Without a table the
    // count is left as it is.
    if (entries != 0 && used > entries)
        for (int i = 0; i < 4; ++i)
            out[usedAt + size_t(i)] = static_cast<uint8_t>(entries >> (8 * i));
    out.insert(out.end(), image.pixels.begin(), image.pixels.begin() + static_cast<ptrdiff_t>(rows));
    return out;
}
