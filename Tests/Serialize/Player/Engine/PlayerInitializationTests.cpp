// The player's start-up halves over Data folders written by the tests: the missing main data file, the
// class registration list, the core settings, the remaining global managers, the version line, level 0,
// pause, quit and the tear-down.

#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Modules/ModuleInterfaces.h"
#include "Runtime/Core/Objects/ClassRegistrationLists.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/EngineEventCallbacks.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/Graphics/ColorSpaceSetting.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/ScreenManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/ScriptInterface/ObjectBindings.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/Player/ActiveColorSpace.h"
#include "Runtime/Serialize/Player/BackgroundLoadQueue.h"
#include "Runtime/Serialize/Player/EngineInitialization.h"
#include "Runtime/Serialize/Player/LevelLoading.h"
#include "Runtime/Serialize/Player/PlayerInitialization.h"
#include "Runtime/Serialize/Player/PlayerServices.h"
#include "Runtime/Serialize/Player/PlayerSettings.h"
#include "Runtime/Serialize/Player/ShellRegisterClasses.h"
#include "Tests/Support/IdleAudioModule.h"

#include <algorithm>

#include "EngineTestSupport.h"

namespace
{
// The position is the level index: 0 is stored in "mainData" itself, 1 in the file "level0".
const std::vector<std::string> kLevels = {"Assets/Start.unity", "Assets/Slope.unity"};

// mainData: the managers (all global ones, or the five core settings only), level 0's "Root" with its
// "Child"; level 1 ("level0"): "Slope".
void WriteData(const std::string& folder, bool allGlobal, const std::vector<int>& skip = {})
{
    // The writer dies at the end of this function and leaves the object module empty, so the
    // player can be started right after the call.
    DataFolderWriter writer;
    writer.MakeGlobalManagers(allGlobal, kLevels, skip);
    // Root takes path IDs 100 and 101, Child 102 and 103. The managers use slot + 1 in the same
    // file, so the numbers stay well clear of them.
    GameObject* root = writer.MakeGameObject("mainData", 100, "Root");
    writer.MakeGameObject("mainData", 102, "Child", static_cast<Transform*>(root->GetComponentPtrAtIndex(0)));
    writer.MakeGameObject("level0", 1, "Slope"); // level 1 lives in "level0"
    writer.Write(folder);
}

// Keeps the order of the lines. A line shorter than the prefix simply does not match.
std::vector<std::string> LinesStartingWith(const std::vector<std::string>& lines, const std::string& prefix)
{
    std::vector<std::string> found;
    for (const std::string& line : lines)
        if (line.compare(0, prefix.size(), prefix) == 0)
            found.push_back(line);
    return found;
}

std::string RefusalOf(const std::string& name)
{
    return "The resource " + name + " could not be loaded from the resource file!\n \n(Filename:  Line: 0)\n\n";
}

// Records what the player asks of the audio module.
class RecordingAudio : public IdleAudioModule
{
  public:
    // Each call adds an entry, so a second pause request to the module would show up as a repeated
    // one.
    void SetAudioPaused(bool paused) override { calls.push_back(paused ? "pause" : "resume"); }
    void StopVideoTextures() override { calls.push_back("stop video"); }
    std::vector<std::string> calls;
};

// Shared by several tests and not reset by the fixture, so each test clears it before its hooks
// can run.
std::vector<std::string> g_ShellCalls;

// No data is written here, so the Data folder holds nothing but the "Managed" folder from SetUp.
// The start must give up before it registers classes or creates managers.
TEST_F(EngineTest, WithoutMainDataStartUpPrintsItsLineAndCreatesNothing)
{
    EXPECT_FALSE(PlayerInitEngineNoGraphics(DataFolder().c_str(), BundleFolder().c_str()));
    // The whole transcript can be compared because SetUp has already discarded the script host's
    // lines.
    EXPECT_EQ(TakeConsole(), std::vector<std::string>{"No mainData file was found, quitting player!\n"});
    EXPECT_EQ(GetPersistentManager(), nullptr);
    EXPECT_FALSE(Object::IsClassRegistered(GameObject::kClassID));
    EXPECT_EQ(GetMessageHandlerTable(), nullptr);
    EXPECT_EQ(GetScreenManagerPtr(), nullptr);
    EXPECT_EQ(LiveObjectCount(), 0);
}

// Runs the registration without a player and compares the reported order with the two lists, the
// shell's list first and the additional one after it.
TEST_F(EngineTest, ClassesAreRegisteredInTheListOrderWithTheStandIns)
{
    core::vector<int> order;
    // Must run before the lists are filtered, since it provides the registrations that
    // IsClassRegistrationProvided reports on.
    ShellRegisterClasses(&order);
    std::vector<int> expected;
    // Entries for classes that the build does not provide are left out of the expectation, so a
    // list may name more classes than exist.
    for (const ClassRegistrationListEntry& entry : kShellClassRegistrationList)
        if (IsClassRegistrationProvided(entry.classID))
            expected.push_back(entry.classID);
    for (const ClassRegistrationListEntry& entry : kAdditionalClassRegistrationList)
        if (IsClassRegistrationProvided(entry.classID))
            expected.push_back(entry.classID);
    EXPECT_EQ(std::vector<int>(order.begin(), order.end()), expected);
    // The managers and stand-ins that "mainData" and the level files hold are all in the build.
    for (int classID :
         {1, 4, 5, 6, 11, 13, 19, 29, 30, 47, 55, 78, 94, 98, 104, 116, 126, 127, 129, 141, 147, 155, 157, 196})
        EXPECT_TRUE(IsClassRegistrationProvided(classID)) << classID;
    // Classes the game's data does not hold but the sample bundles and terrain assets need at every start:
    // the terrain data with its collider and the Tree component, the navigation obstacle and the canvas UI's three.
    for (int classID : {154, 156, 193, 208, 222, 223, 224})
        EXPECT_TRUE(IsClassRegistrationProvided(classID)) << classID;
    // The animator's assets, which files holding an Animator refer to: clips and motions, avatars, the
    // controllers and the override controller.
    for (int classID : {74, 90, 91, 93, 207, 221})
        EXPECT_TRUE(IsClassRegistrationProvided(classID)) << classID;
    // The Animator itself (its class initialisation installs the animator hooks and the animation module).
    EXPECT_TRUE(IsClassRegistrationProvided(95));
    // No player was started, so no shutdown would clear these registrations, and TearDown does not
    // do it either.
    ClearProvidedClassRegistrations();
}

// Runs the first start-up half alone. It registers the classes, builds the message table and loads
// the five core settings, and it leaves the remaining managers to the graphics half.
TEST_F(EngineTest, NoGraphicsHalfLoadsTheCoreSettingsFromMainData)
{
    WriteData(DataFolder(), true);
    ASSERT_TRUE(PlayerInitEngineNoGraphics(DataFolder().c_str(), BundleFolder().c_str()));
    // This half prints nothing on success; the version line belongs to the graphics half.
    EXPECT_TRUE(TakeConsole().empty());

    EXPECT_TRUE(Object::IsClassRegistered(GameObject::kClassID));
    ASSERT_NE(GetMessageHandlerTable(), nullptr);
    EXPECT_GE(kPlayerPause.messageID, 0);
    // The table's own lookup by name must agree with the ID stored in the identifier, or messages
    // would go to the wrong entry.
    EXPECT_EQ(GetMessageHandlerTable()->FindMessageID("OnApplicationPause"), kPlayerPause.messageID);
    EXPECT_NE(GetScreenManagerPtr(), nullptr);

    for (int slot :
         {kPlayerSettingsSlot, kInputManagerSlot, kBuildSettingsSlot, kGraphicsSettingsSlot, kQualitySettingsSlot})
    {
        ASSERT_NE(GetManagerFromTable(slot), nullptr) << slot;
        EXPECT_GT(GetManagerFromTable(slot)->GetInstanceID(), 0) << slot;
        EXPECT_EQ(GetManagerFromTable(slot)->GetClassID(), GetManagerTable().classIDs[slot]);
    }
    // These two are missing although "mainData" was written with all the global managers, because
    // the graphics half is what loads them.
    EXPECT_EQ(GetManagerFromTable(kTimeManagerSlot), nullptr);
    EXPECT_EQ(GetManagerFromTable(kResourceManagerSlot), nullptr);

    // The built-in resource files are mapped to the bundle's data folder.
    EXPECT_EQ(std::string(GetPersistentManager()->ResolvePathName("Library/zorva default resources").c_str()),
              BundleFolder() + "/Data/zorva default resources");
}

// Leaves out class 30, the graphics settings. Unlike the other global managers, a core one is not
// made from code when it is missing: the start fails.
TEST_F(EngineTest, AMissingCoreSettingsManagerFailsTheNoGraphicsHalf)
{
    WriteData(DataFolder(), false, {30});
    EXPECT_FALSE(PlayerInitEngineNoGraphics(DataFolder().c_str(), BundleFolder().c_str()));
    // The index i=3 agrees with the place of the graphics settings, counted from zero, in the list
    // of the five core slots.
    EXPECT_EQ(TakeConsole(), std::vector<std::string>{"PlayerInitEngineNoGraphics settings: Could..... not preload "
                                                      "global game manager #6   i=3\n"});
}

int g_GraphicsInitializedCalls = 0;
// A named function, because Unregister must be given the same pointer as Register.
void CountGraphicsInitialized()
{
    ++g_GraphicsInitializedCalls;
}

// With just the five core settings in "mainData", each remaining global manager has to be made
// from code, and each reports one line. The test then starts the graphics a second time to show
// that this does nothing.
TEST_F(EngineTest, GraphicsHalfPrintsTheVersionOnceAndMakesTheMissingManagersFromCode)
{
    WriteData(DataFolder(), false);
    g_GraphicsInitializedCalls = 0;
    // Registered before the start, since the event fires during it.
    GetEngineEventCallbacks().Register(EngineEventCallbacks::kGraphicsInitialized, &CountGraphicsInitialized);
    ASSERT_TRUE(StartPlayer());
    const std::vector<std::string> lines = TakeConsole();
    // Removed ahead of the ASSERT below, which could leave the test early with the callback still
    // registered.
    GetEngineEventCallbacks().Unregister(EngineEventCallbacks::kGraphicsInitialized, &CountGraphicsInitialized);

    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], std::string("Initialize engine version: ") + GetEngineVersionString() + "\n");
    // lines[0] shows where the version line stands; this shows that it is not printed again later
    // in the start.
    EXPECT_EQ(LinesStartingWith(lines, "Initialize engine version").size(), 1u);
    EXPECT_EQ(lines[1], RefusalOf("Internal-ErrorShader.shader")); // no Shader class in this build yet
    EXPECT_EQ(lines.back(), RefusalOf("Arial.ttf"));               // nor Font
    // Every global manager slot that has a class and is missing from "mainData", in slot order.
    EXPECT_EQ(
        LinesStartingWith(lines, "Loading manager failed"),
        (std::vector<std::string>{
            "Loading manager failed, creating from code 78\n", "Loading manager failed, creating from code 11\n",
            "Loading manager failed, creating from code 94\n", "Loading manager failed, creating from code 116\n",
            "Loading manager failed, creating from code 5\n", "Loading manager failed, creating from code 98\n",
            "Loading manager failed, creating from code 55\n", "Loading manager failed, creating from code 147\n",
            "Loading manager failed, creating from code 155\n", "Loading manager failed, creating from code 126\n",
            "Loading manager failed, creating from code 19\n"}));
    // Holds both ways: a slot with a class must be filled, and a slot without one (class ID -1)
    // must stay empty.
    for (int slot = 0; slot < kFirstLevelManagerSlot; ++slot)
        EXPECT_EQ(GetManagerFromTable(slot) != nullptr, GetManagerTable().classIDs[slot] != -1) << slot;
    EXPECT_EQ(g_GraphicsInitializedCalls, 1);
    EXPECT_NE(GetJobSchedulerPointer(), nullptr);
    EXPECT_TRUE(IsEngineGraphicsInitialized());

    // A second graphics start prints nothing and changes nothing.
    JobScheduler* scheduler = GetJobSchedulerPointer();
    // Answers true because the graphics are already up. An unchanged scheduler pointer shows that
    // nothing was created anew.
    EXPECT_TRUE(InitializeEngineGraphics());
    EXPECT_TRUE(TakeConsole().empty());
    EXPECT_EQ(GetJobSchedulerPointer(), scheduler);
}

