// The filter's values as exchanged with the host's scripting descriptor.
//
// Protocol: Prepare reads the descriptor into the record (ReadScriptParams);
// Finish fills the record from the parameters and writes it back
// (WriteScriptParams). The record lives as long as the module and keeps its
// values between calls: a key that a descriptor lacks keeps the value of the
// last read or write.
//
// Keys, written in this order: 'keyR' Radius (integer), 'keyE'
// EdgeSharpness (integer), 'keyL' LineContrast (integer), 'keyP'
// PreventNoiseAmplification (boolean), 'keyN' NoiseFactor (integer), 'keyS'
// NoiseLevel (a double in the descriptor, a float here), 'keyJ' RemoveJPEG
// (boolean).
#pragma once

#include <cstdint>

#include "host/HostHandles.h"
#include "host/PluginInterface.h"

constexpr PICode kScriptKeyRadius = MakeCode("keyR");
constexpr PICode kScriptKeyEdgeSharpness = MakeCode("keyE");
constexpr PICode kScriptKeyLineContrast = MakeCode("keyL");
constexpr PICode kScriptKeyPreventNoise = MakeCode("keyP");
constexpr PICode kScriptKeyNoiseFactor = MakeCode("keyN");
constexpr PICode kScriptKeyNoiseLevel = MakeCode("keyS");
constexpr PICode kScriptKeyRemoveJpeg = MakeCode("keyJ");

// The key list handed to the host, ended by a zero code.
constexpr PICode kScriptKeys[] = {
    // clang-format off
    kScriptKeyRadius,      kScriptKeyEdgeSharpness, kScriptKeyLineContrast, kScriptKeyPreventNoise,
    kScriptKeyNoiseFactor, kScriptKeyNoiseLevel,    kScriptKeyRemoveJpeg,   0,
    // clang-format on
};

struct CScriptParams
{
    int32_t radius = 0;
    int32_t edgeSharpness = 0;
    int32_t lineContrast = 0;
    bool preventNoiseAmplification = false;
    int32_t noiseFactor = 0;
    float noiseLevel = 0.0f;
    bool removeJpeg = false;

    // The module's one record, all zero at load.
    static CScriptParams& Instance();
};

// Reads every listed key the descriptor holds into the record; returns
// whether the dialog must be shown: always without usable descriptor procs,
// else when playInfo asks for it. Each key's value is pre-filled (Radius 1;
// EdgeSharpness, LineContrast, NoiseFactor 100; NoiseLevel 5.0; booleans
// false) and stored whatever its get proc answers; a key whose type is not
// the expected one keeps the pre-fill without a get. The host may overwrite
// the key list it is given, so it gets a copy of its own. A close result
// other than 0 and -1715 goes to the globals' result word.
bool ReadScriptParams(CHostGlobals* globals, CScriptParams& params);

// Writes the seven keys in order; 0 without usable descriptor procs or
// without a write token, else the close result.
int16_t WriteScriptParams(CHostGlobals* globals, const CScriptParams& params);

// A double as a float, saturated to the finite float range (NaN stays NaN).
float ScriptDoubleToFloat(double value);
