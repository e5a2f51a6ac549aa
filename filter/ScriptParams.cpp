/*
 * Moves the filter's seven values between the shared record and the scripting descriptor reached
 * through the host's globals block. Either direction finds the parameter block, checks its procs,
 * opens a token, exchanges keys through it and closes it. Reading takes the keys in whatever order
 * the host returns them and also settles whether the dialog is shown; writing uses a fixed order.
 */
#include "filter/ScriptParams.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iterator>

#include "host/ScriptDescriptor.h"

CScriptParams& CScriptParams::Instance()
{
    // Built on the first call; Prepare and Finish both work on this object by reference, so what
    // one stores the other sees.
    static CScriptParams record;
    return record;
}

float ScriptDoubleToFloat(double value)
{
    if (std::isnan(value))
        return static_cast<float>(value);
    // Converting a double beyond float's range is undefined in C++, so the limits come before the
    // cast: 1e39 becomes FLT_MAX, about 3.4e38, as does infinity.
    if (value > FLT_MAX)
        return FLT_MAX;
    if (value < -FLT_MAX)
        return -FLT_MAX;
    return static_cast<float>(value);
}

namespace
{

PIDescriptorParameters* DescriptorOf(const CHostGlobals* globals)
{
    if (globals == nullptr || globals->record == nullptr)
        return nullptr;
    return globals->record->descriptorParameters;
}

HandleProcs* HandleProcsOf(const CHostGlobals* globals)
{
    return globals != nullptr && globals->record != nullptr ? globals->record->handleProcs : nullptr;
}

// One key: pre-fill, get when the type matches, store.
void ReadKey(const ReadDescriptorProcs& read, PIReadDescriptor token, PICode key, PICode type, CScriptParams& params)
{
    if (key == kScriptKeyRadius || key == kScriptKeyEdgeSharpness || key == kScriptKeyLineContrast ||
        key == kScriptKeyNoiseFactor)
    {
        // With 4 in the record, a Radius key of a non-integer type stores 1, while a descriptor
        // without that key leaves 4.
        int32_t value = key == kScriptKeyRadius ? 1 : 100;
        if (type == kTypeInteger)
            read.getIntegerProc(token, &value);
        // clang-format off
        int32_t& field = key == kScriptKeyRadius          ? params.radius
                         // clang-format on
                         : key == kScriptKeyEdgeSharpness ? params.edgeSharpness
                         // clang-format off
                         : key == kScriptKeyLineContrast  ? params.lineContrast
                                                         // clang-format on
                                                         : params.noiseFactor;
        // The selection ends in noiseFactor for whatever is left, so a new integer key needs its
        // own arm as well as a place in the condition above.
        field = value;
    }
    else if (key == kScriptKeyNoiseLevel)
    {
        // The get proc fills a double, so the value is narrowed only after the call.
        double value = 5.0;
        if (type == kTypeFloat)
            read.getFloatProc(token, &value);
        params.noiseLevel = ScriptDoubleToFloat(value);
    }
    else if (key == kScriptKeyPreventNoise || key == kScriptKeyRemoveJpeg)
    {
        Boolean value = 0;
        if (type == kTypeBoolean)
            read.getBooleanProc(token, &value);
        (key == kScriptKeyPreventNoise ? params.preventNoiseAmplification : params.removeJpeg) = value != 0;
    }
}

}  // namespace

bool ReadScriptParams(CHostGlobals* globals, CScriptParams& params)
{
    PIDescriptorParameters* parameters = DescriptorOf(globals);
    if (!DescriptorProcsAvailable(parameters))
        return true;
    const ReadDescriptorProcs& read = *parameters->readDescriptorProcs;

    // Hosts mark the keys they have read in this list: it must be writable
    // and is never read back.
    PICode keys[std::size(kScriptKeys)];
    std::copy(std::begin(kScriptKeys), std::end(kScriptKeys), keys);
    PIReadDescriptor token = read.openReadDescriptorProc(parameters->descriptor, keys);
    // No token means nothing to read or close: the record stays as it was.
    if (token == nullptr)
        return IsDialogRequested(parameters);

    PICode key = 0;
    PICode type = 0;
    int32_t flags = 0;
    while (read.getKeyProc(token, &key, &type, &flags))
    {
        ReadKey(read, token, key, type, params);
        // Cleared so that a call leaving an output unset cannot pair the next key with this one's
        // type.
        key = 0;
        type = 0;
        flags = 0;
    }

    const int16_t closed = CloseScriptReader(parameters, HandleProcsOf(globals), token);
    if (closed != kResultNoError && closed != kResultParamMissed && globals->result != nullptr)
        *globals->result = closed;
    return IsDialogRequested(parameters);
}

int16_t WriteScriptParams(CHostGlobals* globals, const CScriptParams& params)
{
    PIDescriptorParameters* parameters = DescriptorOf(globals);
    if (!DescriptorProcsAvailable(parameters))
        return kResultNoError;
    const WriteDescriptorProcs& write = *parameters->writeDescriptorProcs;
    PIWriteDescriptor token = write.openWriteDescriptorProc();
    if (token == nullptr)
        return kResultNoError;

    // The put proc takes a double's address, hence this widened copy. Widening is exact, so
    // reading it back gives the same float.
    const double noiseLevel = params.noiseLevel;
    write.putIntegerProc(token, kScriptKeyRadius, params.radius);
    write.putIntegerProc(token, kScriptKeyEdgeSharpness, params.edgeSharpness);
    write.putIntegerProc(token, kScriptKeyLineContrast, params.lineContrast);
    write.putBooleanProc(token, kScriptKeyPreventNoise, params.preventNoiseAmplification ? 1 : 0);
    write.putIntegerProc(token, kScriptKeyNoiseFactor, params.noiseFactor);
    write.putFloatProc(token, kScriptKeyNoiseLevel, &noiseLevel);
    write.putBooleanProc(token, kScriptKeyRemoveJpeg, params.removeJpeg ? 1 : 0);
    // Only the close result is reported; what the puts answer is not looked at.
    return CloseScriptWriter(parameters, HandleProcsOf(globals), token);
}