// The check belongs to the second half, so the first one still succeeds. The failure then comes
// before the remaining managers are loaded.
TEST_F(EngineTest, GraphicsHalfStopsWhenTheGPUIsNotSupported)
{
    WriteData(DataFolder(), true);
    // Installed after SetUp has put back the default services. The text written to error ends up
    // behind "GPU not supported; " in the console line.
    GetPlayerShellServices().isGPUSupported = [](core::string& error)
    {
        error = "no OpenGL ES 2.0";
        return false;
    };
    ASSERT_TRUE(PlayerInitEngineNoGraphics(DataFolder().c_str(), BundleFolder().c_str()));
    EXPECT_FALSE(PlayerInitEngineGraphics());
    const std::vector<std::string> lines = TakeConsole();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "PlayerInitEngineGraphics: GPU not supported; no OpenGL ES 2.0\n");
    EXPECT_EQ(GetManagerFromTable(kTimeManagerSlot), nullptr); // the remaining managers were not loaded
}

TEST_F(EngineTest, FirstLevelComesFromMainData)
{
    WriteData(DataFolder(), true);
    ASSERT_TRUE(StartPlayer());
    LoadFirstLevel();
    EXPECT_EQ(GetLoadedLevelIndex(), 0);
    ASSERT_NE(FindGameObject("Root"), nullptr);
    ASSERT_NE(FindGameObject("Child"), nullptr);
    EXPECT_TRUE(FindGameObject("Child")->IsActive());
    // Slope belongs to level 1, whose file has not been loaded.
    EXPECT_EQ(FindGameObject("Slope"), nullptr);
    // The first level is complete when LoadFirstLevel returns; nothing is left in the queue for a
    // later frame.
    EXPECT_FALSE(GetBackgroundLoadQueue().IsBusy());
}

