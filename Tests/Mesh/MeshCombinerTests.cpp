// Mesh combining: the warnings and errors of the validation, copies without matrices, normal matrices of
// uniform and non-uniform scale, default channels for instances that lack them, merged and per-instance
// submeshes with mirrored winding, re-based bone indices, and results 16-bit indices cannot address.

#include "Runtime/Core/Objects/EditorExtension.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshCombiner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "MeshObjectTest.h"
#include "MeshTestSupport.h"

namespace
{
// The fixture builds small readable meshes and wraps them as combine instances, so a test states
// only what differs: a channel, a matrix or a submesh index. Each test passes the instances to
// CombineMeshes and reads the target back through the mesh's getters. Vertices of the target
// follow the order of the instances, three per triangle, which is why the tests find the second
// instance's copy from vertex 3 on.
class MeshCombinerTest : public MeshObjectTest
{
  protected:
    // The name is needed because the expected log messages contain it, as in "for mesh second".
    Mesh& NewMesh(const char* name)
    {
        // The qualified call is required: this overload hides the base's NewMesh, so an
        // unqualified call without arguments would not compile.
        Mesh& mesh = MeshObjectTest::NewMesh();
        mesh.SetName(name);
        return mesh;
    }
    // A triangle with normals along +z and tangents along +x; colours when asked.
    Mesh& Triangle(const char* name, bool colors = false)
    {
        Mesh& mesh = NewMesh(name);
        const Vector3f positions[] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
        // The first normal is not of unit length, so renormalising shows.
        const Vector3f normals[] = {Vector3f(0, 0, 2), Vector3f(0, 0, 1), Normalize(Vector3f(1, 1, 1))};
        // The sign in w differs at vertex 1, so a test can see that handedness is carried over per
        // vertex. The third tangent runs along y, so a scale in y changes its length.
        const Vector4f tangents[] = {Vector4f(1, 0, 0, 1), Vector4f(1, 0, 0, -1), Vector4f(0, 1, 0, 1)};
        const Vector2f uv[] = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1)};
        mesh.SetVertices(positions, 3);
        mesh.SetNormals(normals, 3);
        mesh.SetTangents(tangents, 3);
        mesh.SetUv(0, uv, 3);
        if (colors)
        {
            // No value occurs twice, so a single component identifies both vertex and channel: 60
            // can only be the green of vertex 1.
            const ColorRGBA32 c[] = {{10, 20, 30, 40}, {50, 60, 70, 80}, {90, 100, 110, 120}};
            mesh.SetColors32(c, 3);
        }
        const uint32_t indices[] = {0, 1, 2};
        mesh.SetIndices(indices, 3, 0, kMeshTopologyTriangles, 0);
        return mesh;
    }
    // The mesh may be null, which the tests use for instances that must be skipped. The lightmap
    // scale and offset keep their default, and a test that needs them sets them on the returned
    // value.
    static CombineInstance Instance(Mesh* mesh, const Matrix4x4f& transform = Matrix4x4f::identity, int subMesh = 0)
    {
        CombineInstance instance;
        instance.mesh = mesh;
        instance.subMeshIndex = subMesh;
        instance.transform = transform;
        return instance;
    }
    // Only the diagonal and the x translation are written; the other elements stay as the default
    // constructor leaves them. A negative product of the three factors gives a mirroring matrix:
    // Scale(-1, 1, 1) maps x = 0 to 5 and x = 1 to 4.
    static Matrix4x4f Scale(float x, float y, float z)
    {
        Matrix4x4f m;
        m.Get(0, 0) = x;
        m.Get(1, 1) = y;
        m.Get(2, 2) = z;
        m.Get(0, 3) = 5.0f; // a translation, which normals never see
        return m;
    }
};

// A tolerance of 0 demands equal components, which the tests use where values must be copied and
// not computed.
void ExpectVector(const Vector3f& actual, const Vector3f& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}
} // namespace

