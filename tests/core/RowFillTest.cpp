/*
 * Checks the constant fill row functions against a slow per-pixel model that starts from a copy of
 * the row's earlier bytes, so changes to bits outside the fill show up as well. The main test
 * walks the function table and calls each entry directly; the others compare the MMX row with the
 * portable one, or pin down hand-computed bytes, cloning and binding. The model takes an already
 * resolved palette index, so the test first resolves negative indices with its own nearest-colour
 * search.
 */
#include "core/RowFill.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "RowKernelTestSupport.h"
#include "core/PixelFormat.h"

using namespace row_kernel_test;

namespace
{
// Bytes a row of count pixels spans from packed position x.
size_t RowBytes(int format, int count, int x)
{
    const int bpp = CPixelFormat(format).BitsPerPixel();
    // The start position counts only within its first byte: from bit 3, ten pixels give (3 + 10 +
    // 7) / 8 = 2 bytes. With no pixels and x not a multiple of 8 the result is still 1.
    if (bpp == 1)
        return static_cast<size_t>((x % 8 + count + 7) / 8);
    if (bpp == 4)
        return static_cast<size_t>((x % 2 + count + 1) / 2);
    return static_cast<size_t>(count) * (bpp / 8);
}

uint32_t M(uint32_t x, uint32_t y)
{
    // Approximates x * y / 255 without a division. 64 and 128 give t = 8192, then (8192 + 32 +
    // 128) >> 8 = 32.
    const uint32_t t = x * y;
    return (t + (t >> 8) + 128) >> 8;
}

void PutWord(std::vector<uint8_t>& row, size_t at, uint32_t w)
{
    row[at] = static_cast<uint8_t>(w);
    row[at + 1] = static_cast<uint8_t>(w >> 8);
}

// The slow model of a fill: the stored values of one pixel, written pixel by pixel.
std::vector<uint8_t> ExpectedFill(int format, std::vector<uint8_t> row, int count, int x, uint32_t color, int index)
{
    const uint32_t r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF, a = color >> 24;
    // The weights sum to 256, so white stays 255; red 16, green 32, blue 64 give 7856 >> 8 = 30.
    const uint32_t grey = (77 * r + 151 * g + 28 * b) >> 8;
    for (int i = 0; i < count; ++i)
    {
        switch (format)
        {
        case keFormatIndex1:
        {
            const int p = x % 8 + i;
            // The leftmost pixel is the highest bit, so position 3 has mask 0x10.
            const uint8_t mask = static_cast<uint8_t>(0x80 >> (p % 8));
            row[p / 8] = index != 0 ? (row[p / 8] | mask) : (row[p / 8] & ~mask);
            break;
        }
        case keFormatIndex4:
        {
            const int p = x % 2 + i;
            // Only the low four bits are stored: 200 (0xC8) becomes 8 and -1 becomes 15.
            const uint8_t v = static_cast<uint8_t>(index & 15);
            row[p / 2] = (p % 2) ? ((row[p / 2] & 0xF0) | v) : ((row[p / 2] & 0x0F) | (v << 4));
            break;
        }
        case keFormatIndex8: row[i] = static_cast<uint8_t>(index); break;
        case keFormatIndex8A:
            row[2 * i] = static_cast<uint8_t>(index);
            row[2 * i + 1] = static_cast<uint8_t>(a);
            break;
        case keFormatGrey: row[i] = static_cast<uint8_t>(grey); break;
        case keFormatGreyA:
            row[2 * i] = static_cast<uint8_t>(grey);
            row[2 * i + 1] = static_cast<uint8_t>(a);
            break;
        case keFormatGrey_u16: PutWord(row, 2 * i, grey * 257); break;
        case keFormatGreyA_u16:
            PutWord(row, 4 * i, grey * 257);
            PutWord(row, 4 * i + 2, a * 257);
            break;
        case keFormatBGR:
            row[3 * i] = b;
            row[3 * i + 1] = g;
            row[3 * i + 2] = r;
            break;
        case keFormatBGR_u16:
            PutWord(row, 6 * i, b * 257);
            PutWord(row, 6 * i + 2, g * 257);
            PutWord(row, 6 * i + 4, r * 257);
            break;
        case keFormatBGRA:
            row[4 * i] = b;
            row[4 * i + 1] = g;
            row[4 * i + 2] = r;
            row[4 * i + 3] = a;
            break;
        case keFormatBGRA_u16:
            PutWord(row, 8 * i, b * 257);
            PutWord(row, 8 * i + 2, g * 257);
            PutWord(row, 8 * i + 4, r * 257);
            PutWord(row, 8 * i + 6, a * 257);
            break;
        case keFormatBGRxA:
        {
            // Colours are stored multiplied by alpha; full alpha leaves them exactly as given.
            const bool keep = a == 255;
            row[4 * i] = static_cast<uint8_t>(keep ? b : M(b, a));
            row[4 * i + 1] = static_cast<uint8_t>(keep ? g : M(g, a));
            row[4 * i + 2] = static_cast<uint8_t>(keep ? r : M(r, a));
            row[4 * i + 3] = static_cast<uint8_t>(a);
            break;
        }
        default: ADD_FAILURE() << "no model for " << format;
        }
    }
    return row;
}

int ReferenceNearest(uint32_t color, const uint8_t* palette, int count)
{
    // Without a palette the index stays -1, which the model stores as all ones in index formats.
    if (!palette)
        return -1;
    const int r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
    int best = 0;
    long best2 = -1;
    for (int i = 0; i < count; ++i)
    {
        // Palette entries are four bytes in blue, green, red order; the fourth byte takes no part
        // in the distance.
        const long db = palette[4 * i] - b, dg = palette[4 * i + 1] - g, dr = palette[4 * i + 2] - r;
        const long d2 = db * db + dg * dg + dr * dr;
        // The strict comparison keeps the lowest index when two entries are equally near; best2 is
        // negative only before the first entry.
        if (best2 < 0 || d2 < best2)
        {
            best2 = d2;
            best = i;
        }
    }
    return best;
}

// Byte offsets of a row: any for byte layouts, even for word layouts.
std::vector<int> OffsetsFor(int format)
{
    const CPixelFormat f(format);
    // The two-byte pixels of GreyA and Index8A are also kept on even addresses.
    if (f.Is16BitPerChannel() || format == keFormatGreyA || format == keFormatIndex8A)
        return {0, 2, 6};
    return {0, 1, 3, 7};
}
}  // namespace

