/*
 * Checks the zoom renderers by comparing their pixels with slow, plain reference versions and with
 * small hand-worked images. The references share one mapping from zoomed to source pixels and one
 * target rectangle, so nearest and blended output are judged by the same geometry. Random images,
 * rectangles and zooms give breadth, while fixed cases pin overflow, the checkerboard, tinting and
 * mismatched masks. The last test covers RenderZoomed, which picks the output format and reports
 * the source rectangle.
 */
#include "ui/ZoomRenderer.h"

#include "core/ImagingLibrary.h"
#include "core/PixelFormat.h"
#include "core/RowAccess.h"
#include "support/RandomBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{

using CRows = std::vector<std::vector<uint8_t>>;

// The library is initialised before each test, and a failure there ends that test before its body
// runs.
class ZoomRendererTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(0, InitImagingLibrary()); }
};

// The division drops fractions, so a format of fewer than 8 bits per pixel would give 0. Callers
// pass only formats whose pixels fill whole bytes.
int BytesPerPixel(int format)
{
    return CPixelFormat(format).BitsPerPixel() / 8;
}

void FillRandom(CRasterImage& image, std::mt19937& rng)
{
    // Rounding up covers packed formats: 5 pixels of 4 bits are 20 bits and need 3 bytes. Only
    // these bytes are written, so any row padding keeps its content.
    const size_t rowBytes = (size_t(image.GetWidth()) * CPixelFormat(image.GetStoredFormat()).BitsPerPixel() + 7) / 8;
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        const std::vector<uint8_t> bytes = test_support::RandomBytes(rng, rowBytes);
        std::copy(bytes.begin(), bytes.end(), image.GetRowPtr(y));
    }
}

// The image's rows as seen in a view format (the image's own view restored).
CRows ReadAs(CRasterImage& image, int format)
{
    const int before = image.GetViewFormat();
    // The non-fatal EXPECT is needed here because googletest's ASSERT macros return without a
    // value and cannot be used in a function that returns rows.
    EXPECT_EQ(0, image.SetViewFormat(format, keRowCacheReadOnly).GetCode());
    CRows rows;
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        // The lock lives for one pass of the loop, so none is held when the view format is changed
        // back below. The pixels are copied out while it is held.
        CRowLock lock(image, y);
        rows.emplace_back(lock.GetPixels(), lock.GetPixels() + size_t(image.GetWidth()) * BytesPerPixel(format));
    }
    EXPECT_EQ(0, image.SetViewFormat(before).GetCode());
    return rows;
}

// Copies just the pixel bytes of each row, so padding after them can't make two equal images
// compare unequal.
CRows ReadOutput(const CRasterImage& output, int bytesPerPixel)
{
    CRows rows;
    for (int y = 0; y < output.GetHeight(); ++y)
    {
        const uint8_t* p = output.GetRowPtr(y);
        rows.emplace_back(p, p + size_t(output.GetWidth()) * bytesPerPixel);
    }
    return rows;
}

// ---- Slow references --------------------------------------------------------------

int64_t ReferenceStep(double zoom)
{
    // The step is the zoom in ten-thousandths, truncated: 1/7 gives 1428. The floor of 1 keeps the
    // division in ReferenceSource valid for tiny zooms.
    return std::max<int64_t>(1, int64_t(zoom * 10000.0));
}

// Because the step is truncated, the quotient can run one past the end. At zoom 1/7 a width of
// 2500 has 358 zoomed columns, and the last gives 357 * 10000 / 1428 = 2500, which the clamp turns
// into 2499. The product needs 64 bits, since a zoomed position above 214748 times 10000 exceeds
// int32.
int32_t ReferenceSource(int32_t zoomed, double zoom, int32_t size)
{
    return int32_t(std::min<int64_t>(size - 1, int64_t(zoomed) * 10000 / ReferenceStep(zoom)));
}