// The cases form two groups. A null instance or a bad submesh index costs only that instance, and
// the combine goes on with the rest. An unreadable mesh or a target among its own inputs ends the
// call with the target unchanged.
TEST_F(MeshCombinerTest, ValidationWarnsAndSkipsOrStopsBeforeTheDestinationChanges)
{
    struct Case
    {
        const char* name;
        int setup; // 0 null instance, 1 bad submesh, 2 unreadable input, 3 destination among inputs, 4 unreadable
                   // destination
        const char* message;
        bool combined; // the destination was rebuilt
    };
    const Case cases[] = {
        {"null instance", 0, "Combine mesh instance 1 is null.", true},
        {"invalid submesh", 1, "Submesh index 4 is invalid for mesh second.", true},
        {"unreadable input", 2, "Cannot combine mesh that does not allow access: second", false},
        {"destination among the inputs", 3,
         "Cannot combine into a mesh that is also in the CombineInstances input: "
         "target",
         false},
        {"unreadable destination", 4, "Cannot combine into mesh that does not allow access: target", false},
    };
    // The meshes are made anew for every case, since the setups change them, for instance by
    // taking away read access.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Mesh& first = Triangle("first");
        Mesh& second = Triangle("second");
        Mesh& target = Triangle("target", true); // colours, which the combined inputs lack
        // Both instances are valid here; the switch then spoils one thing, so the message can have
        // only one cause.
        CombineInstances instances = {Instance(&first), Instance(&second)};
        switch (c.setup)
        {
        case 0:
            instances[1].mesh = nullptr;
            break;
        case 1:
            instances[1].subMeshIndex = 4;
            break;
        case 2:
            // The first mesh stays readable, yet nothing may be combined: one unreadable input
            // stops the whole call instead of being skipped.
            second.SetIsReadable(false);
            break;
        case 3:
            instances.push_back(Instance(&target));
            break;
        default:
            target.SetIsReadable(false);
            break;
        }
        CapturedLines lines;
        CombineMeshes(instances, target, true, true);
        EXPECT_EQ(lines.Count(c.message), 1);
        // Warned instances are left out (one triangle remains); errors leave the target as it was.
        EXPECT_EQ(target.GetVertexCount(), 3u);
        core::vector<uint32_t> triangles;
        // The indices are read back even from the target marked unreadable in the last case, so
        // this getter has to deliver the data regardless of that mark.
        target.GetTriangles(triangles);
        EXPECT_EQ(triangles, (core::vector<uint32_t>{0, 1, 2}));
        core::vector<ColorRGBA32> colors;
        target.GetColors32(colors);
        // The colours are what tells the outcomes apart. One remaining triangle has the same
        // vertex count and indices as the old target, so the checks above pass in both groups; a
        // rebuilt target has lost its colours, an untouched one still has them.
        EXPECT_EQ(colors.empty(), c.combined);
    }
}

TEST_F(MeshCombinerTest, WithoutMatricesEveryChannelIsCopied)
{
    Mesh& a = Triangle("a");
    Mesh& target = NewMesh("target");
    // Both matrices would visibly move the vertices if they were applied. The second has the
    // determinant -1 * 2 * 1 = -2, so it counts as mirrored.
    CombineMeshes({Instance(&a, Scale(3.0f, 3.0f, 3.0f)), Instance(&a, Scale(-1.0f, 2.0f, 1.0f))}, target, true, false);
    core::vector<Vector3f> positions, normals, inPositions, inNormals;
    core::vector<Vector4f> tangents, inTangents;
    target.GetVertices(positions);
    target.GetNormals(normals);
    target.GetTangents(tangents);
    a.GetVertices(inPositions);
    a.GetNormals(inNormals);
    a.GetTangents(inTangents);
    ASSERT_EQ(positions.size(), 6u);
    // Both instances use the same mesh, so target vertex v must equal source vertex v % 3; vertex
    // 4, for example, is the second copy of vertex 1.
    for (size_t v = 0; v < 6; ++v)
    {
        ExpectVector(positions[v], inPositions[v % 3], 0.0f);
        ExpectVector(normals[v], inNormals[v % 3], 0.0f);
        EXPECT_EQ(tangents[v].w, inTangents[v % 3].w);
    }
    // The winding follows the determinant of the instance's matrix even when the matrices are not applied.
    core::vector<uint32_t> triangles;
    target.GetTriangles(triangles);
    // The second triangle would be 3, 4, 5 after adding its base vertex 3; the negative
    // determinant reverses it to 5, 4, 3.
    EXPECT_EQ(triangles, (core::vector<uint32_t>{0, 1, 2, 5, 4, 3}));
}

