// The thin calls of CWnd: state, geometry, text, focus, capture, timers.
#include "platform/win32/Wnd.h"

#include "platform/win32/WideText.h"

#include <commctrl.h>

#include <vector>

DWORD CWnd::GetStyle() const
{
    return static_cast<DWORD>(GetWindowLongPtrW(m_hWnd, GWL_STYLE));
}

DWORD CWnd::GetExStyle() const
{
    return static_cast<DWORD>(GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE));
}

namespace
{

bool ModifyLong(HWND hwnd, int index, DWORD remove, DWORD add, UINT swpFlags)
{
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, index));
    const DWORD changed = (style & ~remove) | add;
    if (changed == style)
        return false;
    SetWindowLongPtrW(hwnd, index, static_cast<LONG_PTR>(changed));
    if (swpFlags)
        ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | swpFlags);
    return true;
}

}  // namespace

bool CWnd::ModifyStyle(DWORD remove, DWORD add, UINT swpFlags)
{
    return ModifyLong(m_hWnd, GWL_STYLE, remove, add, swpFlags);
}

bool CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT swpFlags)
{
    return ModifyLong(m_hWnd, GWL_EXSTYLE, remove, add, swpFlags);
}

int CWnd::GetDlgCtrlID() const
{
    return ::GetDlgCtrlID(m_hWnd);
}

int CWnd::SetDlgCtrlID(int id)
{
    return static_cast<int>(SetWindowLongPtrW(m_hWnd, GWLP_ID, id));
}

CWnd* CWnd::GetParent() const
{
    return FromHandle(::GetParent(m_hWnd));
}

CWnd* CWnd::GetOwner() const
{
    return FromHandle(::GetWindow(m_hWnd, GW_OWNER));
}

CWnd* CWnd::GetTopLevelParent() const
{
    return FromHandle(GetAncestor(m_hWnd, GA_ROOT));
}

CWnd* CWnd::GetDlgItem(int id) const
{
    return FromHandle(::GetDlgItem(m_hWnd, id));
}

CWnd* CWnd::GetWindow(UINT command) const
{
    return FromHandle(::GetWindow(m_hWnd, command));
}

CWnd* CWnd::GetTopWindow() const
{
    return FromHandle(::GetTopWindow(m_hWnd));
}

CWnd* CWnd::GetNextWindow(UINT direction) const
{
    return FromHandle(::GetWindow(m_hWnd, direction));
}

bool CWnd::IsChild(const CWnd* wnd) const
{
    return wnd && ::IsChild(m_hWnd, wnd->m_hWnd);
}

CWnd* CWnd::GetFocus()
{
    return FromHandle(::GetFocus());
}

CWnd* CWnd::GetActiveWindow()
{
    return FromHandle(::GetActiveWindow());
}

CWnd* CWnd::GetCapture()
{
    return FromHandle(::GetCapture());
}

CWnd* CWnd::WindowFromPoint(POINT point)
{
    return FromHandle(::WindowFromPoint(point));
}

CWnd* CWnd::SetFocus()
{
    return FromHandle(::SetFocus(m_hWnd));
}

CWnd* CWnd::SetCapture()
{
    return FromHandle(::SetCapture(m_hWnd));
}

bool CWnd::ReleaseCapture()
{
    return ::ReleaseCapture() != FALSE;
}

void CWnd::GetWindowRect(RECT* rect) const
{
    ::GetWindowRect(m_hWnd, rect);
}

void CWnd::GetClientRect(RECT* rect) const
{
    ::GetClientRect(m_hWnd, rect);
}

RECT CWnd::GetWindowRect() const
{
    RECT rect{};
    ::GetWindowRect(m_hWnd, &rect);
    return rect;
}

RECT CWnd::GetClientRect() const
{
    RECT rect{};
    ::GetClientRect(m_hWnd, &rect);
    return rect;
}