// The near edges round down and the far edges up, so a partly covered zoomed pixel is included: 5
// source pixels at 1.5 end at ceil(7.5) = 8. Clipping to the visible part may cross the edges
// over, and such a result becomes all zeros.
CIntRect ReferenceTarget(const CIntRect& s, const CIntRect& visible, double zoom)
{
    CIntRect d = {std::max(int32_t(std::floor(zoom * s.left)), visible.left),
                  std::max(int32_t(std::floor(zoom * s.top)), visible.top),
                  std::min(int32_t(std::ceil(zoom * s.right)), visible.right),
                  std::min(int32_t(std::ceil(zoom * s.bottom)), visible.bottom)};
    return d.IsEmpty() ? CIntRect{0, 0, 0, 0} : d;
}

// Both loops count from the zoomed image's origin rather than from the output's corner, so a
// clipped output shows the same pixels as that part of the full one. The source must have at least
// one row, as the width comes from the first.
CRows ReferenceNearest(const CRows& source, int bytesPerPixel, const CIntRect& d, double zoom)
{
    const int32_t w = int32_t(source[0].size()) / bytesPerPixel;
    const int32_t h = int32_t(source.size());
    CRows rows;
    for (int32_t y = d.top; y < d.bottom; ++y)
    {
        std::vector<uint8_t> row;
        const std::vector<uint8_t>& in = source[size_t(ReferenceSource(y, zoom, h))];
        for (int32_t x = d.left; x < d.right; ++x)
        {
            const size_t at = size_t(ReferenceSource(x, zoom, w)) * bytesPerPixel;
            row.insert(row.end(), in.begin() + at, in.begin() + at + bytesPerPixel);
        }
        rows.push_back(row);
    }
    return rows;
}

// k toward c by a with a true division: (v + 128) / 255.
uint32_t ReferenceMix(uint32_t k, uint32_t c, uint32_t a)
{
    // The branch keeps the unsigned difference from wrapping. From 195 toward 200 by 128 gives 195
    // + 768 / 255 = 198; from 205 down to 10 it starts at the lower end, 10 + (195 * 127 + 128) /
    // 255 = 107.
    return c > k ? k + ((c - k) * a + 128) / 255 : c + ((k - c) * (255 - a) + 128) / 255;
}

// BGRA source rows, optional Grey mask rows.
CRows ReferenceBlended(const CRows& source, const CRows* mask, const CIntRect& d, double zoom)
{
    const uint32_t even[3] = {0xc3, 0xcd, 0xd0};  // colour 2: red 208, green 205, blue 195
    const uint32_t odd[3] = {0xff, 0xff, 0xff};
    const uint32_t tint[3] = {0, 0, 255};
    const int32_t w = int32_t(source[0].size()) / 4;
    const int32_t h = int32_t(source.size());
    CRows rows;
    for (int32_t y = d.top; y < d.bottom; ++y)
    {
        std::vector<uint8_t> row;
        const int32_t sy = ReferenceSource(y, zoom, h);
        for (int32_t x = d.left; x < d.right; ++x)
        {
            const int32_t sx = ReferenceSource(x, zoom, w);
            const uint8_t* c = &source[size_t(sy)][size_t(sx) * 4];
            // Squares are 10 zoomed pixels wide whatever the zoom, because x and y are zoomed
            // positions.
            const uint32_t* k = ((x / 10 + y / 10) % 2 == 0) ? even : odd;
            uint32_t out[3];
            // Alpha 255 takes the colour and alpha 0 the checkerboard. ReferenceMix would give the
            // same values at both ends, so a shortcut in the renderer must not change the result.
            for (int i = 0; i < 3; ++i)
                out[i] = c[3] == 255 ? c[i] : c[3] == 0 ? k[i] : ReferenceMix(k[i], c[i], c[3]);
            if (mask)
            {
                // The mask is inverted: 255 is selected and gives no tint. The shifts divide u *
                // 127 by 255 with rounding, so a wholly unselected pixel, u = 255, gets coverage
                // 127. The tint goes over the pixel already blended with the checkerboard.
                const uint32_t u = 255u - (*mask)[size_t(sy)][size_t(sx)];
                const uint32_t t = u * 127;
                const uint32_t coverage = ((t + (t >> 8) + 128) >> 8) & 255;
                if (u != 0)
                    for (int i = 0; i < 3; ++i)
                        out[i] = ReferenceMix(out[i], tint[i], coverage);
            }
            row.insert(row.end(), out, out + 3);
        }
        rows.push_back(row);
    }
    return rows;
}

