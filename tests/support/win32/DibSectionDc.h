#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

// A memory device context over a top-down 32-bit DIB section, every pixel
// set to `fill` so untouched pixels show.
class CDibSectionDc
{
public:
    CDibSectionDc(int width, int height, uint32_t fill) : m_width(width), m_height(height)
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        m_dc = CreateCompatibleDC(nullptr);
        m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_bits), nullptr, 0);
        m_old = SelectObject(m_dc, m_bitmap);
        for (int i = 0; i < width * height; ++i)
            m_bits[i] = fill;
    }
    ~CDibSectionDc()
    {
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    CDibSectionDc(const CDibSectionDc&) = delete;
    CDibSectionDc& operator=(const CDibSectionDc&) = delete;

    HDC Dc() const { return m_dc; }
    // 0x00RRGGBB, after the device's pending drawing is flushed.
    uint32_t At(int x, int y) const
    {
        GdiFlush();
        return m_bits[y * m_width + x] & 0x00FFFFFFu;
    }
    // Every pixel as stored, top row first.
    std::vector<uint32_t> Pixels() const
    {
        GdiFlush();
        return std::vector<uint32_t>(m_bits, m_bits + m_width * m_height);
    }

private:
    int m_width;
    int m_height;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
    uint32_t* m_bits = nullptr;
};

// A window's client pixels as it paints them for WM_PRINTCLIENT onto black.
inline std::vector<uint32_t> PrintClient(HWND hwnd)
{
    RECT client = {};
    ::GetClientRect(hwnd, &client);
    CDibSectionDc target(client.right, client.bottom, 0);
    ::SendMessageW(hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(target.Dc()), PRF_CLIENT);
    return target.Pixels();
}
