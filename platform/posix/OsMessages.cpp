#include "platform/OsMessages.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>

// Without a window system a window is its queue: the handle is the queue's
// address, valid while it is listed among the live windows.
struct COsMessageWindow::CQueue
{
    std::condition_variable arrived;
    std::deque<COsPostedMessage> messages;
};

namespace
{

// One lock for the list of live windows and every queue in it.
std::mutex& WindowsLock()
{
    static std::mutex lock;
    return lock;
}

std::set<const void*>& LiveWindows()
{
    static std::set<const void*> windows;
    return windows;
}

}  // namespace

bool OsPostMessage(OsWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam) noexcept
{
    if (window == nullptr)
        return false;
    try
    {
        std::lock_guard<std::mutex> lock(WindowsLock());
        if (LiveWindows().count(window) == 0)
            return false;
        auto* queue = static_cast<COsMessageWindow::CQueue*>(window);
        queue->messages.push_back(COsPostedMessage{window, message, wParam, lParam});
        queue->arrived.notify_all();
        return true;
    }
    catch (...)
    {
        return false;  // the queue cannot grow
    }
}

COsMessageWindow::COsMessageWindow()
{
    m_queue = new CQueue;
    std::lock_guard<std::mutex> lock(WindowsLock());
    LiveWindows().insert(m_queue);
    m_handle = m_queue;
}

COsMessageWindow::~COsMessageWindow()
{
    {
        std::lock_guard<std::mutex> lock(WindowsLock());
        LiveWindows().erase(m_queue);
    }
    delete m_queue;
}

bool COsMessageWindow::WaitMessage(COsPostedMessage* message, uint32_t timeoutMs)
{
    std::unique_lock<std::mutex> lock(WindowsLock());
    if (!m_queue->arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                   [this] { return !m_queue->messages.empty(); }))
        return false;
    if (message != nullptr)
        *message = m_queue->messages.front();
    m_queue->messages.pop_front();
    return true;
}

bool COsMessageWindow::TakeMessage(COsPostedMessage* message)
{
    return WaitMessage(message, 0);
}
