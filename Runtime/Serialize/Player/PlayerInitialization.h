#pragma once
// The player as the application shell drives it: the two start-up halves (before and after the graphics
// device exists), the first level, the pause state the shell switches as the application resigns or becomes
// active, the quit sequence and the full tear-down, and two process-wide values scripts read and write (the
// target frame rate, running in the background). Main thread only.
//
// Start-up order: StartRuntime, PlayerInitEngineNoGraphics, the shell creates the graphics device,
// PlayerInitEngineGraphics, LoadFirstLevel, frames (PlayerLoop) alternating with pauses, ShutdownPlayer,
// StopRuntime. Every start-up failure prints its console line and answers false; the shell then prints its
// own line and ends the process with status 1 (a requested quit ends it with status 0).

#include "Runtime/Core/Containers/CoreString.h"

class Object;

// Process exit statuses: a requested quit ends the process with 0, a failed start-up (engine, script host
// or graphics) with 1.
constexpr int kPlayerExitStatusQuit = 0;
constexpr int kPlayerExitStatusStartupFailed = 1;

// Pause states (SetEnginePause / GetEnginePause).
enum EnginePauseState : int
{
    kEngineRunning = 0,
    kEnginePaused = 2,
};

// The shell-side services the player calls (the audio module is reached through its interface slot,
// GetIAudio); each is optional (an empty one is skipped). The shell installs
// them before PlayerInitEngineNoGraphics; tests install recording doubles.
struct PlayerShellServices
{
    // The device's GPU-support query: true when supported, else false with the reason in error.
    bool (*isGPUSupported)(core::string& error) = nullptr;
    // Starts the hardware-statistics report and answers its pending request (or null); released at shutdown.
    void* (*startHardwareStatistics)() = nullptr;
    void (*releaseHardwareStatistics)(void* request) = nullptr;
    // The target frame rate changed: the shell sets its display link's frame interval from it (30 for 0 or
    // less, at most 60).
    void (*targetFrameRateChanged)(int rate) = nullptr;
    // Resets the shell's 16 touch slots (player shutdown).
    void (*resetTouches)() = nullptr;
    // The screen manager's cursor: released at pause; cursor and full-screen state reset at quit.
    void (*releaseCursor)() = nullptr;
    void (*resetCursorAndFullScreen)() = nullptr;
    // The immediate-mode GUI's default font (the built-in "Arial.ttf" font, or null when missing).
    void (*setDefaultGUIFont)(Object* font) = nullptr;
    // The script runtime's clean-up at a full tear-down (after CleanupEngine).
    void (*cleanupScriptRuntime)() = nullptr;
    // Asks the platform application to open the text as a URL (scripts' Application.OpenURL).
    void (*openURL)(const char* url) = nullptr;
    // Main-thread work the first presented frame needs that does not depend on the level (the present's own
    // GL programs); run while the first level loads on the loading thread.
    void (*prepareFirstPresent)() = nullptr;
};

PlayerShellServices& GetPlayerShellServices();

// dataFolder: the bundle's "Data" folder; bundleFolder: the application bundle folder. False (after its
// console line) when "mainData" is missing in dataFolder, before anything is created, or when the core
// settings managers cannot be loaded from it.
bool PlayerInitEngineNoGraphics(const core::string& dataFolder, const core::string& bundleFolder);
// After the graphics device exists: the graphics half of the engine, the GPU check, the hardware report,
// the remaining global managers from "mainData" (or made from code) and the GUI's default font.
bool PlayerInitEngineGraphics();
// Loads level 0 from "mainData" with "sharedassets0.assets" and waits until it is integrated: the two halves
// below, one after the other.
void LoadFirstLevel();
// Queues level 0 and starts the loading thread on it; the thread reads while the caller goes on with
// main-thread work that does not touch what loads. Nothing when begun already.
void BeginLoadingFirstLevel();
// The main thread's side of the load begun above (begun now when it was not): steps until the queue is idle,
// then the time restarts.
void FinishLoadingFirstLevel();

// state: kEngineRunning or kEnginePaused. Sends OnApplicationPause (true when pausing) to every active game
// object once per change and answers what the broadcast answers; an unchanged state answers the current
// state, and before the engine is initialised (no build settings) nothing changes and the answer is 0.
int SetEnginePause(int state);
int GetEnginePause();

// The quit sequence: OnApplicationQuit to every active game object, then the stop of the video textures,
// network managers, cursor state and loading thread. True when the player may end; false only when not
// forced and a script cancelled the quit (cleared the input manager's quit flag).
bool RequestQuit(bool forced);
// The player clean-up: quits (forced as given), destroys the loading queue, saves the preferences and
// resets the touches; a full tear-down also runs CleanupEngine and the script runtime's clean-up; then the
// persistent manager goes. False (and running again) when the quit was cancelled.
bool ShutdownPlayer(bool full, bool forced);

// The script property: stored unchanged (-1 until set); setting it notifies the shell.
int GetTargetFrameRate();
void SetTargetFrameRate(int rate);
// True when the player settings exist and their run-in-background flag is set. Setting an unchanged value
// does nothing; setting true resumes a paused engine.
bool GetRunInBackground();
void SetRunInBackground(bool run);
