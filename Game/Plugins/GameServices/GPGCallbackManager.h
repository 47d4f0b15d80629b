#pragma once
// The second game-services plugin: only its script side exists here. Nothing sends its service a request
// and it has no native side, so only a native side (or a test) posting to the object "GPGCallbackManager"
// would ever raise its events; its one subscriber is the plugin's own GPGEventLogger.
//
// GPGCallbackManager turns the service's messages Callback01 .. Callback25 (posted through
// ZorvaSendMessage, one text payload each) into the static events Event01 .. Event25. Adding or removing a
// handler is a use of the class: its initialiser (PluginManagerBase::Initialize) makes the callback object
// first. Payload rules, with the member names in gpgmembers:
//
// - 01, 02, 04, 05, 07, 08, 10, 12, 13, 14, 15, 21: the text as it came, raised safely (EventInvoker::Invoke
//   skips handlers whose object is gone).
// - 03, 06: the payload is ignored; raised safely without arguments.
// - 09, 11: a JSON object with "code" (a 32-bit integer) and "message"; raised safely with both.
// - 16, 18, 20, 22, 24: a JSON object with "id" and "error"; their texts raised directly. With no handler
//   nothing is read; a payload that is no such object writes one error line instead.
// - 17, 19: "<text>,<flag>" with the flag kFlagTrueText for true; anything but two comma-separated parts
//   is an error line for 17 and nothing for 19. 17 raises directly (and reads nothing without a handler),
//   19 safely.
// - 23: a JSON object; raised directly with its "leaderboardId" text (kDefaultIdentifier without one) and
//   the whole object.
// - 25: a JSON array of score objects read into GPGScore records (JsonDataObject::FromJsonList: anything
//   but an array gives none); raised safely with the array.
//
// A payload of 09, 11 or 23 that cannot be read (no JSON object, a missing member, a number text that is no
// 32-bit integer, a member holding null) raises no event: the callback fails with the script exception of
// its kind, which the message delivery reports. A handler's exception travels on to the delivery when the
// event is raised directly. Main thread only.

#include "Game/Plugins/Json/PayloadMap.h"
#include "Game/Tween/Json/JsonDataObject.h"
#include "Game/Tween/PluginKit/DemoGuiBase.h"
#include "Game/Tween/PluginKit/EventInvoker.h"
#include "Game/Tween/PluginKit/PluginManagerBase.h"

#include <cstdint>
#include <string>

namespace gpgmembers
{
// The same names as the first game-services plugin's error and leaderboard-id members.
inline constexpr const char* kError = "error";
inline constexpr const char* kLeaderboardId = "leaderboardId";
// The identifier of the pair answers.
inline constexpr const char* kId = "id";
// Callbacks 09 and 11.
inline constexpr const char* kCode = "code";
inline constexpr const char* kMessage = "message";
} // namespace gpgmembers

// A score as the service lists it (callback 25).
class GPGScore : public JsonDataObject
{
    ZORVA_SCRIPT_CLASS(GPGScore, JsonDataObject, "", "GPGScore")
  public:
    scripthost::ManagedString* leaderboardId = nullptr;
    scripthost::ManagedString* playerId = nullptr;
    scripthost::ManagedString* displayName = nullptr;
    scripthost::ManagedString* formattedValue = nullptr;
    int64_t value = 0;
    int64_t rank = 0;
    static void DeclareScriptMembers(scripthost::ClassBuilder<GPGScore>& c);
};

// The service's other three records; no answer of this platform carries them.
class GPGPlayer : public JsonDataObject
{
    ZORVA_SCRIPT_CLASS(GPGPlayer, JsonDataObject, "", "GPGPlayer")
  public:
    scripthost::ManagedString* playerId = nullptr;
    scripthost::ManagedString* displayName = nullptr;
    scripthost::ManagedString* avatarUrl = nullptr;
    static void DeclareScriptMembers(scripthost::ClassBuilder<GPGPlayer>& c);
};

class GPGAchievement : public JsonDataObject
{
    ZORVA_SCRIPT_CLASS(GPGAchievement, JsonDataObject, "", "GPGAchievement")
  public:
    scripthost::ManagedString* achievementId = nullptr;
    scripthost::ManagedString* name = nullptr;
    scripthost::ManagedString* description = nullptr;
    // 0 unlocked, 1 revealed, 2 hidden.
    int64_t state = 0;
    int64_t currentSteps = 0;
    int64_t totalSteps = 0;
    static void DeclareScriptMembers(scripthost::ClassBuilder<GPGAchievement>& c);
};

