#pragma once
// What the runs of level 0 in the shipped program's process share: the item store scripted with the level's
// skier as its character and the current theme (the item areas are stand-ins still), the input camera that
// lets touches on open slope reach the game-state manager, and touch script entries for the headless shell.

#include "Game/Flow/GameConstants.h"
#include "Game/Flow/StandIns/ItemStandIns.h"
#include "Game/Flow/StandIns/ItemStoreStandIn.h"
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

inline api::ManagedString* Text(const char* text)
{
    return scripthost::NewStringFromUtf8(text);
}

// The item store, the skier character (the level's skier prefab) and the theme, as the run needs them.
inline void ScriptTheStore()
{
    auto* store = api::GameObject::Create(Text("Items"))->AddComponent<ItemStoreStandIn>();
    auto* theme = api::GameObject::Create(Text("Theme"))->AddComponent<ThemeItemStandIn>();
    auto* character = api::GameObject::Create(Text("Skier Character"))->AddComponent<CharacterItemStandIn>();
    character->asset = dynamic_cast<api::GameObject*>(api::Resources::Load(Text(kSkierResourcePath)));
    theme->startPosition = api::Vector3(5.0f, 2.0f, 0.0f);
    store->AddItem(Text(GameConstants::kCharacterGroupId), character);
    store->AddItem(Text(GameConstants::kThemeGroupId), theme);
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
