// POSIX timing sources: CLOCK_MONOTONIC in nanoseconds.
#include "platform/OsClock.h"

#include <time.h>

#if defined(__i386__) || defined(__x86_64__)
#include <x86intrin.h>
#endif

uint64_t OsReadCounter()
{
    timespec ts{};
    if (clock_gettime(CLOCK_MONOTONIC, &ts) != 0)
        return 0;
    return static_cast<uint64_t>(ts.tv_sec) * 1000000000u + static_cast<uint64_t>(ts.tv_nsec);
}

uint64_t OsCounterFrequency()
{
    timespec ts{};
    return clock_getres(CLOCK_MONOTONIC, &ts) == 0 ? 1000000000u : 0u;
}

uint64_t OsReadCycleCounter()
{
#if defined(__i386__) || defined(__x86_64__)
    return __rdtsc();
#else
    return 0;
#endif
}

// Real-time scheduling needs privileges here; the timing loop runs as it is.
COsPriorityState OsRaiseTimingPriority()
{
    return COsPriorityState{};
}

void OsRestoreTimingPriority(const COsPriorityState&) {}
