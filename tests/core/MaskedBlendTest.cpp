/*
 * Checks BlendThroughMask and its row functions against a slow reference that works pixel by
 * pixel. The reference starts from the unfiltered bytes, lays the mask over them at an offset and
 * changes only the pixels below it. In soft mode the mask value is the weight of the processed
 * image; in hard mode a mask of 0 takes the processed pixel and any other value keeps the
 * unfiltered one. Since the reference could share a mistake with the blend, a table of fixed
 * numbers pins the arithmetic too. The remaining tests cover the mask extremes, refused arguments
 * and blending in place.
 */
#include "core/MaskedBlend.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <random>
#include <vector>

#include "MaskedTestSupport.h"

using namespace masktest;

namespace
{
// What the reference needs to know about a pixel layout. The colour channels come first, so an
// alpha channel has the index given by colour.
struct CBlendFormat
{
    int format;
    int colour;  // colour channels
    // Alpha is not counted in colour, because it is blended by a different rule.
    bool alpha;
    int bits;
};

// The formats the blend has row functions for. The order matters: the in-place test picks BGRA by
// its index 3.
constexpr CBlendFormat kBlendFormats[] = {
    // clang-format off
    {keFormatGrey, 1, false, 8},      {keFormatGreyA, 1, true, 8},      {keFormatBGR, 3, false, 8},
    {keFormatBGRA, 3, true, 8},       {keFormatGrey_u16, 1, false, 16}, {keFormatGreyA_u16, 1, true, 16},
    {keFormatBGR_u16, 3, false, 16},  {keFormatBGRA_u16, 3, true, 16},
    // clang-format on
};

// One value moved toward p by m out of 255: for bytes the rounded quotient,
// for words the divisor-255 shift form the blend keeps.
uint32_t ReferenceMix(uint32_t o, uint32_t p, uint32_t m, int bits)
{
    // The weights add up to 255, so even for words the sum is at most 65535 * 255 = 16711425 and
    // fits 32 bits.
    const uint32_t n = o * (255 - m) + p * m;
    // Adding 127 rounds to the nearest value: from 0 to 255 at m 128 this is (32640 + 127) / 255 =
    // 128.
    if (bits == 8)
        return (n + 127) / 255;
    // Two shifts replace the division and may end one low: from 0 to 65535 at m 255, f is
    // 16711553, f >> 8 is 65279, and the sum shifted by 8 gives 65534.
    const uint32_t f = n + 128;
    return (f + (f >> 8)) >> 8;
}

// The blend of one pixel, in place on the result bytes.
void ReferencePixel(const CBlendFormat& f, uint8_t* result, const uint8_t* processed, uint32_t m, bool hard)
{
    const int channels = f.colour + (f.alpha ? 1 : 0);
    if (hard)
    {
        // Hard mode copies whole pixels, alpha included, and mixes nothing. The selection runs
        // opposite to soft mode, where 0 keeps the unfiltered pixel.
        if (m == 0)
            for (int c = 0; c < channels; ++c)
                SetChannel(result, c, f.bits, GetChannel(processed, c, f.bits));
        return;
    }
    // More than a shortcut: for words the shift form would turn 65535 into 65534 even at m 0, yet
    // a mask of 0 has to keep the pixel exactly.
    if (m == 0)
        return;
    for (int c = 0; c < f.colour; ++c)
        SetChannel(result, c, f.bits,
                   ReferenceMix(GetChannel(result, c, f.bits), GetChannel(processed, c, f.bits), m, f.bits));
    if (f.alpha)
    {
        const uint32_t p = GetChannel(processed, f.colour, f.bits);
        // Alpha moves toward the processed value twice with the same weight: from 0 to 255 at m
        // 128 the first step gives 128 and the second 192.
        const uint32_t once = ReferenceMix(GetChannel(result, f.colour, f.bits), p, m, f.bits);
        SetChannel(result, f.colour, f.bits, ReferenceMix(once, p, m, f.bits));
    }
}

// The expected result view: the unfiltered bytes with the mask's part blended.
std::vector<uint8_t> ReferenceBlend(const CBlendFormat& f, const CRasterImage& unfiltered,
                                    const CRasterImage& processed, const CRasterImage& mask, int x, int y, bool hard)
{
    // Pixels outside the mask keep these bytes, which is what the blend must deliver there.
    std::vector<uint8_t> out = ViewBytes(unfiltered);
    const std::vector<uint8_t> proc = ViewBytes(processed);
    const std::vector<uint8_t> weights = ViewBytes(mask);
    const int bpp = PixelBytes(f.format);
    // Mask pixel (j, i) belongs to image pixel (x + j, y + i). The images may differ in width, so
    // each index is built with the width of its own image.
    for (int i = 0; i < mask.GetHeight(); ++i)
        for (int j = 0; j < mask.GetWidth(); ++j)
            ReferencePixel(f, &out[(static_cast<size_t>(y + i) * unfiltered.GetWidth() + x + j) * bpp],
                           &proc[(static_cast<size_t>(y + i) * processed.GetWidth() + x + j) * bpp],
                           weights[static_cast<size_t>(i) * mask.GetWidth() + j], hard);
    return out;
}
}  // namespace

