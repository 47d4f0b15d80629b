// The ads and marketing plugin's script side in the kit's started player: the binding's off-device answers
// and its native calls in the entries' forms, the manager's events from messages drained by the real player
// loop, the reward record, and the fake SDK behind the entries answering the binding.

#include "Game/Plugins/Ads/Brandrel.h"
#include "Game/Plugins/Ads/BrandrelDemoScreen.h"
#include "Game/Plugins/Ads/BrandrelEventListener.h"
#include "Game/Plugins/Ads/BrandrelManager.h"
#include "Game/Plugins/Json/PayloadMap.h"
#include "Game/Progress/GameStateStore.h"
#include "Platform/Ads/BrandrelEntryPoints.h"
#include "Platform/Ads/BrandrelService.h"
#include "Platform/Device/SystemServices.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Platform/ScriptHost/Utf16Text.h"
#include "Runtime/Mono/PluginMessageQueue.h"
#include "Runtime/Serialize/Player/PlayerInitialization.h"
#include "Tests/Game/Plugins/Support/PluginHarness.h"
#include "Tests/Game/Tween/PluginKit/PluginKitTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using pluginharness::RecordingEntryTable;

// A null string is written as the word null, so expected lines such as "name null" or "map null"
// can be compared as plain text and a handler given null does not crash the test.
std::string Utf8(scripthost::ManagedString* text)
{
    return text != nullptr ? scripthost::StringToUtf8(text) : std::string("null");
}

// The fake SDK's own log lines.
std::vector<std::string>& SdkLines()
{
    // One list for the whole process, because the log sink is a plain function pointer and cannot
    // carry a test's state. It outlives a test, so SetUp empties it.
    static std::vector<std::string> lines;
    return lines;
}

void RecordSdkLine(const char* line)
{
    SdkLines().emplace_back(line);
}

// What the probe's handlers received, in order of delivery. Handlers on different objects write to
// this one list, so a test can check the order across events and not just within one.
std::vector<std::string>& Heard()
{
    static std::vector<std::string> heard;
    return heard;
}

// Has one method for each argument shape the tests subscribe with: nothing, a text, two texts, a
// count, a map and a reward. Each writes a line starting with its own word, so the recorded text
// shows which handler ran and with what decoded value.
class AdsProbe : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(AdsProbe, ZorvaEngine::MonoBehaviour, "", "AdsProbe")
  public:
    void OnNothing() { Heard().push_back("none"); }
    void OnText(scripthost::ManagedString* text) { Heard().push_back("text " + Utf8(text)); }
    void OnPair(scripthost::ManagedString* a, scripthost::ManagedString* b)
    {
        Heard().push_back("pair " + Utf8(a) + " " + Utf8(b));
    }
    void OnCount(int32_t count) { Heard().push_back("count " + std::to_string(count)); }
    void OnMap(PayloadMap* map)
    {
        // Null and empty maps are kept apart: a payload that is no JSON object gives "map null",
        // while an object without keys gives "map 0".
        Heard().push_back(map == nullptr ? std::string("map null") : "map " + std::to_string(map->get_Count()));
    }
    void OnReward(BrandrelReward* reward) { Heard().push_back(reward != nullptr ? reward->ToText() : "reward null"); }
    static void DeclareScriptMembers(scripthost::ClassBuilder<AdsProbe>& c)
    {
        // The tests pass these names as strings to Handler, so a rename here has to be followed
        // there; the compiler does not check that they match.
        c.Method<&AdsProbe::OnNothing>("OnNothing")
            .Method<&AdsProbe::OnText>("OnText")
            .Method<&AdsProbe::OnPair>("OnPair")
            .Method<&AdsProbe::OnCount>("OnCount")
            .Method<&AdsProbe::OnMap>("OnMap")
            .Method<&AdsProbe::OnReward>("OnReward");
    }
};

void DeclareAdsTestModule(scripthost::ModuleBuilder& m)
{
    m.Class<AdsProbe>();
}

