/*
 * Checks the five resampling kernels against slow per-pixel references that are written out here,
 * and against small cases worked by hand. The main path fills a source and a larger destination
 * with random pixels, runs one kernel into an inner rectangle, reads both images into plain
 * CPixels arrays, and compares the inside with the reference and the outside with its earlier
 * content. The references compare for exact equality, so their truncations, edge rules and
 * shortcuts are part of what is tested. Further tests cover format conversion, refused arguments,
 * cancellation, progress steps and the row function lookups. The random generators have fixed
 * seeds, and the order of draws from a generator decides the pictures.
 */
#include "core/ResampleKernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ResampleTestSupport.h"
#include "core/JResult.h"
#include "core/PixelFormat.h"
#include "core/RasterImage.h"
#include "core/RowOp.h"
#include "core/RowPipe.h"

using namespace resampletest;

namespace
{
// The values index the name list in KernelName, so a new kernel has to take the same position in
// both, and needs a case in RunKernel and Reference.
enum EKernel
{
    kNearest,
    kArea,
    kBilinear,
    kBicubic,
    kSupersample,
};

const char* KernelName(EKernel k)
{
    static const char* names[] = {"nearest", "area", "bilinear", "bicubic", "supersample"};
    return names[k];
}

// Gives the five kernels one signature so that tests can loop over them. The sample count reaches
// the supersampler alone, and bicubic runs with its default lookup mode. A value outside the enum
// gives -1, which matches none of the codes the tests expect (0, 100 and 101).
int RunKernel(EKernel k, CRasterImage* dst, const CRasterImage* src, const CIntRect* r, const CDoubleRect* a,
              int samples = 0, CProgressTracker* t = nullptr)
{
    switch (k)
    {
    case kNearest: return ResampleNearest(dst, src, r, a, t);
    case kArea: return ResampleArea(dst, src, r, a, t);
    case kBilinear: return ResampleBilinear(dst, src, r, a, t);
    case kBicubic: return ResampleBicubic(dst, src, r, a, t);
    case kSupersample: return ResampleSupersample(dst, src, r, a, samples, t);
    }
    return -1;
}

// ---- Slow references, one formula at a time ----------------------------------------

CPixels Blank(const CPixels& s, int w, int h)
{
    CPixels o;
    o.width = w;
    o.height = h;
    o.channels = s.channels;
    o.bits = s.bits;
    // The cast comes first so that the whole product is computed in size_t and not in int.
    o.v.assign(static_cast<size_t>(w) * h * s.channels, 0);
    return o;
}

// Cuts the area to the source bounds. An area wholly outside comes back inverted, with x1 below
// x0, and the caller has to cope with that.
CDoubleRect Clamped(CDoubleRect a, const CPixels& s)
{
    a.x0 = std::max(a.x0, 0.0);
    a.y0 = std::max(a.y0, 0.0);
    a.x1 = std::min(a.x1, static_cast<double>(s.width));
    a.y1 = std::min(a.y1, static_cast<double>(s.height));
    return a;
}

// Smallest integer rectangle around the area, with a tolerance so that rounding noise adds no
// extra row or column: a left edge of 2.999999995 counts as 3. The area {0.5, 1.25, 16.75, 12.5}
// gives left 0, top 1, right 17, bottom 13. dLeft and dRight pull the edges inwards first; the
// callers pass different right values, which decides when their copy shortcut applies.
CIntRect Outer(CDoubleRect a, double dLeft, double dRight)
{
    a.x0 += dLeft;
    a.y0 += dLeft;
    a.x1 -= dRight;
    a.y1 -= dRight;
    return CIntRect{static_cast<int>(std::floor(a.x0 + 1e-8)), static_cast<int>(std::floor(a.y0 + 1e-8)),
                    static_cast<int>(std::ceil(a.x1 - 1e-8)), static_cast<int>(std::ceil(a.y1 - 1e-8))};
}

// Right and bottom are exclusive, and p must lie inside s because nothing is clamped here.
CPixels Crop(const CPixels& s, const CIntRect& p)
{
    CPixels o = Blank(s, p.Width(), p.Height());
    for (int y = 0; y < o.height; ++y)
        for (int x = 0; x < o.width; ++x)
            for (int ch = 0; ch < s.channels; ++ch)
                o.At(x, y, ch) = s.At(p.left + x, p.top + y, ch);
    return o;
}

// Takes one source pixel per output and does no averaging. The copy shortcut tests only the size
// of the outer rectangle, so a fractional area whose outer rectangle has the target size is copied
// as well.
CPixels RefNearest(const CPixels& s, int w, int h, CDoubleRect a)
{
    a = Clamped(a, s);
    const CIntRect p = Outer(a, 1e-8, 1e-8);
    if (p.Width() == w && p.Height() == h)
        return Crop(s, p);
    CPixels o = Blank(s, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // The small addend keeps a product that lands a hair under an integer from falling
            // back to the previous column. For 5 columns into 13, x = 12 gives 4.615 and so column
            // 4.
            const int sx = static_cast<int>(x * ((a.x1 - a.x0) / w) + a.x0 + 1e-8);
            const int sy = static_cast<int>(y * ((a.y1 - a.y0) / h) + a.y0 + 1e-8);
            for (int ch = 0; ch < s.channels; ++ch)
                o.At(x, y, ch) = s.At(sx, sy, ch);
        }
    return o;
}

// Weighted mean over the covered source pixels, in 16.16 fixed point. Its copy shortcut is
// stricter than the one in RefNearest: the area must match the target size and also start on whole
// pixels, otherwise a shifted area of equal size is still averaged.
CPixels RefArea(const CPixels& s, int w, int h, CDoubleRect a)
{
    a = Clamped(a, s);
    const CIntRect p = Outer(a, 1e-8, 1e-8);
    if (std::fabs(w - (a.x1 - a.x0)) < 1e-8 && std::fabs(h - (a.y1 - a.y0)) < 1e-8 && std::fabs(a.x0 - p.left) < 1e-8 &&
        std::fabs(a.y0 - p.top) < 1e-8)
        return Crop(s, p);
    int hs = 0;
    int vs = 0;
    // A table holds one record of hs (or vs) ints per output: the first source index, the number
    // of weights, then the weights on a scale of 65536. Horizontal indices count from p.left,
    // while the vertical ones are absolute because their origin is 0. The unique_ptr owns the
    // returned array and frees it with delete[].
    std::unique_ptr<int[]> ht(BuildAreaWeights(&hs, w, a.x0, a.x1, p.left, 65536));
    std::unique_ptr<int[]> vt(BuildAreaWeights(&vs, h, a.y0, a.y1, 0, 65536));
    CPixels o = Blank(s, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int ch = 0; ch < s.channels; ++ch)
            {
                const int* he = ht.get() + x * hs;
                const int* ve = vt.get() + y * vs;
                uint64_t sum = 0;
                for (int kx = 0; kx < he[1]; ++kx)
                {
                    uint64_t column = 0;
                    // A 16-bit sample times a full weight reaches 65536 * 65535 = 4294901760,
                    // beyond a signed int, hence the 64-bit sums.
                    for (int ky = 0; ky < ve[1]; ++ky)
                        column += static_cast<uint64_t>(ve[2 + ky]) * s.At(p.left + he[0] + kx, ve[0] + ky, ch);
                    // The vertical sum is truncated before it is weighted horizontally. Swapping
                    // the passes or shifting once at the end would change low bits and break the
                    // exact comparison.
                    sum += static_cast<uint64_t>(he[2 + kx]) * (column >> 16);
                }
                o.At(x, y, ch) = static_cast<uint32_t>(sum >> 16);
            }
    return o;
}

// Spreads n outputs so that the first and last fall on the first and last sample of the extent: 4
// samples into 7 outputs give 3 / 6 = 0.5. For n = 1 the branch avoids a division by zero, and the
// value has no effect because it is multiplied by index 0 only.
double Step(double extent, int n)
{
    return n > 1 ? (extent - 1.0) / (n - 1) : extent;
}

// Blends two by two neighbours at positions held in 1/32 pixel. The area is used as given, without
// Clamped, since this kernel refuses areas that leave the source.
CPixels RefBilinear(const CPixels& s, int w, int h, const CDoubleRect& a)
{
    const CIntRect p = Outer(a, 1e-8, 0.0);
    if (p.Width() == w && p.Height() == h)
        return Crop(s, p);
    const double xs = Step(a.x1 - a.x0, w);
    const double ys = Step(a.y1 - a.y0, h);
    CPixels o = Blank(s, w, h);
    for (int y = 0; y < h; ++y)
    {
        const int e = static_cast<int>((y * ys + a.y0) * 32.0);
        int y0 = e / 32, y1 = e / 32 + 1, fy = e & 31;
        // The last row is sampled exactly, by using it twice with fraction 0. The columns below
        // follow a different rule.
        if (y0 >= s.height - 1)
            y0 = y1 = s.height - 1, fy = 0;
        for (int x = 0; x < w; ++x)
        {
            const int c = static_cast<int>((x * xs + a.x0) * 32.0);
            int x0 = c / 32, fx = c & 31;
            // At the right edge the last pair is kept at 31/32, so the final column still takes a
            // small share of its left neighbour.
            if (x0 >= s.width - 1)
                x0 = s.width - 2, fx = 31;
            int x1 = x0 + 1;
            // Must follow the edge rule above, which has set x0 to -1 for a source one pixel wide.
            if (s.width == 1)
                x0 = x1 = 0, fx = 0;
            // The first three weights are truncated and the fourth takes the remainder, so the sum
            // stays 256 and a flat colour is preserved. With fx = fy = 1 they are 240, 7, 7 and 2.
            const uint32_t w00 = (32 - fx) * (32 - fy) / 4, w10 = fx * (32 - fy) / 4, w01 = (32 - fx) * fy / 4,
                           w11 = 256 - w00 - w10 - w01;
            for (int ch = 0; ch < s.channels; ++ch)
                o.At(x, y, ch) = (w00 * s.At(x0, y0, ch) + w10 * s.At(x1, y0, ch) + w01 * s.At(x0, y1, ch) +
                                  w11 * s.At(x1, y1, ch) + 128) >>
                                 8;
        }
    }
    return o;
}

// Sums sixteen taps with 14-bit weights. Rows are chosen by cases and columns by clamping every
// tap, so the bottom and right edges behave differently.
CPixels RefBicubic(const CPixels& s, int w, int h, const CDoubleRect& a)
{
    const CIntRect p = Outer(a, 1e-8, 0.0);
    if (p.Width() == w && p.Height() == h)
        return Crop(s, p);
    const CBicubicWeights& table = GetBicubicWeights();
    const double xs = Step(a.x1 - a.x0, w);
    const double ys = Step(a.y1 - a.y0, h);
    const int sh = s.height;
    CPixels o = Blank(s, w, h);
    for (int y = 0; y < h; ++y)
    {
        const int e = static_cast<int>((y * ys + a.y0) * 32.0);
        const int sy = e / 32, fy = e & 31;
        int rows[4];
        // The order of the tests matters for short sources, where the first branch wins: height 1
        // gives rows 0, 0, 0, 0. With height 5, sy = 3 gives rows 2, 3, 4, 4, and sy = 4 gives row
        // 4 four times, so the vertical fraction no longer blends anything there.
        if (sy < 1)
            rows[0] = rows[1] = 0, rows[2] = std::min(1, sh - 1), rows[3] = std::min(2, sh - 1);
        else if (sy < sh - 2)
            rows[0] = sy - 1, rows[1] = sy, rows[2] = sy + 1, rows[3] = sy + 2;
        else if (sy == sh - 2)
            rows[0] = std::max(0, sh - 3), rows[1] = sh - 2, rows[2] = rows[3] = sh - 1;
        else
            rows[0] = rows[1] = rows[2] = rows[3] = sh - 1;
        for (int x = 0; x < w; ++x)
        {
            const int c = static_cast<int>((x * xs + a.x0) * 32.0);
            int sx = c / 32, fx = c & 31;
            if (sx > s.width - 1)
                sx = s.width - 1, fx = 31;
            const int16_t* k = table.w[fy][fx];
            for (int ch = 0; ch < s.channels; ++ch)
            {
                int sum = 0;
                for (int ii = 0; ii < 4; ++ii)
                    for (int jj = 0; jj < 4; ++jj)
                    {
                        const int col = std::min(std::max(sx - 1 + jj, 0), s.width - 1);
                        // 16-bit samples lose their two low bits here and are scaled back by 4
                        // after the sum. That keeps them within the int16_t range the tap-sum rows
                        // work on.
                        const int v = static_cast<int>(s.At(col, rows[ii], ch)) >> (s.bits == 16 ? 2 : 0);
                        sum += v * k[4 * ii + jj];
                    }
                // Negative weights can push the result below zero or above the range, so it is
                // clamped next. At 16 bits a result from 16384 up becomes 65535, while 16383
                // becomes 65532.
                const int r = (sum + 8192) / 16384;
                o.At(x, y, ch) =
                    s.bits == 8 ? std::min(std::max(r, 0), 255) : (r < 0 ? 0 : (r < 16384 ? 4 * r : 65535));
            }
        }
    }
    return o;
}

// Averages n samples spread over a block that is one pixel smaller than the step each way. Both
// steps must be at least 2: below that the block is empty, n becomes 0 and the divisions by n
// fail.
CPixels RefSupersample(const CPixels& s, int w, int h, const CDoubleRect& a, int samples)
{
    const double xStep = (a.x1 - a.x0) / w;
    const double yStep = (a.y1 - a.y0) / h;
    const int cols = static_cast<int>(xStep - 1), rows = static_cast<int>(yStep - 1);
    const int total = cols * rows;
    int n = samples;
    if (n == 0)
        n = total / 10 >= 100 ? 100 : (total / 10 == 0 ? total : total / 10);
    n = std::min(n, total);
    CPixels o = Blank(s, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int ch = 0; ch < s.channels; ++ch)
            {
                const int x0 = static_cast<int>(std::ceil(x * xStep + a.x0 - 1e-8));
                const int y0 = static_cast<int>(std::ceil(y * yStep + a.y0 - 1e-8));
                uint64_t sum = 0;
                for (int k = 0; k < n; ++k)
                {
                    // The block is walked as one row-major list with a fixed stride. For 6 columns
                    // by 4 rows and n = 2 the stride is 12, so the samples are (0, 0) and (0, 2).
                    const int pos = k * (total / n);
                    sum += s.At(x0 + pos % cols, y0 + pos / cols, ch);
                }
                // The mean rounded up: ceil(sum / n) for every sum that can occur here.
                o.At(x, y, ch) = static_cast<uint32_t>((sum * (0x80000000ull / n) + 0x7FFFFFFFull) >> 31);
            }
    return o;
}

// Counterpart of RunKernel: the same enum value picks the kernel there and its reference here. An
// unknown value gives a default CPixels.
CPixels Reference(EKernel k, const CPixels& s, int w, int h, const CDoubleRect& a, int samples)
{
    switch (k)
    {
    case kNearest: return RefNearest(s, w, h, a);
    case kArea: return RefArea(s, w, h, a);
    case kBilinear: return RefBilinear(s, w, h, a);
    case kBicubic: return RefBicubic(s, w, h, a);
    case kSupersample: return RefSupersample(s, w, h, a, samples);
    }
    return CPixels();
}

// The destination rectangle of the result inside a larger destination.
CPixels Inside(const CPixels& d, const CIntRect& r)
{
    return Crop(d, r);
}

// Pixels outside r equal those of `before`.
bool OutsideUnchanged(const CPixels& after, const CPixels& before, const CIntRect& r)
{
    for (int y = 0; y < after.height; ++y)
        for (int x = 0; x < after.width; ++x)
        {
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
                continue;
            for (int ch = 0; ch < after.channels; ++ch)
                if (after.At(x, y, ch) != before.At(x, y, ch))
                    return false;
        }
    return true;
}

// One scaling job. The area is in source pixels and may be fractional; dstW and dstH are the size
// of the target rectangle.
struct Geometry
{
    int srcW, srcH;
    CDoubleRect area;
    int dstW, dstH;
};

// Later tests pick entries 0, 1 and 2 by index as an enlargement, a shrink and an inner area, so
// new entries belong at the end.
const Geometry kGeometries[] = {
    {5, 4, {0, 0, 5, 4}, 13, 9},               // enlarge the whole
    {17, 13, {0.5, 1.25, 16.75, 12.5}, 6, 5},  // shrink a fractional area
    {9, 7, {2.3, 1.7, 6.6, 5.2}, 11, 10},      // enlarge an inner area
    {16, 16, {0, 0, 16, 16}, 4, 4},            // shrink by 4
    {6, 5, {0, 0, 6, 5}, 1, 1},                // one pixel
};

// clang-format off
const int kWorkingFormats[] = {keFormatGrey,     keFormatGreyA,     keFormatBGR,     keFormatBGRxA,
                               // clang-format on
                               keFormatGrey_u16, keFormatGreyA_u16, keFormatBGR_u16, keFormatBGRxA_u16};

// Runs the kernel into the rectangle (2, 1, ...) of a random destination of
// the source's format and checks it against the reference.
void CheckAgainstReference(EKernel k, int format, const Geometry& g, int samples, std::mt19937& rng)
{
    // The checks run in nested loops, so the trace is what names the failing combination.
    SCOPED_TRACE(std::string(KernelName(k)) + " " + CPixelFormat(format).GetName() + " " + std::to_string(g.srcW) +
                 "x" + std::to_string(g.srcH) + " -> " + std::to_string(g.dstW) + "x" + std::to_string(g.dstH) +
                 " samples " + std::to_string(samples));
    CRasterImage src = RandomImage(format, g.srcW, g.srcH, rng);
    // Three extra columns and two extra rows leave a border on all four sides of the rectangle:
    // two columns left, one right, one row above and one below. A write past any edge then shows
    // up.
    CRasterImage dst = RandomImage(format, g.dstW + 3, g.dstH + 2, rng);
    const CPixels before = Read(dst);
    const CIntRect r{2, 1, 2 + g.dstW, 1 + g.dstH};
    // A failed ASSERT leaves only this helper; the loops in the calling test go on with the next
    // combination.
    ASSERT_EQ(0, RunKernel(k, &dst, &src, &r, &g.area, samples));
    const CPixels after = Read(dst);
    EXPECT_TRUE(Inside(after, r) == Reference(k, Read(src), g.dstW, g.dstH, g.area, samples));
    EXPECT_TRUE(OutsideUnchanged(after, before, r));
}
}  // namespace

