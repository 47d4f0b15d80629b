/*
 * Four interchangeable back ends sit behind SocialManager, each turning a Platform call into a
 * plugin call, an engine call, an immediate failure or a simulated answer. Results travel back
 * through inherited handlers such as OnSignInSucceeded and OnScoresLoaded, so callers get them the
 * same way from each back end. The game-network manager listens to plugin events from Start until
 * OnDestroy and collects portrait requests that Tick sends as a batch. The engine manager passes
 * itself as the callback target and gets itself back in static functions. The simulated manager
 * delays sign-in and score loads with named Invoke calls and a coroutine.
 */
#include "Game/Progress/Social/SocialManagerImplementations.h"

#include "Game/Progress/AnalyticsService.h"
#include "Game/Progress/ItemLinks.h"
#include "Game/Progress/ProgressLog.h"
#include "Game/Progress/ProgressTexts.h"
#include "Game/World/Terrain/TerrainText.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/SocialPlatformsAPI.h"

#include <utility>

namespace texts = Tumblecrest::ProgressTexts;
using terraintext::Str;
using terraintext::Utf8;
using Tumblecrest::FillText;

namespace
{
// Keeps "no text" apart from "empty text": a null managed string becomes nullopt, while an empty
// one stays a present, empty string.
std::optional<std::string> OptionalUtf8(scripthost::ManagedString* text)
{
    return text != nullptr ? std::optional<std::string>(Utf8(text)) : std::nullopt;
}
} // namespace

// ---- GameNetworkSocialManager ----

void GameNetworkSocialManager::Start()
{
    SocialManager::Start();
    // The plugin's events, in its order; kept for the manager's life.
    const auto keep = [this](auto& event, auto handler)
    {
        // The lambda captures the event by reference, which is the plugin manager's static event
        // and not a local of this function, so the stored remover still works long after Start has
        // returned. The token picks out this one handler, and other listeners of the same event
        // stay subscribed.
        const auto token = event.Add(std::move(handler));
        m_Unsubscribe.push_back([&event, token] { event.Remove(token); });
    };
    keep(Manager::playerDidAuthenticateEvent,
         [this]
         {
             // One successful sign-in wipes the failure count, so automatic prompts are allowed
             // again from the next start.
             ZorvaEngine::PlayerPrefs::SetInt(Str(texts::kSignInDeclineCountKey), 0);
             OnSignInSucceeded();
         });
    keep(Manager::playerAuthenticationFailedEvent,
         [this](const std::string& message)
         {
             // The count lives in PlayerPrefs and so carries over between runs. It is raised
             // before the failure is passed on, so whoever reacts to OnSignInFailed already sees
             // the new value.
             const auto key = Str(texts::kSignInDeclineCountKey);
             ZorvaEngine::PlayerPrefs::SetInt(key, ZorvaEngine::PlayerPrefs::GetInt(key, 0) + 1);
             OnSignInFailed(message);
         });
    keep(Manager::reportScoreDidFinishEvent, [this](const std::string&) { OnScoreReported(); });
    keep(Manager::reportScoreDidFailEvent, [this](const std::string& message) { OnScoreReportFailed(message); });
    keep(Manager::retrieveScoresDidLoadEvent,
         [this](const std::vector<GameCenterScore>& scores)
         {
             LeaderboardScores converted;
             for (const GameCenterScore& score : scores)
             {
                 // The plugin may leave out the id or the alias, and either one becomes an empty
                 // string here. The id fills both the first and the third field of the converted
                 // score.
                 const std::string id = score.playerId.value_or("");
                 converted.push_back({id, score.alias.value_or(""), id, score.value});
             }
             OnScoresLoaded(converted);
         });
    keep(Manager::retrieveScoresDidFailEvent, [this](const std::string& message) { OnScoresLoadFailed(message); });
    keep(Manager::loadPlayerDataDidLoadEvent,
         [this](const std::vector<GameCenterPlayer>& players) { OnPlayerData(players); });
    keep(Manager::loadPlayerDataDidFailEvent, [this](const std::string&) { OnPlayerDataFailed(); });
    keep(Manager::loadProfilePhotoDidLoadEvent, [this](const std::string& path) { OnLocalPortraitLoaded(path); });
    keep(Manager::loadProfilePhotoDidFailEvent, [this](const std::string& message) { OnLocalPortraitFailed(message); });
}

