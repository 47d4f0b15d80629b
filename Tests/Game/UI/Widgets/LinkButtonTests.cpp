// The link and service buttons through the real player loop over level 0: which link fits the device, what a
// click asks of the platform (the store's product page, an address to open, the in-game web view, the ads
// service's content, the game network's views), which addresses are refused, the sign-in and its shake, and
// the language switch. Every platform call is recorded by the test's own natives and the stand-ins' call log;
// nothing leaves the process.

#include "Game/Flow/LanguageManager.h"
#include "Game/Flow/ThemeItems.h"
#include "Game/Plugins/StoreKitBinding.h"
#include "Game/Progress/ProgressTexts.h"
#include "Game/Progress/Social/SocialManagerImplementations.h"
#include "Game/Tween/GoTweenProperties.h"
#include "Game/Tween/TweenRunner.h"
#include "Game/UI/Widgets/LinkButtons.h"
#include "Game/World/Terrain/StandIns/StandInCallLog.h"
#include "Platform/Device/DeviceInfo.h"
#include "Runtime/Input/DeviceInformation.h"
#include "Tests/Game/Flow/FlowTestSupport.h"
#include "Tests/Game/Flow/RecordingAnalytics.h"
#include "Tests/Game/Plugins/GameNetwork/GameCenterRecording.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
namespace api = ZorvaEngine;

// Clicks the front end's buttons and compares what they asked of the platform with what the test's
// recorders wrote down. SetUp puts recording functions in place of the native calls and empties
// the logs, a test builds a button and sends it the click message, and the strings left in the
// lists are the result. The sign-in tests add a second half: the click sends a request, the test
// plays the network's answer, and the button reacts to that. The lists are global because the
// natives are plain functions without a context argument, so they have to be cleared between
// cases.
std::vector<std::string> g_OpenedUrls;
std::vector<std::string> g_StorePages;
// The device-utilities plugin's web pages: "<address> <showControls>".
std::vector<std::string> g_WebPages;

// Copies the characters, so the record does not depend on how long the caller's string lives.
void RecordOpenedUrl(const char* url)
{
    g_OpenedUrls.emplace_back(url);
}

void RecordStorePage(const char* productId)
{
    g_StorePages.emplace_back(productId);
}

void RecordWebPage(const char* url, bool showControls)
{
    g_WebPages.push_back(std::string(url) + (showControls ? " true" : " false"));
}

// The ads plugin's content requests: "<placement> <overlay> <animate> <dimensions>".
std::vector<std::string> g_ContentRequests;

// A null dimensions pointer is written as the word "null", since appending a null pointer to a
// std::string is undefined. Placement "more_games" with both flags set and no dimensions gives
// "more_games true true null".
void RecordContentRequest(const char* placement, bool overlay, bool animate, const char* dimensions)
{
    g_ContentRequests.push_back(std::string(placement) + (overlay ? " true" : " false") +
                                (animate ? " true " : " false ") + (dimensions != nullptr ? dimensions : "null"));
}

// Plain values from which Links makes the managed objects. Kind 0 is the link for any device and
// kind 1 the one that fits the device under test; other values match neither.
struct LinkEntry
{
    const char* url;
    const char* productId;
    int32_t kind;
};

