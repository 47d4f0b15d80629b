/*
 * Turns the payload of each native message into typed arguments and hands them to the static event
 * named after that message. Macros write most callbacks from name lists, in groups that differ in
 * what happens before the raise: convert text, ignore the payload, decode one object or decode a
 * list. Decoding runs inside DecodeOrRaise and the raise comes after it, so a payload that fails
 * reaches no handler. The events are static and therefore shared by the whole process, not owned
 * by one callback object. A message works only if its name agrees in the event, the callback and
 * DeclareScriptMembers.
 */
#include "Game/Plugins/GameNetwork/GameCenterManager.h"

#include "Game/Tween/Json/JsonFacade.h"
#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Platform/ScriptHost/Utf16Text.h"

#include <memory>
#include <string_view>

namespace
{
// A null payload reads as empty text, so a text event is still raised, with an empty string. The
// view borrows the managed string's characters and is good only while that string lives; the
// callbacks use it up before they return.
std::u16string_view PayloadText(scripthost::ManagedString* payload)
{
    return payload != nullptr ? std::u16string_view(payload->text) : std::u16string_view();
}

// Runs the decoding; a failure leaves as the script exception of its kind, for the dispatch to report.
template <class F> auto DecodeOrRaise(const char* message, F&& decode)
{
    // Only GameCenterDecodeError is translated; anything else that decode throws passes through
    // unchanged. Handlers run outside this block, so their exceptions are not mistaken for
    // decoding failures.
    try
    {
        return decode();
    }
    catch (const GameCenterDecodeError& error)
    {
        // Indexed by the numeric value of Kind, so the order must follow the enum: format,
        // overflow, invalid cast. A new kind needs a name here too, or the index runs past the
        // end.
        static constexpr const char* kNames[] = {"FormatException", "OverflowException", "InvalidCastException"};
        // RaiseCore must not return, because nothing after it supplies a result. The text names
        // the message first, for example "GameCenterManager.challengesLoaded: the challenge
        // payload is not a JSON array".
        scripthost::RaiseCore("System", kNames[static_cast<int>(error.GetKind())],
                              std::string("GameCenterManager.") + message + ": " + error.what());
    }
}

// Serves the two events that pass on the JSON list itself instead of records. Elements are not
// checked, so a handler has to test what each one holds. The result is never null, which is why
// the callers dereference it directly.
std::shared_ptr<JsonList> KitListOrRaise(const char* message, std::u16string_view payload)
{
    return DecodeOrRaise(message,
                         [&]
                         {
                             std::shared_ptr<JsonList> list = JsonStringExtensions::ToJsonList(payload);
                             // Thrown inside the lambda so that DecodeOrRaise catches it and the
                             // script side sees an InvalidCastException.
                             if (list == nullptr)
                                 throw GameCenterDecodeError(GameCenterDecodeError::Kind::kInvalidCast,
                                                             "the payload is not a JSON array");
                             return list;
                         });
}
} // namespace

// A free function because GameCenterEvent::Add needs it while GameCenterManager, whose static
// members are of that template, is still being defined. It runs on every Add, before the handler
// is stored.
void gamecentermanager::EnsureCallbackObject()
{
    PluginManagerBase::InitializeClass<GameCenterManager>();
}

