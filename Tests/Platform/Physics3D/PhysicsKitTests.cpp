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
// Takes half sizes: {0.5, 0.5, 0.5} is a box one unit wide that reaches 0.5 to each side of its
// centre. Group, material, flags and local pose stay at their defaults.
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
    // A size of exactly 0 is accepted, so a box may be flat; the limit lies below zero.
    cases.push_back({"flat box", Box({0.5f, 0.5f, 0.0f}), true});
    cases.push_back({"negative box", Box({0.5f, -0.1f, 0.5f}), false});
    // NaN needs its own case because comparisons such as NaN < 0 are false. A check for negative
    // sizes alone would let it through.
    cases.push_back({"nan box", Box({nan, 1.0f, 1.0f}), false});
    cases.push_back({"infinite box", Box({1.0f, inf, 1.0f}), false});
    ShapeDesc sphere;
    sphere.kind = kShapeSphere;
    sphere.radius = -1.0f;
    cases.push_back({"negative sphere", sphere, false});
    ShapeDesc capsule;
    capsule.kind = kShapeCapsule;
    capsule.radius = 0.5f;
    // The radius is good here, so the refusal must come from the height.
    capsule.height = nan;
    cases.push_back({"nan capsule", capsule, false});
    // A group is one bit of the 32-bit masks that the ray and overlap calls take, so 31 is the
    // last group that has a bit.
    ShapeDesc group31 = Box({1, 1, 1});
    group31.group = 31;
    cases.push_back({"group 31", group31, true});
    ShapeDesc group32 = group31;
    group32.group = 32;
    cases.push_back({"group 32", group32, false});
    ShapeDesc material = Box({1, 1, 1});
    // push_back copies the description, so changing the same variable afterwards does not touch
    // the case already stored. 65535 is the largest 16-bit value and is refused as an index, while
    // 65534 still passes.
    material.materialIndex = 65534;
    cases.push_back({"material 65534", material, true});
    material.materialIndex = 65535;
    cases.push_back({"material 65535", material, false});
    ShapeDesc pose = Box({1, 1, 1});
    // The shape's place relative to its actor is checked as well as its size.
    pose.localPose.position.y = nan;
    cases.push_back({"nan pose", pose, false});
    for (const Case& c : cases)
        EXPECT_EQ(IsValid(c.desc), c.valid) << c.what;

    StaticActorDesc actor;
    actor.shape = Box({1, 1, 1});
    EXPECT_TRUE(IsValid(actor));
    // The shape is still good; the actor's own pose makes the description invalid.
    actor.globalPose.rotation.w = inf;
    EXPECT_FALSE(IsValid(actor));

    MaterialDesc materialDesc;
    EXPECT_TRUE(IsValid(materialDesc));
    // The default material passes, so the refusal comes from a restitution above 1.
    materialDesc.restitution = 1.5f;
    EXPECT_FALSE(IsValid(materialDesc));
}

TEST(RecordingPhysicsKit, LogsCallsAndRefusesWhatIsScripted)
{
    RecordingPhysicsKit kit;
    // A scripted refusal is used up by one call: the next CreateSDK fails and the same call after
    // it succeeds.
    kit.RefuseNext("CreateSDK");
    EXPECT_FALSE(kit.CreateSDK(kSDKVersion283, nullptr, nullptr, SDKDesc()));
    EXPECT_TRUE(kit.CreateSDK(kSDKVersion283, nullptr, nullptr, SDKDesc()));
    // A log line is the call's name followed by its arguments as text, with the version in
    // hexadecimal. Tests compare whole lines, so a change to this format breaks them.
    EXPECT_EQ(kit.GetLog()[0], "CreateSDK 02080300 65536 256 2048 0 80000000 128 ffffffff");
    const SceneHandle scene = kit.CreateScene(SceneDesc{{0, -9.81f, 0}});
    ASSERT_NE(scene, 0u);
    StaticActorDesc actor;
    actor.shape = Box({1, 2, 3});
    kit.RefuseNext("CreateStaticActor");
    EXPECT_EQ(kit.CreateStaticActor(scene, actor), 0u);
    EXPECT_NE(kit.CreateStaticActor(scene, actor), 0u);
    // The refused call counts too: one refusal and one success make two.
    EXPECT_EQ(kit.CountCalls("CreateStaticActor"), 2);
    EXPECT_NE(kit.GetLog().back().find("shape 0 (1 2 3)"), std::string::npos) << kit.GetLog().back();
    EXPECT_FALSE(kit.CreateSDK(0x02080200, nullptr, nullptr, SDKDesc())) << "only version 2.8.3";
}

// Runs the same tests on both kits, with a new kit and scene for each test. The base class depends
// on the template parameter, so the tests must write this-> before kit, scene and the helpers, or
// the names would not be found.
template <class Kit> class PhysicsKitTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test's body, so no test runs on a kit
        // or scene that was not created.
        ASSERT_TRUE(kit.CreateSDK(kSDKVersion283, nullptr, nullptr, SDKDesc()));
        scene = kit.CreateScene(SceneDesc{{0, -9.81f, 0}});
        ASSERT_NE(scene, 0u);
    }
    // Returns the shape and not the actor, because the ray and overlap calls answer with shapes.
    // The group argument overwrites the one in the description passed in, so a group set there by
    // the caller is lost.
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
    // The ray starts at z = -10 and runs towards +z, so the distance to a surface is its z plus
    // 10.
    Ray DownZ(float x, float y) const { return Ray{{x, y, -10.0f}, {0, 0, 1}}; }

    Kit kit;
    SceneHandle scene = 0;
};

