// The native plugins' sample in the shipped program's process: started from its bundle as
// `ZORVA_BUNDLE_PATH=<bundle> ./run` starts it (the headless shell at 800x450, a manual clock of one sixtieth of
// a second per frame) over the real native sides of the plugins, whose entries are recorded on their way
// through the native entry table (pluginharness::InstallPassThroughPluginEntries). Scripted touches press the
// demonstration screens' buttons: each press reaches its binding call, each listener writes one line per event
// its plugin raises, the "Next scene" buttons go round the three device-utilities levels in the player loop,
// and a frame of every level is held against its reference image (EngineSampleTests.cpp says how to rewrite
// them).
//
// The screens' layout at 800x450 (the plugin kit's demonstration base on a small screen): column buttons 30
// pixels high, 10 apart, from y 20; the left column's centre at x 200, the right one's at x 597; the bottom
// right button centred at (620, 425).

#include "Classes/ZorvaAppController.h"
#include "Platform/Clock/ManualClock.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/Serialize/Player/Screenshot.h"
#include "Tests/Classes/Lifecycle/HeadlessShellRun.h"
#include "Tests/Classes/ShellTestBundle.h"
#include "Tests/Game/Play/PlaySessionSupport.h"
#include "Tests/Game/Plugins/Support/PluginHarness.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"
#include "Tests/Support/ReferenceImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace enginesamples
{
// Shared with the other samples' cases (EngineSampleTests.cpp, IMGUISampleTests.cpp).
ShellTestBundle StartSample(const char* name);
size_t Count(const std::string& text, const std::string& part);
GameObject* FindSceneObject(const char* name);
} // namespace enginesamples

namespace
{
using enginesamples::Count;
using pluginharness::RecordingEntryTable;

constexpr int kPluginsLeftX = 200;
constexpr int kPluginsRightX = 597;

int PluginsRow(int index)
{
    return 35 + 40 * index;
}

// A run of the sample: the script's touches and lines, screenshots at ticks, and what the run saw.
class PluginsRun
{
  public:
    // A press and release at (x, y) from the tick.
    PluginsRun& Tap(long long tick, int x, int y)
    {
        const std::string at = " 1 " + std::to_string(x) + " " + std::to_string(y);
        return Line(tick, "touch-began" + at).Line(tick + 2, "touch-ended" + at);
    }
    PluginsRun& Line(long long tick, const std::string& line)
    {
        m_Script += (m_Script.empty() ? "" : ";") + std::to_string(tick) + ":" + line;
        return *this;
    }
    PluginsRun& Shot(long long tick, const std::string& name)
    {
        m_Shots[tick] = name;
        return *this;
    }
    // Runs code of the test at the tick (after the tick's script lines, before its frame).
    PluginsRun& At(long long tick, std::function<void()> code)
    {
        m_Code[tick] = std::move(code);
        return *this;
    }
    // The binding calls recorded from the tick on belong to the press at that tick (until the next mark).
    PluginsRun& Mark(long long tick, const std::string& press)
    {
        return At(tick, [this, press] { m_Press = press; });
    }

    // Plays the sample for the frames; false when it could not start.
    bool Play(long long frames)
    {
        const ShellTestBundle sample = enginesamples::StartSample("Plugins");
        if (sample.bundle.empty())
            return false;
        m_Documents = sample.home + "/Documents/";
        pluginharness::InstallPassThroughPluginEntries();
        ManualClock clock(100.0);
        ScopedClockSource clockScope(clock);
        ScopedConsoleCapture capture;
        ZorvaAppController controller;
        size_t seenCalls = 0;
        RunClockedFrames(controller, "800x450", frames, m_Script.c_str(), clock, 1.0 / 60.0,
                         [&](long long tick)
                         {
                             const std::vector<std::string>& calls = RecordingEntryTable::Calls();
                             for (; seenCalls < calls.size(); ++seenCalls)
                                 m_Calls[m_Press].push_back(calls[seenCalls]);
                             if (auto code = m_Code.find(tick); code != m_Code.end())
                                 code->second();
                             if (auto shot = m_Shots.find(tick); shot != m_Shots.end())
                                 RequestScreenshot((shot->second + ".png").c_str(), 0);
                             const std::string level =
                                 scripthost::StringToUtf8(ZorvaEngine::Application::get_loadedLevelName());
                             if (!level.empty() && (m_Levels.empty() || m_Levels.back() != level))
                                 m_Levels.push_back(level);
                         });
        WaitForScreenshotWriter();
        m_Console = capture.GetText();
        return true;
    }

    // The calls recorded after the press's mark, joined by new lines.
    std::string CallsOf(const std::string& press) const
    {
        std::string joined;
        if (auto found = m_Calls.find(press); found != m_Calls.end())
            for (const std::string& call : found->second)
                joined += call + "\n";
        return joined;
    }
    const std::vector<std::string>& Levels() const { return m_Levels; }
    const std::string& Console() const { return m_Console; }
    std::string CompareShot(const std::string& name) const
    {
        return CompareWithReferenceImage(m_Documents + name + ".png", ZORVA_SAMPLE_REFERENCE_FOLDER, name.c_str());
    }

