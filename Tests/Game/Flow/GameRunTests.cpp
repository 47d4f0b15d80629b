// The game-state manager on level 0 as built, through the real player loop: a whole run with its states,
// score, distance, counters, analytics and screens; the refused start; leaving a run; the best marker; the
// background spawns; the continue offer; the press input.

#include "Game/Flow/Attachment.h"
#include "Game/Flow/GameConstants.h"
#include "Game/Progress/GameStateStore.h"
#include "Game/Progress/Stunts/StuntTracker.h"
#include "Game/UI/Screens/LeaderboardEntryPanel.h"
#include "Game/UI/Screens/RecordScreen.h"
#include "Game/UI/Screens/Transitions.h"
#include "Game/UI/Toolkit/Input/UICamera.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Game/World/SmallAnimators.h"
#include "Game/World/Terrain/PursuingHazard.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/Animation/Legacy/Animation.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"
#include "Tests/Game/Flow/GameRunTestSupport.h"

#include <algorithm>

TEST_F(GameRunTest, AScriptedRunGoesThroughEveryStateAndCountsItsResults)
{
    StartToMenu();
    // Start restarts the level: Resetting, then the menu with its music.
    ASSERT_GE(m_States.size(), 2u);
    EXPECT_EQ(m_States[m_States.size() - 2], static_cast<int>(State::Resetting));
    EXPECT_EQ(m_States.back(), static_cast<int>(State::Menu));
    EXPECT_TRUE(StandInCallLog::Has("Analytics.Report Launch Gameplay Slope"));
    // The level's terrain world is switched on and generating again.
    ASSERT_NE(m_World, nullptr);
    EXPECT_TRUE(m_World->get_enabled());
    EXPECT_FALSE(m_World->activeChunks.empty());
    EXPECT_EQ("Main Screen", TopScreen());
    EXPECT_TRUE(m_Manager->IsMainScreenShowing());
    EXPECT_FALSE(m_Manager->IsSummaryScreenShowing());

    m_States.clear();
    StandInCallLog::Clear();
    // A continue used in an earlier run; the run's start counts from none again.
    ZorvaEngine::PlayerPrefs::SetInt(flowtext::Str(GameConstants::kRespawnUseCountPreference), 2);
    EXPECT_FALSE(m_Character->IsAcknowledged());
    StartRun();
    EXPECT_EQ((std::vector<int>{static_cast<int>(State::Starting), static_cast<int>(State::Playing)}), m_States);
    EXPECT_EQ("HUD Screen", TopScreen());
    EXPECT_EQ(1u, StandInCallLog::Count("Analytics.Report RunStarted 1 1 Gameplay Slope"));
    // The level's stunt tracker starts the run's multiplier: 1, capped at the rank + 1.
    ASSERT_NE(StuntTracker::Live(), nullptr);
    EXPECT_EQ(1, StuntTracker::Live()->Multiplier);
    EXPECT_EQ(RankTracker::Instance->Level + 1, StuntTracker::Live()->MaxMultiplier);
    // The run's character, and the store's pre-run hook: the chosen items are acknowledged.
    EXPECT_EQ(m_Manager->characterItem, m_Character);
    EXPECT_TRUE(m_Character->IsAcknowledged());
    EXPECT_TRUE(m_Theme->IsAcknowledged());
    EXPECT_EQ(0, RespawnItem::GetUseCount());
    const ZorvaEngine::Vector3 spawned = Player::current->get_transform()->get_position();
    EXPECT_EQ(5.0f, spawned.x);
    EXPECT_EQ(2.0f, spawned.y);

    // 100.7 metres down the slope: 100 whole metres, one point each.
    Player::current->get_transform()->set_position(ZorvaEngine::Vector3(105.7f, 2.0f, 0.0f));
    Frame();
    EXPECT_EQ(100.0f, m_Manager->distance);
    EXPECT_EQ(100.0f, m_Manager->score);
    // Going back changes the distance but never the score.
    Player::current->get_transform()->set_position(ZorvaEngine::Vector3(95.0f, 2.0f, 0.0f));
    Frame();
    EXPECT_EQ(90.0f, m_Manager->distance);
    EXPECT_EQ(100.0f, m_Manager->score);
    Player::current->get_transform()->set_position(ZorvaEngine::Vector3(105.2f, 2.0f, 0.0f));
    Frame();
    EXPECT_EQ(110.0f, m_Manager->score);
    m_Manager->AddCoins(3);
    EXPECT_EQ(140.0f, m_Manager->score);
    EXPECT_EQ(140.0f, m_LastScore);
    EXPECT_EQ(3, m_Manager->coinsThisRun);
    EXPECT_EQ(3, GameStateStore::GetCurrency(0));
    RunFor(95.0, 0.25);
    const float runTime = m_Manager->runTime;
    EXPECT_GT(runTime, 94.0f);
    // The level's stunt detectors score the long ride too: the record carries the run's whole score.
    EXPECT_GE(m_Manager->score, 140.0f);

    // The player dies without a continue: the run is over.
    m_States.clear();
    StandInCallLog::Clear();
    GameCenterScript::Calls().clear();
    m_Manager->OnPlayerDied(Player::current);
    EXPECT_EQ((std::vector<int>{static_cast<int>(State::RunOver)}), m_States);
    EXPECT_EQ(3, GameStateStore::GetCounter(GameConstants::kCoinsCounter));
    EXPECT_EQ(ZorvaEngine::Mathf::RoundToInt(runTime / 60.0f),
              GameStateStore::GetCounter(GameConstants::kMinutesCounter));
    EXPECT_EQ(2, GameStateStore::GetCounter(GameConstants::kMinutesCounter));
    EXPECT_EQ(100, GameStateStore::GetCounter(GameConstants::kDistanceCounter));
    EXPECT_FLOAT_EQ(m_Manager->distance, GameStateStore::GetFloat(GameConstants::kBestDistanceKey))
        << "the first run's distance is the best";
    EXPECT_TRUE(StandInCallLog::Has("Analytics.Report RunEnded 3 1 Gameplay Slope"));
    EXPECT_TRUE(StandInCallLog::Has("Analytics.Report RunTime " +
                                    std::to_string(ZorvaEngine::Mathf::RoundToInt(runTime / 10.0f)) +
                                    " 1 Gameplay Slope"));
    // The first score on the board is the best: the result screen in best-score mode with its record.
    EXPECT_TRUE(m_Manager->isNewBest);
    EXPECT_EQ("Result Screen", TopScreen());
    auto* recordScreen = dynamic_cast<RecordScreen*>(m_Manager->resultScreen);
    ASSERT_NE(recordScreen, nullptr);
    ASSERT_TRUE(recordScreen->record);
    EXPECT_EQ(recordScreen->record->Name, "Player");
    EXPECT_EQ(recordScreen->record->Score, m_Manager->score);
    LeaderboardEntryPanel* entry = recordScreen->selectedPanel;
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->portraitMode, RecordScreen::kLocalRecord);
    EXPECT_TRUE(entry->group->IsShown());
    EXPECT_EQ(flowtext::Utf8(entry->nameLabel->GetText()), "Player");
    EXPECT_EQ(flowtext::Utf8(entry->scoreLabel->GetText()), screens::FormatScore(m_Manager->score));
    EXPECT_TRUE(m_Manager->IsSummaryScreenShowing());
    // The level's reporter of collected goals reports as the player is removed; the sign-in the social manager
    // asked for at start is still unanswered, so the run's request adds nothing; the friends' scores of the
    // board are asked for.
    EXPECT_EQ((std::vector<std::string>{"reportAchievement achievement.goals.collected 0.0",
                                        "retrieveScores true 2 1 5 board"}),
              GameCenterScript::Calls());
    EXPECT_FALSE(IsLive(Player::current));

    // Leaving from the results restarts the level; the menu comes back.
    m_States.clear();
    StandInCallLog::Clear();
    m_Manager->LeaveRun(1);
    EXPECT_EQ(State::Leaving, m_Manager->state);
    Frame();
    Frame();
    EXPECT_EQ((std::vector<int>{static_cast<int>(State::Leaving), static_cast<int>(State::Resetting),
                                static_cast<int>(State::Menu)}),
              m_States);
    EXPECT_EQ(1, m_Manager->runsThisSession);
    EXPECT_EQ(1, GameStateStore::GetCounter(GameConstants::kRunsCounter));
    EXPECT_EQ("Main Screen", TopScreen());
    EXPECT_FALSE(Menu()->IsInStack(static_cast<MenuScreen*>(m_Manager->hudScreen)));
    EXPECT_EQ(0.0f, m_Manager->score);
    EXPECT_EQ(0.0f, m_Manager->distance);
}

