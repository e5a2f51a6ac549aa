/*
 * Opens the preview dialog for real and tests it from within its own modal loop, with a command
 * whose run can be held, a panel that counts its callbacks and a view that counts Ctrl keys. Run
 * stores the test's step in the dialog and calls DoModal; OnInitDialog posts WM_PROBE, and the
 * step executes when the loop dispatches it. Results of a run arrive as window messages, so a step
 * that waits for one has to pump them with PumpUntil. The adapter, command and panel belong to the
 * fixture and are shared by the dialogs of one test, and the current preset is global, so SetUp
 * and TearDown both clear it.
 */
#include "ui/win32/PreviewDlg.h"
#include "core/ImagingLibrary.h"
#include "core/JResult.h"
#include "core/PixelFormat.h"
#include "host/GenericCommand.h"
#include "host/HostImageAdapter.h"
#include "host/Parameters.h"
#include "host/Presets.h"
#include "platform/win32/Framework.h"
#include "ui/EZSkinRegistry.h"
#include "ui/ZoomMath.h"

#include "ModuleResources.h"
#include "PreviewTestIds.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <string>

#if defined(CLARIVEX_MODULE_FILE)

namespace
{

constexpr UINT WM_PROBE = WM_APP + 11;
constexpr int32_t kRadiusId = 1;

// Holds its run until released or cancelled, and notes whether the
// parameter changed while it ran.
class CHoldingCommand : public CGenericCommand
{
public:
    // The names "Test" and "Radius" have to match the text WritePreset writes. The 7 is the value
    // the presets test expects back from "Default".
    CHoldingCommand()
    {
        GetParameters().SetName("Test");
        GetParameters().Add(kRadiusId, "Radius", new CIntegerParameter("Radius", 0, 100, 7));
    }
    // Stopping has to happen here: Process uses this class's own atomics, which are gone by the
    // time the base destructor runs.
    ~CHoldingCommand() override { Stop(); }

    // Written on one thread and read on another while a run is going, hence atomic.
    std::atomic<bool> m_hold{false};
    std::atomic<bool> m_changedWhileRunning{false};

    // Dereferences the lookup without a check, which holds because the constructor adds kRadiusId.
    int32_t Radius() const
    {
        int32_t value = 0;
        GetParameters().FindById(kRadiusId)->GetInt(value);
        return value;
    }
    int32_t Process(CCommandJob&) override
    {
        const int32_t before = Radius();
        // Cancelling ends the wait even while m_hold is still true; the preset and Cancel tests
        // stop held runs that way.
        while (m_hold.load() && !IsCancelRequested())
            Sleep(1);
        // A difference means that someone wrote the parameter before this run had ended.
        if (Radius() != before)
            m_changedWhileRunning.store(true);
        return IsCancelRequested() ? keErrStopped : 0;
    }
};

// Counts what the dialog reports, so that tests can tell one callback from two and a finished run
// from a failed one.
class CTestPanel : public CParamPanelDlg
{
public:
    int m_done = 0;
    int m_failed = 0;
    int m_refreshed = 0;
    // False makes the panel refuse OK.
    bool m_canClose = true;
    std::string m_longTip;

    int GetTemplateId() const override { return IDD_PREVIEW_TEST_PANEL; }
    void OnRunDone() override { ++m_done; }
    void OnRunFailed() override { ++m_failed; }
    void RefreshControls() override { ++m_refreshed; }
    bool CanClose() override { return m_canClose; }
    std::string GetTooltipText(int id) override
    {
        // Longer than the 80 characters a tooltip structure holds, so the text has to be cut.
        if (id == IDC_PANEL_TIPPED)
            return std::string(120, 'b');
        return id == IDC_PANEL_LONG_TIP ? m_longTip : CParamPanelDlg::GetTooltipText(id);
    }
};

// The preview view that counts the Ctrl keys it gets.
class CCountingView : public CToolView
{
    // The dialog gets its view as a CRuntimeClass and creates it itself, so the class must support
    // dynamic creation.
    CLX_DECLARE_DYNCREATE(CCountingView)
public:
    int m_ctrlKeys = 0;
    bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        // Presses and releases both count, and the message still goes on to the base, so the view
        // behaves as usual.
        if ((message == WM_KEYDOWN || message == WM_KEYUP) && wParam == VK_CONTROL)
            ++m_ctrlKeys;
        return CToolView::OnWndMsg(message, wParam, lParam, result);
    }
};
CLX_IMPLEMENT_DYNCREATE(CCountingView, CToolView)