TEST_F(MeshCombinerTest, UniformScaleKeepsUnitNormalsAndNonUniformScaleRenormalises)
{
    struct Case
    {
        const char* name;
        Matrix4x4f matrix;
    };
    // Together the two matrices reach both ways of transforming normals: one shared factor that
    // can be divided out, and factors that differ per axis.
    const Case cases[] = {{"uniform 2", Scale(2.0f, 2.0f, 2.0f)}, {"(1, 2, 1)", Scale(1.0f, 2.0f, 1.0f)}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Mesh& a = Triangle("a");
        Mesh& target = NewMesh("target");
        CombineMeshes({Instance(&a, c.matrix)}, target, true, true);
        core::vector<Vector3f> positions, normals;
        core::vector<Vector4f> tangents;
        target.GetVertices(positions);
        target.GetNormals(normals);
        target.GetTangents(tangents);
        ASSERT_EQ(normals.size(), 3u);
        // Positions take the full matrix with its translation: (1, 0, 0) goes to (7, 0, 0) under
        // the uniform scale and to (6, 0, 0) under the other.
        ExpectVector(positions[1], c.matrix.MultiplyPoint3(Vector3f(1, 0, 0)));
        // The slanted normal: by the matrix divided by 2 (uniform) or by the inverse transpose, renormalised.
        const Vector3f n = Normalize(Vector3f(1, 1, 1));
        // The inverse transpose of the scale (1, 2, 1) is (1, 1/2, 1). The direction (1, 1, 1)
        // becomes (1, 0.5, 1) with length 1.5, so the unit normal expected is (2/3, 1/3, 2/3).
        const Vector3f expected =
            c.matrix.Get(1, 1) == c.matrix.Get(0, 0) ? n : Normalize(Vector3f(n.x, n.y / 2.0f, n.z));
        ExpectVector(normals[2], expected);
        EXPECT_NEAR(Magnitude(normals[2]), 1.0f, 1e-5f);
        // Only the non-uniform scale renormalises: the longer normal keeps its length under uniform scale.
        EXPECT_NEAR(normals[0].z, c.matrix.Get(1, 1) == c.matrix.Get(0, 0) ? 2.0f : 1.0f, 1e-5f);
        // Both matrices stretch this tangent to (0, 2, 0), so the combiner has to bring it back to
        // unit length in either case.
        ExpectVector(Vector3f(tangents[2].x, tangents[2].y, tangents[2].z), Vector3f(0, 1, 0));
        // Neither scale mirrors, and the handedness in w must come through as it was set.
        EXPECT_EQ(tangents[1].w, -1.0f);
    }
}

TEST_F(MeshCombinerTest, InstancesWithoutAChannelGetItsDefault)
{
    Mesh& colored = Triangle("colored", true);
    // This mesh gets positions and indices only, so every other channel of its vertices in the
    // target has to come from a default.
    Mesh& plain = NewMesh("plain");
    const Vector3f positions[] = {Vector3f(0, 0, 0), Vector3f(0, 0, 1), Vector3f(1, 0, 0)};
    plain.SetVertices(positions, 3);
    const uint32_t indices[] = {0, 1, 2};
    plain.SetIndices(indices, 3, 0, kMeshTopologyTriangles, 0);
    Mesh& target = NewMesh("target");
    // One instance with a channel is enough for the target to have it for all six vertices; the
    // plain instance's part is then filled in.
    CombineMeshes({Instance(&colored), Instance(&plain)}, target, true, true);
    core::vector<ColorRGBA32> colors;
    core::vector<Vector3f> normals;
    core::vector<Vector4f> tangents;
    core::vector<Vector2f> uv;
    target.GetColors32(colors);
    target.GetNormals(normals);
    target.GetTangents(tangents);
    target.GetUv(0, uv);
    ASSERT_EQ(colors.size(), 6u);
    // The instance that has the channel keeps its own values, here the green of its second vertex.
    EXPECT_EQ(colors[1].g, 60);
    // Vertices 3 to 5 are the plain instance's. They get opaque white, a normal along +y, the
    // tangent (1, 0, 0, 1) and texture coordinates at zero.
    for (size_t v = 3; v < 6; ++v)
    {
        EXPECT_EQ(colors[v].r, 255);
        EXPECT_EQ(colors[v].a, 255);
        ExpectVector(normals[v], Vector3f(0, 1, 0), 0.0f);
        EXPECT_EQ(tangents[v].x, 1.0f);
        EXPECT_EQ(tangents[v].w, 1.0f);
        EXPECT_EQ(uv[v].x, 0.0f);
    }
}

