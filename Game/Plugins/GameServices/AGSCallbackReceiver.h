#pragma once
// AGSCallbackReceiver: the behaviour that receives the first game-services plugin's answers as messages
// (posted through ZorvaSendMessage to the object "AGSCallbackReceiver", one method per message name, the
// answer's text as the argument) and hands each to its service's handler, which raises the matching event.
// Nothing in the game creates one: a scene that wants the answers holds it, and on waking it renames its
// object to the class's name and keeps it across level loads.
//
// Payloads (member names in agsmembers, AGSRecords.h): the failures and successes are JSON objects with the
// members error, achievementId or leaderboardId; achievementsReceived and leaderboardsReceived arrays of
// record objects; scoresReceived one leaderboard object with its scores; profileReceived a profile object
// (anything else gives the event no profile); localScoreReceived an object with leaderboardId, rank and
// score. serviceNotReady and requestScoresFailed hand their text on as it came; serviceReady and
// dataNotification ignore theirs. A missing member reaches the event as null.
//
// An answer that cannot be read (an array message whose payload is no array of objects, a member holding
// null, a record that fails, a number out of range) raises no event: the message fails with the script
// exception of its kind, which the engine's message delivery reports, and the next message is delivered as
// usual. Every message but dataNotification first writes its own plain log line.
//
// The receiver answers the engine's pause notification: on resuming while the service is ready it calls
// AGSServiceClient::HandleFlagCleared.

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

namespace scripthost
{
class ManagedString;
}

// The receiver's messages, in the order of its class.
#define AGS_CALLBACK_MESSAGES(X)                                                                                       \
    X(serviceReady)                                                                                                    \
    X(serviceNotReady)                                                                                                 \
    X(profileReceived)                                                                                                 \
    X(profileRequestFailed)                                                                                            \
    X(submitScoreFailed)                                                                                               \
    X(submitScoreSucceeded)                                                                                            \
    X(requestLeaderboardsFailed)                                                                                       \
    X(leaderboardsReceived)                                                                                            \
    X(requestLocalScoreFailed)                                                                                         \
    X(localScoreReceived)                                                                                              \
    X(requestScoresFailed)                                                                                             \
    X(scoresReceived)                                                                                                  \
    X(updateProgressSucceeded)                                                                                         \
    X(updateProgressFailed)                                                                                            \
    X(achievementsReceived)                                                                                            \
    X(requestAchievementsFailed)

class AGSCallbackReceiver : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(AGSCallbackReceiver, ZorvaEngine::MonoBehaviour, "", "AGSCallbackReceiver")
  public:
    // The name its object takes, so the answers find it.
    static constexpr const char* kObjectName = "AGSCallbackReceiver";
    // The plain line a message writes: the message's name follows.
    static constexpr const char* kMessageLinePrefix = "AGSCallbackReceiver received ";

    void Awake();
    void OnApplicationPause(bool paused);

#define AGS_CALLBACK_DECLARE(name) void name(scripthost::ManagedString* payload);
    AGS_CALLBACK_MESSAGES(AGS_CALLBACK_DECLARE)
    AGS_CALLBACK_DECLARE(dataNotification)
#undef AGS_CALLBACK_DECLARE

    static void DeclareScriptMembers(scripthost::ClassBuilder<AGSCallbackReceiver>& c);
};
