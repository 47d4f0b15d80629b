// The device-utilities plugin's native side on its own: the JSON arrays it reads, the answers its views
// give (messages in the device's order), the review prompt's counters across two runs, the photo picker's
// files and the push registration's request, over the in-process push service.

#include "Platform/Device/UserDefaults.h"
#include "Platform/Pellucet/PellucetImages.h"
#include "Platform/Pellucet/PellucetService.h"
#include "Platform/Pellucet/PellucetText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using pellucet::Service;

// The sinks are plain function pointers with no place for a context argument, so the two recorders
// write to globals. The globals outlive a test, which is why SetUp empties them.
std::vector<std::string> g_Messages;
std::vector<std::string> g_LogLines;

// Joins the three parts into one string, for example PellucetManager.alertViewClickedButton 'No'.
// A test can then check content and order together by comparing one vector. The quotes keep an
// empty text visible as ''.
void RecordMessage(const char* object, const char* method, const char* text)
{
    g_Messages.push_back(std::string(object) + "." + method + " '" + text + "'");
}

void RecordLog(const char* line)
{
    g_LogLines.emplace_back(line);
}

// Gives a test a fresh folder, a fresh defaults store and a reset service. The service is one
// shared object behind Service::Get(), so without the resets its pending views and settings would
// carry over to the next test.
class PellucetServiceTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The process id keeps two test programs running at once out of each other's folder. Tests
        // inside one process share the path, so leftovers are removed before the folder is created
        // again.
        m_Folder = std::filesystem::temp_directory_path() / ("zorva-pellucet-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_Folder);
        std::filesystem::create_directories(m_Folder);
        OpenDefaults();
        pellucet::Settings settings;
        settings.documentsFolder = (m_Folder / "Documents").string();
        // The reset comes before the sinks are set and the lists are cleared last, so a test
        // starts with nothing recorded from its own set-up.
        Service::Get().Reset(settings);
        pellucet::SetMessageSink(&RecordMessage);
        pellucet::SetLogSink(&RecordLog);
        g_Messages.clear();
        g_LogLines.clear();
    }
    void TearDown() override
    {
        // The sinks come off before the service is reset, so nothing said during the clean-up
        // reaches the recorders.
        pellucet::SetMessageSink(nullptr);
        pellucet::SetLogSink(nullptr);
        Service::Get().Reset();
        // The global pointer is cleared before the store it points to is destroyed, so it never
        // dangles. The folder goes last, after the store that has its file there.
        SetStandardUserDefaults(nullptr);
        m_Defaults.reset();
        std::filesystem::remove_all(m_Folder);
    }
    // A new store over the same file, as the next run of the program opens it.
    void OpenDefaults()
    {
        // The old store must be gone before the new one opens the same file. Assigning make_unique
        // alone would not do that: the new object is built first and the old one is destroyed
        // afterwards, so both would be open for a moment.
        SetStandardUserDefaults(nullptr);
        m_Defaults.reset();
        m_Defaults = std::make_unique<UserDefaults>((m_Folder / "prefs.userdefaults").string());
        SetStandardUserDefaults(m_Defaults.get());
    }

    // Parent of both the preferences file and the Documents folder handed to the service, so
    // removing it clears a test's files in one go.
    std::filesystem::path m_Folder;
    std::unique_ptr<UserDefaults> m_Defaults;
};

TEST(PellucetText, StringArraysDecodeAndAnythingElseIsRefused)
{
    using pellucet::ParseStringArray;
    // An empty array is a success that holds an empty vector. A refusal is an optional without a
    // value, so callers can tell the two apart.
    EXPECT_EQ(ParseStringArray("[]"), std::vector<std::string>{});
    EXPECT_EQ(ParseStringArray(R"( ["a", "b\"c", "\u00e9\ud83d\ude00"] )"),
              (std::vector<std::string>{"a", "b\"c", "\xC3\xA9\xF0\x9F\x98\x80"}));
    // In order: no text, an unclosed array, an element that is not a string, a trailing comma, an
    // object, text after the array, an unknown escape and an unclosed string. One bad part refuses
    // the whole text; no partial list comes back.
    for (const char* bad : {"", "[", "[1]", "[\"a\",]", "{\"a\":1}", "[\"a\"] x", "[\"\\q\"]", "[\"a"})
        EXPECT_FALSE(ParseStringArray(bad).has_value()) << bad;
    EXPECT_EQ(pellucet::QuoteJson("a\"b\n"), "\"a\\\"b\\n\"");
    // Ten bytes are three full groups of three and one byte over, so the result is 16 characters
    // ending in two padding signs.
    EXPECT_EQ(pellucet::Base64("key:secret"), "a2Y8NySsW8PmrF==");
}

