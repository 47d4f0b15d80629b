// Tips, the daily reward on the test clock, the distance markers and the wobble, on level 0 as built.

#include "Game/Flow/DistanceMarker.h"
#include "Game/Flow/GameConstants.h"
#include "Game/Flow/LanguageManager.h"
#include "Game/Flow/RankTracker.h"
#include "Game/Progress/GameStateStore.h"
#include "Game/UI/Panels/RunHud.h"
#include "Game/UI/Screens/BannerMessages.h"
#include "Game/UI/Screens/NotificationBanner.h"
#include "Game/UI/Screens/SetCompleteBanner.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Game/UI/Widgets/ItemDisplayWidget.h"
#include "Game/World/Terrain/SequencePlacer.h"
#include "Tests/Game/Flow/DailyRewardTestSupport.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
// The count shown by the reward message's model ("-" without a model).
std::string RewardModelCount(DailyReward* reward)
{
    // The cast gives null when the reward message is some other kind of object, and the model and
    // its label may be missing too. All three cases fold into "-", so a failed comparison prints
    // "-" instead of crashing the test.
    auto* message = dynamic_cast<SetCompleteBanner*>(reward->rewardMessage);
    if (message == nullptr || !flowtext::IsLive(message->model) || !flowtext::IsLive(message->model->countLabel))
        return "-";
    return flowtext::Utf8(message->model->countLabel->GetText());
}
} // namespace

namespace
{
using Tumblecrest::DateTime;

// Runs on the menu with the level's own tip manager. SpawnDue fills the active list, Show empties
// an entry out of it and starts that tip's wait, and CountDownAll shortens the waits by one run.
// The helpers read those effects back by object name.
class TipTest : public MenuRunTest
{
  protected:
    // A failed ASSERT leaves only the function it stands in, so a failure in the base SetUp has to
    // be looked up here before the manager is used.
    void SetUp() override
    {
        MenuRunTest::SetUp();
        if (HasFatalFailure())
            return;
        m_Tips = TipManager::Live();
        ASSERT_NE(m_Tips, nullptr);
        ASSERT_NE(m_Tips->templates, nullptr);
        // The two tips, then the twelve hint counters.
        ASSERT_EQ(14, m_Tips->templates->GetLength());
    }
    // Takes the front entry again and again instead of iterating, because Remove changes the list.
    // The loop ends only because each Remove shortens it.
    void RemoveAllActive()
    {
        while (!m_Tips->active.empty())
            m_Tips->Remove(m_Tips->active.front());
    }
    // The counter is stored under the name of the tip's object, so tips with equal names read and
    // write the same one.
    static int32_t Countdown(const char* name) { return ZorvaEngine::PlayerPrefs::GetInt(flowtext::Str(name)); }
    bool IsActive(const char* name)
    {
        for (TipTrigger* trigger : m_Tips->active)
            if (NameOf(trigger->get_gameObject()) == name)
                return true;
        return false;
    }

    // The level's hint panel forgets what it shows and queues.
    HintPanel* ClearedPanel()
    {
        // Both the entry on show and the queue are emptied, so that Shown afterwards lists just
        // what the next Show call added. The result is null when the manager's display is not a
        // hint panel.
        auto* panel = dynamic_cast<HintPanel*>(m_Tips->display);
        if (panel != nullptr)
        {
            panel->current = nullptr;
            panel->queue.clear();
        }
        return panel;
    }
    // The keys of the entry on show and of those waiting, in order.
    static std::vector<std::string> Shown(HintPanel* panel)
    {
        std::vector<std::string> keys;
        if (panel == nullptr)
            return keys;
        // The entry on show comes before the waiting ones, so a tip's entries read in the same
        // order whether or not the panel has already taken up the first.
        if (panel->current != nullptr)
            keys.push_back(flowtext::Utf8(panel->current->key));
        for (HintEntry* entry : panel->queue)
            keys.push_back(flowtext::Utf8(entry->key));
        return keys;
    }

