// Helpers the skinned controls share for their class-wide drawing surfaces.
#pragma once

#include <cstdint>

#include "ui/DibSurface.h"

// A COLORREF (red low) as a surface pixel (blue low), opaque.
inline uint32_t PixelFromColorRef(uint32_t colour)
{
    return 0xFF000000u | ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
}

// Gives the surface its own pixels of that size, reallocating only when the
// size changes. False when the size is not positive.
inline bool EnsureSurfaceSize(CDibSurface& surface, int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0)
        return false;
    if (surface.OwnsPixels() && surface.Width() == width && surface.Height() == height)
        return true;
    surface.Init(new uint32_t[static_cast<size_t>(width) * static_cast<size_t>(height)](), width, height, 0, 0, true);
    return true;
}