TEST_F(GameRunTest, ARefusedHudPushCancelsTheStart)
{
    StartToMenu();
    // The screen layer is in a long transition: it refuses the push.
    Menu()->screenLayer->transitionTimer = 1000.0f;
    StandInCallLog::Clear();
    m_Manager->BeginRun();
    EXPECT_EQ(State::Menu, m_Manager->state);
    EXPECT_TRUE(StandInCallLog::Calls().empty());
    EXPECT_EQ("Main Screen", TopScreen());
    RunFor(1.0);
    EXPECT_FALSE(IsLive(Player::current));
    EXPECT_EQ(State::Menu, m_Manager->state);
}

TEST_F(GameRunTest, LeavingARunFromTheRunMenuReportsOnlyQuitAndRestartAndAlwaysRestarts)
{
    struct Case
    {
        int option;
        const char* analytics; // null: none
        State after;
        const char* topScreen;
    };
    const Case cases[] = {
        {0, "Analytics.Report RunQuit 1 1 Gameplay Slope", State::Menu, "Main Screen"},
        {1, nullptr, State::Menu, "Main Screen"},
        {2, "Analytics.Report RunRestart 1 1 Gameplay Slope", State::Starting, "HUD Screen"},
        {3, nullptr, State::Menu, "Pause Screen"},
    };
    m_Theme->flashColour = ZorvaEngine::Color(0.25f, 0.5f, 0.75f, 1.0f);
    StartToMenu();
    for (const Case& c : cases)
    {
        if (m_Manager->state == State::Menu)
            StartRun();
        for (int i = 0; i < 5 && m_Manager->state != State::Playing; ++i)
            Frame();
        ASSERT_EQ(State::Playing, m_Manager->state) << c.option;
        ASSERT_TRUE(Menu()->Push(static_cast<MenuScreen*>(m_Manager->runMenuScreen)));
        StandInCallLog::Clear();
        Menu()->flash->tween = nullptr;
        m_Manager->LeaveRun(c.option);
        EXPECT_EQ(c.analytics != nullptr ? 1u : 0u, CallsStartingWith("Analytics.Report Run").size()) << c.option;
        if (c.analytics != nullptr)
        {
            EXPECT_TRUE(StandInCallLog::Has(c.analytics)) << c.option;
        }
        // The front end flashes the theme's colour: the flash's fade runs.
        EXPECT_NE(nullptr, Menu()->flash->GetTween()) << c.option;
        Frame();
        Frame();
        EXPECT_EQ(c.after, m_Manager->state) << c.option;
        EXPECT_EQ(c.topScreen, TopScreen()) << c.option;
        EXPECT_FALSE(m_Manager->restartImmediately && m_Manager->state == State::Menu) << c.option;
    }
    EXPECT_TRUE(m_Manager->IsPauseScreenShowing());
}

