// A push button that tracks its normal, hot, pressed, disabled and focused
// looks itself (owner-drawn) and can act as a toggle.
//
// Protocol: a press captures the mouse; the release acts (flips a toggle,
// sends WM_COMMAND with the id to the parent) only when the press began on
// the button, the capture was held since, and the release is inside it.
#pragma once

#include <windows.h>

#include "platform/win32/Controls.h"

class CStateButton : public CButton
{
    CLX_DECLARE_DYNCREATE(CStateButton)
    CLX_DECLARE_MESSAGE_MAP()

public:
    CStateButton() = default;

    void DrawItem(DRAWITEMSTRUCT* item) override;

    bool IsPressed() const { return m_pressed; }
    bool IsButtonDown() const { return m_buttonDown; }
    bool IsHot() const { return m_hot; }
    bool IsCapturing() const { return m_capturing; }
    bool IsToggle() const { return m_toggle; }
    bool IsTicked() const { return m_ticked; }

    // The look of an item state: disabled 4, pressed 3, hot 2, focused 5, else 1.
    int GetLook(UINT itemState, bool withFocus) const;

protected:
    void PreSubclassWindow() override;
    void RepaintNow();
    void ReleaseHeldCapture();
    // Whether a client point lies over this button on screen.
    bool IsOver(POINT client) const;

    LRESULT OnLButtonDown(WPARAM, LPARAM);
    LRESULT OnMouseMove(WPARAM, LPARAM);
    LRESULT OnLButtonUp(WPARAM, LPARAM);
    LRESULT OnSetCheck(WPARAM, LPARAM);
    LRESULT OnKillFocus(WPARAM, LPARAM);
    LRESULT OnCancelMode(WPARAM, LPARAM);
    LRESULT OnCaptureChanged(WPARAM, LPARAM);
    LRESULT OnEnable(WPARAM, LPARAM);
    LRESULT OnEraseBkgnd(WPARAM, LPARAM);

    bool m_pressed = false;
    bool m_buttonDown = false;
    bool m_hot = false;
    bool m_capturing = false;
    bool m_toggle = false;
    bool m_ticked = false;
};
