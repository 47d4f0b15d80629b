// The mesh's stored form: a mesh with every channel, several submeshes, blend shapes, bind poses and skin
// through the serialized-file writer and reader, exact when plain and within each level's step when packed
// (with the plain arrays stored empty); the type tree's sixteen fields and their meta flags; in-memory copies
// of packed meshes; and stored data the mesh refuses.

#include "Runtime/Core/Objects/EditorExtension.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Runtime/Serialize/ObjectTypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Tests/Support/SerializedFileRoundTrip.h"
#include "Tests/Support/TypeTreeFields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "MeshObjectTest.h"
#include "MeshTestSupport.h"

namespace
{
// The index lists of FullMesh reach vertex 15, so a smaller count would make SetIndices refuse
// them as out of bounds.
constexpr uint32_t kFullVertexCount = 16;

// Adds file round trips and one richly filled mesh to the base fixture. Originals and read-back
// meshes both end up in m_Objects, so TearDown destroys them before the object module is cleaned
// up.
class MeshSerializationTest : public MeshObjectTest
{
  protected:
    // Sends the mesh through a serialized file and returns the object that was read. If that
    // object is not a Mesh, the failure is recorded and an empty new mesh is returned, so the
    // caller still holds a valid reference and fails on its own size checks.
    Mesh& ReadBack(Mesh& mesh)
    {
        Object* back = ReadBackThroughSerializedFile(mesh);
        Mesh* result = dynamic_cast<Mesh*>(back);
        // EXPECT rather than ASSERT, because a fatal gtest assertion needs a function that returns
        // void.
        EXPECT_NE(result, nullptr);
        if (result == nullptr)
            return NewMesh();
        // The object read back is not made by NewMesh, so it has to be added here for TearDown to
        // destroy it.
        m_Objects.push_back(result);
        return *result;
    }