TEST_F(GameRunTest, OnlyAStoredBestAboveZeroQueuesTheBestMarkerAtItsCeiling)
{
    struct Case
    {
        float best;
        int32_t requestX; // 0: none
    };
    const Case cases[] = {{-3.0f, 0}, {0.0f, 0}, {12.2f, 13}};
    StartToMenu();
    for (const Case& c : cases)
    {
        GameStateStore::SetFloat(GameConstants::kBestDistanceKey, c.best);
        m_Manager->Restart();
        Frame();
        ASSERT_EQ(State::Menu, m_Manager->state);
        // The marker's request waits beyond the view (the camera stands at the start); the level's own
        // initial request may have been placed already.
        std::vector<PlacementRequest*> markers;
        for (PlacementRequest* request : m_Placement->requests)
            if (request->set != nullptr && request->set == m_Manager->bestMarkerSet)
                markers.push_back(request);
        ASSERT_EQ(c.requestX != 0 ? 1u : 0u, markers.size()) << c.best;
        if (c.requestX == 0)
            continue;
        EXPECT_EQ(c.requestX, markers.front()->x);
        EXPECT_EQ(0, markers.front()->flags);
        // The request keeps its one-prefab set.
        ASSERT_EQ(1, markers.front()->set->prefabs->GetLength());
        EXPECT_EQ("Best Marker", NameOf((*markers.front()->set->prefabs)[0]));
    }
}

