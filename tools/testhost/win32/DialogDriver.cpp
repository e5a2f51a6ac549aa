/*
 * Plays a dialog script against a modal dialog from a second thread, since the host's own thread
 * is busy inside the call that shows it. The thread takes the steps in order and looks the dialog
 * up again before each one. The first failing step ends the script, leaving the count of finished
 * steps and perhaps an error text. That text has no lock, so read it only after Stop has joined
 * the thread.
 */
#include "tools/testhost/win32/DialogDriver.h"

#include "tools/testhost/win32/WindowCapture.h"

#include <cwchar>

namespace
{

constexpr DWORD kPollMs = 20;
// Between two Cancels of a close step.
constexpr DWORD kCloseRetryMs = 250;
// Bounds each send, so a host thread that handles no messages, for instance while it waits in
// Stop, cannot hold the driver forever.
constexpr UINT kSendTimeoutMs = 10000;

struct CFind
{
    int id;
    HWND found;
};

BOOL CALLBACK TakeDialog(HWND hwnd, LPARAM param)
{
    wchar_t name[16] = {};
    if (IsWindowVisible(hwnd) && IsWindowEnabled(hwnd) && GetClassNameW(hwnd, name, 16) > 0 &&
        std::wcscmp(name, L"#32770") == 0)
    {
        *reinterpret_cast<HWND*>(param) = hwnd;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK TakeControl(HWND hwnd, LPARAM param)
{
    auto* find = reinterpret_cast<CFind*>(param);
    if (GetDlgCtrlID(hwnd) == find->id)
    {
        find->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

// True means that the message was handled in time; the control's own answer is dropped.
bool Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    DWORD_PTR answer = 0;
    return SendMessageTimeoutW(hwnd, message, wParam, lParam, SMTO_NORMAL, kSendTimeoutMs, &answer) != 0;
}

}  // namespace

CDialogDriver::CDialogDriver(DWORD hostThread, std::vector<CDialogStep> steps)
    : m_hostThread(hostThread), m_steps(std::move(steps))
{
}

CDialogDriver::~CDialogDriver()
{
    Stop();
}

bool CDialogDriver::Start()
{
    if (m_thread)
        return true;
    m_thread = CreateThread(nullptr, 0, &CDialogDriver::ThreadMain, this, 0, nullptr);
    return m_thread != nullptr;
}

void CDialogDriver::Stop()
{
    // Set before the wait, or a thread polling for a dialog that never comes would not end. It is
    // not cleared again, so a driver plays its script once.
    m_stop = true;
    if (m_thread)
    {
        WaitForSingleObject(m_thread, INFINITE);
        CloseHandle(m_thread);
        m_thread = nullptr;
    }
}

HWND CDialogDriver::FindDialog(DWORD thread)
{
    HWND found = nullptr;
    EnumThreadWindows(thread, TakeDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

// EnumChildWindows also visits nested children, which GetDlgItem would miss, so controls on a page
// inside the dialog are found.
HWND CDialogDriver::FindControl(HWND dialog, int id)
{
    CFind find = {id, nullptr};
    EnumChildWindows(dialog, TakeControl, reinterpret_cast<LPARAM>(&find));
    return find.found;
}

DWORD WINAPI CDialogDriver::ThreadMain(void* self)
{
    // An exception leaving the thread procedure would end the process; swallowed here, it shows as
    // a step count short of the script.
    try
    {
        static_cast<CDialogDriver*>(self)->Run();
    }
    catch (...)
    {
    }
    return 0;
}

void CDialogDriver::Run()
{
    for (const CDialogStep& step : m_steps)
    {
        HWND dialog = nullptr;
        while (!m_stop && !(dialog = FindDialog(m_hostThread)))
            Sleep(kPollMs);
        if (m_stop)
            return;
        if (!RunStep(dialog, step))
            return;
        ++m_done;
    }
}

bool CDialogDriver::RunStep(HWND dialog, const CDialogStep& step)
{
    switch (step.kind)
    {
    case EDialogStep::Ok:
    case EDialogStep::Cancel:
    {
        const int id = step.kind == EDialogStep::Ok ? IDOK : IDCANCEL;
        return PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                            reinterpret_cast<LPARAM>(GetDlgItem(dialog, id))) != 0;
    }
    case EDialogStep::Close:
        // The dialog may be gone, and the host's call over, by the time a
        // Cancel lands: either way the step is done.
        do
        {
            if (!PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                              reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL))) &&
                IsWindow(dialog))
                return false;
            // Thirteen sleeps of 20 ms (waited from 0 to 240) pass before the next Cancel, fewer
            // if the dialog goes or Stop is called.
            for (DWORD waited = 0; waited < kCloseRetryMs && !m_stop && FindDialog(m_hostThread) == dialog;
                 waited += kPollMs)
                Sleep(kPollMs);
        } while (!m_stop && FindDialog(m_hostThread) == dialog);
        return true;
    case EDialogStep::Wait: Sleep(static_cast<DWORD>(step.value)); return true;
    case EDialogStep::Shot:
    {
        CHostImage image;
        std::string error;
        if (CaptureWindow(dialog, image) && WritePngFile(step.file, image, error))
            return true;
        m_error = "cannot save " + step.file + (error.empty() ? "" : ": " + error);
        return false;
    }
    default: break;
    }
    // A Preset step's id is the index of the entry to choose, not a control id, so the combo's id
    // is fixed here.
    const int id = step.kind == EDialogStep::Preset ? kPresetsComboId : step.id;
    HWND control = FindControl(dialog, id);
    if (!control)
    {
        m_error = "the dialog has no control " + std::to_string(id);
        return false;
    }
    switch (step.kind)
    {
    case EDialogStep::Key:
        for (int i = 0; i < step.count; ++i)
        {
            // The low word is a repeat count of 1; the key-up also sets bits 30 and 31: the key
            // was down and is being released.
            if (!Send(control, WM_KEYDOWN, static_cast<WPARAM>(step.value), 1) ||
                !Send(control, WM_KEYUP, static_cast<WPARAM>(step.value), static_cast<LPARAM>(0xC0000001u)))
                return false;
        }
        return true;
    case EDialogStep::Click: return Send(control, BM_CLICK, 0, 0);
    case EDialogStep::Preset:
        // CB_SETCURSEL does not notify the parent, so the selection change is sent by hand, to the
        // combo's direct parent, which may be a nested page.
        return Send(control, CB_SETCURSEL, static_cast<WPARAM>(step.id), 0) &&
               Send(GetParent(control), WM_COMMAND, MAKEWPARAM(kPresetsComboId, CBN_SELCHANGE),
                    reinterpret_cast<LPARAM>(control));
    default: return false;
    }
}
