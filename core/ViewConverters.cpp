/*
 * Converts rows of pixels between a stored format and the format of a view. Two tables map a pair
 * of formats, or a format and a channel, to one function for reading and one for writing back;
 * FindViewFormatRow and FindChannelViewRow search them. The row functions share one signature:
 * image, destination, source and pixel count n, where the image supplies the palette or the
 * channel's byte offset to those that need it. Packed 1-bit and 4-bit indexes are first widened to
 * bytes in the destination and then expanded there through the palette. The unpremultiply table is
 * the only shared state filled at run time, once, on first use.
 */
#include "core/ViewConverters.h"

#include <cstring>
#include <mutex>

#include "core/PixelMath.h"

// ---- Tables --------------------------------------------------------------------

constexpr CViewFormatRow kViewFormatRows[] = {
    {keFormatIndex1, keFormatIndex8, UnpackRow_Index8_Index1, PackRow_Index1_Index8},
    {keFormatIndex1, keFormatBGR, ConvertRow_BGR_Index1, nullptr},
    {keFormatIndex1, keFormatBGRA, ConvertRow_BGRA_Index1, nullptr},
    {keFormatIndex4, keFormatIndex8, UnpackRow_Index8_Index4, PackRow_Index4_Index8},
    {keFormatIndex4, keFormatBGR, ConvertRow_BGR_Index4, nullptr},
    {keFormatIndex4, keFormatBGRA, ConvertRow_BGRA_Index4, nullptr},
    {keFormatIndex8, keFormatIndex8A, ConvertRow_GreyA_Grey, ConvertRow_Grey_GreyA},
    {keFormatIndex8, keFormatBGR, ConvertRow_BGR_Index8, nullptr},
    {keFormatIndex8, keFormatBGRA, ConvertRow_BGRA_Index8, nullptr},
    {keFormatIndex8A, keFormatIndex8, ConvertRow_Grey_GreyA, ConvertRow_GreyA_Grey},
    {keFormatIndex8A, keFormatBGRA, ConvertRow_BGRA_Index8A, nullptr},
    {keFormatGrey, keFormatGreyA, ConvertRow_GreyA_Grey, ConvertRow_Grey_GreyA},
    {keFormatGrey, keFormatBGR, ConvertRow_BGR_Grey, ConvertRow_Grey_BGR},
    {keFormatGrey, keFormatBGRA, ConvertRow_BGRA_Grey, ConvertRow_Grey_BGRA},
    {keFormatGreyA, keFormatBGRA, ConvertRow_BGRA_GreyA, ConvertRow_GreyA_BGRA},
    {keFormatBGR, keFormatGrey, ConvertRow_Grey_BGR, ConvertRow_BGR_Grey},
    {keFormatBGR, keFormatGreyA, ConvertRow_GreyA_BGR, ConvertRow_BGR_GreyA},
    {keFormatBGR, keFormatBGRA, ConvertRow_BGRA_BGR, ConvertRow_BGR_BGRA},
    {keFormatBGRA, keFormatGreyA, ConvertRow_GreyA_BGRA, ConvertRow_BGRA_GreyA},
    {keFormatBGRA, keFormatBGR, ConvertRow_BGR_BGRA, ConvertRow_BGRA_BGR},
    {keFormatBGRA, keFormatBGRxA, PremultiplyRow_BGRxA_BGRA, UnpremultiplyRow_BGRA_BGRxA},
    {keFormatBGRxA, keFormatBGRA, UnpremultiplyRow_BGRA_BGRxA, PremultiplyRow_BGRxA_BGRA},
    {keFormatNone, keFormatNone, nullptr, nullptr},
};

