/*
 * Turns clicks, wheel turns, commands and a timer into zooming, panning and preview requests on
 * top of CImageView. Zoom clicks, the wheel and the zoom commands meet in ZoomStep, while a pan
 * drag runs its own message loop. OnDraw hands the visible part to the command and arms the timer;
 * OnTimer passes the expiry on to the owner's panel. m_timer links the two: zero means no timer is
 * pending.
 */
#include "ui/win32/ToolView.h"

#include "platform/win32/Framework.h"

#include <windowsx.h>

#include <algorithm>

CLX_IMPLEMENT_DYNCREATE(CToolView, CImageView)

CLX_BEGIN_MESSAGE_MAP(CToolView, CImageView)
MapCommand<&CToolView::OnZoomIn>(kCommandZoomIn), MapCommand<&CToolView::OnZoomOut>(kCommandZoomOut),
    MapCommandRange<&CToolView::OnTool>(kToolZoom, kToolLast),
    MapUpdateCommand<&CToolView::OnUpdateTool>(kToolZoom, kToolLast),
    MapMessage<&CToolView::OnLButtonDown>(WM_LBUTTONDOWN), MapMessage<&CToolView::OnRButtonDown>(WM_RBUTTONDOWN),
    MapMessage<&CToolView::OnSetCursor>(WM_SETCURSOR), MapMessage<&CToolView::OnMouseWheel>(WM_MOUSEWHEEL),
    MapMessage<&CToolView::OnTimer>(WM_TIMER),
    CLX_END_MESSAGE_MAP()

        namespace
{

    // Client coordinates of a mouse message: signed 16 bits each.
    CViewPoint PointOf(LPARAM lParam)
    {
        // A captured drag can go left of or above the client area, where a plain LOWORD would turn
        // -5 into 65531.
        return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    }

}  // namespace

CToolView::CToolView()
{
    HINSTANCE resources = AfxGetResourceHandle();
    m_zoomCursor = LoadCursorW(resources, MAKEINTRESOURCEW(kCursorZoomTool));
    m_panCursor = LoadCursorW(resources, MAKEINTRESOURCEW(kCursorPanTool));
    m_showUnfiltered = true;
}

void CToolView::ZoomStep(bool out, CViewPoint anchor)
{
    const double zoom = GetZoom();
    const double next = NextTableZoom(zoom, out);
    if (next != zoom)
        SetZoom(next, anchor);
}

void CToolView::OnTool(UINT id)
{
    // Stored before the panel is told, because SendMessage runs the panel's handler at once and
    // GetTool must already give the new tool there.
    m_tool = id;
    SendToPanel(WM_TOOLCHANGED);
}

void CToolView::OnUpdateTool(CCmdUI* ui)
{
    ui->SetCheck(ui->m_nID == m_tool ? 1 : 0);
}

LRESULT CToolView::OnLButtonDown(WPARAM, LPARAM lParam)
{
    if (m_tool == kToolZoom)
    {
        ZoomStep(false, PointOf(lParam));
    }
    else if (m_tool == kToolPan)
    {
        // Set ahead of PanLoop, which returns only when the drag is over; the repaint requested
        // here is dispatched from inside that loop.
        m_showUnfiltered = true;
        Invalidate(false);
        PanLoop(PointOf(lParam));
    }
    return Default();
}

LRESULT CToolView::OnRButtonDown(WPARAM, LPARAM lParam)
{
    if (m_tool == kToolZoom)
        ZoomStep(true, PointOf(lParam));
    return Default();
}

LRESULT CToolView::OnSetCursor(WPARAM, LPARAM lParam)
{
    HCURSOR cursor = m_tool == kToolZoom ? m_zoomCursor : m_tool == kToolPan ? m_panCursor : nullptr;
    if (LOWORD(lParam) == HTCLIENT && cursor)
    {
        ::SetCursor(cursor);
        return TRUE;
    }
    return Default();
}

