// Reference-counted buffer layer over the block manager: the allocator, the
// buffers, the non-throwing wrappers and the scoped region lock.
#include "core/MemBlock.h"

#include <cstring>
#include <new>

namespace
{
[[noreturn]] void ThrowCode(int code)
{
    throw CJException(code);
}

template <class TInterface>
JHRESULT AnswerInterface(TInterface* self, void** object)
{
    *object = self;
    self->AddRef();
    return kJS_OK;
}
}  // namespace

void CreateBlockAllocator(CBlockAllocatorPtr& out)
{
    CBlockAllocator* allocator = new (std::nothrow) CBlockAllocator();
    out = CBlockAllocatorPtr(allocator);
}

// ---- CBlockAllocator ----------------------------------------------------------------

JHRESULT CBlockAllocator::QueryInterface(const CGuid& iid, void** object)
{
    if (!object)
        return kJE_POINTER;
    *object = nullptr;
    if (iid == IID_IJUnknown || iid == IID_IBlockAllocator)
        return AnswerInterface(static_cast<IBlockAllocator*>(this), object);
    return kJE_NOINTERFACE;
}

IBlockBuffer* CBlockAllocator::CreateBuffer(uint32_t size, bool zero, int kind, const char* file, int line)
{
    CMemBlockManager& manager = CMemBlockManager::Instance();
    CMemBlock* block = manager.Allocate(size, zero, kind, file, line);
    if (!block)
        ThrowCode(keErrOutOfMemory);
    CBlockBuffer* buffer = new (std::nothrow) CBlockBuffer(block);
    if (!buffer)
    {
        manager.Free(block);
        ThrowCode(keErrOutOfMemory);
    }
    return buffer;
}

IBlockBuffer* CBlockAllocator::CreateBufferFromHGlobal(OsGlobalHandle* handle, int kind, bool attach)
{
    CBlockBuffer* buffer = new (std::nothrow) CBlockBuffer(nullptr);
    if (!buffer)
        ThrowCode(keErrOutOfMemory);
    try
    {
        if (attach)
            buffer->AttachHGlobal(handle, kind, nullptr, 0);
        else
            buffer->CopyFromHGlobal(handle, kind, nullptr, 0);
    }
    catch (...)
    {
        buffer->Release();
        throw;
    }
    return static_cast<IBlockBuffer*>(buffer);
}

// ---- CBlockBuffer ---------------------------------------------------------------------

CBlockBuffer::~CBlockBuffer()
{
    if (m_block)
        CMemBlockManager::Instance().Free(m_block);
}

JHRESULT CBlockBuffer::QueryInterface(const CGuid& iid, void** object)
{
    if (!object)
        return kJE_POINTER;
    *object = nullptr;
    if (iid == IID_IJUnknown || iid == IID_IBlockBuffer)
        return AnswerInterface(static_cast<IBlockBuffer*>(this), object);
    if (iid == IID_IBlockBufferHGlobal)
        return AnswerInterface(static_cast<IBlockBufferHGlobal*>(this), object);
    return kJE_NOINTERFACE;
}

void CBlockBuffer::ReplaceBlock(CMemBlock* block) noexcept
{
    CMemBlock* old = m_block;
    m_block = block;
    if (old)
        CMemBlockManager::Instance().Free(old);
}

void CBlockBuffer::Resize(uint32_t newSize, bool zero, const char* file, int line)
{
    if (!m_block)
        ThrowCode(keErrNoImage);
    if (!CMemBlockManager::Instance().Resize(m_block, newSize, zero))
        ThrowCode(keErrOutOfMemory);
}

void* CBlockBuffer::Lock(uint32_t offset, uint32_t size, const char* file, int line)
{
    if (!m_block)
        ThrowCode(keErrNoImage);
    const uint32_t blockSize = m_block->GetSize();
    if (offset > blockSize || size > blockSize - offset)
        ThrowCode(keErrInvalidArgument);
    void* address = CMemBlockManager::Instance().LockBlock(m_block, offset, size, file, line);
    if (!address)
        ThrowCode(keErrOutOfMemory);
    return address;
}

void CBlockBuffer::Unlock(uint32_t offset, uint32_t size, const char* file, int line)
{
    if (m_block)
        CMemBlockManager::Instance().UnlockBlock(m_block, offset, size, file, line);
}

int CBlockBuffer::GetLockCount()
{
    return m_block ? m_block->GetLockCount() : 0;
}

uint32_t CBlockBuffer::GetSize()
{
    return m_block ? m_block->GetSize() : 0;
}

int CBlockBuffer::GetKind()
{
    return m_block ? m_block->GetKind() : 0;
}

int CBlockBuffer::ChangeKind(int newKind)
{
    try
    {
        if (!m_block)
            return 0;
        const int current = m_block->GetKind();
        const uint32_t size = m_block->GetSize();
        if (newKind == current || m_block->GetLockCount() != 0 || size == 0)
            return current;

        CMemBlockManager& manager = CMemBlockManager::Instance();
        CMemBlock* fresh = manager.Allocate(size, false, newKind);
        if (!fresh)
            return current;
        void* target = manager.LockBlock(fresh, 0, size);
        void* source = manager.LockBlock(m_block, 0, size);
        if (target && source)
            std::memcpy(target, source, size);
        const bool copied = target && source;
        if (target)
            manager.UnlockBlock(fresh, 0, size);
        if (source)
            manager.UnlockBlock(m_block, 0, size);
        if (!copied)
        {
            manager.Free(fresh);
            return current;
        }
        ReplaceBlock(fresh);
        return fresh->GetKind();
    }
    catch (...)
    {
        return 0;
    }
}

