/*
 * Checks the 32-bit surface class and the routines that blend, composite, plot, draw lines, copy
 * and fill on it. Pictures are drawn on a CGuardedSurface, whose pixels lie between guard words so
 * that writes just outside them can be seen. Expected values come from hand-worked integer
 * arithmetic or, for compositing, from ReferencePixel, a slow per-pixel version run over random
 * scenes. Surfaces carry a position, so layers, clips and draw areas share one coordinate space,
 * while At, PlotPoint, DrawLine and blit rectangles count from the surface's own corner.
 */
#include "ui/DibSurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace
{

constexpr uint32_t kGuardWord = 0xA5A5A5A5u;
// Guard words on each side of the pixels. A write that lands further away than this goes
// unnoticed.
constexpr int kGuard = 8;

// A surface over a pixel array framed by guard words, all pixels `fill`.
struct CGuardedSurface
{
    // A 2 x 2 surface takes 4 + 16 = 20 words with its pixels at 8 to 11. The final false leaves
    // the array with `words`, so the surface must not free it.
    CGuardedSurface(int32_t width, int32_t height, uint32_t fill = 0, int32_t x = 0, int32_t y = 0)
        : words(static_cast<size_t>(width * height + 2 * kGuard), kGuardWord)
    {
        for (int i = 0; i < width * height; ++i)
            words[kGuard + i] = fill;
        surface.Init(words.data() + kGuard, width, height, x, y, false);
    }
    // Walks inwards from both ends at once: index i at the front, size - 1 - i at the back.
    bool GuardsIntact() const
    {
        for (int i = 0; i < kGuard; ++i)
            if (words[i] != kGuardWord || words[words.size() - 1 - i] != kGuardWord)
                return false;
        return true;
    }
    // Pixels that differ from `fill`.
    int CountChanged(uint32_t fill) const
    {
        // The comparison is with the argument, not the colour given at construction. Passing the
        // colour expected after drawing and getting 0 therefore proves that the whole surface has
        // it.
        int changed = 0;
        for (int32_t y = 0; y < surface.Height(); ++y)
            for (int32_t x = 0; x < surface.Width(); ++x)
                changed += surface.At(x, y) != fill;
        return changed;
    }
    // Backs the surface's pixels, so it must not be resized after construction. Declared first, it
    // is also destroyed after the surface that points into it.
    std::vector<uint32_t> words;
    CDibSurface surface;
};

TEST(DibSurface, HeaderAndOwnership)
{
    // A surface without pixels already has a complete header; only its size is zero and its pixel
    // pointer null.
    CDibSurface empty;
    const CDibHeader& h = empty.GetHeader();
    EXPECT_EQ(h.size, 40u);
    EXPECT_EQ(h.planes, 1);
    EXPECT_EQ(h.bitCount, 32);
    EXPECT_EQ(h.compression, 0u);
    EXPECT_EQ(h.xPelsPerMeter, 72);
    EXPECT_EQ(h.yPelsPerMeter, 72);
    EXPECT_EQ(empty.GetPixels(), nullptr);
    EXPECT_EQ(empty.Width(), 0);

    // 3 x 2 pixels of 4 bytes give 24 bytes, and the position (5, 7) puts the right and bottom
    // edges at 8 and 9.
    CDibSurface owned(new uint32_t[6](), 3, 2, 5, 7, true);
    EXPECT_EQ(owned.GetHeader().sizeImage, 24u);
    EXPECT_EQ(owned.GetRect().right, 8);
    EXPECT_EQ(owned.GetRect().bottom, 9);
    // A second owned array replaces the first without leaking it (the leak
    // checker of the native build sees the first otherwise).
    owned.Init(new uint32_t[4](), 2, 2, 0, 0, true);
    EXPECT_EQ(owned.Width(), 2);
    // Freeing an owned array also resets the size, so later loops over the surface find no pixels.
    owned.FreePixels();
    EXPECT_EQ(owned.GetPixels(), nullptr);
    EXPECT_EQ(owned.Width(), 0);
    EXPECT_EQ(owned.Height(), 0);

    // Borrowed pixels survive FreePixels.
    CGuardedSurface borrowed(2, 2, 9);
    borrowed.surface.FreePixels();
    EXPECT_NE(borrowed.surface.GetPixels(), nullptr);
    EXPECT_EQ(borrowed.surface.At(1, 1), 9u);
}

TEST(DibSurface, SwapRedBlue)
{
    // Alpha 0x11 and green 0x33 stay where they are, while 0x22 and 0x44 change places.
    CGuardedSurface g(3, 1, 0x11223344u);
    g.surface.At(1, 0) = 0xFF0000FFu;
    g.surface.SwapRedBlue();
    EXPECT_EQ(g.surface.At(0, 0), 0x11443322u);
    EXPECT_EQ(g.surface.At(1, 0), 0xFFFF0000u);
    EXPECT_TRUE(g.GuardsIntact());
}

TEST(DibSurface, BlendPixelCases)
{
    // The weight is c = alpha * 256 / 255, from 0 to 256, and the old pixel gets 256 - c. Scaling
    // to 256 makes alpha 255 replace the colour exactly despite the shift by 8. The shift rounds
    // down, so alpha 1 over black adds nothing.
    const struct
    {
        uint32_t pixel, colour, expected;
    } cases[] = {
        {0x7F102030u, 0x00FFFFFFu, 0x7F102030u},  // alpha 0 leaves the pixel
        {0x7F102030u, 0xFFABCDEFu, 0x7FABCDEFu},  // alpha 255 replaces, pixel alpha stays
        {0x11000000u, 0x80FF0000u, 0x117F0000u},  // c = 128: (255 * 128) >> 8
        {0x00FFFFFFu, 0x80000000u, 0x007F7F7Fu},  // (255 * 128) >> 8 from below
        {0xFF646464u, 0x65C8C8C8u, 0xFF8B8B8Bu},  // c = 101: (200 * 101 + 100 * 155) >> 8 = 139
        {0x00000000u, 0x01FFFFFFu, 0x00000000u},  // c = 1: (255 * 1) >> 8 = 0
    };
    for (const auto& c : cases)
    {
        uint32_t p = c.pixel;
        BlendPixel(p, c.colour);
        EXPECT_EQ(p, c.expected) << std::hex << c.pixel << " under " << c.colour;
    }
}

TEST(DibSurface, CompositeLayersOpacityAndOrder)
{
    // A disabled control: an opaque red layer at opacity 0.4 blends with
    // alpha (102 * 255) >> 8 = 101, so c = 101 * 256 / 255 = 101.
    CGuardedSurface dest(4, 3, 0xDEADBEEFu);
    CGuardedSurface red(4, 3, 0xFFFF0000u);
    // The destination is not used as the base here, so its 0xDEADBEEF must vanish completely under
    // the black background, leaving one uniform colour.
    CompositeLayers(dest.surface, CIntRect{0, 0, 4, 3}, 0xFF000000u, 0.4, false, {&red.surface});
    EXPECT_EQ(dest.surface.At(2, 1), 0xFF000000u | ((255u * 101u) >> 8) << 16);
    EXPECT_EQ(dest.CountChanged(dest.surface.At(0, 0)), 0);

    // The first layer ends on top; a layer covering part of the area adds
    // nothing outside itself; the clip limits what is written.
    CGuardedSurface base(6, 4, 0xFF0000FFu, 10, 20);
    CGuardedSurface top(2, 2, 0xFF00FF00u, 12, 21);
    CGuardedSurface under(6, 4, 0x80FF0000u, 10, 20);
    // Layers are blended from the last to the first. The half-transparent red goes on the blue
    // base, then the opaque green covers (12, 21) to (14, 23). As the destination is the base, the
    // background 0 has no effect.
    CompositeLayers(base.surface, CIntRect{11, 20, 15, 23}, 0, 1.0, true, {&top.surface, &under.surface});
    // Alpha 128 gives c = 128 and leaves 256 - 128 = 128 for the base, so red and blue both become
    // 127.
    const uint32_t blended = 0xFF000000u | ((255u * 128u) >> 8) << 16 | ((255u * 128u) >> 8);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 6; ++x)
        {
            // Clip and layers are in shared coordinates; the base starts at (10, 20), so its pixel
            // (1, 0) is (11, 20).
            const int32_t px = x + 10, py = y + 20;
            uint32_t want = 0xFF0000FFu;
            if (px >= 11 && px < 15 && py >= 20 && py < 23)
                want = (px >= 12 && px < 14 && py >= 21 && py < 23) ? 0xFF00FF00u : blended;
            EXPECT_EQ(base.surface.At(x, y), want) << x << "," << y;
        }
    EXPECT_TRUE(base.GuardsIntact());

    // Without layers nothing is drawn, a null ends the list, and the
    // background is the base when the destination is not used.
    CGuardedSurface untouched(2, 2, 0x12345678u);
    CompositeLayers(untouched.surface, CIntRect{0, 0, 2, 2}, 0xFF000000u, 1.0, false, {});
    // The null comes first, so the red layer behind it is never reached and not even the
    // background is written.
    CompositeLayers(untouched.surface, CIntRect{0, 0, 2, 2}, 0xFF000000u, 1.0, false, {nullptr, &red.surface});
    EXPECT_EQ(untouched.CountChanged(0x12345678u), 0);
    // A fully transparent layer still counts as a layer: the background gets written although the
    // layer adds no colour.
    CGuardedSurface clear(2, 2, 0x00000000u);
    CompositeLayers(untouched.surface, CIntRect{0, 0, 2, 2}, 0xFF445566u, 1.0, false, {&clear.surface});
    EXPECT_EQ(untouched.CountChanged(0xFF445566u), 0);
}

