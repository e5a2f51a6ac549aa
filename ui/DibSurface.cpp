#include "ui/DibSurface.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr uint32_t kColourMask = 0x00FFFFFFu;
constexpr uint32_t kOpaque = 0xFF000000u;
constexpr int kMaxLayers = 32;

bool HasPixels(const CDibSurface& surface)
{
    return surface.GetPixels() != nullptr && surface.Width() > 0 && surface.Height() > 0;
}
}  // namespace

CDibSurface::CDibSurface()
{
    m_header = CDibHeader{40, 0, 0, 1, 32, 0, 0, 72, 72, 0, 0};
}

CDibSurface::CDibSurface(uint32_t* pixels, int32_t width, int32_t height, int32_t x, int32_t y, bool owns)
    : CDibSurface()
{
    Init(pixels, width, height, x, y, owns);
}

CDibSurface::~CDibSurface()
{
    if (m_owns)
        delete[] m_pixels;
}

void CDibSurface::Init(uint32_t* pixels, int32_t width, int32_t height, int32_t x, int32_t y, bool owns)
{
    // Re-initialising with a new array must not leak the one owned so far.
    if (m_owns && m_pixels != pixels)
        delete[] m_pixels;
    m_pixels = pixels;
    m_owns = owns;
    m_x = x;
    m_y = y;
    SetSize(width, height);
}

void CDibSurface::FreePixels()
{
    if (!m_owns || m_pixels == nullptr)
        return;
    delete[] m_pixels;
    m_pixels = nullptr;
    SetSize(0, 0);
}

void CDibSurface::SetSize(int32_t width, int32_t height)
{
    m_header.width = std::max(width, 0);
    m_header.height = std::max(height, 0);
    const uint64_t bytes = static_cast<uint64_t>(m_header.width) * static_cast<uint64_t>(m_header.height) * 4u;
    m_header.sizeImage = bytes > UINT32_MAX ? 0u : static_cast<uint32_t>(bytes);
}

CIntRect CDibSurface::GetRect() const
{
    return CIntRect{m_x, m_y, m_x + Width(), m_y + Height()};
}

bool CDibSurface::GetDrawArea(const CIntRect& clipBox, CDibDrawArea& area) const
{
    if (!HasPixels(*this) || clipBox.IsEmpty())
        return false;
    const CIntRect bounds = GetRect();
    if (!IntersectRects(&area.dest, &bounds, &clipBox))
        return false;
    area.sourceX = area.dest.left - m_x;
    area.firstRow = area.dest.top - m_y;
    return true;
}

void CDibSurface::SwapRedBlue()
{
    if (!HasPixels(*this))
        return;
    const int64_t count = static_cast<int64_t>(Width()) * Height();
    for (int64_t i = 0; i < count; ++i)
    {
        const uint32_t p = m_pixels[i];
        m_pixels[i] = (p & 0xFF00FF00u) | ((p & 0xFFu) << 16) | ((p >> 16) & 0xFFu);
    }
}

void BlendPixel(uint32_t& pixel, uint32_t colour)
{
    const uint32_t c = (colour >> 24) * 256u / 255u;
    uint32_t result = pixel & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8)
    {
        const uint32_t top = (colour >> shift) & 0xFFu;
        const uint32_t under = (pixel >> shift) & 0xFFu;
        result |= ((top * c + under * (256u - c)) >> 8) << shift;
    }
    pixel = result;
}

void PlotPoint(CDibSurface& surface, double x, double y, uint32_t colour, float coverage)
{
    // Written so that NaN fails every comparison and draws nothing.
    if (!HasPixels(surface) || !(x >= 0.0 && y >= 0.0 && x <= surface.Width() - 1 && y <= surface.Height() - 1))
        return;
    if (!(coverage > 0.0f))
        return;
    const double cov = std::min(coverage, 1.0f);
    const int32_t xi = static_cast<int32_t>(x);
    const int32_t yi = static_cast<int32_t>(y);
    const double fx = x - xi;
    const double fy = y - yi;
    const struct
    {
        int32_t dx, dy;
        double weight;
    } taps[4] = {
        {0, 0, (1.0 - fx) * (1.0 - fy) * cov},
        {1, 0, fx * (1.0 - fy) * cov},
        {1, 1, fx * fy * cov},
        {0, 1, (1.0 - fx) * fy * cov},
    };
    colour &= kColourMask;
    for (const auto& tap : taps)
    {
        // A zero weight writes nothing, so a point on the last row or
        // column never reaches past it.
        const uint32_t alpha = static_cast<uint32_t>(tap.weight * 255.0);
        if (alpha != 0)
            BlendPixel(surface.At(xi + tap.dx, yi + tap.dy), (alpha << 24) | colour);
    }
}