class GPGLeaderboard : public JsonDataObject
{
    ZORVA_SCRIPT_CLASS(GPGLeaderboard, JsonDataObject, "", "GPGLeaderboard")
  public:
    scripthost::ManagedString* leaderboardId = nullptr;
    scripthost::ManagedString* title = nullptr;
    // 0 larger is better, 1 smaller is better.
    int64_t order = 0;
    static void DeclareScriptMembers(scripthost::ClassBuilder<GPGLeaderboard>& c);
};

// The events, with the shape of their arguments.
#define GPG_TEXT_EVENTS(X) X(01) X(02) X(04) X(05) X(07) X(08) X(10) X(12) X(13) X(14) X(15) X(21)
#define GPG_PLAIN_EVENTS(X) X(03) X(06)
#define GPG_NUMBER_EVENTS(X) X(09) X(11)
#define GPG_PAIR_EVENTS(X) X(16) X(18) X(20) X(22) X(24)
#define GPG_FLAG_EVENTS(X) X(17) X(19)
#define GPG_EVENTS(X)                                                                                                  \
    X(01)                                                                                                              \
    X(02)                                                                                                              \
    X(03)                                                                                                              \
    X(04)                                                                                                              \
    X(05)                                                                                                              \
    X(06)                                                                                                              \
    X(07) X(08) X(09) X(10) X(11) X(12) X(13) X(14) X(15) X(16) X(17) X(18) X(19) X(20) X(21) X(22) X(23) X(24) X(25)

class GPGCallbackManager : public PluginManagerBase
{
    ZORVA_SCRIPT_CLASS(GPGCallbackManager, PluginManagerBase, "", "GPGCallbackManager")
  public:
    static constexpr const char* kObjectName = "GPGCallbackManager";
    // The flag part of 17 and 19 that means true.
    static constexpr const char* kFlagTrueText = "1";
    // Callback 23's identifier when the answer has none.
    static constexpr const char* kDefaultIdentifier = "unknown";
    // The error lines of malformed pair and flag answers: the payload follows.
    static constexpr const char* kMalformedPairPrefix = "GPGCallbackManager: an answer without id and error: ";
    static constexpr const char* kMalformedFlagPrefix = "GPGCallbackManager: an answer that is not <text>,<flag>: ";

    // Event01 .. Event25: add (append), remove (the last equal handler) and the current list.
#define GPG_DECLARE_EVENT(nn)                                                                                          \
    static void add_Event##nn(PluginEventHandler* handler);                                                            \
    static void remove_Event##nn(PluginEventHandler* handler);                                                         \
    static PluginEventHandler* get_Event##nn()                                                                         \
    {                                                                                                                  \
        return s_Event##nn;                                                                                            \
    }
    GPG_EVENTS(GPG_DECLARE_EVENT)
#undef GPG_DECLARE_EVENT

#define GPG_DECLARE_CALLBACK(nn) void Callback##nn(scripthost::ManagedString* payload);
    GPG_EVENTS(GPG_DECLARE_CALLBACK)
#undef GPG_DECLARE_CALLBACK

    // The class initialiser.
    static void EnsureCreated();
    // Forgets every handler (tests between players; a heap reset does the same).
    static void ResetForTests();

    static void DeclareScriptMembers(scripthost::ClassBuilder<GPGCallbackManager>& c);

  private:
#define GPG_EVENT_FIELD(nn) static PluginEventHandler* s_Event##nn;
    GPG_EVENTS(GPG_EVENT_FIELD)
#undef GPG_EVENT_FIELD
};

// Writes every event of GPGCallbackManager to the log while it is enabled: one handler on each event, added
// in OnEnable and taken off again in OnDisable.
class GPGEventLogger : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(GPGEventLogger, ZorvaEngine::MonoBehaviour, "", "GPGEventLogger")
  public:
    static constexpr const char* kLinePrefix = "GPGEventLogger: Event";
    // Between the two texts of a pair event.
    static constexpr const char* kPairSeparator = " | ";
    // Between the text and the flag of a flag event.
    static constexpr const char* kFlagSeparator = ", flag ";

    void OnEnable();
    void OnDisable();

#define GPG_DECLARE_TEXT_HANDLER(nn) void OnEvent##nn(scripthost::ManagedString* text);
#define GPG_DECLARE_PLAIN_HANDLER(nn) void OnEvent##nn();
#define GPG_DECLARE_NUMBER_HANDLER(nn) void OnEvent##nn(int32_t number, scripthost::ManagedString* text);
#define GPG_DECLARE_PAIR_HANDLER(nn)                                                                                   \
    void OnEvent##nn(scripthost::ManagedString* first, scripthost::ManagedString* second);
