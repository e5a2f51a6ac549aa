// The proc tables of a fake host's scripting descriptor and handles, for the
// tests and fuzz targets that play a host. Only the set-up is shared; each
// fake brings its own procs as static members of P:
//   Open, Close, GetKey, GetInteger, GetFloat, GetBoolean, UnusedRead<A...>;
//   OpenWrite, CloseWrite, PutInteger, PutFloat, PutBoolean, UnusedWrite<A...>;
//   NewHandle, DisposeHandle, GetSize, SetSize, Lock.
// UnusedRead and UnusedWrite fill the slots the filter never calls.
#pragma once

#include "host/PluginInterface.h"

// Fills the tables from P's static members. Each assignment compiles only if the member's
// signature fits its slot, so a fake with a wrong argument list fails at build time. Only the
// fields named here are written; the caller must clear the structures beforehand if others matter.
template <class P>
void FillFakeHostSuites(PIDescriptorParameters& parameters, ReadDescriptorProcs& read, WriteDescriptorProcs& write,
                        HandleProcs& handles, PIDescriptorHandle descriptor)
{
    read.readDescriptorProcsVersion = kReadDescriptorProcsVersion;
    read.numReadDescriptorProcs = kReadDescriptorProcsCount;
    read.openReadDescriptorProc = P::Open;
    read.closeReadDescriptorProc = P::Close;
    read.getKeyProc = P::GetKey;
    read.getIntegerProc = P::GetInteger;
    read.getFloatProc = P::GetFloat;
    // P is a template parameter, so the word template is needed for the compiler to read the angle
    // bracket as an argument list. The list names only the arguments that vary from slot to slot;
    // the rest of the signature comes from P.
    read.getUnitFloatProc = P::template UnusedRead<PICode*, double*>;
    read.getBooleanProc = P::GetBoolean;
    read.getTextProc = P::template UnusedRead<Handle*>;
    // The same argument list as the text slot, so both point to one function, and a fake cannot
    // tell from the call which of them was used.
    read.getAliasProc = P::template UnusedRead<Handle*>;
    read.getEnumeratedProc = P::template UnusedRead<PICode*>;
    read.getClassProc = P::template UnusedRead<PICode*>;
    read.getSimpleReferenceProc = P::template UnusedRead<PIDescriptorSimpleReference*>;
    read.getObjectProc = P::template UnusedRead<PICode*, PIDescriptorHandle*>;
    read.getCountProc = P::template UnusedRead<uint32_t*>;
    read.getStringProc = P::template UnusedRead<uint8_t*>;
    read.getPinnedIntegerProc = P::template UnusedRead<int32_t, int32_t, int32_t*>;
    read.getPinnedFloatProc = P::template UnusedRead<const double*, const double*, double*>;
    read.getPinnedUnitFloatProc = P::template UnusedRead<const double*, const double*, PICode*, double*>;

    write.writeDescriptorProcsVersion = kWriteDescriptorProcsVersion;
    write.numWriteDescriptorProcs = kWriteDescriptorProcsCount;
    write.openWriteDescriptorProc = P::OpenWrite;
    write.closeWriteDescriptorProc = P::CloseWrite;
    write.putIntegerProc = P::PutInteger;
    write.putFloatProc = P::PutFloat;
    // Each write list starts with a PICode passed by value, where the read lists have pointers to
    // receive results.
    write.putUnitFloatProc = P::template UnusedWrite<PICode, PICode, const double*>;
    write.putBooleanProc = P::PutBoolean;
    write.putTextProc = P::template UnusedWrite<PICode, Handle>;
    write.putAliasProc = P::template UnusedWrite<PICode, Handle>;
    write.putEnumeratedProc = P::template UnusedWrite<PICode, PICode, PICode>;
    write.putClassProc = P::template UnusedWrite<PICode, PICode>;
    write.putSimpleReferenceProc = P::template UnusedWrite<PICode, const PIDescriptorSimpleReference*>;
    write.putObjectProc = P::template UnusedWrite<PICode, PICode, PIDescriptorHandle>;
    write.putCountProc = P::template UnusedWrite<PICode, uint32_t>;
    write.putStringProc = P::template UnusedWrite<PICode, const uint8_t*>;
    // The scoped slots take the same arguments as the plain class and object slots above, and so
    // share their functions.
    write.putScopedClassProc = P::template UnusedWrite<PICode, PICode>;
    write.putScopedObjectProc = P::template UnusedWrite<PICode, PICode, PIDescriptorHandle>;

    handles.handleProcsVersion = kHandleProcsVersion;
    handles.numHandleProcs = kHandleProcsCount;
    handles.newProc = P::NewHandle;
    handles.disposeProc = P::DisposeHandle;
    handles.getSizeProc = P::GetSize;
    handles.setSizeProc = P::SetSize;
    handles.lockProc = P::Lock;

    parameters.descriptorParametersVersion = kDescriptorParametersVersion;
    // Overwrites what the caller had set, so a fake that wants another play mode must change it
    // after this call.
    parameters.playInfo = kPlayDontDisplay;
    parameters.descriptor = descriptor;
    // Only the addresses are stored, so both tables must outlive every use of parameters. The
    // handle table is not linked from here, and the caller has to pass it to the filter
    // separately.
    parameters.readDescriptorProcs = &read;
    parameters.writeDescriptorProcs = &write;
}
