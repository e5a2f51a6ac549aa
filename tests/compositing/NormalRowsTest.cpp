// Normal-mode rows: row choice, every row against a scalar reference, the
// indexed row, worked cases and seeded digests.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "BlendRowHarness.h"
#include "BlendRowReference.h"
#include "BlendTestTables.h"
#include "compositing/LayerBlend.h"
#include "compositing/NormalRows.h"
#include "compositing/RangeWeights.h"
#include "core/RowBlendRows.h"
#include "core/RowCopy.h"
#include "core/RowOpExecutor.h"

using namespace blendrow;

namespace
{

// ---- Reference ------------------------------------------------------------------

// The Normal table rows.
void RefTableRow(const CRowOpLayerBlend& op, const SFormat& D, uint8_t* dst, const SFormat& S, const uint8_t* src,
                 int count)
{
    // Ranges change both how the weight starts and whether RefWeight is applied, so this is
    // settled once for the row.
    const bool ranges = RangesInForce(op);
    for (int i = 0; i < count; ++i)
    {
        // Source alpha is brought to the destination's depth first, so f, da and u below share one
        // scale even when the two formats differ in depth.
        const uint32_t sa = RefDepth(Get(src, S, i, S.colours), S, D);
        // Alpha passes through unscaled only in the plain case. With ranges or keepDestAlpha the
        // product with opacity is taken and rounded even at opacity 255.
        uint32_t f = (!ranges && !op.keepDestAlpha && op.opacity == 255)
                         ? sa
                         : RefRound255(sa * static_cast<uint32_t>(op.opacity));
        if (ranges)
            f = RefWeight(dst, D, src, S, i, *op.ranges, f);
        // This test must follow RefWeight, because ranges can bring a non-zero weight down to 0.
        // Such a pixel keeps both its colour and its alpha.
        if (f == 0)
            continue;
        const uint32_t da = Alpha(dst, D, i);
        // Union of the two coverages: da + f less their rounded product. For da 100 and f 128 in 8
        // bits that is 228 - 50 = 178.
        const uint32_t u = da + f - (D.wide ? RefRound65535(uint64_t{da} * f) : RefRound255(da * f));
        // The source's share of the union in 16.16, rounded by adding u / 2. With da 255 and f
        // 128, u is 255 and r is (127 + 8388608) / 255 = 32897. Over a fully transparent
        // destination f equals u, and 65536 takes the source colour outright.
        const uint64_t r = f == u ? 65536 : (u == 0 ? 0 : (u / 2 + (uint64_t{f} << 16)) / u);
        for (int c = 0; c < D.colours; ++c)
            Set(dst, D, i, c, RefMix(Get(dst, D, i, c), RefDepth(Get(src, S, i, c), S, D), r));
        // With keepDestAlpha the colours above were still mixed by the union's share; only the
        // store of u is left out.
        if (D.alpha && !op.keepDestAlpha)
            Set(dst, D, i, D.colours, u);
    }
}

// The specialised rows without alpha in the destination.
void RefSpecialRow(const CRowOpLayerBlend& op, bool opaque, const SFormat& D, uint8_t* dst, const SFormat& S,
                   const uint8_t* src, int count)
{
    for (int i = 0; i < count; ++i)
    {
        // Alpha is read without a depth change and the colours below are too, so this model holds
        // only for pairs where source and destination have the same depth.
        const uint32_t sa = Get(src, S, i, S.colours);
        // The opaque form ignores op.opacity, and neither form looks at ranges or keepDestAlpha.
        // Choosing a row that suits the operation is left to the selection.
        const uint32_t a = opaque ? sa : RefRound255(sa * static_cast<uint32_t>(op.opacity));
        if (a == 0)
            continue;
        // Full alpha has to reach 65536 so that the source is copied exactly. The formulas get
        // there as well: 255 * 257 + 1 in 8 bits and 65535 + 1 in 16 bits.
        const uint64_t w = opaque && a == S.Max() ? 65536 : (D.wide ? a + 1 : a * 257 + 1);
        for (int c = 0; c < D.colours; ++c)
            Set(dst, D, i, c, RefMix(Get(dst, D, i, c), Get(src, S, i, c), w));
    }
}

// Scans the whole palette for the smallest squared distance. Entries are four bytes in the order
// blue, green, red, and the fourth byte is ignored. The largest distance, 3 * 255 * 255 = 195075,
// fits easily in an int.
int RefNearest(uint32_t r, uint32_t g, uint32_t b, const uint8_t* palette, int count)
{
    int best = 0;
    uint32_t bestDistance = UINT32_MAX;
    for (int k = 0; k < count; ++k)
    {
        const int db = palette[4 * k] - static_cast<int>(b);
        const int dg = palette[4 * k + 1] - static_cast<int>(g);
        const int dr = palette[4 * k + 2] - static_cast<int>(r);
        const uint32_t distance = static_cast<uint32_t>(db * db + dg * dg + dr * dr);
        // The strict comparison keeps the lowest index when several entries are equally near, for
        // example duplicates. An indexed row that broke ties differently would fail the
        // comparison.
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = k;
        }
    }
    return best;
}

