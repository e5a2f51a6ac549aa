/*
 * Lets the user pick a sample area by dragging a square over a reduced view of the whole image in
 * a popup. SetImage comes first, then SetSampleRect, which can clamp the area once the image's
 * size is known; OnInitDialog scales the image and places the popup. The first paint posts a
 * button press, which leads through OnLButtonDown to Drag. Drag runs its own message loop until a
 * button event accepts the pick or something cancels it. m_square is in scaled coordinates,
 * m_sample in image coordinates.
 */
#include "ui/win32/NoiseSampleDlg.h"

#include "core/JResult.h"
#include "core/PixelFormat.h"
#include "core/ResampleOp.h"
#include "core/RowPipe.h"
#include "platform/win32/Dc.h"
#include "ui/NoiseSampleMath.h"

#include <windowsx.h>

namespace
{

CIntRect ToIntRect(const RECT& r)
{
    return {r.left, r.top, r.right, r.bottom};
}

RECT ToRect(const CIntRect& r)
{
    return {r.left, r.top, r.right, r.bottom};
}

CViewSize SizeOf(const RECT& r)
{
    return {r.right - r.left, r.bottom - r.top};
}

// Turns a result code into an exception, so the steps that use it need no error branches of their
// own.
void Check(CJResult&& result)
{
    const int code = result.GetCode();
    if (code != keErrNone)
        throw CJException(code);
}

bool GdiDraws(int format)
{
    return format == keFormatGrey || format == keFormatBGR || format == keFormatBGRA;
}

}  // namespace

CLX_BEGIN_MESSAGE_MAP(CNoiseSampleDlg, CDialog)
MapMessage<&CNoiseSampleDlg::OnPaint>(WM_PAINT), MapMessage<&CNoiseSampleDlg::OnSetCursor>(WM_SETCURSOR),
    MapMessage<&CNoiseSampleDlg::OnLButtonDown>(WM_LBUTTONDOWN),
    MapMessage<&CNoiseSampleDlg::OnCaptureChanged>(WM_CAPTURECHANGED),
    MapMessage<&CNoiseSampleDlg::OnActivate>(WM_ACTIVATE),
    CLX_END_MESSAGE_MAP()

        CNoiseSampleDlg::CNoiseSampleDlg(CWnd* parent)
    : CDialog(kNoiseSampleDlgId, parent)
{
}

void CNoiseSampleDlg::SetImage(CRasterImage* image)
{
    // Keeps the pointer and no copy: the image must stay alive until OnInitDialog has resampled
    // it.
    m_image = image;
    m_imageRect = image ? RECT{0, 0, image->GetWidth(), image->GetHeight()} : RECT{0, 0, 0, 0};
}

void CNoiseSampleDlg::SetSampleRect(int left, int top, int right, int bottom)
{
    m_sample = {left, top, right, bottom};
    // With no image set there are no bounds yet, so the area is stored as given and OnInitDialog
    // clamps it.
    if (!::IsRectEmpty(&m_imageRect))
        ClampRectInto(m_imageRect, m_sample);
}

POINT CNoiseSampleDlg::ClampRectInto(const RECT& bounds, RECT& rect)
{
    CIntRect r = ToIntRect(rect);
    // The leading :: reaches the free function, which changes r in place and returns the shift it
    // applied.
    const CViewPoint shift = ::ClampRectInto(ToIntRect(bounds), r);
    rect = ToRect(r);
    return {shift.x, shift.y};
}

