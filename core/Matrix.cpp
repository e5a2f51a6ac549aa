// 3 x 3 matrix functions and CProjectiveTransform.
#include "core/Geometry.h"

#include "core/Numeric.h"

#include <cmath>

namespace
{

// These functions build, combine, invert and classify 3 x 3 matrices and map points and rectangles
// through them, treating points as column vectors (x, y, 1). The static helpers do the arithmetic,
// and the free functions add null handling around them, where a null input matrix mostly stands
// for the identity. CProjectiveTransform pairs a matrix with a cached class from MatrixClassify,
// which lets Map and Compose take shortcuts for identity and pure translation. Results pass
// through temporaries or locals wherever an output may be the same object as an input.
constexpr CMatrix3x3 kIdentity = {{{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}}};

// The returned reference is either the caller's matrix or the shared constant, so callers that
// write to an output which may be the same matrix must copy it first, as MatrixCofactors and
// MatrixTranspose do.
const CMatrix3x3& OrIdentity(const CMatrix3x3* m)
{
    return m != nullptr ? *m : kIdentity;
}

// Entry and flag of each classification bit, in flag order.
struct CClassifyEntry
{
    int row;
    int column;
    int flag;
};
constexpr CClassifyEntry kClassifyTable[] = {
    // clang-format off
    {0, 2, keMatrixTranslateX},   {1, 2, keMatrixTranslateY},   {0, 0, keMatrixScaleX},
    {1, 1, keMatrixScaleY},       {0, 1, keMatrixShearX},       {1, 0, keMatrixShearY},
    // clang-format on
    {2, 0, keMatrixPerspectiveX},
    {2, 1, keMatrixPerspectiveY},
    {2, 2, keMatrixPerspectiveW},
};

CMatrix3x3 Product(const CMatrix3x3& a, const CMatrix3x3& b)
{
    CMatrix3x3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
    return r;
}

// m = left x m.
void PreMultiply(CMatrix3x3* m, const CMatrix3x3& left)
{
    if (m != nullptr)
        *m = Product(left, *m);
}

// Divides by w, the third homogeneous coordinate. With a bottom row of (0, 0, 2) and identity rows
// above, w is 2 and the point (4, 6) maps to (2, 3).
void MapFull(const CMatrix3x3& m, CDoublePoint* out, const CDoublePoint& p)
{
    const double w = m.m[2][0] * p.x + m.m[2][1] * p.y + m.m[2][2];
    const double x = (m.m[0][0] * p.x + m.m[0][1] * p.y + m.m[0][2]) / w;
    const double y = (m.m[1][0] * p.x + m.m[1][1] * p.y + m.m[1][2]) / w;
    // Written only after both results are known, because out and p may be the same point and y
    // still needs the old p.x.
    out->x = x;
    out->y = y;
}

// Skips the division, so it is valid only when the bottom row is (0, 0, 1) within tolerance;
// MapPoints checks this with MatrixIsAffine.
void MapAffine(const CMatrix3x3& m, CDoublePoint* out, const CDoublePoint& p)
{
    const double x = m.m[0][0] * p.x + m.m[0][1] * p.y + m.m[0][2];
    const double y = m.m[1][0] * p.x + m.m[1][1] * p.y + m.m[1][2];
    out->x = x;
    out->y = y;
}

// Points of the array in place (dst == src) or into dst.
void MapPoints(const CMatrix3x3& m, CDoublePoint* dst, const CDoublePoint* src, int n)
{
    // The test is made once for the whole array rather than for each point. The loops run forward,
    // so a dst that starts inside src after its first point would overwrite points not yet read.
    if (MatrixIsAffine(&m))
    {
        for (int i = 0; i < n; ++i)
            MapAffine(m, &dst[i], src[i]);
    }
    else
    {
        for (int i = 0; i < n; ++i)
            MapFull(m, &dst[i], src[i]);
    }
}

}  // namespace

