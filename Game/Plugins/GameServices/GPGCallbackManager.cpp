/*
 * Turns the text payloads of numbered callbacks into typed events, and writes those events and
 * JSON trees to the log. A callback receives one string, reads it as its family requires (plain
 * text, ignored, JSON pair, JSON code and message, comma-separated flag, map or score list) and
 * raises the static event slot with the same number. GPGEventLogger subscribes one handler per
 * listed event while it is enabled. The event-number list macros drive definition, registration,
 * reset and logging alike, so an event's number, its slot and its script names have to stay in
 * step.
 */
#include "Game/Plugins/GameServices/GPGCallbackManager.h"

#include "Game/Plugins/GameServices/AGSRecords.h"
#include "Game/Plugins/Pellucet/PellucetManager.h"
#include "Game/Tween/Json/JsonFacade.h"
#include "Game/Tween/Json/KitLog.h"
#include "Platform/ScriptHost/ManagedTypes.h"
#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Platform/ScriptHost/Utf16Text.h"
#include "Runtime/ScriptInterface/Debug.h"

#include <memory>
#include <string_view>
#include <vector>

namespace gpgdetail
{
// Returns a view into the managed string, not a copy, so it must not outlive that string. A null
// payload reads as empty text, which leaves the parsers one case fewer to handle.
std::u16string_view TextOf(scripthost::ManagedString* text)
{
    return text != nullptr ? std::u16string_view(text->text) : std::u16string_view();
}

// A null text as string concatenation shows it: nothing.
std::string Utf8(scripthost::ManagedString* text)
{
    return text != nullptr ? scripthost::StringToUtf8(text) : std::string();
}

scripthost::ManagedString* Managed(const std::string& text)
{
    return scripthost::NewStringFromUtf8(text);
}

void ErrorLine(const std::string& line)
{
    ZorvaEngine::Debug::LogError(line);
}

// A callback whose answer cannot be read fails with the script exception of the reading error's kind.
template <class Read> void Reading(const char* callback, Read&& read)
{
    // Only AGSReadError is translated here, and any other exception passes through unchanged. The
    // callback name goes into the message, so a bad number in Callback09 is reported as
    // "GPGCallbackManager.Callback09: " plus the reader's own text.
    try
    {
        read();
    }
    catch (const AGSReadError& error)
    {
        scripthost::RaiseCore("System", error.ExceptionClassName(),
                              std::string("GPGCallbackManager.") + callback + ": " + error.what());
    }
}

// A member that must be there: its text form (a member holding null fails as a null reference).
std::string RequiredMember(const JsonDictionary& table, const char* member)
{
    const JsonValue* value = table.Find(std::string_view(member));
    // An absent key and a key holding null are different failures: the first is raised here as
    // KeyNotFoundException, the second comes out of agsread::TextOf below. The dereference that
    // follows relies on RaiseCore not returning.
    if (value == nullptr)
        scripthost::RaiseCore("System.Collections.Generic", "KeyNotFoundException",
                              std::string("GPGCallbackManager: the answer has no member ") + member);
    return agsread::TextOf(*value, member);
}

// The pair rule: (identifier, error) of a JSON object holding both, else one error line.
void RaisePair(PluginEventHandler* handler, scripthost::ManagedString* payload)
{
    // Without handlers the payload is not even parsed, so a malformed pair then leaves no error
    // line. RaiseNumbered works the other way round and reads its payload whether or not anybody
    // listens.
    if (handler == nullptr)
        return;
    const std::shared_ptr<JsonDictionary> table = JsonStringExtensions::ToJsonDictionary(TextOf(payload));
    // Unreadable JSON gives a null table, so that test has to come before the lookups. Both
    // members are checked for presence only: a member that is there but holds null gets past this
    // test and fails in RequiredMember, which the surrounding Reading turns into a script
    // exception instead of an error line.
    if (table == nullptr || table->Find(std::string_view(gpgmembers::kId)) == nullptr ||
        table->Find(std::string_view(gpgmembers::kError)) == nullptr)
    {
        ErrorLine(GPGCallbackManager::kMalformedPairPrefix + Utf8(payload));
        return;
    }
    scripthost::ManagedString* identifier = Managed(RequiredMember(*table, gpgmembers::kId));
    scripthost::ManagedString* error = Managed(RequiredMember(*table, gpgmembers::kError));
    // Arguments are positional: the identifier goes in first and the error second, matching the
    // order of the parameters in the pair handlers of GPGEventLogger.
    EventArguments arguments;
    arguments.Add(identifier);
    arguments.Add(error);
    RaiseDirect(handler, arguments);
}

// The flag rule: the payload's two comma-separated parts, or false when it has another number of parts.
bool SplitFlag(scripthost::ManagedString* payload, scripthost::ManagedString*& text, bool& flag)
{
    // A null payload becomes empty text, which splits into one empty part and is therefore
    // refused.
    const std::string whole = Utf8(payload);
    std::vector<std::string> parts;
    size_t start = 0;
    // Cuts at each comma and keeps empty parts. For "a,b" the comma is at 1, so the first part is
    // "a" and start becomes 2; no further comma is found and the rest, "b", is added after the
    // loop. "a," still counts as two parts, the second one empty, while "a,b,c" gives three and is
    // refused.
    for (size_t comma = whole.find(','); comma != std::string::npos; comma = whole.find(',', start))
    {
        parts.push_back(whole.substr(start, comma - start));
        start = comma + 1;
    }
    parts.push_back(whole.substr(start));
    // On refusal neither output is written, so the callers' initial null and false stay as they
    // were. A text that itself contains a comma falls under this rule too.
    if (parts.size() != 2)
        return false;
    text = Managed(parts[0]);
    // The comparison is exact: a second part that differs in case or carries a space next to the
    // comma yields false, not a refusal.
    flag = parts[1] == GPGCallbackManager::kFlagTrueText;
    return true;
}

// Callbacks 09 and 11: (code, message) of a JSON object.
void RaiseNumbered(const char* callback, PluginEventHandler* handler, scripthost::ManagedString* payload)
{
    // The whole read happens before the event is raised, so an answer with a bad code or no
    // message raises an exception and no handler sees half of it. This also holds while no handler
    // is subscribed.
    Reading(callback,
            [&]
            {
                const std::shared_ptr<JsonDictionary> table = JsonStringExtensions::ToJsonDictionary(TextOf(payload));
                // The reference points into the dictionary owned by the shared pointer above, so
                // that pointer has to stay in scope until both members have been read.
                const JsonDictionary& answer = agsread::RequireTable(table.get(), "the answer");
                const int32_t code = agsread::ParseInt32(RequiredMember(answer, gpgmembers::kCode), gpgmembers::kCode);
                scripthost::ManagedString* message = Managed(RequiredMember(answer, gpgmembers::kMessage));
                EventInvoker::Invoke(handler, code, message);
            });
}

// A tree value's text as the first plugin's records read it (nothing for null).
std::string PlainText(const JsonValue& value, const std::string& key)
{
    // Null is tested first because agsread::TextOf fails on it; in a log tree a null entry should
    // show an empty value, not stop the output.
    return value.IsNull() ? std::string() : agsread::TextOf(value, key);
}

// Replaces {0} and {1} in a single pass: "{0}={1}" with "a" and "b" gives "a=b". Inserted text is
// not scanned again, so a value that happens to contain "{1}" is printed as it is. When the second
// argument is left out, {1} becomes nothing.
std::string Format(const char* format, const std::string& first, const std::string& second = std::string())
{
    std::string line;
    for (const char* c = format; *c != '\0'; ++c)
    {
        // The tests run left to right and stop at the first mismatch, so a format that ends in "{"
        // or "{0" is not read past its terminator.
        if (c[0] == '{' && (c[1] == '0' || c[1] == '1') && c[2] == '}')
        {
            // Skips two characters here and the third through the loop's own increment, which
            // covers the three characters of the placeholder.
            line += c[1] == '0' ? first : second;
            c += 2;
        }
        else
            line += *c;
    }
    return line;
}

// The newline goes in front of a line, not after it, so the finished text has no trailing newline.
// Nested tables append to the same string and are joined by the same rule. An empty first line
// leaves the text empty, and the next line then starts without a newline.
void AppendLine(std::string& text, const std::string& line)
{
    if (!text.empty())
        text += '\n';
    text += line;
}

// Declared ahead because tables and lists call each other: a list may hold tables and a table may
// hold lists.
void AppendTable(std::string& text, const JsonDictionary& table);

// An element of a nested list: tables and lists recursively, anything else nothing; a separator follows.
void AppendListElements(std::string& text, const JsonList& list)
{
    for (const JsonValue& element : list)
    {
        if (const JsonDictionary* table = element.GetDictionary())
            AppendTable(text, *table);
        else if (const JsonList* nested = element.GetList())
            AppendListElements(text, *nested);
        // Written for each element, including one that printed nothing. The nested list [5,
        // {"a":1}] gives a separator, the entry line for a, and another separator.
        AppendLine(text, TableTreeLogger::kSeparator);
    }
}

// Flattens a table in its own iteration order: a nested table or list gets a header line with its
// key, followed by its content without indentation. {"a":{"b":1},"c":null} gives the header a, the
// entry b with 1 and the entry c with an empty value.
void AppendTable(std::string& text, const JsonDictionary& table)
{
    for (const auto& [key, value] : table)
    {
        const std::string name = scripthost::Utf16ToUtf8(key);
        if (const JsonDictionary* nested = value.GetDictionary())
        {
            AppendLine(text, Format(TableTreeLogger::kHeaderFormat, name));
            AppendTable(text, *nested);
        }
        else if (const JsonList* list = value.GetList())
        {
            AppendLine(text, Format(TableTreeLogger::kHeaderFormat, name));
            AppendListElements(text, *list);
        }
        else
            AppendLine(text, Format(TableTreeLogger::kEntryFormat, name, PlainText(value, name)));
    }
}

void LoggerLine(const char* number, const std::string& rest = std::string())
{
    ZorvaEngine::Debug::Log(std::string(GPGEventLogger::kLinePrefix) + number + rest);
}
} // namespace gpgdetail

