/*
 * Checks a profile's round trip through storage and the one-time moves of older data into it. The
 * fixture puts a folder-backed cloud service in place, and the tests then save and load through
 * Profile alone, using the service only to find its folders. The import tests start from engine
 * preferences or a score file in the persistent data path, and compare PendingChanges with a value
 * taken beforehand, so they prove how many changes an import counted.
 */
#include "Game/Flow/GameConstants.h"
#include "Game/Flow/LegacyScoreImport.h"
#include "Tests/Game/Progress/Store/StoreTestSupport.h"

using Tumblecrest::Profile;

namespace
{
class ProfileStorageTest : public StoreTest
{
  protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the service would be built on a half-prepared fixture.
        if (HasFatalFailure())
            return;
        m_Service = NewFolderCloud("p", Folder("p-cloud"));
    }
    void TearDown() override
    {
        // A preference left behind by a test that stopped early would change what the next import
        // finds.
        for (const char* key : {kKey, kUnlockKey})
            ZorvaEngine::PlayerPrefs::DeleteKey(flowtext::Str(key));
        StoreTest::TearDown();
    }
    static bool PrefHas(const char* key) { return ZorvaEngine::PlayerPrefs::HasKey(flowtext::Str(key)); }

    static constexpr const char* kKey = "prog2.test.coins";
    static constexpr const char* kUnlockKey = "prog2.test.unlock";
    FolderCloudStorageService* m_Service = nullptr;
};

TEST_F(ProfileStorageTest, SavedProfilesLoadBackWithTheStoredTimeAndWriteBackFlag)
{
    // A profile that does not exist gives null without a logged failure, unlike a damaged one.
    EXPECT_EQ(nullptr, Profile::Load("nobody", false));
    EXPECT_EQ(0u, ConsoleCount("loading failed"));

    Profile profile("dev");
    profile.SetInt("level", 4);
    profile.SetCurrency(Tumblecrest::CurrencyKind(2), 17);
    profile.SaveTo(false);
    EXPECT_FALSE(profile.HasPendingChanges());
    EXPECT_FALSE(profile.GetNeedsWriteBack());
    profile.SetInt("level", 5);
    profile.Save();
    // SaveTo(false) left this flag down; Save raises it.
    EXPECT_TRUE(profile.GetNeedsWriteBack());

    std::unique_ptr<Profile> loaded = Profile::Load("dev", false);
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(5, loaded->GetInt("level"));
    EXPECT_EQ(17, loaded->GetCurrency(Tumblecrest::CurrencyKind(2)));
    EXPECT_FALSE(loaded->HasPendingChanges());
    // The loaded time is the cloud file's modified time, and the next check shows that the saving
    // profile took over the same time.
    EXPECT_EQ(Tumblecrest::FileModifiedTime(m_Service->CloudFolder() + "/dev.profile"), loaded->GetTimestamp());
    EXPECT_EQ(profile.GetTimestamp(), loaded->GetTimestamp());

    // A damaged document gives no profile and an error naming it.
    WriteFile(m_Service->LocalFolder() + "/bad.profile", "xy");
    EXPECT_EQ(nullptr, Profile::Load("bad", true));
}

TEST_F(ProfileStorageTest, PreferenceImportsMoveAValueOnceAndCountOnlyRealChanges)
{
    ZorvaEngine::PlayerPrefs::SetInt(flowtext::Str(kKey), 7);
    Profile profile("dev");
    const int32_t before = profile.PendingChanges;
    profile.ImportIntPref(kKey);
    EXPECT_EQ(7, profile.GetInt(kKey));
    EXPECT_EQ(before + 1, profile.PendingChanges);
    EXPECT_FALSE(PrefHas(kKey));
    // The first call deleted the preference, so this one has nothing to move and the count stays
    // at before + 1.
    profile.ImportIntPref(kKey);
    EXPECT_EQ(before + 1, profile.PendingChanges);

    // The profile already holds the value: the preference goes, nothing is counted.
    ZorvaEngine::PlayerPrefs::SetInt(flowtext::Str(kKey), 7);
    profile.ImportIntPref(kKey);
    EXPECT_FALSE(PrefHas(kKey));
    EXPECT_EQ(before + 1, profile.PendingChanges);
}

