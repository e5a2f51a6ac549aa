// Keys and values of the current user's registry. Implemented in
// platform/win32 (the system registry) and platform/posix (an in-process
// store with the same rules, for portable tests).
//
// A key is an opaque handle (an HKEY on Windows). Paths are backslash-separated
// and relative to `parent`; a null parent is the current user's root. Key and
// value names compare ignoring ASCII case, as the system registry does.
// Values are stored as raw bytes; DWORDs are 4 little-endian bytes.
#pragma once

#include <cstdint>

using OsRegistryKey = void*;

// Opens an existing key for reading. False when it does not exist.
bool OsRegistryOpenKey(OsRegistryKey parent, const char* path, OsRegistryKey* key) noexcept;

// Opens a key, creating it and any missing keys on its path, non-volatile,
// with read, create-subkey and set-value access.
bool OsRegistryCreateKey(OsRegistryKey parent, const char* path, OsRegistryKey* key) noexcept;

// Null is allowed and ignored.
void OsRegistryCloseKey(OsRegistryKey key) noexcept;

// Stored value types, as the system registry numbers them.
enum : uint32_t
{
    keOsRegistryNone = 0,
    keOsRegistryString = 1,
    keOsRegistryExpandString = 2,
    keOsRegistryBinary = 3,
    keOsRegistryDword = 4,
    keOsRegistryMultiString = 7,
    keOsRegistryQword = 11,
};

// Reads value `name` of any stored type into buffer (*size bytes available).
// On success *size is the number of bytes stored and *type, when given, the
// stored type. False when the value is missing or holds more than *size bytes.
bool OsRegistryReadValue(OsRegistryKey key, const char* name, void* buffer, uint32_t* size,
                         uint32_t* type = nullptr) noexcept;

// Writes value `name` as a DWORD (REG_DWORD) or as raw bytes (REG_BINARY).
// False on a key opened for reading only, or one deleted since it was opened.
bool OsRegistryWriteDword(OsRegistryKey key, const char* name, uint32_t value) noexcept;
bool OsRegistryWriteBinary(OsRegistryKey key, const char* name, const void* data, uint32_t size) noexcept;
// Writes raw bytes under any stored type.
bool OsRegistryWriteValue(OsRegistryKey key, const char* name, uint32_t type, const void* data, uint32_t size) noexcept;

// Deletes key `path` under `parent` with all its subkeys and values. True
// when the key is gone afterwards, also when it never existed.
bool OsRegistryDeleteTree(OsRegistryKey parent, const char* path) noexcept;
