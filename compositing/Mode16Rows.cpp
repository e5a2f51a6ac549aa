// The separable blend modes for 16-bit sources with alpha: tables and rows
// (GetMode16RowFn in compositing/LayerBlend.cpp binds them). One row template serves every mode and pair; each
// instantiation has its own named row.
#include "compositing/Mode16Rows.h"

#include <cstdint>

#include "compositing/LayerBlend.h"
#include "compositing/RangeWeights.h"
#include "core/PixelFormat.h"
#include "core/PixelLayout.h"
#include "core/PixelMath.h"
#include "core/SharedTables.h"

// ---- Tables -------------------------------------------------------------------

constexpr CRowOpTableEntry DarkenRow16Table[] = {
    {keFormatBGR_u16, keFormatBGRA_u16, keRowVariantPortable, DarkenRowBGR16BGRA16},
    {keFormatBGRA_u16, keFormatBGRA_u16, keRowVariantPortable, DarkenRowBGRA16BGRA16},
    {keFormatGrey_u16, keFormatGreyA_u16, keRowVariantPortable, DarkenRowGrey16GreyA16},
    {keFormatGreyA_u16, keFormatGreyA_u16, keRowVariantPortable, DarkenRowGreyA16GreyA16},
    {0, 0, 0, nullptr},
};

// Row order does not matter as long as each format pair occurs once, but the all-zero entry has to
// stay last: the header declares these arrays without a length, so code outside this file cannot
// take their size and needs the end marker.
constexpr CRowOpTableEntry LightenRow16Table[] = {
    {keFormatBGR_u16, keFormatBGRA_u16, keRowVariantPortable, LightenRowBGR16BGRA16},
    {keFormatBGRA_u16, keFormatBGRA_u16, keRowVariantPortable, LightenRowBGRA16BGRA16},
    {keFormatGrey_u16, keFormatGreyA_u16, keRowVariantPortable, LightenRowGrey16GreyA16},
    {keFormatGreyA_u16, keFormatGreyA_u16, keRowVariantPortable, LightenRowGreyA16GreyA16},
    {0, 0, 0, nullptr},
};

// All rows share one function signature, so an entry that names the row of another pair or mode
// still compiles. The format columns must match the row's name, because the row casts the pixel
// pointers to its own layouts and steps by their channel counts without checking the formats.
constexpr CRowOpTableEntry MultiplyRow16Table[] = {
    {keFormatBGR_u16, keFormatBGRA_u16, keRowVariantPortable, MultiplyRowBGR16BGRA16},
    {keFormatBGRA_u16, keFormatBGRA_u16, keRowVariantPortable, MultiplyRowBGRA16BGRA16},
    {keFormatGrey_u16, keFormatGreyA_u16, keRowVariantPortable, MultiplyRowGrey16GreyA16},
    {keFormatGreyA_u16, keFormatGreyA_u16, keRowVariantPortable, MultiplyRowGreyA16GreyA16},
    {0, 0, 0, nullptr},
};

// Every source format listed has alpha, since Mode16Row reads s[S::kAlpha] for each pixel. A
// source without alpha cannot be served by adding an entry here alone.
constexpr CRowOpTableEntry ScreenRow16Table[] = {
    {keFormatBGR_u16, keFormatBGRA_u16, keRowVariantPortable, ScreenRowBGR16BGRA16},
    {keFormatBGRA_u16, keFormatBGRA_u16, keRowVariantPortable, ScreenRowBGRA16BGRA16},
    {keFormatGrey_u16, keFormatGreyA_u16, keRowVariantPortable, ScreenRowGrey16GreyA16},
    {keFormatGreyA_u16, keFormatGreyA_u16, keRowVariantPortable, ScreenRowGreyA16GreyA16},
    {0, 0, 0, nullptr},
};

constexpr CRowOpTableEntry OverlayRow16Table[] = {
    {keFormatBGR_u16, keFormatBGRA_u16, keRowVariantPortable, OverlayRowBGR16BGRA16},
    {keFormatBGRA_u16, keFormatBGRA_u16, keRowVariantPortable, OverlayRowBGRA16BGRA16},
    {keFormatGrey_u16, keFormatGreyA_u16, keRowVariantPortable, OverlayRowGrey16GreyA16},
    {keFormatGreyA_u16, keFormatGreyA_u16, keRowVariantPortable, OverlayRowGreyA16GreyA16},
    {0, 0, 0, nullptr},
};

