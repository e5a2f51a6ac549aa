// Storage kinds of memory blocks. Each runs under the manager's lock.
#include "core/MemBlock.h"

#include <cstring>
#include <new>

namespace
{
// These classes hold the bytes of a memory block in a movable global handle, a heap array, a
// virtual memory region, a mapped temporary file or memory supplied by the caller. Alloc obtains
// the storage, Lock turns an offset into an address and raises m_lockCount, Unlock lowers it, and
// Free gives the storage back. A failed Realloc returns false, and callers must then go on using
// the old size. The Lock methods do not compare offset with the block size, so the caller has to
// pass one within the block. m_size is not set here, yet the temporary-file kind relies on it for
// its views.
uint64_t RoundUpToMappingGranularity(uint64_t size)
{
    // Adding step - 1 before the integer division rounds up: with a 64 KiB step, 1 and 65536 both
    // give 65536, 65537 gives 131072 and 0 stays 0. The 64-bit type keeps the sum from wrapping
    // for sizes just below 4 GiB.
    const uint64_t step = kOsMappingGranularity;
    return (size + step - 1) / step * step;
}

unsigned GlobalFlagsFor(bool zero)
{
    return keGmemMoveable | (zero ? keGmemZeroInit : 0u);
}
}  // namespace

// ---- keMemGlobal ---------------------------------------------------------------

CGlobalMemBlock::CGlobalMemBlock(OsGlobalHandle handle, int lockCount) noexcept
    : CMemBlock(keMemGlobal), m_handle(handle)
{
    // Assigned in the body because m_lockCount belongs to the base class. It starts at the locks
    // the handle already carries, so later unlocks count down from there.
    m_lockCount = lockCount;
}

bool CGlobalMemBlock::Alloc(uint32_t size, bool zero)
{
    m_handle = OsGlobalAlloc(GlobalFlagsFor(zero), size);
    return m_handle != nullptr;
}

bool CGlobalMemBlock::Realloc(uint32_t oldSize, uint32_t newSize, bool zero)
{
    // The result goes to a local first, so a failure does not lose the handle still held in
    // m_handle.
    OsGlobalHandle handle = OsGlobalReAlloc(m_handle, newSize, GlobalFlagsFor(zero));
    if (!handle)
        return false;
    m_handle = handle;
    return true;
}

// Without a handle this returns false, whereas the heap and virtual kinds report success when
// empty. The handle is cleared only once it is freed, so a failed call can be repeated.
bool CGlobalMemBlock::Free()
{
    if (!m_handle || !OsGlobalFree(m_handle))
        return false;
    m_handle = nullptr;
    return true;
}

void* CGlobalMemBlock::Lock(uint32_t offset, uint32_t size, const char* file, int line)
{
    unsigned char* address = static_cast<unsigned char*>(OsGlobalLock(m_handle));
    if (!address)
        return nullptr;
    ++m_lockCount;
    return address + offset;
}

bool CGlobalMemBlock::Unlock(uint32_t offset, uint32_t size, const char* file, int line)
{
    // The count follows the system call: if the unlock is reported as failed, m_lockCount stays as
    // it was.
    if (!OsGlobalUnlock(m_handle))
        return false;
    --m_lockCount;
    return true;
}

// Ownership passes to the caller. Clearing m_handle keeps a later Free from releasing the handle a
// second time.
OsGlobalHandle CGlobalMemBlock::DetachHandle() noexcept
{
    OsGlobalHandle handle = m_handle;
    m_handle = nullptr;
    m_lockCount = 0;
    return handle;
}

// ---- keMemHeap -------------------------------------------------------------------

CHeapMemBlock::~CHeapMemBlock()
{
    delete[] m_data;
}

bool CHeapMemBlock::Alloc(uint32_t size, bool zero)
{
    // The nothrow form turns lack of memory into a false result instead of an exception. A size of
    // 0 still yields a non-null pointer, so it counts as success.
    m_data = new (std::nothrow) unsigned char[size];
    if (!m_data)
        return false;
    if (zero)
        std::memset(m_data, 0, size);
    return true;
}

// Builds the new array completely before deleting the old one, so a failed allocation leaves the
// block intact. Growing 10 bytes to 16 copies 10 and, with zero set, clears 6; shrinking to 4
// copies 4 and clears none. Addresses from earlier locks are invalid after success.
bool CHeapMemBlock::Realloc(uint32_t oldSize, uint32_t newSize, bool zero)
{
    unsigned char* data = new (std::nothrow) unsigned char[newSize];
    if (!data)
        return false;
    const uint32_t kept = oldSize < newSize ? oldSize : newSize;
    if (m_data && kept)
        std::memcpy(data, m_data, kept);
    if (zero && newSize > kept)
        std::memset(data + kept, 0, newSize - kept);
    delete[] m_data;
    m_data = data;
    return true;
}