// Blends in colour and then maps the result back to the nearest entry. The destination pixel is
// itself an index, so its old colour has to be looked up in the palette first.
void RefIndexRow(const CRowOpLayerBlend& op, uint8_t* dst, const uint8_t* src, int count, const uint8_t* palette,
                 int entries)
{
    // Only the low byte of opacity counts here, so 256 acts as 0 and leaves the row alone.
    const uint32_t o = static_cast<uint32_t>(op.opacity) & 255;
    if (o == 0 || palette == nullptr || entries <= 0)
        return;
    for (int i = 0; i < count; ++i)
    {
        const uint8_t* s = src + 4 * i;
        // Only a source alpha of 0 keeps the index. If scaling by opacity brings a non-zero alpha
        // down to 0, the pixel still goes through the search, which can replace its index by a
        // lower duplicate.
        if (s[3] == 0)
            continue;
        const uint32_t a = o == 255 ? s[3] : RefRound255(s[3] * o);
        const uint64_t w = a * 257 + 1;
        // An index at or past the entry count must not be used to read the palette; its colour is
        // taken as black instead.
        const bool inside = dst[i] < entries;
        uint32_t c[3];
        for (int k = 0; k < 3; ++k)
            c[k] = w == 65536 ? s[k] : RefMix(inside ? palette[4 * dst[i] + k] : 0, s[k], w);
        // c holds blue, green, red as in memory, while RefNearest takes red first, hence the
        // reversed arguments.
        dst[i] = static_cast<uint8_t>(RefNearest(c[2], c[1], c[0], palette, entries));
    }
}

// Says which reference models a table entry. KindOf picks the value and RunReference acts on it.
enum class ERowKind
{
    Table,
    Copy,
    Opaque,
    Partial,
    Indexed,
};

// Runs the reference chosen by kind in place on dst, so the caller passes a copy of the
// destination. Copy moves bytes and ignores the operation altogether, which needs source and
// destination pixels of equal size.
void RunReference(ERowKind kind, const CRowOpLayerBlend& op, const SFormat& D, uint8_t* dst, const SFormat& S,
                  const uint8_t* src, int count, const uint8_t* palette, int entries)
{
    switch (kind)
    {
    case ERowKind::Table: RefTableRow(op, D, dst, S, src, count); break;
    case ERowKind::Copy: std::memcpy(dst, src, static_cast<size_t>(count * D.PixelBytes())); break;
    case ERowKind::Opaque: RefSpecialRow(op, true, D, dst, S, src, count); break;
    case ERowKind::Partial: RefSpecialRow(op, false, D, dst, S, src, count); break;
    case ERowKind::Indexed: RefIndexRow(op, dst, src, count, palette, entries); break;
    }
}

// The indexed format is tested first because it decides the reference whichever table the entry
// sits in. The opaque and partial tables are recognised by address, so callers must pass the
// table's start, not a pointer to the entry.
ERowKind KindOf(const CRowOpTableEntry* table, const CRowOpTableEntry& e)
{
    if (e.dstFormat == keFormatIndex8)
        return ERowKind::Indexed;
    if (table == NormalOpaqueRowTable)
        return ERowKind::Opaque;
    if (table == NormalPartialRowTable)
        return ERowKind::Partial;
    // The remaining table mixes blending rows with plain copies. A copy is known by having the
    // same function as the portable copy row for that pair.
    const bool copy = e.fn == LookupRowOpFn(RowCopyTable, e.dstFormat, e.srcFormat, keRowFnPortable);
    return copy ? ERowKind::Copy : ERowKind::Table;
}

