#pragma once
// The collection checklist: the list of named collectables the player is asked to find on the slope. A
// checklist collectable reports its label when it is taken; every unticked entry of that text is ticked and,
// when one was, the checklist's message is queued on the notification banner (through the banner link, as the
// banner is a front-end screen above the flow). The ticks last for the program's life.
//
// The checklist may also hold a prefab toggle list: prefabs with an off flag each, which the toggled spawn set
// of the slope's placement draws from (only the prefabs not switched off, in list order).
//
// One checklist per scene, reached through CollectionChecklist::Live(); main thread only.

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

// PrefabToggleList/Entry: one prefab and whether it is switched off.
class PrefabToggleEntry : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(PrefabToggleEntry, scripthost::ManagedObject, "", "PrefabToggleList/Entry")
  public:
    ZorvaEngine::GameObject* prefab = nullptr;
    bool off = false;
    static PrefabToggleEntry* Create(ZorvaEngine::GameObject* prefab, bool off);
    static void DeclareScriptMembers(scripthost::ClassBuilder<PrefabToggleEntry>& c);
};

class PrefabToggleList : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(PrefabToggleList, ZorvaEngine::MonoBehaviour, "", "PrefabToggleList")
  public:
    scripthost::ArrayOf<PrefabToggleEntry*>* entries = nullptr;

    // A new array of the prefabs of the entries whose off flag is clear, in list order (missing prefabs are
    // left out).
    scripthost::ArrayOf<ZorvaEngine::GameObject*>* GetEnabledPrefabs();
    static void DeclareScriptMembers(scripthost::ClassBuilder<PrefabToggleList>& c);
};

// CollectionChecklist/Entry: the label of a collectable to find and whether it has been found.
class ChecklistEntry : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(ChecklistEntry, scripthost::ManagedObject, "", "CollectionChecklist/Entry")
  public:
    scripthost::ManagedString* text = nullptr;
    bool ticked = false;
    static ChecklistEntry* Create(const char* text);
    static void DeclareScriptMembers(scripthost::ClassBuilder<ChecklistEntry>& c);
};

class CollectionChecklist : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(CollectionChecklist, ZorvaEngine::MonoBehaviour, "", "CollectionChecklist")
  public:
    static CollectionChecklist* Instance;
    // The live instance, or null.
    static CollectionChecklist* Live();

    // Serialized, in order.
    scripthost::ArrayOf<ChecklistEntry*>* entries = nullptr;
    // May be none.
    PrefabToggleList* prefabToggleList = nullptr;
    // The notification banner and the message it shows when an entry is ticked (either may be none: no
    // banner then).
    ZorvaEngine::MonoBehaviour* banner = nullptr;
    ZorvaEngine::MonoBehaviour* message = nullptr;

    // Ticks every unticked entry whose text equals the label (exact); true when one was ticked.
    bool Report(scripthost::ManagedString* label);
    // The number of ticked entries.
    int32_t CountTicked() const;

    void Awake();
    void OnDestroy();
    static void DeclareScriptMembers(scripthost::ClassBuilder<CollectionChecklist>& c);
};

void DeclareCollectionChecklistScriptClasses(scripthost::ModuleBuilder& m);
