/*
 * Turns a static control into a clickable logo that opens a web address. PaintTo lets the parent
 * paint its background into a 32-bit memory bitmap, mixes the logo into the pixels by its alpha
 * and copies the result out; OnPaint and OnPrintClient both use it. The mouse handlers share
 * m_pressed: a press sets it along with the capture, and the release or a loss of capture clears
 * it. Until LoadLogo succeeds, painting is left to the plain static control.
 */
#include "ui/win32/LogoLink.h"

#include <windowsx.h>

#include <vector>

#include "platform/ModuleResources.h"
#include "platform/OsShell.h"
#include "platform/win32/Dc.h"
#include "platform/win32/Framework.h"

CLX_IMPLEMENT_DYNCREATE(CLogoLink, CStatic)
static CRuntimeClassRegistration g_logoLinkClasses{RUNTIME_CLASS(CLogoLink)};

CLX_BEGIN_MESSAGE_MAP(CLogoLink, CStatic)
MapMessage<&CLogoLink::OnPaint>(WM_PAINT), MapMessage<&CLogoLink::OnPrintClient>(WM_PRINTCLIENT),
    MapMessage<&CLogoLink::OnSetCursor>(WM_SETCURSOR), MapMessage<&CLogoLink::OnLButtonDown>(WM_LBUTTONDOWN),
    MapMessage<&CLogoLink::OnLButtonUp>(WM_LBUTTONUP), MapMessage<&CLogoLink::OnCaptureChanged>(WM_CAPTURECHANGED),
    CLX_END_MESSAGE_MAP()

        std::string LoadMakerAddress()
{
    char text[512];
    const int length = OsLoadString(AfxGetResourceHandle(), kMakerAddressString, text, sizeof text);
    // The empty result tells OnLButtonUp that there is nothing to open.
    return length > 0 ? std::string(text, static_cast<size_t>(length)) : std::string();
}

void CLogoLink::PreSubclassWindow()
{
    // A static without SS_NOTIFY lets the mouse fall through to its parent.
    ModifyStyle(0, SS_NOTIFY);
    CStatic::PreSubclassWindow();
}

void CLogoLink::LoadLogo(int id)
{
    HINSTANCE module = AfxGetResourceHandle();
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), "PNG");
    // A missing resource stops the test before m_logo is touched, and m_loaded turns false even if
    // an earlier logo was loaded.
    m_loaded = found != nullptr && m_logo.LoadResource(found, keKitTypePng, module);
}

void CLogoLink::PaintTo(HDC target)
{
    const RECT client = GetClientRect();
    const int w = client.right, h = client.bottom;
    if (w <= 0 || h <= 0)
        return;
    BITMAPINFO info = {};
    // The negative height asks for rows from the top down, so bits[y * w + x] is the pixel at (x,
    // y); at 32 bits a row needs no padding.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    HDC memory = CreateCompatibleDC(target);
    uint32_t* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
    if (memory == nullptr || bitmap == nullptr)
    {
        if (bitmap != nullptr)
            DeleteObject(bitmap);
        if (memory != nullptr)
            DeleteDC(memory);
        return;
    }
    HGDIOBJ old = SelectObject(memory, bitmap);
    // The parent paints its own background at the control's place.
    RECT place = GetWindowRect();
    CWnd* parent = GetParent();
    if (parent != nullptr)
    {
        parent->ScreenToClient(&place);
        POINT previous;
        SetViewportOrgEx(memory, -place.left, -place.top, &previous);
        parent->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(memory), 0);
        SetViewportOrgEx(memory, previous.x, previous.y, nullptr);
    }
    // GDI may still hold the parent's drawing in a batch, and it must be finished before the
    // pixels are read directly.
    GdiFlush();

    // The logo at (0, 0), its own size, by its transparency.
    const int lw = std::min(m_logo.GetWidth(), w);
    const int lh = std::min(m_logo.GetHeight(), h);
    const int bpp = m_logo.GetBpp();
    const auto* table = static_cast<const uint8_t*>(m_logo.GetDIB()) + sizeof(BITMAPINFOHEADER);  // 8-bit colour table
    for (int y = 0; y < lh; ++y)
    {
        // The logo's rows are stored bottom line first: with a height of 40, screen row 0 takes
        // stored row 39.
        const int stored = m_logo.GetHeight() - 1 - y;
        const uint8_t* row = m_logo.GetBits(stored);
        for (int x = 0; x < lw; ++x)
        {
            const uint8_t* bgr = bpp == 24 ? row + 3 * x : table + 4 * row[x];
            const uint8_t* alpha = m_logo.AlphaGetPointer(x, stored);
            // A logo without alpha counts as opaque.
            const uint32_t a = alpha != nullptr ? *alpha : 255u;
            uint32_t& out = bits[y * w + x];
            uint32_t mixed = 0;
            for (int c = 0; c < 3; ++c)
            {
                const uint32_t under = (out >> (8 * c)) & 0xFFu;
                // Adding 127 rounds the division to nearest. With logo 200, background 100 and
                // alpha 128, the sum is 25600 + 12700 + 127 = 38427, and dividing by 255 gives
                // 150.
                mixed |= ((bgr[c] * a + under * (255u - a) + 127u) / 255u) << (8 * c);
            }
            out = mixed;
        }
    }
    BitBlt(target, 0, 0, w, h, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

LRESULT CLogoLink::OnPaint(WPARAM, LPARAM)
{
    // This must come before CPaintDC, which marks the window as painted and would leave the
    // default handler nothing to draw.
    if (!m_loaded)
        return Default();
    CPaintDC dc(this);
    PaintTo(dc.GetSafeHdc());
    return 0;
}

LRESULT CLogoLink::OnPrintClient(WPARAM wParam, LPARAM)
{
    if (!m_loaded || wParam == 0)
        return Default();
    PaintTo(reinterpret_cast<HDC>(wParam));
    return 0;
}

LRESULT CLogoLink::OnSetCursor(WPARAM, LPARAM lParam)
{
    // The low word is the hit-test code, so the hand is limited to the client area.
    if (LOWORD(lParam) != HTCLIENT)
        return Default();
    HCURSOR hand = LoadCursor(nullptr, IDC_HAND);
    SetCursor(hand != nullptr ? hand : LoadCursor(nullptr, IDC_ARROW));
    return TRUE;
}

LRESULT CLogoLink::OnLButtonDown(WPARAM, LPARAM)
{
    SetCapture();
    m_pressed = GetCapture() == this;
    return Default();
}

LRESULT CLogoLink::OnLButtonUp(WPARAM, LPARAM lParam)
{
    // Only a press that began here, with the capture held since, opens.
    const bool acts = m_pressed && GetCapture() == this;
    m_pressed = false;
    if (GetCapture() == this)
        ReleaseCapture();
    // With the capture held, the release may lie left of or above the control; these macros keep
    // the sign of such coordinates.
    const POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    const RECT client = GetClientRect();
    if (acts && PtInRect(&client, point))
    {
        const std::string address = LoadMakerAddress();
        if (!address.empty())
        {
            CWnd* parent = GetParent();
            OsShellOpen(parent != nullptr ? parent->m_hWnd : m_hWnd, address);
        }
    }
    return Default();
}

LRESULT CLogoLink::OnCaptureChanged(WPARAM, LPARAM)
{
    // If another window takes the capture during a press, the later release opens nothing.
    m_pressed = false;
    return Default();
}
