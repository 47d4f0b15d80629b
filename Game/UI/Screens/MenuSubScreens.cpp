/*
 * Runs two menu screens on which the player picks an item from a slot of the item store: one
 * builds a scattered grid of tiles for downloadable content and attachments, the other fills a
 * fixed row with themes. In both, a tile's callback leads to OnTileChosen. An owned item is
 * selected in its slot, the tiles are refreshed and its sound plays; an unowned one opens a
 * two-button dialog whose first action closes the dialog and opens the shop on the item. Callbacks
 * keep held handles instead of raw pointers and resolve them when they fire, so each use checks
 * the result for null.
 */
#include "Game/UI/Screens/MenuSubScreens.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameConstants.h"
#include "Game/Flow/HierarchyUtils.h"
#include "Game/Flow/LanguageManager.h"
#include "Game/Flow/PlayerItems.h"
#include "Game/Flow/Sound.h"
#include "Game/Flow/ThemeItems.h"
#include "Game/Progress/Item.h"
#include "Game/Progress/ItemStore.h"
#include "Game/UI/Screens/HeldObject.h"
#include "Game/UI/Screens/ItemChoiceTiles.h"
#include "Game/UI/Screens/MainMenuScreen.h"
#include "Game/UI/Screens/MenuManager.h"
#include "Game/UI/Screens/MessageDialog.h"
#include "Game/UI/Screens/ScreenSupport.h"
#include "Game/UI/Screens/ShopScreen.h"
#include "Game/UI/Screens/ShopText.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/GizmosAPI.h"

#include <algorithm>
#include <string>
#include <utility>

using flowtext::Str;
using flowtext::Utf8;
using screens::Present;

// Each screen takes its slot id from the tile code, so that the screen and its kind of tile refer
// to the same item group.
const char* const ContentCollectionScreen::kSlotId = choicetiles::kPricedSlotId;
const char* const ThemePickerScreen::kSlotId = choicetiles::kPreviewSlotId;

namespace
{
ItemGroup* SubScreenFindSlot(const char* id)
{
    // Looked up anew at each call. The result is null both when no store is live and when the
    // store has no such group, so callers test one value for both cases.
    ItemStore* store = ItemStore::Live();
    return store != nullptr ? store->FindGroup(std::string(id)) : nullptr;
}

std::string SubScreenNameOf(Item* item)
{
    return Present(item) ? item->GetDisplayName() : std::string();
}

void SubScreenPlaySelectSound(Item* item)
{
    // The item is read without a check, so callers must pass one they have already found present.
    // The cast yields null when SelectSound is not a Sound.
    if (SoundManager* sounds = SoundManager::Live())
        sounds->Play(dynamic_cast<Sound*>(item->SelectSound));
}

// The shop shows the item with an empty history, over whatever the dialog was opened from.
void SubScreenOpenShopOn(const std::shared_ptr<uint32_t>& heldShop, const std::shared_ptr<uint32_t>& heldItem)
{
    MenuManager* manager = MenuManager::Live();
    if (manager == nullptr)
        return;
    // The dialog has to go first: the manager refuses Push while the overlay layer holds a screen,
    // so the shop would not open with the dialog still up.
    manager->PopOverlay();
    // The handle is resolved only now, when the button is pressed. If it no longer yields a shop,
    // the dialog is closed and nothing else happens.
    ShopScreen* shop = screens::HeldObject<ShopScreen>(heldShop);
    if (shop == nullptr)
        return;
    manager->Push(shop);
    shop->SelectItem(screens::HeldObject<Item>(heldItem), true);
}

// A two-button dialog opened as every opener does: the confirmation prefab under the dialog root, named,
// filled with the picture, scaled to one and pushed on the overlay layer; destroyed when the push is refused.
void SubScreenOpenDialog(const char* objectName, const std::string& title, const std::string& message,
                         const char* goKey, MessageDialog::Action first, MessageDialog::Action second, Item* pictureOf)
{
    MenuManager* manager = MenuManager::Live();
    MessageDialog* prefab = manager != nullptr ? manager->ConfirmDialogPrefab() : nullptr;
    // Without a manager or a prefab no dialog appears, and the actions passed in are dropped
    // without being run.
    if (!Present(prefab))
        return;
    MessageDialog* dialog = HierarchyUtils::InstantiateAttached(prefab, manager->DialogRoot(), true);
    if (dialog == nullptr)
        return;
    dialog->get_gameObject()->set_name(Str(objectName));
    // The picture comes from pictureOf without a check, so it must be a present item. The actions
    // are moved into the dialog; the second may be null.
    dialog->SetupWithPicture(Str(title), Str(message), Str(LanguageManager::Text(goKey)), std::move(first),
                             Str(LanguageManager::Text(GameConstants::kCancelCaptionKey)), std::move(second),
                             Str(Utf8(pictureOf->IconName)));
    dialog->get_transform()->set_localScale(ZorvaEngine::Vector3(1.0f, 1.0f, 1.0f));
    // The overlay layer refuses a push during a transition. The dialog already exists under the
    // dialog root by then, so it would stay there, belonging to no layer, if it were not
    // destroyed.
    if (!manager->PushOverlay(dialog))
        ZorvaEngine::Object::Destroy(dialog->get_gameObject());
}

// The editor's mark of an anchor: a small cyan cross along its right and up axes.
void SubScreenDrawCross(ZorvaEngine::Transform* anchor)
{
    if (!Present(anchor))
        return;
    // The arm reaches 0.1 to each side of the centre, so each line is 0.2 long: an unrotated
    // anchor at x = 1 gets a horizontal line from 0.9 to 1.1.
    constexpr float kArm = 0.1f;
    const ZorvaEngine::Vector3 centre = anchor->get_position();
    const ZorvaEngine::Vector3 right = anchor->get_right() * kArm;
    const ZorvaEngine::Vector3 up = anchor->get_up() * kArm;
    ZorvaEngine::Gizmos::set_color(ZorvaEngine::Color(0.0f, 1.0f, 1.0f, 1.0f));
    ZorvaEngine::Gizmos::DrawLine(centre - right, centre + right);
    ZorvaEngine::Gizmos::DrawLine(centre - up, centre + up);
}

// The grid's tiles show the content items of the slot: the downloadable kind, and the attachments the gift
// slot holds in this game.
Item* SubScreenContentItem(Item* item)
{
    // An item of another kind gives null. BuildGrid still makes a tile for it and passes that null
    // to SetItem, so the item keeps its cell in the grid.
    if (auto* content = dynamic_cast<BundleContentItem*>(item))
        return content;
    if (auto* attachment = dynamic_cast<AttachmentItem*>(item))
        return attachment;
    return nullptr;
}
} // namespace

