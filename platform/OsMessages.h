// Posting messages to windows, and a hidden window that collects them.
//
// Protocol: OsPostMessage queues a message for a window and returns at once;
// it may be called from any thread. On Windows the handle is an HWND and the
// message goes to the window's thread queue. Without a window system the
// only windows are COsMessageWindow objects: posting to one records the
// message in its queue, posting to anything else fails.
// Implemented in platform/posix and platform/win32.
#pragma once

#include <cstdint>

// Opaque window handle (an HWND on Windows); null is no window.
using OsWindow = void*;

struct COsPostedMessage
{
    OsWindow window = nullptr;
    uint32_t message = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
};

// Queues the message for the window; false for a null or unknown window or
// a full queue. Never posts to a thread queue.
bool OsPostMessage(OsWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam) noexcept;

// A hidden window for code that has no window of its own (tools, tests). It
// collects the messages from WM_USER (1024) up that reach it; the others get
// default handling. On Windows the window belongs to the thread that makes
// it, and only that thread may wait on it.
class COsMessageWindow
{
public:
    COsMessageWindow();
    ~COsMessageWindow();
    COsMessageWindow(const COsMessageWindow&) = delete;
    COsMessageWindow& operator=(const COsMessageWindow&) = delete;

    // Null when the window could not be made.
    OsWindow GetHandle() const { return m_handle; }

    // Takes the oldest collected message; waits up to timeoutMs for one (on
    // Windows dispatching the thread's messages meanwhile). False when none
    // came in time.
    bool WaitMessage(COsPostedMessage* message, uint32_t timeoutMs);
    // Takes the oldest collected message without waiting (Windows dispatches
    // what is already queued first); false when there is none.
    bool TakeMessage(COsPostedMessage* message);

    // The platform's collected messages (defined by each implementation).
    struct CQueue;

private:
    OsWindow m_handle = nullptr;
    CQueue* m_queue = nullptr;
};
