// Worker threads: start suspended, duplicate the handle, resume, wait, close.
//
// Protocol: OsCreateSuspendedThread makes a thread at normal priority with
// the default stack that has not run yet; the caller may take a second
// handle to it (OsDuplicateThreadHandle) and then lets it run with
// OsResumeThread. Every handle is closed with OsCloseThreadHandle; closing a
// handle never stops the thread. A thread whose handles are all closed
// before it was resumed never runs its procedure.
// Implemented in platform/posix (std::thread) and platform/win32.
#pragma once

#include <cstdint>

#if defined(_WIN32)
#define OS_THREAD_CALL __stdcall
#else
#define OS_THREAD_CALL
#endif

// The thread's procedure; its answer becomes the thread's exit code.
using OsThreadProc = unsigned(OS_THREAD_CALL*)(void* argument);

// Opaque thread handle (a HANDLE on Windows); null is no thread.
using OsThreadHandle = void*;

constexpr uint32_t kOsWaitInfinite = 0xFFFFFFFFu;

enum : int
{
    keOsWaitEnded = 0,    // the thread has ended
    keOsWaitTimeout = 1,  // still running when the time-out passed
    keOsWaitFailed = 2,   // no such thread, or the wait itself failed
};

// A new, suspended thread that will run proc(argument); null when the system
// cannot make one (proc then never runs).
OsThreadHandle OsCreateSuspendedThread(OsThreadProc proc, void* argument) noexcept;
// A second handle to the same thread with the same access; null on failure.
OsThreadHandle OsDuplicateThreadHandle(OsThreadHandle thread) noexcept;
// Lets a suspended thread run; false when it cannot be resumed.
bool OsResumeThread(OsThreadHandle thread) noexcept;
// Waits up to timeoutMs (kOsWaitInfinite: no limit) for the thread to end.
int OsWaitThread(OsThreadHandle thread, uint32_t timeoutMs) noexcept;
// The exit code of an ended thread and true; false while it runs.
bool OsGetThreadExitCode(OsThreadHandle thread, uint32_t* code) noexcept;
// Releases the handle; null is ignored.
void OsCloseThreadHandle(OsThreadHandle thread) noexcept;

// Processors the process may run on (at least 1).
int OsProcessorCount() noexcept;

// Test aid: while on, OsCreateSuspendedThread fails as when the system has
// no thread to give.
void OsSetThreadCreationFailure(bool fail) noexcept;