void CWnd::ScreenToClient(POINT* point) const
{
    ::ScreenToClient(m_hWnd, point);
}

void CWnd::ScreenToClient(RECT* rect) const
{
    MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(rect), 2);
}

void CWnd::ClientToScreen(POINT* point) const
{
    ::ClientToScreen(m_hWnd, point);
}

void CWnd::ClientToScreen(RECT* rect) const
{
    MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(rect), 2);
}

bool CWnd::MoveWindow(int x, int y, int width, int height, bool repaint)
{
    return ::MoveWindow(m_hWnd, x, y, width, height, repaint ? TRUE : FALSE) != FALSE;
}

bool CWnd::MoveWindow(const RECT& rect, bool repaint)
{
    return MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, repaint);
}

bool CWnd::SetWindowPos(HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    return ::SetWindowPos(m_hWnd, insertAfter, x, y, width, height, flags) != FALSE;
}

bool CWnd::BringWindowToTop()
{
    return ::BringWindowToTop(m_hWnd) != FALSE;
}

void CWnd::CenterWindow(const CWnd* alternateOwner)
{
    HWND around = alternateOwner ? alternateOwner->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
    if (GetStyle() & WS_CHILD)
        around = ::GetParent(m_hWnd);
    RECT area{};
    if (around)
        ::GetWindowRect(around, &area);
    else
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    if (GetStyle() & WS_CHILD)
        MapWindowPoints(nullptr, around, reinterpret_cast<POINT*>(&area), 2);
    RECT self = GetWindowRect();
    const int width = self.right - self.left;
    const int height = self.bottom - self.top;
    const int x = area.left + (area.right - area.left - width) / 2;
    const int y = area.top + (area.bottom - area.top - height) / 2;
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool CWnd::ShowWindow(int command)
{
    return ::ShowWindow(m_hWnd, command) != FALSE;
}

bool CWnd::IsWindowVisible() const
{
    return ::IsWindowVisible(m_hWnd) != FALSE;
}

bool CWnd::EnableWindow(bool enable)
{
    return ::EnableWindow(m_hWnd, enable ? TRUE : FALSE) != FALSE;
}

bool CWnd::IsWindowEnabled() const
{
    return ::IsWindowEnabled(m_hWnd) != FALSE;
}

void CWnd::Invalidate(bool erase)
{
    ::InvalidateRect(m_hWnd, nullptr, erase ? TRUE : FALSE);
}

void CWnd::InvalidateRect(const RECT* rect, bool erase)
{
    ::InvalidateRect(m_hWnd, rect, erase ? TRUE : FALSE);
}

void CWnd::ValidateRect(const RECT* rect)
{
    ::ValidateRect(m_hWnd, rect);
}

void CWnd::UpdateWindow()
{
    ::UpdateWindow(m_hWnd);
}

bool CWnd::RedrawWindow(const RECT* rect, HRGN region, UINT flags)
{
    return ::RedrawWindow(m_hWnd, rect, region, flags) != FALSE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendMessageW(m_hWnd, message, wParam, lParam);
}

bool CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::PostMessageW(m_hWnd, message, wParam, lParam) != FALSE;
}

namespace
{

void SendToChildren(HWND parent, UINT message, WPARAM wParam, LPARAM lParam, bool deep, bool permanentOnly)
{
    // The children are listed first: a handler may add or remove windows.
    std::vector<HWND> children;
    for (HWND child = ::GetTopWindow(parent); child; child = ::GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    for (HWND child : children)
    {
        if (!::IsWindow(child))
            continue;
        if (!permanentOnly || CWnd::FromHandlePermanent(child))
            ::SendMessageW(child, message, wParam, lParam);
        if (deep && ::IsWindow(child))
            SendToChildren(child, message, wParam, lParam, deep, permanentOnly);
    }
}

}  // namespace

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, bool deep, bool permanentOnly) const
{
    SendToChildren(m_hWnd, message, wParam, lParam, deep, permanentOnly);
}

