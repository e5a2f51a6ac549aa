// Shared tables for the blend tests, supplied through the table provider so
// that every build sees the same bytes: multiply, reciprocal and square root
// by their integer formulas, and a fixed noise pattern in place of the C
// run-time's generator (which differs between run-times).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/JResult.h"
#include "core/SharedTables.h"
#include "support/Fnv1a.h"

namespace blendtest
{

struct CTestTables
{
    std::vector<uint8_t> multiply;
    std::vector<uint32_t> reciprocal;
    std::vector<uint8_t> sqrtTable;
    std::vector<uint8_t> noise;

    CTestTables()
        : multiply(kMultiplyTableSize), reciprocal(kReciprocalTableSize), sqrtTable(kSqrtTableSize),
          noise(kNoiseTableSize)
    {
        for (uint32_t p = 0; p < kMultiplyTableSize; ++p)
            multiply[p] = static_cast<uint8_t>((p + 128u) / 255u);
        for (uint32_t a = 0; a < 256; ++a)
            for (uint32_t b = 1; b < 256; ++b)
                reciprocal[a * 256 + b] = (a * 65536u + b / 2u) / b;
        for (uint32_t i = 0; i < kSqrtTableSize; ++i)
        {
            uint32_t r = 0;
            while ((r + 1) * (r + 1) <= i * 255u)
                ++r;
            sqrtTable[i] = static_cast<uint8_t>(r);
        }
        uint32_t state = 12345u;
        for (size_t i = 0; i < kNoiseTableSize; ++i)
        {
            state = state * 1103515245u + 12345u;
            noise[i] = static_cast<uint8_t>((state >> 16) % 254u);
        }
    }
};

inline CTestTables& TestTables()
{
    static CTestTables tables;
    return tables;
}

inline const void* ProvideTestTable(int which)
{
    CTestTables& t = TestTables();
    switch (which)
    {
    case keTableMultiply: return t.multiply.data();
    case keTableReciprocal: return t.reciprocal.data();
    case keTableSqrt: return t.sqrtTable.data();
    case keTableNoise: return t.noise.data();
    default: return nullptr;
    }
}

// The multiply table entry M[p].
inline uint32_t Mt(uint32_t p)
{
    return (p + 128u) / 255u;
}

using test_support::Fnv1a;
using test_support::kFnvBasis;

// Installs the test tables for one test and releases them after.
class BlendTablesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FreeBlendTables();
        ASSERT_EQ(InitRowOpTables(ProvideTestTable), keErrNone);
    }
    void TearDown() override { FreeBlendTables(); }
};

// A deterministic byte stream for test pixels.
class CBytes
{
public:
    explicit CBytes(uint32_t seed) : m_state(seed) {}
    uint8_t Next()
    {
        m_state = m_state * 1664525u + 1013904223u;
        return static_cast<uint8_t>(m_state >> 24);
    }
    std::vector<uint8_t> Fill(size_t n)
    {
        std::vector<uint8_t> v(n);
        for (auto& b : v)
            b = Next();
        return v;
    }

private:
    uint32_t m_state;
};

}  // namespace blendtest
