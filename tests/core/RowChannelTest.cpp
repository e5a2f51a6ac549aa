/*
 * Checks the rows that pull one channel out of a pixel row or put one into it, together with the
 * strided copies. WalkTable runs each table entry on random guarded rows and compares the bytes
 * with ExpectedGet or ExpectedSet, plain per-pixel models that share LayoutOf, Element and
 * Position. The models work from snapshots taken before the call, so a row that changes its source
 * or a neighbouring element is caught. NamedCases then pins a few results by hand, along with
 * cloning and lookup.
 */
#include "core/RowChannel.h"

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
// Elements per pixel and bytes per element of a channel-row format.
struct SLayout
{
    int elements;
    int bytes;
};

// Assumes channels of equal width: 24 bits per pixel at 8 per channel gives three elements of one
// byte.
SLayout LayoutOf(int format)
{
    const CPixelFormat f(format);
    return {f.BitsPerPixel() / f.BitsPerChannel(), f.BitsPerChannel() / 8};
}

// The layout turns pixel and k into a byte offset: pixel 2, element 1 of a three-element 16-bit
// row is at (2 * 3 + 1) * 2 = 14, low byte first.
uint32_t Element(const std::vector<uint8_t>& row, const SLayout& l, int pixel, int k)
{
    const size_t at = (static_cast<size_t>(pixel) * l.elements + k) * l.bytes;
    return l.bytes == 1 ? row[at] : uint32_t(row[at] | row[at + 1] << 8);
}

void SetElement(std::vector<uint8_t>& row, const SLayout& l, int pixel, int k, uint32_t v)
{
    const size_t at = (static_cast<size_t>(pixel) * l.elements + k) * l.bytes;
    row[at] = static_cast<uint8_t>(v);
    if (l.bytes == 2)
        row[at + 1] = static_cast<uint8_t>(v >> 8);
}

// Where a channel id lands in a format: alpha at 1 in two-element formats,
// ids 0..2 (and 3 with alpha) in colour formats, element 0 otherwise.
int Position(int format, int channel)
{
    const int elements = LayoutOf(format).elements;
    if (elements == 2)
        return channel == 3 ? 1 : 0;
    if (elements >= 3 && channel >= 0 && channel < elements)
        return channel;
    // Ids the format lacks, such as 4, or 3 in BGR, end here, so callers that want another answer
    // for missing alpha must test for it first.
    return 0;
}

uint32_t Unpremultiplied(uint32_t c, uint32_t a)
{
    if (a == 0)
        return 0;
    // A colour above its alpha would leave the byte range: 200 at alpha 100 gives 510 and is
    // clamped to 255.
    const uint32_t v = c * 255 / a;
    return v > 255 ? 255 : v;
}

std::vector<uint8_t> ExpectedGet(int srcFormat, const std::vector<uint8_t>& src, int n, int channel, bool stored)
{
    const CPixelFormat f(srcFormat);
    const SLayout in = LayoutOf(srcFormat);
    const SLayout out{1, in.bytes};
    std::vector<uint8_t> dst(static_cast<size_t>(n) * out.bytes);
    const uint32_t full = in.bytes == 2 ? 65535 : 255;
    for (int i = 0; i < n; ++i)
    {
        uint32_t v;
        // Grey is tested before the alpha rule, so even channel 3 copies the grey value, whereas
        // Grey_u16 answers 65535 for it.
        if (srcFormat == keFormatGrey)
            v = Element(src, in, i, 0);
        else if (channel == 3 && !f.HasAlpha())
            v = full;
        else
            v = Element(src, in, i, Position(srcFormat, channel));
        if (srcFormat == keFormatBGRxA && channel != 3 && !stored)
            v = Unpremultiplied(v, Element(src, in, i, 3));
        SetElement(dst, out, i, 0, v);
    }
    return dst;
}

// Rounds by adding 128 and folding the high byte back in: 99 at alpha 128 gives t = 12800, and
// (12800 + 50) >> 8 = 50. Alpha 255 leaves the pixel alone; alpha 0 clears all four bytes.
void PremultiplyModel(uint8_t* px)
{
    const uint32_t a = px[3];
    if (a == 255)
        return;
    for (int k = 0; k < 4; ++k)
    {
        if (a == 0)
        {
            px[k] = 0;
            continue;
        }
        if (k == 3)
            continue;
        const uint32_t t = px[k] * a + 128;
        px[k] = static_cast<uint8_t>((t + (t >> 8)) >> 8);
    }
}

// Truncates where PremultiplyModel rounds. A colour at or above its alpha becomes 255, which also
// keeps the quotient within a byte.
void UnpremultiplyModel(uint8_t* px)
{
    const uint32_t a = px[3];
    if (a == 255)
        return;
    for (int k = 0; k < 4; ++k)
    {
        if (a == 0)
            px[k] = 0;
        else if (k < 3)
            px[k] = static_cast<uint8_t>(px[k] < a ? px[k] * 255 / a : 255);
    }
}