// Every blended format, soft and hard, into an empty and into an existing
// result image, on views at odd offsets that cross a band boundary.
TEST(MaskedBlend, EveryFormatMatchesReference)
{
    std::mt19937 rng(1401);
    for (const CBlendFormat& f : kBlendFormats)
    {
        SCOPED_TRACE(CPixelFormat(f.format).GetName());
        const CRasterImage unfiltered = RandomView(f.format, 5, 3, 181, 140, rng);
        // Two columns and one row larger than the unfiltered image, which is allowed as long as
        // the mask fits inside both.
        const CRasterImage processed = RandomView(f.format, 1, 7, 183, 141, rng);
        const CRasterImage mask = RandomView(keFormatGrey, 3, 1, 150, 131, rng, true);
        // The 150 by 131 mask then ends at column 163 and row 136, inside the 181 by 140 result,
        // so an unmasked border is compared as well.
        const CMaskOffset offset = {13, 5};
        for (int hard = 0; hard < 2; ++hard)
        {
            const std::vector<uint8_t> expected = ReferenceBlend(f, unfiltered, processed, mask, 13, 5, hard != 0);
            // An empty result image is created by the call, with the format and size of the
            // unfiltered view.
            CRasterImage created;
            ASSERT_EQ(0, BlendThroughMask(&unfiltered, &processed, &created, &mask, nullptr, hard, &offset).GetCode());
            EXPECT_EQ(f.format, created.GetViewFormat());
            EXPECT_EQ(181, created.GetWidth());
            EXPECT_EQ(140, created.GetHeight());
            EXPECT_EQ(expected, ViewBytes(created));

            // Filled with random bytes beforehand, so a pixel the call fails to write, inside the
            // mask or outside, would show up.
            CRasterImage existing = RandomView(f.format, 2, 2, 181, 140, rng);
            ASSERT_EQ(0, BlendThroughMask(&unfiltered, &processed, &existing, &mask, nullptr, hard, &offset).GetCode());
            EXPECT_EQ(expected, ViewBytes(existing));
        }
    }
}

