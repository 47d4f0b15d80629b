/*
 * Gives scripts a game-services interface on a platform that has none, and turns service messages
 * into typed events. A script request does no work: it raises its failure event before returning,
 * or does nothing when that event has no handler. The Handle methods work from the other side:
 * they check for a handler, decode the payload, read its members and raise the matching event.
 * Most of them decode only when somebody listens. An AGSReadError thrown while reading leaves the
 * handler before the event is raised, so listeners never get a half-read record. The ready flag is
 * shared state that the requests here do not consult.
 */
#include "Game/Plugins/GameServices/AGSServices.h"

#include "Game/Plugins/Json/JsonCodec.h"
#include "Game/Plugins/Json/PluginLog.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Platform/ScriptHost/Utf16Text.h"

#include <memory>

namespace agsservicesdetail
{

constexpr const char* kNotReadyText = "The game services are not ready: this platform has no game services";

// A null script string stays null and does not become an empty text, so a failure event hands back
// the id just as the script passed it.
AGSText TextOf(scripthost::ManagedString* text)
{
    return text != nullptr ? AGSText(scripthost::StringToUtf8(text)) : std::nullopt;
}

// The payload decoded as a table (null when it is none) and the members read from it.
std::shared_ptr<JsonDictionary> Table(AGSPayload payload)
{
    // Callers keep the returned pointer in a local, because the member readers work through a raw
    // pointer into the table.
    return JsonCodec::TableFromJson(payload);
}

// The payload decoded as a list of records; no list at all fails the message.
template <class Record, class Make> std::vector<Record> Records(AGSPayload payload, const char* what, Make&& make)
{
    const std::shared_ptr<JsonList> list = JsonCodec::ListFromJson(payload);
    // Only a missing list is an error: a list with no elements passes and yields an empty vector,
    // so the event is still raised, with no records.
    if (list == nullptr)
        throw AGSReadError(AGSReadError::Kind::kNullReference, std::string(what) + " is not a JSON array");
    // The records are built completely before they are returned. If make throws for one element,
    // the whole list is lost, not just that element.
    return agsread::RecordsOf<Record>(*list, make);
}
} // namespace agsservicesdetail

// Converts the raw payload without any JSON decoding, so malformed JSON cannot fail here. A null
// payload gives a null text.
AGSText AGSPayloadText(AGSPayload payload)
{
    return payload ? AGSText(scripthost::Utf16ToUtf8(*payload)) : std::nullopt;
}

// ---- AGSServiceClient -------------------------------------------------------------------------------------------

std::string AGSServiceClient::notReadyText = agsservicesdetail::kNotReadyText;
bool AGSServiceClient::s_Ready = false;
// The three arguments of the last Init call, in order.
bool AGSServiceClient::s_Switches[3] = {false, false, false};
int32_t AGSServiceClient::s_FlagClearedCount = 0;

// Ends in the not-ready state whatever came before, so calling it after HandleServiceReady clears
// the ready flag again.
void AGSServiceClient::Init(bool first, bool second, bool third)
{
    s_Switches[0] = first;
    s_Switches[1] = second;
    s_Switches[2] = third;
    // The switches are stored first, so a handler run by this event already sees the new ones. The
    // string is copied into a temporary AGSText here, so a handler that changes notReadyText does
    // not alter the text being delivered.
    HandleServiceNotReady(notReadyText);
}

// Not a neutral call: it overwrites switches set by an earlier Init with false.
void AGSServiceClient::Init()
{
    Init(false, false, false);
}

void AGSServiceClient::LogError(const std::string& message)
{
    PluginLog::Error(kLogVerbosity, kLogTag, message);
}

void AGSServiceClient::LogWarning(const std::string& message)
{
    PluginLog::Warning(kLogVerbosity, kLogTag, message);
}

void AGSServiceClient::LogInfo(const std::string& message)
{
    PluginLog::Info(kLogVerbosity, kLogTag, message);
}

// The script-facing form of LogError. A null message is logged as an empty text, since LogError
// takes a plain string that cannot be null.
void AGSServiceClient::LogErrorText(scripthost::ManagedString* message)
{
    LogError(agsservicesdetail::TextOf(message).value_or(""));
}

