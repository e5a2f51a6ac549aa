#include "ui/win32/SEditCtrl.h"

#include "ui/SCtrlColors.h"

CLX_IMPLEMENT_DYNCREATE(CSEditCtrl, CSCtrlBase)
static CRuntimeClassRegistration g_editClasses{RUNTIME_CLASS(CSEditCtrl)};

CLX_BEGIN_MESSAGE_MAP(CSEditCtrl, CSCtrlBase)
MapReflectCommand<&CSEditCtrl::OnChange>(EN_CHANGE), MapMessage<&CSEditCtrl::OnEditTimer>(WM_TIMER),
    MapMessage<&CSEditCtrl::OnChar>(WM_CHAR), MapMessage<&CSEditCtrl::OnKeyDown>(WM_KEYDOWN),
    MapMessage<&CSEditCtrl::OnMouseWheel>(WM_MOUSEWHEEL), MapMessage<&CSEditCtrl::OnEditPaint>(WM_PAINT),
    MapMessage<&CSEditCtrl::OnEditPrintClient>(WM_PRINTCLIENT), MapMessage<&CSEditCtrl::OnEditSetFocus>(WM_SETFOCUS),
    MapMessage<&CSEditCtrl::OnEditEraseBkgnd>(WM_ERASEBKGND), MapMessage<&CSEditCtrl::OnEditGetDlgCode>(WM_GETDLGCODE),
    MapMessage<&CSEditCtrl::OnStyleChanged>(WM_STYLECHANGED),
    MapMessage<&CSEditCtrl::OnEditSysColorChange>(WM_SYSCOLORCHANGE),
    CLX_END_MESSAGE_MAP()

        namespace
{

    char LocaleChar(LCTYPE type, char fallback)
    {
        char text[8] = {};
        if (GetLocaleInfoA(LOCALE_USER_DEFAULT, type, text, sizeof text) > 1 && text[0] != 0)
            return text[0];
        return fallback;
    }

}  // namespace

CSEditCtrl::CSEditCtrl()
{
    m_drawFocusRect = false;
    m_locale.decimal = LocaleChar(LOCALE_SDECIMAL, '.');
    m_locale.negative = LocaleChar(LOCALE_SNEGATIVESIGN, '-');
    ReadColors();
}

void CSEditCtrl::ReadColors()
{
    m_background = GetSysColor(COLOR_BTNFACE);
    m_face = GetSysColor(COLOR_BTNFACE);
    m_highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    m_shadow = GetSysColor(COLOR_BTNSHADOW);
}

SIZE CSEditCtrl::GetPreferredSize() const
{
    return SIZE{-1, -1};
}

bool CSEditCtrl::CreateOn(int id, CWnd* parent)
{
    if (parent == nullptr || parent->m_hWnd == nullptr)
        return false;
    HWND edit = ::GetDlgItem(parent->m_hWnd, id);
    if (edit == nullptr || !SubclassWindow(edit))
        return false;
    m_edgeWidth = GetSystemMetrics(SM_CXEDGE);
    m_edgeHeight = GetSystemMetrics(SM_CYEDGE);
    const DWORD style = GetStyle();
    m_hScrollHeight = (style & WS_HSCROLL) ? GetSystemMetrics(SM_CYHSCROLL) : 0;
    m_vScrollWidth = (style & WS_VSCROLL) ? GetSystemMetrics(SM_CXVSCROLL) : 0;
    m_scrollBarRight = (GetExStyle() & WS_EX_LEFTSCROLLBAR) == 0;
    Redraw();
    return true;
}

void CSEditCtrl::Redraw()
{
    if (m_hWnd == nullptr)
        return;
    const std::string text = Format();
    if (GetWindowText() == text)
        return;
    SetWindowText(text);
    const LPARAM end = static_cast<LPARAM>(text.size());
    SendMessage(EM_SETSEL, static_cast<WPARAM>(end), end);
}

