// The resample operation: every mode, rectangles and areas of any value,
// sample counts and format pairs.
#include "fuzz/FuzzSupport.h"

#include "core/JResult.h"
#include "core/PixelFormat.h"
#include "core/RasterImage.h"
#include "core/ResampleOp.h"
#include "core/RowAccess.h"

namespace
{

// One draw in eight is any int32_t. The others reach two past either end, so a limit of 40 gives
// -2 to 42. Sides are drawn one by one, so a rectangle can come out empty or reversed.
int32_t ConsumeSide(FuzzedDataProvider& in, int32_t limit)
{
    if (in.ConsumeIntegralInRange<int>(0, 7) == 0)
        return in.ConsumeIntegral<int32_t>();
    return in.ConsumeIntegralInRange<int32_t>(-2, limit + 2);
}

// The counterpart of ConsumeSide for fractional edges. The wide draw covers the whole range of
// finite doubles.
double ConsumeEdge(FuzzedDataProvider& in, double limit)
{
    if (in.ConsumeIntegralInRange<int>(0, 7) == 0)
        return in.ConsumeFloatingPoint<double>();
    return in.ConsumeFloatingPointInRange(-2.0, limit + 2.0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartLibraryOnce();
    FuzzedDataProvider in(data, size);
    static const int kModes[] = {0, 1, 2, 3, 90, 91, 92};
    const int mode = PickOrAny(in, kModes);
    const int dstFormat = in.ConsumeIntegralInRange<int>(1, 19);
    const int srcFormat = in.ConsumeIntegralInRange<int>(1, 19);
    const int dw = in.ConsumeIntegralInRange<int>(1, 40), dh = in.ConsumeIntegralInRange<int>(1, 40);
    const int sw = in.ConsumeIntegralInRange<int>(1, 40), sh = in.ConsumeIntegralInRange<int>(1, 40);
    CIntRect rect{0, 0, 0, 0};
    const bool hasRect = in.ConsumeBool();
    // Braced initialisers are evaluated left to right, so the same input always gives the same
    // rectangle. Its sides are drawn around the destination's size, those of the area around the
    // source's.
    if (hasRect)
        rect = CIntRect{ConsumeSide(in, dw), ConsumeSide(in, dh), ConsumeSide(in, dw), ConsumeSide(in, dh)};
    CDoubleRect area{0.0, 0.0, 0.0, 0.0};
    const bool hasArea = in.ConsumeBool();
    if (hasArea)
        area = CDoubleRect{ConsumeEdge(in, sw), ConsumeEdge(in, sh), ConsumeEdge(in, sw), ConsumeEdge(in, sh)};
    const int samples = in.ConsumeIntegralInRange<int>(-1, 20);

    CRasterImage dst;
    CRasterImage src;
    try
    {
        if (dst.Create(dw, dh, dstFormat).GetCode() != keErrNone ||
            src.Create(sw, sh, srcFormat).GetCode() != keErrNone)
            return 0;
        // Only the source takes fuzz bytes. The row length is rounded up to whole bytes, so 3
        // pixels at 4 bits give (12 + 7) / 8 = 2.
        const int bytes = (sw * CPixelFormat(srcFormat).BitsPerPixel() + 7) / 8;
        for (int y = 0; y < sh; ++y)
        {
            CRowLock row(src, y);
            for (int i = 0; i < bytes; ++i)
                row.GetPixels()[i] = in.ConsumeIntegral<uint8_t>();
        }
        // A null pointer stands for a rectangle or area that was not drawn, which differs from
        // passing one with all sides zero.
        CResampleOp op(mode, hasRect ? &rect : nullptr, hasArea ? &area : nullptr, samples);
        op.ApplyToImage(&dst, &src).GetCode();
    }
    catch (const CJException&)
    {
    }
    return 0;
}