// The entries mirror the Overlay table. The two modes differ only in whether the source or the
// destination picks the branch of G, so a mixed-up row name would show only in the picture.
constexpr CRowOpTableEntry HardLightRow16Table[] = {
    {keFormatBGR_u16, keFormatBGRA_u16, keRowVariantPortable, HardLightRowBGR16BGRA16},
    {keFormatBGRA_u16, keFormatBGRA_u16, keRowVariantPortable, HardLightRowBGRA16BGRA16},
    {keFormatGrey_u16, keFormatGreyA_u16, keRowVariantPortable, HardLightRowGrey16GreyA16},
    {keFormatGreyA_u16, keFormatGreyA_u16, keRowVariantPortable, HardLightRowGreyA16GreyA16},
    {0, 0, 0, nullptr},
};

// These rows read and write 16-bit channels like the others, although the mode itself works on the
// high bytes (see SoftLight16).
constexpr CRowOpTableEntry SoftLightRow16Table[] = {
    {keFormatBGR_u16, keFormatBGRA_u16, keRowVariantPortable, SoftLightRowBGR16BGRA16},
    {keFormatBGRA_u16, keFormatBGRA_u16, keRowVariantPortable, SoftLightRowBGRA16BGRA16},
    {keFormatGrey_u16, keFormatGreyA_u16, keRowVariantPortable, SoftLightRowGrey16GreyA16},
    {keFormatGreyA_u16, keFormatGreyA_u16, keRowVariantPortable, SoftLightRowGreyA16GreyA16},
    {0, 0, 0, nullptr},
};

constexpr CRowOpTableEntry DifferenceRow16Table[] = {
    {keFormatBGR_u16, keFormatBGRA_u16, keRowVariantPortable, DifferenceRowBGR16BGRA16},
    {keFormatBGRA_u16, keFormatBGRA_u16, keRowVariantPortable, DifferenceRowBGRA16BGRA16},
    {keFormatGrey_u16, keFormatGreyA_u16, keRowVariantPortable, DifferenceRowGrey16GreyA16},
    {keFormatGreyA_u16, keFormatGreyA_u16, keRowVariantPortable, DifferenceRowGreyA16GreyA16},
    {0, 0, 0, nullptr},
};

constexpr CRowOpTableEntry DodgeRow16Table[] = {
    {keFormatBGR_u16, keFormatBGRA_u16, keRowVariantPortable, DodgeRowBGR16BGRA16},
    {keFormatBGRA_u16, keFormatBGRA_u16, keRowVariantPortable, DodgeRowBGRA16BGRA16},
    {keFormatGrey_u16, keFormatGreyA_u16, keRowVariantPortable, DodgeRowGrey16GreyA16},
    {keFormatGreyA_u16, keFormatGreyA_u16, keRowVariantPortable, DodgeRowGreyA16GreyA16},
    {0, 0, 0, nullptr},
};

constexpr CRowOpTableEntry BurnRow16Table[] = {
    {keFormatBGR_u16, keFormatBGRA_u16, keRowVariantPortable, BurnRowBGR16BGRA16},
    {keFormatBGRA_u16, keFormatBGRA_u16, keRowVariantPortable, BurnRowBGRA16BGRA16},
    {keFormatGrey_u16, keFormatGreyA_u16, keRowVariantPortable, BurnRowGrey16GreyA16},
    {keFormatGreyA_u16, keFormatGreyA_u16, keRowVariantPortable, BurnRowGreyA16GreyA16},
    {0, 0, 0, nullptr},
};

// As with its siblings, the constexpr array is visible to other files only because the header has
// already declared it extern; constexpr alone would give it internal linkage.
constexpr CRowOpTableEntry ExclusionRow16Table[] = {
    {keFormatBGR_u16, keFormatBGRA_u16, keRowVariantPortable, ExclusionRowBGR16BGRA16},
    {keFormatBGRA_u16, keFormatBGRA_u16, keRowVariantPortable, ExclusionRowBGRA16BGRA16},
    {keFormatGrey_u16, keFormatGreyA_u16, keRowVariantPortable, ExclusionRowGrey16GreyA16},
    {keFormatGreyA_u16, keFormatGreyA_u16, keRowVariantPortable, ExclusionRowGreyA16GreyA16},
    {0, 0, 0, nullptr},
};
// ---- Rows ---------------------------------------------------------------------