// The corners are drawn as inclusive pixels and the far ones raised by 1, so the rectangle is
// never empty and stays within w by h. Both sizes must be at least 1.
CIntRect RandomRect(std::mt19937& rng, int32_t w, int32_t h)
{
    std::uniform_int_distribution<int32_t> x(0, w - 1);
    std::uniform_int_distribution<int32_t> y(0, h - 1);
    int32_t l = x(rng), r = x(rng), t = y(rng), b = y(rng);
    return {std::min(l, r), std::min(t, b), std::max(l, r) + 1, std::max(t, b) + 1};
}

// Adds zooms that are not in the table, among them 0.0333, which lies below its smallest entry.
std::vector<double> TestZooms()
{
    std::vector<double> zooms(kZoomTable, kZoomTable + kZoomTableSize);
    zooms.insert(zooms.end(), {0.75, 1.37, 0.0333, 2.0 / 7});
    return zooms;
}

// A visible area that clips nothing at the sizes used here; 1 << 30 still fits in int32.
const CIntRect kEverywhere = {0, 0, 1 << 30, 1 << 30};

}  // namespace

// ---- Nearest ---------------------------------------------------------------------

TEST_F(ZoomRendererTest, NearestColumnTableAndRowRepeat)
{
    struct CCase
    {
        double zoom;
        std::vector<uint8_t> row;
    };
    // At 1.5 the step is 15000, so columns 0 to 7 read source columns 0, 0, 1, 2, 2, 3, 4, 4. At
    // 1/3 the step is 3333 and column 1 reads 10000 / 3333 = 3, the value 40.
    const CCase cases[] = {
        {2.0, {10, 10, 20, 20, 30, 30, 40, 40, 50, 50}},
        {0.5, {10, 30, 50}},
        {1.5, {10, 10, 20, 30, 30, 40, 50, 50}},
        {1.0 / 3, {10, 40}},
    };
    CRasterImage source;
    ASSERT_EQ(0, source.Create(5, 2, keFormatGrey).GetCode());
    // The second row has other values and lies outside the requested rectangle, so reading it by
    // mistake would show in the output.
    const uint8_t values[2][5] = {{10, 20, 30, 40, 50}, {1, 2, 3, 4, 5}};
    for (int y = 0; y < 2; ++y)
        std::copy(values[y], values[y] + 5, source.GetRowPtr(y));
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.zoom);
        CRasterImage output;
        // Starts at a value that no case expects, so the checks for 0 prove that the renderer set
        // it.
        CViewPoint origin = {-1, -1};
        ASSERT_TRUE(RenderNearest(source, {0, 0, 5, 1}, kEverywhere, c.zoom, output, origin));
        EXPECT_EQ(0, origin.x);
        EXPECT_EQ(0, origin.y);
        const CRows rows = ReadOutput(output, 1);
        // One source row at zoom z covers ceil(z) output rows, and each must repeat the same
        // pixels.
        ASSERT_EQ(size_t(std::ceil(c.zoom)), rows.size());
        for (const std::vector<uint8_t>& row : rows)
            EXPECT_EQ(c.row, row);
    }
}