// ---- Golden images against the references ----------------------------------------

TEST(ResampleKernelsTest, EveryKernelMatchesItsReferenceInEveryWorkingFormat)
{
    std::mt19937 rng(77);
    // The supersampler is left out because the list contains enlargements: 5 columns into 13 is a
    // step of 0.38, which leaves no block to sample.
    for (EKernel k : {kNearest, kArea, kBilinear, kBicubic})
        for (int format : kWorkingFormats)
            for (const Geometry& g : kGeometries)
                CheckAgainstReference(k, format, g, 0, rng);
}

TEST(ResampleKernelsTest, SupersampleMatchesItsReference)
{
    std::mt19937 rng(78);
    // These jobs shrink by more than 2 each way, with blocks of 3 by 3, 6 by 4 and 29 by 29
    // pixels.
    const Geometry shrinking[] = {
        {16, 16, {0, 0, 16, 16}, 4, 4},
        {40, 23, {1.5, 0.25, 39.0, 22.0}, 5, 4},
        {30, 30, {0, 0, 30, 30}, 1, 1},
    };
    for (int format : kWorkingFormats)
        for (const Geometry& g : shrinking)
            for (int samples : {0, 1, 4, 1000})
                CheckAgainstReference(kSupersample, format, g, samples, rng);
}