namespace
{

// The four pairs: destination layout, source layout, range weight.
struct PairBGR16BGRA16
{
    using D = LayoutBGR16;
    using S = LayoutBGRA16;
    // Bound at compile time and called as Weight(d, s, ranges, f). It must be the function for
    // these same two layouts, because it receives the raw channel pointers of the current pixel.
    static constexpr auto Weight = RangeWeightBGR16BGRA16;
};

// D and S are the same layout here, so both pointers advance equally and the destination alpha is
// read and, unless it is kept, written.
struct PairBGRA16BGRA16
{
    using D = LayoutBGRA16;
    using S = LayoutBGRA16;
    static constexpr auto Weight = RangeWeightBGRA16BGRA16;
};

// D has no alpha, which fixes Da at 65535 in the row. Then u = 65535 + f - f = 65535 for every f,
// and k = 255.
struct PairGrey16GreyA16
{
    using D = LayoutGrey16;
    using S = LayoutGreyA16;
    static constexpr auto Weight = RangeWeightGrey16GreyA16;
};

struct PairGreyA16GreyA16
{
    using D = LayoutGreyA16;
    using S = LayoutGreyA16;
    static constexpr auto Weight = RangeWeightGreyA16GreyA16;
};

// How a mode computes a channel.
enum class EMode16Kind
{
    // The only kind that calls Mode::G. The other kinds' branches are chosen with if constexpr, so
    // their mode structs need no G at all.
    Mix,         // m = Lerp8(d, G(d, s), e)
    // Opacity scales the source instead of the result: a source scaled to 0 gives m = d, so the
    // effect still fades out as O falls.
    Difference,  // m = |d - ((s * e) >> 16)|
    // Handled by Dodge16, which takes opacity and source alpha through f and the destination's
    // share through k; the d', s' mixing is bypassed.
    Dodge,
    // Handled by Burn16 with the same inputs as Dodge.
    Burn,
    // Handled by SoftLight16. The one kind that needs the square-root table, and the one that uses
    // Da and r directly.
    SoftLight,
};

// Mode results G(d, s) on 16-bit values.
struct ModeDarken
{
    static constexpr EMode16Kind kKind = EMode16Kind::Mix;
    // The smaller value wins, channel by channel, so a result pixel can combine channels of both
    // inputs: d = (10, 90), s = (50, 20) gives (10, 20).
    static uint32_t G(uint32_t d, uint32_t s) { return d < s ? d : s; }
};

struct ModeLighten
{
    static constexpr EMode16Kind kKind = EMode16Kind::Mix;
    // The larger value wins per channel; s = 0 therefore returns d unchanged.
    static uint32_t G(uint32_t d, uint32_t s) { return d > s ? d : s; }
};

struct ModeMultiply
{
    static constexpr EMode16Kind kKind = EMode16Kind::Mix;
    // s = 65535 returns d and s = 0 returns 0. The product can reach 65535 * 65535 = 4294836225,
    // just under the 32-bit limit, so it is formed in 64 bits.
    static uint32_t G(uint32_t d, uint32_t s) { return Round65535(uint64_t{d} * s); }
};

struct ModeScreen
{
    static constexpr EMode16Kind kKind = EMode16Kind::Mix;
    // Multiply on inverted values, inverted back: s = 0 returns d, s = 65535 returns 65535. Both
    // subtractions stay non-negative because channels never exceed 65535.
    static uint32_t G(uint32_t d, uint32_t s) { return 65535u - Round65535(uint64_t{65535u - s} * (65535u - d)); }
};

// The products below are at most 32767 * 65535 and fit 32 bits.
struct ModeOverlay
{
    static constexpr EMode16Kind kKind = EMode16Kind::Mix;
    // The destination picks the branch. Dark values multiply at double strength: d = 16384, s =
    // 65535 gives 32767. Light values do the same on inverted inputs.
    static uint32_t G(uint32_t d, uint32_t s)
    {
        // Shifting by 15 stands for 2 / 65536, not 2 / 65535, so the halves do not meet exactly:
        // with s = 0, d = 32767 gives 0 and d = 32768 gives 65535 - 65533 = 2. The ends hold: d =
        // 0 stays 0 and d = 65535 stays 65535.
        return d < 32768u ? (d * s) >> 15 : 65535u - (((65535u - d) * (65535u - s)) >> 15);
    }
};

struct ModeHardLight
{
    static constexpr EMode16Kind kKind = EMode16Kind::Mix;
    // Overlay with the roles swapped: G(d, s) here equals ModeOverlay::G(s, d).
    static uint32_t G(uint32_t d, uint32_t s)
    {
        // A source of 0 gives 0 and one of 65535 gives 65535, whatever d is. Around the middle, s
        // = 32768 is nearly neutral: d = 49152 gives 65535 - ((16383 * 32767) >> 15) = 49153.
        return s < 32768u ? (d * s) >> 15 : 65535u - (((65535u - d) * (65535u - s)) >> 15);
    }
};

struct ModeExclusion
{
    static constexpr EMode16Kind kKind = EMode16Kind::Mix;
    // s = 0 returns d, and s = 65535 returns 65535 - d, for example 49151 for d = 16384.
    static uint32_t G(uint32_t d, uint32_t s)
    {
        // The two products never peak together: their sum is at most 65535 * 65535, so the rounded
        // quotient stays within 16 bits.
        return Round65535(uint64_t{65535u - s} * d + uint64_t{65535u - d} * s);
    }
};

struct ModeDifference
{
    // No G: Mode16Row computes |d - scaled s| itself, because it needs e before the subtraction.
    static constexpr EMode16Kind kKind = EMode16Kind::Difference;
};

struct ModeDodge
{
    static constexpr EMode16Kind kKind = EMode16Kind::Dodge;
};

struct ModeBurn
{
    static constexpr EMode16Kind kKind = EMode16Kind::Burn;
};

struct ModeSoftLight
{
    // Also makes Mode16Row fetch the square-root table, which no other kind does.
    static constexpr EMode16Kind kKind = EMode16Kind::SoftLight;
};

// Dodge with t = Round65535(s * f), n = d * k * 257 (at most 65535 * 255 * 257,
// within 32 bits): 0 when n = 0, 65535 when t = 65535, else min(65535, n / (65535 - t)).
inline uint32_t Dodge16(uint32_t d, uint32_t s, uint32_t f, uint32_t k)
{
    // Opacity and source alpha enter here: a smaller f lowers t, which raises the divisor and
    // weakens the brightening.
    const uint32_t t = Round65535(uint64_t{s} * f);
    // k * 257 widens the 0..255 ratio to 0..65535, so an opaque destination (k = 255) gives n = d
    // * 65535. A k above 255 could overflow the 32 bits.
    const uint32_t n = d * k * 257u;
    // Must come before the test of t: a black destination stays black even under a full white
    // source.
    if (n == 0)
        return 0;
    // Keeps the divisor below at 1 or more.
    if (t == 65535u)
        return 65535u;
    // With k = 255, f = 65535 and s = 32768, t is 32768 and the divisor 32767: d = 16384 gives
    // 32768, while d = 40000 gives 80001, which is clipped to 65535.
    const uint32_t q = n / (65535u - t);
    return q < 65535u ? q : 65535u;
}

// Burn with t = Round65535((65535 - s) * f), n = (65535 - d) * k * 257:
// 65535 when n = 0, 0 when t = 65535, else q = n / (65535 - t) and
// 65535 - q when q < 65536, else 0.
inline uint32_t Burn16(uint32_t d, uint32_t s, uint32_t f, uint32_t k)
{
    // Burn is Dodge on inverted values: the result equals 65535 - Dodge16(65535 - d, 65535 - s, f,
    // k), so a change to one function normally needs its mirror in the other.
    const uint32_t t = Round65535(uint64_t{65535u - s} * f);
    const uint32_t n = (65535u - d) * k * 257u;
    // Tested first so that a white destination stays white even under a full black source, where t
    // is 65535.
    if (n == 0)
        return 65535u;
    if (t == 65535u)
        return 0;
    // With k = 255, f = 65535, s = 32767 and d = 49151, t is 32768, n = 16384 * 65535 and q =
    // 32768, so the result is 32767. A darker d = 10000 gives q = 111071, which ends as 0.
    const uint32_t q = n / (65535u - t);
    return q < 65536u ? 65535u - q : 0u;
}

// Soft Light on the high bytes d8, s8 and a8 = Da >> 8, with the square-root
// table S:
//   y = (d8 - 128) * a8 + 32768, b = (y + (y >> 8)) >> 8
//   s8 <= 128: g = Round255((255 - 2 s8) * Round255(b * b) + 2 s8 * b)
//   else       g = Round255(2 * ((s8 - 128) * S[b] + (255 - s8) * b))
//   channel = 257 * Lerp8(d8, g, r): an 8-bit result widened.
inline uint32_t SoftLight16(uint32_t d, uint32_t s, uint32_t da, uint32_t r, const uint8_t* sqrtTable)
{
    // Signed, because d8 - 128 below is negative for dark destinations.
    const int32_t d8 = static_cast<int32_t>(d >> 8);
    const int32_t s8 = static_cast<int32_t>(s >> 8);
    const int32_t a8 = static_cast<int32_t>(da >> 8);
    // Pulls the destination towards mid-grey as its alpha falls: a8 = 0 gives y = 32768 and b =
    // 128 whatever d8 is.
    const int32_t y = (d8 - 128) * a8 + 32768;  // 128 .. 65153
    // A rounded division by 255 without a divide. At a8 = 255, y = 255 * d8 + 128 and b equals d8
    // exactly; over the whole range b stays within 0..255, so it can index the table.
    const uint32_t b = static_cast<uint32_t>((y + (y >> 8)) >> 8);
    uint32_t g;
    // The darkening half. With s8 = 64 and b = 200, Round255(b * b) is 157, x = 127 * 157 + 128 *
    // 200 = 45539 and g = 179.
    if (s8 <= 128)
    {
        // Non-negative: at s8 = 128 it is 256 b - Round255(b * b).
        const int32_t x = (255 - 2 * s8) * static_cast<int32_t>(Round255(b * b)) + 2 * s8 * static_cast<int32_t>(b);
        g = Round255(static_cast<uint32_t>(x));
    }
    else
    {
        // Blends b towards its table value. The two weights always add up to 254 (s8 = 192: 128
        // and 126), so the sum is at most 254 * 255 and fits easily.
        g = Round255(2u * ((static_cast<uint32_t>(s8) - 128u) * sqrtTable[b] + (255u - static_cast<uint32_t>(s8)) * b));
    }
    // Multiplying by 257 maps 255 to 65535, but the destination's low byte is lost even when g
    // equals d8: d = 4660 has d8 = 18 and is stored as 4626.
    return 257u * static_cast<uint32_t>(Lerp8(d8, static_cast<int32_t>(g), r));
}

// One pixel of the family, for each of the dst.count pixels:
//   e = O * 257 + 1; f = (Sa * e) >> 16, weighted by the pair's range weight
//   when ranges are in force; f = 0 leaves the pixel
//   u = Da + f - Round65535(Da * f); r = MixRatio(f, u)
//   mixing modes: Da = 0 gives Lerp8(d, s, r); otherwise m (see EMode16Kind),
//     d' = Lerp8(d, m, Sa + 1), s' = Lerp8(s, m, Da + 1), channel = Lerp8(d', s', r)
//   Dodge, Burn (k = Da * 255 / u) and Soft Light: their own channel, Da = 0 included
//   alpha = u unless keepDestAlpha (destinations with alpha only).
template <class Pair, class Mode>
void Mode16Row(const CRowOp* context, const CRowPair* pair)
{
    using D = typename Pair::D;
    using S = typename Pair::S;
    // Unchecked cast: the context must really be a CRowOpLayerBlend, which holds when the row is
    // bound through the layer-blend tables.
    const auto* op = static_cast<const CRowOpLayerBlend*>(context);
    // The weight scale runs to 65536, so O = 255 gives 255 * 257 + 1 = 65536 and leaves a value
    // unchanged after the 16-bit shift.
    const uint32_t e = AlphaWeight(BlendRowOpacity(op->opacity));
    // Decided once per row; a null pointer afterwards means that the weighting step is skipped.
    const BlendRangeTable* ranges = BlendRangesInForce(op->ranges) ? op->ranges : nullptr;
    const bool keepAlpha = op->keepDestAlpha;
    // Stays null for the other modes, which never read it.
    const uint8_t* sqrtTable = nullptr;
    if constexpr (Mode::kKind == EMode16Kind::SoftLight)
        sqrtTable = GetSqrtTable();
    uint16_t* d = LayoutPixels<D>(pair->dst.pixels);
    const uint16_t* s = LayoutPixels<S>(pair->src.pixels);
    // The destination's count drives the loop, so the source row must hold at least as many
    // pixels. Each pointer steps by its own layout's channel count.
    for (int i = 0; i < pair->dst.count; ++i, d += D::kChannels, s += S::kChannels)
    {
        const uint32_t sa = s[S::kAlpha];
        // At O = 128, e = 32897 and a full alpha of 65535 becomes 32896.
        uint32_t f = ScaleBy1616(sa, e);
        if (ranges != nullptr)
            f = Pair::Weight(d, s, ranges, f);
        // Besides leaving colour and alpha alone, this keeps u above 0: with Da = 0 and f = 0 the
        // division for k would be by zero.
        if (f == 0)
            continue;
        // An ordinary conditional, not if constexpr, so D::kAlpha has to exist even in layouts
        // without alpha.
        const uint32_t da = D::kHasAlpha ? d[D::kAlpha] : 65535u;
        // Union of the two coverages: Da = 32768 and f = 32768 give 65536 - 16384 = 49152, never
        // less than either input.
        const uint32_t u = da + f - Round65535(uint64_t{da} * f);
        // The source's share of the union, two thirds in that example.
        const uint32_t r = MixRatio(f, u);
        // The destination's share on a 0..255 scale, 170 in that example, used by Dodge and Burn
        // only. It truncates, so a very small Da beside a large u gives 0. As u is at least Da, k
        // never exceeds 255.
        const uint32_t k = da * 255u / u;
        // Colours only, with one index for both pixels, so D and S must keep their colours in the
        // same order.
        for (int c = 0; c < D::kColours; ++c)
        {
            const uint32_t dc = d[c];
            const uint32_t sc = s[c];
            uint32_t out;
            if constexpr (Mode::kKind == EMode16Kind::Dodge)
                out = Dodge16(dc, sc, f, k);
            else if constexpr (Mode::kKind == EMode16Kind::Burn)
                out = Burn16(dc, sc, f, k);
            else if constexpr (Mode::kKind == EMode16Kind::SoftLight)
                out = SoftLight16(dc, sc, da, r, sqrtTable);
            else if (da == 0)
                out = static_cast<uint32_t>(Lerp8(dc, sc, r));
            else
            {
                // Reached only with Da above 0. At Da = 0 there is no destination colour to
                // combine with, so the source was mixed in without the mode.
                uint32_t m;
                if constexpr (Mode::kKind == EMode16Kind::Difference)
                {
                    // At O = 128, s = 40000 scales to 20078, and d = 10000 gives m = 10078; at O =
                    // 255 it would be 30000.
                    const uint32_t scaled = ScaleBy1616(sc, e);
                    // Ordered subtraction, as the unsigned values would wrap if the larger were
                    // taken from the smaller.
                    m = dc > scaled ? dc - scaled : scaled - dc;
                }
                else
                {
                    // Opacity moves m from d towards the mode's result; at O = 255, m is G itself.
                    m = static_cast<uint32_t>(Lerp8(dc, Mode::G(dc, sc), e));
                }
                // Uses the source's own alpha, not f, since opacity is already in m. Adding 1
                // turns 65535 into the full weight 65536, so an opaque source gives d' = m.
                const int32_t dm = Lerp8(dc, m, sa + 1u);
                // Likewise the source takes on the mode's result only as far as the destination
                // covers it; an opaque destination gives s' = m.
                const int32_t sm = Lerp8(sc, m, da + 1u);
                // If both alphas are 65535, d' and s' are both m and r no longer matters; opacity
                // then acts through m alone.
                out = static_cast<uint32_t>(Lerp8(dm, sm, r));
            }
            d[c] = static_cast<uint16_t>(out);
        }
        // Keeping the alpha skips only this store: the colours above were still mixed with the r
        // derived from u.
        if (D::kHasAlpha && !keepAlpha)
            d[D::kAlpha] = static_cast<uint16_t>(u);
    }
}

}  // namespace