TEST_F(GameRunTest, BackgroundSetsSpawnInTheMenuWithTheirFlagsAndAnEmptyListNeverSpawns)
{
    StartToMenu();
    ASSERT_TRUE(m_Manager->backgroundSets != nullptr && m_Manager->backgroundSets->GetLength() == 1);
    SpawnSet* trees = (*m_Manager->backgroundSets)[0];
    ZorvaEngine::GameObject* tree = (*trees->prefabs)[0];
    int32_t spawned = 0;
    const auto counter = ObjectPool::spawned.Add(
        [&](ZorvaEngine::GameObject* object)
        {
            if (flowtext::Utf8(object->get_name()).rfind(flowtext::Utf8(tree->get_name()), 0) == 0)
                ++spawned;
        });
    RunFor(12.0, 0.25);
    EXPECT_GT(spawned, 0);

    for (const bool noList : {true, false})
    {
        m_Manager->backgroundSets =
            noList ? nullptr : scripthost::NewArrayOf<SpawnSet*>(&scripthost::ClassOf<SpawnSet>(), 0);
        spawned = 0;
        RunFor(30.0, 0.5);
        EXPECT_EQ(0, spawned);
    }
    ObjectPool::spawned.Remove(counter);
}

TEST_F(GameRunTest, TheContinueScreenIsOfferedOnlyWhenCurrencyFiveCoversItsCost)
{
    // The first continue item of the group is the one offered; its price is the first of its list.
    auto* other = NewBehaviour<CurrencyPackItem>("Not A Continue");
    auto* continueItem = NewBehaviour<RespawnItem>("Continue");
    continueItem->CurrencyKind = GameConstants::kContinueCurrencyKind;
    continueItem->prices = scripthost::NewArrayOf<int32_t>(&scripthost::ClassOf<int32_t>(), 2);
    (*continueItem->prices)[0] = 5;
    (*continueItem->prices)[1] = 7;
    SetGroupItems(GameConstants::kContinueGroupId, {other, continueItem});
    StartToMenu();
    struct Case
    {
        int32_t currency;
        bool offered;
    };
    int32_t held = 0;
    for (const Case& c : {Case{4, false}, Case{5, true}, Case{9, true}})
    {
        GameStateStore::AddCurrency(GameConstants::kContinueCurrencyKind, c.currency - held);
        held = c.currency;
        if (m_Manager->state != State::Playing)
        {
            if (m_Manager->state != State::Menu)
            {
                m_Manager->LeaveRun(1);
                Frame();
                Frame();
            }
            StartRun();
        }
        // A stale price: the offer refreshes it first.
        continueItem->CurrentPrice = 0;
        m_Manager->OnPlayerDied(Player::current);
        EXPECT_EQ(5, continueItem->CurrentPrice) << c.currency;
        EXPECT_EQ(c.offered, TopScreen() == "Continue Screen") << c.currency;
        EXPECT_EQ(c.offered ? State::Playing : State::RunOver, m_Manager->state) << c.currency;
        if (c.offered)
        {
            // Declined: the continue screen ends the run.
            m_Manager->EndRun(Player::current);
            EXPECT_EQ(State::RunOver, m_Manager->state);
        }
    }
}

