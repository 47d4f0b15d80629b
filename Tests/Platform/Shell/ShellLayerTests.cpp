/*
 * Checks the shell layer without a display server: settings are parsed from strings, then handed
 * to an Application that drives a back end, and what happens is compared with an expected list.
 * The delegates and callbacks append a line of text to a shared trace, so one vector comparison
 * fixes both the content and the order of events. Timing tests put a manual clock under the run
 * loop and step it by hand, while application runs are unpaced and end by a tick limit, a scripted
 * event or a signal. Context tests use either the headless back end's real GL or a recorder with
 * scripted limits.
 */
#include "Platform/Clock/ManualClock.h"
#include "Platform/GLES/EGLContextGLES.h"
#include "Platform/GLES/GLRecorder.h"
#include "Platform/Shell/ShellApplication.h"
#include "Platform/Shell/ShellBackend.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace shell;

TEST(ShellSettingsTest, ReadsEveryVariableAndReportsMalformedOnes)
{
    std::vector<std::string> problems;
    // The entries are deliberately out of tick order and one has a space after its semicolon. The
    // parsed script comes back sorted by tick: 0 touch-began, 3 resign, 4 pointer-down, 5 active.
    ShellSettings settings =
        ParseShellSettings("headless", "640x480", "12", "2.5", "1",
                           "3:resign; 5:active;0:touch-began 7 10 20;4:pointer-down 1 2 1", &problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_FALSE(settings.countRefused);
    EXPECT_EQ(settings.backend, "headless");
    EXPECT_EQ(settings.windowWidth, 640);
    EXPECT_EQ(settings.windowHeight, 480);
    EXPECT_EQ(settings.frameLimit, 12);
    EXPECT_DOUBLE_EQ(settings.secondsLimit, 2.5);
    EXPECT_TRUE(settings.unpaced);
    ASSERT_EQ(settings.script.size(), 4u);
    // Indices follow the sorted order, so the entry written third is at 0. Playback walks through
    // ticks in rising order and relies on this.
    EXPECT_EQ(settings.script[0].kind, ScriptedEventKind::kTouchBegan);
    EXPECT_EQ(settings.script[0].touchId, 7);
    EXPECT_FLOAT_EQ(settings.script[0].y, 20.0f);
    EXPECT_EQ(settings.script[1].kind, ScriptedEventKind::kResignActive);
    EXPECT_EQ(settings.script[2].kind, ScriptedEventKind::kPointerDown);
    EXPECT_EQ(settings.script[2].button, 1);
    EXPECT_EQ(settings.script[3].tick, 5);

    problems.clear();
    // Each of these arguments is wrong except the "0" for pacing. In the script, 'a' is no tick,
    // 'jump' is no event, and the last touch-began has an id and an x but no y.
    settings = ParseShellSettings("vulkan", "640by480", "-3", "x", "0", "a:resign;2:jump;3:touch-began 1 2", &problems);
    const std::vector<std::string> expected = {
        "ZORVA_SHELL: unknown back end 'vulkan' (sdl or headless)",
        "ZORVA_WINDOW_SIZE: expected <width>x<height>, got '640by480'",
        "ZORVA_SHELL_FRAMES: expected a positive count, got '-3'",
        "ZORVA_SHELL_SECONDS: expected positive seconds, got 'x'",
        "ZORVA_SHELL_SCRIPT: skipped 'a:resign'",
        "ZORVA_SHELL_SCRIPT: skipped '2:jump'",
        "ZORVA_SHELL_SCRIPT: skipped '3:touch-began 1 2'",
    };
    // Comparing the whole list also fixes the order of the reports: back end, size, frames,
    // seconds, then the script entries as they were written.
    EXPECT_EQ(problems, expected);
    EXPECT_EQ(settings.backend, "");
    // A size that fails to parse falls back to the default as a whole; the readable 640 in
    // '640by480' is not kept.
    EXPECT_EQ(settings.windowWidth, 1136);
    EXPECT_EQ(settings.frameLimit, 0);
    EXPECT_FALSE(settings.unpaced);
    EXPECT_TRUE(settings.script.empty());
    EXPECT_TRUE(settings.countRefused);
}

TEST(ShellSettingsTest, ACountOrSizeThatCannotBeReadRefusesTheRun)
{
    struct Case
    {
        const char* windowSize;
        const char* frames;
        const char* seconds;
        const char* backend;
        const char* script;
        // Whether the run must not start is kept apart from whether something was reported: a bad
        // script entry sets only the second, while a bad count, size or back end sets both.
        bool refused;
        bool reported;
    };
    // The bad counts cover a word, zero, trailing characters after a number, and a value too large
    // for a 64-bit integer. The trailing 'x' in "12x" must refuse the run, not be read as 12.
    const Case cases[] = {
        {"320x240", "5", "1.5", "headless", "1:resign", false, false},
        {nullptr, "", "", nullptr, nullptr, false, false}, // empty counts as unset
        {nullptr, "five", nullptr, nullptr, nullptr, true, true},
        {nullptr, "0", nullptr, nullptr, nullptr, true, true},
        {nullptr, "12x", nullptr, nullptr, nullptr, true, true},
        {nullptr, "99999999999999999999", nullptr, nullptr, nullptr, true, true},
        {nullptr, nullptr, "-1", nullptr, nullptr, true, true},
        {nullptr, nullptr, "soon", nullptr, nullptr, true, true},
        {"0x240", nullptr, nullptr, nullptr, nullptr, true, true},
        {"20000x100", nullptr, nullptr, nullptr, nullptr, true, true},
        {"big", nullptr, nullptr, nullptr, nullptr, true, true},
        {nullptr, nullptr, nullptr, "vulkan", nullptr, true, true},
        // A script entry: reported and skipped, the rest of the script plays.
        {nullptr, nullptr, nullptr, nullptr, "x:resign", false, true},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> problems;
        const ShellSettings settings =
            ParseShellSettings(c.backend, c.windowSize, c.frames, c.seconds, nullptr, c.script, &problems);
        // Null pointers are shown as "-" because building a std::string from null is undefined.
        // The back end and script are not in the label, so a failure in the last two rows shows as
        // "- - -".
        SCOPED_TRACE(std::string(c.windowSize ? c.windowSize : "-") + " " + (c.frames ? c.frames : "-") + " " +
                     (c.seconds ? c.seconds : "-"));
        EXPECT_EQ(settings.countRefused, c.refused);
        EXPECT_EQ(!problems.empty(), c.reported);
    }
}

TEST(ShellSettingsTest, ThePacingFlagTheScaleAndTheAudioOutputAreCheckedLikeTheCounts)
{
    struct Case
    {
        const char* unpaced;
        const char* scale;
        const char* output;
        const char* version;
        // The complete expected message, or an empty text for a row where the values pass; the
        // loop derives both the refusal and the list of problems from it.
        const char* report; // "" when accepted
    };
    const Case cases[] = {
        {"1", "2", "null", "7.1", ""},
        {"0", "0.5", nullptr, nullptr, ""},
        {"", "", "", "", ""},
        {"yes", nullptr, nullptr, nullptr, "ZORVA_SHELL_UNPACED: expected 0 or 1, got 'yes'"},
        {"2", nullptr, nullptr, nullptr, "ZORVA_SHELL_UNPACED: expected 0 or 1, got '2'"},
        {nullptr, "abc", nullptr, nullptr, "ZORVA_SCREEN_SCALE: expected a positive number below 100, got 'abc'"},
        {nullptr, "0", nullptr, nullptr, "ZORVA_SCREEN_SCALE: expected a positive number below 100, got '0'"},
        {nullptr, "-2", nullptr, nullptr, "ZORVA_SCREEN_SCALE: expected a positive number below 100, got '-2'"},
        {nullptr, "nan", nullptr, nullptr, "ZORVA_SCREEN_SCALE: expected a positive number below 100, got 'nan'"},
        {nullptr, nullptr, "foo", nullptr, "ZORVA_AUDIO_OUTPUT: expected 'null' (or unset), got 'foo'"},
        {nullptr, nullptr, nullptr, "7.3.0-fc",
         "ZORVA_SYSTEM_VERSION: expected dotted whole numbers such as 6.1, got '7.3.0-fc'"},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> problems;
        // The pacing flag goes through the first call and the other three values through the
        // second, both on the same settings. CheckDeviceSettings may therefore only add a refusal:
        // if it reset countRefused, the rows with "yes" and "2" would fail, since their device
        // values are null.
        ShellSettings settings = ParseShellSettings(nullptr, nullptr, nullptr, nullptr, c.unpaced, nullptr, &problems);
        CheckDeviceSettings(c.scale, c.output, c.version, settings, &problems);
        const std::string report = c.report;
        EXPECT_EQ(settings.countRefused, !report.empty()) << report;
        EXPECT_EQ(problems, report.empty() ? std::vector<std::string>() : std::vector<std::string>{report});
    }

    // A well-formed size beyond any context says so instead of asking for the form it has.
    std::vector<std::string> problems;
    EXPECT_TRUE(ParseShellSettings(nullptr, "20000x100", nullptr, nullptr, nullptr, nullptr, &problems).countRefused);
    EXPECT_EQ(problems, std::vector<std::string>{
                            "ZORVA_WINDOW_SIZE: 20000x100 is larger than a GL context holds (at most 16384x16384)"});
}

// A turn runs the calls that were due when it began. One posted with no delay from inside a call
// waits for the next turn, so a call that keeps posting itself cannot hold a turn open forever.
TEST(RunLoopTest, ZeroDelayCallsRunNextTurnInOrder)
{
    ManualClock clock;
    // Time now moves only through clock.Advance. The loop is declared after this and so is
    // destroyed first, while the manual clock is still in place.
    ScopedClockSource scoped(clock);
    RunLoop loop;
    std::vector<std::string> trace;
    loop.PerformAfterDelay(0.0,
                           [&]
                           {
                               trace.push_back("a");
                               loop.PerformAfterDelay(0.0, [&] { trace.push_back("c"); });
                           });
    loop.PerformAfterDelay(0.0, [&] { trace.push_back("b"); });
    loop.PerformAfterDelay(1.0, [&] { trace.push_back("late"); });
    loop.RunOneTurn();
    // "c" was posted while "a" ran, yet the first turn ends with "a" and "b"; it is due already
    // but belongs to the second turn.
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "b"}));
    loop.RunOneTurn();
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "b", "c"}));
    // The clock now stands exactly at the due time of "late", which is enough for it to run. The
    // two turns before did not bring it nearer, as turns take no time on this clock.
    clock.Advance(1.0);
    loop.RunOneTurn();
    EXPECT_EQ(trace.back(), "late");
}

