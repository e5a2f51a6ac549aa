// Runs out of block memory on purpose: while a CBlockAllocationFailure lives,
// the module's allocator hands out the first `succeeding` buffers and then
// fails every request as the real one does when memory is gone (CJException
// 102, or another code given). The real allocator is put back when the scope
// ends.
#pragma once

#include "core/JResult.h"
#include "core/MemBlock.h"

class CFailingBlockAllocator final : public TRefCounted<CFailingBlockAllocator, IBlockAllocator>
{
public:
    CFailingBlockAllocator(const CBlockAllocatorPtr& real, int succeeding, int code) noexcept
        : TRefCounted(0), m_real(real), m_left(succeeding), m_code(code)
    {
    }

    JHRESULT QueryInterface(const CGuid& iid, void** object) override
    {
        if (!object)
            return kJE_POINTER;
        *object = nullptr;
        if (!(iid == IID_IJUnknown || iid == IID_IBlockAllocator))
            return kJE_NOINTERFACE;
        *object = static_cast<IBlockAllocator*>(this);
        AddRef();
        return kJS_OK;
    }
    IBlockBuffer* CreateBufferFromHGlobal(OsGlobalHandle* handle, int kind, bool attach) override
    {
        Spend();
        return m_real->CreateBufferFromHGlobal(handle, kind, attach);
    }
    IBlockBuffer* CreateBuffer(uint32_t size, bool zero, int kind, const char* file, int line) override
    {
        Spend();
        return m_real->CreateBuffer(size, zero, kind, file, line);
    }

    // Requests made so far, refused ones included.
    int GetRequests() const { return m_requests; }

private:
    void Spend()
    {
        ++m_requests;
        if (m_left <= 0)
            throw CJException(m_code);
        --m_left;
    }

    CBlockAllocatorPtr m_real;
    int m_left;
    int m_code;
    int m_requests = 0;
};

class CBlockAllocationFailure
{
public:
    explicit CBlockAllocationFailure(int succeeding, int code = keErrOutOfMemory)
        : m_real(GetBlockAllocator()), m_failing(new CFailingBlockAllocator(m_real, succeeding, code))
    {
        GetBlockAllocator() = CBlockAllocatorPtr(m_failing);
    }
    ~CBlockAllocationFailure() { GetBlockAllocator() = m_real; }

    CBlockAllocationFailure(const CBlockAllocationFailure&) = delete;
    CBlockAllocationFailure& operator=(const CBlockAllocationFailure&) = delete;

    int GetRequests() const { return m_failing->GetRequests(); }

private:
    CBlockAllocatorPtr m_real;
    CFailingBlockAllocator* m_failing;  // owned through the module's holder
};