// dst comes in by value as the row before the call, so whatever the model does not write is
// expected to keep its old value.
std::vector<uint8_t> ExpectedSet(int dstFormat, std::vector<uint8_t> dst, const std::vector<uint8_t>& src, int n,
                                 int channel, bool stored)
{
    const CPixelFormat f(dstFormat);
    const SLayout out = LayoutOf(dstFormat);
    const SLayout in{1, out.bytes};
    for (int i = 0; i < n; ++i)
    {
        const uint32_t v = Element(src, in, i, 0);
        // This must precede the alpha test: single-element formats take the value for every
        // channel id, 3 included.
        if (out.elements == 1)
        {
            SetElement(dst, out, i, 0, v);  // raw copies
            continue;
        }
        if (channel == 3 && !f.HasAlpha())
            continue;
        const int at = Position(dstFormat, channel);
        // A straight value has to join straight neighbours, so the pixel is unpremultiplied,
        // changed and premultiplied again. That can alter the neighbours: 200 at alpha 100 opens
        // to 255 and closes to 100. At alpha 0 the new value is lost and the pixel ends as four
        // zeros.
        if (dstFormat == keFormatBGRxA && channel != 3 && !stored)
        {
            uint8_t* px = &dst[4 * i];
            UnpremultiplyModel(px);
            px[at] = static_cast<uint8_t>(v);
            PremultiplyModel(px);
            continue;
        }
        SetElement(dst, out, i, at, v);
    }
    return dst;
}

size_t Bytes(int format, int n)
{
    return static_cast<size_t>(n) * (CPixelFormat(format).BitsPerPixel() / 8);
}

// If either side has 16-bit elements, only even offsets are used; byte rows also run at the odd
// offsets 1 and 3.
std::vector<int> OffsetsFor(int a, int b)
{
    if (LayoutOf(a).bytes == 2 || LayoutOf(b).bytes == 2)
        return {0, 2};
    return {0, 1, 3};
}

// Runs every row of a table on random rows, every channel id and flag.
template <class Op>
void WalkTable(const CRowOpTableEntry* table, bool get, uint32_t seed)
{
    // The fixed seed gives the same rows on each run, so a failure can be reproduced.
    std::mt19937 rng(seed);
    // The table ends at the entry whose fn is null. Channel 4 lies beyond the alpha id, and n = 0
    // checks that an empty row writes nothing.
    for (const CRowOpTableEntry* e = table; e->fn; ++e)
        for (int channel = 0; channel <= 4; ++channel)
            for (bool stored : {false, true})
                for (int offset : OffsetsFor(e->dstFormat, e->srcFormat))
                    for (int n = 0; n <= 67; ++n)
                    {
                        SCOPED_TRACE(testing::Message() << CPixelFormat(e->dstFormat).GetName() << " <- "
                                                        << CPixelFormat(e->srcFormat).GetName() << " channel "
                                                        << channel << " stored " << stored << " n " << n);
                        CGuardedRow dst(Bytes(e->dstFormat, n), offset);
                        CGuardedRow src(Bytes(e->srcFormat, n), offset);
                        dst.Randomize(rng);
                        src.Randomize(rng);
                        const std::vector<uint8_t> dstBefore = dst.Bytes(), srcBefore = src.Bytes();
                        Op op(channel, stored);
                        CRowPair pair = WithSource(e->dstFormat, n, dst.Row(), e->srcFormat, src.Row());
                        e->fn(&op, &pair);
                        // Op and get must agree, because get alone decides which model judges the
                        // row. Only the set model needs the old destination; a get row overwrites
                        // every element.
                        const std::vector<uint8_t> expected =
                            get ? ExpectedGet(e->srcFormat, srcBefore, n, channel, stored)
                                : ExpectedSet(e->dstFormat, dstBefore, srcBefore, n, channel, stored);
                        ASSERT_EQ(dst.Bytes(), expected);
                        ASSERT_EQ(src.Bytes(), srcBefore);
                        ASSERT_TRUE(dst.GuardsIntact());
                    }
}
}  // namespace

TEST(RowChannelTest, GetRowsMatchTheModel)
{
    WalkTable<CRowOpChannelGet>(ChannelGetTable, true, 2101);
}

TEST(RowChannelTest, SetRowsMatchTheModelAndKeepOtherChannels)
{
    WalkTable<CRowOpChannelSet>(ChannelSetTable, false, 2102);
}

