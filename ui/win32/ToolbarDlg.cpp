/*
 * Runs a dialog whose view and toolbar are created where template placeholders stood, and steers
 * commands, keys and the wheel to the view. CreateView records the margins and minimum size that
 * OnSize and OnGetMinMaxInfo apply later. Keys and wheel pass through PreTranslateMessage, which
 * relies on IsOwnInput and ViewAt; commands pass through OnCmdMsg. The view reports zoom changes
 * back through OnZoomChanged, which rewrites the title.
 */
#include "ui/win32/ToolbarDlg.h"

#include "platform/win32/Dc.h"
#include "platform/win32/Framework.h"
#include "platform/win32/WideText.h"
#include "ui/ToolTipText.h"

#include <cstdio>
#include <cstring>

CLX_IMPLEMENT_DYNAMIC(CDialogToolBar, CToolBar)

CLX_BEGIN_MESSAGE_MAP(CDialogToolBar, CToolBar)
MapMessage<&CDialogToolBar::OnIdleUpdate>(WM_IDLEUPDATECMDUI),
    CLX_END_MESSAGE_MAP()

        LRESULT CDialogToolBar::OnIdleUpdate(WPARAM wParam, LPARAM)
{
    CWnd* parent = GetParent();
    if (IsWindowVisible() && parent)
        OnUpdateCmdUI(parent, wParam != 0);
    return 0;
}

CLX_IMPLEMENT_DYNAMIC(CToolbarDlg, CDialog)

CLX_BEGIN_MESSAGE_MAP(CToolbarDlg, CDialog)
MapMessage<&CToolbarDlg::OnGetMinMaxInfo>(WM_GETMINMAXINFO), MapMessage<&CToolbarDlg::OnSize>(WM_SIZE),
    MapMessage<&CToolbarDlg::OnQueryDragIcon>(WM_QUERYDRAGICON),
    MapMessage<&CToolbarDlg::OnPaint>(WM_PAINT), MapNotify<&CToolbarDlg::OnToolTipText>(TTN_NEEDTEXTW, 0, 0),
    MapNotify<&CToolbarDlg::OnToolTipText>(TTN_NEEDTEXTA, 0, 0),
    CLX_END_MESSAGE_MAP()

        std::string FormatZoomPercent(double zoom)
{
    char text[32];
    // The cast drops the fraction, so 0.666 gives 66%. The buffer is ample: an int takes at most
    // 11 characters, plus the percent sign and the zero.
    std::snprintf(text, sizeof text, "%d%%", static_cast<int>(zoom * 100.0));
    return text;
}

void SetToolTipText(NMHDR* header, const std::string& text)
{
    const std::wstring wide = Utf8ToWide(text);
    // wchar_t is 16 bits on Windows, so both strings have the same length and a count of units in
    // one is a valid index into the other.
    const std::u16string units(wide.begin(), wide.end());
    if (header->code == TTN_NEEDTEXTW)
    {
        auto* info = reinterpret_cast<NMTTDISPINFOW*>(header);
        const size_t kept = FitToolTipPrefix(units, sizeof info->szText / sizeof info->szText[0]);
        std::memcpy(info->szText, wide.data(), kept * sizeof(wchar_t));
        info->szText[kept] = 0;
        // Points at the notification's own buffer, which outlives this call; a pointer into the
        // local string would dangle on return.
        info->lpszText = info->szText;
        return;
    }
    auto* info = reinterpret_cast<NMTTDISPINFOA*>(header);
    // Measures the first count units in code page bytes. Units cannot stand in for bytes here,
    // since one character may need two bytes in a double-byte code page.
    const auto ansiBytes = [&](size_t count) {
        return static_cast<size_t>(
            WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(count), nullptr, 0, nullptr, nullptr));
    };
    const size_t kept = FitToolTipPrefix(units, sizeof info->szText, ansiBytes);
    // An empty prefix skips the call, because WideCharToMultiByte treats a length of 0 as an
    // error. One byte is held back for the zero, and a failed conversion ends as an empty text.
    const int bytes = kept ? WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(kept), info->szText,
                                                 static_cast<int>(sizeof info->szText) - 1, nullptr, nullptr)
                           : 0;
    info->szText[bytes > 0 ? bytes : 0] = 0;
    info->lpszText = info->szText;
}

CToolbarDlg::CToolbarDlg(UINT templateId, UINT acceleratorId, UINT titleId, CWnd* parent) : CDialog(templateId, parent)
{
    HINSTANCE module = AfxGetResourceHandle();
    if (acceleratorId)
        m_accelerators = LoadAcceleratorsW(module, MAKEINTRESOURCEW(acceleratorId));
    if (titleId)
        m_title = LoadResourceString(titleId, module);
    // Loaded without LR_SHARED, so the handle belongs to this object and the destructor must
    // destroy it.
    m_smallIcon = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(kDialogIconId), IMAGE_ICON, 16, 16, 0));
}

