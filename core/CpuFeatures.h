// Processor capabilities that select the block-copy routines.
//
// Probed once, on first use or at load (whichever comes first), through the
// cpuid instruction, and read-only afterwards. A processor or build without
// cpuid reports neither capability.
#pragma once

#include <cstdint>

struct CCpuFeatures
{
    uint8_t mmx;  // 1 when MMX instructions are usable
    uint8_t sse;  // 1 when SSE instructions are usable (with FXSAVE state support)
};

// The cached probe result.
const CCpuFeatures& GetCpuFeatures();
