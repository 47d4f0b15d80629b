// Level 0's goal tracker and the goals as the content builder writes them, in the real player loop: the
// tracker's rebuilds, counts, completions and collections with the rank that follows; the item requirements,
// the merge of a profile that stores a goal as collected and the unavailable own goal; the event goals' rules
// on the game's real events; a goal completed while its event is being raised; and the old preferences.

#include "Game/Flow/GoalLink.h"
#include "Game/Flow/RankTracker.h"
#include "Game/Player/CarriedLayer.h"
#include "Game/Player/PlayerSkierMounted.h"
#include "Game/Player/PlayerTrapped.h"
#include "Game/Progress/Achievements/EventGoals.h"
#include "Game/Progress/BinaryStream.h"
#include "Game/Progress/Stunts/StuntEventDetectors.h"
#include "Game/UI/Screens/AchievementBanner.h"
#include "Game/UI/Screens/NotificationBanner.h"
#include "Game/World/Pickups.h"
#include "Game/World/WorldClasses.h"
#include "Tests/Game/Flow/GameRunTestSupport.h"
#include "Tools/ContentBuilder/AchievementContent.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using flowtext::Str;
using flowtext::Utf8;

// Gives each test level 0's own tracker, a goal panel for it to hide and a switched-off root for
// prefabs. Where a goal hangs decides what it does: one made by Prefab sits under the inactive
// root and is raw material for the tracker's own-goal list, while one made by Live hears events
// from the moment it exists.
class AchievementRunTest : public FreshWorldRunTest
{
  protected:
    void SetUp() override
    {
        FreshWorldRunTest::SetUp();
        // A failed ASSERT in the base SetUp leaves that function alone, so without this check the
        // code below would run on a world that was not set up.
        if (HasFatalFailure())
            return;
        m_Tracker = AchievementTracker::Live();
        ASSERT_NE(m_Tracker, nullptr) << "level 0 has no achievement tracker";
        m_Panel = goaltest::NewPanel("Goal Panel", true);
        m_Tracker->goalPanel = m_Panel;
        m_Prefabs = NewObject("Goal Prefabs");
        m_Prefabs->SetActive(false);
    }

    // A goal prefab (switched off under the prefab root) of the class, with the description text.
    template <class T = CollectableGoal> T* Prefab(const std::string& name, const std::string& text = "")
    {
        // Without a text the goal is described by its own name, which keeps a prefab's name and
        // description equal in tests that do not care about the wording.
        T* goal = goaltest::NewGoal<T>(name, text.empty() ? name : text);
        goal->get_transform()->set_parent(m_Prefabs->get_transform());
        return goal;
    }
    // A live goal of the class: enabled and active, so it listens.
    template <class T = CollectableGoal> T* Live(const std::string& name) { return goaltest::NewGoal<T>(name, name); }
    Collectable* Coin(const char* label)
    {
        auto* coin = NewBehaviour<Collectable>(label);
        coin->label = Str(label);
        return coin;
    }
    static Player* NewPlayer(const char* name, const char* identifier = nullptr)
    {
        auto* player = NewBehaviour<Player>(name);
        if (identifier != nullptr)
            player->identifier = Str(identifier);
        return player;
    }
    static void Carry(Player* player, std::initializer_list<const char*> layers)
    {
        // The player's earlier layers are dropped first and the new ones keep the order of the
        // list. Both matter to the outfit goal, which compares the whole row: {"B", "A"} or a
        // left-over third layer would not match {"A", "B"}.
        player->carriedLayers.clear();
        for (const char* name : layers)
        {
            auto* layer = NewBehaviour<CarriedLayer>(name);
            layer->layerName = Str(name);
            player->carriedLayers.push_back(layer);
        }
    }
    // One line an entry, in the tracker's list order, so a text comparison also catches an entry
    // that moved, for example a rebuilt one that lands in front of those that were kept.
    std::string Entries() const
    {
        std::string out;
        for (Achievement* entry : m_Tracker->ActiveGoals)
            out += Utf8(entry->get_name()) + " \"" + Utf8(entry->GetDescription()) + "\"" +
                   (entry->get_enabled() ? "" : " off") + (entry->IsDone() ? " done" : "") + "\n";
        return out;
    }
    // A missing key is written as "-" and not as 0, because GetInt alone could not tell a goal
    // that never stored anything from one that stored zero. "Goal Snow Gates=- state=-" in the
    // expected text is such a goal.
    static std::string Stored(const std::string& name)
    {
        const std::string state = name + goaltext::kStateSuffix;
        return name + "=" + (GameStateStore::HasKey(name) ? std::to_string(GameStateStore::GetInt(name)) : "-") +
               " state=" + (GameStateStore::HasKey(state) ? std::to_string(GameStateStore::GetInt(state)) : "-");
    }
    void UseOwnGoals(std::vector<Achievement*> goals)
    {
        // Only these prefabs: the theme's goal is left out.
        m_Theme->News = nullptr;
        // Replaces the tracker's whole own list, but the active entries stay as they were until
        // the test calls RebuildGoals.
        m_Tracker->ownGoals = scripthost::NewArrayOf<Achievement*>(&scripthost::ClassOf<Achievement>(),
                                                                   static_cast<int32_t>(goals.size()));
        for (size_t i = 0; i < goals.size(); ++i)
            (*m_Tracker->ownGoals)[static_cast<int32_t>(i)] = goals[i];
    }

