#include "ui/win32/SSliderCtrl.h"

#include <windowsx.h>

#include <algorithm>

#include "ui/EZSkinRegistry.h"
#include "ui/SCtrlSurface.h"
#include "ui/win32/RawResource.h"

CLX_IMPLEMENT_DYNCREATE(CSSliderCtrlSkin, IEZSkinComponent)
CLX_IMPLEMENT_DYNCREATE(CSSliderCtrl, CSCtrlBase)
static CRuntimeClassRegistration g_sliderClasses{RUNTIME_CLASS(CSSliderCtrl), RUNTIME_CLASS(CSSliderCtrlSkin)};

CLX_BEGIN_MESSAGE_MAP(CSSliderCtrl, CSCtrlBase)
MapMessage<&CSSliderCtrl::OnLButtonDown>(WM_LBUTTONDOWN), MapMessage<&CSSliderCtrl::OnSliderMouseMove>(WM_MOUSEMOVE),
    MapMessage<&CSSliderCtrl::OnLButtonUp>(WM_LBUTTONUP), MapMessage<&CSSliderCtrl::OnMouseWheel>(WM_MOUSEWHEEL),
    MapMessage<&CSSliderCtrl::OnKeyDown>(WM_KEYDOWN), MapMessage<&CSSliderCtrl::OnCaptureChanged>(WM_CAPTURECHANGED),
    MapMessage<&CSSliderCtrl::OnCancelMode>(WM_CANCELMODE),
    CLX_END_MESSAGE_MAP()

        namespace
{

    constexpr char kSkinName[] = "CSSliderCtrlSkin";

    // The composition surface and the stretched track, shared by every slider.
    CDibSurface g_composition;
    CDibSurface g_track;

}  // namespace

bool CSSliderCtrlSkin::Reset()
{
    const CSSliderSkinMetrics& m = kSliderSkinMetrics;
    const int track = m.trackPieceHeight;
    bool all = true;
    const int first[2] = {129, 132};
    for (int look = 0; look < 2; ++look)
    {
        all &= AttachRawPixels(m_trackLeft[look], nullptr, first[look], track, track);
        all &= AttachRawPixels(m_trackMiddle[look], nullptr, first[look] + 1, track, track);
        all &= AttachRawPixels(m_trackRight[look], nullptr, first[look] + 2, track, track);
        all &= AttachRawPixels(m_thumb[look], nullptr, 135 + look, m.thumbPieceWidth, m.thumbPieceHeight);
    }
    m_metrics = m;
    m_initialised = all;
    return all;
}

bool CSSliderCtrlSkin::LoadFromIni(IEZSkinIni*, int)
{
    // The pictures live in the module; a skin file does not replace them.
    return Reset();
}

void CSSliderCtrlSkin::Free()
{
    for (int look = 0; look < 2; ++look)
    {
        m_trackLeft[look].FreePixels();
        m_trackMiddle[look].FreePixels();
        m_trackRight[look].FreePixels();
        m_thumb[look].FreePixels();
    }
    m_initialised = false;
}

CSSliderCtrlSkin* CSSliderCtrl::GetSkin()
{
    CEZSkinRegistry& registry = GetSkinRegistry();
    registry.RegisterComponent(kSkinName);
    IEZSkinComponent* component = registry.GetComponent(kSkinName);
    return component != nullptr && component->IsKindOf(RUNTIME_CLASS(CSSliderCtrlSkin))
               ? static_cast<CSSliderCtrlSkin*>(component)
               : nullptr;
}

CSSliderCtrl::CSSliderCtrl()
{
    m_fixedHeight = true;
    const CSSliderCtrlSkin* skin = GetSkin();
    m_layout = CSSliderLayout::FromSkin(skin != nullptr ? skin->GetMetrics() : kSliderSkinMetrics);
}

int CSSliderCtrl::Width() const
{
    return m_hWnd != nullptr ? GetClientRect().right : 0;
}

double CSSliderCtrl::ValueToX(double value) const
{
    return m_layout.ValueToX(*this, value, Width());
}

double CSSliderCtrl::XToValue(double x) const
{
    return m_layout.XToValue(*this, x, Width());
}

RECT CSSliderCtrl::GetThumbRect() const
{
    const CIntRect r = m_layout.ThumbRect(*this, Width());
    return RECT{r.left, r.top, r.right, r.bottom};
}

SIZE CSSliderCtrl::GetPreferredSize() const
{
    return SIZE{kSliderPreferredWidth, kSliderPreferredHeight};
}

void CSSliderCtrl::Redraw()
{
    if (m_hWnd == nullptr)
        return;
    const RECT client = GetClientRect();
    if (client.right <= 0 || client.bottom <= 0)
        return;
    const RECT thumb = GetThumbRect();
    if (IsRectEmpty(&m_lastThumb))
    {
        m_lastThumb = thumb;
        Invalidate(true);
        return;
    }
    RECT both;
    if (!IntersectRect(&both, &m_lastThumb, &thumb))
    {
        InvalidateRect(&m_lastThumb, true);
        InvalidateRect(&thumb, true);
    }
    else
    {
        UnionRect(&both, &m_lastThumb, &thumb);
        InvalidateRect(&both, true);
    }
    m_lastThumb = thumb;
}

