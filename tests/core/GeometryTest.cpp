/*
 * Checks the geometry helpers (3x3 matrices, the projective transform class, integer and double
 * rectangles, point arrays) against slow, plainly written references and tables of worked values.
 * The helpers in the unnamed namespace supply those references: an elimination inverse, a
 * triple-loop product, random matrices that are known to be invertible, and a square-to-quad map
 * built from its closed formula. Points are column vectors, so in a product a * b the matrix b
 * acts first, and translation sits in the third column. The random tests use fixed seeds and the
 * tests share no mutable state, so they can run in any order.
 */
#include "core/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <utility>

namespace
{

constexpr double kPi = 3.14159265358979323846;
// Doubles as the expected result wherever a null matrix pointer is taken to mean the identity.
constexpr CMatrix3x3 kIdentityM = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

// Takes the entries row by row, so a call reads like the written matrix: the 3rd and 6th arguments
// are the translation, the 7th and 8th the perspective terms.
CMatrix3x3 Make(double m00, double m01, double m02, double m10, double m11, double m12, double m20, double m21,
                double m22)
{
    return CMatrix3x3{{{m00, m01, m02}, {m10, m11, m12}, {m20, m21, m22}}};
}

// A tol of 0.0 asks for exact equality. Tests pass it where a value must be copied or left alone
// rather than recomputed.
void ExpectMatrixNear(const CMatrix3x3& a, const CMatrix3x3& b, double tol)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(a.m[i][j], b.m[i][j], tol) << "entry " << i << j;
}

// Gauss-Jordan elimination with partial pivoting: the reference inverse.
bool ReferenceInverse(CMatrix3x3 a, CMatrix3x3* inv)
{
    // r starts as the identity and receives the same row operations as a. Once a has been reduced
    // to the identity, r holds the inverse.
    CMatrix3x3 r = kIdentityM;
    for (int col = 0; col < 3; ++col)
    {
        // Dividing by the largest remaining entry of the column keeps the factors f small for the
        // rows below, and with them the rounding error.
        int pivot = col;
        for (int row = col + 1; row < 3; ++row)
            if (std::fabs(a.m[row][col]) > std::fabs(a.m[pivot][col]))
                pivot = row;
        // The pivot is the largest candidate, so a zero here means the whole rest of the column is
        // zero and the matrix is singular. *inv has not been written at this point.
        if (a.m[pivot][col] == 0.0)
            return false;
        std::swap(a.m[pivot], a.m[col]);
        std::swap(r.m[pivot], r.m[col]);
        // The pivot is copied first because the loop overwrites a.m[col][col] with 1 when j
        // reaches col; dividing by the live entry would leave later columns unscaled.
        const double p = a.m[col][col];
        for (int j = 0; j < 3; ++j)
        {
            a.m[col][j] /= p;
            r.m[col][j] /= p;
        }
        // Clears the column above the pivot as well as below it, so no back substitution is needed
        // afterwards.
        for (int row = 0; row < 3; ++row)
        {
            if (row == col)
                continue;
            // Saved for the same reason as p: the entry becomes zero at j == col, while the
            // remaining columns and r still need the old factor.
            const double f = a.m[row][col];
            for (int j = 0; j < 3; ++j)
            {
                a.m[row][j] -= f * a.m[col][j];
                r.m[row][j] -= f * r.m[col][j];
            }
        }
    }
    *inv = r;
    return true;
}

CMatrix3x3 NaiveProduct(const CMatrix3x3& a, const CMatrix3x3& b)
{
    // The braces zero the entries, which the += below relies on.
    CMatrix3x3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                r.m[i][j] += a.m[i][k] * b.m[k][j];
    return r;
}

// Diagonally dominant, hence well-conditioned, with perspective terms.
CMatrix3x3 RandomWellConditioned(std::mt19937& rng)
{
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    CMatrix3x3 m;
    // A diagonal entry is a value in [-1, 1) moved by 4 up or down, so its size is at least 3,
    // while the two others in its row add up to at most 2. That strict dominance guarantees an
    // inverse, and the random sign covers negative diagonals too.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m.m[i][j] = u(rng) + (i == j ? 4.0 * (u(rng) < 0 ? -1.0 : 1.0) : 0.0);
    return m;
}

// Maps the unit square's corners (0,0), (1,0), (1,1), (0,1) onto q[0..3].
CMatrix3x3 SquareToQuad(const CDoublePoint q[4])
{
    // dx3 and dy3 measure how far the quad is from a parallelogram. For a parallelogram both are
    // 0, hence g and h are 0 and the map is affine.
    const double dx1 = q[1].x - q[2].x, dx2 = q[3].x - q[2].x, dx3 = q[0].x - q[1].x + q[2].x - q[3].x;
    const double dy1 = q[1].y - q[2].y, dy2 = q[3].y - q[2].y, dy3 = q[0].y - q[1].y + q[2].y - q[3].y;
    // Needs q[1], q[2] and q[3] not to lie on one line, otherwise det is 0 and the divisions below
    // have no finite result.
    const double det = dx1 * dy2 - dx2 * dy1;
    const double g = (dx3 * dy2 - dx2 * dy3) / det;
    const double h = (dx1 * dy3 - dx3 * dy1) / det;
    // With m22 fixed at 1, corner (0,0) gives q[0] directly. Corner (1,0) has the denominator 1 +
    // g, and its numerator q[1].x - q[0].x + g * q[1].x + q[0].x equals (1 + g) * q[1].x, so the
    // division returns q[1].x. Corner (0,1) works the same way with h.
    return Make(q[1].x - q[0].x + g * q[1].x, q[3].x - q[0].x + h * q[3].x, q[0].x, q[1].y - q[0].y + g * q[1].y,
                q[3].y - q[0].y + h * q[3].y, q[0].y, g, h, 1.0);
}

}  // namespace