using Kits = ::testing::Types<RecordingPhysicsKit, BulletPhysicsKit>;
TYPED_TEST_SUITE(PhysicsKitTest, Kits);

TYPED_TEST(PhysicsKitTest, ClosestRayFindsTheNearestShapeWithPointNormalAndDistance)
{
    // The near box has its front face at z = -1, which is 9 from the ray's start. The far box has
    // its face at z = 4, which is 14 away.
    const ShapeHandle near = this->AddStatic(Box({1, 1, 1}), {0, 0, 0});
    const ShapeHandle far = this->AddStatic(Box({1, 1, 1}), {0, 0, 5});
    RaycastHit hit;
    ASSERT_TRUE(this->kit.RaycastClosestShape(this->scene, this->DownZ(0.2f, 0.3f), kAllShapes, hit, 0xFFFFFFFFu,
                                              100.0f, kHintAll));
    EXPECT_EQ(hit.shape, near);
    EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
    EXPECT_NEAR(hit.impact.z, -1.0f, 1e-3f);
    // The ray is off the box's centre, so this tells the point that was hit from the middle of the
    // face.
    EXPECT_NEAR(hit.impact.x, 0.2f, 1e-3f);
    // The normal points back against the ray, out of the face that was hit. Its tolerance is wider
    // than the one for distances.
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-2f);

    // Moved out of the way: the far box answers; a distance short of it answers nothing.
    Pose moved;
    moved.position = {10, 0, 0};
    // No simulation step follows, so a moved static shape must be found at its new place by the
    // very next ray.
    this->kit.SetShapeGlobalPose(near, moved);
    ASSERT_TRUE(this->kit.RaycastClosestShape(this->scene, this->DownZ(0.2f, 0.3f), kAllShapes, hit, 0xFFFFFFFFu,
                                              100.0f, kHintAll));
    EXPECT_EQ(hit.shape, far);
    EXPECT_NEAR(hit.distance, 14.0f, 1e-3f);
    // The surface is 14 away, so a limit of 13 ends the ray one unit short of it.
    EXPECT_FALSE(this->kit.RaycastClosestShape(this->scene, this->DownZ(0.2f, 0.3f), kAllShapes, hit, 0xFFFFFFFFu,
                                               13.0f, kHintAll));
    // The largest float as distance works.
    EXPECT_TRUE(this->kit.RaycastClosestShape(this->scene, this->DownZ(0.2f, 0.3f), kAllShapes, hit, 0xFFFFFFFFu,
                                              std::numeric_limits<float>::max(), kHintAll));
    // The limit only cuts the ray off. The measured distance must stay as exact with a huge limit
    // as it was with 100.
    EXPECT_NEAR(hit.distance, 14.0f, 1e-3f);
}

TYPED_TEST(PhysicsKitTest, GroupsAndDisabledRayCastingHideShapes)
{
    const ShapeHandle layer3 = this->AddStatic(Box({1, 1, 1}), {0, 0, 0}, 3);
    const ShapeHandle layer0 = this->AddStatic(Box({1, 1, 1}), {0, 0, 4}, 0);
    RaycastHit hit;
    // The mask ~(1u << 3) has every bit set but that of group 3. The box in group 3 is nearer, yet
    // the ray passes through it and reports the one behind.
    ASSERT_TRUE(
        this->kit.RaycastClosestShape(this->scene, this->DownZ(0, 0), kAllShapes, hit, ~(1u << 3), 100.0f, kHintAll));
    EXPECT_EQ(hit.shape, layer0);
    // The flag works beside the mask: group 0 is still in the mask, but the shape no longer
    // answers rays, so nothing is left to hit.
    this->kit.SetShapeFlag(layer0, kShapeDisableRaycasting, true);
    EXPECT_FALSE(
        this->kit.RaycastClosestShape(this->scene, this->DownZ(0, 0), kAllShapes, hit, ~(1u << 3), 100.0f, kHintAll));
    // Bit 4 is set in the mask, so the nearer box appears as soon as its group changes, under the
    // same handle.
    this->kit.SetShapeGroup(layer3, 4);
    ASSERT_TRUE(
        this->kit.RaycastClosestShape(this->scene, this->DownZ(0, 0), kAllShapes, hit, ~(1u << 3), 100.0f, kHintAll));
    EXPECT_EQ(hit.shape, layer3);
}

namespace
{
// Gathers the hits of one ray. Returning true asks for the next hit, so the search is not cut
// short.
struct Collect : RaycastReport
{
    bool OnHit(const RaycastHit& hit) override
    {
        // Keeps a copy, because the reference belongs to the caller and need not outlive the call.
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
    // This box covers x from 4 to 6. The ray runs at x = 0 and misses it, so the count below is 3
    // and not 4.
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
        // The front surfaces lie at z = -1 for the box, 3 - 0.5 = 2.5 for the sphere and 6 - 0.5 =
        // 5.5 for the capsule. Adding 10 for the ray's start gives 9, 12.5 and 15.5.
        const float expected = hit.shape == a ? 9.0f : (hit.shape == b ? 12.5f : 15.5f);
        EXPECT_NEAR(hit.distance, expected, 1e-3f);
    }
    // The order of the reports is not part of what is tested, so both lists are sorted before they
    // are compared.
    std::sort(shapes.begin(), shapes.end());
    std::vector<ShapeHandle> expected = {a, b, c};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(shapes, expected);