// ---- ContentCollectionScreen

void ContentCollectionScreen::Awake()
{
    // The base call collects the transition groups, without which a screen change would switch
    // none of this screen's own panels.
    MenuScreen::Awake();
    tiles.clear();
}

void ContentCollectionScreen::OnShow()
{
    MenuScreen::OnShow();
    // BuildGrid does its work on the first show only. RefreshTiles follows on every show, because
    // ownership or selection may have changed while the screen was hidden.
    BuildGrid();
    RefreshTiles();
    if (Present(mainMenu))
        mainMenu->Refresh();
}

void ContentCollectionScreen::BuildGrid()
{
    // A second pass would add another full set of tiles and register the handlers on the choice
    // tiles twice.
    if (built)
        return;
    slot = SubScreenFindSlot(kSlotId);
    int32_t column = 0;
    int32_t row = 0;
    // One handle to this screen is shared by all the callbacks made below; each resolves it when
    // it fires and does nothing if the screen is gone.
    auto held = screens::HoldObject(this);
    for (int32_t i = 0; slot != nullptr && i < slot->Count(); ++i)
    {
        PricedItemTile* tile = HierarchyUtils::InstantiateAttached(tilePrefab, gridParent, true);
        if (tile == nullptr)
            break;
        tile->SetItem(SubScreenContentItem(slot->At(i)));
        ZorvaEngine::Transform* placed = tile->get_transform();
        placed->set_localScale(ZorvaEngine::Vector3(1.0f, 1.0f, 1.0f));
        // The cell position is shifted by a vector of length kScatterDistance in a random
        // direction, depth included, so the tiles look laid out by hand. With column 1 and row 2
        // the base is origin + columnStep + 2 * rowStep.
        placed->set_localPosition(origin + columnStep * static_cast<float>(column) + rowStep * static_cast<float>(row) +
                                  ZorvaEngine::Random::get_onUnitSphere() * kScatterDistance);
        // Only the z angle is random, so a tile tilts within its own plane, by at most
        // kTiltDegrees either way.
        placed->set_localEulerAngles(ZorvaEngine::Vector3(0.0f, 0.0f, 1.0f) *
                                     ZorvaEngine::Random::Range(-kTiltDegrees, kTiltDegrees));
        tile->onChosen = [held](Item* chosen)
        {
            if (auto* screen = screens::HeldObject<ContentCollectionScreen>(held))
                screen->OnTileChosen(chosen);
        };
        tiles.push_back(tile);
        // lastColumn is the index of the last column, not a count: with 2, items 0 to 2 fill row 0
        // and item 3 starts row 1 at column 0.
        if (++column > lastColumn)
        {
            column = 0;
            ++row;
        }
    }
    built = true;
    // A choice made with the character tiles changes what the grid shows (the priced tiles' markers take the
    // chosen character's colour): those awake now refresh it. The handlers go again with the screen.
    for (ItemChoiceTile* choiceTile : ItemChoiceTile::Registry())
        followed.push_back({choiceTile, choiceTile->AddChosenHandler(
                                            [held](Item*)
                                            {
                                                if (auto* screen = screens::HeldObject<ContentCollectionScreen>(held))
                                                    screen->RefreshTiles();
                                            })});
}