// ---------------------------------------------------------------------------
// Matrices

TEST(MatrixTest, InvertMatchesReferenceOnRandomMatrices)
{
    std::mt19937 rng(1234);
    for (int trial = 0; trial < 500; ++trial)
    {
        const CMatrix3x3 m = RandomWellConditioned(rng);
        CMatrix3x3 expected, inv, back;
        ASSERT_TRUE(ReferenceInverse(m, &expected));
        ASSERT_TRUE(MatrixInvert(&m, &inv));
        // Compares with an independent algorithm first; the product and the double inversion below
        // then check the result against its own definition.
        ExpectMatrixNear(inv, expected, 1e-12);
        CMatrix3x3 product;
        MatrixMultiply(&product, &m, &inv);
        ExpectMatrixNear(product, kIdentityM, 1e-12);
        ASSERT_TRUE(MatrixInvert(&inv, &back));
        // The tolerance is ten times wider here because the rounding of two inversions adds up.
        ExpectMatrixNear(back, m, 1e-11);

        CMatrix3x3 inPlace = m;  // out may be the input
        ASSERT_TRUE(MatrixInvert(&inPlace, &inPlace));
        // Zero tolerance: inverting in place must give the very same numbers as inverting into a
        // separate matrix, so no input entry may be overwritten before its last use.
        ExpectMatrixNear(inPlace, inv, 0.0);
        EXPECT_NEAR(MatrixDeterminant(&m) * MatrixDeterminant(&inv), 1.0, 1e-12);
    }
}

TEST(MatrixTest, InvertRefusesSingularAndLeavesOutput)
{
    // A value that neither matrix below would produce, so a write to the output before the refusal
    // shows up.
    const CMatrix3x3 sentinel = Make(9, 9, 9, 9, 9, 9, 9, 9, 9);
    const CMatrix3x3 singular = Make(1, 2, 3, 2, 4, 6, 0, 1, 1);          // row 1 = 2 x row 0
    // Its rows are independent and an exact inverse exists, yet it must be refused: the test is on
    // the size of the determinant, not on an exact zero.
    const CMatrix3x3 tiny = Make(1e-11, 0, 0, 0, 1e-11, 0, 0, 0, 1e-11);  // det 1e-33
    for (const CMatrix3x3& m : {singular, tiny})
    {
        CMatrix3x3 out = sentinel;
        EXPECT_FALSE(MatrixInvert(&m, &out));
        ExpectMatrixNear(out, sentinel, 0.0);
        EXPECT_FALSE(MatrixInvert(&m, nullptr));
    }

    CMatrix3x3 out = sentinel;
    const CMatrix3x3 scale2 = Make(2, 0, 0, 0, 2, 0, 0, 0, 1);
    // The counterpart with determinant 4. Its entries are powers of two, so the result can be
    // compared exactly.
    ASSERT_TRUE(MatrixInvert(&scale2, &out));
    ExpectMatrixNear(out, Make(0.5, 0, 0, 0, 0.5, 0, 0, 0, 1), 0.0);
    ASSERT_TRUE(MatrixInvert(nullptr, &out));
    ExpectMatrixNear(out, kIdentityM, 0.0);
}

TEST(MatrixTest, MultiplyMatchesNaiveProductWithAliasingAndNulls)
{
    std::mt19937 rng(77);
    for (int trial = 0; trial < 50; ++trial)
    {
        const CMatrix3x3 a = RandomWellConditioned(rng);
        const CMatrix3x3 b = RandomWellConditioned(rng);
        // Computed before any aliased call, since those overwrite their operand.
        const CMatrix3x3 expected = NaiveProduct(a, b);
        CMatrix3x3 out;
        MatrixMultiply(&out, &a, &b);
        ExpectMatrixNear(out, expected, 1e-12);
        // The next three cases let the output be the left operand, the right operand, and the
        // implied left operand of the post-multiply. Writing entries straight into the output
        // would corrupt the ones still to be read.
        CMatrix3x3 x = a;
        MatrixMultiply(&x, &x, &b);
        ExpectMatrixNear(x, expected, 1e-12);
        x = b;
        MatrixMultiply(&x, &a, &x);
        ExpectMatrixNear(x, expected, 1e-12);
        x = a;
        MatrixPostMultiply(&x, &b);
        ExpectMatrixNear(x, expected, 1e-12);

        // A null operand counts as the identity, and the other one must come through unchanged to
        // the last bit.
        MatrixMultiply(&out, nullptr, &b);
        ExpectMatrixNear(out, b, 0.0);
        MatrixMultiply(&out, &a, nullptr);
        ExpectMatrixNear(out, a, 0.0);
        x = a;
        MatrixPostMultiply(&x, nullptr);
        ExpectMatrixNear(x, a, 0.0);
    }
    // Filled with fives so that the identity found afterwards must have been written by the call.
    CMatrix3x3 out = Make(5, 5, 5, 5, 5, 5, 5, 5, 5);
    MatrixMultiply(&out, nullptr, nullptr);
    ExpectMatrixNear(out, kIdentityM, 0.0);
}