void AGSServiceClient::LogWarningText(scripthost::ManagedString* message)
{
    LogWarning(agsservicesdetail::TextOf(message).value_or(""));
}

void AGSServiceClient::LogInfoText(scripthost::ManagedString* message)
{
    LogInfo(agsservicesdetail::TextOf(message).value_or(""));
}

void AGSServiceClient::HandleFlagCleared()
{
    ++s_FlagClearedCount;
}

// This and the other empty methods are still declared to scripts, so a script that calls them by
// name finds them and nothing happens.
void AGSServiceClient::SetPopUpsEnabled(bool) {}

void AGSServiceClient::SetPopUpLocation(scripthost::ManagedString*) {}

void AGSServiceClient::ShowSignInPage() {}

void AGSServiceClient::Shutdown() {}

void AGSServiceClient::HandleServiceReady()
{
    LogInfo(kServiceReadyLine);
    // Set before the event is raised, so a handler that asks for the state already gets ready. The
    // log line above is written even when nobody listens.
    s_Ready = true;
    if (serviceReadyEvent.HasHandlers())
        serviceReadyEvent.Raise();
}

// Clears the flag before raising, for the same reason as HandleServiceReady, but writes no log
// line. The text may be null and is passed on unchanged.
void AGSServiceClient::HandleServiceNotReady(const AGSText& text)
{
    s_Ready = false;
    if (serviceNotReadyEvent.HasHandlers())
        serviceNotReadyEvent.Raise(text);
}

// Puts back the starting values directly and raises no event. The message text is restored too,
// because it is a writable static that a test may have replaced.
void AGSServiceClient::ResetForTests()
{
    notReadyText = agsservicesdetail::kNotReadyText;
    s_Ready = false;
    s_Switches[0] = s_Switches[1] = s_Switches[2] = false;
    s_FlagClearedCount = 0;
    serviceReadyEvent.Clear();
    serviceNotReadyEvent.Clear();
}

void AGSServiceClient::DeclareScriptMembers(scripthost::ClassBuilder<AGSServiceClient>& c)
{
    using S = AGSServiceClient;
    // Init is overloaded, so its bare address would be ambiguous; each cast picks one signature.
    // The log entries bind the Text variants under the plain names, because scripts pass managed
    // strings and not std::string.
    c.Method<static_cast<void (*)(bool, bool, bool)>(&S::Init)>("Init")
        .Method<static_cast<void (*)()>(&S::Init)>("Init")
        .Method<&S::IsReady>("IsReady")
        .Method<&S::LogErrorText>("LogError")
        .Method<&S::LogWarningText>("LogWarning")
        .Method<&S::LogInfoText>("LogInfo")
        .Method<&S::HandleFlagCleared>("HandleFlagCleared")
        .Method<&S::SetPopUpsEnabled>("SetPopUpsEnabled")
        .Method<&S::SetPopUpLocation>("SetPopUpLocation")
        .Method<&S::ShowSignInPage>("ShowSignInPage")
        .Method<&S::Shutdown>("Shutdown");
}

// ---- AGSAchievementService --------------------------------------------------------------------------------------

void AGSAchievementService::UpdateProgress(scripthost::ManagedString* achievementId, float)
{
    // The caller's id comes back with the fixed failure text. HandleUpdateProgressFailed raises
    // this same event, so listeners need only one path for both sources.
    if (updateProgressFailedEvent.HasHandlers())
        updateProgressFailedEvent.Raise(agsservicesdetail::TextOf(achievementId),
                                        AGSText(AGSServiceClient::kRequestFailedText));
}

void AGSAchievementService::RequestAchievements()
{
    if (requestAchievementsFailedEvent.HasHandlers())
        requestAchievementsFailedEvent.Raise(AGSText(AGSServiceClient::kRequestFailedText));
}

void AGSAchievementService::ShowAchievementsOverlay() {}

void AGSAchievementService::ResetAchievements() {}

