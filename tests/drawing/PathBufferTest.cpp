/*
 * Takes one fixed-capacity record buffer through filling, refusal when full, reading out, reset
 * and a capacity of zero. The steps of the first test share that buffer, so their order matters:
 * later counts rest on the earlier read and reset. The second test covers the flatness tolerance.
 */
#include "drawing/PathBuffer.h"

#include "drawing/PathTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace pathtest;

namespace
{

TEST(PathBuffer, AppendsRecordsAndEmptiesWhenRead)
{
    CPathBuffer buffer(6);
    ASSERT_EQ(buffer.Capacity(), 6);
    EXPECT_EQ(buffer.SubpathCount(), 0);
    buffer.SetSubpathIndex(2);
    buffer.SetClosed(true);
    // Doubles x and y, so an applied matrix would store the first point as (2, 4) instead of (1,
    // 2).
    const CMatrix3x3 ignored = {{{2, 0, 0}, {0, 2, 0}, {0, 0, 1}}};
    ASSERT_TRUE(buffer.MoveTo({1, 2}, &ignored));
    ASSERT_TRUE(buffer.LineTo({3, 4}, &ignored));
    ASSERT_TRUE(buffer.QuadTo({5, 6}, {7, 8}, nullptr));
    ASSERT_TRUE(buffer.CubicTo({1, 1}, {2, 2}, {3, 3}, nullptr));
    ASSERT_TRUE(buffer.ArcTo({4, 5}, 45, 1, 0, {9, 9}, nullptr));
    ASSERT_TRUE(buffer.Close());
    EXPECT_FALSE(buffer.LineTo({0, 0}, nullptr));  // full
    // Highest index + 1: indexes count from 0.
    EXPECT_EQ(buffer.SubpathCount(), 3);
    // The records carry index 2, yet index 0 reports closed: the flag from SetClosed is not tied
    // to one subpath.
    EXPECT_TRUE(buffer.IsSubpathClosed(0));
    EXPECT_FALSE(buffer.IsSubpathExcluded(2));
    EXPECT_FALSE(buffer.IsFlat());

    const std::vector<CPathRecord> r = Collect(&buffer, false);
    ASSERT_EQ(Kinds(r), "mlqcaz");
    EXPECT_EQ(r[0].c.x, 1);  // the matrix is ignored
    EXPECT_EQ(r[1].c.y, 4);
    EXPECT_EQ(r[2].a.x, 5);
    EXPECT_EQ(r[3].b.point.y, 2);
    EXPECT_EQ(r[4].b.arc.rotation, 45);
    EXPECT_EQ(r[4].b.arc.largeArc, 1);
    EXPECT_EQ(r[4].b.arc.sweep, 0);
    for (const CPathRecord& record : r)
        EXPECT_EQ(record.subpath, 2);
    // Read once: empty afterwards, and room again.
    const CPathRecord* records = nullptr;
    int count = 0;
    EXPECT_FALSE(buffer.Next(&records, &count));
    CPathRecord copy = Record(kePathLine, {8, 8}, 5);
    // The record's own index 5 decides the count, 5 + 1 = 6, not the 2 set on the buffer earlier.
    ASSERT_TRUE(buffer.AddRecord(copy));
    EXPECT_EQ(buffer.SubpathCount(), 6);
    ASSERT_TRUE(buffer.Reset());
    EXPECT_EQ(buffer.Count(), 0);
    EXPECT_EQ(buffer.SubpathCount(), 0);
    EXPECT_FALSE(buffer.IsSubpathClosed(0));

    // Non-finite points are refused; capacity 0 holds nothing.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(buffer.LineTo({nan, 0}, nullptr));
    // One non-finite control point or rotation is enough to refuse the whole record.
    EXPECT_FALSE(buffer.CubicTo({0, 0}, {nan, 0}, {1, 1}, nullptr));
    EXPECT_FALSE(buffer.ArcTo({1, 1}, nan, 0, 0, {1, 1}, nullptr));
    EXPECT_EQ(buffer.Count(), 0);
    ASSERT_TRUE(buffer.SetCapacity(0));
    EXPECT_FALSE(buffer.MoveTo({0, 0}, nullptr));
}

TEST(PathBuffer, ToleranceIsItsOwnWhenSet)
{
    CPathBuffer buffer(4);
    EXPECT_EQ(buffer.Tolerance(), GetDefaultFlatness());
    buffer.SetTolerance(0.25);
    EXPECT_EQ(buffer.Tolerance(), 0.25);
    // Setting the buffer's tolerance must leave the shared default alone.
    EXPECT_EQ(GetDefaultFlatness(), 0.05);
}

}  // namespace
