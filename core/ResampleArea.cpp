// Area averaging (separable box filter) and supersampling.
//
// Area: for each destination row the vertical taps of its entry are summed
// into one accumulator row of c x Pw values (weight x value, modulo 2^32),
// the accumulator is shifted down by 16, and the horizontal member sums the
// taps of each destination column and shifts down by 16 again. Neither pass
// rounds. With 16-bit channels the sums reach 65535 x 65536, below 2^32, so
// unsigned 32-bit arithmetic is exact.
//
// Supersampling: the mean of n samples of a block of source pixels at the
// top-left of each destination pixel's footprint, rounded up.
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "core/Numeric.h"
#include "core/PixelFormat.h"
#include "core/RasterImage.h"
#include "core/ResampleKernels.h"
#include "core/ResampleSupport.h"
#include "core/RowPipe.h"

namespace
{
// Adds one weighted source row to the accumulator. The count is in channel values, not pixels, and
// the caller must clear acc before the first row of a sum.
template <class T>
void AccumulateValues(uint32_t* acc, const void* values, int count, uint32_t weight)
{
    const T* v = static_cast<const T*>(values);
    for (int j = 0; j < count; ++j)
        acc[j] += weight * v[j];
}

// A table entry is stride ints long: first source pixel, number of taps, then the weights. Two
// taps of weight 32768 over the values 10 and 21 sum to 1015808, and the shift gives 15, the
// fraction of 15.5 being dropped.
template <int C, class T>
void AreaRow(void* out, const uint32_t* acc, const int* table, int stride, int count)
{
    T* d = static_cast<T*>(out);
    for (int x = 0; x < count; ++x, table += stride, d += C)
    {
        const int first = table[0];
        const int taps = table[1];
        for (int ch = 0; ch < C; ++ch)
        {
            uint32_t sum = 0;
            // The first pixel counts from the start of acc, not from the source's left edge.
            // Stepping by C stays within one channel.
            const uint32_t* a = acc + first * C + ch;
            for (int k = 0; k < taps; ++k, a += C)
                sum += static_cast<uint32_t>(table[2 + k]) * *a;
            d[ch] = static_cast<T>(sum >> 16);
        }
    }
}

// Each sample is a pair: an offset in channel values from the block's left edge, and an index into
// rows. xoff holds the left edge of each destination pixel's block, also in channel values.
template <int C, class T>
void SupersampleRow(void* out, const void* const* rows, const int* xoff, const int* samples, int n, uint32_t multiplier,
                    int count)
{
    T* d = static_cast<T*>(out);
    for (int i = 0; i < count; ++i, d += C)
    {
        for (int ch = 0; ch < C; ++ch)
        {
            uint64_t sum = 0;
            for (int k = 0; k < n; ++k)
            {
                const T* row = static_cast<const T*>(rows[samples[2 * k + 1]]);
                sum += row[xoff[i] + samples[2 * k] + ch];
            }
            // The multiplier is 2^31 / n, so the added 2^31 - 1 rounds up. With n = 4 a sum of 10
            // (mean 2.5) gives 3, and a sum of 8 gives exactly 2. For n = 3 the multiplier is
            // truncated and the product falls just short, but rounding up brings three equal
            // samples back to their own value. The product stays below 2^47, hence the 64-bit sum.
            d[ch] = static_cast<T>((sum * multiplier + 0x7FFFFFFFu) >> 31);
        }
    }
}
}  // namespace

void AreaAccumulateRow_8(uint32_t* acc, const void* values, int count, uint32_t weight)
{
    AccumulateValues<uint8_t>(acc, values, count, weight);
}

void AreaAccumulateRow_16(uint32_t* acc, const void* values, int count, uint32_t weight)
{
    AccumulateValues<uint16_t>(acc, values, count, weight);
}

// ---- Named members ------------------------------------------------------------

