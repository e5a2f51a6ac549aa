// The process's resident memory and its peak: from /proc on Linux, from the
// process's memory counters on Windows (under Wine, the figures of the Linux
// process the program runs in).
//
// Protocol: ResetPeakMemory, ReadProcessMemory, the work, ReadProcessMemory
// again: the second peak less the first resident size is what the work
// added at most. Where the peak cannot be reset (Windows), an earlier peak
// above the work's makes that an upper bound.
#pragma once

#include <cstdint>

struct CProcessMemory
{
    int64_t resident = -1;  // bytes, -1 unknown
    int64_t peak = -1;      // bytes since the start or the last reset, -1 unknown
};

// Sets the peak back to the resident size; false where the system cannot.
bool ResetPeakMemory();
// -1 fields where the figures cannot be read.
CProcessMemory ReadProcessMemory();

// The second peak less the first resident size, -1 when either is unknown.
inline int64_t PeakAdded(const CProcessMemory& before, const CProcessMemory& after)
{
    return before.resident >= 0 && after.peak >= 0 ? after.peak - before.resident : -1;
}