TEST_F(ZoomRendererTest, NearestMatchesReferenceOverFormatsAndZooms)
{
    const int formats[] = {keFormatGrey, keFormatBGR, keFormatIndex8, keFormatIndex4};
    // A fixed seed repeats the same images and rectangles on each run with the same standard
    // library, so a failure can be reproduced.
    std::mt19937 rng(20261229);
    for (int format : formats)
    {
        // Indexed sources are expected as BGR output, so the reference reads them through the same
        // view.
        const int viewFormat = format == keFormatGrey || format == keFormatIndex1 ? keFormatGrey : keFormatBGR;
        for (double zoom : TestZooms())
        {
            SCOPED_TRACE(::testing::Message() << CPixelFormat(format).GetName() << " at " << zoom);
            std::uniform_int_distribution<int32_t> size(1, 48);
            CRasterImage source;
            ASSERT_EQ(0, source.Create(size(rng), size(rng), format).GetCode());
            FillRandom(source, rng);
            const CRows seen = ReadAs(source, viewFormat);
            const CIntRect s = RandomRect(rng, source.GetWidth(), source.GetHeight());
            const CIntRect zoomed = {0, 0, int32_t(std::ceil(source.GetWidth() * zoom)),
                                     int32_t(std::ceil(source.GetHeight() * zoom))};
            // Drawn independently of s, so the two may not meet. The renderer must then return
            // false, and there is no output to compare.
            const CIntRect visible = RandomRect(rng, zoomed.right, zoomed.bottom);
            const CIntRect d = ReferenceTarget(s, visible, zoom);
            CRasterImage output;
            CViewPoint origin = {-1, -1};
            ASSERT_EQ(!d.IsEmpty(), RenderNearest(source, s, visible, zoom, output, origin));
            // The renderer may look at the image through another view format, but it has to put
            // the original one back, even when nothing was drawn.
            EXPECT_EQ(format, source.GetViewFormat());
            if (d.IsEmpty())
                continue;
            EXPECT_EQ(viewFormat, output.GetStoredFormat());
            EXPECT_EQ(d.left, origin.x);
            EXPECT_EQ(d.top, origin.y);
            ASSERT_EQ(d.Width(), output.GetWidth());
            ASSERT_EQ(d.Height(), output.GetHeight());
            EXPECT_EQ(ReferenceNearest(seen, BytesPerPixel(viewFormat), d, zoom),
                      ReadOutput(output, BytesPerPixel(viewFormat)));
        }
    }
}

// The library has no Grey view of Index1 rows: its error reaches the caller
// and the image keeps its view.
TEST_F(ZoomRendererTest, UnviewableFormatRaisesTheLibraryError)
{
    CRasterImage source;
    ASSERT_EQ(0, source.Create(8, 8, keFormatIndex1).GetCode());
    CRasterImage output;
    CViewPoint origin;
    try
    {
        RenderNearest(source, {0, 0, 8, 8}, kEverywhere, 1.0, output, origin);
        // Reached only if the call returns normally; without it a missing exception would pass
        // unnoticed.
        ADD_FAILURE() << "no error";
    }
    catch (const CJException& error)
    {
        EXPECT_EQ(keErrInvalidArgument, error.GetCode());
    }
    EXPECT_EQ(keFormatIndex1, source.GetViewFormat());
}

