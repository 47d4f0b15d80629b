/*
 * Builds, composes and inverts 4x4 float transforms and projections and applies them to arrays of
 * points. Storage is column by column and points are column vectors, so in a · b it is b that acts
 * first, and Scale and Translate act before the transform already held. Full products go through
 * one kernel that needs a separate output, which its callers here supply as a local. Of the two
 * inversions one is a general elimination and one is for affine matrices; both zero the output and
 * return false for a matrix they find singular. Point arrays share one strided template.
 */
#include "Runtime/Core/Math/Matrix4x4.h"

#include "Runtime/Core/Math/MathConstants.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Quaternion.h"

#include <cmath>
#include <cstring>
#include <utility>

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#define ZORVA_MATH_SSE 1
#endif

namespace
{
// Squared affine determinants below this are treated as singular (compared in double).
constexpr double kAffineSingularDetSquared = 1e-25;
} // namespace

Matrix4x4f::Matrix4x4f(const float data[16])
{
    std::memcpy(m_Data, data, sizeof(m_Data));
}

Matrix4x4f::Matrix4x4f(const Matrix3x3f& m)
{
    for (int c = 0; c < 3; ++c)
    {
        for (int r = 0; r < 3; ++r)
            Get(r, c) = m.Get(r, c);
        Get(3, c) = 0.0f;
    }
    Get(0, 3) = 0.0f;
    Get(1, 3) = 0.0f;
    Get(2, 3) = 0.0f;
    Get(3, 3) = 1.0f;
}

