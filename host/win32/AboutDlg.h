// The About box: template 107, four centred lines (controls 1014 to 1017)
// from the module's version block; a release of the left mouse button
// anywhere in the box closes it with code 0.
#pragma once

#include <windows.h>

#include "host/AboutText.h"
#include "platform/win32/Dialog.h"

constexpr UINT kAboutTemplateId = 107;
constexpr int kAboutFirstLineId = 1014;

class CAboutDlg : public CDialog
{
    CLX_DECLARE_DYNCREATE(CAboutDlg)
    CLX_DECLARE_MESSAGE_MAP()
public:
    explicit CAboutDlg(HINSTANCE resources = nullptr) : CDialog(kAboutTemplateId, resources) {}

    // The texts of controls 1014 + i, set when the box opens.
    CAboutText m_text = DefaultAboutText();

protected:
    bool OnInitDialog() override;
    LRESULT OnLButtonUp(WPARAM wParam, LPARAM lParam);
};

// The defaults with the version block of `module` merged in: the block is
// found among the module's own resources through its handle. The defaults
// alone when it has none or it cannot be read.
CAboutText ReadModuleAboutText(HMODULE module);

// Shows the box modally: template from `resources`, texts from `module`'s
// version block, owned by `owner` (null: the owner rule of CDialog).
// Answers DoModal's code (-1 when it cannot be shown).
INT_PTR ShowModuleAboutBox(HINSTANCE resources, HMODULE module, HWND owner);
