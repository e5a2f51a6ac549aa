// The base of the interactive skinned controls: a caption font and extent,
// hover and focus tracking, and the state that picks skin pieces.
//
// Protocol: CreateOn replaces a template control of the parent: the new
// window takes its place, id, caption and z-order position (so the tab
// order stays). Hover: the first mouse move over a control without the
// focus makes it hot and starts a 10 ms timer that ends hotness once the
// cursor has left. Painting (WM_PAINT, and WM_PRINTCLIENT into the caller's
// device context) draws through Draw, then the focus rectangle when
// focused; erasing is answered without erasing.
#pragma once

#include <windows.h>

#include <string>

#include "platform/win32/GdiObject.h"
#include "ui/win32/SValueCtrl.h"

enum ESCtrlState
{
    keCtrlNormal = 0,
    keCtrlFocused = 1,
    keCtrlHot = 2,
    keCtrlDisabled = 3,
};

class CSCtrlBase : public CSValueCtrl
{
    CLX_DECLARE_DYNAMIC(CSCtrlBase)
    CLX_DECLARE_MESSAGE_MAP()

public:
    static constexpr UINT_PTR kHoverTimer = 0xCFFB;
    static constexpr UINT kHoverMs = 10;

    CSCtrlBase();

    // 3 when disabled, else 1 when focused, else 2 when hot, else 0.
    virtual int GetState() const;
    virtual void Draw(HDC dc);
    virtual SIZE GetPreferredSize() const;
    // The window under the cursor is this control.
    virtual bool IsMouseOver() const;

    // False when there is no parent, no such template control, or the
    // window cannot be made (the template then stays).
    bool CreateOn(int id, CWnd* parent) override;

    bool IsHot() const { return m_hot; }
    bool IsFocused() const { return m_focused; }
    int GetCachedState() const { return m_state; }
    const std::string& GetCaption() const { return m_caption; }
    SIZE GetCaptionExtent() const { return m_captionExtent; }
    CFont& GetCaptionFont() { return m_captionFont; }
    COLORREF GetBackgroundColor() const { return m_background; }

    // The caption font: Verdana, 11 pixels high, normal weight.
    static bool MakeCaptionFont(CFont& font);

protected:
    void UpdateState() { m_state = GetState(); }
    // Draw, then the focus rectangle when focused.
    void Paint(HDC dc);

    LRESULT OnSetFocus(WPARAM, LPARAM);
    LRESULT OnKillFocus(WPARAM, LPARAM);
    LRESULT OnMouseMove(WPARAM, LPARAM);
    LRESULT OnTimer(WPARAM, LPARAM);
    LRESULT OnPaint(WPARAM, LPARAM);
    LRESULT OnPrintClient(WPARAM, LPARAM);
    LRESULT OnGetDlgCode(WPARAM, LPARAM);
    LRESULT OnEnable(WPARAM, LPARAM);
    LRESULT OnSysColorChange(WPARAM, LPARAM);
    LRESULT OnEraseBkgnd(WPARAM, LPARAM);

    int m_preferredWidth = 0;
    int m_preferredHeight = 0;
    bool m_hot = false;
    bool m_focused = false;
    bool m_drawFocusRect = true;
    std::string m_caption;
    SIZE m_captionExtent = {0, 0};
    CFont m_captionFont;
    COLORREF m_background;
    bool m_fixedWidth = false;
    bool m_fixedHeight = false;
    int m_state = keCtrlNormal;
    RECT m_focusRect = {0, 0, 0, 0};
};
