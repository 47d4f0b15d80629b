#pragma once
// The sound and music on/off buttons. SettingToggle shows its setting by switching two sets of game objects:
// the on-objects are active while the setting is on, the off-objects while it is off (so the whole look is
// built in the scene). A click flips the setting and shows the new state. The toggles keep no state: the
// switches live in the sound manager, which stores them in the player preferences and applies them (music
// stops or starts, sound players hear SoundSwitched). A toggle shows the switch as it was at its last refresh
// (start or click). Without a sound manager a toggle shows the switch as on and a click does nothing.

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

class SettingToggle : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(SettingToggle, ZorvaEngine::MonoBehaviour, "", "SettingToggle")
  public:
    // ---- Serialized, in order (configured; may be empty) ----
    scripthost::ArrayOf<ZorvaEngine::GameObject*>* onObjects = nullptr;
    scripthost::ArrayOf<ZorvaEngine::GameObject*>* offObjects = nullptr;

    // ---- Virtual operations, in slot order ----
    virtual void SetValue(bool value) = 0;
    virtual bool GetValue() = 0;

    // Shows the setting: each on-object active while it is on, each off-object while it is off (the setting
    // is read again for every object).
    void Refresh();
    void Start();
    // The toolkit's click: the setting flips, then shows.
    void OnActivated();

    static void DeclareScriptMembers(scripthost::ClassBuilder<SettingToggle>& c);
};

class MusicToggle : public SettingToggle
{
    ZORVA_SCRIPT_CLASS(MusicToggle, SettingToggle, "", "MusicToggle")
  public:
    void SetValue(bool value) override;
    bool GetValue() override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<MusicToggle>& c) {}
};

class SoundToggle : public SettingToggle
{
    ZORVA_SCRIPT_CLASS(SoundToggle, SettingToggle, "", "SoundToggle")
  public:
    void SetValue(bool value) override;
    bool GetValue() override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<SoundToggle>& c) {}
};

void DeclareSettingToggleScriptClasses(scripthost::ModuleBuilder& m);