TEST(DisplayLinkTest, TicksAtTheRefreshRateDividedByTheInterval)
{
    ManualClock clock;
    ScopedClockSource scoped(clock);
    RunLoop loop;
    // With a refresh of 1/60 s and an interval of 2, the link is due every 1/30 s, so the 60 steps
    // below give 30 ticks.
    loop.SetRefreshPeriod(1.0 / 60.0);
    int ticks = 0;
    DisplayLink link([&] { ++ticks; });
    link.SetFrameInterval(2);
    link.AddToRunLoop(loop);
    // 30 ticks a second at interval 2: step the clock by one refresh at a time for one second.
    for (int refresh = 0; refresh < 60; ++refresh)
    {
        // The extra nanosecond keeps floating-point rounding from leaving the clock just short of
        // a due time, which would push a tick to the next step. Over 60 steps it adds 60 ns, far
        // too little for a tick more.
        clock.Advance(1.0 / 60.0 + 1e-9);
        loop.RunOneTurn();
    }
    EXPECT_EQ(ticks, 30);
    // An interval below one refresh is raised to 1, so the rate is never divided by zero.
    link.SetFrameInterval(0);
    EXPECT_EQ(link.GetFrameInterval(), 1);

    // Unpaced: every turn ticks, whatever the clock says.
    loop.SetPaced(false);
    ticks = 0;
    // The clock stands still during these turns, so the five ticks come from the turns alone.
    for (int turn = 0; turn < 5; ++turn)
        loop.RunOneTurn();
    EXPECT_EQ(ticks, 5);
    // Invalidating takes the link off the loop at once: the next turn adds no tick and the loop
    // counts no links.
    link.Invalidate();
    loop.RunOneTurn();
    EXPECT_EQ(ticks, 5);
    EXPECT_EQ(loop.GetDisplayLinkCount(), 0u);
}

