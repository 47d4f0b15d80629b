// Compressed meshes: a mesh packed at each level, written by the serialized-file writer inside an asset,
// read back and unpacked, channel by channel within the level's quantisation step; the skin's weights in
// 31sts; the UV1-only warning; and damaged data refused with the mesh left empty.

#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/EditorExtension.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Mesh/CompressedMesh.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Serialize/ObjectTypeTree.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Tests/Support/SerializedFileRoundTrip.h"
#include "Tests/Support/TestClassRegistration.h"
#include "Tests/Support/TypeTreeFields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "MeshTestSupport.h"

namespace
{
// An asset that stores one compressed mesh, as the mesh's own transfer stores its member.
class CompressedMeshAsset : public NamedObject
{
    // A named object made only for these tests. It gives the compressed mesh an owner that the
    // serialized-file writer and the type tree generator can handle like any other asset.
    ZORVA_DECLARE_OBJECT_CLASS(CompressedMeshAsset, NamedObject, 210, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit CompressedMeshAsset(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault)
        : NamedObject(label, mode)
    {
    }
    static void RegisterClass() { RegisterObjectClass<CompressedMeshAsset>(); }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The base fields go first and the mesh last. The type tree test relies on this order when
        // it takes the last child as the compressed mesh.
        Super::Transfer(transfer);
        transfer.Transfer(m_CompressedMesh, "m_CompressedMesh");
    }
    CompressedMesh m_CompressedMesh;
};
} // namespace
ZORVA_DEFINE_OBJECT_TRANSFERS(CompressedMeshAsset)

namespace
{
// Twelve is a multiple of both 3 and 4, so the skin patterns, which repeat every 4 vertices, meet
// every bone order and tangent sign, which repeat every 3.
constexpr uint32_t kVertexCount = 12;

// Owns each object a test makes. The tests hold plain references, which stay good until TearDown.
class CompressedMeshTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Producing an object needs its class registered, so the bases, the mesh and the test
        // asset are all listed here before any Make.
        InitializeObjectModuleWithClasses({ClassRegistrationOf<EditorExtension>(), ClassRegistrationOf<NamedObject>(),
                                           ClassRegistrationOf<Mesh>(), ClassRegistrationOf<CompressedMeshAsset>()});
    }
    void TearDown() override
    {
        // The objects go before the module that their classes are registered with.
        for (Object* object : m_Objects)
            DestroySingleObject(object);
        CleanupObjectModule();
    }
    template <class T> T& Make()
    {
        // The cast is unchecked and relies on T::kClassID producing a T.
        T* object = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(object);
        return *object;
    }

    // Through a serialized file: the asset written by the writer, the file opened from memory, read back.
    CompressedMesh WriteAndReadBack(const CompressedMesh& compressed)
    {
        CompressedMeshAsset& asset = Make<CompressedMeshAsset>();
        // The asset stores its own copy, so the caller's mesh stays as it was packed.
        asset.m_CompressedMesh = compressed;
        Object* object = ReadBackThroughSerializedFile(asset);
        CompressedMeshAsset* back = dynamic_cast<CompressedMeshAsset*>(object);
        // A function that returns a value can't use ASSERT, so a failed read is recorded here and
        // an empty mesh returned.
        EXPECT_NE(back, nullptr);
        if (back == nullptr)
            return CompressedMesh();
        // The object that was read back is a new one, and TearDown has to destroy it as well.
        m_Objects.push_back(back);
        return back->m_CompressedMesh;
    }

    std::vector<Object*> m_Objects;
};

// The plain arrays a mesh is filled from and later compared with. For the optional channels, an
// empty array means that the mesh does not get that channel.
struct MeshSource
{
    std::vector<Vector3f> positions;
    std::vector<Vector3f> normals;
    std::vector<Vector4f> tangents;
    std::vector<Vector2f> uv0;
    std::vector<Vector2f> uv1;
    std::vector<ColorRGBA32> colors;
    std::vector<uint32_t> indices;
    std::vector<BoneInfluence> skin;
    std::vector<Matrix4x4f> bindPoses;
};

// Divides by the length, so (0, 0, 0) must not be passed. The callers below give z as 1 or -1,
// which keeps the length at 1 or more.
Vector3f Unit(float x, float y, float z)
{
    const float length = std::sqrt(x * x + y * y + z * z);
    return Vector3f(x / length, y / length, z / length);
}

