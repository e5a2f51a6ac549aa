// Memory seams of the block manager: virtual memory, temporary files with
// file mappings, and movable global-memory handles. Handles are opaque; null
// is never a valid handle. Sizes are in bytes.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- Virtual memory -------------------------------------------------------

// Reserves and commits read/write pages; null on failure.
void* OsVirtualAlloc(size_t size) noexcept;
// Releases a region from OsVirtualAlloc (size as allocated).
bool OsVirtualFree(void* address, size_t size) noexcept;

// ---- Temporary files and mappings -----------------------------------------

using OsFileHandle = void*;
using OsMappingHandle = void*;

// The folder for temporary files, with a trailing separator. Returns its
// length, 0 on failure.
size_t OsGetTempFolder(char* buffer, size_t size) noexcept;

// Creates a uniquely named file in folder whose name starts with prefix and
// opens it for reading and writing, unshared. The file disappears when it is
// closed (or at once on systems that allow it); nothing is left behind when
// opening fails. The name is written to name (nameSize chars). Null on failure.
OsFileHandle OsCreateTempFile(const char* folder, const char* prefix, char* name, size_t nameSize) noexcept;
// Closes a temporary file and makes sure its name is gone from the folder.
bool OsCloseTempFile(OsFileHandle file, const char* name) noexcept;
// Current length of an open file; -1 on failure.
int64_t OsGetFileSize(OsFileHandle file) noexcept;

// Read/write mapping of the first `size` bytes of a file (the file grows to
// size when shorter). Null on failure.
OsMappingHandle OsCreateFileMapping(OsFileHandle file, uint64_t size) noexcept;
bool OsCloseFileMapping(OsMappingHandle mapping) noexcept;
// Writable view of [offset, offset + size); offset is a multiple of 65536.
void* OsMapView(OsMappingHandle mapping, uint64_t offset, size_t size) noexcept;
bool OsUnmapView(void* view, size_t size) noexcept;

// Mapping sizes and view offsets are multiples of this granularity.
constexpr uint32_t kOsMappingGranularity = 65536;

// ---- Global-memory handles (HGLOBAL) -----------------------------------------

using OsGlobalHandle = void*;

// GlobalAlloc-style flags and GlobalFlags bits.
enum : unsigned
{
    keGmemMoveable = 0x0002,
    keGmemZeroInit = 0x0040,
    keGmemDiscarded = 0x4000,
    keGmemInvalidHandle = 0x8000,
    keGmemLockCountMask = 0x00FF,
};

OsGlobalHandle OsGlobalAlloc(unsigned flags, size_t size) noexcept;
// Null on failure (the old handle is then still valid).
OsGlobalHandle OsGlobalReAlloc(OsGlobalHandle handle, size_t size, unsigned flags) noexcept;
// Returns true when the handle was freed.
bool OsGlobalFree(OsGlobalHandle handle) noexcept;
void* OsGlobalLock(OsGlobalHandle handle) noexcept;
// True unless unlocking failed (an unlock that leaves the handle unlocked or
// still locked both succeed).
bool OsGlobalUnlock(OsGlobalHandle handle) noexcept;
// Lock count in the low byte plus keGmemDiscarded; keGmemInvalidHandle for a
// handle that is not live.
unsigned OsGlobalFlags(OsGlobalHandle handle) noexcept;
// 0 for an invalid handle.
size_t OsGlobalSize(OsGlobalHandle handle) noexcept;
