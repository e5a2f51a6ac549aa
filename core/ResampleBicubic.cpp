// Bicubic resampling (cubic convolution, a = -1), corner-aligned like the
// bilinear kernel, on planar signed 16-bit rows.
//
// Per destination row: the four source rows around the sample position are
// split into c planes each, padded so that plane index 0 holds column
// P.left - 1 and columns outside the source repeat the edge column; then for
// each channel BicubicRow sums the 4 x 4 taps (four runs of four contiguous
// values) with the weights out of 16384 of the bicubic table, and the merge
// member writes the channel results back into the destination row.
#include <algorithm>
#include <memory>
#include <new>

#include "core/PixelFormat.h"
#include "core/RasterImage.h"
#include "core/ResampleKernels.h"
#include "core/ResampleSupport.h"
#include "core/RowOp.h"
#include "core/RowPipe.h"
#include "core/VectorOps16.h"

namespace
{
// Single-channel rows are already planar, so they widen straight into planes[0] and never touch
// temp. With more channels the whole row is widened in one call and then dealt out, so temp must
// hold count x C values.
template <int C>
void SplitRow8(int16_t* const* planes, const void* src, int count, int16_t* temp)
{
    const CVectorOps16* ops = GetVectorOps16();
    const uint8_t* s = static_cast<const uint8_t*>(src);
    if (C == 1)
    {
        ops->UnpackBytes(planes[0], s, count);
        return;
    }
    ops->UnpackBytes(temp, s, count * C);
    for (int i = 0; i < count; ++i)
    {
        // With C = 3, pixel 2 starts at temp[6], so its channel 1 comes from temp[7].
        for (int ch = 0; ch < C; ++ch)
            planes[ch][i] = temp[i * C + ch];
    }
}

// Mirror of SplitRow8. The planes may hold values below 0 or above 255, because the cubic weights
// overshoot at sharp edges; they have to reach PackToBytes as 16-bit values, since the clamping
// happens there.
template <int C>
void MergeRow8(void* dst, const int16_t* const* planes, int count, int16_t* temp)
{
    const CVectorOps16* ops = GetVectorOps16();
    uint8_t* d = static_cast<uint8_t*>(dst);
    if (C == 1)
    {
        ops->PackToBytes(d, planes[0], count);
        return;
    }
    for (int i = 0; i < count; ++i)
    {
        for (int ch = 0; ch < C; ++ch)
            temp[i * C + ch] = planes[ch][i];
    }
    ops->PackToBytes(d, temp, count * C);
}

// The shift brings 0..65535 down to 0..16383, which fits a signed 16-bit plane and leaves headroom
// for overshoot; without it, samples from 32768 up would turn negative. The low two bits are lost:
// 1003 becomes 250 and is merged back as 1000. The temp parameter is unnamed because no widening
// step is needed, but the signature has to match BicubicSplitFn.
template <int C>
void SplitRow16(int16_t* const* planes, const void* src, int count, int16_t*)
{
    const uint16_t* s = static_cast<const uint16_t*>(src);
    for (int i = 0; i < count; ++i)
    {
        for (int ch = 0; ch < C; ++ch)
            planes[ch][i] = static_cast<int16_t>(s[i * C + ch] >> 2);
    }
}

template <int C>
void MergeRow16(void* dst, const int16_t* const* planes, int count, int16_t*)
{
    uint16_t* d = static_cast<uint16_t*>(dst);
    for (int i = 0; i < count; ++i)
    {
        for (int ch = 0; ch < C; ++ch)
        {
            const int v = planes[ch][i];
            // The largest v that is multiplied is 16383, giving 65532, so 4 * v never wraps in 16
            // bits. An overshoot of 16384 or more saturates, and a negative one becomes 0.
            d[i * C + ch] = static_cast<uint16_t>(v < 0 ? 0 : (v < 16384 ? 4 * v : 65535));
        }
    }
}
}  // namespace

// ---- Named members ------------------------------------------------------------

