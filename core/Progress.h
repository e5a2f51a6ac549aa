// Nested progress tracking, the high-resolution timer and the processor clock estimate.
//
// Protocol: a run resets a root tracker (positions 0..100), sets its callbacks
// and, optionally, divides it into steps. Each step may be handed to a child
// (BeginChild(parent) ... EndChild()) that covers exactly that step and can be
// divided again. Work loops call Advance or SetDone once per unit; the answer
// is non-zero when the work must stop. Reports are throttled to one every
// 0.2 s of ElapsedSeconds per tracker; inside the interval a call costs one
// counter read. All trackers of a tree report positions on the root's scale
// through the callbacks the root was given.
#pragma once

#include <cstdint>

class CProgressTracker
{
public:
    // Called with the tracker that reports; answers non-zero to cancel.
    using Callback = int (*)(CProgressTracker* tracker);

    // Minimum time between two reports of one tracker, in seconds.
    static constexpr double kReportInterval = 0.2;

    CProgressTracker();  // a fresh root
    // A root points at itself and a parent at its child: copies would alias them.
    CProgressTracker(const CProgressTracker&) = delete;
    CProgressTracker& operator=(const CProgressTracker&) = delete;

    // Fresh root: range 100 in one step, total 100, nothing done, position 0,
    // no callbacks, no owner, reports shown, parent = itself.
    void Reset();

    void SetCancelCallback(Callback callback) { m_cancelCallback = callback; }
    void SetUpdateCallback(Callback callback) { m_updateCallback = callback; }
    // Opaque pointer for the callbacks (the object that runs the work);
    // children inherit it with the callbacks.
    void SetOwner(void* owner) { m_owner = owner; }
    void* GetOwner() const { return m_owner; }
    void SetShow(bool show) { m_show = show ? 1 : 0; }

    // Divides the range into n steps (range per step = range / n); n < 1 counts as 1.
    void SetStepCount(int n);
    // Work units that make up the current step.
    void SetTotal(int n) { m_total = n; }

    // base + trunc(range per step) * done / total in 64 bits; 0 when total is 0.
    // Also stored as the last position.
    int GetPosition();

    // With a parent: covers the parent's current step (range = trunc of its
    // range per step) and inherits its base, position, callbacks, owner and
    // show flag; the parent's child link points here. Without: a fresh root.
    // Either way: one step, nothing done, total = parent's (100 without),
    // throttle cleared, no child.
    void BeginChild(CProgressTracker* parent);
    // Moves the parent to its next step, recomputing its base from the step
    // grid: base - trunc(k * x) + trunc((k + 1) * x). Nothing on a root.
    void EndChild();

    // Adds n to done, then answers (see Answer).
    int Advance(int n);
    // Sets done to n and answers, but only once the report interval has
    // passed; inside the interval nothing changes and the answer is 0.
    int SetDone(int n);

    bool HasParent() const { return m_parent != nullptr && m_parent != this; }
    CProgressTracker* GetParent() const { return m_parent; }
    CProgressTracker* GetChild() const { return m_child; }
    bool IsShown() const { return m_show != 0; }
    double GetLastReportTime() const { return m_lastReportTime; }
    double GetRangePerStep() const { return m_rangePerStep; }
    int GetLastPosition() const { return m_lastPosition; }
    int GetRange() const { return m_range; }
    int GetStepsDone() const { return m_stepsDone; }
    int GetDone() const { return m_done; }
    int GetTotal() const { return m_total; }
    int GetBase() const { return m_base; }
    int GetStepCount() const { return m_stepCount; }
    Callback GetUpdateCallback() const { return m_updateCallback; }
    Callback GetCancelCallback() const { return m_cancelCallback; }

private:
    // True (and the time stamped) when the report interval has passed.
    bool IntervalPassed();
    // The update callback when the position changed, else the cancel test.
    int Answer();

    uint8_t m_show;
    CProgressTracker* m_parent;
    CProgressTracker* m_child;
    double m_lastReportTime;  // seconds of ElapsedSeconds
    double m_rangePerStep;
    int m_lastPosition;
    int m_range;
    int m_stepsDone;
    int m_done;
    int m_total;
    int m_base;
    int m_stepCount;
    Callback m_updateCallback;
    Callback m_cancelCallback;
    void* m_owner;
};

// Source of the timer's counts. The default reads the operating system
// (platform/OsClock.h); tests install a fake to control time.
class ITimingClock
{
public:
    virtual ~ITimingClock() = default;
    virtual uint64_t ReadCounter() = 0;
    // Counts per second; 0 when there is no counter.
    virtual uint64_t CounterFrequency() = 0;
    // Processor cycles; 0 when there is no cycle counter.
    virtual uint64_t ReadCycles() = 0;
    // Priority boost around the clock measurement loop.
    virtual void RaisePriority() {}
    virtual void RestorePriority() {}
};

// Installs a clock (null = the operating system's) and returns the previous
// one (null when it was the operating system's). The next ElapsedSeconds call
// takes a new start time. Not thread-safe: install before work starts.
ITimingClock* SetTimingClock(ITimingClock* clock);
ITimingClock& GetTimingClock();

// Counter / frequency in seconds. The first call (after a clock is installed)
// remembers its time as the start. With a stamp: the time since the stamp,
// and the stamp becomes the current time; without: the time since the start.
// 0 (and the stamp unchanged) when there is no counter.
double ElapsedSeconds(double* stamp = nullptr);

// Processor clock in MHz from the cycle counter timed against the
// high-resolution counter over passes of 1000 counts, until the last three
// estimates agree within 1 (at most 20 passes). Busy-waits a few
// milliseconds at raised priority; runs only when called. 0 when there is no
// counter or it is too coarse or too fast to time a pass in microseconds.
float MeasureCpuMhz();
// MeasureCpuMhz on the first call; later calls return the kept result.
float GetCpuMhz();
// The kept result of an earlier measurement, or 0 when none was made. Never measures.
float GetMeasuredCpuMhz();

// log2 of an exact power of two; -1 for 0 and for other values.
int Log2Exact(uint32_t value);
