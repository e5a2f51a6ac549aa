/*
 * Checks the portable and MMX tables of 16-bit vector operations, signed and unsigned, against
 * slow scalar references. Cases lists each operation with a parameter, a call through the table
 * and a reference; MakeInputs draws random buffers for it; RunCaseTable runs the reference and
 * both tables on copies of the same input and compares the results. The references work in wide
 * integers and wrap at the end, so they define overflow, rounding and no-op behaviour. The
 * remaining tests pin table selection, which entries the MMX tables replace, and single edge cases
 * with fixed numbers.
 */
#include "core/VectorOps16.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "RowKernelTestSupport.h"

using namespace row_kernel_test;

namespace
{
// Every array is n + kTail long and is compared over its full length, so a write past n shows up
// as a mismatch.
constexpr int kTail = 8;  // guard elements after each array

// All inputs and outputs of one run. The same parameter is kept as a double in v and as an int in
// s, and each operation reads the form it takes.
template <class T>
struct SBuffers
{
    int n = 0;
    double v = 0;
    int s = 0;
    std::vector<T> a, b, c;
    std::vector<uint8_t> bytes;
    T lo = 0, hi = 0;
    std::vector<double> taps;
    int outCount = 0;

    // Sources b and c are compared too, so an operation that overwrites its input fails. The
    // settings n, v, s, taps and outCount are left out, as no operation gets a pointer through
    // which it should change them.
    bool operator==(const SBuffers& o) const
    {
        return a == o.a && b == o.b && c == o.c && bytes == o.bytes && lo == o.lo && hi == o.hi;
    }
};

// Keeps the low 16 bits and reads them as T: 70000 becomes 4464, and 40000 becomes -25536 when T
// is signed. Going through unsigned types keeps this defined for negative values.
template <class T>
T Wrap(long long v)
{
    return static_cast<T>(static_cast<uint16_t>(static_cast<unsigned long long>(v) & 0xFFFFu));
}

// clang-format off
inline bool IsNegative(int16_t v) { return v < 0; }
// Unsigned elements are never clamped to zero, so 40000 packs to 255, whereas the same bits read
// as signed pack to 0.
inline bool IsNegative(uint16_t) { return false; }
// clang-format on

long long Trunc(double v)
{
    // Rounds toward zero, so -3.7 gives -3 and 0.9 gives 0.
    return static_cast<long long>(std::trunc(v));
}

// One table entry: how to run it and a slow reference; `param` is v or s.
template <class T>
struct SCase
{
    const char* name;
    double param;
    // Plain function pointers: the lambdas capture nothing, so whatever an operation needs, the
    // parameter included, must travel in SBuffers.
    void (*run)(const CVectorOps<T>& ops, SBuffers<T>& x);
    void (*reference)(SBuffers<T>& x);
};

// An operation appears once per parameter value worth testing. The name labels failures, and
// MakeInputs also uses it to recognise the Convolve cases.
template <class T>
std::vector<SCase<T>> Cases()
{
    using B = SBuffers<T>;
    using O = CVectorOps<T>;
    std::vector<SCase<T>> cases;
    // The value is truncated first and wrapped second: 70000.5 fills with 4464.
    for (double v : {-3.7, 12345.9, 70000.5, 0.0})
        cases.push_back({"Fill", v, [](const O& o, B& x) { o.Fill(x.a.data(), x.v, x.n); },
                         [](B& x) {
                             for (int i = 0; i < x.n; ++i)
                                 x.a[i] = Wrap<T>(Trunc(x.v));
                         }});
    cases.push_back({"PackToBytes", 0, [](const O& o, B& x) { o.PackToBytes(x.bytes.data(), x.a.data(), x.n); },
                     [](B& x) {
                         for (int i = 0; i < x.n; ++i)
                             x.bytes[i] = static_cast<uint8_t>(IsNegative(x.a[i]) ? 0 : (x.a[i] > 255 ? 255 : x.a[i]));
                     }});
    cases.push_back({"UnpackBytes", 0, [](const O& o, B& x) { o.UnpackBytes(x.a.data(), x.bytes.data(), x.n); },
                     [](B& x) {
                         // Bytes are zero-extended: 200 stays 200 and never turns negative.
                         for (int i = 0; i < x.n; ++i)
                             x.a[i] = x.bytes[i];
                     }});
    cases.push_back({"CopyClamped", 0, [](const O& o, B& x) { o.CopyClamped(x.a.data(), x.b.data(), x.n); },
                     [](B& x) {
                         for (int i = 0; i < x.n; ++i)
                             x.a[i] = IsNegative(x.b[i]) ? T(0) : x.b[i];
                     }});
    cases.push_back({"CopyWords", 0, [](const O& o, B& x) { o.CopyWords(x.a.data(), x.b.data(), x.n); },
                     [](B& x) {
                         for (int i = 0; i < x.n; ++i)
                             x.a[i] = x.b[i];
                     }});
    cases.push_back({"Add", 0, [](const O& o, B& x) { o.Add(x.a.data(), x.b.data(), x.n); },
                     [](B& x) {
                         // Addition wraps instead of saturating: 32767 + 1 gives -32768 for signed
                         // elements.
                         for (int i = 0; i < x.n; ++i)
                             x.a[i] = Wrap<T>((long long)x.a[i] + x.b[i]);
                     }});
    cases.push_back({"And", 0, [](const O& o, B& x) { o.And(x.a.data(), x.b.data(), x.n); },
                     [](B& x) {
                         for (int i = 0; i < x.n; ++i)
                             x.a[i] = Wrap<T>((long long)x.a[i] & x.b[i]);
                     }});
    cases.push_back({"Subtract", 0, [](const O& o, B& x) { o.Subtract(x.a.data(), x.b.data(), x.n); },
                     [](B& x) {
                         for (int i = 0; i < x.n; ++i)
                             x.a[i] = Wrap<T>((long long)x.a[i] - x.b[i]);
                     }});
    // 0.9 truncates to 0 and must change nothing, while -7.9 adds -7.
    for (double v : {0.0, 0.9, -7.9, 300.0})
        cases.push_back({"AddConstant", v, [](const O& o, B& x) { o.AddConstant(x.a.data(), x.v, x.n); },
                         [](B& x) {
                             for (int i = 0; i < x.n; ++i)
                                 x.a[i] = Wrap<T>(x.a[i] + Trunc(x.v));
                         }});
    cases.push_back({"Sum", 0, [](const O& o, B& x) { o.Sum(x.a.data(), x.b.data(), x.c.data(), x.n); },
                     [](B& x) {
                         for (int i = 0; i < x.n; ++i)
                             x.a[i] = Wrap<T>((long long)x.b[i] + x.c[i]);
                     }});
    cases.push_back({"MultiplyAdd", 0, [](const O& o, B& x) { o.MultiplyAdd(x.a.data(), x.b.data(), x.c.data(), x.n); },
                     [](B& x) {
                         // Only the low 16 bits of the product count: 300 * 300 = 90000 adds
                         // 24464.
                         for (int i = 0; i < x.n; ++i)
                             x.a[i] = Wrap<T>(x.a[i] + (long long)x.b[i] * x.c[i]);
                     }});
    // Factors are truncated, so 1.7 acts as 1 and -2.9 as -2. -40000 does not fit a signed element
    // and works modulo 65536, as 25536.
    for (double v : {0.0, 1.0, 1.7, -2.9, 3.5, 300.0, -40000.0})
        cases.push_back({"AddScaled", v, [](const O& o, B& x) { o.AddScaled(x.a.data(), x.b.data(), x.v, x.n); },
                         [](B& x) {
                             for (int i = 0; i < x.n; ++i)
                                 x.a[i] = Wrap<T>(x.a[i] + Trunc(x.v) * x.b[i]);
                         }});
    // Mixes powers of two, other divisors, negative ones, fractions that truncate to 0 or to a
    // power (8.9 to 8), and 65536, which exceeds the element range.
    for (double v : {4.0, 3.0, -3.0, -1.0, 1.0, 0.5, -0.5, 8.9, 1024.0, 65536.0, -4.0})
        cases.push_back({"DivideByConstant", v, [](const O& o, B& x) { o.DivideByConstant(x.a.data(), x.v, x.n); },
                         [](B& x) {
                             const long long k = Trunc(x.v);
                             // A divisor of 0 or 1 after truncation leaves the array alone, so 0.5
                             // never leads to a division by zero.
                             if (k == 0 || k == 1)
                                 return;
                             // Positive powers of two round down, as an arithmetic shift does;
                             // other divisors round toward zero. So -5 / 4 is -2, but -5 / 3 is -1
                             // and -5 / -4 is 1. The test k > 0 keeps -4 out of the shift rule.
                             const bool power = k > 0 && (k & (k - 1)) == 0;
                             for (int i = 0; i < x.n; ++i)
                             {
                                 const long long a = x.a[i];
                                 // The wide quotient lets -32768 / -1 reach 32768, which Wrap
                                 // turns back into -32768.
                                 const long long q = power ? (long long)std::floor((double)a / k) : a / k;
                                 x.a[i] = Wrap<T>(q);
                             }
                         }});
    cases.push_back({"MinMax", 0, [](const O& o, B& x) { o.MinMax(&x.lo, &x.hi, x.a.data(), x.n); },
                     [](B& x) {
                         // An empty array yields 0 and 0, not the values the caller had there.
                         x.lo = x.hi = 0;
                         for (int i = 0; i < x.n; ++i)
                         {
                             // The first element always replaces the starting 0; otherwise an
                             // array of 5s would report a minimum of 0.
                             if (i == 0 || x.a[i] < x.lo)
                                 x.lo = x.a[i];
                             if (i == 0 || x.a[i] > x.hi)
                                 x.hi = x.a[i];
                         }
                     }});
    cases.push_back({"Or", 0, [](const O& o, B& x) { o.Or(x.a.data(), x.b.data(), x.c.data(), x.n); },
                     [](B& x) {
                         for (int i = 0; i < x.n; ++i)
                             x.a[i] = Wrap<T>((long long)x.b[i] | x.c[i]);
                     }});
    for (double s : {0.0, 1.0, 3.0, 15.0, 16.0, 20.0, -2.0})
        cases.push_back({"ShiftRight", s, [](const O& o, B& x) { o.ShiftRight(x.a.data(), x.s, x.n); },
                         [](B& x) {
                             // Counts of zero and below leave the array unchanged.
                             if (x.s <= 0)
                                 return;
                             // Rounding down matches a sign-filling shift. Counts above 16 act as
                             // 16, where -5 ends as -1 and any non-negative element as 0.
                             for (int i = 0; i < x.n; ++i)
                                 x.a[i] = Wrap<T>((long long)std::floor(x.a[i] / std::pow(2.0, x.s > 16 ? 16 : x.s)));
                         }});
    for (double s : {0.0, 1.0, 15.0, 16.0, 20.0, -2.0})
        cases.push_back({"ShiftLeft", s, [](const O& o, B& x) { o.ShiftLeft(x.a.data(), x.s, x.n); },
                         [](B& x) {
                             if (x.s < 0)
                                 return;
                             // A count of 16 or more clears every element. Below that, multiplying
                             // by a power of two avoids shifting a negative number.
                             for (int i = 0; i < x.n; ++i)
                                 x.a[i] = x.s >= 16 ? T(0) : Wrap<T>((long long)x.a[i] * (1LL << x.s));
                         }});
    // The parameter packs two settings: 3 means three taps, 13 means three taps with a wrong
    // output count. MakeInputs unpacks it.
    for (double taps : {1.0, 3.0, 5.0})
        for (double mismatch : {0.0, 1.0})
            cases.push_back({mismatch ? "ConvolveMismatch" : "Convolve", taps + 10 * mismatch,
                             [](const O& o, B& x) {
                                 o.Convolve(x.a.data(), x.outCount, x.b.data(), x.n, x.taps.data(),
                                            static_cast<int>(x.taps.size()));
                             },
                             [](B& x) {
                                 const int tapCount = static_cast<int>(x.taps.size());
                                 // Output is written only if outCount equals n - tapCount + 1, the
                                 // number of full tap positions. With n = 2 and 3 taps that is 0,
                                 // so nothing happens.
                                 if (x.outCount <= 0 || x.outCount != x.n - tapCount + 1)
                                     return;
                                 for (int j = 0; j < x.outCount; ++j)
                                 {
                                     long long sum = 0;
                                     // Each tap is rounded to the nearest integer, halves away
                                     // from zero, before it is multiplied. Taps run in the same
                                     // direction as the input: output j uses b[j] onward.
                                     for (int t = 0; t < tapCount; ++t)
                                         sum += std::llround(x.taps[t]) * x.b[t + j];
                                     x.a[j] = Wrap<T>(sum);
                                 }
                             }});
    // 74565 is 0x12345, so its low word 0x2345 (9029) is stored; -1 stores 0xFFFF.
    for (double v : {74565.0, -1.0})
        cases.push_back({"FillWord", v, [](const O& o, B& x) { o.FillWord(x.a.data(), static_cast<int>(x.v), x.n); },
                         [](B& x) {
                             for (int i = 0; i < x.n; ++i)
                                 x.a[i] = Wrap<T>(static_cast<long long>(x.v));
                         }});
    return cases;
}

// Random elements with the values at the edges of the arithmetic mixed in.
template <class T>
T RandomElement(std::mt19937& rng)
{
    static const long long kEdges[] = {0, 1, -1, 255, 256, 32767, -32768, 40000, 65535, -5, 300};
    // About one draw in four is an edge value; purely random words would seldom hit sign changes,
    // byte limits or overflow.
    if (rng() % 4 == 0)
        return Wrap<T>(kEdges[rng() % (sizeof kEdges / sizeof kEdges[0])]);
    return Wrap<T>(rng());
}

template <class T>
SBuffers<T> MakeInputs(const SCase<T>& c, int n, std::mt19937& rng)
{
    SBuffers<T> x;
    x.n = n;
    x.v = c.param;
    x.s = static_cast<int>(c.param);
    x.a.resize(n + kTail);
    x.b.resize(n + kTail);
    x.c.resize(n + kTail);
    x.bytes.resize(n + kTail);
    // The loop covers the guard elements as well, so they hold random values that a stray write is
    // likely to alter.
    for (auto* v : {&x.a, &x.b, &x.c})
        for (T& e : *v)
            e = RandomElement<T>(rng);
    for (uint8_t& e : x.bytes)
        e = static_cast<uint8_t>(rng());
    // Nonzero on purpose: for n = 0 MinMax must overwrite these with 0, and other operations must
    // leave them as they are.
    x.lo = 7;
    x.hi = 9;
    const std::string name = c.name;
    // A prefix test, so it matches both Convolve and ConvolveMismatch.
    if (name.rfind("Convolve", 0) == 0)
    {
        const int tapCount = static_cast<int>(c.param) % 10;
        // Taps run from -10 to 10.75 in quarter steps. These are exact in binary, so real ties
        // such as -2.5, which rounds to -3, do occur.
        for (int t = 0; t < tapCount; ++t)
            x.taps.push_back(static_cast<int>(rng() % 21) - 10 + (rng() % 4) * 0.25);
        // For n = 10 and 3 taps this gives 8, or 7 in the mismatch case. Short inputs give zero or
        // negative counts, which must also write nothing.
        x.outCount = n - tapCount + 1 - (c.param >= 10 ? 1 : 0);
    }
    return x;
}

// The fixed seed makes a failure repeatable with the same inputs.
template <class T>
void RunCaseTable(const CVectorOps<T>& portable, const CVectorOps<T>& mmx, uint32_t seed)
{
    std::mt19937 rng(seed);
    // An MMX register holds four words, so lengths 0 to 70 cover the empty array, short ones and
    // every leftover after whole registers.
    for (const SCase<T>& c : Cases<T>())
        for (int n = 0; n <= 70; ++n)
        {
            SCOPED_TRACE(testing::Message() << c.name << " param " << c.param << " n " << n);
            const SBuffers<T> input = MakeInputs(c, n, rng);
            SBuffers<T> expected = input;
            c.reference(expected);
            SBuffers<T> viaPortable = input;
            c.run(portable, viaPortable);
            ASSERT_TRUE(viaPortable == expected);
            SBuffers<T> viaMmx = input;
            c.run(mmx, viaMmx);
            // MMX registers overlap the x87 ones, and using them marks those as occupied until
            // EMMS is run. 0xFFFF means all eight are empty again; without that, later x87
            // arithmetic could fail.
            ASSERT_EQ(X87TagWord(), 0xFFFF);
            ASSERT_TRUE(viaMmx == expected);
        }
}
}  // namespace

