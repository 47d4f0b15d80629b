// Level 0 as built, through the real player loop: a run of the level's skier, carried along the generated
// slope by script, meets the world objects the level's spawn sets place: doors open, coins are taken, hazards
// hit and freeze the skier, a trigger changes its form; a recording listener follows the objects' static events.

#include "Game/Player/PlayerSkier.h"
#include "Game/Player/PlayerSkierFrozen.h"
#include "Game/World/DoorTrigger.h"
#include "Game/World/Hazard.h"
#include "Game/World/Hurdle.h"
#include "Game/World/InteractiveObject.h"
#include "Game/World/Pickups.h"
#include "Game/World/PlayerInteractionTrigger.h"
#include "Game/World/Terrain/PursuingHazard.h"
#include "Game/World/WorldClasses.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/EngineServicesBindings.h"
#include "Runtime/ScriptInterface/PhysicsScriptClasses.h"
#include "Tests/Game/Flow/GameRunTestSupport.h"
#include "Tools/ContentBuilder/PlayerContent.h"
#include "Tools/ContentBuilder/WorldObjectContent.h"

#include <map>
#include <set>
#include <string>

namespace
{
using ZorvaEngine::Vector3;

// The script's ride: 22.5 units a second in frames of a thirtieth of a second.
constexpr float kRideSpeed = 22.5f;
constexpr double kRideFrame = 1.0 / 30.0;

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
        m_Frozen = Player::Frozen.Add([this](Player*, Player*) { ++counts["Player.Frozen"]; });
    }
    void Stop()
    {
        Player::HazardHit.Remove(m_Hazard);
        Player::Transformed.Remove(m_Transformed);
        Player::Frozen.Remove(m_Frozen);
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
    GameEvent<Player*, Player*>::Token m_Frozen = 0;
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
        // The store's character is the level's own skier.
        m_Character->asset =
            dynamic_cast<ZorvaEngine::GameObject*>(ZorvaEngine::Resources::Load(flowtext::Str(kSkierResourcePath)));
        ASSERT_TRUE(IsLive(m_Character->asset)) << "level 0's skier prefab";
    }
    void TearDown() override
    {
        m_Recorder.Stop();
        GameRunTest::TearDown();
        ResetWorldStaticsForTests();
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
    // What the ride meets depends on the slope the level generates: it goes on past 1500 units until it has met
    // a door, a coin, a hazard, a freeze and the sled stand, or for 6000 frames at the most.
    const auto metEverything = [&]
    {
        return m_Recorder.Count("DoorTrigger.Entered") >= 1 && m_Recorder.labels.count("coin") == 1 &&
               m_Recorder.Count("Player.HazardHit") >= 1 && m_Recorder.Count("Player.Frozen") >= 1 &&
               forms.count("Frozen Skier") == 1 && forms.count("Emote Skier") == 1;
    };
    for (int frame = 0; frame < 6000 && m_Manager->state == State::Playing && (x <= 1500.0f || !metEverything());
         ++frame)
    {
        Player* rider = Player::current;
        ASSERT_TRUE(IsLive(rider)) << "frame " << frame;
        forms.insert(NameOf(rider->get_gameObject()));
        RideFrame(rider, x, frame, kRideSpeed, kRideFrame);
    }
    EXPECT_EQ(State::Playing, m_Manager->state) << "the ride lasts the whole way";
    EXPECT_GT(x, 1500.0f);

    EXPECT_GE(m_Recorder.Count("DoorTrigger.Entered"), 1) << "doors open";
    EXPECT_GE(m_Recorder.Count("Collectable.Collected"), 1);
    EXPECT_EQ(1u, m_Recorder.labels.count("coin")) << "coins are taken";
    EXPECT_GT(m_Manager->coinsThisRun, coinsBefore) << "through SlopeGameManager.AddCoins";
    EXPECT_GE(m_Recorder.Count("Player.HazardHit"), 1) << "hazards hit";
    EXPECT_GE(m_Recorder.hazards.count("rock") + m_Recorder.hazards.count("snow"), 1u) << "the skier takes hits";
    EXPECT_GE(m_Recorder.Count("Player.Frozen"), 1) << "and freezes";
    EXPECT_EQ(1u, forms.count("Frozen Skier")) << "the freeze changed the skier's form";
    EXPECT_GE(m_Recorder.Count("PlayerInteractionTrigger.Interacted"), 1);
    EXPECT_EQ(1u, forms.count("Emote Skier")) << "the sled stand changed the form";
    EXPECT_GE(m_Recorder.Count("Player.Transformed"), 1);
}
