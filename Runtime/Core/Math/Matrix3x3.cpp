/*
 * Builds and inverts 3x3 float matrices and converts rotations between matrix, axis-angle,
 * look-direction, quaternion and Euler form. The matrix is the hub: a quaternion reaches Euler
 * angles through QuaternionToMatrix3x3 and MatrixToEuler, and a view direction reaches a
 * quaternion through LookRotationToMatrix and MatrixToQuaternion. Inversion is handed to the 4x4
 * solver on a widened copy. SetAxisAngle and SetFromToRotation use their vectors as given, so
 * these must arrive at unit length, while LookRotationToMatrix does its own normalising.
 */
#include "Runtime/Core/Math/Matrix3x3.h"

#include "Runtime/Core/Math/MathConstants.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"

#include <cmath>
#include <utility>

namespace
{
// |e| beyond this (compared in double) counts as the same or the opposite direction.
constexpr double kFromToParallel = 0.999999;
// Squared length below which the first choice of perpendicular is too short to normalise.
constexpr double kFromToTinySquared = 0.000001;
// Allowed deviation of the rebuilt y axis's squared length from 1.
constexpr float kLookRotationOrthoTolerance = 0.000001f;
// |m(1,2)| from this on is treated as a pitch of ±90°.
constexpr float kGimbalLimit = 0.999f;
// Angles below this get a full turn added; angles above the upper mark get one subtracted. The band just
// below zero keeps angles that are zero up to rounding from jumping to almost 2π.
constexpr float kNegativeFlip = -0.0001f;
constexpr float kPositiveFlip = 6.283085f;

// One turn is enough because the callers pass asin and atan2 results, which lie within [-π, π].
// For example -1.5 becomes 4.7831855, while -0.00005 stays as it is, so a result can be slightly
// negative.
float MakePositive(float angle)
{
    if (angle < kNegativeFlip)
        return angle + kTwoPI;
    if (angle > kPositiveFlip)
        return angle - kTwoPI;
    return angle;
}
} // namespace

Matrix3x3f::Matrix3x3f(const Matrix4x4f& m)
{
    for (int c = 0; c < 3; ++c)
    {
        for (int r = 0; r < 3; ++r)
            Get(r, c) = m.Get(r, c);
    }
}