void AGSAchievementService::HandleUpdateProgressSucceeded(AGSPayload payload)
{
    // Without a listener the payload is not even decoded, so a malformed one passes silently.
    if (!updateProgressSucceededEvent.HasHandlers())
        return;
    const std::shared_ptr<JsonDictionary> table = agsservicesdetail::Table(payload);
    // A payload that is no table still raises the event, with a null id, because MemberText
    // accepts a null table.
    updateProgressSucceededEvent.Raise(agsread::MemberText(table.get(), agsmembers::kAchievementId));
}

void AGSAchievementService::HandleUpdateProgressFailed(AGSPayload payload)
{
    if (!updateProgressFailedEvent.HasHandlers())
        return;
    const std::shared_ptr<JsonDictionary> table = agsservicesdetail::Table(payload);
    // Both members are read before the raise, so a failure in either stops the event. A payload
    // with only achievementId "a1" gives the id "a1" and a null error; one whose error member
    // holds null throws instead.
    const AGSText id = agsread::MemberText(table.get(), agsmembers::kAchievementId);
    const AGSText error = agsread::MemberText(table.get(), agsmembers::kError);
    updateProgressFailedEvent.Raise(id, error);
}

void AGSAchievementService::HandleAchievementsReceived(AGSPayload payload)
{
    if (!achievementsReceivedEvent.HasHandlers())
        return;
    // Achievements forgive bad value fields one by one: a points text of "abc" keeps 0 and the
    // record stays in the list. A points value of 3000000000 does not fit 32 bits and fails the
    // whole message.
    achievementsReceivedEvent.Raise(
        agsservicesdetail::Records<AGSAchievement>(payload, "achievementsReceived", &AGSAchievement::FromTable));
}

void AGSAchievementService::HandleRequestAchievementsFailed(AGSPayload payload)
{
    if (!requestAchievementsFailedEvent.HasHandlers())
        return;
    const std::shared_ptr<JsonDictionary> table = agsservicesdetail::Table(payload);
    requestAchievementsFailedEvent.Raise(agsread::MemberText(table.get(), agsmembers::kError));
}

void AGSAchievementService::ResetForTests()
{
    updateProgressFailedEvent.Clear();
    updateProgressSucceededEvent.Clear();
    achievementsReceivedEvent.Clear();
    requestAchievementsFailedEvent.Clear();
}

void AGSAchievementService::DeclareScriptMembers(scripthost::ClassBuilder<AGSAchievementService>& c)
{
    using S = AGSAchievementService;
    // Only the requests are declared to scripts; the Handle methods take an AGSPayload and are
    // left out.
    c.Method<&S::UpdateProgress>("UpdateProgress")
        .Method<&S::RequestAchievements>("RequestAchievements")
        .Method<&S::ShowAchievementsOverlay>("ShowAchievementsOverlay")
        .Method<&S::ResetAchievements>("ResetAchievements");
}

// ---- AGSLeaderboardService --------------------------------------------------------------------------------------

void AGSLeaderboardService::SubmitScore(scripthost::ManagedString* leaderboardId, int64_t)
{
    if (submitScoreFailedEvent.HasHandlers())
        submitScoreFailedEvent.Raise(agsservicesdetail::TextOf(leaderboardId),
                                     AGSText(AGSServiceClient::kRequestFailedText));
}

void AGSLeaderboardService::RequestLeaderboards()
{
    if (requestLeaderboardsFailedEvent.HasHandlers())
        requestLeaderboardsFailedEvent.Raise(AGSText(AGSServiceClient::kRequestFailedText));
}

void AGSLeaderboardService::RequestLocalScore(scripthost::ManagedString* leaderboardId, int32_t)
{
    if (requestLocalScoreFailedEvent.HasHandlers())
        requestLocalScoreFailedEvent.Raise(agsservicesdetail::TextOf(leaderboardId),
                                           AGSText(AGSServiceClient::kRequestFailedText));
}

void AGSLeaderboardService::RequestScores(scripthost::ManagedString*, int32_t, int32_t, int32_t)
{
    // Unlike the other failures that concern one leaderboard, this event carries no id, so a
    // listener cannot tell from it which request failed.
    if (requestScoresFailedEvent.HasHandlers())
        requestScoresFailedEvent.Raise(AGSText(AGSServiceClient::kRequestFailedText));
}

