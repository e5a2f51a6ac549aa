/*
 * Converts colours between transfer-encoded RGB, linear RGB, XYZ and L*a*b*, in doubles and in
 * bytes. ColorToLab undoes the transfer curve, applies the space's matrix and divides by its white
 * point; LabToColor runs the same steps backwards. CRgbToLab and CLabToRgb wrap these two paths
 * for single byte pixels, the form in which a lookup table samples a converter. The functions
 * share no changing state: everything depends on the arguments, the colour space and the lightness
 * scale.
 */
#include "filter/ColorSpace.h"

#include "core/PixelMath.h"

#include <cmath>

namespace
{

constexpr double kInv255 = 0.00392156862745098;
// Just under 256, so that 1.0 truncates to 255 and each byte survives a round trip: 200 / 255
// becomes 200.78 and returns to 200.
constexpr double kByteSpan = 255.9999;

// A curve made of a linear toe and an offset power:
//   companded to linear: x <= toe: x * toeSlopeInv; else ((x + offset) * scaleInv)^exponent
//   linear to companded: t <= linearToe: toeSlope t; else scale t^invExponent - offset
struct CParametricCurve
{
    double toe;
    double toeSlopeInv;
    double offset;
    double scaleInv;
    double exponent;
    double linearToe;
    double toeSlope;
    double scale;
    double invExponent;
};

constexpr CParametricCurve kSrgbCurve = {
    0.04045, 0.07739938080495357, 0.055, 0.9478672985781991, 2.4, 0.0031308, 12.92, 1.055, 0.4166666666666667,
};

constexpr CParametricCurve kRec709Curve = {
    0.081, 0.2222222222222222, 0.099, 0.9099181073703367, 2.2222222222222223, 0.018, 4.5, 1.099, 0.45,
};

double ParametricToLinear(double x, const CParametricCurve& c)
{
    return x <= c.toe ? x * c.toeSlopeInv : std::pow((x + c.offset) * c.scaleInv, c.exponent);
}

double ParametricFromLinear(double t, const CParametricCurve& c)
{
    return t <= c.linearToe ? c.toeSlope * t : c.scale * std::pow(t, c.invExponent) - c.offset;
}

// L* = 100 x to Y: L <= 8: L / kappa; else ((L + 16) / 116)^3, as a polynomial.
double LstarCurveToLinear(double x)
{
    const double L = 100.0 * x;
    if (L <= 8.0)
        return L * 27.0 * 0.000041002091106646436;
    // This is (L + 16)^3 multiplied out, times 1 / 116^3. L* 50 gives 287496 / 1560896, about
    // 0.184.
    return (((L + 48.0) * L + 768.0) * L + 4096.0) * 6.406576735413506e-7;
}

double LstarCurveFromLinear(double t)
{
    if (t <= kLabEpsilon)
        return t * 24389.0 / 27.0 / 100.0;
    return (116.0 * std::cbrt(t) - 16.0) / 100.0;
}

// Both directions for x >= 0.
double CurveToLinear(double x, const CColorSpace& space)
{
    switch (space.curveType)
    {
    case keCurveGamma:
        // A gamma of 0 or below leaves the switch and gets the sRGB curve, as does a curve type
        // without a case. CurveFromLinear falls back the same way, so the two directions stay
        // inverse.
        if (space.gamma > 0.0)
            return std::pow(x, space.gamma);
        break;
    case keCurveLstar: return LstarCurveToLinear(x);
    case keCurveRec709: return ParametricToLinear(x, kRec709Curve);
    default: break;
    }
    return ParametricToLinear(x, kSrgbCurve);
}

double CurveFromLinear(double t, const CColorSpace& space)
{
    switch (space.curveType)
    {
    case keCurveGamma:
        if (space.gamma > 0.0)
            return std::pow(t, 1.0 / space.gamma);
        break;
    case keCurveLstar: return LstarCurveFromLinear(t);
    case keCurveRec709: return ParametricFromLinear(t, kRec709Curve);
    default: break;
    }
    return ParametricFromLinear(t, kSrgbCurve);
}

// Column-stored 3x3 product: r[k] = m[k] s0 + m[3 + k] s1 + m[6 + k] s2.
void MatrixApply(const double* m, double s0, double s1, double s2, double& r0, double& r1, double& r2)
{
    // The sources are passed by value, so the results may be written over the variables they came
    // from.
    r0 = m[0] * s0 + m[3] * s1 + m[6] * s2;
    r1 = m[1] * s0 + m[4] * s1 + m[7] * s2;
    r2 = m[2] * s0 + m[5] * s1 + m[8] * s2;
}

// f(t) of the L*a*b* definition.
double LabF(double t)
{
    // Small and negative ratios take the straight line, which avoids the unbounded slope of the
    // cube root at zero.
    return t > kLabEpsilon ? std::cbrt(t) : (kLabKappa * t + 16.0) * 0.008620689655172414;
}

// Inverse of f for the a and b channels.
double LabFInverse(double f)
{
    const double f3 = f * f * f;
    return f3 >= kLabEpsilon ? f3 : (116.0 * f - 16.0) / kLabKappa;
}

double LabLightnessScale(int32_t labScale)
{
    // Any scale other than keLabScaleFull makes the byte hold L* itself: L* 50 is stored as 50,
    // but as 127 on the full scale.
    return labScale == keLabScaleFull ? 100.0 : 255.0;
}

}  // namespace

