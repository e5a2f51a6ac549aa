// The generic 8-bit blend rows, run directly on row pairs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "BlendTestTables.h"
#include "compositing/BlendPixelFns.h"
#include "compositing/GenericBlendRows.h"
#include "compositing/LayerBlend.h"
#include "core/ColorModels.h"
#include "core/PixelFormat.h"

using namespace blendtest;

namespace
{

int PixelBytes(int format)
{
    switch (format)
    {
    case keFormatGrey: return 1;
    case keFormatGreyA: return 2;
    case keFormatBGR: return 3;
    default: return 4;
    }
}

bool HasAlpha(int format)
{
    return format == keFormatGreyA || format == keFormatBGRA;
}

bool IsColour(int format)
{
    return format == keFormatBGR || format == keFormatBGRA;
}

struct CPairCase
{
    int dst;
    int src;
};

// Grey and colour destinations each meet a source with and without alpha, on both sides. No pair
// crosses grey and colour.
const CPairCase kPairs[] = {
    {keFormatBGRA, keFormatBGRA},
    {keFormatBGR, keFormatBGRA},
    {keFormatBGRA, keFormatBGR},
    // clang-format off
    {keFormatBGR, keFormatBGR},   {keFormatGreyA, keFormatGreyA}, {keFormatGrey, keFormatGreyA},
    // clang-format on
    {keFormatGreyA, keFormatGrey},
    {keFormatGrey, keFormatGrey},
};

// The generic row of the operation's mode with its pixel function, as Bind
// would set them; null when the mode has none for the destination.
RowOpFn PrepareRow(CRowOpLayerBlend& op, int dstFormat)
{
    op.pixelFn = GetBlendPixelFn(op.mode);
    const RowOpFn fn = SelectGenericBlendRow(&op, dstFormat);
    // Turns the do-nothing row into null, so that a caller can tell a mode without a row from one
    // that ran and left the pixels alone.
    return fn == NullRowFn ? nullptr : fn;
}

// The position goes to the destination only; Dissolve uses it to find its place in the noise
// table, and the defaults start at the table's corner. The cast is there because the pair's pixel
// pointer is not const.
void RunRow(RowOpFn fn, const CRowOpLayerBlend& op, int dstFormat, int srcFormat, uint8_t* dst, const uint8_t* src,
            int count, int x = 0, int y = 0)
{
    CRowPair pair{};
    pair.dst.format = dstFormat;
    pair.dst.count = count;
    pair.dst.pixels = dst;
    pair.dst.x = x;
    pair.dst.y = y;
    pair.src.format = srcFormat;
    pair.src.count = count;
    pair.src.pixels = const_cast<uint8_t*>(src);
    fn(&op, &pair);
}

// Needs a format with alpha, whose last byte per pixel is the alpha. On any other format it would
// overwrite the last colour channel, or the grey itself.
void SetAlpha(std::vector<uint8_t>& row, int format, uint8_t a)
{
    const int n = PixelBytes(format);
    for (size_t i = n - 1; i < row.size(); i += n)
        row[i] = a;
}

const int kAllGenericModes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
// Modes whose pixel function takes the channel signature (d, s, w, 255 - w). The first test casts
// the stored pointer to that type and calls it, so a mode with another signature must not be added
// here.
const int kPerChannelModes[] = {1, 2, 7, 8, 10, 11, 13, 16};

class GenericBlendRows : public BlendTablesTest
{
};

// Fills the weight arrays and then sets the header fields, which the fill has also overwritten.
// Both luma lookups are left on. A fill of 255 is neutral, since Mt(255 * x) is x, and a fill of 0
// removes the weight.
BlendRangeTable MakeRanges(int count, uint8_t fill)
{
    BlendRangeTable t;
    std::memset(&t, fill, sizeof t);
    t.count = count;
    t.layerLumaOff = 0;
    t.underlyingLumaOff = 0;
    return t;
}

}  // namespace

