/*
 * Checks the settings records of the drawing code: their default values, setters that hand back
 * the old value, and the pen's ownership of its dash array. Every test runs in a fixture that
 * swaps in a counting allocator for dash arrays, resets its two global counters first and puts the
 * previous allocator back afterwards. A test forces a failure by copying the call counter into the
 * failure threshold, which makes the next allocation and all later ones return null. Patterns are
 * compared through a helper that copies them into a vector, with an empty vector standing for a
 * pen without dashes.
 */
#include "drawing/DrawingState.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <vector>

namespace
{

// Failed calls are counted too, so the value is also the index of the next call.
int g_allocCalls = 0;
int g_failFromCall = -1;  // allocations from this call on fail; -1 never

double* CountingAlloc(size_t count)
{
    const int call = g_allocCalls++;
    // The comparison is >= rather than ==, so code that retries after a failure fails again.
    if (g_failFromCall >= 0 && call >= g_failFromCall)
        return nullptr;
    // The nothrow form reports exhaustion as null, like the forced failure. The memory comes from
    // array new, so it has to be freed with delete[].
    return new (std::nothrow) double[count];
}

class DrawingState : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_allocCalls = 0;
        g_failFromCall = -1;
        m_previous = SetDashArrayAllocator(CountingAlloc);
    }
    // The allocator outlives a single test, so leaving the counting one installed would leak the
    // failure settings into whatever runs next.
    void TearDown() override { SetDashArrayAllocator(m_previous); }

    DashArrayAllocFn m_previous = nullptr;
};

std::vector<double> DashesOf(const CStrokePen& pen)
{
    if (pen.Dashes() == nullptr)
        return {};
    return std::vector<double>(pen.Dashes(), pen.Dashes() + pen.DashCount());
}

}  // namespace

// The defaults of the records, one table: what a fresh record holds.
TEST_F(DrawingState, Defaults)
{
    const CRenderQuality q;
    const CStrokePen pen;
    // Everything is widened to double to fit one table and compared exactly. A flatness stored as
    // float would fail, because 0.05 as a float differs from 0.05 as a double.
    const struct
    {
        const char* field;
        double value;
        double expected;
    } defaults[] = {
        {"quality.resolveFilter", double(q.resolveFilter), 2},
        {"quality.antialias", double(q.antialias), 8},
        {"quality.option", double(q.option), 1},
        {"quality.flatness", q.flatness, 0.05},
        {"quality.fillRule", double(q.fillRule), keFillNonZero},
        {"quality.glyphBitmaps", double(q.glyphBitmaps), 1},
        {"quality.bitmapLimit", double(q.bitmapLimit), 1000000},
        {"pen.join", double(pen.join), keJoinMiter},
        {"pen.width", pen.width, 1.0},
        {"pen.deviceWidth", double(pen.IsDeviceWidth()), 0},
        {"pen.miterLimit", pen.miterLimit, 8.0},
        {"pen.dashCount", double(pen.DashCount()), 0},
        {"pen.dashOffset", pen.DashOffset(), 0.0},
    };
    for (const auto& d : defaults)
        EXPECT_EQ(d.value, d.expected) << d.field;
    for (const CLineEnd& end : pen.ends)
    {
        EXPECT_EQ(end.capKind, 0);
        EXPECT_EQ(end.lengthFactor, 1.0);
        EXPECT_EQ(end.widthFactor, 1.0);
    }
    EXPECT_EQ(pen.Dashes(), nullptr);
    EXPECT_EQ(g_allocCalls, 0);
}

