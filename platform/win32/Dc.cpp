#include "platform/win32/Dc.h"

#include "platform/win32/WideText.h"
#include "platform/win32/Wnd.h"

CLX_IMPLEMENT_DYNAMIC(CDC, CObject)

namespace
{

// The slot that keeps the original object of the kind being selected.
HGDIOBJ* SlotFor(DWORD type, HGDIOBJ& pen, HGDIOBJ& brush, HGDIOBJ& font, HGDIOBJ& bitmap)
{
    switch (type)
    {
    case OBJ_PEN:
    case OBJ_EXTPEN: return &pen;
    case OBJ_BRUSH: return &brush;
    case OBJ_FONT: return &font;
    case OBJ_BITMAP: return &bitmap;
    default: return nullptr;
    }
}

}  // namespace

CDC::~CDC()
{
    Release();
}

bool CDC::Attach(HDC dc)
{
    if (m_hDC || !dc)
        return false;
    m_hDC = dc;
    m_ownership = keNotOwned;
    return true;
}

HDC CDC::Detach()
{
    RestoreSelections();
    HDC dc = m_hDC;
    m_hDC = nullptr;
    m_ownership = keNotOwned;
    m_window = nullptr;
    return dc;
}

bool CDC::CreateCompatibleDC(HDC dc)
{
    if (m_hDC)
        return false;
    m_hDC = ::CreateCompatibleDC(dc);
    m_ownership = m_hDC ? keMemory : keNotOwned;
    return m_hDC != nullptr;
}

void CDC::RestoreSelections()
{
    if (!m_hDC)
        return;
    HGDIOBJ* slots[] = {&m_oldPen, &m_oldBrush, &m_oldFont, &m_oldBitmap};
    for (HGDIOBJ* slot : slots)
    {
        if (*slot)
            ::SelectObject(m_hDC, *slot);
        *slot = nullptr;
    }
    if (m_oldPalette)
        ::SelectPalette(m_hDC, m_oldPalette, FALSE);
    m_oldPalette = nullptr;
}

void CDC::Release()
{
    if (!m_hDC)
        return;
    // Objects deleted by their wrappers afterwards must not be selected.
    RestoreSelections();
    if (m_ownership == keMemory)
        ::DeleteDC(m_hDC);
    else if (m_ownership == keWindow)
        ::ReleaseDC(m_window, m_hDC);
    m_hDC = nullptr;
    m_ownership = keNotOwned;
    m_window = nullptr;
}

HGDIOBJ CDC::SelectObject(HGDIOBJ object)
{
    if (!m_hDC || !object)
        return nullptr;
    const DWORD type = GetObjectType(object);
    if (type == OBJ_REGION)
    {
        SelectClipRgn(m_hDC, static_cast<HRGN>(object));
        return nullptr;
    }
    HGDIOBJ previous = ::SelectObject(m_hDC, object);
    if (!previous || previous == HGDI_ERROR)
        return nullptr;
    HGDIOBJ* slot = SlotFor(type, m_oldPen, m_oldBrush, m_oldFont, m_oldBitmap);
    if (slot && !*slot)
        *slot = previous;
    return previous;
}

HGDIOBJ CDC::SelectStockObject(int index)
{
    return SelectObject(GetStockObject(index));
}

HPALETTE CDC::SelectPalette(HPALETTE palette, bool forceBackground)
{
    if (!m_hDC || !palette)
        return nullptr;
    HPALETTE previous = ::SelectPalette(m_hDC, palette, forceBackground ? TRUE : FALSE);
    if (previous && !m_oldPalette)
        m_oldPalette = previous;
    return previous;
}

UINT CDC::RealizePalette()
{
    return ::RealizePalette(m_hDC);
}

COLORREF CDC::SetTextColor(COLORREF color)
{
    return ::SetTextColor(m_hDC, color);
}

COLORREF CDC::SetBkColor(COLORREF color)
{
    return ::SetBkColor(m_hDC, color);
}

int CDC::SetBkMode(int mode)
{
    return ::SetBkMode(m_hDC, mode);
}

int CDC::SetStretchBltMode(int mode)
{
    return ::SetStretchBltMode(m_hDC, mode);
}

POINT CDC::SetViewportOrg(int x, int y)
{
    POINT previous{};
    ::SetViewportOrgEx(m_hDC, x, y, &previous);
    return previous;
}

POINT CDC::GetViewportOrg() const
{
    POINT origin{};
    ::GetViewportOrgEx(m_hDC, &origin);
    return origin;
}

POINT CDC::SetWindowOrg(int x, int y)
{
    POINT previous{};
    ::SetWindowOrgEx(m_hDC, x, y, &previous);
    return previous;
}

POINT CDC::OffsetViewportOrg(int dx, int dy)
{
    POINT previous{};
    ::OffsetViewportOrgEx(m_hDC, dx, dy, &previous);
    return previous;
}