// Calls the script binding directly, as a script's DontDestroyOnLoad would, and looks for the
// effect in the level loader's list.
TEST_F(EngineTest, ScriptsKeepObjectsAcrossLevelLoadsThroughTheLevelLoader)
{
    WriteData(DataFolder(), true);
    ASSERT_TRUE(StartPlayer());
    LoadFirstLevel();
    GameObject* root = FindGameObject("Root");
    ASSERT_NE(root, nullptr);
    ZorvaEngine::Object_CUSTOM_DontDestroyOnLoad(GetOrCreateScriptingObject(root));
    // The list holds instance IDs, and only Root's is entered: its child is not listed on its own.
    EXPECT_EQ(GetDontDestroyOnLoadList(), core::vector<int>{root->GetInstanceID()});
}

// Covers three cases in turn: a request before the engine exists, a repeated pause and a resume.
// The pause state is shared by the process and outlives the tests, hence the unknown starting
// value.
TEST_F(EngineTest, PauseSendsOnApplicationPauseOncePerChange)
{
    // Before the engine exists nothing changes (the state is what the last shutdown left, or running).
    const int before = GetEnginePause();
    // Picks the opposite of the present state, so the request would be a real change if it were
    // accepted. The answer 0 means that it was refused.
    const int other = before == kEnginePaused ? kEngineRunning : kEnginePaused;
    EXPECT_EQ(SetEnginePause(other), 0);
    EXPECT_EQ(GetEnginePause(), before);

    WriteData(DataFolder(), true);
    ASSERT_TRUE(StartPlayer());
    LoadFirstLevel();
    RecordingAudio audio;
    // The module is given a pointer to a local object, so it must be taken back before the test
    // ends.
    SetIAudio(&audio);
    g_ShellCalls.clear();
    GetPlayerServices().setMouseInsideScreen = [](bool inside) { g_ShellCalls.push_back(inside ? "in" : "out"); };
    GetPlayerShellServices().releaseCursor = [] { g_ShellCalls.push_back("release cursor"); };

    EXPECT_EQ(SetEnginePause(kEnginePaused), kEnginePaused);
    // The same request again answers the state but adds no message, audio call or shell call, as
    // the lists below show.
    EXPECT_EQ(SetEnginePause(kEnginePaused), kEnginePaused);
    EXPECT_EQ(GetEnginePause(), kEnginePaused);
    // Each game object hears the message once, through its Transform, and the parent comes before
    // the child.
    EXPECT_EQ(HeardMessages(),
              (std::vector<std::string>{"Root:OnApplicationPause:true", "Child:OnApplicationPause:true"}));
    // On a pause the mouse is reported outside the screen before the cursor is released.
    EXPECT_EQ(g_ShellCalls, (std::vector<std::string>{"out", "release cursor"}));

    HeardMessages().clear();
    EXPECT_EQ(SetEnginePause(kEngineRunning), kEngineRunning);
    EXPECT_EQ(HeardMessages(),
              (std::vector<std::string>{"Root:OnApplicationPause:false", "Child:OnApplicationPause:false"}));
    EXPECT_EQ(audio.calls, (std::vector<std::string>{"pause", "resume"}));
    SetIAudio(nullptr);
    // TearDown does not reset these services, so the mouse lambda must be removed here.
    GetPlayerServices() = PlayerServices();
}

