/*
 * Runs an image operation and turns its integer code into a CJResult, with an optional masked path
 * around it. Without a mask, Apply lets the derived class's Run write the destination directly;
 * with one, ApplyMasked saves the base pixels, lets Run write, then blends the outcome back row by
 * row. ApplyToImage builds a request for the whole destination and calls Run itself. Cost
 * estimates draw on a process-wide clock setting that has no lock.
 */
#include "core/ImageOp.h"

#include "core/Progress.h"

#include "core/PixelFormat.h"
#include "core/RasterImage.h"
#include "core/RowAccess.h"
#include "core/RowBlend.h"
#include "core/RowChannel.h"
#include "core/RowCopy.h"
#include "core/RowMask.h"
#include "core/RowPipe.h"

namespace
{
double g_imageOpCpuMhz = 0.0;  // 0: the default

// Right and bottom are exclusive: (0, 0, 100, 50) fits a 100 x 50 image exactly. An inverted
// rectangle is not rejected here; ApplyMasked tests width and height beforehand.
bool RectInside(const CIntRect& r, const CRasterImage& image)
{
    return r.left >= 0 && r.top >= 0 && r.right <= image.GetWidth() && r.bottom <= image.GetHeight();
}

CJResult ResultOf(int code)
{
    CJResult result;
    if (code != 0)
        result.Assign(code);
    return result;
}
}  // namespace

void SetImageOpCpuMhz(double mhz)
{
    // A NaN fails the comparison too and so clears the setting.
    g_imageOpCpuMhz = mhz > 0.0 ? mhz : 0.0;
}

double GetImageOpCpuMhz()
{
    if (g_imageOpCpuMhz > 0.0)
        return g_imageOpCpuMhz;
    const double measured = GetMeasuredCpuMhz();
    return measured > 0.0 ? measured : kDefaultImageOpCpuMhz;
}

// ---- CImageOpRequest -------------------------------------------------------------

void CImageOpRequest::Init()
{
    imageRect = regionRect = areaRect = targetRect = CIntRect{0, 0, 0, 0};
    dst = nullptr;
    src = nullptr;
    mask = nullptr;
    reserved0 = 0;
    for (int& r : reserved)
        r = 0;
    keepAlpha = 0;
    scale = 1.0;
}

// ---- CImageOp --------------------------------------------------------------------

CImageOp::CImageOp(int opType) : area{0.0, 0.0, 1.0, 1.0}, cyclesPerPixel(60.0), type(opType), progress(nullptr) {}

CImageOp::~CImageOp() = default;

bool CImageOp::MapArea(CDoubleRect* out, const CDoubleRect* in) const
{
    *out = *in;
    return true;
}

double CImageOp::EstimateSeconds(int width, int height, int) const
{
    // With 60 cycles per pixel and a 1000 MHz clock, 1000 x 1000 pixels give 60,000,000 /
    // 1,000,000,000 = 0.06 seconds. The product is formed in doubles, so large sizes do not
    // overflow an int.
    return static_cast<double>(width) * static_cast<double>(height) * cyclesPerPixel / (GetImageOpCpuMhz() * 1000000.0);
}

CJResult CImageOp::Apply(CImageOpRequest* request)
{
    if (request == nullptr)
        return ResultOf(keErrInvalidArgument);
    const int code = request->mask != nullptr ? ApplyMasked(request) : Run(request);
    return ResultOf(code);
}

CJResult CImageOp::ApplyToImage(CRasterImage* dst, const CRasterImage* src)
{
    if (dst == nullptr)
        return ResultOf(keErrInvalidArgument);
    // The request has no member initialisers, so Init must come before the fields are filled; it
    // also leaves the mask null and targetRect empty.
    CImageOpRequest request;
    request.Init();
    request.imageRect = CIntRect{0, 0, dst->GetWidth(), dst->GetHeight()};
    request.regionRect = request.imageRect;
    request.areaRect = request.imageRect;
    request.dst = dst;
    request.src = src;
    return ResultOf(Run(&request));
}