// The events hold this manager: a destroyed one must not hear them (the device's manager lives for the run).
void GameNetworkSocialManager::OnDestroy()
{
    // Each stored function removes one handler. The handlers capture this manager's raw pointer,
    // so one left behind would be called on a dead object at the next plugin event.
    for (const auto& unsubscribe : m_Unsubscribe)
        unsubscribe();
    m_Unsubscribe.clear();
}

void GameNetworkSocialManager::PlatformShowAchievements()
{
    Binding::showAchievements();
}

void GameNetworkSocialManager::PlatformShowLeaderboard(const std::string& leaderboardId)
{
    Binding::showLeaderboardWithTimeScope(GameCenterTimeScope::kAllTime, leaderboardId);
}

void GameNetworkSocialManager::PlatformLoadLocalPortrait()
{
    Binding::loadProfilePhotoForLocalPlayer();
}

void GameNetworkSocialManager::PlatformRequestPortrait(const std::string& playerId, PortraitCallback callback)
{
    // Only queues the request. Tick sends it, and OnPlayerData or OnPlayerDataFailed later runs
    // the callback. Asking twice for one player makes two entries, and each gets its own callback.
    m_PendingPortraits.push_back({playerId, std::move(callback)});
}

void GameNetworkSocialManager::PlatformLoadScores(const std::string& leaderboardId, int32_t scope)
{
    // Just kScopeFriends turns the first argument on; any other scope value asks for the
    // unrestricted board.
    Binding::retrieveScores(scope == kScopeFriends, GameCenterTimeScope::kAllTime, kRangeStart, kRangeLength,
                            leaderboardId);
}

void GameNetworkSocialManager::PlatformUnlockAchievement(const std::string& achievementId)
{
    Binding::reportAchievement(achievementId, 100.0f);
}

void GameNetworkSocialManager::PlatformReportProgress(const std::string& achievementId, int32_t count)
{
    // The percentage needs the configured target, so an id without a record is dropped without a
    // report.
    const SocialAchievementWithId* record = FindAchievement(achievementId);
    if (record == nullptr)
        return;
    // Reaching or passing the target counts as complete, so the percentage sent never goes above
    // 100. A count of 0 against a target of 0 also ends here and does not reach the division
    // below.
    if (count >= record->targetCount)
    {
        Binding::reportAchievement(achievementId, 100.0f);
        // The rank comes through a hook that may not be set, in which case the event carries rank
        // 0.
        const auto& currentRank = GetItemLinks().currentRank;
        const int32_t rank = currentRank ? currentRank() : 0;
        const std::string name = texts::kAchievementEventPrefix + achievementId;
        AnalyticsService::Get()->LogEvent(name.c_str(), 1, static_cast<char16_t>(rank), texts::kAchievementEventText);
        return;
    }
    // The conversion to floating point comes before the division, because whole-number division
    // would give 0 for every unfinished count. With count 3 and target 8 this is 3 / 8 * 100 =
    // 37.5.
    const double percent = static_cast<double>(static_cast<float>(count)) /
                           static_cast<double>(static_cast<float>(record->targetCount)) * 100.0;
    Binding::reportAchievement(achievementId, static_cast<float>(percent));
}

void GameNetworkSocialManager::PlatformReportScore(const std::string& leaderboardId, int64_t score)
{
    Binding::reportScore(score, leaderboardId);
}

