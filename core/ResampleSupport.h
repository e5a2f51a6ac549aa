// Shared plumbing of the resampling kernels: argument checks, the working
// format, progress, and scoped row access through row window caches or
// direct row locks. Internal to the kernel files.
#pragma once

#include <cmath>
#include <cstdint>

#include "core/Geometry.h"
#include "core/JResult.h"
#include "core/PixelFormat.h"
#include "core/Progress.h"
#include "core/RasterImage.h"
#include "core/ResampleWeights.h"
#include "core/RowWindowCache.h"

// Non-null arguments, images with pixels, a finite area and a non-empty
// destination rectangle inside the destination's view.
inline bool ResampleArgumentsValid(const CRasterImage* dst, const CRasterImage* src, const CIntRect* dstRect,
                                   const CDoubleRect* area)
{
    if (dst == nullptr || src == nullptr || dstRect == nullptr || area == nullptr)
        return false;
    if (!dst->HasPixels() || !src->HasPixels() || src->GetWidth() < 1 || src->GetHeight() < 1)
        return false;
    if (!std::isfinite(area->x0) || !std::isfinite(area->y0) || !std::isfinite(area->x1) || !std::isfinite(area->y1))
        return false;
    const CIntRect& r = *dstRect;
    return !r.IsEmpty() && r.left >= 0 && r.top >= 0 && r.right <= dst->GetWidth() && r.bottom <= dst->GetHeight();
}

// The premultiplied form of the source's view format; BGR for indexed sources.
inline int ResampleWorkingFormat(const CRasterImage& src)
{
    const CPixelFormat view(src.GetViewFormat());
    if (view.IsIndexed())
        return keFormatBGR;
    return view.Premultiplied().Code();
}

// 8 or 16 for formats with 8- or 16-bit channels, else 0.
inline int ResampleDepth(CPixelFormat format)
{
    return format.Is8BitPerChannel() ? 8 : (format.Is16BitPerChannel() ? 16 : 0);
}

// The area intersected with the source's view; false when an extent below
// 1e-8 remains.
inline bool ClampAreaToSource(CDoubleRect& a, const CRasterImage& src)
{
    a.x0 = a.x0 < 0.0 ? 0.0 : a.x0;
    a.y0 = a.y0 < 0.0 ? 0.0 : a.y0;
    a.x1 = a.x1 > src.GetWidth() ? src.GetWidth() : a.x1;
    a.y1 = a.y1 > src.GetHeight() ? src.GetHeight() : a.y1;
    return CountDoubleRectAxes(&a) == 2 && a.x1 > a.x0 && a.y1 > a.y0;
}

// The source pixels P covered by an area a (after ClampAreaToSource): a moved
// in by 1e-8 on every side, rounded out.
inline void CoveredSourcePixels(const CDoubleRect& a, CIntRect* p)
{
    CDoubleRect inner = a;
    InflateDoubleRect(&inner, -1e-8, -1e-8);
    RoundOutRect(p, &inner);
}

// The source pixels P read by the interpolating kernels for an area a: a with
// its left and top edges moved in by 1e-8, rounded out. False when P is empty
// or leaves the source.
inline bool InterpolationSourcePixels(const CDoubleRect& a, const CRasterImage& src, CIntRect* p)
{
    CDoubleRect inner = a;
    inner.x0 += 1e-8;
    inner.y0 += 1e-8;
    RoundOutRect(p, &inner);
    return !(p->left < 0 || p->top < 0 || p->right > src.GetWidth() || p->bottom > src.GetHeight() || p->IsEmpty());
}

// The source distance between the samples of n destination pixels spread over
// [a0, a1] by the interpolating kernels: (a1 - a0 - 1) / (n - 1), or a1 - a0
// for a single pixel.
inline double InterpolationStep(double a0, double a1, int n)
{
    return n > 1 ? (a1 - a0 - 1.0) / (n - 1) : a1 - a0;
}

