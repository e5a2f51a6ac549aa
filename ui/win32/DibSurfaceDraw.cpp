#include "ui/DibSurface.h"

#include <windows.h>

#include <cstring>

void CDibSurface::Draw(void* deviceContext) const
{
    HDC dc = static_cast<HDC>(deviceContext);
    RECT clip;
    if (dc == nullptr || GetClipBox(dc, &clip) == ERROR)
        return;
    CDibDrawArea area;
    if (!GetDrawArea(CIntRect{clip.left, clip.top, clip.right, clip.bottom}, area))
        return;
    // Only the rows drawn are handed over, as a top-down bitmap of their own
    // whose every scan line is used: with a partial range of scan lines,
    // top-down bitmaps are placed differently by different systems.
    const int32_t rows = area.dest.Height();
    BITMAPINFO info;
    static_assert(sizeof(info.bmiHeader) == sizeof(CDibHeader), "header layouts differ");
    std::memcpy(&info.bmiHeader, &GetHeader(), sizeof(CDibHeader));
    info.bmiHeader.biHeight = -rows;
    info.bmiHeader.biSizeImage = static_cast<DWORD>(Width()) * static_cast<DWORD>(rows) * 4u;
    SetDIBitsToDevice(dc, area.dest.left, area.dest.top, static_cast<DWORD>(area.dest.Width()),
                      static_cast<DWORD>(rows), area.sourceX, 0, 0, static_cast<UINT>(rows), GetRow(area.firstRow),
                      &info, DIB_RGB_COLORS);
}
