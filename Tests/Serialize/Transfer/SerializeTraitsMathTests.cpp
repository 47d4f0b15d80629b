// The math value types under the transfers: type names, components and stream form.

#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/Transfer/MemoryCacheReader.h"
#include "Runtime/Serialize/Transfer/MemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/SerializeTraitsMath.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilder.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// One field for each math type under test, with values that differ enough to show a swapped
// component.
struct MathFields
{
    Vector3f m_LocalPosition{1.0f, 2.0f, 3.0f};
    Quaternionf m_LocalRotation{0.0f, 0.0f, 0.0f, 1.0f};
    Matrix4x4f m_Matrix;
    AABB m_Bounds{Vector3f(1.0f, 1.0f, 1.0f), Vector3f(0.5f, 0.5f, 0.5f)};
    ColorRGBA32 m_Color{1, 2, 3, 4};
    // A new MathFields already holds two UVs, so a test that reads into one has to clear them
    // first to know where the elements came from.
    core::vector<Vector2f> m_UV = MakeUV();
    static core::vector<Vector2f> MakeUV()
    {
        core::vector<Vector2f> uv;
        uv.push_back(Vector2f(0.5f, 0.25f));
        uv.push_back(Vector2f(1.0f, 0.0f));
        return uv;
    }
    static const char* GetTypeString() { return "MathFields"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_LocalPosition);
        TRANSFER(m_LocalRotation);
        TRANSFER(m_Matrix);
        TRANSFER(m_Bounds);
        TRANSFER(m_Color);
        TRANSFER(m_UV);
    }
};
} // namespace

TEST(SerializeTraitsMath, TypeTreeNamesAndSizes)
{
    MathFields value;
    TypeTree tree;
    GenerateTypeTree(value, tree, 0);
    struct Case
    {
        const char* path;
        const char* type;
        int32_t byteSize;
    };
    // Sizes are those of the stream form: three floats give 12, the box is two vectors (24), and
    // the colour is one packed 4-byte integer, not four components. The "data" node describes a
    // single array element, so its size is 8 however many UVs there are.
    const Case cases[] = {
        {"m_LocalPosition", "Vector3f", 12},
        {"m_LocalPosition.z", "float", 4},
        {"m_LocalRotation", "Quaternionf", 16},
        {"m_LocalRotation.w", "float", 4},
        {"m_Matrix", "Matrix4x4f", 64},
        {"m_Matrix.e13", "float", 4},
        {"m_Bounds", "AABB", 24},
        {"m_Bounds.m_Extent", "Vector3f", 12},
        {"m_Color", "ColorRGBA", 4},
        {"m_Color.rgba", "unsigned int", 4},
        {"m_UV.Array.data", "Vector2f", 8},
    };
    for (const Case& c : cases)
    {
        const TypeTree* node = FindTypeTreeNodeByPath(tree, c.path);
        ASSERT_NE(node, nullptr) << c.path;
        EXPECT_EQ(node->m_Type, c.type) << c.path;
        EXPECT_EQ(node->m_ByteSize, c.byteSize) << c.path;
    }
    // Offsets count from the start of the root object, not from the enclosing vector; y lies one
    // float (4 bytes) past the start of m_LocalPosition.
    EXPECT_EQ(FindTypeTreeNodeByPath(tree, "m_LocalPosition.y")->m_ByteOffset,
              static_cast<int32_t>(offsetof(MathFields, m_LocalPosition) + 4));
}

TEST(SerializeTraitsMath, RoundTripAndMatrixRowOrder)
{
    // Setting each matrix element to its own memory index lets a value found in the stream tell
    // which element was written there.
    MathFields value;
    for (int i = 0; i < 16; ++i)
        value.m_Matrix.m_Data[i] = static_cast<float>(i);
    SerializationBuffer bytes;
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer out(0);
    out.GetCachedWriter().Init(&writer);
    value.Transfer(out);
    ASSERT_TRUE(out.GetCachedWriter().CompleteWriting());
    // In field order: position, rotation, matrix, bounds, colour, then the 4-byte UV count and two
    // 8-byte UVs, 140 bytes in all.
    ASSERT_EQ(bytes.size(), 12u + 16u + 64u + 24u + 4u + 4u + 16u);
    // e01 (row 0, column 1) is the second float of the matrix: index 4 in column-major memory.
    float e01 = 0.0f;
    // 28 skips the position (12) and the rotation (16); 4 more skip e00.
    std::memcpy(&e01, bytes.data() + 28 + 4, 4);
    EXPECT_EQ(e01, 4.0f);
    uint32_t packed = 0;
    // 116 bytes in: the 28 above, the matrix (64) and the bounds (24).
    std::memcpy(&packed, bytes.data() + 28 + 64 + 24, 4);
    // The colour bytes are stored as 1, 2, 3, 4; loaded as a little-endian integer, the first
    // becomes the lowest byte.
    EXPECT_EQ(packed, 0x04030201u);

    MemoryCacheReader reader(bytes);
    BinaryReadTransfer in(0);
    in.GetCachedReader().Init(&reader, 0, bytes.size());
    MathFields back;
    // Drops the two default UVs, so the pair checked below can only have come from the stream.
    back.m_UV.clear();
    back.Transfer(in);
    EXPECT_EQ(in.GetCachedReader().End(), bytes.size());
    EXPECT_EQ(back.m_LocalPosition, value.m_LocalPosition);
    // Reading must undo the row order of the stream: the float stored second goes back to memory
    // index 4.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(back.m_Matrix.m_Data[i], value.m_Matrix.m_Data[i]);
    EXPECT_EQ(back.m_Color.a, 4);
    ASSERT_EQ(back.m_UV.size(), 2u);
    EXPECT_EQ(back.m_UV[0].y, 0.25f);
}