    TipManager* m_Tips = nullptr;
};

// Adds a count of the claim events to the daily reward on a test clock. A test can thereby tell a
// claim that was refused from one that granted its reward without announcing it.
class DailyRewardTest : public DailyRewardClockTest
{
  protected:
    void SetUp() override
    {
        DailyRewardClockTest::SetUp();
        if (HasFatalFailure())
            return;
        // The event is static and outlives a fixture, while the handler below captures this.
        // Clearing first drops handlers of an earlier fixture, which would otherwise be called on
        // a destroyed object.
        m_Reward->Claimed.Clear();
        DailyReward::Claimed.Add([this] { ++m_Claims; });
    }
    // Collects a world piece of that name.
    void Collect(const char* pieceName) { m_Reward->CollectPiece(NewObject(pieceName)); }

    int m_Claims = 0;
};
} // namespace

TEST_F(TipTest, ATipIsSpawnedForRanksUpToItsLimitOnly)
{
    // A new player gets every tip at once.
    EXPECT_TRUE(IsActive("Tip Jump"));
    EXPECT_TRUE(IsActive("Tip Coins"));
    // The limit is inclusive: rank 15 still spawns all 14 templates, rank 16 none. Going back to
    // rank 1 shows that being over the limit leaves no lasting mark on a tip.
    for (const auto& [rank, spawned] : {std::pair{15, true}, std::pair{16, false}, std::pair{1, true}})
    {
        // Instances left from the previous rank would still be counted, so rank 16 could not show
        // 0.
        RemoveAllActive();
        RankTracker::Instance->Level = rank;
        m_Tips->SpawnDue();
        EXPECT_EQ(spawned ? 14u : 0u, m_Tips->active.size()) << rank;
    }
    // No limit: every rank.
    RemoveAllActive();
    // Rank 40 is above the limit of every template, so only the one whose limit is turned into -1
    // can spawn.
    RankTracker::Instance->Level = 40;
    (*m_Tips->templates)[0]->maxPlayerLevel = -1;
    m_Tips->SpawnDue();
    EXPECT_TRUE(IsActive("Tip Jump"));
    EXPECT_FALSE(IsActive("Tip Coins"));
}

TEST_F(TipTest, EveryTipAndHintCounterOfTheLevelHasItsTextInEachLanguage)
{
    LanguageManager* language = LanguageManager::Instance;
    ASSERT_TRUE(IsLive(language));
    for (const char* name : {GameConstants::kDefaultLanguage, "French", GameConstants::kShapedLanguage})
    {
        language->SetLanguage(flowtext::Str(name));
        for (int32_t i = 0; i < m_Tips->templates->GetLength(); ++i)
        {
            TipTrigger* trigger = (*m_Tips->templates)[i];
            ASSERT_NE(trigger->tipIds, nullptr);
            ASSERT_GT(trigger->tipIds->GetLength(), 0) << NameOf(trigger);
            for (int32_t e = 0; e < trigger->tipIds->GetLength(); ++e)
            {
                const std::string key = flowtext::Utf8((*trigger->tipIds)[e]->key);
                // The key in brackets, such as "[TIP_JUMP]", counts as having no text in that
                // language.
                EXPECT_NE(LanguageManager::Text(key), "[" + key + "]") << name << ": " << NameOf(trigger);
            }
        }
    }
    language->SetLanguage(flowtext::Str(GameConstants::kDefaultLanguage));
}

TEST_F(TipTest, AShownTipComesBackNoEarlierThanTwoRunsLater)
{
    // The wait may be any number from 2 to 10 and a round sees just one of them, hence several
    // rounds.
    for (int round = 0; round < 5; ++round)
    {
        // Looked up anew in each round, since Show takes the instance off the active list and the
        // countdown puts one back later.
        TipTrigger* jump = nullptr;
        for (TipTrigger* trigger : m_Tips->active)
            if (NameOf(trigger->get_gameObject()) == "Tip Jump")
                jump = trigger;
        ASSERT_NE(jump, nullptr) << round;
        HintPanel* panel = ClearedPanel();
        ASSERT_NE(panel, nullptr) << "the tip manager shows its tips on the level's hint panel";
        jump->Show();
        EXPECT_EQ((std::vector<std::string>{"TIP_JUMP"}), Shown(panel));
        EXPECT_FALSE(IsActive("Tip Jump"));
        const int32_t wait = Countdown("Tip Jump");
        EXPECT_GE(wait, 2);
        EXPECT_LE(wait, 10);
        int runs = 0;
        // The bound of 20 lies above the longest wait of 10. A tip that never returns then fails
        // the checks below instead of looping for ever.
        while (!IsActive("Tip Jump") && runs < 20)
        {
            m_Tips->CountDownAll();
            ++runs;
        }
        // The stored wait is exactly the number of countdowns: with a wait of 4 the tip is active
        // again after the fourth CountDownAll, not the fifth.
        EXPECT_EQ(wait, runs) << round;
        EXPECT_GE(runs, 2);
        Frame();
    }
    // A tip with two entries shows both, in order.
    TipTrigger* coins = nullptr;
    for (TipTrigger* trigger : m_Tips->active)
        if (NameOf(trigger->get_gameObject()) == "Tip Coins")
            coins = trigger;
    ASSERT_NE(coins, nullptr);
    HintPanel* panel = ClearedPanel();
    coins->Show();
    EXPECT_EQ((std::vector<std::string>{"TIP_COINS", "TIP_COINS_MORE"}), Shown(panel));
}

