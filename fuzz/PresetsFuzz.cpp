// Preset files as the presets store reads them into the filter's set:
// whatever a file holds, every value stays inside its limits and finite,
// and the set written out as text reads back the same.
#include "fuzz/FuzzSupport.h"

#include "filter/SharpenCommand.h"
#include "host/ParameterSet.h"
#include "host/Parameters.h"
#include "host/Presets.h"

#include <cmath>
#include <memory>
#include <sstream>
#include <string>

namespace
{

// The filter's seven parameters, as its command defines them.
void MakeFilterSet(CParameterSet& set)
{
    set.SetName(kSharpenCommandName);
    set.Add(keSharpenRadius, "Radius", std::make_unique<CIntegerParameter>("Radius", 0, 10, 2));
    set.Add(keSharpenEdgeSharpness, "EdgeSharpness", std::make_unique<CIntegerParameter>("EdgeSharpness", 0, 100, 30));
    set.Add(keSharpenLineContrast, "LineContrast", std::make_unique<CIntegerParameter>("LineContrast", 0, 500, 100));
    set.Add(keSharpenNoiseLevel, "NoiseLevel", std::make_unique<CFloatParameter>("NoiseLevel", 0.0f, 50.0f, 0.0f));
    set.Add(keSharpenNoiseFactor, "NoiseFactor", std::make_unique<CIntegerParameter>("NoiseFactor", 0, 300, 100));
    set.Add(keSharpenPreventNoise, "PreventNoiseAmplification",
            std::make_unique<CBooleanParameter>("PreventNoiseAmplification", true));
    set.Add(keSharpenRemoveJpeg, "RemoveJPEG", std::make_unique<CBooleanParameter>("RemoveJPEG", false));
}

void CheckLimits(const CParameterSet& set)
{
    for (int32_t id = 0; id < keSharpenParameterCount; ++id)
    {
        const CGenericParameter* parameter = set.FindById(id);
        if (const auto* integer = dynamic_cast<const CIntegerParameter*>(parameter))
        {
            int32_t value = 0;
            integer->GetInt(value);
            if (value < integer->GetMinimum() || value > integer->GetMaximum())
                std::abort();
        }
        if (const auto* real = dynamic_cast<const CFloatParameter*>(parameter))
        {
            float value = 0.0f;
            real->GetFloat(value);
            if (!std::isfinite(real->GetValue()) || value < real->GetMinimum() || value > real->GetMaximum())
                std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CParameterSet set;
    MakeFilterSet(set);
    std::istringstream file(std::string(reinterpret_cast<const char*>(data), size));
    if (ParsePresetStream(file, set) != 0)
        std::abort();  // a stream that has not failed is always read
    CheckLimits(set);

    std::ostringstream written;
    set.WriteText(written);
    CParameterSet again;
    MakeFilterSet(again);
    std::istringstream reread(written.str());
    if (ParsePresetStream(reread, again) != 0)
        std::abort();
    std::ostringstream rewritten;
    again.WriteText(rewritten);
    if (rewritten.str() != written.str())
        std::abort();
    return 0;
}
