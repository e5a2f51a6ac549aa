// Memory blocks: large buffers (image bands and the like) whose storage kind
// decides where the bytes live, created, tracked and freed by one
// process-wide manager under one re-entrant lock.
//
// Layers, bottom up:
//   CMemBlock and its kinds   storage of one block (heap, virtual memory, ...)
//   CMemBlockManager          list of live blocks; every operation under the lock
//   IBlockAllocator           reference-counted factory of buffers (one per module)
//   IBlockBuffer              reference-counted owner of one block; throws CJException
//   CInterfacePtr, CBlockLock holders: keep a buffer alive / keep a region locked
// Sizes and offsets are bytes, unsigned 32-bit.
#pragma once

#include "core/JResult.h"
#include "platform/OsMemory.h"
#include "platform/OsSync.h"

#include <cstddef>
#include <cstdint>

// Block kind codes. 0 asks for the automatic choice.
enum EMemKind : int
{
    keMemAuto = 0,
    keMemGlobal = 1,     // movable global-memory handle (HGLOBAL)
    keMemHeap = 2,       // heap array
    keMemVirtual = 3,    // committed virtual memory
    keMemTempFile = 4,   // mapped temporary file
    keMemExternal = 10,  // memory owned by the caller
};

// ---- Blocks -------------------------------------------------------------------

// One block. The manager links it, records its size and calls these
// operations under its lock; Lock/Unlock keep the lock count. The file and
// line arguments are diagnostic only.
class CMemBlock
{
public:
    explicit CMemBlock(int kind) noexcept : m_kind(kind) {}
    CMemBlock(const CMemBlock&) = delete;
    CMemBlock& operator=(const CMemBlock&) = delete;
    virtual ~CMemBlock() = default;

    virtual bool Alloc(uint32_t size, bool zero) = 0;
    virtual bool Realloc(uint32_t oldSize, uint32_t newSize, bool zero) = 0;
    virtual bool Free() = 0;
    // Address of offset within the block, null on failure.
    virtual void* Lock(uint32_t offset, uint32_t size, const char* file, int line) = 0;
    virtual bool Unlock(uint32_t offset, uint32_t size, const char* file, int line) = 0;

    uint32_t GetSize() const noexcept { return m_size; }
    int GetLockCount() const noexcept { return m_lockCount; }
    int GetKind() const noexcept { return m_kind; }

protected:
    uint32_t m_size = 0;
    int m_lockCount = 0;

private:
    friend class CMemBlockManager;

    CMemBlock* m_next = nullptr;
    CMemBlock* m_prev = nullptr;
    int m_kind;
};

class CGlobalMemBlock final : public CMemBlock
{
public:
    CGlobalMemBlock() noexcept : CMemBlock(keMemGlobal) {}
    // Takes over a caller's handle with its current lock count.
    CGlobalMemBlock(OsGlobalHandle handle, int lockCount) noexcept;

    bool Alloc(uint32_t size, bool zero) override;
    bool Realloc(uint32_t oldSize, uint32_t newSize, bool zero) override;
    bool Free() override;
    void* Lock(uint32_t offset, uint32_t size, const char* file, int line) override;
    bool Unlock(uint32_t offset, uint32_t size, const char* file, int line) override;

    OsGlobalHandle GetHandle() const noexcept { return m_handle; }
    // Gives the handle up; the block then owns nothing.
    OsGlobalHandle DetachHandle() noexcept;

private:
    OsGlobalHandle m_handle = nullptr;
};

class CHeapMemBlock final : public CMemBlock
{
public:
    CHeapMemBlock() noexcept : CMemBlock(keMemHeap) {}
    ~CHeapMemBlock() override;

    bool Alloc(uint32_t size, bool zero) override;
    bool Realloc(uint32_t oldSize, uint32_t newSize, bool zero) override;
    bool Free() override;
    void* Lock(uint32_t offset, uint32_t size, const char* file, int line) override;
    bool Unlock(uint32_t offset, uint32_t size, const char* file, int line) override;

private:
    unsigned char* m_data = nullptr;
};

