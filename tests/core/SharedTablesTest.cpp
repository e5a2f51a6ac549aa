#include "core/SharedTables.h"

#include "core/JResult.h"
#include "core/PixelMath.h"

#include <gtest/gtest.h>

#include "support/Fnv1a.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{

// Each test starts and ends with no tables built.
class SharedTables : public ::testing::Test
{
protected:
    void SetUp() override { FreeBlendTables(); }
    void TearDown() override { FreeBlendTables(); }
};

using test_support::Fnv1a;

uint32_t IntSqrt(uint32_t v)
{
    uint32_t r = 0;
    while ((r + 1) * (r + 1) <= v)
        ++r;
    return r;
}

// The generator behind rand() of this build's C run-time, written out
// independently; empty when the run-time is not one we know.
std::vector<int> ReferenceRandSequence(size_t count)
{
    std::vector<int> out;
#if defined(_WIN32)
    // Microsoft run-time: 32-bit LCG, bits 16..30 of the state.
    uint32_t state = 1;
    for (size_t i = 0; i < count; ++i)
    {
        state = state * 214013u + 2531011u;
        out.push_back(static_cast<int>((state >> 16) & 0x7FFF));
    }
#elif defined(__GLIBC__)
    // glibc TYPE_3: additive feedback r[i] = r[i-3] + r[i-31] over a state
    // seeded by 16807 * r mod (2^31 - 1); the first 310 outputs are dropped.
    std::vector<int32_t> r(344 + count);
    r[0] = 1;
    for (int i = 1; i < 31; ++i)
        r[i] = static_cast<int32_t>((16807LL * r[i - 1]) % 2147483647LL);
    for (int i = 31; i < 34; ++i)
        r[i] = r[i - 31];
    for (size_t i = 34; i < r.size(); ++i)
        r[i] = static_cast<int32_t>(static_cast<uint32_t>(r[i - 31]) + static_cast<uint32_t>(r[i - 3]));
    for (size_t k = 0; k < count; ++k)
        out.push_back(static_cast<int>(static_cast<uint32_t>(r[k + 344]) >> 1));
#endif
    return out;
}

}  // namespace

TEST_F(SharedTables, EachTableMatchesItsFormulaExhaustively)
{
    ASSERT_EQ(InitRowOpTables(), keErrNone);

    const uint8_t* sq = GetSqrtTable();
    ASSERT_NE(sq, nullptr);
    for (uint32_t i = 0; i < kSqrtTableSize; ++i)
    {
        ASSERT_EQ(sq[i], static_cast<uint8_t>(std::sqrt(i * 0.00392156862745098) * 255)) << i;
        // sqrt(i / 255) * 255 = sqrt(255 i): the integer root agrees everywhere.
        ASSERT_EQ(sq[i], IntSqrt(i * 255)) << i;
    }
    EXPECT_EQ(sq[1], 15);
    EXPECT_EQ(sq[64], 127);
    EXPECT_EQ(sq[255], 255);

    const uint32_t* rc = GetReciprocalTable();
    ASSERT_NE(rc, nullptr);
    for (uint32_t a = 0; a < 256; ++a)
        for (uint32_t b = 1; b < 256; ++b)
        {
            const double exact = a * 65536.0 / b;
            ASSERT_EQ(rc[a * 256 + b], (a * 65536 + b / 2) / b) << a << "/" << b;
            ASSERT_LE(std::fabs(rc[a * 256 + b] - exact), 0.5) << a << "/" << b;
        }

    const uint8_t* mul = GetMultiplyTable();
    ASSERT_NE(mul, nullptr);
    for (uint32_t p = 0; p < kMultiplyTableSize; ++p)
    {
        ASSERT_EQ(mul[p], (p + 128) / 255) << p;
        if (p > 0)
        {
            ASSERT_GE(mul[p], mul[p - 1]) << p;
        }
    }
    EXPECT_EQ(mul[0], 0);
    EXPECT_EQ(mul[128 * 255], 128);
    EXPECT_EQ(mul[255 * 255], 255);

    const uint8_t* div = BuildDivisionTable();
    for (uint32_t b = 0; b < 256; ++b)
        for (uint32_t a = 0; a < 256; ++a)
        {
            uint32_t expect = 0;
            if (b == 255)
                expect = a;
            else if (b != 0)
                expect = std::min<uint32_t>(255, a * 255 / b);
            ASSERT_EQ(div[b * 256 + a], expect) << b << "," << a;
        }
    EXPECT_EQ(div[128 * 256 + 64], 127);
}

