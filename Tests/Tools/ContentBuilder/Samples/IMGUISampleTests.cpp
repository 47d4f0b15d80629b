// The immediate-mode GUI sample in the shipped program's process: started from its bundle as
// `ZORVA_BUNDLE_PATH=<bundle> ./run` starts it (the headless shell on Mesa's OpenGL ES 2.0, a manual clock of
// one sixtieth of a second per frame), its behaviour's OnGUI runs in every GUI pass of the player loop with the
// built-in skin. Scripted touches press and release the push button (one click), hold the hold button for ten
// frames and turn the toggle on; the frame after them is held against References/imgui.png
// (EngineSampleTests.cpp says how to rewrite the references).

#include "Classes/ZorvaAppController.h"
#include "Platform/Clock/ManualClock.h"
#include "Runtime/Input/OnScreenKeyboard.h"
#include "Runtime/Serialize/Player/Screenshot.h"
#include "Tests/Classes/Lifecycle/HeadlessShellRun.h"
#include "Tests/Classes/ShellTestBundle.h"
#include "Tests/Game/Play/PlaySessionSupport.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"
#include "Tests/Support/ReferenceImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace enginesamples
{
// Shared with the other samples' cases (EngineSampleTests.cpp).
ShellTestBundle StartSample(const char* name);

// How often the part occurs in the text (shared with the plugins' sample).
size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}
} // namespace enginesamples

namespace
{
using namespace enginesamples;

// Plays the sample's script at 800x450 on a manual clock of one sixtieth of a second a frame, runs the test's
// code at each tick, writes the screenshot at the shot tick, and answers the console.
std::string PlayWithShot(const char* script, long long shotTick, const char* shot,
                         const std::function<void(long long)>& onTick = {})
{
    ManualClock clock(100.0);
    ScopedClockSource clockScope(clock);
    ScopedConsoleCapture capture;
    ZorvaAppController controller;
    RunClockedFrames(controller, "800x450", shotTick + 4, script, clock, 1.0 / 60.0,
                     [&](long long tick)
                     {
                         if (onTick)
                             onTick(tick);
                         if (tick == shotTick)
                             RequestScreenshot(shot, 0);
                     });
    WaitForScreenshotWriter();
    return capture.GetText();
}

TEST(IMGUISampleTest, TouchesClickThePushButtonOnceHoldTheHoldButtonAndTurnTheToggleOn)
{
    const ShellTestBundle sample = StartSample("IMGUI");
    ASSERT_FALSE(sample.bundle.empty());

    // Push at (40, 90, 150, 40), Hold at (40, 150, 150, 40), Toggle at (40, 210, 150, 18), in window pixels.
    const char* const script = "10:touch-began 1 100 110;12:touch-ended 1 100 110;"
                               "16:touch-began 1 100 170;26:touch-ended 1 100 170;"
                               "30:touch-began 1 60 219;32:touch-ended 1 60 219";
    constexpr long long kShotTick = 40;
    const std::string console = PlayWithShot(script, kShotTick, "imgui.png");

    EXPECT_EQ(1u, Count(console, "IMGUI sample: Push clicked (1)")) << console;
    EXPECT_EQ(0u, Count(console, "IMGUI sample: Push clicked (2)"));
    EXPECT_EQ(1u, Count(console, "IMGUI sample: toggle on")) << console;
    EXPECT_EQ(std::vector<std::string>(), playsession::FailureLines(console));
    EXPECT_EQ("",
              CompareWithReferenceImage(sample.home + "/Documents/imgui.png", ZORVA_SAMPLE_REFERENCE_FOLDER, "imgui"));
}
// The shell's keyboard replaced by one the test types into (the shell's wiring has filled the functions by then).
struct TypedKeyboard
{
    bool done = false;
    bool multiline = false;
    int shown = 0;
    core::string text;
};

TypedKeyboard& TheTypedKeyboard()
{
    static TypedKeyboard keyboard;
    return keyboard;
}

void InstallTypedKeyboard()
{
    KeyboardShellFunctions& k = GetKeyboardShellFunctions();
    k.show = [](int, bool, bool multiline, bool, bool, const char* initial, const char*)
    {
        TypedKeyboard& t = TheTypedKeyboard();
        t.done = false;
        t.multiline = multiline;
        t.text = initial != nullptr ? initial : "";
        ++t.shown;
    };
    k.hide = [] {};
    k.setText = [](const char* text) { TheTypedKeyboard().text = text; };
    k.getText = [](core::string& out) { out = TheTypedKeyboard().text; };
    k.isActive = [] { return !TheTypedKeyboard().done; };
    k.isDone = [] { return TheTypedKeyboard().done; };
    k.wasCanceled = [] { return false; };
}

TEST(IMGUISampleTest, TheControlsLevelTakesTheKeyboardsTextAndAPointerDragsTheSlider)
{
    const ShellTestBundle sample = StartSample("IMGUI");
    ASSERT_FALSE(sample.bundle.empty());

    // "More controls" at (40, 370, 150, 40) loads the second level; there the name field is at (40, 60, 200, 30),
    // the grid at (40, 170, 300, 80) in three columns, the slider at (40, 290, 300, 20).
    const char* const script = "8:touch-began 1 100 390;10:touch-ended 1 100 390;"
                               "20:touch-began 1 100 75;22:touch-ended 1 100 75;"
                               "30:touch-began 1 290 230;32:touch-ended 1 290 230;"
                               "36:touch-began 1 250 300;38:touch-moved 1 300 300;40:touch-ended 1 300 300";
    constexpr long long kShotTick = 48;
    const KeyboardShellFunctions saved = GetKeyboardShellFunctions();
    TheTypedKeyboard() = TypedKeyboard();
    int shownAtTyping = -1;
    std::string shownText;
    const std::string console = PlayWithShot(script, kShotTick, "imgui-controls.png",
                                             [&](long long tick)
                                             {
                                                 if (tick == 2)
                                                     InstallTypedKeyboard();
                                                 if (tick == 25)
                                                 {
                                                     shownAtTyping = TheTypedKeyboard().shown;
                                                     shownText = TheTypedKeyboard().text.c_str();
                                                     TheTypedKeyboard().text = "Tumbler";
                                                 }
                                                 if (tick == 27)
                                                     TheTypedKeyboard().done = true;
                                             });
    GetKeyboardShellFunctions() = saved;

    EXPECT_EQ(shownAtTyping, 1) << "the press on the field opened the keyboard";
    EXPECT_EQ(shownText, "Skier") << "with the field's text";
    EXPECT_FALSE(TheTypedKeyboard().multiline);
    EXPECT_EQ(1u, Count(console, "IMGUI sample: name Tumbler")) << console;
    EXPECT_EQ(1u, Count(console, "IMGUI sample: grid 5")) << console;
    EXPECT_EQ(1u, Count(console, "IMGUI sample: slider changed")) << console;
    EXPECT_EQ(std::vector<std::string>(), playsession::FailureLines(console));
    EXPECT_EQ("", CompareWithReferenceImage(sample.home + "/Documents/imgui-controls.png",
                                            ZORVA_SAMPLE_REFERENCE_FOLDER, "imgui-controls"));
}
} // namespace

