#include "host/ScriptDescriptor.h"

#include "host/HostHandles.h"

bool DescriptorProcsAvailable(const PIDescriptorParameters* parameters)
{
    if (!parameters || parameters->descriptorParametersVersion != kDescriptorParametersVersion)
        return false;
    const ReadDescriptorProcs* read = parameters->readDescriptorProcs;
    const WriteDescriptorProcs* write = parameters->writeDescriptorProcs;
    if (!read || read->readDescriptorProcsVersion != kReadDescriptorProcsVersion || read->numReadDescriptorProcs <= 17)
        return false;
    if (!write || write->writeDescriptorProcsVersion != kWriteDescriptorProcsVersion ||
        write->numWriteDescriptorProcs <= 15)
        return false;
    const void* const readProcs[] = {
        reinterpret_cast<const void*>(read->openReadDescriptorProc),
        reinterpret_cast<const void*>(read->closeReadDescriptorProc),
        reinterpret_cast<const void*>(read->getKeyProc),
        reinterpret_cast<const void*>(read->getIntegerProc),
        reinterpret_cast<const void*>(read->getFloatProc),
        reinterpret_cast<const void*>(read->getUnitFloatProc),
        reinterpret_cast<const void*>(read->getBooleanProc),
        reinterpret_cast<const void*>(read->getTextProc),
        reinterpret_cast<const void*>(read->getAliasProc),
        reinterpret_cast<const void*>(read->getEnumeratedProc),
        reinterpret_cast<const void*>(read->getClassProc),
        reinterpret_cast<const void*>(read->getSimpleReferenceProc),
        reinterpret_cast<const void*>(read->getObjectProc),
        reinterpret_cast<const void*>(read->getCountProc),
        reinterpret_cast<const void*>(read->getStringProc),
        reinterpret_cast<const void*>(read->getPinnedIntegerProc),
        reinterpret_cast<const void*>(read->getPinnedFloatProc),
        reinterpret_cast<const void*>(read->getPinnedUnitFloatProc),
    };
    for (const void* proc : readProcs)
    {
        if (!proc)
            return false;
    }
    // The write procs this module calls.
    return write->openWriteDescriptorProc && write->closeWriteDescriptorProc && write->putIntegerProc &&
           write->putFloatProc && write->putBooleanProc;
}

bool IsDialogRequested(const PIDescriptorParameters* parameters)
{
    return parameters && parameters->playInfo == kPlayDisplay;
}

int16_t CloseScriptReader(PIDescriptorParameters* parameters, const HandleProcs* procs, PIReadDescriptor& token)
{
    if (!parameters)
        return kResultNoError;
    OSErr result = kResultNoError;
    const ReadDescriptorProcs* read = parameters->readDescriptorProcs;
    if (token && read && read->closeReadDescriptorProc)
        result = read->closeReadDescriptorProc(token);
    HostDisposeHandle(procs, parameters->descriptor);
    parameters->descriptor = nullptr;
    token = nullptr;
    return result;
}

int16_t CloseScriptWriter(PIDescriptorParameters* parameters, const HandleProcs* procs, PIWriteDescriptor& token)
{
    if (!parameters)
        return kResultNoError;
    if (parameters->descriptor)
    {
        HostDisposeHandle(procs, parameters->descriptor);
        parameters->descriptor = nullptr;
    }
    OSErr result = kResultNoError;
    const WriteDescriptorProcs* write = parameters->writeDescriptorProcs;
    if (token && write && write->closeWriteDescriptorProc)
    {
        PIDescriptorHandle out = nullptr;
        result = write->closeWriteDescriptorProc(token, &out);
        parameters->descriptor = out;
    }
    parameters->recordInfo = kRecordDialogOptional;
    token = nullptr;
    return result;
}