    // Every channel, two submeshes, four-bone skin over three bind poses, two blend-shape channels.
    Mesh& FullMesh()
    {
        Mesh& mesh = NewMesh();
        mesh.SetName("full");
        std::vector<Vector3f> positions, normals;
        std::vector<Vector4f> tangents;
        std::vector<Vector2f> uv0, uv1;
        std::vector<ColorRGBA32> colors;
        std::vector<BoneInfluence> skin;
        for (uint32_t v = 0; v < kFullVertexCount; ++v)
        {
            const float f = static_cast<float>(v);
            // x runs from -2 to 5.5, y stays within 3 of zero and z runs from 0 to 1.875. The
            // three axes differ in range, which matters to the step worked out for packed
            // positions.
            positions.emplace_back(-2.0f + f * 0.5f, std::cos(f) * 3.0f, f * 0.125f);
            // The sign of z alternates from vertex to vertex. A packed normal or tangent has its z
            // rebuilt from x and y, so both signs must occur for a lost sign to show.
            const float zSign = v % 2 == 0 ? 1.0f : -1.0f;
            normals.push_back(Normalize(Vector3f(std::sin(f) * 0.5f, 0.3f, zSign)));
            const Vector3f t = Normalize(Vector3f(0.4f, std::cos(f) * 0.5f, -zSign));
            // w is -1 for vertices 0, 3, 6 and so on, and 1 for the others; the level test
            // compares it exactly.
            tangents.emplace_back(t.x, t.y, t.z, v % 3 == 0 ? -1.0f : 1.0f);
            uv0.emplace_back(f / kFullVertexCount, 1.0f - f / kFullVertexCount);
            // uv1.x reaches 3.75 at vertex 15, beyond the 0 to 1 of uv0, so the UV range is wider
            // than one and the range adjustment of the UV bits takes effect.
            uv1.emplace_back(0.25f * f, 0.5f);
            // v * 15 is at most 225 and 255 - v at least 240, so neither cast wraps. Alpha 9 is
            // far from the opaque default, so a channel filled with defaults would be noticed.
            colors.push_back(ColorRGBA32{static_cast<uint8_t>(v * 15), 200, static_cast<uint8_t>(255 - v), 9});
            BoneInfluence influence;
            // The four weights add up to one.
            influence.weight[0] = 0.4f;
            influence.weight[1] = 0.3f;
            influence.weight[2] = 0.2f;
            influence.weight[3] = 0.1f;
            // Four influences share three bones, so the first and last name the same one: vertex 4
            // gets bones 1, 2, 0, 1. The indices stay within 0 to 2, as unpacking demands with
            // three bind poses.
            for (int k = 0; k < 4; ++k)
                influence.boneIndex[k] = static_cast<int32_t>((v + k) % 3);
            skin.push_back(influence);
        }
        // Positions go first because they set the vertex count. SetNormals and SetBoneWeights
        // refuse arrays of another length.
        mesh.SetVertices(positions.data(), positions.size());
        mesh.SetNormals(normals.data(), normals.size());
        mesh.SetTangents(tangents.data(), tangents.size());
        mesh.SetUv(0, uv0.data(), uv0.size());
        mesh.SetUv(1, uv1.data(), uv1.size());
        mesh.SetColors32(colors.data(), colors.size());
        // The second submesh has to exist before its indices are set, or SetIndices refuses
        // submesh 1.
        mesh.SetSubMeshCount(2);
        // Three triangles for each submesh. The first uses vertices 0 to 6 and the second 8 to 15;
        // vertex 7 belongs to neither, so the two vertex ranges do not touch.
        const uint32_t first[] = {0, 1, 2, 2, 3, 4, 4, 5, 6};
        const uint32_t second[] = {8, 9, 10, 10, 11, 12, 13, 14, 15};
        mesh.SetIndices(first, 9, 0, kMeshTopologyTriangles, 0);
        mesh.SetIndices(second, 9, 1, kMeshTopologyTriangles, 0);
        mesh.SetBoneWeights(skin.data(), skin.size());
        std::vector<Matrix4x4f> bindPoses(3);
        bindPoses[1].SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
        bindPoses[2].SetTranslate(Vector3f(-1.0f, 0.5f, 0.0f));
        mesh.SetBindposes(bindPoses.data(), bindPoses.size());
        // One hash for each of the three bind poses; the root hash set below is the middle one.
        const uint32_t hashes[] = {11, 22, 33};
        mesh.SetBoneNameHashes(hashes, 3);
        mesh.SetRootBoneNameHash(22);
        mesh.SetMeshUsageFlags(3);

        BlendShapeData shapes;
        for (uint32_t i = 0; i < 3; ++i)
        {
            BlendShapeVertex vertex;
            vertex.vertex = Vector3f(0.1f * i, 0.0f, 1.0f);
            vertex.normal = Vector3f(0.0f, 0.5f, 0.0f);
            vertex.tangent = Vector3f(0.25f, 0.0f, 0.0f);
            // Gives vertex indices 0, 5 and 10, all below the sixteen vertices of the mesh.
            vertex.index = i * 5;
            shapes.vertices.push_back(vertex);
        }
        // The values are first vertex, vertex count, has normals, has tangents. The first shape
        // takes blend-shape vertices 0 and 1, the second takes vertex 2. Only the second has
        // tangents, so swapped or merged shapes are caught on reading.
        shapes.shapes = {MeshBlendShape{0, 2, true, false}, MeshBlendShape{2, 1, true, true}};
        // The last two values are the first frame and the frame count: "smile" uses shape 0 and
        // "blink" shape 1.
        shapes.channels = {MeshBlendShapeChannel{"smile", 0x1234u, 0, 1}, MeshBlendShapeChannel{"blink", 0x99u, 1, 1}};
        shapes.fullWeights = {100.0f, 50.0f};
        mesh.SetBlendShapeData(shapes);
        return mesh;
    }
};

// Vertex channels copied out through the mesh's getters, so two meshes can be compared without
// regard to how their vertex streams are laid out.
struct Channels
{
    core::vector<Vector3f> positions, normals;
    core::vector<Vector4f> tangents;
    core::vector<Vector2f> uv0, uv1;
    core::vector<ColorRGBA32> colors;
};

Channels ChannelsOf(const Mesh& mesh)
{
    Channels c;
    mesh.GetVertices(c.positions);
    mesh.GetNormals(c.normals);
    mesh.GetTangents(c.tangents);
    mesh.GetUv(0, c.uv0);
    mesh.GetUv(1, c.uv1);
    mesh.GetColors32(c.colors);
    return c;
}

// Stricter than comparing floats: 0 and -0 differ, and equal NaN bits match. Both blocks must hold
// at least size bytes, so callers check the element counts first.
bool SameBytes(const void* a, const void* b, size_t size)
{
    return std::memcmp(a, b, size) == 0;
}

// Plain data comes back bit for bit: vertices, indices, submeshes, skin, bind poses, blend shapes, settings.
void ExpectExactCopy(Mesh& original, Mesh& back)
{
    const Channels a = ChannelsOf(original);
    const Channels b = ChannelsOf(back);
    // The counts are asserted before the bytes are compared, because the compared length comes
    // from the original and a shorter copy would be read past its end. A failed ASSERT leaves this
    // helper, not the test that called it.
    ASSERT_EQ(b.positions.size(), kFullVertexCount);
    EXPECT_TRUE(SameBytes(a.positions.data(), b.positions.data(), a.positions.size() * sizeof(Vector3f)));
    ASSERT_EQ(b.normals.size(), kFullVertexCount);
    EXPECT_TRUE(SameBytes(a.normals.data(), b.normals.data(), a.normals.size() * sizeof(Vector3f)));
    ASSERT_EQ(b.tangents.size(), kFullVertexCount);
    EXPECT_TRUE(SameBytes(a.tangents.data(), b.tangents.data(), a.tangents.size() * sizeof(Vector4f)));
    ASSERT_EQ(b.uv0.size(), kFullVertexCount);
    EXPECT_TRUE(SameBytes(a.uv0.data(), b.uv0.data(), a.uv0.size() * sizeof(Vector2f)));
    ASSERT_EQ(b.uv1.size(), kFullVertexCount);
    EXPECT_TRUE(SameBytes(a.uv1.data(), b.uv1.data(), a.uv1.size() * sizeof(Vector2f)));
    ASSERT_EQ(b.colors.size(), kFullVertexCount);
    EXPECT_TRUE(SameBytes(a.colors.data(), b.colors.data(), a.colors.size() * sizeof(ColorRGBA32)));
    EXPECT_EQ(original.GetIndexBuffer(), back.GetIndexBuffer());
    ASSERT_EQ(back.GetSubMeshCount(), original.GetSubMeshCount());
    for (uint32_t s = 0; s < original.GetSubMeshCount(); ++s)
        EXPECT_TRUE(SameBytes(&original.GetSubMeshFast(s), &back.GetSubMeshFast(s), sizeof(SubMesh)))
            << "submesh " << s;
    ASSERT_EQ(back.GetBoneWeights().size(), kFullVertexCount);
    EXPECT_TRUE(SameBytes(original.GetBoneWeights().data(), back.GetBoneWeights().data(),
                          kFullVertexCount * sizeof(BoneInfluence)));
    ASSERT_EQ(back.GetBindposes().size(), 3u);
    EXPECT_TRUE(SameBytes(original.GetBindposes().data(), back.GetBindposes().data(), 3 * sizeof(Matrix4x4f)));
}

// Holds for packed meshes too: these settings, the bounds and the blend shapes must come back
// exactly at every compression level tested. The literal values 22, 3 and "blink" come from
// FullMesh, so other meshes cannot be passed here.
void ExpectSameSettingsAndShapes(Mesh& original, Mesh& back)
{
    EXPECT_EQ(back.GetBoneNameHashes(), original.GetBoneNameHashes());
    EXPECT_EQ(back.GetRootBoneNameHash(), 22u);
    EXPECT_EQ(back.GetMeshUsageFlags(), 3);
    EXPECT_EQ(back.GetMeshCompression(), original.GetMeshCompression());
    EXPECT_TRUE(back.IsReadable());
    // Bit equality is asked even when positions were quantised, so the bounds have to be the
    // original's and not ones measured again from the unpacked positions.
    EXPECT_TRUE(SameBytes(&original.GetBounds(), &back.GetBounds(), sizeof(AABB)));
    const BlendShapeData& a = original.GetBlendShapeData();
    const BlendShapeData& b = back.GetBlendShapeData();
    ASSERT_EQ(b.vertices.size(), a.vertices.size());
    EXPECT_TRUE(SameBytes(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(BlendShapeVertex)));
    ASSERT_EQ(b.shapes.size(), 2u);
    EXPECT_EQ(b.shapes[1].firstVertex, 2u);
    EXPECT_TRUE(b.shapes[1].hasTangents);
    EXPECT_FALSE(b.shapes[0].hasTangents);
    ASSERT_EQ(b.channels.size(), 2u);
    EXPECT_EQ(b.channels[1].name, "blink");
    EXPECT_EQ(b.channels[1].nameHash, 0x99u);
    EXPECT_EQ(b.channels[1].frameIndex, 1);
    EXPECT_EQ(b.fullWeights, a.fullWeights);
}

// Largest minus smallest value. The list must not be empty, since its first element is the
// starting point for both ends.
float Span(const core::vector<float>& values)
{
    float low = values[0], high = values[0];
    for (float v : values)
    {
        low = std::min(low, v);
        high = std::max(high, v);
    }
    return high - low;
}

// The largest error one value of a range packed to bits may have (truncation: below one step).
float QuantizationStep(float range, int bits)
{
    // n bits give 2^n - 1 steps over the range: a range of 2 in 8 bits gives 2 / 255, about
    // 0.0078. The factor and the added constant leave room for float rounding. bits must be from 1
    // to 31, as 0 would divide by zero.
    return range / static_cast<float>((1u << bits) - 1u) * 1.001f + 1e-6f;
}
} // namespace

