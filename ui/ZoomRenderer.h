// The preview's zoom renderer: nearest-neighbour zooming in steps of
// 1/10000, transparency over a checkerboard, unselected pixels tinted.
//
// Coordinates: a zoomed pixel x shows source column x x 10000 / step with
// step = trunc(zoom x 10000) (at least 1), clamped to the last column; rows
// likewise. Rectangles `s` are source pixels, `visible` and the output are
// in zoomed image coordinates (0, 0 is the zoomed image's top-left pixel).
// Errors of the imaging library are thrown as CJException.
#pragma once

#include "core/Geometry.h"
#include "core/RasterImage.h"
#include "ui/ZoomMath.h"

#include <cstdint>

// Colours of the blended renderer.
struct CZoomColours
{
    int cell = 10;                    // checker cell side in output pixels
    uint32_t checker1 = 0xffffff;     // 0x00BBGGRR, the odd cells
    uint32_t checker2 = 0xc3cdd0;     // the even cells, the first among them
    uint32_t maskTint = 0x7f0000ffu;  // bytes from the highest: alpha, blue, green, red
};

// The step of a zoom in 1/10000 pixels, at least 1.
int64_t ZoomStepOf(double zoom);

// Copies zoomed pixels of s inside `visible` into a new output image in a
// one- or three-byte layout (Index1 and Grey as Grey, Index4 and Index8 as
// BGR, other formats as stored). False, with the output left alone, when
// nothing is visible; else the output's origin in zoomed coordinates.
bool RenderNearest(CRasterImage& source, const CIntRect& s, const CIntRect& visible, double zoom, CRasterImage& output,
                   CViewPoint& origin);

// As RenderNearest into a BGR output, the source viewed as BGRA over the
// checkerboard and, when the mask (Grey, the source's size) has pixels,
// tinted where the mask is below 255.
bool RenderBlended(CRasterImage& source, CRasterImage* mask, const CIntRect& s, const CIntRect& visible, double zoom,
                   CRasterImage& output, CViewPoint& origin, const CZoomColours& colours);

// What a repaint renders: the clip box (client logical coordinates) meets
// the zoomed image placed at `offset`; the source pixels under it go through
// RenderNearest when the image has no alpha and there is no mask with
// pixels, else through RenderBlended. Returns the source rectangle used
// (empty for an empty clip); `rendered` tells whether the output holds
// pixels, to be drawn at offset + origin.
CIntRect RenderZoomed(CRasterImage& image, CRasterImage* mask, double zoom, CViewPoint offset, const CIntRect& clip,
                      const CIntRect& visible, const CZoomColours& colours, CRasterImage& output, CViewPoint& origin,
                      bool& rendered);
