/*
 * Turns PNG bytes into a bottom-up packed DIB with an optional alpha plane. Decode has ReadPng
 * fill a CPngJob with tightly packed, top-down 8-bit rows, then builds new buffers from them and
 * swaps these into the object last, so a failure at any stage leaves the old picture alone. After
 * a successful ReadPng the pixel buffer belongs to Decode, which frees it on each path. The row
 * accessors depend on members that Decode sets together and Destroy clears together.
 */
#include "platform/ImagingKit.h"

#include "platform/PngStream.h"

#include <csetjmp>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr size_t kDibHeaderSize = 40;
constexpr int kTableEntries = 256;
constexpr uint32_t kMaxSide = 65535;

// One libpng pass. libpng leaves its frames by longjmp on every error, so
// the pass keeps its state here, in plain data owned by the caller, and no
// object with a destructor lives in the frames it runs through.
struct CPngJob
{
    // libpng holds a pointer to this as both its error and its read context, so the job must
    // outlive the png struct.
    CPngStream stream;
    png_structp png;
    png_infop info;
    uint8_t* pixels;  // height rows of rowBytes, top line first (malloc)
    png_bytep* rows;  // row pointers into pixels (malloc)
    uint32_t width;
    uint32_t height;
    size_t rowBytes;
    int channels;  // 1 grey or index, 2 grey and alpha, 3 BGR, 4 BGRA
    bool indexed;
    int paletteSize;
    uint8_t palette[kTableEntries][3];  // red, green, blue
};

// Decodes the job's data into 8-bit rows: palette indices for palette
// pictures without transparency, else grey, grey and alpha, BGR or BGRA.
// Reads through IEND, so data truncated anywhere fails. False with every
// buffer freed.
bool ReadPng(CPngJob* job)
{
    job->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job->stream, PngStreamError, PngStreamWarning);
    if (job->png == nullptr)
        return false;
    job->info = png_create_info_struct(job->png);
    if (job->info == nullptr)
    {
        png_destroy_read_struct(&job->png, nullptr, nullptr);
        return false;
    }
    // Returns 0 when first called and non-zero when a later png_error jumps back here, so it must
    // precede the calls that may fail. Cleanup goes through the job because locals changed after
    // setjmp are indeterminate after a jump. Buffers not yet allocated are null, which free
    // ignores.
    if (setjmp(png_jmpbuf(job->png)))
    {
        png_destroy_read_struct(&job->png, &job->info, nullptr);
        std::free(job->rows);
        std::free(job->pixels);
        job->rows = nullptr;
        job->pixels = nullptr;
        return false;
    }
    png_set_read_fn(job->png, &job->stream, PngStreamRead);
    // Must be set before png_read_info, which checks the header's sides against it.
    png_set_user_limits(job->png, kMaxSide, kMaxSide);
    png_read_info(job->png, job->info);

    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int depth = 0;
    int colorType = 0;
    png_get_IHDR(job->png, job->info, &width, &height, &depth, &colorType, nullptr, nullptr, nullptr);
    // The side limits alone would still admit 65535 x 65535. This caps the area at 67108864
    // pixels: 8192 x 8192 just passes, 8193 x 8192 does not.
    if (static_cast<uint64_t>(width) * height > CKitImage::kMaxPixels)
        png_error(job->png, "picture too large");
    const bool transparent = png_get_valid(job->png, job->info, PNG_INFO_tRNS) != 0;
    if (colorType == PNG_COLOR_TYPE_PALETTE && !transparent)
    {
        png_colorp palette = nullptr;
        int count = 0;
        if (png_get_PLTE(job->png, job->info, &palette, &count) == 0 || count < 1 || count > kTableEntries)
            png_error(job->png, "no palette");
        for (int i = 0; i < count; ++i)
        {
            // Copied because the array belongs to libpng and is gone after
            // png_destroy_read_struct, before Decode builds the colour table.
            job->palette[i][0] = palette[i].red;
            job->palette[i][1] = palette[i].green;
            job->palette[i][2] = palette[i].blue;
        }
        job->paletteSize = count;
        job->indexed = true;
        // Spreads packed indices to one per byte without scaling them: at 4 bits, byte 0x35
        // becomes indices 3 and 5.
        png_set_packing(job->png);
    }
    else
    {
        // Palette to colour, grey of 1, 2 and 4 bits to 8, tRNS to alpha.
        png_set_expand(job->png);
    }
    png_set_scale_16(job->png);
    png_set_bgr(job->png);
    png_set_interlace_handling(job->png);
    // Applies the transformations requested above, so the channel count, depth and row size read
    // below describe the output rows, not the file's.
    png_read_update_info(job->png, job->info);

    job->width = width;
    job->height = height;
    job->channels = png_get_channels(job->png, job->info);
    job->rowBytes = png_get_rowbytes(job->png, job->info);
    // Decode's copy loops rely on this layout: one byte per sample and no padding, so a BGRA row 5
    // pixels wide must be 20 bytes.
    if (png_get_bit_depth(job->png, job->info) != 8 || job->channels < 1 || job->channels > 4 ||
        job->rowBytes != static_cast<size_t>(width) * static_cast<size_t>(job->channels))
        png_error(job->png, "unexpected row layout");

    // Stored in the job at once, so that the setjmp branch can free them if a later read fails.
    job->pixels = static_cast<uint8_t*>(std::malloc(job->rowBytes * height));
    job->rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
    if (job->pixels == nullptr || job->rows == nullptr)
        png_error(job->png, "out of memory");
    for (uint32_t y = 0; y < height; ++y)
        job->rows[y] = job->pixels + job->rowBytes * y;
    png_read_image(job->png, job->rows);
    png_read_end(job->png, nullptr);

    png_destroy_read_struct(&job->png, &job->info, nullptr);
    std::free(job->rows);
    job->rows = nullptr;
    return true;
}