// Widths and zooms where 32-bit positions overflow or the truncated step
// maps the last zoomed pixel one past the source's edge.
TEST_F(ZoomRendererTest, WideImagesAndTruncatedStepsStayInside)
{
    struct CCase
    {
        int32_t width;
        int32_t height;
        double zoom;
    };
    // At zoom 10 the first width has 214750 columns, and 214749 * 10000 = 2147490000 no longer
    // fits in int32. The others hit the truncated step: 5000 at 2/3 has step 6666, and its last
    // column gives 3333 * 10000 / 6666 = 5000, one past the end. The tall images do the same for
    // rows.
    const CCase cases[] = {
        {21475, 1, 10.0},    {2500, 1, 1.0 / 7}, {5000, 1, 2.0 / 3},  {10000, 1, 1.0 / 3},
        {10000, 1, 1.0 / 9}, {1, 2500, 1.0 / 7}, {1, 10000, 1.0 / 9},
    };
    std::mt19937 rng(7);
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " at " << c.zoom);
        // Grey goes through RenderNearest and BGRA through RenderBlended, so both renderers meet
        // the same extreme positions.
        for (int format : {keFormatGrey, keFormatBGRA})
        {
            CRasterImage source;
            ASSERT_EQ(0, source.Create(c.width, c.height, format).GetCode());
            FillRandom(source, rng);
            CRasterImage output;
            CViewPoint origin;
            const CIntRect all = {0, 0, c.width, c.height};
            if (format == keFormatGrey)
            {
                ASSERT_TRUE(RenderNearest(source, all, kEverywhere, c.zoom, output, origin));
                const CRows seen = ReadAs(source, keFormatGrey);
                const CRows got = ReadOutput(output, 1);
                const CIntRect d = ReferenceTarget(all, kEverywhere, c.zoom);
                EXPECT_EQ(ReferenceNearest(seen, 1, d, c.zoom), got);
                // The last zoomed pixel shows the source's last pixel.
                EXPECT_EQ(seen.back().back(), got.back().back());
            }
            else
            {
                ASSERT_TRUE(RenderBlended(source, nullptr, all, kEverywhere, c.zoom, output, origin, CZoomColours()));
                const CIntRect d = ReferenceTarget(all, kEverywhere, c.zoom);
                EXPECT_EQ(ReferenceBlended(ReadAs(source, keFormatBGRA), nullptr, d, c.zoom), ReadOutput(output, 3));
            }
        }
    }
}

TEST_F(ZoomRendererTest, StepIsAtLeastOne)
{
    // Zero, tiny, negative and NaN zooms all end at 1, since the step is a divisor. The others
    // show truncation: 1/7 is 1428.57 ten-thousandths and gives 1428.
    EXPECT_EQ(1, ZoomStepOf(0.0));
    EXPECT_EQ(1, ZoomStepOf(0.00001));
    EXPECT_EQ(1, ZoomStepOf(-2.0));
    EXPECT_EQ(1, ZoomStepOf(std::nan("")));
    EXPECT_EQ(1428, ZoomStepOf(1.0 / 7));
    EXPECT_EQ(6666, ZoomStepOf(2.0 / 3));
    EXPECT_EQ(100000, ZoomStepOf(10.0));
    // A zoom below 1/10000 renders without dividing by zero.
    CRasterImage source;
    ASSERT_EQ(0, source.Create(4, 4, keFormatGrey).GetCode());
    CRasterImage output;
    CViewPoint origin;
    // The far edge is ceil(4 * 0.00001) = 1, so one pixel is still drawn and the call returns
    // true.
    EXPECT_TRUE(RenderNearest(source, {0, 0, 4, 4}, kEverywhere, 0.00001, output, origin));
}

// ---- Blended ---------------------------------------------------------------------