double TransferToLinear(double x, const CColorSpace& space)
{
    // Negative values are mirrored through zero, because pow of a negative base with a fractional
    // gamma is NaN. LinearToTransfer needs the same, since Lab colours outside the RGB gamut give
    // negative linear components.
    return x < 0.0 ? -CurveToLinear(-x, space) : CurveToLinear(x, space);
}

double LinearToTransfer(double t, const CColorSpace& space)
{
    return t < 0.0 ? -CurveFromLinear(-t, space) : CurveFromLinear(t, space);
}

double LstarToY(double x)
{
    return x < 0.0 ? -LstarCurveToLinear(-x) : LstarCurveToLinear(x);
}

void GetWhitePoint(const CColorSpace& space, double& Xw, double& Yw, double& Zw)
{
    // White is the XYZ of R = G = B = 1, so the space's own white has ratios of 1 and lands on L*
    // 100, a = b = 0.
    MatrixApply(space.rgbToXyz, 1.0, 1.0, 1.0, Xw, Yw, Zw);
}

void XyzToLab(double X, double Y, double Z, double& L, double& a, double& b, double Xw, double Yw, double Zw)
{
    const double fx = LabF(X / Xw);
    const double fy = LabF(Y / Yw);
    const double fz = LabF(Z / Zw);
    L = 116.0 * fy - 16.0;
    a = 500.0 * (fx - fy);
    b = 200.0 * (fy - fz);
}

void LabToXyz(double L, double a, double b, double& X, double& Y, double& Z, double Xw, double Yw, double Zw)
{
    // X and Z are offsets from fy, so both branches must set it along with y.
    double y;
    double fy;
    if (L > 8.0)
    {
        fy = (L + 16.0) / 116.0;
        y = fy * fy * fy;
    }
    else
    {
        // The factor is 27 / 24389, the linear part of the lightness curve.
        y = L * 0.0011070564598794539;
        fy = (kLabKappa * y + 16.0) / 116.0;
    }
    Y = Yw * y;
    X = Xw * LabFInverse(fy + a * 0.002);
    Z = Zw * LabFInverse(fy - b * 0.005);
}

void LinearToLab(double R, double G, double B, double& L, double& a, double& b, const CColorSpace& space)
{
    double X, Y, Z, Xw, Yw, Zw;
    MatrixApply(space.rgbToXyz, R, G, B, X, Y, Z);
    GetWhitePoint(space, Xw, Yw, Zw);
    XyzToLab(X, Y, Z, L, a, b, Xw, Yw, Zw);
}

void LabToLinear(double L, double a, double b, double& R, double& G, double& B, const CColorSpace& space)
{
    double X, Y, Z, Xw, Yw, Zw;
    GetWhitePoint(space, Xw, Yw, Zw);
    LabToXyz(L, a, b, X, Y, Z, Xw, Yw, Zw);
    MatrixApply(space.xyzToRgb, X, Y, Z, R, G, B);
}

void ColorToLab(double R, double G, double B, double& L, double& a, double& b, const CColorSpace& space)
{
    LinearToLab(TransferToLinear(R, space), TransferToLinear(G, space), TransferToLinear(B, space), L, a, b, space);
}

void LabToColor(double L, double a, double b, double& R, double& G, double& B, const CColorSpace& space)
{
    double r, g, bl;
    LabToLinear(L, a, b, r, g, bl, space);
    R = LinearToTransfer(r, space);
    G = LinearToTransfer(g, space);
    B = LinearToTransfer(bl, space);
}

void LabToBytes(double L, double a, double b, uint8_t& byteL, uint8_t& byteA, uint8_t& byteB, int32_t labScale)
{
    byteL = TruncateToByte(L / LabLightnessScale(labScale) * kByteSpan);
    // The offset puts -128..127 onto 0..255. Neutral a = 0 becomes 128.5, is stored as 128, and
    // BytesToLab turns that back into exactly 0.
    byteA = TruncateToByte((a + 128.0) * kInv255 * kByteSpan);
    byteB = TruncateToByte((b + 128.0) * kInv255 * kByteSpan);
}

void BytesToLab(uint8_t byteL, uint8_t byteA, uint8_t byteB, double& L, double& a, double& b, int32_t labScale)
{
    L = byteL / 255.0 * LabLightnessScale(labScale);
    a = byteA - 128.0;
    b = byteB - 128.0;
}

CPixelConverter::CPixelConverter(const CColorSpace* space, int32_t labScale)
    : m_space(space ? *space : kSrgbD50Space), m_labScale(labScale)
{
}

void CRgbToLab::Convert(const uint8_t* source, uint8_t* destination) const
{
    double L, a, b;
    // The source pixel is ordered blue, green, red. White, three bytes of 255, gives L* 100 and a
    // = b = 0, stored as 255, 128, 128 on the full scale.
    ColorToLab(source[2] * kInv255, source[1] * kInv255, source[0] * kInv255, L, a, b, m_space);
    LabToBytes(L, a, b, destination[0], destination[1], destination[2], m_labScale);
}

void CLabToRgb::Convert(const uint8_t* source, uint8_t* destination) const
{
    double L, a, b, R, G, B;
    BytesToLab(source[0], source[1], source[2], L, a, b, m_labScale);
    LabToColor(L, a, b, R, G, B, m_space);
    // Written back in the same blue, green, red order. The source bytes were all read before this,
    // so both pointers may name one pixel.
    destination[2] = TruncateToByte(R * kByteSpan);
    destination[1] = TruncateToByte(G * kByteSpan);
    destination[0] = TruncateToByte(B * kByteSpan);
}