void BicubicSplitRow_C1_8(int16_t* const* p, const void* s, int n, int16_t* t)
{
    // The members only fix C for the template. The channel count and depth in the table entry must
    // agree with the instantiation, because the row itself has no way to check the pixel layout.
    SplitRow8<1>(p, s, n, t);
}
void BicubicSplitRow_C2_8(int16_t* const* p, const void* s, int n, int16_t* t)
{
    SplitRow8<2>(p, s, n, t);
}
void BicubicSplitRow_C3_8(int16_t* const* p, const void* s, int n, int16_t* t)
{
    SplitRow8<3>(p, s, n, t);
}
void BicubicSplitRow_C4_8(int16_t* const* p, const void* s, int n, int16_t* t)
{
    SplitRow8<4>(p, s, n, t);
}
void BicubicSplitRow_C1_16(int16_t* const* p, const void* s, int n, int16_t* t)
{
    SplitRow16<1>(p, s, n, t);
}
void BicubicSplitRow_C2_16(int16_t* const* p, const void* s, int n, int16_t* t)
{
    SplitRow16<2>(p, s, n, t);
}
void BicubicSplitRow_C3_16(int16_t* const* p, const void* s, int n, int16_t* t)
{
    SplitRow16<3>(p, s, n, t);
}
void BicubicSplitRow_C4_16(int16_t* const* p, const void* s, int n, int16_t* t)
{
    SplitRow16<4>(p, s, n, t);
}

void BicubicMergeRow_C1_8(void* d, const int16_t* const* p, int n, int16_t* t)
{
    MergeRow8<1>(d, p, n, t);
}
void BicubicMergeRow_C2_8(void* d, const int16_t* const* p, int n, int16_t* t)
{
    MergeRow8<2>(d, p, n, t);
}
void BicubicMergeRow_C3_8(void* d, const int16_t* const* p, int n, int16_t* t)
{
    MergeRow8<3>(d, p, n, t);
}
void BicubicMergeRow_C4_8(void* d, const int16_t* const* p, int n, int16_t* t)
{
    MergeRow8<4>(d, p, n, t);
}
void BicubicMergeRow_C1_16(void* d, const int16_t* const* p, int n, int16_t* t)
{
    MergeRow16<1>(d, p, n, t);
}
void BicubicMergeRow_C2_16(void* d, const int16_t* const* p, int n, int16_t* t)
{
    MergeRow16<2>(d, p, n, t);
}
void BicubicMergeRow_C3_16(void* d, const int16_t* const* p, int n, int16_t* t)
{
    MergeRow16<3>(d, p, n, t);
}
void BicubicMergeRow_C4_16(void* d, const int16_t* const* p, int n, int16_t* t)
{
    MergeRow16<4>(d, p, n, t);
}

// columns[i] is the sample column relative to P.left, while plane index 0 holds column P.left - 1.
// Reading from index x therefore begins one column left of the sample: for sample column s the
// taps are s - 1, s, s + 1 and s + 2. The caller must keep x + 3 inside the plane, as there is no
// range check here.
void BicubicRow_Portable(int16_t* out, const int16_t* const* planes, const int* columns, const int16_t* fractions,
                         BicubicWeightRow weights, int count)
{
    for (int i = 0; i < count; ++i)
    {
        // The vertical fraction is already settled by the weights argument; the horizontal one
        // picks a block of 16 weights, stored tap row by tap row.
        const int16_t* e = weights[fractions[i]];
        const int x = columns[i];
        int32_t sum = 0;
        for (int ii = 0; ii < 4; ++ii)
        {
            const int16_t* p = planes[ii] + x;
            for (int jj = 0; jj < 4; ++jj)
                sum += p[jj] * e[4 * ii + jj];
        }
        // Division truncates toward zero where a right shift would round down: a sum of -10000
        // gives -1808 / 16384 = 0, but a shift would give -1. The MMX row uses the same
        // expression, so both must change together to keep their results equal.
        out[i] = static_cast<int16_t>((sum + 8192) / 16384);
    }
}

