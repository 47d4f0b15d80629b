#pragma once
// Matrix3x3f: nine 32-bit floats, column-major: element (row r, column c) is at index r + 3c, so columns 0,
// 1 and 2 are the images of the x, y and z axes. A default-constructed matrix is the identity. All
// arithmetic is float; nothing allocates, locks or reports: a failure is a false result with a defined output.

#include "Runtime/Core/Math/Vector3.h"

struct Matrix4x4f;
struct Quaternionf;

struct Matrix3x3f
{
    float m_Data[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};

    constexpr Matrix3x3f() = default;
    // Nine floats in column order.
    constexpr Matrix3x3f(float m00, float m10, float m20, float m01, float m11, float m21, float m02, float m12,
                         float m22)
        : m_Data{m00, m10, m20, m01, m11, m21, m02, m12, m22}
    {
    }
    // The upper-left 3x3 block.
    explicit Matrix3x3f(const Matrix4x4f& m);
    static Matrix3x3f FromMatrix4x4f(const Matrix4x4f& m) { return Matrix3x3f(m); }

    float& Get(int row, int column) { return m_Data[row + column * 3]; }
    const float& Get(int row, int column) const { return m_Data[row + column * 3]; }
    float& operator()(int row, int column) { return m_Data[row + column * 3]; }
    const float& operator()(int row, int column) const { return m_Data[row + column * 3]; }
    float& operator[](int index) { return m_Data[index]; }
    const float& operator[](int index) const { return m_Data[index]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    Vector3f GetColumn(int column) const
    {
        return Vector3f(m_Data[column * 3], m_Data[column * 3 + 1], m_Data[column * 3 + 2]);
    }
    void SetColumn(int column, const Vector3f& v)
    {
        m_Data[column * 3] = v.x;
        m_Data[column * 3 + 1] = v.y;
        m_Data[column * 3 + 2] = v.z;
    }

    // M·v (the matrix applied to a column vector).
    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[3] * v.y + m_Data[6] * v.z,
                        m_Data[1] * v.x + m_Data[4] * v.y + m_Data[7] * v.z,
                        m_Data[2] * v.x + m_Data[5] * v.y + m_Data[8] * v.z);
    }
    // Mᵀ·v: the inverse rotation for an orthonormal matrix.
    Vector3f MultiplyVector3Transpose(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[1] * v.y + m_Data[2] * v.z,
                        m_Data[3] * v.x + m_Data[4] * v.y + m_Data[5] * v.z,
                        m_Data[6] * v.x + m_Data[7] * v.y + m_Data[8] * v.z);
    }

    Matrix3x3f& SetIdentity();
    Matrix3x3f& SetZero();
    // Row 0 = a, row 1 = b, row 2 = c.
    Matrix3x3f& SetBasisTransposed(const Vector3f& a, const Vector3f& b, const Vector3f& c);
    // Diagonal (s.x, s.y, s.z), zeros elsewhere.
    Matrix3x3f& SetScale(const Vector3f& s);
    // this = this · rhs.
    Matrix3x3f& operator*=(const Matrix3x3f& rhs);
    Matrix3x3f& Transpose();
    // Inverse through the general 4x4 inverse of the matrix widened with (3, 3) = 1. On failure this
    // becomes all zeros and the result is false.
    bool Invert();
    // Invert, then transpose; the result of the inversion.
    bool InvertTranspose();
    // Rotation by angle (radians) about the unit axis.
    Matrix3x3f& SetAxisAngle(const Vector3f& axis, float angle);
    // Rotation taking the unit vector from onto the unit vector to (m·from = to).
    Matrix3x3f& SetFromToRotation(const Vector3f& from, const Vector3f& to);

    static const Matrix3x3f identity;
    static const Matrix3x3f zero;
};

static_assert(sizeof(Matrix3x3f) == 36, "Matrix3x3f is nine floats");

inline constexpr Matrix3x3f Matrix3x3f::identity{1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Matrix3x3f Matrix3x3f::zero{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};

// The product a · b.
Matrix3x3f operator*(const Matrix3x3f& a, const Matrix3x3f& b);

// The same rotation as Matrix3x3f::SetAxisAngle, returned.
Matrix3x3f AxisAngleToMatrix(const Vector3f& axis, float angle);
// Basis looking along view with up as the approximate y axis (columns x, y, z with z = view / |view|).
// False with the identity for a near-zero view (|view| < 0.00001) or a view parallel to up; false with out
// untouched when the rebuilt y axis is not of unit length within 0.000001.
bool LookRotationToMatrix(const Vector3f& view, const Vector3f& up, Matrix3x3f& out);
// Euler angles in radians, each brought towards [0, 2π). False in the gimbal cases (|m(1,2)| >= 0.999),
// where x is π/2 or 3π/2 and z is 0.
bool MatrixToEuler(const Matrix3x3f& m, Vector3f& outEulerRadians);

// Rotation matrix of a unit quaternion (not normalised here).
Matrix3x3f QuaternionToMatrix3x3(const Quaternionf& q);
void QuaternionToMatrix3x3(const Quaternionf& q, Matrix3x3f& out);
// Trace method; the result is normalised.
Quaternionf MatrixToQuaternion(const Matrix3x3f& m);
// The rotation matrix of q, then MatrixToEuler; ok receives MatrixToEuler's result.
Vector3f QuaternionToEuler(const Quaternionf& q, bool& ok);
Vector3f QuaternionToEuler(const Quaternionf& q);
// LookRotationToMatrix, then MatrixToQuaternion into out; on failure out is untouched and the result false.
bool LookRotationToQuaternion(const Vector3f& view, const Vector3f& up, Quaternionf& out);
