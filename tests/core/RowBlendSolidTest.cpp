/*
 * Checks the row functions that blend one solid colour into a destination row, by running them on
 * random guarded rows and comparing the bytes with scalar models written out here. The portable
 * and the MMX rows round differently, so each MMX row has a model of its own, and the differences
 * are pinned with exact values. The functions are reached through the table, by name and through
 * CRowOpBlendSolid::Lookup. Some rows depend on library-wide shared tables, which the fixture sets
 * up before each test.
 */
#include "core/RowBlendSolid.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "RowKernelTestSupport.h"
#include "core/PixelFormat.h"
#include "core/SharedTables.h"

using namespace row_kernel_test;

namespace
{
// Builds the shared tables for the test and, when it built them, frees them
// again, so other suites see the library state they left.
class RowBlendSolidTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The question has to come before InitRowOpTables; afterwards the tables exist either way,
        // and TearDown could not tell whether they were there before.
        m_built = GetMultiplyTable() == nullptr;
        ASSERT_EQ(InitRowOpTables(), 0);
    }
    void TearDown() override
    {
        if (m_built)
            FreeBlendTables();
    }

private:
    bool m_built = false;
};

// Approximates x * y / 255 without a division. It is exact when one factor is 255: M(255, 128) has
// t = 32640, and (32640 + 127 + 128) >> 8 = 128. A factor of 0 gives 0.
uint32_t M(uint32_t x, uint32_t y)
{
    const uint32_t t = x * y;
    return (t + (t >> 8) + 128) >> 8;
}

struct SColor
{
    uint32_t b, g, r, a;
};

