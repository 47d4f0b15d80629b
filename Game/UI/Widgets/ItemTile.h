#pragma once
// The tile of one item in the shop's lists and the item screens. A screen instantiates the tile prefab,
// parents it and hands it its item with SetItem; the tile then shows the item's picture, its localised name,
// a row of level pips for an upgrade, the price with its currency's icon, the player's balance of that
// currency beside the price (currencies 1 to 4 only) and, for a currency pack, the amount with the currency's
// name. Screens also give it a badge look, play one of its two highlight tweens and keep on it the item slot
// (group) it came from, its index there and the owning screen.
//
// ItemTileBase holds only the name label: on its own it is a section header row of the shop list. The
// balance line is refreshed whenever the tile is enabled, so it is current whenever the tile shows.
// Main thread only.

#include "Game/UI/Widgets/WidgetPicture.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <string>

class Item;
class ItemGroup;

namespace Toolkit
{
class UISpriteWidget;
class UITextWidget;
class UITextureWidget;
class UITweenBase;
} // namespace Toolkit

class ItemTileBase : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(ItemTileBase, ZorvaEngine::MonoBehaviour, "", "ItemTileBase")
  public:
    // ---- Serialized ----
    Toolkit::UITextWidget* nameLabel = nullptr;

    void SetName(scripthost::ManagedString* name);
    static void DeclareScriptMembers(scripthost::ClassBuilder<ItemTileBase>& c);
};

class ItemTile : public ItemTileBase
{
    ZORVA_SCRIPT_CLASS(ItemTile, ItemTileBase, "", "ItemTile")
  public:
    // Sprite names of the atlas: the five filled pips (by level modulo 5), the empty pip, the two badge looks
    // and the six currency icons (kinds 0 to 5).
    static constexpr const char* kFilledPipSprites[5] = {"Pip1", "Pip2", "Pip3", "Pip4", "Pip5"};
    static constexpr const char* kEmptyPipSprite = "PipEmpty";
    static constexpr const char* kBadgeSprites[2] = {"BadgeNew", "BadgeSale"};
    static constexpr const char* kCurrencySprites[6] = {"IconCoin",   "IconGem",   "IconKey",
                                                        "IconTicket", "IconToken", "IconStar"};
    // The picture shown when the item names none or its own is missing.
    static constexpr const char* kFallbackPicture = "Unknown";
    // Between a pack's amount and its currency name ("500 Coins").
    static constexpr const char* kAmountSeparator = " ";
    // Between balance and price on the balance line ("35 / 1,200").
    static constexpr const char* kBalanceSeparator = " / ";

    // ---- Serialized, in order (after the name label) ----
    Toolkit::UITextWidget* priceLabel = nullptr;
    Toolkit::UISpriteWidget* priceIcon = nullptr;
    Toolkit::UITextureWidget* picture = nullptr;
    ZorvaEngine::GameObject* priceRow = nullptr;
    ZorvaEngine::GameObject* pipRow = nullptr;
    scripthost::ArrayOf<Toolkit::UISpriteWidget*>* pips = nullptr;
    Toolkit::UISpriteWidget* badge = nullptr;
    ZorvaEngine::GameObject* balanceRow = nullptr;
    Toolkit::UISpriteWidget* balanceIcon = nullptr;
    Toolkit::UITextWidget* balanceLabel = nullptr;
    Toolkit::UITweenBase* highlightA = nullptr;
    Toolkit::UITweenBase* highlightB = nullptr;
    Toolkit::UITextWidget* quantityLabel = nullptr;
    Item* item = nullptr;
    ItemGroup* slot = nullptr;
    ZorvaEngine::MonoBehaviour* owner = nullptr;
    int32_t slotIndex = 0;

    // ---- Virtual operations, in slot order ----
    // The tile's tap (the toolkit's click notification); nothing on the plain tile.
    virtual void OnActivated() {}

    void SetItem(Item* value);
    Item* GetItem() { return item; }
    void RefreshBalance();
    // The first or the second badge look, mirrored horizontally at random.
    void SetBadge(bool first);
    // Rewinds the first (or second) highlight tween and plays it forward; nothing when it is missing.
    void PlayHighlight(bool first);

    ItemGroup* GetSlot() const { return slot; }
    void SetSlot(ItemGroup* value) { slot = value; }
    int32_t GetSlotIndex() const { return slotIndex; }
    void SetSlotIndex(int32_t value) { slotIndex = value; }
    void SetOwner(ZorvaEngine::MonoBehaviour* value) { owner = value; }

    // The filled pip of index i (by i modulo 5); the empty pip for a negative i.
    static std::string GetPipSpriteName(int32_t i);
    // The icon of currency kind 0 to 5; "" for kind 6 (no game currency); kind 0's icon for any other value.
    static std::string GetCurrencySpriteName(int32_t kind);
    // Whether the item shows its price and action: every kind, except a goal skip whose goal is gone or done.
    static bool ShowsActionButton(Item* item);

    void OnEnable() { RefreshBalance(); }
    void OnDestroy();
    ZorvaEngine::Texture* GetLoadedPicture() const { return loadedPicture.Get(); }

    static void DeclareScriptMembers(scripthost::ClassBuilder<ItemTile>& c);

  private:
    void ShowPicture();
    WidgetPicture loadedPicture;
};

class ScreenItemTile;

// What a tapped screen tile asks of its owning screen. The purchase-offer screen (the menu screen that answers
// a tapped tile with a purchase dialog for its item) lives above the widgets; its area installs this link when
// its class joins the game's module. Without an installed link no owner is the purchase-offer screen.
class ItemTileOwnerLink
{
  public:
    virtual ~ItemTileOwnerLink() = default;

    // The owner is the purchase-offer screen.
    virtual bool IsPurchaseOfferScreen(ZorvaEngine::MonoBehaviour* owner) = 0;
    // The purchase-offer screen's tile handler, with the tapped tile.
    virtual void OnTileTapped(ZorvaEngine::MonoBehaviour* owner, ScreenItemTile* tile) = 0;
};

namespace ItemTiles
{
// The installed link, or null.
ItemTileOwnerLink* Link();
// Installs the owner link (null removes it).
void InstallLink(ItemTileOwnerLink* link);
} // namespace ItemTiles

// The tile that reports a tap to its owning screen: when the owner is alive and is the purchase-offer screen,
// the tap goes to that screen's tile handler; otherwise it does nothing.
class ScreenItemTile : public ItemTile
{
    ZORVA_SCRIPT_CLASS(ScreenItemTile, ItemTile, "", "ScreenItemTile")
  public:
    void OnActivated() override;
    ZorvaEngine::MonoBehaviour* GetOwner() const { return owner; }
    static void DeclareScriptMembers(scripthost::ClassBuilder<ScreenItemTile>& c);
};

void DeclareItemTileScriptClasses(scripthost::ModuleBuilder& m);
