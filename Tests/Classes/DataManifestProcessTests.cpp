// The program refuses a Data folder without a readable manifest as it refuses a damaged Data file: status 1 and
// a line naming the file, before the game starts, and nothing thrown past the start.

#include "Tests/Classes/ShellTestBundle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace
{
// Runs the headless shell program on copies of the shared test bundle, each with its manifest
// spoiled in a different way, and checks the exit status and the console output. Each case copies
// the Data folder, lets its function change the manifest at the given path, starts the program and
// then removes the copy.
TEST(DataManifestProcessTest, ABundleWithoutAReadableManifestIsRefusedByName)
{
    const ShellTestBundle& shared = ShellTestBundle::Get();
    ASSERT_FALSE(shared.bundle.empty()) << "the content builder could not write the Data folder";
    struct Case
    {
        const char* what;
        std::function<void(const std::string& manifest)> apply;
        const char* report;
    };
    const Case cases[] = {
        {"missing", [](const std::string& manifest) { std::filesystem::remove(manifest); }, "is missing"},
        {"a folder",
         [](const std::string& manifest)
         {
             // The copied file has to go first, since a directory cannot be created where a file
             // of that name stands.
             std::filesystem::remove(manifest);
             std::filesystem::create_directories(manifest + "/inside");
         },
         "is damaged (it is not a file)"},
    };
    for (const Case& c : cases)
    {
        // The case's distance from the start of the array numbers the bundle, Manifest-0.app and
        // then Manifest-1.app, which needs c to be a reference into the array.
        const std::string bundle = shared.root + "/Manifest-" + std::to_string(&c - cases) + ".app";
        std::error_code ignored;
        // A folder left by an earlier run would make the copy below fail, as it is not told to
        // overwrite.
        std::filesystem::remove_all(bundle, ignored);
        std::filesystem::create_directories(bundle);
        std::filesystem::copy(shared.bundle + "/Data", bundle + "/Data", std::filesystem::copy_options::recursive);
        const std::string manifest = bundle + "/Data/manifest";
        c.apply(manifest);
        const ProcessResult result =
            RunShellProgram("ZORVA_SHELL=headless ZORVA_SHELL_UNPACED=1 ZORVA_WINDOW_SIZE=320x240 ZORVA_HOME='" +
                            shared.home + "' ZORVA_BUNDLE_PATH='" + bundle + "' ZORVA_SHELL_FRAMES=3");
        EXPECT_EQ(1, result.status) << c.what << "\n" << result.output;
        EXPECT_NE(std::string::npos, result.output.find("The Data folder's manifest \"" + manifest + "\" " + c.report +
                                                        "; rebuild the Data folder. Quitting player!\n"))
            << c.what << "\n"
            << result.output;
        // The GNU C++ runtime prints this text when an exception goes uncaught.
        EXPECT_EQ(std::string::npos, result.output.find("terminate called")) << c.what;
        EXPECT_EQ(std::string::npos, result.output.find("-> applicationDidBecomeActive()")) << c.what;
        std::filesystem::remove_all(bundle, ignored);
    }
}
} // namespace
