#pragma once
// The tiles with which the player chooses the item of a slot that is used (the character, the gift, the
// theme). Each shows one item's picture, whether it is the slot's selected item, whether the player owns it and
// whether it has news; the screens that lay them out give them their items and refresh them.
// - ItemChoiceTile (character slot): a press on an owned item selects it and refreshes every tile of its kind;
//   on an item the player does not own it offers to open the shop on it. Every woken tile is in the registry
//   until it is destroyed.
// - PricedItemTile (gift slot): grows when selected and shrinks when not, shows the price's currency while
//   the item is not owned and a fixed picture for the slot's default item; a press marks the item's news seen.
// - PreviewItemTile (theme slot): when selected shows its preview camera's live render instead of the picture.
// Each tile's picture is loaded by name and given back when another name replaces it. Main thread only.

#include "Game/Player/GameEvent.h"
#include "Game/UI/Widgets/WidgetPicture.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Item;
class ShopScreen;

namespace ZorvaEngine
{
class Camera;
}

namespace Toolkit
{
class UISpriteWidget;
class UITextureWidget;
class UIWidget;
} // namespace Toolkit

namespace choicetiles
{
// The slots the three kinds compare with.
inline constexpr const char* kChoiceSlotId = "character";
inline constexpr const char* kPricedSlotId = "gift";
inline constexpr const char* kPreviewSlotId = "theme";
// The picture material's shade (0 shows the picture as it is) and the preview's mask texture.
inline constexpr const char* kShadeProperty = "_Shade";
inline constexpr const char* kMaskProperty = "_MaskTex";

// The picture step shared by the tiles: the widget takes a copy of the template material, is switched off,
// and shows the texture called `name` unless it shows one of that name already (the held picture given back
// first). The caller switches the widget on again. Nothing without a widget.
void ShowPicture(Toolkit::UITextureWidget* picture, WidgetPicture& held, ZorvaEngine::Material* templateMaterial,
                 const std::string& name);
// The press feedback's rest colour back to white, on the tile and its picture, and its highlight reset.
void ResetPressTint(ZorvaEngine::MonoBehaviour* tile, Toolkit::UITextureWidget* picture);
// The shade of the picture's material.
void SetShade(Toolkit::UITextureWidget* picture, float shade);
} // namespace choicetiles

class ItemChoiceTile : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(ItemChoiceTile, ZorvaEngine::MonoBehaviour, "", "ItemChoiceTile")
  public:
    // The dialog for an item the player does not own: its object name, picture and texts.
    static constexpr const char* kDialogName = "Choice Shop Dialog";
    static constexpr const char* kDialogPicture = "ShopDialogPicture";
    static constexpr const char* kTitleKey = "CHOICE_NOT_OWNED_TITLE";
    static constexpr const char* kMessageKey = "CHOICE_NOT_OWNED_MESSAGE";
    static constexpr const char* kGoToShopKey = "CHOICE_GO_TO_SHOP";

    // ---- Serialized, in order ----
    ShopScreen* shop = nullptr;
    ZorvaEngine::Material* pictureMaterial = nullptr;
    std::function<void(Item*)> onChosen;
    Item* item = nullptr;
    Toolkit::UITextureWidget* picture = nullptr;
    ZorvaEngine::Component* newBadge = nullptr;
    ZorvaEngine::Component* selectedMarker = nullptr;
    ZorvaEngine::GameObject* notOwnedMarker = nullptr;

    // Every live tile of this kind that has woken up, in waking order.
    static const std::vector<ItemChoiceTile*>& Registry();

    Item* GetItem() { return item; }
    void SetItem(Item* value);
    // Handlers that join `onChosen` (a screen that follows the choices made with these tiles): they run after
    // it, with the chosen item, and whoever added one removes it by its token.
    GameEvent<Item*>::Token AddChosenHandler(std::function<void(Item*)> handler);
    void RemoveChosenHandler(GameEvent<Item*>::Token token);
    size_t AddedChosenHandlerCount() const { return addedChosen.HandlerCount(); }
    void Refresh();
    // The toolkit's click notification.
    void OnActivated();
    void Awake();
    void Start() { Refresh(); }
    void OnDestroy();
    ZorvaEngine::Texture* GetLoadedPicture() const { return loadedPicture.Get(); }
    static void DeclareScriptMembers(scripthost::ClassBuilder<ItemChoiceTile>& c);

  private:
    void OfferShop();
    WidgetPicture loadedPicture;
    GameEvent<Item*> addedChosen;
};

class PricedItemTile : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(PricedItemTile, ZorvaEngine::MonoBehaviour, "", "PricedItemTile")
  public:
    // The picture of the slot's default item, and the sprites of currency kinds 0 to 5.
    static constexpr const char* kDefaultItemPicture = "NoGiftPicture";
    static constexpr const char* kCurrencySprites[6] = {"IconCoin",   "IconGem",   "IconKey",
                                                        "IconTicket", "IconToken", "IconStar"};
    static constexpr float kTweenSeconds = 0.1f;
    static constexpr float kUnselectedScale = 0.8f;

    // ---- Serialized, in order ----
    std::function<void(Item*)> onChosen;
    Item* item = nullptr;
    Toolkit::UITextureWidget* picture = nullptr;
    ZorvaEngine::Component* newBadge = nullptr;
    Toolkit::UIWidget* selectedMarker = nullptr;
    Toolkit::UISpriteWidget* currencyIcon = nullptr;
    ZorvaEngine::GameObject* priceBadge = nullptr;
    ZorvaEngine::Material* pictureMaterial = nullptr;

    Item* GetItem() { return item; }
    void SetItem(Item* value);
    void Refresh();
    void RefreshPrice();
    void OnActivated();
    void Awake();
    void Start() { Refresh(); }
    void OnDestroy();
    ZorvaEngine::Texture* GetLoadedPicture() const { return loadedPicture.Get(); }
    static void DeclareScriptMembers(scripthost::ClassBuilder<PricedItemTile>& c);

  private:
    WidgetPicture loadedPicture;
};

class PreviewItemTile : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(PreviewItemTile, ZorvaEngine::MonoBehaviour, "", "PreviewItemTile")
  public:
    // ---- Serialized, in order ----
    std::function<void(Item*)> onChosen;
    Item* item = nullptr;
    Toolkit::UITextureWidget* picture = nullptr;
    ZorvaEngine::Component* newBadge = nullptr;
    ZorvaEngine::GameObject* previewObject = nullptr;
    ZorvaEngine::GameObject* notOwnedMarker = nullptr;
    ZorvaEngine::Camera* previewCamera = nullptr;
    ZorvaEngine::Texture* maskTexture = nullptr;
    ZorvaEngine::Material* normalMaterial = nullptr;
    ZorvaEngine::Material* selectedMaterial = nullptr;

    Item* GetItem() { return item; }
    void SetItem(Item* value);
    void Refresh();
    void OnActivated();
    void Start() { Refresh(); }
    void OnDestroy();
    static void DeclareScriptMembers(scripthost::ClassBuilder<PreviewItemTile>& c);

  private:
    WidgetPicture loadedPicture;
};

void DeclareItemChoiceTileScriptClasses(scripthost::ModuleBuilder& m);
