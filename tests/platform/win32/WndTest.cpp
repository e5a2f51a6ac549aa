/*
 * Checks window objects against real windows: finding objects by handle, subclassing, routing of
 * commands and notifications, tooltips, creation by class name, and window class registration.
 * Most tests share a fixture with a modeless CRoutingDlg, whose data exchange ties two controls to
 * recording objects. Messages are mostly sent directly, so their effects can be read on the next
 * line without a loop. Recorders in both the controls and the dialog show which side took a
 * message.
 */
#include "platform/win32/Wnd.h"
#include "platform/win32/Controls.h"
#include "platform/win32/WideText.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "TestWindows.h"

using namespace test_windows;

namespace
{

// An edit control that sees its own EN_CHANGE and the text set through it.
class CTestEdit : public CEdit
{
    CLX_DECLARE_MESSAGE_MAP()
public:
    int m_changes = 0;
    std::vector<std::string> m_setTexts;

protected:
    void OnChange() { ++m_changes; }
    LRESULT OnSetText(WPARAM, LPARAM lParam)
    {
        // The message carries UTF-16; it is kept as UTF-8 so that tests can compare it with narrow
        // strings.
        m_setTexts.push_back(WideToUtf8(reinterpret_cast<const wchar_t*>(lParam)));
        return Default();  // the edit control's own procedure stores the text
    }
};

CLX_BEGIN_MESSAGE_MAP(CTestEdit, CEdit)
MapReflectCommand<&CTestEdit::OnChange>(EN_CHANGE), MapMessage<&CTestEdit::OnSetText>(WM_SETTEXT),
    CLX_END_MESSAGE_MAP()

    // An owner-drawn button that paints itself red.
    class CTestDrawnButton : public CButton
{
public:
    int m_draws = 0;
    UINT m_drawnId = 0;
    void DrawItem(DRAWITEMSTRUCT* item) override
    {
        ++m_draws;
        m_drawnId = item->CtlID;
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(item->hDC, &item->rcItem, red);
        // FillRect does not take over the brush, so each draw has to delete the one it made.
        DeleteObject(red);
    }
};

// The dialog side of the routing: what reached the parent.
class CRoutingDlg : public CScriptedDlg
{
    CLX_DECLARE_MESSAGE_MAP()
public:
    CTestEdit m_edit;
    CTestDrawnButton m_drawn;
    // Not part of DoDataExchange, because its control belongs to a separate child dialog; the test
    // subclasses it there by hand.
    CTestEdit m_childEdit;
    int m_parentEditChanges = 0;
    std::vector<UINT> m_rangeCommands;
    int m_plainClicks = 0;
    std::vector<std::string> m_tipTexts;

    void DoDataExchange(CDataExchange* dx) override
    {
        DDX_Control(dx, IDC_TEST_EDIT, m_edit);
        DDX_Control(dx, IDC_TEST_DRAWN, m_drawn);
    }

protected:
    void OnEditChange() { ++m_parentEditChanges; }
    void OnRange(UINT id) { m_rangeCommands.push_back(id); }
    void OnPlain() { ++m_plainClicks; }
    bool OnToolTip(NMHDR* header, LRESULT* result)
    {
        auto* tip = reinterpret_cast<NMTTDISPINFOW*>(header);
        UINT id = static_cast<UINT>(header->idFrom);
        // With TTF_IDISHWND, idFrom holds the tool's window handle and the control id has to be
        // asked of that window. Without the flag, idFrom is the id itself.
        if (tip->uFlags & TTF_IDISHWND)
            id = static_cast<UINT>(::GetDlgCtrlID(reinterpret_cast<HWND>(header->idFrom)));
        // False declines the notification: no text is recorded, and neither the tip nor the result
        // is changed.
        if (id == 0)
            return false;
        m_tipTexts.push_back("tip " + std::to_string(id));
        // szText has room for 80 characters; lstrcpynW cuts a longer text and counts the closing
        // null within that limit.
        lstrcpynW(tip->szText, Utf8ToWide(m_tipTexts.back()).c_str(), 80);
        *result = 0;
        return true;
    }
};

CLX_BEGIN_MESSAGE_MAP(CRoutingDlg, CScriptedDlg)
MapControl<&CRoutingDlg::OnEditChange>(EN_CHANGE, IDC_TEST_EDIT), MapCommandRange<&CRoutingDlg::OnRange>(41000, 41009),
    MapCommand<&CRoutingDlg::OnPlain>(IDC_TEST_PLAIN), MapNotify<&CRoutingDlg::OnToolTip>(TTN_NEEDTEXTW, 0, 0xFFFF),
    CLX_END_MESSAGE_MAP()

