// The skinned numeric edit field: the template EDIT control, subclassed,
// with a tinted frame, a typing filter, arrow keys and wheel stepping, and
// a commit of typed text a moment after the last keystroke.
//
// Protocol: every EN_CHANGE (reflected) restarts the commit timer; when it
// fires, the text read as a number goes through the model's step and
// limits, is shown again and reported through Notify.
#pragma once

#include <windows.h>

#include "ui/SEditFilter.h"
#include "ui/win32/SCtrlBase.h"

class CSEditCtrl : public CSCtrlBase
{
    CLX_DECLARE_DYNCREATE(CSEditCtrl)
    CLX_DECLARE_MESSAGE_MAP()

public:
    static constexpr UINT_PTR kCommitTimer = 25;

    CSEditCtrl();

    // Subclasses the template edit control (no new window).
    bool CreateOn(int id, CWnd* parent) override;
    void Redraw() override;
    void Draw(HDC dc) override;
    SIZE GetPreferredSize() const override;

    int GetCommitDelay() const { return m_commitDelay; }
    void SetCommitDelay(int ms) { m_commitDelay = ms; }
    const CSEditLocale& GetLocale() const { return m_locale; }
    bool IsScrollBarRight() const { return m_scrollBarRight; }

protected:
    void ReadColors();
    void Commit(bool notify);

    void OnChange();
    LRESULT OnEditTimer(WPARAM, LPARAM);
    LRESULT OnChar(WPARAM, LPARAM);
    LRESULT OnKeyDown(WPARAM, LPARAM);
    LRESULT OnMouseWheel(WPARAM, LPARAM);
    LRESULT OnEditPaint(WPARAM, LPARAM);
    LRESULT OnEditPrintClient(WPARAM, LPARAM);
    LRESULT OnEditSetFocus(WPARAM, LPARAM);
    LRESULT OnEditEraseBkgnd(WPARAM, LPARAM);
    LRESULT OnEditGetDlgCode(WPARAM, LPARAM);
    LRESULT OnStyleChanged(WPARAM, LPARAM);
    LRESULT OnEditSysColorChange(WPARAM, LPARAM);

    bool m_skipNextChange = true;
    int m_commitDelay = 500;
    CSEditLocale m_locale;
    COLORREF m_face = 0;
    COLORREF m_highlight = 0;
    COLORREF m_shadow = 0;
    int m_edgeWidth = 0;
    int m_edgeHeight = 0;
    int m_hScrollHeight = 0;
    int m_vScrollWidth = 0;
    bool m_scrollBarRight = true;
};
