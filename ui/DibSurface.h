// Off-screen 32-bit drawing surface of the skinned controls, and the free
// functions that compose control pictures on it.
//
// Pixels are 32-bit words, blue in the low byte, then green, red and alpha
// (255 opaque, straight alpha), rows top-down with no padding. A surface has
// a position (x, y) in the space it is composed and drawn in; composition
// rectangles are in that space, blit rectangles in surface pixels. Rectangles
// exclude their right and bottom edges.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "core/Geometry.h"

// Layout of the Win32 BITMAPINFOHEADER, so the Windows build can hand it to GDI.
struct CDibHeader
{
    uint32_t size;
    int32_t width;
    int32_t height;
    uint16_t planes;
    uint16_t bitCount;
    uint32_t compression;
    uint32_t sizeImage;
    int32_t xPelsPerMeter;
    int32_t yPelsPerMeter;
    uint32_t clrUsed;
    uint32_t clrImportant;
};
static_assert(sizeof(CDibHeader) == 40, "CDibHeader must match BITMAPINFOHEADER");

// What Draw hands to the device for one clip box: the destination rectangle
// and where in the surface its first pixel lies.
struct CDibDrawArea
{
    CIntRect dest;
    int32_t sourceX;
    int32_t firstRow;
};

class CDibSurface
{
public:
    CDibSurface();
    CDibSurface(uint32_t* pixels, int32_t width, int32_t height, int32_t x, int32_t y, bool owns);
    virtual ~CDibSurface();

    CDibSurface(const CDibSurface&) = delete;
    CDibSurface& operator=(const CDibSurface&) = delete;

    // Attaches an array of width x height pixels (allocated with new[] when
    // owned). Pixels the surface owned before are freed first. A negative
    // size is taken as 0.
    void Init(uint32_t* pixels, int32_t width, int32_t height, int32_t x, int32_t y, bool owns);
    // Frees an owned array and sets the pointer and size to 0.
    virtual void FreePixels();

    // Copies the part inside the device context's clip box (an HDC) to the
    // device at the surface's position. Defined in the Windows build only.
    void Draw(void* deviceContext) const;
    // The area Draw copies for a clip box; false when nothing lies inside it.
    bool GetDrawArea(const CIntRect& clipBox, CDibDrawArea& area) const;

    // Exchanges the first and third byte of every pixel.
    void SwapRedBlue();

    uint32_t* GetPixels() const { return m_pixels; }
    uint32_t* GetRow(int32_t row) const { return m_pixels + static_cast<int64_t>(row) * Width(); }
    uint32_t& At(int32_t px, int32_t py) const { return GetRow(py)[px]; }
    int32_t Width() const { return m_header.width; }
    int32_t Height() const { return m_header.height; }
    // (x, y, x + width, y + height).
    CIntRect GetRect() const;
    const CDibHeader& GetHeader() const { return m_header; }
    bool OwnsPixels() const { return m_owns; }
    int32_t GetX() const { return m_x; }
    int32_t GetY() const { return m_y; }
    void SetPosition(int32_t x, int32_t y)
    {
        m_x = x;
        m_y = y;
    }

private:
    void SetSize(int32_t width, int32_t height);

    uint32_t* m_pixels = nullptr;
    int32_t m_x = 0;
    int32_t m_y = 0;
    CDibHeader m_header;
    bool m_owns = false;
};

// Blends a colour by its own alpha onto a pixel: c = a * 256 / 255 and, per
// colour channel, (colour * c + pixel * (256 - c)) >> 8. The pixel's alpha
// byte stays.
void BlendPixel(uint32_t& pixel, uint32_t colour);

// Antialiased point at real coordinates: the four pixels around it get the
// colour (pixel byte order, top byte ignored) at alphas of their bilinear
// weights times coverage (0..1). Points outside the surface, or with a
// coordinate that is not finite, draw nothing.
void PlotPoint(CDibSurface& surface, double x, double y, uint32_t colour, float coverage);

// Antialiased line along its major axis, a point per whole step with the
// ends weighted by their fractions; dashed draws two steps on, two off.
// Equal ends draw one point.
void DrawLine(CDibSurface& surface, double x0, double y0, double x1, double y1, uint32_t colour, bool dashed,
              float coverage);

// Composes layers into the destination over clip (composition space): each
// pixel starts as the destination's own (useDestination) or the background,
// then the layers are blended on from the last to the first, so the first
// ends on top. Opacity (0..1) scales layer alphas by op = opacity * 255 as
// (op * alpha) >> 8 when op < 255. A null layer ends the list; layers past
// the 32nd are left out.
void CompositeLayers(CDibSurface& dest, const CIntRect& clip, uint32_t background, double opacity, bool useDestination,
                     std::initializer_list<const CDibSurface*> layers);

enum EBlitMode
{
    keBlitCopy = 0,
    keBlitTile = 1,
    keBlitStretch = 2,
};

// Copies, tiles or stretches the source into rect (destination pixels,
// clipped to the destination) with the source's pixel (0, 0) at the clipped
// rectangle's top-left. Other modes do nothing.
void BlitSurface(CDibSurface& dest, const CDibSurface& source, const CIntRect& rect, int mode);

// Every pixel = the colour's low 24 bits with alpha 255.
void FillSurface(CDibSurface& surface, uint32_t colour);
