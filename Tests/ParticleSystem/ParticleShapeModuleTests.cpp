// The shape module: every analytic shape against its draw formulas recomputed here from a generator seeded the
// same way; the edge draws (u = 1), cone angles 0 and 90, the flat box, the mesh shape's vertex pick, colour,
// missing normals, unusable topologies and damaged loaded index data; the Transform's scale; the stored
// limits; the bounds box; and seeded systems running through the player loop.

#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/ParticleSystem/ShapeModule.h"
#include "Tests/ParticleSystem/ParticleModuleTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr float kTwoPi = 6.2831855f;

// The first seed whose draw number drawIndex (from 0) has all 23 low bits set, so its value in [0, 1] is 1.
uint32_t SeedWithDrawAtOne(int drawIndex)
{
    // The search has no upper bound. One pattern of the low 23 bits in 8,388,608 qualifies, so if
    // the draws spread evenly it may try millions of seeds before it returns.
    for (uint32_t seed = 1;; ++seed)
    {
        ParticleRandom random(seed);
        uint32_t draw = 0;
        // Draws before drawIndex are made and thrown away, since a later draw is reached only by
        // advancing the generator: for drawIndex 1, Get runs twice and the second value is tested.
        for (int d = 0; d <= drawIndex; ++d)
            draw = random.Get();
        if ((draw & 0x7FFFFFu) == 0x7FFFFFu)
            return seed;
    }
}

// One particle as the reference computes it, before any Transform scale. The direction has unit
// length, or is zero where there was nothing to normalise.
struct Shaped
{
    Vector3f position;
    Vector3f direction;
};

// Vectors no longer than 0.00001 become zero instead of being divided by a tiny length. The cone
// test at 90 degrees depends on this for its centre particle.
Vector3f NormalizedOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 0.00001f ? v / length : Vector3f(0.0f, 0.0f, 0.0f);
}

