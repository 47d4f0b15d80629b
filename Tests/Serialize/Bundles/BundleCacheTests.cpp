// The bundle cache: the start-up scan with its size count and expiry, the unlimited "Shared" cache, eviction of
// the least recently used bundles of a small cache, the clean-up of temporary folders left by an earlier run,
// the cache "__info", and a platform without a Library folder.

#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Serialize/Bundles/BundleCacheManager.h"
#include "Tests/Support/RuntimeTestEnvironment.h"
#include "Tests/Support/TestBundleFolders.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace
{
constexpr int64_t kDay = 24 * 60 * 60;

class BundleCacheTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_Folder =
            (std::filesystem::temp_directory_path() / ("zorva-bundle-cache-" + std::to_string(getpid()))).string();
        std::filesystem::remove_all(m_Folder);
        std::filesystem::create_directories(m_Folder);
        m_Folders.bundle = m_Folder;
        SetApplicationFolderProvider(&m_Folders);
        DestroyBundleCacheManager();
    }
    void TearDown() override
    {
        DestroyBundleCacheManager();
        SetApplicationFolderProvider(nullptr);
        std::filesystem::remove_all(m_Folder);
    }

    std::string Shared() const { return m_Folder + "/Library/ZorvaCache/Shared"; }

    // A bundle folder as a download leaves it: one file of the size and the "__info" with the last use.
    std::string WriteBundleFolder(const std::string& name, size_t bytes, int64_t lastUsed)
    {
        const std::string folder = Shared() + "/" + name;
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/CAB-" + name, std::ios::binary) << std::string(bytes, 'x');
        EXPECT_GT(WriteBundleInfo(folder.c_str(), {core::string(("CAB-" + name).c_str())}, lastUsed), 0);
        return folder;
    }

    static uint64_t SizeOf(const std::string& folder) { return GetFolderContentSize(folder.c_str()); }

    std::string m_Folder;
    TestBundleFolders m_Folders;
};

TEST_F(BundleCacheTest, TheScanCountsBundlesAndDeletesThoseUnusedForMoreThan150Days)
{
    const int64_t now = int64_t(std::time(nullptr));
    const std::string fresh = WriteBundleFolder("fresh@2", 100, now - kDay);
    const std::string old = WriteBundleFolder("old", 200, now - 149 * kDay);
    const std::string expired = WriteBundleFolder("expired", 300, now - 151 * kDay);
    std::filesystem::create_directories(Shared() + "/noinfo");
    std::ofstream(Shared() + "/noinfo/file") << "abc";

    BundleCache& cache = GetCurrentBundleCache();
    cache.WaitForScan();
    EXPECT_TRUE(cache.IsScanComplete());
    EXPECT_EQ(cache.GetName(), "Shared");
    EXPECT_EQ(cache.GetMaximumBytes(), kBundleCacheUnlimitedBytes);
    EXPECT_FALSE(std::filesystem::exists(expired));
    EXPECT_EQ(cache.GetUsedBytes(), SizeOf(fresh) + SizeOf(old) + 3);
    const std::vector<BundleCacheEntry> entries = cache.GetEntries();
    ASSERT_EQ(entries.size(), 3u);
    // Oldest first; a folder without "__info" counts as never used; the version comes from the "@" suffix.
    EXPECT_EQ(entries[0].path, (Shared() + "/noinfo").c_str());
    EXPECT_EQ(entries[0].lastUsed, 0);
    EXPECT_EQ(entries[1].path, old.c_str());
    EXPECT_EQ(entries[2].version, 2);
    EXPECT_EQ(entries[2].size, SizeOf(fresh));

    // The cache "__info": the expiry time, 1, and the oldest entry's last use.
    std::ifstream info(Shared() + "/__info");
    long long expiry = 0, one = 0, oldest = -1;
    info >> expiry >> one >> oldest;
    EXPECT_EQ(expiry, cache.GetExpiryTime());
    EXPECT_GE(expiry, now + BundleCache::kExpiryPeriod - 5);
    EXPECT_EQ(one, 1);
    EXPECT_EQ(oldest, 0);

    // A touched entry moves to the end of the order.
    cache.TouchEntry(old.c_str(), now);
    EXPECT_EQ(cache.GetEntries().back().path, old.c_str());
}

