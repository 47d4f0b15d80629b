// Animation curves and gradients under the transfers: type trees, stream layout and the read fix-ups.

#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/Transfer/MemoryCacheReader.h"
#include "Runtime/Serialize/Transfer/MemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/SerializeTraitsCurves.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Runs the value's own Transfer into a memory buffer. Writing must be completed before the buffer
// is returned. The check is an EXPECT because a gtest ASSERT cannot be used in a function that
// returns a value.
template <class T> SerializationBuffer Write(T& value)
{
    SerializationBuffer bytes;
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer out(0);
    out.GetCachedWriter().Init(&writer);
    value.Transfer(out);
    EXPECT_TRUE(out.GetCachedWriter().CompleteWriting());
    return bytes;
}

// Reads over the whole buffer, from position 0, and returns what End() reports. Callers compare
// that with the buffer size to see that the read consumed exactly what was written.
template <class T> size_t Read(T& value, const SerializationBuffer& bytes)
{
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer in(0);
    in.GetCachedReader().Init(&reader, 0, bytes.size());
    value.Transfer(in);
    return in.GetCachedReader().End();
}
} // namespace

TEST(SerializeCurves, CurveTypeTree)
{
    AnimationCurve curve;
    TypeTree tree;
    GenerateTypeTree(curve, tree, 0);
    EXPECT_EQ(tree.m_Type, "AnimationCurve");
    EXPECT_EQ(tree.m_Version, 2);
    struct Case
    {
        const char* path;
        const char* type;
        int32_t metaFlag;
    } cases[] = {
        // The key fields carry 0 themselves; the tree hands m_Curve's flag down to its children.
        {"m_Curve", "vector", 1},
        {"m_Curve.Array.data", "Keyframe", 1},
        {"m_Curve.Array.data.time", "float", 1},
        {"m_Curve.Array.data.outSlope", "float", 1},
        {"m_PreInfinity", "int", 1},
        {"m_PostInfinity", "int", 1},
    };
    for (const Case& c : cases)
    {
        const TypeTree* node = FindTypeTreeNodeByPath(tree, c.path);
        ASSERT_NE(node, nullptr) << c.path;
        EXPECT_EQ(node->m_Type, c.type) << c.path;
        // Only the lowest flag bit is compared, so other flags on a node do not affect this check.
        EXPECT_EQ(node->m_MetaFlag & 1, c.metaFlag) << c.path;
    }

    AnimationCurveVec3 vectorCurve;
    TypeTree vectorTree;
    GenerateTypeTree(vectorCurve, vectorTree, 0);
    // The slopes of a vector curve's keys have the type of the key's value, while those of the
    // plain curve above are floats.
    EXPECT_EQ(FindTypeTreeNodeByPath(vectorTree, "m_Curve.Array.data.inSlope")->m_Type, "Vector3f");
}

TEST(SerializeCurves, CurveRoundTripInvalidatesTheCaches)
{
    AnimationCurve curve;
    curve.AddKey(Keyframe(0.0f, 1.0f, 0.0f, 2.0f));
    curve.AddKey(Keyframe(2.0f, 5.0f, 2.0f, 0.0f));
    curve.SetPostWrapMode(AnimationCurve::kScriptWrapPingPong);
    SerializationBuffer bytes = Write(curve);
    // count, two 16-byte keys, then the two wrap codes.
    ASSERT_EQ(bytes.size(), 4u + 32u + 8u);
    // Offset 24 skips the 4-byte count, the whole first key (16 bytes) and the second key's time
    // (4 bytes), which leaves the second key's value.
    float value = 0.0f;
    std::memcpy(&value, bytes.data() + 4 + 16 + 4, 4);
    EXPECT_EQ(value, 5.0f);

    AnimationCurve back;
    // The target already holds a key, so reading must replace the keys and not append to them: two
    // are expected afterwards, not three.
    back.AddKey(Keyframe(10.0f, -3.0f));
    back.Evaluate(10.0f); // fills the cache with the old key
    EXPECT_EQ(Read(back, bytes), bytes.size());
    ASSERT_EQ(back.GetKeyCount(), 2);
    EXPECT_EQ(back.GetPostInfinity(), curve.GetPostInfinity());
    // These calls go through the same cache that was filled at time 10. If reading left it in
    // place, they could answer from the old key's -3 instead of the new keys.
    EXPECT_EQ(back.Evaluate(2.0f), 5.0f);
    EXPECT_EQ(back.Evaluate(0.0f), 1.0f);
}

TEST(SerializeCurves, GradientLayoutAndRepairs)
{
    Gradient gradient;
    // Three colour keys against two alpha keys, so that swapped counts would show up in the
    // checks.
    const GradientColorKey colours[3] = {
        {ColorRGBAf(1, 0, 0, 1), 0.0f}, {ColorRGBAf(0, 1, 0, 1), 0.5f}, {ColorRGBAf(0, 0, 1, 1), 1.0f}};
    const GradientAlphaKey alphas[2] = {{1.0f, 0.0f}, {0.0f, 1.0f}};
    gradient.SetKeys(colours, 3, alphas, 2);
    SerializationBuffer bytes = Write(gradient);
    // 8 colours, 8 + 8 times, two counts, aligned to 4.
    ASSERT_EQ(bytes.size(), 32u + 16u + 16u + 4u);
    // The counts sit behind 32 bytes of colours and two blocks of eight 2-byte times: 32 + 16 + 16
    // = 64. They take one byte each, and two bytes of padding bring the total to 68.
    EXPECT_EQ(bytes[64], 3);
    EXPECT_EQ(bytes[65], 2);

    Gradient back;
    EXPECT_EQ(Read(back, bytes), bytes.size());
    EXPECT_EQ(back.GetNumColorKeys(), 3);
    // Times are kept as 16-bit integers, so 0.5 has no exact form. The result is compared with the
    // source gradient's stored time and not with 0.5.
    EXPECT_EQ(back.GetColorTime(1), gradient.GetColorTime(1));
    EXPECT_EQ(back.Evaluate(0.5f).g, gradient.Evaluate(0.5f).g);

    // Damaged counts: above 8 is capped, below 2 repaired to the two-key default.
    bytes[64] = 200;
    bytes[65] = 1;
    Gradient damaged;
    Read(damaged, bytes);
    // The stream has room for eight keys of each kind, so a count of 200 must not get through to
    // code that indexes them.
    EXPECT_EQ(damaged.GetNumColorKeys(), 8);
    EXPECT_EQ(damaged.GetNumAlphaKeys(), 2);
    // 65535 is the largest 16-bit time, the very end of the gradient, where the default's second
    // key lies.
    EXPECT_EQ(damaged.GetAlphaTime(1), 65535);

    TypeTree tree;
    GenerateTypeTree(gradient, tree, 0);
    EXPECT_EQ(tree.m_Type, "GradientNEW");
    EXPECT_EQ(FindTypeTreeNodeByPath(tree, "key7")->m_Type, "ColorRGBA");
    EXPECT_EQ(FindTypeTreeNodeByPath(tree, "ctime0")->m_Type, "UInt16");
    EXPECT_EQ(FindTypeTreeNodeByPath(tree, "m_NumAlphaKeys")->m_Type, "UInt8");
    EXPECT_EQ(FindTypeTreeNodeByPath(tree, "atime3")->m_MetaFlag & 1, 1);
}
