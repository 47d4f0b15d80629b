// The mesh asset without a device: users told in list order, run-time IDs, default channels of grown
// meshes, colour conversion, index and submesh edits, bounds and normals, the skin caches, and data that
// does not agree with itself (as loaded files may hold) read without leaving the arrays.

#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshIDPool.h"
#include "Tests/Mesh/MeshTestSupport.h"
#include "Tests/Support/TestClassRegistration.h"
#include "Tests/Support/TestMessageHandlers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
// An object in a mesh's user list that records what it is told (class ID of the mesh renderer).
class MeshUserProbe : public NamedObject
{
    ZORVA_DECLARE_OBJECT_CLASS(MeshUserProbe, NamedObject, 23, false)
  public:
    // The node is built with this object as its owner, which is how a message sent along the
    // mesh's user list finds its way to the probe.
    explicit MeshUserProbe(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault)
        : NamedObject(label, mode), node(this)
    {
    }
    static void RegisterClass() { RegisterObjectClass<MeshUserProbe>(); }

    MeshUserNode node;
    bool unlinkWhenTold = false;
};

// The log lives outside the fixture because RecordMessage is a plain function with no access to
// the test object. It outlives each test, so SetUp has to empty it.
std::vector<std::string>& Heard()
{
    static std::vector<std::string> s_Heard;
    return s_Heard;
}

// Adds a line such as "b OnDidModifyMesh mesh" to the log: receiver, message, and whether the data
// carried a value. Unlinking happens after the line is logged, while the mesh is still going
// through its users.
void RecordMessage(Object* receiver, int messageID, MessageData& data)
{
    // Valid because the handler table is made for the probe's class ID.
    MeshUserProbe* probe = static_cast<MeshUserProbe*>(receiver);
    Heard().push_back(std::string(probe->GetName()) + " " + GetMessageName(messageID) + " " +
                      (data.value == 0 ? "null" : "mesh"));
    if (probe->unlinkWhenTold)
        probe->node.Unlink();
}

// Sets up its own classes and a message table, which the probes need in order to hear the meshes.
// Objects are kept newest first, and that order is also the order of destruction.
class MeshTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        InitializeObjectModuleWithClasses(
            {ClassRegistrationOf<NamedObject>(), ClassRegistrationOf<Mesh>(), ClassRegistrationOf<MeshUserProbe>()});
        // Created after the classes are registered and destroyed before the module is cleaned up,
        // the reverse order.
        CreateTestMessageHandlerTable(MeshUserProbe::kClassID, &RecordMessage,
                                      {&kDidModifyMesh, &kDidModifyBounds, &kDidDeleteMesh});
        Heard().clear();
    }
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DestroySingleObject(object);
        // Must come after the objects are gone, because destroying a mesh still sends a message to
        // the users it has left.
        DestroyMessageHandlerTable();
        CleanupObjectModule();
    }

    // Makes and names an object and leaves it to TearDown. Putting new objects at the front
    // destroys probes before a mesh made earlier, so a test makes its mesh first.
    template <class T> T& Make(const char* name = "")
    {
        T* object = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        object->SetName(name);
        m_Objects.insert(m_Objects.begin(), object); // users go before the meshes they use
        return *object;
    }
    Mesh& MakeMesh()
    {
        Mesh& mesh = Make<Mesh>("mesh");
        // Waking the mesh is what gives it the run-time ID that a later test checks.
        mesh.AwakeAfterLoad(4);
        return mesh;
    }

    // A test that destroys an object itself must also take it out of this list, or TearDown would
    // destroy it a second time.
    std::vector<Object*> m_Objects;
};

// n points at x = 0, 1, 2 and so on with the same y. Row(5) spans 0 to 4, so its bounds have
// centre 2 and extent 2 in x.
std::vector<Vector3f> Row(int n, float y = 0.0f)
{
    std::vector<Vector3f> v;
    for (int i = 0; i < n; ++i)
        v.emplace_back(static_cast<float>(i), y, 0.0f);
    return v;
}