// One pixel composed the slow way: per channel, each covering layer from
// the last to the first.
uint32_t ReferencePixel(int32_t px, int32_t py, uint32_t base, int op, const std::vector<const CDibSurface*>& layers)
{
    // Blue, green, red, matching the shift by 8 * c below.
    int channel[3] = {int(base & 0xFF), int((base >> 8) & 0xFF), int((base >> 16) & 0xFF)};
    // Testing before the decrement lets the unsigned index run down to 0 without wrapping.
    for (size_t i = layers.size(); i-- > 0;)
    {
        const CDibSurface& l = *layers[i];
        if (px < l.GetX() || py < l.GetY() || px >= l.GetX() + l.Width() || py >= l.GetY() + l.Height())
            continue;
        const uint32_t p = l.At(px - l.GetX(), py - l.GetY());
        int alpha = int(p >> 24);
        // Full opacity skips the scaling, because 255 * 255 / 256 would turn an opaque pixel into
        // 254.
        if (op < 255)
            alpha = op * alpha / 256;
        const int weight = alpha * 256 / 255;
        for (int c = 0; c < 3; ++c)
            channel[c] = (int((p >> (8 * c)) & 0xFF) * weight + channel[c] * (256 - weight)) / 256;
    }
    // The top byte comes from the base; layer alpha only weights the colours.
    return (base & 0xFF000000u) | uint32_t(channel[2]) << 16 | uint32_t(channel[1]) << 8 | uint32_t(channel[0]);
}

