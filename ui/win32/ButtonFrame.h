// Button faces: the visual-styles push button when the styles library is
// present and opens the button theme, a classic 3-D frame otherwise.
#pragma once

#include <windows.h>

#include <string>

enum EButtonLook
{
    keButtonNormal = 1,
    keButtonHot = 2,
    keButtonPressed = 3,
    keButtonDisabled = 4,
    keButtonFocused = 5,
};

// The visual-styles calls DrawButtonFrame makes.
struct CThemeApi
{
    HANDLE(WINAPI* open)(HWND, LPCWSTR) = nullptr;
    HRESULT(WINAPI* close)(HANDLE) = nullptr;
    HRESULT(WINAPI* draw)(HANDLE, HDC, int, int, const RECT*, const RECT*) = nullptr;
};

// The styles library's full path in the system directory: a bare name
// would follow the search order and could load a planted file into the host.
std::wstring ThemeLibraryPath();

// Once per process: true when the library and all three calls are found.
bool LoadTheme();
// On: themed = LoadTheme(); off: themed = false.
void SetThemed(bool on);
bool IsThemed();

// Replaces the calls (tests); returns the previous ones. Themed drawing
// then uses these whenever SetThemed is on.
CThemeApi SetThemeApiForTest(const CThemeApi& api, bool available);

// Themed: the push-button part in the state equal to the look, nothing
// more; when the theme cannot be opened, or unthemed, the classic frame:
// face fill, raised (sunken when pressed) two-pixel edge, focus rectangle
// three pixels inside.
void DrawButtonFrame(HDC dc, int look, const RECT& rect, bool focus);
void DrawClassicButtonFrame(HDC dc, int look, const RECT& rect, bool focus);
