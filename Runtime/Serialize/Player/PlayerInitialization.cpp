/*
 * Takes the player through its life: setup without graphics, setup with graphics, the first level,
 * pausing, quitting and shutdown. The order matters, since the first step creates the persistent
 * manager and sets the current directory that later loads by relative name rely on. The stages
 * share file-level state: the pause state, the first-level operation, the hardware statistics
 * handle and a table of shell callbacks, whose null entries are skipped when called from here.
 * ShutdownPlayer runs RequestQuit first, where a script can cancel unless the quit is forced.
 */
#include "Runtime/Serialize/Player/PlayerInitialization.h"

#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Files/PathNames.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Modules/ModuleInterfaces.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Core/Scene/SceneQueries.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/PlayerPrefs.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/AwakeAfterLoadQueue.h"
#include "Runtime/Serialize/BuiltinResourceManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/Player/ActiveColorSpace.h"
#include "Runtime/Serialize/Player/BackgroundLoadQueue.h"
#include "Runtime/Serialize/Player/BuildSettings.h"
#include "Runtime/Serialize/Player/DataFolderManifest.h"
#include "Runtime/Serialize/Player/EngineInitialization.h"
#include "Runtime/Serialize/Player/LevelLoading.h"
#include "Runtime/Serialize/Player/PlayerServices.h"
#include "Runtime/Serialize/Player/PlayerSettings.h"
#include "Runtime/Serialize/Player/PlayerWiring.h"

#include <iterator>

namespace
{
constexpr const char* kMainDataFile = "mainData";
constexpr const char* kBuiltinExtraResourcesPath = "Resources/zorva_builtin_extra";
constexpr int kFontClassID = 128;

PlayerShellServices g_ShellServices;

// Each entry is a seam of its own in the wiring report.
const char* const kPlayerShellServicesEntries[] = {
    "PlayerShellServices.isGPUSupported",
    "PlayerShellServices.startHardwareStatistics",
    "PlayerShellServices.releaseHardwareStatistics",
    "PlayerShellServices.targetFrameRateChanged",
    "PlayerShellServices.resetTouches",
    "PlayerShellServices.releaseCursor",
    "PlayerShellServices.resetCursorAndFullScreen",
    "PlayerShellServices.setDefaultGUIFont",
    "PlayerShellServices.cleanupScriptRuntime",
    "PlayerShellServices.openURL",
    "PlayerShellServices.prepareFirstPresent",
};
// The table must hold nothing but pointers: 11 names of 8 bytes need a PlayerShellServices of 88
// bytes on a 64-bit build. A callback added without its name stops the build.
static_assert(std::size(kPlayerShellServicesEntries) * sizeof(void*) == sizeof(PlayerShellServices),
              "one seam name per entry");
const SeamTableDeclaration kPlayerShellServiceSeams("Player", kPlayerShellServicesEntries);
int g_PauseState = kEngineRunning;
void* g_HardwareStatisticsRequest = nullptr;
int g_TargetFrameRate = -1;
// The first level's load between BeginLoadingFirstLevel and FinishLoadingFirstLevel.
PreloadLevelOperation* g_FirstLevelOperation = nullptr;

void ReleaseHardwareStatisticsRequest()
{
    // The handle is cleared even when no release callback is set, and a second call does nothing.
    if (g_HardwareStatisticsRequest != nullptr && g_ShellServices.releaseHardwareStatistics != nullptr)
        g_ShellServices.releaseHardwareStatistics(g_HardwareStatisticsRequest);
    g_HardwareStatisticsRequest = nullptr;
}

void BroadcastBool(const MessageIdentifier& message, bool value)
{
    MessageData data(kMessageParameterBool, value ? 1 : 0);
    BroadcastToAllGameObjects(message, data);
}
} // namespace

PlayerShellServices& GetPlayerShellServices()
{
    return g_ShellServices;
}