TEST(RowFillTest, EveryRowMatchesTheModel)
{
    std::mt19937 rng(1901);
    std::vector<uint8_t> palette(16 * 4);
    for (auto& v : palette)
        v = static_cast<uint8_t>(rng());
    const uint32_t colors[] = {0x80402010u, 0x00FFFFFFu, 0xFF123456u, 0x1A98C0E0u};
    // 200 lies beyond the 16 palette entries and beyond four bits; -1 asks for the nearest palette
    // entry.
    const int indices[] = {0, 5, 200, -1};

    for (const CRowOpTableEntry* e = RowFillTable; e->fn; ++e)
    {
        const int format = e->dstFormat;
        EXPECT_EQ(e->srcFormat, 0);
        const int bpp = CPixelFormat(format).BitsPerPixel();
        const int positions = bpp == 1 ? 8 : (bpp == 4 ? 2 : 1);
        for (int x = 0; x < positions; ++x)
            for (int offset : OffsetsFor(format))
                for (int n = 0; n <= 67; ++n)
                {
                    const uint32_t color = colors[(n + x) % 4];
                    const int index = indices[(n + offset) % 4];
                    // Periods of 3 and 4 share no factor, so over twelve successive counts each
                    // index is tried both with and without a palette.
                    const bool withPalette = (n % 3) != 0;
                    SCOPED_TRACE(testing::Message()
                                 << CPixelFormat(format).GetName() << " variant " << e->variant << " x " << x
                                 << " offset " << offset << " n " << n << " index " << index);
                    CGuardedRow row(RowBytes(format, n, x), offset);
                    row.Randomize(rng);
                    // Packed rows share their end bytes with neighbouring pixels, so the model
                    // needs the earlier contents to tell which bits must survive.
                    const std::vector<uint8_t> before = row.Bytes();

                    CRowOpFill op(color, index);
                    CRowPair pair = DestOnly(format, n, row.Row(), x);
                    if (withPalette)
                    {
                        pair.dst.palette = palette.data();
                        pair.dst.paletteCount = 16;
                    }
                    e->fn(&op, &pair);
                    if (e->variant == keRowVariantMMX)
                    {
                        // MMX registers share storage with the x87 stack; a function that omits
                        // EMMS leaves tags in use and breaks later floating-point code.
                        ASSERT_EQ(X87TagWord(), 0xFFFF);
                    }

                    // A given index is used as it is, without clamping to the palette size.
                    const int used =
                        index >= 0 ? index : ReferenceNearest(color, pair.dst.palette, pair.dst.paletteCount);
                    ASSERT_EQ(row.Bytes(), ExpectedFill(format, before, n, x, color, used));
                    ASSERT_TRUE(row.GuardsIntact());
                }
    }
}