// The colour word holds alpha in its top byte, then blue, green and red: 0xFF2040F0 is blue 0x20,
// green 0x40, red 0xF0 at full alpha. SColor lists the parts in the byte order of a BGRA pixel.
SColor Split(uint32_t color)
{
    return {(color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF, color >> 24};
}

// Premultiplied colour bytes: full alpha unchanged, alpha 0 all zero, else M(c, a).
SColor Premultiplied(uint32_t color)
{
    const SColor c = Split(color);
    if (c.a == 255)
        return c;
    if (c.a == 0)
        return {0, 0, 0, 0};
    return {M(c.b, c.a), M(c.g, c.a), M(c.r, c.a), c.a};
}

// Finds the palette entry with the smallest squared distance, comparing blue, green and red of its
// four bytes. The strict comparison keeps the lowest index among equal distances. Without a
// palette it gives -1, which callers store as index 255.
int Nearest(uint32_t r, uint32_t g, uint32_t b, const uint8_t* palette, int count)
{
    if (!palette)
        return -1;
    int best = 0;
    long best2 = -1;
    for (int i = 0; i < count; ++i)
    {
        // The parameters are unsigned, so they are cast to long to let the differences go
        // negative.
        const long db = palette[4 * i] - long(b), dg = palette[4 * i + 1] - long(g), dr = palette[4 * i + 2] - long(r);
        const long d2 = db * db + dg * dg + dr * dr;
        if (best2 < 0 || d2 < best2)
        {
            best2 = d2;
            best = i;
        }
    }
    return best;
}

// The portable rows, one pixel at a time.
std::vector<uint8_t> ExpectedPortable(int format, std::vector<uint8_t> row, int n, uint32_t color,
                                      const uint8_t* palette, int paletteCount)
{
    const SColor c = Split(color);
    const uint32_t a = c.a, ia = 255 - a;
    // The grey weights add up to 256, so white stays 255 after the shift.
    const uint32_t g = (77 * c.r + 151 * c.g + 28 * c.b) >> 8;
    // Alpha 0 leaves the row alone. It also keeps a at 1 or more below, which the BGRA case needs
    // to divide by its result alpha.
    if (a == 0)
        return row;
    for (int i = 0; i < n; ++i)
    {
        switch (format)
        {
        case keFormatGrey: row[i] = static_cast<uint8_t>(a == 255 ? g : M(g, a) + M(row[i], ia)); break;
        case keFormatGreyA:
        {
            uint8_t* p = &row[2 * i];
            if (a == 255)
            {
                p[0] = static_cast<uint8_t>(g);
                p[1] = 255;
                break;
            }
            // The stored grey is not premultiplied: it is scaled by its own alpha, blended, then
            // divided by the new alpha. If the pixel was transparent, its old grey drops out.
            // Rounding can leave grey at or above alpha, and the result is then held at 255.
            const uint32_t ad = p[1];
            const uint32_t grey = M(g, a) + M(M(p[0], ad), ia);
            const uint32_t alpha = ad + a - M(ad, a);
            p[1] = static_cast<uint8_t>(alpha);
            p[0] = static_cast<uint8_t>(alpha == 0 ? 0
                                                   : (alpha == 255 ? grey : (grey < alpha ? grey * 255 / alpha : 255)));
            break;
        }
        case keFormatIndex8:
        {
            if (a == 255)
            {
                row[i] = static_cast<uint8_t>(Nearest(c.r, c.g, c.b, palette, paletteCount));
                break;
            }
            // The blend happens on palette colours, and the result is looked up again. An index
            // beyond the palette, or a missing palette, counts as black.
            const int index = row[i];
            uint32_t mixed[3];
            const uint32_t channel[3] = {c.b, c.g, c.r};
            for (int k = 0; k < 3; ++k)
            {
                const uint32_t entry = (palette && index < paletteCount) ? palette[4 * index + k] : 0;
                // Both products are added before the one rounding, unlike the two separate M terms
                // of the direct colour formats.
                const uint32_t t = entry * ia + channel[k] * a;
                mixed[k] = (t + (t >> 8) + 128) >> 8;
            }
            row[i] = static_cast<uint8_t>(Nearest(mixed[2], mixed[1], mixed[0], palette, paletteCount));
            break;
        }
        case keFormatBGR:
        {
            const uint32_t channel[3] = {c.b, c.g, c.r};
            for (int k = 0; k < 3; ++k)
                row[3 * i + k] = static_cast<uint8_t>(a == 255 ? channel[k] : M(channel[k], a) + M(row[3 * i + k], ia));
            break;
        }
        case keFormatBGRA:
        {
            uint8_t* p = &row[4 * i];
            const uint32_t channel[3] = {c.b, c.g, c.r};
            if (a == 255)
            {
                p[0] = c.b, p[1] = c.g, p[2] = c.r, p[3] = 255;
                break;
            }
            // The new alpha is the old one plus a share of what it lacks to 255, and w is the
            // weight a / alpha in 16.16 fixed point. Over a transparent pixel alpha equals a, so w
            // is 65536 and the old colour is replaced completely.
            const uint32_t ad = p[3];
            const uint32_t alpha = ad + ((255 - ad) * a + 128) / 255;
            const uint64_t w = (uint64_t(a) * 65536 + alpha / 2) / alpha;
            for (int k = 0; k < 3; ++k)
            {
                // The two branches keep the unsigned difference from wrapping. Their rounding
                // terms differ by one so that exact halves round upward in both directions.
                const uint32_t d = p[k], cc = channel[k];
                p[k] = static_cast<uint8_t>(cc >= d ? d + ((w * (cc - d) + 32768) >> 16)
                                                    : d - ((w * (d - cc) + 32767) >> 16));
            }
            p[3] = static_cast<uint8_t>(alpha);
            break;
        }
        case keFormatBGRxA:
        {
            uint8_t* p = &row[4 * i];
            const SColor cp = Premultiplied(color);
            if (a == 255)
            {
                p[0] = cp.b, p[1] = cp.g, p[2] = cp.r, p[3] = 255;
                break;
            }
            // The sum fits a byte for any destination: the premultiplied colour is at most a, and
            // M(d, 255 - a) is at most 255 - a.
            p[0] = static_cast<uint8_t>(cp.b + M(p[0], ia));
            p[1] = static_cast<uint8_t>(cp.g + M(p[1], ia));
            p[2] = static_cast<uint8_t>(cp.r + M(p[2], ia));
            p[3] = static_cast<uint8_t>(p[3] + a - M(p[3], a));
            break;
        }
        // A portable table entry for a format without a case here fails the test and is not
        // skipped silently.
        default: ADD_FAILURE() << "no model for " << format;
        }
    }
    return row;
}

// The MMX BGRxA row: Cp + M(d, 255 - a) on all four lanes (Cp alpha = a), saturated.
std::vector<uint8_t> ExpectedMmxBGRxA(std::vector<uint8_t> row, int n, uint32_t color)
{
    const SColor cp = Premultiplied(color);
    // Alpha is treated like a fourth colour lane. With alpha 0 the lanes are all 0 and M(d, 255) =
    // d, so the formula by itself leaves the row unchanged.
    const uint32_t lanes[4] = {cp.b, cp.g, cp.r, color >> 24};
    const uint32_t ia = 255 - (color >> 24);
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 4; ++k)
        {
            const uint32_t v = lanes[k] + M(row[4 * i + k], ia);
            row[4 * i + k] = static_cast<uint8_t>(v > 255 ? 255 : v);
        }
    return row;
}

