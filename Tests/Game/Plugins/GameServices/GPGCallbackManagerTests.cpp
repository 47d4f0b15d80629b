// The second game-services plugin: its manager's messages, posted through ZorvaSendMessage and drained by
// the player loop, raise their events by the decode rules (as the plugin's own logger and a probe hear
// them); the logger keeps one handler per event however often it is enabled; TableTreeLogger's lines.

#include "Game/Plugins/GameServices/GPGCallbackManager.h"
#include "Game/Tween/Json/JsonFacade.h"
#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Tests/Game/Plugins/GameServices/GameServicesTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace gameservicestest
{
namespace
{
// Absent text is logged as the word "null", so the expected strings below can show a missing
// field, as in "null p2 #2 900 null", and a null pointer never reaches the conversion.
std::string Utf8(scripthost::ManagedString* text)
{
    return text != nullptr ? scripthost::StringToUtf8(text) : "null";
}

// Hears the events with their exact arguments.
class GPGProbe : public ZorvaEngine::MonoBehaviour
{
    // The handlers turn their arguments into one string each and append it to Heard(), which the
    // tests compare whole. Order, number and content of the raised events are thus checked
    // together. The wording here and the expected strings in the tests must change together.
    ZORVA_SCRIPT_CLASS(GPGProbe, ZorvaEngine::MonoBehaviour, "", "GPGProbe")
  public:
    void Text(scripthost::ManagedString* text) { Heard().push_back("text " + Utf8(text)); }
    void Plain() { Heard().push_back("plain"); }
    void Numbered(int32_t number, scripthost::ManagedString* text)
    {
        Heard().push_back("numbered " + std::to_string(number) + " " + Utf8(text));
    }
    void Pair(scripthost::ManagedString* first, scripthost::ManagedString* second)
    {
        Heard().push_back("pair " + Utf8(first) + " " + Utf8(second));
    }
    void Flag(scripthost::ManagedString* text, bool flag)
    {
        Heard().push_back("flag " + Utf8(text) + (flag ? " true" : " false"));
    }
    void Map(scripthost::ManagedString* identifier, PayloadMap* map)
    {
        // A null map is written as -1, which keeps it apart from an empty map, written as 0. The
        // number counts the map's keys, so a payload with leaderboardId and extra gives "map day
        // 2".
        Heard().push_back("map " + Utf8(identifier) + " " + std::to_string(map != nullptr ? map->get_Count() : -1));
    }
    // Writes the whole array as a single entry, so an empty answer still leaves a trace, "scores
    // 0". Scores are joined with "; " in array order, and text fields absent from the payload come
    // out as "null". The array itself must not be null.
    void Scores(scripthost::ArrayOf<GPGScore*>* scores)
    {
        std::string text = "scores " + std::to_string(scores->GetLength());
        for (int32_t i = 0; i < scores->GetLength(); ++i)
        {
            GPGScore* score = (*scores)[i];
            text += "; " + Utf8(score->leaderboardId) + " " + Utf8(score->playerId) + " #" +
                    std::to_string(score->rank) + " " + std::to_string(score->value) + " " +
                    Utf8(score->formattedValue);
        }
        Heard().push_back(text);
    }
    // Logs a list whose second element is no table.
    void LogBadList(scripthost::ManagedString*)
    {
        // The element type is the base object class so that the list can hold a table and a string
        // side by side. The table comes first, which puts the failure on the second element.
        auto* list =
            scripthost::NewArrayOf<scripthost::ManagedObject*>(&scripthost::ClassOf<scripthost::ManagedObject>(), 2);
        (*list)[0] = PayloadMap::FromJson(u"{\"a\":1}");
        (*list)[1] = scripthost::NewStringFromUtf8("not a table");
        TableTreeLogger::LogObject(list);
        // Not reached when LogObject raises: the exception leaves the method first. The test that
        // posts LogBadList relies on this and expects Heard() to stay empty.
        Heard().push_back("after the raise");
    }
    static void DeclareScriptMembers(scripthost::ClassBuilder<GPGProbe>& c)
    {
        // Handler() and the LogBadList message refer to these methods by name, as strings the
        // compiler cannot check. Renaming an entry here means changing the tests that use it.
        c.Method<&GPGProbe::Text>("Text")
            .Method<&GPGProbe::Plain>("Plain")
            .Method<&GPGProbe::Numbered>("Numbered")
            .Method<&GPGProbe::Pair>("Pair")
            .Method<&GPGProbe::Flag>("Flag")
            .Method<&GPGProbe::Map>("Map")
            .Method<&GPGProbe::Scores>("Scores")
            .Method<&GPGProbe::LogBadList>("LogBadList");
    }
};

void DeclareGPGProbeModule(scripthost::ModuleBuilder& m)
{
    m.Class<GPGProbe>();
}

class GPGCallbackManagerTest : public GameServicesPlayerTest
{
  protected:
    static void SetUpTestSuite()
    {
        // The probe's module is registered before the base set-up runs, and SetUp() can then add
        // GPGProbe as a component for each test.
        scripthost::RegisterModule("GPGProbeScripts.dll", &DeclareGPGProbeModule);
        GameServicesPlayerTest::SetUpTestSuite();
    }

    void SetUp() override
    {
        GameServicesPlayerTest::SetUp();
        // A fatal assertion inside the base SetUp() ends that function but not this one. Without
        // this check the probe would be created on a fixture whose set-up had failed.
        if (HasFatalFailure())
            return;
        probe = ZorvaEngine::GameObject::Create(Text("GPG probe"))->AddComponent<GPGProbe>();
    }

    // Binds the named method to this test's probe, so it may be called only after SetUp() has set
    // the pointer.
    PluginEventHandler* Handler(const char* method) { return PluginEventHandler::Create(probe, method); }

    // Queues the whole batch before draining once. The messages therefore wait in the queue
    // together, which lets a test show that a failing message does not hold back the one behind
    // it.
    static void Post(const std::vector<std::pair<std::string, std::string>>& messages)
    {
        for (const auto& [method, text] : messages)
            pluginharness::PostPluginMessage(GPGCallbackManager::kObjectName, method.c_str(), text.c_str());
        pluginharness::DrainPluginMessages();
    }

    // The events' handler counts, Event01 first.
    static std::vector<int32_t> HandlerCounts()
    {
        std::vector<int32_t> counts;
// Expands to one push_back for each entry of GPG_EVENTS. The null check comes first because an
// event can be null when nobody is subscribed, and such an event counts as 0.
#define GPG_COUNT(nn)                                                                                                  \
    counts.push_back(GPGCallbackManager::get_Event##nn() != nullptr                                                    \
                         ? GPGCallbackManager::get_Event##nn()->GetInvocationCount()                                   \
                         : 0);
        GPG_EVENTS(GPG_COUNT)
#undef GPG_COUNT
        return counts;
    }

    GPGProbe* probe = nullptr;
};

TEST_F(GPGCallbackManagerTest, TouchingAnEventMakesTheManagerObjectThatMessagesReach)
{
    // Shows that the manager object does not exist beforehand, so the subscription in the next
    // step is what creates it. The check has to stay ahead of the first use of an event.
    EXPECT_EQ(Find(GPGCallbackManager::kObjectName), nullptr);
    GPGCallbackManager::add_Event01(Handler("Text"));
    ZorvaEngine::GameObject* object = Find(GPGCallbackManager::kObjectName);
    ASSERT_NE(object, nullptr);
    EXPECT_NE(object->GetComponent<GPGCallbackManager>(), nullptr);
    // A whole frame of the player loop drains the queue.
    pluginharness::PostPluginMessage(GPGCallbackManager::kObjectName, "Callback01", "hello");
    // Event02 has no subscriber. The message must still be taken without an error report, and it
    // must leave no entry beside "text hello".
    pluginharness::PostPluginMessage(GPGCallbackManager::kObjectName, "Callback02", "nobody listens");
    Frame();
    EXPECT_EQ(Heard(), std::vector<std::string>{"text hello"});
    EXPECT_EQ(Errors(), "");
}

TEST_F(GPGCallbackManagerTest, EachShapeOfMessageRaisesItsEventByItsRule)
{
    // The handlers are added once and serve all the cases. Event17 and Event19 share the Flag
    // handler, so their entries look alike and the message name in the trace tells the two apart.
    GPGCallbackManager::add_Event03(Handler("Plain"));
    GPGCallbackManager::add_Event09(Handler("Numbered"));
    GPGCallbackManager::add_Event16(Handler("Pair"));
    GPGCallbackManager::add_Event17(Handler("Flag"));
    GPGCallbackManager::add_Event19(Handler("Flag"));
    GPGCallbackManager::add_Event23(Handler("Map"));
    GPGCallbackManager::add_Event25(Handler("Scores"));
    // The errors field is the exact number of error reports expected. Exceptions have no field,
    // since none of these cases may cause one; payloads that do are in the next test.
    struct Case
    {
        const char* message;
        const char* payload;
        std::vector<std::string> heard;
        size_t errors;
    };
    // Callback16 and Callback17 answer a malformed payload with one error report and no event,
    // while Callback19 drops "abc,1,2" silently. A flag is true for "1" and false for "x". A code
    // may be a number or numeric text, so "-7" arrives as -7. Callback23 without a leaderboardId
    // still raises its event, with the default identifier in its place; the unknown key counts in
    // the map all the same.
    const std::vector<Case> cases = {
        {"Callback03", "", {"plain"}, 0},
        {"Callback03", "{\"whatever\": [1, 2]}", {"plain"}, 0},
        {"Callback09", "{\"code\": 42, \"message\": \"done\"}", {"numbered 42 done"}, 0},
        {"Callback09", "{\"code\": \"-7\", \"message\": \"text\"}", {"numbered -7 text"}, 0},
        {"Callback16", "{\"id\": \"day\", \"error\": \"offline\"}", {"pair day offline"}, 0},
        {"Callback16", "{\"id\": \"day\"}", {}, 1},
        {"Callback16", "not json", {}, 1},
        {"Callback17", "abc,1", {"flag abc true"}, 0},
        {"Callback17", "abc,x", {"flag abc false"}, 0},
        {"Callback17", "abc,1,2", {}, 1},
        {"Callback17", "abc", {}, 1},
        {"Callback19", "abc,1", {"flag abc true"}, 0},
        {"Callback19", "abc,1,2", {}, 0},
        {"Callback23", "{\"leaderboardId\": \"day\", \"extra\": true}", {"map day 2"}, 0},
        {"Callback23", "{\"extra\": true}", {std::string("map ") + GPGCallbackManager::kDefaultIdentifier + " 1"}, 0},
        {"Callback25",
         "[{\"leaderboardId\": \"day\", \"playerId\": \"p1\", \"rank\": 1, \"value\": 1200, \"formattedValue\": "
         "\"1,200\"}, {\"playerId\": \"p2\", \"rank\": 2, \"value\": 900}]",
         {"scores 2; day p1 #1 1200 1,200; null p2 #2 900 null"},
         0},
        {"Callback25", "[]", {"scores 0"}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.message) + " " + c.payload);
        // The probe's entries and the reports pile up across posts, so both are emptied before
        // each case; otherwise an earlier case's results would be counted again.
        Heard().clear();
        ClearReports();
        Post({{c.message, c.payload}});
        EXPECT_EQ(Heard(), c.heard);
        EXPECT_EQ(ReportsOf(kLogTypeError).size(), c.errors) << Errors();
        EXPECT_EQ(ReportsOf(kLogTypeException).size(), 0u) << Errors();
    }
}

// These payloads end in an exception report rather than an error report. For Callback16 the
// difference is fine: a missing key, as in the test above, is an error, while a key that is
// present with a null value raises.
TEST_F(GPGCallbackManagerTest, UnreadableAnswersFailTheMessageWithoutAnEventAndTheDrainGoesOn)
{
    GPGCallbackManager::add_Event09(Handler("Numbered"));
    GPGCallbackManager::add_Event11(Handler("Numbered"));
    GPGCallbackManager::add_Event16(Handler("Pair"));
    GPGCallbackManager::add_Event23(Handler("Map"));
    GPGCallbackManager::add_Event01(Handler("Text"));
    // A code must be present and be a whole number that fits 32 bits: "4.5" has a fraction, and
    // 3000000000 is above the largest value, 2147483647. The message must be present and not null,
    // and the payload must be a table, so "[1, 2]" and "[]" fail as well.
    const std::vector<std::pair<std::string, std::string>> failing = {
        {"Callback09", "{\"message\": \"no code\"}"},
        {"Callback09", "{\"code\": 1}"},
        {"Callback11", "{\"code\": \"4.5\", \"message\": \"m\"}"},
        {"Callback11", "{\"code\": 3000000000, \"message\": \"m\"}"},
        {"Callback11", "[1, 2]"},
        {"Callback11", "{\"code\": 1, \"message\": null}"},
        {"Callback16", "{\"id\": null, \"error\": \"e\"}"},
        {"Callback23", "[]"},
        {"Callback23", "{\"leaderboardId\": null}"},
    };
    for (const auto& message : failing)
    {
        SCOPED_TRACE(message.first + " " + message.second);
        Heard().clear();
        ClearReports();
        // The good message goes into the same batch, behind the failing one. Hearing "text next"
        // alone proves both that the bad message raised no event and that the drain carried on
        // past it.
        Post({message, {"Callback01", "next"}});
        EXPECT_EQ(Heard(), std::vector<std::string>{"text next"});
        EXPECT_EQ(ReportsOf(kLogTypeException).size(), 1u) << Errors();
    }
}

TEST_F(GPGCallbackManagerTest, TheLoggerKeepsOneHandlerPerEventAndWritesEveryEvent)
{
    // Adding the component is enough to subscribe: the counts are already 1 before set_enabled is
    // first called.
    GPGEventLogger* logger = ZorvaEngine::GameObject::Create(Text("GPG logger"))->AddComponent<GPGEventLogger>();
    EXPECT_EQ(HandlerCounts(), std::vector<int32_t>(25, 1));
    logger->set_enabled(false);
    EXPECT_EQ(HandlerCounts(), std::vector<int32_t>(25, 0));
    logger->set_enabled(true);
    EXPECT_EQ(HandlerCounts(), std::vector<int32_t>(25, 1));
    // Another subscriber's handler is not taken out with the logger's.
    GPGCallbackManager::add_Event01(Handler("Text"));
    logger->set_enabled(false);
    logger->set_enabled(true);
    // The two are the probe's handler and the logger's. Had disabling cleared the event, the count
    // would be 1; had it left the logger's handler in place, enabling again would make it 3.
    EXPECT_EQ(HandlerCounts()[0], 2);

    // One message to each of the 25 callbacks, in the shape each reads.
    std::vector<std::pair<std::string, std::string>> messages;
    for (int n = 1; n <= 25; ++n)
    {
        // Callback names carry two digits, so 9 becomes "09" and 10 stays "10". The same text goes
        // into most payloads, which ties a logged line to the message it came from.
        const std::string nn = (n < 10 ? "0" : "") + std::to_string(n);
        // Plain text is the default and is replaced below for callbacks that read a structured
        // payload. A new callback with its own shape needs a branch here, or its message would
        // carry only this text.
        std::string payload = "t" + nn;
        if (n == 9 || n == 11)
            payload = "{\"code\": " + std::to_string(n) + ", \"message\": \"m" + nn + "\"}";
        else if (n == 16 || n == 18 || n == 20 || n == 22 || n == 24)
            payload = "{\"id\": \"a" + nn + "\", \"error\": \"b\"}";
        else if (n == 17 || n == 19)
            payload = "x" + nn + (n == 17 ? ",1" : ",0");
        else if (n == 23)
            payload = "{\"leaderboardId\": \"day\"}";
        else if (n == 25)
            payload = "[{\"playerId\": \"p1\", \"value\": 3}]";
        messages.push_back({"Callback" + nn, payload});
    }
    // Drops whatever was reported while the logger was being set up and switched, so the lines
    // gathered below come from the 25 messages alone.
    ClearReports();
    Post(messages);
    const std::vector<std::string> lines = ReportsOf(kLogTypeLog);
    const std::string p = GPGEventLogger::kLinePrefix;
    // Samples of whole lines, one or more for the various shapes. Events 03 and 06 show no payload
    // although text was sent, 09 and 11 show the message but not the code, and 23 and 25 have a
    // bare first line because their data follows separately.
    const std::vector<std::string> expected = {
        p + "01: t01",
        p + "03",
        p + "06",
        p + "09: m09",
        p + "11: m11",
        p + "16: a16 | b",
        p + "17: x17, flag True",
        p + "19: x19, flag False",
        p + "21: t21",
        p + "23",
        p + "25",
    };
    for (const std::string& line : expected)
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
    for (const auto& [callback, payload] : messages)
    {
        // Dropping the 8 letters of "Callback" leaves the number, so "Callback07" gives the prefix
        // ending in "07". Exactly one line may start with it: none would mean an event was not
        // logged, two that a handler was subscribed twice.
        const std::string prefix = p + callback.substr(8);
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }),
                  1)
            << callback;
    }
    // The map and the list follow their lines as JSON text.
    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    EXPECT_NE(all.find("\"leaderboardId\""), std::string::npos) << all;
    EXPECT_NE(all.find("\"p1\""), std::string::npos) << all;
    // The probe's Event01 handler, added before the logger was switched off and on, is still in
    // place and hears its message once.
    EXPECT_EQ(Heard(), std::vector<std::string>{"text t01"});
    EXPECT_EQ(Errors(), "");
}