// The formulas of the analytic shapes (types other than 6), drawn from a generator seeded like the module's.
Shaped ReferenceShape(ParticleRandom& g, int type, float r, float angleDegrees, float L, const Vector3f& box,
                      bool randomDirection)
{
    // Degrees to radians: 30 / 360 * 2 * 3.1415927 gives about 0.5236.
    const float alpha = angleDegrees / 360.0f * 2.0f * 3.1415927f;
    Shaped out;
    Vector3f& p = out.position;
    Vector3f& d = out.direction;
    // Set while the direction still has to be redrawn over the whole sphere after the switch. The
    // flat cone types clear it because they apply randomDirection themselves.
    bool sphereDirection = randomDirection;
    // Takes two draws, z first and then the angle; swapping them would pair the wrong values with
    // the module's. An even z in [-1, 1] covers the sphere evenly by area. A first draw of 1 gives
    // z = -1 and a root of 0, so x and y vanish whatever the angle.
    auto unitSphere = [&g]
    {
        const float z = 1.0f - 2.0f * g.GetFloat();
        const float phi = (1.0f - g.GetFloat()) * kTwoPi;
        return Vector3f(std::sqrt(1.0f - z * z) * std::cos(phi), std::sqrt(1.0f - z * z) * std::sin(phi), z);
    };
    switch (type)
    {
    case 0:
    case 2:
    {
        const Vector3f s = unitSphere();
        // The third draw sets the depth. The cube root keeps the filling even by volume: a draw of
        // 0.125 gives half the radius, which encloses an eighth of the sphere.
        p = s * (r * std::pow(g.GetFloat(), 0.33333334f));
        if (type == 2)
            p.z = std::fabs(p.z);
        // Copied after the fold to positive z, so a hemisphere's direction points outward from the
        // folded point. It is normalised at the end of the function.
        d = p;
        break;
    }
    case 1:
    case 3:
        p = unitSphere() * r;
        if (type == 3)
            p.z = std::fabs(p.z);
        d = p;
        break;
    case 4:
    case 7:
    {
        const float theta = (1.0f - g.GetFloat()) * kTwoPi;
        // The root spreads points evenly over the disc: a draw of 0.75 gives 0.5, a draw of 1 the
        // centre. Type 7 stays on the rim and skips this draw, so it uses one draw where type 4
        // uses two.
        const float s = type == 4 ? std::sqrt(1.0f - g.GetFloat()) : 1.0f;
        const float px = s * std::cos(theta), py = s * std::sin(theta);
        p = Vector3f(r * px, r * py, 0.0f);
        // The place on the unit disc also sets the tilt. At 30 degrees a rim particle leans the
        // full 30, while one halfway out gets (0.25, 0.866) and leans about 16.
        float qx = px, qy = py;
        // A second point on the disc replaces the tilt but not the position, so the random
        // direction stays within the cone's angle. Type 7 uses the filled disc here too, at a cost
        // of two more draws.
        if (randomDirection)
        {
            const float theta2 = (1.0f - g.GetFloat()) * kTwoPi;
            const float s2 = std::sqrt(1.0f - g.GetFloat());
            qx = s2 * std::cos(theta2);
            qy = s2 * std::sin(theta2);
        }
        d = Vector3f(std::sin(alpha) * qx, std::sin(alpha) * qy, std::cos(alpha));
        // Without this the draw over the whole sphere below would replace the cone direction and
        // take two extra draws, shifting every later particle.
        sphereDirection = false;
        break;
    }
    case 5:
    {
        // Separate declarators are evaluated left to right, which fixes the draw order as x, y, z.
        // Drawn inside the Vector3f argument list, the order would be up to the compiler.
        const float ux = g.GetFloat(), uy = g.GetFloat(), uz = g.GetFloat();
        // Runs from the positive half side at draw 0 to the negative one at draw 1: a side of 2
        // with draw 0.25 gives 0.75 - 0.25 = 0.5.
        p = Vector3f(box.x / 2 * (1 - ux) - box.x / 2 * ux, box.y / 2 * (1 - uy) - box.y / 2 * uy,
                     box.z / 2 * (1 - uz) - box.z / 2 * uz);
        d = Vector3f(0.0f, 0.0f, 1.0f);
        break;
    }
    default: // 8 and 9
    {
        const float theta = (1.0f - g.GetFloat()) * kTwoPi;
        const float s = type == 8 ? std::sqrt(1.0f - g.GetFloat()) : 1.0f;
        const float px = s * std::cos(theta), py = s * std::sin(theta);
        d = Vector3f(std::sin(alpha) * px, std::sin(alpha) * py, std::cos(alpha));
        // The distance along the axis direction is drawn last, after the angle and, for type 8,
        // the radius.
        const float t = L * g.GetFloat();
        const Vector3f n = NormalizedOrZero(d);
        // The offset follows the normalised tilt, so t is a slant length and not a height. With r
        // = 2, 30 degrees and t = 3, a rim point on the x axis moves from x = 2 to 3.5 and reaches
        // z = 2.6.
        p = Vector3f(r * px + t * n.x, r * py + t * n.y, t * n.z);
        break;
    }
    }
    // Comes after the position is fixed, because the cone volume types use their own direction to
    // place the particle. It adds two draws per particle.
    if (sphereDirection)
        d = unitSphere();
    d = NormalizedOrZero(d);
    return out;
}

// Drives a shape module directly, without a game object or the player loop. The generator runs on
// between Place calls, so a second call continues the sequence.
struct ShapeRun
{
    ShapeModule module;
    ParticleSystemReadOnlyState settings;
    ParticleSystemState state;
    ParticleSystemParticles ps;

    // The seed must be in the settings before Seed reads them. The default of 1234 is the one the
    // formula test gives its reference generator.
    explicit ShapeRun(int type, uint32_t seed = 1234)
    {
        module.type = type;
        settings.randomSeed = seed;
        module.Seed(settings);
    }
    // Appends count particles and shapes them, passing the index of the first new one: after
    // Place(1), Place(200) starts at 1 and leaves 201 in the store.
    void Place(size_t count, const Matrix4x4f& emission = Matrix4x4f())
    {
        const size_t from = ps.GetCount();
        ps.SetCount(from + count);
        // A separate store is needed because MakeNewParticles resizes its target to count and
        // writes from index 0, which would overwrite the particles of earlier calls. Position,
        // velocity and colour are copied over; the other arrays stay as SetCount leaves them.
        ParticleSystemParticles fresh;
        MakeNewParticles(fresh, count);
        for (size_t i = 0; i < count; ++i)
        {
            ps.position[from + i] = fresh.position[i];
            ps.velocity[from + i] = fresh.velocity[i];
            ps.color[from + i] = fresh.color[i];
        }
        // The new particles arrive with unit speed along +z, so the tests can read the velocity
        // afterwards as the shape's direction.
        module.Place(state, ps, emission, from);
    }
};

