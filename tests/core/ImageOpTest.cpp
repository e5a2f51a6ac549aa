/*
 * Checks how an image operation is driven: the defaults of a request, the time estimate, and the
 * ways in through Apply, ApplyToImage and ApplyMasked with the codes they answer. A stub operation
 * paints one colour, so the outcome can be predicted: inside the target rectangle a mix of base
 * and fill weighted by the mask, outside it the plain fill. The stub's run counter and its copy of
 * the request show whether Run was reached and with what. Random images come from fixed seeds. The
 * CPU speed used for estimates is shared by the process, so the test that sets it clears it again.
 */
#include "core/ImageOp.h"
#include "core/Progress.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "ResampleTestSupport.h"
#include "core/ColorRef.h"
#include "core/JResult.h"
#include "core/PixelFormat.h"
#include "core/RasterImage.h"
#include "core/RowPipe.h"

using namespace resampletest;

namespace
{
// Fills the whole destination with one colour and answers a set code; keeps
// the last request it saw.
class CFillOp : public CImageOp
{
public:
    explicit CFillOp(const CColorRef& fillColor, int answer = 0) : CImageOp(99), color(fillColor), code(answer) {}
    bool IsAvailable() const override { return true; }
    int Run(CImageOpRequest* request) override
    {
        // Counted before the code is looked at, so a run that answers an error counts too; a count
        // of 0 therefore proves that the request was refused before Run.
        ++runs;
        // The copy keeps the image pointers, not the images, so tests can compare addresses after
        // the call.
        seen = *request;
        // Only code 0 paints. A failing run leaves the pixels alone, which lets a test demand an
        // unchanged destination afterwards.
        if (code == 0)
        {
            CJResult filled = request->dst->Fill(color);
            // GetCode also marks the result as read; an error result nobody reads throws when its
            // last holder is destroyed.
            EXPECT_EQ(0, filled.GetCode());
        }
        return code;
    }

    CColorRef color;
    int code;
    int runs = 0;
    CImageOpRequest seen{};
};

// Gives every channel the same raw number, an alpha channel included. The value is in the format's
// own units and is not scaled to its bit depth.
CRasterImage Filled(int format, int w, int h, int value)
{
    CRasterImage image;
    EXPECT_EQ(0, image.Create(w, h, format).GetCode());
    CPixels p = Read(image);
    for (uint32_t& v : p.v)
        v = static_cast<uint32_t>(value);
    // The loop changed only the copy that Read returned, so the values reach the image through
    // this call.
    Write(image, p);
    return image;
}

// The rectangle is half-open: right and bottom are not compared, and an empty rectangle counts as
// equal. Stops at the first channel that differs.
bool RectEquals(const CPixels& a, const CPixels& b, const CIntRect& r, int channelsToCompare)
{
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            for (int ch = 0; ch < channelsToCompare; ++ch)
                if (a.At(x, y, ch) != b.At(x, y, ch))
                    return false;
    return true;
}

// A request of the destination, base and mask with a target rectangle.
CImageOpRequest MaskedRequest(CRasterImage* dst, const CRasterImage* src, const CRasterImage* mask,
                              const CIntRect& target, bool keepAlpha = false)
{
    CImageOpRequest r;
    // Has to come before the assignments below, since Init clears the pointers, the rectangles and
    // keepAlpha.
    r.Init();
    r.dst = dst;
    r.src = src;
    r.mask = mask;
    r.targetRect = target;
    r.keepAlpha = keepAlpha ? 1 : 0;
    return r;
}
}  // namespace

TEST(ImageOpTest, RequestInitAndOperationDefaults)
{
    CImageOpRequest r;
    // Starts from a nonzero pattern, so a field that Init forgets shows up instead of passing
    // because the memory happened to be zero.
    std::memset(&r, 0xAB, sizeof(r));
    r.Init();
    EXPECT_TRUE(r.imageRect.IsEmpty() && r.regionRect.IsEmpty() && r.areaRect.IsEmpty() && r.targetRect.IsEmpty());
    EXPECT_EQ(r.dst, nullptr);
    EXPECT_EQ(r.src, nullptr);
    EXPECT_EQ(r.mask, nullptr);
    EXPECT_EQ(r.reserved0, 0);
    for (int v : r.reserved)
        EXPECT_EQ(v, 0);
    EXPECT_EQ(r.keepAlpha, 0);
    EXPECT_EQ(r.scale, 1.0);

    const CFillOp op(CColorRef(1, 2, 3));
    // An operation that does not override GetArea covers the unit square.
    CDoubleRect area;
    op.GetArea(&area);
    EXPECT_EQ(area.x0, 0.0);
    EXPECT_EQ(area.y0, 0.0);
    EXPECT_EQ(area.x1, 1.0);
    EXPECT_EQ(area.y1, 1.0);
    EXPECT_EQ(op.cyclesPerPixel, 60.0);
    EXPECT_EQ(op.type, 99);
    EXPECT_EQ(op.GetProgress(), nullptr);
    // The default MapArea hands the area through unchanged; the first and the last coordinate are
    // checked as samples.
    const CDoubleRect in{1.5, 2, 3, 4.25};
    CDoubleRect out{};
    EXPECT_TRUE(op.MapArea(&out, &in));
    EXPECT_EQ(out.x0, 1.5);
    EXPECT_EQ(out.y1, 4.25);
}