class BrandrelPluginTest : public pluginkit::PluginKitPlayerTest
{
  protected:
    static void SetUpTestSuite()
    {
        // The script module, the real natives and the recording table are in place before the base
        // class's suite set-up runs.
        scripthost::RegisterModule("AdsTestScripts.dll", &DeclareAdsTestModule);
        int32_t count = 0;
        const brandrel::EntryPoint* natives = brandrel::GetEntryPoints(&count);
        // Each real native is added under its entry's own name. With pass-through on, a recorded
        // call goes on to the fake SDK through it; with pass-through off, the call is just
        // recorded.
        for (int32_t i = 0; i < count; ++i)
            RecordingEntryTable::AddRealNative(natives[i].name, natives[i].function);
        RecordingEntryTable::Install(pluginharness::AdsEntries());
        pluginkit::PluginKitPlayerTest::SetUpTestSuite();
    }
    void SetUp() override
    {
        // The service is one object for the whole process, so it is reset before the base set-up.
        // The sinks come next, so that whatever the set-up makes the service say already has a
        // place to go.
        brandrel::Service::Get().Reset();
        brandrel::SetMessageSink(&ZorvaSendMessage);
        brandrel::SetLogSink(&RecordSdkLine);
        SdkLines().clear();
        pluginkit::PluginKitPlayerTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so without this
        // check the lines below would go on with a player that failed to start.
        if (HasFatalFailure())
            return;
        // What the base set-up caused is thrown away here: recorded calls first, then queued
        // messages, which are drained before Heard is emptied. In the other order a late message
        // could leave a line in the test's list.
        RecordingEntryTable::Reset();
        // The default for a test, set after Reset. Tests that look just at the form of the calls
        // turn it off again.
        RecordingEntryTable::SetPassThrough(true);
        BrandrelManager::ResetForTests();
        pluginharness::DrainPluginMessages();
        Heard().clear();
    }
    void TearDown() override
    {
        // The sinks are taken away before the service is reset and the base class tears down, so
        // nothing the service does from here on is posted to the player or written to the log
        // list.
        brandrel::SetMessageSink(nullptr);
        brandrel::SetLogSink(nullptr);
        brandrel::Service::Get().Reset();
        RecordingEntryTable::Reset();
        BrandrelManager::ResetForTests();
        pluginkit::PluginKitPlayerTest::TearDown();
    }
    // Makes a new object with its own probe for every handler and binds it by method name;
    // Handler("OnMap") makes an object called "Probe OnMap". Two handlers for one method therefore
    // sit on two components, but both write to Heard.
    static PluginEventHandler* Handler(const char* method)
    {
        auto* object = ZorvaEngine::GameObject::Create(Text(std::string("Probe ") + method));
        return PluginEventHandler::Create(object->AddComponent<AdsProbe>(), method);
    }
    // Posts one message to the manager's object by name, as the native side would, and drains the
    // queue at once. The handlers have run when it returns, without a frame. The manager's object
    // has to exist by then.
    static void Deliver(const char* method, const std::string& text)
    {
        pluginharness::PostPluginMessage(brandrel::kManagerObjectName, method, text.c_str());
        pluginharness::DrainPluginMessages();
    }
    static PayloadMap* Map(const std::string& json) { return PayloadMap::FromJson(scripthost::Utf8ToUtf16(json)); }
};

TEST_F(BrandrelPluginTest, OffTheDeviceNoEntryIsCalledButThePushRegistrationStillAsks)
{
    // The other tests leave the platform as the kit sets it, where the binding calls its entries;
    // this one switches it before the binding is used.
    SetPlatform(0);
    // Set to 0 first, so that the 7 read at the end can come from nothing but the registration
    // call just before it.
    RegisterForRemoteNotifications(0);
    EXPECT_FALSE(Brandrel::getOptOutStatus());
    EXPECT_EQ(Utf8(Brandrel::getPluginVersion()), Brandrel::kOffDeviceVersion);
    Brandrel::init(Text("t"), Text("s"));
    Brandrel::requestAppOpen();
    Brandrel::sendContentRequest(Text("p"), true, true, nullptr);
    Brandrel::setOptOutStatus(true);
    Brandrel::reportCustomEvent(nullptr);
    Brandrel::unregisterForPushNotifications();
    // One check covers the calls above it, the two getters included: they gave their answers
    // without reaching the entry table. It stands before the registration, which is looked at
    // separately.
    EXPECT_TRUE(RecordingEntryTable::Calls().empty());
    Brandrel::registerForPushNotifications();
    EXPECT_EQ(GetRequestedRemoteNotificationTypes(), 7);
    // The binding's first use made the callback object.
    EXPECT_NE(Find("BrandrelManager"), nullptr);
}