// The multiply table and the rounded product are different roundings; the
// set of pairs where they part is pinned so that neither is swapped for the other.
TEST_F(SharedTables, MultiplyTableAndRoundedProductDifferForExactly152Pairs)
{
    ASSERT_EQ(InitRowOpTables(), keErrNone);
    const uint8_t* mul = GetMultiplyTable();
    int differing = 0;
    for (uint32_t x = 0; x < 256; ++x)
        for (uint32_t y = 0; y < 256; ++y)
        {
            const int table = mul[x * y];
            const int product = static_cast<int>(RoundedByteProduct(x, y));
            if (table != product)
            {
                ++differing;
                EXPECT_EQ(std::abs(table - product), 1) << x << "x" << y;
            }
        }
    EXPECT_EQ(differing, 152);
    EXPECT_EQ(mul[1 * 127], 1);
    EXPECT_EQ(RoundedByteProduct(1, 127), 0u);
}

TEST_F(SharedTables, NoiseTableIsTheRunTimeSequenceSeededWithOne)
{
    ASSERT_EQ(InitRowOpTables(), keErrNone);
    const uint8_t* noise = GetNoiseTable();
    ASSERT_NE(noise, nullptr);

    // Determinism: the table is rand() % 254 after srand(1), row-major.
    std::srand(1);
    for (size_t i = 0; i < kNoiseTableSize; ++i)
        ASSERT_EQ(noise[i], std::rand() % 254) << i;

    const std::vector<int> ref = ReferenceRandSequence(kNoiseTableSize);
    for (size_t i = 0; i < ref.size(); ++i)
        ASSERT_EQ(noise[i], ref[i] % 254) << i;

    // Statistics: full range, roughly uniform (chi-square over 253 degrees of
    // freedom has mean 253 and deviation about 22.5).
    std::vector<int> histogram(256, 0);
    for (size_t i = 0; i < kNoiseTableSize; ++i)
        ++histogram[noise[i]];
    EXPECT_EQ(histogram[254] + histogram[255], 0);
    const double expected = static_cast<double>(kNoiseTableSize) / 254;
    double chi2 = 0;
    for (int v = 0; v < 254; ++v)
    {
        EXPECT_GT(histogram[v], 0) << v;
        chi2 += (histogram[v] - expected) * (histogram[v] - expected) / expected;
    }
    EXPECT_LT(chi2, 360.0);

    // Each run-time yields its own pattern; pin both.
    const uint32_t sum = Fnv1a(noise, kNoiseTableSize);
#if defined(_WIN32)
    EXPECT_EQ(sum, 0x57ec7b35u);
#elif defined(__GLIBC__)
    EXPECT_EQ(sum, 0xbd137a68u);
#endif
}

TEST_F(SharedTables, BuildAndReleaseBalance)
{
    EXPECT_EQ(GetNoiseTable(), nullptr);
    EXPECT_EQ(GetSqrtTable(), nullptr);
    EXPECT_EQ(GetReciprocalTable(), nullptr);
    EXPECT_EQ(GetMultiplyTable(), nullptr);

    ASSERT_EQ(InitRowOpTables(), keErrNone);
    const uint8_t* noise = GetNoiseTable();
    const uint8_t* mul = GetMultiplyTable();
    const uint8_t* div = BuildDivisionTable();

    // A second build keeps the tables it has (nothing rebuilt, nothing leaked).
    std::srand(12345);
    const int next = std::rand();
    std::srand(12345);
    ASSERT_EQ(InitRowOpTables(), keErrNone);
    EXPECT_EQ(GetNoiseTable(), noise);
    EXPECT_EQ(GetMultiplyTable(), mul);
    EXPECT_EQ(std::rand(), next) << "the generator was reseeded by a second build";

    EXPECT_TRUE(FreeBlendTables());
    EXPECT_EQ(GetNoiseTable(), nullptr);
    EXPECT_EQ(GetSqrtTable(), nullptr);
    EXPECT_EQ(GetReciprocalTable(), nullptr);
    EXPECT_EQ(GetMultiplyTable(), nullptr);
    EXPECT_TRUE(FreeBlendTables());

    // The division table outlives the release and is built once.
    EXPECT_EQ(BuildDivisionTable(), div);
    EXPECT_EQ(div[255 * 256 + 200], 200);

    // Start after stop builds again, with the same contents.
    ASSERT_EQ(InitRowOpTables(), keErrNone);
    ASSERT_NE(GetMultiplyTable(), nullptr);
    EXPECT_EQ(GetMultiplyTable()[255 * 255], 255);
    EXPECT_EQ(BuildDivisionTable(), div);
}