TEST_F(DrawingState, AntialiasLevelAndResolveFilter)
{
    struct Case
    {
        int filter;
        int asked;
        int stored;
    };
    // The box filter clamps to 1..8, so -5 is stored as 1 and 9 as 8. The fixed cone stores 4
    // whatever is asked.
    const Case cases[] = {
        {keResolveBox, 0, 1},       {keResolveBox, -5, 1},      {keResolveBox, 1, 1},  {keResolveBox, 5, 5},
        {keResolveBox, 8, 8},       {keResolveBox, 9, 8},       {keResolveCone, 3, 3}, {keResolveFixedCone, 1, 4},
        {keResolveFixedCone, 8, 4}, {keResolveFixedCone, 0, 4},
    };
    for (const Case& c : cases)
    {
        CRenderQuality q;
        q.resolveFilter = c.filter;
        // The level is written directly, past the setter, so the returned 6 can only be the old
        // level, even for the fixed cone, which would store 4.
        q.antialias = 6;
        EXPECT_EQ(q.SetAntialias(c.asked), 6);
        EXPECT_EQ(q.antialias, c.stored) << c.filter << " " << c.asked;
    }

    // Through this sequence the level goes 2, 4, 4, 7: entering the fixed cone forces 4, and
    // leaving it does not bring back the 2.
    CRenderQuality q;
    q.SetAntialias(2);
    EXPECT_EQ(q.SetResolveFilter(keResolveFixedCone), keResolveBox);
    EXPECT_EQ(q.antialias, 4);
    EXPECT_EQ(q.SetResolveFilter(keResolveGaussian), keResolveFixedCone);
    EXPECT_EQ(q.antialias, 4);  // leaving the fixed cone keeps the level
    EXPECT_EQ(q.SetAntialias(7), 4);
    EXPECT_EQ(q.antialias, 7);
}

TEST_F(DrawingState, EndKindAndSizeByIndex)
{
    CStrokePen pen;
    EXPECT_EQ(pen.SetEndKind(keEndDashStart, 5), 0);
    EXPECT_EQ(pen.SetEndKind(keEndDashStart, 6), 5);
    // A bad index returns -1 for a kind and zero factors for a size, and writes nothing. The two
    // checks after the loop confirm that the ends still hold 0 and 6.
    for (int bad : {-1, -3, 4, 100})
    {
        EXPECT_EQ(pen.SetEndKind(bad, 9), -1);
        const CEndSize old = pen.SetEndSize(bad, 7.0, 7.0);
        EXPECT_EQ(old.lengthFactor, 0.0);
        EXPECT_EQ(old.widthFactor, 0.0);
    }
    EXPECT_EQ(pen.ends[0].capKind, 0);
    EXPECT_EQ(pen.ends[2].capKind, 6);

    // Setting all ends also returns -1, since there is no single old kind, so -1 alone does not
    // tell success from a bad index.
    EXPECT_EQ(pen.SetEndKind(keEndAll, 3), -1);
    for (const CLineEnd& end : pen.ends)
        EXPECT_EQ(end.capKind, 3);

    const CEndSize old = pen.SetEndSize(keEndSubpathEnd, 2.0, 3.0);
    EXPECT_EQ(old.lengthFactor, 1.0);
    EXPECT_EQ(old.widthFactor, 1.0);
    const CEndSize again = pen.SetEndSize(keEndSubpathEnd, 4.0, 5.0);
    EXPECT_EQ(again.lengthFactor, 2.0);
    EXPECT_EQ(again.widthFactor, 3.0);
    const CEndSize all = pen.SetEndSize(keEndAll, 0.5, 0.25);
    // As with kinds, setting all ends has no single old size, so the result is zero and not the
    // 2.0 or 4.0 set before.
    EXPECT_EQ(all.lengthFactor, 0.0);
    for (const CLineEnd& end : pen.ends)
    {
        EXPECT_EQ(end.lengthFactor, 0.5);
        EXPECT_EQ(end.widthFactor, 0.25);
    }
    for (const CLineEnd& end : pen.ends)
        EXPECT_EQ(end.capKind, 3);  // sizes leave kinds alone
}

