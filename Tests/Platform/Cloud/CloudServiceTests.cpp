// The document cloud's native side on its own: the container search and what it publishes, the key-value
// store's file across two runs, the documents moving between the documents folder, the container and the
// cloud's own copies, the messages "another device" causes, and the names it refuses.

#include "Platform/Cloud/CloudEntryPoints.h"
#include "Platform/Cloud/CloudService.h"
#include "Platform/Device/DeviceFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
using cloud::Service;
namespace fs = std::filesystem;

// The container search runs on a thread of its own, so a message can arrive while the test thread
// is reading the list.
std::mutex g_MessagesLock;
std::vector<std::string> g_Messages;

void RecordMessage(const char* object, const char* method, const char* text)
{
    std::lock_guard<std::mutex> guard(g_MessagesLock);
    // The space after the method is written even when the text is empty, which is why an expected
    // message such as the entitlements one ends in a space.
    g_Messages.push_back(std::string(object) + "." + method + " " + text);
}

void QuietLog(const char*) {}

std::vector<std::string> TakeMessages()
{
    // The swap empties the shared list, so each call returns just what arrived since the call
    // before. Tests also call it for that effect alone, to discard messages they do not check.
    std::lock_guard<std::mutex> guard(g_MessagesLock);
    std::vector<std::string> messages;
    messages.swap(g_Messages);
    return messages;
}

