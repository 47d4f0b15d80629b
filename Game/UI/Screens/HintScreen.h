#pragma once
// HintScreen: a screen that points the player at something the first time it shows: its hint element shows
// while the screen is new, and two seconds of game time after the first show the screen hands its colour to
// the hint material (which the hint art of the front end shares) and hides the hint element for good. Later
// shows run nothing of it. Main thread only.

#include "Game/UI/Screens/MenuScreen.h"
#include "Runtime/ScriptInterface/Math/Color.h"

namespace ZorvaEngine
{
class Material;
}

class HintScreen : public MenuScreen
{
    ZORVA_SCRIPT_CLASS(HintScreen, MenuScreen, "", "HintScreen")
  public:
    // Seconds of game time between the first show and the hint's end.
    static constexpr float kHintSeconds = 2.0f;

    // ---- Serialized, in order (after the screen's) ----
    ZorvaEngine::Color screenColor = ZorvaEngine::Color(1.0f, 1.0f, 1.0f, 1.0f);
    ZorvaEngine::GameObject* hintElement = nullptr;
    ZorvaEngine::Material* hintMaterial = nullptr; // shared: every user sees the colour change
    bool hintStarted = false;                      // the timed hint ran (or runs) once

    void OnShow() override;
    // The end of the timed hint: the colour goes to the material and the element hides (each when present).
    void EndHint();

    static void DeclareScriptMembers(scripthost::ClassBuilder<HintScreen>& c);
};

void DeclareHintScreenScriptClasses(scripthost::ModuleBuilder& m);
