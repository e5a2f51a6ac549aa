/*
 * Checks the bit-run, nibble, run-splitting and byte-inverting routines against slow loops that
 * handle one bit, nibble or byte at a time, or against tables of worked results. The random tests
 * seed their generators with fixed numbers, so a failing trial comes back on the next run. Buffers
 * are compared whole, so a change outside the requested run fails just like a wrong bit inside it.
 */
#include "core/BitOps.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "support/RandomBytes.h"

namespace
{
// Bit 0 is the top bit of byte 0, so p = 10 reads byte 1 shifted right by 5.
int RefGetBit(const std::vector<uint8_t>& bytes, int p)
{
    return (bytes[p / 8] >> (7 - p % 8)) & 1;
}

// Uses the numbering of RefGetBit: p = 10 gives mask 0x20 in byte 1, and the other seven bits keep
// their values.
void RefPutBit(std::vector<uint8_t>& bytes, int p, int v)
{
    const uint8_t mask = static_cast<uint8_t>(0x80 >> (p % 8));
    bytes[p / 8] = v ? (bytes[p / 8] | mask) : (bytes[p / 8] & ~mask);
}

using test_support::RandomBytes;
}  // namespace

TEST(BitOpsTest, SetAndClearBitsMatchBitByBitReference)
{
    std::mt19937 rng(11);
    for (int trial = 0; trial < 3000; ++trial)
    {
        const int position = static_cast<int>(rng() % 40);
        const int count = static_cast<int>(rng() % 70);
        // Rounds up to whole bytes: position 39 with count 69 gives 115 / 8 = 14. It is 0 only
        // when both are 0; the row then still has one byte, while the capacity passed is 0.
        const int needed = (position + count + 7) / 8;
        const bool set = (trial & 1) != 0;
        // Exactly the bytes needed, so a write past them is caught.
        std::vector<uint8_t> row = RandomBytes(rng, static_cast<size_t>(needed > 0 ? needed : 1));
        std::vector<uint8_t> expected = row;
        for (int i = 0; i < count; ++i)
            RefPutBit(expected, position + i, set ? 1 : 0);
        // The capacity is exactly what the run needs, so a routine that asks for one byte too many
        // fails here with a nonzero result.
        const int result =
            set ? SetBits(row.data(), position, needed, count) : ClearBits(row.data(), position, needed, count);
        EXPECT_EQ(result, 0);
        ASSERT_EQ(row, expected) << "position " << position << " count " << count;
    }
}

TEST(BitOpsTest, BitRunsRefuseTooSmallCapacityAndBadArguments)
{
    std::vector<uint8_t> row(4, 0xA5);
    const std::vector<uint8_t> before = row;
    // 3 + 22 bits need 4 bytes.
    EXPECT_EQ(ClearBits(row.data(), 3, 3, 22), 4);
    // A refused run is answered with 4, the number of bytes it needs, not the 3 on offer.
    EXPECT_EQ(SetBits(row.data(), 3, 3, 22), 4);
    // An empty run, a negative count, a null row and a negative position give 0, the same result
    // as success, and leave the row alone.
    EXPECT_EQ(ClearBits(row.data(), 3, 4, 0), 0);
    EXPECT_EQ(SetBits(row.data(), 3, 4, -5), 0);
    EXPECT_EQ(SetBits(nullptr, 0, 4, 8), 0);
    EXPECT_EQ(SetBits(row.data(), -1, 4, 8), 0);
    EXPECT_EQ(row, before);
}

TEST(BitOpsTest, CopyBitsMatchesBitByBitReference)
{
    std::mt19937 rng(12);
    for (int trial = 0; trial < 4000; ++trial)
    {
        // A quarter of the trials byte-aligned on both sides.
        const bool aligned = trial % 4 == 0;
        const int dstBit = aligned ? 8 * static_cast<int>(rng() % 3) : static_cast<int>(rng() % 24);
        const int srcBit = aligned ? 8 * static_cast<int>(rng() % 3) : static_cast<int>(rng() % 24);
        const int count = static_cast<int>(rng() % 100);
        std::vector<uint8_t> src = RandomBytes(rng, static_cast<size_t>((srcBit + count + 7) / 8 + 1));
        src.resize(static_cast<size_t>((srcBit + count + 7) / 8));
        std::vector<uint8_t> dst = RandomBytes(rng, static_cast<size_t>((dstBit + count + 7) / 8));
        std::vector<uint8_t> expected = dst;
        for (int i = 0; i < count; ++i)
            RefPutBit(expected, dstBit + i, RefGetBit(src, srcBit + i));
        // With offset and count both 0 the vector is empty and a null pointer is passed, so an
        // empty run must return without touching memory.
        CopyBits(dst.empty() ? nullptr : dst.data(), dstBit, src.empty() ? nullptr : src.data(), srcBit, count);
        ASSERT_EQ(dst, expected) << "dst " << dstBit << " src " << srcBit << " count " << count;
    }
}

