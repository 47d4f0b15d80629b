#pragma once
// The inventory demonstration's loadout: one item per slot kind (1 to 8, in entries 0 to 7), each equipped
// item's prefab shown at the mount points of its slot kind, and two small behaviours that fill a loadout (a
// fixed list once at start, a random item on a click). Main thread only.

#include "Game/UI/Toolkit/Examples/InvItems.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

namespace Toolkit
{
// Shows the equipped prefab of one slot kind as a child clone.
class InvMountPoint : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(InvMountPoint, ZorvaEngine::MonoBehaviour, "Toolkit", "InvMountPoint")
  public:
    InvItemDefinition::SlotKind slot = InvItemDefinition::SlotKind::None;
    ZorvaEngine::GameObject* shownPrefab = nullptr;
    ZorvaEngine::GameObject* shownObject = nullptr;

    // The clone now shown (null for a null prefab); the same clone for the prefab already shown.
    ZorvaEngine::GameObject* Mount(ZorvaEngine::GameObject* prefab);
    static void DeclareScriptMembers(scripthost::ClassBuilder<InvMountPoint>& c);
};

class InvLoadout : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(InvLoadout, ZorvaEngine::MonoBehaviour, "Toolkit", "InvLoadout")
  public:
    scripthost::ArrayOf<InvItemInstance*>* equipped = nullptr;  // 8 entries, made on the first change
    scripthost::ArrayOf<InvMountPoint*>* mountPoints = nullptr; // found on the first change, then kept

    scripthost::ArrayOf<InvItemInstance*>* GetEquipped() { return equipped; }
    // Puts the item (may be null) into the slot kind and answers what was there; an item of another slot kind,
    // or any item for a slot kind outside 1 .. 8, comes back untouched.
    InvItemInstance* Swap(InvItemDefinition::SlotKind slot, InvItemInstance* item);
    InvItemInstance* Equip(InvItemInstance* item);
    InvItemInstance* Unequip(InvItemInstance* item);
    InvItemInstance* UnequipSlot(InvItemDefinition::SlotKind slot);
    bool IsEquipped(InvItemInstance* item);
    bool IsSlotEquipped(InvItemDefinition::SlotKind slot);
    InvItemInstance* GetInSlot(InvItemDefinition::SlotKind slot);

    static void DeclareScriptMembers(scripthost::ClassBuilder<InvLoadout>& c);
};

// Equips a fixed list of full ids once at start, then removes itself.
class InvStartingLoadout : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(InvStartingLoadout, ZorvaEngine::MonoBehaviour, "Toolkit", "InvStartingLoadout")
  public:
    scripthost::ArrayOf<int32_t>* itemIds = nullptr;

    void Start();
    static void DeclareScriptMembers(scripthost::ClassBuilder<InvStartingLoadout>& c);
};

// A click equips a random item of the first catalog.
class InvRandomEquipButton : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(InvRandomEquipButton, ZorvaEngine::MonoBehaviour, "Toolkit", "InvRandomEquipButton")
  public:
    InvLoadout* loadout = nullptr;

    void OnActivated();
    static void DeclareScriptMembers(scripthost::ClassBuilder<InvRandomEquipButton>& c);
};

// A new instance of the definition at a random quality (0 .. 11) and a random level in its range.
InvItemInstance* NewRandomInstance(int32_t fullId, InvItemDefinition* definition);

void DeclareInventoryLoadoutClasses(scripthost::ModuleBuilder& m);
} // namespace Toolkit