// A tolerance of 0 demands equal values. Failures are reported per axis and do not stop the test.
void ExpectNear(const Vector3f& expected, const Vector3f& actual, float tolerance, const char* what, size_t i)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance) << what << " x of particle " << i;
    EXPECT_NEAR(expected.y, actual.y, tolerance) << what << " y of particle " << i;
    EXPECT_NEAR(expected.z, actual.z, tolerance) << what << " z of particle " << i;
}
} // namespace

TEST(ParticleShapeModuleTest, AnalyticShapesFollowTheirDrawFormulas)
{
    struct Case
    {
        int type;
        bool randomDirection;
    };
    // Type 6, the mesh, is left out because it has no analytic formula. Random direction is
    // checked for a sphere, both flat cones and the box.
    const Case cases[] = {{0, false}, {1, false}, {2, false}, {3, false}, {4, false}, {4, true}, {5, false},
                          {7, false}, {7, true},  {8, false}, {9, false}, {0, true},  {5, true}};
    for (const Case& c : cases)
    {
        ShapeRun run(c.type);
        run.module.radius = 2.0f;
        run.module.angle = 30.0f;
        run.module.length = 3.0f;
        // Three different sides, so mixed-up axes would show in the positions.
        run.module.boxX = 1.0f;
        run.module.boxY = 2.0f;
        run.module.boxZ = 4.0f;
        run.module.randomDirection = c.randomDirection;
        run.Place(64);
        // One generator serves all 64 particles in order. A shape that took one draw too many or
        // too few would therefore fail from the next particle on, not just at one value.
        ParticleRandom reference(1234);
        for (size_t i = 0; i < 64; ++i)
        {
            const Shaped expected =
                ReferenceShape(reference, c.type, 2.0f, 30.0f, 3.0f, Vector3f(1.0f, 2.0f, 4.0f), c.randomDirection);
            SCOPED_TRACE(testing::Message() << "type " << c.type << " randomDirection " << c.randomDirection);
            ExpectNear(expected.position, run.ps.position[i], 1e-5f, "position", i);
            ExpectNear(expected.direction, run.ps.velocity[i], 1e-5f, "direction", i);
        }
    }
}

TEST(ParticleShapeModuleTest, HemisphereWithTheFirstDrawAtOneLiesOnThePositiveZAxis)
{
    for (int type : {2, 3})
    {
        // Draw 0 is the sphere's z: 1 - 2 * 1 = -1, which the fold turns into +1.
        ShapeRun run(type, SeedWithDrawAtOne(0));
        run.Place(1);
        EXPECT_NEAR(0.0f, run.ps.position[0].x, 1e-3f);
        EXPECT_NEAR(0.0f, run.ps.position[0].y, 1e-3f);
        // Only the sign is checked, since type 2 still scales the point by its third draw.
        EXPECT_GT(run.ps.position[0].z, 0.0f) << type;
        EXPECT_NEAR(1.0f, run.ps.velocity[0].z, 1e-5f);
        // Every other draw stays in z >= 0 as well.
        run.Place(200);
        for (size_t i = 0; i < run.ps.GetCount(); ++i)
            EXPECT_GE(run.ps.position[i].z, 0.0f) << i;
    }
}

