// The profile storage on the document cloud through the real player loop: the profile saved while the cloud
// is there lands in the container; another device's documents, changed in the cloud, count at the next start
// by the store's rules (a replaced document replaces its share); and without the entitlement every save stays
// local.

#include "Game/Progress/BinaryStream.h"
#include "Tests/Game/Progress/Store/StoreTestSupport.h"

using Tumblecrest::Profile;

namespace
{
class DocumentCloudProfileTest : public StoreTest
{
  protected:
    // One start of the program: the class-level state as at start, the cloud launched (its search done), the
    // game's storage service and store, and the device's profile as the first sync makes it.
    DocumentCloudStorageService* StartProgram(cloud::Availability availability = cloud::Availability::kAvailable)
    {
        if (m_Service != nullptr)
            ZorvaEngine::Object::DestroyImmediate(m_Service->get_gameObject());
        ResetProgressStaticsForTests();
        LaunchCloud(availability);
        m_Service = NewBehaviour<DocumentCloudStorageService>(("Storage-" + std::to_string(++m_Starts)).c_str());
        Frame();
        Frame();
        GameStateStore::SaveAll();
        return m_Service;
    }
    // Another device's document of that many coins, as its game writes it.
    static std::vector<uint8_t> OtherDevice(const std::string& device, int32_t coins)
    {
        Profile profile(device);
        profile.SetCurrency(Tumblecrest::CurrencyKind(0), coins);
        profile.SetTimestamp(DateTime::UtcNow());
        Tumblecrest::BinaryStreamWriter stream;
        const int32_t written = profile.WriteTo(stream);
        std::vector<uint8_t> image(stream.GetBytes().begin(), stream.GetBytes().begin() + written);
        Profile::Scramble(device, image);
        return image;
    }
    static std::string Device() { return flowtext::Utf8(ZorvaEngine::SystemInfo::get_deviceUniqueIdentifier()); }
    using DateTime = Tumblecrest::DateTime;

    DocumentCloudStorageService* m_Service = nullptr;
    int m_Starts = 0;
};

TEST_F(DocumentCloudProfileTest, TheSavedProfileLandsInTheContainerAndTheNewerCloudCopyCountsAtTheNextStart)
{
    DocumentCloudStorageService* service = StartProgram();
    ASSERT_TRUE(service->IsCloudAvailable());
    GameStateStore::AddCurrency(0, 25);
    GameStateStore::SaveAll();
    const std::string document = Container() + "/" + Device() + ".profile";
    ASSERT_TRUE(Exists(document));
    EXPECT_TRUE(Exists(service->LocalFolder() + "/" + Device() + ".profile"));
    EXPECT_FALSE(Exists(scripthost::StringToUtf8(ZorvaEngine::Application::get_persistentDataPath()) + "/" + Device() +
                        ".profile"));

    // Another device adds its document to the container, then replaces it with a newer one.
    ASSERT_TRUE(cloud::Service::Get().WriteDocumentFromAnotherDevice("deviceB.profile", OtherDevice("deviceB", 10)));
    Frame();
    Tick();
    ASSERT_TRUE(cloud::Service::Get().WriteDocumentFromAnotherDevice("deviceB.profile", OtherDevice("deviceB", 15)));
    Frame();

    // The next start counts this device's coins and the newer copy of the other's, once.
    StartProgram();
    EXPECT_EQ(40, GameStateStore::GetCurrency(0));
    GameStateStore::SaveAll();
    StartProgram();
    EXPECT_EQ(40, GameStateStore::GetCurrency(0));

    // This device's own document, kept only in the cloud (its copy on the device evicted), is not written
    // over while it is not downloaded.
    const std::string before = ReadFile(document);
    ASSERT_TRUE(cloud::Service::Get().MarkNotDownloaded(Device() + ".profile"));
    GameStateStore::AddCurrency(0, 1);
    GameStateStore::SaveAll();
    EXPECT_FALSE(Exists(document));
    EXPECT_EQ(1, cloud::Service::Get().FinishDownloads());
    EXPECT_EQ(before, ReadFile(document));
}

TEST_F(DocumentCloudProfileTest, WithoutTheEntitlementTheProfileStaysLocalAndNothingIsLost)
{
    DocumentCloudStorageService* service = StartProgram(cloud::Availability::kEntitlementsMissing);
    EXPECT_FALSE(service->IsCloudAvailable());
    GameStateStore::AddCurrency(0, 12);
    GameStateStore::SaveAll();
    EXPECT_TRUE(Exists(service->LocalFolder() + "/" + Device() + ".profile"));
    EXPECT_FALSE(Exists(Container()));

    StartProgram(cloud::Availability::kEntitlementsMissing);
    EXPECT_EQ(12, GameStateStore::GetCurrency(0));
}
} // namespace
