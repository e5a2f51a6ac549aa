// CStroker: the outline of one stroked polyline piece, handed out one join
// or cap at a time through a small path buffer. The outline is filled with
// the non-zero rule.
//
// Open piece (2 or more points): start cap, joins on the forward side, end
// cap, joins on the way back, close. Closed piece (3 or more points): joins
// on the forward side as one contour, then joins on the back side as a
// second contour ending with a close. h is half the pen width; offsets lie
// at V + h x rot(unit direction), rot(v) = (v.y, -v.x).
#pragma once

#include "drawing/DrawingState.h"
#include "drawing/PathBuffer.h"

#include <memory>

// The largest cap takes ten records; a join two and a close.
constexpr int kStrokerBufferCapacity = 20;

class CStroker : public CPathIteratorBase, public ISubpathInfo
{
public:
    CStroker(const CStrokePen* pen, int subpathIndex, bool closed, int startEnd, int endEnd, const CMatrix3x3* matrix);

    // Copies the points: the caller's list may change while the outline is read.
    bool SetPoints(const CDoublePoint* points, int count);

    bool Reset() override;
    bool Next(const CPathRecord** records, int* count) override;
    bool IsFlat() override { return false; }
    ISubpathInfo* GetSubpathInfo() override { return this; }

    int SubpathCount() override { return m_subpathIndex + 1; }
    bool IsSubpathClosed(int /*index*/) override { return m_closed; }
    bool IsSubpathExcluded(int /*index*/) override { return false; }

private:
    // Produces the next join or cap into the buffer; false when finished.
    bool Step();
    void StepOpen();
    void StepClosed();
    void Join(int vertex, int side);
    void Cap(int endIndex, bool atStart);
    void Emit(const CDoublePoint& p);
    const CDoublePoint& Point(int i) const { return m_points[static_cast<size_t>(i)]; }

    int m_subpathIndex;
    bool m_closed;
    const CStrokePen* m_pen;
    CMatrix3x3 m_matrixCopy;
    const CMatrix3x3* m_matrix;  // null for the identity
    std::unique_ptr<CDoublePoint[]> m_points;
    int m_count = 0;
    int m_vertex = 0;
    int m_direction = 1;
    bool m_finished = false;
    bool m_needMove = true;  // the next point starts a contour
    bool m_haveFirst = false;
    CDoublePoint m_firstPoint = {0.0, 0.0};  // first point of the closed piece's first contour
    CPathBuffer m_buffer;
    int m_startEnd;
    int m_endEnd;
};

// A stroker over a copy of the points, or null when memory runs out. The pen
// is borrowed; startEnd and endEnd pick the pen's line-end entries.
CStroker* CreateStroker(const CDoublePoint* points, int count, int subpathIndex, bool closed, const CStrokePen* pen,
                        int startEnd, int endEnd, const CMatrix3x3* matrix);
