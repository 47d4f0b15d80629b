// The ads SDK's fake: requests wait for init, preloaded requests are used once, every answer goes out as the
// manager's messages in order, push notifications open only web addresses, and the credentials reach no log
// line and no message.

#include "Platform/Ads/BrandrelEntryPoints.h"
#include "Platform/Ads/BrandrelService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// Runs the ads service through its plain entry points and records what comes out: manager
// messages, log lines and opened addresses, each in its own global list. The fixture installs the
// recorders, resets the one shared service with known settings before a test, and undoes both
// afterwards. A test then makes calls in the order a game would, mostly init first, and compares
// the lists with the exact expected texts and their order.
std::vector<std::string> g_Messages;
std::vector<std::string> g_Lines;
std::vector<std::string> g_Opened;

// The sinks are plain function pointers that carry no state, which is why the recorders write to
// globals.
void RecordMessage(const char* object, const char* method, const char* text)
{
    // Gives one line such as "BrandrelManager.contentRequestLoaded menu". A message with empty
    // text keeps the blank at its end, and expected texts have to include it.
    g_Messages.push_back(std::string(object) + "." + method + " " + text);
}

void RecordLine(const char* line)
{
    g_Lines.emplace_back(line);
}

void RecordOpened(const char* url)
{
    g_Opened.emplace_back(url);
}

// Distinctive texts, so that finding either in a recorded line can only mean that a credential was
// shown.
constexpr const char* kToken = "token-8f3a";
constexpr const char* kSecret = "secret-71c2";

class BrandrelServiceTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The lists are globals and outlive a test, so each test has to start by emptying them.
        g_Messages.clear();
        g_Lines.clear();
        g_Opened.clear();
        brandrel::SetMessageSink(&RecordMessage);
        brandrel::SetLogSink(&RecordLine);
        brandrel::SetUrlOpener(&RecordOpened);
        brandrel::Settings settings;
        // These are the credentials init falls back on when it is given none.
        settings.configured = {kToken, kSecret};
        settings.placementsWithoutContent = {"empty"};
        settings.badgeCount = 3;
        // Comes after the sinks are in place, so anything the service reports from here on is
        // recorded.
        Service().Reset(settings);
    }
    void TearDown() override
    {
        // The sinks go first, so the reset cannot write into the lists any more. The service is a
        // single instance, and without the reset the next user would inherit this test's settings.
        brandrel::SetMessageSink(nullptr);
        brandrel::SetLogSink(nullptr);
        brandrel::SetUrlOpener(nullptr);
        Service().Reset();
    }
    static brandrel::Service& Service() { return brandrel::Service::Get(); }
    // No line and no message holds either credential.
    static void ExpectNoCredentialsShown()
    {
        for (const std::vector<std::string>* texts : {&g_Lines, &g_Messages})
            for (const std::string& text : *texts)
            {
                EXPECT_EQ(text.find(kToken), std::string::npos) << text;
                EXPECT_EQ(text.find(kSecret), std::string::npos) << text;
            }
    }
};

TEST_F(BrandrelServiceTest, RequestsBeforeInitAreRefusedWithTheLineAndTheOptOutNeedsNoInit)
{
    _brlRequestAppOpen();
    _brlSendContentRequest("menu", true, true, nullptr);
    _brlPreloadContentRequest("menu", nullptr);
    _brlSendMetadataRequest("menu");
    _brlReportCustomEvent(nullptr);
    _brlSendContentRequestWithContentUnitID("c", "m", true, true, nullptr);
    EXPECT_TRUE(g_Messages.empty());
    // Six calls, six lines: every refused call logs once, whatever its arguments, and sends no
    // message.
    ASSERT_EQ(g_Lines.size(), 6u);
    for (const std::string& line : g_Lines)
        EXPECT_NE(line.find(brandrel::kInitRequiredMessage), std::string::npos) << line;
    EXPECT_TRUE(Service().GetSentRequests().empty());

    EXPECT_FALSE(_brlGetOptOutStatus());
    _brlSetOptOutStatus(true);
    EXPECT_TRUE(_brlGetOptOutStatus());
    char* version = _brlGetPluginVersion();
    EXPECT_STREQ(version, brandrel::kPluginVersion);
    // The version comes back as a heap copy that the caller owns and releases with free.
    std::free(version);
}

