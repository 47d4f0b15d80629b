// The program end to end, headless: start-up order, frames, life-cycle lines and exit status.

#include "Classes/ShellRegistration.h"
#include "Runtime/Serialize/Player/DataFolderManifest.h"
#include "Tests/Classes/ShellTestBundle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// Builds the run of NAME=value words that RunShellProgram puts in front of the program in a shell
// command. The two paths are in single quotes, so spaces in them survive; extra goes in unquoted
// and must already be valid shell text. It also has to stay last: when one command prefix sets a
// name twice, the later value counts. The bundle is a parameter so that a test can start another
// bundle and still use the shared home folder.
std::string Environment(const std::string& bundle, const std::string& extra)
{
    // The first Get() in the process makes the temporary root and fills it; later calls return the
    // same object. Its destructor removes the root when the process exits, so whatever a test adds
    // below root goes with it.
    const ShellTestBundle& shared = ShellTestBundle::Get();
    return "ZORVA_SHELL=headless ZORVA_SHELL_UNPACED=1 ZORVA_WINDOW_SIZE=320x240 ZORVA_HOME='" + shared.home +
           "' ZORVA_BUNDLE_PATH='" + bundle + "' " + extra;
}

TEST(ShellProcessTest, HeadlessRunsTheFrameCountThenTerminatesWithStatusZero)
{
    const ShellTestBundle& shared = ShellTestBundle::Get();
    // The path is empty when the temporary folder could not be made, or when both the copy of the
    // shared content and a direct write by the builder failed. Stopping here keeps that apart from
    // a failure of the program itself.
    ASSERT_FALSE(shared.bundle.empty()) << "the content builder could not write the Data folder";
    const ProcessResult result = RunShellProgram(Environment(shared.bundle, "ZORVA_SHELL_FRAMES=5"));
    EXPECT_EQ(result.status, 0) << result.output;
    const std::vector<std::string> expected = {
        "-> applicationDidFinishLaunching()",
        "-> applicationDidBecomeActive()",
        "-> applicationWillTerminate()",
    };
    // Compares the whole list, so a missing, repeated, extra or reordered life-cycle line fails.
    // The prefix has to match at the start of a line, which leaves lines such as "WARNING -> ..."
    // out of the list.
    EXPECT_EQ(LinesStartingWith(result.output, "-> "), expected) << result.output;
    // The script host starts on the bundle's Managed folder; the rendering size follows the window.
    EXPECT_NE(result.output.find("Mono path[0] = '" + shared.bundle + "/Data/Managed'"), std::string::npos);
    EXPECT_NE(result.output.find("Requesting Resolution: 320x240"), std::string::npos) << result.output;
    // The text is matched letter for letter as the program prints it. An absence check also passes
    // when the wording differs, so keep it equal to the text that the two failing-start tests
    // below require to be present.
    EXPECT_EQ(result.output.find("intialization failed"), std::string::npos) << result.output;
    // The game's player settings target API level 3 and Mesa gives a level-3 context: the OpenGL ES 3.0
    // device runs, on Mesa's strings.
    const size_t device = result.output.find("Creating OpenGL ES 3.0 graphics device\n");
    EXPECT_NE(device, std::string::npos) << result.output;
    for (const char* line : {"Renderer: ", "Vendor:   ", "Version:  "})
    {
        // The newline in front ties the label to the start of a line, and at is the index of that
        // newline. With at = 100, the 10 characters of "Renderer: " fill 101 to 110 and the value
        // starts at 111. An empty value puts end at 111 too, and the strict comparison fails; one
        // character moves end to 112 and it passes.
        const size_t at = result.output.find(std::string("\n") + line);
        ASSERT_NE(at, std::string::npos) << line << "\n" << result.output;
        const size_t end = result.output.find('\n', at + 1);
        EXPECT_GT(end, at + 1 + std::strlen(line)) << line << " names something";
    }
    EXPECT_NE(result.output.find("Version:  OpenGL ES"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("OpenGLES error"), std::string::npos) << result.output;
}

TEST(ShellProcessTest, TheLaunchScreenAndIndicatorShowWhileTheViewsAreBuiltAndGoInShowGameUI)
{
    const ShellTestBundle& shared = ShellTestBundle::Get();
    ASSERT_FALSE(shared.bundle.empty());
    const ProcessResult result = RunShellProgram(Environment(shared.bundle, "ZORVA_SHELL_FRAMES=3"));
    EXPECT_EQ(result.status, 0) << result.output;
    std::vector<std::string> trace;
    // An empty prefix matches every line, so the helper serves here as a plain line splitter.
    // Filtering both prefixes in one pass keeps the life-cycle and view lines in their common
    // order; two separate calls would lose how they interleave, which is what this test is about.
    for (const std::string& line : LinesStartingWith(result.output, ""))
        if (line.rfind("-> ", 0) == 0 || line.rfind("view: ", 0) == 0)
            trace.push_back(line);
    // The built bundle names indicator style 0; the desktop device is a phone at scale 1 on a system below
    // 7.0, whose launch image is "LaunchImage.png".
    const std::vector<std::string> expected = {
        "-> applicationDidFinishLaunching()",
        "view: SplashScreen added to the window",
        "view: SplashScreen shows LaunchImage.png",
        "view: ActivityIndicator added to the window",
        "view: ActivityIndicator starts animating (style 0)",
        "-> applicationDidBecomeActive()",
        "view: ActivityIndicator stops animating",
        "view: ActivityIndicator removed from the window",
        "view: SplashScreen removed from the window",
        "-> applicationWillTerminate()",
    };
    EXPECT_EQ(trace, expected) << result.output;
}

TEST(ShellProcessTest, ABundleWithoutLaunchImagesOrIndicatorStyleShowsAnEmptySplashAndNoIndicator)
{
    const ShellTestBundle& shared = ShellTestBundle::Get();
    ASSERT_FALSE(shared.bundle.empty());
    // The folder sits beside the shared bundle under root and receives a copy of Data and its own
    // Info.plist, nothing else, so no launch image comes along. The shared bundle itself must stay
    // unchanged for the other tests.
    const std::string bundle = shared.root + "/Plain.app";
    std::error_code ignored;
    std::filesystem::create_directories(bundle, ignored);
    // Existing files make this copy report an error, as happens when the test is repeated in one
    // process. Ignoring it lets the run go on with the earlier copy. If Data really is missing,
    // the program's exit status shows it below.
    std::filesystem::copy(shared.bundle + "/Data", bundle + "/Data", std::filesystem::copy_options::recursive, ignored);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the program reads it. The style is written out as -1, where the built bundle has 0.
    std::ofstream(bundle + "/Info.plist") << "<plist><dict><key>Zorva_LoadingActivityIndicatorStyle</key>"
                                             "<integer>-1</integer></dict></plist>\n";
    const ProcessResult result = RunShellProgram(Environment(bundle, "ZORVA_SHELL_FRAMES=3"));
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(LinesStartingWith(result.output, "view: "),
              (std::vector<std::string>{"view: SplashScreen added to the window", "view: SplashScreen shows no image",
                                        "view: SplashScreen removed from the window"}))
        << result.output;
    // Nothing reports the missing image.
    EXPECT_EQ(result.output.find("LaunchImage"), std::string::npos) << result.output;
}

TEST(ShellProcessTest, TheWiringReportOfTheRealStartShowsTheShellsSeamsFilled)
{
    const ShellTestBundle& shared = ShellTestBundle::Get();
    ASSERT_FALSE(shared.bundle.empty());
    const ProcessResult result = RunShellProgram(Environment(shared.bundle, "ZORVA_SHELL_FRAMES=2 ZORVA_DUMP_BOOT=1"));
    EXPECT_EQ(result.status, 0) << result.output;
    const size_t begin = result.output.find("<<<WIRING\n");
    const size_t end = result.output.find(">>>WIRING\n");
    // These must be ASSERTs: substr throws when its start is npos. They also give the absence
    // checks at the end their meaning, since a report that was not printed would contain no
    // unwanted names either.
    ASSERT_NE(begin, std::string::npos) << result.output;
    ASSERT_NE(end, std::string::npos);
    // Cuts from the opening marker up to the closing one, so that text elsewhere in the output can
    // neither satisfy nor break the checks below.
    const std::string report = result.output.substr(begin, end - begin);
    // What the shell's start-up place fills, and what the player's fills in the same process.
    for (const char* line :
         {"Display DisplayShellServices: filled", "Display RenderingSurfaceHooks: filled",
          "Display RenderingSurfaceHooks.textureCache: filled",
          "Display RenderingSurfaceHooks.notifyFrameResolved: filled", "GfxDevice SetGfxShell: filled",
          "Input SetTouchViewGeometry: filled", "Player PlayerShellServices.targetFrameRateChanged: filled",
          "Core SetScriptInterfaceInternalCallRegistration: filled",
          "Player EngineSubsystemHooks.initializeShaderLanguage: filled",
          "Player PlayerServices.clearGUIEventQueue: filled", "Input SetTouchInputHooks: filled",
          "Player PlayerServices.drainNativePluginMessages: filled", "Input KeyboardShellFunctions.show: filled",
          "Player PlayerServices.deliverGameNetworkResult: filled", "Input KeyboardShellFunctions.hide: filled",
          "Input KeyboardShellFunctions.wasCanceled: filled", "ScriptInterface SetAbnormalTerminationFunction: filled",
          "Player PlayerServices.collectScriptGarbage: filled", "Player SetLevelLightmaps: filled",
          "Bundles SetPlatformDownloadFactory: filled",
          // The player publishes the active colour space to the graphics code.
          "Graphics SetActiveColorSpace: filled",
          // The animation binding cache made at start-up, with the custom bindings the classes register.
          "Animation GetGenericAnimationBindingCache: filled",
          "Animation GenericAnimationBindingCache.BlendshapePropertyBinding: filled",
          "Animation GenericAnimationBindingCache.RendererAnimationBinding: filled",
          "Animation GenericAnimationBindingCache.RendererMaterialAnimationBinding: filled",
          "Animation GenericAnimationBindingCache.MonoBehaviourPropertyBinding: filled",
          // The legacy animation module: its player-loop hook and the state network provider.
          "Player ModuleHookTable.legacyAnimationUpdate: filled", "Core SetIAnimationStateNetworkProvider: filled",
          // Both GL levels have their real device.
          "GfxDevice SetGfxDeviceFactory: filled"})
        EXPECT_NE(report.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << report;
    // Every internal call and every plugin entry has its native: no stand-in is left, so none is in the report.
    EXPECT_EQ(report.find("InternalCall "), std::string::npos) << report;
    EXPECT_EQ(report.find("StandIn"), std::string::npos) << report;
}

TEST(ShellProcessTest, ResignAndBecomeActiveFromTheLayerScript)
{
    const ShellTestBundle& shared = ShellTestBundle::Get();
    ASSERT_FALSE(shared.bundle.empty());
    // The single quotes around the script are needed: without them the shell would end the command
    // at the first semicolon. The second resign at 2 is there on purpose, to show that resigning
    // while already inactive prints nothing.
    const ProcessResult result = RunShellProgram(Environment(
        shared.bundle, "ZORVA_SHELL_FRAMES=6 ZORVA_SHELL_SCRIPT='2:resign;2:resign;4:background;5:active'"));
    EXPECT_EQ(result.status, 0) << result.output;
    const std::vector<std::string> expected = {
        "-> applicationDidFinishLaunching()", "-> applicationDidBecomeActive()",     "-> applicationWillResignActive()",
        "-> applicationDidEnterBackground()", "-> applicationWillEnterForeground()", "-> applicationDidBecomeActive()",
        "-> applicationWillTerminate()",
    };
    // Four script entries give four lines, but not one each: the repeated resign gives none,
    // background gives one without another resign, and active gives two, entering the foreground
    // and then becoming active. The first two lines and the last come from the start and the end
    // of the run.
    EXPECT_EQ(LinesStartingWith(result.output, "-> "), expected) << result.output;
}

TEST(ShellProcessTest, StartupFailuresPrintTheirLineAndExitWithStatusOne)
{
    // There is no check of shared.bundle here, because this test does not use the built Data
    // folder; it has to work even when the content builder failed.
    const ShellTestBundle& shared = ShellTestBundle::Get();
    // A bundle without "mainData".
    const ProcessResult result = RunShellProgram(Environment(shared.root + "/Empty.app", "ZORVA_SHELL_FRAMES=3"));
    EXPECT_EQ(result.status, 1) << result.output;
    // Both lines are searched as one string, so they must follow each other directly and in this
    // order.
    EXPECT_NE(result.output.find("No mainData file was found, quitting player!\n   engine intialization failed\n"),
              std::string::npos)
        << result.output;
    EXPECT_EQ(result.output.find("-> applicationDidBecomeActive()"), std::string::npos);
}

TEST(ShellProcessTest, AnEmptyMainDataFailsTheStartAndTheExitPathFreesOnlyWhatItAllocated)
{
    const ShellTestBundle& shared = ShellTestBundle::Get();
    const std::string bundle = shared.root + "/EmptyMainData.app";
    // This overload throws on failure, which GoogleTest reports as a failed test, so the steps
    // below can count on the folder.
    std::filesystem::create_directories(bundle + "/Data");
    // Opening the stream creates the file with zero bytes, or cuts an existing one to zero. It is
    // closed again at the end of the statement, so it is on disk before the manifest is written.
    std::ofstream(bundle + "/Data/mainData").flush();
    // With its manifest, the folder is refused by the engine's start rather than by the missing manifest.
    std::string error;
    ASSERT_TRUE(WriteDataFolderManifest(bundle + "/Data", &error)) << error;
    const ProcessResult result = RunShellProgram(Environment(bundle, "ZORVA_SHELL_FRAMES=3"));
    EXPECT_EQ(result.status, 1) << result.output;
    // Just the general line is required. The "No mainData file" line of the test above belongs to
    // a different failure, since here the file exists.
    EXPECT_NE(result.output.find("   engine intialization failed\n"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("Could not free memory"), std::string::npos) << result.output;
}

TEST(ShellProcessTest, ACountThatCannotBeReadStopsTheProgramWithStatusTwo)
{
    const ShellTestBundle& shared = ShellTestBundle::Get();
    ASSERT_FALSE(shared.bundle.empty());
    // The setting is pasted into the shell command as it stands and may hold several assignments.
    // The report is the complete first line of output, without its newline.
    struct Case
    {
        const char* setting;
        const char* report;
    };
    // The cases about other settings also pass a valid frame count of 3. That leaves one bad value
    // per case, and a program that wrongly accepted it would still end by itself. Some values are
    // nearly right: 0 is a number but not positive, 99999x10 is too large in width alone, and
    // 7.3.0-fc-v793 starts with a good version, so reading a valid beginning is not enough.
    const Case cases[] = {
        {"ZORVA_SHELL_FRAMES=ten", "ZORVA_SHELL_FRAMES: expected a positive count, got 'ten'"},
        {"ZORVA_SHELL_FRAMES=0", "ZORVA_SHELL_FRAMES: expected a positive count, got '0'"},
        {"ZORVA_SHELL_FRAMES=3 ZORVA_SHELL_SECONDS=-2", "ZORVA_SHELL_SECONDS: expected positive seconds, got '-2'"},
        {"ZORVA_SHELL_FRAMES=3 ZORVA_WINDOW_SIZE=99999x10",
         "ZORVA_WINDOW_SIZE: 99999x10 is larger than a GL context holds (at most 16384x16384)"},
        {"ZORVA_SHELL_FRAMES=3 ZORVA_WINDOW_SIZE=wide", "ZORVA_WINDOW_SIZE: expected <width>x<height>, got 'wide'"},
        {"ZORVA_SHELL_FRAMES=3 ZORVA_SHELL_UNPACED=yes", "ZORVA_SHELL_UNPACED: expected 0 or 1, got 'yes'"},
        {"ZORVA_SHELL_FRAMES=3 ZORVA_SCREEN_SCALE=abc",
         "ZORVA_SCREEN_SCALE: expected a positive number below 100, got 'abc'"},
        {"ZORVA_SHELL_FRAMES=3 ZORVA_AUDIO_OUTPUT=foo", "ZORVA_AUDIO_OUTPUT: expected 'null' (or unset), got 'foo'"},
        {"ZORVA_SHELL_FRAMES=3 ZORVA_SYSTEM_VERSION=7.3.0-fc-v793",
         "ZORVA_SYSTEM_VERSION: expected dotted whole numbers such as 6.1, got '7.3.0-fc-v793'"},
    };
    for (const Case& c : cases)
    {
        // The setting comes after the defaults of Environment, so it wins.
        const ProcessResult result = RunShellProgram(Environment(shared.bundle, c.setting));
        // Status 2 keeps an unreadable setting apart from a failed start, which gives 1.
        EXPECT_EQ(result.status, 2) << c.setting << "\n" << result.output;
        // The whole output is compared, so the program must print these two lines and nothing
        // more: no life-cycle line and no second complaint.
        EXPECT_EQ(result.output,
                  std::string(c.report) + "\nTumblecrest: not started, a setting above could not be read\n");
    }
}

TEST(ShellProcessTest, MemoryWarningIsOnlyLogged)
{
    const ShellTestBundle& shared = ShellTestBundle::Get();
    ASSERT_FALSE(shared.bundle.empty());
    const ProcessResult result =
        RunShellProgram(Environment(shared.bundle, "ZORVA_SHELL_FRAMES=3 ZORVA_SHELL_SCRIPT='1:memory'"));
    EXPECT_EQ(result.status, 0);
    // Exactly one warning is expected, and status 0 shows that the run still reached its normal
    // end afterwards.
    EXPECT_EQ(LinesStartingWith(result.output, "WARNING -> "),
              (std::vector<std::string>{"WARNING -> applicationDidReceiveMemoryWarning()"}));
}
} // namespace

namespace
{
// Under AddressSanitizer: Mesa's software driver keeps a few blocks in its globals, and EGL's clean-up unloads
// it before the leak check runs at exit. The blocks then look lost, and their allocation frames have no module
// left that a suppression could name. Loaded ahead of the program, the driver stays mapped to the end and its
// blocks stay reachable, so the check still covers everything the program itself allocates.
std::string KeepGLDriverLoaded()
{
#if defined(__SANITIZE_ADDRESS__)
    const char* const driver = "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so";
    // Without the file, the dynamic loader would print a complaint into the captured output. The
    // double quotes let the shell expand the caller's ASAN_OPTIONS, so those options are kept and
    // one is added. It is needed because AddressSanitizer otherwise refuses to start when another
    // library is loaded ahead of its runtime. The space at the end separates this text from the
    // next assignment.
    if (access(driver, R_OK) == 0)
        return std::string("LD_PRELOAD=") + driver + " ASAN_OPTIONS=\"$ASAN_OPTIONS:verify_asan_link_order=0\" ";
#endif
    // An empty prefix leaves the command as it is. Which branch is built depends on how this test
    // is compiled, not on the program it starts.
    return std::string();
}

TEST(ShellProcessTest, TheSDLBackEndStartsTheSameWayInAWindow)
{
    const ShellTestBundle& shared = ShellTestBundle::Get();
    ASSERT_FALSE(shared.bundle.empty());
    // SDL's offscreen video driver gives a real SDL window and EGL context without a display server.
    const ProcessResult result = RunShellProgram(KeepGLDriverLoaded() +
                                                 "ZORVA_SHELL=sdl SDL_VIDEODRIVER=offscreen ZORVA_SHELL_UNPACED=1 "
                                                 "ZORVA_WINDOW_SIZE=400x300 ZORVA_SHELL_FRAMES=3 ZORVA_HOME='" +
                                                 shared.home + "' ZORVA_BUNDLE_PATH='" + shared.bundle + "'");
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(LinesStartingWith(result.output, "-> "),
              (std::vector<std::string>{"-> applicationDidFinishLaunching()", "-> applicationDidBecomeActive()",
                                        "-> applicationWillTerminate()"}))
        << result.output;
    // The size differs from the 320x240 of the headless runs, so a fixed value could not pass both
    // tests.
    EXPECT_NE(result.output.find("Requesting Resolution: 400x300"), std::string::npos) << result.output;
}

// The cases below fill this with brace initialisers, which go by position, so a new field belongs
// at the end or every case must change.
struct CommandLineCase
{
    // Shell words, appended unquoted after the program's name; the shell splits them into separate
    // arguments.
    const char* arguments;
    int status;
    // Lines that start the output's lines, in order, and texts that must not be in the output.
    std::vector<std::string> lines;
    std::vector<std::string> absent;
};

class ShellCommandLineTest : public ::testing::TestWithParam<CommandLineCase>
{
};

TEST_P(ShellCommandLineTest, HelpIsPrintedAndAnArgumentTheProgramDoesNotTakeIsNamed)
{
    const CommandLineCase& c = GetParam();
    const ShellTestBundle& shared = ShellTestBundle::Get();
    ASSERT_FALSE(shared.bundle.empty());
    // The frame count is for the cases where the program does start: it makes them end by
    // themselves.
    const ProcessResult result = RunShellProgram(Environment(shared.bundle, "ZORVA_SHELL_FRAMES=2"), c.arguments);
    EXPECT_EQ(result.status, c.status) << result.output;
    size_t at = 0;
    for (const std::string& line : c.lines)
    {
        // The search goes on from the end of the previous match, which enforces the order. In the
        // help text, "Usage: Tumblecrest [switches]" is found at 0 and has 29 characters, so the
        // next search starts at 29. The first match has to be the one that starts a line; an
        // earlier mention in mid-line fails the check below.
        const size_t found = result.output.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << result.output;
        // The test for 0 comes first so that a match at the very start does not read the character
        // before the string.
        EXPECT_TRUE(found == 0 || result.output[found - 1] == '\n') << line << " starts no line";
        at = found + line.size();
    }
    for (const std::string& text : c.absent)
        EXPECT_EQ(result.output.find(text), std::string::npos) << text << "\n" << result.output;
}

// Begins with the quote that closes the argument's name, so a case adds it directly after the name
// to get the full message.
const std::string kNotTaken = "\" is not one the program takes; it is left out (--help lists what it takes)";

// The third case mixes both kinds of argument: -frobnicate and stray are named and the game still
// runs, -BatchMode is accepted in spite of its capitals, and 2 is taken as the value of
// -fmoddebuglevel, so it is not reported. In the last case "--help=1" does not count as --help.
// The space at the end of "  ZORVA_SHELL " keeps names such as ZORVA_SHELL_FRAMES from matching.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShellCommandLineTest,
    ::testing::Values(
        CommandLineCase{"--help",
                        0,
                        {"Usage: Tumblecrest [switches]", "  -batchmode", "  -automated", "  -fmoddebuglevel <level>",
                         "  -fmodprofiler", "  -h, --help", "Settings from the environment:", "  ZORVA_BUNDLE_PATH",
                         "  ZORVA_HOME", "  ZORVA_SHELL "},
                        {"-> applicationDidFinishLaunching()"}},
        CommandLineCase{"-batchmode -h", 0, {"Usage: Tumblecrest [switches]"}, {"-> applicationDidFinishLaunching()"}},
        CommandLineCase{"-frobnicate -BatchMode -fmoddebuglevel 2 stray",
                        0,
                        {"Tumblecrest: the argument \"-frobnicate" + kNotTaken,
                         "Tumblecrest: the argument \"stray" + kNotTaken, "-> applicationDidFinishLaunching()",
                         "-> applicationWillTerminate()"},
                        {"argument \"-BatchMode", "argument \"2\"", "argument \"-fmoddebuglevel"}},
        CommandLineCase{"--help=1", 0, {"Tumblecrest: the argument \"--help=1" + kNotTaken}, {"Usage:"}}));

TEST(ShellProcessTest, ADisplayThatDoesNotOpenIsReportedBeforeTheHeadlessRun)
{
    const ShellTestBundle& shared = ShellTestBundle::Get();
    ASSERT_FALSE(shared.bundle.empty());
    // A display number no server here answers.
    std::string display;
    // Takes the first number from 77 to 199 without a socket file; the second condition ends the
    // loop once one is found. If X77 and X78 exist, display becomes ":79". If none is free it
    // stays empty and the assert below stops the test.
    for (int number = 77; number < 200 && display.empty(); ++number)
        if (!std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number)))
            display = ":" + std::to_string(number);
    ASSERT_FALSE(display.empty());
    // Environment is not used because it sets ZORVA_SHELL=headless, and here the program has to
    // try a window by itself. env -u also drops values inherited from the caller that could steer
    // it to another display system or SDL driver.
    const ProcessResult result =
        RunShellProgram("env -u ZORVA_SHELL -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=" + display +
                        " ZORVA_SHELL_UNPACED=1 ZORVA_WINDOW_SIZE=320x240 ZORVA_SHELL_FRAMES=2 ZORVA_HOME='" +
                        shared.home + "' ZORVA_BUNDLE_PATH='" + shared.bundle + "'");
    EXPECT_EQ(result.status, 0) << result.output;
    const std::vector<std::string> notice = LinesStartingWith(result.output, "The window could not open");
    // An ASSERT, because notice[0] is read next and does not exist in an empty list.
    ASSERT_EQ(notice.size(), 1u) << result.output;
    // With position 0, rfind tests just the start of the line. The text after "(SDL2: " is left
    // open, and the check below picks up the fixed ending.
    EXPECT_EQ(notice[0].rfind("The window could not open on DISPLAY=" + display + " (SDL2: ", 0), 0u) << notice[0];
    EXPECT_NE(notice[0].find("); the game runs headless"), std::string::npos) << notice[0];
    // Told before the start, which then runs headless to its frame count.
    EXPECT_LT(result.output.find("The window could not open"),
              result.output.find("-> applicationDidFinishLaunching()"));
    // A missing text gives npos, the largest size_t, so the comparison above would also hold if
    // the game had not started. This check and the next show that it started and reached its end.
    EXPECT_NE(result.output.find("view: SplashScreen added to the window"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("-> applicationWillTerminate()"), std::string::npos) << result.output;
    // SDL2 tried no other display system on the way.
    EXPECT_EQ(result.output.find("XDG_RUNTIME_DIR"), std::string::npos) << result.output;
}
} // namespace
