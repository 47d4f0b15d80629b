// The 2D joints in a started player: what each kind hands Box2D after its clamps, the reference angle kept
// by rebuilds and measured anew by enabling, the bodies held by hinge limits and a rope, and joints that are
// not made or that go with a body, all through the player loop's fixed steps.

#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/Core/Scene/ComponentRules.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Physics2D/DistanceJoint2D.h"
#include "Runtime/Physics2D/HingeJoint2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/SliderJoint2D.h"
#include "Runtime/Physics2D/SpringJoint2D.h"
#include "Runtime/Physics2D/WheelJoint2D.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/ZorvaEngineScriptModule.h"
#include "Runtime/Serialize/Player/LevelLoading.h"
#include "Runtime/Serialize/Player/PlayerInitialization.h"
#include "Runtime/Serialize/Player/PlayerLoop.h"
#include "Tests/Serialize/Player/Wiring/StartedPlayerOnDataTest.h"
#include "Tests/Support/ConsoleCapture.h"
#include "Tests/Support/RuntimeTestEnvironment.h"
#include "Tests/Support/TestBundleFolders.h"
#include "Tests/Support/TestDataFolder.h"
#include "Tests/Support/TestGameObjects.h"
#include "Tools/ContentBuilder/ContentBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
class Joints2DPlayerLoopTest : public StartedPlayerOnDataTest
{
  protected:
    void SetUp() override { StartPlayer("zorva-joints2d"); }

    // Sets the clock 0.021 s past the last fixed step before each pass, so progress depends on
    // fixed time and not on how fast the test runs. A failed ASSERT leaves this helper only; the
    // calling test goes on.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            GetTimeManager().SetTime(GetTimeManager().GetFixedTime().curFrameTime + 0.021);
            ASSERT_TRUE(PlayerLoop());
        }
    }
    Rigidbody2D& MakeBody(const char* name, const Vector3f& position, bool kinematic = false)
    {
        GameObject* object = MakeGameObjectFromCode(name);
        // The position is set before the rigidbody is added, so the body starts there and a joint
        // added straight afterwards measures the right placement without a frame in between.
        object->GetTransformPtr()->SetPosition(position);
        auto* body = static_cast<Rigidbody2D*>(AddComponent(*object, Rigidbody2D::kClassID));
        body->SetIsKinematic(kinematic);
        return *body;
    }
    // Adds the joint, lets the test set its fields, then applies them as a changed component is: the
    // clamps, then an awake of mode 0 that rebuilds the Box2D joint.
    template <class T, class Setup> T& AddJoint(Rigidbody2D& own, Rigidbody2D* connected, Setup setup)
    {
        auto* joint = static_cast<T*>(AddComponent(own.GetGameObject(), T::kClassID));
        EXPECT_NE(joint, nullptr);
        // The connected body is assigned before the setup runs and the clamps come before the
        // awake: Box2D is then handed checked values, for example a rod length of 0.005 where the
        // test wrote 0.
        joint->m_ConnectedRigidBody = connected;
        setup(*joint);
        joint->CheckConsistency();
        joint->AwakeAfterLoad(0);
        return *joint;
    }
    // Measures between the Box2D body origins, not the transforms. It equals the length of a
    // distance joint as long as both anchors sit at those origins.
    static float Distance(const Rigidbody2D& a, const Rigidbody2D& b)
    {
        const b2Vec2 d = b.GetBody()->GetPosition() - a.GetBody()->GetPosition();
        return d.Length();
    }
};

constexpr float kPi = 3.14159265f;

