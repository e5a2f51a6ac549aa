/*
 * Reads the process's current and peak working set in bytes; both keep their defaults if the query
 * fails.
 */
#include "tools/testhost/ProcessMemory.h"

#include <windows.h>
#include <psapi.h>

bool ResetPeakMemory()
{
    // No reset happens: the peak covers the process's whole life.
    return false;
}

CProcessMemory ReadProcessMemory()
{
    CProcessMemory memory;
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    if (GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
    {
        memory.resident = int64_t(counters.WorkingSetSize);
        memory.peak = int64_t(counters.PeakWorkingSetSize);
    }
    return memory;
}
