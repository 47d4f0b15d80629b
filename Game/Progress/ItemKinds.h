#pragma once
// The item kinds that need nothing above the progress code (the consumables are reached through ItemLinks):
// - the consumable packs: never owned; a purchase adds units to their consumable (ConsumablePackItem,
//   ConsumableBundleItem, LabelledConsumablePackItem and SpecialConsumablePackItem, ConsumableRefillItem) or
//   uses one unit at once (ConsumableUseItem);
// - CurrencyPackItem: never owned; a purchase adds an amount of one currency kind;
// - PreferenceSwitchItem: while active, a player preference int under its key is 1;
// - LeaderboardSetItem: the leaderboards a slope offers, with the one shown first.
// Each names Item as its script parent (the script class tree is what scene data names); the C++ side shares
// the never-owned rule and the adding of units through two small templates.

#include "Game/Progress/Item.h"

#include <cstdint>
#include <string>

// Adds units to the consumable (through ItemLinks; nothing without the slope world's consumables).
void AddConsumableUnits(ConsumableRef* consumable, int32_t count);

// A kind that is never owned (buying it does something else) and whose SetOwned stores nothing.
template <class Base> class NeverOwned : public Base
{
  public:
    void SetOwned(bool) override {}
    bool IsOwned() override { return false; }
};

// Adds the units of one consumable with every purchase (after the base purchase steps).
template <class Base> class AddsConsumableUnits : public NeverOwned<Base>
{
  public:
    ConsumableRef* consumable = nullptr;
    int32_t count = 0;

    void OnPurchased() override
    {
        Base::OnPurchased();
        AddConsumableUnits(consumable, count);
    }
};

class ConsumablePackItem : public AddsConsumableUnits<Item>
{
    ZORVA_SCRIPT_CLASS(ConsumablePackItem, Item, "", "ConsumablePackItem")
  public:
    // A string-table key; none reads as the pack label.
    scripthost::ManagedString* label = nullptr;

    ConsumablePackItem() { count = 5; }
    std::string GetLabel() const;
    static void DeclareScriptMembers(scripthost::ClassBuilder<ConsumablePackItem>& c);
};

class ConsumableBundleItem : public AddsConsumableUnits<Item>
{
    ZORVA_SCRIPT_CLASS(ConsumableBundleItem, Item, "", "ConsumableBundleItem")
  public:
    static void DeclareScriptMembers(scripthost::ClassBuilder<ConsumableBundleItem>& c);
};

class LabelledConsumablePackItem : public AddsConsumableUnits<Item>
{
    ZORVA_SCRIPT_CLASS(LabelledConsumablePackItem, Item, "", "LabelledConsumablePackItem")
  public:
    // A string-table key; none reads as the value-pack label.
    scripthost::ManagedString* label = nullptr;

    LabelledConsumablePackItem() { count = 5; }
    std::string GetLabel() const;
    static void DeclareScriptMembers(scripthost::ClassBuilder<LabelledConsumablePackItem>& c);
};

// The labelled pack under a class of its own, so offers can tell it apart.
class SpecialConsumablePackItem : public LabelledConsumablePackItem
{
    ZORVA_SCRIPT_CLASS(SpecialConsumablePackItem, LabelledConsumablePackItem, "", "SpecialConsumablePackItem")
};

class ConsumableRefillItem : public AddsConsumableUnits<Item>
{
    ZORVA_SCRIPT_CLASS(ConsumableRefillItem, Item, "", "ConsumableRefillItem")
  public:
    static void DeclareScriptMembers(scripthost::ClassBuilder<ConsumableRefillItem>& c);
};

class ConsumableUseItem : public NeverOwned<Item>
{
    ZORVA_SCRIPT_CLASS(ConsumableUseItem, Item, "", "ConsumableUseItem")
  public:
    ConsumableRef* consumable = nullptr;

    void OnPurchased() override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<ConsumableUseItem>& c);
};

class CurrencyPackItem : public NeverOwned<Item>
{
    ZORVA_SCRIPT_CLASS(CurrencyPackItem, Item, "", "CurrencyPackItem")
  public:
    // The currency the pack gives (0-5; not the currency of its price) and how much.
    int32_t currencyKind = 0;
    int32_t amount = 0;

    void OnPurchased() override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<CurrencyPackItem>& c);
};

class PreferenceSwitchItem : public Item
{
    ZORVA_SCRIPT_CLASS(PreferenceSwitchItem, Item, "", "PreferenceSwitchItem")
  public:
    scripthost::ManagedString* preferenceKey = nullptr;

    void Activate(ZorvaEngine::GameObject* owner) override;
    void Deactivate(ZorvaEngine::GameObject* owner) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<PreferenceSwitchItem>& c);
};

// LeaderboardSetItem/Board: one leaderboard of the set.
class LeaderboardSetBoard : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(LeaderboardSetBoard, scripthost::ManagedObject, "", "LeaderboardSetItem/Board")
  public:
    scripthost::ManagedString* titleKey = nullptr;
    scripthost::ManagedString* picturePath = nullptr;
    scripthost::ManagedString* boardId = nullptr;

    static LeaderboardSetBoard* Create(const std::string& titleKey, const std::string& picturePath,
                                       const std::string& boardId);
    static void DeclareScriptMembers(scripthost::ClassBuilder<LeaderboardSetBoard>& c);
};

class LeaderboardSetItem : public Item
{
    ZORVA_SCRIPT_CLASS(LeaderboardSetItem, Item, "", "LeaderboardSetItem")
  public:
    scripthost::ArrayOf<LeaderboardSetBoard*>* boards = nullptr;
    // The board shown first.
    int32_t defaultIndex = 0;

    // The board at the default index (clamped to the list), or null without boards.
    LeaderboardSetBoard* GetDefaultBoard();
    static void DeclareScriptMembers(scripthost::ClassBuilder<LeaderboardSetItem>& c);
};

void DeclareItemKindScriptClasses(scripthost::ModuleBuilder& m);
