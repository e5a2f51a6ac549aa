// A host's descriptor suites for the script tests: the values handed to
// Prepare, the calls the module makes, and what it writes at Finish.
#pragma once

#include "host/HostHandles.h"
#include "host/PluginInterface.h"

#include <cstdint>
#include <string>
#include <vector>

struct CFakeItem
{
    PICode key;
    PICode type;
    int32_t integer;
    double number;
    bool boolean;
    OSErr getResult;  // what the getter answers; non-zero writes nothing
};

inline CFakeItem FakeInteger(PICode key, int32_t value, OSErr result = 0)
{
    return CFakeItem{key, kTypeInteger, value, 0.0, false, result};
}
inline CFakeItem FakeFloat(PICode key, double value, OSErr result = 0)
{
    return CFakeItem{key, kTypeFloat, 0, value, false, result};
}
inline CFakeItem FakeBoolean(PICode key, bool value, OSErr result = 0)
{
    return CFakeItem{key, kTypeBoolean, 0, 0.0, value, result};
}

struct CFakeDescriptorHost
{
    std::vector<CFakeItem> items;
    bool overwriteKeys = true;  // as hosts do: each listed key read becomes 'null'
    bool openFails = false;
    bool writeOpenFails = false;
    OSErr closeResult = 0;
    OSErr writeCloseResult = 0;

    // Observed.
    std::vector<PICode> listedKeys;     // the list as handed to open
    std::vector<std::string> calls;     // "getInteger", "putFloat keyS", ...
    std::vector<CFakeItem> written;
    size_t next = 0;
    const CFakeItem* currentItem = nullptr;
    bool readOpen = false;
    bool writeOpen = false;
    int disposed = 0;
    PICode* keyList = nullptr;

    PIDescriptorParameters parameters{};
    ReadDescriptorProcs read{};
    WriteDescriptorProcs write{};
    HandleProcs handles{};
    FilterRecord record{};
    char descriptorData = 0;
    char* descriptorPointer = &descriptorData;
    int16_t result = 0;
    CHostGlobals globals{&result, &record};

    CFakeDescriptorHost();
    ~CFakeDescriptorHost();
    CFakeDescriptorHost(const CFakeDescriptorHost&) = delete;
    CFakeDescriptorHost& operator=(const CFakeDescriptorHost&) = delete;

    const CFakeItem* FindWritten(PICode key) const
    {
        for (const CFakeItem& item : written)
            if (item.key == key)
                return &item;
        return nullptr;
    }

    static CFakeDescriptorHost* current;
};

inline CFakeDescriptorHost* CFakeDescriptorHost::current = nullptr;

namespace fake_descriptor
{

inline CFakeDescriptorHost& Host()
{
    return *CFakeDescriptorHost::current;
}

inline PIReadDescriptor PI_CDECL Open(PIDescriptorHandle, PICode* keys)
{
    CFakeDescriptorHost& h = Host();
    h.calls.push_back("open");
    h.keyList = keys;
    for (PICode* k = keys; k && *k; ++k)
        h.listedKeys.push_back(*k);
    if (h.openFails)
        return nullptr;
    h.readOpen = true;
    h.next = 0;
    return reinterpret_cast<PIReadDescriptor>(&h);
}

inline OSErr PI_CDECL Close(PIReadDescriptor)
{
    Host().calls.push_back("close");
    Host().readOpen = false;
    return Host().closeResult;
}

inline Boolean PI_CDECL GetKey(PIReadDescriptor, PICode* key, PICode* type, int32_t* flags)
{
    CFakeDescriptorHost& h = Host();
    if (h.next >= h.items.size())
        return false;
    const CFakeItem& item = h.items[h.next++];
    h.currentItem = &item;
    *key = item.key;
    *type = item.type;
    *flags = 0;
    if (h.overwriteKeys && h.keyList)
        for (PICode* k = h.keyList; *k; ++k)
            if (*k == item.key)
                *k = kTypeNull;
    return true;
}

// The item of the last getKey; null before the first.
inline const CFakeItem* Take(const char* name)
{
    CFakeDescriptorHost& h = Host();
    h.calls.push_back(name);
    return h.currentItem;
}

inline OSErr PI_CDECL GetInteger(PIReadDescriptor, int32_t* value)
{
    const CFakeItem* item = Take("getInteger");
    if (!item || item->getResult)
        return item ? item->getResult : kResultParamError;
    *value = item->integer;
    return 0;
}

inline OSErr PI_CDECL GetFloat(PIReadDescriptor, double* value)
{
    const CFakeItem* item = Take("getFloat");
    if (!item || item->getResult)
        return item ? item->getResult : kResultParamError;
    *value = item->number;
    return 0;
}

inline OSErr PI_CDECL GetBoolean(PIReadDescriptor, Boolean* value)
{
    const CFakeItem* item = Take("getBoolean");
    if (!item || item->getResult)
        return item ? item->getResult : kResultParamError;
    *value = item->boolean ? 1 : 0;
    return 0;
}

// The procs the module must never call.
template <class... A>
OSErr PI_CDECL Unused(PIReadDescriptor, A...)
{
    Host().calls.push_back("unused");
    return kResultParamError;
}

inline PIWriteDescriptor PI_CDECL OpenWrite()
{
    Host().calls.push_back("openWrite");
    if (Host().writeOpenFails)
        return nullptr;
    Host().writeOpen = true;
    return reinterpret_cast<PIWriteDescriptor>(&Host());
}

inline OSErr PI_CDECL CloseWrite(PIWriteDescriptor, PIDescriptorHandle* out)
{
    Host().calls.push_back("closeWrite");
    Host().writeOpen = false;
    *out = &Host().descriptorPointer;
    return Host().writeCloseResult;
}

inline OSErr PI_CDECL PutInteger(PIWriteDescriptor, PICode key, int32_t value)
{
    Host().calls.push_back("putInteger");
    Host().written.push_back(FakeInteger(key, value));
    return 0;
}

inline OSErr PI_CDECL PutFloat(PIWriteDescriptor, PICode key, const double* value)
{
    Host().calls.push_back("putFloat");
    Host().written.push_back(FakeFloat(key, *value));
    return 0;
}

inline OSErr PI_CDECL PutBoolean(PIWriteDescriptor, PICode key, Boolean value)
{
    Host().calls.push_back("putBoolean");
    Host().written.push_back(FakeBoolean(key, value != 0));
    return 0;
}

template <class... A>
OSErr PI_CDECL UnusedWrite(PIWriteDescriptor, A...)
{
    Host().calls.push_back("unusedWrite");
    return kResultParamError;
}

inline Handle PI_CDECL NewHandle(int32_t)
{
    return nullptr;
}
inline void PI_CDECL DisposeHandle(Handle)
{
    ++Host().disposed;
}
inline int32_t PI_CDECL GetSize(Handle)
{
    return 0;
}
inline OSErr PI_CDECL SetSize(Handle, int32_t)
{
    return kResultMemoryFull;
}
inline char* PI_CDECL Lock(Handle h, Boolean)
{
    return h ? *h : nullptr;
}

}  // namespace fake_descriptor