TEST_F(MeshCombinerTest, UnmergedInstancesGetOneSubmeshEachAndMirroredOnesAreReversed)
{
    Mesh& a = Triangle("a");
    Mesh& target = NewMesh("target");
    CapturedLines lines;
    // The null instance sits in the middle on purpose: submesh i has to stay instance i, so
    // skipping must leave an empty submesh and not move the mirrored one down to 1.
    CombineMeshes({Instance(&a), Instance(nullptr), Instance(&a, Scale(-1.0f, 1.0f, 1.0f))}, target, false, true);
    EXPECT_EQ(lines.Count("Combine mesh instance 1 is null."), 1);
    ASSERT_EQ(target.GetSubMeshCount(), 3u);
    core::vector<uint32_t> triangles;
    target.GetTriangles(triangles, 0);
    EXPECT_EQ(triangles, (core::vector<uint32_t>{0, 1, 2}));
    target.GetTriangles(triangles, 1);
    // The vector still held submesh 0's indices before this call, so an empty result also depends
    // on the getter replacing the old content.
    EXPECT_TRUE(triangles.empty());
    target.GetTriangles(triangles, 2);
    // The base vertex is 3, since the null instance added no vertices; 3, 4, 5 is then reversed
    // because the scale in x is negative.
    EXPECT_EQ(triangles, (core::vector<uint32_t>{5, 4, 3}));
    EXPECT_EQ(target.GetVertexCount(), 6u);
    // The bounds take the combined vertices (the mirrored copy lies at x 4 to 5).
    EXPECT_NEAR(target.GetBounds().GetMax().x, 5.0f, 1e-5f);
}

TEST_F(MeshCombinerTest, SkinnedInstancesAppendTheirBindPosesAndShiftTheirBoneIndices)
{
    Mesh& first = Triangle("first");
    Mesh& second = Triangle("second");
    Mesh& rigid = Triangle("rigid");
    std::vector<BoneInfluence> skin(3);
    // The vertices use bones 0, 1, 0. The other three influences stay at their defaults, which the
    // check on boneIndex[1] below relies on.
    for (int v = 0; v < 3; ++v)
    {
        skin[v].weight[0] = 1.0f;
        skin[v].boneIndex[0] = v % 2;
    }
    std::vector<Matrix4x4f> poses(2);
    for (Mesh* mesh : {&first, &second})
    {
        mesh->SetBoneWeights(skin.data(), skin.size());
        mesh->SetBindposes(poses.data(), poses.size());
    }
    // Only the first mesh gets name hashes, although both have two bind poses. The target must
    // still have one hash per pose, so the second mesh's places are filled with 0.
    const uint32_t hashes[] = {7, 8};
    first.SetBoneNameHashes(hashes, 2);
    first.SetRootBoneNameHash(7);
    // A different root hash on the later mesh shows which instance the target takes it from.
    second.SetRootBoneNameHash(99);
    Mesh& target = NewMesh("target");
    // The target's vertices are 0 to 2 from first, 3 to 5 from rigid and 6 to 8 from second. The
    // null instance adds neither vertices nor poses.
    CombineMeshes({Instance(nullptr), Instance(&first), Instance(&rigid), Instance(&second)}, target, true, true);
    const core::vector<BoneInfluence>& weights = target.GetBoneWeights();
    ASSERT_EQ(weights.size(), 9u);
    EXPECT_EQ(weights[1].boneIndex[0], 1);
    EXPECT_EQ(weights[3].weight[0], 0.0f); // the rigid instance carries no weights
    // The shift is the number of bind poses appended so far: 2 from first and none from rigid.
    // Bone 0 becomes 2 here, and bone 1 becomes 3 on the next vertex.
    EXPECT_EQ(weights[6].boneIndex[0], 2);
    EXPECT_EQ(weights[7].boneIndex[0], 3);
    EXPECT_EQ(weights[7].boneIndex[1], 2); // every index shifts, also those of zero weight
    EXPECT_EQ(target.GetBindposes().size(), 4u);
    EXPECT_EQ(target.GetBoneNameHashes(), (core::vector<uint32_t>{7, 8, 0, 0}));
    // The root bone's hash is the first usable instance's, past the null one.
    EXPECT_EQ(target.GetRootBoneNameHash(), 7u);
}