void ContentCollectionScreen::RefreshTiles()
{
    // Tiles destroyed since the grid was built remain in the list and are passed over here.
    for (PricedItemTile* tile : tiles)
        if (Present(tile))
            tile->Refresh();
}

void ContentCollectionScreen::OnTileChosen(Item* item)
{
    // Everything either branch may need is checked up front, so a choice made while one of these
    // is absent does nothing at all, even for an owned item.
    if (MenuManager::Live() == nullptr || ItemStore::Live() == nullptr || !Present(shop) || !Present(item))
        return;
    if (!item->IsOwned())
    {
        OfferShop(item);
        return;
    }
    // The selection comes before the refresh, so that the tiles draw their markers from the new
    // choice.
    if (ItemGroup* chosenSlot = SubScreenFindSlot(kSlotId))
        chosenSlot->SelectItem(item, false);
    RefreshTiles();
    SubScreenPlaySelectSound(item);
}

void ContentCollectionScreen::OfferShop(Item* item)
{
    // The same name is put into both the title and the message. The handles are made here because
    // the dialog's action runs later, when the shop or the item may be gone.
    const std::string name = SubScreenNameOf(item);
    auto heldShop = screens::HoldObject(shop);
    auto heldItem = screens::HoldObject(item);
    // Without a second action the second button only closes the dialog, and the back key goes to the shop.
    SubScreenOpenDialog(
        kDialogName, shoptext::Format(LanguageManager::Text(kTitleKey), {name}),
        shoptext::Format(LanguageManager::Text(kMessageKey), {name}), kGoToShopKey,
        [heldShop, heldItem] { SubScreenOpenShopOn(heldShop, heldItem); }, nullptr, item);
}

bool ContentCollectionScreen::OnBackKey()
{
    // Set before the base call, because going back changes screens within that call, and the next
    // screen's OnShow would otherwise run with the old value.
    if (MainMenuScreen* menu = MainMenuScreen::Live())
        menu->openMode = 0;
    return MenuScreen::OnBackKey();
}

size_t ContentCollectionScreen::FollowedChoiceTileCount() const
{
    // Entries stay in followed after their tile is gone, so its size can be too high: with four
    // followed and one no longer registered the answer is 3. Pointers are only compared here,
    // never dereferenced.
    const std::vector<ItemChoiceTile*>& registry = ItemChoiceTile::Registry();
    return static_cast<size_t>(std::count_if(
        followed.begin(), followed.end(),
        [&](const auto& entry) { return std::find(registry.begin(), registry.end(), entry.first) != registry.end(); }));
}

void ContentCollectionScreen::OnDestroy()
{
    // Only tiles still in the registry are live; a destroyed one took its handlers with it.
    const std::vector<ItemChoiceTile*>& registry = ItemChoiceTile::Registry();
    // The token is the one AddChosenHandler returned for this very tile, so only this screen's
    // handler is removed and those of others stay.
    for (const auto& [choiceTile, token] : followed)
        if (std::find(registry.begin(), registry.end(), choiceTile) != registry.end())
            choiceTile->RemoveChosenHandler(token);
    followed.clear();
    // The tiles' callbacks hold this screen; they let go of it with it.
    for (PricedItemTile* tile : tiles)
        tile->onChosen = nullptr;
}

void ContentCollectionScreen::OnDrawGizmos()
{
    SubScreenDrawCross(gridParent);
}

