// CForwardIterator: every operation goes to the source. With the adopt flag
// it takes over the caller's reference; otherwise it borrows the source.
#pragma once

#include "drawing/PathInterfaces.h"

class CForwardIterator : public CPathIteratorBase
{
public:
    CForwardIterator(IPathIterator* source, bool adopt) : m_source(source, AdoptOrBorrow(adopt)) {}

    bool Reset() override { return m_source->Reset(); }
    bool Next(const CPathRecord** records, int* count) override { return m_source->Next(records, count); }
    bool IsFlat() override { return m_source->IsFlat(); }
    ISubpathInfo* GetSubpathInfo() override { return m_source->GetSubpathInfo(); }

private:
    CSourceRef m_source;
};

// Null when memory runs out (an adopted source is then released).
IPathIterator* CreateForwardIterator(IPathIterator* source, bool adopt);
