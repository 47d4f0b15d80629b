// The voice commentator: quiet intervals, dropped lines, the outfit's alternative lines, the events it
// binds, and the player manager's spawn lines.

#include "Game/Flow/GameConstants.h"
#include "Game/Flow/PlayerManager.h"
#include "Game/Progress/Stunts/StuntEventDetectors.h"
#include "Game/Progress/Stunts/StuntSequenceDetectors.h"
#include "Game/World/Pickups.h"
#include "Tests/Game/Flow/SoundTestSupport.h"

namespace
{
// Drives the voice commentator from outside: a test fills in line groups, raises the game's static
// events by hand and reads back which clip reached the manager's voice source. The clip name
// therefore stands for the group that was chosen, and silence shows as a stopped source or an
// empty name. Groups carry their own next allowed time, so the order of raises within a test
// matters, as does stopping the source between them. The last test goes through the player
// manager's spawn instead of raising a spawn event itself.
class VoiceCommentatorTest : public SoundPlayerTest
{
  protected:
    void SetUp() override
    {
        SoundPlayerTest::SetUp();
        // A failed ASSERT in the base set-up returns from that function only, so without this
        // check the commentator would be built on a half-made fixture.
        if (HasFatalFailure())
            return;
        m_Commentator = NewBehaviour<VoiceCommentator>("Commentator");
        // The new component must have become the shared instance, or the tests would configure one
        // commentator while the game code spoke through another.
        ASSERT_EQ(m_Commentator, VoiceCommentator::Instance);
    }

    // A group of one voice line of its own name, lasting `seconds`.
    VoiceLineGroup* Group(const char* name, double seconds = 3.0)
    {
        VoiceLineGroup* group = VoiceLineGroup::Create();
        // With a single sound in the group there is no choice to make, so the clip name identifies
        // the group exactly.
        group->sounds = Sounds({MakeSound(name, seconds, true)});
        return group;
    }

    VoiceCommentator* m_Commentator = nullptr;
};
} // namespace

TEST_F(VoiceCommentatorTest, TwoEventsWithinTheQuietIntervalGiveOneLineAndADroppedLineStillRestartsIt)
{
    // The line lasts 0.2 seconds so that the 0.3 second advance of the audio clock below outlasts
    // it; the near-miss line keeps the default 3 seconds.
    m_Commentator->transformLines = Group("Transform", 0.2);
    m_Commentator->nearMissLines = Group("Near Miss");
    Stunt_Transform::Scored.Raise();
    EXPECT_EQ("Transform", VoiceClipName());
    const float quietUntil = m_Commentator->transformLines->nextAllowedTime;
    const float now = ZorvaEngine::Time::get_time();
    // The wait is checked as a range, 3 to 10 seconds from now, not as one fixed value.
    EXPECT_GE(quietUntil, now + 3.0f);
    EXPECT_LE(quietUntil, now + 10.0f);
    // The line ends; a second event within the interval plays nothing.
    AdvanceDsp(0.3);
    ASSERT_FALSE(m_Manager->voiceSource->get_isPlaying());
    Stunt_Transform::Scored.Raise();
    EXPECT_FALSE(m_Manager->voiceSource->get_isPlaying());
    // The unchanged time shows that an event inside the interval does not prolong it.
    EXPECT_EQ(quietUntil, m_Commentator->transformLines->nextAllowedTime);

    // A line of another group while one plays is dropped, yet that group waits its interval.
    m_Manager->Play(MakeSound("Other", 3.0, true));
    Stunt_NearMiss::Escaped.Raise(nullptr);
    EXPECT_EQ("Other", VoiceClipName());
    EXPECT_GT(m_Commentator->nearMissLines->nextAllowedTime, ZorvaEngine::Time::get_time());
    // With the source free again, the silence after the next raise can come only from the group's
    // interval, not from a line still playing.
    m_Manager->voiceSource->Stop();
    Stunt_NearMiss::Escaped.Raise(nullptr);
    EXPECT_FALSE(m_Manager->voiceSource->get_isPlaying());
    // After the interval the group speaks again.
    RunFor(10.1, 0.2);
    // The 10.1 seconds just run exceed the 10 second upper bound checked for the first group.
    Stunt_NearMiss::Escaped.Raise(nullptr);
    EXPECT_EQ("Near Miss", VoiceClipName());
}

