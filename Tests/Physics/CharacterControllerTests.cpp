// The character controller: its kit capsule under scale, the slope limit, the root-motion handler's gravity,
// the hit messages, and the capsule sweep sliding along walls and climbing steps.

#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Objects/RootMotionData.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Tests/Physics/PhysicsTestSupport.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
// The count sits in a function-local static because CountHit is registered as a plain function
// pointer and cannot reach the fixture. It outlives a single test, so SetUp sets it back to zero.
int& HitCount()
{
    static int count = 0;
    return count;
}

void CountHit(Object*, int, MessageData&)
{
    ++HitCount();
}

class CharacterControllerTest : public PhysicsTestBase<physkit::RecordingPhysicsKit>
{
  protected:
    void SetUp() override
    {
        PhysicsTestBase::SetUp();
        TimeManager::RegisterClass();
        time =
            static_cast<TimeManager*>(Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerInTable(kTimeManagerSlot, time);
        // Two times 0.02 apart give the manager a previous and a current time, so GetDeltaTime has
        // a real step for the gravity calculations.
        time->SetTime(0.0);
        time->SetTime(0.02);
        HitCount() = 0;
        // The table below is built from the registered forwarders, so the handler has to be
        // registered before it or CountHit would not be in it.
        RegisterMessageHandler(CollisionMessageProbe::kClassID, kControllerColliderHit, &CountHit);
        BuildMessageHandlerTableFromForwarders(*GetMessageHandlerTable(), GetRegisteredMessageForwarders());
    }
    void TearDown() override
    {
        // The slot is emptied before the base teardown, so nothing there can find the time manager
        // through the table.
        SetManagerInTable(kTimeManagerSlot, nullptr);
        PhysicsTestBase::TearDown();
    }
    CharacterController* MakeController(const char* name, Vector3f position)
    {
        GameObject* gameObject = MakeGameObjectFromCode(name);
        gameObject->GetTransformPtr()->SetPosition(position);
        return AddCollider<CharacterController>(*gameObject);
    }
    // Gives the object a component whose class has a handler for the controller hit message.
    // Without one a blocked move reports nothing, as the "quiet" controller shows.
    void AddHitProbe(GameObject& gameObject)
    {
        gameObject.AddComponentInternal(static_cast<CollisionMessageProbe*>(
            Object::Produce(CollisionMessageProbe::kClassID, 0, kMemBaseObject, kCreateObjectDefault)));
    }
    TimeManager* time = nullptr;
    static Vector3f At(const CharacterController& controller)
    {
        return controller.GetGameObject().GetTransformPtr()->GetPosition();
    }
};

TEST_F(CharacterControllerTest, TheKitCapsuleFollowsScaleAndTheSlopeLimitIsACosine)
{
    CharacterController* controller = MakeController("walker", Vector3f(0.0f, 5.0f, 0.0f));
    // 0.70710677 is the cosine of 45 degrees, the limit a new controller starts with.
    EXPECT_FLOAT_EQ(controller->GetKitSlopeLimit(), 0.70710677f);
    controller->m_SlopeLimit = 90.0f;
    // A float cosine of 90 degrees is not exactly 0, and that of 120 degrees is -0.5. The exact
    // comparisons therefore need the limit held at 0 from 90 degrees up.
    EXPECT_EQ(controller->GetKitSlopeLimit(), 0.0f);
    controller->m_SlopeLimit = 120.0f;
    EXPECT_EQ(controller->GetKitSlopeLimit(), 0.0f);

    controller->GetGameObject().GetTransformPtr()->SetLocalScale(Vector3f(1.0f, 2.0f, 1.0f));
    ASSERT_NE(controller->GetController(), 0u);
    EXPECT_FLOAT_EQ(kit.GetControllerRadius(controller->GetController()), 0.3f);
    // The kit's height leaves out the two caps: a height of 2 scaled by 2, less twice the radius
    // of 0.3, is 3.4. The y scale does not touch the radius.
    EXPECT_FLOAT_EQ(kit.GetControllerHeight(controller->GetController()), 3.4f);
    EXPECT_EQ(kit.GetShapeUserData(controller->GetShape()), controller);

    controller->SetIsTrigger(true);
    EXPECT_TRUE(Reported("A Character Controller cannot be a trigger."));
    EXPECT_FALSE(controller->GetIsTrigger());
}

TEST_F(CharacterControllerTest, GravityWeightIsClampedAndADisabledControllerIgnoresRootMotion)
{
    float x = 0.0f;
    // Makes a fresh controller on each call, applies one root motion and returns the change in y.
    // Starting at rest each time keeps the speed of one fall out of the next, so results can be
    // compared directly.
    auto fall = [&](float weight)
    {
        x += 5.0f; // apart, so the capsules do not meet
        CharacterController* controller = MakeController("walker", Vector3f(x, 50.0f, 0.0f));
        RootMotionData motion;
        motion.deltaPosition = Vector3f(0.0f, 0.5f, 0.0f);
        motion.gravityWeight = weight;
        controller->ApplyRootMotion(motion);
        EXPECT_EQ(motion.didApply, 1);
        return At(*controller).y - 50.0f;
    };
    const float dt = time->GetDeltaTime();
    // From rest, one step gives a speed of -9.81 * 0.02 = -0.1962 and a move of -0.1962 * 0.02 =
    // -0.0039. The animation's 0.5 upwards must not show at all.
    EXPECT_NEAR(fall(1.0f), dt * dt * -9.81f, 1e-5f) << "weight 1: the fall alone";
    EXPECT_FLOAT_EQ(fall(2.0f), fall(1.0f));
    EXPECT_FLOAT_EQ(fall(0.0f), 0.5f) << "weight 0: the animation's own vertical motion";
    EXPECT_FLOAT_EQ(fall(-1.0f), fall(0.0f));

    CharacterController* idle = MakeController("idle", Vector3f(0.0f, 50.0f, 0.0f));
    idle->SetEnabled(false);
    RootMotionData motion;
    motion.deltaPosition = Vector3f(1.0f, 0.0f, 0.0f);
    idle->ApplyRootMotion(motion);
    EXPECT_EQ(motion.didApply, 0);
    EXPECT_EQ(At(*idle).x, 0.0f);
}

TEST_F(CharacterControllerTest, ItLandsOnTheGroundAndAMoveFromOutsidePlacesItAndClearsTheFall)
{
    MakeBox("ground", Vector3f(0.0f, -0.5f, 0.0f), Vector3f(20.0f, 1.0f, 20.0f));
    // The ground's top face is at y = 0 and the capsule reaches 1 below its centre, so it starts
    // 0.5 above the ground.
    CharacterController* controller = MakeController("walker", Vector3f(0.0f, 1.5f, 0.0f));
    RootMotionData motion;
    // Even at full gravity three steps fall only 0.0039 * (1 + 2 + 3), about 0.024, so the
    // controller has gathered speed but is still in the air.
    for (int i = 0; i < 3; ++i)
        controller->ApplyRootMotion(motion);
    EXPECT_LT(controller->GetVerticalSpeed(), 0.0f);
    const uint32_t flags = controller->Move(Vector3f(0.0f, -2.0f, 0.0f));
    EXPECT_EQ(flags & physkit::kCollisionDown, physkit::kCollisionDown);
    EXPECT_EQ(controller->GetVerticalSpeed(), 0.0f) << "landing stops the fall";
    EXPECT_NEAR(At(*controller).y, 1.0f + controller->m_SkinWidth, 0.02f) << "standing on the ground";

    // Lifting it off the ground first lets the next root motion build up a new fall speed, which
    // the small move after it must not clear.
    controller->Move(Vector3f(0.0f, 3.0f, 0.0f));
    controller->ApplyRootMotion(motion);
    controller->Move(Vector3f(0.0f, 0.1f, 0.0f));
    EXPECT_LT(controller->GetVerticalSpeed(), 0.0f) << "the move's own transform update keeps it";
    // A position set from outside moves the kit's controller along and ends the fall, unlike the
    // position written by Move itself.
    controller->GetGameObject().GetTransformPtr()->SetPosition(Vector3f(4.0f, 6.0f, 0.0f));
    EXPECT_EQ(controller->GetVerticalSpeed(), 0.0f);
    double placed[3];
    kit.GetControllerPosition(controller->GetController(), placed);
    EXPECT_EQ(placed[0], 4.0);
    EXPECT_EQ(placed[1], 6.0);
}

TEST_F(CharacterControllerTest, ItSlidesAlongAWallAndReportsOnlyToObjectsWithHandlers)
{
    MakeBox("ground", Vector3f(0.0f, -0.5f, 0.0f), Vector3f(20.0f, 1.0f, 20.0f));
    BoxCollider* wall = MakeBox("wall", Vector3f(0.0f, 1.0f, 1.0f), Vector3f(20.0f, 2.0f, 0.2f));
    CharacterController* quiet = MakeController("quiet", Vector3f(-5.0f, 1.1f, 0.0f));
    // The move of 2 would pass through the wall, so it is certainly blocked; the empty list comes
    // from the lack of a handler and not from the lack of a hit.
    quiet->Move(Vector3f(0.0f, 0.0f, 2.0f));
    EXPECT_TRUE(GetControllerHitList().empty());
    EXPECT_EQ(HitCount(), 0);

    CharacterController* walker = MakeController("walker", Vector3f(5.0f, 1.1f, 0.0f));
    AddHitProbe(walker->GetGameObject());
    const uint32_t flags = walker->Move(Vector3f(1.0f, -0.1f, 1.0f));
    EXPECT_NE(flags & physkit::kCollisionSides, 0u);
    const Vector3f at = At(*walker);
    // The wall takes only the z part of the move. The x part is kept whole: 5 + 1 = 6.
    EXPECT_NEAR(at.x, 6.0f, 0.01f) << "along the wall";
    EXPECT_LT(at.z, 1.0f - 0.1f - 0.3f + 0.001f) << "not into it";
    // The wall's near face is at z = 0.9, so the centre can get to 0.6 at most. The lower bound
    // shows that the capsule did reach the wall.
    EXPECT_GT(at.z, 0.4f);
    EXPECT_EQ(HitCount(), 2) << "the ground and the wall, once each";
    EXPECT_GT(walker->GetVelocity().x, 0.0f);
    (void)wall;
}

TEST_F(CharacterControllerTest, ItClimbsAStepBelowTheStepOffsetButNotAHigherOne)
{
    MakeBox("ground", Vector3f(0.0f, -0.5f, 0.0f), Vector3f(40.0f, 1.0f, 40.0f));
    MakeBox("step", Vector3f(0.0f, 0.1f, 2.0f), Vector3f(2.0f, 0.2f, 2.0f));
    MakeBox("ledge", Vector3f(10.0f, 0.3f, 2.0f), Vector3f(2.0f, 0.6f, 2.0f));
    CharacterController* climber = MakeController("climber", Vector3f(0.0f, 1.08f, 0.0f));
    CharacterController* blocked = MakeController("blocked", Vector3f(10.0f, 1.08f, 0.0f));
    // Twenty moves cover 2 units in z, while both boxes begin at z = 1. The small downward part
    // keeps the capsules on the ground, or on the step once they are up.
    for (int i = 0; i < 20; ++i)
    {
        climber->Move(Vector3f(0.0f, -0.05f, 0.1f));
        blocked->Move(Vector3f(0.0f, -0.05f, 0.1f));
    }
    // The step's top is at 0.2, which raises the standing height from 1.08 to 1.28. The ledge's
    // top is at 0.6, too high to climb.
    EXPECT_NEAR(At(*climber).y, 1.28f, 0.03f) << "on the step";
    EXPECT_GT(At(*climber).z, 1.5f);
    EXPECT_NEAR(At(*blocked).y, 1.08f, 0.03f);
    EXPECT_LT(At(*blocked).z, 1.0f - 0.3f) << "stopped at the ledge";
}
} // namespace
