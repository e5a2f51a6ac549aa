/*
 * Checks that FillOutside paints a block from a source image even where the requested rectangle
 * lies partly or wholly outside that image. The expected pixels come from a row written out by
 * hand, from a slow per-pixel model in which Reference asks MapAxis for one source index per axis,
 * and from numpy through a Python script. Source positions are 64-bit and separate from the
 * rectangle inside the block, so a request can lie billions of pixels away. The block helpers, the
 * grid split and the single-pixel read are tested on their own with small values.
 */
#include "drawing/OutsideFill.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "drawing/ImageBlockSource.h"
#include "tests/drawing/DrawingTestSupport.h"

using namespace drawing_test;

namespace
{

constexpr int kModes[] = {keWrapRepeat, keWrapClamp, keWrapBackground, keWrapMirror};
// Eight different bytes, so a swapped or shifted background byte shows. The BGR tests use the
// first three.
const uint8_t kBackground[8] = {0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7};

// The % operator rounds toward zero and keeps the sign: -3 % 4 is -3, and adding 4 gives the
// wanted 1. n must be positive.
int64_t Mod(int64_t v, int64_t n)
{
    const int64_t m = v % n;
    return m < 0 ? m + n : m;
}

// The source index of position s along an axis of n pixels; -1 outside in
// background mode.
int64_t MapAxis(int64_t s, int64_t n, int mode)
{
    switch (mode)
    {
    case keWrapRepeat: return Mod(s, n);
    case keWrapClamp: return s < 0 ? 0 : (s >= n ? n - 1 : s);
    case keWrapMirror:
    {
        // One period is the image followed by its reverse, so edge pixels appear twice in a row.
        // With n = 4, s = -1 gives 7 and then index 0, s = 4 gives index 3, and s = -3 gives 5 and
        // then index 2.
        const int64_t m = Mod(s, 2 * n);
        return m < n ? m : 2 * n - 1 - m;
    }
    default: return s >= 0 && s < n ? s : -1;
    }
}

// Builds the w x h expected pixels row by row from tightly packed source bytes, where (x, y) is
// the source position of the top left pixel.
std::vector<uint8_t> Reference(const std::vector<uint8_t>& src, int width, int height, int bpp, int64_t x, int64_t y,
                               int w, int h, int mode)
{
    std::vector<uint8_t> out;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
        {
            const int64_t sx = MapAxis(x + i, width, mode);
            const int64_t sy = MapAxis(y + j, height, mode);
            // Being outside on one axis is enough for the background. Both indices are tested
            // before the source is addressed, since -1 would point before its data.
            const uint8_t* p = sx < 0 || sy < 0 ? kBackground : &src[static_cast<size_t>((sy * width + sx) * bpp)];
            out.insert(out.end(), p, p + bpp);
        }
    return out;
}

struct CFillCase
{
    int width, height;
    // The source position of the rectangle's top left pixel. It needs 64 bits because the last
    // case starts at -3000000000 and 7000000000.
    int64_t x, y;
    int w, h;
};

// Small sources with spans far wider than them, band-crossing sources, and
// rectangles on every side of the source.
const CFillCase kCases[] = {
    // clang-format off
    {4, 1, -3, 0, 10, 1},        {4, 3, -9, -7, 23, 17},    {2, 2, -4001, 3, 4000, 1},
    {3, 2, 5, -2000, 7, 4000},   {1, 1, -5, -5, 11, 11},     {5, 4, 3, 2, 9, 1},
    {7, 300, -3, 100, 12, 60},   {7, 300, 2, 120, 3, 20},    {6, 260, -20, -300, 40, 900},
    {4, 3, 4, 0, 5, 3},          {4, 3, -5, 0, 5, 3},        {4, 3, 0, 3, 4, 2},
    // clang-format on
    {3, 5, -3000000000LL, 7000000000LL, 9, 4},
};

}  // namespace