TEST(ParticleShapeModuleTest, ConeAnglesZeroAndNinetyAndTheCentreParticle)
{
    // At angle 0 the sine removes the sideways part, so even rim particles go straight along z.
    ShapeRun straight(4);
    straight.module.angle = 0.0f;
    straight.Place(50);
    for (size_t i = 0; i < 50; ++i)
        ExpectNear(Vector3f(0.0f, 0.0f, 1.0f), straight.ps.velocity[i], 1e-6f, "direction", i);

    ShapeRun flat(4);
    flat.module.angle = 90.0f;
    flat.Place(50);
    for (size_t i = 0; i < 50; ++i)
    {
        const Vector3f& p = flat.ps.position[i];
        const Vector3f& v = flat.ps.velocity[i];
        // The cosine of 90 degrees in float is a tiny nonzero number, hence a tolerance instead of
        // equality.
        EXPECT_NEAR(0.0f, v.z, 1e-6f) << i;
        // Away from the axis: along the particle's own offset.
        const Vector3f outward = NormalizedOrZero(Vector3f(p.x, p.y, 0.0f));
        // Normalising the offset takes the radius out of the comparison, so the default radius
        // need not be known here.
        ExpectNear(outward, v, 1e-4f, "direction", i);
    }

    // The second draw at 1 puts the particle at the centre: no tilt to normalise, so no velocity at all.
    ShapeRun centre(4, SeedWithDrawAtOne(1));
    // By the reference formulas only the cosine's rounding remains here, a length of about 4e-8.
    // That is below the 0.00001 limit, so the result is exactly zero and not a unit vector along
    // z.
    centre.module.angle = 90.0f;
    centre.Place(1);
    ExpectNear(Vector3f(0.0f, 0.0f, 0.0f), centre.ps.position[0], 0.0f, "position", 0);
    ExpectNear(Vector3f(0.0f, 0.0f, 0.0f), centre.ps.velocity[0], 0.0f, "velocity", 0);
}

TEST(ParticleShapeModuleTest, AFlatBoxEmitsInItsPlaneAlongZ)
{
    ShapeRun run(5);
    run.module.boxZ = 0.0f;
    run.Place(40);
    for (size_t i = 0; i < 40; ++i)
    {
        // Exact equality holds because a zero side gives 0 * (1 - u) - 0 * u for any draw.
        EXPECT_EQ(0.0f, run.ps.position[i].z) << i;
        // Relies on the default x side being no more than 1, as the test does not set it.
        EXPECT_LE(std::fabs(run.ps.position[i].x), 0.5f) << i;
        ExpectNear(Vector3f(0.0f, 0.0f, 1.0f), run.ps.velocity[i], 0.0f, "direction", i);
    }
}

TEST(ParticleShapeModuleTest, StoredValuesAreClampedToTheirRanges)
{
    ShapeModule module;
    module.radius = 0.0f;
    module.angle = 120.0f;
    module.placementMode = 5;
    module.type = 12;
    module.length = -1.0f;
    module.boxX = -2.0f;
    module.CheckConsistency();
    // The radius has a small positive minimum, unlike length and box sides, which may be 0.
    EXPECT_EQ(0.01f, module.radius);
    EXPECT_EQ(90.0f, module.angle);
    EXPECT_EQ(2, module.placementMode);
    EXPECT_EQ(9, module.type);
    EXPECT_EQ(0.0f, module.length);
    EXPECT_EQ(0.0f, module.boxX);
    // Angle and type have limits at both ends, and one value can break only one of them, so the
    // lower ends need a second pass.
    module.angle = -5.0f;
    module.type = -1;
    module.CheckConsistency();
    EXPECT_EQ(0.0f, module.angle);
    EXPECT_EQ(0, module.type);
}

TEST(ParticleShapeModuleTest, BoundsCoverEveryPlacedParticleOverItsTravel)
{
    // Per shape: the box for travel distances a = b = 2 holds every start point and every point 2 along the
    // start direction (for the cone volume only the start points: its box takes the axis length as L cos(angle)
    // while a particle near the axis starts up to L along it).
    for (int type : {0, 1, 2, 3, 4, 5, 7, 8, 9})
    {
        ShapeRun run(type);
        run.module.radius = 1.5f;
        run.module.angle = 40.0f;
        run.module.length = 2.0f;
        // Set before Place, which receives the state, and handed to CalculateBounds as well, so
        // particles and box are stretched alike.
        run.state.worldScale = Vector3f(2.0f, 1.0f, 1.0f);
        run.Place(300);
        MinMaxAABB box;
        run.module.CalculateBounds(box, run.state.worldScale, 2.0f, 2.0f);
        for (size_t i = 0; i < 300; ++i)
            for (float travel : {0.0f, type == kShapeConeVolume ? 0.0f : 2.0f})
            {
                // Velocities have unit length here, so travel is a distance. A box is convex: if
                // both ends of a path lie inside, so does everything between them.
                const Vector3f p = run.ps.position[i] + run.ps.velocity[i] * travel;
                for (int a = 0; a < 3; ++a)
                {
                    EXPECT_GE(p[a], box.m_Min[a] - 1e-4f) << "type " << type << " axis " << a;
                    EXPECT_LE(p[a], box.m_Max[a] + 1e-4f) << "type " << type << " axis " << a;
                }
            }
    }
}

