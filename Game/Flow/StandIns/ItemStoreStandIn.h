#pragma once
// ItemStoreStandIn: the item store's lookup by identifier, until the item family lands. An item here is only
// its identifier and its selected object (what the player chose of it).

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <vector>

// ItemStoreStandIn/Item.
class ItemStoreStandInItem : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(ItemStoreStandInItem, scripthost::ManagedObject, "", "ItemStoreStandIn/Item")
  public:
    scripthost::ManagedString* id = nullptr;
    ZorvaEngine::Object* selected = nullptr;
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
    // Adds (or replaces the selected object of) an item.
    ItemStoreStandInItem* AddItem(scripthost::ManagedString* id, ZorvaEngine::Object* selected);

    void Awake();
    void OnDestroy();
    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<ItemStoreStandIn>& c);

  private:
    std::vector<ItemStoreStandInItem*> items;
};