// Sets one bit for each entry that differs from the identity beyond the NearlyEqual tolerance. An
// x scale of 2 with a y offset of 7 gives keMatrixScaleX | keMatrixTranslateY; null gives 0, like
// the identity.
int MatrixClassify(const CMatrix3x3* m)
{
    if (m == nullptr)
        return 0;
    int flags = 0;
    for (const CClassifyEntry& e : kClassifyTable)
    {
        if (!NearlyEqual(m->m[e.row][e.column], kIdentity.m[e.row][e.column]))
            flags |= e.flag;
    }
    return flags;
}

void MatrixSetIdentity(CMatrix3x3* m)
{
    if (m != nullptr)
        *m = kIdentity;
}

// Looks at the bottom row alone, so scale, rotation, shear and translation all pass. Null passes
// as the identity.
bool MatrixIsAffine(const CMatrix3x3* m)
{
    const CMatrix3x3& a = OrIdentity(m);
    return NearlyEqual(a.m[2][0], 0.0) && NearlyEqual(a.m[2][1], 0.0) && NearlyEqual(a.m[2][2], 1.0);
}

// Compares entry by entry within tolerance. Two nulls are equal, and null equals a matrix that is
// nearly the identity.
bool MatrixEqual(const CMatrix3x3* a, const CMatrix3x3* b)
{
    const CMatrix3x3& x = OrIdentity(a);
    const CMatrix3x3& y = OrIdentity(b);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (!NearlyEqual(x.m[i][j], y.m[i][j]))
                return false;
    return true;
}

bool MatrixIsIdentity(const CMatrix3x3* m)
{
    return m == nullptr || MatrixEqual(m, &kIdentity);
}

// Any bit outside the translation mask fails the test. The identity and null have no bits set, so
// they also return true.
bool MatrixIsTranslationOnly(const CMatrix3x3* m)
{
    return !HasAnyFlag(MatrixClassify(m), ~keMatrixTranslation);
}

void MatrixCopy(CMatrix3x3* dst, const CMatrix3x3* src)
{
    if (dst != nullptr)
        *dst = OrIdentity(src);
}

// A null factor acts as the identity, so the other factor is copied. With both null, MatrixCopy
// receives null and writes the identity.
void MatrixMultiply(CMatrix3x3* out, const CMatrix3x3* a, const CMatrix3x3* b)
{
    if (out == nullptr)
        return;
    if (a == nullptr || b == nullptr)
    {
        MatrixCopy(out, a != nullptr ? a : b);
        return;
    }
    *out = Product(*a, *b);  // through a temporary, so out may be a or b
}

// Puts b on the right, so b acts on a point before the existing matrix does. A null on either side
// leaves m unchanged.
void MatrixPostMultiply(CMatrix3x3* m, const CMatrix3x3* b)
{
    if (m != nullptr && b != nullptr)
        *m = Product(*m, *b);
}

// Multiplies from the left, so the scale applies after what m already does, and offsets already in
// m are scaled too: an x offset of 5 scaled by 2 becomes 10.
void MatrixScale(CMatrix3x3* m, double sx, double sy)
{
    CMatrix3x3 s = kIdentity;
    s.m[0][0] = sx;
    s.m[1][1] = sy;
    PreMultiply(m, s);
}

// Turns (1, 0) into (cos, sin), about the origin and after the mapping already held in m.
void MatrixRotate(CMatrix3x3* m, double radians)
{
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    const CMatrix3x3 r = {{{c, -s, 0.0}, {s, c, 0.0}, {0.0, 0.0, 1.0}}};
    PreMultiply(m, r);
}

// The offset is applied last and is not scaled by m: with an x scale of 2 in m and tx = 5, x maps
// to 2x + 5. CProjectiveTransform::Translate composes on the other side and gives 2x + 10.
void MatrixTranslate(CMatrix3x3* m, double tx, double ty)
{
    CMatrix3x3 t = kIdentity;
    t.m[0][2] = tx;
    t.m[1][2] = ty;
    PreMultiply(m, t);
}

// Expands along the first row. Null counts as the identity and gives 1.
double MatrixDeterminant(const CMatrix3x3* m)
{
    if (m == nullptr)
        return 1.0;
    const auto& a = m->m;
    return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
}

