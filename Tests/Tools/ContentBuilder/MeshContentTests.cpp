// The built-in meshes made in code: their sizes, unit normals, and triangles that face outwards (clockwise
// seen from outside: cross(b - a, c - a) points away from the shape's axis).

#include "Runtime/Core/Objects/EditorExtension.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Mesh/Mesh.h"
#include "Tests/Support/TestClassRegistration.h"
#include "Tools/ContentBuilder/MeshContent.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Builds each built-in shape into one shared mesh and checks its size, normals and winding from
// the vertex and index data read back. The fixture starts the object module and produces the mesh;
// both tests then walk a table of builder functions and call them on that same mesh. A builder
// therefore has to replace whatever the previous shape left behind. Winding is judged by comparing
// the cross product of two edges with a direction known to point out of the shape, and triangles
// that fail are counted per shape.
class MeshContentTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Mesh has to be registered before Produce asks for it by class ID; its base classes are
        // registered along with it.
        InitializeObjectModuleWithClasses(
            {ClassRegistrationOf<EditorExtension>(), ClassRegistrationOf<NamedObject>(), ClassRegistrationOf<Mesh>()});
        m_Mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    }
    void TearDown() override
    {
        // The mesh goes first, while the object module that it was produced under is still up.
        DestroySingleObject(m_Mesh);
        CleanupObjectModule();
    }
    Mesh* m_Mesh = nullptr;
};
} // namespace