// Opaque rows at full opacity: every channel is the mode function at w = 255.
TEST_F(GenericBlendRows, OpaquePerChannelRowEqualsItsFunctionOverAllBytePairs)
{
    std::vector<uint8_t> dst0(65536 * 3), src(65536 * 3), grey0(65536), greySrc(65536);
    for (int i = 0; i < 65536; ++i)
    {
        const uint8_t d = static_cast<uint8_t>(i >> 8), s = static_cast<uint8_t>(i);
        // The high and low bytes of i run through all 65536 pairs. The second channel inverts d
        // and the third swaps the two sides, so every channel still sees all pairs but in its own
        // order, and a row that mixed up channels would be caught.
        dst0[i * 3 + 0] = d, dst0[i * 3 + 1] = static_cast<uint8_t>(255 - d), dst0[i * 3 + 2] = s;
        src[i * 3 + 0] = s, src[i * 3 + 1] = s, src[i * 3 + 2] = d;
        grey0[i] = d, greySrc[i] = s;
    }
    for (int mode : kPerChannelModes)
    {
        CRowOpLayerBlend op(mode);
        const RowOpFn colour = PrepareRow(op, keFormatBGR);
        // Read after PrepareRow, which is what stores the function in the operation.
        const auto fn = reinterpret_cast<BlendChannelFn>(op.pixelFn);
        ASSERT_EQ(colour, GenericBlendRowColor);
        // The rows work in place, so each mode starts from a fresh copy and the originals remain
        // for computing the expected values.
        std::vector<uint8_t> dst = dst0, grey = grey0;
        RunRow(colour, op, keFormatBGR, keFormatBGR, dst.data(), src.data(), 65536);
        RunRow(PrepareRow(op, keFormatGrey), op, keFormatGrey, keFormatGrey, grey.data(), greySrc.data(), 65536);
        for (int i = 0; i < 65536 * 3; ++i)
            ASSERT_EQ(dst[i], fn(dst0[i], src[i], 255, 0)) << "mode " << mode << " byte " << i;
        for (int i = 0; i < 65536; ++i)
            ASSERT_EQ(grey[i], fn(grey0[i], greySrc[i], 255, 0)) << "mode " << mode << " pixel " << i;
    }
}

TEST_F(GenericBlendRows, ZeroSourceAlphaOrZeroOpacityLeavesPixelsUntouched)
{
    CBytes bytes(7);
    for (int mode : kAllGenericModes)
        for (const CPairCase& p : kPairs)
        {
            CRowOpLayerBlend op(mode);
            const RowOpFn fn = PrepareRow(op, p.dst);
            if (!fn || IsColour(p.dst) != IsColour(p.src))
                continue;
            const int n = 40;
            const std::vector<uint8_t> dst0 = bytes.Fill(n * PixelBytes(p.dst));
            std::vector<uint8_t> src = bytes.Fill(n * PixelBytes(p.src));
            if (HasAlpha(p.src))
            {
                SetAlpha(src, p.src, 0);
                std::vector<uint8_t> dst = dst0;
                RunRow(fn, op, p.dst, p.src, dst.data(), src.data(), n);
                EXPECT_EQ(dst, dst0) << "mode " << mode << " source alpha 0, pair " << p.dst << "/" << p.src;
                // Brings back random source alphas, so that the next check rests on the opacity
                // alone and not on the zero alpha just tested.
                src = bytes.Fill(n * PixelBytes(p.src));
            }
            op.opacity = 0;
            std::vector<uint8_t> dst = dst0;
            RunRow(fn, op, p.dst, p.src, dst.data(), src.data(), n);
            // The whole buffer is compared, so a destination alpha that moved would fail as well.
            EXPECT_EQ(dst, dst0) << "mode " << mode << " opacity 0, pair " << p.dst << "/" << p.src;
        }
}

TEST_F(GenericBlendRows, KeepDestAlphaNeverChangesTheAlpha)
{
    CBytes bytes(11);
    for (int mode : kAllGenericModes)
        for (int src : {keFormatBGRA, keFormatGreyA})
        {
            const int dstFormat = src;
            CRowOpLayerBlend op(mode);
            // The other settings still let the colours change: an opacity of 230 leaves a visible
            // weight wherever the source alpha is not tiny.
            op.keepDestAlpha = true;
            op.opacity = 230;
            const RowOpFn fn = PrepareRow(op, dstFormat);
            if (!fn)
                continue;
            const int n = 50;
            const std::vector<uint8_t> dst0 = bytes.Fill(n * PixelBytes(dstFormat));
            const std::vector<uint8_t> s = bytes.Fill(n * PixelBytes(src));
            std::vector<uint8_t> dst = dst0;
            RunRow(fn, op, dstFormat, src, dst.data(), s.data(), n);
            for (size_t i = PixelBytes(dstFormat) - 1; i < dst.size(); i += PixelBytes(dstFormat))
                ASSERT_EQ(dst[i], dst0[i]) << "mode " << mode << " byte " << i;
            // Guards the loop above against passing for the wrong reason, since a row that wrote
            // nothing would also keep every alpha.
            EXPECT_NE(dst, dst0) << "mode " << mode << " changed nothing";
        }
}

