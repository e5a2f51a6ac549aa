// The resample operation: scales an area of the source into a rectangle of
// the destination with a kernel of core/ResampleKernels.h, chosen once per
// run:
//   1. area: srcArea when both its extents are at least 1e-8, else the whole
//      source view; rectangle: dstRect unless empty, else the whole
//      destination view;
//   2. shrinking: the rectangle is narrower or shorter than the area;
//   3. the automatic modes take area averaging when shrinking, else their
//      kernel (90 nearest, 91 bilinear, 92 bicubic);
//   4. an indexed source or destination view is always scaled by nearest;
//   5. mode 3 supersamples when samples > 0 and both ratios (area over
//      rectangle) are at least 2.0, else averages; other unknown modes run
//      nothing and succeed.
#pragma once

#include "core/Geometry.h"
#include "core/ImageOp.h"

enum : int
{
    keResampleNearest = 0,
    keResampleBilinear = 1,
    keResampleBicubic = 2,
    keResampleArea = 3,
    keResampleAutoNearest = 90,   // 'Z'
    keResampleAutoBilinear = 91,  // '['
    keResampleAutoBicubic = 92,   // '\'
};

// The kernel a run uses.
enum EResampleKernel : int
{
    keResampleKernelNone = -1,
    keResampleKernelNearest = 0,
    keResampleKernelBilinear = 1,
    keResampleKernelBicubic = 2,
    keResampleKernelArea = 3,
    keResampleKernelSupersample = 4,
};

// Steps 2 to 5 above for a resolved rectangle and area.
EResampleKernel ChooseResampleKernel(int mode, const CIntRect& dstRect, const CDoubleRect& area, bool indexed,
                                     int samples);

class CResampleOp : public CImageOp
{
public:
    // A null rectangle is empty (the whole destination), a null area all
    // zero (the whole source).
    CResampleOp(int resampleMode, const CIntRect* destRect = nullptr, const CDoubleRect* sourceArea = nullptr,
                int sampleCount = 0);

    bool IsAvailable() const override { return true; }
    // Reads only the request's dst and src; returns the kernel's code (101
    // for a null request, destination or source).
    int Run(CImageOpRequest* request) override;

    // The rectangle, area and kernel a run on these images uses.
    EResampleKernel Resolve(const CRasterImage& dst, const CRasterImage& src, CIntRect* rect,
                            CDoubleRect* sourceArea) const;

    CIntRect dstRect;     // empty: the whole destination view
    CDoubleRect srcArea;  // source pixels, right and bottom exclusive; zero: the whole source
    int mode;             // keResample*
    int samples;          // supersampling samples per pixel; 0 or less: none requested
};
