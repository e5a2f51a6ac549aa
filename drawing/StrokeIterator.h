// CStrokeIterator: the stroke front end. It reads flattened input (moves,
// lines, closes), collects each piece's vertices, and hands out the outline
// of every piece through a CStroker. Caps follow the pen's line-end entries:
// a subpath's own ends for its first and last pieces, the dash ends for the
// pieces between and for every piece of a closed subpath. To know which
// piece is the last, construction runs the whole chain once to count.
//
// Also here: BuildStrokePipeline (flatten, then dash, then stroke) and
// CanUseThinLine (whether the thin-line path may replace the stroker).
#pragma once

#include "drawing/DrawingState.h"
#include "drawing/Stroker.h"

#include <vector>

class CStrokeIterator : public CPathIteratorBase
{
public:
    CStrokeIterator(IPathIterator* source, const CStrokePen& pen, const CMatrix3x3* matrix, int antialias, bool adopt);
    ~CStrokeIterator() override;

    // The counting pass; false when memory runs out.
    bool Init();

    bool Reset() override;
    bool Next(const CPathRecord** records, int* count) override;
    bool IsFlat() override { return true; }
    ISubpathInfo* GetSubpathInfo() override { return m_source->GetSubpathInfo(); }

    const CStrokePen& Pen() const { return m_pen; }
    // Pieces counted per subpath index in the counting pass.
    const std::vector<int>& PieceTotals() const { return m_totals; }

private:
    bool AddPoint(const CDoublePoint& p, int subpath);
    // Strokes the collected piece; true with its first batch.
    bool StrokePiece(bool closed, const CPathRecord** records, int* count);
    void ReleaseStroker();

    CSourceRef m_source;
    CStrokePen m_pen;
    CMatrix3x3 m_matrixCopy;
    const CMatrix3x3* m_matrix = nullptr;
    std::vector<CDoublePoint> m_points;
    CDoublePoint m_pendingMove = {0.0, 0.0};
    int m_pendingSubpath = 0;
    bool m_hasPending = false;
    int m_pieceSubpath = 0;
    bool m_pieceClosed = false;  // the subpath information's answer
    CDoublePoint m_subpathStart = {0.0, 0.0};
    std::vector<int> m_counters;  // pieces stroked so far, per subpath index
    std::vector<int> m_totals;    // from the counting pass
    CStroker* m_stroker = nullptr;
    bool m_counting = false;
    bool m_ended = false;
    bool m_outOfMemory = false;
    const CPathRecord* m_batch = nullptr;
    int m_left = 0;
};

// Null when memory runs out (an adopted source is then released). The pen
// is copied and its width adjusted for the antialias level.
IPathIterator* CreateStrokeIterator(IPathIterator* source, const CStrokePen* pen, const CMatrix3x3* matrix,
                                    int antialias, bool adopt);

// Stroke types 2 and 3 draw thin lines: the flattened path without the pen.
enum : int
{
    keStrokeThinLine = 2,
    keStrokeThinLineAlt = 3,
};

// The iterator chain that strokes the source: flatten (through the matrix at
// the flatness), then dash when the pen has dashes, then stroke. Thin-line
// types get only the flattened chain. Null on failure (an adopted source is
// then released).
IPathIterator* BuildStrokePipeline(IPathIterator* source, int type, const CStrokePen* pen, const CMatrix3x3* matrix,
                                   double flatness, int antialias, bool adopt);

// The thin-line path may replace stroking: option set, no dashes, width at
// most 1, translation-only matrix (or a device-width pen), no antialiasing
// and only butt, square or round ends.
bool CanUseThinLine(const CStrokePen* pen, const CRenderQuality* quality, const CMatrix3x3* matrix);
