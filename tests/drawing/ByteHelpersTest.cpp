#include "drawing/ByteHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{

constexpr size_t kGuard = 16;
constexpr uint8_t kGuardByte = 0xA5;

// A buffer of n bytes of random contents framed by guard bytes on both sides.
struct CGuarded
{
    explicit CGuarded(size_t n, std::mt19937& rng) : bytes(n + 2 * kGuard, kGuardByte), size(n)
    {
        for (size_t i = 0; i < n; ++i)
            bytes[kGuard + i] = static_cast<uint8_t>(rng());
    }
    uint8_t* data() { return bytes.data() + kGuard; }
    std::vector<uint8_t> Body() const
    {
        return std::vector<uint8_t>(bytes.begin() + kGuard, bytes.begin() + kGuard + size);
    }
    bool GuardsIntact() const
    {
        for (size_t i = 0; i < kGuard; ++i)
            if (bytes[i] != kGuardByte || bytes[kGuard + size + i] != kGuardByte)
                return false;
        return true;
    }
    std::vector<uint8_t> bytes;
    size_t size;
};

const int kStepSizes[] = {1, 2, 3, 4, 6, 8, 16};

}  // namespace

TEST(ByteHelpers, RepeatBytesMatchesNaiveRepetition)
{
    std::mt19937 rng(7);
    for (int length = 1; length <= 9; ++length)
        for (int times = 1; times <= 67; ++times)
        {
            const std::vector<uint8_t> src = CGuarded(length, rng).Body();
            CGuarded dst(static_cast<size_t>(length) * times, rng);
            uint8_t* end = RepeatBytes(dst.data(), src.data(), length, times);
            ASSERT_EQ(end, dst.data() + length * times);
            std::vector<uint8_t> expect;
            for (int t = 0; t < times; ++t)
                expect.insert(expect.end(), src.begin(), src.end());
            ASSERT_EQ(dst.Body(), expect) << length << "x" << times;
            ASSERT_TRUE(dst.GuardsIntact()) << length << "x" << times;

            // In place: the first run is already at the destination.
            CGuarded inPlace(static_cast<size_t>(length) * times, rng);
            std::memcpy(inPlace.data(), src.data(), length);
            RepeatBytes(inPlace.data(), inPlace.data(), length, times);
            ASSERT_EQ(inPlace.Body(), expect) << length << "x" << times;
            ASSERT_TRUE(inPlace.GuardsIntact());
        }
}

TEST(ByteHelpers, NonPositiveSizesWriteNothing)
{
    std::mt19937 rng(8);
    const uint8_t src[4] = {1, 2, 3, 4};
    const int cases[][2] = {{0, 5}, {4, 0}, {-1, 5}, {4, -3}, {-2, -2}};
    for (const auto& c : cases)
    {
        CGuarded dst(0, rng);
        EXPECT_EQ(RepeatBytes(dst.data(), src, c[0], c[1]), dst.data());
        EXPECT_TRUE(dst.GuardsIntact()) << c[0] << "x" << c[1];
    }

    CGuarded a(0, rng), b(0, rng);
    SwapBytes(a.data(), b.data(), 0);
    SwapBytes(a.data(), b.data(), -4);
    ReverseElements(a.data(), -3, 4);
    SwapReversed(a.data(), b.data(), 0, 4);
    SwapReversed(a.data(), b.data(), -2, 4);
    EXPECT_TRUE(a.GuardsIntact());
    EXPECT_TRUE(b.GuardsIntact());

    CGuarded one(4, rng);
    const std::vector<uint8_t> before = one.Body();
    ReverseElements(one.data(), 1, 4);
    ReverseElements(one.data(), 2, 0);
    EXPECT_EQ(one.Body(), before);
}

TEST(ByteHelpers, SwapBytesExchangesExactlyTheRun)
{
    std::mt19937 rng(9);
    for (int length = 1; length <= 67; ++length)
    {
        CGuarded a(length, rng), b(length, rng);
        const std::vector<uint8_t> a0 = a.Body(), b0 = b.Body();
        SwapBytes(a.data(), b.data(), length);
        ASSERT_EQ(a.Body(), b0);
        ASSERT_EQ(b.Body(), a0);
        ASSERT_TRUE(a.GuardsIntact() && b.GuardsIntact()) << length;
    }
}

TEST(ByteHelpers, ReverseElementsMatchesNaiveReversal)
{
    std::mt19937 rng(10);
    for (int step : kStepSizes)
        for (int count = 0; count <= 67; ++count)
        {
            CGuarded buf(static_cast<size_t>(count) * step, rng);
            const std::vector<uint8_t> before = buf.Body();
            ReverseElements(buf.data(), count, step);
            std::vector<uint8_t> expect(before.size());
            for (int i = 0; i < count; ++i)
                std::memcpy(&expect[static_cast<size_t>(i) * step], &before[static_cast<size_t>(count - 1 - i) * step],
                            step);
            ASSERT_EQ(buf.Body(), expect) << count << " of " << step;
            ASSERT_TRUE(buf.GuardsIntact()) << count << " of " << step;
        }
}

TEST(ByteHelpers, SwapReversedMatchesNaiveExchange)
{
    std::mt19937 rng(11);
    for (int step : kStepSizes)
        for (int count = 0; count <= 67; ++count)
        {
            const size_t n = static_cast<size_t>(count) * step;
            CGuarded a(n, rng), b(n, rng);
            const std::vector<uint8_t> a0 = a.Body(), b0 = b.Body();
            SwapReversed(a.data(), b.data(), count, step);
            std::vector<uint8_t> expectA(n), expectB(n);
            for (int i = 0; i < count; ++i)
            {
                const size_t here = static_cast<size_t>(i) * step;
                const size_t there = static_cast<size_t>(count - 1 - i) * step;
                std::memcpy(&expectA[here], &b0[there], step);
                std::memcpy(&expectB[there], &a0[here], step);
            }
            ASSERT_EQ(a.Body(), expectA) << count << " of " << step;
            ASSERT_EQ(b.Body(), expectB) << count << " of " << step;
            ASSERT_TRUE(a.GuardsIntact() && b.GuardsIntact()) << count << " of " << step;
        }
}

// Flipping a block both ways swaps the rows top to bottom, each reversed; a
// one-pixel-wide block still needs its rows exchanged.
TEST(ByteHelpers, SwapReversedOfSingleElementsExchangesThem)
{
    uint8_t top[3] = {1, 2, 3};
    uint8_t bottom[3] = {7, 8, 9};
    SwapReversed(top, bottom, 1, 3);
    EXPECT_EQ(std::vector<uint8_t>(top, top + 3), (std::vector<uint8_t>{7, 8, 9}));
    EXPECT_EQ(std::vector<uint8_t>(bottom, bottom + 3), (std::vector<uint8_t>{1, 2, 3}));
}