bool CHeapMemBlock::Free()
{
    delete[] m_data;
    m_data = nullptr;
    return true;
}

void* CHeapMemBlock::Lock(uint32_t offset, uint32_t size, const char* file, int line)
{
    if (!m_data)
        return nullptr;
    ++m_lockCount;
    return m_data + offset;
}

bool CHeapMemBlock::Unlock(uint32_t offset, uint32_t size, const char* file, int line)
{
    --m_lockCount;
    return true;
}

// ---- keMemVirtual ------------------------------------------------------------------

bool CVirtualMemBlock::Alloc(uint32_t size, bool zero)
{
    m_data = static_cast<unsigned char*>(OsVirtualAlloc(size));
    if (!m_data)
        return false;
    // Kept apart from m_size because OsVirtualFree needs the length of the region actually held,
    // also while Realloc has two regions.
    m_regionSize = size;
    if (zero)
        std::memset(m_data, 0, size);
    return true;
}

bool CVirtualMemBlock::Realloc(uint32_t oldSize, uint32_t newSize, bool zero)
{
    unsigned char* data = static_cast<unsigned char*>(OsVirtualAlloc(newSize));
    if (!data)
        return false;
    const uint32_t kept = oldSize < newSize ? oldSize : newSize;
    if (m_data && kept)
        std::memcpy(data, m_data, kept);
    if (zero && newSize > kept)
        std::memset(data + kept, 0, newSize - kept);
    // The old region is released before the members change, so a refusal can still be undone by
    // dropping the new one.
    if (m_data && !OsVirtualFree(m_data, m_regionSize))
    {
        OsVirtualFree(data, newSize);  // keep the old region and its contents
        return false;
    }
    m_data = data;
    m_regionSize = newSize;
    return true;
}

// The class has no destructor that releases the region, so this has to run before the block is
// deleted. A failure keeps the pointer and length for another try.
bool CVirtualMemBlock::Free()
{
    if (m_data && !OsVirtualFree(m_data, m_regionSize))
        return false;
    m_data = nullptr;
    m_regionSize = 0;
    return true;
}

void* CVirtualMemBlock::Lock(uint32_t offset, uint32_t size, const char* file, int line)
{
    if (!m_data)
        return nullptr;
    ++m_lockCount;
    return m_data + offset;
}

bool CVirtualMemBlock::Unlock(uint32_t offset, uint32_t size, const char* file, int line)
{
    --m_lockCount;
    return true;
}

// ---- keMemTempFile -------------------------------------------------------------------

CTempFileMemBlock::~CTempFileMemBlock()
{
    CloseAll();
}

// Releases in reverse order of creation: view, mapping, file. Results are ignored, since it serves
// the destructor and the failure paths of Alloc; Free is the variant that reports errors.
void CTempFileMemBlock::CloseAll() noexcept
{
    if (m_view)
        OsUnmapView(m_view, m_size);
    m_view = nullptr;
    if (m_mapping)
        OsCloseFileMapping(m_mapping);
    m_mapping = nullptr;
    if (m_file)
        OsCloseTempFile(m_file, m_fileName);
    m_file = nullptr;
    m_mappingSize = 0;
}

bool CTempFileMemBlock::Alloc(uint32_t size, bool zero)
{
    char folder[1024];
    if (OsGetTempFolder(folder, sizeof folder) == 0)
        return false;
    // The call also fills m_fileName, which OsCloseTempFile needs later.
    m_file = OsCreateTempFile(folder, kPrefix, m_fileName, sizeof m_fileName);
    if (!m_file)
        return false;
    const uint64_t mappingSize = RoundUpToMappingGranularity(size);
    m_mapping = OsCreateFileMapping(m_file, mappingSize);
    if (!m_mapping)
    {
        CloseAll();
        return false;
    }
    m_mappingSize = mappingSize;
    if (zero)
    {
        // Uses a short-lived view of its own, leaving m_view null so that the first Lock still
        // does its own mapping.
        void* view = OsMapView(m_mapping, 0, static_cast<size_t>(mappingSize));
        if (!view)
        {
            CloseAll();
            return false;
        }
        std::memset(view, 0, size);
        OsUnmapView(view, static_cast<size_t>(mappingSize));
    }
    return true;
}