TEST_F(BrandrelServiceTest, InitWithEmptyTextsTakesTheConfiguredCredentialsAndRequestsAreAnswered)
{
    _brlInit("", "");
    ASSERT_TRUE(Service().IsInitialized());
    _brlRequestAppOpen();
    _brlSendContentRequest("menu", true, false, R"({"level":"3","n":4})");
    // "[1]" is valid JSON but no object, so the request goes out with its dimensions left empty.
    _brlSendContentRequest("empty", false, true, "[1]");
    _brlSendMetadataRequest("menu");
    _brlReportCustomEvent(R"({"k":"v"})");
    // An event that cannot be parsed is dropped: it gives no message, neither success nor failure,
    // just the log line counted below.
    _brlReportCustomEvent("not json");
    // Content that shows goes through loaded, will display and did display. A placement without
    // content is also reported as loaded, but is dismissed straight away.
    EXPECT_EQ(g_Messages,
              (std::vector<std::string>{
                  "BrandrelManager.openRequestSucceeded {}",
                  "BrandrelManager.contentRequestLoaded menu",
                  "BrandrelManager.contentWillDisplay menu",
                  "BrandrelManager.contentDidDisplay menu",
                  "BrandrelManager.contentRequestLoaded empty",
                  R"(BrandrelManager.contentDismissed {"dismissType":"NoContentTriggeredDismiss","placement":"empty"})",
                  R"(BrandrelManager.metadataRequestSucceeded {"notification":{"type":"badge","value":3}})",
                  "BrandrelManager.reportCustomEventSucceeded ",
              }));
    const std::vector<brandrel::SentRequest> sent = Service().GetSentRequests();
    // The list holds content requests; the open and metadata requests made in between do not
    // appear in it.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].dimensions, R"({"level":"3","n":4})");
    EXPECT_FALSE(sent[0].shouldAnimate);
    EXPECT_EQ(sent[1].dimensions, "") << "dimensions that are no object are ignored";
    EXPECT_EQ(Service().GetReportedEvents(), std::vector<std::string>{R"({"k":"v"})"});
    EXPECT_EQ(
        std::count(g_Lines.begin(), g_Lines.end(), std::string("Brandrel: ") + brandrel::kCustomEventDroppedMessage),
        1);

    // The shown content stays until it is dismissed.
    g_Messages.clear();
    // One entry, for "menu": the "empty" placement was dismissed before anything was shown.
    ASSERT_EQ(Service().GetShownContent().size(), 1u);
    EXPECT_TRUE(Service().DismissContent());
    // With nothing left on show, a second dismissal returns false; the single message below shows
    // that it also sends nothing.
    EXPECT_FALSE(Service().DismissContent());
    EXPECT_EQ(
        g_Messages,
        std::vector<std::string>{
            R"(BrandrelManager.contentDismissed {"dismissType":"NativeCloseButtonTriggeredDismiss","placement":"menu"})"});
    // Checked at the end, when init and each kind of answer have had their chance to write a text.
    ExpectNoCredentialsShown();
}

TEST_F(BrandrelServiceTest, APreloadedRequestIsUsedOnceAndTheNextRequestIsNew)
{
    _brlInit(kToken, kSecret);
    _brlPreloadContentRequest("shop", R"({"a":1})");
    _brlPreloadContentRequest("empty", nullptr);
    // "empty" has no content, so its preload fails and it is not kept.
    EXPECT_EQ(Service().GetPreloadedPlacements(), std::vector<std::string>{"shop"});
    // Takes up the preloaded request. The null dimensions given here do not replace those stored
    // with the preload.
    _brlSendContentRequest("shop", true, true, nullptr);
    // The preload is used up by the first send, so the second one has to make a request of its own
    // with a new id.
    EXPECT_TRUE(Service().GetPreloadedPlacements().empty());
    _brlSendContentRequest("shop", true, true, nullptr);
    const std::vector<brandrel::SentRequest> sent = Service().GetSentRequests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_TRUE(sent[0].fromPreload);
    EXPECT_EQ(sent[0].dimensions, R"({"a":1})") << "the preloaded request keeps its dimensions";
    EXPECT_FALSE(sent[1].fromPreload);
    EXPECT_NE(sent[0].id, sent[1].id);
    EXPECT_EQ(g_Messages[0], "BrandrelManager.contentPreloadSucceeded shop");
    EXPECT_EQ(g_Messages[1],
              R"(BrandrelManager.contentPreloadFailed {"error":"no content for the placement","placement":"empty"})");
    ExpectNoCredentialsShown();
}

TEST_F(BrandrelServiceTest, WithCampaignsNamedOnlyTheirPlacementsShowContent)
{
    brandrel::Settings settings;
    settings.configured = {kToken, kSecret};
    settings.placementsWithContent = {"more_games"};
    // Replaces the settings from SetUp, so the list of placements without content is empty here
    // and the named campaigns alone decide.
    Service().Reset(settings);
    // Null texts are treated like empty ones, and the configured credentials are used.
    _brlInit(nullptr, nullptr);
    _brlSendContentRequest("main_menu", true, true, nullptr);
    _brlSendContentRequest("more_games", true, true, nullptr);
    ASSERT_EQ(Service().GetShownContent().size(), 1u);
    EXPECT_EQ(Service().GetShownContent()[0].placement, "more_games");
    // Index 0 is the loaded message for "main_menu", so its dismissal is at index 1.
    EXPECT_EQ(
        g_Messages[1],
        R"(BrandrelManager.contentDismissed {"dismissType":"NoContentTriggeredDismiss","placement":"main_menu"})");
}