// Runs one step inside its own modal loop.
class CTestPreviewDlg : public CPreviewDlg
{
public:
    // The toolbar id is a parameter so that a test can ask for one that can't be loaded.
    explicit CTestPreviewDlg(CRuntimeClass* viewClass = RUNTIME_CLASS(CCountingView), UINT toolBarId = 128)
        : CPreviewDlg(32778, toolBarId, viewClass, IDD_PREVIEW_TEST)
    {
        // The dialog template comes from the test program, while the fixture makes the loaded
        // module the general resource handle.
        SetResources(GetModuleHandleW(nullptr));
    }
    std::function<void(CTestPreviewDlg&)> m_step;
    bool m_stepRan = false;

    bool OnInitDialog() override
    {
        const bool result = CPreviewDlg::OnInitDialog();
        // Posted rather than sent, so that the step runs after initialization has returned and the
        // modal loop is dispatching. When preparation fails the step isn't reached, and m_stepRan
        // stays false.
        PostMessage(WM_PROBE);
        return result;
    }
    bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        if (message != WM_PROBE)
            return CPreviewDlg::OnWndMsg(message, wParam, lParam, result);
        m_stepRan = true;
        if (m_step)
            m_step(*this);
        *result = 0;
        return true;
    }
    // The cast is valid because the dialogs here are all built with CCountingView.
    CCountingView* View() { return static_cast<CCountingView*>(GetView()); }
    CComboBox& Presets() { return m_presets; }
};

// Answers the child's place in the dialog's client coordinates, or an all-zero rectangle when
// there is no such child.
RECT ChildRect(CWnd& dialog, int id)
{
    RECT rect{};
    CWnd* child = dialog.GetDlgItem(id);
    if (child)
    {
        rect = child->GetWindowRect();
        dialog.ScreenToClient(&rect);
    }
    return rect;
}

// Dispatches messages until pred holds or thirty seconds pass: long
// enough for a loaded machine, and the wait ends on the condition.
bool PumpUntil(const std::function<bool()>& pred)
{
    const DWORD start = GetTickCount();
    while (!pred() && GetTickCount() - start < 30000)
    {
        MSG msg;
        // Empties the queue before pred is asked again, so a condition set by several messages is
        // seen after the last of them.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        // Gives the worker thread time to get on instead of spinning.
        Sleep(1);
    }
    // Asked once more so that a condition met just as the time ran out still counts.
    return pred();
}

// Builds a message to hand straight to PreTranslateMessage. The target window and the cursor's
// place are set apart, so a test can aim a key at one window while the cursor lies over another.
MSG InputMessage(HWND hwnd, UINT message, WPARAM wParam, POINT screen)
{
    MSG msg{};
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.pt = screen;
    return msg;
}