class LinkButtonTest : public FlowPlayerTest
{
  protected:
    // The recorders are installed after the base has started the player, and a fatal failure there
    // ends the set-up early. The system version starts at 7.1, new enough for the in-game store
    // page, so only tests about older systems need to change it.
    void SetUp() override
    {
        FlowPlayerTest::SetUp();
        if (HasFatalFailure())
            return;
        g_OpenedUrls.clear();
        g_StorePages.clear();
        StandInCallLog::Clear();
        GameCenterScript::Reset();
        RecordingAnalyticsSink::Install();
        GetPlayerShellServices().openURL = &RecordOpenedUrl;
        scripthost::AddInternalCall(StoreKitBinding::kDisplayStoreEntryPoint,
                                    reinterpret_cast<scripthost::InternalCallFunction>(&RecordStorePage));
        scripthost::AddInternalCall("_pellucetShowWebPage",
                                    reinterpret_cast<scripthost::InternalCallFunction>(&RecordWebPage));
        g_WebPages.clear();
        scripthost::AddInternalCall("_brlSendContentRequest",
                                    reinterpret_cast<scripthost::InternalCallFunction>(&RecordContentRequest));
        g_ContentRequests.clear();
        SetSystemVersion("7.1");
    }
    // The device settings point at a member of this fixture, so they are taken away before it is
    // destroyed. The cached device information is dropped as well, or the next test would still
    // see this one's version. Both happen before the base shuts the player down.
    void TearDown() override
    {
        GameCenterScript::Reset();
        SetDeviceSettings(nullptr);
        ResetDeviceInformationCache();
        FlowPlayerTest::TearDown();
    }

    // The device reports "iPhone OS <version>" as its operating system.
    void SetSystemVersion(const char* version)
    {
        m_Device.systemName = "iPhone OS";
        m_Device.systemVersion = version;
        SetDeviceSettings(&m_Device);
        // Device information is cached once read; without the reset, a loop over several versions
        // would keep seeing the first.
        ResetDeviceInformationCache();
    }

    // An empty list gives an array of length zero, which is a different case from a button whose
    // links were never set.
    static scripthost::ArrayOf<StoreLink*>* Links(const std::vector<LinkEntry>& entries)
    {
        auto* links =
            scripthost::NewArrayOf<StoreLink*>(&scripthost::ClassOf<StoreLink>(), static_cast<int32_t>(entries.size()));
        for (size_t i = 0; i < entries.size(); ++i)
            (*links)[static_cast<int32_t>(i)] =
                StoreLink::Create(entries[i].url, entries[i].productId, entries[i].kind);
        return links;
    }
    // The links are assigned after the component exists, which is early enough because the tests
    // look at them only on a click or a direct FindLink.
    template <class T> static T* Button(const char* name, const std::vector<LinkEntry>& entries)
    {
        T* button = NewBehaviour<T>(name);
        button->links = Links(entries);
        return button;
    }
    // The toolkit's click notification, as a released touch sends it.
    static void Click(api::MonoBehaviour* button)
    {
        // The message is sent by name and needs no receiver, so the click runs the button's own
        // handler without the test knowing its type.
        button->get_gameObject()->SendMessage(flowtext::Str("OnActivated"), nullptr, api::DontRequireReceiver);
    }
    static std::vector<std::string> CallsStartingWith(const std::string& prefix)
    {
        return StandInCallLog::StartingWith(prefix);
    }

    DeviceSettings m_Device;
};

TEST_F(LinkButtonTest, TheLinkForThisDeviceIsThisStoresThenTheAnyDeviceLinkThenTheFirst)
{
    struct Case
    {
        std::vector<int32_t> kinds;
        int expected; // index of the chosen link, -1 for none
    };
    // Each row is a list of kinds and the index expected from it. {2, 0, 1} gives 2 because kind 1
    // wins wherever it stands, {0, 1, 1} gives 1 because the first of two equals is taken, {3, 0,
    // 0} falls back to the first kind 0, and {2} to the first link of any kind.
    const Case cases[] = {
        {{2, 0, 1}, 2}, {{2, 0}, 1}, {{2}, 0}, {{0, 1, 1}, 1}, {{3, 0, 0}, 1}, {{}, -1},
    };
    for (const Case& c : cases)
    {
        std::vector<LinkEntry> entries;
        for (int32_t kind : c.kinds)
            entries.push_back({"https://example.test/", "", kind});
        LinkButton* button = Button<LinkButton>("Links", entries);
        StoreLink* chosen = button->FindLink();
        EXPECT_EQ(chosen, c.expected < 0 ? nullptr : (*button->links)[c.expected]) << c.kinds.size();
    }
    // Here the links array itself is missing, not merely empty, and the answer must be null as
    // well.
    LinkButton* none = NewBehaviour<LinkButton>("No Links");
    EXPECT_EQ(none->FindLink(), nullptr);
    EXPECT_TRUE(LinkButton::IsDefaultLink(StoreLink::Create("", "", 0)));
    EXPECT_FALSE(LinkButton::IsDefaultLink(StoreLink::Create("", "", 1)));
}