CToolbarDlg::~CToolbarDlg()
{
    if (m_hWnd)
        DestroyWindow();  // while the icons are still ours
    if (m_accelerators)
        DestroyAcceleratorTable(m_accelerators);
    if (m_smallIcon)
        DestroyIcon(m_smallIcon);
    if (m_bigIcon)
        DestroyIcon(m_bigIcon);
}

CImageView* CToolbarDlg::GetView() const
{
    // The raw pointer is not cleared when the view goes, so m_view is tested first; use this
    // method rather than m_imageView.
    return m_view ? m_imageView : nullptr;
}

bool CToolbarDlg::CreateView(UINT placeholderId, CRuntimeClass* viewClass)
{
    CWnd* placeholder = GetDlgItem(static_cast<int>(placeholderId));
    if (!placeholder || !viewClass)
        return false;
    // Measured while the placeholder still exists, in screen coordinates. With the window's right
    // edge at 800 and the placeholder's at 780, the margin is 20, and OnSize keeps it from then
    // on.
    const RECT place = placeholder->GetWindowRect();
    const RECT window = GetWindowRect();
    m_viewRightMargin = window.right - place.right;
    m_viewBottomMargin = window.bottom - place.bottom;
    m_minTrackWidth = window.right - window.left;
    m_minTrackHeight = window.bottom - window.top;
    RECT rect = place;
    ScreenToClient(&rect);
    // Removed before the view is created, because the view takes over the same child id.
    placeholder->DestroyWindow();

    CObject* object = viewClass->CreateObject();
    auto* view = dynamic_cast<CImageView*>(object);
    if (!view)
    {
        delete object;
        return false;
    }
    CCreateContext context;
    context.m_pNewViewClass = viewClass;
    if (!view->Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_BORDER, rect, this, placeholderId, &context))
    {
        // A view whose window was never made does not delete itself.
        if (!view->GetSafeHwnd())
            delete view;
        return false;
    }
    // The members are set before OnInitialUpdate, so GetView already works during it, and a zoom
    // chosen there reaches the title through the listener. The adapter is handed over only here:
    // call SetAdapter before CreateView.
    m_view = view->GetRef();
    m_imageView = view;
    view->SetAdapter(m_adapter);
    view->SetZoomListener(this);
    view->ShowWindow(SW_SHOW);
    view->OnInitialUpdate();
    return true;
}

bool CToolbarDlg::CreateToolbar(UINT placeholderId, UINT toolBarId)
{
    // The CCS_NORESIZE and CCS_NOPARENTALIGN styles stop the control from placing itself along the
    // dialog's top edge; its position is set below.
    if (!m_toolBar.CreateEx(this, TBSTYLE_FLAT | TBSTYLE_WRAPABLE | TBSTYLE_TOOLTIPS,
                            WS_CHILD | WS_VISIBLE | CCS_TOP | CCS_NORESIZE | CCS_NODIVIDER | CCS_NOPARENTALIGN,
                            AFX_IDW_TOOLBAR) ||
        !m_toolBar.LoadToolBar(toolBarId))
    {
        if (m_toolBar.GetSafeHwnd())
            m_toolBar.DestroyWindow();
        return false;
    }
    CWnd* placeholder = GetDlgItem(static_cast<int>(placeholderId));
    if (!placeholder)
        return false;
    RECT place = placeholder->GetWindowRect();
    ScreenToClient(&place);
    placeholder->DestroyWindow();
    // The placeholder gives only the top left corner; the size comes from the toolbar's own
    // vertical layout.
    const SIZE size = m_toolBar.CalcFixedLayout(false, false);
    m_toolBar.SetWindowPos(nullptr, place.left, place.top, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}

bool CToolbarDlg::OnCmdMsg(UINT id, int code, void* extra, CCmdHandlerInfo* info)
{
    // A command the view handles stops here; the dialog's own handlers see just what the view
    // declined.
    CImageView* view = GetView();
    if (view && view->IsWindow() && view->OnCmdMsg(id, code, extra, info))
        return true;
    return CDialog::OnCmdMsg(id, code, extra, info);
}

bool CToolbarDlg::ContinueModal()
{
    // True disables toolbar buttons that have no handler; false leaves such dialog controls as
    // they are.
    if (m_toolBar.GetSafeHwnd())
        m_toolBar.OnUpdateCmdUI(this, true);
    if (m_hWnd)
        UpdateDialogControls(this, false);
    return CDialog::ContinueModal();
}

bool CToolbarDlg::IsOwnInput(const MSG& msg) const
{
    if (!m_hWnd || !msg.hwnd || (msg.hwnd != m_hWnd && !::IsChild(m_hWnd, msg.hwnd)))
        return false;
    return !IsModal() || AfxGetModalWindow() == this;
}

CView* CToolbarDlg::ViewAt(POINT screen) const
{
    // Our own windows only: what another program shows over the dialog
    // does not take its input.
    HWND hit = nullptr;
    // ChildWindowFromPointEx looks at direct children only, so the walk goes down one level per
    // round and converts the screen point afresh for each parent. It stops when no deeper child is
    // hit, and only that deepest window is tested for being a view.
    for (HWND parent = m_hWnd; parent;)
    {
        POINT point = screen;
        ::ScreenToClient(parent, &point);
        HWND child = ChildWindowFromPointEx(parent, point, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
        if (!child || child == parent)
            break;
        hit = child;
        parent = child;
    }
    CWnd* wnd = hit ? CWnd::FromHandlePermanent(hit) : nullptr;
    return wnd && wnd->IsKindOf(RUNTIME_CLASS(CView)) ? static_cast<CView*>(wnd) : nullptr;
}

bool CToolbarDlg::PreTranslateMessage(MSG* msg)
{
    if (IsOwnInput(*msg))
    {
        if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST)
        {
            const bool ctrl = (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP) && msg->wParam == VK_CONTROL;
            CImageView* view = GetView();
            // ViewAt only checks that the pointer is over a view; the message goes to the dialog's
            // own view. Returning true keeps the focused control from getting the key too.
            if (ctrl && view && ViewAt(msg->pt))
            {
                view->SendMessage(msg->message, msg->wParam, msg->lParam);
                return true;
            }
            // The resulting WM_COMMAND is sent to the dialog, not to the focused control.
            if (m_accelerators && TranslateAcceleratorW(m_hWnd, m_accelerators, msg))
                return true;
        }
        else if (msg->message == WM_MOUSEWHEEL)
        {
            if (CView* view = ViewAt(msg->pt))
            {
                // lParam is passed on unchanged, still in screen coordinates, as a wheel handler
                // expects.
                view->SendMessage(msg->message, msg->wParam, msg->lParam);
                return true;
            }
        }
    }
    return CDialog::PreTranslateMessage(msg);
}

bool CToolbarDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_smallIcon)
        SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_smallIcon));
    // Loaded once and kept, so showing the dialog again does not load a second icon over the
    // first.
    if (!m_bigIcon)
        m_bigIcon = static_cast<HICON>(
            LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(kDialogIconId), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
    if (m_bigIcon)
        SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_bigIcon));
    return true;
}

