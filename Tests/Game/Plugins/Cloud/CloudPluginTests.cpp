// The document cloud plugin's script side in the kit's started player: the binding's off-device answers and
// its native calls, the manager's events from messages drained by the real player loop, the documents'
// records, the names the file operations refuse, and the cloud-aware preferences and documents over the
// real native side.

#include "Game/Plugins/Cloud/CloudPrefs.h"
#include "Game/Plugins/Cloud/iCloudBinding.h"
#include "Game/Plugins/Cloud/iCloudDemoScreen.h"
#include "Game/Plugins/Cloud/iCloudEventListener.h"
#include "Game/Plugins/Cloud/iCloudManager.h"
#include "Platform/Cloud/CloudEntryPoints.h"
#include "Platform/Cloud/CloudService.h"
#include "Platform/Device/UserDefaults.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Platform/Shell/PluginScriptLines.h"
#include "Platform/Shell/ShellSettings.h"
#include "Runtime/Mono/PluginMessageQueue.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Tests/Game/Plugins/Support/PluginHarness.h"
#include "Tests/Game/Tween/PluginKit/PluginKitTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace
{
using pluginharness::RecordingEntryTable;
namespace fs = std::filesystem;

// Spells a null script string as the word "null", so an expectation can tell a missing string from
// an empty one: null compares as "null", an empty string as "".
std::string Utf8(scripthost::ManagedString* text)
{
    return text != nullptr ? scripthost::StringToUtf8(text) : std::string("null");
}

// Copies a script array into a vector that EXPECT_EQ can compare and print. A null array comes
// back as an empty vector, just like an array of length 0, so a test that cares about the
// difference has to check the pointer as well.
std::vector<std::string> Texts(scripthost::ArrayOf<scripthost::ManagedString*>* array)
{
    std::vector<std::string> texts;
    if (array != nullptr)
        for (int32_t i = 0; i < array->GetLength(); ++i)
            texts.push_back(Utf8((*array)[i]));
    return texts;
}

// What the probe's handlers heard, in order.
std::vector<std::string>& Heard()
{
    // One list serves all probes, so lines from several probe objects stand in the order in which
    // their handlers ran. It outlives a test, which is why SetUp empties it.
    static std::vector<std::string> heard;
    return heard;
}

// A script component whose methods act as event handlers. Each call adds one line to Heard(), so a
// test compares the number, order and arguments of the events with a single list of strings.
class CloudProbe : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(CloudProbe, ZorvaEngine::MonoBehaviour, "", "CloudProbe")
  public:
    void OnEvent() { Heard().push_back("event"); }
    void OnKeys(scripthost::ArrayOf<scripthost::ManagedString*>* keys)
    {
        // Null is reported apart from an empty list, because Texts() would turn both into an empty
        // vector. A payload that cannot be decoded shows up as "keys null", an empty list as plain
        // "keys".
        if (keys == nullptr)
        {
            Heard().push_back("keys null");
            return;
        }
        std::string text = "keys";
        for (const std::string& key : Texts(keys))
            text += " " + key;
        Heard().push_back(text);
    }
    void OnDocuments(iCloudDocument::DocumentArray* documents)
    {
        // "documents null" and "documents 0" are different outcomes: no decoded list at all, or a
        // decoded list without records.
        if (documents == nullptr)
        {
            Heard().push_back("documents null");
            return;
        }
        // The count comes first and each record follows after "; ", so two records read as
        // "documents 2; first; second", with each record's own ToText() in its place.
        std::string text = "documents " + std::to_string(documents->GetLength());
        for (int32_t i = 0; i < documents->GetLength(); ++i)
            text += "; " + (*documents)[i]->ToText();
        Heard().push_back(text);
    }
    static void DeclareScriptMembers(scripthost::ClassBuilder<CloudProbe>& c)
    {
        // These strings are the names that Handler() receives. A handler method added to the probe
        // needs its entry here too.
        c.Method<&CloudProbe::OnEvent>("OnEvent")
            .Method<&CloudProbe::OnKeys>("OnKeys")
            .Method<&CloudProbe::OnDocuments>("OnDocuments");
    }
};

void DeclareCloudTestModule(scripthost::ModuleBuilder& m)
{
    m.Class<CloudProbe>();
}

