// The creature behaviours through the real frames: the pursuing hazard swallows them only once the run is under
// way, the speed caps of the chasing, catch-up and flying members, the launched creature's landing and the
// gliding creature's ground probe.

#include "Game/Player/Creatures.h"
#include "Game/Player/GliderFlight.h"
#include "Game/World/Terrain/PursuingHazard.h"
#include "Game/World/Terrain/SlopeGameLink.h"
#include "Tests/Game/Player/SkierTestSupport.h"

namespace
{
class CreatureTest : public SkierPlayerTest
{
  protected:
    void SetUp() override
    {
        SkierPlayerTest::SetUp();
        m_SavedLink = SlopeGameLink::Get();
    }
    void TearDown() override
    {
        SlopeGameLink::Get() = m_SavedLink;
        ResetCreatureStaticsForTests();
        SkierPlayerTest::TearDown();
    }
    void SetGameState(int32_t state)
    {
        SlopeGameLink::Get().gameState = [state] { return state; };
    }

    // A creature at the position on a motor (radius 0.5, no gravity, cap 20), configured before it wakes.
    template <class T>
    T* NewCreature(Vector3 at, const std::function<void(T&, CircleCollider&)>& configure = {}, bool glider = false)
    {
        ZorvaEngine::GameObject* object = NewObject("Creature");
        object->SetActive(false);
        object->get_transform()->set_position(at);
        auto* motor = object->AddComponent<CircleCollider>();
        motor->gravity = 0.0f;
        motor->maxSpeed = 20.0f;
        if (glider)
            object->AddComponent<GliderFlight>();
        auto* creature = object->AddComponent<T>();
        if (configure)
            configure(*creature, *motor);
        object->SetActive(true);
        return creature;
    }
    // A hazard that has run for half a second from the start of the slope; a point inside its band.
    PursuingHazard* NewHazard(Vector3& inside)
    {
        ZorvaEngine::GameObject* object = NewObject("Hazard");
        object->get_transform()->set_position(OnGround(-20.0f, 0.0f));
        auto* hazard = object->AddComponent<PursuingHazard>();
        Steps(25);
        inside = (*hazard->trail)[hazard->capPoints + 2]->position + Vector3(0.0f, 1.0f, 0.0f);
        return hazard;
    }
    // Not despawned: these creatures are not pool copies, so a despawn destroys them at the end of the frame.
    static bool Live(ZorvaEngine::Component* c)
    {
        return flowtext::IsLive(c) && c->get_gameObject()->get_activeInHierarchy();
    }

    SlopeGameLink m_SavedLink;
};
} // namespace

TEST_F(CreatureTest, TheHazardSwallowsACreatureOnlyOnceTheRunIsUnderWay)
{
    Vector3 inside;
    PursuingHazard* hazard = NewHazard(inside);
    ASSERT_TRUE(hazard->Contains(inside));
    struct Case
    {
        int32_t state;
        bool ignoreHazard;
        bool swallowed;
    };
    for (const Case& c : {Case{0, false, false}, Case{2, false, false}, Case{3, false, true}, Case{3, true, false},
                          Case{5, false, true}})
    {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " ignore " << c.ignoreHazard);
        SetGameState(c.state);
        auto* creature = NewCreature<CatchUpCreature>(inside,
                                                      [&](CatchUpCreature& k, CircleCollider& m)
                                                      {
                                                          k.ignoreHazard = c.ignoreHazard;
                                                          m.worldIndex = kNoWorld;
                                                      });
        // The chaser meets the hazard whatever its flag says.
        auto* chaser = NewCreature<ChasingCreature>(inside,
                                                    [&](ChasingCreature& k, CircleCollider& m)
                                                    {
                                                        k.ignoreHazard = true;
                                                        m.worldIndex = kNoWorld;
                                                    });
        creature->UpdateCreature();
        chaser->UpdateCreature();
        Frame(0.001);
        EXPECT_EQ(!c.swallowed, Live(creature));
        EXPECT_EQ(c.state <= 2, Live(chaser));
    }
}

