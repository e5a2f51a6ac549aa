/*
 * Checks the rows that pass one channel of each pixel through a 256-entry byte table, in place or
 * from a source row. The first test calls each table entry and compares it with a per-pixel model,
 * varying selector, alignment, length and a null table. The second runs the MMX and portable rows
 * on equal data whose source is the destination itself, and the last covers cloning and which
 * format pairs bind.
 */
#include "core/RowLookup.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "RowKernelTestSupport.h"
#include "core/PixelFormat.h"

using namespace row_kernel_test;

namespace
{
// Element changed per selector: colour formats take blue, green, red,
// alpha (BGRA formats only) for 0..3 and the first element otherwise.
int ElementFor(int format, int selector)
{
    const int elements = CPixelFormat(format).BitsPerPixel() / 8;
    if (elements == 1)
        return 0;
    // Selectors 0 to 2 are element numbers directly, which holds only for pixels of three or more
    // elements.
    if (selector >= 0 && selector <= 2)
        return selector;
    if (selector == 3 && elements == 4)
        return 3;
    // Other selectors fall back to blue, as does 3 on BGR, which has no fourth element.
    return 0;
}

std::vector<uint8_t> Expected(int format, bool hasSource, std::vector<uint8_t> dst, const std::vector<uint8_t>& src,
                              int n, int selector, const uint8_t* table)
{
    // A null table makes the row a no-op, even with a source: nothing is copied across.
    if (!table)
        return dst;
    const int step = CPixelFormat(format).BitsPerPixel() / 8;
    const int at = ElementFor(format, selector);
    for (int i = 0; i < n; ++i)
    {
        const size_t k = static_cast<size_t>(i) * step + at;
        // Only the chosen element changes; the others keep the destination's old values, not the
        // source's. For BGR with selector 2, pixel 4 changes byte 4 * 3 + 2 = 14.
        dst[k] = table[hasSource ? src[k] : dst[k]];
    }
    return dst;
}
}  // namespace

TEST(RowLookupTest, EveryRowMatchesTheModel)
{
    std::mt19937 rng(2601);
    std::vector<uint8_t> table(256);
    for (auto& v : table)
        v = static_cast<uint8_t>(rng());
    for (const CRowOpTableEntry* e = RowLookupTable; e->fn; ++e)
        for (int selector : {-1, 0, 1, 2, 3, 4, 5, 7})
            for (int offset : {0, 1, 3})
                for (int n = 0; n <= 67; ++n)
                {
                    const bool hasSource = e->srcFormat != 0;
                    // Lengths 5, 16, 27 and so on up to 60 run without a table.
                    const bool nullTable = n % 11 == 5;
                    SCOPED_TRACE(testing::Message() << CPixelFormat(e->dstFormat).GetName() << " variant " << e->variant
                                                    << " selector " << selector << " n " << n);
                    const size_t bytes = static_cast<size_t>(n) * (CPixelFormat(e->dstFormat).BitsPerPixel() / 8);
                    CGuardedRow dst(bytes, offset), src(bytes, offset);
                    dst.Randomize(rng);
                    src.Randomize(rng);
                    const std::vector<uint8_t> before = dst.Bytes(), source = src.Bytes();
                    CRowOpLookup op(selector, nullTable ? nullptr : table.data());
                    CRowPair pair = hasSource ? WithSource(e->dstFormat, n, dst.Row(), e->srcFormat, src.Row())
                                              : DestOnly(e->dstFormat, n, dst.Row());
                    e->fn(&op, &pair);
                    if (e->variant == keRowVariantMMX)
                    {
                        ASSERT_EQ(X87TagWord(), 0xFFFF);
                    }
                    ASSERT_EQ(dst.Bytes(), Expected(e->dstFormat, hasSource, before, source, n, selector, op.table));
                    ASSERT_EQ(src.Bytes(), source);
                    ASSERT_TRUE(dst.GuardsIntact());
                }
}

TEST(RowLookupTest, MmxRowsEqualPortableAtEveryAlignmentAndInPlace)
{
    std::mt19937 rng(2602);
    std::vector<uint8_t> table(256);
    for (auto& v : table)
        v = static_cast<uint8_t>(rng());
    for (int format : {keFormatBGR, keFormatBGRA})
    {
        CRowOpLookup op(1, table.data());
        const RowOpFn portable = op.Lookup(format, format, keRowFnPortable, 0);
        const RowOpFn mmx = op.Lookup(format, format, keRowFnMMX, 0);
        // The comparison means nothing unless two different, bound functions were found.
        ASSERT_NE(portable, mmx);
        ASSERT_NE(mmx, &NullRowFn);
        const int step = CPixelFormat(format).BitsPerPixel() / 8;
        for (int selector : {0, 2, 3})
            for (int offset = 0; offset < 8; ++offset)
                for (int n = 0; n <= 100; ++n)
                {
                    SCOPED_TRACE(testing::Message()
                                 << format << " selector " << selector << " offset " << offset << " n " << n);
                    // The functions were looked up once with selector 1, so they have to read the
                    // selector from the operation at each call.
                    op.channelSelector = selector;
                    CGuardedRow a(static_cast<size_t>(n) * step, offset), b(static_cast<size_t>(n) * step, offset);
                    a.Randomize(rng);
                    b.CopyFrom(a.Bytes());
                    // In place: the source is the destination row itself.
                    CRowPair pa = WithSource(format, n, a.Row(), format, a.Row());
                    CRowPair pb = WithSource(format, n, b.Row(), format, b.Row());
                    portable(&op, &pa);
                    mmx(&op, &pb);
                    ASSERT_EQ(X87TagWord(), 0xFFFF);
                    ASSERT_EQ(a.Bytes(), b.Bytes());
                    ASSERT_TRUE(b.GuardsIntact());
                }
    }
}

TEST(RowLookupTest, OperationCodeCloneAndBinding)
{
    // Only the table's address is compared here; no row runs, so its contents do not matter.
    const uint8_t table[256] = {};
    CRowOpLookup op(2, table);
    EXPECT_EQ(op.code, keRoChannelLUT);
    std::unique_ptr<CRowOp> copy(op.Clone());
    EXPECT_EQ(static_cast<CRowOpLookup*>(copy.get())->channelSelector, 2);
    // The clone points at the same table rather than a copy, so the table has to outlive both.
    EXPECT_EQ(static_cast<CRowOpLookup*>(copy.get())->table, table);
    // Source format 0 selects the in-place row; a matching source format selects the two-row
    // version.
    EXPECT_EQ(op.Lookup(keFormatGrey, 0, keRowFnAuto, 0), &RowLookup_Grey);
    EXPECT_EQ(op.Lookup(keFormatGrey, keFormatGrey, keRowFnAuto, 0), &RowLookup_Grey_Grey);
    EXPECT_EQ(op.Lookup(keFormatBGRxA, keFormatBGRxA, keRowFnPortable, 0), &RowLookup_BGRxA_BGRxA);
    // The rows do not convert: BGR to BGRA stays unbound.
    EXPECT_EQ(op.Lookup(keFormatBGRA, keFormatBGR, keRowFnAuto, 0), &NullRowFn);
}
