// The shell layer's device input: the script's device lines, the operation queue's worker, game-controller
// lookup and pause, and the on-screen keyboard's focus, notifications, typing and toolbar taps.

#include "Platform/Shell/GameController.h"
#include "Platform/Shell/NotificationCenter.h"
#include "Platform/Shell/OperationQueue.h"
#include "Platform/Shell/ShellSettings.h"
#include "Platform/Shell/ShellWindow.h"
#include "Platform/Shell/TextInput.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace shell;

// Each entry is handed to ParseShellSettings alone, as the sixth text with the other five null, so
// whatever comes out stems from that one line. A good line must give exactly one event and no
// problem, a bad one no event and exactly one problem.
TEST(DeviceScriptTest, DeviceLinesCarryTheirNumbersAndWords)
{
    struct Case
    {
        const char* entry;
        ScriptedEventKind kind;
        // Holds the line's numbers in the order they stand there, with the words between them left
        // out: "1:pad-button 0 l2 1" gives {0, 1} here and "l2" in text.
        std::vector<double> values;
        // Holds the words of the line. Where a line has two separate texts they are joined by a
        // line break, so "coins 25 receipt one" becomes "coins\nreceipt one" with 25 in values,
        // and the last text may itself contain spaces.
        std::string text;
    };
    // The table also fixes how blanks are read: the two spaces after "type" do not reach the text,
    // while the one inside "two words" stays. Lines without arguments must leave both values and
    // text empty, and brandrel-close is listed twice because its word is optional.
    const Case cases[] = {
        {"1:tilt 1 -0.5 0", ScriptedEventKind::kTilt, {1, -0.5, 0}, ""},
        {"1:pad standard", ScriptedEventKind::kPadConnect, {}, "standard"},
        {"1:pad-button 0 l2 1", ScriptedEventKind::kPadButton, {0, 1}, "l2"},
        {"1:pad-axis 1 ry -0.25", ScriptedEventKind::kPadAxis, {1, -0.25}, "ry"},
        {"1:pad-pause 2", ScriptedEventKind::kPadPause, {2}, ""},
        {"1:pad-remove 0", ScriptedEventKind::kPadRemove, {0}, ""},
        {"1:location 46.5 7.25 1200 5 8", ScriptedEventKind::kLocation, {46.5, 7.25, 1200, 5, 8}, ""},
        {"1:heading 10 12 1 2 3", ScriptedEventKind::kHeading, {10, 12, 1, 2, 3}, ""},
        {"1:location-fail", ScriptedEventKind::kLocationFail, {}, ""},
        {"1:keyboard-frame 0 200 320 280", ScriptedEventKind::kKeyboardFrame, {0, 200, 320, 280}, ""},
        {"1:type  two words", ScriptedEventKind::kType, {}, "two words"},
        {"1:key-return", ScriptedEventKind::kKeyReturn, {}, ""},
        {"1:keyboard-done", ScriptedEventKind::kKeyboardDone, {}, ""},
        {"1:keyboard-cancel", ScriptedEventKind::kKeyboardCancel, {}, ""},
        {"1:key-down 27", ScriptedEventKind::kKeyDown, {27}, ""},
        {"1:key-up 270", ScriptedEventKind::kKeyUp, {270}, ""},
        {"1:pellucet-button 2", ScriptedEventKind::kPellucetButton, {2}, ""},
        {"1:pellucet-prompt ada|||two words", ScriptedEventKind::kPellucetPrompt, {}, "ada|||two words"},
        {"1:pellucet-close", ScriptedEventKind::kPellucetClose, {}, ""},
        {"1:pellucet-result 1", ScriptedEventKind::kPellucetResult, {1}, ""},
        {"1:pellucet-pick /tmp/a b.png", ScriptedEventKind::kPellucetPick, {}, "/tmp/a b.png"},
        {"1:pellucet-cancel-pick", ScriptedEventKind::kPellucetCancelPick, {}, ""},
        {"1:cloud-not-downloaded a.profile", ScriptedEventKind::kCloudNotDownloaded, {}, "a.profile"},
        {"1:cloud-download", ScriptedEventKind::kCloudDownload, {}, ""},
        {"1:cloud-remote-document a.profile /tmp/a b.bin",
         ScriptedEventKind::kCloudRemoteDocument,
         {},
         "a.profile\n/tmp/a b.bin"},
        {"1:cloud-remote-keys {\"coins\":4}", ScriptedEventKind::kCloudRemoteKeys, {}, "{\"coins\":4}"},
        {"1:cloud-account", ScriptedEventKind::kCloudAccount, {}, ""},
        {"1:brandrel-close", ScriptedEventKind::kBrandrelClose, {}, ""},
        {"1:brandrel-close ContentUnitTriggeredDismiss",
         ScriptedEventKind::kBrandrelClose,
         {},
         "ContentUnitTriggeredDismiss"},
        {"1:brandrel-reward coins 25 receipt one", ScriptedEventKind::kBrandrelReward, {25}, "coins\nreceipt one"},
        {"1:storekit-close", ScriptedEventKind::kStoreKitClose, {}, ""},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> problems;
        const ShellSettings settings =
            ParseShellSettings(nullptr, nullptr, nullptr, nullptr, nullptr, c.entry, &problems);
        // This has to be an ASSERT, because the checks below read script[0], which does not exist
        // if the entry was refused.
        ASSERT_EQ(settings.script.size(), 1u) << c.entry;
        EXPECT_TRUE(problems.empty()) << c.entry;
        EXPECT_EQ(settings.script[0].kind, c.kind) << c.entry;
        EXPECT_EQ(settings.script[0].values, c.values) << c.entry;
        EXPECT_EQ(settings.script[0].text, c.text) << c.entry;
    }
    // The refused lines cover too few and too many numbers, words where a number belongs, and
    // extra words after a line that takes none. Key codes must be whole and above zero, so 0, 2.5
    // and -27 all fail although each of them is a number.
    for (const char* bad : {"1:tilt 1 2",
                            "1:tilt 1 2 3 4",
                            "1:tilt a 0 0",
                            "1:pad-button 0 a",
                            "1:pad",
                            "1:pad-pause",
                            "1:location-fail now",
                            "1:heading 1 2 3 4",
                            "1:key-down",
                            "1:key-down 0",
                            "1:key-up 2.5",
                            "1:key-down 27 1",
                            "1:key-up -27",
                            "1:key-down escape",
                            "1:pellucet-button",
                            "1:pellucet-button ok",
                            "1:pellucet-close now",
                            "1:cloud-not-downloaded",
                            "1:cloud-download now",
                            "1:brandrel-reward coins",
                            "1:brandrel-reward coins many r",
                            "1:storekit-close now"})
    {
        std::vector<std::string> problems;
        const ShellSettings settings = ParseShellSettings(nullptr, nullptr, nullptr, nullptr, nullptr, bad, &problems);
        // A bad line must drop out completely and be reported once. An event left half filled
        // would reach the player of the script with values missing.
        EXPECT_TRUE(settings.script.empty()) << bad;
        EXPECT_EQ(problems.size(), 1u) << bad;
    }
}