void CSEditCtrl::Draw(HDC)
{
    // The frame lies outside the client area: drawn on the window's own context.
    HDC dc = ::GetWindowDC(m_hWnd);
    if (dc == nullptr)
        return;
    RECT window = GetWindowRect();
    RECT client = GetClientRect();
    ClientToScreen(&client);
    OffsetRect(&client, -window.left, -window.top);
    RECT frame = {client.left - m_edgeWidth, client.top - m_edgeHeight, client.right + m_edgeWidth,
                  client.bottom + m_edgeHeight + m_hScrollHeight};
    if (m_scrollBarRight)
        frame.right += m_vScrollWidth;
    else
        frame.left -= m_vScrollWidth;
    HBRUSH face = CreateSolidBrush(m_face);
    ::FrameRect(dc, &frame, face);
    DeleteObject(face);
    InflateRect(&frame, -1, -1);
    HBRUSH tint = CreateSolidBrush(EditFrameColor(GetSysColor(COLOR_HIGHLIGHT), GetState()));
    ::FrameRect(dc, &frame, tint);
    DeleteObject(tint);
    ::ReleaseDC(m_hWnd, dc);
}

void CSEditCtrl::OnChange()
{
    if (!m_skipNextChange && m_commitDelay > 0)
        SetTimer(kCommitTimer, static_cast<UINT>(m_commitDelay));
    m_skipNextChange = false;
}

void CSEditCtrl::Commit(bool notify)
{
    const double typed = ParseEditNumber(GetWindowText(), m_locale);
    if (GetValue() == typed)
        return;
    SetValue(typed);
    Redraw();
    if (notify)
        Notify();
}

LRESULT CSEditCtrl::OnEditTimer(WPARAM wParam, LPARAM lParam)
{
    // Only the commit timer commits: a commit on a hover tick would take
    // the value without reporting it.
    if (wParam == kCommitTimer)
    {
        KillTimer(kCommitTimer);
        Commit(true);
        return 0;
    }
    return OnTimer(wParam, lParam);
}

LRESULT CSEditCtrl::OnChar(WPARAM wParam, LPARAM)
{
    DWORD start = 0, end = 0;
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    std::string text = GetWindowText();
    if (start <= end && end <= text.size())
        text.erase(start, end - start);
    if (!AcceptEditChar(text, static_cast<int>(start), static_cast<char>(wParam), GetPrecision(), m_locale))
        return 0;
    Notify();
    return Default();
}

LRESULT CSEditCtrl::OnKeyDown(WPARAM wParam, LPARAM)
{
    if (wParam == VK_UP)
        StepDown();
    else if (wParam == VK_DOWN)
        StepUp();
    else
        return Default();
    Redraw();
    Notify();
    return 0;
}

LRESULT CSEditCtrl::OnMouseWheel(WPARAM wParam, LPARAM)
{
    if (GET_WHEEL_DELTA_WPARAM(wParam) <= 0)
        StepDown();
    else
        StepUp();
    Redraw();
    Notify();
    return Default();
}

LRESULT CSEditCtrl::OnEditPaint(WPARAM, LPARAM)
{
    const LRESULT result = Default();
    Paint(nullptr);
    return result;
}

LRESULT CSEditCtrl::OnEditPrintClient(WPARAM, LPARAM)
{
    return Default();
}

LRESULT CSEditCtrl::OnEditSetFocus(WPARAM wParam, LPARAM lParam)
{
    // The edit control makes its caret.
    const LRESULT result = Default();
    OnSetFocus(wParam, lParam);
    return result;
}

LRESULT CSEditCtrl::OnEditEraseBkgnd(WPARAM, LPARAM)
{
    return Default();
}

LRESULT CSEditCtrl::OnEditGetDlgCode(WPARAM wParam, LPARAM lParam)
{
    const LRESULT own = Default();
    return own | OnGetDlgCode(wParam, lParam);
}

LRESULT CSEditCtrl::OnStyleChanged(WPARAM wParam, LPARAM lParam)
{
    if (wParam == static_cast<WPARAM>(GWL_EXSTYLE) && lParam != 0)
    {
        const auto* change = reinterpret_cast<const STYLESTRUCT*>(lParam);
        m_scrollBarRight = (change->styleNew & WS_EX_LEFTSCROLLBAR) == 0;
    }
    return Default();
}

LRESULT CSEditCtrl::OnEditSysColorChange(WPARAM, LPARAM)
{
    ReadColors();
    return Default();
}
