/*
 * Checks the colour lookup table from its levels up to whole rows of pixels. A CColorGrid holds
 * the levels of up to five input channels, SpaceLevelsByLightness places them, and CColorLut takes
 * its node values from a CPixelConverter and interpolates between them in Apply. The helpers
 * supply converters with predictable outputs, random grids, and ReferenceApply, a slow
 * interpolation that Apply must match byte for byte. Levels have to be final before a table is
 * built, because the table holds values converted at those levels.
 */
#include "filter/ColorLut.h"
#include "filter/ColorSpace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "support/Fnv1a.h"

namespace
{

// Five input bytes hashed into five output bytes, so every node differs.
class CHashConverter : public CPixelConverter
{
public:
    CHashConverter() : CPixelConverter(&kSrgbD50Space, keLabScaleFull) {}
    // Reads five source bytes and writes five results whatever the table's channel counts are, so
    // both buffers need room for five.
    void Convert(const uint8_t* source, uint8_t* destination) const override
    {
        for (int o = 0; o < 5; ++o)
            destination[o] = Hash(source, o);
    }
    static uint8_t Hash(const uint8_t* s, int o)
    {
        // The output index shifts the starting value, so each of the five bytes is a different
        // hash of the same input.
        const uint32_t h = test_support::Fnv1a(test_support::kFnvBasis + 977u * o, s, 5);
        return uint8_t(h ^ (h >> 13) ^ (h >> 24));
    }
};

// Writes the given value for each of the four corners of a 2 x 2 lattice.
class CCornerConverter : public CPixelConverter
{
public:
    explicit CCornerConverter(const uint8_t (&values)[4])
        : CPixelConverter(&kSrgbD50Space, keLabScaleFull), m_values{values[0], values[1], values[2], values[3]}
    {
    }
    void Convert(const uint8_t* source, uint8_t* destination) const override
    {
        // Channel 0 at 255 adds 1 and channel 1 at 255 adds 2, so (0, 255) picks value 2. This
        // works because a two-level channel has its nodes at 0 and 255. Only one byte is written,
        // which suits a table with one output.
        destination[0] = m_values[(source[0] == 255) + 2 * (source[1] == 255)];
    }

private:
    uint8_t m_values[4];
};

// The grid behind the Lab and RGB tables: the three colour channels share one set of levels, and
// channels 3 and 4 keep a single level.
CColorGrid LightnessGrid30()
{
    CColorGrid grid(30, 30, 30, 1, 1);
    for (int j = 0; j < 3; ++j)
        SpaceLevelsByLightness(grid, j, kSrgbD50Space, 0, 255);
    return grid;
}

std::vector<int> Levels(const CColorGrid& grid, int channel)
{
    std::vector<int> levels;
    for (int i = 0; i < grid.GetLevelCount(channel); ++i)
        levels.push_back(grid.GetLevel(channel, i));
    return levels;
}

template <class TLevels>
std::array<int, 5> Counts(const TLevels& grid)
{
    std::array<int, 5> counts;
    for (int j = 0; j < 5; ++j)
        counts[j] = grid.GetLevelCount(j);
    return counts;
}

// Random strictly ascending levels from 0 to 255 for every channel.
void RandomizeLevels(CColorGrid& grid, std::mt19937& rng)
{
    for (int j = 0; j < 5; ++j)
    {
        const int n = grid.GetLevelCount(j);
        // A channel with one level cannot hold both 0 and 255, so it keeps the level it has.
        if (n < 2)
            continue;
        // Shuffling 1 to 254 and keeping the first n - 2 gives distinct values, so the sorted
        // levels rise strictly, as CColorLut demands. With n at most 256 the resize never asks for
        // more than the 254 there are.
        std::vector<int> inner(254);
        std::iota(inner.begin(), inner.end(), 1);
        std::shuffle(inner.begin(), inner.end(), rng);
        inner.resize(n - 2);
        std::sort(inner.begin(), inner.end());
        grid.SetLevel(j, 0, 0);
        for (int i = 0; i < n - 2; ++i)
            grid.SetLevel(j, i + 1, uint8_t(inner[i]));
        grid.SetLevel(j, n - 1, 255);
    }
}

// Slow interpolation straight from the grid and the converter: cells found by
// search, channels sorted by weight, corner values converted on demand.
void ReferenceApply(const CColorGrid& grid, const CPixelConverter& converter, int inputs, int outputs,
                    const uint8_t* source, uint8_t* destination)
{
    // One input is not interpolated: the byte is converted directly with the other inputs at 0, so
    // the grid's levels have no effect here.
    if (inputs == 1)
    {
        uint8_t in[5] = {source[0], 0, 0, 0, 0}, out[5] = {};
        converter.Convert(in, out);
        std::memcpy(destination, out, outputs);
        return;
    }
    std::vector<int> cell(inputs), weight(inputs), order(inputs);
    for (int j = 0; j < inputs; ++j)
    {
        const std::vector<int> L = Levels(grid, j);
        int c = 0;
        // Stops at the last cell, so that L[c + 1] exists. A source of 255 therefore ends up in
        // that cell with weight 256.
        while (c + 2 < int(L.size()) && L[c + 1] <= source[j])
            ++c;
        cell[j] = c;
        // The position inside the cell in 256ths, rounded down: 100 between 0 and 255 gives 25600
        // / 255 = 100.
        weight[j] = (source[j] - L[c]) * 256 / (L[c + 1] - L[c]);
    }
    std::iota(order.begin(), order.end(), 0);
    // The walk below climbs the channel with the largest weight first. Equal weights may go in
    // either order, since the node between them gets a coefficient of 0.
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) { return weight[x] > weight[y]; });

    std::vector<int> index(5, 0);
    for (int j = 0; j < inputs; ++j)
        index[j] = cell[j];
    // Starting at half of 256 makes the final shift round to nearest.
    std::vector<int> sums(outputs, 128);
    for (int m = 0; m <= inputs; ++m)
    {
        // Each step moves one more channel to its upper level, so the walk runs from the lowest
        // corner of the cell to the highest over inputs + 1 nodes.
        if (m > 0)
            ++index[order[m - 1]];
        // The coefficients are the differences between neighbouring weights and add up to 256.
        // Weights of 200 and 100 give 56, 100 and 100.
        const int coefficient = m == 0       ? 256 - weight[order[0]]
                                : m < inputs ? weight[order[m - 1]] - weight[order[m]]
                                             : weight[order[inputs - 1]];
        uint8_t in[5], out[5] = {};
        for (int j = 0; j < 5; ++j)
            in[j] = grid.GetLevel(j, index[j]);
        converter.Convert(in, out);
        for (int o = 0; o < outputs; ++o)
            sums[o] += coefficient * out[o];
    }
    // The largest sum, 255 * 256 + 128 = 65408, still shifts down to 255, so the byte cannot
    // overflow.
    for (int o = 0; o < outputs; ++o)
        destination[o] = uint8_t(sums[o] >> 8);
}

