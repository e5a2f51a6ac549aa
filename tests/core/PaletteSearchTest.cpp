/*
 * Compares palette lookups with a slow linear search that serves as the reference. The first tests
 * drive FindNearestColor, which must give the exact index of the reference with or without a
 * CNearestColorCache, even as one cache object moves between palettes. The PaletteCacheTest group
 * drives NearestPaletteIndex, whose answers depend on whether the palette address was registered:
 * unregistered palettes are searched in full, while registered ones keep one answer per colour
 * cell. Registrations are shared by the whole process, so the order of calls inside a test
 * matters, and the fixture removes them afterwards.
 */
#include "core/PaletteSearch.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace
{

// Entries of `stride` bytes: blue, green, red, then filler.
std::vector<uint8_t> RandomPalette(std::mt19937& rng, int count, int stride, int levels)
{
    // The 0xEE filler stays in the bytes beyond the third, so a search that steps by the wrong
    // stride or reads a filler byte as colour tends to give a different index.
    std::vector<uint8_t> p(static_cast<size_t>(count * stride), 0xEE);
    // Below 256 levels the values are spread evenly over 0 to 255: 4 levels give 0, 85, 170 and
    // 255. At least 2 levels are needed, since the scaling divides by levels - 1.
    std::uniform_int_distribution<int> level(0, levels - 1);
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < 3; ++c)
            p[static_cast<size_t>(i * stride + c)] =
                static_cast<uint8_t>(levels == 256 ? level(rng) : level(rng) * 255 / (levels - 1));
    return p;
}

// Slow reference: the first entry of least squared distance.
int BruteForce(int r, int g, int b, const std::vector<uint8_t>& p, int count, int stride)
{
    // A negative best means that no entry has been measured yet. The strict comparison below then
    // keeps the lower index when distances are equal, and the tests demand the same tie rule from
    // the library.
    long best = -1;
    int bestIndex = 0;
    for (int i = 0; i < count; ++i)
    {
        const uint8_t* e = &p[static_cast<size_t>(i * stride)];
        const long d = (long)(e[2] - r) * (e[2] - r) + (long)(e[1] - g) * (e[1] - g) + (long)(e[0] - b) * (e[0] - b);
        if (best < 0 || d < best)
        {
            best = d;
            bestIndex = i;
        }
    }
    return bestIndex;
}

TEST(PaletteSearchTest, MatchesBruteForceOnRandomPalettes)
{
    std::mt19937 rng(20240611);
    struct Shape
    {
        int count, stride, levels;
    };
    // Few levels give many duplicate entries and equal distances.
    const Shape shapes[] = {{1, 4, 256}, {2, 4, 256},   {16, 4, 256}, {256, 4, 256},
                            {256, 4, 4}, {100, 3, 256}, {37, 5, 3},   {300, 4, 6}};
    // The shapes cover a single entry, packed entries without filler (stride 3), an odd stride of
    // 5, and 300 entries, where an index no longer fits in a byte.
    for (const Shape& s : shapes)
    {
        SCOPED_TRACE(testing::Message() << s.count << " entries, stride " << s.stride << ", levels " << s.levels);
        const std::vector<uint8_t> palette = RandomPalette(rng, s.count, s.stride, s.levels);
        // Each shape starts with a new cache, so its first pass cannot use answers from the
        // palette before it.
        auto cache = std::make_unique<CNearestColorCache>();
        std::vector<uint8_t> colors;
        for (int n = 0; n < 3000; ++n)
            colors.push_back(static_cast<uint8_t>(rng()));
        for (int pass = 0; pass < 2; ++pass)  // the second pass answers from the hash
        {
            // The 3000 random bytes are read in threes as 1000 colours. Both passes use the same
            // list, so the second repeats each colour for the same palette and cache.
            for (size_t n = 0; n + 2 < colors.size(); n += 3)
            {
                const int r = colors[n], g = colors[n + 1], b = colors[n + 2];
                const int expected = BruteForce(r, g, b, palette, s.count, s.stride);
                // The index itself is compared, not just the distance, so a different entry that
                // is equally near also fails.
                ASSERT_EQ(FindNearestColor(r, g, b, palette.data(), s.count, s.stride), expected)
                    << r << "," << g << "," << b;
                ASSERT_EQ(FindNearestColor(r, g, b, palette.data(), s.count, s.stride, cache.get()), expected)
                    << r << "," << g << "," << b << " cached, pass " << pass;
            }
        }
    }
}