TEST_F(LinkButtonTest, AStoreLinkWithAProductIdShowsTheStorePageInTheGameFromSystemSixElseOpensItsAddress)
{
    const char* const kStoreUrl = "itms-apps://itunes.apple.com/app/id42";
    struct Case
    {
        const char* systemVersion;
        const char* productId;
        bool inGame;
    };
    // 5.1 and 6.0 lie on either side of the limit, and 8.4.1 shows that a third part does no harm.
    // A missing product id or a version that is not a number, such as "beta", falls back to
    // opening the address.
    const Case cases[] = {
        {"5.1", "42", false}, {"6.0", "42", true}, {"8.4.1", "42", true}, {"7.1", "", false}, {"beta", "42", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.systemVersion);
        SetSystemVersion(c.systemVersion);
        // The logs are emptied for each row, since the checks below compare whole lists and would
        // otherwise see earlier clicks.
        g_OpenedUrls.clear();
        g_StorePages.clear();
        StandInCallLog::Clear();
        // The any-device link comes first in the list, so the store address can only come from
        // choosing by kind and not by position.
        LinkButton* button =
            Button<LinkButton>("Store Button", {{"https://web.test/", "", 0}, {kStoreUrl, c.productId, 1}});
        Click(button);
        EXPECT_EQ(g_StorePages, c.inGame ? std::vector<std::string>{"42"} : std::vector<std::string>{});
        EXPECT_EQ(g_OpenedUrls, c.inGame ? std::vector<std::string>{} : std::vector<std::string>{kStoreUrl});
        // One report is expected on either path, carrying the object's name "Store Button".
        EXPECT_EQ(CallsStartingWith("Analytics.Report"),
                  (std::vector<std::string>{"Analytics.Report Store Button 1 1 Menu Link Opened"}));
    }
}

TEST_F(LinkButtonTest, AWebLinkButtonOpensItsAddressInTheWebViewWithoutControlsEvenForAStoreLink)
{
    // The chosen link has a product id and the system is 7.1, so a plain link button would show
    // the store page here; the web button must ignore the id.
    WebLinkButton* button =
        Button<WebLinkButton>("News Button", {{"https://web.test/", "", 0}, {"https://store.test/app", "42", 1}});
    Click(button);
    EXPECT_EQ(g_WebPages, (std::vector<std::string>{"https://store.test/app false"}));
    EXPECT_TRUE(g_OpenedUrls.empty());
    EXPECT_TRUE(g_StorePages.empty());
    EXPECT_EQ(CallsStartingWith("Analytics.Report").size(), 1u);
}

TEST_F(LinkButtonTest, WithoutAUsableLinkNothingOpensAndNothingIsReported)
{
    Click(NewBehaviour<LinkButton>("No Links"));
    // The product id alone is not enough: with an empty address the click stops, even on a system
    // that could show the store page.
    Click(Button<LinkButton>("Empty Address", {{"", "42", 1}}));
    Click(Button<WebLinkButton>("Empty Web Address", {{"", "", 0}}));
    EXPECT_TRUE(g_OpenedUrls.empty());
    EXPECT_TRUE(g_StorePages.empty());
    // The whole call log is checked, not just the opened addresses, so a report for a click that
    // did nothing would fail too.
    EXPECT_TRUE(StandInCallLog::Calls().empty());
}

