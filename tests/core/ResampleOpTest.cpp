/*
 * Exercises resampling in two stages: first the choice of kernel from mode, rectangles, pixel
 * format and sample count, then the pixels and result codes that come from running an operation.
 * The choice is checked as a pure function over a table and again through Resolve, which also
 * fills in missing rectangles. Pixel checks use no stored images: the operation's output is
 * compared with a direct call to the kernel it should have picked. Code 0 means success, 101 a
 * refused argument and 100 a cancelled run.
 */
#include "core/ResampleOp.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>

#include "ResampleTestSupport.h"
#include "core/JResult.h"
#include "core/PixelFormat.h"
#include "core/RasterImage.h"
#include "core/ResampleKernels.h"

using namespace resampletest;

TEST(ResampleOpTest, ConstructorDefaults)
{
    const CResampleOp op(keResampleAutoBicubic);
    EXPECT_EQ(op.type, keImageOpResample);
    // The automatic modes are the raw numbers 90, 91 and 92, so renumbering the enum breaks this
    // line and the kernel table below.
    EXPECT_EQ(op.mode, 92);
    EXPECT_TRUE(op.dstRect.IsEmpty());
    EXPECT_EQ(op.srcArea.x0, 0.0);
    EXPECT_EQ(op.srcArea.x1, 0.0);
    EXPECT_EQ(op.srcArea.y1, 0.0);
    EXPECT_EQ(op.samples, 0);
    EXPECT_TRUE(op.IsAvailable());
    EXPECT_EQ(op.GetProgress(), nullptr);

    // Both rectangles go in by pointer; leaving them out, as above, gives an empty destination
    // rectangle and a zero source area.
    const CIntRect r{1, 2, 3, 4};
    const CDoubleRect a{0.5, 0.5, 7, 8};
    const CResampleOp given(keResampleArea, &r, &a, 16);
    EXPECT_EQ(given.dstRect.right, 3);
    EXPECT_EQ(given.srcArea.y1, 8.0);
    EXPECT_EQ(given.samples, 16);
}