// ---- Records -----------------------------------------------------------------------------------------------------

void GPGScore::DeclareScriptMembers(scripthost::ClassBuilder<GPGScore>& c)
{
    // The script names are spelled out as text, here and in the records below, so renaming a C++
    // field does not change the name scripts see; that string has to be edited separately.
    c.Field<&GPGScore::leaderboardId>("leaderboardId")
        .Field<&GPGScore::playerId>("playerId")
        .Field<&GPGScore::displayName>("displayName")
        .Field<&GPGScore::formattedValue>("formattedValue")
        .Field<&GPGScore::value>("value")
        .Field<&GPGScore::rank>("rank");
}

void GPGPlayer::DeclareScriptMembers(scripthost::ClassBuilder<GPGPlayer>& c)
{
    c.Field<&GPGPlayer::playerId>("playerId")
        .Field<&GPGPlayer::displayName>("displayName")
        .Field<&GPGPlayer::avatarUrl>("avatarUrl");
}

void GPGAchievement::DeclareScriptMembers(scripthost::ClassBuilder<GPGAchievement>& c)
{
    c.Field<&GPGAchievement::achievementId>("achievementId")
        .Field<&GPGAchievement::name>("name")
        .Field<&GPGAchievement::description>("description")
        .Field<&GPGAchievement::state>("state")
        .Field<&GPGAchievement::currentSteps>("currentSteps")
        .Field<&GPGAchievement::totalSteps>("totalSteps");
}

