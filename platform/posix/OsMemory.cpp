#include "platform/OsMemory.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>

// ---- Virtual memory -----------------------------------------------------------

void* OsVirtualAlloc(size_t size) noexcept
{
    if (size == 0)
        return nullptr;
    void* address = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return address == MAP_FAILED ? nullptr : address;
}

bool OsVirtualFree(void* address, size_t size) noexcept
{
    return address && munmap(address, size) == 0;
}

// ---- Temporary files -------------------------------------------------------------
// A file handle is the descriptor plus one, so that null stays invalid.

static int Descriptor(OsFileHandle file)
{
    return static_cast<int>(reinterpret_cast<intptr_t>(file)) - 1;
}

size_t OsGetTempFolder(char* buffer, size_t size) noexcept
{
    const char* folder = std::getenv("TMPDIR");
    if (!folder || !*folder)
        folder = "/tmp";
    const size_t length = std::strlen(folder);
    const bool addSlash = folder[length - 1] != '/';
    const size_t total = length + (addSlash ? 1 : 0);
    if (!buffer || total + 1 > size)
        return 0;
    std::memcpy(buffer, folder, length);
    if (addSlash)
        buffer[length] = '/';
    buffer[total] = '\0';
    return total;
}

OsFileHandle OsCreateTempFile(const char* folder, const char* prefix, char* name, size_t nameSize) noexcept
{
    if (!folder || !prefix || !name)
        return nullptr;
    const size_t folderLength = std::strlen(folder);
    const size_t prefixLength = std::strlen(prefix);
    static constexpr char kPattern[] = "XXXXXX";
    if (folderLength + prefixLength + sizeof kPattern > nameSize)
        return nullptr;
    std::memcpy(name, folder, folderLength);
    std::memcpy(name + folderLength, prefix, prefixLength);
    std::memcpy(name + folderLength + prefixLength, kPattern, sizeof kPattern);
    const int fd = mkstemp(name);
    if (fd < 0)
        return nullptr;
    // Unlinked at once: the storage lives until the descriptor is closed.
    unlink(name);
    return reinterpret_cast<OsFileHandle>(static_cast<intptr_t>(fd) + 1);
}

bool OsCloseTempFile(OsFileHandle file, const char* name) noexcept
{
    return file && close(Descriptor(file)) == 0;
}

int64_t OsGetFileSize(OsFileHandle file) noexcept
{
    struct stat info;
    if (!file || fstat(Descriptor(file), &info) != 0)
        return -1;
    return static_cast<int64_t>(info.st_size);
}

namespace
{
struct CPosixMapping
{
    int fd;
    uint64_t size;
};
}  // namespace

OsMappingHandle OsCreateFileMapping(OsFileHandle file, uint64_t size) noexcept
{
    const int64_t length = OsGetFileSize(file);
    if (length < 0 || size == 0)
        return nullptr;
    // Like a Windows mapping, the file grows to the mapping but never shrinks.
    if (static_cast<uint64_t>(length) < size && ftruncate(Descriptor(file), static_cast<off_t>(size)) != 0)
        return nullptr;
    return new (std::nothrow) CPosixMapping{Descriptor(file), size};
}

bool OsCloseFileMapping(OsMappingHandle mapping) noexcept
{
    if (!mapping)
        return false;
    delete static_cast<CPosixMapping*>(mapping);
    return true;
}

void* OsMapView(OsMappingHandle mapping, uint64_t offset, size_t size) noexcept
{
    const CPosixMapping* m = static_cast<const CPosixMapping*>(mapping);
    if (!m || size == 0 || offset % kOsMappingGranularity != 0 || offset > m->size || size > m->size - offset)
        return nullptr;
    void* view = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, m->fd, static_cast<off_t>(offset));
    return view == MAP_FAILED ? nullptr : view;
}

bool OsUnmapView(void* view, size_t size) noexcept
{
    return view && munmap(view, size) == 0;
}

