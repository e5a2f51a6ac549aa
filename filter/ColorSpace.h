// Colour mathematics for sharpening on CIE L*a*b* lightness: a colour-space
// description (transfer curve plus matrices to and from CIE XYZ), the curves in
// both directions, XYZ and L*a*b* conversions, byte packing of L*a*b*, and two
// one-pixel converters. All arithmetic is in double precision; every function
// is pure. The converters are slow (powers and cube roots) and are meant to be
// sampled once per lattice node of a colour lookup table, not per pixel.
#pragma once

#include <cstdint>

// Transfer curve between stored (companded) channel values and linear light.
// Any value not listed behaves as keCurveSRGB.
enum ECurveType : int32_t
{
    keCurveGamma = 0,   // x^gamma; gamma <= 0 selects the sRGB curve
    keCurveSRGB = 1,    // IEC 61966-2-1
    keCurveLstar = 2,   // CIE lightness L* / 100
    keCurveRec709 = 3,  // ITU-R BT.709
};

// Lab scale flag of the byte packing.
enum ELabScale : int32_t
{
    keLabScaleRaw = 0,   // the L byte is L* itself (0..100 of 255)
    keLabScaleFull = 1,  // L* 0..100 spans the whole byte range
};

// Matrices are stored by columns of the source component: for RGB to XYZ the
// X, Y, Z of pure red, then of pure green, then of pure blue; for XYZ to RGB
// the R, G, B of unit X, of unit Y, then of unit Z. The white point is not
// stored: it is the XYZ of linear RGB (1, 1, 1).
struct CColorSpace
{
    int32_t curveType;
    double gamma;  // used by keCurveGamma only
    double rgbToXyz[9];
    double xyzToRgb[9];
};

// sRGB primaries and curve with a D50 white (0.96421991, 1.0, 0.82520699).
constexpr CColorSpace kSrgbD50Space = {
    keCurveSRGB,
    0.0,
    {0.43605092, 0.222491, 0.01392889, 0.38508309, 0.716888, 0.09709693, 0.1430859, 0.060621, 0.71418117},
    {3.1340605, -0.9787603, 0.0719434, -1.617035, 1.9161379, -0.2289722, -0.4906508, 0.0334489, 1.4052267},
};

// CIE constants: eps = 216 / 24389, kappa = 24389 / 27.
constexpr double kLabEpsilon = 0.008856451679035631;
constexpr double kLabKappa = 903.2962962962963;

// Companded to linear and back by the space's curve. Both are odd functions
// (a negative argument converts as its absolute value, negated); values above 1
// are not clamped.
double TransferToLinear(double x, const CColorSpace& space);
double LinearToTransfer(double t, const CColorSpace& space);

// Relative luminance Y (white 1) of the lightness L* = 100 x: the L* curve,
// independent of any space.
double LstarToY(double x);

// The XYZ of linear RGB (1, 1, 1): each row sum of the RGB to XYZ matrix.
void GetWhitePoint(const CColorSpace& space, double& Xw, double& Yw, double& Zw);

void XyzToLab(double X, double Y, double Z, double& L, double& a, double& b, double Xw, double Yw, double Zw);
void LabToXyz(double L, double a, double b, double& X, double& Y, double& Z, double Xw, double Yw, double Zw);

// Linear RGB to L*a*b* through XYZ with the space's white, and back.
void LinearToLab(double R, double G, double B, double& L, double& a, double& b, const CColorSpace& space);
void LabToLinear(double L, double a, double b, double& R, double& G, double& B, const CColorSpace& space);

// Companded RGB (0..1 per channel) to L*a*b* and back.
void ColorToLab(double R, double G, double B, double& L, double& a, double& b, const CColorSpace& space);
void LabToColor(double L, double a, double b, double& R, double& G, double& B, const CColorSpace& space);

// L byte = (L / s) 255.9999 with s = 100 (keLabScaleFull) or 255 (any other
// flag); a and b bytes = (a + 128) / 255 x 255.9999; each truncated toward zero
// and clamped to 0..255. Unpacking: L = byte / 255 x s, a = byte - 128.
void LabToBytes(double L, double a, double b, uint8_t& byteL, uint8_t& byteA, uint8_t& byteB, int32_t labScale);
void BytesToLab(uint8_t byteL, uint8_t byteA, uint8_t byteB, double& L, double& a, double& b, int32_t labScale);

// One-pixel converter: Convert reads one three-byte pixel and writes one.
// The converter keeps a copy of the space and owns nothing.
class CPixelConverter
{
public:
    CPixelConverter(const CColorSpace* space, int32_t labScale);
    virtual ~CPixelConverter() = default;

    virtual void Convert(const uint8_t* source, uint8_t* destination) const = 0;

    const CColorSpace& GetColorSpace() const { return m_space; }
    int32_t GetLabScale() const { return m_labScale; }

protected:
    CColorSpace m_space;
    int32_t m_labScale;
};

// B, G, R bytes (companded) to L, a + 128, b + 128 bytes.
class CRgbToLab : public CPixelConverter
{
public:
    using CPixelConverter::CPixelConverter;
    void Convert(const uint8_t* source, uint8_t* destination) const override;
};

// L, a + 128, b + 128 bytes to B, G, R bytes, clamped to the gamut.
class CLabToRgb : public CPixelConverter
{
public:
    using CPixelConverter::CPixelConverter;
    void Convert(const uint8_t* source, uint8_t* destination) const override;
};
