/*
 * Runs an owner-drawn button that tracks the mouse itself and can also act as a toggle. The mouse
 * handlers change the pressed, button-down and hot flags, GetLook turns them into one look, and
 * DrawItem paints it. The mouse is captured even while the pointer merely hovers, so that the
 * button notices it leaving. Losing the focus or the capture, or being disabled, ends a press
 * without a click. A completed click is reported to the parent from OnLButtonUp.
 */
#include "ui/win32/StateButton.h"

#include <windowsx.h>

#include "ui/win32/ButtonFrame.h"

CLX_IMPLEMENT_DYNCREATE(CStateButton, CButton)
static CRuntimeClassRegistration g_stateButtonClasses{RUNTIME_CLASS(CStateButton)};

CLX_BEGIN_MESSAGE_MAP(CStateButton, CButton)
MapMessage<&CStateButton::OnLButtonDown>(WM_LBUTTONDOWN), MapMessage<&CStateButton::OnLButtonDown>(WM_LBUTTONDBLCLK),
    MapMessage<&CStateButton::OnMouseMove>(WM_MOUSEMOVE), MapMessage<&CStateButton::OnLButtonUp>(WM_LBUTTONUP),
    MapMessage<&CStateButton::OnSetCheck>(BM_SETCHECK), MapMessage<&CStateButton::OnKillFocus>(WM_KILLFOCUS),
    MapMessage<&CStateButton::OnCancelMode>(WM_CANCELMODE),
    MapMessage<&CStateButton::OnCaptureChanged>(WM_CAPTURECHANGED), MapMessage<&CStateButton::OnEnable>(WM_ENABLE),
    MapMessage<&CStateButton::OnEraseBkgnd>(WM_ERASEBKGND),
    CLX_END_MESSAGE_MAP()

        void CStateButton::PreSubclassWindow()
{
    // Check boxes and radio buttons (either low style bit) act as toggles.
    const DWORD style = GetStyle();
    // Must be read before the type is replaced below: BS_OWNERDRAW is 11, binary 1011, so both low
    // bits would then be set and every button would become a toggle.
    m_toggle = (style & 3u) != 0;
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
    CButton::PreSubclassWindow();
}

// The order of the tests is the priority. A ticked toggle under the mouse looks pressed, not hot,
// and a disabled button ignores the other states.
int CStateButton::GetLook(UINT itemState, bool withFocus) const
{
    if (itemState & ODS_DISABLED)
        return keButtonDisabled;
    if (m_pressed || (m_toggle && m_ticked))
        return keButtonPressed;
    if (m_hot)
        return keButtonHot;
    if (withFocus && (itemState & ODS_FOCUS))
        return keButtonFocused;
    return keButtonNormal;
}

void CStateButton::DrawItem(DRAWITEMSTRUCT* item)
{
    HDC dc = item->hDC;
    const RECT rect = item->rcItem;
    // The whole face is filled here because OnEraseBkgnd paints nothing.
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    FillRect(dc, &rect, face);
    DeleteObject(face);
    DrawButtonFrame(dc, GetLook(item->itemState, true), rect, (item->itemState & ODS_FOCUS) != 0);
    const std::string text = GetWindowText();
    if (text.empty())
        return;
    CWnd* parent = GetParent();
    HGDIOBJ oldFont = parent != nullptr ? SelectObject(dc, parent->GetFont()) : nullptr;
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    RECT measured = rect;
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &measured, DT_CALCRECT | DT_SINGLELINE);
    RECT place = rect;
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &place, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    SetBkMode(dc, oldMode);
    if (oldFont != nullptr)
        SelectObject(dc, oldFont);
}

// Paints at once instead of waiting for the queue. OnLButtonUp needs this so that the released
// look shows before the parent's command handler runs, which may take long.
void CStateButton::RepaintNow()
{
    Invalidate(true);
    UpdateWindow();
}

void CStateButton::ReleaseHeldCapture()
{
    if (m_capturing)
    {
        // Cleared first, because ReleaseCapture sends WM_CAPTURECHANGED during the call, and
        // OnCaptureChanged would otherwise treat it as a lost press.
        m_capturing = false;
        if (GetCapture() == this)
            ReleaseCapture();
    }
}

// Asks for the window at the point instead of testing the client area, so a window lying on top
// counts as outside.
bool CStateButton::IsOver(POINT client) const
{
    POINT screen = client;
    ClientToScreen(&screen);
    return ::WindowFromPoint(screen) == m_hWnd;
}