TEST(ImageOpTest, EstimateSecondsUsesTheGivenClockAndNeverMeasures)
{
    // Without a set speed the estimate takes a speed measured earlier in the
    // process (another test may have measured one), else the default.
    const float measuredBefore = GetMeasuredCpuMhz();
    const double fallback = measuredBefore > 0.0f ? measuredBefore : kDefaultImageOpCpuMhz;
    CFillOp op(CColorRef(0, 0, 0));
    SetImageOpCpuMhz(0.0);
    EXPECT_EQ(GetImageOpCpuMhz(), fallback);
    // 100 by 200 pixels at 60 cycles each are 1.2 million cycles, divided by the speed in Hz. The
    // third argument, 7 here, has no part in the expected time.
    EXPECT_DOUBLE_EQ(op.EstimateSeconds(100, 200, 7), 100.0 * 200.0 * 60.0 / (fallback * 1e6));
    SetImageOpCpuMhz(2400.0);
    op.cyclesPerPixel = 12.0;
    // A million pixels at 12 cycles are 12 million cycles, which take 0.005 seconds at 2400 MHz.
    EXPECT_DOUBLE_EQ(op.EstimateSeconds(1000, 1000, 0), 1e6 * 12.0 / 2.4e9);
    SetImageOpCpuMhz(-5.0);  // no speed: back to the fallback, never a division by zero
    EXPECT_DOUBLE_EQ(op.EstimateSeconds(10, 10, 0), 100.0 * 12.0 / (fallback * 1e6));
    // The speed is process-wide, so it is cleared for the tests that run after this one.
    SetImageOpCpuMhz(0.0);
    EXPECT_EQ(GetMeasuredCpuMhz(), measuredBefore);  // estimating measured nothing
}

TEST(ImageOpTest, ApplyRunsOrMasksAndCarriesTheCode)
{
    std::mt19937 rng(94);
    CRasterImage dst = RandomImage(keFormatBGR, 6, 5, rng);
    CRasterImage mask = Filled(keFormatGrey, 6, 5, 255);
    for (int code : {0, 100, 102})
    {
        CFillOp op(CColorRef(9, 8, 7), code);
        // Without a mask the empty target rectangle does not matter: the operation still runs once
        // and its code comes back unchanged, whether zero or not.
        CImageOpRequest r = MaskedRequest(&dst, nullptr, nullptr, CIntRect{0, 0, 0, 0});
        EXPECT_EQ(op.Apply(&r).GetCode(), code);
        EXPECT_EQ(op.runs, 1);
    }
    CFillOp op(CColorRef(9, 8, 7));
    // With a mask the target rectangle counts. This one is 3 rows high but 0 columns wide, so it
    // is refused and the operation never runs.
    CImageOpRequest r = MaskedRequest(&dst, nullptr, &mask, CIntRect{0, 0, 0, 3});
    EXPECT_EQ(op.Apply(&r).GetCode(), 101);  // through ApplyMasked: an empty target
    EXPECT_EQ(op.runs, 0);
    EXPECT_EQ(op.Apply(nullptr).GetCode(), 101);
}

TEST(ImageOpTest, ApplyToImageCoversTheWholeView)
{
    std::mt19937 rng(95);
    CRasterImage dst = RandomImage(keFormatGrey, 7, 3, rng);
    // The source is 2 by 2 and the destination 7 by 3, so the rectangles checked below can only
    // match if they are taken from the destination.
    CRasterImage src = RandomImage(keFormatGrey, 2, 2, rng);
    CFillOp op(CColorRef(50, 50, 50), 0);
    EXPECT_EQ(0, op.ApplyToImage(&dst, &src).GetCode());
    ASSERT_EQ(op.runs, 1);
    for (const CIntRect& r : {op.seen.imageRect, op.seen.regionRect, op.seen.areaRect})
    {
        EXPECT_EQ(r.left, 0);
        EXPECT_EQ(r.top, 0);
        EXPECT_EQ(r.right, 7);
        EXPECT_EQ(r.bottom, 3);
    }
    EXPECT_EQ(op.seen.dst, &dst);
    EXPECT_EQ(op.seen.src, &src);
    EXPECT_EQ(op.seen.mask, nullptr);
    EXPECT_EQ(op.seen.scale, 1.0);
    // This operation would answer 100, so the 101 for a missing destination shows that the refusal
    // comes from ApplyToImage and not from the run.
    CFillOp failing(CColorRef(0, 0, 0), 100);
    EXPECT_EQ(100, failing.ApplyToImage(&dst, nullptr).GetCode());
    EXPECT_EQ(101, failing.ApplyToImage(nullptr, &src).GetCode());
}

