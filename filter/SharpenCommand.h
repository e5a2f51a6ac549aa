// The sharpening filter as a processing command: its seven parameters, the
// colour tables between B, G, R and L*a*b* bytes, and one run over a job.
//
// Process protocol: the job's result holds a copy of the source (same size
// and format) when Process starts; Process overwrites it with the sharpened
// image, or with the source again when a step fails. The engine works on
// one byte plane: the grey channel, or the lightness L of colour images.
// Colour pixels take the change of L back through the Lab-to-RGB table as a
// difference, so a pixel whose L stays keeps its colour exactly:
//   out = clamp(u + T(L', a, b) - T(L, a, b), 0, 255)   per channel,
// with u the working copy, T the Lab-to-RGB table, L before and L' after
// the engine. Alpha is copied from the source.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "filter/ColorLut.h"
#include "filter/ColorSpace.h"
#include "filter/SharpenEngine.h"
#include "host/GenericCommand.h"

// Ids of the filter's parameters in the command's set.
enum : int32_t
{
    keSharpenRadius = 0,
    keSharpenEdgeSharpness = 1,
    keSharpenLineContrast = 2,
    keSharpenNoiseLevel = 3,
    keSharpenNoiseFactor = 4,
    keSharpenPreventNoise = 5,
    keSharpenRemoveJpeg = 6,
    keSharpenParameterCount = 7,
};

// Names of the parameters by id: registry values, preset lines, lookups.
constexpr const char* kSharpenParameterNames[keSharpenParameterCount] = {
    // clang-format off
    "Radius",     "EdgeSharpness", "LineContrast", "NoiseLevel", "NoiseFactor", "PreventNoiseAmplification",
    // clang-format on
    "RemoveJPEG",
};

// The parameter set's name: the registry subkey and the presets' first line.
constexpr const char kSharpenCommandName[] = "Clarivex";

// Lattice levels per colour channel of both tables.
constexpr int kSharpenGridLevels = 30;

// The engine's settings from parameter values (booleans as 0 or 1):
// threshold = factor x level x 0.01, the 0.01 in single precision.
CSharpenSettings MakeSharpenSettings(int32_t radius, int32_t edgeSharpness, int32_t lineContrast, float noiseLevel,
                                     int32_t noiseFactor, int32_t preventNoise);

// Adds the filter's seven parameters, with their limits and defaults, to a set.
void DefineSharpenParameters(CParameterSet& set);

class CSharpenCommand : public CGenericCommand
{
public:
    // Defines the parameters, loads their last values from the registry
    // (a value that is missing or unreadable keeps its default) and builds
    // the colour tables.
    CSharpenCommand();
    // Stops a running worker, then saves the parameters when the save flag is set.
    ~CSharpenCommand() override;

    void DefineParameters() override;
    // 0, or the failing step's status (pre-pass 100, 102 or 110, engine 100 when
    // cancelled, 101 for images it cannot serve); on failure the result
    // equals the source and the save flag is cleared. Library errors on the
    // way (images that cannot be made) are thrown as CJException.
    int32_t Process(CCommandJob& job) override;
    bool CanRunInBackground() const override { return true; }
    std::string GetName() const override { return kSharpenCommandName; }

    // The engine settings from the current parameter values.
    CSharpenSettings GetSettings() const;

    int32_t GetSaveFlag() const { return m_saveFlag; }
    void SetSaveFlag(int32_t flag) { m_saveFlag = flag; }

    const CColorSpace& GetColorSpace() const { return m_colorSpace; }
    const CColorLut& GetRgbToLabTable() const { return *m_rgbToLabTable; }
    const CColorLut& GetLabToRgbTable() const { return *m_labToRgbTable; }

private:
    int32_t RunSteps(CCommandJob& job, CProgressTracker& tracker);
    // The colour part (B, G, R bytes) of u and the result through L*a*b*.
    int32_t SharpenColour(const CRasterImage& u, CRasterImage& result, const CSharpenSettings& settings,
                          CProgressTracker& tracker);

    int32_t m_saveFlag = 0;
    CColorSpace m_colorSpace;
    CColorGrid m_rgbGrid;
    CColorGrid m_labGrid;
    std::unique_ptr<CRgbToLab> m_rgbToLab;
    std::unique_ptr<CColorLut> m_rgbToLabTable;
    std::unique_ptr<CLabToRgb> m_labToRgb;
    std::unique_ptr<CColorLut> m_labToRgbTable;
};