// All five joints hang on one kinematic body, which neither gravity nor the joints can move, so
// each connected body is placed relative to a fixed origin.
TEST_F(Joints2DPlayerLoopTest, EachKindHandsBox2DItsClampedValues)
{
    Rigidbody2D& anchor = MakeBody("anchor", Vector3f(0.0f, 0.0f, 0.0f), true);

    Rigidbody2D& hinged = MakeBody("hinged", Vector3f(1.0f, 0.0f, 0.0f));
    HingeJoint2D& hinge = AddJoint<HingeJoint2D>(anchor, &hinged,
                                                 [](HingeJoint2D& j)
                                                 {
                                                     j.m_UseLimits = true;
                                                     // The limits are given in reverse, 90 down to -90
                                                     // degrees, to see what reaches Box2D, which needs
                                                     // the lower limit not to exceed the upper.
                                                     j.m_AngleLimits.m_LowerAngle = 90.0f;
                                                     j.m_AngleLimits.m_UpperAngle = -90.0f;
                                                     // On a body at x = 1, a local anchor of -1 falls on
                                                     // the world origin, where the anchor body is, so the
                                                     // hinge starts without pulling.
                                                     j.m_ConnectedAnchor = Vector2f(-1.0f, 0.0f);
                                                 });
    Rigidbody2D& slid = MakeBody("slid", Vector3f(0.0f, 5.0f, 0.0f));
    SliderJoint2D& slider = AddJoint<SliderJoint2D>(anchor, &slid,
                                                    [](SliderJoint2D& j)
                                                    {
                                                        j.m_Angle = 90.0f;
                                                        j.m_UseLimits = true;
                                                        // Lower 5 above upper 2 is the invalid case; the
                                                        // body already stands 5 units along the 90 degree
                                                        // axis, so the limits that result hold it where it
                                                        // is.
                                                        j.m_TranslationLimits.m_LowerTranslation = 5.0f;
                                                        j.m_TranslationLimits.m_UpperTranslation = 2.0f;
                                                    });
    Rigidbody2D& rodded = MakeBody("rodded", Vector3f(-1.0f, 0.0f, 0.0f));
    DistanceJoint2D& rod = AddJoint<DistanceJoint2D>(anchor, &rodded, [](DistanceJoint2D& j) { j.m_Distance = 0.0f; });
    Rigidbody2D& sprung = MakeBody("sprung", Vector3f(0.0f, -2.0f, 0.0f));
    SpringJoint2D& spring = AddJoint<SpringJoint2D>(anchor, &sprung,
                                                    [](SpringJoint2D& j)
                                                    {
                                                        j.m_Distance = 2.0f;
                                                        j.m_DampingRatio = 1.5f;
                                                        j.m_Frequency = -3.0f;
                                                    });
    Rigidbody2D& wheelBody = MakeBody("wheel", Vector3f(3.0f, 0.0f, 0.0f));
    WheelJoint2D& wheel = AddJoint<WheelJoint2D>(anchor, &wheelBody, [](WheelJoint2D&) {});
    // The values are read after two passes of the loop, so they must also survive stepping, not
    // just creation.
    Frames(2);

    ASSERT_NE(hinge.GetJoint(), nullptr);
    const auto* revolute = static_cast<const b2RevoluteJoint*>(hinge.GetJoint());
    // Degrees become radians in ascending order, -pi/2 to pi/2. The component's own fields keep 90
    // and -90, as checked below, so the ordering is done on the way to Box2D and not by the
    // clamps.
    EXPECT_FLOAT_EQ(revolute->GetLowerLimit(), -kPi / 2.0f);
    EXPECT_FLOAT_EQ(revolute->GetUpperLimit(), kPi / 2.0f);
    EXPECT_TRUE(revolute->IsLimitEnabled());
    EXPECT_EQ(hinge.m_AngleLimits.m_LowerAngle, 90.0f);
    EXPECT_EQ(hinge.m_AngleLimits.m_UpperAngle, -90.0f);

    ASSERT_NE(slider.GetJoint(), nullptr);
    // Unlike the hinge, the slider changes its own field: the upper limit is raised from 2 to the
    // lower limit 5, which leaves a range of zero width.
    EXPECT_EQ(slider.m_TranslationLimits.m_UpperTranslation, 5.0f);
    const auto* prismatic = static_cast<const b2PrismaticJoint*>(slider.GetJoint());
    EXPECT_EQ(prismatic->GetLowerLimit(), 5.0f);
    EXPECT_EQ(prismatic->GetUpperLimit(), 5.0f);
    // An angle of 90 degrees gives the axis (cos 90, sin 90) = (0, 1). The cosine of a float pi/2
    // is not exactly zero, hence the tolerance.
    EXPECT_NEAR(prismatic->GetLocalAxisA().x, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(prismatic->GetLocalAxisA().y, 1.0f);

    EXPECT_EQ(rod.m_Distance, 0.005f);
    ASSERT_NE(rod.GetJoint(), nullptr);
    const auto* rodJoint = static_cast<const b2DistanceJoint*>(rod.GetJoint());
    EXPECT_FLOAT_EQ(rodJoint->GetLength(), 0.005f);
    // Equal minimum and maximum lengths make the joint a rigid rod; a rope or a spring needs a gap
    // between them.
    EXPECT_EQ(rodJoint->GetMinLength(), rodJoint->GetMaxLength());

    // Damping ratio 1.5 is cut to 1 and frequency -3 is raised to 0. A frequency of 0 means no
    // stiffness, and the joint then holds its length of 2 rigidly through equal minimum and
    // maximum.
    EXPECT_EQ(spring.m_DampingRatio, 1.0f);
    EXPECT_EQ(spring.m_Frequency, 0.0f);
    ASSERT_NE(spring.GetJoint(), nullptr);
    const auto* springJoint = static_cast<const b2DistanceJoint*>(spring.GetJoint());
    EXPECT_EQ(springJoint->GetStiffness(), 0.0f);
    EXPECT_FLOAT_EQ(springJoint->GetMinLength(), 2.0f);
    EXPECT_FLOAT_EQ(springJoint->GetMaxLength(), 2.0f);

    // The wheel's default suspension: along the own body's local y, 2 Hz and 0.7 from the masses.
    ASSERT_NE(wheel.GetJoint(), nullptr);
    const auto* wheelJoint = static_cast<const b2WheelJoint*>(wheel.GetJoint());
    EXPECT_NEAR(wheelJoint->GetLocalAxisA().x, 0.0f, 1e-6f);
    float stiffness = 0.0f;
    float damping = 0.0f;
    // The expected numbers come from Box2D's own helper with the same two bodies. The kinematic
    // anchor has no mass, so the wheel body's mass alone decides them.
    b2LinearStiffness(stiffness, damping, 2.0f, 0.7f, anchor.GetBody(), wheelBody.GetBody());
    EXPECT_FLOAT_EQ(wheelJoint->GetStiffness(), stiffness);
    EXPECT_FLOAT_EQ(wheelJoint->GetDamping(), damping);
    // Rules out a match of zero with zero, which a body without mass would give in the comparisons
    // above.
    EXPECT_GT(stiffness, 0.0f);
}

TEST_F(Joints2DPlayerLoopTest, ASpringsStiffnessComesFromTheMassesAtCreation)
{
    Rigidbody2D& anchor = MakeBody("anchor", Vector3f(0.0f, 0.0f, 0.0f), true);
    Rigidbody2D& weight = MakeBody("weight", Vector3f(0.0f, -2.0f, 0.0f));
    // The mass has to be set before the joint is added, because stiffness and damping are worked
    // out from it when the joint is created.
    weight.SetMass(4.0f);
    SpringJoint2D& spring = AddJoint<SpringJoint2D>(anchor, &weight,
                                                    [](SpringJoint2D& j)
                                                    {
                                                        j.m_Distance = 2.0f;
                                                        j.m_DampingRatio = 0.5f;
                                                        j.m_Frequency = 3.0f;
                                                    });
    ASSERT_NE(spring.GetJoint(), nullptr);
    const auto* joint = static_cast<const b2DistanceJoint*>(spring.GetJoint());
    // Angular frequency is 2 * pi * 3, about 18.85. Stiffness is mass * omega^2 = 4 * 355.3, about
    // 1421, and damping is 2 * mass * ratio * omega = 2 * 4 * 0.5 * 18.85, about 75.4.
    const float omega = 2.0f * kPi * 3.0f;
    EXPECT_NEAR(joint->GetStiffness(), 4.0f * omega * omega, 1e-2f);
    EXPECT_NEAR(joint->GetDamping(), 2.0f * 4.0f * 0.5f * omega, 1e-3f);
    // With a frequency above zero the length may vary, so the spring has room to work, unlike the
    // zero-frequency spring in the test before.
    EXPECT_LT(joint->GetMinLength(), joint->GetMaxLength());
}

TEST_F(Joints2DPlayerLoopTest, AWheelNeedsAConnectedBodyAHingeDoesNot)
{
    Rigidbody2D& own = MakeBody("own", Vector3f(2.0f, 3.0f, 0.0f));
    // Earlier output is dropped so that the check below sees just what adding the wheel logs: the
    // missing body is no error, there is simply no joint.
    m_Console.clear();
    WheelJoint2D& wheel = AddJoint<WheelJoint2D>(own, nullptr, [](WheelJoint2D&) {});
    EXPECT_EQ(wheel.GetJoint(), nullptr);
    EXPECT_TRUE(m_Console.empty());

    // A hinge without a connected body pins its body to the world at the connected anchor.
    Rigidbody2D& pinned = MakeBody("pinned", Vector3f(5.0f, 0.0f, 0.0f));
    // Without a connected body the connected anchor is a world position, so (5, 0) is the very
    // spot where the body stands and the pin starts without strain.
    HingeJoint2D& hinge =
        AddJoint<HingeJoint2D>(pinned, nullptr, [](HingeJoint2D& j) { j.m_ConnectedAnchor = Vector2f(5.0f, 0.0f); });
    ASSERT_NE(hinge.GetJoint(), nullptr);
    EXPECT_EQ(hinge.GetJoint()->GetBodyB(), GetPhysics2DGroundBody());
    // Gravity acts on the pinned body in these frames, so staying at (5, 0) shows that the pin
    // carries it.
    Frames(30);
    EXPECT_NEAR(pinned.GetBody()->GetPosition().x, 5.0f, 0.01f);
    EXPECT_NEAR(pinned.GetBody()->GetPosition().y, 0.0f, 0.01f);
}

TEST_F(Joints2DPlayerLoopTest, RebuildsKeepTheReferenceAngleAndEnablingMeasuresItAnew)
{
    Rigidbody2D& a = MakeBody("a", Vector3f(0.0f, 0.0f, 0.0f), true);
    // Both bodies are kinematic, so the angle between them changes only when the test turns one.
    Rigidbody2D& b = MakeBody("b", Vector3f(1.0f, 0.0f, 0.0f), true);
    HingeJoint2D& hinge = AddJoint<HingeJoint2D>(a, &b, [](HingeJoint2D&) {});
    ASSERT_NE(hinge.GetJoint(), nullptr);
    EXPECT_EQ(static_cast<b2RevoluteJoint*>(hinge.GetJoint())->GetReferenceAngle(), 0.0f);

    // A turn from outside the simulation rebuilds the joint with the angle it had.
    b.GetTransformPtr()->SetRotation(RotationAboutZ(kPi / 4.0f));
    // The transform was turned outside the simulation; a pass of the loop brings that to the body
    // and the joint. The joint is fetched again after each change, since a rebuild may replace the
    // Box2D object and leave an old pointer dangling.
    Frames(1);
    ASSERT_NE(hinge.GetJoint(), nullptr);
    // The bodies are now 45 degrees apart, so 0 shows that the angle was kept; measuring again
    // would give pi/4.
    EXPECT_EQ(static_cast<b2RevoluteJoint*>(hinge.GetJoint())->GetReferenceAngle(), 0.0f);
    // Setting the anchor takes effect at once: no frame runs before the checks.
    hinge.SetAnchor(Vector2f(0.5f, 0.0f));
    ASSERT_NE(hinge.GetJoint(), nullptr);
    EXPECT_EQ(static_cast<b2RevoluteJoint*>(hinge.GetJoint())->GetReferenceAngle(), 0.0f);
    EXPECT_FLOAT_EQ(static_cast<b2RevoluteJoint*>(hinge.GetJoint())->GetLocalAnchorA().x, 0.5f);

    hinge.SetEnabled(false);
    EXPECT_EQ(hinge.GetJoint(), nullptr);
    // While disabled, the new anchor is stored but builds no joint; the value 0.25 shows up after
    // enabling.
    hinge.SetAnchor(Vector2f(0.25f, 0.0f));
    EXPECT_EQ(hinge.GetJoint(), nullptr);
    hinge.SetEnabled(true);
    ASSERT_NE(hinge.GetJoint(), nullptr);
    // The reference is the connected body's angle minus the own body's: pi/4 - 0.
    EXPECT_NEAR(static_cast<b2RevoluteJoint*>(hinge.GetJoint())->GetReferenceAngle(), kPi / 4.0f, 1e-5f);
    EXPECT_FLOAT_EQ(static_cast<b2RevoluteJoint*>(hinge.GetJoint())->GetLocalAnchorA().x, 0.25f);
}

TEST_F(Joints2DPlayerLoopTest, AHingeMadeThirtyDegreesApartHoldsThatAngle)
{
    Rigidbody2D& a = MakeBody("a", Vector3f(0.0f, 0.0f, 0.0f), true);
    Rigidbody2D& b = MakeBody("b", Vector3f(1.0f, 0.0f, 0.0f));
    // The turn comes before the joint is added, as creation is when the reference angle is
    // measured.
    b.GetTransformPtr()->SetRotation(RotationAboutZ(kPi / 6.0f));
    HingeJoint2D& hinge = AddJoint<HingeJoint2D>(a, &b,
                                                 [](HingeJoint2D& j)
                                                 {
                                                     j.m_UseLimits = true;
                                                     // Hinge limits count from the reference angle, so 0
                                                     // to 0 locks the bodies at 30 degrees apart and does
                                                     // not turn them parallel.
                                                     j.m_AngleLimits.m_LowerAngle = 0.0f;
                                                     j.m_AngleLimits.m_UpperAngle = 0.0f;
                                                     j.m_Anchor = Vector2f(0.5f, 0.0f);
                                                     // With b turned by 30 degrees, its anchor starts at
                                                     // about (0.57, -0.25) and not at a's (0.5, 0). The
                                                     // solver has to pull b into place while the limit
                                                     // keeps the angle.
                                                     j.m_ConnectedAnchor = Vector2f(-0.5f, 0.0f);
                                                 });
    ASSERT_NE(hinge.GetJoint(), nullptr);
    EXPECT_NEAR(static_cast<b2RevoluteJoint*>(hinge.GetJoint())->GetReferenceAngle(), kPi / 6.0f, 1e-5f);
    Frames(60);
    // Gravity keeps loading b about the hinge, so the solver holds the angle closely rather than
    // exactly; 0.03 radians is under 2 degrees.
    EXPECT_NEAR(b.GetBody()->GetAngle() - a.GetBody()->GetAngle(), kPi / 6.0f, 0.03f);
}

TEST_F(Joints2DPlayerLoopTest, AMaxDistanceOnlyJointLetsTheBodiesApproachAndStopsThemAtTheDistance)
{
    Rigidbody2D& a = MakeBody("a", Vector3f(0.0f, 0.0f, 0.0f), true);
    Rigidbody2D& rope = MakeBody("rope", Vector3f(0.0f, -1.0f, 0.0f));
    DistanceJoint2D& ropeJoint = AddJoint<DistanceJoint2D>(a, &rope,
                                                           [](DistanceJoint2D& j)
                                                           {
                                                               j.m_Distance = 3.0f;
                                                               // Makes the distance an upper bound only: starting 1
                                                               // apart with a distance of 3, the body is free until
                                                               // it has dropped 2 units.
                                                               j.m_MaxDistanceOnly = true;
                                                           });
    Rigidbody2D& b = MakeBody("b", Vector3f(10.0f, 0.0f, 0.0f), true);
    Rigidbody2D& rod = MakeBody("rod", Vector3f(10.0f, -1.0f, 0.0f));
    // Without gravity, only the joint can move this body, so its way from 1 to 3 units is the
    // rod's doing.
    rod.SetGravityScale(0.0f);
    AddJoint<DistanceJoint2D>(b, &rod, [](DistanceJoint2D& j) { j.m_Distance = 3.0f; });
    ASSERT_NE(ropeJoint.GetJoint(), nullptr);
    Frames(2);
    // Closer than the distance: the rope leaves it (it only falls), the rod pushes out to the distance.
    EXPECT_LT(Distance(a, rope), 1.2f);
    Frames(30);
    EXPECT_NEAR(Distance(b, rod), 3.0f, 0.02f);
    // The rope is checked much later than the rod because nothing but the fall brings it to its
    // full length.
    Frames(100);
    EXPECT_NEAR(Distance(a, rope), 3.0f, 0.02f);
    // And back in: pushed towards the anchor, the rope goes slack.
    rope.SetGravityScale(0.0f);
    // At 1 unit per second towards the anchor, the body needs 0.2 seconds to get from 3 to 2.8; a
    // rigid rod would not let it come closer at all.
    rope.SetVelocity(Vector2f(0.0f, 1.0f));
    Frames(20);
    EXPECT_LT(Distance(a, rope), 2.8f);
}

TEST_F(Joints2DPlayerLoopTest, DestroyingABodyTakesItsJointsAndAnAnchorThatIsNotANumberBecomesZero)
{
    Rigidbody2D& a = MakeBody("a", Vector3f(0.0f, 0.0f, 0.0f), true);
    Rigidbody2D& b = MakeBody("b", Vector3f(1.0f, 0.0f, 0.0f));
    HingeJoint2D& hinge =
        AddJoint<HingeJoint2D>(a, &b,
                               [](HingeJoint2D& j)
                               {
                                   // Infinity is tried beside NaN because both must be replaced:
                                   // either would spread through the solver's arithmetic into the
                                   // body positions.
                                   j.m_Anchor = Vector2f(std::numeric_limits<float>::quiet_NaN(), 0.0f);
                                   j.m_ConnectedAnchor = Vector2f(0.0f, std::numeric_limits<float>::infinity());
                               });
    // NaN equals nothing, itself included, so this comparison fails if one slips through the
    // clamps.
    EXPECT_EQ(hinge.m_Anchor.x, 0.0f);
    EXPECT_EQ(hinge.m_Anchor.y, 0.0f);
    EXPECT_EQ(hinge.m_ConnectedAnchor.y, 0.0f);
    ASSERT_NE(hinge.GetJoint(), nullptr);
    Frames(2);
    // The hinge lives on a's object, so destroying b ends the Box2D joint while the component
    // stays usable. The reference b must not be used from here on.
    DestroyObjectImmediate(&b);
    EXPECT_EQ(hinge.GetJoint(), nullptr);
    // The loop has to run with a hinge that has no Box2D joint.
    Frames(2);
    // The next rebuild attaches to the ground body, the reference now null.
    hinge.ReCreate();
    ASSERT_NE(hinge.GetJoint(), nullptr);
    EXPECT_EQ(hinge.GetJoint()->GetBodyB(), GetPhysics2DGroundBody());

    // An object that lost its own rigidbody makes no joint and reports nothing.
    m_Console.clear();
    // This destroys the rigidbody component and not its object, so the hinge remains and can still
    // be asked for its joint.
    DestroyObjectImmediate(&a, true);
    EXPECT_EQ(hinge.GetJoint(), nullptr);
    // A null connected body falls back to the ground, but there is no such fallback for the
    // hinge's own body: the rebuild ends without a joint.
    hinge.ReCreate();
    EXPECT_EQ(hinge.GetJoint(), nullptr);
    EXPECT_TRUE(m_Console.empty());
    // Last, the loop steps with the hinge still present and its own body gone.
    Frames(2);
}
} // namespace
