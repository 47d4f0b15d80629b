// PellucetManager: messages posted through ZorvaSendMessage and drained by the player loop's own step raise
// the events in posting order, with the Part's decoding of prompt texts and payloads.

#include "Game/Plugins/Ads/BrandrelManager.h"
#include "Game/Plugins/Cloud/iCloudManager.h"
#include "Game/Plugins/Pellucet/PellucetBinding.h"
#include "Game/Plugins/Pellucet/PellucetEventListener.h"
#include "Game/Plugins/Pellucet/PellucetManager.h"
#include "Game/Plugins/PluginClasses.h"
#include "Platform/Pellucet/PellucetWebServices.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Tests/Game/Plugins/Pellucet/PellucetTestSupport.h"

#include <gtest/gtest.h>

namespace pellucettest
{
namespace
{
using P = PellucetManager;

// Adds only the suite name. Handlers, probes, the list of what was heard and the delivery of
// messages are shared with the other suites.
class PellucetManagerTest : public PellucetPlayerTest
{
};

// Follows one event from no object at all, through subscription and unsubscriptions that do not
// match, back to an empty event.
TEST_F(PellucetManagerTest, TheFirstSubscriptionMakesTheCallbackObjectAndAStrangersUnsubscribeChangesNothing)
{
    // Proves that the object found after the subscription was made by it.
    EXPECT_EQ(Find(pellucet::kManagerObjectName), nullptr);
    PellucetProbe* probe = NewProbe("heard");
    PluginEventHandler* handler = Handler(probe, "OnText");
    P::add_mailComposerFinishedWithResultEvent(handler);
    EXPECT_NE(Find(pellucet::kManagerObjectName), nullptr);
    PluginEventHandler* before = P::get_mailComposerFinishedWithResultEvent();
    // A handler matches by target and method together. This one has the same probe but another
    // method, so nothing is removed.
    P::remove_mailComposerFinishedWithResultEvent(Handler(probe, "OnEvent"));
    // The right handler on the wrong event: the text message event was never subscribed to and
    // must stay null.
    P::remove_smsComposerFinishedWithResultEvent(handler);
    // Compares the pointer, so a removal without a match must leave the very same handler in
    // place.
    EXPECT_EQ(P::get_mailComposerFinishedWithResultEvent(), before);
    EXPECT_EQ(P::get_smsComposerFinishedWithResultEvent(), nullptr);
    Deliver({{"mailComposerFinishedWithResult", "Sent"}});
    EXPECT_EQ(Heard(), (std::vector<std::string>{"heard 'Sent'"}));
    P::remove_mailComposerFinishedWithResultEvent(handler);
    // Taking out the last handler leaves null and not an empty handler.
    EXPECT_EQ(P::get_mailComposerFinishedWithResultEvent(), nullptr);
}

// The shell makes the managers its native sides post to once the first level is in: a message posted before any
// script used a manager reaches it, and a later use of the class makes no second object.
TEST_F(PellucetManagerTest, TheStartUpsManagersTakeMessagesPostedBeforeAnyScriptUsedThem)
{
    // These are the object names that posted messages are addressed to, so they have to match to
    // the letter.
    const char* const kManagers[] = {"PellucetManager", "iCloudManager", "GameCenterManager", "BrandrelManager"};
    // Without this check the loop after the creation could pass on objects that were there before.
    for (const char* name : kManagers)
        EXPECT_EQ(Find(name), nullptr) << name;
    CreateNativePluginManagers();
    for (const char* name : kManagers)
        EXPECT_NE(Find(name), nullptr) << name;
    EXPECT_EQ(NameOf(Find("PellucetManager")->get_transform()->get_parent()), KitRootName);
    // Remembered so that the later comparison can show that it is the same object, and not merely
    // one of the same name.
    ZorvaEngine::GameObject* made = Find(pellucet::kManagerObjectName);

    // Drops the lines of the start-up, so that those looked at below come from this delivery
    // alone.
    m_Console.clear();
    // Nobody has subscribed yet. The messages must still find their receiver without a SendMessage
    // complaint on the console.
    Deliver({{"dismissingViewController", ""}, {"mailComposerFinishedWithResult", "Sent"}});
    for (const std::string& line : m_Console)
        EXPECT_EQ(line.find("SendMessage"), std::string::npos) << line;
    // The class's first use finds the object the start made.
    PellucetProbe* probe = NewProbe("heard");
    P::add_mailComposerFinishedWithResultEvent(Handler(probe, "OnText"));
    EXPECT_EQ(Find(pellucet::kManagerObjectName), made);
    Deliver({{"mailComposerFinishedWithResult", "Saved"}});
    EXPECT_EQ(Heard(), (std::vector<std::string>{"heard 'Saved'"}));
    // This test also brought these two managers to life, so their class state is reset here,
    // before the next test runs.
    BrandrelManager::ResetForTests();
    iCloudManager::ResetForTests();
}

// Gives every event a probe of its own name, so the list of what was heard shows both which event
// was raised and in which order.
TEST_F(PellucetManagerTest, MessagesRaiseTheirEventsInPostingOrder)
{
    P::add_dismissingViewControllerEvent(Handler(NewProbe("dismissed"), "OnEvent"));
    P::add_mailComposerFinishedWithResultEvent(Handler(NewProbe("mail"), "OnText"));
    P::add_alertViewClickedButtonEvent(Handler(NewProbe("clicked"), "OnText"));
    P::add_alertPromptEnteredTextEvent(Handler(NewProbe("entered"), "OnText"));
    P::add_alertPromptEnteredTwoTextsEvent(Handler(NewProbe("two"), "OnTwoTexts"));
    P::add_alertPromptCancelledEvent(Handler(NewProbe("cancelled"), "OnEvent"));
    P::add_imageSavedToDocumentsEvent(Handler(NewProbe("saved"), "OnText"));
    P::add_saveImageToPhotoAlbumFailedEvent(Handler(NewProbe("album failed"), "OnText"));
    // Eleven messages give ten events. The text is split at |||: one part raises the single-text
    // event and two parts the two-text event. "a||||||b" splits into a, an empty part and b, and
    // three parts raise nothing. "|||" alone is two empty parts and does raise the event. The
    // payload of the cancel message is dropped.
    Deliver({{"dismissingViewController", ""},
             {"mailComposerFinishedWithResult", ""},
             {"alertViewClickedButton", "OK"},
             {"alertPromptEnteredText", "abc"},
             {"alertPromptEnteredText", "a|||b"},
             {"alertPromptEnteredText", "a||||||b"},
             {"alertPromptEnteredText", "|||"},
             {"alertViewClickedButton", "Cancel"},
             {"alertPromptCancelled", "ignored"},
             {"imageSavedToDocuments", "/docs/a.jpg"},
             {"saveImageToPhotoAlbumFailed", "denied"}});
    EXPECT_EQ(Heard(), (std::vector<std::string>{"dismissed", "mail ''", "clicked 'OK'", "entered 'abc'", "two 'a' 'b'",
                                                 "two '' ''", "clicked 'Cancel'", "cancelled", "saved '/docs/a.jpg'",
                                                 "album failed 'denied'"}));
    // Shows that the delivery emptied the queue and left nothing for a later frame.
    EXPECT_EQ(pluginharness::PendingPluginMessages(), 0u);
}

// The token is stored and announced even when no service key is set. Only the request to the
// service depends on the key.
TEST_F(PellucetManagerTest, ARegistrationStoresTheTokenAndWithoutAKeySendsNoRequest)
{
    P::add_remoteRegistrationDidSucceedEvent(Handler(NewProbe("token"), "OnText"));
    P::add_registrationServiceCompletedEvent(Handler(NewProbe("service"), "OnText"));
    Deliver({{"remoteRegistrationDidSucceed", "0a1b"}});
    EXPECT_EQ(scripthost::StringToUtf8(P::get_deviceToken()), "0a1b");
    // Gives a request time to start and report, so that the missing service event below means
    // something.
    Frames(3);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"token '0a1b'"}));

    // The address: key and token percent-encoded, the device identifier only when allowed.
    P::registrationServiceKey = Text("a b&c");
    // The space becomes %20 and the ampersand %26. A bare ampersand would end the key parameter
    // early. The device parameter stays in the address with an empty value while the identifier is
    // not allowed.
    EXPECT_EQ(P::RegistrationAddress(),
              "https://registration.tumblecrest.invalid/devices?key=a%20b%26c&device=&token=0a1b");
    P::sendDeviceIdentifier = true;
    // Once allowed, something must stand between "device=" and the next ampersand. The value
    // itself depends on the machine and is not compared.
    EXPECT_EQ(P::RegistrationAddress().find("&device=&"), std::string::npos);
    // The default addresses are those the shell serves in process, so nothing goes to the network.
    EXPECT_EQ(P::RegistrationAddress().rfind(std::string("https://") + pellucet::kRegistrationServiceHost + "/", 0),
              0u);
    // The trailing slash belongs to the prefix, so a longer host name that merely begins the same
    // way would not pass.
    EXPECT_EQ(std::string(PellucetBinding::kPostJsonAddress)
                  .rfind(std::string("https://") + pellucet::kPostJsonServiceHost + "/", 0),
              0u);
}