// Steps count elements, not bytes, so {3, 4} moves element 4 * i to element 3 * i in both widths.
// The expected arrays start as copies of the destination, so skipped elements and the eight spare
// ones at the end must keep their random values.
TEST(RowChannelTest, StridedCopiesMoveOnlyTheirElements)
{
    std::mt19937 rng(2103);
    const int pairs[][2] = {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 1}, {3, 1}, {3, 3},
                            {3, 4}, {4, 1}, {4, 3}, {4, 4}, {2, 3}, {5, 1}};
    for (const auto& steps : pairs)
        for (int n = 0; n <= 67; ++n)
        {
            SCOPED_TRACE(testing::Message() << steps[0] << "," << steps[1] << " n " << n);
            const size_t dstSize = static_cast<size_t>(n) * steps[0] + 8;
            const size_t srcSize = static_cast<size_t>(n) * steps[1] + 8;
            std::vector<uint8_t> d8(dstSize), s8(srcSize);
            std::vector<uint16_t> d16(dstSize), s16(srcSize);
            for (size_t i = 0; i < dstSize; ++i)
                d16[i] = static_cast<uint16_t>(rng()), d8[i] = static_cast<uint8_t>(d16[i]);
            for (size_t i = 0; i < srcSize; ++i)
                s16[i] = static_cast<uint16_t>(rng()), s8[i] = static_cast<uint8_t>(s16[i]);
            std::vector<uint8_t> e8 = d8;
            std::vector<uint16_t> e16 = d16;
            for (int i = 0; i < n; ++i)
            {
                e8[static_cast<size_t>(i) * steps[0]] = s8[static_cast<size_t>(i) * steps[1]];
                e16[static_cast<size_t>(i) * steps[0]] = s16[static_cast<size_t>(i) * steps[1]];
            }
            CopyStrided8(d8.data(), steps[0], s8.data(), steps[1], n);
            CopyStrided16(d16.data(), steps[0], s16.data(), steps[1], n);
            ASSERT_EQ(d8, e8);
            ASSERT_EQ(d16, e16);
        }
}

TEST(RowChannelTest, NamedCases)
{
    // Blue of a premultiplied (50, 60, 70, 128) pixel: 50 * 255 / 128 = 99
    // unpremultiplied, 50 as stored.
    uint8_t px[4] = {50, 60, 70, 128};
    uint8_t grey = 0;
    CRowOpChannelGet blue(0, false), blueStored(0, true), alpha(3);
    CRowPair pair = WithSource(keFormatGrey, 1, &grey, keFormatBGRxA, px);
    ChannelGet_Grey_BGRxA(&blue, &pair);
    EXPECT_EQ(grey, 99);
    // Both calls write the same grey byte, so each result is checked before the next call replaces
    // it.
    ChannelGet_Grey_BGRxA(&blueStored, &pair);
    EXPECT_EQ(grey, 50);

    uint8_t bgr[6] = {1, 2, 3, 4, 5, 6};
    uint8_t out[2] = {};
    CRowPair fromBgr = WithSource(keFormatGrey, 2, out, keFormatBGR, bgr);
    // BGR stores no alpha, so channel 3 reads as full for both pixels.
    ChannelGet_Grey_BGR(&alpha, &fromBgr);
    EXPECT_EQ(out[0], 255);
    EXPECT_EQ(out[1], 255);

    uint16_t greys[2] = {10, 20}, words[2] = {};
    CRowPair fromGrey16 = WithSource(keFormatGrey_u16, 2, reinterpret_cast<uint8_t*>(words), keFormatGrey_u16,
                                     reinterpret_cast<uint8_t*>(greys));
    ChannelGet_Grey16_Grey16(&alpha, &fromGrey16);
    EXPECT_EQ(words[0], 65535);
    EXPECT_EQ(words[1], 65535);

    CRowOpChannelSet setAlpha(3);
    uint8_t values[2] = {99, 98};
    CRowPair intoBgr = WithSource(keFormatBGR, 2, bgr, keFormatGrey, values);
    // Setting alpha in a format without it writes nothing; the values 99 and 98 are dropped.
    ChannelSet_BGR_Grey(&setAlpha, &intoBgr);
    const uint8_t unchanged[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(0, std::memcmp(bgr, unchanged, 6));

    // Construction order (channel, flag); Clone keeps both.
    CRowOpChannelSet op(2, true);
    // The caller owns the clone, and unique_ptr deletes it through CRowOp.
    std::unique_ptr<CRowOp> copy(op.Clone());
    EXPECT_EQ(static_cast<CRowOpChannelSet*>(copy.get())->channel, 2);
    EXPECT_EQ(static_cast<CRowOpChannelSet*>(copy.get())->premultipliedAsStored, 1);
    EXPECT_EQ(op.Lookup(keFormatBGRA, keFormatGrey, keRowFnAuto, 0), &ChannelSet_BGRA_Grey);
    // A pair without a row yields the address of NullRowFn, not a null pointer, so callers compare
    // against that.
    EXPECT_EQ(blue.Lookup(keFormatGrey, keFormatBGRA_f32, keRowFnAuto, 0), &NullRowFn);
}
