/*
 * Draws three kinds of item tile and handles taps on them. SetItem stores an item and runs
 * Refresh, which derives picture, shade and markers from the item and from the selection in an
 * ItemStore group. Refresh keeps a fixed order: ShowPicture disables the widget and may swap its
 * material, then shade and mask are written to that material, and the widget is enabled near the
 * end. ItemChoiceTile makes the selection itself and refreshes the tiles in a shared registry, or
 * offers the shop for an item not owned; the other two hand the item to their onChosen callback.
 */
#include "Game/UI/Screens/ItemChoiceTiles.h"

#include "Game/Flow/AssetManager.h"
#include "Game/Flow/FlowText.h"
#include "Game/Flow/LanguageManager.h"
#include "Game/Flow/Sound.h"
#include "Game/Progress/Item.h"
#include "Game/Progress/ItemStore.h"
#include "Game/UI/Screens/HeldObject.h"
#include "Game/UI/Screens/MenuManager.h"
#include "Game/UI/Screens/MessageDialog.h"
#include "Game/UI/Screens/ScreenSupport.h"
#include "Game/UI/Screens/ShopScreen.h"
#include "Game/UI/Screens/ShopTab.h"
#include "Game/UI/Screens/ShopText.h"
#include "Game/UI/Toolkit/Controls/UIButtonFeedback.h"
#include "Game/UI/Toolkit/Tweens/UITweenKinds.h"
#include "Game/UI/Toolkit/Widgets/UISpriteWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextureWidget.h"
#include "Game/World/MenuWidgets.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/CameraScriptClasses.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

#include <algorithm>
#include <utility>

using flowtext::Str;
using flowtext::Utf8;
using screens::Present;

namespace
{
// Holds the ItemChoiceTile objects between their Awake and OnDestroy as plain pointers that own
// nothing. The static inside the function is built on first use, so it does not depend on the
// order in which other statics are built.
std::vector<ItemChoiceTile*>& ChoiceTileRegistry()
{
    static std::vector<ItemChoiceTile*> registry;
    return registry;
}

// Gives null without a live store, which ChoiceIsSelectedIn treats as nothing selected.
ItemGroup* ChoiceFindSlot(const char* id)
{
    ItemStore* store = ItemStore::Live();
    return store != nullptr ? store->FindGroup(std::string(id)) : nullptr;
}

// Compares by identity: another Item object with the same contents does not count as selected. An
// empty selection matches no item.
bool ChoiceIsSelectedIn(ItemGroup* slot, Item* item)
{
    return slot != nullptr && Present(slot->Selected) && slot->Selected == item;
}

// Switches the whole game object the component sits on, not just the component.
void ChoiceSetActive(ZorvaEngine::Component* component, bool on)
{
    if (Present(component))
        component->get_gameObject()->SetActive(on);
}

void ChoiceSetActive(ZorvaEngine::GameObject* object, bool on)
{
    if (Present(object))
        object->SetActive(on);
}

// The material tint on the object (or, with `inChildren`, below it) takes the colour.
void ChoiceTint(ZorvaEngine::GameObject* object, ZorvaEngine::Color colour, bool inChildren)
{
    if (!Present(object))
        return;
    TintedModel* tint =
        inChildren ? object->GetComponentInChildren<TintedModel>() : object->GetComponent<TintedModel>();
    if (Present(tint))
        tint->SetTint(colour);
}

// A missing widget counts as depth 0, so a marker placed one below it goes to -1.
int32_t ChoiceDepthOf(Toolkit::UIWidget* widget)
{
    return Present(widget) ? widget->GetDrawOrder() : 0;
}

void ChoiceSetDepth(Toolkit::UIWidget* widget, int32_t depth)
{
    if (Present(widget))
        widget->SetDrawOrder(depth);
}

// For markers held as plain components: one that is not a widget has no draw order and is left
// alone.
void ChoiceSetWidgetDepth(ZorvaEngine::Component* component, int32_t depth)
{
    if (auto* widget = dynamic_cast<Toolkit::UIWidget*>(component))
        ChoiceSetDepth(widget, depth);
}

// Undoes the disabling in ShowPicture; a Refresh that left this out would leave the picture
// invisible.
void ChoiceEnablePicture(Toolkit::UITextureWidget* picture)
{
    if (Present(picture))
        picture->set_enabled(true);
}
} // namespace

