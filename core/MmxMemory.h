// Unaligned 8-byte loads and stores of MMX registers, shared by the MMX rows
// (the *Mmx.cpp files, compiled with -mmmx).
#pragma once

#include <mmintrin.h>

#include <cstring>

namespace mmx
{
inline __m64 Load(const void* p)
{
    __m64 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void Store(void* p, __m64 v)
{
    std::memcpy(p, &v, sizeof v);
}
}  // namespace mmx