TEST_F(TipTest, WhileAScriptedStretchRunsAFiringTipShowsNothingAndStaysArmed)
{
    TipTrigger* trigger = m_Tips->active.front();
    ASSERT_TRUE(SequencePlacer::instance != nullptr);
    SequencePlacer::SetActive(true);
    HintPanel* panel = ClearedPanel();
    trigger->Show();
    EXPECT_TRUE(Shown(panel).empty());
    EXPECT_EQ(14u, m_Tips->active.size());
    // The counter staying at 0 is what keeps the tip armed: no wait was started, so it can fire
    // again once the stretch is over.
    EXPECT_EQ(0, Countdown(NameOf(trigger->get_gameObject()).c_str()));
    // The state is set through the class and not through an object of this test, so it is switched
    // off again here.
    SequencePlacer::SetActive(false);
}

TEST_F(TipTest, TwoTemplatesOfOneNameShareTheirCounterAndOneLiveInstance)
{
    RemoveAllActive();
    TipTrigger* first = NewBehaviour<TipTrigger>("Tip Twin");
    TipTrigger* second = NewBehaviour<TipTrigger>("Tip Twin");
    m_Tips->templates = scripthost::NewArrayOf<TipTrigger*>(&scripthost::ClassOf<TipTrigger>(), 2);
    (*m_Tips->templates)[0] = first;
    (*m_Tips->templates)[1] = second;
    // The first template spawns its instance; the second then finds a live one of the same name
    // and adds none.
    m_Tips->SpawnDue();
    EXPECT_EQ(1u, m_Tips->active.size());
    m_Tips->CountDownAll();
    // Each template lowers the shared counter once, so a single CountDownAll takes it from 0
    // through -1 to -2.
    EXPECT_EQ(-2, Countdown("Tip Twin"));
    EXPECT_EQ(1u, m_Tips->active.size());
    m_Tips->ResetAll();
    EXPECT_EQ(0, Countdown("Tip Twin"));
}

TEST_F(DailyRewardTest, AClaimStoredYesterdayContinuesTheStreakWithTheClampedReward)
{
    struct Case
    {
        int32_t yesterday;
        int32_t day;
        const char* reward;
        int32_t coins;
    };
    // The day is yesterday's stored value plus one. Day 1 gives 100 coins and day 5 gives 500; day
    // 10 lies past the end of the rewards and gets the last one, again 500.
    for (const Case& c :
         {Case{0, 1, "Daily Coins 100", 100}, Case{4, 5, "Daily Coins 500", 500}, Case{9, 10, "Daily Coins 500", 500}})
    {
        // The previous case's claim stored today's key, and with it in place the day would count
        // as taken.
        GameStateStore::DeleteKey(DailyReward::TodayKey());
        GameStateStore::SetInt(KeyFor(1), c.yesterday);
        EXPECT_EQ(c.day, DailyReward::GetDayIndex()) << c.yesterday;
        ASSERT_NE(m_Reward->GetReward(), nullptr);
        EXPECT_EQ(c.reward, NameOf(m_Reward->GetReward()));
        // Nothing is left to wait for while today's reward is still unclaimed.
        EXPECT_EQ(0, DailyReward::GetTimeUntilNextDay());
        StandInCallLog::Clear();
        m_Claims = 0;
        const int32_t coins = GameStateStore::GetCurrency(0);
        m_Reward->Claim();
        // A claim stores its day number under today's key, which is the value the next day's
        // streak continues from.
        EXPECT_EQ(c.day, GameStateStore::GetInt(DailyReward::TodayKey()));
        // The reward is a coin pack: granting it adds its coins.
        EXPECT_EQ(coins + c.coins, GameStateStore::GetCurrency(0)) << c.reward;
        // The reward message shows the reward's display, whose count is the pack's amount.
        EXPECT_EQ("x" + std::to_string(c.coins), RewardModelCount(m_Reward)) << c.reward;
        EXPECT_EQ(1, m_Claims);
        // Taken today: a second claim does nothing.
        StandInCallLog::Clear();
        m_Reward->Claim();
        EXPECT_EQ(coins + c.coins, GameStateStore::GetCurrency(0)) << c.reward;
        EXPECT_EQ(1, m_Claims);
    }
    // Fourteen hours to midnight.
    EXPECT_EQ(14 * 3600 * DateTime::kTicksPerSecond, DailyReward::GetTimeUntilNextDay());
    EXPECT_EQ("14:00:00", DailyReward::GetCountdownText());
    m_Reward->Refresh();
    EXPECT_EQ(nullptr, m_Reward->GetGift());
}