TEST_F(MeshTest, UsersHearEveryChangeInListOrderAndMayLeaveWhileTold)
{
    Mesh& mesh = MakeMesh();
    MeshUserProbe& a = Make<MeshUserProbe>("a");
    MeshUserProbe& b = Make<MeshUserProbe>("b");
    MeshUserProbe& c = Make<MeshUserProbe>("c");
    mesh.AddUser(a.node);
    mesh.AddUser(b.node);
    mesh.AddUser(c.node);
    // Adding a node that is already linked does not list it twice: the order becomes b, c, a.
    mesh.AddUser(a.node); // moves a to the end

    const std::vector<Vector3f> vertices = Row(3);
    mesh.SetVertices(vertices.data(), vertices.size());
    // Two full rounds: all users hear of the changed mesh before any hears of the bounds. The
    // bounds round happens because the vertex count went from 0 to 3.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"b OnDidModifyMesh mesh", "c OnDidModifyMesh mesh",
                                                 "a OnDidModifyMesh mesh", "b OnDidModifyMeshBounds mesh",
                                                 "c OnDidModifyMeshBounds mesh", "a OnDidModifyMeshBounds mesh"}));
    Heard().clear();
    // b leaves the list from inside its own message. c and a must still be told, so the mesh's
    // walk may not depend on the current node staying linked.
    b.unlinkWhenTold = true;
    mesh.RecalculateBounds();
    EXPECT_EQ(Heard(), (std::vector<std::string>{"b OnDidModifyMeshBounds mesh", "c OnDidModifyMeshBounds mesh",
                                                 "a OnDidModifyMeshBounds mesh"}));
    EXPECT_FALSE(b.node.IsLinked());
    Heard().clear();
    DestroySingleObject(&mesh);
    // Only the pointer value is compared here; the mesh itself is already gone.
    m_Objects.erase(std::find(m_Objects.begin(), m_Objects.end(), &mesh));
    EXPECT_EQ(Heard(), (std::vector<std::string>{"c OnDidModifyMeshDelete mesh", "a OnDidModifyMeshDelete mesh"}));
}

// Needs no fixture, since the pool works without the object module. Returned IDs come back last
// in, first out, before the counter moves on.
TEST(MeshIDPool, HandsOutCountingIdsAndReusesTheLastReturnedFirst)
{
    MeshIDPool pool;
    EXPECT_EQ(pool.Take(), 1);
    EXPECT_EQ(pool.Take(), 2);
    EXPECT_EQ(pool.Take(), 3);
    pool.Return(2);
    pool.Return(3);
    // Zero stands for no ID, so returning it changes nothing; the next Take gives 3 and not 0.
    pool.Return(0);
    EXPECT_EQ(pool.Take(), 3);
    EXPECT_EQ(pool.Take(), 2);
    // Both returned IDs are in use again, so the counter carries on after 3.
    EXPECT_EQ(pool.Take(), 4);
}

TEST_F(MeshTest, MeshesTakeARunTimeIdWhenAwakeAndGiveItBack)
{
    Mesh& first = MakeMesh();
    const int id = first.GetMeshID();
    EXPECT_NE(id, 0);
    DestroySingleObject(&first);
    // The destroyed mesh was the only object, so it is the first entry.
    m_Objects.erase(m_Objects.begin());
    // The ID given back last is the next one handed out, so the new mesh receives the old mesh's
    // ID.
    EXPECT_EQ(MakeMesh().GetMeshID(), id);
}

