/*
 * Holds a loadout's equipped items and keeps the prefabs at its mount points in step with them.
 * Equip and Unequip read the slot kind from the item's definition and pass through Swap, the one
 * place that writes the equipped entries and calls Mount. Whatever Swap displaces or refuses is
 * its return value, so a caller must look at it to know what happened. The two filling behaviours
 * resolve definitions through InvItemCatalog, build instances with NewRandomInstance and drop what
 * Equip hands back.
 */
#include "Game/UI/Toolkit/Examples/InvLoadout.h"

#include "Game/UI/Toolkit/Core/HostLists.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Examples/ExampleLiterals.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

#include <string>

namespace Toolkit
{
namespace
{
namespace api = ZorvaEngine;
using Slot = InvItemDefinition::SlotKind;

bool LoadoutPresent(api::Object* object)
{
    return UIToolkitTools::IsPresent(object);
}

std::string LoadoutUtf8(const scripthost::ManagedString* s)
{
    return s != nullptr ? scripthost::StringToUtf8(s) : std::string();
}
} // namespace

// The definition is read without a null check, so both callers here test it first.
InvItemInstance* NewRandomInstance(int32_t fullId, InvItemDefinition* definition)
{
    InvItemInstance* item = InvItemInstance::Create(fullId, definition);
    item->quality = api::Random::Range(0, InvItemInstance::kQualityCount);
    item->level = UIToolkitTools::RandomInclusive(definition->minLevel, definition->maxLevel);
    return item;
}

// ---- InvMountPoint -----------------------------------------------------------------------------------------

api::GameObject* InvMountPoint::Mount(api::GameObject* prefab)
{
    // Two null prefabs also match here and answer null. If the clone was destroyed elsewhere the
    // answer is null too, and nothing new is made until a different prefab is mounted.
    if (prefab == shownPrefab)
        return LoadoutPresent(shownObject) ? shownObject : nullptr;
    shownPrefab = prefab;
    if (LoadoutPresent(shownObject))
        api::Object::Destroy(shownObject);
    // The old clone is on its way out either way: a null prefab leaves nothing shown.
    shownObject = nullptr;
    if (!LoadoutPresent(prefab))
        return nullptr;
    api::Transform* t = get_transform();
    shownObject =
        dynamic_cast<api::GameObject*>(api::Object::Instantiate(prefab, t->get_position(), t->get_rotation()));
    if (!LoadoutPresent(shownObject))
        return shownObject = nullptr;
    api::Transform* ct = shownObject->get_transform();
    ct->set_parent(t);
    // The local pose is set after parenting because it is relative to the parent; the clone then
    // sits exactly at the mount point, with its own scale replaced by 1.
    ct->set_localPosition(api::Vector3(0.0f, 0.0f, 0.0f));
    ct->set_localRotation(api::Quaternion::get_identity());
    ct->set_localScale(api::Vector3(1.0f, 1.0f, 1.0f));
    return shownObject;
}

void InvMountPoint::DeclareScriptMembers(scripthost::ClassBuilder<InvMountPoint>& c)
{
    c.Field<&InvMountPoint::slot>("slot")
        .Field<&InvMountPoint::shownPrefab>("shownPrefab", scripthost::kFieldPrivate)
        .Field<&InvMountPoint::shownObject>("shownObject", scripthost::kFieldPrivate)
        .Method<&InvMountPoint::Mount>("Mount");
}

// ---- InvLoadout ------------------------------------------------------------------------------------------

InvItemInstance* InvLoadout::Swap(Slot slot, InvItemInstance* item)
{
    InvItemDefinition* d = item != nullptr ? item->GetDefinition() : nullptr;
    const auto kind = static_cast<int32_t>(slot);
    if (slot == Slot::None)
    {
        if (item != nullptr)
        {
            scripthost::ManagedString* name = item->GetDisplayName();
            api::Debug::LogWarning(std::string(NoSlotWarningStartText) + LoadoutUtf8(name) + NoSlotWarningEndText);
        }
        return item;
    }
    // A null item has no definition and passes, which is how a slot gets emptied.
    if (d != nullptr && d->slot != slot)
        return item;
    // Kinds past the eight entries (or below 0) have no place: refused like kind 0 rather than written past
    // the array.
    if (kind < 1 || kind > InvItemDefinition::kSlotKindCount)
    {
        api::Debug::LogWarning(std::string(UnknownSlotWarningText) + std::to_string(kind));
        return item;
    }
    if (equipped == nullptr)
        equipped = scripthost::NewArrayOf<InvItemInstance*>(&scripthost::ClassOf<InvItemInstance>(),
                                                            InvItemDefinition::kSlotKindCount);
    // Kind k lives in entry k - 1: Boots is kind 6 and goes to entry 5. The old entry must be read
    // before it is overwritten, since it is the return value.
    InvItemInstance* previous = (*equipped)[kind - 1];
    (*equipped)[kind - 1] = item;

    // The search runs once per loadout, so a mount point added below the object afterwards is not
    // in the array.
    if (mountPoints == nullptr)
    {
        scripthost::ManagedArray* found = get_gameObject()->GetComponentsInChildren<InvMountPoint>(false);
        mountPoints = scripthost::NewArrayOf<InvMountPoint*>(&scripthost::ClassOf<InvMountPoint>(), found->GetLength());
        for (int32_t i = 0; i < found->GetLength(); ++i)
            (*mountPoints)[i] = UIToolkitTools::ElementOf<InvMountPoint>(found, i);
    }
    // There is no early exit: several points of the same slot kind each show their own clone.
    for (int32_t i = 0; i < mountPoints->GetLength(); ++i)
    {
        InvMountPoint* point = (*mountPoints)[i];
        // The kept array can outlive its points, so destroyed ones are skipped.
        if (!LoadoutPresent(point) || point->slot != slot)
            continue;
        api::GameObject* shown = point->Mount(d != nullptr ? d->mountPrefab : nullptr);
        if (d == nullptr || !LoadoutPresent(shown))
            continue;
        // The tint is set even when Mount returned the clone already there, because two
        // definitions can share a prefab and differ only in colour.
        if (auto* renderer = dynamic_cast<api::Renderer*>(shown->get_renderer()); LoadoutPresent(renderer))
            if (api::Material* material = renderer->get_material(); LoadoutPresent(material))
                material->set_color(d->tint);
    }
    return previous;
}

// Null means the item went into an empty slot or was null itself. The same item means it was
// refused or already there, and any other item is the one displaced.
InvItemInstance* InvLoadout::Equip(InvItemInstance* item)
{
    if (item == nullptr)
        return nullptr;
    if (InvItemDefinition* d = item->GetDefinition())
        return Swap(d->slot, item);
    api::Debug::LogWarning(std::string(UnresolvedItemIdText) + std::to_string(item->GetDefinitionId()));
    return item;
}

// The slot is cleared by the item's kind, so the answer is whatever was held there, which can be a
// different instance or null.
InvItemInstance* InvLoadout::Unequip(InvItemInstance* item)
{
    if (item == nullptr)
        return nullptr;
    if (InvItemDefinition* d = item->GetDefinition())
        return Swap(d->slot, nullptr);
    return item;
}

InvItemInstance* InvLoadout::UnequipSlot(Slot slot)
{
    return Swap(slot, nullptr);
}

// Compares pointers, so another instance of the same definition does not count.
bool InvLoadout::IsEquipped(InvItemInstance* item)
{
    for (int32_t i = 0; equipped != nullptr && i < equipped->GetLength(); ++i)
        if ((*equipped)[i] == item)
            return true;
    return false;
}

// Looks at the held items' definitions rather than the entry number, so an item whose definition
// does not resolve is passed over.
bool InvLoadout::IsSlotEquipped(Slot slot)
{
    for (int32_t i = 0; equipped != nullptr && i < equipped->GetLength(); ++i)
        if (InvItemInstance* e = (*equipped)[i]; e != nullptr)
            if (InvItemDefinition* d = e->GetDefinition(); d != nullptr && d->slot == slot)
                return true;
    return false;
}

InvItemInstance* InvLoadout::GetInSlot(Slot slot)
{
    const auto kind = static_cast<int32_t>(slot);
    if (kind == 0 || equipped == nullptr || kind - 1 < 0 || kind - 1 >= equipped->GetLength())
        return nullptr;
    return (*equipped)[kind - 1];
}

void InvLoadout::DeclareScriptMembers(scripthost::ClassBuilder<InvLoadout>& c)
{
    using L = InvLoadout;
    // Scripts see Unequip and IsEquipped as overloads: each name is registered twice, and the
    // parameter type, item or slot kind, tells the two apart.
    c.Field<&L::equipped>("equipped", scripthost::kFieldPrivate)
        .Field<&L::mountPoints>("mountPoints", scripthost::kFieldPrivate)
        .Method<&L::GetEquipped>("GetEquipped")
        .Method<&L::Swap>("Swap")
        .Method<&L::Equip>("Equip")
        .Method<&L::Unequip>("Unequip")
        .Method<&L::UnequipSlot>("Unequip")
        .Method<&L::IsEquipped>("IsEquipped")
        .Method<&L::IsSlotEquipped>("IsEquipped")
        .Method<&L::GetInSlot>("GetInSlot");
}

// ---- InvStartingLoadout and InvRandomEquipButton -----------------------------------------------------------

void InvStartingLoadout::Start()
{
    // With no ids the object gets no loadout; the behaviour still removes itself below.
    if (itemIds != nullptr && itemIds->GetLength() > 0)
    {
        api::GameObject* object = get_gameObject();
        InvLoadout* loadout = object->GetComponent<InvLoadout>();
        if (!LoadoutPresent(loadout))
            loadout = object->AddComponent<InvLoadout>();
        for (int32_t i = 0; i < itemIds->GetLength(); ++i)
        {
            const int32_t id = (*itemIds)[i];
            // Ids are full ids: item 5 of catalog 2 is (2 << 16) | 5 = 131077. When two items
            // share a slot kind the later one stays and the earlier is dropped.
            if (InvItemDefinition* d = InvItemCatalog::FindById(id))
                loadout->Equip(NewRandomInstance(id, d));
            else
                api::Debug::LogWarning(std::string(UnresolvedItemIdText) + std::to_string(id));
        }
    }
    api::Object::Destroy(this);
}

void InvStartingLoadout::DeclareScriptMembers(scripthost::ClassBuilder<InvStartingLoadout>& c)
{
    c.Field<&InvStartingLoadout::itemIds>("itemIds").Method<&InvStartingLoadout::Start>("Start");
}

void InvRandomEquipButton::OnActivated()
{
    if (!LoadoutPresent(loadout))
        return;
    scripthost::ManagedArray* all = InvItemCatalog::GetAll();
    InvItemCatalog* first =
        all != nullptr && all->GetLength() > 0 ? UIToolkitTools::ElementOf<InvItemCatalog>(all, 0) : nullptr;
    if (!LoadoutPresent(first))
        return;
    const int32_t count = HostLists::Count(first->definitions);
    // Keeps the draw below from running on an empty range.
    if (count == 0)
        return;
    const int32_t index = api::Random::Range(0, count);
    auto* d = static_cast<InvItemDefinition*>(HostLists::At(first->definitions, index));
    if (d != nullptr)
        loadout->Equip(NewRandomInstance(index, d));
}

void InvRandomEquipButton::DeclareScriptMembers(scripthost::ClassBuilder<InvRandomEquipButton>& c)
{
    c.Field<&InvRandomEquipButton::loadout>("loadout").Method<&InvRandomEquipButton::OnActivated>("OnActivated");
}

void DeclareInventoryLoadoutClasses(scripthost::ModuleBuilder& m)
{
    m.Class<InvMountPoint>();
    m.Class<InvLoadout>();
    m.Class<InvStartingLoadout>();
    m.Class<InvRandomEquipButton>();
}
} // namespace Toolkit