// Named rows: mode, then the pair.

// clang-format off
void DarkenRowBGR16BGRA16(const CRowOp* c, const CRowPair* p) { Mode16Row<PairBGR16BGRA16, ModeDarken>(c, p); }
void DarkenRowBGRA16BGRA16(const CRowOp* c, const CRowPair* p) { Mode16Row<PairBGRA16BGRA16, ModeDarken>(c, p); }
// With Da fixed at 65535, the Da = 0 branch is never taken and no alpha is written.
void DarkenRowGrey16GreyA16(const CRowOp* c, const CRowPair* p) { Mode16Row<PairGrey16GreyA16, ModeDarken>(c, p); }
void DarkenRowGreyA16GreyA16(const CRowOp* c, const CRowPair* p) { Mode16Row<PairGreyA16GreyA16, ModeDarken>(c, p); }
// clang-format on

// clang-format off
void LightenRowBGR16BGRA16(const CRowOp* c, const CRowPair* p) { Mode16Row<PairBGR16BGRA16, ModeLighten>(c, p); }
void LightenRowBGRA16BGRA16(const CRowOp* c, const CRowPair* p) { Mode16Row<PairBGRA16BGRA16, ModeLighten>(c, p); }
void LightenRowGrey16GreyA16(const CRowOp* c, const CRowPair* p) { Mode16Row<PairGrey16GreyA16, ModeLighten>(c, p); }
void LightenRowGreyA16GreyA16(const CRowOp* c, const CRowPair* p) { Mode16Row<PairGreyA16GreyA16, ModeLighten>(c, p); }
// clang-format on

