// The layer-blend operation: fields, cloning, the mode table and binding.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "BlendTestTables.h"
#include "compositing/BlendPixelFns.h"
#include "compositing/GenericBlendRows.h"
#include "compositing/LayerBlend.h"
#include "core/PixelFormat.h"
#include "core/RowCopy.h"
#include "core/RowOpExecutor.h"
#include "core/RowPipe.h"

using namespace blendtest;

namespace
{

// Tests here count on the blend tables being loaded when a body starts:
// LookupRefusesMmxAndMissingTables sees pairs accepted first and refused once it has called
// FreeBlendTables.
class LayerBlend : public BlendTablesTest
{
};

// Casts a mode function of whatever signature to the common pointer type, so that functions with
// different parameters fit into one expectation table.
template <typename Fn>
BlendPixelFn Pf(Fn fn)
{
    // A function pointer may be converted to another function pointer type and compared, but
    // calling it through a mismatched type is undefined. The values made here are only compared.
    return reinterpret_cast<BlendPixelFn>(fn);
}

// Destination comes first, as in the case tables below. Only the formats are set, which is enough
// to bind; a test that runs a row must add the count and the pixels itself.
CRowPair PairOf(int dst, int src)
{
    CRowPair pair{};
    pair.dst.format = dst;
    pair.src.format = src;
    return pair;
}

// clang-format off
const int kModes[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,  12,
                      // clang-format on
                      13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 253, 254};

// Sizes the digest buffers. The division drops any remainder, so it suits formats of whole bytes:
// 32 bits give 4.
int PixelBytes(int format)
{
    const CPixelFormat f(format);
    return f.BitsPerPixel() / 8;
}

}  // namespace

TEST_F(LayerBlend, DefaultsAndCloneCarryEveryField)
{
    CRowOpLayerBlend op(keBlendModeMultiply);
    EXPECT_EQ(op.code, keRoRowBlendQlm);
    EXPECT_EQ(op.mode, keBlendModeMultiply);
    EXPECT_EQ(op.opacity, 255);
    EXPECT_EQ(op.ranges, nullptr);
    EXPECT_FALSE(op.keepDestAlpha);
    EXPECT_EQ(op.noiseStep, 1);
    EXPECT_EQ(op.noiseOffsetX, 0);
    EXPECT_EQ(op.noiseOffsetY, 0);
    EXPECT_EQ(op.toneRange, 0);
    EXPECT_EQ(op.reserved, 0);
    EXPECT_EQ(op.pixelFn, nullptr);

    // The clone is expected to hold the same pointer, not a copy of the table, so the table must
    // outlive both operations.
    BlendRangeTable ranges{};
    // Every value from here to reserved differs from the default checked above, so a field that
    // Clone dropped would show its default and fail.
    op.opacity = 77;
    op.ranges = &ranges;
    op.keepDestAlpha = true;
    op.noiseStep = -4;
    op.noiseOffsetX = 9;
    op.noiseOffsetY = -13;
    op.toneRange = 3;
    op.reserved = 42;
    CRowOpExecutor executor;
    const CRowPair pair = PairOf(keFormatBGRA, keFormatBGRA);
    // Bind writes pixelFn into the operation it is given. It has to run before Clone, or the clone
    // would have only a null pixelFn to carry.
    ASSERT_TRUE(executor.Bind(&op, &pair, keRowFnAuto));
    ASSERT_EQ(op.pixelFn, Pf(BlendMultiply));

    std::unique_ptr<CRowOp> copy(op.Clone());
    ASSERT_NE(copy, nullptr);
    const auto* c = static_cast<const CRowOpLayerBlend*>(copy.get());
    EXPECT_EQ(c->code, keRoRowBlendQlm);
    EXPECT_EQ(c->mode, keBlendModeMultiply);
    EXPECT_EQ(c->opacity, 77);
    EXPECT_EQ(c->ranges, &ranges);
    EXPECT_TRUE(c->keepDestAlpha);
    EXPECT_EQ(c->noiseStep, -4);
    EXPECT_EQ(c->noiseOffsetX, 9);
    EXPECT_EQ(c->noiseOffsetY, -13);
    EXPECT_EQ(c->toneRange, 3);
    EXPECT_EQ(c->reserved, 42);
    EXPECT_EQ(c->pixelFn, Pf(BlendMultiply));

    // Resetting the executor takes back what Bind stored in op, so pixelFn is null again while the
    // operation itself lives on.
    executor.Reset();
    EXPECT_EQ(op.pixelFn, nullptr);
}