    AchievementTracker* m_Tracker = nullptr;
    GoalListPanel* m_Panel = nullptr;
    ZorvaEngine::GameObject* m_Prefabs = nullptr;
};
} // namespace

// The run's output: each step, the active entries with their descriptions (" off" for a disabled entry, " done"
// for a completed one) and the stored keys of the goals involved.
TEST_F(AchievementRunTest, TheLevelsTrackerRebuildsCountsCompletesCollectsAndTheRankFollows)
{
    std::string out = "menu\n" + Entries();
    EXPECT_EQ(3u, m_Tracker->ActiveGoals.size()) << "three by default";
    for (Achievement* entry : m_Tracker->ActiveGoals)
    {
        EXPECT_EQ(m_Tracker->get_transform(), entry->get_transform()->get_parent());
        EXPECT_EQ(m_Tracker, entry->get_Tracker());
    }
    StartRun();
    NotificationBanner* banner = dynamic_cast<NotificationBanner*>(m_Manager->hudScreen);
    ASSERT_NE(banner, nullptr);
    Collectable* coin = Coin("coin");
    // 19 raises stop one short of the target of 20, so the description must say "1 to go" and the
    // stored value 19 while the entry is still listening.
    for (int i = 0; i < 19; ++i)
        Collectable::Collected.Raise(Player::current, coin);
    Frame();
    out += "19 coins\n" + Entries() + Stored("Goal Coins") + "\n";
    // The log is emptied here so that the completion report looked for below can come from nothing
    // earlier than the next two coins.
    StandInCallLog::Clear();
    Collectable::Collected.Raise(Player::current, coin);
    // This is the twenty-first coin. The entry switched itself off at the twentieth, so the stored
    // value stays at 20 and the goal is queued on its banner once, not twice.
    Collectable::Collected.Raise(Player::current, coin);
    out += "20 coins\n" + Entries() + Stored("Goal Coins") + "\n";
    auto done = std::find_if(m_Tracker->ActiveGoals.begin(), m_Tracker->ActiveGoals.end(),
                             [](Achievement* e) { return Utf8(e->get_name()) == "Goal Coins"; });
    ASSERT_NE(done, m_Tracker->ActiveGoals.end());
    // The pointer is copied out of the list before CollectGoal takes the entry off it, since that
    // removal invalidates the iterator. The object itself is still needed for the call.
    Achievement* coins = *done;
    EXPECT_FALSE(coins->get_gameObject()->get_activeSelf()) << "a completed entry stops listening";
    EXPECT_FALSE(m_Panel->group->IsShown()) << "a completed goal hides the goal panel";
    auto* goalBanner = dynamic_cast<AchievementBanner*>(m_Tracker->completionNotice);
    ASSERT_NE(goalBanner, nullptr);
    EXPECT_EQ(1, std::count(goalBanner->queue.begin(), goalBanner->queue.end(), coins));
    EXPECT_TRUE(banner->IsQueued(goalBanner)) << "the goal banner is queued on the run's banner";
    EXPECT_FALSE(StandInCallLog::StartingWith("Analytics.Report GoalCompleted_Goal Coins 0").empty());
    EXPECT_TRUE(GoalLink::AnyDone());

    const int32_t levelBefore = RankTracker::Instance->Level;
    // Collecting is a step of its own after completing: the stored state is 1 at 19 coins and
    // still 1 at 20, and changes to 2 here, when the entry also leaves the list and the count goes
    // up.
    m_Tracker->CollectGoal(coins);
    EXPECT_EQ(1, m_Tracker->CollectedCount);
    EXPECT_EQ(2u, m_Tracker->ActiveGoals.size());
    m_Tracker->CheckRankChange();
    out += "collected\n" + Entries() + Stored("Goal Coins") + "\n";
    // The recount can no longer find the collected entry in the active list, so reaching 1 again
    // shows that the number comes from stored progress and does not depend on the live entry.
    m_Tracker->RecountCollected();
    EXPECT_EQ(1, m_Tracker->CollectedCount) << "the prefab shares the stored progress";
    RankTracker::Instance->Recompute();
    out += "rank " + std::to_string(RankTracker::Instance->Level) + " with " +
           std::to_string(RankTracker::Instance->PointsInLevel) + " (was " + std::to_string(levelBefore) + ")\n";
    // The two goals still open keep their places and the freed third place is filled at the end,
    // here by "Goal Snow Gates".
    m_Tracker->RebuildGoals();
    out += "rebuilt\n" + Entries();
    EXPECT_EQ(3u, m_Tracker->ActiveGoals.size());

    // Completing and collecting goals until the rank changes.
    bool changed = false;
    // One goal is collected already. The loop takes "Goal Alpine Snowball", then "Goal Rocks",
    // each time from the front of a refilled list, and the third collected goal moves rank 1 with
    // 1 point to rank 2 with 0. The limit of 20 turns a rank that never changes into a failed
    // expectation instead of an endless loop.
    for (int i = 0; i < 20 && !changed && !m_Tracker->ActiveGoals.empty(); ++i)
    {
        Achievement* next = m_Tracker->ActiveGoals.front();
        // Complete fills the stored value up to the target without any event: "Goal Rocks" ends at
        // 5 though no rock was smashed in this test.
        next->Complete();
        m_Tracker->CollectGoal(next);
        changed = m_Tracker->CheckRankChange();
        m_Tracker->RebuildGoals();
    }
    EXPECT_TRUE(changed);
    EXPECT_TRUE(m_Tracker->RankChanged);
    out += "collected " + std::to_string(m_Tracker->CollectedCount) + ": rank " +
           std::to_string(RankTracker::Instance->Level) + " with " +
           std::to_string(RankTracker::Instance->PointsInLevel) + "\n" + Entries();
    // The space after the number belongs to the prefix: without it, a report for rank 20 would
    // pass as one for rank 2.
    EXPECT_FALSE(
        StandInCallLog::StartingWith("Analytics.Report " + std::to_string(RankTracker::Instance->Level) + " ").empty());
    for (const char* name : {"Goal Coins", "Goal Alpine Snowball", "Goal Rocks", "Goal Snow Gates"})
        out += Stored(name) + "\n";
    EXPECT_EQ(R"run(menu
Goal Alpine Snowball "Break out of a snowball"
Goal Coins "Collect 20 coins in one run"
Goal Rocks "Smash 5 rocks (5 to go)"
19 coins
Goal Alpine Snowball "Break out of a snowball"
Goal Coins "Collect 20 coins in one run (1 to go)"
Goal Rocks "Smash 5 rocks (5 to go)"
Goal Coins=19 state=1
20 coins
Goal Alpine Snowball "Break out of a snowball"
Goal Coins "Collect 20 coins in one run" done
Goal Rocks "Smash 5 rocks (5 to go)"
Goal Coins=20 state=1
collected
Goal Alpine Snowball "Break out of a snowball"
Goal Rocks "Smash 5 rocks (5 to go)"
Goal Coins=20 state=2
rank 1 with 1 (was 1)
rebuilt
Goal Alpine Snowball "Break out of a snowball"
Goal Rocks "Smash 5 rocks (5 to go)"
Goal Snow Gates "Ride through 3 snow gates (3 to go)"
collected 3: rank 2 with 0
Goal Snow Gates "Ride through 3 snow gates (3 to go)"
Goal Bounce Pad "Leap off a bounce pad"
Goal Near Misses "Escape 3 close calls (3 to go)"
Goal Coins=20 state=2
Goal Alpine Snowball=1 state=2
Goal Rocks=5 state=2
Goal Snow Gates=- state=-
)run",
              out);
}

