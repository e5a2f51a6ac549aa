// CRasterizer: turns a flattened path into inside spans on a supersampled
// grid (drawing/RasterCellGrid.h), read back row by row through a span
// iterator by the antialias resolve (drawing/AntialiasResolve.h).
//
// Units: a pixel is factor x factor sub-pixels; the rasterizer's rectangle
// is its pixel rectangle times the factor. Protocol: CreateRasterizer, feed
// the path through CreatePathSink (MoveTo/LineTo; curves arrive flattened),
// then scan any number of times through CreateSpanIterator. Rasterizers and
// iterators are reference-counted from 1 and used by one thread.
//
// Rules: mode 3 is the outline rule (the traced cells themselves); else the
// even-odd flag chooses even-odd (1) or non-zero (0).
#pragma once

#include "core/Geometry.h"
#include "drawing/PathSink.h"
#include "drawing/RasterCellGrid.h"

constexpr int kMinRasterFactor = 1;
constexpr int kMaxRasterFactor = 8;
// Largest rectangle side in sub-pixels; bigger masks are refused.
constexpr int kMaxRasterSubpixels = 1 << 18;
// Masks are always made against a clip: without one, this many pixels
// either side of the origin.
constexpr int kMaskCoordinateLimit = 1 << 20;

enum : int
{
    keRasterModeOutline = 3,
};

class CRasterizer;
class CSpanIterator;

// Receives a path for a rasterizer. Points are mapped through the call's
// matrix, multiplied by the factor and truncated toward zero. Non-finite
// points are refused (false). Segments are clipped to a box around the
// rectangle; parts left or right of it become vertical runs on its sides,
// so every row keeps its winding and far-away points cost nothing.
class CRasterPathSink : public CPathSink
{
public:
    explicit CRasterPathSink(CRasterizer* rasterizer);

    bool MoveTo(const CDoublePoint& point, const CMatrix3x3* matrix) override;
    bool LineTo(const CDoublePoint& point, const CMatrix3x3* matrix) override;

private:
    bool ToGrid(const CDoublePoint& point, const CMatrix3x3* matrix, CDoublePoint* out) const;
    void TraceClipped(const CDoublePoint& to);

    CRasterizer* m_rasterizer;  // not owned
    int m_left;
    int m_top;
    CDoublePoint m_gridPoint = {0.0, 0.0};  // last point in sub-pixels, unclipped
    CDoublePoint m_gridStart = {0.0, 0.0};
    double m_box[4] = {0.0, 0.0, 0.0, 0.0};  // x0, y0, x1, y1
};

class CSpanIterator
{
public:
    // Check IsValid: the span buffer may be missing.
    explicit CSpanIterator(CRasterizer* rasterizer);
    virtual ~CSpanIterator();
    CSpanIterator(const CSpanIterator&) = delete;
    CSpanIterator& operator=(const CSpanIterator&) = delete;

    // Back before the first row.
    virtual void Reset() { m_row = -1; }
    // The next sub-row's spans: [start, end) sub-pixel columns relative to
    // the rectangle's left (with factor 1 the rules' inclusive ends become
    // exclusive). False once past the last row, or at and after the last
    // non-empty row when that row starts a pixel row (its sub-row only
    // repeats a bottom edge).
    virtual bool NextRow(const CRasterSpan** spans, int* count);
    // Both factors are the rasterizer's; the rectangle is in sub-pixels.
    virtual void GetInfo(int* xFactor, int* yFactor, int* rows, CIntRect* rect);

    int AddRef() { return ++m_refs; }
    int Release();
    bool IsValid() const { return m_spans != nullptr; }

private:
    int m_refs = 1;
    CRasterizer* m_rasterizer;  // not owned
    int m_row = -1;
    CRasterSpan* m_spans = nullptr;
    int m_capacity = 0;
    int m_width = 0;
    int m_rows = 0;
    int m_firstRow = -1;  // first and last rows whose total is not 0
    int m_lastRow = -1;
    bool m_dropLast = false;
};

class CRasterizer
{
public:
    CRasterizer(const CIntRect& subpixelRect, int evenOdd, int factor, int mode);
    virtual ~CRasterizer();
    CRasterizer(const CRasterizer&) = delete;
    CRasterizer& operator=(const CRasterizer&) = delete;

    virtual int GetFactor() const { return m_factor; }
    // True when an inside span of a sub-row under the rectangle (pixel
    // units) overlaps it.
    virtual bool IntersectsRect(const CDoubleRect& rect);
    // The rectangle in pixels.
    virtual void GetBounds(CIntRect* out) const;
    // Moves the coverage by whole pixels.
    virtual void Offset(int dx, int dy);
    // Null when memory runs out.
    virtual CSpanIterator* CreateSpanIterator();
    virtual CRasterPathSink* CreatePathSink();

    int AddRef() { return ++m_refs; }
    int Release();

    bool InitGrid(bool useShared);
    CCellGrid& Grid() { return m_grid; }
    const CIntRect& SubpixelRect() const { return m_rect; }
    int Width() const { return m_width; }
    // The spans of a row by the rasterizer's rule; false over the limit.
    bool RowSpans(int row, CRasterSpan* spans, int* count, int limit);

private:
    int m_refs = 1;
    CIntRect m_rect;  // sub-pixels
    int m_width;
    int m_factor;
    CCellGrid m_grid;
    int m_evenOdd;
    int m_mode;
};

// A factor below 1 becomes 1, above 8 becomes 8. Null when the rectangle is
// empty, larger than kMaxRasterSubpixels on a side in sub-pixels, or the
// records cannot be allocated. With useShared the row records may come from
// the process-wide row buffer.
CRasterizer* CreateRasterizer(const CIntRect& pixelRect, int evenOdd, int factor, bool useShared, int mode);

// The clip (kMaskCoordinateLimit when null) widened by one pixel at its
// right and bottom, the rectangle clipped to it and rounded out; false
// when nothing is left.
bool ClipRoundOutRect(CIntRect* out, const CDoubleRect& rect, const CIntRect* clip);
// The points' bounds clipped to the clip (not widened; the default limit
// when null) and rounded out; false without points or when nothing is left.
bool PointsMaskBounds(CIntRect* out, const CDoublePoint* points, int count, const CIntRect* clip);
// The clip masks are made against: the given one, or the default limit
// when it is null or all zero.
CIntRect MaskClip(const CIntRect* clip);