TEST_F(ZoomRendererTest, CheckerboardCountsFromTheZoomedOrigin)
{
    CRasterImage source;
    ASSERT_EQ(0, source.Create(40, 25, keFormatBGRA).GetCode());  // all transparent
    const std::vector<uint8_t> even = {195, 205, 208};
    const std::vector<uint8_t> odd = {255, 255, 255};
    struct CProbe
    {
        int32_t x;
        int32_t y;
        bool even;
    };
    // Positions are in the zoomed image. The colour follows the parity of x / 10 + y / 10: (15, 3)
    // gives 1 + 0, odd, and (10, 10) gives 1 + 1, even.
    const CProbe probes[] = {{0, 0, true},   {9, 9, true},  {10, 0, false},  {0, 10, false}, {10, 10, true},
                             {15, 3, false}, {20, 0, true}, {25, 12, false}, {39, 24, false}};
    for (double zoom : {1.0, 2.0, 0.5})
    {
        // The second area starts at (5, 3), away from a square's corner. A pattern counted from
        // the output's own corner would be shifted there and fail.
        for (const CIntRect& visible : {kEverywhere, CIntRect{5, 3, 40, 25}})
        {
            SCOPED_TRACE(::testing::Message() << zoom << " from " << visible.left);
            CRasterImage output;
            CViewPoint origin;
            ASSERT_TRUE(RenderBlended(source, nullptr, {0, 0, 40, 25}, visible, zoom, output, origin, CZoomColours()));
            const CRows rows = ReadOutput(output, 3);
            for (const CProbe& p : probes)
            {
                // Turns the probe into an output position. Probes outside the output are skipped,
                // as happens at 0.5, where the whole image is only 20 by 13.
                const int32_t ox = p.x - origin.x, oy = p.y - origin.y;
                if (ox < 0 || oy < 0 || oy >= int32_t(rows.size()) || ox >= output.GetWidth())
                    continue;
                const std::vector<uint8_t> got(rows[oy].begin() + ox * 3, rows[oy].begin() + ox * 3 + 3);
                EXPECT_EQ(p.even ? even : odd, got) << p.x << ", " << p.y;
            }
        }
    }
}

TEST_F(ZoomRendererTest, AlphaMixAndMaskTint)
{
    // Opaque, transparent, half over colour 2; a white opaque pixel.
    const uint8_t pixels[4][4] = {{10, 20, 30, 255}, {1, 2, 3, 0}, {200, 10, 128, 128}, {255, 255, 255, 255}};
    CRasterImage source;
    ASSERT_EQ(0, source.Create(4, 1, keFormatBGRA).GetCode());
    std::copy(&pixels[0][0], &pixels[0][0] + 16, source.GetRowPtr(0));
    // The half-transparent pixel lies on the even square (195, 205, 208). Blue rises by 768 / 255
    // to 198, green is 10 + 97 = 107 and red is 128 + 40 = 168. The transparent pixel shows the
    // square itself, not its stored 1, 2, 3.
    const std::vector<uint8_t> plain = {10, 20, 30, 195, 205, 208, 198, 107, 168, 255, 255, 255};

    CRasterImage output;
    CViewPoint origin;
    ASSERT_TRUE(RenderBlended(source, nullptr, {0, 0, 4, 1}, kEverywhere, 1.0, output, origin, CZoomColours()));
    EXPECT_EQ(plain, ReadOutput(output, 3)[0]);

    CRasterImage mask;
    ASSERT_EQ(0, mask.Create(4, 1, keFormatGrey).GetCode());
    const uint8_t selected[4] = {255, 255, 255, 255};
    std::copy(selected, selected + 4, mask.GetRowPtr(0));
    ASSERT_TRUE(RenderBlended(source, &mask, {0, 0, 4, 1}, kEverywhere, 1.0, output, origin, CZoomColours()));
    EXPECT_EQ(plain, ReadOutput(output, 3)[0]) << "a fully selected image is not tinted";

    // Unselected white becomes (128, 128, 255): red at coverage 127.
    const uint8_t partly[4] = {255, 255, 255, 0};
    std::copy(partly, partly + 4, mask.GetRowPtr(0));
    ASSERT_TRUE(RenderBlended(source, &mask, {0, 0, 4, 1}, kEverywhere, 1.0, output, origin, CZoomColours()));
    // Blue and green of the last pixel fall from 255 to (255 * 128 + 128) / 255 = 128, while red
    // already equals the tint and stays at 255.
    const std::vector<uint8_t> tinted = {10, 20, 30, 195, 205, 208, 198, 107, 168, 128, 128, 255};
    EXPECT_EQ(tinted, ReadOutput(output, 3)[0]);
}

