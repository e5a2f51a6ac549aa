/*
 * Checks the row function that scales one element of each destination pixel, alpha or the first
 * element in formats without alpha, by a mask read from the matching element of a source row. An
 * independent model reads, combines and writes those elements for all format pairs in the list,
 * with 8-bit and 16-bit elements mixed freely. Further tests fix small worked cases, and check
 * which pairs have no direct row and how an executor then chains through a working format.
 */
#include "core/RowMask.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "RowKernelTestSupport.h"
#include "core/PixelFormat.h"
#include "core/RowOpExecutor.h"

using namespace row_kernel_test;

namespace
{
// clang-format off
const int kMaskable[] = {keFormatIndex8,    keFormatIndex8A,   keFormatGrey,     keFormatGreyA,
                         keFormatBGR,       keFormatBGRA,      keFormatBGRxA,    keFormatGrey_u16,
                         keFormatGreyA_u16, keFormatBGR_u16,   keFormatBGRA_u16, keFormatBGRxA_u16};
// clang-format on

struct SLane
{
    // The last field counts elements, not bytes: {4, 2, 3} for BGRA_u16 puts alpha at bytes 6 and
    // 7 of the pixel.
    int elements, bytes, at;
};

// Stored elements per pixel, element size, and the alpha element (0 without alpha).
SLane LaneOf(int format)
{
    static const struct
    {
        int format, elements, bytes, at;
    } kLanes[] = {
        // clang-format off
        {keFormatIndex8, 1, 1, 0},    {keFormatIndex8A, 2, 1, 1},   {keFormatGrey, 1, 1, 0},
        {keFormatGreyA, 2, 1, 1},     {keFormatBGR, 3, 1, 0},       {keFormatBGRA, 4, 1, 3},
        {keFormatBGRxA, 4, 1, 3},     {keFormatGrey_u16, 1, 2, 0},  {keFormatGreyA_u16, 2, 2, 1},
        {keFormatBGR_u16, 3, 2, 0},   {keFormatBGRA_u16, 4, 2, 3},  {keFormatBGRxA_u16, 4, 2, 3},
        // clang-format on
    };
    for (const auto& l : kLanes)
        if (l.format == format)
            return {l.elements, l.bytes, l.at};
    ADD_FAILURE() << "no lane for " << format;
    return {1, 1, 0};
}

uint32_t Read(const std::vector<uint8_t>& row, const SLane& l, int i)
{
    // Pixel 1 of GreyA_u16 gives (1 * 2 + 1) * 2 = 6, the low byte of its alpha.
    const size_t at = (static_cast<size_t>(i) * l.elements + l.at) * l.bytes;
    return l.bytes == 1 ? row[at] : uint32_t(row[at] | row[at + 1] << 8);
}

void Write(std::vector<uint8_t>& row, const SLane& l, int i, uint32_t v)
{
    const size_t at = (static_cast<size_t>(i) * l.elements + l.at) * l.bytes;
    row[at] = static_cast<uint8_t>(v);
    if (l.bytes == 2)
        row[at + 1] = static_cast<uint8_t>(v >> 8);
}

std::vector<uint8_t> ExpectedMask(int dstFormat, std::vector<uint8_t> dst, int srcFormat,
                                  const std::vector<uint8_t>& src, int n, int opacity, int invert)
{
    const SLane d = LaneOf(dstFormat), s = LaneOf(srcFormat);
    for (int i = 0; i < n; ++i)
    {
        uint64_t m = Read(src, s, i);
        // Inversion comes before opacity: a mask of 0 at opacity 77 becomes 255 and then 77, while
        // the other order would give 255.
        if (invert)
            m = (s.bytes == 2 ? 65535 : 255) - m;
        // Full opacity must skip the scaling, which is inexact for 16-bit masks: 65535 would come
        // out as 65534.
        if (opacity != 255)
        {
            const uint64_t t = m * opacity + 128;
            m = (t + (t >> 8)) >> 8;
        }
        const uint64_t c = Read(dst, d, i);
        uint64_t v;
        // The mask's width, not the destination's, sets the divisor, 255 or 65535. An 8-bit 128 on
        // a 16-bit 65535 gives 32896.
        if (s.bytes == 1)
        {
            const uint64_t t = m * c + 128;
            v = (t + (t >> 8)) >> 8;
        }
        else
        {
            // A full 16-bit mask keeps an 8-bit 200: (13139768 + 200) >> 16 = 200.
            const uint64_t t = c * m + 32768;
            v = (t + (t >> 16)) >> 16;
        }
        Write(dst, d, i, static_cast<uint32_t>(v));
    }
    return dst;
}

size_t Bytes(int format, int n)
{
    // Whole-byte formats only; a packed format would come out as 0 bytes.
    return static_cast<size_t>(n) * (CPixelFormat(format).BitsPerPixel() / 8);
}
}  // namespace