class CloudPluginTest : public pluginkit::PluginKitPlayerTest
{
  protected:
    static void SetUpTestSuite()
    {
        // The module is registered before the base class's set-up at the end of this method, so
        // the probe class is known by the time AddComponent asks for it.
        scripthost::RegisterModule("CloudTestScripts.dll", &DeclareCloudTestModule);
        // Before any player starts: the storage service of the first level binds the entries by name once.
        int32_t count = 0;
        const cloud::EntryPoint* natives = cloud::GetEntryPoints(&count);
        // Hands the recording table the real functions under their entry names. With pass-through
        // on, a call is both recorded and carried out by the real native side.
        for (int32_t i = 0; i < count; ++i)
            RecordingEntryTable::AddRealNative(natives[i].name, natives[i].function);
        RecordingEntryTable::Install(pluginharness::CloudEntries());
        pluginkit::PluginKitPlayerTest::SetUpTestSuite();
    }
    void SetUp() override
    {
        pluginkit::PluginKitPlayerTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so this check keeps the
        // set-up below from running on a player that did not start.
        if (HasFatalFailure())
            return;
        Heard().clear();
        RecordingEntryTable::Reset();
        // Recorded calls go on to the real native side by default. A test that wants a prepared
        // answer turns this off, calls SetReturn and turns it on again.
        RecordingEntryTable::SetPassThrough(true);
        // These classes keep state between calls, for example the document store that was chosen
        // first, so it is dropped here and again in TearDown. Otherwise one test's choice would
        // decide where the next test's files go.
        iCloudManager::ResetForTests();
        CloudPrefs::ResetForTests();
        CloudDocumentFiles::ResetForTests();
        std::error_code error;
        // The error_code form does not throw, and a folder that already exists is no error for it.
        fs::create_directories(Persistent(), error);
        // The fixture owns the defaults and passes on a raw pointer, so the object has to live
        // until TearDown has set that pointer back to null.
        m_Defaults = std::make_unique<UserDefaults>(m_Bundle + "/Preferences.userdefaults");
        SetStandardUserDefaults(m_Defaults.get());
        cloud::Settings settings;
        // Container() repeats this path with "/Documents" added, so the two have to change
        // together. The documents folder is the script's persistent data path, so both sides mean
        // the same place when a file is handed over.
        settings.cloudFolder = m_Bundle + "/Cloud";
        settings.documentsFolder = Persistent();
        // The service is reset but not launched. Tests call LaunchCloud() themselves, which lets
        // them look at the state before the container has been found.
        cloud::Service::Get().Reset(settings);
        cloud::SetMessageSink(&ZorvaSendMessage);
        // Messages an earlier test's cloud posted do not reach this one.
        pluginharness::DrainPluginMessages();
        // Draining can run handlers that write to the list, so it is emptied once more after the
        // drain.
        Heard().clear();
    }
    void TearDown() override
    {
        // The sink goes first, so that nothing the service does while it is being reset is posted
        // into the player.
        cloud::SetMessageSink(nullptr);
        cloud::Service::Get().Reset();
        RecordingEntryTable::Reset();
        iCloudManager::ResetForTests();
        CloudPrefs::ResetForTests();
        CloudDocumentFiles::ResetForTests();
        // The shared pointer is cleared before the object behind it is destroyed in the next line;
        // in the other order it would dangle.
        SetStandardUserDefaults(nullptr);
        m_Defaults.reset();
        pluginkit::PluginKitPlayerTest::TearDown();
    }
    static std::string Persistent() { return Utf8(ZorvaEngine::Application::get_persistentDataPath()); }
    std::string Container() const { return m_Bundle + "/Cloud/Documents"; }
    // Launch starts the search for the container and the wait ends once it has finished, so the
    // tests that follow do not depend on timing.
    static void LaunchCloud()
    {
        cloud::Service::Get().Launch();
        cloud::Service::Get().WaitForContainerSearch();
    }
    // Makes a fresh object and probe for each handler, named after the method, such as "Probe
    // OnKeys". The method is passed by name, so it has to be one that the probe declares.
    static PluginEventHandler* Handler(const char* method)
    {
        auto* object = ZorvaEngine::GameObject::Create(Text(std::string("Probe ") + method));
        return PluginEventHandler::Create(object->AddComponent<CloudProbe>(), method);
    }
    // Posts a message straight to the manager's object, without the cloud service, and drains the
    // queue at once. The handlers have run when this returns, so the caller needs no Frame().
    static void Deliver(const char* method, const std::string& text)
    {
        pluginharness::PostPluginMessage(cloud::kManagerObjectName, method, text.c_str());
        pluginharness::DrainPluginMessages();
    }
    static void WriteFile(const std::string& path, const std::string& text)
    {
        // Binary mode keeps "\r\n" as two bytes on any platform. The temporary stream closes at
        // the end of the statement, so the file is complete when the function returns.
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string ReadFile(const std::string& path)
    {
        // A file that cannot be opened reads as an empty string, so a test that means "no such
        // file" checks fs::exists instead.
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    std::unique_ptr<UserDefaults> m_Defaults;
};

TEST_F(CloudPluginTest, OffTheDeviceEveryQueryAnswersItsDefaultAndNoEntryIsCalled)
{
    SetPlatform(0);
    // The service is launched although the platform is not the device: the defaults below then
    // come from the binding's own platform check and not from a store that is missing.
    LaunchCloud();
    EXPECT_EQ("", Utf8(iCloudBinding::stringForKey(Text("k"))));
    PayloadMap* dictionary = iCloudBinding::dictionaryForKey(Text("k"));
    ASSERT_NE(nullptr, dictionary);
    EXPECT_EQ(0, dictionary->get_Count());
    EXPECT_TRUE(Texts(iCloudBinding::allKeys()).empty());
    // The line above would also pass for a null array, since Texts() makes that empty. This one
    // proves that an empty array is returned.
    EXPECT_NE(nullptr, iCloudBinding::allKeys());
    EXPECT_EQ("", Utf8(iCloudBinding::ubiquityIdentityToken()));
    EXPECT_EQ("", Utf8(iCloudBinding::documentsDirectory()));
    EXPECT_FALSE(iCloudBinding::synchronize());
    EXPECT_FALSE(iCloudBinding::hasKey(Text("k")));
    EXPECT_FALSE(iCloudBinding::boolForKey(Text("k")));
    EXPECT_FALSE(iCloudBinding::documentStoreAvailable());
    EXPECT_FALSE(iCloudBinding::isFileInCloud(Text("a")));
    EXPECT_FALSE(iCloudBinding::isFileDownloaded(Text("a")));
    EXPECT_FALSE(iCloudBinding::addFile(Text("a")));
    EXPECT_EQ(0, iCloudBinding::intForKey(Text("k")));
    EXPECT_EQ(0.0f, iCloudBinding::doubleForKey(Text("k")));
    // These three return nothing, so the empty call record below is what shows that they did
    // nothing natively.
    iCloudBinding::setInt(5, Text("k"));
    iCloudBinding::evictFile(Text("a"));
    iCloudBinding::removeAll();
    EXPECT_TRUE(RecordingEntryTable::Calls().empty());

    // CloudPrefs off the device: the local side is written, the reads answer the cloud's defaults.
    CloudPrefs::SetInt(Text("coins"), 5);
    // The 5 went to the local preferences, yet the read gives 0: CloudPrefs does not fall back to
    // the local value when the cloud has none to offer.
    EXPECT_EQ(0, CloudPrefs::GetInt(Text("coins")));
    EXPECT_EQ(5, ZorvaEngine::PlayerPrefs::GetInt(Text("coins")));
    EXPECT_FALSE(CloudPrefs::HasKey(Text("coins")));
    // The local store holds a bool as an int, 1 for true and 0 for false. Writing false after true
    // shows that the old 1 is overwritten and not left behind.
    CloudPrefs::SetBool(Text("on"), true);
    EXPECT_EQ(1, ZorvaEngine::PlayerPrefs::GetInt(Text("on")));
    CloudPrefs::SetBool(Text("on"), false);
    EXPECT_EQ(0, ZorvaEngine::PlayerPrefs::GetInt(Text("on")));
    EXPECT_FALSE(CloudPrefs::Save());
    EXPECT_FALSE(CloudPrefs::get_IsCloudAvailable());
}

TEST_F(CloudPluginTest, OnTheDeviceTheBindingReachesTheNativeSideInTheEntriesForms)
{
    // Before the container search has finished the store is not there.
    EXPECT_EQ("", Utf8(iCloudBinding::documentsDirectory()));
    EXPECT_FALSE(iCloudBinding::documentStoreAvailable());
    LaunchCloud();
    EXPECT_EQ(Container(), Utf8(iCloudBinding::documentsDirectory()));
    EXPECT_TRUE(iCloudBinding::documentStoreAvailable());

    // 0.25 has an exact binary form, so the recorded text is exactly "0.25". The setters take the
    // value first and the key second, and the record shows the same order.
    iCloudBinding::setDouble(0.25, Text("ratio"));
    iCloudBinding::setDictionary(Text("{\"a\":1}"), Text("map"));
    EXPECT_EQ(std::vector<std::string>{"_iCloudSetDouble(0.25, \"ratio\")"},
              RecordingEntryTable::CallsOf("_iCloudSetDouble"));
    EXPECT_EQ(1, iCloudBinding::dictionaryForKey(Text("map"))->get_Count());
    // A key that holds another kind of value gives null, as "ratio" holds a number here. Off the
    // device the same call gives an empty map, so callers have to handle both.
    EXPECT_EQ(nullptr, iCloudBinding::dictionaryForKey(Text("ratio")));
    EXPECT_EQ(nullptr, iCloudBinding::stringForKey(Text("missing")));
    // "ratio" was stored first but "map" is expected first, so the keys do not come in the order
    // of writing.
    EXPECT_EQ((std::vector<std::string>{"map", "ratio"}), Texts(iCloudBinding::allKeys()));

    // The platform's description of its token loses the brackets and the spaces.
    RecordingEntryTable::SetPassThrough(false);
    RecordingEntryTable::SetReturn("_iCloudUbiquityIdentityToken", "<0a1b 2c3d>");
    EXPECT_EQ("0a1b2c3d", Utf8(iCloudBinding::ubiquityIdentityToken()));
    // This is valid JSON but an object, not a list, so the keys come back as null and not as an
    // empty array.
    RecordingEntryTable::SetReturn("_iCloudAllKeys", "{\"no\":1}");
    EXPECT_EQ(nullptr, iCloudBinding::allKeys());
    RecordingEntryTable::SetPassThrough(true);

    // addFile of a name with no file in the persistent data path: false, nothing moves.
    EXPECT_FALSE(iCloudBinding::addFile(Text("missing.txt")));
    // fs::is_empty throws for a path that does not exist, so this also shows that the container
    // folder is there.
    EXPECT_TRUE(fs::is_empty(Container()));
}

TEST_F(CloudPluginTest, FileOperationsRefuseEveryNameThatIsNoPlainFileName)
{
    LaunchCloud();
    // Two marker files with known text. They are read back at the end to show that no refused name
    // led to a file being moved, overwritten or deleted.
    WriteFile(m_Bundle + "/outside.txt", "outside");
    WriteFile(Persistent() + "/inside.txt", "inside");
    // The names cover a step to the parent, an absolute path, both kinds of separator, the two dot
    // names and the empty name. The C++ text "a\\b.txt" is a\b.txt, which is refused even where a
    // backslash could be part of a file name.
    for (const char* name : {"../outside.txt", "/tmp/x.txt", "a/b.txt", "a\\b.txt", ".", "..", ""})
    {
        RecordingEntryTable::ClearCalls();
        EXPECT_FALSE(iCloudBinding::addFile(Text(name))) << name;
        EXPECT_FALSE(iCloudBinding::isFileInCloud(Text(name))) << name;
        EXPECT_FALSE(iCloudBinding::isFileDownloaded(Text(name))) << name;
        iCloudBinding::evictFile(Text(name));
        // The record is emptied at the start of each pass, so a failure here belongs to the
        // printed name. The refusal has to come before the native call, not from its answer. The
        // CloudDocumentFiles calls below come after this check and are judged by their results.
        EXPECT_TRUE(RecordingEntryTable::Calls().empty()) << name;
        EXPECT_FALSE(CloudDocumentFiles::Exists(Text(name))) << name;
        EXPECT_FALSE(CloudDocumentFiles::Delete(Text(name))) << name;
        EXPECT_FALSE(CloudDocumentFiles::WriteAllText(Text(name), Text("x"))) << name;
        EXPECT_EQ(nullptr, CloudDocumentFiles::ReadAllBytes(Text(name))) << name;
        EXPECT_EQ(nullptr, CloudDocumentFiles::ReadAllLines(Text(name))) << name;
    }
    // A null name is refused like the others, with false and no exception.
    EXPECT_FALSE(iCloudBinding::addFile(nullptr));
    EXPECT_EQ("outside", ReadFile(m_Bundle + "/outside.txt"));
    EXPECT_EQ("inside", ReadFile(Persistent() + "/inside.txt"));
    EXPECT_TRUE(fs::is_empty(Container()));
}

TEST_F(CloudPluginTest, MessagesRaiseTheManagersEventsWithDecodedArguments)
{
    iCloudManager::add_keyValueStoreDidChangeEvent(Handler("OnKeys"));
    iCloudManager::add_documentStoreUpdatedEvent(Handler("OnDocuments"));
    // Two events share the handler OnEvent, so the two "event" lines in the result are told apart
    // by their position alone.
    iCloudManager::add_entitlementsMissingEvent(Handler("OnEvent"));
    iCloudManager::add_ubiquityIdentityDidChangeEvent(Handler("OnEvent"));
    Frame();
    // The messages below are addressed to the manager's object by name, so it has to exist in the
    // scene before the first one is posted.
    ASSERT_NE(nullptr, Find("iCloudManager"));

    Deliver("keyValueStoreDidChange", "[\"coins\",\"name\"]");
    // Text that is not JSON still raises the event, with null in place of the list. Handlers
    // therefore have to accept null.
    Deliver("keyValueStoreDidChange", "not json");
    Deliver("documentStoreUpdated", "[]");
    // Three records for three cases: both optional fields missing, both given with date 0, and the
    // flag given as the text "FALSE", which reads as false, with a fraction in the date.
    Deliver("documentStoreUpdated",
            "[{\"filename\":\"only.profile\"},{\"filename\":\"a.profile\",\"isDownloaded\":true,"
            "\"contentChangedDate\":0},{\"filename\":\"b\",\"isDownloaded\":\"FALSE\","
            "\"contentChangedDate\":86400.5}]");
    Deliver("entitlementsMissing", "");
    // The events without arguments ignore their text: the empty message above and "whatever" both
    // end as "event".
    Deliver("ubiquityIdentityDidChange", "whatever");
    // A record without a date gets the default DateTime, which is not the same as a date of 0:
    // that one means the Unix epoch.
    const std::string never = Tumblecrest::DateTime{}.ToText();
    const std::string epoch =
        Tumblecrest::DateTime{Tumblecrest::DateTime::kUnixEpochTicks, Tumblecrest::DateTimeKind::Utc}.ToText();
    // 86400.5 seconds are one day of 86400 seconds plus half a second, hence kTicksPerDay plus
    // half of kTicksPerSecond. The fraction has to survive the decoding.
    const std::string nextDay =
        Tumblecrest::DateTime{Tumblecrest::DateTime::kUnixEpochTicks + Tumblecrest::DateTime::kTicksPerDay +
                                  Tumblecrest::DateTime::kTicksPerSecond / 2,
                              Tumblecrest::DateTimeKind::Utc}
            .ToText();
    EXPECT_EQ((std::vector<std::string>{"keys coins name", "keys null", "documents 0",
                                        "documents 3; iCloudDocument only.profile, not downloaded, changed " + never +
                                            "; iCloudDocument a.profile, downloaded, changed " + epoch +
                                            "; iCloudDocument b, not downloaded, changed " + nextDay,
                                        "event", "event"}),
              Heard());

    // The records themselves: the epoch date is 1970-01-01 00:00:00 UTC.
    iCloudDocument::DocumentArray* documents =
        iCloudDocument::fromJSON(Text("[{\"filename\":\"a\",\"contentChangedDate\":0}]"));
    ASSERT_EQ(1, documents->GetLength());
    EXPECT_EQ(Tumblecrest::DateTime::FromParts(1970, 1, 1, 0, 0, 0).ticks, (*documents)[0]->contentChangedDate.ticks);
    EXPECT_EQ(Tumblecrest::DateTimeKind::Utc, (*documents)[0]->contentChangedDate.kind);
    EXPECT_FALSE((*documents)[0]->isDownloaded);
}

TEST_F(CloudPluginTest, CloudPrefsWriteBothStoresAndReadTheCloudOnly)
{
    LaunchCloud();
    CloudPrefs::SetFloat(Text("ratio"), 0.1f);
    // 0.1f has no exact binary form. Comparing without a tolerance shows that the same float comes
    // back from both stores.
    EXPECT_EQ(0.1f, CloudPrefs::GetFloat(Text("ratio")));
    EXPECT_EQ(0.1f, ZorvaEngine::PlayerPrefs::GetFloat(Text("ratio")));
    CloudPrefs::SetString(Text("name"), Text("Ada"));
    CloudPrefs::SetBool(Text("music"), true);
    EXPECT_TRUE(CloudPrefs::GetBool(Text("music")));
    EXPECT_EQ(1, ZorvaEngine::PlayerPrefs::GetInt(Text("music")));
    auto dictionary = std::make_shared<JsonDictionary>();
    dictionary->Set("level", JsonValue(int64_t{3}));
    CloudPrefs::SetDictionary(Text("map"), PayloadMap::Wrap(dictionary));
    PayloadMap* read = CloudPrefs::GetDictionary(Text("map"));
    ASSERT_NE(nullptr, read);
    ASSERT_NE(nullptr, read->Get()->Find("level"));
    EXPECT_EQ(*read->Get()->Find("level"), JsonValue(int64_t{3}));
    // On the device a missing string is null, whereas the binding answers "" off the device.
    EXPECT_EQ(nullptr, CloudPrefs::GetString(Text("missing")));
    EXPECT_TRUE(CloudPrefs::Save());

    // A value kept only locally is not seen.
    ZorvaEngine::PlayerPrefs::SetInt(Text("localOnly"), 4);
    EXPECT_FALSE(CloudPrefs::HasKey(Text("localOnly")));

    // DeleteAll: the cloud's removal comes first, then the local store's.
    RecordingEntryTable::ClearCalls();
    CloudPrefs::DeleteAll();
    // The whole record is compared, so DeleteAll makes a single native call and does not remove
    // the keys one by one.
    EXPECT_EQ(std::vector<std::string>{"_iCloudRemoveAll()"}, RecordingEntryTable::Calls());
    EXPECT_TRUE(Texts(CloudPrefs::AllKeys()).empty());
    EXPECT_FALSE(ZorvaEngine::PlayerPrefs::HasKey(Text("name")));

    // Another device's change raises the event with the changed keys.
    iCloudManager::add_keyValueStoreDidChangeEvent(Handler("OnKeys"));
    // The service posts its message through the sink into the player's queue, where it waits until
    // Frame() drains it. DeleteAll emptied the cloud before, so the 7 read below can only come
    // from this change.
    cloud::Service::Get().ChangeStoreFromAnotherDevice("{\"coins\":7}");
    Frame();
    EXPECT_EQ(std::vector<std::string>{"keys coins"}, Heard());
    EXPECT_EQ(7, CloudPrefs::GetInt(Text("coins")));
}

TEST_F(CloudPluginTest, CloudDocumentFilesGoThroughThePersistentPathIntoTheContainer)
{
    LaunchCloud();
    // Checked before the first use of CloudDocumentFiles, because that use settles where the
    // documents live for the rest of the run.
    ASSERT_TRUE(CloudPrefs::get_IsCloudAvailable());
    EXPECT_EQ(nullptr, CloudDocumentFiles::ReadAllBytes(Text("notes.txt")));
    EXPECT_EQ(nullptr, CloudDocumentFiles::ReadAllLines(Text("notes.txt")));
    // Deleting a plain name that has no file counts as success, while a refused name gives false.
    EXPECT_TRUE(CloudDocumentFiles::Delete(Text("notes.txt")));

    // The first write of a new name is made locally and moved into the container.
    EXPECT_TRUE(CloudDocumentFiles::WriteAllText(Text("notes.txt"), Text("one\r\ntwo\nthree")));
    EXPECT_FALSE(fs::exists(Persistent() + "/notes.txt"));
    EXPECT_EQ("one\r\ntwo\nthree", ReadFile(Container() + "/notes.txt"));
    // The next overwrites the container's copy in place.
    RecordingEntryTable::ClearCalls();
    EXPECT_TRUE(CloudDocumentFiles::WriteAllText(Text("notes.txt"), Text("a\nb\n")));
    // No _iCloudAddFile call means that the second write went straight to the container, without a
    // local copy being moved in again.
    EXPECT_TRUE(RecordingEntryTable::CallsOf("_iCloudAddFile").empty());
    // The final "\n" ends the second line and does not start a third one. The same text is four
    // bytes long, a, \n, b and \n, which the byte count below confirms.
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), Texts(CloudDocumentFiles::ReadAllLines(Text("notes.txt"))));
    EXPECT_TRUE(CloudDocumentFiles::Exists(Text("notes.txt")));
    // The list holds full paths inside the container, not bare names, so its entries are not names
    // that the other calls would accept.
    EXPECT_EQ(std::vector<std::string>{Container() + "/notes.txt"}, Texts(CloudDocumentFiles::GetFiles()));
    EXPECT_EQ(4, CloudDocumentFiles::ReadAllBytes(Text("notes.txt"))->GetLength());
    EXPECT_TRUE(CloudDocumentFiles::Delete(Text("notes.txt")));
    EXPECT_FALSE(fs::exists(Container() + "/notes.txt"));