// ---- Global-memory stand-in -----------------------------------------------------
// A heap record per handle, tracked in a set so that stale or foreign handles
// are recognised as invalid. Every reallocation moves the bytes.

namespace
{
struct CGlobalRecord
{
    size_t size;
    unsigned lockCount;
    unsigned char* data;
};

struct CGlobalTable
{
    std::mutex lock;
    std::unordered_set<CGlobalRecord*> live;
};

CGlobalTable& GlobalTable()
{
    static CGlobalTable* s_table = new CGlobalTable;  // outlives every static user
    return *s_table;
}

CGlobalRecord* Find(OsGlobalHandle handle)
{
    CGlobalRecord* record = static_cast<CGlobalRecord*>(handle);
    return GlobalTable().live.count(record) ? record : nullptr;
}

unsigned char* NewBytes(size_t size, bool zero)
{
    if (size == 0)
        return nullptr;
    unsigned char* data = new (std::nothrow) unsigned char[size];
    if (data && zero)
        std::memset(data, 0, size);
    return data;
}
}  // namespace

OsGlobalHandle OsGlobalAlloc(unsigned flags, size_t size) noexcept
{
    unsigned char* data = NewBytes(size, (flags & keGmemZeroInit) != 0);
    if (size != 0 && !data)
        return nullptr;
    CGlobalRecord* record = new (std::nothrow) CGlobalRecord{size, 0, data};
    if (!record)
    {
        delete[] data;
        return nullptr;
    }
    CGlobalTable& table = GlobalTable();
    std::lock_guard<std::mutex> guard(table.lock);
    table.live.insert(record);
    return record;
}

OsGlobalHandle OsGlobalReAlloc(OsGlobalHandle handle, size_t size, unsigned flags) noexcept
{
    std::lock_guard<std::mutex> guard(GlobalTable().lock);
    CGlobalRecord* record = Find(handle);
    if (!record)
        return nullptr;
    unsigned char* data = NewBytes(size, false);
    if (size != 0 && !data)
        return nullptr;
    const size_t kept = record->size < size ? record->size : size;
    if (kept)
        std::memcpy(data, record->data, kept);
    if ((flags & keGmemZeroInit) && size > kept)
        std::memset(data + kept, 0, size - kept);
    delete[] record->data;
    record->data = data;
    record->size = size;
    return record;
}

bool OsGlobalFree(OsGlobalHandle handle) noexcept
{
    CGlobalTable& table = GlobalTable();
    std::lock_guard<std::mutex> guard(table.lock);
    CGlobalRecord* record = Find(handle);
    if (!record)
        return false;
    table.live.erase(record);
    delete[] record->data;
    delete record;
    return true;
}

void* OsGlobalLock(OsGlobalHandle handle) noexcept
{
    std::lock_guard<std::mutex> guard(GlobalTable().lock);
    CGlobalRecord* record = Find(handle);
    if (!record || !record->data)
        return nullptr;
    if (record->lockCount < keGmemLockCountMask)
        ++record->lockCount;
    return record->data;
}

bool OsGlobalUnlock(OsGlobalHandle handle) noexcept
{
    std::lock_guard<std::mutex> guard(GlobalTable().lock);
    CGlobalRecord* record = Find(handle);
    if (!record || record->lockCount == 0)
        return false;
    --record->lockCount;
    return true;
}

unsigned OsGlobalFlags(OsGlobalHandle handle) noexcept
{
    std::lock_guard<std::mutex> guard(GlobalTable().lock);
    const CGlobalRecord* record = Find(handle);
    if (!record)
        return keGmemInvalidHandle;
    return (record->lockCount & keGmemLockCountMask) | (record->size == 0 ? keGmemDiscarded : 0u);
}

size_t OsGlobalSize(OsGlobalHandle handle) noexcept
{
    std::lock_guard<std::mutex> guard(GlobalTable().lock);
    const CGlobalRecord* record = Find(handle);
    return record ? record->size : 0;
}
