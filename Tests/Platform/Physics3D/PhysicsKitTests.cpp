// The 3D physics kit: the validity test, the recording kit's log and scripted refusals, and the operations
// the engine calls, each run on the recording kit and on Bullet (ray answers compared within Bullet's
// tolerance).

#include "Platform/Physics3D/BulletPhysicsKit.h"
#include "Platform/Physics3D/KitMath.h"
#include "Platform/Physics3D/RecordingPhysicsKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace physkit;

namespace
{
ShapeDesc Box(Vec3 halfExtents)
{
    ShapeDesc desc;
    desc.kind = kShapeBox;
    desc.halfExtents = halfExtents;
    return desc;
}

TEST(PhysicsKitValidity, RefusesNonFiniteAndNegativeDimensionsGroupsFrom32AndMaterial65535)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* what;
        ShapeDesc desc;
        bool valid;
    };
    std::vector<Case> cases;
    cases.push_back({"unit box", Box({0.5f, 0.5f, 0.5f}), true});
    cases.push_back({"flat box", Box({0.5f, 0.5f, 0.0f}), true});
    cases.push_back({"negative box", Box({0.5f, -0.1f, 0.5f}), false});
    cases.push_back({"nan box", Box({nan, 1.0f, 1.0f}), false});
    cases.push_back({"infinite box", Box({1.0f, inf, 1.0f}), false});
    ShapeDesc sphere;
    sphere.kind = kShapeSphere;
    sphere.radius = -1.0f;
    cases.push_back({"negative sphere", sphere, false});
    ShapeDesc capsule;
    capsule.kind = kShapeCapsule;
    capsule.radius = 0.5f;
    capsule.height = nan;
    cases.push_back({"nan capsule", capsule, false});
    ShapeDesc group31 = Box({1, 1, 1});
    group31.group = 31;
    cases.push_back({"group 31", group31, true});
    ShapeDesc group32 = group31;
    group32.group = 32;
    cases.push_back({"group 32", group32, false});
    ShapeDesc material = Box({1, 1, 1});
    material.materialIndex = 65534;
    cases.push_back({"material 65534", material, true});
    material.materialIndex = 65535;
    cases.push_back({"material 65535", material, false});
    ShapeDesc pose = Box({1, 1, 1});
    pose.localPose.position.y = nan;
    cases.push_back({"nan pose", pose, false});
    for (const Case& c : cases)
        EXPECT_EQ(IsValid(c.desc), c.valid) << c.what;

    StaticActorDesc actor;
    actor.shape = Box({1, 1, 1});
    EXPECT_TRUE(IsValid(actor));
    actor.globalPose.rotation.w = inf;
    EXPECT_FALSE(IsValid(actor));

    MaterialDesc materialDesc;
    EXPECT_TRUE(IsValid(materialDesc));
    materialDesc.restitution = 1.5f;
    EXPECT_FALSE(IsValid(materialDesc));
}

TEST(RecordingPhysicsKit, LogsCallsAndRefusesWhatIsScripted)
{
    RecordingPhysicsKit kit;
    kit.RefuseNext("CreateSDK");
    EXPECT_FALSE(kit.CreateSDK(kSDKVersion283, nullptr, nullptr, SDKDesc()));
    EXPECT_TRUE(kit.CreateSDK(kSDKVersion283, nullptr, nullptr, SDKDesc()));
    EXPECT_EQ(kit.GetLog()[0], "CreateSDK 02080300 65536 256 2048 0 80000000 128 ffffffff");
    const SceneHandle scene = kit.CreateScene(SceneDesc{{0, -9.81f, 0}});
    ASSERT_NE(scene, 0u);
    StaticActorDesc actor;
    actor.shape = Box({1, 2, 3});
    kit.RefuseNext("CreateStaticActor");
    EXPECT_EQ(kit.CreateStaticActor(scene, actor), 0u);
    EXPECT_NE(kit.CreateStaticActor(scene, actor), 0u);
    EXPECT_EQ(kit.CountCalls("CreateStaticActor"), 2);
    EXPECT_NE(kit.GetLog().back().find("shape 0 (1 2 3)"), std::string::npos) << kit.GetLog().back();
    EXPECT_FALSE(kit.CreateSDK(0x02080200, nullptr, nullptr, SDKDesc())) << "only version 2.8.3";
}

template <class Kit> class PhysicsKitTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(kit.CreateSDK(kSDKVersion283, nullptr, nullptr, SDKDesc()));
        scene = kit.CreateScene(SceneDesc{{0, -9.81f, 0}});
        ASSERT_NE(scene, 0u);
    }
    ShapeHandle AddStatic(ShapeDesc shape, Vec3 position, uint16_t group = 0)
    {
        StaticActorDesc desc;
        desc.globalPose.position = position;
        shape.group = group;
        desc.shape = shape;
        const ActorHandle actor = kit.CreateStaticActor(scene, desc);
        EXPECT_NE(actor, 0u);
        return kit.GetActorShape(actor, 0);
    }
    Ray DownZ(float x, float y) const { return Ray{{x, y, -10.0f}, {0, 0, 1}}; }

    Kit kit;
    SceneHandle scene = 0;
};

