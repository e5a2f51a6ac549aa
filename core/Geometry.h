// Geometry: integer and double rectangles, points, 3 x 3 matrices and the
// projective transform with a cached classification.
//
// Conventions: rectangles are (left, top, right, bottom) with exclusive right
// and bottom edges. Matrices are row-major; a point (x, y) maps to
//   x' = (m00 x + m01 y + m02) / w,  y' = (m10 x + m11 y + m12) / w,
//   w  =  m20 x + m21 y + m22
// (translation in the third column, perspective in the third row). Matrix
// functions take pointers; a null matrix stands for the identity unless a
// function says otherwise. Comparisons use a tolerance of 1e-8.
#pragma once

#include "core/Numeric.h"

#include <cstdint>

// Integer rectangle. Layout-compatible with the Win32 RECT (four 32-bit
// signed values in this order), so Windows code may cast between the two.
struct CIntRect
{
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;

    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
};
static_assert(sizeof(CIntRect) == 16, "CIntRect must match the Win32 RECT layout");

struct CDoubleRect
{
    double x0;  // left
    double y0;  // top
    double x1;  // right
    double y1;  // bottom
};

struct CDoublePoint
{
    double x;
    double y;
};

struct CMatrix3x3
{
    double m[3][3];  // m[row][column]
};
static_assert(sizeof(CMatrix3x3) == 9 * sizeof(double), "nine contiguous doubles");

// Tolerance of all geometric comparisons, and the smallest |determinant| inverted.
constexpr double kGeometryTolerance = kNearlyTolerance;
constexpr double kMinInvertibleDeterminant = 1e-32;

// MatrixClassify flags: set when an entry differs from the identity's by at
// least the tolerance.
enum : int
{
    keMatrixTranslateX = 1,      // m02
    keMatrixTranslateY = 2,      // m12
    keMatrixScaleX = 4,          // m00 != 1
    keMatrixScaleY = 8,          // m11 != 1
    keMatrixShearX = 16,         // m01
    keMatrixShearY = 32,         // m10
    keMatrixPerspectiveX = 64,   // m20
    keMatrixPerspectiveY = 128,  // m21
    keMatrixPerspectiveW = 256,  // m22 != 1
    keMatrixTranslation = keMatrixTranslateX | keMatrixTranslateY,
    keMatrixShearOrPerspective =
        keMatrixShearX | keMatrixShearY | keMatrixPerspectiveX | keMatrixPerspectiveY | keMatrixPerspectiveW,
};

// ---------------------------------------------------------------------------
// Matrices

int MatrixClassify(const CMatrix3x3* m);  // 0 for null
// clang-format off
inline bool HasAnyFlag(int a, int b) { return (a & b) != 0; }
// a has at least one flag and none outside b.
inline bool FlagsWithin(int a, int b) { return a != 0 && (a & ~b) == 0; }
// clang-format on

void MatrixSetIdentity(CMatrix3x3* m);     // nothing for null
bool MatrixIsAffine(const CMatrix3x3* m);  // third row 0, 0, 1
// Every entry within the tolerance; a null operand is the identity.
bool MatrixEqual(const CMatrix3x3* a, const CMatrix3x3* b);
bool MatrixIsIdentity(const CMatrix3x3* m);
// Identity apart from translation (m00 = m11 = m22 = 1, m01 = m10 = m20 = m21 = 0).
bool MatrixIsTranslationOnly(const CMatrix3x3* m);
// dst = src (the identity for a null source); nothing for a null destination.
void MatrixCopy(CMatrix3x3* dst, const CMatrix3x3* src);
// out = a x b; out may be a or b. Nothing for a null out.
void MatrixMultiply(CMatrix3x3* out, const CMatrix3x3* a, const CMatrix3x3* b);
// m = m x b; nothing when either is null.
void MatrixPostMultiply(CMatrix3x3* m, const CMatrix3x3* b);
// m = S x m, R x m, T x m (applied after m); nothing for null.
void MatrixScale(CMatrix3x3* m, double sx, double sy);
void MatrixRotate(CMatrix3x3* m, double radians);  // R = [cos, -sin, 0; sin, cos, 0; 0, 0, 1]
void MatrixTranslate(CMatrix3x3* m, double tx, double ty);
double MatrixDeterminant(const CMatrix3x3* m);  // 1 for null
// out[i][j] = (-1)^(i+j) x the minor of entry (i, j); out may be m.
void MatrixCofactors(const CMatrix3x3* m, CMatrix3x3* out);
void MatrixTranspose(const CMatrix3x3* m, CMatrix3x3* out);  // out may be m
// out = adjugate / det and true; false (out untouched) when |det| < 1e-32.
// A null matrix gives the identity. A null out only answers the test. out may be m.
bool MatrixInvert(const CMatrix3x3* m, CMatrix3x3* out);
// m, or null when m is null or the identity.
const CMatrix3x3* MatrixOrNull(const CMatrix3x3* m);
// No shear or perspective, not the identity, and 0 < m00 <= 1, 0 < m11 <= 1.
bool MatrixIsDownscale(const CMatrix3x3* m);

