#pragma once
// The offer screens of level 0 and the ends of a run:
// - the purchase offer screen under the interface root: its list of offered tiles (scroll view, row grid) in
//   its first offer group, its hint and back button in the second, and its own item panel (picture, name,
//   action button), on a shared tile prefab whose taps reach the screen ("Offer Tile");
// - the prize screen on the level's prize reveal, with a button that leaves the run for the main menu;
// - the continue offer ("Continue Screen"): price, draining ring, two hands, accept and decline buttons and a
//   tap area behind them, with the purchase offer as its shop; it is the game manager's continue screen;
// - the game manager's end screens: A (something new in the store) the prize screen, B (a goal done) the goal
//   screen, whose finishing groups get their buttons (after a run: to the main menu and a new run; in the
//   menus: back);
// - the string tables' texts of the choice tiles, the purchase offer and the continue offer.
// After the shop and the world's generated art, before the interface dressing.

#include <vector>

class ContentFile;
class ContentScripts;
class ContentSession;

namespace offercontent
{
inline constexpr const char* kPurchaseOfferScreenName = "Purchase Offer Screen";
inline constexpr const char* kPrizeScreenName = "Prize Screen";
inline constexpr const char* kContinueScreenName = "Continue Screen";
inline constexpr const char* kOfferTilePrefabName = "Offer Tile";
} // namespace offercontent

// The classes of the objects the step adds to level 0 and to its shared assets, in the order written (known
// once the step has run).
const std::vector<int>& GetOfferScreenObjectClasses();
const std::vector<int>& GetOfferScreenAssetClasses();

bool AddOfferScreenContent(ContentSession& session, ContentScripts& scripts, ContentFile& level0, ContentFile& shared0);