// A palette of 40 entries; destination indices also point past its end.
std::vector<uint8_t> TestPalette(CTestRng& rng, int entries)
{
    std::vector<uint8_t> palette(static_cast<size_t>(4 * entries));
    // The fourth byte of each entry is random too, so a row that let it affect the distance would
    // part from RefNearest.
    for (auto& b : palette)
        b = static_cast<uint8_t>(rng.Value(255));
    return palette;
}

// Shared by the palettes and FillIndexRow, so that indices from 200 up are sure to lie past the
// end.
constexpr int kPaletteEntries = 40;

void FillIndexRow(uint8_t* row, int count, CTestRng& rng)
{
    // About one index in eight is drawn from 200 to 255, past the palette; the others name real
    // entries.
    for (int i = 0; i < count; ++i)
        row[i] = static_cast<uint8_t>(rng.Below(8) == 0 ? 200 + rng.Below(56) : rng.Below(kPaletteEntries));
}

class NormalRowsTest : public blendtest::BlendTablesTest
{
};

// The position in this array is the first number of each digest key below, so reordering it would
// pair digests with the wrong rows. Loops over a table stop at the entry whose fn is null.
const CRowOpTableEntry* const kTables[] = {NormalBlendTable, NormalOpaqueRowTable, NormalPartialRowTable};

// ---- Choice of row ----------------------------------------------------------------

TEST_F(NormalRowsTest, SelectsSpecialisedRowsWithoutRangesAndTableRowsWithThem)
{
    const RowOpFn copyBGR = LookupRowOpFn(RowCopyTable, keFormatBGR, keFormatBGR, keRowFnPortable);
    const RowOpFn copyBGR16 = LookupRowOpFn(RowCopyTable, keFormatBGR_u16, keFormatBGR_u16, keRowFnPortable);
    struct SCase
    {
        int dst, src, opacity, rangesCount;
        RowOpFn expected;
    };
    // For BGR from BGRA the specialised rows need ranges not in force: opacity 255 takes the
    // opaque row and 254 the partial one. Counts 1 and -1 put ranges in force and bring the table
    // row, while 2 does not. Sources without alpha get the plain copy even at opacity 100.
    const SCase cases[] = {
        {keFormatIndex8, keFormatBGRA, 255, 0, NormalRowIndex8BGRA},
        {keFormatIndex8, keFormatBGRA, 10, 0, NormalRowIndex8BGRA},
        {keFormatIndex8, keFormatBGRA, 255, 1, NullRowFn},
        {keFormatBGR, keFormatBGRA, 255, 0, RowBlendOver_BGR_BGRA},
        {keFormatBGR, keFormatBGRA, 254, 0, NormalRowBGRBGRAPartial},
        {keFormatBGR, keFormatBGRA, 255, 1, NormalRowBGRBGRA},
        {keFormatBGR, keFormatBGRA, 255, -1, NormalRowBGRBGRA},
        {keFormatBGR, keFormatBGRA, 255, 2, RowBlendOver_BGR_BGRA},
        {keFormatBGR_u16, keFormatBGRA_u16, 255, 0, NormalRowBGR16BGRA16Opaque},
        {keFormatBGR_u16, keFormatBGRA_u16, 0, 0, NormalRowBGR16BGRA16Partial},
        {keFormatBGR_u16, keFormatBGRA_u16, 255, -1, NormalRowBGR16BGRA16},
        {keFormatGrey, keFormatGreyA, 255, 0, RowBlendOver_Grey_GreyA},
        {keFormatGrey, keFormatGreyA, 100, 0, NormalRowGreyGreyAPartial},
        {keFormatGrey, keFormatGreyA, 255, 1, NullRowFn},
        {keFormatGrey_u16, keFormatGreyA_u16, 255, 0, NormalRowGrey16GreyA16Opaque},
        {keFormatGrey_u16, keFormatGreyA_u16, 3, 0, NormalRowGrey16GreyA16Partial},
        {keFormatGreyA, keFormatGreyA, 255, 0, NormalRowGreyAGreyA},
        {keFormatGreyA_u16, keFormatGreyA_u16, 9, 1, NormalRowGreyA16GreyA16},
        {keFormatBGR, keFormatBGR, 100, 1, copyBGR},
        {keFormatBGR_u16, keFormatBGR_u16, 100, 0, copyBGR16},
        {keFormatBGR, keFormatBGRA_u16, 255, 0, NormalRowBGRBGRA16},
        {keFormatBGRA, keFormatBGRA, 128, 0, NormalRowBGRABGRA},
        {keFormatBGRA_u16, keFormatBGRA, 255, 1, NormalRowBGRA16BGRA},
        {keFormatBGRA_u16, keFormatBGRA_u16, 255, 0, NormalRowBGRA16BGRA16},
        {keFormatGreyA, keFormatBGRA, 255, 0, NullRowFn},
        {keFormatBGRA, keFormatGreyA, 255, 0, NullRowFn},
        {keFormatBGRA, keFormatBGR, 255, 0, NullRowFn},
    };
    CTestRng rng(7);
    for (const SCase& c : cases)
    {
        CRowOpLayerBlend op(keBlendModeNormal);
        BlendRangeTable table;
        ApplyParams(op, {c.opacity, false, c.rangesCount, false, false}, table, rng);
        // Only the formats are filled in: the choice rests on them and on the operation, not on
        // pixel data or count.
        CRowPair pair{};
        pair.dst.format = c.dst;
        pair.src.format = c.src;
        EXPECT_EQ(SelectNormalBlendRow(&op, &pair, keRowFnAuto), c.expected)
            << "dst " << c.dst << " src " << c.src << " opacity " << c.opacity << " ranges " << c.rangesCount;
    }
}