// The MMX BGR row from 32 pixels on: (a C + (255 - a) d + 128) >> 8 per byte.
std::vector<uint8_t> ExpectedMmxBGR(std::vector<uint8_t> row, int n, uint32_t color)
{
    const SColor c = Split(color);
    const uint32_t channel[3] = {c.b, c.g, c.r};
    for (int i = 0; i < 3 * n; ++i)
        row[i] = static_cast<uint8_t>((c.a * channel[i % 3] + (255 - c.a) * row[i] + 128) >> 8);
    return row;
}

size_t Bytes(int format, int n)
{
    return static_cast<size_t>(n) * (CPixelFormat(format).BitsPerPixel() / 8);
}

// Grey with alpha is tried at even offsets only; the other formats also start at odd addresses.
std::vector<int> OffsetsFor(int format)
{
    return format == keFormatGreyA ? std::vector<int>{0, 2} : std::vector<int>{0, 1, 3};
}

// The alphas cover both special cases, 0 and 255, the smallest nonzero value, the two values
// around one half, and one small value between.
const uint32_t kColors[] = {0x00FF00FFu, 0xFF2040F0u, 0x1A98C0E0u, 0x80FFFFFFu, 0x7F102030u, 0x01FFFFFFu};
}  // namespace

TEST_F(RowBlendSolidTest, PortableRowsMatchTheModel)
{
    std::mt19937 rng(2501);
    std::vector<uint8_t> palette(16 * 4);
    for (auto& v : palette)
        v = static_cast<uint8_t>(rng());
    // An entry with a null function ends the table.
    for (const CRowOpTableEntry* e = RowBlendSolidTable; e->fn; ++e)
    {
        if (e->variant != keRowVariantPortable)
            continue;
        EXPECT_EQ(e->srcFormat, 0);
        for (uint32_t color : kColors)
            for (int offset : OffsetsFor(e->dstFormat))
                for (int n = 0; n <= 67; ++n)
                {
                    SCOPED_TRACE(testing::Message() << CPixelFormat(e->dstFormat).GetName() << " colour " << std::hex
                                                    << color << std::dec << " n " << n);
                    CGuardedRow row(Bytes(e->dstFormat, n), offset);
                    row.Randomize(rng);
                    if (e->dstFormat == keFormatIndex8)
                        for (size_t i = 0; i < row.Size(); ++i)  // runs of equal indices, some outside the palette
                            row.Row()[i] = static_cast<uint8_t>(i > 0 && rng() % 2 ? row.Row()[i - 1] : rng() % 20);
                    const std::vector<uint8_t> before = row.Bytes();
                    // Each fourth length runs without a palette, which covers the index 255 that
                    // Nearest's -1 turns into.
                    const bool withPalette = n % 4 != 3;
                    CRowOpBlendSolid op(color);
                    CRowPair pair = DestOnly(e->dstFormat, n, row.Row());
                    if (withPalette)
                    {
                        pair.dst.palette = palette.data();
                        pair.dst.paletteCount = 16;
                    }
                    e->fn(&op, &pair);
                    ASSERT_EQ(row.Bytes(), ExpectedPortable(e->dstFormat, before, n, color, pair.dst.palette,
                                                            pair.dst.paletteCount));
                    ASSERT_TRUE(row.GuardsIntact());
                }
    }
}

