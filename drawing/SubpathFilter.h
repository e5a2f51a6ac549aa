// CSubpathFilter: hands out its source's records one at a time, leaving out
// every subpath the source's subpath information reports excluded. It
// always takes over the caller's reference to the source.
#pragma once

#include "drawing/PathInterfaces.h"

class CSubpathFilter : public CPathIteratorBase
{
public:
    explicit CSubpathFilter(IPathIterator* source) : m_source(source, CSourceRef::keAdopt) {}

    bool Reset() override;
    bool Next(const CPathRecord** records, int* count) override;
    bool IsFlat() override { return m_source->IsFlat(); }
    ISubpathInfo* GetSubpathInfo() override { return m_source->GetSubpathInfo(); }

private:
    CSourceRef m_source;
    const CPathRecord* m_batch = nullptr;
    int m_left = 0;
    int m_subpath = 0;
    bool m_known = false;  // m_excluded answers m_subpath
    bool m_excluded = false;
};

// Adds a reference to the source; when test is set and some subpath is
// reported excluded, returns a filter holding that reference, otherwise the
// source itself. Null when memory runs out.
IPathIterator* FilterExcludedSubpaths(IPathIterator* source, bool test);
