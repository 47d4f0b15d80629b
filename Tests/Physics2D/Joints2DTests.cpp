// The 2D joints' shared parts: anchors in body space, the self-connection warning, the clamps of loaded
// values and the reset defaults of each kind.

#include "Runtime/Physics2D/DistanceJoint2D.h"
#include "Runtime/Physics2D/HingeJoint2D.h"
#include "Runtime/Physics2D/SliderJoint2D.h"
#include "Runtime/Physics2D/SpringJoint2D.h"
#include "Runtime/Physics2D/WheelJoint2D.h"
#include "Tests/Physics2D/Physics2DTestSupport.h"
#include "Tests/Support/ObjectBytesTestSupport.h"

#include <limits>

namespace
{
using Joints2DTest = Physics2DTest;

// GetLocalAnchors turns each anchor into its body's space by the component-wise scale of that
// body's object, sign included: anchor (1, 1) under scale (2, -1) gives (2, -1). A mirrored object
// therefore flips its anchor, and the result has to be read again after a scale change.
TEST_F(Joints2DTest, AnchorsAreScaledIntoEachBodysSpace)
{
    GameObject& own = MakeObject("own");
    own.GetTransformPtr()->SetLocalScale(Vector3f(2.0f, -1.0f, 1.0f));
    Add<Rigidbody2D>(own);
    HingeJoint2D& hinge = Add<HingeJoint2D>(own);
    hinge.m_Anchor = Vector2f(1.0f, 1.0f);
    hinge.m_ConnectedAnchor = Vector2f(3.0f, 4.0f);
    Vector2f a, b;
    hinge.GetLocalAnchors(a, b);
    EXPECT_EQ(a.x, 2.0f);
    EXPECT_EQ(a.y, -1.0f);
    // The ground body: the connected anchor is a world point whatever the own scale.
    EXPECT_EQ(b.x, 3.0f);
    EXPECT_EQ(b.y, 4.0f);

    // The other object stands at x = 5, yet that offset does not enter the result: the connected
    // anchor is now local to this body, so (3, 4) times (3, 0.5) gives (9, 2).
    GameObject& other = MakeObject("other", Vector3f(5.0f, 0.0f, 0.0f));
    other.GetTransformPtr()->SetLocalScale(Vector3f(3.0f, 0.5f, 1.0f));
    hinge.m_ConnectedRigidBody = &Add<Rigidbody2D>(other);
    hinge.GetLocalAnchors(a, b);
    EXPECT_EQ(b.x, 9.0f);
    EXPECT_EQ(b.y, 2.0f);
}

// The connected body is written straight into the field, so the explicit ReCreate is what makes
// the joint look at it. The refusal happens before any Box2D joint exists, which is why GetJoint
// stays null.
TEST_F(Joints2DTest, AJointConnectedToItsOwnBodyWarnsAndMakesNothing)
{
    GameObject& own = MakeObject("selfish");
    Rigidbody2D& body = Add<Rigidbody2D>(own);
    DistanceJoint2D& joint = Add<DistanceJoint2D>(own);
    joint.m_ConnectedRigidBody = &body;
    // Emptied here so that the warning found below can only come from ReCreate and not from adding
    // the components.
    console.clear();
    joint.ReCreate();
    EXPECT_EQ(joint.GetJoint(), nullptr);
    EXPECT_TRUE(ConsoleHas("Cannot create 2D joint on 'selfish' as it connects to itself."));
}

// An inactive connected object is an ordinary state, not a user error: unlike the self-connection
// it must leave the console empty.
TEST_F(Joints2DTest, ConnectedBodyOnAnInactiveObjectMakesNoJoint)
{
    GameObject& own = MakeObject("own");
    Add<Rigidbody2D>(own);
    GameObject& other = MakeObject("other", Vector3f(1.0f, 0.0f, 0.0f));
    Rigidbody2D& otherBody = Add<Rigidbody2D>(other);
    HingeJoint2D& hinge = Add<HingeJoint2D>(own);
    hinge.m_ConnectedRigidBody = &otherBody;
    other.Deactivate();
    console.clear();
    hinge.ReCreate();
    EXPECT_EQ(hinge.GetJoint(), nullptr);
    EXPECT_TRUE(console.empty());
    // The joint is asked to rebuild explicitly after the activation, so this shows that the
    // refusal was not permanent; it does not show that activating the other object rebuilds the
    // hinge by itself.
    other.Activate();
    hinge.ReCreate();
    EXPECT_NE(hinge.GetJoint(), nullptr);
}

// Values are put into the fields directly, as a loaded record could hold them, and
// CheckConsistency alone has to bring them into range. NaN needs its own cases because it compares
// false with every bound.
TEST_F(Joints2DTest, LoadedValuesAreClampedIntoTheirRanges)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    GameObject& own = MakeObject("own");
    Add<Rigidbody2D>(own);

