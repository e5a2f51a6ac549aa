/*
 * Runs real modal dialogs through DoModal and checks what happens between opening and closing:
 * pre-translation, accelerators, idle passes, data exchange, exceptions, owner disabling and quit
 * messages. A test sets fields on a dialog and puts its actions in m_script, which runs at the end
 * of OnInitDialog. Scripts mostly post messages instead of sending them, so the loop itself
 * handles them later, in posting order, with the closing command last. Observations are kept in
 * dialog counters or captured locals, because the window is gone once DoModal returns.
 */
#include "platform/OsOwnerWindow.h"
#include "platform/win32/Controls.h"
#include "platform/win32/Dialog.h"
#include "platform/win32/ToolBar.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "TestWindows.h"

using namespace test_windows;

namespace
{

// CLoopDlg reacts to this one message according to m_throwFrom, so the same post can lead to a
// throw before dispatch, in a handler, in a command or in a timer.
constexpr UINT WM_TEST_THROW = WM_APP + 1;

// Records who saw a message before dispatch, in order.
std::vector<std::string> g_preTranslated;

class CRecordingEdit : public CEdit
{
public:
    bool PreTranslateMessage(MSG* msg) override
    {
        // Only key-downs are logged: PostKey also posts a WM_KEYUP, which would add a second entry
        // for the same key.
        if (msg->message == WM_KEYDOWN)
            g_preTranslated.push_back("edit");
        // Passing on the base result keeps the message unclaimed unless CEdit takes it; returning
        // true here would stop the walk before the dialog is asked.
        return CEdit::PreTranslateMessage(msg);
    }
};

// Updates its buttons against the dialog on the loop's idle pass.
class CDialogBar : public CToolBar
{
    CLX_DECLARE_MESSAGE_MAP()
public:
    // ContinueModal compares this count with an earlier snapshot to learn that a further idle pass
    // has reached the bar.
    int m_idleUpdates = 0;

protected:
    LRESULT OnIdleUpdate(WPARAM wParam, LPARAM)
    {
        ++m_idleUpdates;
        // The parent is the command target, so the button states follow from the handlers in
        // CLoopDlg's message map and not from the bar's own.
        OnUpdateCmdUI(GetParent(), wParam != 0);
        return 0;
    }
};

CLX_BEGIN_MESSAGE_MAP(CDialogBar, CToolBar)
MapMessage<&CDialogBar::OnIdleUpdate>(WM_IDLEUPDATECMDUI), CLX_END_MESSAGE_MAP()

                                                               enum class EThrowFrom {
                                                                   Nothing,
                                                                   // Thrown by the script itself, while OnInitDialog is
                                                                   // still running.
                                                                   Init,
                                                                   Message,
                                                                   // WM_TEST_THROW only posts command 41100 here; the
                                                                   // exception comes from that command's handler.
                                                                   Command,
                                                                   // WM_TEST_THROW only starts timer 77 here; the
                                                                   // exception comes from the WM_TIMER that follows.
                                                                   Timer,
                                                                   // Thrown while the message is being examined, so
                                                                   // WM_TEST_THROW never reaches its handler.
                                                                   PreTranslate,
                                                               };

// With the initial field values the dialog neither ends itself, throws, refuses OK nor translates
// accelerators, so a test sets just the behaviour it examines.
class CLoopDlg : public CScriptedDlg
{
    CLX_DECLARE_MESSAGE_MAP()
public:
    CRecordingEdit m_edit;
    CDialogBar m_bar;
    // Null switches accelerator translation off, as for the inner dialog of the accelerator test.
    // The dialog does not free the table.
    HACCEL m_accel = nullptr;
    int m_accelCommands = 0;
    int m_continueCalls = 0;
    int m_idleContinueCalls = 0;  // calls made with nothing queued
    int m_endAfterIdleCalls = 0;  // > 0: ends itself after that many, once the bar saw an idle pass since the second
    // Bar count at the second empty-queue check. The box may end itself only when the count has
    // risen above this value, so at least one bar update came later.
    int m_barUpdatesAtSecondIdle = 0;
    // Keeps m_atEnd and EndDialog to a single run, should ContinueModal be asked again after the
    // end was requested.
    bool m_ended = false;
    bool m_updateControls = false;
    EThrowFrom m_throwFrom = EThrowFrom::Nothing;
    int m_okCalls = 0;
    int m_refuseOk = 0;                      // OnOK refuses this many times
    std::string m_text;                      // exchanged with the edit control
    std::function<void(CLoopDlg&)> m_atEnd;  // runs when the idle count ends the box
    std::function<void(CLoopDlg&)> m_atSecondIdle;
    UINT m_checkBoxIndex = 0;