// ---------------------------------------------------------------------------

TEST(ColorGrid, CountsAreCheckedAndCollapse)
{
    struct CCase
    {
        std::array<int, 5> requested;
        std::array<int, 5> expected;  // all 0: refused
    };
    // Counts run from 1 to 256, and the first channel needs at least 2. After a count of 1 the
    // later channels collapse to 1. The range check covers collapsed channels as well, so {30, 30,
    // 30, 1, 257} is refused.
    const CCase cases[] = {
        {{30, 30, 30, 1, 1}, {30, 30, 30, 1, 1}},
        {{30, 1, 30, 30, 30}, {30, 1, 1, 1, 1}},
        {{2, 256, 7, 1, 9}, {2, 256, 7, 1, 1}},
        {{1, 30, 30, 1, 1}, {}},
        {{257, 30, 30, 1, 1}, {}},
        {{30, 0, 30, 1, 1}, {}},
        {{30, 30, 30, 1, 257}, {}},
        {{30, 30, -1, 1, 1}, {}},
    };
    for (const CCase& c : cases)
    {
        const auto& r = c.requested;
        if (c.expected[0] == 0)
        {
            EXPECT_THROW(CColorGrid(r[0], r[1], r[2], r[3], r[4]), CLutRangeError) << r[0] << "," << r[1];
            continue;
        }
        const CColorGrid grid(r[0], r[1], r[2], r[3], r[4]);
        EXPECT_EQ(Counts(grid), c.expected);
    }
}

