#include "tools/testhost/DescriptorSuites.h"

#include "tools/testhost/HostHandles.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

namespace
{

// A key list longer than this without its zero end is taken as unterminated.
constexpr size_t kMaxListedKeys = 4096;

struct CReadSession
{
    std::vector<CDescriptorItem> items;
    size_t next = 0;
    const CDescriptorItem* current = nullptr;
    PICode* keys = nullptr;  // the plug-in's list, written when overwriting
    std::vector<PICode> listed;
    std::vector<bool> supplied;
    OSErr lastError = kResultNoError;
};

struct CWriteSession
{
    CDescriptorStore store;
    OSErr lastError = kResultNoError;
};

CDescriptorSuiteOptions& Options()
{
    static CDescriptorSuiteOptions options;
    return options;
}

std::set<CReadSession*>& ReadSessions()
{
    static std::set<CReadSession*> sessions;
    return sessions;
}

std::set<CWriteSession*>& WriteSessions()
{
    static std::set<CWriteSession*> sessions;
    return sessions;
}

CReadSession* FindRead(PIReadDescriptor token, const char* proc)
{
    auto* session = reinterpret_cast<CReadSession*>(token);
    if (ReadSessions().count(session))
        return session;
    try
    {
        CHostLog::Warn(std::string(proc) + " with a read token the host did not give or already closed");
    }
    catch (...)
    {
    }
    return nullptr;
}

CWriteSession* FindWrite(PIWriteDescriptor token, const char* proc)
{
    auto* session = reinterpret_cast<CWriteSession*>(token);
    if (WriteSessions().count(session))
        return session;
    try
    {
        CHostLog::Warn(std::string(proc) + " with a write token the host did not give or already closed");
    }
    catch (...)
    {
    }
    return nullptr;
}

// The current item when it has the wanted type; else records -50.
const CDescriptorItem* Current(PIReadDescriptor token, PICode type, const void* out, const char* proc)
{
    CReadSession* session = FindRead(token, proc);
    if (!session)
        return nullptr;
    if (!out || !session->current || session->current->type != type)
    {
        session->lastError = kResultParamError;
        return nullptr;
    }
    return session->current;
}

// ---- Read procs ------------------------------------------------------------

PIReadDescriptor PI_CDECL OpenRead(PIDescriptorHandle descriptor, PICode* keys)
{
    try
    {
        if (!descriptor)
            return nullptr;
        CDescriptorStore store;
        std::string error;
        if (!CDescriptorSuites::ReadDescriptor(descriptor, store, error))
        {
            CHostLog::Warn("openReadDescriptorProc: " + error);
            return nullptr;
        }
        auto session = std::make_unique<CReadSession>();
        session->items = store.Items();
        session->keys = keys;
        if (keys)
        {
            size_t n = 0;
            while (n < kMaxListedKeys && keys[n] != 0)
                ++n;
            if (n == kMaxListedKeys)
                CHostLog::Warn("openReadDescriptorProc: key list has no zero end");
            session->listed.assign(keys, keys + n);
            session->supplied.assign(n, false);
        }
        ReadSessions().insert(session.get());
        return reinterpret_cast<PIReadDescriptor>(session.release());
    }
    catch (...)
    {
        return nullptr;
    }
}

OSErr PI_CDECL CloseRead(PIReadDescriptor token)
{
    try
    {
        CReadSession* session = FindRead(token, "closeReadDescriptorProc");
        if (!session)
            return kResultParamError;
        OSErr result = session->lastError;
        if (result == kResultNoError &&
            std::find(session->supplied.begin(), session->supplied.end(), false) != session->supplied.end())
            result = kResultParamMissed;
        ReadSessions().erase(session);
        delete session;
        return result;
    }
    catch (...)
    {
        return kResultParamError;
    }
}

Boolean PI_CDECL GetKey(PIReadDescriptor token, PICode* key, PICode* type, int32_t* flags)
{
    try
    {
        CReadSession* session = FindRead(token, "getKeyProc");
        if (!session)
            return false;
        if (session->next >= session->items.size())
        {
            session->current = nullptr;
            return false;
        }
        session->current = &session->items[session->next++];
        if (key)
            *key = session->current->key;
        if (type)
            *type = session->current->type;
        if (flags)
            *flags = 0;
        for (size_t i = 0; i < session->listed.size(); ++i)
        {
            if (session->listed[i] != session->current->key)
                continue;
            session->supplied[i] = true;
            if (Options().overwriteKeys && session->keys)
                session->keys[i] = kTypeNull;
        }
        return true;
    }
    catch (...)
    {
        return false;
    }
}

OSErr PI_CDECL GetInteger(PIReadDescriptor token, int32_t* value)
{
    const CDescriptorItem* item = Current(token, kTypeInteger, value, "getIntegerProc");
    if (!item)
        return kResultParamError;
    *value = item->integer;
    return kResultNoError;
}

OSErr PI_CDECL GetFloat(PIReadDescriptor token, double* value)
{
    const CDescriptorItem* item = Current(token, kTypeFloat, value, "getFloatProc");
    if (!item)
        return kResultParamError;
    *value = item->number;
    return kResultNoError;
}

OSErr PI_CDECL GetBoolean(PIReadDescriptor token, Boolean* value)
{
    const CDescriptorItem* item = Current(token, kTypeBoolean, value, "getBooleanProc");
    if (!item)
        return kResultParamError;
    *value = item->boolean ? 1 : 0;
    return kResultNoError;
}

OSErr PI_CDECL GetPinnedInteger(PIReadDescriptor token, int32_t min, int32_t max, int32_t* value)
{
    const CDescriptorItem* item = Current(token, kTypeInteger, value, "getPinnedIntegerProc");
    if (!item)
        return kResultParamError;
    *value = std::max(min, std::min(max, item->integer));
    return kResultNoError;
}

OSErr PI_CDECL GetPinnedFloat(PIReadDescriptor token, const double* min, const double* max, double* value)
{
    const CDescriptorItem* item = Current(token, kTypeFloat, value, "getPinnedFloatProc");
    if (!item || !min || !max)
        return kResultParamError;
    *value = std::max(*min, std::min(*max, item->number));
    return kResultNoError;
}

// Types the host never stores: the current item can't match.
OSErr Unsupported(PIReadDescriptor token, const char* proc)
{
    try
    {
        if (CReadSession* session = FindRead(token, proc))
            session->lastError = kResultParamError;
    }
    catch (...)
    {
    }
    return kResultParamError;
}

OSErr PI_CDECL GetUnitFloat(PIReadDescriptor t, PICode*, double*)
{
    return Unsupported(t, "getUnitFloatProc");
}
OSErr PI_CDECL GetText(PIReadDescriptor t, Handle*)
{
    return Unsupported(t, "getTextProc");
}
OSErr PI_CDECL GetAlias(PIReadDescriptor t, Handle*)
{
    return Unsupported(t, "getAliasProc");
}
OSErr PI_CDECL GetEnumerated(PIReadDescriptor t, PICode*)
{
    return Unsupported(t, "getEnumeratedProc");
}
OSErr PI_CDECL GetClass(PIReadDescriptor t, PICode*)
{
    return Unsupported(t, "getClassProc");
}
OSErr PI_CDECL GetSimpleReference(PIReadDescriptor t, PIDescriptorSimpleReference*)
{
    return Unsupported(t, "getSimpleReferenceProc");
}
OSErr PI_CDECL GetObject(PIReadDescriptor t, PICode*, PIDescriptorHandle*)
{
    return Unsupported(t, "getObjectProc");
}
OSErr PI_CDECL GetCount(PIReadDescriptor t, uint32_t*)
{
    return Unsupported(t, "getCountProc");
}
OSErr PI_CDECL GetString(PIReadDescriptor t, uint8_t*)
{
    return Unsupported(t, "getStringProc");
}
OSErr PI_CDECL GetPinnedUnitFloat(PIReadDescriptor t, const double*, const double*, PICode*, double*)
{
    return Unsupported(t, "getPinnedUnitFloatProc");
}

// ---- Write procs -----------------------------------------------------------

PIWriteDescriptor PI_CDECL OpenWrite()
{
    try
    {
        auto session = std::make_unique<CWriteSession>();
        WriteSessions().insert(session.get());
        return reinterpret_cast<PIWriteDescriptor>(session.release());
    }
    catch (...)
    {
        return nullptr;
    }
}

OSErr PI_CDECL CloseWrite(PIWriteDescriptor token, PIDescriptorHandle* out)
{
    try
    {
        CWriteSession* session = FindWrite(token, "closeWriteDescriptorProc");
        if (!session)
            return kResultParamError;
        std::unique_ptr<CWriteSession> owned(session);
        WriteSessions().erase(session);
        if (!out)
            return kResultParamError;
        *out = CDescriptorSuites::MakeDescriptor(session->store);
        if (!*out)
            return kResultMemoryFull;
        return session->lastError;
    }
    catch (...)
    {
        return kResultMemoryFull;
    }
}

OSErr Put(PIWriteDescriptor token, const CDescriptorItem& item, const char* proc)
{
    try
    {
        CWriteSession* session = FindWrite(token, proc);
        if (!session)
            return kResultParamError;
        session->store.Set(item);
        return kResultNoError;
    }
    catch (...)
    {
        return kResultMemoryFull;
    }
}

OSErr PI_CDECL PutInteger(PIWriteDescriptor token, PICode key, int32_t value)
{
    return Put(token, CDescriptorItem::Integer(key, value), "putIntegerProc");
}

OSErr PI_CDECL PutFloat(PIWriteDescriptor token, PICode key, const double* value)
{
    if (!value)
        return kResultParamError;
    return Put(token, CDescriptorItem::Float(key, *value), "putFloatProc");
}

OSErr PI_CDECL PutBoolean(PIWriteDescriptor token, PICode key, Boolean value)
{
    return Put(token, CDescriptorItem::Boolean(key, value != 0), "putBooleanProc");
}

OSErr Refused(PIWriteDescriptor token, const char* proc)
{
    try
    {
        if (CWriteSession* session = FindWrite(token, proc))
            session->lastError = kResultParamError;
    }
    catch (...)
    {
    }
    return kResultParamError;
}

OSErr PI_CDECL PutUnitFloat(PIWriteDescriptor t, PICode, PICode, const double*)
{
    return Refused(t, "putUnitFloatProc");
}
OSErr PI_CDECL PutText(PIWriteDescriptor t, PICode, Handle)
{
    return Refused(t, "putTextProc");
}
OSErr PI_CDECL PutAlias(PIWriteDescriptor t, PICode, Handle)
{
    return Refused(t, "putAliasProc");
}
OSErr PI_CDECL PutEnumerated(PIWriteDescriptor t, PICode, PICode, PICode)
{
    return Refused(t, "putEnumeratedProc");
}
OSErr PI_CDECL PutClass(PIWriteDescriptor t, PICode, PICode)
{
    return Refused(t, "putClassProc");
}
OSErr PI_CDECL PutSimpleReference(PIWriteDescriptor t, PICode, const PIDescriptorSimpleReference*)
{
    return Refused(t, "putSimpleReferenceProc");
}
OSErr PI_CDECL PutObject(PIWriteDescriptor t, PICode, PICode, PIDescriptorHandle)
{
    return Refused(t, "putObjectProc");
}
OSErr PI_CDECL PutCount(PIWriteDescriptor t, PICode, uint32_t)
{
    return Refused(t, "putCountProc");
}
OSErr PI_CDECL PutString(PIWriteDescriptor t, PICode, const uint8_t*)
{
    return Refused(t, "putStringProc");
}
OSErr PI_CDECL PutScopedClass(PIWriteDescriptor t, PICode, PICode)
{
    return Refused(t, "putScopedClassProc");
}
OSErr PI_CDECL PutScopedObject(PIWriteDescriptor t, PICode, PICode, PIDescriptorHandle)
{
    return Refused(t, "putScopedObjectProc");
}

// Clears the procs past the advertised count, slot by slot.
template <typename Suite>
void TrimProcs(Suite& suite, size_t firstProcOffset, int count, int total)
{
    auto* bytes = reinterpret_cast<unsigned char*>(&suite);
    for (int i = std::max(count, 0); i < total; ++i)
        std::memset(bytes + firstProcOffset + size_t(i) * sizeof(void*), 0, sizeof(void*));
}

}  // namespace

