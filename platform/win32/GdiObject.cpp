#include "platform/win32/GdiObject.h"

#include "platform/win32/Framework.h"
#include "platform/win32/WideText.h"

CLX_IMPLEMENT_DYNAMIC(CGdiObject, CObject)
CLX_IMPLEMENT_DYNAMIC(CPen, CGdiObject)
CLX_IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
CLX_IMPLEMENT_DYNAMIC(CFont, CGdiObject)
CLX_IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
CLX_IMPLEMENT_DYNAMIC(CPalette, CGdiObject)

CGdiObject::~CGdiObject()
{
    DeleteObject();
}

bool CGdiObject::Attach(HGDIOBJ object)
{
    if (m_hObject || !object)
        return false;
    m_hObject = object;
    return true;
}

HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ object = m_hObject;
    m_hObject = nullptr;
    return object;
}

bool CGdiObject::DeleteObject()
{
    if (!m_hObject)
        return false;
    const bool deleted = ::DeleteObject(m_hObject) != FALSE;
    m_hObject = nullptr;
    return deleted;
}

bool CGdiObject::Take(HGDIOBJ object)
{
    if (!object)
        return false;
    if (!Attach(object))
    {
        ::DeleteObject(object);  // never leaked, even on misuse
        return false;
    }
    return true;
}

bool CPen::CreatePen(int style, int width, COLORREF color)
{
    return !m_hObject && Take(::CreatePen(style, width, color));
}

bool CBrush::CreateSolidBrush(COLORREF color)
{
    return !m_hObject && Take(::CreateSolidBrush(color));
}

bool CBrush::CreateSysColorBrush(int index)
{
    // System brushes belong to the system: a solid copy of the colour is ours.
    return !m_hObject && Take(::CreateSolidBrush(GetSysColor(index)));
}

bool CFont::CreateFontIndirect(const LOGFONTW& font)
{
    return !m_hObject && Take(::CreateFontIndirectW(&font));
}

bool CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                       BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                       BYTE pitchAndFamily, const char* faceName)
{
    if (m_hObject)
        return false;
    const std::wstring face = Utf8ToWide(faceName);
    return Take(::CreateFontW(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                              outPrecision, clipPrecision, quality, pitchAndFamily, face.c_str()));
}

bool CFont::GetLogFont(LOGFONTW* font) const
{
    return m_hObject && GetObjectW(m_hObject, sizeof(LOGFONTW), font) == sizeof(LOGFONTW);
}

bool CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    return !m_hObject && Take(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
}

bool CBitmap::CreateCompatibleBitmap(HDC dc, int width, int height)
{
    return !m_hObject && Take(::CreateCompatibleBitmap(dc, width, height));
}

bool CBitmap::LoadBitmap(UINT resourceId, HINSTANCE module)
{
    if (m_hObject)
        return false;
    return Take(::LoadBitmapW(module ? module : AfxGetResourceHandle(), MAKEINTRESOURCEW(resourceId)));
}

bool CBitmap::GetBitmap(BITMAP* info) const
{
    return m_hObject && GetObjectW(m_hObject, sizeof(BITMAP), info) != 0;
}

SIZE CBitmap::GetSize() const
{
    BITMAP info{};
    if (!GetBitmap(&info))
        return SIZE{0, 0};
    return SIZE{info.bmWidth, info.bmHeight};
}

bool CPalette::CreatePalette(const LOGPALETTE* palette)
{
    return !m_hObject && palette && Take(::CreatePalette(palette));
}

int CPalette::GetEntryCount() const
{
    WORD count = 0;
    if (!m_hObject || GetObjectW(m_hObject, sizeof(count), &count) == 0)
        return 0;
    return count;
}
