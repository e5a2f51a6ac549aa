// A state button showing a "PNG" picture from the module's resources,
// blended over the parent's own background above the button face.
#pragma once

#include <windows.h>

#include "core/RasterImage.h"
#include "ui/win32/StateButton.h"

class CImageButton : public CStateButton
{
    CLX_DECLARE_DYNCREATE(CImageButton)

public:
    // Switches themed drawing on.
    CImageButton();

    void DrawItem(DRAWITEMSTRUCT* item) override;

    // Loads "PNG" resource id into the picture: 0, or the loader's code
    // (201 when missing; the picture is then unchanged).
    int SetImage(int id);
    // Stores the flag; with a window and a picture, resizes the button to
    // the picture plus the margins, keeping its position, without repaint.
    void SizeToPicture(bool on);

    const CRasterImage& GetPicture() const { return m_picture; }
    bool GetSizeToPicture() const { return m_sizeToPicture; }

protected:
    // The picture over the memory bitmap's pixels, drawn back into memory;
    // spare is the context's own bitmap, selected while the bitmap is read.
    void PaintPicture(HDC memory, HBITMAP bitmap, HGDIOBJ spare, int look);

    CRasterImage m_picture;
    bool m_sizeToPicture = false;
    int m_marginX = 4;
    int m_marginY = 4;
};
