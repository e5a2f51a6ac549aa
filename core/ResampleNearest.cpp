// Nearest-neighbour resampling: destination pixel (i, j) takes source pixel
// (trunc(i areaW / dstW + left + 1e-8), trunc(j areaH / dstH + top + 1e-8)),
// the top-left corner of its footprint. Rows of one view format are gathered
// straight into the destination (keRoRowCopyIndexed); otherwise into a
// temporary row in the source's format that keRoRowCopy converts. A
// destination row whose source row equals the previous one's is a copy of
// the previous destination row.
#include <memory>
#include <new>

#include "core/PixelFormat.h"
#include "core/RasterImage.h"
#include "core/ResampleKernels.h"
#include "core/ResampleSupport.h"
#include "core/RowCopy.h"
#include "core/RowOpExecutor.h"
#include "core/RowPipe.h"

namespace
{
// A destination span locked for the scope. Packed rows (1 and 4 bits) are
// locked from the byte holding their first pixel; Lead() is the pixel's
// position inside that byte, to be given as the row half's x.
class CDestSpanLock
{
public:
    CDestSpanLock(const CRasterImage& image, int y, int x, int width) : m_image(image), m_y(y)
    {
        const int bits = CPixelFormat(image.GetViewFormat()).BitsPerPixel();
        if (bits > 0 && bits < 8)
            m_lead = x % (8 / bits);
        m_pixels = image.GetRowPtr(y, x - m_lead, width + m_lead);
    }
    ~CDestSpanLock() { m_image.UnlockRow(m_y); }
    CDestSpanLock(const CDestSpanLock&) = delete;
    CDestSpanLock& operator=(const CDestSpanLock&) = delete;

    uint8_t* Pixels() const { return m_pixels; }
    int Lead() const { return m_lead; }

private:
    const CRasterImage& m_image;
    int m_y;
    int m_lead = 0;
    uint8_t* m_pixels = nullptr;
};
}  // namespace

int ResampleNearest(CRasterImage* dstImage, const CRasterImage* srcImage, const CIntRect* rect, const CDoubleRect* area,
                    CProgressTracker* progress)
{
    if (!ResampleArgumentsValid(dstImage, srcImage, rect, area))
        return keErrInvalidArgument;
    CRasterImage& dst = *dstImage;
    const CRasterImage& src = *srcImage;
    const CIntRect& dstRect = *rect;
    const int srcFormat = src.GetViewFormat();
    const int dstFormat = dst.GetViewFormat();
    const bool sameFormat = srcFormat == dstFormat;
    if (!sameFormat && CPixelFormat(dstFormat).IsIndexed())
        return keErrInvalidArgument;

    CResampleGrid grid;
    if (!grid.SetupNearest(*area, src, dstRect))
        return keErrInvalidArgument;
    if (grid.IsCopy())
        return CopyImageRect(dst, dstRect, src, grid.p) ? 0 : keErrInvalidArgument;

    const int dstW = grid.dstW;
    const int dstH = grid.dstH;
    std::unique_ptr<int[]> columns(new (std::nothrow) int[static_cast<size_t>(dstW)]);
    std::unique_ptr<uint8_t[]> temp;
    if (!sameFormat)
        temp.reset(new (std::nothrow) uint8_t[static_cast<size_t>(dstW) * 8]);
    if (!columns || (!sameFormat && !temp))
        return keErrOutOfMemory;
    for (int i = 0; i < dstW; ++i)
        columns[i] = grid.NearestColumn(i);

    // Gather: into the destination (same format) or the temporary row.
    CRowOpCopyIndexed gatherOp(columns.get());
    CRowPair gatherPair{};
    if (sameFormat)
        gatherPair.SetDest(dst, dstRect.left, dstRect.top);
    else
        gatherPair.SetDest(src, 0, 0);
    gatherPair.SetSource(src, 0, 0);
    gatherPair.dst.count = gatherPair.src.count = dstW;
    CRowOpExecutor gather(&gatherOp, &gatherPair, keRowFnAuto);

    // Conversion of the temporary row into the destination.
    CRowOpCopy convertOp;
    CRowPair convertPair{};
    convertPair.SetDest(dst, dstRect.left, dstRect.top);
    convertPair.SetSource(src, 0, 0);
    convertPair.dst.count = convertPair.src.count = dstW;
    CRowOpExecutor convert;
    if (!sameFormat)
        convert.Bind(&convertOp, &convertPair, keRowFnAuto);

    // Copy of the previous destination row.
    CRowOpCopy repeatOp;
    CRowPair repeatPair{};
    repeatPair.SetDest(dst, dstRect.left, dstRect.top);
    repeatPair.SetSource(dst, dstRect.left, dstRect.top);
    repeatPair.dst.count = repeatPair.src.count = dstW;
    CRowOpExecutor repeat(&repeatOp, &repeatPair, keRowFnAuto);

    CKernelProgress tracker(progress, dstH);
    int previous = -1;
    for (int i = 0; i < dstH; ++i)
    {
        if (tracker.Stop(i))
            return keErrStopped;
        const int y = dstRect.top + i;
        const int ys = grid.NearestRow(i);
        if (i > 0 && ys == previous)
        {
            CDestSpanLock from(dst, y - 1, dstRect.left, dstW);
            CDestSpanLock to(dst, y, dstRect.left, dstW);
            repeatPair.src.pixels = from.Pixels();
            repeatPair.src.x = from.Lead();
            repeatPair.src.y = y - 1;
            repeatPair.dst.pixels = to.Pixels();
            repeatPair.dst.x = to.Lead();
            repeatPair.dst.y = y;
            if (!repeat.RunRow(&repeatPair))
                return keErrOutOfMemory;
            continue;
        }
        previous = ys;
        CImageRowLock source(src, ys);
        gatherPair.src.pixels = source.Pixels();
        gatherPair.src.y = ys;
        if (sameFormat)
        {
            CDestSpanLock to(dst, y, dstRect.left, dstW);
            gatherPair.dst.pixels = to.Pixels();
            gatherPair.dst.x = to.Lead();
            gatherPair.dst.y = y;
            if (!gather.RunRow(&gatherPair))
                return keErrOutOfMemory;
            continue;
        }
        gatherPair.dst.pixels = temp.get();
        gatherPair.dst.x = 0;
        if (!gather.RunRow(&gatherPair))
            return keErrOutOfMemory;
        CDestSpanLock to(dst, y, dstRect.left, dstW);
        convertPair.src.pixels = temp.get();
        convertPair.src.y = ys;
        convertPair.dst.pixels = to.Pixels();
        convertPair.dst.x = to.Lead();
        convertPair.dst.y = y;
        if (!convert.RunRow(&convertPair))
            return keErrOutOfMemory;
    }
    return 0;
}
