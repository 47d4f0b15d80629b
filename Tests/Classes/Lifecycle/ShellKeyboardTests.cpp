// The on-screen keyboard over headless shell frames with scripted input, the controller and the real engine
// in this process: a script's OnScreenKeyboard reaches the keyboard delegate, which brings the platform's
// keyboard up one run-loop turn later, places its views above it and tracks done and cancelled.

#include "Classes/EngineEntrySurface.h"
#include "Classes/KeyboardDelegate.h"
#include "Classes/ShellRegistration.h"
#include "Classes/ZorvaAppController.h"
#include "Platform/Shell/ShellBackend.h"
#include "Platform/Shell/TextInput.h"
#include "Runtime/Input/DeviceInformation.h"
#include "Runtime/Input/OnScreenKeyboard.h"
#include "Runtime/Serialize/Player/BackgroundLoadQueue.h"
#include "Runtime/Serialize/Player/LevelLoading.h"
#include "Tests/Classes/Lifecycle/HeadlessShellRun.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
// The headless shell at 320 x 480 (the keyboard comes up at y 264).
void RunKeyboardFrames(long long frames, const char* script, const std::function<void(long long)>& probe)
{
    ZorvaAppController controller;
    // The controller lives for this one call, while the keyboard delegate is reached through
    // Instance() and can still be read after the run. The expected results also show that a
    // scripted step has taken effect by the time the probe sees the same tick: text typed at tick
    // 3 is read back at tick 3.
    RunHeadlessFrames(controller, "320x480", frames, script, probe);
}

// A plain copy of a widget's rectangle. The probes store copies because the same delegate views
// are laid out again on later ticks, and the expectations run after the last frame.
struct Frame
{
    float x, y, width, height;
};

Frame FrameOf(const shell::Widget& widget)
{
    const shell::Rect r = widget.GetFrame();
    return Frame{r.x, r.y, r.width, r.height};
}

