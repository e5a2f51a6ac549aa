// Preset files as the presets store reads them into the filter's set:
// whatever a file holds, every value stays inside its limits and finite,
// and the set written out as text reads back the same.
#include "fuzz/FuzzParameters.h"
#include "fuzz/FuzzSupport.h"

#include "filter/SharpenCommand.h"
#include "host/ParameterSet.h"
#include "host/Parameters.h"
#include "host/Presets.h"

#include <sstream>
#include <string>

namespace
{

// The filter's seven parameters, as its command defines them.
void MakeFilterSet(CParameterSet& set)
{
    set.SetName(kSharpenCommandName);
    DefineSharpenParameters(set);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CParameterSet set;
    MakeFilterSet(set);
    std::istringstream file(std::string(reinterpret_cast<const char*>(data), size));
    if (ParsePresetStream(file, set) != 0)
        std::abort();  // a stream that has not failed is always read
    AbortUnlessWithinLimits(set, keSharpenParameterCount);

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
