// Entries of the file system: existence, creation, deletion, moving, listing and the in-use test, in a
// temporary folder.

#include "Runtime/Core/Files/FileSystem.h"
#include "Tests/Core/Files/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
using FileSystemTest = TemporaryFolderTest;

// Keeps the order in which the set is walked, so comparing the result with a list checks the
// sorting as well as the contents.
std::vector<std::string> ToVector(const FileNameSet& set)
{
    std::vector<std::string> paths;
    for (const core::string& path : set)
        paths.push_back(core::ToStdString(path));
    return paths;
}

TEST_F(FileSystemTest, EntriesAreFilesOrDirectories)
{
    WriteFixture("file.txt", "x");
    // Made with the system call, so this test does not depend on CreateDirectory().
    ASSERT_EQ(0, mkdir(InFolder("dir").c_str(), 0755));
    EXPECT_TRUE(IsFileCreated("file.txt"));
    EXPECT_FALSE(IsDirectoryCreated("file.txt"));
    EXPECT_TRUE(IsDirectoryCreated("dir"));
    EXPECT_FALSE(IsFileCreated("dir"));
    // The relative names above are looked up in the temporary folder; a full path reaches the same
    // entry.
    EXPECT_TRUE(IsFileCreated(InFolder("file.txt").c_str()));
    EXPECT_FALSE(IsFileCreated("none"));
    EXPECT_FALSE(IsDirectoryCreated("none"));
}

TEST_F(FileSystemTest, CreateDirectoryMakesOneLevel)
{
    WriteFixture("file", "x");
    // A file of that name is a failure, whereas a directory already there counts as success below.
    EXPECT_FALSE(CreateDirectory("file"));
    EXPECT_TRUE(CreateDirectory("a"));
    EXPECT_TRUE(IsDirectoryCreated("a"));
    EXPECT_TRUE(CreateDirectory("a"));    // already there
    EXPECT_FALSE(CreateDirectory("x/y")); // no parents
    EXPECT_FALSE(IsDirectoryCreated("x"));
    EXPECT_TRUE(CreateDirectory("a/b"));

    struct stat status;
    ASSERT_EQ(0, stat(InFolder("a").c_str(), &status));
    // The mask can only be read by setting it, so it is put back at once. A mask of 022 leaves
    // 0755 as it is, while 077 would turn it into 0700.
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(0755u & ~static_cast<unsigned>(mask), status.st_mode & 0777u);
}

TEST_F(FileSystemTest, DeleteRemovesTreesWithoutFollowingLinks)
{
    ASSERT_TRUE(CreateDirectory("tree"));
    ASSERT_TRUE(CreateDirectory("tree/sub"));
    WriteFixture("tree/sub/deep.txt", "d");
    WriteFixture("tree/top.txt", "t");
    ASSERT_TRUE(CreateDirectory("outside"));
    WriteFixture("outside/keep.txt", "k");
    // The link points out of the tree. Deletion has to remove the link itself and leave what it
    // leads to.
    ASSERT_EQ(0, symlink(InFolder("outside").c_str(), InFolder("tree/link").c_str()));

    EXPECT_TRUE(DeleteFileOrDirectory("tree"));
    EXPECT_FALSE(std::filesystem::exists(InFolder("tree")));
    EXPECT_TRUE(IsFileCreated("outside/keep.txt"));

    EXPECT_TRUE(DeleteFileOrDirectory("outside/keep.txt"));
    EXPECT_FALSE(IsFileCreated("outside/keep.txt"));
    EXPECT_FALSE(DeleteFileOrDirectory("never-there"));
}

TEST_F(FileSystemTest, MoveUsesThePathsAsGiven)
{
    WriteFixture("from.txt", "moved");
    // Full paths are passed, because this function does not look names up in the temporary folder.
    EXPECT_TRUE(MoveFileOrDirectory(InFolder("from.txt").c_str(), InFolder("to.txt").c_str()));
    EXPECT_EQ("moved", ReadFixture("to.txt"));
    EXPECT_FALSE(IsFileCreated("from.txt"));
    // The source has already been moved away, so a second move fails.
    EXPECT_FALSE(MoveFileOrDirectory(InFolder("from.txt").c_str(), InFolder("again.txt").c_str()));
}

