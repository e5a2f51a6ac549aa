// Shared pieces of the fuzz targets: the library started once, and small
// readers over the fuzzer's bytes.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>

#include "core/ImagingLibrary.h"

// Starts the imaging library on the first input; a failed start ends the run.
inline void StartLibraryOnce()
{
    static const bool started = InitImagingLibrary() == 0;
    if (!started)
        std::abort();
}

// One of the table's values, or now and then any int: the entry points must
// refuse what they do not serve.
template <class T, size_t N>
int PickOrAny(FuzzedDataProvider& in, const T (&table)[N])
{
    if (in.ConsumeIntegralInRange<int>(0, 15) == 0)
        return in.ConsumeIntegral<int>();
    return int(table[in.ConsumeIntegralInRange<size_t>(0, N - 1)]);
}