    // A store chosen before the cloud was there stays local for the run.
    CloudPrefs::ResetForTests();
    CloudDocumentFiles::ResetForTests();
    cloud::Service::Get().Reset(cloud::Service::Get().GetSettings());
    EXPECT_TRUE(CloudDocumentFiles::WriteAllText(Text("late.txt"), Text("x")));
    LaunchCloud();
    // The first write of "late.txt" chose the local store. The cloud is there by now, but the
    // choice stands, so "y" replaces "x" in the persistent data path and the container gets
    // nothing.
    EXPECT_TRUE(CloudDocumentFiles::WriteAllText(Text("late.txt"), Text("y")));
    EXPECT_EQ("y", ReadFile(Persistent() + "/late.txt"));
    EXPECT_FALSE(fs::exists(Container() + "/late.txt"));
}
TEST_F(CloudPluginTest, TheHeadlessScriptPlaysAnotherDeviceChangingTheCloud)
{
    LaunchCloud();
    iCloudManager::add_keyValueStoreDidChangeEvent(Handler("OnKeys"));
    iCloudManager::add_documentStoreUpdatedEvent(Handler("OnDocuments"));
    iCloudManager::add_ubiquityIdentityDidChangeEvent(Handler("OnEvent"));
    Frame();
    // Frame() has just delivered whatever the launch posted. Emptying the list now means that the
    // count of three below covers the scripted lines alone.
    Heard().clear();
    // The space in the file name is deliberate: the path is the last argument of its script line
    // and has to be taken whole, not cut at the space.
    const std::string source = m_Bundle + "/remote bytes.bin";
    WriteFile(source, "theirs");
    const std::string script =
        "0:cloud-remote-document remote.profile " + source +
        ";0:cloud-remote-keys {\"coins\":4};0:cloud-not-downloaded remote.profile;0:cloud-account";
    std::vector<std::string> problems;
    const shell::ShellSettings settings =
        shell::ParseShellSettings(nullptr, nullptr, nullptr, nullptr, nullptr, script.c_str(), &problems);
    // The streamed text is evaluated only when the assertion fails, and then the list has an
    // entry, so front() is not called on an empty list.
    ASSERT_TRUE(problems.empty()) << problems.front();
    for (const shell::ScriptedEvent& event : settings.script)
        EXPECT_TRUE(shell::PlayPluginScriptLine(event));
    Frame();
    // Four lines were played but three events arrive: marking the document as not downloaded
    // raises none.
    ASSERT_EQ(3u, Heard().size());
    // rfind with position 0 tests for a prefix, which leaves out the date at the end. The text
    // says "downloaded" although a later line has already taken the download back, so the message
    // keeps the state of the moment it was made.
    EXPECT_EQ(0u, Heard()[0].rfind("documents 1; iCloudDocument remote.profile, downloaded", 0)) << Heard()[0];
    EXPECT_EQ("keys coins", Heard()[1]);
    EXPECT_EQ("event", Heard()[2]);
    EXPECT_EQ(4, iCloudBinding::intForKey(Text("coins")));

    // Not downloaded: the game's question starts the download, and the script's line finishes it.
    EXPECT_TRUE(iCloudBinding::isFileInCloud(Text("remote.profile")));
    EXPECT_FALSE(iCloudBinding::isFileDownloaded(Text("remote.profile")));
    // Drops the three earlier events, so the single one expected below is the update that follows
    // the download.
    Heard().clear();
    const shell::ShellSettings download =
        shell::ParseShellSettings(nullptr, nullptr, nullptr, nullptr, nullptr, "0:cloud-download", &problems);
    ASSERT_EQ(1u, download.script.size());
    EXPECT_TRUE(shell::PlayPluginScriptLine(download.script[0]));
    Frame();
    EXPECT_TRUE(iCloudBinding::isFileDownloaded(Text("remote.profile")));
    EXPECT_EQ("theirs", ReadFile(Container() + "/remote.profile"));
    ASSERT_EQ(1u, Heard().size());
    EXPECT_NE(std::string::npos, Heard()[0].find("remote.profile, downloaded"));
}
} // namespace