void GameNetworkSocialManager::PlatformSignIn(bool userInitiated)
{
    // The gate holds back automatic attempts only. Three failures in a row bring the count from 0
    // to 3, and the next automatic attempt then meets 3 >= 3 and stops. A player's own request
    // goes past the gate, and if it succeeds the count returns to 0.
    if (!userInitiated && ZorvaEngine::PlayerPrefs::GetInt(Str(texts::kSignInDeclineCountKey), 0) >= kDeclineLimit)
    {
        // Calls the handler directly and not through the plugin's event, so a held-back attempt
        // does not raise the count again.
        OnSignInFailed(texts::kSignInDeclinedText);
        return;
    }
    Binding::authenticateLocalPlayer();
}

std::optional<std::vector<std::string>> GameNetworkSocialManager::LeaderboardIds()
{
    // An unassigned array gives nullopt, while an assigned but empty one gives an empty list.
    if (leaderboardIds == nullptr)
        return std::nullopt;
    std::vector<std::string> ids;
    for (int32_t i = 0; i < leaderboardIds->GetLength(); ++i)
        ids.push_back(Utf8((*leaderboardIds)[i]));
    return ids;
}

void GameNetworkSocialManager::Tick()
{
    // A new batch waits until the one in flight has been answered, because the answer handlers
    // work on the single m_PortraitBatch. Requests made in the meantime gather in
    // m_PendingPortraits and go out together.
    if (m_PendingPortraits.empty() || m_BatchInFlight)
        return;
    // The flag and the batch are set before the plugin is called, so that even an answer arriving
    // during that call would find the batch in place and could clear the flag.
    m_BatchInFlight = true;
    m_PortraitBatch = std::move(m_PendingPortraits);
    // A moved-from deque is valid but its content is unspecified. Clearing it makes sure no
    // request is sent twice.
    m_PendingPortraits.clear();
    std::vector<std::string> ids;
    for (const PortraitRequest& request : m_PortraitBatch)
        ids.push_back(request.playerId);
    Binding::loadPlayerData(ids, true, false);
}

bool GameNetworkSocialManager::IsPhotoInDataFolder(const std::string& path)
{
    // The added slash makes the prefix test stop at a folder boundary. With the folder "/data",
    // "/data/a.jpg" passes, while "/database/a.jpg" does not match "/data/".
    const std::string folder = Utf8(ZorvaEngine::Application::get_persistentDataPath()) + "/";
    // The size test also turns down the bare folder path, which has no file name after it.
    if (path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0)
        return false;
    // What follows the folder must be a single name, so "/data/sub/a.jpg" is refused. Two dots in
    // a row are refused anywhere in the name, even in "a..b.jpg".
    const std::string name = path.substr(folder.size());
    return name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}

void GameNetworkSocialManager::OnPlayerData(const std::vector<GameCenterPlayer>& players)
{
    while (!m_PortraitBatch.empty())
    {
        // The request leaves the batch before its callback runs, so the loop does not depend on
        // what the callback does to this manager. A portrait requested from within a callback goes
        // to the pending queue and waits for a later Tick.
        PortraitRequest request = std::move(m_PortraitBatch.front());
        m_PortraitBatch.pop_front();
        std::optional<GameCenterPlayer> found;
        // Matching is by id and not by position, so the answer may come in another order or lack
        // some players. Entries without an id are passed over, and the first match wins.
        for (const GameCenterPlayer& player : players)
            if (player.playerId && *player.playerId == request.playerId)
            {
                found = player;
                break;
            }
        // The warning covers both a missing photo path, where it names the player id, and a path
        // outside the data folder, where it names the path.
        if (found)
        {
            // The photo's path is made from an id the network sent: only a plain file of the data folder moves.
            const GameCenterText& photo = found->profilePhotoFilePath();
            if (photo && IsPhotoInDataFolder(*photo))
                StoreCachedPortrait(request.playerId, *photo);
            else
                Tumblecrest::LogProgressWarning(
                    FillText(texts::kPortraitPathRefused, {photo.value_or(request.playerId)}));
        }
        // The flag says whether the player was in the answer, not whether a photo was stored: a
        // player whose photo was refused still gets true.
        if (request.callback)
            request.callback(request.playerId, found.has_value());
    }
    // Cleared only once the whole batch has been answered; until then Tick sends nothing.
    m_BatchInFlight = false;
}