// Da = 0: r = 65536, so the mixing modes, Normal and Luminosity take the
// source colour and the alpha f; the in-place modes still run their
// function (k = 0): Dodge writes 0 and Burn 255.
TEST_F(GenericBlendRows, TransparentDestinationPixel)
{
    CBytes bytes(3);
    const int n = 30;
    for (int mode : kAllGenericModes)
    {
        // Neither of these ends in the plain source colour. Dissolve takes or leaves whole pixels
        // by the noise, and SoftLight works on a base of 128 when Da is 0, so that a source of 0
        // gives 64.
        if (mode == keBlendModeDissolve || mode == keBlendModeSoftLight)
            continue;
        CRowOpLayerBlend op(mode);
        const RowOpFn fn = PrepareRow(op, keFormatBGRA);
        std::vector<uint8_t> dst = bytes.Fill(n * 4), src = bytes.Fill(n * 4);
        SetAlpha(dst, keFormatBGRA, 0);
        // Alphas run from 1 to 233 and so avoid 0, which would leave the pixel untouched and break
        // the expectation below.
        for (int i = 0; i < n; ++i)
            src[i * 4 + 3] = static_cast<uint8_t>(1 + i * 8);
        RunRow(fn, op, keFormatBGRA, keFormatBGRA, dst.data(), src.data(), n);
        for (int i = 0; i < n; ++i)
        {
            for (int c = 0; c < 3; ++c)
            {
                const int want = mode == keBlendModeDodge ? 0 : mode == keBlendModeBurn ? 255 : src[i * 4 + c];
                ASSERT_EQ(dst[i * 4 + c], want) << "mode " << mode << " pixel " << i;
            }
            // At full opacity f is the source alpha itself, and over a transparent pixel nothing
            // is added to it.
            ASSERT_EQ(dst[i * 4 + 3], src[i * 4 + 3]) << "mode " << mode << " pixel " << i;
        }
    }
}

// Sa = 128 over an opaque 200 with a source of 50: d' = M[127 * 200 + 128 * 50]
// = 125, s' = 50, r = R[128][255] = 32896, channel 87: nearer the mode
// result 50 than the plain half mix 125.
TEST_F(GenericBlendRows, DarkenCountsSourceAlphaTwice)
{
    CRowOpLayerBlend op(keBlendModeDarken);
    const RowOpFn fn = PrepareRow(op, keFormatBGRA);
    uint8_t dst[4] = {200, 200, 200, 255};
    const uint8_t src[4] = {50, 50, 50, 128};
    RunRow(fn, op, keFormatBGRA, keFormatBGRA, dst, src, 1);
    EXPECT_EQ(dst[0], 87);
    EXPECT_EQ(dst[3], 255);
    // With both sides opaque the double weighting falls away and each channel is the plain
    // minimum. The three channels cover a smaller source, a smaller destination and equal values.
    uint8_t opaque[4] = {200, 100, 30, 255};
    const uint8_t over[4] = {50, 150, 30, 255};
    RunRow(fn, op, keFormatBGRA, keFormatBGRA, opaque, over, 1);
    EXPECT_EQ(opaque[0], 50);
    EXPECT_EQ(opaque[1], 100);
    EXPECT_EQ(opaque[2], 30);
}

TEST_F(GenericBlendRows, NormalRowIsSourceOver)
{
    CRowOpLayerBlend op(keBlendModeNormal);
    const RowOpFn fn = PrepareRow(op, keFormatBGRA);
    // The first pixel is transparent, so its stored 10, 20, 30 must not leak into the result,
    // which is the source with its alpha. The second is opaque black under white at alpha 128,
    // which gives 128 and stays opaque.
    uint8_t dst[8] = {10, 20, 30, 0, 0, 0, 0, 255};
    const uint8_t src[8] = {200, 100, 50, 128, 255, 255, 255, 128};
    RunRow(fn, op, keFormatBGRA, keFormatBGRA, dst, src, 2);
    const uint8_t want[8] = {200, 100, 50, 128, 128, 128, 128, 255};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(dst[i], want[i]) << i;

    // Grey at half opacity: f = M[255 * 128] = 128, over an opaque destination.
    op.opacity = 128;
    uint8_t grey[2] = {0, 255};
    const uint8_t greySrc[2] = {255, 255};
    // The row is selected again because the destination is now grey; the operation keeps its mode
    // and its halved opacity.
    RunRow(PrepareRow(op, keFormatGreyA), op, keFormatGreyA, keFormatGreyA, grey, greySrc, 1);
    EXPECT_EQ(grey[0], 128);
    EXPECT_EQ(grey[1], 255);
}