// Builds the same data on every call, with each channel varying by vertex so that mixed-up
// vertices or channels show.
MeshSource MakeSource()
{
    MeshSource s;
    for (uint32_t v = 0; v < kVertexCount; ++v)
    {
        const float f = static_cast<float>(v);
        // x runs from -3 to 4.7, y stays within 2 of 0, and z runs from 5 down to 2.25. Over all
        // three axes the span is 5 - (-3) = 8.
        s.positions.emplace_back(-3.0f + f * 0.7f, std::sin(f) * 2.0f, 5.0f - f * 0.25f);
        // z kept away from 0, where it follows x and y most steeply.
        const float zSign = v % 2 == 0 ? 1.0f : -1.0f;
        s.normals.push_back(Unit(std::cos(f) * 0.6f, std::sin(f) * 0.6f, zSign));
        // The tangent's z has the opposite sign to the normal's, so sign bits taken from the wrong
        // array would be noticed.
        const Vector3f t = Unit(std::sin(f) * 0.5f, 0.4f, -zSign);
        s.tangents.emplace_back(t.x, t.y, t.z, v % 3 == 0 ? -1.0f : 1.0f);
        s.uv0.emplace_back(f / kVertexCount, 1.0f - f / kVertexCount);
        s.uv1.emplace_back(f / 3.0f, 0.5f); // 0 to 3.67: the two sets span 0 to 4 together
        // v * 20 reaches 220 at most and 255 - v goes no lower than 244, so both fit a byte.
        s.colors.push_back(ColorRGBA32{static_cast<uint8_t>(v * 20), 255, static_cast<uint8_t>(255 - v), 7});
        BoneInfluence influence;
        // One weight, two halves, four quarters and four unequal weights. These use one, two and
        // four bones per vertex, so the bone indices form runs of differing length.
        switch (v % 4)
        {
        case 0:
            influence.weight[0] = 1.0f;
            break;
        case 1:
            influence.weight[0] = 0.5f;
            influence.weight[1] = 0.5f;
            break;
        case 2:
            influence.weight[0] = 0.25f;
            influence.weight[1] = 0.25f;
            influence.weight[2] = 0.25f;
            influence.weight[3] = 0.25f;
            break;
        default:
            influence.weight[0] = 0.4f;
            influence.weight[1] = 0.3f;
            influence.weight[2] = 0.2f;
            influence.weight[3] = 0.1f;
            break;
        }
        // Indices stay within 0 to 2 for the three bind poses. The fourth influence names the same
        // bone as the first.
        for (int k = 0; k < 4; ++k)
            influence.boneIndex[k] = static_cast<int32_t>((v + k) % 3);
        s.skin.push_back(influence);
    }
    // Each triangle starts one vertex after the last: (0, 1, 2), (1, 2, 3) and so on to (9, 10,
    // 11), ten triangles and 30 indices.
    for (uint32_t t = 0; t + 2 < kVertexCount; ++t)
    {
        s.indices.push_back(t);
        s.indices.push_back(t + 1);
        s.indices.push_back(t + 2);
    }
    s.bindPoses.resize(3);
    // Gives one pose a translation, so that the three are not all alike.
    s.bindPoses[1].SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    return s;
}

// Puts the arrays on a mesh through its public setters. Positions come first, as they give the
// mesh the vertices that the other arrays describe.
void Fill(Mesh& mesh, const MeshSource& s)
{
    mesh.SetVertices(s.positions.data(), s.positions.size());
    if (!s.normals.empty())
        mesh.SetNormals(s.normals.data(), s.normals.size());
    if (!s.tangents.empty())
        mesh.SetTangents(s.tangents.data(), s.tangents.size());
    if (!s.uv0.empty())
        mesh.SetUv(0, s.uv0.data(), s.uv0.size());
    if (!s.uv1.empty())
        mesh.SetUv(1, s.uv1.data(), s.uv1.size());
    if (!s.colors.empty())
        mesh.SetColors32(s.colors.data(), s.colors.size());
    mesh.SetIndices(s.indices.data(), static_cast<uint32_t>(s.indices.size()), 0, kMeshTopologyTriangles, 0);
    if (!s.skin.empty())
        mesh.SetBoneWeights(s.skin.data(), s.skin.size());
    mesh.SetBindposes(s.bindPoses.data(), s.bindPoses.size());
}