  private:
    std::string m_Script;
    std::map<long long, std::string> m_Shots;
    std::map<long long, std::function<void()>> m_Code;
    std::string m_Press = "start";
    std::map<std::string, std::vector<std::string>> m_Calls;
    std::vector<std::string> m_Levels;
    std::string m_Console;
    std::string m_Documents;
};

// A press's calls hold each fragment.
void ExpectCalls(const PluginsRun& run, const std::string& press, const std::vector<std::string>& fragments)
{
    const std::string calls = run.CallsOf(press);
    for (const std::string& fragment : fragments)
        EXPECT_NE(calls.find(fragment), std::string::npos) << press << " did not call " << fragment << ":\n" << calls;
}

// The spinning cube's rotation about the view axis, in degrees (-1 without the cube).
float CubeTurn()
{
    GameObject* cube = enginesamples::FindSceneObject("Spinning Cube");
    return cube != nullptr ? cube->GetTransformPtr()->GetLocalEulerAngles().z : -1.0f;
}

// Turns the spinning cube to `degrees` about the view axis. How far it has turned by a given tick depends on the
// frame its level's load ended on, which moves with the machine's load; a screenshot poses it first.
void PoseCube(float degrees)
{
    GameObject* cube = enginesamples::FindSceneObject("Spinning Cube");
    if (cube == nullptr)
        return;
    Vector3f angles = cube->GetTransformPtr()->GetLocalEulerAngles();
    angles.z = degrees;
    cube->GetTransformPtr()->SetLocalEulerAngles(angles);
}

TEST(PluginsSampleTest, TheDeviceUtilitiesScreensReachTheirBindingsAndTheirNextSceneButtonsGoRoundTheLevels)
{
    PluginsRun run;
    float turnBefore = -1.0f;
    float turnAfter = -1.0f;
    run.At(50, [&] { turnBefore = CubeTurn(); })
        .At(80,
            [&]
            {
                turnAfter = CubeTurn();
                PoseCube(20.0f);
            });
    run.Tap(20, kPluginsLeftX, PluginsRow(0))
        .Mark(44, "locale")
        .Tap(45, kPluginsLeftX, PluginsRow(0))
        .Mark(59, "alert")
        .Tap(60, kPluginsLeftX, PluginsRow(1))
        .Mark(66, "alert answer")
        .Line(66, "pellucet-button 0")
        .Shot(80, "plugins-pellucet-one")
        .Mark(89, "next one")
        .Tap(90, 620, 425)
        .Mark(119, "set badge")
        .Tap(120, kPluginsRightX, PluginsRow(1))
        .Mark(134, "log badge")
        .Tap(135, kPluginsRightX, PluginsRow(0))
        .Shot(150, "plugins-pellucet-two")
        .Mark(159, "next two")
        .Tap(160, 620, 425)
        .Mark(189, "register")
        .Tap(190, kPluginsLeftX, PluginsRow(4))
        .Mark(204, "activity")
        .Tap(205, kPluginsLeftX, PluginsRow(0))
        .Shot(220, "plugins-pellucet-three")
        .Mark(229, "next three")
        .Tap(230, 620, 425);
    ASSERT_TRUE(run.Play(260));
    const std::string& console = run.Console();

    EXPECT_EQ(run.Levels(), (std::vector<std::string>{"GameServicesDemo", "PellucetDemoOne", "PellucetDemoTwo",
                                                      "PellucetDemoThree", "PellucetDemoOne"}))
        << console;
    ExpectCalls(run, "locale", {"_pellucetGetCurrentLanguage()", "_pellucetGetLocalizedString("});
    ExpectCalls(run, "alert", {"_pellucetShowAlertWithTitleMessageAndButtons("});
    ExpectCalls(run, "set badge", {"_pellucetSetBadgeCount(7)"});
    ExpectCalls(run, "log badge", {"_pellucetGetBadgeCount()"});
    ExpectCalls(run, "register", {"_pellucetRegisterForRemoteNotifications(7)"});
    ExpectCalls(run, "activity", {"_pellucetShowActivityView()"});
    EXPECT_EQ(1u, Count(console, "Pellucet: alertViewClickedButton")) << console;
    EXPECT_EQ(1u, Count(console, "Pellucet: remoteRegistrationDidSucceed: a device token arrived")) << console;
    EXPECT_EQ(1u, Count(console, "Pellucet demo: badge count 7")) << console;
    // DemoSpinner turns the cube by 15 degrees a second: half a second between the two looks.
    EXPECT_GE(turnBefore, 0.0f);
    EXPECT_NEAR(turnAfter - turnBefore, 7.5f, 0.5f);
    EXPECT_EQ(std::vector<std::string>(), playsession::FailureLines(console));
    for (const char* shot : {"plugins-pellucet-one", "plugins-pellucet-two", "plugins-pellucet-three"})
        EXPECT_EQ("", run.CompareShot(shot)) << shot;
}

TEST(PluginsSampleTest, TheGameNetworkScreenSignsInAndLoadsItsListsAndItsLastButtonOpensTheAdsScreen)
{
    PluginsRun run;
    run.Mark(19, "open")
        .Tap(20, kPluginsLeftX, PluginsRow(1))
        .Mark(49, "alias")
        .Tap(50, kPluginsLeftX, PluginsRow(0))
        .Mark(64, "titles")
        .Tap(65, kPluginsRightX, PluginsRow(1))
        .Shot(85, "plugins-gamecenter")
        .Mark(94, "next")
        .Tap(95, 620, 425)
        .Mark(124, "metadata")
        .Tap(125, kPluginsRightX, PluginsRow(2))
        .Mark(139, "app open")
        .Tap(140, kPluginsLeftX, PluginsRow(0))
        .Shot(160, "plugins-ads");
    // The ads service's credentials come from the configuration, as a player's would.
    setenv("ZORVA_BRANDREL_APP_TOKEN", "sample-app-token", 1);
    setenv("ZORVA_BRANDREL_APP_SECRET", "sample-app-secret", 1);
    ASSERT_TRUE(run.Play(170));
    const std::string& console = run.Console();

    EXPECT_EQ(run.Levels(), (std::vector<std::string>{"GameServicesDemo", "GameCenterDemo", "AdsDemo"})) << console;
    ExpectCalls(run, "open", {"_gameCenterAuthenticateLocalPlayer()"});
    ExpectCalls(run, "alias", {"_gameCenterPlayerAlias()"});
    ExpectCalls(run, "titles", {"_gameCenterLoadLeaderboardLeaderboardTitles()"});
    ExpectCalls(run, "next", {R"(_brlInit("", ""))", "_brlRequestAppOpen()"});
    ExpectCalls(run, "metadata", {"_brlSendMetadataRequest(\"main_menu\")"});
    ExpectCalls(run, "app open", {"_brlRequestAppOpen()"});
    EXPECT_EQ(1u, Count(console, "GameCenter: playerDidAuthenticate")) << console;
    EXPECT_EQ(1u, Count(console, "GameCenter: categoriesDidLoad")) << console;
    EXPECT_EQ(0u, Count(console, "sample-app-secret")) << "the secret is never logged";
    // At start and on the button; the service's answer has no badge.
    EXPECT_EQ(2u, Count(console, "Brandrel: openRequestSucceeded")) << console;
    EXPECT_EQ(1u, Count(console, "Brandrel: metadataRequestFailed")) << console;
    EXPECT_EQ(std::vector<std::string>(), playsession::FailureLines(console));
    for (const char* shot : {"plugins-gamecenter", "plugins-ads"})
        EXPECT_EQ("", run.CompareShot(shot)) << shot;
}

TEST(PluginsSampleTest, TheGameServicesLevelSignsInAndReceivesItsMessagesAndTheCloudScreenReachesTheCloud)
{
    PluginsRun run;
    run.Shot(30, "plugins-services")
        .At(32,
            []
            {
                pluginharness::PostPluginMessage("AGSCallbackReceiver", "serviceNotReady", "offline");
                pluginharness::PostPluginMessage("GPGCallbackManager", "Callback01", "hello");
            })
        .Tap(50, kPluginsLeftX, PluginsRow(3))
        .Mark(79, "available")
        .Tap(80, kPluginsRightX, PluginsRow(0))
        .Mark(94, "set and read")
        .Tap(95, kPluginsLeftX, PluginsRow(2))
        .Line(105, R"(cloud-remote-keys {"sampleInt":42})")
        .Shot(120, "plugins-cloud");
    ASSERT_TRUE(run.Play(130));
    const std::string& console = run.Console();

    EXPECT_EQ(run.Levels(), (std::vector<std::string>{"GameServicesDemo", "CloudDemo"})) << console;
    EXPECT_EQ(1u, Count(console, "Game services sample: signed in true")) << console;
    EXPECT_EQ(1u, Count(console, "Game services sample: scores loaded 0")) << console;
    EXPECT_EQ(1u, Count(console, "AGSCallbackReceiver received serviceNotReady")) << console;
    EXPECT_EQ(1u, Count(console, "GPGEventLogger: Event01")) << console;
    ExpectCalls(run, "available", {"_iCloudDocumentStoreAvailable()"});
    ExpectCalls(run, "set and read", {"_iCloudSetInt("});
    EXPECT_EQ(1u, Count(console, "iCloud: changed key sampleInt")) << console;
    // The cloud's answers from its container search after launch found the manager the start made, though the
    // sample's first level uses no cloud class.
    EXPECT_EQ(0u, Count(console, "SendMessage: object")) << console;
    EXPECT_EQ(std::vector<std::string>(), playsession::FailureLines(console));
    for (const char* shot : {"plugins-services", "plugins-cloud"})
        EXPECT_EQ("", run.CompareShot(shot)) << shot;
}
} // namespace
