/*
 * Tests how the application's folders are derived and created. The fixture registers m_Folders as
 * the folder provider, each test fills in the folders it needs, and the path functions are then
 * compared with the expected text and with what exists on disk.
 */
#include "Platform/Core/ApplicationFolders.h"
#include "Runtime/Core/Utilities/ApplicationPaths.h"
#include "Tests/Core/Files/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

namespace
{
bool IsDirectory(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Provider whose answers are set by the test. A field left alone is empty, which stands for a
// folder the shell does not have.
class TestFolders : public ApplicationFolderProvider
{
  public:
    std::string documents, caches, library, bundle;
    std::string GetDocumentsFolder() const override { return documents; }
    std::string GetCachesFolder() const override { return caches; }
    std::string GetLibraryFolder() const override { return library; }
    std::string GetBundleFolder() const override { return bundle; }
};

class ApplicationPathsTest : public TemporaryFolderTest
{
  protected:
    void SetUp() override
    {
        TemporaryFolderTest::SetUp();
        SetApplicationFolderProvider(&m_Folders);
    }
    void TearDown() override
    {
        // Unregistered before the fixture and its m_Folders are destroyed, so no later lookup goes
        // through a provider that is gone.
        SetApplicationFolderProvider(nullptr);
        TemporaryFolderTest::TearDown();
    }
    core::string Path(const std::string& name) const
    {
        const std::string path = InFolder(name);
        return core::string(path.c_str());
    }
    TestFolders m_Folders;
};

TEST_F(ApplicationPathsTest, DataAndStreamingPathsComeFromTheBundle)
{
    // Nothing is created for this path: the results are the bundle folder with a fixed suffix
    // added.
    m_Folders.bundle = "/apps/Tumblecrest.app";
    EXPECT_EQ(GetDataPath(), "/apps/Tumblecrest.app/Data");
    EXPECT_EQ(GetStreamingAssetsPath(), "/apps/Tumblecrest.app/Data/Raw");
}

TEST_F(ApplicationPathsTest, PersistentAndCachePathsAreCreatedWithTheirParents)
{
    // Neither home nor the folders under it have been made by this test, so the calls below must
    // create several levels.
    m_Folders.documents = InFolder("home/Documents");
    m_Folders.caches = InFolder("home/Library/Caches");
    EXPECT_EQ(GetPersistentDataPath(), Path("home/Documents"));
    EXPECT_TRUE(IsDirectory(InFolder("home/Documents")));
    EXPECT_EQ(GetTemporaryCachePath(), Path("home/Library/Caches"));
    EXPECT_TRUE(IsDirectory(InFolder("home/Library/Caches")));
    EXPECT_EQ(GetPersistentDataPath(), Path("home/Documents")); // already there
}

TEST_F(ApplicationPathsTest, FoldersThatAreMissingOrCannotBeMadeGiveEmptyText)
{
    EXPECT_EQ(GetPersistentDataPath(), ""); // the shell has none
    // A regular file where a parent folder is needed makes the creation fail, and the path
    // function then answers with empty text.
    WriteFixture("blocker", "x");
    m_Folders.caches = InFolder("blocker/Caches");
    EXPECT_EQ(GetTemporaryCachePath(), "");
}

TEST_F(ApplicationPathsTest, CreateDirectoryRecursiveCases)
{
    WriteFixture("file", "x");
    struct Case
    {
        const char* path;
        bool created;
    };
    // The cases run in order in one folder and build on each other: the second "a" finds the
    // folder made by the first, and "b/c/d/" the one made by "b/c/d". An existing folder therefore
    // counts as success, an existing file does not.
    const Case cases[] = {
        {"", false},         // nothing to make
        {"a", true},         // relative, parent is the current directory
        {"a", true},         // exists already
        {"b/c/d", true},     // parents made first
        {"b/c/d/", true},    // trailing separator
        {"file", false},     // a file is in the way
        {"file/sub", false}, // the parent is a file
    };
    for (const Case& c : cases)
        EXPECT_EQ(CreateDirectoryRecursive(c.path), c.created) << c.path;
    EXPECT_TRUE(IsDirectory(InFolder("b/c/d")));
    EXPECT_TRUE(CreateDirectoryRecursive(Path("x/y"))); // absolute
    EXPECT_TRUE(IsDirectory(InFolder("x/y")));
}

TEST_F(ApplicationPathsTest, PathWithoutSeparatorFailsWhenTheCurrentDirectoryIsMissing)
{
    // This folder is never created, so the relative name "a" has no parent to go into.
    SetCurrentDirectory(Path("missing"));
    EXPECT_FALSE(CreateDirectoryRecursive("a"));
    // Puts the test's own folder back as the current directory before the teardown.
    SetCurrentDirectory(m_Folder.c_str());
}
} // namespace
