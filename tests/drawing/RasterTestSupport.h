// Shared pieces of the rasterizer and mask tests: a sink that records
// coverage into a byte image, span recording, and polygons fed to a
// rasterizer.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/SpanSink.h"
#include "drawing/Rasterizer.h"

inline bool operator==(const CRasterSpan& a, const CRasterSpan& b)
{
    return a.start == b.start && a.end == b.end;
}

namespace rastertest
{

// Coverage per pixel of a window; every pixel may be written once.
class CCoverageImage : public ISpanSink
{
public:
    CCoverageImage(int windowLeft, int windowTop, int windowWidth, int windowHeight)
        : left(windowLeft), top(windowTop), width(windowWidth), height(windowHeight),
          pixels(static_cast<size_t>(windowWidth) * static_cast<size_t>(windowHeight), 0), written(pixels.size(), 0)
    {
    }
    void AddSpan(int x, int y, uint8_t coverage, int length) override
    {
        ++spanCalls;
        for (int i = 0; i < length; ++i)
            Put(x + i, y, coverage);
    }
    void AddCoverageSpan(int x, int y, const uint8_t* coverage, int length) override
    {
        for (int i = 0; i < length; ++i)
            Put(x + i, y, coverage[i]);
    }
    uint8_t At(int x, int y) const
    {
        return pixels[static_cast<size_t>(y - top) * static_cast<size_t>(width) + static_cast<size_t>(x - left)];
    }
    int64_t Sum() const
    {
        int64_t s = 0;
        for (uint8_t p : pixels)
            s += p;
        return s;
    }

    int left, top, width, height;
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> written;
    int outside = 0;   // writes outside the window
    int repeated = 0;  // pixels written more than once
    int spanCalls = 0;

private:
    void Put(int x, int y, uint8_t c)
    {
        if (x < left || y < top || x >= left + width || y >= top + height)
        {
            ++outside;
            return;
        }
        const size_t i = static_cast<size_t>(y - top) * static_cast<size_t>(width) + static_cast<size_t>(x - left);
        if (written[i]++ != 0)
            ++repeated;
        pixels[i] = c;
    }
};

// Every sub-row's spans, as the iterator hands them out.
inline std::vector<std::vector<CRasterSpan>> AllSpans(CRasterizer* r)
{
    std::vector<std::vector<CRasterSpan>> rows;
    CSpanIterator* it = r->CreateSpanIterator();
    const CRasterSpan* spans = nullptr;
    int count = 0;
    while (it->NextRow(&spans, &count))
        rows.emplace_back(spans, spans + count);
    it->Release();
    return rows;
}

// The spans of every row by the rasterizer's rule.
inline std::vector<std::vector<CRasterSpan>> RuleSpans(CRasterizer* r)
{
    std::vector<std::vector<CRasterSpan>> rows;
    std::vector<CRasterSpan> buffer(static_cast<size_t>(r->Width() + 16));
    for (int row = 0; row < r->Grid().Rows(); ++row)
    {
        int n = 0;
        r->RowSpans(row, buffer.data(), &n, static_cast<int>(buffer.size()));
        rows.emplace_back(buffer.begin(), buffer.begin() + n);
    }
    return rows;
}

// Closed polygons (one subpath each) through the rasterizer's path sink.
inline bool FeedPolygons(CRasterizer* r, const std::vector<std::vector<CDoublePoint>>& polygons,
                         const CMatrix3x3* matrix = nullptr)
{
    CRasterPathSink* sink = r->CreatePathSink();
    bool ok = true;
    for (const auto& poly : polygons)
    {
        if (poly.empty())
            continue;
        ok = sink->MoveTo(poly[0], matrix) && ok;
        for (size_t i = 1; i < poly.size(); ++i)
            ok = sink->LineTo(poly[i], matrix) && ok;
        ok = sink->LineTo(poly[0], matrix) && ok;
    }
    delete sink;
    return ok;
}

}  // namespace rastertest