bool CNoiseSampleDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ::OffsetRect(&m_imageRect, -m_imageRect.left, -m_imageRect.top);
    ClampRectInto(m_imageRect, m_sample);
    const CViewSize image = SizeOf(m_imageRect);
    // Without pixels there is nothing to pick from, so the dialog ends as cancelled before any
    // scaling.
    if (!m_image || image.cx <= 0 || image.cy <= 0)
    {
        EndDialog(IDCANCEL);
        return true;
    }

    const CViewSize scaled = NoiseSampleScaledSize(image, SizeOf(GetClientRect()));
    m_scaledRect = {0, 0, scaled.cx, scaled.cy};
    Check(m_scaled.Create(scaled.cx, scaled.cy, m_image->GetViewFormat()));
    const CIntRect dest = ToIntRect(m_scaledRect);
    const CDoubleRect area = {0.0, 0.0, static_cast<double>(image.cx), static_cast<double>(image.cy)};
    CResampleOp resample(keResampleBilinear, &dest, &area);
    Check(resample.ApplyToImage(&m_scaled, m_image));
    // The scaled image keeps the source's format. If that is not one GdiDraws accepts, OnPaint
    // uses this converted copy instead.
    if (!GdiDraws(m_scaled.GetViewFormat()))
    {
        const bool alpha = CPixelFormat(m_scaled.GetViewFormat()).HasAlpha();
        Check(m_display.Create(scaled.cx, scaled.cy, alpha ? keFormatBGRA : keFormatBGR));
        if (!CopyImage(m_display, m_scaled))
            throw CJException(keErrInvalidArgument);
    }
    m_square = ToRect(ImageToScaled(ToIntRect(m_sample), image, scaled));

    RECT window = GetWindowRect();
    RECT client = GetClientRect();
    ClientToScreen(&client);
    // The distance from the window's corner to its client area: a window at (100, 100) whose
    // client area starts at (103, 126) gives (3, 26).
    const CPopupFrame frame = {client.left - window.left, client.top - window.top};
    POINT cursor = {0, 0};
    ::GetCursorPos(&cursor);
    MONITORINFO monitor = {};
    // GetMonitorInfoW fails unless the size is filled in first; on failure work stays empty.
    monitor.cbSize = sizeof(monitor);
    CIntRect work = {0, 0, 0, 0};
    if (::GetMonitorInfoW(::MonitorFromPoint(cursor, MONITOR_DEFAULTTONEAREST), &monitor))
        work = ToIntRect(monitor.rcWork);
    const CIntRect placed =
        PlaceNoiseSamplePopup(CViewPoint{cursor.x, cursor.y}, ToIntRect(m_square), scaled, frame, work);
    SetWindowPos(HWND_TOPMOST, placed.left, placed.top, placed.Width(), placed.Height(), SWP_FRAMECHANGED);
    return true;
}

LRESULT CNoiseSampleDlg::OnPaint(WPARAM, LPARAM)
{
    CPaintDC dc(this);
    // m_display has pixels just when OnInitDialog had to convert the format.
    const CRasterImage& picture = m_display.HasPixels() ? m_display : m_scaled;
    if (picture.HasPixels())
        Check(picture.DrawCopy(dc.GetSafeHdc(), m_scaledRect.left, m_scaledRect.top, 0, 0, 0, 0, 0, 0));
    dc.SelectStockObject(BLACK_PEN);
    dc.SelectStockObject(HOLLOW_BRUSH);
    // R2_NOT inverts the pixels under the outline. The fresh picture must be drawn first, so that
    // the square is inverted exactly once.
    const int oldRop = ::SetROP2(dc.GetSafeHdc(), R2_NOT);
    dc.Rectangle(m_square);
    ::SetROP2(dc.GetSafeHdc(), oldRop);
    // The popup opens under a pressed button: its first paint starts the
    // drag, once (a press per repaint would end the pick early).
    if (!m_dragPosted)
    {
        m_dragPosted = true;
        POINT p = {0, 0};
        ::GetCursorPos(&p);
        ScreenToClient(&p);
        // Reaches OnLButtonDown as a normal press. If the cursor is off the picture by then, no
        // drag starts from it.
        PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    }
    return 0;
}

LRESULT CNoiseSampleDlg::OnSetCursor(WPARAM wParam, LPARAM lParam)
{
    // The message carries no position, so the cursor is asked for directly.
    POINT p = {0, 0};
    ::GetCursorPos(&p);
    ScreenToClient(&p);
    if (::PtInRect(&m_scaledRect, p))
    {
        ::SetCursor(::LoadCursorW(nullptr, MAKEINTRESOURCEW(32646)));  // IDC_SIZEALL, the four-way move cursor
        return TRUE;
    }
    (void)wParam;
    (void)lParam;
    return Default();
}

void CNoiseSampleDlg::DrawSquare()
{
    CClientDC dc(this);
    dc.SelectStockObject(BLACK_PEN);
    dc.SelectStockObject(HOLLOW_BRUSH);
    const int oldRop = ::SetROP2(dc.GetSafeHdc(), R2_NOT);
    // Inverting twice restores the pixels, so the same call both shows and removes the square.
    dc.Rectangle(m_square);
    ::SetROP2(dc.GetSafeHdc(), oldRop);
}

