/*
 * Turns the sub-sample spans of a span iterator into pixel coverage for a sink. RenderMaskResolved
 * creates the iterator, picks one resolver by factor and filter, and releases the iterator
 * afterwards. The supersampled resolvers share one shape: read a band of up to n sub-rows through
 * CSubRows, gather it in row buffers, send one row of pixels, and leave the used range zero for
 * the next band. A failed check or allocation ends a resolver with nothing sent.
 */
#include "drawing/AntialiasResolve.h"

#include "core/FixedConeTable.h"
#include "core/LibraryGlobals.h"
#include "core/RenderQuality.h"
#include "core/VectorOps16.h"
#include "drawing/Rasterizer.h"
#include "drawing/ResolveKernels.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <new>

namespace
{
// Extents are in sub-pixels: n sub-columns by n sub-rows make one pixel.
struct CResolveInfo
{
    int n = 0;
    int rows = 0;
    CIntRect rect = {0, 0, 0, 0};
    int width = 0;
};

// False for a null iterator or an empty area, so the resolvers work from positive sizes. The
// vertical factor is read but dropped; n serves both directions.
bool ReadInfo(CSpanIterator* it, CResolveInfo* info)
{
    if (it == nullptr)
        return false;
    int yFactor = 0;
    it->GetInfo(&info->n, &yFactor, &info->rows, &info->rect);
    info->width = info->rect.Width();
    return info->rows > 0 && info->width > 0;
}

// The next sub-row's spans clamped into [0, width), or none once the
// iterator is exhausted.
class CSubRows
{
public:
    CSubRows(CSpanIterator* it, int width) : m_it(it), m_width(width) {}
    int Next(const CRasterSpan** spans)
    {
        int count = 0;
        // The end is latched: once NextRow fails it is not called again, and the remaining
        // sub-rows of a band read as empty.
        if (m_done || !m_it->NextRow(spans, &count))
        {
            m_done = true;
            return 0;
        }
        return count;
    }
    // Start and End clamp alike, so with width 8 a span 10..14 becomes 8..8: empty, but still
    // passed to add and counted in low and high.
    int Start(const CRasterSpan& s) const { return std::max(0, std::min(s.start, m_width)); }
    int End(const CRasterSpan& s) const { return std::max(0, std::min(s.end, m_width)); }

    // Reads the `count` sub-rows of one output row, calling add(s, a, b) for
    // each clamped span of sub-row s; low/high bound all spans (high < 0 when
    // the band is empty).
    template <class Add>
    void ReadBand(int count, int* low, int* high, Add&& add)
    {
        *low = INT_MAX;
        *high = -1;
        for (int s = 0; s < count; ++s)
        {
            const CRasterSpan* spans = nullptr;
            const int spanCount = Next(&spans);
            for (int i = 0; i < spanCount; ++i)
            {
                const int a = Start(spans[i]);
                const int b = End(spans[i]);
                add(s, a, b);
                *low = std::min(*low, a);
                *high = std::max(*high, b);
            }
        }
    }

private:
    CSpanIterator* m_it;
    int m_width;
    bool m_done = false;
};

template <class T>
std::unique_ptr<T[]> ZeroedArray(int n)
{
    // The trailing parentheses zero the elements, which the accumulators depend on; nothrow turns
    // a failure into a null pointer that the callers test.
    return std::unique_ptr<T[]>(new (std::nothrow) T[static_cast<size_t>(n)]());
}
}  // namespace

void RenderMaskResolved(CRasterizer* source, ISpanSink* sink, int filter)
{
    if (source == nullptr || sink == nullptr)
        return;
    CSpanIterator* it = source->CreateSpanIterator();
    if (it == nullptr)
        return;
    // The factor is tested first, so the filter has no effect at factor 1; an unknown filter falls
    // through to the box.
    if (source->GetFactor() == 1)
        ResolveUnsampled(it, sink);
    else if (filter == keResolveFixedCone)
        ResolveFixedCone(it, sink);
    else if (filter == keResolveCone || filter == keResolveGaussian)
        ResolveKernel(it, sink, filter);
    else
        ResolveBox(it, sink);
    it->Release();
}

