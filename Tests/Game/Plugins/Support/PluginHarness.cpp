/*
 * Keeps a process-wide table of recorded native calls, canned return texts and real native
 * functions, and lists the plugin entries to be registered with the script host in place of the
 * natives. The Install functions store the real functions first and then register the listed
 * thunks by name. Arguments become text through FormatArgument and are joined into one line by
 * Record; canned texts become typed results through ReturnFrom. The functions at the end post
 * messages to the plugin message queue, drain it and count what is waiting.
 */
#include "Tests/Game/Plugins/Support/PluginHarness.h"

#include "Platform/Ads/BrandrelEntryPoints.h"
#include "Platform/Cloud/CloudEntryPoints.h"
#include "Platform/GameNetwork/GameCenterEntryPoints.h"
#include "Platform/Pellucet/PellucetEntryPoints.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/Mono/PluginMessageQueue.h"
#include "Runtime/Serialize/Player/PlayerServices.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace pluginharness
{
namespace
{
// One instance serves the whole process, so what a test leaves here is seen by the next one until
// Reset runs.
struct TableState
{
    std::vector<std::string> calls;
    std::map<std::string, std::string> returns;
    // Real functions by entry name, with their signatures erased to void(). Reset leaves this map
    // alone, so natives need not be added again after it.
    std::map<std::string, void (*)()> reals;
    bool passThrough = false;
};

TableState& State()
{
    static TableState state;
    return state;
}
} // namespace

void RecordingEntryTable::Install(const std::vector<EntrySpec>& entries)
{
    // Only the script host's registration changes here; recorded calls, canned returns and the
    // pass-through switch stay as they were.
    for (const EntrySpec& entry : entries)
        scripthost::AddInternalCall(entry.name, reinterpret_cast<scripthost::InternalCallFunction>(entry.thunk));
}

void RecordingEntryTable::AddRealNative(const char* name, void (*function)())
{
    State().reals[name] = function;
}

void RecordingEntryTable::Reset()
{
    State().calls.clear();
    State().returns.clear();
    // Reset also switches pass-through off, so a test that wants it must call SetPassThrough after
    // Reset, not before.
    State().passThrough = false;
}

// This is a live reference: later calls append to it and Reset or ClearCalls empties it. Copy it
// to compare the state before and after a step.
const std::vector<std::string>& RecordingEntryTable::Calls()
{
    return State().calls;
}

std::vector<std::string> RecordingEntryTable::CallsOf(const char* name)
{
    std::vector<std::string> calls;
    // The opening bracket is part of the prefix so that a name does not match longer ones:
    // "_pellucetAskForReview(" leaves out calls of _pellucetAskForReviewImmediately.
    const std::string prefix = std::string(name) + "(";
    for (const std::string& call : State().calls)
        if (call.rfind(prefix, 0) == 0)
            calls.push_back(call);
    return calls;
}

void RecordingEntryTable::ClearCalls()
{
    // Unlike Reset, this keeps canned returns and pass-through, so a test can drop the calls made
    // during its preparation and carry on with the same setup.
    State().calls.clear();
}

void RecordingEntryTable::SetReturn(const char* name, const std::string& value)
{
    // A second value for the same name replaces the first, and it stays in force for repeated
    // calls until Reset; it is not used up by being read.
    State().returns[name] = value;
}

void RecordingEntryTable::SetPassThrough(bool on)
{
    State().passThrough = on;
}

// Arguments arrive already formatted. The name _pellucetSetPopoverPoint with "1.5" and "2" is
// stored as _pellucetSetPopoverPoint(1.5, 2), and a call without arguments ends in "()".
void RecordingEntryTable::Record(const char* name, std::vector<std::string> arguments)
{
    std::string call = std::string(name) + "(";
    for (size_t i = 0; i < arguments.size(); ++i)
        call += (i > 0 ? ", " : "") + arguments[i];
    State().calls.push_back(call + ")");
}

// Null means no value was set, which differs from a value set to an empty text. The pointer leads
// into the map, so it must not be kept across Reset.
const std::string* RecordingEntryTable::ReturnOf(const char* name)
{
    auto found = State().returns.find(name);
    return found != State().returns.end() ? &found->second : nullptr;
}

// Returns a plain function pointer, or null for a name with no real native. The caller has to cast
// it back to the entry's true signature before calling it.
void (*RecordingEntryTable::RealOf(const char* name))()
{
    auto found = State().reals.find(name);
    return found != State().reals.end() ? found->second : nullptr;
}

bool RecordingEntryTable::PassThrough()
{
    return State().passThrough;
}

std::string FormatArgument(const char* text)
{
    // Quotes set a text apart from a missing one: the text null is recorded as "null" in quotes, a
    // null pointer as the bare word. Quotes inside the text are not escaped.
    return text != nullptr ? "\"" + std::string(text) + "\"" : std::string("null");
}

std::string FormatArgument(const uint8_t* bytes)
{
    // Only the presence of the buffer is recorded, because its length is not known from the
    // pointer alone.
    return bytes != nullptr ? "[bytes]" : "null";
}

// Without this overload a bool would be promoted to an integer and recorded as 1 or 0.
std::string FormatArgument(bool value)
{
    return value ? "true" : "false";
}

std::string FormatArgument(int32_t value)
{
    return std::to_string(value);
}

std::string FormatArgument(int64_t value)
{
    return std::to_string(value);
}

std::string FormatArgument(uint64_t value)
{
    return std::to_string(value);
}

std::string FormatArgument(float value)
{
    char text[32];
    // Six significant digits hide the noise of widening a float, so 0.1f reads 0.1; larger values
    // are rounded, and 1234567 reads 1.23457e+06.
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
    return text;
}

std::string FormatArgument(double value)
{
    char text[40];
    // Seventeen significant digits are enough to tell any two doubles apart, at the price of
    // longer texts: 0.1 reads 0.10000000000000001.
    std::snprintf(text, sizeof(text), "%.17g", value);
    return text;
}

template <> double ReturnFrom<double>(const std::string* value)
{
    // With no value set the result is zero, and so it is for text that does not start with a
    // number.
    return value != nullptr ? std::strtod(value->c_str(), nullptr) : 0.0;
}

template <> bool ReturnFrom<bool>(const std::string* value)
{
    // The match is exact and case-sensitive, so "True" or "yes" counts as false, as does a missing
    // value.
    return value != nullptr && (*value == "true" || *value == "1");
}

template <> int32_t ReturnFrom<int32_t>(const std::string* value)
{
    // Parsing is decimal and stops at the first character that does not fit: "12px" gives 12,
    // "0x10" gives 0.
    return value != nullptr ? static_cast<int32_t>(std::strtol(value->c_str(), nullptr, 10)) : 0;
}

// Each call hands out a fresh malloc block that the receiver owns and must release with free; the
// stored text is never exposed. Without a set value the result is null, while an empty text gives
// a one-byte block holding just the terminator.
template <> char* ReturnFrom<char*>(const std::string* value)
{
    if (value == nullptr)
        return nullptr;
    char* copy = static_cast<char*>(std::malloc(value->size() + 1));
    std::memcpy(copy, value->c_str(), value->size() + 1);
    return copy;
}

// Each name is paired with its C signature, which must agree with the managed declaration and the
// real native in argument order and width. Argument and result types here stay within those that
// FormatArgument and ReturnFrom cover.
const std::vector<EntrySpec>& PellucetEntries()
{
    static const std::vector<EntrySpec> entries = {
        Entry<"_pellucetApplicationCanOpenUrl", bool(const char*)>(),
        Entry<"_pellucetGetCurrentLanguage", char*()>(),
        Entry<"_pellucetLocaleObjectForKey", char*(bool, const char*)>(),
        Entry<"_pellucetGetLocalizedString", char*(const char*, const char*)>(),
        Entry<"_pellucetShowAlertWithTitleMessageAndButtons", void(const char*, const char*, const char*)>(),
        Entry<"_pellucetShowPromptWithOneField", void(const char*, const char*, const char*, bool)>(),
        Entry<"_pellucetShowPromptWithTwoFields", void(const char*, const char*, const char*, const char*, bool)>(),
        Entry<"_pellucetShowWebPage", void(const char*, bool)>(),
        Entry<"_pellucetIsEmailAvailable", bool()>(),
        Entry<"_pellucetIsSMSAvailable", bool()>(),
        Entry<"_pellucetShowMailComposer", void(const char*, const char*, const char*, bool)>(),
        Entry<"_pellucetShowMailComposerWithRawAttachment",
              void(const uint8_t*, int32_t, const char*, const char*, const char*, const char*, const char*, bool)>(),
        Entry<"_pellucetShowSMSComposer", void(const char*, const char*)>(),
        Entry<"_pellucetShowActivityView", void()>(),
        Entry<"_pellucetHideActivityView", void()>(),
        Entry<"_pellucetShowBezelActivityViewWithLabel", void(const char*)>(),
        Entry<"_pellucetShowBezelActivityViewWithImage", void(const char*, const char*)>(),
        Entry<"_pellucetAskForReview", void(int32_t, float, const char*, const char*, const char*)>(),
        Entry<"_pellucetAskForReviewImmediately", void(const char*, const char*, const char*)>(),
        Entry<"_pellucetOpenAppStoreReviewPage", void(const char*)>(),
        Entry<"_pellucetSetPopoverPoint", void(float, float)>(),
        Entry<"_pellucetPromptForPhoto", void(float, int32_t, float, bool)>(),
        Entry<"_pellucetPromptForMultiplePhotos", void(int32_t, float, float)>(),
        Entry<"_pellucetResizeImageAtPath", void(const char*, float, float)>(),
        Entry<"_pellucetGetImageSize", char*(const char*)>(),
        Entry<"_pellucetSaveImageToPhotoAlbum", void(const char*)>(),
        Entry<"_pellucetSetPushServiceCredentials", void(const char*, const char*, const char*)>(),
        Entry<"_pellucetRegisterForRemoteNotifications", void(int32_t)>(),
        Entry<"_pellucetGetEnabledRemoteNotificationTypes", int32_t()>(),
        Entry<"_pellucetGetBadgeCount", int32_t()>(),
        Entry<"_pellucetSetBadgeCount", void(int32_t)>(),
        Entry<"_pellucetGetStatusBarOrientation", int32_t()>(),
        Entry<"_pellucetInlineWebViewShow", void(int32_t, int32_t, int32_t, int32_t)>(),
        Entry<"_pellucetInlineWebViewClose", void()>(),
        Entry<"_pellucetInlineWebViewSetUrl", void(const char*)>(),
        Entry<"_pellucetInlineWebViewSetFrame", void(int32_t, int32_t, int32_t, int32_t)>(),
        Entry<"_pellucetGetContacts", char*(int32_t, int64_t)>(),
    };
    return entries;
}

const std::vector<EntrySpec>& AdsEntries()
{
    static const std::vector<EntrySpec> entries = {
        Entry<"_brlGetPluginVersion", char*()>(),
        Entry<"_brlInit", void(const char*, const char*)>(),
        Entry<"_brlRequestAppOpen", void()>(),
        Entry<"_brlSendContentRequest", void(const char*, bool, bool, const char*)>(),
        Entry<"_brlSendContentRequestWithContentUnitID", void(const char*, const char*, bool, bool, const char*)>(),
        Entry<"_brlPreloadContentRequest", void(const char*, const char*)>(),
        Entry<"_brlSendMetadataRequest", void(const char*)>(),
        Entry<"_brlGetOptOutStatus", bool()>(),
        Entry<"_brlSetOptOutStatus", void(bool)>(),
        Entry<"_brlReportCustomEvent", void(const char*)>(),
        Entry<"_brlUnregisterForPushNotifications", void()>(),
        Entry<"_brlSetShouldOpenContentRequestsFromPushNotifications", void(bool)>(),
        Entry<"_brlSetShouldOpenUrlsFromPushNotifications", void(bool)>(),
    };
    return entries;
}

// Installing these before RegisterCloudNativesUnlessPresent runs keeps the recording entries,
// since that function skips names already registered. The setters for double, int and bool take
// the value first and the key second, so a recorded line reads _iCloudSetDouble(2.5, "k").
const std::vector<EntrySpec>& CloudEntries()
{
    static const std::vector<EntrySpec> entries = {
        Entry<"_iCloudSynchronize", bool()>(),
        Entry<"_iCloudUbiquityIdentityToken", char*()>(),
        Entry<"_iCloudRemoveObjectForKey", void(const char*)>(),
        Entry<"_iCloudHasKey", bool(const char*)>(),
        Entry<"_iCloudStringForKey", char*(const char*)>(),
        Entry<"_iCloudAllKeys", char*()>(),
        Entry<"_iCloudRemoveAll", void()>(),
        Entry<"_iCloudSetString", void(const char*, const char*)>(),
        Entry<"_iCloudDictionaryForKey", char*(const char*)>(),
        Entry<"_iCloudSetDictionary", void(const char*, const char*)>(),
        Entry<"_iCloudDoubleForKey", double(const char*)>(),
        Entry<"_iCloudSetDouble", void(double, const char*)>(),
        Entry<"_iCloudIntForKey", int32_t(const char*)>(),
        Entry<"_iCloudSetInt", void(int32_t, const char*)>(),
        Entry<"_iCloudBoolForKey", bool(const char*)>(),
        Entry<"_iCloudSetBool", void(bool, const char*)>(),
        Entry<"_iCloudDocumentStoreAvailable", bool()>(),
        Entry<"_iCloudDocumentsDirectory", char*()>(),
        Entry<"_iCloudIsFileInCloud", bool(const char*)>(),
        Entry<"_iCloudIsFileDownloaded", bool(const char*)>(),
        Entry<"_iCloudAddFile", bool(const char*)>(),
        Entry<"_iCloudEvictFile", void(const char*)>(),
    };
    return entries;
}

// Scores are 64-bit here, and _gameCenterReportScore mixes a signed and an unsigned argument,
// which is why FormatArgument has both 64-bit overloads.
const std::vector<EntrySpec>& GameCenterEntries()
{
    static const std::vector<EntrySpec> entries = {
        Entry<"_gameCenterAuthenticateLocalPlayer", void()>(),
        Entry<"_gameCenterIsPlayerAuthenticated", bool()>(),
        Entry<"_gameCenterPlayerAlias", char*()>(),
        Entry<"_gameCenterPlayerIdentifier", char*()>(),
        Entry<"_gameCenterIsUnderage", bool()>(),
        Entry<"_gameCenterRetrieveFriends", void(bool, bool)>(),
        Entry<"_gameCenterLoadPlayerData", void(const char*, bool, bool)>(),
        Entry<"_gameCenterLoadProfilePhotoForLocalPlayer", void()>(),
        Entry<"_gameCenterShowGameCenterViewController", void(int32_t, int32_t, const char*)>(),
        Entry<"_gameCenterLoadLeaderboardLeaderboardTitles", void()>(),
        Entry<"_gameCenterReportScore", void(int64_t, uint64_t, const char*)>(),
        Entry<"_gameCenterShowLeaderboardWithTimeScope", void(int32_t)>(),
        Entry<"_gameCenterShowLeaderboardWithTimeScopeAndLeaderboardId", void(int32_t, const char*)>(),
        Entry<"_gameCenterRetrieveScores", void(bool, int32_t, int32_t, int32_t)>(),
        Entry<"_gameCenterRetrieveScoresForLeaderboard", void(bool, int32_t, int32_t, int32_t, const char*)>(),
        Entry<"_gameCenterRetrieveScoresForPlayerId", void(const char*)>(),
        Entry<"_gameCenterRetrieveScoresForPlayerIdAndLeaderboard", void(const char*, const char*)>(),
        Entry<"_gameCenterRetrieveScoresForPlayerIds", void(const char*, const char*)>(),
        Entry<"_gameCenterReportAchievement", void(const char*, float)>(),
        Entry<"_gameCenterGetAchievements", void()>(),
        Entry<"_gameCenterResetAchievements", void()>(),
        Entry<"_gameCenterShowAchievements", void()>(),
        Entry<"_gameCenterRetrieveAchievementMetadata", void()>(),
        Entry<"_gameCenterShowCompletionBannerForAchievements", void()>(),
        Entry<"_gameCenterConfigureChallengeBanners", void(bool, bool, bool)>(),
        Entry<"_gameCenterLoadReceivedChallenges", void()>(),
        Entry<"_gameCenterIssueScoreChallenge", void(int64_t, int64_t, const char*, const char*, const char*)>(),
        Entry<"_gameCenterSelectChallengeablePlayerIDsForAchievement", void(const char*, const char*)>(),
        Entry<"_gameCenterIssueAchievementChallenge", void(const char*, const char*, const char*)>(),
    };
    return entries;
}

namespace
{
// A template because each plugin namespace has its own EntryPoint type; it needs only the name and
// function members they share.
template <class Native> void AddRealNatives(const Native* natives, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        RecordingEntryTable::AddRealNative(natives[i].name, natives[i].function);
}
} // namespace

void InstallPellucetEntries()
{
    int32_t count = 0;
    const pellucet::EntryPoint* natives = pellucet::GetEntryPoints(&count);
    AddRealNatives(natives, count);
    RecordingEntryTable::Install(PellucetEntries());
}

void InstallPassThroughPluginEntries()
{
    // Goes first as a whole, since it both stores its natives and installs its entries; the other
    // three plugins do the same in two separate rounds below.
    InstallPellucetEntries();
    int32_t count = 0;
    const brandrel::EntryPoint* ads = brandrel::GetEntryPoints(&count);
    AddRealNatives(ads, count);
    // The same count is overwritten by each GetEntryPoints call, so every table must be added
    // before the next one is fetched.
    const cloud::EntryPoint* clouds = cloud::GetEntryPoints(&count);
    AddRealNatives(clouds, count);
    const gamecenter::EntryPoint* network = gamecenter::GetEntryPoints(&count);
    AddRealNatives(network, count);
    RecordingEntryTable::Install(AdsEntries());
    RecordingEntryTable::Install(CloudEntries());
    RecordingEntryTable::Install(GameCenterEntries());
    RecordingEntryTable::Reset();
    // Must follow Reset, which would otherwise switch it off again. A later Reset by the test also
    // ends pass-through.
    RecordingEntryTable::SetPassThrough(true);
}

void PostPluginMessage(const char* objectName, const char* methodName, const char* text)
{
    // This is the same function the Pellucet fixture installs as the service's message sink, so
    // posted messages enter where the service's own do.
    ZorvaSendMessage(objectName, methodName, text);
}

void DrainPluginMessages()
{
    // The drain step belongs to the player services and may be unset; then nothing runs and no
    // message is delivered.
    if (PlayerServices::Step drain = GetPlayerServices().drainNativePluginMessages)
        drain();
}

size_t PendingPluginMessages()
{
    // Reads the count without draining, so a test can check what is waiting before it calls
    // DrainPluginMessages.
    return GetPluginMessageQueue().GetPendingCount();
}
} // namespace pluginharness