TEST(MatrixTest, CofactorsTransposeAndDeterminant)
{
    const CMatrix3x3 m = Make(2, -1, 3, 0, 4, 5, 1, 2, -2);
    CMatrix3x3 c, t;
    // The cofactors come untransposed: c[i][j] belongs to m[i][j]. Here c[0][1] is 5 and c[1][0]
    // is 4, so a transposed result would fail the checks below.
    MatrixCofactors(&m, &c);
    // Expansion along any row with its cofactors gives the determinant.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(m.m[i][0] * c.m[i][0] + m.m[i][1] * c.m[i][1] + m.m[i][2] * c.m[i][2], MatrixDeterminant(&m),
                    1e-12);
    EXPECT_DOUBLE_EQ(c.m[0][1], -(0 * -2 - 5 * 1));
    MatrixTranspose(&m, &t);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(t.m[i][j], m.m[j][i]);
    // Along row 0: 2 * -18 + -1 * 5 + 3 * -4 = -36 - 5 - 12 = -53.
    EXPECT_DOUBLE_EQ(MatrixDeterminant(&m), -53.0);
    EXPECT_EQ(MatrixDeterminant(nullptr), 1.0);
}

TEST(MatrixTest, ScaleRotateTranslateApplyAfterTheMatrix)
{
    const CDoublePoint p = {3.0, -2.0};
    CMatrix3x3 m = Make(1, 2, 3, 0, 1, 4, 0, 0, 1);
    CDoublePoint q = p;
    MatrixTransformPoint(&m, &q);  // (3 - 4 + 3, -2 + 4) = (2, 2)

    CMatrix3x3 t = m;
    // The helper multiplies from the left, so the shift acts on the mapped point: (2, 2) becomes
    // (12, 22). Multiplied from the right, the shift would pass through m first and add 10 + 2 *
    // 20 = 50 to x. CProjectiveTransform's own Translate and Scale work the other way round.
    MatrixTranslate(&t, 10.0, 20.0);
    CDoublePoint r = p;
    MatrixTransformPoint(&t, &r);
    EXPECT_NEAR(r.x, q.x + 10.0, 1e-12);
    EXPECT_NEAR(r.y, q.y + 20.0, 1e-12);

    CMatrix3x3 s = m;
    // Scaling the mapped point (2, 2) gives (4, -6); the translation already in m is scaled along
    // with it.
    MatrixScale(&s, 2.0, -3.0);
    r = p;
    MatrixTransformPoint(&s, &r);
    EXPECT_NEAR(r.x, q.x * 2.0, 1e-12);
    EXPECT_NEAR(r.y, q.y * -3.0, 1e-12);

    CMatrix3x3 rot = m;
    MatrixRotate(&rot, kPi / 2);  // (x, y) -> (-y, x)
    r = p;
    MatrixTransformPoint(&rot, &r);
    EXPECT_NEAR(r.x, -q.y, 1e-12);
    EXPECT_NEAR(r.y, q.x, 1e-12);
}