void CWnd::UpdateDialogControls(CCmdTarget* target, bool disableIfNoHandler)
{
    CCmdUI state;
    UINT index = 0;
    for (HWND child = ::GetTopWindow(m_hWnd); child; child = ::GetWindow(child, GW_HWNDNEXT), ++index)
    {
        state.m_pOther = FromHandle(child);
        state.m_nID = LOWORD(static_cast<UINT>(::GetDlgCtrlID(child)));
        state.m_nIndex = index;
        state.DoUpdate(target, disableIfNoHandler);
    }
}

void CWnd::SetWindowText(const std::string& text)
{
    SetWindowTextW(m_hWnd, Utf8ToWide(text).c_str());
}

std::string CWnd::GetWindowText() const
{
    const int length = GetWindowTextLengthW(m_hWnd);
    if (length <= 0)
        return std::string();
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const int got = GetWindowTextW(m_hWnd, &text[0], length + 1);
    return WideToUtf8(text.c_str(), got);
}

int CWnd::GetWindowTextLength() const
{
    return GetWindowTextLengthW(m_hWnd);
}

bool CWnd::SetDlgItemText(int id, const std::string& text)
{
    return m_hWnd && SetDlgItemTextW(m_hWnd, id, Utf8ToWide(text).c_str()) != FALSE;
}

std::string CWnd::GetDlgItemText(int id) const
{
    HWND control = m_hWnd ? ::GetDlgItem(m_hWnd, id) : nullptr;
    if (!control)
        return std::string();
    CWnd wrapper;
    wrapper.m_hWnd = control;
    std::string text = wrapper.GetWindowText();
    wrapper.m_hWnd = nullptr;
    return text;
}

bool CWnd::CheckDlgButton(int id, UINT check)
{
    return ::CheckDlgButton(m_hWnd, id, check) != FALSE;
}

UINT CWnd::IsDlgButtonChecked(int id) const
{
    return ::IsDlgButtonChecked(m_hWnd, id);
}

void CWnd::SetFont(HFONT font, bool redraw)
{
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw ? TRUE : FALSE);
}

HFONT CWnd::GetFont() const
{
    return reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
}

HICON CWnd::SetIcon(HICON icon, bool big)
{
    return reinterpret_cast<HICON>(
        SendMessage(WM_SETICON, big ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapseMs)
{
    // Timers without a procedure arrive as WM_TIMER through our procedure,
    // inside its exception boundary.
    return ::SetTimer(m_hWnd, id, elapseMs, nullptr);
}

bool CWnd::KillTimer(UINT_PTR id)
{
    return ::KillTimer(m_hWnd, id) != FALSE;
}

namespace
{

// One tool-tip control per top-level window of the thread.
HWND ToolTipFor(HWND top, bool create)
{
    static const wchar_t kProperty[] = L"ClxToolTip";
    HWND tip = static_cast<HWND>(GetPropW(top, kProperty));
    if (tip && ::IsWindow(tip))
        return tip;
    if (!create)
        return nullptr;
    tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, top, nullptr, nullptr, nullptr);
    if (tip)
        SetPropW(top, kProperty, tip);
    return tip;
}

}  // namespace

bool CWnd::EnableToolTips(bool enable)
{
    HWND top = GetAncestor(m_hWnd, GA_ROOT);
    if (!top)
        return false;
    HWND tip = ToolTipFor(top, enable);
    if (!tip)
        return !enable;
    TTTOOLINFOW info{};
    info.cbSize = sizeof(info);
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = top;  // receives TTN_NEEDTEXT
    info.uId = reinterpret_cast<UINT_PTR>(m_hWnd);
    info.lpszText = LPSTR_TEXTCALLBACKW;
    if (!enable)
    {
        ::SendMessageW(tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
        return true;
    }
    return ::SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info)) != FALSE;
}
