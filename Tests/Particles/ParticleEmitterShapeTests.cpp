// The emitters' shapes: the ellipsoid shell and its tangent frame, and the mesh emitter's vertices, triangles
// and strips under the transform's scale, with and without normals, including meshes whose first submesh
// holds no usable triangle or names vertices past the vertex count.

#include "Runtime/Core/Math/Quaternion.h"
#include "Tests/Particles/OlderParticleTestSupport.h"

#include <cmath>

namespace
{
// Places particles from ellipsoid and mesh emitters and checks where they start and how fast they
// move. Particles come either from a frame, where rate times frame time fixes their number, or
// from a direct Emit call. The mesh tests use flat shapes in the z = 0 plane, so two helpers can
// decide whether a point is a corner or lies within a triangle. Randomly placed points are checked
// against a region, and a further check on the spread or the number of hits keeps a degenerate
// result from passing.
class ParticleEmitterShapeTest : public OlderParticleTest
{
  protected:
    MeshParticleEmitter& MakeMeshEmitter(GameObject& object, Mesh& mesh,
                                         const std::function<void(MeshParticleEmitter&)>& configure = {})
    {
        return Add<MeshParticleEmitter>(object,
                                        [&](MeshParticleEmitter& e)
                                        {
                                            // A rate of 100 gives ten particles in a frame of 0.1
                                            // seconds.
                                            SteadyEmission(e, 100.0f, 10.0f);
                                            e.SetMesh(PPtr<Mesh>(&mesh));
                                            if (configure)
                                                configure(e);
                                        });
    }
};

// Each corner is one unit from the origin, so a transform scale shows directly as the distance.
const std::vector<Vector3f> kQuadVertices = {
    {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}};
// Length 3 instead of 1: an emitter that used these without normalising them would give three
// times the normal speed.
const std::vector<Vector3f> kQuadNormals = {
    {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, 3.0f}};

// x and y allow for rounding, while z must be exactly 0 because scaling a flat quad cannot lift it
// out of its plane.
bool IsQuadVertex(const Vector3f& p, float scale)
{
    for (const Vector3f& v : kQuadVertices)
        if (std::fabs(p.x - v.x * scale) < 1e-5f && std::fabs(p.y - v.y * scale) < 1e-5f && p.z == 0.0f)
            return true;
    return false;
}

// With zero radii there is no direction away from the centre and so no frame to apply the tangent
// velocity in. The velocity must come out as exactly zero, not as NaN from normalising a zero
// vector.
TEST_F(ParticleEmitterShapeTest, AZeroEllipsoidGivesZeroOffsetsAndNoTangentVelocity)
{
    GameObject& object = MakeObject("point");
    object.GetTransformPtr()->SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    auto& emitter = Add<EllipsoidParticleEmitter>(object,
                                                  [](EllipsoidParticleEmitter& e)
                                                  {
                                                      SteadyEmission(e, 50.0f, 10.0f);
                                                      e.m_Ellipsoid = Vector3f(0.0f, 0.0f, 0.0f);
                                                      e.GetSettings().tangentVelocity = Vector3f(5.0f, 6.0f, 7.0f);
                                                  });
    Frame(0.1);
    ASSERT_EQ(5u, emitter.GetParticleCount());
    for (const Particle& p : emitter.GetParticles())
    {
        EXPECT_EQ(Vector3f(1.0f, 2.0f, 3.0f), p.position);
        EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), p.velocity);
        EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), p.color);
        EXPECT_FLOAT_EQ(0.1f, p.size);
    }
    EXPECT_EQ(Vector3f(1.0f, 2.0f, 3.0f), emitter.GetInfo().aabbMin);
    EXPECT_EQ(Vector3f(1.0f, 2.0f, 3.0f), emitter.GetInfo().aabbMax);
}

