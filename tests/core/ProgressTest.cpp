/*
 * Runs the progress trackers and the CPU speed estimate against a scripted clock, so that
 * throttling, nesting and cancellation can be checked at exact times. The fixture installs
 * CFakeClock as the global timing clock, and time moves only when a test advances it or asks for a
 * step per read. Callbacks reach their CRecorder through the tracker's owner and answer with its
 * stop value, which comes back from Advance or SetDone. A test that installs a local clock must
 * hand the global back to the fixture's clock before it ends.
 */
#include "core/Progress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

// Counter of 1 MHz moved by the test; optionally stepping on every read.
// Cycle reads come in pairs per measurement pass: the second of a pass
// returns 1000 x that pass's scripted rate more than the first.
class CFakeClock final : public ITimingClock
{
public:
    uint64_t counter = 0;
    uint64_t frequency = 1000000;
    // Zero leaves time to the test alone. The MHz tests set 1, so that time also passes inside a
    // measurement.
    uint64_t stepPerRead = 0;
    // Passes beyond the end reuse the last rate, so {2400} scripts a constant one. The vector must
    // not be empty, since ReadCycles subtracts 1 from its size.
    std::vector<uint64_t> passRates = {0};
    int cycleReads = 0;
    int raises = 0;
    int restores = 0;

    uint64_t ReadCounter() override
    {
        const uint64_t v = counter;
        counter += stepPerRead;
        return v;
    }
    uint64_t CounterFrequency() override { return frequency; }
    uint64_t ReadCycles() override
    {
        const int read = cycleReads++;
        const size_t pass = static_cast<size_t>(read / 2);
        const uint64_t rate = passRates[std::min(pass, passRates.size() - 1)];
        // Rate 2400 makes the first two reads return 0 and 2400000; the next pass starts from
        // 1000000000, so with the rates used here the count keeps rising.
        return pass * 1000000000ull + (read % 2 == 1 ? rate * 1000 : 0);
    }
    void RaisePriority() override { ++raises; }
    void RestorePriority() override { ++restores; }

    // Rounds because a product such as 0.07 * 1e6 can fall just short of a whole number, and a
    // bare cast would then lose a microsecond.
    void AdvanceSeconds(double s) { counter += static_cast<uint64_t>(std::llround(s * 1e6)); }
};

// What the callbacks saw; the tracker's owner.
struct CRecorder
{
    int updates = 0;
    int cancels = 0;
    int stop = 0;  // answer of both callbacks
    std::vector<int> positions;
    std::vector<double> contactTimes;  // every callback call
};

CRecorder* Owner(CProgressTracker* t)
{
    // The cast holds only for trackers whose owner was set by Watch or inherited from such a
    // tracker through BeginChild.
    return static_cast<CRecorder*>(t->GetOwner());
}

int OnUpdate(CProgressTracker* t)
{
    CRecorder* r = Owner(t);
    ++r->updates;
    r->positions.push_back(t->GetPosition());
    r->contactTimes.push_back(ElapsedSeconds());
    return r->stop;
}

int OnCancel(CProgressTracker* t)
{
    CRecorder* r = Owner(t);
    ++r->cancels;
    r->contactTimes.push_back(ElapsedSeconds());
    return r->stop;
}

class ProgressTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = SetTimingClock(&m_clock);
        // The first call after a clock change fixes the start. Left to a later call, it would fall
        // after the test had moved the clock, and the first interval would be counted from there.
        ElapsedSeconds();  // the start is now, at fake time 0
    }
    void TearDown() override { SetTimingClock(m_previous); }

    void Watch(CProgressTracker& root, bool update = true, bool cancel = true)
    {
        root.SetOwner(&m_rec);
        root.SetUpdateCallback(update ? OnUpdate : nullptr);
        root.SetCancelCallback(cancel ? OnCancel : nullptr);
    }

    CFakeClock m_clock;
    CRecorder m_rec;
    ITimingClock* m_previous = nullptr;
};

}  // namespace

// ---------------------------------------------------------------------------
// Ranges and steps

