#pragma once
// The item kinds that need nothing above the progress code (the consumables are reached through ItemLinks):
// - the consumable packs: never owned; a purchase adds units to their consumable (ConsumablePackItem,
//   ConsumableBundleItem, LabelledConsumablePackItem and SpecialConsumablePackItem, ConsumableRefillItem) or
//   uses one unit at once (ConsumableUseItem);
// - CurrencyPackItem: never owned; a purchase adds an amount of one currency kind;
// - PreferenceSwitchItem: while active, a player preference int under its key is 1;
// - LeaderboardSetItem: the leaderboards a slope offers, with the one shown first.
// Each derives from Item directly: the script class tree is what scene data names.

#include "Game/Progress/Item.h"

#include <cstdint>
#include <string>

class ConsumablePackItem : public Item
{
    ZORVA_SCRIPT_CLASS(ConsumablePackItem, Item, "", "ConsumablePackItem")
  public:
    ConsumableRef* consumable = nullptr;
    // A string-table key; none reads as the pack label.
    scripthost::ManagedString* label = nullptr;
    int32_t count = 5;

    std::string GetLabel() const;
    void OnPurchased() override;
    void SetOwned(bool) override {}
    bool IsOwned() override { return false; }
    static void DeclareScriptMembers(scripthost::ClassBuilder<ConsumablePackItem>& c);
};

class ConsumableBundleItem : public Item
{
    ZORVA_SCRIPT_CLASS(ConsumableBundleItem, Item, "", "ConsumableBundleItem")
  public:
    ConsumableRef* consumable = nullptr;
    int32_t count = 0;

    void OnPurchased() override;
    void SetOwned(bool) override {}
    bool IsOwned() override { return false; }
    static void DeclareScriptMembers(scripthost::ClassBuilder<ConsumableBundleItem>& c);
};

class LabelledConsumablePackItem : public Item
{
    ZORVA_SCRIPT_CLASS(LabelledConsumablePackItem, Item, "", "LabelledConsumablePackItem")
  public:
    ConsumableRef* consumable = nullptr;
    // A string-table key; none reads as the value-pack label.
    scripthost::ManagedString* label = nullptr;
    int32_t count = 5;

    std::string GetLabel() const;
    void OnPurchased() override;
    void SetOwned(bool) override {}
    bool IsOwned() override { return false; }
    static void DeclareScriptMembers(scripthost::ClassBuilder<LabelledConsumablePackItem>& c);
};

// The labelled pack under a class of its own, so offers can tell it apart.
class SpecialConsumablePackItem : public LabelledConsumablePackItem
{
    ZORVA_SCRIPT_CLASS(SpecialConsumablePackItem, LabelledConsumablePackItem, "", "SpecialConsumablePackItem")
};

class ConsumableRefillItem : public Item
{
    ZORVA_SCRIPT_CLASS(ConsumableRefillItem, Item, "", "ConsumableRefillItem")
  public:
    ConsumableRef* consumable = nullptr;
    int32_t count = 0;

    void OnPurchased() override;
    void SetOwned(bool) override {}
    bool IsOwned() override { return false; }
    static void DeclareScriptMembers(scripthost::ClassBuilder<ConsumableRefillItem>& c);
};

class ConsumableUseItem : public Item
{
    ZORVA_SCRIPT_CLASS(ConsumableUseItem, Item, "", "ConsumableUseItem")
  public:
    ConsumableRef* consumable = nullptr;

    void OnPurchased() override;
    void SetOwned(bool) override {}
    bool IsOwned() override { return false; }
    static void DeclareScriptMembers(scripthost::ClassBuilder<ConsumableUseItem>& c);
};

class CurrencyPackItem : public Item
{
    ZORVA_SCRIPT_CLASS(CurrencyPackItem, Item, "", "CurrencyPackItem")
  public:
    // The currency the pack gives (0-5) and how much.
    int32_t kind = 0;
    int32_t amount = 0;

    void OnPurchased() override;
    void SetOwned(bool) override {}
    bool IsOwned() override { return false; }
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
