/*
 * Resets and reads the process's memory figures through files under /proc, reporting failure as
 * false or as fields left at -1.
 */
#include "tools/testhost/ProcessMemory.h"

#include <cstdio>

bool ResetPeakMemory()
{
    // "5" clears the peak resident size (Linux 4.0 on).
    std::FILE* file = std::fopen("/proc/self/clear_refs", "w");
    if (file == nullptr)
        return false;
    const bool written = std::fputs("5", file) >= 0;
    // fclose comes first in the test so that it runs even after a failed fputs; the buffered text
    // may reach the kernel only then.
    return std::fclose(file) == 0 && written;
}

CProcessMemory ReadProcessMemory()
{
    CProcessMemory memory;
    std::FILE* file = std::fopen("/proc/self/status", "r");
    if (file == nullptr)
        return memory;
    char line[256];
    while (std::fgets(line, sizeof line, file) != nullptr)
    {
        long kb = 0;
        if (std::sscanf(line, "VmRSS: %ld kB", &kb) == 1)
            memory.resident = int64_t(kb) * 1024;
        else if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1)
            memory.peak = int64_t(kb) * 1024;
    }
    std::fclose(file);
    return memory;
}
