// CTransformIterator: its source's records mapped through a matrix. Arcs
// cannot be mapped as arcs, so each becomes up to four cubic records; an
// arc too small to have a centre becomes a line to its end. With the adopt
// flag it takes over the caller's reference; otherwise it borrows the source.
#pragma once

#include "drawing/PathGeometry.h"
#include "drawing/PathInterfaces.h"

class CTransformIterator : public CPathIteratorBase
{
public:
    CTransformIterator(IPathIterator* source, const CMatrix3x3* matrix, bool adopt);

    bool Reset() override;
    bool Next(const CPathRecord** records, int* count) override;
    bool IsFlat() override { return m_source->IsFlat(); }
    ISubpathInfo* GetSubpathInfo() override { return m_source->GetSubpathInfo(); }

private:
    // Converts the arc into cubic records in m_arcRecords.
    void ConvertArc(const CPathRecord& r);
    CDoublePoint Map(const CDoublePoint& p) const;

    CSourceRef m_source;
    CMatrix3x3 m_matrix;
    CPathRecord m_out = {};
    CDoublePoint m_current = {0.0, 0.0};  // source coordinates
    CDoublePoint m_start = {0.0, 0.0};
    CPathRecord m_arcRecords[kMaxArcPieces] = {};
    int m_arcCount = 0;
    int m_arcRead = 0;
    const CPathRecord* m_batch = nullptr;
    int m_left = 0;
};

// Null when memory runs out (an adopted source is then released).
IPathIterator* CreateTransformIterator(IPathIterator* source, const CMatrix3x3* matrix, bool adopt);