LRESULT CToolView::OnMouseWheel(WPARAM wParam, LPARAM lParam)
{
    // Wheel messages carry screen coordinates, unlike button messages, so the anchor must be
    // converted. Each message is one step: -120 and -360 both zoom out once.
    POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ScreenToClient(&point);
    ZoomStep(GET_WHEEL_DELTA_WPARAM(wParam) < 0, {point.x, point.y});
    return 0;
}

LRESULT CToolView::OnTimer(WPARAM wParam, LPARAM)
{
    if (wParam == kViewTimerId)
    {
        // Windows timers repeat, so this one is stopped first; stopping it after the send could
        // kill a timer armed by a repaint during the send.
        KillViewTimer();
        SendToPanel(WM_STARTPREVIEW);
    }
    return Default();
}

void CToolView::PanLoop(CViewPoint start)
{
    const CViewSize client = ClientSize();
    const CViewPoint largest = LargestScrollPosition(ZoomedScrollSize(WorkingSize(), GetZoom()), client);
    CViewPoint previous = start;
    SetCapture();
    while (CWnd::GetCapture() == this)
    {
        MSG msg;
        const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0)
        {
            // The quit request belongs to the loop outside.
            ::PostQuitMessage(int(msg.wParam));
            break;
        }
        if (got < 0)
            break;
        if (msg.message == WM_MOUSEMOVE)
        {
            const CViewPoint now = PointOf(msg.lParam);
            const POINT scroll = GetScrollPosition();
            // The image follows the pointer: moving from x 100 to 90 turns a scroll of 40 into 50,
            // or into 45 if that is the largest.
            const LONG x = std::clamp<LONG>(scroll.x + (previous.x - now.x), 0, largest.x);
            const LONG y = std::clamp<LONG>(scroll.y + (previous.y - now.y), 0, largest.y);
            ScrollToPosition(POINT{x, y});
            previous = now;
        }
        else if (msg.message == WM_LBUTTONUP)
        {
            m_showUnfiltered = false;
            break;
        }
        else
        {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    ReleaseCapture();
    Invalidate(false);
}

void CToolView::SendToPanel(UINT message)
{
    CWnd* panel = m_owner ? m_owner->GetPanel() : nullptr;
    if (panel && panel->GetSafeHwnd())
        panel->SendMessage(message, 0, 0);
}

void CToolView::KillViewTimer()
{
    if (m_timer != 0)
        KillTimer(m_timer);
    m_timer = 0;
}

void CToolView::OnDraw(CDC* dc)
{
    CRasterImage* unfiltered = m_adapter ? m_adapter->GetOriginalImage() : nullptr;
    CGenericCommand* command = m_owner ? m_owner->GetCommand() : nullptr;
    if (command && unfiltered)
    {
        CIntRect visible = ClientRectToImage(GetClientRect());
        // The extra pixel is cut off again at the image's edges: 0,0,100,80 in a 640 by 480 image
        // becomes 0,0,101,81.
        visible = {visible.left - 1, visible.top - 1, visible.right + 1, visible.bottom + 1};
        const CIntRect bounds = {0, 0, unfiltered->GetWidth(), unfiltered->GetHeight()};
        CIntRect v;
        IntersectRects(&v, &visible, &bounds);
        const CIntRect& current = command->GetPreviewRect();
        const bool same =
            current.left == v.left && current.top == v.top && current.right == v.right && current.bottom == v.bottom;
        // Decided before SetPreviewRect replaces the rectangle compared with. A busy run over
        // another part does not hold the timer back.
        const bool arm = command->NeedsCompute(v) && !(same && command->IsBusy());
        command->SetPreviewRect(v);
        if (m_owner->IsClosing())
        {
            KillViewTimer();
        }
        else if (arm)
        {
            // Restarting delays the expiry: repaints that arm at 0, 100 and 150 ms give one start
            // at about 350 ms.
            KillViewTimer();
            m_timer = SetTimer(kViewTimerId, kViewTimerDelayMs);
        }
    }
    CImageView::OnDraw(dc);
}