// --- Shapes on systems in the player loop -----------------------------------------------------------------------

class ParticleShapeSystemTest : public ParticleModuleTest
{
  protected:
    // A mesh with the given positions and one submesh of the given indices and topology.
    Mesh& MakeTriangleMesh(const std::vector<Vector3f>& positions, const std::vector<uint16_t>& indices, int topology,
                           bool withNormals, const std::vector<ColorRGBA32>& colors = {})
    {
        // MakeMesh records the mesh in m_Meshes, and TearDown destroys it from there.
        Mesh& mesh = MakeMesh();
        mesh.SetVertices(positions.data(), positions.size());
        if (withNormals)
        {
            // Normals point along +y while unshaped particles move along +z, so a velocity along y
            // shows that the normal was used.
            std::vector<Vector3f> normals(positions.size(), Vector3f(0.0f, 1.0f, 0.0f));
            mesh.SetNormals(normals.data(), normals.size());
        }
        // Without colours the mesh gets no colour array at all, which the tint test expects to act
        // like white.
        if (!colors.empty())
            mesh.SetColors32(colors.data(), colors.size());
        mesh.SetSubMeshCount(1);
        mesh.SetIndices(indices.data(), static_cast<uint32_t>(indices.size()), 0, topology, kMeshIndices16Bit);
        return mesh;
    }

    // The mesh can be captured by reference because MakeSystem runs the configuration before it
    // returns. The shape has its mesh before the component is added and wakes.
    ParticleSystem& MeshShapeSystem(Mesh& mesh, int placement = kMeshPlacementOnVertices)
    {
        return MakeSystem("mesh shape",
                          [&mesh, placement](ParticleSystem& s)
                          {
                              // Must come first: it switches the shape off and sets the start
                              // speed to 0, and the lines below undo both. Speed 1 makes the
                              // velocity equal the direction.
                              QuietSystem(s);
                              s.GetInitialModule().startSpeed.scalar = 1.0f;
                              ShapeModule& shape = s.GetShapeModule();
                              shape.SetEnabled(true);
                              shape.type = kShapeMesh;
                              shape.placementMode = placement;
                              shape.m_Mesh = &mesh;
                          });
    }
};

TEST_F(ParticleShapeSystemTest, MeshVerticesArePickedByDrawModuloThreeAndTintTheColour)
{
    const std::vector<Vector3f> positions = {Vector3f(1, 0, 0), Vector3f(0, 2, 0), Vector3f(0, 0, 3)};
    Mesh& white = MakeTriangleMesh(positions, {0, 1, 2}, kMeshTopologyTriangles, true);
    ParticleSystem& system = MeshShapeSystem(white);
    system.GetInitialModule().startColor.maxColor = ColorRGBA32(200, 100, 50, 255);
    system.Emit(12);
    const ParticleSystemParticles& ps = system.GetParticles();
    ASSERT_EQ(12u, ps.GetCount());
    // The shape's generator is seeded with 99 and draws once per particle.
    ParticleRandom reference(99);
    for (size_t i = 0; i < 12; ++i)
    {
        // The pick uses the raw draw, not a float in [0, 1]: a draw of 7 would choose vertex 1.
        const uint32_t vertex = reference.Get() % 3u;
        ExpectNear(positions[vertex], ps.position[i], 0.0f, "position", i);
        ExpectNear(Vector3f(0.0f, 1.0f, 0.0f), ps.velocity[i], 1e-6f, "velocity along the normal", i);
        EXPECT_EQ(ColorRGBA32(200, 100, 50, 255), ps.color[i]) << "white leaves the colour as it is";
    }

    // A coloured vertex: ((mesh + 1) * particle) >> 8 per channel.
    const std::vector<ColorRGBA32> tint(3, ColorRGBA32(127, 255, 0, 63));
    // All three vertices share the tint, so it does not matter which one is picked.
    Mesh& coloured = MakeTriangleMesh(positions, {0, 1, 2}, kMeshTopologyTriangles, true, tint);
    ParticleSystem& tinted = MeshShapeSystem(coloured);
    tinted.GetInitialModule().startColor.maxColor = ColorRGBA32(200, 100, 50, 255);
    tinted.Emit(1);
    // Red is 128 * 200 >> 8 = 100, green 256 * 100 >> 8 = 100, blue 1 * 50 >> 8 = 0, and alpha 64
    // * 255 >> 8 = 63, rounded down from 63.75.
    EXPECT_EQ(ColorRGBA32(100, 100, 0, 63), tinted.GetParticles().color[0]);
}