class CVirtualMemBlock final : public CMemBlock
{
public:
    CVirtualMemBlock() noexcept : CMemBlock(keMemVirtual) {}

    bool Alloc(uint32_t size, bool zero) override;
    bool Realloc(uint32_t oldSize, uint32_t newSize, bool zero) override;
    bool Free() override;
    void* Lock(uint32_t offset, uint32_t size, const char* file, int line) override;
    bool Unlock(uint32_t offset, uint32_t size, const char* file, int line) override;

private:
    unsigned char* m_data = nullptr;
    size_t m_regionSize = 0;
};

// A file "~QLM*" in the temporary folder, mapped in 64 KiB steps. The file is
// opened so that it disappears when closed; the first lock maps a view of the
// whole block, nested locks share it, the last unlock unmaps it.
class CTempFileMemBlock final : public CMemBlock
{
public:
    static constexpr char kPrefix[] = "~QLM";
    static constexpr size_t kMaxPath = 260;

    CTempFileMemBlock() noexcept : CMemBlock(keMemTempFile) {}
    ~CTempFileMemBlock() override;

    bool Alloc(uint32_t size, bool zero) override;
    bool Realloc(uint32_t oldSize, uint32_t newSize, bool zero) override;
    bool Free() override;
    void* Lock(uint32_t offset, uint32_t size, const char* file, int line) override;
    bool Unlock(uint32_t offset, uint32_t size, const char* file, int line) override;

    const char* GetFileName() const noexcept { return m_fileName; }
    uint64_t GetMappingSize() const noexcept { return m_mappingSize; }
    int64_t GetFileSize() const noexcept { return OsGetFileSize(m_file); }
    bool IsMapped() const noexcept { return m_view != nullptr; }

private:
    void CloseAll() noexcept;

    char m_fileName[kMaxPath] = {};
    OsFileHandle m_file = nullptr;
    OsMappingHandle m_mapping = nullptr;
    void* m_view = nullptr;
    uint64_t m_mappingSize = 0;
};

// Caller-owned memory: the block keeps the address and the size apart, never
// resizes and frees nothing.
class CExternalMemBlock final : public CMemBlock
{
public:
    explicit CExternalMemBlock(void* address) noexcept
        : CMemBlock(keMemExternal), m_address(static_cast<unsigned char*>(address))
    {
    }

    bool Alloc(uint32_t size, bool zero) override;
    bool Realloc(uint32_t oldSize, uint32_t newSize, bool zero) override;
    bool Free() override;
    void* Lock(uint32_t offset, uint32_t size, const char* file, int line) override;
    bool Unlock(uint32_t offset, uint32_t size, const char* file, int line) override;

private:
    unsigned char* m_address;
};

// ---- Manager -------------------------------------------------------------------

class CMemBlockManager
{
public:
    static constexpr int kDefaultKind = keMemVirtual;
    // Automatic requests of at least this many bytes go to temporary files.
    static constexpr uint32_t kTempFileThreshold = 16777216;

    static CMemBlockManager& Instance();

    // Kind 0: keMemTempFile from the threshold on, else the default kind.
    // keMemExternal cannot be made here (see CreateExternal). Null on failure.
    CMemBlock* Allocate(uint32_t size, bool zero, int kind, const char* file = nullptr, int line = 0);
    // A keMemExternal block over [address, address + size).
    CMemBlock* CreateExternal(void* address, uint32_t size);
    // Undoes every lock, then reallocates. False leaves the old size.
    bool Resize(CMemBlock* block, uint32_t newSize, bool zero);
    // Undoes every lock, then frees; a failed free keeps the block linked.
    bool Free(CMemBlock* block);
    // Null for a block of size 0 or a region outside [0, block size).
    void* LockBlock(CMemBlock* block, uint32_t offset, uint32_t size, const char* file = nullptr, int line = 0);
    bool UnlockBlock(CMemBlock* block, uint32_t offset, uint32_t size, const char* file = nullptr, int line = 0);

