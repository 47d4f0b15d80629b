// Level 0 as built, through the real player loop: a run whose rider is carried along the generated slope by
// script meets the world objects the level's spawn sets place: doors open, coins are taken, hazards hit and
// freeze the rider, a trigger changes its form; a recording listener follows the objects' static events.

#include "Game/Flow/StandIns/WorldStandIns.h"
#include "Game/World/DoorTrigger.h"
#include "Game/World/Hazard.h"
#include "Game/World/Hurdle.h"
#include "Game/World/InteractiveObject.h"
#include "Game/World/Pickups.h"
#include "Game/World/PlayerInteractionTrigger.h"
#include "Game/World/Terrain/PursuingHazard.h"
#include "Game/World/WorldClasses.h"
#include "Runtime/ScriptInterface/EngineServicesBindings.h"
#include "Runtime/ScriptInterface/PhysicsScriptClasses.h"
#include "Tests/Game/Flow/GameRunTestSupport.h"
#include "Tools/ContentBuilder/WorldObjectContent.h"

#include <map>
#include <set>
#include <string>

namespace
{
// Counts the world objects' static events by name while it listens.
class WorldEventRecorder
{
  public:
    void Listen()
    {
        DoorTrigger::Entered.Add([this](Player*, DoorTrigger*) { ++counts["DoorTrigger.Entered"]; });
        Collectable::Collected.Add(
            [this](Player*, Collectable* c)
            {
                ++counts["Collectable.Collected"];
                labels.insert(flowtext::Utf8(c->label));
            });
        Pickup::Collected.Add([this](Player*, int32_t) { ++counts["Pickup.Collected"]; });
        PowerUpTrigger::Triggered.Add([this](Player*) { ++counts["PowerUpTrigger.Triggered"]; });
        EffectTrigger::Triggered.Add([this](Player*, EffectTrigger*) { ++counts["EffectTrigger.Triggered"]; });
        PlayerInteractionTrigger::Interacted.Add([this](PlayerInteractionTrigger*, Player*)
                                                 { ++counts["PlayerInteractionTrigger.Interacted"]; });
        Hurdle::Cleared.Add([this](Player*, Hurdle*, bool) { ++counts["Hurdle.Cleared"]; });
        m_Hazard = Player::HazardHit.Add(
            [this](Player*, Player*, HazardRef* hazard)
            {
                ++counts["Player.HazardHit"];
                if (auto* h = dynamic_cast<Hazard*>(hazard))
                    hazards.insert(flowtext::Utf8(h->kind));
            });
        m_Transformed = Player::Transformed.Add([this](Player*, Player*) { ++counts["Player.Transformed"]; });
    }
    void Stop()
    {
        Player::HazardHit.Remove(m_Hazard);
        Player::Transformed.Remove(m_Transformed);
    }
    int Count(const char* name) const
    {
        auto found = counts.find(name);
        return found != counts.end() ? found->second : 0;
    }

    std::map<std::string, int> counts;
    std::set<std::string> labels;
    std::set<std::string> hazards;