bool CTempFileMemBlock::Realloc(uint32_t oldSize, uint32_t newSize, bool zero)
{
    // A mapped view blocks resizing, so every lock must be undone first.
    if (m_view || !m_file)
        return false;
    if (m_mapping)
        OsCloseFileMapping(m_mapping);
    // Cleared before the new attempt so that no closed handle remains if both the new and the old
    // size fail to map; Lock then returns null.
    m_mapping = nullptr;
    m_mappingSize = 0;

    const uint64_t mappingSize = RoundUpToMappingGranularity(newSize);
    m_mapping = OsCreateFileMapping(m_file, mappingSize);
    if (!m_mapping)
    {
        // Map the old size again so that the block stays usable as it was.
        const uint64_t oldMappingSize = RoundUpToMappingGranularity(oldSize);
        m_mapping = OsCreateFileMapping(m_file, oldMappingSize);
        m_mappingSize = m_mapping ? oldMappingSize : 0;
        return false;
    }
    m_mappingSize = mappingSize;

    if (zero && newSize > oldSize)
    {
        // Views start on a 64 KiB boundary: map from the one at or below the old end.
        const uint64_t start = oldSize / kOsMappingGranularity * kOsMappingGranularity;
        // Growing from 100000 to 200000 bytes with 64 KiB steps: start is 65536, the mapping is
        // 262144 long and the view 196608. Clearing begins 34464 bytes into the view and covers
        // 100000 bytes.
        const size_t length = static_cast<size_t>(mappingSize - start);
        unsigned char* view = static_cast<unsigned char*>(OsMapView(m_mapping, start, length));
        if (!view)
            return false;  // the mapping still covers the old size
        std::memset(view + (oldSize - start), 0, newSize - oldSize);
        OsUnmapView(view, length);
    }
    return true;
}

// Carries on after a failed step and returns false at the end. A mapping or file that would not
// close keeps its handle, so a repeated call tries just what is left.
bool CTempFileMemBlock::Free()
{
    bool ok = true;
    if (m_view)
    {
        ok = OsUnmapView(m_view, m_size) && ok;
        m_view = nullptr;
    }
    if (m_mapping)
    {
        if (OsCloseFileMapping(m_mapping))
            m_mapping = nullptr;
        else
            ok = false;
    }
    if (m_file)
    {
        if (OsCloseTempFile(m_file, m_fileName))
            m_file = nullptr;
        else
            ok = false;
    }
    m_mappingSize = m_mapping ? m_mappingSize : 0;
    return ok;
}

void* CTempFileMemBlock::Lock(uint32_t offset, uint32_t size, const char* file, int line)
{
    if (m_lockCount == 0)
    {
        if (!m_mapping)
            return nullptr;
        // Maps the whole block, whatever region was asked for, because nested locks with other
        // offsets reuse this view.
        m_view = OsMapView(m_mapping, 0, m_size);
        if (!m_view)
            return nullptr;
    }
    ++m_lockCount;
    return static_cast<unsigned char*>(m_view) + offset;
}

bool CTempFileMemBlock::Unlock(uint32_t offset, uint32_t size, const char* file, int line)
{
    // The last unlock removes the view; if that fails, the count and view stay and the call can be
    // repeated. An unlock without a lock returns true and leaves the count at 0.
    if (m_lockCount < 2)
    {
        if (m_view && !OsUnmapView(m_view, m_size))
            return false;
        m_view = nullptr;
        m_lockCount = 0;
        return true;
    }
    --m_lockCount;
    return true;
}

// ---- keMemExternal ------------------------------------------------------------------

bool CExternalMemBlock::Alloc(uint32_t size, bool zero)
{
    // Nothing is obtained here; the result only tells whether the constructor was given an
    // address.
    return m_address != nullptr;
}

bool CExternalMemBlock::Realloc(uint32_t oldSize, uint32_t newSize, bool zero)
{
    return false;
}

bool CExternalMemBlock::Free()
{
    // Reports success so that the block can be dropped, while the bytes stay with the caller.
    return true;
}

void* CExternalMemBlock::Lock(uint32_t offset, uint32_t size, const char* file, int line)
{
    // Counting is all that locking involves, as the address never changes during the block's life.
    ++m_lockCount;
    return m_address + offset;
}

bool CExternalMemBlock::Unlock(uint32_t offset, uint32_t size, const char* file, int line)
{
    --m_lockCount;
    return true;
}