// Records the life cycle and the input that reach it; makes a display link once active.
class RecordingDelegate : public ApplicationDelegate, public InputEventHandler
{
  public:
    bool DidFinishLaunching(Application& application) override
    {
        trace.push_back("launch");
        // Input is recorded only from here on, because the root view needs a handler before it can
        // pass events to this object.
        application.GetMainWindow().GetRootView()->SetInputEventHandler(this);
        return launchResult;
    }
    void DidBecomeActive(Application& application) override
    {
        trace.push_back("active");
        // Activation comes again after every resign. Without this check a second link would be
        // made and its predecessor destroyed on each return, instead of one link lasting through
        // the run.
        if (link == nullptr)
        {
            link = std::make_unique<DisplayLink>([this] { trace.push_back("tick"); });
            link->AddToRunLoop(application.GetRunLoop());
        }
    }
    void WillResignActive(Application&) override { trace.push_back("resign"); }
    void DidEnterBackground(Application&) override { trace.push_back("background"); }
    void WillEnterForeground(Application&) override { trace.push_back("foreground"); }
    void DidReceiveMemoryWarning(Application&) override { trace.push_back("memory"); }
    void WillTerminate(Application&) override { trace.push_back("terminate"); }
    // Writes the phase, the number of touches that changed, the number known in total, and the
    // previous x of the first changed touch. The previous x shows whether positions are carried
    // from one event to the next.
    void OnTouchEvent(const TouchEvent& event) override
    {
        std::string text = "touch " + std::to_string(static_cast<int>(event.phase)) + " changed " +
                           std::to_string(event.changedTouches.size()) + " all " +
                           std::to_string(event.allTouches.size());
        if (!event.changedTouches.empty())
            text += " prev " + std::to_string(static_cast<int>(event.changedTouches[0].previousX));
        trace.push_back(text);
    }
    void OnPointerEvent(const PointerEvent& event) override
    {
        trace.push_back("pointer " + std::to_string(static_cast<int>(event.action)) + " " +
                        std::to_string(static_cast<int>(event.x)) + "," + std::to_string(static_cast<int>(event.y)));
    }
    void OnKeyEvent(const KeyEvent& event) override
    {
        trace.push_back("key " + std::to_string(event.key) + (event.down ? " down" : " up"));
    }