TEST_F(PellucetServiceTest, AlertsPromptsAndComposersAnswerWithTheirMessagesInOrder)
{
    Service& service = Service::Get();
    // Four views are opened before one is answered. They wait in the order they were opened, and
    // PressButton answers the oldest, so the presses below go to the alert, the one-field prompt
    // and the two-field prompt in turn.
    service.ShowAlert("T", "M", "[\"Yes\",\"No\"]");
    service.ShowPrompt("T", "M", {"name"}, false);
    service.ShowPrompt("T", "M", {"a", "b"}, false);
    service.ShowMailComposer({});
    EXPECT_EQ(service.GetPendingViews().size(), 4u);
    EXPECT_FALSE(service.PressButton(5)) << "no such button: the alert stays";
    // Buttons count from 0, so 1 is "No". On a prompt, 0 is Cancel and 1 is OK.
    EXPECT_TRUE(service.PressButton(1));
    EXPECT_TRUE(service.PressButton(0));
    // The texts go in field order and arrive joined by |||, so x and y become x|||y. The button's
    // own message comes before the prompt's message.
    EXPECT_TRUE(service.PressButton(1, {"x", "y"}));
    // The composer is closed with a result number, here 1, which is reported as 'Saved' after the
    // dismissal message. With no view left, the next CloseView answers false.
    EXPECT_TRUE(service.CloseView(1));
    EXPECT_FALSE(service.CloseView());
    EXPECT_EQ(g_Messages, (std::vector<std::string>{
                              "PellucetManager.alertViewClickedButton 'No'",
                              "PellucetManager.alertViewClickedButton 'Cancel'",
                              "PellucetManager.alertPromptCancelled ''",
                              "PellucetManager.alertViewClickedButton 'OK'",
                              "PellucetManager.alertPromptEnteredText 'x|||y'",
                              "PellucetManager.dismissingViewController ''",
                              "PellucetManager.mailComposerFinishedWithResult 'Saved'",
                          }));
}

// A shown web page's Close closes that page, even with an older composer pending, and only once; an alert's id
// is not closed that way.
TEST_F(PellucetServiceTest, ClosingAViewByItsIdClosesThatViewOnly)
{
    Service& service = Service::Get();
    service.ShowMailComposer({});
    service.ShowAlert("T", "M", "[\"OK\"]");
    service.ShowWebPage("https://web.test/", false);
    const std::vector<pellucet::PendingView> pending = service.GetPendingViews();
    // Fatal on purpose: the lines below index the list up to 2.
    ASSERT_EQ(pending.size(), 3u);
    EXPECT_FALSE(service.CloseViewWithId(pending[1].id)) << "an alert is answered by its buttons";
    // The page is the youngest of the three views, so this shows that the id decides and not the
    // age.
    EXPECT_TRUE(service.CloseViewWithId(pending[2].id));
    // An id stops working once its view is closed. The repeated call sends nothing either, since
    // the test ends with a single dismissal message.
    EXPECT_FALSE(service.CloseViewWithId(pending[2].id));
    EXPECT_FALSE(service.CloseViewWithId(9999));
    // The composer and the alert keep their relative order when the page behind them is taken out.
    const std::vector<pellucet::PendingView> left = service.GetPendingViews();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].kind, pellucet::ViewKind::kMailComposer);
    EXPECT_EQ(left[1].kind, pellucet::ViewKind::kAlert);
    EXPECT_EQ(g_Messages, (std::vector<std::string>{"PellucetManager.dismissingViewController ''"}));
}

