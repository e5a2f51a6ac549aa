// CDashIterator: cuts flattened input (moves, lines, closes) into the pen's
// dashes. The pattern restarts at every new subpath index, at the pen's
// offset into it; dashed subpaths come out as open pieces (no close
// records), each dash starting with a move. A pattern with a negative or
// non-finite entry, or with no entry of at least 1e-8, would walk backwards
// or never advance: the input then passes undashed. A segment that would
// take more than a million dash steps is drawn solid.
#pragma once

#include "drawing/DrawingState.h"
#include "drawing/PathInterfaces.h"

class CDashIterator : public CPathIteratorBase
{
public:
    // The pen is borrowed and must outlive the iterator.
    CDashIterator(IPathIterator* source, const CStrokePen* pen, bool adopt);

    bool Reset() override;
    bool Next(const CPathRecord** records, int* count) override;
    bool IsFlat() override { return true; }
    ISubpathInfo* GetSubpathInfo() override { return m_source->GetSubpathInfo(); }

    // The pattern is usable for dashing.
    bool IsDashing() const { return m_valid; }

private:
    void RestartPattern();
    // Steps to the next entry (skipping empty ones); a dash start makes the
    // next output a move.
    void Flip();
    bool Emit(int kind, const CDoublePoint& p, const CPathRecord** records, int* count);

    CSourceRef m_source;
    const CStrokePen* m_pen;
    bool m_valid = false;
    double m_patternLength = 0.0;
    const CPathRecord* m_batch = nullptr;
    int m_left = 0;
    CDoublePoint m_current = {0.0, 0.0};
    CDoublePoint m_start = {0.0, 0.0};
    bool m_on = true;
    bool m_started = false;  // a subpath index is in force
    int m_index = 0;
    double m_remaining = 0.0;
    int m_subpath = 0;
    bool m_needMove = false;
    bool m_solidPending = false;  // a solid line to m_to comes next
    // The segment being walked, by distance from its start.
    bool m_walking = false;
    CDoublePoint m_from = {0.0, 0.0};
    CDoublePoint m_to = {0.0, 0.0};
    double m_length = 0.0;
    double m_walked = 0.0;
    CPathRecord m_out = {};
};

// Null when memory runs out (an adopted source is then released).
IPathIterator* CreateDashIterator(IPathIterator* source, const CStrokePen* pen, bool adopt);