    std::vector<std::string> trace;
    // Declared after the trace its callback writes to, so it is destroyed before it. In the tests
    // the delegate is declared after the application, so the link also goes while the run loop
    // still exists.
    std::unique_ptr<DisplayLink> link;
    bool launchResult = true;
};

// The "1" switches pacing off, so each turn ticks and a frame limit is reached without real
// waiting. Problems are not collected: a mistyped script entry would be dropped silently and show
// up only as a gap in the trace.
ShellSettings HeadlessSettings(const char* frames, const char* script)
{
    return ParseShellSettings("headless", "320x200", frames, nullptr, "1", script, nullptr);
}

TEST(HeadlessApplicationTest, LifeCycleScriptAndFrameLimitInOrder)
{
    // An entry for tick N plays after N ticks have passed. The second resign at tick 1 is a
    // duplicate and leaves no trace, and the move of touch 9, which never began, is dropped.
    // Resigning does not stop the display link: a tick still falls between "resign" and the second
    // "active".
    const ShellSettings settings = HeadlessSettings(
        "4", "1:resign;1:resign;2:active;2:touch-began 1 10 10;2:touch-moved 1 30 10;2:touch-began 2 5 5;"
             "3:touch-ended 1 30 10;3:touch-moved 9 1 1;3:pointer-move 4 5;3:memory;3:key-down 27;3:key-up 27");
    Application application(CreateHeadlessBackend(), settings);
    RecordingDelegate delegate;
    EXPECT_EQ(application.Run(delegate), 0);
    const std::vector<std::string> expected = {
        "launch",
        "active",
        "tick",
        "resign",
        "tick",
        "active",
        "touch 0 changed 1 all 1 prev 10",
        "touch 1 changed 1 all 1 prev 10",
        "touch 0 changed 1 all 2 prev 5",
        "tick",
        "touch 3 changed 1 all 2 prev 30",
        "pointer 1 4,5",
        "memory",
        "key 27 down",
        "key 27 up",
        "tick",
        "terminate",
    };
    // A new touch has its own position as its previous one (10, then 5). Touch 1 moved to x 30, so
    // its end reports prev 30, and it still counts among all touches in that event: "all 2".
    EXPECT_EQ(delegate.trace, expected);
    EXPECT_EQ(application.GetTickCount(), 4);
    EXPECT_EQ(application.GetState(), ApplicationState::kTerminated);
    // The shared pointer is cleared when the run ends, not when the object is destroyed: the
    // application is still alive here.
    EXPECT_EQ(Application::Shared(), nullptr);
}

