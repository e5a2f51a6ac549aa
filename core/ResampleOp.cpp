/*
 * Scales an area of one image into a rectangle of another by picking one kernel and forwarding to
 * it. Run checks the request, Resolve fills in a missing rectangle or area and asks
 * ChooseResampleKernel for the kernel, and Run dispatches on the answer. Resolve changes no
 * member, so one object can run on image pairs of different sizes, with the defaults worked out
 * again for each pair.
 */
#include "core/ResampleOp.h"

#include <cstdint>

#include "core/PixelFormat.h"
#include "core/RasterImage.h"
#include "core/ResampleKernels.h"

EResampleKernel ChooseResampleKernel(int mode, const CIntRect& dstRect, const CDoubleRect& area, bool indexed,
                                     int samples)
{
    const double areaW = area.x1 - area.x0;
    const double areaH = area.y1 - area.y0;
    // In 64 bits: a caller's rectangle may span more than the int range.
    const double dstW = double(int64_t(dstRect.right) - int64_t(dstRect.left));
    const double dstH = double(int64_t(dstRect.bottom) - int64_t(dstRect.top));
    // One axis is enough: a 100 x 100 area into 200 x 50 counts as shrinking, so the automatic
    // modes average it although its width grows.
    const bool shrinking = dstW < areaW || dstH < areaH;
    switch (mode)
    {
    case keResampleAutoNearest: mode = shrinking ? keResampleArea : keResampleNearest; break;
    case keResampleAutoBilinear: mode = shrinking ? keResampleArea : keResampleBilinear; break;
    case keResampleAutoBicubic: mode = shrinking ? keResampleArea : keResampleBicubic; break;
    default: break;
    }
    // Placed after the automatic modes and before the kernel switch, so it overrides even an
    // unknown mode, which would otherwise run nothing. Palette indices cannot be blended: the mean
    // of two indices names an unrelated colour.
    if (indexed)
        mode = keResampleNearest;
    switch (mode)
    {
    case keResampleNearest: return keResampleKernelNearest;
    case keResampleBilinear: return keResampleKernelBilinear;
    case keResampleBicubic: return keResampleKernelBicubic;
    case keResampleArea:
    {
        const double xRatio = areaW / dstW;
        const double yRatio = areaH / dstH;
        // Both axes must reach 2.0: with samples > 0, 100 x 100 into 50 x 50 supersamples, while
        // 100 x 100 into 50 x 60 has a y ratio of about 1.67 and averages.
        return samples > 0 && xRatio >= 2.0 && yRatio >= 2.0 ? keResampleKernelSupersample : keResampleKernelArea;
    }
    default: return keResampleKernelNone;
    }
}

CResampleOp::CResampleOp(int resampleMode, const CIntRect* destRect, const CDoubleRect* sourceArea, int sampleCount)
    : CImageOp(keImageOpResample), dstRect(destRect != nullptr ? *destRect : CIntRect{0, 0, 0, 0}),
      srcArea(sourceArea != nullptr ? *sourceArea : CDoubleRect{0.0, 0.0, 0.0, 0.0}), mode(resampleMode),
      samples(sampleCount)
{
}

EResampleKernel CResampleOp::Resolve(const CRasterImage& dst, const CRasterImage& src, CIntRect* rect,
                                     CDoubleRect* sourceArea) const
{
    // An area with just one usable extent is dropped as a whole; its good axis is not kept.
    if (CountDoubleRectAxes(&srcArea) == 2)
        *sourceArea = srcArea;
    else
        *sourceArea = CDoubleRect{0.0, 0.0, static_cast<double>(src.GetWidth()), static_cast<double>(src.GetHeight())};
    *rect = dstRect.IsEmpty() ? CIntRect{0, 0, dst.GetWidth(), dst.GetHeight()} : dstRect;
    const bool indexed = CPixelFormat(dst.GetViewFormat()).IsIndexed() || CPixelFormat(src.GetViewFormat()).IsIndexed();
    return ChooseResampleKernel(mode, *rect, *sourceArea, indexed, samples);
}

int CResampleOp::Run(CImageOpRequest* request)
{
    if (request == nullptr || request->dst == nullptr || request->src == nullptr)
        return keErrInvalidArgument;
    CRasterImage* dst = request->dst;
    const CRasterImage* src = request->src;
    CIntRect rect;
    CDoubleRect a;
    switch (Resolve(*dst, *src, &rect, &a))
    {
    case keResampleKernelNearest: return ResampleNearest(dst, src, &rect, &a, progress);
    case keResampleKernelBilinear: return ResampleBilinear(dst, src, &rect, &a, progress);
    case keResampleKernelBicubic: return ResampleBicubic(dst, src, &rect, &a, progress);
    case keResampleKernelArea: return ResampleArea(dst, src, &rect, &a, progress);
    case keResampleKernelSupersample: return ResampleSupersample(dst, src, &rect, &a, samples, progress);
    case keResampleKernelNone: break;
    }
    return 0;
}
