#pragma once
// The game's fixed texts that its behaviours share: preference and store keys, resource paths, object
// names, marker texts and the words of notices and log lines. One table, so a key is written once and later
// areas of the game add theirs here.

#include <cstdint>

namespace GameConstants
{
// --- Script utilities ---------------------------------------------------------------------------------------
// The hidden object that hosts delayed calls.
inline constexpr const char* kCoroutineRunnerObjectName = "CoroutineRunner";
// Hide flags of that object: hidden in hierarchy and inspector, not saved (1 | 4 | 8).
inline constexpr int32_t kCoroutineRunnerHideFlags = 13;
// Between the names of a hierarchy path.
inline constexpr const char* kHierarchyPathSeparator = "/";
// Each of RandomId's five numbers: an 8-digit upper-case hexadecimal field.
inline constexpr const char* kRandomIdNumberFormat = "%08X";
// The stored content version of the version notice (game-state store key) and the notice's texts.
inline constexpr const char* kContentVersionKey = "ContentVersion";
inline constexpr const char* kVersionNoticeObjectName = "VersionNotice";
inline constexpr const char* kVersionNoticeTitleKey = "VERSION_NOTICE_TITLE";
inline constexpr const char* kVersionNoticeMessageKey = "VERSION_NOTICE_MESSAGE";
inline constexpr const char* kVersionNoticeButtonKey = "VERSION_NOTICE_BUTTON";
// The element types TypedArrayInfo knows.
inline constexpr int32_t kTypedArrayUnknown = -1;

// --- Strings and language -----------------------------------------------------------------------------------
inline constexpr const char* kLanguagePreferenceKey = "Language";
// Tables live in the resources under this folder, named by their language.
inline constexpr const char* kStringTablesFolder = "Strings";
// The default language and the table that stands in when a language has none.
inline constexpr const char* kDefaultLanguage = "English";
// The one language whose table runs its lines through the text shaper (system-language code 1).
inline constexpr const char* kShapedLanguage = "Arabic";
// The message the loaded table is broadcast under to the toolkit's roots.
inline constexpr const char* kStringTableChangedMessage = "OnStringTableChanged";

// --- Player manager -----------------------------------------------------------------------------------------
// The identifier (lower-cased) of the player form whose spawn plays the first spawn voice group.
inline constexpr const char* kFirstSpawnPlayerIdentifier = "skier";

// --- Attachments --------------------------------------------------------------------------------------------
// Removed from both names before two attachments are compared (a copy's name carries it).
inline constexpr const char* kAttachmentNameMarker = "(Clone)";
// The item whose selected object decides what ItemMatchedDecoration shows.
inline constexpr const char* kDecorationItemId = "character";

// --- Rank and scores ----------------------------------------------------------------------------------------
inline constexpr const char* kRankKey = "PlayerRank";
inline constexpr const char* kScoreFileExtension = ".scores";

// --- Device quality and the asset cache ----------------------------------------------------------------------
inline constexpr const char* kQualityPreferenceKey = "HighQualityTextures";
// Shaders whose name ends so carry a second texture, loaded under the main texture's name plus the suffix.
inline constexpr const char* kDualTextureShaderSuffix = "Dual";
inline constexpr const char* kSecondTextureProperty = "_SecondTex";
inline constexpr const char* kSecondTextureNameSuffix = "_2";
// The bundle variants' folders in the resources (the quality settings' load).
inline constexpr const char* kStandardVariantPrefix = "SD";
inline constexpr const char* kHighQualityVariantPrefix = "HD";
// The memory report: the owner shown for assets no bundle loaded, and the mark of a gone asset.
inline constexpr const char* kNoOwnerBundleName = "-";
inline constexpr const char* kGoneAssetMarker = "(gone)";
// The sound and music switches in the player preferences (1 = off, so a missing key means on).
inline constexpr const char* kSoundOffPreferenceKey = "SoundOff";
inline constexpr const char* kMusicOffPreferenceKey = "MusicOff";
// The string table of the language the voice lines were recorded in.
inline constexpr const char* kVoiceLanguage = "English";
// The character (and attachment) whose outfit switches the commentator to its alternative lines, and the
// player identifier whose spawn plays the first spawn group.
inline constexpr const char* kCommentatorOutfitName = "yeti";
inline constexpr const char* kCommentatorFirstSpawnIdentifier = "skier";
// The objects the leap detector names, in the order of the commentator's leap groups.
inline constexpr const char* kLeapObjectNames[3] = {"Log", "Rock", "Cabin"};
} // namespace GameConstants

