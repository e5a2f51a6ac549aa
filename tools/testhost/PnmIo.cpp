/*
 * Reads and writes binary PGM and PPM images and sends other paths to the PNG functions. Each
 * direction has an in-memory form and a file form that handles one row at a time, and both forms
 * share the same steps. Reading goes through ParsePnmHeader, PrepareImage and then ConvertRow for
 * each row; writing goes through MakeHeader and then FileRow for each row. The header has to be
 * accepted first, because the row steps take their sizes and divisor from it without checking them
 * again.
 */
#include "tools/testhost/PnmIo.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

namespace
{

bool IsSpace(uint8_t c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Whitespace and comments (from '#' to the end of the line) before a field.
void SkipSeparators(const uint8_t* data, size_t size, size_t& at)
{
    while (at < size)
    {
        // A comment is skipped up to its line end, not past it; the next turn of the loop takes
        // the line end as whitespace. A further comment or blank line is handled the same way.
        if (IsSpace(data[at]))
            ++at;
        else if (data[at] == '#')
            while (at < size && data[at] != '\n' && data[at] != '\r')
                ++at;
        else
            break;
    }
}

// A decimal field no larger than limit.
bool ReadField(const uint8_t* data, size_t size, size_t& at, const char* name, long limit, int& value,
               std::string& error)
{
    SkipSeparators(data, size, at);
    if (at >= size)
    {
        error = std::string("the header ends before its ") + name;
        return false;
    }
    if (!std::isdigit(data[at]))
    {
        error = std::string("the header's ") + name + " is not a number";
        return false;
    }
    long v = 0;
    while (at < size && std::isdigit(data[at]))
    {
        v = v * 10 + (data[at++] - '0');
        // Tested after each digit, so v never grows past limit * 10 + 9 and a long run of digits
        // cannot overflow. With a limit of 65535, "70000" passes at 7000 and fails at the last
        // digit.
        if (v > limit)
        {
            error = std::string("the header's ") + name + " is above " + std::to_string(limit);
            return false;
        }
    }
    // Refuses a field such as "12a". Digits that run to the end of the data pass here;
    // ParsePnmHeader then fails on the next field or on the missing whitespace.
    if (at < size && !IsSpace(data[at]) && data[at] != '#')
    {
        error = std::string("the header's ") + name + " is not a number";
        return false;
    }
    value = int(v);
    return true;
}

int SampleBytes(int maxval)
{
    return maxval > 255 ? 2 : 1;
}

uint64_t RasterBytes(const CPnmHeader& header)
{
    // Computed in 64 bits: 32767 x 32767 RGB pixels with 2-byte samples make 6442057734 bytes,
    // more than 32 bits can hold.
    return uint64_t(header.width) * uint64_t(header.height) * uint64_t(header.channels) *
           uint64_t(SampleBytes(header.maxval));
}

// Samples of one file row into host samples of one image row.
bool ConvertRow(const CPnmHeader& header, const uint8_t* in, uint8_t* out, std::string& error)
{
    const size_t count = size_t(header.width) * size_t(header.channels);
    const uint32_t m = uint32_t(header.maxval);
    if (header.maxval <= 255)
    {
        for (size_t i = 0; i < count; ++i)
        {
            // A sample above maxval would scale past 255 and wrap in the cast: with maxval 100, a
            // sample of 200 would give 510 and be stored as 254.
            if (in[i] > m)
            {
                error = "a sample is above the header's maxval";
                return false;
            }
            // Adding m / 2 rounds to the nearest: with maxval 100, a sample of 50 gives (12750 +
            // 50) / 100 = 128. At 255 the samples need no scaling.
            out[i] = m == 255 ? in[i] : uint8_t((in[i] * 255u + m / 2) / m);
        }
        return true;
    }
    for (size_t i = 0; i < count; ++i)
    {
        const uint32_t p = uint32_t(in[2 * i]) << 8 | in[2 * i + 1];
        if (p > m)
        {
            error = "a sample is above the header's maxval";
            return false;
        }
        // The largest case, 65535 * 32768 + 32767 = 2147483647, fits 32 bits. With maxval 1000, a
        // sample of 500 gives (16384000 + 500) / 1000 = 16384. memcpy stores it without asking for
        // an aligned out.
        const uint16_t v = uint16_t((p * 32768u + m / 2) / m);
        std::memcpy(out + 2 * i, &v, 2);
    }
    return true;
}

bool PrepareImage(const CPnmHeader& header, CHostImage& image, std::string& error)
{
    // Has to come before Reset, which multiplies the same sizes in size_t, where a large image
    // would wrap in a 32-bit process.
    if (RasterBytes(header) > uint64_t(SIZE_MAX / 2))
    {
        error = "a " + std::to_string(header.width) + " x " + std::to_string(header.height) +
                " image is too large for this process";
        return false;
    }
    try
    {
        image.Reset(header.width, header.height, header.channels, header.maxval > 255 ? 16 : 8);
    }
    catch (const std::bad_alloc&)
    {
        error = "no memory for a " + std::to_string(header.width) + " x " + std::to_string(header.height) + " image";
        return false;
    }
    return true;
}

// The header for an image: P5 or P6, maxval 255 or 65535.
bool MakeHeader(const CHostImage& image, std::string& header, std::string& error)
{
    if (image.IsEmpty() || (image.channels != 1 && image.channels != 3))
    {
        error = image.HasAlpha() ? "PNM holds no alpha channel" : "the image has no pixels";
        return false;
    }
    // The last newline is the single whitespace byte that ends the header. A 4 x 2 RGB image of 8
    // bits gets "P6\n4 2\n255\n", 11 bytes, with 24 bytes of samples to follow.
    header = std::string(image.channels == 1 ? "P5" : "P6") + "\n" + std::to_string(image.width) + " " +
             std::to_string(image.height) + "\n" + (image.depth == 16 ? "65535" : "255") + "\n";
    return true;
}

// One image row as file samples.
void FileRow(const CHostImage& image, int y, uint8_t* out)
{
    const size_t count = size_t(image.width) * size_t(image.channels);
    const uint8_t* in = image.bytes.data() + size_t(y) * image.RowBytes();
    if (image.depth != 16)
    {
        std::memcpy(out, in, count);
        return;
    }
    // Host words become big-endian file samples: 16384 turns into 32767 and is written as the
    // bytes 127 and 255.
    for (size_t i = 0; i < count; ++i)
    {
        uint16_t v;
        std::memcpy(&v, in + 2 * i, 2);
        const uint16_t p = HostToPng16(v);
        out[2 * i] = uint8_t(p >> 8);
        out[2 * i + 1] = uint8_t(p);
    }
}

std::string Lower(std::string s)
{
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool EndsWith(const std::string& s, const char* tail)
{
    const size_t n = std::strlen(tail);
    // The length test comes first, as s.size() - n would wrap for a path shorter than the tail.
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// The header of a file is read from at most its first bytes.
constexpr size_t kPnmHeaderWindow = 65536;

}  // namespace

bool ParsePnmHeader(const uint8_t* data, size_t size, CPnmHeader& header, std::string& error)
{
    header = CPnmHeader();
    if (size < 2 || data[0] != 'P')
    {
        error = "not a PNM file (no P5 or P6 magic)";
        return false;
    }
    if (data[1] == '2' || data[1] == '3')
    {
        error = "plain (text) PGM and PPM files are not read: only binary P5 and P6";
        return false;
    }
    if (data[1] != '5' && data[1] != '6')
    {
        error = "not a PGM or PPM file (magic P" + std::string(1, char(data[1])) + ")";
        return false;
    }
    header.channels = data[1] == '5' ? 1 : 3;
    size_t at = 2;
    // Without this test "P612 8 255" would pass as P6 with a width of 12. A file of just two bytes
    // goes on to ReadField, which reports the missing width.
    if (at < size && !IsSpace(data[at]) && data[at] != '#')
    {
        error = "no whitespace after the magic";
        return false;
    }
    // The calls run in file order, each moving at past its field, and the first failure stops the
    // rest.
    if (!ReadField(data, size, at, "width", kMaxHostImageSide, header.width, error) ||
        !ReadField(data, size, at, "height", kMaxHostImageSide, header.height, error) ||
        !ReadField(data, size, at, "maxval", 65535, header.maxval, error))
        return false;
    if (header.width == 0 || header.height == 0)
    {
        error = "the image is " + std::to_string(header.width) + " x " + std::to_string(header.height) + " pixels";
        return false;
    }
    // ReadField checks only the upper limit, so zero is refused here; ConvertRow divides by
    // maxval.
    if (header.maxval == 0)
    {
        error = "the header's maxval is 0";
        return false;
    }
    // Exactly one whitespace byte ends the header.
    if (at >= size || !IsSpace(data[at]))
    {
        error = "the header ends without whitespace after its maxval";
        return false;
    }
    // Just one byte is passed over, since a first sample of 10 or 32 is data even though it looks
    // like whitespace. After "P5\n2 1\n255\n" the samples start at 11.
    header.headerBytes = at + 1;
    return true;
}

bool DecodePnm(const uint8_t* data, size_t size, CHostImage& image, std::string& error)
{
    CPnmHeader header;
    if (!ParsePnmHeader(data, size, header, error))
        return false;
    // headerBytes is at most size here, so the subtraction cannot wrap. Testing before
    // PrepareImage means a short file with large sizes in its header allocates nothing. Bytes
    // after the last sample are ignored.
    if (uint64_t(size - header.headerBytes) < RasterBytes(header))
    {
        error = "the file ends before its last sample";
        return false;
    }
    if (!PrepareImage(header, image, error))
        return false;
    const size_t fileRow = size_t(header.width) * size_t(header.channels) * size_t(SampleBytes(header.maxval));
    for (int y = 0; y < header.height; ++y)
        if (!ConvertRow(header, data + header.headerBytes + fileRow * size_t(y),
                        image.bytes.data() + image.RowBytes() * size_t(y), error))
        {
            // Drops the rows converted so far, so that a failed decode does not leave a partial
            // picture.
            image = CHostImage();
            return false;
        }
    return true;
}

bool EncodePnm(const CHostImage& image, std::vector<uint8_t>& file, std::string& error)
{
    std::string header;
    if (!MakeHeader(image, header, error))
        return false;
    const size_t fileRow = size_t(image.width) * size_t(image.channels) * image.SampleBytes();
    file.assign(header.begin(), header.end());
    file.resize(header.size() + fileRow * size_t(image.height));
    for (int y = 0; y < image.height; ++y)
        FileRow(image, y, file.data() + header.size() + fileRow * size_t(y));
    return true;
}

bool ReadPnmFile(const std::string& path, CHostImage& image, std::string& error)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
    {
        error = "cannot open " + path;
        return false;
    }
    // The header from the first bytes, then the samples row by row straight
    // into the image (no copy of the whole file is held).
    std::vector<uint8_t> start(kPnmHeaderWindow);
    const size_t got = std::fread(start.data(), 1, start.size(), f);
    CPnmHeader header;
    bool ok = ParsePnmHeader(start.data(), got, header, error) && PrepareImage(header, image, error);
    const size_t fileRow = size_t(header.width) * size_t(header.channels) * size_t(SampleBytes(header.maxval));
    // Counts the sample bytes that were read along with the header and are not used yet; they end
    // at got, so the next one is at got - buffered.
    size_t buffered = ok ? got - header.headerBytes : 0;
    std::vector<uint8_t> row(ok ? fileRow : 0);
    for (int y = 0; ok && y < header.height; ++y)
    {
        // A row comes from start, from the file, or from both. With a 15-byte header, rows of
        // 30000 bytes and a full window, 65521 bytes are buffered: rows 0 and 1 use 60000, row 2
        // takes the last 5521 and reads 24479 from the file, and later rows are read whole.
        const size_t fromStart = buffered < fileRow ? buffered : fileRow;
        std::memcpy(row.data(), start.data() + (got - buffered), fromStart);
        buffered -= fromStart;
        if (fromStart < fileRow && std::fread(row.data() + fromStart, 1, fileRow - fromStart, f) != fileRow - fromStart)
        {
            error = std::ferror(f) ? "cannot read" : "the file ends before its last sample";
            ok = false;
        }
        else
            ok = ConvertRow(header, row.data(), image.bytes.data() + image.RowBytes() * size_t(y), error);
    }
    std::fclose(f);
    if (!ok)
    {
        // Every failure after the file was opened ends here, with an empty image and the path put
        // before the message.
        image = CHostImage();
        error = path + ": " + error;
    }
    return ok;
}

bool WritePnmFile(const std::string& path, const CHostImage& image, std::string& error)
{
    std::string header;
    // Done before fopen, because opening with "wb" would empty an existing file even for an image
    // that PNM cannot hold.
    if (!MakeHeader(image, header, error))
    {
        error = path + ": " + error;
        return false;
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
    {
        error = "cannot create " + path;
        return false;
    }
    bool ok = std::fwrite(header.data(), 1, header.size(), f) == header.size();
    std::vector<uint8_t> row(size_t(image.width) * size_t(image.channels) * image.SampleBytes());
    for (int y = 0; ok && y < image.height; ++y)
    {
        FileRow(image, y, row.data());
        ok = std::fwrite(row.data(), 1, row.size(), f) == row.size();
    }
    // The file is closed whether or not the writes succeeded, and a failed close counts as a
    // failed write because buffered bytes go out then.
    const bool closed = std::fclose(f) == 0;
    if (!ok || !closed)
    {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool IsPnmPath(const std::string& path)
{
    const std::string lower = Lower(path);
    return EndsWith(lower, ".pgm") || EndsWith(lower, ".ppm") || EndsWith(lower, ".pnm");
}

bool ReadImageFile(const std::string& path, CHostImage& image, std::string& error)
{
    // Only the name decides, not the content: a PNG file named .ppm is refused by the PNM reader
    // for its magic.
    return IsPnmPath(path) ? ReadPnmFile(path, image, error) : ReadPngFile(path, image, error);
}

bool WriteImageFile(const std::string& path, const CHostImage& image, std::string& error)
{
    // The extension picks the format family, while MakeHeader picks P5 or P6 by channels, so an
    // RGB image saved as .pgm is still written as P6.
    return IsPnmPath(path) ? WritePnmFile(path, image, error) : WritePngFile(path, image, error);
}