void AreaRow_C1_8(void* o, const uint32_t* a, const int* t, int s, int n)
{
    AreaRow<1, uint8_t>(o, a, t, s, n);
}
void AreaRow_C2_8(void* o, const uint32_t* a, const int* t, int s, int n)
{
    AreaRow<2, uint8_t>(o, a, t, s, n);
}
void AreaRow_C3_8(void* o, const uint32_t* a, const int* t, int s, int n)
{
    AreaRow<3, uint8_t>(o, a, t, s, n);
}
void AreaRow_C4_8(void* o, const uint32_t* a, const int* t, int s, int n)
{
    AreaRow<4, uint8_t>(o, a, t, s, n);
}
void AreaRow_C1_16(void* o, const uint32_t* a, const int* t, int s, int n)
{
    AreaRow<1, uint16_t>(o, a, t, s, n);
}
void AreaRow_C2_16(void* o, const uint32_t* a, const int* t, int s, int n)
{
    AreaRow<2, uint16_t>(o, a, t, s, n);
}
void AreaRow_C3_16(void* o, const uint32_t* a, const int* t, int s, int n)
{
    AreaRow<3, uint16_t>(o, a, t, s, n);
}
void AreaRow_C4_16(void* o, const uint32_t* a, const int* t, int s, int n)
{
    AreaRow<4, uint16_t>(o, a, t, s, n);
}

void SupersampleRow_C1_8(void* o, const void* const* r, const int* x, const int* s, int n, uint32_t m, int c)
{
    SupersampleRow<1, uint8_t>(o, r, x, s, n, m, c);
}
void SupersampleRow_C2_8(void* o, const void* const* r, const int* x, const int* s, int n, uint32_t m, int c)
{
    SupersampleRow<2, uint8_t>(o, r, x, s, n, m, c);
}
void SupersampleRow_C3_8(void* o, const void* const* r, const int* x, const int* s, int n, uint32_t m, int c)
{
    SupersampleRow<3, uint8_t>(o, r, x, s, n, m, c);
}
void SupersampleRow_C4_8(void* o, const void* const* r, const int* x, const int* s, int n, uint32_t m, int c)
{
    SupersampleRow<4, uint8_t>(o, r, x, s, n, m, c);
}
void SupersampleRow_C1_16(void* o, const void* const* r, const int* x, const int* s, int n, uint32_t m, int c)
{
    SupersampleRow<1, uint16_t>(o, r, x, s, n, m, c);
}
void SupersampleRow_C2_16(void* o, const void* const* r, const int* x, const int* s, int n, uint32_t m, int c)
{
    SupersampleRow<2, uint16_t>(o, r, x, s, n, m, c);
}
void SupersampleRow_C3_16(void* o, const void* const* r, const int* x, const int* s, int n, uint32_t m, int c)
{
    SupersampleRow<3, uint16_t>(o, r, x, s, n, m, c);
}
void SupersampleRow_C4_16(void* o, const void* const* r, const int* x, const int* s, int n, uint32_t m, int c)
{
    SupersampleRow<4, uint16_t>(o, r, x, s, n, m, c);
}

// ---- Table ------------------------------------------------------------------------

constexpr CAreaRowEntry AreaRowTable[] = {
    {1, 8, AreaRow_C1_8, SupersampleRow_C1_8},
    {2, 8, AreaRow_C2_8, SupersampleRow_C2_8},
    {3, 8, AreaRow_C3_8, SupersampleRow_C3_8},
    {4, 8, AreaRow_C4_8, SupersampleRow_C4_8},
    {1, 16, AreaRow_C1_16, SupersampleRow_C1_16},
    {2, 16, AreaRow_C2_16, SupersampleRow_C2_16},
    {3, 16, AreaRow_C3_16, SupersampleRow_C3_16},
    {4, 16, AreaRow_C4_16, SupersampleRow_C4_16},
    {0, 0, nullptr, nullptr},
};

// Looks up by channel count and bits per channel. Both kernels below treat null as an unsupported
// format.
const CAreaRowEntry* FindAreaRows(int channels, int bits)
{
    return FindResampleRowEntry(AreaRowTable, channels, bits);
}