// The layer-blend operation binds these rows directly; a pair they lack runs
// through a working format.
TEST_F(NormalRowsTest, ExecutorBindsNormalRows)
{
    struct SCase
    {
        int dst, src, opacity;
        RowOpFn direct;  // null: bound through a working format
    };
    // The last pair has no Normal row, as the selection test above shows with NullRowFn. Bind must
    // still succeed for it, but chained.
    const SCase cases[] = {
        {keFormatBGR, keFormatBGRA, 255, RowBlendOver_BGR_BGRA},
        {keFormatGrey_u16, keFormatGreyA_u16, 90, NormalRowGrey16GreyA16Partial},
        {keFormatIndex8, keFormatBGRA, 90, NormalRowIndex8BGRA},
        {keFormatBGRA_u16, keFormatBGRA, 255, NormalRowBGRA16BGRA},
        {keFormatGreyA, keFormatBGRA, 255, nullptr},
    };
    for (const SCase& c : cases)
    {
        CRowOpLayerBlend op(keBlendModeNormal);
        op.opacity = c.opacity;
        CRowPair pair{};
        pair.dst.format = c.dst;
        pair.src.format = c.src;
        CRowOpExecutor executor;
        EXPECT_TRUE(executor.Bind(&op, &pair, keRowFnAuto)) << c.dst << " " << c.src;
        EXPECT_EQ(executor.chained, c.direct == nullptr) << c.dst << " " << c.src;
        // For a chained binding only the flag is checked, as there is no single expected row to
        // compare with.
        if (c.direct != nullptr)
        {
            EXPECT_EQ(executor.fn, c.direct) << c.dst << " " << c.src;
        }
        executor.Reset();
    }
}

// ---- Rows against the reference ------------------------------------------------------