POINT CentreOf(CWnd& wnd)
{
    // Screen coordinates, as the pt of a message needs.
    const RECT r = wnd.GetWindowRect();
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

class PreviewDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(0, InitImagingLibrary());
        ASSERT_TRUE(m_resources.Load(CLARIVEX_MODULE_FILE)) << CLARIVEX_MODULE_FILE;
        // The dialog keeps a copy of the source image and refuses to open without pixels, as the
        // failed preparation test shows.
        ASSERT_EQ(0, m_adapter.GetSourceImage()->Create(300, 200, keFormatBGR).GetCode());
        m_panel.SetResources(GetModuleHandleW(nullptr));
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        m_folder = std::string(temp) + "clx-preview-test\\";
        // The result is ignored: a folder left by an interrupted run makes the call fail but
        // serves as well.
        CreateDirectoryA(m_folder.c_str(), nullptr);
        // The combo opens on the current preset, so a name left by an earlier test would change
        // the selection.
        GetCurrentPreset().SetName("");
        GetCurrentPreset().SetPath("");
    }

    void TearDown() override
    {
        // Ends a run that a failed step may have left held, before the files and resources go.
        m_command.m_hold.store(false);
        m_command.Stop();
        // RemoveDirectory works only on an empty folder, so the files go first.
        for (const char* name : {"Good.preset", "Gone.preset"})
            DeleteFileA((m_folder + name).c_str());
        RemoveDirectoryA(m_folder.c_str());
        GetCurrentPreset().SetName("");
        GetCurrentPreset().SetPath("");
        m_resources.Release();
    }

    // Hands over pointers to the fixture's members; they outlive the dialog, which is a local of
    // the test body.
    void Prepare(CTestPreviewDlg& dialog)
    {
        dialog.SetAdapter(&m_adapter);
        dialog.SetCommand(&m_command);
        dialog.SetPanel(&m_panel);
        dialog.SetPresetsFolder(m_folder);
    }

    // Runs step in a prepared dialog; answers the end code. A step that
    // does not end the dialog ends it with 4242.
    INT_PTR Run(CTestPreviewDlg& dialog, std::function<void(CTestPreviewDlg&)> step)
    {
        // A failed ASSERT inside a step returns from that lambda only. Control comes back to this
        // wrapper, which still ends the dialog, so DoModal doesn't wait forever.
        dialog.m_step = [step](CTestPreviewDlg& d) {
            step(d);
            // A step that already ended the dialog keeps its own code, such as IDOK; 4242
            // therefore tells that nothing else closed it.
            if (d.IsInModalLoop() && d.ContinueModal())
                d.EndDialog(4242);
        };
        return dialog.DoModal();
    }

    void WritePreset(const char* name, int radius)
    {
        std::ofstream out(m_folder + name);
        out << "Test\n\tRadius : " << radius << "\n";
    }

    CModuleResources m_resources;
    CHostImageAdapter m_adapter;
    CHoldingCommand m_command;
    CTestPanel m_panel;
    std::string m_folder;
};

}  // namespace

// Messages go directly to PreTranslateMessage; true means the dialog consumed the message, so the
// target window would not get it.
TEST_F(PreviewDlgTest, ZoomKeysAndWheelReachTheViewOnlyFromTheDialogsOwnWindows)
{
    CTestPreviewDlg dialog;
    Prepare(dialog);
    CWnd other;
    // A popup outside the dialog, used both as the foreign target of a key and as the owner of a
    // nested modal state.
    ASSERT_TRUE(other.CreateEx(0, nullptr, "other", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
    const INT_PTR code = Run(dialog, [&](CTestPreviewDlg& d) {
        CCountingView* view = d.View();
        ASSERT_NE(nullptr, view);
        CWnd* ok = d.GetDlgItem(IDOK);
        const POINT overView = CentreOf(*view);
        const POINT overOk = CentreOf(*ok);
        const double start = view->GetZoom();

        // One table step per key, from any of the dialog's windows.
        MSG plus = InputMessage(ok->GetSafeHwnd(), WM_CHAR, '+', overOk);
        EXPECT_TRUE(d.PreTranslateMessage(&plus));
        // False asks for the next larger step and true for the next smaller. The way back is
        // computed from the larger value because the starting zoom need not be a table value
        // itself.
        const double larger = NextTableZoom(start, false);
        EXPECT_DOUBLE_EQ(larger, view->GetZoom());
        MSG minus = InputMessage(ok->GetSafeHwnd(), WM_CHAR, '-', overOk);
        EXPECT_TRUE(d.PreTranslateMessage(&minus));
        const double zoom = NextTableZoom(larger, true);
        EXPECT_DOUBLE_EQ(zoom, view->GetZoom());
        // The title and the zoom text must both follow the view.
        EXPECT_NE(std::string::npos, d.GetWindowText().find(" [" + FormatZoomPercent(zoom) + "]"));
        EXPECT_EQ(FormatZoomPercent(zoom), d.GetDlgItemText(kPreviewZoomTextId));

        // Keys of another window, or while a nested modal window runs, stay text.
        MSG foreign = InputMessage(other.GetSafeHwnd(), WM_CHAR, '+', overOk);
        // The return value is left open here; what counts is that the zoom below has not changed.
        d.PreTranslateMessage(&foreign);
        other.BeginModalState();
        MSG nested = InputMessage(ok->GetSafeHwnd(), WM_CHAR, '+', overOk);
        d.PreTranslateMessage(&nested);
        // Must match BeginModalState, or the wheel and Ctrl checks that follow would still run
        // under a nested modal window.
        other.EndModalState();
        EXPECT_DOUBLE_EQ(zoom, view->GetZoom());

        // The wheel zooms the view under the cursor only.
        MSG wheelElsewhere = InputMessage(ok->GetSafeHwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), overOk);
        d.PreTranslateMessage(&wheelElsewhere);
        EXPECT_DOUBLE_EQ(zoom, view->GetZoom());
        // Same target window as before and only the cursor differs, so the cursor alone decides.
        // The high word of wParam holds the wheel's travel, here one notch.
        MSG wheel = InputMessage(ok->GetSafeHwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), overView);
        EXPECT_TRUE(d.PreTranslateMessage(&wheel));
        EXPECT_NE(zoom, view->GetZoom());

        // Ctrl over the view reaches it whatever has the focus.
        MSG ctrl = InputMessage(ok->GetSafeHwnd(), WM_KEYDOWN, VK_CONTROL, overView);
        EXPECT_TRUE(d.PreTranslateMessage(&ctrl));
        MSG ctrlElsewhere = InputMessage(ok->GetSafeHwnd(), WM_KEYUP, VK_CONTROL, overOk);
        d.PreTranslateMessage(&ctrlElsewhere);
        // One, not two: the press over the view was passed on and the release over the OK button
        // was not.
        EXPECT_EQ(1, view->m_ctrlKeys);
    });
    other.DestroyWindow();
    EXPECT_EQ(4242, code);
}