// clang-format off
void MultiplyRowBGR16BGRA16(const CRowOp* c, const CRowPair* p) { Mode16Row<PairBGR16BGRA16, ModeMultiply>(c, p); }
void MultiplyRowBGRA16BGRA16(const CRowOp* c, const CRowPair* p) { Mode16Row<PairBGRA16BGRA16, ModeMultiply>(c, p); }
void MultiplyRowGrey16GreyA16(const CRowOp* c, const CRowPair* p) { Mode16Row<PairGrey16GreyA16, ModeMultiply>(c, p); }
void MultiplyRowGreyA16GreyA16(const CRowOp* c, const CRowPair* p) { Mode16Row<PairGreyA16GreyA16, ModeMultiply>(c, p); }
// clang-format on

// clang-format off
void ScreenRowBGR16BGRA16(const CRowOp* c, const CRowPair* p) { Mode16Row<PairBGR16BGRA16, ModeScreen>(c, p); }
void ScreenRowBGRA16BGRA16(const CRowOp* c, const CRowPair* p) { Mode16Row<PairBGRA16BGRA16, ModeScreen>(c, p); }
void ScreenRowGrey16GreyA16(const CRowOp* c, const CRowPair* p) { Mode16Row<PairGrey16GreyA16, ModeScreen>(c, p); }
void ScreenRowGreyA16GreyA16(const CRowOp* c, const CRowPair* p) { Mode16Row<PairGreyA16GreyA16, ModeScreen>(c, p); }
// clang-format on