TEST_F(MeshContentTest, EveryShapeHasItsSizeUnitNormalsAndOutwardFacingTriangles)
{
    struct Case
    {
        const char* name;
        void (*build)(Mesh&);
        // Half the size along each axis: the cylinder's (0.5, 1, 0.5) means 1 wide and 2 high.
        Vector3f extent;
        bool flat; // the plane: every face points along +y
    };
    const Case cases[] = {
        {"sphere", &BuildSphereMesh, Vector3f(0.5f, 0.5f, 0.5f), false},
        {"cylinder", &BuildCylinderMesh, Vector3f(0.5f, 1.0f, 0.5f), false},
        {"plane", &BuildPlaneMesh, Vector3f(5.0f, 0.0f, 5.0f), true},
        {"capsule", &BuildCapsuleMesh, Vector3f(0.5f, 1.0f, 0.5f), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.build(*m_Mesh);
        // The test recalculates nothing here, so the builder itself has to leave the bounds up to
        // date.
        const AABB& bounds = m_Mesh->GetBounds();
        EXPECT_NEAR(bounds.GetExtent().x, c.extent.x, 1e-4f);
        EXPECT_NEAR(bounds.GetExtent().y, c.extent.y, 1e-4f);
        EXPECT_NEAR(bounds.GetExtent().z, c.extent.z, 1e-4f);
        EXPECT_NEAR(Magnitude(bounds.GetCenter()), 0.0f, 1e-4f);
        core::vector<Vector3f> positions, normals;
        core::vector<Vector2f> uv;
        m_Mesh->GetVertices(positions);
        m_Mesh->GetNormals(normals);
        m_Mesh->GetUv(0, uv);
        ASSERT_EQ(normals.size(), positions.size());
        ASSERT_EQ(uv.size(), positions.size());
        for (const Vector3f& n : normals)
            EXPECT_NEAR(Magnitude(n), 1.0f, 1e-5f);
        for (const Vector2f& t : uv)
        {
            EXPECT_GE(t.x, 0.0f);
            EXPECT_LE(t.y, 1.0f);
        }
        core::vector<uint32_t> triangles;
        m_Mesh->GetTriangles(triangles);
        // Without this an empty index list would pass, since no triangle would be counted as
        // inward.
        ASSERT_GT(triangles.size(), 0u);
        int inward = 0;
        // Adding 2 to i, rather than subtracting 2 from the unsigned size, avoids wrapping round
        // on a very short list.
        for (size_t i = 0; i + 2 < triangles.size(); i += 3)
        {
            const Vector3f& a = positions[triangles[i]];
            const Vector3f& b = positions[triangles[i + 1]];
            const Vector3f& cc = positions[triangles[i + 2]];
            // For a = (0,0,0), b = (0,0,1), cc = (1,0,0) this gives (0,1,0), a face pointing up.
            // Its length is not normalised, as just the sign of the dot product matters.
            const Vector3f face = Cross(b - a, cc - a);
            const Vector3f centroid = (a + b + cc) / 3.0f;
            // Away from the y axis, or up and down on the caps and poles.
            Vector3f outward = c.flat ? Vector3f(0.0f, 1.0f, 0.0f) : Vector3f(centroid.x, 0.0f, centroid.z);
            // Faces steeper than 45 degrees towards y are judged by which half they lie in. A
            // bottom cap at y = -1 with a face along -y gives a positive product. This relies on
            // the shape being centred on the origin, which the bounds check above covers.
            if (!c.flat && std::fabs(face.y) > std::sqrt(face.x * face.x + face.z * face.z))
                outward = Vector3f(0.0f, centroid.y, 0.0f);
            // A triangle without area has a zero cross product and so counts as inward too.
            if (Dot(face, outward) <= 0.0f)
                ++inward;
        }
        EXPECT_EQ(inward, 0);
    }
}

TEST_F(MeshContentTest, TheCubeQuadAndLightShapesFaceOutwards)
{
    struct Case
    {
        const char* name;
        // A plain function pointer: the lambdas in the table convert to it because they capture
        // nothing, which lets them fix the subdivision level.
        void (*build)(Mesh&);
        // Read for the cube, quad and pyramid; the round shapes are checked by vertex distance, so
        // their zeros are not used.
        Vector3f extent;
        // Also selects the checks below: 2 is taken for the quad, 6 for the pyramid, 20 and more
        // for a round shape. A new shape that shares one of these counts would get the wrong test.
        // Two subdivisions turn 20 faces into 20 * 4 * 4 = 320.
        size_t triangles;
    };
    const Case cases[] = {
        {"cube", &BuildCubeMesh, Vector3f(0.5f, 0.5f, 0.5f), 12},
        {"quad", &BuildQuadMesh, Vector3f(0.5f, 0.5f, 0.0f), 2},
        {"icosahedron", [](Mesh& mesh) { BuildIcosphereMesh(mesh, 0); }, Vector3f(0.0f, 0.0f, 0.0f), 20},
        {"icosphere", [](Mesh& mesh) { BuildIcosphereMesh(mesh, 2); }, Vector3f(0.0f, 0.0f, 0.0f), 320},
        {"pyramid", &BuildPyramidMesh, Vector3f(1.0f, 1.0f, 0.5f), 6},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.build(*m_Mesh);
        core::vector<Vector3f> positions, normals;
        m_Mesh->GetVertices(positions);
        m_Mesh->GetNormals(normals);
        ASSERT_EQ(normals.size(), positions.size());
        const bool round = c.triangles >= 20 && c.triangles != 6;
        if (round)
            for (const Vector3f& p : positions) // on the unit sphere, so that a light's range covers its shape
                EXPECT_NEAR(Magnitude(p), 1.0f, 1e-5f);
        else
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_NEAR(m_Mesh->GetBounds().GetExtent()[axis], c.extent[axis], 1e-5f);
        core::vector<uint32_t> triangles;
        m_Mesh->GetTriangles(triangles);
        ASSERT_EQ(triangles.size(), 3 * c.triangles);
        int inward = 0;
        for (size_t i = 0; i + 2 < triangles.size(); i += 3)
        {
            const Vector3f& a = positions[triangles[i]];
            const Vector3f& b = positions[triangles[i + 1]];
            const Vector3f& cc = positions[triangles[i + 2]];
            const Vector3f face = Cross(b - a, cc - a);
            // The quad faces -z; the pyramid is convex around a point on its axis, the others around the origin.
            const Vector3f centre = c.triangles == 6 ? Vector3f(0.0f, 0.0f, 0.5f) : Vector3f(0.0f, 0.0f, 0.0f);
            // In a convex solid, the line from an inner point to a face's centroid runs along the
            // outward normal's side. The quad has no inside, and its plane passes through the
            // origin, so the same formula would give 0 there; it needs a fixed direction.
            const Vector3f outward = c.triangles == 2 ? Vector3f(0.0f, 0.0f, -1.0f) : (a + b + cc) / 3.0f - centre;
            if (Dot(face, outward) <= 0.0f)
                ++inward;
        }
        EXPECT_EQ(inward, 0);
    }
}
