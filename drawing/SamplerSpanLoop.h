// The span loop every sampler runs, templated over its pixel kernel.
//
// A kernel reads an N x N neighbourhood whose top-left pixel is `offset`
// pixels up and left of the position's pixel (1 x 1 at 0 for nearest, 2 x 2
// at 0 for bilinear, 4 x 4 at -1 for bicubic) and provides
//   static constexpr int kSize, kOffset;
//   int bytes;                                     (bytes per pixel)
//   void Compute(uint8_t* out, const uint8_t* topLeft, ptrdiff_t stride,
//                int fx, int fy) const;           (fractions 0 .. 255)
//
// Per pixel of the job block, row by row, with the next position (the last
// one again when they run out):
//   1. wrap mode background and the position not near the source (x outside
//      [-256 (offset + N), 256 (W - offset)), y likewise): the background pixel;
//   2. fast path: the neighbourhood lies inside the source and inside one
//      band: computed in place from the locked band (the band stays locked
//      while following pixels need it and is unlocked before returning);
//   3. slow path: the neighbourhood is built in a small block by FillOutside
//      with the wrap mode and the background pixel.
// Sums of positions run in 64 bits.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "drawing/ImageBlockSource.h"
#include "drawing/OutsideFill.h"
#include "drawing/Sampler.h"

struct CSpanLoopArgs
{
    const CBandDescriptor* job;
    const CSamplePoint* points;
    int count;
    const CImageBlockSource* source;
    int wrapMode;
    const uint8_t* background;  // kMaxSamplePixelBytes bytes
};

// The band a span loop keeps locked.
class CSpanBand
{
public:
    explicit CSpanBand(const CImageBlockSource& source) : m_source(source) {}
    ~CSpanBand()
    {
        try
        {
            Release();
        }
        catch (const CJException&)
        {
            // A band that was locked unlocks; nothing to report from here.
        }
    }
    CSpanBand(const CSpanBand&) = delete;
    CSpanBand& operator=(const CSpanBand&) = delete;

    // The address of pixel (column, row) when the rows row .. row + n - 1 lie
    // in one band (locking it), else null.
    const uint8_t* Find(int column, int row, int n, int bytes)
    {
        if (!m_locked || row < m_rect.top || row + n > m_rect.bottom)
        {
            CBandPosition first;
            CBandPosition end;
            m_source.GetBandSpan(CIntRect{column, row, column + n, row + n}, &first, &end);
            if (end.row - first.row != 1 || end.column - first.column != 1)
                return nullptr;
            Release();
            m_source.LockBand(first, &m_band);
            m_position = first;
            m_locked = true;
            m_rect = m_source.GetBandRect(first);
        }
        return m_band.pixels + static_cast<ptrdiff_t>(row - m_rect.top) * m_band.stride +
               static_cast<ptrdiff_t>(column - m_rect.left) * bytes;
    }

    int Stride() const { return m_band.stride; }

    void Release()
    {
        if (m_locked)
        {
            m_locked = false;
            m_source.UnlockBand(m_position);
        }
    }

private:
    const CImageBlockSource& m_source;
    CBandDescriptor m_band;
    CBandPosition m_position;
    CIntRect m_rect = {0, 0, 0, 0};
    bool m_locked = false;
};

template <class Kernel>
void RunSpanLoop(const Kernel& kernel, const CSpanLoopArgs& args)
{
    constexpr int n = Kernel::kSize;
    constexpr int offset = Kernel::kOffset;
    const CBandDescriptor& job = *args.job;
    const CImageBlockSource& source = *args.source;
    const int bytes = kernel.bytes;
    const int width = source.GetWidth();
    const int height = source.GetHeight();
    if (job.width <= 0 || job.height <= 0 || args.count <= 0 || bytes <= 0 || bytes > kMaxSamplePixelBytes ||
        bytes != BlockBytesPerPixel(source.GetPixelFormat()))
        return;
    const bool empty = width <= 0 || height <= 0;
    const int64_t nearLeft = -256 * static_cast<int64_t>(offset + n);
    const int64_t nearRight = 256 * (static_cast<int64_t>(width) - offset);
    const int64_t nearBottom = 256 * (static_cast<int64_t>(height) - offset);
    alignas(8) uint8_t block[n * n * kMaxSamplePixelBytes] = {};
    const CBandDescriptor blockDesc = {source.GetPixelFormat(), n, n, block, n * bytes, 0, nullptr};
    CSpanBand band(source);
    int k = 0;
    for (int j = 0; j < job.height; ++j)
    {
        uint8_t* out = job.pixels + static_cast<ptrdiff_t>(j) * job.stride;
        for (int i = 0; i < job.width; ++i, out += bytes)
        {
            const CSamplePoint p = args.points[std::min(k, args.count - 1)];
            ++k;
            const bool nearSource = p.x >= nearLeft && p.x < nearRight && p.y >= nearLeft && p.y < nearBottom;
            if (empty || (args.wrapMode == keWrapBackground && !nearSource))
            {
                std::memcpy(out, args.background, static_cast<size_t>(bytes));
                continue;
            }
            // Arithmetic shifts: floor for negative positions.
            const int column = (p.x >> 8) + offset;
            const int row = (p.y >> 8) + offset;
            const int fx = p.x & 255;
            const int fy = p.y & 255;
            if (column >= 0 && row >= 0 && column <= width - n && row <= height - n)
            {
                const uint8_t* inPlace = band.Find(column, row, n, bytes);
                if (inPlace != nullptr)
                {
                    kernel.Compute(out, inPlace, band.Stride(), fx, fy);
                    continue;
                }
            }
            FillOutside(blockDesc, CIntRect{0, 0, n, n}, source, column, row, args.wrapMode, args.background);
            kernel.Compute(out, block, n * bytes, fx, fy);
        }
    }
    band.Release();
}
