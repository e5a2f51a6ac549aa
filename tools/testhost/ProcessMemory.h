// The process's resident memory and its peak, from Linux's /proc (which a
// program under Wine reads too, for the Linux process it runs in).
//
// Protocol: ResetPeakMemory, the work, then ReadProcessMemory: the peak less
// the resident size read before the work is what the work added at most.
#pragma once

#include <cstdint>

struct CProcessMemory
{
    int64_t resident = -1;  // bytes (VmRSS), -1 unknown
    int64_t peak = -1;      // bytes (VmHWM), -1 unknown
};

// Sets the peak back to the resident size; false where the system cannot.
bool ResetPeakMemory();
// -1 fields where /proc cannot be read.
CProcessMemory ReadProcessMemory();
