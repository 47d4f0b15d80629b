/*
 * Plays whole runs of the game on two pretend devices, deviceA and deviceB, that share one cloud
 * folder, and checks what the static progress store adds up, writes and leaves alone. StartRun
 * clears the class-level state and gives the store a device's profile; progress is then added in
 * memory, and SaveAll writes the device's document and, when a sync is pending, takes in the other
 * devices' documents. What one run leaves for the next therefore travels through files. The last
 * tests start without StartRun, to cover how the store makes its own profile and what happens when
 * storage comes up late.
 */
#include "Runtime/Serialize/Player/BackgroundLoadQueue.h"
#include "Tests/Game/Progress/Store/StoreTestSupport.h"

using Tumblecrest::Profile;

namespace
{
// The store is static, so a device here is just a profile name with its folders: one process plays
// the devices in turn, and starting a run for one ends the run of the other.
class GameStateStoreTest : public StoreTest
{
  protected:
    // One run of the game on a device: the class-level state as at start, its own local folders and device
    // id, the shared cloud folder.
    void StartRun(const std::string& device)
    {
        // The order matters: the state is cleared first, then the cloud is placed, because the
        // profile load below looks for its document there.
        ResetProgressStaticsForTests();
        NewFolderCloud(device, Folder("shared-cloud"));
        std::unique_ptr<Profile> profile = Profile::Load(device, true);
        // Null means that the device has no document yet, so its first run begins with an empty
        // profile under the same name; a later run would go on from what was saved.
        GameStateStore::SetLocalProfile(profile ? std::move(profile) : std::make_unique<Profile>(device));
        // As the first sync does: the device's generation is noted, so every run saves its document.
        GameStateStore::SetString(GameStateStore::kDeviceGenerationKey, device + "-generation");
    }
    std::string CloudFile(const std::string& device) { return Folder("shared-cloud") + "/" + device + ".profile"; }
    static int32_t Coins() { return GameStateStore::GetCurrency(0); }
};

TEST_F(GameStateStoreTest, TwoDevicesShareProgressThroughTheCloudFolder)
{
    // The static calls below do not use this object. It is made first so that the level change at
    // the end has something to outlive.
    GameStateStore* store = NewBehaviour<GameStateStore>("GameStateStore");
    Frame();

    StartRun("deviceA");
    GameStateStore::AddCurrency(0, 25);
    GameStateStore::AddCurrency(3, 4);
    GameStateStore::AddToCounter("jumps", 6);
    GameStateStore::SetInt("level", 3);
    GameStateStore::SaveAll();
    EXPECT_FALSE(GameStateStore::IsSyncPending());
    EXPECT_TRUE(Exists(CloudFile("deviceA")));

    Tick();
    StartRun("deviceB");
    GameStateStore::AddCurrency(0, 10);
    GameStateStore::AddToCounter("jumps", 1);
    GameStateStore::SaveAll();
    // The count covers other devices only: two documents lie in the folder, yet it is 1. The sums
    // are 25 + 10 = 35 coins and 6 + 1 = 7 jumps, while the 4 and the level 3 come from deviceA
    // alone.
    EXPECT_EQ(1, GameStateStore::DeviceProfileCount());
    EXPECT_EQ(35, GameStateStore::GetCurrency(0));
    EXPECT_EQ(4, GameStateStore::GetCurrency(3));
    EXPECT_EQ(7, GameStateStore::GetCounter("jumps"));
    EXPECT_EQ(3, GameStateStore::GetInt("level"));
    EXPECT_NE(GameStateStore::LocalProfile(), GameStateStore::MergedProfile());
    EXPECT_TRUE(GameStateStore::LocalProfile()->HasMergedDevice("deviceA"));

    // Each device's own document holds only its own part.
    for (const auto& [device, coins] : std::vector<std::pair<std::string, int32_t>>{{"deviceA", 25}, {"deviceB", 10}})
    {
        std::string text = ReadFile(CloudFile(device));
        std::vector<uint8_t> bytes(text.begin(), text.end());
        // Decoded straight from the file, past the store, so a merged total of 35 written into
        // either document would show here.
        std::unique_ptr<Profile> read = Profile::FromBytes(device, bytes, Tumblecrest::DateTime{}, false);
        ASSERT_NE(nullptr, read) << device;
        EXPECT_EQ(coins, read->GetCurrency(Tumblecrest::CurrencyKind(0))) << device;
    }

    // The store's object survives a level change.
    ZorvaEngine::Application::LoadLevel(0);
    // The level loads in the background, so the queue has to run dry before the frames that follow
    // can complete the change.
    GetBackgroundLoadQueue().WaitUntilIdle();
    Frame();
    Frame();
    EXPECT_TRUE(IsLive(store));
}

TEST_F(GameStateStoreTest, OtherDevicesAddUpAndAReplacedDocumentReplacesItsShare)
{
    StartRun("deviceA");
    GameStateStore::AddCurrency(2, 30);
    GameStateStore::AddToCounter("runs", 2);
    GameStateStore::SaveAll();

    Tick();
    StartRun("deviceB");
    GameStateStore::AddCurrency(2, 10);
    // deviceA's document has not been taken in before the first SaveAll of this run, so its
    // counter is still unknown here.
    EXPECT_EQ(-1, GameStateStore::GetCounterOrDefault("runs", -1));
    GameStateStore::SaveAll();
    EXPECT_EQ(40, GameStateStore::GetCurrency(2));
    // Spending can exceed what this device earned: its own share goes to 10 - 35 = -25, and the
    // total stays right at 30 - 25 = 5. Clamping the local share at zero would give the coins
    // back.
    GameStateStore::AddCurrency(2, -35);
    EXPECT_EQ(-25, GameStateStore::LocalProfile()->GetCurrency(Tumblecrest::CurrencyKind(2)));
    EXPECT_EQ(5, GameStateStore::GetCurrency(2));
    // Kinds that hold nothing, even a negative one, read as 0, and the add to kind 6 must not
    // disturb the amounts checked later.
    EXPECT_EQ(0, GameStateStore::GetCurrency(6));
    EXPECT_EQ(0, GameStateStore::GetCurrency(-1));
    GameStateStore::AddCurrency(6, 5);

    // Counters: the default only when no device holds the counter.
    EXPECT_EQ(2, GameStateStore::GetCounterOrDefault("runs", -1));
    EXPECT_EQ(-1, GameStateStore::GetCounterOrDefault("never", -1));
    GameStateStore::AddToCounter("local-only", 3);
    EXPECT_EQ(3, GameStateStore::GetCounterOrDefault("local-only", -1));

    // A document not newer than the copy held is not loaded again, and its report asks for no sync.
    const Profile* held = GameStateStore::DeviceProfiles().at("deviceA").get();
    // The raw pointer is kept on purpose: the same address after the next SaveAll proves that the
    // profile was not loaded anew.
    const Tumblecrest::DateTime heldTime = held->GetTimestamp();
    int syncs = 0;
    GameStateStore::SyncNeeded.push_back([&] { ++syncs; });
    GameStateStore::HandleDocumentChanged("deviceA.profile", heldTime);
    EXPECT_FALSE(GameStateStore::IsSyncPending());
    // No copy of deviceC is held, so the same time that was too old for deviceA asks for a sync
    // here. No such document exists, and the SaveAll below has to cope with that.
    GameStateStore::HandleDocumentChanged("deviceC.profile", heldTime);
    EXPECT_TRUE(GameStateStore::IsSyncPending());
    EXPECT_EQ(1, syncs);
    GameStateStore::SaveAll();
    EXPECT_EQ(held, GameStateStore::DeviceProfiles().at("deviceA").get());

    // Device A plays on: its newer document replaces its share (12, not 42).
    Tick();
    {
        // Plays deviceA's part while deviceB's run goes on: its document is changed on its own,
        // past the store, which learns of it only through the report below.
        std::unique_ptr<Profile> a = Profile::Load("deviceA", false);
        ASSERT_NE(nullptr, a);
        a->SetCurrency(Tumblecrest::CurrencyKind(2), 12);
        a->Save();
    }
    GameStateStore::HandleDocumentChanged("deviceA.profile", Tumblecrest::FileModifiedTime(CloudFile("deviceA")));
    EXPECT_TRUE(GameStateStore::IsSyncPending());
    GameStateStore::SaveAll();
    // The new share takes the place of the old 30, which gives -13; adding it on top would give
    // 17.
    EXPECT_EQ(-25 + 12, GameStateStore::GetCurrency(2));
}

TEST_F(GameStateStoreTest, WritesReachTheMergedViewOnceItSplitsAndOnlyTheLocalProfileIsSaved)
{
    StartRun("deviceA");
    GameStateStore::SaveAll();
    Tick();
    StartRun("deviceB");
    GameStateStore::SetInt("before", 1);
    // Until another device's document is taken in, both names point to one object, so a write
    // needs to be made only once.
    EXPECT_EQ(GameStateStore::LocalProfile(), GameStateStore::MergedProfile());
    EXPECT_EQ(1, GameStateStore::GetInt("before"));

    GameStateStore::SaveAll();
    Profile* local = GameStateStore::LocalProfile();
    Profile* merged = GameStateStore::MergedProfile();
    ASSERT_NE(local, merged);
    GameStateStore::SetInt("after", 2);
    EXPECT_EQ(2, local->GetInt("after"));
    EXPECT_EQ(2, merged->GetInt("after"));
    GameStateStore::SaveAll();
    EXPECT_FALSE(local->HasPendingChanges());
    // The merged view is never saved, so its changes stay pending; that is no sign of lost
    // progress.
    EXPECT_TRUE(merged->HasPendingChanges());
    std::unique_ptr<Profile> saved = Profile::Load("deviceB", true);
    ASSERT_NE(nullptr, saved);
    EXPECT_EQ(2, saved->GetInt("after"));
    // Nothing was written under another name.
    size_t documents = 0;
    // Counts the documents of deviceA and deviceB; a third would mean that the merged view had
    // been saved as well.
    for (const auto& entry : std::filesystem::directory_iterator(Folder("shared-cloud")))
        documents += entry.path().extension() == ".profile" ? 1 : 0;
    EXPECT_EQ(2u, documents);
}

TEST_F(GameStateStoreTest, SaveAllWithoutAPendingSyncOnlySaves)
{
    StartRun("deviceA");
    GameStateStore::SaveAll();
    Tick();
    StartRun("deviceB");
    GameStateStore::SaveAll();
    int mergedChanged = 0;
    // Added after the first sync of the run, so only a later merge could raise the count.
    GameStateStore::MergedDataChanged.push_back([&] { ++mergedChanged; });

    // Device A writes again, but no report marks a sync: the next SaveAll only saves.
    Tick();
    {
        std::unique_ptr<Profile> a = Profile::Load("deviceA", false);
        a->SetCurrency(Tumblecrest::CurrencyKind(0), 99);
        a->Save();
    }
    GameStateStore::SetInt("x", 1);
    GameStateStore::SaveAll();
    EXPECT_FALSE(GameStateStore::LocalProfile()->HasPendingChanges());
    EXPECT_EQ(0, Coins());
    EXPECT_EQ(0, mergedChanged);
}

TEST_F(GameStateStoreTest, ACountAddedAfterASaveIsSavedByTheNext)
{
    StartRun("deviceA");
    GameStateStore::SaveAll();
    // Without a clean start the check after the add would prove nothing.
    ASSERT_FALSE(GameStateStore::LocalProfile()->HasPendingChanges());
    GameStateStore::AddToCounter("runs", 1);
    EXPECT_TRUE(GameStateStore::LocalProfile()->HasPendingChanges());
    GameStateStore::SaveAll();
    std::unique_ptr<Profile> saved = Profile::Load("deviceA", false);
    ASSERT_NE(nullptr, saved);
    // Looks in the map itself, so that a missing counter is told apart from one that is zero.
    const auto found = saved->GetCounters().find("runs");
    ASSERT_NE(saved->GetCounters().end(), found);
    EXPECT_EQ(1, found->second);
}

TEST_F(GameStateStoreTest, PendingScoresGoOutOnePerBoardAndTheRestAreMarked)
{
    StartRun("deviceA");
    GameStateStore::SaveAll();
    GameStateStore::RecordScore("classic", "me", 30.7f);
    GameStateStore::RecordScore("classic", "me", 20.0f);
    GameStateStore::RecordScore("classic", "me", 10.0f);

    // No social manager, or signed out: nothing.
    using Binding = GameCenterScript;
    // The call log also holds other calls to the game network, so only the score reports are
    // picked out.
    const auto reports = []
    {
        std::vector<std::string> lines;
        for (const std::string& call : Binding::Calls())
            if (call.rfind("reportScore", 0) == 0)
                lines.push_back(call);
        return lines;
    };
    GameStateStore::SubmitPendingScores();
    NewBehaviour<GameNetworkSocialManager>("Social");
    Frame();
    // Makes sure that the next call meets a live manager and is held back only by the missing
    // sign-in.
    ASSERT_NE(SocialManager::Live(), nullptr);
    GameStateStore::SubmitPendingScores();
    EXPECT_TRUE(reports().empty());

    Binding::SetAuthenticated(true);
    const int32_t before = GameStateStore::LocalProfile()->PendingChanges;
    GameStateStore::SubmitPendingScores();
    // Only the highest score goes out, with its fraction cut off: 30.7 is sent as 30. The two
    // lower ones are marked without being sent, which makes the 2 pending changes below, while the
    // sent one waits for its answer.
    EXPECT_EQ((std::vector<std::string>{"reportScore 30 0 classic"}), reports());
    const auto* scores = GameStateStore::GetScores("classic");
    ASSERT_EQ(3u, scores->size());
    EXPECT_FALSE((*scores)[0]->Reported);
    EXPECT_TRUE((*scores)[1]->Reported);
    EXPECT_TRUE((*scores)[2]->Reported);
    EXPECT_EQ(before + 2, GameStateStore::LocalProfile()->PendingChanges);

    // A failed report leaves the entry for later; a good one marks it.
    Binding::AnswerScoreReported(false, "classic");
    EXPECT_FALSE((*scores)[0]->Reported);
    // The entry is still unmarked after the failure, so it is sent again, and this time the answer
    // marks it.
    GameStateStore::SubmitPendingScores();
    Binding::AnswerScoreReported(true, "classic");
    EXPECT_TRUE((*scores)[0]->Reported);

    // A new score while signed in is reported at once.
    Binding::Calls().clear();
    GameStateStore::RecordScore("classic", "me", 50.0f);
    EXPECT_EQ((std::vector<std::string>{"reportScore 50 0 classic"}), reports());
}

TEST_F(GameStateStoreTest, AProfileImageCreditsItsCoinsOnceAndSumsSaturate)
{
    StartRun("deviceA");
    GameStateStore::SaveAll();
    Profile gift("deviceA");
    gift.SetCurrency(Tumblecrest::CurrencyKind(0), 40);
    gift.SetCurrency(Tumblecrest::CurrencyKind(1), 9);
    gift.SetInt("giftLevel", 8);
    Tumblecrest::BinaryStreamWriter stream;
    const int32_t written = gift.WriteTo(stream);
    // WriteTo returns the length used, and the image is cut to it before it is scrambled under the
    // profile's name.
    std::vector<uint8_t> image(stream.GetBytes().begin(), stream.GetBytes().begin() + written);
    Profile::Scramble("deviceA", image);

    EXPECT_TRUE(GameStateStore::MergeFromBytes(image));
    EXPECT_EQ(40, Coins());
    // Of the currencies only kind 0 is credited from an image, so the 9 of kind 1 is not taken,
    // while plain values such as giftLevel are.
    EXPECT_EQ(0, GameStateStore::GetCurrency(1));
    EXPECT_EQ(8, GameStateStore::GetInt("giftLevel"));
    // The repeat still counts as a success, though it adds nothing: the coins stay at 40, not 80.
    EXPECT_TRUE(GameStateStore::MergeFromBytes(image));
    EXPECT_EQ(40, Coins());
    std::vector<uint8_t> junk = {1, 2, 3};
    EXPECT_FALSE(GameStateStore::MergeFromBytes(junk));

    // 40 plus the largest 32-bit value would overflow; the total stops at 2147483647, and the
    // counter below does the same.
    GameStateStore::AddCurrency(0, 2147483647);
    EXPECT_EQ(2147483647, Coins());
    GameStateStore::AddToCounter("big", 2147483647);
    GameStateStore::AddToCounter("big", 5);
    EXPECT_EQ(2147483647, GameStateStore::GetCounter("big"));
}

TEST_F(GameStateStoreTest, TheFirstSaveAllLoadsOrMakesTheDevicesProfile)
{
    NewFolderCloud("first", Folder("first-cloud"));
    // Reads before there is a profile must give defaults; the first SaveAll is what makes one.
    EXPECT_FALSE(GameStateStore::HasProfile());
    EXPECT_EQ(0, GameStateStore::GetInt("anything"));
    GameStateStore::SaveAll();
    ASSERT_TRUE(GameStateStore::HasProfile());
    const std::string device = flowtext::Utf8(ZorvaEngine::SystemInfo::get_deviceUniqueIdentifier());
    // The profile is named after the system's device identifier, not after the cloud's "first".
    EXPECT_EQ(device, GameStateStore::LocalProfile()->GetName());
    EXPECT_FALSE(GameStateStore::GetString(GameStateStore::kDeviceGenerationKey).empty());
    EXPECT_EQ(GameStateStore::LocalProfile(), GameStateStore::MergedProfile());
}

TEST_F(GameStateStoreTest, ResetAllEmptiesTheProfilesAndDeletesOnlyDocuments)
{
    StartRun("deviceA");
    GameStateStore::SaveAll();
    Tick();
    StartRun("deviceB");
    GameStateStore::SetInt("k", 1);
    GameStateStore::SaveAll();
    const std::string portrait = Folder("shared-cloud") + "/portrait.png";
    WriteFile(portrait, "png");
    // The reset reaches past this device: deviceA's document in the shared folder goes too, while
    // the portrait stays because it is no .profile file.
    GameStateStore::ResetAll();
    EXPECT_EQ(0, GameStateStore::DeviceProfileCount());
    EXPECT_EQ(0, GameStateStore::GetInt("k"));
    EXPECT_FALSE(GameStateStore::IsSyncPending());
    EXPECT_FALSE(Exists(CloudFile("deviceA")));
    EXPECT_TRUE(Exists(portrait));

    const std::string other = Folder("loose");
    WriteFile(other + "/x.profile", "p");
    WriteFile(other + "/keep.txt", "t");
    GameStateStore::DeleteFilesIn(other);
    EXPECT_FALSE(Exists(other + "/x.profile"));
    EXPECT_TRUE(Exists(other + "/keep.txt"));
}
} // namespace