TEST_F(PellucetServiceTest, TheReviewPromptsCountersPersistAcrossTwoRuns)
{
    Service& service = Service::Get();
    // First eligible call: the interval starts, nothing shows.
    service.AskForReview(1, 0.0f, "Rate", "Please", "42");
    EXPECT_TRUE(service.GetPendingViews().empty());
    // Opening a second store over the same file proves that the count and the next time were
    // written out and were not just held in memory.
    OpenDefaults();
    EXPECT_EQ(m_Defaults->ObjectForKey(pellucet::kReviewLaunchCountKey)->AsInt64(), 1);
    ASSERT_TRUE(m_Defaults->ObjectForKey(pellucet::kReviewNextTimeKey).has_value());
    // The next run: the time has come, the prompt shows; "Don't ask again" is kept.
    service.AskForReview(1, 0.0f, "Rate", "Please", "42");
    // Both calls pass an interval of 0, so the time stored by the first call has already come at
    // the second. With a longer interval this call would have to wait too.
    ASSERT_EQ(service.GetPendingViews().size(), 1u);
    EXPECT_EQ(service.GetPendingViews()[0].buttons,
              (std::vector<std::string>{"Remind me later", "Yes, rate it!", "Don't ask again"}));
    // Index 2 is the third button of the list above. After this press the stored "never" flag is 1
    // and the launch count is back at 0.
    EXPECT_TRUE(service.PressButton(2));
    OpenDefaults();
    EXPECT_EQ(m_Defaults->ObjectForKey(pellucet::kReviewNeverKey)->AsInt64(), 1);
    EXPECT_EQ(m_Defaults->ObjectForKey(pellucet::kReviewLaunchCountKey)->AsInt64(), 0);
    // The arguments are the same as in the call that showed the prompt, so the stored refusal is
    // what holds it back now.
    service.AskForReview(1, 0.0f, "Rate", "Please", "42");
    EXPECT_TRUE(service.GetPendingViews().empty());
}

TEST_F(PellucetServiceTest, PushRegistrationGoesOverHttpsKeepsTheSecretOutOfTheLogAndNeedsA2xx)
{
    Service& service = Service::Get();
    service.SetPushServiceCredentials("app key", "app secret", "ada");
    service.RegisterForRemoteNotifications(7);
    // One registration gives two messages: the device's own success first, then the push service's
    // answer. That is why the service's outcome is read at index 1 throughout this test.
    ASSERT_EQ(g_Messages.size(), 2u);
    // rfind with position 0 matches at the start alone, so this is a "starts with" test. The text
    // after the opening quote is left unchecked.
    EXPECT_EQ(g_Messages[0].rfind("PellucetManager.remoteRegistrationDidSucceed '", 0), 0u);
    EXPECT_EQ(g_Messages[1], "PellucetManager.pushServiceRegistrationDidSucceed ''");
    const std::vector<pellucet::PushRequest> requests = service.GetInProcessPushService().TakeRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].url.rfind("https://", 0), 0u);
    EXPECT_NE(requests[0].url.find("/api/device_tokens/"), std::string::npos);
    EXPECT_EQ(requests[0].body, "{\"alias\":\"ada\"}");
    // The key and the secret travel joined by a colon and Base64-coded, as HTTP Basic
    // authentication asks.
    EXPECT_EQ(requests[0].headers.at(0).second, "Basic " + pellucet::Base64("app key:app secret"));

    g_Messages.clear();
    // An answer arrives here, but its status is outside 200 to 299, so it counts as a failure. The
    // message carries the status and its reason, joined by a space.
    service.GetInProcessPushService().SetAnswer(503, "Service Unavailable");
    service.RegisterForRemoteNotifications(7);
    EXPECT_EQ(g_Messages.at(1), "PellucetManager.pushServiceRegistrationDidFail '503 Service Unavailable'");

    g_Messages.clear();
    // Starts from the settings in use, so the address is the one thing that changes. The
    // credentials are given again after the reset, and the message sink set in SetUp still works
    // after it.
    pellucet::Settings plain = service.GetSettings();
    plain.pushServiceAddress = "http://push.test";
    service.Reset(plain);
    service.SetPushServiceCredentials("app key", "app secret", "");
    service.RegisterForRemoteNotifications(7);
    EXPECT_EQ(g_Messages.at(1).rfind("PellucetManager.pushServiceRegistrationDidFail", 0), 0u);
    // The plain http address is turned down before a request goes out, so the credentials are not
    // sent unencrypted.
    EXPECT_TRUE(service.GetInProcessPushService().TakeRequests().empty());
    // g_LogLines is not cleared between the steps above, so this covers the log of the successful,
    // the refused and the plain http registration together.
    for (const std::string& line : g_LogLines)
        EXPECT_EQ(line.find("app secret"), std::string::npos) << line;
}