    // Fixture: one modeless test dialog, shown.
    class Wnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Create returns without running a loop, so the messages queued while the dialog opened
        // are dispatched by PumpPending.
        ASSERT_TRUE(m_dlg.Create()) << "the test dialog from the program's resources";
        PumpPending();
    }
    HWND m_edit() const { return m_dlg.m_edit.GetSafeHwnd(); }
    // The framework builds a new fixture for each test, so the counters start at zero and the
    // controls are subclassed afresh.
    CRoutingDlg m_dlg;
};

TEST_F(Wnd, HandlesFindTheirObjects)
{
    EXPECT_EQ(CWnd::FromHandlePermanent(m_dlg.GetSafeHwnd()), &m_dlg);
    EXPECT_EQ(CWnd::FromHandle(m_dlg.GetSafeHwnd()), &m_dlg);
    EXPECT_EQ(CWnd::FromHandlePermanent(m_edit()), &m_dlg.m_edit) << "subclassed by the data exchange";

    // A window without an object gets a temporary wrapper, gone at the next idle.
    HWND label = GetDlgItem(m_dlg.GetSafeHwnd(), IDC_TEST_LABEL);
    EXPECT_EQ(CWnd::FromHandlePermanent(label), nullptr);
    CWnd* temporary = CWnd::FromHandle(label);
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(temporary->GetSafeHwnd(), label);
    // A second lookup must find the same wrapper again instead of making another one.
    EXPECT_EQ(CWnd::FromHandle(label), temporary);
    EXPECT_EQ(temporary->GetWindowText(), "Label");
    // From here on the pointer in temporary must not be used, since its wrapper has been deleted.
    CWnd::DeleteTempMap();
    EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);

    // Attach wraps without subclassing; Detach lets go, and the window stays.
    CWnd attached;
    ASSERT_TRUE(attached.Attach(label));
    EXPECT_FALSE(CWnd().Attach(label)) << "one object per window";
    EXPECT_EQ(CWnd::FromHandlePermanent(label), &attached);
    // The label keeps its own window procedure: attaching only enters the object in the handle
    // map, so its message handlers see nothing.
    EXPECT_NE(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(label, GWLP_WNDPROC)), &AfxWndProc);
    EXPECT_EQ(attached.Detach(), label);
    EXPECT_EQ(CWnd::FromHandlePermanent(label), nullptr);
    EXPECT_TRUE(IsWindow(label));
}

TEST_F(Wnd, DefaultReachesTheOldProcedure)
{
    m_dlg.m_edit.SetWindowText("typed \xC3\xA9");
    ASSERT_EQ(m_dlg.m_edit.m_setTexts.size(), 1u);
    EXPECT_EQ(m_dlg.m_edit.m_setTexts[0], "typed \xC3\xA9");
    EXPECT_EQ(m_dlg.GetDlgItemText(IDC_TEST_EDIT), "typed \xC3\xA9") << "the edit control stored it";

    // Unsubclassing gives the control its procedure back.
    HWND edit = m_edit();
    EXPECT_EQ(m_dlg.m_edit.UnsubclassWindow(), edit);
    EXPECT_NE(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(edit, GWLP_WNDPROC)), &AfxWndProc);
    SetWindowTextW(edit, L"after");
    // The text "after" went straight to the control's own procedure and past OnSetText, so the
    // count stays at 1.
    EXPECT_EQ(m_dlg.m_edit.m_setTexts.size(), 1u);
}

