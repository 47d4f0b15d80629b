#pragma once
// The fixed texts of the progress code whose values are this game's own choice: names, keys, key prefixes
// and suffixes, file extensions and log texts. They are chosen once here and never change, since stored data
// and the string table refer to them. Log texts with "{}" get their values filled in, in order.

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
} // namespace Tumblecrest::ProgressTexts