TEST(BitOpsTest, FillNibblesMatchesReference)
{
    std::mt19937 rng(13);
    // Parity 0 starts in the high nibble of the first byte, parity 1 in the low one.
    for (int parity = 0; parity < 2; ++parity)
        for (int count = 0; count <= 21; ++count)
        {
            const int value = static_cast<int>(rng() % 40);  // only value % 16 is written
            // Two bytes stay spare behind the last nibble: parity 1 with count 21 touches 11 bytes
            // of 13.
            std::vector<uint8_t> row = RandomBytes(rng, static_cast<size_t>((parity + count + 1) / 2 + 2));
            std::vector<uint8_t> expected = row;
            for (int i = 0; i < count; ++i)
            {
                const int n = parity + i;
                uint8_t& b = expected[n / 2];
                b = (n & 1) ? ((b & 0xF0) | (value & 15)) : ((b & 0x0F) | ((value & 15) << 4));
            }
            FillNibbles(value, row.data(), parity, count);
            ASSERT_EQ(row, expected) << "parity " << parity << " count " << count;
        }
}

// The head runs to the next multiple of the alignment, capped at the count; the body is the
// largest multiple of the unit in what is left. Phase 5, count 100: head 3, 97 left, body 96, tail
// 1.
TEST(BitOpsTest, SplitAlignedRunCases)
{
    struct Case
    {
        // Unsigned, so 0xFFFFFFFF is a large phase with remainder 7 modulo 8 and gives a head of
        // 1.
        unsigned phase;
        int count, alignment, unit;
        int head, body, tail;
    };
    const Case cases[] = {
        {0, 100, 8, 24, 0, 96, 4},  // aligned start
        {5, 100, 8, 24, 3, 96, 1},  // head up to the boundary
        {5, 2, 8, 24, 2, 0, 0},     // run ends before the boundary
        {13, 30, 8, 3, 3, 27, 0},   // phase beyond one alignment
        {1, 0, 8, 24, 0, 0, 0},     // nothing to split
        {3, 10, 0, 4, 0, 8, 2},     // no alignment: no head
        {3, 10, 8, 0, 5, 0, 5},     // no unit: no body
        {0xFFFFFFFFu, 50, 8, 24, 1, 48, 1},
    };
    for (const Case& c : cases)
    {
        // No expected value is negative, so an output left unwritten fails.
        int head = -1, body = -1, tail = -1;
        SplitAlignedRun(head, body, tail, c.phase, c.count, c.alignment, c.unit);
        EXPECT_EQ(head, c.head) << c.phase << " " << c.count;
        EXPECT_EQ(body, c.body) << c.phase << " " << c.count;
        EXPECT_EQ(tail, c.tail) << c.phase << " " << c.count;
    }
}

TEST(BitOpsTest, InvertBytesAtEveryLengthAndOffset)
{
    std::mt19937 rng(14);
    for (int offset = 0; offset < 4; ++offset)
        for (int count = 0; count <= 19; ++count)
        {
            std::vector<uint8_t> buffer = RandomBytes(rng, static_cast<size_t>(offset + count + 8));
            std::vector<uint8_t> expected = buffer;
            // The operand of ~ is promoted to int; the cast keeps the low byte, so 0x0F becomes
            // 0xF0.
            for (int i = 0; i < count; ++i)
                expected[offset + i] = static_cast<uint8_t>(~expected[offset + i]);
            InvertBytes(buffer.data() + offset, count);
            ASSERT_EQ(buffer, expected) << "offset " << offset << " count " << count;
        }
}
