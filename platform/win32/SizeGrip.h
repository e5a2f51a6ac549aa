// A size grip for a resizable dialog: a size box in the parent's
// bottom-right corner (bottom-left in right-to-left layouts) that
// hit-tests as that sizing corner, so a drag on it sizes the parent.
// The parent calls Reposition on every WM_SIZE.
#pragma once

#include <windows.h>

#include "platform/win32/Wnd.h"

class CSizeGrip : public CWnd
{
    CLX_DECLARE_DYNAMIC(CSizeGrip)
    CLX_DECLARE_MESSAGE_MAP()
public:
    bool Create(CWnd* parent, UINT id = 0xFFFF);
    // Back into the parent's corner.
    void Reposition();
    // HTBOTTOMRIGHT, or HTBOTTOMLEFT when the parent lays out right to left.
    LRESULT CornerHitCode() const;

private:
    LRESULT OnNcHitTest(WPARAM, LPARAM);
    LRESULT OnNcLButtonDown(WPARAM wParam, LPARAM lParam);
};