TEST_F(Wnd, NotificationsAreReflectedToTheChildObjects)
{
    // EN_CHANGE goes to the edit's own object; the parent's handler of the
    // same notification does not run.
    SetWindowTextW(m_edit(), L"one");
    SetWindowTextW(m_edit(), L"two");
    // Each text change sends its EN_CHANGE before SetWindowTextW returns, so two texts give
    // exactly two.
    EXPECT_EQ(m_dlg.m_edit.m_changes, 2);
    EXPECT_EQ(m_dlg.m_parentEditChanges, 0);

    // Without a reflected handler the parent sees it.
    m_dlg.m_edit.UnsubclassWindow();
    // The object no longer sits behind the handle, so it has to be fetched from the dialog, and
    // nothing is left to take the reflected message.
    SetWindowTextW(GetDlgItem(m_dlg.GetSafeHwnd(), IDC_TEST_EDIT), L"three");
    EXPECT_EQ(m_dlg.m_parentEditChanges, 1);

    // The button's own paint asks its parent, which hands WM_DRAWITEM back.
    HWND drawn = GetDlgItem(m_dlg.GetSafeHwnd(), IDC_TEST_DRAWN);
    // RDW_UPDATENOW paints before the call returns, so the draw count can be read at once. Earlier
    // paints may have counted too, hence the check for at least one.
    RedrawWindow(drawn, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    EXPECT_GE(m_dlg.m_drawn.m_draws, 1);
    EXPECT_EQ(m_dlg.m_drawn.m_drawnId, UINT(IDC_TEST_DRAWN));
    // Into a memory context, whose pixels no other window on the shared
    // desktop can cover.
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 20, 20);
    HGDIOBJ old = SelectObject(memory, bitmap);
    // Filled in by hand as the system would do it for an owner-drawn button; fields not set stay
    // zero. The rectangle covers the whole 20 x 20 bitmap, so the pixel at 3, 3 must be painted.
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.CtlID = IDC_TEST_DRAWN;
    item.hwndItem = drawn;
    item.hDC = memory;
    item.rcItem = RECT{0, 0, 20, 20};
    // Real paints have already raised the counter, so the sent message is judged by the difference
    // of one.
    const int before = m_dlg.m_drawn.m_draws;
    EXPECT_EQ(SendMessageW(m_dlg.GetSafeHwnd(), WM_DRAWITEM, IDC_TEST_DRAWN, reinterpret_cast<LPARAM>(&item)), TRUE);
    EXPECT_EQ(m_dlg.m_drawn.m_draws, before + 1);
    EXPECT_EQ(GetPixel(memory, 3, 3), RGB(255, 0, 0)) << "the pixels DrawItem painted";
    // A bitmap cannot be deleted while it is selected into a context, so the old one goes back
    // first.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);

    // A child dialog's edit reflects through the child dialog.
    CDialog child(IDD_TEST_CHILD, Exe());
    ASSERT_TRUE(child.Create(IDD_TEST_CHILD, &m_dlg));
    EXPECT_TRUE(child.GetStyle() & WS_CHILD);
    EXPECT_EQ(::GetParent(child.GetSafeHwnd()), m_dlg.GetSafeHwnd());
    // The recorder is a member of the outer dialog while its control sits in the child dialog, so
    // the search has to be told to start from the child.
    ASSERT_TRUE(m_dlg.m_childEdit.SubclassDlgItem(IDC_CHILD_EDIT, &child));
    EXPECT_FALSE(CEdit().SubclassDlgItem(12345, &child)) << "no such control";
    SetWindowTextW(m_dlg.m_childEdit.GetSafeHwnd(), L"x");
    EXPECT_EQ(m_dlg.m_childEdit.m_changes, 1);
}