TEST_F(NormalRowsTest, EveryRowMatchesTheReferenceOnAllLengths)
{
    // One generator feeds the palette and every case in turn, so a failure repeats exactly, but
    // adding a draw or a table entry changes the data of all later cases.
    CTestRng rng(0x5eed01u);
    const std::vector<uint8_t> palette = TestPalette(rng, kPaletteEntries);
    for (const CRowOpTableEntry* table : kTables)
        for (const CRowOpTableEntry* e = table; e->fn != nullptr; ++e)
        {
            const ERowKind kind = KindOf(table, *e);
            const SFormat D = FormatOf(e->dstFormat);
            const SFormat S = FormatOf(e->srcFormat);
            for (const SBlendParams& params : StandardParams())
                for (int count = 1; count <= 67; ++count)
                {
                    CRowOpLayerBlend op(keBlendModeNormal);
                    BlendRangeTable ranges;
                    ApplyParams(op, params, ranges, rng);
                    // Wide rows get even offsets only, since they hold 16-bit values. Narrow ones
                    // step through 0 to 3 with the source one ahead: count 6 gives 2 and 3. For
                    // wide rows the same count gives 0 and 2.
                    const int dstOffset = D.wide ? 2 * (count % 2) : count % 4;
                    const int srcOffset = S.wide ? 2 * (count % 3 == 0) : (count + 1) % 4;
                    CGuardedRow dst(count * D.PixelBytes(), dstOffset);
                    CGuardedRow src(count * S.PixelBytes(), srcOffset);
                    if (kind == ERowKind::Indexed)
                        FillIndexRow(dst.Data(), count, rng);
                    else
                        FillRow(dst.Data(), D, count, rng);
                    FillRow(src.Data(), S, count, rng);
                    // The copy has to be taken before RunRow, which overwrites dst in place.
                    std::vector<uint8_t> expected(dst.Data(), dst.Data() + dst.Bytes());
                    RunReference(kind, op, D, expected.data(), S, src.Data(), count, palette.data(), kPaletteEntries);
                    RunRow(e->fn, op, e->dstFormat, dst.Data(), e->srcFormat, src.Data(), count, palette.data(),
                           kPaletteEntries);
                    ASSERT_EQ(std::vector<uint8_t>(dst.Data(), dst.Data() + dst.Bytes()), expected)
                        << "dst " << e->dstFormat << " src " << e->srcFormat << " count " << count << " opacity "
                        << params.opacity << " ranges " << params.rangesCount;
                    // The comparison above covers just the pixels; the guards catch writes beside
                    // them, in the source buffer as well.
                    ASSERT_TRUE(dst.GuardsIntact());
                    ASSERT_TRUE(src.GuardsIntact());
                }
        }
}

TEST_F(NormalRowsTest, RangeWeightFunctionsMatchTheReference)
{
    // Each pair's function behind one signature on byte pointers.
    using Weigh = uint32_t (*)(const uint8_t*, const uint8_t*, const BlendRangeTable*, uint32_t);
    // The lambdas capture nothing, so they convert to plain function pointers and can sit in one
    // table although the weight functions take different pixel types.
    struct SCase
    {
        int dst, src;
        Weigh fn;
    };
    const SCase cases[] = {
        {keFormatGreyA, keFormatGreyA,
         [](const uint8_t* d, const uint8_t* s, const BlendRangeTable* t, uint32_t f) {
             return RangeWeightGreyAGreyA(d, s, t, f);
         }},
        {keFormatGreyA_u16, keFormatGreyA_u16,
         [](const uint8_t* d, const uint8_t* s, const BlendRangeTable* t, uint32_t f) {
             return RangeWeightGreyA16GreyA16(reinterpret_cast<const uint16_t*>(d),
                                              reinterpret_cast<const uint16_t*>(s), t, f);
         }},
        {keFormatBGR, keFormatBGRA,
         [](const uint8_t* d, const uint8_t* s, const BlendRangeTable* t, uint32_t f) {
             return RangeWeightBGRBGRA(d, s, t, f);
         }},
        {keFormatBGR, keFormatBGRA_u16,
         [](const uint8_t* d, const uint8_t* s, const BlendRangeTable* t, uint32_t f) {
             return RangeWeightBGRBGRA16(d, reinterpret_cast<const uint16_t*>(s), t, f);
         }},
        {keFormatBGRA, keFormatBGRA,
         [](const uint8_t* d, const uint8_t* s, const BlendRangeTable* t, uint32_t f) {
             return RangeWeightBGRABGRA(d, s, t, f);
         }},
        {keFormatBGR_u16, keFormatBGRA_u16,
         [](const uint8_t* d, const uint8_t* s, const BlendRangeTable* t, uint32_t f) {
             return RangeWeightBGR16BGRA16(reinterpret_cast<const uint16_t*>(d), reinterpret_cast<const uint16_t*>(s),
                                           t, f);
         }},
        {keFormatBGRA_u16, keFormatBGRA,
         [](const uint8_t* d, const uint8_t* s, const BlendRangeTable* t, uint32_t f) {
             return RangeWeightBGRA16BGRA(reinterpret_cast<const uint16_t*>(d), s, t, f);
         }},
        {keFormatBGRA_u16, keFormatBGRA_u16,
         [](const uint8_t* d, const uint8_t* s, const BlendRangeTable* t, uint32_t f) {
             return RangeWeightBGRA16BGRA16(reinterpret_cast<const uint16_t*>(d), reinterpret_cast<const uint16_t*>(s),
                                            t, f);
         }},
        {keFormatGrey_u16, keFormatGreyA_u16,
         [](const uint8_t* d, const uint8_t* s, const BlendRangeTable* t, uint32_t f) {
             return RangeWeightGrey16GreyA16(reinterpret_cast<const uint16_t*>(d), reinterpret_cast<const uint16_t*>(s),
                                             t, f);
         }},
    };
    CTestRng rng(99);
    for (const SCase& c : cases)
    {
        const SFormat D = FormatOf(c.dst), S = FormatOf(c.src);
        for (int n = 0; n < 400; ++n)
        {
            // C++ leaves the order of the two Below calls open, so compilers may differ in which
            // flag gets which draw. Both sides of the comparison use the same table, so the result
            // does not depend on it.
            const BlendRangeTable t = RandomRanges(rng, 1, rng.Below(2) == 0, rng.Below(2) == 0);
            std::vector<uint8_t> d(static_cast<size_t>(D.PixelBytes()));
            std::vector<uint8_t> s(static_cast<size_t>(S.PixelBytes()));
            FillRow(d.data(), D, 1, rng);
            FillRow(s.data(), S, 1, rng);
            // The incoming weight is on the destination's scale, as it is in RefTableRow after the
            // depth change.
            const uint32_t f = rng.Value(D.Max());
            ASSERT_EQ(c.fn(d.data(), s.data(), &t, f), RefWeight(d.data(), D, s.data(), S, 0, t, f))
                << "dst " << c.dst << " src " << c.src;
        }
    }
}