TEST(DibSurface, CompositeLayersMatchesAReferenceOnRandomScenes)
{
    // The fixed seed keeps the scenes the same from run to run of a build, so a reported scene
    // number can be reproduced.
    std::mt19937 rng(1234);
    for (int scene = 0; scene < 40; ++scene)
    {
        const int32_t dx = int32_t(rng() % 9) - 4, dy = int32_t(rng() % 9) - 4;
        CGuardedSurface dest(int32_t(rng() % 12) + 1, int32_t(rng() % 12) + 1, 0, dx, dy);
        // The alpha bytes are random too, which checks that the destination's top byte survives
        // when it is the base.
        for (int32_t y = 0; y < dest.surface.Height(); ++y)
            for (int32_t x = 0; x < dest.surface.Width(); ++x)
                dest.surface.At(x, y) = rng();
        // `layers` keeps raw pointers, so each surface is allocated on its own and stays in place
        // while this vector grows.
        std::vector<std::unique_ptr<CGuardedSurface>> owned;
        std::vector<const CDibSurface*> layers;
        const int count = int(rng() % 4) + 1;
        for (int i = 0; i < count; ++i)
        {
            owned.push_back(std::make_unique<CGuardedSurface>(int32_t(rng() % 10) + 1, int32_t(rng() % 10) + 1, 0,
                                                              int32_t(rng() % 15) - 6, int32_t(rng() % 15) - 6));
            CDibSurface& l = owned.back()->surface;
            for (int32_t y = 0; y < l.Height(); ++y)
                for (int32_t x = 0; x < l.Width(); ++x)
                    l.At(x, y) = rng();
            layers.push_back(&l);
        }
        // Every third scene is fully opaque. Together with the switch between destination and
        // background on even and odd scenes, all four combinations occur.
        const double opacity = (scene % 3 == 0) ? 1.0 : double(rng() % 1000) / 999.0;
        const int op = opacity >= 1.0 ? 255 : int(opacity * 255.0);
        const bool useDest = scene % 2 == 0;
        const uint32_t background = rng();
        // Left and top run from -6 to 5, right and bottom from 0 to 11, so a clip may stick out,
        // be empty or be inverted. In the last two cases the loops below do not run and nothing
        // may change.
        const CIntRect clip = {int32_t(rng() % 12) - 6, int32_t(rng() % 12) - 6, int32_t(rng() % 12),
                               int32_t(rng() % 12)};

        // The guard words are copied as well, so the one comparison at the end covers pixels and
        // guards.
        std::vector<uint32_t> expected(dest.words);
        const CIntRect area = {std::max(clip.left, dx), std::max(clip.top, dy),
                               std::min(clip.right, dx + dest.surface.Width()),
                               std::min(clip.bottom, dy + dest.surface.Height())};
        for (int32_t py = area.top; py < area.bottom; ++py)
            for (int32_t px = area.left; px < area.right; ++px)
            {
                // Shared coordinates are turned into a row-major index after the leading guard.
                // Each pixel is read as the base before it is overwritten.
                uint32_t& e = expected[kGuard + size_t((py - dy) * dest.surface.Width() + (px - dx))];
                e = ReferencePixel(px, py, useDest ? e : background, op, layers);
            }

        // The layers are passed as a braced list, whose length is fixed in the source, so each
        // count needs its own call. The count is 1 to 4, which makes the default case 4.
        switch (count)
        {
        case 1: CompositeLayers(dest.surface, clip, background, opacity, useDest, {layers[0]}); break;
        case 2: CompositeLayers(dest.surface, clip, background, opacity, useDest, {layers[0], layers[1]}); break;
        case 3:
            CompositeLayers(dest.surface, clip, background, opacity, useDest, {layers[0], layers[1], layers[2]});
            break;
        default:
            CompositeLayers(dest.surface, clip, background, opacity, useDest,
                            {layers[0], layers[1], layers[2], layers[3]});
        }
        ASSERT_EQ(dest.words, expected) << "scene " << scene;
    }
}

