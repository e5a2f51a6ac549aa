/*
 * Checks colour conversion from the inside out: first the transfer curves, then the L*a*b* maths
 * in doubles, then the byte packing, and last the converter classes built on top. Curves are
 * compared with formulas written out again here, so a mistake in the tested code is not copied
 * into the expected value. Random samples use fixed seeds, which makes a failure repeatable. Exact
 * comparisons mark results that must be identical, while the tolerances reflect double rounding or
 * the limited digits of the matrices.
 */
#include "filter/ColorSpace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace
{

// Copies the sRGB space, so the matrices stay the same and only the curve differs between cases.
// With keCurveGamma the default gamma of 0 selects the sRGB fallback, so a real power curve needs
// a positive value.
CColorSpace SpaceWithCurve(int32_t curveType, double gamma = 0.0)
{
    CColorSpace space = kSrgbD50Space;
    space.curveType = curveType;
    space.gamma = gamma;
    return space;
}

struct CLabBytes
{
    uint8_t L, a, b;
};

CLabBytes RgbToLabBytes(uint8_t r, uint8_t g, uint8_t b, int32_t labScale = keLabScaleFull)
{
    const CRgbToLab converter(&kSrgbD50Space, labScale);
    // Convert reads its source as B, G, R but writes L, a, b in that order, so the arguments are
    // swapped here.
    const uint8_t bgr[3] = {b, g, r};
    uint8_t lab[3];
    converter.Convert(bgr, lab);
    return {lab[0], lab[1], lab[2]};
}

// Textbook curve definitions, written from the standards' formulas.
double ReferenceToLinear(int32_t type, double x)
{
    switch (type)
    {
    case keCurveLstar:
    {
        // x is L* divided by 100. Both branches give about 0.008856 at L* 8: 8 * 27 / 24389 on the
        // line and (24 / 116) cubed on the curve.
        const double L = 100.0 * x;
        return L <= 8.0 ? L * 27.0 / 24389.0 : std::pow((L + 16.0) / 116.0, 3.0);
    }
    case keCurveRec709: return x < 0.081 ? x / 4.5 : std::pow((x + 0.099) / 1.099, 1.0 / 0.45);
    default: return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    }
}

TEST(ColorSpaceCurves, MatchTextbookFormulasAndInvert)
{
    std::mt19937 rng(1234);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int32_t type : {keCurveSRGB, keCurveLstar, keCurveRec709})
    {
        const CColorSpace space = SpaceWithCurve(type);
        for (int i = 0; i < 2000; ++i)
        {
            // The second thousand samples stay below 0.1, so the linear toes, which end at
            // 0.04045, 0.08 and 0.081, are hit often on both sides.
            const double x = i < 1000 ? unit(rng) : unit(rng) * 0.1;
            const double t = TransferToLinear(x, space);
            EXPECT_NEAR(t, ReferenceToLinear(type, x), 1e-12 + 1e-12 * t) << type << " x=" << x;
            // BT.709's two branches miss each other by 2.5e-4 just above the toe.
            const bool rec709Seam = type == keCurveRec709 && x > 0.081 && x < 0.0813;
            // Just above 0.081 the power branch gives about 0.017945, less than the 0.018 where
            // the linear branch ends. Such a value also fits the linear branch, which maps it back
            // to about 0.08075, so the inverse is not checked there. The power branch passes 0.018
            // again at about x = 0.08125.
            if (!rec709Seam)
            {
                EXPECT_NEAR(LinearToTransfer(t, space), x, 1e-12) << type << " x=" << x;
            }
        }
    }
    // Well-known sRGB decode of mid grey.
    EXPECT_NEAR(TransferToLinear(0.5, kSrgbD50Space), 0.214041140, 1e-9);
}