TEST_F(ProgressTest, StepBasesFollowTheStepGrid)
{
    struct Case
    {
        int steps;
        std::vector<int> bases;
    };
    // Each base is the truncated share of the whole, not a sum of truncated steps: with 3 steps
    // the last is 100, where adding 33 three times would stop at 99.
    const Case cases[] = {
        {4, {25, 50, 75, 100}},
        {3, {33, 66, 100}},
        {7, {14, 28, 42, 57, 71, 85, 100}},
        {1, {100}},
    };
    for (const Case& c : cases)
    {
        CProgressTracker root;
        root.SetStepCount(c.steps);
        for (int s = 0; s < c.steps; ++s)
        {
            CProgressTracker child;
            child.BeginChild(&root);
            EXPECT_EQ(root.GetChild(), &child);
            EXPECT_EQ(child.GetBase(), s == 0 ? 0 : c.bases[s - 1]);
            child.EndChild();
            EXPECT_EQ(root.GetBase(), c.bases[s]) << c.steps << " steps, step " << s;
            EXPECT_EQ(root.GetStepsDone(), s + 1);
            EXPECT_EQ(root.GetChild(), nullptr);
        }
    }

    // Nested: the middle third of a 3-step root split into 3 again.
    CProgressTracker root;
    root.SetStepCount(3);
    CProgressTracker a;
    a.BeginChild(&root);
    a.EndChild();
    CProgressTracker b;
    b.BeginChild(&root);
    EXPECT_EQ(b.GetRange(), 33);
    b.SetStepCount(3);
    // b covers 33 to 66, so its thirds end at 33 + 11 = 44, then 55 and 66, the last being the
    // base that root takes when b ends.
    const int expected[] = {44, 55, 66};
    for (int s = 0; s < 3; ++s)
    {
        CProgressTracker c;
        c.BeginChild(&b);
        c.EndChild();
        EXPECT_EQ(b.GetBase(), expected[s]);
    }
    b.EndChild();
    EXPECT_EQ(root.GetBase(), 66);
}

TEST_F(ProgressTest, PositionsMapThroughNestedRanges)
{
    CProgressTracker root;
    root.SetStepCount(4);
    // Two finished steps of four put the next child at base 50 with a range of 25.
    for (int s = 0; s < 2; ++s)
    {
        CProgressTracker done;
        done.BeginChild(&root);
        done.EndChild();
    }
    CProgressTracker child;
    child.BeginChild(&root);
    EXPECT_EQ(child.GetTotal(), 100);  // the parent's
    child.SetTotal(200);
    child.Advance(100);
    EXPECT_EQ(child.GetPosition(), 62);  // 50 + 25 * 100 / 200
    EXPECT_EQ(child.GetLastPosition(), 62);

    // Large work counts use a 64-bit product.
    CProgressTracker big;
    // child has not ended, so big opens on the same step, again from 50. The product 25 *
    // 1999999999 is beyond 32 bits; divided by 2000000000 it gives 24, hence 74.
    big.BeginChild(&root);
    big.SetTotal(2000000000);
    big.Advance(1999999999);
    EXPECT_EQ(big.GetPosition(), 74);

    // A total of 0 must not be divided by; the position is then 0, without even the base of 50.
    child.SetTotal(0);
    EXPECT_EQ(child.GetPosition(), 0);
}

TEST_F(ProgressTest, BeginChildInheritsAndRootsReset)
{
    CProgressTracker root;
    Watch(root);
    root.SetShow(false);
    root.SetTotal(500);
    root.SetStepCount(2);
    root.Advance(250);
    // The result, 50 * 250 / 500 = 25, is dropped: the call gives root a last position for the
    // child to take over.
    root.GetPosition();

    CProgressTracker child;
    // Leftovers from earlier use, which BeginChild has to wipe: done goes back to 0 and the step
    // count to 1.
    child.SetStepCount(9);
    child.Advance(3);
    child.BeginChild(&root);
    EXPECT_EQ(child.GetParent(), &root);
    EXPECT_TRUE(child.HasParent());
    EXPECT_EQ(child.GetRange(), 50);
    EXPECT_EQ(child.GetRangePerStep(), 50.0);
    EXPECT_EQ(child.GetTotal(), 500);
    EXPECT_EQ(child.GetLastPosition(), root.GetLastPosition());
    EXPECT_EQ(child.GetOwner(), &m_rec);
    EXPECT_EQ(child.GetUpdateCallback(), &OnUpdate);
    EXPECT_EQ(child.GetCancelCallback(), &OnCancel);
    EXPECT_FALSE(child.IsShown());
    EXPECT_EQ(child.GetDone(), 0);
    EXPECT_EQ(child.GetStepCount(), 1);
    EXPECT_EQ(child.GetLastReportTime(), 0.0);

    CProgressTracker fresh;
    fresh.SetTotal(7);
    // A null parent makes the tracker a root again, with default total and range. A root is its
    // own parent, so HasParent, not a null test on GetParent, tells roots apart.
    fresh.BeginChild(nullptr);
    EXPECT_FALSE(fresh.HasParent());
    EXPECT_EQ(fresh.GetParent(), &fresh);
    EXPECT_EQ(fresh.GetTotal(), 100);
    EXPECT_EQ(fresh.GetRange(), 100);
    EXPECT_EQ(fresh.GetUpdateCallback(), nullptr);
    EXPECT_TRUE(fresh.IsShown());

    // A root has no parent: EndChild changes nothing.
    CProgressTracker lone;
    lone.SetStepCount(4);
    lone.EndChild();
    EXPECT_EQ(lone.GetBase(), 0);
    EXPECT_EQ(lone.GetStepsDone(), 0);

    // A step count below 1 counts as one step.
    lone.SetStepCount(0);
    EXPECT_EQ(lone.GetRangePerStep(), 100.0);
    lone.SetStepCount(-3);
    EXPECT_EQ(lone.GetStepCount(), 1);
}