TEST(DibSurface, CompositeLayersOpacityOutsideRange)
{
    // Negative and NaN opacities act as 0, values above 1 as 1. The destination starts at 0, so
    // the black background with alpha 0xFF shows that it is written even at opacity 0.
    const struct
    {
        double opacity;
        uint32_t red;
    } cases[] = {
        {0.0, 0},   {-3.0, 0},  {std::numeric_limits<double>::quiet_NaN(), 0},
        {1.0, 255}, {7.5, 255}, {0.5, 125},  // op 127, alpha 126, c 126, (255 * 126) >> 8
    };
    CGuardedSurface layer(1, 1, 0xFFFF0000u);
    for (const auto& c : cases)
    {
        CGuardedSurface dest(1, 1);
        CompositeLayers(dest.surface, CIntRect{0, 0, 1, 1}, 0xFF000000u, c.opacity, false, {&layer.surface});
        EXPECT_EQ(dest.surface.At(0, 0), 0xFF000000u | c.red << 16) << c.opacity;
    }
}

TEST(DibSurface, PlotPointWeightsAndBounds)
{
    // The last pixel with coverage 1 sets that pixel only.
    CGuardedSurface corner(5, 4);
    // The right and lower neighbours would lie outside the surface; their weight is 0 and they
    // must not be touched. The colour's top byte is 0 and the point still appears, so the strength
    // comes from the coverage.
    PlotPoint(corner.surface, 4.0, 3.0, 0x00112233u, 1.0f);
    EXPECT_EQ(corner.surface.At(4, 3), 0x00112233u);
    EXPECT_EQ(corner.CountChanged(0), 1);
    EXPECT_TRUE(corner.GuardsIntact());

    // A point between pixels splits its weight: alphas of 0.25 x 255 = 63
    // give c = 63 * 256 / 255 = 63 on a black surface.
    CGuardedSurface between(4, 4);
    PlotPoint(between.surface, 1.5, 2.5, 0xFFFFFFFFu, 1.0f);
    // This is 62. The surface's alpha stays 0 although the colour passed has 0xFF there.
    const uint32_t quarter = (255u * 63u) >> 8;
    for (const auto& xy : {std::pair<int, int>{1, 2}, {2, 2}, {2, 3}, {1, 3}})
        EXPECT_EQ(between.surface.At(xy.first, xy.second), quarter * 0x010101u);
    EXPECT_EQ(between.CountChanged(0), 4);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // On a 4 x 4 surface coordinates run from 0 to 3, so -0.01 and 3.01 are just outside. 1e300
    // and infinity fit no integer, so the range has to be tested on the double before any
    // conversion.
    const struct
    {
        double x, y;
        float coverage;
    } refused[] = {
        {nan, 1.0, 1.0f},
        {1.0, nan, 1.0f},
        {inf, 1.0, 1.0f},
        {1.0, -inf, 1.0f},
        {-0.01, 1.0, 1.0f},
        {1.0, 3.01, 1.0f},
        {4.5, 0.0, 1.0f},
        {1e300, 1e300, 1.0f},
        {1.0, 1.0, 0.0f},
        {1.0, 1.0, -1.0f},
        {1.0, 1.0, std::numeric_limits<float>::quiet_NaN()},
    };
    for (const auto& r : refused)
    {
        CGuardedSurface g(4, 4);
        PlotPoint(g.surface, r.x, r.y, 0x00FFFFFFu, r.coverage);
        EXPECT_EQ(g.CountChanged(0), 0) << r.x << "," << r.y << " cov " << r.coverage;
        EXPECT_TRUE(g.GuardsIntact());
    }

    // Coverage past 1 counts as 1.
    CGuardedSurface strong(2, 2);
    // Unlimited, coverage 40 would give an alpha of 10200, far beyond a byte.
    PlotPoint(strong.surface, 0.0, 0.0, 0x00ABCDEFu, 40.0f);
    EXPECT_EQ(strong.surface.At(0, 0), 0x00ABCDEFu);
}