// A minimum range of 1 keeps the points on the surface, and 0 lets them fill the inside. The z
// part of the tangent velocity runs along the outward offset, so with x and y at 0 the speed is 2
// straight out from the centre.
TEST_F(ParticleEmitterShapeTest, TheMinimumRangeSelectsTheShellAndTheNormalSpeedPointsOutwards)
{
    struct Case
    {
        float minRange;
        float lowest; // of the distances from the centre
    };
    for (const Case& c : {Case{1.0f, 0.99999f}, Case{0.0f, 0.0f}})
    {
        GameObject& object = MakeObject("shell");
        auto& emitter = Add<EllipsoidParticleEmitter>(object,
                                                      [&](EllipsoidParticleEmitter& e)
                                                      {
                                                          SteadyEmission(e, 400.0f, 10.0f);
                                                          e.m_MinEmitterRange = c.minRange;
                                                          e.GetSettings().tangentVelocity = Vector3f(0.0f, 0.0f, 2.0f);
                                                      });
        Frame(0.1);
        ASSERT_EQ(40u, emitter.GetParticleCount());
        // Starts above the largest distance allowed below, so the first particle replaces it.
        float lowest = 2.0f;
        for (const Particle& p : emitter.GetParticles())
        {
            const float distance = Magnitude(p.position);
            lowest = std::min(lowest, distance);
            EXPECT_LE(distance, 1.00001f);
            // The velocity runs along the offset with speed 2.
            EXPECT_NEAR(2.0f, Magnitude(p.velocity), 1e-4f);
            // The magnitude alone would also accept a velocity pointing inwards; the sign of the
            // dot product rules that out.
            EXPECT_GT(Dot(p.velocity, p.position), 0.0f);
        }
        EXPECT_GE(lowest, c.lowest);
        if (c.minRange == 0.0f)
        {
            // A lower bound of 0 holds for any distance. This check shows that at least one of the
            // forty points really lies inside instead of on the shell.
            EXPECT_LT(lowest, 0.9f);
        }
    }
}

// The scale must reach the positions but not the normals. The normal (0, 0, 3) becomes (0, 0, 1)
// before it is multiplied by the speed; unnormalised it would give 3, and scaled as well, 6.
TEST_F(ParticleEmitterShapeTest, UnderAScaleOfTwoMeshPointsLieTwiceAsFarWithUnitNormals)
{
    Mesh& mesh = MakeMesh(kQuadVertices, kQuadNormals, {0, 1, 2, 0, 2, 3}, kMeshTopologyTriangles);
    GameObject& object = MakeObject("scaled");
    object.GetTransformPtr()->SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    // Equal minimum and maximum turn the random normal speed into a fixed 1, which allows the
    // exact comparison below.
    auto& emitter = MakeMeshEmitter(
        object, mesh, [](MeshParticleEmitter& e) { e.m_MinNormalVelocity = e.m_MaxNormalVelocity = 1.0f; });
    Frame(0.1);
    ASSERT_EQ(10u, emitter.GetParticleCount());
    for (const Particle& p : emitter.GetParticles())
    {
        EXPECT_TRUE(IsQuadVertex(p.position, 2.0f)) << p.position.x << " " << p.position.y;
        EXPECT_EQ(Vector3f(0.0f, 0.0f, 1.0f), p.velocity);
    }
}

// The random number for the normal speed is drawn even when there is no normal to use it on.
// Skipping the draw would shift the random sequence, and the same seed would give different
// positions from the second particle on.
TEST_F(ParticleEmitterShapeTest, AMeshWithoutNormalsAddsNoNormalSpeedButConsumesItsDraw)
{
    auto positions = [&](bool withNormals)
    {
        // Both runs must start from the same random state, or their positions could not be
        // compared.
        ReseedAll();
        Mesh& mesh = MakeMesh(kQuadVertices, withNormals ? kQuadNormals : std::vector<Vector3f>{}, {0, 1, 2, 0, 2, 3},
                              kMeshTopologyTriangles);
        GameObject& object = MakeObject(withNormals ? "normals" : "bare");
        auto& emitter = MakeMeshEmitter(object, mesh,
                                        [](MeshParticleEmitter& e)
                                        {
                                            e.m_InterpolateTriangles = true;
                                            e.m_MinNormalVelocity = e.m_MaxNormalVelocity = 4.0f;
                                        });
        emitter.Emit(8);
        std::vector<float> values;
        for (const Particle& p : emitter.GetParticles())
        {
            values.insert(values.end(), {p.position.x, p.position.y, p.position.z, p.size});
            EXPECT_EQ(withNormals ? 4.0f : 0.0f, p.velocity.z);
        }
        // The values have been copied out by now, so the returned list does not depend on the
        // destroyed emitter.
        DestroyGameObjectHierarchy(object);
        return values;
    };
    const std::vector<float> withNormals = positions(true);
    // Eight particles with four values each. Without this check two empty lists would count as
    // equal.
    EXPECT_EQ(32u, withNormals.size());
    EXPECT_EQ(withNormals, positions(false));
}