// A sample position on one axis in 1/kResampleFractionSteps pixel: the
// source pixel and the fraction toward the next one.
struct CSamplePosition
{
    int pixel;
    int fraction;

    // Clamped to pixels 0 .. last: before 0 it is (0, 0), beyond last it is
    // (last, the largest fraction).
    CSamplePosition Clamped(int last) const
    {
        if (pixel < 0)
            return {0, 0};
        if (pixel > last)
            return {last, kResampleFractionSteps - 1};
        return *this;
    }
};

// The set-up the nearest, bilinear and bicubic kernels share: the area
// sampled, the source pixels P it reads, both images' sizes and the source
// distance between neighbouring destination samples on each axis. When P
// has the destination rectangle's size the kernel is a copy of P.
struct CResampleGrid
{
    CDoubleRect area;
    CIntRect p;
    int srcW = 0;
    int srcH = 0;
    int dstW = 0;
    int dstH = 0;
    double xStep = 0.0;
    double yStep = 0.0;

    // Nearest: the area clamped to the source, P the pixels it covers, steps
    // area / destination size. False when the clamped area is empty.
    bool SetupNearest(const CDoubleRect& a, const CRasterImage& src, const CIntRect& dstRect)
    {
        area = a;
        if (!ClampAreaToSource(area, src))
            return false;
        CoveredSourcePixels(area, &p);
        SetSizes(src, dstRect);
        xStep = (area.x1 - area.x0) / dstW;
        yStep = (area.y1 - area.y0) / dstH;
        return true;
    }
    // Interpolating kernels: the first sample at the area's left and top, the
    // last at right - 1 and bottom - 1 (InterpolationStep). False when P is
    // empty or leaves the source.
    bool SetupInterpolation(const CDoubleRect& a, const CRasterImage& src, const CIntRect& dstRect)
    {
        area = a;
        if (!InterpolationSourcePixels(area, src, &p))
            return false;
        SetSizes(src, dstRect);
        xStep = InterpolationStep(area.x0, area.x1, dstW);
        yStep = InterpolationStep(area.y0, area.y1, dstH);
        return true;
    }

    bool IsCopy() const { return p.Width() == dstW && p.Height() == dstH; }

    // Nearest: the source column and row of destination pixel i, the top-left
    // corner of its footprint moved in by 1e-8, inside the source.
    int NearestColumn(int i) const { return Truncated(i * xStep + area.x0 + 1e-8, srcW - 1); }
    int NearestRow(int i) const { return Truncated(i * yStep + area.y0 + 1e-8, srcH - 1); }

    // Interpolating: where destination column or row i samples, unclamped.
    CSamplePosition Column(int i) const { return Position(i * xStep + area.x0); }
    CSamplePosition Row(int i) const { return Position(i * yStep + area.y0); }

private:
    void SetSizes(const CRasterImage& src, const CIntRect& dstRect)
    {
        srcW = src.GetWidth();
        srcH = src.GetHeight();
        dstW = dstRect.Width();
        dstH = dstRect.Height();
    }
    static int Truncated(double v, int high)
    {
        const int t = static_cast<int>(v);
        return t < 0 ? 0 : (t > high ? high : t);
    }
    static CSamplePosition Position(double v)
    {
        const int e = static_cast<int>(v * kResampleFractionSteps);
        return {e / kResampleFractionSteps, e & (kResampleFractionSteps - 1)};
    }
};

// The entry of a flat row table (ended by channels 0) for a channel count and
// depth; null when there is none.
template <class Entry>
const Entry* FindResampleRowEntry(const Entry* table, int channels, int bits)
{
    for (; table->channels != 0; ++table)
    {
        if (table->channels == channels && table->bits == bits)
            return table;
    }
    return nullptr;
}

// A child of the caller's tracker (a fresh root without one) counting the
// destination rows; ended when it goes out of scope.
class CKernelProgress
{
public:
    CKernelProgress(CProgressTracker* parent, int rows)
    {
        m_child.BeginChild(parent);
        m_child.SetTotal(rows);
    }
    ~CKernelProgress() { m_child.EndChild(); }
    CKernelProgress(const CKernelProgress&) = delete;
    CKernelProgress& operator=(const CKernelProgress&) = delete;