TEST(DibSurface, DrawLineDashesAndEnds)
{
    // Dashed, x = 0 to 9 on a whole row: two on, two off, the last end has
    // no fraction left.
    CGuardedSurface dashed(12, 3);
    DrawLine(dashed.surface, 0.0, 1.0, 9.0, 1.0, 0x00FFFFFFu, true, 1.0f);
    for (int x = 0; x < 12; ++x)
    {
        const bool on = x == 0 || x == 1 || x == 4 || x == 5 || x == 8 || x == 9;
        EXPECT_EQ(dashed.surface.At(x, 1), on ? 0x00FFFFFFu : 0u) << x;
    }
    // Also shows that rows 0 and 2 stay empty, since a line on a whole row gives its neighbours no
    // weight.
    EXPECT_EQ(dashed.CountChanged(0), 6);

    // Solid, reversed ends, the same picture as drawn forwards; a vertical
    // line walks y.
    CGuardedSurface forward(12, 12), backward(12, 12);
    DrawLine(forward.surface, 1.25, 2.5, 10.75, 6.0, 0x00FF8040u, false, 1.0f);
    DrawLine(backward.surface, 10.75, 6.0, 1.25, 2.5, 0x00FF8040u, false, 1.0f);
    // Equality holds only if the walk does not depend on which end is given first, because the
    // partly weighted ends would otherwise differ. The comparison includes the guard words.
    EXPECT_EQ(forward.words, backward.words);
    CGuardedSurface vertical(4, 8);
    DrawLine(vertical.surface, 2.0, 0.0, 2.0, 6.0, 0x00FFFFFFu, false, 1.0f);
    for (int y = 0; y < 8; ++y)
        EXPECT_EQ(vertical.surface.At(2, y), y <= 6 ? 0x00FFFFFFu : 0u) << y;
    // Both ends are drawn: y = 0 to 6 is 7 pixels.
    EXPECT_EQ(vertical.CountChanged(0), 7);

    // The first end is weighted by what is left of its pixel: x = 0.5 with
    // coverage 1 plots at 0 with 0.5, alpha 127, c = 127 * 256 / 255 = 127.
    CGuardedSurface half(6, 2);
    // (255 * 127) >> 8 is 126 for the first pixel; from the second one on the line has full
    // strength.
    DrawLine(half.surface, 0.5, 0.0, 4.0, 0.0, 0x00FFFFFFu, false, 1.0f);
    EXPECT_EQ(half.surface.At(0, 0), ((255u * 127u) >> 8) * 0x010101u);
    EXPECT_EQ(half.surface.At(1, 0), 0x00FFFFFFu);
}

