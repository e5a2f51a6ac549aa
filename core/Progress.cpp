/*
 * Turns counts of finished work into positions on one scale and supplies the time that throttles
 * the reports. A tracker compares ElapsedSeconds with its last report time before it asks a
 * callback. BeginChild copies the parent's base, step range and callbacks into the child, and
 * EndChild moves the parent on, so the two calls belong in a pair around each step. The processor
 * estimate uses the same installed clock. Clock pointer, start time and kept estimate are file
 * globals used without a lock.
 */
#include "core/Progress.h"

#include "platform/OsClock.h"

// ---------------------------------------------------------------------------
// Timer

namespace
{

class COsTimingClock final : public ITimingClock
{
public:
    uint64_t ReadCounter() override { return OsReadCounter(); }
    uint64_t CounterFrequency() override { return OsCounterFrequency(); }
    uint64_t ReadCycles() override { return OsReadCycleCounter(); }
    void RaisePriority() override { m_saved = OsRaiseTimingPriority(); }
    void RestorePriority() override
    {
        OsRestoreTimingPriority(m_saved);
        m_saved = COsPriorityState{};
    }

private:
    COsPriorityState m_saved;
};

COsTimingClock g_osClock;
ITimingClock* g_clock = nullptr;  // null: the OS clock

// Start of ElapsedSeconds; set by the first call, without a lock.
bool g_started = false;
double g_startSeconds = 0.0;

// A separate flag, because 0 is also a result worth keeping: a failed measurement is not repeated.
bool g_cpuMhzKnown = false;
float g_cpuMhz = 0.0f;

}  // namespace

ITimingClock* SetTimingClock(ITimingClock* clock)
{
    ITimingClock* previous = g_clock;
    g_clock = clock;
    // Counts of two clocks have no common zero, so the old start time cannot be used with the new
    // clock.
    g_started = false;
    return previous;
}

ITimingClock& GetTimingClock()
{
    return g_clock != nullptr ? *g_clock : g_osClock;
}

double ElapsedSeconds(double* stamp)
{
    ITimingClock& clock = GetTimingClock();
    const uint64_t frequency = clock.CounterFrequency();
    if (frequency == 0)
        return 0.0;
    const double now = static_cast<double>(clock.ReadCounter()) / static_cast<double>(frequency);
    if (!g_started)
    {
        g_startSeconds = now;
        g_started = true;
    }
    if (stamp != nullptr)
    {
        const double elapsed = now - *stamp;
        *stamp = now;
        return elapsed;
    }
    return now - g_startSeconds;
}

// ---------------------------------------------------------------------------
// Processor clock

namespace
{

constexpr uint64_t kSettleCounts = 50;
constexpr uint64_t kPassCounts = 1000;
constexpr int kMaxPasses = 20;

// Spins until the counter has moved at least `counts` past `from`; returns its value.
uint64_t WaitCounter(ITimingClock& clock, uint64_t from, uint64_t counts)
{
    // The unsigned difference stays right even when the counter wraps past its maximum.
    uint64_t now;
    do
        now = clock.ReadCounter();
    while (now - from < counts);
    return now;
}

}  // namespace

// One pass: settle 50 counts, then time 1000 counts with the cycle counter.
// microseconds = delta * 100000 / (frequency / 10) (unsigned), estimate =
// cycles / microseconds rounded to nearest. Stops once the last three
// estimates each lie within 1 of their mean (|3 e - sum| <= 3). Result:
// (sum, plus 1 when that makes it a multiple of 3) / 3.
float MeasureCpuMhz()
{
    ITimingClock& clock = GetTimingClock();
    const uint64_t frequency = clock.CounterFrequency();
    const uint64_t divisor = frequency / 10;
    if (divisor == 0)
        return 0.0f;

    clock.RaisePriority();
    uint64_t estimates[3] = {0, 0, 0};
    bool timed = true;
    for (int pass = 1; pass <= kMaxPasses; ++pass)
    {
        const uint64_t start = clock.ReadCounter();
        const uint64_t counter0 = WaitCounter(clock, start, kSettleCounts);
        const uint64_t cycles0 = clock.ReadCycles();
        // Waiting from counter0, the value actually read, keeps any overshoot of the settling wait
        // out of the timed span.
        const uint64_t counter1 = WaitCounter(clock, counter0, kPassCounts);
        const uint64_t cycles1 = clock.ReadCycles();

        // At 10,000,000 counts per second the divisor is 1,000,000, so 1000 counts give 1000 *
        // 100000 / 1000000 = 100 microseconds.
        const uint64_t micros = (counter1 - counter0) * 100000u / divisor;
        if (micros == 0)
        {
            timed = false;  // the counter runs faster than 1000 counts per microsecond
            break;
        }
        estimates[0] = estimates[1];
        estimates[1] = estimates[2];
        // Adding half the divisor rounds to nearest: 300,060 cycles in 100 microseconds give
        // 300,110 / 100 = 3001.
        estimates[2] = (cycles1 - cycles0 + micros / 2) / micros;
        // Before the third pass the array still holds initial zeros.
        if (pass < 3)
            continue;

        const uint64_t sum = estimates[0] + estimates[1] + estimates[2];
        bool agree = true;
        // The larger value goes first because the unsigned subtraction would wrap. Estimates 3000,
        // 3001, 3002 sum to 9003 and differ by 3, 0 and 3, so they agree.
        for (uint64_t e : estimates)
            agree = agree && (3 * e > sum ? 3 * e - sum : sum - 3 * e) <= 3;
        if (agree)
            break;
    }
    clock.RestorePriority();
    if (!timed)
        return 0.0f;

    uint64_t sum = estimates[0] + estimates[1] + estimates[2];
    // A sum of 9002 becomes 9003 and gives 3001, while 9001 stays and gives about 3000.33.
    if ((sum + 1) % 3 == 0)
        sum += 1;
    return static_cast<float>(sum) * (1.0f / 3.0f);
}