    const Bounds bounds = this->kit.GetShapeWorldBounds(c);
    // The capsule stands along y, and its height is measured between the centres of its round
    // ends. Half of 2 plus the radius 0.5 gives 1.5 above and below the centre.
    EXPECT_NEAR(bounds.min.y, -1.5f, 1e-4f);
    EXPECT_NEAR(bounds.max.z, 6.5f, 1e-4f);

    ShapeHandle overlapping[8];
    // The small box sits inside the sphere. The first box ends at z = 1 and the capsule starts at
    // z = 5.5, so neither is touched.
    EXPECT_EQ(this->kit.OverlapBoxShapes(this->scene, {0, 0, 3}, {0.1f, 0.1f, 0.1f}, kAllShapes, 8, overlapping, ~0u),
              1);
    EXPECT_EQ(overlapping[0], b);
    // The large box reaches all four shapes. The answer is the number of handles written, limited
    // to 2, and not the number of shapes found.
    EXPECT_EQ(this->kit.OverlapBoxShapes(this->scene, {0, 0, 3}, {10, 10, 10}, kAllShapes, 2, overlapping, ~0u), 2)
        << "never more than the capacity";

    RaycastHit hit;
    // Asks one shape alone: the first box stands in the way at 9, but the answer is the sphere's
    // 12.5.
    EXPECT_TRUE(this->kit.RaycastShape(b, this->DownZ(0, 0), 100.0f, kHintAll, hit, false));
    EXPECT_NEAR(hit.distance, 12.5f, 1e-3f);
    // At x = 2 the ray passes the sphere, whose radius is 0.5.
    EXPECT_FALSE(this->kit.RaycastShape(b, this->DownZ(2, 0), 100.0f, kHintAll, hit, false));
}

TYPED_TEST(PhysicsKitTest, RefusedValuesChangeNothingAndReleasedHandlesAreStale)
{
    const ShapeHandle box = this->AddStatic(Box({1, 1, 1}), {0, 0, 0});
    // The setters give no result, so a refusal shows only when the old value is read back. The
    // whole triple is dropped, not just the bad part.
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

    // Fetched while the shape is still alive, because a shape's actor can no longer be asked for
    // after the release.
    const ActorHandle actor = this->kit.GetShapeActor(box);
    EXPECT_EQ(this->kit.GetActorCount(this->scene), 1);
    this->kit.ReleaseActor(actor);
    EXPECT_EQ(this->kit.GetActorCount(this->scene), 0);
    // Releasing an actor takes its shapes with it. The old shape handle then answers 0.
    EXPECT_EQ(this->kit.GetShapeActor(box), 0u);
    const ShapeHandle next = this->AddStatic(Box({1, 1, 1}), {0, 0, 0});
    EXPECT_NE(next, box) << "a reused slot gets a new generation";
    // The old handle still answers 0 after a new shape has been made. A handle kept too long
    // therefore does not lead to somebody else's shape.
    EXPECT_EQ(this->kit.GetShapeActor(box), 0u);
}

TYPED_TEST(PhysicsKitTest, MaterialsAndGroupFlags)
{
    MaterialDesc desc;
    desc.dynamicFriction = 0.3f;
    const MaterialIndex index = this->kit.CreateMaterial(this->scene, desc);
    ASSERT_NE(index, kInvalidMaterialIndex);
    // Index 0 belongs to the scene's default material, so a created material must get another one.
    EXPECT_NE(index, 0);
    MaterialDesc saved;
    ASSERT_TRUE(this->kit.SaveMaterial(this->scene, index, saved));
    // An exact comparison is right here, since the value is stored and read back without
    // arithmetic.
    EXPECT_EQ(saved.dynamicFriction, 0.3f);
    desc.restitution = 2.0f;
    // Creation reports failure with kInvalidMaterialIndex. Zero could not serve for that, because
    // it is a valid index.
    EXPECT_EQ(this->kit.CreateMaterial(this->scene, desc), kInvalidMaterialIndex);
    this->kit.ReleaseMaterial(this->scene, index);
    EXPECT_FALSE(this->kit.SaveMaterial(this->scene, index, saved));
    EXPECT_TRUE(this->kit.SaveMaterial(this->scene, 0, saved)) << "the default material stays";

    // The flag belongs to the pair and not to an order: set for 3 and 5, it is read back for 5 and
    // 3. Pairs that were not touched still collide.
    this->kit.SetGroupCollisionFlag(this->scene, 3, 5, false);
    EXPECT_FALSE(this->kit.GetGroupCollisionFlag(this->scene, 5, 3));
    EXPECT_TRUE(this->kit.GetGroupCollisionFlag(this->scene, 3, 4));
}

// --- Bodies ---------------------------------------------------------------------------------------------------
TYPED_TEST(PhysicsKitTest, AHeightFieldIsRebuiltInPlaceAndKeepsItsHandle)
{
    // Two rows of three columns need six samples. The description holds a bare pointer and the row
    // and column counts, so the vector must be at least that long and alive during the call.
    std::vector<HeightFieldSample> samples(6);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i].height = static_cast<int16_t>(100 * i);
    HeightFieldDesc desc;
    desc.rows = 2;
    desc.columns = 3;
    desc.samples = samples.data();
    desc.thickness = 0.0f;
    const HeightFieldHandle field = this->kit.CreateHeightField(desc);
    ASSERT_NE(field, 0u);