void DrawLine(CDibSurface& surface, double x0, double y0, double x1, double y1, uint32_t colour, bool dashed,
              float coverage)
{
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
        return;
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    if (dx == 0.0 && dy == 0.0)
    {
        PlotPoint(surface, x0, y0, colour, coverage);
        return;
    }
    // Walks the major axis (a) and derives the minor one (b).
    const bool xMajor = std::fabs(dx) > std::fabs(dy);
    double a0 = xMajor ? x0 : y0, b0 = xMajor ? y0 : x0;
    double a1 = xMajor ? x1 : y1, b1 = xMajor ? y1 : x1;
    if (a0 > a1)
    {
        std::swap(a0, a1);
        std::swap(b0, b1);
    }
    const auto plot = [&](double a, double b, double cov) {
        if (xMajor)
            PlotPoint(surface, a, b, colour, static_cast<float>(cov));
        else
            PlotPoint(surface, b, a, colour, static_cast<float>(cov));
    };
    const double slope = (b1 - b0) / (a1 - a0);
    const double first = std::trunc(a0);
    const double last = std::trunc(a1);
    plot(first, b0, coverage * (first + 1.0 - a0));

    // Steps outside the surface draw nothing; the walk skips them so that
    // far-off ends cost nothing. The dash pattern depends on the step alone.
    const double extent = xMajor ? surface.Width() : surface.Height();
    const int64_t from = static_cast<int64_t>(std::clamp(first + 1.0, 0.0, extent));
    const int64_t to = static_cast<int64_t>(std::clamp(last, -1.0, extent - 1.0));
    for (int64_t k = from; k <= to; ++k)
    {
        if (!dashed || (k / 2) % 2 == 0)
            plot(static_cast<double>(k), b0 + slope * (static_cast<double>(k) - a0), coverage);
    }
    plot(last + 1.0, b1, coverage * (a1 - last));
}

void CompositeLayers(CDibSurface& dest, const CIntRect& clip, uint32_t background, double opacity, bool useDestination,
                     std::initializer_list<const CDibSurface*> layers)
{
    const CDibSurface* list[kMaxLayers];
    int count = 0;
    for (const CDibSurface* layer : layers)
    {
        if (layer == nullptr || count == kMaxLayers)
            break;
        list[count++] = layer;
    }
    if (count == 0 || !HasPixels(dest))
        return;
    // Opacity outside 0..1 (or NaN) is held to it before the conversion.
    const uint32_t op = opacity >= 1.0 ? 255u : (opacity > 0.0 ? static_cast<uint32_t>(opacity * 255.0) : 0u);
    const CIntRect destRect = dest.GetRect();
    CIntRect area;
    if (!IntersectRects(&area, &clip, &destRect))
        return;
    for (int32_t py = area.top; py < area.bottom; ++py)
    {
        uint32_t* row = dest.GetRow(py - dest.GetY());
        for (int32_t px = area.left; px < area.right; ++px)
        {
            uint32_t& target = row[px - dest.GetX()];
            uint32_t base = useDestination ? target : background;
            for (int i = count - 1; i >= 0; --i)
            {
                const CDibSurface& layer = *list[i];
                const int32_t lx = px - layer.GetX();
                const int32_t ly = py - layer.GetY();
                if (!HasPixels(layer) || lx < 0 || ly < 0 || lx >= layer.Width() || ly >= layer.Height())
                    continue;
                uint32_t p = layer.At(lx, ly);
                if (op < 255u)
                    p = (p & kColourMask) | (((op * (p >> 24)) >> 8) << 24);
                BlendPixel(base, p);
            }
            target = base;
        }
    }
}

void BlitSurface(CDibSurface& dest, const CDibSurface& source, const CIntRect& rect, int mode)
{
    if (rect.IsEmpty() || !HasPixels(dest) || !HasPixels(source))
        return;
    const CIntRect bounds = {0, 0, dest.Width(), dest.Height()};
    CIntRect r;
    if (!IntersectRects(&r, &rect, &bounds))
        return;
    const int32_t width = r.Width();
    const int32_t height = r.Height();
    const int32_t sw = source.Width();
    const int32_t sh = source.Height();
    switch (mode)
    {
    case keBlitCopy:
    {
        const int32_t cw = std::min(width, sw);
        const int32_t ch = std::min(height, sh);
        for (int32_t row = 0; row < ch; ++row)
            std::memmove(dest.GetRow(r.top + row) + r.left, source.GetRow(row), static_cast<size_t>(cw) * 4u);
        break;
    }
    case keBlitTile:
        for (int32_t row = 0; row < height; ++row)
        {
            uint32_t* out = dest.GetRow(r.top + row) + r.left;
            const uint32_t* in = source.GetRow(row % sh);
            for (int32_t done = 0; done < width; done += sw)
                std::memmove(out + done, in, static_cast<size_t>(std::min(sw, width - done)) * 4u);
        }
        break;
    case keBlitStretch:
        for (int32_t row = 0; row < height; ++row)
        {
            uint32_t* out = dest.GetRow(r.top + row) + r.left;
            const uint32_t* in = source.GetRow(static_cast<int32_t>(static_cast<int64_t>(sh) * row / height));
            for (int32_t col = 0; col < width; ++col)
                out[col] = in[static_cast<int64_t>(sw) * col / width];
        }
        break;
    default: break;
    }
}

void FillSurface(CDibSurface& surface, uint32_t colour)
{
    if (!HasPixels(surface))
        return;
    const uint32_t value = (colour & kColourMask) | kOpaque;
    uint32_t* first = surface.GetRow(0);
    std::fill(first, first + surface.Width(), value);
    for (int32_t row = 1; row < surface.Height(); ++row)
        std::memcpy(surface.GetRow(row), first, static_cast<size_t>(surface.Width()) * 4u);
}
