// The profile's copies on the device: a save interrupted at any point, and a copy emptied, zeroed, flipped,
// cut or deleted, never cost the progress another copy still holds.

#include "Platform/Device/DeviceFiles.h"
#include "Tests/Game/Progress/Store/StoreTestSupport.h"

#include <csignal>
#include <cstddef>
#include <sys/wait.h>
#include <unistd.h>

using Tumblecrest::Profile;

namespace
{
constexpr const char* kName = "dev";
constexpr const char* kRuns = "runs";

class ProfileCopiesTest : public StoreTest
{
  protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (HasFatalFailure())
            return;
        m_Service = NewBehaviour<FileStorageService>("Storage-copies");
        Frame();
        m_Service->SetLocalFolder(Folder("copies-documents"));
        m_Service->SetSecondaryFolder(Folder("copies-caches"));
        StorageService::Instance = m_Service;
    }
    void TearDown() override
    {
        SetDeviceWriteProbe(nullptr);
        StoreTest::TearDown();
    }

    // A profile with the given coins and runs, and enough in its tables that its document spans many chunks.
    static Profile Progress(int32_t coins, int32_t runs)
    {
        Profile profile(kName);
        profile.SetCurrency(Tumblecrest::CurrencyKind(0), coins);
        for (int32_t run = 0; run < runs; ++run)
            profile.RecordStat(kRuns, "", 1);
        for (int32_t i = 0; i < 12; ++i)
            profile.SetInt("goal.progress." + std::to_string(i), i * 7);
        profile.RecordScore("best", "Ana", 1234.5f);
        return profile;
    }
    static int32_t Coins(const Profile& profile) { return profile.GetCurrency(Tumblecrest::CurrencyKind(0)); }

    std::string Documents() const { return m_Service->LocalFolder() + "/dev.profile"; }
    std::string Caches() const { return m_Service->GetSecondaryFolder() + "/dev.profile"; }

    FileStorageService* m_Service = nullptr;
};

// The step at which the child is stopped, and how many steps it has passed.
long s_KillAt = 0;
long s_Steps = 0;

void KillAtStep(DeviceWriteStep, size_t)
{
    if (s_Steps++ == s_KillAt)
        raise(SIGKILL);
}