TEST(ResampleKernelsTest, NearestGathersPackedAndIndexedRowsAtAnyColumn)
{
    std::mt19937 rng(79);
    for (int format : {keFormatIndex1, keFormatIndex4, keFormatIndex8, keFormatIndex8A})
    {
        SCOPED_TRACE(CPixelFormat(format).GetName());
        CRasterImage src = RandomImage(format, 7, 5, rng);
        CRasterImage dst = RandomImage(format, 20, 12, rng);
        const CPixels before = Read(dst);
        const CIntRect r{3, 2, 16, 11};  // an odd left column: inside a packed byte
        // Half a pixel per output, from 0.5 on: the columns run 0, 1, 1, 2, 2 and so on up to 6.
        const CDoubleRect a{0.5, 0, 7, 5};
        ASSERT_EQ(0, ResampleNearest(&dst, &src, &r, &a, nullptr));
        const CPixels after = Read(dst);
        EXPECT_TRUE(Inside(after, r) == RefNearest(Read(src), 13, 9, a));
        EXPECT_TRUE(OutsideUnchanged(after, before, r));
    }
}

TEST(ResampleKernelsTest, NearestTwoByTwoIntoFourByFour)
{
    std::mt19937 rng(80);
    CRasterImage src = RandomImage(keFormatBGR, 2, 2, rng);
    CRasterImage dst;
    ASSERT_EQ(0, dst.Create(4, 4, keFormatBGR).GetCode());
    const CIntRect r{0, 0, 4, 4};
    const CDoubleRect a{0, 0, 2, 2};
    ASSERT_EQ(0, ResampleNearest(&dst, &src, &r, &a, nullptr));
    const CPixels s = Read(src);
    const CPixels d = Read(dst);
    // The step is 0.5, so positions 0, 0.5, 1 and 1.5 truncate to these indices, for columns and
    // rows alike.
    const int columns[] = {0, 0, 1, 1};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            for (int ch = 0; ch < 3; ++ch)
                EXPECT_EQ(d.At(x, y, ch), s.At(columns[x], columns[y], ch));
}

