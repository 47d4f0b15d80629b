#pragma once
// Item: one thing the player can own (a consumable pack, a theme, a player upgrade, a slope, a setting
// switch). Items are behaviours under the item store's groups; the store and the shop treat every kind alike
// through the virtual operations below, and each kind gives purchase, activation and the asset hooks its own
// meaning. Everything an item remembers lives in the game-state store as ints under its object name, so the
// object name is the identity: a prefab and the live copy its group makes share the name and the data.
//
// Prices are in game currency: an item names one of the currency kinds and an amount (ItemCost). The shop
// compares GameStateStore.GetCurrency with the cost, pays with GameStateStore.AddCurrency of the negated
// amount, selects the item in its group and lets OnPurchased run.

#include "Game/Progress/ItemLinks.h"
#include "Game/World/Terrain/GameEvent.h"
#include "Runtime/ScriptInterface/Math/Color.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <functional>
#include <string>

class ItemDisplay;

// A price: a currency kind and an amount, made new on every request.
class ItemCost : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(ItemCost, scripthost::ManagedObject, "", "ItemCost")
  public:
    // The kind of prices that are not in game currency: the balance reads 0 and paying changes nothing.
    static constexpr int32_t kNoGameCurrency = 6;

    int32_t Kind = 0;
    int32_t Amount = 0;

    static ItemCost* Create(int32_t kind, int32_t amount);
    static void DeclareScriptMembers(scripthost::ClassBuilder<ItemCost>& c);
};

class Item : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(Item, ZorvaEngine::MonoBehaviour, "", "Item")
  public:
    // The completion of an asset load: success, and the failure's text.
    using AssetCallback = std::function<void(bool success, const std::string& text)>;

    // Raised with the item after every purchase.
    static GameEvent<Item*> AnyPurchased;

    // ---- Settings (serialized, in order) ----
    // Must be owned before this item counts as owned when it is free.
    Item* Prerequisite = nullptr;
    // String-table keys of the display name, its short form and the description.
    scripthost::ManagedString* NameKey = nullptr;
    scripthost::ManagedString* ShortNameKey = nullptr;
    scripthost::ManagedString* DescriptionKey = nullptr;
    // The kind label; none reads as the plain kind text.
    scripthost::ManagedString* Kind = nullptr;
    // The picture's resource name (GetPicturePath adds the picture suffix).
    scripthost::ManagedString* IconName = nullptr;
    // Played when the item is selected with announcement.
    ItemSoundRef* SelectSound = nullptr;
    // The item's own achievement goals; the item uses only their number.
    scripthost::ArrayOf<GoalRef*>* News = nullptr;
    int32_t BasePrice = 0;
    int32_t CurrencyKind = 0;
    // Below 0: no sale.
    int32_t SalePrice = -1;
    // The last day of the sale (inclusive).
    int32_t SaleEndYear = 0;
    int32_t SaleEndMonth = 0;
    int32_t SaleEndDay = 0;
    // The player rank needed before a free item counts as owned.
    int32_t RequiredRank = 0;
    // Never owned by the base rule.
    bool Hidden = false;
    // The price in effect, computed by RefreshPrice.
    int32_t CurrentPrice = 0;
    // ORed into the goal tracker's availability mask while the item is selected.
    int32_t FeatureFlags = 0;
    // What the rank-up pop-up shows for the item. ItemDisplay lives with the front end's widgets, which
    // register this field when they join the game's module (DeclareItemRewardIconField).
    ItemDisplay* RewardIcon = nullptr;
    ZorvaEngine::Color Colour{1.0f, 1.0f, 1.0f, 1.0f};

    // Raised by OnPurchased.
    GameEvent<> Purchased;

    // ---- Virtual operations, in slot order ----
    // Marks the item owned and its news shown, then raises Purchased and AnyPurchased.
    virtual void OnPurchased();
    // Called on the live copy with the store's object when the item stops and starts being the active one.
    virtual void Deactivate(ZorvaEngine::GameObject* owner);
    virtual void Activate(ZorvaEngine::GameObject* owner);
    virtual void ResetPrice();
    // On the live copy before it is destroyed.
    virtual void UnloadAssets();
    // On the chosen item before its live copy is made.
    virtual void LoadAssets();
    virtual void LoadAssetsAsync(AssetCallback done);
    virtual void PreloadAssetsAsync(AssetCallback done);
    // The base price, or the sale price for profiles created on or before the sale's last day.
    virtual void RefreshPrice();
    virtual std::string GetDisplayName();
    virtual bool CanSelect();
    virtual bool IsListed();
    // True stores 1 under the name, false deletes it.
    virtual void SetOwned(bool owned);
    virtual bool IsOwned();

    ItemCost* GetCost();
    bool IsOnSale();
    bool IsSpecialType();
    bool HasUnshownNews();
    // Clear deletes the shown count; otherwise unshown news become shown.
    void MarkNewsShown(bool clear);
    bool IsAcknowledged();
    void SetAcknowledged(bool acknowledged);
    std::string GetPicturePath();
    // Lets the achievement tracker rebuild its goals when it exists.
    static void RebuildGoals();

    // The keys in the game-state store.
    std::string OwnershipKey();
    std::string NewsShownKey();
    std::string AcknowledgedKey();
    int32_t NewsCount() const;

    static void DeclareScriptMembers(scripthost::ClassBuilder<Item>& c);
};

void DeclareItemScriptClasses(scripthost::ModuleBuilder& m);
