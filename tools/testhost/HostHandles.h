// The test host's memory handles and the handle procs it hands to plug-ins.
//
// A handle is the address of a header whose first word points at the data,
// so *handle is the data. Data blocks are zero-filled; a handle of size 0
// still has a valid data address. Handles the host did not make are never
// freed: the misuse is noted in the host log instead.
#pragma once

#include "host/PluginInterface.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CHostHandles
{
public:
    static Handle New(int32_t size);  // null for a negative size or no memory
    static void Dispose(Handle handle);
    static int32_t GetSize(Handle handle);
    static OSErr SetSize(Handle handle, int32_t size);
    static char* Lock(Handle handle);
    static bool IsLive(Handle handle);
    static size_t LiveCount();

    // Fills procs with version 1 and `count` procs (7 or 8; the rest null).
    static void FillProcs(HandleProcs& procs, int count);
};

// Problems the host noticed in the plug-in's calls; printed after the run.
class CHostLog
{
public:
    static void Warn(const std::string& text);
    static std::vector<std::string> Take();
};