TEST(ColorGrid, LevelsStartEvenlySpreadAndAccessIsChecked)
{
    CColorGrid grid(30, 2, 256, 1, 1);
    const std::vector<int> levels = Levels(grid, 0);
    // This is 255 * i / 29 rounded to nearest, 14 being half of 29 rounded down: level 1 is 269 /
    // 29 = 9.
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(levels[i], (14 + 255 * i) / 29);
    EXPECT_EQ(Levels(grid, 1), (std::vector<int>{0, 255}));
    std::vector<int> identity(256);
    std::iota(identity.begin(), identity.end(), 0);
    EXPECT_EQ(Levels(grid, 2), identity);
    EXPECT_EQ(Levels(grid, 3), (std::vector<int>{0}));

    grid.SetLevel(0, 5, 77);
    EXPECT_EQ(grid.GetLevel(0, 5), 77);
    // A bad channel raises the index error, a bad level number the range error. Level 2 of channel
    // 1 is the first one past its two levels.
    EXPECT_THROW(grid.GetLevel(5, 0), CLutIndexError);
    EXPECT_THROW(grid.GetLevel(-1, 0), CLutIndexError);
    EXPECT_THROW(grid.GetLevelCount(5), CLutIndexError);
    EXPECT_THROW(grid.GetLevel(0, 30), CLutRangeError);
    EXPECT_THROW(grid.SetLevel(1, 2, 0), CLutRangeError);
    EXPECT_THROW(grid.SetLevel(0, -1, 0), CLutRangeError);
}

TEST(ColorGridPlacement, ThirtyLevelsEvenInLightness)
{
    const CColorGrid grid = LightnessGrid30();
    // The steps start at 12, narrow to 7 among the dark values and widen to 10 near the top. The
    // cell and weight test further down uses these levels in its arithmetic.
    const std::vector<int> expected = {0,   12,  21,  28,  35,  42,  49,  57,  65,  73,  81,  89,  97,  106, 115,
                                       123, 132, 141, 150, 159, 168, 178, 187, 197, 206, 216, 226, 236, 246, 255};
    for (int j = 0; j < 3; ++j)
        EXPECT_EQ(Levels(grid, j), expected) << j;
}

TEST(ColorGridPlacement, BoundsAreKeptInEitherOrder)
{
    CColorGrid a(20, 20, 1, 1, 1);
    SpaceLevelsByLightness(a, 0, kSrgbD50Space, 100, 200);
    SpaceLevelsByLightness(a, 1, kSrgbD50Space, 200, 100);
    const std::vector<int> levels = Levels(a, 0);
    EXPECT_EQ(levels, Levels(a, 1));
    EXPECT_TRUE(std::is_sorted(levels.begin(), levels.end()));
    EXPECT_EQ(std::adjacent_find(levels.begin(), levels.end()), levels.end());
    for (int must : {0, 100, 200, 255})
        EXPECT_NE(std::find(levels.begin(), levels.end(), must), levels.end()) << must;
    // Of the 20 levels, 0, 100, 200 and 255 are fixed; the other 16 must all fall strictly inside
    // the bounds.
    EXPECT_EQ(std::count_if(levels.begin(), levels.end(), [](int v) { return v > 100 && v < 200; }), 16);
}

TEST(ColorGridPlacement, FillsNarrowRangesThenSplitsGaps)
{
    // Between 10 and 12 only 11 fits; the rest come from halving the widest gaps.
    CColorGrid grid(8, 256, 1, 1, 1);
    // The levels 0, 10, 11, 12 and 255 take five of the eight places, and three splits fill the
    // rest. The split at 133 leaves gaps of 121 and 122, which is why the upper one goes next.
    SpaceLevelsByLightness(grid, 0, kSrgbD50Space, 10, 12);
    // 12..255 splits at 133, then 133..255 at 194, then 12..133 at 72.
    EXPECT_EQ(Levels(grid, 0), (std::vector<int>{0, 10, 11, 12, 72, 133, 194, 255}));

    // Every byte value once for 256 levels.
    SpaceLevelsByLightness(grid, 1, kSrgbD50Space, 0, 255);
    std::vector<int> identity(256);
    std::iota(identity.begin(), identity.end(), 0);
    EXPECT_EQ(Levels(grid, 1), identity);

    // A channel out of range or with one level is left alone.
    const std::vector<int> before = Levels(grid, 0);
    SpaceLevelsByLightness(grid, 5, kSrgbD50Space, 0, 255);
    SpaceLevelsByLightness(grid, 2, kSrgbD50Space, 0, 255);
    EXPECT_EQ(Levels(grid, 0), before);
    EXPECT_EQ(Levels(grid, 2), (std::vector<int>{0}));
}

