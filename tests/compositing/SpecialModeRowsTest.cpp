// Behind, Add, LinearBurn and the tone modes: getters, every row against a
// scalar reference, the tone curves, worked cases and seeded digests.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "BlendRowHarness.h"
#include "BlendTestTables.h"
#include "compositing/LayerBlend.h"
#include "compositing/SpecialModeRows.h"
#include "core/RowOpExecutor.h"

using namespace blendrow;
using blendtest::Mt;

namespace
{

// Each row function serves both formats of its array, so the tests cross the two entries as
// destination and source. A pair may mix alpha and no alpha, but not grey and colour.
const int kGreyFormats[] = {keFormatGrey, keFormatGreyA};
const int kColourFormats[] = {keFormatBGR, keFormatBGRA};

// The blend mode alone can't name a row: ToneA and ToneACurve share keBlendModeToneA, as the two
// ToneB kinds share keBlendModeToneB. Which one runs depends on whether toneRange is zero.
enum class EKind
{
    Behind,
    Add,
    LinearBurn,
    ToneA,
    ToneB,
    ToneACurve,
    ToneBCurve,
};

struct SRowKind
{
    EKind kind;
    int mode;
    // Zero selects the level rows. The 1 in the curve entries stands for any non-zero value, and
    // the reference and digest tests replace it with other curve numbers.
    int toneRange;
    RowOpFn grey, colour;
};

const SRowKind kKinds[] = {
    {EKind::Behind, keBlendModeBehind, 0, BehindRowGrey, BehindRowColor},
    {EKind::Add, keBlendModeAdd, 0, AddRowGrey, AddRowColor},
    {EKind::LinearBurn, keBlendModeLinearBurn, 0, LinearBurnRowGrey, LinearBurnRowColor},
    {EKind::ToneA, keBlendModeToneA, 0, ToneARowGrey, ToneARowColor},
    {EKind::ToneB, keBlendModeToneB, 0, ToneBRowGrey, ToneBRowColor},
    {EKind::ToneACurve, keBlendModeToneA, 1, ToneACurveRowGrey, ToneACurveRowColor},
    {EKind::ToneBCurve, keBlendModeToneB, 1, ToneBCurveRowGrey, ToneBCurveRowColor},
};

// Callers normally pass k.toneRange, since the getter picks level or curve rows from this argument
// and not from k.kind. The default branch serves both ToneB kinds.
RowOpFn GetterFor(const SRowKind& k, int dst, int src, int toneRange)
{
    switch (k.kind)
    {
    case EKind::Behind: return GetBehindRowFn(dst, src, keRowFnAuto);
    case EKind::Add: return GetAddRowFn(dst, src, keRowFnAuto);
    case EKind::LinearBurn: return GetLinearBurnRowFn(dst, src, keRowFnAuto);
    case EKind::ToneA:
    case EKind::ToneACurve: return GetToneARowFn(dst, src, toneRange, keRowFnAuto);
    default: return GetToneBRowFn(dst, src, toneRange, keRowFnAuto);
    }
}

// ---- Reference ------------------------------------------------------------------

uint32_t Round255b(uint32_t x)
{
    // Divides by 255 with rounding and is exact on multiples of 255. For x = 151 * 255 = 38505 the
    // sum is 38505 + 150 + 128 = 38783, and the shift gives 151.
    return (x + (x >> 8) + 128) >> 8;
}

// 16.16 reciprocal that turns a value premultiplied by da back into straight colour. U(255) is
// 65536, so opaque pixels pass unchanged; U(128) is 130560, so a premultiplied 128 becomes 255.
// Zero alpha gives 0, which avoids the division and makes the colour come out as 0.
uint32_t U(uint32_t da)
{
    return da == 0 ? 0 : (255 * 65536 + da / 2) / da;
}

// The generic rows' blend-range weight: luma (30 R + 59 G + 11 B) / 100 and
// multiply-table products.
uint32_t RefRangeWeight(const uint32_t* s, const uint32_t* d, bool colour, uint32_t sa, uint32_t da,
                        const BlendRangeTable& t, uint32_t opacity)
{
    // 255 is the neutral weight: if no table applies, the function returns the opacity itself.
    // Each later step rounds through Mt, so the order of the products is part of the result and
    // can't be rearranged freely.
    uint32_t w = 255;
    if (colour)
    {
        // A side with zero alpha has no meaningful colour, so its tables are skipped. The luma
        // weights add up to 100, which keeps the index within 0 to 255. Channels are stored blue
        // first, hence s[2] for red.
        if (!t.layerLumaOff && sa != 0)
            w = t.layerLuma[(30 * s[2] + 59 * s[1] + 11 * s[0]) / 100];
        if (!t.underlyingLumaOff && da != 0)
            w = Mt(t.underlyingLuma[(30 * d[2] + 59 * d[1] + 11 * d[0]) / 100] * w);
        // The channel tables apply even when the luma table is off, and each product is rounded
        // before the next one.
        if (sa != 0)
            w = Mt(Mt(Mt(w * t.layerRed[s[2]]) * t.layerGreen[s[1]]) * t.layerBlue[s[0]]);
        if (da != 0)
            w = Mt(Mt(Mt(w * t.underlyingRed[d[2]]) * t.underlyingGreen[d[1]]) * t.underlyingBlue[d[0]]);
    }
    else
    {
        // Grey has no luma step and uses the red tables for its single channel. Plain assignment
        // is enough here because w is still 255.
        if (sa != 0)
            w = t.layerRed[s[0]];
        if (da != 0)
            w = Mt(t.underlyingRed[d[0]] * w);
    }
    return Mt(w * opacity);
}

// Blends count pixels in place over dst, so the caller must hand it a copy of the destination
// taken before the tested row runs. op.keepDestAlpha isn't consulted; Behind writes its alpha
// regardless.
void RefRow(EKind kind, int mode, const CRowOpLayerBlend& op, const SFormat& D, uint8_t* dst, const SFormat& S,
            const uint8_t* src, int count)
{
    const bool colour = D.colours == 3;
    // Only the default branch below, the two curve kinds, reads through this pointer.
    const uint8_t* curve = GetToneCurve(mode, op.toneRange);
    for (int i = 0; i < count; ++i)
    {
        // A format without alpha counts as opaque: the worked case of Behind with a keFormatGrey
        // source over a transparent pixel ends with alpha 255.
        const uint32_t sa = Alpha(src, S, i), da = Alpha(dst, D, i);
        uint32_t s[3], d[3];
        for (int c = 0; c < D.colours; ++c)
        {
            s[c] = Get(src, S, i, c);
            d[c] = Get(dst, D, i, c);
        }
        // Without ranges in force the weight is just the opacity.
        uint32_t w = static_cast<uint32_t>(op.opacity);
        if (RangesInForce(op))
        {
            // The level rows blend a fixed grey, 51 for ToneA and 204 for ToneB, so the ranges
            // weigh that level in place of the source colour. The curve kinds still weigh the real
            // source colour.
            uint32_t level[3] = {51, 51, 51};
            if (kind == EKind::ToneB)
                level[0] = level[1] = level[2] = 204;
            const bool levelled = kind == EKind::ToneA || kind == EKind::ToneB;
            w = RefRangeWeight(levelled ? level : s, d, colour, sa, da, *op.ranges, w);
        }
        // f is the effective coverage, source alpha times weight. At sa = 200 and full opacity it
        // is 200.
        const uint32_t f = Round255b(sa * w);
        uint32_t out[3];
        // Only Behind changes this value. It does so once per channel, each time with the same
        // result.
        uint32_t alpha = da;
        for (int c = 0; c < D.colours; ++c)
        {
            // Both colours premultiplied and added, still scaled by 255. It is signed because
            // LinearBurn subtracts sa * da from it and may go below zero.
            const int64_t sum = int64_t{s[c]} * sa + int64_t{d[c]} * da;
            switch (kind)
            {
            case EKind::Add:
            case EKind::LinearBurn:
            {
                uint32_t p;
                // A premultiplied value may not exceed its alpha, so the sum is capped at da.
                // Without the cap, source 255 over 255 at alpha 128 would give 383 and leave the
                // byte range once divided by da.
                if (kind == EKind::Add)
                    p = sum > 255 * int64_t{da} ? da : Round255b(static_cast<uint32_t>(sum));
                else
                {
                    const int64_t burn = sum - int64_t{sa} * da;
                    // The sign has to be tested before the cast, because a negative burn would
                    // turn into a huge unsigned number and come out as da instead of 0.
                    p = burn < 0 ? 0 : std::min<uint32_t>(da, Round255b(static_cast<uint32_t>(burn)));
                }
                // The mix by f happens on premultiplied values, with the destination multiplied by
                // da to match p. Both terms are at most da, so after U(da) the colour stays within
                // 255.
                const uint32_t q = Mt(p * f + Mt(d[c] * da) * (255 - f));
                out[c] = (q * U(da)) >> 16;
                break;
            }
            case EKind::Behind:
            {
                // t is the part of the source that shows through what the destination leaves
                // uncovered, and u is the combined alpha. Over an opaque destination t is 0 and u
                // stays 255, so the pixel doesn't change.
                const uint32_t t = Round255b(f * (255 - da)), u = da + t;
                if (u == 0)
                    out[c] = 0;
                else
                {
                    const uint32_t r = (255 * 65536 + u / 2) / u;
                    // Scales the reciprocal down by 255 to about 65535 / u. For u = 200, r is
                    // 83558 and k is 328; source 3 over a transparent pixel then gives (3 * 200 *
                    // 328 + 32767) >> 16 = 3.
                    const uint32_t k = (r + (r >> 8) + 128) >> 8;
                    out[c] = ((s[c] * t + d[c] * da) * k + 32767) >> 16;
                }
                alpha = u;
                break;
            }
            case EKind::ToneA:
            case EKind::ToneB:
            {
                uint32_t p;
                if (kind == EKind::ToneA)
                {
                    // Add with the level 51 as source colour. Over an opaque 100 with sa = 255, x
                    // is 151 * 255 and p is 151.
                    const uint32_t x = 51 * sa + d[c] * da;
                    p = x > 255 * da ? da : Round255b(x);
                }
                else
                {
                    // LinearBurn with the level 204. Over 100 at alpha 128 with sa = 255, x is
                    // 52020 + 12800 - 32640 = 32180, p is 126 and the straight value is 251. Over
                    // an opaque 100 the result is 49.
                    const int64_t x = 204 * int64_t{sa} + int64_t{d[c]} * da - int64_t{sa} * da;
                    p = x < 0 ? 0 : std::min<uint32_t>(da, Round255b(static_cast<uint32_t>(x)));
                }
                // Unlike Add, the tone kinds return to straight colour first and then mix with the
                // straight destination. A transparent destination gives straight = 0, so its
                // colour fades towards 0 by f.
                const uint32_t straight = (p * U(da)) >> 16;
                out[c] = Mt(straight * f + d[c] * (255 - f));
                break;
            }
            default:
            {
                // The curve is indexed by the destination, not the source. Source alpha acts
                // twice: here between the curve value and d, and again through f in the next step.
                // At sa = 255 and full opacity the output is exactly curve[d].
                const uint32_t t = Mt(curve[d[c]] * sa + (255 - sa) * d[c]);
                out[c] = Mt(t * f + d[c] * (255 - f));
                break;
            }
            }
            // Checked before the value is stored in a byte, where 256 would silently become 0.
            EXPECT_LE(out[c], 255u);
        }
        // Written after the channel loop, once all inputs of the pixel have been read. Alpha is
        // stored only if the destination format has one.
        for (int c = 0; c < D.colours; ++c)
            Set(dst, D, i, c, out[c]);
        if (D.alpha)
            Set(dst, D, i, D.colours, alpha);
    }
}

// The getters return NullRowFn while the shared tables are absent, so the tests that bind rows
// depend on the base fixture having them in place.
class SpecialModeRowsTest : public blendtest::BlendTablesTest
{
};

// Blends one 8-bit pixel through the mode's getter; returns the destination.
std::vector<uint8_t> BlendPixel(int mode, int dstFormat, std::vector<uint8_t> dst, int srcFormat,
                                const std::vector<uint8_t>& src, int toneRange = 0, bool keepDestAlpha = false,
                                int opacity = 255)
{
    CRowOpLayerBlend op(mode);
    op.toneRange = toneRange;
    op.keepDestAlpha = keepDestAlpha;
    op.opacity = opacity;
    // A mode outside the switch leaves NullRowFn in place, which the EXPECT_NE below reports as a
    // failure.
    RowOpFn fn = NullRowFn;
    switch (mode)
    {
    case keBlendModeBehind: fn = GetBehindRowFn(dstFormat, srcFormat, keRowFnAuto); break;
    case keBlendModeAdd: fn = GetAddRowFn(dstFormat, srcFormat, keRowFnAuto); break;
    case keBlendModeLinearBurn: fn = GetLinearBurnRowFn(dstFormat, srcFormat, keRowFnAuto); break;
    case keBlendModeToneA: fn = GetToneARowFn(dstFormat, srcFormat, toneRange, keRowFnAuto); break;
    case keBlendModeToneB: fn = GetToneBRowFn(dstFormat, srcFormat, toneRange, keRowFnAuto); break;
    }
    EXPECT_NE(fn, NullRowFn);
    RunRow(fn, op, dstFormat, dst.data(), srcFormat, src.data(), 1);
    return dst;
}

// ---- Getters ----------------------------------------------------------------------

TEST_F(SpecialModeRowsTest, GettersServeLikeEightBitPairsOnly)
{
    for (const SRowKind& k : kKinds)
    {
        for (int d : kGreyFormats)
            for (int s : kGreyFormats)
                EXPECT_EQ(GetterFor(k, d, s, k.toneRange), k.grey) << d << " " << s;
        for (int d : kColourFormats)
            for (int s : kColourFormats)
                EXPECT_EQ(GetterFor(k, d, s, k.toneRange), k.colour) << d << " " << s;
        // Pairs the rows must refuse: 16-bit and indexed formats, keFormatBGRxA, and grey mixed
        // with colour in either direction.
        const int missing[][2] = {{keFormatBGR_u16, keFormatBGR_u16},
                                  {keFormatGreyA, keFormatBGRA},
                                  // clang-format off
                                  {keFormatBGRA, keFormatGrey},       {keFormatBGRxA, keFormatBGRxA},
                                  {keFormatIndex8, keFormatBGRA},     {keFormatGrey_u16, keFormatGrey}};
        // clang-format on
        for (const auto& pair : missing)
            EXPECT_EQ(GetterFor(k, pair[0], pair[1], k.toneRange), NullRowFn);
    }
    // Every non-zero toneRange takes the curve rows.
    EXPECT_EQ(GetToneARowFn(keFormatGrey, keFormatGrey, -4, keRowFnAuto), ToneACurveRowGrey);
    EXPECT_EQ(GetToneBRowFn(keFormatBGRA, keFormatBGR, 3, keRowFnAuto), ToneBCurveRowColor);
}

// Uses a pair that the getters do serve with the tables in place, so the only cause left for
// NullRowFn is the call to FreeBlendTables.
TEST_F(SpecialModeRowsTest, GettersBindNothingBeforeTheSharedTables)
{
    FreeBlendTables();
    for (const SRowKind& k : kKinds)
        EXPECT_EQ(GetterFor(k, keFormatBGRA, keFormatBGRA, k.toneRange), NullRowFn);
}

TEST_F(SpecialModeRowsTest, ExecutorBindsTheSpecialRows)
{
    struct SCase
    {
        int mode, toneRange, dst, src;
        RowOpFn direct;  // null: bound through a working format
    };
    const SCase cases[] = {
        {keBlendModeToneA, 0, keFormatGrey, keFormatGrey, ToneARowGrey},
        {keBlendModeToneB, 2, keFormatBGRA, keFormatBGR, ToneBCurveRowColor},
        {keBlendModeBehind, 0, keFormatGreyA, keFormatGreyA, BehindRowGrey},
        {keBlendModeAdd, 0, keFormatBGR, keFormatBGRA, AddRowColor},
        {keBlendModeLinearBurn, 0, keFormatGrey, keFormatGreyA, LinearBurnRowGrey},
        {keBlendModeToneA, 0, keFormatBGR_u16, keFormatBGR_u16, nullptr},
        {keBlendModeAdd, 0, keFormatBGRA_u16, keFormatBGRA_u16, nullptr},
    };
    for (const SCase& c : cases)
    {
        CRowOpLayerBlend op(c.mode);
        op.toneRange = c.toneRange;
        CRowPair pair{};
        pair.dst.format = c.dst;
        pair.src.format = c.src;
        CRowOpExecutor executor;
        EXPECT_TRUE(executor.Bind(&op, &pair, keRowFnAuto)) << c.mode;
        // With no direct row for the 16-bit pairs, Bind must still succeed, but by chaining. The
        // bound function is compared only where a direct row is expected.
        EXPECT_EQ(executor.chained, c.direct == nullptr) << c.mode;
        if (c.direct != nullptr)
        {
            EXPECT_EQ(executor.fn, c.direct) << c.mode;
        }
        executor.Reset();
    }
}

// ---- Rows against the reference ------------------------------------------------------

TEST_F(SpecialModeRowsTest, EveryRowMatchesTheReferenceOnAllPairsAndLengths)
{
    // One generator feeds the whole test, so the data of a failing case depends on all draws
    // before it. Leaving out a kind or reordering the loops changes every later case.
    CTestRng rng(0x5bec1a1u);
    const int toneRanges[] = {1, 2, 3, -7};
    for (const SRowKind& k : kKinds)
        for (bool colour : {false, true})
            for (int dstFormat : colour ? kColourFormats : kGreyFormats)
                for (int srcFormat : colour ? kColourFormats : kGreyFormats)
                {
                    const SFormat D = FormatOf(dstFormat), S = FormatOf(srcFormat);
                    const RowOpFn fn = colour ? k.colour : k.grey;
                    // Isn't reset between parameter sets, so a given length meets different
                    // curves. Length 1 takes range 1 in the first set and, with 67 % 4 = 3, range
                    // -7 in the second.
                    int pass = 0;
                    for (const SBlendParams& params : StandardParams())
                        for (int count = 1; count <= 67; ++count, ++pass)
                        {
                            CRowOpLayerBlend op(k.mode);
                            BlendRangeTable ranges;
                            ApplyParams(op, params, ranges, rng);
                            if (k.toneRange != 0)
                                op.toneRange = toneRanges[pass % 4];
                            CGuardedRow dst(count * D.PixelBytes(), count % 4);
                            CGuardedRow src(count * S.PixelBytes(), (count + 1) % 4);
                            FillRow(dst.Data(), D, count, rng);
                            FillRow(src.Data(), S, count, rng);
                            // The copy has to be taken before RunRow, which overwrites dst in
                            // place.
                            std::vector<uint8_t> expected(dst.Data(), dst.Data() + dst.Bytes());
                            RefRow(k.kind, k.mode, op, D, expected.data(), S, src.Data(), count);
                            RunRow(fn, op, dstFormat, dst.Data(), srcFormat, src.Data(), count);
                            ASSERT_EQ(std::vector<uint8_t>(dst.Data(), dst.Data() + dst.Bytes()), expected)
                                << "mode " << k.mode << " tone range " << op.toneRange << " dst " << dstFormat
                                << " src " << srcFormat << " count " << count << " opacity " << params.opacity
                                << " ranges " << params.rangesCount;
                            // Catches writes outside the row, which comparing the pixels alone
                            // would miss.
                            ASSERT_TRUE(dst.GuardsIntact());
                            ASSERT_TRUE(src.GuardsIntact());
                        }
                }
}

// ---- Tone curves ----------------------------------------------------------------------

TEST_F(SpecialModeRowsTest, ToneCurvesAsTables)
{
    struct SPoint
    {
        int mode, toneRange, x, y;
    };
    const SPoint points[] = {
        // B2, the first and last entry of each row of its table.
        {keBlendModeToneB, 2, 0, 0},
        {keBlendModeToneB, 2, 31, 20},
        {keBlendModeToneB, 2, 32, 21},
        {keBlendModeToneB, 2, 63, 45},
        {keBlendModeToneB, 2, 96, 72},
        {keBlendModeToneB, 2, 128, 103},
        {keBlendModeToneB, 2, 159, 135},
        {keBlendModeToneB, 2, 192, 174},
        {keBlendModeToneB, 2, 224, 213},
        {keBlendModeToneB, 2, 255, 255},
        // B3.
        {keBlendModeToneB, 3, 31, 25},
        {keBlendModeToneB, 3, 64, 51},
        {keBlendModeToneB, 3, 127, 102},
        {keBlendModeToneB, 3, 160, 129},
        {keBlendModeToneB, 3, 223, 179},
        {keBlendModeToneB, 3, 255, 205},
        // A2 (its entry at 103 is 126).
        {keBlendModeToneA, 2, 1, 2},
        {keBlendModeToneA, 2, 32, 54},
        {keBlendModeToneA, 2, 95, 119},
        {keBlendModeToneA, 2, 103, 126},
        {keBlendModeToneA, 2, 128, 149},
        {keBlendModeToneA, 2, 191, 203},
        {keBlendModeToneA, 2, 192, 203},
        {keBlendModeToneA, 2, 254, 254},
        {keBlendModeToneA, 2, 255, 255},
        // ToneA with 3: 255 - B3(255 - x).
        {keBlendModeToneA, 3, 0, 50},
        {keBlendModeToneA, 3, 255, 255},
        // The A3 curve and its mirror for every other value.
        {keBlendModeToneA, 1, 0, 0},
        {keBlendModeToneA, 1, 205, 254},
        {keBlendModeToneA, 1, 206, 255},
        {keBlendModeToneA, -9, 255, 255},
        {keBlendModeToneB, 1, 49, 0},
        {keBlendModeToneB, 1, 50, 1},
        {keBlendModeToneB, 7, 255, 255},
    };
    for (const SPoint& p : points)
        EXPECT_EQ(GetToneCurve(p.mode, p.toneRange)[p.x], p.y)
            << "mode " << p.mode << " range " << p.toneRange << " x " << p.x;

    for (int x = 0; x < 256; ++x)
    {
        // Adding 205 * 10 before the division and taking 10 off afterwards keeps the numerator
        // positive, so the integer division rounds down for small x too. x = 0 gives 2045 / 205 -
        // 10 = -1, clamped to 0; x = 205 gives 264 - 10 = 254.
        const int a3 = std::min(255, std::max(0, (255 * x - 5 + 205 * 10) / 205 - 10));
        EXPECT_EQ(GetToneCurve(keBlendModeToneA, 1)[x], a3) << x;
        // The ToneB curve is the ToneA curve mirrored in both axes. ToneA reaches 255 at 206, so
        // ToneB stays at 0 up to 49.
        EXPECT_EQ(GetToneCurve(keBlendModeToneB, 1)[x], 255 - GetToneCurve(keBlendModeToneA, 1)[255 - x]);
        EXPECT_EQ(GetToneCurve(keBlendModeToneA, 3)[x], 255 - GetToneCurve(keBlendModeToneB, 3)[255 - x]);
        // Each curve must never fall. At x = 0 the entry is compared with itself to stay inside
        // the table.
        for (int range : {1, 2, 3})
            for (int mode : {keBlendModeToneA, keBlendModeToneB})
                EXPECT_LE(GetToneCurve(mode, range)[x > 0 ? x - 1 : 0], GetToneCurve(mode, range)[x]);
    }
}

// ---- Worked cases ------------------------------------------------------------------

TEST_F(SpecialModeRowsTest, AddAndLinearBurnOverOpaqueDestinations)
{
    // Covers all 65536 pairs of values. The results must be exact, with no tolerance, since with
    // both alphas 255 the rounding only sees multiples of 255. For 200 and 100, Add gives 255 and
    // LinearBurn gives 45.
    std::vector<uint8_t> dst(256), src(256);
    for (int s = 0; s < 256; ++s)
    {
        for (int d = 0; d < 256; ++d)
        {
            dst[static_cast<size_t>(d)] = static_cast<uint8_t>(d);
            src[static_cast<size_t>(d)] = static_cast<uint8_t>(s);
        }
        std::vector<uint8_t> burnt = dst;
        CRowOpLayerBlend add(keBlendModeAdd), burn(keBlendModeLinearBurn);
        RunRow(AddRowGrey, add, keFormatGrey, dst.data(), keFormatGrey, src.data(), 256);
        RunRow(LinearBurnRowGrey, burn, keFormatGrey, burnt.data(), keFormatGrey, src.data(), 256);
        for (int d = 0; d < 256; ++d)
        {
            ASSERT_EQ(dst[static_cast<size_t>(d)], std::min(255, d + s)) << d << " " << s;
            ASSERT_EQ(burnt[static_cast<size_t>(d)], std::max(0, d + s - 255)) << d << " " << s;
        }
    }
}

TEST_F(SpecialModeRowsTest, WorkedPixels)
{
    struct SCase
    {
        int mode, toneRange, dstFormat, srcFormat;
        std::vector<uint8_t> dst, src, expected;
        bool keepDestAlpha;
    };
    // Two traces. Add of 255 over {255, 128}: the sum 97665 passes 255 * 128, so p is 128 and (128
    // * 130560) >> 16 is 255. ToneA over {100, 128}: x is 13005 + 12800 = 25805, p is 101 and the
    // straight value is 201.
    const SCase cases[] = {
        // Add keeps the premultiplied value within the destination alpha.
        {keBlendModeAdd, 0, keFormatGreyA, keFormatGrey, {255, 128}, {255}, {255, 128}, false},
        // LinearBurn clamps at the destination alpha too, instead of wrapping.
        {keBlendModeLinearBurn, 0, keFormatGreyA, keFormatGreyA, {255, 100}, {255, 255}, {255, 100}, false},
        // Add and LinearBurn clear a transparent destination's colour.
        {keBlendModeAdd, 0, keFormatBGRA, keFormatBGRA, {10, 20, 30, 0}, {1, 2, 3, 200}, {0, 0, 0, 0}, false},
        // Behind: an opaque destination stays; a transparent one takes the
        // source colour and alpha f, also with keepDestAlpha.
        {keBlendModeBehind, 0, keFormatBGRA, keFormatBGRA, {10, 20, 30, 255}, {1, 2, 3, 200}, {10, 20, 30, 255}, false},
        {keBlendModeBehind, 0, keFormatBGRA, keFormatBGRA, {10, 20, 30, 0}, {1, 2, 3, 200}, {1, 2, 3, 200}, true},
        {keBlendModeBehind, 0, keFormatGreyA, keFormatGrey, {0, 0}, {77}, {77, 255}, true},
        // Tone levels over an opaque 100.
        {keBlendModeToneA, 0, keFormatGrey, keFormatGreyA, {100}, {0, 255}, {151}, false},
        {keBlendModeToneB, 0, keFormatGrey, keFormatGreyA, {100}, {0, 255}, {49}, false},
        // Over a half-covered destination ToneA still lightens: the
        // premultiplied level is brought back to straight colour.
        {keBlendModeToneA, 0, keFormatGreyA, keFormatGreyA, {100, 128}, {0, 255}, {201, 128}, false},
        // ToneB counts its level where the destination is uncovered, so over
        // half coverage 100 comes out lighter.
        {keBlendModeToneB, 0, keFormatGreyA, keFormatGreyA, {100, 128}, {0, 255}, {251, 128}, false},
        // Tone curves.
        {keBlendModeToneB, 1, keFormatGrey, keFormatGreyA, {40}, {9, 255}, {0}, false},
        {keBlendModeToneB, 1, keFormatGrey, keFormatGreyA, {255}, {9, 255}, {255}, false},
        {keBlendModeToneB, 3, keFormatBGR, keFormatBGRA, {255, 255, 255}, {1, 2, 3, 255}, {205, 205, 205}, false},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(BlendPixel(c.mode, c.dstFormat, c.dst, c.srcFormat, c.src, c.toneRange, c.keepDestAlpha), c.expected)
            << "mode " << c.mode << " range " << c.toneRange;
}

TEST_F(SpecialModeRowsTest, ToneALightensEveryCoveredValue)
{
    // Source alpha 255 at full opacity: ToneA never darkens, whatever the
    // destination alpha (but for the last bit that un-premultiplying
    // truncates), and ToneB never lightens an opaque destination.
    for (int da = 0; da < 256; ++da)
    {
        // Interleaved colour and alpha: pixel d holds the value d with alpha da. The source colour
        // stays 0, as the level rows don't use it.
        std::vector<uint8_t> lighter(512), darker, src(512);
        for (int d = 0; d < 256; ++d)
        {
            lighter[static_cast<size_t>(2 * d)] = static_cast<uint8_t>(d);
            lighter[static_cast<size_t>(2 * d + 1)] = static_cast<uint8_t>(da);
            src[static_cast<size_t>(2 * d + 1)] = 255;
        }
        darker = lighter;
        CRowOpLayerBlend a(keBlendModeToneA), b(keBlendModeToneB);
        RunRow(ToneARowGrey, a, keFormatGreyA, lighter.data(), keFormatGreyA, src.data(), 256);
        RunRow(ToneBRowGrey, b, keFormatGreyA, darker.data(), keFormatGreyA, src.data(), 256);
        // da = 0 is left out because a transparent destination's colour goes to 0, which is darker
        // than any d above 0.
        for (int d = 0; da > 0 && d < 256; ++d)
        {
            // The one step of slack is really needed: for da = 9 and d = 255, p is 9 and (9 *
            // 1856853) >> 16 is 254.
            ASSERT_GE(lighter[static_cast<size_t>(2 * d)] + 1, d) << "Da " << da;
            // With an opaque destination ToneB gives d - 51, or 0 below that. With partial
            // coverage it may lighten, so nothing is asserted there.
            if (da == 255)
            {
                ASSERT_LE(darker[static_cast<size_t>(2 * d)], d);
            }
        }
    }
}

TEST_F(SpecialModeRowsTest, ToneRowsIgnoreTheSourceColour)
{
    CTestRng rng(21);
    BlendRangeTable table = RandomRanges(rng, 1, false, false);
    for (const SRowKind& k : kKinds)
    {
        if (k.kind != EKind::ToneA && k.kind != EKind::ToneB && k.kind != EKind::ToneACurve &&
            k.kind != EKind::ToneBCurve)
            continue;
        const bool curve = k.toneRange != 0;
        std::vector<uint8_t> first(4 * 40), src1(4 * 40), src2(4 * 40);
        FillRow(first.data(), FormatOf(keFormatBGRA), 40, rng);
        FillRow(src1.data(), FormatOf(keFormatBGRA), 40, rng);
        FillRow(src2.data(), FormatOf(keFormatBGRA), 40, rng);
        // The two sources must share their alpha, which does affect the result through f; only
        // their colours differ.
        for (int i = 0; i < 40; ++i)
            src2[static_cast<size_t>(4 * i + 3)] = src1[static_cast<size_t>(4 * i + 3)];
        std::vector<uint8_t> second = first;
        CRowOpLayerBlend op(k.mode);
        op.toneRange = k.toneRange;
        op.opacity = 190;
        // The curve rows get no table because their range weight comes from the source colour, and
        // the two results would then differ rightly.
        op.ranges = curve ? nullptr : &table;  // the level rows weigh the level, not the source
        RunRow(k.colour, op, keFormatBGRA, first.data(), keFormatBGRA, src1.data(), 40);
        RunRow(k.colour, op, keFormatBGRA, second.data(), keFormatBGRA, src2.data(), 40);
        EXPECT_EQ(first, second) << "mode " << k.mode;
    }
}

TEST_F(SpecialModeRowsTest, OnlyBehindWritesTheAlpha)
{
    CTestRng rng(4);
    for (const SRowKind& k : kKinds)
    {
        std::vector<uint8_t> dst(4 * 30), src(4 * 30);
        FillRow(dst.data(), FormatOf(keFormatBGRA), 30, rng);
        FillRow(src.data(), FormatOf(keFormatBGRA), 30, rng);
        const std::vector<uint8_t> before = dst;
        CRowOpLayerBlend op(k.mode);
        op.toneRange = k.toneRange;
        RunRow(k.colour, op, keFormatBGRA, dst.data(), keFormatBGRA, src.data(), 30);
        // One changed alpha is enough for Behind, while the other kinds must leave all 30
        // untouched. The Behind expectation needs a random pixel with an uncovered destination and
        // some source alpha.
        bool alphaChanged = false;
        for (int i = 0; i < 30; ++i)
            alphaChanged |= dst[static_cast<size_t>(4 * i + 3)] != before[static_cast<size_t>(4 * i + 3)];
        EXPECT_EQ(alphaChanged, k.kind == EKind::Behind) << "mode " << k.mode;
    }
}

// ---- Seeded digests --------------------------------------------------------------------

TEST_F(SpecialModeRowsTest, SeededDigestsPerRow)
{
    // Keys are mode, the toneRange of the kKinds entry and colour. A curve entry has the single
    // key 1 although its digest runs over curves 1, 2 and 3.
    CGoldenDigests goldens({
        {{21, 0, 0}, 0xa01f4b06u},
        {{21, 0, 1}, 0x2af58797u},
        {{22, 0, 0}, 0xce07ebd6u},
        {{22, 0, 1}, 0xe3210d6du},
        {{23, 0, 0}, 0x190cec19u},
        {{23, 0, 1}, 0x499ae984u},
        {{253, 0, 0}, 0x1bc71f74u},
        {{253, 0, 1}, 0x76028929u},
        {{254, 0, 0}, 0xb6fc0b69u},
        {{254, 0, 1}, 0x745e6844u},
        {{253, 1, 0}, 0xf6ad54aeu},
        {{253, 1, 1}, 0x373cf1fdu},
        {{254, 1, 0}, 0x11495220u},
        {{254, 1, 1}, 0xcaafeb06u},
    });
    for (const SRowKind& k : kKinds)
        for (bool colour : {false, true})
        {
            // Each entry and colour has its own seed: toneRange * 2 + colour stays below 4, so it
            // can't run into the next mode's step of 8. One digest can therefore change without
            // disturbing the others.
            CTestRng rng(0x5bu + static_cast<uint32_t>(k.mode * 8 + k.toneRange * 2 + colour));
            uint32_t h = kDigestBasis;
            for (int dstFormat : colour ? kColourFormats : kGreyFormats)
                for (int srcFormat : colour ? kColourFormats : kGreyFormats)
                    for (const SBlendParams& params : StandardParams())
                        for (int toneRange : {1, 2, 3})
                        {
                            const SFormat D = FormatOf(dstFormat), S = FormatOf(srcFormat);
                            CRowOpLayerBlend op(k.mode);
                            BlendRangeTable ranges;
                            ApplyParams(op, params, ranges, rng);
                            // The level rows keep 0 and just run three times on fresh random data.
                            op.toneRange = k.toneRange == 0 ? 0 : toneRange;
                            std::vector<uint8_t> dst(static_cast<size_t>(48 * D.PixelBytes()));
                            std::vector<uint8_t> src(static_cast<size_t>(48 * S.PixelBytes()));
                            FillRow(dst.data(), D, 48, rng);
                            FillRow(src.data(), S, 48, rng);
                            RunRow(colour ? k.colour : k.grey, op, dstFormat, dst.data(), srcFormat, src.data(), 48);
                            // The digest is chained over all formats, parameter sets and ranges,
                            // so the loop order, the order of random draws and the row length of
                            // 48 are all part of the stored values.
                            h = Digest(h, dst.data(), static_cast<int>(dst.size()));
                        }
            goldens.Check({k.mode, k.toneRange, colour ? 1 : 0}, h);
        }
}

}  // namespace