// ---------------------------------------------------------------------------
// Reports, throttle and cancellation

TEST_F(ProgressTest, ReportsAreThrottledPerInterval)
{
    CProgressTracker root;
    Watch(root);

    EXPECT_EQ(root.Advance(10), 0);  // inside the first interval after the start
    EXPECT_EQ(m_rec.updates + m_rec.cancels, 0);

    m_clock.AdvanceSeconds(0.25);
    EXPECT_EQ(root.Advance(10), 0);
    EXPECT_EQ(m_rec.updates, 1);
    EXPECT_EQ(m_rec.positions.back(), 20);

    m_clock.AdvanceSeconds(0.15);
    EXPECT_EQ(root.Advance(10), 0);  // within 0.2 s: no callback at all
    EXPECT_EQ(m_rec.updates, 1);
    EXPECT_EQ(m_rec.cancels, 0);
    EXPECT_EQ(root.GetDone(), 30);  // Advance still counts

    EXPECT_EQ(root.SetDone(90), 0);  // SetDone inside the interval changes nothing
    EXPECT_EQ(root.GetDone(), 30);

    m_clock.AdvanceSeconds(0.1);
    EXPECT_EQ(root.SetDone(50), 0);
    EXPECT_EQ(root.GetDone(), 50);
    EXPECT_EQ(m_rec.updates, 2);
    EXPECT_EQ(m_rec.positions.back(), 50);

    // Same position: the cancel test is asked instead of the update.
    m_clock.AdvanceSeconds(0.3);
    // Position 50 was already reported, and adding nothing keeps it there.
    EXPECT_EQ(root.Advance(0), 0);
    EXPECT_EQ(m_rec.updates, 2);
    EXPECT_EQ(m_rec.cancels, 1);
}

TEST_F(ProgressTest, NoCallbacksAlwaysAnswerZero)
{
    CProgressTracker root;
    for (int i = 0; i < 20; ++i)
    {
        m_clock.AdvanceSeconds(0.5);
        EXPECT_EQ(root.Advance(5), 0);
    }
    EXPECT_EQ(root.GetDone(), 100);
}

