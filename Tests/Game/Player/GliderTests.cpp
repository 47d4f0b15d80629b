// The glider flight on its motor through the real frames (wind, ground stick, nose drop, thrust), the glider
// form's hand-through to it, and the anchor spawner.

#include "Game/Player/AnchorSpawner.h"
#include "Game/Player/GliderFlight.h"
#include "Game/Player/PlayerConstants.h"
#include "Game/Player/PlayerGlider.h"
#include "Tests/Game/Player/SkierTestSupport.h"

namespace
{
class GliderTest : public SkierPlayerTest
{
  protected:
    // A glider prefab: a motor (radius 0.5, no gravity, cap 40), the flight and the form, configured before
    // they wake.
    PlayerGlider* NewGlider(const std::function<void(GliderFlight&, CircleCollider&)>& configure = {})
    {
        ZorvaEngine::GameObject* object = NewObject("Glider");
        object->SetActive(false);
        object->get_transform()->set_position({-5000.0f, 5000.0f, 0.0f});
        auto* motor = object->AddComponent<CircleCollider>();
        motor->gravity = 0.0f;
        motor->maxSpeed = 40.0f;
        auto* flight = object->AddComponent<GliderFlight>();
        auto* glider = object->AddComponent<PlayerGlider>();
        glider->identifier = flowtext::Str("Glider");
        if (configure)
            configure(*flight, *motor);
        object->SetActive(true);
        return glider;
    }
    // A glider in free air, level, at the velocity; started.
    GliderFlight* FlyingGlider(Vector3 velocity, const std::function<void(GliderFlight&, CircleCollider&)>& more = {})
    {
        PlayerGlider* glider = SpawnForm(NewGlider(
                                             [&](GliderFlight& f, CircleCollider& m)
                                             {
                                                 m.worldIndex = kNoWorld;
                                                 if (more)
                                                     more(f, m);
                                             }),
                                         OnGround(0.0f, 20.0f));
        if (glider == nullptr)
            return nullptr;
        Steps(1);
        auto* flight = glider->get_gameObject()->GetComponent<GliderFlight>();
        glider->get_transform()->set_rotation(ZorvaEngine::Quaternion::get_identity());
        flight->GetMotor()->velocity = velocity;
        return flight;
    }
    static float Roll(ZorvaEngine::Component& body)
    {
        const float z = body.get_transform()->get_eulerAngles().z;
        return z > 180.0f ? z - 360.0f : z;
    }
};
} // namespace

TEST_F(GliderTest, UpdraftsKeepTheStrongestOfTheFrameAndTheNextFrameStartsWithoutWind)
{
    GliderFlight* flight = FlyingGlider(Vector3(10.0f, 0.0f, 0.0f));
    ASSERT_NE(flight, nullptr);
    flight->AddUpdraft(8.0f);
    flight->AddUpdraft(5.0f);
    EXPECT_FLOAT_EQ(8.0f, flight->wind.y);
    EXPECT_FLOAT_EQ(0.0f, flight->wind.x);
    Steps(1);
    EXPECT_FLOAT_EQ(0.0f, flight->wind.get_magnitude()) << "the update clears the wind";
    flight->AddUpdraft(5.0f);
    EXPECT_FLOAT_EQ(5.0f, flight->wind.y);
}

TEST_F(GliderTest, APositiveInputReleasesTheGroundStickEvenOnTheGround)
{
    PlayerGlider* glider = SpawnForm(NewGlider(
                                         [](GliderFlight& f, CircleCollider& m)
                                         {
                                             m.gravity = -30.0f;
                                             f.idleGroundStick = 20.0f;
                                         }),
                                     OnGround(0.0f, 0.6f));
    ASSERT_NE(glider, nullptr);
    CircleCollider* motor = glider->GetMotor();
    ASSERT_TRUE(StepUntil([&] { return motor->IsGrounded(); }, 1.0f));
    const struct
    {
        float input;
        float stick;
    } cases[] = {{0.0f, 20.0f}, {-1.0f, 20.0f}, {0.5f, 0.0f}, {1.0f, 0.0f}, {0.0f, 20.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.input);
        glider->SetInput(c.input);
        EXPECT_FLOAT_EQ(c.input, glider->GetInput());
        // Held down on the ground, the body stays grounded for the update.
        motor->velocity = Vector3(0.0f, -1.0f, 0.0f);
        glider->get_gameObject()->GetComponent<GliderFlight>()->Update();
        ASSERT_TRUE(motor->IsGrounded());
        EXPECT_FLOAT_EQ(c.stick, motor->groundStick);
    }
}

