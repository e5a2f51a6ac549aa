/*
 * Paints a push button through the system's visual styles or, failing that, as a classic frame
 * built from filled strips. The style calls are looked up once and kept in shared state. SetThemed
 * decides whether they are wanted, and DrawButtonFrame uses them only while they are both wanted
 * and available, so drawing is classic until SetThemed(true) succeeds.
 */
#include "ui/win32/ButtonFrame.h"

namespace
{

CThemeApi g_api;
bool g_loaded = false;
bool g_available = false;
bool g_themed = false;

void Edge(HDC dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight)
{
    const auto fill = [dc](int x, int y, int w, int h, COLORREF c) {
        const RECT piece = {x, y, x + w, y + h};
        HBRUSH brush = CreateSolidBrush(c);
        FillRect(dc, &piece, brush);
        DeleteObject(brush);
    };
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    // The topLeft strips stop one pixel short, so the top-right and bottom-left corners take the
    // bottomRight colour: a 10 x 10 frame has strips of 9 and of 10 pixels.
    fill(r.left, r.top, w - 1, 1, topLeft);
    fill(r.left, r.top, 1, h - 1, topLeft);
    fill(r.right - 1, r.top, 1, h, bottomRight);
    fill(r.left, r.bottom - 1, w, 1, bottomRight);
}

}  // namespace

std::wstring ThemeLibraryPath()
{
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    // A length of MAX_PATH or more is the size needed, not a filled buffer. The empty path makes
    // LoadTheme report failure.
    if (length == 0 || length >= MAX_PATH)
        return std::wstring();
    return std::wstring(folder, length) + L"\\UxTheme.dll";
}

bool LoadTheme()
{
    if (g_loaded)
        return g_available;
    // Set before the attempt, so a failed load is not tried again.
    g_loaded = true;
    const std::wstring path = ThemeLibraryPath();
    HMODULE library = path.empty() ? nullptr : LoadLibraryW(path.c_str());
    if (library == nullptr)
        return false;
    g_api.open =
        reinterpret_cast<decltype(g_api.open)>(reinterpret_cast<void*>(GetProcAddress(library, "OpenThemeData")));
    g_api.close =
        reinterpret_cast<decltype(g_api.close)>(reinterpret_cast<void*>(GetProcAddress(library, "CloseThemeData")));
    g_api.draw =
        reinterpret_cast<decltype(g_api.draw)>(reinterpret_cast<void*>(GetProcAddress(library, "DrawThemeBackground")));
    g_available = g_api.open != nullptr && g_api.close != nullptr && g_api.draw != nullptr;
    // The library stays for the life of the process.
    return g_available;
}

void SetThemed(bool on)
{
    g_themed = on && LoadTheme();
}

bool IsThemed()
{
    return g_themed;
}

CThemeApi SetThemeApiForTest(const CThemeApi& api, bool available)
{
    // Loading first keeps a later SetThemed(true) from loading over the replaced calls.
    LoadTheme();
    const CThemeApi previous = g_api;
    g_api = api;
    g_available = available;
    return previous;
}

void DrawClassicButtonFrame(HDC dc, int look, const RECT& rect, bool focus)
{
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    FillRect(dc, &rect, face);
    DeleteObject(face);
    RECT inner = rect;
    InflateRect(&inner, -1, -1);
    if (look == keButtonPressed)
    {
        Edge(dc, rect, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        Edge(dc, inner, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_3DLIGHT));
    }
    else
    {
        Edge(dc, rect, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DDKSHADOW));
        Edge(dc, inner, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_BTNSHADOW));
    }
    if (focus)
    {
        // DrawFocusRect inverts pixels, so it depends on the face filled above: drawn twice
        // without that fill, the rectangle would vanish.
        RECT f = rect;
        InflateRect(&f, -3, -3);
        DrawFocusRect(dc, &f);
    }
}

void DrawButtonFrame(HDC dc, int look, const RECT& rect, bool focus)
{
    if (g_themed && g_available)
    {
        // The current thread's main window, or none.
        HWND owner = nullptr;
        GUITHREADINFO info = {};
        info.cbSize = sizeof info;
        if (GetGUIThreadInfo(GetCurrentThreadId(), &info))
            owner = info.hwndActive;
        HANDLE theme = g_api.open(owner, L"BUTTON");
        if (theme != nullptr)
        {
            // The theme is opened and closed for each drawing, so no handle is kept between calls.
            // `focus` has no effect on this path.
            g_api.draw(theme, dc, 1, look, &rect, nullptr);
            g_api.close(theme);
            return;
        }
    }
    DrawClassicButtonFrame(dc, look, rect, focus);
}
