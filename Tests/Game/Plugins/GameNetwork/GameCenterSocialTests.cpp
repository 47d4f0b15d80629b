// The game's social manager on the real game network bridge, through the real player loop: with the local
// player known to our in-process game network, the manager signs in, reports a score, loads a leaderboard
// whose players' portraits arrive as photo files, and shows the leaderboard screen; the engine is paused
// while the screen is up and runs on after the headless script's "Done".

#include "Game/Progress/GameStateStore.h"
#include "Game/Progress/Profile.h"
#include "Game/Progress/ProgressClasses.h"
#include "Game/Progress/ProgressTexts.h"
#include "Game/Progress/Social/SocialManagerImplementations.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/Shell/PluginScriptLines.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/Serialize/Player/PlayerInitialization.h"
#include "Tests/Game/Plugins/GameNetwork/GameCenterTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace gamecentertest
{
namespace
{
// Unlike the fixture's own sink, which just notes the request, this one also sets the engine's
// pause state. The test needs both: the note shows what the native side asked for, the state shows
// that the engine obeyed.
void PauseEngine(bool paused)
{
    Pauses().push_back(paused ? "pause" : "resume");
    SetEnginePause(paused ? kEnginePaused : kEngineRunning);
}

// Takes the shared fixture from recorded calls to a working chain, in which the manager's calls
// reach the real native side and its pauses reach the engine.
class GameCenterSocialTest : public GameCenterPlayerTest
{
  protected:
    void SetUp() override
    {
        // The base comes first because it resets the entry table and installs its own pause sink;
        // pass-through and PauseEngine would be undone if they were set before it.
        GameCenterPlayerTest::SetUp();
        // A fatal assertion in the base returns from the base's function alone, so it has to be
        // checked here before going on with a half-started player.
        if (HasFatalFailure())
            return;
        pluginharness::RecordingEntryTable::SetPassThrough(true);
        gamecenter::SetPauseSink(&PauseEngine);
        // The test reads the alias back from the state store after the sign-in, so a local profile
        // is put in place before the manager starts.
        GameStateStore::SetLocalProfile(std::make_unique<Tumblecrest::Profile>("device"));
        std::error_code ignored;
        // Portraits cached by an earlier run could be found without any loading. A folder that
        // does not exist is no error for remove_all, and the error_code overload does not throw on
        // file system failures.
        std::filesystem::remove_all(SocialManager::PortraitFolder(), ignored);
    }
    void TearDown() override
    {
        // A test that fails while the leaderboard screen is up would leave the engine paused, so
        // it is set running again before the base takes the player down.
        SetEnginePause(kEngineRunning);
        ResetProgressStaticsForTests();
        GameCenterPlayerTest::TearDown();
    }
    static gamenet::Player Player(const std::string& id, const std::string& alias, bool photo)
    {
        gamenet::Player player;
        player.playerID = id;
        player.alias = alias;
        // Without a photo the shared pointer stays null; with one, the picture's stated size of 4
        // by 4 matches the encoded bytes.
        if (photo)
            player.photo = std::make_shared<gamenet::Picture>(gamenet::Picture{4, 4, PngBytes(4, 4)});
        return player;
    }
};

TEST_F(GameCenterSocialTest, TheSocialManagerSignsInReportsLoadsPortraitsAndShowsTheLeaderboardWhileTheEnginePauses)
{
    gamenet::Service& network = gamenet::GetService();
    // Ada is set as the local player and also added to the known players, because her score and
    // portrait are looked up by id just like Bo's.
    network.SetLocalPlayer(Player("G:1", "Ada", true), true, false);
    network.AddPlayer(Player("G:1", "Ada", true));
    network.AddPlayer(Player("G:2", "Bo", true));
    network.SetFriends({"G:2"});
    // Bo leads with 900 at rank 1 and Ada follows with 400 at rank 2. The later check looks for
    // "Bo=900", which joins the alias of one record with the score of another.
    network.SetLeaderboard("alpine", {{gamenet::Score{"alpine", 900, 1.0, "900", "G:2", 1},
                                       gamenet::Score{"alpine", 400, 2.0, "400", "G:1", 2}},
                                      std::nullopt,
                                      "Alpine"});

    auto* object = ZorvaEngine::GameObject::Create(Text("Social Manager"));
    auto* social = object->AddComponent<GameNetworkSocialManager>();
    social->leaderboardIds =
        scripthost::NewArrayOf<scripthost::ManagedString*>(&scripthost::ClassOf<scripthost::ManagedString>(), 1);
    (*social->leaderboardIds)[0] = Text("alpine");
    Frames(2); // Start: the silent sign-in, answered on the next drain
    EXPECT_TRUE(social->IsSignedIn());
    EXPECT_EQ(social->PlayerAlias(), std::string("Ada"));
    EXPECT_EQ(GameStateStore::GetString(Tumblecrest::ProgressTexts::kSocialAliasKey), "Ada");

    // The callbacks in this test write to locals by reference and are answered in later frames, so
    // these variables have to live until the frames have run.
    std::vector<std::string> done;
    social->ReportScore("alpine", 1200, [&](bool ok) { done.push_back(ok ? "reported" : "refused"); });
    Frames(2);
    EXPECT_EQ(done, (std::vector<std::string>{"reported"}));
    // Fatal on an empty list, because back() on an empty vector is undefined.
    ASSERT_FALSE(network.ReportedScores().empty());
    EXPECT_EQ(network.ReportedScores().back().value, 1200);
    EXPECT_EQ(network.ReportedScores().back().category, std::string("alpine"));

    std::string loaded;
    social->LoadScores(
        "alpine", SocialManager::kScopeFriends,
        [&](bool ok, const LeaderboardScores* scores)
        {
            // The answer is flattened to one line, for example "ok Bo=900", with an entry added
            // for every score; scores may be null, so it is checked before the loop.
            loaded = ok ? "ok" : "failed";
            if (scores != nullptr)
                for (const LeaderboardScore& entry : *scores)
                    loaded += " " + entry.playerName + "=" + std::to_string(entry.value);
        },
        false);
    Frames(2);
    // rfind with position 0 matches at the start alone, so this is a starts-with test.
    EXPECT_EQ(loaded.rfind("ok", 0), 0u) << loaded;
    EXPECT_NE(loaded.find("Bo=900"), std::string::npos) << loaded;

    std::vector<std::string> portraits;
    for (const char* id : {"G:1", "G:2"})
        social->RequestPortrait(id, [&](const std::string& player, bool found)
                                { portraits.push_back(player + (found ? " found" : " missing")); });
    // Both requests are made before any frame runs, and the answers must come back in the order of
    // the requests.
    Frames(3);
    EXPECT_EQ(portraits, (std::vector<std::string>{"G:1 found", "G:2 found"}));
    // The photo the native side wrote has moved into the portrait cache.
    EXPECT_NE(social->GetCachedPortraitPath("G:2"), "");
    EXPECT_TRUE(std::filesystem::exists(social->GetCachedPortraitPath("G:2")));

    social->ShowLeaderboard("alpine");
    // No frame runs between the call and these checks: the screen and the pause have to be in
    // place when ShowLeaderboard returns.
    ASSERT_TRUE(gamecenter::GetShownScreen());
    EXPECT_EQ(gamecenter::GetShownScreen()->category, std::string("alpine"));
    EXPECT_EQ(GetEnginePause(), kEnginePaused);
    EXPECT_EQ(Pauses(), (std::vector<std::string>{"pause"}));

    shell::ScriptedEvent doneLine;
    doneLine.kind = shell::ScriptedEventKind::kGameCenterDone;
    // The scripted "Done" takes the player's place in closing the screen, and the engine must be
    // running again as soon as the line has been played.
    shell::PlayPluginScriptLine(doneLine);
    EXPECT_FALSE(gamecenter::GetShownScreen());
    EXPECT_EQ(GetEnginePause(), kEngineRunning);
    // Sampled after the resume, so any advance comes from the two frames that follow.
    const float before = ZorvaEngine::Time::get_time();
    Frames(2);
    EXPECT_GT(ZorvaEngine::Time::get_time(), before) << "the game runs on";
}
} // namespace
} // namespace gamecentertest