TEST_F(CloudPluginTest, TheListenerLogsTheCloudsEventsWhileEnabledAndNothingWhileDisabled)
{
    iCloudEventListener* listener =
        ZorvaEngine::GameObject::Create(Text("Cloud listener"))->AddComponent<iCloudEventListener>();
    const auto deliverAll = []
    {
        Deliver("keyValueStoreDidChange", "[\"coins\",\"name\"]");
        Deliver("ubiquityIdentityDidChange", "");
        Deliver("entitlementsMissing", "");
        Deliver("documentStoreUpdated", "[{\"filename\":\"a.profile\",\"isDownloaded\":true},{\"filename\":\"b\"}]");
    };
    // Removes anything logged while the object was created, so the comparison covers the four
    // deliveries alone.
    ClearReports();
    deliverAll();
    // Decodes the delivered payload again to build the expected lines, so the wording of a record
    // is not repeated here.
    iCloudDocument::DocumentArray* documents =
        iCloudDocument::fromJSON(Text("[{\"filename\":\"a.profile\",\"isDownloaded\":true},{\"filename\":\"b\"}]"));
    ASSERT_EQ(2, documents->GetLength());
    const std::string k = iCloudEventListener::kKeyLinePrefix;
    const std::string d = iCloudEventListener::kDocumentLinePrefix;
    // The lines follow the order of deliverAll. The keys get a label and then one line for each
    // key, while the documents get a line each and no label.
    EXPECT_EQ((std::vector<std::string>{iCloudEventListener::kKeysChangedLabel, k + "coins", k + "name",
                                        iCloudEventListener::kIdentityChangedLabel,
                                        iCloudEventListener::kEntitlementsMissingLabel, d + (*documents)[0]->ToText(),
                                        d + (*documents)[1]->ToText()}),
              ReportsOf(kLogTypeLog));

    // Off, on and off again: if enabling subscribed twice, or disabling did not unsubscribe, a
    // handler would be left over and would log during the next deliveries.
    listener->set_enabled(false);
    listener->set_enabled(true);
    listener->set_enabled(false);
    ClearReports();
    deliverAll();
    EXPECT_TRUE(ReportsOf(kLogTypeLog).empty());
}