// clang-format off
void OverlayRowBGR16BGRA16(const CRowOp* c, const CRowPair* p) { Mode16Row<PairBGR16BGRA16, ModeOverlay>(c, p); }
void OverlayRowBGRA16BGRA16(const CRowOp* c, const CRowPair* p) { Mode16Row<PairBGRA16BGRA16, ModeOverlay>(c, p); }
// The destination's grey value alone picks the dark or light formula.
void OverlayRowGrey16GreyA16(const CRowOp* c, const CRowPair* p) { Mode16Row<PairGrey16GreyA16, ModeOverlay>(c, p); }
void OverlayRowGreyA16GreyA16(const CRowOp* c, const CRowPair* p) { Mode16Row<PairGreyA16GreyA16, ModeOverlay>(c, p); }
// clang-format on

// clang-format off
void HardLightRowBGR16BGRA16(const CRowOp* c, const CRowPair* p) { Mode16Row<PairBGR16BGRA16, ModeHardLight>(c, p); }
void HardLightRowBGRA16BGRA16(const CRowOp* c, const CRowPair* p) { Mode16Row<PairBGRA16BGRA16, ModeHardLight>(c, p); }
// Here the source's grey value picks the formula.
void HardLightRowGrey16GreyA16(const CRowOp* c, const CRowPair* p) { Mode16Row<PairGrey16GreyA16, ModeHardLight>(c, p); }
void HardLightRowGreyA16GreyA16(const CRowOp* c, const CRowPair* p) { Mode16Row<PairGreyA16GreyA16, ModeHardLight>(c, p); }
// clang-format on