inline CFakeDescriptorHost::CFakeDescriptorHost()
{
    using namespace fake_descriptor;
    current = this;
    read.readDescriptorProcsVersion = kReadDescriptorProcsVersion;
    read.numReadDescriptorProcs = kReadDescriptorProcsCount;
    read.openReadDescriptorProc = Open;
    read.closeReadDescriptorProc = Close;
    read.getKeyProc = GetKey;
    read.getIntegerProc = GetInteger;
    read.getFloatProc = GetFloat;
    read.getUnitFloatProc = Unused<PICode*, double*>;
    read.getBooleanProc = GetBoolean;
    read.getTextProc = Unused<Handle*>;
    read.getAliasProc = Unused<Handle*>;
    read.getEnumeratedProc = Unused<PICode*>;
    read.getClassProc = Unused<PICode*>;
    read.getSimpleReferenceProc = Unused<PIDescriptorSimpleReference*>;
    read.getObjectProc = Unused<PICode*, PIDescriptorHandle*>;
    read.getCountProc = Unused<uint32_t*>;
    read.getStringProc = Unused<uint8_t*>;
    read.getPinnedIntegerProc = Unused<int32_t, int32_t, int32_t*>;
    read.getPinnedFloatProc = Unused<const double*, const double*, double*>;
    read.getPinnedUnitFloatProc = Unused<const double*, const double*, PICode*, double*>;

    write.writeDescriptorProcsVersion = kWriteDescriptorProcsVersion;
    write.numWriteDescriptorProcs = kWriteDescriptorProcsCount;
    write.openWriteDescriptorProc = OpenWrite;
    write.closeWriteDescriptorProc = CloseWrite;
    write.putIntegerProc = PutInteger;
    write.putFloatProc = PutFloat;
    write.putUnitFloatProc = UnusedWrite<PICode, PICode, const double*>;
    write.putBooleanProc = PutBoolean;
    write.putTextProc = UnusedWrite<PICode, Handle>;
    write.putAliasProc = UnusedWrite<PICode, Handle>;
    write.putEnumeratedProc = UnusedWrite<PICode, PICode, PICode>;
    write.putClassProc = UnusedWrite<PICode, PICode>;
    write.putSimpleReferenceProc = UnusedWrite<PICode, const PIDescriptorSimpleReference*>;
    write.putObjectProc = UnusedWrite<PICode, PICode, PIDescriptorHandle>;
    write.putCountProc = UnusedWrite<PICode, uint32_t>;
    write.putStringProc = UnusedWrite<PICode, const uint8_t*>;
    write.putScopedClassProc = UnusedWrite<PICode, PICode>;
    write.putScopedObjectProc = UnusedWrite<PICode, PICode, PIDescriptorHandle>;

    handles.handleProcsVersion = kHandleProcsVersion;
    handles.numHandleProcs = kHandleProcsCount;
    handles.newProc = NewHandle;
    handles.disposeProc = DisposeHandle;
    handles.getSizeProc = GetSize;
    handles.setSizeProc = SetSize;
    handles.lockProc = Lock;

    parameters.descriptorParametersVersion = kDescriptorParametersVersion;
    parameters.playInfo = kPlayDontDisplay;
    parameters.descriptor = &descriptorPointer;
    parameters.readDescriptorProcs = &read;
    parameters.writeDescriptorProcs = &write;
    record.descriptorParameters = &parameters;
    record.handleProcs = &handles;
}

inline CFakeDescriptorHost::~CFakeDescriptorHost()
{
    current = nullptr;
}
