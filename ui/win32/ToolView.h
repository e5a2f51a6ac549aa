// The preview view with tools: zoom (click in, right-click out) and pan
// (drag; the unfiltered image shows while the button is held), the zoom
// table on the "+" and "-" commands and the wheel, and the rule that turns
// the visible part of the image into the command's preview rectangle.
//
// Protocol: a repaint sets the command's preview rectangle to the visible
// part (the client area in image pixels, grown by one, inside the image);
// when the last finished run does not cover it, and no run over the same
// part is busy, the view timer (200 ms) is armed again, and its expiry
// sends WM_STARTPREVIEW to the owner's panel. No timer is armed once the
// owner has begun closing.
#pragma once

#include <windows.h>

#include "host/GenericCommand.h"
#include "ui/win32/ImageView.h"

// Panel messages the view sends.
constexpr UINT WM_TOOLCHANGED = 1025;   // the tool changed: refresh the status text
constexpr UINT WM_STARTPREVIEW = 1026;  // start a run now

// Commands.
constexpr UINT kCommandZoomIn = 32773;
constexpr UINT kCommandZoomOut = 32775;
constexpr UINT kToolZoom = 32776;
constexpr UINT kToolPan = 32778;
constexpr UINT kToolLast = 33776;

// Cursor resources.
constexpr UINT kCursorZoomTool = 3007;
constexpr UINT kCursorPanTool = 3008;

// What the view needs of the dialog around it.
class IToolViewOwner
{
public:
    // Null while there is none.
    virtual CGenericCommand* GetCommand() = 0;
    virtual bool IsClosing() const = 0;
    // The window that gets WM_TOOLCHANGED and WM_STARTPREVIEW; null: none.
    virtual CWnd* GetPanel() = 0;

protected:
    ~IToolViewOwner() = default;
};

class CToolView : public CImageView
{
    CLX_DECLARE_DYNCREATE(CToolView)
    CLX_DECLARE_MESSAGE_MAP()
public:
    static constexpr UINT_PTR kViewTimerId = 1;
    static constexpr UINT kViewTimerDelayMs = 200;

    // Pan tool; the unfiltered image shows until the first run is done.
    CToolView();

    void SetOwner(IToolViewOwner* owner) { m_owner = owner; }
    UINT GetTool() const { return m_tool; }
    UINT_PTR GetViewTimer() const { return m_timer; }

    // The next table zoom in (or out) about the anchor; nothing at the ends.
    void ZoomStep(bool out, CViewPoint anchor);

    void OnDraw(CDC* dc) override;
    void KillViewTimer();

private:
    void OnZoomIn() { ZoomStep(false, kNoZoomAnchor); }
    void OnZoomOut() { ZoomStep(true, kNoZoomAnchor); }
    void OnTool(UINT id);
    void OnUpdateTool(CCmdUI* ui);
    LRESULT OnLButtonDown(WPARAM, LPARAM lParam);
    LRESULT OnRButtonDown(WPARAM, LPARAM lParam);
    LRESULT OnSetCursor(WPARAM, LPARAM lParam);
    LRESULT OnMouseWheel(WPARAM wParam, LPARAM lParam);
    LRESULT OnTimer(WPARAM wParam, LPARAM);
    // Scrolls with the mouse until the left button is released.
    void PanLoop(CViewPoint start);
    void SendToPanel(UINT message);

    UINT m_tool = kToolPan;
    HCURSOR m_zoomCursor = nullptr;
    HCURSOR m_panCursor = nullptr;
    IToolViewOwner* m_owner = nullptr;
    UINT_PTR m_timer = 0;
};