TEST_F(GameRunTest, TwoPointersPressTheSkierOnceAndReleaseItWithTheLast)
{
    StartToMenu();
    StartRun();
    int pressed = 0;
    m_Manager->Pressed.Add([&](Player*) { ++pressed; });
    Skier* skier = dynamic_cast<PlayerSkier*>(Player::current)->GetSkier();
    ASSERT_NE(skier, nullptr);
    Toolkit::UICamera::activePointerId = 0;
    m_Manager->OnPressChanged(true);
    EXPECT_EQ(1.0f, Player::current->GetInput());
    EXPECT_EQ(1.0f, skier->jumpPressed) << "the press reached the skier as a jump press";
    skier->jumpPressed = 0.0f;
    Toolkit::UICamera::activePointerId = 1;
    m_Manager->OnPressChanged(true);
    m_Manager->OnPressChanged(false);
    EXPECT_EQ(1.0f, Player::current->GetInput());
    EXPECT_EQ(0.0f, skier->jumpPressed) << "the second pointer pressed nothing new";
    EXPECT_EQ(1 << 3, m_Manager->pressMask);
    Toolkit::UICamera::activePointerId = 0;
    m_Manager->OnPressChanged(false);
    EXPECT_EQ(0.0f, Player::current->GetInput());
    EXPECT_EQ(1, pressed);
    // Bits wrap at 32.
    m_Manager->SetPressBit(true, 35);
    EXPECT_EQ(1 << 3, m_Manager->pressMask);
    m_Manager->SetPressBit(false, 3);
    EXPECT_EQ(0, m_Manager->pressMask);
    Toolkit::UICamera::activePointerId = 0;
}

TEST_F(GameRunTest, PausingStopsTimeAndResumingOnlyLeavesThePausedState)
{
    StartToMenu();
    m_Manager->SetPaused(false);
    EXPECT_EQ(State::Menu, m_Manager->state);
    EXPECT_EQ(1.0f, ZorvaEngine::Time::get_timeScale());
    StartRun();
    m_Manager->SetPaused(true);
    EXPECT_EQ(State::Paused, m_Manager->state);
    EXPECT_EQ(0.0f, ZorvaEngine::Time::get_timeScale());
    m_Manager->ShowPauseScreen(true);
    EXPECT_TRUE(m_Manager->IsPauseScreenShowing());
    m_Manager->ShowPauseScreen(false);
    EXPECT_EQ("HUD Screen", TopScreen());
    m_Manager->SetPaused(false);
    EXPECT_EQ(State::Playing, m_Manager->state);
    EXPECT_EQ(1.0f, ZorvaEngine::Time::get_timeScale());
    // Scores with an empty label change the total but are not announced.
    int announced = 0;
    m_Manager->ScoreAdded.Add([&](float, int32_t, scripthost::ManagedString*) { ++announced; });
    m_Manager->AddScore(5.0f, 2, flowtext::Str(""));
    m_Manager->AddScore(1.0f, 1, flowtext::Str("Flip"));
    EXPECT_EQ(1, announced);
    EXPECT_EQ(11.0f, m_Manager->score);

    // Coins are announced once a frame while they changed.
    std::vector<int32_t> coins;
    m_Manager->CoinsChanged.Add([&](int32_t n) { coins.push_back(n); });
    m_Manager->AddCoins(2);
    m_Manager->AddCoins(1);
    Frame();
    Frame();
    EXPECT_EQ((std::vector<int32_t>{3}), coins);

    // The application pausing during play opens the run menu; in the menu it does nothing.
    StandInCallLog::Clear();
    m_Manager->OnApplicationPause(true);
    EXPECT_EQ("Run Menu Screen", TopScreen());
    m_Manager->LeaveRun(1);
    Frame();
    Frame();
    ASSERT_EQ(State::Menu, m_Manager->state);
    m_Manager->OnApplicationPause(true);
    EXPECT_EQ("Main Screen", TopScreen());
}