OsGlobalHandle CBlockBuffer::DetachToHGlobal()
{
    if (!m_block)
        ThrowCode(keErrNoImage);
    OsGlobalHandle handle = CMemBlockManager::Instance().DetachToHGlobal(&m_block);
    if (!handle)
        ThrowCode(keErrOutOfMemory);
    return handle;
}

OsGlobalHandle CBlockBuffer::CopyToHGlobal()
{
    if (!m_block)
        ThrowCode(keErrNoImage);
    OsGlobalHandle handle = CMemBlockManager::Instance().CopyToHGlobal(m_block);
    if (!handle)
        ThrowCode(keErrOutOfMemory);
    return handle;
}

// The new block is made before the old one is freed, so a failure keeps the
// buffer's contents.
void CBlockBuffer::AttachHGlobal(OsGlobalHandle* handle, int kind, const char* file, int line)
{
    if (!handle || !CMemBlockManager::IsUsableHGlobal(*handle))
        ThrowCode(keErrInvalidArgument);
    CMemBlock* block = CMemBlockManager::Instance().CreateFromHGlobal(handle, kind);
    if (!block)
        ThrowCode(keErrOutOfMemory);
    ReplaceBlock(block);
}

void CBlockBuffer::CopyFromHGlobal(OsGlobalHandle* handle, int kind, const char* file, int line)
{
    if (!handle || !CMemBlockManager::IsUsableHGlobal(*handle))
        ThrowCode(keErrInvalidArgument);
    CMemBlock* block = CMemBlockManager::Instance().CopyFromHGlobal(handle, kind);
    if (!block)
        ThrowCode(keErrOutOfMemory);
    ReplaceBlock(block);
}

// ---- Module-level functions -------------------------------------------------------------

void CreateBlockBuffer(CBlockBufferPtr& out, uint32_t size, bool zero, int kind, const char* file, int line)
{
    out.Reset();
    CBlockAllocatorPtr allocator = GetBlockAllocator();
    if (allocator)
        out.Attach(allocator->CreateBuffer(size, zero, kind, file, line));
}

void CreateBlockBufferFlags(CBlockBufferPtr& out, unsigned flags, uint32_t size, const char* file, int line)
{
    try
    {
        CreateBlockBuffer(out, size, (flags & keGmemZeroInit) != 0, keMemAuto, file, line);
    }
    catch (...)
    {
        out.Reset();
    }
}

void CreateExternalBlockBuffer(CBlockBufferPtr& out, void* address, uint32_t size)
{
    out.Reset();
    if (!address)
        ThrowCode(keErrInvalidArgument);
    CMemBlockManager& manager = CMemBlockManager::Instance();
    CMemBlock* block = manager.CreateExternal(address, size);
    if (!block)
        ThrowCode(keErrOutOfMemory);
    CBlockBuffer* buffer = new (std::nothrow) CBlockBuffer(block);
    if (!buffer)
    {
        manager.Free(block);
        ThrowCode(keErrOutOfMemory);
    }
    out.Attach(buffer);
}

void* LockBlockBuffer(const CBlockBufferPtr& buffer, uint32_t offset, uint32_t size, const char* file, int line)
{
    if (!buffer)
        return nullptr;
    try
    {
        return buffer->Lock(offset, size, file, line);
    }
    catch (const CJException&)
    {
        return nullptr;
    }
}

void UnlockBlockBuffer(const CBlockBufferPtr& buffer, uint32_t offset, uint32_t size, const char* file, int line)
{
    if (!buffer)
        return;
    try
    {
        buffer->Unlock(offset, size, file, line);
    }
    catch (const CJException&)
    {
    }
}

void ReleaseBlockBuffer(CBlockBufferPtr& buffer)
{
    try
    {
        buffer.Reset();
    }
    catch (const CJException&)
    {
    }
}

// ---- CBlockLock -------------------------------------------------------------------------

CBlockLock::CBlockLock(const CBlockBufferPtr& buffer, uint32_t offset, uint32_t size, const char* file, int line)
{
    if (buffer)
        Lock(buffer, offset, size, file, line);
}

CBlockLock::~CBlockLock()
{
    Unlock();
}

CBlockLock* CBlockLock::Lock(const CBlockBufferPtr& buffer, uint32_t offset, uint32_t size, const char* file, int line)
{
    Unlock();
    if (!buffer)
        return nullptr;
    if (size == 0)
        size = buffer->GetSize() - offset;  // wraps for an offset past the end; Lock rejects it
    void* address = LockBlockBuffer(buffer, offset, size, file, line);
    if (!address)
        return nullptr;
    m_buffer = buffer;
    m_address = address;
    m_offset = offset;
    m_size = size;
    return this;
}

void CBlockLock::Unlock()
{
    if (!m_buffer)
        return;
    CBlockBufferPtr buffer = m_buffer;
    const uint32_t offset = m_offset;
    const uint32_t size = m_size;
    m_address = nullptr;
    m_offset = 0;
    m_size = 0;
    UnlockBlockBuffer(buffer, offset, size);
    m_buffer.Reset();
}