void ResolveUnsampled(CSpanIterator* it, ISpanSink* sink)
{
    CResolveInfo info;
    if (sink == nullptr || !ReadInfo(it, &info) || info.n != 1)
        return;
    CSubRows sub(it, info.width);
    for (int row = 0; row < info.rows; ++row)
    {
        const CRasterSpan* spans = nullptr;
        const int count = sub.Next(&spans);
        for (int i = 0; i < count; ++i)
        {
            const int s = sub.Start(spans[i]);
            const int e = sub.End(spans[i]);
            if (e > s)
                sink->AddSpan(info.rect.left + s, info.rect.top + row, 255, e - s);
        }
    }
}

void ResolveBox(CSpanIterator* it, ISpanSink* sink)
{
    CResolveInfo info;
    if (sink == nullptr || !ReadInfo(it, &info))
        return;
    const int n = info.n;
    if (n < 2 || n > kMaxResolveKernelSize)
        return;
    const int pixels = info.width / n;
    auto counters = ZeroedArray<uint16_t>(info.width);
    auto coverage = ZeroedArray<uint8_t>(pixels + 1);
    if (!counters || !coverage)
        return;
    // Scales a count so that n x n hits give exactly 65280, which is 255 after the shift. The
    // remainder r makes up for the integer division: with n = 3, d is 7253 and r is 3, so 9 hits
    // give 65280 and 0 hits give 3 >> 8 = 0.
    const int d = 65280 / (n * n);
    const int r = 65280 - n * n * d;
    CSubRows sub(it, info.width);
    for (int first = 0; first < info.rows; first += n)
    {
        int low = 0;
        int high = 0;
        sub.ReadBand(std::min(n, info.rows - first), &low, &high, [&](int, int a, int b) {
            for (int x = a; x < b; ++x)
                ++counters[static_cast<size_t>(x)];
        });
        if (high < 0)
            continue;
        // Widens the touched range to whole pixels: with n = 4, 5..9 becomes 4..12. This relies on
        // a width that is a multiple of n, as counters holds just width entries.
        const int g = n * (low / n);
        const int h = n * ((high + n - 1) / n);
        for (int px = g; px < h; px += n)
        {
            int m = 0;
            for (int k = 0; k < n; ++k)
            {
                m += counters[static_cast<size_t>(px + k)];
                // Cleared while being summed, so the next band starts from zero without a pass
                // over the whole row.
                counters[static_cast<size_t>(px + k)] = 0;
            }
            coverage[static_cast<size_t>((px - g) / n)] = static_cast<uint8_t>((m * d + r) >> 8);
        }
        if (h > g)
            sink->AddCoverageSpan((g + info.rect.left) / n, (info.rect.top + first) / n, coverage.get(), (h - g) / n);
    }
}

void ResolveFixedCone(CSpanIterator* it, ISpanSink* sink)
{
    CResolveInfo info;
    if (sink == nullptr || !ReadInfo(it, &info) || info.n != kFixedConeAntialias)
        return;
    constexpr int n = kFixedConeAntialias;
    const int pixels = info.width / n;
    // One pixel longer than the row: the right neighbour's share of the last pixel.
    auto current = ZeroedArray<uint16_t>(pixels + 1);
    auto next = ZeroedArray<uint16_t>(pixels + 1);
    auto coverage = ZeroedArray<uint8_t>(pixels + 1);
    if (!current || !next || !coverage)
        return;
    const CFixedConeTable& table = GetFixedConeTable();
    uint16_t* cur = current.get();
    uint16_t* nxt = next.get();
    // The first band has no predecessor, so a full previous range stands in and that whole row is
    // sent, even when empty.
    int prevLow = 0;
    int prevHigh = info.width;
    CSubRows sub(it, info.width);
    for (int first = 0; first < info.rows; first += n)
    {
        int low = 0;
        int high = 0;
        sub.ReadBand(std::min(n, info.rows - first), &low, &high, [&](int s, int a, int b) {
            for (int j = a; j < b; ++j)
            {
                const int p = j / n;
                const CFixedConePair& here = table.pairs[s][j % n];
                // Sub-row s lies n - s sub-rows from the pixel row below, so s = 0 reads table row
                // 4 and the table needs n + 1 rows.
                const CFixedConePair& below = table.pairs[n - s][j % n];
                cur[p] = static_cast<uint16_t>(cur[p] + here.pixel);
                cur[p + 1] = static_cast<uint16_t>(cur[p + 1] + here.right);
                nxt[p] = static_cast<uint16_t>(nxt[p] + below.pixel);
                nxt[p + 1] = static_cast<uint16_t>(nxt[p + 1] + below.right);
            }
        });
        // cur also holds what the previous band pushed down, so the range to send joins both
        // bands. An empty band has low INT_MAX and high -1 and leaves the previous range as it is.
        const int rangeLow = std::min(low, prevLow);
        const int rangeHigh = std::max(high, prevHigh);
        if (rangeHigh >= 0)
        {
            const int p0 = rangeLow / n;
            // The extra pixel takes the right neighbour's share: with high 5 this gives 3, so
            // pixels 0 to 2 are sent though the spans end in pixel 1.
            const int p1 = std::min(pixels + 1, (rangeHigh + 3) / n + 1);
            for (int p = p0; p < p1; ++p)
            {
                coverage[static_cast<size_t>(p - p0)] = static_cast<uint8_t>(cur[p] >> 8);
                cur[p] = 0;
            }
            if (p1 > p0)
                sink->AddCoverageSpan(p0 + info.rect.left / n, (info.rect.top + first) / n, coverage.get(), p1 - p0);
        }
        // The pushed-down shares become the current row, and the row just cleared gathers for the
        // one after. Without that clearing, old coverage would reappear two rows down.
        std::swap(cur, nxt);
        prevLow = low;
        prevHigh = high;
    }
}