// A null result has two meanings: modes such as 0, 6, 9 and 21 bind rows that need no per-pixel
// function, while 24, -1, 252 and 255 are not modes at all. Callers can't use null to tell whether
// a mode is supported.
TEST_F(LayerBlend, ModeFunctions)
{
    const struct
    {
        int mode;
        BlendPixelFn fn;
    } cases[] = {
        {0, nullptr},
        {1, Pf(BlendDarken)},
        {2, Pf(BlendLighten)},
        {3, Pf(BlendHue)},
        {4, Pf(BlendSaturation)},
        {5, Pf(BlendColor)},
        {6, nullptr},
        {7, Pf(BlendMultiply)},
        {8, Pf(BlendScreen)},
        {9, nullptr},
        {10, Pf(BlendOverlay)},
        {11, Pf(BlendHardLight)},
        {12, Pf(BlendSoftLightInPlace)},
        {13, Pf(BlendDifference)},
        {14, Pf(BlendDodgeInPlace)},
        {15, Pf(BlendBurnInPlace)},
        {16, Pf(BlendExclusion)},
        {17, Pf(BlendHueHLS)},
        {18, Pf(BlendSaturationHLS)},
        {19, Pf(BlendColorHLS)},
        {20, Pf(BlendLightnessHLS)},
        {21, nullptr},
        {22, nullptr},
        {23, nullptr},
        {24, nullptr},
        {-1, nullptr},
        {252, nullptr},
        {253, nullptr},
        {254, nullptr},
        {255, nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetBlendPixelFn(c.mode), c.fn) << c.mode;
}

// (mode, destination, source) -> the bound row, and the working format it
// runs through (0: bound directly).
TEST_F(LayerBlend, BindingTable)
{
    struct CBindCase
    {
        int mode;
        int dst;
        int src;
        int toneRange;
        RowOpFn row;
        int working;
        BlendPixelFn pixelFn;
    };
    // SelectNormalBlendRow chooses from an operation and a pair instead of two formats, so the
    // expected row for mode 0 needs these two objects.
    const CRowPair normalPair = PairOf(keFormatBGRA, keFormatBGRA);
    CRowOpLayerBlend normal(keBlendModeNormal);
    // Multiply shows the routes: BGRA on BGRA binds its row directly, BGRA_u16 on BGRA_u16 binds a
    // 16-bit row directly, and BGR_u16 on BGR_u16 gets that same 16-bit row through the working
    // format BGRA_u16. Modes 3 and 17 on grey pairs run through a colour format, because their
    // rows exist for colour only.
    const CBindCase cases[] = {
        {3, keFormatBGRA, keFormatBGRA, 0, GenericHclRow, 0, Pf(BlendHue)},
        {3, keFormatGreyA, keFormatGreyA, 0, GenericHclRow, keFormatBGRA, Pf(BlendHue)},
        {3, keFormatGrey, keFormatGrey, 0, GenericHclRow, keFormatBGR, Pf(BlendHue)},
        {5, keFormatBGRA_u16, keFormatBGRA_u16, 0, GenericHclRow, keFormatBGRA, Pf(BlendColor)},
        {6, keFormatBGR, keFormatBGR, 0, GenericLuminosityRow, 0, nullptr},
        {7, keFormatBGRA, keFormatBGRA, 0, GenericBlendRowColor, 0, Pf(BlendMultiply)},
        {7, keFormatBGRA_u16, keFormatBGRA_u16, 0,
         GetMode16RowFn(keBlendModeMultiply, keFormatBGRA_u16, keFormatBGRA_u16, keRowFnAuto), 0, nullptr},
        {7, keFormatBGR_u16, keFormatBGR_u16, 0,
         GetMode16RowFn(keBlendModeMultiply, keFormatBGRA_u16, keFormatBGRA_u16, keRowFnAuto), keFormatBGRA_u16,
         nullptr},
        {7, keFormatBGRA_u16, keFormatBGRA, 0,
         GetMode16RowFn(keBlendModeMultiply, keFormatBGRA_u16, keFormatBGRA_u16, keRowFnAuto), keFormatBGRA_u16,
         nullptr},
        {9, keFormatGrey, keFormatGreyA, 0, DissolveRowGrey, 0, nullptr},
        {9, keFormatBGRA, keFormatBGR, 0, DissolveRowColor, 0, nullptr},
        {12, keFormatBGRA, keFormatBGR, 0, GenericInPlaceRowColor, 0, Pf(BlendSoftLightInPlace)},
        {13, keFormatGreyA, keFormatGrey, 0, GenericBlendRowGrey, 0, Pf(BlendDifference)},
        {14, keFormatBGRA, keFormatBGRA_u16, 0, GenericInPlaceRowColor, keFormatBGRA, Pf(BlendDodgeInPlace)},
        {15, keFormatGreyA, keFormatGreyA, 0, GenericInPlaceRowGrey, 0, Pf(BlendBurnInPlace)},
        {16, keFormatGreyA_u16, keFormatGreyA_u16, 0,
         GetMode16RowFn(keBlendModeExclusion, keFormatGreyA_u16, keFormatGreyA_u16, keRowFnAuto), 0, nullptr},
        {1, keFormatBGRA, keFormatGreyA, 0, GenericBlendRowColor, keFormatBGRA, Pf(BlendDarken)},
        {20, keFormatBGRA, keFormatBGRA, 0, GenericHlsRow, 0, Pf(BlendLightnessHLS)},
        {17, keFormatGreyA, keFormatGrey, 0, GenericHlsRow, keFormatBGRA, Pf(BlendHueHLS)},
        {0, keFormatBGRA, keFormatBGRA, 0, SelectNormalBlendRow(&normal, &normalPair, keRowFnAuto), 0, nullptr},
        {21, keFormatBGRA, keFormatBGRA, 0, GetBehindRowFn(keFormatBGRA, keFormatBGRA, keRowFnAuto), 0, nullptr},
        {22, keFormatGrey, keFormatGrey, 0, GetAddRowFn(keFormatGrey, keFormatGrey, keRowFnAuto), 0, nullptr},
        {23, keFormatBGR, keFormatBGRA, 0, GetLinearBurnRowFn(keFormatBGR, keFormatBGRA, keRowFnAuto), 0, nullptr},
        {253, keFormatGrey, keFormatGrey, 0, GetToneARowFn(keFormatGrey, keFormatGrey, 0, keRowFnAuto), 0, nullptr},
        {253, keFormatBGR_u16, keFormatBGR_u16, 0, GetToneARowFn(keFormatBGR, keFormatBGR, 0, keRowFnAuto), keFormatBGR,
         nullptr},
        {254, keFormatBGRA, keFormatBGRA, 2, GetToneBRowFn(keFormatBGRA, keFormatBGRA, 2, keRowFnAuto), 0, nullptr},
    };
    for (const CBindCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " dst " << c.dst << " src " << c.src);
        // Many expected rows come from getters. If a getter found nothing, the comparison below
        // could pass without proving that a row was bound, so both empty results are ruled out
        // first.
        ASSERT_NE(c.row, nullptr);
        ASSERT_NE(c.row, NullRowFn);
        CRowOpLayerBlend op(c.mode);
        // Must be set before Bind, since the tone rows are looked up by this value: the mode 254
        // case expects the row for range 2.
        op.toneRange = c.toneRange;
        const CRowPair pair = PairOf(c.dst, c.src);
        // Declared after op and therefore destroyed before it, which matters because the
        // executor's context points at op and not at a copy.
        CRowOpExecutor executor;
        ASSERT_TRUE(executor.Bind(&op, &pair, keRowFnAuto));
        EXPECT_EQ(executor.fn, c.row);
        EXPECT_EQ(executor.context, &op);
        EXPECT_EQ(executor.chained, c.working != 0);
        // For a direct binding the content of workingFormat is left open; only chained bindings
        // promise a value.
        if (c.working != 0)
        {
            EXPECT_EQ(executor.workingFormat, c.working);
        }
        EXPECT_EQ(op.pixelFn, c.pixelFn);
    }
}