int CImageOp::ApplyMasked(CImageOpRequest* request)
{
    if (request == nullptr || request->dst == nullptr || request->mask == nullptr)
        return keErrInvalidArgument;
    CRasterImage& dst = *request->dst;
    const CRasterImage& mask = *request->mask;
    const CIntRect target = request->targetRect;
    const int w = target.Width();
    const int h = target.Height();
    if (w < 1 || h < 1)
        return keErrInvalidArgument;
    const CRasterImage& base = request->src != nullptr ? *request->src : dst;
    const CPixelFormat dstFormat(dst.GetViewFormat());
    // The row pipes carry no palettes, so an indexed destination cannot be
    // converted back; the rectangle and the mask must lie inside their images.
    if (!dst.HasPixels() || !base.HasPixels() || !mask.HasPixels() || dstFormat.IsIndexed() ||
        dstFormat.BitsPerPixel() < 8 || !RectInside(target, dst) || !RectInside(target, base) || mask.GetWidth() < w ||
        mask.GetHeight() < h)
        return keErrInvalidArgument;

    // Blending needs an alpha channel to carry the mask, even if the destination has none.
    const CPixelFormat work = dstFormat.WithAlpha();
    const int alphaFormat = work.Is16BitPerChannel() ? keFormatGrey_u16 : keFormatGrey;
    const bool keepAlpha = request->keepAlpha != 0;

    CRowOpCopy copy;
    CRowOpMask maskOp(255, 0);
    CRowOpBlend over(keCompositeOver);
    CRowOpChannelGet getAlpha(keChannelAlpha);
    CRowOpChannelSet setAlpha(keChannelAlpha);
    CRowPipe toWork(&copy, work.Code(), dstFormat.Code(), w);
    CRowPipe maskRow(&maskOp, work.Code(), mask.GetViewFormat(), w);
    CRowPipe blend(&over, work.Code(), work.Code(), w);
    CRowPipe fromWork(&copy, dstFormat.Code(), work.Code(), w);
    CRowPipe saveAlpha(&getAlpha, alphaFormat, work.Code(), w);
    CRowPipe restoreAlpha(&setAlpha, work.Code(), alphaFormat, w);
    // A pipe bound to nothing would leave its rows unchanged and report success.
    if (!toWork.IsBound() || !maskRow.IsBound() || !blend.IsBound() || !fromWork.IsBound() ||
        (keepAlpha && (!saveAlpha.IsBound() || !restoreAlpha.IsBound())))
        return keErrInvalidArgument;

    CByteBuffer rowBuffer;
    CByteBuffer alphaBuffer;
    // Bits are rounded up to whole bytes: 100 pixels at 32 bits take (3200 + 7) / 8 = 400. Two
    // bytes per pixel hold the alpha row at either 8 or 16 bits per channel.
    if (rowBuffer.Allocate((w * work.BitsPerPixel() + 7) / 8) != 0 || alphaBuffer.Allocate(2 * w) != 0)
        return keErrOutOfMemory;

    CRasterImage temp;
    {
        CJResult created = temp.Create(w, h, work.Code());
        if (const int code = created.GetCode())
            CJException(code).Throw();
    }
    // Must precede Run: without a source the base is the destination itself, and Run would
    // overwrite the pixels to be kept.
    if (!CopyImageRect(temp, CIntRect{0, 0, w, h}, base, target))
        return keErrInvalidArgument;

    const int code = Run(request);
    if (code != 0)
        return code;

    // Byte position of the target's left edge: left 10 at 24 bits per pixel gives 240 / 8 = 30.
    const size_t offset = static_cast<size_t>(target.left) * dstFormat.BitsPerPixel() / 8;
    for (int i = 0; i < h; ++i)
    {
        // Only the destination is addressed through targetRect; the mask and the temporary image
        // start at the target's top-left, hence plain i.
        CRowLock dstRow(dst, target.top + i);
        CRowLock maskLock(mask, i);
        CRowLock tempRow(temp, i);
        uint8_t* d = dstRow.GetPixels() + offset;
        uint8_t* t = tempRow.GetPixels();
        bool ok = toWork.Run(w, rowBuffer.data, d) && maskRow.Run(w, rowBuffer.data, maskLock.GetPixels());
        // The blend writes into the temporary row, so its alpha has to be saved first and put back
        // before the row is converted.
        if (keepAlpha)
            ok = ok && saveAlpha.Run(w, alphaBuffer.data, t) && blend.Run(w, t, rowBuffer.data) &&
                 restoreAlpha.Run(w, t, alphaBuffer.data);
        else
            ok = ok && blend.Run(w, t, rowBuffer.data);
        ok = ok && fromWork.Run(w, d, t);
        if (!ok)
            return keErrOutOfMemory;
    }
    return 0;
}
