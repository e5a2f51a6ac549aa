// The noise sample's thumbnail: a bordered static that paints its own
// picture (the sample scaled into it), centred over the button face, dimmed
// and framed in the shadow colour while the control is disabled.
#pragma once

#include <windows.h>

#include "core/RasterImage.h"
#include "platform/win32/Controls.h"

class CSampleThumb : public CStatic
{
    CLX_DECLARE_DYNAMIC(CSampleThumb)
    CLX_DECLARE_MESSAGE_MAP()

public:
    CSampleThumb() = default;

    // The picture; empty until the first sample is built into it.
    CRasterImage& GetImage() { return m_image; }
    // Where the picture goes in the client area: centred where the client
    // is larger, at 0 where it is not.
    RECT GetPictureRect() const;

    // The picture at opacity 255 (enabled) or 100 over the button face, a
    // one-pixel frame around it (black, or the shadow colour when disabled).
    // Errors of the imaging library are thrown as CJException.
    void Paint(HDC dc);

protected:
    void PreSubclassWindow() override;

    LRESULT OnPaint(WPARAM, LPARAM);
    LRESULT OnPrintClient(WPARAM wParam, LPARAM);
    LRESULT OnEraseBkgnd(WPARAM, LPARAM) { return TRUE; }

    CRasterImage m_image;
};