    void DoDataExchange(CDataExchange* dx) override
    {
        // The control is bound to m_edit first, so that CRecordingEdit sees its messages, and then
        // its text is exchanged. Both lines serve loading and saving: m_text fills the control on
        // opening and is read back on OK.
        DDX_Control(dx, IDC_TEST_EDIT, m_edit);
        DDX_Text(dx, IDC_TEST_EDIT, m_text);
    }

    bool ContinueModal() override
    {
        ++m_continueCalls;
        // A zero status means that no message type is waiting and none has arrived since the last
        // check, so this branch counts only the calls made with an empty queue.
        if (GetQueueStatus(QS_ALLINPUT) == 0)
        {
            ++m_idleContinueCalls;
            if (m_idleContinueCalls == 2)
            {
                // The snapshot is taken before m_atSecondIdle runs, so that bar updates counted
                // beyond it are later than the changes made there.
                m_barUpdatesAtSecondIdle = m_bar.m_idleUpdates;
                if (m_atSecondIdle)
                    m_atSecondIdle(*this);
            }
            // How many empty-queue checks come before an idle pass depends on
            // timer timing, so the end also waits for the bar's next update.
            if (m_endAfterIdleCalls > 0 && m_idleContinueCalls >= m_endAfterIdleCalls &&
                m_bar.m_idleUpdates > m_barUpdatesAtSecondIdle && !m_ended)
            {
                // With m_endAfterIdleCalls at 4 and a snapshot of 1, calls 2 and 3 go on. Call 4
                // ends the box if the bar count is at least 2 by then; otherwise a later
                // empty-queue call does.
                m_ended = true;
                if (m_atEnd)
                    m_atEnd(*this);
                EndDialog(IDOK);
            }
        }
        // This comes after the idle block, so a check box enabled and focused by m_atSecondIdle is
        // disabled again within the same call. The false leaves controls without a handler as they
        // are, which the idle test checks on IDC_TEST_PLAIN.
        if (m_updateControls)
            UpdateDialogControls(this, false);
        return CScriptedDlg::ContinueModal();
    }

    bool PreTranslateMessage(MSG* msg) override
    {
        if (msg->message == WM_KEYDOWN)
            g_preTranslated.push_back("dialog");
        // Comes before the accelerator check and the base call, so neither of them sees the
        // message.
        if (m_throwFrom == EThrowFrom::PreTranslate && msg->message == WM_TEST_THROW)
            throw std::runtime_error("thrown before dispatch");
        // TranslateAcceleratorW sends the WM_COMMAND to this dialog and returns after OnAccel has
        // run. The true then marks the key as used up, so that it is not dispatched as an ordinary
        // key too.
        if (m_accel && TranslateAcceleratorW(m_hWnd, m_accel, msg))
            return true;
        return CScriptedDlg::PreTranslateMessage(msg);
    }