void GameNetworkSocialManager::OnPlayerDataFailed()
{
    // The failure event names no player, so the whole batch is answered with false. The requests
    // are not queued again, and a caller who still wants the portrait has to ask anew.
    while (!m_PortraitBatch.empty())
    {
        PortraitRequest request = std::move(m_PortraitBatch.front());
        m_PortraitBatch.pop_front();
        if (request.callback)
            request.callback(request.playerId, false);
    }
    m_BatchInFlight = false;
}

void GameNetworkSocialManager::DeclareScriptMembers(scripthost::ClassBuilder<GameNetworkSocialManager>& c)
{
    // OnDestroy overrides no base method, so it is registered by name for the script host.
    c.Field<&GameNetworkSocialManager::leaderboardIds>("leaderboardIds")
        .Method<&GameNetworkSocialManager::OnDestroy>("OnDestroy");
}

// ---- EngineSocialManager ----

namespace social = ZorvaEngine::SocialPlatforms;

void EngineSocialManager::PlatformShowAchievements()
{
    ZorvaEngine::SocialFacade::ShowAchievementsUI();
}

// The engine call takes no leaderboard id, so the id is ignored and the engine's general
// leaderboard view opens.
void EngineSocialManager::PlatformShowLeaderboard(const std::string&)
{
    ZorvaEngine::SocialFacade::ShowLeaderboardUI();
}

void EngineSocialManager::PlatformLoadScores(const std::string& leaderboardId, int32_t scope)
{
    // The board is kept in a member because the answer comes later and OnBoardLoaded reads the
    // scores from it. Its id and both scopes have to be set before LoadScores, since they define
    // what is loaded.
    m_Board = ZorvaEngine::SocialFacade::CreateScoreBoard();
    if (m_Board == nullptr)
        return;
    m_Board->set_id(Str(leaderboardId));
    m_Board->set_timeScope(social::ScoreBoardTimeScope::AllTime);
    m_Board->set_userScope(scope == kScopeFriends ? social::ScoreBoardPlayerScope::FriendsOnly
                                                  : social::ScoreBoardPlayerScope::Global);
    m_Board->LoadScores(social::BoolCallback::Create(&EngineSocialManager::OnBoardLoaded, this));
}

void EngineSocialManager::OnBoardLoaded(scripthost::ManagedObject* target, bool success)
{
    // The callback hands back the object given to Create as a plain managed object. The cast gives
    // null for a null target or one of another type, and the answer is then dropped.
    auto* manager = dynamic_cast<EngineSocialManager*>(target);
    if (manager == nullptr)
        return;
    if (!success || manager->m_Board == nullptr)
    {
        manager->OnScoresLoadFailed(texts::kEngineScoresLoadFailedText);
        return;
    }
    LeaderboardScores converted;
    // A missing array or elements that are not scores are skipped without failing the load, so a
    // successful answer can carry an empty list.
    if (scripthost::ManagedArray* scores = manager->m_Board->get_scores())
        for (int32_t i = 0; i < scores->GetLength(); ++i)
            if (auto* score = dynamic_cast<social::IScore*>(scores->At<scripthost::ManagedObject*>(i)))
                converted.push_back({"", Utf8(score->get_userID()), "", score->get_value()});
    manager->OnScoresLoaded(converted);
}

void EngineSocialManager::PlatformUnlockAchievement(const std::string& achievementId)
{
    // The callback gets no target, and its handler is empty: the result of a progress report is
    // not passed on.
    ZorvaEngine::SocialFacade::ReportProgress(Str(achievementId), 1.0,
                                              social::BoolCallback::Create(&EngineSocialManager::OnProgressAnswered));
}

