/*
 * Checks the weight tables that resampling reads: the shared bilinear and bicubic tables, indexed
 * by vertical then horizontal fraction in 32nds of a pixel, and the area tables built for one
 * call. Fixed cases pin exact integers, while loops over all the fractions or over random ranges
 * check the formulas and the sums. The sums matter because integer weights that miss their total
 * would brighten or darken a flat image. An area table is one int array, cut into entries of the
 * stride that the builder reports.
 */
#include "core/ResampleWeights.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace
{
// The arguments of one BuildAreaWeights call and the table it must give. Each inner vector is a
// whole entry including its zero padding, so its length equals stride.
struct AreaCase
{
    int count;
    double start;
    double end;
    int offset;
    int stride;
    std::vector<std::vector<int>> entries;  // [0] first, [1] taps, weights
};

std::vector<int> Entry(const int* table, int stride, int i)
{
    return std::vector<int>(table + i * stride, table + (i + 1) * stride);
}
}  // namespace

TEST(ResampleWeightsTest, BilinearTableFollowsItsFormulaAndSumsTo256)
{
    const CBilinearWeights& t = GetBilinearWeights();
    EXPECT_EQ(&t, &GetBilinearWeights());
    for (int fy = 0; fy < 32; ++fy)
    {
        for (int fx = 0; fx < 32; ++fx)
        {
            const uint16_t* e = t.w[fy][fx];
            // The first three weights are truncated, and e[3] takes what is left of 256. At fx =
            // fy = 1 they are 961 / 4 = 240, 31 / 4 = 7 and 7, so e[3] is 2, although its own
            // product 1 / 4 would truncate to 0. That is why e[3] is checked through the sum and
            // not by a formula.
            EXPECT_EQ(e[0], (32 - fx) * (32 - fy) / 4);
            EXPECT_EQ(e[1], fx * (32 - fy) / 4);
            EXPECT_EQ(e[2], (32 - fx) * fy / 4);
            EXPECT_EQ(e[0] + e[1] + e[2] + e[3], 256) << fy << " " << fx;
        }
    }
    const uint16_t* e11 = t.w[1][1];
    EXPECT_EQ(std::vector<int>(e11, e11 + 4), (std::vector<int>{240, 7, 7, 2}));
    const uint16_t* e00 = t.w[0][0];
    EXPECT_EQ(std::vector<int>(e00, e00 + 4), (std::vector<int>{256, 0, 0, 0}));
}

TEST(ResampleWeightsTest, BicubicTableGoldens)
{
    const CBicubicWeights& t = GetBicubicWeights();
    EXPECT_EQ(&t, &GetBicubicWeights());
    // The 16 weights are a 4 x 4 block, row k / 4 and column k % 4. With both fractions 0 the
    // whole weight, 16384 for 1.0, sits on k = 5, the pixel itself.
    const int16_t* e = t.w[0][0];
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(e[k], k == 5 ? 16384 : 0) << k;

    // Half a pixel across and none down leaves just row 1 of the block: -0.125 * 16384 = -2048 and
    // 0.625 * 16384 = 10240.
    e = t.w[0][16];
    EXPECT_EQ(std::vector<int>(e + 4, e + 8), (std::vector<int>{-2048, 10240, 10240, -2048}));
    for (int k = 0; k < 16; ++k)
    {
        if (k < 4 || k >= 8)
        {
            EXPECT_EQ(e[k], 0) << k;
        }
    }

    // Half a pixel both ways multiplies the two sets: 0.125 * 0.125 * 16384 = 256, -0.125 * 0.625
    // * 16384 = -1280 and 0.625 * 0.625 * 16384 = 6400.
    e = t.w[16][16];
    // clang-format off
    const std::vector<int> expected = {256,   -1280, -1280, 256,  -1280, 6400, 6400, -1280,
                                       -1280, 6400,  6400,  -1280, 256,  -1280, -1280, 256};
    // clang-format on
    EXPECT_EQ(std::vector<int>(e, e + 16), expected);
}

TEST(ResampleWeightsTest, BicubicEntriesAreTruncatedProductsSummingTo16384)
{
    const CBicubicWeights& t = GetBicubicWeights();
    for (int fy = 0; fy < 32; ++fy)
    {
        double cy[4];
        CubicConvolutionWeights(fy / 32.0, cy);
        for (int fx = 0; fx < 32; ++fx)
        {
            double cx[4];
            CubicConvolutionWeights(fx / 32.0, cx);
            const int16_t* e = t.w[fy][fx];
            int sum = 0;
            for (int k = 0; k < 16; ++k)
            {
                sum += e[k];
                // Entry 5 absorbs what truncation toward zero takes from the other fifteen, so it
                // need not equal its own product; the sum below pins it.
                if (k != 5)
                {
                    EXPECT_EQ(e[k], static_cast<int>(cy[k / 4] * cx[k % 4] * 16384.0));
                }
            }
            EXPECT_EQ(sum, 16384) << fy << " " << fx;
        }
    }
}