TEST(HeadlessApplicationTest, BackgroundAndForegroundGoThroughInactive)
{
    // Going to the background passes through resign, and coming back passes through foreground
    // before active. The script terminates after two ticks, so the limit of 3 is not what ends
    // this run, and termination from the active state sends no resign first.
    Application application(CreateHeadlessBackend(), HeadlessSettings("3", "1:background;2:active;2:terminate"));
    RecordingDelegate delegate;
    EXPECT_EQ(application.Run(delegate), 0);
    const std::vector<std::string> expected = {"launch", "active",     "tick",   "resign",   "background",
                                               "tick",   "foreground", "active", "terminate"};
    EXPECT_EQ(delegate.trace, expected);
}

// A termination signal ends a headless run as the system's termination does, through the delegate, where the
// default action would kill the process unsaved and a library's handler would swallow it.
TEST(HeadlessApplicationTest, ATerminationSignalEndsTheRunThroughTheDelegate)
{
    struct sigaction before = {};
    // A null new action makes this a pure query, so the handler in force before the run is kept
    // for the comparison at the end.
    sigaction(SIGTERM, nullptr, &before);
    for (const int signal : {SIGTERM, SIGINT})
    {
        struct SignallingDelegate : RecordingDelegate
        {
            int signal = 0;
            void DidBecomeActive(Application& application) override
            {
                RecordingDelegate::DidBecomeActive(application);
                // Posted for a later turn so that the signal arrives while the loop is running,
                // not in the middle of activation. std::raise returns only after the handler has
                // run.
                application.GetRunLoop().PerformAfterDelay(0.0, [this] { std::raise(signal); });
            }
        };
        Application application(CreateHeadlessBackend(), HeadlessSettings("1000", nullptr));
        SignallingDelegate delegate;
        delegate.signal = signal;
        EXPECT_EQ(application.Run(delegate), 0);
        ASSERT_FALSE(delegate.trace.empty());
        EXPECT_EQ(delegate.trace.back(), "terminate");
        // The limit is 1000 ticks, so a count below 5 shows that the signal ended the run and not
        // the limit.
        EXPECT_LT(application.GetTickCount(), 5) << "signal " << signal;
    }
    // The handlers last as long as the run.
    struct sigaction now = {};
    sigaction(SIGTERM, nullptr, &now);
    EXPECT_EQ(now.sa_handler, before.sa_handler);
}

