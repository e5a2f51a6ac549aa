#include "platform/win32/SizeGrip.h"

CLX_IMPLEMENT_DYNAMIC(CSizeGrip, CWnd)

CLX_BEGIN_MESSAGE_MAP(CSizeGrip, CWnd)
MapMessage<&CSizeGrip::OnNcHitTest>(WM_NCHITTEST), MapMessage<&CSizeGrip::OnNcLButtonDown>(WM_NCLBUTTONDOWN),
    CLX_END_MESSAGE_MAP()

        bool CSizeGrip::Create(CWnd* parent, UINT id)
{
    if (!parent || !parent->GetSafeHwnd())
        return false;
    const int width = GetSystemMetrics(SM_CXVSCROLL);
    const int height = GetSystemMetrics(SM_CYHSCROLL);
    const RECT rect{0, 0, width, height};
    if (!CWnd::CreateEx(0, L"SCROLLBAR", "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | SBS_SIZEGRIP, rect, parent, id))
        return false;
    // Above the other children, so that the corner stays the grip's.
    ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Reposition();
    return true;
}

void CSizeGrip::Reposition()
{
    CWnd* parent = GetParent();
    if (!m_hWnd || !parent)
        return;
    const RECT client = parent->GetClientRect();
    const RECT own = GetClientRect();
    // Client coordinates mirror in right-to-left layouts: the corner is the
    // same logical one.
    SetWindowPos(nullptr, client.right - own.right, client.bottom - own.bottom, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CSizeGrip::CornerHitCode() const
{
    CWnd* parent = GetParent();
    const bool rtl = parent && (parent->GetExStyle() & WS_EX_LAYOUTRTL);
    return rtl ? HTBOTTOMLEFT : HTBOTTOMRIGHT;
}

LRESULT CSizeGrip::OnNcHitTest(WPARAM, LPARAM)
{
    return CornerHitCode();
}

LRESULT CSizeGrip::OnNcLButtonDown(WPARAM wParam, LPARAM lParam)
{
    // The parent's own frame code sizes it from the corner.
    CWnd* top = GetTopLevelParent();
    if (top && (wParam == HTBOTTOMRIGHT || wParam == HTBOTTOMLEFT))
        return top->SendMessage(WM_NCLBUTTONDOWN, wParam, lParam);
    return Default();
}