int CDC::GetClipBox(RECT* rect) const
{
    return ::GetClipBox(m_hDC, rect);
}

int CDC::IntersectClipRect(const RECT& rect)
{
    return ::IntersectClipRect(m_hDC, rect.left, rect.top, rect.right, rect.bottom);
}

int CDC::SaveDC()
{
    return ::SaveDC(m_hDC);
}

bool CDC::RestoreDC(int saved)
{
    return ::RestoreDC(m_hDC, saved) != FALSE;
}

void CDC::FillSolidRect(const RECT& rect, COLORREF color)
{
    // ExtTextOut's opaque rectangle fills without a brush to make.
    const COLORREF previous = ::SetBkColor(m_hDC, color);
    ::ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
    ::SetBkColor(m_hDC, previous);
}

void CDC::FillRect(const RECT& rect, HBRUSH brush)
{
    ::FillRect(m_hDC, &rect, brush);
}

void CDC::FrameRect(const RECT& rect, HBRUSH brush)
{
    ::FrameRect(m_hDC, &rect, brush);
}

void CDC::Draw3dRect(const RECT& rect, COLORREF topLeft, COLORREF bottomRight)
{
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    FillSolidRect(RECT{rect.left, rect.top, rect.left + width - 1, rect.top + 1}, topLeft);
    FillSolidRect(RECT{rect.left, rect.top, rect.left + 1, rect.top + height - 1}, topLeft);
    FillSolidRect(RECT{rect.right - 1, rect.top, rect.right, rect.bottom}, bottomRight);
    FillSolidRect(RECT{rect.left, rect.bottom - 1, rect.right, rect.bottom}, bottomRight);
}

void CDC::DrawFocusRect(const RECT& rect)
{
    ::DrawFocusRect(m_hDC, &rect);
}

bool CDC::Rectangle(const RECT& rect)
{
    return ::Rectangle(m_hDC, rect.left, rect.top, rect.right, rect.bottom) != FALSE;
}

POINT CDC::MoveTo(int x, int y)
{
    POINT previous{};
    ::MoveToEx(m_hDC, x, y, &previous);
    return previous;
}

bool CDC::LineTo(int x, int y)
{
    return ::LineTo(m_hDC, x, y) != FALSE;
}

COLORREF CDC::SetPixel(int x, int y, COLORREF color)
{
    return ::SetPixel(m_hDC, x, y, color);
}

COLORREF CDC::GetPixel(int x, int y) const
{
    return ::GetPixel(m_hDC, x, y);
}

bool CDC::BitBlt(int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop)
{
    return ::BitBlt(m_hDC, x, y, width, height, source, sourceX, sourceY, rop) != FALSE;
}

bool CDC::StretchBlt(int x, int y, int width, int height, HDC source, int sourceX, int sourceY, int sourceWidth,
                     int sourceHeight, DWORD rop)
{
    return ::StretchBlt(m_hDC, x, y, width, height, source, sourceX, sourceY, sourceWidth, sourceHeight, rop) != FALSE;
}

bool CDC::TextOut(int x, int y, const std::string& text)
{
    const std::wstring wide = Utf8ToWide(text);
    return ::TextOutW(m_hDC, x, y, wide.c_str(), static_cast<int>(wide.size())) != FALSE;
}

int CDC::DrawText(const std::string& text, RECT* rect, UINT format)
{
    std::wstring wide = Utf8ToWide(text);
    return ::DrawTextW(m_hDC, wide.c_str(), static_cast<int>(wide.size()), rect, format);
}

SIZE CDC::GetTextExtent(const std::string& text) const
{
    const std::wstring wide = Utf8ToWide(text);
    SIZE size{0, 0};
    ::GetTextExtentPoint32W(m_hDC, wide.c_str(), static_cast<int>(wide.size()), &size);
    return size;
}

CPaintDC::CPaintDC(CWnd* wnd)
{
    m_paintWindow = wnd ? wnd->GetSafeHwnd() : nullptr;
    if (m_paintWindow)
        m_hDC = ::BeginPaint(m_paintWindow, &m_ps);
}

CPaintDC::~CPaintDC()
{
    RestoreSelections();
    if (m_paintWindow && m_hDC)
        ::EndPaint(m_paintWindow, &m_ps);
    m_hDC = nullptr;
}

CClientDC::CClientDC(CWnd* wnd)
{
    m_window = wnd ? wnd->GetSafeHwnd() : nullptr;
    m_hDC = ::GetDC(m_window);
    m_ownership = m_hDC ? keWindow : keNotOwned;
}

CWindowDC::CWindowDC(CWnd* wnd)
{
    m_window = wnd ? wnd->GetSafeHwnd() : nullptr;
    m_hDC = ::GetWindowDC(m_window);
    m_ownership = m_hDC ? keWindow : keNotOwned;
}
