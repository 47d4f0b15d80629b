// The device-utilities plugin's second demonstration screen in the started player: each button reaches its
// binding call, the contacts are logged record by record, and DemoSpinner turns its object while spinning.

#include "Game/Plugins/Pellucet/PellucetDemoScreenOne.h"
#include "Game/Plugins/Pellucet/PellucetDemoScreenThree.h"
#include "Game/Plugins/Pellucet/PellucetDemoScreenTwo.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"
#include "Tests/Game/Plugins/Pellucet/PellucetTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pellucettest
{
namespace
{
using pluginharness::RecordingEntryTable;
using Two = PellucetDemoScreenTwo;

// Brings only a suite name. The started player, the frame stepping and the message delivery come
// from the shared fixture.
class PellucetDemoScreenTest : public PellucetPlayerTest
{
};

// Presses every button of the table and compares the complete call list, so a button that makes
// one call too many fails as well.
TEST_F(PellucetDemoScreenTest, TheSecondScreensButtonsReachTheirBindingCallsAndLogTheAnswers)
{
    // The screens are set up in the same order in these tests: size, control recording and call
    // recording first, then the component and a frame. Buttons can only be pressed by their text
    // once recording is on.
    SetScreenSize(1136, 640);
    pluginkit::RecordGUIControls();
    // Calls are recorded without being forwarded, so the answers below come from SetReturn and not
    // from a real native side.
    RecordingEntryTable::SetPassThrough(false);
    Two* screen = ZorvaEngine::GameObject::Create(Text("Pellucet demo two"))->AddComponent<Two>();
    Frame();
    // A button's text and the calls one press must make, in order. Showing the web view needs two:
    // the frame first, then the address.
    struct Press
    {
        const char* button;
        std::vector<std::string> calls;
    };
    const std::vector<Press> presses = {
        {Two::kShowWebViewText,
         {"_pellucetInlineWebViewShow(50, 10, 260, 300)",
          R"(_pellucetInlineWebViewSetUrl("https://www.tumblecrest.invalid/"))"}},
        {Two::kCloseWebViewText, {"_pellucetInlineWebViewClose()"}},
        {Two::kSetAddressText, {R"(_pellucetInlineWebViewSetUrl("https://www.tumblecrest.invalid/slopes"))"}},
        {Two::kMoveWebViewText, {"_pellucetInlineWebViewSetFrame(80, 50, 300, 250)"}},
        {Two::kLogBadgeText, {"_pellucetGetBadgeCount()"}},
        {Two::kSetBadgeText, {"_pellucetSetBadgeCount(7)"}},
        {Two::kOrientationText, {"_pellucetGetStatusBarOrientation()"}},
    };
    for (const Press& press : presses)
    {
        // Leaves only the calls of this press in the list.
        RecordingEntryTable::ClearCalls();
        ASSERT_TRUE(pluginkit::ClickButton(screen, press.button)) << press.button;
        EXPECT_EQ(RecordingEntryTable::Calls(), press.calls) << press.button;
    }
    // The second record has no email, and its name must be logged all the same.
    RecordingEntryTable::SetReturn("_pellucetGetContacts", R"([{"name":"Ada","email":"ada@test"},{"name":"Bo"}])");
    ASSERT_TRUE(pluginkit::ClickButton(screen, Two::kContactsText));
    const std::string& log = screen->GetLogText();
    EXPECT_NE(log.find("Ada"), std::string::npos) << log;
    EXPECT_NE(log.find("Bo"), std::string::npos) << log;
    // This line stems from the badge button pressed in the loop above. Finding it after the
    // contacts press shows that the log is added to and not replaced.
    EXPECT_NE(log.find("Pellucet demo: badge count"), std::string::npos) << log;
    EXPECT_TRUE(pluginkit::ClickButton(screen, Two::kNextSceneText));
    // The load is asynchronous, so its refusal is looked for only after another frame.
    Frame();
    // This player has no demo levels: the asynchronous load of the next one is refused by name.
    EXPECT_NE(screen->GetLogText().find(Two::kNextSceneName), std::string::npos) << screen->GetLogText();
}

// Checks less strictly than the test of the second screen: each button must cause at least one
// native call besides the availability query.
TEST_F(PellucetDemoScreenTest, TheFirstScreensButtonsEachReachTheNativeSide)
{
    using One = PellucetDemoScreenOne;
    SetScreenSize(1136, 640);
    pluginkit::RecordGUIControls();
    RecordingEntryTable::SetPassThrough(false);
    // Set before the component exists, so whenever the screen asks, text messages count as
    // available.
    RecordingEntryTable::SetReturn("_pellucetIsSMSAvailable", "true");
    One* screen = ZorvaEngine::GameObject::Create(Text("Pellucet demo one"))->AddComponent<One>();
    Frame();
    // Has to come before the loop, whose first ClearCalls would drop this call. Exactly one is
    // expected after the first frame.
    EXPECT_EQ(RecordingEntryTable::CallsOf("_pellucetSetPopoverPoint").size(), 1u)
        << ::testing::PrintToString(RecordingEntryTable::Calls());
    for (const char* button :
         {One::kLocaleText, One::kOneButtonAlertText, One::kThreeButtonAlertText, One::kOneFieldPromptText,
          One::kTwoFieldPromptText, One::kWebPageText, One::kMailText, One::kSmsText})
    {
        RecordingEntryTable::ClearCalls();
        ASSERT_TRUE(pluginkit::ClickButton(screen, button)) << button;
        bool reached = false;
        // Searching with rfind from position 0 is a prefix test. A recorded
        // _pellucetIsSMSAvailable() passes the first prefix but is turned away by the second, so
        // asking whether messages can be sent does not count as sending one.
        for (const std::string& call : RecordingEntryTable::Calls())
            reached = reached || (call.rfind("_pellucet", 0) == 0 && call.rfind("_pellucetIsSMSAvailable", 0) != 0);
        EXPECT_TRUE(reached) << button << ::testing::PrintToString(RecordingEntryTable::Calls());
    }
    // The screenshot coroutine writes its file and hands the path to the screen.
    std::string drawn;
    // Collected before the press only for the failure text: if the button is not found, the
    // message lists the controls that were drawn.
    for (const pluginkit::GuiControlCall& call : pluginkit::DrawnControls(screen))
        drawn += call.control + " " + call.text + "; ";
    ASSERT_TRUE(pluginkit::ClickButton(screen, One::kScreenshotText)) << drawn;
    // The coroutine needs frames to get on, and the saved line is in the log only once it has
    // finished.
    Frames(3);
    EXPECT_NE(screen->GetLogText().find(One::kSavedLine), std::string::npos) << screen->GetLogText();
}

// The order of the steps matters. The image buttons are pressed before any image was saved, then
// one saved image is delivered and two of them are pressed again.
TEST_F(PellucetDemoScreenTest, TheThirdScreensButtonsReachTheNativeSideAndTheImageButtonsNeedASavedImage)
{
    using Three = PellucetDemoScreenThree;
    SetScreenSize(1136, 640);
    pluginkit::RecordGUIControls();
    RecordingEntryTable::SetPassThrough(false);
    Three* screen = ZorvaEngine::GameObject::Create(Text("Pellucet demo three"))->AddComponent<Three>();
    Frame();
    // Presses one button and returns its calls, one per line. It uses EXPECT because the ASSERT
    // macros return without a value, which a function returning a string does not allow.
    const auto pressed = [screen](const char* button)
    {
        RecordingEntryTable::ClearCalls();
        EXPECT_TRUE(pluginkit::ClickButton(screen, button)) << button;
        std::string calls;
        for (const std::string& call : RecordingEntryTable::Calls())
            calls += call + "\n";
        return calls;
    };
    struct Press
    {
        const char* button;
        const char* fragment;
    };
    // Each fragment is the part of the call that matters, such as the argument list "(3, 0.25,
    // 0.8)", so the entry's full name is not pinned here.
    const std::vector<Press> presses = {
        {Three::kActivityText, "ActivityView"},
        {Three::kBezelText, "Bezel"},
        {Three::kReviewNowText, "000000000"},
        {Three::kReviewPageText, "000000000"},
        {Three::kRegisterText, "(7)"},
        {Three::kTypesText, "_pellucet"},
        {Three::kCredentialsText, "tumblecrest-demo"},
        {Three::kPhotoText, "0.25"},
        {Three::kPhotosText, "(3, 0.25, 0.8)"},
        // Without a saved image each image button shows an alert.
        {Three::kLoadImageText, Three::kNoImageMessage},
        {Three::kSaveImageText, Three::kNoImageMessage},
        {Three::kImageSizeText, Three::kNoImageMessage},
    };
    for (const Press& press : presses)
    {
        const std::string calls = pressed(press.button);
        EXPECT_NE(calls.find(press.fragment), std::string::npos) << press.button << "\n" << calls;
    }
    // The activity view goes again after two seconds.
    RecordingEntryTable::ClearCalls();
    // 25 frames of 0.1 seconds make 2.5 seconds, enough to pass the two-second delay with some
    // room.
    Frames(25, 0.1);
    EXPECT_FALSE(RecordingEntryTable::CallsOf("_pellucetHideActivityView").empty())
        << ::testing::PrintToString(RecordingEntryTable::Calls());

    // With a saved image the buttons act on it.
    Deliver({{"imageSavedToDocuments", "/docs/photo.jpg"}});
    // Guards the later reading of the path and shows that the message reached the screen.
    ASSERT_NE(screen->lastImagePath, nullptr);
    std::string calls = pressed(Three::kSaveImageText);
    EXPECT_NE(calls.find("/docs/photo.jpg"), std::string::npos) << calls;
    // The alert would also be a native call, so its absence is checked apart from the presence of
    // the path.
    EXPECT_EQ(calls.find(Three::kNoImageMessage), std::string::npos) << calls;
    calls = pressed(Three::kImageSizeText);
    EXPECT_NE(calls.find("/docs/photo.jpg"), std::string::npos) << calls;
    // Disabled, it no longer hears the saved images.
    screen->set_enabled(false);
    Deliver({{"imageSavedToDocuments", "/docs/other.jpg"}});
    // Had the disabled screen still listened, the path would now be that of the second image.
    EXPECT_EQ(scripthost::StringToUtf8(screen->lastImagePath), "/docs/photo.jpg");
}

// The spinner turns without being told to, so the single toggle below switches it off.
TEST_F(PellucetDemoScreenTest, TheSpinnerTurnsAboutTheForwardAxisWhileSpinning)
{
    auto* object = ZorvaEngine::GameObject::Create(Text("Spinner"));
    DemoSpinner* spinner = object->AddComponent<DemoSpinner>();
    // Ten steps of 0.1 seconds let it turn for one second. The cached transform is read only after
    // these frames.
    Frames(10, 0.1);
    ASSERT_NE(spinner->cachedTransform, nullptr);
    // Kept as the mark for the second half: five more frames after the toggle must leave this
    // angle where it is.
    const float turned = spinner->cachedTransform->get_eulerAngles().z;
    EXPECT_GT(turned, 0.0f);
    EXPECT_EQ(spinner->cachedTransform->get_eulerAngles().x, 0.0f);
    spinner->toggleSpinning();
    EXPECT_FALSE(spinner->spinning);
    Frames(5, 0.1);
    EXPECT_FLOAT_EQ(spinner->cachedTransform->get_eulerAngles().z, turned);
}
} // namespace
} // namespace pellucettest