TEST_F(GPGCallbackManagerTest, TheTreeLoggerWritesATableInOrderWithHeadersAndNoIndentation)
{
    const std::shared_ptr<JsonDictionary> table =
        JsonStringExtensions::ToJsonDictionary(u"{\"name\": \"Day\", \"board\": {\"rank\": 1, \"top\": true}, "
                                               u"\"scores\": [{\"p\": \"a\"}, 7, [{\"q\": \"b\"}]], \"last\": \"x\"}");
    ASSERT_NE(table, nullptr);
    const std::string s = TableTreeLogger::kSeparator;
    // A nested table or list puts its key in brackets, and its entries follow unindented. In a
    // list the separator comes after each element: "p: a" has one, the number 7 writes nothing but
    // its separator, and the inner list ends with two, one for its own element and one for itself
    // as an element of scores. The key last then follows with no mark that the nesting has ended.
    EXPECT_EQ(TableTreeLogger::TableTreeText(*table), "name: Day\n[board]\nrank: 1\ntop: True\n[scores]\np: a\n" + s +
                                                          "\n" + s + "\nq: b\n" + s + "\n" + s + "\nlast: x");

    ClearReports();
    TableTreeLogger::Log(JsonValue());
    TableTreeLogger::Log(JsonValue(5));
    TableTreeLogger::Log(JsonValue(table));
    auto list = std::make_shared<JsonList>();
    list->push_back(JsonValue(table));
    TableTreeLogger::Log(JsonValue(list));
    const std::vector<std::string> lines = ReportsOf(kLogTypeLog);
    // Four Log calls must give four reports, however many text lines a tree holds. The check is
    // fatal because the lines below index into the vector.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], TableTreeLogger::kNullLine);
    EXPECT_EQ(lines[1], TableTreeLogger::kOtherLine);
    EXPECT_EQ(lines[2], TableTreeLogger::TableTreeText(*table));
    // Logging a list goes through the same table text, with the separator added after the element
    // even when it is the last one.
    EXPECT_EQ(lines[3], TableTreeLogger::TableTreeText(*table) + "\n" + s);

    // A list element that is no table fails the list tree with an invalid cast.
    list->push_back(JsonValue(3));
    // The number sits directly in the list passed in, and that raises, whereas the 7 in the scores
    // list inside the table above was tolerated. Only the outermost list is this strict.
    EXPECT_THROW(TableTreeLogger::ListTreeText(*list), AGSReadError);
}