// Twenty operations are waited for explicitly and a twenty-first is left to the queue's
// destructor, so both ways of draining the queue are covered.
TEST(OperationQueueTest, OperationsRunInOrderOnTheQueuesOwnThread)
{
    // The worker writes order and onWorker without a lock. That holds because the test reads them
    // just after the wait or after the queue's end, and both are declared outside the block so
    // that they outlive the queue whose operations refer to them.
    std::vector<int> order;
    bool onWorker = true;
    {
        OperationQueue queue;
        for (int i = 0; i < 20; ++i)
            queue.AddOperation(
                [&order, &onWorker, &queue, i]
                {
                    // The flag is joined with its old value, so one operation run on another
                    // thread turns it false for good and a later correct one cannot hide that.
                    onWorker = onWorker && queue.IsWorkerThread();
                    order.push_back(i);
                });
        // Without this wait the size check below would race with the worker's push_back.
        queue.WaitUntilAllOperationsAreFinished();
        EXPECT_EQ(order.size(), 20u);
        EXPECT_FALSE(queue.IsWorkerThread());
        // Nobody waits for this operation: the value 20 can reach order just through the queue's
        // destructor, which has to run it before the block is left.
        queue.AddOperation([&order] { order.push_back(20); });
    } // the end runs what is still queued
    ASSERT_EQ(order.size(), 21u);
    for (int i = 0; i <= 20; ++i)
        EXPECT_EQ(order[i], i);
    EXPECT_TRUE(onWorker);
}