// ---- Conversions through the row window caches ---------------------------------------

TEST(ResampleKernelsTest, KernelsAverageStraightAlphaPremultiplied)
{
    // BGRA is resampled as BGRxA: the result equals converting to BGRxA,
    // resampling, and converting back.
    std::mt19937 rng(81);
    // Nearest is absent because it only gathers pixels and has nothing to average. The two
    // geometries cover one enlargement and one shrink.
    for (EKernel k : {kArea, kBilinear, kBicubic})
        for (const Geometry& g : {kGeometries[0], kGeometries[1]})
        {
            SCOPED_TRACE(KernelName(k));
            CRasterImage src = RandomImage(keFormatBGRA, g.srcW, g.srcH, rng);
            CRasterImage premultiplied;
            ASSERT_EQ(0, premultiplied.Create(g.srcW, g.srcH, keFormatBGRxA).GetCode());
            // CopyImage converts between the formats of the two images, so this builds the
            // premultiplied input outside the kernel under test.
            ASSERT_TRUE(CopyImage(premultiplied, src));
            CRasterImage dst, expected, expectedStraight;
            ASSERT_EQ(0, dst.Create(g.dstW, g.dstH, keFormatBGRA).GetCode());
            ASSERT_EQ(0, expected.Create(g.dstW, g.dstH, keFormatBGRxA).GetCode());
            ASSERT_EQ(0, expectedStraight.Create(g.dstW, g.dstH, keFormatBGRA).GetCode());
            const CIntRect r{0, 0, g.dstW, g.dstH};
            ASSERT_EQ(0, RunKernel(k, &dst, &src, &r, &g.area));
            ASSERT_EQ(0, RunKernel(k, &expected, &premultiplied, &r, &g.area));
            // The way back has to be the same conversion, because its rounding is part of the
            // expected pixels.
            ASSERT_TRUE(CopyImage(expectedStraight, expected));
            EXPECT_TRUE(Read(dst) == Read(expectedStraight));
        }
}

