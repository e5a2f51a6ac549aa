#include "ui/win32/SCtrlBase.h"

#include "platform/win32/Dc.h"

CLX_IMPLEMENT_DYNAMIC(CSCtrlBase, CSValueCtrl)

CLX_BEGIN_MESSAGE_MAP(CSCtrlBase, CSValueCtrl)
MapMessage<&CSCtrlBase::OnSetFocus>(WM_SETFOCUS), MapMessage<&CSCtrlBase::OnKillFocus>(WM_KILLFOCUS),
    MapMessage<&CSCtrlBase::OnMouseMove>(WM_MOUSEMOVE), MapMessage<&CSCtrlBase::OnTimer>(WM_TIMER),
    MapMessage<&CSCtrlBase::OnPaint>(WM_PAINT), MapMessage<&CSCtrlBase::OnPrintClient>(WM_PRINTCLIENT),
    MapMessage<&CSCtrlBase::OnGetDlgCode>(WM_GETDLGCODE), MapMessage<&CSCtrlBase::OnEnable>(WM_ENABLE),
    MapMessage<&CSCtrlBase::OnSysColorChange>(WM_SYSCOLORCHANGE), MapMessage<&CSCtrlBase::OnEraseBkgnd>(WM_ERASEBKGND),
    CLX_END_MESSAGE_MAP()

        CSCtrlBase::CSCtrlBase()
    : m_background(GetSysColor(COLOR_BTNFACE))
{
}

int CSCtrlBase::GetState() const
{
    if (!IsWindowEnabled())
        return keCtrlDisabled;
    if (m_focused)
        return keCtrlFocused;
    return m_hot ? keCtrlHot : keCtrlNormal;
}

void CSCtrlBase::Draw(HDC) {}

SIZE CSCtrlBase::GetPreferredSize() const
{
    return SIZE{m_preferredWidth, m_preferredHeight};
}

bool CSCtrlBase::IsMouseOver() const
{
    POINT cursor;
    return m_hWnd != nullptr && GetCursorPos(&cursor) && ::WindowFromPoint(cursor) == m_hWnd;
}

bool CSCtrlBase::MakeCaptionFont(CFont& font)
{
    font.DeleteObject();
    return font.CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_STRING_PRECIS, CLIP_STROKE_PRECIS,
                           DRAFT_QUALITY, VARIABLE_PITCH | FF_SWISS, "Verdana");
}

bool CSCtrlBase::CreateOn(int id, CWnd* parent)
{
    if (parent == nullptr || parent->m_hWnd == nullptr)
        return false;
    HWND templateWindow = ::GetDlgItem(parent->m_hWnd, id);
    if (templateWindow == nullptr)
        return false;
    CWnd* templ = CWnd::FromHandle(templateWindow);
    RECT rect = templ->GetWindowRect();
    parent->ScreenToClient(&rect);
    m_caption = templ->GetWindowText();
    HWND before = ::GetWindow(templateWindow, GW_HWNDPREV);

    MakeCaptionFont(m_captionFont);
    {
        CClientDC dc(templ);
        dc.SelectObject(m_captionFont);
        const SIZE text = dc.GetTextExtent(m_caption);
        m_captionExtent = SIZE{text.cx + 2, text.cy};
    }

    // Made before the template goes, so a failure leaves the dialog as it was.
    if (!CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, rect, parent, static_cast<UINT>(id)))
        return false;
    ::DestroyWindow(templateWindow);

    const int templateWidth = rect.right - rect.left;
    const int templateHeight = rect.bottom - rect.top;
    SIZE size = GetPreferredSize();
    if (!m_fixedWidth && size.cx < templateWidth)
        size.cx = templateWidth;
    if (!m_fixedHeight && size.cy < templateHeight)
        size.cy = templateHeight;
    if (size.cx <= 0)
        size.cx = templateWidth;
    if (size.cy <= 0)
        size.cy = templateHeight;
    SetWindowPos(before != nullptr ? before : HWND_TOP, rect.left, rect.top, size.cx, size.cy, SWP_SHOWWINDOW);
    ShowWindow(SW_SHOW);
    Invalidate(false);
    EnableToolTips(true);
    return true;
}

LRESULT CSCtrlBase::OnSetFocus(WPARAM, LPARAM)
{
    m_focused = true;
    UpdateState();
    Invalidate(true);
    return 0;
}

LRESULT CSCtrlBase::OnKillFocus(WPARAM, LPARAM)
{
    const LRESULT result = Default();
    m_focused = false;
    m_hot = IsMouseOver();
    UpdateState();
    Invalidate(true);
    return result;
}

LRESULT CSCtrlBase::OnMouseMove(WPARAM, LPARAM)
{
    if (!m_focused && !m_hot && IsMouseOver())
    {
        m_hot = true;
        UpdateState();
        Invalidate(true);
        SetTimer(kHoverTimer, kHoverMs);
    }
    return Default();
}

LRESULT CSCtrlBase::OnTimer(WPARAM wParam, LPARAM)
{
    if (wParam == kHoverTimer)
    {
        // A control that is no longer hot (the focus came and went) needs
        // no timer either.
        if (m_hot && !IsMouseOver())
        {
            m_hot = false;
            UpdateState();
            Invalidate(true);
        }
        if (!m_hot)
            KillTimer(kHoverTimer);
    }
    return Default();
}

void CSCtrlBase::Paint(HDC dc)
{
    UpdateState();
    Draw(dc);
    if (m_state == keCtrlFocused && m_drawFocusRect)
    {
        const bool own = m_focusRect.right > m_focusRect.left && m_focusRect.bottom > m_focusRect.top;
        const RECT frame = own ? m_focusRect : GetClientRect();
        DrawFocusRect(dc, &frame);
    }
}

LRESULT CSCtrlBase::OnPaint(WPARAM, LPARAM)
{
    CPaintDC dc(this);
    Paint(dc.GetSafeHdc());
    return 0;
}

LRESULT CSCtrlBase::OnPrintClient(WPARAM wParam, LPARAM)
{
    // The same picture into a device context of the caller's.
    if (wParam != 0)
        Paint(reinterpret_cast<HDC>(wParam));
    return 0;
}

LRESULT CSCtrlBase::OnGetDlgCode(WPARAM, LPARAM)
{
    // Tab and Esc keep moving the focus and closing the dialog.
    if (GetKeyState(VK_TAB) < 0 || GetKeyState(VK_ESCAPE) < 0)
        return Default();
    return DLGC_WANTALLKEYS;
}

LRESULT CSCtrlBase::OnEnable(WPARAM, LPARAM)
{
    const LRESULT result = Default();
    UpdateState();
    Redraw();
    return result;
}

LRESULT CSCtrlBase::OnSysColorChange(WPARAM, LPARAM)
{
    m_background = GetSysColor(COLOR_BTNFACE);
    return Default();
}

LRESULT CSCtrlBase::OnEraseBkgnd(WPARAM, LPARAM)
{
    return TRUE;
}