TEST_F(MeshTest, GrownMeshesGetDefaultChannelsAndSettersCheckTheirCounts)
{
    Mesh& mesh = MakeMesh();
    const std::vector<Vector3f> two = Row(2);
    mesh.SetVertices(two.data(), two.size());
    const ColorRGBA32 red[2] = {{255, 0, 0, 255}, {255, 0, 0, 255}};
    mesh.SetColors32(red, 2);
    const Vector2f uv[2] = {Vector2f(0.25f, 0.5f), Vector2f(0.75f, 1.0f)};
    mesh.SetUv(0, uv, 2);
    mesh.SetUv(1, uv, 2);
    const std::vector<Vector3f> four = Row(4, 1.0f);
    // Growing from two to four vertices keeps channel values for vertices 0 and 1 and fills in 2
    // and 3: vertex 1 stays red with green 0, while vertex 3 gets the default colour.
    mesh.SetVertices(four.data(), four.size());
    core::vector<ColorRGBA32> colors;
    mesh.GetColors32(colors);
    ASSERT_EQ(colors.size(), 4u);
    EXPECT_EQ(colors[1].g, 0);
    EXPECT_EQ(colors[3].g, 255); // opaque white
    EXPECT_EQ(colors[3].a, 255);
    core::vector<Vector2f> uv0, uv1;
    mesh.GetUv(0, uv0);
    mesh.GetUv(1, uv1);
    EXPECT_EQ(uv0[3].x, 0.0f);
    EXPECT_EQ(uv1[1].x, 0.75f);
    EXPECT_EQ(uv1[3].x, uv0[3].x);

    CapturedLines lines;
    const Vector3f normals[3] = {};
    // Three normals for four vertices: the call is refused as a whole, so the channel is not even
    // created.
    mesh.SetNormals(normals, 3);
    EXPECT_EQ(lines.Count("Mesh.normals is out of bounds. The supplied array needs to be the same size as the "
                          "Mesh.vertices array."),
              1);
    EXPECT_EQ(mesh.GetAvailableChannels() & (1u << kVertexChannelNormal), 0u);
    mesh.SetUv(1, nullptr, 0); // an empty array removes the channel
    EXPECT_EQ(mesh.GetAvailableChannels() & (1u << kVertexChannelTexCoord1), 0u);

    // One more than the largest accepted count; the mesh keeps its four vertices. The 65535 tried
    // next is the last count that passes.
    const std::vector<Vector3f> tooMany(65536);
    mesh.SetVertices(tooMany.data(), tooMany.size());
    EXPECT_EQ(lines.Count("Mesh.vertices is too large. A mesh may not have more than 65000 vertices."), 1);
    EXPECT_EQ(mesh.GetVertexCount(), 4u);
    const std::vector<Vector3f> most(65535);
    mesh.SetVertices(most.data(), most.size());
    EXPECT_EQ(mesh.GetVertexCount(), 65535u);
}

TEST_F(MeshTest, FloatColoursAreClampedAndRounded)
{
    Mesh& mesh = MakeMesh();
    const std::vector<Vector3f> one = Row(1);
    mesh.SetVertices(one.data(), 1);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // One component for each case: below zero gives 0, 0.2 * 255 gives 51, above one gives 255,
    // and NaN gives 0 instead of an undefined conversion.
    const ColorRGBAf color(-0.5f, 0.2f, 1.5f, nan);
    mesh.SetColors(&color, 1);
    core::vector<ColorRGBA32> bytes;
    mesh.GetColors32(bytes);
    ASSERT_EQ(bytes.size(), 1u);
    EXPECT_EQ(bytes[0].r, 0);
    EXPECT_EQ(bytes[0].g, 51);
    EXPECT_EQ(bytes[0].b, 255);
    EXPECT_EQ(bytes[0].a, 0);
    core::vector<ColorRGBAf> floats;
    mesh.GetColors(floats);
    // Colours are held as bytes, so the float read back is the stored byte over 255, not the
    // number passed in.
    EXPECT_EQ(floats[0].g, 51 / 255.0f);
}

