// The noise-sample picker: a captionless popup under the mouse showing the
// whole image scaled down, the sample as an inverted square that follows
// the mouse until a button event ends the pick.
//
// Protocol: SetImage, SetSampleRect, DoModal; on IDOK GetSampleRect is the
// new sample (unchanged when the square did not move). Esc, a lost capture
// or deactivation end the pick with IDCANCEL and keep the old sample.
// Errors of the imaging library are thrown as CJException.
#pragma once

#include <windows.h>

#include "core/Geometry.h"
#include "core/RasterImage.h"
#include "platform/win32/Dialog.h"

constexpr UINT kNoiseSampleDlgId = 3015;

class CNoiseSampleDlg : public CDialog
{
    CLX_DECLARE_MESSAGE_MAP()
public:
    explicit CNoiseSampleDlg(CWnd* parent = nullptr);

    void SetImage(CRasterImage* image);
    void SetSampleRect(int left, int top, int right, int bottom);
    RECT GetSampleRect() const { return m_sample; }
    // Moves rect inside bounds (see ClampRectInto in ui/NoiseSampleMath.h).
    static POINT ClampRectInto(const RECT& bounds, RECT& rect);

    // Between the press that starts the drag and the event that ends it.
    bool IsDragging() const { return m_dragging; }
    RECT GetSquare() const { return m_square; }
    RECT GetScaledRect() const { return m_scaledRect; }

    bool OnInitDialog() override;

private:
    LRESULT OnPaint(WPARAM, LPARAM);
    LRESULT OnSetCursor(WPARAM, LPARAM);
    LRESULT OnLButtonDown(WPARAM, LPARAM);
    LRESULT OnCaptureChanged(WPARAM, LPARAM);
    LRESULT OnActivate(WPARAM, LPARAM);

    void DrawSquare();
    // Centres the square on p and keeps it inside the picture; the centred
    // position before clamping is returned.
    RECT MoveSquareTo(POINT p);
    void Drag(POINT start);
    void EndPick(INT_PTR code);

    RECT m_sample = {0, 0, 0, 0};
    CRasterImage* m_image = nullptr;
    CRasterImage m_scaled;
    CRasterImage m_display;  // m_scaled in a format GDI draws, when it is not one
    RECT m_imageRect = {0, 0, 0, 0};
    RECT m_scaledRect = {0, 0, 0, 0};
    RECT m_square = {0, 0, 0, 0};
    bool m_dragPosted = false;
    bool m_dragging = false;
    bool m_cancelled = false;
};
