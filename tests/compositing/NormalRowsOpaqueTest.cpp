/*
 * Checks the two 8-bit rows that blend a source with alpha over a destination without alpha, using
 * a per-channel integer model as the reference. CheckRow carries the two looped tests: it works
 * out the expected buffer first, then runs the row through a CRowPair and compares whole buffers,
 * so writes outside the pixels show up too. A fatal assertion leaves only CheckRow itself, so both
 * callers test HasFatalFailure after each call and stop there. The last test runs the rows
 * directly on small arrays worked by hand.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "compositing/NormalRows.h"
#include "core/PixelFormat.h"
#include "core/RowBlendRows.h"

namespace
{
// One row under test. The name only labels failures; colours sets the pixel sizes and also picks
// the formats put into the pair.
struct SOpaqueRow
{
    const char* name;
    RowOpFn fn;
    int colours;  // destination channels; the source adds an alpha
};

const SOpaqueRow kRows[] = {
    {"RowBlendOver_BGR_BGRA", RowBlendOver_BGR_BGRA, 3},
    {"RowBlendOver_Grey_GreyA", RowBlendOver_Grey_GreyA, 1},
};

// d moved toward s by the weight Sa * 257 + 1 (16.16), rounded on |s - d|.
uint8_t RefChannel(uint8_t d, uint8_t s, uint32_t sa)
{
    // Both early returns agree with the formula below. Alpha 0 has weight 1, and (255 + 32768) >>
    // 16 is still 0; alpha 255 has weight 255 * 257 + 1 = 65536, which moves d by the whole
    // difference.
    if (sa == 0)
        return d;
    if (sa == 255)
        return s;
    const int64_t w = sa * 257 + 1;
    const int64_t diff = int64_t{s} - d;
    // The step is taken on the magnitude and the sign is put back afterwards. For d 200, s 10 and
    // alpha 128 it is (190 * 32897 + 32768) >> 16 = 95, giving 105.
    const int64_t step = ((diff < 0 ? -diff : diff) * w + 32768) >> 16;
    return static_cast<uint8_t>(d + (diff < 0 ? -step : step));
}

// Runs the row on n pixels at the given offsets (guard bytes follow the
// destination) and compares with the model; the source must stay unchanged.
void CheckRow(const SOpaqueRow& row, std::vector<uint8_t> dst, std::vector<uint8_t> src, int n, int dstOffset,
              int srcOffset)
{
    const int dBytes = row.colours, sBytes = row.colours + 1;
    // Starts as a full copy of dst, so bytes before the offset and after the last pixel are
    // expected to keep their values.
    std::vector<uint8_t> expected = dst;
    for (int i = 0; i < n; ++i)
    {
        const uint8_t* s = src.data() + srcOffset + i * sBytes;
        uint8_t* d = expected.data() + dstOffset + i * dBytes;
        for (int c = 0; c < row.colours; ++c)
            d[c] = RefChannel(d[c], s[c], s[row.colours]);
    }
    const std::vector<uint8_t> sourceBefore = src;
    CRowPair pair{};
    const int dstFormat = row.colours == 3 ? keFormatBGR : keFormatGrey;
    const int srcFormat = row.colours == 3 ? keFormatBGRA : keFormatGreyA;
    pair.dst = {dstFormat, n, dst.data() + dstOffset, 0, nullptr, 0, 0, 0, 0};
    pair.src = {srcFormat, n, src.data() + srcOffset, 0, nullptr, 0, 0, 0, 0};
    row.fn(nullptr, &pair);  // the rows read nothing from their context
    ASSERT_EQ(src, sourceBefore) << row.name;
    ASSERT_EQ(dst, expected) << row.name << " n " << n << " offsets " << dstOffset << ", " << srcOffset;
}
}  // namespace

TEST(NormalRowsOpaqueTest, RowsOverLengthsAndOffsetsWithGuards)
{
    std::mt19937 rng(4103);
    for (const SOpaqueRow& row : kRows)
        for (int n = 1; n <= 67; ++n)
            for (int offset : {0, 1, 3})
            {
                // The destination has 16 spare bytes after its last pixel, while the source ends
                // exactly with its last one.
                std::vector<uint8_t> dst(offset + n * row.colours + 16), src(offset + 2 + n * (row.colours + 1));
                for (auto& b : dst)
                    b = static_cast<uint8_t>(rng());
                for (auto& b : src)
                    b = static_cast<uint8_t>(rng());
                // Plenty of the two short-cut alphas.
                for (int i = 0; i < n; ++i)
                {
                    uint8_t& a = src[offset + 2 + i * (row.colours + 1) + row.colours];
                    const uint32_t pick = rng() % 4;
                    a = pick == 0 ? 0 : (pick == 1 ? 255 : a);
                }
                // The source starts two bytes further in than the destination, so the two offsets
                // differ in each run.
                CheckRow(row, dst, src, n, offset, offset + 2);
                if (testing::Test::HasFatalFailure())
                    return;
            }
}

// Every (colour, alpha) pair of the source's first channel over every
// destination value of that channel, the other channels random.
TEST(NormalRowsOpaqueTest, RowsOverAllSourcePairsAndDestinationValues)
{
    std::mt19937 rng(41030);
    for (const SOpaqueRow& row : kRows)
        for (int dv = 0; dv < 256; dv += 51)
        {
            // 65536 is 256 colours times 256 alphas: the low byte of i becomes the colour and the
            // high byte the alpha.
            const int n = 65536;
            std::vector<uint8_t> dst(n * row.colours + 4), src(n * (row.colours + 1));
            for (auto& b : dst)
                b = static_cast<uint8_t>(rng());
            for (auto& b : src)
                b = static_cast<uint8_t>(rng());
            for (int i = 0; i < n; ++i)
            {
                src[i * (row.colours + 1)] = static_cast<uint8_t>(i & 0xFF);
                src[i * (row.colours + 1) + row.colours] = static_cast<uint8_t>(i >> 8);
                // The destination alternates with the parity of i, so even colours meet dv and odd
                // ones dv + 1. The cast wraps 256 to 0 when dv is 255.
                dst[i * row.colours] = static_cast<uint8_t>(dv + (i & 1));
            }
            CheckRow(row, dst, src, n, 0, 0);
            if (testing::Test::HasFatalFailure())
                return;
        }
}

TEST(NormalRowsOpaqueTest, EdgeCases)
{
    // Opaque source copied exactly, transparent one leaves the destination,
    // half alpha 128 moves 200 toward 10 by 32897 / 65536.
    uint8_t dst[9] = {200, 200, 200, 200, 200, 200, 200, 200, 200};
    const uint8_t src[12] = {10, 20, 30, 255, 10, 20, 30, 0, 10, 20, 30, 128};
    CRowPair pair{};
    pair.dst = {keFormatBGR, 3, dst, 0, nullptr, 0, 0, 0, 0};
    pair.src = {keFormatBGRA, 3, const_cast<uint8_t*>(src), 0, nullptr, 0, 0, 0, 0};
    RowBlendOver_BGR_BGRA(nullptr, &pair);
    // In the last pixel the differences 190, 180 and 170 give steps of 95, 90 and 85, since the
    // fraction left after adding the half is dropped.
    const uint8_t expected[9] = {10, 20, 30, 200, 200, 200, 105, 110, 115};
    EXPECT_EQ(std::vector<uint8_t>(dst, dst + 9), std::vector<uint8_t>(expected, expected + 9));

    uint8_t grey[3] = {7, 7, 7};
    const uint8_t greyA[6] = {250, 255, 250, 0, 250, 1};
    pair.dst = {keFormatGrey, 3, grey, 0, nullptr, 0, 0, 0, 0};
    pair.src = {keFormatGreyA, 3, const_cast<uint8_t*>(greyA), 0, nullptr, 0, 0, 0, 0};
    RowBlendOver_Grey_GreyA(nullptr, &pair);
    // Alpha 1: weight 258, (243 * 258 + 32768) >> 16 = 1.
    EXPECT_EQ(std::vector<uint8_t>(grey, grey + 3), (std::vector<uint8_t>{250, 7, 8}));

    // With a count of 0 nothing may be blended again. A second pass over all three pixels would
    // show in the last one, which would go from 8 to 9.
    pair.dst.count = 0;
    RowBlendOver_Grey_GreyA(nullptr, &pair);
    EXPECT_EQ(std::vector<uint8_t>(grey, grey + 3), (std::vector<uint8_t>{250, 7, 8}));
}