TEST_F(MeshTest, IndexEditsCheckTheirInputAndKeepSubmeshesContiguous)
{
    Mesh& mesh = MakeMesh();
    const std::vector<Vector3f> vertices = Row(6);
    mesh.SetVertices(vertices.data(), vertices.size());
    EXPECT_EQ(mesh.GetSubMeshCount(), 1u);
    const uint32_t tri[6] = {0, 1, 2, 2, 3, 4};
    const uint32_t quad[4] = {1, 2, 3, 4};
    const uint32_t bad[3] = {0, 1, 6};
    mesh.SetSubMeshCount(2);
    ASSERT_TRUE(mesh.SetIndices(tri, 6, 0, kMeshTopologyTriangles, kMeshIndicesDirtyCollision));
    ASSERT_TRUE(mesh.SetIndices(quad, 4, 1, kMeshTopologyQuads, kMeshIndicesDirtyCollision));
    // Submesh 0 has six indices of two bytes each, so submesh 1 starts at byte 12.
    EXPECT_EQ(mesh.GetSubMeshFast(1).firstByte, 12u);
    // The smallest index of the quad is 1 and the largest 4, so its range starts at vertex 1 and
    // covers four vertices.
    EXPECT_EQ(mesh.GetSubMeshFast(1).firstVertex, 1u);
    EXPECT_EQ(mesh.GetSubMeshFast(1).vertexCount, 4u);
    // Shrinking submesh 0 moves submesh 1 down.
    ASSERT_TRUE(mesh.SetIndices(tri, 3, 0, kMeshTopologyTriangles, kMeshIndicesDirtyCollision));
    EXPECT_EQ(mesh.GetSubMeshFast(1).firstByte, 6u);
    core::vector<uint32_t> out;
    mesh.GetTriangles(out);
    // Submeshes are joined in order and quads are split: 1, 2, 3, 4 becomes the triangles 1, 2, 3
    // and 1, 3, 4. GetIndices below returns the quad as it was given.
    EXPECT_EQ(out, (core::vector<uint32_t>{0, 1, 2, 1, 2, 3, 1, 3, 4}));
    mesh.GetIndices(out, 1);
    EXPECT_EQ(out, (core::vector<uint32_t>{1, 2, 3, 4}));
    // One triangle plus a quad that counts as two.
    EXPECT_EQ(mesh.GetPrimitiveCount(), 3u);

    struct Refused
    {
        const void* source;
        uint32_t count;
        uint32_t subMesh;
        int topology;
        const char* message;
    };
    // Each row breaks a single rule: no source, submesh 2 of two, four indices for triangles, and
    // index 6 with only six vertices.
    const Refused refused[] = {
        {nullptr, 3, 0, kMeshTopologyTriangles, "failed setting triangles. triangles is NULL"},
        {tri, 3, 2, kMeshTopologyTriangles, "Failed setting triangles. Submesh index is out of bounds."},
        {tri, 4, 0, kMeshTopologyTriangles,
         "Failed setting triangles. The number of supplied triangle indices must be a multiple of 3."},
        {bad, 3, 0, kMeshTopologyTriangles,
         "Failed setting triangles. Some indices are referencing out of bounds vertices."},
    };
    for (const Refused& r : refused)
    {
        SCOPED_TRACE(r.message);
        // Made anew for each row, so the count of one belongs to that row. It must end before the
        // capture that follows the loop begins.
        CapturedLines lines;
        EXPECT_FALSE(mesh.SetIndices(r.source, r.count, r.subMesh, r.topology, 0));
        EXPECT_EQ(lines.Count(r.message), 1);
        mesh.GetTriangles(out);
        // The triangle and the split quad are still there, so a refused edit has left the index
        // data alone.
        EXPECT_EQ(out.size(), 9u);
    }
    // Lines are not checked for a multiple of three; their triangles are refused.
    EXPECT_TRUE(mesh.SetIndices(quad, 4, 1, kMeshTopologyLines, 0));
    CapturedLines lines;
    mesh.GetTriangles(out, 1);
    // A refused read empties the output, which still held the nine indices of the last
    // GetTriangles call.
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(lines.Count("Failed getting triangles. Submesh topology is lines or points."), 1);
    mesh.GetTriangles(out, 5);
    EXPECT_EQ(lines.Count("Failed getting triangles. Submesh index is out of bounds."), 1);
    mesh.GetIndices(out, 5);
    EXPECT_EQ(lines.Count("Failed getting indices. Submesh index is out of bounds."), 1);

    // Fewer vertices than the indices reference are refused.
    const std::vector<Vector3f> three = Row(3);
    // The highest index in use is 4, so at least five vertices are needed and three are refused.
    mesh.SetVertices(three.data(), three.size());
    EXPECT_EQ(lines.Count("Mesh.vertices is too small. The supplied vertex array has less vertices than are "
                          "referenced by the triangles array."),
              1);
    EXPECT_EQ(mesh.GetVertexCount(), 6u);
}

