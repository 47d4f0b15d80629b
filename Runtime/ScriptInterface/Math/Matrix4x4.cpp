/*
 * Multiplies, hashes, compares and prints column-major matrices, and passes TRS to the engine
 * native. The product works on flat copies of the sixteen floats; hashing and comparison go column
 * by column through GetColumn, whose index check ends in RaiseIndexError.
 */
#include "Runtime/ScriptInterface/Math/Matrix4x4.h"

#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Runtime/ScriptInterface/Math/Matrix4x4Bindings.h"
#include "Runtime/ScriptInterface/Math/ScriptExceptionMessages.h"
#include "Runtime/ScriptInterface/Math/TextFormat.h"

namespace ZorvaEngine
{
void Matrix4x4::RaiseIndexError()
{
    scripthost::RaiseNew<scripthost::IndexOutOfRangeException>(kMatrixIndexErrorMessage);
}

Matrix4x4 Matrix4x4::TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale)
{
    return Matrix4x4_INTERNAL_CALL_TRS(&position, &rotation, &scale);
}

Matrix4x4 operator*(const Matrix4x4& lhs, const Matrix4x4& rhs)
{
    const std::array<float, 16> a = lhs.Elements();
    const std::array<float, 16> b = rhs.Elements();
    std::array<float, 16> out;
    for (int c = 0; c < 4; ++c)
    {
        for (int r = 0; r < 4; ++r)
        {
            // ((a_r0·b_0c + a_r1·b_1c) + a_r2·b_2c) + a_r3·b_3c in double; the products of two floats are exact.
            const double sum = static_cast<double>(a[r]) * b[4 * c] + static_cast<double>(a[r + 4]) * b[1 + 4 * c] +
                               static_cast<double>(a[r + 8]) * b[2 + 4 * c] +
                               static_cast<double>(a[r + 12]) * b[3 + 4 * c];
            // Row r of a (stride 4) times column c of b (stride 1): r = 1, c = 2 combines a[1],
            // a[5], a[9], a[13] with b[8] to b[11] and fills out[9], which is m12.
            out[r + 4 * c] = static_cast<float>(sum);
        }
    }
    return std::bit_cast<Matrix4x4>(out);
}

int32_t Matrix4x4::GetHashCode() const
{
    // The differing shifts make the hash depend on column order; a plain XOR would not.
    return GetColumn(0).GetHashCode() ^ HashShiftLeft(GetColumn(1).GetHashCode(), 2) ^
           HashShiftRight(GetColumn(2).GetHashCode(), 2) ^ HashShiftRight(GetColumn(3).GetHashCode(), 1);
}

bool Matrix4x4::Equals(const Matrix4x4& other) const
{
    for (int i = 0; i < 4; ++i)
    {
        if (!GetColumn(i).Equals(other.GetColumn(i)))
            return false;
    }
    return true;
}

core::string Matrix4x4::ToString() const
{
    // Arguments run along rows while storage runs down columns: m01 prints second but sits at
    // index 4, so passing the elements in storage order would print the transpose.
    return TextFormat::Format("{0:F5}\t{1:F5}\t{2:F5}\t{3:F5}\n"
                              "{4:F5}\t{5:F5}\t{6:F5}\t{7:F5}\n"
                              "{8:F5}\t{9:F5}\t{10:F5}\t{11:F5}\n"
                              "{12:F5}\t{13:F5}\t{14:F5}\t{15:F5}\n",
                              {m00, m01, m02, m03, m10, m11, m12, m13, m20, m21, m22, m23, m30, m31, m32, m33});
}
} // namespace ZorvaEngine