void MatrixCofactors(const CMatrix3x3* m, CMatrix3x3* out)
{
    if (out == nullptr)
        return;
    // A copy, not a reference, so that out may be the same matrix as m.
    const CMatrix3x3 a = OrIdentity(m);
    // Cofactor (i, j) from the cyclic rows and columns i+1, i+2 and j+1, j+2:
    // the cyclic order carries the sign (-1)^(i+j).
    for (int i = 0; i < 3; ++i)
    {
        const int r0 = (i + 1) % 3, r1 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j)
        {
            const int c0 = (j + 1) % 3, c1 = (j + 2) % 3;
            // For i = 0, j = 1 the rows are 1, 2 and the columns 2, 0, giving m12 * m20 - m10 *
            // m22, which is the minor with its sign already reversed.
            out->m[i][j] = a.m[r0][c0] * a.m[r1][c1] - a.m[r0][c1] * a.m[r1][c0];
        }
    }
}

void MatrixTranspose(const CMatrix3x3* m, CMatrix3x3* out)
{
    if (out == nullptr)
        return;
    const CMatrix3x3 a = OrIdentity(m);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out->m[i][j] = a.m[j][i];
}

// Divides the transposed cofactor matrix by the determinant. On refusal out is left untouched; a
// null out makes the call a plain test of invertibility. out may be m, since the result is built
// in a local first.
bool MatrixInvert(const CMatrix3x3* m, CMatrix3x3* out)
{
    if (m == nullptr)
    {
        MatrixSetIdentity(out);
        return true;
    }
    const double det = MatrixDeterminant(m);
    if (!(std::fabs(det) >= kMinInvertibleDeterminant))  // also refuses NaN
        return false;
    if (out == nullptr)
        return true;
    CMatrix3x3 adjugate;
    MatrixCofactors(m, &adjugate);
    MatrixTranspose(&adjugate, &adjugate);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out->m[i][j] = adjugate.m[i][j] / det;
    return true;
}

// Lets callers pass null for a near identity and so reach the plain-copy paths of functions such
// as MatrixTransformPointsTo. The result is m itself, not a copy, and lives only as long as m.
const CMatrix3x3* MatrixOrNull(const CMatrix3x3* m)
{
    return MatrixIsIdentity(m) ? nullptr : m;
}

bool MatrixIsDownscale(const CMatrix3x3* m)
{
    const int flags = MatrixClassify(m);
    // Null classifies as 0 and leaves here, before m is dereferenced below.
    if (flags == 0 || HasAnyFlag(flags, keMatrixShearOrPerspective))
        return false;
    const double sx = m->m[0][0];
    const double sy = m->m[1][1];
    // Mirroring and enlarging on either axis fail: 0.5 and 1.0 pass, 0.5 and 2.0 do not. An offset
    // does not matter.
    return sx > 0.0 && sx <= 1.0 && sy > 0.0 && sy <= 1.0;
}

void MatrixTransformPoint(const CMatrix3x3* m, CDoublePoint* point)
{
    if (m != nullptr && point != nullptr)
        MapFull(*m, point, *point);
}

void MatrixTransformPoints(const CMatrix3x3* m, CDoublePoint* points, int n)
{
    if (m != nullptr && points != nullptr)
        MapPoints(*m, points, points, n);
}

void MatrixTransformPointsTo(const CMatrix3x3* m, CDoublePoint* dst, const CDoublePoint* src, int n)
{
    if (dst == nullptr || src == nullptr)
        return;
    if (m == nullptr)
        CopyPoints(dst, src, n);
    else
        MapPoints(*m, dst, src, n);
}

