/*
 * Copies the window's rectangle from the screen into a 32-bit bitmap and converts it to an RGB
 * image, so anything lying over the window is captured too.
 */
#include "tools/testhost/win32/WindowCapture.h"

bool CaptureWindow(HWND hwnd, CHostImage& image)
{
    // Zeroed, so that a failed GetWindowRect leaves an empty size and ends in false below.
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
        // GDI may batch its drawing; the bits may be read directly only after a flush.
        GdiFlush();
        image.Reset(width, height, 3, 8);
        const auto* pixels = static_cast<const uint8_t*>(bits);
        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                // Rows of 32-bit pixels need no padding: at width 10, pixel (2, 1) starts at byte
                // 48. The bytes run blue, green, red.
                const uint8_t* p = pixels + (size_t(y) * size_t(width) + size_t(x)) * 4;
                image.Set(x, y, 0, p[2]);
                image.Set(x, y, 1, p[1]);
                image.Set(x, y, 2, p[0]);
            }
        }
        // A bitmap still selected into a context cannot be deleted, so the old one goes back
        // first.
        SelectObject(memory, old);
    }
    if (dib)
        DeleteObject(dib);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return ok;
}
