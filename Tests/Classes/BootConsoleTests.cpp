// The console of a headless boot, of the game and of every engine sample the content builder writes beside it:
// each line is one the start may print (the allow-list below), so a report of something missing, a library's
// own complaint or any other new line shows up here.

#include "Tests/Classes/ShellTestBundle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace
{
// Whole-line patterns. The engine's report call follows its text with a line holding one space and a
// "(Filename: ... Line: ...)" line; blank lines separate reports.
const char* const kAllowedLines[] = {
    "",
    " ",
    R"(\(Filename: .* Line: -?\d+\))",
    // The application's life cycle and its launch views.
    R"(-> application\w+\(\))",
    R"(view: .+)",
    // The script host, the graphics device and the engine's start.
    R"(Mono path\[0\] = '.+')",
    R"(Mono config path = '.+')",
    R"(Requesting Resolution: \d+x\d+)",
    R"(Renderer: .+)",
    R"(Vendor:   .+)",
    R"(Version:  .+)",
    R"(Creating OpenGL ?ES ?[\d.]+ graphics device)",
    R"(Initialize engine version: .+)",
    R"(Begin MonoManager ReloadAssembly)",
    R"(Loading .+\.dll into Zorva Child Domain)",
    R"(Platform assembly: .+\.dll \(this message is harmless\))",
    R"(- Completed reload, in +[\d.]+ seconds)",
    R"(WARNING: no native support for texture format \d+, converting to \d+!)",
    R"(Unloading \d+ unused Assets to reduce memory usage\. Loaded Objects now: \d+\.)",
    R"(Total: [\d.]+ ms \(FindLiveObjects: [\d.]+ ms CreateObjectMapping: [\d.]+ ms MarkObjects: [\d.]+ ms  DeleteObjects: [\d.]+ ms\))",
    R"(UnloadTime: [\d.]+ ms)",
    // The sound output on a machine without a sound card: one line.
    R"(Sound: no audio device could be opened; sound goes to the null output)",
    // The plugins' native sides on the desktop.
    R"(Brandrel: .+)",
    R"(SendMessage: object iCloudManager not found!)",
    // The game's services, progress and storage.
    R"(ServiceBootstrap: .+)",
    R"(Profile '[^']+': no storage service to (load from|save to))",
    R"(Progress: .+)",
    R"(Storage: .+)",
    R"(Applying the bundle \w+ from the resources)",
    R"(Network time: .+)",
    // The samples' own behaviours.
    R"(Walker touched \w+)",
    R"(User authenticated .+)",
    R"(Game services sample: .+)",
};

// What the boot must never print, named for the failure message.
const char* const kRefusedTexts[] = {"Unable to find", "couldn't be found", "ALSA lib", "' not found\n"};

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The lines no pattern allows. The driver's extension list follows the "Version:" line, cut into console
// chunks at any character: those lines, up to the graphics device's line, together are one list of names.
std::vector<std::string> UnexpectedLines(const std::string& output)
{
    static const std::vector<std::regex> allowed = []
    {
        std::vector<std::regex> patterns;
        for (const char* pattern : kAllowedLines)
            patterns.emplace_back(pattern);
        return patterns;
    }();
    static const std::regex extensions(R"((GL_\w+ ?)*)");
    const std::vector<std::string> lines = SplitLines(output);
    std::vector<std::string> unexpected;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        if (lines[i].rfind("Version:  ", 0) == 0)
        {
            std::string list;
            size_t next = i + 1;
            while (next < lines.size() && lines[next].rfind("Creating OpenGL", 0) != 0)
                list += lines[next++];
            if (next < lines.size())
            {
                if (!std::regex_match(list, extensions))
                    unexpected.push_back("(extension list) " + list);
                i = next - 1;
                continue;
            }
        }
        const bool known = std::any_of(allowed.begin(), allowed.end(),
                                       [&](const std::regex& pattern) { return std::regex_match(lines[i], pattern); });
        if (!known)
            unexpected.push_back(lines[i]);
    }
    return unexpected;
}

// The game's bundle and every sample bundle beside it.
std::vector<std::string> Bundles()
{
    const ShellTestBundle& shared = ShellTestBundle::Get();
    std::vector<std::string> bundles = {shared.bundle};
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(shared.root + "/Samples", error))
        if (entry.path().extension() == ".app")
            bundles.push_back(entry.path().string());
    std::sort(bundles.begin() + 1, bundles.end());
    return bundles;
}

TEST(BootConsoleTest, TheListAllowsTheBootsLinesAndRefusesTheReportsOfMissingTypesAndTheSoundLibrarysOwn)
{
    struct Case
    {
        const char* line;
        bool allowed;
    };
    const Case cases[] = {
        {"Begin MonoManager ReloadAssembly", true},
        {"(Filename: artifacts/iPhonePlayer-armv7Generated/ZorvaEngineDebug Line: 49)", true},
        {"Sound: no audio device could be opened; sound goes to the null output", true},
        {"Unable to find type [ZorvaEngine.dll]ZorvaEngine.Resolution", false},
        {"Mono Class HideInInspector couldn't be found! This might lead to random crashes later on!", false},
        {"Couldn't call method RegisterUECatcher because the class UnhandledExceptionHandler or method couldn't be "
         "found.",
         false},
        {"ALSA lib confmisc.c:855:(parse_card) cannot find card '0'", false},
        {"Shader 'Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass': dependency 'BaseMapShader' shader 'Diffuse' not "
         "found",
         false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnexpectedLines(std::string(c.line) + "\n").empty(), c.allowed) << c.line;
    // The extension list, cut mid-name, is one list; text that is no list of names is not.
    EXPECT_TRUE(UnexpectedLines("Version:  OpenGL ES 3.2\nGL_EXT_a GL_OE\nS_b \nCreating OpenGL ES 3.0 graphics "
                                "device\n")
                    .empty());
    EXPECT_FALSE(
        UnexpectedLines("Version:  OpenGL ES 3.2\nGL_EXT_a oops!\nCreating OpenGL ES 3.0 graphics device\n").empty());
}

TEST(BootConsoleTest, TheHeadlessBootOfTheGameAndOfEverySamplePrintsOnlyAllowedLines)
{
    const ShellTestBundle& shared = ShellTestBundle::Get();
    ASSERT_FALSE(shared.bundle.empty()) << "the content builder could not write the Data folder";
    const std::vector<std::string> bundles = Bundles();
    ASSERT_GT(bundles.size(), 1u) << "the content builder writes the engine samples beside the game";
    for (const std::string& bundle : bundles)
    {
        SCOPED_TRACE(bundle);
        // The sound output is probed as on any machine (no ZORVA_AUDIO_OUTPUT=null).
        const ProcessResult result =
            RunShellProgram("env -u ZORVA_AUDIO_OUTPUT ZORVA_SHELL=headless ZORVA_SHELL_UNPACED=1 "
                            "ZORVA_WINDOW_SIZE=320x240 ZORVA_SHELL_FRAMES=3 ZORVA_HOME='" +
                            shared.home + "' ZORVA_BUNDLE_PATH='" + bundle + "'");
        EXPECT_EQ(result.status, 0) << result.output;
        for (const char* refused : kRefusedTexts)
            EXPECT_EQ(result.output.find(refused), std::string::npos) << refused << "\n" << result.output;
        EXPECT_EQ(UnexpectedLines(result.output), std::vector<std::string>()) << result.output;
        EXPECT_NE(result.output.find("-> applicationWillTerminate()"), std::string::npos) << result.output;
    }
}
} // namespace