// Opaque both sides: t = 0 so the hue and chroma are the destination's, and
// e = 0 so the luma is the source's.
TEST_F(GenericBlendRows, LuminosityTakesTheSourceLuma)
{
    CRowOpLayerBlend op(keBlendModeLuminosity);
    const RowOpFn fn = PrepareRow(op, keFormatBGR);
    CBytes bytes(5);
    const int n = 64;
    std::vector<uint8_t> dst = bytes.Fill(n * 3);
    // The copy is taken before the row runs, because the destination's hue and chroma are needed
    // afterwards and dst is overwritten.
    const std::vector<uint8_t> dst0 = dst, src = bytes.Fill(n * 3);
    RunRow(fn, op, keFormatBGR, keFormatBGR, dst.data(), src.data(), n);
    for (int i = 0; i < n; ++i)
    {
        int32_t h, c, l, sh, sc, sl;
        // Pixels lie in memory as blue, green, red while the converter takes red first, hence the
        // falling indices.
        RgbToHcl(dst0[i * 3 + 2], dst0[i * 3 + 1], dst0[i * 3], h, c, l);
        RgbToHcl(src[i * 3 + 2], src[i * 3 + 1], src[i * 3], sh, sc, sl);
        uint8_t r, g, b;
        // Joins the destination's hue and chroma with the source's luma and converts once, as the
        // row is expected to, so the bytes can be compared exactly.
        HclToRgb(h, c, sl, r, g, b);
        EXPECT_EQ(dst[i * 3 + 2], r) << i;
        EXPECT_EQ(dst[i * 3 + 1], g) << i;
        EXPECT_EQ(dst[i * 3 + 0], b) << i;
    }
}

TEST_F(GenericBlendRows, RangesOfAll255LeaveTheOpacity)
{
    const BlendRangeTable full = MakeRanges(1, 255);
    CBytes bytes(9);
    for (int opacity = 0; opacity < 256; ++opacity)
        for (int k = 0; k < 8; ++k)
        {
            const std::vector<uint8_t> s = bytes.Fill(3), d = bytes.Fill(3);
            // Bit 0 of k clears the source alpha and bit 1 the destination's, so each combination
            // comes up twice per opacity. A zero alpha skips that side's lookups, which must give
            // the same answer as looking up 255.
            const uint8_t sa = k & 1 ? 0 : bytes.Next(), da = k & 2 ? 0 : bytes.Next();
            ASSERT_EQ(GetBlendRangeWeight(s.data(), d.data(), &sa, &da, &full, opacity), opacity);
            ASSERT_EQ(GetBlendRangeWeightGrey(s.data(), d.data(), &sa, &da, &full, opacity), opacity);
        }
}