#define GPG_DECLARE_FLAG_HANDLER(nn) void OnEvent##nn(scripthost::ManagedString* text, bool flag);
    GPG_TEXT_EVENTS(GPG_DECLARE_TEXT_HANDLER)
    GPG_PLAIN_EVENTS(GPG_DECLARE_PLAIN_HANDLER)
    GPG_NUMBER_EVENTS(GPG_DECLARE_NUMBER_HANDLER)
    GPG_PAIR_EVENTS(GPG_DECLARE_PAIR_HANDLER)
    GPG_FLAG_EVENTS(GPG_DECLARE_FLAG_HANDLER)
#undef GPG_DECLARE_TEXT_HANDLER
#undef GPG_DECLARE_PLAIN_HANDLER
#undef GPG_DECLARE_NUMBER_HANDLER
#undef GPG_DECLARE_PAIR_HANDLER
#undef GPG_DECLARE_FLAG_HANDLER
    void OnEvent23(scripthost::ManagedString* identifier, PayloadMap* map);
    void OnEvent25(scripthost::ArrayOf<GPGScore*>* scores);

    static void DeclareScriptMembers(scripthost::ClassBuilder<GPGEventLogger>& c);
};

// The plugin's demo screen: it has nothing to show on this platform.
class GPGDemoScreen : public DemoGuiBase
{
    ZORVA_SCRIPT_CLASS(GPGDemoScreen, DemoGuiBase, "", "GPGDemoScreen")
  public:
    void OnGUI() {}
    static void DeclareScriptMembers(scripthost::ClassBuilder<GPGDemoScreen>& c);
};

// The plugin's components without members: one on the manager base, a plain behaviour and a demo screen.
class GPGComponentA : public PluginManagerBase
{
    ZORVA_SCRIPT_CLASS(GPGComponentA, PluginManagerBase, "", "GPGComponentA")
  public:
    static void DeclareScriptMembers(scripthost::ClassBuilder<GPGComponentA>&) {}
};

class GPGComponentB : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(GPGComponentB, ZorvaEngine::MonoBehaviour, "", "GPGComponentB")
  public:
    static void DeclareScriptMembers(scripthost::ClassBuilder<GPGComponentB>&) {}
};

class GPGComponentC : public DemoGuiBase
{
    ZORVA_SCRIPT_CLASS(GPGComponentC, DemoGuiBase, "", "GPGComponentC")
  public:
    static void DeclareScriptMembers(scripthost::ClassBuilder<GPGComponentC>&) {}
};

// A debug printer of JsonCodec's value trees: each call writes one plain log line.
//
// - Log: null and values that are neither a table nor a list write a fixed line; a list its list tree, a
//   table its table tree.
// - A list tree: each element taken as a table (anything else fails with AGSReadError, invalid cast), its
//   table tree followed by kSeparator.
// - A table tree: its entries in the table's order. A nested table writes its key in kHeaderFormat and then
//   its entries; a nested list the same header and then its elements (tables and lists recursively, other
//   values nothing, each followed by kSeparator); any other value one kEntryFormat line. No indentation.
//
// Script code passes a PayloadMap as a table and an array as a list whose elements must be PayloadMaps; an
// element that is not raises the host's InvalidCastException.
class TableTreeLogger
{
  public:
    static constexpr const char* kNullLine = "TableTreeLogger: null";
    static constexpr const char* kOtherLine = "TableTreeLogger: neither a table nor a list";
    // {0} the key.
    static constexpr const char* kHeaderFormat = "[{0}]";
    // {0} the key, {1} the value's text.
    static constexpr const char* kEntryFormat = "{0}: {1}";
    static constexpr const char* kSeparator = "----";

    static void Log(const JsonValue& value);
    static void LogListTree(const JsonList& list);
    static void LogTableTree(const JsonDictionary& table);

    // The lines the trees write, joined by newlines.
    static std::string ListTreeText(const JsonList& list);
    static std::string TableTreeText(const JsonDictionary& table);

    // The script face of Log.
    static void LogObject(scripthost::ManagedObject* value);
    static void DeclareScriptMembers(scripthost::ClassBuilder<TableTreeLogger>& c);
};

void DeclareGameServicesSecondPluginClasses(scripthost::ModuleBuilder& m);