// The worked example: 10 pixels from x = -3 over a 4-pixel source.
TEST(OutsideFill, WorkedRowOfTen)
{
    CRasterImage image;
    ASSERT_EQ(0, image.Create(4, 1, keFormatGrey).GetCode());
    uint8_t* row = image.GetRowPtr(0);
    for (int i = 0; i < 4; ++i)
        row[i] = static_cast<uint8_t>(i);
    CImageBlockSource source(image);
    const uint8_t p = 0xEE;
    // The ten positions are -3 to 6, and source pixel i holds the value i, so the expected bytes
    // read directly as source indices.
    const struct
    {
        int mode;
        uint8_t expect[10];
    } rows[] = {
        {keWrapRepeat, {1, 2, 3, 0, 1, 2, 3, 0, 1, 2}},
        {keWrapClamp, {0, 0, 0, 0, 1, 2, 3, 3, 3, 3}},
        {keWrapMirror, {2, 1, 0, 0, 1, 2, 3, 3, 2, 1}},
        {keWrapBackground, {p, p, p, 0, 1, 2, 3, p, p, p}},
    };
    for (const auto& r : rows)
    {
        uint8_t out[10] = {};
        // The row stride can be 0 here because a block of one row never steps to the next.
        const CBandDescriptor dst = {keFormatGrey, 10, 1, out, 0, 0, nullptr};
        FillOutside(dst, {0, 0, 10, 1}, source, -3, 0, r.mode, &p);
        EXPECT_EQ(std::vector<uint8_t>(out, out + 10), std::vector<uint8_t>(r.expect, r.expect + 10))
            << "mode " << r.mode;
    }
}

// Against the per-pixel rule, inside a larger block whose other bytes must
// stay untouched, over sources seen through a view (so bands start mid-image).
TEST(OutsideFill, MatchesPerPixelRuleInEveryMode)
{
    std::mt19937 rng(11);
    for (const CFillCase& c : kCases)
        for (int viewTop : {0, 45})
        {
            CRasterImage full;
            ASSERT_EQ(0, full.Create(c.width, c.height + viewTop, keFormatBGR).GetCode());
            FillRandom(full, rng);
            CRasterImage image;
            // The last two arguments are the right and bottom edges, not a size, so the view is
            // c.height rows high. Starting at row 45 moves the band breaks to other rows of the
            // view.
            ASSERT_EQ(0, image.CreateView(full, 0, viewTop, c.width, c.height + viewTop).GetCode());
            const std::vector<uint8_t> src = Pixels(image);
            CImageBlockSource source(image);
            for (int mode : kModes)
            {
                const int bpp = 3;
                // The filled rectangle starts at (2, 1), which leaves two columns on the left, one
                // on the right and one row above and below as a guard area.
                const int bw = c.w + 3;
                const int bh = c.h + 2;
                std::vector<uint8_t> block(static_cast<size_t>(bw * bh * bpp), 0x5A);
                const CBandDescriptor dst = {keFormatBGR, bw, bh, block.data(), bw * bpp, 0, nullptr};
                FillOutside(dst, {2, 1, 2 + c.w, 1 + c.h}, source, c.x, c.y, mode, kBackground);
                const std::vector<uint8_t> expect = Reference(src, c.width, c.height, bpp, c.x, c.y, c.w, c.h, mode);
                // Cleared at the first wrong byte, so a broken mode reports one pixel and not
                // thousands. The next mode starts afresh.
                bool ok = true;
                for (int j = 0; j < bh && ok; ++j)
                    for (int i = 0; i < bw && ok; ++i)
                        for (int b = 0; b < bpp; ++b)
                        {
                            const bool inside = i >= 2 && i < 2 + c.w && j >= 1 && j < 1 + c.h;
                            const uint8_t want =
                                inside ? expect[static_cast<size_t>(((j - 1) * c.w + i - 2) * bpp + b)] : 0x5A;
                            if (block[static_cast<size_t>((j * bw + i) * bpp + b)] != want)
                            {
                                ADD_FAILURE() << "source " << c.width << "x" << c.height << " at " << c.x << "," << c.y
                                              << " size " << c.w << "x" << c.h << " mode " << mode << " view top "
                                              << viewTop << ": pixel " << i << "," << j;
                                ok = false;
                                break;
                            }
                        }
            }
        }
}

