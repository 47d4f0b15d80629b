/*
 * Works out an item's definition, name, colour and stats from its id, quality and level. An
 * instance stores a full id, whose upper 16 bits choose a catalog and lower 16 bits an entry in
 * it, and caches the definition after the first successful search. ComputeStats scales the
 * definition's base stats by the quality and level factor and returns new, sorted stats, leaving
 * the definition as it was. Searches share one static array of catalogs, which GetAll fills again
 * after a catalog is enabled or disabled.
 */
#include "Game/UI/Toolkit/Examples/InvItems.h"

#include "Game/UI/Toolkit/Core/HostLists.h"
#include "Game/UI/Toolkit/Core/ToolkitLiterals.h"
#include "Game/UI/Toolkit/Core/UIToolkitMath.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Examples/ExampleLiterals.h"
#include "Game/UI/Toolkit/Widgets/UISpriteAtlas.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Toolkit
{
namespace
{
namespace api = ZorvaEngine;

scripthost::ManagedString* ItemText(const char* utf8)
{
    return scripthost::NewStringFromUtf8(utf8);
}

// Null matches nothing, not even another null, so a definition without a name cannot be found by
// passing a null name.
bool SameItemText(const scripthost::ManagedString* a, const scripthost::ManagedString* b)
{
    return a != nullptr && b != nullptr && a->text == b->text;
}

// KindText indexes this table with the number of the kind, so the order must follow the StatKind
// values. The same holds for the slot names and SlotKind.
constexpr const char* kStatKindNames[] = {"Strength", "Constitution", "Agility", "Intelligence", "Damage",
                                          "Crit",     "Armor",        "Health",  "Mana",         "Speed"};
constexpr const char* kSlotNames[] = {"None",    "Weapon", "Shield",  "Body",   "Shoulders",
                                      "Bracers", "Boots",  "Trinket", "Goggles"};
// Indexed by quality level. QualityText checks against kQualityCount, not the table's own size, so
// the table needs at least that many entries, as do the factors below.
constexpr const char* kQualityNames[] = {"Broken",   "Cursed",  "Damaged",  "Worn",      "Sturdy", "Polished",
                                         "Improved", "Crafted", "Superior", "Enchanted", "Epic",   "Legendary"};

// Quality factors and colours by level; the byte colours are packed RRGGBBAA.
constexpr float kQualityFactors[] = {0.0f, -1.0f, 0.25f, 0.9f, 1.0f, 1.1f, 1.25f, 1.5f, 1.75f, 2.0f, 2.5f, 3.0f};
// The first entry belongs to quality 5, and the seven entries reach up to 11. Lower levels get
// their colours in QualityColor.
constexpr uint32_t kQualityPacked[] = {0xE0FFBEFFu, 0x93D749FFu, 0x4EFF00FFu, 0x00BAFFFFu,
                                       0x7376FDFFu, 0x9600FFFFu, 0xFF9000FFu};

// Smaller keys first: the kind, the favoured kinds well ahead, negative amounts and percentages behind.
int32_t SortKey(const InvStat* s, InvStat::StatKind first, InvStat::StatKind second)
{
    // The steps are wide enough not to mix groups. A first favourite of kind 6 gets 6 - 10000 =
    // -9994, and as a negative percentage -8894, still ahead of a second favourite at about -5000.
    // Among other kinds, percentages start at 100 and negative amounts at 1000.
    int32_t key = static_cast<int32_t>(s->kind);
    if (s->kind == first)
        key -= 10000;
    else if (s->kind == second)
        key -= 5000;
    if (s->amount < 0)
        key += 1000;
    if (s->mode == InvStat::ApplyMode::Percentage)
        key += 100;
    return key;
}

// Answers -1, 0 or 1, the form a three-way sort comparison needs.
int32_t CompareKeys(int32_t a, int32_t b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}
} // namespace

// ---- InvStat -----------------------------------------------------------------------------------------------

InvStat* InvStat::Create(StatKind kind, ApplyMode mode, int32_t amount)
{
    auto* stat = scripthost::Heap::New<InvStat>(&scripthost::ClassOf<InvStat>());
    stat->kind = kind;
    stat->mode = mode;
    stat->amount = amount;
    return stat;
}

// A kind outside the table is written as its number, so 12 gives "12" instead of reading past the
// end.
scripthost::ManagedString* InvStat::KindText(StatKind kind)
{
    const auto k = static_cast<int32_t>(kind);
    if (k >= 0 && k < static_cast<int32_t>(std::size(kStatKindNames)))
        return ItemText(kStatKindNames[k]);
    return ItemText(std::to_string(k).c_str());
}

// Null for a kind without a description; unlike KindText there is no number to fall back on.
scripthost::ManagedString* InvStat::KindDescription(StatKind kind)
{
    const auto k = static_cast<int32_t>(kind);
    return k >= 0 && k < kDescribedStatKinds ? ItemText(StatKindDescriptionTexts[k]) : nullptr;
}

// Sorts Armor first and Damage second. Neither argument may be null, since SortKey reads both
// directly.
int32_t InvStat::ComparePrimary(InvStat* a, InvStat* b)
{
    return CompareKeys(SortKey(a, StatKind::Armor, StatKind::Damage), SortKey(b, StatKind::Armor, StatKind::Damage));
}

// The same order with the two favourites exchanged: Damage first, then Armor.
int32_t InvStat::CompareSecondary(InvStat* a, InvStat* b)
{
    return CompareKeys(SortKey(a, StatKind::Damage, StatKind::Armor), SortKey(b, StatKind::Damage, StatKind::Armor));
}

// Made once and shared, so lists created by Create and ComputeStats have the same class as the
// declared stats field.
const scripthost::HostClass* InvStat::ListClass()
{
    static const scripthost::HostClass* list = HostLists::MakeListClass(&scripthost::ClassOf<InvStat>());
    return list;
}

void InvStat::DeclareScriptMembers(scripthost::ClassBuilder<InvStat>& c)
{
    // A definition's base stats are saved with its catalog.
    c.Flags(scripthost::kClassSerializable)
        .Field<&InvStat::kind>("kind")
        .Field<&InvStat::mode>("mode")
        .Field<&InvStat::amount>("amount")
        .Method<&InvStat::KindText>("KindText")
        .Method<&InvStat::KindDescription>("KindDescription")
        .Method<&InvStat::ComparePrimary>("ComparePrimary")
        .Method<&InvStat::CompareSecondary>("CompareSecondary");
}

// ---- InvItemDefinition ---------------------------------------------------------------------------------------

InvItemDefinition* InvItemDefinition::Create()
{
    auto* d = scripthost::Heap::New<InvItemDefinition>(&scripthost::ClassOf<InvItemDefinition>());
    // Both members are set here so that a new definition starts with an empty list and an empty
    // name instead of null.
    d->stats = HostLists::New(InvStat::ListClass());
    d->iconName = scripthost::NewEmptyString();
    return d;
}

// Falls back to the number for an unknown slot, as KindText does.
scripthost::ManagedString* InvItemDefinition::SlotText(SlotKind slot)
{
    const auto k = static_cast<int32_t>(slot);
    if (k >= 0 && k < static_cast<int32_t>(std::size(kSlotNames)))
        return ItemText(kSlotNames[k]);
    return ItemText(std::to_string(k).c_str());
}

const scripthost::HostClass* InvItemDefinition::ListClass()
{
    static const scripthost::HostClass* list = HostLists::MakeListClass(&scripthost::ClassOf<InvItemDefinition>());
    return list;
}

void InvItemDefinition::DeclareScriptMembers(scripthost::ClassBuilder<InvItemDefinition>& c)
{
    using D = InvItemDefinition;
    // A catalog's definitions are saved with it.
    c.Flags(scripthost::kClassSerializable)
        .Field<&D::itemId>("itemId")
        .Field<&D::name>("name")
        .Field<&D::description>("description")
        .Field<&D::slot>("slot")
        .Field<&D::minLevel>("minLevel")
        .Field<&D::maxLevel>("maxLevel")
        .Field<&D::stats>("stats");
    // Gives the field declared last its list class. It must directly follow the declaration of
    // stats, which is why the chain of fields is split here.
    c.GetClass().fields.back().type.klass = InvStat::ListClass();
    c.Field<&D::tint>("tint")
        .Field<&D::iconAtlas>("iconAtlas")
        .Field<&D::iconName>("iconName")
        .Field<&D::mountPrefab>("mountPrefab")
        .Method<&D::SlotText>("SlotText");
}

// ---- InvItemInstance -----------------------------------------------------------------------------------------

InvItemInstance* InvItemInstance::Create(int32_t fullId, InvItemDefinition* definition)
{
    auto* item = scripthost::Heap::New<InvItemInstance>(&scripthost::ClassOf<InvItemInstance>());
    item->definitionId = fullId;
    // The definition may be null; GetDefinition then looks it up by the id on first use. Quality
    // and level keep the class's defaults until the caller sets them.
    item->cachedDefinition = definition;
    return item;
}

// A failed search is not remembered, so each later call tries again and can succeed once the
// catalog is there. A found definition is kept, even if definitionId is changed afterwards.
InvItemDefinition* InvItemInstance::GetDefinition()
{
    if (cachedDefinition == nullptr)
        cachedDefinition = InvItemCatalog::FindById(definitionId);
    return cachedDefinition;
}

// Puts the quality word before the name. The result is null only when the definition is not found;
// a definition without a name still yields the quality word and separator.
scripthost::ManagedString* InvItemInstance::GetDisplayName()
{
    InvItemDefinition* d = GetDefinition();
    if (d == nullptr)
        return nullptr;
    std::u16string text = QualityText(quality)->text;
    text += scripthost::NewStringFromUtf8(GroupSeparatorText)->text;
    if (d->name != nullptr)
        text += d->name->text;
    return scripthost::NewStringFromUtf16(text);
}

// A quality outside the table gives 0, which makes ComputeStats return no stats at all. Quality 0
// does the same, and quality 1 with its -1 turns bonuses into penalties.
float InvItemInstance::QualityFactor(int32_t q)
{
    return q >= 0 && q < kQualityCount ? kQualityFactors[q] : 0.0f;
}

api::Color InvItemInstance::QualityColor(int32_t q)
{
    switch (q)
    {
    case 0:
        return api::Color(0.4f, 0.2f, 0.2f, 1.0f);
    case 1:
        return api::Color(1.0f, 0.0f, 0.0f, 1.0f);
    case 2:
        return api::Color(0.4f, 0.4f, 0.4f, 1.0f);
    case 3:
        return api::Color(0.7f, 0.7f, 0.7f, 1.0f);
    default:
        break;
    }
    // Level 4 has no case above and is too low for the table, so it ends up white like any unknown
    // quality.
    if (q >= 5 && q < kQualityCount)
        return UIToolkitMath::UnpackColor(kQualityPacked[q - 5]);
    return api::Color(1.0f, 1.0f, 1.0f, 1.0f);
}

scripthost::ManagedString* InvItemInstance::QualityText(int32_t q)
{
    if (q >= 0 && q < kQualityCount)
        return ItemText(kQualityNames[q]);
    return ItemText(std::to_string(q).c_str());
}

float InvItemInstance::GetStatFactor() const
{
    const float f = static_cast<float>(level) / 50.0f;
    return QualityFactor(quality) * api::Mathf::Lerp(f, f * f, 0.5f);
}

api::Color InvItemInstance::GetQualityColor() const
{
    return QualityColor(quality);
}

// Returns a new list on each call, never null; an item without a definition gets an empty one.
scripthost::ManagedList* InvItemInstance::ComputeStats()
{
    scripthost::ManagedList* out = HostLists::New(InvStat::ListClass());
    InvItemDefinition* d = GetDefinition();
    if (d == nullptr)
        return out;
    const float m = GetStatFactor();
    std::vector<InvStat*> merged;
    for (int32_t i = 0; i < HostLists::Count(d->stats); ++i)
    {
        auto* base = static_cast<InvStat*>(HostLists::At(d->stats, i));
        if (base == nullptr)
            continue;
        // Each base stat is rounded on its own before merging. At a factor of 0.5625 a base of 10
        // becomes 6, so two such stats add up to 12, not the 11 that rounding their sum would
        // give.
        const int32_t amount = api::Mathf::RoundToInt(m * static_cast<float>(base->amount));
        // Small stats vanish at low factors: a base of 1 at 0.375 rounds to 0 and gets no entry.
        if (amount == 0)
            continue;
        // The mode has to match too, so a flat bonus and a percentage of the same kind remain
        // separate stats.
        auto same = std::find_if(merged.begin(), merged.end(),
                                 [base](const InvStat* s) { return s->kind == base->kind && s->mode == base->mode; });
        // Opposite amounts may add up to 0 here, and the entry stays in the list; a reader that
        // shows stats has to skip it, as the slot tooltip does.
        if (same != merged.end())
            (*same)->amount += amount;
        else
            merged.push_back(InvStat::Create(base->kind, base->mode, amount));
    }
    // Stable, so stats of equal keys keep the definition's order.
    std::stable_sort(merged.begin(), merged.end(),
                     [](InvStat* a, InvStat* b) { return InvStat::ComparePrimary(a, b) < 0; });
    for (InvStat* s : merged)
        HostLists::Append(out, s);
    return out;
}

void InvItemInstance::DeclareScriptMembers(scripthost::ClassBuilder<InvItemInstance>& c)
{
    using I = InvItemInstance;
    c.Field<&I::definitionId>("definitionId")
        .Field<&I::cachedDefinition>("cachedDefinition", scripthost::kFieldPrivate)
        .Field<&I::quality>("quality")
        .Field<&I::level>("level")
        .Method<&I::GetDefinition>("GetDefinition")
        .Method<&I::GetDefinitionId>("GetDefinitionId")
        .Method<&I::GetDisplayName>("GetDisplayName")
        .Method<&I::GetStatFactor>("GetStatFactor")
        .Method<&I::GetQualityColor>("GetQualityColor")
        .Method<&I::ComputeStats>("ComputeStats");
}

// ---- InvItemCatalog ------------------------------------------------------------------------------------------

scripthost::ManagedArray* InvItemCatalog::knownCatalogs = nullptr;
// Starts out true so that the first GetAll searches.
bool InvItemCatalog::catalogsStale = true;

// Creates the list on first use for callers that add definitions; the searches below read the
// field directly and create nothing.
scripthost::ManagedList* InvItemCatalog::Definitions()
{
    if (definitions == nullptr)
        definitions = HostLists::New(InvItemDefinition::ListClass());
    return definitions;
}

// Searches for the catalogs only when the flag is set and otherwise returns the kept array. As
// that array outlives the search, callers check it for null and each entry for presence.
scripthost::ManagedArray* InvItemCatalog::GetAll()
{
    if (catalogsStale)
    {
        catalogsStale = false;
        knownCatalogs = UIToolkitTools::FindAllOfType<InvItemCatalog>();
    }
    return knownCatalogs;
}

// The first match in list order wins, so of two definitions with the same id the later one is
// never returned.
InvItemDefinition* InvItemCatalog::FindInCatalog(int32_t id)
{
    for (int32_t i = 0; i < HostLists::Count(definitions); ++i)
        if (auto* d = static_cast<InvItemDefinition*>(HostLists::At(definitions, i)); d != nullptr && d->itemId == id)
            return d;
    return nullptr;
}

// Catalog ids should be unique, since only the first present catalog with the id is ever asked for
// a definition.
InvItemCatalog* InvItemCatalog::FindCatalog(int32_t id)
{
    scripthost::ManagedArray* all = GetAll();
    for (int32_t i = 0; all != nullptr && i < all->GetLength(); ++i)
        if (auto* c = UIToolkitTools::ElementOf<InvItemCatalog>(all, i);
            UIToolkitTools::IsPresent(c) && c->catalogId == id)
            return c;
    return nullptr;
}

// 0x00030007 means catalog 3, item 7. The item part is cut to 16 bits, so a definition with an
// itemId above 65535 can never be found this way.
InvItemDefinition* InvItemCatalog::FindById(int32_t fullId)
{
    InvItemCatalog* c = FindCatalog(fullId >> 16);
    return c != nullptr ? c->FindInCatalog(fullId & 0xFFFF) : nullptr;
}

// Takes the first definition whose name matches exactly, capitals included, going through the
// catalogs in array order.
InvItemDefinition* InvItemCatalog::FindByName(scripthost::ManagedString* name)
{
    scripthost::ManagedArray* all = GetAll();
    for (int32_t i = 0; all != nullptr && i < all->GetLength(); ++i)
    {
        auto* c = UIToolkitTools::ElementOf<InvItemCatalog>(all, i);
        if (!UIToolkitTools::IsPresent(c))
            continue;
        for (int32_t j = 0; j < HostLists::Count(c->definitions); ++j)
            if (auto* d = static_cast<InvItemDefinition*>(HostLists::At(c->definitions, j));
                d != nullptr && SameItemText(d->name, name))
                return d;
    }
    return nullptr;
}

// The reverse of FindById. It looks for the definition object itself, so a copy with the same
// itemId is not recognised. Null, or a definition in no known catalog, gives -1.
int32_t InvItemCatalog::ComposeId(InvItemDefinition* definition)
{
    scripthost::ManagedArray* all = GetAll();
    for (int32_t i = 0; definition != nullptr && all != nullptr && i < all->GetLength(); ++i)
    {
        auto* c = UIToolkitTools::ElementOf<InvItemCatalog>(all, i);
        if (!UIToolkitTools::IsPresent(c))
            continue;
        for (int32_t j = 0; j < HostLists::Count(c->definitions); ++j)
            if (HostLists::At(c->definitions, j) == definition)
                return FullId(c->catalogId, definition->itemId);
    }
    return -1;
}

// Only sets the flag. When several catalogs wake together, the next GetAll makes a single search
// for all of them.
void InvItemCatalog::OnEnable()
{
    catalogsStale = true;
}

// The kept array still lists this catalog until the next GetAll searches again.
void InvItemCatalog::OnDisable()
{
    catalogsStale = true;
}

void InvItemCatalog::DeclareScriptMembers(scripthost::ClassBuilder<InvItemCatalog>& c)
{
    using C = InvItemCatalog;
    c.Field<&C::definitions>("definitions");
    // Must come right after the definitions field, as back() picks the field declared last.
    c.GetClass().fields.back().type.klass = InvItemDefinition::ListClass();
    c.Field<&C::catalogId>("catalogId")
        .Field<&C::knownCatalogs>("knownCatalogs", scripthost::kFieldPrivate)
        .Field<&C::catalogsStale>("catalogsStale", scripthost::kFieldPrivate)
        .Method<&C::GetAll>("GetAll")
        .Method<&C::FindInCatalog>("FindInCatalog")
        .Method<&C::FindCatalog>("FindCatalog")
        .Method<&C::FindById>("FindById")
        .Method<&C::FindByName>("FindByName")
        .Method<&C::ComposeId>("ComposeId")
        .Method<&C::OnEnable>("OnEnable")
        .Method<&C::OnDisable>("OnDisable");
}

void DeclareInventoryItemClasses(scripthost::ModuleBuilder& m)
{
    // The enums go in ahead of the classes whose fields use them.
    m.Enum<InvStat::StatKind>("Toolkit", "InvStat/StatKind", scripthost::GetEnumClass());
    m.Enum<InvStat::ApplyMode>("Toolkit", "InvStat/ApplyMode", scripthost::GetEnumClass());
    m.Enum<InvItemDefinition::SlotKind>("Toolkit", "InvItemDefinition/SlotKind", scripthost::GetEnumClass());
    m.Class<InvStat>();
    m.Class<InvItemDefinition>();
    m.Class<InvItemInstance>();
    m.Class<InvItemCatalog>();
}
} // namespace Toolkit