// Only the automatic mode consults IsMmxUsable; the other two modes are taken literally.
// ResampleBicubic turns the null of an unknown mode into keErrInvalidArgument.
BicubicRowFn GetBicubicRowFn(int mode)
{
    switch (mode)
    {
    case keRowFnPortable: return BicubicRow_Portable;
    case keRowFnMMX: return BicubicRow_Mmx;
    case keRowFnAuto: return IsMmxUsable() ? BicubicRow_Mmx : BicubicRow_Portable;
    default: return nullptr;
    }
}

void BicubicRow(int16_t* out, const int16_t* const* planes, const int* columns, const int16_t* fractions,
                BicubicWeightRow weights, int count)
{
    // The automatic mode returns one of the two rows and never null, so the pointer can be called
    // without a test.
    GetBicubicRowFn(keRowFnAuto)(out, planes, columns, fractions, weights, count);
}

// ---- Table ------------------------------------------------------------------------

constexpr CBicubicRowEntry BicubicRowTable[] = {
    {1, 8, BicubicSplitRow_C1_8, BicubicMergeRow_C1_8},
    {2, 8, BicubicSplitRow_C2_8, BicubicMergeRow_C2_8},
    {3, 8, BicubicSplitRow_C3_8, BicubicMergeRow_C3_8},
    {4, 8, BicubicSplitRow_C4_8, BicubicMergeRow_C4_8},
    {1, 16, BicubicSplitRow_C1_16, BicubicMergeRow_C1_16},
    {2, 16, BicubicSplitRow_C2_16, BicubicMergeRow_C2_16},
    {3, 16, BicubicSplitRow_C3_16, BicubicMergeRow_C3_16},
    {4, 16, BicubicSplitRow_C4_16, BicubicMergeRow_C4_16},
    {0, 0, nullptr, nullptr},
};

// ResampleBicubic treats a null result as an unsupported format.
const CBicubicRowEntry* FindBicubicRows(int channels, int bits)
{
    return FindResampleRowEntry(BicubicRowTable, channels, bits);
}

// ---- Kernel ----------------------------------------------------------------------

namespace
{
// The kernel's per-call buffers; all null when any allocation failed.
struct CBicubicBuffers
{
    // Either every buffer exists and the pointer tables are filled, or all of them are released
    // and false is returned. planeLength must cover the source width of P plus one column before
    // it and two after it.
    bool Allocate(int dstW, int planeLength)
    {
        const size_t w = static_cast<size_t>(dstW);
        // temp serves both directions: a split needs up to 4 x planeLength values, a merge up to 4
        // x dstW. Sizing it for only one of them would overrun when the image is strongly enlarged
        // or reduced.
        const size_t tempLength = 4 * static_cast<size_t>(std::max(dstW, planeLength));
        columns.reset(new (std::nothrow) int[w]);
        fractions.reset(new (std::nothrow) int16_t[w]);
        // Room for 4 rows x 4 channels, whatever the real channel count is.
        planes.reset(new (std::nothrow) int16_t[16 * static_cast<size_t>(planeLength)]);
        temp.reset(new (std::nothrow) int16_t[tempLength]);
        results.reset(new (std::nothrow) int16_t[4 * w]);
        if (!columns || !fractions || !planes || !temp || !results)
        {
            columns.reset();
            fractions.reset();
            planes.reset();
            temp.reset();
            results.reset();
            return false;
        }
        for (int ii = 0; ii < 4; ++ii)
        {
            // With planeLength 104, row 2 channel 1 is plane 9 and starts at element 936.
            for (int ch = 0; ch < 4; ++ch)
                plane[ii][ch] = planes.get() + static_cast<size_t>(4 * ii + ch) * planeLength;
        }
        for (int ch = 0; ch < 4; ++ch)
            result[ch] = results.get() + static_cast<size_t>(ch) * w;
        return true;
    }