// No compression level is set here, so the mesh is written with its plain arrays and nothing may
// be rounded.
TEST_F(MeshSerializationTest, APlainMeshComesBackExactlyThroughASerializedFile)
{
    Mesh& mesh = FullMesh();
    Mesh& back = ReadBack(mesh);
    ExpectExactCopy(mesh, back);
    ExpectSameSettingsAndShapes(mesh, back);
}

// Works out the largest error each level may cause from the original's own value ranges, then
// compares the read-back mesh value by value. Lossy channels get a tolerance; colours, indices,
// bone indices and settings must match exactly.
TEST_F(MeshSerializationTest, EachCompressionLevelKeepsEveryValueWithinItsStep)
{
    struct Level
    {
        int level;
        int positionBits;
        int uvBits; // before the range adjustment
        int normalBits;
    };
    // Bits for each value at levels 1 to 3. Higher levels spend fewer bits, so the permitted error
    // grows with the level.
    const Level levels[] = {{1, 20, 16, 8}, {2, 16, 10, 8}, {3, 10, 8, 6}};
    for (const Level& l : levels)
    {
        SCOPED_TRACE(l.level);
        // A new mesh for each level, so no level starts from data changed by the one before. All
        // of them live until TearDown.
        Mesh& mesh = FullMesh();
        mesh.SetMeshCompression(static_cast<uint8_t>(l.level));
        Mesh& back = ReadBack(mesh);
        const Channels a = ChannelsOf(mesh);
        const Channels b = ChannelsOf(back);
        // The loop below indexes these arrays up to the full count, so a missing channel has to
        // end the test here.
        ASSERT_EQ(b.positions.size(), kFullVertexCount);
        ASSERT_EQ(b.normals.size(), kFullVertexCount);
        ASSERT_EQ(b.tangents.size(), kFullVertexCount);
        ASSERT_EQ(b.uv0.size(), kFullVertexCount);
        ASSERT_EQ(b.uv1.size(), kFullVertexCount);
        ASSERT_EQ(b.colors.size(), kFullVertexCount);

        // x, y and z are pooled because one range serves all three axes. It runs from about -2.97
        // (a y value) to 5.5 (an x value), a span near 8.47; at level 3 the step is 8.47 / 1023,
        // about 0.0083.
        core::vector<float> positionValues, uvValues;
        for (const Vector3f& p : a.positions)
            positionValues.insert(positionValues.end(), {p.x, p.y, p.z});
        // Both UV sets share one range as well, so the wide uv1 also determines the step allowed
        // for uv0.
        for (uint32_t v = 0; v < kFullVertexCount; ++v)
            uvValues.insert(uvValues.end(), {a.uv0[v].x, a.uv0[v].y, a.uv1[v].x, a.uv1[v].y});
        const float positionStep = QuantizationStep(Span(positionValues), l.positionBits);
        const float uvRange = Span(uvValues);
        // A range above one earns extra bits, which keeps the step about as fine as for a range of
        // one. Here the range is 3.75, its log2 is 1.91 and rounds up to 2, so level 2 uses 10 + 2
        // = 12 bits and a step of 3.75 / 4095, about 0.0009.
        const int uvBits = l.uvBits + static_cast<int>(std::ceil(std::log2(uvRange)));
        const float uvStep = QuantizationStep(uvRange, uvBits);
        for (uint32_t v = 0; v < kFullVertexCount; ++v)
        {
            EXPECT_NEAR(b.positions[v].x, a.positions[v].x, positionStep);
            EXPECT_NEAR(b.positions[v].y, a.positions[v].y, positionStep);
            EXPECT_NEAR(b.positions[v].z, a.positions[v].z, positionStep);
            EXPECT_NEAR(b.uv0[v].x, a.uv0[v].x, uvStep);
            EXPECT_NEAR(b.uv1[v].x, a.uv1[v].x, uvStep);
            // Normals and tangents: x and y within their step; z rebuilt from them with its sign.
            const float normalStep = QuantizationStep(2.0f, l.normalBits);
            // The step is taken over the full range of -1 to 1, the widest a unit vector's
            // component can have; at level 3 that is 2 / 63, about 0.032.
            EXPECT_NEAR(b.normals[v].x, a.normals[v].x, normalStep);
            EXPECT_NEAR(b.normals[v].y, a.normals[v].y, normalStep);
            // The z values of these normals are at least 0.86 in size, so a rounding error cannot
            // flip the sign; a mismatch means the stored sign was lost.
            EXPECT_EQ(b.normals[v].z > 0.0f, a.normals[v].z > 0.0f);
            // z is computed from x and y, so it takes on the errors of both and needs a wider
            // tolerance than a single step.
            EXPECT_NEAR(b.normals[v].z, a.normals[v].z, 0.1f);
            EXPECT_NEAR(b.tangents[v].x, a.tangents[v].x, normalStep);
            EXPECT_EQ(b.tangents[v].w, a.tangents[v].w);
            EXPECT_EQ(b.colors[v].r, a.colors[v].r);
            EXPECT_EQ(b.colors[v].a, a.colors[v].a);
            const BoneInfluence& in = mesh.GetBoneWeights()[v];
            const BoneInfluence& out = back.GetBoneWeights()[v];
            for (int k = 0; k < 4; ++k)
            {
                // One step of a weight held in 31 steps, about 0.032, plus room for float
                // rounding.
                EXPECT_NEAR(out.weight[k], in.weight[k], 1.0f / 31.0f + 1e-6f);
                // Compared slot by slot, so the influences of a vertex must also keep their order.
                EXPECT_EQ(out.boneIndex[k], in.boneIndex[k]);
            }
        }
        EXPECT_EQ(back.GetIndexBuffer(), mesh.GetIndexBuffer());
        ASSERT_EQ(back.GetSubMeshCount(), 2u);
        EXPECT_EQ(back.GetSubMeshFast(1).indexCount, 9u);
        EXPECT_EQ(back.GetBindposes().size(), 3u);
        ExpectSameSettingsAndShapes(mesh, back);
    }
}