void CDescriptorSuites::Fill(ReadDescriptorProcs& read, WriteDescriptorProcs& write,
                             const CDescriptorSuiteOptions& options)
{
    Options() = options;
    read = ReadDescriptorProcs{kReadDescriptorProcsVersion,
                               int16_t(options.readProcs),
                               OpenRead,
                               CloseRead,
                               GetKey,
                               GetInteger,
                               GetFloat,
                               GetUnitFloat,
                               GetBoolean,
                               GetText,
                               GetAlias,
                               GetEnumerated,
                               GetClass,
                               GetSimpleReference,
                               GetObject,
                               GetCount,
                               GetString,
                               GetPinnedInteger,
                               GetPinnedFloat,
                               GetPinnedUnitFloat};
    write = WriteDescriptorProcs{kWriteDescriptorProcsVersion,
                                 int16_t(options.writeProcs),
                                 OpenWrite,
                                 CloseWrite,
                                 PutInteger,
                                 PutFloat,
                                 PutUnitFloat,
                                 PutBoolean,
                                 PutText,
                                 PutAlias,
                                 PutEnumerated,
                                 PutClass,
                                 PutSimpleReference,
                                 PutObject,
                                 PutCount,
                                 PutString,
                                 PutScopedClass,
                                 PutScopedObject};
    TrimProcs(read, offsetof(ReadDescriptorProcs, openReadDescriptorProc), options.readProcs,
              kReadDescriptorProcsCount);
    TrimProcs(write, offsetof(WriteDescriptorProcs, openWriteDescriptorProc), options.writeProcs,
              kWriteDescriptorProcsCount);
}

Handle CDescriptorSuites::MakeDescriptor(const CDescriptorStore& store)
{
    const std::vector<uint8_t> bytes = store.Serialise();
    Handle handle = CHostHandles::New(int32_t(bytes.size()));
    if (handle)
        std::memcpy(*handle, bytes.data(), bytes.size());
    return handle;
}

bool CDescriptorSuites::ReadDescriptor(Handle descriptor, CDescriptorStore& store, std::string& error)
{
    if (!CHostHandles::IsLive(descriptor))
    {
        error = "the descriptor is not a live host handle";
        return false;
    }
    const uint8_t* data = reinterpret_cast<const uint8_t*>(CHostHandles::Lock(descriptor));
    return store.Deserialise(data, size_t(CHostHandles::GetSize(descriptor)), error);
}

int CDescriptorSuites::CloseAbandoned()
{
    const int open = int(ReadSessions().size() + WriteSessions().size());
    for (CReadSession* s : ReadSessions())
        delete s;
    for (CWriteSession* s : WriteSessions())
        delete s;
    ReadSessions().clear();
    WriteSessions().clear();
    return open;
}