TEST_F(GPGCallbackManagerTest, AListWithAnElementThatIsNoTableRaisesAnInvalidCastThatTheDeliveryLogs)
{
    // The message below is addressed by object name, so this must match the name given to
    // PostPluginMessage.
    probe->get_gameObject()->set_name(Text("GPG probe"));
    ClearReports();
    pluginharness::PostPluginMessage("GPG probe", "LogBadList", "");
    pluginharness::DrainPluginMessages();
    EXPECT_EQ(Heard(), std::vector<std::string>{});
    const std::vector<std::string> exceptions = ReportsOf(kLogTypeException);
    // The exception is expected as one report from the delivery and does not escape the drain. The
    // check is fatal because the next line reads the first element.
    ASSERT_EQ(exceptions.size(), 1u) << Errors();
    EXPECT_NE(exceptions[0].find("InvalidCastException"), std::string::npos) << exceptions[0];
    // The script face takes a PayloadMap as a table.
    ClearReports();
    TableTreeLogger::LogObject(PayloadMap::FromJson(u"{\"k\": \"v\"}"));
    EXPECT_EQ(ReportsOf(kLogTypeLog), std::vector<std::string>{"k: v"});
}

TEST_F(GPGCallbackManagerTest, TheClassesAreRegisteredWithTheGamesModule)
{
    const scripthost::HostAssembly* module = scripthost::FindLoadedAssembly("Assembly-CSharp");
    ASSERT_NE(module, nullptr);
    // Looks the classes up by name in the empty namespace. A missing class is reported by name and
    // the loop goes on, so one run lists all that are absent.
    for (const char* name : {"GPGCallbackManager", "GPGEventLogger", "GPGDemoScreen", "GPGScore", "GPGPlayer",
                             "GPGAchievement", "GPGLeaderboard", "TableTreeLogger", "GPGComponentA", "GPGComponentB",
                             "GPGComponentC", "AGSSocialPlatform", "AGSLocalUser", "AGSAchievementAdapter",
                             "AGSAchievementDescriptionAdapter", "AGSLeaderboardAdapter", "AGSScoreAdapter"})
        EXPECT_NE(scripthost::FindClassInImage(scripthost::GetAssemblyImage(module), "", name), nullptr) << name;
    // The records are the kit's data objects.
    const scripthost::HostClass* score =
        scripthost::FindClassInImage(scripthost::GetAssemblyImage(module), "", "GPGScore");
    ASSERT_NE(score, nullptr);
    EXPECT_TRUE(score->IsSubclassOf(&scripthost::ClassOf<JsonDataObject>(), false));
}
} // namespace
} // namespace gameservicestest