// A delegate that refuses the launch gets no further calls, not even WillTerminate, and Run
// reports the failure as status 1.
TEST(HeadlessApplicationTest, FailedLaunchEndsWithStatusOneAndNoActivation)
{
    Application application(CreateHeadlessBackend(), HeadlessSettings("3", nullptr));
    RecordingDelegate delegate;
    delegate.launchResult = false;
    EXPECT_EQ(application.Run(delegate), 1);
    EXPECT_EQ(delegate.trace, (std::vector<std::string>{"launch"}));
}

// The main context of the 320 x 200 headless window: of the level, current on this thread, and a cleared frame
// presents and reads back.
void ExpectMainContextDrawsAndPresents(GLContext* context, int level)
{
    // A fatal assertion in a helper leaves only the helper, so callers that go on to use the
    // context check it for null themselves.
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->GetAPILevel(), level);
    EXPECT_EQ(context->GetWidth(), 320);
    EXPECT_TRUE(context->IsCurrent());
    EXPECT_EQ(GetCurrentGLContext(), context);
    const GLDispatchTable& gl = GetGL();
    gl.glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    gl.glClear(GL_COLOR_BUFFER_BIT);
    context->Present();
    unsigned char pixel[4] = {};
    // Only the green byte is compared, as the clear colour has green at 1.0, which reads back as
    // 255. The error check that follows covers the clear and the read together.
    gl.glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[1], 255);
    EXPECT_EQ(gl.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(HeadlessApplicationTest, MainContextIsOpenGLESThreeWhereOfferedAndPresents)
{
    Application application(CreateHeadlessBackend(), HeadlessSettings("1", nullptr));
    std::string failure;
    GLContext* context = application.CreateMainGLContext(3, &failure);
    ASSERT_NE(context, nullptr) << failure;
    ExpectMainContextDrawsAndPresents(context, 3);
    // An application has one main context. Once it exists, a request for another level gets the
    // same pointer and does not replace it.
    EXPECT_EQ(application.CreateMainGLContext(2, &failure), context);
}

// The main context begun ahead (PrepareMainGLContext, on a thread of its own) and then asked for at the same or
// another level: the answer is a context of the level asked for, at the window's size, current on this thread,
// that draws and presents.
struct PreparedContextCase
{
    int preparedLevel;
    int askedLevel;
};

class PreparedMainContextTest : public ::testing::TestWithParam<PreparedContextCase>
{
};

TEST_P(PreparedMainContextTest, IsOfTheAskedLevelCurrentAndPresents)
{
    Application application(CreateHeadlessBackend(), HeadlessSettings("1", nullptr));
    application.PrepareMainGLContext(GetParam().preparedLevel);
    std::string failure;
    // When the prepared level differs from the one asked for, the asked level wins: prepared 3 and
    // asked 2 must give a level 2 context.
    GLContext* context = application.CreateMainGLContext(GetParam().askedLevel, &failure);
    ASSERT_NE(context, nullptr) << failure;
    ExpectMainContextDrawsAndPresents(context, GetParam().askedLevel);
    // Asked again after the context exists: nothing more is begun.
    application.PrepareMainGLContext(3);
    // In the case that asked for level 2, this request for 3 still returns the existing level 2
    // context.
    EXPECT_EQ(application.CreateMainGLContext(3, &failure), context);
}

INSTANTIATE_TEST_SUITE_P(Levels, PreparedMainContextTest,
                         ::testing::Values(PreparedContextCase{3, 3}, PreparedContextCase{3, 2},
                                           PreparedContextCase{2, 3}));

// Begun and never asked for: the application and its back end end without waiting forever or leaving the
// thread running into the process's exit.
TEST(HeadlessApplicationTest, APreparedContextNeverAskedForEndsWithTheApplication)
{
    {
        Application application(CreateHeadlessBackend(), HeadlessSettings("1", nullptr));
        application.PrepareMainGLContext(3);
    }
    // A second application in the same process checks that tearing down the unfinished preparation
    // left nothing behind that stops a new context from being made.
    Application application(CreateHeadlessBackend(), HeadlessSettings("1", nullptr));
    std::string failure;
    EXPECT_NE(application.CreateMainGLContext(3, &failure), nullptr) << failure;
}

// A context begun before a clean-up was registered for the process's exit (the runtime's, in the game) is
// waited for before that clean-up once the wait is registered again after it: the clean-up finds it made.
TEST(PreparedContextExitDeathTest, TheWaitRegisteredAgainRunsBeforeTheExitHandlersBeforeIt)
{
    // This style runs the test program afresh for the child instead of only forking it, which
    // matters because a fork copies just the calling thread and other threads may hold locks.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Exit handlers run in reverse order of registration, so the wait registered last runs first
    // and the handler that prints then finds the context made. The context is static because it
    // must outlive this block: its constructor ends before the atexit call, so its destructor runs
    // after that handler. Exit code 2 means the background creation could not begin.
    EXPECT_EXIT(
        {
            static EGLContextGLES s_Context;
            if (!BeginCreatingInBackground(s_Context, 3, 16, 16))
                std::_Exit(2);
            std::atexit([] { std::fputs(s_Context.IsCreated() ? "made\n" : "still being made\n", stderr); });
            RegisterBackgroundCreationExitWait();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "^made\n$");
}

// Mesa's software rasteriser gets half the cores, rounded up; a single core keeps Mesa's own choice.
TEST(SoftwareRasteriserTest, HalfTheCoresRoundedUp)
{
    // An odd count rounds up: 3 cores give 2 threads and 15 give 8. A result of 0 stands for no
    // choice, which also covers a core count of 0, the answer of hardware_concurrency when it does
    // not know.
    const unsigned cases[][2] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 2}, {15, 8}, {16, 8}, {64, 32}};
    for (const auto& [cores, threads] : cases)
        EXPECT_EQ(SoftwareRasteriserThreadsFor(cores), threads) << cores << " cores";
}

