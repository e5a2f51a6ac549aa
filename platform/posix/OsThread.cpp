/*
 * Runs a procedure on a detached thread that waits until some handle resumes it, and lets handles
 * wait for its end and read its exit code. Every handle shares one control block, whose mutex
 * guards the state, the handle count and the exit code. The thread holds its own reference to that
 * block, so it can finish after the last handle is closed.
 */
#include "platform/OsThread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <thread>

namespace
{

std::atomic<bool> g_failCreation{false};

enum class ThreadState
{
    suspended,
    running,
    ended,
    abandoned,  // every handle closed before resume: the procedure never runs
};

// Shared by the thread and all of its handles.
struct CThreadControl
{
    std::mutex mutex;
    std::condition_variable changed;
    ThreadState state = ThreadState::suspended;
    // Counts open handles only, starting with the one that creation returns. The shared_ptr's own
    // count cannot stand in for it, as that includes the thread's reference.
    int handles = 1;
    uint32_t exitCode = 0;
};

// What an OsThreadHandle points at: one handle's share of the control.
struct CThreadHandle
{
    std::shared_ptr<CThreadControl> control;
};

CThreadControl* ControlOf(OsThreadHandle thread)
{
    return thread != nullptr ? static_cast<CThreadHandle*>(thread)->control.get() : nullptr;
}

void RunThread(std::shared_ptr<CThreadControl> control, OsThreadProc proc, void* argument)
{
    {
        std::unique_lock<std::mutex> lock(control->mutex);
        // The predicate covers a resume that comes before the thread gets here, as well as
        // spurious wake-ups.
        control->changed.wait(lock, [&] { return control->state != ThreadState::suspended; });
        if (control->state == ThreadState::abandoned)
            return;
    }
    // Runs with the mutex released, so handles can be waited on, duplicated and closed meanwhile.
    const uint32_t code = proc(argument);
    std::lock_guard<std::mutex> lock(control->mutex);
    control->exitCode = code;
    control->state = ThreadState::ended;
    control->changed.notify_all();
}

}  // namespace

OsThreadHandle OsCreateSuspendedThread(OsThreadProc proc, void* argument) noexcept
{
    if (proc == nullptr || g_failCreation.load())
        return nullptr;
    try
    {
        auto handle = std::make_unique<CThreadHandle>();
        handle->control = std::make_shared<CThreadControl>();
        // Destroying a std::thread that is still joinable ends the process, hence the detach.
        std::thread(RunThread, handle->control, proc, argument).detach();
        // Ownership passes to the caller only once the thread has started; until then unique_ptr
        // frees the handle on an exception.
        return handle.release();
    }
    catch (...)
    {
        return nullptr;  // no memory or no thread: nothing was started
    }
}

OsThreadHandle OsDuplicateThreadHandle(OsThreadHandle thread) noexcept
{
    CThreadControl* control = ControlOf(thread);
    if (control == nullptr)
        return nullptr;
    CThreadHandle* copy = new (std::nothrow) CThreadHandle{static_cast<CThreadHandle*>(thread)->control};
    if (copy == nullptr)
        return nullptr;
    std::lock_guard<std::mutex> lock(control->mutex);
    ++control->handles;
    return copy;
}

bool OsResumeThread(OsThreadHandle thread) noexcept
{
    CThreadControl* control = ControlOf(thread);
    if (control == nullptr)
        return false;
    std::lock_guard<std::mutex> lock(control->mutex);
    // There is no suspend count: resuming again changes nothing and still answers true.
    if (control->state == ThreadState::suspended)
    {
        control->state = ThreadState::running;
        control->changed.notify_all();
    }
    return true;
}

int OsWaitThread(OsThreadHandle thread, uint32_t timeoutMs) noexcept
{
    CThreadControl* control = ControlOf(thread);
    if (control == nullptr)
        return keOsWaitFailed;
    std::unique_lock<std::mutex> lock(control->mutex);
    const auto ended = [&] { return control->state == ThreadState::ended; };
    if (timeoutMs == kOsWaitInfinite)
    {
        // On a thread not yet resumed this blocks until another thread resumes it and the
        // procedure ends.
        control->changed.wait(lock, ended);
        return keOsWaitEnded;
    }
    // A timeout of 0 just polls the state.
    return control->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), ended) ? keOsWaitEnded
                                                                                        : keOsWaitTimeout;
}

bool OsGetThreadExitCode(OsThreadHandle thread, uint32_t* code) noexcept
{
    CThreadControl* control = ControlOf(thread);
    if (control == nullptr || code == nullptr)
        return false;
    std::lock_guard<std::mutex> lock(control->mutex);
    if (control->state != ThreadState::ended)
        return false;
    *code = control->exitCode;
    return true;
}

void OsCloseThreadHandle(OsThreadHandle thread) noexcept
{
    CThreadControl* control = ControlOf(thread);
    if (control == nullptr)
        return;
    {
        std::lock_guard<std::mutex> lock(control->mutex);
        // Closing the last handle of a suspended thread wakes it to return without running the
        // procedure; a running thread simply carries on.
        if (--control->handles == 0 && control->state == ThreadState::suspended)
        {
            control->state = ThreadState::abandoned;
            control->changed.notify_all();
        }
    }
    // Done after the lock is released, since this may drop the last reference and destroy the
    // mutex.
    delete static_cast<CThreadHandle*>(thread);
}

void OsSetThreadCreationFailure(bool fail) noexcept
{
    g_failCreation.store(fail);
}

int OsProcessorCount() noexcept
{
    // The library answers 0 when the count is unknown.
    const unsigned count = std::thread::hardware_concurrency();
    return count > 0 ? static_cast<int>(count) : 1;
}