TEST_F(DailyRewardTest, ASkippedDayStartsAgainAtDayZeroAndCollectingEveryPieceClaimsIt)
{
    // The last claim is two days old and yesterday has none, so the streak restarts at 0 instead
    // of going on to 7.
    GameStateStore::SetInt(KeyFor(2), 6);
    m_Reward->Refresh();
    EXPECT_EQ(0, DailyReward::GetDayIndex());
    DailyGift* gift = m_Reward->GetGift();
    ASSERT_TRUE(IsLive(gift));
    EXPECT_EQ(3u, DailyGift::GetClosedPieceObjects(gift).size());
    Collect("Gift Piece Scarf");
    EXPECT_EQ(2u, DailyGift::GetClosedPieceObjects(gift).size());
    // The gift hint is queued on the banner (which presents nothing while it is off, at the menu).
    auto* banner = dynamic_cast<NotificationBanner*>(m_Reward->banner);
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->IsQueued(dynamic_cast<BannerMessage*>(m_Reward->giftHint)));
    Collect("Gift Piece Hat");
    // Two of three pieces are not enough; the claim comes with the piece that leaves none closed.
    EXPECT_EQ(0, m_Claims);
    const int32_t coins = GameStateStore::GetCurrency(0);
    Collect("Gift Piece Boots");
    EXPECT_EQ(1, m_Claims);
    EXPECT_EQ(0, GameStateStore::GetInt(DailyReward::TodayKey()));
    EXPECT_EQ(coins + 50, GameStateStore::GetCurrency(0)) << "day 0's reward, Daily Coins 50";
    // The reward message, filled with the reward, is queued after the hint (which is queued once).
    EXPECT_EQ("x50", RewardModelCount(m_Reward));
    ASSERT_EQ(2u, banner->GetQueue().size());
    EXPECT_EQ(m_Reward->rewardMessage, banner->GetQueue().back());
    // The gift's removal is checked after a frame has passed, not straight after the last piece.
    Frame();
    EXPECT_FALSE(IsLive(gift));
}

TEST_F(DailyRewardTest, APieceNameMatchingTwoClosedEntriesOpensBoth)
{
    DailyGift* gift = NewBehaviour<DailyGift>("Two Hats");
    gift->pieces = scripthost::NewArrayOf<ZorvaEngine::GameObject*>(&scripthost::ClassOf<ZorvaEngine::GameObject>(), 3);
    (*gift->pieces)[0] = NewObject("Hat");
    (*gift->pieces)[1] = NewObject("Hat");
    (*gift->pieces)[2] = NewObject("Boots");
    // The pieces were assigned after the behaviour was created, so Awake is called by hand to take
    // them in.
    gift->Awake();
    // The collected object is a third one, equal to the entries only in name: matching goes by
    // name, not by identity.
    gift->OpenMatching(NewObject("Hat"));
    const std::vector<ZorvaEngine::GameObject*> closed = DailyGift::GetClosedPieceObjects(gift);
    ASSERT_EQ(1u, closed.size());
    EXPECT_EQ("Boots", NameOf(closed.front()));
    gift->OpenNext();
    EXPECT_TRUE(DailyGift::GetClosedPieceObjects(gift).empty());
}