// Switching the setting on writes it to the player settings and also resumes a paused engine. The
// resume hangs on the change of the value, not on the value itself.
TEST_F(EngineTest, RunInBackgroundResumesAPausedEngine)
{
    WriteData(DataFolder(), true);
    ASSERT_TRUE(StartPlayer());
    EXPECT_FALSE(GetRunInBackground());
    SetEnginePause(kEnginePaused);
    SetRunInBackground(true);
    EXPECT_TRUE(GetRunInBackground());
    EXPECT_TRUE(GetPlayerSettings()->runInBackground);
    EXPECT_EQ(GetEnginePause(), kEngineRunning);

    // The same value again does nothing, even while paused.
    SetEnginePause(kEnginePaused);
    // The setting is already true, so the call returns without the resume, and the pause from the
    // line above stays.
    SetRunInBackground(true);
    EXPECT_EQ(GetEnginePause(), kEnginePaused);
}

// At namespace scope for the capture-less lambda of the next test, which clears it first.
std::vector<int> g_Rates;

// Needs no started player: the rate is kept and passed on to the shell at once.
TEST_F(EngineTest, TargetFrameRateIsStoredUnchangedAndReachesTheShell)
{
    g_Rates.clear();
    GetPlayerShellServices().targetFrameRateChanged = [](int rate) { g_Rates.push_back(rate); };
    // None of the values is rounded or clamped, and -1 goes through like the others, each with one
    // call to the shell.
    for (int rate : {45, 120, -1})
    {
        SetTargetFrameRate(rate);
        EXPECT_EQ(GetTargetFrameRate(), rate);
    }
    EXPECT_EQ(g_Rates, (std::vector<int>{45, 120, -1}));
}

