#pragma once
// The game-run tests' fixture: the player started on level 0 as the content builder writes it (its game
// manager, menu manager and screens, tips, daily reward, follow camera and item store), with a profile in the
// game-state store, the store's character group holding a character item that spawns a test skier (a skiing
// form without a motor), and the store's first theme (chosen when the game starts; its colour is what the
// front end flashes) starting runs at (5, 2). Analytics reports go to the stand-ins' call log, which is
// collected with every state change.

#include "Game/Flow/DailyReward.h"
#include "Game/Flow/FollowCamera.h"
#include "Game/Flow/GameConstants.h"
#include "Game/Flow/PlayerItems.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/Flow/ThemeItems.h"
#include "Game/Flow/Tips.h"
#include "Game/Player/CircleCollider.h"
#include "Game/Player/PlayerSkier.h"
#include "Game/Player/PlayerSkierFrozen.h"
#include "Game/Player/Skier.h"
#include "Game/Progress/Achievements/AchievementTracker.h"
#include "Game/Progress/ItemStore.h"
#include "Game/UI/Screens/MenuManager.h"
#include "Game/UI/Screens/Transitions.h"
#include "Game/World/Terrain/PlacementManager.h"
#include "Game/World/Terrain/SequencePlacer.h"
#include "Game/World/Terrain/StandIns/StandInCallLog.h"
#include "Game/World/Terrain/TerrainWorld.h"
#include "Game/World/WorldClasses.h"
#include "Platform/ScriptHost/UtcDateTime.h"
#include "Tests/Game/Flow/FlowTestSupport.h"
#include "Tests/Game/Flow/GoalTestSupport.h"
#include "Tests/Game/Flow/RecordingAnalytics.h"
#include "Tests/Game/Plugins/GameNetwork/GameCenterRecording.h"

#include <memory>
#include <string>
#include <vector>

// The game network binding's recorded calls that start with the prefix, in order.
inline std::vector<std::string> GameNetworkCallsStartingWith(const std::string& prefix)
{
    std::vector<std::string> found;
    for (const std::string& call : GameCenterScript::Calls())
        if (call.rfind(prefix, 0) == 0)
            found.push_back(call);
    return found;
}

class GameRunTest : public FlowPlayerTest
{
  protected:
    using State = SlopeGameManager::State;

    bool KeepsGameManager() const override { return true; }

    void SetUp() override
    {
        FlowPlayerTest::SetUp();
        if (HasFatalFailure())
            return;
        ZorvaEngine::PlayerPrefs::DeleteAll();
        MarkFirstRunSeen();
        GameStateStore::SetLocalProfile(std::make_unique<Tumblecrest::Profile>("RunTest"));
        m_Manager = SlopeGameManager::Live();
        ASSERT_NE(m_Manager, nullptr) << "level 0 has no game manager";
        m_Manager->StateChanged.Add([this](State s) { m_States.push_back(static_cast<int>(s)); });
        m_Manager->ScoreChanged.Add([this](float total, bool) { m_LastScore = total; });

        // The level's own terrain world on layer 0.
        m_World = TerrainWorld::Get(0);
        // The level's main placement manager.
        m_Placement = PlacementManager::Instance;
        RecordingAnalyticsSink::Install();
        // The level's item store; its groups choose their items when the game starts.
        m_Store = ItemStore::Live();
        ASSERT_NE(m_Store, nullptr) << "level 0 has no item store";
        ItemGroup* themes = m_Store->FindGroup(GameConstants::kThemeGroupId);
        m_Theme = themes != nullptr ? dynamic_cast<ThemeItem*>(themes->At(0)) : nullptr;
        ASSERT_TRUE(m_World != nullptr && m_Placement != nullptr && m_Theme != nullptr);
        m_Theme->startPosition = ZorvaEngine::Vector3(5.0f, 2.0f, 0.0f);
        m_Theme->leaderboardId = flowtext::Str("board");

        // A skiing form without a motor that the tests place by hand. Its skier takes the input but is switched
        // off: this prefab is a live object, and the run's clean-up hands every enabled skier to the pool.
        ZorvaEngine::GameObject* skierPrefab = NewObject("Test Skier");
        skierPrefab->AddComponent<Skier>()->set_enabled(false);
        skierPrefab->AddComponent<PlayerSkier>();
        m_Character = NewBehaviour<CharacterItem>("Skier Character");
        m_Character->asset = skierPrefab;
        SetGroupItems(GameConstants::kCharacterGroupId, {m_Character});
        ASSERT_NE(MenuManager::Live(), nullptr) << "level 0 has no menu manager";
    }