// A mask that does not match the image cannot be walked with its columns:
// the image is shown untinted rather than read past the mask's rows.
TEST_F(ZoomRendererTest, MaskOfAnotherSizeIsIgnored)
{
    CRasterImage source;
    ASSERT_EQ(0, source.Create(30, 20, keFormatBGRA).GetCode());
    std::mt19937 rng(5);
    FillRandom(source, rng);
    CRasterImage small;
    ASSERT_EQ(0, small.Create(3, 2, keFormatGrey).GetCode());  // all unselected
    CRasterImage masked, plain;
    CViewPoint origin;
    // Every mask pixel is unselected, so using the mask at all would tint the output and break the
    // match with the render that has none.
    ASSERT_TRUE(RenderBlended(source, &small, {0, 0, 30, 20}, kEverywhere, 3.0, masked, origin, CZoomColours()));
    ASSERT_TRUE(RenderBlended(source, nullptr, {0, 0, 30, 20}, kEverywhere, 3.0, plain, origin, CZoomColours()));
    EXPECT_EQ(ReadOutput(plain, 3), ReadOutput(masked, 3));
}

TEST_F(ZoomRendererTest, BlendedMatchesReferenceWithAndWithoutMask)
{
    std::mt19937 rng(1229);
    for (int format : {keFormatBGRA, keFormatGreyA})
    {
        for (double zoom : TestZooms())
        {
            for (bool withMask : {false, true})
            {
                SCOPED_TRACE(::testing::Message()
                             << CPixelFormat(format).GetName() << " at " << zoom << (withMask ? " masked" : ""));
                std::uniform_int_distribution<int32_t> size(1, 40);
                CRasterImage source;
                ASSERT_EQ(0, source.Create(size(rng), size(rng), format).GetCode());
                FillRandom(source, rng);
                // Alpha and mask mostly at their ends, where the shortcuts are.
                CRasterImage mask;
                // The mask must have the source's size, or the renderer would ignore it and the
                // masked runs would test nothing.
                ASSERT_EQ(0, mask.Create(source.GetWidth(), source.GetHeight(), keFormatGrey).GetCode());
                FillRandom(mask, rng);
                // Alpha is the last byte of a pixel: the fourth in BGRA, the second in GreyA.
                const int alphaAt = format == keFormatBGRA ? 3 : 1;
                const int bpp = BytesPerPixel(format);
                for (int y = 0; y < source.GetHeight(); ++y)
                {
                    for (int x = 0; x < source.GetWidth(); ++x)
                    {
                        uint8_t& a = source.GetRowPtr(y)[x * bpp + alphaAt];
                        // Values from 80 to 170 stay as they are, so real mixing is tested next to
                        // fully transparent and fully opaque pixels.
                        a = a < 80 ? 0 : a > 170 ? 255 : a;
                        uint8_t& m = mask.GetRowPtr(y)[x];
                        m = m < 60 ? 0 : m > 120 ? 255 : m;
                    }
                }
                // Read after the alpha and mask edits, so the reference sees what the renderer
                // gets. The BGRA view lets one reference serve GreyA as well.
                const CRows seen = ReadAs(source, keFormatBGRA);
                const CRows maskRows = ReadAs(mask, keFormatGrey);
                const CIntRect s = RandomRect(rng, source.GetWidth(), source.GetHeight());
                const CIntRect zoomed = {0, 0, int32_t(std::ceil(source.GetWidth() * zoom)),
                                         int32_t(std::ceil(source.GetHeight() * zoom))};
                const CIntRect visible = RandomRect(rng, zoomed.right, zoomed.bottom);
                const CIntRect d = ReferenceTarget(s, visible, zoom);
                CRasterImage output;
                CViewPoint origin;
                ASSERT_EQ(!d.IsEmpty(), RenderBlended(source, withMask ? &mask : nullptr, s, visible, zoom, output,
                                                      origin, CZoomColours()));
                EXPECT_EQ(format, source.GetViewFormat());
                if (d.IsEmpty())
                    continue;
                EXPECT_EQ(keFormatBGR, output.GetStoredFormat());
                EXPECT_EQ(d.left, origin.x);
                EXPECT_EQ(d.top, origin.y);
                EXPECT_EQ(ReferenceBlended(seen, withMask ? &maskRows : nullptr, d, zoom), ReadOutput(output, 3));
            }
        }
    }
}