TEST_F(MeshTest, BoundsFollowCountChangesSubmeshCountsAndRecalculation)
{
    Mesh& mesh = MakeMesh();
    const std::vector<Vector3f> vertices = Row(5);
    mesh.SetVertices(vertices.data(), vertices.size());
    EXPECT_EQ(mesh.GetBounds().GetCenter().x, 2.0f);
    EXPECT_EQ(mesh.GetBounds().GetExtent().x, 2.0f);
    const uint32_t tri[3] = {2, 3, 4};
    mesh.SetIndices(tri, 3, 0, kMeshTopologyTriangles, 0);
    // The submesh uses the vertices at x = 2, 3 and 4, so its box is centred at 3 while the mesh's
    // is centred at 2.
    EXPECT_EQ(mesh.GetSubMeshFast(0).localAABB.GetCenter().x, 3.0f);

    // The same count again moves nothing until RecalculateBounds.
    const std::vector<Vector3f> moved = Row(5, 4.0f);
    // Bounds follow a change of the vertex count, not of the positions. Code that moves vertices
    // without changing their number has to call RecalculateBounds itself.
    mesh.SetVertices(moved.data(), moved.size());
    EXPECT_EQ(mesh.GetBounds().GetCenter().y, 0.0f);
    mesh.RecalculateBounds();
    EXPECT_EQ(mesh.GetBounds().GetCenter().y, 4.0f);
    EXPECT_EQ(mesh.GetSubMeshFast(0).localAABB.GetCenter().y, 4.0f);

    mesh.SetSubMeshCount(3);
    // New submeshes are empty and start at the end of the index data, after three 2-byte indices.
    // Their box has zero size instead of being inside out.
    EXPECT_EQ(mesh.GetSubMeshFast(2).firstByte, 6u);
    EXPECT_EQ(mesh.GetSubMeshFast(2).indexCount, 0u);
    EXPECT_EQ(mesh.GetSubMeshFast(2).localAABB.GetExtent().x, 0.0f);

    // Clear keeps the bounds; a new count recomputes them.
    mesh.Clear(true);
    EXPECT_EQ(mesh.GetBounds().GetCenter().y, 4.0f);
    EXPECT_EQ(mesh.GetSubMeshCount(), 1u);
    const std::vector<Vector3f> fresh = Row(2, -2.0f);
    // Clear left no vertices, so two is a new count and the bounds are measured again.
    mesh.SetVertices(fresh.data(), fresh.size());
    EXPECT_EQ(mesh.GetBounds().GetCenter().y, -2.0f);
}

TEST_F(MeshTest, RecalculatedNormalsAreUnitFaceSumsAndZeroForUnusedVertices)
{
    Mesh& mesh = MakeMesh();
    const Vector3f vertices[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(5, 5, 5)};
    mesh.SetVertices(vertices, 4);
    const uint32_t tri[3] = {0, 1, 2};
    mesh.SetIndices(tri, 3, 0, kMeshTopologyTriangles, 0);
    mesh.RecalculateNormals();
    core::vector<Vector3f> normals;
    mesh.GetNormals(normals);
    ASSERT_EQ(normals.size(), 4u);
    // The edges (1, 0, 0) and (0, 1, 0) have the cross product (0, 0, 1), so the triangle's
    // vertices all face along z.
    EXPECT_EQ(normals[0].z, 1.0f);
    EXPECT_EQ(normals[2].z, 1.0f);
    // Vertex 3 is in no triangle, so its sum is zero. Dividing that by its length would give NaN;
    // the normal has to stay zero.
    EXPECT_EQ(normals[3].x, 0.0f);
    EXPECT_EQ(normals[3].z, 0.0f);
}