    DistanceJoint2D& distance = Add<DistanceJoint2D>(own);
    distance.m_Distance = 2e6f;
    distance.CheckConsistency();
    EXPECT_EQ(distance.m_Distance, 1000000.0f);

    // The force has a floor of 0 while the speed may be negative and stops at -1000000. One NaN
    // component resets the whole connected anchor, so the valid y of 1 becomes 0 as well.
    HingeJoint2D& hinge = Add<HingeJoint2D>(own);
    hinge.m_Motor.m_MaximumMotorForce = -1.0f;
    hinge.m_Motor.m_MotorSpeed = -2e6f;
    hinge.m_AngleLimits.m_LowerAngle = 400.0f;
    hinge.m_AngleLimits.m_UpperAngle = 10.0f;
    hinge.m_ConnectedAnchor = Vector2f(kNaN, 1.0f);
    hinge.CheckConsistency();
    EXPECT_EQ(hinge.m_Motor.m_MaximumMotorForce, 0.0f);
    EXPECT_EQ(hinge.m_Motor.m_MotorSpeed, -1000000.0f);
    // The hinge's limits are not ordered here.
    EXPECT_EQ(hinge.m_AngleLimits.m_LowerAngle, 400.0f);
    EXPECT_EQ(hinge.m_AngleLimits.m_UpperAngle, 10.0f);
    EXPECT_EQ(hinge.m_ConnectedAnchor.x, 0.0f);
    EXPECT_EQ(hinge.m_ConnectedAnchor.y, 0.0f);

    // The damping ratio is held at 1 and the frequency at 0. The NaN angle does not become 0 but
    // ends at -1000000, so a NaN here turns into a large finite angle.
    WheelJoint2D& wheel = Add<WheelJoint2D>(own);
    wheel.m_Suspension.m_DampingRatio = 3.0f;
    wheel.m_Suspension.m_Frequency = -1.0f;
    wheel.m_Suspension.m_Angle = kNaN;
    wheel.CheckConsistency();
    EXPECT_EQ(wheel.m_Suspension.m_DampingRatio, 1.0f);
    EXPECT_EQ(wheel.m_Suspension.m_Frequency, 0.0f);
    EXPECT_EQ(wheel.m_Suspension.m_Angle, -1000000.0f);

    // A NaN distance ends at 0.005 and not at 0, so the spring keeps a positive rest length.
    SpringJoint2D& spring = Add<SpringJoint2D>(own);
    spring.m_Distance = kNaN;
    spring.CheckConsistency();
    EXPECT_EQ(spring.m_Distance, 0.005f);
}

