// The constant-time window median against sorting every window.
#include "filter/SharpenPlaneMedian.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "SharpenTestSupport.h"
#include "core/JResult.h"
#include "filter/RowIndexTable.h"

namespace
{

// The median of every mirrored a x a window of rows first .. first + count - 1.
std::vector<uint8_t> SortedMedians(const CTestPlane& plane, int a, int first, int count)
{
    // With an even a the window reaches one cell further back than forward: a = 4 gives half = 2
    // and offsets -2 to +1, and a = 3 gives -1 to +1. The stripe median has to place even windows
    // the same way.
    const int half = a / 2;
    std::vector<uint8_t> medians;
    std::vector<uint8_t> window(static_cast<size_t>(a) * a);
    for (int y = first; y < first + count; ++y)
        for (int x = 0; x < plane.Columns(); ++x)
        {
            size_t n = 0;
            for (int r = 0; r < a; ++r)
                for (int j = 0; j < a; ++j)
                    window[n++] = plane.At(CRowIndexTable::MapPosition(x - half + j, plane.Columns(), keBorderMirror),
                                           CRowIndexTable::MapPosition(y - half + r, plane.RowCount(), keBorderMirror));
            // The rank is a * a / 2 counted from zero: index 4 of 9 for a = 3, and for an even a
            // the upper of the two middle values, index 2 of 4 for a = 2. The partial sort
            // scrambles window, which does no harm because the next pixel refills every cell.
            std::nth_element(window.begin(), window.begin() + a * a / 2, window.end());
            medians.push_back(window[static_cast<size_t>(a * a / 2)]);
        }
    return medians;
}

// Rows first .. first + count - 1 by CSharpenStripeMedian.
std::vector<uint8_t> StripeMedians(const CTestPlane& plane, int a, int stripe, int first, int count)
{
    CRowIndexTable rowTable;
    CRowIndexTable columnTable;
    // These are EXPECT and not ASSERT because a fatal assertion can only stand in a function that
    // returns void.
    EXPECT_EQ(rowTable.Acquire(plane.RowCount(), 1, keBorderMirror), keErrNone);
    EXPECT_EQ(columnTable.Acquire(plane.Columns(), 1, keBorderMirror), keErrNone);
    CSharpenStripeMedian median;
    EXPECT_TRUE(median.Prepare(a, plane.Columns(), stripe));
    // The buffer holds only count rows, so plane row first belongs in out[0]. The 0xEE fill makes
    // a cell that was never written likely to show up in the comparison.
    std::vector<uint8_t> cells(static_cast<size_t>(plane.Columns()) * count, 0xEE);
    std::vector<uint8_t*> out;
    for (int r = 0; r < count; ++r)
        out.push_back(cells.data() + static_cast<size_t>(r) * plane.Columns());
    median.Rows(plane.Rows(), rowTable.Entries(), columnTable.Entries(), first, count, out.data());
    return cells;
}

TEST(SharpenStripeMedianTest, EveryWindowGivesTheSortedMedian)
{
    CSeededRandom random(1601);
    for (int a = 1; a <= 25; ++a)
        for (int stripe : {1, 7, 16, CSharpenStripeMedian::kStripeColumns})
        {
            // Planes may be far smaller than the window. With a = 25 and one column, every
            // mirrored position has to fold back to column 0.
            const int columns = 1 + random.Below(a <= 9 ? 60 : 45);
            const int rows = 1 + random.Below(20);
            CTestPlane plane(columns, rows);
            // Few levels make ties and runs in one coarse bin; all levels make jumps between bins.
            const int levels = (a + stripe) % 3 == 0 ? 5 : 256;
            // With 5 levels the cells are 0, 37, 74, 111 or 148; otherwise they take any byte.
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < columns; ++x)
                    plane.At(x, y) = static_cast<uint8_t>(random.Below(levels) * (levels == 5 ? 37 : 1));
            // The range starts anywhere and stays inside the plane: with rows = 20 and first = 19,
            // count can only be 1.
            const int first = random.Below(rows);
            const int count = 1 + random.Below(rows - first);
            ASSERT_EQ(StripeMedians(plane, a, stripe, first, count), SortedMedians(plane, a, first, count))
                << "window " << a << " stripe " << stripe << " plane " << columns << " x " << rows << " rows " << first
                << " + " << count;
        }
}

TEST(SharpenStripeMedianTest, WideWindowsAndSmoothPlanes)
{
    CSeededRandom random(77);
    struct Case
    {
        int a;
        int columns;
        int rows;
        int stripe;
    };
    // No width is a multiple of its stripe, so each plane ends in a narrower one: 90 columns in
    // stripes of 24 leave 18, 70 in 32 leave 6, and 100 in 40 leave 20.
    const Case cases[] = {{31, 90, 40, 24}, {64, 70, 66, 32}, {CSharpenStripeMedian::kMaxWindow, 100, 12, 40}};
    for (const Case& c : cases)
    {
        // A ramp with noise: medians drift across coarse bins along the rows.
        CTestPlane plane(c.columns, c.rows);
        // The mask lets the ramp wrap to dark near its bright end: in the 70-column case x = 69
        // gives 251, and with noise 23 and y = 65 the sum 339 becomes 83.
        for (int y = 0; y < c.rows; ++y)
            for (int x = 0; x < c.columns; ++x)
                plane.At(x, y) = static_cast<uint8_t>((x * 255 / c.columns + random.Below(24) + y) & 0xFF);
        ASSERT_EQ(StripeMedians(plane, c.a, c.stripe, 0, c.rows), SortedMedians(plane, c.a, 0, c.rows))
            << "window " << c.a;
    }
}

TEST(SharpenStripeMedianTest, RefusesWindowsOutOfReach)
{
    CSharpenStripeMedian median;
    EXPECT_FALSE(median.Prepare(0, 10));
    EXPECT_FALSE(median.Prepare(CSharpenStripeMedian::kMaxWindow + 1, 10));
    EXPECT_FALSE(median.Prepare(3, 0));
    // The upper limit is inclusive, and a plane of one column is wide enough for the largest
    // window.
    EXPECT_TRUE(median.Prepare(CSharpenStripeMedian::kMaxWindow, 1));
}

}  // namespace