TEST_F(VoiceCommentatorTest, EachBoundEventPicksItsGroupAndTheOutfitPicksTheAlternativeSet)
{
    struct Binding
    {
        VoiceLineGroup* VoiceCommentator::*group;
        const char* line;
    };
    const Binding bindings[] = {
        {&VoiceCommentator::chargeLines, "Charge"},
        {&VoiceCommentator::fullChargeLines, "Full Charge"},
        {&VoiceCommentator::coinChainLines, "Coins"},
        {&VoiceCommentator::checklistChainLines, "Checklist"},
        {&VoiceCommentator::receiverChainLines, "Receiver"},
        {&VoiceCommentator::outfitCoinChainLines, "Outfit Coins"},
        {&VoiceCommentator::outfitChecklistChainLines, "Outfit Checklist"},
        {&VoiceCommentator::outfitReceiverChainLines, "Outfit Receiver"},
        {&VoiceCommentator::firstLeapLines, "Leap 0"},
        {&VoiceCommentator::secondLeapLines, "Leap 1"},
        {&VoiceCommentator::thirdLeapLines, "Leap 2"},
        {&VoiceCommentator::pickupLines, "Pickup 0"},
        {&VoiceCommentator::bonusPickupLines, "Pickup 1"},
    };
    // The member access in binding.group binds tighter than ->*, so the pointer to member is read
    // first and then applied to the commentator.
    for (const Binding& binding : bindings)
        m_Commentator->*binding.group = Group(binding.line);

    Player* rider = NewBehaviour<Player>("Rider");
    rider->identifier = flowtext::Str("Skier");
    Player* yeti = NewBehaviour<Player>("Yeti");
    // The identifier is what separates the two riders: the same coin gives "Coins" for the rider
    // and "Outfit Coins" for this one.
    yeti->identifier = flowtext::Str("YETI");
    auto* coin = NewBehaviour<CoinCollectable>("Coin");
    auto* checklist = NewBehaviour<ChecklistCollectable>("Checklist");
    auto* receiver = NewBehaviour<ReceiverCollectable>("Receiver");
    // A bare base-class collectable is none of the three kinds above, so a chain ending on it must
    // stay silent.
    auto* plain = NewBehaviour<Collectable>("Plain");
    // Each call makes a new collider, and only when its case is raised, not while the table is
    // built.
    auto leap = [&](const char* label)
    {
        auto* line = NewBehaviour<LineCollider>("Line");
        line->label = flowtext::Str(label);
        return line;
    };

    struct Case
    {
        std::function<void()> raise;
        const char* expected; // "" : nothing
    };
    // Each group is expected to speak at most once in this table. No time is run between cases, so
    // a second case for the same group would fall within its quiet interval and give nothing.
    const std::vector<Case> cases = {
        {[] { Stunt_ChargePower::LevelReached.Raise(nullptr, 0); }, ""},
        {[] { Stunt_ChargePower::LevelReached.Raise(nullptr, 2); }, "Charge"},
        {[] { Stunt_ChargePower::LevelReached.Raise(nullptr, 3); }, "Full Charge"},
        {[] { Stunt_ChargePower::LevelReached.Raise(nullptr, 4); }, ""},
        {[&] { Stunt_CollectChain::Completed.Raise(rider, coin); }, "Coins"},
        {[&] { Stunt_CollectChain::Completed.Raise(rider, checklist); }, "Checklist"},
        {[&] { Stunt_CollectChain::Completed.Raise(rider, receiver); }, "Receiver"},
        {[&] { Stunt_CollectChain::Completed.Raise(rider, plain); }, ""},
        {[&] { Stunt_CollectChain::Completed.Raise(yeti, coin); }, "Outfit Coins"},
        {[&] { Stunt_CollectChain::Completed.Raise(yeti, checklist); }, "Outfit Checklist"},
        {[&] { Stunt_CollectChain::Completed.Raise(yeti, receiver); }, "Outfit Receiver"},
        {[&] { Stunt_ObjectLeap::Left.Raise(rider, leap(GameConstants::kLeapObjectNames[0])); }, "Leap 0"},
        {[&] { Stunt_ObjectLeap::Left.Raise(rider, leap(GameConstants::kLeapObjectNames[1])); }, "Leap 1"},
        {[&] { Stunt_ObjectLeap::Left.Raise(rider, leap(GameConstants::kLeapObjectNames[2])); }, "Leap 2"},
        {[&] { Stunt_ObjectLeap::Left.Raise(rider, leap("Unknown")); }, ""},
        {[&] { Stunt_ObjectLeap::Left.Raise(rider, nullptr); }, ""},
        {[&] { Pickup::Collected.Raise(rider, 0); }, "Pickup 0"},
        {[&] { Pickup::Collected.Raise(rider, 1); }, "Pickup 1"},
        {[&] { Pickup::Collected.Raise(rider, 2); }, ""},
    };
    for (size_t i = 0; i < cases.size(); ++i)
    {
        // Stopping keeps the previous 3 second line from causing this one to be dropped, and
        // clearing the clip keeps a silent case from reading the previous case's name.
        m_Manager->voiceSource->Stop();
        m_Manager->voiceSource->set_clip(nullptr);
        cases[i].raise();
        EXPECT_EQ(cases[i].expected, VoiceClipName()) << "case " << i;
    }

    // A disabled commentator hears nothing.
    m_Manager->voiceSource->Stop();
    m_Manager->voiceSource->set_clip(nullptr);
    // The "Pickup 1" case above started this group's interval; putting the time in the past leaves
    // the disabled state as the only reason for silence.
    m_Commentator->bonusPickupLines->nextAllowedTime = -1.0f;
    m_Commentator->set_enabled(false);
    Pickup::Collected.Raise(rider, 1);
    EXPECT_EQ("", VoiceClipName());
}

