// Wrappers of the system's controls: a CWnd whose calls are the control's
// messages. Owner-drawn buttons and statics draw in DrawItem, reached by the
// parent's WM_DRAWITEM reflected to the control's object.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>

#include "platform/win32/Wnd.h"

class CButton : public CWnd
{
    CLX_DECLARE_DYNAMIC(CButton)
public:
    bool Create(const char* caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetCheck() const;
    void SetCheck(int check);
    UINT GetState() const;
    void SetState(bool highlight);
    UINT GetButtonStyle() const;
    void SetButtonStyle(UINT style, bool redraw = true);
    // Owner-drawn buttons (BS_OWNERDRAW) paint here.
    virtual void DrawItem(DRAWITEMSTRUCT* item);
    bool OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

class CStatic : public CWnd
{
    CLX_DECLARE_DYNAMIC(CStatic)
public:
    bool Create(const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);
    HBITMAP SetBitmap(HBITMAP bitmap);
    HICON SetIcon(HICON icon);
    // Owner-drawn statics (SS_OWNERDRAW) paint here.
    virtual void DrawItem(DRAWITEMSTRUCT* item);
    bool OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

class CEdit : public CWnd
{
    CLX_DECLARE_DYNAMIC(CEdit)
public:
    bool Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Character positions.
    void GetSel(int& start, int& end) const;
    void SetSel(int start, int end, bool noScroll = false);
    void ReplaceSel(const std::string& text, bool canUndo = false);
    void SetLimitText(UINT maximum);
    bool GetModify() const;
    void SetModify(bool modified = true);
    void SetReadOnly(bool readOnly = true);
};

class CComboBox : public CWnd
{
    CLX_DECLARE_DYNAMIC(CComboBox)
public:
    bool Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Indices; CB_ERR (-1) when there is none.
    int AddString(const std::string& text);
    int InsertString(int index, const std::string& text);
    int DeleteString(int index);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);
    // "" for an index out of range.
    std::string GetLBText(int index) const;
    int FindStringExact(int startAfter, const std::string& text) const;
    int SelectString(int startAfter, const std::string& text);
    DWORD_PTR GetItemData(int index) const;
    int SetItemData(int index, DWORD_PTR data);
};

class CProgressCtrl : public CWnd
{
    CLX_DECLARE_DYNAMIC(CProgressCtrl)
public:
    bool Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetRange(int lower, int upper);
    void GetRange(int& lower, int& upper) const;
    int SetPos(int position);
    int GetPos() const;
};