// Each row gives the stored format, the channel, the format the channel is seen as, the channel's
// byte within the pixel, and the read and write functions. The index channel of Index8A is seen as
// Index8, so its values remain palette indexes, while alpha is seen as plain grey. The last row
// ends the search.
constexpr CChannelViewRow kChannelViewRows[] = {
    {keFormatIndex8A, keChannelIndex, keFormatIndex8, 0, ExtractChannelRow_C2, InsertChannelRow_C2},
    {keFormatIndex8A, keChannelAlpha, keFormatGrey, 1, ExtractChannelRow_C2, InsertChannelRow_C2},
    {keFormatGreyA, keChannelGrey, keFormatGrey, 0, ExtractChannelRow_C2, InsertChannelRow_C2},
    {keFormatGreyA, keChannelAlpha, keFormatGrey, 1, ExtractChannelRow_C2, InsertChannelRow_C2},
    {keFormatBGR, keChannelBlue, keFormatGrey, 0, ExtractChannelRow_C3, InsertChannelRow_C3},
    {keFormatBGR, keChannelGreen, keFormatGrey, 1, ExtractChannelRow_C3, InsertChannelRow_C3},
    {keFormatBGR, keChannelRed, keFormatGrey, 2, ExtractChannelRow_C3, InsertChannelRow_C3},
    {keFormatBGRA, keChannelBlue, keFormatGrey, 0, ExtractChannelRow_C4, InsertChannelRow_C4},
    {keFormatBGRA, keChannelGreen, keFormatGrey, 1, ExtractChannelRow_C4, InsertChannelRow_C4},
    {keFormatBGRA, keChannelRed, keFormatGrey, 2, ExtractChannelRow_C4, InsertChannelRow_C4},
    {keFormatBGRA, keChannelAlpha, keFormatGrey, 3, ExtractChannelRow_C4, InsertChannelRow_C4},
    {keFormatBGRA, keChannelViewColor, keFormatBGR, 0, ConvertRow_BGR_BGRA, MergeRow_BGRA_BGR},
    {keFormatNone, 0, keFormatNone, 0, nullptr, nullptr},
};

namespace
{
// Channel ids that name the whole pixel of a stored format (besides -2).
struct CWholePixelRow
{
    int stored;
    int channel;
};

// These pairs have no row in kChannelViewRows: the channel is the entire pixel, so there is
// nothing to extract. The keFormatNone row ends the loop in IsWholePixelChannel.
constexpr CWholePixelRow kWholePixelRows[] = {
    {keFormatGrey, keChannelGrey},
    {keFormatBGR, keChannelViewColor},
    {keFormatIndex8, keChannelIndex},
    {keFormatNone, 0},
};

// The highest bit is the leftmost pixel, so bits[10] (binary 1010) is 1, 0, 1, 0. The high nibble
// likewise comes first: nibbles[0xA3] is 10, 3.
constexpr CBitUnpackTables MakeBitUnpackTables()
{
    CBitUnpackTables t{};
    for (int i = 0; i < 16; ++i)
    {
        for (int b = 0; b < 4; ++b)
            t.bits[i][b] = static_cast<uint8_t>((i >> (3 - b)) & 1);
    }
    for (int i = 0; i < 256; ++i)
    {
        t.nibbles[i][0] = static_cast<uint8_t>(i >> 4);
        t.nibbles[i][1] = static_cast<uint8_t>(i & 15);
    }
    return t;
}

// Indexed by alpha * 256 + colour, and written only by FillUnpremultiplyTable under the once flag.
// Read it through GetUnpremultiplyTable, which makes sure that it is filled.
uint8_t g_unpremultiply[kUnpremultiplyTableSize];
std::once_flag g_unpremultiplyOnce;

void FillUnpremultiplyTable()
{
    for (uint32_t a = 0; a < 256; ++a)
    {
        // Colours above their alpha get entries too, so a lookup with any two bytes stays inside
        // the 65536 filled entries and needs no check.
        for (uint32_t c = 0; c < 256; ++c)
            g_unpremultiply[a * 256 + c] = static_cast<uint8_t>(RoundedUnpremultiply(c, a));
    }
}

// The pixel is stored blue first, while GreyFromRGB is given red first, hence the reversed
// indexes.
uint8_t GreyOfBGR(const uint8_t* p)
{
    return static_cast<uint8_t>(GreyFromRGB(p[2], p[1], p[0]));
}

// Palette entry i as B, G, R bytes.
void StoreEntryBGR(uint8_t* dst, uint32_t entry)
{
    // An entry of 0x00112233 is stored as 0x33, 0x22, 0x11. The top byte is ignored, so callers
    // that write BGRA must set alpha themselves.
    dst[0] = static_cast<uint8_t>(entry);
    dst[1] = static_cast<uint8_t>(entry >> 8);
    dst[2] = static_cast<uint8_t>(entry >> 16);
}

// The pixel size is a template argument and the channel offset comes from the image at call time.
// With 3-byte pixels and offset 2 the bytes read are 2, 5, 8 and so on.
template <int kPixelBytes>
void ExtractChannel(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n)
{
    const uint8_t* s = src + image.GetChannelByteOffset();
    for (int i = 0; i < n; ++i)
        dst[i] = s[i * kPixelBytes];
}

template <int kPixelBytes>
void InsertChannel(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n)
{
    // Only one byte of each destination pixel is written, so dst must already hold the pixels
    // whose other channels are to be kept.
    uint8_t* d = dst + image.GetChannelByteOffset();
    for (int i = 0; i < n; ++i)
        d[i * kPixelBytes] = src[i];
}
}  // namespace

