// Parameter text (preset lines) and the registry bytes of a parameter set.
// Whatever is read, getters stay inside the limits, floats stay finite, and
// a set saved and loaded again reads back the same values.
#include "fuzz/FuzzParameters.h"
#include "fuzz/FuzzSupport.h"

#include "host/ParameterSet.h"
#include "host/Parameters.h"
#include "platform/OsRegistry.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>

namespace
{

constexpr char kSetName[] = "ParametersFuzz";

// FuzzRegistry builds both of its sets here. Its final comparison relies on them having the same
// name, keys, limits and defaults.
void MakeSet(CParameterSet& set)
{
    set.SetName(kSetName);
    set.Add(0, "Radius", std::make_unique<CIntegerParameter>("Radius", 0, 10, 2));
    set.Add(1, "NoiseLevel", std::make_unique<CFloatParameter>("NoiseLevel", 0.0f, 50.0f, 0.0f));
    set.Add(2, "RemoveJPEG", std::make_unique<CBooleanParameter>("RemoveJPEG", false));
    set.Add(3, "LineContrast", std::make_unique<CIntegerParameter>("LineContrast", -500, 500, 100));
}

void FuzzText(FuzzedDataProvider& in)
{
    const int32_t a = in.ConsumeIntegral<int32_t>();
    const int32_t b = in.ConsumeIntegral<int32_t>();
    // Ordering the pair gives valid limits for any two draws, and the default a always lies on one
    // of them: a = 5 and b = -3 give limits -3 to 5 with default 5.
    CIntegerParameter integer("Integer", std::min(a, b), std::max(a, b), a);
    CFloatParameter real("Float", -1000.0f, 1000.0f, 1.0f);
    CBooleanParameter boolean("Boolean", true);
    const std::string text = in.ConsumeRandomLengthString(64);
    // All three parsers get the same text and their results are ignored, since text that does not
    // parse is normal here. Only the values left behind are checked.
    integer.ParseText(text);
    real.ParseText(text);
    boolean.ParseText(text);
    int32_t value = 0;
    integer.GetInt(value);
    if (value < integer.GetMinimum() || value > integer.GetMaximum() || !std::isfinite(real.GetValue()))
        std::abort();
    std::ostringstream out;
    integer.WriteText(out);
    real.WriteText(out);
    boolean.WriteText(out);
}

void FuzzRegistry(FuzzedDataProvider& in)
{
    const std::string path = std::string(kParameterRegistryRoot) + "\\" + kSetName;
    // Values from an earlier input would otherwise still be in the key, and a run would no longer
    // depend on its own data alone.
    OsRegistryDeleteTree(nullptr, path.c_str());
    OsRegistryKey key = nullptr;
    if (!OsRegistryCreateKey(nullptr, path.c_str(), &key))
        std::abort();
    // "radius" differs from a real name only in case, and "Other" belongs to no parameter of the
    // set.
    static const char* const kNames[] = {"Radius", "NoiseLevel", "RemoveJPEG", "LineContrast", "radius", "Other"};
    // clang-format off
    static const uint32_t kTypes[] = {keOsRegistryDword,  keOsRegistryBinary,      keOsRegistryString,
                                      keOsRegistryQword,  keOsRegistryMultiString, keOsRegistryNone,
                                      // clang-format on
                                      keOsRegistryExpandString};
    const int values = in.ConsumeIntegralInRange<int>(0, 6);
    for (int i = 0; i < values; ++i)
    {
        // Names are drawn with repeats, so a later write may hit the same name again with another
        // type.
        const char* name = kNames[in.ConsumeIntegralInRange<size_t>(0, 5)];
        const uint32_t type = uint32_t(PickOrAny(in, kTypes));
        // The length is drawn apart from the type, so a value may be empty, too short or too long
        // for the type it is written with.
        const std::string bytes = in.ConsumeRandomLengthString(80);
        OsRegistryWriteValue(key, name, type, bytes.data(), uint32_t(bytes.size()));
    }
    OsRegistryCloseKey(key);

    CParameterSet set;
    MakeSet(set);
    // The result is not checked, because the key may hold unusable values. What counts is that the
    // four parameters of MakeSet are within their limits afterwards.
    set.LoadFromRegistry();
    AbortUnlessWithinLimits(set, 4);
    if (set.SaveToRegistry() != 0)
        std::abort();
    // This set starts from the defaults, so any value that differs from them can only have come
    // from what SaveToRegistry wrote.
    CParameterSet again;
    MakeSet(again);
    if (again.LoadFromRegistry() != 0)
        std::abort();
    std::ostringstream first, second;
    set.WriteText(first);
    again.WriteText(second);
    if (first.str() != second.str())
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    if (in.ConsumeBool())
        FuzzText(in);
    else
        FuzzRegistry(in);
    return 0;
}