TEST(DibSurface, DrawLineDegenerateAndFarEnds)
{
    // Equal ends draw the point itself.
    CGuardedSurface point(4, 4), expected(4, 4);
    // A line of no length has no slope to divide by. At x = 1.5 the point is shared by pixels 1
    // and 2 of row 1, hence the two changed pixels.
    DrawLine(point.surface, 1.5, 1.0, 1.5, 1.0, 0x00FFFFFFu, false, 1.0f);
    PlotPoint(expected.surface, 1.5, 1.0, 0x00FFFFFFu, 1.0f);
    EXPECT_EQ(point.words, expected.words);
    EXPECT_EQ(point.CountChanged(0), 2);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // A single end that is not finite cancels the whole line.
    const double ends[][4] = {
        {nan, 0, 3, 3}, {0, nan, 3, 3}, {0, 0, inf, 3}, {0, 0, 3, -inf}, {nan, nan, nan, nan},
    };
    for (const auto& e : ends)
    {
        CGuardedSurface g(4, 4);
        DrawLine(g.surface, e[0], e[1], e[2], e[3], 0x00FFFFFFu, false, 1.0f);
        EXPECT_EQ(g.CountChanged(0), 0);
    }

    // Ends far outside draw only the part over the surface, quickly.
    CGuardedSurface far(8, 8);
    // The line is 2e12 pixels long, so it must be cut to the surface before the walk; stepping
    // over all of it would practically never end.
    DrawLine(far.surface, -1e12, 3.0, 1e12, 3.0, 0x00FFFFFFu, false, 1.0f);
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(far.surface.At(x, 3), 0x00FFFFFFu);
    EXPECT_EQ(far.CountChanged(0), 8);
    EXPECT_TRUE(far.GuardsIntact());
}