TEST_F(MeshTest, SkinCachesAndBoneBoundsSkipInfluencesNamingNoBindPose)
{
    Mesh& mesh = MakeMesh();
    const Vector3f vertices[4] = {Vector3f(1, 0, 0), Vector3f(2, 0, 0), Vector3f(3, 0, 0), Vector3f(4, 0, 0)};
    mesh.SetVertices(vertices, 4);
    BoneInfluence skin[4];
    // These weights add up to 2, not 1, which shows further down that the reduced skin is
    // normalised.
    skin[0] = {{0.5f, 1.5f, 0, 0}, {0, 1, 0, 0}};
    skin[1] = {{1, 0, 0, 0}, {-1, 0, 0, 0}}; // a negative bone index
    skin[2] = {{1, 0, 0, 0}, {7, 0, 0, 0}};  // past the bind poses
    skin[3] = {{1, 1, 0, 0}, {1, 3, 0, 0}};  // bone 3 does not exist either
    ASSERT_TRUE(mesh.SetBoneWeights(skin, 4));
    EXPECT_EQ(mesh.GetVertexData().GetStream(1).channelMask, 0u); // positions only: nothing for stream 1
    Matrix4x4f poses[3];
    // Row 1, column 3 is the y translation. The other matrices keep their default, which leaves
    // positions unchanged.
    poses[1].Get(1, 3) = 10.0f; // bone 1 moves y by 10
    mesh.SetBindposes(poses, 3);

    // Each box holds the vertices a bone influences, moved by its bind pose. Bone 0 gets vertex 0.
    // Bone 1 gets vertices 0 and 3, so x runs from 1 to 4 and y is 10. Vertices 1 and 2 name no
    // existing bone and add nothing.
    const core::vector<MinMaxAABB>& bounds = mesh.GetCachedBonesBounds();
    ASSERT_EQ(bounds.size(), 3u);
    EXPECT_EQ(bounds[0].GetMin().x, 1.0f);
    EXPECT_EQ(bounds[0].GetMax().x, 1.0f);
    EXPECT_EQ(bounds[1].GetMin().x, 1.0f);
    EXPECT_EQ(bounds[1].GetMax().x, 4.0f);
    EXPECT_EQ(bounds[1].GetMin().y, 10.0f);
    // An unused bone's box keeps its minimum above its maximum, which is how a reader can tell it
    // is empty.
    EXPECT_GT(bounds[2].GetMin().x, bounds[2].GetMax().x); // no vertex reaches bone 2

    // The highest index found in the skin, whether or not a bind pose exists for it, so it must
    // not be used to index the poses unchecked.
    EXPECT_EQ(mesh.GetMaxBoneIndex(), 7);
    const BoneInfluence2* two = static_cast<const BoneInfluence2*>(mesh.GetSkinInfluence(2));
    ASSERT_NE(two, nullptr);
    // 0.5 and 1.5 are divided by their sum of 2.
    EXPECT_EQ(two[0].weight[0], 0.25f);
    EXPECT_EQ(two[0].weight[1], 0.75f);
    const int32_t* one = static_cast<const int32_t*>(mesh.GetSkinInfluence(1));
    // With a single bone there is no weight to keep, so the cache is one bone index for each
    // vertex. It holds the raw index, here 7.
    EXPECT_EQ(one[2], 7);
    EXPECT_EQ(mesh.GetSkinInfluence(3), nullptr);

    CapturedLines lines;
    EXPECT_FALSE(mesh.SetBoneWeights(skin, 3));
    EXPECT_EQ(lines.Count("Mesh.boneWeights is out of bounds."), 1);
}

TEST_F(MeshTest, IndicesPastTheVerticesAreNeverFollowed)
{
    // Vertex data that no longer covers the indices, as damaged loaded data can be.
    Mesh& mesh = MakeMesh();
    const std::vector<Vector3f> vertices = Row(8);
    mesh.SetVertices(vertices.data(), vertices.size());
    const uint32_t tri[6] = {0, 1, 7, 5, 6, 7};
    mesh.SetIndices(tri, 6, 0, kMeshTopologyTriangles, 0);
    // Shrinks the vertex data directly, because SetVertices would refuse a count below what the
    // indices reference. Indices 5, 6 and 7 now point past the end.
    mesh.GetVertexDataForWriting().Resize(2, mesh.GetAvailableChannels(), GetStaticStreamsLayout(),
                                          GetDefaultChannelsLayout());
    mesh.RecalculateBounds();
    EXPECT_EQ(mesh.GetSubMeshFast(0).localAABB.GetCenter().x, 0.5f); // only indices 0 and 1 are inside
    mesh.RecalculateNormals();
    core::vector<Vector3f> normals;
    mesh.GetNormals(normals);
    // The normals follow the two vertices that remain, although the triangles still name higher
    // ones.
    EXPECT_EQ(normals.size(), 2u);
}
} // namespace

