// A host's scripting descriptor for the filter fuzz target: the items handed
// to Prepare come from the fuzzer; what Finish writes is taken and dropped.
// Its handle procs fail every new handle, as a host out of memory does.
#pragma once

#include "host/PluginInterface.h"

#include <cstdint>
#include <vector>

struct CFuzzItem
{
    PICode key;
    PICode type;
    int32_t integer;
    double number;
    bool boolean;
    OSErr getResult;  // non-zero: the getter writes nothing
};

class CFuzzDescriptorHost
{
public:
    CFuzzDescriptorHost();
    ~CFuzzDescriptorHost() { current = nullptr; }
    CFuzzDescriptorHost(const CFuzzDescriptorHost&) = delete;
    CFuzzDescriptorHost& operator=(const CFuzzDescriptorHost&) = delete;

    std::vector<CFuzzItem> items;
    bool overwriteKeys = true;  // as hosts do: each listed key read becomes 'null'
    OSErr closeResult = 0;

    PIDescriptorParameters parameters{};
    ReadDescriptorProcs read{};
    WriteDescriptorProcs write{};
    HandleProcs handles{};
    char descriptorData = 0;
    char* descriptorPointer = &descriptorData;

    size_t next = 0;
    const CFuzzItem* item = nullptr;
    PICode* keys = nullptr;

    static inline CFuzzDescriptorHost* current = nullptr;
};

namespace fuzz_descriptor
{

inline CFuzzDescriptorHost& Host()
{
    return *CFuzzDescriptorHost::current;
}

inline PIReadDescriptor PI_CDECL Open(PIDescriptorHandle, PICode* keys)
{
    Host().keys = keys;
    Host().next = 0;
    return reinterpret_cast<PIReadDescriptor>(&Host());
}

inline OSErr PI_CDECL Close(PIReadDescriptor)
{
    return Host().closeResult;
}

inline Boolean PI_CDECL GetKey(PIReadDescriptor, PICode* key, PICode* type, int32_t* flags)
{
    CFuzzDescriptorHost& h = Host();
    if (h.next >= h.items.size())
        return false;
    h.item = &h.items[h.next++];
    *key = h.item->key;
    *type = h.item->type;
    *flags = 0;
    if (h.overwriteKeys && h.keys)
        for (PICode* k = h.keys; *k; ++k)
            if (*k == h.item->key)
                *k = kTypeNull;
    return true;
}

inline OSErr PI_CDECL GetInteger(PIReadDescriptor, int32_t* value)
{
    const CFuzzItem* item = Host().item;
    if (!item || item->getResult)
        return item ? item->getResult : kResultParamError;
    *value = item->integer;
    return 0;
}

inline OSErr PI_CDECL GetFloat(PIReadDescriptor, double* value)
{
    const CFuzzItem* item = Host().item;
    if (!item || item->getResult)
        return item ? item->getResult : kResultParamError;
    *value = item->number;
    return 0;
}

inline OSErr PI_CDECL GetBoolean(PIReadDescriptor, Boolean* value)
{
    const CFuzzItem* item = Host().item;
    if (!item || item->getResult)
        return item ? item->getResult : kResultParamError;
    *value = item->boolean ? 1 : 0;
    return 0;
}

// Procs the module has no use for.
template <class... A>
OSErr PI_CDECL Unused(PIReadDescriptor, A...)
{
    return kResultParamError;
}

inline PIWriteDescriptor PI_CDECL OpenWrite()
{
    return reinterpret_cast<PIWriteDescriptor>(&Host());
}

inline OSErr PI_CDECL CloseWrite(PIWriteDescriptor, PIDescriptorHandle* out)
{
    *out = &Host().descriptorPointer;
    return 0;
}

template <class... A>
OSErr PI_CDECL Put(PIWriteDescriptor, A...)
{
    return 0;
}

inline Handle PI_CDECL NewHandle(int32_t)
{
    return nullptr;
}
inline void PI_CDECL DisposeHandle(Handle)
{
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

}  // namespace fuzz_descriptor

inline CFuzzDescriptorHost::CFuzzDescriptorHost()
{
    using namespace fuzz_descriptor;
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
    write.putIntegerProc = Put<PICode, int32_t>;
    write.putFloatProc = Put<PICode, const double*>;
    write.putUnitFloatProc = Put<PICode, PICode, const double*>;
    write.putBooleanProc = Put<PICode, Boolean>;
    write.putTextProc = Put<PICode, Handle>;
    write.putAliasProc = Put<PICode, Handle>;
    write.putEnumeratedProc = Put<PICode, PICode, PICode>;
    write.putClassProc = Put<PICode, PICode>;
    write.putSimpleReferenceProc = Put<PICode, const PIDescriptorSimpleReference*>;
    write.putObjectProc = Put<PICode, PICode, PIDescriptorHandle>;
    write.putCountProc = Put<PICode, uint32_t>;
    write.putStringProc = Put<PICode, const uint8_t*>;
    write.putScopedClassProc = Put<PICode, PICode>;
    write.putScopedObjectProc = Put<PICode, PICode, PIDescriptorHandle>;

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
}