// ---- Worked cases ------------------------------------------------------------------

TEST_F(NormalRowsTest, OpaqueAndTransparentPixelsOverBGR)
{
    CRowOpLayerBlend op(keBlendModeNormal);
    CRowPair pair{};
    pair.dst.format = keFormatBGR;
    pair.src.format = keFormatBGRA;
    const RowOpFn fn = SelectNormalBlendRow(&op, &pair, keRowFnAuto);
    uint8_t dst[] = {10, 20, 30, 40, 50, 60};
    // The second pixel has alpha 0 but non-zero colours, so any trace of 1, 2, 3 in the result
    // would show that it was not skipped.
    const uint8_t src[] = {200, 201, 202, 255, 1, 2, 3, 0};
    RunRow(fn, op, keFormatBGR, dst, keFormatBGRA, src, 2);
    const uint8_t expected[] = {200, 201, 202, 40, 50, 60};
    EXPECT_EQ(0, std::memcmp(dst, expected, sizeof dst));
}

TEST_F(NormalRowsTest, HalfAlphaOverTransparentAndOpaqueBGRA)
{
    struct SCase
    {
        bool keepDestAlpha;
        uint8_t da;
        uint8_t colour, alpha;  // expected, every channel the same
    };
    // In the last case the union is 100 + 128 - 50 = 178 and r is (89 + 8388608) / 178 = 47127.
    // Moving 0 toward 255 by that gives (255 * 47127 + 32768) >> 16 = 183, while the alpha stays
    // 100.
    const SCase cases[] = {
        {false, 0, 255, 128},    // the source colour and its alpha
        {false, 255, 128, 255},  // a half mix, opaque
        {true, 0, 255, 0},       // alpha kept, colour by r = 65536
        {true, 100, 183, 100},
    };
    for (const SCase& c : cases)
    {
        CRowOpLayerBlend op(keBlendModeNormal);
        op.keepDestAlpha = c.keepDestAlpha;
        CRowPair pair{};
        pair.dst.format = keFormatBGRA;
        pair.src.format = keFormatBGRA;
        uint8_t dst[] = {0, 0, 0, c.da};
        const uint8_t src[] = {255, 255, 255, 128};
        RunRow(SelectNormalBlendRow(&op, &pair, keRowFnAuto), op, keFormatBGRA, dst, keFormatBGRA, src, 1);
        EXPECT_EQ(dst[0], c.colour) << int(c.da);
        EXPECT_EQ(dst[2], c.colour) << int(c.da);
        EXPECT_EQ(dst[3], c.alpha) << int(c.da);
    }
}