TEST(ResampleKernelsTest, KernelsConvertIntoOtherDestinationFormats)
{
    // A grey source into a BGR destination, and an indexed source (averaged
    // as BGR) into a BGR destination.
    std::mt19937 rng(82);
    for (EKernel k : {kNearest, kArea, kBilinear, kBicubic})
        for (int format : {keFormatGrey, keFormatIndex8})
        {
            SCOPED_TRACE(std::string(KernelName(k)) + " " + CPixelFormat(format).GetName());
            const Geometry& g = kGeometries[2];
            CRasterImage src = RandomImage(format, g.srcW, g.srcH, rng);
            // The format in which the averaging kernels are expected to work: grey stays grey, and
            // palette indices become BGR because a mean of indices is no colour.
            const int working = format == keFormatGrey ? keFormatGrey : keFormatBGR;
            CRasterImage srcWorking, expected, expectedBgr, dst;
            ASSERT_EQ(0, srcWorking.Create(g.srcW, g.srcH, working).GetCode());
            ASSERT_TRUE(CopyImage(srcWorking, src));
            // Nearest gathers in the source's format, the others average in W.
            ASSERT_EQ(0, expected.Create(g.dstW, g.dstH, k == kNearest ? format : working).GetCode());
            ASSERT_EQ(0, expectedBgr.Create(g.dstW, g.dstH, keFormatBGR).GetCode());
            ASSERT_EQ(0, dst.Create(g.dstW, g.dstH, keFormatBGR).GetCode());
            const CIntRect r{0, 0, g.dstW, g.dstH};
            ASSERT_EQ(0, RunKernel(k, &dst, &src, &r, &g.area));
            // Nearest starts from the unconverted source and is converted afterwards, while the
            // others start from the converted one. Following one order for all would not mirror
            // how the kernels meet the formats.
            ASSERT_EQ(0, RunKernel(k, &expected, k == kNearest ? &src : &srcWorking, &r, &g.area));
            ASSERT_TRUE(CopyImage(expectedBgr, expected));
            EXPECT_TRUE(Read(dst) == Read(expectedBgr));
        }
}

// ---- Worked cases ------------------------------------------------------------------------

TEST(ResampleKernelsTest, AreaOfZeroAnd255IsTruncatedTo127)
{
    CRasterImage src, dst;
    ASSERT_EQ(0, src.Create(2, 1, keFormatGrey).GetCode());
    ASSERT_EQ(0, dst.Create(1, 1, keFormatGrey).GetCode());
    CPixels p = Read(src);
    p.v = {0, 255};
    Write(src, p);
    const CIntRect r{0, 0, 1, 1};
    const CDoubleRect a{0, 0, 2, 1};
    ASSERT_EQ(0, ResampleArea(&dst, &src, &r, &a, nullptr));
    // Two equal weights of 32768 give 255 * 32768 = 8355840, and the shift by 16 drops the half of
    // 127.5.
    EXPECT_EQ(Read(dst).v, std::vector<uint32_t>{127});
}

TEST(ResampleKernelsTest, SameSizeIntegerAreaIsCopied)
{
    std::mt19937 rng(83);
    CRasterImage src = RandomImage(keFormatBGRA, 7, 6, rng);
    // The area is 4 by 3 whole pixels, the size of the target, so the four kernels take their copy
    // path. Exact equality matters for BGRA, since the averaging path would go through
    // premultiplied colour.
    const CDoubleRect a{1, 1, 5, 4};
    const CIntRect r{0, 0, 4, 3};
    const CPixels expected = Crop(Read(src), CIntRect{1, 1, 5, 4});
    for (EKernel k : {kNearest, kArea, kBilinear, kBicubic})
    {
        CRasterImage dst;
        ASSERT_EQ(0, dst.Create(4, 3, keFormatBGRA).GetCode());
        ASSERT_EQ(0, RunKernel(k, &dst, &src, &r, &a)) << KernelName(k);
        EXPECT_TRUE(Read(dst) == expected) << KernelName(k);
    }
    CRasterImage dst;
    ASSERT_EQ(0, dst.Create(4, 3, keFormatBGRA).GetCode());
    // At step 1 the block is 0 pixels wide, so there is nothing to sample and the call is refused
    // where the others copy.
    EXPECT_EQ(101, ResampleSupersample(&dst, &src, &r, &a, 4, nullptr));
}

TEST(ResampleKernelsTest, BilinearRightEdgeUsesTheLastPairAtThirtyOneThirtySeconds)
{
    CRasterImage src, dst;
    ASSERT_EQ(0, src.Create(4, 1, keFormatGrey).GetCode());
    ASSERT_EQ(0, dst.Create(7, 2, keFormatGrey).GetCode());
    CPixels p = Read(src);
    p.v = {10, 50, 90, 250};
    Write(src, p);
    const CIntRect r{0, 0, 7, 2};
    const CDoubleRect a{0, 0, 4, 1};
    ASSERT_EQ(0, ResampleBilinear(&dst, &src, &r, &a, nullptr));
    const CPixels d = Read(dst);
    // The step is 3 / 6 = 0.5, so x = 6 falls on column 3 and the edge rule makes it columns 2 and
    // 3 at 31/32. The result is 62848 >> 8 = 245, not the 250 of the last pixel.
    EXPECT_EQ(d.At(6, 0, 0), (8u * 90 + 248u * 250 + 128) >> 8);
    EXPECT_EQ(d.At(0, 0, 0), 10u);
    // Position 0.5 is 16/32, so both weights are 128 and 7808 >> 8 gives 30.
    EXPECT_EQ(d.At(1, 0, 0), (128u * 10 + 128u * 50 + 128) >> 8);
    EXPECT_EQ(d.At(6, 1, 0), d.At(6, 0, 0));  // the bottom row is sampled exactly
}