// The service is a single object for the whole process, so each test points it at its own fresh
// folder and resets it afterwards. The folder stays on disk between two Start calls in one test,
// which is how a second run finds what the first one left.
class CloudServiceTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The process id keeps test programs running side by side apart. Tests within one process
        // share the path, so leftovers are removed before the folder is made again.
        m_Folder = fs::temp_directory_path() / ("zorva-cloud-" + std::to_string(::getpid()));
        fs::remove_all(m_Folder);
        fs::create_directories(m_Folder / "Documents");
        // The sinks are set before Start so that the launch reports into the list; those launch
        // messages are then thrown away, and the test body begins with none.
        cloud::SetMessageSink(&RecordMessage);
        cloud::SetLogSink(&QuietLog);
        Start();
        TakeMessages();
    }
    void TearDown() override
    {
        // The reset comes first because it ends a search that is still waiting; the sinks and the
        // folder are taken away only after that.
        Service::Get().Reset();
        cloud::SetMessageSink(nullptr);
        cloud::SetLogSink(nullptr);
        fs::remove_all(m_Folder);
    }
    cloud::Settings SettingsOf(cloud::Availability availability) const
    {
        // The search delay is left at its default, which Start relies on to finish without
        // waiting.
        cloud::Settings settings;
        settings.cloudFolder = (m_Folder / "Cloud").string();
        settings.documentsFolder = (m_Folder / "Documents").string();
        settings.availability = availability;
        return settings;
    }
    // One run of the program: the service reset to the folders, launched, its search finished.
    void Start(cloud::Availability availability = cloud::Availability::kAvailable)
    {
        Service::Get().Reset(SettingsOf(availability));
        Service::Get().Launch();
        // Without this wait, checks made after Start would race the search thread for the
        // published folder and its message.
        Service::Get().WaitForContainerSearch();
    }
    // Has to match the path the service derives from cloudFolder, which the search test compares
    // with the published one.
    std::string Container() const { return (m_Folder / "Cloud" / "Documents").string(); }
    std::string Local(const std::string& name) const { return (m_Folder / "Documents" / name).string(); }
    static void Write(const std::string& path, const std::string& text)
    {
        // The temporary stream closes at the end of the statement, so the text is in the file
        // before the next service call looks for it.
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string Read(const std::string& path)
    {
        // A file that cannot be opened reads as an empty string, so tests that care whether a file
        // is there ask fs::exists instead.
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    fs::path m_Folder;
};

TEST_F(CloudServiceTest, TheSearchPublishesTheContainerOnlyWhenItHasFinished)
{
    // Reset: nothing is published until the next launch's search has finished.
    cloud::Settings settings = SettingsOf(cloud::Availability::kAvailable);
    // Long enough that the checks below surely run before anything is published; the test does not
    // sit through it, since Start resets the service.
    settings.searchDelaySeconds = 30.0;
    Service::Get().Reset(settings);
    EXPECT_FALSE(_iCloudDocumentStoreAvailable());
    char* path = _iCloudDocumentsDirectory();
    EXPECT_STREQ("", path);
    // The entry point hands the string over to its caller, which must free it.
    std::free(path);
    Service::Get().Launch();
    // Read from this thread while the search waits on its own: the published pair is read under the lock.
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ("", Service::Get().DocumentsDirectory());
    // A reset cuts the waiting search short; the next one has no delay.
    Start();
    EXPECT_TRUE(Service::Get().DocumentStoreAvailable());
    EXPECT_EQ(Container(), Service::Get().DocumentsDirectory());
    EXPECT_TRUE(fs::is_directory(Container()));
    // One message, not two: the search that was cut short never reported.
    EXPECT_EQ(std::vector<std::string>{"iCloudManager.documentStoreUpdated []"}, TakeMessages());

    // Without an account, or without the entitlement, nothing is found; only the latter says so.
    Start(cloud::Availability::kUnavailable);
    EXPECT_FALSE(Service::Get().DocumentStoreAvailable());
    EXPECT_FALSE(Service::Get().UbiquityIdentityToken().has_value());
    EXPECT_TRUE(TakeMessages().empty());
    Start(cloud::Availability::kEntitlementsMissing);
    EXPECT_FALSE(Service::Get().DocumentStoreAvailable());
    EXPECT_EQ(std::vector<std::string>{"iCloudManager.entitlementsMissing "}, TakeMessages());
}

TEST_F(CloudServiceTest, TheStoreKeepsItsValuesAcrossRunsAndReportsOnlyOtherDevicesChanges)
{
    Service& service = Service::Get();
    service.SetInt(5, "coins");
    service.SetDouble(0.1, "ratio");
    service.SetBool(true, "music");
    // The value comes first and the key second; here both are strings, so swapping them would
    // still compile.
    service.SetString("Ada", "name");
    service.SetDictionary("{\"a\":1}", "map");
    // Valid JSON, but an array and not an object, so it is not stored and the key does not exist
    // later.
    service.SetDictionary("[1]", "notAMap");
    const std::optional<std::string> token = service.UbiquityIdentityToken();
    ASSERT_TRUE(token.has_value());
    // Writes made on this device cause no message; only changes from elsewhere do.
    EXPECT_TRUE(TakeMessages().empty());

    // The same folders are opened again after a reset, so the values read below must have come
    // back from the store's file.
    Start();
    TakeMessages();
    EXPECT_EQ(5, service.IntForKey("coins"));
    // Compared exactly: 0.1 has to survive being written and read back to the last bit.
    EXPECT_EQ(0.1, service.DoubleForKey("ratio"));
    EXPECT_TRUE(service.BoolForKey("music"));
    EXPECT_EQ("Ada", service.StringForKey("name").value_or("?"));
    EXPECT_EQ("{\"a\":1}", service.DictionaryForKey("map").value_or("?"));
    EXPECT_FALSE(service.HasKey("notAMap"));
    // Values keep their kind: the number under coins is not offered as a string, nor the string
    // under name as a dictionary.
    EXPECT_FALSE(service.StringForKey("coins").has_value());
    EXPECT_FALSE(service.DictionaryForKey("name").has_value());
    // A missing key reads as 0, just as a stored 0 would; HasKey tells the two apart.
    EXPECT_EQ(0, service.IntForKey("missing"));
    EXPECT_EQ(token, service.UbiquityIdentityToken());
    // The keys come back sorted, not in the order they were set, and the refused one is absent.
    EXPECT_EQ("[\"coins\",\"map\",\"music\",\"name\",\"ratio\"]", service.AllKeys());

    // The change is a JSON object of keys to new values: coins goes from 5 to 9, and null removes
    // name. Both keys are reported in one message, and the refused array after it adds none.
    EXPECT_TRUE(service.ChangeStoreFromAnotherDevice("{\"coins\":9,\"name\":null}"));
    EXPECT_FALSE(service.ChangeStoreFromAnotherDevice("[1]"));
    EXPECT_EQ(std::vector<std::string>{"iCloudManager.keyValueStoreDidChange [\"coins\",\"name\"]"}, TakeMessages());
    EXPECT_EQ(9, service.IntForKey("coins"));
    EXPECT_FALSE(service.HasKey("name"));

    service.ChangeAccount();
    EXPECT_NE(token, service.UbiquityIdentityToken());
    const std::vector<std::string> messages = TakeMessages();
    ASSERT_EQ(1u, messages.size());
    // Searching backwards from position 0 can match only at the very start, so this checks the
    // prefix and leaves the rest of the text open.
    EXPECT_EQ(0u, messages[0].rfind("iCloudManager.ubiquityIdentityDidChange ", 0));

    service.RemoveAll();
    EXPECT_EQ("[]", service.AllKeys());
    // Starting again shows that the removal reached the file and not just the values in memory.
    Start();
    EXPECT_EQ("[]", service.AllKeys());
}

TEST_F(CloudServiceTest, DocumentsMoveIntoTheContainerAndStayWholeWhileNotDownloaded)
{
    Service& service = Service::Get();
    // No file of that name in the documents folder: nothing moves.
    EXPECT_FALSE(service.AddFile("save.profile"));
    EXPECT_TRUE(fs::is_empty(Container()));

    Write(Local("save.profile"), "first");
    EXPECT_TRUE(service.AddFile("save.profile"));
    // The document is moved, not copied: the documents folder loses it and the container gains it.
    EXPECT_FALSE(fs::exists(Local("save.profile")));
    EXPECT_EQ("first", Read(Container() + "/save.profile"));
    EXPECT_TRUE(service.IsFileInCloud("save.profile"));
    EXPECT_TRUE(service.IsFileDownloaded("save.profile"));
    std::vector<std::string> messages = TakeMessages();
    ASSERT_EQ(1u, messages.size());
    EXPECT_NE(std::string::npos, messages[0].find("\"filename\":\"save.profile\""));
    EXPECT_NE(std::string::npos, messages[0].find("\"isDownloaded\":true"));
    // A name already in the cloud is not replaced by a move.
    Write(Local("save.profile"), "second");
    EXPECT_FALSE(service.AddFile("save.profile"));
    EXPECT_EQ("first", Read(Container() + "/save.profile"));

    // Evicted: only the cloud has it; asking whether it is downloaded starts the download.
    service.EvictFile("save.profile");
    EXPECT_FALSE(fs::exists(Container() + "/save.profile"));
    EXPECT_TRUE(service.IsFileInCloud("save.profile"));
    EXPECT_FALSE(service.IsFileDownloaded("save.profile"));
    // The request was made by the IsFileDownloaded call just above, so these two checks cannot
    // change places.
    EXPECT_EQ(std::vector<std::string>{"save.profile"}, service.GetDownloadRequests());
    // Drops whatever the eviction reported, so that the single message counted below belongs to
    // the finished download.
    TakeMessages();
    EXPECT_EQ(1, service.FinishDownloads());
    // The bytes come back from the cloud's own copy, since the container's file was gone.
    EXPECT_EQ("first", Read(Container() + "/save.profile"));
    messages = TakeMessages();
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ(std::string::npos, messages[0].find("\"isDownloaded\":false"));

    // Another device writes a document the device has not downloaded yet.
    EXPECT_TRUE(service.WriteDocumentFromAnotherDevice("other.profile", {'o'}, false));
    const std::vector<cloud::DocumentInfo> listed = service.ListDocuments();
    ASSERT_EQ(2u, listed.size());
    // The list is in name order, so other.profile stands before save.profile although it arrived
    // later.
    EXPECT_EQ("other.profile", listed[0].filename);
    EXPECT_FALSE(listed[0].isDownloaded);
    // Seconds since 1970 passed 1e9 in 2001, so a present-day date is above it, while a zero or
    // unset one would fail.
    EXPECT_GT(listed[0].contentChangedDate, 1e9);
    EXPECT_FALSE(fs::exists(Container() + "/other.profile"));
}

TEST_F(CloudServiceTest, NamesThatAreNoPlainFileNamesTouchNothing)
{
    Service& service = Service::Get();
    // Seen from the documents folder, ../outside.profile leads to exactly this file, so a name
    // that climbed out would find something to move. Both files are read again after the loop to
    // show they were left alone.
    Write((m_Folder / "outside.profile").string(), "outside");
    Write(Container() + "/inside.profile", "inside");
    for (const char* name : {"../outside.profile", "/tmp/x.profile", "a/b", "a\\b", ".", "..", ""})
    {
        EXPECT_FALSE(cloud::IsPlainFileName(name)) << name;
        EXPECT_FALSE(service.AddFile(name)) << name;
        EXPECT_FALSE(service.IsFileInCloud(name)) << name;
        EXPECT_FALSE(service.IsFileDownloaded(name)) << name;
        // Returns nothing to check; its effect would show in the files and the download requests
        // looked at after the loop.
        service.EvictFile(name);
        EXPECT_FALSE(service.WriteDocumentFromAnotherDevice(name, {'x'})) << name;
        EXPECT_FALSE(service.MarkNotDownloaded(name)) << name;
    }
    // Two dots inside a longer name are fine, so the check must not simply refuse every name
    // containing them.
    EXPECT_TRUE(cloud::IsPlainFileName("a..b.profile"));
    EXPECT_EQ("outside", Read((m_Folder / "outside.profile").string()));
    EXPECT_EQ("inside", Read(Container() + "/inside.profile"));
    EXPECT_TRUE(service.GetDownloadRequests().empty());
}

TEST(CloudSettings, TheEnvironmentChoosesAvailabilityAndDelayAndNamesWhatItCannotRead)
{
    struct Case
    {
        const char* mode;
        const char* delay;
        cloud::Availability availability;
        double seconds;
        bool refused;
    };
    // A value that cannot be used leaves the default in place and fills in the problem text:
    // "maybe" gives kAvailable, and both "-1" and "soon" give a delay of 0. A negative delay is
    // refused although it is a number.
    const Case cases[] = {
        {"", "", cloud::Availability::kAvailable, 0.0, false},
        {"unavailable", "2.5", cloud::Availability::kUnavailable, 2.5, false},
        {"no-entitlements", "0", cloud::Availability::kEntitlementsMissing, 0.0, false},
        {"maybe", "", cloud::Availability::kAvailable, 0.0, true},
        {"", "-1", cloud::Availability::kAvailable, 0.0, true},
        {"", "soon", cloud::Availability::kAvailable, 0.0, true},
    };
    for (const Case& c : cases)
    {
        setenv("ZORVA_CLOUD", c.mode, 1);
        setenv("ZORVA_CLOUD_DELAY", c.delay, 1);
        std::string problem;
        const cloud::Settings settings = cloud::SettingsFromEnvironment(&problem);
        EXPECT_EQ(c.availability, settings.availability) << c.mode;
        EXPECT_EQ(c.seconds, settings.searchDelaySeconds) << c.delay;
        EXPECT_EQ(c.refused, !problem.empty()) << c.mode << " " << c.delay;
    }
    // Removed so that the last row's unreadable delay is not seen by whatever runs later in this
    // process.
    unsetenv("ZORVA_CLOUD");
    unsetenv("ZORVA_CLOUD_DELAY");
}
} // namespace