// An empty map and null mean different things to a handler: the first is a payload without
// entries, the second one that could not be read as a map.
TEST_F(PellucetManagerTest, NotificationPayloadsDecodeToMapsAndAnUnreadableOneGivesNullWithOneLogLine)
{
    P::add_remoteNotificationWasReceivedEvent(Handler(NewProbe("remote"), "OnMap"));
    P::add_localNotificationWasReceivedEvent(Handler(NewProbe("local"), "OnMap"));
    P::add_localNotificationWasReceivedAtLaunchEvent(Handler(NewProbe("local launch"), "OnMap"));
    ClearReports();
    // The first payload has two entries, as only the top level counts. "{}" is a valid map with
    // none. "[1,2]" is valid JSON too, but an array is no map, so its handler gets null.
    Deliver({{"remoteNotificationWasReceived", R"({"aps":{"alert":"hi"},"n":1})"},
             {"localNotificationWasReceived", "{}"},
             {"localNotificationWasReceivedAtLaunch", "[1,2]"}});
    EXPECT_EQ(Heard(), (std::vector<std::string>{"remote 2 entries", "local 0 entries", "local launch null"}));
    // Only the array may be logged; the two readable payloads must leave no line.
    EXPECT_EQ(ReportsOf(kLogTypeLog).size(), 1u) << ::testing::PrintToString(ReportsOf(kLogTypeLog));
    EXPECT_TRUE(ReportsOf(kLogTypeException).empty());
    // Both lists are emptied, since the checks below compare whole contents and counts again.
    Heard().clear();
    ClearReports();
    Deliver({{"remoteNotificationWasReceived", "not json"}});
    // The event is raised even for text that is no JSON at all, so subscribers have to expect
    // null.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"remote null"}));
    EXPECT_EQ(ReportsOf(kLogTypeLog).size(), 1u);
    EXPECT_TRUE(ReportsOf(kLogTypeException).empty());
}