// Shows that the packed form replaces the plain arrays in the stored bytes instead of being added
// to them.
TEST_F(MeshSerializationTest, APackedMeshStoresItsPlainArraysEmpty)
{
    // Writing packs; reading the same bytes as an in-memory copy takes the plain arrays as they are stored.
    Mesh& mesh = FullMesh();
    mesh.SetMeshCompression(2);
    SerializationBuffer bytes;
    {
        // The writer lives only in this block and is completed at its end, so bytes is whole
        // before the reader opens it.
        MemoryCacheWriter writer(bytes);
        BinaryWriteTransfer transfer(0, kCurrentTargetPlatform);
        transfer.GetCachedWriter().Init(&writer);
        mesh.TransferWrite(transfer);
        transfer.GetCachedWriter().CompleteWriting();
    }
    Mesh& plain = NewMesh();
    MemoryCacheReader reader(bytes);
    // The copy flag makes the mesh take the fields as stored. Without it, reading would unpack the
    // compressed data and the empty arrays could not be seen.
    BinaryReadTransfer transfer(kCopyObjectData);
    transfer.GetCachedReader().Init(&reader, 0, bytes.size());
    plain.TransferRead(transfer);
    transfer.GetCachedReader().End();
    EXPECT_EQ(plain.GetVertexCount(), 0u);
    EXPECT_EQ(plain.GetAvailableChannels(), 0u);
    EXPECT_TRUE(plain.GetIndexBuffer().empty());
    EXPECT_TRUE(plain.GetBoneWeights().empty());
    // What is not packed is stored as it is.
    EXPECT_EQ(plain.GetBindposes().size(), 3u);
    EXPECT_EQ(plain.GetSubMeshCount(), 2u);
    EXPECT_EQ(plain.GetMeshCompression(), 2);
}