// The game's first save can come before the storage service has started (both wake with the first scene): the
// profile made then has not read the stored document, so it must take that progress when the service starts,
// and nothing may save over the document before.
TEST_F(GameStateStoreTest, AProfileMadeBeforeTheStorageStartsTakesTheStoredProgressInsteadOfSavingOverIt)
{
    const std::string cloud = Folder("early-cloud");
    // The pointer is kept because the test takes the service away from the store and later hands
    // the same one back.
    FolderCloudStorageService* service = NewFolderCloud("early", cloud);
    GameStateStore::SaveAll();
    GameStateStore::AddCurrency(0, 40);
    GameStateStore::SetInt("level", 5);
    GameStateStore::SaveAll();
    const std::string device = flowtext::Utf8(ZorvaEngine::SystemInfo::get_deviceUniqueIdentifier());
    const std::string document = service->LocalFolder() + "/" + device + ".profile";
    const std::string stored = ReadFile(document);
    ASSERT_FALSE(stored.empty());

    // The next start: no service yet.
    ResetProgressStaticsForTests();
    StorageService::Instance = nullptr;
    GameStateStore::SaveAll();
    ASSERT_TRUE(GameStateStore::HasProfile());
    // The mark tells a profile made without storage from a truly new one; it is what makes the
    // store read the document before it writes.
    EXPECT_TRUE(GameStateStore::IsLocalProfileUnread());
    EXPECT_EQ(0, Coins());
    GameStateStore::SetInt("tutorial", 1);

    // The service starts: the stored progress joins what this run set, and only then is the document written.
    int32_t changes = 0;
    // Added after the first save, so it counts only what the start of the storage brings.
    GameStateStore::MergedDataChanged.push_back([&] { ++changes; });
    StorageService::Instance = service;
    Tick();
    // Called by hand in place of a starting service. The stored 40 coins and level 5 join this
    // run's tutorial value, and the document is written without another SaveAll.
    GameStateStore::StorageStarted();
    EXPECT_FALSE(GameStateStore::IsLocalProfileUnread());
    EXPECT_EQ(40, Coins());
    EXPECT_EQ(5, GameStateStore::GetInt("level"));
    EXPECT_EQ(1, GameStateStore::GetInt("tutorial"));
    EXPECT_EQ(1, changes);
    std::string text = ReadFile(document);
    std::vector<uint8_t> bytes(text.begin(), text.end());
    std::unique_ptr<Profile> read = Profile::FromBytes(device, bytes, Tumblecrest::DateTime{}, false);
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(40, read->GetCurrency(Tumblecrest::CurrencyKind(0)));
    EXPECT_EQ(5, read->GetInt("level"));

    // A second start of a service changes nothing more.
    GameStateStore::StorageStarted();
    EXPECT_EQ(1, changes);
    EXPECT_EQ(40, Coins());
}