constexpr CBitUnpackTables kBitUnpackTables = MakeBitUnpackTables();

// Returns null when the pair has no row, which includes equal stored and view formats. A row that
// is found may still have a null write function, as for palette formats seen as BGR, so check both
// before use.
const CViewFormatRow* FindViewFormatRow(int stored, int view)
{
    for (const CViewFormatRow* row = kViewFormatRows; row->stored != keFormatNone; ++row)
    {
        if (row->stored == stored && row->view == view)
            return row;
    }
    return nullptr;
}

// Null also comes back for channels that mean the whole pixel, such as the grey channel of Grey;
// IsWholePixelChannel answers for those.
const CChannelViewRow* FindChannelViewRow(int stored, int channel)
{
    for (const CChannelViewRow* row = kChannelViewRows; row->stored != keFormatNone; ++row)
    {
        if (row->stored == stored && row->channel == channel)
            return row;
    }
    return nullptr;
}

bool IsWholePixelChannel(int stored, int channel)
{
    if (channel == keChannelViewNone)
        return true;
    for (const CWholePixelRow* row = kWholePixelRows; row->stored != keFormatNone; ++row)
    {
        if (row->stored == stored && row->channel == channel)
            return true;
    }
    return false;
}

void BuildUnpremultiplyTable()
{
    // Concurrent first callers wait here until the fill has finished; after that the table no
    // longer changes and can be read without a lock.
    std::call_once(g_unpremultiplyOnce, FillUnpremultiplyTable);
}

const uint8_t* GetUnpremultiplyTable()
{
    BuildUnpremultiplyTable();
    return g_unpremultiply;
}

// ---- Rows -------------------------------------------------------------------------

void UnpackRow_Index8_Index1(const CRasterImage&, uint8_t* dst, const uint8_t* src, int n)
{
    int i = 0;
    for (; i + 8 <= n; i += 8, ++src)
    {
        std::memcpy(dst + i, kBitUnpackTables.bits[*src >> 4], 4);
        std::memcpy(dst + i + 4, kBitUnpackTables.bits[*src & 15], 4);
    }
    // At most 7 pixels are left, all in the byte src now points to, read from bit 7 downwards.
    // When n is a multiple of 8 that byte is not touched.
    for (int bit = 7; i < n; ++i, --bit)
        dst[i] = static_cast<uint8_t>((*src >> bit) & 1);
}

void PackRow_Index1_Index8(const CRasterImage&, uint8_t* dst, const uint8_t* src, int n)
{
    int i = 0;
    for (; i + 8 <= n; i += 8, ++dst)
    {
        unsigned v = 0;
        // Any index other than 0 packs to 1; the value is not reduced to its lowest bit, so 2
        // gives 1 as well.
        for (int k = 0; k < 8; ++k)
            v = (v << 1) | (src[i + k] != 0 ? 1u : 0u);
        *dst = static_cast<uint8_t>(v);
    }
    if (i < n)
    {
        const int tail = n - i;
        // Bits beyond the span belong to pixels outside it and must survive. For n = 11 the tail
        // is 3, the mask is 0xE0, and the low 5 bits of the destination byte are kept.
        const unsigned spanMask = (0xFFu << (8 - tail)) & 0xFFu;
        unsigned v = *dst & ~spanMask;
        for (int k = 0; k < tail; ++k)
        {
            if (src[i + k] != 0)
                v |= 0x80u >> k;
        }
        *dst = static_cast<uint8_t>(v);
    }
}