TEST(ColorGridPlacement, InsertAndSplitKeepASortedSet)
{
    CColorGrid grid(5, 1, 1, 1, 1);
    // k counts the levels in use, which sit sorted at the front of the channel. Each call takes
    // the count and returns the new one, so starting at 0 overwrites the levels the grid was
    // created with.
    int k = 0;
    for (int v : {200, 0, 40, 40, 255, 7, 100})
        k = InsertLevel(grid, 0, k, uint8_t(v));
    EXPECT_EQ(k, 5);  // the duplicate 40 is ignored, and 100 finds no room
    EXPECT_EQ(Levels(grid, 0), (std::vector<int>{0, 7, 40, 200, 255}));

    // Gaps 0-100 and 100-200 tie: the lower one is split.
    CColorGrid tie(4, 1, 1, 1, 1);
    k = 0;
    for (int v : {0, 100, 200})
        k = InsertLevel(tie, 0, k, uint8_t(v));
    EXPECT_EQ(SplitWidestGap(tie, 0, k), 4);
    EXPECT_EQ(Levels(tie, 0), (std::vector<int>{0, 50, 100, 200}));

    // No gap wider than 1: nothing to split.
    CColorGrid dense(4, 1, 1, 1, 1);
    k = 0;
    for (int v : {0, 1, 2})
        k = InsertLevel(dense, 0, k, uint8_t(v));
    // The count comes back unchanged, which is how a caller can tell that no further level was
    // added.
    EXPECT_EQ(SplitWidestGap(dense, 0, k), 3);
}

// ---------------------------------------------------------------------------

TEST(ColorLutBuild, BadCountsAndGridsAreRefused)
{
    const CHashConverter converter;
    CColorGrid grid(4, 4, 4, 4, 4);
    EXPECT_THROW(CColorLut(6, 3, grid, &converter), CLutIndexError);
    EXPECT_THROW(CColorLut(0, 3, grid, &converter), CLutIndexError);
    EXPECT_THROW(CColorLut(3, 0, grid, &converter), CLutIndexError);
    EXPECT_THROW(CColorLut(3, 6, grid, &converter), CLutIndexError);
    EXPECT_THROW(CColorLut(3, 3, grid, nullptr), CLutStateError);

    // An input channel with one level cannot interpolate.
    CColorGrid flat(4, 4, 1, 1, 1);
    EXPECT_THROW(CColorLut(3, 3, flat, &converter), CLutRangeError);

    // Levels must rise strictly from 0 to 255.
    struct CBadLevel
    {
        int channel, index, value;
    };
    // In order: a repeat of 0, a drop below 85, a start above 0, an end below 255, and a value
    // above the 170 that follows it.
    for (const CBadLevel& bad :
         {CBadLevel{0, 1, 0}, CBadLevel{1, 2, 50}, CBadLevel{2, 0, 1}, CBadLevel{0, 3, 254}, CBadLevel{1, 1, 200}})
    {
        CColorGrid g(4, 4, 4, 1, 1);  // levels 0, 85, 170, 255
        g.SetLevel(bad.channel, bad.index, uint8_t(bad.value));
        EXPECT_THROW(CColorLut(3, 3, g, &converter), CLutRangeError) << bad.channel << "/" << bad.index;
    }

    // Fill from a grid of other counts would overrun the table.
    CColorGrid base(4, 4, 4, 1, 1);
    CColorLut lut(3, 3, base, &converter);
    EXPECT_THROW(lut.Fill(CColorGrid(5, 4, 4, 1, 1)), CLutRangeError);
    EXPECT_THROW(lut.GetLevelCount(5), CLutIndexError);
    // Five inputs give 2^5 = 32 corners, numbered from 0, so 32 is one past the highest.
    EXPECT_THROW(lut.GetCornerOffset(32), CLutIndexError);
}

