#pragma once
// The main menu's two sub-screens, opened over it by its toggles (the menu keeps which one is open in its
// `openMode`; the back key of either resets it to none before going back).
// - ContentCollectionScreen: every item of the gift slot as a grid of priced tiles, built on the first show
//   (rows of `lastColumn` + 1, each tile slightly scattered and tilted) and refreshed on every show. A tap on
//   an owned item equips it; on one the player does not own it asks whether to go to the shop, which then
//   opens on that item. It also refreshes when a choice is made with the character choice tiles that were
//   awake when the grid was built, and takes those handlers off again when it is destroyed.
// - ThemePickerScreen: the selected slope theme in a large preview tile and the other themes, in slot order,
//   in the configured row of tiles. A tap on an owned theme selects it; on one the player does not own it
//   leads to the shop, on the theme or, while the theme needs a prerequisite the player lacks, on that.
// Both screens' dialogs are copies of the menu manager's two-button prefab under its dialog root; a refused
// push destroys the copy. Without the menu manager, the item store or the shop a tap does nothing. Main
// thread only.

#include "Game/Player/GameEvent.h"
#include "Game/UI/Screens/MenuScreen.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"

#include <cstdint>
#include <utility>
#include <vector>

class Item;
class ItemChoiceTile;
class ItemGroup;
class MainMenuScreen;
class PreviewItemTile;
class PricedItemTile;
class ShopScreen;

class ContentCollectionScreen : public MenuScreen
{
    ZORVA_SCRIPT_CLASS(ContentCollectionScreen, MenuScreen, "", "ContentCollectionScreen")
  public:
    // The slot shown: the one the priced tiles compare with.
    static const char* const kSlotId;
    // The dialog for an item the player does not own: its object name and texts (the title and the message
    // take the item's name).
    static constexpr const char* kDialogName = "Content Shop Dialog";
    static constexpr const char* kTitleKey = "CONTENT_NOT_OWNED_TITLE";
    static constexpr const char* kMessageKey = "CONTENT_NOT_OWNED_MESSAGE";
    static constexpr const char* kGoToShopKey = "CONTENT_GO_TO_SHOP";
    // The scatter of a built tile: a random offset of this length (grid units) and a tilt up to this angle
    // (degrees) either way.
    static constexpr float kScatterDistance = 5.0f;
    static constexpr float kTiltDegrees = 5.0f;

    // ---- Serialized, in order (after the screen's) ----
    ShopScreen* shop = nullptr;
    MainMenuScreen* mainMenu = nullptr;
    ZorvaEngine::Transform* gridParent = nullptr;
    PricedItemTile* tilePrefab = nullptr;
    ItemGroup* slot = nullptr;
    // The tiles built, in slot order (made empty at wake-up).
    std::vector<PricedItemTile*> tiles;
    // A row holds the columns 0 to lastColumn.
    int32_t lastColumn = 5;
    ZorvaEngine::Vector3 origin{0.0f, 0.0f, 0.0f};
    ZorvaEngine::Vector3 columnStep{0.0f, 0.0f, 0.0f};
    ZorvaEngine::Vector3 rowStep{0.0f, 0.0f, 0.0f};
    bool built = false;

    // Builds the grid once; later calls do nothing.
    void BuildGrid();
    void RefreshTiles();
    // The tiles' chosen callback.
    void OnTileChosen(Item* item);
    // The character choice tiles that got the grid's refresh handler, still live.
    size_t FollowedChoiceTileCount() const;

    void Awake() override;
    void OnShow() override;
    bool OnBackKey() override;
    void OnDestroy();
    void OnDrawGizmos();
    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<ContentCollectionScreen>& c);

  private:
    void OfferShop(Item* item);
    // The handlers put on the registry's choice tiles when the grid was built, with their tiles.
    std::vector<std::pair<ItemChoiceTile*, GameEvent<Item*>::Token>> followed;
};

class ThemePickerScreen : public MenuScreen
{
    ZORVA_SCRIPT_CLASS(ThemePickerScreen, MenuScreen, "", "ThemePickerScreen")
  public:
    // The slot shown: the one the preview tiles compare with.
    static const char* const kSlotId;
    // The two dialogs: a theme the player does not own, and one whose prerequisite the player lacks (its
    // message takes the prerequisite's name, then the theme's).
    static constexpr const char* kShopDialogName = "Theme Shop Dialog";
    static constexpr const char* kPrerequisiteDialogName = "Theme Prerequisite Dialog";
    static constexpr const char* kTitleKey = "THEME_NOT_OWNED_TITLE";
    static constexpr const char* kMessageKey = "THEME_NOT_OWNED_MESSAGE";
    static constexpr const char* kPrerequisiteMessageKey = "THEME_PREREQUISITE_MESSAGE";
    static constexpr const char* kGoToShopKey = "THEME_GO_TO_SHOP";
    // Logged by a refresh that has more themes to place than row tiles (the themes beyond them are not shown).
    static constexpr const char* kTooFewTilesMessage = "ThemePickerScreen: fewer row tiles than themes to show";

    // ---- Serialized, in order (after the screen's) ----
    ShopScreen* shop = nullptr;
    ZorvaEngine::Transform* gizmoAnchor = nullptr;
    ItemGroup* slot = nullptr;
    // The row of the themes that are not selected.
    scripthost::ArrayOf<PreviewItemTile*>* tiles = nullptr;
    PreviewItemTile* selectedTile = nullptr;

    // The selected theme to the large tile, the others to the row in slot order.
    void RefreshTiles();
    // The row tiles' chosen callback.
    void OnTileChosen(Item* item);

    void Start() override;
    void Awake() override;
    bool OnBackKey() override;
    void OnShow() override;
    void OnDestroy();
    void OnDrawGizmos();
    static void DeclareScriptMembers(scripthost::ClassBuilder<ThemePickerScreen>& c);

  private:
    void RefreshRow();
};

void DeclareMenuSubScreenScriptClasses(scripthost::ModuleBuilder& m);