TEST_F(AchievementRunTest, ItemRequirementsTheMergedCollectedGoalAndTheUnavailableOwnGoal)
{
    ItemGroup* themes = m_Store->FindGroup(GameConstants::kThemeGroupId);
    ASSERT_TRUE(themes != nullptr && themes->Count() > 1);
    // Picks a theme that is not the selected one, whichever of the first two that is. The
    // requirement treats the selected item differently, so a fixed index would make the first
    // expectation depend on the stored choice.
    Item* unselected = themes->At(0) == themes->Selected ? themes->At(1) : themes->At(0);
    // The same item fails at level 0 and passes at level 2, while the selected theme passes at
    // level 0 already. A null item means that nothing is required, so it passes too.
    EXPECT_FALSE(Achievement::MeetsItemRequirement(unselected, 0));
    EXPECT_TRUE(Achievement::MeetsItemRequirement(unselected, 2)) << "an ordinary item at level 2";
    EXPECT_TRUE(Achievement::MeetsItemRequirement(themes->Selected, 0));
    EXPECT_TRUE(Achievement::MeetsItemRequirement(nullptr, 5));

    auto* a = Prefab("Goal A");
    a->collectableName = Str("a");
    auto* b = Prefab("Goal B");
    b->collectableName = Str("b");
    b->target = 2;
    auto* c = Prefab("Goal C");
    c->collectableName = Str("c");
    // A rank far above the player's makes C unavailable. With three places and just A and B
    // available, the tracker has to fall back on C to fill the list, and adds it disabled.
    c->requiredRank = 99;
    UseOwnGoals({a, b, c});
    m_Tracker->RebuildGoals();
    ASSERT_EQ(3u, m_Tracker->ActiveGoals.size());
    Achievement* cEntry = m_Tracker->ActiveGoals[2];
    EXPECT_EQ("Goal C", Utf8(cEntry->get_name())) << "the second pass adds the unavailable goal";
    EXPECT_FALSE(cEntry->get_enabled());
    StartRun();
    Collectable::Collected.Raise(Player::current, Coin("c"));
    EXPECT_EQ(0, dynamic_cast<CountingGoal*>(cEntry)->current) << "a disabled entry does not listen";
    Collectable::Collected.Raise(Player::current, Coin("a"));
    EXPECT_TRUE(m_Tracker->ActiveGoals[0]->IsDone());

    // A merged profile stores B as done and collected.
    Tumblecrest::Profile other("RunTest");
    other.SetInt("Goal B", 2);
    // Value and state are both needed: the value of 2 reaches B's target, and the state marks it
    // as collected, which is what takes it off the list.
    other.SetInt("Goal B" + std::string(goaltext::kStateSuffix), GoalState::kCollected);
    Tumblecrest::BinaryStreamWriter stream;
    const int32_t written = other.WriteTo(stream);
    // The image is cut to the number of bytes that WriteTo reports, so nothing else in the
    // stream's buffer becomes part of the profile.
    std::vector<uint8_t> image(stream.GetBytes().begin(), stream.GetBytes().begin() + written);
    // MergeFromBytes takes the scrambled form, so the image is scrambled under the name the
    // profile was made with before it is handed over.
    Tumblecrest::Profile::Scramble("RunTest", image);
    ASSERT_TRUE(GameStateStore::MergeFromBytes(image));
    std::vector<std::string> names;
    for (Achievement* entry : m_Tracker->ActiveGoals)
        names.push_back(Utf8(entry->get_name()));
    // B leaves the list through the merge alone, without a CollectGoal call, and the others keep
    // their order. A stays because it is completed but not collected, and for the same reason it
    // is missing from the count.
    EXPECT_EQ((std::vector<std::string>{"Goal A", "Goal C"}), names);
    EXPECT_EQ(1, m_Tracker->CollectedCount) << "A and B are done, A is still listed";
}