TEST_F(MeshCombinerTest, AResultBeyondSixteenBitIndicesIsRefusedUntouched)
{
    Mesh& big = NewMesh("big");
    // Only the number of vertices matters, so they all lie at the origin. Two instances make
    // 80000, more than the 65535 that are allowed.
    std::vector<Vector3f> positions(40000, Vector3f(0, 0, 0));
    big.SetVertices(positions.data(), positions.size());
    const uint32_t indices[] = {0, 1, 2};
    big.SetIndices(indices, 3, 0, kMeshTopologyTriangles, 0);
    Mesh& target = Triangle("target");
    CapturedLines lines;
    CombineMeshes({Instance(&big), Instance(&big)}, target, true, true);
    EXPECT_EQ(lines.Count("Cannot combine meshes into target"), 1);
    // The refused call must leave the target's own triangle in place, as the validation errors do.
    EXPECT_EQ(target.GetVertexCount(), 3u);
    // Exactly the limit combines.
    Mesh& fits = NewMesh("fits");
    // The remaining 25535 vertices bring the sum to exactly 65535.
    std::vector<Vector3f> rest(65535 - 40000, Vector3f(1, 0, 0));
    fits.SetVertices(rest.data(), rest.size());
    fits.SetIndices(indices, 3, 0, kMeshTopologyTriangles, 0);
    CombineMeshes({Instance(&big), Instance(&fits)}, target, true, true);
    EXPECT_EQ(target.GetVertexCount(), 65535u);
    core::vector<uint32_t> triangles;
    target.GetTriangles(triangles);
    // The second triangle is re-based by the 40000 vertices before it, which still fits 16 bits.
    EXPECT_EQ(triangles, (core::vector<uint32_t>{0, 1, 2, 40000, 40001, 40002}));
}

TEST_F(MeshCombinerTest, ALightmapScaleAndOffsetMovesTheSecondTextureCoordinates)
{
    Mesh& a = Triangle("a");
    Mesh& target = NewMesh("target");
    // Only the second instance gets a scale and offset, so both ways of filling the second set are
    // checked in one target.
    CombineInstance moved = Instance(&a);
    moved.lightmapScaleOffset = Vector4f(0.5f, 0.25f, 0.1f, 0.2f);
    CombineMeshes({Instance(&a), moved}, target, true, true);
    core::vector<Vector2f> uv1;
    target.GetUv(1, uv1);
    ASSERT_EQ(uv1.size(), 6u);
    EXPECT_EQ(uv1[1].x, 1.0f); // copied from the first set
    // x and y of the vector scale, z and w offset. Vertex 4 is the moved copy of (1, 0), giving u
    // = 0.6; vertex 5 is that of (0, 1), giving v = 0.45.
    EXPECT_FLOAT_EQ(uv1[4].x, 1.0f * 0.5f + 0.1f);
    EXPECT_FLOAT_EQ(uv1[5].y, 1.0f * 0.25f + 0.2f);
}
