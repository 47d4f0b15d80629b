#pragma once
// Matrix4x4f: sixteen 32-bit floats, column-major: element (row r, column c) is at index r + 4c (type name
// "Matrix4x4f"). Columns 0 to 2 hold the rotated and scaled axes, column 3 the translation; an affine
// matrix has the bottom row (0, 0, 0, 1). A point p transforms as M·(p, 1), a direction d as M·(d, 0).
// A default-constructed matrix is the identity.
//
// All arithmetic is float unless a comment says double; nothing allocates, locks or reports: a failure is a
// false result with a defined output (the inverses write an all-zero matrix).

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"

struct Matrix3x3f;
struct Quaternionf;

struct Matrix4x4f
{
    float m_Data[16] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};

    constexpr Matrix4x4f() = default;
    // Sixteen floats in column order (the first four are column 0).
    constexpr Matrix4x4f(float m00, float m10, float m20, float m30, float m01, float m11, float m21, float m31,
                         float m02, float m12, float m22, float m32, float m03, float m13, float m23, float m33)
        : m_Data{m00, m10, m20, m30, m01, m11, m21, m31, m02, m12, m22, m32, m03, m13, m23, m33}
    {
    }
    // Sixteen floats in column order.
    explicit Matrix4x4f(const float data[16]);
    // The 3x3 in the upper-left block, zeros in row 3 and column 3, 1 at (3, 3).
    explicit Matrix4x4f(const Matrix3x3f& m);

    float& Get(int row, int column) { return m_Data[row + column * 4]; }
    const float& Get(int row, int column) const { return m_Data[row + column * 4]; }
    float& operator()(int row, int column) { return m_Data[row + column * 4]; }
    const float& operator()(int row, int column) const { return m_Data[row + column * 4]; }
    float& operator[](int index) { return m_Data[index]; }
    const float& operator[](int index) const { return m_Data[index]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    Vector4f GetColumn(int column) const { return Vector4f(&m_Data[column * 4]); }
    void SetColumn(int column, const Vector4f& v)
    {
        m_Data[column * 4] = v.x;
        m_Data[column * 4 + 1] = v.y;
        m_Data[column * 4 + 2] = v.z;
        m_Data[column * 4 + 3] = v.w;
    }
    Vector4f GetRow(int row) const { return Vector4f(m_Data[row], m_Data[row + 4], m_Data[row + 8], m_Data[row + 12]); }
    // Rows 0 to 2 of column 3.
    Vector3f GetPosition() const { return Vector3f(m_Data[12], m_Data[13], m_Data[14]); }

    // M·(p, 1) without the w row: m(r,0)·x + m(r,1)·y + m(r,2)·z + m(r,3), summed left to right.
    Vector3f MultiplyPoint3(const Vector3f& p) const
    {
        return Vector3f(m_Data[0] * p.x + m_Data[4] * p.y + m_Data[8] * p.z + m_Data[12],
                        m_Data[1] * p.x + m_Data[5] * p.y + m_Data[9] * p.z + m_Data[13],
                        m_Data[2] * p.x + m_Data[6] * p.y + m_Data[10] * p.z + m_Data[14]);
    }
    // M·(p, 1) with the w row.
    Vector4f MultiplyPoint4(const Vector3f& p) const
    {
        return Vector4f(m_Data[0] * p.x + m_Data[4] * p.y + m_Data[8] * p.z + m_Data[12],
                        m_Data[1] * p.x + m_Data[5] * p.y + m_Data[9] * p.z + m_Data[13],
                        m_Data[2] * p.x + m_Data[6] * p.y + m_Data[10] * p.z + m_Data[14],
                        m_Data[3] * p.x + m_Data[7] * p.y + m_Data[11] * p.z + m_Data[15]);
    }
    // M·(d, 0) without the w row.
    Vector3f MultiplyVector3(const Vector3f& d) const
    {
        return Vector3f(m_Data[0] * d.x + m_Data[4] * d.y + m_Data[8] * d.z,
                        m_Data[1] * d.x + m_Data[5] * d.y + m_Data[9] * d.z,
                        m_Data[2] * d.x + m_Data[6] * d.y + m_Data[10] * d.z);
    }

    Matrix4x4f& SetIdentity();
    Matrix4x4f& SetZero();
    // Diagonal (s.x, s.y, s.z, 1).
    Matrix4x4f& SetScale(const Vector3f& s);
    // Identity with column 3 = (t, 1).
    Matrix4x4f& SetTranslate(const Vector3f& t);
    // Post-multiplication by a scale: columns 0, 1, 2 (all four rows) times s.x, s.y, s.z.
    Matrix4x4f& Scale(const Vector3f& s);
    // Post-multiplication by a translation: column 3 += column0·t.x + column1·t.y + column2·t.z.
    Matrix4x4f& Translate(const Vector3f& t);
    // Rotation of q with translation pos.
    Matrix4x4f& SetTR(const Vector3f& pos, const Quaternionf& q);
    // Rotation of q, its axes scaled by s, translation pos.
    Matrix4x4f& SetTRS(const Vector3f& pos, const Quaternionf& q, const Vector3f& s);
    // The inverse of SetTR(pos, q): rotation by the conjugate of q, then Translate(-pos).
    Matrix4x4f& SetTRInverse(const Vector3f& pos, const Quaternionf& q);
    // Rows 0, 1, 2 of the upper 3x3 = a, b, c (the inverse of an orthonormal basis); no translation.
    Matrix4x4f& SetOrthoNormalBasisInverse(const Vector3f& a, const Vector3f& b, const Vector3f& c);
    // Columns 0, 1, 2 = x, y, z, column 3 = pos, bottom row (0, 0, 0, 1).
    Matrix4x4f& SetPositionAndOrthoNormalBasis(const Vector3f& pos, const Vector3f& x, const Vector3f& y,
                                               const Vector3f& z);
    // Perspective projection; fovy is the full vertical angle in degrees, clip z from -1 (near) to 1 (far).
    Matrix4x4f& SetPerspective(float fovy, float aspect, float zNear, float zFar);
    // Perspective projection from the cotangent of the half angle (square aspect).
    Matrix4x4f& SetPerspectiveCotan(float cotangent, float zNear, float zFar);
    Matrix4x4f& SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar);
    // Off-centre perspective projection. Note the argument order: the upper edge comes third.
    Matrix4x4f& SetFrustum(float left, float right, float top, float bottom, float zNear, float zFar);
    Matrix4x4f& Transpose();
    // The 4x4 determinant with every factor widened to double.
    double GetDeterminant() const;

    Matrix4x4f& operator*=(const Matrix4x4f& rhs);

    static const Matrix4x4f identity;
    static const Matrix4x4f zero;
};