TEST(ColorSpaceCurves, GammaAndUnknownTypes)
{
    const CColorSpace gamma22 = SpaceWithCurve(keCurveGamma, 2.2);
    EXPECT_DOUBLE_EQ(TransferToLinear(0.5, gamma22), std::pow(0.5, 2.2));
    EXPECT_DOUBLE_EQ(LinearToTransfer(std::pow(0.5, 2.2), gamma22), 0.5);

    // Gamma 0 (or below) and unknown types decode exactly like sRGB.
    for (const CColorSpace& space :
         {SpaceWithCurve(keCurveGamma, 0.0), SpaceWithCurve(keCurveGamma, -1.0), SpaceWithCurve(4), SpaceWithCurve(-1)})
    {
        // The inputs cover zero, the toe, the exact sRGB threshold and a value above 1. The
        // comparison is exact, so the fallback has to produce the same bits as sRGB, not just a
        // close curve.
        for (double x : {0.0, 0.02, 0.04045, 0.3, 0.5, 1.0, 1.5})
        {
            EXPECT_EQ(TransferToLinear(x, space), TransferToLinear(x, kSrgbD50Space)) << x;
            EXPECT_EQ(LinearToTransfer(x, space), LinearToTransfer(x, kSrgbD50Space)) << x;
        }
    }
}

// Out-of-gamut colours give negative or above-one channels in the middle of a conversion. The
// curves must mirror negatives, f(-x) = -f(x), and keep growing past 1, or those colours could not
// be carried through.
TEST(ColorSpaceCurves, OddExtensionAndNoClamp)
{
    for (const CColorSpace& space : {SpaceWithCurve(keCurveGamma, 2.2), SpaceWithCurve(keCurveSRGB),
                                     SpaceWithCurve(keCurveLstar), SpaceWithCurve(keCurveRec709)})
    {
        for (double x : {0.01, 0.5, 0.9, 1.2})
        {
            EXPECT_EQ(TransferToLinear(-x, space), -TransferToLinear(x, space));
            EXPECT_EQ(LinearToTransfer(-x, space), -LinearToTransfer(x, space));
        }
        // A curve clamped at 1 would make both sides equal and fail here.
        EXPECT_GT(TransferToLinear(1.2, space), TransferToLinear(1.0, space));
    }
    EXPECT_EQ(LstarToY(-0.5), -LstarToY(0.5));
}

TEST(ColorSpaceCurves, LstarBranchesMeetAtEight)
{
    const double knee = 8.0 / 903.2962962962963;
    EXPECT_NEAR(LstarToY(0.08), knee, 1e-15);
    // The next double after 0.08 probes the far side of the knee. A jump between the branches
    // would show as a difference far above 1e-12.
    EXPECT_NEAR(LstarToY(std::nextafter(0.08, 1.0)), knee, 1e-12);
    EXPECT_NEAR(LstarToY(0.5), std::pow(66.0 / 116.0, 3.0), 1e-14);  // L* 50: Y 0.184
    EXPECT_DOUBLE_EQ(LstarToY(1.0), 1.0);
}

// Device white is R = G = B = 1, so multiplying by the matrix leaves the sum of each row.
TEST(ColorSpaceLab, WhitePointIsTheMatrixRowSums)
{
    double Xw, Yw, Zw;
    GetWhitePoint(kSrgbD50Space, Xw, Yw, Zw);
    EXPECT_NEAR(Xw, 0.96421991, 1e-12);
    EXPECT_NEAR(Yw, 1.0, 1e-12);
    EXPECT_NEAR(Zw, 0.82520699, 1e-12);
}

TEST(ColorSpaceLab, KnownColoursOfSrgbD50)
{
    struct CCase
    {
        // The Lab b is called bb because b already holds blue.
        double r, g, b, L, a, bb;
    };
    // CIE L*a*b* (D50) of the sRGB primaries and mid grey.
    const CCase cases[] = {
        {1, 1, 1, 100.0, 0.0, 0.0},      {0, 0, 0, 0.0, 0.0, 0.0},         {1, 0, 0, 54.29, 80.80, 69.89},
        {0, 1, 0, 87.82, -79.29, 80.99}, {0, 0, 1, 29.57, 68.30, -112.03}, {0.5, 0.5, 0.5, 53.39, 0.0, 0.0},
    };
    for (const CCase& c : cases)
    {
        double L, a, b;
        ColorToLab(c.r, c.g, c.b, L, a, b, kSrgbD50Space);
        // Expected values have two decimals, hence the wide tolerances. For mid grey, Y is 0.21404
        // and its cube root 0.59818, so L* is 116 * 0.59818 - 16 = 53.39.
        EXPECT_NEAR(L, c.L, 0.02) << c.r << c.g << c.b;
        EXPECT_NEAR(a, c.a, 0.05) << c.r << c.g << c.b;
        EXPECT_NEAR(b, c.bb, 0.05) << c.r << c.g << c.b;
    }
}