// clang-format off
void SoftLightRowBGR16BGRA16(const CRowOp* c, const CRowPair* p) { Mode16Row<PairBGR16BGRA16, ModeSoftLight>(c, p); }
void SoftLightRowBGRA16BGRA16(const CRowOp* c, const CRowPair* p) { Mode16Row<PairBGRA16BGRA16, ModeSoftLight>(c, p); }
// Da is fixed, so a8 = 255 and b is simply the destination's high byte.
void SoftLightRowGrey16GreyA16(const CRowOp* c, const CRowPair* p) { Mode16Row<PairGrey16GreyA16, ModeSoftLight>(c, p); }
void SoftLightRowGreyA16GreyA16(const CRowOp* c, const CRowPair* p) { Mode16Row<PairGreyA16GreyA16, ModeSoftLight>(c, p); }
// clang-format on

// clang-format off
void DifferenceRowBGR16BGRA16(const CRowOp* c, const CRowPair* p) { Mode16Row<PairBGR16BGRA16, ModeDifference>(c, p); }
void DifferenceRowBGRA16BGRA16(const CRowOp* c, const CRowPair* p) { Mode16Row<PairBGRA16BGRA16, ModeDifference>(c, p); }
void DifferenceRowGrey16GreyA16(const CRowOp* c, const CRowPair* p) { Mode16Row<PairGrey16GreyA16, ModeDifference>(c, p); }
void DifferenceRowGreyA16GreyA16(const CRowOp* c, const CRowPair* p) { Mode16Row<PairGreyA16GreyA16, ModeDifference>(c, p); }
// clang-format on

