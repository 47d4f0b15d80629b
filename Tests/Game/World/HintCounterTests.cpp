// The hint counters on their events, in level 0 through the real player loop: when a counter is due, which
// event values fire it, and that a fire refused during a scripted stretch leaves the counter as it was.

#include "Game/Flow/RankTracker.h"
#include "Game/Player/CarriedLayer.h"
#include "Game/Player/Player.h"
#include "Game/Player/PlayerConstants.h"
#include "Game/Progress/Stunts/StuntSequenceDetectors.h"
#include "Game/World/HintCounters.h"
#include "Game/World/Terrain/SequencePlacer.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Tests/Game/World/WorldTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Raises the game's events by hand on a player with its counter in the scene and reads the result
// from the countdown, which PlayerPrefs keeps under the counter object's name. NewCounter deletes
// that key first, so a counter starts at 0, and Fired then knows a fire by a countdown of at least
// minRuns. RankTracker's level and SequencePlacer's flag are global and outlast a single counter.
class HintCounterTest : public WorldPlayerTest
{
  protected:
    void SetUp() override
    {
        WorldPlayerTest::SetUp();
        // A fatal assertion in the base SetUp leaves only that function; without this check the
        // frame would run on a level that failed to start.
        if (HasFatalFailure())
            return;
        Frame();
        m_Player = NewBehaviour<Player>("Rider");
    }
    void TearDown() override
    {
        // An assertion that fails during the scripted stretch leaves its test with the flag still
        // true; clearing it here keeps it from the next test.
        SequencePlacer::SetActive(false);
        WorldPlayerTest::TearDown();
    }
    // A counter on a fresh object of the name (its countdown key never written).
    template <class T> T* NewCounter(const char* name)
    {
        ZorvaEngine::PlayerPrefs::DeleteKey(flowtext::Str(name));
        return NewBehaviour<T>(name);
    }
    // Fired: the counter re-armed (a countdown of minRuns to maxRuns runs) and goes at the end of the frame.
    static bool Fired(TipTrigger* counter) { return counter->GetCountdown() >= counter->minRuns; }

    Player* m_Player = nullptr;
};

TEST_F(HintCounterTest, ACounterWhoseKeyWasNeverWrittenIsDueAtOnceUpToItsRank)
{
    ASSERT_NE(RankTracker::Instance, nullptr);
    auto* counter = NewCounter<FreezeHintCounter>("Freeze Hint");
    EXPECT_EQ(counter->GetCountdown(), 0);
    const struct
    {
        int32_t rank;
        bool due;
    } cases[] = {{1, true}, {15, true}, {16, false}};
    // The countdown stays at 0 throughout, so the rank alone decides: 15 is still due, 16 is not.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.rank);
        RankTracker::Instance->Level = c.rank;
        EXPECT_EQ(counter->IsDue(), c.due);
    }
    // The last case left the rank at 16, where the counter is not due even at 0, so the rank has
    // to come down before the countdown can be judged.
    RankTracker::Instance->Level = 1;
    counter->CountDown();
    EXPECT_EQ(counter->GetCountdown(), -1);
    EXPECT_TRUE(counter->IsDue()) << "a countdown run out is due";
    ZorvaEngine::PlayerPrefs::SetInt(flowtext::Str("Freeze Hint"), 2);
    EXPECT_FALSE(counter->IsDue());
}

TEST_F(HintCounterTest, TheFlipLandingCounterFiresOnOneFlipAndNotOnNone)
{
    auto* counter = NewCounter<FlipLandingHintCounter>("Flip Hint");
    Stunt_FlipCombo::Scored.Raise(m_Player, 0);
    EXPECT_FALSE(Fired(counter));
    Stunt_FlipCombo::Scored.Raise(m_Player, 1);
    EXPECT_TRUE(Fired(counter));
    ZorvaEngine::GameObject* object = counter->get_gameObject();
    Frame();
    EXPECT_FALSE(IsLive(object)) << "a counter fires once and goes";
}

TEST_F(HintCounterTest, TheCarriedLayerCounterFiresWithNoneOrOneLayerButNotTwo)
{
    for (int layers = 0; layers <= 2; ++layers)
    {
        SCOPED_TRACE(layers);
        const std::string name = "Layer Hint " + std::to_string(layers);
        auto* counter = NewCounter<CarriedLayerHintCounter>(name.c_str());
        counter->formKey = flowtext::Str(PlayerConstants::kBaseFormKey);
        // Without this the layers of earlier passes would add up, and the pass for two would hold
        // 1 + 2 = 3.
        m_Player->carriedLayers.clear();
        for (int i = 0; i < layers; ++i)
            m_Player->carriedLayers.push_back(NewBehaviour<CarriedLayer>("Layer"));
        Player::Mounted.Raise(m_Player);
        EXPECT_EQ(Fired(counter), layers <= 1);
        counter->get_gameObject()->SetActive(false);
    }
    m_Player->carriedLayers.clear();
}

TEST_F(HintCounterTest, AFireDuringAScriptedStretchChangesNeitherTheCountdownNorTheCountersLife)
{
    auto* counter = NewCounter<FlipLandingHintCounter>("Flip Hint");
    // -1 is due but is not what an unwritten key reads (0), so finding -1 afterwards shows that
    // the stored value was left alone.
    ZorvaEngine::PlayerPrefs::SetInt(flowtext::Str("Flip Hint"), -1);
    ZorvaEngine::GameObject* object = counter->get_gameObject();
    SequencePlacer::SetActive(true);
    Stunt_FlipCombo::Scored.Raise(m_Player, 3);
    Frame();
    EXPECT_EQ(counter->GetCountdown(), -1);
    ASSERT_TRUE(IsLive(object));
    EXPECT_TRUE(counter->get_enabled());

    SequencePlacer::SetActive(false);
    Stunt_FlipCombo::Scored.Raise(m_Player, 3);
    EXPECT_TRUE(Fired(counter)) << "still armed and listening";
}
} // namespace