// Scene data names the addresses: only web and store addresses reach the platform, whatever else a scene or
// bundle carries is logged and dropped.
TEST_F(LinkButtonTest, OnlyWebAndStoreAddressesAreHandedToThePlatform)
{
    struct Case
    {
        const char* url;
        bool opens;
    };
    // The scheme is compared without regard to case and as a whole: "HTTPS:" passes, while
    // "https-evil:" and "itms:" do not, though each resembles an accepted one. A leading blank or
    // an empty scheme is refused too.
    const Case cases[] = {
        {"http://web.test/", true},       {"HTTPS://web.test/a?b=c", true}, {"itms-apps://store.test/id1", true},
        {"javascript:alert(1)", false},   {"file:///etc/passwd", false},    {"tel:+15555550100", false},
        {"sms:5555550100", false},        {"web.test/no-scheme", false},    {" https://web.test/", false},
        {"https-evil://web.test", false}, {"://web.test", false},           {"itms://store.test/id1", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.url);
        g_OpenedUrls.clear();
        StandInCallLog::Clear();
        g_WebPages.clear();
        // The console keeps its messages from row to row, so refusals are counted from here.
        const size_t refusals = ConsoleCount(GameConstants::kRefusedLinkMessage);
        Click(Button<LinkButton>("Link", {{c.url, "", 0}}));
        Click(Button<WebLinkButton>("Web Link", {{c.url, "", 0}}));
        EXPECT_EQ(g_OpenedUrls, c.opens ? std::vector<std::string>{c.url} : std::vector<std::string>{});
        EXPECT_EQ(g_WebPages.size(), c.opens ? 1u : 0u);
        // Both kinds of button apply the rule and each logs its own refusal, hence two messages
        // for one refused address.
        EXPECT_EQ(ConsoleCount(GameConstants::kRefusedLinkMessage) - refusals, c.opens ? 0u : 2u);
        // The test function must agree with what the buttons did for the same address.
        EXPECT_EQ(LinkButton::IsOpenableAddress(c.url), c.opens);
    }
}

TEST_F(LinkButtonTest, AContentButtonAsksForItsPlacementShownAtOnceAndAnimatedWithoutDimensions)
{
    auto* button = NewBehaviour<ContentButton>("More Games Button");
    button->placement = flowtext::Str("more_games");
    Click(button);
    // The last word is "null" because the button passes no dimensions, which the recorder writes
    // out.
    EXPECT_EQ(g_ContentRequests, std::vector<std::string>{"more_games true true null"});
}

TEST_F(LinkButtonTest, ALanguageButtonSwitchesTheStringTablesToItsLanguage)
{
    LanguageManager* language = LanguageManager::Instance;
    ASSERT_TRUE(IsLive(language));
    auto* button = NewBehaviour<LanguageButton>("French Button");
    // A new button already names the default language; the test then picks another, so the table
    // has to change.
    EXPECT_EQ(flowtext::Utf8(button->language), GameConstants::kDefaultLanguage);
    button->language = flowtext::Str("French");
    Click(button);
    EXPECT_EQ(NameOf(language->table), "French");
    // The choice is also stored in the preferences, not just applied to the running tables.
    EXPECT_EQ(flowtext::Utf8(api::PlayerPrefs::GetString(flowtext::Str(GameConstants::kLanguagePreferenceKey))),
              "French");
    // Without the language manager nothing happens.
    api::Object::DestroyImmediate(language->get_gameObject());
    auto* english = NewBehaviour<LanguageButton>("English Button");
    Click(english);
    EXPECT_FALSE(IsLive(LanguageManager::Instance));
}

