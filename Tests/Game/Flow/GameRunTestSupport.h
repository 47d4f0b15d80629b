#pragma once
// The game-run tests' fixture: the player started on level 0 as the content builder writes it (its game
// manager, menu manager and screens, tips, daily reward and follow camera), with a profile in the game-state
// store and the areas that are not built yet scripted through their stand-ins: a terrain world on flat
// ground, a placement manager, an item store whose character item spawns a test skier (a skiing form
// without a motor), and the current theme
// (also the store's selected theme, whose colour the front end flashes).
// The stand-ins' call log and every state change are collected.

#include "Game/Flow/DailyReward.h"
#include "Game/Flow/FollowCamera.h"
#include "Game/Flow/GameConstants.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/Flow/StandIns/AchievementTrackerStandIn.h"
#include "Game/Flow/StandIns/ItemStandIns.h"
#include "Game/Flow/StandIns/ItemStoreStandIn.h"
#include "Game/Flow/StandIns/ServiceStandIns.h"
#include "Game/Flow/Tips.h"
#include "Game/Player/PlayerSkier.h"
#include "Game/Player/Skier.h"
#include "Game/Progress/StandIns/SocialServiceStandIn.h"
#include "Game/UI/Screens/MenuManager.h"
#include "Game/UI/Screens/Transitions.h"
#include "Game/World/Terrain/PlacementManager.h"
#include "Game/World/Terrain/SequencePlacer.h"
#include "Game/World/Terrain/StandIns/StandInCallLog.h"
#include "Game/World/Terrain/TerrainWorld.h"
#include "Tests/Game/Flow/FlowTestSupport.h"

#include <memory>
#include <string>
#include <vector>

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
        GameStateStore::SetLocalProfile(std::make_unique<Tumblecrest::Profile>("RunTest"));
        m_Manager = SlopeGameManager::Live();
        ASSERT_NE(m_Manager, nullptr) << "level 0 has no game manager";
        m_Manager->StateChanged.Add([this](State s) { m_States.push_back(static_cast<int>(s)); });
        m_Manager->ScoreChanged.Add([this](float total, bool) { m_LastScore = total; });

        // The level's own terrain world on layer 0.
        m_World = TerrainWorld::Get(0);
        // The level's main placement manager.
        m_Placement = PlacementManager::Instance;
        m_Store = NewBehaviour<ItemStoreStandIn>("Items");
        m_Theme = NewBehaviour<ThemeItemStandIn>("Theme");
        ASSERT_TRUE(m_World != nullptr && m_Placement != nullptr && m_Store != nullptr && m_Theme != nullptr);
        m_Theme->startPosition = ZorvaEngine::Vector3(5.0f, 2.0f, 0.0f);
        m_Theme->leaderboardId = flowtext::Str("board");

        // A skiing form without a motor that the tests place by hand. Its skier takes the input but is switched
        // off: this prefab is a live object, and the run's clean-up hands every enabled skier to the pool.
        ZorvaEngine::GameObject* skierPrefab = NewObject("Test Skier");
        skierPrefab->AddComponent<Skier>()->set_enabled(false);
        skierPrefab->AddComponent<PlayerSkier>();
        m_Character = NewBehaviour<CharacterItemStandIn>("Skier Character");
        m_Character->asset = skierPrefab;
        m_Store->AddItem(flowtext::Str(GameConstants::kCharacterGroupId), m_Character);
        m_Store->AddItem(flowtext::Str(GameConstants::kThemeGroupId), m_Theme);
        ASSERT_NE(MenuManager::Live(), nullptr) << "level 0 has no menu manager";
        ASSERT_EQ(ThemeItemStandIn::current, m_Theme);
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

    static MenuManager* Menu() { return MenuManager::Live(); }
    std::string TopScreen()
    {
        MenuScreen* top = Menu() != nullptr ? Menu()->GetCurrentScreen() : nullptr;
        return top != nullptr ? NameOf(top->get_gameObject()) : std::string("null");
    }
    // The call-log lines that begin so, in order.
    static std::vector<std::string> CallsStartingWith(const std::string& prefix)
    {
        std::vector<std::string> found;
        for (const std::string& line : StandInCallLog::Calls())
            if (line.rfind(prefix, 0) == 0)
                found.push_back(line);
        return found;
    }

    SlopeGameManager* m_Manager = nullptr;
    TerrainWorld* m_World = nullptr;
    PlacementManager* m_Placement = nullptr;
    ItemStoreStandIn* m_Store = nullptr;
    ThemeItemStandIn* m_Theme = nullptr;
    CharacterItemStandIn* m_Character = nullptr;
    std::vector<int> m_States;
    float m_LastScore = -1.0f;
};