void EngineSocialManager::PlatformReportProgress(const std::string& achievementId, int32_t count)
{
    ZorvaEngine::SocialFacade::ReportProgress(Str(achievementId), static_cast<double>(count),
                                              social::BoolCallback::Create(&EngineSocialManager::OnProgressAnswered));
}

void EngineSocialManager::PlatformReportScore(const std::string& leaderboardId, int64_t score)
{
    ZorvaEngine::SocialFacade::ReportScore(score, Str(leaderboardId),
                                           social::BoolCallback::Create(&EngineSocialManager::OnScoreAnswered, this));
}

void EngineSocialManager::OnScoreAnswered(scripthost::ManagedObject* target, bool success)
{
    if (auto* manager = dynamic_cast<EngineSocialManager*>(target))
    {
        if (success)
            manager->OnScoreReported();
        else
            manager->OnScoreReportFailed(texts::kEngineScoreReportFailedText);
    }
}

// The argument is ignored: the decline count belongs to the game-network manager, and automatic
// and requested sign-ins are treated alike here.
void EngineSocialManager::PlatformSignIn(bool)
{
    if (social::ILocalPlayer* player = ZorvaEngine::SocialFacade::get_localPlayer())
        player->Authenticate(social::BoolCallback::Create(&EngineSocialManager::OnAuthenticated, this));
}

void EngineSocialManager::OnAuthenticated(scripthost::ManagedObject* target, bool success)
{
    if (auto* manager = dynamic_cast<EngineSocialManager*>(target))
    {
        if (success)
            manager->OnSignInSucceeded();
        else
            manager->OnSignInFailed(texts::kEngineSignInFailedText);
    }
}

std::optional<std::string> EngineSocialManager::PlayerId()
{
    // The player is fetched anew on each call and not kept, so the answer follows the engine's
    // current local player.
    social::ILocalPlayer* player = ZorvaEngine::SocialFacade::get_localPlayer();
    return player != nullptr ? OptionalUtf8(player->get_id()) : std::nullopt;
}

std::optional<std::string> EngineSocialManager::PlayerAlias()
{
    social::ILocalPlayer* player = ZorvaEngine::SocialFacade::get_localPlayer();
    return player != nullptr ? OptionalUtf8(player->get_userName()) : std::nullopt;
}

bool EngineSocialManager::IsSignedIn()
{
    social::ILocalPlayer* player = ZorvaEngine::SocialFacade::get_localPlayer();
    return player != nullptr && player->get_authenticated();
}

void EngineSocialManager::TraceExtraReferences(scripthost::Tracer& tracer)
{
    SocialManager::TraceExtraReferences(tracer);
    // m_Board is not declared as a script field, so the collector learns of it only here. Without
    // the mark, the board could be collected while its load is still running. The interface is not
    // itself a ManagedObject type, hence the cast.
    tracer.Mark(dynamic_cast<scripthost::ManagedObject*>(m_Board));
}

void EngineSocialManager::DeclareScriptMembers(scripthost::ClassBuilder<EngineSocialManager>&) {}

// ---- OfflineSocialManager ----

void OfflineSocialManager::PlatformLoadLocalPortrait()
{
    OnLocalPortraitFailed(texts::kOfflineSocialText);
}

// The failure handler runs before this call returns, so a caller must have its own state ready
// before it asks.
void OfflineSocialManager::PlatformLoadScores(const std::string&, int32_t)
{
    OnScoresLoadFailed(texts::kOfflineSocialText);
}

void OfflineSocialManager::PlatformReportScore(const std::string&, int64_t)
{
    OnScoreReportFailed(texts::kOfflineSocialText);
}

void OfflineSocialManager::PlatformSignIn(bool)
{
    OnSignInFailed(texts::kOfflineSocialText);
}