// The largest error allowed for a value packed into the given bits over the given range. A range
// of 4 in 10 bits gives 4 / 1023, about 0.0039. The factor and the small addend leave room for
// float rounding. The bit count must be below 32 for the shift to be defined.
float Step(float range, int bits)
{
    return range / static_cast<float>((1u << bits) - 1u) * 1.001f + 1e-6f;
}

// The distance from the smallest to the largest value over all lists together, which is how a
// channel with one shared range is packed. At least one value is needed, or the starting limits
// would be subtracted from each other.
float SpanOf(std::initializer_list<const std::vector<float>*> lists)
{
    float low = 1e30f, high = -1e30f;
    for (const std::vector<float>* list : lists)
        for (float v : *list)
        {
            low = std::min(low, v);
            high = std::max(high, v);
        }
    return high - low;
}
} // namespace

TEST_F(CompressedMeshTest, EveryLevelRoundTripsThroughASerializedFileWithinItsStep)
{
    const MeshSource s = MakeSource();
    for (int level = 1; level <= 3; ++level)
    {
        SCOPED_TRACE("level " + std::to_string(level));
        const MeshCompressionBits bits = GetMeshCompressionBits(level);
        Mesh& mesh = Make<Mesh>();
        Fill(mesh, s);
        CompressedMesh compressed;
        PackMeshChannels(compressed, mesh, level);
        EXPECT_EQ(compressed.m_Vertices.m_BitSize, bits.positions);
        // Two extra bits give four times as many steps, so a range of 4 keeps about the precision
        // that a range of 1 has with the plain bit count.
        EXPECT_EQ(compressed.m_UV.m_BitSize, bits.texCoords + 2); // both sets span 4
        // Two coordinates for each of two sets, 4 * 12 = 48 values.
        EXPECT_EQ(compressed.m_UV.m_NumItems, 4 * kVertexCount);
        EXPECT_EQ(compressed.m_Normals.m_BitSize, bits.normals);
        // Packing leaves the bind poses out. The receiving mesh must therefore have them before it
        // is unpacked, or there would be no bones for the skin's indices to name.
        EXPECT_TRUE(compressed.m_BindPoses.IsEmpty());

        Mesh& back = Make<Mesh>();
        back.SetBindposes(s.bindPoses.data(), s.bindPoses.size()); // read before the compressed mesh
        // Made after the setup and before the unpack, so a warning or error from reading back
        // fails the test.
        CapturedLines lines;
        ASSERT_TRUE(UnpackMeshChannels(WriteAndReadBack(compressed), back));
        EXPECT_EQ(lines.Size(), 0u);
        ASSERT_EQ(back.GetVertexCount(), kVertexCount);

        core::vector<Vector3f> positions, normals;
        core::vector<Vector4f> tangents;
        core::vector<Vector2f> uv0, uv1;
        core::vector<ColorRGBA32> colors;
        back.GetVertices(positions);
        back.GetNormals(normals);
        back.GetTangents(tangents);
        back.GetUv(0, uv0);
        back.GetUv(1, uv1);
        back.GetColors32(colors);
        // Fatal on a wrong size, as the loops below index all of these arrays up to the vertex
        // count.
        ASSERT_EQ(positions.size(), kVertexCount);
        ASSERT_EQ(normals.size(), kVertexCount);
        ASSERT_EQ(tangents.size(), kVertexCount);
        ASSERT_EQ(uv0.size(), kVertexCount);
        ASSERT_EQ(uv1.size(), kVertexCount);
        ASSERT_EQ(colors.size(), kVertexCount);

        // The values that share one range when packed. Normals and tangents give only x and y,
        // because z is not stored and must not widen the range. Both texture coordinate sets go
        // into one list.
        std::vector<float> p, n, t, uv;
        for (uint32_t v = 0; v < kVertexCount; ++v)
        {
            p.insert(p.end(), {s.positions[v].x, s.positions[v].y, s.positions[v].z});
            n.insert(n.end(), {s.normals[v].x, s.normals[v].y});
            t.insert(t.end(), {s.tangents[v].x, s.tangents[v].y});
            uv.insert(uv.end(), {s.uv0[v].x, s.uv0[v].y, s.uv1[v].x, s.uv1[v].y});
        }
        // With the source above this is a step for a span of 8, the same for all three axes.
        const float positionStep = Step(SpanOf({&p}), bits.positions);
        const float uvStep = Step(SpanOf({&uv}), bits.texCoords + 2);
        const float normalStep = Step(SpanOf({&n}), bits.normals);
        const float tangentStep = Step(SpanOf({&t}), bits.normals);
        for (uint32_t v = 0; v < kVertexCount; ++v)
        {
            SCOPED_TRACE("vertex " + std::to_string(v));
            EXPECT_NEAR(positions[v].x, s.positions[v].x, positionStep);
            EXPECT_NEAR(positions[v].y, s.positions[v].y, positionStep);
            EXPECT_NEAR(positions[v].z, s.positions[v].z, positionStep);
            EXPECT_NEAR(uv0[v].x, s.uv0[v].x, uvStep);
            EXPECT_NEAR(uv0[v].y, s.uv0[v].y, uvStep);
            EXPECT_NEAR(uv1[v].x, s.uv1[v].x, uvStep);
            EXPECT_NEAR(uv1[v].y, s.uv1[v].y, uvStep);
            EXPECT_NEAR(normals[v].x, s.normals[v].x, normalStep);
            EXPECT_NEAR(normals[v].y, s.normals[v].y, normalStep);
            // z comes from the length: its sign exactly, its size within a few steps.
            EXPECT_EQ(normals[v].z > 0.0f, s.normals[v].z > 0.0f);
            // z is worked out as the square root of 1 - x * x - y * y, so an error in x reaches z
            // multiplied by x / z. The source keeps x / z and y / z within 0.6 of 0, so four steps
            // leave room to spare.
            EXPECT_NEAR(normals[v].z, s.normals[v].z, 4.0f * normalStep);
            EXPECT_NEAR(tangents[v].x, s.tangents[v].x, tangentStep);
            EXPECT_NEAR(tangents[v].y, s.tangents[v].y, tangentStep);
            EXPECT_EQ(tangents[v].z > 0.0f, s.tangents[v].z > 0.0f);
            EXPECT_NEAR(tangents[v].z, s.tangents[v].z, 4.0f * tangentStep);
            // The tangent's w is 1 or -1 and colours are whole bytes, so these must come back
            // exactly, at every level.
            EXPECT_EQ(tangents[v].w, s.tangents[v].w);
            EXPECT_EQ(colors[v].r, s.colors[v].r);
            EXPECT_EQ(colors[v].g, s.colors[v].g);
            EXPECT_EQ(colors[v].b, s.colors[v].b);
            EXPECT_EQ(colors[v].a, s.colors[v].a);
        }
        // The index buffer's bytes (the submesh records are the mesh transfer's own fields).
        EXPECT_EQ(back.GetIndexBuffer(), mesh.GetIndexBuffer());
        // Two bytes for each index: 30 indices make 60 bytes.
        EXPECT_EQ(back.GetIndexBuffer().size(), 2 * s.indices.size());
        EXPECT_EQ(back.GetBoneWeights().size(), kVertexCount);
        // The poses set before unpacking are still there afterwards.
        EXPECT_EQ(back.GetBindposes().size(), 3u);
    }
}

