// PellucetBinding over the recording entry table: each operation reaches its entry with the argument forms
// of the native side on the device, and nothing at all off it.

#include "Game/Plugins/Pellucet/PellucetBinding.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Tests/Game/Plugins/Pellucet/PellucetTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace pellucettest
{
namespace
{
using pluginharness::RecordingEntryTable;
using B = PellucetBinding;

// Keeps the case table short. A row that wants a null argument passes nullptr itself instead of
// going through here, because null and empty text are recorded differently.
scripthost::ManagedString* S(const char* text)
{
    return scripthost::NewStringFromUtf8(text);
}

// Adds nothing to the shared fixture. Deriving gives these tests a suite name of their own, while
// the platform switch, the report capture and the bundle folder come from the base.
class PellucetBindingTest : public PellucetPlayerTest
{
};

// One operation and the single line it must leave in the recording table. The text members point
// at string literals, so a row owns no text.
struct CallCase
{
    const char* what;
    std::function<void()> call;
    // Compared as a whole string, so spacing counts. Texts stand in quotes, null is bare, a byte
    // array is written as [bytes] and whole floats have no decimals: 500.0f is recorded as 500.
    const char* recorded;
};

// Both the on-device and the off-device test walk this list, so a row added here is checked in
// both. The list is built on the first call. The closures run only when a test calls them, which
// means every run makes its managed strings afresh.
const std::vector<CallCase>& CallCases()
{
    // Several rows pin what an overload or a default fills in. A photo prompt given 0.5 alone
    // sends 2, 0.8 and false after it, a text message without recipients sends the list as "[]",
    // and the push credentials go out with a third argument of null.
    static const std::vector<CallCase> cases = {
        {"alert, one button", [] { B::ShowAlert(S("Title"), S("Text"), S("OK")); },
         R"(_pellucetShowAlertWithTitleMessageAndButtons("Title", "Text", "["OK"]"))"},
        {"alert, buttons",
         [] {
             // The button list travels as one JSON text. The second button is the three characters
             // b, quote, c, so the quote must arrive with a backslash before it. The null message
             // has to stay null and not turn into an empty text.
             B::ShowAlert(S("T"), nullptr, std::vector<std::string>{"a", "b\"c"});
         },
         R"(_pellucetShowAlertWithTitleMessageAndButtons("T", null, "["a","b\"c"]"))"},
        {"prompt, one field", [] { B::ShowPromptWithOneField(S("T"), S("M"), S("name"), false); },
         R"(_pellucetShowPromptWithOneField("T", "M", "name", false))"},
        {"prompt, two fields", [] { B::ShowPromptWithTwoFields(S("T"), S("M"), S("a"), S("b"), true); },
         R"(_pellucetShowPromptWithTwoFields("T", "M", "a", "b", true))"},
        {"web page", [] { B::ShowWebPage(S("https://web.test/"), false); },
         R"(_pellucetShowWebPage("https://web.test/", false))"},
        {"inline web view", [] { B::InlineWebViewShow(1, 2, 300, 400); }, "_pellucetInlineWebViewShow(1, 2, 300, 400)"},
        {"inline address", [] { B::InlineWebViewSetUrl(S("https://web.test/a")); },
         R"(_pellucetInlineWebViewSetUrl("https://web.test/a"))"},
        {"inline frame", [] { B::InlineWebViewSetFrame(5, 6, 7, 8); }, "_pellucetInlineWebViewSetFrame(5, 6, 7, 8)"},
        {"inline close", [] { B::InlineWebViewClose(); }, "_pellucetInlineWebViewClose()"},
        {"mail", [] { B::ShowMailComposer(S("a@b.test"), S("S"), S("<b>x</b>"), true); },
         R"(_pellucetShowMailComposer("a@b.test", "S", "<b>x</b>", true))"},
        {"mail, raw attachment",
         [] {
             // The native side gets the length as an argument of its own after the array: three
             // bytes give 3.
             B::ShowMailComposerWithRawAttachment({1, 2, 3}, S("image/png"), S("a.png"), S("t"), S("s"), S("b"), false);
         },
         R"(_pellucetShowMailComposerWithRawAttachment([bytes], 3, "image/png", "a.png", "t", "s", "b", false))"},
        {"text message, body only", [] { B::ShowSmsComposer(S("hi")); }, R"(_pellucetShowSMSComposer("[]", "hi"))"},
        {"text message", [] { B::ShowSmsComposer(std::vector<std::string>{"555"}, S("hi")); },
         R"(_pellucetShowSMSComposer("["555"]", "hi"))"},
        {"activity", [] { B::ShowActivityView(); }, "_pellucetShowActivityView()"},
        {"bezel", [] { B::ShowBezelActivityViewWithLabel(S("Wait")); },
         R"(_pellucetShowBezelActivityViewWithLabel("Wait"))"},
        {"bezel image", [] { B::ShowBezelActivityViewWithImage(S("Wait"), S("/i.png")); },
         R"(_pellucetShowBezelActivityViewWithImage("Wait", "/i.png"))"},
        {"hide activity", [] { B::HideActivityView(); }, "_pellucetHideActivityView()"},
        {"review", [] { B::AskForReview(3, 0.5f, S("T"), S("M"), S("42")); },
         R"(_pellucetAskForReview(3, 0.5, "T", "M", "42"))"},
        {"review now", [] { B::AskForReviewImmediately(S("T"), S("M"), S("42")); },
         R"(_pellucetAskForReviewImmediately("T", "M", "42"))"},
        {"review page", [] { B::OpenAppStoreReviewPage(S("42")); }, R"(_pellucetOpenAppStoreReviewPage("42"))"},
        {"popover", [] { B::SetPopoverPoint(500.0f, 200.0f); }, "_pellucetSetPopoverPoint(500, 200)"},
        {"photo, scale alone", [] { B::PromptForPhoto(0.5f); }, "_pellucetPromptForPhoto(0.5, 2, 0.8, false)"},
        {"photo, type", [] { B::PromptForPhoto(0.25f, 1); }, "_pellucetPromptForPhoto(0.25, 1, 0.8, false)"},
        {"photos", [] { B::PromptForMultiplePhotos(3, 0.25f, 0.8f); },
         "_pellucetPromptForMultiplePhotos(3, 0.25, 0.8)"},
        {"resize", [] { B::ResizeImageAtPath(S("/p.jpg"), 64.0f, 32.0f); },
         R"(_pellucetResizeImageAtPath("/p.jpg", 64, 32))"},
        {"album", [] { B::SaveImageToPhotoAlbum(S("/p.jpg")); }, R"(_pellucetSaveImageToPhotoAlbum("/p.jpg"))"},
        {"push credentials", [] { B::SetPushServiceCredentials(S("key"), S("secret")); },
         R"(_pellucetSetPushServiceCredentials("key", "secret", null))"},
        {"remote registration", [] { B::RegisterForRemoteNotifications(7); },
         "_pellucetRegisterForRemoteNotifications(7)"},
        {"badge", [] { B::SetBadgeCount(4); }, "_pellucetSetBadgeCount(4)"},
        {"contacts", [] { B::GetContacts(0, 10); }, "_pellucetGetContacts(0, 10)"},
        {"language", [] { B::GetCurrentLanguage(); }, "_pellucetGetCurrentLanguage()"},
        {"locale", [] { B::LocaleObjectForKey(true, S("kCFLocaleCountryCodeKey")); },
         R"(_pellucetLocaleObjectForKey(true, "kCFLocaleCountryCodeKey"))"},
        {"localized", [] { B::GetLocalizedString(S("k"), S("d")); }, R"(_pellucetGetLocalizedString("k", "d"))"},
        {"can open", [] { B::ApplicationCanOpenUrl(S("https://a.test")); },
         R"(_pellucetApplicationCanOpenUrl("https://a.test"))"},
        {"mail available", [] { B::IsEmailAvailable(); }, "_pellucetIsEmailAvailable()"},
        {"text available", [] { B::IsSmsAvailable(); }, "_pellucetIsSMSAvailable()"},
        {"image size", [] { B::GetImageSize(S("/p.png")); }, R"(_pellucetGetImageSize("/p.png"))"},
        {"notification types", [] { B::GetEnabledRemoteNotificationTypes(); },
         "_pellucetGetEnabledRemoteNotificationTypes()"},
        {"badge count", [] { B::GetBadgeCount(); }, "_pellucetGetBadgeCount()"},
        {"orientation", [] { B::GetStatusBarOrientation(); }, "_pellucetGetStatusBarOrientation()"},
    };
    return cases;
}

// Sets no platform, so it depends on the base fixture leaving the player on the device.
TEST_F(PellucetBindingTest, OnTheDeviceEveryOperationReachesItsEntryWithTheNativeArgumentForms)
{
    for (const CallCase& c : CallCases())
    {
        // Names the failing row, as the failure lines below are the same for every case.
        SCOPED_TRACE(c.what);
        // Without this, the calls of earlier rows would still be in the list and the one-element
        // comparison would fail from the second row on.
        RecordingEntryTable::ClearCalls();
        c.call();
        // Comparing the whole list, and not searching in it, also catches an operation that calls
        // its entry twice or calls another entry besides.
        EXPECT_EQ(RecordingEntryTable::Calls(), std::vector<std::string>{c.recorded});
    }
}

// Uses the same rows as the on-device test, then asks the queries again for the values that a
// caller gets when no native side answers.
TEST_F(PellucetBindingTest, OffTheDeviceNoEntryIsCalledAndTheQueriesAnswerTheirDefaults)
{
    // A platform value that the binding treats as off the device. It must be set before the first
    // call, since the rows would otherwise be recorded.
    SetPlatform(3);
    for (const CallCase& c : CallCases())
        c.call();
    // Checked once after the rows and again at the end, so a failure shows whether a row or one of
    // the direct queries below got through.
    EXPECT_TRUE(RecordingEntryTable::Calls().empty());
    EXPECT_FALSE(B::ApplicationCanOpenUrl(S("https://a.test")));
    EXPECT_EQ(B::GetBadgeCount(), 0);
    // The one numeric default here that is not zero: orientation answers 1, while the badge count
    // and the notification types answer 0.
    EXPECT_EQ(B::GetStatusBarOrientation(), 1);
    EXPECT_EQ(B::GetEnabledRemoteNotificationTypes(), 0);
    const ZorvaEngine::Vector2 size = B::GetImageSize(S("/p.png"));
    EXPECT_EQ(size.x, 0.0f);
    EXPECT_EQ(size.y, 0.0f);
    EXPECT_TRUE(B::GetContacts(0, 5).empty());
    // Off the device the answer is an empty string. On the device an entry that gives no answer
    // yields null instead, as the conversion test below checks, so callers meet both forms.
    EXPECT_EQ(scripthost::StringToUtf8(B::LocaleObjectForKey(false, S("k"))), "");
    EXPECT_EQ(scripthost::StringToUtf8(B::GetLocalizedString(S("k"), S("d"))), "");
    EXPECT_EQ(scripthost::StringToUtf8(B::GetCurrentLanguage()), B::kOffDeviceLanguage);
    EXPECT_TRUE(RecordingEntryTable::Calls().empty());
}

// Feeds scripted answers to the entries and checks what the binding makes of them. The answers are
// given as text whatever the entry's return type is, so "12" comes back as the number 12 and
// "true" as a bool.
TEST_F(PellucetBindingTest, TheNativeResultsAreConvertedAndTheSizeTextNeedsExactlyTwoParts)
{
    struct Case
    {
        const char* text;
        float width, height;
    };
    // One part ("640") and three parts ("1,2,3") both fall back to a zero size. "0,0" is well
    // formed and gives the same result, so a zero size does not tell a caller which of the two
    // happened.
    for (const Case& c :
         {Case{"640,480", 640.0f, 480.0f}, Case{"640", 0.0f, 0.0f}, Case{"1,2,3", 0.0f, 0.0f}, Case{"0,0", 0.0f, 0.0f}})
    {
        SCOPED_TRACE(c.text);
        // Replaces the answer of the previous round, so each query below reads the text of its own
        // case.
        RecordingEntryTable::SetReturn("_pellucetGetImageSize", c.text);
        const ZorvaEngine::Vector2 size = B::GetImageSize(S("/p.png"));
        // Exact comparison is fine here, because these whole numbers have exact float values.
        EXPECT_EQ(size.x, c.width);
        EXPECT_EQ(size.y, c.height);
    }
    RecordingEntryTable::SetReturn("_pellucetGetCurrentLanguage", "fr");
    EXPECT_EQ(scripthost::StringToUtf8(B::GetCurrentLanguage()), "fr");
    RecordingEntryTable::SetReturn("_pellucetGetBadgeCount", "12");
    EXPECT_EQ(B::GetBadgeCount(), 12);
    RecordingEntryTable::SetReturn("_pellucetIsEmailAvailable", "true");
    EXPECT_TRUE(B::IsEmailAvailable());
    // No answer set: a null string stays null.
    EXPECT_EQ(B::LocaleObjectForKey(true, S("missing")), nullptr);
    // The native side hands all contacts over as one JSON array, and the binding turns each record
    // into an object.
    RecordingEntryTable::SetReturn("_pellucetGetContacts", R"([{"name":"Ada","email":"ada@test"}])");
    const std::vector<PellucetContact*> contacts = B::GetContacts(0, 1);
    // Stops the test before contacts[0] is read from an empty list.
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_EQ(scripthost::StringToUtf8(contacts[0]->name), "Ada");
}

// Covers the three outcomes in turn: a relative path, an absolute path with no file behind it, and
// a readable file. The first two end in a log line without any native call.
TEST_F(PellucetBindingTest, AMailAttachmentNeedsAnAbsolutePathToAFileAndIsSentAsItsBytes)
{
    // The count of two log lines below holds only if nothing reported earlier is still in the
    // list.
    ClearReports();
    B::ShowMailComposerWithAttachment(S("relative/file.txt"), S("text/plain"), S("f.txt"), S("t"), S("s"), S("b"),
                                      false);
    // The joined path is a temporary that lives until the end of the whole statement, so its
    // c_str() is still valid while S copies the text into a managed string.
    B::ShowMailComposerWithAttachment(S((m_Bundle + "/missing.txt").c_str()), S("text/plain"), S("f.txt"), S("t"),
                                      S("s"), S("b"), false);
    EXPECT_TRUE(RecordingEntryTable::Calls().empty());
    const std::vector<std::string> logs = ReportsOf(kLogTypeLog);
    ASSERT_EQ(logs.size(), 2u);
    // Each message is a fixed prefix followed by the path just as the caller gave it, and the two
    // prefixes tell the two refusals apart.
    EXPECT_EQ(logs[0], std::string(B::kRelativePathMessage) + "relative/file.txt");
    EXPECT_EQ(logs[1], std::string(B::kMissingFileMessage) + m_Bundle + "/missing.txt");

    const std::string path = m_Bundle + "/note.txt";
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the binding reads it.
    std::ofstream(path) << "abc";
    B::ShowMailComposerWithAttachment(S(path.c_str()), S("text/plain"), S("f.txt"), S("t"), S("s"), S("b"), false);
    // A path attachment has no entry of its own: the file is read first and goes out through the
    // raw attachment entry. The text "abc" gives the length 3.
    EXPECT_EQ(
        RecordingEntryTable::Calls(),
        std::vector<std::string>{
            R"(_pellucetShowMailComposerWithRawAttachment([bytes], 3, "text/plain", "f.txt", "t", "s", "b", false))"});
}

// Both halves work without the native side, and the last line checks that no entry was called.
TEST_F(PellucetBindingTest, TheRegistrationSettingsLiveInTheManagerAndTheScreenshotNameMustBePlain)
{
    B::SetRegistrationServiceKey(S("k"), {"news", "sale"});
    ASSERT_NE(PellucetManager::registrationServiceCategories, nullptr);
    EXPECT_EQ(PellucetManager::registrationServiceCategories->GetLength(), 2);
    // The form without categories also clears those of the earlier call. Keeping them would attach
    // "news" and "sale" to the new key.
    B::SetRegistrationServiceKey(S("k2"));
    EXPECT_EQ(PellucetManager::registrationServiceCategories, nullptr);
    EXPECT_EQ(scripthost::StringToUtf8(PellucetManager::registrationServiceKey), "k2");
    // The name must be one path component. Empty, "." and ".." name no file of their own, and both
    // kinds of slash are refused wherever they stand, even inside "a\b.png".
    for (const char* name : {"", ".", "..", "../up.png", "/abs.png", "a/b.png", "a\\b.png"})
        EXPECT_FALSE(B::IsPlainFileName(name)) << name;
    EXPECT_TRUE(B::IsPlainFileName("shot.png"));
    EXPECT_TRUE(RecordingEntryTable::Calls().empty());
}
} // namespace
} // namespace pellucettest