namespace
{
// The pooled copies of a prefab (named like it) in play at the position.
int CopiesAt(const char* prefabName, ZorvaEngine::Vector3 position)
{
    int count = 0;
    scripthost::ManagedArray* all =
        ZorvaEngine::Object::FindObjectsOfType(ZorvaEngine::TypeOf<ZorvaEngine::Transform>());
    for (int32_t i = 0; all != nullptr && i < all->GetLength(); ++i)
        if (auto* transform = dynamic_cast<ZorvaEngine::Transform*>(all->At<scripthost::ManagedObject*>(i)))
            if (flowtext::Utf8(transform->get_gameObject()->get_name()) == prefabName &&
                transform->get_gameObject()->get_activeInHierarchy() &&
                ZorvaEngine::Vector3::Distance(transform->get_position(), position) < 1e-4f)
                ++count;
    return count;
}
} // namespace

TEST_F(GameRunTest, BeginRunAttachesTheGiftAtTheStartAfterItsDelayUnlessTheCharacterAlreadyWearsIt)
{
    ZorvaEngine::GameObject* scarf = NewObject("Scarf");
    scarf->AddComponent<Attachment>()->attachmentName = flowtext::Str("Scarf");
    scarf->get_transform()->set_position(ZorvaEngine::Vector3(500.0f, 500.0f, 0.0f));
    auto* gift = NewBehaviour<AttachmentItem>("Gift");
    gift->attachmentPrefab = scarf;
    gift->delay = 0.5f;
    SetGroupItems(GameConstants::kAttachmentGroupId, {gift});
    ZorvaEngine::GameObject* preview = NewObject("Preview");
    preview->get_transform()->set_position(ZorvaEngine::Vector3(500.0f, 500.0f, 0.0f));
    m_Character->previewOffset = ZorvaEngine::Vector3(1.0f, 0.0f, 0.0f);
    m_Character->previewDelay = 0.1f;
    m_Character->spawnDelay = 0.3f;
    auto names = [](std::vector<const char*> list)
    {
        auto* array = scripthost::NewArrayOf<scripthost::ManagedString*>(
            &scripthost::ClassOf<scripthost::ManagedString>(), static_cast<int32_t>(list.size()));
        for (size_t i = 0; i < list.size(); ++i)
            (*array)[static_cast<int32_t>(i)] = flowtext::Str(list[i]);
        return array;
    };
    struct Case
    {
        bool characterPrefab;
        bool hasNameList; // the asset's attachment-name list exists
        std::vector<const char*> attachmentNames;
        bool attached;
    };
    const ZorvaEngine::Vector3 start = m_Theme->startPosition;
    StartToMenu();
    const Case cases[] = {{true, false, {}, false},
                          {true, true, {"Hat"}, true},
                          {true, true, {"Hat", "Scarf"}, false},
                          {false, false, {}, true}};
    int attachedSoFar = 0;
    for (const Case& c : cases)
    {
        m_Character->prefab = c.characterPrefab ? preview : nullptr;
        // Made here: the character's field is what keeps the list from the collector.
        m_Character->attachmentNames = c.hasNameList ? names(c.attachmentNames) : nullptr;
        m_Manager->BeginRun();
        // The preview stands beside the start until the player comes.
        Frame(0.2);
        EXPECT_EQ(c.characterPrefab ? 1 : 0, CopiesAt("Preview", start + m_Character->previewOffset));
        RunFor(0.2, 0.1);
        ASSERT_EQ(State::Playing, m_Manager->state);
        EXPECT_EQ(attachedSoFar, CopiesAt("Scarf", start));
        // A collection while the attachment waits keeps its closure.
        scripthost::Heap::Collect();
        RunFor(0.3, 0.1);
        attachedSoFar += c.attached ? 1 : 0;
        EXPECT_EQ(attachedSoFar, CopiesAt("Scarf", start)) << c.characterPrefab;
        EXPECT_EQ(0, CopiesAt("Preview", start + m_Character->previewOffset));
        m_Manager->LeaveRun(1);
        Frame();
        Frame();
        ASSERT_EQ(State::Menu, m_Manager->state);
    }
}

