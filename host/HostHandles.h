// Memory handles for the host's calls: the host's own handle procs when they
// are usable, else emulated handles of this module; and the globals record
// that the module keeps in the host's data word between calls.
//
// Emulated handle: the address of an 8-byte header {address of the data
// block; the tag bytes "OTOF"}. Header and data are zero-filled, moveable
// global-memory blocks kept locked, so *handle is the data. The module keeps
// the set of emulated handles it made; the emulated dispose and lock touch
// only those, so a handle the host made is never freed or read as ours.
// No handle is ever unlocked.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/PluginInterface.h"

// The tag of an emulated handle's header, in memory order.
constexpr char kEmulatedHandleTag[4] = {'O', 'T', 'O', 'F'};

// The host's procs are used only with version 1, more than 7 procs and the
// new, dispose, get-size, set-size and lock procs all set.
bool HandleProcsUsable(const HandleProcs* procs);

// Handles through the host's procs when usable, else emulated. An emulated
// handle is always disposed and locked by this module, whatever the procs.
Handle HostNewHandle(const HandleProcs* procs, int32_t size);
void HostDisposeHandle(const HandleProcs* procs, Handle handle);
// The data of a handle; moveHigh is passed to the host's lock.
char* HostLockHandle(const HandleProcs* procs, Handle handle, bool moveHigh);

// Header, then the data block of size bytes (0 allowed); null for a negative
// size or when either block cannot be had.
Handle EmulatedNewHandle(int32_t size);
// Frees data block and header of a handle this module made; null and
// handles it did not make are left alone.
void EmulatedDisposeHandle(Handle handle);
// The data block of an emulated handle; null for any other handle.
char* EmulatedLockHandle(Handle handle);
// True for a live emulated handle of this module.
bool IsEmulatedHandle(Handle handle);

// What the module keeps between calls, in a host handle stored in the data
// word: the result word of the handler that last locked it and the record.
struct CHostGlobals
{
    int16_t* result;
    FilterRecord* record;
};

// Called once on a freshly made globals block (zero-filled).
using HostGlobalsInitialiser = void (*)(CHostGlobals* globals);

// Locks the handle in *data, or makes one of max(size, the record's size)
// bytes, locks it, runs the initialiser and stores it in *data. When the
// host's new or lock proc fails on the fresh handle, it is disposed again
// and an emulated handle takes its place. On the locked record: result
// pointer = result, *result = 0, record = record. Null when no handle could
// be made or locked, or without a data word.
CHostGlobals* LockHostGlobals(int16_t* result, FilterRecord* record, const HandleProcs* procs, int32_t size,
                              intptr_t* data, HostGlobalsInitialiser initialiser);
