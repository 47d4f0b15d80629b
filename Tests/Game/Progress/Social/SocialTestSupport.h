#pragma once
// A player for the social tests on level 0 as the content builder writes it. The level's services are
// removed before they start, so each test places the social manager it is about; the game network's
// recording natives play the native side, answering when the test says (its calls are the request log);
// a profile is loaded so that scores and counters have a home.

#include "Game/Progress/GameStateStore.h"
#include "Game/Progress/ProgressClasses.h"
#include "Game/Progress/ProgressTexts.h"
#include "Game/Progress/ServiceBootstrap.h"
#include "Game/Progress/Social/SocialManagerImplementations.h"
#include "Tests/Game/Flow/FlowTestSupport.h"
#include "Tests/Game/Flow/RecordingAnalytics.h"
#include "Tests/Game/Plugins/GameNetwork/GameCenterRecording.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

class SocialTest : public FlowPlayerTest
{
  protected:
    using Binding = GameCenterScript;

    void SetUp() override
    {
        FlowPlayerTest::SetUp();
        if (HasFatalFailure())
            return;
        if (ServiceBootstrap::Instance != nullptr)
            ZorvaEngine::Object::DestroyImmediate(ServiceBootstrap::Instance->get_gameObject());
        ResetProgressStaticsForTests();
        GameCenterScript::Reset();
        ForgetDeclines();
        StandInCallLog::Clear();
        RecordingAnalyticsSink::Install();
        GameStateStore::SetLocalProfile(std::make_unique<Tumblecrest::Profile>("device"));
        std::filesystem::remove_all(SocialManager::PortraitFolder());
    }
    void TearDown() override
    {
        ForgetDeclines();
        ResetProgressStaticsForTests();
        FlowPlayerTest::TearDown();
    }

    static void ForgetDeclines()
    {
        ZorvaEngine::PlayerPrefs::DeleteKey(flowtext::Str(Tumblecrest::ProgressTexts::kSignInDeclineCountKey));
    }
    static int32_t Declines()
    {
        return ZorvaEngine::PlayerPrefs::GetInt(flowtext::Str(Tumblecrest::ProgressTexts::kSignInDeclineCountKey), 0);
    }

    // A started manager of the kind (its silent sign-in asked for).
    template <class T> T* StartManager()
    {
        T* manager = NewBehaviour<T>("Social Manager");
        Frame();
        return manager;
    }
    // The game-network manager with two leaderboards and two achievement records.
    GameNetworkSocialManager* StartGameNetwork()
    {
        auto* manager = NewBehaviour<GameNetworkSocialManager>("Social Manager");
        manager->leaderboardIds =
            scripthost::NewArrayOf<scripthost::ManagedString*>(&scripthost::ClassOf<scripthost::ManagedString>(), 2);
        (*manager->leaderboardIds)[0] = flowtext::Str("alpine");
        (*manager->leaderboardIds)[1] = flowtext::Str("night");
        manager->achievements =
            scripthost::NewArrayOf<SocialAchievementWithId*>(&scripthost::ClassOf<SocialAchievementWithId>(), 2);
        (*manager->achievements)[0] = SocialAchievementWithId::Create("runs", 10);
        (*manager->achievements)[1] = SocialAchievementWithId::Create("coins", 3);
        Frame();
        return manager;
    }

    static std::vector<std::string> TakeCalls()
    {
        std::vector<std::string> calls = std::move(Binding::Calls());
        Binding::Calls().clear();
        return calls;
    }
    static std::string Describe(const LeaderboardScores* scores)
    {
        if (scores == nullptr)
            return "null";
        std::string text;
        for (const LeaderboardScore& entry : *scores)
            text += (text.empty() ? "" : " ") + entry.playerId + "/" + entry.playerName + "/" + entry.portraitKey +
                    "=" + std::to_string(entry.value);
        return text;
    }
    static void WriteFile(const std::string& path, const std::string& content)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << content;
    }
    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    static bool Exists(const std::string& path) { return std::filesystem::exists(path); }
    static std::string DataFolder() { return flowtext::Utf8(ZorvaEngine::Application::get_persistentDataPath()); }
};
