// A dialog box made from a template resource, modal on our own loop or
// modeless (also as a child dialog inside another window).
//
// Protocol: DoModal finds the owner (the parent's top-level window; with no
// parent the host's window, else the thread's active window), disables it,
// makes the box modeless and runs RunModalLoop until EndDialog; the owner is
// enabled again before the box is destroyed. OnInitDialog runs the data
// exchange (UpdateData(false)); the OK and Cancel commands (Enter, Esc, the
// close box) reach OnOK and OnCancel, which may refuse to close by not
// calling EndDialog. The base PreTranslateMessage hands keyboard and mouse
// input to IsDialogMessage. Texts are UTF-8.
#pragma once

#include <windows.h>

#include <string>

#include "platform/win32/Wnd.h"

class CDataExchange;

class CDialog : public CWnd
{
    CLX_DECLARE_DYNAMIC(CDialog)
    CLX_DECLARE_MESSAGE_MAP()
public:
    // The template is looked up in `resources` when the box is made; null
    // takes the framework's resource handle then.
    explicit CDialog(UINT templateId = 0, CWnd* parent = nullptr);
    CDialog(UINT templateId, HINSTANCE resources);
    // A modeless box still open goes with its object.
    ~CDialog() override;

    // The end code; -1 when the box cannot be made, an exception ended it or
    // WM_QUIT came (the quit request is posted again).
    virtual INT_PTR DoModal();
    // Modeless; shown when the template says WS_VISIBLE. False when it
    // cannot be made.
    bool Create(UINT templateId, CWnd* parent = nullptr);
    bool Create();
    // Modal: ends the loop with the code. Modeless: destroys the window.
    void EndDialog(INT_PTR code);

    UINT GetTemplateId() const { return m_templateId; }
    bool IsModal() const { return m_modal; }
    void SetResources(HINSTANCE resources) { m_resources = resources; }
    // The owner as a handle, for owners without an object (a host's window).
    void SetParentHandle(HWND parent) { m_parentHandle = parent; }

    // Runs DoDataExchange: true when every exchange succeeded.
    bool UpdateData(bool saveAndValidate = true);

    virtual bool OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* dx);

    bool PreTranslateMessage(MSG* msg) override;
    bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

protected:
    // The window whose top-level window DoModal disables: the parent, else
    // the owner rule (AfxFindDialogOwner).
    HWND FindOwner() const;

private:
    bool CreateFromTemplate(HWND owner);
    HINSTANCE Resources() const;
    void OnOKCommand() { OnOK(); }
    void OnCancelCommand() { OnCancel(); }

    UINT m_templateId;
    HINSTANCE m_resources = nullptr;
    CWnd* m_parent = nullptr;
    HWND m_parentHandle = nullptr;
    bool m_modal = false;
};

// The window a dialog without a parent is owned by and disables: the host's
// window (OsGetHostWindow), else the thread's active window; always its
// top-level window. Null when there is neither.
HWND AfxFindDialogOwner(HWND parent);

// ---- Data exchange ---------------------------------------------------------

class CDataExchange
{
public:
    CDataExchange(CWnd* dialog, bool saveAndValidate) : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}

    CWnd* m_pDlgWnd;
    bool m_bSaveAndValidate;

    // The control of the exchange; Fail when the dialog has none.
    HWND PrepareCtrl(int id);
    // Ends the exchange: UpdateData answers false.
    [[noreturn]] void Fail();
};

// Subclasses the control with the object the first time.
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
// The control's text <-> value.
void DDX_Text(CDataExchange* dx, int id, std::string& value);