// A source whose pixel (x, y) is 100 y + x.
struct CNumbered : CGuardedSurface
{
    // Values stay unique as long as the width is at most 100; pixel (2, 1) holds 102, so a copied
    // value tells where it came from.
    CNumbered(int32_t width, int32_t height) : CGuardedSurface(width, height)
    {
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                surface.At(x, y) = static_cast<uint32_t>(100 * y + x);
    }
};

TEST(DibSurface, BlitSurfaceModes)
{
    // Differs from every source value, which run from 0 to 102, so an untouched pixel cannot pass
    // for a copied one.
    constexpr uint32_t kBlank = 0xEEEEEEEEu;
    const CNumbered source(3, 2);
    // Stretching picks sw * (x - left) / w rounded down: column 3 of 6 takes 3 * 3 / 6 = 1.
    // Cutting a rectangle at the right or bottom does not move the source start, so the one at (5,
    // 2) still begins with pixel 0. A mode that is not known writes nothing.
    const struct
    {
        const char* name;
        CIntRect rect;
        int mode;
        // Expected source index (100 y + x) per destination pixel of a 7 x 4
        // destination, -1 for untouched.
        int expected[4][7];
    } cases[] = {
        {"copy clipped to the source",
         {1, 1, 6, 4},
         keBlitCopy,
         {{-1, -1, -1, -1, -1, -1, -1},
          {-1, 0, 1, 2, -1, -1, -1},
          {-1, 100, 101, 102, -1, -1, -1},
          {-1, -1, -1, -1, -1, -1, -1}}},
        {"tile: whole rows, then the first pixel",
         {0, 0, 7, 3},
         keBlitTile,
         {{0, 1, 2, 0, 1, 2, 0},
          {100, 101, 102, 100, 101, 102, 100},
          {0, 1, 2, 0, 1, 2, 0},
          {-1, -1, -1, -1, -1, -1, -1}}},
        {"stretch: nearest lower source pixel",
         {0, 0, 6, 4},
         keBlitStretch,
         {{0, 0, 1, 1, 2, 2, -1},
          {0, 0, 1, 1, 2, 2, -1},
          {100, 100, 101, 101, 102, 102, -1},
          {100, 100, 101, 101, 102, 102, -1}}},
        {"rectangle clipped to the destination",
         {5, 2, 9, 8},
         keBlitCopy,
         {{-1, -1, -1, -1, -1, -1, -1},
          {-1, -1, -1, -1, -1, -1, -1},
          {-1, -1, -1, -1, -1, 0, 1},
          {-1, -1, -1, -1, -1, 100, 101}}},
        {"empty rectangle",
         {3, 3, 3, 4},
         keBlitTile,
         {{-1, -1, -1, -1, -1, -1, -1},
          {-1, -1, -1, -1, -1, -1, -1},
          {-1, -1, -1, -1, -1, -1, -1},
          {-1, -1, -1, -1, -1, -1, -1}}},
        {"unknown mode",
         {0, 0, 7, 4},
         3,
         {{-1, -1, -1, -1, -1, -1, -1},
          {-1, -1, -1, -1, -1, -1, -1},
          {-1, -1, -1, -1, -1, -1, -1},
          {-1, -1, -1, -1, -1, -1, -1}}},
    };
    for (const auto& c : cases)
    {
        CGuardedSurface dest(7, 4, kBlank);
        BlitSurface(dest.surface, source.surface, c.rect, c.mode);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 7; ++x)
            {
                const uint32_t want = c.expected[y][x] < 0 ? kBlank : static_cast<uint32_t>(c.expected[y][x]);
                EXPECT_EQ(dest.surface.At(x, y), want) << c.name << " at " << x << "," << y;
            }
        EXPECT_TRUE(dest.GuardsIntact()) << c.name;
    }

    // Shrinking picks source (sw (x - left) / w): 5 onto 2 gives 0 and 2.
    const CNumbered wide(5, 1);
    CGuardedSurface narrow(2, 1);
    BlitSurface(narrow.surface, wide.surface, CIntRect{0, 0, 2, 1}, keBlitStretch);
    EXPECT_EQ(narrow.surface.At(0, 0), 0u);
    EXPECT_EQ(narrow.surface.At(1, 0), 2u);

    // An empty source writes nothing.
    CDibSurface nothing;
    CGuardedSurface dest(3, 3, kBlank);
    for (int mode : {keBlitCopy, keBlitTile, keBlitStretch})
        BlitSurface(dest.surface, nothing, CIntRect{0, 0, 3, 3}, mode);
    EXPECT_EQ(dest.CountChanged(kBlank), 0);
}

