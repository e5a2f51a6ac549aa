// FNV-1a over bytes, 32 bits: the digest the tests use to pin tables and
// seeded row outputs.
#pragma once

#include <cstddef>
#include <cstdint>

namespace test_support
{
constexpr uint32_t kFnvBasis = 2166136261u;

// Continues the digest h over n bytes.
inline uint32_t Fnv1a(uint32_t h, const uint8_t* p, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        h = (h ^ p[i]) * 16777619u;
    return h;
}

// The digest of n bytes from the FNV basis.
inline uint32_t Fnv1a(const uint8_t* p, size_t n)
{
    return Fnv1a(kFnvBasis, p, n);
}
}  // namespace test_support