TEST_F(DailyRewardTest, AClockOlderThanADayGivesNoDayNoGiftNoClaimAndThePlaceholder)
{
    ASSERT_TRUE(IsLive(m_Reward->GetGift())); // day 0 of a new player
    // With a current clock this would make today day 4, so the -1 below is due to the clock's age
    // alone.
    GameStateStore::SetInt(KeyFor(1), 3);
    // The second value lies two days before the first, beyond the one day that is still accepted.
    SetClock(kNow, kNow.ticks - 2 * DateTime::kTicksPerDay);
    EXPECT_EQ(-1, DailyReward::GetDayIndex());
    m_Reward->Refresh();
    EXPECT_EQ(nullptr, m_Reward->GetGift());
    EXPECT_EQ(GameConstants::kDailyRewardPlaceholder, DailyReward::GetCountdownText());
    const int32_t coins = GameStateStore::GetCurrency(0);
    m_Reward->Claim();
    EXPECT_FALSE(GameStateStore::HasKey(DailyReward::TodayKey()));
    EXPECT_EQ(coins, GameStateStore::GetCurrency(0));
    EXPECT_EQ(0, m_Claims);
}

TEST_F(DailyRewardTest, EmptyRewardsOrGiftsLogAnErrorSpawnNoGiftAndGrantNothing)
{
    DailyGift* gift = m_Reward->GetGift();
    ASSERT_TRUE(IsLive(gift));
    m_Reward->rewards = scripthost::NewArrayOf<Item*>(&scripthost::ClassOf<Item>(), 0);
    const int32_t coins = GameStateStore::GetCurrency(0);
    m_Reward->Claim();
    EXPECT_TRUE(ConsoleHas("The daily reward has no rewards"));
    EXPECT_EQ(coins, GameStateStore::GetCurrency(0));
    // The failed claim leaves today's key unwritten, so the day is not used up.
    EXPECT_FALSE(GameStateStore::HasKey(DailyReward::TodayKey()));
    EXPECT_EQ(0, m_Claims);

    // The existing gift has to go first, or Refresh would have no reason to spawn one and the last
    // check would find the old gift alive.
    ZorvaEngine::Object::DestroyImmediate(gift->get_gameObject());
    m_Reward->giftPrefabs = scripthost::NewArrayOf<DailyGift*>(&scripthost::ClassOf<DailyGift>(), 0);
    m_Reward->Refresh();
    EXPECT_TRUE(ConsoleHas("The daily reward has no gift prefabs"));
    EXPECT_FALSE(IsLive(m_Reward->GetGift()));
}

TEST_F(GameRunTest, DistanceMarkersShowTheirStepOrTheStoredBestRoundedUp)
{
    StartToMenu();
    ZorvaEngine::GameObject* prefab = m_Manager->bestMarkerPrefab;
    ASSERT_TRUE(IsLive(prefab));
    // Stored before the marker is placed, because the copy's label is read below without a
    // Refresh.
    GameStateStore::SetFloat(GameConstants::kBestDistanceKey, 1234.2f);
    auto place = [&](float x)
    {
        auto* copy = dynamic_cast<ZorvaEngine::GameObject*>(ZorvaEngine::Object::Instantiate(
            prefab, ZorvaEngine::Vector3(x, 0.0f, 0.0f), ZorvaEngine::Quaternion::get_identity()));
        return copy != nullptr ? copy->GetComponent<DistanceMarker>() : nullptr;
    };
    DistanceMarker* best = place(10.0f);
    ASSERT_NE(best, nullptr);
    // The best distance is rounded up, 1234.2 to 1235; the marker's own position of 10 plays no
    // part.
    EXPECT_EQ("1235 m", flowtext::Utf8(best->label->text));
    struct Case
    {
        float x;
        const char* text;
    };
    // Steps are 500 long and rounded down, also below zero: 1499 / 500 is 2.998, giving 2 and
    // "1000 m", while -1 / 500 is -0.002, giving -1 and "-500 m". Cutting off the fraction would
    // show 0 there.
    for (const Case& c : {Case{1499.0f, "1000 m"}, Case{-1.0f, "-500 m"}, Case{500.0f, "500 m"}, Case{0.0f, "0 m"}})
    {
        DistanceMarker* marker = place(c.x);
        ASSERT_NE(marker, nullptr);
        // The prefab's copies show the best distance, so the label is filled again after the mode
        // is changed.
        marker->showBest = false;
        marker->Refresh();
        EXPECT_EQ(c.text, flowtext::Utf8(marker->label->text)) << c.x;
    }
}