// For a unit normal z is the square root of 1 - x² - y², with a sign stored beside it. With x =
// 0.6 and y = 0 that gives 0.8, and only the sign tells the first normal from one facing the other
// way.
TEST_F(MeshSerializationTest, ANormalComesBackThroughItsXYAndANegativeSign)
{
    Mesh& mesh = NewMesh();
    const Vector3f positions[] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
    const Vector3f normals[] = {Vector3f(0.6f, 0.0f, -0.8f), Vector3f(0.0f, 0.0f, 1.0f), Vector3f(-0.6f, 0.0f, 0.8f)};
    mesh.SetVertices(positions, 3);
    mesh.SetNormals(normals, 3);
    mesh.SetMeshCompression(1);
    Mesh& back = ReadBack(mesh);
    core::vector<Vector3f> out;
    back.GetNormals(out);
    ASSERT_EQ(out.size(), 3u);
    // The packed x and y values run from -0.6 to 0.6, hence the range of 1.2 and a step of about
    // 0.0047. Near x = 0.6 an error in x reaches z at three quarters of its size, so 0.01 is
    // enough for z.
    const float step = QuantizationStep(1.2f, 8);
    EXPECT_NEAR(out[0].x, 0.6f, step);
    EXPECT_NEAR(out[0].y, 0.0f, step);
    EXPECT_NEAR(out[0].z, -0.8f, 0.01f);
}

