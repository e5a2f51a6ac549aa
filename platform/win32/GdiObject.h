// Drawing objects: each wrapper owns the GDI object it creates or is given
// and deletes it with itself. Create* on a wrapper that holds an object
// fails; DeleteObject lets it go first.
#pragma once

#include <windows.h>

#include "platform/RuntimeClass.h"

class CGdiObject : public CObject
{
    CLX_DECLARE_DYNAMIC(CGdiObject)
public:
    CGdiObject() = default;
    ~CGdiObject() override;
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    HGDIOBJ m_hObject = nullptr;
    HGDIOBJ GetSafeHandle() const { return m_hObject; }

    // Takes ownership; false when one is already held or object is null.
    bool Attach(HGDIOBJ object);
    // Gives up ownership without deleting.
    HGDIOBJ Detach();
    bool DeleteObject();

protected:
    bool Take(HGDIOBJ object);
};

class CPen : public CGdiObject
{
    CLX_DECLARE_DYNAMIC(CPen)
public:
    CPen() = default;
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    bool CreatePen(int style, int width, COLORREF color);
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }
};

class CBrush : public CGdiObject
{
    CLX_DECLARE_DYNAMIC(CBrush)
public:
    CBrush() = default;
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    bool CreateSolidBrush(COLORREF color);
    bool CreateSysColorBrush(int index);
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
};

class CFont : public CGdiObject
{
    CLX_DECLARE_DYNAMIC(CFont)
public:
    bool CreateFontIndirect(const LOGFONTW& font);
    // faceName in UTF-8.
    bool CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                    BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                    BYTE pitchAndFamily, const char* faceName);
    bool GetLogFont(LOGFONTW* font) const;
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }
};

class CBitmap : public CGdiObject
{
    CLX_DECLARE_DYNAMIC(CBitmap)
public:
    bool CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
    bool CreateCompatibleBitmap(HDC dc, int width, int height);
    bool LoadBitmap(UINT resourceId, HINSTANCE module = nullptr);
    bool GetBitmap(BITMAP* info) const;
    SIZE GetSize() const;
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
};

class CPalette : public CGdiObject
{
    CLX_DECLARE_DYNAMIC(CPalette)
public:
    bool CreatePalette(const LOGPALETTE* palette);
    int GetEntryCount() const;
    operator HPALETTE() const { return static_cast<HPALETTE>(m_hObject); }
};
