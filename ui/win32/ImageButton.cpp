/*
 * Draws an owner-drawn button whose picture is blended over the parent's background and the button
 * face. DrawItem composes everything in a memory bitmap: the parent erases into it, the frame is
 * drawn on top, PaintPicture blends the picture, and one copy brings the result to the screen.
 * PaintPicture reads the bitmap's pixels back into an image, because the blend works on images and
 * not on a device context. Without a picture the base class does the drawing.
 */
#include "ui/win32/ImageButton.h"

#include <algorithm>

#include "compositing/LayerBlend.h"
#include "core/Getdib.h"
#include "core/JResult.h"
#include "core/PngResource.h"
#include "core/RowPipe.h"
#include "ui/win32/ButtonFrame.h"

CLX_IMPLEMENT_DYNCREATE(CImageButton, CStateButton)
static CRuntimeClassRegistration g_imageButtonClasses{RUNTIME_CLASS(CImageButton)};

CImageButton::CImageButton()
{
    SetThemed(true);
}

int CImageButton::SetImage(int id)
{
    return LoadPngResource(id, m_picture);
}

// SetImage does not resize the button, so call this once the picture is loaded, and again after
// the picture changes.
void CImageButton::SizeToPicture(bool on)
{
    m_sizeToPicture = on;
    if (!on || GetSafeHwnd() == nullptr || !m_picture.HasPixels())
        return;
    // The margins are totals, not amounts per side: with margins of 4, a 32 x 32 picture gives a
    // 36 x 36 button, and centring leaves 2 pixels all round.
    SetWindowPos(nullptr, 0, 0, m_picture.GetWidth() + m_marginX, m_picture.GetHeight() + m_marginY,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
}

void CImageButton::DrawItem(DRAWITEMSTRUCT* item)
{
    const int look = GetLook(item->itemState, false);
    if (!m_picture.HasPixels())
    {
        CStateButton::DrawItem(item);
        return;
    }
    const RECT client = GetClientRect();
    const int w = client.right, h = client.bottom;
    if (w <= 0 || h <= 0)
        return;
    HDC memory = CreateCompatibleDC(item->hDC);
    HBITMAP bitmap = memory != nullptr ? CreateCompatibleBitmap(item->hDC, w, h) : nullptr;
    if (bitmap == nullptr)
    {
        if (memory != nullptr)
            DeleteDC(memory);
        return;
    }
    HGDIOBJ old = SelectObject(memory, bitmap);
    if (CWnd* parent = GetParent())
    {
        RECT place = GetWindowRect();
        parent->ScreenToClient(&place);
        POINT previous;
        // Moves the parent's drawing so that the part under the button lands at (0, 0): for a
        // button at (40, 25) the origin becomes (-40, -25). It is put back afterwards because the
        // frame is drawn from (0, 0).
        SetViewportOrgEx(memory, -place.left, -place.top, &previous);
        parent->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(memory), 0);
        SetViewportOrgEx(memory, previous.x, previous.y, nullptr);
    }
    const RECT frame = {0, 0, w, h};
    DrawButtonFrame(memory, look, frame, (item->itemState & ODS_FOCUS) != 0);
    try
    {
        PaintPicture(memory, bitmap, old, look);
    }
    catch (const CJException&)
    {
        // Out of memory for the blend: the face without its picture.
    }
    BitBlt(item->hDC, item->rcItem.left, item->rcItem.top, w, h, memory, 0, 0, SRCCOPY);
    // A bitmap cannot be deleted while it is selected, so the context gets its own one back first.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

void CImageButton::PaintPicture(HDC memory, HBITMAP bitmap, HGDIOBJ spare, int look)
{
    // GetDIBits wants the bitmap out of any device context.
    SelectObject(memory, spare);
    CRasterImage read;
    const bool readOk = BitmapToImage(bitmap, nullptr, read).GetCode() == 0;
    SelectObject(memory, bitmap);
    if (!readOk)
        return;
    const int w = read.GetWidth(), h = read.GetHeight();
    CRasterImage back;
    if (back.CreateBGRA(w, h).GetCode() != 0 || !CopyImage(back, read))
        return;
    // The screen has no alpha: the background is opaque.
    for (int y = 0; y < h; ++y)
    {
        uint8_t* row = nullptr;
        if (back.LockRow(&row, y).GetCode() != 0)
            return;
        for (int x = 0; x < w; ++x)
            row[4 * x + 3] = 255;
        back.UnlockRow(y);
    }

    const bool pressed = look == keButtonPressed;
    const int pw = m_picture.GetWidth(), ph = m_picture.GetHeight();
    // In a button 100 wide, a picture 40 wide starts at 30, or at 31 while pressed, which makes it
    // seem to sink.
    const int left = (w - pw) / 2 + (pressed ? 1 : 0);
    const int top = (h - ph) / 2 + (pressed ? 1 : 0);
    // A picture larger than the button is clipped, not blended outside it.
    const CIntRect dest = {std::max(left, 0), std::max(top, 0), std::min(left + pw, w), std::min(top + ph, h)};
    if (dest.right > dest.left && dest.bottom > dest.top)
    {
        CRowOpLayerBlend blend(look == keButtonDisabled ? keBlendModeLightnessHLS : keBlendModeNormal);
        blend.opacity = look == keButtonDisabled ? 100 : (look == keButtonNormal ? 200 : 255);
        // The picture's rows run bottom line first, the background's top
        // row first: each screen row takes the mirrored picture row.
        for (int y = dest.top; y < dest.bottom; ++y)
        {
            // With ph 20 and top 5, screen row 5 takes picture row 19 and screen row 24 takes row
            // 0.
            const int row = ph - 1 - (y - top);
            const CIntRect line = {dest.left, y, dest.right, y + 1};
            const CIntRect source = {dest.left - left, row, dest.right - left, row + 1};
            ApplyRowOp(&blend, &back, &m_picture, &line, &source, nullptr);
        }
    }
    // Until this call memory holds the bare face, so the early returns above leave a button that
    // lacks just its picture.
    back.DrawCopy(memory, 0, 0, 0, 0, 0, 0, 0, 0);
}
