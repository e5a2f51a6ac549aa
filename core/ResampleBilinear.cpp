// Bilinear resampling, corner-aligned: destination pixel 0 samples at the
// area's left (top), the last one at right - 1 (bottom - 1), in steps of
// (areaW - 1) / (dstW - 1) quantised to 1/32 pixel. Each channel is
//   (w00 p00 + w10 p10 + w01 p01 + w11 p11 + 128) >> 8
// with the weights out of 256 of the bilinear table.
#include <memory>
#include <new>

#include "core/PixelFormat.h"
#include "core/RasterImage.h"
#include "core/ResampleKernels.h"
#include "core/ResampleSupport.h"
#include "core/RowPipe.h"

namespace
{
// T is the sample type and C the number of interleaved channels. 32 bits are enough at either
// depth: with weights adding up to 256, the largest 16-bit sum is 65535 x 256 + 128 = 16777088,
// which shifts down to 65535, so no clamp is needed.
template <int C, class T>
void BilinearRow(void* out, const void* row0, const void* row1, const int* columns, const uint8_t* fractions,
                 BilinearWeightRow weights, int count)
{
    T* d = static_cast<T*>(out);
    const T* r0 = static_cast<const T*>(row0);
    const T* r1 = static_cast<const T*>(row1);
    for (int i = 0; i < count; ++i, d += C)
    {
        // Weight order is row0 left, row0 right, row1 left, row1 right; the vertical fraction was
        // already applied when the caller chose weights.
        const uint16_t* w = weights[fractions[i]];
        // Columns count pixels, the rows are indexed by sample: column 5 with C = 3 starts at
        // element 15.
        const int x0 = columns[2 * i] * C;
        const int x1 = columns[2 * i + 1] * C;
        for (int ch = 0; ch < C; ++ch)
        {
            const uint32_t v = w[0] * static_cast<uint32_t>(r0[x0 + ch]) + w[1] * static_cast<uint32_t>(r0[x1 + ch]) +
                               w[2] * static_cast<uint32_t>(r1[x0 + ch]) + w[3] * static_cast<uint32_t>(r1[x1 + ch]) +
                               128u;
            // Adding 128 rounds to nearest: four weights of 64 on 10, 20, 30 and 43 give 6592 +
            // 128 = 6720, and 6720 >> 8 is 26 for a mean of 25.75.
            d[ch] = static_cast<T>(v >> 8);
        }
    }
}
}  // namespace

// ---- Named members ------------------------------------------------------------

void BilinearRow_C1_8(void* o, const void* a, const void* b, const int* x, const uint8_t* f, BilinearWeightRow w, int n)
{
    // The members only fix channel count and sample type. A table entry that names the wrong one
    // would misread the pixel layout, as nothing in the row checks it.
    BilinearRow<1, uint8_t>(o, a, b, x, f, w, n);
}
void BilinearRow_C2_8(void* o, const void* a, const void* b, const int* x, const uint8_t* f, BilinearWeightRow w, int n)
{
    BilinearRow<2, uint8_t>(o, a, b, x, f, w, n);
}
void BilinearRow_C3_8(void* o, const void* a, const void* b, const int* x, const uint8_t* f, BilinearWeightRow w, int n)
{
    BilinearRow<3, uint8_t>(o, a, b, x, f, w, n);
}
void BilinearRow_C4_8(void* o, const void* a, const void* b, const int* x, const uint8_t* f, BilinearWeightRow w, int n)
{
    BilinearRow<4, uint8_t>(o, a, b, x, f, w, n);
}
void BilinearRow_C1_16(void* o, const void* a, const void* b, const int* x, const uint8_t* f, BilinearWeightRow w,
                       int n)
{
    BilinearRow<1, uint16_t>(o, a, b, x, f, w, n);
}
void BilinearRow_C2_16(void* o, const void* a, const void* b, const int* x, const uint8_t* f, BilinearWeightRow w,
                       int n)
{
    BilinearRow<2, uint16_t>(o, a, b, x, f, w, n);
}
void BilinearRow_C3_16(void* o, const void* a, const void* b, const int* x, const uint8_t* f, BilinearWeightRow w,
                       int n)
{
    BilinearRow<3, uint16_t>(o, a, b, x, f, w, n);
}
void BilinearRow_C4_16(void* o, const void* a, const void* b, const int* x, const uint8_t* f, BilinearWeightRow w,
                       int n)
{
    BilinearRow<4, uint16_t>(o, a, b, x, f, w, n);
}

// ---- Table ------------------------------------------------------------------------

constexpr CBilinearRowEntry BilinearRowTable[] = {
    {1, 8, BilinearRow_C1_8},   {2, 8, BilinearRow_C2_8},   {3, 8, BilinearRow_C3_8},
    {4, 8, BilinearRow_C4_8},   {1, 16, BilinearRow_C1_16}, {2, 16, BilinearRow_C2_16},
    {3, 16, BilinearRow_C3_16}, {4, 16, BilinearRow_C4_16}, {0, 0, nullptr},
};