// The lookup is tried with the right pair, then with one half wrong at a time, then with two
// nulls, so a match on the path or the name alone would fail the test.
TEST(GameControllerTest, TheControllerClassIsFoundOnlyByItsFrameworkAndNameAndPausesCallTheHandler)
{
    EXPECT_NE(LookUpGameControllerClass("/System/Library/Frameworks/GameController.framework", "GCController"),
              nullptr);
    EXPECT_EQ(LookUpGameControllerClass("/System/Library/Frameworks/GameKit.framework", "GCController"), nullptr);
    EXPECT_EQ(LookUpGameControllerClass("/System/Library/Frameworks/GameController.framework", "GCGamepad"), nullptr);
    EXPECT_EQ(LookUpGameControllerClass(nullptr, nullptr), nullptr);

    // Connected controllers are kept outside the test and may remain from an earlier one. The list
    // is emptied first because its size is compared with exactly 1 below.
    DisconnectAllGameControllers();
    auto pad = std::make_shared<GameController>(GamepadProfile::kStandard);
    ConnectGameController(pad);
    const GameControllerClass* controllers =
        LookUpGameControllerClass("/System/Library/Frameworks/GameController.framework", "GCController");
    ASSERT_EQ(controllers->controllers().size(), 1u);
    EXPECT_FALSE(pad->HasExtendedGamepad());
    pad->PressPause(); // no handler yet: nothing
    int pauses = 0;
    pad->SetPauseHandler([&pauses](GameController&) { ++pauses; });
    pad->PressPause();
    pad->PressPause();
    EXPECT_EQ(pauses, 2);
    // The two pressed directions become signed axes: left gives -1 on x, and up gives +1 on y, so
    // y grows upwards here, unlike the screen coordinates used for the keyboard frames.
    pad->GetState().dpadUp = true;
    pad->GetState().dpadLeft = true;
    EXPECT_EQ(pad->GetState().DpadX(), -1.0f);
    EXPECT_EQ(pad->GetState().DpadY(), 1.0f);
    // The controller is named by its address. The shared pointer here still holds it, so the list
    // must become empty through the call itself and not because the object has gone.
    DisconnectGameController(pad.get());
    EXPECT_TRUE(controllers->controllers().empty());
}

// The fixture is also the editors' delegate, so a test can count Return presses itself. It writes
// down each keyboard notification as its name and the top edge of the frame, which lets a test
// compare the whole sequence in one go.
class SoftKeyboardTest : public ::testing::Test, public TextEditorDelegate
{
  protected:
    void SetUp() override
    {
        // The keyboard's state is global, so it is cleared before and after each test. The screen
        // height matters for the expected texts: 480 is the y of a keyboard that has gone below
        // the screen's edge.
        softkeyboard::Reset();
        softkeyboard::SetScreenSize(320.0f, 480.0f);
        for (const char* name :
             {kKeyboardDidShowNotification, kKeyboardWillHideNotification, kKeyboardDidChangeFrameNotification})
            m_Tokens.push_back(NotificationCenter::Default().AddObserver(
                name,
                [this](const Notification& n)
                {
                    // Both steps throw when something is amiss: at() if the frame is missing from
                    // the notification, any_cast if it is not stored as a Rect. All three kinds of
                    // notification therefore have to carry a Rect.
                    const Rect frame = std::any_cast<Rect>(n.userInfo.at(kKeyboardFrameEndUserInfoKey));
                    posted.push_back(n.name + " " + std::to_string(static_cast<int>(frame.y)));
                }));
    }
    void TearDown() override
    {
        // The observers capture this fixture, while the default notification center lives on after
        // the test. One left registered would be called with a dangling pointer by the next test
        // that shows a keyboard.
        for (int token : m_Tokens)
            NotificationCenter::Default().RemoveObserver(token);
        softkeyboard::Reset();
    }
    bool TextFieldShouldReturn(TextEditor&) override
    {
        ++returns;
        return true;
    }