TEST_F(ParticleShapeSystemTest, MeshTrianglesAndEdgesPlaceOnTheSurface)
{
    // One large triangle in the z = 0 plane and one tiny one far away: area weighting nearly always picks the
    // large one, and every point lies inside its triangle.
    const std::vector<Vector3f> positions = {Vector3f(0, 0, 0),  Vector3f(4, 0, 0),      Vector3f(0, 4, 0),
                                             Vector3f(10, 0, 0), Vector3f(10.01f, 0, 0), Vector3f(10, 0.01f, 0)};
    // The tiny triangle comes first in the index list, so the large one can head the table only
    // through sorting. Their areas are 0.00005 and 4 * 4 / 2 = 8.
    Mesh& mesh = MakeTriangleMesh(positions, {3, 4, 5, 0, 1, 2}, kMeshTopologyTriangles, true);
    ParticleSystem& surface = MeshShapeSystem(mesh, kMeshPlacementOnTriangles);
    ASSERT_EQ(2u, surface.GetShapeModule().GetTriangleTable().size());
    EXPECT_EQ(8.0f, surface.GetShapeModule().GetTriangleTable()[0].area) << "sorted by descending area";
    surface.Emit(100);
    for (size_t i = 0; i < 100; ++i)
    {
        const Vector3f& p = surface.GetParticles().position[i];
        // Points on the tiny triangle have x of about 10 and are skipped; the large one ends at x
        // = 4.
        if (p.x > 9.0f)
            continue;
        EXPECT_EQ(0.0f, p.z);
        EXPECT_GE(p.x, -1e-5f);
        EXPECT_GE(p.y, -1e-5f);
        EXPECT_LE(p.x + p.y, 4.0f + 1e-4f);
    }
    ParticleSystem& edges = MeshShapeSystem(mesh, kMeshPlacementOnEdges);
    edges.Emit(100);
    for (size_t i = 0; i < 100; ++i)
    {
        const Vector3f& p = edges.GetParticles().position[i];
        if (p.x > 9.0f)
            continue;
        // The large triangle's edges are x = 0, y = 0 and x + y = 4, and a point needs to lie on
        // just one of them.
        const bool onEdge = std::fabs(p.x) < 1e-4f || std::fabs(p.y) < 1e-4f || std::fabs(p.x + p.y - 4.0f) < 1e-4f;
        EXPECT_TRUE(onEdge) << p.x << " " << p.y;
    }
}