TEST(VectorOps16Test, SignedTableEntriesMatchTheReferenceInBothForms)
{
    RunCaseTable<int16_t>(VectorOps16Portable, VectorOps16Mmx, 1601);
}

TEST(VectorOps16Test, UnsignedTableEntriesMatchTheReferenceInBothForms)
{
    RunCaseTable<uint16_t>(VectorOpsU16Portable, VectorOpsU16Mmx, 1602);
}

TEST(VectorOps16Test, TablesFollowTheMmxModeAndReplaceSevenEntries)
{
    {
        CMmxModeScope scope(1);
        EXPECT_EQ(GetVectorOps16(), &VectorOps16Mmx);
        EXPECT_EQ(GetVectorOpsU16(), &VectorOpsU16Mmx);
    }
    {
        CMmxModeScope scope(0);
        EXPECT_EQ(GetVectorOps16(), &VectorOps16Portable);
        EXPECT_EQ(GetVectorOpsU16(), &VectorOpsU16Portable);
    }
    using Entry = void (*)();
    // The entries have different signatures and cannot be compared in a loop, so the table's bytes
    // are copied into an array of one pointer type. The size check stops the build if an entry is
    // added, which would shift the slot numbers below.
    auto entries = [](const auto& table) {
        static_assert(sizeof table == 20 * sizeof(Entry), "twenty entries");
        std::vector<Entry> out(20);
        std::memcpy(out.data(), &table, sizeof table);
        return out;
    };
    // The two lists differ in one slot: 11 is replaced only in the signed table, 6 only in the
    // unsigned one.
    const std::vector<int> signedSlots = {1, 2, 5, 10, 11, 14, 17};
    const std::vector<int> unsignedSlots = {1, 2, 5, 6, 10, 14, 17};
    const auto sp = entries(VectorOps16Portable), sm = entries(VectorOps16Mmx);
    const auto up = entries(VectorOpsU16Portable), um = entries(VectorOpsU16Mmx);
    std::vector<int> signedReplaced, unsignedReplaced;
    for (int i = 0; i < 20; ++i)
    {
        if (sp[i] != sm[i])
            signedReplaced.push_back(i);
        if (up[i] != um[i])
            unsignedReplaced.push_back(i);
    }
    EXPECT_EQ(signedReplaced, signedSlots);
    EXPECT_EQ(unsignedReplaced, unsignedSlots);
}