TEST_F(BrandrelPluginTest, OnTheDeviceEveryWrapperReachesItsEntryWithDictionariesAsCompactJson)
{
    // With no pass-through the fake SDK does not run, so the calls can use made-up arguments and
    // no answers come back through the queue.
    RecordingEntryTable::SetPassThrough(false);
    Brandrel::init(Text("t"), nullptr);
    // The three values show that types survive the encoding: the text "3" keeps its quotes, 4
    // stays an integer and 0.5 a decimal. The spaces of the input are gone in what the entry
    // receives.
    Brandrel::sendContentRequest(Text("menu"), true, false, Map(R"({"level": "3", "n": 4, "f": 0.5})"));
    Brandrel::sendContentRequest(Text("menu"), false, true, nullptr);
    Brandrel::sendContentRequestWithContentUnitID(Text("c"), Text("m"), true, true, nullptr);
    // An empty map reaches the entry as "{}", while a missing one, as in the calls above, reaches
    // it as null. The native side can tell the two apart.
    Brandrel::preloadContentRequest(Text("shop"), Map("{}"));
    Brandrel::sendMetadataRequest(Text("menu"));
    Brandrel::setOptOutStatus(true);
    // The raw literal holds the six characters of the escape, which the map decodes to one letter.
    // On the way out that letter becomes an escape again, while the slash in a/b is left as it is.
    Brandrel::reportCustomEvent(Map(R"({"path": "a/b", "name": "\u00e9"})"));
    Brandrel::setShouldOpenUrlsFromPushNotifications(false);
    // The whole list is compared, so a missing call, an additional one or a changed order fails as
    // well as a wrong argument.
    EXPECT_EQ(RecordingEntryTable::Calls(),
              (std::vector<std::string>{
                  R"(_brlInit("t", null))",
                  R"(_brlSendContentRequest("menu", true, false, "{"level":"3","n":4,"f":0.5}"))",
                  R"(_brlSendContentRequest("menu", false, true, null))",
                  R"(_brlSendContentRequestWithContentUnitID("c", "m", true, true, null))",
                  R"(_brlPreloadContentRequest("shop", "{}"))",
                  R"(_brlSendMetadataRequest("menu"))",
                  R"(_brlSetOptOutStatus(true))",
                  R"(_brlReportCustomEvent("{"path":"a/b","name":"\u00e9"}"))",
                  R"(_brlSetShouldOpenUrlsFromPushNotifications(false))",
              }));
    // The table answers in place of the SDK here; the return is given as text and the binding has
    // to hand it on as a boolean.
    RecordingEntryTable::SetReturn("_brlGetOptOutStatus", "true");
    EXPECT_TRUE(Brandrel::getOptOutStatus());
}

TEST_F(BrandrelPluginTest, MessagesRaiseTheEventsWithDecodedArgumentsAndMalformedPayloadsRaiseNothing)
{
    // The handler's method has to fit the event's arguments: a map, two texts, a reward, one text
    // or nothing.
    BrandrelManager::add_openRequestSucceededEvent(Handler("OnMap"));
    BrandrelManager::add_contentRequestFailedEvent(Handler("OnPair"));
    BrandrelManager::add_contentDismissedEvent(Handler("OnPair"));
    BrandrelManager::add_unlockedRewardEvent(Handler("OnReward"));
    BrandrelManager::add_pushNotificationWithContentReceivedEvent(Handler("OnPair"));
    BrandrelManager::add_reportCustomEventSucceededEvent(Handler("OnNothing"));
    BrandrelManager::add_contentWillDisplayEvent(Handler("OnText"));
    // The messages below are addressed to this object by name. Without it they would have no
    // receiver, and the missing lines would say little about the decoding.
    ASSERT_NE(Find("BrandrelManager"), nullptr);

    // For this event a payload that is no object still raises it, with a null map: the array and
    // the broken text both give "map null", and the object with two keys between them gives "map
    // 2".
    Deliver("openRequestSucceeded", "[]");
    Deliver("openRequestSucceeded", R"({"a":1,"b":2})");
    Deliver("openRequestSucceeded", "not json");
    // An event with two texts needs both. The missing error and the cut-off escape raise nothing,
    // while the number 42 is turned into text, so these three messages leave the single line "pair
    // menu 42".
    Deliver("contentRequestFailed", R"({"placement":"menu"})");
    Deliver("contentRequestFailed", R"({"placement":"menu","error":42})");
    Deliver("contentRequestFailed", R"({"placement":"menu","error":"\u00)");
    Deliver("contentDismissed", R"({"placement":"menu","dismissType":"ContentUnitTriggeredDismiss"})");
    // A reward is raised even when fields are missing or unreadable. The text "5" becomes 5, an
    // absent quantity and the word five both become 0, and absent texts stay null.
    Deliver("unlockedReward", R"({"quantity":"5","receipt":"r","name":"n"})");
    Deliver("unlockedReward", "{}");
    Deliver("unlockedReward", R"({"quantity":"five"})");
    Deliver("pushNotificationWithContentReceived", R"({"messageID":"7","contentUnitID":"u"})");
    Deliver("reportCustomEventSucceeded", "");
    Deliver("contentWillDisplay", "PushNotification");
    // No subscribers: nothing, and no error.
    Deliver("metadataRequestFailed", "x");
    EXPECT_EQ(Heard(), (std::vector<std::string>{
                           "map null",
                           "map 2",
                           "map null",
                           "pair menu 42",
                           "pair menu ContentUnitTriggeredDismiss",
                           "BrandrelReward: name n, quantity 5, receipt r",
                           "BrandrelReward: name null, quantity 0, receipt null",
                           "BrandrelReward: name null, quantity 0, receipt null",
                           "pair 7 u",
                           "none",
                           "text PushNotification",
                       }));
    // The malformed payloads and the event without subscribers must also not have thrown inside
    // the script code, which the list of heard lines alone would not show.
    EXPECT_TRUE(ReportsOf(kLogTypeException).empty());
}

