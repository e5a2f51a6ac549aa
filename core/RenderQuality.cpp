/*
 * Ties the antialias level to the resolve filter; leaving the fixed cone keeps level 4 until
 * SetAntialias is called, as no earlier level is restored.
 */
#include "core/RenderQuality.h"

#include <algorithm>

int CRenderQuality::SetAntialias(int level)
{
    const int old = antialias;
    if (resolveFilter == keResolveFixedCone)
        antialias = kFixedConeAntialias;
    else
        antialias = std::clamp(level, 1, kMaxAntialias);
    return old;
}

int CRenderQuality::SetResolveFilter(int filter)
{
    const int old = resolveFilter;
    resolveFilter = filter;
    if (filter == keResolveFixedCone)
        SetAntialias(kFixedConeAntialias);
    return old;
}