// ---- SimulatedSocialManager ----

namespace
{
// Invoke finds its method by name, so these two strings must stay equal to the names registered in
// SimulatedSocialManager::DeclareScriptMembers.
constexpr const char* kCompleteSignInMethod = "CompleteSignIn";
constexpr const char* kAnswerGlobalScoresMethod = "AnswerGlobalScores";

// The coroutine of a simulated friends' load: waits the load delay, then answers.
class SimulatedFriendScores : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(SimulatedFriendScores, scripthost::ManagedObject, "",
                       "SimulatedSocialManager/<LoadFriends>c__Iterator0")
  public:
    SimulatedSocialManager* owner = nullptr;
    std::string leaderboardId;
    scripthost::ManagedObject* current = nullptr;
    // 0 before the first step, 1 while waiting for the delay, -1 when finished or disposed.
    int32_t state = 0;

    bool MoveNext()
    {
        const int32_t from = state;
        // Marked finished up front, so each path that does not set a new state ends the coroutine,
        // and a further MoveNext returns false.
        state = -1;
        if (from == 0 && owner != nullptr)
        {
            // The first step yields the wait object through current and returns true. The host
            // resumes the routine after loadDelay seconds, with state 1.
            current = ZorvaEngine::WaitForSeconds::Create(owner->loadDelay);
            state = 1;
            return true;
        }
        // The manager may have been destroyed during the wait, so it is checked again before it is
        // used.
        if (from == 1 && terraintext::IsLive(owner))
            owner->OnScoresLoaded(SimulatedSocialManager::FriendScores(leaderboardId));
        return false;
    }
    scripthost::ManagedObject* get_Current() { return current; }
    void Reset() { scripthost::RaiseNew<scripthost::NotSupportedException>(""); }
    void Dispose() { state = -1; }

    static void DeclareScriptMembers(scripthost::ClassBuilder<SimulatedFriendScores>& c)
    {
        c.Implements<scripthost::corlib::IEnumerator>()
            .Implements<scripthost::corlib::IDisposable>()
            .Field<&SimulatedFriendScores::owner>("<>f__this", scripthost::kFieldPrivate)
            .Field<&SimulatedFriendScores::current>("$current", scripthost::kFieldPrivate)
            .Field<&SimulatedFriendScores::state>("$PC", scripthost::kFieldPrivate)
            .Method<&SimulatedFriendScores::MoveNext>("MoveNext")
            .Method<&SimulatedFriendScores::get_Current>("get_Current")
            .Method<&SimulatedFriendScores::Reset>("Reset")
            .Method<&SimulatedFriendScores::Dispose>("Dispose");
    }
};
} // namespace

void SimulatedSocialManager::PlatformShowAchievements()
{
    Tumblecrest::LogProgressLine(texts::kSimulatedShowAchievementsText);
}

void SimulatedSocialManager::PlatformShowLeaderboard(const std::string& leaderboardId)
{
    Tumblecrest::LogProgressLine(FillText(texts::kSimulatedShowLeaderboardText, {leaderboardId}));
}

LeaderboardScores SimulatedSocialManager::FriendScores(const std::string& leaderboardId)
{
    // Ten falling scores: i = 0 gives 10 * 1000 = 10000 and i = 9 gives 1000. The leaderboard id
    // stands in the name's place, which shows in the list which board was asked for.
    LeaderboardScores scores;
    for (int32_t i = 0; i < 10; ++i)
        scores.push_back({"", leaderboardId, "", static_cast<int64_t>(10 - i) * 1000});
    return scores;
}

LeaderboardScores SimulatedSocialManager::GlobalScores()
{
    return LeaderboardScores(10, LeaderboardScore{"", texts::kSimulatedGlobalName, "", 10000000});
}