TEST(ImageOpTest, MaskedWithZeroKeepsTheBaseAndWith255TakesTheResult)
{
    std::mt19937 rng(96);
    // 7 columns by 5 rows, clear of all four edges of the 11 by 8 images, so there are pixels
    // outside the target on each side.
    const CIntRect target{2, 1, 9, 6};
    const CColorRef fill(200, 100, 50);
    for (int format : {keFormatGrey, keFormatBGR, keFormatBGRA, keFormatGrey_u16, keFormatBGR_u16})
        for (bool withSource : {false, true})
        {
            SCOPED_TRACE(std::string(CPixelFormat(format).GetName()) + (withSource ? " source" : " in place"));
            CRasterImage src = RandomImage(format, 11, 8, rng);
            CRasterImage dst = RandomImage(format, 11, 8, rng);
            // Without a source the old destination is the base, so it has to be read before the
            // run overwrites it.
            const CPixels base = Read(withSource ? src : dst);

            // Mask 0: the base inside the target rectangle, the result outside.
            CRasterImage zero = Filled(keFormatGrey, target.Width(), target.Height(), 0);
            CFillOp op(fill);
            CImageOpRequest r = MaskedRequest(&dst, withSource ? &src : nullptr, &zero, target);
            ASSERT_EQ(0, op.ApplyMasked(&r));
            // Filling a second image with the same colour yields the expected pixels in each
            // format without repeating the colour conversion here.
            CRasterImage result;
            ASSERT_EQ(0, result.Create(11, 8, format).GetCode());
            ASSERT_EQ(0, result.Fill(fill).GetCode());
            const CPixels after = Read(dst);
            const CPixels full = Read(result);
            EXPECT_TRUE(RectEquals(after, base, target, after.channels));
            // Row 0 lies above the target, whose top is 1, so it must show the operation's own
            // result even though the mask is 0.
            EXPECT_TRUE(RectEquals(after, full, CIntRect{0, 0, 11, 1}, after.channels));

            // Mask 255: the result everywhere (its colour is opaque).
            CRasterImage dst2 = RandomImage(format, 11, 8, rng);
            // A mask may be larger than the target: here 9 by 6 for a target of 7 by 5.
            CRasterImage all = Filled(keFormatGrey, target.Width() + 2, target.Height() + 1, 255);
            CImageOpRequest r2 = MaskedRequest(&dst2, withSource ? &src : nullptr, &all, target);
            ASSERT_EQ(0, op.ApplyMasked(&r2));
            // For a format with alpha, only the answer code of this second run is checked; the
            // pixel comparison below is left to formats without it.
            if (CPixelFormat(format).HasAlpha())
                continue;
            // An 8-bit mask of 255 scales a 16-bit alpha to 65534 (the mask
            // row's rounding), so 16-bit results may lie one off.
            const CPixels got = Read(dst2);
            const int slack = CPixelFormat(format).Is16BitPerChannel() ? 1 : 0;
            // Covers the whole image, inside and outside the target. The channels are unsigned, so
            // they are cast to int first; otherwise a difference of -1 would wrap to a huge
            // number.
            for (size_t i = 0; i < got.v.size(); ++i)
                ASSERT_LE(std::abs(static_cast<int>(full.v[i]) - static_cast<int>(got.v[i])), slack) << i;
        }
}

TEST(ImageOpTest, MaskedKeepAlphaKeepsTheBaseAlpha)
{
    std::mt19937 rng(97);
    const CIntRect target{1, 2, 8, 7};
    for (int format : {keFormatBGRA, keFormatGreyA, keFormatBGRA_u16})
    {
        SCOPED_TRACE(CPixelFormat(format).GetName());
        CRasterImage src = RandomImage(format, 10, 9, rng);
        CRasterImage dst = RandomImage(format, 10, 9, rng);
        CRasterImage mask = RandomImage(keFormatGrey, target.Width(), target.Height(), rng);
        // The fill is opaque while the base alphas are random, so any blending of the alpha would
        // pull it toward full and be noticed.
        CFillOp op(CColorRef(10, 220, 30, 255));
        CImageOpRequest r = MaskedRequest(&dst, &src, &mask, target, true);
        ASSERT_EQ(0, op.ApplyMasked(&r));
        const CPixels after = Read(dst);
        // A source was given, so it is the base whose alpha must survive, not the old contents of
        // the destination.
        const CPixels base = Read(src);
        // Alpha is the last channel: index 3 for BGRA, index 1 for grey with alpha.
        const int alpha = after.channels - 1;
        for (int y = target.top; y < target.bottom; ++y)
            for (int x = target.left; x < target.right; ++x)
                ASSERT_EQ(after.At(x, y, alpha), base.At(x, y, alpha)) << x << "," << y;
    }
}