// With the cache, the bucket list runs in bound order: here entry 1 comes
// first (inside the cube) but entry 0 is as near and has the lower index.
TEST(PaletteSearchTest, EqualDistanceGivesLowerIndex)
{
    // Red 64 is 4 away from both entries, a squared distance of 16 each, so index 0 must win. Red
    // 65 gives 25 against 9, so entry 1 wins outright.
    const uint8_t palette[] = {0, 0, 60, 0,   // red 60
                               0, 0, 68, 0};  // red 68
    CNearestColorCache cache;
    EXPECT_EQ(FindNearestColor(64, 0, 0, palette, 2, 4), 0);
    EXPECT_EQ(FindNearestColor(64, 0, 0, palette, 2, 4, &cache), 0);
    EXPECT_EQ(FindNearestColor(65, 0, 0, palette, 2, 4, &cache), 1);
}

TEST(PaletteSearchTest, CacheFollowsPaletteChanges)
{
    std::mt19937 rng(99);
    std::vector<uint8_t> a = RandomPalette(rng, 64, 4, 256);
    std::vector<uint8_t> b = RandomPalette(rng, 200, 4, 256);
    // One cache serves three alternating requests: 64 entries of a, 200 of b, then the first 10 of
    // b. The last two share an address, so the cache has to notice the count as well as the
    // pointer.
    CNearestColorCache cache;
    for (int n = 0; n < 2000; ++n)
    {
        const int r = rng() & 255, g = rng() & 255, bl = rng() & 255;
        ASSERT_EQ(FindNearestColor(r, g, bl, a.data(), 64, 4, &cache), BruteForce(r, g, bl, a, 64, 4));
        ASSERT_EQ(FindNearestColor(r, g, bl, b.data(), 200, 4, &cache), BruteForce(r, g, bl, b, 200, 4));
        // Fewer entries of the same palette: no stale index beyond the count.
        ASSERT_EQ(FindNearestColor(r, g, bl, b.data(), 10, 4, &cache), BruteForce(r, g, bl, b, 10, 4));
    }

    // Entries changed in place: Invalidate makes the cache forget.
    std::vector<uint8_t> c = RandomPalette(rng, 50, 4, 256);
    // This search fills the cache for c before its entries change.
    EXPECT_EQ(FindNearestColor(10, 20, 30, c.data(), 50, 4, &cache), BruteForce(10, 20, 30, c, 50, 4));
    // Entry 49 becomes blue 30, green 20, red 10, exactly the colour searched for, so its distance
    // drops to 0. Address and count stay the same, so the arguments of the next call do not reveal
    // the change.
    c[4 * 49 + 0] = 30;
    c[4 * 49 + 1] = 20;
    c[4 * 49 + 2] = 10;
    cache.Invalidate();
    EXPECT_EQ(FindNearestColor(10, 20, 30, c.data(), 50, 4, &cache), BruteForce(10, 20, 30, c, 50, 4));
}

TEST(PaletteSearchTest, NoEntries)
{
    const uint8_t one[] = {1, 2, 3, 0};
    CNearestColorCache cache;
    // A null palette, a zero count and a negative count all give index 0 here, whereas
    // NearestPaletteIndex answers -1 for a null palette.
    EXPECT_EQ(FindNearestColor(1, 2, 3, nullptr, 5, 4), 0);
    EXPECT_EQ(FindNearestColor(1, 2, 3, one, 0, 4), 0);
    EXPECT_EQ(FindNearestColor(1, 2, 3, one, -3, 4, &cache), 0);
}

// Registered palettes are process-wide: every test leaves none behind.
class PaletteCacheTest : public ::testing::Test
{
protected:
    // Runs even when an ASSERT has ended the test early. Addresses that were not registered, or
    // were already removed, may be passed too; the call just returns a status.
    void TearDown() override
    {
        for (const void* p : m_used)
            UnregisterPaletteCache(p);
    }