bool PlayerInitEngineNoGraphics(const core::string& dataFolder, const core::string& bundleFolder)
{
    // The joined path is needed here because the current directory is set only further down.
    if (!IsFileCreated(JoinPathNames(dataFolder, kMainDataFile)))
    {
        PrintConsoleLine("No mainData file was found, quitting player!\n");
        return false;
    }
    // A file the content builder wrote that has changed since would load as nothing, or as garbage.
    std::string damage;
    if (CheckDataFolderManifest(std::string(dataFolder.c_str()), &damage) == DataManifestCheck::kFailed)
    {
        PrintConsoleLine("%s; rebuild the Data folder. Quitting player!\n", damage.c_str());
        return false;
    }
    InstallPlayerWiring();

    // The player starts running; after a shutdown it stays paused until a new start (the tests start it
    // again in one process).
    g_PauseState = kEngineRunning;
    CreatePathNamePersistentManager();
    // From here on mainData and the other relative names resolve inside the data folder.
    SetCurrentDirectory(dataFolder);

    // The built-in resource files are known by virtual paths; the default resources lie in the bundle's data
    // folder, the extra resources beside the other data files.
    PersistentManager& persistentManager = *GetPersistentManager();
    persistentManager.SetPathRedirect(ToLower(kDefaultResourcesPath),
                                      JoinPathNames(bundleFolder, "Data/zorva default resources"));
    // The redirect key is lower-cased while the target keeps its case:
    // resources/zorva_builtin_extra leads to Resources/zorva_builtin_extra, relative to the
    // directory set above.
    persistentManager.SetPathRedirect(ToLower(kBuiltinExtraResourcesPath), kBuiltinExtraResourcesPath);

    if (!InitializeEngine())
    {
        PrintConsoleLine("PlayerInitEngineNoGraphics: InitializeEngine failed\n");
        return false;
    }

    core::string error;
    if (!PreloadCoreSettings(error, kMainDataFile))
    {
        PrintConsoleLine("PlayerInitEngineNoGraphics settings: %s\n", error.c_str());
        return false;
    }
    return true;
}

bool PlayerInitEngineGraphics()
{
    if (!InitializeEngineGraphics())
    {
        PrintConsoleLine("PlayerInitEngineGraphics: InitializeEngineGraphics failed\n");
        return false;
    }

    core::string error;
    // Without this callback the GPU counts as supported.
    if (g_ShellServices.isGPUSupported != nullptr && !g_ShellServices.isGPUSupported(error))
    {
        PrintConsoleLine("PlayerInitEngineGraphics: GPU not supported; %s\n", error.c_str());
        return false;
    }

    if (g_ShellServices.startHardwareStatistics != nullptr)
    {
        // A request left from an earlier start is released first; overwriting the handle would
        // lose it.
        ReleaseHardwareStatisticsRequest();
        g_HardwareStatisticsRequest = g_ShellServices.startHardwareStatistics();
    }

    if (!PlayerLoadGlobalManagers(error, kMainDataFile))
    {
        PrintConsoleLine("PlayerInitEngineGraphics: %s\n", error.c_str());
        return false;
    }
    PublishActiveColorSpace();

    Object* font = GetBuiltinResourceManager().GetResource(kFontClassID, "Arial.ttf");
    if (g_ShellServices.setDefaultGUIFont != nullptr)
        g_ShellServices.setDefaultGUIFont(font);
    // The engine's script module is loaded now: the core class table says which script-backed seams work.
    MarkScriptBackedSeams();
    return true;
}

void BeginLoadingFirstLevel()
{
    // A load already under way is kept, so repeated calls start nothing new until
    // FinishLoadingFirstLevel clears the pointer.
    if (g_FirstLevelOperation != nullptr)
        return;
    ResetLoadedLevel(0);
    {
        AwakeAfterLoadQueue queue(kMemTempAlloc);
        PrepareManagerTable(queue);
    }
    g_FirstLevelOperation = LoadLevel(kMainDataFile, "sharedassets0.assets", 0, kLoadLevelFirstFromMainData, true);
    GetBackgroundLoadQueue().StartLoadingThreadIfQueued();
}

void FinishLoadingFirstLevel()
{
    // Starts the load if that has not happened, so this function also works alone. The wait covers
    // the whole queue, and the operation is released only after it.
    BeginLoadingFirstLevel();
    PreloadLevelOperation* operation = g_FirstLevelOperation;
    GetBackgroundLoadQueue().WaitUntilIdle(g_ShellServices.prepareFirstPresent);
    g_FirstLevelOperation = nullptr;
    ReleaseAsyncOperation(operation);
    if (TimeManager* timeManager = GetTimeManagerIfExists())
        timeManager->ResetTime();
}

void LoadFirstLevel()
{
    BeginLoadingFirstLevel();
    FinishLoadingFirstLevel();
}