float GetCpuMhz()
{
    if (!g_cpuMhzKnown)
    {
        g_cpuMhz = MeasureCpuMhz();
        g_cpuMhzKnown = true;
    }
    return g_cpuMhz;
}

float GetMeasuredCpuMhz()
{
    return g_cpuMhzKnown ? g_cpuMhz : 0.0f;
}

int Log2Exact(uint32_t value)
{
    // Clearing the lowest set bit leaves 0 only for a power of two.
    if (value == 0 || (value & (value - 1)) != 0)
        return -1;
    int log = 0;
    while (value > 1)
    {
        value >>= 1;
        ++log;
    }
    return log;
}

// ---------------------------------------------------------------------------
// CProgressTracker

CProgressTracker::CProgressTracker()
{
    Reset();
}

void CProgressTracker::Reset()
{
    m_show = 1;
    m_parent = this;
    m_child = nullptr;
    m_lastReportTime = 0.0;
    m_rangePerStep = 100.0;
    m_lastPosition = 0;
    m_range = 100;
    m_stepsDone = 0;
    m_done = 0;
    m_total = 100;
    m_base = 0;
    m_stepCount = 1;
    m_updateCallback = nullptr;
    m_cancelCallback = nullptr;
    m_owner = nullptr;
}

void CProgressTracker::SetStepCount(int n)
{
    // A step count below 1 would make the range per step infinite or negative.
    m_stepCount = n < 1 ? 1 : n;
    m_rangePerStep = static_cast<double>(m_range) / static_cast<double>(m_stepCount);
}

int CProgressTracker::GetPosition()
{
    if (m_total == 0)
        return 0;
    const int64_t step = static_cast<int64_t>(m_rangePerStep);
    // Multiplying before dividing keeps the fraction: base 33, step 33 and 50 of 100 done give 33
    // + 1650 / 100 = 49.
    m_lastPosition = static_cast<int>(m_base + step * m_done / m_total);
    return m_lastPosition;
}

void CProgressTracker::BeginChild(CProgressTracker* parent)
{
    if (parent == nullptr || parent == this)
    {
        Reset();
    }
    else
    {
        m_parent = parent;
        m_range = static_cast<int>(parent->m_rangePerStep);
        m_rangePerStep = m_range;
        m_base = parent->m_base;
        m_lastPosition = parent->m_lastPosition;
        m_updateCallback = parent->m_updateCallback;
        m_cancelCallback = parent->m_cancelCallback;
        m_owner = parent->m_owner;
        m_show = parent->m_show;
        m_total = parent->m_total;
        parent->m_child = this;
    }
    m_lastReportTime = 0.0;
    m_done = 0;
    m_stepsDone = 0;
    m_stepCount = 1;
    m_child = nullptr;
}

void CProgressTracker::EndChild()
{
    if (!HasParent())
        return;
    CProgressTracker& parent = *m_parent;
    const double x = parent.m_rangePerStep;
    const int k = parent.m_stepsDone;
    // Truncating the grid points rather than the step size stops rounding loss from adding up.
    // With x = 33.33 the base goes 0, 33, 66, 100, where adding 33 each time would end at 99.
    parent.m_base = (parent.m_base - static_cast<int>(k * x)) + static_cast<int>((k + 1) * x);
    parent.m_stepsDone = k + 1;
    parent.m_done = 0;
    parent.m_child = nullptr;
}

bool CProgressTracker::IntervalPassed()
{
    const double now = ElapsedSeconds(nullptr);
    if (now - m_lastReportTime < kReportInterval)
        return false;
    // Stamped before any callback runs, so the interval counts from the decision to report, not
    // from the callback's return.
    m_lastReportTime = now;
    return true;
}

int CProgressTracker::Answer()
{
    if (m_show != 0 && m_updateCallback != nullptr)
    {
        // GetPosition overwrites m_lastPosition, so the old value must be saved first.
        const int previous = m_lastPosition;
        if (GetPosition() != previous)
            return m_updateCallback(this);
    }
    if (m_cancelCallback != nullptr && m_cancelCallback(this) != 0)
        return 1;
    return 0;
}

int CProgressTracker::Advance(int n)
{
    // Counted before the throttle test, so units finished inside the interval still show in the
    // next report.
    m_done += n;
    if (!IntervalPassed())
        return 0;
    return Answer();
}

int CProgressTracker::SetDone(int n)
{
    if (!IntervalPassed())
        return 0;
    m_done = n;
    return Answer();
}