TEST_F(PreviewDlgTest, LayoutKeepsTheFirstSizeAndMovesControlsOnGrowth)
{
    CTestPreviewDlg dialog;
    Prepare(dialog);
    Run(dialog, [&](CTestPreviewDlg& d) {
        const RECT first = d.GetWindowRect();
        MINMAXINFO info{};
        // The size the dialog opened with is also the smallest it may be dragged to.
        d.SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
        EXPECT_EQ(first.right - first.left, info.ptMinTrackSize.x);
        EXPECT_EQ(first.bottom - first.top, info.ptMinTrackSize.y);
        // The panel fits inside the first size.
        const RECT panel = ChildRect(d, kPreviewPanelId);
        EXPECT_LE(panel.bottom, d.GetClientRect().bottom);

        const int ids[] = {kPreviewViewId,
                           kPreviewZoomTextId,
                           kPreviewProgressId,
                           kPreviewStatusTextId,
                           IDOK,
                           IDCANCEL,
                           static_cast<int>(kPreviewHelpId),
                           kPresetLabelId,
                           kPresetComboId,
                           kPresetSaveId,
                           kPresetDeleteId,
                           kPreviewPanelId};
        // The arrays and both loops rely on exactly twelve ids; a control added to the list needs
        // all of them changed.
        RECT before[12];
        for (int i = 0; i < 12; ++i)
            before[i] = ChildRect(d, ids[i]);
        // Grows the window by 100 x 60 pixels; the different amounts show up a mix of the two
        // axes.
        d.SetWindowPos(nullptr, 0, 0, first.right - first.left + 100, first.bottom - first.top + 60,
                       SWP_NOMOVE | SWP_NOZORDER);
        for (int i = 0; i < 12; ++i)
        {
            const RECT now = ChildRect(d, ids[i]);
            // A control without an entry in kPreviewLayout keeps zeros and is expected to stay
            // where it was.
            int dx = 0, dy = 0, dw = 0, dh = 0;
            // The entry's values are multiples of the growth: a width of 1 takes a control from
            // 10..50 to 10..150, an x of 1 moves it to 110..150.
            for (const CLayoutMove& move : kPreviewLayout)
                if (move.id == ids[i])
                    dx = move.x * 100, dy = move.y * 60, dw = move.width * 100, dh = move.height * 60;
            // The left and top edges follow the move alone; the right and bottom edges follow the
            // move plus the growth in size.
            EXPECT_EQ(before[i].left + dx, now.left) << ids[i];
            EXPECT_EQ(before[i].top + dy, now.top) << ids[i];
            EXPECT_EQ(before[i].right + dx + dw, now.right) << ids[i];
            EXPECT_EQ(before[i].bottom + dy + dh, now.bottom) << ids[i];
        }
        // The grip follows the corner and sizes from it.
        const RECT grip = d.GetSizeGrip().GetWindowRect();
        const RECT client = d.GetClientRect();
        // Right and bottom lie one past the last pixel in both rectangles, so the corners compare
        // equal without an offset.
        POINT corner{client.right, client.bottom};
        d.ClientToScreen(&corner);
        EXPECT_EQ(corner.x, grip.right);
        EXPECT_EQ(corner.y, grip.bottom);
        // The hit test takes screen coordinates, and this answer is what makes the system size the
        // window from its corner.
        EXPECT_EQ(HTBOTTOMRIGHT, d.GetSizeGrip().SendMessage(WM_NCHITTEST, 0, MAKELPARAM(grip.left, grip.top)));
    });
}