    // Notes the address for TearDown and hands it back for registration. The vector must not be
    // resized while the address is in use, because its data could move.
    const uint8_t* Use(const std::vector<uint8_t>& palette)
    {
        m_used.push_back(palette.data());
        return palette.data();
    }

    std::vector<const void*> m_used;  // addresses only: the palettes may be gone
};

int Cell(int r, int g, int b)
{
    // Keeps the top 5 bits of red, 6 of green and 5 of blue, giving 65536 cells. Both (8, 0, 0)
    // and (9, 1, 2) become 1 << 11 = 2048, as the low bits that differ are dropped.
    return (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3);
}

// Entry 0 is (8, 0, 0) and entry 1 (9, 1, 2): one colour cell, two answers.
const std::vector<uint8_t> kCellPair = {0, 0, 8, 0, 2, 1, 9, 0};

TEST_F(PaletteCacheTest, UnregisteredPaletteSearchesInFull)
{
    std::mt19937 rng(7);
    const std::vector<uint8_t> palette = RandomPalette(rng, 300, 4, 256);
    for (int n = 0; n < 3000; ++n)
    {
        const int r = rng() & 255, g = rng() & 255, b = rng() & 255;
        // Without registration the answer must be exact for each colour, and with 300 entries it
        // may exceed 255.
        ASSERT_EQ(NearestPaletteIndex(r, g, b, palette.data(), 300), BruteForce(r, g, b, palette, 300, 4));
    }
    EXPECT_EQ(NearestPaletteIndex(1, 2, 3, nullptr, 16), -1);
    EXPECT_EQ(NearestPaletteIndex(1, 2, 3, nullptr, 0), -1);
}

TEST_F(PaletteCacheTest, RegisteredPaletteAnswersPerCell)
{
    const uint8_t* pair = Use(kCellPair);
    ASSERT_EQ(Cell(8, 0, 0), Cell(9, 1, 2));
    // Asking for (9, 1, 2) first fixes the shared cell at 1, so (8, 0, 0) also gets 1 although
    // entry 0 matches it exactly.
    RegisterPaletteCache(pair, 2);
    EXPECT_EQ(NearestPaletteIndex(9, 1, 2, pair, 2), 1);
    EXPECT_EQ(NearestPaletteIndex(8, 0, 0, pair, 2), 1) << "the cell keeps its first answer";

    // Registering again starts with every cell unknown.
    EXPECT_EQ(UnregisterPaletteCache(pair), 0);
    // While unregistered, the same colour is searched in full and gives 0. After the new
    // registration it is asked first, so this time the cell is fixed at 0 for both colours.
    EXPECT_EQ(NearestPaletteIndex(8, 0, 0, pair, 2), 0);
    RegisterPaletteCache(pair, 2);
    EXPECT_EQ(NearestPaletteIndex(8, 0, 0, pair, 2), 0);
    EXPECT_EQ(NearestPaletteIndex(9, 1, 2, pair, 2), 0);

    // Every answer is the full search of the cell's first colour.
    std::mt19937 rng(11);
    const std::vector<uint8_t> palette = RandomPalette(rng, 256, 4, 256);
    RegisterPaletteCache(Use(palette), 256);
    // Mirrors the cache: -1 marks a cell not asked yet, and its first colour sets the expected
    // index. With 200000 draws over 65536 cells, a cell is asked about three times on average, so
    // repeats are well covered.
    std::vector<int> first(65536, -1);
    for (int n = 0; n < 200000; ++n)
    {
        const int r = rng() & 255, g = rng() & 255, b = rng() & 255;
        int& expected = first[static_cast<size_t>(Cell(r, g, b))];
        if (expected < 0)
            expected = BruteForce(r, g, b, palette, 256, 4);
        ASSERT_EQ(NearestPaletteIndex(r, g, b, palette.data(), 256), expected) << r << "," << g << "," << b;
    }
}