// Follows one cancelling script through a quit request, a shutdown that respects the cancel and a
// forced one. The last must go through although the handler clears the quit flag again.
TEST_F(EngineTest, AQuitCancelledByAScriptHoldsOnlyWhenNotForced)
{
    WriteData(DataFolder(), true);
    ASSERT_TRUE(StartPlayer());
    LoadFirstLevel();
    RecordingAudio audio;
    SetIAudio(&audio);
    // From here on the recording handler clears the input manager's quit flag at each quit
    // message.
    SetCancelQuitInScripts(true);

    EXPECT_FALSE(RequestQuit(false));
    // Root's cancel does not stop the message: Child still hears it.
    EXPECT_EQ(HeardMessages(), (std::vector<std::string>{"Root:OnApplicationQuit", "Child:OnApplicationQuit"}));
    EXPECT_TRUE(audio.calls.empty()); // nothing was stopped

    // The shell's quit is forced: carried out even though the script cancels again.
    HeardMessages().clear();
    // Without force the cancel still counts, so the shutdown answers false and leaves the engine
    // running with its managers in place.
    EXPECT_FALSE(ShutdownPlayer(true, false));
    EXPECT_EQ(GetEnginePause(), kEngineRunning);
    EXPECT_NE(GetPersistentManager(), nullptr);

    EXPECT_TRUE(ShutdownPlayer(true, true));
    // Two pairs: the first from the refused shutdown, the second from the forced one. Scripts are
    // told again at each attempt.
    EXPECT_EQ(HeardMessages(), (std::vector<std::string>{"Root:OnApplicationQuit", "Child:OnApplicationQuit",
                                                         "Root:OnApplicationQuit", "Child:OnApplicationQuit"}));
    // Video is stopped once, by the shutdown that was carried out; the refused attempts never got
    // that far.
    EXPECT_EQ(audio.calls, std::vector<std::string>{"stop video"});
    SetIAudio(nullptr);
}

