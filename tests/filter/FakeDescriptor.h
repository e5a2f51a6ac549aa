// A host's descriptor suites for the script tests: the values handed to
// Prepare, the calls the module makes, and what it writes at Finish.
#pragma once

#include "host/FakeHostSuites.h"
#include "host/HostHandles.h"
#include "host/PluginInterface.h"

#include <cstdint>
#include <string>
#include <vector>

// Serves both directions: tests list these as input for the getters, and the put procs store what
// was written in the same form. The type says which of the three value fields counts; the Fake
// helpers below zero the other two.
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

// A test fills items and the failure switches, then passes record or globals to the code under
// test. The static procs below find this object through current, answer from it and log into it.
struct CFakeDescriptorHost
{
    std::vector<CFakeItem> items;
    bool overwriteKeys = true;  // as hosts do: each listed key read becomes 'null'
    // Open still logs the call and the key list before it returns null.
    bool openFails = false;
    bool writeOpenFails = false;
    OSErr closeResult = 0;
    OSErr writeCloseResult = 0;

    // Observed.
    std::vector<PICode> listedKeys;  // the list as handed to open
    std::vector<std::string> calls;  // "getInteger", "putFloat keyS", ...
    std::vector<CFakeItem> written;
    // Index of the item the next GetKey returns; Open sets it back to 0.
    size_t next = 0;
    // Points into items, so that vector must not grow or shrink while a descriptor is being read.
    const CFakeItem* currentItem = nullptr;
    bool readOpen = false;
    bool writeOpen = false;
    int disposed = 0;
    // The caller's own array, not a copy. GetKey writes into it, so it must live until reading
    // ends.
    PICode* keyList = nullptr;

    PIDescriptorParameters parameters{};
    ReadDescriptorProcs read{};
    WriteDescriptorProcs write{};
    HandleProcs handles{};
    FilterRecord record{};
    char descriptorData = 0;
    // A Handle is a pointer to a pointer, so the address of this member acts as the descriptor
    // handle, with one real byte behind it.
    char* descriptorPointer = &descriptorData;
    int16_t result = 0;
    CHostGlobals globals{&result, &record};

    CFakeDescriptorHost();
    ~CFakeDescriptorHost();
    // globals, record and current hold addresses of members or of the object itself; a copy would
    // still point into the original.
    CFakeDescriptorHost(const CFakeDescriptorHost&) = delete;
    CFakeDescriptorHost& operator=(const CFakeDescriptorHost&) = delete;

    // Returns the first match, or null if the key was not written. The pointer is valid only until
    // written grows again.
    const CFakeItem* FindWritten(PICode key) const
    {
        for (const CFakeItem& item : written)
            if (item.key == key)
                return &item;
        return nullptr;
    }

    // The host procs carry no context argument of the test's own, so the active host is kept here.
    // Only one may exist at a time: a second would take over, and destroying either one clears it.
    static CFakeDescriptorHost* current;
};

inline CFakeDescriptorHost* CFakeDescriptorHost::current = nullptr;

struct CFakeDescriptorProcs
{
    // Needs a living host, since current is null outside its lifetime.
    static CFakeDescriptorHost& Host() { return *CFakeDescriptorHost::current; }

    static PIReadDescriptor PI_CDECL Open(PIDescriptorHandle, PICode* keys)
    {
        CFakeDescriptorHost& h = Host();
        h.calls.push_back("open");
        h.keyList = keys;
        // The list ends at a zero key. It is copied now because GetKey later overwrites entries in
        // the original.
        for (PICode* k = keys; k && *k; ++k)
            h.listedKeys.push_back(*k);
        if (h.openFails)
            return nullptr;
        h.readOpen = true;
        h.next = 0;
        // The host's address is just a non-null token; the other procs ignore it and use Host().
        return reinterpret_cast<PIReadDescriptor>(&h);
    }

    static OSErr PI_CDECL Close(PIReadDescriptor)
    {
        Host().calls.push_back("close");
        Host().readOpen = false;
        return Host().closeResult;
    }

    static Boolean PI_CDECL GetKey(PIReadDescriptor, PICode* key, PICode* type, int32_t* flags)
    {
        CFakeDescriptorHost& h = Host();
        // At the end the out parameters and currentItem stay as they were.
        if (h.next >= h.items.size())
            return false;
        const CFakeItem& item = h.items[h.next++];
        h.currentItem = &item;
        *key = item.key;
        *type = item.type;
        *flags = 0;
        // Reading key B from the list {A, B, 0} leaves {A, 'null', 0}, so the keys still standing
        // at the end are those the host did not supply. The entry becomes 'null' rather than zero,
        // which would cut the list short.
        if (h.overwriteKeys && h.keyList)
            for (PICode* k = h.keyList; *k; ++k)
                if (*k == item.key)
                    *k = kTypeNull;
        return true;
    }