TEST(RowFillTest, MmxBgrFillEqualsPortableAtEveryAlignment)
{
    std::mt19937 rng(1902);
    CRowOpFill op(0x00C08040u);
    const RowOpFn mmx = op.Lookup(keFormatBGR, 0, keRowFnMMX, 0);
    // Without this check the loop could end up comparing the portable function with itself.
    ASSERT_EQ(mmx, &RowFill_BGR_Mmx);
    ASSERT_EQ(op.Lookup(keFormatBGR, 0, keRowFnPortable, 0), &RowFill_BGR);
    for (int offset = 0; offset < 8; ++offset)
        for (int n = 0; n <= 100; ++n)
        {
            SCOPED_TRACE(testing::Message() << "offset " << offset << " n " << n);
            CGuardedRow a(3 * n, offset), b(3 * n, offset);
            a.Randomize(rng);
            b.CopyFrom(a.Bytes());
            CRowPair pa = DestOnly(keFormatBGR, n, a.Row());
            CRowPair pb = DestOnly(keFormatBGR, n, b.Row());
            RowFill_BGR(&op, &pa);
            mmx(&op, &pb);
            ASSERT_EQ(X87TagWord(), 0xFFFF);
            ASSERT_EQ(a.Bytes(), b.Bytes());
            ASSERT_TRUE(b.GuardsIntact());
        }
}

TEST(RowFillTest, PackedRowsTouchExactlyTheirBits)
{
    // Index1 from bit 3, 10 pixels: bits 3..12 of the two bytes.
    uint8_t bits[3] = {0xFF, 0xFF, 0xFF};
    CRowOpFill clear(0, 0);
    CRowPair pair = DestOnly(keFormatIndex1, 10, bits, 3);
    RowFill_Index1(&clear, &pair);
    // Bits 0 to 2 survive in the first byte (0xE0) and bits 13 to 15 in the second (0x07).
    EXPECT_EQ(bits[0], 0xE0);
    EXPECT_EQ(bits[1], 0x07);
    EXPECT_EQ(bits[2], 0xFF);
    CRowOpFill set(0, 5);
    RowFill_Index1(&set, &pair);
    EXPECT_EQ(bits[0], 0xFF);
    EXPECT_EQ(bits[1], 0xFF);

    // No palette: index -1, all bits set; an Index4 row gets 15 (the low
    // four bits), never touching the neighbouring nibbles.
    uint8_t nibbles[3] = {0x00, 0x00, 0x00};
    CRowOpFill nearest(0x00FFFFFFu, -1);
    CRowPair quad = DestOnly(keFormatIndex4, 3, nibbles, 1);
    RowFill_Index4(&nearest, &quad);
    EXPECT_EQ(nibbles[0], 0x0F);
    EXPECT_EQ(nibbles[1], 0xFF);
    EXPECT_EQ(nibbles[2], 0x00);
    uint8_t index8[2] = {0, 0};
    CRowPair bytes = DestOnly(keFormatIndex8, 2, index8);
    RowFill_Index8(&nearest, &bytes);
    EXPECT_EQ(index8[0], 0xFF);
}

TEST(RowFillTest, ColourWordBytesAndClone)
{
    uint8_t px[8] = {};
    CRowOpFill op(0x80402010u, 7);  // red 16, green 32, blue 64, alpha 128
    CRowPair pair = DestOnly(keFormatBGRA, 2, px);
    RowFill_BGRA(&op, &pair);
    const uint8_t expected[8] = {64, 32, 16, 128, 64, 32, 16, 128};
    EXPECT_EQ(0, std::memcmp(px, expected, 8));

    std::unique_ptr<CRowOp> copy(op.Clone());
    const auto* fill = static_cast<const CRowOpFill*>(copy.get());
    EXPECT_EQ(fill->code, keRoRowFill);
    EXPECT_EQ(fill->color, 0x80402010u);
    EXPECT_EQ(fill->paletteIndex, -1);

    // Formats without a row (float) stay unbound.
    EXPECT_EQ(op.Lookup(keFormatGrey_f32, 0, keRowFnAuto, 0), &NullRowFn);
    EXPECT_EQ(op.Lookup(keFormatBGRxA_u16, 0, keRowFnAuto, 0), &NullRowFn);
}

TEST(RowFillTest, ConstantFillsWriteTheirPatterns)
{
    uint8_t row[16] = {};
    FillRow32Premultiplied(row, 0x80FF8000u, 2);  // blue 255, green 128, red 0, alpha 128
    // Blue is (32640 + 127 + 128) >> 8 = 128, and green is (16384 + 64 + 128) >> 8 = 64.
    EXPECT_EQ(row[0], 128);
    EXPECT_EQ(row[1], 64);
    EXPECT_EQ(row[2], 0);
    EXPECT_EQ(row[3], 128);
    EXPECT_EQ(row[8], 0);

    uint8_t bgr[16];
    std::memset(bgr, 0xEE, sizeof bgr);
    FillPattern24(bgr, 0x00030201u, 5);
    const uint8_t expected[16] = {3, 2, 1, 3, 2, 1, 3, 2, 1, 3, 2, 1, 3, 2, 1, 0xEE};
    EXPECT_EQ(0, std::memcmp(bgr, expected, 16));
}