// The operation's Bind hands its lookup mode to every family of rows: these
// families list portable rows only, so keRowFnMMX finds none and keRowFnPortable
// finds the row keRowFnAuto finds.
TEST_F(LayerBlend, LookupModeReachesEveryFamily)
{
    const struct
    {
        int mode;
        int dst;
        int src;
        int toneRange;
    } cases[] = {
        // clang-format off
        {0, keFormatBGR, keFormatBGRA, 0},           {0, keFormatBGRA, keFormatBGRA, 0},
        {7, keFormatBGRA_u16, keFormatBGRA_u16, 0},  {12, keFormatGreyA_u16, keFormatGreyA_u16, 0},
        {21, keFormatBGRA, keFormatBGRA, 0},         {22, keFormatGrey, keFormatGrey, 0},
        {23, keFormatBGR, keFormatBGRA, 0},          {253, keFormatGrey, keFormatGrey, 0},
        // clang-format on
        {254, keFormatBGRA, keFormatBGRA, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " dst " << c.dst << " src " << c.src);
        const CRowPair pair = PairOf(c.dst, c.src);
        RowOpFn bound[3] = {};
        const int modes[3] = {keRowFnAuto, keRowFnPortable, keRowFnMMX};
        for (int i = 0; i < 3; ++i)
        {
            // A new operation and executor for each lookup mode keep one binding from influencing
            // the next.
            CRowOpLayerBlend op(c.mode);
            op.toneRange = c.toneRange;
            CRowOpExecutor executor;
            bound[i] = op.Bind(&executor, &pair, modes[i], 0);
        }
        // Without this check the next one would also hold if neither lookup found a row.
        EXPECT_NE(bound[0], NullRowFn);
        EXPECT_EQ(bound[1], bound[0]);
        EXPECT_EQ(bound[2], NullRowFn);
    }
}