TEST(ColorSpaceLab, XyzRoundTripOnBothBranches)
{
    std::mt19937 rng(77);
    std::uniform_real_distribution<double> dist(0.0, 1.0);
    for (int i = 0; i < 3000; ++i)
    {
        // A third of the samples lie below eps, on the linear branch.
        const double scale = i % 3 == 0 ? 0.008 : 1.0;
        const double X = dist(rng) * scale, Y = dist(rng) * scale, Z = dist(rng) * scale;
        double L, a, b, X2, Y2, Z2;
        // Both directions must get the same white point; these are the row sums checked in the
        // white point test.
        XyzToLab(X, Y, Z, L, a, b, 0.96421991, 1.0, 0.82520699);
        LabToXyz(L, a, b, X2, Y2, Z2, 0.96421991, 1.0, 0.82520699);
        EXPECT_NEAR(X2, X, 1e-12);
        EXPECT_NEAR(Y2, Y, 1e-12);
        EXPECT_NEAR(Z2, Z, 1e-12);
    }
}

// Unlike the XYZ round trip, this one also passes through the curve and both matrices, which sets
// the looser tolerance.
TEST(ColorSpaceLab, ColorRoundTripWithinMatrixPrecision)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < 3000; ++i)
    {
        const double R = unit(rng), G = unit(rng), B = unit(rng);
        double L, a, b, R2, G2, B2;
        ColorToLab(R, G, B, L, a, b, kSrgbD50Space);
        LabToColor(L, a, b, R2, G2, B2, kSrgbD50Space);
        // The two matrices are inverse to seven digits.
        EXPECT_NEAR(R2, R, 2e-6);
        EXPECT_NEAR(G2, G, 2e-6);
        EXPECT_NEAR(B2, B, 2e-6);
    }
}

TEST(ColorSpaceBytes, PackingOfWhiteBlackAndMidLightness)
{
    const CLabBytes white = RgbToLabBytes(255, 255, 255);
    EXPECT_EQ(white.L, 255);
    // a and b are stored with an offset of 128, so a neutral colour packs to 128 and not to 0.
    EXPECT_EQ(white.a, 128);
    EXPECT_EQ(white.b, 128);
    const CLabBytes black = RgbToLabBytes(0, 0, 0);
    EXPECT_EQ(black.L, 0);
    EXPECT_EQ(black.a, 128);
    EXPECT_EQ(black.b, 128);
    // Raw scale: the L byte is L* itself.
    EXPECT_EQ(RgbToLabBytes(255, 255, 255, keLabScaleRaw).L, 100);

    uint8_t L, a, b;
    LabToBytes(50.0, 0.0, 0.0, L, a, b, keLabScaleFull);
    EXPECT_EQ(L, 127);  // 127.99995 truncated
    // These are the ends of the a and b range: -128 + 128 gives 0 and 127 + 128 gives 255.
    LabToBytes(50.0, -128.0, 127.0, L, a, b, keLabScaleRaw);
    EXPECT_EQ(L, 50);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 255);
}

TEST(ColorSpaceBytes, OutOfRangeValuesClampWithoutWrapping)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    uint8_t L, a, b;
    // 1e300 does not fit any integer type, so the clamp has to happen on the double, before the
    // cast.
    LabToBytes(150.0, -300.0, 1e300, L, a, b, keLabScaleFull);
    EXPECT_EQ(L, 255);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 255);
    // NaN fails every ordered comparison, so its result depends on how the clamp is written. This
    // pins it to 0.
    LabToBytes(-inf, inf, nan, L, a, b, keLabScaleFull);
    EXPECT_EQ(L, 0);
    EXPECT_EQ(a, 255);
    EXPECT_EQ(b, 0);
}