TEST_F(DrawingState, StrokeFrontEndWidthAndEndSlots)
{
    struct Case
    {
        int level;
        double width;
        double adjusted;
    };
    // At level 1 a width below 1 is raised to 1. At higher levels the width is scaled by 0.999999
    // instead, with no minimum: 3.0 becomes 2.999997 and 0.25 stays below 1.
    const Case cases[] = {{1, 0.25, 1.0}, {1, 3.0, 3.0}, {2, 0.25, 0.25 * 0.999999}, {8, 3.0, 3.0 * 0.999999}};
    for (const Case& c : cases)
    {
        CStrokePen pen;
        pen.width = c.width;
        pen.AdjustWidthForAntialias(c.level);
        EXPECT_DOUBLE_EQ(pen.width, c.adjusted);
    }

    // The subpath slot is chosen only for (true, false). A true second argument sends even a
    // subpath's end to the dash slot.
    EXPECT_EQ(CStrokePen::StartEndIndex(true, false), keEndSubpathStart);
    EXPECT_EQ(CStrokePen::StartEndIndex(false, false), keEndDashStart);
    EXPECT_EQ(CStrokePen::StartEndIndex(true, true), keEndDashStart);
    EXPECT_EQ(CStrokePen::EndEndIndex(true, false), keEndSubpathEnd);
    EXPECT_EQ(CStrokePen::EndEndIndex(false, false), keEndDashEnd);
    EXPECT_EQ(CStrokePen::EndEndIndex(true, true), keEndDashEnd);

    CStrokePen pen;
    pen.SetWidth(2.0, 0x100);  // only the low byte is the flag
    EXPECT_FALSE(pen.IsDeviceWidth());
    EXPECT_EQ(pen.SetWidth(3.0, 1), 2.0);
    EXPECT_TRUE(pen.IsDeviceWidth());
}

TEST_F(DrawingState, SetDashStoresACopy)
{
    CStrokePen pen;
    std::vector<double> values = {4.0, 2.0, 1.0};
    EXPECT_TRUE(pen.SetDash(values.data(), 3, 1.5));
    // Changing the caller's array afterwards shows whether the pen kept a pointer or a copy.
    values[0] = 99.0;
    EXPECT_EQ(DashesOf(pen), (std::vector<double>{4.0, 2.0, 1.0}));
    EXPECT_EQ(pen.DashOffset(), 1.5);
    EXPECT_TRUE(pen.IsDashed());

    // Null values or a non-positive count: no dashes, the offset still taken.
    struct Case
    {
        const double* values;
        int count;
    };
    const Case cases[] = {{nullptr, 3}, {values.data(), 0}, {values.data(), -2}};
    for (const Case& c : cases)
    {
        CStrokePen p;
        // The pen is dashed first, so each case must drop an existing pattern and not merely leave
        // an empty pen empty.
        p.SetDash(values.data(), 2, 0.0);
        EXPECT_TRUE(p.SetDash(c.values, c.count, 2.5));
        EXPECT_EQ(p.DashCount(), 0);
        EXPECT_EQ(p.Dashes(), nullptr);
        EXPECT_EQ(p.DashOffset(), 2.5);
    }

    // The new pattern may come from the pen itself (read before the old one is freed).
    EXPECT_TRUE(pen.SetDash(pen.Dashes() + 1, 2, 0.0));
    EXPECT_EQ(DashesOf(pen), (std::vector<double>{2.0, 1.0}));
}

TEST_F(DrawingState, SetDashAllocationFailureLeavesNoDashes)
{
    CStrokePen pen;
    const double values[] = {5.0, 5.0, 1.0, 5.0};
    ASSERT_TRUE(pen.SetDash(values, 4, 0.0));
    // The pen already holds four dashes. The failed call drops them and still takes the new offset
    // 3.0, so the pen becomes solid; contrast assignment, which keeps its target on failure.
    g_failFromCall = g_allocCalls;
    EXPECT_FALSE(pen.SetDash(values, 2, 3.0));
    EXPECT_EQ(pen.DashCount(), 0);
    EXPECT_EQ(pen.Dashes(), nullptr);
    EXPECT_FALSE(pen.IsDashed());
    EXPECT_EQ(pen.DashOffset(), 3.0);
    // A count of 0 needs no memory and succeeds.
    EXPECT_TRUE(pen.SetDash(values, 0, 0.0));
}