TEST_F(GameRunTest, AMissingGiftOnlyLogsAndTheGoalsArePresentedOnceTheRunPlays)
{
    auto* tracker = NewBehaviour<AchievementTracker>("Tracker");
    GoalListPanel* panel = goaltest::NewPanel("Goal Panel", false);
    tracker->goalPanel = panel;
    Achievement* goal = goaltest::NewGoal("Goal Open", "An open goal");
    // A scripted stretch that stays active through the run: its second entry waits far beyond the view.
    ASSERT_TRUE(SequencePlacer::instance != nullptr);
    auto* entries = scripthost::NewArrayOf<SequenceEntry*>(&scripthost::ClassOf<SequenceEntry>(), 2);
    for (int32_t i = 0; i < 2; ++i)
    {
        (*entries)[i] = scripthost::Heap::New<SequenceEntry>(&scripthost::ClassOf<SequenceEntry>());
        (*entries)[i]->prefab = NewObject("Scripted Arch");
    }
    (*entries)[1]->gap = 100000;
    SequencePlacer::instance->entries = entries;
    // The gift group offers nothing to choose.
    SetGroupItems(GameConstants::kAttachmentGroupId, {});
    StartToMenu();
    struct Case
    {
        int32_t presentedPreference;
        bool scripted;
        int32_t activeGoals;
        bool presented;
    };
    for (const Case& c :
         {Case{0, false, 1, true}, Case{1, false, 1, false}, Case{0, true, 1, false}, Case{0, false, 0, false}})
    {
        ZorvaEngine::PlayerPrefs::SetInt(flowtext::Str(GameConstants::kGoalsPresentedPreference),
                                         c.presentedPreference);
        // Points collected before, and the active goals of the case.
        tracker->CollectedCount = 5;
        tracker->ActiveGoals.assign(static_cast<size_t>(c.activeGoals), goal);
        SequencePlacer::SetActive(c.scripted);
        StandInCallLog::Clear();
        panel->group->shown = false;
        StartRun();
        EXPECT_EQ(c.presented, panel->group->IsShown());
        EXPECT_TRUE(ConsoleHas(GameConstants::kMissingAttachmentMessage));
        m_Manager->LeaveRun(1);
        Frame();
        Frame();
        // Leaving (state 6) clears the scripted stretch's flag.
        EXPECT_FALSE(SequencePlacer::IsActive());
    }
}