void AGSLeaderboardService::ShowLeaderboardsOverlay() {}

void AGSLeaderboardService::ShowLeaderboardOverlay() {}

void AGSLeaderboardService::HandleSubmitScoreFailed(AGSPayload payload)
{
    if (!submitScoreFailedEvent.HasHandlers())
        return;
    const std::shared_ptr<JsonDictionary> table = agsservicesdetail::Table(payload);
    const AGSText id = agsread::MemberText(table.get(), agsmembers::kLeaderboardId);
    const AGSText error = agsread::MemberText(table.get(), agsmembers::kError);
    submitScoreFailedEvent.Raise(id, error);
}

void AGSLeaderboardService::HandleSubmitScoreSucceeded(AGSPayload payload)
{
    if (!submitScoreSucceededEvent.HasHandlers())
        return;
    const std::shared_ptr<JsonDictionary> table = agsservicesdetail::Table(payload);
    submitScoreSucceededEvent.Raise(agsread::MemberText(table.get(), agsmembers::kLeaderboardId));
}

void AGSLeaderboardService::HandleRequestLeaderboardsFailed(AGSPayload payload)
{
    if (!requestLeaderboardsFailedEvent.HasHandlers())
        return;
    const std::shared_ptr<JsonDictionary> table = agsservicesdetail::Table(payload);
    requestLeaderboardsFailedEvent.Raise(agsread::MemberText(table.get(), agsmembers::kError));
}

void AGSLeaderboardService::HandleLeaderboardsReceived(AGSPayload payload)
{
    if (!leaderboardsReceivedEvent.HasHandlers())
        return;
    // Stricter than the achievement list: a score's value members must all parse and fit, so one
    // bad score inside one leaderboard fails the whole message.
    leaderboardsReceivedEvent.Raise(
        agsservicesdetail::Records<AGSLeaderboard>(payload, "leaderboardsReceived", &AGSLeaderboard::FromTable));
}

void AGSLeaderboardService::HandleRequestLocalScoreFailed(AGSPayload payload)
{
    if (!requestLocalScoreFailedEvent.HasHandlers())
        return;
    const std::shared_ptr<JsonDictionary> table = agsservicesdetail::Table(payload);
    const AGSText id = agsread::MemberText(table.get(), agsmembers::kLeaderboardId);
    const AGSText error = agsread::MemberText(table.get(), agsmembers::kError);
    requestLocalScoreFailedEvent.Raise(id, error);
}

void AGSLeaderboardService::HandleLocalScoreReceived(AGSPayload payload)
{
    if (!localScoreReceivedEvent.HasHandlers())
        return;
    const std::shared_ptr<JsonDictionary> decoded = agsservicesdetail::Table(payload);
    // A payload that is no table fails here, whereas the failure handlers turn it into null texts.
    // The reference points into decoded, which must outlive every read below.
    const JsonDictionary& table = agsread::RequireTable(decoded.get(), "localScoreReceived");
    AGSText id;
    int32_t rank = 0;
    int64_t score = 0;
    // A rank or score that does not parse stops the reading with a log line, keeping what was read; one
    // that is out of range, or a member holding null, fails the message.
    try
    {
        // The order of the three reads decides what survives a bad text. With rank "x" and score
        // "50", the id is kept but rank and score both stay 0, since the score is never reached.
        // With rank "7" and score "x", the id and rank 7 are kept.
        if (table.Find(agsmembers::kLeaderboardId) != nullptr)
            id = agsread::OptionalText(table, agsmembers::kLeaderboardId);
        // The Find test is needed: without it an absent rank would reach ParseInt32 as a null text
        // and fail as kArgumentNull, which the catch below rethrows. With it, an absent rank
        // simply stays 0.
        if (table.Find(agsmembers::kRank) != nullptr)
            rank = agsread::ParseInt32(agsread::OptionalText(table, agsmembers::kRank), agsmembers::kRank);
        if (table.Find(agsmembers::kScore) != nullptr)
            score = agsread::ParseInt64(agsread::OptionalText(table, agsmembers::kScore), agsmembers::kScore);
    }
    catch (const AGSReadError& error)
    {
        // Only a wrongly shaped text is tolerated. A rank of 3000000000 overflows int32_t and is
        // rethrown, while the same number as a score fits int64_t and is accepted.
        if (error.GetKind() != AGSReadError::Kind::kFormat)
            throw;
        AGSServiceClient::LogInfo(std::string(kLocalScoreUnparsablePrefix) + error.what());
    }
    // Also reached after a tolerated parse failure, so listeners cannot tell a 0 that was read
    // from one left by default.
    localScoreReceivedEvent.Raise(id, rank, score);
}