TEST(ResampleKernelsTest, BilinearOnAOnePixelWideSourceReadsOnlyThatColumn)
{
    // The source is a view of column 0 of a wider image whose column 1 is
    // white: reading past the view would show.
    CRasterImage base, src, dst;
    ASSERT_EQ(0, base.Create(2, 4, keFormatGrey).GetCode());
    CPixels p = Read(base);
    p.v = {0, 255, 40, 255, 80, 255, 120, 255};
    Write(base, p);
    // The view shares the rows of base, so the white pixel directly follows the one valid pixel in
    // memory.
    ASSERT_EQ(0, src.CreateView(base, 0, 0, 1, 4).GetCode());
    ASSERT_EQ(0, dst.Create(3, 7, keFormatGrey).GetCode());
    const CIntRect r{0, 0, 3, 7};
    const CDoubleRect a{0, 0, 1, 4};
    ASSERT_EQ(0, ResampleBilinear(&dst, &src, &r, &a, nullptr));
    const CPixels d = Read(dst);
    EXPECT_TRUE(d == RefBilinear(Read(src), 3, 7, a));
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(d.At(x, y, 0), 20u * y) << x << "," << y;
}

TEST(ResampleKernelsTest, BicubicWhiteStaysWhiteAt8BitsAnd65532At16Bits)
{
    const CColorRef white(255, 255, 255);
    for (int format : {keFormatBGR, keFormatBGR_u16})
    {
        CRasterImage src, dst;
        ASSERT_EQ(0, src.Create(3, 3, format, &white).GetCode());
        ASSERT_EQ(0, dst.Create(7, 5, format).GetCode());
        const CIntRect r{0, 0, 7, 5};
        const CDoubleRect a{0, 0, 3, 3};
        ASSERT_EQ(0, ResampleBicubic(&dst, &src, &r, &a, nullptr));
        const CPixels d = Read(dst);
        // 65535 >> 2 is 16383, and 4 * 16383 is 65532. This also pins the weight sum at 16384: one
        // unit more or less moves the tap sum by 16383, which is beyond the rounding margin of
        // 8192 and would change the 16-bit value.
        for (uint32_t v : d.v)
            ASSERT_EQ(v, format == keFormatBGR ? 255u : 65532u);
    }
}

// The kernel takes its tap-sum row from the lookup mode it is given: the MMX
// row and the portable row give the same image, and an unknown mode is refused.
TEST(ResampleKernelsTest, BicubicLookupModeChoosesTheTapSumRow)
{
    std::mt19937 rng(41);
    for (int format : {keFormatGrey, keFormatBGR, keFormatBGRA, keFormatGrey_u16, keFormatBGRA_u16})
    {
        SCOPED_TRACE(format);
        const CRasterImage src = RandomImage(format, 9, 7, rng);
        const CIntRect r{0, 0, 23, 17};
        const CDoubleRect a{0.3, 0.2, 8.6, 6.9};
        const std::mt19937 fill = rng;  // one starting picture for every run
        std::mt19937 fillPortable = fill, fillMmx = fill;
        CRasterImage portable = RandomImage(format, 23, 17, fillPortable);
        CRasterImage mmx = RandomImage(format, 23, 17, fillMmx);
        // Drawing from rng itself moves it on, so the next format starts from different pictures.
        CRasterImage refused = RandomImage(format, 23, 17, rng);
        ASSERT_EQ(0, ResampleBicubic(&portable, &src, &r, &a, nullptr, keRowFnPortable));
        // 7 is no lookup mode. The check stands before the MMX test so that the refusal is covered
        // on machines without MMX too.
        EXPECT_EQ(keErrInvalidArgument, ResampleBicubic(&refused, &src, &r, &a, nullptr, 7));
        if (!IsMmxUsable())
            continue;
        ASSERT_EQ(0, ResampleBicubic(&mmx, &src, &r, &a, nullptr, keRowFnMMX));
        EXPECT_EQ(Read(mmx).v, Read(portable).v);
    }
}

TEST(ResampleKernelsTest, SupersampleMeansAreRoundedUp)
{
    // The sources are scaled to a single pixel, so the block starts at (0, 0) and has size - 1
    // columns and rows.
    struct Case
    {
        int size;                      // source size; one destination pixel
        std::vector<uint32_t> values;  // the block, row-major, at the top left
        uint32_t expected;
    };
    // With count 0 these blocks of 9 and 4 pixels are read whole. The exact mean 936 / 9 must stay
    // 104: the scaled reciprocal 238609294 is truncated, so the product lies just under 104 * 2^31
    // and the rounding addend cannot lift it to 105.
    const Case cases[] = {
        {4, {255, 255, 255, 255, 255, 255, 255, 255, 255}, 255},
        {4, {100, 110, 90, 104, 104, 104, 120, 88, 116}, 104},  // 936 / 9
        {3, {0, 1, 0, 0}, 1},                                   // 1 / 4 rounds up
    };
    for (const Case& c : cases)
    {
        CRasterImage src, dst;
        ASSERT_EQ(0, src.Create(c.size, c.size, keFormatGrey).GetCode());
        ASSERT_EQ(0, dst.Create(1, 1, keFormatGrey).GetCode());
        CPixels p = Read(src);
        const int cols = c.size - 1;
        // Values go in row by row using the block's width and not the image's; the last column and
        // row lie outside the block.
        for (size_t i = 0; i < c.values.size(); ++i)
            p.At(static_cast<int>(i) % cols, static_cast<int>(i) / cols, 0) = c.values[i];
        Write(src, p);
        const CIntRect r{0, 0, 1, 1};
        const CDoubleRect a{0, 0, static_cast<double>(c.size), static_cast<double>(c.size)};
        ASSERT_EQ(0, ResampleSupersample(&dst, &src, &r, &a, 0, nullptr));
        EXPECT_EQ(Read(dst).v, std::vector<uint32_t>{c.expected});
    }
}

TEST(ResampleKernelsTest, SupersampleSixteenIntoFourUsesAThreeByThreeBlock)
{
    std::mt19937 rng(84);
    CRasterImage src = RandomImage(keFormatGrey, 16, 16, rng);
    CRasterImage dst;
    ASSERT_EQ(0, dst.Create(4, 4, keFormatGrey).GetCode());
    const CIntRect r{0, 0, 4, 4};
    const CDoubleRect a{0, 0, 16, 16};
    ASSERT_EQ(0, ResampleSupersample(&dst, &src, &r, &a, 0, nullptr));
    const CPixels s = Read(src);
    const CPixels d = Read(dst);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            // The step is 4 and the block 3 by 3, so every fourth column and row is skipped. Nine
            // pixels are under the default count's limit, so all of them are read.
            uint32_t sum = 0;
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 3; ++i)
                    sum += s.At(4 * x + i, 4 * y + j, 0);
            // Adding 8 before dividing by 9 rounds up, as the kernel does: a sum of 10 gives 2.
            EXPECT_EQ(d.At(x, y, 0), (sum + 8) / 9) << x << "," << y;
        }
}