TEST_F(GenericBlendRows, RangeWeightReadsTheArrays)
{
    BlendRangeTable t = MakeRanges(1, 255);
    // An identity array makes the returned weight the luma itself, so a wrong index shows
    // directly.
    for (int v = 0; v < 256; ++v)
        t.layerLuma[v] = static_cast<uint8_t>(v);
    const uint8_t src[3] = {0, 0, 100};  // luma (30 * 100) / 100 = 30
    const uint8_t dst[3] = {7, 8, 9};
    const uint8_t opaque = 255, clear = 0;
    EXPECT_EQ(GetBlendRangeWeight(src, dst, &opaque, &opaque, &t, 255), 30);
    // The opacity is multiplied in last: (30 * 128 + 128) / 255 = 15.
    EXPECT_EQ(GetBlendRangeWeight(src, dst, &opaque, &opaque, &t, 128), static_cast<int>(Mt(30 * 128)));
    // A transparent source has no colour worth testing, so its arrays are skipped and the weight
    // stays 255.
    EXPECT_EQ(GetBlendRangeWeight(src, dst, &clear, &opaque, &t, 255), 255);
    // The array still holds the identity, so 255 can only come back if the flag stops the lookup.
    t.layerLumaOff = 1;
    EXPECT_EQ(GetBlendRangeWeight(src, dst, &opaque, &opaque, &t, 255), 255);

    // The destination bytes 7, 8, 9 are blue, green, red, so these entries are the ones its green
    // and red select. The factors multiply one after the other: 255 becomes 128, then Mt(128 *
    // 128) = 64.
    t.underlyingRed[9] = 128;
    t.underlyingGreen[8] = 128;
    EXPECT_EQ(GetBlendRangeWeight(src, dst, &opaque, &opaque, &t, 255), static_cast<int>(Mt(128 * 128)));
    // A transparent destination skips the underlying arrays, so neither 128 counts.
    EXPECT_EQ(GetBlendRangeWeight(src, dst, &opaque, &clear, &t, 255), 255);
    const uint8_t greyDst = 9;
    // The grey form finds its value 9 in the red array and applies the 128 once.
    EXPECT_EQ(GetBlendRangeWeightGrey(src, &greyDst, &opaque, &opaque, &t, 255), 128);
}

// count -1 is ignored by the generic rows; a positive count applies.
TEST_F(GenericBlendRows, RangeTableCount)
{
    CBytes bytes(13);
    const int n = 33;
    const std::vector<uint8_t> dst0 = bytes.Fill(n * 4), src = bytes.Fill(n * 4);
    for (int mode : {0, 7, 12, 3, 6, 9, 17})
    {
        CRowOpLayerBlend op(mode);
        const RowOpFn fn = PrepareRow(op, keFormatBGRA);
        std::vector<uint8_t> plain = dst0;
        RunRow(fn, op, keFormatBGRA, keFormatBGRA, plain.data(), src.data(), n);

        // The arrays are zero on purpose: if the negative count were taken as in force, the row
        // would change nothing and differ from the plain result.
        const BlendRangeTable zeroIgnored = MakeRanges(-1, 0);
        const BlendRangeTable full = MakeRanges(1, 255);
        const BlendRangeTable zero = MakeRanges(1, 0);
        for (const BlendRangeTable* t : {&zeroIgnored, &full})
        {
            op.ranges = t;
            std::vector<uint8_t> dst = dst0;
            RunRow(fn, op, keFormatBGRA, keFormatBGRA, dst.data(), src.data(), n);
            EXPECT_EQ(dst, plain) << "mode " << mode << " count " << t->count;
        }
        op.ranges = &zero;
        std::vector<uint8_t> dst = dst0;
        RunRow(fn, op, keFormatBGRA, keFormatBGRA, dst.data(), src.data(), n);
        // Zero weights leave every pixel alone. A pixel with both alphas at 0 skips the lookups,
        // but its own source alpha already keeps it unchanged.
        EXPECT_EQ(dst, dst0) << "mode " << mode;
    }
}

