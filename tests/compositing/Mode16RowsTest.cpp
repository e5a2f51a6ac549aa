// Per-mode rows for 16-bit sources: getters, every row against a scalar
// reference, worked cases and seeded digests.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "BlendRowHarness.h"
#include "BlendRowReference.h"
#include "BlendTestTables.h"
#include "compositing/LayerBlend.h"
#include "compositing/Mode16Rows.h"
#include "core/RowOpExecutor.h"

using namespace blendrow;

namespace
{

// Ties a mode to its row table. A table lists its rows in the order of kPairs and ends with an
// entry whose fn is null, which is what the loops below stop at.
struct SMode
{
    int mode;
    const CRowOpTableEntry* table;
};

// The tests loop over this list, so a new mode also needs a branch in RefG or RefRow and four
// digests in SeededDigestsPerModeAndPair.
const SMode kModes[] = {
    {keBlendModeDarken, DarkenRow16Table},       {keBlendModeLighten, LightenRow16Table},
    {keBlendModeMultiply, MultiplyRow16Table},   {keBlendModeScreen, ScreenRow16Table},
    {keBlendModeOverlay, OverlayRow16Table},     {keBlendModeHardLight, HardLightRow16Table},
    {keBlendModeSoftLight, SoftLightRow16Table}, {keBlendModeDifference, DifferenceRow16Table},
    {keBlendModeDodge, DodgeRow16Table},         {keBlendModeBurn, BurnRow16Table},
    {keBlendModeExclusion, ExclusionRow16Table},
};

// The order matters: the getter test expects pair p to be entry p of each table. Every source has
// alpha, while the destination comes with and without it.
const int kPairs[4][2] = {
    {keFormatBGR_u16, keFormatBGRA_u16},
    {keFormatBGRA_u16, keFormatBGRA_u16},
    {keFormatGrey_u16, keFormatGreyA_u16},
    {keFormatGreyA_u16, keFormatGreyA_u16},
};

// ---- Reference ------------------------------------------------------------------

uint32_t RefG(int mode, uint32_t d, uint32_t s)
{
    // Blends one colour value, d from the destination and s from the source, both 0 to 65535,
    // before any alpha is applied.
    switch (mode)
    {
    case keBlendModeDarken: return d < s ? d : s;
    case keBlendModeLighten: return d > s ? d : s;
    case keBlendModeMultiply: return RefRound65535(uint64_t{d} * s);
    case keBlendModeScreen: return 65535 - RefRound65535(uint64_t{65535 - s} * (65535 - d));
    // The destination picks the arm. In either arm one factor is at most 32767, so the shifted
    // product is at most 65533 and the result stays in range. With d = 40000 and s = 16384 the
    // upper arm gives 65535 - 38301 = 27234.
    case keBlendModeOverlay: return d < 32768 ? (d * s) >> 15 : 65535 - (((65535 - d) * (65535 - s)) >> 15);
    // Same two formulas, but the source picks the arm: d = 40000 and s = 16384 now take the lower
    // one and give 20000.
    case keBlendModeHardLight: return s < 32768 ? (d * s) >> 15 : 65535 - (((65535 - d) * (65535 - s)) >> 15);
    // A destination of 0 gives s and one of 65535 gives 65535 - s.
    case keBlendModeExclusion: return RefRound65535(uint64_t{65535 - s} * d + uint64_t{65535 - d} * s);
    // Soft light, difference, dodge and burn are worked out by RefRow and must not arrive here, so
    // any such call is reported as a test failure.
    default: ADD_FAILURE() << "mode " << mode; return 0;
    }
}

// Works on the high bytes of its 16-bit inputs and widens the result at the end, so the low bytes
// of d, s and da have no effect.
uint32_t RefSoftLight(uint32_t d, uint32_t s, uint32_t da, uint64_t r)
{
    const uint8_t* sq = blendtest::TestTables().sqrtTable.data();
    const int d8 = static_cast<int>(d >> 8), s8 = static_cast<int>(s >> 8), a8 = static_cast<int>(da >> 8);
    // Fades the backdrop towards 128 as its alpha falls. With a8 = 255 and d8 = 200, y is 51128
    // and b is 200 again; with a8 = 0, y is 32768 and b is 128 whatever the colour. b stays within
    // 0 to 255, so it can index sq.
    const int y = (d8 - 128) * a8 + 32768;
    const int b = (y + (y >> 8)) >> 8;
    int g;
    // The lower arm darkens by mixing b with its rounded square: b = 100 and s8 = 0 give 39. At s8
    // = 128 the factor 255 - 2 * s8 is -1, but the sum can't go negative because the square over
    // 255 never exceeds b, so the cast to unsigned keeps its value.
    if (s8 <= 128)
        g = static_cast<int>(RefRound255(static_cast<uint32_t>(
            (255 - 2 * s8) * static_cast<int>(RefRound255(static_cast<uint32_t>(b * b))) + 2 * s8 * b)));
    else
        g = static_cast<int>(RefRound255(static_cast<uint32_t>(2 * ((s8 - 128) * sq[b] + (255 - s8) * b))));
    // Multiplying by 257 repeats the byte in both halves, so 255 becomes 65535 and 200 becomes
    // 51400.
    return 257 * RefMix(static_cast<uint32_t>(d8), static_cast<uint32_t>(g), r);
}

// Scalar model that the tested rows must match bit for bit. It blends in place, so each pixel's
// weight and alpha are taken before anything is written to that pixel.
void RefRow(int mode, const CRowOpLayerBlend& op, const SFormat& D, uint8_t* dst, const SFormat& S, const uint8_t* src,
            int count)
{
    // Puts the opacity on a scale where 65536 is full: 255 gives 65536, which leaves sa unchanged
    // below, and 0 gives 1, which brings f down to 0.
    const uint64_t e = static_cast<uint64_t>(op.opacity) * 257 + 1;
    for (int i = 0; i < count; ++i)
    {
        const uint32_t sa = Get(src, S, i, S.colours);
        uint32_t f = static_cast<uint32_t>((sa * e) >> 16);
        // The ranges lower or keep the weight depending on both pixels, so this has to read the
        // destination colours before the loop below replaces them.
        if (RangesInForce(op))
            f = RefWeight(dst, D, src, S, i, *op.ranges, f);
        // A pixel without weight keeps its colour and its alpha. Skipping it also guarantees that
        // u is at least 1 for the divisions that follow.
        if (f == 0)
            continue;
        const uint32_t da = Alpha(dst, D, i);
        // Alpha of the two layers combined: da and f of 32768 each give 65536 - 16384 = 49152.
        const uint32_t u = da + f - RefRound65535(uint64_t{da} * f);
        // The source's share of the combined alpha, with 65536 as the whole: f = 32768 and u =
        // 49152 give 43691. Over a transparent destination f equals u and the share is complete.
        const uint64_t r = f == u ? 65536 : (u == 0 ? 0 : (u / 2 + (uint64_t{f} << 16)) / u);
        // The destination's share in steps of 1/255, rounded down: da = 32768 and u = 49152 give
        // 170. It is 0 over a transparent destination.
        const uint64_t k = uint64_t{da} * 255 / u;
        for (int c = 0; c < D.colours; ++c)
        {
            const uint32_t d = Get(dst, D, i, c), s = Get(src, S, i, c);
            uint64_t out;
            if (mode == keBlendModeDodge)
            {
                const uint64_t t = RefRound65535(uint64_t{s} * f), n = d * k * 257;
                // The test for n comes first, so a black or transparent destination gives 0 even
                // under a full source. The test for t then prevents a division by zero. For d =
                // 20000, k = 255 and t = 32768, n / 32767 gives 40000.
                out = n == 0 ? 0 : (t == 65535 ? 65535 : std::min<uint64_t>(65535, n / (65535 - t)));
            }
            else if (mode == keBlendModeBurn)
            {
                // Mirrors dodge with both colours inverted: 65535 - d = 20000, k = 255 and t =
                // 32768 lead to q = 40000 and a result of 25535.
                const uint64_t t = RefRound65535(uint64_t{65535 - s} * f), n = (65535 - d) * k * 257;
                if (n == 0)
                    out = 65535;
                else if (t == 65535)
                    out = 0;
                else
                {
                    const uint64_t q = n / (65535 - t);
                    // The quotient can exceed 65535, and the unsigned subtraction would then wrap
                    // round to a huge value instead of stopping at 0.
                    out = q < 65536 ? 65535 - q : 0;
                }
            }
            else if (mode == keBlendModeSoftLight)
                out = RefSoftLight(d, s, da, r);
            else if (da == 0)
                out = RefMix(d, s, r);
            else
            {
                uint32_t m;
                if (mode == keBlendModeDifference)
                {
                    // Only the opacity scales the source here. Its alpha comes in later, through
                    // the mixing weights.
                    const uint32_t scaled = static_cast<uint32_t>((s * e) >> 16);
                    m = d > scaled ? d - scaled : scaled - d;
                }
                else
                    m = RefMix(d, RefG(mode, d, s), e);
                // Adding 1 turns a full alpha of 65535 into the full weight 65536. With both
                // alphas full the two inner mixes are m, and r then sets how much of it replaces
                // d. Ranges reach this line only through r, as the inner weights use the
                // unadjusted sa and da.
                out = RefMix(RefMix(d, m, sa + 1), RefMix(s, m, da + 1), r);
            }
            Set(dst, D, i, c, static_cast<uint32_t>(out));
        }
        // Comes after the colours and stores u, not f, so the alpha can only grow or stay as it
        // was.
        if (D.alpha && !op.keepDestAlpha)
            Set(dst, D, i, D.colours, u);
    }
}

class Mode16RowsTest : public blendtest::BlendTablesTest
{
};

// Runs one row on one pixel; returns the destination pixel.
std::vector<uint16_t> BlendPixel(int mode, int dstFormat, std::vector<uint16_t> dst, const std::vector<uint16_t>& src,
                                 int opacity = 255)
{
    CRowOpLayerBlend op(mode);
    op.opacity = opacity;
    // Grey destinations get a grey source and colour ones a colour source, always with alpha, so
    // src must hold two or four values.
    const bool grey = dstFormat == keFormatGrey_u16 || dstFormat == keFormatGreyA_u16;
    const int srcFormat = grey ? keFormatGreyA_u16 : keFormatBGRA_u16;
    // A mode that is not in kModes runs no row, and the destination comes back unchanged.
    for (const SMode& m : kModes)
        if (m.mode == mode)
            RunRow(GetMode16RowFn(m.mode, dstFormat, srcFormat, keRowFnAuto), op, dstFormat,
                   reinterpret_cast<uint8_t*>(dst.data()), srcFormat, reinterpret_cast<const uint8_t*>(src.data()), 1);
    return dst;
}

// ---- Getters ----------------------------------------------------------------------

TEST_F(Mode16RowsTest, GettersServeTheFourPairsOnly)
{
    // Covers the ways a pair can miss: a source without alpha, 8-bit mixed with 16-bit, grey with
    // colour, both sides 8-bit, and the BGRxA layout.
    const int missing[][2] = {
        // clang-format off
        {keFormatBGR_u16, keFormatBGR_u16},   {keFormatBGRA_u16, keFormatBGR_u16},
        {keFormatBGRA, keFormatBGRA_u16},     {keFormatBGRA_u16, keFormatBGRA},
        // clang-format on
        {keFormatGrey_u16, keFormatGrey_u16},
        {keFormatGreyA_u16, keFormatBGRA_u16},
        // clang-format off
        {keFormatBGRA, keFormatBGRA},         {keFormatBGRxA_u16, keFormatBGRxA_u16},
        // clang-format on
    };
    for (const SMode& m : kModes)
    {
        for (int p = 0; p < 4; ++p)
        {
            const RowOpFn fn = GetMode16RowFn(m.mode, kPairs[p][0], kPairs[p][1], keRowFnAuto);
            EXPECT_NE(fn, NullRowFn) << "mode " << m.mode << " pair " << p;
            EXPECT_EQ(fn, m.table[p].fn) << "mode " << m.mode << " pair " << p;
        }
        for (const auto& pair : missing)
            EXPECT_EQ(GetMode16RowFn(m.mode, pair[0], pair[1], keRowFnAuto), NullRowFn) << "mode " << m.mode;
    }
    // The loop above only shows that getter and tables agree with each other. Two rows are
    // therefore checked by name as well.
    EXPECT_EQ(GetMode16RowFn(keBlendModeMultiply, keFormatBGRA_u16, keFormatBGRA_u16, keRowFnAuto),
              MultiplyRowBGRA16BGRA16);
    EXPECT_EQ(GetMode16RowFn(keBlendModeSoftLight, keFormatGreyA_u16, keFormatGreyA_u16, keRowFnAuto),
              SoftLightRowGreyA16GreyA16);
}

TEST_F(Mode16RowsTest, SoftLightBindsNothingWithoutTheSquareRootTable)
{
    // Soft light looks up square roots, as RefSoftLight does, so its getter must refuse once the
    // tables are gone.
    FreeBlendTables();
    EXPECT_EQ(GetMode16RowFn(keBlendModeSoftLight, keFormatBGRA_u16, keFormatBGRA_u16, keRowFnAuto), NullRowFn);
}

TEST_F(Mode16RowsTest, ExecutorBindsTheModeRowsForSixteenBitSources)
{
    struct SCase
    {
        int mode, dst, src;
        RowOpFn direct;  // null: bound through a working format
    };
    const SCase cases[] = {
        {keBlendModeMultiply, keFormatBGRA_u16, keFormatBGRA_u16, MultiplyRowBGRA16BGRA16},
        {keBlendModeBurn, keFormatGrey_u16, keFormatGreyA_u16, BurnRowGrey16GreyA16},
        {keBlendModeMultiply, keFormatBGR_u16, keFormatBGR_u16, nullptr},
        {keBlendModeDarken, keFormatBGRA, keFormatBGRA_u16, nullptr},
    };
    for (const SCase& c : cases)
    {
        CRowOpLayerBlend op(c.mode);
        CRowPair pair{};
        pair.dst.format = c.dst;
        pair.src.format = c.src;
        CRowOpExecutor executor;
        EXPECT_TRUE(executor.Bind(&op, &pair, keRowFnAuto)) << c.mode;
        EXPECT_EQ(executor.chained, c.direct == nullptr) << c.mode;
        if (c.direct != nullptr)
        {
            EXPECT_EQ(executor.fn, c.direct) << c.mode;
        }
        executor.Reset();
    }
}

// ---- Rows against the reference ------------------------------------------------------

TEST_F(Mode16RowsTest, EveryRowMatchesTheReferenceOnAllLengths)
{
    // All cases draw from one sequence, so a failing case can be repeated only with the draws
    // before it left in place.
    CTestRng rng(0x16b175u);
    for (const SMode& m : kModes)
        for (const CRowOpTableEntry* e = m.table; e->fn != nullptr; ++e)
        {
            const SFormat D = FormatOf(e->dstFormat), S = FormatOf(e->srcFormat);
            // Lengths 1 to 67 give a row that works in blocks of up to 64 pixels every possible
            // remainder.
            for (const SBlendParams& params : StandardParams())
                for (int count = 1; count <= 67; ++count)
                {
                    CRowOpLayerBlend op(m.mode);
                    // The operation may point at this table, so it has to stay in scope until both
                    // the reference and the row have run.
                    BlendRangeTable ranges;
                    ApplyParams(op, params, ranges, rng);
                    // The second arguments vary independently between 0 and 2: count 1 gives 2 and
                    // 0, count 2 gives 0 and 0, count 3 gives 2 and 2, count 6 gives 0 and 2.
                    CGuardedRow dst(count * D.PixelBytes(), 2 * (count % 2));
                    CGuardedRow src(count * S.PixelBytes(), 2 * (count % 3 == 0));
                    FillRow(dst.Data(), D, count, rng);
                    FillRow(src.Data(), S, count, rng);
                    // Copied before the row runs, because row and reference both overwrite their
                    // destination and must start from the same pixels.
                    std::vector<uint8_t> expected(dst.Data(), dst.Data() + dst.Bytes());
                    RefRow(m.mode, op, D, expected.data(), S, src.Data(), count);
                    RunRow(e->fn, op, e->dstFormat, dst.Data(), e->srcFormat, src.Data(), count);
                    ASSERT_EQ(std::vector<uint8_t>(dst.Data(), dst.Data() + dst.Bytes()), expected)
                        << "mode " << m.mode << " dst " << e->dstFormat << " count " << count << " opacity "
                        << params.opacity << " ranges " << params.rangesCount;
                    // The comparison sees only the row itself; writes beyond its ends have to be
                    // caught by the guards.
                    ASSERT_TRUE(dst.GuardsIntact());
                    ASSERT_TRUE(src.GuardsIntact());
                }
        }
}

// ---- Worked cases ------------------------------------------------------------------

TEST_F(Mode16RowsTest, WorkedPixels)
{
    struct SCase
    {
        int mode;
        int dstFormat;
        // One pixel each in memory order, with alpha last where the format has it. For BGR_u16 the
        // expected pixel has three values although the source has four.
        std::vector<uint16_t> dst, src, expected;
    };
    // All cases run at opacity 255, so f equals the source alpha. In the dodge case da = 0 and f =
    // 40000 make u = 40000 and k = 0, which gives colour 0 and alpha 40000.
    const SCase cases[] = {
        // Opaque Darken: the smaller value, alpha stays full.
        {keBlendModeDarken,
         keFormatBGRA_u16,
         {100, 40000, 65535, 65535},
         {200, 30000, 0, 65535},
         {100, 30000, 0, 65535}},
        {keBlendModeDarken, keFormatBGR_u16, {100, 40000, 65535}, {200, 30000, 0, 65535}, {100, 30000, 0}},
        // A transparent source pixel leaves the destination and its alpha.
        {keBlendModeLighten, keFormatBGRA_u16, {1, 2, 3, 4}, {60000, 60000, 60000, 0}, {1, 2, 3, 4}},
        {keBlendModeScreen, keFormatGreyA_u16, {7, 9}, {60000, 0}, {7, 9}},
        // Over a transparent destination the mixing modes write the source
        // colour and the alpha f.
        {keBlendModeMultiply, keFormatBGRA_u16, {9, 9, 9, 0}, {1000, 2000, 3000, 30000}, {1000, 2000, 3000, 30000}},
        {keBlendModeOverlay, keFormatGreyA_u16, {9, 0}, {1234, 777}, {1234, 777}},
        // Dodge writes 0 and Burn 65535 there (k = 0), both the alpha f.
        {keBlendModeDodge, keFormatBGRA_u16, {500, 600, 700, 0}, {1, 2, 3, 40000}, {0, 0, 0, 40000}},
        {keBlendModeBurn, keFormatGreyA_u16, {500, 0}, {1, 40000}, {65535, 40000}},
        // Difference scales the source by the opacity only.
        {keBlendModeDifference, keFormatGrey_u16, {40000}, {10000, 65535}, {30000}},
        {keBlendModeDifference,
         keFormatBGRA_u16,
         {40000, 0, 65535, 65535},
         {10000, 65535, 0, 65535},
         {30000, 65535, 65535, 65535}},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(BlendPixel(c.mode, c.dstFormat, c.dst, c.src), c.expected) << "mode " << c.mode;
}

TEST_F(Mode16RowsTest, SoftLightResultsAreWidenedBytes)
{
    CTestRng rng(5);
    std::vector<uint16_t> dst(4 * 64), src(4 * 64);
    for (int i = 0; i < 64; ++i)
        for (int c = 0; c < 4; ++c)
        {
            dst[4 * i + c] = static_cast<uint16_t>(rng.Value(65535));
            // The source alpha is kept at 1 or more. A pixel with alpha 0 would be skipped, and
            // its random 16-bit colours need not be multiples of 257.
            src[4 * i + c] = static_cast<uint16_t>(c == 3 ? 1 + rng.Below(65535) : rng.Value(65535));
        }
    CRowOpLayerBlend op(keBlendModeSoftLight);
    RunRow(SoftLightRowBGRA16BGRA16, op, keFormatBGRA_u16, reinterpret_cast<uint8_t*>(dst.data()), keFormatBGRA_u16,
           reinterpret_cast<const uint8_t*>(src.data()), 64);
    // Leaves out channel 3, since the combined alpha is a true 16-bit value and not a widened
    // byte.
    for (int i = 0; i < 64; ++i)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(dst[4 * i + c] % 257, 0) << "pixel " << i;
}

TEST_F(Mode16RowsTest, KeepDestAlphaNeverWritesTheAlpha)
{
    CTestRng rng(8);
    for (const SMode& m : kModes)
    {
        std::vector<uint16_t> dst(2 * 32), src(2 * 32);
        for (auto& v : dst)
            v = static_cast<uint16_t>(rng.Value(65535));
        for (auto& v : src)
            v = static_cast<uint16_t>(rng.Value(65535));
        // The row works in place, so the alphas have to be saved before it runs.
        const std::vector<uint16_t> before = dst;
        CRowOpLayerBlend op(m.mode);
        op.keepDestAlpha = true;
        RunRow(GetMode16RowFn(m.mode, keFormatGreyA_u16, keFormatGreyA_u16, keRowFnAuto), op, keFormatGreyA_u16,
               reinterpret_cast<uint8_t*>(dst.data()), keFormatGreyA_u16, reinterpret_cast<const uint8_t*>(src.data()),
               32);
        // In GreyA_u16 the odd positions hold the alpha. The grey values may change and are not
        // compared here.
        for (int i = 0; i < 32; ++i)
            EXPECT_EQ(dst[2 * i + 1], before[2 * i + 1]) << "mode " << m.mode;
    }
}

// ---- Seeded digests --------------------------------------------------------------------

TEST_F(Mode16RowsTest, SeededDigestsPerModeAndPair)
{
    // Keyed by mode and destination format, which is enough because no two rows of a mode share a
    // destination.
    CGoldenDigests goldens({
        {{1, 12}, 0xd6f34dccu},  {{1, 13}, 0x4f226d10u},  {{1, 10}, 0xf70372c0u},  {{1, 11}, 0x6e0bb9c8u},
        {{2, 12}, 0x8bb2d7dbu},  {{2, 13}, 0x90ec538au},  {{2, 10}, 0x6152fb14u},  {{2, 11}, 0x9532c20du},
        {{7, 12}, 0xc3809e7fu},  {{7, 13}, 0xedcde5bbu},  {{7, 10}, 0x7bc410f7u},  {{7, 11}, 0xfef50576u},
        {{8, 12}, 0x9e00e223u},  {{8, 13}, 0xd3f5d9deu},  {{8, 10}, 0xdb9a8369u},  {{8, 11}, 0xccc7c921u},
        {{10, 12}, 0xd3a5e4b1u}, {{10, 13}, 0x741b8d49u}, {{10, 10}, 0xbd90bfb2u}, {{10, 11}, 0x96b3cdc7u},
        {{11, 12}, 0x84d815b4u}, {{11, 13}, 0xfacb074bu}, {{11, 10}, 0x611b1ba5u}, {{11, 11}, 0x5a4c6419u},
        {{12, 12}, 0xf9ecba91u}, {{12, 13}, 0xaf0f4018u}, {{12, 10}, 0x90a88cb1u}, {{12, 11}, 0x8ae6892cu},
        {{13, 12}, 0xbb435804u}, {{13, 13}, 0xd6126e4eu}, {{13, 10}, 0x72f41a68u}, {{13, 11}, 0x8f9c7a2cu},
        {{14, 12}, 0x5639bdfdu}, {{14, 13}, 0x8579c9c7u}, {{14, 10}, 0x8513d407u}, {{14, 11}, 0xed9a85d9u},
        {{15, 12}, 0x50c1b794u}, {{15, 13}, 0xd625408du}, {{15, 10}, 0x9b8fdb2fu}, {{15, 11}, 0xaee66d21u},
        {{16, 12}, 0xf7fdfb16u}, {{16, 13}, 0xd419befau}, {{16, 10}, 0x3e391714u}, {{16, 11}, 0xc52a1f69u},
    });
    for (const SMode& m : kModes)
        for (const CRowOpTableEntry* e = m.table; e->fn != nullptr; ++e)
        {
            // Each row has its own seed, so a new mode leaves the other digests alone. Mode 1 with
            // destination 12 uses 0x1600 + 76; the step of 64 between modes keeps the seeds apart.
            CTestRng rng(0x1600u + static_cast<uint32_t>(m.mode * 64 + e->dstFormat));
            const SFormat D = FormatOf(e->dstFormat), S = FormatOf(e->srcFormat);
            uint32_t h = kDigestBasis;
            for (const SBlendParams& params : StandardParams())
            {
                CRowOpLayerBlend op(m.mode);
                BlendRangeTable ranges;
                // Takes the generator too, so its place before the two fills is part of what the
                // digest pins down.
                ApplyParams(op, params, ranges, rng);
                std::vector<uint8_t> dst(static_cast<size_t>(64 * D.PixelBytes()));
                std::vector<uint8_t> src(static_cast<size_t>(64 * S.PixelBytes()));
                FillRow(dst.data(), D, 64, rng);
                FillRow(src.data(), S, 64, rng);
                RunRow(e->fn, op, e->dstFormat, dst.data(), e->srcFormat, src.data(), 64);
                // Chains all parameter sets into one value, which makes their order and number
                // part of the expected digest.
                h = Digest(h, dst.data(), static_cast<int>(dst.size()));
            }
            goldens.Check({m.mode, e->dstFormat}, h);
        }
}

}  // namespace
