// Our own modal loop: the system's dialog loop gives no idle pass, no
// PreTranslateMessage walk and no way to end it from an exception.
#include "platform/win32/Wnd.h"

#include "platform/win32/Framework.h"

#include <cstddef>
#include <exception>
#include <string>
#include <vector>

namespace
{

std::vector<CWnd*>& ModalStack()
{
    thread_local std::vector<CWnd*> stack;
    return stack;
}

bool& ReportingException()
{
    thread_local bool reporting = false;
    return reporting;
}

// Mouse moves that do not move and paint messages come without any user
// action: they start no new idle pass.
bool IsIdleMessage(const MSG& msg, POINT& lastMouse, UINT& lastMouseMessage)
{
    if (msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE)
    {
        if (msg.message == lastMouseMessage && msg.pt.x == lastMouse.x && msg.pt.y == lastMouse.y)
            return false;
        lastMouse = msg.pt;
        lastMouseMessage = msg.message;
        return true;
    }
    return msg.message != WM_PAINT && msg.message != 0x0118;  // 0x0118: the system's caret timer
}

// From the message's window up through its parents to the first top-level
// window; each object on the way may take the message.
bool WalkPreTranslate(MSG& msg)
{
    for (HWND hwnd = msg.hwnd; hwnd; hwnd = ::GetParent(hwnd))
    {
        CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
        if (wnd && wnd->PreTranslateMessage(&msg))
            return true;
        if (!(GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD))
            break;  // GetParent of a top-level window is its owner: not ours to ask
    }
    return false;
}

}  // namespace

CWnd* AfxGetModalWindow() noexcept
{
    auto& stack = ModalStack();
    return stack.empty() ? nullptr : stack.back();
}

void AfxHandleWindowException() noexcept
{
    std::string text = "An unexpected error occurred.";
    try
    {
        throw;
    }
    catch (const std::exception& error)
    {
        if (error.what() && *error.what())
            text = error.what();
    }
    catch (...)
    {
    }
    // A box's own loop may dispatch a message whose handler throws again:
    // that one ends the dialog too, but is not shown on top.
    if (!ReportingException())
    {
        ReportingException() = true;
        CWinApp* app = AfxGetApp();
        AfxShowMessageBox(nullptr, text.c_str(), app ? app->GetAppName() : "", MB_OK | MB_ICONERROR);
        ReportingException() = false;
    }
    if (CWnd* modal = AfxGetModalWindow())
        modal->EndModalLoop(-1);
}

bool CWnd::ContinueModal()
{
    return m_continueModal;
}

void CWnd::BeginModalState()
{
    // On the stack from here, so that an exception while the window is
    // being made ends this loop and not the one around it.
    if (!m_modalArmed)
        ModalStack().push_back(this);
    m_modalArmed = true;
    m_continueModal = true;
    m_modalResult = -1;
}

void CWnd::EndModalState()
{
    if (!m_modalArmed)
        return;
    auto& stack = ModalStack();
    for (size_t i = stack.size(); i > 0; --i)
    {
        if (stack[i - 1] == this)
        {
            stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(i - 1));
            break;
        }
    }
    m_modalArmed = false;
    m_continueModal = false;
}

void CWnd::EndModalLoop(int result)
{
    m_modalResult = result;
    if (m_continueModal)
    {
        m_continueModal = false;
        // Wakes a loop that waits in GetMessage.
        ::PostMessageW(m_hWnd, WM_NULL, 0, 0);
    }
}

int CWnd::RunModalLoop(bool showOnIdle)
{
    if (m_inModalLoop || !m_hWnd)
        return -1;
    if (!m_modalArmed)
        BeginModalState();
    m_inModalLoop = true;
    bool show = showOnIdle && !(GetStyle() & WS_VISIBLE);
    bool idle = true;
    POINT lastMouse{-1, -1};
    UINT lastMouseMessage = 0;
    MSG msg{};
    // Ended already while the window was being made.
    while (ContinueModal())
    {
        try
        {
            // One idle pass each time the queue runs empty after real input.
            if (idle && !PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE))
            {
                idle = false;
                if (show)
                {
                    ::ShowWindow(m_hWnd, SW_SHOWNORMAL);
                    ::UpdateWindow(m_hWnd);
                    show = false;
                }
                if (!ContinueModal())
                    break;
                SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, true, true);
                DeleteTempMap();
                if (!ContinueModal())
                    break;
                continue;
            }
            const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
            if (got == 0)
            {
                // The outer loop must see the quit request too.
                PostQuitMessage(static_cast<int>(msg.wParam));
                m_modalResult = -1;
                break;
            }
            if (got > 0 && !WalkPreTranslate(msg))
            {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            if (!ContinueModal())
                break;
            if (IsIdleMessage(msg, lastMouse, lastMouseMessage))
                idle = true;
        }
        catch (...)
        {
            AfxHandleWindowException();
            if (!ContinueModal())
                break;
        }
    }
    EndModalState();
    m_inModalLoop = false;
    return m_modalResult;
}
