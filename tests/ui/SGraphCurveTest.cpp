/*
 * Checks the response formulas and the pixels that DrawGraphCurve leaves on a small white surface.
 * GraphResponse is first compared with closed formulas; the drawing test then uses it to predict
 * the row for each column, so a wrong formula shows up in the first test and a wrong plot in the
 * later ones. OnGuide names the pixels that guide lines may touch, which the checks for stray ink
 * leave out.
 */
#include "ui/SGraphCurve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/DibSurface.h"

namespace
{

constexpr uint32_t kWhite = 0xFFFFFFFFu;

// The surface draws into the vector through a raw pointer, so the vector must not be resized after
// construction.
struct CSurface
{
    CSurface(int w, int h) : pixels(static_cast<size_t>(w * h), kWhite)
    {
        surface.Init(pixels.data(), w, h, 0, 0, false);
    }
    uint32_t At(int x, int y) const { return surface.At(x, y); }
    std::vector<uint32_t> pixels;
    CDibSurface surface;
};

bool OnGuide(int x, int y, int w, int h)
{
    // On a 48 x 48 surface these are rows 24, 6 and 41 and column 24.
    return y == h / 2 || y == 6 || y == h - 7 || x == w / 2;
}

TEST(SGraphCurve, ResponseAtTheEndsOfTheRange)
{
    // Kind 0 is a logistic curve with steepness 10 (t / 1.2)^3.5 + 0.2, which is about 5.48 at t =
    // 1 and 0.2 at t = 0.
    const double kHigh = 10.0 / std::pow(1.2, 3.5) + 0.2;
    // Kind 1 is a bell of height 0.2 + 0.8 t that falls off as exp(-x * x / 20): t = 0.5 and x =
    // -2 give 0.6 exp(-0.2).
    const struct
    {
        int kind;
        double t, x, expected;
    } cases[] = {
        {0, 0.0, 0.0, 0.5},
        {0, 0.0, 3.0, 1.0 / (1.0 + std::exp(-0.6))},
        {0, 1.0, -2.0, 1.0 / (1.0 + std::exp(2.0 * kHigh))},
        {0, 0.6, 1.0, 1.0 / (1.0 + std::exp(-(10.0 * std::pow(0.5, 3.5) + 0.2)))},
        {1, 0.0, 0.0, 0.2},
        {1, 1.0, 0.0, 1.0},
        {1, 1.0, 4.0, std::exp(-0.8)},
        {1, 0.5, -2.0, std::exp(-0.2) * 0.6},
        {2, 1.0, 0.0, 0.0},
        {-1, 1.0, 0.0, 0.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(GraphResponse(c.kind, c.t, c.x), c.expected, 1e-12) << c.kind << " " << c.t << " " << c.x;
}

TEST(SGraphCurve, CurveFollowsTheResponse)
{
    const int w = 48, h = 48;
    for (int kind : {0, 1})
        for (double t : {0.0, 0.5, 1.0})
        {
            CSurface s(w, h);
            DrawGraphCurve(s.surface, kind, t, 1.0);
            // A response of 1 lands on row 47 - 35 - 6 = 6 and a response of 0 on row 41, the two
            // outer guides. Clamping the column lets the first and last columns stand in for their
            // missing neighbours.
            const auto rowOf = [&](int i) {
                const int c = std::min(std::max(i, 0), w - 1);
                return (h - 1) - GraphResponse(kind, t, c - w / 2) * (h - 13) - 6.0;
            };
            for (int i = 0; i < w; ++i)
            {
                const double py = rowOf(i);
                // The point itself is drawn...
                EXPECT_NE(s.At(i, static_cast<int>(std::lround(py))), kWhite) << kind << " " << t << " " << i;
                // ...and nothing lies far from it or from the steps that join
                // it to its neighbours, guides aside.
                const double lo = std::fmin(py, std::fmin(rowOf(i - 1), rowOf(i + 1))) - 2.0;
                const double hi = std::fmax(py, std::fmax(rowOf(i - 1), rowOf(i + 1))) + 2.0;
                for (int row = 0; row < h; ++row)
                {
                    // Asking about column i + 1 as well lets the column left of the vertical guide
                    // carry some of its ink.
                    if ((row < lo || row > hi) && !OnGuide(i, row, w, h) && !OnGuide(i + 1, row, w, h))
                    {
                        ASSERT_EQ(s.At(i, row), kWhite) << kind << " " << t << " " << i << "," << row;
                    }
                }
            }
        }
}

TEST(SGraphCurve, GuidesAreDashedAndFainterAtLowOpacity)
{
    const int w = 48, h = 48;
    CSurface full(w, h), faded(w, h), unknown(w, h);
    DrawGraphCurve(full.surface, 1, 0.0, 1.0);
    DrawGraphCurve(faded.surface, 1, 0.0, 0.4);
    DrawGraphCurve(unknown.surface, 5, 1.0, 1.0);
    // Row 6 is far above a bell of height 0.2: two pixels on, two off.
    for (int x = 0; x < 12; ++x)
    {
        const bool on = (x % 4) < 2;
        EXPECT_EQ(full.At(x, 6) != kWhite, on) << x;
    }
    // The guide at a third of the opacity, the curve at the full one.
    const uint32_t guide = full.At(0, 6) & 0xFF;
    // The limit is 255 - 170 + 60 = 145; a guide drawn at full opacity would be darker than that.
    EXPECT_GT(guide, 0xFFu - 0xFFu * 2 / 3 + 0x3C);
    EXPECT_LT(guide, 0xFFu);
    // The peak of 0.2 lies on row 47 - 7 - 6 = 34. It is sampled one column left of the middle to
    // stay off the vertical guide's own column.
    const int top = static_cast<int>(std::lround((h - 1) - 0.2 * (h - 13) - 6.0));
    EXPECT_LT(full.At(w / 2 - 1, top) & 0xFF, faded.At(w / 2 - 1, top) & 0xFF);
    EXPECT_NE(faded.At(w / 2 - 1, top), kWhite);
    EXPECT_LT(faded.At(0, 6) & 0xFF, 0xFFu);
    // On white a higher channel value means less ink.
    EXPECT_GT(faded.At(0, 6) & 0xFF, guide);
    // Another kind: the guides alone.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            if (!OnGuide(x, y, w, h))
            {
                ASSERT_EQ(unknown.At(x, y), kWhite) << x << "," << y;
            }
        }
}

}  // namespace
