// Shared pieces of the window-framework tests: the test program's module,
// a message pump, and a dialog whose initialisation runs a test's script.
#pragma once

#include "platform/win32/Dialog.h"
#include "platform/win32/Framework.h"

#include <functional>

#include "TestDialogIds.h"

namespace test_windows
{

inline HINSTANCE Exe()
{
    return GetModuleHandleW(nullptr);
}

// Dispatches what is queued for this thread, without waiting.
inline void PumpPending()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// The test dialog template; the script runs at the end of OnInitDialog, and
// a guard timer ends a loop that a fault would leave running.
class CScriptedDlg : public CDialog
{
public:
    explicit CScriptedDlg(UINT templateId = IDD_TEST) : CDialog(templateId, Exe()) {}

    std::function<void(CScriptedDlg&)> m_script;
    static constexpr UINT_PTR kGuardTimer = 999;
    static constexpr int kGuardCode = -99;

    bool OnInitDialog() override
    {
        const bool focus = CDialog::OnInitDialog();
        if (IsModal())
            SetTimer(kGuardTimer, 5000);
        if (m_script)
            m_script(*this);
        return focus;
    }

    bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        if (message == WM_TIMER && wParam == kGuardTimer)
        {
            EndDialog(kGuardCode);
            *result = 0;
            return true;
        }
        return CDialog::OnWndMsg(message, wParam, lParam, result);
    }
};

}  // namespace test_windows