namespace
{

uint8_t g_fakeNoise[kNoiseTableSize];
uint8_t g_fakeSqrt[kSqrtTableSize];
uint32_t g_fakeReciprocal[kReciprocalTableSize];
uint8_t g_fakeMultiply[kMultiplyTableSize];
std::vector<int> g_askedFor;
int g_withhold = -1;  // table the provider fails to give

const void* FakeProvider(int which)
{
    g_askedFor.push_back(which);
    if (which == g_withhold)
        return nullptr;
    switch (which)
    {
    case keTableNoise: return g_fakeNoise;
    case keTableSqrt: return g_fakeSqrt;
    case keTableReciprocal: return g_fakeReciprocal;
    case keTableMultiply: return g_fakeMultiply;
    }
    return nullptr;
}

}  // namespace

TEST_F(SharedTables, ProvidedTablesAreUsedAndNeverFreed)
{
    // Owned tables first: switching to a provider frees them (the leak checker
    // of the sanitizer build sees any that stay).
    ASSERT_EQ(InitRowOpTables(), keErrNone);

    g_askedFor.clear();
    g_withhold = -1;
    ASSERT_EQ(InitRowOpTables(FakeProvider), keErrNone);
    EXPECT_EQ(g_askedFor, (std::vector<int>{keTableNoise, keTableSqrt, keTableReciprocal, keTableMultiply}));
    EXPECT_EQ(GetNoiseTable(), g_fakeNoise);
    EXPECT_EQ(GetSqrtTable(), g_fakeSqrt);
    EXPECT_EQ(GetReciprocalTable(), g_fakeReciprocal);
    EXPECT_EQ(GetMultiplyTable(), g_fakeMultiply);

    // Releasing forgets provided tables without freeing them (freeing static
    // storage would fault under the sanitizers).
    EXPECT_TRUE(FreeBlendTables());
    EXPECT_EQ(GetMultiplyTable(), nullptr);

    // Owned again after a provided set.
    ASSERT_EQ(InitRowOpTables(FakeProvider), keErrNone);
    ASSERT_EQ(InitRowOpTables(), keErrNone);
    ASSERT_NE(GetMultiplyTable(), g_fakeMultiply);
    EXPECT_EQ(GetMultiplyTable()[128 * 255], 128);
}

TEST_F(SharedTables, AMissingTableFailsTheWholeBuild)
{
    for (int missing : {keTableNoise, keTableSqrt, keTableReciprocal, keTableMultiply})
    {
        SCOPED_TRACE(missing);
        ASSERT_EQ(InitRowOpTables(), keErrNone);
        g_withhold = missing;
        EXPECT_EQ(InitRowOpTables(FakeProvider), keErrOutOfMemory);
        EXPECT_EQ(GetNoiseTable(), nullptr);
        EXPECT_EQ(GetSqrtTable(), nullptr);
        EXPECT_EQ(GetReciprocalTable(), nullptr);
        EXPECT_EQ(GetMultiplyTable(), nullptr);
        // A later build recovers.
        g_withhold = -1;
        EXPECT_EQ(InitRowOpTables(), keErrNone);
        EXPECT_NE(GetMultiplyTable(), nullptr);
        FreeBlendTables();
    }
}
