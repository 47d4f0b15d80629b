#pragma once
// ModeTab: one tab of the leaderboard panel's tab row. A tap switches the panel to the tab's mode (also when
// the tab is selected already: the panel decides what a repeated choice does); the panel tells every tab
// whether it is the selected one, which switches the tab's two looks.

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>

class LeaderboardPanel;

class ModeTab : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(ModeTab, ZorvaEngine::MonoBehaviour, "", "ModeTab")
  public:
    // ---- Serialized, in order ----
    LeaderboardPanel* tabOwner = nullptr;
    ZorvaEngine::GameObject* selectedLook = nullptr;
    ZorvaEngine::GameObject* normalLook = nullptr;
    int32_t mode = 0;

    int32_t GetMode() const { return mode; }
    // The toolkit's click: LeaderboardPanel.SetTab on the owner with this tab's mode.
    void OnClick();
    // The toolkit's click notification, under its own name.
    void OnActivated() { OnClick(); }
    // The selected look on and the normal look off, or the other way round.
    void SetSelected(bool selected);
    static void DeclareScriptMembers(scripthost::ClassBuilder<ModeTab>& c);
};

void DeclareModeTabScriptClasses(scripthost::ModuleBuilder& m);