TEST_F(NormalRowsTest, RangesWithNegativeCountAreApplied)
{
    CTestRng rng(3);
    BlendRangeTable table = RandomRanges(rng, -1, true, true);
    // Clearing this one array is enough to stop the pixel, although its alpha is 255 and the other
    // arrays are random.
    std::memset(table.layerRed, 0, sizeof table.layerRed);  // every source weight 0
    CRowOpLayerBlend op(keBlendModeNormal);
    op.ranges = &table;
    CRowPair pair{};
    pair.dst.format = keFormatBGR;
    pair.src.format = keFormatBGRA;
    const RowOpFn fn = SelectNormalBlendRow(&op, &pair, keRowFnAuto);
    EXPECT_EQ(fn, NormalRowBGRBGRA);
    uint8_t dst[] = {10, 20, 30};
    const uint8_t src[] = {200, 200, 200, 255};
    RunRow(fn, op, keFormatBGR, dst, keFormatBGRA, src, 1);
    EXPECT_EQ(dst[0], 10);
    table.count = 0;  // no longer in force: the opaque row copies
    // The row is selected again because the choice depends on table.count, which op sees through
    // its pointer. The function chosen earlier is still the table row.
    RunRow(SelectNormalBlendRow(&op, &pair, keRowFnAuto), op, keFormatBGR, dst, keFormatBGRA, src, 1);
    EXPECT_EQ(dst[0], 200);
}

// ---- Indexed destination --------------------------------------------------------------

TEST_F(NormalRowsTest, IndexedRowLeavesRowsWithoutPaletteOrOpacity)
{
    CTestRng rng(11);
    const std::vector<uint8_t> palette = TestPalette(rng, 4);
    // Both source pixels have a strong alpha, so the indices 1 and 2 can survive only if the row
    // gives up before blending.
    const uint8_t src[] = {9, 9, 9, 200, 50, 60, 70, 255};
    struct SCase
    {
        int opacity;
        const uint8_t* palette;
        int entries;
    };
    // Each case has one reason to do nothing: an opacity whose low byte is 0, no palette, or an
    // entry count of 0 or less. The null palette comes with a count of 4, so the count alone must
    // not be relied on.
    const SCase cases[] = {
        {0, palette.data(), 4}, {256, palette.data(), 4},  // low byte 0
        {255, nullptr, 4},      {255, palette.data(), 0}, {255, palette.data(), -3},
    };
    for (const SCase& c : cases)
    {
        CRowOpLayerBlend op(keBlendModeNormal);
        op.opacity = c.opacity;
        uint8_t dst[] = {1, 2};
        RunRow(NormalRowIndex8BGRA, op, keFormatIndex8, dst, keFormatBGRA, src, 2, c.palette, c.entries);
        EXPECT_EQ(dst[0], 1);
        EXPECT_EQ(dst[1], 2);
    }
}

TEST_F(NormalRowsTest, IndexedRowMapsARepeatedColourToOneIndex)
{
    // Entries: black, white, mid grey, and the mix of black and white at 128.
    const uint8_t palette[] = {0, 0, 0, 0, 255, 255, 255, 0, 100, 100, 100, 0, 128, 128, 128, 0};
    CRowOpLayerBlend op(keBlendModeNormal);
    std::vector<uint8_t> dst(20, 0);
    std::vector<uint8_t> src;
    for (int i = 0; i < 20; ++i)
        src.insert(src.end(), {255, 255, 255, 128});
    // White at alpha 128 over black gives (255 * 32897 + 32768) >> 16 = 128, which is entry 3
    // exactly. All twenty pixels are alike, so each must find it.
    RunRow(NormalRowIndex8BGRA, op, keFormatIndex8, dst.data(), keFormatBGRA, src.data(), 20, palette, 4);
    for (uint8_t index : dst)
        EXPECT_EQ(index, 3);
}