// The first four pairs also stand in BindingTable, where the executor binds them through a working
// format. The operation's own Bind returns NullRowFn for them, so the detour is the executor's
// work and not the operation's.
TEST_F(LayerBlend, PairsWithoutARowBindNothingDirectly)
{
    const struct
    {
        int mode;
        int dst;
        int src;
    } cases[] = {
        // clang-format off
        {3, keFormatGreyA, keFormatGreyA},     {7, keFormatBGR_u16, keFormatBGR_u16},
        // clang-format on
        {253, keFormatBGR_u16, keFormatBGR_u16},
        {1, keFormatBGRA, keFormatGreyA},
        {9, keFormatIndex8, keFormatBGRA},
    };
    for (const auto& c : cases)
    {
        CRowOpLayerBlend op(c.mode);
        CRowOpExecutor executor;
        const CRowPair pair = PairOf(c.dst, c.src);
        EXPECT_EQ(op.Bind(&executor, &pair, keRowFnAuto, 1), NullRowFn) << c.mode;
        // Unbind is called although Bind found no row, so it has to cope with an operation that
        // never got one.
        op.Unbind(&executor);
    }
}

TEST_F(LayerBlend, UnknownModesBindNothing)
{
    const int formats[] = {keFormatGrey, keFormatGreyA, keFormatBGR, keFormatBGRA, keFormatBGRA_u16, keFormatGreyA_u16};
    // These values sit around the known modes, 0 to 23 and 253 to 254: 24 and 252 are the nearest
    // neighbours inside the gap, -1 and 255 those outside.
    for (int mode : {24, -1, 100, 252, 255})
        for (int dst : formats)
            for (int src : formats)
            {
                CRowOpLayerBlend op(mode);
                CRowOpExecutor executor;
                const CRowPair pair = PairOf(dst, src);
                // The executor must fail as well, which means that no working format may rescue an
                // unknown mode.
                EXPECT_FALSE(executor.Bind(&op, &pair, keRowFnAuto)) << mode << " " << dst << " " << src;
                EXPECT_EQ(op.Lookup(dst, src, keRowFnAuto, 1), NullRowFn);
            }
}