void ContentCollectionScreen::TraceExtraReferences(scripthost::Tracer& tracer)
{
    // tiles and followed are plain vectors that are not declared as script fields, so their
    // objects have to be marked by hand. A new container of managed pointers in this class needs
    // the same.
    MenuScreen::TraceExtraReferences(tracer);
    for (PricedItemTile* tile : tiles)
        tracer.Mark(tile);
    for (const auto& entry : followed)
        tracer.Mark(entry.first);
}

void ContentCollectionScreen::DeclareScriptMembers(scripthost::ClassBuilder<ContentCollectionScreen>& c)
{
    using S = ContentCollectionScreen;
    // slot and built are filled in at run time and marked private; the remaining fields declared
    // here are the screen's settings and references.
    constexpr uint32_t kPrivate = scripthost::kFieldPrivate;
    c.Field<&S::shop>("shop")
        .Field<&S::mainMenu>("mainMenu")
        .Field<&S::gridParent>("gridParent")
        .Field<&S::tilePrefab>("tilePrefab")
        .Field<&S::slot>("slot", kPrivate)
        .Field<&S::lastColumn>("lastColumn")
        .Field<&S::origin>("origin")
        .Field<&S::columnStep>("columnStep")
        .Field<&S::rowStep>("rowStep")
        .Field<&S::built>("built", kPrivate)
        .Method<&S::BuildGrid>("BuildGrid")
        .Method<&S::RefreshTiles>("RefreshTiles")
        .Method<&S::OnTileChosen>("OnTileChosen")
        .Method<&S::Awake>("Awake")
        .Method<&S::OnShow>("OnShow")
        .Method<&S::OnBackKey>("OnBackKey")
        .Method<&S::OnDestroy>("OnDestroy")
        .Method<&S::OnDrawGizmos>("OnDrawGizmos");
}

// ---- ThemePickerScreen

void ThemePickerScreen::Awake()
{
    MenuScreen::Awake();
}

void ThemePickerScreen::Start()
{
    // The base may switch the object off here; the rest of this method still runs, so the tiles
    // are wired before the first show. Only the row gets callbacks, not selectedTile.
    MenuScreen::Start();
    auto held = screens::HoldObject(this);
    for (int32_t i = 0; tiles != nullptr && i < tiles->GetLength(); ++i)
        if (PreviewItemTile* tile = (*tiles)[i]; Present(tile))
            tile->onChosen = [held](Item* chosen)
            {
                if (auto* screen = screens::HeldObject<ThemePickerScreen>(held))
                    screen->OnTileChosen(chosen);
            };
    RefreshTiles();
}

void ThemePickerScreen::RefreshTiles()
{
    // i walks the slot and j the row, and j skips the selected theme. With themes A, B, C and B
    // selected, the row gets A and C and selectedTile gets B. j also counts themes that found no
    // tile, which the check at the end relies on: four themes, none selected and three tiles give
    // j = 4 but no warning, as 3 is not below 4 - 1; two tiles do warn.
    slot = SubScreenFindSlot(kSlotId);
    if (slot == nullptr)
        return;
    const int32_t rowTiles = tiles != nullptr ? tiles->GetLength() : 0;
    int32_t j = 0;
    for (int32_t i = 0; i < slot->Count(); ++i)
    {
        Item* item = slot->At(i);
        if (item != slot->Selected)
        {
            // A row shorter than the themes to place fills what it has; the rest are not shown.
            if (j < rowTiles && Present((*tiles)[j]))
                (*tiles)[j]->SetItem(dynamic_cast<ThemeItem*>(item));
            ++j;
        }
        else if (Present(selectedTile))
            selectedTile->SetItem(item);
    }
    // The row is made for every theme but the selected one; before the slot has chosen, one stays out.
    if (j > rowTiles && rowTiles < slot->Count() - 1)
        ZorvaEngine::Debug::LogWarning(Str(kTooFewTilesMessage));
}

void ThemePickerScreen::RefreshRow()
{
    // Redraws the row's tiles with the items they hold. Assigning items is the work of
    // RefreshTiles, which both callers run first.
    for (int32_t i = 0; tiles != nullptr && i < tiles->GetLength(); ++i)
        if (PreviewItemTile* tile = (*tiles)[i]; Present(tile))
            tile->Refresh();
}

void ThemePickerScreen::OnShow()
{
    // The themes are dealt out again on each show, since the selection may have changed elsewhere
    // in the meantime.
    MenuScreen::OnShow();
    RefreshTiles();
    RefreshRow();
}