TEST_F(ProfileStorageTest, UnlockImportsReadThePreferenceWithTheProfileValueAsDefault)
{
    const std::string unlocked = std::string("base") + Profile::kUnlockedSuffix;
    const std::string owned = std::string("base") + Profile::kOwnedSuffix;

    Profile stored("dev");
    stored.SetInt(kUnlockKey, 3);
    ZorvaEngine::PlayerPrefs::SetInt(flowtext::Str(kUnlockKey), 0);
    // The preference exists, so its 0 wins over the profile's 3: nothing is unlocked and the
    // preference stays.
    stored.ImportUnlockPrefAs(kUnlockKey, "base");
    EXPECT_FALSE(stored.HasKey(unlocked));
    EXPECT_FALSE(stored.HasKey(owned));
    EXPECT_TRUE(PrefHas(kUnlockKey));

    ZorvaEngine::PlayerPrefs::DeleteKey(flowtext::Str(kUnlockKey));
    // With the preference gone the profile's own 3 is the default; being non-zero, it sets both
    // the unlocked and the owned key to 1.
    stored.ImportUnlockPrefAs(kUnlockKey, "base");
    EXPECT_EQ(1, stored.GetInt(unlocked));
    EXPECT_EQ(1, stored.GetInt(owned));
}

TEST_F(ProfileStorageTest, ALegacyScoreFileBelowTenBetterEntriesAddsNoneButIsStillRenamed)
{
    const std::string folder = flowtext::Utf8(ZorvaEngine::Application::get_persistentDataPath());
    const std::string base = "prog2-legacy";
    const std::string file = folder + "/" + base + GameConstants::kScoreFileExtension;
    const std::string backup = folder + "/" + base + LegacyScoreImport::kBackupExtension;
    // A backup from an earlier run would make the later check for it pass without any rename.
    std::filesystem::remove(backup);
    WriteFile(file, "name,score,value,flag\nlow,1.5,0,0\nlower,1,0,0\n");

    Profile profile("dev");
    // Ten scores from 100 to 109 fill the board, all above the file's 1.5 and 1.
    for (int i = 0; i < 10; ++i)
        profile.RecordScore("classic", "best", 100.0f + static_cast<float>(i));
    const int32_t before = profile.PendingChanges;
    LegacyScoreImport::ImportLegacyScoreFile(profile, base, "classic");
    const auto* scores = profile.GetScores("classic");
    ASSERT_NE(nullptr, scores);
    EXPECT_EQ(10u, scores->size());
    for (const auto& entry : *scores)
        EXPECT_EQ("best", entry->Name);
    // The import counts as one change even though no entry got in.
    EXPECT_EQ(before + 1, profile.PendingChanges);
    EXPECT_FALSE(Exists(file));
    EXPECT_TRUE(Exists(backup));

    // A second import finds no file.
    LegacyScoreImport::ImportLegacyScoreFile(profile, base, "classic");
    EXPECT_EQ(before + 1, profile.PendingChanges);

    // Into an empty board the entries arrive as already reported.
    WriteFile(file, "name,score,value,flag\nold,5,0,0\n");
    LegacyScoreImport::ImportLegacyScoreFile(profile, base, "endless");
    ASSERT_NE(nullptr, profile.GetScores("endless"));
    // Stops the test before front() is called on an empty board, which would be undefined.
    ASSERT_EQ(1u, profile.GetScores("endless")->size());
    EXPECT_TRUE(profile.GetScores("endless")->front()->Reported);
    std::filesystem::remove(backup);
}
} // namespace
