/*
 * Reads cpuid leaf 1 once and hands every caller a reference to the same cached flags.
 */
#include "core/CpuFeatures.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace
{
// cpuid leaf 1, edx bits.
constexpr unsigned kCpuidMmx = 1u << 23;
constexpr unsigned kCpuidFxsr = 1u << 24;
constexpr unsigned kCpuidSse = 1u << 25;

CCpuFeatures ProbeCpuFeatures()
{
    CCpuFeatures features{0, 0};
#if defined(__i386__) || defined(__x86_64__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    // __get_cpuid checks that cpuid exists and that leaf 1 is supported.
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx))
    {
        features.mmx = (edx & kCpuidMmx) ? 1 : 0;
        // SSE counts only together with FXSR: bit 25 without bit 24 gives 0.
        features.sse = ((edx & kCpuidSse) && (edx & kCpuidFxsr)) ? 1 : 0;
    }
#endif
    return features;
}

}  // namespace

const CCpuFeatures& GetCpuFeatures()
{
    // Initialised by the first call; concurrent first callers wait for it.
    static const CCpuFeatures features = ProbeCpuFeatures();
    return features;
}
