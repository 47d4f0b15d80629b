// Colliders on both kits (the recording kit alone where the test reads its log): bounds without a shape, a non-finite
// pose, the static actor's group from the object's collision messages, unchanged enabled values, the CCD skeletons,
// refused descriptors and the kit dimensions of the primitives under scale.

#include "Tests/Physics/PhysicsTestSupport.h"

#include <cmath>
#include <limits>

namespace
{
// The tests build game objects, attach colliders and compare what a collider reports with what the
// physics kit holds for the handle from GetShape. A handle of 0 means the collider has no shape.
// Typed tests run once for each kit in PhysicsKits, while tests on this fixture may also count
// named calls in the recording kit's log. The log gathers calls from setup too, so a test that
// counts clears it just before the step it measures.
class ColliderTest : public PhysicsTestBase<physkit::RecordingPhysicsKit>
{
};

// The base class depends on Kit, so inherited members are not found by plain name: tests write
// this->kit, and this->template before AddCollider<...>.
template <class Kit> class ColliderOnBothKitsTest : public PhysicsTestBase<Kit>
{
};
TYPED_TEST_SUITE(ColliderOnBothKitsTest, PhysicsKits);

TYPED_TEST(ColliderOnBothKitsTest, BoundsWithoutAShapeAreAZeroBoxAtTheTransform)
{
    // Bounds hold half sizes: a box of size 2 on each axis has an extent of 1.
    BoxCollider* box = this->MakeBox("box", Vector3f(1, 2, 3), Vector3f(2, 2, 2));
    AABB bounds = box->GetWorldBounds();
    EXPECT_EQ(bounds.GetCenter(), Vector3f(1, 2, 3));
    EXPECT_EQ(bounds.GetExtent(), Vector3f(1, 1, 1));
    // Disabling drops the shape, so the bounds can no longer come from it. They fall back to the
    // transform's position with zero extent, which keeps the query valid for a disabled collider.
    box->SetEnabled(false);
    EXPECT_EQ(box->GetShape(), 0u);
    bounds = box->GetWorldBounds();
    EXPECT_EQ(bounds.GetCenter(), Vector3f(1, 2, 3));
    EXPECT_EQ(bounds.GetExtent(), Vector3f(0, 0, 0));

    GameObject* object = MakeGameObjectFromCode("sphere");
    object->GetTransformPtr()->SetPosition(Vector3f(0, 5, 0));
    object->GetTransformPtr()->SetLocalScale(Vector3f(2, 2, 2));
    SphereCollider* sphere = this->template AddCollider<SphereCollider>(*object);
    // The centre is in local space: (1, 0, 0) scaled by 2 is (2, 0, 0), and adding the position
    // (0, 5, 0) gives (2, 5, 0). The radius is left at its initial 0.5, which the same scale turns
    // into an extent of 1.
    sphere->SetCenter(Vector3f(1, 0, 0));
    bounds = sphere->GetWorldBounds();
    EXPECT_EQ(bounds.GetCenter(), Vector3f(2, 5, 0)) << "centred on the scaled centre";
    EXPECT_EQ(bounds.GetExtent(), Vector3f(1, 1, 1));
}

TEST_F(ColliderTest, ANaNPositionReportsAndMakesNoShape)
{
    GameObject* object = MakeGameObjectFromCode("broken");
    // The bad position is set before the collider is added, because adding it is what tries to
    // build the shape.
    object->GetTransformPtr()->SetPosition(Vector3f(std::numeric_limits<float>::quiet_NaN(), 0, 0));
    kit.ClearLog();
    BoxCollider* box = AddCollider<BoxCollider>(*object);
    EXPECT_EQ(box->GetShape(), 0u);
    EXPECT_TRUE(Reported("Invalid parameter because it was infinity or nan."));
    EXPECT_EQ(kit.CountCalls("CreateStaticActor"), 0) << "the kit never sees the pose";
}

TYPED_TEST(ColliderOnBothKitsTest, AStaticActorsGroupFollowsTheObjectsCollisionMessages)
{
    struct Case
    {
        uint32_t mask;
        uint16_t group;
    };
    // Bit 0x1 gives group 2 and wins when 0x2 is also set; 0x2 alone gives group 1. Neither an
    // empty mask nor the unrelated bit 0x20 moves the actor out of group 0.
    const Case cases[] = {{0x1, 2}, {0x3, 2}, {0x2, 1}, {0x0, 0}, {0x20, 0}};
    for (const Case& c : cases)
    {
        GameObject* object = MakeGameObjectFromCode("scripted");
        auto* probe = static_cast<CollisionMessageProbe*>(
            Object::Produce(CollisionMessageProbe::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // The mask is set before the probe joins the object, so the object's messages are already
        // known when the collider makes its actor.
        probe->mask = c.mask;
        object->AddComponentInternal(probe);
        BoxCollider* box = this->template AddCollider<BoxCollider>(*object);
        ASSERT_NE(box->GetShape(), 0u);
        EXPECT_EQ(this->kit.GetActorGroup(this->kit.GetShapeActor(box->GetShape())), c.group) << c.mask;
        // A script added later changes the group too.
        probe->mask = 0x1;
        // Writing the mask runs no code, so the object has to be told to gather its messages
        // again. The shape handle is then read afresh, so the check holds whether the actor was
        // regrouped or rebuilt. The cases that began in group 0 or 1 are the ones that show a
        // change.
        object->UpdateSupportedMessages();
        EXPECT_EQ(this->kit.GetActorGroup(this->kit.GetShapeActor(box->GetShape())), 2) << c.mask;
    }
}

TEST_F(ColliderTest, TheSameEnabledValueDoesNothingAndReEnablingBuildsANewShape)
{
    BoxCollider* box = MakeBox("box", Vector3f(0, 0, 0));
    const physkit::ShapeHandle first = box->GetShape();
    // Drops the calls made while building the box, so the single CreateStaticActor counted below
    // can only come from enabling it again.
    kit.ClearLog();
    box->SetEnabled(true);
    EXPECT_TRUE(kit.GetLog().empty());
    EXPECT_EQ(box->GetShape(), first);
    box->SetEnabled(false);
    // The repeated call must not release a second time; the count below stays at 1.
    box->SetEnabled(false);
    EXPECT_EQ(kit.CountCalls("ReleaseActor"), 1);
    box->SetEnabled(true);
    EXPECT_EQ(kit.CountCalls("CreateStaticActor"), 1);
    // A shape handle does not survive disabling and enabling, so code that keeps one must ask the
    // collider again.
    EXPECT_NE(box->GetShape(), first);
    // An inactive object keeps no shape.
    box->GetGameObject().Deactivate();
    EXPECT_EQ(box->GetShape(), 0u);
}

TYPED_TEST(ColliderOnBothKitsTest, CCDSkeletonsOfTheBoxSphereAndCapsule)
{
    GameObject* object = MakeGameObjectFromCode("shapes");
    BoxCollider* box = this->template AddCollider<BoxCollider>(*object);
    SphereCollider* sphere = this->template AddCollider<SphereCollider>(*MakeGameObjectFromCode("sphere"));
    CapsuleCollider* capsule = this->template AddCollider<CapsuleCollider>(*MakeGameObjectFromCode("capsule"));
    const physkit::SkeletonHandle skeletons[3] = {box->CreateCCDSkeleton(0.5f), sphere->CreateCCDSkeleton(0.5f),
                                                  capsule->CreateCCDSkeleton(0.5f)};
    // Expected points in the order of the skeletons array: box, sphere, capsule.
    const uint32_t points[3] = {8, 6, 10};
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_NE(skeletons[i], 0u) << i;
        EXPECT_EQ(this->kit.GetCCDSkeletonPointCount(skeletons[i]), points[i]) << i;
        // The caller owns the skeleton it asked for and releases it itself.
        this->kit.ReleaseCCDSkeleton(skeletons[i]);
    }
}

TEST_F(ColliderTest, ARefusedDescriptorReportsIllegalParameters)
{
    // The half extents are absolute values, so only non-finite sizes reach the kit's refusal.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        // Errors pile up across rounds; without this the infinity round could pass on the message
        // left by the NaN round.
        PhysicsTestErrors().clear();
        kit.ClearLog();
        GameObject* object = MakeGameObjectFromCode("illegal");
        // Built by hand rather than with AddCollider, since the bad size must be in place before
        // the component joins the object and builds its shape.
        BoxCollider* box =
            static_cast<BoxCollider*>(Object::Produce(BoxCollider::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // Reset comes first because it writes default values and would otherwise overwrite the bad
        // size.
        box->Reset();
        box->m_Size = Vector3f(1, bad, 1);
        object->AddComponentInternal(box);
        EXPECT_EQ(box->GetShape(), 0u);
        EXPECT_TRUE(Reported("This collider has some illegal parameters. Choose 'Reset' in the component popup menu "
                             "to fix it."));
        EXPECT_EQ(kit.CountCalls("CreateStaticActor"), 0);
    }
}

TYPED_TEST(ColliderOnBothKitsTest, KitDimensionsUnderScale)
{
    GameObject* boxObject = MakeGameObjectFromCode("box");
    boxObject->GetTransformPtr()->SetLocalScale(Vector3f(1, -1, 0.5f));
    BoxCollider* box = this->template AddCollider<BoxCollider>(*boxObject);
    // Each half extent is |size * scale| / 2: 2 * 1 / 2 = 1, 4 * |-1| / 2 = 2 and 6 * 0.5 / 2 =
    // 1.5. The mirrored y axis still gives a positive extent.
    box->SetSize(Vector3f(2, 4, 6));
    EXPECT_EQ(box->GetKitHalfExtents(), Vector3f(1, 2, 1.5f));
    const physkit::Vec3 kitBox = this->kit.GetBoxDimensions(box->GetShape());
    EXPECT_EQ(Vector3f(kitBox.x, kitBox.y, kitBox.z), Vector3f(1, 2, 1.5f));

    GameObject* sphereObject = MakeGameObjectFromCode("sphere");
    sphereObject->GetTransformPtr()->SetLocalScale(Vector3f(1, 3, 2));
    SphereCollider* sphere = this->template AddCollider<SphereCollider>(*sphereObject);
    // A sphere cannot stretch, so the largest axis scale applies: 0.5 * 3 = 1.5.
    EXPECT_FLOAT_EQ(this->kit.GetRadius(sphere->GetShape()), 1.5f);
    // A zero radius is raised to a tiny positive one, so the collider keeps a shape.
    sphere->SetRadius(0.0f);
    EXPECT_FLOAT_EQ(this->kit.GetRadius(sphere->GetShape()), 0.00001f);

    struct CapsuleCase
    {
        Vector3f scale;
        float radius, height;
        int direction;
        float kitRadius, kitHeight;
    };
    // The collider's height includes both round ends, while the kit's is only the part between
    // them: 3 - 2 * 0.5 = 2. A height of 1 leaves nothing and becomes the tiny minimum. In the
    // last case the radius takes the x scale, 0.5 * 2 = 1, but the height takes the y scale
    // although the capsule points along x: 4 * 1 - 2 * 1 = 2.
    const CapsuleCase cases[] = {
        {Vector3f(1, 1, 1), 0.5f, 1.0f, 1, 0.5f, 0.00001f},
        {Vector3f(1, 1, 1), 0.5f, 3.0f, 1, 0.5f, 2.0f},
        {Vector3f(2, 1, 1), 0.5f, 4.0f, 0, 1.0f, 2.0f},
    };
    for (const CapsuleCase& c : cases)
    {
        GameObject* object = MakeGameObjectFromCode("capsule");
        object->GetTransformPtr()->SetLocalScale(c.scale);
        CapsuleCollider* capsule = this->template AddCollider<CapsuleCollider>(*object);
        capsule->m_Direction = c.direction;
        capsule->SetRadius(c.radius);
        capsule->SetHeight(c.height);
        EXPECT_FLOAT_EQ(this->kit.GetRadius(capsule->GetShape()), c.kitRadius);
        EXPECT_FLOAT_EQ(this->kit.GetCapsuleHeight(capsule->GetShape()), c.kitHeight);
    }
}

TYPED_TEST(ColliderOnBothKitsTest, ACapsuleLiesAlongItsDirectionAndItsBoundsFollow)
{
    GameObject* object = MakeGameObjectFromCode("capsule");
    CapsuleCollider* capsule = this->template AddCollider<CapsuleCollider>(*object);
    capsule->m_Direction = 0;
    capsule->SetHeight(3.0f);
    // m_Direction was written straight to the field, which notifies nobody; this call makes the
    // shape take it up.
    capsule->AwakeAfterLoad(0);
    const AABB bounds = capsule->GetWorldBounds();
    // Half the full height, 3 / 2, now lies along x, and the radius of 0.5 is left on y.
    EXPECT_NEAR(bounds.GetExtent().x, 1.5f, 1e-5f);
    EXPECT_NEAR(bounds.GetExtent().y, 0.5f, 1e-5f);
    RaycastHit hit;
    ASSERT_TRUE(this->manager->Raycast(Ray(Vector3f(-10, 0, 0), Vector3f(1, 0, 0)), 100.0f, hit));
    // The near tip is at x = -1.5, so a ray from -10 travels 8.5. An upright capsule would be hit
    // at 9.5, which tells the two apart.
    EXPECT_NEAR(hit.distance, 8.5f, 1e-4f);
}

TEST_F(ColliderTest, PrimitivesFitThemselvesToTheObjectsBoundsElseTakeTheResetValues)
{
    GameObject* fitted = MakeGameObjectFromCode("fitted");
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // The second vector is a half size, so the fitted box is twice it: (4, 2, 6).
    mesh->SetBounds(AABB(Vector3f(0.0f, 0.5f, 1.0f), Vector3f(2.0f, 1.0f, 3.0f)));
    auto* filter =
        static_cast<MeshFilter*>(Object::Produce(MeshFilter::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    filter->m_Mesh = PPtr<Mesh>(mesh);
    fitted->AddComponentInternal(filter);
    GameObject* bare = MakeGameObjectFromCode("bare");

    BoxCollider* box = AddCollider<BoxCollider>(*fitted);
    box->ResetFromContext();
    EXPECT_EQ(box->GetSize(), Vector3f(4.0f, 2.0f, 6.0f));
    EXPECT_EQ(box->GetCenter(), Vector3f(0.0f, 0.5f, 1.0f));
    // The fit must reach the live kit shape as well as the collider's fields.
    const physkit::Vec3 kitBox = kit.GetBoxDimensions(box->GetShape());
    EXPECT_EQ(Vector3f(kitBox.x, kitBox.y, kitBox.z), Vector3f(2.0f, 1.0f, 3.0f));
    SphereCollider* sphere = AddCollider<SphereCollider>(*fitted);
    sphere->ResetFromContext();
    // The sphere takes the largest half size of the bounds, 3.
    EXPECT_FLOAT_EQ(sphere->GetRadius(), 3.0f);
    EXPECT_EQ(sphere->GetCenter(), Vector3f(0.0f, 0.5f, 1.0f));
    CapsuleCollider* capsule = AddCollider<CapsuleCollider>(*fitted);
    capsule->m_Direction = 2;
    capsule->ResetFromContext();
    EXPECT_FLOAT_EQ(capsule->m_Radius, 3.0f);
    // The height comes from the y size of the bounds, 2 * 1 = 2, even though the capsule points
    // along z.
    EXPECT_FLOAT_EQ(capsule->m_Height, 2.0f);
    EXPECT_EQ(capsule->m_Direction, 2); // the direction is kept
    EXPECT_EQ(capsule->m_Center, Vector3f(0.0f, 0.5f, 1.0f));

    BoxCollider* bareBox = AddCollider<BoxCollider>(*bare);
    // Values unlike the defaults go in first, so the checks prove that the reset wrote them back
    // when the object has no mesh to fit.
    bareBox->SetSize(Vector3f(7.0f, 7.0f, 7.0f));
    bareBox->SetCenter(Vector3f(1.0f, 1.0f, 1.0f));
    bareBox->ResetFromContext();
    EXPECT_EQ(bareBox->GetSize(), Vector3f(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(bareBox->GetCenter(), Vector3f(0.0f, 0.0f, 0.0f));
    CapsuleCollider* bareCapsule = AddCollider<CapsuleCollider>(*bare);
    bareCapsule->SetHeight(5.0f);
    bareCapsule->ResetFromContext();
    EXPECT_FLOAT_EQ(bareCapsule->m_Radius, 0.5f);
    EXPECT_FLOAT_EQ(bareCapsule->m_Height, 1.0f);
}
} // namespace