TEST(MatrixTest, ClassificationAndPredicates)
{
    // The flags name the entries that differ from the identity: 1 and 2 for the x and y
    // translation, 4 and 8 for the diagonal scales, 16 and 32 for m01 and m10, 64, 128 and 256 for
    // the bottom row.
    struct Case
    {
        CMatrix3x3 m;
        int flags;
        bool affine, identity, translationOnly, downscale;
    };
    // The rows also pin down the predicates. Any bottom-row flag, a changed m22 included, makes a
    // matrix non-affine. Downscale wants positive scales up to 1 and no shear, and it is false for
    // the identity although a pure translation passes.
    const Case cases[] = {
        {kIdentityM, 0, true, true, true, false},
        {Make(1, 1e-9, 0, 0, 1, 0, 0, 0, 1), 0, true, true, true, false},
        {Make(1, 0, 5, 0, 1, 0, 0, 0, 1), 1, true, false, true, true},  // scale 1 counts
        {Make(1, 0, 0, 0, 1, -2, 0, 0, 1), 2, true, false, true, true},
        {Make(2, 0, 0, 0, 1, 0, 0, 0, 1), 4, true, false, false, false},
        {Make(0.5, 0, 7, 0, 0.25, 0, 0, 0, 1), 1 | 4 | 8, true, false, false, true},
        {Make(1, 0, 0, 0, 0.5, 0, 0, 0, 1), 8, true, false, false, true},
        {Make(-0.5, 0, 0, 0, 0.5, 0, 0, 0, 1), 4 | 8, true, false, false, false},
        {Make(0.5, 0.1, 0, 0, 0.5, 0, 0, 0, 1), 4 | 8 | 16, true, false, false, false},
        {Make(1, 0, 0, 0.1, 1, 0, 0, 0, 1), 32, true, false, false, false},
        {Make(1, 0, 0, 0, 1, 0, 0.1, 0, 1), 64, false, false, false, false},
        {Make(1, 0, 0, 0, 1, 0, 0, 0.1, 1), 128, false, false, false, false},
        {Make(0.5, 0, 0, 0, 0.5, 0, 0, 0, 2), 4 | 8 | 256, false, false, false, false},
    };
    for (const Case& c : cases)
    {
        // Adds the expected flags to a failure message, which tells the table rows apart.
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(MatrixClassify(&c.m), c.flags);
        EXPECT_EQ(MatrixIsAffine(&c.m), c.affine);
        EXPECT_EQ(MatrixIsIdentity(&c.m), c.identity);
        EXPECT_EQ(MatrixIsTranslationOnly(&c.m), c.translationOnly);
        EXPECT_EQ(MatrixIsDownscale(&c.m), c.downscale);
        EXPECT_EQ(MatrixOrNull(&c.m) == nullptr, c.identity);
    }
    EXPECT_EQ(MatrixClassify(nullptr), 0);
    EXPECT_TRUE(MatrixIsIdentity(nullptr));
    EXPECT_TRUE(MatrixIsTranslationOnly(nullptr));
    EXPECT_FALSE(MatrixIsDownscale(nullptr));
    EXPECT_TRUE(MatrixEqual(nullptr, nullptr));
    EXPECT_TRUE(MatrixEqual(&kIdentityM, nullptr));
    // These two bracket the comparison tolerance: a difference of 5e-9 still counts as equal, 2e-8
    // does not.
    const CMatrix3x3 nearly = Make(1, 0, 0, 0, 1 + 5e-9, 0, 0, 0, 1);
    const CMatrix3x3 off = Make(1, 0, 0, 0, 1 + 2e-8, 0, 0, 0, 1);
    EXPECT_TRUE(MatrixEqual(&nearly, nullptr));
    EXPECT_FALSE(MatrixEqual(&off, &kIdentityM));

    // FlagsWithin wants at least one flag set and none outside the mask: 5 = 4 + 1 fails against 3
    // because of the 4, and 0 fails because it is empty.
    EXPECT_TRUE(FlagsWithin(1, 3));
    EXPECT_TRUE(FlagsWithin(3, 3));
    EXPECT_FALSE(FlagsWithin(0, 3));
    EXPECT_FALSE(FlagsWithin(5, 3));
    EXPECT_TRUE(HasAnyFlag(6, 4));
    EXPECT_FALSE(HasAnyFlag(6, 1));
}

TEST(MatrixTest, PointsAndRectsMapLikeSinglePoints)
{
    const CMatrix3x3 affine = Make(2, 0.5, 1, -0.25, 1.5, -3, 0, 0, 1);
    // The denominator 0.01x + 0.02y + 1 stays positive for the points and rectangle corners used
    // here; (10, -7) gives 0.96. With a sign change, the corners would no longer bound the mapped
    // rectangle.
    const CMatrix3x3 perspective = Make(1, 0.2, 3, 0.1, 1, -1, 0.01, 0.02, 1);
    const CDoublePoint src[5] = {{0, 0}, {1, 2}, {-3, 4}, {10, -7}, {0.5, 0.25}};
    for (const CMatrix3x3* m : {&affine, &perspective})
    {
        CDoublePoint inPlace[5], to[5];
        CopyPoints(inPlace, src, 5);
        MatrixTransformPoints(m, inPlace, 5);
        MatrixTransformPointsTo(m, to, src, 5);
        for (int i = 0; i < 5; ++i)
        {
            CDoublePoint one = src[i];
            MatrixTransformPoint(m, &one);
            EXPECT_NEAR(inPlace[i].x, one.x, 1e-12);
            EXPECT_NEAR(inPlace[i].y, one.y, 1e-12);
            // In-place and out-of-place mapping must agree exactly, while the comparison with the
            // single-point function above allows for rounding.
            EXPECT_EQ(to[i].x, inPlace[i].x);
            EXPECT_EQ(to[i].y, inPlace[i].y);
        }

        // A mapped rectangle is in general no longer upright, so the expected answer is the
        // bounding box of its four mapped corners.
        const CDoubleRect r = {-1, 2, 3, 5};
        CDoubleRect out, self = r;
        MatrixTransformRect(m, &out, &r);
        MatrixTransformRectInPlace(m, &self);
        CDoublePoint corners[4];
        ASSERT_TRUE(DoubleRectCorners(corners, 4, &r));
        MatrixTransformPoints(m, corners, 4);
        CDoubleRect expected;
        ASSERT_TRUE(GetPointsBounds(&expected, corners, 4));
        EXPECT_NEAR(out.x0, expected.x0, 1e-12);
        EXPECT_NEAR(out.y0, expected.y0, 1e-12);
        EXPECT_NEAR(out.x1, expected.x1, 1e-12);
        EXPECT_NEAR(out.y1, expected.y1, 1e-12);
        EXPECT_EQ(self.x0, out.x0);
        EXPECT_EQ(self.y1, out.y1);
    }

    CDoublePoint to[5] = {};
    MatrixTransformPointsTo(nullptr, to, src, 5);
    EXPECT_EQ(to[3].x, 10.0);
    EXPECT_EQ(to[3].y, -7.0);
    const CDoubleRect r = {1, 2, 3, 4};
    CDoubleRect out;
    MatrixTransformRect(nullptr, &out, &r);
    EXPECT_EQ(out.x1, 3.0);
}

