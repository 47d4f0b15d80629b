// The terrain collider over both physics kits: its height-field shape matches the heightmap (rays cast down
// land at the sampled height, holes let them through), rotation is ignored, trees get capsules, and the
// release paths.
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Modules/ModuleInterfaces.h"
#include "Runtime/Terrain/TerrainClassRegistrations.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Tests/Physics/PhysicsTestSupport.h"
#include "Tools/ContentBuilder/TerrainFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>

namespace
{
// One level gives 33 samples a side over 64 units, which is a spacing of 64 / 32 = 2 units. The
// cell positions in the tests below depend on that. A tree prototype is made only when trees are
// asked for.
TerrainFixtureOptions TerrainColliderFixture(int trees)
{
    TerrainFixtureOptions options;
    options.levels = 1; // 33 x 33 samples, 64 x 20 x 64
    options.splatLayers = 0;
    options.details = false;
    options.treePrototypes = trees > 0 ? 1 : 0;
    options.trees = trees;
    return options;
}
} // namespace

// Each test runs once for every kit in PhysicsKits. Members of the base depend on the template
// argument, so they have to be reached through "this->".
template <class Kit> class TerrainColliderTest : public PhysicsTestBase<Kit>
{
  protected:
    void BeforeInitializers() override
    {
        // The terrain manager is started as the initializer of the TerrainData class, so running
        // the registrations also creates the manager that the tests fetch through
        // GetITerrainManager.
        AddClassRegistration(TerrainData::kClassID, &TerrainData::RegisterClass, &InitializeTerrainManager, nullptr,
                             &CleanupTerrainManager);
        AddClassRegistration(TerrainCollider::kClassID, &TerrainCollider::RegisterClass,
                             &TerrainCollider::InitializeClass, nullptr, nullptr);
        RunClassRegistrations();
    }
    void TearDown() override
    {
        // The base tears down first, so the terrain manager is still there while that runs.
        PhysicsTestBase<Kit>::TearDown();
        CleanupTerrainManager();
    }
    TerrainData* MakeTerrain(int trees = 0)
    {
        TerrainFixture fixture = MakeTerrainFixture(TerrainColliderFixture(trees));
        // The fixture struct is a local, and only the terrain pointer leaves this method. The
        // awake step must come before a collider is built on the heightmap.
        fixture.terrain->AwakeAfterLoad(0);
        return fixture.terrain;
    }
    TerrainCollider* MakeCollider(TerrainData* terrain, const Vector3f& position, bool trees = true)
    {
        GameObject* gameObject = MakeGameObjectFromCode("Terrain");
        gameObject->GetTransformPtr()->SetPosition(position);
        auto* collider = static_cast<TerrainCollider*>(
            Object::Produce(TerrainCollider::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        collider->Reset();
        // Data, tree setting and position are all in place before the component is attached and
        // awoken. The tests find a finished shape right after this method without calling
        // CreateShape, so a value set later would miss that first build.
        collider->SetTerrainData(terrain);
        collider->SetCreateTreeColliders(trees);
        gameObject->AddComponentInternal(collider);
        collider->AwakeAfterLoad(0);
        return collider;
    }
    // The height a ray straight down at world (x, z) hits, NaN for no hit.
    float RayHeight(float x, float z, physkit::RaycastHit* out = nullptr)
    {
        physkit::Ray ray;
        ray.origin = physkit::Vec3{x, 1000.0f, z};
        ray.direction = physkit::Vec3{0.0f, -1.0f, 0.0f};
        physkit::RaycastHit hit;
        // Starting at height 1000 with a length of 5000, the ray passes through the whole 20-unit
        // terrain, so a miss means there is no surface at that point. NaN reports it, since 0 is a
        // possible height.
        if (!this->kit.RaycastClosestShape(GetPhysicsScene(), ray, physkit::kAllShapes, hit, ~0u, 5000.0f,
                                           physkit::kHintImpact))
            return std::nanf("");
        // The caller's hit is written only on success; after a NaN it holds what it held before.
        if (out != nullptr)
            *out = hit;
        return hit.impact.y;
    }
};
TYPED_TEST_SUITE(TerrainColliderTest, PhysicsKits);

TYPED_TEST(TerrainColliderTest, RaysDownLandAtTheSampledHeightWithTheTerrainRotationIgnored)
{
    TerrainData* terrain = this->MakeTerrain();
    // An offset on all three axes makes a shape that ignores the object's position fail the
    // comparisons.
    const Vector3f position(10.0f, 3.0f, -20.0f);
    TerrainCollider* collider = this->MakeCollider(terrain, position);
    ASSERT_NE(collider->GetShape(), 0u);
    // A turned terrain object still lies along the world axes.
    collider->GetGameObject().GetTransformPtr()->SetRotation(EulerToQuaternion(Vector3f(0.0f, 1.0f, 0.3f)));
    ITerrainManager* terrains = GetITerrainManager();
    ASSERT_NE(terrains, nullptr);
    const Heightmap& heightmap = terrain->GetHeightmap();
    const struct
    {
        // Offsets from the terrain's corner. With 2-unit cells, (14, 22) is exactly on sample (7,
        // 11), (33.3, 7.1) is inside cell (16, 3), and (63, 63) is the middle of the last cell.
        float x, z;
    } points[] = {{0.0f, 0.0f}, {14.0f, 22.0f}, {33.3f, 7.1f}, {63.0f, 63.0f}, {5.5f, 50.25f}};
    for (const auto& p : points)
    {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.z);
        float expected = 0.0f;
        // The sampled height already includes the terrain's own y of 3, because it is compared
        // with the ray's world height with nothing added.
        ASSERT_TRUE(terrains->SampleTerrainHeight(terrain, position, Vector3f(position.x + p.x, 0.0f, position.z + p.z),
                                                  expected));
        if (std::is_same_v<TypeParam, physkit::RecordingPhysicsKit>)
            continue; // the recording kit answers no ray casts
        EXPECT_NEAR(this->RayHeight(position.x + p.x, position.z + p.z), expected, 2e-3f);
    }
    // This part runs for the recording kit too. A unit quaternion with w = 1 is the identity, so
    // the rotation given to the object above has not reached the shape.
    const physkit::Pose pose = this->kit.GetShapeGlobalPose(collider->GetShape());
    EXPECT_FLOAT_EQ(pose.position.x, position.x);
    EXPECT_FLOAT_EQ(pose.position.z, position.z);
    EXPECT_FLOAT_EQ(pose.rotation.w, 1.0f);
    (void)heightmap;
}

TYPED_TEST(TerrainColliderTest, TheShapeCarriesTheHeightmapScalesAndTheMaterialsHighBitsAndHolesLetRaysThrough)
{
    TerrainData* terrain = this->MakeTerrain();
    TerrainCollider* collider = this->MakeCollider(terrain, Vector3f(0.0f, 0.0f, 0.0f));
    ASSERT_NE(collider->GetShape(), 0u);
    EXPECT_EQ(this->kit.GetShapeKind(collider->GetShape()), physkit::kShapeHeightField);
    // The heightmap keeps a list of the colliders built on it, and the new collider is its first
    // entry.
    EXPECT_TRUE(terrain->GetHeightmap().GetFirstCollider() == collider);
    // Cell (3, 4) becomes a hole: its two triangles carry the hole material 1.
    Heightmap& heightmap = terrain->GetHeightmap();
    physkit::HeightFieldDesc desc;
    std::vector<physkit::HeightFieldSample> samples(heightmap.GetHeights().size());
    // The description refers to this sample array instead of holding a copy: the edits below are
    // made after it is built and still reach the kit. The array therefore has to live until the
    // reload is done.
    heightmap.BuildHeightFieldDesc(desc, samples.data());
    // Samples are stored with z running fastest, so cell (3, 4) is entry 3 * 33 + 4 = 103. Both
    // triangles must be marked, or half of the cell would still stop rays.
    samples[static_cast<size_t>(3 * 33 + 4)].materialIndex0 = 1;
    samples[static_cast<size_t>(3 * 33 + 4)].materialIndex1 = 1;
    ASSERT_TRUE(this->kit.ReloadHeightField(heightmap.GetExistingPhysicsHeightField(), desc));
    // The height field was changed in place; the shape is built again on top of it before rays are
    // cast.
    collider->CreateShape(nullptr);
    ASSERT_NE(collider->GetShape(), 0u);
    if (std::is_same_v<TypeParam, physkit::RecordingPhysicsKit>)
        return;
    // The middle of cell (3, 4) is at x = 7, z = 9. The second ray, at x = 9, falls in the next
    // cell, which shows that the hole does not spread and that its neighbour keeps material 0.
    EXPECT_TRUE(std::isnan(this->RayHeight(3.0f * 2.0f + 1.0f, 4.0f * 2.0f + 1.0f)));
    physkit::RaycastHit hit;
    EXPECT_FALSE(std::isnan(this->RayHeight(3.0f * 2.0f + 3.0f, 4.0f * 2.0f + 1.0f, &hit)));
    EXPECT_EQ(this->kit.GetShapeFaceMaterial(hit.shape, hit.faceID), 0);
    EXPECT_GT(hit.normal.y, 0.0f);
}

TYPED_TEST(TerrainColliderTest, TreesWithACapsulePrototypeGetStaticCapsulesPlacedWithoutRotation)
{
    TerrainData* terrain = this->MakeTerrain(3);
    TreeDatabase& trees = terrain->GetTreeDatabase();
    ASSERT_EQ(trees.GetInstances().size(), 3u);
    GameObject* prefab = ResolveAs(trees.GetPrototypes()[0].prefab);
    ASSERT_NE(prefab, nullptr);
    // The capsule goes on the prefab before the terrain collider is made, because the tree shapes
    // are read from it while the collider awakes.
    CapsuleCollider* capsule = this->template AddCollider<CapsuleCollider>(*prefab);
    capsule->m_Radius = 0.5f;
    capsule->m_Height = 4.0f;
    capsule->m_Center = Vector3f(0.25f, 2.0f, -0.5f);
    trees.GetInstances()[0].widthScale = 2.0f;
    trees.GetInstances()[0].heightScale = 1.0f;
    // A mirrored tree: the radius takes the absolute scale, 2 * 0.5 = 1, while the centre offset
    // keeps the sign, 0.25 * -2 = -0.5.
    trees.GetInstances()[1].widthScale = -2.0f;
    trees.GetInstances()[1].heightScale = 1.0f;
    trees.GetInstances()[2].widthScale = 3.0f;
    trees.GetInstances()[2].heightScale = 0.5f; // height 2 < twice the radius 1.5
    trees.GetInstances()[2].index = 0;
    const Vector3f position(100.0f, 1.0f, 50.0f);
    TerrainCollider* collider = this->MakeCollider(terrain, position);
    ASSERT_EQ(collider->GetTreeShapes().size(), 3u);
    const Vector3f size = terrain->GetHeightmap().TerrainSize();
    physkit::PhysicsKit& kit = this->kit;
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        const TreeInstance& tree = trees.GetInstances()[i];
        const physkit::ShapeHandle shape = collider->GetTreeShapes()[i];
        EXPECT_EQ(kit.GetShapeKind(shape), physkit::kShapeCapsule);
        const float r = std::fabs(tree.widthScale) * 0.5f;
        EXPECT_FLOAT_EQ(kit.GetRadius(shape), r);
        // The kit's capsule height is the straight part without the two round ends. Tree 0 gives 4
        // - 2 * 1 = 2; tree 2 gives 0.5 * 4 - 2 * 1.5 = -1, which is raised to 1e-5 so that the
        // height stays positive.
        EXPECT_FLOAT_EQ(kit.GetCapsuleHeight(shape), std::max(1e-5f, std::fabs(tree.heightScale) * 4.0f - 2.0f * r));
        const physkit::Pose pose = kit.GetActorGlobalPose(kit.GetShapeActor(shape));
        // Tree positions are fractions of the terrain size, so they are scaled by it before the
        // terrain position and the scaled capsule centre are added.
        EXPECT_NEAR(pose.position.x, position.x + tree.position.x * size.x + 0.25f * tree.widthScale, 1e-4f);
        EXPECT_NEAR(pose.position.y, position.y + tree.position.y * size.y + 2.0f * tree.heightScale, 1e-4f);
        EXPECT_NEAR(pose.position.z, position.z + tree.position.z * size.z - 0.5f * tree.widthScale, 1e-4f);
        EXPECT_FLOAT_EQ(pose.rotation.w, 1.0f);
        // The user data leads from a tree's shape back to the terrain collider, so a hit on a tree
        // is reported for the terrain.
        EXPECT_EQ(kit.GetShapeUserData(shape), collider);
    }
    EXPECT_FLOAT_EQ(kit.GetCapsuleHeight(collider->GetTreeShapes()[2]), 1e-5f);

    // Without tree colliders, or released, no tree actor is left.
    collider->SetCreateTreeColliders(false);
    // Building again with the setting off drops the tree shapes but keeps the height field.
    collider->CreateShape(nullptr);
    EXPECT_TRUE(collider->GetTreeShapes().empty());
    EXPECT_NE(collider->GetShape(), 0u);
}