TEST_F(PreviewDlgTest, PresetsHiddenPutsThePanelAtTheLabelsTop)
{
    CTestPreviewDlg dialog;
    Prepare(dialog);
    dialog.SetPresetsShown(false);
    Run(dialog, [&](CTestPreviewDlg& d) {
        RECT label{0, 56, 0, 0};
        // Converts dialog units to pixels in place, using the dialog's font, so the expected top
        // holds at any font size.
        MapDialogRect(d.GetSafeHwnd(), &label);
        EXPECT_EQ(label.top, ChildRect(d, kPreviewPanelId).top);
        // The preset controls must be absent altogether; a merely hidden one would still be found.
        for (int id : {kPresetLabelId, kPresetComboId, kPresetSaveId, kPresetDeleteId})
            EXPECT_EQ(nullptr, d.GetDlgItem(id)) << id;
    });
}

TEST_F(PreviewDlgTest, PickingPresetsStopsTheRunLoadsOrRefuses)
{
    // Both files have to exist before the dialog opens, because the count below expects them in
    // the list.
    WritePreset("Good.preset", 42);
    WritePreset("Gone.preset", 9);
    CTestPreviewDlg dialog;
    Prepare(dialog);
    CMessageBoxCapture boxes(IDNO);
    Run(dialog, [&](CTestPreviewDlg& d) {
        CComboBox& combo = d.Presets();
        // "Default" plus the two files.
        ASSERT_EQ(3, combo.GetCount());
        const auto pick = [&](const char* name) {
            // SetCurSel sends no notification of its own, so the selection change is sent by hand
            // as the combo would send it.
            combo.SetCurSel(combo.FindStringExact(-1, name));
            d.SendMessage(WM_COMMAND, MAKEWPARAM(kPresetComboId, CBN_SELCHANGE),
                          reinterpret_cast<LPARAM>(combo.GetSafeHwnd()));
        };
        // A held run is stopped before the preset's values are written.
        m_command.m_hold.store(true);
        d.RunNow();
        // Without this wait the pick could come before the run began, and nothing would be there
        // to stop.
        ASSERT_TRUE(PumpUntil([&] { return m_command.IsBusy(); }));
        // Serials are compared from here on: each accepted pick must start exactly one run. The
        // hold stays on, so those runs are held as well until something stops them.
        const uint32_t serial = m_command.GetRunSerial();
        pick("Good");
        EXPECT_EQ(42, m_command.Radius());
        EXPECT_FALSE(m_command.m_changedWhileRunning.load());
        EXPECT_EQ(serial + 1, m_command.GetRunSerial());
        EXPECT_EQ(1, m_panel.m_refreshed);
        EXPECT_EQ("Good", GetCurrentPreset().GetName());

        // Deleted after the list was filled, so the entry is still there to pick while its file is
        // gone.
        DeleteFileA((m_folder + "Gone.preset").c_str());
        pick("Gone");
        ASSERT_EQ(1, boxes.GetCount());
        EXPECT_EQ("Can't load the selected preset", boxes.GetRequest(0).text);
        // A refused preset starts no run and leaves the panel alone.
        EXPECT_EQ(serial + 1, m_command.GetRunSerial());
        EXPECT_EQ(1, m_panel.m_refreshed);

        pick("Default");
        // Back from 42 to the parameter's initial value, and no file counts as current any more.
        EXPECT_EQ(7, m_command.Radius());
        EXPECT_EQ(serial + 2, m_command.GetRunSerial());
        EXPECT_EQ("", GetCurrentPreset().GetPath());
    });
}