// The compression level applies to stored files. A copy between objects carries the plain arrays
// and the level setting, even at the coarsest level.
TEST_F(MeshSerializationTest, AnInMemoryCopyOfAPackedMeshKeepsItsExactData)
{
    Mesh& mesh = FullMesh();
    mesh.SetMeshCompression(3);
    Mesh& copy = NewMesh();
    CopySerialized(mesh, copy);
    ExpectExactCopy(mesh, copy);
    ExpectSameSettingsAndShapes(mesh, copy);
    // The same mesh through a file is quantised.
    Mesh& filed = ReadBack(mesh);
    core::vector<Vector3f> a, b;
    mesh.GetVertices(a);
    filed.GetVertices(b);
    ASSERT_EQ(b.size(), a.size());
    // The counterpart of the exact copy above: it proves that level 3 really changes this mesh's
    // positions, so the exact result is not due to values that happen to survive packing.
    EXPECT_FALSE(SameBytes(a.data(), b.data(), a.size() * sizeof(Vector3f)));
}

TEST_F(MeshSerializationTest, PackedDataTheChecksRefuseLoadsAnEmptyMesh)
{
    // A skin naming bone 3 of three bind poses packs, but unpacking refuses it.
    Mesh& mesh = FullMesh();
    // The skin is changed in a copy and handed back through the setter, which checks the number of
    // influences but accepts bone indices outside the bind poses.
    core::vector<BoneInfluence> skin = mesh.GetBoneWeights();
    // This slot held (4 + 1) % 3 = 2; 3 is the first index past the three bind poses.
    skin[4].boneIndex[1] = 3;
    mesh.SetBoneWeights(skin.data(), skin.size());
    mesh.SetMeshCompression(1);
    // Must exist before the mesh is read, since the message is printed during loading.
    CapturedLines lines;
    Mesh& back = ReadBack(mesh);
    EXPECT_EQ(lines.Count("The compressed mesh data is corrupted"), 1);
    EXPECT_EQ(back.GetVertexCount(), 0u);
    EXPECT_TRUE(back.GetIndexBuffer().empty());
    EXPECT_TRUE(back.GetBoneWeights().empty());
    // Blend shapes are not part of the packed data, yet they go too: the refusal empties the whole
    // mesh rather than leaving shapes that refer to missing vertices.
    EXPECT_EQ(back.GetBlendShapeChannelCount(), 0);
    // The refused mesh still draws nothing out of range.
    EXPECT_EQ(back.GetSubMeshIndexStart(0), nullptr);
}