int SetEnginePause(int state)
{
    // Repeating the current state has no effect, so it sends no second kPlayerPause.
    if (state == g_PauseState)
        return g_PauseState;
    // Without build settings nothing is paused or broadcast, and the answer is kEngineRunning.
    if (GetBuildSettings() == nullptr)
        return kEngineRunning;

    // Any state other than kEnginePaused is treated as running. Audio and time are told before
    // g_PauseState changes, so GetEnginePause still gives the old state during those calls.
    const bool pausing = state == kEnginePaused;
    if (IAudio* audio = GetIAudio())
        audio->SetAudioPaused(pausing);
    if (TimeManager* timeManager = GetTimeManagerIfExists())
        timeManager->NotifyPauseChanged();
    if (pausing)
    {
        if (GetPlayerServices().setMouseInsideScreen != nullptr)
            GetPlayerServices().setMouseInsideScreen(false);
        if (g_ShellServices.releaseCursor != nullptr)
            g_ShellServices.releaseCursor();
        g_PauseState = kEnginePaused;
    }
    else
    {
        g_PauseState = kEngineRunning;
    }
    // Broadcast after the state is stored, so a handler that calls GetEnginePause reads the new
    // value.
    BroadcastBool(kPlayerPause, pausing);
    return g_PauseState;
}

int GetEnginePause()
{
    return g_PauseState;
}

bool RequestQuit(bool forced)
{
    // Without player settings the quit is granted at once, with no message and none of the
    // teardown below.
    if (GetPlayerSettingsPtr() == nullptr)
        return true;

    InputManager* inputManager = GetInputManagerIfExists();
    // The flag has to be true before the broadcast, because a handler cancels by clearing it;
    // setting it later would undo the cancel. Without an input manager the quit cannot be
    // cancelled.
    if (inputManager != nullptr)
        inputManager->SetShouldQuit(true);
    MessageData none;
    BroadcastToAllGameObjects(kPlayerQuit, none);
    // A script cancels the quit by clearing the flag in OnApplicationQuit; the shell always forces it.
    if (!forced && inputManager != nullptr && !inputManager->ShouldQuit())
        return false;

    // Teardown starts only once the quit is certain, so a cancelled quit leaves video, network and
    // the loading thread as they were.
    if (IAudio* audio = GetIAudio())
        audio->StopVideoTextures();
    for (int slot : {kNetworkManagerSlot, kMasterServerInterfaceSlot})
        if (Object* manager = GetManagerFromTable(slot))
            static_cast<GameManager*>(manager)->NetworkShutdown();
    if (g_ShellServices.resetCursorAndFullScreen != nullptr)
        g_ShellServices.resetCursorAndFullScreen();
    GetBackgroundLoadQueue().StopLoadingThread();
    return true;
}

bool ShutdownPlayer(bool full, bool forced)
{
    // Written directly instead of through SetEnginePause, so there is no pause broadcast or audio
    // change. It comes before RequestQuit so that quit handlers already see the paused state; a
    // cancel sets it to running.
    g_PauseState = kEnginePaused;
    if (!RequestQuit(forced))
    {
        g_PauseState = kEngineRunning;
        return false;
    }

    DestroyBackgroundLoadQueue();
    // Saved after the quit broadcast, so preferences changed in OnApplicationQuit are included.
    PlayerPrefs::Save();
    if (g_ShellServices.resetTouches != nullptr)
        g_ShellServices.resetTouches();

    // A partial shutdown keeps the engine and the script runtime. The persistent manager is
    // destroyed in both cases, after this cleanup.
    if (full)
    {
        CleanupEngine();
        if (g_ShellServices.cleanupScriptRuntime != nullptr)
            g_ShellServices.cleanupScriptRuntime();
    }

    DestroyPersistentManager();
    ReleaseHardwareStatisticsRequest();
    PublishActiveColorSpace();
    return true;
}

int GetTargetFrameRate()
{
    return g_TargetFrameRate;
}

void SetTargetFrameRate(int rate)
{
    // The callback is told on every call, even when the rate is unchanged.
    g_TargetFrameRate = rate;
    if (g_ShellServices.targetFrameRateChanged != nullptr)
        g_ShellServices.targetFrameRateChanged(rate);
}

bool GetRunInBackground()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr && settings->runInBackground;
}

void SetRunInBackground(bool run)
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    if (settings == nullptr || settings->runInBackground == run)
        return;
    settings->runInBackground = run;
    // Turning the option on resumes a paused player through SetEnginePause; turning it off does
    // not pause a running one.
    if (run)
        SetEnginePause(kEngineRunning);
}
