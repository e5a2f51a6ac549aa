/*
 * Runs scripts through the dialog driver against a small live dialog and checks what arrived
 * there. Drive parses the script, builds the dialog, starts the driver and pumps messages until
 * the dialog is gone. Meanwhile the window procedures note keys, clicks and choices in one shared
 * record, which Drive clears first and returns at the end. A guard timer closes a dialog that the
 * script leaves open.
 */
#include "tools/testhost/win32/DialogDriver.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

struct CSeen
{
    int keys = 0;
    int clicks = 0;
    // -1 means that no choice was reported.
    int presetChosen = -1;
    bool ok = false;
    bool cancel = false;
    bool timedOut = false;
};

// Needs no lock: Windows calls a window procedure on the thread that created the window, which
// here is the one running Drive.
CSeen g_seen;

LRESULT CALLBACK KeyProbeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KEYDOWN && wParam == VK_RIGHT)
        ++g_seen.keys;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

INT_PTR CALLBACK ProbeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND)
    {
        const int id = LOWORD(wParam);
        // Setting a combo box's selection by message does not raise CBN_SELCHANGE by itself, so
        // this records a choice only when the notification arrives too.
        if (id == kPresetsComboId && HIWORD(wParam) == CBN_SELCHANGE)
            g_seen.presetChosen = static_cast<int>(SendMessageW(reinterpret_cast<HWND>(lParam), CB_GETCURSEL, 0, 0));
        else if (id == 3032 && HIWORD(wParam) == BN_CLICKED)
            ++g_seen.clicks;
        else if (id == IDOK || id == IDCANCEL)
        {
            (id == IDOK ? g_seen.ok : g_seen.cancel) = true;
            // The dialog is modeless, so it is destroyed rather than ended; that also ends the
            // loop in Drive.
            DestroyWindow(dialog);
        }
        return TRUE;
    }
    if (message == WM_TIMER)
    {
        g_seen.timedOut = true;
        DestroyWindow(dialog);
        return TRUE;
    }
    (void)lParam;
    return FALSE;
}

// A dialog with no controls from an in-memory template.
HWND MakeProbeDialog(UINT guardMs)
{
    // Windows expects the template on a 4-byte boundary with these three words behind the header.
    // Zeros mean no menu, the standard dialog class and an empty title.
    struct alignas(4) CTemplate
    {
        DLGTEMPLATE head;
        WORD menu, windowClass, title;
    } tmpl = {};
    tmpl.head.style = WS_POPUP | WS_VISIBLE | WS_CAPTION;
    tmpl.head.cx = 200;
    tmpl.head.cy = 120;
    HWND dialog = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), &tmpl.head, nullptr, ProbeDialogProc, 0);
    if (!dialog)
        return nullptr;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW wc = {};
    wc.lpfnWndProc = KeyProbeProc;
    wc.hInstance = instance;
    wc.lpszClassName = L"ClxKeyProbe";
    // Later calls fail here because the class already exists, which does no harm: the first
    // registration still serves.
    RegisterClassW(&wc);
    // A panel inside the dialog holds the probe: ids are found at any depth.
    HWND panel = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 150, 100, dialog,
                                 reinterpret_cast<HMENU>(1005), instance, nullptr);
    CreateWindowExW(0, L"ClxKeyProbe", L"", WS_CHILD | WS_VISIBLE, 5, 5, 50, 10, panel, reinterpret_cast<HMENU>(3023),
                    instance, nullptr);
    CreateWindowExW(0, L"BUTTON", L"box", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 5, 30, 50, 12, dialog,
                    reinterpret_cast<HMENU>(3032), instance, nullptr);
    HWND combo = CreateWindowExW(0, L"COMBOBOX", L"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 5, 50, 80, 100, dialog,
                                 reinterpret_cast<HMENU>(kPresetsComboId), instance, nullptr);
    for (const wchar_t* item : {L"Default", L"Soft", L"Hard"})
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    SetTimer(dialog, 1, guardMs, nullptr);  // a fault that leaves the dialog up
    return dialog;
}

// Runs the script on a probe dialog until it closes.
CSeen Drive(const std::string& script, size_t* stepsRun, UINT guardMs = 20000)
{
    g_seen = CSeen();
    std::vector<CDialogStep> steps;
    std::string error;
    EXPECT_TRUE(ParseDialogScript(script, steps, error)) << error;
    CDialogDriver driver(GetCurrentThreadId(), steps);
    HWND dialog = MakeProbeDialog(guardMs);
    EXPECT_NE(nullptr, dialog);
    EXPECT_TRUE(driver.Start());
    MSG msg;
    // IsWindow comes first, since GetMessageW could block for good once the dialog is gone.
    while (IsWindow(dialog) && GetMessageW(&msg, nullptr, 0, 0) > 0)
    {
        if (!IsDialogMessageW(dialog, &msg))
        {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    // The driver is stopped before its step count is read.
    driver.Stop();
    *stepsRun = driver.StepsRun();
    return g_seen;
}

}  // namespace

TEST(DialogDriver, KeysClicksPresetsAndTheClosingButtonReachTheDialog)
{
    size_t run = 0;
    const CSeen seen = Drive("wait:50,key:3023:0x27:3,click:3032,preset:2,ok", &run);
    EXPECT_EQ(5u, run);
    EXPECT_EQ(3, seen.keys);
    EXPECT_EQ(1, seen.clicks);
    EXPECT_EQ(2, seen.presetChosen);
    EXPECT_TRUE(seen.ok);
    EXPECT_FALSE(seen.timedOut);

    const CSeen cancelled = Drive("cancel", &run);
    EXPECT_TRUE(cancelled.cancel);
    EXPECT_FALSE(cancelled.ok);
}

TEST(DialogDriver, AMissingControlStopsTheScript)
{
    size_t run = 0;
    // The script stops at the missing control; the guard timer closes the dialog.
    const CSeen seen = Drive("key:4242:39,ok", &run, 1500);
    // The step that finds no control is not counted, and the ok after it never runs.
    EXPECT_EQ(0u, run);
    EXPECT_FALSE(seen.ok);
    EXPECT_TRUE(seen.timedOut);
}