TEST_F(ProgressTest, NestedRunReportsRootPositionsAtMostEveryInterval)
{
    CProgressTracker root;
    Watch(root);
    root.SetStepCount(2);

    // Each phase is one child lifetime; report spacing is checked within it.
    std::vector<std::vector<double>> phases;
    // Compares only when a new update has arrived, since throttled calls leave no position to look
    // at.
    auto check = [&](int expectedPosition, size_t& seenUpdates) {
        if (m_rec.updates != static_cast<int>(seenUpdates))
        {
            seenUpdates = static_cast<size_t>(m_rec.updates);
            EXPECT_EQ(m_rec.positions.back(), expectedPosition);
        }
    };
    size_t seen = 0;

    // Step 0: 10 rows of 0.07 s, Advance after each row.
    m_rec.contactTimes.clear();
    CProgressTracker rows;
    rows.BeginChild(&root);
    rows.SetTotal(10);
    for (int i = 1; i <= 10; ++i)
    {
        // Rows of 0.07 s bring contacts at 0.21, 0.42 and 0.63 s, just the three that the phase
        // check asks for. At row 3 the position is 50 * 3 / 10 = 15.
        m_clock.AdvanceSeconds(0.07);
        ASSERT_EQ(rows.Advance(1), 0);
        check(50 * i / 10, seen);
    }
    rows.EndChild();
    phases.push_back(m_rec.contactTimes);

    // Step 1: three channels of 50 rows of 0.03 s, SetDone before each row.
    CProgressTracker channels;
    channels.BeginChild(&root);
    channels.SetStepCount(3);
    for (int s = 0; s < 3; ++s)
    {
        // A new child starts with a last report time of 0.0, so its first contact may follow the
        // previous phase's last one sooner than 0.2 s. Clearing the list keeps that gap out of the
        // spacing check.
        m_rec.contactTimes.clear();
        CProgressTracker plane;
        plane.BeginChild(&channels);
        plane.SetTotal(50);
        for (int i = 0; i < 50; ++i)
        {
            ASSERT_EQ(plane.SetDone(i), 0);
            // Channel base and row share are truncated separately: s = 2, i = 25 gives 50 + 33 +
            // 16 * 25 / 50 = 91.
            check(50 + static_cast<int>(s * (50.0 / 3.0)) + 16 * i / 50, seen);
            m_clock.AdvanceSeconds(0.03);
        }
        plane.EndChild();
        phases.push_back(m_rec.contactTimes);
    }
    channels.EndChild();
    EXPECT_EQ(root.GetBase(), 100);

    for (const std::vector<double>& times : phases)
    {
        EXPECT_GE(times.size(), 3u);  // each phase lasts 0.7 s or more
        for (size_t i = 1; i < times.size(); ++i)
            EXPECT_GE(times[i] - times[i - 1], 0.2 - 1e-9);
    }
    EXPECT_TRUE(std::is_sorted(m_rec.positions.begin(), m_rec.positions.end()));
    EXPECT_LE(m_rec.positions.back(), 100);
}

TEST_F(ProgressTest, CancelPropagatesFromTheRootCallbacks)
{
    struct Case
    {
        bool update, cancel;
    };
    // Either callback alone must be able to stop the run. With only the update callback, a
    // question is asked just when the position has moved, which 1000 rows over a range of 50 allow
    // once every 20 rows, or 0.2 s.
    for (const Case c : {Case{true, true}, Case{false, true}, Case{true, false}})
    {
        m_rec = CRecorder{};
        CProgressTracker root;
        Watch(root, c.update, c.cancel);
        root.SetStepCount(2);
        CProgressTracker child;
        child.BeginChild(&root);
        CProgressTracker grandchild;
        grandchild.BeginChild(&child);
        grandchild.SetTotal(1000);

        int stoppedAt = -1;
        for (int i = 0; i < 1000 && stoppedAt < 0; ++i)
        {
            if (i == 100)
                m_rec.stop = 1;
            m_clock.AdvanceSeconds(0.01);
            if (grandchild.Advance(1) != 0)
                stoppedAt = i;
        }
        // Within one interval of the request (20 rows of 0.01 s).
        EXPECT_GE(stoppedAt, 100);
        EXPECT_LE(stoppedAt, 121);
        grandchild.EndChild();
        child.EndChild();
    }

    // Hidden positions: only the cancel test is asked.
    m_rec = CRecorder{};
    CProgressTracker root;
    Watch(root);
    root.SetShow(false);
    m_rec.stop = 1;
    m_clock.AdvanceSeconds(1.0);
    EXPECT_EQ(root.Advance(50), 1);
    EXPECT_EQ(m_rec.updates, 0);
    EXPECT_EQ(m_rec.cancels, 1);
}

// ---------------------------------------------------------------------------
// Timer and clock estimate

TEST_F(ProgressTest, ElapsedSecondsFromStartAndStamps)
{
    m_clock.counter = 5000000;
    SetTimingClock(&m_clock);  // a new start on the next call
    EXPECT_EQ(ElapsedSeconds(), 0.0);
    m_clock.AdvanceSeconds(1.5);
    EXPECT_DOUBLE_EQ(ElapsedSeconds(), 1.5);

    double stamp = 0.0;
    // With a stamp, the result is the counter time less the stamp, and the stamp then becomes the
    // counter time: 5 + 1.5 - 0 = 6.5. The start, at 5 s, plays no part and is not moved, so the
    // plain call below gives 6.75 - 5 = 1.75.
    EXPECT_DOUBLE_EQ(ElapsedSeconds(&stamp), 6.5);
    EXPECT_DOUBLE_EQ(stamp, 6.5);
    m_clock.AdvanceSeconds(0.25);
    EXPECT_DOUBLE_EQ(ElapsedSeconds(&stamp), 0.25);
    EXPECT_DOUBLE_EQ(stamp, 6.75);
    EXPECT_DOUBLE_EQ(ElapsedSeconds(), 1.75);

    m_clock.frequency = 0;  // no counter: no time passes, the stamp stays
    EXPECT_EQ(ElapsedSeconds(), 0.0);
    EXPECT_EQ(ElapsedSeconds(&stamp), 0.0);
    EXPECT_DOUBLE_EQ(stamp, 6.75);
}