// Bundles: the address prefix of local files, and the variants' folders of the applied assets (those of the
// quality settings' load).
namespace GameConstants
{
inline constexpr const char* kLocalFileUrlPrefix = "file://";
inline constexpr const char* kBundleVariantNames[2] = {kStandardVariantPrefix, kHighQualityVariantPrefix};
} // namespace GameConstants

// The game-state manager, the boot screen, the tips, the daily reward and the distance markers.
namespace GameConstants
{
// The global shader float set to -1 when the game-state manager wakes.
inline constexpr const char* kRunFadeShaderProperty = "_RunFade";
// The item groups the game-state manager reads.
inline constexpr const char* kCharacterGroupId = kDecorationItemId;
inline constexpr const char* kAttachmentGroupId = "gift";
inline constexpr const char* kContinueGroupId = "continue";
inline constexpr const char* kMissingAttachmentMessage = "No gift item in the item store";
// Analytics: the launch and run events, the two leave-run events and the two texts sent with each report.
inline constexpr const char* kLaunchEvent = "Launch";
inline constexpr const char* kRunStartedEvent = "RunStarted";
inline constexpr const char* kRunEndedEvent = "RunEnded";
inline constexpr const char* kRunTimeEvent = "RunTime";
inline constexpr const char* kRunQuitEvent = "RunQuit";
inline constexpr const char* kRunRestartEvent = "RunRestart";
inline constexpr const char* kAnalyticsCategory = "Gameplay";
inline constexpr const char* kAnalyticsSource = "Slope";
// Statistics counters and store keys.
inline constexpr const char* kCoinsCounter = "CoinsCollected";
inline constexpr const char* kMinutesCounter = "MinutesPlayed";
inline constexpr const char* kDistanceCounter = "DistanceTravelled";
inline constexpr const char* kRunsCounter = "RunsPlayed";
inline constexpr const char* kFriendsBeatenCounter = "FriendsBeaten";
inline constexpr const char* kBestDistanceKey = "BestDistance";
// The log line of a run's end, once what it earned is saved: "Run over: <coins> coins, <metres> m; saved with
// <coins> coins, best <metres> m" (the run's own, then the profile's totals).
inline constexpr const char* kRunSavedLogPrefix = "Run over: ";
// The run's score board: the local top-ten table and the online leaderboard the scores are reported to. Every
// slope theme names it as its board, so the Scores button opens the board the player's runs reach.
inline constexpr const char* kScoreBoardKey = "slope.alpine";
// The preference that the goals were presented once, and the delay of that presentation.
inline constexpr const char* kGoalsPresentedPreference = "GoalsPresented";
inline constexpr float kGoalPresentationDelay = 3.0f;
// The player's name for local scores, its default text and the placeholder texts that are never stored.
inline constexpr const char* kPlayerNamePreference = "PlayerName";
inline constexpr const char* kDefaultNameKey = "DEFAULT_PLAYER_NAME";
inline constexpr const char* kNamePlaceholderKey = "PLAYER_NAME_PLACEHOLDER";
// The placement flags of the menu's background spawns (the start and minimum-gap rules skipped); the pointer
// bit of the Space key.
inline constexpr int32_t kBackgroundSpawnFlags = 9;
// The child object holding the best-distance marker's spawn set.
inline constexpr const char* kBestMarkerSetName = "Best Marker Set";
inline constexpr int32_t kSpacePressBit = 16;
inline constexpr int32_t kSpaceKeyCode = 32;
inline constexpr int32_t kContinueCurrencyKind = 5;

// The level the boot screen's intro loads (level 0's scene name).
inline constexpr const char* kMenuLevelName = "Start";
// The daily reward's store-key prefix, its date and time formats, placeholder and log texts.
inline constexpr const char* kDailyRewardKeyPrefix = "DailyReward_";
inline constexpr const char* kDailyRewardPlaceholder = "--:--:--";
inline constexpr const char* kDailyRewardGrantedLog = "Daily reward granted: ";
// The string-table key of the name of level 0's daily rewards (coin packs).
inline constexpr const char* kDailyCoinsNameKey = "DAILY_COINS";
// The distance marker's string-table key (one argument, the metres).
inline constexpr const char* kDistanceMarkerTextKey = "DISTANCE_MARKER";
} // namespace GameConstants