void MatrixTransformRect(const CMatrix3x3* m, CDoubleRect* out, const CDoubleRect* in)
{
    if (out == nullptr || in == nullptr)
        return;
    if (m == nullptr)
    {
        *out = *in;
        return;
    }
    // All four corners are needed because a rotation can make any of them an extreme. Under x' =
    // -y, y' = x the rectangle (0, 0)-(2, 1) becomes (-1, 0)-(0, 2). Copying them first also
    // allows out to be in.
    CDoublePoint corners[4] = {{in->x0, in->y0}, {in->x1, in->y0}, {in->x0, in->y1}, {in->x1, in->y1}};
    MapPoints(*m, corners, corners, 4);
    BoundingBox(out, corners, 4);
}

void MatrixTransformRectInPlace(const CMatrix3x3* m, CDoubleRect* rect)
{
    MatrixTransformRect(m, rect, rect);
}

// ---------------------------------------------------------------------------
// CProjectiveTransform

void CProjectiveTransform::SetIdentity()
{
    m_matrix = kIdentity;
    m_class = keTransformIdentity;
}

void CProjectiveTransform::SetMatrix(const CMatrix3x3& matrix)
{
    m_matrix = matrix;
    // Classification waits for the first GetClass, so a matrix that is replaced before use costs
    // nothing. Code that changes m_matrix must also keep m_class in step.
    m_class = keTransformUnclassified;
}

// The first call after SetMatrix writes the cached class even though the method is const.
int CProjectiveTransform::GetClass() const
{
    if (m_class == keTransformUnclassified)
        m_class = MatrixClassify(&m_matrix);
    return m_class;
}

void CProjectiveTransform::Map(CDoublePoint* out, const CDoublePoint* point) const
{
    const int cls = GetClass();
    if (cls == keTransformIdentity)
    {
        *out = *point;
    }
    else if (FlagsWithin(cls, keMatrixTranslation))
    {
        out->x = point->x + m_matrix.m[0][2];
        out->y = point->y + m_matrix.m[1][2];
    }
    else
    {
        MapFull(m_matrix, out, *point);
    }
}

// The result is own x other, so a point goes through other first and then through the mapping held
// before the call.
void CProjectiveTransform::Compose(const CProjectiveTransform& other)
{
    const int otherClass = other.GetClass();
    const int ownClass = GetClass();
    if (ownClass == keTransformIdentity)
    {
        m_matrix = other.m_matrix;
        m_class = otherClass;
    }
    else if (otherClass == keTransformIdentity)
    {
    }
    else if (FlagsWithin(ownClass, keMatrixTranslation) && FlagsWithin(otherClass, keMatrixTranslation))
    {
        // Both pure translations: the offsets add; Map treats classes 1 to 3 alike.
        m_matrix.m[0][2] += other.m_matrix.m[0][2];
        // The class is left as it was: x offset 5 composed with y offset 3 stays marked as x
        // translation, which works because Map adds both offsets for any translation class.
        m_matrix.m[1][2] += other.m_matrix.m[1][2];
    }
    else
    {
        m_matrix = Product(m_matrix, other.m_matrix);
        // Classified afresh because factors can cancel: a scale of 2 composed with 0.5 is the
        // identity again and regains the shortcut.
        m_class = MatrixClassify(&m_matrix);
    }
}

void CProjectiveTransform::Translate(double dx, double dy)
{
    CMatrix3x3 t = kIdentity;
    t.m[0][2] = dx;
    t.m[1][2] = dy;
    Compose(CProjectiveTransform(t));
}

void CProjectiveTransform::Scale(double sx, double sy)
{
    CMatrix3x3 s = kIdentity;
    s.m[0][0] = sx;
    s.m[1][1] = sy;
    Compose(CProjectiveTransform(s));
}

void CProjectiveTransform::MapRect(CDoubleRect* rect) const
{
    if (GetClass() == keTransformIdentity)
        return;
    CDoublePoint corners[4] = {{rect->x0, rect->y0}, {rect->x1, rect->y0}, {rect->x0, rect->y1}, {rect->x1, rect->y1}};
    // Mapping in place works because the translation branch treats each coordinate separately and
    // MapFull finishes reading before it writes.
    for (CDoublePoint& p : corners)
        Map(&p, &p);
    BoundingBox(rect, corners, 4);
}