void AGSLeaderboardService::HandleRequestScoresFailed(AGSPayload payload)
{
    // Passes the whole payload as the error text, where the other failure handlers decode a table
    // and pick out its error member.
    if (requestScoresFailedEvent.HasHandlers())
        requestScoresFailedEvent.Raise(AGSPayloadText(payload));
}

void AGSLeaderboardService::HandleScoresReceived(AGSPayload payload)
{
    if (!scoresReceivedEvent.HasHandlers())
        return;
    const std::shared_ptr<JsonDictionary> table = agsservicesdetail::Table(payload);
    // A null table throws in FromTable, so no event follows. A table whose scores member is absent
    // or no list still gives a leaderboard, with no scores.
    scoresReceivedEvent.Raise(AGSLeaderboard::FromTable(table.get()));
}

void AGSLeaderboardService::ResetForTests()
{
    submitScoreFailedEvent.Clear();
    submitScoreSucceededEvent.Clear();
    requestLeaderboardsFailedEvent.Clear();
    leaderboardsReceivedEvent.Clear();
    requestLocalScoreFailedEvent.Clear();
    localScoreReceivedEvent.Clear();
    requestScoresFailedEvent.Clear();
    scoresReceivedEvent.Clear();
}

void AGSLeaderboardService::DeclareScriptMembers(scripthost::ClassBuilder<AGSLeaderboardService>& c)
{
    using S = AGSLeaderboardService;
    c.Method<&S::SubmitScore>("SubmitScore")
        .Method<&S::RequestLeaderboards>("RequestLeaderboards")
        .Method<&S::RequestLocalScore>("RequestLocalScore")
        .Method<&S::RequestScores>("RequestScores")
        .Method<&S::ShowLeaderboardsOverlay>("ShowLeaderboardsOverlay")
        .Method<&S::ShowLeaderboardOverlay>("ShowLeaderboardOverlay");
}

// ---- AGSProfileService ------------------------------------------------------------------------------------------

void AGSProfileService::RequestLocalProfile()
{
    // Fails at once like the other requests; HandleProfileRequestFailed raises the same event with
    // the service's own text.
    if (profileRequestFailedEvent.HasHandlers())
        profileRequestFailedEvent.Raise(AGSText(AGSServiceClient::kRequestFailedText));
}

void AGSProfileService::ShowProfileOverlay() {}

void AGSProfileService::HandleProfileReceived(AGSPayload payload)
{
    if (!profileReceivedEvent.HasHandlers())
        return;
    const std::shared_ptr<JsonDictionary> table = agsservicesdetail::Table(payload);
    // FromTable answers a null table with no profile and does not throw, so the event is raised
    // even then and its handlers must be ready for an empty optional.
    profileReceivedEvent.Raise(AGSProfile::FromTable(table.get()));
}

void AGSProfileService::HandleProfileRequestFailed(AGSPayload payload)
{
    if (!profileRequestFailedEvent.HasHandlers())
        return;
    const std::shared_ptr<JsonDictionary> table = agsservicesdetail::Table(payload);
    profileRequestFailedEvent.Raise(agsread::MemberText(table.get(), agsmembers::kError));
}

void AGSProfileService::ResetForTests()
{
    profileReceivedEvent.Clear();
    profileRequestFailedEvent.Clear();
}

void AGSProfileService::DeclareScriptMembers(scripthost::ClassBuilder<AGSProfileService>& c)
{
    using S = AGSProfileService;
    c.Method<&S::RequestLocalProfile>("RequestLocalProfile").Method<&S::ShowProfileOverlay>("ShowProfileOverlay");
}