using Kits = ::testing::Types<RecordingPhysicsKit, BulletPhysicsKit>;
TYPED_TEST_SUITE(PhysicsKitTest, Kits);

TYPED_TEST(PhysicsKitTest, ClosestRayFindsTheNearestShapeWithPointNormalAndDistance)
{
    const ShapeHandle near = this->AddStatic(Box({1, 1, 1}), {0, 0, 0});
    const ShapeHandle far = this->AddStatic(Box({1, 1, 1}), {0, 0, 5});
    RaycastHit hit;
    ASSERT_TRUE(this->kit.RaycastClosestShape(this->scene, this->DownZ(0.2f, 0.3f), kAllShapes, hit, 0xFFFFFFFFu,
                                              100.0f, kHintAll));
    EXPECT_EQ(hit.shape, near);
    EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
    EXPECT_NEAR(hit.impact.z, -1.0f, 1e-3f);
    EXPECT_NEAR(hit.impact.x, 0.2f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-2f);

    // Moved out of the way: the far box answers; a distance short of it answers nothing.
    Pose moved;
    moved.position = {10, 0, 0};
    this->kit.SetShapeGlobalPose(near, moved);
    ASSERT_TRUE(this->kit.RaycastClosestShape(this->scene, this->DownZ(0.2f, 0.3f), kAllShapes, hit, 0xFFFFFFFFu,
                                              100.0f, kHintAll));
    EXPECT_EQ(hit.shape, far);
    EXPECT_NEAR(hit.distance, 14.0f, 1e-3f);
    EXPECT_FALSE(this->kit.RaycastClosestShape(this->scene, this->DownZ(0.2f, 0.3f), kAllShapes, hit, 0xFFFFFFFFu,
                                               13.0f, kHintAll));
    // The largest float as distance works.
    EXPECT_TRUE(this->kit.RaycastClosestShape(this->scene, this->DownZ(0.2f, 0.3f), kAllShapes, hit, 0xFFFFFFFFu,
                                              std::numeric_limits<float>::max(), kHintAll));
    EXPECT_NEAR(hit.distance, 14.0f, 1e-3f);
}

TYPED_TEST(PhysicsKitTest, GroupsAndDisabledRayCastingHideShapes)
{
    const ShapeHandle layer3 = this->AddStatic(Box({1, 1, 1}), {0, 0, 0}, 3);
    const ShapeHandle layer0 = this->AddStatic(Box({1, 1, 1}), {0, 0, 4}, 0);
    RaycastHit hit;
    ASSERT_TRUE(
        this->kit.RaycastClosestShape(this->scene, this->DownZ(0, 0), kAllShapes, hit, ~(1u << 3), 100.0f, kHintAll));
    EXPECT_EQ(hit.shape, layer0);
    this->kit.SetShapeFlag(layer0, kShapeDisableRaycasting, true);
    EXPECT_FALSE(
        this->kit.RaycastClosestShape(this->scene, this->DownZ(0, 0), kAllShapes, hit, ~(1u << 3), 100.0f, kHintAll));
    this->kit.SetShapeGroup(layer3, 4);
    ASSERT_TRUE(
        this->kit.RaycastClosestShape(this->scene, this->DownZ(0, 0), kAllShapes, hit, ~(1u << 3), 100.0f, kHintAll));
    EXPECT_EQ(hit.shape, layer3);
}

namespace
{
struct Collect : RaycastReport
{
    bool OnHit(const RaycastHit& hit) override
    {
        hits.push_back(hit);
        return true;
    }
    std::vector<RaycastHit> hits;
};
} // namespace