TEST_F(CreatureTest, TheChaserCapFollowsItsCurveAtItsDistanceTimesTheSharedRamp)
{
    Player* player = Spawn(NewSkierForm("Player"), OnGround(30.0f, 3.0f));
    ASSERT_NE(player, nullptr);
    auto* chaser = NewCreature<ChasingCreature>(OnGround(10.0f, 3.0f),
                                                [](ChasingCreature& k, CircleCollider& m)
                                                {
                                                    m.worldIndex = kNoWorld;
                                                    k.speedByDistance =
                                                        ZorvaEngine::AnimationCurve::Linear(-40.0f, 3.0f, 0.0f, 1.0f);
                                                });
    EXPECT_FLOAT_EQ(20.0f, chaser->baseMaxSpeed);
    chaser->UpdateCreature();
    const float dx = chaser->get_transform()->get_position().x - player->get_transform()->get_position().x;
    ASSERT_FLOAT_EQ(-20.0f, dx);
    const float ramp = ZorvaEngine::Mathf::SmoothStep(0.0f, 1.0f, (ZorvaEngine::Time::get_time() + 8.0f) / 10.0f);
    EXPECT_FLOAT_EQ(ramp, ChasingCreature::speedScale);
    EXPECT_FLOAT_EQ(20.0f * chaser->speedByDistance->Evaluate(-20.0f) * ramp, chaser->motor->maxSpeed);
    EXPECT_FLOAT_EQ(2.0f, chaser->speedByDistance->Evaluate(-20.0f));
}

TEST_F(CreatureTest, TheCatchUpCapGrowsBehindThePlayerAndNeverChangesWithoutARange)
{
    Player* player = Spawn(NewSkierForm("Player"), OnGround(20.0f, 3.0f));
    ASSERT_NE(player, nullptr);
    struct Case
    {
        float range;
        float creatureDx; // from the player
        float cap;
    };
    // Factor 3 over a range of 10 from base 20: 5 behind is halfway (40), 15 behind is full (60), ahead stays.
    for (const Case& c :
         {Case{0.0f, -5.0f, 20.0f}, Case{10.0f, -5.0f, 40.0f}, Case{10.0f, -15.0f, 60.0f}, Case{10.0f, 5.0f, 20.0f}})
    {
        SCOPED_TRACE(testing::Message() << c.range << " " << c.creatureDx);
        auto* creature = NewCreature<CatchUpCreature>(OnGround(20.0f + c.creatureDx, 3.0f),
                                                      [&](CatchUpCreature& k, CircleCollider& m)
                                                      {
                                                          m.worldIndex = kNoWorld;
                                                          k.catchUpRange = c.range;
                                                          k.catchUpFactor = 3.0f;
                                                      });
        creature->UpdateCreature();
        EXPECT_FLOAT_EQ(c.cap, creature->motor->maxSpeed);
    }
}

TEST_F(CreatureTest, ALaunchedCreatureThatNeverLandsBecomesItsLandingPrefabAfterItsFlightTime)
{
    ZorvaEngine::GameObject* landing = NewObject("Landed");
    landing->get_transform()->set_position({-5000.0f, 1000.0f, 0.0f});
    landing->AddComponent<CircleCollider>()->gravity = 0.0f;
    auto* creature = NewCreature<LaunchedCreature>(OnGround(0.0f, 30.0f),
                                                   [&](LaunchedCreature& k, CircleCollider& m)
                                                   {
                                                       m.worldIndex = kNoWorld;
                                                       k.landingPrefab = landing;
                                                   });
    creature->motor->velocity = Vector3(7.0f, 1.0f, 0.0f);
    Steps(190);
    EXPECT_TRUE(Live(creature)) << "3.8 seconds";
    EXPECT_NEAR(3.8f, creature->flightTimer, 0.05f);
    EXPECT_EQ(0, ObjectPool::instance->CountInUse(landing));
    ASSERT_TRUE(StepUntil([&] { return !Live(creature); }, 0.5f));
    EXPECT_EQ(1, ObjectPool::instance->CountInUse(landing));
}

TEST_F(CreatureTest, AGliderLowOverTheGroundPullsUpWhenItsNosePointsIntoTheSlope)
{
    struct Case
    {
        float height;
        float noseAngle; // of the body's right axis from the ground normal, degrees
        float input;
    };
    for (const Case& c : {Case{9.9f, 100.0f, 1.0f}, Case{10.0f, 100.0f, 0.0f}, Case{5.0f, 80.0f, 0.0f}})
    {
        SCOPED_TRACE(testing::Message() << c.height << " " << c.noseAngle);
        auto* creature = NewCreature<GlidingCreature>(OnGround(0.0f, c.height), {}, true);
        ASSERT_NE(creature->glider, nullptr);
        creature->glider->SetInput(0.5f);
        // The right axis turned from +y (the flat ground's normal) by the angle.
        creature->get_transform()->set_rotation(
            ZorvaEngine::Quaternion::AngleAxis(c.noseAngle - 90.0f, Vector3(0.0f, 0.0f, -1.0f)));
        creature->UpdateCreature();
        EXPECT_FLOAT_EQ(c.input, creature->glider->GetInput());
        ZorvaEngine::Object::Destroy(creature->get_gameObject());
    }
}