TEST_F(Wnd, CommandsRouteByIdRangeAndNotification)
{
    struct
    {
        WPARAM wParam;
        // With a zero lParam the command comes from a menu or an accelerator. With a control's
        // handle, the high word of wParam is a notification code, and BN_CLICKED is 0, the same
        // high word that a menu command has.
        LPARAM fromControl;  // 1: the plain button's handle
        std::vector<UINT> range;
        int plain;
    } const cases[] = {
        {MAKEWPARAM(41003, 0), 0, {41003}, 0},  // accelerator or menu
        {MAKEWPARAM(41009, 1), 0, {41009}, 0},  // accelerator code 1 routes as a command
        {MAKEWPARAM(41010, 0), 0, {}, 0},       // outside the range
        {MAKEWPARAM(IDC_TEST_PLAIN, BN_CLICKED), 1, {}, 1},
        {MAKEWPARAM(IDC_TEST_PLAIN, BN_SETFOCUS), 1, {}, 0},  // another notification
    };
    HWND plain = GetDlgItem(m_dlg.GetSafeHwnd(), IDC_TEST_PLAIN);
    for (const auto& c : cases)
    {
        // Cleared for every case; the dialog is shared by the whole table and the records would
        // add up.
        m_dlg.m_rangeCommands.clear();
        m_dlg.m_plainClicks = 0;
        SendMessageW(m_dlg.GetSafeHwnd(), WM_COMMAND, c.wParam, c.fromControl ? reinterpret_cast<LPARAM>(plain) : 0);
        EXPECT_EQ(m_dlg.m_rangeCommands, c.range) << LOWORD(c.wParam);
        EXPECT_EQ(m_dlg.m_plainClicks, c.plain) << LOWORD(c.wParam);
    }
    // A real click.
    SendMessageW(plain, BM_CLICK, 0, 0);
    // The last case left the count at 0, so the 1 comes from this click alone.
    EXPECT_EQ(m_dlg.m_plainClicks, 1);
}

TEST_F(Wnd, ToolTipsNotifyTheTopLevelWindow)
{
    // The tool is the control itself, and its texts are asked of the dialog.
    CWnd* check = m_dlg.GetDlgItem(IDC_TEST_CHECK);
    ASSERT_TRUE(check->EnableToolTips(true));
    HWND tip = nullptr;
    // Tooltip windows are top-level, so they are searched among all windows of the desktop. The
    // owner picks out the one of this dialog, as other programs may have tips of their own.
    for (HWND w = FindWindowExW(nullptr, nullptr, TOOLTIPS_CLASSW, nullptr); w;
         w = FindWindowExW(nullptr, w, TOOLTIPS_CLASSW, nullptr))
    {
        if (::GetWindow(w, GW_OWNER) == m_dlg.GetSafeHwnd())
            tip = w;
    }
    ASSERT_NE(tip, nullptr);
    TTTOOLINFOW info{};
    // The control uses the size to tell versions of the structure apart, so it must be set before
    // the message is sent.
    info.cbSize = sizeof(info);
    ASSERT_TRUE(SendMessageW(tip, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&info)));
    EXPECT_EQ(info.hwnd, m_dlg.GetSafeHwnd());
    EXPECT_EQ(info.uId, reinterpret_cast<UINT_PTR>(check->GetSafeHwnd()));
    EXPECT_TRUE(info.uFlags & TTF_IDISHWND);

    // The notification of that tool, and one for a tool id of 0 (declined).
    NMTTDISPINFOW request{};
    request.hdr.hwndFrom = tip;
    request.hdr.idFrom = reinterpret_cast<UINT_PTR>(check->GetSafeHwnd());
    request.hdr.code = TTN_NEEDTEXTW;
    request.uFlags = TTF_IDISHWND;
    SendMessageW(m_dlg.GetSafeHwnd(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&request));
    // OnToolTip turned the handle in idFrom into the control id, and IDC_TEST_CHECK is 103.
    EXPECT_EQ(WideToUtf8(request.szText), "tip 103");
    // Zeroed flags and idFrom lead to id 0, so OnToolTip returns false before recording, and
    // m_tipTexts keeps its single entry.
    NMTTDISPINFOW none{};
    none.hdr.hwndFrom = tip;
    none.hdr.code = TTN_NEEDTEXTW;
    SendMessageW(m_dlg.GetSafeHwnd(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&none));
    EXPECT_EQ(m_dlg.m_tipTexts.size(), 1u);
    EXPECT_TRUE(check->EnableToolTips(false));
    EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 0);
}

// A view-like window made by class name that deletes itself with its window.
class CSelfDeletingView : public CWnd
{
    CLX_DECLARE_DYNCREATE(CSelfDeletingView)
    CLX_DECLARE_MESSAGE_MAP()
public:
    // Static, so that the counts can still be read after the object has deleted itself.
    static int s_alive;
    static int s_creates;
    CSelfDeletingView() { ++s_alive; }
    ~CSelfDeletingView() override { --s_alive; }