namespace choicetiles
{
void ShowPicture(Toolkit::UITextureWidget* picture, WidgetPicture& held, ZorvaEngine::Material* templateMaterial,
                 const std::string& name)
{
    if (!Present(picture))
        return;
    // The tile gets its own copy of the template, so a shade or mask written later does not reach
    // the template or other tiles. Shade and mask must therefore be set after this call.
    if (Present(templateMaterial))
        picture->SetMaterial(ZorvaEngine::Material::Create(templateMaterial));
    // Also stays disabled on the early return below; the caller enables the picture once the tile
    // is set up.
    picture->set_enabled(false);
    ZorvaEngine::Texture* shown = picture->GetMainTexture();
    // A texture that already carries the requested name is kept and no load starts.
    if (Present(shown) && Utf8(shown->get_name()) == name)
        return;
    // The picture this tile loaded goes back before the new one comes; a texture the scene or a camera put on
    // the widget is not ours to give back.
    held.Load(picture, Str(name));
}

// Puts a tile back to its untouched look, so a press or hover tint does not stay on when the item
// or selection changes. The rest tint is set first because the picture's colour is read back from
// it. Without a feedback component the picture keeps its colour.
void ResetPressTint(ZorvaEngine::MonoBehaviour* tile, Toolkit::UITextureWidget* picture)
{
    auto* tint = tile->GetComponent<Toolkit::UIFeedbackTint>();
    if (!Present(tint))
        return;
    tint->set_restTint(ZorvaEngine::Color(1.0f, 1.0f, 1.0f, 1.0f));
    if (Present(picture))
        picture->SetColor(tint->get_restTint());
    tint->OnHoverChanged(false);
}

// Callers pass 0 for the selected tile and 0.7 or 0.9 for the others.
void SetShade(Toolkit::UITextureWidget* picture, float shade)
{
    if (!Present(picture))
        return;
    if (ZorvaEngine::Material* material = picture->GetMaterial(); Present(material))
        material->SetFloat(Str(kShadeProperty), shade);
}
} // namespace choicetiles

// ---- ItemChoiceTile

const std::vector<ItemChoiceTile*>& ItemChoiceTile::Registry()
{
    return ChoiceTileRegistry();
}

// With null the item is cleared but Refresh returns at once, so the tile keeps its last look.
void ItemChoiceTile::SetItem(Item* value)
{
    item = value;
    Refresh();
}

// Added handlers run after onChosen and stay until removed with the returned token.
GameEvent<Item*>::Token ItemChoiceTile::AddChosenHandler(std::function<void(Item*)> handler)
{
    return addedChosen.Add(std::move(handler));
}

void ItemChoiceTile::RemoveChosenHandler(GameEvent<Item*>::Token token)
{
    addedChosen.Remove(token);
}

// Clears the texture the widget came with, so the name test in ShowPicture cannot take it for one
// already loaded.
void ItemChoiceTile::Awake()
{
    if (Present(picture))
        picture->SetMainTexture(nullptr);
    ChoiceTileRegistry().push_back(this);
}

// Leaving the registry is what lets the walk in OnActivated notice that a tile has gone. The
// loaded picture is given back as well.
void ItemChoiceTile::OnDestroy()
{
    auto& registry = ChoiceTileRegistry();
    registry.erase(std::remove(registry.begin(), registry.end(), this), registry.end());
    loadedPicture.Release(picture, true);
}

// Without a live store the marker and shade are left as they are, while the badges, picture and
// ownership marker still follow the item.
void ItemChoiceTile::Refresh()
{
    if (!Present(item))
        return;
    ChoiceSetActive(newBadge, item->HasUnshownNews());
    choicetiles::ResetPressTint(this, picture);
    if (Present(selectedMarker))
        ChoiceTint(selectedMarker->get_gameObject(), item->Colour, false);
    choicetiles::ShowPicture(picture, loadedPicture, pictureMaterial, Utf8(item->IconName));
    if (ItemStore::Live() != nullptr)
    {
        if (ChoiceIsSelectedIn(ChoiceFindSlot(choicetiles::kChoiceSlotId), item))
        {
            ChoiceSetActive(selectedMarker, true);
            choicetiles::SetShade(picture, 0.0f);
            ChoiceSetDepth(picture, 2);
            // Reads the picture's depth back, so the marker lands one step below it: 2 - 1 = 1.
            ChoiceSetWidgetDepth(selectedMarker, ChoiceDepthOf(picture) - 1);
        }
        else
        {
            ChoiceSetActive(selectedMarker, false);
            choicetiles::SetShade(picture, 0.9f);
        }
    }
    ChoiceEnablePicture(picture);
    ChoiceSetActive(notOwnedMarker, !item->IsOwned());
}