// clang-format off
void DodgeRowBGR16BGRA16(const CRowOp* c, const CRowPair* p) { Mode16Row<PairBGR16BGRA16, ModeDodge>(c, p); }
void DodgeRowBGRA16BGRA16(const CRowOp* c, const CRowPair* p) { Mode16Row<PairBGRA16BGRA16, ModeDodge>(c, p); }
// k is always 255 for this pair, so n is d * 65535.
void DodgeRowGrey16GreyA16(const CRowOp* c, const CRowPair* p) { Mode16Row<PairGrey16GreyA16, ModeDodge>(c, p); }
void DodgeRowGreyA16GreyA16(const CRowOp* c, const CRowPair* p) { Mode16Row<PairGreyA16GreyA16, ModeDodge>(c, p); }
// clang-format on

// clang-format off
void BurnRowBGR16BGRA16(const CRowOp* c, const CRowPair* p) { Mode16Row<PairBGR16BGRA16, ModeBurn>(c, p); }
// Da = 0 makes k 0, so n = 0 and Burn16 returns 65535 for each colour, whatever the source holds;
// Dodge returns 0 in the same case.
void BurnRowBGRA16BGRA16(const CRowOp* c, const CRowPair* p) { Mode16Row<PairBGRA16BGRA16, ModeBurn>(c, p); }
void BurnRowGrey16GreyA16(const CRowOp* c, const CRowPair* p) { Mode16Row<PairGrey16GreyA16, ModeBurn>(c, p); }
void BurnRowGreyA16GreyA16(const CRowOp* c, const CRowPair* p) { Mode16Row<PairGreyA16GreyA16, ModeBurn>(c, p); }
// clang-format on

// clang-format off
void ExclusionRowBGR16BGRA16(const CRowOp* c, const CRowPair* p) { Mode16Row<PairBGR16BGRA16, ModeExclusion>(c, p); }
void ExclusionRowBGRA16BGRA16(const CRowOp* c, const CRowPair* p) { Mode16Row<PairBGRA16BGRA16, ModeExclusion>(c, p); }
void ExclusionRowGrey16GreyA16(const CRowOp* c, const CRowPair* p) { Mode16Row<PairGrey16GreyA16, ModeExclusion>(c, p); }
void ExclusionRowGreyA16GreyA16(const CRowOp* c, const CRowPair* p) { Mode16Row<PairGreyA16GreyA16, ModeExclusion>(c, p); }
// clang-format on