    // True for a live, undiscarded handle of non-zero size.
    static bool IsUsableHGlobal(OsGlobalHandle handle) noexcept;
    // Takes the handle over (kind 1) or moves its bytes into a new block of
    // the kind (0 = default kind) and frees it; clears *handle on success.
    CMemBlock* CreateFromHGlobal(OsGlobalHandle* handle, int kind);
    // A new block holding a copy; the handle stays the caller's.
    CMemBlock* CopyFromHGlobal(OsGlobalHandle* handle, int kind);
    // A new movable handle holding a copy of the block; null on failure.
    OsGlobalHandle CopyToHGlobal(CMemBlock* block);
    // Turns the block into a handle and frees it; clears *block on success.
    OsGlobalHandle DetachToHGlobal(CMemBlock** block);

    // The unlinked block object of a kind (not allocated), null for an unknown kind.
    static CMemBlock* CreateBlock(int kind);

    int GetDefaultKind() const noexcept { return m_defaultKind; }
    uint32_t GetTempFileThreshold() const noexcept { return m_tempFileThreshold; }
    // Number of live blocks (diagnostics).
    size_t GetBlockCount();

private:
    CMemBlockManager() noexcept;

    void Link(CMemBlock* block, uint32_t size) noexcept;
    void Unlink(CMemBlock* block) noexcept;
    static bool UnlockAll(CMemBlock* block);
    CMemBlock* CopyBytesFromHGlobal(OsGlobalHandle handle, int kind);

    COsRecursiveLock m_lock;
    char m_initTag[8];
    int m_defaultKind;
    uint32_t m_tempFileThreshold;
    CMemBlock* m_head;
};

// ---- Buffer interfaces -----------------------------------------------------------

struct CGuid
{
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];
};

constexpr bool operator==(const CGuid& a, const CGuid& b) noexcept
{
    for (int i = 0; i < 8; ++i)
    {
        if (a.data4[i] != b.data4[i])
            return false;
    }
    return a.data1 == b.data1 && a.data2 == b.data2 && a.data3 == b.data3;
}

using JHRESULT = int32_t;
constexpr JHRESULT kJS_OK = 0;
constexpr JHRESULT kJE_NOINTERFACE = static_cast<JHRESULT>(0x80004002u);
constexpr JHRESULT kJE_POINTER = static_cast<JHRESULT>(0x80004003u);

// {00000000-0000-0000-C000-000000000046}
inline constexpr CGuid IID_IJUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// {A2BFB49F-77EE-42D6-99D2-816FE17A14DF}
inline constexpr CGuid IID_IBlockAllocator = {
    0xA2BFB49F, 0x77EE, 0x42D6, {0x99, 0xD2, 0x81, 0x6F, 0xE1, 0x7A, 0x14, 0xDF}};
// {8C90B9A7-6DA9-4268-9EB9-A3BEBC62F0F0}
inline constexpr CGuid IID_IBlockBuffer = {
    0x8C90B9A7, 0x6DA9, 0x4268, {0x9E, 0xB9, 0xA3, 0xBE, 0xBC, 0x62, 0xF0, 0xF0}};
// {35EC4149-ECB6-459D-9E33-1D5E0E6508E0}
inline constexpr CGuid IID_IBlockBufferHGlobal = {
    0x35EC4149, 0xECB6, 0x459D, {0x9E, 0x33, 0x1D, 0x5E, 0x0E, 0x65, 0x08, 0xE0}};

// Reference-counted interface root (in-process only).
class IJUnknown
{
public:
    // kJS_OK and an added reference, or kJE_NOINTERFACE and null.
    virtual JHRESULT QueryInterface(const CGuid& iid, void** object) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

protected:
    ~IJUnknown() = default;
};

// Owner of one block. Failures throw CJException: 110 without a block, 102
// when the manager fails, 101 for a region outside the block or a bad handle.
class IBlockBuffer : public IJUnknown
{
public:
    virtual void Resize(uint32_t newSize, bool zero, const char* file = nullptr, int line = 0) = 0;
    virtual void* Lock(uint32_t offset, uint32_t size, const char* file = nullptr, int line = 0) = 0;
    virtual void Unlock(uint32_t offset, uint32_t size, const char* file = nullptr, int line = 0) = 0;
    virtual int GetLockCount() = 0;
    virtual uint32_t GetSize() = 0;
    virtual int GetKind() = 0;
    // Moves the bytes into a block of another kind; returns the kind in force.
    virtual int ChangeKind(int newKind) = 0;
    virtual ~IBlockBuffer() = default;
};