void SimulatedSocialManager::PlatformLoadScores(const std::string& leaderboardId, int32_t scope)
{
    // Drops a global answer still waiting from an earlier load, so it cannot arrive on top of the
    // new request. Repeating a global load therefore restarts the delay and gives one answer.
    CancelInvoke(Str(kAnswerGlobalScoresMethod));
    if (scope == kScopeFriends)
    {
        auto* routine = scripthost::Heap::New<SimulatedFriendScores>(&scripthost::ClassOf<SimulatedFriendScores>());
        routine->owner = this;
        routine->leaderboardId = leaderboardId;
        StartCoroutine(routine);
        return;
    }
    Invoke(Str(kAnswerGlobalScoresMethod), loadDelay);
}

// Invoke passes no arguments, so the leaderboard id is not known here and each global board gets
// the same ten entries.
void SimulatedSocialManager::AnswerGlobalScores()
{
    OnScoresLoaded(GlobalScores());
}

void SimulatedSocialManager::PlatformUnlockAchievement(const std::string& achievementId)
{
    Tumblecrest::LogProgressLine(FillText(texts::kSimulatedUnlockText, {achievementId}));
}

void SimulatedSocialManager::PlatformReportProgress(const std::string& achievementId, int32_t count)
{
    if (const SocialAchievementWithId* record = FindAchievement(achievementId))
        Tumblecrest::LogProgressLine(FillText(texts::kSimulatedProgressText, {achievementId, std::to_string(count),
                                                                              std::to_string(record->targetCount)}));
}

// Unlike sign-in and score loads, this answers without a delay, inside the call.
void SimulatedSocialManager::PlatformReportScore(const std::string&, int64_t)
{
    OnScoreReported();
}

void SimulatedSocialManager::PlatformSignOut()
{
    Tumblecrest::LogProgressLine(texts::kSimulatedSignOutText);
    // Cleared before the notification, so a listener that asks IsSignedIn already gets false.
    signedIn = false;
    NotifySignedOut();
}

void SimulatedSocialManager::PlatformSignIn(bool)
{
    // A second request replaces the waiting one: the delay starts again and CompleteSignIn runs
    // once.
    CancelInvoke(Str(kCompleteSignInMethod));
    Invoke(Str(kCompleteSignInMethod), signInDelay);
}

void SimulatedSocialManager::CompleteSignIn()
{
    // Set before the handler runs, so code reacting to the sign-in already sees IsSignedIn return
    // true.
    signedIn = true;
    OnSignInSucceeded();
}

std::optional<std::vector<std::string>> SimulatedSocialManager::LeaderboardIds()
{
    return std::vector<std::string>(std::begin(texts::kSimulatedLeaderboardIds),
                                    std::end(texts::kSimulatedLeaderboardIds));
}

std::optional<std::string> SimulatedSocialManager::PlayerId()
{
    return std::string(texts::kSimulatedPlayerId);
}

std::optional<std::string> SimulatedSocialManager::PlayerAlias()
{
    return std::string(texts::kSimulatedPlayerAlias);
}

void SimulatedSocialManager::DeclareScriptMembers(scripthost::ClassBuilder<SimulatedSocialManager>& c)
{
    c.Field<&SimulatedSocialManager::signInDelay>("signInDelay")
        .Field<&SimulatedSocialManager::loadDelay>("loadDelay")
        .Field<&SimulatedSocialManager::signedIn>("signedIn", scripthost::kFieldPrivate)
        .Method<&SimulatedSocialManager::CompleteSignIn>("CompleteSignIn")
        .Method<&SimulatedSocialManager::AnswerGlobalScores>("AnswerGlobalScores");
}

// SimulatedFriendScores is visible only inside this file, so it has to be registered here along
// with the managers. PlatformLoadScores creates it through its script class.
void DeclareSocialManagerImplementationScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<GameNetworkSocialManager>();
    m.Class<EngineSocialManager>();
    m.Class<OfflineSocialManager>();
    m.Class<SimulatedSocialManager>();
    m.Class<SimulatedFriendScores>();
}
