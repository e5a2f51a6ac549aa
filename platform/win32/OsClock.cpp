// Win32 timing sources: the performance counter and the process/thread priorities.
#include "platform/OsClock.h"

#include <windows.h>
#include <intrin.h>

uint64_t OsReadCounter()
{
    LARGE_INTEGER value;
    if (!QueryPerformanceCounter(&value))
        return 0;
    return static_cast<uint64_t>(value.QuadPart);
}

uint64_t OsCounterFrequency()
{
    LARGE_INTEGER frequency;
    if (!QueryPerformanceFrequency(&frequency) || frequency.QuadPart <= 0)
        return 0;
    return static_cast<uint64_t>(frequency.QuadPart);
}

uint64_t OsReadCycleCounter()
{
    return __rdtsc();
}

// Real-time class and time-critical thread priority; without the privilege
// for the real-time class the system grants the high class instead.
COsPriorityState OsRaiseTimingPriority()
{
    COsPriorityState saved;
    const HANDLE process = GetCurrentProcess();
    const HANDLE thread = GetCurrentThread();
    const DWORD processClass = GetPriorityClass(process);
    const int threadPriority = GetThreadPriority(thread);
    if (processClass == 0 || threadPriority == THREAD_PRIORITY_ERROR_RETURN)
        return saved;
    saved.processClass = static_cast<int32_t>(processClass);
    saved.threadPriority = threadPriority;
    saved.raised = true;
    SetPriorityClass(process, REALTIME_PRIORITY_CLASS);
    SetThreadPriority(thread, THREAD_PRIORITY_TIME_CRITICAL);
    return saved;
}

void OsRestoreTimingPriority(const COsPriorityState& saved)
{
    if (!saved.raised)
        return;
    SetThreadPriority(GetCurrentThread(), saved.threadPriority);
    SetPriorityClass(GetCurrentProcess(), static_cast<DWORD>(saved.processClass));
}