TEST_F(AchievementRunTest, EventGoalsCountTheirEventsByTheirRules)
{
    // SpawnOutfitGoal (A, B): the outfit exactly, in order.
    auto* outfit = Live<SpawnOutfitGoal>("Goal Outfit");
    outfit->target = 10;
    outfit->attachmentNames =
        scripthost::NewArrayOf<scripthost::ManagedString*>(&scripthost::ClassOf<scripthost::ManagedString>(), 2);
    (*outfit->attachmentNames)[0] = Str("A");
    (*outfit->attachmentNames)[1] = Str("B");
    Player* dressed = NewPlayer("Dressed");
    struct OutfitCase
    {
        std::initializer_list<const char*> layers;
        int32_t counted;
    };
    for (const OutfitCase& c : {OutfitCase{{"B", "A"}, 0}, OutfitCase{{"A", "B", "C"}, 0}, OutfitCase{{"A", "B"}, 1}})
    {
        Carry(dressed, c.layers);
        // The goal lives through all three cases, so each one is judged by the difference and not
        // by the running total. The target of 10 keeps it from completing and falling silent part
        // way.
        const int32_t before = outfit->current;
        Player::Mounted.Raise(dressed);
        EXPECT_EQ(c.counted, outfit->current - before);
    }

    // CollectableGoal, any-of with an empty attachment: every player, whatever the kind text.
    auto* anyone = Live<CollectableGoal>("Goal Anyone");
    anyone->target = 10;
    anyone->kind = Str("Nobody");
    Collectable* coin = Coin("coin");
    for (Player* player : {NewPlayer("One"), NewPlayer("Two", "Yeti"), dressed})
        Collectable::Collected.Raise(player, coin);
    // Read before the next block, because this goal goes on listening and would also count the
    // coins raised there for the "Yeti" goal.
    EXPECT_EQ(3, anyone->current);
    // Kind K, any-of false: a player whose variant name is K carrying the attachment.
    auto* yeti = Live<CollectableGoal>("Goal Yeti");
    yeti->target = 10;
    yeti->kind = Str("Yeti");
    yeti->attachment = Str("Hat");
    yeti->anyOf = false;
    Player* hatted = NewPlayer("Hatted", "Yeti");
    Carry(hatted, {"Hat"});
    Collectable::Collected.Raise(hatted, coin);
    Collectable::Collected.Raise(NewPlayer("Bare"), coin);
    EXPECT_EQ(1, yeti->current);

    // StuntActionGoal: a mounted skier by its mount name.
    auto* ride = Live<StuntActionGoal>("Goal Ride");
    ride->target = 10;
    ride->name = Str("Sled");
    ride->actionType = 1;
    auto* mounted = NewBehaviour<PlayerSkierMounted>("Mounted");
    // The identifier is deliberately different from the goal's name: if the goal compared it
    // instead of the mount's form key "Sled", the count would stay at 0.
    mounted->identifier = Str("Other");
    mounted->formKey = Str("Sled");
    Stunt_Action::Performed.Raise(mounted, 1);
    Stunt_Action::Performed.Raise(mounted, 2);
    EXPECT_EQ(1, ride->current);

    // FrozenGoal without attachments, any-of false: exactly when kind passes.
    auto* frozen = Live<FrozenGoal>("Goal Frozen");
    frozen->target = 10;
    frozen->kind = Str("Sled");
    Player::Frozen.Raise(mounted, dressed);
    // The same two players in swapped places. A goal that accepted the kind in either place would
    // reach 2, so the expected 1 shows that one fixed place is tested.
    Player::Frozen.Raise(dressed, mounted);
    EXPECT_EQ(1, frozen->current);

    // PiledriveGoal, region 0: every change into a piledrive.
    auto* piledrive = Live<PiledriveGoal>("Goal Piledrive");
    piledrive->target = 10;
    auto* pile = NewBehaviour<PlayerPiledrive>("Piledrive");
    Player::FormChanged.Raise(dressed, pile);
    Player::FormChanged.Raise(mounted, pile);
    Player::FormChanged.Raise(dressed, mounted);
    // The old form is a piledrive already, so this is no change into one. Of the four raises the
    // first two count, from two different old forms.
    Player::FormChanged.Raise(pile, pile);
    EXPECT_EQ(2, piledrive->current);
}