TEST_F(PreviewDlgTest, DeleteAsksNamingThePresetAndOnlyWhenItIsShown)
{
    WritePreset("Good.preset", 42);
    CTestPreviewDlg dialog;
    Prepare(dialog);
    const std::string path = m_folder + "Good.preset";
    // Set before the dialog opens so that it starts with "Good" selected, at index 1 behind
    // "Default".
    GetCurrentPreset().SetName("Good");
    GetCurrentPreset().SetPath(path);
    Run(dialog, [&](CTestPreviewDlg& d) {
        CComboBox& combo = d.Presets();
        ASSERT_EQ(1, combo.GetCurSel());
        // Sent, not posted: the question and any deletion are over when the call returns.
        const auto deletePreset = [&] { d.SendMessage(WM_COMMAND, MAKEWPARAM(kPresetDeleteId, BN_CLICKED)); };
        {
            // Each capture lives in a block of its own, so its answer and its count apply to that
            // part only.
            CMessageBoxCapture no(IDNO);
            deletePreset();
            ASSERT_EQ(1, no.GetCount());
            EXPECT_NE(std::string::npos, no.GetRequest(0).text.find("\"Good\""));
            EXPECT_EQ(GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES, true);
        }
        {
            // After a slider change the combo shows none: nothing is asked or deleted.
            CMessageBoxCapture yes(IDYES);
            // The answer would be yes, so the file survives only because the dialog doesn't ask.
            combo.SetCurSel(-1);
            deletePreset();
            EXPECT_EQ(0, yes.GetCount());
            EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(path.c_str()));
            combo.SetCurSel(1);
            deletePreset();
            // The count covers both clicks in this block: the first added nothing, the second one
            // question.
            EXPECT_EQ(1, yes.GetCount());
            EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(path.c_str()));
            // Only "Default" is left.
            EXPECT_EQ(1, combo.GetCount());
        }
    });
}

TEST_F(PreviewDlgTest, CancelOkAndRunMessages)
{
    {
        // Cancel during a run keeps the dialog and returns the panel to idle.
        CTestPreviewDlg dialog;
        Prepare(dialog);
        const INT_PTR code = Run(dialog, [&](CTestPreviewDlg& d) {
            m_command.m_hold.store(true);
            d.RunNow();
            // Cancel means something else when idle, so the run must be under way before it is
            // clicked.
            ASSERT_TRUE(PumpUntil([&] { return m_command.IsBusy(); }));
            d.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED));
            EXPECT_TRUE(d.ContinueModal());
            // The stopped run reports through a message, which arrives only while this step pumps
            // the queue.
            EXPECT_TRUE(PumpUntil([&] { return m_panel.m_failed == 1; }));
            EXPECT_EQ(0, d.GetProgressBar().GetPos());
            // The command is shared with the blocks below, whose runs have to finish by
            // themselves.
            m_command.m_hold.store(false);
            // Idle: Cancel ends it.
            d.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED));
        });
        EXPECT_EQ(IDCANCEL, code);
    }
    {
        // OK waits for the panel.
        CTestPreviewDlg dialog;
        Prepare(dialog);
        const INT_PTR code = Run(dialog, [&](CTestPreviewDlg& d) {
            // The first OK must leave the loop running; the second, after the panel gives way,
            // ends it with IDOK.
            m_panel.m_canClose = false;
            d.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
            EXPECT_TRUE(d.ContinueModal());
            m_panel.m_canClose = true;
            d.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
        });
        EXPECT_EQ(IDOK, code);
    }
    {
        // Only the newest run reaches the adapter; a failed copy keeps the
        // previous working image and counts as failed.
        CTestPreviewDlg dialog;
        Prepare(dialog);
        Run(dialog, [&](CTestPreviewDlg& d) {
            // The panel is shared too, and the cancelled run above has already counted as failed.
            m_panel.m_done = m_panel.m_failed = 0;
            d.RunNow();
            ASSERT_TRUE(PumpUntil([&] { return m_panel.m_done == 1; }));
            const uint32_t serial = m_command.GetRunSerial();
            // The row pointer stands for the pixel buffer: as long as it is the same, the working
            // image has not been replaced.
            const uint8_t* before = m_adapter.GetSourceImage()->GetRowPtr(0);
            // wParam carries the serial of the run that reports. One less than the current serial
            // plays a late message from an older run, which must change neither the counters nor
            // the image.
            d.SendMessage(WM_FILTERDONE, serial - 1);
            d.SendMessage(WM_FILTERFAILED, serial - 1);
            EXPECT_EQ(1, m_panel.m_done);
            EXPECT_EQ(0, m_panel.m_failed);
            EXPECT_EQ(before, m_adapter.GetSourceImage()->GetRowPtr(0));
            // The unfiltered image shares the kept copy.
            EXPECT_EQ(d.GetKeptSourceCopy().GetRowPtr(0), m_adapter.GetOriginalImage()->GetRowPtr(0));

            // With the output gone the copy can't succeed, so a done message with the right serial
            // has to end up as a failure.
            m_command.GetOutput().Free();
            d.SendMessage(WM_FILTERDONE, serial);
            EXPECT_EQ(1, m_panel.m_done);
            EXPECT_EQ(1, m_panel.m_failed);
            EXPECT_TRUE(m_adapter.GetSourceImage()->HasPixels());
            EXPECT_EQ(before, m_adapter.GetSourceImage()->GetRowPtr(0));
        });
    }
}