TEST_F(BrandrelPluginTest, TheMetadataRaisesItsBadgeCountOrTheFailureWithTheFixedText)
{
    BrandrelManager::add_metadataRequestFailedEvent(Handler("OnText"));
    // Without success subscribers every answer is a failure.
    Deliver("metadataRequestSucceeded", R"({"notification":{"type":"badge","value":3}})");
    // The same badge payload is sent before and after this subscription: the first time it ends as
    // a failure, the second time as "count 3".
    BrandrelManager::add_metadataRequestSucceededEvent(Handler("OnCount"));
    // A badge value is taken as a number or as text, so 3 and "4" give counts. The empty object,
    // the notification without a type and the notification that is a text instead of an object all
    // end in the failure event.
    for (const char* text :
         {R"({"notification":{"type":"badge","value":3}})", R"({"notification":{"type":"badge","value":"4"}})", "{}",
          R"({"notification":{"value":3}})", R"({"notification":"badge"})"})
        Deliver("metadataRequestSucceeded", text);
    // The failure carries this fixed text and nothing of the payload, so the four failures, the
    // one sent before the success subscription included, give equal lines.
    const std::string failed = std::string("text ") + BrandrelManager::kNoBadgeMetadata;
    EXPECT_EQ(Heard(), (std::vector<std::string>{failed, "count 3", "count 4", failed, failed, failed}));
}