TYPED_TEST(PhysicsKitTest, AllShapesReportsEveryShapeCrossedAndBoundsFollowTheShapes)
{
    ShapeDesc sphere;
    sphere.kind = kShapeSphere;
    sphere.radius = 0.5f;
    ShapeDesc capsule;
    capsule.kind = kShapeCapsule;
    capsule.radius = 0.5f;
    capsule.height = 2.0f;
    const ShapeHandle a = this->AddStatic(Box({1, 1, 1}), {0, 0, 0});
    const ShapeHandle b = this->AddStatic(sphere, {0, 0, 3});
    const ShapeHandle c = this->AddStatic(capsule, {0, 0, 6});
    this->AddStatic(Box({1, 1, 1}), {5, 0, 0});
    Collect collect;
    EXPECT_EQ(
        this->kit.RaycastAllShapes(this->scene, this->DownZ(0, 0), collect, kAllShapes, 0xFFFFFFFFu, 100.0f, kHintAll),
        3u);
    ASSERT_EQ(collect.hits.size(), 3u);
    std::vector<ShapeHandle> shapes;
    for (const RaycastHit& hit : collect.hits)
    {
        shapes.push_back(hit.shape);
        const float expected = hit.shape == a ? 9.0f : (hit.shape == b ? 12.5f : 15.5f);
        EXPECT_NEAR(hit.distance, expected, 1e-3f);
    }
    std::sort(shapes.begin(), shapes.end());
    std::vector<ShapeHandle> expected = {a, b, c};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(shapes, expected);

    const Bounds bounds = this->kit.GetShapeWorldBounds(c);
    EXPECT_NEAR(bounds.min.y, -1.5f, 1e-4f);
    EXPECT_NEAR(bounds.max.z, 6.5f, 1e-4f);

    ShapeHandle overlapping[8];
    EXPECT_EQ(this->kit.OverlapBoxShapes(this->scene, {0, 0, 3}, {0.1f, 0.1f, 0.1f}, kAllShapes, 8, overlapping, ~0u),
              1);
    EXPECT_EQ(overlapping[0], b);
    EXPECT_EQ(this->kit.OverlapBoxShapes(this->scene, {0, 0, 3}, {10, 10, 10}, kAllShapes, 2, overlapping, ~0u), 2)
        << "never more than the capacity";

    RaycastHit hit;
    EXPECT_TRUE(this->kit.RaycastShape(b, this->DownZ(0, 0), 100.0f, kHintAll, hit, false));
    EXPECT_NEAR(hit.distance, 12.5f, 1e-3f);
    EXPECT_FALSE(this->kit.RaycastShape(b, this->DownZ(2, 0), 100.0f, kHintAll, hit, false));
}

TYPED_TEST(PhysicsKitTest, RefusedValuesChangeNothingAndReleasedHandlesAreStale)
{
    const ShapeHandle box = this->AddStatic(Box({1, 1, 1}), {0, 0, 0});
    this->kit.SetBoxDimensions(box, {std::numeric_limits<float>::quiet_NaN(), 1, 1});
    this->kit.SetBoxDimensions(box, {-1, 1, 1});
    EXPECT_EQ(this->kit.GetBoxDimensions(box).x, 1.0f);
    Pose bad;
    bad.position.x = std::numeric_limits<float>::infinity();
    this->kit.SetShapeGlobalPose(box, bad);
    EXPECT_EQ(this->kit.GetShapeGlobalPose(box).position.x, 0.0f);
    StaticActorDesc invalid;
    invalid.shape = Box({1, std::numeric_limits<float>::quiet_NaN(), 1});
    EXPECT_EQ(this->kit.CreateStaticActor(this->scene, invalid), 0u);

    const ActorHandle actor = this->kit.GetShapeActor(box);
    EXPECT_EQ(this->kit.GetActorCount(this->scene), 1);
    this->kit.ReleaseActor(actor);
    EXPECT_EQ(this->kit.GetActorCount(this->scene), 0);
    EXPECT_EQ(this->kit.GetShapeActor(box), 0u);
    const ShapeHandle next = this->AddStatic(Box({1, 1, 1}), {0, 0, 0});
    EXPECT_NE(next, box) << "a reused slot gets a new generation";
    EXPECT_EQ(this->kit.GetShapeActor(box), 0u);
}

TYPED_TEST(PhysicsKitTest, MaterialsAndGroupFlags)
{
    MaterialDesc desc;
    desc.dynamicFriction = 0.3f;
    const MaterialIndex index = this->kit.CreateMaterial(this->scene, desc);
    ASSERT_NE(index, kInvalidMaterialIndex);
    EXPECT_NE(index, 0);
    MaterialDesc saved;
    ASSERT_TRUE(this->kit.SaveMaterial(this->scene, index, saved));
    EXPECT_EQ(saved.dynamicFriction, 0.3f);
    desc.restitution = 2.0f;
    EXPECT_EQ(this->kit.CreateMaterial(this->scene, desc), kInvalidMaterialIndex);
    this->kit.ReleaseMaterial(this->scene, index);
    EXPECT_FALSE(this->kit.SaveMaterial(this->scene, index, saved));
    EXPECT_TRUE(this->kit.SaveMaterial(this->scene, 0, saved)) << "the default material stays";

    this->kit.SetGroupCollisionFlag(this->scene, 3, 5, false);
    EXPECT_FALSE(this->kit.GetGroupCollisionFlag(this->scene, 5, 3));
    EXPECT_TRUE(this->kit.GetGroupCollisionFlag(this->scene, 3, 4));
}
} // namespace
