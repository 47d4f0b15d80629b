// 3x3 and 4x4 matrices: products, inverses, scale classification, projections and point transforms.

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/MatrixStack.h"
#include "Runtime/Core/Math/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
// A general (non-affine) matrix with no special structure.
Matrix4x4f GeneralMatrix()
{
    return Matrix4x4f(2.0f, 0.5f, -1.0f, 0.25f, 1.0f, 3.0f, 0.0f, -0.5f, -0.5f, 1.0f, 4.0f, 1.0f, 3.0f, -2.0f, 1.0f,
                      2.0f);
}

Matrix4x4f AffineMatrix()
{
    Matrix4x4f m;
    m.SetTRS(Vector3f(1.0f, -2.0f, 3.0f), Normalize(Quaternionf(0.2f, 0.4f, -0.1f, 0.9f)), Vector3f(2.0f, 0.5f, 3.0f));
    return m;
}

// Plain row-by-column product in the kernel's summation order.
Matrix4x4f ReferenceProduct(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f out;
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
            out.Get(r, c) = a.Get(r, 0) * b.Get(0, c) + a.Get(r, 1) * b.Get(1, c) + a.Get(r, 2) * b.Get(2, c) +
                            a.Get(r, 3) * b.Get(3, c);
    }
    return out;
}

Matrix4x4f ScaleMatrix(const Vector3f& s)
{
    Matrix4x4f m;
    m.SetScale(s);
    return m;
}

void ExpectMatrixEq(const Matrix4x4f& expected, const Matrix4x4f& actual)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(expected[i], actual[i]) << "element " << i;
}
} // namespace

TEST(Matrix4x4, LayoutIsColumnMajor)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(5.0f, 6.0f, 7.0f));
    EXPECT_EQ(5.0f, m[12]);
    EXPECT_EQ(6.0f, m[13]);
    EXPECT_EQ(7.0f, m[14]);
    EXPECT_EQ(5.0f, m.Get(0, 3));
    EXPECT_EQ(Vector3f(6.0f, 8.0f, 10.0f), m.MultiplyPoint3(Vector3f(1.0f, 2.0f, 3.0f)));
    EXPECT_EQ(Vector3f(1.0f, 2.0f, 3.0f), m.MultiplyVector3(Vector3f(1.0f, 2.0f, 3.0f)));
}

TEST(Matrix4x4, ProductMatchesTheScalarReferenceAndAllowsAliasing)
{
    const Matrix4x4f a = GeneralMatrix();
    const Matrix4x4f b = AffineMatrix();
    Matrix4x4f kernelOut;
    MultiplyMatrices4x4Kernel(a, b, kernelOut);
    ExpectMatrixEq(ReferenceProduct(a, b), kernelOut);

    Matrix4x4f self = a;
    MultiplyMatrices4x4(self, self);
    ExpectMatrixEq(ReferenceProduct(a, a), self);
}

TEST(Matrix4x4, AffineProductMatchesTheFullProduct)
{
    Matrix4x4f b;
    b.SetTR(Vector3f(0.5f, 0.25f, -4.0f), Normalize(Quaternionf(-0.3f, 0.1f, 0.6f, 0.7f)));
    Matrix4x4f out;
    MultiplyMatrices3x4(AffineMatrix(), b, out);
    ExpectMatrixEq(AffineMatrix() * b, out);
}

TEST(Matrix4x4, TranslateAndScalePostMultiply)
{
    const Matrix4x4f m = AffineMatrix();
    Matrix4x4f translated = m;
    translated.Translate(Vector3f(1.0f, 2.0f, 3.0f));
    Matrix4x4f t;
    t.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(CompareApproximately(m * t, translated, 1e-5f));

    Matrix4x4f scaled = m;
    scaled.Scale(Vector3f(2.0f, 3.0f, 4.0f));
    ExpectMatrixEq(m * ScaleMatrix(Vector3f(2.0f, 3.0f, 4.0f)), scaled);
}

TEST(Matrix4x4, TRInverseUndoesTR)
{
    const Vector3f pos(3.0f, -1.0f, 2.0f);
    const Quaternionf q = Normalize(Quaternionf(0.1f, -0.7f, 0.3f, 0.6f));
    Matrix4x4f tr, inverse;
    tr.SetTR(pos, q);
    inverse.SetTRInverse(pos, q);
    EXPECT_TRUE(CompareApproximately(Matrix4x4f::identity, tr * inverse, 1e-5f));
    EXPECT_TRUE(CompareApproximately(Matrix4x4f::identity, inverse * tr, 1e-5f));
}