Matrix3x3f& Matrix3x3f::SetIdentity()
{
    *this = identity;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetZero()
{
    *this = zero;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetBasisTransposed(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    for (int i = 0; i < 3; ++i)
    {
        Get(0, i) = a[i];
        Get(1, i) = b[i];
        Get(2, i) = c[i];
    }
    return *this;
}

Matrix3x3f& Matrix3x3f::SetScale(const Vector3f& s)
{
    *this = zero;
    Get(0, 0) = s.x;
    Get(1, 1) = s.y;
    Get(2, 2) = s.z;
    return *this;
}

Matrix3x3f& Matrix3x3f::operator*=(const Matrix3x3f& rhs)
{
    for (int r = 0; r < 3; ++r)
    {
        const float row[3] = {Get(r, 0), Get(r, 1), Get(r, 2)};
        for (int c = 0; c < 3; ++c)
            Get(r, c) = row[0] * rhs.Get(0, c) + row[1] * rhs.Get(1, c) + row[2] * rhs.Get(2, c);
    }
    return *this;
}

Matrix3x3f operator*(const Matrix3x3f& a, const Matrix3x3f& b)
{
    Matrix3x3f result = a;
    result *= b;
    return result;
}

Matrix3x3f& Matrix3x3f::Transpose()
{
    std::swap(Get(0, 1), Get(1, 0));
    std::swap(Get(0, 2), Get(2, 0));
    std::swap(Get(1, 2), Get(2, 1));
    return *this;
}

bool Matrix3x3f::Invert()
{
    Matrix4x4f m(*this);
    // The solver copies its input before writing, so m can be both input and output. The added row
    // and column are those of the identity and leave the 3x3 part of the inverse unaffected.
    const bool ok = InvertMatrix4x4Full(m, m);
    *this = Matrix3x3f(m);
    return ok;
}

bool Matrix3x3f::InvertTranspose()
{
    const bool ok = Invert();
    Transpose();
    return ok;
}

Matrix3x3f& Matrix3x3f::SetAxisAngle(const Vector3f& axis, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // Rodrigues' formula, c·I + s·[axis]× + t·axis·axisᵀ. A quarter turn about z has c = 0, s = 1
    // and t = 1, so column 0 becomes (0, 1, 0): x goes to y.
    const float t = 1.0f - c;
    const float x = axis.x;
    const float y = axis.y;
    const float z = axis.z;
    Get(0, 0) = c + t * x * x;
    Get(1, 0) = z * s + t * x * y;
    Get(2, 0) = t * x * z - y * s;
    Get(0, 1) = t * x * y - z * s;
    Get(1, 1) = c + t * y * y;
    Get(2, 1) = x * s + t * y * z;
    Get(0, 2) = y * s + t * x * z;
    Get(1, 2) = t * y * z - x * s;
    Get(2, 2) = c + t * z * z;
    return *this;
}

Matrix3x3f AxisAngleToMatrix(const Vector3f& axis, float angle)
{
    Matrix3x3f m;
    m.SetAxisAngle(axis, angle);
    return m;
}

Matrix3x3f& Matrix3x3f::SetFromToRotation(const Vector3f& f, const Vector3f& t)
{
    const float e = Dot(f, t);
    if (static_cast<double>(e) > kFromToParallel)
        return SetIdentity();

    if (static_cast<double>(e) < -kFromToParallel)
    {
        // Opposite directions: a half turn about an axis perpendicular to f. u = f × x-axis unless f is
        // (nearly) the x axis itself.
        Vector3f u(0.0f, f.z, -f.y);
        if (static_cast<double>(u.y * u.y + u.z * u.z) < kFromToTinySquared)
            u = Vector3f(-f.z, 0.0f, f.x);
        u = Normalize(u);
        // u, f and l are orthonormal, so the sum below keeps l and negates f and u. For f = (1, 0,
        // 0), u is (0, 0, 1) and l is (0, 1, 0), giving the diagonal (-1, 1, -1).
        const Vector3f l = Cross(u, f);
        for (int r = 0; r < 3; ++r)
        {
            for (int c = 0; c < 3; ++c)
                Get(r, c) = l[r] * l[c] - f[r] * f[c] - u[r] * u[c];
        }
        return *this;
    }

    const Vector3f v = Cross(f, t);
    // For unit inputs |v|² is 1 - e², so h equals 1 / (1 + e). From x to y: e = 0, v = (0, 0, 1),
    // h = 1 and column 0 is (0, 1, 0).
    const float h = (1.0f - e) / Dot(v, v);
    Get(0, 0) = e + h * v.x * v.x;
    Get(0, 1) = h * v.x * v.y - v.z;
    Get(0, 2) = h * v.x * v.z + v.y;
    Get(1, 0) = h * v.x * v.y + v.z;
    Get(1, 1) = e + h * v.y * v.y;
    Get(1, 2) = h * v.y * v.z - v.x;
    Get(2, 0) = h * v.x * v.z - v.y;
    Get(2, 1) = h * v.y * v.z + v.x;
    Get(2, 2) = e + h * v.z * v.z;
    return *this;
}

bool LookRotationToMatrix(const Vector3f& view, const Vector3f& up, Matrix3x3f& out)
{
    const float viewLength = Magnitude(view);
    if (viewLength < kNearZeroLength)
    {
        out.SetIdentity();
        return false;
    }
    const Vector3f z = view / viewLength;
    // The length of this product is |up| times the sine of the angle between up and view, so up
    // need not be of unit length, but the parallel test below scales with it.
    Vector3f x = Cross(up, z);
    const float xLength = Magnitude(x);
    if (xLength < kNearZeroLength)
    {
        out.SetIdentity();
        return false;
    }
    x = x / xLength;
    const Vector3f y = Cross(z, x);
    if (std::fabs(Dot(y, y) - 1.0f) >= kLookRotationOrthoTolerance)
        return false;
    out.SetColumn(0, x);
    out.SetColumn(1, y);
    out.SetColumn(2, z);
    return true;
}

bool MatrixToEuler(const Matrix3x3f& m, Vector3f& v)
{
    const float m12 = m.Get(1, 2);
    // The angles are read from m = Ry·Rx·Rz, where m(1, 2) is -sin x. Both atan2 pairs share the
    // factor cos x, which is positive here and drops out. Within about 2.6° of vertical those
    // pairs get too small to give stable angles.
    if (m12 < kGimbalLimit && m12 > -kGimbalLimit)
    {
        v.x = MakePositive(std::asin(-m12));
        v.y = MakePositive(std::atan2(m.Get(0, 2), m.Get(2, 2)));
        v.z = MakePositive(std::atan2(m.Get(1, 0), m.Get(1, 1)));
        return true;
    }
    if (m12 <= -kGimbalLimit)
    {
        // Pitch of +90°: only the sum of y and z is defined; all of it goes into y.
        v.x = kHalfPI;
        // With sin x = 1 these elements are sin(y - z) and cos(y - z), so setting z to 0 leaves y
        // as the whole angle.
        v.y = MakePositive(std::atan2(m.Get(0, 1), m.Get(0, 0)));
        v.z = 0.0f;
        return false;
    }
    v.x = 4.712389f; // 3π/2
    // With sin x = -1, m(0, 1) is -sin(y + z), hence the negation.
    v.y = MakePositive(std::atan2(-m.Get(0, 1), m.Get(0, 0)));
    v.z = 0.0f;
    return false;
}

void QuaternionToMatrix3x3(const Quaternionf& q, Matrix3x3f& m)
{
    const float x2 = q.x * 2.0f;
    const float y2 = q.y * 2.0f;
    const float z2 = q.z * 2.0f;
    m.Get(0, 0) = 1.0f - (q.y * y2 + q.z * z2);
    m.Get(1, 0) = q.x * y2 + q.w * z2;
    m.Get(2, 0) = q.x * z2 - q.w * y2;
    m.Get(0, 1) = q.x * y2 - q.w * z2;
    m.Get(1, 1) = 1.0f - (q.x * x2 + q.z * z2);
    m.Get(2, 1) = q.y * z2 + q.w * x2;
    m.Get(0, 2) = q.x * z2 + q.w * y2;
    m.Get(1, 2) = q.y * z2 - q.w * x2;
    m.Get(2, 2) = 1.0f - (q.x * x2 + q.y * y2);
}

Matrix3x3f QuaternionToMatrix3x3(const Quaternionf& q)
{
    Matrix3x3f m;
    QuaternionToMatrix3x3(q, m);
    return m;
}

Quaternionf MatrixToQuaternion(const Matrix3x3f& m)
{
    Quaternionf q;
    const float trace = m.Get(0, 0) + m.Get(1, 1) + m.Get(2, 2);
    if (trace > 0.0f)
    {
        // For a rotation the trace is 4w² - 1, so s is 2|w| and 0.5 / s is 1 / (4|w|), the factor
        // that reduces the differences 4wx, 4wy and 4wz to x, y and z. The identity has trace 3, s
        // = 2 and w = 1.
        float s = std::sqrt(trace + 1.0f);
        q.w = s * 0.5f;
        s = 0.5f / s;
        q.x = (m.Get(2, 1) - m.Get(1, 2)) * s;
        q.y = (m.Get(0, 2) - m.Get(2, 0)) * s;
        q.z = (m.Get(1, 0) - m.Get(0, 1)) * s;
    }
    else
    {
        // Build from the largest diagonal element, where the square root is best conditioned.
        constexpr int kNext[3] = {1, 2, 0};
        int i = 0;
        if (m.Get(1, 1) > m.Get(0, 0))
            i = 1;
        if (m.Get(2, 2) > m.Get(i, i))
            i = 2;
        // j and k follow i cyclically, which keeps the sign of the w term right. A half turn about
        // x, diagonal (1, -1, -1), has i = 0 and s = 2, giving x = 1 and the rest 0.
        const int j = kNext[i];
        const int k = kNext[j];
        float s = std::sqrt(m.Get(i, i) - m.Get(j, j) - m.Get(k, k) + 1.0f);
        q[i] = s * 0.5f;
        s = 0.5f / s;
        q.w = (m.Get(k, j) - m.Get(j, k)) * s;
        q[j] = (m.Get(j, i) + m.Get(i, j)) * s;
        q[k] = (m.Get(k, i) + m.Get(i, k)) * s;
    }
    return q / Magnitude(q);
}

Vector3f QuaternionToEuler(const Quaternionf& q, bool& ok)
{
    Vector3f euler;
    ok = MatrixToEuler(QuaternionToMatrix3x3(q), euler);
    return euler;
}

Vector3f QuaternionToEuler(const Quaternionf& q)
{
    bool ok;
    return QuaternionToEuler(q, ok);
}

bool LookRotationToQuaternion(const Vector3f& view, const Vector3f& up, Quaternionf& out)
{
    Matrix3x3f m;
    if (!LookRotationToMatrix(view, up, m))
        return false;
    out = MatrixToQuaternion(m);
    return true;
}