static_assert(sizeof(Matrix4x4f) == 64, "Matrix4x4f is sixteen floats");

inline constexpr Matrix4x4f Matrix4x4f::identity{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                                                 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Matrix4x4f Matrix4x4f::zero{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                             0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};

// The 4x4 product out = lhs · rhs in the vector unit, column by column: out column j is
// ((lhs col 0 · rhs(0,j) + lhs col 1 · rhs(1,j)) + lhs col 2 · rhs(2,j)) + lhs col 3 · rhs(3,j).
// out must be neither lhs nor rhs.
void MultiplyMatrices4x4Kernel(const Matrix4x4f& lhs, const Matrix4x4f& rhs, Matrix4x4f& out);
// lhs = lhs · rhs through a stack temporary, so lhs and rhs may be the same matrix.
void MultiplyMatrices4x4(Matrix4x4f& lhs, const Matrix4x4f& rhs);
// The product a · b.
Matrix4x4f operator*(const Matrix4x4f& a, const Matrix4x4f& b);
// Affine product (the bottom rows of both are taken as (0, 0, 0, 1)); out must not alias an input.
void MultiplyMatrices3x4(const Matrix4x4f& lhs, const Matrix4x4f& rhs, Matrix4x4f& out);
void TransposeMatrix4x4(const Matrix4x4f& in, Matrix4x4f& out);

// General inverse by Gauss-Jordan elimination with partial pivoting; in and out may be the same matrix.
// A singular matrix gives false and an all-zero out.
bool InvertMatrix4x4Full(const Matrix4x4f& in, Matrix4x4f& out);
// Inverse of an affine matrix through the adjugate of its upper 3x3. Fails (false, all-zero out) when the
// squared determinant is below 1e-25, which also rejects tiny but regular scales (1e-7 on every axis).
// out must not alias in.
bool InvertAffineMatrix4x4(const Matrix4x4f& in, Matrix4x4f& out);

// True when every element differs by less than epsilon (strict).
bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float epsilon);

enum MatrixScaleKind : int
{
    kNoScaleTransform = 0,
    kUniformScaleTransform = 1,
    kNonUniformScaleTransform = 2, // also degenerate (a zero axis)
};
// Classifies the scale carried by the axes of the upper 3x3 from the lengths of columns 0, 1, 2 (compared
// in double). uniformScale is 1 unless the result is kUniformScaleTransform, where it is the shortest
// axis length.
int ClassifyMatrixScale(const Matrix4x4f& m, float& uniformScale, float epsilon);

// Rotation matrix of a unit quaternion: zero translation, bottom row (0, 0, 0, 1).
Matrix4x4f QuaternionToMatrix4x4(const Quaternionf& q);
void QuaternionToMatrix4x4(const Quaternionf& q, Matrix4x4f& out);

// Point-array transforms; the matrix stays in registers over the whole array; nothing when count < 1.
// in and out may be the same array.
// out[i] = (upper 3x3 of m)·in[i].
void TransformPoints3x3(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count);
// out[i] = m·(in[i], 1) without the w row.
void TransformPoints3x4(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count);
// The same over arrays of records: each point is three floats at the start of a record; strides in bytes.
void TransformPoints3x3Strided(const Matrix4x4f& m, const void* in, int inStride, void* out, int outStride, int count);
void TransformPoints3x4Strided(const Matrix4x4f& m, const void* in, int inStride, void* out, int outStride, int count);