TEST_F(DrawingState, CopyAndAssignGiveIndependentDashArrays)
{
    const double values[] = {1.0, 2.0, 3.0, 4.0};
    auto source = std::make_unique<CStrokePen>();
    source->SetDash(values, 4, 0.5);
    source->width = 2.5;
    source->miterLimit = 3.0;
    source->join = keJoinBevel;
    source->deviceWidth = 1;
    source->SetEndKind(keEndSubpathEnd, 7);
    source->SetEndSize(keEndDashEnd, 2.0, 0.5);

    CStrokePen copy(*source);
    CStrokePen assigned;
    assigned.SetDash(values, 2, 9.0);  // replaced by the assignment
    assigned = *source;
    CStrokePen undashed;
    undashed.SetDash(values, 3, 1.0);
    undashed = CStrokePen();  // assigning a pen without dashes drops the array

    // Equal pointers would mean a shared array, freed twice. This has to be checked before the
    // source is destroyed.
    EXPECT_NE(copy.Dashes(), source->Dashes());
    EXPECT_NE(assigned.Dashes(), source->Dashes());
    EXPECT_EQ(undashed.Dashes(), nullptr);
    EXPECT_EQ(undashed.DashCount(), 0);
    source.reset();  // the copies must not depend on the source's array

    for (const CStrokePen* p : {&copy, &assigned})
    {
        EXPECT_EQ(DashesOf(*p), (std::vector<double>{1.0, 2.0, 3.0, 4.0}));
        EXPECT_EQ(p->DashOffset(), 0.5);
        EXPECT_EQ(p->width, 2.5);
        EXPECT_EQ(p->miterLimit, 3.0);
        EXPECT_EQ(p->join, keJoinBevel);
        EXPECT_TRUE(p->IsDeviceWidth());
        EXPECT_EQ(p->ends[keEndSubpathEnd].capKind, 7);
        EXPECT_EQ(p->ends[keEndDashEnd].lengthFactor, 2.0);
        EXPECT_EQ(p->ends[keEndDashEnd].widthFactor, 0.5);
    }

    // Going through a reference still assigns the pen to itself. Freeing the target's array before
    // reading the source would lose the pattern here.
    const CStrokePen& alias = assigned;
    assigned = alias;  // self-assignment keeps the pattern
    EXPECT_EQ(DashesOf(assigned), (std::vector<double>{1.0, 2.0, 3.0, 4.0}));

    CStrokePen moved(std::move(copy));
    EXPECT_EQ(DashesOf(moved), (std::vector<double>{1.0, 2.0, 3.0, 4.0}));
    // The moved-from pen must report no dashes, so that the array has one owner.
    EXPECT_EQ(copy.DashCount(), 0);
}

TEST_F(DrawingState, FailedCopyThrowsAndAssignmentKeepsTheTarget)
{
    const double values[] = {1.0, 2.0, 3.0};
    CStrokePen source;
    source.SetDash(values, 3, 0.0);
    source.width = 4.0;
    CStrokePen target;
    target.SetDash(values, 2, 7.0);

    // Armed only after both pens have their arrays, so the failure hits the copy and the
    // assignment rather than the setup.
    g_failFromCall = g_allocCalls;
    EXPECT_THROW(CStrokePen copy(source), std::bad_alloc);
    EXPECT_THROW(target = source, std::bad_alloc);
    // Nothing of the source may have arrived: the offset stays 7.0 and the width stays at the
    // default 1.0, not 4.0. An assignment therefore has to get its memory before it changes any
    // field.
    EXPECT_EQ(DashesOf(target), (std::vector<double>{1.0, 2.0}));
    EXPECT_EQ(target.DashOffset(), 7.0);
    EXPECT_EQ(target.width, 1.0);

    // An undashed pen copies without allocating.
    CStrokePen plain;
    // The failure is still armed, so a single allocation here would throw.
    EXPECT_NO_THROW(target = plain);
    EXPECT_EQ(target.DashCount(), 0);
}