    std::vector<std::string> posted;
    int returns = 0;

  private:
    std::vector<int> m_Tokens;
};

// Follows the focus from none to a field, on to a view and back to none, and checks at the end
// that exactly three notifications came of it.
TEST_F(SoftKeyboardTest, FocusBringsTheKeyboardUpAndTypingGoesToTheFirstResponder)
{
    // The flag decides what Return does: with false the press goes to the delegate and the text
    // stays "abc", with true it adds a line break to the text.
    TextEditor field(false);
    TextEditor view(true);
    field.SetDelegate(this);
    softkeyboard::MoveTo(Rect{0, 100, 320, 216});
    softkeyboard::Type("lost");
    EXPECT_TRUE(posted.empty()) << "a hidden keyboard neither moves nor types";

    field.BecomeFirstResponder();
    EXPECT_TRUE(softkeyboard::IsShown());
    softkeyboard::Type("ab");
    softkeyboard::Type("c");
    softkeyboard::PressReturn();
    EXPECT_EQ(field.GetText(), "abc");
    EXPECT_EQ(returns, 1);

    // Moving the focus keeps the keyboard up; a multi-line editor takes Return as a line break.
    view.BecomeFirstResponder();
    EXPECT_FALSE(field.IsFirstResponder());
    softkeyboard::Type("x");
    softkeyboard::PressReturn();
    EXPECT_EQ(view.GetText(), "x\n");
    EXPECT_FALSE(field.ResignFirstResponder()) << "not the first responder";
    // The same call did nothing while the keyboard was hidden. Now it is shown, so this one posts
    // a frame change with y 100.
    softkeyboard::MoveTo(Rect{0, 100, 320, 216});
    view.ResignFirstResponder();
    EXPECT_FALSE(softkeyboard::IsShown());
    EXPECT_EQ(softkeyboard::GetFrame().height, 0.0f);
    // There is no hide and show between the two editors, which proves that the change of focus
    // went through without the keyboard leaving. The first frame starts at 264, which is 216 above
    // the bottom of the 480 screen, and the last at 480, just below it.
    EXPECT_EQ(posted,
              (std::vector<std::string>{"UIKeyboardDidShowNotification 264", "UIKeyboardDidChangeFrameNotification 100",
                                        "UIKeyboardWillHideNotification 480"}));
}

// A tap needs a toolbar that is on a view, is not hidden and has an item at that index. The
// conditions are added one at a time, with the tap tried after each.
TEST_F(SoftKeyboardTest, OnlyAToolbarOnAViewAndShownTakesATap)
{
    View mainView(320, 480);
    Toolbar toolbar;
    int done = 0;
    int cancelled = 0;
    toolbar.SetItems(
        {BarButtonItem::System(0, [&done] { ++done; }), BarButtonItem::System(1, [&cancelled] { ++cancelled; })});
    EXPECT_FALSE(softkeyboard::TapToolbarItem(0)) << "not on a view";
    toolbar.AddToView(&mainView);
    toolbar.SetHidden(true);
    EXPECT_FALSE(softkeyboard::TapToolbarItem(0)) << "hidden";
    toolbar.SetHidden(false);
    EXPECT_TRUE(softkeyboard::TapToolbarItem(0));
    EXPECT_TRUE(softkeyboard::TapToolbarItem(1));
    // Two items have the indexes 0 and 1, so 2 is just past the end: the tap is refused, and the
    // counts below show that neither action ran again.
    EXPECT_FALSE(softkeyboard::TapToolbarItem(2));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(cancelled, 1);
}
} // namespace