TEST_F(CloudPluginTest, TheDemoScreensFileButtonMakesANewNameEachPressAndMovesOneMoreFileIntoTheCloud)
{
    using S = iCloudDemoScreen;
    SetScreenSize(1136, 640);
    pluginkit::RecordGUIControls();
    LaunchCloud();
    S* screen = ZorvaEngine::GameObject::Create(Text("Cloud demo"))->AddComponent<S>();
    Frame();
    EXPECT_EQ(Utf8(screen->fileName), S::kInitialFileName);

    std::vector<std::string> names;
    // The count goes up only for a new name: after a repeat, --press cancels the loop's own
    // ++press. The loop thus ends with four different names, however often a number comes up
    // twice.
    for (int press = 1; press <= 4; ++press)
    {
        ASSERT_TRUE(pluginkit::ClickButton(screen, S::kCreateFileText));
        const std::string name = Utf8(screen->fileName);
        // "cloud-test-<0..9999>.txt", a name not used before (a repeat number would reuse a file: try again).
        ASSERT_EQ(name.rfind("cloud-test-", 0), 0u) << name;
        // "cloud-test-" has 11 characters, so "cloud-test-42.txt" leaves "42.txt", and stoi stops
        // at the dot and gives 42.
        const int number = std::stoi(name.substr(11));
        EXPECT_GE(number, 0);
        EXPECT_LT(number, 10000);
        if (std::find(names.begin(), names.end(), name) != names.end())
        {
            --press;
            continue;
        }
        names.push_back(name);
        // The container started empty, so its number of entries has to equal the number of names
        // so far: after the third new name it holds three files.
        EXPECT_EQ(static_cast<size_t>(std::distance(fs::directory_iterator(Container()), fs::directory_iterator())),
                  names.size());
        EXPECT_TRUE(fs::exists(Container() + "/" + name)) << name;
    }

    // The other buttons reach the preferences, the binding and the files, each logging its result.
    RecordingEntryTable::ClearCalls();
    ClearReports();
    // The order of the clicks matters. The overwrite comes before the read, so the read logs the
    // second text; the state is asked before the eviction, so it still says downloaded; and the
    // values are set and read before everything is deleted.
    ASSERT_TRUE(pluginkit::ClickButton(screen, S::kOverwriteFileText));
    EXPECT_EQ(ReadFile(Container() + "/" + names.back()), S::kSecondFileText);
    ASSERT_TRUE(pluginkit::ClickButton(screen, S::kReadFileText));
    ASSERT_TRUE(pluginkit::ClickButton(screen, S::kFileStateText));
    ASSERT_TRUE(pluginkit::ClickButton(screen, S::kEvictFileText));
    ASSERT_TRUE(pluginkit::ClickButton(screen, S::kSetAndReadText));
    ASSERT_TRUE(pluginkit::ClickButton(screen, S::kReadAgainText));
    ASSERT_TRUE(pluginkit::ClickButton(screen, S::kSaveText));
    ASSERT_TRUE(pluginkit::ClickButton(screen, S::kAvailableText));
    ASSERT_TRUE(pluginkit::ClickButton(screen, S::kDeleteAllText));
    const std::vector<std::string> lines = pluginkit::ConsoleLines(screen);
    const auto logged = [&lines](const std::string& line)
    { return std::find(lines.begin(), lines.end(), "iCloud demo: " + line) != lines.end(); };
    EXPECT_TRUE(logged("read " + names.back() + ": " + S::kSecondFileText)) << ::testing::PrintToString(lines);
    // Bools are logged as "True" and "False" with a capital letter, so these expectations cannot
    // use the C++ spelling.
    EXPECT_TRUE(logged(names.back() + " in the cloud: True, downloaded: True")) << ::testing::PrintToString(lines);
    EXPECT_TRUE(logged("int: 29")) << ::testing::PrintToString(lines);
    EXPECT_TRUE(logged("string: a sample text")) << ::testing::PrintToString(lines);
    EXPECT_TRUE(logged("dictionary entries: 3")) << ::testing::PrintToString(lines);
    EXPECT_TRUE(logged("cloud available: True")) << ::testing::PrintToString(lines);
    EXPECT_EQ(RecordingEntryTable::CallsOf("_iCloudEvictFile"),
              std::vector<std::string>{"_iCloudEvictFile(\"" + names.back() + "\")"});
    // The number sent to the native side is the same 29 that the log line "int: 29" reported after
    // reading it back.
    EXPECT_EQ(RecordingEntryTable::CallsOf("_iCloudSetInt"),
              std::vector<std::string>{"_iCloudSetInt(29, \"sampleInt\")"});
    EXPECT_EQ(RecordingEntryTable::CallsOf("_iCloudRemoveAll").size(), 1u);

    // The identity token is logged only as present or absent.
    RecordingEntryTable::SetPassThrough(false);
    RecordingEntryTable::SetReturn("_iCloudUbiquityIdentityToken", "<0a1b 2c3d>");
    ASSERT_TRUE(pluginkit::ClickButton(screen, S::kTokenText));
    EXPECT_EQ(pluginkit::ConsoleLines(screen).back(), "iCloud demo: identity token: present");
    // Looks for the first group of digits, which is unbroken both in the raw "<0a1b 2c3d>" and in
    // the stripped "0a1b2c3d", so neither form of the token may appear in the log.
    EXPECT_EQ(screen->GetLogText().find("0a1b"), std::string::npos);
    RecordingEntryTable::SetPassThrough(true);
}