TEST_F(BrandrelPluginTest, TheFakeSdkAnswersTheBindingThroughTheQueue)
{
    BrandrelManager::add_contentRequestLoadedEvent(Handler("OnText"));
    BrandrelManager::add_contentDidDisplayEvent(Handler("OnText"));
    BrandrelManager::add_contentDismissedEvent(Handler("OnPair"));
    BrandrelManager::add_openRequestSucceededEvent(Handler("OnMap"));
    BrandrelManager::add_unlockedRewardEvent(Handler("OnReward"));

    // Before init the request is refused with the SDK's line; nothing comes back. (The level's own start-up
    // component and the main menu ask first, without credentials configured.)
    Frame();
    // Emptied after the frame in which the level's own scripts asked, so that the one line
    // expected below belongs to the request made here.
    SdkLines().clear();
    Brandrel::sendContentRequest(Text("menu"), true, true, nullptr);
    Frame();
    EXPECT_TRUE(Heard().empty());
    // Fatal, because the next line reads element 0.
    ASSERT_EQ(SdkLines().size(), 1u);
    EXPECT_NE(SdkLines()[0].find(brandrel::kInitRequiredMessage), std::string::npos);
    EXPECT_TRUE(brandrel::Service::Get().GetSentRequests().empty());

    Brandrel::init(Text("a-token"), Text("a-secret"));
    Brandrel::requestAppOpen();
    Brandrel::preloadContentRequest(Text("menu"), nullptr);
    Brandrel::sendContentRequest(Text("menu"), true, true, nullptr);
    Brandrel::sendContentRequest(Text("menu"), true, true, nullptr);
    // Closing the content and earning a reward are the player's doing, so the test asks the
    // service for them directly. The answers reach the handlers through the message queue, and the
    // expected list shows them in the order the calls were made.
    brandrel::Service::Get().DismissContent();
    brandrel::Service::Get().UnlockReward("coins", 25, "receipt-1");
    Frame();
    // "map 0" answers the app-open request with an empty object. The loaded and the displayed
    // event are both heard through OnText, so the four equal lines do not tell which of the two
    // each one was.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"map 0", "text menu", "text menu", "text menu", "text menu",
                                                 "pair menu NativeCloseButtonTriggeredDismiss",
                                                 "BrandrelReward: name coins, quantity 25, receipt receipt-1"}));
    const std::vector<brandrel::SentRequest> sent = brandrel::Service::Get().GetSentRequests();
    ASSERT_EQ(sent.size(), 2u);
    // Just the first entry is marked as coming from the preload; the second, for the same
    // placement, is not.
    EXPECT_TRUE(sent[0].fromPreload);
    EXPECT_FALSE(sent[1].fromPreload);

    // Both directions go through the real natives here, so the getter returns what the setter
    // stored in the service and not a return prepared by the table.
    Brandrel::setOptOutStatus(true);
    EXPECT_TRUE(Brandrel::getOptOutStatus());
    Brandrel::setOptOutStatus(false);
    EXPECT_FALSE(Brandrel::getOptOutStatus());
    // The list was last emptied before init, so it covers the call that was given the credentials.
    // Neither may turn up in a log line.
    for (const std::string& line : SdkLines())
        EXPECT_TRUE(line.find("a-token") == std::string::npos && line.find("a-secret") == std::string::npos) << line;
}

// Level 0 as built: its start-up component, the main menu and the ad-reward handler through the player loop,
// with the credentials configured for the native side.
TEST_F(BrandrelPluginTest, TheGameReachesTheFakeSdkWithTheConfiguredCredentialsAndItsRewardsReachTheHandler)
{
    brandrel::Settings settings;
    settings.configured = {"configured-token", "configured-secret"};
    // Replaces the reset from SetUp, which had no credentials. It has to come before the first
    // frame, because the level's start-up component initialises the plugin in the frames below.
    brandrel::Service::Get().Reset(settings);
    // Starts from opted out, so that finding it false afterwards proves that something in the
    // level changed it.
    brandrel::Service::Get().SetOptOutStatus(true);
    Frames(3);
    EXPECT_TRUE(brandrel::Service::Get().IsInitialized());
    std::vector<std::string> placements;
    for (const brandrel::SentRequest& request : brandrel::Service::Get().GetSentRequests())
        placements.push_back(request.placement);
    // Exactly one request over three frames: the menu asks once and not again with each frame.
    EXPECT_EQ(placements, std::vector<std::string>{"main_menu"});
    EXPECT_FALSE(Brandrel::getOptOutStatus()) << "the reward handler told the service the player takes part";

    // The store may already hold an amount, so the test checks the difference: a reward of 30 has
    // to raise the amount by exactly 30.
    const int32_t before = GameStateStore::GetCurrency(0);
    brandrel::Service::Get().UnlockReward("coins", 30, "ad-receipt-1");
    Frame();
    EXPECT_EQ(GameStateStore::GetCurrency(0), before + 30);
    EXPECT_TRUE(ReportsOf(kLogTypeException).empty());
    // Both configured credentials begin with this text, so one search finds either of them.
    for (const std::string& line : SdkLines())
        EXPECT_TRUE(line.find("configured-") == std::string::npos) << line;
}
} // namespace