void UnpackRow_Index8_Index4(const CRasterImage&, uint8_t* dst, const uint8_t* src, int n)
{
    int i = 0;
    for (; i + 16 <= n; i += 16, src += 8)
    {
        for (int k = 0; k < 8; ++k)
            std::memcpy(dst + i + 2 * k, kBitUnpackTables.nibbles[src[k]], 2);
    }
    // Here j counts pixels from the current source byte: an even j takes the high nibble and an
    // odd j the low one, two pixels per byte.
    for (int j = 0; i < n; ++i, ++j)
        dst[i] = static_cast<uint8_t>((j & 1) ? (src[j >> 1] & 15) : (src[j >> 1] >> 4));
}

void PackRow_Index4_Index8(const CRasterImage&, uint8_t* dst, const uint8_t* src, int n)
{
    int i = 0;
    // Indexes are cut to 4 bits, so 0x1F is stored as 15.
    for (; i + 2 <= n; i += 2, ++dst)
        *dst = static_cast<uint8_t>(((src[i] & 15u) << 4) | (src[i + 1] & 15u));
    // An odd last pixel fills the high nibble only; the low nibble belongs to the pixel after the
    // span and is kept.
    if (i < n)
        *dst = static_cast<uint8_t>((*dst & 15u) | ((src[i] & 15u) << 4));
}

void ConvertRow_GreyA_Grey(const CRasterImage&, uint8_t* dst, const uint8_t* src, int n)
{
    // Running from the last pixel down lets dst and src be the same buffer: pixel i is written at
    // 2 * i, past all the source bytes still to be read. The other backward loops below rely on
    // the same order.
    for (int i = n - 1; i >= 0; --i)
    {
        const uint8_t v = src[i];
        dst[2 * i] = v;
        dst[2 * i + 1] = 255;
    }
}

// Alpha is dropped. The tables also use this row for Index8A to Index8, since the first byte is
// copied without being interpreted.
void ConvertRow_Grey_GreyA(const CRasterImage&, uint8_t* dst, const uint8_t* src, int n)
{
    for (int i = 0; i < n; ++i)
        dst[i] = src[2 * i];
}

void ConvertRow_BGR_Grey(const CRasterImage&, uint8_t* dst, const uint8_t* src, int n)
{
    for (int i = n - 1; i >= 0; --i)
    {
        const uint8_t g = src[i];
        dst[3 * i] = g;
        dst[3 * i + 1] = g;
        dst[3 * i + 2] = g;
    }
}

void ConvertRow_BGRA_Grey(const CRasterImage&, uint8_t* dst, const uint8_t* src, int n)
{
    for (int i = n - 1; i >= 0; --i)
    {
        const uint8_t g = src[i];
        dst[4 * i] = g;
        dst[4 * i + 1] = g;
        dst[4 * i + 2] = g;
        dst[4 * i + 3] = 255;
    }
}

void ConvertRow_BGR_GreyA(const CRasterImage&, uint8_t* dst, const uint8_t* src, int n)
{
    for (int i = n - 1; i >= 0; --i)
    {
        const uint8_t g = src[2 * i];
        dst[3 * i] = g;
        dst[3 * i + 1] = g;
        dst[3 * i + 2] = g;
    }
}

void ConvertRow_BGRA_GreyA(const CRasterImage&, uint8_t* dst, const uint8_t* src, int n)
{
    for (int i = n - 1; i >= 0; --i)
    {
        const uint8_t g = src[2 * i];
        const uint8_t a = src[2 * i + 1];
        dst[4 * i] = g;
        dst[4 * i + 1] = g;
        dst[4 * i + 2] = g;
        dst[4 * i + 3] = a;
    }
}

