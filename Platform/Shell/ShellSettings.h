#pragma once
// The Linux-only choices of the shell, read from the environment so the engine's command line stays as it
// is:
//
//   ZORVA_SHELL            "sdl" or "headless"; unset: SDL2 when a display is there, else headless
//   ZORVA_WINDOW_SIZE      "<width>x<height>" in pixels (default 1136x640)
//   ZORVA_SHELL_FRAMES     end after this many display-link ticks (either back end)
//   ZORVA_SHELL_SECONDS    headless: end after this many seconds (with FRAMES, whichever comes first)
//   ZORVA_SHELL_UNPACED    "1": display links tick every run-loop turn instead of at the display rate
//   ZORVA_SHELL_SCRIPT     headless: scripted events, "<tick>:<event>[ <args>]" separated by ';', played
//                          when that many display-link ticks have run (0: before the first tick). Events:
//                          resign, active, background, foreground, memory, terminate,
//                          pointer-down|pointer-move|pointer-up <x> <y> [<button>],
//                          touch-began|touch-moved|touch-ended|touch-cancelled <id> <x> <y>,
//                          tilt <x> <y> <z> (acceleration in g), pad extended|standard (connects a pad),
//                          pad-button <pad> <up|right|down|left|a|b|x|y|l1|r1|l2|r2> <0|1>,
//                          pad-axis <pad> <lx|ly|rx|ry> <value>, pad-pause <pad>, pad-remove <pad>
//                          (pads numbered from 0 in connection order),
//                          location <latitude> <longitude> <altitude> <horizontal> <vertical accuracy>,
//                          heading <magnetic> <true> <x> <y> <z>, location-fail,
//                          keyboard-frame <x> <y> <width> <height> (the on-screen keyboard's frame in
//                          points), type <text> (typed into the focused editor; the rest of the entry),
//                          key-return, keyboard-done, keyboard-cancel (the toolbar's buttons),
//                          key-down|key-up <code> (an engine key code, KeyNames.h: 27 the back key),
//                          pellucet-button <index> (the oldest plugin alert or prompt), pellucet-prompt <text>
//                          (confirms the oldest prompt; "|||" parts the two fields), pellucet-close (the
//                          oldest web page or composer), pellucet-result <code> (the same with the composer's
//                          result code), pellucet-pick <image file> (the oldest photo picker returns it),
//                          pellucet-cancel-pick, and the document cloud's "other device": cloud-not-downloaded
//                          <name> (the container's document is only in the cloud), cloud-download (finishes
//                          the downloads asked for), cloud-remote-document <name> <file> (another device
//                          writes the file's bytes as the document), cloud-remote-keys <JSON object> (another
//                          device changes those keys; null removes one), cloud-account (the account changes),
//                          gamecenter-done (the player's "Done" on the shown game network screen),
//                          brandrel-close [<dismiss type>] (the ads service's oldest shown content closes; by
//                          default with its close button), brandrel-reward <name> <quantity> <receipt> (the
//                          ads service unlocks a reward), storekit-close (the shown store page closes)
//
// The program checks two settings of the layers below it here as well, so that every Linux-only setting is
// refused alike:
//
//   ZORVA_SCREEN_SCALE     the screen scale the engine sees, a positive number below 100 (device layer)
//   ZORVA_AUDIO_OUTPUT     "null": the audio kit skips the SDL2 device probe (audio kit)
//   ZORVA_CLOUD            "available" (default), "unavailable" (no account) or "no-entitlements" (cloud layer)
//   ZORVA_CLOUD_DELAY      seconds the cloud's container search takes after launch, 0 to 3600 (cloud layer)
//
// A headless run without FRAMES or SECONDS runs until terminated. A setting that cannot be read (a count, a
// size, a back end, the pacing flag, the scale or the output) stops the program (exit status 2) instead of
// running on a guess; only a malformed script entry is reported and skipped.

#include <string>
#include <vector>

namespace shell
{
enum class ScriptedEventKind : int
{
    kResignActive,
    kBecomeActive,
    kEnterBackground,
    kEnterForeground,
    kMemoryWarning,
    kTerminate,
    kPointerDown,
    kPointerMove,
    kPointerUp,
    kTouchBegan,
    kTouchMoved,
    kTouchEnded,
    kTouchCancelled,
    kTilt,
    kPadConnect,
    kPadButton,
    kPadAxis,
    kPadPause,
    kPadRemove,
    kLocation,
    kHeading,
    kLocationFail,
    kKeyboardFrame,
    kType,
    kKeyReturn,
    kKeyboardDone,
    kKeyboardCancel,
    kKeyDown,
    kKeyUp,
    kPellucetButton,
    kPellucetPrompt,
    kPellucetClose,
    kPellucetResult,
    kPellucetPick,
    kPellucetCancelPick,
    kCloudNotDownloaded,
    kCloudDownload,
    kCloudRemoteDocument,
    kCloudRemoteKeys,
    kCloudAccount,
    kGameCenterDone,
    kBrandrelClose,
    kBrandrelReward,
    kStoreKitClose,
};

struct ScriptedEvent
{
    long long tick = 0;
    ScriptedEventKind kind = ScriptedEventKind::kBecomeActive;
    long long touchId = 0;
    float x = 0.0f;
    float y = 0.0f;
    int button = 0;
    // The later events' arguments: numbers in order, and the word or text (pad profile, element, typed text).
    std::vector<double> values;
    std::string text;
};

struct ShellSettings
{
    std::string backend;
    int windowWidth = 1136;
    int windowHeight = 640;
    long long frameLimit = 0;  // 0: none
    double secondsLimit = 0.0; // 0: none
    bool unpaced = false;
    std::vector<ScriptedEvent> script; // ordered by tick, stable
    // A setting other than the script was set but could not be read: the program must not run (status 2).
    bool countRefused = false;
};

// The largest window side the program accepts: the largest renderbuffer a GL context of this machine gives.
constexpr long long kLargestWindowSide = 16384;
// Exit status of the program when a setting refuses to be read.
constexpr int kShellSettingsExitStatus = 2;

// Reads the settings from the environment. Malformed values are reported in *problems (one line each) and
// left at their defaults; a malformed script entry is skipped.
ShellSettings ReadShellSettingsFromEnvironment(std::vector<std::string>* problems = nullptr);
// The checks of ZORVA_SCREEN_SCALE, ZORVA_AUDIO_OUTPUT and ZORVA_SYSTEM_VERSION over given texts (null or empty:
// unset); a value that cannot be read is reported and sets settings.countRefused.
void CheckDeviceSettings(const char* screenScale, const char* audioOutput, const char* systemVersion,
                         ShellSettings& settings, std::vector<std::string>* problems);
// The same rules over given texts (tests); a null text counts as unset.
ShellSettings ParseShellSettings(const char* backend, const char* windowSize, const char* frames, const char* seconds,
                                 const char* unpaced, const char* script, std::vector<std::string>* problems);
} // namespace shell