void GPGLeaderboard::DeclareScriptMembers(scripthost::ClassBuilder<GPGLeaderboard>& c)
{
    c.Field<&GPGLeaderboard::leaderboardId>("leaderboardId")
        .Field<&GPGLeaderboard::title>("title")
        .Field<&GPGLeaderboard::order>("order");
}

// ---- GPGCallbackManager ------------------------------------------------------------------------------------------

#define GPG_DEFINE_EVENT(nn) PLUGIN_MANAGER_DEFINE_EVENT(GPGCallbackManager, Event##nn)
// Each list macro applies the macro it is given to its event numbers. The number is pasted into
// identifiers and turned into text, so 09 must keep its zero to yield s_Event09 and "Callback09".
// A number that stood only in a family list and not in GPG_EVENTS would be neither registered,
// reset nor logged.
GPG_EVENTS(GPG_DEFINE_EVENT)
#undef GPG_DEFINE_EVENT

#define GPG_DEFINE_TEXT_CALLBACK(nn)                                                                                   \
    void GPGCallbackManager::Callback##nn(scripthost::ManagedString* payload)                                          \
    {                                                                                                                  \
        EventInvoker::Invoke(s_Event##nn, payload);                                                                    \
    }
GPG_TEXT_EVENTS(GPG_DEFINE_TEXT_CALLBACK)
#undef GPG_DEFINE_TEXT_CALLBACK

#define GPG_DEFINE_PLAIN_CALLBACK(nn)                                                                                  \
    void GPGCallbackManager::Callback##nn(scripthost::ManagedString*)                                                  \
    {                                                                                                                  \
        EventInvoker::Invoke(s_Event##nn);                                                                             \
    }
GPG_PLAIN_EVENTS(GPG_DEFINE_PLAIN_CALLBACK)
#undef GPG_DEFINE_PLAIN_CALLBACK

#define GPG_DEFINE_NUMBER_CALLBACK(nn)                                                                                 \
    void GPGCallbackManager::Callback##nn(scripthost::ManagedString* payload)                                          \
    {                                                                                                                  \
        gpgdetail::RaiseNumbered("Callback" #nn, s_Event##nn, payload);                                                \
    }
GPG_NUMBER_EVENTS(GPG_DEFINE_NUMBER_CALLBACK)
#undef GPG_DEFINE_NUMBER_CALLBACK

#define GPG_DEFINE_PAIR_CALLBACK(nn)                                                                                   \
    void GPGCallbackManager::Callback##nn(scripthost::ManagedString* payload)                                          \
    {                                                                                                                  \
        gpgdetail::Reading("Callback" #nn, [&] { gpgdetail::RaisePair(s_Event##nn, payload); });                       \
    }
GPG_PAIR_EVENTS(GPG_DEFINE_PAIR_CALLBACK)
#undef GPG_DEFINE_PAIR_CALLBACK

void GPGCallbackManager::Callback17(scripthost::ManagedString* payload)
{
    // RaiseDirect is reached only with a handler present. Returning this early also means a
    // malformed payload is reported only while somebody listens.
    if (s_Event17 == nullptr)
        return;
    scripthost::ManagedString* text = nullptr;
    bool flag = false;
    if (!gpgdetail::SplitFlag(payload, text, flag))
    {
        gpgdetail::ErrorLine(kMalformedFlagPrefix + gpgdetail::Utf8(payload));
        return;
    }
    EventArguments arguments;
    arguments.Add(text);
    arguments.Add(flag);
    RaiseDirect(s_Event17, arguments);
}

// Uses the same two-part rule as Callback17 but drops a payload with another number of parts
// without an error line. The split runs even when no handler is subscribed.
void GPGCallbackManager::Callback19(scripthost::ManagedString* payload)
{
    scripthost::ManagedString* text = nullptr;
    bool flag = false;
    if (gpgdetail::SplitFlag(payload, text, flag))
        EventInvoker::Invoke(s_Event19, text, flag);
}

void GPGCallbackManager::Callback23(scripthost::ManagedString* payload)
{
    gpgdetail::Reading("Callback23",
                       [&]
                       {
                           // The map is both the source of the identifier and the second event
                           // argument, so handlers receive the complete answer, including members
                           // not read here.
                           PayloadMap* map = PayloadMap::FromJson(gpgdetail::TextOf(payload));
                           const JsonDictionary& answer =
                               agsread::RequireTable(map != nullptr ? map->Get() : nullptr, "the answer");
                           const JsonValue* member = answer.Find(std::string_view(gpgmembers::kLeaderboardId));
                           // A missing leaderboard id falls back to kDefaultIdentifier, but an id
                           // that is present and null is a reading error.
                           scripthost::ManagedString* identifier = gpgdetail::Managed(
                               member != nullptr ? agsread::TextOf(*member, gpgmembers::kLeaderboardId)
                                                 : std::string(kDefaultIdentifier));
                           // Checked only after reading, so an unreadable answer raises its script
                           // exception even without handlers, unlike in the pair callbacks.
                           if (s_Event23 == nullptr)
                               return;
                           EventArguments arguments;
                           arguments.Add(identifier);
                           arguments.Add(map);
                           RaiseDirect(s_Event23, arguments);
                       });
}

void GPGCallbackManager::Callback25(scripthost::ManagedString* payload)
{
    // Parses the entire list before raising anything, then copies the record pointers in order
    // into a managed array, the type handlers such as OnEvent25 take. An empty list still raises
    // the event, with an array of length zero.
    const std::vector<GPGScore*> scores = JsonDataObject::FromJsonList<GPGScore>(gpgdetail::TextOf(payload));
    auto* list =
        scripthost::NewArrayOf<GPGScore*>(&scripthost::ClassOf<GPGScore>(), static_cast<int32_t>(scores.size()));
    for (size_t i = 0; i < scores.size(); ++i)
        (*list)[static_cast<int32_t>(i)] = scores[i];
    EventInvoker::Invoke(s_Event25, list);
}

void GPGCallbackManager::EnsureCreated()
{
    InitializeClass<GPGCallbackManager>();
}

void GPGCallbackManager::ResetForTests()
{
// The slots are static and outlive any single logger, so handlers left over from one test would
// otherwise hear the events of the next.
#define GPG_RESET_EVENT(nn) s_Event##nn = nullptr;
    GPG_EVENTS(GPG_RESET_EVENT)
#undef GPG_RESET_EVENT
}

void GPGCallbackManager::DeclareScriptMembers(scripthost::ClassBuilder<GPGCallbackManager>& c)
{
    using M = GPGCallbackManager;
// Registers four script members per event: the private slot, its add and remove methods, and the
// callback. For 09 they are Event09, add_Event09, remove_Event09 and Callback09.
#define GPG_EVENT_MEMBERS(nn)                                                                                          \
    c.Field<&M::s_Event##nn>("Event" #nn, scripthost::kFieldPrivate)                                                   \
        .Method<&M::add_Event##nn>("add_Event" #nn)                                                                    \
        .Method<&M::remove_Event##nn>("remove_Event" #nn)                                                              \
        .Method<&M::Callback##nn>("Callback" #nn);
    GPG_EVENTS(GPG_EVENT_MEMBERS)
#undef GPG_EVENT_MEMBERS
}

// ---- GPGEventLogger ----------------------------------------------------------------------------------------------

void GPGEventLogger::OnEnable()
{
// Handlers are bound by method name, so "OnEvent" plus the number must equal a name registered in
// DeclareScriptMembers below. Each call creates new handlers, so OnEnable needs a matching
// OnDisable before it runs again, or events would be logged twice.
#define GPG_ADD_LOGGER(nn) GPGCallbackManager::add_Event##nn(PluginEventHandler::Create(this, "OnEvent" #nn));
    GPG_EVENTS(GPG_ADD_LOGGER)
#undef GPG_ADD_LOGGER
}

void GPGEventLogger::OnDisable()
{
    // Handlers are equal when they call the same method on the same object: these take out the ones added.
#define GPG_REMOVE_LOGGER(nn) GPGCallbackManager::remove_Event##nn(PluginEventHandler::Create(this, "OnEvent" #nn));
    GPG_EVENTS(GPG_REMOVE_LOGGER)
#undef GPG_REMOVE_LOGGER
}

// The parameters of each handler family have to match what its callbacks raise: one text, nothing,
// a code and a text, two texts, or a text and a flag. The number family leaves its code unnamed
// and logs the message only.
#define GPG_DEFINE_TEXT_HANDLER(nn)                                                                                    \
    void GPGEventLogger::OnEvent##nn(scripthost::ManagedString* text)                                                  \
    {                                                                                                                  \
        gpgdetail::LoggerLine(#nn, ": " + gpgdetail::Utf8(text));                                                      \
    }
GPG_TEXT_EVENTS(GPG_DEFINE_TEXT_HANDLER)
#undef GPG_DEFINE_TEXT_HANDLER

#define GPG_DEFINE_PLAIN_HANDLER(nn)                                                                                   \
    void GPGEventLogger::OnEvent##nn()                                                                                 \
    {                                                                                                                  \
        gpgdetail::LoggerLine(#nn);                                                                                    \
    }
GPG_PLAIN_EVENTS(GPG_DEFINE_PLAIN_HANDLER)
#undef GPG_DEFINE_PLAIN_HANDLER

#define GPG_DEFINE_NUMBER_HANDLER(nn)                                                                                  \
    void GPGEventLogger::OnEvent##nn(int32_t, scripthost::ManagedString* text)                                         \
    {                                                                                                                  \
        gpgdetail::LoggerLine(#nn, ": " + gpgdetail::Utf8(text));                                                      \
    }
GPG_NUMBER_EVENTS(GPG_DEFINE_NUMBER_HANDLER)
#undef GPG_DEFINE_NUMBER_HANDLER

#define GPG_DEFINE_PAIR_HANDLER(nn)                                                                                    \
    void GPGEventLogger::OnEvent##nn(scripthost::ManagedString* first, scripthost::ManagedString* second)              \
    {                                                                                                                  \
        gpgdetail::LoggerLine(#nn, ": " + gpgdetail::Utf8(first) + kPairSeparator + gpgdetail::Utf8(second));          \
    }
GPG_PAIR_EVENTS(GPG_DEFINE_PAIR_HANDLER)
#undef GPG_DEFINE_PAIR_HANDLER

#define GPG_DEFINE_FLAG_HANDLER(nn)                                                                                    \
    void GPGEventLogger::OnEvent##nn(scripthost::ManagedString* text, bool flag)                                       \
    {                                                                                                                  \
        gpgdetail::LoggerLine(#nn, ": " + gpgdetail::Utf8(text) + kFlagSeparator + (flag ? "True" : "False"));         \
    }
GPG_FLAG_EVENTS(GPG_DEFINE_FLAG_HANDLER)
#undef GPG_DEFINE_FLAG_HANDLER

void GPGEventLogger::OnEvent23(scripthost::ManagedString*, PayloadMap* map)
{
    // Logs twice: first the numbered line, then the map's content through KitLog. The separate
    // identifier is not printed, and a null map is logged as a null value.
    gpgdetail::LoggerLine("23");
    KitLog::LogObject(map != nullptr ? JsonValue(map->dictionary) : JsonValue());
}

void GPGEventLogger::OnEvent25(scripthost::ArrayOf<GPGScore*>* scores)
{
    gpgdetail::LoggerLine("25");
    // The upcast hands the array to JsonValue as a plain managed object, the same form
    // TableTreeLogger::LogObject uses for objects it does not unpack.
    KitLog::LogObject(JsonValue(static_cast<scripthost::ManagedObject*>(scores)));
}

void GPGEventLogger::DeclareScriptMembers(scripthost::ClassBuilder<GPGEventLogger>& c)
{
    using L = GPGEventLogger;
    c.Method<&L::OnEnable>("OnEnable").Method<&L::OnDisable>("OnDisable");
// These names are what OnEnable and OnDisable bind to, so both sides build them from the same list
// and the same "OnEvent" prefix.
#define GPG_HANDLER_METHOD(nn) c.Method<&L::OnEvent##nn>("OnEvent" #nn);
    GPG_EVENTS(GPG_HANDLER_METHOD)
#undef GPG_HANDLER_METHOD
}

void GPGDemoScreen::DeclareScriptMembers(scripthost::ClassBuilder<GPGDemoScreen>& c)
{
    c.Method<&GPGDemoScreen::OnGUI>("OnGUI");
}

// ---- TableTreeLogger ---------------------------------------------------------------------------------------------

std::string TableTreeLogger::TableTreeText(const JsonDictionary& table)
{
    // Starts from empty text, so an empty table gives an empty string and LogTableTree then logs
    // an empty line.
    std::string text;
    gpgdetail::AppendTable(text, table);
    return text;
}

std::string TableTreeLogger::ListTreeText(const JsonList& list)
{
    std::string text;
    for (const JsonValue& element : list)
    {
        const JsonDictionary* table = element.GetDictionary();
        // Stricter than the nested lists in AppendListElements: at the top level each element must
        // be a table. [{"a":1}, 5] throws at the second element, and the text built so far is
        // discarded, so LogListTree logs nothing.
        if (table == nullptr)
            throw AGSReadError(AGSReadError::Kind::kInvalidCast, "TableTreeLogger: a list element is not a table");
        gpgdetail::AppendTable(text, *table);
        // The last table gets a separator as well: two tables with one plain entry each produce
        // four lines.
        gpgdetail::AppendLine(text, kSeparator);
    }
    return text;
}

void TableTreeLogger::LogTableTree(const JsonDictionary& table)
{
    ZorvaEngine::Debug::Log(TableTreeText(table));
}

void TableTreeLogger::LogListTree(const JsonList& list)
{
    ZorvaEngine::Debug::Log(ListTreeText(list));
}

void TableTreeLogger::Log(const JsonValue& value)
{
    // Only lists and tables are laid out as trees. A plain value such as a number or a text is not
    // printed itself but answered with the fixed kOtherLine.
    if (value.IsNull())
        ZorvaEngine::Debug::Log(kNullLine);
    else if (const JsonList* list = value.GetList())
        LogListTree(*list);
    else if (const JsonDictionary* table = value.GetDictionary())
        LogTableTree(*table);
    else
        ZorvaEngine::Debug::Log(kOtherLine);
}

void TableTreeLogger::LogObject(scripthost::ManagedObject* value)
{
    if (value == nullptr)
    {
        Log(JsonValue());
        return;
    }
    // A map is unwrapped to its dictionary so that Log can see a table; a map without a dictionary
    // is treated like null.
    if (auto* map = dynamic_cast<PayloadMap*>(value))
    {
        Log(map->dictionary != nullptr ? JsonValue(map->dictionary) : JsonValue());
        return;
    }
    auto* array = dynamic_cast<scripthost::ManagedArray*>(value);
    // This test guards the cast below: only an array whose elements are references may be viewed
    // as an array of object pointers. Arrays of value types such as int32_t, and objects that are
    // no array, go on as one opaque value.
    if (array == nullptr || array->GetElementClass() == nullptr || array->GetElementClass()->IsValueType())
    {
        Log(JsonValue(value));
        return;
    }
    // The host's list of tables: its PayloadMaps as tables, anything else as a value that fails the tree.
    auto list = std::make_shared<JsonList>();
    auto* elements = static_cast<scripthost::ArrayOf<scripthost::ManagedObject*>*>(array);
    // A null element, or a map without a dictionary, also takes the fallback branch. The
    // conversion itself does not fail; a wrong element is noticed only when ListTreeText reaches
    // it.
    for (int32_t i = 0; i < elements->GetLength(); ++i)
    {
        auto* element = dynamic_cast<PayloadMap*>((*elements)[i]);
        list->push_back(element != nullptr && element->dictionary != nullptr ? JsonValue(element->dictionary)
                                                                             : JsonValue((*elements)[i]));
    }
    // Turns the invalid-cast error of ListTreeText into a script exception, since this method is
    // called from scripts. C++ code that calls LogListTree directly gets the AGSReadError itself.
    gpgdetail::Reading("TableTreeLogger.Log", [&] { Log(JsonValue(list)); });
}

void TableTreeLogger::DeclareScriptMembers(scripthost::ClassBuilder<TableTreeLogger>& c)
{
    // Scripts see LogObject under the name "Log"; the C++ overload taking a JsonValue is not
    // registered.
    c.Method<&TableTreeLogger::LogObject>("Log");
}

void DeclareGameServicesSecondPluginClasses(scripthost::ModuleBuilder& m)
{
    m.Class<GPGScore>();
    m.Class<GPGPlayer>();
    m.Class<GPGAchievement>();
    m.Class<GPGLeaderboard>();
    m.Class<GPGCallbackManager>();
    m.Class<GPGEventLogger>();
    m.Class<GPGDemoScreen>();
    m.Class<GPGComponentA>();
    m.Class<GPGComponentB>();
    m.Class<GPGComponentC>();
    const scripthost::HostClass* object = &scripthost::ClassOf<scripthost::ManagedObject>();
    // Abstract and sealed together describe a static class, one that scripts can neither
    // instantiate nor derive from. It is therefore declared with an explicit name and parent, and
    // its members are added through the returned builder.
    auto logger = m.Declaration<TableTreeLogger>("", "TableTreeLogger", object,
                                                 scripthost::kClassAbstract | scripthost::kClassSealed);
    TableTreeLogger::DeclareScriptMembers(logger);
}