namespace
{
TEST_F(MeshTest, TransformedCopiesRenormaliseNormalsAndKeepTheSourceBounds)
{
    Mesh& source = MakeMesh();
    const Vector3f positions[3] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
    const float s = std::sqrt(0.5f);
    const Vector3f normals[3] = {Vector3f(1, 0, 0), Vector3f(s, s, 0), Vector3f(0, 0, 1)};
    const uint32_t triangles[3] = {0, 1, 2};
    source.SetVertices(positions, 3);
    source.SetNormals(normals, 3);
    source.SetIndices(triangles, 3, 0, kMeshTopologyTriangles, 0);
    Mesh& dest = MakeMesh();
    Matrix4x4f scaleX;
    scaleX.Get(0, 0) = 2.0f;
    // Doubling x halves the x of a normal before it is normalised again, so the slanted normal (s,
    // s, 0) turns towards (0.5, 1, 0) and its x becomes 1 / sqrt(5), about 0.447.
    Mesh::CopyTransformed(dest, source, scaleX);
    core::vector<Vector3f> out;
    dest.GetVertices(out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].x, 2.0f);
    dest.GetNormals(out);
    for (const Vector3f& n : out)
        EXPECT_NEAR(Magnitude(n), 1.0f, 1e-6f);
    EXPECT_NEAR(out[1].x, 1.0f / std::sqrt(5.0f), 1e-6f); // (0.5, 1) normalised
    // The source's centre is at x = 0.5, while the scaled positions would give 1. A caller that
    // needs a box fitting the copy has to recalculate it.
    EXPECT_EQ(dest.GetBounds().GetCenter().x, source.GetBounds().GetCenter().x);
    core::vector<uint32_t> copied;
    dest.GetTriangles(copied);
    EXPECT_EQ(copied, (core::vector<uint32_t>{0, 1, 2}));
}
} // namespace

namespace
{
TEST_F(MeshTest, SubmeshBoundsAreThoseOfTheVerticesTheirIndicesReference)
{
    struct Case
    {
        const char* name;
        std::vector<uint32_t> indices;
    };
    // The gap case separates referenced vertices from a vertex range: 0, 5 and 1 give a z centre
    // of 1.5, while the whole run from 0 to 5 would give 2.5. The single vertex gives a box of
    // zero size.
    const Case cases[] = {
        {"every vertex", {0, 1, 2, 2, 1, 3, 3, 4, 5}},
        {"a run in the middle", {2, 3, 4}},
        {"with a gap", {0, 5, 1}},
        {"one vertex", {4, 4, 4}},
    };
    const Vector3f positions[6] = {Vector3f(-3, 1, 0), Vector3f(5, -2, 1), Vector3f(0, 7, -4),
                                   Vector3f(1, 1, 9),  Vector3f(-8, 0, 2), Vector3f(2, -6, 3)};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Mesh& mesh = MakeMesh();
        mesh.SetVertices(positions, 6);
        mesh.SetIndices(c.indices.data(), static_cast<uint32_t>(c.indices.size()), 0, kMeshTopologyTriangles, 0);
        // Starts out empty, so the first point sets both corners and repeated indices make no
        // difference.
        MinMaxAABB expected;
        for (uint32_t i : c.indices)
            expected.Encapsulate(positions[i]);
        // SetIndices and RecalculateBounds both set the submesh box, and the two have to agree
        // with the same expected box.
        for (int pass = 0; pass < 2; ++pass) // after the indices change, then after RecalculateBounds
        {
            const AABB& box = mesh.GetSubMeshFast(0).localAABB;
            EXPECT_EQ(box.GetCenter().x, AABB(expected).GetCenter().x);
            EXPECT_EQ(box.GetCenter().z, AABB(expected).GetCenter().z);
            EXPECT_EQ(box.GetExtent().y, AABB(expected).GetExtent().y);
            mesh.RecalculateBounds();
        }
    }
}
} // namespace
