// The mesh's kit shapes against a recording physics module: which kit calls each operation makes and in
// which order, the load steps with both awake-mode bits, the mesh's own calls, and nothing asked without a
// physics module.

#include "Runtime/Core/Modules/ModuleInterfaces.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshKitShapes.h"
#include "Tests/Support/TestClassRegistration.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace
{
// Kit meshes are numbered from 100, cooked streams from 500; the calls are recorded as text.
class RecordingKitPhysics : public IPhysics
{
  public:
    void SetCapsuleHeight(Object&, float) override {}
    void GetRigidbodyVelocity(Object&, float velocity[3]) override { velocity[0] = velocity[1] = velocity[2] = 0; }

    // Kind 0 is the triangle shape and kind 1 the convex one. A failed creation is still recorded
    // but returns 0 and uses up no number.
    uint32_t CreateKitMeshFromMesh(Mesh& mesh, int kind, const Matrix4x4f& transform, int flags) override
    {
        // The comparison covers all 16 floats bit by bit, so the word "identity" in a record means
        // exactly that matrix.
        const bool identity = std::memcmp(transform.m_Data, Matrix4x4f::identity.m_Data, 64) == 0;
        calls.push_back("CreateKitMeshFromMesh " + std::string(mesh.GetName()) + " " + std::to_string(kind) +
                        (identity ? " identity " : " other ") + std::to_string(flags));
        return failCreation ? 0 : nextMesh++;
    }
    uint32_t CookMeshToNewStream(Mesh& mesh, int kind) override
    {
        calls.push_back("CookMeshToNewStream " + std::string(mesh.GetName()) + " " + std::to_string(kind));
        // A stream counts as live until DeleteCookedStream is called for it. Making a kit mesh
        // from it does not end it, so a forgotten deletion stays visible in the set.
        liveStreams.insert(nextStream);
        return nextStream++;
    }
    uint32_t CreateKitMeshFromStream(int kind, uint32_t stream) override
    {
        calls.push_back("CreateKitMeshFromStream " + std::to_string(kind) + " " + std::to_string(stream));
        return nextMesh++;
    }
    void DeleteCookedStream(uint32_t stream) override
    {
        calls.push_back("DeleteCookedStream " + std::to_string(stream));
        liveStreams.erase(stream);
    }
    void ReleaseKitTriangleMesh(uint32_t handle) override
    {
        calls.push_back("ReleaseKitTriangleMesh " + std::to_string(handle));
    }
    void ReleaseKitConvexMesh(uint32_t handle) override
    {
        calls.push_back("ReleaseKitConvexMesh " + std::to_string(handle));
    }

    std::vector<std::string> calls;
    std::set<uint32_t> liveStreams;
    // The two number ranges lie apart, so a handle shows what it refers to: 100 is a kit mesh, 500
    // a cooked stream.
    uint32_t nextMesh = 100;
    uint32_t nextStream = 500;
    bool failCreation = false;
};

class MeshKitShapesTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        InitializeObjectModuleWithClasses({ClassRegistrationOf<NamedObject>(), ClassRegistrationOf<Mesh>()});
        // The recorder is installed before the mesh exists, so no kit call of the mesh can be
        // missed.
        SetIPhysics(&physics);
        mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        mesh->SetName("rock");
    }
    void TearDown() override
    {
        // The mesh is destroyed while the physics module is still set, since its destruction
        // releases kit shapes through it. The pointer is null when a test has destroyed the mesh
        // itself.
        if (mesh != nullptr)
            DestroySingleObject(mesh);
        SetIPhysics(nullptr);
        CleanupObjectModule();
    }
    using Calls = std::vector<std::string>;

    RecordingKitPhysics physics;
    Mesh* mesh = nullptr;
};
} // namespace

