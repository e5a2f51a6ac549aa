/*
 * Keeps a registry of live handle blocks and answers a plug-in's memory calls from it. The procs
 * in the anonymous namespace are thin wrappers that FillProcs puts into the table; they forward to
 * CHostHandles and turn exceptions into plain failure answers. New registers a block, Dispose
 * removes it, and the calls in between look the handle up first, noting unknown ones through
 * CHostLog. The registry and the warning list are unguarded statics, so calls must not overlap
 * across threads.
 */
#include "tools/testhost/HostHandles.h"

#include <cstdlib>
#include <cstring>
#include <set>

namespace
{

constexpr uint32_t kHandleTag = 0x48544831u;  // marks a live block

struct CHandleBlock
{
    char* data;  // first: the handle is the address of this word
    int32_t size;
    uint32_t tag;
};

std::set<const void*>& LiveBlocks()
{
    static std::set<const void*> blocks;
    return blocks;
}

std::vector<std::string>& Warnings()
{
    static std::vector<std::string> warnings;
    return warnings;
}

// Looks the handle up by value before touching what it points at.
CHandleBlock* FindBlock(Handle handle)
{
    if (!handle)
        return nullptr;
    const void* address = static_cast<const void*>(handle);
    if (LiveBlocks().count(address) == 0)
        return nullptr;
    // The cast holds because data is the block's first member, so the handle New returns and the
    // block share one address. A member placed before data would break this and the lookup above.
    return reinterpret_cast<CHandleBlock*>(handle);
}

// Every proc answers without letting an exception into the plug-in's frames.
Handle PI_CDECL NewProc(int32_t size)
{
    try
    {
        return CHostHandles::New(size);
    }
    catch (...)
    {
        return nullptr;
    }
}

void PI_CDECL DisposeProc(Handle handle)
{
    try
    {
        CHostHandles::Dispose(handle);
    }
    catch (...)
    {
    }
}

int32_t PI_CDECL GetSizeProc(Handle handle)
{
    try
    {
        return CHostHandles::GetSize(handle);
    }
    catch (...)
    {
        return 0;
    }
}

OSErr PI_CDECL SetSizeProc(Handle handle, int32_t size)
{
    try
    {
        return CHostHandles::SetSize(handle, size);
    }
    catch (...)
    {
        return kResultMemoryFull;
    }
}

char* PI_CDECL LockProc(Handle handle, Boolean)
{
    try
    {
        return CHostHandles::Lock(handle);
    }
    catch (...)
    {
        return nullptr;
    }
}

void PI_CDECL UnlockProc(Handle handle)
{
    // Lock keeps no count, so there is nothing to undo here; the call only checks that the handle
    // is live. Null passes without a warning.
    try
    {
        if (handle && !CHostHandles::IsLive(handle))
            CHostLog::Warn("unlockProc on a handle the host did not make");
    }
    catch (...)
    {
    }
}

void PI_CDECL RecoverSpace(int32_t) {}

void PI_CDECL DisposeRegularHandle(Handle handle)
{
    DisposeProc(handle);
}

}  // namespace

Handle CHostHandles::New(int32_t size)
{
    if (size < 0)
        return nullptr;
    auto* block = static_cast<CHandleBlock*>(std::calloc(1, sizeof(CHandleBlock)));
    if (!block)
        return nullptr;
    // Widening before the addition keeps 2147483647 + 1 from overflowing int32_t. The extra byte
    // gives size 0 a real allocation.
    block->data = static_cast<char*>(std::calloc(size_t(size) + 1, 1));
    if (!block->data)
    {
        std::free(block);
        return nullptr;
    }
    block->size = size;
    block->tag = kHandleTag;
    try
    {
        LiveBlocks().insert(block);
    }
    catch (...)
    {
        // A block missing from the registry could never be disposed of, so a failed insert
        // releases both allocations before the exception goes on. NewProc turns it into null.
        std::free(block->data);
        std::free(block);
        throw;
    }
    return &block->data;
}

void CHostHandles::Dispose(Handle handle)
{
    if (!handle)
        return;
    CHandleBlock* block = FindBlock(handle);
    if (!block)
    {
        CHostLog::Warn("disposeProc on a handle the host did not make or already freed");
        return;
    }
    LiveBlocks().erase(block);
    block->tag = 0;
    std::free(block->data);
    std::free(block);
}

int32_t CHostHandles::GetSize(Handle handle)
{
    CHandleBlock* block = FindBlock(handle);
    if (!block)
    {
        CHostLog::Warn("getSizeProc on a handle the host did not make");
        return 0;
    }
    return block->size;
}

OSErr CHostHandles::SetSize(Handle handle, int32_t size)
{
    CHandleBlock* block = FindBlock(handle);
    if (!block)
    {
        CHostLog::Warn("setSizeProc on a handle the host did not make");
        return kResultNilHandle;
    }
    if (size < 0)
        return kResultParamError;
    // realloc may move the data, so a pointer from an earlier Lock is stale after this call, while
    // the handle stays valid because the header does not move. On failure the old data and size
    // remain.
    char* data = static_cast<char*>(std::realloc(block->data, size_t(size) + 1));
    if (!data)
        return kResultMemoryFull;
    // Growing from 4 to 10 clears 7 bytes, offsets 4 to 10: the new space plus the spare byte at
    // the end.
    if (size > block->size)
        std::memset(data + block->size, 0, size_t(size - block->size) + 1);
    block->data = data;
    block->size = size;
    return kResultNoError;
}

char* CHostHandles::Lock(Handle handle)
{
    CHandleBlock* block = FindBlock(handle);
    if (!block)
    {
        CHostLog::Warn("lockProc on a handle the host did not make");
        return nullptr;
    }
    return block->data;
}

bool CHostHandles::IsLive(Handle handle)
{
    return FindBlock(handle) != nullptr;
}

size_t CHostHandles::LiveCount()
{
    return LiveBlocks().size();
}

void CHostHandles::FillProcs(HandleProcs& procs, int count)
{
    procs = HandleProcs{};
    procs.handleProcsVersion = kHandleProcsVersion;
    procs.numHandleProcs = int16_t(count);
    procs.newProc = NewProc;
    procs.disposeProc = DisposeProc;
    procs.getSizeProc = GetSizeProc;
    procs.setSizeProc = SetSizeProc;
    procs.lockProc = LockProc;
    procs.unlockProc = UnlockProc;
    procs.recoverSpaceProc = RecoverSpace;
    if (count >= 8)
        procs.disposeRegularHandleProc = DisposeRegularHandle;
}

void CHostLog::Warn(const std::string& text)
{
    try
    {
        Warnings().push_back(text);
    }
    catch (...)
    {
    }
}

std::vector<std::string> CHostLog::Take()
{
    std::vector<std::string> taken;
    // Swapping with an empty vector hands over the warnings and clears the list, so a second Take
    // returns only later ones.
    taken.swap(Warnings());
    return taken;
}