TEST_F(FileSystemTest, ListDirectoryGivesSortedFullPathsWithoutIgnoredNames)
{
    ASSERT_TRUE(CreateDirectory("list"));
    // Of these nine files .svn, CVS, notes.TMP and backup~ are ignored. The five others and the
    // directory added below make the six entries counted later.
    for (const char* name : {"b.txt", "a.txt", ".svn", "CVS", "notes.TMP", "backup~", "cvs.txt", "tmp", "Z"})
        WriteFixture(std::string("list/") + name, "x");
    ASSERT_TRUE(CreateDirectory("list/sub"));

    FileNameSet entries;
    // Listing adds to the set and must keep what it already holds.
    entries.insert("already/there");
    EXPECT_TRUE(ListDirectory("list", entries));
    EXPECT_EQ((std::vector<std::string>{"already/there", "list/Z", "list/a.txt", "list/b.txt", "list/cvs.txt",
                                        "list/sub", "list/tmp"}),
              ToVector(entries));

    FileNameSet absolute;
    // The trailing slash must not be doubled in the resulting paths. Z comes first because
    // capitals sort before small letters.
    EXPECT_TRUE(ListDirectory(InFolder("list/").c_str(), absolute));
    EXPECT_EQ(6u, absolute.size());
    EXPECT_EQ(InFolder("list/Z"), core::ToStdString(*absolute.begin()));

    FileNameSet none;
    EXPECT_FALSE(ListDirectory("missing", none));
    EXPECT_TRUE(none.empty());
}

TEST(FileNames, IgnoredNames)
{
    struct Case
    {
        const char* name;
        bool ignored;
    };
    // A leading dot or a trailing tilde is enough, cvs has to be the whole name, and .tmp has to
    // end it; the last two hold in any case. So ~file, cvsx, x.tmpl and tmp. are kept.
    const Case cases[] = {
        {"", true},       {".svn", true},     {".DS_Store", true}, {"CVS", true},     {"cvs", true},
        {"CvS", true},    {"file~", true},    {"~", true},         {"a.TMP", true},   {"a.tmp", true},
        {".tmp", true},   {"data.TmP", true}, {"tmp", false},      {"x.tmpl", false}, {"cvsx", false},
        {"a.txt", false}, {"level0", false},  {"~file", false},    {"tmp.", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.ignored, IsIgnoredFileName(c.name)) << '"' << c.name << '"';
}

TEST_F(FileSystemTest, FilesAreInUseWhileAnotherHolderLocksThem)
{
    WriteFixture("free.bin", "x");
    ASSERT_TRUE(CreateDirectory("dir"));
    WriteFixture("dir/locked.bin", "x");
    EXPECT_FALSE(IsFileOrDirectoryInUse("free.bin"));
    EXPECT_FALSE(IsFileOrDirectoryInUse("dir"));

    // An flock lock belongs to the open file, not to the process, so this descriptor conflicts
    // with one opened by the function under test just as another program's would.
    const int holder = open(InFolder("dir/locked.bin").c_str(), O_RDONLY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(0, flock(holder, LOCK_EX));
    EXPECT_TRUE(IsFileOrDirectoryInUse("dir/locked.bin"));
    // A directory counts as in use when a file inside it is locked.
    EXPECT_TRUE(IsFileOrDirectoryInUse("dir"));
    flock(holder, LOCK_UN);
    close(holder);

    EXPECT_FALSE(IsFileOrDirectoryInUse("dir/locked.bin")); // the test's own lock was released again
    EXPECT_FALSE(IsFileOrDirectoryInUse("missing"));
    EXPECT_EQ("", Console());
}

TEST_F(FileSystemTest, InUseTestDoesNotFollowLinksBackUpTheTree)
{
    ASSERT_TRUE(CreateDirectory("loop"));
    WriteFixture("loop/file.bin", "x");
    // The link leads back to its own parent, so following it while walking the tree would never
    // end.
    ASSERT_EQ(0, symlink(InFolder("loop").c_str(), InFolder("loop/again").c_str()));
    EXPECT_FALSE(IsFileOrDirectoryInUse("loop"));
    EXPECT_FALSE(IsFileOrDirectoryInUse("loop/again")); // a link named directly is entered
}
} // namespace