TEST_F(PreviewDlgTest, ToolTipsComeFromThePanelCutToTheBuffer)
{
    // A surrogate pair straddles the 79th unit: the wide form stops before it.
    const std::string emoji = "\xF0\x9F\x98\x80";
    // The buffer holds 80 units, one of them for the terminator. In UTF-16 the emoji takes units
    // 79 and 80, and in UTF-8 bytes 79 to 82, so a plain cut at 79 would leave part of a
    // character; 78 remain.
    m_panel.m_longTip = std::string(78, 'a') + emoji + "tail";
    CTestPreviewDlg dialog;
    Prepare(dialog);
    Run(dialog, [&](CTestPreviewDlg& d) {
        CWnd sender;
        ASSERT_TRUE(sender.CreateEx(0, nullptr, "tip", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
        struct Case
        {
            int id;
            std::string expected;
        };
        // The pair is never split: both forms stop before it.
        const Case cases[] = {{IDC_PANEL_TIPPED, std::string(79, 'b')}, {IDC_PANEL_LONG_TIP, std::string(78, 'a')}};
        for (const Case& c : cases)
        {
            // With TTF_IDISHWND the id field holds the control's window handle instead of its
            // number.
            const auto tool = reinterpret_cast<UINT_PTR>(d.GetParamPanel()->GetDlgItem(c.id)->GetSafeHwnd());
            NMTTDISPINFOW wide{};
            wide.hdr = NMHDR{sender.GetSafeHwnd(), tool, TTN_NEEDTEXTW};
            wide.uFlags = TTF_IDISHWND;
            EXPECT_EQ(0, d.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&wide)));
            // Widening character by character is enough because the expected texts are plain
            // ASCII.
            EXPECT_EQ(std::wstring(c.expected.begin(), c.expected.end()), std::wstring(wide.lpszText)) << c.id;

            NMTTDISPINFOA narrow{};
            narrow.hdr = NMHDR{sender.GetSafeHwnd(), tool, TTN_NEEDTEXTA};
            narrow.uFlags = TTF_IDISHWND;
            d.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&narrow));
            EXPECT_EQ(c.expected, std::string(narrow.lpszText)) << c.id;
        }

        // A toolbar button's tip is its command's string.
        NMTTDISPINFOW tool{};
        // Here uFlags stays zero, so the id is a command number and not a window handle.
        tool.hdr = NMHDR{sender.GetSafeHwnd(), 32776, TTN_NEEDTEXTW};
        d.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&tool));
        EXPECT_EQ(std::wstring(L"Make the image larger or smaller in size."), std::wstring(tool.lpszText));
        sender.DestroyWindow();
    });
}

TEST_F(PreviewDlgTest, ToolbarIsVerticalAndFollowsTheView)
{
    CTestPreviewDlg dialog;
    Prepare(dialog);
    Run(dialog, [&](CTestPreviewDlg& d) {
        CDialogToolBar& bar = d.GetToolBar();
        ASSERT_EQ(2, bar.GetCount());
        EXPECT_EQ(kToolZoom, bar.GetItemID(0));
        EXPECT_EQ(kToolPan, bar.GetItemID(1));
        const RECT first = bar.GetItemRect(0);
        const RECT second = bar.GetItemRect(1);
        // Same left edge, and the second button starts no higher than the first one ends: a
        // column, not a row.
        EXPECT_EQ(first.left, second.left);
        EXPECT_GE(second.top, first.bottom);
        // The idle update checks the view's tool.
        bar.SendMessage(WM_IDLEUPDATECMDUI, TRUE);
        // The states are bit flags, so the checked bit is masked out. The view starts with the pan
        // tool.
        EXPECT_TRUE(bar.GetButtonState(1) & TBSTATE_CHECKED);
        EXPECT_FALSE(bar.GetButtonState(0) & TBSTATE_CHECKED);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(kToolZoom, 0));
        d.ContinueModal();
        EXPECT_TRUE(bar.GetButtonState(0) & TBSTATE_CHECKED);
    });
}