TEST_F(MeshKitShapesTest, ShapesAreMadeOnceOnDemandAndReleasedTriangleFirst)
{
    // The shapes object stands alone here; it is handed the mesh with each request, apart from the
    // shapes the mesh keeps for itself.
    MeshKitShapes shapes;
    EXPECT_EQ(shapes.TriangleShape(*mesh), 100u);
    // The second request must return the stored handle; the list below has only one creation for
    // the triangle kind.
    EXPECT_EQ(shapes.TriangleShape(*mesh), 100u);
    EXPECT_EQ(shapes.ConvexShape(*mesh), 101u);
    EXPECT_EQ(physics.calls,
              (Calls{"CreateKitMeshFromMesh rock 0 identity 0", "CreateKitMeshFromMesh rock 1 identity 0"}));
    physics.calls.clear();
    shapes.ReleaseShapes();
    EXPECT_EQ(physics.calls, (Calls{"ReleaseKitTriangleMesh 100", "ReleaseKitConvexMesh 101"}));
    EXPECT_FALSE(shapes.HasShape());
    physics.calls.clear();
    // The first release cleared the handles, so a repeated one has nothing to pass to the kit.
    shapes.ReleaseShapes();
    EXPECT_TRUE(physics.calls.empty());

    // A kit that fails gives 0 and is asked again next time.
    physics.failCreation = true;
    EXPECT_EQ(shapes.ConvexShape(*mesh), 0u);
    EXPECT_EQ(shapes.ConvexShape(*mesh), 0u);
    // Two requests made two calls: a 0 is not stored as a result but means that there is no shape
    // yet.
    EXPECT_EQ(physics.calls.size(), 2u);
}