TEST_F(LayerBlend, LookupRefusesMmxAndMissingTables)
{
    const int formats[] = {keFormatGrey, keFormatGreyA, keFormatBGR, keFormatBGRA};
    for (int mode = 0; mode <= 20; ++mode)
        for (int dst : formats)
            for (int src : formats)
            {
                CRowOpLayerBlend op(mode);
                EXPECT_EQ(op.Lookup(dst, src, keRowFnMMX, 1), NullRowFn) << mode;
                EXPECT_FALSE(IsGenericBlendPair(dst, src, keRowFnMMX));
            }
    // A generic pair stays within colour or within grey, and alpha may be present on either side
    // or missing. Grey with BGR crosses the two families, and BGRxA is not accepted even as a
    // colour format.
    EXPECT_TRUE(IsGenericBlendPair(keFormatBGR, keFormatBGRA, keRowFnPortable));
    EXPECT_TRUE(IsGenericBlendPair(keFormatGreyA, keFormatGrey, keRowFnAuto));
    EXPECT_FALSE(IsGenericBlendPair(keFormatGrey, keFormatBGR, keRowFnAuto));
    EXPECT_FALSE(IsGenericBlendPair(keFormatBGRxA, keFormatBGRA, keRowFnAuto));

    // Has to come after the checks above, which need the tables. From here on the same lookups
    // must give NullRowFn, so that no row can run without its tables.
    FreeBlendTables();
    for (int mode = 1; mode <= 20; ++mode)
        EXPECT_EQ(CRowOpLayerBlend(mode).Lookup(keFormatBGRA, keFormatBGRA, keRowFnAuto, 1), NullRowFn);
    EXPECT_FALSE(IsGenericBlendPair(keFormatBGRA, keFormatBGRA, keRowFnAuto));
}

// Normal from a source without alpha is the copy row of the pair.
TEST_F(LayerBlend, LookupOfNormalWithoutSourceAlphaIsTheCopyRow)
{
    CRowOpLayerBlend op(keBlendModeNormal);
    // Supplies the expected rows: both operations are asked for the same pair, so the test need
    // not name the copy rows.
    const CRowOpCopy copy;
    for (int dst : {keFormatBGR, keFormatBGRA, keFormatGrey, keFormatBGR_u16})
        for (int src : {keFormatBGR, keFormatGrey})
            EXPECT_EQ(op.Lookup(dst, src, keRowFnAuto, 1), copy.Lookup(dst, src, keRowFnAuto, 1));
    // Once the source has alpha, the generic rows take over; the destination then decides between
    // the colour and the grey one.
    EXPECT_EQ(op.Lookup(keFormatBGRA, keFormatBGRA, keRowFnAuto, 1), GenericNormalRowColor);
    EXPECT_EQ(op.Lookup(keFormatGrey, keFormatGreyA, keRowFnAuto, 1), GenericNormalRowGrey);
}

// The choice depends on the mode and the destination format. Modes 3, 6 and 19 have no grey row,
// which is why BindingTable sends mode 3 on GreyA through BGRA. Modes 21 and 254 have getters of
// their own and get nothing here.
TEST_F(LayerBlend, GenericRowChoice)
{
    const struct
    {
        int mode;
        RowOpFn colour;
        RowOpFn grey;
    } cases[] = {
        // clang-format off
        {0, GenericNormalRowColor, GenericNormalRowGrey},   {1, GenericBlendRowColor, GenericBlendRowGrey},
        {3, GenericHclRow, NullRowFn},                       {6, GenericLuminosityRow, NullRowFn},
        {9, DissolveRowColor, DissolveRowGrey},              {14, GenericInPlaceRowColor, GenericInPlaceRowGrey},
        {16, GenericBlendRowColor, GenericBlendRowGrey},     {19, GenericHlsRow, NullRowFn},
        {21, NullRowFn, NullRowFn},                          {254, NullRowFn, NullRowFn},
        // clang-format on
        {-5, NullRowFn, NullRowFn},
    };
    for (const auto& c : cases)
    {
        const CRowOpLayerBlend op(c.mode);
        EXPECT_EQ(SelectGenericBlendRow(&op, keFormatBGR), c.colour) << c.mode;
        EXPECT_EQ(SelectGenericBlendRow(&op, keFormatBGRA), c.colour) << c.mode;
        EXPECT_EQ(SelectGenericBlendRow(&op, keFormatGreyA), c.grey) << c.mode;
    }
}

