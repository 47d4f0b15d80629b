#pragma once
// HintPanelStandIn: the slope's hint panel (it shows one hint entry), with HintEntry, the hint record the tip
// triggers hand it. Calls go to the call log.

#include "Game/Flow/Sound.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>

// HintEntry: the string-table key of the hint text (may be empty), its sounds and its icon.
class HintEntry : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(HintEntry, scripthost::ManagedObject, "", "HintEntry")
  public:
    scripthost::ManagedString* key = nullptr;
    scripthost::ArrayOf<Sound*>* sounds = nullptr;
    int32_t icon = 0;

    static HintEntry* Create(const char* key);
    static void DeclareScriptMembers(scripthost::ClassBuilder<HintEntry>& c);
};

class HintPanelStandIn : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(HintPanelStandIn, ZorvaEngine::MonoBehaviour, "", "HintPanelStandIn")
  public:
    void Show(HintEntry* entry);
    static void DeclareScriptMembers(scripthost::ClassBuilder<HintPanelStandIn>& c);
};

void DeclareBannerStandInScriptClasses(scripthost::ModuleBuilder& m);
