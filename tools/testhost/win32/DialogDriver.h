// The test host's dialog driver: a watcher thread that waits for the modal
// dialog of the host's thread and runs a dialog script on it.
//
// The dialog is the host thread's visible, enabled top-level dialog window
// (a box it opens over itself, such as a picker, disables it). Keys, clicks
// and preset choices are sent to the controls' procedures directly, so the
// dialog's keyboard navigation cannot eat them; OK and Cancel are posted.
#pragma once

#include "tools/testhost/DialogScript.h"

#include <windows.h>

#include <atomic>
#include <string>
#include <vector>

class CDialogDriver
{
public:
    CDialogDriver(DWORD hostThread, std::vector<CDialogStep> steps);
    // Stops and joins the thread.
    ~CDialogDriver();
    CDialogDriver(const CDialogDriver&) = delete;
    CDialogDriver& operator=(const CDialogDriver&) = delete;

    bool Start();
    // Ends the watch (the steps not yet run are left) and joins the thread.
    void Stop();
    // How many steps ran; a step needing a control the dialog lacks fails.
    size_t StepsRun() const { return m_done.load(); }
    const std::string& Error() const { return m_error; }

    // The host thread's modal dialog, or null.
    static HWND FindDialog(DWORD thread);
    // The descendant of the window with the control id, or null.
    static HWND FindControl(HWND dialog, int id);

private:
    static DWORD WINAPI ThreadMain(void* self);
    void Run();
    bool RunStep(HWND dialog, const CDialogStep& step);

    DWORD m_hostThread;
    std::vector<CDialogStep> m_steps;
    HANDLE m_thread = nullptr;
    std::atomic<bool> m_stop{false};
    std::atomic<size_t> m_done{0};
    std::string m_error;
};