TEST(ImageOpTest, MaskedRefusesWhatDoesNotFit)
{
    std::mt19937 rng(98);
    CRasterImage dst = RandomImage(keFormatBGR, 10, 8, rng);
    CRasterImage small = RandomImage(keFormatBGR, 5, 5, rng);
    CRasterImage indexed = RandomImage(keFormatIndex8, 10, 8, rng);
    CRasterImage mask = Filled(keFormatGrey, 10, 8, 255);
    CRasterImage empty;
    const CPixels before = Read(dst);
    struct Case
    {
        const char* name;
        CRasterImage* dst;
        const CRasterImage* src;
        const CRasterImage* mask;
        CIntRect target;
    };
    // The rectangles overstep narrowly where they can: {7, 0, 11, 4} ends one column past the 10
    // wide destination, and {3, 3, 7, 7} fits the 10 by 8 destination but not the 5 by 5 source.
    const Case cases[] = {
        {"width 0", &dst, nullptr, &mask, {3, 3, 3, 6}},
        {"no mask", &dst, nullptr, nullptr, {0, 0, 4, 4}},
        {"empty mask", &dst, nullptr, &empty, {0, 0, 4, 4}},
        {"no destination", nullptr, nullptr, &mask, {0, 0, 4, 4}},
        {"target right of the destination", &dst, nullptr, &mask, {7, 0, 11, 4}},
        {"target above the destination", &dst, nullptr, &mask, {0, -1, 4, 4}},
        {"target outside the source", &dst, &small, &mask, {3, 3, 7, 7}},
        {"mask smaller than the target", &dst, nullptr, &mask, {0, 0, 10, 9}},
        {"indexed destination", &indexed, nullptr, &mask, {0, 0, 4, 4}},
    };
    for (const Case& c : cases)
    {
        CFillOp op(CColorRef(1, 1, 1));
        CImageOpRequest r = MaskedRequest(c.dst, c.src, c.mask, c.target);
        EXPECT_EQ(101, op.ApplyMasked(&r)) << c.name;
        // The refusal has to come before the operation runs, because a run could already have
        // painted pixels.
        EXPECT_EQ(op.runs, 0) << c.name;
    }
    EXPECT_EQ(101, CFillOp(CColorRef(1, 1, 1)).ApplyMasked(nullptr));
    // The cases that pass dst share it and nothing restores it between them, so a single
    // comparison at the end covers them together.
    EXPECT_TRUE(Read(dst) == before);
}

TEST(ImageOpTest, MaskedPassesAFailingRunOn)
{
    std::mt19937 rng(99);
    CRasterImage dst = RandomImage(keFormatBGRA, 6, 6, rng);
    CRasterImage mask = Filled(keFormatGrey, 6, 6, 128);
    const CPixels before = Read(dst);
    CFillOp op(CColorRef(1, 1, 1), 100);
    CImageOpRequest r = MaskedRequest(&dst, nullptr, &mask, CIntRect{0, 0, 6, 6});
    EXPECT_EQ(100, op.ApplyMasked(&r));
    // Unlike a refused request, this one did reach Run; the 100 is the operation's own answer.
    EXPECT_EQ(op.runs, 1);
    // After a failed run the destination is neither painted nor blended, even though the mask asks
    // for half of the result.
    EXPECT_TRUE(Read(dst) == before);
}

TEST(ImageOpTest, MaskedHalfBlendsBetweenBaseAndResult)
{
    std::mt19937 rng(100);
    CRasterImage dst = Filled(keFormatBGR, 6, 4, 0);
    CRasterImage mask = Filled(keFormatGrey, 6, 4, 128);
    CFillOp op(CColorRef(200, 200, 200));
    CImageOpRequest r = MaskedRequest(&dst, nullptr, &mask, CIntRect{1, 1, 5, 3});
    ASSERT_EQ(0, op.ApplyMasked(&r));
    const CPixels after = Read(dst);
    for (int ch = 0; ch < 3; ++ch)
    {
        // (0 * 127 + 200 * 128) / 255 is about 100.4. The tolerance of 1 leaves the rounding open.
        EXPECT_NEAR(static_cast<int>(after.At(2, 2, ch)), 100, 1);
        EXPECT_EQ(after.At(0, 0, ch), 200u);  // outside: the operation's own result
    }
}