// The counter belongs to the emitter and lasts from one Emit to the next. Ten particles over four
// vertices visit 0 to 3 twice, then 0 and 1, which leaves the counter at 2, and the next emission
// starts there.
TEST_F(ParticleEmitterShapeTest, SystematicEmissionWalksTheVerticesAcrossEmissions)
{
    Mesh& mesh = MakeMesh(kQuadVertices, kQuadNormals, {0, 1, 2, 0, 2, 3}, kMeshTopologyTriangles);
    GameObject& object = MakeObject("walk");
    auto& emitter = MakeMeshEmitter(object, mesh, [](MeshParticleEmitter& e) { e.m_Systematic = true; });
    emitter.Emit(10);
    ASSERT_EQ(10u, emitter.GetParticleCount());
    for (size_t i = 0; i < 10; ++i)
        EXPECT_EQ(kQuadVertices[i % 4], emitter.GetParticles()[i].position) << i;
    EXPECT_EQ(2, emitter.GetSystematicCounter());
    emitter.Emit(1);
    EXPECT_EQ(kQuadVertices[2], emitter.GetParticles()[10].position);
}

// A point of the triangle (in the z = 0 plane) or on its edges.
bool InsideTriangle(const Vector3f& p, const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    // Twice the signed area of p0, p1, q: positive when q lies to the left of the line from p0 to
    // p1, negative to the right and 0 on it.
    const auto side = [](const Vector3f& p0, const Vector3f& p1, const Vector3f& q)
    { return (p1.x - p0.x) * (q.y - p0.y) - (p1.y - p0.y) * (q.x - p0.x); };
    const float d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
    // Inside, the three signs agree whichever way the triangle is wound; mixed signs mean outside.
    // For the corners (0,0), (1,0), (0,1) the point (0.25, 0.25) gives 0.25, 0.5, 0.25 and passes,
    // while (1, 1) gives 1, -1, 1 and fails. Values within 1e-5 count as neither sign, so points
    // on an edge pass.
    const bool negative = d1 < -1e-5f || d2 < -1e-5f || d3 < -1e-5f;
    const bool positive = d1 > 1e-5f || d2 > 1e-5f || d3 > 1e-5f;
    return !(negative && positive) && std::fabs(p.z) < 1e-6f;
}