TEST(Matrix4x4, GeneralInverse)
{
    Matrix4x4f out;
    EXPECT_TRUE(InvertMatrix4x4Full(Matrix4x4f::identity, out));
    ExpectMatrixEq(Matrix4x4f::identity, out);

    const Matrix4x4f m = GeneralMatrix();
    ASSERT_TRUE(InvertMatrix4x4Full(m, out));
    EXPECT_TRUE(CompareApproximately(Matrix4x4f::identity, m * out, 1e-5f));

    // In place.
    Matrix4x4f inPlace = m;
    ASSERT_TRUE(InvertMatrix4x4Full(inPlace, inPlace));
    ExpectMatrixEq(out, inPlace);
}

TEST(Matrix4x4, GeneralInverseFailures)
{
    struct Case
    {
        const char* name;
        int zeroColumn;
        int copyRowFrom;
        int copyRowTo;
    };
    // A zero column fails at the pivot of that column; two equal rows fail after the elimination.
    const Case cases[] = {{"zero column 0", 0, -1, -1},
                          {"zero column 2", 2, -1, -1},
                          {"zero column 3", 3, -1, -1},
                          {"equal rows", -1, 1, 3}};
    for (const Case& c : cases)
    {
        Matrix4x4f m = GeneralMatrix();
        if (c.zeroColumn >= 0)
            m.SetColumn(c.zeroColumn, Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
        if (c.copyRowFrom >= 0)
        {
            for (int col = 0; col < 4; ++col)
                m.Get(c.copyRowTo, col) = m.Get(c.copyRowFrom, col);
        }
        Matrix4x4f out = Matrix4x4f::identity;
        EXPECT_FALSE(InvertMatrix4x4Full(m, out)) << c.name;
        ExpectMatrixEq(Matrix4x4f::zero, out);
    }
}

TEST(Matrix4x4, AffineInverse)
{
    const Matrix4x4f m = AffineMatrix();
    Matrix4x4f out;
    ASSERT_TRUE(InvertAffineMatrix4x4(m, out));
    EXPECT_TRUE(CompareApproximately(Matrix4x4f::identity, m * out, 1e-5f));
    EXPECT_EQ(0.0f, out.Get(3, 0));
    EXPECT_EQ(1.0f, out.Get(3, 3));

    Matrix4x4f full;
    ASSERT_TRUE(InvertMatrix4x4Full(m, full));
    EXPECT_TRUE(CompareApproximately(full, out, 1e-5f));
}

TEST(Matrix4x4, AffineInverseRejectsTinyScales)
{
    struct Case
    {
        float scale;
        bool ok;
    };
    // det = scale³; the squared determinant must reach 1e-25, so 1e-7 (det² = 1e-42) fails although the
    // matrix is regular, while 1e-4 (det² = 1e-24) passes.
    const Case cases[] = {{1e-7f, false}, {1e-5f, false}, {1e-4f, true}, {1.0f, true}};
    for (const Case& c : cases)
    {
        Matrix4x4f m = ScaleMatrix(Vector3f(c.scale, c.scale, c.scale));
        m.Get(0, 3) = 1.0f;
        Matrix4x4f out = Matrix4x4f::identity;
        EXPECT_EQ(c.ok, InvertAffineMatrix4x4(m, out)) << c.scale;
        if (!c.ok)
            ExpectMatrixEq(Matrix4x4f::zero, out);
        else
            EXPECT_NEAR(1.0f / c.scale, out.Get(0, 0), 1.0f / c.scale * 1e-6f);
    }
}

TEST(Matrix3x3, InvertThroughTheGeneralInverse)
{
    Matrix3x3f m = AxisAngleToMatrix(Normalize(Vector3f(1.0f, 2.0f, 3.0f)), 0.8f);
    Matrix3x3f inverse = m;
    ASSERT_TRUE(inverse.Invert());
    Matrix3x3f transpose = m;
    transpose.Transpose();
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(transpose[i], inverse[i], 1e-6f);

    // The inverse transpose of a rotation is the rotation itself.
    Matrix3x3f invTranspose = m;
    ASSERT_TRUE(invTranspose.InvertTranspose());
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(m[i], invTranspose[i], 1e-6f);

    Matrix3x3f singular;
    singular.SetScale(Vector3f(1.0f, 0.0f, 2.0f));
    EXPECT_FALSE(singular.Invert());
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(0.0f, singular[i]);
}

TEST(Matrix3x3, ProductAndBasis)
{
    const Matrix3x3f a = AxisAngleToMatrix(Vector3f::zAxis, 0.5f);
    const Matrix3x3f b = AxisAngleToMatrix(Vector3f::zAxis, 0.25f);
    const Matrix3x3f ab = a * b;
    const Matrix3x3f expected = AxisAngleToMatrix(Vector3f::zAxis, 0.75f);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(expected[i], ab[i], 1e-6f);

    Matrix3x3f basis;
    basis.SetBasisTransposed(Vector3f(1.0f, 2.0f, 3.0f), Vector3f(4.0f, 5.0f, 6.0f), Vector3f(7.0f, 8.0f, 9.0f));
    EXPECT_EQ(2.0f, basis.Get(0, 1));
    EXPECT_EQ(4.0f, basis.Get(1, 0));
    EXPECT_EQ(9.0f, basis.Get(2, 2));
}

TEST(ClassifyMatrixScale, DocumentedCases)
{
    struct Case
    {
        const char* name;
        Vector3f lengths;
        int kind;
        float scale;
    };
    const Case cases[] = {
        {"no scale", Vector3f(1.0f, 1.0f, 1.0f), kNoScaleTransform, 1.0f},
        {"within epsilon of 1", Vector3f(1.000005f, 0.999995f, 1.0f), kNoScaleTransform, 1.0f},
        {"uniform 2", Vector3f(2.0f, 2.0f, 2.0f), kUniformScaleTransform, 2.0f},
        {"uniform 0.5", Vector3f(0.5f, 0.5f, 0.5f), kUniformScaleTransform, 0.5f},
        {"non-uniform", Vector3f(1.0f, 1.0f, 2.0f), kNonUniformScaleTransform, 1.0f},
        {"zero column", Vector3f(1.0f, 0.0f, 1.0f), kNonUniformScaleTransform, 1.0f},
        {"all zero", Vector3f(0.0f, 0.0f, 0.0f), kNonUniformScaleTransform, 1.0f},
    };
    const Quaternionf rotation = Normalize(Quaternionf(0.3f, 0.1f, -0.2f, 0.9f));
    for (const Case& c : cases)
    {
        Matrix4x4f m;
        m.SetTRS(Vector3f(4.0f, 5.0f, 6.0f), rotation, c.lengths);
        float scale = -1.0f;
        EXPECT_EQ(c.kind, ClassifyMatrixScale(m, scale, 1e-5f)) << c.name;
        EXPECT_NEAR(c.scale, scale, 1e-6f) << c.name;
    }
}

TEST(Matrix4x4, Projections)
{
    Matrix4x4f p;
    p.SetPerspective(90.0f, 2.0f, 1.0f, 11.0f);
    EXPECT_NEAR(1.0f, p.Get(1, 1), 1e-6f);
    EXPECT_NEAR(0.5f, p.Get(0, 0), 1e-6f);
    EXPECT_EQ(12.0f / -10.0f, p.Get(2, 2));
    EXPECT_EQ(22.0f / -10.0f, p.Get(2, 3));
    EXPECT_EQ(-1.0f, p.Get(3, 2));
    EXPECT_EQ(0.0f, p.Get(3, 3));

    Matrix4x4f cot;
    cot.SetPerspectiveCotan(3.0f, 1.0f, 11.0f);
    EXPECT_EQ(3.0f, cot.Get(0, 0));
    EXPECT_EQ(p.Get(2, 2), cot.Get(2, 2));

    // The upper edge is the third argument: a frustum from bottom -1 to top 1 has a positive m(1,1).
    Matrix4x4f f;
    f.SetFrustum(-2.0f, 2.0f, 1.0f, -1.0f, 1.0f, 10.0f);
    EXPECT_EQ(1.0f, f.Get(1, 1));
    EXPECT_EQ(0.5f, f.Get(0, 0));

    Matrix4x4f o;
    o.SetOrtho(0.0f, 4.0f, 0.0f, 2.0f, -1.0f, 1.0f);
    EXPECT_EQ(Vector3f(1.0f, 1.0f, 0.0f), o.MultiplyPoint3(Vector3f(4.0f, 2.0f, 0.0f)));
    EXPECT_EQ(Vector3f(-1.0f, -1.0f, 1.0f), o.MultiplyPoint3(Vector3f(0.0f, 0.0f, -1.0f)));
}

TEST(Matrix4x4, DeterminantIsComputedInDouble)
{
    EXPECT_EQ(24.0, ScaleMatrix(Vector3f(2.0f, 3.0f, 4.0f)).GetDeterminant());
    Matrix4x4f m = GeneralMatrix();
    const double det = m.GetDeterminant();
    m.Transpose();
    EXPECT_NEAR(det, m.GetDeterminant(), 1e-9);
    // Swapping two columns flips the sign.
    const Vector4f c0 = m.GetColumn(0);
    m.SetColumn(0, m.GetColumn(1));
    m.SetColumn(1, c0);
    EXPECT_NEAR(-det, m.GetDeterminant(), 1e-9);
}

TEST(Matrix4x4, BasisSetters)
{
    Matrix4x4f m;
    m.SetPositionAndOrthoNormalBasis(Vector3f(1.0f, 2.0f, 3.0f), Vector3f::yAxis, Vector3f::zAxis, Vector3f::xAxis);
    EXPECT_EQ(Vector3f(1.0f, 3.0f, 3.0f), m.MultiplyPoint3(Vector3f(1.0f, 0.0f, 0.0f)));
    Matrix4x4f inverse;
    inverse.SetOrthoNormalBasisInverse(Vector3f::yAxis, Vector3f::zAxis, Vector3f::xAxis);
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 1.0f), inverse.MultiplyVector3(Vector3f(1.0f, 0.0f, 0.0f)));
    EXPECT_EQ(1.0f, inverse.Get(3, 3));
}