void ConvertRow_Grey_BGR(const CRasterImage&, uint8_t* dst, const uint8_t* src, int n)
{
    for (int i = 0; i < n; ++i)
        dst[i] = GreyOfBGR(src + 3 * i);
}

// BGR has no alpha, so each pixel becomes opaque.
void ConvertRow_GreyA_BGR(const CRasterImage&, uint8_t* dst, const uint8_t* src, int n)
{
    for (int i = 0; i < n; ++i)
    {
        dst[2 * i] = GreyOfBGR(src + 3 * i);
        dst[2 * i + 1] = 255;
    }
}

void ConvertRow_Grey_BGRA(const CRasterImage&, uint8_t* dst, const uint8_t* src, int n)
{
    for (int i = 0; i < n; ++i)
        dst[i] = GreyOfBGR(src + 4 * i);
}

void ConvertRow_GreyA_BGRA(const CRasterImage&, uint8_t* dst, const uint8_t* src, int n)
{
    for (int i = 0; i < n; ++i)
    {
        dst[2 * i] = GreyOfBGR(src + 4 * i);
        dst[2 * i + 1] = src[4 * i + 3];
    }
}

// Reads 4 bytes per 3-byte pixel (the fourth belongs to the next pixel of the
// span); the last pixel goes byte by byte so nothing beyond the span is read.
void ConvertRow_BGRA_BGR(const CRasterImage&, uint8_t* dst, const uint8_t* src, int n)
{
    int i = 0;
    // The output grows while the loop runs forward, so dst and src must be separate buffers;
    // otherwise pixels not yet read would be overwritten. The alpha store must follow the copy,
    // which leaves the next pixel's blue in that byte.
    for (; i + 1 < n; ++i)
    {
        std::memcpy(dst + 4 * i, src + 3 * i, 4);
        dst[4 * i + 3] = 255;
    }
    for (; i < n; ++i)
    {
        dst[4 * i] = src[3 * i];
        dst[4 * i + 1] = src[3 * i + 1];
        dst[4 * i + 2] = src[3 * i + 2];
        dst[4 * i + 3] = 255;
    }
}

// Writes 4 bytes per 3-byte pixel (the fourth is overwritten by the next
// pixel); the last pixel goes byte by byte so nothing beyond the span is written.
void ConvertRow_BGR_BGRA(const CRasterImage&, uint8_t* dst, const uint8_t* src, int n)
{
    int i = 0;
    // The copies go in ascending order so that each one repairs the extra byte left by the one
    // before. The buffers must not overlap, as memcpy requires.
    for (; i + 1 < n; ++i)
        std::memcpy(dst + 3 * i, src + 4 * i, 4);
    for (; i < n; ++i)
    {
        dst[3 * i] = src[4 * i];
        dst[3 * i + 1] = src[4 * i + 1];
        dst[3 * i + 2] = src[4 * i + 2];
    }
}

// Alpha in dst is left as it was, unlike in ConvertRow_BGRA_BGR, which sets it to 255. This is how
// writing through a colour view keeps the stored transparency.
void MergeRow_BGRA_BGR(const CRasterImage&, uint8_t* dst, const uint8_t* src, int n)
{
    for (int i = 0; i < n; ++i)
    {
        dst[4 * i] = src[3 * i];
        dst[4 * i + 1] = src[3 * i + 1];
        dst[4 * i + 2] = src[3 * i + 2];
    }
}

void PremultiplyRow_BGRxA_BGRA(const CRasterImage&, uint8_t* dst, const uint8_t* src, int n)
{
    for (int i = 0; i < n; ++i, src += 4, dst += 4)
    {
        const uint32_t a = src[3];
        for (int c = 0; c < 3; ++c)
        {
            // Alpha 255 copies the colour and alpha 0 clears it, both without a product. The
            // colour of a fully transparent pixel is lost here, and a later unpremultiply cannot
            // bring it back.
            dst[c] = a == 255 ? src[c] : (a == 0 ? uint8_t{0} : static_cast<uint8_t>(RoundedByteProduct(src[c], a)));
        }
        dst[3] = static_cast<uint8_t>(a);
    }
}

