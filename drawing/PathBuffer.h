// CPathBuffer: a fixed-capacity array of path records that is at once a
// sink and an iterator. Every sink call appends one record as passed (the
// matrix is ignored); reading hands out all records as one batch and
// empties the buffer. Flattening, stroking, warping and curve fitting write
// into one and hand its records on.
#pragma once

#include "drawing/PathSink.h"

#include <cstdint>
#include <memory>

class CPathBuffer : public CPathSink, public CPathIteratorBase, public ISubpathInfo
{
public:
    CPathBuffer() = default;
    explicit CPathBuffer(int capacity) { SetCapacity(capacity); }

    // Drops the records and allocates n (none for n <= 0); false when the
    // allocation fails (the buffer then has no capacity).
    bool SetCapacity(int n);
    int Capacity() const { return m_capacity; }
    int Count() const { return m_count; }
    const CPathRecord* Records() const { return m_records.get(); }

    // Subpath index given to appended records; raises the highest index.
    void SetSubpathIndex(int index);
    void SetClosed(bool closed) { m_closed = closed; }
    // Flatness answered by Tolerance; when not set, the default flatness.
    void SetTolerance(double tolerance)
    {
        m_tolerance = tolerance;
        m_hasTolerance = true;
    }

    // Sink: each appends one record; false when the buffer is full or a
    // point is not finite.
    bool MoveTo(const CDoublePoint& point, const CMatrix3x3* matrix) override;
    bool LineTo(const CDoublePoint& point, const CMatrix3x3* matrix) override;
    bool Close() override;
    double Tolerance() override;
    bool QuadTo(const CDoublePoint& control, const CDoublePoint& end, const CMatrix3x3* matrix) override;
    bool CubicTo(const CDoublePoint& c1, const CDoublePoint& c2, const CDoublePoint& end,
                 const CMatrix3x3* matrix) override;
    bool ArcTo(const CDoublePoint& radii, double rotationDegrees, int largeArc, int sweep, const CDoublePoint& end,
               const CMatrix3x3* matrix) override;
    // Appends a copy of the record, kind and subpath index included.
    bool AddRecord(const CPathRecord& record);

    // Iterator: Reset clears the records, subpath indexes and closed flag.
    bool Reset() override;
    bool Next(const CPathRecord** records, int* count) override;
    bool IsFlat() override { return false; }
    ISubpathInfo* GetSubpathInfo() override { return this; }

    // Highest index seen + 1 (0 before any record), the closed flag for
    // every subpath, nothing excluded.
    int SubpathCount() override { return m_highestSubpath + 1; }
    bool IsSubpathClosed(int /*index*/) override { return m_closed; }
    bool IsSubpathExcluded(int /*index*/) override { return false; }

private:
    // A cleared record of the kind at the end, or null when full.
    CPathRecord* Append(int32_t kind, const CDoublePoint& end);

    int32_t m_capacity = 0;
    std::unique_ptr<CPathRecord[]> m_records;
    int32_t m_readPosition = 0;
    int32_t m_count = 0;
    int32_t m_subpath = 0;
    int32_t m_highestSubpath = -1;
    bool m_closed = false;
    double m_tolerance = 0.0;
    bool m_hasTolerance = false;
};