    std::vector<HeightFieldSample> larger(9);
    // Index 8 is the last sample of the 3x3 grid and lies beyond the six old ones, so finding it
    // shows that the storage really grew.
    larger[8].height = 777;
    larger[8].materialIndex1 = 5;
    HeightFieldDesc reload = desc;
    reload.columns = 3;
    reload.rows = 3;
    reload.samples = larger.data();
    EXPECT_TRUE(this->kit.ReloadHeightField(field, reload));
    uint32_t rows = 0, columns = 0;
    const HeightFieldSample* stored = nullptr;
    // The counts and the pointer are filled in by the call. They are read again after each reload,
    // so the test does not rely on a pointer from before it.
    ASSERT_TRUE(this->kit.GetHeightFieldSamples(field, rows, columns, stored));
    EXPECT_EQ(rows, 3u);
    EXPECT_EQ(columns, 3u);
    EXPECT_EQ(stored[8].height, 777);
    EXPECT_EQ(stored[8].materialIndex1, 5);
    // A reload changes the field behind the handle and does not add a second one.
    EXPECT_EQ(this->kit.GetHeightFieldCount(), 1);

    // A description creation would refuse, or a released handle, changes nothing.
    HeightFieldDesc refused = reload;
    // A single row encloses no cell, so it is refused. The field must keep its three rows, which
    // means the check comes before the old samples are given up.
    refused.rows = 1;
    EXPECT_FALSE(this->kit.ReloadHeightField(field, refused));
    ASSERT_TRUE(this->kit.GetHeightFieldSamples(field, rows, columns, stored));
    EXPECT_EQ(rows, 3u);
    this->kit.ReleaseHeightField(field);
    EXPECT_FALSE(this->kit.ReloadHeightField(field, reload));
    EXPECT_FALSE(this->kit.GetHeightFieldSamples(field, rows, columns, stored));
}

// Adds helpers for moving bodies to the fixture above and runs on the same two kits.
template <class Kit> class PhysicsKitBodyTest : public PhysicsKitTest<Kit>
{
  protected:
    // Makes a body without a shape; tests add shapes afterwards with CreateActorShape. Passing
    // flags replaces the default set, so a caller that wants visualization must name it again.
    ActorHandle AddBody(Vec3 position, uint32_t flags = kBodyVisualization | kBodyEnergySleepTest)
    {
        DynamicActorDesc desc;
        desc.globalPose.position = position;
        desc.body.flags = flags;
        const ActorHandle actor = this->kit.CreateDynamicActor(this->scene, desc);
        EXPECT_NE(actor, 0u);
        return actor;
    }
    // Runs the three calls in this order for each step. Poses and velocities are read after
    // FetchResults, when the step is complete.
    void Step(int count, float dt = 0.02f)
    {
        for (int i = 0; i < count; ++i)
        {
            this->kit.Simulate(this->scene, dt);
            this->kit.FlushStream(this->scene);
            this->kit.FetchResults(this->scene, true);
        }
    }
};
TYPED_TEST_SUITE(PhysicsKitBodyTest, Kits);

TYPED_TEST(PhysicsKitBodyTest, ABodyFallsUnderGravityWithItsShapesAndIsHitByRays)
{
    PhysicsKit& kit = this->kit;
    const ActorHandle body = this->AddBody({0, 10, 0});
    ShapeDesc box = Box({0.5f, 0.5f, 0.5f});
    const ShapeHandle shape = kit.CreateActorShape(body, box);
    ASSERT_NE(shape, 0u);
    EXPECT_TRUE(kit.IsDynamic(body));
    // The box at x = 50 is far from the falling body. It is also the one static shape in the count
    // that follows.
    EXPECT_FALSE(kit.IsDynamic(kit.GetShapeActor(this->AddStatic(Box({1, 1, 1}), {50, 0, 0}))));
    EXPECT_EQ(kit.GetStaticShapeCount(this->scene), 1) << "a body's shapes are not static";
    this->Step(25); // half a second
    const Pose pose = kit.GetActorGlobalPose(body);
    // The formula gives 10 - 1.226 = 8.774. Moving in 25 separate steps, with the speed updated
    // before the place, falls about 1.275 instead, so the tolerance has to allow for that 0.05.
    EXPECT_NEAR(pose.position.y, 10.0f - 0.5f * 9.81f * 0.25f, 0.15f);
    EXPECT_NEAR(kit.GetLinearVelocity(body).y, -9.81f * 0.5f, 0.2f);
    EXPECT_NEAR(kit.GetShapeGlobalPose(shape).position.y, pose.position.y, 1e-4f) << "shapes follow the body";

    // A ray down from above finds the body's shape; static-only rays do not.
    RaycastHit hit;
    const Ray down{{0, 20, 0}, {0, -1, 0}};
    ASSERT_TRUE(kit.RaycastClosestShape(this->scene, down, kAllShapes, hit, 0xFFFFFFFFu, 100.0f, kHintAll));
    EXPECT_EQ(hit.shape, shape);
    // The ray comes from above and meets the top face, half a unit over the body's centre.
    EXPECT_NEAR(hit.impact.y, pose.position.y + 0.5f, 0.05f);
    // The same ray with the static filter must go past the body.
    EXPECT_FALSE(kit.RaycastClosestShape(this->scene, down, kStaticShapes, hit, 0xFFFFFFFFu, 100.0f, kHintAll));

    // Gravity off: the body keeps its speed; a frozen axis holds it.
    kit.SetBodyFlag(body, kBodyDisableGravity, true);
    // The speed is read after gravity goes off and compared with the speed five steps later.
    // Turning gravity off must neither stop the body nor let it gain speed.
    const float speed = kit.GetLinearVelocity(body).y;
    this->Step(5);
    EXPECT_NEAR(kit.GetLinearVelocity(body).y, speed, 0.05f);
    // The body is still moving down at this point, so a freeze that did not work would show within
    // the five steps.
    kit.SetBodyFlag(body, kBodyFrozenPosY, true);
    const float y = kit.GetActorGlobalPose(body).position.y;
    this->Step(5);
    EXPECT_NEAR(kit.GetActorGlobalPose(body).position.y, y, 1e-3f);
}

