#pragma once
// The inventory demonstration's data: item definitions grouped in catalogs (a behaviour each), item instances
// with a quality and a level that scale the definition's stats, and the stats themselves. A full id is the
// catalog id in the high 16 bits and the item id in the low 16. Nothing in the game uses these classes; the
// demo's interface is UIInvSlot and its kin (InvInterface.h). Main thread only.

#include "Runtime/ScriptInterface/Math/Color.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>

namespace scripthost
{
class ModuleBuilder;
}

namespace Toolkit
{
class UISpriteAtlas;

// One stat: a kind, flat or percentage, and a signed amount.
class InvStat : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(InvStat, scripthost::ManagedObject, "Toolkit", "InvStat")
  public:
    // Kinds 0 to 9; 4 and 6 come first in the sort orders.
    enum class StatKind : int32_t
    {
        Strength,
        Constitution,
        Agility,
        Intelligence,
        Damage,
        Crit,
        Armor,
        Health,
        Mana,
        Speed,
    };
    enum class ApplyMode : int32_t
    {
        Flat,
        Percentage,
    };
    StatKind kind = StatKind::Strength;
    ApplyMode mode = ApplyMode::Flat;
    int32_t amount = 0;

    static InvStat* Create(StatKind kind, ApplyMode mode, int32_t amount);
    static scripthost::ManagedString* KindText(StatKind kind);
    // Null for kinds outside 0 .. 8.
    static scripthost::ManagedString* KindDescription(StatKind kind);
    // -1, 0 or 1 by the sort key (kind, favoured kinds first, negative amounts and percentages later).
    static int32_t ComparePrimary(InvStat* a, InvStat* b);
    static int32_t CompareSecondary(InvStat* a, InvStat* b);

    static const scripthost::HostClass* ListClass();
    static void DeclareScriptMembers(scripthost::ClassBuilder<InvStat>& c);
};

// A plain serializable record of a catalog's list.
class InvItemDefinition : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(InvItemDefinition, scripthost::ManagedObject, "Toolkit", "InvItemDefinition")
  public:
    // 0 is no slot; a loadout keeps kinds 1 to 8.
    enum class SlotKind : int32_t
    {
        None,
        Weapon,
        Shield,
        Body,
        Shoulders,
        Bracers,
        Boots,
        Trinket,
        Goggles,
    };
    static constexpr int32_t kSlotKindCount = 8;

    int32_t itemId = 0; // the low 16 bits of a full id
    scripthost::ManagedString* name = nullptr;
    scripthost::ManagedString* description = nullptr;
    SlotKind slot = SlotKind::None;
    int32_t minLevel = 1;
    int32_t maxLevel = 50;
    scripthost::ManagedList* stats = nullptr;                             // List<InvStat>, base amounts
    ZorvaEngine::Color tint = ZorvaEngine::Color(1.0f, 1.0f, 1.0f, 1.0f); // for the mounted prefab's material
    UISpriteAtlas* iconAtlas = nullptr;
    scripthost::ManagedString* iconName = nullptr;
    ZorvaEngine::GameObject* mountPrefab = nullptr;

    static InvItemDefinition* Create();
    static scripthost::ManagedString* SlotText(SlotKind slot);
    static const scripthost::HostClass* ListClass();
    static void DeclareScriptMembers(scripthost::ClassBuilder<InvItemDefinition>& c);
};

class InvItemInstance : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(InvItemInstance, scripthost::ManagedObject, "Toolkit", "InvItemInstance")
  public:
    static constexpr int32_t kQualityCount = 12;
    int32_t definitionId = 0; // the full id
    InvItemDefinition* cachedDefinition = nullptr;
    int32_t quality = 4; // 0 .. 11
    int32_t level = 1;

    static InvItemInstance* Create(int32_t fullId, InvItemDefinition* definition = nullptr);

    InvItemDefinition* GetDefinition();
    int32_t GetDefinitionId() const { return definitionId; }
    // The quality's name, GroupSeparatorText and the definition's name; null without a definition.
    scripthost::ManagedString* GetDisplayName();
    float GetStatFactor() const;
    ZorvaEngine::Color GetQualityColor() const;
    // The definition's stats scaled by the stat factor, merged by kind and mode, zeros left out, sorted.
    scripthost::ManagedList* ComputeStats();

    static float QualityFactor(int32_t quality);
    static ZorvaEngine::Color QualityColor(int32_t quality);
    static scripthost::ManagedString* QualityText(int32_t quality);
    static void DeclareScriptMembers(scripthost::ClassBuilder<InvItemInstance>& c);
};

class InvItemCatalog : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(InvItemCatalog, ZorvaEngine::MonoBehaviour, "Toolkit", "InvItemCatalog")
  public:
    scripthost::ManagedList* definitions = nullptr; // List<InvItemDefinition>
    int32_t catalogId = 0;                          // the high 16 bits of full ids

    // Refreshed from the scene on the first lookup after a catalog was enabled or disabled.
    static scripthost::ManagedArray* knownCatalogs;
    static bool catalogsStale;

    // The list, made empty on first use.
    scripthost::ManagedList* Definitions();
    static scripthost::ManagedArray* GetAll();
    InvItemDefinition* FindInCatalog(int32_t itemId);
    static InvItemCatalog* FindCatalog(int32_t id);
    static InvItemDefinition* FindById(int32_t fullId);
    static InvItemDefinition* FindByName(scripthost::ManagedString* name);
    // -1 when no catalog holds the definition.
    static int32_t ComposeId(InvItemDefinition* definition);
    static constexpr int32_t FullId(int32_t catalog, int32_t item) { return (catalog << 16) | item; }

    void OnEnable();
    void OnDisable();

    static void DeclareScriptMembers(scripthost::ClassBuilder<InvItemCatalog>& c);
};

void DeclareInventoryItemClasses(scripthost::ModuleBuilder& m);
} // namespace Toolkit
