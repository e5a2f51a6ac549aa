// CWarpIterator: bends its source's outline along a path (text on a path).
// A point (x, y) maps, after the optional matrix, to the measure's point at
// distance x plus its unit normal times y. Every segment becomes cubic
// pieces that are sampled, warped and refitted, so the output holds cubic
// records. The source and the measure are borrowed.
#pragma once

#include "drawing/CurveFitting.h"
#include "drawing/PathBuffer.h"

#include <cstdint>

// The path-measure object: a position along some path, the point there and
// the unit normal there. Its implementation lies outside this library.
class IPathMeasure
{
public:
    virtual ~IPathMeasure() = default;
    virtual void SetPosition(double distance) = 0;
    virtual CDoublePoint Point() = 0;
    virtual CDoublePoint Normal() = 0;
};

constexpr int kWarpBufferCapacity = 100;
constexpr int kWarpMaxSamples = 20;
constexpr double kWarpFitTolerance = 0.01;

class CWarpIterator : public CPathIteratorBase, private IBezierSink
{
public:
    CWarpIterator(IPathIterator* source, IPathMeasure* measure, const CMatrix3x3* matrix, uint32_t flags);
    bool Init() { return m_buffer.SetCapacity(kWarpBufferCapacity); }

    bool Reset() override;
    bool Next(const CPathRecord** records, int* count) override;
    bool IsFlat() override { return false; }
    ISubpathInfo* GetSubpathInfo() override { return m_source->GetSubpathInfo(); }

    CDoublePoint Warp(const CDoublePoint& p);

private:
    bool AddBezier(const CDoublePoint* controls, int count) override;
    // Samples, warps and refits one cubic piece; *samples carries the
    // sample count from piece to piece.
    bool RefitPiece(const CDoublePoint piece[4], int* samples);
    bool WarpRecord(const CPathRecord& r);

    CSourceRef m_source;
    IPathMeasure* m_measure;
    CMatrix3x3 m_matrixCopy;
    const CMatrix3x3* m_matrix = nullptr;
    double m_flatness = 0.05;
    [[maybe_unused]] uint32_t m_flags;  // stored as given; no flag has a meaning yet
    CDoublePoint m_current = {0.0, 0.0};
    CDoublePoint m_start = {0.0, 0.0};
    int m_subpath = 0;
    int m_highestSubpath = -1;
    CPathBuffer m_buffer;
    const CPathRecord* m_batch = nullptr;
    int m_left = 0;
};

// Null when memory runs out or the measure is missing.
IPathIterator* CreateWarpIterator(IPathIterator* source, IPathMeasure* measure, const CMatrix3x3* matrix,
                                  uint32_t flags);
