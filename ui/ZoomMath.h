// Zoom arithmetic of the preview views: the zoom table, the fit and centring
// of an image in a client area, and the mapping between client and image
// coordinates.
//
// Units: client coordinates are pixels of the view's client area; scroll
// positions are pixels of the zoomed image; image coordinates are pixels of
// the working image. A zoomed size is ToNearestIntD(ceil(size x zoom)) for
// centring and drawing, ToNearestInt(size x zoom) for scrolling.
#pragma once

#include <cstdint>

// Layout-compatible with the Win32 POINT.
struct CViewPoint
{
    int32_t x;
    int32_t y;
};

struct CViewSize
{
    int32_t cx;
    int32_t cy;
};

// The view's mapping at one zoom: scroll position and centring offset.
struct CZoomFrame
{
    double zoom;
    CViewPoint scroll;
    CViewPoint offset;
};

constexpr int kZoomTableSize = 21;
// Ascending; 1 is entry 10.
extern const double kZoomTable[kZoomTableSize];

// Nearest integer, ties to even; beyond the 32-bit range saturates, NaN gives 0.
int32_t ToNearestInt(float value);
// The same for a double narrowed to single precision first.
int32_t ToNearestIntD(double value);

// The next table zoom above `zoom` (or below it with `out`); `zoom` itself
// when there is none.
double NextTableZoom(double zoom, bool out);

// The largest zoom at which the whole image fits the client area (it may
// exceed 1): ch / h when w / h < cw / ch, else cw / w. 1 without an image;
// the smallest table zoom for an empty client area.
double GetFitZoom(CViewSize image, CViewSize client);

// ToNearestIntD(ceil(size x zoom)) per axis.
CViewSize ZoomedDrawSize(CViewSize image, double zoom);
// ToNearestInt(size x zoom) per axis: the scroll sizes.
CViewSize ZoomedScrollSize(CViewSize image, double zoom);

// Per axis (client - zoomed) / 2 while the zoomed image is the smaller, else
// 0; (0, 0) without centring.
CViewPoint GetCentringOffset(CViewSize image, double zoom, CViewSize client, bool centring);

// (point + scroll - offset) / zoom, truncated toward zero.
CViewPoint ClientToImage(const CZoomFrame& frame, CViewPoint point);
// trunc(point x zoom) - scroll + offset.
CViewPoint ImageToClient(const CZoomFrame& frame, CViewPoint point);

// Scroll position that brings the image point under `anchor` (client
// coordinates, mapped with `before`) to the centre of the client area at
// `after`'s zoom and offset; 0 on an axis where the zoomed size is smaller
// than the client, never negative.
CViewPoint AnchoredScrollPosition(const CZoomFrame& before, const CZoomFrame& after, CViewPoint anchor,
                                  CViewSize scrollSize, CViewSize client);

// The largest scroll position per axis: scroll size - client, at least 0.
CViewPoint LargestScrollPosition(CViewSize scrollSize, CViewSize client);
