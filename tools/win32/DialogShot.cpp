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
#include "tools/testhost/win32/WindowCapture.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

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
