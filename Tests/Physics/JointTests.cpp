// The 3D joints: the descriptors each kind gives the kit (captured from the recording kit), the live joint
// updated in place, the sides of a swapped configurable joint, and hinges and breaks on Bullet.

#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Physics/Joints.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Tests/Physics/PhysicsTestSupport.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace Zorva;

namespace
{
constexpr float kPi = 3.1415927f;

// Turns degrees into a fraction of a circle first: 90 gives 0.25, times two pi is 1.5708.
float Radians(float degrees)
{
    return degrees / 360.0f * 2.0f * kPi;
}

// The message handler is a plain function without access to the fixture, so the breaks it sees are
// kept in this process-wide list. It outlives a test, which is why SetUp empties it.
std::vector<std::pair<std::string, float>>& BreakLog()
{
    static std::vector<std::pair<std::string, float>> log;
    return log;
}

// Stores the name of the object and not a pointer, because the joint component is removed after a
// break and the entry must stay readable.
void LogBreak(Object* receiver, int, MessageData& data)
{
    float impulse = 0.0f;
    // The impulse travels as the bit pattern of a float in the low 32 bits of the message value.
    // Copying the bits gives it back, while a numeric cast would turn 7.5, stored as 0x40F00000,
    // into 1089470464.
    const uint32_t bits = static_cast<uint32_t>(static_cast<uintptr_t>(data.value));
    std::memcpy(&impulse, &bits, sizeof(bits));
    BreakLog().emplace_back(static_cast<Component*>(receiver)->GetGameObject().GetName(), impulse);
}

// The kit is a template parameter so that the same helpers serve both kinds of test: the recording
// kit, whose descriptors are read back, and Bullet, which really simulates. A test makes a body
// object, adds a joint to it and then looks either at Captured or at the positions after some
// steps.
template <class Kit> class JointTestBase : public PhysicsTestBase<Kit>
{
  protected:
    void SetUp() override
    {
        PhysicsTestBase<Kit>::SetUp();
        BreakLog().clear();
        // The handler belongs to the probe class only, so a break is logged just for objects that
        // were given a probe with AddBreakProbe. The table is built from the registered
        // forwarders, so the rebuild has to follow the registration.
        RegisterMessageHandler(CollisionMessageProbe::kClassID, kJointBreak, &LogBreak);
        BuildMessageHandlerTableFromForwarders(*GetMessageHandlerTable(), GetRegisteredMessageForwarders());
    }
    GameObject* MakeBodyObject(const char* name, Vector3f position = Vector3f(0.0f, 0.0f, 0.0f))
    {
        GameObject* gameObject = MakeGameObjectFromCode(name);
        // Placed before the body is added, so that the body finds its final position from its
        // first awake on and the anchors computed from it are right.
        gameObject->GetTransformPtr()->SetPosition(position);
        auto* body =
            static_cast<Rigidbody*>(Object::Produce(Rigidbody::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        body->Reset();
        gameObject->AddComponentInternal(body);
        body->AwakeAfterLoad(0);
        return gameObject;
    }
    // A joint of the kind on the object, configured by the caller before the awake that adding it runs.
    template <class T, class Configure> T* AddJoint(GameObject& gameObject, Configure configure)
    {
        T* joint = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // Reset has to come before configure: a test sets only the members it is about and relies
        // on the defaults for the others, and the reverse order would overwrite what the test has
        // set.
        joint->Reset();
        configure(*joint);
        gameObject.AddComponentInternal(joint);
        return joint;
    }
    template <class T> T* AddJoint(GameObject& gameObject)
    {
        return AddJoint<T>(gameObject, [](T&) {});
    }
    // Reads the descriptor back from the kit, not from the component, so it shows what the live
    // joint really has. The checks are EXPECT because ASSERT needs a function returning void;
    // after a failure the test goes on with a default descriptor.
    template <class Desc> Desc Captured(const Joint& joint)
    {
        Desc desc;
        EXPECT_NE(joint.GetKitJoint(), 0u);
        EXPECT_TRUE(this->kit.SaveJointDesc(joint.GetKitJoint(), desc));
        return desc;
    }
    void AddBreakProbe(GameObject& gameObject)
    {
        auto* probe = static_cast<CollisionMessageProbe*>(
            Object::Produce(CollisionMessageProbe::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        gameObject.AddComponentInternal(probe);
    }
    // For objects that have a Rigidbody, as MakeBodyObject makes them: the component found is used
    // without a null check.
    physkit::ActorHandle ActorOf(GameObject& gameObject)
    {
        return static_cast<Rigidbody*>(gameObject.FindComponentDerivedFrom(Rigidbody::kClassID))->GetActor();
    }
};
using JointTest = JointTestBase<physkit::RecordingPhysicsKit>;
using JointBulletTest = JointTestBase<physkit::BulletPhysicsKit>;

void ExpectVec(const physkit::Vec3& v, float x, float y, float z, const char* what)
{
    EXPECT_NEAR(v.x, x, 1e-5f) << what;
    EXPECT_NEAR(v.y, y, 1e-5f) << what;
    EXPECT_NEAR(v.z, z, 1e-5f) << what;
}

// The body is unrotated at (1, 2, 3) with scale 2, so the anchor (0, 1, 0) becomes (0, 2, 0) in
// the actor frame and (1, 4, 3) in the world. With no connected body actor[1] is 0 and the second
// anchor is that world point. The break force is left at its default, which is infinite.
TEST_F(JointTest, CommonMembersReachTheKitWithTheWorldAsTheMissingSide)
{
    GameObject* door = MakeBodyObject("door", Vector3f(1.0f, 2.0f, 3.0f));
    door->GetTransformPtr()->SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    auto* hinge = AddJoint<HingeJoint>(*door,
                                       [](HingeJoint& j)
                                       {
                                           j.m_Anchor = Vector3f(0.0f, 1.0f, 0.0f);
                                           j.m_Axis = Vector3f(0.0f, 0.0f, 0.0f);
                                           j.m_BreakTorque = 25.0f;
                                           j.m_EnableCollision = true;
                                       });
    const auto desc = Captured<physkit::RevoluteJointDesc>(*hinge);
    EXPECT_EQ(desc.actor[0], ActorOf(*door));
    EXPECT_EQ(desc.actor[1], 0u);
    EXPECT_EQ(desc.maxForce, 3.4028235e38f) << "infinity becomes the largest float";
    EXPECT_EQ(desc.maxTorque, 25.0f);
    EXPECT_EQ(desc.userData, hinge);
    EXPECT_NE(desc.jointFlags & physkit::kJointCollisionEnabled, 0u);
    ExpectVec(desc.localAnchor[0], 0.0f, 2.0f, 0.0f, "the scaled anchor in the actor frame");
    ExpectVec(desc.localAxis[0], 1.0f, 0.0f, 0.0f, "a zero axis acts as x");
    ExpectVec(desc.localAnchor[1], 1.0f, 4.0f, 3.0f, "the world anchor of the world side");
    ExpectVec(ToKit(hinge->m_ConnectedAnchor), 1.0f, 4.0f, 3.0f, "auto-configure stores the world point");

    // No awake follows, so the setter itself has to carry the change to the live joint; Captured
    // would otherwise still show the flag.
    hinge->SetEnableCollision(false);
    EXPECT_EQ(Captured<physkit::RevoluteJointDesc>(*hinge).jointFlags & physkit::kJointCollisionEnabled, 0u);
}

// The limits are both out of range and in the wrong order. 400 is cut to 360, then the pair 360
// and -30 is ordered into low -30 and high 360, in radians in the descriptor.
TEST_F(JointTest, HingeLimitsClampIntoTheDescriptorOnlyAndFlagsFollowTheComponent)
{
    GameObject* door = MakeBodyObject("door");
    auto* hinge = AddJoint<HingeJoint>(*door,
                                       [](HingeJoint& j)
                                       {
                                           j.m_UseLimits = j.m_UseMotor = true;
                                           j.m_Limits.min = 400.0f;
                                           j.m_Limits.max = -30.0f;
                                           j.m_Motor.targetVelocity = 90.0f;
                                       });
    const std::string message =
        "Joint limits for hinge joint out of bounds. Limits need to be between -360 and 360 degrees.";
    // Counted rather than just searched for, so a second report of the same limits would fail the
    // test.
    EXPECT_EQ(std::count(PhysicsTestErrors().begin(), PhysicsTestErrors().end(), message), 1);
    auto desc = Captured<physkit::RevoluteJointDesc>(*hinge);
    EXPECT_NEAR(desc.limit.low.value, Radians(-30.0f), 1e-5f);
    EXPECT_NEAR(desc.limit.high.value, Radians(360.0f), 1e-5f);
    EXPECT_NEAR(desc.motor.velTarget, kPi / 2.0f, 1e-5f);
    EXPECT_EQ(desc.flags, physkit::kRevoluteLimitEnabled | physkit::kRevoluteMotorEnabled);
    // The clamp works on the values for the descriptor; the component keeps 400, so the member is
    // not altered by making a joint.
    EXPECT_EQ(hinge->m_Limits.min, 400.0f);

    // Only the spring: flags 4, whatever the live joint had.
    hinge->m_UseLimits = hinge->m_UseMotor = false;
    hinge->m_UseSpring = true;
    // Kept from before the awake, because a joint made anew could show the same descriptor and
    // only the handle tells the two apart.
    const physkit::JointHandle live = hinge->GetKitJoint();
    hinge->AwakeAfterLoad(0);
    EXPECT_EQ(hinge->GetKitJoint(), live) << "updated in place";
    // Compared as a whole and not masked, so a limit or motor flag left over from the first half
    // of the test would show.
    EXPECT_EQ(Captured<physkit::RevoluteJointDesc>(*hinge).flags, physkit::kRevoluteSpringEnabled);
}

TEST_F(JointTest, FixedJointLocksEveryMotionWithoutDrivesAlsoOverALiveJoint)
{
    GameObject* a = MakeBodyObject("a");
    GameObject* b = MakeBodyObject("b", Vector3f(0.0f, 1.0f, 0.0f));
    auto* fixed = AddJoint<FixedJoint>(
        *a, [&](FixedJoint& j)
        { j.SetConnectedBody(static_cast<Rigidbody*>(b->FindComponentDerivedFrom(Rigidbody::kClassID))); });
    // Run once on the new joint and once after the live one was tampered with, so both paths are
    // held to the same result; the label tells which of them failed.
    auto check = [&](const char* when)
    {
        const auto desc = Captured<physkit::D6JointDesc>(*fixed);
        const int motions[6] = {desc.xMotion,      desc.yMotion,      desc.zMotion,
                                desc.swing1Motion, desc.swing2Motion, desc.twistMotion};
        for (int motion : motions)
            EXPECT_EQ(motion, physkit::kMotionLocked) << when;
        // The OR of the three drive types is zero only when each of them is zero.
        EXPECT_EQ(desc.slerpDrive.driveType | desc.twistDrive.driveType | desc.xDrive.driveType, 0u) << when;
        EXPECT_EQ(desc.actor[1], ActorOf(*b)) << when;
    };
    check("new");
    physkit::D6JointDesc driven = Captured<physkit::D6JointDesc>(*fixed);
    driven.slerpDrive.driveType = physkit::kDrivePosition;
    driven.xMotion = physkit::kMotionFree;
    // Goes around the component and puts a position drive and a free x motion into the live joint.
    // The awake that follows must overwrite both, which an update that only touched its own
    // changed members would not do.
    ASSERT_TRUE(kit.LoadJointDesc(fixed->GetKitJoint(), driven));
    fixed->AwakeAfterLoad(0);
    check("live");
}

// The first half checks the defaults that Reset leaves. The second sets minimum 2 and maximum 1
// and expects them exchanged, 1 and 2, so that the kit gets an ordered pair.
TEST_F(JointTest, SpringJointPassesOrderedDistancesAndItsThreeFlags)
{
    GameObject* a = MakeBodyObject("a");
    auto* spring = AddJoint<SpringJoint>(*a);
    auto desc = Captured<physkit::DistanceJointDesc>(*spring);
    EXPECT_EQ(desc.minDistance, 0.0f);
    EXPECT_EQ(desc.maxDistance, 0.5f);
    EXPECT_EQ(desc.spring.spring, 2.0f);
    EXPECT_FLOAT_EQ(desc.spring.damper, 0.2f);
    // 7 is 1 + 2 + 4, so the three lowest flag bits are set and no other.
    EXPECT_EQ(desc.flags, 7u);
    spring->m_MinDistance = 2.0f;
    spring->m_MaxDistance = 1.0f;
    // Writing the members changes nothing in the kit by itself; the awake passes them on.
    spring->AwakeAfterLoad(0);
    desc = Captured<physkit::DistanceJointDesc>(*spring);
    EXPECT_EQ(desc.minDistance, 1.0f);
    EXPECT_EQ(desc.maxDistance, 2.0f);
}

// The low twist of 70 lies above the high one of -20, so the descriptor has them exchanged. The
// later parts check that a setter restores the limited motions and that CheckConsistency clamps
// the members.
TEST_F(JointTest, CharacterJointClampsItsLimitsAndOrdersTheTwist)
{
    GameObject* limb = MakeBodyObject("limb");
    auto* joint = AddJoint<CharacterJoint>(*limb,
                                           [](CharacterJoint& j)
                                           {
                                               j.m_LowTwistLimit.limit = 70.0f;
                                               j.m_HighTwistLimit.limit = -20.0f;
                                           });
    const auto desc = Captured<physkit::D6JointDesc>(*joint);
    EXPECT_NEAR(desc.twistLimit.low.value, Radians(-20.0f), 1e-5f);
    EXPECT_NEAR(desc.twistLimit.high.value, Radians(70.0f), 1e-5f);
    EXPECT_EQ(desc.xMotion, physkit::kMotionLocked);
    EXPECT_EQ(desc.twistMotion, physkit::kMotionLimited);
    EXPECT_EQ(desc.swing2Motion, physkit::kMotionLimited);
    EXPECT_EQ(desc.flags, physkit::kD6SlerpDrive);
    EXPECT_EQ(desc.slerpDrive.driveType, 0u) << "rotation drive mode 0: drives off";

    // The re-apply paths keep the three angular motions limited over what the live joint had.
    physkit::D6JointDesc loose = desc;
    loose.twistMotion = loose.swing1Motion = physkit::kMotionFree;
    ASSERT_TRUE(kit.LoadJointDesc(joint->GetKitJoint(), loose));
    // The setter writes more than the collision flag: the twist and swing motions freed just above
    // must come back as limited, or the limb would turn without limits after a change of an
    // unrelated setting.
    joint->SetEnableCollision(true);
    const auto collided = Captured<physkit::D6JointDesc>(*joint);
    EXPECT_NE(collided.jointFlags & physkit::kJointCollisionEnabled, 0u);
    EXPECT_EQ(collided.twistMotion, physkit::kMotionLimited);
    EXPECT_EQ(collided.swing1Motion, physkit::kMotionLimited);
    EXPECT_TRUE(joint->m_EnableCollision);

    joint->m_LowTwistLimit.limit = -200.0f;
    joint->m_Swing2Limit.limit = -5.0f;
    joint->m_Swing1Limit.limit = 190.0f;
    // Here the members themselves are clamped, unlike the hinge limits, which are cut only in the
    // descriptor. The twist stops at -180, while the swings run from 0 to 180, so -5 becomes 0 and
    // 190 becomes 180.
    joint->CheckConsistency();
    EXPECT_EQ(joint->m_LowTwistLimit.limit, -180.0f);
    EXPECT_EQ(joint->m_Swing2Limit.limit, 0.0f);
    EXPECT_EQ(joint->m_Swing1Limit.limit, 180.0f);
}

TEST_F(JointTest, ConfigurableJointPassesItsMembers)
{
    GameObject* body = MakeBodyObject("body");
    // A quaternion holds half the angle, so the sine and cosine of 45 degrees make a turn of 90
    // degrees about z.
    body->GetTransformPtr()->SetRotation(Quaternionf(0.0f, 0.0f, std::sin(kPi / 4.0f), std::cos(kPi / 4.0f)));
    auto* joint = AddJoint<ConfigurableJoint>(*body,
                                              [](ConfigurableJoint& j)
                                              {
                                                  j.m_ConfiguredInWorldSpace = true;
                                                  // The three linear motions differ from each other,
                                                  // and so do the three angular ones below, so two
                                                  // fields mixed up on the way to the kit cannot go
                                                  // unnoticed.
                                                  j.m_XMotion = 0;
                                                  j.m_YMotion = 1;
                                                  j.m_ZMotion = 2;
                                                  j.m_AngularXMotion = 1;
                                                  j.m_AngularYMotion = 0;
                                                  j.m_AngularZMotion = 2;
                                                  j.m_RotationDriveMode = 1;
                                              });
    auto desc = Captured<physkit::D6JointDesc>(*joint);
    // The axis is given in world space and has to be turned back by the body's rotation: undoing
    // 90 degrees about z takes (1, 0, 0) to (0, -1, 0).
    ExpectVec(desc.localAxis[0], 0.0f, -1.0f, 0.0f, "world x in a body turned 90 degrees about z");
    EXPECT_NEAR(desc.projectionAngle, 0.0873f, 1e-4f);
    EXPECT_EQ(desc.flags, physkit::kD6SlerpDrive);
    EXPECT_EQ(desc.xMotion, 0);
    EXPECT_EQ(desc.yMotion, 1);
    EXPECT_EQ(desc.zMotion, 2);
    EXPECT_EQ(desc.twistMotion, 1) << "angular x is the twist";
    EXPECT_EQ(desc.swing1Motion, 0);
    EXPECT_EQ(desc.swing2Motion, 2);

    // A live joint with another flag set: mode 0 clears every flag.
    desc.flags = physkit::kD6SlerpDrive | physkit::kD6GearEnabled;
    // Adds a gear flag that the component has not asked for. Expecting exactly 0 after the awake
    // shows that the flags are replaced as a whole and not merged with those of the live joint.
    ASSERT_TRUE(kit.LoadJointDesc(joint->GetKitJoint(), desc));
    joint->m_RotationDriveMode = 0;
    joint->AwakeAfterLoad(0);
    EXPECT_EQ(Captured<physkit::D6JointDesc>(*joint).flags, 0u);
}

// With swapped bodies index 0 is the connected body and index 1 the own one, the reverse of the
// other tests. The own body is at the origin, so its anchor (0, 1, 0) is the same point in the
// world, and seen from the other body at y = 5 it is 1 - 5 = -4.
TEST_F(JointTest, SwappedBodiesKeepEachSideWithItsOwnBodyAlsoThroughTheSetters)
{
    GameObject* own = MakeBodyObject("own");
    GameObject* other = MakeBodyObject("other", Vector3f(0.0f, 5.0f, 0.0f));
    Rigidbody* otherBody = static_cast<Rigidbody*>(other->FindComponentDerivedFrom(Rigidbody::kClassID));
    auto* joint = AddJoint<ConfigurableJoint>(*own,
                                              [&](ConfigurableJoint& j)
                                              {
                                                  j.SetConnectedBody(otherBody);
                                                  j.m_SwapBodies = true;
                                                  j.m_Anchor = Vector3f(0.0f, 1.0f, 0.0f);
                                              });
    auto desc = Captured<physkit::D6JointDesc>(*joint);
    EXPECT_EQ(desc.actor[0], ActorOf(*other));
    EXPECT_EQ(desc.actor[1], ActorOf(*own));
    ExpectVec(desc.localAnchor[1], 0.0f, 1.0f, 0.0f, "own anchor on the own side");
    ExpectVec(desc.localAnchor[0], 0.0f, -4.0f, 0.0f, "the same point in the connected body");

    // A setter that filled index 0 as the own side would pass without a swap and fail here. Both
    // sides have to move: 2 on the own side and 2 - 5 = -3 on the connected one.
    joint->SetAnchor(Vector3f(0.0f, 2.0f, 0.0f));
    desc = Captured<physkit::D6JointDesc>(*joint);
    ExpectVec(desc.localAnchor[1], 0.0f, 2.0f, 0.0f, "the setter fills the own side");
    ExpectVec(desc.localAnchor[0], 0.0f, -3.0f, 0.0f, "and the connected side");
    joint->SetSecondaryAxis(Vector3f(0.0f, 0.0f, 1.0f));
    desc = Captured<physkit::D6JointDesc>(*joint);
    ExpectVec(desc.localNormal[1], 0.0f, 0.0f, 1.0f, "the secondary axis on the own side");
    EXPECT_EQ(desc.actor[0], ActorOf(*other));
}

TEST_F(JointTest, OwnBodyAsConnectedIsDroppedAndAMissingBodyMakesNoJoint)
{
    GameObject* a = MakeBodyObject("a");
    Rigidbody* body = static_cast<Rigidbody*>(a->FindComponentDerivedFrom(Rigidbody::kClassID));
    auto* hinge = AddJoint<HingeJoint>(*a, [&](HingeJoint& j) { j.SetConnectedBody(body); });
    // The connection to the own body is checked only after this call, which is what removes it.
    hinge->CheckConsistency();
    EXPECT_EQ(hinge->GetConnectedBody(), nullptr);

    GameObject* bare = MakeGameObjectFromCode("bare");
    // Cleared so that only the joint on the bare object can report something: a missing Rigidbody
    // has to give no joint and no error either.
    PhysicsTestErrors().clear();
    auto* orphan = AddJoint<HingeJoint>(*bare);
    EXPECT_EQ(orphan->GetKitJoint(), 0u);
    EXPECT_TRUE(PhysicsTestErrors().empty());
}

TEST_F(JointTest, DeactivationReleasesAndAKitBreakRemovesTheComponentAfterTheStep)
{
    GameObject* a = MakeBodyObject("a");
    AddBreakProbe(*a);
    auto* hinge = AddJoint<HingeJoint>(*a);
    a->SetActive(false);
    EXPECT_EQ(hinge->GetKitJoint(), 0u);
    EXPECT_EQ(kit.GetJointCount(GetPhysicsScene()), 0);
    a->SetActive(true);
    ASSERT_NE(hinge->GetKitJoint(), 0u);
    // The component is gone after the step and its pointer must not be used then, so the test
    // keeps the ID and expects it to resolve to nothing.
    const int id = hinge->GetInstanceID();
    // The break is handled in two stages. The report clears the handle at once, but the message
    // and the removal of the component wait for PhysicsFixedStep, so no component is removed in
    // the middle of the kit's report.
    kit.ReportJointBreak(hinge->GetKitJoint(), 7.5f);
    EXPECT_EQ(hinge->GetKitJoint(), 0u) << "the report clears the joint at once";
    EXPECT_EQ(kit.GetJointCount(GetPhysicsScene()), 0);
    PhysicsFixedStep();
    // ASSERT, because the next line reads entry 0 and would run past the end of an empty log.
    ASSERT_EQ(BreakLog().size(), 1u);
    EXPECT_EQ(BreakLog()[0].second, 7.5f);
    EXPECT_EQ(ResolveInstanceID(id), nullptr);
}

TEST_F(JointTest, AJointTheKitDroppedWithItsConnectedBodyIsMadeAgainToTheWorld)
{
    GameObject* a = MakeBodyObject("a");
    GameObject* b = MakeBodyObject("b", Vector3f(0.0f, 2.0f, 0.0f));
    auto* hinge = AddJoint<HingeJoint>(
        *a,
        [&](HingeJoint& j)
        {
            j.SetConnectedBody(static_cast<Rigidbody*>(b->FindComponentDerivedFrom(Rigidbody::kClassID)));
            j.m_Anchor = Vector3f(0.0f, 1.0f, 0.0f);
        });
    b->SetActive(false); // its actor leaves the main scene, and the kit drops the joint with it
    EXPECT_EQ(kit.GetJointCount(GetPhysicsScene()), 0);
    // The kit has already dropped the joint here, so the awake has nothing to update in place and
    // must make a new one. Its second side is the world, since the connected body is still set but
    // inactive.
    hinge->AwakeAfterLoad(0);
    const auto desc = Captured<physkit::RevoluteJointDesc>(*hinge);
    EXPECT_EQ(desc.actor[1], 0u) << "an inactive connected body counts as the world";
    ExpectVec(desc.localAnchor[0], 0.0f, 1.0f, 0.0f, "the anchors are filled anew");
}

TEST_F(JointBulletTest, AHingeSwingsWithinItsLimitsAndAnOverloadedJointBreaksOnce)
{
    // A bar hinged at its left end about z, free to fall from horizontal, limited to 30 degrees down.
    GameObject* bar = MakeBodyObject("bar", Vector3f(1.0f, 5.0f, 0.0f));
    AddCollider<BoxCollider>(*bar)->SetSize(Vector3f(2.0f, 0.2f, 0.2f));
    auto* hinge = AddJoint<HingeJoint>(*bar,
                                       [](HingeJoint& j)
                                       {
                                           j.m_Anchor = Vector3f(-1.0f, 0.0f, 0.0f);
                                           j.m_Axis = Vector3f(0.0f, 0.0f, 1.0f);
                                           j.m_UseLimits = true;
                                           j.m_Limits.min = -30.0f;
                                           j.m_Limits.max = 30.0f;
                                       });
    ASSERT_NE(hinge->GetKitJoint(), 0u);
    // The lowest height over all steps is kept, not just the last one, so a swing that passes the
    // limit for a moment and comes back is found as well.
    float lowest = 5.0f;
    for (int i = 0; i < 120; ++i)
    {
        PhysicsFixedStep();
        lowest = std::min(lowest, bar->GetTransformPtr()->GetPosition().y);
    }
    const Vector3f end = bar->GetTransformPtr()->GetPosition();
    EXPECT_LT(end.y, 4.9f) << "it swung";
    // The centre is 1 from the hinge, so 30 degrees down lowers it by sin 30 = 0.5. With 0.1
    // allowed for the solver it must stay above 4.4.
    EXPECT_GT(lowest, 5.0f - std::sin(Radians(30.0f)) - 0.1f) << "within the limit";
    // The anchor is at (1 - 1, 5) = (0, 5) in the world, and the centre has to stay on a circle of
    // radius 1 around it, wherever the swing ends.
    EXPECT_NEAR(std::hypot(end.x, end.y - 5.0f), 1.0f, 0.05f) << "about the anchor";

    GameObject* weight = MakeBodyObject("weight", Vector3f(5.0f, 5.0f, 0.0f));
    AddBreakProbe(*weight);
    AddCollider<SphereCollider>(*weight);
    // Fixed to the world, so the joint has to carry the weight of the body, which is more than a
    // break force of 1 can hold.
    auto* weak = AddJoint<FixedJoint>(*weight, [](FixedJoint& j) { j.m_BreakForce = 1.0f; });
    const int id = weak->GetInstanceID();
    for (int i = 0; i < 10; ++i)
        PhysicsFixedStep();
    // Exactly one entry after ten steps: the joint must not report again in the steps after it
    // broke.
    ASSERT_EQ(BreakLog().size(), 1u);
    EXPECT_EQ(BreakLog()[0].first, "weight");
    // The size of the impulse depends on the solver, so only its sign is tested; the exact value
    // is checked with the recording kit.
    EXPECT_GT(BreakLog()[0].second, 0.0f);
    EXPECT_EQ(ResolveInstanceID(id), nullptr);
    EXPECT_LT(weight->GetTransformPtr()->GetPosition().y, 4.9f) << "free after the break";
}
} // namespace

namespace
{
// The axis is vertical, so gravity has no turning effect about it and the motor alone sets the
// speed. 90 degrees a second is pi / 2 radians a second, and the unchanged height shows that the
// hinge still carries the body.
TEST_F(JointBulletTest, AHingeMotorTurnsTheBodyAtItsTargetSpeed)
{
    GameObject* wheel = MakeBodyObject("wheel", Vector3f(0.0f, 3.0f, 0.0f));
    AddCollider<BoxCollider>(*wheel)->SetSize(Vector3f(1.0f, 0.2f, 1.0f));
    AddJoint<HingeJoint>(*wheel,
                         [](HingeJoint& j)
                         {
                             j.m_Axis = Vector3f(0.0f, 1.0f, 0.0f);
                             j.m_UseMotor = true;
                             j.m_Motor.targetVelocity = 90.0f;
                             j.m_Motor.force = 100.0f;
                         });
    for (int i = 0; i < 50; ++i)
        PhysicsFixedStep();
    const Rigidbody* body = static_cast<Rigidbody*>(wheel->FindComponentDerivedFrom(Rigidbody::kClassID));
    EXPECT_NEAR(body->GetAngularVelocity().y, kPi / 2.0f, 0.05f);
    EXPECT_NEAR(wheel->GetTransformPtr()->GetPosition().y, 3.0f, 0.02f) << "held at its anchor";
}
} // namespace
