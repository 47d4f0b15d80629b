#pragma once
// GameCenterManager: receives the game network plugin's answers (messages posted by its native side to the
// object "GameCenterManager", one method per message name) and raises the matching static event, named
// after the message with "Event" added. Handlers run in the order they were added; a handler that throws
// stops the later ones of that message.
//
// Payloads are decoded with the records' decoders. Those of loadPlayerDataDidLoad, categoriesDidLoad,
// retrieveScoresForPlayerIdDidLoad, achievementsDidLoad and achievementMetadataDidLoad are decoded even
// when nobody listens (so a bad payload is always reported); the others only when there is a handler. A
// payload that does not decode raises a script exception (System.FormatException, OverflowException or
// InvalidCastException) that the engine's message dispatch reports; no event is raised and the dispatch goes
// on with the next message.
//
// Adding a handler to any event makes sure the callback object exists (PluginManagerBase). Main thread only.

#include "Game/Plugins/GameNetwork/GameCenterRecords.h"
#include "Game/Tween/PluginKit/PluginManagerBase.h"
#include "Game/World/Terrain/GameEvent.h"

#include <string>
#include <utility>
#include <vector>

namespace scripthost
{
class ManagedString;
}

namespace gamecentermanager
{
void EnsureCallbackObject();
}

// A static event of the manager: adding a handler counts as a use of the class.
template <class... Args> class GameCenterEvent : public GameEvent<Args...>
{
  public:
    typename GameEvent<Args...>::Token Add(typename GameEvent<Args...>::Handler handler)
    {
        gamecentermanager::EnsureCallbackObject();
        return GameEvent<Args...>::Add(std::move(handler));
    }
};

// (message, event argument types...) in the manager's order.
#define GAME_CENTER_TEXT_EVENTS(X)                                                                                     \
    X(loadPlayerDataDidFail)                                                                                           \
    X(playerAuthenticationFailed)                                                                                      \
    X(loadProfilePhotoDidLoad)                                                                                         \
    X(loadProfilePhotoDidFail)                                                                                         \
    X(loadCategoryTitlesDidFail)                                                                                       \
    X(reportScoreDidFail)                                                                                              \
    X(reportScoreDidFinish)                                                                                            \
    X(retrieveScoresDidFail)                                                                                           \
    X(retrieveScoresForPlayerIdDidFail)                                                                                \
    X(reportAchievementDidFail)                                                                                        \
    X(reportAchievementDidFinish)                                                                                      \
    X(loadAchievementsDidFail)                                                                                         \
    X(resetAchievementsDidFail)                                                                                        \
    X(retrieveAchievementsMetaDataDidFail)                                                                             \
    X(selectChallengeablePlayerIDsDidFail)                                                                             \
    X(challengesFailedToLoad)

#define GAME_CENTER_PLAIN_EVENTS(X)                                                                                    \
    X(playerDidAuthenticate)                                                                                           \
    X(playerDidLogOut)                                                                                                 \
    X(resetAchievementsDidFinish)                                                                                      \
    X(challengeNotIssued)

#define GAME_CENTER_CHALLENGE_EVENTS(X)                                                                                \
    X(localPlayerDidSelectChallenge)                                                                                   \
    X(localPlayerDidCompleteChallenge)                                                                                 \
    X(remotePlayerDidCompleteChallenge)

class GameCenterManager : public PluginManagerBase
{
    ZORVA_SCRIPT_CLASS(GameCenterManager, PluginManagerBase, "", "GameCenterManager")
  public:
    // ---- Events ---------------------------------------------------------------------------------------------------
#define GAME_CENTER_TEXT_EVENT(name) static inline GameCenterEvent<const std::string&> name##Event;
#define GAME_CENTER_PLAIN_EVENT(name) static inline GameCenterEvent<> name##Event;
#define GAME_CENTER_CHALLENGE_EVENT(name) static inline GameCenterEvent<const GameCenterChallenge&> name##Event;
    GAME_CENTER_TEXT_EVENTS(GAME_CENTER_TEXT_EVENT)
    GAME_CENTER_PLAIN_EVENTS(GAME_CENTER_PLAIN_EVENT)
    GAME_CENTER_CHALLENGE_EVENTS(GAME_CENTER_CHALLENGE_EVENT)
#undef GAME_CENTER_TEXT_EVENT
#undef GAME_CENTER_PLAIN_EVENT
#undef GAME_CENTER_CHALLENGE_EVENT
    static inline GameCenterEvent<const std::vector<GameCenterPlayer>&> loadPlayerDataDidLoadEvent;
    static inline GameCenterEvent<const std::vector<GameCenterLeaderboard>&> categoriesDidLoadEvent;
    static inline GameCenterEvent<const std::vector<GameCenterScore>&> retrieveScoresDidLoadEvent;
    static inline GameCenterEvent<const std::vector<GameCenterScore>&> retrieveScoresForPlayerIdDidLoadEvent;
    static inline GameCenterEvent<const std::vector<GameCenterAchievement>&> achievementsDidLoadEvent;
    static inline GameCenterEvent<const std::vector<GameCenterAchievementMetadata>&> achievementMetadataDidLoadEvent;
    static inline GameCenterEvent<const JsonList&> selectChallengeablePlayerIDsDidFinishEvent;
    static inline GameCenterEvent<const std::vector<GameCenterChallenge>&> challengesLoadedEvent;
    static inline GameCenterEvent<const JsonList&> challengeIssuedSuccessfullyEvent;

    // ---- The native side's messages -------------------------------------------------------------------------------
#define GAME_CENTER_CALLBACK(name) void name(scripthost::ManagedString* payload);
    GAME_CENTER_TEXT_EVENTS(GAME_CENTER_CALLBACK)
    GAME_CENTER_PLAIN_EVENTS(GAME_CENTER_CALLBACK)
    GAME_CENTER_CHALLENGE_EVENTS(GAME_CENTER_CALLBACK)
    GAME_CENTER_CALLBACK(loadPlayerDataDidLoad)
    GAME_CENTER_CALLBACK(categoriesDidLoad)
    GAME_CENTER_CALLBACK(retrieveScoresDidLoad)
    GAME_CENTER_CALLBACK(retrieveScoresForPlayerIdDidLoad)
    GAME_CENTER_CALLBACK(achievementsDidLoad)
    GAME_CENTER_CALLBACK(achievementMetadataDidLoad)
    GAME_CENTER_CALLBACK(selectChallengeablePlayerIDsDidFinish)
    GAME_CENTER_CALLBACK(challengesLoaded)
    GAME_CENTER_CALLBACK(challengeIssuedSuccessfully)
#undef GAME_CENTER_CALLBACK

    // Forgets every handler (tests between players).
    static void ResetForTests();

    static void DeclareScriptMembers(scripthost::ClassBuilder<GameCenterManager>& c);
};

void DeclareGameCenterScriptClasses(scripthost::ModuleBuilder& m);