TEST_F(BundleCacheTest, TheSharedCacheFreesSpaceWithoutDeletingAndASmallCacheEvictsTheLeastRecentlyUsed)
{
    const int64_t now = int64_t(std::time(nullptr));
    const std::string a = WriteBundleFolder("a", 1000, now - 30);
    const std::string b = WriteBundleFolder("b", 1000, now - 20);
    const std::string c = WriteBundleFolder("c", 1000, now - 10);
    BundleCache& shared = GetCurrentBundleCache();
    shared.WaitForScan();
    EXPECT_TRUE(shared.FreeSpace(uint64_t(1) << 40));
    for (const std::string& folder : {a, b, c})
        EXPECT_TRUE(std::filesystem::exists(folder)) << folder;

    // Room for two bundles: the oldest goes, but one in use (a lock held on its file) is passed over.
    const uint64_t each = SizeOf(a);
    GetBundleCacheManager().SetCurrentCache("Shared", 3 * each);
    BundleCache& small = GetCurrentBundleCache();
    small.WaitForScan();
    ASSERT_EQ(small.GetUsedBytes(), 3 * each);
    const int held = open((a + "/CAB-a").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    EXPECT_TRUE(small.FreeSpace(each));
    EXPECT_TRUE(std::filesystem::exists(a));
    EXPECT_FALSE(std::filesystem::exists(b));
    EXPECT_TRUE(std::filesystem::exists(c));
    EXPECT_EQ(small.GetUsedBytes(), 2 * each);
    // More than can be made free: everything not in use goes and the answer is no.
    EXPECT_FALSE(small.FreeSpace(3 * each));
    EXPECT_TRUE(std::filesystem::exists(a));
    EXPECT_FALSE(std::filesystem::exists(c));
    close(held);
    // A folder that vanished meanwhile just leaves the count.
    std::filesystem::remove_all(a);
    EXPECT_TRUE(small.FreeSpace(3 * each));
    EXPECT_EQ(small.GetUsedBytes(), 0u);
}

TEST_F(BundleCacheTest, StartUpDeletesLeftoverTemporaryFoldersNotInUse)
{
    const std::string temp = m_Folder + "/Library/ZorvaCache/Temp";
    for (const char* name : {"unlocked", "locked-idle", "locked-held"})
        std::filesystem::create_directories(temp + "/" + name);
    std::ofstream(temp + "/unlocked/file") << "x";
    std::ofstream(temp + "/locked-idle/__lock") << "";
    std::ofstream(temp + "/locked-held/__lock") << "";
    const int held = open((temp + "/locked-held/__lock").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    GetBundleCacheManager();
    EXPECT_TRUE(GetBundleCacheManager().IsReady());
    EXPECT_FALSE(std::filesystem::exists(temp + "/unlocked"));
    EXPECT_FALSE(std::filesystem::exists(temp + "/locked-idle"));
    EXPECT_TRUE(std::filesystem::exists(temp + "/locked-held"));
    close(held);
}

TEST_F(BundleCacheTest, WithoutALibraryFolderTheCacheIsOffAndDeletesNothing)
{
    struct NoLibrary : TestBundleFolders
    {
        std::string GetLibraryFolder() const override { return std::string(); }
    } noLibrary;
    noLibrary.bundle = m_Folder;
    SetApplicationFolderProvider(&noLibrary);
    // Folders that would be cache folders relative to the current directory stay untouched.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(m_Folder);
    std::filesystem::create_directories("Shared/old");
    std::filesystem::create_directories("Temp/left");
    BundleCache& cache = GetCurrentBundleCache();
    EXPECT_TRUE(cache.IsScanComplete());
    EXPECT_EQ(cache.GetPath(core::string(), true), "");
    EXPECT_EQ(MakeBundleCacheTempFolder(), "");
    EXPECT_TRUE(cache.FreeSpace(1));
    EXPECT_TRUE(std::filesystem::exists("Shared/old"));
    EXPECT_TRUE(std::filesystem::exists("Temp/left"));
    std::filesystem::current_path(previous);
    SetApplicationFolderProvider(&m_Folders);
}

TEST(BundleInfoFile, ReadsWhatItWritesAndRefusesMalformedText)
{
    const std::string folder =
        (std::filesystem::temp_directory_path() / ("zorva-bundle-info-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(folder);
    EXPECT_EQ(WriteBundleInfo(folder.c_str(), {"CAB-a", "CAB-b"}, 1700000000),
              int(std::string("-1\n1700000000\n2\nCAB-a\nCAB-b\n").size()));
    int64_t time = 0;
    std::vector<core::string> names;
    ASSERT_TRUE(ReadBundleInfo(folder.c_str(), time, &names));
    EXPECT_EQ(time, 1700000000);
    EXPECT_EQ(names, (std::vector<core::string>{"CAB-a", "CAB-b"}));
    // Rewritten with a new time of the same length (in place), then with fewer and more names.
    for (const std::vector<core::string>& rewrite :
         {std::vector<core::string>{"CAB-a", "CAB-b"}, std::vector<core::string>{"CAB-a"},
          std::vector<core::string>{"CAB-a", "CAB-bb", "CAB-ccc"}})
    {
        ASSERT_GT(WriteBundleInfo(folder.c_str(), rewrite, 1700000123), 0);
        ASSERT_TRUE(ReadBundleInfo(folder.c_str(), time, &names));
        EXPECT_EQ(time, 1700000123);
        EXPECT_EQ(names, rewrite);
        EXPECT_EQ(
            std::filesystem::file_size(folder + "/__info"), std::string("-1\n1700000123\n").size() + 2 +
                                                                rewrite.size() +
                                                                [&]
                                                                {
                                                                    size_t total = 0;
                                                                    for (const core::string& name : rewrite)
                                                                        total += name.size();
                                                                    return total;
                                                                }());
    }
    struct Case
    {
        const char* text;
        bool timeOnly; // read without names
        bool names;    // read with names
    };
    for (const Case& c :
         {Case{"-1\n5\n2\na\nb\n", true, true}, Case{"-1\n5\n3\na\nb\n", true, false},
          Case{"1\n5\n1\na\n", false, false}, Case{"-1\n5\n", false, false}, Case{"-1\n5\n0\n", true, false},
          Case{"-1\n5\n0\n\n", true, true}, Case{"-1\n5\n-2\na\n", true, false}, Case{"", false, false}})
    {
        std::ofstream(folder + "/__info", std::ios::binary) << c.text;
        EXPECT_EQ(ReadBundleInfo(folder.c_str(), time, nullptr), c.timeOnly) << c.text;
        EXPECT_EQ(ReadBundleInfo(folder.c_str(), time, &names), c.names) << c.text;
    }
    std::filesystem::remove_all(folder);
}
} // namespace