// The front end's menu manager, screens and dialogs.
namespace GameConstants
{
// The two layers' names (analytics reports only).
inline constexpr const char* kScreenLayerName = "Screens";
inline constexpr const char* kOverlayLayerName = "Overlays";
// The screen-shown and screen-left analytics events and their category.
inline constexpr const char* kScreenShownEvent = "ScreenShown";
inline constexpr const char* kScreenLeftEvent = "ScreenLeft";
inline constexpr const char* kScreenAnalyticsCategory = "Menu";
// The item group whose selected theme gives the theme flash its colour.
inline constexpr const char* kThemeGroupId = "theme";
// The key code by which the platform's back key arrives (Escape).
inline constexpr int32_t kBackKeyCode = 27;

// The item kinds of the game flow.
// The renderer slot of the texture-theme switcher that a theme of kind 0, 1 and 2 switches.
inline constexpr const char* kThemeVariantSlots[3] = {"Theme Sky", "Theme Ground", "Theme Backdrop"};
// The player preference counting the continues used in the current run (reset when a run starts).
inline constexpr const char* kRespawnUseCountPreference = "RespawnUses";
// The text of a goal-skip item's name that the goal's text replaces; without it the goal's text follows the
// name after a space.
inline constexpr const char* kGoalSkipNamePlaceholder = "{0}";
// The collection screen: the string-table key before the open set's title, the day tiles' label key (one
// argument, the day counted from 1) and the suffix of the last day's label.
inline constexpr const char* kCollectionTitleKey = "COLLECTION_TITLE";
inline constexpr const char* kDayTileLabelKey = "COLLECTION_DAY";
inline constexpr const char* kDayTileLastSuffix = "!";
} // namespace GameConstants

// The front end's start-up screens, prompts and outward links.
namespace GameConstants
{
// The first-run tutorial's completion flag (read at start-up) and its second flag (written only).
inline constexpr const char* kFirstRunSeenKey = "FirstRunSeen";
inline constexpr const char* kFirstRunDoneKey = "FirstRunDone";
// The main menu: the ads placement it asks for when it starts, and the item groups of its two other pictures
// (the theme picture shows the menu manager's theme group): the character as the backdrop, and the gift,
// whose picture is hidden while the group's default (no gift) is chosen.
inline constexpr const char* kMainMenuPlacement = "main_menu";
// Every link button's analytics report: its object's name, then these three texts.
inline constexpr const char* kLinkAnalyticsCategory = "Menu";
inline constexpr const char* kLinkAnalyticsText = "Link";
inline constexpr const char* kLinkAnalyticsDetail = "Opened";
// The only address schemes a link of scene data may open (compared without regard to case): the web's two
// and the store application's own.
inline constexpr const char* kOpenableLinkSchemes[] = {"http", "https", "itms-apps"};
inline constexpr const char* kRefusedLinkMessage = "A link address that is not a web or store address is not opened: ";
// The rating prompt: the version key's prefix (the short version follows), the declined key, the dialog's
// object name and its texts.
inline constexpr const char* kRatedVersionKeyPrefix = "RatedVersion_";
inline constexpr const char* kRateNeverKey = "RateNever";
inline constexpr const char* kRateDialogName = "Rate Dialog";
inline constexpr const char* kRateTitleKey = "RATE_TITLE";
inline constexpr const char* kRateMessageKey = "RATE_MESSAGE";
inline constexpr const char* kRateCaptionKey = "RATE_YES";
inline constexpr const char* kRateDeclineCaptionKey = "RATE_NO";
// The quit prompt: its object name and texts; its second caption is the dialogs' shared cancel caption.
inline constexpr const char* kQuitDialogName = "Quit Dialog";
inline constexpr const char* kQuitTitleKey = "QUIT_TITLE";
inline constexpr const char* kQuitMessageKey = "QUIT_MESSAGE";
inline constexpr const char* kQuitCaptionKey = "QUIT_YES";
inline constexpr const char* kCancelCaptionKey = "DIALOG_CANCEL";
inline constexpr const char* kMenuBackdropGroupId = kCharacterGroupId;
inline constexpr const char* kMenuSlotGroupId = kAttachmentGroupId;
} // namespace GameConstants
