/*
 * Wraps a source iterator in one that forwards to it, and releases an adopted source when the
 * wrapper cannot be made.
 */
#include "drawing/ForwardIterator.h"

#include <new>

IPathIterator* CreateForwardIterator(IPathIterator* source, bool adopt)
{
    if (source == nullptr)
        return nullptr;
    CForwardIterator* it = new (std::nothrow) CForwardIterator(source, adopt);
    if (it == nullptr && adopt)
        ReleaseIterator(source);
    return it;
}