TEST(ResampleWeightsTest, CubicConvolutionWeightsAtHalf)
{
    double c[4];
    CubicConvolutionWeights(0.5, c);
    EXPECT_DOUBLE_EQ(c[0], -0.125);
    EXPECT_DOUBLE_EQ(c[1], 0.625);
    EXPECT_DOUBLE_EQ(c[2], 0.625);
    EXPECT_DOUBLE_EQ(c[3], -0.125);
}

TEST(ResampleWeightsTest, AreaWeightGoldens)
{
    // In the first case each output covers 4 / 3 pixels: output 0 takes pixel 0 whole (3/4 of
    // 65536 = 49152) and a third of pixel 1 (16384). In the second, 2.75 pixels fall on one
    // output, and the running totals truncate to 11915, 35746, 59578 and 65536, whose differences
    // are the four weights. In the third the image is enlarged, so each output lies inside one
    // pixel and has a single tap.
    const AreaCase cases[] = {
        {3, 0.0, 4.0, 0, 5, {{0, 2, 49152, 16384, 0}, {1, 2, 32768, 32768, 0}, {2, 2, 16384, 49152, 0}}},
        {1, 0.5, 3.25, 0, 6, {{0, 4, 11915, 23831, 23832, 5958}}},
        {4, 0.0, 2.0, 0, 4, {{0, 1, 65536, 0}, {0, 1, 65536, 0}, {1, 1, 65536, 0}, {1, 1, 65536, 0}}},
        // The offset moves the first index; a shift by whole pixels keeps the weights.
        {3, 10.0, 14.0, 10, 5, {{0, 2, 49152, 16384, 0}, {1, 2, 32768, 32768, 0}, {2, 2, 16384, 49152, 0}}},
        // Two pixels onto one: equal halves.
        {1, 0.0, 2.0, 0, 5, {{0, 2, 32768, 32768, 0}}},
    };
    for (const AreaCase& c : cases)
    {
        int stride = -1;
        std::unique_ptr<int[]> table(BuildAreaWeights(&stride, c.count, c.start, c.end, c.offset, 65536));
        ASSERT_TRUE(table) << c.start << ".." << c.end;
        ASSERT_EQ(stride, c.stride) << c.start << ".." << c.end;
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(Entry(table.get(), stride, i), c.entries[i]) << c.start << ".." << c.end << " #" << i;
    }
}

TEST(ResampleWeightsTest, AreaWeightsSumToTheirTotalAndCoverTheFootprint)
{
    std::mt19937 rng(1234);
    std::uniform_real_distribution<double> pos(0.0, 40.0);
    std::uniform_int_distribution<int> counts(1, 50);
    const int totals[] = {65536, 256, 1000};
    for (int round = 0; round < 300; ++round)
    {
        double a = pos(rng);
        double b = pos(rng);
        if (b - a < 0.01 && a - b < 0.01)
            continue;
        if (a > b)
            std::swap(a, b);
        const int count = counts(rng);
        const int total = totals[round % 3];
        // Truncating the start makes the indices relative to the pixel that holds it, so entry 0
        // begins at index 0.
        const int offset = static_cast<int>(a);
        int stride = 0;
        std::unique_ptr<int[]> table(BuildAreaWeights(&stride, count, a, b, offset, total));
        ASSERT_TRUE(table);
        const double step = (b - a) / count;
        for (int i = 0; i < count; ++i)
        {
            const int* e = table.get() + i * stride;
            ASSERT_GE(e[1], 1);
            ASSERT_LE(e[1] + 2, stride);
            int sum = 0;
            for (int k = 2; k < stride; ++k)
                sum += e[k];
            EXPECT_EQ(sum, total) << a << ".." << b << " count " << count << " #" << i;
            for (int k = 2 + e[1]; k < stride; ++k)
                EXPECT_EQ(e[k], 0);
            // The taps lie inside the footprint [pos, pos + step) relative to the offset.
            const double p0 = i * step + a - offset;
            EXPECT_EQ(e[0], static_cast<int>(p0));
            // Subtracting 1e-9 keeps a footprint that ends exactly on a pixel edge from counting
            // the next pixel. The bound still leaves one index to spare: for 3 outputs over 0..4,
            // entry 0 ends at 1.33 and may reach index 2, though its last tap is 1.
            EXPECT_LE(e[0] + e[1] - 1, static_cast<int>(p0 + step - 1e-9) + 1);
        }
    }
}

TEST(ResampleWeightsTest, AreaWeightsOfNothingAreNull)
{
    // The stride starts at 7 so that the reset to 0 on an empty request can be seen.
    int stride = 7;
    EXPECT_EQ(BuildAreaWeights(&stride, 0, 0.0, 4.0, 0, 65536), nullptr);
    EXPECT_EQ(stride, 0);
    EXPECT_EQ(BuildAreaWeights(&stride, 3, 4.0, 4.0, 0, 65536), nullptr);
    EXPECT_EQ(BuildAreaWeights(&stride, -1, 0.0, 4.0, 0, 65536), nullptr);
}