Matrix4x4f& Matrix4x4f::SetIdentity()
{
    *this = identity;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetZero()
{
    *this = zero;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetScale(const Vector3f& s)
{
    *this = zero;
    Get(0, 0) = s.x;
    Get(1, 1) = s.y;
    Get(2, 2) = s.z;
    Get(3, 3) = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTranslate(const Vector3f& t)
{
    *this = identity;
    Get(0, 3) = t.x;
    Get(1, 3) = t.y;
    Get(2, 3) = t.z;
    return *this;
}

// Multiplies by a scale matrix on the right, so column 3 is left alone. All four rows are covered,
// which scales a projective bottom row too.
Matrix4x4f& Matrix4x4f::Scale(const Vector3f& s)
{
    for (int r = 0; r < 4; ++r)
    {
        Get(r, 0) *= s.x;
        Get(r, 1) *= s.y;
        Get(r, 2) *= s.z;
    }
    return *this;
}

// Multiplies by a translation on the right, so t is given in the space the matrix maps from and is
// rotated and scaled on its way into column 3. With scale 2, t = (3, 0, 0) moves the origin by 6.
Matrix4x4f& Matrix4x4f::Translate(const Vector3f& t)
{
    for (int r = 0; r < 4; ++r)
        Get(r, 3) += Get(r, 0) * t.x + Get(r, 1) * t.y + Get(r, 2) * t.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTR(const Vector3f& pos, const Quaternionf& q)
{
    QuaternionToMatrix4x4(q, *this);
    Get(0, 3) = pos.x;
    Get(1, 3) = pos.y;
    Get(2, 3) = pos.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTRS(const Vector3f& pos, const Quaternionf& q, const Vector3f& s)
{
    QuaternionToMatrix4x4(q, *this);
    // Scaling the columns gives T·R·S: scale first, then rotate, then move. With no rotation, s.x
    // = 2 and pos.x = 1, x = 3 lands on 7.
    for (int r = 0; r < 3; ++r)
    {
        Get(r, 0) *= s.x;
        Get(r, 1) *= s.y;
        Get(r, 2) *= s.z;
    }
    Get(0, 3) = pos.x;
    Get(1, 3) = pos.y;
    Get(2, 3) = pos.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTRInverse(const Vector3f& pos, const Quaternionf& q)
{
    // (T·R)⁻¹ is R⁻¹·T⁻¹, and for a unit quaternion the conjugate is the inverse rotation.
    // Translate multiplies on the right, so it must come second. With pos = (5, 0, 0) and a
    // quarter turn about z, column 3 ends as (0, 5, 0).
    QuaternionToMatrix4x4(Conjugate(q), *this);
    Translate(-pos);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetOrthoNormalBasisInverse(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    *this = zero;
    // The vectors become rows. For an orthonormal set the transpose is the inverse, so the result
    // takes a vector to its coordinates along a, b and c.
    for (int i = 0; i < 3; ++i)
    {
        Get(0, i) = a[i];
        Get(1, i) = b[i];
        Get(2, i) = c[i];
    }
    Get(3, 3) = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPositionAndOrthoNormalBasis(const Vector3f& pos, const Vector3f& x, const Vector3f& y,
                                                       const Vector3f& z)
{
    SetColumn(0, Vector4f(x, 0.0f));
    SetColumn(1, Vector4f(y, 0.0f));
    SetColumn(2, Vector4f(z, 0.0f));
    SetColumn(3, Vector4f(pos, 1.0f));
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspective(float fovy, float aspect, float zNear, float zFar)
{
    // fovy is the full vertical angle in degrees; this is half of it in radians. 90 gives π/4 and
    // a cotangent of 1.
    const float halfAngle = ((fovy * 0.5f) / 360.0f * 2.0f) * kPI;
    const float cotangent = std::cos(halfAngle) / std::sin(halfAngle);
    *this = zero;
    Get(0, 0) = cotangent / aspect;
    Get(1, 1) = cotangent;
    // The camera looks down -z, and w becomes -z. With zNear = 1 and zFar = 3 this row holds -2
    // and -3: z = -1 gives -1 / 1 = -1 and z = -3 gives 3 / 3 = 1, so depth spans [-1, 1]. The two
    // planes must differ.
    Get(2, 2) = (zNear + zFar) / (zNear - zFar);
    Get(2, 3) = 2.0f * zNear * zFar / (zNear - zFar);
    Get(3, 2) = -1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspectiveCotan(float cotangent, float zNear, float zFar)
{
    *this = zero;
    Get(0, 0) = cotangent;
    Get(1, 1) = cotangent;
    Get(2, 2) = (zNear + zFar) / (zNear - zFar);
    Get(2, 3) = 2.0f * zNear * zFar / (zNear - zFar);
    Get(3, 2) = -1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    *this = zero;
    // Each range maps to [-1, 1] and must not be empty. For left = 0 and right = 800 the scale is
    // 0.0025 and the offset -1, so x = 800 gives 1.
    Get(0, 0) = 2.0f / (right - left);
    Get(0, 3) = -(left + right) / (right - left);
    Get(1, 1) = 2.0f / (top - bottom);
    Get(1, 3) = -(bottom + top) / (top - bottom);
    Get(2, 2) = -2.0f / (zFar - zNear);
    Get(2, 3) = -(zNear + zFar) / (zFar - zNear);
    Get(3, 3) = 1.0f;
    return *this;
}

// top comes before bottom here, the reverse of SetOrtho, and both are floats, so swapped arguments
// compile and flip y.
Matrix4x4f& Matrix4x4f::SetFrustum(float left, float right, float top, float bottom, float zNear, float zFar)
{
    *this = zero;
    Get(0, 0) = 2.0f * zNear / (right - left);
    // The off-centre shift sits in column 2, not 3, so it grows with z and survives the divide by
    // w = -z. It is 0 when left = -right.
    Get(0, 2) = (left + right) / (right - left);
    Get(1, 1) = 2.0f * zNear / (top - bottom);
    Get(1, 2) = (top + bottom) / (top - bottom);
    Get(2, 2) = -(zNear + zFar) / (zFar - zNear);
    Get(2, 3) = -2.0f * zFar * zNear / (zFar - zNear);
    Get(3, 2) = -1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::Transpose()
{
    for (int r = 0; r < 4; ++r)
    {
        for (int c = r + 1; c < 4; ++c)
            std::swap(Get(r, c), Get(c, r));
    }
    return *this;
}

double Matrix4x4f::GetDeterminant() const
{
    auto e = [this](int r, int c) { return static_cast<double>(Get(r, c)); };
    // Laplace expansion along the first two rows: products of complementary 2x2 minors.
    const double s0 = e(0, 0) * e(1, 1) - e(1, 0) * e(0, 1);
    const double s1 = e(0, 0) * e(1, 2) - e(1, 0) * e(0, 2);
    const double s2 = e(0, 0) * e(1, 3) - e(1, 0) * e(0, 3);
    const double s3 = e(0, 1) * e(1, 2) - e(1, 1) * e(0, 2);
    const double s4 = e(0, 1) * e(1, 3) - e(1, 1) * e(0, 3);
    const double s5 = e(0, 2) * e(1, 3) - e(1, 2) * e(0, 3);
    const double c5 = e(2, 2) * e(3, 3) - e(3, 2) * e(2, 3);
    const double c4 = e(2, 1) * e(3, 3) - e(3, 1) * e(2, 3);
    const double c3 = e(2, 1) * e(3, 2) - e(3, 1) * e(2, 2);
    const double c2 = e(2, 0) * e(3, 3) - e(3, 0) * e(2, 3);
    const double c1 = e(2, 0) * e(3, 2) - e(3, 0) * e(2, 2);
    const double c0 = e(2, 0) * e(3, 1) - e(3, 0) * e(2, 1);
    // Each minor of rows 0 and 1 meets the minor of rows 2 and 3 over the two other columns. The
    // minus signs belong to the odd column orders, such as 0, 2, 1, 3 for s1 · c4.
    return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
}

Matrix4x4f& Matrix4x4f::operator*=(const Matrix4x4f& rhs)
{
    MultiplyMatrices4x4(*this, rhs);
    return *this;
}

// out must be neither lhs nor rhs: the scalar loop writes elements while it still reads both
// inputs. MultiplyMatrices4x4 works through a temporary for this reason, which also makes m *= m
// valid.
void MultiplyMatrices4x4Kernel(const Matrix4x4f& lhs, const Matrix4x4f& rhs, Matrix4x4f& out)
{
    const float* l = lhs.m_Data;
    const float* r = rhs.m_Data;
    float* o = out.m_Data;
#if ZORVA_MATH_SSE
    const __m128 l0 = _mm_loadu_ps(l);
    const __m128 l1 = _mm_loadu_ps(l + 4);
    const __m128 l2 = _mm_loadu_ps(l + 8);
    const __m128 l3 = _mm_loadu_ps(l + 12);
    for (int j = 0; j < 4; ++j)
    {
        __m128 sum = _mm_mul_ps(l0, _mm_set1_ps(r[j * 4]));
        sum = _mm_add_ps(sum, _mm_mul_ps(l1, _mm_set1_ps(r[j * 4 + 1])));
        sum = _mm_add_ps(sum, _mm_mul_ps(l2, _mm_set1_ps(r[j * 4 + 2])));
        sum = _mm_add_ps(sum, _mm_mul_ps(l3, _mm_set1_ps(r[j * 4 + 3])));
        _mm_storeu_ps(o + j * 4, sum);
    }
#else
    for (int j = 0; j < 4; ++j)
    {
        for (int i = 0; i < 4; ++i)
            o[j * 4 + i] =
                l[i] * r[j * 4] + l[4 + i] * r[j * 4 + 1] + l[8 + i] * r[j * 4 + 2] + l[12 + i] * r[j * 4 + 3];
    }
#endif
}

void MultiplyMatrices4x4(Matrix4x4f& lhs, const Matrix4x4f& rhs)
{
    Matrix4x4f temp;
    MultiplyMatrices4x4Kernel(lhs, rhs, temp);
    lhs = temp;
}

Matrix4x4f operator*(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f out;
    MultiplyMatrices4x4Kernel(a, b, out);
    return out;
}

// Product of two affine matrices. The bottom rows of the inputs are not read but taken as (0, 0,
// 0, 1), so projections do not belong here. out is written while both inputs are still being read
// and must be a separate object.
void MultiplyMatrices3x4(const Matrix4x4f& lhs, const Matrix4x4f& rhs, Matrix4x4f& out)
{
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
            out.Get(r, c) =
                lhs.Get(r, 0) * rhs.Get(0, c) + lhs.Get(r, 1) * rhs.Get(1, c) + lhs.Get(r, 2) * rhs.Get(2, c);
        out.Get(r, 3) = lhs.Get(r, 3) +
                        (lhs.Get(r, 0) * rhs.Get(0, 3) + lhs.Get(r, 1) * rhs.Get(1, 3) + lhs.Get(r, 2) * rhs.Get(2, 3));
    }
    out.Get(3, 0) = 0.0f;
    out.Get(3, 1) = 0.0f;
    out.Get(3, 2) = 0.0f;
    out.Get(3, 3) = 1.0f;
}

void TransposeMatrix4x4(const Matrix4x4f& in, Matrix4x4f& out)
{
    Matrix4x4f temp = in;
    temp.Transpose();
    out = temp;
}

// Works for projections as well as affine matrices. in is copied before out is touched, so both
// may be the same object, which Matrix3x3f::Invert uses. Only a pivot of exactly zero counts as
// singular, so a nearly singular matrix can still return true, with very large elements.
bool InvertMatrix4x4Full(const Matrix4x4f& in, Matrix4x4f& out)
{
    // Gauss-Jordan on [M | I], one record of eight floats per row; rows are swapped by swapping the
    // record pointers.
    float rows[4][8];
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            rows[r][c] = in.Get(r, c);
            rows[r][c + 4] = r == c ? 1.0f : 0.0f;
        }
    }
    float* r0 = rows[0];
    float* r1 = rows[1];
    float* r2 = rows[2];
    float* r3 = rows[3];

    auto fail = [&out]()
    {
        out.SetZero();
        return false;
    };

    // Column 0: the largest magnitude moves up from the bottom; ties keep the upper row.
    if (std::fabs(r3[0]) > std::fabs(r2[0]))
        std::swap(r3, r2);
    if (std::fabs(r2[0]) > std::fabs(r1[0]))
        std::swap(r2, r1);
    if (std::fabs(r1[0]) > std::fabs(r0[0]))
        std::swap(r1, r0);
    if (r0[0] == 0.0f)
        return fail();
    {
        const float m1 = r1[0] / r0[0];
        const float m2 = r2[0] / r0[0];
        const float m3 = r3[0] / r0[0];
        for (int c = 1; c < 4; ++c)
        {
            const float s = r0[c];
            r1[c] -= m1 * s;
            r2[c] -= m2 * s;
            r3[c] -= m3 * s;
        }
        for (int c = 4; c < 8; ++c)
        {
            const float s = r0[c];
            // The right half starts as the identity, so in this step the pivot row has a single
            // non-zero element there and three of the four updates are skipped.
            if (s != 0.0f)
            {
                r1[c] -= m1 * s;
                r2[c] -= m2 * s;
                r3[c] -= m3 * s;
            }
        }
    }

    // Column 1 over rows 1 to 3.
    if (std::fabs(r3[1]) > std::fabs(r2[1]))
        std::swap(r3, r2);
    if (std::fabs(r2[1]) > std::fabs(r1[1]))
        std::swap(r2, r1);
    if (r1[1] == 0.0f)
        return fail();
    {
        const float m2 = r2[1] / r1[1];
        const float m3 = r3[1] / r1[1];
        for (int c = 2; c < 4; ++c)
        {
            r2[c] -= m2 * r1[c];
            r3[c] -= m3 * r1[c];
        }
        for (int c = 4; c < 8; ++c)
        {
            const float s = r1[c];
            if (s != 0.0f)
            {
                r2[c] -= m2 * s;
                r3[c] -= m3 * s;
            }
        }
    }

    // Column 2 over rows 2 and 3.
    if (std::fabs(r3[2]) > std::fabs(r2[2]))
        std::swap(r3, r2);
    if (r2[2] == 0.0f)
        return fail();
    {
        const float m3 = r3[2] / r2[2];
        for (int c = 3; c < 8; ++c)
            r3[c] -= m3 * r2[c];
    }
    if (r3[3] == 0.0f)
        return fail();

    // Back substitution.
    {
        const float s = 1.0f / r3[3];
        for (int c = 4; c < 8; ++c)
            r3[c] *= s;
    }
    {
        const float m2 = r2[3];
        const float s = 1.0f / r2[2];
        const float m1 = r1[3];
        const float m0 = r0[3];
        for (int c = 4; c < 8; ++c)
        {
            // Row 2 is finished here, while rows 1 and 0 lose only their row 3 share; they are
            // divided by their own pivots in the blocks below.
            r2[c] = s * (r2[c] - r3[c] * m2);
            r1[c] -= r3[c] * m1;
            r0[c] -= r3[c] * m0;
        }
    }
    {
        const float m1 = r1[2];
        const float s = 1.0f / r1[1];
        const float m0 = r0[2];
        for (int c = 4; c < 8; ++c)
        {
            r1[c] = s * (r1[c] - r2[c] * m1);
            r0[c] -= r2[c] * m0;
        }
    }
    {
        const float m0 = r0[1];
        const float s = 1.0f / r0[0];
        for (int c = 4; c < 8; ++c)
            r0[c] = s * (r0[c] - r1[c] * m0);
    }

    // The pivot order, not the order in rows, gives the rows of the inverse. For the identity with
    // rows 0 and 1 exchanged, r0 points at rows[1], and its right half (0, 1, 0, 0) is row 0 of
    // the result.
    const float* const ordered[4] = {r0, r1, r2, r3};
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
            out.Get(r, c) = ordered[r][c + 4];
    }
    return true;
}

// Reads only the upper three rows of in and assumes (0, 0, 0, 1) below them. out must be another
// object, because elements of in are read after the first writes to out.
bool InvertAffineMatrix4x4(const Matrix4x4f& in, Matrix4x4f& out)
{
    auto a = [&in](int r, int c) { return in.Get(r, c); };

    // Positive and negative contributions are summed apart and added once, which loses less to
    // cancellation than a running sum.
    float positive = 0.0f;
    float negative = 0.0f;
    auto accumulate = [&](float term)
    {
        if (term >= 0.0f)
            positive += term;
        else
            negative += term;
    };
    accumulate(a(0, 0) * a(1, 1) * a(2, 2));
    accumulate(a(0, 1) * a(1, 2) * a(2, 0));
    accumulate(a(0, 2) * a(1, 0) * a(2, 1));
    accumulate(-a(0, 2) * a(1, 1) * a(2, 0));
    accumulate(-a(0, 1) * a(1, 0) * a(2, 2));
    accumulate(-a(0, 0) * a(1, 2) * a(2, 1));
    const float det = positive + negative;

    // The same as |det| below about 3.2e-13. The determinant of a uniform scale s is s³, so 0.0001
    // passes with 1e-12 and 0.00005 is rejected with 1.25e-13.
    if (static_cast<double>(det * det) < kAffineSingularDetSquared)
    {
        out.SetZero();
        return false;
    }

    out.Get(0, 0) = (a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1)) / det;
    out.Get(0, 1) = -(a(0, 1) * a(2, 2) - a(0, 2) * a(2, 1)) / det;
    out.Get(0, 2) = (a(0, 1) * a(1, 2) - a(0, 2) * a(1, 1)) / det;
    out.Get(1, 0) = -(a(1, 0) * a(2, 2) - a(1, 2) * a(2, 0)) / det;
    out.Get(1, 1) = (a(0, 0) * a(2, 2) - a(0, 2) * a(2, 0)) / det;
    out.Get(1, 2) = -(a(0, 0) * a(1, 2) - a(0, 2) * a(1, 0)) / det;
    out.Get(2, 0) = (a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0)) / det;
    out.Get(2, 1) = -(a(0, 0) * a(2, 1) - a(0, 1) * a(2, 0)) / det;
    out.Get(2, 2) = (a(0, 0) * a(1, 1) - a(0, 1) * a(1, 0)) / det;

    // The inverse translation is -(A⁻¹·t), so it needs the finished 3x3 block. For example 2x + 6
    // inverts to 0.5x - 3.
    for (int r = 0; r < 3; ++r)
        out.Get(r, 3) = -(out.Get(r, 0) * a(0, 3) + out.Get(r, 1) * a(1, 3) + out.Get(r, 2) * a(2, 3));

    out.Get(3, 0) = 0.0f;
    out.Get(3, 1) = 0.0f;
    out.Get(3, 2) = 0.0f;
    out.Get(3, 3) = 1.0f;
    return true;
}

bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float epsilon)
{
    for (int i = 0; i < 16; ++i)
    {
        // Written as a negated less-than so that a NaN difference counts as unequal. A difference
        // of exactly epsilon does too, so an epsilon of 0 never matches.
        if (!(std::fabs(a[i] - b[i]) < epsilon))
            return false;
    }
    return true;
}

int ClassifyMatrixScale(const Matrix4x4f& m, float& uniformScale, float epsilon)
{
    // Column lengths are the scales along the three axes. They carry no sign, so a mirroring such
    // as diagonal (-1, 1, 1) counts as no scale.
    float minLength = Magnitude(Vector3f(m.Get(0, 0), m.Get(1, 0), m.Get(2, 0)));
    float maxLength = minLength;
    for (int c = 1; c < 3; ++c)
    {
        const float length = Magnitude(Vector3f(m.Get(0, c), m.Get(1, c), m.Get(2, c)));
        if (length < minLength)
            minLength = length;
        if (length > maxLength)
            maxLength = length;
    }

    uniformScale = 1.0f;
    const double minD = minLength;
    const double maxD = maxLength;
    const double eps = epsilon;
    if (minD >= 1.0 - eps && maxD <= 1.0 + eps)
        return kNoScaleTransform;
    // The zero test guards the division, so a matrix with a collapsed axis is non-uniform, even
    // when all three lengths are zero. Lengths of 2, 2 and 2 have ratio 1 and, for a positive
    // epsilon, give uniformScale 2.
    if (minD != 0.0 && maxD / minD < 1.0 + eps)
    {
        uniformScale = minLength;
        return kUniformScaleTransform;
    }
    return kNonUniformScaleTransform;
}

void QuaternionToMatrix4x4(const Quaternionf& q, Matrix4x4f& out)
{
    const Matrix3x3f r = QuaternionToMatrix3x3(q);
    out = Matrix4x4f(r);
}

Matrix4x4f QuaternionToMatrix4x4(const Quaternionf& q)
{
    Matrix4x4f m;
    QuaternionToMatrix4x4(q, m);
    return m;
}

// The point transforms load the matrix once and keep it in registers for the whole array. Each output
// component is summed in the order m(r,0)·x + m(r,1)·y + m(r,2)·z (+ m(r,3)), the same as
// Matrix4x4f::MultiplyPoint3, so results match the scalar path bit for bit.
namespace
{
// Strides are in bytes from the start of one point to the next, so points can sit inside larger
// records. Each point is read in full before its result is stored, which allows out to equal in
// when the strides match. A count of 0 or less does nothing.
template <bool kWithTranslation>
void TransformPointsStrided(const Matrix4x4f& m, const unsigned char* in, int inStride, unsigned char* out,
                            int outStride, int count)
{
#if ZORVA_MATH_SSE
    const __m128 c0 = _mm_loadu_ps(m.m_Data);
    const __m128 c1 = _mm_loadu_ps(m.m_Data + 4);
    const __m128 c2 = _mm_loadu_ps(m.m_Data + 8);
    const __m128 c3 = _mm_loadu_ps(m.m_Data + 12);
    for (int i = 0; i < count; ++i)
    {
        const float* p = reinterpret_cast<const float*>(in);
        __m128 sum = _mm_mul_ps(c0, _mm_set1_ps(p[0]));
        sum = _mm_add_ps(sum, _mm_mul_ps(c1, _mm_set1_ps(p[1])));
        sum = _mm_add_ps(sum, _mm_mul_ps(c2, _mm_set1_ps(p[2])));
        if (kWithTranslation)
            sum = _mm_add_ps(sum, c3);
        float* o = reinterpret_cast<float*>(out);
        // Stores x and y, then z, so exactly 12 bytes are written and whatever follows the point
        // in its record stays intact.
        _mm_storel_pi(reinterpret_cast<__m64*>(o), sum);
        _mm_store_ss(o + 2, _mm_movehl_ps(sum, sum));
        in += inStride;
        out += outStride;
    }
#else
    const float m00 = m.Get(0, 0), m10 = m.Get(1, 0), m20 = m.Get(2, 0);
    const float m01 = m.Get(0, 1), m11 = m.Get(1, 1), m21 = m.Get(2, 1);
    const float m02 = m.Get(0, 2), m12 = m.Get(1, 2), m22 = m.Get(2, 2);
    const float m03 = kWithTranslation ? m.Get(0, 3) : 0.0f;
    const float m13 = kWithTranslation ? m.Get(1, 3) : 0.0f;
    const float m23 = kWithTranslation ? m.Get(2, 3) : 0.0f;
    for (int i = 0; i < count; ++i)
    {
        const float* p = reinterpret_cast<const float*>(in);
        const float x = p[0], y = p[1], z = p[2];
        float* o = reinterpret_cast<float*>(out);
        if (kWithTranslation)
        {
            o[0] = m00 * x + m01 * y + m02 * z + m03;
            o[1] = m10 * x + m11 * y + m12 * z + m13;
            o[2] = m20 * x + m21 * y + m22 * z + m23;
        }
        else
        {
            o[0] = m00 * x + m01 * y + m02 * z;
            o[1] = m10 * x + m11 * y + m12 * z;
            o[2] = m20 * x + m21 * y + m22 * z;
        }
        in += inStride;
        out += outStride;
    }
#endif
}
} // namespace

// For directions and offsets: column 3 of m has no effect.
void TransformPoints3x3(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count)
{
    TransformPointsStrided<false>(m, reinterpret_cast<const unsigned char*>(in), sizeof(Vector3f),
                                  reinterpret_cast<unsigned char*>(out), sizeof(Vector3f), count);
}

// For positions: column 3 is added, while the bottom row has no effect and there is no divide by
// w.
void TransformPoints3x4(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count)
{
    TransformPointsStrided<true>(m, reinterpret_cast<const unsigned char*>(in), sizeof(Vector3f),
                                 reinterpret_cast<unsigned char*>(out), sizeof(Vector3f), count);
}

// in and out address the first vector, not the first record: for a direction 12 bytes into a
// 32-byte record, pass the base plus 12 and a stride of 32.
void TransformPoints3x3Strided(const Matrix4x4f& m, const void* in, int inStride, void* out, int outStride, int count)
{
    TransformPointsStrided<false>(m, static_cast<const unsigned char*>(in), inStride, static_cast<unsigned char*>(out),
                                  outStride, count);
}

void TransformPoints3x4Strided(const Matrix4x4f& m, const void* in, int inStride, void* out, int outStride, int count)
{
    TransformPointsStrided<true>(m, static_cast<const unsigned char*>(in), inStride, static_cast<unsigned char*>(out),
                                 outStride, count);
}