namespace
{
TEST(IMGUISampleTest, TheLayoutLevelsWindowIsDraggedItsScrollViewScrolledAndItsRowButtonsClicked)
{
    const ShellTestBundle sample = StartSample("IMGUI");
    ASSERT_FALSE(sample.bundle.empty());

    // "More controls" at (40, 370, 150, 40) loads the second level, its "Layout controls" at (600, 380, 160, 40)
    // the third. There the window, given at (440, 40), is dragged by (20, 40) from a point of its own that no
    // control takes; then a tap on the row's "Blue" button, one on the scroll view's bar below its thumb (a page
    // down) and one on the moved window's button.
    const char* const script = "8:touch-began 1 100 390;10:touch-ended 1 100 390;"
                               "16:touch-began 1 680 400;18:touch-ended 1 680 400;"
                               "26:touch-began 1 700 50;28:touch-moved 1 710 70;30:touch-moved 1 720 90;"
                               "32:touch-ended 1 720 90;"
                               "36:touch-began 1 217 83;38:touch-ended 1 217 83;"
                               "40:touch-began 1 388 330;42:touch-ended 1 388 330;"
                               "44:touch-began 1 600 184;46:touch-ended 1 600 184";
    constexpr long long kShotTick = 56;
    const std::string console = PlayWithShot(script, kShotTick, "imgui-layout.png");

    // The window follows the pointer's two moves.
    EXPECT_EQ(1u, Count(console, "IMGUI sample: window at 450 60\n")) << console;
    EXPECT_EQ(1u, Count(console, "IMGUI sample: window at 460 80\n")) << console;
    EXPECT_EQ(2u, Count(console, "IMGUI sample: window at")) << console;
    EXPECT_EQ(1u, Count(console, "IMGUI sample: Blue clicked")) << console;
    EXPECT_EQ(1u, Count(console, "IMGUI sample: window button")) << console;
    EXPECT_EQ(1u, Count(console, "IMGUI sample: scrolled to ")) << "one page down" << console;
    EXPECT_EQ(0u, Count(console, "IMGUI sample: scrolled to 0")) << console;
    EXPECT_EQ(0u, Count(console, "IMGUI sample: item")) << "the bar took the tap";
    EXPECT_EQ(std::vector<std::string>(), playsession::FailureLines(console));
    EXPECT_EQ("", CompareWithReferenceImage(sample.home + "/Documents/imgui-layout.png", ZORVA_SAMPLE_REFERENCE_FOLDER,
                                            "imgui-layout"));
}
} // namespace
