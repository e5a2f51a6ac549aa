/*
 * Shows the adapter's image in a scrolling window at a chosen zoom and converts points between
 * window and image. Zoom, scroll position and centring offset together form the frame that the
 * conversions and the painting share, while the arithmetic itself lives in free functions. SetZoom
 * changes the zoom, then the scroll sizes, then the scroll position, and tells the listener last.
 * OnDraw composes the client area in memory and copies the part that needs repainting.
 */
#include "ui/win32/ImageView.h"

#include "core/JResult.h"

#include <cmath>

CLX_IMPLEMENT_DYNCREATE(CImageView, CScrollView)

CLX_BEGIN_MESSAGE_MAP(CImageView, CScrollView)
MapMessage<&CImageView::OnEraseBackground>(WM_ERASEBKGND), CLX_END_MESSAGE_MAP()

                                                               CRasterImage* CImageView::WorkingImage() const
{
    // Sizes, fit zoom and conversions rest on the source image even while OnDraw shows the
    // original one.
    CRasterImage* image = m_adapter ? m_adapter->GetSourceImage() : nullptr;
    return image && image->HasPixels() ? image : nullptr;
}

CViewSize CImageView::WorkingSize() const
{
    const CRasterImage* image = WorkingImage();
    return image ? CViewSize{image->GetWidth(), image->GetHeight()} : CViewSize{0, 0};
}

CViewSize CImageView::ClientSize() const
{
    RECT client = {0, 0, 0, 0};
    if (m_hWnd)
        ::GetClientRect(m_hWnd, &client);
    return {client.right, client.bottom};
}

double CImageView::GetFitZoom() const
{
    // The leading :: picks the free function; without it the name would find this member.
    return ::GetFitZoom(WorkingSize(), ClientSize());
}

CViewPoint CImageView::GetCentringOffset() const
{
    return ::GetCentringOffset(WorkingSize(), m_zoom, ClientSize(), m_centring);
}

CViewPoint CImageView::ClientToImage(CViewPoint point) const
{
    const POINT scroll = GetScrollPosition();
    return ::ClientToImage({m_zoom, {scroll.x, scroll.y}, GetCentringOffset()}, point);
}

CIntRect CImageView::ClientRectToImage(const RECT& rect) const
{
    const CViewPoint topLeft = ClientToImage({rect.left, rect.top});
    const CViewPoint bottomRight = ClientToImage({rect.right, rect.bottom});
    return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

CViewPoint CImageView::ImageToClient(CViewPoint point) const
{
    const POINT scroll = GetScrollPosition();
    return ::ImageToClient({m_zoom, {scroll.x, scroll.y}, GetCentringOffset()}, point);
}

void CImageView::SetZoom(double zoom, CViewPoint anchor)
{
    // NaN compares false with everything, so the test against 0 alone would let it through.
    if (!std::isfinite(zoom) || zoom <= 0.0)
        return;
    const double old = m_zoom;
    const POINT scroll = GetScrollPosition();
    // Must be taken before m_zoom changes, because GetCentringOffset works from m_zoom.
    const CZoomFrame before = {old, {scroll.x, scroll.y}, GetCentringOffset()};
    m_zoom = zoom;
    const CViewSize size = ZoomedScrollSize(WorkingSize(), zoom);
    SetScrollSizes(MM_TEXT, SIZE{size.cx, size.cy});
    // An anchor counts as absent when both its coordinates match kNoZoomAnchor; the view is then
    // not scrolled here.
    if (anchor.x != kNoZoomAnchor.x || anchor.y != kNoZoomAnchor.y)
    {
        const CZoomFrame after = {zoom, {scroll.x, scroll.y}, GetCentringOffset()};
        // The client size is read afresh because new scroll sizes can show or hide the scroll
        // bars.
        const CViewPoint position = AnchoredScrollPosition(before, after, anchor, size, ClientSize());
        ScrollToPosition(POINT{position.x, position.y});
    }
    Invalidate(true);
    if (m_listener)
        m_listener->OnZoomChanged(zoom, old);
}

void CImageView::OnInitialUpdate()
{
    CScrollView::OnInitialUpdate();
    const CViewSize size = WorkingSize();
    SetScrollSizes(MM_TEXT, SIZE{size.cx, size.cy});
    // Nothing has changed at this point, so the listener gets the current zoom as both the new and
    // the old value.
    if (m_listener)
        m_listener->OnZoomChanged(m_zoom, m_zoom);
}

CIntRect CImageView::RenderZoomed(CRasterImage& image, CRasterImage* mask, CDC& dc, CViewPoint offset,
                                  const CIntRect& clip)
{
    const POINT scroll = GetScrollPosition();
    const CViewSize client = ClientSize();
    // The client area in scrolled coordinates: scrolled to (100, 50), a 400 x 300 window sees
    // {100, 50, 500, 350}.
    const CIntRect visible = {scroll.x, scroll.y, scroll.x + client.cx, scroll.y + client.cy};
    CRasterImage output;
    CViewPoint origin = {0, 0};
    bool rendered = false;
    const CIntRect used =
        ::RenderZoomed(image, mask, m_zoom, offset, clip, visible, m_colours, output, origin, rendered);
    if (rendered && output.HasPixels())
    {
        CJResult drawn = output.DrawCopy(dc.GetSafeHdc(), offset.x + origin.x, offset.y + origin.y, 0, 0, 0, 0, 0, 0);
        const int code = drawn.GetCode();
        // A failed copy leaves as an exception, and OnDraw does not catch it.
        if (code != 0)
            throw CJException(code);
    }
    return used;
}

void CImageView::OnDraw(CDC* dc)
{
    CRasterImage* image = nullptr;
    if (m_adapter)
        image = m_showUnfiltered ? m_adapter->GetOriginalImage() : m_adapter->GetSourceImage();
    const CViewSize client = ClientSize();
    if (client.cx <= 0 || client.cy <= 0)
        return;
    CDC memory;
    CBitmap bitmap;
    if (!memory.CreateCompatibleDC(dc) || !bitmap.CreateCompatibleBitmap(dc->GetSafeHdc(), client.cx, client.cy))
        return;
    memory.SelectObject(bitmap);
    // Fills the whole client area while the origin is still (0, 0). WM_ERASEBKGND paints nothing,
    // so this fill supplies the background around the image.
    memory.FillSolidRect(RECT{0, 0, client.cx, client.cy}, GetSysColor(COLOR_WINDOW));
    // Gives memory the same scrolled origin as dc, so the clip box read from dc holds for both.
    OnPrepareDC(&memory);
    RECT clipBox = {0, 0, 0, 0};
    dc->GetClipBox(&clipBox);
    const CIntRect clip = {clipBox.left, clipBox.top, clipBox.right, clipBox.bottom};
    if (image && image->HasPixels())
    {
        CRasterImage* mask = m_adapter->GetMaskImage();
        RenderZoomed(*image, mask, memory, GetCentringOffset(), clip);
    }
    memory.SetViewportOrg(0, 0);
    dc->SetViewportOrg(0, 0);
    const POINT scroll = GetScrollPosition();
    // Both origins are now back at (0, 0), so the clip box has to lose the scroll: a left edge of
    // 120 with a scroll of 100 becomes 20.
    const RECT area = {clipBox.left - scroll.x, clipBox.top - scroll.y, clipBox.right - scroll.x,
                       clipBox.bottom - scroll.y};
    dc->BitBlt(area.left, area.top, area.right - area.left, area.bottom - area.top, memory.GetSafeHdc(), area.left,
               area.top);
}