// An item that is not owned only leads to the shop offer: nothing is selected and no handler runs.
// For an owned item the order matters: select, refresh the tiles, then tell the handlers, who find
// the new selection in place.
void ItemChoiceTile::OnActivated()
{
    if (MenuManager::Live() == nullptr || ItemStore::Live() == nullptr || !Present(shop) || !Present(item))
        return;
    if (!item->IsOwned())
    {
        OfferShop();
        return;
    }
    // Must come before the refresh below, because each tile reads the group's selection to decide
    // whether it is the selected one.
    if (ItemGroup* slot = ChoiceFindSlot(choicetiles::kChoiceSlotId))
        slot->SelectItem(item, false);
    if (SoundManager* sounds = SoundManager::Live())
        sounds->Play(dynamic_cast<Sound*>(item->SelectSound));
    // A refresh may destroy tiles; the copy keeps the walk safe and skips the ones gone meanwhile.
    const std::vector<ItemChoiceTile*> tiles = ChoiceTileRegistry();
    for (ItemChoiceTile* tile : tiles)
        if (std::find(ChoiceTileRegistry().begin(), ChoiceTileRegistry().end(), tile) != ChoiceTileRegistry().end())
            tile->Refresh();
    // Kept in a local so onChosen and the added handlers get the same item even if the first one
    // gives this tile another.
    Item* chosenItem = item;
    if (onChosen)
    {
        // A copy is called, so a handler that replaces onChosen does not destroy the function
        // while it runs.
        auto chosen = onChosen;
        chosen(chosenItem);
    }
    addedChosen.Raise(chosenItem);
}

// Relies on OnActivated having tested the manager, the shop and the item; the manager is
// dereferenced here without a further test.
void ItemChoiceTile::OfferShop()
{
    MenuManager* manager = MenuManager::Live();
    MessageDialog* dialog = screens::NewDialogCopy(*manager, manager->ConfirmDialogPrefab(), kDialogName);
    if (dialog == nullptr)
        return;
    // An item without a name key gives an empty name, and the title and message are still
    // formatted with it.
    const std::string shortName =
        flowtext::IsNullOrEmpty(item->ShortNameKey) ? std::string() : LanguageManager::Text(Utf8(item->ShortNameKey));
    // The callback captures these handles and not the tile, so it does not need the tile to exist
    // when the player answers.
    auto heldShop = screens::HoldObject(shop);
    auto heldItem = screens::HoldObject(item);
    dialog->SetupWithPicture(
        Str(shoptext::Format(LanguageManager::Text(kTitleKey), {shortName})),
        Str(shoptext::Format(LanguageManager::Text(kMessageKey), {shortName})),
        Str(LanguageManager::Text(kGoToShopKey)),
        [heldShop, heldItem]
        {
            MenuManager* live = MenuManager::Live();
            if (live == nullptr)
                return;
            // The dialog is closed before the shop is looked up, so it goes away even when the
            // shop no longer exists.
            live->PopOverlay();
            ShopScreen* target = screens::HeldObject<ShopScreen>(heldShop);
            if (target == nullptr)
                return;
            live->Push(target);
            // The item is looked up only now; if it has gone since the dialog opened, SelectItem
            // receives null.
            target->SelectItem(screens::HeldObject<Item>(heldItem), true);
        },
        Str(LanguageManager::Text(ShopTab::kNoticeCancelKey)), nullptr, Str(kDialogPicture));
    // A dialog the manager does not accept would be left without a user, so the copy is destroyed.
    if (!manager->PushOverlay(dialog))
        ZorvaEngine::Object::Destroy(dialog->get_gameObject());
}