void UnpremultiplyRow_BGRA_BGRxA(const CRasterImage&, uint8_t* dst, const uint8_t* src, int n)
{
    const uint8_t* table = GetUnpremultiplyTable();
    for (int i = 0; i < n; ++i, src += 4, dst += 4)
    {
        // Alpha selects a run of 256 entries and the colour an entry in it: alpha 128 and colour
        // 64 read entry 128 * 256 + 64 = 32832.
        const uint8_t* row = table + src[3] * 256;
        dst[0] = row[src[0]];
        dst[1] = row[src[1]];
        dst[2] = row[src[2]];
        dst[3] = src[3];
    }
}

void ConvertRow_BGR_Index8(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n)
{
    const uint32_t* palette = image.GetPalette();
    // ConvertRow_BGR_Index1 and ConvertRow_BGR_Index4 pass the same buffer as dst and src, so the
    // order must stay backward: with n = 4, pixel 3 fills bytes 9 to 11 while indexes 0 to 2 are
    // still unread. The palette must cover every index in the row, as there is no range check.
    for (int i = n - 1; i >= 0; --i)
        StoreEntryBGR(dst + 3 * i, palette[src[i]]);
}

void ConvertRow_BGRA_Index8(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n)
{
    const uint32_t* palette = image.GetPalette();
    for (int i = n - 1; i >= 0; --i)
    {
        StoreEntryBGR(dst + 4 * i, palette[src[i]]);
        dst[4 * i + 3] = 255;
    }
}

void ConvertRow_BGRA_Index8A(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n)
{
    const uint32_t* palette = image.GetPalette();
    for (int i = n - 1; i >= 0; --i)
    {
        // Both source bytes are taken before the store, because at i = 0 the output covers them
        // when the buffers are the same.
        const uint8_t index = src[2 * i];
        const uint8_t alpha = src[2 * i + 1];
        StoreEntryBGR(dst + 4 * i, palette[index]);
        dst[4 * i + 3] = alpha;
    }
}

void ConvertRow_BGR_Index1(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n)
{
    // The first n bytes of dst serve as scratch space for the indexes, so no extra buffer is
    // needed. The packed source must not overlap dst, because the unpacking runs forward and would
    // overwrite it.
    UnpackRow_Index8_Index1(image, dst, src, n);
    ConvertRow_BGR_Index8(image, dst, dst, n);
}

void ConvertRow_BGRA_Index1(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n)
{
    UnpackRow_Index8_Index1(image, dst, src, n);
    ConvertRow_BGRA_Index8(image, dst, dst, n);
}

void ConvertRow_BGR_Index4(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n)
{
    UnpackRow_Index8_Index4(image, dst, src, n);
    ConvertRow_BGR_Index8(image, dst, dst, n);
}

void ConvertRow_BGRA_Index4(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n)
{
    // Same two steps as for BGR; the second one also sets alpha to 255.
    UnpackRow_Index8_Index4(image, dst, src, n);
    ConvertRow_BGRA_Index8(image, dst, dst, n);
}

// The fixed-size wrappers give each pixel size a plain function that a table row can point to.
void ExtractChannelRow_C2(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n)
{
    ExtractChannel<2>(image, dst, src, n);
}

void ExtractChannelRow_C3(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n)
{
    ExtractChannel<3>(image, dst, src, n);
}

void ExtractChannelRow_C4(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n)
{
    ExtractChannel<4>(image, dst, src, n);
}

void InsertChannelRow_C2(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n)
{
    InsertChannel<2>(image, dst, src, n);
}

void InsertChannelRow_C3(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n)
{
    InsertChannel<3>(image, dst, src, n);
}

// Serves single channels of BGRA; the colour view is written by MergeRow_BGRA_BGR instead.
void InsertChannelRow_C4(const CRasterImage& image, uint8_t* dst, const uint8_t* src, int n)
{
    InsertChannel<4>(image, dst, src, n);
}