    bool PreCreateWindow(CREATESTRUCTW& cs) override
    {
        // Changed before the window exists, so that it is created with the border; the test finds
        // the style on the finished window.
        cs.style |= WS_BORDER;
        return CWnd::PreCreateWindow(cs);
    }
    // Called when the window is completely gone. The object must come from the heap, and nothing
    // may touch it after this call.
    void PostNcDestroy() override { delete this; }

protected:
    LRESULT OnCreate(WPARAM, LPARAM)
    {
        ++s_creates;  // the object is attached before WM_CREATE
        return Default();
    }
};

int CSelfDeletingView::s_alive = 0;
int CSelfDeletingView::s_creates = 0;

CLX_IMPLEMENT_DYNCREATE(CSelfDeletingView, CWnd)
CLX_BEGIN_MESSAGE_MAP(CSelfDeletingView, CWnd)
MapMessage<&CSelfDeletingView::OnCreate>(WM_CREATE),
    CLX_END_MESSAGE_MAP()

        CRuntimeClassRegistration g_views{RUNTIME_CLASS(CSelfDeletingView)};

TEST_F(Wnd, WindowsMadeByClassNameInRegisteredClasses)
{
    // The lookup by name works because g_views entered the class during static initialisation,
    // before the tests run.
    CObject* object = CRuntimeClass::CreateObject("CSelfDeletingView");
    ASSERT_NE(object, nullptr);
    // The cast below is unchecked, so the kind is tested first.
    ASSERT_TRUE(object->IsKindOf(RUNTIME_CLASS(CWnd)));
    auto* view = static_cast<CWnd*>(object);
    const RECT area{5, 5, 65, 45};
    ASSERT_TRUE(view->CreateEx(0, nullptr, "view", WS_CHILD | WS_VISIBLE, area, &m_dlg, 3002));
    EXPECT_EQ(CSelfDeletingView::s_creates, 1);
    EXPECT_EQ(view->GetDlgCtrlID(), 3002);
    EXPECT_TRUE(view->GetStyle() & WS_BORDER) << "PreCreateWindow";
    EXPECT_EQ(m_dlg.GetDlgItem(3002), view);

    // The name is copied while the window exists, because the class is looked up again after the
    // view is gone.
    wchar_t className[128] = {};
    GetClassNameW(view->GetSafeHwnd(), className, 128);
    WNDCLASSW cls{};
    ASSERT_TRUE(GetClassInfoW(AfxGetInstanceHandle(), className, &cls));
    EXPECT_TRUE(cls.style & CS_DBLCLKS);
    // Asking again with the same style, cursor and background must give back the name already
    // registered, not a second class.
    EXPECT_EQ(AfxRegisterWndClass(0, LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)),
                                  reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)),
              std::wstring(className))
        << "one class per combination";

    // Deletes the view as well, so the pointer is dead afterwards. It also has to come before the
    // unregistering, which Windows refuses for a class that still has a window.
    view->DestroyWindow();
    EXPECT_EQ(CSelfDeletingView::s_alive, 0) << "PostNcDestroy deleted the view";

    // Unloading the module takes its classes away.
    AfxUnregisterWndClasses();
    EXPECT_FALSE(GetClassInfoW(AfxGetInstanceHandle(), className, &cls));
    EXPECT_NE(AfxRegisterWndClass(CS_HREDRAW), nullptr) << "and they can be registered again";
    AfxUnregisterWndClasses();
}

TEST(WndObject, DestroysTheWindowItOwnsAndFailsCleanly)
{
    HWND hwnd = nullptr;
    {
        CWnd wnd;
        ASSERT_TRUE(wnd.CreateEx(0, nullptr, "top", WS_POPUP, 0, 0, 50, 40, nullptr, nullptr));
        hwnd = wnd.GetSafeHwnd();
        // An object that already has a window refuses a second one; had it accepted, the first
        // handle would be lost.
        EXPECT_FALSE(wnd.CreateEx(0, nullptr, "again", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr));
    }
    // The copied handle outlives the object, which shows that the destructor destroyed the window
    // and removed its entry from the handle map.
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);

    // A class that does not exist: no window, no object left behind.
    CWnd missing;
    EXPECT_FALSE(missing.CreateEx(0, L"NoSuchClassHere", "", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr));
    EXPECT_EQ(missing.GetSafeHwnd(), nullptr);
}

}  // namespace
