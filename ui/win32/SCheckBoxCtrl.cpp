#include "ui/win32/SCheckBoxCtrl.h"

#include <windowsx.h>

#include <algorithm>

#include "ui/EZSkinRegistry.h"
#include "ui/SCtrlSurface.h"
#include "ui/win32/RawResource.h"

CLX_IMPLEMENT_DYNCREATE(CSCheckBoxCtrlSkin, IEZSkinComponent)
CLX_IMPLEMENT_DYNCREATE(CSCheckBoxCtrl, CSCtrlBase)
static CRuntimeClassRegistration g_checkBoxClasses{RUNTIME_CLASS(CSCheckBoxCtrl), RUNTIME_CLASS(CSCheckBoxCtrlSkin)};

CLX_BEGIN_MESSAGE_MAP(CSCheckBoxCtrl, CSCtrlBase)
MapMessage<&CSCheckBoxCtrl::OnLButtonDown>(WM_LBUTTONDOWN), MapMessage<&CSCheckBoxCtrl::OnLButtonUp>(WM_LBUTTONUP),
    MapMessage<&CSCheckBoxCtrl::OnKeyDown>(WM_KEYDOWN),
    MapMessage<&CSCheckBoxCtrl::OnCaptureChanged>(WM_CAPTURECHANGED),
    CLX_END_MESSAGE_MAP()

        namespace
{

    constexpr char kSkinName[] = "CSCheckBoxCtrlSkin";
    constexpr int kBoxSize = 16;
    constexpr int kMarkSize = 11;
    CDibSurface g_composition;

}  // namespace

bool CSCheckBoxCtrlSkin::Reset()
{
    bool all = true;
    for (int look = 0; look < kLooks; ++look)
    {
        all &= AttachRawPixels(m_sets[look].box, nullptr, 139 + look, kBoxSize, kBoxSize);
        all &= AttachRawPixels(m_sets[look].mark, nullptr, 142 + look, kMarkSize, kMarkSize);
        m_sets[look].markX = 2;
        m_sets[look].markY = 2;
    }
    m_initialised = all;
    return all;
}

bool CSCheckBoxCtrlSkin::LoadFromIni(IEZSkinIni*, int)
{
    // The pictures live in the module; a skin file does not replace them.
    return Reset();
}

void CSCheckBoxCtrlSkin::Free()
{
    for (CSet& set : m_sets)
    {
        set.box.FreePixels();
        set.mark.FreePixels();
    }
    m_initialised = false;
}

CSCheckBoxCtrlSkin* CSCheckBoxCtrl::GetSkin()
{
    CEZSkinRegistry& registry = GetSkinRegistry();
    registry.RegisterComponent(kSkinName);
    IEZSkinComponent* component = registry.GetComponent(kSkinName);
    return component != nullptr && component->IsKindOf(RUNTIME_CLASS(CSCheckBoxCtrlSkin))
               ? static_cast<CSCheckBoxCtrlSkin*>(component)
               : nullptr;
}

CSCheckBoxCtrl::CSCheckBoxCtrl()
{
    m_fixedWidth = true;
    m_boxRect = BoxUnion();
}

bool CSCheckBoxCtrl::CreateOn(int id, CWnd* parent)
{
    // The skin may have become available since construction.
    m_boxRect = BoxUnion();
    return CSCtrlBase::CreateOn(id, parent);
}

int CSCheckBoxCtrl::GetLook() const
{
    if (m_pressed)
        return CSCheckBoxCtrlSkin::keLookPressed;
    return m_state == keCtrlFocused || m_state == keCtrlHot ? CSCheckBoxCtrlSkin::keLookHot
                                                            : CSCheckBoxCtrlSkin::keLookNormal;
}

void CSCheckBoxCtrl::SetTicked(bool ticked)
{
    m_ticked = ticked;
    Redraw();
}

void CSCheckBoxCtrl::Redraw()
{
    if (m_hWnd != nullptr)
        Invalidate(true);
}