// Each blend row over lengths 1 to 67 against the per-pixel reference, with
// guard bytes after the row.
TEST(MaskedBlend, RowsStayInsideTheirPixels)
{
    std::mt19937 rng(1402);
    constexpr int kGuard = 16;
    for (const CBlendFormat& f : kBlendFormats)
    {
        const CMaskBlendRow* row = FindMaskBlendRow(f.format);
        ASSERT_NE(nullptr, row) << CPixelFormat(f.format).GetName();
        const int bpp = PixelBytes(f.format);
        for (int hard = 0; hard < 2; ++hard)
            for (int count = 1; count <= 67; ++count)
            {
                // The guard bytes lie behind the last pixel and get random values like the rest.
                std::vector<uint8_t> result(static_cast<size_t>(count) * bpp + kGuard);
                std::vector<uint8_t> processed(result.size());
                std::vector<uint8_t> mask(static_cast<size_t>(count) + kGuard);
                for (uint8_t& b : result)
                    b = static_cast<uint8_t>(rng());
                for (uint8_t& b : processed)
                    b = static_cast<uint8_t>(rng());
                // About a third of the weights are forced to 0, because 0 is the special case in
                // both modes and random bytes would seldom hit it.
                for (uint8_t& b : mask)
                    b = static_cast<uint8_t>(rng() % 3 == 0 ? 0 : rng());
                // Copied before the row runs, guard bytes included, so the comparison below also
                // fails if the row writes past its last pixel.
                std::vector<uint8_t> expected = result;
                for (int j = 0; j < count; ++j)
                    ReferencePixel(f, &expected[static_cast<size_t>(j) * bpp], &processed[static_cast<size_t>(j) * bpp],
                                   mask[j], hard != 0);
                (hard != 0 ? row->hard : row->soft)(result.data(), processed.data(), mask.data(), count);
                ASSERT_EQ(expected, result) << "count " << count << " hard " << hard;
            }
    }
}

// Mask 0 keeps the unfiltered image exactly; mask 255 gives the processed
// 8-bit image exactly. Formats without a blend row are plain copies.
TEST(MaskedBlend, MaskExtremesGiveExactImages)
{
    std::mt19937 rng(1403);
    const int formats[] = {keFormatGrey,     keFormatGreyA,    keFormatBGR,   keFormatBGRA,
                           keFormatGrey_u16, keFormatBGRA_u16, keFormatBGRxA, keFormatIndex8};
    for (int format : formats)
    {
        SCOPED_TRACE(CPixelFormat(format).GetName());
        const CRasterImage unfiltered = RandomView(format, 3, 1, 133, 130, rng);
        const CRasterImage processed = RandomView(format, 1, 4, 133, 130, rng);
        // Formats without a row function still succeed, but the mask has no effect on them.
        const bool blended = FindMaskBlendRow(format) != nullptr;
        for (int value : {0, 255})
        {
            CRasterImage mask;
            // As large as the images, so the call needs no offset and the mask decides each pixel.
            ASSERT_EQ(0, mask.Create(133, 130, keFormatGrey).GetCode());
            const CColorRef fill(value, value, value, 255);
            ASSERT_EQ(0, mask.Fill(fill).GetCode());
            CRasterImage result;
            ASSERT_EQ(0, BlendThroughMask(&unfiltered, &processed, &result, &mask).GetCode());
            const bool keepsUnfiltered = value == 0 || !blended;
            // Blended 16-bit formats are left out at 255, since full weight turns 65535 into
            // 65534; for them only the success of the call is checked.
            if (keepsUnfiltered || CPixelFormat(format).Is8BitPerChannel())
            {
                EXPECT_EQ(ViewBytes(keepsUnfiltered ? unfiltered : processed), ViewBytes(result));
            }
        }
    }
}