void ThemePickerScreen::OnTileChosen(Item* item)
{
    // An item that is not a theme becomes null in the cast and is turned away with the other
    // absent objects.
    auto* theme = dynamic_cast<ThemeItem*>(item);
    if (MenuManager::Live() == nullptr || ItemStore::Live() == nullptr || !Present(shop) ||
        MainMenuScreen::Live() == nullptr || !Present(theme))
        return;
    if (theme->IsOwned())
    {
        if (ItemGroup* themes = SubScreenFindSlot(kSlotId))
            themes->SelectItem(theme, false);
        SubScreenPlaySelectSound(theme);
        // Has to come after SelectItem, because it reads the slot's selection. With A, B, C and B
        // selected, choosing C leaves A and B in the row and moves C to selectedTile.
        RefreshTiles();
        RefreshRow();
        return;
    }
    const std::string themeName = SubScreenNameOf(theme);
    const std::string title = shoptext::Format(LanguageManager::Text(kTitleKey), {themeName});
    auto heldShop = screens::HoldObject(shop);
    // Serves as the second action of both dialogs below. It captures nothing and looks the manager
    // up when it runs.
    MessageDialog::Action close = []
    {
        if (MenuManager* manager = MenuManager::Live())
            manager->PopOverlay();
    };
    // An unowned prerequisite takes precedence: the shop opens on it and not on the theme, though
    // the title and the picture remain the theme's. Only this one step is checked, not a
    // prerequisite of the prerequisite. An owned one falls through to the plain shop dialog.
    Item* prerequisite = theme->Prerequisite;
    if (Present(prerequisite) && !prerequisite->IsOwned())
    {
        auto heldPrerequisite = screens::HoldObject(prerequisite);
        SubScreenOpenDialog(
            kPrerequisiteDialogName, title,
            shoptext::Format(LanguageManager::Text(kPrerequisiteMessageKey),
                             {SubScreenNameOf(prerequisite), themeName}),
            kGoToShopKey, [heldShop, heldPrerequisite] { SubScreenOpenShopOn(heldShop, heldPrerequisite); }, close,
            theme);
        return;
    }
    auto heldTheme = screens::HoldObject(theme);
    SubScreenOpenDialog(
        kShopDialogName, title, shoptext::Format(LanguageManager::Text(kMessageKey), {themeName}), kGoToShopKey,
        [heldShop, heldTheme] { SubScreenOpenShopOn(heldShop, heldTheme); }, close, theme);
}

bool ThemePickerScreen::OnBackKey()
{
    // As on the collection screen, the mode must be reset before the base call changes screens.
    if (MainMenuScreen* menu = MainMenuScreen::Live())
        menu->openMode = 0;
    return MenuScreen::OnBackKey();
}

void ThemePickerScreen::OnDestroy()
{
    // The row's callbacks hold this screen; they let go of it with it.
    for (int32_t i = 0; tiles != nullptr && i < tiles->GetLength(); ++i)
        if (PreviewItemTile* tile = (*tiles)[i])
            tile->onChosen = nullptr;
}

void ThemePickerScreen::OnDrawGizmos()
{
    SubScreenDrawCross(gizmoAnchor);
}

void ThemePickerScreen::DeclareScriptMembers(scripthost::ClassBuilder<ThemePickerScreen>& c)
{
    using S = ThemePickerScreen;
    // Here tiles is a managed array declared as a field, unlike the collection screen's vector,
    // which has to be traced by hand.
    c.Field<&S::shop>("shop")
        .Field<&S::gizmoAnchor>("gizmoAnchor")
        .Field<&S::slot>("slot", scripthost::kFieldPrivate)
        .Field<&S::tiles>("tiles")
        .Field<&S::selectedTile>("selectedTile")
        .Method<&S::RefreshTiles>("RefreshTiles")
        .Method<&S::OnTileChosen>("OnTileChosen")
        .Method<&S::Start>("Start")
        .Method<&S::Awake>("Awake")
        .Method<&S::OnBackKey>("OnBackKey")
        .Method<&S::OnShow>("OnShow")
        .Method<&S::OnDestroy>("OnDestroy")
        .Method<&S::OnDrawGizmos>("OnDrawGizmos");
}

void DeclareMenuSubScreenScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<ContentCollectionScreen>();
    m.Class<ThemePickerScreen>();
}