    // Index of the first tap inside the padded plane, one per destination pixel; it is not an
    // absolute source column.
    std::unique_ptr<int[]> columns;
    std::unique_ptr<int16_t[]> fractions;
    std::unique_ptr<int16_t[]> planes;
    std::unique_ptr<int16_t[]> temp;
    std::unique_ptr<int16_t[]> results;
    // Views into planes and result storage owned by the arrays above; they are valid only after
    // Allocate has returned true.
    int16_t* plane[4][4] = {};  // [row][channel]
    int16_t* result[4] = {};
};

// The four source rows of sample row y (rows y - 1 .. y + 2, edges repeated).
void BicubicSourceRows(int y, int srcH, int rows[4])
{
    // Also takes negative y. The min calls cover low sources: one row gives 0, 0, 0, 0 and two
    // rows give 0, 0, 1, 1.
    if (y < 1)
    {
        rows[0] = rows[1] = 0;
        rows[2] = std::min(1, srcH - 1);
        rows[3] = std::min(2, srcH - 1);
    }
    else if (y < srcH - 2)
    {
        // y + 2 is at most srcH - 1 here, so no clamping is needed: y = 5 gives rows 4, 5, 6, 7.
        for (int k = 0; k < 4; ++k)
            rows[k] = y - 1 + k;
    }
    else if (y == srcH - 2)
    {
        // With srcH = 10 and y = 8 the rows are 7, 8, 9, 9.
        rows[0] = std::max(0, srcH - 3);
        rows[1] = std::max(0, srcH - 2);
        rows[2] = rows[3] = srcH - 1;
    }
    else
    {
        // From the last row on, all four taps read that row, so the row above it takes no part
        // even at y = srcH - 1.
        rows[0] = rows[1] = rows[2] = rows[3] = srcH - 1;
    }
}
}  // namespace