TEST(ColorLutBuild, TooLargeALatticeIsRefused)
{
    const CHashConverter converter;
    // The lattice has 2^33 nodes of 5 bytes each. In 32 bits that product wraps to 0, so a size
    // computed that narrowly would look small enough.
    const CColorGrid grid(256, 256, 256, 256, 2);
    EXPECT_THROW(CColorLut(5, 5, grid, &converter), CLutRangeError);
}

TEST(ColorLutBuild, CellsWeightsAndCornersOfTheLightnessGrid)
{
    const CColorGrid grid = LightnessGrid30();
    const CRgbToLab converter(&kSrgbD50Space, keLabScaleFull);
    const CColorLut lut(3, 3, grid, &converter);

    EXPECT_EQ(lut.GetKind(), 0);
    EXPECT_EQ(lut.GetInputCount(), 3);
    EXPECT_EQ(lut.GetOutputCount(), 3);
    EXPECT_EQ(Counts(lut), (std::array<int, 5>{30, 30, 30, 1, 1}));
    EXPECT_EQ(lut.GetTableSize(), 30u * 30u * 30u * 3u);

    // 11 lies in cell 0 between levels 0 and 12: 11 * 256 / 12 = 234. A value equal to a level
    // starts that level's cell with weight 0, except 255, which ends the last cell, 28, with
    // weight 256.
    EXPECT_EQ(lut.GetCell(0, 11), 0);
    EXPECT_EQ(lut.GetWeight(0, 11), 234);
    EXPECT_EQ(lut.GetCell(1, 12), 1);
    EXPECT_EQ(lut.GetWeight(1, 12), 0);
    EXPECT_EQ(lut.GetCell(2, 254), 28);
    EXPECT_EQ(lut.GetWeight(2, 254), (254 - 246) * 256 / 9);
    EXPECT_EQ(lut.GetCell(2, 255), 28);
    EXPECT_EQ(lut.GetWeight(2, 255), 256);

    // Bit j of the corner number goes one level up in channel j. With three output bytes a node,
    // channel 0 steps by 3, channel 1 by 30 * 3 = 90 and channel 2 by 30 * 90 = 2700; corner 7
    // takes all three.
    EXPECT_EQ(lut.GetCornerOffset(0), 0);
    EXPECT_EQ(lut.GetCornerOffset(1), 3);
    EXPECT_EQ(lut.GetCornerOffset(2), 90);
    EXPECT_EQ(lut.GetCornerOffset(4), 2700);
    EXPECT_EQ(lut.GetCornerOffset(7), 2793);
}

// On a node every weight is 0 or 256, so one corner gets the whole coefficient and rounding cannot
// alter its byte.
TEST(ColorLutApply, LatticeNodesGiveTheConverterExactly)
{
    const CColorGrid grid = LightnessGrid30();
    const CRgbToLab toLab(&kSrgbD50Space, keLabScaleFull);
    const CLabToRgb toRgb(&kSrgbD50Space, keLabScaleFull);
    const CColorLut labLut(3, 3, grid, &toLab);
    const CColorLut rgbLut(3, 3, grid, &toRgb);

    std::mt19937 rng(42);
    std::uniform_int_distribution<int> level(0, 29);
    for (int n = 0; n < 500; ++n)
    {
        const uint8_t pixel[3] = {grid.GetLevel(0, level(rng)), grid.GetLevel(1, level(rng)),
                                  grid.GetLevel(2, level(rng))};
        for (const auto& pair : {std::make_pair(&labLut, static_cast<const CPixelConverter*>(&toLab)),
                                 std::make_pair(&rgbLut, static_cast<const CPixelConverter*>(&toRgb))})
        {
            uint8_t viaLut[3], direct[3];
            // The last two arguments are the source and destination strides in bytes; 0 means
            // packed pixels.
            pair.first->Apply(pixel, viaLut, 1, 0, 0);
            pair.second->Convert(pixel, direct);
            EXPECT_EQ(std::memcmp(viaLut, direct, 3), 0);
        }
    }

    const uint8_t white[3] = {255, 255, 255};
    uint8_t lab[3];
    labLut.Apply(white, lab, 1, 3, 3);
    EXPECT_EQ(lab[0], 255);
    EXPECT_EQ(lab[1], 128);
    EXPECT_EQ(lab[2], 128);
}