TEST_F(BrandrelPluginTest, TheListenerLogsOneLineForEveryEventWhileEnabledAndNothingWhileDisabled)
{
    BrandrelEventListener* listener =
        ZorvaEngine::GameObject::Create(Text("Ads listener"))->AddComponent<BrandrelEventListener>();
    const std::string p = BrandrelEventListener::kLinePrefix;
    // The reward's text is built with the same ToText the listener's line is expected to end with.
    // Its exact wording is checked in the test of the decoded arguments, not here.
    const std::string reward = BrandrelReward::fromJSON(Text(R"({"quantity":"5","receipt":"r","name":"n"})"))->ToText();
    // A message name, the payload as the native side posts it, and the full log line the listener
    // has to write for it.
    struct Case
    {
        const char* message;
        std::string payload;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"openRequestSucceeded", R"({"a":1,"b":"x"})", p + R"(openRequestSucceeded: {"a":1,"b":"x"})"},
        {"openRequestFailed", "offline", p + "openRequestFailed: offline"},
        {"contentWillDisplay", "menu", p + "contentWillDisplay: menu"},
        {"contentDidDisplay", "menu", p + "contentDidDisplay: menu"},
        {"contentRequestLoaded", "menu", p + "contentRequestLoaded: menu"},
        {"contentRequestFailed", R"({"placement":"menu","error":"none"})", p + "contentRequestFailed: menu, none"},
        {"contentPreloadSucceeded", "shop", p + "contentPreloadSucceeded: shop"},
        {"contentPreloadFailed", R"({"placement":"shop","error":"late"})", p + "contentPreloadFailed: shop, late"},
        {"metadataRequestSucceeded", R"({"notification":{"type":"badge","value":3}})",
         p + "metadataRequestSucceeded: 3"},
        {"metadataRequestFailed", "no metadata", p + "metadataRequestFailed: no metadata"},
        {"reportCustomEventSucceeded", "", p + "reportCustomEventSucceeded"},
        {"reportCustomEventFailed", "refused", p + "reportCustomEventFailed: refused"},
        {"contentDismissed", R"({"placement":"menu","dismissType":"closed"})", p + "contentDismissed: menu, closed"},
        {"unlockedReward", R"({"quantity":"5","receipt":"r","name":"n"})", p + "unlockedReward: " + reward},
        {"pushNotificationWithContentReceived", R"({"messageID":"7","contentUnitID":"u"})",
         p + "pushNotificationWithContentReceived: 7, u"},
        {"pushNotificationWithUrlReceived", "https://x.invalid/",
         p + "pushNotificationWithUrlReceived: https://x.invalid/"},
    };
    for (const Case& c : cases)
    {
        // Emptied for each case, so the lines gathered below come from this one message.
        ClearReports();
        Deliver(c.message, c.payload);
        std::vector<std::string> lines;
        // rfind with position 0 matches at the start of the line only. Other log output of the
        // player is left out, and the listener's own lines are kept.
        for (const std::string& line : ReportsOf(kLogTypeLog))
            if (line.rfind(p, 0) == 0)
                lines.push_back(line);
        // Compared as a list with one element, so a handler subscribed twice, which would write
        // the same line two times, fails too.
        EXPECT_EQ(std::vector<std::string>{c.line}, lines) << c.message;
    }

    // Disabled, and enabled and disabled once more: no handler of it is left on any event.
    listener->set_enabled(false);
    listener->set_enabled(true);
    listener->set_enabled(false);
    ClearReports();
    for (const Case& c : cases)
        Deliver(c.message, c.payload);
    // Other log lines are allowed here; what must not appear is one that starts with the
    // listener's prefix.
    for (const std::string& line : ReportsOf(kLogTypeLog))
        EXPECT_NE(0u, line.rfind(p, 0)) << line;
}