TEST_F(GameRunTest, EveryRunGroundsLevelZerosPursuingHazardBehindTheStartAndClearingTheRunRemovesIt)
{
    StartToMenu();
    EXPECT_EQ(nullptr, PursuingHazard::Live());
    StartRun();
    PursuingHazard* hazard = PursuingHazard::Live();
    ASSERT_NE(hazard, nullptr) << "the level's run-start prefab";
    EXPECT_EQ("Pursuit Band", NameOf(hazard->trailMaterial));
    ASSERT_NE(hazard->debrisPrefab, nullptr);
    EXPECT_EQ("Hazard Debris", NameOf(hazard->debrisPrefab->get_gameObject()));
    ASSERT_NE(hazard->stages, nullptr);
    EXPECT_EQ(2, hazard->stages->GetLength());
    ASSERT_NE(hazard->visual, nullptr);
    const ZorvaEngine::Vector3 at = hazard->get_transform()->get_position();
    EXPECT_LT(at.x, Player::current->get_transform()->get_position().x - 100.0f) << "behind the start";
    float ground = 0.0f;
    ASSERT_TRUE(m_World->SampleGround(at.x, ground));
    EXPECT_NEAR(ground, at.y, 1.0f) << "on the slope";
    // The visual's legacy Animation, read from the level's files, plays its one clip "Swell" from the start.
    ASSERT_NE(hazard->animation, nullptr);
    auto* swell = ScriptingObjectToObject<::Animation>(hazard->animation);
    ASSERT_NE(swell, nullptr);
    EXPECT_EQ("Pursuit Visual", NameOf(hazard->animation->get_gameObject()));
    EXPECT_EQ(1, swell->GetClipCount());
    EXPECT_TRUE(swell->IsPlaying("Swell"));
    EXPECT_TRUE(swell->IsInUpdateList());
    ASSERT_NE(hazard->animationState, nullptr);
    ::Transform* visual = swell->GetGameObjectPtr()->GetTransformPtr();
    for (int frame = 0; frame < 10; ++frame)
        Frame(0.05);
    EXPECT_GT(hazard->get_transform()->get_position().x, at.x) << "it chases the player";

    // 600 metres down the slope the first stage's animation time has grown; in each frame the hazard scrubs the
    // clip there and the playing state moves on by the frame in the component's update, after Update, which
    // samples it: the visual's scale is the clip's (1 to 1.5 over the stages' two seconds) at the state's time.
    Player::current->get_transform()->set_position(ZorvaEngine::Vector3(605.0f, 2.0f, 0.0f));
    Frame(0.05);
    Frame(0.05);
    EXPECT_NEAR(0.6f, hazard->animationTime, 0.01f) << "600 of the first stage's 1000 metres";
    const float stateTime = hazard->animationState->get_time();
    EXPECT_NEAR(hazard->animationTime + 0.05f, stateTime, 1e-3f);
    const Vector3f scale = visual->GetLocalScale();
    EXPECT_NEAR(1.0f + 0.25f * stateTime, scale.x, 1e-3f);
    EXPECT_NEAR(scale.x, scale.y, 1e-5f);
    EXPECT_NEAR(scale.x, scale.z, 1e-5f);
    m_Manager->ResetLevel();
    Frame();
    EXPECT_EQ(nullptr, PursuingHazard::Live());
}

// The hazard throws a piece of debris every one to five seconds; each goes once it has flown its lifetime, during
// the run and after it, so the pieces never pile up.
TEST_F(GameRunTest, TheHazardsDebrisGoesOnceItHasFlownItsLifetime)
{
    StartToMenu();
    StartRun();
    PursuingHazard* hazard = PursuingHazard::Live();
    ASSERT_NE(hazard, nullptr);
    ASSERT_NE(hazard->debrisPrefab, nullptr);
    auto* lifetime = hazard->debrisPrefab->get_gameObject()->GetComponent<TimedDespawn>();
    ASSERT_NE(lifetime, nullptr) << "the debris prefab ends itself";
    EXPECT_GT(lifetime->delay, 0.0f);
    const auto live = []
    {
        scripthost::ManagedArray* all = ZorvaEngine::Object::FindObjectsOfType(ZorvaEngine::TypeOf<HazardDebris>());
        return all != nullptr ? all->GetLength() : 0;
    };
    // Pieces thrown at least a second apart, each living `delay` seconds: never more than delay + 1 at once.
    const int most = static_cast<int>(lifetime->delay) + 1;
    int seen = 0;
    for (int frame = 0; frame < 600; ++frame)
    {
        Frame(0.05);
        seen = std::max(seen, live());
        ASSERT_LE(live(), most) << "frame " << frame;
    }
    EXPECT_GT(seen, 0) << "the hazard threw debris";
    m_Manager->ResetLevel();
    for (double t = 0.0; t < lifetime->delay + 0.5; t += 0.05)
        Frame(0.05);
    EXPECT_EQ(0, live()) << "no debris outlives the run";
}