// ---------------------------------------------------------------------------
// CProjectiveTransform

TEST(ProjectiveTransformTest, UnitSquareOntoQuadAndBack)
{
    const CDoublePoint quad[4] = {{10, 20}, {110, 30}, {90, 140}, {5, 100}};
    const CDoublePoint square[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const CMatrix3x3 h = SquareToQuad(quad);
    // Guards the test itself: with an affine matrix the perspective division would go unchecked.
    ASSERT_FALSE(MatrixIsAffine(&h));

    CProjectiveTransform forward(h);
    EXPECT_EQ(forward.GetClass(), MatrixClassify(&h));
    for (int i = 0; i < 4; ++i)
    {
        CDoublePoint p;
        forward.Map(&p, &square[i]);
        EXPECT_NEAR(p.x, quad[i].x, 1e-9);
        EXPECT_NEAR(p.y, quad[i].y, 1e-9);
    }
    // The square's centre goes to the crossing of the quad's diagonals.
    const double ax = quad[2].x - quad[0].x, ay = quad[2].y - quad[0].y;
    const double bx = quad[3].x - quad[1].x, by = quad[3].y - quad[1].y;
    // Solves q[0] + t * a = q[1] + s * b for t with cross products: 8050 / 18200, about 0.442,
    // which puts the crossing near (45.4, 73.1). A projective map keeps lines straight but not
    // midpoints; the average of the corners would be (53.75, 72.5).
    const double t = ((quad[1].x - quad[0].x) * by - (quad[1].y - quad[0].y) * bx) / (ax * by - ay * bx);
    CDoublePoint centre = {0.5, 0.5};
    // Input and output are the same point, so both coordinates must be read before either is
    // written.
    forward.Map(&centre, &centre);
    EXPECT_NEAR(centre.x, quad[0].x + t * ax, 1e-9);
    EXPECT_NEAR(centre.y, quad[0].y + t * ay, 1e-9);

    CMatrix3x3 inv;
    ASSERT_TRUE(MatrixInvert(&h, &inv));
    CProjectiveTransform backward(inv);
    for (int i = 0; i < 4; ++i)
    {
        CDoublePoint p;
        backward.Map(&p, &quad[i]);
        EXPECT_NEAR(p.x, square[i].x, 1e-9);
        EXPECT_NEAR(p.y, square[i].y, 1e-9);
    }
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    for (int i = 0; i < 100; ++i)
    {
        const CDoublePoint p = {u(rng), u(rng)};
        CDoublePoint q, back;
        forward.Map(&q, &p);
        backward.Map(&back, &q);
        EXPECT_NEAR(back.x, p.x, 1e-9);
        EXPECT_NEAR(back.y, p.y, 1e-9);
    }

    // Composition of the two is the identity up to rounding.
    CProjectiveTransform both = forward;
    both.Compose(backward);
    // Stricter than mapping points back: a multiple of the inverse would map them just as well,
    // but its product would not be the identity matrix.
    EXPECT_TRUE(MatrixIsIdentity(&both.GetMatrix()));

    CDoubleRect r = {0, 0, 1, 1};
    // The corners land on the quad, so the result is the quad's bounding box: x from 5 to 110, y
    // from 20 to 140.
    forward.MapRect(&r);
    EXPECT_NEAR(r.x0, 5, 1e-9);
    EXPECT_NEAR(r.y0, 20, 1e-9);
    EXPECT_NEAR(r.x1, 110, 1e-9);
    EXPECT_NEAR(r.y1, 140, 1e-9);
}

TEST(ProjectiveTransformTest, ComposeTranslationsAndScales)
{
    CProjectiveTransform t;
    EXPECT_EQ(t.GetClass(), keTransformIdentity);
    t.Translate(1, 0);
    // The zero y offset must not set a flag: the class follows from the matrix entries, not from
    // which method was called.
    EXPECT_EQ(t.GetClass(), keMatrixTranslateX);
    t.Translate(0, 2);
    CDoublePoint p = {0, 0};
    t.Map(&p, &p);
    EXPECT_EQ(p.x, 1.0);
    EXPECT_EQ(p.y, 2.0);

    // Destination from source: translate by dst top-left, scale, translate by -src top-left.
    CProjectiveTransform m;
    // Each call composes on the right, so the last one acts first. Corner (30, 60) goes to (20,
    // 40), then (40, 20), then (140, 70).
    m.Translate(100, 50);
    m.Scale(2, 0.5);
    m.Translate(-10, -20);
    CDoubleRect r = {10, 20, 30, 60};
    m.MapRect(&r);
    EXPECT_DOUBLE_EQ(r.x0, 100);
    EXPECT_DOUBLE_EQ(r.y0, 50);
    EXPECT_DOUBLE_EQ(r.x1, 140);
    EXPECT_DOUBLE_EQ(r.y1, 70);

    // The general path agrees with the matrix product.
    const CMatrix3x3 a = Make(1, 0.3, 2, -0.2, 1.1, 0, 0.001, 0, 1);
    const CMatrix3x3 b = Make(0.9, 0, -4, 0, 1.2, 3, 0, 0.002, 1);
    CProjectiveTransform ta(a);
    ta.Compose(CProjectiveTransform(b));
    // The entries are about 4 in size or less, so 1e-15 leaves room for little more than
    // last-digit rounding.
    ExpectMatrixNear(ta.GetMatrix(), NaiveProduct(a, b), 1e-15);
    EXPECT_EQ(ta.GetClass(), MatrixClassify(&ta.GetMatrix()));

    // Identity on either side.
    CProjectiveTransform id;
    // Composing with an identity on either side must reproduce the other matrix exactly, hence the
    // zero tolerance.
    id.Compose(CProjectiveTransform(b));
    ExpectMatrixNear(id.GetMatrix(), b, 0.0);
    CProjectiveTransform tb(b);
    tb.Compose(CProjectiveTransform());
    ExpectMatrixNear(tb.GetMatrix(), b, 0.0);

    CDoubleRect same = {1, 2, 3, 4};
    CProjectiveTransform().MapRect(&same);
    EXPECT_EQ(same.x0, 1.0);
    EXPECT_EQ(same.y1, 4.0);
}

// ---------------------------------------------------------------------------
// Rectangles

TEST(RectTest, RoundOutRect)
{
    struct Case
    {
        CDoubleRect in;
        CIntRect out;
    };
    // Edges within a small tolerance of an integer snap to it before rounding outwards:
    // 3.0000000001 gives 3, not 4, and 0.999999999 gives 1, not 0. Real fractions still widen, as
    // 4.2 to 5 and -0.5 to -1. Values beyond the int range are clamped to its limits.
    const Case cases[] = {
        {{1.000000001, 2.5, 3.0000000001, 4.2}, {1, 2, 3, 5}},
        {{0.999999999, -0.5, 2.99999999, 3.0}, {1, -1, 3, 3}},
        {{-1.2, -2.0, -0.1, 0.0}, {-2, -2, 0, 0}},
        {{1e300, -1e300, 1e300, -1e300}, {INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN}},
    };
    for (const Case& c : cases)
    {
        CIntRect r;
        RoundOutRect(&r, &c.in);
        EXPECT_EQ(r.left, c.out.left);
        EXPECT_EQ(r.top, c.out.top);
        EXPECT_EQ(r.right, c.out.right);
        EXPECT_EQ(r.bottom, c.out.bottom);
    }
}

TEST(RectTest, IntersectRects)
{
    struct Case
    {
        CIntRect a, b;
        bool meet;
        CIntRect out;
    };
    // Integer rectangles exclude their right and bottom edges, so sharing an edge is no overlap.
    // On a miss the output is zeroed, not left at its old value.
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 20, 20}, true, {5, 5, 10, 10}},
        {{0, 0, 1, 1}, {1, 0, 2, 1}, false, {0, 0, 0, 0}},  // touching only
        {{0, 0, 10, 10}, {2, 3, 4, 5}, true, {2, 3, 4, 5}},
        {{0, 0, 10, 10}, {20, 0, 30, 10}, false, {0, 0, 0, 0}},
        {{0, 0, 0, 10}, {-5, 0, 5, 10}, false, {0, 0, 0, 0}},  // empty operand
    };
    for (const Case& c : cases)
    {
        CIntRect out = {7, 7, 7, 7};
        EXPECT_EQ(IntersectRects(&out, &c.a, &c.b), c.meet);
        EXPECT_EQ(out.left, c.out.left);
        EXPECT_EQ(out.top, c.out.top);
        EXPECT_EQ(out.right, c.out.right);
        EXPECT_EQ(out.bottom, c.out.bottom);
        EXPECT_EQ(IntersectRects(nullptr, &c.a, &c.b), c.meet);
    }
    const CIntRect a = {1, 2, 3, 4};
    CIntRect out = {7, 7, 7, 7};
    // A null rectangle sets no limit, so the other one is returned. With two nulls there is
    // nothing to copy: the call succeeds and the output keeps its sevens.
    EXPECT_TRUE(IntersectRects(&out, nullptr, &a));
    EXPECT_EQ(out.right, 3);
    out = {7, 7, 7, 7};
    EXPECT_TRUE(IntersectRects(&out, &a, nullptr));
    EXPECT_EQ(out.left, 1);
    out = {7, 7, 7, 7};
    EXPECT_TRUE(IntersectRects(&out, nullptr, nullptr));
    EXPECT_EQ(out.left, 7);
}