TEST_F(MeshKitShapesTest, DataChangesMarkOnlyExistingShapesStale)
{
    MeshKitShapes shapes;
    // Without a shape there is nothing that could be out of date, so the flag is not taken.
    shapes.FlagStale();
    EXPECT_FALSE(shapes.IsStale());
    shapes.ConvexShape(*mesh);
    shapes.FlagStale();
    EXPECT_TRUE(shapes.IsStale());

    // Through the mesh: new vertices with no shape leave it fresh; with one, stale.
    const Vector3f vertices[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
    mesh->SetVertices(vertices, 3);
    EXPECT_FALSE(mesh->GetKitShapes().IsStale());
    // The handle is 101 because the separate shapes object above already used 100.
    EXPECT_EQ(mesh->GetSharedTriangleShape(), 101u);
    const uint16_t triangle[3] = {0, 1, 2};
    // The shape now exists, so changing the indices marks it as stale but does not release or
    // rebuild it.
    mesh->SetIndices(triangle, 3, 0, kMeshTopologyTriangles, kMeshIndices16Bit);
    EXPECT_TRUE(mesh->GetKitShapes().IsStale());
    physics.calls.clear();
    mesh->ReleaseMainThreadResources();
    // Only the triangle shape was ever requested from the mesh, so no convex release may appear.
    EXPECT_EQ(physics.calls, (Calls{"ReleaseKitTriangleMesh 101"}));
}

// Usage bit 4 asks for the triangle kind and bit 2 for the convex kind. PrecookInLoader cooks a
// stream per kind and stores its number as the handle; FinishLoad then replaces that number with a
// kit mesh and deletes the stream. With usage 6, streams 500 and 501 become meshes 100 and 101,
// the triangle first.
TEST_F(MeshKitShapesTest, LoadingCooksTheKindsOfTheUsageFlagsAndIntegrationTurnsStreamsIntoKitMeshes)
{
    struct Case
    {
        int32_t usage;
        int awakeMode;
        Calls calls;
        bool stale;
        uint32_t triangle;
        uint32_t convex;
    };
    // With usage 0 the result is not stale although bit 0 of the mode is clear, since no shape
    // exists to be marked.
    const Case cases[] = {
        {6,
         kDidLoadThreaded,
         {"CookMeshToNewStream rock 0", "CookMeshToNewStream rock 1", "CreateKitMeshFromStream 0 500",
          "DeleteCookedStream 500", "CreateKitMeshFromStream 1 501", "DeleteCookedStream 501"},
         true,
         100,
         101},
        {4,
         kDidLoadThreaded | 1,
         {"CookMeshToNewStream rock 0", "CreateKitMeshFromStream 0 500", "DeleteCookedStream 500"},
         false,
         100,
         0},
        {2,
         kDidLoadThreaded | 1,
         {"CookMeshToNewStream rock 1", "CreateKitMeshFromStream 1 500", "DeleteCookedStream 500"},
         false,
         0,
         100},
        {0, kDidLoadThreaded, {}, false, 0, 0},
        // Without the threaded bit the handles are kept as they are (bit 0 clear: stale).
        {4, 0, {"CookMeshToNewStream rock 0"}, true, 500, 0},
        {4, 1, {"CookMeshToNewStream rock 0"}, false, 500, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("usage " + std::to_string(c.usage) + " mode " + std::to_string(c.awakeMode));
        physics.calls.clear();
        // The numbering restarts for each case, so the expected handles do not depend on the cases
        // before it.
        physics.nextMesh = 100;
        physics.nextStream = 500;
        MeshKitShapes shapes;
        shapes.PrecookInLoader(*mesh, c.usage);
        shapes.FinishLoad(c.awakeMode);
        EXPECT_EQ(physics.calls, c.calls);
        EXPECT_EQ(shapes.IsStale(), c.stale);
        // In the cases without the threaded bit this is still the stream's number, 500, as nothing
        // has turned it into a kit mesh.
        EXPECT_EQ(shapes.GetTriangleHandle(), c.triangle);
        EXPECT_EQ(shapes.GetConvexHandle(), c.convex);
        // Keep the recorder's handles from being released into the next case's numbers.
        SetIPhysics(nullptr);
        shapes.ReleaseShapes();
        SetIPhysics(&physics);
    }
}

TEST_F(MeshKitShapesTest, AMeshLoadedWithUsageFlags6EndsWithBothKitMeshesAndNoCookedStream)
{
    // The flags must be set before the off-thread step, which decides by them what to cook.
    mesh->SetMeshUsageFlags(6);
    mesh->AwakeAfterLoadOffThread();
    // After the off-thread step there are two cooked streams and no kit mesh; the next call uses
    // up both.
    EXPECT_EQ(physics.liveStreams.size(), 2u);
    mesh->AwakeAfterLoad(kDidLoadThreaded);
    EXPECT_TRUE(physics.liveStreams.empty());
    EXPECT_EQ(mesh->GetKitShapes().GetTriangleHandle(), 100u);
    EXPECT_EQ(mesh->GetKitShapes().GetConvexHandle(), 101u);
    // The shared getters return the shapes made during the load and do not create new ones.
    EXPECT_EQ(mesh->GetSharedTriangleShape(), 100u);
    EXPECT_EQ(mesh->GetSharedConvexShape(), 101u);
    physics.calls.clear();
    // The mesh is destroyed here and not in TearDown so that the releases can be checked; the
    // pointer is then cleared to prevent a second destruction.
    DestroySingleObject(mesh);
    mesh = nullptr;
    EXPECT_EQ(physics.calls, (Calls{"ReleaseKitTriangleMesh 100", "ReleaseKitConvexMesh 101"}));
}

TEST_F(MeshKitShapesTest, WithoutAPhysicsModuleNothingIsAsked)
{
    // The recorder stays alive but is no longer installed, so an empty call list at the end proves
    // that no step of the load, the getters or the release reached a kit.
    SetIPhysics(nullptr);
    mesh->SetMeshUsageFlags(6);
    mesh->AwakeAfterLoadOffThread();
    mesh->AwakeAfterLoad(kDidLoadThreaded);
    // Without a module the getters give 0, the same answer as after a failed creation.
    EXPECT_EQ(mesh->GetSharedTriangleShape(), 0u);
    EXPECT_EQ(mesh->GetSharedConvexShape(), 0u);
    const Vector3f vertices[1] = {Vector3f(0, 0, 0)};
    mesh->SetVertices(vertices, 1);
    // No shape could be made, so the new vertices have nothing to mark as stale.
    EXPECT_FALSE(mesh->GetKitShapes().IsStale());
    mesh->ReleaseMainThreadResources();
    EXPECT_TRUE(physics.calls.empty());
}