TYPED_TEST(PhysicsKitBodyTest, ForceModesChangeTheVelocityByMassOrNotAndKinematicBodiesIgnoreThem)
{
    PhysicsKit& kit = this->kit;
    // Gravity is off, so the forces below are the sole cause of a change in speed.
    const ActorHandle body = this->AddBody({0, 0, 0}, kBodyDisableGravity | kBodyVisualization);
    kit.CreateActorShape(body, Box({0.5f, 0.5f, 0.5f}));
    // A mass of 2 separates the modes that divide by mass from those that do not; with a mass of
    // 1, impulse and velocity change would look alike.
    kit.SetMass(body, 2.0f);
    EXPECT_EQ(kit.GetMass(body), 2.0f);
    struct Case
    {
        ForceMode mode;
        float expected; // the x velocity after one step of 0.1 s with x value 4
    };
    // Force divides by mass and multiplies by time: 4 / 2 * 0.1 = 0.2. Impulse divides by mass
    // alone: 2. Velocity change does neither: 4. Acceleration multiplies by time alone: 0.4.
    const Case cases[] = {{kForceModeForce, 4.0f / 2.0f * 0.1f},
                          {kForceModeImpulse, 2.0f},
                          {kForceModeVelocityChange, 4.0f},
                          {kForceModeAcceleration, 4.0f * 0.1f}};
    for (const Case& c : cases)
    {
        // Starting from rest keeps one case's speed out of the next.
        kit.SetLinearVelocity(body, {0, 0, 0});
        kit.AddForce(body, {4, 0, 0}, c.mode, true);
        this->Step(1, 0.1f);
        EXPECT_NEAR(kit.GetLinearVelocity(body).x, c.expected, 1e-3f) << "mode " << static_cast<int>(c.mode);
    }
    // A local force turns with the body.
    Quat quarterY = {0, std::sqrt(0.5f), 0, std::sqrt(0.5f)}; // +90 degrees about Y: local x is world -z
    kit.SetActorGlobalOrientation(body, quarterY);
    kit.SetLinearVelocity(body, {0, 0, 0});
    kit.AddLocalForce(body, {1, 0, 0}, kForceModeVelocityChange, true);
    // No step lies between the push and this reading, so a velocity change must show in the
    // velocity at once.
    EXPECT_NEAR(kit.GetLinearVelocity(body).z, -1.0f, 1e-4f);

    kit.SetBodyFlag(body, kBodyKinematic, true);
    kit.SetLinearVelocity(body, {0, 0, 0});
    // The same mode gave a speed of 4 above, so the kinematic flag alone makes the push have no
    // effect.
    kit.AddForce(body, {4, 0, 0}, kForceModeVelocityChange, true);
    EXPECT_EQ(kit.GetLinearVelocity(body).x, 0.0f);
}

TYPED_TEST(PhysicsKitBodyTest, KinematicTargetsMoveTheBodyDuringTheStep)
{
    PhysicsKit& kit = this->kit;
    // Gravity is not switched off for this body, so it stays up during the three steps only
    // because it is kinematic.
    const ActorHandle body = this->AddBody({0, 0, 0}, kBodyKinematic | kBodyVisualization);
    kit.CreateActorShape(body, Box({0.5f, 0.5f, 0.5f}));
    this->Step(3);
    EXPECT_NEAR(kit.GetActorGlobalPose(body).position.y, 0.0f, 1e-5f) << "gravity does not move a kinematic body";
    Pose target;
    target.position = {1, 0, 0};
    // Sets a target for the next step. The place read directly afterwards is still the old one,
    // and one step then covers the whole distance.
    kit.MoveGlobalPose(body, target);
    EXPECT_NEAR(kit.GetActorGlobalPose(body).position.x, 0.0f, 1e-5f) << "the move happens in the step";
    this->Step(1);
    EXPECT_NEAR(kit.GetActorGlobalPose(body).position.x, 1.0f, 1e-4f);
}