TEST_F(ParticleShapeSystemTest, UnusableMeshesShapeNothingAndMissingNormalsGiveNoDirection)
{
    const std::vector<Vector3f> positions = {Vector3f(1, 0, 0), Vector3f(0, 2, 0), Vector3f(0, 0, 3)};
    Mesh& lines = MakeTriangleMesh(positions, {0, 1, 1, 2}, kMeshTopologyLines, true);
    ParticleSystem& lineSystem = MeshShapeSystem(lines);
    // A line topology is refused as a whole, so the particles below keep the origin and the +z
    // velocity they had without a shape.
    EXPECT_EQ(nullptr, lineSystem.GetShapeModule().GetCachedMesh());
    lineSystem.Emit(3);
    for (size_t i = 0; i < 3; ++i)
    {
        ExpectNear(Vector3f(0, 0, 0), lineSystem.GetParticles().position[i], 0.0f, "position", i);
        ExpectNear(Vector3f(0, 0, 1), lineSystem.GetParticles().velocity[i], 0.0f, "velocity", i);
    }

    Mesh& bare = MakeTriangleMesh(positions, {0, 1, 2}, kMeshTopologyTriangles, false);
    ParticleSystem& bareSystem = MeshShapeSystem(bare);
    bareSystem.Emit(3);
    for (size_t i = 0; i < 3; ++i)
        ExpectNear(Vector3f(0, 0, 0), bareSystem.GetParticles().velocity[i], 0.0f, "velocity", i);
    // A quarter of a second, well within the 10 s lifetime. A particle with a direction would have
    // moved about 0.25 at start speed 1.
    Frames(5, 0.05);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(1, (bareSystem.GetParticles().position[i] == positions[0]) +
                         (bareSystem.GetParticles().position[i] == positions[1]) +
                         (bareSystem.GetParticles().position[i] == positions[2]))
            << "a particle without direction stays on its vertex";

    // A strip is used as its triangles.
    Mesh& strip = MakeTriangleMesh({Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 1, 0)},
                                   {0, 1, 2, 3}, kMeshTopologyTriangleStrip, true);
    ParticleSystem& stripSystem = MeshShapeSystem(strip, kMeshPlacementOnTriangles);
    // Four strip indices make 4 - 2 = 2 triangles, both with an area of 0.5.
    EXPECT_EQ(2u, stripSystem.GetShapeModule().GetTriangleTable().size());
}

TEST_F(ParticleShapeSystemTest, DamagedLoadedIndicesNeverReachPastTheVertices)
{
    const std::vector<Vector3f> positions = {Vector3f(1, 0, 0), Vector3f(0, 2, 0), Vector3f(0, 0, 3)};
    // Loaded index data pointing past the three vertices: those triangles are dropped, the sound one kept.
    Mesh& damaged = MakeTriangleMesh(positions, {0, 1, 2, 0, 1, 2}, kMeshTopologyTriangles, true);
    const uint16_t loaded[6] = {0, 1, 2, 0, 7, 60000};
    // Replaces the index data after SetIndices has set up the submesh, which still covers six
    // indices. The second triangle now names vertices 7 and 60000, though only 0 to 2 exist.
    damaged.SetRawIndexBuffer(loaded, 6);
    ParticleSystem& system = MeshShapeSystem(damaged, kMeshPlacementOnTriangles);
    ASSERT_EQ(1u, system.GetShapeModule().GetTriangleTable().size());
    system.Emit(20);
    EXPECT_EQ(20u, system.GetParticles().GetCount());

    // A submesh whose range runs past the index buffer reads as no triangles: nothing is shaped.
    Mesh& cut = MakeTriangleMesh(positions, {0, 1, 2, 0, 1, 2}, kMeshTopologyTriangles, true);
    const uint16_t shorter[3] = {0, 1, 2};
    cut.SetRawIndexBuffer(shorter, 3);
    ParticleSystem& cutSystem = MeshShapeSystem(cut, kMeshPlacementOnTriangles);
    // The first three indices would form a sound triangle, but the submesh still asks for six, so
    // none is taken.
    EXPECT_TRUE(cutSystem.GetShapeModule().GetTriangleTable().empty());
    cutSystem.Emit(2);
    // The origin is not on the mesh's triangle, so a particle there was not shaped.
    ExpectNear(Vector3f(0, 0, 0), cutSystem.GetParticles().position[1], 0.0f, "position", 1);
}

