// The device layer's file helpers: the save folders' check and the atomic write's reasons.

#include "Platform/Core/ApplicationFolders.h"
#include "Platform/Device/DeviceFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace
{
class DeviceFilesTest : public testing::Test
{
  protected:
    // The home variable and the folder provider belong to the whole process, so both are saved
    // here and restored in TearDown. With the provider cleared, the tests steer the folders
    // through ZORVA_HOME.
    void SetUp() override
    {
        char pattern[] = "/tmp/zorva-devicefiles-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        m_Folder = pattern;
        const char* home = std::getenv("ZORVA_HOME");
        // Keeps an unset variable apart from one set to an empty text, since m_Home is empty in
        // both cases.
        m_HadHome = home != nullptr;
        m_Home = home != nullptr ? home : "";
        m_Provider = GetApplicationFolderProvider();
        SetApplicationFolderProvider(nullptr);
    }
    void TearDown() override
    {
        if (m_HadHome)
            setenv("ZORVA_HOME", m_Home.c_str(), 1);
        else
            unsetenv("ZORVA_HOME");
        SetApplicationFolderProvider(m_Provider);
        std::filesystem::remove_all(m_Folder);
    }
    std::string m_Folder;
    std::string m_Home;
    bool m_HadHome = false;
    const ApplicationFolderProvider* m_Provider = nullptr;
};

TEST_F(DeviceFilesTest, AnUnusableHomeIsNamedWithTheReason)
{
    // The home folder does not exist yet; the check creates it with its subfolders and answers
    // with an empty text for success.
    setenv("ZORVA_HOME", (m_Folder + "/home").c_str(), 1);
    EXPECT_EQ("", CheckSaveFolders());
    EXPECT_TRUE(std::filesystem::is_directory(m_Folder + "/home/Library/Preferences"));

    // The temporary stream closes at the end of the statement, so the file exists when it is used
    // as home. No folder can be made below a regular file, which is where the reason expected
    // below comes from.
    std::ofstream(m_Folder + "/file") << "not a folder";
    setenv("ZORVA_HOME", (m_Folder + "/file").c_str(), 1);
    const std::string problem = CheckSaveFolders();
    EXPECT_NE(std::string::npos, problem.find(m_Folder + "/file/Documents")) << problem;
    EXPECT_NE(std::string::npos, problem.find("Not a directory")) << problem;

    std::string why;
    EXPECT_FALSE(WriteDeviceFileAtomically(m_Folder + "/file/Documents/x", {1, 2}, &why));
    EXPECT_NE(std::string::npos, why.find("Not a directory")) << why;
}

TEST_F(DeviceFilesTest, ADamagedFileIsKeptAsideUnderTheNextFreeName)
{
    const std::string path = m_Folder + "/store";
    // The first round takes the plain name. The second writes a new file at the same path, finds
    // that name in use and gets the one ending in 2. The original path is gone each time, so the
    // file is moved rather than copied.
    for (const char* kept : {"/store.damaged", "/store.damaged-2"})
    {
        std::ofstream(path) << kept;
        EXPECT_EQ(m_Folder + kept, SetDeviceFileAside(path));
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    EXPECT_EQ("", SetDeviceFileAside(path)) << "nothing there to keep";
}
} // namespace