TEST(RectTest, IntersectDoubleRectsAndClip)
{
    struct Case
    {
        CDoubleRect a, b;
        bool meet;
        CDoubleRect out;
    };
    // Unlike the integer version, double rectangles include their edges: a shared edge counts as a
    // meeting and yields a rectangle of zero width.
    const Case cases[] = {
        {{0, 0, 1, 1}, {1, 0, 2, 1}, true, {1, 0, 1, 1}},  // touching edges meet
        {{0, 0, 4, 4}, {1.5, -1, 2.5, 0.5}, true, {1.5, 0, 2.5, 0.5}},
        {{0, 0, 1, 1}, {1.5, 0, 2, 1}, false, {0, 0, 0, 0}},
        {{0, 0, 1, 1}, {0, -3, 1, -0.5}, false, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        CDoubleRect out = {7, 7, 7, 7};
        EXPECT_EQ(IntersectDoubleRects(&out, &c.a, &c.b), c.meet);
        EXPECT_EQ(out.x0, c.out.x0);
        EXPECT_EQ(out.y0, c.out.y0);
        EXPECT_EQ(out.x1, c.out.x1);
        EXPECT_EQ(out.y1, c.out.y1);
    }
    double lo = 0, hi = 0;
    EXPECT_TRUE(IntersectIntervals(&lo, &hi, 0, 2, 2, 5));
    EXPECT_EQ(lo, 2.0);
    EXPECT_EQ(hi, 2.0);
    EXPECT_FALSE(IntersectIntervals(&lo, &hi, 0, 2, 2.5, 5));

    const CIntRect clip = {0, 0, 10, 10};
    const CDoubleRect r = {-2.5, 3.25, 4, 12};
    CDoubleRect out;
    EXPECT_TRUE(ClipDoubleRect(&out, &clip, &r));
    EXPECT_EQ(out.x0, 0.0);
    EXPECT_EQ(out.y0, 3.25);
    EXPECT_EQ(out.x1, 4.0);
    EXPECT_EQ(out.y1, 10.0);
    // Without a clip the rectangle passes unchanged; without a rectangle the clip itself is the
    // result.
    EXPECT_TRUE(ClipDoubleRect(&out, nullptr, &r));
    EXPECT_EQ(out.x0, -2.5);
    EXPECT_TRUE(ClipDoubleRect(&out, &clip, nullptr));
    EXPECT_EQ(out.x1, 10.0);
}

TEST(RectTest, IntegerScalingHelpers)
{
    struct Case
    {
        const char* what;
        CIntRect in;
        CIntRect out;
        bool ok;
    };
    auto run = [](const Case& c, CIntRect r, bool ok) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(r.left, c.out.left);
        EXPECT_EQ(r.top, c.out.top);
        EXPECT_EQ(r.right, c.out.right);
        EXPECT_EQ(r.bottom, c.out.bottom);
    };
    {
        // Halves go to the even neighbour: 0.5 becomes 0 and 1.5 becomes 2. MulDivRect below
        // rounds them away from zero instead, so the two cannot be swapped freely.
        const Case c = {"ScaleRect ties to even", {1, 1, 3, 3}, {0, 0, 2, 2}, true};
        CIntRect r = c.in;
        ScaleRect(&r, 0.5);
        run(c, r, true);
    }
    {
        const Case c = {"ScaleRect negative", {-3, -5, 5, 7}, {-2, -2, 2, 4}, true};
        CIntRect r = c.in;
        ScaleRect(&r, 0.5);
        run(c, r, true);
    }
    {
        const Case c = {"MultiplyRect", {-1, 2, 3, 4}, {-3, 6, 9, 12}, true};
        CIntRect r = c.in;
        MultiplyRect(&r, 3);
        run(c, r, true);
    }
    // The failing rows expect the input back whole. In the overflow row 2000000000 * 4 does not
    // fit, and the last edge must stay 1 although 1 * 4 alone would.
    const Case mulDiv[] = {
        {"MulDiv 2/3 rounds", {1, 2, 4, 5}, {1, 1, 3, 3}, true},       // 0.67, 1.33, 2.67, 3.33
        {"MulDiv halves away", {1, -1, 3, -3}, {1, -1, 2, -2}, true},  // 0.5, -0.5, 1.5, -1.5
        {"MulDiv negative denominator", {2, 4, 6, 8}, {-1, -2, -3, -4}, true},
        {"MulDiv by zero", {1, 2, 3, 4}, {1, 2, 3, 4}, false},
        {"MulDiv overflow", {0, 0, 2000000000, 1}, {0, 0, 2000000000, 1}, false},
    };
    // Paired with mulDiv by index as numerator and denominator; a new case needs an entry in both
    // arrays and a higher loop bound.
    const int ratios[][2] = {{2, 3}, {1, 2}, {1, -2}, {5, 0}, {4, 1}};
    for (int i = 0; i < 5; ++i)
    {
        CIntRect r = mulDiv[i].in;
        const bool ok = MulDivRect(&r, ratios[i][0], ratios[i][1]);
        run(mulDiv[i], r, ok);
    }
    {
        // The fractions apply to the size and are added to the top-left corner: left = 10 + 0.25 *
        // 20 = 15, bottom = 20 + 1.0 * 40 = 60.
        const Case c = {"SubRectByFractions", {10, 20, 30, 60}, {15, 30, 20, 60}, true};
        const CDoubleRect f = {0.25, 0.25, 0.5, 1.0};
        CIntRect r;
        SubRectByFractions(&r, &c.in, &f);
        run(c, r, true);
    }
    {
        const Case c = {"SubRectByFractions ties", {0, 0, 5, 2}, {2, 0, 2, 2}, true};
        const CDoubleRect f = {0.5, 0.25, 0.5, 0.75};  // 2.5 -> 2, 0.5 -> 0, 1.5 -> 2
        CIntRect r;
        SubRectByFractions(&r, &c.in, &f);
        run(c, r, true);
    }
    const CIntRect a = {0, 0, 4, 3}, b = {10, 20, 14, 23}, d = {0, 0, 4, 4};
    EXPECT_TRUE(SameRectSize(&a, &b));
    EXPECT_FALSE(SameRectSize(&a, &d));
}

