// The read and write descriptor procs the test host hands to plug-ins, over a
// CDescriptorStore serialised inside a host handle.
//
// Reading: open(descriptor, keys) parses the handle (a null handle gives no
// token); getKey yields every item in stored order, with flags 0; a getter
// answers -50 for a null pointer or a type other than the current item's,
// and close answers the last such error, else -1715 when a key of the list
// was never yielded, else 0. With key overwriting on, each yielded key that
// the list holds is replaced there by 'null'.
// Writing: open() gives a fresh token; putInteger, putFloat and putBoolean
// store (a key written twice keeps the last value); other puts answer -50;
// close(token, out) puts the store into a new host handle in *out.
// Tokens are checked: an unknown or closed one is refused and noted.
#pragma once

#include "host/PluginInterface.h"
#include "tools/testhost/DescriptorStore.h"

#include <string>

struct CDescriptorSuiteOptions
{
    bool overwriteKeys = false;
    int readProcs = kReadDescriptorProcsCount;  // advertised count; procs past it are null
    int writeProcs = kWriteDescriptorProcsCount;
};

class CDescriptorSuites
{
public:
    static void Fill(ReadDescriptorProcs& read, WriteDescriptorProcs& write, const CDescriptorSuiteOptions& options);

    // A new host handle holding store; null when memory fails.
    static Handle MakeDescriptor(const CDescriptorStore& store);
    // Parses a host handle made by MakeDescriptor or a write close.
    static bool ReadDescriptor(Handle descriptor, CDescriptorStore& store, std::string& error);

    // Read and write tokens still open; they are dropped.
    static int CloseAbandoned();
};