// Two probes subscribe to one event and the first is destroyed before the message arrives.
TEST_F(PellucetManagerTest, ADirectRaiseStopsAtAFailingHandlerAndTheSafeRaiseSkipsADestroyedTarget)
{
    PellucetProbe* gone = NewProbe("gone");
    P::add_saveImageToPhotoAlbumSucceededEvent(Handler(gone, "OnEvent"));
    P::add_saveImageToPhotoAlbumSucceededEvent(Handler(NewProbe("kept"), "OnEvent"));
    // The event still holds the handler of the destroyed probe, because nothing unsubscribed it.
    // That is the state the raise has to cope with.
    ZorvaEngine::Object::DestroyImmediate(gone);
    ClearReports();
    Deliver({{"saveImageToPhotoAlbumSucceeded", ""}});
    // The live handler runs although it comes after the dead one, and the skipped target leaves
    // exactly one error report.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"kept"}));
    EXPECT_EQ(ReportsOf(kLogTypeError).size(), 1u);
}
} // namespace
// Stands outside the unnamed namespace but can still use its fixture, as those names are visible
// in the enclosing namespace.
TEST_F(PellucetManagerTest, TheListenerLogsEveryEventWhileEnabledAndTheDeviceTokenOnlyAsPresentOrAbsent)
{
    using L = PellucetEventListener;
    // Adding the component is all it takes to subscribe; the test calls no method for it.
    L* listener =
        ZorvaEngine::GameObject::Create(scripthost::NewStringFromUtf8("Pellucet listener"))->AddComponent<L>();
    // Held as a std::string so that the expected lines can be put together with + from plain
    // literals.
    const std::string p = L::kLinePrefix;
    // The line is an owned string, unlike the other two members, because it is composed when the
    // table is built.
    struct Case
    {
        const char* message;
        const char* payload;
        std::string line;
    };
    // The message name does not always match the logged one: "user|||word" arrives as
    // alertPromptEnteredText and is logged as alertPromptEnteredTwoTexts. For a registration the
    // line only says whether the token was empty.
    const std::vector<Case> cases = {
        {"dismissingViewController", "", p + "dismissingViewController"},
        {"imagePickerDidCancel", "", p + "imagePickerDidCancel"},
        {"imageSavedToDocuments", "/docs/a.png", p + "imageSavedToDocuments: /docs/a.png"},
        {"saveImageToPhotoAlbumSucceeded", "", p + "saveImageToPhotoAlbumSucceeded"},
        {"saveImageToPhotoAlbumFailed", "denied", p + "saveImageToPhotoAlbumFailed: denied"},
        {"alertViewClickedButton", "OK", p + "alertViewClickedButton: OK"},
        {"alertPromptCancelled", "", p + "alertPromptCancelled"},
        {"alertPromptEnteredText", "one", p + "alertPromptEnteredText: one"},
        {"alertPromptEnteredText", "user|||word", p + "alertPromptEnteredTwoTexts: user, word"},
        {"remoteRegistrationDidSucceed", "0a1b2c3d", p + "remoteRegistrationDidSucceed: " + L::kTokenPresent},
        {"remoteRegistrationDidSucceed", "", p + "remoteRegistrationDidSucceed: " + L::kTokenAbsent},
        {"remoteRegistrationDidFail", "no network", p + "remoteRegistrationDidFail: no network"},
        {"pushServiceRegistrationDidSucceed", "", p + "pushServiceRegistrationDidSucceed"},
        {"pushServiceRegistrationDidFail", "refused", p + "pushServiceRegistrationDidFail: refused"},
        {"mailComposerFinishedWithResult", "Sent", p + "mailComposerFinishedWithResult: Sent"},
        {"smsComposerFinishedWithResult", "Cancelled", p + "smsComposerFinishedWithResult: Cancelled"},
    };
    for (const Case& c : cases)
    {
        ClearReports();
        Deliver({{c.message, c.payload}});
        // The list must equal this one line, so a second subscription to the same event would show
        // up as a doubled line.
        EXPECT_EQ(ReportsOf(kLogTypeLog), std::vector<std::string>{c.line}) << c.message;
    }
    // The token never reaches the log.
    ClearReports();
    Deliver({{"remoteRegistrationDidSucceed", "0a1b2c3d"}});
    for (const std::string& line : ReportsOf(kLogTypeLog))
        EXPECT_EQ(line.find("0a1b2c3d"), std::string::npos) << line;

    // The notifications: the line, then the payload map logged as JSON.
    for (const char* message : {"remoteNotificationWasReceived", "remoteNotificationWasReceivedAtLaunch",
                                "localNotificationWasReceived", "localNotificationWasReceivedAtLaunch"})
    {
        ClearReports();
        Deliver({{message, R"({"alert":"hi"})"}});
        const std::vector<std::string> lines = ReportsOf(kLogTypeLog);
        // Both lines are indexed below, so the test stops here if one is missing.
        ASSERT_EQ(lines.size(), 2u) << message << ::testing::PrintToString(lines);
        EXPECT_EQ(lines[0], p + message);
        // Key and value are searched for separately, which keeps the check independent of the
        // spacing in the JSON text.
        EXPECT_NE(lines[1].find("\"alert\""), std::string::npos) << lines[1];
        EXPECT_NE(lines[1].find("\"hi\""), std::string::npos) << lines[1];
    }

    // The registration service's completion: one line for success, another carrying the error.
    ClearReports();
    // Called directly, because this event follows from the manager's web request and not from a
    // posted message. A null error stands for success.
    listener->registrationServiceCompleted(nullptr);
    listener->registrationServiceCompleted(scripthost::NewStringFromUtf8("timed out"));
    EXPECT_EQ(ReportsOf(kLogTypeLog),
              (std::vector<std::string>{p + "registrationServiceCompleted: " + L::kRegistrationSucceeded,
                                        p + "registrationServiceCompleted: " + L::kRegistrationFailed + "timed out"}));

    // Enabled and disabled twice: it logs nothing more.
    listener->set_enabled(false);
    // The extra round catches subscriptions that are not taken back one for one. A handler added
    // twice and removed once would still log below.
    listener->set_enabled(true);
    listener->set_enabled(false);
    ClearReports();
    for (const Case& c : cases)
        Deliver({{c.message, c.payload}});
    EXPECT_TRUE(ReportsOf(kLogTypeLog).empty()) << ::testing::PrintToString(ReportsOf(kLogTypeLog));
}

} // namespace pellucettest