// The choice is written only where the environment says nothing: a count someone set stays.
TEST(SoftwareRasteriserDeathTest, TheChoiceLeavesACountAlreadySet)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Runs in a child process so that the changed environment does not reach other tests. Exit
    // code 2 means that no count or the wrong one was written, and 3 that the preset "3" was
    // overwritten. With an expected count of 0 the first check does not apply.
    EXPECT_EXIT(
        {
            unsetenv("LP_NUM_THREADS");
            ChooseSoftwareRasteriserThreads();
            const char* chosen = std::getenv("LP_NUM_THREADS");
            const unsigned expected = SoftwareRasteriserThreadsFor(std::thread::hardware_concurrency());
            if (expected != 0 && (chosen == nullptr || std::to_string(expected) != chosen))
                std::_Exit(2);
            setenv("LP_NUM_THREADS", "3", 1);
            ChooseSoftwareRasteriserThreads();
            std::_Exit(std::string(std::getenv("LP_NUM_THREADS")) == "3" ? 0 : 3);
        },
        testing::ExitedWithCode(0), "");
}

// A back end whose window has a given size and whose context is a recorder with scripted GL limits.
class RecorderContext final : public GLContext
{
  public:
    explicit RecorderContext(GLRecorder& recorder) : m_Recorder(recorder) {}
    // Takes this context off as the current one if it is, so that no pointer to it is left behind
    // for later GL calls.
    ~RecorderContext() override { ClearCurrentGLContext(this); }
    int GetAPILevel() const override { return 2; }
    // The context reports no size of its own, so the sizes in the expected messages can only come
    // from the back end's GetScreenSize.
    int GetWidth() const override { return 0; }
    int GetHeight() const override { return 0; }
    const GLDispatchTable& GetDispatch() const override { return m_Recorder.GetDispatch(); }
    void Present() override {}

  protected:
    bool MakeCurrentImpl() override { return true; }

  private:
    GLRecorder& m_Recorder;
};