// A weight is stored as its whole number of 31sts: 0.4 * 31 = 12.4 gives 12. The weight that
// completes a vertex takes what is left: for 0.5 and 0.5 that is 15, then 31 - 15 = 16. At most
// three weights are stored, and a fourth is found as the rest: 31 - 12 - 9 - 6 = 4.
TEST_F(CompressedMeshTest, SkinWeightsAreStoredIn31stsAndDecodeToTheirInfluences)
{
    struct Case
    {
        float weights[4];
        // The stored numbers for one vertex. Reading stops once they add up to 31 or three have
        // been read, so no count is kept with them.
        std::vector<uint32_t> stored;
        // One bone index goes with each stored weight, and one more with a fourth weight that is
        // only implied. A zero between two weights keeps its index too, as in 18, 0, 13 with three
        // bones.
        size_t boneCount;
        float decoded[4];
    };
    const Case cases[] = {
        {{1.0f, 0.0f, 0.0f, 0.0f}, {31}, 1, {1.0f, 0.0f, 0.0f, 0.0f}},
        {{0.5f, 0.5f, 0.0f, 0.0f}, {15, 16}, 2, {15.0f / 31, 16.0f / 31, 0.0f, 0.0f}},
        {{0.25f, 0.25f, 0.25f, 0.25f}, {7, 7, 7}, 4, {7.0f / 31, 7.0f / 31, 7.0f / 31, 10.0f / 31}},
        {{0.4f, 0.3f, 0.2f, 0.1f}, {12, 9, 6}, 4, {12.0f / 31, 9.0f / 31, 6.0f / 31, 4.0f / 31}},
        {{0.6f, 0.0f, 0.4f, 0.0f}, {18, 0, 13}, 3, {18.0f / 31, 0.0f, 13.0f / 31, 0.0f}},
        // A weight far past 1 (a damaged file) is held to the whole, not converted out of range.
        {{4.5e23f, 0.0f, 0.0f, 0.0f}, {31}, 1, {1.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        MeshSource s;
        s.positions = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
        s.indices = {0, 1, 2};
        BoneInfluence influence;
        for (int k = 0; k < 4; ++k)
        {
            influence.weight[k] = c.weights[k];
            // Counts down from 3, so an index rebuilt from the influence's position would not
            // match.
            influence.boneIndex[k] = 3 - k;
        }
        // Three equal vertices: a wrong run length for one would put the next out of place.
        s.skin.assign(3, influence);
        // Four poses, since the bone indices go up to 3.
        s.bindPoses.resize(4);
        Mesh& mesh = Make<Mesh>();
        Fill(mesh, s);
        CompressedMesh compressed;
        PackMeshChannels(compressed, mesh, 2);
        // UnpackInts gets only a pointer, so the buffer has to hold m_NumItems values beforehand.
        std::vector<uint32_t> weights(compressed.m_Weights.m_NumItems);
        ASSERT_TRUE(compressed.m_Weights.UnpackInts(weights.data()));
        ASSERT_EQ(weights.size(), 3 * c.stored.size());
        EXPECT_EQ(std::vector<uint32_t>(weights.begin(), weights.begin() + static_cast<ptrdiff_t>(c.stored.size())),
                  c.stored);
        EXPECT_EQ(compressed.m_BoneIndices.m_NumItems, 3 * c.boneCount);

        Mesh& back = Make<Mesh>();
        back.SetBindposes(s.bindPoses.data(), s.bindPoses.size());
        ASSERT_TRUE(UnpackMeshChannels(compressed, back));
        ASSERT_EQ(back.GetBoneWeights().size(), 3u);
        for (const BoneInfluence& decoded : back.GetBoneWeights())
            for (int k = 0; k < 4; ++k)
            {
                EXPECT_FLOAT_EQ(decoded.weight[k], c.decoded[k]) << k;
                // Influences past the stored bones come back with weight 0 and bone 0.
                EXPECT_EQ(decoded.boneIndex[k], static_cast<size_t>(k) < c.boneCount ? 3 - k : 0) << k;
            }
    }
}

// Only the first set is removed. The second is still on the mesh when it is packed, and it must
// not turn up as the first set after unpacking.
TEST_F(CompressedMeshTest, AMeshWithOnlyTheSecondUVSetDropsItsUVsWithAWarningPerCompression)
{
    MeshSource s = MakeSource();
    s.uv0.clear();
    Mesh& mesh = Make<Mesh>();
    Fill(mesh, s);
    // Compared letter for letter with the logged line, so the two texts can only be changed
    // together.
    const char* message = "Mesh compression doesn't work on Meshes wich only have a UV1 channel but no UV0 channel. "
                          "UVs will be dropped.";
    CapturedLines lines;
    CompressedMesh compressed;
    PackMeshChannels(compressed, mesh, 1);
    EXPECT_EQ(lines.Count(message), 1);
    EXPECT_TRUE(compressed.m_UV.IsEmpty());
    // Packs into the same object again. The warning must come once for each call, not once for the
    // whole run.
    PackMeshChannels(compressed, mesh, 1);
    EXPECT_EQ(lines.Count(message), 2);
    EXPECT_EQ(lines.Size(), 2u);

    Mesh& back = Make<Mesh>();
    back.SetBindposes(s.bindPoses.data(), s.bindPoses.size());
    ASSERT_TRUE(UnpackMeshChannels(compressed, back));
    // Neither bit may be set: the mesh that is read back has no texture coordinates at all.
    EXPECT_EQ(back.GetAvailableChannels() & ((1u << kVertexChannelTexCoord0) | (1u << kVertexChannelTexCoord1)), 0u);
}

TEST_F(CompressedMeshTest, DamagedDataIsRefusedWithOneReportAndLeavesTheMeshEmpty)
{
    const MeshSource s = MakeSource();
    Mesh& source = Make<Mesh>();
    Fill(source, s);
    // Packed once. Each case damages its own copy, so one kind of damage does not reach the next
    // case.
    CompressedMesh good;
    PackMeshChannels(good, source, 2);

    struct Case
    {
        const char* name;
        std::function<void(CompressedMesh&)> damage;
    };
    // Each entry breaks one rule and leaves the other arrays good. With twelve vertices there are
    // 36 position values, so 35 do not divide by 3, and 24 normal values, so 22 are too few.
    // Texture coordinates may number 24 or 48, not 36. Eight more indices need at least one more
    // byte, whatever their bit size.
    const Case cases[] = {
        {"bit size above 32", [](CompressedMesh& c) { c.m_Normals.m_BitSize = 33; }},
        {"data short of its bits", [](CompressedMesh& c) { c.m_Vertices.m_Data.pop_back(); }},
        {"more items than bytes", [](CompressedMesh& c) { c.m_Triangles.m_NumItems += 8; }},
        {"positions not in threes", [](CompressedMesh& c) { c.m_Vertices.m_NumItems -= 1; }},
        {"normals of another count", [](CompressedMesh& c) { c.m_Normals.m_NumItems -= 2; }},
        {"missing normal signs", [](CompressedMesh& c) { c.m_NormalSigns = PackedUIntArray(); }},
        {"colours of another count", [](CompressedMesh& c) { c.m_Colors.m_NumItems -= 1; }},
        {"texture coordinates of 3 per vertex", [](CompressedMesh& c) { c.m_UV.m_NumItems = 3 * kVertexCount; }},
        {"bind poses not in sixteens",
         [](CompressedMesh& c)
         {
             const float f[3] = {1, 2, 3};
             // The array itself is well formed, with three values of 8 bits. Only its count is
             // wrong, as a matrix needs 16.
             c.m_BindPoses.PackFloats(f, 1, 4, 3, 8, false);
         }},
        {"zero-bit bind poses past the limit",
         [](CompressedMesh& c)
         {
             // Values of 0 bits need no data, so a comparison with the data size can't catch this
             // count. It would ask for 65537 matrices, or 1048592 floats, from almost no input.
             c.m_BindPoses.m_NumItems = 16 * 65537;
             c.m_BindPoses.m_BitSize = 0;
         }},
        {"zero-bit indices past the limit",
         [](CompressedMesh& c)
         {
             // This count divides by 3, so the check for whole triangles lets it through, and with
             // 0 bits it needs no data. Accepted, it would call for almost 8 GiB of 16-bit
             // indices.
             c.m_Triangles.m_NumItems = 0xFFFFFFFFu;
             c.m_Triangles.m_BitSize = 0;
             c.m_Triangles.m_Data.clear();
         }},
        {"an index at the vertex count",
         [](CompressedMesh& c)
         {
             // The vertices are numbered 0 to 11, so 12 is the smallest index out of range.
             const uint16_t indices[3] = {0, 1, static_cast<uint16_t>(kVertexCount)};
             c.m_Triangles.PackInts(indices, 3);
         }},
        {"a bone index at the bind-pose count",
         [](CompressedMesh& c)
         {
             std::vector<uint32_t> bones(c.m_BoneIndices.m_NumItems);
             c.m_BoneIndices.UnpackInts(bones.data());
             // Three bind poses allow bones 0 to 2. Only the last index is changed, so the check
             // has to reach the end of the array.
             bones.back() = 3;
             c.m_BoneIndices.PackInts(bones.data(), bones.size());
         }},
        {"bone indices running out",
         [](CompressedMesh& c)
         {
             std::vector<uint32_t> bones(c.m_BoneIndices.m_NumItems);
             c.m_BoneIndices.UnpackInts(bones.data());
             // The twelve vertices use 3 * (1 + 2 + 4 + 4) = 33 bone indices. With 32, the last
             // vertex finds none for its fourth influence.
             c.m_BoneIndices.PackInts(bones.data(), bones.size() - 1);
         }},
        {"weights ending before the last vertex",
         [](CompressedMesh& c)
         {
             // A single 31 completes vertex 0 and leaves eleven vertices without weights.
             const uint32_t weights[1] = {31};
             c.m_Weights.PackInts(weights, 1);
         }},
        {"more weights than three per vertex",
         [](CompressedMesh& c)
         {
             // Three for each vertex is the most that can be used, 36 in all. This array holds 37.
             std::vector<uint32_t> weights(3 * kVertexCount + 1, 1);
             c.m_Weights.PackInts(weights.data(), weights.size());
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CompressedMesh damaged = good;
        c.damage(damaged);
        Mesh& mesh = Make<Mesh>();
        // The mesh starts full, so the checks for emptiness show that a failed unpack clears what
        // was there. It also provides the bind poses that the bone indices are checked against.
        Fill(mesh, s);
        CapturedLines lines;
        EXPECT_FALSE(UnpackMeshChannels(damaged, mesh));
        // Exactly one report, however far the unpacking got before it failed.
        EXPECT_EQ(lines.Count("The compressed mesh data is corrupted"), 1);
        EXPECT_EQ(mesh.GetVertexCount(), 0u);
        EXPECT_TRUE(mesh.GetIndexBuffer().empty());
        EXPECT_TRUE(mesh.GetBoneWeights().empty());
        // The bind poses go too, although they came from the mesh and not from the compressed
        // data.
        EXPECT_TRUE(mesh.GetBindposes().empty());
    }

    // The undamaged data goes through, bind poses as the mesh holds them.
    Mesh& mesh = Make<Mesh>();
    mesh.SetBindposes(s.bindPoses.data(), s.bindPoses.size());
    // Shows that the refusals above come from the damage and not from the data the copies were
    // made of.
    EXPECT_TRUE(UnpackMeshChannels(good, mesh));
}

// The names, types and order here describe the stored layout, so renaming or moving a member of
// the compressed mesh fails this test.
TEST_F(CompressedMeshTest, TheTypeTreeNamesEveryPackedMemberAsAPackedBitVector)
{
    CompressedMeshAsset& asset = Make<CompressedMeshAsset>();
    TypeTree tree;
    GenerateTypeTree(asset, tree, 0);
    // The asset transfers its mesh after the base fields, so it is the last child.
    const TypeTree& compressed = *tree.m_Children.back();
    EXPECT_EQ(std::string(compressed.m_Type.c_str()), "CompressedMesh");
    EXPECT_EQ(FieldsOf(compressed),
              (std::vector<std::string>{
                  "m_Vertices:PackedBitVector", "m_UV:PackedBitVector", "m_BindPoses:PackedBitVector",
                  "m_Normals:PackedBitVector", "m_Tangents:PackedBitVector", "m_Weights:PackedBitVector",
                  "m_NormalSigns:PackedBitVector", "m_TangentSigns:PackedBitVector", "m_BoneIndices:PackedBitVector",
                  "m_Triangles:PackedBitVector", "m_Colors:PackedBitVector"}));
    // Child 0 is m_Vertices, an array of packed floats, which needs a range and a start to turn
    // its whole numbers back into values.
    EXPECT_EQ(FieldsOf(*compressed.m_Children[0]),
              (std::vector<std::string>{"m_NumItems:unsigned int", "m_Range:float", "m_Start:float", "m_Data:vector",
                                        "m_BitSize:UInt8"}));
    // Child 5 is m_Weights, an array of packed integers. It has the same type name but no range or
    // start, so the type name alone does not tell the two layouts apart.
    EXPECT_EQ(FieldsOf(*compressed.m_Children[5]),
              (std::vector<std::string>{"m_NumItems:unsigned int", "m_Data:vector", "m_BitSize:UInt8"}));
    // Goes from m_Vertices to its m_Data, the fourth field, and on to the array node inside the
    // vector. That node's second child describes one element, here a byte.
    const TypeTree& data = *compressed.m_Children[0]->m_Children[3]->m_Children[0];
    EXPECT_EQ(std::string(data.m_Children[1]->m_Type.c_str()), "UInt8");
}