TYPED_TEST(PhysicsKitBodyTest, MassFromShapesSkipsTriggersAndLeavesATriggerOnlyBodyAlone)
{
    PhysicsKit& kit = this->kit;
    const ActorHandle body = this->AddBody({0, 0, 0});
    ShapeDesc trigger = Box({1, 1, 1});
    trigger.flags |= kTriggerEnable;
    kit.CreateActorShape(body, trigger);
    // With a trigger as its only shape the body has nothing to weigh. The call answers false and
    // the mass of 1 stays, although 3 was asked for.
    EXPECT_FALSE(kit.UpdateMassFromShapes(body, 0.0f, 3.0f));
    EXPECT_EQ(kit.GetMass(body), 1.0f);
    // Two equal boxes at x = 0 and x = 2: the centre between them, each box's inertia plus its offset.
    ShapeDesc box = Box({0.5f, 0.5f, 0.5f});
    kit.CreateActorShape(body, box);
    box.localPose.position = {2, 0, 0};
    const ShapeHandle second = kit.CreateActorShape(body, box);
    EXPECT_EQ(kit.GetActorShapeCount(body), 3);
    // The trigger is still on the body and has eight times the volume of a small box. If it were
    // counted, the centre would lie at x = 0.2 and not at 1. A density of 0 with a total of 4
    // leaves 2 for each small box.
    ASSERT_TRUE(kit.UpdateMassFromShapes(body, 0.0f, 4.0f));
    EXPECT_EQ(kit.GetMass(body), 4.0f);
    EXPECT_NEAR(kit.GetCMassLocalPosition(body).x, 1.0f, 1e-5f);
    // One box of mass 2 has 2 * 0.5 / 3 = 0.333 about its own centre. About x the offset adds
    // nothing, since the boxes lie along that axis: 0.667. About y each box adds 2 * 1 for its
    // distance of 1: 4.667.
    const float own = 2.0f * (0.25f + 0.25f) / 3.0f;
    EXPECT_NEAR(kit.GetMassSpaceInertiaTensor(body).x, 2.0f * own, 1e-4f);
    EXPECT_NEAR(kit.GetMassSpaceInertiaTensor(body).y, 2.0f * (own + 2.0f * 1.0f), 1e-4f);
    // A body keeps falling at its centre of mass with the centre away from the origin.
    kit.ReleaseShape(second);
    EXPECT_EQ(kit.GetActorShapeCount(body), 2);
    this->Step(10);
    // Gravity acts at the centre of mass and so gives no turning force. A body that began to spin
    // would swing its origin away from x = 0.
    EXPECT_NEAR(kit.GetActorGlobalPose(body).position.x, 0.0f, 1e-3f);
    // Ten steps are 0.2 s, a fall of about 0.2, so the limit of 0.1 is passed clearly.
    EXPECT_LT(kit.GetActorGlobalPose(body).position.y, -0.1f);
}

TYPED_TEST(PhysicsKitBodyTest, SleepAndWakeAndTheBodyDescriptionCarriesOver)
{
    PhysicsKit& kit = this->kit;
    const ActorHandle body = this->AddBody({0, 5, 0});
    kit.CreateActorShape(body, Box({0.5f, 0.5f, 0.5f}));
    kit.SetLinearVelocity(body, {1, 2, 3});
    kit.PutToSleep(body);
    EXPECT_TRUE(kit.IsSleeping(body));
    // The body had an upward speed of 2 when it was put to sleep. Awake, it would have moved
    // visibly in these 0.1 s.
    this->Step(5);
    EXPECT_NEAR(kit.GetActorGlobalPose(body).position.y, 5.0f, 1e-5f) << "a sleeping body stays";
    kit.WakeUp(body, 0.4f);
    EXPECT_FALSE(kit.IsSleeping(body));
    // Set again after waking, so the saved description does not depend on what sleeping does to
    // the speed.
    kit.SetLinearVelocity(body, {1, 2, 3});
    BodyDesc saved;
    ASSERT_TRUE(kit.SaveBodyDesc(body, saved));
    EXPECT_EQ(saved.linearVelocity.z, 3.0f);
    DynamicActorDesc again;
    // Only the body part is carried over. The pose is not in it, so the copy stands at the
    // description's default place.
    again.body = saved;
    const ActorHandle copy = kit.CreateDynamicActor(this->scene, again);
    EXPECT_EQ(kit.GetLinearVelocity(copy).y, 2.0f);
    // Refusals: a body with no mass, a static actor's body operations.
    DynamicActorDesc massless;
    massless.body.mass = 0.0f;
    // A mass of 0 is refused at creation with handle 0.
    EXPECT_EQ(kit.CreateDynamicActor(this->scene, massless), 0u);
    const ActorHandle ground = kit.GetShapeActor(this->AddStatic(Box({1, 1, 1}), {0, -5, 0}));
    // A static actor has no body, so the setter does nothing, the getter answers zero and saving
    // fails. None of these calls needs a check beforehand.
    kit.SetLinearVelocity(ground, {1, 0, 0});
    EXPECT_EQ(kit.GetLinearVelocity(ground).x, 0.0f);
    EXPECT_FALSE(kit.SaveBodyDesc(ground, saved));
}