// Values the blend is known by: a rounded midpoint, alpha blended twice, the
// 16-bit divisor-255 approximation, the hard mode's inverted selection.
TEST(MaskedBlend, RegressionValues)
{
    struct CCase
    {
        const char* what;
        int format;
        std::vector<uint32_t> unfiltered, processed;
        uint32_t m;
        uint8_t hard;
        std::vector<uint32_t> expected;
    };
    // In the equal alphas case the first channel is (10 * 55 + 200 * 200 + 127) / 255 = 159, and
    // alpha 77 mixed with 77 stays 77. For words even two equal values of 65535 come out as 65534
    // at full mask.
    const CCase cases[] = {
        {"midpoint", keFormatGrey, {0}, {255}, 128, 0, {128}},
        {"alpha twice", keFormatGreyA, {0, 0}, {255, 255}, 128, 0, {128, 192}},
        {"equal alphas stay", keFormatBGRA, {10, 20, 30, 77}, {200, 100, 0, 77}, 200, 0, {159, 83, 6, 77}},
        {"16-bit full mask", keFormatGrey_u16, {0}, {65535}, 255, 0, {65534}},
        {"16-bit alpha full mask", keFormatGreyA_u16, {65535, 0}, {65535, 65535}, 255, 0, {65534, 65534}},
        {"hard, mask 0 takes processed", keFormatBGR, {1, 2, 3}, {9, 8, 7}, 0, 1, {9, 8, 7}},
        {"hard, mask set keeps unfiltered", keFormatBGR, {1, 2, 3}, {9, 8, 7}, 1, 1, {1, 2, 3}},
        {"premultiplied is copied", keFormatBGRxA, {1, 2, 3, 4}, {9, 8, 7, 9}, 255, 0, {1, 2, 3, 4}},
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CRasterImage unfiltered, processed, mask;
        ASSERT_EQ(0, unfiltered.Create(3, 2, c.format).GetCode());
        ASSERT_EQ(0, processed.Create(3, 2, c.format).GetCode());
        ASSERT_EQ(0, mask.Create(1, 1, keFormatGrey).GetCode());
        SetPixel(unfiltered, 2, 1, c.unfiltered);
        SetPixel(processed, 2, 1, c.processed);
        SetPixel(mask, 0, 0, {c.m});
        // Puts the single mask pixel on the last pixel of the 3 by 2 image, the only one that is
        // set and compared.
        const CMaskOffset at = {2, 1};
        CRasterImage result;
        ASSERT_EQ(0, BlendThroughMask(&unfiltered, &processed, &result, &mask, nullptr, c.hard, &at).GetCode());
        EXPECT_EQ(c.expected, GetPixel(result, 2, 1, static_cast<int>(c.expected.size())));
    }
}