// Writes the low byte first on any host and drops the bits above 16, which lets Put32 pass its
// whole value for the lower half.
void Put16(uint8_t* at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

void Put32(uint8_t* at, uint32_t value)
{
    Put16(at, value);
    Put16(at + 2, value >> 16);
}
}  // namespace

CKitImage::CKitImage(int imageType) noexcept : m_type(imageType) {}

CKitImage::~CKitImage()
{
    Destroy();
}

// Leaves m_type as it is. Nulling the pointers makes repeated calls harmless; pointers obtained
// earlier from GetBits or AlphaGetPointer dangle afterwards.
void CKitImage::Destroy() noexcept
{
    std::free(m_dib);
    std::free(m_alpha);
    m_dib = nullptr;
    m_alpha = nullptr;
    m_dibSize = 0;
    m_bitsOffset = 0;
    m_width = 0;
    m_height = 0;
    m_bpp = 0;
    m_effWidth = 0;
}

bool CKitImage::Decode(const void* data, size_t size, int imageType) noexcept
{
    // The size test comes first because png_sig_cmp reads 8 bytes; it returns 0 on a match.
    if (imageType != keKitTypePng || data == nullptr || size < 8 ||
        png_sig_cmp(static_cast<png_const_bytep>(data), 0, 8) != 0)
        return false;
    CPngJob job;
    // ReadPng needs this: it sets indexed only for palette pictures, and its error path frees
    // pixels and rows even before they are allocated.
    std::memset(&job, 0, sizeof job);
    job.stream.data = static_cast<const uint8_t*>(data);
    job.stream.size = size;
    if (!ReadPng(&job))
        return false;

    // The sizes are bounded by kMaxPixels, so none of these overflow.
    const int width = static_cast<int>(job.width);
    const int height = static_cast<int>(job.height);
    const bool alpha = job.channels == 2 || job.channels == 4;
    const int bpp = job.channels <= 2 ? 8 : 24;
    // Rounds the row up to whole 32-bit units: 5 pixels at 24 bits give (120 + 31) / 32 * 4 = 16
    // bytes for 15 bytes of colour.
    const size_t effWidth = (static_cast<size_t>(bpp) * job.width + 31) / 32 * 4;
    const size_t tableBytes = bpp == 8 ? kTableEntries * 4 : 0;
    const size_t bitsOffset = kDibHeaderSize + tableBytes;
    const size_t dibSize = bitsOffset + effWidth * job.height;
    const size_t planeSize = static_cast<size_t>(job.width) * job.height;
    // Zero-filled, so header fields not written below, the fourth byte of each table entry and the
    // row padding are all 0.
    uint8_t* dib = static_cast<uint8_t*>(std::calloc(dibSize, 1));
    uint8_t* plane = alpha ? static_cast<uint8_t*>(std::malloc(planeSize)) : nullptr;
    if (dib == nullptr || (alpha && plane == nullptr))
    {
        std::free(dib);
        std::free(plane);
        std::free(job.pixels);
        return false;
    }

    Put32(dib, kDibHeaderSize);
    Put32(dib + 4, job.width);
    Put32(dib + 8, job.height);
    Put16(dib + 12, 1);
    Put16(dib + 14, static_cast<uint32_t>(bpp));
    Put32(dib + 20, static_cast<uint32_t>(effWidth * job.height));
    if (bpp == 8)
    {
        uint8_t* table = dib + kDibHeaderSize;
        const int used = job.indexed ? job.paletteSize : kTableEntries;
        for (int i = 0; i < used; ++i)
        {
            uint8_t* entry = table + 4 * i;
            if (job.indexed)
            {
                // The palette was saved red first and png_set_bgr affects only pixel samples, so
                // the order is reversed here.
                entry[0] = job.palette[i][2];
                entry[1] = job.palette[i][1];
                entry[2] = job.palette[i][0];
            }
            else
            {
                entry[0] = entry[1] = entry[2] = static_cast<uint8_t>(i);
            }
        }
        Put32(dib + 32, static_cast<uint32_t>(used));
    }

    // Stored row r is the picture's line height - 1 - r.
    for (int r = 0; r < height; ++r)
    {
        const uint8_t* src = job.pixels + job.rowBytes * static_cast<size_t>(height - 1 - r);
        uint8_t* dst = dib + bitsOffset + effWidth * static_cast<size_t>(r);
        uint8_t* a = alpha ? plane + static_cast<size_t>(width) * r : nullptr;
        switch (job.channels)
        {
        case 1:
        // Copies rowBytes, not effWidth: source rows have no padding, and reading further would
        // run past the last line.
        case 3: std::memcpy(dst, src, job.rowBytes); break;
        case 2:
            for (int x = 0; x < width; ++x)
            {
                dst[x] = src[2 * x];
                a[x] = src[2 * x + 1];
            }
            break;
        // Four channels, the only count left after ReadPng's check.
        default:
            for (int x = 0; x < width; ++x)
            {
                dst[3 * x] = src[4 * x];
                dst[3 * x + 1] = src[4 * x + 1];
                dst[3 * x + 2] = src[4 * x + 2];
                a[x] = src[4 * x + 3];
            }
            break;
        }
    }
    std::free(job.pixels);

    // Nothing from here on can fail, so the old picture can be given up.
    Destroy();
    m_type = imageType;
    m_width = width;
    m_height = height;
    m_bpp = bpp;
    m_effWidth = static_cast<int>(effWidth);
    m_dib = dib;
    m_dibSize = dibSize;
    m_bitsOffset = bitsOffset;
    m_alpha = plane;
    return true;
}

// With 24 bits and a width of 5, row 2 starts at 40 + 16 * 2 = 72 bytes into the block.
uint8_t* CKitImage::GetBits(int row) const
{
    if (m_dib == nullptr || row < 0 || row >= m_height)
        return nullptr;
    return m_dib + m_bitsOffset + static_cast<size_t>(m_effWidth) * row;
}

// Alpha rows are m_width bytes apart, without the padding of colour rows: at width 5, (2, 1) is
// byte 7. Row y matches GetBits(y).
uint8_t* CKitImage::AlphaGetPointer(int x, int y) const
{
    if (m_alpha == nullptr || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return nullptr;
    return m_alpha + static_cast<size_t>(m_width) * y + x;
}
