/*
 * Checks the tables that map positions outside a row or column back into it, and the cursors that
 * read pixels through them. MapPosition computes a single mapping, and Acquire makes the same
 * mappings available as a table for a length, channel count and border mode. Tables with equal
 * keys share one counted block, so the tests also follow the reference counts through copying,
 * assignment and release. The cursor test combines a row table and a column table to read a small
 * plane beyond its edges.
 */
#include "filter/RowIndexTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/JResult.h"

namespace
{

TEST(RowIndexTableTest, BorderRulesMapEveryPosition)
{
    struct Case
    {
        int mode;
        int length;
        int position;
        int expected;
    };
    // Below zero, mirror takes the distance modulo the length: -6 with length 5 gives 6 % 5 = 1.
    // Past the end it counts down from the last position: 6 gives 4 - (6 - 5) % 5 = 3. So position
    // 0 is not repeated at its edge, but the last position is. The furthest positions tried are
    // 256 below zero and 255 past the length.
    const Case cases[] = {
        // clang-format off
        {keBorderMirror, 5, -1, 1},  {keBorderMirror, 5, -2, 2},  {keBorderMirror, 5, -5, 0},
        {keBorderMirror, 5, -6, 1},  {keBorderMirror, 5, 5, 4},   {keBorderMirror, 5, 6, 3},
        {keBorderMirror, 5, 9, 0},   {keBorderMirror, 5, 10, 4},  {keBorderMirror, 5, 260, 4 - 260 % 5},
        // clang-format on
        {keBorderMirror, 1, -256, 0},
        {keBorderMirror, 1, 256, 0},
        {keBorderMirror, 2, -1, 1},
        // clang-format off
        {keBorderMirror, 2, 2, 1},   {keBorderMirror, 2, 3, 0},
        {keBorderWrap, 5, -1, 4},    {keBorderWrap, 5, -5, 0},    {keBorderWrap, 5, 5, 0},
        {keBorderWrap, 5, 12, 2},    {keBorderWrap, 3, -256, 2},
        {keBorderRepeat, 5, -1, 0},  {keBorderRepeat, 5, -256, 0}, {keBorderRepeat, 5, 5, 4},
        // clang-format on
        {keBorderRepeat, 5, 260, 4},
        {keBorderRepeat, 5, 3, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " n " << c.length << " p " << c.position);
        EXPECT_EQ(CRowIndexTable::MapPosition(c.position, c.length, c.mode), c.expected);
        CRowIndexTable table;
        // One channel makes the table entry equal to the position itself, so both ways of mapping
        // can be compared with the same number.
        ASSERT_EQ(table.Acquire(c.length, 1, c.mode), keErrNone);
        EXPECT_EQ(table(c.position), c.expected);
    }
}

TEST(RowIndexTableTest, EntriesInterleaveChannelsOverTheWholeMargin)
{
    for (int mode : {keBorderWrap, keBorderRepeat, keBorderMirror})
    {
        const int n = 7;
        const int m = 3;
        CRowIndexTable table;
        ASSERT_EQ(table.Acquire(n, m, mode), keErrNone);
        for (int channel = 0; channel < m; ++channel)
        {
            const uint16_t* entries = table.Entries(channel);
            // The entry pointer refers to position 0 with the margin in front of it, so negative
            // indices are valid down to -kMargin.
            for (int p = -CRowIndexTable::kMargin; p < n + CRowIndexTable::kMargin; ++p)
            {
                const int mapped = CRowIndexTable::MapPosition(p, n, mode);
                ASSERT_GE(mapped, 0);
                ASSERT_LT(mapped, n);
                // Entries are element offsets within an interleaved row. In mirror mode, position
                // -1 maps to 1, so channel 2 of three channels gets 1 * 3 + 2 = 5.
                ASSERT_EQ(entries[p], mapped * m + channel) << "mode " << mode << " p " << p;
            }
        }
    }
}

TEST(RowIndexTableTest, EqualKeysShareOneBlockUntilTheLastRelease)
{
    // Counts are compared with this starting value, so blocks held elsewhere do not matter.
    const int liveBefore = CRowIndexTable::GetLiveBlockCount();
    {
        CRowIndexTable a;
        CRowIndexTable b;
        CRowIndexTable other;
        ASSERT_EQ(a.Acquire(33, 1, keBorderMirror), keErrNone);
        ASSERT_EQ(b.Acquire(33, 1, keBorderMirror), keErrNone);
        ASSERT_EQ(other.Acquire(33, 1, keBorderWrap), keErrNone);
        EXPECT_EQ(a.Entries(), b.Entries());
        EXPECT_NE(a.Entries(), other.Entries());
        EXPECT_EQ(a.GetRefCount(), 2);
        // Three tables need two blocks, because the border mode is part of the key.
        EXPECT_EQ(CRowIndexTable::GetLiveBlockCount(), liveBefore + 2);

        CRowIndexTable copy(a);
        EXPECT_EQ(copy.Entries(), a.Entries());
        EXPECT_EQ(a.GetRefCount(), 3);
        // Assignment gives up the mirror block before sharing the wrap block, so one count falls
        // from 3 to 2 and the other rises from 1 to 2.
        copy = other;
        EXPECT_EQ(a.GetRefCount(), 2);
        EXPECT_EQ(other.GetRefCount(), 2);

        a.Release();
        EXPECT_FALSE(a.IsValid());
        EXPECT_EQ(b.GetRefCount(), 1);
        b.Release();
        // The mirror block is gone, while other and copy still hold the wrap block.
        EXPECT_EQ(CRowIndexTable::GetLiveBlockCount(), liveBefore + 1);

        // A fresh acquire of the freed key builds a new, correct block.
        ASSERT_EQ(a.Acquire(33, 1, keBorderMirror), keErrNone);
        EXPECT_EQ(a.GetRefCount(), 1);
        EXPECT_EQ(a(-1), 1);
        EXPECT_EQ(a(33), 32);
    }
    EXPECT_EQ(CRowIndexTable::GetLiveBlockCount(), liveBefore);
}

TEST(RowIndexTableTest, RejectsKeysItCannotServe)
{
    struct Case
    {
        int length;
        int channels;
        int mode;
    };
    // Besides empty sizes and unknown modes, length times channels is limited to 65536, because
    // the largest offset must fit in uint16_t. 32769 x 2 would need offset 65537.
    const Case cases[] = {
        {0, 1, keBorderMirror},
        {-3, 1, keBorderMirror},
        {5, 0, keBorderMirror},
        // clang-format off
        {5, 1, 3},              {5, 1, -1},             {65537, 1, keBorderMirror},
        // clang-format on
        {32769, 2, keBorderWrap},
    };
    for (const Case& c : cases)
    {
        CRowIndexTable table;
        EXPECT_EQ(table.Acquire(c.length, c.channels, c.mode), keErrInvalidArgument)
            << c.length << " x " << c.channels << " mode " << c.mode;
        EXPECT_FALSE(table.IsValid());
    }
    CRowIndexTable widest;
    ASSERT_EQ(widest.Acquire(65536, 1, keBorderMirror), keErrNone);
    // The longest allowed row still mirrors correctly: 255 steps past the first outside position
    // leads to 65535 - 255 = 65280.
    EXPECT_EQ(widest(65536 + 255), 65535 - 255);
}

TEST(BorderCursorTest, PlaneCursorReadsMirroredNeighbours)
{
    const int rows = 4;
    const int columns = 6;
    std::vector<uint8_t> cells(rows * columns);
    std::vector<const uint8_t*> plane(rows);
    for (int y = 0; y < rows; ++y)
    {
        plane[y] = &cells[y * columns];
        // With six columns, 16 * y + x is different for each cell and stays within a byte, at most
        // 53, so a wrong row or column shows in the value.
        for (int x = 0; x < columns; ++x)
            cells[y * columns + x] = static_cast<uint8_t>(16 * y + x);
    }
    CRowIndexTable rowTable;
    CRowIndexTable columnTable;
    ASSERT_EQ(rowTable.Acquire(rows, 1, keBorderMirror), keErrNone);
    ASSERT_EQ(columnTable.Acquire(columns, 1, keBorderMirror), keErrNone);
    CBorderPlaneCursor cursor(plane.data(), rowTable, columnTable);

    struct Case
    {
        int row;
        int column;
        int expectedRow;
        int expectedColumn;
    };
    const Case cases[] = {
        {0, 0, 0, 0}, {-1, 0, 1, 0}, {0, -1, 0, 1}, {-2, -2, 2, 2},
        {4, 6, 3, 5}, {5, 7, 2, 4},  {-1, 6, 1, 5}, {2, 3, 2, 3},
    };
    for (const Case& c : cases)
    {
        const int expected = 16 * c.expectedRow + c.expectedColumn;
        EXPECT_EQ(cursor.At(c.row, c.column), expected) << c.row << ", " << c.column;
        EXPECT_EQ(cursor.SelectRow(c.row)[c.column], expected);
        // Row maps only the row and returns the plane's own pointer, so a column used with it must
        // already be inside the row.
        EXPECT_EQ(cursor.Row(c.row), plane[c.expectedRow]);
    }

    CBorderColumnCursor column(plane[3], columnTable);
    // Column -1 mirrors to 1 and gives 49; column 6 repeats the last column and gives 53.
    EXPECT_EQ(column[-1], 16 * 3 + 1);
    EXPECT_EQ(column[columns], 16 * 3 + columns - 1);
}

}  // namespace