TEST_F(AchievementRunTest, AGoalCompletedInsideItsHandlerStopsListeningWhileTheRaiseGoesOn)
{
    int before = 0, after = 0;
    // Handlers are added in the order probe, first goal, second goal, probe. The last probe and
    // the second goal therefore sit behind the goal that switches itself off during the raise, and
    // would miss the coin if its removal disturbed the walk through the list.
    Collectable::Collected.Add([&](Player*, Collectable*) { ++before; });
    auto* first = Live<CollectableGoal>("Goal First");
    auto* second = Live<CollectableGoal>("Goal Second");
    second->target = 5;
    Collectable::Collected.Add([&](Player*, Collectable*) { ++after; });
    Collectable* coin = Coin("coin");
    Player* player = NewPlayer("Player");
    Collectable::Collected.Raise(player, coin);
    EXPECT_TRUE(first->IsDone());
    EXPECT_FALSE(first->get_gameObject()->get_activeSelf());
    EXPECT_EQ(1, second->current) << "the raise went on past the completed goal";
    EXPECT_EQ(1, after);
    // The second coin shows that the switch-off lasts: the first goal stays at 1, while the second
    // goes to 2 and both probes hear both raises.
    Collectable::Collected.Raise(player, coin);
    EXPECT_EQ(1, first->current);
    EXPECT_EQ(2, second->current);
    EXPECT_EQ(2, before);
    EXPECT_EQ(2, after);
}