TEST_F(PaletteCacheTest, FourSlots)
{
    std::mt19937 rng(5);
    std::vector<std::vector<uint8_t>> palettes;
    for (int i = 0; i < 5; ++i)
        palettes.push_back(RandomPalette(rng, 16, 4, 256));
    for (const std::vector<uint8_t>& p : palettes)
        Use(p);
    // This palette shows whether it is cached. After asking (9, 1, 2), the colour (8, 0, 0) gives
    // 0 in a full search but 1 from a shared cell.
    const uint8_t* fifth = Use(kCellPair);

    RegisterPaletteCache(palettes[0].data(), 16);
    RegisterPaletteCache(palettes[0].data(), 16);  // already registered: no second slot
    for (int i = 1; i < 4; ++i)
        RegisterPaletteCache(palettes[static_cast<size_t>(i)].data(), 16);
    RegisterPaletteCache(fifth, 2);  // all slots used: nothing
    EXPECT_EQ(NearestPaletteIndex(9, 1, 2, fifth, 2), 1);
    EXPECT_EQ(NearestPaletteIndex(8, 0, 0, fifth, 2), 0) << "the fifth palette searches in full";
    EXPECT_EQ(UnregisterPaletteCache(fifth), -1);

    // The return value is the number of palettes still registered, so removing one of four gives
    // 3. An address that is not registered gives -1.
    EXPECT_EQ(UnregisterPaletteCache(palettes[1].data()), 3);
    RegisterPaletteCache(fifth, 2);  // the freed slot is taken
    EXPECT_EQ(NearestPaletteIndex(9, 1, 2, fifth, 2), 1);
    EXPECT_EQ(NearestPaletteIndex(8, 0, 0, fifth, 2), 1);
    EXPECT_EQ(UnregisterPaletteCache(palettes[1].data()), -1);
    // Null gives 0 and removes nothing: four palettes are registered at this point, and the next
    // removal still leaves 3.
    EXPECT_EQ(UnregisterPaletteCache(nullptr), 0);

    // The slots are emptied in a different order from the one they were filled in, and the count
    // must still fall to 0. Palette 4 was never registered, hence the final -1.
    EXPECT_EQ(UnregisterPaletteCache(fifth), 3);
    EXPECT_EQ(UnregisterPaletteCache(palettes[3].data()), 2);
    EXPECT_EQ(UnregisterPaletteCache(palettes[0].data()), 1);
    EXPECT_EQ(UnregisterPaletteCache(palettes[2].data()), 0);
    EXPECT_EQ(UnregisterPaletteCache(palettes[4].data()), -1);
}

// The cache never answers an index the caller's palette lacks.
TEST_F(PaletteCacheTest, NoStaleOrOversizedAnswers)
{
    const uint8_t* pair = Use(kCellPair);
    RegisterPaletteCache(pair, 2);
    EXPECT_EQ(NearestPaletteIndex(9, 1, 2, pair, 2), 1);
    EXPECT_EQ(NearestPaletteIndex(9, 1, 2, pair, 1), 0) << "a different count searches the given entries";
    // The call with count 1 left the registration alone: the cell still holds 1, where a full
    // search would give 0.
    EXPECT_EQ(NearestPaletteIndex(8, 0, 0, pair, 2), 1);

    // Bytes cannot hold indices of larger palettes: they are never registered.
    std::mt19937 rng(300);
    const std::vector<uint8_t> big = RandomPalette(rng, 300, 4, 256);
    RegisterPaletteCache(Use(big), 300);
    EXPECT_EQ(UnregisterPaletteCache(big.data()), -1);
    // The colour of the last entry is searched so that the expected index normally lies beyond
    // 255, where storing it in a byte would cut it short.
    const uint8_t* e = &big[299 * 4];
    EXPECT_EQ(NearestPaletteIndex(e[2], e[1], e[0], big.data(), 300), BruteForce(e[2], e[1], e[0], big, 300, 4));

    const std::vector<uint8_t> one = {1, 2, 3, 0};
    // Neither a zero count nor a null palette may take a slot. The last line confirms it: removing
    // pair leaves 0, so nothing else was registered.
    RegisterPaletteCache(Use(one), 0);
    RegisterPaletteCache(nullptr, 16);
    EXPECT_EQ(UnregisterPaletteCache(one.data()), -1);
    EXPECT_EQ(UnregisterPaletteCache(pair), 0);
}
}  // namespace