// Rectangles that are empty or reach outside the block, and blocks whose
// format differs from the source's, write nothing.
TEST(OutsideFill, IgnoresRectanglesOutsideTheBlock)
{
    CRasterImage image;
    ASSERT_EQ(0, image.Create(4, 4, keFormatBGR).GetCode());
    CImageBlockSource source(image);
    std::vector<uint8_t> block(4 * 4 * 3, 0x77);
    const CBandDescriptor dst = {keFormatBGR, 4, 4, block.data(), 12, 0, nullptr};
    const CBandDescriptor grey = {keFormatGrey, 4, 4, block.data(), 12, 0, nullptr};
    // In order: empty, past the left, top, right and bottom edges, and with left beyond right. A
    // rectangle that sticks out is dropped whole and not cut to the block: {-1, 0, 2, 2} overlaps
    // it and still writes nothing.
    const CIntRect bad[] = {{0, 0, 0, 4}, {-1, 0, 2, 2}, {0, -1, 2, 2}, {0, 0, 5, 1}, {0, 0, 1, 5}, {3, 3, 2, 4}};
    for (const CIntRect& r : bad)
        for (int mode : kModes)
            FillOutside(dst, r, source, -2, -2, mode, kBackground);
    // The rectangle is valid this time, so only the mismatch between the Grey block and the BGR
    // source can stop the write.
    FillOutside(grey, {0, 0, 4, 4}, source, 0, 0, keWrapRepeat, kBackground);
    EXPECT_EQ(block, std::vector<uint8_t>(4 * 4 * 3, 0x77));
}

TEST(OutsideFill, BlockOperations)
{
    // 3 x 2 block of Grey: 0 1 2 / 3 4 5.
    uint8_t px[6] = {0, 1, 2, 3, 4, 5};
    const CBandDescriptor block = {keFormatGrey, 3, 2, px, 3, 0, nullptr};
    // A step of -1 reverses an axis and 1 keeps it; the first is for columns, the second for rows.
    FlipBlock(block, {0, 0, 3, 2}, -1, 1);
    EXPECT_EQ(std::vector<uint8_t>(px, px + 6), (std::vector<uint8_t>{2, 1, 0, 5, 4, 3}));
    FlipBlock(block, {0, 0, 3, 2}, 1, -1);
    EXPECT_EQ(std::vector<uint8_t>(px, px + 6), (std::vector<uint8_t>{5, 4, 3, 2, 1, 0}));
    // Only columns 1 and 2 turn, by half a turn: 4 3 / 1 0 becomes 0 1 / 3 4, while 5 and 2 in
    // column 0 stay.
    FlipBlock(block, {1, 0, 3, 2}, -1, -1);
    EXPECT_EQ(std::vector<uint8_t>(px, px + 6), (std::vector<uint8_t>{5, 0, 1, 2, 3, 4}));
    const uint8_t nine = 9;
    FillBlockRect(block, {1, 0, 3, 2}, &nine);
    EXPECT_EQ(std::vector<uint8_t>(px, px + 6), (std::vector<uint8_t>{5, 9, 9, 2, 9, 9}));
    uint8_t other[6] = {};
    const CBandDescriptor dst = {keFormatGrey, 3, 2, other, 3, 0, nullptr};
    // The rectangle selects the source pixels 5 and 9, and (1, 1) is where they land, at bytes 4
    // and 5 of the destination.
    CopyBlock(dst, 1, 1, block, {0, 0, 2, 1});
    EXPECT_EQ(std::vector<uint8_t>(other, other + 6), (std::vector<uint8_t>{0, 0, 0, 0, 5, 9}));
    CopyBlock(dst, 2, 1, block, {0, 0, 2, 1});  // does not fit: nothing
    EXPECT_EQ(std::vector<uint8_t>(other, other + 6), (std::vector<uint8_t>{0, 0, 0, 0, 5, 9}));

    // The four limits per axis bound three strips: before, inside and after the 4 x 4 source. The
    // request starts at row 2, already inside, so the first row strip runs from 2 to 2 and is
    // empty.
    const COutsideGrid grid = SplitOutside3x3(-3, 2, 10, 5, 4, 4);
    EXPECT_EQ(std::vector<int64_t>(grid.columns, grid.columns + 4), (std::vector<int64_t>{-3, 0, 4, 10}));
    EXPECT_EQ(std::vector<int64_t>(grid.rows, grid.rows + 4), (std::vector<int64_t>{2, 2, 4, 5}));
    // The limits 0 and 4 are both cut back to the right edge at -5, so the whole request falls in
    // the first strip.
    const COutsideGrid left = SplitOutside3x3(-9, -9, -5, -5, 4, 4);  // wholly outside: empty centre
    EXPECT_EQ(std::vector<int64_t>(left.columns, left.columns + 4), (std::vector<int64_t>{-9, -5, -5, -5}));
}