// Bullet alone: bodies collide with the ground and with each other.
TEST(BulletPhysicsKitBodies, BoxesFallAndSettleOnAStaticGround)
{
    BulletPhysicsKit kit;
    ASSERT_TRUE(kit.CreateSDK(kSDKVersion283, nullptr, nullptr, SDKDesc()));
    const SceneHandle scene = kit.CreateScene(SceneDesc{{0, -9.81f, 0}});
    StaticActorDesc ground;
    // The centre lies half a unit below zero and the half height is 0.5, so the top of the ground
    // is at y = 0.
    ground.globalPose.position = {0, -0.5f, 0};
    ground.shape = Box({20, 0.5f, 20});
    ASSERT_NE(kit.CreateStaticActor(scene, ground), 0u);
    std::vector<ActorHandle> bodies;
    for (int i = 0; i < 3; ++i)
    {
        DynamicActorDesc desc;
        // The centres start at 1, 2.5 and 4. The boxes are one unit high, so there is a gap of 0.5
        // below each of them and they land one after another.
        desc.globalPose.position = {0, 1.0f + 1.5f * static_cast<float>(i), 0};
        const ActorHandle body = kit.CreateDynamicActor(scene, desc);
        kit.CreateActorShape(body, Box({0.5f, 0.5f, 0.5f}));
        // Works out the inertia from the box as well as setting the mass to 1. It needs the shape,
        // so it comes after CreateActorShape.
        ASSERT_TRUE(kit.UpdateMassFromShapes(body, 0.0f, 1.0f));
        bodies.push_back(body);
    }
    // 300 steps of 0.02 s are six seconds, enough for the short falls and for the stack to come to
    // rest.
    for (int i = 0; i < 300; ++i)
    {
        kit.Simulate(scene, 0.02f);
        kit.FetchResults(scene, true);
    }
    for (size_t i = 0; i < bodies.size(); ++i)
    {
        // Stacked unit boxes rest with their centres at 0.5, 1.5 and 2.5. The small speed checked
        // next shows that they have settled and are not just passing.
        EXPECT_NEAR(kit.GetActorGlobalPose(bodies[i]).position.y, 0.5f + static_cast<float>(i), 0.1f) << i;
        EXPECT_NEAR(kit.GetLinearVelocity(bodies[i]).y, 0.0f, 0.05f) << i;
    }
}

// Bullet alone: trigger and contact reports from each step's touching points.
class BulletReportsTest : public ::testing::Test, public TriggerReport, public ContactReport
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(kit.CreateSDK(kSDKVersion283, nullptr, nullptr, SDKDesc()));
        scene = kit.CreateScene(SceneDesc{{0, -9.81f, 0}});
        // The fixture is its own receiver for trigger and contact reports, so it must outlive the
        // scene's use of them. The kit is a member, which ensures that.
        kit.SetReports(scene, this, this, nullptr);
        // Group 1 reports start and end, group 2 also touch; a pair gets the OR of its groups.
        const uint32_t groupFlags[3] = {0, kNotifyOnStartTouch | kNotifyOnEndTouch,
                                        kNotifyOnStartTouch | kNotifyOnEndTouch | kNotifyOnTouch};
        // Sets all nine ordered pairs, so the order of the two groups does not matter. Groups 0
        // and 1 give start and end, groups 0 and 2 give all three events, and 0 with 0 gives none.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                kit.SetActorGroupPairFlags(scene, i, j, groupFlags[i] | groupFlags[j]);
    }
    void OnTrigger(ShapeHandle trigger, ShapeHandle other, uint32_t status) override
    {
        triggers.push_back({trigger, other, status});
    }
    void OnContact(const ContactPairInfo& pair, uint32_t events) override
    {
        contacts.push_back({pair.actors[0], pair.actors[1], events});
        // Copies the whole pair with its points, so tests can look at them after the step has
        // finished.
        streams.push_back(pair);
    }
    // The group here is the actor's, which selects the pair flags. The helper of the same name in
    // PhysicsKitTest sets the shape's group, which the ray masks use.
    ActorHandle AddStatic(ShapeDesc shape, Vec3 position, uint16_t group)
    {
        StaticActorDesc desc;
        desc.globalPose.position = position;
        desc.group = group;
        desc.shape = shape;
        return kit.CreateStaticActor(scene, desc);
    }
    ActorHandle AddBody(Vec3 position, uint16_t group)
    {
        DynamicActorDesc desc;
        desc.globalPose.position = position;
        desc.group = group;
        const ActorHandle body = kit.CreateDynamicActor(scene, desc);
        kit.CreateActorShape(body, Box({0.5f, 0.5f, 0.5f}));
        return body;
    }
    // Clears the lists before the step, so afterwards they hold the reports of this step alone. A
    // test that needs a longer history must gather it itself.
    void Step()
    {
        triggers.clear();
        contacts.clear();
        streams.clear();
        kit.Simulate(scene, 0.02f);
        kit.FetchResults(scene, true);
    }
    // Shared by both kinds of report. For a trigger, a and b are the trigger's shape and the other
    // shape; for a contact they are the two actors.
    struct Record
    {
        uint32_t a, b, flags;
    };
    BulletPhysicsKit kit;
    SceneHandle scene = 0;
    std::vector<Record> triggers, contacts;
    std::vector<ContactPairInfo> streams;
};