TEST_F(GameRunTest, TheMenusBestDistanceTakesTheUnitOfEachLanguageSwitchedTo)
{
    StartToMenu();
    GameStateStore::SetFloat(GameConstants::kBestDistanceKey, 1512.2f);
    DistanceMarker* best = nullptr;
    scripthost::ManagedArray* all = ZorvaEngine::Object::FindObjectsOfType(ZorvaEngine::TypeOf<DistanceMarker>());
    for (int32_t i = 0; all != nullptr && i < all->GetLength() && best == nullptr; ++i)
        if (auto* marker = dynamic_cast<DistanceMarker*>(all->At<scripthost::ManagedObject*>(i)); marker->showBest)
            best = marker;
    ASSERT_NE(best, nullptr);
    // The record was stored after the menu had come up, so the marker has to read it again.
    best->Refresh();
    // Arabic's unit differs from the others', so a label one language behind shows the wrong one.
    std::vector<std::string> shown;
    // Refresh is not called in this loop: the label must follow the language switch by itself.
    for (const char* language : {GameConstants::kShapedLanguage, GameConstants::kDefaultLanguage, "French"})
    {
        LanguageManager::Instance->SetLanguage(flowtext::Str(language));
        EXPECT_EQ(flowtext::FormatOne(LanguageManager::Text(GameConstants::kDistanceMarkerTextKey), "1513"),
                  flowtext::Utf8(best->label->text))
            << language;
        shown.push_back(flowtext::Utf8(best->label->text));
    }
    // Guards the check above: if both languages gave the same label, one that lagged behind would
    // go unnoticed.
    EXPECT_NE(shown[0], shown[1]);
    LanguageManager::Instance->SetLanguage(flowtext::Str(GameConstants::kDefaultLanguage));
}

TEST_F(GameRunTest, AnExcitedWobbleRocksHarderAndDecaysBackToRest)
{
    StartToMenu();
    Wobble* wobble = NewBehaviour<Wobble>("Sign");
    // Equal bounds leave one possible amplitude, so the numbers below are exact.
    wobble->minAmplitude = 3.0f;
    wobble->maxAmplitude = 3.0f;
    Frame(0.1);
    EXPECT_NEAR(3.0f, wobble->amplitude, 1e-5f);
    EXPECT_EQ(wobble->amplitude, wobble->restAmplitude);
    // The decay's first step runs at once.
    wobble->Excite(5.0f);
    // Excite adds 5 to the resting 3, and the decay takes off one unit per second: a first step of
    // 0.1 s would leave 7.9.
    EXPECT_NEAR(8.0f - ZorvaEngine::Time::get_deltaTime(), wobble->amplitude, 1e-5f);
    RunFor(2.5, 0.1);
    // After 2.5 s more, 8 - 2.5 = 5.5. The tolerance covers about one step of 0.1.
    EXPECT_NEAR(5.5f, wobble->amplitude, 0.15f);
    RunFor(3.0, 0.1);
    // Another 3 s would lead to 2.5, below the resting amplitude, so the decay has to stop at 3.
    EXPECT_NEAR(3.0f, wobble->amplitude, 0.11f);
    Frame(0.1);
    // The object rocks about its view axis by sin(t · amplitude) · amplitude degrees.
    const float t = ZorvaEngine::Time::get_time();
    const float z = wobble->get_transform()->get_rotation().get_eulerAngles().z;
    const float expected = std::sin(t * wobble->amplitude) * wobble->amplitude;
    // The expected angle can be negative while the one read back may lie in 0 to 360. Both are
    // brought into that range, so -2 and 358 compare as equal.
    EXPECT_NEAR(std::fmod(expected + 360.0f, 360.0f), std::fmod(z + 360.0f, 360.0f), 0.05f);
}
