// The operating system's timing sources: a high-resolution monotonic counter,
// the processor's cycle counter, and a short priority boost for timing loops.
#pragma once

#include <cstdint>

// Monotonic high-resolution counter, in counts.
uint64_t OsReadCounter();
// Counts per second of OsReadCounter; 0 when the system has no such counter.
uint64_t OsCounterFrequency();
// Processor cycle counter (time-stamp counter); 0 where the processor has none.
uint64_t OsReadCycleCounter();

// What OsRaiseTimingPriority changed, so that it can be put back.
struct COsPriorityState
{
    int32_t processClass = 0;
    int32_t threadPriority = 0;
    bool raised = false;
};

// Raises the calling thread (and, where the system has priority classes, its
// process) to the highest priority for a loop of a few milliseconds. Systems
// that need privileges for this leave the priority as it is (raised = false).
COsPriorityState OsRaiseTimingPriority();
// Restores what OsRaiseTimingPriority saved; nothing when it raised nothing.
void OsRestoreTimingPriority(const COsPriorityState& saved);