TEST_F(GenericBlendRows, DissolveThresholdsAgainstTheNoiseTable)
{
    const uint8_t* noise = TestTables().noise.data();
    struct
    {
        // The cases start beyond the 128-wide noise tile, use negative offsets, and step by zero,
        // backwards and by more than a tile. The last two fix the ends: everything taken, and
        // nothing taken.
        int x, y, offsetX, offsetY, step, sa, opacity;
    } const cases[] = {
        // clang-format off
        {0, 0, 0, 0, 1, 128, 255},    {5, 130, 0, 0, 1, 128, 255},   {3, 7, -10, -300, 1, 200, 200},
        {0, 0, 0, 0, 0, 128, 255},    {100, 1, 0, 0, -3, 90, 255},   {0, 2, 0, 0, 200, 128, 255},
        {0, 0, 0, 0, 1, 255, 255},    {0, 0, 0, 0, 1, 255, 0},
        // clang-format on
    };
    // More than two tiles long, so a step of 1 also wraps inside the row.
    const int n = 300;
    CBytes bytes(17);
    for (const auto& c : cases)
        for (int format : {keFormatBGRA, keFormatGreyA})
        {
            const int bpp = PixelBytes(format);
            CRowOpLayerBlend op(keBlendModeDissolve);
            op.noiseOffsetX = c.offsetX;
            op.noiseOffsetY = c.offsetY;
            op.noiseStep = static_cast<int16_t>(c.step);
            op.opacity = c.opacity;
            const RowOpFn fn = PrepareRow(op, format);
            ASSERT_EQ(fn, format == keFormatBGRA ? DissolveRowColor : DissolveRowGrey);
            std::vector<uint8_t> dst = bytes.Fill(n * bpp), src = bytes.Fill(n * bpp);
            SetAlpha(src, format, static_cast<uint8_t>(c.sa));
            const std::vector<uint8_t> dst0 = dst;
            RunRow(fn, op, format, format, dst.data(), src.data(), n, c.x, c.y);
            const uint32_t f = Mt(c.sa * c.opacity);
            // The remainder in C++ keeps the sign of the dividend, so 128 is added and the
            // remainder taken again. With y 7 and offset -300: -293 % 128 = -37, which becomes row
            // 91.
            const int row = (((c.y + c.offsetY) % 128) + 128) % 128;
            int copied = 0;
            for (int i = 0; i < n; ++i)
            {
                // A step of 0 reads the same noise value for the whole row, so its pixels are all
                // taken or all left.
                const int col = ((((c.x + c.offsetX + i * c.step) % 128) + 128) % 128);
                // The noise can be 0, so without the test for f != 0 a fully transparent source
                // could still be copied. With f 128, noise values up to and including 128 take the
                // pixel.
                const bool take = f != 0 && f >= noise[row * 128 + col];
                copied += take;
                for (int b = 0; b < bpp; ++b)
                {
                    // A taken pixel is copied, not blended, and becomes fully opaque whatever the
                    // source alpha was. A pixel not taken keeps its colour and its alpha.
                    const int want = take ? (b == bpp - 1 ? 255 : src[i * bpp + b]) : dst0[i * bpp + b];
                    ASSERT_EQ(dst[i * bpp + b], want) << "pixel " << i << " step " << c.step;
                }
            }
            if (c.sa == 255 && c.opacity == 255)
            {
                // The test noise never goes above 253, so an f of 255 takes every pixel.
                EXPECT_EQ(copied, n);
            }
            if (c.opacity == 0)
            {
                EXPECT_EQ(copied, 0);
            }
        }
}

// An opacity outside 0..255 counts as the nearest end instead of reading
// past the product tables; a row without its mode function changes nothing.
TEST_F(GenericBlendRows, OpacityOutOfRangeAndMissingModeFunction)
{
    CBytes bytes(37);
    const int n = 24;
    for (int mode : kAllGenericModes)
    {
        CRowOpLayerBlend op(mode);
        const RowOpFn fn = PrepareRow(op, keFormatBGRA);
        const std::vector<uint8_t> dst0 = bytes.Fill(n * 4), src = bytes.Fill(n * 4);
        std::vector<uint8_t> full = dst0;
        // The baseline runs at the opacity the constructor sets; the opacities above 255 must
        // reproduce it.
        RunRow(fn, op, keFormatBGRA, keFormatBGRA, full.data(), src.data(), n);
        // The last value, multiplied by an alpha of 2 or more, no longer fits an int, so the limit
        // has to apply before any product is formed.
        for (int opacity : {256, 1000, 1 << 30})
        {
            op.opacity = opacity;
            std::vector<uint8_t> dst = dst0;
            RunRow(fn, op, keFormatBGRA, keFormatBGRA, dst.data(), src.data(), n);
            EXPECT_EQ(dst, full) << "mode " << mode << " opacity " << opacity;
        }
        for (int opacity : {-1, -1000})
        {
            op.opacity = opacity;
            std::vector<uint8_t> dst = dst0;
            RunRow(fn, op, keFormatBGRA, keFormatBGRA, dst.data(), src.data(), n);
            EXPECT_EQ(dst, dst0) << "mode " << mode << " opacity " << opacity;
        }
        if (op.pixelFn != nullptr)
        {
            // The loop above left a negative opacity, which would keep the pixels unchanged by
            // itself. Full opacity makes the missing function the only reason. The row was
            // selected while the function was still set.
            op.opacity = 255;
            op.pixelFn = nullptr;
            std::vector<uint8_t> dst = dst0;
            RunRow(fn, op, keFormatBGRA, keFormatBGRA, dst.data(), src.data(), n);
            EXPECT_EQ(dst, dst0) << "mode " << mode << " without its function";
        }
    }
}