// ---- Arguments, clamping and errors --------------------------------------------------------

TEST(ResampleKernelsTest, InvalidArgumentsGive101AndTouchNothing)
{
    std::mt19937 rng(85);
    CRasterImage src = RandomImage(keFormatGrey, 8, 8, rng);
    CRasterImage dst = RandomImage(keFormatGrey, 4, 4, rng);
    CRasterImage empty;
    const CPixels before = Read(dst);
    // 8 into 4 is a step of 2, which still leaves the supersampler a block of one pixel. The
    // refusals below therefore come from the one argument each case spoils.
    const CDoubleRect whole{0, 0, 8, 8};
    const CIntRect good{0, 0, 4, 4};
    struct Case
    {
        const char* name;
        CRasterImage* dst;
        const CRasterImage* src;
        CIntRect rect;
        CDoubleRect area;
    };
    // The target rectangle must be non-empty and lie inside the 4 by 4 destination; {1, 0, 5, 4}
    // exceeds it by a single column.
    const Case cases[] = {
        {"null source", &dst, nullptr, good, whole},
        {"null destination", nullptr, &src, good, whole},
        {"empty source", &dst, &empty, good, whole},
        {"rectangle right of the image", &dst, &src, {1, 0, 5, 4}, whole},
        {"rectangle above the image", &dst, &src, {0, -1, 4, 3}, whole},
        {"empty rectangle", &dst, &src, {2, 2, 2, 4}, whole},
        {"area not a number", &dst, &src, good, {0, 0, std::nan(""), 8}},
    };
    for (EKernel k : {kNearest, kArea, kBilinear, kBicubic, kSupersample})
        for (const Case& c : cases)
        {
            EXPECT_EQ(101, RunKernel(k, c.dst, c.src, &c.rect, &c.area, 4)) << KernelName(k) << ": " << c.name;
        }
    // Checked once after all the refused calls, so one stray write by any of them fails here.
    EXPECT_TRUE(Read(dst) == before);

    // Areas leaving the source: bilinear and bicubic refuse them.
    const CDoubleRect wide{0, 0, 9, 8};
    // One area leaves on the right and the other on the left, so both limits are tested.
    const CDoubleRect left{-1, 0, 8, 8};
    for (EKernel k : {kBilinear, kBicubic})
    {
        EXPECT_EQ(101, RunKernel(k, &dst, &src, &good, &wide)) << KernelName(k);
        EXPECT_EQ(101, RunKernel(k, &dst, &src, &good, &left)) << KernelName(k);
    }
    EXPECT_TRUE(Read(dst) == before);
}

TEST(ResampleKernelsTest, UnsupportedFormatsGive101)
{
    std::mt19937 rng(86);
    CRasterImage grey = RandomImage(keFormatGrey, 8, 8, rng);
    CRasterImage bgr = RandomImage(keFormatBGR, 4, 4, rng);
    CRasterImage index8 = RandomImage(keFormatIndex8, 8, 8, rng);
    CRasterImage indexDst = RandomImage(keFormatIndex8, 4, 4, rng);
    const CIntRect r{0, 0, 4, 4};
    // The step is 2, enough for the supersampler, so its two refusals come from the formats and
    // not from an empty block.
    const CDoubleRect a{0, 0, 8, 8};
    EXPECT_EQ(101, ResampleNearest(&indexDst, &grey, &r, &a, nullptr));           // gather into another palette
    EXPECT_EQ(101, ResampleBilinear(&indexDst, &grey, &r, &a, nullptr));          // indexed destination
    EXPECT_EQ(101, ResampleSupersample(&bgr, &grey, &r, &a, 4, nullptr));         // formats differ
    EXPECT_EQ(101, ResampleSupersample(&indexDst, &index8, &r, &a, 4, nullptr));  // indices are not averaged
}

TEST(ResampleKernelsTest, NearestAndAreaClampTheirAreaToTheSource)
{
    std::mt19937 rng(87);
    CRasterImage src = RandomImage(keFormatBGR, 9, 7, rng);
    // It exceeds the 9 by 7 source on all four sides and must act like the whole source. Scaling
    // before clamping would give different steps and other pixels.
    const CDoubleRect outside{-3, -2, 14, 8};
    const CDoubleRect clamped{0, 0, 9, 7};
    const CIntRect r{0, 0, 5, 4};
    for (EKernel k : {kNearest, kArea, kSupersample})
    {
        CRasterImage a, b;
        ASSERT_EQ(0, a.Create(5, 4, keFormatBGR).GetCode());
        ASSERT_EQ(0, b.Create(5, 4, keFormatBGR).GetCode());
        if (k == kSupersample)
        {
            // The supersampler needs its own, larger source: 9 columns into 5 is a step of 1.8 and
            // leaves no block. 25 by 18 into 5 by 4 gives steps of 5 and 4.5, a block of 4 by 3.
            const CDoubleRect big{-3, -2, 30, 20};
            CRasterImage s = RandomImage(keFormatBGR, 25, 18, rng);
            const CDoubleRect inside{0, 0, 25, 18};
            ASSERT_EQ(0, RunKernel(k, &a, &s, &r, &big, 4));
            ASSERT_EQ(0, RunKernel(k, &b, &s, &r, &inside, 4));
        }
        else
        {
            ASSERT_EQ(0, RunKernel(k, &a, &src, &r, &outside)) << KernelName(k);
            ASSERT_EQ(0, RunKernel(k, &b, &src, &r, &clamped)) << KernelName(k);
        }
        EXPECT_TRUE(Read(a) == Read(b)) << KernelName(k);
    }
    // An area wholly outside leaves nothing to scale.
    CRasterImage d;
    ASSERT_EQ(0, d.Create(5, 4, keFormatBGR).GetCode());
    // Clamped to the 9 by 7 source this turns inside out, with x from 20 to 9, so the extent is
    // negative.
    const CDoubleRect away{20, 20, 30, 30};
    EXPECT_EQ(101, ResampleNearest(&d, &src, &r, &away, nullptr));
    EXPECT_EQ(101, ResampleArea(&d, &src, &r, &away, nullptr));
}