TEST_F(VoiceCommentatorTest, SpawningTheFirstPlayerPlaysItsLineAndSwapsItForTheTakeOffLineOnce)
{
    m_Commentator->firstSpawnLines = Group("First Spawn");
    m_Commentator->firstTakeOffLines = Group("Take Off");
    m_Commentator->spawnLines = Group("Spawn");
    ZorvaEngine::GameObject* prefab = NewObject("Skier Prefab");
    Player* prefabPlayer = prefab->AddComponent<Player>();
    // This must be set before the spawn, since the line is already expected when Spawn returns.
    prefabPlayer->identifier = flowtext::Str(GameConstants::kCommentatorFirstSpawnIdentifier);

    Player* skier =
        PlayerManager::Spawn(prefab, {0.0f, 0.0f, 0.0f}, ZorvaEngine::Quaternion::get_identity(), PlayerType::Main);
    ASSERT_NE(skier, nullptr);
    EXPECT_EQ("First Spawn", VoiceClipName());
    ASSERT_TRUE(Player::TookOff.HasHandlers());
    // Counted after the spawn, so the waiting take-off handler is included; comparing with this
    // count less one holds however many other handlers are bound.
    const size_t takeOffHandlers = Player::TookOff.HandlerCount();
    // The source is deliberately not stopped first: the 3 second spawn line is still playing, a
    // state in which an ordinary line would be dropped.
    Player::TookOff.Raise(skier);
    EXPECT_EQ("Take Off", VoiceClipName()) << "the spawn line is cut for the take-off line";
    EXPECT_TRUE(m_Manager->voiceSource->get_isPlaying());
    EXPECT_EQ(Player::TookOff.HandlerCount(), takeOffHandlers - 1) << "the handler removes itself";
    // Once the source is stopped, a second take-off that still had a handler would show up as a
    // playing source.
    m_Manager->voiceSource->Stop();
    Player::TookOff.Raise(skier);
    EXPECT_FALSE(m_Manager->voiceSource->get_isPlaying());

    // Any other player plays the other spawn group.
    prefabPlayer->identifier = flowtext::Str("snowball");
    // The source is still stopped here, so the companion's line has nothing to compete with.
    PlayerManager::Spawn(prefab, {0.0f, 0.0f, 0.0f}, ZorvaEngine::Quaternion::get_identity(), PlayerType::Companion);
    EXPECT_EQ("Spawn", VoiceClipName());
    EXPECT_EQ(Player::TookOff.HandlerCount(), takeOffHandlers - 1) << "only the first spawn waits for a take-off";
}