int ResampleBicubic(CRasterImage* dstImage, const CRasterImage* srcImage, const CIntRect* rect, const CDoubleRect* area,
                    CProgressTracker* progress, int lookupMode)
{
    // The mode is resolved first, so an unknown one is refused before either image is looked at.
    const BicubicRowFn tapSum = GetBicubicRowFn(lookupMode);
    if (tapSum == nullptr || !ResampleArgumentsValid(dstImage, srcImage, rect, area))
        return keErrInvalidArgument;
    CRasterImage& dst = *dstImage;
    const CRasterImage& src = *srcImage;
    const CIntRect& dstRect = *rect;
    const CBicubicWeights& table = GetBicubicWeights();

    CResampleGrid grid;
    if (!grid.SetupInterpolation(*area, src, dstRect))
        return keErrInvalidArgument;
    // This comes before the row lookup, so a plain copy does not depend on the table having an
    // entry for the format.
    if (grid.IsCopy())
        return CopyImageRect(dst, dstRect, src, grid.p) ? 0 : keErrInvalidArgument;
    const CIntRect& p = grid.p;
    const int srcW = grid.srcW;
    const int srcH = grid.srcH;
    const int dstW = grid.dstW;
    const int dstH = grid.dstH;

    // Source and target rows both use this one format, so a single table entry serves for split
    // and merge.
    const int format = ResampleWorkingFormat(src);
    const CPixelFormat working(format);
    const int c = working.ChannelCount();
    const CBicubicRowEntry* rows = FindBicubicRows(c, ResampleDepth(working));
    if (rows == nullptr)
        return keErrInvalidArgument;

    const int pw = p.Width();
    CBicubicBuffers buffers;
    if (!buffers.Allocate(dstW, pw + 4))
        return keErrOutOfMemory;

    for (int i = 0; i < dstW; ++i)
    {
        // Relative to P; the taps x .. x + 3 must stay inside the padded plane.
        const CSamplePosition x = grid.Column(i).Clamped(srcW - 1);
        // With P.left = 10 and pw = 20, sample column 15 gives 5, and taps 5..8 hold columns
        // 14..17. The upper limit 19 ends at index 22, the last filled one.
        buffers.columns[i] = std::min(std::max(x.pixel - p.left, 0), pw - 1);
        buffers.fractions[i] = static_cast<int16_t>(x.fraction);
    }

    // Plane index 0 holds column P.left - 1; missing columns repeat the edge.
    const int leadMissing = p.left == 0 ? 1 : 0;
    // The taps reach two columns past P. With srcW = 100, P.left = 90 and pw = 10, columns 100 and
    // 101 are missing, so tailMissing is 2 and splitCount is 11: columns 89..99.
    const int tailMissing = std::max(0, p.left + pw + 2 - srcW);
    const int splitCount = pw + 3 - leadMissing - tailMissing;
    const int splitColumn = p.left - 1 + leadMissing;
    const int pixelBytes = working.BitsPerPixel() / 8;

    CKernelRows source(format, keRowWindowRead);
    CKernelRows target(format, keRowWindowWrite);
    if (!source.Setup(src, 4) || !target.Setup(dst, 1))
        return keErrOutOfMemory;

    CKernelProgress tracker(progress, dstH);
    for (int i = 0; i < dstH; ++i)
    {
        // Asked before any work on row i, so a stop never leaves a row half computed.
        if (tracker.Stop(i))
            return keErrStopped;
        const CSamplePosition y = grid.Row(i);
        const int fy = y.fraction;
        int sourceRows[4];
        BicubicSourceRows(y.pixel, srcH, sourceRows);

        // The rows stay taken until the iteration ends because taken[] points into them. One index
        // can occur several times, as 0, 0, 1, 2 at the top edge.
        CTakenRow row0(source, sourceRows[0], 0, srcW);
        CTakenRow row1(source, sourceRows[1], 0, srcW);
        CTakenRow row2(source, sourceRows[2], 0, srcW);
        CTakenRow row3(source, sourceRows[3], 0, srcW);
        const uint8_t* taken[4] = {row0.Pixels(), row1.Pixels(), row2.Pixels(), row3.Pixels()};
        if (!taken[0] || !taken[1] || !taken[2] || !taken[3])
            return keErrOutOfMemory;
        for (int ii = 0; ii < 4; ++ii)
        {
            int16_t* split[4];
            // Starting one element later leaves plane[0] free for the repeated left edge.
            for (int ch = 0; ch < c; ++ch)
                split[ch] = buffers.plane[ii][ch] + leadMissing;
            // Rows are taken from column 0, so the first wanted column is reached by a byte
            // offset.
            rows->split(split, taken[ii] + static_cast<ptrdiff_t>(splitColumn) * pixelBytes, splitCount,
                        buffers.temp.get());
            for (int ch = 0; ch < c; ++ch)
            {
                int16_t* plane = buffers.plane[ii][ch];
                // Must follow the split, which is what fills plane[1].
                if (leadMissing)
                    plane[0] = plane[1];
                // Filling ends at index pw + 2, whatever mix of missing columns there is.
                const int last = leadMissing + splitCount - 1;
                for (int k = 1; k <= tailMissing; ++k)
                    plane[last + k] = plane[last];
            }
        }
        for (int ch = 0; ch < c; ++ch)
        {
            const int16_t* const taps[4] = {buffers.plane[0][ch], buffers.plane[1][ch], buffers.plane[2][ch],
                                            buffers.plane[3][ch]};
            // fy selects the vertical half of the weights and fractions the horizontal half.
            tapSum(buffers.result[ch], taps, buffers.columns.get(), buffers.fractions.get(), table.w[fy], dstW);
        }
        CTakenRow out(target, dstRect.top + i, dstRect.left, dstW);
        if (out.Pixels() == nullptr)
            return keErrOutOfMemory;
        // Needs the results of all channels. temp can be reused here because the splits of this
        // row are finished with it.
        rows->merge(out.Pixels(), buffers.result, dstW, buffers.temp.get());
    }
    return 0;
}
