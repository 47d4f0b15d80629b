#pragma once
// ItemStoreStandIn: the item store's lookup by identifier, until the item family lands. An entry here is an
// item group: its identifier, its selected object (what the player chose of it) and its items. The store's
// hooks the game flow calls (refresh, the pre-run hook, the news query) and its answer to the game-state
// manager's state changes (2: per-run counters reset, 6: the run-end hooks) are recorded in the stand-ins'
// call log.

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <vector>

// ItemStoreStandIn/Item.
class ItemStoreStandInItem : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(ItemStoreStandInItem, scripthost::ManagedObject, "", "ItemStoreStandIn/Item")
  public:
    scripthost::ManagedString* id = nullptr;
    ZorvaEngine::Object* selected = nullptr;
    scripthost::ArrayOf<ZorvaEngine::Object*>* items = nullptr;
    ZorvaEngine::Object* GetSelected() { return selected; }
    static void DeclareScriptMembers(scripthost::ClassBuilder<ItemStoreStandInItem>& c);
};

class ItemStoreStandIn : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(ItemStoreStandIn, ZorvaEngine::MonoBehaviour, "", "ItemStoreStandIn")
  public:
    static ItemStoreStandIn* Instance;

    // The item with that identifier, or null.
    ItemStoreStandInItem* FindItem(scripthost::ManagedString* id);
    // The group with that identifier (FindItem's entry); logs an error and answers null when none matches.
    ItemStoreStandInItem* FindGroup(scripthost::ManagedString* id);
    // Adds (or replaces the selected object of) an item.
    ItemStoreStandInItem* AddItem(scripthost::ManagedString* id, ZorvaEngine::Object* selected);

    // Set by a test: the answer of AnyNewsAvailable.
    bool newsAvailable = false;
    void RefreshAll();
    void PreRun();
    bool AnyNewsAvailable();
    void OnGameStateChanged(int32_t state);

    void Awake();
    void Start();
    void OnDestroy();
    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<ItemStoreStandIn>& c);

  private:
    std::vector<ItemStoreStandInItem*> items;
    uint64_t stateSubscription = 0;
    class SlopeGameManager* subscribedTo = nullptr;
};
