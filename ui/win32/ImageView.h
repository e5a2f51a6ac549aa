// The preview's scrolling image view: the host image adapter's working
// image (or its unfiltered copy) zoomed, centred while smaller than the
// client area, transparency over a checkerboard, unselected pixels tinted,
// painted through one memory bitmap without erasing.
//
// Coordinates: see ui/ZoomMath.h. The scroll sizes are the working image's
// size at the zoom, ToNearestInt(size x zoom).
#pragma once

#include <windows.h>

#include "core/RasterImage.h"
#include "host/HostImageAdapter.h"
#include "platform/win32/View.h"
#include "ui/IZoomable.h"
#include "ui/ZoomRenderer.h"

class CImageView : public CScrollView, public IZoomable
{
    CLX_DECLARE_DYNCREATE(CImageView)
    CLX_DECLARE_MESSAGE_MAP()
public:
    CImageView() = default;

    void SetAdapter(CHostImageAdapter* adapter) { m_adapter = adapter; }
    CHostImageAdapter* GetAdapter() const { return m_adapter; }
    void SetZoomListener(IZoomListener* listener) { m_listener = listener; }

    // Not finite or not above 0: ignored.
    void SetZoom(double zoom, CViewPoint anchor) override;
    double GetZoom() const override { return m_zoom; }

    double GetFitZoom() const;
    CViewPoint GetCentringOffset() const;
    CViewPoint ClientToImage(CViewPoint point) const;
    CIntRect ClientRectToImage(const RECT& rect) const;
    CViewPoint ImageToClient(CViewPoint point) const;

    void SetCentring(bool centring) { m_centring = centring; }
    bool GetShowUnfiltered() const { return m_showUnfiltered; }
    void SetShowUnfiltered(bool show) { m_showUnfiltered = show; }
    const CZoomColours& GetColours() const { return m_colours; }

    void OnInitialUpdate() override;
    void OnDraw(CDC* dc) override;

protected:
    // Paints the image's pixels under the clip box (logical coordinates) into
    // dc; answers the image pixels used.
    CIntRect RenderZoomed(CRasterImage& image, CRasterImage* mask, CDC& dc, CViewPoint offset, const CIntRect& clip);
    // The working image, null without one.
    CRasterImage* WorkingImage() const;
    CViewSize WorkingSize() const;
    CViewSize ClientSize() const;

    CHostImageAdapter* m_adapter = nullptr;
    IZoomListener* m_listener = nullptr;
    CZoomColours m_colours;
    double m_zoom = 1.0;
    bool m_centring = true;
    bool m_showUnfiltered = false;

private:
    LRESULT OnEraseBackground(WPARAM, LPARAM) { return TRUE; }
};