    // Reports row i; true when the work must stop.
    bool Stop(int i) { return m_child.SetDone(i) != 0; }

private:
    CProgressTracker m_child;
};

// Rows of one image in a working format: through a row window cache when the
// image's view format differs, else the image's own rows (row locks).
class CKernelRows
{
public:
    CKernelRows(int workingFormat, int direction) : m_cache(workingFormat, direction), m_format(workingFormat) {}
    CKernelRows(const CKernelRows&) = delete;
    CKernelRows& operator=(const CKernelRows&) = delete;

    // False when the cache cannot be set up.
    bool Setup(const CRasterImage& image, int slots)
    {
        m_image = &image;
        m_converting = image.GetViewFormat() != m_format;
        return !m_converting || m_cache.Setup(const_cast<CRasterImage*>(&image), slots);
    }
    // width pixels of row y from column x; null when the cache has no slot
    // or no conversion temporaries (out of memory). A failing lock is thrown.
    uint8_t* Take(int y, int x, int width)
    {
        return m_converting ? m_cache.GetRow(y, x, width) : m_image->GetRowPtr(y, x, width);
    }
    void Release(int y)
    {
        if (m_converting)
            m_cache.ReleaseRow(y);
        else
            m_image->UnlockRow(y);
    }

private:
    CRowWindowCache m_cache;
    int m_format;
    const CRasterImage* m_image = nullptr;
    bool m_converting = false;
};

// One row taken from a CKernelRows for the scope (released on every exit;
// in write direction the release stores the row). Pixels() null: out of
// memory, nothing to release.
class CTakenRow
{
public:
    CTakenRow(CKernelRows& rows, int y, int x, int width) : m_rows(rows), m_y(y) { m_pixels = rows.Take(y, x, width); }
    ~CTakenRow()
    {
        if (m_pixels != nullptr)
            m_rows.Release(m_y);
    }
    CTakenRow(const CTakenRow&) = delete;
    CTakenRow& operator=(const CTakenRow&) = delete;

    uint8_t* Pixels() const { return m_pixels; }

private:
    CKernelRows& m_rows;
    int m_y;
    uint8_t* m_pixels = nullptr;
};

// A span of one row of an image locked for the scope; width -1: to the
// right edge. A failing lock is thrown.
class CImageRowLock
{
public:
    CImageRowLock(const CRasterImage& image, int y, int x = 0, int width = -1) : m_image(image), m_y(y)
    {
        m_pixels = image.GetRowPtr(y, x, width);
    }
    ~CImageRowLock() { m_image.UnlockRow(m_y); }
    CImageRowLock(const CImageRowLock&) = delete;
    CImageRowLock& operator=(const CImageRowLock&) = delete;

    uint8_t* Pixels() const { return m_pixels; }

private:
    const CRasterImage& m_image;
    int m_y;
    uint8_t* m_pixels = nullptr;
};

// Whole rows first .. first + count - 1 locked for the scope; the pointers go
// into the caller's array. Rows locked before a failing lock are unlocked.
class CRowLockSet
{
public:
    CRowLockSet(const CRasterImage& image, int first) : m_image(image), m_first(first) {}
    ~CRowLockSet()
    {
        for (int r = 0; r < m_locked; ++r)
            m_image.UnlockRow(m_first + r);
    }
    CRowLockSet(const CRowLockSet&) = delete;
    CRowLockSet& operator=(const CRowLockSet&) = delete;

    void Lock(int count, const void** rows)
    {
        for (int r = 0; r < count; ++r)
        {
            rows[r] = m_image.GetRowPtr(m_first + r);
            ++m_locked;
        }
    }

private:
    const CRasterImage& m_image;
    int m_first;
    int m_locked = 0;
};