TEST(ColorLutApply, TwoInputWorkedExample)
{
    const uint8_t corners[4] = {0, 50, 100, 200};  // lowest, +ch0, +ch1, far corner
    const CCornerConverter converter(corners);
    const CColorGrid grid(2, 2, 1, 1, 1);
    const CColorLut lut(2, 1, grid, &converter);
    EXPECT_EQ(lut.GetWeight(0, 100), 100);
    EXPECT_EQ(lut.GetWeight(1, 200), 200);
    const uint8_t source[2] = {100, 200};
    uint8_t out = 0;
    lut.Apply(source, &out, 1, 0, 0);
    // Channel 1 has the larger weight, so the walk goes lowest, +ch1, far corner: 56 * 0 + 100 *
    // 100 + 100 * 200 + 128 = 30128, and 30128 >> 8 = 117. The corner worth 50 plays no part.
    EXPECT_EQ(out, 117);
}

// Every input count 1..5 and output count 1..5 over random grids and pixels.
TEST(ColorLutApply, MatchesSlowReferenceOnRandomInputs)
{
    const CHashConverter converter;
    std::mt19937 rng(20240611);
    // Level caps by input count keep the lattice small: 24 levels give at most 13824 nodes for
    // three inputs, and 5 levels give 3125 for five. Entry 0 is unused.
    const int maxLevels[6] = {0, 2, 40, 24, 9, 5};
    for (int inputs = 1; inputs <= 5; ++inputs)
    {
        for (int outputs = 1; outputs <= 5; ++outputs)
        {
            std::uniform_int_distribution<int> levelCount(2, std::max(2, maxLevels[inputs]));
            int counts[5] = {1, 1, 1, 1, 1};
            for (int j = 0; j < std::max(inputs, 2); ++j)
                counts[j] = levelCount(rng);
            CColorGrid grid(counts[0], counts[1], counts[2], counts[3], counts[4]);
            RandomizeLevels(grid, rng);
            const CColorLut lut(inputs, outputs, grid, &converter);

            std::uniform_int_distribution<int> byte(0, 255);
            std::vector<uint8_t> source(400 * inputs), destination(400 * outputs);
            for (size_t i = 0; i < source.size(); ++i)
            {
                // Some pixels on levels and on 255, most anywhere.
                const int j = int(i % inputs);
                // Of the 256 picks, 40 land on a level, where a weight is 0 or 256, and 10 give
                // 255. No channel has more than 40 levels, so every level can be chosen.
                const int pick = byte(rng);
                source[i] = uint8_t(pick < 40   ? grid.GetLevel(j, pick % grid.GetLevelCount(j))
                                    : pick < 50 ? 255
                                                : byte(rng));
            }
            lut.Apply(source.data(), destination.data(), 400, 0, 0);
            for (int p = 0; p < 400; ++p)
            {
                uint8_t expected[5];
                ReferenceApply(grid, converter, inputs, outputs, &source[p * inputs], expected);
                ASSERT_EQ(std::memcmp(&destination[p * outputs], expected, outputs), 0)
                    << "inputs " << inputs << " outputs " << outputs << " pixel " << p;
            }
        }
    }
}