    // The group's items become these (the group comes to be when the level has none of the id); its choice
    // is made again at the next refresh.
    ItemGroup* SetGroupItems(const char* id, std::vector<Item*> items)
    {
        ItemGroup* group = nullptr;
        for (int32_t i = 0; m_Store->Groups != nullptr && i < m_Store->Groups->GetLength(); ++i)
            if (ItemGroup* each = (*m_Store->Groups)[i]; flowtext::Utf8(each->Id) == id)
                group = each;
        if (group == nullptr)
            group = m_Store->AddGroup(ItemGroup::Create(id));
        group->Items = scripthost::NewArrayOf<Item*>(&scripthost::ClassOf<Item>(), static_cast<int32_t>(items.size()));
        for (size_t i = 0; i < items.size(); ++i)
            (*group->Items)[static_cast<int32_t>(i)] = items[i];
        group->Applied = -1;
        return group;
    }

    // The first frames: the manager starts, restarts the level and reaches the menu.
    void StartToMenu()
    {
        Frame();
        Frame();
        ASSERT_EQ(m_Manager->state, State::Menu) << ConsoleText();
    }

    // From the menu to a live run with the skier spawned.
    void StartRun()
    {
        m_Manager->BeginRun();
        ASSERT_EQ(m_Manager->state, State::Starting);
        for (int i = 0; i < 5 && m_Manager->state != State::Playing; ++i)
            Frame();
        ASSERT_EQ(m_Manager->state, State::Playing);
        ASSERT_TRUE(IsLive(Player::current));
    }

    // One frame of a scripted ride along the slope: the rider is put back on the script's path at x + speed x
    // step, just above the ground and moving on along it, so its own steps still find the ground under it
    // (landings, slides and their ends); a frozen skier is tapped free with a press every fourth frame.
    void RideFrame(Player* rider, float& x, int frame, float speed, double step)
    {
        x += speed * static_cast<float>(step);
        float ground = 0.0f;
        if (!m_World->SampleGround(x, ground))
            ground = rider->get_transform()->get_position().y - 0.5f;
        if (CircleCollider* motor = rider->GetMotor(); IsLive(motor))
        {
            motor->Teleport({x, ground + motor->radius + 0.05f, 0.0f});
            motor->velocity = ZorvaEngine::Vector3(speed, 0.0f, 0.0f);
        }
        else
            rider->get_transform()->set_position({x, ground + 0.5f, 0.0f});
        if (dynamic_cast<PlayerSkierFrozen*>(rider) != nullptr)
            m_Manager->SetPressed(frame % 4 == 0);
        else if (frame % 4 == 1)
            m_Manager->SetPressed(false);
        Frame(step);
    }

    static MenuManager* Menu() { return MenuManager::Live(); }
    std::string TopScreen()
    {
        MenuScreen* top = Menu() != nullptr ? Menu()->GetCurrentScreen() : nullptr;
        return top != nullptr ? NameOf(top->get_gameObject()) : std::string("null");
    }
    // The call-log lines that begin so, in order.
    static std::vector<std::string> CallsStartingWith(const std::string& prefix)
    {
        return StandInCallLog::StartingWith(prefix);
    }

    SlopeGameManager* m_Manager = nullptr;
    TerrainWorld* m_World = nullptr;
    PlacementManager* m_Placement = nullptr;
    ItemStore* m_Store = nullptr;
    ThemeItem* m_Theme = nullptr;
    CharacterItem* m_Character = nullptr;
    std::vector<int> m_States;
    float m_LastScore = -1.0f;
};

// A game-run test whose tests begin at the main menu (the first frames have run).
class MenuRunTest : public GameRunTest
{
  protected:
    void SetUp() override
    {
        GameRunTest::SetUp();
        if (HasFatalFailure())
            return;
        StartToMenu();
    }
};

// A main-menu run test whose world class-level statics (the events goals listen to) are reset before the level
// starts and after it goes: the goals' handlers on them go with the level.
class FreshWorldRunTest : public MenuRunTest
{
  protected:
    void SetUp() override
    {
        ResetWorldStaticsForTests();
        MenuRunTest::SetUp();
    }
    void TearDown() override
    {
        GameRunTest::TearDown();
        ResetWorldStaticsForTests();
    }
};