// Exchange of a buffer's contents with global-memory handles.
class IBlockBufferHGlobal : public IJUnknown
{
public:
    // The buffer gives its block up as a handle and is left without a block.
    virtual OsGlobalHandle DetachToHGlobal() = 0;
    virtual OsGlobalHandle CopyToHGlobal() = 0;
    // Replace the buffer's block by the handle (taken over) or by a copy.
    virtual void AttachHGlobal(OsGlobalHandle* handle, int kind, const char* file = nullptr, int line = 0) = 0;
    virtual void CopyFromHGlobal(OsGlobalHandle* handle, int kind, const char* file = nullptr, int line = 0) = 0;

protected:
    ~IBlockBufferHGlobal() = default;
};

// Factory of buffers; each returned buffer carries one reference for the caller.
class IBlockAllocator : public IJUnknown
{
public:
    virtual IBlockBuffer* CreateBufferFromHGlobal(OsGlobalHandle* handle, int kind, bool attach) = 0;
    virtual IBlockBuffer* CreateBuffer(uint32_t size, bool zero, int kind, const char* file = nullptr,
                                       int line = 0) = 0;

protected:
    ~IBlockAllocator() = default;
};

// Holder of one interface pointer: construction from a pointer and copying
// add a reference, destruction releases; assignment adds the new reference
// before releasing the old.
template <class T>
class CInterfacePtr
{
public:
    constexpr CInterfacePtr() noexcept : m_p(nullptr) {}
    explicit CInterfacePtr(T* p) noexcept : m_p(p)
    {
        if (m_p)
            m_p->AddRef();
    }
    CInterfacePtr(const CInterfacePtr& other) noexcept : CInterfacePtr(other.m_p) {}
    ~CInterfacePtr()
    {
        if (m_p)
            m_p->Release();
    }
    CInterfacePtr& operator=(const CInterfacePtr& other) noexcept
    {
        T* fresh = other.m_p;
        if (fresh)
            fresh->AddRef();
        T* old = m_p;
        m_p = fresh;
        if (old)
            old->Release();
        return *this;
    }

    // Takes over a reference the caller owns.
    void Attach(T* p) noexcept
    {
        T* old = m_p;
        m_p = p;
        if (old)
            old->Release();
    }
    // Clears the holder, then releases.
    void Reset() noexcept { Attach(nullptr); }

    T* Get() const noexcept { return m_p; }
    T* operator->() const noexcept { return m_p; }
    explicit operator bool() const noexcept { return m_p != nullptr; }
    bool operator==(const CInterfacePtr& other) const noexcept { return m_p == other.m_p; }
    bool operator!=(const CInterfacePtr& other) const noexcept { return m_p != other.m_p; }

private:
    T* m_p;
};

using CBlockBufferPtr = CInterfacePtr<IBlockBuffer>;
using CBlockAllocatorPtr = CInterfacePtr<IBlockAllocator>;

// The one reference count of the interface objects: AddRef and Release of
// every interface TObject implements, thread-safe; the object deletes itself
// when Release brings the count to zero.
template <class TObject, class... TInterfaces>
class TRefCounted : public TInterfaces...
{
public:
    uint32_t AddRef() override { return static_cast<uint32_t>(OsInterlockedIncrement(&m_refCount)); }
    uint32_t Release() override
    {
        const int32_t count = OsInterlockedDecrement(&m_refCount);
        if (count == 0)
            delete static_cast<TObject*>(this);
        return static_cast<uint32_t>(count);
    }

protected:
    explicit TRefCounted(int32_t initialCount) noexcept : m_refCount(initialCount) {}

private:
    volatile int32_t m_refCount;
};

// Starts without a reference: the holder that receives it adds the first.
class CBlockAllocator final : public TRefCounted<CBlockAllocator, IBlockAllocator>
{
public:
    CBlockAllocator() noexcept : TRefCounted(0) {}
    JHRESULT QueryInterface(const CGuid& iid, void** object) override;
    IBlockBuffer* CreateBufferFromHGlobal(OsGlobalHandle* handle, int kind, bool attach) override;
    IBlockBuffer* CreateBuffer(uint32_t size, bool zero, int kind, const char* file, int line) override;
};