// ---- Kernels ----------------------------------------------------------------------

namespace
{
// Folds the taps of every entry that fall outside [low, high] onto the
// nearest end, so that no tap addresses a pixel outside the source. In
// place: tap k moves to slot clamp(first + k) - newFirst, which is never
// above k, so no weight is overwritten before it is read.
void ClampAreaTaps(int* table, int stride, int count, int low, int high)
{
    // Example with low 0 and high 5: first -1 and weights 10, 20, 30 become first 0 and weights
    // 30, 30 with two taps. The total of 60 is kept, so brightness at the edges does not change.
    for (int i = 0; i < count; ++i)
    {
        int* e = table + static_cast<size_t>(i) * static_cast<size_t>(stride);
        const int first = e[0];
        const int taps = e[1];
        if (first >= low && first + taps - 1 <= high)
            continue;
        auto clamp = [low, high](int v) { return v < low ? low : (v > high ? high : v); };
        const int newFirst = clamp(first);
        for (int k = 0; k < taps; ++k)
        {
            const int w = e[2 + k];
            // Cleared before the addition because the target slot may be this same one; the other
            // order would lose the weight.
            e[2 + k] = 0;
            e[2 + clamp(first + k) - newFirst] += w;
        }
        e[0] = newFirst;
        // Uses the local first, since e[0] already holds the new value.
        e[1] = clamp(first + taps - 1) - newFirst + 1;
    }
}

// Resamples in the working format chosen from the source, in which both source and target rows are
// opened. Each destination row is built by a vertical pass into acc and a horizontal pass out of
// it, so only one accumulator row is needed whatever the image height. Returns 0 or an error code;
// rows finished before a stop or failure stay written.
int RunArea(CRasterImage& dst, const CRasterImage& src, const CIntRect& dstRect, CDoubleRect a,
            CProgressTracker* progress)
{
    const int format = ResampleWorkingFormat(src);
    const CPixelFormat working(format);
    const int bits = ResampleDepth(working);
    const int c = working.ChannelCount();
    const CAreaRowEntry* rows = FindAreaRows(c, bits);
    if (rows == nullptr)
        return keErrInvalidArgument;

    // The area was passed by value, so clamping it does not alter the caller's rectangle.
    if (!ClampAreaToSource(a, src))
        return keErrInvalidArgument;
    CIntRect p;
    CoveredSourcePixels(a, &p);
    const int dstW = dstRect.Width();
    const int dstH = dstRect.Height();
    const double areaW = a.x1 - a.x0;
    const double areaH = a.y1 - a.y0;
    // An area of the destination's size that starts on whole pixels needs no averaging. It is
    // copied directly, and the progress tracker is not used.
    if (NearlyEqual(dstW, areaW) && NearlyEqual(dstH, areaH) && NearlyEqual(a.x0, p.left) && NearlyEqual(a.y0, p.top) &&
        p.Width() == dstW && p.Height() == dstH)
    {
        return CopyImageRect(dst, dstRect, src, p) ? 0 : keErrInvalidArgument;
    }
    const int pw = p.Width();

    int hStride = 0;
    int vStride = 0;
    // The two tables have different origins. Horizontal taps count from p.left, because acc starts
    // at that pixel; vertical taps are absolute source rows. That is why the clamps below use pw -
    // 1 for one and the source height for the other.
    std::unique_ptr<int[]> hTable(BuildAreaWeights(&hStride, dstW, a.x0, a.x1, p.left, kAreaWeightScale));
    std::unique_ptr<int[]> vTable(BuildAreaWeights(&vStride, dstH, a.y0, a.y1, 0, kAreaWeightScale));
    const size_t accCount = static_cast<size_t>(c) * static_cast<size_t>(pw);
    std::unique_ptr<uint32_t[]> acc(new (std::nothrow) uint32_t[accCount]);
    if (!hTable || !vTable || !acc)
        return keErrOutOfMemory;
    ClampAreaTaps(hTable.get(), hStride, dstW, 0, pw - 1);
    ClampAreaTaps(vTable.get(), vStride, dstH, 0, src.GetHeight() - 1);

    CKernelRows source(format, keRowWindowRead);
    CKernelRows target(format, keRowWindowWrite);
    if (!source.Setup(src, 4) || !target.Setup(dst, 1))
        return keErrOutOfMemory;
    const AreaAccumulateFn accumulate = bits == 8 ? AreaAccumulateRow_8 : AreaAccumulateRow_16;

    CKernelProgress tracker(progress, dstH);
    for (int y = 0; y < dstH; ++y)
    {
        if (tracker.Stop(y))
            return keErrStopped;
        // The vertical pass adds to what is there, so a leftover from the previous row would leak
        // into this one.
        std::memset(acc.get(), 0, accCount * sizeof(uint32_t));
        const int* v = vTable.get() + static_cast<size_t>(y) * static_cast<size_t>(vStride);
        // v[0] is the first source row, v[1] the number of taps and v[2 + k] the weights. Each row
        // is taken for one iteration only, from p.left and pw pixels wide, to match the
        // accumulator.
        for (int k = 0; k < v[1]; ++k)
        {
            CTakenRow row(source, v[0] + k, p.left, pw);
            if (row.Pixels() == nullptr)
                return keErrOutOfMemory;
            accumulate(acc.get(), row.Pixels(), static_cast<int>(accCount), static_cast<uint32_t>(v[2 + k]));
        }
        // Brings the sums back to channel range before the horizontal weights are applied;
        // otherwise the second product would overflow 32 bits. A value of 255 under weights
        // totalling 65536 gives 16711680 and returns to 255.
        for (size_t j = 0; j < accCount; ++j)
            acc[j] >>= 16;
        CTakenRow out(target, dstRect.top + y, dstRect.left, dstW);
        if (out.Pixels() == nullptr)
            return keErrOutOfMemory;
        rows->area(out.Pixels(), acc.get(), hTable.get(), hStride, dstW);
    }
    return 0;
}

// Unlike RunArea this does no format conversion: samples are read straight from locked source rows
// and written to locked destination rows.
int RunSupersample(CRasterImage& dst, const CRasterImage& src, const CIntRect& dstRect, CDoubleRect a, int requested,
                   CProgressTracker* progress)
{
    const CPixelFormat format(src.GetViewFormat());
    // Both views must have the same format, and indexed formats are refused because a mean of
    // palette indices is not a colour.
    if (dst.GetViewFormat() != format.Code() || format.IsIndexed())
        return keErrInvalidArgument;
    const int c = format.ChannelCount();
    const CAreaRowEntry* rows = FindAreaRows(c, ResampleDepth(format));
    if (rows == nullptr)
        return keErrInvalidArgument;
    if (!ClampAreaToSource(a, src))
        return keErrInvalidArgument;

    const int dstW = dstRect.Width();
    const int dstH = dstRect.Height();
    const double xStep = (a.x1 - a.x0) / dstW;
    const double yStep = (a.y1 - a.y0) / dstH;
    // A step of at least 2 keeps cols and blockRows at 1 or more. Below that they would be 0, and
    // the divisions by them and by n further down would fail.
    if (xStep < 2.0 || yStep < 2.0)
        return keErrInvalidArgument;

    std::unique_ptr<int[]> xoff(new (std::nothrow) int[static_cast<size_t>(dstW)]);
    if (!xoff)
        return keErrOutOfMemory;
    // The left edge of the footprint is rounded up to a whole pixel, then scaled to channel
    // values. Subtracting 1e-8 keeps an edge computed as 3.000000001 at 3 instead of pushing it to
    // 4.
    for (int i = 0; i < dstW; ++i)
        xoff[i] = static_cast<int>(std::ceil(i * xStep + a.x0 - 1e-8)) * c;
    // The block is at least one pixel smaller than the footprint, which makes room for rounding
    // the start up. A step of 4.5 gives 3 columns: a footprint from 4.5 to 9 is sampled from
    // pixels 5 to 7.
    const int cols = static_cast<int>(xStep - 1);
    const int blockRows = static_cast<int>(yStep - 1);
    const int lastRowStart = static_cast<int>(std::ceil((dstH - 1) * yStep + a.y0 - 1e-8));
    // The block of the last pixel must end inside the source.
    if (xoff[dstW - 1] / c + cols > src.GetWidth() || lastRowStart + blockRows > src.GetHeight())
        return keErrInvalidArgument;

    const int total = cols * blockRows;
    int n = requested > 0 ? requested : 0;
    // Without a requested count, a tenth of the block is sampled, at most 100 pixels. A block of
    // 300 pixels uses 30 samples; one of 9 pixels would get 0, so all 9 are used.
    if (n == 0)
    {
        n = total / 10;
        if (n >= 100)
            n = 100;
        if (n == 0)
            n = total;
    }
    if (n > total)
        n = total;
    // As n is at most total, the spacing is at least 1, and the last position, (n - 1) * spacing,
    // stays inside the block.
    const int spacing = total / n;
    std::unique_ptr<int[]> samples(new (std::nothrow) int[2 * static_cast<size_t>(n)]);
    std::unique_ptr<const void*[]> rowPtrs(new (std::nothrow) const void*[static_cast<size_t>(blockRows)]);
    if (!samples || !rowPtrs)
        return keErrOutOfMemory;
    // Spreads the samples evenly over the block, counted row by row. For 7 columns and 6 rows, n
    // is 4 and the spacing 10, so positions 0, 10, 20 and 30 become column and row (0, 0), (3, 1),
    // (6, 2) and (2, 4).
    for (int k = 0; k < n; ++k)
    {
        const int position = k * spacing;
        samples[2 * k] = (position % cols) * c;
        samples[2 * k + 1] = position / cols;
    }
    // The division is unsigned because 0x80000000, the value for n = 1, does not fit a signed
    // 32-bit int.
    const uint32_t multiplier = static_cast<uint32_t>(0x80000000u / static_cast<uint32_t>(n));

    CKernelProgress tracker(progress, dstH);
    for (int j = 0; j < dstH; ++j)
    {
        if (tracker.Stop(j))
            return keErrStopped;
        // Same rounding as for xoff and lastRowStart; a different one here would invalidate the
        // bounds check made before the loop.
        const int y0 = static_cast<int>(std::ceil(j * yStep + a.y0 - 1e-8));
        CRowLockSet locks(src, y0);
        // Entry r of rowPtrs stands for source row y0 + r, which is how the row index in samples
        // is resolved. The sample pattern is the same for all destination pixels; only the block
        // position moves.
        locks.Lock(blockRows, rowPtrs.get());
        CImageRowLock out(dst, dstRect.top + j, dstRect.left, dstW);
        rows->supersample(out.Pixels(), rowPtrs.get(), xoff.get(), samples.get(), n, multiplier, dstW);
    }
    return 0;
}
}  // namespace

// The arguments are checked before the pointers are dereferenced. Returns 0 on success, otherwise
// an error code.
int ResampleArea(CRasterImage* dst, const CRasterImage* src, const CIntRect* dstRect, const CDoubleRect* area,
                 CProgressTracker* progress)
{
    if (!ResampleArgumentsValid(dst, src, dstRect, area))
        return keErrInvalidArgument;
    return RunArea(*dst, *src, *dstRect, *area, progress);
}

// A sample count of 0 or less selects the default, and one above the block's pixel count is
// reduced to it. Reductions below a factor of 2 on either axis are refused, so callers need
// ResampleArea for those.
int ResampleSupersample(CRasterImage* dst, const CRasterImage* src, const CIntRect* dstRect, const CDoubleRect* area,
                        int samples, CProgressTracker* progress)
{
    if (!ResampleArgumentsValid(dst, src, dstRect, area))
        return keErrInvalidArgument;
    return RunSupersample(*dst, *src, *dstRect, *area, samples, progress);
}
