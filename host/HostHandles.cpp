#include "host/HostHandles.h"

#include "platform/OsMemory.h"

#include <cstring>
#include <map>
#include <new>

namespace
{

struct CEmulatedHeader
{
    char* data;  // first: the handle is the address of this word
    char tag[4];
};

struct CEmulatedBlocks
{
    OsGlobalHandle header;
    OsGlobalHandle data;
};

// Every emulated handle this module made and not yet freed. Used on the
// host's calling thread only.
std::map<Handle, CEmulatedBlocks>& EmulatedHandles()
{
    static std::map<Handle, CEmulatedBlocks> handles;
    return handles;
}

// A zero-filled moveable block, locked; null (and nothing kept) on failure.
void* AllocLocked(size_t size, OsGlobalHandle& block)
{
    block = OsGlobalAlloc(keGmemMoveable | keGmemZeroInit, size);
    if (!block)
        return nullptr;
    void* address = OsGlobalLock(block);
    if (!address)
    {
        OsGlobalFree(block);
        block = nullptr;
    }
    return address;
}

void FreeLocked(OsGlobalHandle block)
{
    if (!block)
        return;
    OsGlobalUnlock(block);
    OsGlobalFree(block);
}

}  // namespace

bool HandleProcsUsable(const HandleProcs* procs)
{
    return procs && procs->handleProcsVersion == kHandleProcsVersion && procs->numHandleProcs > 7 && procs->newProc &&
           procs->disposeProc && procs->getSizeProc && procs->setSizeProc && procs->lockProc;
}

Handle EmulatedNewHandle(int32_t size)
{
    if (size < 0)
        return nullptr;
    CEmulatedBlocks blocks{nullptr, nullptr};
    auto* header = static_cast<CEmulatedHeader*>(AllocLocked(sizeof(CEmulatedHeader), blocks.header));
    if (!header)
        return nullptr;
    // A block of at least one byte, so that a size-0 handle still has data.
    char* data = static_cast<char*>(AllocLocked(size > 0 ? size_t(size) : 1, blocks.data));
    if (!data)
    {
        FreeLocked(blocks.header);
        return nullptr;
    }
    header->data = data;
    std::memcpy(header->tag, kEmulatedHandleTag, sizeof(header->tag));
    Handle handle = &header->data;
    try
    {
        EmulatedHandles().emplace(handle, blocks);
    }
    catch (const std::bad_alloc&)
    {
        FreeLocked(blocks.data);
        FreeLocked(blocks.header);
        return nullptr;
    }
    return handle;
}

void EmulatedDisposeHandle(Handle handle)
{
    if (!handle)
        return;
    auto& handles = EmulatedHandles();
    const auto found = handles.find(handle);
    if (found == handles.end())
        return;
    const CEmulatedBlocks blocks = found->second;
    handles.erase(found);
    FreeLocked(blocks.data);
    FreeLocked(blocks.header);
}

char* EmulatedLockHandle(Handle handle)
{
    return IsEmulatedHandle(handle) ? *handle : nullptr;
}

bool IsEmulatedHandle(Handle handle)
{
    return handle && EmulatedHandles().count(handle) > 0;
}

Handle HostNewHandle(const HandleProcs* procs, int32_t size)
{
    if (HandleProcsUsable(procs))
        return procs->newProc(size);
    return EmulatedNewHandle(size);
}

// A handle of ours (made when the host's procs failed) never goes to the host.
void HostDisposeHandle(const HandleProcs* procs, Handle handle)
{
    if (!handle)
        return;
    if (HandleProcsUsable(procs) && !IsEmulatedHandle(handle))
        procs->disposeProc(handle);
    else
        EmulatedDisposeHandle(handle);
}

char* HostLockHandle(const HandleProcs* procs, Handle handle, bool moveHigh)
{
    if (!handle)
        return nullptr;
    if (HandleProcsUsable(procs) && !IsEmulatedHandle(handle))
        return procs->lockProc(handle, moveHigh ? 1 : 0);
    return EmulatedLockHandle(handle);
}

namespace
{

// A fresh handle of `size` bytes, locked: the host's, else one of ours.
Handle NewLockedHandle(const HandleProcs* procs, int32_t size, char** locked)
{
    Handle handle = HostNewHandle(procs, size);
    *locked = HostLockHandle(procs, handle, true);
    if (*locked)
        return handle;
    HostDisposeHandle(procs, handle);
    if (!HandleProcsUsable(procs))
        return nullptr;
    handle = EmulatedNewHandle(size);
    *locked = EmulatedLockHandle(handle);
    return *locked ? handle : nullptr;
}

}  // namespace

CHostGlobals* LockHostGlobals(int16_t* result, FilterRecord* record, const HandleProcs* procs, int32_t size,
                              intptr_t* data, HostGlobalsInitialiser initialiser)
{
    if (!data)
        return nullptr;
    Handle handle = reinterpret_cast<Handle>(*data);
    CHostGlobals* globals = nullptr;
    if (handle)
    {
        globals = reinterpret_cast<CHostGlobals*>(HostLockHandle(procs, handle, true));
    }
    else
    {
        // Never smaller than the record itself (a size of 8 is two 4-byte pointers).
        if (size < int32_t(sizeof(CHostGlobals)))
            size = int32_t(sizeof(CHostGlobals));
        char* locked = nullptr;
        handle = NewLockedHandle(procs, size, &locked);
        if (!handle)
            return nullptr;
        globals = reinterpret_cast<CHostGlobals*>(locked);
        if (initialiser)
            initialiser(globals);
        *data = reinterpret_cast<intptr_t>(handle);
    }
    if (!globals)
        return nullptr;
    globals->result = result;
    if (result)
        *result = kResultNoError;
    globals->record = record;
    return globals;
}
