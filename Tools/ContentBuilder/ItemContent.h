#pragma once
// Level 0's items: the scene's "Item Store" with its item groups, each item a child object of the store
// ("character": the classic skier; "theme": the alpine day theme and the night theme over the "Aurora" Bundle;
// "gift": no gift; "continue": the continue, chosen only when bought; "upgrades": the speed upgrade with its
// level table; "currency": a coin pack and a gem pack; "leaderboards": the slope's boards; "consumables": a
// pack of magnets and a mystery box pack). The consumables list holds every consumable item object of the world
// objects' step.

class ContentFile;
class ContentScripts;
class ContentSession;

// The object names of the store and of its items, and the ids of the groups without a game constant.
namespace itemcontent
{
inline constexpr const char* kStoreName = "Item Store";
inline constexpr const char* kClassicSkier = "Classic Skier";
inline constexpr const char* kAlpineTheme = "Alpine Theme";
inline constexpr const char* kNightTheme = "Night Theme";
inline constexpr const char* kNoGift = "No Gift";
inline constexpr const char* kContinue = "Continue";
inline constexpr const char* kSpeedUpgrade = "Speed Upgrade";
inline constexpr const char* kCoinPack = "Coin Pack";
inline constexpr const char* kGemPack = "Gem Pack";
inline constexpr const char* kSlopeBoards = "Slope Boards";
inline constexpr const char* kCurrencyGroupId = "currency";
inline constexpr const char* kLeaderboardGroupId = "leaderboards";
inline constexpr const char* kMagnetPack = "Magnet Pack";
inline constexpr const char* kMysteryBoxPack = "Mystery Box Pack";
inline constexpr const char* kConsumableGroupId = "consumables";
} // namespace itemcontent

// What the step adds to level 0 (the store and its eleven items, each an object with its Transform and
// behaviour; the speed upgrade's object also holds its level table) and to level 0's shared assets (the script
// assets, one per item class in the order of first use, but for the gift, the currency pack and the consumable
// pack classes, whose scripts earlier steps made).
inline constexpr int kLevelZeroItemObjectCount = 3 + 10 * 3 + 4;
inline constexpr int kLevelZeroItemScriptCount = 8;

// After the bundle manager, the placement, the sound and the world objects' content (the themes take their
// texture themes, a Bundle and a spawn set from level 0's shared assets, the consumables list and the packs
// the consumable item objects).
bool AddItemContent(ContentSession& session, ContentScripts& scripts, ContentFile& level0, ContentFile& shared0);