TEST_F(ProfileCopiesTest, ASaveKilledAtAnyStepLosesNoCoinAndNoRun)
{
    Profile before = Progress(1007, 35);
    before.SaveTo(false);
    const std::string saved = ReadFile(Documents());
    ASSERT_FALSE(saved.empty());
    Profile after = Progress(1012, 36);

    long killedRuns = 0;
    for (s_KillAt = 0;; ++s_KillAt)
    {
        const pid_t child = fork();
        ASSERT_NE(-1, child);
        if (child == 0)
        {
            s_Steps = 0;
            SetDeviceWriteProbe(&KillAtStep);
            after.SaveTo(false);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(child, waitpid(child, &status, 0));
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        ASSERT_TRUE(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << "step " << s_KillAt;

        std::unique_ptr<Profile> loaded = Profile::Load(kName, true);
        ASSERT_NE(nullptr, loaded) << "step " << s_KillAt;
        const int32_t coins = Coins(*loaded);
        const int32_t runs = loaded->GetStatTotal(kRuns, "");
        EXPECT_TRUE((coins == 1007 && runs == 35) || (coins == 1012 && runs == 36))
            << "step " << s_KillAt << ": " << coins << " coins, " << runs << " runs";
        // What was read is what both copies hold now.
        EXPECT_EQ(ReadFile(Documents()), ReadFile(Caches())) << "step " << s_KillAt;
        if (!killed)
            break;
        ++killedRuns;
        before.SaveTo(false);
    }
    // Two copies of several chunks each, with their syncs and renames.
    EXPECT_GT(killedRuns, 10);
    EXPECT_FALSE(Exists(Documents() + ".damaged"));
    EXPECT_EQ(0u, ConsoleCount("is missing"));
}

TEST_F(ProfileCopiesTest, ADamagedCopyGivesWayToTheIntactOneAndIsKeptAside)
{
    Profile saved = Progress(1007, 35);
    saved.SaveTo(false);
    const std::string intact = ReadFile(Documents());
    ASSERT_EQ(intact, ReadFile(Caches()));

    struct Case
    {
        const char* damage;
        std::function<void(const std::string& path)> apply;
        bool keptAside;
    };
    const Case cases[] = {
        {"emptied", [](const std::string& path) { WriteFile(path, ""); }, true},
        {"zero-filled", [&](const std::string& path) { WriteFile(path, std::string(intact.size(), '\0')); }, true},
        {"flipped",
         [&](const std::string& path)
         {
             std::string bytes = intact;
             for (char& c : bytes)
                 c = static_cast<char>(~c);
             WriteFile(path, bytes);
         },
         true},
        {"cut in the statistics", [&](const std::string& path) { WriteFile(path, intact.substr(0, 260)); }, true},
        {"cut after the header", [&](const std::string& path) { WriteFile(path, intact.substr(0, 6)); }, true},
        {"deleted", [](const std::string& path) { std::filesystem::remove(path); }, false},
    };
    for (const Case& c : cases)
    {
        for (const bool documents : {true, false})
        {
            const std::string damaged = documents ? Documents() : Caches();
            const std::string what = std::string(c.damage) + (documents ? " Documents copy" : " Caches copy");
            c.apply(damaged);
            const size_t reports = ConsoleCount(damaged);

            std::unique_ptr<Profile> loaded = Profile::Load(kName, true);
            ASSERT_NE(nullptr, loaded) << what;
            EXPECT_EQ(1007, Coins(*loaded)) << what;
            EXPECT_EQ(35, loaded->GetStatTotal(kRuns, "")) << what;
            EXPECT_EQ(1234.5f, loaded->GetScores("best")->at(0)->Score) << what;
            // Reported once, written back, and (when it was there) kept for a look.
            EXPECT_EQ(reports + 1, ConsoleCount(damaged)) << what;
            EXPECT_EQ(intact, ReadFile(damaged)) << what;
            EXPECT_EQ(c.keptAside, Exists(damaged + ".damaged")) << what;
            std::filesystem::remove(damaged + ".damaged");

            ASSERT_NE(nullptr, Profile::Load(kName, true));
            EXPECT_EQ(reports + 1, ConsoleCount(damaged)) << what << ": reported again";
        }
    }
}

TEST_F(ProfileCopiesTest, TheNewerOfTwoWholeCopiesWinsAndACopyEndingEarlyLosesToAWholeOne)
{
    Profile older = Progress(1007, 35);
    older.SaveTo(false);
    const std::string olderBytes = ReadFile(Documents());
    Profile newer = Progress(1012, 36);
    newer.SaveTo(false);
    const std::string newerBytes = ReadFile(Documents());

    // A save stopped between its two renames: the Caches copy (written first) is the newer one.
    WriteFile(Documents(), olderBytes);
    WriteFile(Caches(), newerBytes);
    std::filesystem::last_write_time(Documents(), std::filesystem::last_write_time(Caches()));
    std::unique_ptr<Profile> loaded = Profile::Load(kName, true);
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(1012, Coins(*loaded));
    EXPECT_EQ(newerBytes, ReadFile(Documents()));
    EXPECT_FALSE(Exists(Documents() + ".damaged"));

    // A document of an older writer ends after its string table: whole copies are preferred, even older ones.
    Profile plain(kName);
    plain.SetCurrency(Tumblecrest::CurrencyKind(0), 5);
    Tumblecrest::BinaryStreamWriter writer;
    plain.WriteTo(writer);
    std::vector<uint8_t> image = writer.GetBytes();
    // Cut from the end: a resize would, to the compiler, also grow the image.
    constexpr size_t kLaterFields = 4 * 3 + 4 + 8 + 4;
    ASSERT_GT(image.size(), kLaterFields);
    image.erase(image.end() - static_cast<std::ptrdiff_t>(kLaterFields), image.end());
    Profile::Scramble(kName, image);
    EXPECT_EQ(Tumblecrest::DocumentQuality::Partial, Profile::CheckDocument(kName, image));
    WriteFile(Caches(), std::string(image.begin(), image.end()));
    loaded = Profile::Load(kName, true);
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(1012, Coins(*loaded));
    EXPECT_TRUE(Exists(Caches() + ".damaged"));

    // Alone, such a document is read as it is.
    std::filesystem::remove(Documents());
    std::filesystem::remove(Caches());
    WriteFile(Documents(), std::string(image.begin(), image.end()));
    loaded = Profile::Load(kName, true);
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(5, Coins(*loaded));
}

TEST_F(ProfileCopiesTest, WhenNoCopyReadsTheDamagedFilesStayBesideTheFreshProfile)
{
    WriteFile(Documents(), "");
    WriteFile(Caches(), "garbage");
    EXPECT_EQ(nullptr, Profile::Load(kName, true));
    EXPECT_EQ("", ReadFile(Documents() + ".damaged"));
    EXPECT_EQ("garbage", ReadFile(Caches() + ".damaged"));
    EXPECT_FALSE(Exists(Documents()));

    Profile fresh(kName);
    fresh.SaveTo(false);
    EXPECT_EQ("garbage", ReadFile(Caches() + ".damaged"));
    // A further damaged copy does not overwrite the first one kept.
    WriteFile(Documents(), "again");
    WriteFile(Caches(), "again");
    EXPECT_EQ(nullptr, Profile::Load(kName, true));
    EXPECT_EQ("garbage", ReadFile(Caches() + ".damaged"));
    EXPECT_EQ("again", ReadFile(Caches() + ".damaged-2"));

    // No copy at all is a first start: nothing is reported.
    std::filesystem::remove(Documents());
    std::filesystem::remove(Caches());
    const size_t reports = ConsoleCount("Storage:");
    EXPECT_EQ(nullptr, Profile::Load(kName, true));
    EXPECT_EQ(reports, ConsoleCount("Storage:"));
}
} // namespace