bool operator==(const Frame& a, const Frame& b)
{
    // Exact float comparison is enough here: the expected edges and sizes are whole numbers, which
    // a float holds without rounding.
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// GoogleTest finds this operator by argument lookup, so it has to stay in the namespace of Frame;
// with it a failed comparison prints the four numbers instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Frame& f)
{
    return out << "(" << f.x << ", " << f.y << ", " << f.width << ", " << f.height << ")";
}

// Follows one single-line request through its life: made at tick 1, typed into at tick 3,
// cancelled by the script at tick 4 and read for the last time at tick 5. The probe just records;
// the checks come after the run.
TEST(ShellKeyboardTest, CancelAfterTypingGivesBackTheInitialText)
{
    const ShellTestBundle& bundle = ShellTestBundle::Get();
    ASSERT_FALSE(bundle.bundle.empty());
    StartShellProcess(bundle);
    std::unique_ptr<OnScreenKeyboard> keyboard;
    // Each flag starts at the opposite of what is expected, so a probe tick that does not run
    // shows up as a failure instead of passing by default.
    bool activeAtOnce = false;
    bool upBeforeShowUI = true;
    bool activeWhenUp = false;
    std::string typed;
    Frame fieldToolbar{};
    bool endedDone = false;
    bool endedCanceled = false;
    bool endedActive = true;
    std::string endedText;
    bool viewsRemoved = false;
    RunKeyboardFrames(6, "3:type  more;4:keyboard-cancel",
                      [&](long long tick)
                      {
                          if (tick == 1 && keyboard == nullptr)
                          {
                              // The first argument is the text the editing starts with and the
                              // last is the placeholder; the fourth, false here, selects a
                              // multi-line request.
                              keyboard =
                                  std::make_unique<OnScreenKeyboard>("start", 0, true, false, false, false, "hint");
                              // Both values are read in the turn that made the request: the
                              // request counts as active from the start, although the platform
                              // keyboard is still down.
                              activeAtOnce = keyboard->IsActive();
                              upBeforeShowUI = shell::softkeyboard::IsShown();
                          }
                          if (tick == 3)
                          {
                              activeWhenUp = keyboard->IsActive();
                              typed = keyboard->GetText().c_str();
                              fieldToolbar = FrameOf(KeyboardDelegate::Instance().toolbar());
                          }
                          if (tick == 5)
                          {
                              endedDone = keyboard->IsDone();
                              endedCanceled = keyboard->WasCanceled();
                              endedActive = keyboard->IsActive();
                              endedText = keyboard->GetText().c_str();
                              // Checked from two sides, since the toolbar leaving its parent view
                              // and the platform keyboard going down are separate effects of the
                              // cancel.
                              viewsRemoved = KeyboardDelegate::Instance().toolbar().GetSuperview() == nullptr &&
                                             !shell::softkeyboard::IsShown();
                          }
                      });
    EXPECT_TRUE(activeAtOnce);
    EXPECT_FALSE(upBeforeShowUI) << "the request reaches the views one turn later";
    EXPECT_TRUE(activeWhenUp);
    // Typing is appended to the initial text: "start" and "more" give "startmore".
    EXPECT_EQ(typed, "startmore");
    // Single line: the toolbar sits directly on the keyboard (no status bar), as wide as the keyboard.
    EXPECT_EQ(fieldToolbar, (Frame{0.0f, 264.0f - 48.0f, 320.0f, 48.0f}));
    // The text field takes the toolbar's width less 154, so 320 - 154 = 166.
    EXPECT_EQ(KeyboardDelegate::Instance().textField().GetFrame().width, 320.0f - 154.0f);
    // Cancelling sets done as well as cancelled. Code that polls for done must therefore also ask
    // WasCanceled() to tell a cancel from a confirmed entry.
    EXPECT_TRUE(endedDone);
    EXPECT_TRUE(endedCanceled);
    EXPECT_FALSE(endedActive);
    EXPECT_EQ(endedText, "start");
    EXPECT_TRUE(viewsRemoved);
}

// Lays the same multi-line request out twice, once for each screen scale. Ticks 1 and 5 set the
// scale and activate, the script moves the keyboard to y 200 at ticks 3 and 7, and ticks 4 and 8
// read the frames. Ticks 9 and 10 then push the keyboard to the bottom edge of the view.
TEST(ShellKeyboardTest, AMultiLineTextViewSitsDirectlyOnTheToolbarAtTheScreensDensity)
{
    const ShellTestBundle& bundle = ShellTestBundle::Get();
    ASSERT_FALSE(bundle.bundle.empty());
    StartShellProcess(bundle);
    // A value for the screen scale variable and the text view height expected at the resulting
    // density.
    struct Case
    {
        const char* scale;
        float height;
    };
    // 160 DPI per unit of scale here: 2 gives 320 (above 300), 1 gives 160.
    const Case cases[] = {{"2", 75.0f}, {"1", 100.0f}};
    std::unique_ptr<OnScreenKeyboard> keyboard;
    std::vector<Frame> textViews;
    std::vector<Frame> toolbars;
    std::vector<float> dpis;
    bool offScreenActive = true;
    bool offScreenToolbarHidden = false;
    bool justAboveActive = false;
    RunKeyboardFrames(12,
                      "3:keyboard-frame 0 200 320 280;7:keyboard-frame 0 200 320 280;9:keyboard-frame 0 479 320 216;"
                      "10:keyboard-frame 0 480 320 216",
                      [&](long long tick)
                      {
                          if (tick == 1 || tick == 5)
                          {
                              const Case& c = cases[tick == 1 ? 0 : 1];
                              // The order matters: the variable is changed first, then the cached
                              // device information is dropped, so that the DPI read next belongs
                              // to the new scale.
                              setenv("ZORVA_SCREEN_SCALE", c.scale, 1);
                              ResetDeviceInformationCache();
                              dpis.push_back(ShellScreenDPI());
                              // The second round activates the same object again instead of making
                              // a new one, so the text view's height has to be worked out anew for
                              // the changed density.
                              if (keyboard == nullptr)
                                  keyboard = std::make_unique<OnScreenKeyboard>("", 0, true, true, false, false, "");
                              else
                                  keyboard->SetActive(true);
                          }
                          if (tick == 4 || tick == 8)
                          {
                              textViews.push_back(FrameOf(KeyboardDelegate::Instance().textView()));
                              toolbars.push_back(FrameOf(KeyboardDelegate::Instance().toolbar()));
                          }
                          // Hidden after the frames above were stored, so that the activation at
                          // tick 5 starts from an inactive request.
                          if (tick == 4)
                              keyboard->SetActive(false);
                          if (tick == 9)
                              justAboveActive = keyboard->IsActive();
                          if (tick == 11)
                          {
                              offScreenActive = keyboard->IsActive();
                              offScreenToolbarHidden = KeyboardDelegate::Instance().toolbar().IsHidden();
                          }
                      });
    // The environment belongs to the whole process, so the variable is removed before the
    // assertion below, which could leave the test early and hand the scale on to later tests.
    unsetenv("ZORVA_SCREEN_SCALE");
    ASSERT_EQ(textViews.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(cases[i].scale);
        // Ties the density to the height: 320 DPI is above 300 and goes with 75, 160 DPI is not
        // and goes with 100.
        EXPECT_EQ(dpis[i] > 300.0f, cases[i].height == 75.0f) << dpis[i];
        EXPECT_EQ(toolbars[i], (Frame{0.0f, 200.0f - 48.0f, 320.0f, 48.0f}));
        // Stacked upwards from the keyboard at 200: the toolbar's top is 200 - 48 = 152, so the
        // text view starts at 152 - 75 = 77 for scale 2 and at 152 - 100 = 52 for scale 1.
        EXPECT_EQ(textViews[i], (Frame{0.0f, 200.0f - 48.0f - cases[i].height, 320.0f, cases[i].height}));
    }
    // A keyboard frame at the view's height has left the screen; one point above it has not.
    EXPECT_TRUE(justAboveActive);
    EXPECT_FALSE(offScreenActive);
    EXPECT_TRUE(offScreenToolbarHidden);
}

// Takes the keyboard's shared state through four changes: hidden before it came up (tick 1),
// activated again (tick 2), replaced by another request (tick 5) and ended by a level load (tick
// 7).
TEST(ShellKeyboardTest, ReactivatingAndReplacingRequestsAndALevelLoad)
{
    const ShellTestBundle& bundle = ShellTestBundle::Get();
    ASSERT_FALSE(bundle.bundle.empty());
    StartShellProcess(bundle);
    std::unique_ptr<OnScreenKeyboard> keyboard;
    bool staleShowUIStayedDown = false;
    bool staleDone = false;
    std::string reactivatedText = "unset";
    std::string reactivatedPlaceholder;
    bool replacedDoneCleared = false;
    std::string replacedText;
    bool activeBeforeLoad = false;
    bool levelLoaded = false;
    bool doneAfterLoad = false;
    bool shownAfterLoad = true;
    RunKeyboardFrames(
        12, "4:type  typed",
        [&](long long tick)
        {
            if (tick == 1 && keyboard == nullptr)
            {
                // Hidden in the same turn: the pending showUI must not bring the keyboard up.
                keyboard = std::make_unique<OnScreenKeyboard>("first", 0, true, false, false, false, "first hint");
                keyboard->SetActive(false);
            }
            if (tick == 2)
            {
                // One turn later the pending request has had its chance to run; neither the
                // platform keyboard nor the toolbar may have appeared.
                staleShowUIStayedDown =
                    !shell::softkeyboard::IsShown() && KeyboardDelegate::Instance().toolbar().GetSuperview() == nullptr;
                // Hiding a request ends it, so it reports done even though it was not shown.
                staleDone = keyboard->IsDone();
                keyboard->SetActive(true);
            }
            if (tick == 5)
            {
                // The first request's text and placeholder have to be read before the next request
                // is made, because that one takes over the same delegate views.
                reactivatedText = keyboard->GetText().c_str();
                reactivatedPlaceholder = KeyboardDelegate::Instance().textField().GetPlaceholder();
                // A new request while this one is active replaces it.
                OnScreenKeyboard other("second", 0, true, false, false, false, "second hint");
                replacedDoneCleared = !other.IsDone() && other.IsActive();
                replacedText = other.GetText().c_str();
            }
            if (tick == 7)
            {
                // The second request's object was destroyed at the end of its block at tick 5, yet
                // the first object reports active here: the state belongs to the shared keyboard,
                // not to the object that asked for it.
                activeBeforeLoad = keyboard->IsActive();
                core::string levelPath, sharedAssetsPath;
                int levelIndex = -1;
                levelLoaded = ResolveLevelFiles("", 1, levelPath, sharedAssetsPath, levelIndex);
                if (levelLoaded)
                {
                    // The operation handle is released at once because nothing here polls it;
                    // waiting for the queue to become idle makes the load finish within this tick,
                    // so the two reads below see its effect.
                    ReleaseAsyncOperation(LoadLevel(levelPath, sharedAssetsPath, levelIndex, kLoadLevelReplace, true));
                    GetBackgroundLoadQueue().WaitUntilIdle();
                }
                doneAfterLoad = keyboard->IsDone();
                shownAfterLoad = shell::softkeyboard::IsShown();
            }
        });
    EXPECT_TRUE(staleShowUIStayedDown);
    EXPECT_TRUE(staleDone);
    // Typed at tick 4 into the re-activated request, which started empty with the first placeholder.
    EXPECT_EQ(reactivatedText, "typed");
    EXPECT_EQ(reactivatedPlaceholder, "first hint");
    EXPECT_TRUE(replacedDoneCleared);
    EXPECT_EQ(replacedText, "second");
    EXPECT_TRUE(activeBeforeLoad);
    // Asserted before the remaining checks, which mean nothing if the level's files were not found
    // and no load took place.
    ASSERT_TRUE(levelLoaded);
    EXPECT_EQ(GetLoadedLevelIndex(), 1);
    EXPECT_TRUE(doneAfterLoad);
    EXPECT_FALSE(shownAfterLoad);
}
} // namespace