    void OnOK() override
    {
        ++m_okCalls;
        if (m_refuseOk > 0)
        {
            // Returning without the base call leaves the dialog open. With m_refuseOk at 1 and two
            // OK commands, the first lowers it to 0 and returns, the second reaches the base, and
            // m_okCalls ends at 2.
            --m_refuseOk;
            return;
        }
        CScriptedDlg::OnOK();
    }

protected:
    void OnAccel() { ++m_accelCommands; }
    // Throws directly only for EThrowFrom::Message. Command and Timer merely start another
    // message, so that their exception leaves through that message's own dispatch.
    LRESULT OnThrowMessage(WPARAM, LPARAM)
    {
        if (m_throwFrom == EThrowFrom::Message)
            throw std::runtime_error("thrown by a message handler");
        // Posted, not sent: a sent command would throw inside this handler's call and repeat the
        // Message case.
        if (m_throwFrom == EThrowFrom::Command)
            PostMessage(WM_COMMAND, MAKEWPARAM(41100, 0));
        if (m_throwFrom == EThrowFrom::Timer)
            SetTimer(77, 1);
        return 0;
    }
    // An int is not a std::exception and carries no text, so the test expects the general error
    // message for this case.
    void OnThrowingCommand() { throw 5; }
    LRESULT OnTimer(WPARAM id, LPARAM)
    {
        if (id == 77)
        {
            // Timers repeat until killed, and this line would not be reached after the throw. A
            // tick left running could throw again and add a second message box.
            KillTimer(77);
            throw std::runtime_error("thrown by a timer");
        }
        // Other timers, such as number 55 of the idle test, get default handling. The guard timer
        // is taken earlier, by CScriptedDlg::OnWndMsg.
        return Default();
    }
    void OnUpdateChecked(CCmdUI* ui) { ui->SetCheck(1); }
    // The body does not matter: its entry in the message map gives the toolbar button a command
    // handler, and that keeps the button enabled.
    void OnHandled() {}
    void OnUpdateCheckBox(CCmdUI* ui)
    {
        m_checkBoxIndex = ui->m_nIndex;
        // Disabling the control that holds the focus is the case the idle test sets up; the focus
        // then has to move to another control.
        ui->Enable(false);
        ui->SetCheck(1);
    }
};

CLX_BEGIN_MESSAGE_MAP(CLoopDlg, CScriptedDlg)
MapCommand<&CLoopDlg::OnAccel>(ID_TEST_ACCEL_CMD), MapMessage<&CLoopDlg::OnThrowMessage>(WM_TEST_THROW),
    MapCommand<&CLoopDlg::OnThrowingCommand>(41100), MapMessage<&CLoopDlg::OnTimer>(WM_TIMER),
    MapUpdateCommand<&CLoopDlg::OnUpdateChecked>(ID_TEST_TOOL_CHECKED),
    MapCommand<&CLoopDlg::OnHandled>(ID_TEST_TOOL_HANDLED),
    MapUpdateCommand<&CLoopDlg::OnUpdateCheckBox>(IDC_TEST_CHECK),
    CLX_END_MESSAGE_MAP()

