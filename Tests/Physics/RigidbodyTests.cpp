// Rigidbody: the body's actor and its colliders' shapes, the write-back after each fixed step (parents first),
// kinematic bodies moved from their Transform, and the depth lists.

#include "Platform/Physics3D/KitMath.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Scene/BehaviourManager.h"
#include "Runtime/Physics/ConstantForce.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics/RaycastCollider.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Tests/Physics/PhysicsTestSupport.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
// Adds to the shared set-up what body tests need: objects produced, reset, added and awoken by
// hand, as no scene is loaded to do it. The kit stays a parameter so the same helpers serve the
// recording kit, whose call log and call counts the tests read, and the Bullet kit, which is used
// here for a real settling simulation.
template <class Kit> class RigidbodyTestBase : public PhysicsTestBase<Kit>
{
  protected:
    // The kinematic flag is written straight to the field before the body is added and awoken, so
    // the body is already kinematic when it wakes and no change of mode runs or is logged.
    Rigidbody* AddBody(GameObject& gameObject, bool kinematic = false)
    {
        auto* body =
            static_cast<Rigidbody*>(Object::Produce(Rigidbody::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        body->Reset();
        body->m_IsKinematic = kinematic;
        gameObject.AddComponentInternal(body);
        body->AwakeAfterLoad(0);
        return body;
    }
    BoxCollider* AddBox(GameObject& gameObject, Vector3f size = Vector3f(1.0f, 1.0f, 1.0f))
    {
        // The base class depends on Kit, so `this->` puts off the lookup until instantiation and
        // `template` keeps the `<` from being read as less-than.
        BoxCollider* box = this->template AddCollider<BoxCollider>(gameObject);
        box->SetSize(size);
        box->AwakeAfterLoad(0);
        return box;
    }
    // Runs whole fixed steps back to back. A step is 0.02 s, so a speed of 50 moves a body by 1
    // per step, which is where the round numbers in the tests below come from.
    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
            PhysicsFixedStep();
    }
};
using RigidbodyTest = RigidbodyTestBase<physkit::RecordingPhysicsKit>;

using RigidbodyBulletTest = RigidbodyTestBase<physkit::BulletPhysicsKit>;

TEST_F(RigidbodyBulletTest, BoxesOnBodiesFallAndSettleOnAStaticGround)
{
    // One unit high and centred at -0.5, the ground has its top face at y = 0.
    MakeBox("ground", Vector3f(0.0f, -0.5f, 0.0f), Vector3f(20.0f, 1.0f, 20.0f));
    std::vector<Transform*> boxes;
    for (int i = 0; i < 3; ++i)
    {
        GameObject* gameObject = MakeGameObjectFromCode("box");
        // The unit boxes start at y = 1, 2.5 and 4, so there is a gap of 0.5 under each and all of
        // them have to fall before they stack.
        gameObject->GetTransformPtr()->SetPosition(Vector3f(0.0f, 1.0f + 1.5f * static_cast<float>(i), 0.0f));
        AddBody(*gameObject);
        AddBox(*gameObject);
        boxes.push_back(gameObject->GetTransformPtr());
    }
    // 300 steps are 6 seconds, ample for falls this short to come to rest.
    Steps(300);
    // A settled stack has its centres at 0.5, 1.5 and 2.5. The tolerance of 0.1 leaves room for
    // the solver's small overlaps and gaps at the contacts.
    for (size_t i = 0; i < boxes.size(); ++i)
        EXPECT_NEAR(boxes[i]->GetPosition().y, 0.5f + static_cast<float>(i), 0.1f) << i;
}

TEST_F(RigidbodyTest, CollidersUnderOneBodyShareItsActorAtTheirRelativePoses)
{
    GameObject* root = MakeGameObjectFromCode("root");
    root->GetTransformPtr()->SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    // The scale of 2 lets the pose checks below tell world units from local ones.
    root->GetTransformPtr()->SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    Rigidbody* body = AddBody(*root);
    BoxCollider* own = AddBox(*root);
    own->SetCenter(Vector3f(0.0f, 1.0f, 0.0f));
    GameObject* child = MakeGameObjectFromCode("child", root->GetTransformPtr());
    // SetPosition takes a world position, so the child lies 2 world units along z from the root,
    // although its local z under the scale of 2 is only 1.
    child->GetTransformPtr()->SetPosition(Vector3f(1.0f, 2.0f, 5.0f));
    BoxCollider* childBox = AddBox(*child);
    ASSERT_NE(body->GetActor(), 0u);
    EXPECT_EQ(kit.GetShapeActor(own->GetShape()), body->GetActor());
    EXPECT_EQ(kit.GetShapeActor(childBox->GetShape()), body->GetActor());
    EXPECT_EQ(own->GetAttachedRigidbody(), body);
    // Exactly two shapes: neither box was attached twice, and neither was left on an actor of its
    // own.
    EXPECT_EQ(kit.GetActorShapeCount(body->GetActor()), 2);
    // The body's own collider sits at its scaled centre, the child's at its relative pose without scale.
    const physkit::Pose ownPose =
        physkit::Inverse(kit.GetActorGlobalPose(body->GetActor())) * kit.GetShapeGlobalPose(own->GetShape());
    // The centre's local y of 1 times the root's scale of 2 gives 2. Multiplying by the inverse of
    // the actor's pose removes the root's own position from the result.
    EXPECT_NEAR(ownPose.position.y, 2.0f, 1e-4f);
    const physkit::Pose childPose =
        physkit::Inverse(kit.GetActorGlobalPose(body->GetActor())) * kit.GetShapeGlobalPose(childBox->GetShape());
    // 5 - 3 = 2 along z, the distance in world units. A pose taken from the child's local position
    // would give 1.
    EXPECT_NEAR(childPose.position.z, 2.0f, 1e-4f);
    // Mass from the shapes: the body's mass shared by both boxes.
    EXPECT_NEAR(kit.GetMass(body->GetActor()), 1.0f, 1e-5f);
    // A new mass is shared again.
    body->SetMass(3.0f);
    // The total is set to 3, not added to the 1 that was there, however many shapes share it.
    EXPECT_NEAR(kit.GetMass(body->GetActor()), 3.0f, 1e-5f);
}

TEST_F(RigidbodyTest, ABodyWithOnlyATriggerKeepsItsMassWithUnitInertiaAtTheOrigin)
{
    GameObject* gameObject = MakeGameObjectFromCode("trigger body");
    Rigidbody* body = AddBody(*gameObject);
    body->SetMass(5.0f);
    BoxCollider* box = AddBox(*gameObject);
    // The box was solid when it was added, so the switch to a trigger must itself bring the mass
    // properties up to date for the checks below to hold.
    box->SetIsTrigger(true);
    EXPECT_NEAR(kit.GetMass(body->GetActor()), 5.0f, 1e-5f);
    // This tells the fallback from a computed inertia: a solid unit cube of mass 5 would have 5 *
    // (1 + 1) / 12, about 0.83, on each axis.
    EXPECT_NEAR(kit.GetMassSpaceInertiaTensor(body->GetActor()).x, 1.0f, 1e-5f);
    EXPECT_NEAR(kit.GetCMassLocalPosition(body->GetActor()).y, 0.0f, 1e-5f);
}

TEST_F(RigidbodyTest, AHierarchyOfBodiesIsWrittenBackParentsFirst)
{
    GameObject* parent = MakeGameObjectFromCode("parent");
    Rigidbody* parentBody = AddBody(*parent);
    AddBox(*parent);
    GameObject* child = MakeGameObjectFromCode("child", parent->GetTransformPtr());
    // Four units apart, the two unit boxes never touch, so no contact disturbs the velocities set
    // below.
    child->GetTransformPtr()->SetPosition(Vector3f(0.0f, 0.0f, 4.0f));
    Rigidbody* childBody = AddBody(*child);
    AddBox(*child);
    // The lists are indexed by depth in the hierarchy: the parent, a root, is in list 0 and its
    // child in list 1. Going through them in order is what makes the write-back run parents first.
    EXPECT_EQ(manager->GetDepthList(0).size(), 1u);
    EXPECT_EQ(manager->GetDepthList(1).size(), 1u);
    // Without gravity the only motion is the velocity given, so one step moves each body by
    // exactly 50 * 0.02 = 1 on its own axis.
    parentBody->SetUseGravity(false);
    childBody->SetUseGravity(false);
    parentBody->SetVelocity(Vector3f(50.0f, 0.0f, 0.0f));
    childBody->SetVelocity(Vector3f(0.0f, 50.0f, 0.0f));
    Steps(1);
    // Written the other way round the parent's write-back would drag the child along.
    EXPECT_NEAR(parent->GetTransformPtr()->GetPosition().x, 1.0f, 1e-3f);
    // The child's body never moved along x, so its world x must stay 0 even though its parent went
    // to 1. Written before its parent, it would end at x = 1.
    EXPECT_NEAR(child->GetTransformPtr()->GetPosition().x, 0.0f, 1e-3f);
    EXPECT_NEAR(child->GetTransformPtr()->GetPosition().y, 1.0f, 1e-3f);
    EXPECT_NEAR(child->GetTransformPtr()->GetPosition().z, 4.0f, 1e-3f);
}

TEST_F(RigidbodyTest, AKinematicBodyFollowsItsTransformWithMovesAndIsNotPulledBack)
{
    GameObject* gameObject = MakeGameObjectFromCode("kinematic");
    Rigidbody* body = AddBody(*gameObject, true);
    AddBox(*gameObject);
    Transform& transform = *gameObject->GetTransformPtr();
    // Drops the calls made while the body and box were set up, so the counts below belong to the
    // Transform change alone.
    kit.ClearLog();
    transform.SetPosition(Vector3f(2.0f, 0.0f, 0.0f));
    // The move is handed to the kit as soon as the Transform changes, before any step has run.
    EXPECT_EQ(kit.CountCalls("MoveGlobalPose"), 1);
    EXPECT_TRUE(body->GetTransformDrivesActor());
    Steps(1);
    // The step's write-back must leave a kinematic body's Transform alone; the next check shows
    // that the actor came to the Transform and not the reverse.
    EXPECT_NEAR(transform.GetPosition().x, 2.0f, 1e-5f);
    EXPECT_NEAR(kit.GetActorGlobalPose(body->GetActor()).position.x, 2.0f, 1e-5f);

    // A change from physics-driven animation only moves the body (no teleport).
    kit.ClearLog();
    body->TransformChanged(1 | Rigidbody::kAnimatedInFixedStep);
    EXPECT_EQ(kit.CountCalls("MoveGlobalPose"), 1);
    EXPECT_EQ(kit.CountCalls("SetActorGlobalPosition"), 0);
    // The same change without the flag does teleport. The log is not cleared in between, but the
    // count before this call was 0, so the 1 comes from here.
    body->TransformChanged(1);
    EXPECT_EQ(kit.CountCalls("SetActorGlobalPosition"), 1);
}

TEST_F(RigidbodyTest, ABodyNestedDeeperThanTheDepthListsIsReportedAtEachAdd)
{
    // With a null parent the first link is a root, so the last of the 70 links has 69 ancestors.
    // Only that link gets a body, which shows that depth counts Transforms and not nested bodies.
    Transform* parent = nullptr;
    for (int depth = 0; depth < 70; ++depth)
        parent = MakeGameObjectFromCode("link", parent)->GetTransformPtr();
    PhysicsTestErrors().clear();
    Rigidbody* body = AddBody(parent->GetGameObject());
    EXPECT_TRUE(Reported("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange"));
    // A body that is too deep is still kept, in the last list, so it goes on being written back;
    // only its order among the other bodies there is not assured.
    EXPECT_EQ(manager->GetDepthList(PhysicsManager::kDepthListCount - 1).size(), 1u);
    PhysicsTestErrors().clear();
    // Awaking again reports again, but the list must still hold one entry: a body is not entered
    // twice.
    body->AwakeAfterLoad(0);
    EXPECT_TRUE(Reported("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange"));
    EXPECT_EQ(manager->GetDepthList(PhysicsManager::kDepthListCount - 1).size(), 1u);
}

TEST_F(RigidbodyTest, DeactivationMovesTheActorToTheSecondarySceneWithItsVelocity)
{
    GameObject* gameObject = MakeGameObjectFromCode("body");
    Rigidbody* body = AddBody(*gameObject);
    body->SetVelocity(Vector3f(0.0f, 0.0f, 7.0f));
    body->Deactivate(0);
    EXPECT_FALSE(body->IsInMainScene());
    // Out of the main scene the body is also out of its depth list, so the write-back after a step
    // does not visit it.
    EXPECT_EQ(manager->GetDepthList(0).size(), 0u);
    EXPECT_NEAR(body->GetVelocity().z, 7.0f, 1e-5f);
    body->AwakeAfterLoad(1);
    EXPECT_TRUE(body->IsInMainScene());
    // The velocity has to survive both moves, out of the main scene and back into it.
    EXPECT_NEAR(body->GetVelocity().z, 7.0f, 1e-5f);
    EXPECT_EQ(manager->GetDepthList(0).size(), 1u);
}
TEST_F(RigidbodyTest, AnInterpolatedBodyIsDrawnBetweenItsLastTwoStepPosesAndATeleportedOneIsLeftAlone)
{
    GameObject* gameObject = MakeGameObjectFromCode("interpolated");
    Rigidbody* body = AddBody(*gameObject);
    body->SetUseGravity(false);
    body->SetInterpolation(1);
    ASSERT_NE(body->GetInterpolationNode(), nullptr);
    // Before the first step there are no two step poses to blend, so a new node starts out
    // skipped.
    EXPECT_TRUE(body->GetInterpolationNode()->skip);
    ASSERT_EQ(manager->GetInterpolatedRigidbodies().size(), 1u);
    body->SetVelocity(Vector3f(50.0f, 0.0f, 0.0f)); // 1 per step of 0.02
    Steps(1);
    EXPECT_FALSE(body->GetInterpolationNode()->skip);
    Transform& transform = *gameObject->GetTransformPtr();
    // 0.01 s is half of the 0.02 s step, hence the factor 0.5. The step went from x = 0 to 1, so
    // the body is drawn at 0.5.
    InterpolateRigidbodies(0.01f, 0.5f);
    EXPECT_NEAR(transform.GetPosition().x, 0.5f, 1e-4f) << "half way from the pose before the step";
    // Puts the Transform back from the drawn pose to the pose of the last step, so that the
    // blended 0.5 is not taken for the body's real place.
    body->ResetInterpolatedPose();
    EXPECT_NEAR(transform.GetPosition().x, 1.0f, 1e-4f);

    // A teleport: the frame's interpolation leaves the body where it was put.
    body->SetPosition(Vector3f(10.0f, 0.0f, 0.0f));
    // The poses stored from before the jump no longer fit, so the node is skipped again; blending
    // them would draw the body away from 10.
    EXPECT_TRUE(body->GetInterpolationNode()->skip);
    transform.SetPosition(Vector3f(10.0f, 0.0f, 0.0f));
    InterpolateRigidbodies(0.01f, 0.5f);
    EXPECT_NEAR(transform.GetPosition().x, 10.0f, 1e-4f);

    // Extrapolation runs ahead by the velocity; mode 0 drops the node.
    body->SetInterpolation(2);
    // The velocity of 50 outlasts the teleport: this step goes from 10 to 11, and 0.01 s more at
    // 50 adds 0.5, which gives 11.5.
    Steps(1);
    InterpolateRigidbodies(0.01f, 0.5f);
    EXPECT_NEAR(transform.GetPosition().x, 11.5f, 1e-3f);
    body->SetInterpolation(0);
    EXPECT_EQ(body->GetInterpolationNode(), nullptr);
    // The manager's list must let go of the node along with the body, or the next frame's
    // interpolation would still visit it.
    EXPECT_TRUE(manager->GetInterpolatedRigidbodies().empty());
}

TEST_F(RigidbodyTest, AnInterpolatingBodyOfAnInactiveObjectHasNoNodeUntilActive)
{
    GameObject* gameObject = MakeGameObjectFromCode("interpolated");
    Rigidbody* body = AddBody(*gameObject);
    body->Deactivate(0);
    // The mode is stored while the body is inactive, but the node is only made on activation, so
    // no frame interpolates a body that is not being simulated.
    body->SetInterpolation(2);
    EXPECT_EQ(body->GetInterpolationNode(), nullptr);
    body->AwakeAfterLoad(1);
    EXPECT_NE(body->GetInterpolationNode(), nullptr);
}
TEST_F(RigidbodyTest, AConstantForcePushesItsBodyEveryFixedStepAndReportsAMissingOne)
{
    // The fixture does not make the behaviour managers, so this test creates them and has to
    // destroy them at its end to leave nothing for the next one.
    ASSERT_FALSE(AreBehaviourManagersCreated());
    CreateBehaviourManagers();
    GameObject* gameObject = MakeGameObjectFromCode("pushed");
    Rigidbody* body = AddBody(*gameObject);
    auto* force =
        static_cast<ConstantForce*>(Object::Produce(ConstantForce::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    force->Reset();
    force->m_Force = Vector3f(1.0f, 0.0f, 0.0f);
    force->m_RelativeForce = Vector3f(0.0f, 2.0f, 0.0f);
    force->m_Torque = Vector3f(0.0f, 0.0f, 3.0f);
    force->m_RelativeTorque = Vector3f(4.0f, 0.0f, 0.0f);
    gameObject->AddComponentInternal(force);
    force->AddToManagers();
    kit.ClearLog();
    GetFixedBehaviourManager().Update();
    const std::vector<std::string>& log = kit.GetLog();
    // One call for each of the four fields, in a fixed order. The exact count also makes the
    // indexing below valid.
    ASSERT_EQ(log.size(), 4u);
    // Searching backwards from position 0 can only match at the start, so this is a starts-with
    // test; the trailing space rules out longer call names.
    EXPECT_EQ(log[0].rfind("AddForce ", 0), 0u);
    EXPECT_NE(log[0].find(" 1 0 0 mode 0"), std::string::npos);
    EXPECT_EQ(log[1].rfind("AddLocalForce ", 0), 0u);
    EXPECT_EQ(log[2].rfind("AddTorque ", 0), 0u);
    EXPECT_EQ(log[3].rfind("AddLocalTorque ", 0), 0u);
    body->SetIsKinematic(true);
    kit.ClearLog();
    GetFixedBehaviourManager().Update();
    EXPECT_TRUE(kit.GetLog().empty()) << "a kinematic body takes no forces";

    // Without the body: the message at every fixed step, nothing applied.
    GameObject* alone = MakeGameObjectFromCode("alone");
    auto* lonely =
        static_cast<ConstantForce*>(Object::Produce(ConstantForce::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    lonely->Reset();
    alone->AddComponentInternal(lonely);
    // Takes the first force out of the update, so that what follows concerns only the one without
    // a body.
    force->RemoveFromManagers();
    lonely->AddToManagers();
    for (int i = 0; i < 2; ++i)
    {
        // Cleared in each round, so the second round needs a fresh report and cannot pass on the
        // first one's.
        PhysicsTestErrors().clear();
        GetFixedBehaviourManager().Update();
        EXPECT_TRUE(Reported("ConstantForce requires a Rigidbody component, but non is present."));
    }
    lonely->RemoveFromManagers();
    DestroyBehaviourManagers();
}
// Unlike AddBox, this sets the centre, length and trigger flag before the ray is added and awoken,
// so the first shape is built from the final values.
RaycastCollider* AddRay(GameObject& gameObject, Vector3f center, float length, bool trigger)
{
    auto* ray = static_cast<RaycastCollider*>(
        Object::Produce(RaycastCollider::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ray->Reset();
    ray->SetCenter(center);
    ray->SetLength(length);
    ray->SetIsTrigger(trigger);
    gameObject.AddComponentInternal(ray);
    ray->AwakeAfterLoad(0);
    return ray;
}

TEST_F(RigidbodyTest, ARaycastColliderIsAThinDownwardCapsuleThatAddsNoMass)
{
    GameObject* gameObject = MakeGameObjectFromCode("ray");
    RaycastCollider* ray = AddRay(*gameObject, Vector3f(0.0f, 1.0f, 0.0f), 2.0f, false);
    ASSERT_NE(ray->GetShape(), 0u);
    // Centre (0, 1, 0), length 2: the capsule's centre at the origin, spanning y 1 to -1.
    const physkit::Pose pose = kit.GetShapeGlobalPose(ray->GetShape());
    EXPECT_NEAR(pose.position.y, 0.0f, 1e-5f);
    EXPECT_NEAR(kit.GetCapsuleHeight(ray->GetShape()), 2.0f, 1e-5f);
    EXPECT_NEAR(physkit::Rotate(pose.rotation, {0, 1, 0}).y, -1.0f, 1e-5f) << "the capsule's axis points down";
    EXPECT_NEAR(kit.GetRadius(ray->GetShape()), RaycastCollider::kSolidRadius, 1e-9f);

    GameObject* scaled = MakeGameObjectFromCode("scaled");
    scaled->GetTransformPtr()->SetLocalScale(Vector3f(1.0f, 3.0f, 1.0f));
    RaycastCollider* tall = AddRay(*scaled, Vector3f(0.0f, 0.0f, 0.0f), 2.0f, true);
    // The length follows the world scale along y: 2 * 3 = 6. The ray starts at its centre, y = 0,
    // and runs down to -6, so the capsule's middle is at -3.
    EXPECT_NEAR(kit.GetCapsuleHeight(tall->GetShape()), 6.0f, 1e-5f);
    EXPECT_NEAR(kit.GetShapeGlobalPose(tall->GetShape()).position.y, -3.0f, 1e-5f);
    EXPECT_NEAR(kit.GetRadius(tall->GetShape()), RaycastCollider::kTriggerRadius, 1e-7f);

    // On a body with a box: the box's mass and inertia stay as they were.
    GameObject* bodyObject = MakeGameObjectFromCode("body");
    Rigidbody* body = AddBody(*bodyObject);
    AddBox(*bodyObject);
    // Taken before the ray is added, as the values that must not change.
    const Vector3f inertia = FromKit(kit.GetMassSpaceInertiaTensor(body->GetActor()));
    const float centre = kit.GetCMassLocalPosition(body->GetActor()).y;
    // Placed well below the box, so that any mass given to the ray would pull the centre of mass
    // down and show in the checks.
    RaycastCollider* wheel = AddRay(*bodyObject, Vector3f(0.0f, -2.0f, 0.0f), 1.0f, false);
    EXPECT_EQ(kit.GetShapeActor(wheel->GetShape()), body->GetActor());
    EXPECT_NEAR(kit.GetMass(body->GetActor()), 1.0f, 1e-6f);
    EXPECT_NEAR(kit.GetMassSpaceInertiaTensor(body->GetActor()).x, inertia.x, 1e-6f);
    EXPECT_NEAR(kit.GetCMassLocalPosition(body->GetActor()).y, centre, 1e-6f);
}
TEST_F(RigidbodyTest, RootMotionMovesAKinematicBodyOnceAndPushesADynamicOneAgainstGravity)
{
    GameObject* mover = MakeGameObjectFromCode("mover");
    mover->GetTransformPtr()->SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    Rigidbody* kinematic = AddBody(*mover, true);
    RootMotionData motion;
    motion.deltaPosition = Vector3f(0.5f, 0.0f, -1.0f);
    motion.targetRotation = Quaternionf(0.0f, 1.0f, 0.0f, 0.0f);
    // The message carries only the address of the motion, so the handler's didApply is written to
    // this very struct, which must outlive the send.
    MessageData data(kMessageParameterRootMotion, reinterpret_cast<intptr_t>(&motion));
    kinematic->SendMessage(kAnimatorMoveBuiltin, data);
    EXPECT_EQ(motion.didApply, 1);
    // The delta is added to the position: (1, 2, 3) + (0.5, 0, -1) = (1.5, 2, 2). The rotation, in
    // contrast, is a target and replaces the old one.
    EXPECT_EQ(kinematic->GetPosition(), Vector3f(1.5f, 2.0f, 2.0f));
    EXPECT_EQ(kinematic->GetRotation().y, 1.0f);
    // A motion already applied is left alone.
    kinematic->SendMessage(kAnimatorMoveBuiltin, data);
    // Since didApply is still 1, the second send does nothing; applied twice, the delta would give
    // (2, 2, 1).
    EXPECT_EQ(kinematic->GetPosition(), Vector3f(1.5f, 2.0f, 2.0f));

    GameObject* walker = MakeGameObjectFromCode("walker");
    Rigidbody* dynamic = AddBody(*walker);
    AddBox(*walker);
    dynamic->SetVelocity(Vector3f(0.0f, -4.0f, 0.0f));
    RootMotionData half;
    half.gravityWeight = 0.5f;
    kit.ClearLog();
    MessageData halfData(kMessageParameterRootMotion, reinterpret_cast<intptr_t>(&half));
    dynamic->SendMessage(kAnimatorMoveBuiltin, halfData);
    EXPECT_EQ(half.didApply, 1);
    // With a gravity weight of 0.5 this is 0.5 * -4 + 0.5 * 0 = -2.
    EXPECT_FLOAT_EQ(dynamic->GetVelocity().y, -2.0f) << "half the current fall, half the (still) motion";
    EXPECT_EQ(kit.CountCalls("AddForce"), 1) << "half the gravity taken off";
}

TEST_F(RigidbodyTest, ANewCollisionDetectionModeRebuildsTheBodysShapesAndTheSameOneDoesNot)
{
    GameObject* object = MakeGameObjectFromCode("fast");
    Rigidbody* body = AddBody(*object);
    BoxCollider* box = AddBox(*object);
    const physkit::ShapeHandle shape = box->GetShape();
    ASSERT_NE(shape, 0u);
    body->SetCollisionDetectionMode(0);
    // Mode 0 is what the body already has, so the shape keeps its handle and no rebuild takes
    // place.
    EXPECT_EQ(box->GetShape(), shape);
    body->SetCollisionDetectionMode(2);
    EXPECT_EQ(body->GetCollisionDetectionMode(), 2);
    EXPECT_NE(box->GetShape(), shape);
    // Needed beside the check above, because a shape that was destroyed and not made again would
    // also differ from the old handle.
    EXPECT_NE(box->GetShape(), 0u);
    EXPECT_EQ(kit.GetShapeActor(box->GetShape()), body->GetActor());
}
} // namespace

TEST_F(RigidbodyTest, TheModuleSetsAndReadsABodysStateAndAnswersItsVelocityAndAColliderMaterial)
{
    PhysicsModule module;
    GameObject* gameObject = MakeGameObjectFromCode("body");
    Rigidbody* body = AddBody(*gameObject);
    RigidbodyState state;
    // (0, s, 0, s) is a unit quaternion, a quarter turn about y, so normalising it does not change
    // the values read back.
    const float s = std::sqrt(0.5f);
    // The state laid out flat: position in 0 to 2, rotation in 3 to 6, velocity in 7 to 9, angular
    // velocity in 10 to 12. The copies below cut it at these offsets.
    const float values[] = {1, 2, 3, 0, s, 0, s, 4, 5, 6, 0.5f, -0.25f, 0.125f};
    std::copy(values, values + 3, state.position);
    std::copy(values + 3, values + 7, state.rotation);
    std::copy(values + 7, values + 10, state.velocity);
    std::copy(values + 10, values + 13, state.angularVelocity);
    module.SetRigidbodyState(*body, state);

    RigidbodyState read;
    module.GetRigidbodyState(*body, read);
    const float* got[] = {read.position, read.rotation, read.velocity, read.angularVelocity};
    const float* want[] = {state.position, state.rotation, state.velocity, state.angularVelocity};
    const int widths[] = {3, 4, 3, 3};
    for (int part = 0; part < 4; ++part)
        for (int i = 0; i < widths[part]; ++i)
            EXPECT_NEAR(got[part][i], want[part][i], 1e-5f) << part << " " << i;
    // Filled with 9, a value the body does not have, so the checks prove that all three components
    // were written.
    float velocity[3] = {9, 9, 9};
    module.GetRigidbodyVelocity(*body, velocity);
    EXPECT_NEAR(velocity[0], 4.0f, 1e-5f);
    EXPECT_NEAR(velocity[1], 5.0f, 1e-5f);
    EXPECT_NEAR(velocity[2], 6.0f, 1e-5f);

    // An object that is no rigidbody stands still and takes no state; a collider's material is its reference.
    BoxCollider* box = AddBox(*MakeGameObjectFromCode("box"));
    // The array still holds 4, 5, 6 from the body, so the zero sum below shows that the call
    // overwrites it and does not just return.
    module.GetRigidbodyVelocity(*box, velocity);
    EXPECT_EQ(velocity[0] + velocity[1] + velocity[2], 0.0f);
    module.SetRigidbodyState(*box, state);
    EXPECT_EQ(module.GetColliderMaterial(*box), 0);
    PhysicMaterial* material = MakeMaterial();
    box->SetMaterial(material);
    EXPECT_EQ(module.GetColliderMaterial(*box), material->GetInstanceID());
    // Asking a body, which is no collider, for a material gives 0, the same answer as a collider
    // with none set.
    EXPECT_EQ(module.GetColliderMaterial(*body), 0);
}
