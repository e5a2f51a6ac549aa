// The process-wide block manager: a list of live blocks, newest first, with
// every operation (including the kinds' own calls) under one re-entrant lock.
#include "core/MemBlock.h"

#include <cstring>
#include <new>

namespace
{
using CBlockFactory = CMemBlock* (*)();

template <class TBlock>
CMemBlock* NewBlock()
{
    return new (std::nothrow) TBlock();
}

struct CBlockKindEntry
{
    int kind;
    CBlockFactory create;
};

// Kinds that Allocate can make; keMemExternal needs an address (CreateExternal).
constexpr CBlockKindEntry kBlockKinds[] = {
    {keMemGlobal, &NewBlock<CGlobalMemBlock>},
    {keMemHeap, &NewBlock<CHeapMemBlock>},
    {keMemVirtual, &NewBlock<CVirtualMemBlock>},
    {keMemTempFile, &NewBlock<CTempFileMemBlock>},
};

constexpr char kInitTag[8] = {'J', 'M', 'E', 'M', 'i', 'n', 'i', 't'};

// Locks one region of a block and copies bytes in or out of it.
bool CopyWithBlock(CMemBlockManager& manager, CMemBlock* block, void* bytes, bool toBlock)
{
    const uint32_t size = block->GetSize();
    void* address = manager.LockBlock(block, 0, size);
    if (!address)
        return false;
    if (toBlock)
        std::memcpy(address, bytes, size);
    else
        std::memcpy(bytes, address, size);
    return manager.UnlockBlock(block, 0, size);
}
}  // namespace

CMemBlockManager::CMemBlockManager() noexcept
    : m_defaultKind(kDefaultKind), m_tempFileThreshold(kTempFileThreshold), m_head(nullptr)
{
    // The lock is built by the member initialiser before the tag is written.
    std::memcpy(m_initTag, kInitTag, sizeof m_initTag);
}

CMemBlockManager& CMemBlockManager::Instance()
{
    // Built once, thread-safely, on first use; never destroyed, so blocks may
    // still be freed from other objects' destructors at exit.
    static CMemBlockManager* s_manager = new CMemBlockManager();
    return *s_manager;
}

CMemBlock* CMemBlockManager::CreateBlock(int kind)
{
    for (const CBlockKindEntry& entry : kBlockKinds)
    {
        if (entry.kind == kind)
            return entry.create();
    }
    return nullptr;
}

void CMemBlockManager::Link(CMemBlock* block, uint32_t size) noexcept
{
    block->m_size = size;
    block->m_prev = nullptr;
    block->m_next = m_head;
    if (m_head)
        m_head->m_prev = block;
    m_head = block;
}

void CMemBlockManager::Unlink(CMemBlock* block) noexcept
{
    if (block->m_prev)
        block->m_prev->m_next = block->m_next;
    else if (m_head == block)
        m_head = block->m_next;
    if (block->m_next)
        block->m_next->m_prev = block->m_prev;
    block->m_next = nullptr;
    block->m_prev = nullptr;
}

bool CMemBlockManager::UnlockAll(CMemBlock* block)
{
    const uint32_t size = block->GetSize();
    for (int count = block->GetLockCount(); count > 0 && block->GetLockCount() > 0; --count)
    {
        if (!block->Unlock(0, size, nullptr, 0))
            return false;
    }
    return block->GetLockCount() == 0;
}

CMemBlock* CMemBlockManager::Allocate(uint32_t size, bool zero, int kind, const char* file, int line)
{
    COsLockGuard guard(m_lock);
    if (kind == keMemAuto)
        kind = size >= m_tempFileThreshold ? keMemTempFile : m_defaultKind;
    CMemBlock* block = CreateBlock(kind);
    if (!block)
        return nullptr;
    if (!block->Alloc(size, zero))
    {
        delete block;
        return nullptr;
    }
    block->m_lockCount = 0;
    Link(block, size);
    return block;
}

CMemBlock* CMemBlockManager::CreateExternal(void* address, uint32_t size)
{
    COsLockGuard guard(m_lock);
    CMemBlock* block = new (std::nothrow) CExternalMemBlock(address);
    if (!block)
        return nullptr;
    if (!block->Alloc(size, false))
    {
        delete block;
        return nullptr;
    }
    Link(block, size);
    return block;
}

bool CMemBlockManager::Resize(CMemBlock* block, uint32_t newSize, bool zero)
{
    if (!block)
        return false;
    COsLockGuard guard(m_lock);
    if (!UnlockAll(block) || !block->Realloc(block->m_size, newSize, zero))
        return false;
    block->m_size = newSize;
    block->m_lockCount = 0;
    return true;
}

bool CMemBlockManager::Free(CMemBlock* block)
{
    if (!block)
        return false;
    COsLockGuard guard(m_lock);
    if (!UnlockAll(block) || !block->Free())
        return false;
    Unlink(block);
    delete block;
    return true;
}

