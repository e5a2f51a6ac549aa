#include "platform/OsThread.h"

#include <windows.h>
#include <process.h>

#include <atomic>

namespace
{
std::atomic<bool> g_failCreation{false};
}  // namespace

// _beginthreadex rather than CreateThread: the C run-time sets up and frees
// its per-thread data around the procedure.
OsThreadHandle OsCreateSuspendedThread(OsThreadProc proc, void* argument) noexcept
{
    if (proc == nullptr || g_failCreation.load())
        return nullptr;
    const uintptr_t thread = _beginthreadex(nullptr, 0, proc, argument, CREATE_SUSPENDED, nullptr);
    if (thread == 0)
        return nullptr;
    HANDLE handle = reinterpret_cast<HANDLE>(thread);
    SetThreadPriority(handle, THREAD_PRIORITY_NORMAL);
    return handle;
}

OsThreadHandle OsDuplicateThreadHandle(OsThreadHandle thread) noexcept
{
    if (thread == nullptr)
        return nullptr;
    HANDLE copy = nullptr;
    const HANDLE process = GetCurrentProcess();
    if (!DuplicateHandle(process, static_cast<HANDLE>(thread), process, &copy, 0, FALSE, DUPLICATE_SAME_ACCESS))
        return nullptr;
    return copy;
}

bool OsResumeThread(OsThreadHandle thread) noexcept
{
    return thread != nullptr && ResumeThread(static_cast<HANDLE>(thread)) != static_cast<DWORD>(-1);
}

int OsWaitThread(OsThreadHandle thread, uint32_t timeoutMs) noexcept
{
    if (thread == nullptr)
        return keOsWaitFailed;
    switch (WaitForSingleObject(static_cast<HANDLE>(thread), timeoutMs == kOsWaitInfinite ? INFINITE : timeoutMs))
    {
    case WAIT_OBJECT_0: return keOsWaitEnded;
    case WAIT_TIMEOUT: return keOsWaitTimeout;
    default: return keOsWaitFailed;
    }
}

bool OsGetThreadExitCode(OsThreadHandle thread, uint32_t* code) noexcept
{
    if (thread == nullptr || code == nullptr)
        return false;
    // STILL_ACTIVE could also be a real exit code: ask the handle's state.
    if (WaitForSingleObject(static_cast<HANDLE>(thread), 0) != WAIT_OBJECT_0)
        return false;
    DWORD exitCode = 0;
    if (!GetExitCodeThread(static_cast<HANDLE>(thread), &exitCode))
        return false;
    *code = exitCode;
    return true;
}

void OsCloseThreadHandle(OsThreadHandle thread) noexcept
{
    if (thread != nullptr)
        CloseHandle(static_cast<HANDLE>(thread));
}

void OsSetThreadCreationFailure(bool fail) noexcept
{
    g_failCreation.store(fail);
}

int OsProcessorCount() noexcept
{
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    int count = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system))
        for (; process != 0; process &= process - 1)
            ++count;
    if (count < 1)
    {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        count = static_cast<int>(info.dwNumberOfProcessors);
    }
    return count > 0 ? count : 1;
}