// Bad arguments answer 101 and leave an existing result image byte-identical
// (and an empty one empty).
TEST(MaskedBlend, RefusalsLeaveTheResultUntouched)
{
    std::mt19937 rng(1404);
    const CRasterImage unfiltered = RandomView(keFormatBGR, 1, 1, 40, 30, rng);
    const CRasterImage processed = RandomView(keFormatBGR, 2, 3, 40, 30, rng);
    const CRasterImage smaller = RandomView(keFormatBGR, 0, 0, 30, 30, rng);
    const CRasterImage otherFormat = RandomView(keFormatBGRA, 0, 0, 40, 30, rng);
    const CRasterImage mask = RandomView(keFormatGrey, 1, 2, 35, 20, rng);
    const CRasterImage greyAMask = RandomView(keFormatGreyA, 0, 0, 10, 10, rng);
    const CRasterImage empty;

    struct CCase
    {
        const char* what;
        const CRasterImage* unfiltered;
        const CRasterImage* processed;
        const CRasterImage* mask;
        CMaskOffset offset;
    };
    // The 35 by 20 mask fits the 40 by 30 images up to offset {5, 10}, so 6 and 11 are the first
    // offsets that fail. The smaller image is only 30 wide. INT_MAX plus the mask width does not
    // fit an int, so the bounds check must not depend on that sum.
    const CCase cases[] = {
        {"no unfiltered", nullptr, &processed, &mask, {0, 0}},
        {"empty unfiltered", &empty, &processed, &mask, {0, 0}},
        {"no processed", &unfiltered, nullptr, &mask, {0, 0}},
        {"empty processed", &unfiltered, &empty, &mask, {0, 0}},
        {"no mask", &unfiltered, &processed, nullptr, {0, 0}},
        {"empty mask", &unfiltered, &processed, &empty, {0, 0}},
        {"mask not grey", &unfiltered, &processed, &greyAMask, {0, 0}},
        {"formats differ", &unfiltered, &otherFormat, &mask, {0, 0}},
        {"mask left of the images", &unfiltered, &processed, &mask, {-1, 0}},
        {"mask above the images", &unfiltered, &processed, &mask, {0, -1}},
        {"mask past the right edge", &unfiltered, &processed, &mask, {6, 0}},
        {"mask past the bottom", &unfiltered, &processed, &mask, {0, 11}},
        {"mask past the processed image", &unfiltered, &smaller, &mask, {0, 0}},
        {"offset near the integer limit", &unfiltered, &processed, &mask, {INT_MAX, INT_MAX}},
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A result of the right size and format, so the refusal can only be due to the inputs.
        CRasterImage existing = RandomView(keFormatBGR, 0, 0, 40, 30, rng);
        const std::vector<uint8_t> before = ViewBytes(existing);
        EXPECT_EQ(keErrInvalidArgument,
                  BlendThroughMask(c.unfiltered, c.processed, &existing, c.mask, nullptr, 0, &c.offset).GetCode());
        EXPECT_EQ(keFormatBGR, existing.GetViewFormat());
        EXPECT_EQ(before, ViewBytes(existing));
        CRasterImage fresh;
        EXPECT_EQ(keErrInvalidArgument,
                  BlendThroughMask(c.unfiltered, c.processed, &fresh, c.mask, nullptr, 0, &c.offset).GetCode());
        EXPECT_FALSE(fresh.HasPixels());
    }

    // The result image may not be missing or be one of the inputs it would overwrite.
    CRasterImage processedCopy = processed;
    CRasterImage maskCopy = mask;
    const std::vector<uint8_t> processedBefore = ViewBytes(processedCopy);
    const std::vector<uint8_t> maskBefore = ViewBytes(maskCopy);
    EXPECT_EQ(keErrInvalidArgument, BlendThroughMask(&unfiltered, &processed, nullptr, &mask).GetCode());
    // The result first receives the unfiltered pixels, which would destroy the processed image or
    // the mask before the blend could read them.
    EXPECT_EQ(keErrInvalidArgument, BlendThroughMask(&unfiltered, &processedCopy, &processedCopy, &mask).GetCode());
    EXPECT_EQ(keErrInvalidArgument, BlendThroughMask(&unfiltered, &processed, &maskCopy, &maskCopy).GetCode());
    EXPECT_EQ(processedBefore, ViewBytes(processedCopy));
    EXPECT_EQ(maskBefore, ViewBytes(maskCopy));

    // An existing result image of another size fails in the copy step, unwritten.
    CRasterImage wrongSize = RandomView(keFormatBGR, 0, 0, 41, 30, rng);
    const std::vector<uint8_t> wrongBefore = ViewBytes(wrongSize);
    EXPECT_EQ(keErrInvalidArgument, BlendThroughMask(&unfiltered, &processed, &wrongSize, &mask).GetCode());
    EXPECT_EQ(wrongBefore, ViewBytes(wrongSize));
}

// The unfiltered image may be its own result: the blend then works in place.
TEST(MaskedBlend, InPlaceOnTheUnfilteredImage)
{
    std::mt19937 rng(1405);
    const CBlendFormat& f = kBlendFormats[3];  // BGRA
    CRasterImage unfiltered = RandomView(f.format, 2, 1, 70, 50, rng);
    const CRasterImage processed = RandomView(f.format, 1, 2, 70, 50, rng);
    const CRasterImage mask = RandomView(keFormatGrey, 0, 1, 60, 40, rng, true);
    const CMaskOffset at = {7, 9};
    // Has to be computed before the call, which overwrites the unfiltered pixels the reference
    // starts from.
    const std::vector<uint8_t> expected = ReferenceBlend(f, unfiltered, processed, mask, 7, 9, false);
    // The 60 by 40 mask at {7, 9} leaves a border on all four sides, which must come through
    // unchanged.
    ASSERT_EQ(0, BlendThroughMask(&unfiltered, &processed, &unfiltered, &mask, nullptr, 0, &at).GetCode());
    EXPECT_EQ(expected, ViewBytes(unfiltered));
}