// Each pixel is converted twice, once as it is and once with its first channel taken from changed;
// the results must equal those of two separate Apply calls.
TEST(ColorLutApply, FirstChannelPairGivesTwoAppliesBytes)
{
    const CHashConverter converter;
    std::mt19937 rng(77);
    for (int round = 0; round < 6; ++round)
    {
        CColorGrid grid(2 + int(rng() % 30), 2 + int(rng() % 30), 2 + int(rng() % 30), 1, 1);
        RandomizeLevels(grid, rng);
        const CColorLut lut(3, 3, grid, &converter);
        const int count = 1 + int(rng() % 300);
        std::vector<uint8_t> source(size_t(count) * 3), changed(source.size() / 3), both(source.size());
        for (uint8_t& v : source)
            v = uint8_t(rng());
        for (int i = 0; i < count; ++i)
        {
            // Every fifth pixel keeps its first channel, so the case without a change is covered
            // too.
            changed[size_t(i)] = uint8_t(i % 5 == 0 ? source[size_t(i) * 3] : rng());
            both[size_t(i) * 3] = changed[size_t(i)];
            both[size_t(i) * 3 + 1] = source[size_t(i) * 3 + 1];
            both[size_t(i) * 3 + 2] = source[size_t(i) * 3 + 2];
        }
        std::vector<uint8_t> before(source.size()), after(source.size()), expectedBefore(source.size()),
            expectedAfter(source.size());
        lut.ApplyFirstChannelPair(source.data(), changed.data(), before.data(), after.data(), count);
        lut.Apply(source.data(), expectedBefore.data(), count, 0, 0);
        lut.Apply(both.data(), expectedAfter.data(), count, 0, 0);
        EXPECT_EQ(before, expectedBefore) << "round " << round;
        EXPECT_EQ(after, expectedAfter) << "round " << round;
    }
    CColorGrid grid(5, 5, 1, 1, 1);
    const CColorLut two(2, 3, grid, &converter);
    uint8_t pixel[3] = {1, 2, 3};
    EXPECT_THROW(two.ApplyFirstChannelPair(pixel, pixel, pixel, pixel, 1), CLutStateError);
}

TEST(ColorLutApply, InPlacePackedAndStridedAgree)
{
    const CHashConverter converter;
    CColorGrid grid(9, 7, 5, 1, 1);
    std::mt19937 rng(9);
    RandomizeLevels(grid, rng);
    for (int outputs : {2, 3, 4})
    {
        const CColorLut lut(3, outputs, grid, &converter);
        const int count = 67;
        std::vector<uint8_t> packed(count * 3);
        for (uint8_t& b : packed)
            b = uint8_t(rng());

        std::vector<uint8_t> packedOut(count * outputs);
        lut.Apply(packed.data(), packedOut.data(), count, 0, 0);

        // Strided: 5-byte source pixels, 6-byte destination pixels, guard bytes untouched.
        std::vector<uint8_t> strided(count * 5, 0xA5), stridedOut(count * 6 + 16, 0x5A);
        for (int p = 0; p < count; ++p)
            std::memcpy(&strided[p * 5], &packed[p * 3], 3);
        lut.Apply(strided.data(), stridedOut.data(), count, 5, 6);

        // In place with one stride, wide enough for either pixel size.
        std::vector<uint8_t> inPlace(count * 4 + 16, 0x3C);
        for (int p = 0; p < count; ++p)
            std::memcpy(&inPlace[p * 4], &packed[p * 3], 3);
        // Each result stays within its own 4-byte slot, so no write reaches a source pixel that is
        // still to be read.
        lut.Apply(inPlace.data(), inPlace.data(), count, 4, 4);

        for (int p = 0; p < count; ++p)
        {
            for (int o = 0; o < outputs; ++o)
            {
                ASSERT_EQ(stridedOut[p * 6 + o], packedOut[p * outputs + o]) << p;
                ASSERT_EQ(inPlace[p * 4 + o], packedOut[p * outputs + o]) << p;
            }
            for (int o = outputs; o < 6; ++o)
                ASSERT_EQ(stridedOut[p * 6 + o], 0x5A) << p;
            // Four outputs fill the whole slot, so only smaller results leave its last byte to
            // check.
            if (outputs < 4)
            {
                ASSERT_EQ(inPlace[p * 4 + 3], 0x3C) << p;
            }
        }
        for (int i = count * 6; i < count * 6 + 16; ++i)
            ASSERT_EQ(stridedOut[i], 0x5A);
        for (int i = count * 4; i < count * 4 + 16; ++i)
            ASSERT_EQ(inPlace[i], 0x3C);

        // The filter's form: packed 3-byte pixels converted in place.
        if (outputs == 3)
        {
            std::vector<uint8_t> row = packed;
            lut.Apply(row.data(), row.data(), count, 3, 3);
            EXPECT_EQ(row, packedOut);
        }

        // No pixels: nothing written.
        std::vector<uint8_t> untouched(8, 0x11);
        lut.Apply(packed.data(), untouched.data(), 0, 0, 0);
        // A negative count acts like 0.
        lut.Apply(packed.data(), untouched.data(), -3, 0, 0);
        EXPECT_EQ(untouched, std::vector<uint8_t>(8, 0x11));
    }
}