// Fields are changed before the hinge's Reset so that a default left unwritten would show. Reset
// leaves the hinge without a Box2D joint, hence the null GetJoint at the end of its block.
TEST_F(Joints2DTest, ResetGivesEachKindItsDefaults)
{
    GameObject& own = MakeObject("own");
    Add<Rigidbody2D>(own);
    HingeJoint2D& hinge = Add<HingeJoint2D>(own);
    hinge.m_CollideConnected = true;
    hinge.m_Anchor = Vector2f(1.0f, 2.0f);
    hinge.Reset();
    EXPECT_FALSE(hinge.m_CollideConnected);
    EXPECT_EQ(hinge.m_Anchor.x, 0.0f);
    EXPECT_EQ(hinge.m_AngleLimits.m_UpperAngle, 359.0f);
    EXPECT_EQ(hinge.m_Motor.m_MaximumMotorForce, 10000.0f);
    EXPECT_EQ(hinge.GetJoint(), nullptr);

    WheelJoint2D& wheel = Add<WheelJoint2D>(own);
    wheel.Reset();
    EXPECT_EQ(wheel.m_Suspension.m_DampingRatio, 0.7f);
    EXPECT_EQ(wheel.m_Suspension.m_Frequency, 2.0f);
    EXPECT_EQ(wheel.m_Suspension.m_Angle, 90.0f);

    SpringJoint2D& spring = Add<SpringJoint2D>(own);
    spring.Reset();
    EXPECT_EQ(spring.m_Distance, 1.0f);
    EXPECT_EQ(spring.m_Frequency, 1.0f);
    EXPECT_EQ(spring.m_DampingRatio, 0.0f);

    SliderJoint2D& slider = Add<SliderJoint2D>(own);
    slider.Reset();
    EXPECT_EQ(slider.m_Angle, 0.0f);
    EXPECT_EQ(slider.m_TranslationLimits.m_UpperTranslation, 0.0f);
}
// Pins the byte layout that saved hinges depend on: reordering or resizing a field would break the
// offsets below even if writing and reading still agreed with each other.
TEST_F(Joints2DTest, AHingeStoresItsFieldsAfterTheAnchorsAndReadsThemBack)
{
    GameObject& own = MakeObject("own");
    Add<Rigidbody2D>(own);
    HingeJoint2D& hinge = Add<HingeJoint2D>(own);
    hinge.m_Anchor = Vector2f(1.0f, 2.0f);
    hinge.m_ConnectedAnchor = Vector2f(3.0f, 4.0f);
    hinge.m_UseMotor = true;
    hinge.m_Motor.m_MotorSpeed = 45.0f;
    hinge.m_UseLimits = true;
    hinge.m_AngleLimits.m_LowerAngle = -30.0f;
    // Offsets are counted back from the end, 16 + 4 + 8 + 4 + 8 = 40 bytes, so the fields stored
    // ahead of the anchors may change size without disturbing this test.
    const SerializationBuffer bytes = WriteObjectBytes(hinge);
    // The tail: anchors (16), use motor (4 with alignment), motor (8), use limits (4), limits (8).
    const size_t tail = bytes.size() - 40;
    EXPECT_EQ(FloatAt(bytes, tail), 1.0f);
    EXPECT_EQ(FloatAt(bytes, tail + 12), 4.0f);
    EXPECT_EQ(bytes[tail + 16], 1);
    EXPECT_EQ(FloatAt(bytes, tail + 20), 45.0f);
    // The maximum force and, below, the upper angle of 359 were not set by this test; they are the
    // hinge's defaults and prove that untouched fields are stored too.
    EXPECT_EQ(FloatAt(bytes, tail + 24), 10000.0f);
    EXPECT_EQ(bytes[tail + 28], 1);
    EXPECT_EQ(FloatAt(bytes, tail + 32), -30.0f);
    EXPECT_EQ(FloatAt(bytes, tail + 36), 359.0f);

    // The copy gets its own object and body. The reader must consume exactly as many bytes as were
    // written; a smaller or larger count means that the two directions disagree about the layout.
    GameObject& other = MakeObject("other");
    Add<Rigidbody2D>(other);
    HingeJoint2D& copy = Add<HingeJoint2D>(other);
    EXPECT_EQ(ReadObjectFromVector(copy, bytes, 0), bytes.size());
    EXPECT_EQ(copy.m_ConnectedAnchor.y, 4.0f);
    EXPECT_TRUE(copy.m_UseMotor);
    EXPECT_EQ(copy.m_AngleLimits.m_LowerAngle, -30.0f);
}
} // namespace