LRESULT CStateButton::OnLButtonDown(WPARAM, LPARAM)
{
    m_pressed = m_buttonDown = m_hot = true;
    if (!m_capturing)
    {
        SetCapture();
        m_capturing = GetCapture() == this;
    }
    RepaintNow();
    return Default();
}

LRESULT CStateButton::OnMouseMove(WPARAM wParam, LPARAM lParam)
{
    const bool left = (wParam & MK_LBUTTON) != 0;
    const bool anyButton = (wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) != 0;
    bool changed = false;
    if (IsOver(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}))
    {
        if (!m_hot)
            m_hot = changed = true;
        // A press dragged off the button loses its pressed look but keeps m_buttonDown, so coming
        // back with the button held shows it pressed again.
        if (left && !m_pressed && m_buttonDown)
            m_pressed = changed = true;
        // Without the capture, no move messages would arrive after the pointer leaves, and the hot
        // look would stay.
        if (!m_capturing)
        {
            SetCapture();
            m_capturing = GetCapture() == this;
            Invalidate(true);
            return Default();
        }
    }
    else
    {
        if (left && m_pressed)
        {
            m_pressed = false;
            changed = true;
        }
        else if (!left && m_hot)
        {
            m_hot = false;
            changed = true;
        }
        // The mouse is given back once the pointer is outside and no button is held, so other
        // windows get their messages again.
        if (m_capturing && !anyButton)
        {
            ReleaseHeldCapture();
            Invalidate(true);
            return Default();
        }
    }
    if (changed)
        Invalidate(true);
    return Default();
}

LRESULT CStateButton::OnLButtonUp(WPARAM, LPARAM lParam)
{
    // Only a press that began here, with the capture held since, acts: a
    // release left from a press elsewhere (a picker ending on button-down)
    // must not click.
    const bool acts = m_buttonDown && m_capturing && GetCapture() == this;
    // Cleared after the test above, which still needs m_buttonDown.
    m_pressed = m_buttonDown = m_hot = false;
    const POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    const RECT client = GetClientRect();
    const bool inside = acts && PtInRect(&client, point);
    if (inside && m_toggle)
        m_ticked = !m_ticked;
    RepaintNow();
    // Released before the command is sent, so a handler that opens a dialog finds the mouse free.
    // The tick has changed by then too, and the handler sees the new state.
    ReleaseHeldCapture();
    if (inside)
    {
        if (CWnd* parent = GetParent())
            parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), 0), reinterpret_cast<LPARAM>(m_hWnd));
    }
    // The system's own click handling does not run.
    return 0;
}

LRESULT CStateButton::OnSetCheck(WPARAM wParam, LPARAM lParam)
{
    // Sets the tick without sending a command, so code can change the state without causing a
    // click.
    m_ticked = wParam != 0;
    Invalidate(true);
    return DefWindowProc(BM_SETCHECK, wParam, lParam);
}

LRESULT CStateButton::OnKillFocus(WPARAM, LPARAM)
{
    const LRESULT result = Default();
    ReleaseHeldCapture();
    m_pressed = m_buttonDown = m_hot = false;
    Invalidate(true);
    return result;
}

LRESULT CStateButton::OnCancelMode(WPARAM, LPARAM)
{
    const LRESULT result = Default();
    if (m_capturing)
    {
        ReleaseHeldCapture();
        m_pressed = m_buttonDown = m_hot = false;
        Invalidate(true);
    }
    return result;
}

LRESULT CStateButton::OnCaptureChanged(WPARAM, LPARAM lParam)
{
    // Another window took the mouse: the press is over.
    if (reinterpret_cast<HWND>(lParam) != m_hWnd && m_capturing)
    {
        // Cleared directly, since the capture already belongs elsewhere and must not be released
        // from here.
        m_capturing = false;
        m_pressed = m_buttonDown = false;
        Invalidate(true);
    }
    return Default();
}

LRESULT CStateButton::OnEnable(WPARAM wParam, LPARAM)
{
    if (wParam == 0)
    {
        m_pressed = m_buttonDown = m_hot = false;
        ReleaseHeldCapture();
    }
    return Default();
}

LRESULT CStateButton::OnEraseBkgnd(WPARAM, LPARAM)
{
    // Reports the background as erased. DrawItem covers the whole rectangle, so erasing first
    // would only cause flicker.
    return TRUE;
}