        HWND Item(CWnd& dlg, int id)
{
    return GetDlgItem(dlg.GetSafeHwnd(), id);
}

// The keys are posted because PreTranslateMessage is asked about messages taken from the queue; a
// sent key would go straight to the window procedure.
void PostKey(HWND target, WPARAM key)
{
    PostMessageW(target, WM_KEYDOWN, key, 1);
    // As for a real release, the low word is a repeat count of 1, and the two top bits say that
    // the key was down before and is now going up.
    PostMessageW(target, WM_KEYUP, key, 0xC0000001);
}

TEST(ModalLoop, PreTranslateRunsFromTheTargetUpToItsDialog)
{
    // The list is shared by the whole process, so entries left by an earlier test must go first.
    g_preTranslated.clear();
    CLoopDlg dlg;
    dlg.m_script = [](CScriptedDlg& self) {
        PostKey(Item(self, IDC_TEST_EDIT), 'A');
        self.PostMessage(WM_COMMAND, IDCANCEL);
    };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Comparing the whole list checks the order and also that neither object was asked twice.
    EXPECT_EQ(g_preTranslated, (std::vector<std::string>{"edit", "dialog"}));
}

TEST(ModalLoop, AcceleratorsAreTranslatedOnlyInsideTheirDialog)
{
    CLoopDlg outer;
    outer.m_accel = LoadAcceleratorsW(Exe(), MAKEINTRESOURCEW(IDR_TEST_ACCEL));
    ASSERT_NE(outer.m_accel, nullptr);
    int innerResult = 0;
    // The counter cannot produce -1, so the later comparison with 0 also proves that the script
    // got as far as reading it.
    int accelWhileInner = -1;
    outer.m_script = [&](CScriptedDlg& self) {
        // F5 in a nested modal dialog is not the outer dialog's accelerator.
        CLoopDlg inner;
        inner.m_script = [&](CScriptedDlg& innerSelf) {
            PostKey(Item(innerSelf, IDC_TEST_EDIT), VK_F5);
            innerSelf.PostMessage(WM_COMMAND, IDCANCEL);
        };
        // The inner loop runs to its end inside the outer dialog's OnInitDialog, so its F5 has
        // been handled before the next line reads the outer counter.
        innerResult = static_cast<int>(inner.DoModal());
        accelWhileInner = static_cast<CLoopDlg&>(self).m_accelCommands;
        // F5 on the outer dialog's own control is.
        PostKey(Item(self, IDC_TEST_EDIT), VK_F5);
        self.PostMessage(WM_COMMAND, IDCANCEL);
    };
    EXPECT_EQ(outer.DoModal(), IDCANCEL);
    EXPECT_EQ(innerResult, IDCANCEL);
    EXPECT_EQ(accelWhileInner, 0);
    EXPECT_EQ(outer.m_accelCommands, 1);
    DestroyAcceleratorTable(outer.m_accel);
}

TEST(ModalLoop, IdlePassesAskContinueModalAndUpdateCommandStates)
{
    CLoopDlg dlg;
    dlg.m_endAfterIdleCalls = 4;
    dlg.m_updateControls = true;
    dlg.m_script = [](CScriptedDlg& self) {
        auto& d = static_cast<CLoopDlg&>(self);
        // A failed ASSERT leaves only this lambda, not the test. Without a bar its update count
        // never rises, so the box does not end itself and the guard timer closes it with -99 after
        // five seconds.
        ASSERT_TRUE(d.m_bar.CreateEx(&d, TBSTYLE_FLAT | TBSTYLE_TOOLTIPS, WS_VISIBLE));
        // Id 0 makes a separator that still takes an index, so ID_TEST_TOOL_UNHANDLED is found at
        // 3, not 2.
        const UINT ids[] = {ID_TEST_TOOL_CHECKED, 0, ID_TEST_TOOL_HANDLED, ID_TEST_TOOL_UNHANDLED};
        ASSERT_TRUE(d.m_bar.SetButtons(ids, 4));
        EXPECT_EQ(d.m_bar.CommandToIndex(ID_TEST_TOOL_UNHANDLED), 3);
        EXPECT_EQ(d.m_bar.GetItemID(1), 0u) << "separator";
        d.SetTimer(55, 1);  // real messages now and then, each followed by idle
    };
    // Once the box is shown and active, the focus goes to the control that
    // the update then disables.
    bool hadFocus = false;
    dlg.m_atSecondIdle = [&](CLoopDlg& d) {
        ::EnableWindow(Item(d, IDC_TEST_CHECK), TRUE);  // disabled by the first pass
        ::SetFocus(Item(d, IDC_TEST_CHECK));
        hadFocus = ::GetFocus() == Item(d, IDC_TEST_CHECK);
    };
    // The states as the idle passes left them, read before the box goes.
    UINT bar[4] = {};
    // These start as the opposite of what is expected, so the checks fail if m_atEnd never ran.
    bool checkBoxEnabled = true, plainEnabled = false, focusLeftCheckBox = false;
    LRESULT checkBoxCheck = 0;
    dlg.m_atEnd = [&](CLoopDlg& d) {
        for (int i = 0; i < 4; ++i)
            bar[i] = d.m_bar.GetButtonState(i);
        checkBoxEnabled = IsWindowEnabled(Item(d, IDC_TEST_CHECK)) != FALSE;
        checkBoxCheck = SendMessageW(Item(d, IDC_TEST_CHECK), BM_GETCHECK, 0, 0);
        plainEnabled = IsWindowEnabled(Item(d, IDC_TEST_PLAIN)) != FALSE;
        // A null focus also differs from the check box but would mean that no control took over,
        // so it is ruled out separately.
        focusLeftCheckBox = ::GetFocus() != Item(d, IDC_TEST_CHECK) && ::GetFocus() != nullptr;
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // More than 4 is possible, because the end also waits for the bar's next update.
    EXPECT_GE(dlg.m_idleContinueCalls, 4);
    EXPECT_GT(dlg.m_continueCalls, dlg.m_idleContinueCalls) << "asked after messages too";
    EXPECT_GE(dlg.m_bar.m_idleUpdates, 1);

    // Toolbar: the update handler checks; without one, a command handler
    // keeps the button enabled and its absence disables it.
    EXPECT_EQ(bar[0] & (TBSTATE_CHECKED | TBSTATE_ENABLED), UINT(TBSTATE_CHECKED | TBSTATE_ENABLED));
    EXPECT_EQ(bar[2] & (TBSTATE_CHECKED | TBSTATE_ENABLED), UINT(TBSTATE_ENABLED));
    EXPECT_EQ(bar[3] & (TBSTATE_CHECKED | TBSTATE_ENABLED), 0u);
    // Child controls: the handler disables and checks; the rest is left alone.
    EXPECT_FALSE(checkBoxEnabled);
    EXPECT_EQ(checkBoxCheck, BST_CHECKED);
    EXPECT_TRUE(plainEnabled);
    EXPECT_TRUE(hadFocus);
    EXPECT_TRUE(focusLeftCheckBox) << "a disabled control hands the focus on";
    EXPECT_EQ(dlg.m_checkBoxIndex, 2u) << "its place among the dialog's children";
}

TEST(ModalLoop, OkMayRefuseAndDataIsExchanged)
{
    CLoopDlg dlg;
    dlg.m_text = "start";
    dlg.m_refuseOk = 1;
    std::string shown;
    dlg.m_script = [&](CScriptedDlg& self) {
        // The script runs after the base OnInitDialog, so reading "start" here shows that m_text
        // was already loaded into the control.
        shown = self.GetDlgItemText(IDC_TEST_EDIT);
        SetWindowTextW(Item(self, IDC_TEST_EDIT), L"changed \u00e9");
        self.PostMessage(WM_COMMAND, IDOK);
        self.PostMessage(WM_COMMAND, IDOK);
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(shown, "start");
    EXPECT_EQ(dlg.m_okCalls, 2) << "the first OK was refused";
    // The control was given UTF-16 U+00E9; the exchange returns it as the two UTF-8 bytes C3 A9.
    EXPECT_EQ(dlg.m_text, "changed \xC3\xA9");
}

// A data exchange naming a control the dialog lacks fails, and OK stays.
class CBrokenExchangeDlg : public CScriptedDlg
{
public:
    void DoDataExchange(CDataExchange* dx) override
    {
        // The missing control is touched only when saving, so the dialog opens normally and the
        // failure falls on UpdateData(true) and on OK.
        if (dx->m_bSaveAndValidate)
            DDX_Text(dx, 4321, m_value);
    }
    std::string m_value;
};

TEST(ModalLoop, FailedExchangeKeepsTheDialogOpen)
{
    CBrokenExchangeDlg dlg;
    bool exchanged = true;
    dlg.m_script = [&](CScriptedDlg& self) {
        exchanged = self.UpdateData(true);
        self.PostMessage(WM_COMMAND, IDOK);
        // Had the OK before it closed the box, DoModal would return IDOK, so the expected IDCANCEL
        // shows that the dialog was still open.
        self.PostMessage(WM_COMMAND, IDCANCEL);
    };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_FALSE(exchanged);
}

TEST(ModalLoop, ExceptionsEndTheDialogWithMinusOneAfterOneMessage)
{
    struct
    {
        EThrowFrom from;
        const char* text;
    } const cases[] = {
        {EThrowFrom::Init, "thrown while the dialog opens"},    {EThrowFrom::Message, "thrown by a message handler"},
        {EThrowFrom::Command, "An unexpected error occurred."}, {EThrowFrom::Timer, "thrown by a timer"},
        {EThrowFrom::PreTranslate, "thrown before dispatch"},
    };
    for (const auto& c : cases)
    {
        // A new capture for each case, so the expected count of one box belongs to that case
        // alone.
        CMessageBoxCapture capture;
        CLoopDlg dlg;
        dlg.m_throwFrom = c.from;
        dlg.m_script = [](CScriptedDlg& self) {
            self.PostMessage(WM_TEST_THROW);
            if (static_cast<CLoopDlg&>(self).m_throwFrom == EThrowFrom::Init)
                throw std::runtime_error("thrown while the dialog opens");
        };
        // Inside an outer modal dialog, which the exception must leave running.
        CLoopDlg outer;
        INT_PTR inner = 0;
        outer.m_script = [&](CScriptedDlg& self) {
            inner = dlg.DoModal();
            // Reached only if the inner DoModal turned the exception into a return value. If it
            // came through here instead, the cancel would not be posted.
            self.PostMessage(WM_COMMAND, IDCANCEL);
        };
        EXPECT_EQ(outer.DoModal(), IDCANCEL) << c.text;
        EXPECT_EQ(inner, -1) << c.text;
        // An ASSERT, because GetRequest(0) on the next line needs a recorded box.
        ASSERT_EQ(capture.GetCount(), 1) << c.text;
        EXPECT_EQ(capture.GetRequest(0).text, c.text);
        EXPECT_EQ(dlg.GetSafeHwnd(), nullptr);
    }
}

TEST(ModalLoop, TheOwnerIsDisabledWhileTheLoopRuns)
{
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    CWnd hostChild;
    ASSERT_TRUE(hostChild.CreateEx(0, nullptr, "", WS_CHILD, 0, 0, 10, 10, host.GetSafeHwnd(), nullptr));
    struct
    {
        const char* how;
        HWND hostWindow;  // the host's platform data
        CWnd* parent;
    } const cases[] = {
        {"no parent: the host's window", host.GetSafeHwnd(), nullptr},
        {"a child as parent: its top-level window", nullptr, &hostChild},
    };
    for (const auto& c : cases)
    {
        // The second case passes a null host window, so the owner can be found only through the
        // child given as parent.
        COsHostWindowScope scope(c.hostWindow);
        CLoopDlg dlg;
        bool enabledDuring = true;
        HWND ownerDuring = nullptr;
        dlg.m_script = [&](CScriptedDlg& self) {
            // Read from the script, so the owner must already be disabled while the dialog is
            // opening, not just once messages flow.
            enabledDuring = IsWindowEnabled(host.GetSafeHwnd()) != FALSE;
            ownerDuring = ::GetWindow(self.GetSafeHwnd(), GW_OWNER);
            self.PostMessage(WM_COMMAND, IDCANCEL);
        };
        if (c.parent)
            dlg.SetParentHandle(c.parent->GetSafeHwnd());
        EXPECT_EQ(dlg.DoModal(), IDCANCEL) << c.how;
        EXPECT_FALSE(enabledDuring) << c.how;
        EXPECT_EQ(ownerDuring, host.GetSafeHwnd()) << c.how;
        EXPECT_TRUE(IsWindowEnabled(host.GetSafeHwnd())) << c.how;
    }
    EXPECT_EQ(AfxFindDialogOwner(hostChild.GetSafeHwnd()), host.GetSafeHwnd());
}

TEST(ModalLoop, QuitDuringTheLoopReachesTheOuterLoop)
{
    CLoopDlg dlg;
    // The dialog's own loop takes the WM_QUIT out of the queue. It has to post it again, or an
    // outer loop would never learn that the thread should end.
    dlg.m_script = [](CScriptedDlg&) { PostQuitMessage(42); };
    EXPECT_EQ(dlg.DoModal(), -1);
    MSG msg{};
    // Finding the message shows that it was passed on, and the 42 that its exit code was kept.
    // PM_REMOVE also takes it away, so that it cannot end the loop of a later test.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 42u);
}

TEST(ModalLoop, EndingDuringInitialisationAndMissingTemplates)
{
    CLoopDlg early;
    // The end is requested before DoModal has a loop to leave, and the code 17 must still become
    // its result.
    early.m_script = [](CScriptedDlg& self) { self.EndDialog(17); };
    EXPECT_EQ(early.DoModal(), 17);

    // No template has this id, so the modal way reports -1 and the modeless one false.
    CScriptedDlg missing(4444);
    EXPECT_EQ(missing.DoModal(), -1);
    EXPECT_FALSE(missing.Create());
}

}  // namespace
