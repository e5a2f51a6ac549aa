// Device contexts. A CDC restores, when it goes, every object that its
// SelectObject calls replaced (the originals come back in one step), then
// releases what it got: a memory context is deleted, a window's context
// released, a paint context ended. Attached contexts are only restored.
#pragma once

#include <windows.h>

#include <string>

#include "platform/win32/GdiObject.h"

class CWnd;

class CDC : public CObject
{
    CLX_DECLARE_DYNAMIC(CDC)
public:
    CDC() = default;
    ~CDC() override;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC m_hDC = nullptr;
    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }

    // Wraps a context owned elsewhere.
    bool Attach(HDC dc);
    // Restores the selections and gives the context up.
    HDC Detach();
    // A memory context compatible with dc (null: the screen); deleted with
    // this object.
    bool CreateCompatibleDC(HDC dc);
    bool CreateCompatibleDC(const CDC* dc) { return CreateCompatibleDC(dc ? dc->m_hDC : nullptr); }
    // Puts the originals back now (the destructor does it too).
    void RestoreSelections();

    // The previous object of that kind; null on failure.
    HGDIOBJ SelectObject(HGDIOBJ object);
    HGDIOBJ SelectObject(const CGdiObject& object) { return SelectObject(object.m_hObject); }
    HGDIOBJ SelectStockObject(int index);
    HPALETTE SelectPalette(HPALETTE palette, bool forceBackground);
    UINT RealizePalette();

    COLORREF SetTextColor(COLORREF color);
    COLORREF SetBkColor(COLORREF color);
    int SetBkMode(int mode);
    int SetStretchBltMode(int mode);
    POINT SetViewportOrg(int x, int y);
    POINT GetViewportOrg() const;
    POINT SetWindowOrg(int x, int y);
    POINT OffsetViewportOrg(int dx, int dy);
    int GetClipBox(RECT* rect) const;
    int IntersectClipRect(const RECT& rect);
    int SaveDC();
    bool RestoreDC(int saved);

    void FillSolidRect(const RECT& rect, COLORREF color);
    void FillRect(const RECT& rect, HBRUSH brush);
    void FrameRect(const RECT& rect, HBRUSH brush);
    void Draw3dRect(const RECT& rect, COLORREF topLeft, COLORREF bottomRight);
    void DrawFocusRect(const RECT& rect);
    bool Rectangle(const RECT& rect);
    POINT MoveTo(int x, int y);
    bool LineTo(int x, int y);
    COLORREF SetPixel(int x, int y, COLORREF color);
    COLORREF GetPixel(int x, int y) const;
    bool BitBlt(int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop = SRCCOPY);
    bool StretchBlt(int x, int y, int width, int height, HDC source, int sourceX, int sourceY, int sourceWidth,
                    int sourceHeight, DWORD rop = SRCCOPY);

    // UTF-8 text.
    bool TextOut(int x, int y, const std::string& text);
    int DrawText(const std::string& text, RECT* rect, UINT format);
    SIZE GetTextExtent(const std::string& text) const;

protected:
    enum EOwnership
    {
        keNotOwned,
        keMemory,  // DeleteDC
        keWindow,  // ReleaseDC
    };
    void Release();

    EOwnership m_ownership = keNotOwned;
    HWND m_window = nullptr;

private:
    // The original object of each kind the first SelectObject replaced.
    HGDIOBJ m_oldPen = nullptr;
    HGDIOBJ m_oldBrush = nullptr;
    HGDIOBJ m_oldFont = nullptr;
    HGDIOBJ m_oldBitmap = nullptr;
    HPALETTE m_oldPalette = nullptr;
};

// BeginPaint/EndPaint for the window's WM_PAINT.
class CPaintDC : public CDC
{
public:
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;
    PAINTSTRUCT m_ps{};

private:
    HWND m_paintWindow = nullptr;
};

// The window's client area (GetDC) or whole window (GetWindowDC).
class CClientDC : public CDC
{
public:
    explicit CClientDC(CWnd* wnd);
};

class CWindowDC : public CDC
{
public:
    explicit CWindowDC(CWnd* wnd);
};
