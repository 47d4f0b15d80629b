#include "Tests/Game/Progress/Store/StoreTestSupport.h"

using Tumblecrest::DateTime;

namespace
{
class StorageServiceTest : public StoreTest
{
};

TEST_F(StorageServiceTest, CloudWritesNeverReplaceANewerCloudCopyAndDropAFailedOne)
{
    const std::string cloud = Folder("cloud");
    FolderCloudStorageService* service = NewFolderCloud("a", cloud);
    const std::string local = service->LocalFolder();
    const std::string secondary = service->GetSecondaryFolder();

    // A cloud copy newer than the data being written: only the local and secondary copies change.
    WriteFile(cloud + "/dev.profile", "cloud");
    const DateTime cloudTime = Tumblecrest::FileModifiedTime(cloud + "/dev.profile");
    DateTime older{cloudTime.ticks - DateTime::kTicksPerSecond, cloudTime.kind};
    bool toCloud = true;
    EXPECT_TRUE(service->WriteDocument("dev.profile", Bytes("mine"), true, older, toCloud));
    EXPECT_FALSE(toCloud);
    EXPECT_EQ("cloud", ReadFile(cloud + "/dev.profile"));
    EXPECT_EQ("mine", ReadFile(local + "/dev.profile"));
    EXPECT_EQ("mine", ReadFile(secondary + "/dev.profile"));

    // Not newer: the cloud copy is replaced and the caller's time becomes the cloud file's.
    DateTime later{cloudTime.ticks + DateTime::kTicksPerSecond, cloudTime.kind};
    Tick();
    EXPECT_TRUE(service->WriteDocument("dev.profile", Bytes("second"), true, later, toCloud));
    EXPECT_TRUE(toCloud);
    EXPECT_EQ("second", ReadFile(cloud + "/dev.profile"));
    EXPECT_EQ(Tumblecrest::FileModifiedTime(cloud + "/dev.profile"), later);

    // useCloud false leaves the cloud alone.
    EXPECT_TRUE(service->WriteDocument("dev.profile", Bytes("third"), false, later, toCloud));
    EXPECT_FALSE(toCloud);
    EXPECT_EQ("second", ReadFile(cloud + "/dev.profile"));

    // A cloud write that fails (a folder stands where the file goes) after a good local write: the cloud copy
    // is removed and the write still succeeds.
    std::filesystem::create_directories(cloud + "/stuck.profile");
    DateTime none;
    EXPECT_TRUE(service->WriteDocument("stuck.profile", Bytes("local"), true, none, toCloud));
    EXPECT_FALSE(toCloud);
    EXPECT_FALSE(Exists(cloud + "/stuck.profile"));
    EXPECT_EQ("local", ReadFile(local + "/stuck.profile"));
}

TEST_F(StorageServiceTest, ReadsPreferTheAskedCopyAndGiveATimeOnlyFromTheCloud)
{
    const std::string cloud = Folder("cloud");
    FolderCloudStorageService* service = NewFolderCloud("a", cloud);
    WriteFile(service->LocalFolder() + "/dev.profile", "local");
    Tick();
    WriteFile(cloud + "/dev.profile", "cloud");
    const DateTime cloudTime = Tumblecrest::FileModifiedTime(cloud + "/dev.profile");

    DateTime time{123, Tumblecrest::DateTimeKind::Utc};
    bool fromCloud = true;
    EXPECT_EQ("local", Text(service->ReadDocument("dev.profile", true, time, fromCloud)));
    EXPECT_EQ(DateTime{}, time);
    EXPECT_FALSE(fromCloud);

    EXPECT_EQ("cloud", Text(service->ReadDocument("dev.profile", false, time, fromCloud)));
    EXPECT_EQ(cloudTime, time);
    EXPECT_FALSE(fromCloud);

    // Only the secondary copy left: it is read, with no time.
    std::filesystem::remove(cloud + "/dev.profile");
    std::filesystem::remove(service->LocalFolder() + "/dev.profile");
    WriteFile(service->GetSecondaryFolder() + "/dev.profile", "mirror");
    EXPECT_EQ("mirror", Text(service->ReadDocument("dev.profile", false, time, fromCloud)));
    EXPECT_EQ(DateTime{}, time);
    EXPECT_EQ("<none>", Text(service->ReadDocument("other.profile", false, time, fromCloud)));

    // Restoring copies what the local folder lacks.
    service->RestoreFromSecondary();
    EXPECT_EQ("mirror", ReadFile(service->LocalFolder() + "/dev.profile"));
}

TEST_F(StorageServiceTest, NamesThatAreNoPlainDocumentNamesNeverBecomePaths)
{
    struct Case
    {
        const char* name;
        bool accepted;
    };
    const Case cases[] = {
        {"dev.profile", true},     {"../dev.profile", false}, {"/tmp/dev.profile", false}, {"a/b.profile", false},
        {"a\\b.profile", false},   {"dev..profile", false},   {"portrait.png", false},     {"", false},
        {"scores.imported", false}};
    for (const Case& c : cases)
        EXPECT_EQ(c.accepted, Tumblecrest::IsDocumentName(c.name)) << c.name;

    const std::string cloud = Folder("cloud");
    FolderCloudStorageService* service = NewFolderCloud("a", cloud);
    WriteFile(m_Data + "/store-outside.profile", "outside");
    DateTime time;
    bool fromCloud = false;
    EXPECT_EQ("<none>", Text(service->ReadDocument("../store-outside.profile", false, time, fromCloud)));
    bool toCloud = false;
    EXPECT_FALSE(service->WriteDocument("../store-outside.profile", Bytes("x"), true, time, toCloud));
    EXPECT_EQ("outside", ReadFile(m_Data + "/store-outside.profile"));

    // Deleting everything removes documents only: portraits, score backups and other files stay.
    for (const std::string& folder : {service->LocalFolder(), service->GetSecondaryFolder(), cloud})
    {
        WriteFile(folder + "/dev.profile", "doc");
        WriteFile(folder + "/portrait.png", "png");
        WriteFile(folder + "/scores.imported", "backup");
    }
    auto listed = service->ListDocuments(Tumblecrest::kDocumentPattern);
    ASSERT_TRUE(listed.has_value());
    ASSERT_EQ(1u, listed->size());
    EXPECT_EQ("dev.profile", (*listed)[0].Name);
    service->DeleteAll();
    for (const std::string& folder : {service->LocalFolder(), service->GetSecondaryFolder(), cloud})
    {
        EXPECT_FALSE(Exists(folder + "/dev.profile")) << folder;
        EXPECT_TRUE(Exists(folder + "/portrait.png")) << folder;
        EXPECT_TRUE(Exists(folder + "/scores.imported")) << folder;
    }
}

TEST_F(StorageServiceTest, DocumentCloudReportsChangesAndNeverOverwritesAnUndownloadedCopy)
{
    LaunchCloud();
    const std::string cloud = Container();
    DocumentCloudStorageService* service = NewBehaviour<DocumentCloudStorageService>("DocumentCloud");
    Frame();
    ASSERT_EQ(service, StorageService::Instance);
    EXPECT_TRUE(service->IsCloudAvailable());
    EXPECT_EQ(cloud, service->CloudFolder());
    EXPECT_NE(std::string::npos, service->LocalFolder().find(DocumentCloudStorageService::kSubfolder));
    EXPECT_TRUE(service->IsSecondaryEnabled());

    std::vector<std::string> changed, notices;
    StorageService::DocumentChanged.push_back([&](const std::string& name, DateTime) { changed.push_back(name); });
    StorageService::DocumentNotice.push_back([&](const std::string& name) { notices.push_back(name); });

    // The manager's report reaches the service through the real drain; a name that is no plain document
    // name is skipped.
    WriteFile(cloud + "/a.profile", "a");
    WriteFile(cloud + "/b.profile", "b");
    ZorvaSendMessage(cloud::kManagerObjectName, "documentStoreUpdated",
                     cloud::Service::DocumentsJson({{"a.profile", true, 1.0},
                                                    {"b.profile", true, 2.0},
                                                    {"../c.profile", true, 3.0},
                                                    {"/tmp/d.profile", true, 3.0}})
                         .c_str());
    Frame();
    EXPECT_EQ((std::vector<std::string>{"a.profile", "b.profile"}), changed);
    EXPECT_FALSE(service->IsCloudSyncing());

    // Another device's document that is not on the device yet: its download starts.
    ASSERT_TRUE(cloud::Service::Get().WriteDocumentFromAnotherDevice("late.profile", Bytes("theirs"), false));
    Frame();
    EXPECT_EQ(std::vector<std::string>{"late.profile"}, notices);
    EXPECT_TRUE(service->IsCloudSyncing());
    EXPECT_EQ(std::vector<std::string>{"late.profile"}, cloud::Service::Get().GetDownloadRequests());

    // The undownloaded copy counts as newer: the write keeps to the local folders.
    DateTime now = DateTime::UtcNow();
    bool toCloud = true;
    EXPECT_TRUE(service->WriteDocument("late.profile", Bytes("mine"), true, now, toCloud));
    EXPECT_FALSE(toCloud);
    EXPECT_FALSE(Exists(cloud + "/late.profile"));
    EXPECT_EQ("mine", ReadFile(service->LocalFolder() + "/late.profile"));
    // Downloaded, it is there whole, and reported as on the device.
    changed.clear();
    EXPECT_EQ(1, cloud::Service::Get().FinishDownloads());
    Frame();
    EXPECT_EQ("theirs", ReadFile(cloud + "/late.profile"));
    EXPECT_NE(changed.end(), std::find(changed.begin(), changed.end(), "late.profile"));
    EXPECT_FALSE(service->IsCloudSyncing());

    // A new document goes to the cloud through the plugin's add, from the persistent data path by its name.
    DateTime none;
    EXPECT_TRUE(service->WriteDocument("new.profile", Bytes("new"), true, none, toCloud));
    EXPECT_TRUE(toCloud);
    EXPECT_EQ("new", ReadFile(cloud + "/new.profile"));
    EXPECT_EQ(Tumblecrest::FileModifiedTime(cloud + "/new.profile"), none);
    EXPECT_FALSE(Exists(scripthost::StringToUtf8(ZorvaEngine::Application::get_persistentDataPath()) + "/new.profile"));
    EXPECT_EQ("new", ReadFile(service->LocalFolder() + "/new.profile"));

    ZorvaSendMessage(cloud::kManagerObjectName, "entitlementsMissing", "");
    Frame();
    EXPECT_FALSE(service->IsCloudAvailable());
}

TEST_F(StorageServiceTest, TheDocumentCloudJoinsWhenItsSearchFinishesAndStaysLocalWithoutEntitlements)
{
    // The service starts before the container search has finished: local only, then the cloud's first report
    // makes it available.
    cloud::SetMessageSink(&ZorvaSendMessage);
    DocumentCloudStorageService* service = NewBehaviour<DocumentCloudStorageService>("DocumentCloud");
    Frame();
    EXPECT_FALSE(service->IsCloudAvailable());
    EXPECT_EQ("", service->CloudFolder());
    LaunchCloud();
    Frame();
    EXPECT_TRUE(service->IsCloudAvailable());
    EXPECT_EQ(Container(), service->CloudFolder());
    ZorvaEngine::Object::DestroyImmediate(service->get_gameObject());

    // Entitlements missing: the native side says so, and every save stays in the local folders.
    ResetProgressStaticsForTests();
    LaunchCloud(cloud::Availability::kEntitlementsMissing);
    service = NewBehaviour<DocumentCloudStorageService>("DocumentCloud-2");
    Frame();
    EXPECT_FALSE(service->IsCloudAvailable());
    DateTime none;
    bool toCloud = true;
    EXPECT_TRUE(service->WriteDocument("dev.profile", Bytes("local"), true, none, toCloud));
    EXPECT_FALSE(toCloud);
    EXPECT_EQ("local", ReadFile(service->LocalFolder() + "/dev.profile"));
    EXPECT_EQ("local", ReadFile(service->GetSecondaryFolder() + "/dev.profile"));
    auto listed = service->ListDocuments(Tumblecrest::kDocumentPattern);
    ASSERT_TRUE(listed.has_value());
    ASSERT_EQ(1u, listed->size());
    EXPECT_FALSE(Exists(Container() + "/dev.profile"));
}
} // namespace