TEST_F(ParticleShapeSystemTest, AMeshDeletedOrChangedUnderTheShapeIsForgottenOrReread)
{
    const std::vector<Vector3f> positions = {Vector3f(1, 0, 0), Vector3f(0, 2, 0), Vector3f(0, 0, 3)};
    Mesh& mesh = MakeTriangleMesh(positions, {0, 1, 2}, kMeshTopologyTriangles, true);
    ParticleSystem& system = MeshShapeSystem(mesh);
    ASSERT_EQ(&mesh, system.GetShapeModule().GetCachedMesh());
    // All vertices move to the same point, so the check below does not depend on the table's
    // order.
    const std::vector<Vector3f> moved = {Vector3f(5, 0, 0), Vector3f(5, 0, 0), Vector3f(5, 0, 0)};
    mesh.SetVertices(moved.data(), moved.size());
    // Read with no frame in between: the table must show the new vertices as soon as it is asked
    // for.
    EXPECT_EQ(5.0f, system.GetShapeModule().GetVertexTable()[1].position.x);
    DestroySingleObject(&mesh);
    // The test made just this one mesh. Left in the list, its dangling pointer would be destroyed
    // again in TearDown.
    m_Meshes.clear();
    EXPECT_EQ(nullptr, system.GetShapeModule().GetCachedMesh());
    system.Emit(1);
    // Stale vertex data would put the particle at x = 5.
    ExpectNear(Vector3f(0, 0, 0), system.GetParticles().position[0], 0.0f, "position", 0);
}

TEST_F(ParticleShapeSystemTest, AScaledTransformScalesOffsetsButNotVelocities)
{
    auto box = [](ParticleSystem& s)
    {
        // Gives both systems seed 99 and no emission of their own, so after Emit equal indices
        // hold particles from equal draws and can be compared one to one.
        QuietSystem(s);
        s.GetInitialModule().startSpeed.scalar = 3.0f;
        s.GetShapeModule().SetEnabled(true);
        s.GetShapeModule().type = kShapeSphereSurface;
    };
    ParticleSystem& plain = MakeSystem("plain", box);
    ParticleSystem& scaled = MakeSystem("scaled", box);
    scaled.GetGameObject().GetTransformPtr()->SetLocalScale(Vector3f(2.0f, 1.0f, 1.0f));
    Frame(0.02); // the scale is captured at the frame's start
    plain.Emit(20);
    scaled.Emit(20);
    for (size_t i = 0; i < 20; ++i)
    {
        const Vector3f& p = plain.GetParticles().position[i];
        const Vector3f& q = scaled.GetParticles().position[i];
        EXPECT_FLOAT_EQ(2.0f * p.x, q.x) << i;
        EXPECT_FLOAT_EQ(p.y, q.y) << i;
        EXPECT_FLOAT_EQ(p.z, q.z) << i;
        ExpectNear(plain.GetParticles().velocity[i], scaled.GetParticles().velocity[i], 0.0f, "velocity", i);
        // The speed stays at 3 even for particles heading along the doubled x axis.
        EXPECT_NEAR(3.0f, Magnitude(scaled.GetParticles().velocity[i]), 1e-5f);
    }
}

TEST_F(ParticleShapeSystemTest, SeededSystemsRepeatTheirShapesAndSeedZeroSystemsDiffer)
{
    // Leaves out QuietSystem on purpose of the check: these systems play on awake and emit by
    // rate, so the seeds are tested through the normal frame path.
    auto seeded = [](uint32_t seed)
    {
        return [seed](ParticleSystem& s)
        {
            s.GetReadOnlyState().randomSeed = seed;
            s.GetEmissionModule().GetSettings().rate.scalar = 50.0f;
            s.GetShapeModule().type = kShapeSphereVolume;
        };
    };
    ParticleSystem& a = MakeSystem("a", seeded(1234));
    ParticleSystem& b = MakeSystem("b", seeded(1234));
    ParticleSystem& c = MakeSystem("c", seeded(0));
    ParticleSystem& d = MakeSystem("d", seeded(0));
    // Half a second at 50 particles per second gives about 25, enough for the three compared
    // below.
    Frames(10, 0.05);
    ASSERT_GT(a.GetParticles().GetCount(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        // Positions include the travel since birth, so exact equality also covers the start
        // velocities and emission times.
        EXPECT_EQ(a.GetParticles().position[i], b.GetParticles().position[i]) << i;
        // Both systems are configured with seed 0, so a difference means that 0 is not used as an
        // ordinary fixed seed.
        EXPECT_NE(c.GetParticles().position[i], d.GetParticles().position[i]) << i;
    }
}
