#pragma once
// VersionNotice: once per content version, a notice on the menu manager's overlay. Check compares the
// content version stored in the game-state store with the current one; when the stored one is lower it
// stores the current one, saves the profile and shows the notice: a dialog made under the menu manager's
// dialog root from its alert dialog prefab, named, filled from three string-table texts and pushed on the
// overlay layer (through the front-end link). Its button pops it again.

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>

// The notice's configuration: the content version this build carries.
class VersionNoticeConfig : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(VersionNoticeConfig, scripthost::ManagedObject, "", "VersionNotice/Config")
  public:
    int32_t contentVersion = 0;
    static void DeclareScriptMembers(scripthost::ClassBuilder<VersionNoticeConfig>& c);
};

class VersionNotice : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(VersionNotice, ZorvaEngine::MonoBehaviour, "", "VersionNotice")
  public:
    static VersionNotice* Instance;
    VersionNoticeConfig* config = nullptr;

    void Check();
    // The notice dialog made and pushed by the last Check, or null.
    ZorvaEngine::MonoBehaviour* GetShownPanel() { return shownPanel; }

    void Awake();
    void OnDestroy();
    static void DeclareScriptMembers(scripthost::ClassBuilder<VersionNotice>& c);

  private:
    void Show();
    ZorvaEngine::MonoBehaviour* shownPanel = nullptr;
};

void DeclareVersionNoticeScriptClasses(scripthost::ModuleBuilder& m);
