#pragma once
// What the runs of level 0 in the shipped program's process share: the input camera that lets touches on open
// slope reach the game-state manager, and touch script entries for the headless shell.

#include "Game/Flow/GameConstants.h"
#include "Game/UI/Toolkit/Input/UICamera.h"
#include "Runtime/ScriptInterface/CameraScriptClasses.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Tools/ContentBuilder/PlayerContent.h"

#include <gtest/gtest.h>

#include <string>

namespace levelzerorun
{
namespace api = ZorvaEngine;

// The headless shell's manual clock advances this much each frame.
constexpr double kFrameSeconds = 1.0 / 60.0;
// The run starts on this frame (the manager reaches its menu a few frames after the level starts).
constexpr long long kRunTick = 30;

// Where the touches land in the 320 x 480 window: open slope, no widget.
constexpr int kTouchX = 160;
constexpr int kTouchY = 240;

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
} // namespace levelzerorun