// Adds a live social manager whose first sign-in has already been refused, so that each test
// starts signed out with an empty call log.
class SignInButtonTest : public LinkButtonTest
{
  protected:
    void SetUp() override
    {
        LinkButtonTest::SetUp();
        if (HasFatalFailure())
            return;
        // A social manager of the game network of its own, whose silent sign-in at start was refused.
        m_Social = NewBehaviour<GameNetworkSocialManager>("Social Manager");
        // The manager sends its own sign-in request when it starts, so a frame has to run before
        // the refusal can be played. The decline count and the recorded calls are cleared after
        // that, leaving only what the clicks cause.
        Frame();
        ASSERT_EQ(SocialManager::Live(), m_Social);
        GameCenterScript::AnswerAuthenticated(false, "refused");
        ForgetDeclines();
        Binding::Calls().clear();
    }
    void TearDown() override
    {
        ForgetDeclines();
        LinkButtonTest::TearDown();
    }
    using Binding = GameCenterScript;
    // The count is kept in the preferences and would outlast the test, so it is deleted at both
    // ends.
    static void ForgetDeclines()
    {
        api::PlayerPrefs::DeleteKey(flowtext::Str(Tumblecrest::ProgressTexts::kSignInDeclineCountKey));
    }
    static std::vector<std::string> BindingCalls(const std::string& prefix)
    {
        std::vector<std::string> found;
        // A match must be at position 0, so "show" finds both showAchievements and
        // showLeaderboardWithTimeScope but no call that merely contains the word.
        for (const std::string& call : Binding::Calls())
            if (call.rfind(prefix, 0) == 0)
                found.push_back(call);
        return found;
    }
    GameNetworkSocialManager* m_Social = nullptr;
    // The tweens of the runner that move the object's transform.
    static std::vector<GoTween*> TweensOn(api::MonoBehaviour* button)
    {
        std::vector<GoTween*> found;
        // The runner holds tweens of every object and kind; the cast drops those that are not
        // single tweens, and the target comparison drops those of other objects.
        for (AbstractGoTween* tween : TweenRunner::GetTweens())
            if (auto* single = dynamic_cast<GoTween*>(tween);
                single != nullptr && single->GetTarget() == button->get_transform())
                found.push_back(single);
        return found;
    }
    // Euler angles are read as 0 to 360, so a small turn to the negative side appears as a large
    // number. Taking off 360 above 180 makes 350 into -10, which can be compared with the shake's
    // limit.
    static float RollOf(api::MonoBehaviour* button)
    {
        const float z = button->get_transform()->get_eulerAngles().z;
        return z > 180.0f ? z - 360.0f : z;
    }
};

TEST_F(SignInButtonTest, AFailedSignInShakesTheButtonAboutItsViewAxisForThreeTenthsAndUnregistersTheHandler)
{
    auto* button = NewBehaviour<AchievementsButton>("Achievements Button");
    Click(button);
    EXPECT_TRUE(button->IsWaitingForSignIn());
    // A second click before the result asks again but adds no second handler.
    Click(button);
    // A second click while the sign-in is in flight adds nothing.
    EXPECT_EQ(Binding::Calls(), (std::vector<std::string>{"authenticateLocalPlayer"}));
    Binding::AnswerAuthenticated(false, "refused");
    EXPECT_FALSE(button->IsWaitingForSignIn());
    EXPECT_TRUE(BindingCalls("show").empty());
    const std::vector<GoTween*> shakes = TweensOn(button);
    // Two clicks came before the one answer; a handler registered by each would have left two
    // tweens here.
    ASSERT_EQ(shakes.size(), 1u) << "one result, one handler, one shake";
    EXPECT_FLOAT_EQ(shakes[0]->GetDuration(), 0.3f);
    ASSERT_EQ(shakes[0]->AllTweenProperties().size(), 1u);
    auto* shake = dynamic_cast<GoShakeProperty*>(shakes[0]->AllTweenProperties()[0]);
    ASSERT_NE(shake, nullptr);
    EXPECT_EQ(shake->shakeFlags, 4);
    EXPECT_EQ(shake->frameModulus, 1);
    EXPECT_FALSE(shake->useLocal);
    EXPECT_FLOAT_EQ(shake->configuredEndValue.x, 0.0f);
    EXPECT_FLOAT_EQ(shake->configuredEndValue.y, 0.0f);
    // Only the third axis has an amplitude, which is why the frames below expect x and y to stay
    // at zero.
    EXPECT_FLOAT_EQ(shake->configuredEndValue.z, 25.0f);

    // While it runs the button turns about its view axis only, within 25 degrees; then it is at rest again.
    bool turned = false;
    // Five frames of 0.05 seconds reach 0.25, still inside the 0.3 second shake.
    for (int i = 0; i < 5; ++i)
    {
        Frame(0.05);
        const api::Vector3 angles = button->get_transform()->get_eulerAngles();
        EXPECT_NEAR(angles.x, 0.0f, 1e-3f);
        EXPECT_NEAR(angles.y, 0.0f, 1e-3f);
        EXPECT_LE(std::abs(RollOf(button)), 25.0f + 1e-3f);
        // One turned frame is enough, since a single shake step may happen to land close to zero.
        turned = turned || std::abs(RollOf(button)) > 1e-3f;
    }
    EXPECT_TRUE(turned);
    // Takes the total to about 0.55 seconds, well past the end of the shake, so the button must be
    // back at its resting angle.
    RunFor(0.3);
    EXPECT_NEAR(RollOf(button), 0.0f, 1e-3f);
    // The result came once: a later one reaches no handler.
    Binding::AnswerAuthenticated(false, "refused");
    // The first shake has ended and left the runner, so any tween found now would come from a
    // handler that was not removed.
    EXPECT_TRUE(TweensOn(button).empty());
}