// Makes SetKind public next to the inherited constructors, so that a test can build an ordinary
// table and then switch how Apply reads it.
class CCurveLut : public CColorLut
{
public:
    using CColorLut::CColorLut;
    using CColorLut::SetKind;
};

TEST(ColorLutApply, CurveKindReadsOneTablePerChannel)
{
    const CHashConverter converter;
    const CColorGrid grid(30, 30, 30, 1, 1);
    CCurveLut lut(3, 3, grid, &converter);
    lut.SetKind(1);
    EXPECT_EQ(lut.GetKind(), 1);
    const uint8_t source[6] = {0, 17, 255, 200, 1, 99};
    uint8_t out[6];
    lut.Apply(source, out, 2, 0, 0);
    // The lattice bytes form no meaningful curve; only the lookup is checked, with channel i
    // reading its own block of 256 bytes.
    for (int p = 0; p < 2; ++p)
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(out[p * 3 + i], lut.GetTable()[256 * i + source[p * 3 + i]]);

    // Curves write one byte per input: refused where outputs differ or the table is short.
    CCurveLut narrow(3, 2, grid, &converter);
    EXPECT_THROW(narrow.SetKind(1), CLutStateError);
    // Eight nodes of 3 bytes make 24, fewer than the 768 that three curves need.
    CCurveLut small(3, 3, CColorGrid(2, 2, 2, 1, 1), &converter);
    EXPECT_THROW(small.SetKind(1), CLutStateError);
}

TEST(ColorLutBase, NameIsBoundedBothWays)
{
    const CHashConverter converter;
    CColorLut lut(1, 1, CColorGrid(2, 1, 1, 1, 1), &converter);
    char buffer[300];
    lut.GetName(buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "");

    // A name that is too long is cut to 255 characters rather than refused.
    const std::string longName(400, 'x');
    lut.SetName(longName.c_str());
    lut.GetName(buffer, sizeof(buffer));
    EXPECT_EQ(std::string(buffer), std::string(255, 'x'));

    lut.SetName("sRGB to Lab");
    // Room for four characters and the terminator, so GetName has to cut the name to fit.
    char small[5];
    lut.GetName(small, sizeof(small));
    EXPECT_STREQ(small, "sRGB");
    lut.SetName(nullptr);
    lut.GetName(buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "");
}

using test_support::Fnv1a;

// The two tables of the filter, pinned per build: their nodes go through pow
// and cbrt, whose last bits may differ between the two maths libraries.
#ifdef _WIN32
constexpr uint32_t kLabTableSum = 0xb77a728au;
constexpr uint32_t kRgbTableSum = 0xf2045dd7u;
#else
constexpr uint32_t kLabTableSum = 0xb77a728au;
constexpr uint32_t kRgbTableSum = 0xf2045dd7u;
#endif

// Comparing a table with its own converter cannot reveal a change in that converter. These sums
// pin the bytes themselves, so a change in level placement, conversion or node order shows up
// here.
TEST(ColorLutApply, FilterTablesChecksum)
{
    const CColorGrid grid = LightnessGrid30();
    const CRgbToLab toLab(&kSrgbD50Space, keLabScaleFull);
    const CLabToRgb toRgb(&kSrgbD50Space, keLabScaleFull);
    const CColorLut labLut(3, 3, grid, &toLab);
    const CColorLut rgbLut(3, 3, grid, &toRgb);
    EXPECT_EQ(Fnv1a(labLut.GetTable(), labLut.GetTableSize()), kLabTableSum);
    EXPECT_EQ(Fnv1a(rgbLut.GetTable(), rgbLut.GetTableSize()), kRgbTableSum);
}

}  // namespace