TEST_F(ProgressTest, MeasureCpuMhzConvergesOnThreeAgreeingPasses)
{
    struct Case
    {
        std::vector<uint64_t> rates;
        float mhz;
        int passes;
    };
    std::vector<uint64_t> alternating;
    for (int i = 0; i < 20; ++i)
        alternating.push_back(i % 2 == 0 ? 100 : 300);
    // The result is a third of the last three rates added up, with 1 added first when that makes
    // the sum divisible by 3. Rates 1 apart agree and rates 100 apart do not; without agreement
    // the measurement ends after 20 passes.
    const Case cases[] = {
        {{2400}, 2400.0f, 3},
        {{100, 200, 300, 1000, 1000, 1000}, 1000.0f, 6},
        {{1000, 1001, 1001}, 1001.0f, 3},                  // sum 3002 + 1 = 3003
        {{1000, 1000, 1001}, 3001.0f * (1.0f / 3.0f), 3},  // 3002 is no multiple of 3
        {alternating, 700.0f * (1.0f / 3.0f), 20},         // never agrees: 300, 100, 300
    };
    for (const Case& c : cases)
    {
        CFakeClock clock;
        clock.stepPerRead = 1;
        clock.passRates = c.rates;
        SetTimingClock(&clock);
        EXPECT_FLOAT_EQ(MeasureCpuMhz(), c.mhz);
        EXPECT_EQ(clock.cycleReads, 2 * c.passes);
        // Priority is raised once for the whole measurement, however many passes it takes, and
        // must be given back.
        EXPECT_EQ(clock.raises, 1);
        EXPECT_EQ(clock.restores, 1);
    }
    SetTimingClock(&m_clock);
}

TEST_F(ProgressTest, MeasureCpuMhzWithoutUsableCounterIsZero)
{
    struct Case
    {
        uint64_t frequency;
        // Tells early refusals from late ones: 9 / 10 is 0 in integers, so that clock is turned
        // down before the priority is raised, whereas the fast clock fails only afterwards and the
        // priority must still be restored.
        int raises;
    };
    // No counter; too coarse for frequency / 10; too fast to give microseconds.
    for (const Case c : {Case{0, 0}, Case{9, 0}, Case{2000000000, 1}})
    {
        CFakeClock clock;
        clock.stepPerRead = 1;
        clock.frequency = c.frequency;
        clock.passRates = {2400};
        SetTimingClock(&clock);
        EXPECT_EQ(MeasureCpuMhz(), 0.0f);
        EXPECT_EQ(clock.raises, c.raises);
        EXPECT_EQ(clock.restores, c.raises);
    }
    SetTimingClock(&m_clock);
}

TEST_F(ProgressTest, GetCpuMhzKeepsTheFirstMeasurement)
{
    CFakeClock clock;
    clock.stepPerRead = 1;
    clock.passRates = {1800};
    SetTimingClock(&clock);
    const float first = GetCpuMhz();
    clock.passRates = {900};
    const int reads = clock.cycleReads;
    // The kept value may date from an earlier call under another clock, so the check is against
    // first and not 1800. An unchanged read count shows that nothing was measured again.
    EXPECT_EQ(GetCpuMhz(), first);
    EXPECT_EQ(clock.cycleReads, reads);
    SetTimingClock(&m_clock);
}

TEST(Log2ExactTest, PowersOfTwoOnly)
{
    struct Case
    {
        uint32_t value;
        int log;
    };
    // The value must have a single bit set: 64 is bit 6, while 96 = 64 + 32 has two and gives -1,
    // as does 0.
    const Case cases[] = {{1, 0}, {2, 1}, {64, 6}, {0x80000000u, 31}, {0, -1}, {3, -1}, {96, -1}, {0xFFFFFFFFu, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(Log2Exact(c.value), c.log) << c.value;
}