RECT CNoiseSampleDlg::MoveSquareTo(POINT p)
{
    // Removes the old outline, so m_square must not have changed since it was last drawn.
    DrawSquare();
    const CIntRect centred = CentreRectOn(ToIntRect(m_square), CViewPoint{p.x, p.y});
    CIntRect kept = centred;
    ::ClampRectInto(ToIntRect(m_scaledRect), kept);
    m_square = ToRect(kept);
    DrawSquare();
    // Returns the square before clamping, so that Drag notices pointer movement even where the
    // square is held at an edge.
    return ToRect(centred);
}

LRESULT CNoiseSampleDlg::OnLButtonDown(WPARAM, LPARAM lParam)
{
    const POINT p = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // Drag's loop takes button messages itself; the m_dragging test stops a press sent here by
    // another route from starting a second loop.
    if (m_dragging || !::PtInRect(&m_scaledRect, p))
        return Default();
    Drag(p);
    return 0;
}

LRESULT CNoiseSampleDlg::OnCaptureChanged(WPARAM, LPARAM lParam)
{
    // lParam names the window that gains the capture; when that is this dialog, the drag goes on.
    if (m_dragging && reinterpret_cast<HWND>(lParam) != m_hWnd)
        m_cancelled = true;
    return Default();
}

LRESULT CNoiseSampleDlg::OnActivate(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == WA_INACTIVE && m_dragging)
        m_cancelled = true;
    (void)lParam;
    return Default();
}

void CNoiseSampleDlg::EndPick(INT_PTR code)
{
    // Cleared before the release, because ReleaseCapture sends WM_CAPTURECHANGED and
    // OnCaptureChanged would take it for a cancel.
    m_dragging = false;
    if (CWnd::GetCapture() == this)
        CWnd::ReleaseCapture();
    EndDialog(code);
}

void CNoiseSampleDlg::Drag(POINT start)
{
    const RECT first = MoveSquareTo(start);
    RECT last = first;
    // Set before SetCapture, so that a capture lost from then on is noticed.
    m_dragging = true;
    m_cancelled = false;
    SetCapture();
    try
    {
        MSG msg;
        while (!m_cancelled)
        {
            // The null window filter brings in messages for the whole thread, so the other windows
            // keep working while this loop runs.
            const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
            if (got == 0)
            {
                // Someone asked the thread to end: the outer loops must see it too.
                ::PostQuitMessage(static_cast<int>(msg.wParam));
                m_cancelled = true;
                break;
            }
            // On an error msg holds no valid message and must not be dispatched.
            if (got == -1)
            {
                m_cancelled = true;
                break;
            }
            switch (msg.message)
            {
            case WM_MOUSEMOVE:
            {
                POINT p = {GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
                // A move may be addressed to another window; its point then goes through screen
                // coordinates into this dialog's own.
                if (msg.hwnd != m_hWnd)
                {
                    ::ClientToScreen(msg.hwnd, &p);
                    ScreenToClient(&p);
                }
                last = MoveSquareTo(p);
                break;
            }
            // A press ends the pick as well as a release, for the left and the right button alike.
            case WM_LBUTTONDOWN:
            case WM_LBUTTONUP:
            case WM_RBUTTONDOWN:
            case WM_RBUTTONUP:
            {
                m_dragging = false;
                if (CWnd::GetCapture() == this)
                    CWnd::ReleaseCapture();
                // Without movement the sample stays exactly as it was. Going to scaled coordinates
                // and back could shift it: at a quarter of the size, four image columns share one
                // scaled column.
                if (last.left != first.left || last.top != first.top)
                    m_sample = ToRect(ScaledToSample(ToIntRect(m_sample), ToIntRect(m_square), SizeOf(m_imageRect),
                                                     SizeOf(m_scaledRect)));
                EndPick(IDOK);
                return;
            }
            case WM_KEYDOWN:
            case WM_SYSKEYDOWN:
                // Other keys are dispatched without TranslateMessage, so they produce no character
                // messages during the drag.
                if (msg.wParam == VK_ESCAPE)
                    m_cancelled = true;
                else
                    ::DispatchMessageW(&msg);
                break;
            default:
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
                break;
            }
        }
    }
    catch (...)
    {
        // Frees the capture and ends the dialog before the exception travels on.
        EndPick(IDCANCEL);
        throw;
    }
    // The cancelled paths end here, with m_sample untouched by the drag.
    EndPick(IDCANCEL);
}