// ---- Cancellation and cleanup --------------------------------------------------------------

TEST(ResampleKernelsTest, CancellingStopsBeforeTheRowAndReleasesEverything)
{
    CSteppingClockScope clock;
    std::mt19937 rng(88);
    for (EKernel k : {kNearest, kArea, kBilinear, kBicubic, kSupersample})
    {
        SCOPED_TRACE(KernelName(k));
        // A BGR image seen as BGRA goes through row caches and conversions.
        CRasterImage src = RandomImage(keFormatBGR, 40, 30, rng);
        // The view format differs from the stored one, so the rows have to be converted on their
        // way to the kernel.
        ASSERT_EQ(0, src.SetViewFormat(keFormatBGRA).GetCode());
        CRasterImage dst = RandomImage(keFormatBGRA, 12, 10, rng);
        const CPixels before = Read(dst);
        const CIntRect r{1, 1, 11, 9};
        const CDoubleRect a{0, 0, 40, 30};
        // Cancellation takes effect after three rows are finished and before the fourth is
        // written.
        CCancelAt cancel(3);
        EXPECT_EQ(100, RunKernel(k, &dst, &src, &r, &a, 4, &cancel.tracker));
        // The kernel has to end its child tracker on the cancelled path too, or the caller's
        // tracker would keep a child that is no longer in use.
        EXPECT_EQ(cancel.tracker.GetChild(), nullptr);

        // Rows from the cancelled one down are untouched; above it is the full result.
        CRasterImage full = RandomImage(keFormatBGRA, 12, 10, rng);
        // This image starts from a different random fill, which does no harm because it is only
        // consulted inside the rectangle.
        ASSERT_EQ(0, RunKernel(k, &full, &src, &r, &a, 4));
        const CPixels after = Read(dst);
        const CPixels done = Read(full);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 12; ++x)
                for (int ch = 0; ch < 4; ++ch)
                {
                    // The rectangle starts at row 1, so three finished rows are rows 1 to 3;
                    // columns 0 and 11 lie outside it.
                    const bool written = y >= 1 && y < 4 && x >= 1 && x < 11;
                    ASSERT_EQ(after.At(x, y, ch), (written ? done : before).At(x, y, ch)) << x << "," << y;
                }
        // No row stays locked: a different span of every row locks.
        for (int y = 0; y < 30; ++y)
        {
            uint8_t* row = nullptr;
            ASSERT_EQ(0, src.LockRow(&row, y, 3, 5).GetCode()) << y;
            src.UnlockRow(y);
        }
    }
}

TEST(ResampleKernelsTest, ProgressCountsTheDestinationRows)
{
    CSteppingClockScope clock;
    std::mt19937 rng(89);
    CRasterImage src = RandomImage(keFormatGrey, 20, 20, rng);
    CRasterImage dst = RandomImage(keFormatGrey, 5, 6, rng);
    const CIntRect r{0, 0, 5, 6};
    const CDoubleRect a{0, 0, 20, 20};
    // The limit is far above the 6 calls a run makes, so this object serves as a plain call
    // counter.
    CCancelAt never(1000);
    // One step for each of the five kernel runs below.
    never.tracker.SetStepCount(5);
    int steps = 0;
    for (EKernel k : {kNearest, kArea, kBilinear, kBicubic, kSupersample})
    {
        // The call count restarts for each kernel, while the tracker's steps add up over all five.
        never.calls = 0;
        ASSERT_EQ(0, RunKernel(k, &dst, &src, &r, &a, 0, &never.tracker)) << KernelName(k);
        // One call per row of the target rectangle, which is 6 rows high; the 20 source rows do
        // not count.
        EXPECT_EQ(never.calls, 6) << KernelName(k);
        // The kernel's child covered one step of the caller's tracker and was ended.
        EXPECT_EQ(never.tracker.GetStepsDone(), ++steps) << KernelName(k);
        EXPECT_EQ(never.tracker.GetChild(), nullptr);
    }
}

// ---- Row tables ------------------------------------------------------------------------------

TEST(ResampleKernelsTest, RowTablesServeOneToFourChannelsAtEightAndSixteenBits)
{
    for (int bits : {8, 16})
        for (int c = 1; c <= 4; ++c)
        {
            // ASSERT is needed here because the next two lines dereference the result.
            ASSERT_NE(FindAreaRows(c, bits), nullptr);
            EXPECT_NE(FindAreaRows(c, bits)->area, nullptr);
            EXPECT_NE(FindAreaRows(c, bits)->supersample, nullptr);
            ASSERT_NE(FindBilinearRows(c, bits), nullptr);
            ASSERT_NE(FindBicubicRows(c, bits), nullptr);
        }
    // One step outside the supported channel counts at either end, or another bit depth, gives
    // null, so callers have to test the result before use.
    EXPECT_EQ(FindAreaRows(5, 8), nullptr);
    EXPECT_EQ(FindBilinearRows(1, 32), nullptr);
    EXPECT_EQ(FindBicubicRows(0, 8), nullptr);
    EXPECT_EQ(GetBicubicRowFn(keRowFnPortable), &BicubicRow_Portable);
    // The lookup is expected to return the MMX row without regard to the processor, so callers
    // have to ask IsMmxUsable before calling it.
    EXPECT_EQ(GetBicubicRowFn(keRowFnMMX), &BicubicRow_Mmx);
    // The null for an unknown mode corresponds to the invalid-argument code ResampleBicubic
    // returns for the same value.
    EXPECT_EQ(GetBicubicRowFn(7), nullptr);
}
