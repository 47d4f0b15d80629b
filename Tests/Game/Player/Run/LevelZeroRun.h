#pragma once
// What the runs of level 0 in the shipped program's process share: the seeded ride on the manual clock, the
// input camera that lets touches on open slope reach the game-state manager, and touch script entries for the
// headless shell.

#include "Classes/ZorvaAppController.h"
#include "Game/Flow/GameConstants.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/Flow/Sound.h"
#include "Game/UI/Toolkit/Input/UICamera.h"
#include "Runtime/ScriptInterface/CameraScriptClasses.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/EngineServicesBindings.h"
#include "Tests/Classes/Lifecycle/HeadlessShellRun.h"
#include "Tools/ContentBuilder/PlayerContent.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace levelzerorun
{
namespace api = ZorvaEngine;

// The headless shell's manual clock advances this much each frame.
constexpr double kFrameSeconds = 1.0 / 60.0;
// The run starts on this frame (the manager reaches its menu a few frames after the level starts).
constexpr long long kRunTick = 30;

// The rides' window: the phone's portrait shape at half its 320 x 480 points. The rides read the player, the
// slope and the cameras, not pixels, and the view's extent depends on the shape alone, so a small window keeps
// the rasteriser's share of a frame (most of it) small over the minute of game time a ride plays.
constexpr const char* kWindowSize = "160x240";
// Where the touches land in that window: its middle, open slope, no widget.
constexpr int kTouchX = 80;
constexpr int kTouchY = 120;

// The object exists and is not destroyed (the engine's object test).
inline bool IsLiveObject(api::Object* object)
{
    return api::Object::op_Implicit(object);
}

inline api::ManagedString* Text(const char* text)
{
    return scripthost::NewStringFromUtf8(text);
}

// The level's camera takes touches; a touch on open slope reaches the manager.
inline void LetTouchesReachTheManager()
{
    api::Camera* camera = api::Camera::get_main();
    ASSERT_NE(camera, nullptr);
    camera->get_gameObject()->AddComponent<Toolkit::UICamera>();
}

// A touch on open slope from the tick, held for the ticks.
inline std::string Touch(long long tick, long long held)
{
    const std::string at = " " + std::to_string(kTouchX) + " " + std::to_string(kTouchY) + ";";
    return std::to_string(tick) + ":touch-began 1" + at + std::to_string(tick + held) + ":touch-ended 1" + at;
}

// The game's random numbers from this seed on: the level draws its slope from them as it starts.
constexpr uint32_t kRideSeed = 20260101;

// Rides level 0 in the headless shell for the frames with the touch script, on the manual clock, from the seed.
// The first tick the game-state manager lives the music is switched off (it draws the game's random numbers
// when the audio clock, which is real time, nears a segment's end: on a loaded machine at other frames, and the
// ride would differ) and `ready` sees the manager. The run begins at kRunTick, before `probe` sees that tick;
// the probe sees every tick of the run, once.
inline void RideLevelZero(long long frames, const std::string& script, uint32_t seed,
                          const std::function<void(SlopeGameManager&)>& ready,
                          const std::function<void(long long)>& probe)
{
    ManualClock clock(100.0);
    ScopedClockSource clockScope(clock);
    bool live = false;
    ZorvaAppController controller;
    api::SeedRandomGenerator(seed);
    RunClockedFrames(controller, kWindowSize, frames, script.c_str(), clock, kFrameSeconds,
                     [&](long long tick)
                     {
                         SlopeGameManager* manager = SlopeGameManager::Live();
                         if (manager == nullptr)
                             return;
                         if (!live)
                         {
                             live = true;
                             if (SoundManager* sound = SoundManager::Live())
                                 sound->SetMusicOn(false);
                             if (ready)
                                 ready(*manager);
                         }
                         if (tick == kRunTick)
                             manager->BeginRun();
                         if (tick >= kRunTick)
                             probe(tick);
                     });
}
} // namespace levelzerorun
