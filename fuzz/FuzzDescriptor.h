// A host's scripting descriptor for the filter fuzz target: the items handed
// to Prepare come from the fuzzer; what Finish writes is taken and dropped.
// Its handle procs fail every new handle, as a host out of memory does.
#pragma once

#include "host/FakeHostSuites.h"
#include "host/PluginInterface.h"

#include <cstdint>
#include <vector>

// One scripted item. It carries a value of every kind whatever its type says, so a getter that
// does not match the type still has something to return.
struct CFuzzItem
{
    PICode key;
    PICode type;
    int32_t integer;
    double number;
    bool boolean;
    OSErr getResult;  // non-zero: the getter writes nothing
};

// State behind the fake procs, which find it through current. Only one host can be active at a
// time: a second one would take over current, and its destructor would clear it.
class CFuzzDescriptorHost
{
public:
    CFuzzDescriptorHost();
    ~CFuzzDescriptorHost() { current = nullptr; }
    CFuzzDescriptorHost(const CFuzzDescriptorHost&) = delete;
    CFuzzDescriptorHost& operator=(const CFuzzDescriptorHost&) = delete;

    // Must not grow while it is being read, because item points into it.
    std::vector<CFuzzItem> items;
    bool overwriteKeys = true;  // as hosts do: each listed key read becomes 'null'
    OSErr closeResult = 0;

    PIDescriptorParameters parameters{};
    ReadDescriptorProcs read{};
    WriteDescriptorProcs write{};
    HandleProcs handles{};
    char descriptorData = 0;
    // A handle is a pointer to a pointer, so the address of this member serves as a descriptor
    // handle without any allocation.
    char* descriptorPointer = &descriptorData;

    size_t next = 0;
    // The item the last successful GetKey returned, and the one the getters read; null until then.
    const CFuzzItem* item = nullptr;
    // The caller's own zero-terminated key list, borrowed from Open and modified by GetKey.
    PICode* keys = nullptr;

    static inline CFuzzDescriptorHost* current = nullptr;
};

struct CFuzzDescriptorProcs
{
    static CFuzzDescriptorHost& Host() { return *CFuzzDescriptorHost::current; }

    // Rewinds to the first item. The returned token only has to be non-null, as the other procs
    // ignore it and use Host().
    static PIReadDescriptor PI_CDECL Open(PIDescriptorHandle, PICode* keys)
    {
        Host().keys = keys;
        Host().next = 0;
        return reinterpret_cast<PIReadDescriptor>(&Host());
    }

    static OSErr PI_CDECL Close(PIReadDescriptor) { return Host().closeResult; }

    static Boolean PI_CDECL GetKey(PIReadDescriptor, PICode* key, PICode* type, int32_t* flags)
    {
        CFuzzDescriptorHost& h = Host();
        // False ends the caller's loop and leaves item on the last entry.
        if (h.next >= h.items.size())
            return false;
        h.item = &h.items[h.next++];
        *key = h.item->key;
        *type = h.item->type;
        *flags = 0;
        // Marks every entry of the caller's list that equals this key, so entries left unmarked at
        // the end were not supplied. Without a list nothing is marked.
        if (h.overwriteKeys && h.keys)
            for (PICode* k = h.keys; *k; ++k)
                if (*k == h.item->key)
                    *k = kTypeNull;
        return true;
    }

    // Does not compare the item's type or advance, so repeated reads give the same value. Before
    // the first GetKey it reports a parameter error.
    static OSErr PI_CDECL GetInteger(PIReadDescriptor, int32_t* value)
    {
        const CFuzzItem* item = Host().item;
        if (!item || item->getResult)
            return item ? item->getResult : kResultParamError;
        *value = item->integer;
        return 0;
    }

    static OSErr PI_CDECL GetFloat(PIReadDescriptor, double* value)
    {
        const CFuzzItem* item = Host().item;
        if (!item || item->getResult)
            return item ? item->getResult : kResultParamError;
        *value = item->number;
        return 0;
    }

    static OSErr PI_CDECL GetBoolean(PIReadDescriptor, Boolean* value)
    {
        const CFuzzItem* item = Host().item;
        if (!item || item->getResult)
            return item ? item->getResult : kResultParamError;
        *value = item->boolean ? 1 : 0;
        return 0;
    }

    // Procs the module has no use for.
    template <class... A>
    static OSErr PI_CDECL UnusedRead(PIReadDescriptor, A...)
    {
        return kResultParamError;
    }

    static PIWriteDescriptor PI_CDECL OpenWrite() { return reinterpret_cast<PIWriteDescriptor>(&Host()); }

    static OSErr PI_CDECL CloseWrite(PIWriteDescriptor, PIDescriptorHandle* out)
    {
        *out = &Host().descriptorPointer;
        return 0;
    }

    template <class... A>
    static OSErr PI_CDECL UnusedWrite(PIWriteDescriptor, A...)
    {
        // Unlike UnusedRead this reports success, so a write does not fail because of it.
        return 0;
    }
    // What Finish writes is dropped.
    static OSErr PI_CDECL PutInteger(PIWriteDescriptor, PICode, int32_t) { return 0; }
    static OSErr PI_CDECL PutFloat(PIWriteDescriptor, PICode, const double*) { return 0; }
    static OSErr PI_CDECL PutBoolean(PIWriteDescriptor, PICode, Boolean) { return 0; }

    static Handle PI_CDECL NewHandle(int32_t) { return nullptr; }
    static void PI_CDECL DisposeHandle(Handle) {}
    static int32_t PI_CDECL GetSize(Handle) { return 0; }
    // Resizing fails as NewHandle does, which drives callers through their out-of-memory paths.
    static OSErr PI_CDECL SetSize(Handle, int32_t) { return kResultMemoryFull; }
    static char* PI_CDECL Lock(Handle h, Boolean) { return h ? *h : nullptr; }
};

// Defined after CFuzzDescriptorProcs because the suite filling needs that type complete.
inline CFuzzDescriptorHost::CFuzzDescriptorHost()
{
    current = this;
    FillFakeHostSuites<CFuzzDescriptorProcs>(parameters, read, write, handles, &descriptorPointer);
}
