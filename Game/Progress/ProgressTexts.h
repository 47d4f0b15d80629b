#pragma once
// The fixed texts of the progress code whose values are this game's own choice: names, keys, key prefixes
// and suffixes, file extensions and log texts. They are chosen once here and never change, since stored data
// and the string table refer to them. Log texts with "{}" get their values filled in, in order.

#include <cstdint>

namespace Tumblecrest::ProgressTexts
{
// --- Profile ---

// The name of a profile made without one.
inline constexpr const char* kDefaultProfileName = "Default";

// CurrencyLabels.LabelKey: prefix, the kind's member name in upper case, then the plural suffix for amounts
// above 1 ("CURRENCY_COIN", "CURRENCY_COIN_PLURAL"). The string table holds these keys.
inline constexpr const char* kCurrencyLabelPrefix = "CURRENCY_";
inline constexpr const char* kCurrencyLabelPluralSuffix = "_PLURAL";

// Profile.Describe: the label before each currency amount (kinds 0-5), before the creation date and its flag,
// and the key of the string it ends with.
inline constexpr const char* kDescribeCurrencyLabels[6] = {"coins=", "gems=", "keys=", "tickets=", "tokens=", "stars="};
inline constexpr const char* kDescribeCreatedLabel = "created=";
inline constexpr const char* kDescribeCreatedKnownLabel = "createdKnown=";
inline constexpr const char* kDescribeStringKey = "PlayerName";
inline constexpr const char* kDescribeStringLabel = "player=";

// --- Profile document ---

// The document's header is not the expected profile's name: expected name, text found.
inline constexpr const char* kDocumentHeaderMismatch =
    "Profile document is not for profile '{}' (its header reads '{}')";
// A section of the document could not be read: section, failure.
inline constexpr const char* kDocumentReadSectionFailed = "Profile document: reading the {} failed: {}";
// A section could not be written: section, failure.
inline constexpr const char* kDocumentWriteSectionFailed = "Profile document: writing the {} failed: {}";
// The creation-date step could not be written: failure, the creation date.
inline constexpr const char* kDocumentWriteCreatedDateFailed =
    "Profile document: writing the creation date failed: {} (creation date {})";
// The counters step could not be written: failure, the number of counters.
inline constexpr const char* kDocumentWriteCountersFailed =
    "Profile document: writing the counters failed: {} ({} counters)";

// The section names the document's log texts use.
inline constexpr const char* kSectionStatistics = "statistics";
inline constexpr const char* kSectionScoreBoards = "score boards";
inline constexpr const char* kSectionMergedDevices = "merged devices";
inline constexpr const char* kSectionCreatedDate = "creation date";
inline constexpr const char* kSectionCounters = "counters";

// A failure whose cause has no text of its own.
inline constexpr const char* kUnknownFailure = "unknown failure";
// --- Items and the item store ---

// Item.Kind when none is configured, and the kind text IsSpecialType compares with.
inline constexpr const char* kItemKindText = "Item";
inline constexpr const char* kSpecialItemKindText = "Special";
// Suffixes of an item's keys after its object name: the count of news shown, and that the player has looked at
// the item since acquiring it.
inline constexpr const char* kItemNewsShownSuffix = "_NewsShown";
inline constexpr const char* kItemAcknowledgedSuffix = "_Acknowledged";
// Item.GetPicturePath: the icon name followed by this.
inline constexpr const char* kItemPictureSuffix = "_Picture";
// The default label keys of the two labelled consumable packs.
inline constexpr const char* kConsumablePackLabel = "ITEM_PACK";
inline constexpr const char* kLabelledConsumablePackLabel = "ITEM_PACK_VALUE";

// A group's player preference: this prefix and the group's id; the value is the chosen item's object name.
inline constexpr const char* kItemGroupPreferencePrefix = "ItemGroup_";
// The game-state key of the number of owned items over all groups.
inline constexpr const char* kOwnedItemCountKey = "OwnedItemCount";
// FindGroup found no group: the id. FindGroupOf found none: the item's name.
inline constexpr const char* kNoItemGroupWithId = "ItemStore: there is no item group with the id '{}'";
inline constexpr const char* kNoItemGroupHolds = "ItemStore: no item group holds the item '{}'";
// An announced selection: the item's name.
inline constexpr const char* kItemSelectedLine = "ItemStore: selected '{}'";
// The assets of the chosen item did not load: the item's name, the failure's text.
inline constexpr const char* kItemAssetsFailed = "ItemStore: the assets of '{}' did not load: {}";

// --- Ad rewards ---

// The reward names (lower case) in table order; they give the currency kinds 0, 1, 2, 3, 3 and 5.
inline constexpr const char* kAdRewardNames[6] = {"coins", "gems", "keys", "tickets", "passes", "stars"};
inline constexpr int32_t kAdRewardKinds[6] = {0, 1, 2, 3, 3, 5};
// The game-state key of a granted reward: this prefix and the reward's id.
inline constexpr const char* kAdRewardKeyPrefix = "AdReward_";

// --- Social manager ---

// The profile string that holds the signed-in player's alias (the one the profile's description ends with).
inline constexpr const char* kSocialAliasKey = kDescribeStringKey;
// A score report failed: the score, the platform's message, the reports still queued.
inline constexpr const char* kSocialScoreReportFailed = "Social: reporting the score {} failed ({}); {} reports left";
// The portrait cache: its folder under the temporary cache path, its files' extension (after the decimal
// hash of the key) and the file-URL prefix through which a cached file is loaded.
inline constexpr const char* kPortraitFolderName = "Portraits";
inline constexpr const char* kPortraitFileExtension = ".png";
inline constexpr const char* kPortraitUrlPrefix = "file://";
// A downloaded picture could not be moved into the cache: the source, the failure.
inline constexpr const char* kPortraitMoveFailed = "Social: moving the picture '{}' into the cache failed: {}";
// A player's photo path that does not lie directly in the persistent data folder: the path.
inline constexpr const char* kPortraitPathRefused = "Social: the picture '{}' is not in the data folder; not moved";
// The game network's sign-in decline count (player preferences) and the answer when the gate refuses.
inline constexpr const char* kSignInDeclineCountKey = "GameNetworkSignInDeclines";
inline constexpr const char* kSignInDeclinedText = "Sign-in declined too often; waiting for the player to ask";
// The analytics event of a completed platform achievement: the prefix before its id, and its text.
inline constexpr const char* kAchievementEventPrefix = "Achievement_";
inline constexpr const char* kAchievementEventText = "GameNetwork";
// The engine social API's failure answers, and the offline manager's.
inline constexpr const char* kEngineSignInFailedText = "Engine social sign-in failed";
inline constexpr const char* kEngineScoreReportFailedText = "Engine social score report failed";
inline constexpr const char* kEngineScoresLoadFailedText = "Engine social leaderboard load failed";
inline constexpr const char* kOfflineSocialText = "The game network is not available";
// The simulated manager: its log texts (the id; the id, count and target), its player, its boards and the
// name of its global entries.
inline constexpr const char* kSimulatedShowAchievementsText = "Social (simulated): achievements screen";
inline constexpr const char* kSimulatedShowLeaderboardText = "Social (simulated): leaderboard screen {}";
inline constexpr const char* kSimulatedUnlockText = "Social (simulated): unlocked {}";
inline constexpr const char* kSimulatedProgressText = "Social (simulated): progress {} {} of {}";
inline constexpr const char* kSimulatedSignOutText = "Social (simulated): signed out";
inline constexpr const char* kSimulatedPlayerId = "G:0000000001";
inline constexpr const char* kSimulatedPlayerAlias = "Simulated Skier";
inline constexpr const char* kSimulatedLeaderboardIds[3] = {"simulated.classic", "simulated.glacier",
                                                            "simulated.forest"};
inline constexpr const char* kSimulatedGlobalName = "Simulated Champion";

// --- First-generation preferences ---

// The two item groups whose selected variant the first generation kept as an index, with the index's
// preference key. The ids are the game flow's character and theme group ids.
inline constexpr const char* kFirstGenerationGroupIds[2] = {"character", "theme"};
inline constexpr const char* kFirstGenerationIndexKeys[2] = {"SelectedCharacterIndex", "SelectedThemeIndex"};
// The flags every first-generation player has earned.
inline constexpr const char* kFirstGenerationFlagKeys[4] = {"TutorialComplete", "ControlsLearned",
                                                            "FirstGenerationPlayer", "RatingPromptShown"};
// The unlock values imported under their own names, and the one imported under another base name.
inline constexpr const char* kFirstGenerationUnlockKeys[6] = {"SlopeGlacier",  "SlopeForest",          "ThemeNight",
                                                              "ThemeBlizzard", "CharacterSnowboarder", "CharacterSled"};
inline constexpr const char* kFirstGenerationRenamedUnlockKey = "GoldenSkisUnlocked";
inline constexpr const char* kFirstGenerationRenamedUnlockBase = "GoldenSkis";
} // namespace Tumblecrest::ProgressTexts