// ---- The repaint ------------------------------------------------------------------

TEST_F(ZoomRendererTest, ZoomedSourceRectangleAndRendererChoice)
{
    struct CCase
    {
        const char* label;
        double zoom;
        CViewPoint offset;
        CIntRect clip;
        CIntRect expected;
    };
    // The clip is shifted by the offset, divided by the zoom and widened by one at the far edges,
    // then cut to the image. "Inside" gives 10 / 2 = 5 and 50 / 2 + 1 = 26; "offset" gives (30 -
    // 20) / 2 + 1 = 6, with the negative left edge cut to 0. A result without area is all zeros.
    const CCase cases[] = {
        {"inside", 2.0, {0, 0}, {10, 10, 50, 30}, {5, 5, 26, 16}},
        {"offset", 2.0, {20, 0}, {0, 0, 30, 30}, {0, 0, 6, 16}},
        {"clipped to the image", 0.5, {0, 0}, {0, 0, 500, 500}, {0, 0, 100, 100}},
        {"third", 1.0 / 3, {0, 0}, {4, 0, 10, 5}, {12, 0, 31, 16}},
        {"empty clip", 1.0, {0, 0}, {10, 10, 10, 20}, {0, 0, 0, 0}},
        {"clip beside the image", 1.0, {0, 0}, {150, 0, 160, 10}, {0, 0, 0, 0}},
    };
    CRasterImage bgr;
    ASSERT_EQ(0, bgr.Create(100, 100, keFormatBGR).GetCode());
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        CRasterImage output;
        CViewPoint origin;
        // Starts true so that the empty cases prove the call clears it; the format test further
        // down starts from false for the opposite reason.
        bool rendered = true;
        const CIntRect s =
            RenderZoomed(bgr, nullptr, c.zoom, c.offset, c.clip, kEverywhere, CZoomColours(), output, origin, rendered);
        EXPECT_EQ(c.expected.left, s.left);
        EXPECT_EQ(c.expected.top, s.top);
        EXPECT_EQ(c.expected.right, s.right);
        EXPECT_EQ(c.expected.bottom, s.bottom);
        EXPECT_EQ(!c.expected.IsEmpty(), rendered);
    }

    // Without alpha or mask the output keeps the image's layout; alpha or a mask blends into BGR.
    struct CChoice
    {
        int format;
        bool mask;
        int output;
    };
    const CChoice choices[] = {{keFormatGrey, false, keFormatGrey},
                               {keFormatBGR, false, keFormatBGR},
                               // clang-format off
                               {keFormatGrey, true, keFormatBGR},   {keFormatBGRA, false, keFormatBGR},
                               // clang-format on
                               {keFormatGreyA, false, keFormatBGR}};
    for (const CChoice& c : choices)
    {
        CRasterImage image;
        ASSERT_EQ(0, image.Create(20, 20, c.format).GetCode());
        // Its address is passed below even when it was never created. Such an empty mask has to
        // count as no mask, or the plain Grey case would come out as BGR.
        CRasterImage mask;
        if (c.mask)
        {
            ASSERT_EQ(0, mask.Create(20, 20, keFormatGrey).GetCode());
        }
        CRasterImage output;
        CViewPoint origin;
        bool rendered = false;
        RenderZoomed(image, &mask, 1.0, {0, 0}, {0, 0, 20, 20}, kEverywhere, CZoomColours(), output, origin, rendered);
        ASSERT_TRUE(rendered);
        EXPECT_EQ(c.output, output.GetStoredFormat()) << CPixelFormat(c.format).GetName();
    }
}