// ResampleBilinear treats a null result as an unsupported format.
const CBilinearRowEntry* FindBilinearRows(int channels, int bits)
{
    return FindResampleRowEntry(BilinearRowTable, channels, bits);
}

// ---- Kernel ----------------------------------------------------------------------

int ResampleBilinear(CRasterImage* dstImage, const CRasterImage* srcImage, const CIntRect* rect,
                     const CDoubleRect* area, CProgressTracker* progress)
{
    if (!ResampleArgumentsValid(dstImage, srcImage, rect, area))
        return keErrInvalidArgument;
    CRasterImage& dst = *dstImage;
    const CRasterImage& src = *srcImage;
    const CIntRect& dstRect = *rect;
    // Tested ahead of the copy shortcut, so an indexed destination is refused even when the area
    // would map one to one.
    if (CPixelFormat(dst.GetViewFormat()).IsIndexed())
        return keErrInvalidArgument;
    const int format = ResampleWorkingFormat(src);
    const CPixelFormat working(format);
    const CBilinearRowEntry* rows = FindBilinearRows(working.ChannelCount(), ResampleDepth(working));
    // Likewise ahead of the copy: unlike in the bicubic kernel, a format without a row is refused
    // even for a plain copy.
    if (rows == nullptr)
        return keErrInvalidArgument;

    CResampleGrid grid;
    if (!grid.SetupInterpolation(*area, src, dstRect))
        return keErrInvalidArgument;
    if (grid.IsCopy())
        return CopyImageRect(dst, dstRect, src, grid.p) ? 0 : keErrInvalidArgument;
    const int srcW = grid.srcW;
    const int srcH = grid.srcH;
    const int dstW = grid.dstW;
    const int dstH = grid.dstH;

    // Two entries per destination pixel, left and right tap. The cast comes before the allocation
    // size is formed, so doubling dstW cannot overflow int.
    std::unique_ptr<int[]> columns(new (std::nothrow) int[2 * static_cast<size_t>(dstW)]);
    std::unique_ptr<uint8_t[]> fractions(new (std::nothrow) uint8_t[static_cast<size_t>(dstW)]);
    if (!columns || !fractions)
        return keErrOutOfMemory;
    for (int i = 0; i < dstW; ++i)
    {
        // Both taps inside the source: x .. x + 1 with x at most srcW - 2; a
        // source one pixel wide has one column for both taps.
        const CSamplePosition x = srcW == 1 ? CSamplePosition{0, 0} : grid.Column(i).Clamped(srcW - 2);
        // These are absolute source columns, which is why the rows below are taken from column 0
        // over the full width. In a source 100 wide the last possible pair is 98 and 99.
        columns[2 * i] = x.pixel;
        columns[2 * i + 1] = srcW == 1 ? x.pixel : x.pixel + 1;
        // Fractions count 1/32 pixel, so they fit a byte.
        fractions[i] = static_cast<uint8_t>(x.fraction);
    }

    CKernelRows source(format, keRowWindowRead);
    CKernelRows target(format, keRowWindowWrite);
    if (!source.Setup(src, 4) || !target.Setup(dst, 1))
        return keErrOutOfMemory;
    const CBilinearWeights& table = GetBilinearWeights();

    CKernelProgress tracker(progress, dstH);
    for (int i = 0; i < dstH; ++i)
    {
        // Asked before any row is taken, so a stop leaves row i untouched.
        if (tracker.Stop(i))
            return keErrStopped;
        // Beyond the last row both taps read it.
        const CSamplePosition y = grid.Row(i);
        int y0 = y.pixel;
        int y1 = y.pixel + 1;
        int fy = y.fraction;
        if (y.pixel < 0)
        {
            // Above the first row both taps read row 0, and the fraction is dropped along with the
            // position it belonged to.
            y0 = y1 = 0;
            fy = 0;
        }
        else if (y.pixel >= srcH - 1)
        {
            // Already needed at the last row itself, where y1 would be srcH: with srcH = 10, pixel
            // 9 gives rows 9 and 9. A source one row high comes here for every y from 0 up.
            y0 = y1 = srcH - 1;
            fy = 0;
        }
        // y0 and y1 may be the same row, which is then taken twice. All three rows stay taken
        // until the iteration ends.
        CTakenRow row0(source, y0, 0, srcW);
        CTakenRow row1(source, y1, 0, srcW);
        CTakenRow out(target, dstRect.top + i, dstRect.left, dstW);
        // The pixel pointers are tested together before the row function, which does not check
        // them.
        if (!row0.Pixels() || !row1.Pixels() || !out.Pixels())
            return keErrOutOfMemory;
        // fy picks the weight row once per destination row; inside it, each pixel's own fraction
        // picks the four weights.
        rows->fn(out.Pixels(), row0.Pixels(), row1.Pixels(), columns.get(), fractions.get(), table.w[fy], dstW);
    }
    return 0;
}
