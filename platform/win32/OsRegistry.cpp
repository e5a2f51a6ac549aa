// The current user's system registry (advapi32), ANSI names.
#include "platform/OsRegistry.h"

#include <windows.h>

static HKEY Root(OsRegistryKey parent)
{
    return parent ? static_cast<HKEY>(parent) : HKEY_CURRENT_USER;
}

bool OsRegistryOpenKey(OsRegistryKey parent, const char* path, OsRegistryKey* key) noexcept
{
    HKEY opened = nullptr;
    if (!key || RegOpenKeyExA(Root(parent), path ? path : "", 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return false;
    *key = opened;
    return true;
}

bool OsRegistryCreateKey(OsRegistryKey parent, const char* path, OsRegistryKey* key) noexcept
{
    HKEY created = nullptr;
    DWORD disposition = 0;
    const REGSAM access = KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE;
    if (!key || RegCreateKeyExA(Root(parent), path ? path : "", 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr,
                                &created, &disposition) != ERROR_SUCCESS)
        return false;
    *key = created;
    return true;
}

void OsRegistryCloseKey(OsRegistryKey key) noexcept
{
    if (key)
        RegCloseKey(static_cast<HKEY>(key));
}

bool OsRegistryReadValue(OsRegistryKey key, const char* name, void* buffer, uint32_t* size, uint32_t* type) noexcept
{
    if (!key || !size || (!buffer && *size != 0))
        return false;
    DWORD stype = 0;
    DWORD stored = *size;
    // A null buffer would ask for the size only and report success.
    BYTE spare = 0;
    BYTE* target = buffer ? static_cast<BYTE*>(buffer) : &spare;
    if (RegQueryValueExA(static_cast<HKEY>(key), name, nullptr, &stype, target, &stored) != ERROR_SUCCESS)
        return false;
    if (stored > *size)
        return false;
    *size = stored;
    if (type)
        *type = stype;
    return true;
}

bool OsRegistryWriteDword(OsRegistryKey key, const char* name, uint32_t value) noexcept
{
    const DWORD data = value;
    return key && RegSetValueExA(static_cast<HKEY>(key), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data),
                                 sizeof data) == ERROR_SUCCESS;
}

bool OsRegistryWriteBinary(OsRegistryKey key, const char* name, const void* data, uint32_t size) noexcept
{
    if (!key || (!data && size != 0))
        return false;
    return RegSetValueExA(static_cast<HKEY>(key), name, 0, REG_BINARY, static_cast<const BYTE*>(data), size) ==
           ERROR_SUCCESS;
}

bool OsRegistryWriteValue(OsRegistryKey key, const char* name, uint32_t type, const void* data, uint32_t size) noexcept
{
    if (!key || (!data && size != 0))
        return false;
    return RegSetValueExA(static_cast<HKEY>(key), name, 0, type, static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
}

// Depth first: a key can only be deleted once it has no subkeys.
static bool DeleteTree(HKEY parent, const char* path)
{
    HKEY key = nullptr;
    LONG status = RegOpenKeyExA(parent, path, 0, KEY_READ, &key);
    if (status == ERROR_FILE_NOT_FOUND)
        return true;
    if (status != ERROR_SUCCESS)
        return false;
    for (;;)
    {
        char child[256];
        DWORD length = sizeof child;
        status = RegEnumKeyExA(key, 0, child, &length, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        if (status != ERROR_SUCCESS || !DeleteTree(key, child))
        {
            RegCloseKey(key);
            return false;
        }
    }
    RegCloseKey(key);
    status = RegDeleteKeyA(parent, path);
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

bool OsRegistryDeleteTree(OsRegistryKey parent, const char* path) noexcept
{
    // An empty path would name the parent, or the whole user root.
    if (!path || !*path)
        return false;
    return DeleteTree(Root(parent), path);
}