// Text events: the payload as it came.
#define GAME_CENTER_TEXT_CALLBACK(name)                                                                                \
    void GameCenterManager::name(scripthost::ManagedString* payload)                                                   \
    {                                                                                                                  \
        if (name##Event.HasHandlers())                                                                                 \
            name##Event.Raise(scripthost::Utf16ToUtf8(PayloadText(payload)));                                          \
    }
// For reportScoreDidFail this defines the callback of that name, which raises
// reportScoreDidFailEvent. The UTF-8 string is built only when somebody listens and is a temporary
// that ends with the raise, so a handler that wants the text later must copy it.
GAME_CENTER_TEXT_EVENTS(GAME_CENTER_TEXT_CALLBACK)
#undef GAME_CENTER_TEXT_CALLBACK

// Events without an argument: the payload is not looked at.
#define GAME_CENTER_PLAIN_CALLBACK(name)                                                                               \
    void GameCenterManager::name(scripthost::ManagedString*)                                                           \
    {                                                                                                                  \
        if (name##Event.HasHandlers())                                                                                 \
            name##Event.Raise();                                                                                       \
    }
GAME_CENTER_PLAIN_EVENTS(GAME_CENTER_PLAIN_CALLBACK)
#undef GAME_CENTER_PLAIN_CALLBACK

// One challenge object.
#define GAME_CENTER_CHALLENGE_CALLBACK(name)                                                                           \
    void GameCenterManager::name(scripthost::ManagedString* payload)                                                   \
    {                                                                                                                  \
        if (!name##Event.HasHandlers())                                                                                \
            return;                                                                                                    \
        const GameCenterChallenge challenge =                                                                          \
            DecodeOrRaise(#name,                                                                                       \
                          [&]                                                                                          \
                          {                                                                                            \
                              const std::shared_ptr<JsonDictionary> table =                                            \
                                  JsonStringExtensions::ToJsonDictionary(PayloadText(payload));                        \
                              if (table == nullptr)                                                                    \
                                  throw GameCenterDecodeError(GameCenterDecodeError::Kind::kInvalidCast,               \
                                                              "the payload is not a JSON object");                     \
                              return GameCenterChallenge(*table);                                                      \
                          });                                                                                          \
        name##Event.Raise(challenge);                                                                                  \
    }
GAME_CENTER_CHALLENGE_EVENTS(GAME_CENTER_CHALLENGE_CALLBACK)
#undef GAME_CENTER_CHALLENGE_CALLBACK

// Lists decoded whether or not anybody listens.
#define GAME_CENTER_ALWAYS_DECODED(name, Record)                                                                       \
    void GameCenterManager::name(scripthost::ManagedString* payload)                                                   \
    {                                                                                                                  \
        const std::vector<Record> list = DecodeOrRaise(#name, [&] { return Record::FromJson(PayloadText(payload)); }); \
        if (name##Event.HasHandlers())                                                                                 \
            name##Event.Raise(list);                                                                                   \
    }
GAME_CENTER_ALWAYS_DECODED(loadPlayerDataDidLoad, GameCenterPlayer)
GAME_CENTER_ALWAYS_DECODED(categoriesDidLoad, GameCenterLeaderboard)
GAME_CENTER_ALWAYS_DECODED(retrieveScoresForPlayerIdDidLoad, GameCenterScore)
GAME_CENTER_ALWAYS_DECODED(achievementsDidLoad, GameCenterAchievement)
GAME_CENTER_ALWAYS_DECODED(achievementMetadataDidLoad, GameCenterAchievementMetadata)
#undef GAME_CENTER_ALWAYS_DECODED

// Lists decoded only for a listener.
#define GAME_CENTER_HEARD_DECODED(name, Record)                                                                        \
    void GameCenterManager::name(scripthost::ManagedString* payload)                                                   \
    {                                                                                                                  \
        if (!name##Event.HasHandlers())                                                                                \
            return;                                                                                                    \
        const std::vector<Record> list = DecodeOrRaise(#name, [&] { return Record::FromJson(PayloadText(payload)); }); \
        name##Event.Raise(list);                                                                                       \
    }
GAME_CENTER_HEARD_DECODED(retrieveScoresDidLoad, GameCenterScore)
GAME_CENTER_HEARD_DECODED(challengesLoaded, GameCenterChallenge)
#undef GAME_CENTER_HEARD_DECODED

void GameCenterManager::selectChallengeablePlayerIDsDidFinish(scripthost::ManagedString* payload)
{
    // No macro turns the name into text here, so the string for the error message has to be kept
    // equal to the method name by hand.
    if (selectChallengeablePlayerIDsDidFinishEvent.HasHandlers())
        selectChallengeablePlayerIDsDidFinishEvent.Raise(
            *KitListOrRaise("selectChallengeablePlayerIDsDidFinish", PayloadText(payload)));
}

void GameCenterManager::challengeIssuedSuccessfully(scripthost::ManagedString* payload)
{
    // The temporary shared pointer keeps the list alive until Raise returns. Handlers get a plain
    // reference and must copy whatever they need afterwards.
    if (challengeIssuedSuccessfullyEvent.HasHandlers())
        challengeIssuedSuccessfullyEvent.Raise(*KitListOrRaise("challengeIssuedSuccessfully", PayloadText(payload)));
}

// Removes handlers only; the callback object made by EnsureCallbackObject is left as it is. An
// event missing from this body would carry its handlers over into the next test.
void GameCenterManager::ResetForTests()
{
// GAME_CENTER_CLEAR(playerDidLogOut) becomes playerDidLogOutEvent.Clear(). The events with list
// arguments are in no name list, so a new one must be added by hand here, in DeclareScriptMembers
// and in the header's events and callbacks.
#define GAME_CENTER_CLEAR(name) name##Event.Clear();
    GAME_CENTER_TEXT_EVENTS(GAME_CENTER_CLEAR)
    GAME_CENTER_PLAIN_EVENTS(GAME_CENTER_CLEAR)
    GAME_CENTER_CHALLENGE_EVENTS(GAME_CENTER_CLEAR)
    GAME_CENTER_CLEAR(loadPlayerDataDidLoad)
    GAME_CENTER_CLEAR(categoriesDidLoad)
    GAME_CENTER_CLEAR(retrieveScoresDidLoad)
    GAME_CENTER_CLEAR(retrieveScoresForPlayerIdDidLoad)
    GAME_CENTER_CLEAR(achievementsDidLoad)
    GAME_CENTER_CLEAR(achievementMetadataDidLoad)
    GAME_CENTER_CLEAR(selectChallengeablePlayerIDsDidFinish)
    GAME_CENTER_CLEAR(challengesLoaded)
    GAME_CENTER_CLEAR(challengeIssuedSuccessfully)
#undef GAME_CENTER_CLEAR
}

// Registers each callback under its message name, which is how a message posted by name finds its
// method.
void GameCenterManager::DeclareScriptMembers(scripthost::ClassBuilder<GameCenterManager>& c)
{
    using M = GameCenterManager;
// The member pointer and the script name come from one token, so they cannot drift apart:
// challengesLoaded gives c.Method<&M::challengesLoaded>("challengesLoaded").
#define GAME_CENTER_METHOD(name) c.Method<&M::name>(#name);
    GAME_CENTER_TEXT_EVENTS(GAME_CENTER_METHOD)
    GAME_CENTER_PLAIN_EVENTS(GAME_CENTER_METHOD)
    GAME_CENTER_CHALLENGE_EVENTS(GAME_CENTER_METHOD)
    GAME_CENTER_METHOD(loadPlayerDataDidLoad)
    GAME_CENTER_METHOD(categoriesDidLoad)
    GAME_CENTER_METHOD(retrieveScoresDidLoad)
    GAME_CENTER_METHOD(retrieveScoresForPlayerIdDidLoad)
    GAME_CENTER_METHOD(achievementsDidLoad)
    GAME_CENTER_METHOD(achievementMetadataDidLoad)
    GAME_CENTER_METHOD(selectChallengeablePlayerIDsDidFinish)
    GAME_CENTER_METHOD(challengesLoaded)
    GAME_CENTER_METHOD(challengeIssuedSuccessfully)
#undef GAME_CENTER_METHOD
}

// Registers the manager alone; GameCenterEventLogger, also a script class, is not covered by this
// call.
void DeclareGameCenterScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<GameCenterManager>();
}