  private:
    GameEvent<Player*, Player*, HazardRef*>::Token m_Hazard = 0;
    GameEvent<Player*, Player*>::Token m_Transformed = 0;
};

class LevelRideTest : public GameRunTest
{
  protected:
    void SetUp() override
    {
        ResetWorldStaticsForTests();
        GameRunTest::SetUp();
        if (HasFatalFailure())
            return;
        // The test skier (the store's character) collects, may ride the sled stand and freezes into a
        // frozen form that collects and rides as well.
        ZorvaEngine::GameObject* frozen = NewObject("Frozen Skier");
        frozen->get_transform()->set_position({-5000.0f, 5000.0f, 0.0f});
        Equip(frozen->AddComponent<SkierStandIn>());
        auto* skier = m_Character->asset->GetComponent<SkierStandIn>();
        ASSERT_NE(skier, nullptr);
        m_Character->asset->get_transform()->set_position({-5000.0f, 4000.0f, 0.0f});
        Equip(skier);
        skier->frozenForm = frozen;
    }
    void TearDown() override
    {
        m_Recorder.Stop();
        GameRunTest::TearDown();
        ResetWorldStaticsForTests();
    }
    // A motor, the "ride" tag and a kinematic 2D circle on the collector layer.
    static void Equip(SkierStandIn* form)
    {
        ZorvaEngine::GameObject* object = form->get_gameObject();
        if (object->GetComponent<CircleCollider>() == nullptr)
            form->motor = object->AddComponent<CircleCollider>();
        form->interactionTags =
            scripthost::NewArrayOf<scripthost::ManagedString*>(&scripthost::ClassOf<scripthost::ManagedString>(), 1);
        (*form->interactionTags)[0] = flowtext::Str("ride");
        object->set_layer(kCollectorLayer);
        auto* body = dynamic_cast<ZorvaEngine::Rigidbody2D*>(object->AddComponent(flowtext::Str("Rigidbody2D")));
        ASSERT_NE(body, nullptr);
        body->set_isKinematic(true);
        auto* circle =
            dynamic_cast<ZorvaEngine::CircleCollider2D*>(object->AddComponent(flowtext::Str("CircleCollider2D")));
        ASSERT_NE(circle, nullptr);
        circle->set_radius(0.5f);
    }

    WorldEventRecorder m_Recorder;
};
} // namespace

TEST_F(LevelRideTest, AScriptedRideMeetsDoorsCoinsHazardsAndATriggerAndTheirEventsAreHeard)
{
    StartToMenu();
    ZorvaEngine::SeedRandomGenerator(20261216);
    StartRun();
    // The ride is carried by script: the pursuit stays out of it.
    if (PursuingHazard* pursuit = PursuingHazard::Live())
        ZorvaEngine::Object::Destroy(pursuit->get_gameObject());
    m_Recorder.Listen();
    StandInCallLog::Clear();
    const int32_t coinsBefore = m_Manager->coinsThisRun;
    std::set<std::string> forms;
    float x = Player::current->get_transform()->get_position().x;
    for (int frame = 0; frame < 2400 && m_Manager->state == State::Playing; ++frame)
    {
        Player* rider = Player::current;
        ASSERT_TRUE(IsLive(rider)) << "frame " << frame;
        forms.insert(NameOf(rider->get_gameObject()));
        x += 0.75f;
        float ground = 0.0f;
        if (!m_World->SampleGround(x, ground))
            ground = rider->get_transform()->get_position().y - 0.5f;
        if (CircleCollider* motor = rider->GetMotor(); IsLive(motor))
            motor->set_enabled(false);
        rider->get_transform()->set_position({x, ground + 0.5f, 0.0f});
        Frame(1.0 / 30.0);
    }
    EXPECT_EQ(State::Playing, m_Manager->state) << "the ride lasts the whole way";
    EXPECT_GT(x, 1500.0f);

    EXPECT_GE(m_Recorder.Count("DoorTrigger.Entered"), 1) << "doors open";
    EXPECT_GE(m_Recorder.Count("Collectable.Collected"), 1);
    EXPECT_EQ(1u, m_Recorder.labels.count("coin")) << "coins are taken";
    EXPECT_GT(m_Manager->coinsThisRun, coinsBefore) << "through SlopeGameManager.AddCoins";
    EXPECT_GE(m_Recorder.Count("Player.HazardHit"), 1) << "hazards hit";
    EXPECT_GE(StandInCallLog::Count("Skier.TakeHit 5 1"), 1u);
    EXPECT_GE(StandInCallLog::Count("Skier.Freeze"), 1u) << "and freeze";
    EXPECT_EQ(1u, forms.count("Frozen Skier")) << "the freeze changed the rider's form";
    EXPECT_GE(m_Recorder.Count("PlayerInteractionTrigger.Interacted"), 1);
    EXPECT_EQ(1u, forms.count("Sled Rider")) << "a trigger changed the form";
    EXPECT_GE(m_Recorder.Count("Player.Transformed"), 1);
}
