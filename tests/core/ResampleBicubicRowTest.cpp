// The bicubic tap sum: the MMX row gives the portable row's values over
// every length and alignment and leaves the floating-point state clean.
#include "core/ResampleKernels.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "RowKernelTestSupport.h"
#include "core/RowOp.h"

using row_kernel_test::X87TagWord;

TEST(ResampleBicubicRowTest, MmxBicubicRowEqualsPortableOverLengthsAndAlignments)
{
    if (!IsMmxUsable())
        GTEST_SKIP() << "no MMX";
    const CBicubicWeights& table = GetBicubicWeights();
    std::mt19937 rng(90);
    const int16_t guard = 0x5A5A;
    for (int length = 1; length <= 67; ++length)
        for (int align = 0; align < 4; ++align)
        {
            const int planeLength = length + 7;
            std::vector<int16_t> storage(4 * (planeLength + 4));
            const int16_t* planes[4];
            for (int ii = 0; ii < 4; ++ii)
            {
                // The four spare elements per plane absorb a shift of up to 3 samples, so a
                // shifted plane still ends inside its own part of the storage.
                int16_t* p = storage.data() + ii * (planeLength + 4) + align;
                // Values stay below 16384, the 14-bit range that 16-bit samples have once the
                // bicubic path has shifted them right by 2.
                for (int k = 0; k < planeLength; ++k)
                    p[k] = static_cast<int16_t>(rng() % 16384);
                planes[ii] = p;
            }
            std::vector<int> columns(length);
            std::vector<int16_t> fractions(length);
            for (int i = 0; i < length; ++i)
            {
                // The row reads four neighbours from this column on, so the largest start is
                // planeLength - 4. Length 1 gives planes of 8 samples and starts 0 to 4.
                columns[i] = static_cast<int>(rng() % (planeLength - 3));
                fractions[i] = static_cast<int16_t>(rng() % 32);
            }
            const int fy = static_cast<int>(rng() % 32);
            std::vector<int16_t> portable(length + align + 8, guard);
            std::vector<int16_t> mmx(length + align + 8, guard);
            BicubicRow_Portable(portable.data() + align, planes, columns.data(), fractions.data(), table.w[fy], length);
            GetBicubicRowFn(keRowFnMMX)(mmx.data() + align, planes, columns.data(), fractions.data(), table.w[fy],
                                        length);
#if defined(__i386__) || defined(__x86_64__)
            // MMX registers share the x87 register file, so a row that returned without EMMS would
            // leave tags marked in use and upset later floating-point code. 0xFFFF means that all
            // eight are empty.
            ASSERT_EQ(X87TagWord(), 0xFFFF);
#endif
            ASSERT_EQ(portable, mmx) << "length " << length << " align " << align;
            // Comparing the two vectors would miss an overrun that both rows share, so the guards
            // are also checked against the constant.
            for (int k = 0; k < align; ++k)
                ASSERT_EQ(mmx[k], guard);
            for (int k = align + length; k < static_cast<int>(mmx.size()); ++k)
                ASSERT_EQ(mmx[k], guard);
        }
}

TEST(ResampleBicubicRowTest, BicubicRowSumsTheSixteenTaps)
{
    // One plane value of 1000 at a time against the (16, 16) entry: each
    // output is its weight x 1000 / 16384, rounded as the row rounds.
    const CBicubicWeights& table = GetBicubicWeights();
    for (int tap = 0; tap < 16; ++tap)
    {
        int16_t rows[4][8] = {};
        // Taps run row by row from the start column: tap 6 is plane 1, column 4.
        rows[tap / 4][2 + tap % 4] = 1000;
        const int16_t* planes[4] = {rows[0], rows[1], rows[2], rows[3]};
        const int columns[] = {2};
        const int16_t fractions[] = {16};
        int16_t out[1] = {0};
        BicubicRow(out, planes, columns, fractions, table.w[16], 1);
        // The division truncates toward zero: a weight of -20 would give (-20000 + 8192) / 16384 =
        // 0, where an arithmetic shift gives -1.
        EXPECT_EQ(out[0], (table.w[16][16][tap] * 1000 + 8192) / 16384) << tap;
    }
}
