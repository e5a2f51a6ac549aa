// Combining another canvas into the image canvas, and image operations on a
// rectangle of the canvas image.
#include "drawing/ImageCanvas.h"

#include "core/ImageOp.h"
#include "core/PaletteSearch.h"
#include "core/ResampleOp.h"
#include "core/RowBlend.h"
#include "core/RowPipe.h"

#include <memory>
#include <new>

bool CImageCanvas::BlendCanvas(ICanvas* other, const CIntRect* rect, const CRowOp* op)
{
    if (other == nullptr || !m_image.HasPixels())
        return false;
    const CRasterImage* source = other->GetImage();
    if (source == nullptr || !source->HasPixels())
        return false;
    // Without a rectangle the other canvas's user bounds are taken as user coordinates of this
    // canvas.
    const CIntRect r = rect != nullptr ? *rect : other->GetBounds(true);
    const CIntRect full = UserToDevice(r);
    CIntRect dest;
    // A rectangle wholly outside this canvas is a success with nothing combined.
    if (!IntersectRects(&dest, &full, &m_deviceBounds) || dest.IsEmpty())
        return true;
    std::unique_ptr<CRowOp> clone;
    if (op != nullptr)
    {
        try
        {
            // Running an operation needs a non-const object, and the caller's is const, so a clone
            // does the work.
            clone.reset(op->Clone());
        }
        catch (...)
        {
            return false;
        }
        if (clone == nullptr)
            return false;
    }
    CRowOp* use = clone != nullptr ? clone.get() : &GetGlobalBlendOp();
    const bool indexed = IsPaletteCachedFormat(m_image.GetViewFormat()) && m_image.GetEffectivePalette() != nullptr;
    // Registered only after the early returns, each of which would otherwise leave the
    // registration behind.
    if (indexed)
        RegisterPaletteCache(m_image.GetEffectivePalette(), m_image.GetEffectivePaletteSize());
    bool done = false;
    try
    {
        // The uncropped rectangle is compared, not dest, since cropping must not turn a one-to-one
        // blend into a resample.
        if (source->GetWidth() == full.Width() && source->GetHeight() == full.Height())
        {
            // The other image lies on the rectangle pixel for pixel; only
            // the part inside this canvas is combined.
            const CIntRect part = {dest.left - full.left, dest.top - full.top, dest.right - full.left,
                                   dest.bottom - full.top};
            done = ApplyRowOp(use, &m_image, source, &dest, &part, nullptr);
        }
        else
        {
            // Resampled to the rectangle's size, of which the part inside
            // this canvas is made.
            const double sx = static_cast<double>(source->GetWidth()) / full.Width();
            // The factors are source pixels per device pixel. A source 100 high on a rectangle 50
            // high gives 2, so a part starting 10 rows down reads from source row 20.
            const double sy = static_cast<double>(source->GetHeight()) / full.Height();
            const CDoubleRect area = {(dest.left - full.left) * sx, (dest.top - full.top) * sy,
                                      (dest.right - full.left) * sx, (dest.bottom - full.top) * sy};
            CRasterImage temp;
            // The temporary has only the size of the visible part, so the cost does not grow with
            // what lies outside the canvas.
            temp.CreateCompatible(dest.Width(), dest.Height(), *source, keRowCacheReadWrite);
            temp.MoveViewTo(0, 0);
            CResampleOp resample(keResampleBilinear, nullptr, &area);
            const CIntRect whole = {0, 0, dest.Width(), dest.Height()};
            done = resample.ApplyToImage(&temp, source).GetCode() == keErrNone &&
                   ApplyRowOp(use, &m_image, &temp, &dest, &whole, nullptr);
        }
    }
    catch (const CJException&)
    {
        done = false;
    }
    // Reached after a caught CJException as well, so a failed blend also gives up its
    // registration.
    if (indexed)
        UnregisterPaletteCache(m_image.GetEffectivePalette());
    return done;
}

int CImageCanvas::ApplyImageOp(CImageOp* op, const CIntRect* rect, const CRasterImage* mask)
{
    if (op == nullptr || !m_image.HasPixels())
        return keErrInvalidArgument;
    const CIntRect whole = {0, 0, m_image.GetWidth(), m_image.GetHeight()};
    CIntRect r = whole;
    if (rect != nullptr)
    {
        const CIntRect device = UserToDevice(*rect);
        // A rectangle that misses the image leaves nothing to do, which is not an error.
        if (!IntersectRects(&r, &device, &whole) || r.IsEmpty())
            return keErrNone;
    }
    CImageOpRequest request;
    request.Init();
    request.imageRect = whole;
    request.regionRect = r;
    request.areaRect = r;
    request.targetRect = r;
    request.scale = m_zoom;
    try
    {
        // With a mask the operation works on the canvas image in place, and no copy is made.
        if (mask != nullptr)
        {
            request.dst = &m_image;
            request.mask = mask;
            return op->Apply(&request).GetCode();
        }
        // The operation reads the canvas image as it was while its result
        // builds up in a copy; the rectangle of the copy is then put back.
        CRasterImage result;
        if (const int code = result.CopyFrom(m_image).GetCode())
            return code;
        // Both images now start at (0, 0), so r names the same pixels in the copy and in the
        // canvas.
        result.MoveViewTo(0, 0);
        request.dst = &result;
        request.src = &m_image;
        if (const int code = op->Run(&request))
            return code;
        // Only r is copied back, so anything the operation wrote outside it in the copy is
        // dropped. A failure before this point leaves the canvas image unchanged.
        return CopyImageRect(m_image, r, result, r) ? keErrNone : keErrInvalidArgument;
    }
    catch (const CJException& error)
    {
        // An exception carrying no error code would read as success, so it is reported as out of
        // memory.
        return error.GetCode() != keErrNone ? error.GetCode() : keErrOutOfMemory;
    }
}
