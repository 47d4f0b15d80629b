#pragma once
// The shop on level 0: the shop screen under the interface root with its three category tabs (their four looks,
// tint and touch box; the packs tab shows the one-time notice), the scrolling list (its scroll view, the row
// grid with its centring, frame and busy group), the section header prefab, the centring on the shared item
// tile prefab, the item panel (picture, texts, level markers, action button, details and prize-hint groups,
// shortfall badge, its own prize contents pop-up, and the level's prize reveal) and the back button. The item
// groups the tabs list get their title keys, and the string tables the shop's texts. Then the navigation and
// run buttons of the screens built so far: play, shop and an upgrade link on the main menu, pause on the run's
// screen, resume, quit and play again on the run menu, the shop from the run summary, and the close button of
// the first-run screen.

#include "Runtime/Core/Math/Vector3.h"

#include <vector>

class ContentFile;
class ContentScripts;
class ContentSession;
class GameObject;
class ItemTile;
class ItemTileBase;
class ShopItemList;
class ShopScreen;
class Sound;
namespace runcontent
{
class RunBuilder;
}

namespace Toolkit
{
class UIPanel;
}

namespace shopcontent
{
inline constexpr const char* kShopScreenName = "Shop Screen";
inline constexpr const char* kHeaderPrefabName = "Shop Header";
inline constexpr const char* kGearTabName = "Gear Tab";
inline constexpr const char* kUpgradesTabName = "Upgrades Tab";
inline constexpr const char* kPacksTabName = "Packs Tab";

// The item list of a shop screen (the shop, the purchase offer) under the parent: its scroll view (a panel and
// a scroll area) with the rows' grid, their centring when `centred`, and the list on the grid; the list shows
// the tile and header prefabs and plays the select sound.
ShopItemList* AddItemList(runcontent::RunBuilder& b, ContentFile& level0, ContentFile& shared0, GameObject& parent,
                          Vector3f position, bool centred, ShopScreen& owner, ItemTile& tilePrefab,
                          ItemTileBase& headerPrefab, Sound& selectSound, Toolkit::UIPanel** viewPanel = nullptr);
} // namespace shopcontent

// The classes of the objects the step adds to level 0 and to its shared assets, in the order written (known
// once the step has run).
const std::vector<int>& GetShopObjectClasses();
const std::vector<int>& GetShopAssetClasses();

// After the panels (the shop takes the level's prize reveal, prize section prefab, item tile prefab and item
// store).
bool AddShopContent(ContentSession& session, ContentScripts& scripts, ContentFile& level0, ContentFile& shared0);