void* CMemBlockManager::LockBlock(CMemBlock* block, uint32_t offset, uint32_t size, const char* file, int line)
{
    if (!block)
        return nullptr;
    COsLockGuard guard(m_lock);
    const uint32_t blockSize = block->m_size;
    if (blockSize == 0 || offset > blockSize || size > blockSize - offset)
        return nullptr;
    return block->Lock(offset, size, file, line);
}

bool CMemBlockManager::UnlockBlock(CMemBlock* block, uint32_t offset, uint32_t size, const char* file, int line)
{
    if (!block)
        return false;
    COsLockGuard guard(m_lock);
    if (block->m_lockCount == 0)
        return false;
    return block->Unlock(offset, size, file, line);
}

bool CMemBlockManager::IsUsableHGlobal(OsGlobalHandle handle) noexcept
{
    if (!handle)
        return false;
    const unsigned flags = OsGlobalFlags(handle);
    if (flags == keGmemInvalidHandle || (flags & keGmemDiscarded))
        return false;
    const size_t size = OsGlobalSize(handle);
    return size != 0 && size <= UINT32_MAX;
}

// A new block of the kind holding a copy of the handle's bytes.
CMemBlock* CMemBlockManager::CopyBytesFromHGlobal(OsGlobalHandle handle, int kind)
{
    const uint32_t size = static_cast<uint32_t>(OsGlobalSize(handle));
    CMemBlock* block = Allocate(size, false, kind);
    if (!block)
        return nullptr;
    void* bytes = OsGlobalLock(handle);
    if (!bytes)
    {
        Free(block);
        return nullptr;
    }
    const bool copied = CopyWithBlock(*this, block, bytes, true);
    OsGlobalUnlock(handle);
    if (!copied)
    {
        Free(block);
        return nullptr;
    }
    return block;
}

CMemBlock* CMemBlockManager::CreateFromHGlobal(OsGlobalHandle* handle, int kind)
{
    if (!handle || !IsUsableHGlobal(*handle))
        return nullptr;
    COsLockGuard guard(m_lock);
    if (kind == keMemAuto)
        kind = m_defaultKind;
    if (kind == keMemGlobal)
    {
        const int lockCount = static_cast<int>(OsGlobalFlags(*handle) & keGmemLockCountMask);
        CMemBlock* block = new (std::nothrow) CGlobalMemBlock(*handle, lockCount);
        if (!block)
            return nullptr;
        Link(block, static_cast<uint32_t>(OsGlobalSize(*handle)));
        *handle = nullptr;
        return block;
    }
    CMemBlock* block = CopyBytesFromHGlobal(*handle, kind);
    if (!block)
        return nullptr;
    OsGlobalFree(*handle);
    *handle = nullptr;
    return block;
}

CMemBlock* CMemBlockManager::CopyFromHGlobal(OsGlobalHandle* handle, int kind)
{
    if (!handle || !IsUsableHGlobal(*handle))
        return nullptr;
    COsLockGuard guard(m_lock);
    return CopyBytesFromHGlobal(*handle, kind);
}

OsGlobalHandle CMemBlockManager::CopyToHGlobal(CMemBlock* block)
{
    if (!block)
        return nullptr;
    COsLockGuard guard(m_lock);
    OsGlobalHandle handle = OsGlobalAlloc(keGmemMoveable, block->m_size);
    if (!handle)
        return nullptr;
    void* bytes = OsGlobalLock(handle);
    const bool copied = bytes && CopyWithBlock(*this, block, bytes, false);
    if (bytes)
        OsGlobalUnlock(handle);
    if (!copied)
    {
        OsGlobalFree(handle);
        return nullptr;
    }
    return handle;
}

OsGlobalHandle CMemBlockManager::DetachToHGlobal(CMemBlock** block)
{
    if (!block || !*block)
        return nullptr;
    COsLockGuard guard(m_lock);
    CMemBlock* victim = *block;
    if (!UnlockAll(victim))
        return nullptr;
    if (victim->GetKind() == keMemGlobal)
    {
        OsGlobalHandle handle = static_cast<CGlobalMemBlock*>(victim)->DetachHandle();
        Unlink(victim);
        delete victim;
        *block = nullptr;
        return handle;
    }
    OsGlobalHandle handle = CopyToHGlobal(victim);
    if (!handle)
        return nullptr;
    if (!Free(victim))
    {
        OsGlobalFree(handle);
        return nullptr;
    }
    *block = nullptr;
    return handle;
}

size_t CMemBlockManager::GetBlockCount()
{
    COsLockGuard guard(m_lock);
    size_t count = 0;
    for (const CMemBlock* block = m_head; block; block = block->m_next)
        ++count;
    return count;
}
