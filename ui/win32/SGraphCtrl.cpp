#include "ui/win32/SGraphCtrl.h"

#include "platform/win32/Dc.h"
#include "ui/EZSkinRegistry.h"
#include "ui/SCtrlSurface.h"
#include "ui/SGraphCurve.h"
#include "ui/win32/RawResource.h"

CLX_IMPLEMENT_DYNCREATE(CSGraphCtrlSkin, IEZSkinComponent)
CLX_IMPLEMENT_DYNCREATE(CSGraphCtrl, CSValueCtrl)
static CRuntimeClassRegistration g_graphClasses{RUNTIME_CLASS(CSGraphCtrl), RUNTIME_CLASS(CSGraphCtrlSkin)};

CLX_BEGIN_MESSAGE_MAP(CSGraphCtrl, CSValueCtrl)
MapMessage<&CSGraphCtrl::OnPaint>(WM_PAINT), MapMessage<&CSGraphCtrl::OnPrintClient>(WM_PRINTCLIENT),
    MapMessage<&CSGraphCtrl::OnEraseBkgnd>(WM_ERASEBKGND),
    MapMessage<&CSGraphCtrl::OnSysColorChange>(WM_SYSCOLORCHANGE),
    CLX_END_MESSAGE_MAP()

        namespace
{

    constexpr char kSkinName[] = "CSGraphCtrlSkin";
    int g_graphKind = 0;
    CDibSurface g_composition;
    CDibSurface g_background;

}  // namespace

void SetGraphKind(int kind)
{
    g_graphKind = kind;
}

int GetGraphKind()
{
    return g_graphKind;
}

bool CSGraphCtrlSkin::Reset()
{
    const bool frame = AttachRawPixels(m_frame, nullptr, 137, kPieceSize, kPieceSize);
    const bool background = AttachRawPixels(m_background, nullptr, 138, kPieceSize, kPieceSize);
    m_initialised = frame && background;
    return m_initialised;
}

bool CSGraphCtrlSkin::LoadFromIni(IEZSkinIni*, int)
{
    // The pictures live in the module; a skin file does not replace them.
    return Reset();
}

void CSGraphCtrlSkin::Free()
{
    m_frame.FreePixels();
    m_background.FreePixels();
    m_initialised = false;
}

CSGraphCtrlSkin* CSGraphCtrl::GetSkin()
{
    CEZSkinRegistry& registry = GetSkinRegistry();
    registry.RegisterComponent(kSkinName);
    IEZSkinComponent* component = registry.GetComponent(kSkinName);
    return component != nullptr && component->IsKindOf(RUNTIME_CLASS(CSGraphCtrlSkin))
               ? static_cast<CSGraphCtrlSkin*>(component)
               : nullptr;
}

CSGraphCtrl::CSGraphCtrl() : m_backgroundColor(GetSysColor(COLOR_BTNFACE))
{
    GetSkin();
}

SIZE CSGraphCtrl::GetPreferredSize() const
{
    const CSGraphCtrlSkin* skin = GetSkin();
    if (skin == nullptr || !skin->IsInitialised())
    {
        const RECT client = m_hWnd != nullptr ? GetClientRect() : RECT{0, 0, 0, 0};
        return SIZE{client.right, client.bottom};
    }
    const CDibSurface& a = skin->Frame();
    const CDibSurface& b = skin->Background();
    return SIZE{std::max(a.Width(), b.Width()), std::max(a.Height(), b.Height())};
}

bool CSGraphCtrl::CreateOn(int id, CWnd* parent)
{
    if (parent == nullptr || parent->m_hWnd == nullptr)
        return false;
    HWND templateWindow = ::GetDlgItem(parent->m_hWnd, id);
    if (templateWindow == nullptr)
        return false;
    RECT rect;
    ::GetWindowRect(templateWindow, &rect);
    parent->ScreenToClient(&rect);
    HWND before = ::GetWindow(templateWindow, GW_HWNDPREV);
    if (!CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, rect, parent, static_cast<UINT>(id)))
        return false;
    ::DestroyWindow(templateWindow);
    m_kind = g_graphKind;
    SIZE size = GetPreferredSize();
    if (size.cx <= 0 || size.cy <= 0)
        size = SIZE{rect.right - rect.left, rect.bottom - rect.top};
    SetWindowPos(before != nullptr ? before : HWND_TOP, rect.left, rect.top, size.cx, size.cy, SWP_SHOWWINDOW);
    Invalidate(false);
    EnableToolTips(true);
    return true;
}

void CSGraphCtrl::DrawCurve(CDibSurface& surface)
{
    const double range = GetMaximum() - GetMinimum();
    const double t = range > 0.0 ? (GetValue() - GetMinimum()) / range : 0.0;
    DrawGraphCurve(surface, m_kind, t, IsWindowEnabled() ? 1.0 : 0.4);
}

void CSGraphCtrl::Draw(HDC dc)
{
    const SIZE size = GetPreferredSize();
    if (!EnsureSurfaceSize(g_composition, size.cx, size.cy))
        return;
    const double opacity = IsWindowEnabled() ? 1.0 : 0.4;
    const uint32_t background = PixelFromColorRef(m_backgroundColor);
    const CSGraphCtrlSkin* skin = GetSkin();
    const RECT client = GetClientRect();
    if (skin != nullptr && skin->IsInitialised() && EnsureSurfaceSize(g_background, client.right, client.bottom))
    {
        BlitSurface(g_background, skin->Background(), CIntRect{0, 0, client.right, client.bottom}, keBlitStretch);
        CompositeLayers(g_composition, g_composition.GetRect(), background, opacity, false, {&g_background});
    }
    else
    {
        FillSurface(g_composition, background);
    }
    DrawCurve(g_composition);
    g_composition.Draw(dc);
}

LRESULT CSGraphCtrl::OnPaint(WPARAM, LPARAM)
{
    CPaintDC dc(this);
    Draw(dc.GetSafeHdc());
    return 0;
}

LRESULT CSGraphCtrl::OnPrintClient(WPARAM wParam, LPARAM)
{
    if (wParam != 0)
        Draw(reinterpret_cast<HDC>(wParam));
    return 0;
}

LRESULT CSGraphCtrl::OnEraseBkgnd(WPARAM, LPARAM)
{
    return TRUE;
}

LRESULT CSGraphCtrl::OnSysColorChange(WPARAM, LPARAM)
{
    m_backgroundColor = GetSysColor(COLOR_BTNFACE);
    return Default();
}