TEST(OutsideFill, ReadSourcePixelAcrossBands)
{
    CRasterImage image;
    ASSERT_EQ(0, image.Create(3, 300, keFormatGreyA).GetCode());
    std::mt19937 rng(5);
    FillRandom(image, rng);
    const std::vector<uint8_t> src = Pixels(image);
    CImageBlockSource source(image);
    // Besides the first and last rows, these lie on both sides of 128 and 256, where a wrong row
    // offset inside a band would show.
    for (int row : {0, 127, 128, 255, 256, 299})
    {
        uint8_t pixel[2];
        // The row comes before the column. For row 128, column 2, the two bytes start at (128 * 3
        // + 2) * 2 = 772 in the packed copy.
        ReadSourcePixel(row, 2, source, pixel);
        EXPECT_EQ(pixel[0], src[static_cast<size_t>((row * 3 + 2) * 2)]) << row;
        EXPECT_EQ(pixel[1], src[static_cast<size_t>((row * 3 + 2) * 2 + 1)]) << row;
    }
}

// numpy.pad as the outside reference: wrap, edge, constant and symmetric are
// the four modes.
TEST(OutsideFill, EqualsNumpyPad)
{
#ifdef _WIN32
    GTEST_SKIP() << "the numpy cross-check runs in the native build";
#else
    std::mt19937 rng(23);
    // Collects all cases so that the Python script runs once and not for each fill.
    CCaseWriter cases;
    for (const CFillCase& c : kCases)
    {
        CRasterImage image;
        ASSERT_EQ(0, image.Create(c.width, c.height, keFormatBGR).GetCode());
        FillRandom(image, rng);
        CImageBlockSource source(image);
        for (int mode : kModes)
        {
            std::vector<uint8_t> out(static_cast<size_t>(c.w * c.h * 3));
            const CBandDescriptor dst = {keFormatBGR, c.w, c.h, out.data(), c.w * 3, 0, nullptr};
            FillOutside(dst, {0, 0, c.w, c.h}, source, c.x, c.y, mode, kBackground);
            // A case is eight integers, the background pixel, the source pixels and the result, in
            // that order. The script has to read the same layout, so a change here needs one
            // there.
            for (int64_t v :
                 {int64_t{mode}, int64_t{c.width}, int64_t{c.height}, int64_t{3}, c.x, c.y, int64_t{c.w}, int64_t{c.h}})
                cases.Int(v);
            cases.Bytes(kBackground, 3);
            cases.Bytes(Pixels(image).data(), static_cast<size_t>(c.width * c.height * 3));
            cases.Bytes(out.data(), out.size());
        }
    }
    CheckWithPython("outside_fill_reference.py", cases, "outside-fill");
#endif
}