TEST_F(RowBlendSolidTest, MmxBGRxAFollowsItsFormulaWithoutEarlyExits)
{
    std::mt19937 rng(2502);
    CRowOpBlendSolid probe;
    // Asking Lookup for MMX must bind this very function; otherwise the direct calls below would
    // test a row that blending does not use.
    ASSERT_EQ(probe.Lookup(keFormatBGRxA, 0, keRowFnMMX, 0), &RowBlendSolid_BGRxA_Mmx);
    for (uint32_t color : kColors)
        for (int offset = 0; offset < 8; ++offset)
            for (int n = 0; n <= 100; ++n)
            {
                SCOPED_TRACE(testing::Message() << std::hex << color << std::dec << " offset " << offset << " n " << n);
                CGuardedRow row(4 * n, offset);
                row.Randomize(rng);
                const std::vector<uint8_t> before = row.Bytes();
                CRowOpBlendSolid op(color);
                CRowPair pair = DestOnly(keFormatBGRxA, n, row.Row());
                RowBlendSolid_BGRxA_Mmx(&op, &pair);
                // A tag word of 0xFFFF means that all x87 registers are marked empty. MMX code
                // shares those registers and has to release them before it returns, or later x87
                // arithmetic would fail.
                ASSERT_EQ(X87TagWord(), 0xFFFF);
                ASSERT_EQ(row.Bytes(), ExpectedMmxBGRxA(before, n, color));
                if ((color >> 24) == 0)
                {
                    ASSERT_EQ(row.Bytes(), before);
                }
                ASSERT_TRUE(row.GuardsIntact());
            }
}

TEST_F(RowBlendSolidTest, MmxBGRxAEqualsPortableColourAndPinsTheAlphaDifference)
{
    // On valid premultiplied pixels the colour lanes agree with the portable
    // row; the alpha lane a + M(ad, 255 - a) may be one below ad + a - M(ad, a).
    int differing = 0;
    // Alphas 0 and 255 are left out because the portable row handles them as special cases.
    for (uint32_t a = 1; a < 255; ++a)
        for (uint32_t ad = 0; ad < 256; ++ad)
        {
            // Each colour byte is at most ad, which makes this a valid premultiplied pixel.
            uint8_t portable[4] = {static_cast<uint8_t>(ad / 2), static_cast<uint8_t>(ad), 0, static_cast<uint8_t>(ad)};
            uint8_t mmx[4];
            std::memcpy(mmx, portable, 4);
            CRowOpBlendSolid op(a << 24 | 0x00406080u);
            CRowPair pp = DestOnly(keFormatBGRxA, 1, portable), pm = DestOnly(keFormatBGRxA, 1, mmx);
            RowBlendSolid_BGRxA(&op, &pp);
            RowBlendSolid_BGRxA_Mmx(&op, &pm);
            ASSERT_EQ(0, std::memcmp(portable, mmx, 3)) << a << " " << ad;
            ASSERT_LE(portable[3] - mmx[3], 1) << a << " " << ad;
            ASSERT_GE(portable[3] - mmx[3], -1) << a << " " << ad;
            differing += portable[3] != mmx[3];
        }
    // At least one difference must turn up, so a change that made the two alpha formulas agree
    // would be noticed.
    EXPECT_GT(differing, 0);

    uint8_t portable[4] = {10, 20, 30, 152};
    uint8_t mmx[4] = {10, 20, 30, 152};
    // Black at alpha 26 over alpha 152: the portable row takes M(152, 26) = 15 and gets 152 + 26 -
    // 15 = 163. The MMX row takes M(152, 229) = 136 and gets 26 + 136 = 162.
    CRowOpBlendSolid op(26u << 24);
    CRowPair pp = DestOnly(keFormatBGRxA, 1, portable), pm = DestOnly(keFormatBGRxA, 1, mmx);
    RowBlendSolid_BGRxA(&op, &pp);
    RowBlendSolid_BGRxA_Mmx(&op, &pm);
    EXPECT_EQ(portable[3], 163);
    EXPECT_EQ(mmx[3], 162);
}

