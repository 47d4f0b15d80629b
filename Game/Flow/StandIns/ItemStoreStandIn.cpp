#include "Game/Flow/StandIns/ItemStoreStandIn.h"

#include "Platform/ScriptHost/ScriptHostHeap.h"

ItemStoreStandIn* ItemStoreStandIn::Instance = nullptr;

void ItemStoreStandInItem::DeclareScriptMembers(scripthost::ClassBuilder<ItemStoreStandInItem>& c)
{
    c.Field<&ItemStoreStandInItem::id>("id").Field<&ItemStoreStandInItem::selected>("selected");
}

ItemStoreStandInItem* ItemStoreStandIn::FindItem(scripthost::ManagedString* id)
{
    if (id == nullptr)
        return nullptr;
    for (ItemStoreStandInItem* item : items)
        if (item->id != nullptr && item->id->text == id->text)
            return item;
    return nullptr;
}

ItemStoreStandInItem* ItemStoreStandIn::AddItem(scripthost::ManagedString* id, ZorvaEngine::Object* selected)
{
    ItemStoreStandInItem* item = FindItem(id);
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
    if (Instance == this)
        Instance = nullptr;
}

void ItemStoreStandIn::TraceExtraReferences(scripthost::Tracer& tracer)
{
    for (ItemStoreStandInItem* item : items)
        tracer.Mark(item);
}

void ItemStoreStandIn::DeclareScriptMembers(scripthost::ClassBuilder<ItemStoreStandIn>& c)
{
    c.Field<&ItemStoreStandIn::Instance>("Instance", scripthost::kFieldPrivate)
        .Method<&ItemStoreStandIn::FindItem>("FindItem")
        .Method<&ItemStoreStandIn::Awake>("Awake")
        .Method<&ItemStoreStandIn::OnDestroy>("OnDestroy");
}