TEST_F(BulletReportsTest, ABodyThroughATriggerEntersStaysAndLeaves)
{
    ShapeDesc zone = Box({2, 0.5f, 2});
    zone.flags |= kTriggerEnable;
    const ActorHandle trigger = AddStatic(zone, {0, 0, 0}, 0);
    // The body's lower face starts at 0.7 and the zone's top is at 0.5, so the first steps report
    // nothing. At speed 5 the 40 steps cover 4 units, and the body ends near y = -2.8, well below
    // the zone.
    const ActorHandle body = AddBody({0, 1.2f, 0}, 0);
    kit.SetBodyFlag(body, kBodyDisableGravity, true);
    kit.SetLinearVelocity(body, {0, -5, 0});
    std::vector<uint32_t> statuses;
    for (int i = 0; i < 40; ++i)
    {
        Step();
        for (const Record& r : triggers)
        {
            // The trigger comes first in each report, whichever of the two moved.
            EXPECT_EQ(r.a, kit.GetActorShape(trigger, 0));
            EXPECT_EQ(r.b, kit.GetActorShape(body, 0));
            statuses.push_back(r.flags);
        }
    }
    // Guards front() and back() against an empty list. Three is the least that can hold an enter,
    // a stay and a leave.
    ASSERT_GE(statuses.size(), 3u);
    EXPECT_EQ(statuses.front(), static_cast<uint32_t>(kTriggerOnEnter));
    EXPECT_EQ(statuses.back(), static_cast<uint32_t>(kTriggerOnLeave));
    for (size_t i = 1; i + 1 < statuses.size(); ++i)
        EXPECT_EQ(statuses[i], static_cast<uint32_t>(kTriggerOnStay)) << i;
    EXPECT_TRUE(contacts.empty()) << "a trigger has no contact response";
    EXPECT_LT(kit.GetActorGlobalPose(body).position.y, -1.0f) << "the body passed through";
}

TEST_F(BulletReportsTest, ContactEventsFollowThePairFlagsOfTheActorGroups)
{
    struct Case
    {
        uint16_t bodyGroup;
        bool start, touch;
    };
    // The ground is in group 0, which asks for nothing, so the pair's flags are those of the
    // body's group. For group 0 even the touch itself goes unreported.
    const Case cases[] = {{0, false, false}, {1, true, false}, {2, true, true}};
    for (const Case& c : cases)
    {
        SetUp();
        const ActorHandle ground = AddStatic(Box({5, 0.5f, 5}), {0, -0.5f, 0}, 0);
        // The body starts 0.1 above the ground and lands after about 0.14 s. The 30 steps last 0.6
        // s, so some of them see the start and others the lasting touch.
        const ActorHandle body = AddBody({0, 0.6f, 0}, c.bodyGroup);
        bool started = false, touched = false;
        for (int i = 0; i < 30; ++i)
        {
            Step();
            for (const Record& r : contacts)
            {
                // The order of the two actors in a report is not fixed, so both are accepted.
                EXPECT_TRUE((r.a == body && r.b == ground) || (r.a == ground && r.b == body));
                // The lists are emptied at each step and a start belongs to one step, so the flags
                // are gathered over the whole loop.
                started = started || (r.flags & kNotifyOnStartTouch) != 0;
                touched = touched || (r.flags & kNotifyOnTouch) != 0;
            }
        }
        EXPECT_EQ(started, c.start) << "group " << c.bodyGroup;
        EXPECT_EQ(touched, c.touch) << "group " << c.bodyGroup;
        // Lifted away: the end of the touch, when the pair asks for it.
        Pose up;
        up.position = {0, 5, 0};
        // Putting the body far above the ground ends the touch within one step. Its speed is
        // cleared, so nothing carries it back.
        kit.SetActorGlobalPosition(body, up.position);
        kit.SetLinearVelocity(body, {0, 0, 0});
        Step();
        bool ended = false;
        for (const Record& r : contacts)
            ended = ended || (r.flags & kNotifyOnEndTouch) != 0;
        // The groups ask for start and end together, so the expected end is the same as the
        // expected start.
        EXPECT_EQ(ended, c.start) << "group " << c.bodyGroup;
        kit.ReleaseSDK();
    }
}

TEST_F(BulletReportsTest, TheContactStreamHoldsPointsNormalsAndTheForceThatCarriesTheBody)
{
    // Both actors are in group 2, so lasting touches are reported and the last step still has a
    // record after the body has come to rest.
    const ActorHandle ground = AddStatic(Box({5, 0.5f, 5}), {0, -0.5f, 0}, 2);
    const ActorHandle body = AddBody({0, 0.5f, 0}, 2);
    for (int i = 0; i < 60; ++i)
        Step();
    // Holds the last step's reports alone, and one pair is touching, so there must be one entry.
    // The check is fatal because the entry is used below.
    ASSERT_EQ(streams.size(), 1u);
    const ContactPairInfo& pair = streams[0];
    ASSERT_FALSE(pair.points.empty());
    // Either actor may come first, so the expected direction of the normal depends on this.
    const bool bodyFirst = pair.actors[0] == body;
    EXPECT_EQ(pair.actors[bodyFirst ? 1 : 0], ground);
    for (const ContactPointInfo& point : pair.points)
    {
        // The normal points from actor 1 to actor 0: up when the body is actor 0.
        EXPECT_NEAR(point.normal.y, bodyFirst ? 1.0f : -1.0f, 1e-3f);
        EXPECT_NEAR(point.point.y, 0.0f, 0.05f);
        // The shapes of a point follow the order of the pair's actors: shape0 belongs to actor 0
        // and shape1 to actor 1.
        EXPECT_EQ(kit.GetShapeActor(point.shape0), pair.actors[0]);
        EXPECT_EQ(kit.GetShapeActor(point.shape1), pair.actors[1]);
    }
    // At rest the ground carries the body's weight (mass 1).
    EXPECT_NEAR(std::fabs(pair.sumNormalForce.y), 9.81f, 1.5f);
}
} // namespace