TEST_F(BrandrelPluginTest, TheDemoScreenStartsThePluginShowsTheBadgeCountAndEveryButtonReachesTheBinding)
{
    using S = BrandrelDemoScreen;
    SetScreenSize(1136, 640);
    pluginkit::RecordGUIControls();
    // The fake SDK stays out of this test, so the badge count can come from nothing but the
    // message delivered below.
    RecordingEntryTable::SetPassThrough(false);
    // The level's own start-up component has made its calls by the first frame.
    Frame();
    // The counts of init and app-open calls below have to be the screen's own, so the level's
    // calls are dropped before the screen is made.
    RecordingEntryTable::ClearCalls();
    S* screen = ZorvaEngine::GameObject::Create(Text("Ads demo"))->AddComponent<S>();
    // -1 stands for no count received yet, which keeps it apart from a real count of 0.
    EXPECT_EQ(screen->badgeCount, -1);
    Frame();
    // Empty token and secret: the native side takes the configured ones.
    EXPECT_EQ(RecordingEntryTable::CallsOf("_brlInit"), std::vector<std::string>{"_brlInit(null, null)"});
    EXPECT_EQ(RecordingEntryTable::CallsOf("_brlRequestAppOpen").size(), 1u);

    // Before any metadata response the first content button carries no count.
    const auto drawnTexts = [screen]
    {
        std::vector<std::string> texts;
        for (const pluginkit::GuiControlCall& call : pluginkit::DrawnControls(screen))
            texts.push_back(call.text);
        return texts;
    };
    // The label without a count. Once the badge count 4 has arrived the same button reads this
    // text followed by " (4)", and it has to be looked up under that name.
    const std::string first = std::string(S::kContentPrefix) + S::kMenuPlacement;
    std::vector<std::string> texts = drawnTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), first), texts.end()) << ::testing::PrintToString(texts);
    ClearReports();
    Deliver("metadataRequestSucceeded", R"({"notification":{"type":"badge","value":4}})");
    EXPECT_EQ(screen->badgeCount, 4);
    EXPECT_EQ(pluginkit::ConsoleLines(screen).back(), std::string(S::kBadgeLine) + "4");
    texts = drawnTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), first + " (4)"), texts.end()) << ::testing::PrintToString(texts);

    // Resuming from a pause asks for the app-open content again; pausing does not.
    SetEnginePause(kEnginePaused);
    // The counts run on from the last ClearCalls: 1 from the screen's start, still 1 while paused,
    // and 2 after the resume.
    EXPECT_EQ(RecordingEntryTable::CallsOf("_brlRequestAppOpen").size(), 1u);
    SetEnginePause(kEngineRunning);
    EXPECT_EQ(RecordingEntryTable::CallsOf("_brlRequestAppOpen").size(), 2u);

    // The label as it is drawn, and the complete list of entry calls one press has to make, in
    // order.
    struct Press
    {
        std::string button;
        std::vector<std::string> calls;
    };
    // The second label carries the count because the badge value is still 4. The opt-out button
    // reads the status first and then sends the opposite, here true. In the two dictionaries the
    // score goes out as a number and the runs as a text.
    const std::vector<Press> presses = {
        {S::kAppOpenText, {"_brlRequestAppOpen()"}},
        {first + " (4)", {R"(_brlSendContentRequest("main_menu", true, true, null))"}},
        {std::string(S::kContentPrefix) + S::kLevelPlacement,
         {R"(_brlSendContentRequest("level_complete", true, true, null))"}},
        {std::string(S::kContentPrefix) + S::kPlainPlacement,
         {R"(_brlSendContentRequest("game_over", false, false, null))"}},
        {S::kDimensionsText,
         {R"(_brlSendContentRequest("level_complete", true, true, "{"level":"slalom","score":1200}"))"}},
        {S::kOptOutText, {"_brlGetOptOutStatus()", "_brlSetOptOutStatus(true)"}},
        {S::kPreloadText, {R"(_brlPreloadContentRequest("store", null))"}},
        {S::kStoreText, {R"(_brlSendContentRequest("store", true, true, null))"}},
        {S::kMetadataText, {R"(_brlSendMetadataRequest("main_menu"))"}},
        {S::kCustomEventText, {R"(_brlReportCustomEvent("{"path":"menu/play","runs":"3"}"))"}},
        {S::kUnregisterText, {"_brlUnregisterForPushNotifications()"}},
        {S::kPushOffText,
         {"_brlSetShouldOpenContentRequestsFromPushNotifications(false)",
          "_brlSetShouldOpenUrlsFromPushNotifications(false)"}},
    };
    for (const Press& press : presses)
    {
        RecordingEntryTable::ClearCalls();
        // Fatal, because the calls say nothing about a button that was not found.
        ASSERT_TRUE(pluginkit::ClickButton(screen, press.button)) << press.button;
        EXPECT_EQ(RecordingEntryTable::Calls(), press.calls) << press.button;
    }
    // The token and secret are never drawn: the sample's come from the configuration, and a set one stays off
    // the screen too.
    screen->appToken = Text("token-123");
    // Set after init has already gone out, so these values matter to the drawing alone. Each text
    // on the screen is searched for both.
    screen->appSecret = Text("secret-456");
    for (const std::string& text : drawnTexts())
    {
        EXPECT_EQ(text.find("token-123"), std::string::npos) << text;
        EXPECT_EQ(text.find("secret-456"), std::string::npos) << text;
    }
}