TEST_F(BrandrelServiceTest, WithoutCredentialsAPlacementWithContentShowsTheNoticeOnceAndItsCloseSendsNothing)
{
    brandrel::Settings settings;
    settings.placementsWithContent = {"more_games"};
    Service().Reset(settings);
    // Neither the call nor the settings hold credentials, so the service stays uninitialized.
    _brlInit("", "");
    ASSERT_FALSE(Service().IsInitialized());
    _brlSendContentRequest("main_menu", true, true, nullptr);
    EXPECT_TRUE(Service().GetShownContent().empty()) << "a placement without content shows nothing";
    _brlSendContentRequest("more_games", true, true, nullptr);
    _brlSendContentRequest("more_games", true, true, nullptr);
    const std::vector<brandrel::ShownContent> shown = Service().GetShownContent();
    ASSERT_EQ(shown.size(), 1u) << "a second tap adds no second notice";
    EXPECT_TRUE(shown[0].notice);
    EXPECT_EQ(shown[0].placement, "more_games");
    // No request was sent for the notice, so it has no id to carry.
    EXPECT_EQ(shown[0].requestId, 0);
    EXPECT_TRUE(Service().GetSentRequests().empty());
    // Closing the notice counts as a dismissal and returns true, but unlike closing real content
    // it sends no message.
    EXPECT_TRUE(Service().DismissContent());
    EXPECT_TRUE(Service().GetShownContent().empty());
    EXPECT_TRUE(g_Messages.empty()) << "the game never heard of the notice";
    // Four calls have been made, init and three content requests, and four lines are expected, so
    // the repeated tap is logged too although it shows nothing new.
    EXPECT_EQ(g_Lines.size(), 4u);

    // A notice still up when the service is set up goes, and the content shows in its place.
    _brlSendContentRequest("more_games", true, true, nullptr);
    ASSERT_EQ(Service().GetShownContent().size(), 1u);
    // Init removes the notice by itself; the content appears with the next request, not with this
    // call.
    _brlInit(kToken, kSecret);
    EXPECT_TRUE(Service().GetShownContent().empty());
    _brlSendContentRequest("more_games", true, true, nullptr);
    ASSERT_EQ(Service().GetShownContent().size(), 1u);
    EXPECT_FALSE(Service().GetShownContent()[0].notice);
}

TEST_F(BrandrelServiceTest, OfflineEveryRequestAnswersItsFailure)
{
    brandrel::Settings settings;
    settings.offline = true;
    Service().Reset(settings);
    // Init needs no connection: it succeeds offline, and the failures come with the requests.
    _brlInit(kToken, kSecret);
    _brlRequestAppOpen();
    _brlSendContentRequest("menu", true, true, nullptr);
    _brlPreloadContentRequest("menu", nullptr);
    _brlSendMetadataRequest("menu");
    _brlReportCustomEvent(nullptr);
    const std::string error = brandrel::kOfflineError;
    // Requests for a placement answer with JSON that names both the error and the placement, while
    // the others send the bare error text.
    EXPECT_EQ(g_Messages, (std::vector<std::string>{
                              "BrandrelManager.openRequestFailed " + error,
                              R"(BrandrelManager.contentRequestFailed {"error":")" + error + R"(","placement":"menu"})",
                              R"(BrandrelManager.contentPreloadFailed {"error":")" + error + R"(","placement":"menu"})",
                              "BrandrelManager.metadataRequestFailed " + error,
                              "BrandrelManager.reportCustomEventFailed " + error,
                          }));
}