TEST_F(RowBlendSolidTest, MmxBGRDividesBy256FromThirtyTwoPixels)
{
    std::mt19937 rng(2503);
    CRowOpBlendSolid probe;
    ASSERT_EQ(probe.Lookup(keFormatBGR, 0, keRowFnMMX, 0), &RowBlendSolid_BGR_Mmx);
    for (uint32_t color : kColors)
        for (int offset = 0; offset < 8; ++offset)
            for (int n = 0; n <= 100; ++n)
            {
                SCOPED_TRACE(testing::Message() << std::hex << color << std::dec << " offset " << offset << " n " << n);
                CGuardedRow row(3 * n, offset);
                row.Randomize(rng);
                const std::vector<uint8_t> before = row.Bytes();
                CRowOpBlendSolid op(color);
                CRowPair pair = DestOnly(keFormatBGR, n, row.Row());
                RowBlendSolid_BGR_Mmx(&op, &pair);
                ASSERT_EQ(X87TagWord(), 0xFFFF);
                const uint32_t a = color >> 24;
                // Rows shorter than 32 pixels and the two special alphas must give the portable
                // bytes. The division by 256 applies to the rest, so the same colour can come out
                // one lower in a longer row.
                const bool portableForm = n < 32 || a == 0 || a == 255;
                ASSERT_EQ(row.Bytes(), portableForm ? ExpectedPortable(keFormatBGR, before, n, color, nullptr, 0)
                                                    : ExpectedMmxBGR(before, n, color));
                ASSERT_TRUE(row.GuardsIntact());
            }

    // White over white at alpha 128: 255 in the portable row, 254 here.
    std::vector<uint8_t> white(3 * 32, 255), mmxWhite = white;
    // The portable row adds M(255, 128) + M(255, 127) = 128 + 127. The MMX form computes (128 *
    // 255 + 127 * 255 + 128) >> 8 = 65153 >> 8 = 254.
    CRowOpBlendSolid op(0x80FFFFFFu);
    CRowPair pp = DestOnly(keFormatBGR, 32, white.data()), pm = DestOnly(keFormatBGR, 32, mmxWhite.data());
    RowBlendSolid_BGR(&op, &pp);
    RowBlendSolid_BGR_Mmx(&op, &pm);
    EXPECT_EQ(white[40], 255);
    EXPECT_EQ(mmxWhite[40], 254);
}

TEST_F(RowBlendSolidTest, BlendBytesConstantAndBinding)
{
    uint8_t dst[3] = {0, 255, 100};
    const uint8_t src[3] = {255, 0, 100};
    // The first argument is the weight of src, and 255 less it is the weight of dst. With 64, the
    // three bytes become 64, 190 and 100.
    BlendBytesConstant(64, dst, src, 3);
    EXPECT_EQ(dst[0], (64 * 255 + 128) >> 8);
    EXPECT_EQ(dst[1], (191 * 255 + 128) >> 8);
    EXPECT_EQ(dst[2], (255 * 100 + 128) >> 8);

    CRowOpBlendSolid op(0x12345678u);
    // Clone hands ownership to the caller, and the copy carries the colour with it.
    std::unique_ptr<CRowOp> copy(op.Clone());
    EXPECT_EQ(static_cast<CRowOpBlendSolid*>(copy.get())->color, 0x12345678u);
    EXPECT_EQ(op.Lookup(keFormatBGRA, 0, keRowFnAuto, 0), &RowBlendSolid_BGRA);
    // A format without a row function yields NullRowFn and not a null pointer.
    EXPECT_EQ(op.Lookup(keFormatBGRA_u16, 0, keRowFnAuto, 0), &NullRowFn);
    // The straight-alpha row needs the shared tables.
    FreeBlendTables();
    EXPECT_EQ(op.Lookup(keFormatBGRA, 0, keRowFnAuto, 0), &NullRowFn);
    // The tables are put back before the test ends: when they existed before SetUp, TearDown does
    // nothing, and later suites would find them gone. The last lookup shows that binding looks at
    // the tables each time and does not remember the earlier failure.
    ASSERT_EQ(InitRowOpTables(), 0);
    EXPECT_EQ(op.Lookup(keFormatBGRA, 0, keRowFnAuto, 0), &RowBlendSolid_BGRA);
}