// Checks each piece of process-wide state that a start creates, so that a later start finds none
// of it.
TEST_F(EngineTest, ShutdownTearsTheWholeEngineDown)
{
    WriteData(DataFolder(), true);
    ASSERT_TRUE(StartPlayer());
    LoadFirstLevel();
    g_ShellCalls.clear();
    GetPlayerShellServices().resetTouches = [] { g_ShellCalls.push_back("touches"); };
    // Replaces the hook installed by SetUp, so it has to end the script host itself after
    // recording the call.
    GetPlayerShellServices().cleanupScriptRuntime = []
    {
        g_ShellCalls.push_back("script runtime");
        CleanupScriptHost();
    };
    EXPECT_TRUE(ShutdownPlayer(true, true));
    // The touches are reset while the script runtime still exists.
    EXPECT_EQ(g_ShellCalls, (std::vector<std::string>{"touches", "script runtime"}));

    EXPECT_EQ(LiveObjectCount(), 0);
    EXPECT_EQ(GetPersistentManager(), nullptr);
    for (int slot = 0; slot < kManagerCount; ++slot)
        EXPECT_EQ(GetManagerFromTable(slot), nullptr) << slot;
    // The class registrations go as well, not just the objects, and the next start registers them
    // again.
    EXPECT_FALSE(Object::IsClassRegistered(GameObject::kClassID));
    EXPECT_EQ(GetMessageHandlerTable(), nullptr);
    EXPECT_EQ(GetJobSchedulerPointer(), nullptr);
    EXPECT_EQ(GetScreenManagerPtr(), nullptr);
    EXPECT_FALSE(IsEngineGraphicsInitialized());
    EXPECT_EQ(GetEnginePause(), kEnginePaused); // the shell runs no frame after the player shut down
}

// The start asks the shell for a statistics request and keeps the returned pointer without looking
// into it. The shutdown must hand back that same pointer once.
TEST_F(EngineTest, TheHardwareStatisticsRequestLivesUntilShutdown)
{
    WriteData(DataFolder(), true);
    g_ShellCalls.clear();
    GetPlayerShellServices().startHardwareStatistics = []
    {
        g_ShellCalls.push_back("statistics");
        // The address of the list serves as the token, because it is distinct, not null and easy
        // to compare.
        return static_cast<void*>(&g_ShellCalls);
    };
    GetPlayerShellServices().releaseHardwareStatistics = [](void* request)
    { g_ShellCalls.push_back(request == &g_ShellCalls ? "release statistics" : "release other"); };
    ASSERT_TRUE(StartPlayer());
    EXPECT_EQ(g_ShellCalls, std::vector<std::string>{"statistics"});
    EXPECT_TRUE(ShutdownPlayer(true, true));
    EXPECT_EQ(g_ShellCalls, (std::vector<std::string>{"statistics", "release statistics"}));
}
} // namespace

namespace
{
// The active color space is worked out from the player settings and the device's sRGB support. It
// has no value once the player is gone.
TEST_F(EngineTest, TheActiveColorSpaceFollowsThePlayerSettingsAndTheDevice)
{
    WriteData(DataFolder(), true);
    ASSERT_TRUE(StartPlayer());
    // The capabilities are shared by the process, so the device's own value is kept and put back
    // after the two cases.
    const bool savedSRGB = GetGraphicsCaps().hasSRGB;
    PlayerSettings* settings = GetPlayerSettings();
    settings->m_ActiveColorSpace = 1;
    GetGraphicsCaps().hasSRGB = false;
    EXPECT_EQ(ComputeActiveColorSpace(), 0); // no sRGB support: gamma whatever the setting asks
    GetGraphicsCaps().hasSRGB = true;
    EXPECT_EQ(ComputeActiveColorSpace(), 1);
    // Computing does not store anything; publishing sets the value that GetActiveColorSpace
    // returns.
    PublishActiveColorSpace();
    EXPECT_EQ(GetActiveColorSpace(), 1);
    GetGraphicsCaps().hasSRGB = savedSRGB;

    // The shutdown destroys the player settings, so the settings pointer above must not be used
    // after this line.
    ASSERT_TRUE(ShutdownPlayer(true, true));
    // Without player settings there is nothing to compute from, and both functions answer -1.
    EXPECT_EQ(ComputeActiveColorSpace(), -1);
    EXPECT_EQ(GetActiveColorSpace(), -1);
    // The published value is process-wide, so the test does not leave -1 behind for the tests that
    // follow.
    SetActiveColorSpace(0);
}
} // namespace