// Reports a chosen screen size and hands out recorder contexts, with no window and no event
// source. It keeps only a reference to the recorder, which must outlive the back end and its
// contexts.
class RecorderBackend final : public Backend
{
  public:
    RecorderBackend(GLRecorder& recorder, int width, int height)
        : m_Recorder(recorder), m_Width(width), m_Height(height)
    {
    }
    const char* GetName() const override { return "recorder"; }
    bool Start(Application&, std::string*) override { return true; }
    void GetScreenSize(int& outWidth, int& outHeight) const override
    {
        outWidth = m_Width;
        outHeight = m_Height;
    }
    // The level and size asked for are ignored, so it is up to the application to compare the
    // window with the limits.
    std::unique_ptr<GLContext> CreateGLContext(int, int, int, std::string*) override
    {
        return std::make_unique<RecorderContext>(m_Recorder);
    }
    void PumpEvents(Application&) override {}
    void WaitUntil(double) override {}

  private:
    GLRecorder& m_Recorder;
    int m_Width;
    int m_Height;
};

TEST(MainContextTest, AWindowBeyondTheGLLimitsIsRefused)
{
    struct Case
    {
        int width, height;
        GLint renderbuffer;          // 0: not answered
        std::vector<GLint> viewport; // empty: not answered
        std::string failure;         // empty: the context is made
    };
    // The limit is taken per axis as the smaller of the renderbuffer and viewport limits. For
    // 1000x3000, the width limit is min(8192, 4096) = 4096 and the height limit min(8192, 2048) =
    // 2048, so only the height is too large. A window exactly at the limit is accepted.
    const Case cases[] = {
        {1136, 640, 4096, {4096, 4096}, ""},
        {4096, 4096, 4096, {4096, 4096}, ""},
        {4097,
         640,
         4096,
         {8192, 8192},
         "the window size 4097x640 is beyond what the GL context can hold (at most "
         "4096x4096)"},
        {1000,
         3000,
         8192,
         {4096, 2048},
         "the window size 1000x3000 is beyond what the GL context can hold (at most "
         "4096x2048)"},
        {9000, 9000, 0, {}, ""}, // limits unknown: nothing to check against
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        GLRecorder recorder;
        recorder.Install();
        // A limit of 0 is left unscripted, so the query goes unanswered and the size is not
        // checked against it.
        if (c.renderbuffer != 0)
            recorder.SetInteger(GL_MAX_RENDERBUFFER_SIZE, c.renderbuffer);
        if (!c.viewport.empty())
            recorder.SetIntegers(GL_MAX_VIEWPORT_DIMS, c.viewport);
        Application application(std::make_unique<RecorderBackend>(recorder, c.width, c.height), ShellSettings{});
        std::string failure;
        GLContext* context = application.CreateMainGLContext(2, &failure);
        EXPECT_EQ(context == nullptr, !c.failure.empty());
        EXPECT_EQ(failure, c.failure);
        // A refused context is not kept either: the getter returns null in the failing cases and
        // the same pointer in the others.
        EXPECT_EQ(application.GetMainGLContext(), context);
        recorder.Uninstall();
    }
}

TEST(NotificationCenterTest, ObserversByNameInOrderAndRemoval)
{
    NotificationCenter center;
    std::vector<std::string> seen;
    const int first =
        center.AddObserver("kOne", [&](const Notification& n)
                           { seen.push_back("first " + std::any_cast<std::string>(n.userInfo.at("url"))); });
    // Registered without a name, this observer gets both kOne and kTwo. For kOne it runs after the
    // first observer, in order of registration.
    center.AddObserver("", [&](const Notification& n) { seen.push_back("all " + n.name); });
    // The value is wrapped in std::string because it is stored as std::any: a bare literal would
    // be held as const char* and the any_cast in the observer would throw.
    center.Post("kOne", nullptr, {{"url", std::string("zorva://a")}});
    center.Post("kTwo", nullptr);
    // Removal goes by the number AddObserver returned and affects that observer alone, so the last
    // post reaches only the one without a name.
    center.RemoveObserver(first);
    center.Post("kOne", nullptr, {{"url", std::string("zorva://b")}});
    EXPECT_EQ(seen, (std::vector<std::string>{"first zorva://a", "all kOne", "all kTwo", "all kOne"}));
}
} // namespace
