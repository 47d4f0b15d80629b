// The character motor on the real fixed step over terrain worlds and line colliders: landing and sliding,
// contact resolution, grounded and obstacle times, the caps, the sweep limit and the interpolation.

#include "Game/Player/CircleCollider.h"
#include "Tests/Game/World/Terrain/TerrainTestSupport.h"

#include <cmath>

namespace
{
// Runs the character motor through real fixed steps and checks where it ends up, how fast it moves
// and which contacts it reports. A typical test builds a flat or sloped world, creates a motor
// with a chosen velocity and advances frames until one step has run. Motors are circles of radius
// 0.5 and a step lasts 0.02 seconds, so most expected positions can be worked out by hand from
// start, velocity and gap. Gravity is switched off wherever it would disturb those numbers. The
// last test writes the motor's state directly to check how contacts are chosen and positions
// interpolated.
class CircleColliderTest : public TerrainPlayerTest
{
  protected:
    void SetUp() override
    {
        TerrainPlayerTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // checked here before its world is used.
        if (HasFatalFailure())
            return;
        PlaceCamera(0.0f, 0.0f);
        // Past the start's first frames, a frame shorter than the fixed step grants at most one step.
        Frame(0.02);
        Frame(0.02);
    }
    // A motor at the position, configured before it wakes and becomes enabled.
    CircleCollider* NewMotor(Vector3 position, const std::function<void(CircleCollider&)>& configure = {})
    {
        ZorvaEngine::GameObject* object = NewObject("Motor");
        // While the object is off, position and fields can be set without the motor waking on
        // half-finished values.
        object->SetActive(false);
        object->get_transform()->set_position(position);
        auto* motor = object->AddComponent<CircleCollider>();
        if (configure)
            configure(*motor);
        object->SetActive(true);
        return motor;
    }
    // Frames shorter than the fixed step until the motor has stepped once more.
    void UntilStepped(CircleCollider* motor)
    {
        // No step has run at this time: the next one shows as a change.
        motor->lastStepTime = -1.0f;
        // The limit of 20 frames, 0.1 seconds in all, keeps a motor that never steps from hanging
        // the test. One step needs about four of these frames.
        for (int i = 0; i < 20 && motor->lastStepTime == -1.0f; ++i)
            Frame(0.005);
    }
};
} // namespace

TEST_F(CircleColliderTest, DroppedAboveTheSlopeItLandsSlidesAndStaysGrounded)
{
    SlopeSegmentTemplate* hill = NewTemplate("Hill", 40, 40, 1.5f, 1.5f);
    TerrainWorld* world = NewWorld(
        [&](TerrainWorld& w)
        {
            w.initialTemplate = hill;
            w.templates = TemplateList({hill});
        });
    world->Restart();
    // Over the rising side of a segment, a little above the ground.
    const float x = static_cast<float>(world->activeChunks.front()->firstIndex) + 10.0f;
    float ground = 0.0f;
    ASSERT_TRUE(world->SampleGround(x, ground));
    CircleCollider* motor = NewMotor({x, ground + 2.0f, 0.0f});
    int contacts = 0;
    // Upward normals alone are counted, so touching something from the side does not pass for a
    // landing.
    motor->contactHandler.Add([&](ContactInfo contact) { contacts += contact.normal.y > 0.0f ? 1 : 0; });
    PlaceCamera(x, ground);
    bool landed = false;
    for (int frame = 0; frame < 60 && !landed; ++frame)
    {
        Frame(0.02);
        landed = motor->IsGrounded();
    }
    ASSERT_TRUE(landed);
    EXPECT_GT(contacts, 0);
    const float landedX = motor->physicsPosition.x;
    int groundedFrames = 0;
    for (int frame = 0; frame < 100; ++frame)
    {
        Frame(0.02);
        // All 100 frames must be grounded, so even a single frame of flicker on the slope fails
        // the test.
        groundedFrames += motor->IsGrounded() ? 1 : 0;
        float y = 0.0f;
        ASSERT_TRUE(world->SampleGround(motor->physicsPosition.x, y));
        // physicsPosition is the centre of the circle, which must stay above the ground height at
        // its own x.
        EXPECT_GT(motor->physicsPosition.y, y) << "never sinks through the ground, frame " << frame;
    }
    EXPECT_EQ(100, groundedFrames);
    // The ground rises towards +X here, so sliding down means that x decreases.
    EXPECT_LT(motor->physicsPosition.x, landedX - 0.5f) << "slides back down the rising side";
    EXPECT_TRUE(motor->GetGroundContact().HasContact());
}