// Every row over lengths 1 to 67: a length-n row is the first n pixels of the
// longest, and the bytes after the row stay as they were.
TEST_F(GenericBlendRows, RowsWriteOnlyTheirPixels)
{
    const int maxLength = 67;
    const int guard = 16;
    CBytes bytes(19);
    for (int mode : kAllGenericModes)
        for (const CPairCase& p : kPairs)
        {
            CRowOpLayerBlend op(mode);
            op.opacity = 210;
            const RowOpFn fn = PrepareRow(op, p.dst);
            if (!fn || IsColour(p.dst) != IsColour(p.src))
                continue;
            const int db = PixelBytes(p.dst), sb = PixelBytes(p.src);
            const std::vector<uint8_t> dst0 = bytes.Fill(maxLength * db + guard);
            const std::vector<uint8_t> src = bytes.Fill(maxLength * sb);
            std::vector<uint8_t> full = dst0;
            RunRow(fn, op, p.dst, p.src, full.data(), src.data(), maxLength);
            for (int len = 1; len <= maxLength; ++len)
            {
                std::vector<uint8_t> dst = dst0;
                // The source is cut to exactly len pixels, so a row that reads ahead leaves the
                // vector instead of quietly using later pixels.
                std::vector<uint8_t> s(src.begin(), src.begin() + len * sb);
                RunRow(fn, op, p.dst, p.src, dst.data(), s.data(), len);
                for (int i = 0; i < len * db; ++i)
                    ASSERT_EQ(dst[i], full[i]) << "mode " << mode << " length " << len;
                // Starts right behind the last pixel of this length, so it covers the rest of the
                // longest row as well as the 16 bytes after it.
                for (size_t i = len * db; i < dst.size(); ++i)
                    ASSERT_EQ(dst[i], dst0[i]) << "mode " << mode << " length " << len << " guard";
            }
        }
}

// Seeded rows through every generic row, every pair, two opacities, with and
// without ranges and keepDestAlpha; one checksum for every build.
TEST_F(GenericBlendRows, GoldenDigest)
{
    BlendRangeTable ranges = MakeRanges(1, 255);
    for (int v = 0; v < 256; ++v)
    {
        // The three arrays act differently: layer luma falls gently from 255 to 192, a destination
        // red below 20 removes the weight altogether, and layer blue rises from 128 to 255.
        ranges.layerLuma[v] = static_cast<uint8_t>(255 - v / 4);
        ranges.underlyingRed[v] = static_cast<uint8_t>(v < 20 ? 0 : 255);
        ranges.layerBlue[v] = static_cast<uint8_t>(128 + v / 2);
    }
    CBytes bytes(23);
    uint32_t h = kFnvBasis;
    const int n = 96;
    for (int mode : kAllGenericModes)
        for (const CPairCase& p : kPairs)
            for (int variant = 0; variant < 4; ++variant)
            {
                CRowOpLayerBlend op(mode);
                // Bit 0 lowers the opacity and bit 1 adds the ranges. Variant 3 has both and also
                // keeps the destination alpha, so variant 0 is the plain case.
                op.opacity = variant & 1 ? 160 : 255;
                op.ranges = variant & 2 ? &ranges : nullptr;
                op.keepDestAlpha = variant == 3;
                op.noiseOffsetX = 5 * variant;
                const RowOpFn fn = PrepareRow(op, p.dst);
                // The skip comes before any bytes are drawn, so a missing row takes nothing from
                // the stream. The pixels of later cases depend on which earlier cases ran, and
                // reordering modes, pairs or variants changes the checksum.
                if (!fn || IsColour(p.dst) != IsColour(p.src))
                    continue;
                std::vector<uint8_t> dst = bytes.Fill(n * PixelBytes(p.dst));
                const std::vector<uint8_t> src = bytes.Fill(n * PixelBytes(p.src));
                RunRow(fn, op, p.dst, p.src, dst.data(), src.data(), n, 3, variant);
                // Each result is hashed on top of the previous value, so one changed byte in any
                // case alters the final number but doesn't tell which case it was.
                h = Fnv1a(h, dst.data(), dst.size());
            }
    // Depends on the test tables too, including the fixed noise, so a change to those needs a new
    // value even if the rows stay the same.
    EXPECT_EQ(h, 3450393170u);
}
