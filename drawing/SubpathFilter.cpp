/*
 * Passes path records through one at a time and drops those of excluded subpaths. The factory
 * builds a filter only when at least one subpath is excluded, so other paths keep their own
 * iterator.
 */
#include "drawing/SubpathFilter.h"

#include <new>

bool CSubpathFilter::Reset()
{
    m_batch = nullptr;
    m_left = 0;
    m_known = false;
    return m_source->Reset();
}

bool CSubpathFilter::Next(const CPathRecord** records, int* count)
{
    ISubpathInfo* info = m_source->GetSubpathInfo();
    for (;;)
    {
        if (m_left <= 0 && !m_source->Next(&m_batch, &m_left))
            return false;
        const CPathRecord* r = m_batch++;
        --m_left;
        // The answer is looked up once per run of records with one subpath index. m_known forces
        // the lookup for the first record, as m_subpath starts at 0, which is itself a subpath
        // index.
        if (!m_known || r->subpath != m_subpath)
        {
            m_subpath = r->subpath;
            m_known = true;
            m_excluded = info != nullptr && info->IsSubpathExcluded(m_subpath);
        }
        if (!m_excluded)
        {
            *records = r;
            *count = 1;
            return true;
        }
    }
}

IPathIterator* FilterExcludedSubpaths(IPathIterator* source, bool test)
{
    if (source == nullptr)
        return nullptr;
    AddRefIterator(source);
    ISubpathInfo* info = test ? source->GetSubpathInfo() : nullptr;
    bool anyExcluded = false;
    if (info != nullptr)
        for (int i = 0, n = info->SubpathCount(); i < n && !anyExcluded; ++i)
            anyExcluded = info->IsSubpathExcluded(i);
    if (!anyExcluded)
        return source;
    CSubpathFilter* filter = new (std::nothrow) CSubpathFilter(source);
    if (filter == nullptr)
        ReleaseIterator(source);
    return filter;
}