TEST_F(CircleColliderTest, ContactResolutionTable)
{
    FlatWorld(0.0f);
    struct Case
    {
        const char* what;
        float restitution, friction;
        float vx, vy;
    };
    // Each case hits flat ground at (3, -10), where the normal part is 10. Restitution 1 turns -10
    // into 10. Friction 0.5 adds 0.5 * 10 = 5 along the travel, giving 3 + 5 = 8, and a negative
    // friction leaves the 3 alone.
    const Case cases[] = {
        {"restitution 0 removes the normal part", 0.0f, 0.0f, 3.0f, 0.0f},
        {"restitution 1 reverses it", 1.0f, 0.0f, 3.0f, 10.0f},
        {"friction 0.5 adds half the impact along the travel", 0.0f, 0.5f, 8.0f, 0.0f},
        {"friction -0.5 does nothing", 0.0f, -0.5f, 3.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        // The circle starts 0.1 above the ground and falls 10 * 0.02 = 0.2 in one step, so the
        // contact comes within the first step.
        CircleCollider* motor = NewMotor({0.3f, 0.6f, 0.0f},
                                         [&](CircleCollider& m)
                                         {
                                             m.restitution = c.restitution;
                                             m.friction = c.friction;
                                             m.gravity = 0.0f;
                                             m.velocity = {3.0f, -10.0f, 0.0f};
                                         });
        float impactSpeed = 0.0f;
        float impactAngle = 0.0f;
        motor->contactHandler.Add(
            [&](ContactInfo contact)
            {
                impactSpeed = contact.impactSpeed;
                impactAngle = contact.impactAngle;
            });
        UntilStepped(motor);
        EXPECT_NEAR(c.vx, motor->velocity.x, 1e-4f) << c.what;
        EXPECT_NEAR(c.vy, motor->velocity.y, 1e-4f) << c.what;
        // The impact speed is the velocity along the normal, so it is negative when moving into
        // the surface. The angle below is between velocity and normal in degrees: about 163 here,
        // and 180 for a head-on hit.
        EXPECT_NEAR(-10.0f, impactSpeed, 1e-4f) << c.what;
        EXPECT_NEAR(std::acos(-10.0 / std::sqrt(109.0)) * 57.29578, impactAngle, 1e-3) << c.what;
        EXPECT_TRUE(motor->IsGrounded()) << c.what;
        // The handler holds references to this iteration's locals, so the motor must stop stepping
        // before they go out of scope.
        motor->get_gameObject()->SetActive(false);
    }
}

TEST_F(CircleColliderTest, ZeroVelocityKeepsItsContactPastTheGraceTime)
{
    FlatWorld(0.0f);
    CircleCollider* motor = NewMotor({0.0f, 0.55f, 0.0f}, [](CircleCollider& m) { m.velocity = {0, -5, 0}; });
    UntilStepped(motor);
    ASSERT_TRUE(motor->IsGrounded());
    // Without gravity or velocity the motor makes no new contact, so its grounded state can rest
    // on the grace time alone.
    motor->gravity = 0.0f;
    motor->velocity = {0, 0, 0};
    RunFor(0.5, 0.02);
    EXPECT_FALSE(motor->IsGrounded()) << "the grace time is over";
    // IsGrounded depends on the time since the last ground contact, while the stored contact is
    // kept separately and outlives it.
    EXPECT_TRUE(motor->GetGroundContact().HasContact()) << "a motor that does not move clears nothing";
    EXPECT_FLOAT_EQ(1.0f, motor->GetGroundContact().normal.y);
}

TEST_F(CircleColliderTest, AWallWithNormalYZeroIsAnObstacle)
{
    FlatWorld(-20.0f);
    // The points run upward and the normal comes out as -X, to the left of the direction from
    // first point to second. Swapping the points would turn the wall round.
    LineCollider* wall = NewLine({{1.0f, -10.0f, 0.0f}, {1.0f, 10.0f, 0.0f}});
    CircleCollider* motor = NewMotor({0.0f, 0.0f, 0.0f},
                                     [](CircleCollider& m)
                                     {
                                         m.gravity = 0.0f;
                                         m.velocity = {30.0f, 0.0f, 0.0f};
                                     });
    int notified = 0;
    wall->onContact.Add(
        [&](ContactInfo contact, CircleCollider* by)
        {
            ++notified;
            EXPECT_EQ(motor, by);
            EXPECT_EQ(0.0f, contact.normal.y);
        });
    // The gap to the wall is 1 - 0.5 = 0.5 and the step would cover 30 * 0.02 = 0.6, so the centre
    // stops at x = 0.5 and the speed into the wall is lost.
    UntilStepped(motor);
    EXPECT_TRUE(motor->IsTouchingObstacle());
    EXPECT_FALSE(motor->IsGrounded());
    EXPECT_EQ(1, notified);
    EXPECT_NEAR(0.5f, motor->physicsPosition.x, 1e-5f);
    EXPECT_EQ(0.0f, motor->velocity.x);
    const ContactInfo latest = motor->GetLatestContact();
    EXPECT_EQ(wall, latest.collider);
    EXPECT_EQ(-1.0f, latest.normal.x);
}

TEST_F(CircleColliderTest, SpeedCapsTable)
{
    struct Case
    {
        const char* what;
        float maxAirSpeed;
        bool grounded;
        float speed;
    };
    // No world at index 3: the motor flies freely, airborne unless its grace keeps it grounded.
    const Case cases[] = {
        {"air cap -1: the ground cap in the air", -1.0f, false, 302.0f},
        {"air cap 20 in the air", 20.0f, false, 22.0f},
        {"air cap 20 on the ground", 20.0f, true, 302.0f},
    };
    // An index outside the four layers names no world either (nothing outside the table is read).
    CircleCollider* stray = NewMotor({0, 0, 0},
                                     [](CircleCollider& m)
                                     {
                                         m.worldIndex = 7;
                                         m.velocity = {1.0f, 0.0f, 0.0f};
                                     });
    UntilStepped(stray);
    EXPECT_NEAR(0.02f, stray->physicsPosition.x, 1e-4f);
    EXPECT_LT(stray->velocity.y, 0.0f) << "gravity still applies";
    stray->get_gameObject()->SetActive(false);
    for (const Case& c : cases)
    {
        CircleCollider* motor = NewMotor({0, 0, 0},
                                         [&](CircleCollider& m)
                                         {
                                             m.worldIndex = 3;
                                             m.gravity = 0.0f;
                                             m.maxAirSpeed = c.maxAirSpeed;
                                             m.speedBonus = 2.0f;
                                             m.velocity = {400.0f, 0.0f, 0.0f};
                                         });
        if (c.grounded)
        {
            // There is nothing to stand on, so the grounded state is forced: a ground contact
            // dated now and a grace time too long to run out.
            motor->groundGraceTime = 1e9f;
            motor->lastGroundTime = ZorvaEngine::Time::get_time();
        }
        UntilStepped(motor);
        EXPECT_NEAR(c.speed, motor->velocity.get_magnitude(), 1e-3f) << c.what;
        motor->get_gameObject()->SetActive(false);
    }
}

TEST_F(CircleColliderTest, AThirdContactBeyondMaxSweepsIsNotSwept)
{
    FlatWorld(-20.0f);
    // Two walls one unit apart for a circle of radius 0.5; 150 per second travels 3 units a step: contacts
    // after 0.5, 1.5 and 2.5 units.
    NewLine({{1.0f, -10.0f, 0.0f}, {1.0f, 10.0f, 0.0f}});
    // These points run downward, the reverse of the first wall, so that this wall's normal also
    // faces the motor between them.
    NewLine({{-1.0f, 10.0f, 0.0f}, {-1.0f, -10.0f, 0.0f}});
    struct Case
    {
        int32_t maxSweeps;
        int contacts;
        float x;
    };
    // With 2 sweeps the motor turns at 0.5 and at -0.5, having used 1.5 of its 3 units, and the
    // remaining 1.5 carry it unchecked through the first wall to x = 1. With 3 it turns once more
    // at 0.5 and goes back 0.5 to x = 0. With 0 it makes no contacts and covers all 3 units.
    const Case cases[] = {{2, 2, 1.0f}, {3, 3, 0.0f}, {0, 0, 3.0f}};
    for (const Case& c : cases)
    {
        CircleCollider* motor = NewMotor({0, 0, 0},
                                         [&](CircleCollider& m)
                                         {
                                             m.gravity = 0.0f;
                                             // Full restitution keeps the speed at 150 after each
                                             // bounce, which the distances in the table depend on.
                                             m.restitution = 1.0f;
                                             m.maxSweeps = c.maxSweeps;
                                             m.velocity = {150.0f, 0.0f, 0.0f};
                                         });
        int contacts = 0;
        motor->contactHandler.Add([&](ContactInfo) { ++contacts; });
        UntilStepped(motor);
        EXPECT_EQ(c.contacts, contacts) << c.maxSweeps;
        EXPECT_NEAR(c.x, motor->physicsPosition.x, 1e-3f) << c.maxSweeps;
        motor->get_gameObject()->SetActive(false);
    }
}

TEST_F(CircleColliderTest, AFilterThatAnswersFalsePassesThrough)
{
    FlatWorld(0.0f);
    CircleCollider* motor = NewMotor({0.0f, 0.6f, 0.0f},
                                     [](CircleCollider& m)
                                     {
                                         m.gravity = 0.0f;
                                         m.velocity = {0, -10, 0};
                                     });
    // The two filters disagree on purpose: the earlier true must not outweigh the false. A refused
    // contact reaches no handler and does not ground the motor.
    motor->contactFilter.Add([](ContactInfo) { return true; });
    motor->contactFilter.Add([](ContactInfo) { return false; });
    int handled = 0;
    motor->contactHandler.Add([&](ContactInfo) { ++handled; });
    UntilStepped(motor);
    EXPECT_EQ(0, handled);
    EXPECT_FALSE(motor->IsGrounded());
    // One step of 10 * 0.02 = 0.2 takes the centre to 0.4, closer to the ground than the radius of
    // 0.5.
    EXPECT_NEAR(0.6f - 0.2f, motor->physicsPosition.y, 1e-4f) << "straight on through the ground";
}

TEST_F(CircleColliderTest, LaunchTeleportLatestContactAndInterpolation)
{
    FlatWorld(0.0f);
    CircleCollider* motor = NewMotor({0.0f, 0.55f, 0.0f}, [](CircleCollider& m) { m.velocity = {0, -5, 0}; });
    UntilStepped(motor);
    ASSERT_TRUE(motor->IsGrounded());
    // The contact is fresh and its grace time still running, yet Launch has to end the grounded
    // state straight away.
    motor->Launch({0.0f, 8.0f, 0.0f});
    EXPECT_FALSE(motor->IsGrounded()) << "airborne at once";
    motor->lastGroundTime = 5.0f;
    motor->lastObstacleTime = 5.0f;
    motor->obstacleContact.normal = {-1, 0, 0};
    motor->groundContact.normal = {0, 1, 0};
    EXPECT_EQ(1.0f, motor->GetLatestContact().normal.y) << "a tie gives the ground contact";
    motor->lastObstacleTime = 6.0f;
    EXPECT_EQ(-1.0f, motor->GetLatestContact().normal.x);
    // Every ordered comparison with NaN is false, so the ground contact must be picked on a true
    // ground >= obstacle. Testing obstacle > ground instead would return the ground contact here.
    motor->lastGroundTime = std::nanf("");
    EXPECT_EQ(-1.0f, motor->GetLatestContact().normal.x);

    // Interpolation: between the last two physics positions, never past the newer.
    motor->set_enabled(false);
    motor->previousPhysicsPosition = {0, 0, 0};
    motor->physicsPosition = {2, 0, 0};
    motor->lastStepTime = ZorvaEngine::Time::get_time();
    // Half a step after lastStepTime the transform lies halfway, at x = 1. Another 0.01 completes
    // the step at x = 2, and later frames stay there.
    Frame(0.01);
    motor->Interpolate();
    EXPECT_NEAR(1.0f, motor->get_transform()->get_position().x, 1e-4f);
    Frame(0.01);
    motor->Interpolate();
    EXPECT_NEAR(2.0f, motor->get_transform()->get_position().x, 1e-4f);
    Frame(0.05);
    motor->Interpolate();
    EXPECT_NEAR(2.0f, motor->get_transform()->get_position().x, 1e-4f) << "no extrapolation";
    motor->Teleport({7, 1, 0});
    EXPECT_EQ(7.0f, motor->get_transform()->get_position().x);
    // Teleport moves the transform at once but leaves the older physics position at the 0 set
    // above.
    EXPECT_EQ(0.0f, motor->previousPhysicsPosition.x);
    EXPECT_FLOAT_EQ(0.25f, motor->GetRadiusSquared());
    EXPECT_FLOAT_EQ(300.0f, motor->GetMaxSpeed());
    EXPECT_FLOAT_EQ(-1.0f, motor->GetMaxAirSpeed());
}