TEST(TransformPoints, MatchMultiplyPointExactly)
{
    const Matrix4x4f m = AffineMatrix();
    Vector3f in[5];
    for (int i = 0; i < 5; ++i)
        in[i] = Vector3f(0.5f * i - 1.0f, 2.0f - i, 0.25f * i * i);

    Vector3f out[5];
    TransformPoints3x4(m, in, out, 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(m.MultiplyPoint3(in[i]), out[i]) << i;
    TransformPoints3x3(m, in, out, 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(m.MultiplyVector3(in[i]), out[i]) << i;

    // Strided records: a point followed by a payload that must survive.
    struct Record
    {
        Vector3f p;
        float payload;
    };
    Record records[5];
    for (int i = 0; i < 5; ++i)
        records[i] = Record{in[i], 100.0f + i};
    TransformPoints3x4Strided(m, records, sizeof(Record), records, sizeof(Record), 5);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(m.MultiplyPoint3(in[i]), records[i].p) << i;
        EXPECT_EQ(100.0f + i, records[i].payload);
    }
    TransformPoints3x3Strided(m, in, sizeof(Vector3f), records, sizeof(Record), 5);
    EXPECT_EQ(m.MultiplyVector3(in[4]), records[4].p);

    // count < 1 writes nothing.
    Vector3f untouched(7.0f, 7.0f, 7.0f);
    TransformPoints3x4(m, in, &untouched, 0);
    TransformPoints3x3(m, in, &untouched, -3);
    EXPECT_EQ(Vector3f(7.0f, 7.0f, 7.0f), untouched);
}

TEST(Matrix4x4, CompareApproximatelyIsStrict)
{
    Matrix4x4f b = Matrix4x4f::identity;
    b[5] += 0.5f;
    EXPECT_FALSE(CompareApproximately(Matrix4x4f::identity, b, 0.5f));
    EXPECT_TRUE(CompareApproximately(Matrix4x4f::identity, b, 0.50001f));
}

TEST(MatrixStack, StartsWithTheIdentity)
{
    const MatrixStack stack;
    EXPECT_EQ(1, stack.depth);
    ExpectMatrixEq(Matrix4x4f::identity, stack.GetTop());
}
