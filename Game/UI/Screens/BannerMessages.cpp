/*
 * Gives banner messages their shared show and hide steps and builds the row of slots that displays
 * a gift's entries. A new gift goes through SetCollection, which replaces the row; Present then
 * only refreshes the markers, shows the group and schedules the hide. A slot's index in the row is
 * its entry's index in the gift, and the marker updates rely on that.
 */
#include "Game/UI/Screens/BannerMessages.h"

#include "Game/Flow/DailyReward.h"
#include "Game/Flow/FlowText.h"
#include "Game/Flow/HierarchyUtils.h"
#include "Game/UI/Screens/ScreenSupport.h"
#include "Game/UI/Screens/Transitions.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"

bool BannerMessage::IsVisible()
{
    return screens::Present(group) && group->IsShown() && group->IsActive();
}

void BannerMessage::HideBanner()
{
    if (screens::Present(group))
        group->Hide();
}

void BannerMessage::ShowGroup()
{
    if (screens::Present(group))
        group->Show();
}

void BannerMessage::ScheduleHide(float seconds)
{
    Invoke(flowtext::Str(kHideMethod), seconds);
}

void BannerMessage::DeclareScriptMembers(scripthost::ClassBuilder<BannerMessage>& c)
{
    // HideBanner is registered under the same constant that ScheduleHide invokes it by; if the two
    // names differed, the delayed call would not find it.
    c.Field<&BannerMessage::group>("group")
        .Method<&BannerMessage::Present>("Present")
        .Method<&BannerMessage::HideBanner>(kHideMethod);
}

void CollectionSlot::SetCollected(bool collected)
{
    if (screens::Present(collectedMarker))
        collectedMarker->SetActive(collected);
}

std::vector<CollectionSlot*> CollectionSlot::BuildRow(DailyGift* gift, ZorvaEngine::Transform* parent, float spacing)
{
    std::vector<CollectionSlot*> row;
    if (!screens::Present(gift) || gift->entries == nullptr)
        return row;
    const int32_t n = gift->entries->GetLength();
    for (int32_t i = 0; i < n; ++i)
    {
        DailyGiftPiece* entry = (*gift->entries)[i];
        ZorvaEngine::GameObject* prefab = entry != nullptr ? entry->widget : nullptr;
        CollectionSlot* slot = screens::Present(prefab)
                                   ? HierarchyUtils::InstantiateChild(prefab->GetComponent<CollectionSlot>(), parent)
                                   : nullptr;
        // A slot exists only if the entry did, so reading the entry below needs no null check.
        if (slot != nullptr)
        {
            ZorvaEngine::Transform* t = slot->get_transform();
            t->set_localScale(ZorvaEngine::Vector3(1.0f, 1.0f, 1.0f));
            // Four slots at spacing 100 land on -150, -50, 50 and 150; five land on -200 to 200
            // with the middle one at 0.
            const float x = static_cast<float>(i) * spacing - (static_cast<float>(n - 1) / 2.0f) * spacing;
            t->set_localPosition(ZorvaEngine::Vector3(x, 0.0f, 0.0f));
            slot->SetCollected(entry->opened);
        }
        row.push_back(slot);
    }
    return row;
}

void CollectionSlot::DestroyRow(std::vector<CollectionSlot*>& slots)
{
    // The row may hold nulls for entries without a slot, and slots whose objects are already gone.
    for (CollectionSlot* slot : slots)
        if (screens::Present(slot))
            ZorvaEngine::Object::Destroy(slot->get_gameObject());
    slots.clear();
}

void CollectionSlot::DeclareScriptMembers(scripthost::ClassBuilder<CollectionSlot>& c)
{
    c.Field<&CollectionSlot::collectedMarker>("collectedMarker").Method<&CollectionSlot::SetCollected>("SetCollected");
}

void CollectionBanner::SetCollection(DailyGift* set)
{
    // Must be set before Rebuild, because RefreshMarks reads the entries from this field and not
    // from the argument.
    collection = set;
    Rebuild(set);
}

void CollectionBanner::Rebuild(DailyGift* set)
{
    // The old objects have to go before the list is overwritten, or they would stay under
    // rowParent with nothing here left to destroy them.
    CollectionSlot::DestroyRow(slots);
    slots = CollectionSlot::BuildRow(set, rowParent, spacing);
    RefreshMarks();
}

void CollectionBanner::RefreshMarks()
{
    if (!screens::Present(collection) || collection->entries == nullptr)
        return;
    const int32_t entries = collection->entries->GetLength();
    // Bounded by both lengths, since Rebuild can be called with a set other than the stored one
    // and the row may then be longer or shorter than its entries.
    for (size_t i = 0; i < slots.size() && static_cast<int32_t>(i) < entries; ++i)
        if (DailyGiftPiece* entry = (*collection->entries)[static_cast<int32_t>(i)];
            entry != nullptr && screens::Present(slots[i]))
            slots[i]->SetCollected(entry->opened);
}

void CollectionBanner::Present()
{
    // Entries may have been opened since the row was built, so the markers are brought up to date
    // before the group appears.
    RefreshMarks();
    ShowGroup();
    ScheduleHide(displayTime);
}

void CollectionBanner::TraceExtraReferences(scripthost::Tracer& tracer)
{
    BannerMessage::TraceExtraReferences(tracer);
    // The slots are not a declared field, so they are marked here.
    for (CollectionSlot* slot : slots)
        tracer.Mark(slot);
}

void CollectionBanner::DeclareScriptMembers(scripthost::ClassBuilder<CollectionBanner>& c)
{
    c.Field<&CollectionBanner::rowParent>("rowParent")
        .Field<&CollectionBanner::collection>("collection", scripthost::kFieldPrivate)
        .Field<&CollectionBanner::spacing>("spacing")
        .Field<&CollectionBanner::displayTime>("displayTime")
        .Method<&CollectionBanner::SetCollection>("SetCollection")
        .Method<&CollectionBanner::Rebuild>("Rebuild")
        .Method<&CollectionBanner::RefreshMarks>("RefreshMarks")
        .Method<&CollectionBanner::Present>("Present");
}

void DeclareBannerMessageScriptClasses(scripthost::ModuleBuilder& m)
{
    // Present is pure virtual, so only the derived kinds can be created.
    m.Class<BannerMessage>().Flags(scripthost::kClassAbstract);
    m.Class<CollectionSlot>();
    m.Class<CollectionBanner>();
}