TYPED_TEST(TerrainColliderTest, OnlyExactlyDataDestroyedReleasesAndABadHeightmapGetsNoShape)
{
    TerrainData* terrain = this->MakeTerrain();
    TerrainCollider* collider = this->MakeCollider(terrain, Vector3f(0.0f, 0.0f, 0.0f));
    ASSERT_NE(collider->GetShape(), 0u);
    // The change value is compared as a whole, not tested for a bit: 256 | 8 = 264 leaves the
    // shape alone, and only 256 by itself releases it.
    collider->OnTerrainChanged(256 | 8);
    EXPECT_NE(collider->GetShape(), 0u);
    collider->OnTerrainChanged(256);
    EXPECT_EQ(collider->GetShape(), 0u);
    // Releasing also takes the collider off the heightmap's list, so the heightmap keeps no
    // pointer to it.
    EXPECT_EQ(terrain->GetHeightmap().GetFirstCollider(), nullptr);

    TerrainData* bad = this->MakeTerrain();
    // One missing error value makes the array too short for the heightmap's dimensions, and the
    // awake step then marks the heightmap invalid.
    bad->GetHeightmap().GetPrecomputedError().pop_back();
    bad->AwakeAfterLoad(0);
    ASSERT_FALSE(bad->GetHeightmap().IsValid());
    // Invalid data and null data end the same way: the collider is made and awoken, but has no
    // shape.
    TerrainCollider* none = this->MakeCollider(bad, Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(none->GetShape(), 0u);
    TerrainCollider* missing = this->MakeCollider(nullptr, Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(missing->GetShape(), 0u);
}
