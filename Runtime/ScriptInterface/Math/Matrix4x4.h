#pragma once
// ZorvaEngine.Matrix4x4: the script API's 4x4 float matrix, sixteen floats in column-major order with the
// layout of the engine's Matrix4x4f: element (row r, column c), field m<r><c>, is at storage index r + 4c.
// Column 3 holds an affine matrix's translation. A new matrix is all zeros (there is no element
// constructor); element access through get_Item is read-only. Everything computes here under the value
// types' double rule (each element one double expression, rounded once), except TRS, which crosses into
// the engine (Matrix4x4Bindings.h). There are no inverse, transpose or projective point members.

#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/ScriptInterface/Math/Quaternion.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"

#include <array>
#include <bit>
#include <cstdint>

namespace ZorvaEngine
{
struct Matrix4x4
{
    // Storage order: column 0, then columns 1, 2 and 3.
    float m00 = 0.0f, m10 = 0.0f, m20 = 0.0f, m30 = 0.0f;
    float m01 = 0.0f, m11 = 0.0f, m21 = 0.0f, m31 = 0.0f;
    float m02 = 0.0f, m12 = 0.0f, m22 = 0.0f, m32 = 0.0f;
    float m03 = 0.0f, m13 = 0.0f, m23 = 0.0f, m33 = 0.0f;

    // The element at storage index 0 to 15; any other index (the test is unsigned, so negative ones too)
    // raises the host's IndexOutOfRangeException (stand-in) with "Invalid matrix index!".
    float get_Item(int32_t index) const
    {
        if (static_cast<uint32_t>(index) >= 16u)
            RaiseIndexError();
        return Elements()[static_cast<uint32_t>(index)];
    }
    // get_Item(row + column·4), with the host's wrapping int arithmetic.
    float get_Item(int32_t row, int32_t column) const
    {
        return get_Item(static_cast<int32_t>(static_cast<uint32_t>(row) + static_cast<uint32_t>(column) * 4u));
    }
    // (m0i, m1i, m2i, m3i), read through get_Item(row, column): a column outside 0 to 3 raises.
    Vector4 GetColumn(int32_t i) const
    {
        return Vector4(get_Item(0, i), get_Item(1, i), get_Item(2, i), get_Item(3, i));
    }

    // The affine part only: the bottom row is ignored and nothing is divided.
    Vector3 MultiplyPoint3x4(const Vector3& v) const
    {
        const double x = v.x, y = v.y, z = v.z;
        return Vector3(static_cast<float>(m00 * x + m01 * y + m02 * z + m03),
                       static_cast<float>(m10 * x + m11 * y + m12 * z + m13),
                       static_cast<float>(m20 * x + m21 * y + m22 * z + m23));
    }
    Vector3 MultiplyVector(const Vector3& v) const
    {
        const double x = v.x, y = v.y, z = v.z;
        return Vector3(static_cast<float>(m00 * x + m01 * y + m02 * z), static_cast<float>(m10 * x + m11 * y + m12 * z),
                       static_cast<float>(m20 * x + m21 * y + m22 * z));
    }

    static Matrix4x4 get_identity()
    {
        Matrix4x4 m;
        m.m00 = m.m11 = m.m22 = m.m33 = 1.0f;
        return m;
    }
    // Maps p to position + R·(scale ∘ p); the rotation is used as given (not normalised).
    static Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);

    // The product lhs·rhs, built in a fresh matrix.
    friend Matrix4x4 operator*(const Matrix4x4& lhs, const Matrix4x4& rhs);

    int32_t GetHashCode() const;
    // Column by column with Vector4::Equals (exact, NaN equal to NaN).
    bool Equals(const Matrix4x4& other) const;
    template <typename Other> bool Equals(const Other&) const { return false; }
    // The sixteen elements in row order, one row per line.
    core::string ToString() const;

  private:
    std::array<float, 16> Elements() const { return std::bit_cast<std::array<float, 16>>(*this); }
    [[noreturn]] static void RaiseIndexError();
};

static_assert(sizeof(Matrix4x4) == 64, "the script matrix has the layout of the engine's Matrix4x4f");
} // namespace ZorvaEngine