TEST_F(PellucetServiceTest, WithoutPushAdditionsRegistrationLogsAndAnswersMinusOne)
{
    // Copying the current settings keeps the test's documents folder while one switch changes.
    pellucet::Settings settings = Service::Get().GetSettings();
    settings.pushAdditions = false;
    Service::Get().Reset(settings);
    Service::Get().RegisterForRemoteNotifications(7);
    // The caller gets no failure message in this mode; the single log line is the trace it leaves.
    // A type query answers -1, which cannot be mistaken for a set of enabled types or for 0.
    EXPECT_TRUE(g_Messages.empty());
    EXPECT_EQ(g_LogLines.size(), 1u);
    EXPECT_EQ(Service::Get().GetEnabledRemoteNotificationTypes(), -1);
}

TEST_F(PellucetServiceTest, MissingImagesAreZeroSizedAndNotSavedOrResized)
{
    Service& service = Service::Get();
    const std::string missing = (m_Folder / "none.png").string();
    // The size comes back as text, width then height with a comma between, and "0,0" stands for a
    // file that cannot be read.
    EXPECT_EQ(service.GetImageSize(missing), "0,0");
    service.SaveImageToPhotoAlbum(missing);
    service.ResizeImageAtPath(missing, 10, 10);
    // Saving and resizing a missing file both end silently, and the resize does not create the
    // file at the path it was given.
    EXPECT_TRUE(g_Messages.empty());
    EXPECT_FALSE(std::filesystem::exists(missing));
    service.PromptForPhoto(0.5f, 2, 0.8f, false);
    // The answer is true because a picker was open and has been closed. Since the one picked file
    // cannot be read, the outcome is reported as a cancel, after the dismissal.
    EXPECT_TRUE(service.PickPhotos({missing}));
    EXPECT_EQ(g_Messages, (std::vector<std::string>{"PellucetManager.dismissingViewController ''",
                                                    "PellucetManager.imagePickerDidCancel ''"}));
    EXPECT_EQ(service.GetPendingViews().size(), 0u);
}
TEST_F(PellucetServiceTest, AJpegWrittenReadsBackAtItsSizeAndOtherBytesAreNoImage)
{
    pellucet::RgbaImage image;
    image.width = 6;
    image.height = 3;
    // Four bytes a pixel: 6 * 3 * 4 = 72 bytes, all 128.
    image.pixels.assign(6 * 3 * 4, 128);
    const std::string path = (m_Folder / "round.jpg").string();
    ASSERT_TRUE(pellucet::WriteJpegFile(path, image, 0.8f));
    const std::optional<pellucet::RgbaImage> read = pellucet::ReadImageFile(path);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->width, 6u);
    EXPECT_EQ(read->height, 3u);
    EXPECT_EQ(Service::Get().GetImageSize(path), "6,3");
    // A finished write must leave no ".partial" file beside the picture.
    EXPECT_FALSE(std::filesystem::exists(path + ".partial"));
    const uint8_t notAnImage[] = {0xFF, 0xD8, 0xFF, 0x00, 0x01, 0x02};
    // Bytes that do not decode give an empty optional, not an image of size 0.
    EXPECT_FALSE(pellucet::DecodeImage(notAnImage, sizeof(notAnImage)).has_value());
    // Width and height scale separately, 6 to 3 and 3 to 2, so the shape of the picture may
    // change. A picture of one value keeps that value under averaging, which lets the first byte
    // be compared exactly.
    const pellucet::RgbaImage half = pellucet::ScaleImage(image, 3, 2);
    EXPECT_EQ(half.pixels.size(), 3u * 2u * 4u);
    EXPECT_EQ(half.pixels[0], 128);
}
} // namespace
