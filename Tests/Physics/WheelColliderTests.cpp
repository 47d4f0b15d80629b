// The wheel collider: its kit wheel shape's sizes under scale, its mass and curves, the refusal without a
// rigidbody, and a wheeled body held up by its suspensions on Bullet.

#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/WheelCollider.h"
#include "Tests/Physics/PhysicsTestSupport.h"

#include <cmath>
#include <string>

namespace
{
// Checks wheel colliders by reading the built shape back from the physics kit instead of trusting
// the component's own fields. The shared base takes the kit as a parameter: the recording kit lets
// a test count the calls a setter makes, the Bullet kit really simulates. A test first makes an
// object with a rigidbody, then adds the wheel to it or to a child, and reads the descriptor
// through the wheel's shape handle. That order matters, because a wheel that finds no rigidbody
// has the handle 0 and nothing to read.
template <class Kit> class WheelTestBase : public PhysicsTestBase<Kit>
{
  protected:
    GameObject* MakeBodyObject(const char* name, Vector3f position = Vector3f(0.0f, 0.0f, 0.0f))
    {
        GameObject* gameObject = MakeGameObjectFromCode(name);
        gameObject->GetTransformPtr()->SetPosition(position);
        auto* body =
            static_cast<Rigidbody*>(Object::Produce(Rigidbody::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        body->Reset();
        gameObject->AddComponentInternal(body);
        return gameObject;
    }
    // The expectation here is non-fatal, since a fatal one cannot be used in a function that
    // returns a value. After a failed read the caller goes on with a default descriptor, so tests
    // assert a non-zero handle first.
    physkit::ShapeDesc Desc(const WheelCollider& wheel)
    {
        physkit::ShapeDesc desc;
        EXPECT_TRUE(this->kit.SaveShapeDesc(wheel.GetShape(), desc));
        return desc;
    }
};
using WheelColliderTest = WheelTestBase<physkit::RecordingPhysicsKit>;
using WheelColliderBulletTest = WheelTestBase<physkit::BulletPhysicsKit>;

TEST_F(WheelColliderTest, TheShapeTakesTheScaledSizesTheCurvesAndTheFrictionlessMaterial)
{
    GameObject* car = MakeBodyObject("car");
    // Only y is 2 in size, so using the wrong axis would show: 0.4 * 2 = 0.8, whereas x or z would
    // give 1.2.
    car->GetTransformPtr()->SetLocalScale(Vector3f(3.0f, -2.0f, 3.0f));
    auto* wheel = AddCollider<WheelCollider>(*car);
    wheel->SetRadius(0.4f);
    wheel->SetSuspensionDistance(0.25f);
    ASSERT_NE(wheel->GetShape(), 0u);
    const physkit::ShapeDesc desc = Desc(*wheel);
    EXPECT_EQ(desc.kind, physkit::kShapeWheel);
    EXPECT_FLOAT_EQ(desc.radius, 0.8f) << "the y scale, also when negative";
    EXPECT_FLOAT_EQ(desc.suspensionTravel, 0.5f);
    EXPECT_EQ(desc.wheelFlags, 6u);
    EXPECT_EQ(desc.materialIndex, 2);
    EXPECT_EQ(desc.lateralTireForceFunction.extremumValue, 20000.0f);
    EXPECT_EQ(desc.inverseWheelMass, 1.0f);
    EXPECT_FALSE(wheel->GetIsTrigger());

    // A mass of zero is raised to 0.00001, which keeps the inverse finite: 1 / 0.00001 = 100000.
    wheel->SetMass(0.0f);
    EXPECT_EQ(wheel->m_Mass, 0.00001f);
    EXPECT_NEAR(Desc(*wheel).inverseWheelMass, 100000.0f, 1.0f);
}

TEST_F(WheelColliderTest, AnUnchangedCurveIsReappliedAndWakesTheBody)
{
    GameObject* car = MakeBodyObject("car");
    auto* wheel = AddCollider<WheelCollider>(*car);
    ASSERT_NE(wheel->GetShape(), 0u);
    // Drops the calls made while the shape was built, so the counts below belong to the setter
    // alone.
    kit.ClearLog();
    wheel->SetSidewaysFriction(wheel->m_SidewaysFriction);
    EXPECT_EQ(kit.CountCalls("SetLateralTireForceFunction"), 1);
    EXPECT_EQ(kit.CountCalls("WakeUp"), 1);
    WheelFrictionCurve grippy;
    grippy.stiffnessFactor = 2.0f;
    wheel->SetForwardFriction(grippy);
    EXPECT_EQ(wheel->m_ForwardFriction.stiffnessFactor, 2.0f);
    EXPECT_EQ(Desc(*wheel).longitudalTireForceFunction.stiffnessFactor, 2.0f);
}

TEST_F(WheelColliderTest, AWheelWithoutARigidbodyReportsAndMakesNoShape)
{
    GameObject* post = MakeGameObjectFromCode("post");
    auto* wheel = AddCollider<WheelCollider>(*post);
    EXPECT_EQ(wheel->GetShape(), 0u);
    EXPECT_TRUE(Reported("WheelCollider requires an attached Rigidbody to function."));
    EXPECT_EQ(kit.GetStaticShapeCount(GetPhysicsScene()), 0);
}

TEST_F(WheelColliderBulletTest, FourWheelsHoldABodyAboveTheGround)
{
    // The box is 1 high and centred at -0.5, which puts its top at y = 0.
    MakeBox("ground", Vector3f(0.0f, -0.5f, 0.0f), Vector3f(20.0f, 1.0f, 20.0f));
    GameObject* car = MakeBodyObject("car", Vector3f(0.0f, 1.0f, 0.0f));
    AddCollider<BoxCollider>(*car)->SetSize(Vector3f(2.0f, 0.4f, 3.0f));
    for (int i = 0; i < 4; ++i)
    {
        GameObject* corner = MakeGameObjectFromCode("wheel", car->GetTransformPtr());
        // Bit 0 of i picks the side and i < 2 the end, so the four wheels land on four different
        // corners.
        corner->GetTransformPtr()->SetLocalPosition(Vector3f(i % 2 == 0 ? -0.9f : 0.9f, -0.2f, i < 2 ? -1.2f : 1.2f));
        auto* wheel = AddCollider<WheelCollider>(*corner);
        wheel->SetRadius(0.3f);
        wheel->SetSuspensionDistance(0.3f);
        wheel->SetSuspensionSpring(Zorva::JointSpring{200.0f, 5.0f, 0.5f});
        ASSERT_NE(wheel->GetShape(), 0u);
    }
    for (int i = 0; i < 200; ++i)
        PhysicsFixedStep();
    const float y = car->GetTransformPtr()->GetPosition().y;
    EXPECT_GT(y, 0.45f) << "the box (0.2 below its centre) stays off the ground";
    // Ending below the starting height of 1 shows that the body has sunk onto its springs.
    EXPECT_LT(y, 1.0f);
}
} // namespace