void ItemChoiceTile::DeclareScriptMembers(scripthost::ClassBuilder<ItemChoiceTile>& c)
{
    c.Field<&ItemChoiceTile::shop>("shop")
        .Field<&ItemChoiceTile::pictureMaterial>("pictureMaterial")
        .Field<&ItemChoiceTile::item>("item")
        .Field<&ItemChoiceTile::picture>("picture")
        .Field<&ItemChoiceTile::newBadge>("newBadge")
        .Field<&ItemChoiceTile::selectedMarker>("selectedMarker")
        .Field<&ItemChoiceTile::notOwnedMarker>("notOwnedMarker")
        .Method<&ItemChoiceTile::Awake>("Awake")
        .Method<&ItemChoiceTile::Start>("Start")
        .Method<&ItemChoiceTile::OnDestroy>("OnDestroy")
        .Method<&ItemChoiceTile::OnActivated>("OnActivated");
}

// ---- PricedItemTile

void PricedItemTile::SetItem(Item* value)
{
    item = value;
    Refresh();
}

// This tile joins no registry, so choosing an ItemChoiceTile does not refresh it; whoever owns it
// has to call Refresh.
void PricedItemTile::Awake()
{
    if (Present(picture))
        picture->SetMainTexture(nullptr);
}

void PricedItemTile::OnDestroy()
{
    loadedPicture.Release(picture, true);
}

void PricedItemTile::Refresh()
{
    if (!Present(item))
        return;
    choicetiles::ResetPressTint(this, picture);
    std::string name = item->GetPicturePath();
    ItemGroup* slot = ChoiceFindSlot(choicetiles::kPricedSlotId);
    // The group's default item shows a fixed picture in place of its own. The index is checked
    // before At: with 4 items, a DefaultIndex of -1 or 4 matches nothing and the item's own path
    // stays.
    if (slot != nullptr && slot->DefaultIndex >= 0 && slot->DefaultIndex < slot->Count() &&
        slot->At(slot->DefaultIndex) == item)
        name = kDefaultItemPicture;
    choicetiles::ShowPicture(picture, loadedPicture, pictureMaterial, name);
    if (ChoiceIsSelectedIn(slot, item))
    {
        ChoiceSetActive(static_cast<ZorvaEngine::Component*>(selectedMarker), true);
        Toolkit::UIScaleTween::StartOn(get_gameObject(), kTweenSeconds, ZorvaEngine::Vector3(1.0f, 1.0f, 1.0f));
        // The selected tile takes depths 5 for the picture and 4 for the marker, the others 1 and
        // 0, so the selected pair ranks above its neighbours.
        ChoiceSetDepth(picture, 5);
        ChoiceSetDepth(selectedMarker, ChoiceDepthOf(picture) - 1);
        choicetiles::SetShade(picture, 0.0f);
    }
    else
    {
        ChoiceSetActive(static_cast<ZorvaEngine::Component*>(selectedMarker), false);
        Toolkit::UIScaleTween::StartOn(get_gameObject(), kTweenSeconds,
                                       ZorvaEngine::Vector3(kUnselectedScale, kUnselectedScale, kUnselectedScale));
        ChoiceSetDepth(picture, 1);
        ChoiceSetDepth(selectedMarker, 0);
        choicetiles::SetShade(picture, 0.7f);
    }
    ChoiceEnablePicture(picture);
    // The marker takes the colour of the item selected in the choice group, not of this tile's own
    // item. With nothing selected there it keeps its colour.
    if (Present(selectedMarker))
        if (ItemGroup* choice = ChoiceFindSlot(choicetiles::kChoiceSlotId);
            choice != nullptr && Present(choice->Selected))
            ChoiceTint(selectedMarker->get_gameObject(), choice->Selected->Colour, true);
    RefreshPrice();
}

// Reads only the item, not the selection, so it can run by itself when just ownership or cost has
// changed.
void PricedItemTile::RefreshPrice()
{
    if (!Present(item))
        return;
    ChoiceSetActive(priceBadge, !item->IsOwned());
    const int32_t kind = item->GetCost()->Kind;
    // The kind indexes the sprite table, so only 0 to 5 are used; a kind of -1 or 6 leaves the
    // icon on its previous sprite.
    if (kind >= 0 && kind < 6 && Present(currencyIcon))
        currencyIcon->SetSpriteName(Str(kCurrencySprites[kind]));
}