TEST(RectTest, DoubleRectHelpers)
{
    CDoubleRect r;
    SetDoubleRect(&r, 1, 2, 3, 5);
    // The steps run on the same rectangle, so each expectation depends on those before it: (0.5,
    // 1, 3.5, 6), then (0, 3, 3, 8), (0, 6, 6, 16) and (0, 1.5, 3, 4). All these values are exact
    // in binary, which permits EXPECT_EQ.
    InflateDoubleRect(&r, 0.5, 1);
    EXPECT_EQ(r.x0, 0.5);
    EXPECT_EQ(r.y0, 1.0);
    EXPECT_EQ(r.x1, 3.5);
    EXPECT_EQ(r.y1, 6.0);
    OffsetDoubleRect(&r, -0.5, 2);
    EXPECT_EQ(r.x0, 0.0);
    EXPECT_EQ(r.y1, 8.0);
    ScaleDoubleRect(&r, 2);
    EXPECT_EQ(r.x1, 6.0);
    EXPECT_EQ(r.y0, 6.0);
    const double s[2] = {0.5, 0.25};
    ScaleDoubleRectXY(&r, s);
    EXPECT_EQ(r.x1, 3.0);
    EXPECT_EQ(r.y0, 1.5);
    EXPECT_EQ(r.y1, 4.0);
    const CDoubleRect a = {1, 2, 3, 4}, b = {10, 20, 30, 40};
    AddDoubleRects(&r, &a, &b);
    EXPECT_EQ(r.x0, 11.0);
    EXPECT_EQ(r.y1, 44.0);

    struct AxesCase
    {
        CDoubleRect r;
        int axes;
    };
    // An axis counts when its extent reaches a small threshold: 5e-9 is too thin, 1e-8 is enough.
    // The inverted width of {2, 0, 1, 3} is -1 and does not count.
    const AxesCase axes[] = {
        {{0, 0, 1, 1}, 2}, {{0, 0, 1, 5e-9}, 1}, {{0, 0, 0, 0}, 0}, {{2, 0, 1, 3}, 1}, {{0, 0, 1e-8, 1e-8}, 2},
    };
    for (const AxesCase& c : axes)
        EXPECT_EQ(CountDoubleRectAxes(&c.r), c.axes);
}

