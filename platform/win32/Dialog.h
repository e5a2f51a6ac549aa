// A dialog box made from a template resource, shown modally or modeless.
//
// Protocol: a derived class sets its controls in OnInitDialog and answers
// messages in OnMessage; EndDialog ends a modal box (DoModal returns the
// code) or destroys a modeless one. The dialog procedure catches every
// exception: none may unwind through the system's frames. Texts are UTF-8.
#pragma once

#include <windows.h>

#include <string>

class CDialog
{
public:
    // The template is looked up in `resources` when the box is made; null
    // takes the framework's resource handle then.
    explicit CDialog(UINT templateId, HINSTANCE resources = nullptr);
    virtual ~CDialog();

    CDialog(const CDialog&) = delete;
    CDialog& operator=(const CDialog&) = delete;

    // Runs the box modally; the end code, or -1 when it cannot be made.
    INT_PTR DoModal(HWND owner = nullptr);
    // Makes the box modeless and shows it; false when it cannot be made.
    bool Create(HWND owner = nullptr);
    // Modal: ends the loop with the code. Modeless: destroys the window.
    void EndDialog(INT_PTR code);

    HWND GetSafeHwnd() const { return m_hwnd; }
    UINT GetTemplateId() const { return m_templateId; }
    bool IsModal() const { return m_modal; }

    bool SetDlgItemText(int id, const std::string& text);
    // "" when the control is missing.
    std::string GetDlgItemText(int id) const;

protected:
    // After the controls exist; true lets the system set the focus.
    virtual bool OnInitDialog();
    // Any other message; true when handled (result is then the answer).
    virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result);

private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    HINSTANCE Resources() const;

    UINT m_templateId;
    HINSTANCE m_resources;
    HWND m_hwnd = nullptr;
    bool m_modal = false;
};
