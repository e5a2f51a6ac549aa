#include "platform/OsMessages.h"

#include <windows.h>

#include <deque>

struct COsMessageWindow::CQueue
{
    std::deque<COsPostedMessage> messages;
};

namespace
{

constexpr char kWindowClass[] = "OsMessageWindow";

HINSTANCE ThisModule()
{
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&ThisModule), &module);
    return module;
}

LRESULT CALLBACK MessageWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
    {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* queue = reinterpret_cast<COsMessageWindow::CQueue*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (queue != nullptr && message >= WM_USER && message <= 0xFFFF)
    {
        try
        {
            queue->messages.push_back(COsPostedMessage{window, message, wParam, lParam});
        }
        catch (...)
        {
            // No exception may unwind through the system's frames: the message is lost.
        }
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

bool RegisterWindowClass()
{
    static const bool registered = [] {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = MessageWindowProc;
        windowClass.hInstance = ThisModule();
        windowClass.lpszClassName = kWindowClass;
        return RegisterClassA(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }();
    return registered;
}

}  // namespace

bool OsPostMessage(OsWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam) noexcept
{
    // A null window would post to the calling thread's own queue.
    if (window == nullptr)
        return false;
    return PostMessageA(static_cast<HWND>(window), message, wParam, lParam) != 0;
}

COsMessageWindow::COsMessageWindow()
{
    m_queue = new CQueue;
    if (RegisterWindowClass())
        m_handle = CreateWindowExA(0, kWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, ThisModule(), m_queue);
}

COsMessageWindow::~COsMessageWindow()
{
    if (m_handle != nullptr)
        DestroyWindow(static_cast<HWND>(m_handle));
    delete m_queue;
}

bool COsMessageWindow::TakeMessage(COsPostedMessage* message)
{
    if (m_handle == nullptr)
        return false;
    MSG msg;
    while (PeekMessageA(&msg, static_cast<HWND>(m_handle), 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    if (m_queue->messages.empty())
        return false;
    if (message != nullptr)
        *message = m_queue->messages.front();
    m_queue->messages.pop_front();
    return true;
}

bool COsMessageWindow::WaitMessage(COsPostedMessage* message, uint32_t timeoutMs)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;)
    {
        if (TakeMessage(message))
            return true;
        const ULONGLONG now = GetTickCount64();
        if (m_handle == nullptr || now >= deadline)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(deadline - now), QS_ALLINPUT);
    }
}