TEST_F(ParticleEmitterShapeTest, DegenerateStripTrianglesAreNeverUsed)
{
    // Windows (0,1,2) usable, (1,2,2) (2,2,3) degenerate, (2,3,4) usable far away, (3,4,4) degenerate.
    const std::vector<Vector3f> vertices = {
        {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {10.0f, 10.0f, 0.0f}, {11.0f, 10.0f, 0.0f}};
    Mesh& mesh = MakeMesh(vertices, {}, {0, 1, 2, 2, 3, 4, 4}, kMeshTopologyTriangleStrip);
    GameObject& object = MakeObject("strip");
    auto& emitter = MakeMeshEmitter(object, mesh, [](MeshParticleEmitter& e) { e.m_InterpolateTriangles = true; });
    // Enough particles for a random choice to reach both usable triangles.
    emitter.Emit(200);
    ASSERT_EQ(200u, emitter.GetParticleCount());
    int far = 0;
    for (const Particle& p : emitter.GetParticles())
    {
        const bool first = InsideTriangle(p.position, vertices[0], vertices[1], vertices[2]);
        const bool second = InsideTriangle(p.position, vertices[2], vertices[3], vertices[4]);
        EXPECT_TRUE(first || second) << p.position.x << " " << p.position.y;
        // Vertex 2 belongs to both triangles, so a point counts as far when the second triangle
        // alone contains it. At least one is needed to show that the choice gets past the
        // degenerate windows between the two.
        far += second && !first ? 1 : 0;
    }
    EXPECT_GT(far, 0);
}

// Two indices form no strip window at all. The six form the windows (0,0,1), (0,1,1), (1,1,2) and
// (1,2,2), and each repeats a vertex. Although interpolation is on, the points must then sit
// exactly on vertices.
TEST_F(ParticleEmitterShapeTest, FirstSubmeshesWithoutAUsableTriangleFallBackToTheVertices)
{
    struct Case
    {
        const char* name;
        std::vector<uint32_t> indices;
        int topology;
    };
    for (const Case& c : {Case{"two indices", {0, 1}, kMeshTopologyTriangleStrip},
                          Case{"all degenerate", {0, 0, 1, 1, 2, 2}, kMeshTopologyTriangleStrip}})
    {
        Mesh& mesh = MakeMesh(kQuadVertices, {}, c.indices, c.topology);
        GameObject& object = MakeObject(c.name);
        auto& emitter = MakeMeshEmitter(object, mesh, [](MeshParticleEmitter& e) { e.m_InterpolateTriangles = true; });
        emitter.Emit(20);
        ASSERT_EQ(20u, emitter.GetParticleCount()) << c.name;
        for (const Particle& p : emitter.GetParticles())
        {
            EXPECT_TRUE(IsQuadVertex(p.position, 1.0f)) << c.name;
            // The fallback has to produce complete, living particles, unlike the energy of zero
            // that a skipped triangle leaves in the next test.
            EXPECT_GT(p.energy, 0.0f) << c.name;
        }
    }
}

TEST_F(ParticleEmitterShapeTest, TrianglesNamingVerticesPastTheVertexCountAreSkipped)
{
    // Triangle 0 in the z = 0 plane; the second triangle (or strip windows) name vertices 3 to 5 of a
    // three-vertex mesh, as a damaged file may.
    const std::vector<Vector3f> three = {{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
    const uint16_t damaged[6] = {0, 1, 2, 3, 4, 5};
    for (int topology : {kMeshTopologyTriangles, kMeshTopologyTriangleStrip})
    {
        Mesh& mesh = MakeMesh(three, {}, {0, 1, 2, 0, 1, 2}, topology);
        // The mesh is built from valid indices first and its index buffer overwritten afterwards
        // with the same number of entries. In the strip case only window (0,1,2) of four stays in
        // range.
        mesh.SetRawIndexBuffer(damaged, 6);
        GameObject& object = MakeObject("short");
        auto& emitter = MakeMeshEmitter(object, mesh, [](MeshParticleEmitter& e) { e.m_InterpolateTriangles = true; });
        emitter.Emit(100);
        int used = 0;
        for (const Particle& p : emitter.GetParticles())
        {
            // A particle whose pick fell on a damaged triangle has no energy. Its position must be
            // zero and not whatever lies past the vertex data.
            if (p.energy <= 0.0f)
            {
                EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), p.position);
                continue;
            }
            ++used;
            EXPECT_TRUE(InsideTriangle(p.position, three[0], three[1], three[2])) << topology;
        }
        // An emitter that skipped all its particles would pass the loop, so some must have landed
        // on the good triangle.
        EXPECT_GT(used, 0) << topology;
    }
}

TEST_F(ParticleEmitterShapeTest, WithoutAMeshParticlesStartAtTheEmitter)
{
    GameObject& object = MakeObject("meshless");
    object.GetTransformPtr()->SetPosition(Vector3f(0.0f, 4.0f, 0.0f));
    // Skips MakeMeshEmitter, so no mesh is set. The rate still counts, 50 × 0.1 = 5, and the
    // particles fall back to the transform's position.
    auto& emitter = Add<MeshParticleEmitter>(object, [](MeshParticleEmitter& e) { SteadyEmission(e, 50.0f, 10.0f); });
    Frame(0.1);
    ASSERT_EQ(5u, emitter.GetParticleCount());
    for (const Particle& p : emitter.GetParticles())
        EXPECT_EQ(Vector3f(0.0f, 4.0f, 0.0f), p.position);
}
} // namespace
