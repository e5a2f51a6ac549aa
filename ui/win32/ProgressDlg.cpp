/*
 * Drives preview runs and takes in their results through messages the worker posts to the dialog.
 * RunNow stops the old run and starts a new one; progress messages move the bar, and a done or
 * failed message ends in OnRunDone or OnRunFailed, which derived dialogs override. The serial in
 * those messages ties them to a run, so leftovers of a stopped run change nothing.
 */
#include "ui/win32/ProgressDlg.h"

#include "core/JResult.h"

CLX_IMPLEMENT_DYNAMIC(CProgressDlg, CToolbarDlg)

CLX_BEGIN_MESSAGE_MAP(CProgressDlg, CToolbarDlg)
MapMessage<&CProgressDlg::OnFilterDone>(WM_FILTERDONE), MapMessage<&CProgressDlg::OnFilterFailed>(WM_FILTERFAILED),
    MapMessage<&CProgressDlg::OnFilterProgress>(WM_FILTERPROGRESS),
    CLX_END_MESSAGE_MAP()

        CProgressDlg::CProgressDlg(UINT templateId, int progressId, UINT acceleratorId, UINT titleId, CWnd* parent)
    : CToolbarDlg(templateId, acceleratorId, titleId, parent), m_progressId(progressId)
{
}

int CProgressDlg::StartRun()
{
    RunNow();
    return 0;
}

void CProgressDlg::RunNow()
{
    if (!m_command)
        return;
    m_command->Stop();
    const int code = m_command->StartPreview().GetCode();
    // When the start fails, the throw skips OnRunStarted, so no derived class takes the run for
    // started.
    if (code != 0)
        throw CJException(code);
    OnRunStarted();
}

void CProgressDlg::ResetProgress()
{
    MSG msg;
    // The queue is emptied before the bar is set, or a waiting message would move it again. The
    // m_hWnd test matters because PeekMessage with a null window takes messages of every window of
    // the thread.
    while (m_hWnd && PeekMessageW(&msg, m_hWnd, WM_FILTERPROGRESS, WM_FILTERPROGRESS, PM_REMOVE))
    {
    }
    if (m_progress.IsWindow())
        m_progress.SetPos(0);
}

void CProgressDlg::DoDataExchange(CDataExchange*) {}

bool CProgressDlg::OnInitDialog()
{
    CToolbarDlg::OnInitDialog();
    if (CWnd* placeholder = GetDlgItem(m_progressId))
    {
        RECT rect = placeholder->GetWindowRect();
        ScreenToClient(&rect);
        placeholder->DestroyWindow();
        m_progress.Create(WS_CHILD | WS_VISIBLE, rect, this, static_cast<UINT>(m_progressId));
    }
    return true;
}

void CProgressDlg::OnCancel()
{
    if (m_command && m_command->IsBusy())
    {
        // Its failed message brings the panel back to idle.
        m_command->Stop();
        ResetProgress();
        return;
    }
    ResetProgress();
    EndDialog(IDCANCEL);
}

void CProgressDlg::OnRunDone() {}

void CProgressDlg::OnRunFailed() {}

void CProgressDlg::OnRunStarted() {}

bool CProgressDlg::IsStale(WPARAM serial) const
{
    // If run 5 has started while the message of run 4 still waits, 4 differs from 5 and the
    // message is dropped. Without a command everything is stale, so the handlers may use m_command
    // after this test.
    return !m_command || m_command->IsBusy() || serial != m_command->GetRunSerial();
}

LRESULT CProgressDlg::OnFilterDone(WPARAM wParam, LPARAM)
{
    if (IsStale(wParam))
        return 0;
    CHostImageAdapter* adapter = GetAdapter();
    if (adapter)
    {
        // Into a temporary first: the working image is only replaced by a
        // whole copy, never emptied for one that may fail.
        CRasterImage result;
        int copied = 0;
        try
        {
            copied = result.CopyFrom(m_command->GetOutput()).GetCode();
        }
        catch (const CJException& error)
        {
            copied = error.GetCode() ? error.GetCode() : -1;
        }
        if (copied != 0)
        {
            ResetProgress();
            OnRunFailed();
            return 0;
        }
        CRasterImage* working = adapter->GetSourceImage();
        working->Free();
        working->MoveFrom(result);
        if (CRasterImage* kept = GetKeptSource())
        {
            // The adapter's original image is tied to the kept copy again, so it holds unfiltered
            // pixels beside the new result.
            const int code = adapter->GetOriginalImage()->ShareFrom(*kept).GetCode();
            if (code != 0)
                throw CJException(code);
        }
    }
    if (CImageView* view = GetView())
        view->Invalidate(true);
    ResetProgress();
    OnRunDone();
    return 0;
}

LRESULT CProgressDlg::OnFilterFailed(WPARAM wParam, LPARAM)
{
    if (IsStale(wParam))
        return 0;
    ResetProgress();
    OnRunFailed();
    return 0;
}

LRESULT CProgressDlg::OnFilterProgress(WPARAM, LPARAM lParam)
{
    LPARAM position = lParam;
    MSG msg;
    // Only the newest queued position is shown, so a fast worker cannot make the bar lag behind.
    while (PeekMessageW(&msg, m_hWnd, WM_FILTERPROGRESS, WM_FILTERPROGRESS, PM_REMOVE))
        position = msg.lParam;
    if (m_progress.IsWindow())
        m_progress.SetPos(static_cast<int>(position));
    return 0;
}
