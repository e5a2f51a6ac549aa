// CPath: a vector path stored as a doubly linked list of subpaths, each a
// list of segments, built through IPathSink and read back through
// CPathIterator. Reference-counted from 1; points are user coordinates (the
// sink's matrix argument is ignored).
#pragma once

#include "drawing/PathInterfaces.h"

#include <cstdint>
#include <memory>

// Segment types (one less than the record kinds).
enum : int32_t
{
    keSegmentLine = 0,
    keSegmentQuadratic = 1,
    keSegmentCubic = 2,
    keSegmentArc = 3,
};

struct CPathSegment
{
    CDoublePoint a = {0.0, 0.0};  // control point, first control or arc radii
    CPathPointB b = {};           // second control or arc parameters
    CDoublePoint start = {0.0, 0.0};
    CDoublePoint end = {0.0, 0.0};
    int32_t type = keSegmentLine;
    CPathSegment* previous = nullptr;
    CPathSegment* next = nullptr;
    std::unique_ptr<unsigned char[]> extra;  // owned extension block; unused
};

struct CSubpath
{
    CPathSegment* first = nullptr;
    CPathSegment* last = nullptr;
    CSubpath* previous = nullptr;
    CSubpath* next = nullptr;
    int32_t index = 0;  // position when created
    int32_t flags = 1;  // set on creation and on every append
    int32_t segmentCount = 0;
    int32_t closed = 0;
};

class CPath : public IPathSink
{
public:
    CPath() = default;
    ~CPath() override;
    CPath(const CPath&) = delete;
    CPath& operator=(const CPath&) = delete;

    int AddRef() { return ++m_refs; }
    int Release();

    // A new subpath unless the current one is still empty.
    bool MoveTo(const CDoublePoint& point, const CMatrix3x3* matrix) override;
    bool LineTo(const CDoublePoint& point, const CMatrix3x3* matrix) override;
    bool BeginPath() override { return true; }
    bool EndPath() override { return true; }
    // Marks the current subpath closed, adding a line back to its start
    // when the current point is 1e-8 or more away; false without a subpath.
    bool Close() override;
    double Tolerance() override;
    bool QuadTo(const CDoublePoint& control, const CDoublePoint& end, const CMatrix3x3* matrix) override;
    bool CubicTo(const CDoublePoint& c1, const CDoublePoint& c2, const CDoublePoint& end,
                 const CMatrix3x3* matrix) override;
    bool ArcTo(const CDoublePoint& radii, double rotationDegrees, int largeArc, int sweep, const CDoublePoint& end,
               const CMatrix3x3* matrix) override;

    int SubpathCount() const { return m_subpathCount; }
    const CSubpath* FirstSubpath() const { return m_first; }
    const CDoublePoint& CurrentPoint() const { return m_currentPoint; }

private:
    CSubpath* AppendSubpath();
    // A segment from the current point, appended to the current subpath
    // (created when there is none); the end becomes current.
    CPathSegment* AppendSegment(int32_t type, const CDoublePoint& end);

    int m_refs = 1;
    int32_t m_subpathCount = 0;
    CSubpath* m_current = nullptr;
    CSubpath* m_first = nullptr;
    CSubpath* m_last = nullptr;
    CDoublePoint m_startPoint = {0.0, 0.0};
    CDoublePoint m_currentPoint = {0.0, 0.0};
};

// An empty path (count 1), or null when memory runs out.
CPath* CreatePath();
void ReleasePath(CPath* path);

// Move, three lines, close; null when memory runs out.
CPath* CreateRectPath(double x0, double y0, double x1, double y1);

// Records of a borrowed path (it must outlive the iterator), one per call:
// a move at each subpath's start, one record per segment, and a close after
// the last segment of a closed subpath; empty subpaths yield nothing.
class CPathIterator : public CPathIteratorBase, public ISubpathInfo
{
public:
    explicit CPathIterator(const CPath* path) : m_path(path) { Reset(); }

    bool Reset() override;
    bool Next(const CPathRecord** records, int* count) override;
    // True when no segment is a curve.
    bool IsFlat() override;
    ISubpathInfo* GetSubpathInfo() override { return this; }

    int SubpathCount() override { return m_path->SubpathCount(); }
    // The closed flag, or the first segment's start equal to the last's end.
    bool IsSubpathClosed(int index) override;
    bool IsSubpathExcluded(int /*index*/) override { return false; }

private:
    void Advance();

    const CPath* m_path;
    const CSubpath* m_subpath = nullptr;
    const CPathSegment* m_segment = nullptr;
    int m_subpathIndex = 0;
    bool m_moved = false;  // the current subpath's move was handed out
    CPathRecord m_record = {};
};

// Null when memory runs out.
CPathIterator* CreatePathIterator(const CPath* path);