void CSSliderCtrl::Draw(HDC dc)
{
    const RECT client = GetClientRect();
    if (!EnsureSurfaceSize(g_composition, client.right, client.bottom))
        return;
    RECT clip;
    if (GetClipBox(dc, &clip) == ERROR)
        clip = client;
    const int look = (m_state == keCtrlFocused || m_state == keCtrlHot) ? CSSliderCtrlSkin::keLookHot
                                                                        : CSSliderCtrlSkin::keLookNormal;
    const CSSliderCtrlSkin* skin = GetSkin();
    const CDibSurface* layers[2] = {nullptr, nullptr};
    CDibSurface thumb;
    if (skin != nullptr)
    {
        const CIntRect track = m_layout.TrackRect(client.right);
        if (EnsureSurfaceSize(g_track, client.right, m_layout.trackHeight))
        {
            // Clear, so the ends show the background beside them.
            std::fill(g_track.GetPixels(), g_track.GetPixels() + g_track.Width() * g_track.Height(), 0u);
            const CDibSurface& left = skin->TrackLeft(look);
            const CDibSurface& middle = skin->TrackMiddle(look);
            const CDibSurface& right = skin->TrackRight(look);
            const int h = m_layout.trackHeight;
            BlitSurface(g_track, middle, CIntRect{track.left + left.Width(), 0, track.right - right.Width(), h},
                        keBlitStretch);
            BlitSurface(g_track, left, CIntRect{track.left, 0, track.left + left.Width(), h}, keBlitCopy);
            BlitSurface(g_track, right, CIntRect{track.right - right.Width(), 0, track.right, h}, keBlitCopy);
            layers[1] = &g_track;
        }
        const CDibSurface& piece = skin->Thumb(look);
        const RECT t = GetThumbRect();
        thumb.Init(piece.GetPixels(), piece.Width(), piece.Height(), t.left, t.top, false);
        layers[0] = &thumb;
    }
    const double opacity = m_state == keCtrlDisabled ? 0.4 : 1.0;
    if (layers[0] == nullptr)
        FillSurface(g_composition, PixelFromColorRef(m_background));
    else
        CompositeLayers(g_composition, CIntRect{clip.left, clip.top, clip.right, clip.bottom},
                        PixelFromColorRef(m_background), opacity, false, {layers[0], layers[1]});
    g_composition.Draw(dc);
}

void CSSliderCtrl::Drag(int x)
{
    if (static_cast<int>(ValueToX(GetValue())) == x - m_grabOffset)
        return;
    SetValue(XToValue(x - m_grabOffset));
    Redraw();
    Notify();
}

LRESULT CSSliderCtrl::OnLButtonDown(WPARAM, LPARAM lParam)
{
    if (IsWindowEnabled())
    {
        SetCapture();
        SetFocus();
        m_dragging = true;
        const int x = GET_X_LPARAM(lParam);
        m_grabOffset = m_layout.GrabOffset(*this, x, Width());
        Drag(x);
    }
    return Default();
}

LRESULT CSSliderCtrl::OnSliderMouseMove(WPARAM wParam, LPARAM lParam)
{
    if (!IsWindowEnabled())
        return Default();
    if (!m_dragging)
        return OnMouseMove(wParam, lParam);
    Drag(GET_X_LPARAM(lParam));
    return Default();
}

LRESULT CSSliderCtrl::OnLButtonUp(WPARAM, LPARAM)
{
    if (IsWindowEnabled())
    {
        const bool dragged = m_dragging;
        m_dragging = false;
        if (GetCapture() == this)
            ReleaseCapture();
        if (dragged)
            Notify();
    }
    return Default();
}

LRESULT CSSliderCtrl::OnMouseWheel(WPARAM wParam, LPARAM)
{
    const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
    SetValue(delta <= 0 ? GetValue() - GetStep() : GetValue() + GetStep());
    Redraw();
    Notify();
    return Default();
}

LRESULT CSSliderCtrl::OnKeyDown(WPARAM wParam, LPARAM lParam)
{
    if (!IsWindowEnabled())
        return Default();
    const double page = (GetMaximum() - GetMinimum()) * m_pagePercent * 0.01;
    double value;
    switch (wParam)
    {
    case VK_PRIOR: value = GetValue() - page; break;
    case VK_NEXT: value = GetValue() + page; break;
    case VK_END: value = GetMaximum(); break;
    case VK_HOME: value = GetMinimum(); break;
    case VK_RIGHT:
    case VK_DOWN: value = GetValue() + GetStep(); break;
    case VK_LEFT:
    case VK_UP: value = GetValue() - GetStep(); break;
    default:
        if (CWnd* parent = GetParent())
            parent->PostMessage(WM_KEYDOWN, wParam, lParam & 0xFFFF);
        return 0;
    }
    SetValue(value);
    Redraw();
    Notify();
    return 0;
}

LRESULT CSSliderCtrl::OnCaptureChanged(WPARAM, LPARAM)
{
    // Whoever took the mouse ends the drag: the release goes elsewhere.
    m_dragging = false;
    return Default();
}

LRESULT CSSliderCtrl::OnCancelMode(WPARAM, LPARAM)
{
    const LRESULT result = Default();
    if (m_dragging)
    {
        m_dragging = false;
        if (GetCapture() == this)
            ReleaseCapture();
    }
    return result;
}