class CBlockBuffer final : public TRefCounted<CBlockBuffer, IBlockBuffer, IBlockBufferHGlobal>
{
public:
    // Owns block (may be null); starts with one reference.
    explicit CBlockBuffer(CMemBlock* block) noexcept : TRefCounted(1), m_block(block) {}
    ~CBlockBuffer() override;

    JHRESULT QueryInterface(const CGuid& iid, void** object) override;

    void Resize(uint32_t newSize, bool zero, const char* file, int line) override;
    void* Lock(uint32_t offset, uint32_t size, const char* file, int line) override;
    void Unlock(uint32_t offset, uint32_t size, const char* file, int line) override;
    int GetLockCount() override;
    uint32_t GetSize() override;
    int GetKind() override;
    int ChangeKind(int newKind) override;

    OsGlobalHandle DetachToHGlobal() override;
    OsGlobalHandle CopyToHGlobal() override;
    void AttachHGlobal(OsGlobalHandle* handle, int kind, const char* file, int line) override;
    void CopyFromHGlobal(OsGlobalHandle* handle, int kind, const char* file, int line) override;

private:
    void ReplaceBlock(CMemBlock* block) noexcept;

    CMemBlock* m_block;
};

// ---- Module-level functions ------------------------------------------------------

// Creates an allocator into a holder (done once at load for the module's own).
void CreateBlockAllocator(CBlockAllocatorPtr& out);
// The module's allocator (empty before load-time initialisation).
CBlockAllocatorPtr& GetBlockAllocator();
// The empty holder meaning "no buffer".
const CBlockBufferPtr& GetEmptyBlockBuffer();

// A new buffer from the module's allocator; empty when there is none.
// Throws CJException 102 when the block cannot be made.
void CreateBlockBuffer(CBlockBufferPtr& out, uint32_t size, bool zero, int kind, const char* file = nullptr,
                       int line = 0);
// Automatic kind, zero-filled when flags holds keGmemZeroInit. Never throws:
// a failure gives an empty holder.
void CreateBlockBufferFlags(CBlockBufferPtr& out, unsigned flags, uint32_t size, const char* file = nullptr,
                            int line = 0);
// A buffer over caller-owned memory (keMemExternal). Throws CJException 102.
void CreateExternalBlockBuffer(CBlockBufferPtr& out, void* address, uint32_t size);

// Non-throwing wrappers: null / nothing on any failure.
void* LockBlockBuffer(const CBlockBufferPtr& buffer, uint32_t offset, uint32_t size, const char* file = nullptr,
                      int line = 0);
void UnlockBlockBuffer(const CBlockBufferPtr& buffer, uint32_t offset, uint32_t size, const char* file = nullptr,
                       int line = 0);
// Clears the holder, then releases the buffer.
void ReleaseBlockBuffer(CBlockBufferPtr& buffer);

// Scoped lock of a buffer region. A size of 0 means from the offset to the end.
class CBlockLock
{
public:
    CBlockLock() noexcept = default;
    CBlockLock(const CBlockBufferPtr& buffer, uint32_t offset, uint32_t size, const char* file = nullptr, int line = 0);
    virtual ~CBlockLock();
    CBlockLock(const CBlockLock&) = delete;
    CBlockLock& operator=(const CBlockLock&) = delete;

    // Releases any region held, then locks; this on success, null on failure.
    CBlockLock* Lock(const CBlockBufferPtr& buffer, uint32_t offset, uint32_t size, const char* file = nullptr,
                     int line = 0);
    void Unlock();

    void* GetAddress() const noexcept { return m_address; }
    uint32_t GetOffset() const noexcept { return m_offset; }
    uint32_t GetSize() const noexcept { return m_size; }

private:
    CBlockBufferPtr m_buffer;
    void* m_address = nullptr;
    uint32_t m_offset = 0;
    uint32_t m_size = 0;
};