void ResolveKernel(CSpanIterator* it, ISpanSink* sink, int kind)
{
    CResolveInfo info;
    if (sink == nullptr || !ReadInfo(it, &info))
        return;
    const int n = info.n;
    uint16_t kernel[kMaxResolveKernelSize * kMaxResolveKernelSize];
    if (n < 2 || !GetResolveKernel(kind, n, kernel))
        return;
    uint16_t* mask[kMaxResolveKernelSize] = {};
    uint16_t* weights[kMaxResolveKernelSize] = {};
    if (!AllocKernelRows(mask, info.width, n))
        return;
    if (!AllocKernelRows(weights, info.width, n))
    {
        FreeKernelRows(mask);
        return;
    }
    ExpandKernelRows(kernel, n, weights, info.width);
    const CVectorOpsU16* ops = GetVectorOpsU16();
    CSubRows sub(it, info.width);
    for (int first = 0; first < info.rows; first += n)
    {
        int low = 0;
        int high = 0;
        // Covered sub-samples become all ones, so the And below leaves exactly their weights. The
        // mask rows must be zero outside the spans, hence the clearing at the end of the band.
        sub.ReadBand(std::min(n, info.rows - first), &low, &high,
                     [&](int s, int a, int b) { std::fill(mask[s] + a, mask[s] + b, static_cast<uint16_t>(0xFFFF)); });
        if (high < 0)
            continue;
        const int g = n * (low / n);
        const int f = n * ((high + n - 1) / n);
        if (f <= g)
            continue;
        for (int s = 0; s < n; ++s)
            ops->And(mask[s] + g, weights[s] + g, f - g);
        for (int s = 1; s < n; ++s)
            ops->Add(mask[0] + g, mask[s] + g, f - g);
        const int y = (info.rect.top + first) / n;
        int runX = 0;
        int runLength = 0;
        int runCoverage = 0;
        for (int px = g; px < f; px += n)
        {
            uint32_t sum = 0;
            for (int k = 0; k < n; ++k)
                sum += mask[0][px + k];
            const int c = static_cast<int>(sum >> 8);
            // Equal neighbours are joined and runs of coverage 0 are dropped: 0, 255, 255, 128
            // give a span of 255 over two pixels, then one of 128 over one.
            if (runLength > 0 && c == runCoverage)
                ++runLength;
            else
            {
                if (runLength > 0 && runCoverage > 0)
                    sink->AddSpan(runX, y, static_cast<uint8_t>(runCoverage), runLength);
                runX = (info.rect.left + px) / n;
                runLength = 1;
                runCoverage = c;
            }
        }
        // The loop sends a run only when the coverage changes, so the last one is still open here.
        if (runLength > 0 && runCoverage > 0)
            sink->AddSpan(runX, y, static_cast<uint8_t>(runCoverage), runLength);
        for (int s = 0; s < n; ++s)
            std::fill(mask[s] + g, mask[s] + f, static_cast<uint16_t>(0));
    }
    FreeKernelRows(mask);
    FreeKernelRows(weights);
}

void ResolveCone(CSpanIterator* it, ISpanSink* sink)
{
    ResolveKernel(it, sink, keResolveCone);
}

void ResolveGaussian(CSpanIterator* it, ISpanSink* sink)
{
    ResolveKernel(it, sink, keResolveGaussian);
}