TEST_F(AchievementRunTest, OldPreferencesMoveIntoTheProfile)
{
    auto* legacy = Prefab("Goal Legacy");
    Tumblecrest::Profile profile("Import");
    ZorvaEngine::PlayerPrefs::SetInt(Str("Goal Legacy"), 4);
    legacy->ImportPreferences(profile);
    EXPECT_EQ(4, profile.GetInt("Goal Legacy")) << "the goal's own value moves without a stored state";
    EXPECT_FALSE(profile.HasKey(legacy->GetStateKey()));
    // The old state is translated, not copied: a 1 in the preferences arrives as kCollected,
    // whereas a 1 in the profile belongs to a goal that has not been collected, as the stored
    // states in the first test show.
    ZorvaEngine::PlayerPrefs::SetInt(Str(legacy->GetStateKey()), 1);
    legacy->ImportPreferences(profile);
    EXPECT_EQ(GoalState::kCollected, profile.GetInt(legacy->GetStateKey()));
    EXPECT_FALSE(ZorvaEngine::PlayerPrefs::HasKey(Str(legacy->GetStateKey())));
}

TEST_F(AchievementRunTest, DescriptionsProgressWithoutATrackerAndTheDebugRankStep)
{
    // A per-run goal with best 4 of 10: the best outside a run, the remaining count during one.
    auto* run = Live<CollectableGoal>("Goal Run");
    run->target = 10;
    GameStateStore::SetInt("Goal Run", 4);
    // Reload takes the stored 4 over as the goal's best, which is what the description shows while
    // no run is on.
    run->Reload();
    const std::string d = LanguageManager::Text("Goal Run text");
    EXPECT_EQ(goaltext::ApplyFormat(LanguageManager::Text(goaltext::kBestFormatKey), d, "4"),
              Utf8(run->GetDescription()));
    StartRun();
    Collectable* coin = Coin("coin");
    // Three coins of ten leave 7. The remaining number is counted from this run's 3; counted from
    // the stored best of 4 it would read 6.
    for (int i = 0; i < 3; ++i)
        Collectable::Collected.Raise(Player::current, coin);
    EXPECT_EQ(goaltext::ApplyFormat(LanguageManager::Text(goaltext::kRemainingFormatKey), d, "7"),
              Utf8(run->GetDescription()));
    // {0} and {1} are replaced. {2} has no argument, and "{x" and "{1 }" are not well-formed
    // placeholders, so all three stay in the text as they are.
    EXPECT_EQ("a {2} {x b {1 }", goaltext::ApplyFormat("{0} {2} {x {1} {1 }", "a", "b"));

    // Without a tracker a goal still counts and stores.
    AchievementTracker::Instance = nullptr;
    auto* lone = Live<CollectableGoal>("Goal Lone");
    lone->target = 2;
    Collectable::Collected.Raise(Player::current, coin);
    EXPECT_EQ(1, lone->current);
    EXPECT_EQ(1, GameStateStore::GetInt("Goal Lone"));
    Collectable::Collected.Raise(Player::current, coin);
    EXPECT_TRUE(lone->IsDone());
    // The level's tracker is put back before the run is left and the rank step starts, so the
    // missing tracker is confined to the lone goal.
    AchievementTracker::Instance = m_Tracker;
    m_Manager->LeaveRun(1);
    Frame();
    Frame();

    // The debug rank step completes entries until the next rank, destroying the entries it removes.
    const int32_t level = RankTracker::Instance->Level;
    // A copy, because the rank step changes the tracker's own list. Its pointers may refer to
    // destroyed entries afterwards, so they are handed to IsLive and not used in any other way.
    std::vector<Achievement*> removed = m_Tracker->ActiveGoals;
    m_Tracker->DebugAdvanceRank();
    Frame();
    EXPECT_GT(RankTracker::Instance->Level, level);
    for (Achievement* entry : removed)
        EXPECT_FALSE(flowtext::IsLive(entry)) << "removed entries are destroyed";
}
