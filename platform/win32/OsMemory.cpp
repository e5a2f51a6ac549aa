#include "platform/OsMemory.h"

#include <windows.h>
#include <cstdio>
#include <cstring>

// ---- Virtual memory -----------------------------------------------------------

void* OsVirtualAlloc(size_t size) noexcept
{
    if (size == 0)
        return nullptr;
    return VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

bool OsVirtualFree(void* address, size_t size) noexcept
{
    return address && VirtualFree(address, 0, MEM_RELEASE) != 0;
}

// ---- Temporary files -------------------------------------------------------------

size_t OsGetTempFolder(char* buffer, size_t size) noexcept
{
    if (!buffer || size == 0)
        return 0;
    const DWORD length = GetTempPathA(static_cast<DWORD>(size), buffer);
    return length < size ? length : 0;
}

OsFileHandle OsCreateTempFile(const char* folder, const char* prefix, char* name, size_t nameSize) noexcept
{
    if (!folder || !prefix || !name || nameSize == 0)
        return nullptr;
    // Names follow GetTempFileNameA's pattern (prefix, 4 hex digits, ".tmp") but
    // keep the whole prefix. Creating with CREATE_NEW and delete-on-close in one
    // call leaves no moment at which the file exists without going away with
    // its last handle, even when the process dies.
    const unsigned start = (GetTickCount() ^ (GetCurrentProcessId() << 4)) & 0xFFFFu;
    int denied = 0;  // also the answer for names pending deletion; give up on an unwritable folder
    for (unsigned step = 0; step < 0x10000u; ++step)
    {
        const unsigned unique = (start + step) & 0xFFFFu;
        if (unique == 0)
            continue;
        const int length = std::snprintf(name, nameSize, "%s%s%04X.tmp", folder, prefix, unique);
        if (length < 0 || static_cast<size_t>(length) >= nameSize)
            return nullptr;
        HANDLE file = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (file != INVALID_HANDLE_VALUE)
            return file;
        const DWORD error = GetLastError();
        if (error == ERROR_ACCESS_DENIED ? ++denied > 16 : error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            break;
    }
    name[0] = '\0';
    return nullptr;
}

bool OsCloseTempFile(OsFileHandle file, const char* name) noexcept
{
    if (!file)
        return false;
    bool ok = CloseHandle(file) != 0;
    if (name && GetFileAttributesA(name) != INVALID_FILE_ATTRIBUTES && !DeleteFileA(name))
        ok = false;
    return ok;
}

int64_t OsGetFileSize(OsFileHandle file) noexcept
{
    LARGE_INTEGER size;
    if (!file || !GetFileSizeEx(file, &size))
        return -1;
    return size.QuadPart;
}

OsMappingHandle OsCreateFileMapping(OsFileHandle file, uint64_t size) noexcept
{
    if (!file || size == 0)
        return nullptr;
    return CreateFileMappingA(file, nullptr, PAGE_READWRITE, static_cast<DWORD>(size >> 32), static_cast<DWORD>(size),
                              nullptr);
}

bool OsCloseFileMapping(OsMappingHandle mapping) noexcept
{
    return mapping && CloseHandle(mapping) != 0;
}

void* OsMapView(OsMappingHandle mapping, uint64_t offset, size_t size) noexcept
{
    if (!mapping || size == 0)
        return nullptr;
    return MapViewOfFile(mapping, FILE_MAP_WRITE, static_cast<DWORD>(offset >> 32), static_cast<DWORD>(offset), size);
}

bool OsUnmapView(void* view, size_t size) noexcept
{
    return view && UnmapViewOfFile(view) != 0;
}

// ---- Global memory ------------------------------------------------------------------

OsGlobalHandle OsGlobalAlloc(unsigned flags, size_t size) noexcept
{
    return GlobalAlloc(flags, size);
}

OsGlobalHandle OsGlobalReAlloc(OsGlobalHandle handle, size_t size, unsigned flags) noexcept
{
    return handle ? GlobalReAlloc(handle, size, flags) : nullptr;
}

bool OsGlobalFree(OsGlobalHandle handle) noexcept
{
    return handle && GlobalFree(handle) == nullptr;
}

void* OsGlobalLock(OsGlobalHandle handle) noexcept
{
    return handle ? GlobalLock(handle) : nullptr;
}

bool OsGlobalUnlock(OsGlobalHandle handle) noexcept
{
    if (!handle)
        return false;
    // 0 means "now unlocked" unless an error was set; clear the last error
    // first so that a stale one is not mistaken for a failure.
    SetLastError(NO_ERROR);
    if (GlobalUnlock(handle))
        return true;
    return GetLastError() == NO_ERROR;
}

unsigned OsGlobalFlags(OsGlobalHandle handle) noexcept
{
    return handle ? GlobalFlags(handle) : keGmemInvalidHandle;
}

size_t OsGlobalSize(OsGlobalHandle handle) noexcept
{
    return handle ? GlobalSize(handle) : 0;
}