TEST_F(NormalRowsTest, IndexedRowReadsAnIndexPastThePaletteAsBlack)
{
    // Only four entries are readable; index 200 must not be looked up.
    const std::vector<uint8_t> palette = {0, 0, 0, 0, 255, 255, 255, 0, 60, 60, 60, 0, 10, 10, 10, 0};
    CRowOpLayerBlend op(keBlendModeNormal);
    uint8_t dst[] = {200};
    const uint8_t src[] = {120, 120, 120, 128};  // half of 120 over black: 60
    RunRow(NormalRowIndex8BGRA, op, keFormatIndex8, dst, keFormatBGRA, src, 1, palette.data(), 4);
    // The mix is (120 * 32897 + 32768) >> 16 = 60, an exact match for entry 2.
    EXPECT_EQ(dst[0], 2);
}

// ---- Seeded digests --------------------------------------------------------------------

// One digest per row over a fixed grid of rows and passes; the same in
// every build.
TEST_F(NormalRowsTest, SeededDigestsPerRow)
{
    // Keys are the position in kTables, then the destination and source formats. The pair 3, 8 has
    // one digest under both tables 1 and 2, which is possible because the seed below leaves the
    // table out.
    CGoldenDigests goldens({
        {{0, 6, 6}, 0x28ea4808u},  {{0, 11, 11}, 0x4e42b4a3u}, {{0, 7, 7}, 0x405e67d0u},   {{0, 7, 8}, 0xf7d82360u},
        {{0, 7, 13}, 0x17575f56u}, {{0, 8, 8}, 0x23b920fau},   {{0, 12, 12}, 0x94e2d018u}, {{0, 12, 13}, 0x8bd9ed86u},
        {{0, 13, 8}, 0xf5e38f7u},  {{0, 13, 13}, 0x57dc1d07u}, {{1, 3, 8}, 0x95160a3cu},   {{1, 7, 8}, 0xc6c067a1u},
        {{1, 12, 13}, 0xf93ef36u}, {{1, 5, 6}, 0x86a6a505u},   {{1, 10, 11}, 0x1f02b7ccu}, {{2, 3, 8}, 0x95160a3cu},
        {{2, 7, 8}, 0x9c77d281u},  {{2, 12, 13}, 0x7326505eu}, {{2, 5, 6}, 0xd0f0bea5u},   {{2, 10, 11}, 0x202715dfu},
    });
    for (int t = 0; t < 3; ++t)
        for (const CRowOpTableEntry* e = kTables[t]; e->fn != nullptr; ++e)
        {
            // Each entry gets a fresh generator seeded from its formats alone, so adding or
            // removing a row leaves the digests of the others as they are.
            CTestRng rng(0xd16e57u + static_cast<uint32_t>(e->dstFormat * 31 + e->srcFormat));
            const ERowKind kind = KindOf(kTables[t], *e);
            const SFormat D = FormatOf(e->dstFormat), S = FormatOf(e->srcFormat);
            // Drawn for every row, even those without an index format. Making it conditional would
            // shift all later draws and change the digests.
            const std::vector<uint8_t> palette = TestPalette(rng, kPaletteEntries);
            uint32_t h = kDigestBasis;
            for (const SBlendParams& params : StandardParams())
            {
                // The digest depends on the exact order of draws: ranges, destination, then
                // source. Reordering these steps changes it even if the rows behave the same.
                CRowOpLayerBlend op(keBlendModeNormal);
                BlendRangeTable ranges;
                ApplyParams(op, params, ranges, rng);
                std::vector<uint8_t> dst(static_cast<size_t>(64 * D.PixelBytes()));
                std::vector<uint8_t> src(static_cast<size_t>(64 * S.PixelBytes()));
                if (kind == ERowKind::Indexed)
                    FillIndexRow(dst.data(), 64, rng);
                else
                    FillRow(dst.data(), D, 64, rng);
                FillRow(src.data(), S, 64, rng);
                RunRow(e->fn, op, e->dstFormat, dst.data(), e->srcFormat, src.data(), 64, palette.data(),
                       kPaletteEntries);
                // The digest runs on through all parameter sets, so a mismatch names the row but
                // not the set. The reference test above reports the parameters.
                h = Digest(h, dst.data(), static_cast<int>(dst.size()));
            }
            goldens.Check({t, e->dstFormat, e->srcFormat}, h);
        }
}

}  // namespace