TEST(RowMaskTest, EveryPairMatchesTheModel)
{
    std::mt19937 rng(2401);
    // Each pair is an opacity and an invert flag; the length modulo 5 picks one.
    const int settings[][2] = {{255, 0}, {255, 1}, {128, 0}, {0, 1}, {77, 1}};
    for (int dstFormat : kMaskable)
        for (int srcFormat : kMaskable)
        {
            CRowOpMask probe;
            ASSERT_EQ(probe.Lookup(dstFormat, srcFormat, keRowFnAuto, 0), &RowMask_Any);
            for (int n = 0; n <= 67; ++n)
            {
                const int opacity = settings[n % 5][0], invert = settings[n % 5][1];
                SCOPED_TRACE(testing::Message() << CPixelFormat(dstFormat).GetName() << " <- "
                                                << CPixelFormat(srcFormat).GetName() << " n " << n);
                // 16-bit destinations stay on even addresses. The source shares the offset, so
                // under 8-bit destinations a 16-bit mask is also read from odd addresses.
                const int offset = (LaneOf(dstFormat).bytes == 2 || n % 2 == 0) ? 0 : 1;
                CGuardedRow dst(Bytes(dstFormat, n), offset), src(Bytes(srcFormat, n), offset);
                dst.Randomize(rng);
                src.Randomize(rng);
                const std::vector<uint8_t> before = dst.Bytes(), mask = src.Bytes();
                CRowOpMask op(opacity, invert);
                CRowPair pair = WithSource(dstFormat, n, dst.Row(), srcFormat, src.Row());
                RowMask_Any(&op, &pair);
                ASSERT_EQ(dst.Bytes(), ExpectedMask(dstFormat, before, srcFormat, mask, n, opacity, invert));
                ASSERT_EQ(src.Bytes(), mask);
                ASSERT_TRUE(dst.GuardsIntact());
            }
        }
}

TEST(RowMaskTest, NamedCases)
{
    // All-255 mask, opacity 255: alpha kept; inverted: cleared.
    uint8_t px[8] = {10, 20, 30, 200, 1, 2, 3, 255};
    uint8_t mask[2] = {255, 255};
    CRowOpMask keep, invert(255, 1);
    CRowPair pair = WithSource(keFormatBGRA, 2, px, keFormatGrey, mask);
    RowMask_Any(&keep, &pair);
    EXPECT_EQ(px[3], 200);
    EXPECT_EQ(px[7], 255);
    EXPECT_EQ(px[0], 10);
    // This runs on the first call's output; inverted 255 is 0, so both alphas drop to 0.
    RowMask_Any(&invert, &pair);
    EXPECT_EQ(px[3], 0);
    EXPECT_EQ(px[7], 0);

    // A 16-bit mask of 65535 inverted clears a 16-bit alpha.
    uint16_t deep[4] = {1000, 2000, 3000, 65535};
    uint16_t deepMask[1] = {65535};
    CRowPair words = WithSource(keFormatBGRA_u16, 1, reinterpret_cast<uint8_t*>(deep), keFormatGrey_u16,
                                reinterpret_cast<uint8_t*>(deepMask));
    RowMask_Any(&invert, &words);
    EXPECT_EQ(deep[3], 0);
    EXPECT_EQ(deep[0], 1000);

    // An opacity outside 0..255 acts as its nearest end.
    uint8_t grey[1] = {200};
    uint8_t one[1] = {255};
    // 1000 acts as 255, so the full mask leaves 200 as it was.
    CRowOpMask over(1000);
    CRowPair g = WithSource(keFormatGrey, 1, grey, keFormatGrey, one);
    RowMask_Any(&over, &g);
    EXPECT_EQ(grey[0], 200);
}

TEST(RowMaskTest, PackedFloatAndSourcelessPairsBindThroughAWorkingFormatOrNotAtAll)
{
    CRowOpMask op;
    for (int packed : {keFormatIndex1, keFormatIndex4})
    {
        EXPECT_EQ(op.Lookup(packed, keFormatGrey, keRowFnAuto, 0), &NullRowFn);
        EXPECT_EQ(op.Lookup(keFormatGreyA, packed, keRowFnAuto, 0), &NullRowFn);
    }
    EXPECT_EQ(op.Lookup(keFormatGreyA_f32, keFormatGrey, keRowFnAuto, 0), &NullRowFn);
    EXPECT_EQ(op.Lookup(keFormatBGRA, keFormatGrey_f32, keRowFnAuto, 0), &NullRowFn);
    EXPECT_EQ(op.Lookup(keFormatBGRA, 0, keRowFnAuto, 0), &NullRowFn);
    // Asking for MMX does not fall back to the portable row.
    EXPECT_EQ(op.Lookup(keFormatBGRA, keFormatGrey, keRowFnMMX, 0), &NullRowFn);
    EXPECT_EQ(op.Lookup(keFormatBGRA, keFormatGrey, keRowFnPortable, 0), &RowMask_Any);

    // An Index4 destination goes through BGR (neither half has alpha) and back.
    CRowPair pair{};
    pair.dst.format = keFormatIndex4;
    pair.src.format = keFormatGrey;
    // Only formats are set: the executor binds when constructed, without pixels or a count.
    CRowOpExecutor executor(&op, &pair, keRowFnAuto);
    EXPECT_TRUE(executor.IsBound());
    EXPECT_TRUE(executor.chained);
    EXPECT_EQ(executor.workingFormat, keFormatBGR);

    // The temporary is gone after this statement, so the clone has to hold its own copies of both
    // settings.
    std::unique_ptr<CRowOp> copy(CRowOpMask(12, 1).Clone());
    EXPECT_EQ(static_cast<CRowOpMask*>(copy.get())->opacity, 12);
    EXPECT_EQ(static_cast<CRowOpMask*>(copy.get())->invert, 1);
}