TEST(DibSurface, FillSurfaceWritesEveryPixelOpaque)
{
    CGuardedSurface g(10, 10, 0x01020304u);
    // The colour's top byte 0x7F is replaced by 0xFF; only the lower three bytes are taken from
    // the argument.
    FillSurface(g.surface, 0x7F112233u);
    EXPECT_EQ(g.CountChanged(0xFF112233u), 0);
    EXPECT_TRUE(g.GuardsIntact());
    CDibSurface empty;
    FillSurface(empty, 0);  // no pixels: nothing to write, no fault
    EXPECT_EQ(empty.GetPixels(), nullptr);
}

TEST(DibSurface, DrawAreaFollowsTheClipBox)
{
    // Covers (10, 20) to (16, 25) in shared coordinates.
    CGuardedSurface g(6, 5, 0, 10, 20);
    const struct
    {
        CIntRect clip;
        bool draws;
        CIntRect dest;
        // Offsets of the visible part inside the surface: a clip from (12, 22) gives 12 - 10 = 2
        // columns and 22 - 20 = 2 rows to skip.
        int32_t sourceX, firstRow;
    } cases[] = {
        {{0, 0, 100, 100}, true, {10, 20, 16, 25}, 0, 0},
        {{12, 22, 14, 30}, true, {12, 22, 14, 25}, 2, 2},
        {{15, 24, 40, 40}, true, {15, 24, 16, 25}, 5, 4},
        {{0, 0, 10, 100}, false, {}, 0, 0},   // touches the left edge only
        {{30, 30, 40, 40}, false, {}, 0, 0},  // misses
        {{12, 22, 12, 30}, false, {}, 0, 0},  // empty clip box
    };
    for (const auto& c : cases)
    {
        CDibDrawArea area{};
        ASSERT_EQ(g.surface.GetDrawArea(c.clip, area), c.draws);
        // With nothing to draw, the contents of `area` are not specified by this test.
        if (!c.draws)
            continue;
        EXPECT_EQ(area.dest.left, c.dest.left);
        EXPECT_EQ(area.dest.top, c.dest.top);
        EXPECT_EQ(area.dest.right, c.dest.right);
        EXPECT_EQ(area.dest.bottom, c.dest.bottom);
        EXPECT_EQ(area.sourceX, c.sourceX);
        EXPECT_EQ(area.firstRow, c.firstRow);
    }
    CDibSurface empty;
    CDibDrawArea area{};
    // The clip contains the empty surface's position, yet a surface without pixels has no area to
    // draw.
    EXPECT_FALSE(empty.GetDrawArea(CIntRect{0, 0, 10, 10}, area));
}

}  // namespace