TEST(VectorOps16Test, EdgeCasesInBothForms)
{
    for (const CVectorOps16* ops : {&VectorOps16Portable, &VectorOps16Mmx})
    {
        std::vector<int16_t> in(10, 1), out(8, 77);
        const double taps[3] = {1.4, 2.5, -0.6};
        // Ten inputs and three taps give 8 outputs, so a request for 7 must leave all the 77s in
        // place.
        ops->Convolve(out.data(), 7, in.data(), 10, taps, 3);
        EXPECT_EQ(out, std::vector<int16_t>(8, 77));  // 7 outputs: unchanged
        ops->Convolve(out.data(), 8, in.data(), 10, taps, 3);
        EXPECT_EQ(out, std::vector<int16_t>(8, 1 + 3 - 1));

        int16_t v[2] = {-5, -5};
        // Separate elements receive the two roundings of -5: down for the power of two, toward
        // zero for 3.
        ops->DivideByConstant(v, 4.0, 1);
        ops->DivideByConstant(v + 1, 3.0, 1);
        EXPECT_EQ(v[0], -2);
        EXPECT_EQ(v[1], -1);

        const int16_t packIn[3] = {-1, 0, 300};
        uint8_t packed[3];
        ops->PackToBytes(packed, packIn, 3);
        EXPECT_EQ(packed[0], 0);
        EXPECT_EQ(packed[1], 0);
        EXPECT_EQ(packed[2], 255);

        // The shared bit 0x0100 tells Or from addition, which would give 0x0211.
        std::vector<int16_t> x(40, 0x0101), y(40, 0x0110), z(40, 0);
        ops->Or(z.data(), x.data(), y.data(), 40);
        EXPECT_EQ(z, std::vector<int16_t>(40, 0x0111));

        std::vector<int16_t> big(40, 0x7FFF), one(40, 1);
        ops->Add(big.data(), one.data(), 40);
        EXPECT_EQ(big, std::vector<int16_t>(40, -32768));

        int16_t lo = 3, hi = 4;
        // With a count of 0 the null array must not be read, and both results still become 0.
        ops->MinMax(&lo, &hi, nullptr, 0);
        EXPECT_EQ(lo, 0);
        EXPECT_EQ(hi, 0);
    }
    for (const CVectorOpsU16* ops : {&VectorOpsU16Portable, &VectorOpsU16Mmx})
    {
        std::vector<uint16_t> in(40, 40000);
        std::vector<uint8_t> packed(40);
        ops->PackToBytes(packed.data(), in.data(), 40);
        EXPECT_EQ(packed, std::vector<uint8_t>(40, 255));
        uint16_t w = 40000;
        // Had the word been shifted as signed, -25536 / 4 = -6384 would come back as 59152.
        ops->DivideByConstant(&w, 4.0, 1);
        EXPECT_EQ(w, 10000);  // logical shift
    }
    // The subset holds entries 0..5, 7..12 and 17, in order.
    CVectorOpsSubset16 subset{};
    // The subset starts zeroed, so an entry that is not copied stays null and fails its
    // comparison.
    VectorOps16Mmx.CopySubset(&subset, &VectorOps16Mmx);
    EXPECT_EQ(subset.Add, VectorOps16Mmx.Add);
    EXPECT_EQ(subset.Subtract, VectorOps16Mmx.Subtract);
    EXPECT_EQ(subset.DivideByConstant, VectorOps16Mmx.DivideByConstant);
    EXPECT_EQ(subset.Convolve, VectorOps16Mmx.Convolve);
    EXPECT_EQ(subset.Fill, VectorOps16Mmx.Fill);
}