RECT CSCheckBoxCtrl::BoxUnion()
{
    RECT box = {0, 0, 0, 0};
    const CSCheckBoxCtrlSkin* skin = GetSkin();
    if (skin == nullptr)
        return box;
    for (int look = 0; look < CSCheckBoxCtrlSkin::kLooks; ++look)
    {
        const CSCheckBoxCtrlSkin::CSet& set = skin->GetSet(look);
        RECT piece = {0, 0, set.box.Width(), set.box.Height()};
        RECT mark = {set.markX, set.markY, set.markX + set.mark.Width(), set.markY + set.mark.Height()};
        // A negative offset moves the box instead of the mark.
        const int dx = set.markX < 0 ? -set.markX : 0;
        const int dy = set.markY < 0 ? -set.markY : 0;
        OffsetRect(&piece, dx, dy);
        OffsetRect(&mark, dx, dy);
        UnionRect(&box, &box, &piece);
        UnionRect(&box, &box, &mark);
    }
    return box;
}

SIZE CSCheckBoxCtrl::GetPreferredSize() const
{
    const int boxWidth = m_boxRect.right - m_boxRect.left;
    const int boxHeight = m_boxRect.bottom - m_boxRect.top;
    return SIZE{m_captionExtent.cx + boxWidth + 2, std::max<int>(m_captionExtent.cy, boxHeight)};
}

void CSCheckBoxCtrl::Draw(HDC dc)
{
    const RECT client = GetClientRect();
    if (!EnsureSurfaceSize(g_composition, client.right, client.bottom))
        return;
    const bool disabled = m_state == keCtrlDisabled;
    const uint32_t background = PixelFromColorRef(m_background);
    const CSCheckBoxCtrlSkin* skin = GetSkin();
    CDibSurface box, mark;
    const CDibSurface* layers[2] = {nullptr, nullptr};
    if (skin != nullptr)
    {
        const CSCheckBoxCtrlSkin::CSet& set = skin->GetSet(GetLook());
        box.Init(set.box.GetPixels(), set.box.Width(), set.box.Height(), 0, 0, false);
        mark.Init(set.mark.GetPixels(), set.mark.Width(), set.mark.Height(), set.markX, set.markY, false);
        if (m_ticked)
        {
            layers[0] = &mark;
            layers[1] = &box;
        }
        else
        {
            layers[0] = &box;
        }
    }
    if (layers[0] == nullptr)
        FillSurface(g_composition, background);
    else
        CompositeLayers(g_composition, g_composition.GetRect(), background, disabled ? 0.4 : 1.0, false,
                        {layers[0], layers[1]});
    g_composition.Draw(dc);

    RECT caption = {client.right - m_captionExtent.cx - 1, 0, client.right, client.bottom};
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(dc, disabled ? GetSysColor(COLOR_BTNSHADOW) : RGB(0, 0, 0));
    HGDIOBJ oldFont = SelectObject(dc, m_captionFont.GetSafeHandle());
    DrawTextA(dc, m_caption.c_str(), static_cast<int>(m_caption.size()), &caption, DT_SINGLELINE | DT_LEFT | DT_TOP);
    SelectObject(dc, oldFont);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
}

LRESULT CSCheckBoxCtrl::OnLButtonDown(WPARAM, LPARAM)
{
    if (IsWindowEnabled())
    {
        SetCapture();
        SetFocus();
        m_pressed = true;
        Redraw();
    }
    return Default();
}

LRESULT CSCheckBoxCtrl::OnLButtonUp(WPARAM, LPARAM lParam)
{
    if (IsWindowEnabled())
    {
        // Only a press that began here, with the capture held since, acts:
        // a release left over from a press elsewhere must not toggle.
        const bool acts = m_pressed && GetCapture() == this;
        m_pressed = false;
        if (GetCapture() == this)
            ReleaseCapture();
        const POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const RECT client = GetClientRect();
        if (acts && PtInRect(&client, point))
        {
            m_ticked = !m_ticked;
            Redraw();
            Notify();
        }
        else
        {
            Redraw();
        }
    }
    return Default();
}

LRESULT CSCheckBoxCtrl::OnKeyDown(WPARAM wParam, LPARAM lParam)
{
    if (!IsWindowEnabled())
        return Default();
    if (wParam != VK_SPACE)
    {
        if (CWnd* parent = GetParent())
            parent->PostMessage(WM_KEYDOWN, wParam, lParam & 0xFFFF);
        return 0;
    }
    m_ticked = !m_ticked;
    Redraw();
    Notify();
    return Default();
}

LRESULT CSCheckBoxCtrl::OnCaptureChanged(WPARAM, LPARAM)
{
    if (m_pressed)
    {
        m_pressed = false;
        Redraw();
    }
    return Default();
}