TEST(ColorSpaceBytes, UnpackThenPackIsExact)
{
    for (int32_t scale : {keLabScaleRaw, keLabScaleFull})
    {
        for (int v = 0; v < 256; ++v)
        {
            double L, a, b;
            // b gets 255 - v, which never equals v, so swapping a and b would be noticed.
            BytesToLab(uint8_t(v), uint8_t(v), uint8_t(255 - v), L, a, b, scale);
            EXPECT_DOUBLE_EQ(a, v - 128.0);
            uint8_t L2, a2, b2;
            LabToBytes(L, a, b, L2, a2, b2, scale);
            // Packing truncates, so the unpacked L must not fall even slightly below the step for
            // v, or the byte would come back as v - 1.
            EXPECT_EQ(L2, v);
            EXPECT_EQ(a2, v);
            EXPECT_EQ(b2, 255 - v);
        }
    }
}

TEST(ColorSpaceConverters, OutOfGamutLabClampsEachChannel)
{
    const CLabToRgb converter(&kSrgbD50Space, keLabScaleFull);
    for (const CLabBytes lab : {CLabBytes{255, 255, 0}, CLabBytes{0, 0, 255}, CLabBytes{128, 0, 0}})
    {
        double L, a, b, R, G, B;
        BytesToLab(lab.L, lab.a, lab.b, L, a, b, keLabScaleFull);
        // The double path gives the unclamped channels, from which the expected bytes are worked
        // out below.
        LabToColor(L, a, b, R, G, B, kSrgbD50Space);
        const uint8_t source[3] = {lab.L, lab.a, lab.b};
        uint8_t bgr[3];
        converter.Convert(source, bgr);
        int clamped = 0;
        const double channels[3] = {B, G, R};
        for (int i = 0; i < 3; ++i)
        {
            const double v = channels[i];
            if (v < 0.0 || v >= 1.0)
            {
                ++clamped;
                EXPECT_EQ(bgr[i], v < 0.0 ? 0 : 255) << i;
            }
            else
            {
                // Scaling by 255.9999 and truncating keeps values below 1 within 0 to 255; 0.5
                // gives 127.99995 and so 127.
                EXPECT_EQ(bgr[i], int(v * 255.9999)) << i;
            }
        }
        EXPECT_GT(clamped, 0);  // the case really lies outside the gamut
    }
}

// Bytes to L*a*b* in doubles and back gives the same byte, give or take one
// step from the seven-digit matrices.
TEST(ColorSpaceConverters, RgbBytesRoundTripThroughLabWithinOneStep)
{
    const CColorSpace& space = kSrgbD50Space;
    // Steps of 5 and 3 reach 255 exactly, while blue stops at 252. That keeps the grid affordable
    // and still covers full red and green.
    for (int r = 0; r < 256; r += 5)
        for (int g = 0; g < 256; g += 3)
            for (int b = 0; b < 256; b += 7)
            {
                double L, a, bb, R, G, B;
                ColorToLab(r / 255.0, g / 255.0, b / 255.0, L, a, bb, space);
                LabToColor(L, a, bb, R, G, B, space);
                EXPECT_NEAR(int(std::max(0.0, R * 255.9999)), r, 1);
                EXPECT_NEAR(int(std::max(0.0, G * 255.9999)), g, 1);
                EXPECT_NEAR(int(std::max(0.0, B * 255.9999)), b, 1);
            }
}

TEST(ColorSpaceConverters, NullSpaceFallsBackToSrgbD50)
{
    const CRgbToLab withNull(nullptr, keLabScaleFull);
    const CRgbToLab withSpace(&kSrgbD50Space, keLabScaleFull);
    const uint8_t bgr[3] = {10, 200, 90};
    // Here a and b each hold a whole L, a, b triple, one per converter.
    uint8_t a[3], b[3];
    withNull.Convert(bgr, a);
    withSpace.Convert(bgr, b);
    EXPECT_EQ(a[0], b[0]);
    EXPECT_EQ(a[1], b[1]);
    EXPECT_EQ(a[2], b[2]);
}

}  // namespace