TEST_F(MeshSerializationTest, TheTypeTreeHasTheSixteenFieldsInOrderWithTheirMetaFlags)
{
    Mesh& mesh = FullMesh();
    TypeTree tree;
    GenerateTypeTree(mesh, tree, 0);
    EXPECT_EQ(std::string(tree.m_Type.c_str()), "Mesh");
    EXPECT_EQ(tree.m_Version, 8);
    const std::vector<std::string> fields = FieldsOf(tree);
    const std::vector<std::string> expected = {
        "m_Name:string",           "m_SubMeshes:vector",        "m_Shapes:BlendShapeData",
        "m_BindPose:vector",       "m_BoneNameHashes:vector",   "m_RootBoneNameHash:unsigned int",
        "m_MeshCompression:UInt8", "m_StreamCompression:UInt8", "m_IsReadable:bool",
        "m_KeepVertices:bool",     "m_KeepIndices:bool",        "m_IndexBuffer:vector",
        "m_Skin:vector",           "m_VertexData:VertexData",   "m_CompressedMesh:CompressedMesh",
        "m_LocalAABB:AABB",        "m_MeshUsageFlags:int"};
    // The name comes first, at child 0, and the sixteen fields follow at 1 to 16. The checks below
    // pick fields by these positions, so a field added or moved here means changing their indices
    // too.
    EXPECT_EQ(fields, expected);

    // The sixteen fields carry 0x1 (alignment marks aside); nothing below them adds a flag of its own, except
    // the three vectors of a blend-shape vertex (0x200000).
    constexpr int32_t kAlignBits = kAlignBytesFlag | kAnyChildUsesAlignBytesFlag;
    std::vector<std::string> ownFlags;
    // A std::function because the lambda calls itself, which it could not do through an auto
    // variable. Each node passes its own flags down as inherited, so a flag is reported where it
    // first appears and not again for the nodes beneath it.
    std::function<void(const TypeTree&, int32_t, const std::string&)> walk =
        [&](const TypeTree& node, int32_t inherited, const std::string& path)
    {
        const int32_t flags = node.m_MetaFlag & ~kAlignBits;
        if ((flags & ~inherited) != 0)
            ownFlags.push_back(path + "=" + std::to_string(flags & ~inherited));
        for (const auto& child : node.m_Children)
            walk(*child, flags, path + "/" + child->m_Name.c_str());
    };
    // Starts at 1 to leave out the name, which is not held to this flag. Each field's own flag is
    // checked directly, and the walk then covers what lies below it.
    for (size_t i = 1; i < tree.m_Children.size(); ++i)
    {
        const TypeTree& field = *tree.m_Children[i];
        EXPECT_EQ(field.m_MetaFlag & ~kAlignBits, kHideInEditorMask) << field.m_Name.c_str();
        for (const auto& child : field.m_Children)
            walk(*child, kHideInEditorMask, std::string(field.m_Name.c_str()) + "/" + child->m_Name.c_str());
    }
    // 2097152 is 0x200000 in decimal, as std::to_string prints it.
    EXPECT_EQ(ownFlags, (std::vector<std::string>{"m_Shapes/vertices/Array/data/vertex=2097152",
                                                  "m_Shapes/vertices/Array/data/normal=2097152",
                                                  "m_Shapes/vertices/Array/data/tangent=2097152"}));

    // From a vector field, child 0 is its array and the array's child 1 is the element, so this
    // path leads to the layout of a single submesh.
    const TypeTree& subMesh = *tree.m_Children[1]->m_Children[0]->m_Children[1];
    EXPECT_EQ(std::string(subMesh.m_Type.c_str()), "SubMesh");
    EXPECT_EQ(subMesh.m_Version, 2);
    EXPECT_EQ(FieldsOf(subMesh),
              (std::vector<std::string>{"firstByte:unsigned int", "indexCount:unsigned int", "topology:int",
                                        "firstVertex:unsigned int", "vertexCount:unsigned int", "localAABB:AABB"}));
    // Fixed-size arrays appear as separate numbered fields, so an influence has eight fields and
    // no nested array.
    const TypeTree& influence = *tree.m_Children[12]->m_Children[0]->m_Children[1];
    EXPECT_EQ(FieldsOf(influence), (std::vector<std::string>{"weight[0]:float", "weight[1]:float", "weight[2]:float",
                                                             "weight[3]:float", "boneIndex[0]:int", "boneIndex[1]:int",
                                                             "boneIndex[2]:int", "boneIndex[3]:int"}));
    EXPECT_EQ(FieldsOf(*tree.m_Children[2]),
              (std::vector<std::string>{"vertices:vector", "shapes:vector", "channels:vector", "fullWeights:vector"}));
    const TypeTree& shape = *tree.m_Children[2]->m_Children[1]->m_Children[0]->m_Children[1];
    EXPECT_EQ(FieldsOf(shape), (std::vector<std::string>{"firstVertex:unsigned int", "vertexCount:unsigned int",
                                                         "hasNormals:bool", "hasTangents:bool"}));
    // Two 4-byte counts and two bools make ten bytes, so the alignment mark sits on the last bool,
    // before the next shape begins.
    EXPECT_NE(shape.m_Children[3]->m_MetaFlag & kAlignBytesFlag, 0);
    const TypeTree& channel = *tree.m_Children[2]->m_Children[2]->m_Children[0]->m_Children[1];
    EXPECT_EQ(FieldsOf(channel),
              (std::vector<std::string>{"name:string", "nameHash:unsigned int", "frameIndex:int", "frameCount:int"}));
    // Alignment after the three flags, the index buffer and the vertex data.
    EXPECT_NE(tree.m_Children[10]->m_MetaFlag & kAlignBytesFlag, 0);
    // The index buffer holds 2-byte indices, so an odd count would leave the following field
    // unaligned.
    EXPECT_NE(tree.m_Children[11]->m_MetaFlag & kAlignBytesFlag, 0);
    EXPECT_NE(tree.m_Children[13]->m_MetaFlag & kAlignBytesFlag, 0);
}
