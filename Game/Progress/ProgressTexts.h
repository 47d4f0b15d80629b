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
