// In-process registry: a tree of keys held in a map by full path, guarded by
// one lock. It follows the system registry's rules that callers can see:
// names ignore ASCII case, a read-only handle cannot write, a handle to a
// deleted key can neither read nor write, and a value larger than the
// caller's buffer is not read.
#include "platform/OsRegistry.h"

#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace
{

struct CStoredValue
{
    uint32_t type = 0;
    std::vector<unsigned char> bytes;
};

// Keys by lower-cased full path; "" is the user's root and always exists.
struct CStore
{
    std::mutex lock;
    std::map<std::string, std::map<std::string, CStoredValue>> keys{{std::string(), {}}};
};

struct CKeyHandle
{
    std::string path;
    bool writable;
};

CStore& Store()
{
    static CStore store;
    return store;
}

std::string Folded(const char* text)
{
    std::string out(text ? text : "");
    for (char& c : out)
    {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return out;
}

// Full path of `path` under `parent`, or false for a path with an empty part
// (a leading, trailing or doubled backslash). An empty path names the parent.
bool FullPath(OsRegistryKey parent, const char* path, std::string* out)
{
    std::string base = parent ? static_cast<CKeyHandle*>(parent)->path : std::string();
    std::string sub = Folded(path);
    if (sub.empty())
    {
        *out = base;
        return true;
    }
    if (sub.front() == '\\' || sub.back() == '\\' || sub.find("\\\\") != std::string::npos)
        return false;
    *out = base.empty() ? sub : base + "\\" + sub;
    return true;
}

bool NewHandle(const std::string& path, bool writable, OsRegistryKey* key)
{
    CKeyHandle* handle = new (std::nothrow) CKeyHandle{path, writable};
    if (!handle)
        return false;
    *key = handle;
    return true;
}

bool WriteValue(OsRegistryKey key, const char* name, uint32_t type, const void* data, uint32_t size)
{
    if (!key)
        return false;
    const CKeyHandle* handle = static_cast<CKeyHandle*>(key);
    CStore& store = Store();
    std::lock_guard<std::mutex> guard(store.lock);
    auto found = store.keys.find(handle->path);
    if (!handle->writable || found == store.keys.end())
        return false;
    CStoredValue& value = found->second[Folded(name)];
    value.type = type;
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    value.bytes.assign(bytes, bytes + size);
    return true;
}

}  // namespace

bool OsRegistryOpenKey(OsRegistryKey parent, const char* path, OsRegistryKey* key) noexcept
{
    std::string full;
    if (!key || !FullPath(parent, path, &full))
        return false;
    CStore& store = Store();
    std::lock_guard<std::mutex> guard(store.lock);
    if (parent && store.keys.count(static_cast<CKeyHandle*>(parent)->path) == 0)
        return false;
    if (store.keys.count(full) == 0)
        return false;
    return NewHandle(full, false, key);
}

bool OsRegistryCreateKey(OsRegistryKey parent, const char* path, OsRegistryKey* key) noexcept
{
    std::string full;
    if (!key || !FullPath(parent, path, &full))
        return false;
    CStore& store = Store();
    std::lock_guard<std::mutex> guard(store.lock);
    if (parent && store.keys.count(static_cast<CKeyHandle*>(parent)->path) == 0)
        return false;
    // Every key on the path, shortest first.
    for (size_t end = full.find('\\'); end != std::string::npos; end = full.find('\\', end + 1))
        store.keys[full.substr(0, end)];
    store.keys[full];
    return NewHandle(full, true, key);
}

void OsRegistryCloseKey(OsRegistryKey key) noexcept
{
    delete static_cast<CKeyHandle*>(key);
}

bool OsRegistryReadValue(OsRegistryKey key, const char* name, void* buffer, uint32_t* size, uint32_t* type) noexcept
{
    if (!key || !size || (!buffer && *size != 0))
        return false;
    const CKeyHandle* handle = static_cast<CKeyHandle*>(key);
    CStore& store = Store();
    std::lock_guard<std::mutex> guard(store.lock);
    auto found = store.keys.find(handle->path);
    if (found == store.keys.end())
        return false;
    auto value = found->second.find(Folded(name));
    if (value == found->second.end() || value->second.bytes.size() > *size)
        return false;
    *size = uint32_t(value->second.bytes.size());
    if (type)
        *type = value->second.type;
    if (*size != 0)
        std::memcpy(buffer, value->second.bytes.data(), *size);
    return true;
}

bool OsRegistryWriteDword(OsRegistryKey key, const char* name, uint32_t value) noexcept
{
    const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                    static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    return WriteValue(key, name, keOsRegistryDword, bytes, 4);
}

bool OsRegistryWriteBinary(OsRegistryKey key, const char* name, const void* data, uint32_t size) noexcept
{
    if (!data && size != 0)
        return false;
    return WriteValue(key, name, keOsRegistryBinary, data, size);
}

bool OsRegistryWriteValue(OsRegistryKey key, const char* name, uint32_t type, const void* data, uint32_t size) noexcept
{
    if (!data && size != 0)
        return false;
    return WriteValue(key, name, type, data, size);
}

bool OsRegistryDeleteTree(OsRegistryKey parent, const char* path) noexcept
{
    std::string full;
    // An empty path would name the parent, or the whole user root.
    if (!path || !*path || !FullPath(parent, path, &full))
        return false;
    CStore& store = Store();
    std::lock_guard<std::mutex> guard(store.lock);
    if (parent && store.keys.count(static_cast<CKeyHandle*>(parent)->path) == 0)
        return false;
    const std::string prefix = full + "\\";
    for (auto it = store.keys.lower_bound(full); it != store.keys.end();)
    {
        if (it->first == full || it->first.compare(0, prefix.size(), prefix) == 0)
            it = store.keys.erase(it);
        else if (it->first.compare(0, full.size(), full) == 0)
            ++it;  // a sibling sharing the prefix, such as "a\\bc" after "a\\b"
        else
            break;
    }
    return true;
}