// Each case breaks one thing and leaves the others whole, so the single message and the end code
// can be put down to that fault.
TEST_F(PreviewDlgTest, FailedPreparationEndsTheDialogWithOneMessage)
{
    struct Case
    {
        const char* name;
        bool panel;
        bool image;
        UINT toolBar;
    };
    const Case cases[] = {
        {"no panel", false, true, 128},
        {"no image to keep", true, false, 128},
        {"no toolbar", true, true, 4040},
    };
    for (const Case& c : cases)
    {
        if (!c.image)
            m_adapter.GetSourceImage()->Free();
        CTestPreviewDlg dialog(RUNTIME_CLASS(CCountingView), c.toolBar);
        Prepare(dialog);
        if (!c.panel)
            dialog.SetPanel(nullptr);
        CMessageBoxCapture boxes(IDOK);
        EXPECT_EQ(kPreviewInitFailed, dialog.DoModal()) << c.name;
        EXPECT_EQ(1, boxes.GetCount()) << c.name;
        // The probe's step must not run in a dialog that was not fully set up.
        EXPECT_FALSE(dialog.m_stepRan) << c.name;
        // The case without an image freed the shared source, so it is created anew for the next
        // one.
        ASSERT_EQ(0, m_adapter.GetSourceImage()->Create(300, 200, keFormatBGR).GetCode());
    }
}

TEST_F(PreviewDlgTest, IconsInBothSizesAndChildToolTipsByCallback)
{
    CTestPreviewDlg dialog;
    Prepare(dialog);
    Run(dialog, [&](CTestPreviewDlg& d) {
        const auto small = reinterpret_cast<HICON>(d.SendMessage(WM_GETICON, ICON_SMALL));
        const auto big = reinterpret_cast<HICON>(d.SendMessage(WM_GETICON, ICON_BIG));
        ASSERT_NE(nullptr, small);
        ASSERT_NE(nullptr, big);
        // The drag icon is the small one.
        EXPECT_EQ(reinterpret_cast<LRESULT>(small), d.SendMessage(WM_QUERYDRAGICON));
        const auto width = [](HICON icon) {
            ICONINFO info{};
            GetIconInfo(icon, &info);
            BITMAP bitmap{};
            // A monochrome icon has no colour bitmap, so its mask gives the width instead.
            GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
            if (info.hbmColor)
                DeleteObject(info.hbmColor);
            // GetIconInfo creates copies of the bitmaps that the caller has to delete; the icon
            // itself is left alone.
            DeleteObject(info.hbmMask);
            return bitmap.bmWidth;
        };
        // The small size is fixed, while the big one follows the system's metric.
        EXPECT_EQ(16, width(small));
        EXPECT_EQ(GetSystemMetrics(SM_CXICON), width(big));

        // The panel's controls are tools that ask for their text.
        HWND tip = static_cast<HWND>(GetPropW(d.GetSafeHwnd(), L"ClxToolTip"));
        ASSERT_NE(nullptr, tip);
        for (int id : {IDC_PANEL_TIPPED, IDC_PANEL_LONG_TIP})
        {
            wchar_t text[80] = L"";
            TTTOOLINFOW info{};
            info.cbSize = sizeof info;
            info.lpszText = text;
            // A tool is found by its owner and id together. The owner is the dialog, although the
            // control sits in the panel, so the request for text goes to the dialog.
            info.hwnd = d.GetSafeHwnd();
            info.uId = reinterpret_cast<UINT_PTR>(d.GetParamPanel()->GetDlgItem(id)->GetSafeHwnd());
            EXPECT_TRUE(SendMessageW(tip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&info))) << id;
            // lpszText was set to the local buffer, so finding the callback marker there shows
            // that the tooltip control stores no fixed text for this tool.
            EXPECT_EQ(LPSTR_TEXTCALLBACKW, info.lpszText) << id;
        }
    });
}

#endif