TEST_F(SignInButtonTest, WhenSignedInOneClickOpensTheViewAtOnce)
{
    // Signed in before the click, so the view opens from the click itself and no answer has to be
    // played.
    Binding::SetAuthenticated(true);
    auto* achievements = NewBehaviour<AchievementsButton>("Achievements Button");
    Click(achievements);
    EXPECT_EQ(BindingCalls("show"), (std::vector<std::string>{"showAchievements"}));
    EXPECT_FALSE(achievements->IsWaitingForSignIn());

    // The leaderboard of the applied theme, or the default board without one.
    auto* leaderboard = NewBehaviour<LeaderboardButton>("Leaderboard Button");
    // With no theme the board id is empty, which is why the first expected call ends in a blank
    // after the 2.
    ThemeItem::Current = nullptr;
    Click(leaderboard);
    auto* theme = NewBehaviour<ThemeItem>("Theme");
    theme->leaderboardId = flowtext::Str("slope.night");
    // The same button is clicked again after the theme changes, so the board id has to be looked
    // up on each click and not kept from the first.
    ThemeItem::Current = theme;
    Click(leaderboard);
    EXPECT_EQ(
        BindingCalls("showLeaderboard"),
        (std::vector<std::string>{"showLeaderboardWithTimeScope 2 ", "showLeaderboardWithTimeScope 2 slope.night"}));
    EXPECT_FALSE(leaderboard->IsWaitingForSignIn());
    EXPECT_TRUE(BindingCalls("authenticate").empty()) << "no platform sign-in while signed in";
}

TEST_F(SignInButtonTest, AResultAfterTheClickOpensTheLeaderboardOnceAndWithoutTheServiceNothingHappens)
{
    auto* leaderboard = NewBehaviour<LeaderboardButton>("Leaderboard Button");
    Click(leaderboard);
    Click(leaderboard);
    // Both clicks wait on the same sign-in, so one successful answer opens the leaderboard once.
    Binding::AnswerAuthenticated(true);
    EXPECT_EQ(BindingCalls("show"), (std::vector<std::string>{"showLeaderboardWithTimeScope 2 "}));
    // A button that went away takes its handler with it.
    Binding::SetAuthenticated(false);
    auto* gone = NewBehaviour<AchievementsButton>("Gone");
    Click(gone);
    // Destroyed while it still waits. The successful answer that follows must not reach it, so the
    // number of views stays at the one from before.
    api::Object::DestroyImmediate(gone->get_gameObject());
    Binding::AnswerAuthenticated(true);
    EXPECT_EQ(BindingCalls("show").size(), 1u);

    // With the social manager gone there is nothing to ask. The log is emptied first, so the click
    // must leave no call at all, and the button must not start waiting for an answer that cannot
    // come.
    api::Object::DestroyImmediate(m_Social->get_gameObject());
    Binding::Calls().clear();
    Click(leaderboard);
    EXPECT_TRUE(Binding::Calls().empty());
    EXPECT_FALSE(leaderboard->IsWaitingForSignIn());
}
} // namespace