TEST_F(BrandrelServiceTest, PushNotificationsOfferTheirContentOrAddressAndOpenOnlyWebAddresses)
{
    _brlInit(kToken, kSecret);
    Service().ReceivePushNotification(R"({"mi":17,"ci":"unit-4"})", false);
    // The number 17 arrives as the text "17". The content then opens under the fixed placement
    // name PushNotification and goes through the same three messages as a normal request.
    EXPECT_EQ(g_Messages,
              (std::vector<std::string>{
                  R"(BrandrelManager.pushNotificationWithContentReceived {"contentUnitID":"unit-4","messageID":"17"})",
                  "BrandrelManager.contentRequestLoaded PushNotification",
                  "BrandrelManager.contentWillDisplay PushNotification",
                  "BrandrelManager.contentDidDisplay PushNotification",
              }));
    _brlSetShouldOpenContentRequestsFromPushNotifications(false);
    g_Messages.clear();
    Service().ReceivePushNotification(R"({"mi":18,"ci":"unit-5"})", false);
    EXPECT_EQ(g_Messages.size(), 1u) << "announced, not opened";

    // The scheme is compared without regard to case, so "HTTP" is accepted, and it has to match as
    // a whole, so "httpx" is not, though it starts with "http".
    for (const char* url : {"https://tumblecrest.test/a", "HTTP://tumblecrest.test/b", "file:///etc/passwd",
                            "javascript:alert(1)", "tel:123", "httpx://x"})
        Service().ReceivePushNotification(std::string(R"({"url":")") + url + "\"}", false);
    EXPECT_EQ(g_Opened, (std::vector<std::string>{"https://tumblecrest.test/a", "HTTP://tumblecrest.test/b"}));
    EXPECT_EQ(Service().GetOpenedUrls(), g_Opened);
    // All six addresses are announced to the game, even the four that were not opened.
    EXPECT_EQ(std::count_if(g_Messages.begin(), g_Messages.end(),
                            [](const std::string& m)
                            { return m.find("pushNotificationWithUrlReceived") != std::string::npos; }),
              6);
    _brlSetShouldOpenUrlsFromPushNotifications(false);
    Service().ReceivePushNotification(R"({"url":"https://tumblecrest.test/c"})", false);
    // Still the two from before: with the option off, even a web address is not opened.
    EXPECT_EQ(g_Opened.size(), 2u);

    // A notification that launched the application waits for the device token.
    g_Messages.clear();
    Service().ReceivePushNotification(R"({"url":"https://tumblecrest.test/d"})", true);
    EXPECT_TRUE(g_Messages.empty());
    // The token's arrival releases the held notification, which is then announced once.
    Service().DeliverDeviceToken("00ff");
    EXPECT_EQ(g_Messages,
              std::vector<std::string>{"BrandrelManager.pushNotificationWithUrlReceived https://tumblecrest.test/d"});
    ExpectNoCredentialsShown();
}

TEST_F(BrandrelServiceTest, TheConfigurationComesFromTheEnvironmentElseTheSettingsFile)
{
    const std::filesystem::path library = std::filesystem::path(::testing::TempDir()) / "zorva-brandrel-library";
    // Removes what an interrupted run may have left, since the first check depends on there being
    // no file.
    std::filesystem::remove_all(library);
    // An output stream can create a file but not its folder, so the folder has to exist before the
    // settings are written.
    std::filesystem::create_directories(library / "Preferences");
    // Variables set on the machine running the tests would otherwise win over the file.
    unsetenv(brandrel::kTokenVariable);
    unsetenv(brandrel::kSecretVariable);
    std::string problem;
    EXPECT_FALSE(brandrel::CredentialsFromConfiguration(library.string(), &problem).Complete());
    EXPECT_TRUE(problem.empty()) << "no file is no problem";

    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // the next line reads it.
    std::ofstream(library / brandrel::kSettingsFileName) << R"({"appToken":"file-token","appSecret":"file-secret"})";
    brandrel::Credentials read = brandrel::CredentialsFromConfiguration(library.string(), &problem);
    EXPECT_EQ(read.appToken, "file-token");
    EXPECT_EQ(read.appSecret, "file-secret");

    setenv(brandrel::kTokenVariable, "env-token", 1);
    setenv(brandrel::kSecretVariable, "env-secret", 1);
    // The file still holds its own pair, so getting the other values shows that the environment
    // comes first.
    read = brandrel::CredentialsFromConfiguration(library.string(), &problem);
    EXPECT_EQ(read.appToken, "env-token");
    EXPECT_EQ(read.appSecret, "env-secret");
    // Cleared before the file is read again, as the variables would otherwise hide the incomplete
    // file, and they would also stay set for later tests in this process.
    unsetenv(brandrel::kTokenVariable);
    unsetenv(brandrel::kSecretVariable);

    // Opening the file for output empties it, so the secret written earlier is gone and just the
    // token is left.
    std::ofstream(library / brandrel::kSettingsFileName) << R"({"appToken":"only-token-xyz"})";
    EXPECT_FALSE(brandrel::CredentialsFromConfiguration(library.string(), &problem).Complete());
    // A missing file is normal and gives no problem text, but a file with half a pair does.
    EXPECT_FALSE(problem.empty());
    EXPECT_EQ(problem.find("only-token-xyz"), std::string::npos) << "the problem never shows the file's texts";
    std::filesystem::remove_all(library);
}
} // namespace