// A pipe binds a clone: the rows read the clone's pixelFn and parameters.
TEST_F(LayerBlend, PipeRunsTheBoundRow)
{
    CRowOpLayerBlend op(keBlendModeScreen);
    op.opacity = 180;
    // The clone is made now, so opacity must already be set; a later change to op would not reach
    // the pipe.
    CRowPipe pipe(&op, keFormatBGRA, keFormatBGRA);
    ASSERT_TRUE(pipe.IsBound());
    EXPECT_EQ(op.pixelFn, nullptr);

    CBytes bytes(29);
    const int n = 21;
    // Blending reads the destination as well as writing it, so both runs must start from equal
    // bytes. The copy is taken before either row runs.
    std::vector<uint8_t> viaPipe = bytes.Fill(n * 4), direct = viaPipe;
    const std::vector<uint8_t> src = bytes.Fill(n * 4);
    ASSERT_TRUE(pipe.Run(n, viaPipe.data(), src.data()));

    // Calling the row directly skips Bind, so pixelFn, still null in op, has to be filled in by
    // hand.
    op.pixelFn = GetBlendPixelFn(op.mode);
    CRowPair pair = PairOf(keFormatBGRA, keFormatBGRA);
    pair.dst.count = n;
    pair.dst.pixels = direct.data();
    // The pair holds a non-const pointer for the source too. The vector is const, so a row that
    // wrote through it would be undefined behaviour.
    pair.src.pixels = const_cast<uint8_t*>(src.data());
    GenericBlendRowColor(&op, &pair);
    EXPECT_EQ(viaPipe, direct);
}

// Every mode through the executor over 8- and 16-bit pairs, bound directly
// or through working formats; one checksum for every build.
TEST_F(LayerBlend, GoldenDigestOverAllModes)
{
    const struct
    {
        int dst;
        int src;
    } pairs[] = {
        // clang-format off
        {keFormatBGRA, keFormatBGRA},         {keFormatBGR, keFormatBGRA},
        {keFormatBGRA, keFormatBGR},          {keFormatGreyA, keFormatGreyA},
        {keFormatGrey, keFormatGreyA},        {keFormatBGRA_u16, keFormatBGRA_u16},
        {keFormatBGR_u16, keFormatBGRA_u16},  {keFormatGreyA_u16, keFormatGreyA_u16},
        // clang-format on
        {keFormatGrey_u16, keFormatGreyA_u16},
        {keFormatBGRA, keFormatGreyA},
    };
    // One generator feeds all 26 modes, 10 pairs and 3 variants, 780 rows in sequence. Adding,
    // removing or reordering a case shifts the bytes of those after it and changes the checksum.
    CBytes bytes(31);
    uint32_t h = kFnvBasis;
    const int n = 48;
    for (int mode : kModes)
        for (const auto& p : pairs)
            for (int variant = 0; variant < 3; ++variant)
            {
                CRowOpLayerBlend op(mode);
                // Variant 0 is fully opaque, variant 1 lowers the opacity and variant 2 keeps the
                // destination alpha. toneRange follows the variant number, so the tone modes see
                // 0, 1 and 2.
                op.opacity = variant == 1 ? 140 : 255;
                op.keepDestAlpha = variant == 2;
                op.toneRange = variant;
                CRowPair pair = PairOf(p.dst, p.src);
                // The destination is drawn before the source; swapping the two lines would give
                // each other bytes and a different checksum.
                std::vector<uint8_t> dst = bytes.Fill(n * PixelBytes(p.dst));
                std::vector<uint8_t> src = bytes.Fill(n * PixelBytes(p.src));
                pair.dst.count = n;
                pair.src.count = n;
                pair.dst.pixels = dst.data();
                pair.src.pixels = src.data();
                pair.dst.y = variant;
                CRowOpExecutor executor;
                ASSERT_TRUE(executor.Bind(&op, &pair, keRowFnAuto)) << mode << " " << p.dst << " " << p.src;
                ASSERT_TRUE(executor.RunRow(&pair));
                // Only the destination is hashed, including its alpha, and each hash continues
                // from the last. A mismatch therefore says that some row changed but not which
                // one.
                h = Fnv1a(h, dst.data(), dst.size());
            }
    EXPECT_EQ(h, 2497448583u);
}