// Point and rectangle mapping (with the perspective division; affine
// matrices skip it). Null matrix: points stay, or are copied to dst.
void MatrixTransformPoint(const CMatrix3x3* m, CDoublePoint* point);
void MatrixTransformPoints(const CMatrix3x3* m, CDoublePoint* points, int n);
void MatrixTransformPointsTo(const CMatrix3x3* m, CDoublePoint* dst, const CDoublePoint* src, int n);
// Bounding box of the four mapped corners; out may be in.
void MatrixTransformRect(const CMatrix3x3* m, CDoubleRect* out, const CDoubleRect* in);
void MatrixTransformRectInPlace(const CMatrix3x3* m, CDoubleRect* rect);

// ---------------------------------------------------------------------------
// Rectangles and points

void SetDoubleRect(CDoubleRect* rect, double x0, double y0, double x1, double y1);
// floor(x0 + 1e-8), floor(y0 + 1e-8), ceil(x1 - 1e-8), ceil(y1 - 1e-8),
// saturated to the 32-bit range.
void RoundOutRect(CIntRect* out, const CDoubleRect* in);
// A null operand is no limit. Both: the intersection (non-empty), or false
// and out zeroed. One: out = it, true. Neither: true, out untouched.
// A null out only answers.
bool IntersectRects(CIntRect* out, const CIntRect* a, const CIntRect* b);
// false when b0 > a1 or b1 < a0; else [max(a0, b0), min(a1, b1)] (touching ends meet).
bool IntersectIntervals(double* low, double* high, double a0, double a1, double b0, double b1);
// Like IntersectRects through IntersectIntervals: rectangles that only touch intersect.
bool IntersectDoubleRects(CDoubleRect* out, const CDoubleRect* a, const CDoubleRect* b);
// The integer rectangle as doubles, intersected with the double one.
bool ClipDoubleRect(CDoubleRect* out, const CIntRect* clip, const CDoubleRect* rect);
// Each coordinate times s, rounded to nearest with ties to even (saturated).
void ScaleRect(CIntRect* rect, double s);
void ScaleDoubleRect(CDoubleRect* rect, double s);
void ScaleDoubleRectXY(CDoubleRect* rect, const double s[2]);  // x by s[0], y by s[1]
void MultiplyRect(CIntRect* rect, int n);
// Each coordinate = round(v x numerator / denominator) in 64 bits, halves away
// from zero. False and the rectangle unchanged when the denominator is 0 or a
// result leaves the 32-bit range.
bool MulDivRect(CIntRect* rect, int numerator, int denominator);
void InflateDoubleRect(CDoubleRect* rect, double dx, double dy);  // x0 - dx, y0 - dy, x1 + dx, y1 + dy
void OffsetDoubleRect(CDoubleRect* rect, double dx, double dy);
void AddDoubleRects(CDoubleRect* out, const CDoubleRect* a, const CDoubleRect* b);
// How many of the two extents are at least the tolerance (0, 1 or 2).
int CountDoubleRectAxes(const CDoubleRect* rect);
// The part of `in` that fractions of its width and height select:
// left = in.left + round(width x f.x0), right = in.left + round(width x f.x1),
// likewise top and bottom; ties to even.
void SubRectByFractions(CIntRect* out, const CIntRect* in, const CDoubleRect* fractions);
bool SameRectSize(const CIntRect* a, const CIntRect* b);
// When n >= 4: (x0, y0), (x1, y0), (x1, y1), (x0, y1) and true; else false.
bool DoubleRectCorners(CDoublePoint* points, int n, const CDoubleRect* rect);
void CopyPoints(CDoublePoint* dst, const CDoublePoint* src, int n);
// Bounding rectangle and true; an all-zero rectangle and false for no points
// (n <= 0 or a null array).
bool GetPointsBounds(CDoubleRect* out, const CDoublePoint* points, int n);
bool BoundingBox(CDoubleRect* out, const CDoublePoint* points, int n);

// ---------------------------------------------------------------------------
// CProjectiveTransform: a matrix with its class word. Class 0 is the
// identity, 0xFFFF not yet classified, else the MatrixClassify flags; classes
// within the translation flags (1 to 3) map by adding m02 and m12.

enum : int
{
    keTransformIdentity = 0,
    keTransformUnclassified = 0xFFFF,
};

class CProjectiveTransform
{
public:
    CProjectiveTransform() { SetIdentity(); }
    // Any matrix; classified on first use.
    explicit CProjectiveTransform(const CMatrix3x3& matrix) : m_matrix(matrix), m_class(keTransformUnclassified) {}

    void SetIdentity();
    void SetMatrix(const CMatrix3x3& matrix);
    const CMatrix3x3& GetMatrix() const { return m_matrix; }
    // The class word, classifying first when needed.
    int GetClass() const;

    // out may be point.
    void Map(CDoublePoint* out, const CDoublePoint* point) const;
    // this = this x other: `other` is applied first, then this.
    void Compose(const CProjectiveTransform& other);
    void Translate(double dx, double dy);
    void Scale(double sx, double sy);
    // The bounding box of the mapped corners; the identity leaves it.
    void MapRect(CDoubleRect* rect) const;

private:
    CMatrix3x3 m_matrix;
    mutable int m_class;  // classification is a cache
};