TEST(ResampleOpTest, KernelChoice)
{
    // One input set for ChooseResampleKernel; name is printed on failure because the rows share a
    // single assertion.
    struct Case
    {
        const char* name;
        int mode;
        CIntRect rect;
        CDoubleRect area;
        bool indexed;
        int samples;
        EResampleKernel expected;
    };
    const CDoubleRect ten{0, 0, 10, 10};
    // Ratios are source size over destination size, taken per axis. For automatic modes one
    // shrinking axis is enough to leave the named kernel: 10x10 into 5x20 halves the width, so
    // area wins although the height doubles. Only size counts, not position, so 3..13 is still 10
    // wide. Supersampling needs a positive sample count and both ratios at 2 or more: 10/5 = 2
    // qualifies, 9.95/5 = 1.99 falls back to area. An indexed image gets nearest whatever the
    // mode, even an unknown one.
    const Case cases[] = {
        {"auto nearest, growing", 90, {0, 0, 20, 20}, ten, false, 0, keResampleKernelNearest},
        {"auto nearest, narrower but taller", 90, {0, 0, 5, 20}, ten, false, 0, keResampleKernelArea},
        {"auto nearest, a fraction smaller", 90, {0, 0, 10, 10}, {0, 0, 10.5, 10}, false, 0, keResampleKernelArea},
        {"auto bilinear, same size", 91, {3, 3, 13, 13}, ten, false, 0, keResampleKernelBilinear},
        {"auto bilinear, shorter", 91, {0, 0, 20, 9}, ten, false, 0, keResampleKernelArea},
        {"auto bicubic, growing", 92, {0, 0, 11, 30}, ten, false, 0, keResampleKernelBicubic},
        {"auto bicubic, shrinking", 92, {0, 0, 4, 4}, ten, false, 0, keResampleKernelArea},
        {"auto bicubic, shrinking with samples", 92, {0, 0, 4, 4}, ten, false, 8, keResampleKernelSupersample},
        {"explicit nearest, shrinking", 0, {0, 0, 2, 2}, ten, false, 0, keResampleKernelNearest},
        {"explicit bilinear, shrinking", 1, {0, 0, 2, 2}, ten, false, 0, keResampleKernelBilinear},
        {"explicit bicubic, shrinking", 2, {0, 0, 2, 2}, ten, false, 0, keResampleKernelBicubic},
        {"indexed, bicubic", 2, {0, 0, 20, 20}, ten, true, 0, keResampleKernelNearest},
        {"indexed, area", 3, {0, 0, 5, 5}, ten, true, 16, keResampleKernelNearest},
        {"indexed, auto bicubic", 92, {0, 0, 5, 5}, ten, true, 0, keResampleKernelNearest},
        {"indexed, unknown mode", 4, {0, 0, 5, 5}, ten, true, 0, keResampleKernelNearest},
        {"area, 16 samples, ratios 2 and 2", 3, {0, 0, 5, 5}, ten, false, 16, keResampleKernelSupersample},
        {"area, 16 samples, ratios 2 and 1.99", 3, {0, 0, 5, 5}, {0, 0, 10, 9.95}, false, 16, keResampleKernelArea},
        {"area, no samples", 3, {0, 0, 5, 5}, ten, false, 0, keResampleKernelArea},
        {"area, negative samples", 3, {0, 0, 5, 5}, ten, false, -3, keResampleKernelArea},
        {"area, growing", 3, {0, 0, 30, 30}, ten, false, 16, keResampleKernelArea},
        {"unknown mode 4", 4, {0, 0, 5, 5}, ten, false, 0, keResampleKernelNone},
        {"unknown mode 50", 50, {0, 0, 5, 5}, ten, false, 0, keResampleKernelNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseResampleKernel(c.mode, c.rect, c.area, c.indexed, c.samples), c.expected) << c.name;
}

TEST(ResampleOpTest, ResolveFallsBackToTheWholeImages)
{
    // The two images differ in both dimensions, so a fallback to the wrong image's size would
    // show.
    CRasterImage src, dst;
    ASSERT_EQ(0, src.Create(30, 20, keFormatBGR).GetCode());
    ASSERT_EQ(0, dst.Create(12, 7, keFormatBGR).GetCode());
    struct Case
    {
        CDoubleRect area;
        CIntRect rect;
        CDoubleRect expectedArea;
        CIntRect expectedRect;
    };
    // The area and the rectangle are replaced when degenerate. In the second row the area is only
    // 5e-9 wide and the rectangle has left equal to right, so both become the full images; the
    // third row is usable and comes back unchanged, fractions included.
    const Case cases[] = {
        {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 30, 20}, {0, 0, 12, 7}},
        {{2, 3, 2 + 5e-9, 9}, {1, 1, 1, 5}, {0, 0, 30, 20}, {0, 0, 12, 7}},  // a thin area is ignored
        {{2, 3, 9.5, 9}, {1, 1, 4, 5}, {2, 3, 9.5, 9}, {1, 1, 4, 5}},
    };
    for (const Case& c : cases)
    {
        // Explicit bilinear is kept even where 30x20 shrinks to 12x7, so the same kernel is
        // expected in each row.
        const CResampleOp op(keResampleBilinear, &c.rect, &c.area);
        CIntRect r;
        CDoubleRect a;
        EXPECT_EQ(op.Resolve(dst, src, &r, &a), keResampleKernelBilinear);
        EXPECT_EQ(a.x0, c.expectedArea.x0);
        EXPECT_EQ(a.y0, c.expectedArea.y0);
        EXPECT_EQ(a.x1, c.expectedArea.x1);
        EXPECT_EQ(a.y1, c.expectedArea.y1);
        EXPECT_EQ(r.left, c.expectedRect.left);
        EXPECT_EQ(r.top, c.expectedRect.top);
        EXPECT_EQ(r.right, c.expectedRect.right);
        EXPECT_EQ(r.bottom, c.expectedRect.bottom);
    }
}