void PricedItemTile::OnActivated()
{
    if (!onChosen || !Present(item))
        return;
    // Happens before the handler runs, and not at all on a tile without a handler.
    item->MarkNewsShown(false);
    auto chosen = onChosen;
    chosen(item);
}

void PricedItemTile::DeclareScriptMembers(scripthost::ClassBuilder<PricedItemTile>& c)
{
    c.Field<&PricedItemTile::item>("item")
        .Field<&PricedItemTile::picture>("picture")
        .Field<&PricedItemTile::newBadge>("newBadge")
        .Field<&PricedItemTile::selectedMarker>("selectedMarker")
        .Field<&PricedItemTile::currencyIcon>("currencyIcon")
        .Field<&PricedItemTile::priceBadge>("priceBadge")
        .Field<&PricedItemTile::pictureMaterial>("pictureMaterial")
        .Method<&PricedItemTile::Awake>("Awake")
        .Method<&PricedItemTile::Start>("Start")
        .Method<&PricedItemTile::OnDestroy>("OnDestroy")
        .Method<&PricedItemTile::OnActivated>("OnActivated");
}

// ---- PreviewItemTile

void PreviewItemTile::SetItem(Item* value)
{
    item = value;
    Refresh();
}

void PreviewItemTile::OnDestroy()
{
    loadedPicture.Release(picture, true);
}

// The selected tile shows the live camera image and its preview object; the others show the item's
// icon, shaded, with the preview object off.
void PreviewItemTile::Refresh()
{
    if (!Present(item))
        return;
    ItemGroup* slot = ChoiceFindSlot(choicetiles::kPreviewSlotId);
    ChoiceSetActive(newBadge, item->HasUnshownNews());
    choicetiles::ResetPressTint(this, picture);
    ChoiceTint(previewObject, item->Colour, true);
    const bool selected = ChoiceIsSelectedIn(slot, item);
    choicetiles::ShowPicture(picture, loadedPicture, selected ? selectedMaterial : normalMaterial,
                             Utf8(item->IconName));
    // Set after ShowPicture, so the mask goes onto the material copy made there for this tile.
    if (selected && Present(picture))
        if (ZorvaEngine::Material* material = picture->GetMaterial(); Present(material))
            material->SetTexture(Str(choicetiles::kMaskProperty), maskTexture);
    if (selected)
    {
        ChoiceSetActive(previewObject, true);
        // Replaces the icon with the camera's render target. After the tile loses the selection,
        // ShowPicture finds this texture on the widget and loads the icon again, unless the names
        // happen to agree.
        if (Present(picture) && Present(previewCamera))
            picture->SetMainTexture(dynamic_cast<ZorvaEngine::Texture*>(previewCamera->get_targetTexture()));
    }
    else
    {
        ChoiceSetActive(previewObject, false);
        choicetiles::SetShade(picture, 0.7f);
    }
    ChoiceEnablePicture(picture);
    ChoiceSetActive(notOwnedMarker, !item->IsOwned());
}

// Ownership is not tested here: an item that is not owned reaches the handler too, which has to
// decide what to do with it.
void PreviewItemTile::OnActivated()
{
    if (!onChosen || !Present(item))
        return;
    auto chosen = onChosen;
    chosen(item);
}

void PreviewItemTile::DeclareScriptMembers(scripthost::ClassBuilder<PreviewItemTile>& c)
{
    c.Field<&PreviewItemTile::item>("item")
        .Field<&PreviewItemTile::picture>("picture")
        .Field<&PreviewItemTile::newBadge>("newBadge")
        .Field<&PreviewItemTile::previewObject>("previewObject")
        .Field<&PreviewItemTile::notOwnedMarker>("notOwnedMarker")
        .Field<&PreviewItemTile::previewCamera>("previewCamera")
        .Field<&PreviewItemTile::maskTexture>("maskTexture")
        .Field<&PreviewItemTile::normalMaterial>("normalMaterial")
        .Field<&PreviewItemTile::selectedMaterial>("selectedMaterial")
        .Method<&PreviewItemTile::Start>("Start")
        .Method<&PreviewItemTile::OnDestroy>("OnDestroy")
        .Method<&PreviewItemTile::OnActivated>("OnActivated");
}

void DeclareItemChoiceTileScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<ItemChoiceTile>();
    m.Class<PricedItemTile>();
    m.Class<PreviewItemTile>();
}
