// Shared check of the parameter fuzz targets: whatever was read, every value
// of the set stays inside its limits and floats stay finite.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "host/ParameterSet.h"
#include "host/Parameters.h"

// Aborts unless parameters 0 .. count - 1 of the set hold values inside their limits.
inline void AbortUnlessWithinLimits(const CParameterSet& set, int32_t count)
{
    for (int32_t id = 0; id < count; ++id)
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