void CToolbarDlg::OnZoomChanged(double newZoom, double)
{
    SetWindowText(m_title + " [" + FormatZoomPercent(newZoom) + "]");
}

LRESULT CToolbarDlg::OnGetMinMaxInfo(WPARAM, LPARAM lParam)
{
    auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
    // Both values are zero until CreateView has measured the window, so no minimum of its own
    // applies before that.
    info->ptMinTrackSize.x = m_minTrackWidth;
    info->ptMinTrackSize.y = m_minTrackHeight;
    return Default();
}

LRESULT CToolbarDlg::OnSize(WPARAM, LPARAM)
{
    CImageView* view = GetView();
    if (view && view->IsWindow())
    {
        RECT rect = view->GetWindowRect();
        const RECT window = GetWindowRect();
        RECT wanted = rect;
        ScreenToClient(&rect);
        // The top left corner stays and the far edges follow the window: with its right edge at
        // 900 and a margin of 20, the view ends at 880, and a left edge at 110 gives a width of
        // 770.
        wanted.right = window.right - m_viewRightMargin;
        wanted.bottom = window.bottom - m_viewBottomMargin;
        ScreenToClient(&wanted);
        view->SetWindowPos(nullptr, 0, 0, wanted.right - rect.left, wanted.bottom - rect.top,
                           SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return Default();
}

LRESULT CToolbarDlg::OnQueryDragIcon(WPARAM, LPARAM)
{
    return reinterpret_cast<LRESULT>(m_smallIcon);
}

LRESULT CToolbarDlg::OnPaint(WPARAM, LPARAM)
{
    // Only a minimized window is painted by hand, with the icon; otherwise the default handling
    // paints.
    if (!::IsIconic(m_hWnd))
        return Default();
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(m_hWnd, &paint);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc));
    const RECT client = GetClientRect();
    // Centres the icon, rounding an odd gap up: a width of 37 with a 32 pixel icon gives (37 - 32
    // + 1) / 2 = 3.
    const int x = (client.right - GetSystemMetrics(SM_CXICON) + 1) / 2;
    const int y = (client.bottom - GetSystemMetrics(SM_CYICON) + 1) / 2;
    if (m_bigIcon)
        DrawIcon(dc, x, y, m_bigIcon);
    EndPaint(m_hWnd, &paint);
    return 0;
}

bool CToolbarDlg::OnToolTipText(NMHDR* header, LRESULT* result)
{
    // The id of the tool that asks doubles as the id of its string resource, so a new button needs
    // a string under its command id.
    SetToolTipText(header, LoadResourceString(static_cast<UINT>(header->idFrom), AfxGetResourceHandle()));
    *result = 0;
    return true;
}
