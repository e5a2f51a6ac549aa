// Device bitmaps into raster images (win32 only). Handles are opaque here so
// that portable code can name them without Windows headers.
#pragma once

#include "core/JResult.h"

class CRasterImage;

using OsBitmapHandle = void*;   // an HBITMAP
using OsPaletteHandle = void*;  // an HPALETTE

#if defined(_WIN32)
// Reads a bitmap through a bottom-up packed DIB into the image, with the
// colours as seen through the palette (null: on a palette display the
// system palette, else the default palette). Depths of 1, 4 and 8 bits keep
// their indices and colour table; 24 bits stay BGR; every other depth is
// read as 32-bit pixels. 101 for a null bitmap; 102 when the DIB's memory
// block cannot be had; 801 when the bitmap cannot be read (GetObject or
// GetDIBits fails); else the packed-DIB import's result. On success the
// image holds the bitmap.
CJResult BitmapToImage(OsBitmapHandle bitmap, OsPaletteHandle palette, CRasterImage& image);
#endif
