/*
 * Keeps a list of identified entries that AddItem fills and FindItem searches, and logs the hook
 * calls and two of the game states. Awake publishes the instance, Start subscribes to the live
 * game manager's StateChanged, and OnDestroy undoes both. State changes reach OnGameStateChanged
 * through the callback that Start registers.
 */
#include "Game/Flow/StandIns/ItemStoreStandIn.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/World/Terrain/StandIns/StandInCallLog.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/ScriptInterface/Debug.h"

#include <string>

ItemStoreStandIn* ItemStoreStandIn::Instance = nullptr;

void ItemStoreStandInItem::DeclareScriptMembers(scripthost::ClassBuilder<ItemStoreStandInItem>& c)
{
    c.Field<&ItemStoreStandInItem::id>("id")
        .Field<&ItemStoreStandInItem::selected>("selected")
        .Field<&ItemStoreStandInItem::items>("items");
}

ItemStoreStandInItem* ItemStoreStandIn::FindItem(scripthost::ManagedString* id)
{
    if (id == nullptr)
        return nullptr;
    // Compares the text, not the pointers, so two separate string objects with equal text match.
    // Entries without an id are passed over.
    for (ItemStoreStandInItem* item : items)
        if (item->id != nullptr && item->id->text == id->text)
            return item;
    return nullptr;
}

ItemStoreStandInItem* ItemStoreStandIn::FindGroup(scripthost::ManagedString* id)
{
    ItemStoreStandInItem* group = FindItem(id);
    if (group == nullptr)
        ZorvaEngine::Debug::LogError("No item group with the id " + flowtext::Utf8(id));
    return group;
}

void ItemStoreStandIn::RefreshAll()
{
    StandInCallLog::Record("ItemStore.RefreshAll");
}

void ItemStoreStandIn::PreRun()
{
    StandInCallLog::Record("ItemStore.PreRun");
}

bool ItemStoreStandIn::AnyNewsAvailable()
{
    return newsAvailable;
}

void ItemStoreStandIn::OnGameStateChanged(int32_t state)
{
    // States other than 2 and 6 leave no line in the log.
    if (state == 2)
        StandInCallLog::Record("ItemStore.ResetRunCounters");
    else if (state == 6)
        StandInCallLog::Record("ItemStore.RunEndHooks");
}

void ItemStoreStandIn::Start()
{
    SlopeGameManager* manager = SlopeGameManager::Live();
    // Without a live manager at this moment the store stays unsubscribed; Start does not try
    // again.
    if (manager == nullptr)
        return;
    subscribedTo = manager;
    stateSubscription = manager->StateChanged.Add(
        [this](SlopeGameManager::State state)
        {
            // The callback holds a plain pointer to the store, so a state change is dropped once
            // the store is no longer live.
            if (flowtext::IsLive(this))
                OnGameStateChanged(static_cast<int32_t>(state));
        });
}

ItemStoreStandInItem* ItemStoreStandIn::AddItem(scripthost::ManagedString* id, ZorvaEngine::Object* selected)
{
    ItemStoreStandInItem* item = FindItem(id);
    // An id is entered once: adding "hat" with a and then with b leaves one entry whose selected
    // object is b, its items array untouched.
    if (item == nullptr)
    {
        item = scripthost::Heap::New<ItemStoreStandInItem>(&scripthost::ClassOf<ItemStoreStandInItem>());
        item->id = id;
        items.push_back(item);
    }
    item->selected = selected;
    return item;
}

void ItemStoreStandIn::Awake()
{
    Instance = this;
}

void ItemStoreStandIn::OnDestroy()
{
    // A store that woke later may have taken over Instance; it must stay published.
    if (Instance == this)
        Instance = nullptr;
    // The manager can go before the store does, so the handler is removed only from a live one.
    if (flowtext::IsLive(subscribedTo))
        subscribedTo->StateChanged.Remove(stateSubscription);
    subscribedTo = nullptr;
}

void ItemStoreStandIn::TraceExtraReferences(scripthost::Tracer& tracer)
{
    // The list is not a declared script field, so its entries are marked here to keep them
    // reachable.
    for (ItemStoreStandInItem* item : items)
        tracer.Mark(item);
}

void ItemStoreStandIn::DeclareScriptMembers(scripthost::ClassBuilder<ItemStoreStandIn>& c)
{
    c.Field<&ItemStoreStandIn::Instance>("Instance", scripthost::kFieldPrivate)
        .Field<&ItemStoreStandIn::newsAvailable>("newsAvailable")
        .Method<&ItemStoreStandIn::FindItem>("FindItem")
        .Method<&ItemStoreStandIn::FindGroup>("FindGroup")
        .Method<&ItemStoreStandIn::Awake>("Awake")
        .Method<&ItemStoreStandIn::Start>("Start")
        .Method<&ItemStoreStandIn::OnDestroy>("OnDestroy");
}
