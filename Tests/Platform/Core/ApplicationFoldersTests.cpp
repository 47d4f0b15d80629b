// The application folders: the Linux defaults with their environment overrides, and a provider installed by
// the shell.

#include "Platform/Core/ApplicationFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace
{
// Clears the variables the defaults read, and puts back what was there.
class ApplicationFoldersTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        // Values are saved in the order of kVariables, and TearDown pairs them up again by index.
        for (const char* name : kVariables)
        {
            const char* value = std::getenv(name);
            // The text is copied before unsetenv, which may invalidate the pointer from getenv. An
            // empty optional records that the variable was not set at all, which differs from
            // being set to nothing.
            m_Saved.push_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
    }
    void TearDown() override
    {
        // The installed provider can be a local object of the test, so it is removed here too in
        // case the test ended before doing so itself.
        SetApplicationFolderProvider(nullptr);
        for (size_t i = 0; i < std::size(kVariables); ++i)
        {
            if (m_Saved[i])
                setenv(kVariables[i], m_Saved[i]->c_str(), 1);
            else
                unsetenv(kVariables[i]);
        }
    }

    // Both loops run over this list, so a further variable read by the defaults has to be added
    // here, or the user's own setting would leak into the tests.
    static constexpr const char* kVariables[] = {"ZORVA_BUNDLE_PATH", "ZORVA_HOME", "XDG_DATA_HOME", "HOME"};
    std::vector<std::optional<std::string>> m_Saved;
};

TEST_F(ApplicationFoldersTest, BundleIsTheAppFolderBesideTheProgramUnlessOverridden)
{
    // On Linux this link names the running program, here the test program itself, so the expected
    // folder follows wherever it was built.
    const std::string programFolder = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    EXPECT_EQ(programFolder + "/Tumblecrest.app", GetBundlePath());

    setenv("ZORVA_BUNDLE_PATH", "/opt/game/Tumblecrest.app/", 1);
    EXPECT_EQ("/opt/game/Tumblecrest.app", GetBundlePath());
    // A relative override is taken from the working folder, as a shell user typed it.
    const std::string workingFolder = std::filesystem::current_path().string();
    setenv("ZORVA_BUNDLE_PATH", "build/Classes/Samples/Canvas.app", 1);
    EXPECT_EQ(workingFolder + "/build/Classes/Samples/Canvas.app", GetBundlePath());
    // The path is also normalised: "./" and "x/.." drop out and the trailing slash goes, leaving
    // Samples/Audio.app under the working folder.
    setenv("ZORVA_BUNDLE_PATH", "./x/../Samples/Audio.app/", 1);
    EXPECT_EQ(workingFolder + "/Samples/Audio.app", GetBundlePath());
    setenv("ZORVA_BUNDLE_PATH", "", 1);
    EXPECT_EQ(programFolder + "/Tumblecrest.app", GetBundlePath());
}

TEST_F(ApplicationFoldersTest, UserFoldersLieInTheHomeFolderChosenByTheEnvironment)
{
    struct Case
    {
        const char* zorvaHome;
        const char* xdgDataHome;
        const char* home;
        const char* expectedHome; // empty: no folders at all
    };
    // The rows go down the order of precedence. ZORVA_HOME wins and is used as it stands,
    // XDG_DATA_HOME gets /Tumblecrest added, and HOME gets /.local/share/Tumblecrest.
    const Case cases[] = {
        {"/sandbox/", "/xdg", "/home/u", "/sandbox"},
        {nullptr, "/xdg/", "/home/u", "/xdg/Tumblecrest"},
        {nullptr, nullptr, "/home/u", "/home/u/.local/share/Tumblecrest"},
        {nullptr, "", "/home/u", "/home/u/.local/share/Tumblecrest"},
        {nullptr, nullptr, nullptr, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expectedHome);
        for (const auto& [name, value] : {std::pair{"ZORVA_HOME", c.zorvaHome},
                                          std::pair{"XDG_DATA_HOME", c.xdgDataHome}, std::pair{"HOME", c.home}})
        {
            // A null entry unsets the variable, so nothing set by an earlier row remains.
            if (value != nullptr)
                setenv(name, value, 1);
            else
                unsetenv(name);
        }
        const std::string home = c.expectedHome;
        EXPECT_EQ(home.empty() ? "" : home + "/Documents", GetDocumentsPath());
        EXPECT_EQ(home.empty() ? "" : home + "/Library/Caches", GetCachesPath());
        EXPECT_EQ(home.empty() ? "" : home + "/Library", GetLibraryFolder());
    }
}

// The answers end in one slash, in none and in two, so the caller's trimming has to remove them
// all and not just the last.
class ShellFolders final : public ApplicationFolderProvider
{
  public:
    std::string GetDocumentsFolder() const override { return "/var/mobile/Documents/"; }
    std::string GetCachesFolder() const override { return "/var/mobile/Library/Caches"; }
    std::string GetLibraryFolder() const override { return ""; }
    std::string GetBundleFolder() const override { return "/private/Tumblecrest.app//"; }
};

TEST_F(ApplicationFoldersTest, AnInstalledProviderAnswersWithoutTrailingSeparators)
{
    // Set as well so that a default answer, which would begin with /sandbox, cannot be mistaken
    // for the provider's.
    setenv("ZORVA_HOME", "/sandbox", 1);
    const ShellFolders shell;
    // Only the address is passed, so the object has to outlive its installation; it is removed
    // again before the test ends.
    SetApplicationFolderProvider(&shell);
    EXPECT_EQ("/var/mobile/Documents", GetDocumentsPath());
    EXPECT_EQ("/var/mobile/Library/Caches", GetCachesPath());
    EXPECT_EQ("", GetLibraryFolder());
    EXPECT_EQ("/private/Tumblecrest.app", GetBundlePath());
    // The default provider can still be asked directly while another is installed, and it goes on
    // reading the environment.
    EXPECT_EQ("/sandbox/Documents", GetDefaultApplicationFolderProvider().GetDocumentsFolder());

    SetApplicationFolderProvider(nullptr);
    EXPECT_EQ("/sandbox/Documents", GetDocumentsPath());
}
} // namespace
