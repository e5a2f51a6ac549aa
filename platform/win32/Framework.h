// Window-framework base for a module loaded by a host: the module state,
// the loader entry and the message box.
//
// Protocol: the module defines exactly one object of a class derived from
// CWinApp (platform/WinApp.h) at namespace scope. The module's DllMain
// forwards to AfxDllMain, which runs InitInstance at process attach (false
// fails the load) and ExitInstance at process detach, then unregisters the
// module's window classes. No exception leaves AfxDllMain: the loader's
// frames cannot be unwound.
#pragma once

#include <windows.h>

#include "platform/WinApp.h"

#include <functional>
#include <string>
#include <vector>

// The module this framework runs in: the handle given at attach, else the
// module that holds this code.
HINSTANCE AfxGetInstanceHandle() noexcept;

// Where resources are loaded from by default: set to the module at attach;
// when never set, the instance handle.
HINSTANCE AfxGetResourceHandle() noexcept;
void AfxSetResourceHandle(HINSTANCE module) noexcept;

// The module's DllMain calls this with its own arguments and returns its
// result. Thread notifications do nothing. A failed or throwing InitInstance
// gets ExitInstance once for clean-up and fails the load; detach after that
// runs nothing.
BOOL AfxDllMain(HINSTANCE module, DWORD reason) noexcept;

// ---- Message box -----------------------------------------------------------

// Texts are UTF-8.
struct CMessageBoxRequest
{
    HWND owner;
    std::string text;
    std::string title;
    UINT type;  // MB_* flags
};

// Replaces the system box; returns the answer (IDOK, IDCANCEL, ...).
using MessageBoxHook = std::function<int(const CMessageBoxRequest&)>;

// Installs hook (empty: the system box) and returns the previous one.
MessageBoxHook AfxSetMessageBoxHook(MessageBoxHook hook);

// Shows a message box, or hands it to the hook. Returns the answer, 0 on failure.
int AfxShowMessageBox(HWND owner, const char* text, const char* title, UINT type) noexcept;

// No owner; the application's name as title.
int AfxMessageBox(const char* text, UINT type = MB_OK) noexcept;

// While alive, message boxes are recorded instead of shown and answered with
// `answer`; the previous hook returns afterwards.
class CMessageBoxCapture
{
public:
    explicit CMessageBoxCapture(int answer = IDOK);
    ~CMessageBoxCapture();

    CMessageBoxCapture(const CMessageBoxCapture&) = delete;
    CMessageBoxCapture& operator=(const CMessageBoxCapture&) = delete;

    int GetCount() const { return static_cast<int>(m_requests.size()); }
    const CMessageBoxRequest& GetRequest(int index) const { return m_requests.at(index); }

private:
    std::vector<CMessageBoxRequest> m_requests;
    MessageBoxHook m_previous;
};
