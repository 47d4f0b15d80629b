/*
 * Writes a log line for the plugin's events as they arrive. OnEnable subscribes one handler per
 * event, mostly through macros that expand the manager's event lists, and OnDisable takes them all
 * off again. The stored removers are both the means of unsubscribing and the sign that the logger
 * is subscribed. The handlers capture nothing and use only what the event hands them.
 */
#include "Game/Plugins/GameNetwork/GameCenterEventLogger.h"

#include "Game/Plugins/GameNetwork/GameCenterManager.h"
#include "Game/Plugins/GameNetwork/GameCenterRecords.h"
#include "Game/Tween/Json/JsonValue.h"
#include "Game/Tween/Json/KitLog.h"
#include "Runtime/ScriptInterface/Debug.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace
{
// Prefix, event name and rest are joined without separators, so a caller with a detail brings its
// own ": ". Without a detail the line ends at the event name.
void GameCenterListenerLine(const char* event, const std::string& rest = std::string())
{
    ZorvaEngine::Debug::Log(std::string(GameCenterEventLogger::kLinePrefix) + event + rest);
}

// Logs the event's line, then one line per record: three records give four lines, an empty list
// just the first.
template <class Record> void GameCenterListenerListLines(const char* event, const std::vector<Record>& list)
{
    GameCenterListenerLine(event);
    for (const Record& record : list)
        ZorvaEngine::Debug::Log(record.ToString());
}
} // namespace

void GameCenterEventLogger::OnEnable()
{
    // Removers are present only while subscribed, so a second call without an OnDisable between
    // them adds nothing and no event is logged twice.
    if (!removers.empty())
        return;
    const auto keep = [this](auto& event, auto handler)
    {
        const auto token = event.Add(std::move(handler));
        // Each remover keeps the event and its token, since the token is what identifies the
        // handler to that event.
        removers.push_back([&event, token] { event.Remove(token); });
    };
    // The failure about challengeable players is one of the two events it leaves alone.
#define GAME_CENTER_LOG_TEXT(name)                                                                                     \
    if (std::string_view(#name) != "selectChallengeablePlayerIDsDidFail")                                              \
        keep(GameCenterManager::name##Event,                                                                           \
             [](const std::string& text) { GameCenterListenerLine(#name, ": " + text); });
// One list entry supplies both halves: name##Event selects the manager's event and #name becomes
// the logged text, so the two cannot drift apart.
#define GAME_CENTER_LOG_PLAIN(name) keep(GameCenterManager::name##Event, [] { GameCenterListenerLine(#name); });
#define GAME_CENTER_LOG_CHALLENGE(name)                                                                                \
    keep(GameCenterManager::name##Event,                                                                               \
         [](const GameCenterChallenge& challenge) { GameCenterListenerLine(#name, ": " + challenge.ToString()); });
    // Each list expands here to one statement per event, so an event added to a list is logged
    // without a change in this function. The expansions use the local keep and must stay inside
    // its scope.
    GAME_CENTER_TEXT_EVENTS(GAME_CENTER_LOG_TEXT)
    GAME_CENTER_PLAIN_EVENTS(GAME_CENTER_LOG_PLAIN)
    GAME_CENTER_CHALLENGE_EVENTS(GAME_CENTER_LOG_CHALLENGE)
#undef GAME_CENTER_LOG_TEXT
#undef GAME_CENTER_LOG_PLAIN
#undef GAME_CENTER_LOG_CHALLENGE
#define GAME_CENTER_LOG_LIST(name, Record)                                                                             \
    keep(GameCenterManager::name##Event,                                                                               \
         [](const std::vector<Record>& list) { GameCenterListenerListLines(#name, list); });
    GAME_CENTER_LOG_LIST(loadPlayerDataDidLoad, GameCenterPlayer)
    GAME_CENTER_LOG_LIST(categoriesDidLoad, GameCenterLeaderboard)
    GAME_CENTER_LOG_LIST(retrieveScoresDidLoad, GameCenterScore)
    GAME_CENTER_LOG_LIST(retrieveScoresForPlayerIdDidLoad, GameCenterScore)
    GAME_CENTER_LOG_LIST(achievementsDidLoad, GameCenterAchievement)
    GAME_CENTER_LOG_LIST(achievementMetadataDidLoad, GameCenterAchievementMetadata)
#undef GAME_CENTER_LOG_LIST
    // The challenge records are plain structures: the JSON list holds their text forms.
    keep(GameCenterManager::challengesLoadedEvent,
         [](const std::vector<GameCenterChallenge>& challenges)
         {
             GameCenterListenerLine("challengesLoaded");
             auto list = std::make_shared<JsonList>();
             for (const GameCenterChallenge& challenge : challenges)
                 list->push_back(JsonValue(challenge.ToString()));
             // The whole list goes out as one log entry after the event's line, unlike the record
             // lists above with a line per record.
             KitLog::LogObject(JsonValue(list));
         });
    keep(GameCenterManager::challengeIssuedSuccessfullyEvent,
         [](const JsonList& players)
         {
             GameCenterListenerLine("challengeIssuedSuccessfully");
             // The event lends its list by reference, while JsonValue takes a shared one, so the
             // players are copied into a new list.
             KitLog::LogObject(JsonValue(std::make_shared<JsonList>(players)));
         });
}

// Emptying the removers also reopens the guard in OnEnable, so the logger can be switched off and
// on repeatedly.
void GameCenterEventLogger::OnDisable()
{
    for (const std::function<void()>& remove : removers)
        remove();
    removers.clear();
}

void GameCenterEventLogger::DeclareScriptMembers(scripthost::ClassBuilder<GameCenterEventLogger>& c)
{
    c.Method<&GameCenterEventLogger::OnEnable>("OnEnable").Method<&GameCenterEventLogger::OnDisable>("OnDisable");
}