TEST_F(GliderTest, LevelFlightTurnsTheNoseDownFasterAtLowAirspeedAndThrustOnlyBelowItsLimit)
{
    struct Case
    {
        const char* name;
        float airspeed;
        float thrust;
        float noseDropRate; // degrees per second
        float gain;         // speed gained along the body's right axis per second
    };
    const Case cases[] = {
        {"at rest", 0.0f, 0.0f, 90.0f, 0.0f},
        {"at full airspeed", 40.0f, 0.0f, 30.0f, 0.0f},
        {"slow with thrust", 4.0f, 10.0f, 90.0f - 60.0f * 0.1f, 10.0f},
        {"at the thrust limit", 5.0f, 10.0f, 90.0f - 60.0f * 0.125f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GliderFlight* flight = FlyingGlider(Vector3(c.airspeed, 0.0f, 0.0f),
                                            [&](GliderFlight& f, CircleCollider&) { f.thrust = c.thrust; });
        ASSERT_NE(flight, nullptr);
        const float dt = ZorvaEngine::Time::get_deltaTime();
        flight->Update();
        EXPECT_NEAR(-c.noseDropRate * dt, Roll(*flight), 1e-3f);
        const Vector3 right = flight->get_transform()->get_right();
        EXPECT_NEAR(c.airspeed + c.gain * dt, Vector3::Dot(flight->GetMotor()->velocity, right),
                    std::max(1e-3f, c.airspeed * 1e-3f));
        ObjectPool::Despawn(flight->get_gameObject());
    }
}

TEST_F(GliderTest, TheFormHandsItsMotorAndItsTouchToTheFlight)
{
    PlayerGlider* prefab = NewGlider();
    auto* glider = dynamic_cast<PlayerGlider*>(Spawn(prefab, OnGround(0.0f, 20.0f)));
    ASSERT_NE(glider, nullptr);
    auto* flight = glider->get_gameObject()->GetComponent<GliderFlight>();
    CircleCollider* motor = glider->get_gameObject()->GetComponent<CircleCollider>();
    // A copy spawned in this step (before its start) already answers the flight's motor, so a change of form
    // can hand it the old form's velocity.
    EXPECT_EQ(motor, glider->GetMotor());
    glider->SetInput(0.75f);
    EXPECT_FLOAT_EQ(0.75f, flight->GetInput());
    Steps(1);
    EXPECT_EQ(flight, glider->glider) << "found when the form started";
    EXPECT_EQ(motor, glider->GetMotor());
    EXPECT_EQ(flight->GetMotor(), glider->GetMotor());
    glider->SetInput(0.0f);
    EXPECT_FLOAT_EQ(0.0f, glider->GetInput());
    EXPECT_EQ(PlayerConstants::kGliderFormKey, flowtext::Utf8(glider->GetFormKey()));
    EXPECT_FLOAT_EQ(1.0f, flight->GetThrottle());
}

TEST_F(GliderTest, TheAnchorSpawnerSeatsOneCopyOnEachAnchorAndNoneWithoutAnchors)
{
    ZorvaEngine::GameObject* rider = NewObject("Rider");
    int spawnedCount = 0;
    auto token = ObjectPool::spawned.Add([&](ZorvaEngine::GameObject*) { ++spawnedCount; });
    struct Case
    {
        int anchors;
    };
    for (const Case& c : {Case{0}, Case{2}})
    {
        SCOPED_TRACE(c.anchors);
        spawnedCount = 0;
        ZorvaEngine::GameObject* object = NewObject("Seats");
        object->SetActive(false);
        auto* spawner = object->AddComponent<AnchorSpawner>();
        spawner->prefab = rider;
        std::vector<ZorvaEngine::Transform*> anchors;
        for (int i = 0; i < c.anchors; ++i)
        {
            ZorvaEngine::GameObject* anchor = NewObject("Seat");
            anchor->get_transform()->set_position(Vector3(3.0f * static_cast<float>(i), 1.0f, 0.0f));
            anchors.push_back(anchor->get_transform());
        }
        if (c.anchors > 0)
        {
            spawner->anchors = ArrayOf<ZorvaEngine::Transform>({anchors[0], anchors[1]});
        }
        object->SetActive(true);
        Frame(FixedStep());
        ASSERT_EQ(static_cast<size_t>(c.anchors), spawner->GetSpawned().size());
        EXPECT_EQ(c.anchors, spawnedCount);
        for (int i = 0; i < c.anchors; ++i)
        {
            ZorvaEngine::GameObject* copy = spawner->GetSpawned()[static_cast<size_t>(i)];
            EXPECT_EQ(anchors[static_cast<size_t>(i)], copy->get_transform()->get_parent()) << i;
            EXPECT_NEAR(3.0f * static_cast<float>(i), copy->get_transform()->get_position().x, 1e-4f);
        }
    }
    ObjectPool::spawned.Remove(token);
}
