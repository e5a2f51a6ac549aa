// The dialog level that runs the processing command: a progress bar in
// place of a placeholder, preview runs started on request, the worker's
// progress, done and failed messages, and Cancel that stops a busy worker
// (the dialog stays) or ends the dialog when idle.
//
// Only the newest run counts: a done or failed message whose serial is not
// the command's last run, or that arrives while a newer run is busy, is
// ignored. A finished run's output is copied into a temporary first and
// swapped in; a failed copy keeps the previous working image and counts as
// a failed run.
#pragma once

#include <windows.h>

#include "host/GenericCommand.h"
#include "platform/win32/Controls.h"
#include "ui/win32/ToolbarDlg.h"

class CProgressDlg : public CToolbarDlg
{
    CLX_DECLARE_DYNAMIC(CProgressDlg)
    CLX_DECLARE_MESSAGE_MAP()
public:
    CProgressDlg(UINT templateId, int progressId, UINT acceleratorId, UINT titleId, CWnd* parent = nullptr);

    // Not owned.
    void SetCommand(CGenericCommand* command) { m_command = command; }
    CGenericCommand* GetCommandObject() const { return m_command; }
    CProgressCtrl& GetProgressBar() { return m_progress; }

    // RunNow; answers 0.
    int StartRun();
    // Stops the command and starts a preview run; an error of the start is
    // raised as the library's exception.
    void RunNow();
    // Drops every queued progress message and sets the bar to 0.
    void ResetProgress();

    void DoDataExchange(CDataExchange* dx) override;
    bool OnInitDialog() override;
    void OnCancel() override;
    virtual void OnRunDone();
    virtual void OnRunFailed();
    // Called by RunNow once the worker has its job.
    virtual void OnRunStarted();

protected:
    // The image the adapter's unfiltered image shares after a run; null: none.
    virtual CRasterImage* GetKeptSource() { return nullptr; }
    // Done and failed messages of an earlier run, or of any run while a
    // newer one is busy, are stale.
    bool IsStale(WPARAM serial) const;

    int m_progressId;
    CProgressCtrl m_progress;
    CGenericCommand* m_command = nullptr;

private:
    LRESULT OnFilterDone(WPARAM wParam, LPARAM);
    LRESULT OnFilterFailed(WPARAM wParam, LPARAM);
    LRESULT OnFilterProgress(WPARAM, LPARAM lParam);
};