    // The item of the last getKey; null before the first.
    static const CFakeItem* Take(const char* name)
    {
        CFakeDescriptorHost& h = Host();
        // Logged before any check, so a getter that fails shows up in calls as well. The position
        // does not move: a second getter reads the same item.
        h.calls.push_back(name);
        return h.currentItem;
    }

    static OSErr PI_CDECL GetInteger(PIReadDescriptor, int32_t* value)
    {
        const CFakeItem* item = Take("getInteger");
        if (!item || item->getResult)
            return item ? item->getResult : kResultParamError;
        *value = item->integer;
        return 0;
    }

    static OSErr PI_CDECL GetFloat(PIReadDescriptor, double* value)
    {
        const CFakeItem* item = Take("getFloat");
        // A missing item or a set getResult returns an error and leaves the output untouched. The
        // item's type is not compared, so asking an integer item for a float yields its 0.0.
        if (!item || item->getResult)
            return item ? item->getResult : kResultParamError;
        *value = item->number;
        return 0;
    }

    static OSErr PI_CDECL GetBoolean(PIReadDescriptor, Boolean* value)
    {
        const CFakeItem* item = Take("getBoolean");
        if (!item || item->getResult)
            return item ? item->getResult : kResultParamError;
        *value = item->boolean ? 1 : 0;
        return 0;
    }

    // The procs the module must never call.
    template <class... A>
    static OSErr PI_CDECL UnusedRead(PIReadDescriptor, A...)
    {
        // The parameter pack lets one template stand in for procs with different signatures; the
        // log entry lets a test detect the call.
        Host().calls.push_back("unused");
        return kResultParamError;
    }

    static PIWriteDescriptor PI_CDECL OpenWrite()
    {
        Host().calls.push_back("openWrite");
        if (Host().writeOpenFails)
            return nullptr;
        Host().writeOpen = true;
        return reinterpret_cast<PIWriteDescriptor>(&Host());
    }

    // The handle is handed out even when writeCloseResult reports an error, so a test can see what
    // the caller does with both.
    static OSErr PI_CDECL CloseWrite(PIWriteDescriptor, PIDescriptorHandle* out)
    {
        Host().calls.push_back("closeWrite");
        Host().writeOpen = false;
        *out = &Host().descriptorPointer;
        return Host().writeCloseResult;
    }

    static OSErr PI_CDECL PutInteger(PIWriteDescriptor, PICode key, int32_t value)
    {
        Host().calls.push_back("putInteger");
        // calls gets only the proc's name; the key and value go into written.
        Host().written.push_back(FakeInteger(key, value));
        return 0;
    }

    static OSErr PI_CDECL PutFloat(PIWriteDescriptor, PICode key, const double* value)
    {
        Host().calls.push_back("putFloat");
        // The value arrives by pointer and is copied at once, so the caller's variable may go away
        // afterwards.
        Host().written.push_back(FakeFloat(key, *value));
        return 0;
    }

    static OSErr PI_CDECL PutBoolean(PIWriteDescriptor, PICode key, Boolean value)
    {
        Host().calls.push_back("putBoolean");
        // Any non-zero Boolean counts as true.
        Host().written.push_back(FakeBoolean(key, value != 0));
        return 0;
    }

    template <class... A>
    static OSErr PI_CDECL UnusedWrite(PIWriteDescriptor, A...)
    {
        Host().calls.push_back("unusedWrite");
        return kResultParamError;
    }

    // Allocation fails on every call, and SetSize below reports full memory, so no new handle ever
    // comes from this suite.
    static Handle PI_CDECL NewHandle(int32_t) { return nullptr; }
    // Only counts, because the descriptor handle points to a member of the host and must not be
    // freed.
    static void PI_CDECL DisposeHandle(Handle) { ++Host().disposed; }
    static int32_t PI_CDECL GetSize(Handle) { return 0; }
    static OSErr PI_CDECL SetSize(Handle, int32_t) { return kResultMemoryFull; }
    static char* PI_CDECL Lock(Handle h, Boolean) { return h ? *h : nullptr; }
};

inline CFakeDescriptorHost::CFakeDescriptorHost()
{
    current = this;
    // Connects the suites to the static procs. The record starts zeroed, so the two pointers set
    // below are the only suites it offers.
    FillFakeHostSuites<CFakeDescriptorProcs>(parameters, read, write, handles, &descriptorPointer);
    record.descriptorParameters = &parameters;
    record.handleProcs = &handles;
}

inline CFakeDescriptorHost::~CFakeDescriptorHost()
{
    // A proc called after this point would dereference null instead of using a destroyed host.
    current = nullptr;
}
