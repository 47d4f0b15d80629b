/*
 * Checks the script Matrix4x4: element order, index errors, building from position, rotation and
 * scale, products, equality, hashing and text. Several tests start from NumberedMatrix, whose
 * distinct elements make a mix-up of row and column visible. Comparisons are exact except after a
 * real rotation, where a small tolerance is used. Index errors are seen as a thrown script
 * exception whose class and message are both compared.
 */
#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/Math/Matrix4x4.h"
#include "Runtime/ScriptInterface/Math/Matrix4x4Bindings.h"
#include "Runtime/ScriptInterface/Math/ScriptExceptionMessages.h"
#include "Tests/ScriptInterface/Math/MathTestValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using ZorvaEngine::Matrix4x4;
using ZorvaEngine::Quaternion;
using ZorvaEngine::Vector3;
using ZorvaEngine::Vector4;

namespace
{

// Element (r, c) = 10·r + c + 1, so every element is distinct.
Matrix4x4 NumberedMatrix()
{
    Matrix4x4 m;
    // The pointers run down one column after the other, so i % 4 is the row and i / 4 the column.
    // For i = 6 that is row 2, column 1: m21 = 20 + 1 + 1 = 22.
    float* fields[16] = {&m.m00, &m.m10, &m.m20, &m.m30, &m.m01, &m.m11, &m.m21, &m.m31,
                         &m.m02, &m.m12, &m.m22, &m.m32, &m.m03, &m.m13, &m.m23, &m.m33};
    for (int i = 0; i < 16; ++i)
        *fields[i] = static_cast<float>(10 * (i % 4) + i / 4 + 1);
    return m;
}

TEST(ScriptMatrix4x4, IndexingIsColumnMajor)
{
    const Matrix4x4 m = NumberedMatrix();
    struct Case
    {
        int row;
        int column;
        float expected;
    };
    const Case cases[] = {{1, 0, 11.0f}, {0, 1, 2.0f}, {3, 3, 34.0f}, {0, 0, 1.0f}, {2, 3, 24.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
        EXPECT_EQ(c.expected, m.get_Item(c.row, c.column));
        // The single index counts down the columns: row 2, column 3 is 2 + 4 * 3 = 14 and reads 24
        // both ways.
        EXPECT_EQ(c.expected, m.get_Item(c.row + 4 * c.column));
    }
    EXPECT_EQ(m.m10, m.get_Item(1));
    EXPECT_EQ(m.m01, m.get_Item(4));
    EXPECT_EQ(m.m33, m.get_Item(15));
    EXPECT_TRUE(m.GetColumn(2).Equals(Vector4(3.0f, 13.0f, 23.0f, 33.0f)));
}

TEST(ScriptMatrix4x4, OutOfRangeIndexesRaise)
{
    const Matrix4x4 m = NumberedMatrix();
    // Runs one read and expects it to throw. Returning normally reaches ADD_FAILURE, and an
    // exception of another type is not caught here.
    auto expectRaise = [](auto&& read)
    {
        try
        {
            read();
            ADD_FAILURE() << "expected an index-out-of-range error";
        }
        catch (const scripthost::ScriptExceptionThrow& e)
        {
            EXPECT_STREQ("System.IndexOutOfRangeException", e.exception->GetClass()->GetFullName().c_str());
            EXPECT_STREQ("Invalid matrix index!", scripthost::StringToUtf8(e.exception->m_Message).c_str());
        }
    };
    // 16 and -1 sit just outside the valid 0..15; the two int limits lie as far out as an index
    // can go.
    const int badIndexes[] = {16, -1, 17, INT32_MIN, INT32_MAX};
    for (int index : badIndexes)
    {
        SCOPED_TRACE(index);
        expectRaise([&] { m.get_Item(index); });
    }
    struct RowColumn
    {
        int row;
        int column;
    };
    // Each pair leads to a single index outside 0..15: (0, 4) and (4, 3) give 16, (-1, 0) gives -1
    // and (0, -1) gives -4.
    const RowColumn badPairs[] = {{0, 4}, {-1, 0}, {4, 3}, {0, -1}};
    for (const RowColumn& p : badPairs)
    {
        SCOPED_TRACE(testing::Message() << p.row << "," << p.column);
        expectRaise([&] { m.get_Item(p.row, p.column); });
    }
    expectRaise([&] { m.GetColumn(4); });
    expectRaise([&] { m.GetColumn(-1); });
}

TEST(ScriptMatrix4x4, TRSThroughTheEngine)
{
    const Matrix4x4 t =
        Matrix4x4::TRS(Vector3(1.0f, 2.0f, 3.0f), Quaternion::get_identity(), Vector3(1.0f, 1.0f, 1.0f));
    // The position sits in the fourth column, and the bottom row is 0, 0, 0, 1.
    EXPECT_EQ(1.0f, t.m03);
    EXPECT_EQ(2.0f, t.m13);
    EXPECT_EQ(3.0f, t.m23);
    EXPECT_EQ(1.0f, t.m33);
    EXPECT_EQ(0.0f, t.m30);
    EXPECT_EQ(0.0f, t.m31);
    EXPECT_EQ(0.0f, t.m32);
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(r == c ? 1.0f : 0.0f, t.get_Item(r, c));
    }
    // A point picks up the translation, so the origin lands on the position; MultiplyVector leaves
    // it out, and a direction stays as it was.
    EXPECT_TRUE(t.MultiplyPoint3x4(Vector3()).Equals(Vector3(1.0f, 2.0f, 3.0f)));
    EXPECT_TRUE(t.MultiplyVector(Vector3(1.0f, 0.0f, 0.0f)).Equals(Vector3(1.0f, 0.0f, 0.0f)));

    // w enters the rotation matrix only multiplied by x, y or z.
    EXPECT_TRUE(Matrix4x4::TRS(Vector3(1.0f, 2.0f, 3.0f), Quaternion(0.0f, 0.0f, 0.0f, 2.0f), Vector3(1.0f, 1.0f, 1.0f))
                    .Equals(t));
    // A non-unit quaternion scales: (0.5, 0, 0, 0) gives m11 = m22 = 1 - 2·0.25.
    const Matrix4x4 squashed = Matrix4x4::TRS(Vector3(), Quaternion(0.5f, 0.0f, 0.0f, 0.0f), Vector3(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(1.0f, squashed.m00);
    EXPECT_EQ(0.5f, squashed.m11);
    EXPECT_EQ(0.5f, squashed.m22);

    // Rotation and scale: p maps to position + R·(scale ∘ p).
    const Quaternion turn = Quaternion::AngleAxis(90.0f, Vector3(0.0f, 0.0f, 1.0f));
    const Matrix4x4 trs = Matrix4x4::TRS(Vector3(10.0f, 0.0f, 0.0f), turn, Vector3(2.0f, 3.0f, 4.0f));
    const Vector3 p = trs.MultiplyPoint3x4(Vector3(1.0f, 1.0f, 1.0f));
    // Scaling (1, 1, 1) gives (2, 3, 4), the quarter turn about z makes that (-3, 2, 4), and
    // adding 10 to x gives (7, 2, 4). The sine and cosine behind the turn are rounded, hence the
    // tolerance.
    EXPECT_NEAR(7.0f, p.x, 1e-5f);
    EXPECT_NEAR(2.0f, p.y, 1e-5f);
    EXPECT_NEAR(4.0f, p.z, 1e-5f);
}

TEST(ScriptMatrix4x4, ProductsAndAffineTransforms)
{
    const Matrix4x4 m = NumberedMatrix();
    EXPECT_TRUE((Matrix4x4::get_identity() * m).Equals(m));
    EXPECT_TRUE((m * Matrix4x4::get_identity()).Equals(m));
    // Element (0, 0) of m·m: 1·1 + 2·11 + 3·21 + 4·31.
    EXPECT_EQ(210.0f, (m * m).m00);
    // The bottom row is ignored by MultiplyPoint3x4.
    Matrix4x4 withRow = Matrix4x4::get_identity();
    withRow.m30 = 5.0f;
    withRow.m33 = 9.0f;
    withRow.m03 = 1.0f;
    // Only m03 counts: x becomes 1 + 1 = 2. Had the bottom row been used, w would be 5 * 1 + 9 =
    // 14 and the point would be divided by it.
    EXPECT_TRUE(withRow.MultiplyPoint3x4(Vector3(1.0f, 2.0f, 3.0f)).Equals(Vector3(2.0f, 2.0f, 3.0f)));
    EXPECT_TRUE(Matrix4x4().Equals(Matrix4x4()));
    EXPECT_EQ(0.0f, Matrix4x4().m00) << "a new matrix is all zeros";
}

TEST(ScriptMatrix4x4, EqualsHashAndText)
{
    Matrix4x4 a = NumberedMatrix();
    Matrix4x4 b = NumberedMatrix();
    a.m21 = kNaN;
    b.m21 = kNaN;
    // Equals takes NaN in the same element as equal, but NaN against 0 as different.
    EXPECT_TRUE(a.Equals(b));
    b.m21 = 0.0f;
    EXPECT_FALSE(a.Equals(b));
    EXPECT_FALSE(a.Equals(Vector4()));

    const Matrix4x4 m = NumberedMatrix();
    const int32_t h0 = m.GetColumn(0).GetHashCode();
    const int32_t h1 = m.GetColumn(1).GetHashCode();
    const int32_t h2 = m.GetColumn(2).GetHashCode();
    const int32_t h3 = m.GetColumn(3).GetHashCode();
    // Each column hash is shifted differently, so exchanging columns generally changes the result.
    // The right shifts work on signed values and carry the sign down; the left shift goes through
    // unsigned so that high bits drop off.
    EXPECT_EQ(h0 ^ static_cast<int32_t>(static_cast<uint32_t>(h1) << 2) ^ (h2 >> 2) ^ (h3 >> 1), m.GetHashCode());

    // Five decimals, tabs between the elements and a line break after each row, the last one
    // included.
    EXPECT_EQ("1.00000\t0.00000\t0.00000\t0.00000\n"
              "0.00000\t1.00000\t0.00000\t0.00000\n"
              "0.00000\t0.00000\t1.00000\t0.00000\n"
              "0.00000\t0.00000\t0.00000\t1.00000\n",
              Matrix4x4::get_identity().ToString());
}

TEST(ScriptMatrix4x4, InternalCallTable)
{
    const ZorvaEngine::InternalCallTable table = ZorvaEngine::GetMatrix4x4InternalCalls();
    // ASSERT stops the test before table[0] is read from an empty table. The exact size means that
    // a call added to the table has to be reflected here.
    ASSERT_EQ(1u, table.size());
    EXPECT_STREQ("ZorvaEngine.Matrix4x4::INTERNAL_CALL_TRS", table[0].name);
}
} // namespace