TEST(RectTest, PointArrays)
{
    const CDoublePoint pts[4] = {{3, -1}, {-2, 5}, {0.5, 0.5}, {4, 2}};
    CDoubleRect bounds;
    EXPECT_TRUE(GetPointsBounds(&bounds, pts, 4));
    EXPECT_EQ(bounds.x0, -2.0);
    EXPECT_EQ(bounds.y0, -1.0);
    EXPECT_EQ(bounds.x1, 4.0);
    EXPECT_EQ(bounds.y1, 5.0);
    EXPECT_TRUE(BoundingBox(&bounds, pts, 1));
    EXPECT_EQ(bounds.x1, 3.0);

    EXPECT_FALSE(GetPointsBounds(&bounds, pts, 0));
    EXPECT_EQ(bounds.x1, 0.0);
    // Set to ones again because the failed call above left zeros, which would hide a missing
    // write.
    bounds = {1, 1, 1, 1};
    EXPECT_FALSE(BoundingBox(&bounds, nullptr, 3));
    EXPECT_EQ(bounds.x0, 0.0);
    EXPECT_EQ(bounds.y1, 0.0);

    CDoublePoint corners[4] = {};
    const CDoubleRect r = {1, 2, 3, 4};
    // Room for three points is too little, and the refusal must come before the first corner is
    // written.
    EXPECT_FALSE(DoubleRectCorners(corners, 3, &r));
    EXPECT_EQ(corners[0].x, 0.0);
    EXPECT_TRUE(DoubleRectCorners(corners, 4, &r));
    // The order runs around the rectangle, as SquareToQuad expects its corners, not row by row.
    const CDoublePoint expected[4] = {{1, 2}, {3, 2}, {3, 4}, {1, 4}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(corners[i].x, expected[i].x);
        EXPECT_EQ(corners[i].y, expected[i].y);
    }

    CDoublePoint shifted[5] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {0, 0}};
    // Source and target overlap by three points. A plain front-to-back copy would spread (1, 1)
    // through the array and leave 1 in the last element instead of 4.
    CopyPoints(shifted + 1, shifted, 4);  // overlapping
    EXPECT_EQ(shifted[1].x, 1.0);
    EXPECT_EQ(shifted[4].y, 4.0);
}
