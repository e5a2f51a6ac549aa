// CFlattenIterator: hands out its source's records with every quadratic,
// cubic and arc replaced by lines. Flatness is measured through the
// optional matrix, but the output stays in source coordinates.
#pragma once

#include "drawing/PathBuffer.h"

// One curve gives at most 1024 lines; the buffer holds the deepest
// subdivision with room to spare.
constexpr int kFlattenBufferCapacity = 2048;

class CFlattenIterator : public CPathIteratorBase
{
public:
    CFlattenIterator(IPathIterator* source, double flatness, const CMatrix3x3* matrix, bool adopt);
    bool Init() { return m_buffer.SetCapacity(kFlattenBufferCapacity); }

    bool Reset() override;
    bool Next(const CPathRecord** records, int* count) override;
    bool IsFlat() override { return true; }
    ISubpathInfo* GetSubpathInfo() override { return m_source->GetSubpathInfo(); }

private:
    bool FlattenRecord(const CPathRecord& r);

    CSourceRef m_source;
    double m_flatness;
    CMatrix3x3 m_matrixCopy;
    const CMatrix3x3* m_matrix = nullptr;
    CDoublePoint m_current = {0.0, 0.0};
    CDoublePoint m_start = {0.0, 0.0};
    CPathBuffer m_buffer;
    const CPathRecord* m_batch = nullptr;
    int m_left = 0;
};

// Null when memory runs out (an adopted source is then released).
IPathIterator* CreateFlattenIterator(IPathIterator* source, double flatness, const CMatrix3x3* matrix, bool adopt);
