// dialogshot MODULE TEMPLATE-ID OUT.png [SETTLE-MS]
//
// Shows a dialog template of MODULE (loaded as a program would load it, so
// its own start-up runs) as a plain dialog, lets it paint, and saves the
// window's pixels as a PNG for people to look at. Run it on a display
// (scripts/dialog-screenshot.sh starts a virtual one).
#include "platform/win32/Dialog.h"
#include "platform/win32/Framework.h"
#include "platform/win32/WideText.h"
#include "tools/testhost/PngIo.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

bool CaptureWindow(HWND hwnd, CHostImage& image)
{
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0)
        return false;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // rows from the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool ok = false;
    if (dib && bits)
    {
        HGDIOBJ old = SelectObject(memory, dib);
        // What the screen shows of the window, children included.
        ok = BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY) != FALSE;
        GdiFlush();
        image.Reset(width, height, 3, 8);
        const auto* pixels = static_cast<const uint8_t*>(bits);
        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                const uint8_t* p = pixels + (size_t(y) * size_t(width) + size_t(x)) * 4;
                image.Set(x, y, 0, p[2]);
                image.Set(x, y, 1, p[1]);
                image.Set(x, y, 2, p[0]);
            }
        }
        SelectObject(memory, old);
    }
    if (dib)
        DeleteObject(dib);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return ok;
}

void Settle(DWORD ms)
{
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < ms)
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(10);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
    {
        std::fprintf(stderr, "usage: dialogshot MODULE TEMPLATE-ID OUT.png [SETTLE-MS]\n");
        return 2;
    }
    HMODULE module = LoadLibraryW(Utf8ToWide(argv[1]).c_str());
    if (!module)
    {
        std::fprintf(stderr, "dialogshot: cannot load %s\n", argv[1]);
        return 1;
    }
    const UINT templateId = static_cast<UINT>(std::strtoul(argv[2], nullptr, 10));
    const DWORD settle = argc > 4 ? static_cast<DWORD>(std::strtoul(argv[4], nullptr, 10)) : 500;
    CDialog dialog(templateId, module);
    if (!dialog.Create())
    {
        std::fprintf(stderr, "dialogshot: no dialog template %u in %s\n", templateId, argv[1]);
        return 1;
    }
    dialog.CenterWindow();
    dialog.ShowWindow(SW_SHOW);
    SetForegroundWindow(dialog.GetSafeHwnd());
    Settle(settle);
    dialog.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Settle(100);
    CHostImage image;
    std::string error;
    if (!CaptureWindow(dialog.GetSafeHwnd(), image) || !WritePngFile(argv[3], image, error))
    {
        std::fprintf(stderr, "dialogshot: cannot save %s %s\n", argv[3], error.c_str());
        return 1;
    }
    std::printf("dialogshot: %s (%d x %d)\n", argv[3], image.width, image.height);
    return 0;
}