TEST(ResampleOpTest, RunProducesTheChosenKernelsPixels)
{
    // A fixed seed makes the random images repeat from run to run.
    std::mt19937 rng(91);
    struct Case
    {
        int mode;
        int samples;
        int srcFormat;
        int srcW, srcH, dstW, dstH;
        EResampleKernel kernel;
    };
    // Sizes steer the automatic modes: 5x4 to 11x9 grows and keeps the named kernel, while 21x17
    // to 6x5 shrinks by 3.5 and 3.4, enough for area or, with samples, supersampling.
    const Case cases[] = {
        {keResampleAutoNearest, 0, keFormatBGRA, 5, 4, 11, 9, keResampleKernelNearest},
        {keResampleAutoBilinear, 0, keFormatBGRA, 5, 4, 11, 9, keResampleKernelBilinear},
        {keResampleAutoBicubic, 0, keFormatBGRA, 5, 4, 11, 9, keResampleKernelBicubic},
        {keResampleAutoBicubic, 0, keFormatBGRA, 21, 17, 6, 5, keResampleKernelArea},
        {keResampleArea, 4, keFormatBGRA, 21, 17, 6, 5, keResampleKernelSupersample},
        {keResampleBicubic, 0, keFormatIndex8, 5, 4, 11, 9, keResampleKernelNearest},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        CRasterImage src = RandomImage(c.srcFormat, c.srcW, c.srcH, rng);
        CRasterImage byOp = RandomImage(c.srcFormat, c.dstW, c.dstH, rng);
        CRasterImage direct;
        // Both destinations start with identical pixels, so any pixel a kernel leaves alone still
        // matches in the final comparison.
        ASSERT_EQ(0, direct.CopyFrom(byOp).GetCode());
        CResampleOp op(c.mode, nullptr, nullptr, c.samples);
        EXPECT_EQ(0, op.ApplyToImage(&byOp, &src).GetCode());
        // The operation gets null rectangles and must work out the full extents itself; the direct
        // call needs them spelled out.
        const CIntRect r{0, 0, c.dstW, c.dstH};
        const CDoubleRect a{0, 0, static_cast<double>(c.srcW), static_cast<double>(c.srcH)};
        // Stays -1 if no case matches, so a row with an unhandled kernel fails the assertion below
        // instead of comparing untouched images.
        int code = -1;
        switch (c.kernel)
        {
        case keResampleKernelNearest: code = ResampleNearest(&direct, &src, &r, &a, nullptr); break;
        case keResampleKernelBilinear: code = ResampleBilinear(&direct, &src, &r, &a, nullptr); break;
        case keResampleKernelBicubic: code = ResampleBicubic(&direct, &src, &r, &a, nullptr); break;
        case keResampleKernelArea: code = ResampleArea(&direct, &src, &r, &a, nullptr); break;
        case keResampleKernelSupersample: code = ResampleSupersample(&direct, &src, &r, &a, c.samples, nullptr); break;
        default: break;
        }
        ASSERT_EQ(code, 0);
        EXPECT_TRUE(Read(byOp) == Read(direct));
    }
}

TEST(ResampleOpTest, UnknownModesRunNothingAndSucceed)
{
    std::mt19937 rng(92);
    CRasterImage src = RandomImage(keFormatBGR, 9, 9, rng);
    CRasterImage dst = RandomImage(keFormatBGR, 4, 4, rng);
    // Success alone would not show that nothing ran, so the destination is compared with this copy
    // after each mode.
    const CPixels before = Read(dst);
    for (int mode : {4, 50, -1})
    {
        CResampleOp op(mode);
        EXPECT_EQ(0, op.ApplyToImage(&dst, &src).GetCode()) << mode;
        EXPECT_TRUE(Read(dst) == before) << mode;
    }
}

TEST(ResampleOpTest, ErrorsTravelInTheResult)
{
    std::mt19937 rng(93);
    CRasterImage src = RandomImage(keFormatBGR, 9, 9, rng);
    CRasterImage dst = RandomImage(keFormatBGR, 4, 4, rng);
    CResampleOp op(keResampleAutoBilinear);
    EXPECT_EQ(101, op.ApplyToImage(&dst, nullptr).GetCode());
    EXPECT_EQ(101, op.ApplyToImage(nullptr, &src).GetCode());
    // Run returns the bare code, whereas ApplyToImage wraps it in a result object.
    EXPECT_EQ(101, op.Run(nullptr));

    // A rectangle outside the destination.
    const CIntRect outside{2, 2, 8, 8};
    // The rectangle starts inside the 4x4 destination but ends at 8; it is refused, not clipped.
    CResampleOp misplaced(keResampleBilinear, &outside);
    EXPECT_EQ(101, misplaced.ApplyToImage(&dst, &src).GetCode());

    // Rectangles whose sides do not fit an int are refused, in every mode.
    const CIntRect huge[] = {
        {INT_MIN, 0, 2, 2}, {0, INT_MIN, 2, 2}, {-2, -2, INT_MAX, INT_MAX}, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}};
    // From INT_MIN to 2 the width is 2147483650, and from -2 to INT_MAX it is 2147483649, both
    // above INT_MAX.
    for (const CIntRect& r : huge)
        for (int mode : {0, 1, 2, 3, 90, 91, 92})
        {
            CResampleOp wide(mode, &r, nullptr, 4);
            EXPECT_EQ(101, wide.ApplyToImage(&dst, &src).GetCode()) << mode << " " << r.left << " " << r.right;
        }

    // Cancelled through the operation's tracker.
    CSteppingClockScope clock;
    CCancelAt cancel(1);
    // The operation holds a plain pointer to the tracker, so cancel has to outlive the Apply call.
    op.progress = &cancel.tracker;
    CImageOpRequest request;
    request.Init();
    request.dst = &dst;
    request.src = &src;
    // Uses the request form of the call; the images are valid here, so the code must be 100 and
    // not 101.
    CJResult result = op.Apply(&request);
    EXPECT_EQ(100, result.GetCode());
}
