// Downloads, asset bundles and the bundle cache in the player after a real start from the content builder's
// Data folder: a bundle archive fed to a download becomes an AssetBundle through the player loop and is
// written to the cache on the way; after the engine starts again in the same process it loads from the
// cache on the loading thread. Waits for a download in the player loop's passes, bundle levels through the
// level loader, and the failures of cached loads.

#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Scene/ComponentRules.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/ZorvaEngineScriptModule.h"
#include "Runtime/Serialize/Bundles/BundleCacheManager.h"
#include "Runtime/Serialize/Bundles/Loading/AssetBundle.h"
#include "Runtime/Serialize/Bundles/Loading/AsyncCachedZorvaWebStream.h"
#include "Runtime/Serialize/Bundles/WebArchive.h"
#include "Runtime/Serialize/ObjectTypeTree.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/Player/ApplicationBindings.h"
#include "Runtime/Serialize/Player/BackgroundLoadQueue.h"
#include "Runtime/Serialize/Player/BuildSettings.h"
#include "Runtime/Serialize/Player/LevelIntegration.h"
#include "Runtime/Serialize/Player/LevelLoading.h"
#include "Runtime/Serialize/Player/PlayerInitialization.h"
#include "Runtime/Serialize/Player/PlayerLoop.h"
#include "Runtime/Serialize/Player/PlayerServices.h"
#include "Tests/Game/Plugins/GameNetwork/GameCenterRecording.h"
#include "Tests/Serialize/Bundles/BundleFileBuilder.h"
#include "Tests/Serialize/Bundles/WebArchiveBuilder.h"
#include "Tests/Support/ConsoleCapture.h"
#include "Tests/Support/FedDownload.h"
#include "Tests/Support/PlayerDataFolderTest.h"
#include "Tests/Support/QuietGameRun.h"
#include "Tests/Support/RaisedScriptException.h"
#include "Tests/Support/RuntimeTestEnvironment.h"
#include "Tests/Support/ScriptModuleFolder.h"
#include "Tests/Support/TestBundleFolders.h"
#include "Tests/Support/TestDataFolder.h"
#include "Tests/Support/TestGameObjects.h"
#include "Tools/ContentBuilder/ContentBuilder.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Messages that OnBundleLog collects, in the order they were logged. It is global because the log
// callback is a plain function without user data. Start empties it, so a test sees just what was
// logged after the engine came up.
std::vector<std::string> g_BundleReports;
// One trace shared by the loop passes and the wait callbacks. The tests compare the whole list, so
// an entry's position proves the order within a frame.
std::vector<std::string> g_PassLog;

// Keeps the text and drops the log type, so warnings and errors end up in one list. Network time
// reports are left out because tests compare the list exactly, or expect it to be empty, and such
// a line would break them.
void OnBundleLog(const char* message, const char*, LogType)
{
    if (IsNetworkTimeReport(message))
        return;
    g_BundleReports.emplace_back(message);
}

// The current frame number as text. A test calls it after PlayerLoop returns and gets the same
// number the passes logged, which holds because the count does not move on between a frame's
// passes and the return.
std::string FrameText()
{
    return std::to_string(GetTimeManager().GetFrameCount());
}

// A wait the next before-Update step begins (the download and its behaviour), so it begins inside a frame.
WWW* g_WaitToBegin = nullptr;
// Stays set after the wait has begun; g_WaitToBegin alone decides whether a wait is still to be
// started.
Object* g_WaitBehaviour = nullptr;

void RecordWaitDone(Object*, void* userData);
void RecordWaitCleanup(void* userData);

// Runs as the navigation hook. The pass is logged before the wait begins, so a wait that resumed
// at once would show up after this frame's "before-update" entry.
void LogNavigationPass()
{
    g_PassLog.push_back("before-update " + FrameText());
    if (g_WaitToBegin != nullptr)
    {
        // The label travels as the user data and is a string literal, so it outlives the wait and
        // the cleanup callback has nothing to free. The const_cast is there for the void*
        // parameter; the callbacks only read the text.
        CallWhenWWWDone(g_WaitToBegin, &RecordWaitDone, g_WaitBehaviour, const_cast<char*>("early"),
                        &RecordWaitCleanup);
        // Makes the request one-shot; without this the next frame's pass would begin a second wait
        // on the same download.
        g_WaitToBegin = nullptr;
    }
}

// The particle step follows the after-Update delayed calls.
void LogAfterUpdatePass()
{
    g_PassLog.push_back("after-update " + FrameText());
}

// Logs the label with the frame of the resume, so "early" resumed in frame 12 gives "early done
// 12". The behaviour is ignored, since the label already tells the waits apart.
void RecordWaitDone(Object*, void* userData)
{
    g_PassLog.push_back(std::string(static_cast<const char*>(userData)) + " done " + FrameText());
}

// Logs no frame number; the entry's place in the list shows when the cleanup ran.
void RecordWaitCleanup(void* userData)
{
    g_PassLog.push_back(std::string(static_cast<const char*>(userData)) + " cleanup");
}

// The cast is unchecked. It holds because SetUp installs the fed downloads before a test calls
// WWW::Create, so a download made without them must not be passed here.
downloadtest::FedDownload& Platform(WWW* download)
{
    return *static_cast<downloadtest::FedDownload*>(download);
}

// One text asset to be written into a bundle. The text serves both as the asset's name and as its
// content.
struct BundleAsset
{
    std::string path; // stored as given (container keys are lower case unless a case says otherwise)
    std::string text;
};

class BundleDownloadTest : public ::testing::Test
{
  protected:
    // Start comes last because it reads the Data folder built here and uses the folder provider.
    // The provider and the download factory stay installed when a test calls Stop and Start
    // itself.
    void SetUp() override
    {
        // Set before the engine starts; the last argument replaces a value inherited from the
        // environment.
        setenv("ZORVA_AUDIO_OUTPUT", "null", 1);
        m_Bundle = MakeTestDataFolder("zorva-bundles");
        ASSERT_FALSE(m_Bundle.empty());
        ClearCurrentDirectory();
        core::string error;
        // A failed assertion leaves SetUp at once, so Start is not reached. GoogleTest still calls
        // TearDown, where m_Started is false and Stop is skipped.
        ASSERT_TRUE(WriteGameDataFolder(m_Bundle + "/Data", &error)) << error.c_str();
        m_Folders.bundle = m_Bundle;
        // The engine gets a pointer to a member of this fixture, so TearDown has to clear it
        // before the fixture is destroyed.
        SetApplicationFolderProvider(&m_Folders);
        downloadtest::InstallFedDownloads();
        Start();
    }

    // Callbacks go first, then the engine, then the folders: nothing may log into a test's lists
    // during shutdown, and the data folder has to stay until the engine no longer uses its files.
    void TearDown() override
    {
        SetLogCallback(nullptr, false);
        GetModuleHookTable().navigationUpdate = nullptr;
        GetPlayerServices().particleSystemsBeginUpdate = nullptr;
        if (m_Started)
            Stop();
        // The provider, the download factory and the loaded level are process-wide and would
        // otherwise carry over into the next test.
        SetApplicationFolderProvider(nullptr);
        SetPlatformDownloadFactory(nullptr);
        ResetLoadedLevel(-1);
        RemoveTestDataFolder(m_Bundle);
    }

    // Used by SetUp and by the test that restarts the engine in the same process. A failed
    // assertion returns from this method only, and does so before m_Started is set, so TearDown
    // then leaves out Stop.
    void Start()
    {
        const std::string data = m_Bundle + "/Data";
        CaptureConsoleLines(&m_Console);
        RegisterZorvaEngineScriptModule();
        InstallScriptInterfaceInternalCalls();
        ASSERT_TRUE(StartScriptHostOn(data + "/Managed"));
        // The player's own natives, as the shell registers them: level 0's services read the application's folders.
        RegisterPlayerInternalCalls();
        gamecentertest::RegisterGameCenterNatives();
        ASSERT_TRUE(PlayerInitEngineNoGraphics(data.c_str(), m_Bundle.c_str()));
        ASSERT_TRUE(PlayerInitEngineGraphics());
        // Needs both halves of the engine initialisation above. The tests therefore begin with
        // level 0 loaded and its objects alive.
        LoadFirstLevel();
        // Level 0 as a plain scene: its game run stays off.
        QuietLevelZeroGameRun();
        m_Started = true;
        // Clearing the list and installing the callback come last, so messages from startup and
        // from loading level 0 do not count as reports of a test.
        g_BundleReports.clear();
        SetLogCallback(&OnBundleLog, false);
    }

    // Counterpart of Start. Objects and pointers obtained from the engine before this call must
    // not be used after it, while plain strings, checksums and the files on disk carry over.
    void Stop()
    {
        SetLogCallback(nullptr, false);
        // Cleared before the shutdown is checked, so TearDown does not stop the engine a second
        // time when a test has already done so.
        m_Started = false;
        EXPECT_TRUE(ShutdownPlayer(true, true));
        GetPlayerShellServices() = PlayerShellServices();
        // Ends the capture into m_Console, whose address Start handed over; the vector goes away
        // with the fixture.
        CaptureConsoleLines(nullptr);
    }

    // A bundle file: the AssetBundle at path ID 1 listing text assets (path IDs 2 on), each preloading
    // itself; the objects made for writing are destroyed again.
    static std::vector<uint8_t> WriteBundleFile(const std::vector<BundleAsset>& assets,
                                                uint32_t runtimeCompatibility = 1)
    {
        // The bundle is built as a live object and needs no file yet. It gets an instance ID
        // before its fields are filled, like the other objects made by hand in these tests.
        AssetBundle* bundle = new (kMemBaseObject) AssetBundle(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(bundle);
        bundle->Reset();
        // With the default of 1 the bundle passes the compatibility check; 0 produces a bundle
        // that is refused when it is loaded.
        bundle->m_RuntimeCompatibility = runtimeCompatibility;
        std::vector<std::pair<Object*, int32_t>> objects = {{bundle, 1}};
        for (size_t i = 0; i < assets.size(); ++i)
        {
            TextAsset* asset =
                static_cast<TextAsset*>(Object::Produce(TextAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            asset->Reset();
            asset->SetName(assets[i].text.c_str());
            asset->SetScriptText(assets[i].text.c_str());
            AssetInfo info;
            // Taken before the asset is pushed, so the index names the asset's own slot. With two
            // assets the first gets index 0 and path ID 2, the second index 1 and path ID 3, each
            // with a size of 1.
            info.preloadIndex = int32_t(bundle->m_PreloadTable.size());
            info.preloadSize = 1;
            info.asset = PPtr<Object>(asset);
            bundle->m_PreloadTable.push_back(PPtr<Object>(asset));
            bundle->m_Container.Insert(assets[i].path.c_str(), info);
            objects.push_back({asset, int32_t(i) + 2});
        }
        // The bytes have to be written while the objects are alive, since the bundle refers to its
        // assets through pointers that are resolved to path IDs here.
        const std::vector<uint8_t> bytes = WriteBundleFileBytes(objects);
        // Once the originals are gone, an asset found later can only have come out of the written
        // file.
        for (const auto& entry : objects)
            DestroySingleObject(entry.first);
        return bytes;
    }

    // Frames until the condition holds (bounded).
    static bool RunFramesUntil(const std::function<bool()>& done, int frames = 3000)
    {
        // The condition is tested before a frame runs, so one that already holds costs no frame.
        // The default bound of 3000 frames sleeps for at least 0.6 seconds in total. If the player
        // loop stops, the wait ends with false.
        for (int frame = 0; frame < frames; ++frame)
        {
            if (done())
                return true;
            if (!PlayerLoop())
                return false;
            // Gives the feeding and loading threads time to get on between frames; without it the
            // frame limit could be used up before they finish.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        // Asked once more, so a condition that comes true during the very last frame still counts.
        return done();
    }

    // Feeds the archive to a download in random pieces from another thread, then ends the transfer.
    static std::thread FeedDownload(downloadtest::FedDownload& download, const std::vector<uint8_t>& archive)
    {
        // The thread holds references to the download and the archive. The caller must join it
        // before releasing the download or letting the archive go out of scope.
        return std::thread(
            [&download, &archive]
            {
                // The fixed seed gives the same piece sizes on every run, so a failure that
                // depends on where the data is split can be repeated.
                std::mt19937 random(5);
                for (size_t at = 0; at < archive.size();)
                {
                    // Pieces are 1 to 3000 bytes long and the last one is cut to what remains:
                    // with 500 bytes left, a draw of 2000 sends 500. The added 1 guarantees
                    // progress, and splits may fall inside a header.
                    const size_t count = std::min<size_t>(archive.size() - at, 1 + random() % 3000);
                    download.Receive(archive.data() + at, count);
                    at += count;
                }
                // Called on the feeding thread after the last piece, so the end of the transfer
                // cannot overtake the data.
                download.EndTransfer();
            });
    }

    static ScriptingClassPtr TextAssetClass() { return GetMonoManager().ClassIDToScriptingClass(TextAsset::kClassID); }

    // Loads through the bundle and follows the script wrapper's instance ID back to the native
    // asset. A missing asset and one of another type come back as marker texts, so a test can
    // compare every outcome as a string.
    static std::string LoadedText(AssetBundle& bundle, const char* path)
    {
        ScriptingObjectPtr object = bundle.Load(path, TextAssetClass());
        if (object == nullptr)
            return "<none>";
        const TextAsset* asset =
            dynamic_cast<TextAsset*>(Object::FindLiveObject(GetScriptingWrapperInstanceID(object)));
        return asset != nullptr ? asset->GetScriptText().c_str() : "<not a text asset>";
    }

    // Passes false where WriteCacheFolder passes true, so that asking for the path does not create
    // the folder. The checks that a folder has been deleted depend on this.
    static std::string CacheFolder(const std::string& address, int version)
    {
        return GetCurrentBundleCache().GetPath(GetBundleCacheFolderName(address.c_str(), version), false).c_str();
    }

    // Writes a bundle folder into the cache as a finished download leaves it.
    static void WriteCacheFolder(const std::string& address, int version, const std::string& fileName,
                                 const std::vector<uint8_t>& bytes, const std::vector<core::string>& infoNames)
    {
        const core::string folder =
            GetCurrentBundleCache().GetPath(GetBundleCacheFolderName(address.c_str(), version), true);
        ASSERT_FALSE(folder.empty());
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before the info file is written.
        std::ofstream(std::string(folder.c_str()) + "/" + fileName, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // The listed names are a separate parameter from the file's name, so a test can write an
        // info file that does not match the folder's content.
        ASSERT_GT(WriteBundleInfo(folder, infoNames, int64_t(std::time(nullptr))), 0);
    }

    // Drives the player loop until the operation is done, whether it succeeded or failed. The
    // caller owns the returned operation and must release it. With a checksum of 0 the file's
    // bytes are not compared with an expected value.
    AsyncCachedZorvaWebStream* LoadFromCache(const std::string& address, int version, uint32_t crc)
    {
        AsyncCachedZorvaWebStream* operation = CreateAsyncCachedZorvaWebStream(address.c_str(), version, crc);
        EXPECT_TRUE(RunFramesUntil([&] { return operation->IsDone(); }));
        return operation;
    }

    // Root of this test's folders; the engine's data lies in its "Data" subfolder, and the whole
    // tree is removed in TearDown.
    std::string m_Bundle;
    std::vector<std::string> m_Console;
    TestBundleFolders m_Folders;
    bool m_Started = false;
};

// Follows one bundle through its whole life: fed in pieces, extracted, written to the cache, then
// loaded from there by a newly started engine.
TEST_F(BundleDownloadTest, ADownloadedBundleLoadsByNameIsCachedAndLoadsFromTheCacheAfterARestart)
{
    const std::string address = "http://example.org/bundles/snow.unity3d?session=7";
    // Two keys are lower case and one has capitals on purpose, for the lookup cases further down.
    const std::vector<uint8_t> file =
        WriteBundleFile({{"assets/snow.txt", "snow"}, {"assets/ice.txt", "ice"}, {"Assets/Upper.txt", "upper"}});
    const std::vector<WebArchiveSourceFile> files = {{"CAB-snow", file}};
    const std::vector<uint8_t> archive = BuildWebArchive(files, WebArchiveBuildOptions());
    // Computed over the bundle file inside the archive and not over the archive, because a cached
    // load checks the file as it lies in the cache folder.
    uint32_t crc = Crc32Begin();
    crc = Crc32End(Crc32Update(crc, file.data(), file.size()));

    // The true and the 1 near the end request caching under version 1; the downloads of the other
    // tests pass false and 0 there.
    WWW* download = WWW::Create(address.c_str(), nullptr, -1, WWWHeaderMap(), true, 1, 0);
    auto* platform = dynamic_cast<downloadtest::FedDownload*>(download);
    ASSERT_NE(platform, nullptr);
    EXPECT_EQ(platform->GetRequestHeaders().at("X-Zorva-Version"), "4.5.5v1");
    // Nothing has arrived yet, so asking early yields null and must not spoil the later
    // extraction.
    EXPECT_EQ(ExtractAssetBundle(download), nullptr);
    std::thread feeder = FeedDownload(*platform, archive);
    ASSERT_TRUE(RunFramesUntil([&] { return download->IsDone(); }));
    // The thread uses the download and the archive until its EndTransfer call has returned, so it
    // is joined even though the download already counts as done.
    feeder.join();
    EXPECT_EQ(download->GetError(), "");

    AssetBundle* bundle = ExtractAssetBundle(download);
    ASSERT_NE(bundle, nullptr) << (g_BundleReports.empty() ? "" : g_BundleReports[0]);
    // A second extraction hands out the same bundle and does not try to create another from the
    // same files.
    EXPECT_EQ(ExtractAssetBundle(download), bundle);
    EXPECT_EQ(bundle->GetHideFlags(), 4u);
    EXPECT_TRUE(download->IsWritingToCache());
    struct Case
    {
        const char* path;
        const char* text;
    };
    // The requested path is turned to lower case but the stored key is not. "Assets/Snow.TXT"
    // becomes "assets/snow.txt" and matches, while "Assets/Upper.txt" becomes "assets/upper.txt"
    // and misses the key with capitals, so neither spelling finds that asset.
    for (const Case& c :
         {Case{"Assets/Snow.TXT", "snow"}, Case{"assets/ice.txt", "ice"}, Case{"assets/upper.txt", "<none>"},
          Case{"Assets/Upper.txt", "<none>"}, Case{"assets/missing.txt", "<none>"}})
        EXPECT_EQ(LoadedText(*bundle, c.path), c.text) << c.path;
    // The path exists but names a text asset, so asking for a game object gives null.
    EXPECT_EQ(bundle->Load("assets/snow.txt", GetMonoManager().ClassIDToScriptingClass(GameObject::kClassID)), nullptr);

    // On disk: the folder of the address without its query part, version 1.
    const std::string folder = CacheFolder("http://other.example.org/snow.unity3d", 1);
    // The folder is asked for with another host and without the "bundles" directory, yet it is the
    // same one: just the last part of the address and the version select it.
    EXPECT_TRUE(std::filesystem::exists(folder + "/CAB-snow"));
    EXPECT_TRUE(std::filesystem::exists(folder + "/__info"));
    download->Release();

    // The restart invalidates the bundle and the download's pointers. The address, the checksum
    // and the folder path are plain values and are used again below.
    Stop();
    Start();
    const BundleCache& cache = GetCurrentBundleCache();
    // Used bytes and entries are compared only after the scan has finished; before that they could
    // still be incomplete.
    GetCurrentBundleCache().WaitForScan();
    EXPECT_TRUE(cache.IsScanComplete());
    EXPECT_EQ(cache.GetUsedBytes(), GetFolderContentSize(folder.c_str()));
    ASSERT_EQ(cache.GetEntries().size(), 1u);

    // The second round is the real check on unloading: if the first had left the file registered,
    // loading it again would be refused as already loaded.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        AsyncCachedZorvaWebStream* operation = LoadFromCache(address, 1, crc);
        EXPECT_EQ(operation->GetError(), "");
        AssetBundle* cached = operation->GetAssetBundle();
        // The bundle is fetched first and used after the release, as it does not depend on the
        // operation that loaded it.
        operation->Release();
        ASSERT_NE(cached, nullptr);
        EXPECT_EQ(LoadedText(*cached, "assets/ice.txt"), "ice");
        ASSERT_NE(cached->GetCachedFiles(), nullptr);
        EXPECT_EQ(cached->GetCachedFiles()->version, 1);
        // Unloading frees the files for the next load.
        const int id = cached->GetInstanceID();
        // The ID is read before this call because the bundle object is destroyed by it and may not
        // be touched afterwards.
        UnloadAssetBundleFiles(cached, true);
        EXPECT_EQ(Object::FindLiveObject(id), nullptr);
    }
    // GoogleTest evaluates the streamed part only on failure, so the first element is not accessed
    // while the list is empty.
    EXPECT_TRUE(g_BundleReports.empty()) << g_BundleReports[0];
}

// Goes through the script wrapper and not the native bundle, so it also covers argument checks and
// the exceptions scripts see.
TEST_F(BundleDownloadTest, TheScriptAPIsBundleLoadsByTypeAndASecondUnloadReports)
{
    RegisterPlayerInternalCalls();
    const std::vector<uint8_t> file = WriteBundleFile({{"assets/frost.txt", "frost"}});
    const std::vector<uint8_t> archive = BuildWebArchive({{"CAB-frost", file}}, WebArchiveBuildOptions());
    WWW* download = WWW::Create("http://example.org/frost.unity3d", nullptr, -1, WWWHeaderMap(), false, 0, 0);
    std::thread feeder = FeedDownload(Platform(download), archive);
    ASSERT_TRUE(RunFramesUntil([&] { return download->IsDone(); }));
    feeder.join();
    AssetBundle* bundle = ExtractAssetBundle(download);
    ASSERT_NE(bundle, nullptr);
    auto* wrapper = dynamic_cast<ZorvaEngine::AssetBundle*>(GetOrCreateScriptingObject(bundle));
    ASSERT_NE(wrapper, nullptr);

    EXPECT_NE(
        wrapper->Load(scripthost::NewStringFromUtf8("Assets/Frost.txt"), ZorvaEngine::TypeOf<ZorvaEngine::TextAsset>()),
        nullptr);
    // A type that does not fit the asset is no error for scripts: the result is null and no
    // exception is raised.
    EXPECT_EQ(wrapper->Load(scripthost::NewStringFromUtf8("assets/frost.txt"),
                            ZorvaEngine::TypeOf<ZorvaEngine::GameObject>()),
              nullptr);
    // A missing type, unlike a type that does not fit, raises an exception.
    EXPECT_EQ(RaisedMessage([&] { wrapper->Load(scripthost::NewStringFromUtf8("assets/frost.txt"), nullptr); }),
              "(null)");

    // Emptied so that the next check covers the unload alone.
    g_BundleReports.clear();
    const int bundleID = bundle->GetInstanceID();
    wrapper->Unload(false);
    EXPECT_TRUE(g_BundleReports.empty()) << g_BundleReports[0];
    EXPECT_EQ(Object::FindLiveObject(bundleID), nullptr);
    // The unloaded bundle's wrapper is a missing object.
    std::string exceptionClass;
    // The wrapper outlives its native object. The call raises the exception before any unloading
    // starts, which is why nothing is logged.
    EXPECT_EQ(RaisedMessage([&] { wrapper->Unload(false); }, &exceptionClass), "");
    EXPECT_EQ(exceptionClass, "System.NullReferenceException");
    EXPECT_TRUE(g_BundleReports.empty());

    // A bundle whose files are already gone reports and stays.
    AssetBundle* fileless = new (kMemBaseObject) AssetBundle(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(fileless);
    fileless->Reset();
    auto* filelessWrapper = dynamic_cast<ZorvaEngine::AssetBundle*>(GetOrCreateScriptingObject(fileless));
    ASSERT_NE(filelessWrapper, nullptr);
    // This bundle was made by hand and never came from a file, so both forms of unloading find no
    // files. Each logs the same report and returns without destroying the object.
    filelessWrapper->Unload(true);
    filelessWrapper->Unload(false);
    EXPECT_EQ(g_BundleReports, (std::vector<std::string>{"Resource file has already been unloaded.",
                                                         "Resource file has already been unloaded."}));
    EXPECT_EQ(Object::FindLiveObject(fileless->GetInstanceID()), fileless);
    download->Release();
}

// The two hooks mark the start and the later part of a frame in g_PassLog, and the wait callbacks
// write between them.
TEST_F(BundleDownloadTest, AWaitResumesInTheFirstAfterUpdatePassOnceTheDownloadIsDone)
{
    GetModuleHookTable().navigationUpdate = &LogNavigationPass;
    GetPlayerServices().particleSystemsBeginUpdate = &LogAfterUpdatePass;
    GameObject* waiter = MakeGameObjectFromCode("Waiter");
    GameObject* doomed = MakeGameObjectFromCode("Doomed");

    // Done before the wait begins within a frame: not in that frame's passes, in the next frame's first.
    WWW* done = WWW::Create("http://example.org/plain", nullptr, -1, WWWHeaderMap(), false, 0, 0);
    // The transfer ends before any wait exists, so the wait below begins on a finished download.
    static_cast<downloadtest::FedDownload*>(done)->EndTransfer();
    // Only noted here; LogNavigationPass begins the wait inside the next PlayerLoop call.
    g_WaitToBegin = done;
    g_WaitBehaviour = waiter;
    g_PassLog.clear();
    ASSERT_TRUE(PlayerLoop());
    const std::string begun = FrameText();
    // One reference belongs to the test and one to the pending wait. The second is given up after
    // the cleanup, which the count of 1 further down confirms.
    EXPECT_EQ(done->GetReferenceCount(), 2);
    ASSERT_TRUE(PlayerLoop());
    const std::string next = FrameText();
    // If the wait begins in frame 10, that frame logs just its two passes. Frame 11 logs
    // "before-update 11", "early done 11", "early cleanup", "after-update 11": the resume falls
    // between the two hooks.
    EXPECT_EQ(g_PassLog,
              (std::vector<std::string>{"before-update " + begun, "after-update " + begun, "before-update " + next,
                                        "early done " + next, "early cleanup", "after-update " + next}));
    EXPECT_EQ(done->GetReferenceCount(), 1);

    // Done during a frame: resumed in the next frame's after-Update pass; a destroyed behaviour only cleans up.
    WWW* pending = WWW::Create("http://example.org/later", nullptr, -1, WWWHeaderMap(), false, 0, 0);
    // These two waits begin between frames, directly from the test, and share one download with
    // different behaviours.
    CallWhenWWWDone(pending, &RecordWaitDone, waiter, const_cast<char*>("late"), &RecordWaitCleanup);
    CallWhenWWWDone(pending, &RecordWaitDone, doomed, const_cast<char*>("doomed"), &RecordWaitCleanup);
    // The transfer is still open, so three whole frames pass without resuming either wait.
    for (int frame = 0; frame < 3; ++frame)
        ASSERT_TRUE(PlayerLoop());
    // Destroyed while its wait is still registered. The wait remains in place until the download
    // is done.
    DestroyObjectImmediate(doomed);
    g_PassLog.clear();
    static_cast<downloadtest::FedDownload*>(pending)->EndTransfer();
    ASSERT_TRUE(PlayerLoop());
    const std::string frame = FrameText();
    // The waits are served in the order they were registered. The one with the destroyed behaviour
    // gets no "done" entry, but its cleanup still runs, so its user data would not be leaked.
    EXPECT_EQ(g_PassLog, (std::vector<std::string>{"before-update " + frame, "late done " + frame, "late cleanup",
                                                   "doomed cleanup", "after-update " + frame}));
    // Both waits have given up their references, including the one that was only cleaned up.
    EXPECT_EQ(pending->GetReferenceCount(), 1);
    pending->Release();
    done->Release();
    DestroyObjectImmediate(waiter);
}

TEST_F(BundleDownloadTest, ALevelInADownloadedBundleLoadsThroughTheLevelLoader)
{
    std::vector<std::pair<Object*, int32_t>> levelObjects;
    // Takes path ID 1 in the level file, the place where a bundle's own AssetBundle object is
    // written.
    AssetBundle* marker = new (kMemBaseObject) AssetBundle(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(marker);
    marker->Reset();
    GameObject* ground = MakeGameObjectFromCode("BundleGround");
    // The transform is listed beside its game object because they are separate objects, each
    // stored under its own path ID.
    const std::vector<uint8_t> level = WriteBundleFileBytes({{marker, 1}, {ground, 3}, {ground->GetTransformPtr(), 4}});
    PreloadData* preload =
        static_cast<PreloadData*>(Object::Produce(PreloadData::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    preload->Reset();
    const std::vector<uint8_t> shared = WriteBundleFileBytes({{preload, 1}});
    // Removed before loading, so the count of "BundleGround" objects below can only include loaded
    // ones.
    DestroyObjectImmediate(ground);
    DestroySingleObject(marker);
    DestroyObjectImmediate(preload);

    // The level name is the part after "BuildPlayer-", and the shared file adds ".sharedAssets" to
    // the same name. "Snowfield" is found below through these two names.
    const std::vector<WebArchiveSourceFile> files = {{"BuildPlayer-Snowfield", level},
                                                     {"BuildPlayer-Snowfield.sharedAssets", shared}};
    WWW* download =
        WWW::Create("https://example.org/levels/snowfield.unity3d", nullptr, -1, WWWHeaderMap(), false, 0, 0);
    auto* platform = static_cast<downloadtest::FedDownload*>(download);
    EXPECT_EQ(platform->GetRequestHeaders().count("X-Zorva-Version"), 1u);
    const std::vector<uint8_t> archive = BuildWebArchive(files, WebArchiveBuildOptions());
    std::thread feeder = FeedDownload(*platform, archive);
    ASSERT_TRUE(RunFramesUntil([&] { return download->IsDone(); }));
    feeder.join();
    AssetBundle* bundle = ExtractAssetBundle(download);
    ASSERT_NE(bundle, nullptr) << ::testing::PrintToString(g_BundleReports);
    // Holds once the bundle has been extracted; the level is not part of the build's own levels.
    EXPECT_TRUE(CanLoadLevelFromBundle("Snowfield"));

    core::string levelPath, sharedPath;
    int index = 0;
    // The index passed in is -1, so the name alone selects the level.
    ASSERT_TRUE(ResolveLevelFiles("Snowfield", -1, levelPath, sharedPath, index));
    EXPECT_EQ(levelPath, "BuildPlayer-Snowfield");
    // The operation is released at once because the test does not follow its progress; the queue
    // carries on with the load, and the next line waits for it.
    ReleaseAsyncOperation(LoadLevel(levelPath, sharedPath, index, kLoadLevelReplace, true));
    GetBackgroundLoadQueue().WaitUntilIdle();
    EXPECT_EQ(GetLoadedLevelIndex(), -1);
    EXPECT_EQ(GetLoadedLevelName(), "Snowfield");
    // Exactly one is expected: zero would mean the level's objects were not loaded, two that they
    // were loaded twice or an original survived.
    int grounds = 0;
    core::vector<Object*> gameObjects;
    Object::FindObjectsOfClass(GameObject::kClassID, &gameObjects, false);
    for (Object* object : gameObjects)
        grounds += std::string(object->GetName()) == "BundleGround" ? 1 : 0;
    EXPECT_EQ(grounds, 1);
    // The bundle survives the level change it brought.
    EXPECT_NE(Object::FindLiveObject(bundle->GetInstanceID()), nullptr);
    download->Release();
}

// Each failure must give its own text, leave bundle ID 0 and keep no file name registered, since a
// leftover name would block later bundles with the same file.
TEST_F(BundleDownloadTest, CachedLoadsFailWithTheirTextsAndUnregisterWhatTheyRegistered)
{
    const std::vector<uint8_t> file = WriteBundleFile({{"assets/a.txt", "a"}});
    // Checksum of the unchanged file, used both to provoke the mismatch and for the load that
    // succeeds later.
    uint32_t crc = Crc32End(Crc32Update(Crc32Begin(), file.data(), file.size()));

    // A file changed on disk against the expected CRC: the folder goes.
    WriteCacheFolder("http://h/changed.unity3d", 0, "CAB-changed", file, {"CAB-changed"});
    {
        std::vector<uint8_t> changed = file;
        // XOR with a non-zero value always changes the byte, while the length stays the same, so
        // only the checksum can reveal the change.
        changed.back() ^= 0x5a;
        // Opening the stream truncates the existing file, and the info file written earlier stays
        // as it was.
        std::ofstream(CacheFolder("http://h/changed.unity3d", 0) + "/CAB-changed", std::ios::binary)
            .write(reinterpret_cast<const char*>(changed.data()), std::streamsize(changed.size()));
        const uint32_t calculated = Crc32End(Crc32Update(Crc32Begin(), changed.data(), changed.size()));
        AsyncCachedZorvaWebStream* operation = LoadFromCache("http://h/changed.unity3d", 0, crc);
        // The text carries both checksums in hexadecimal without leading zeros, so the expected
        // value is formatted the same way.
        EXPECT_EQ(operation->GetError(),
                  FormatString("CRC Mismatch. Provided %x, calculated %x from downloaded data. Will not load cached "
                               "AssetBundle",
                               crc, calculated));
        EXPECT_EQ(operation->GetBundleInstanceID(), 0);
        operation->Release();
        EXPECT_FALSE(std::filesystem::exists(CacheFolder("http://h/changed.unity3d", 0)));
    }

    // An "__info" naming a path outside the folder, and a folder that is not there.
    WriteCacheFolder("http://h/escape.unity3d", 0, "CAB-a", file, {"../../Data/mainData"});
    // Here the info file is in order and the four bytes are not a readable bundle, so the load
    // gets past the first step and fails on the file itself.
    WriteCacheFolder("http://h/broken.unity3d", 0, "CAB-broken", {1, 2, 3, 4}, {"CAB-broken"});
    struct Case
    {
        const char* address;
        const char* error;
    };
    // No folder was ever written for "nowhere", and it gives the same text as a name that leads
    // out of the folder. The checksum is 0 in these cases, so the broken file is not reported as a
    // mismatch.
    for (const Case& c : {Case{"http://h/escape.unity3d", "Could not read __info file."},
                          Case{"http://h/nowhere.unity3d", "Could not read __info file."},
                          Case{"http://h/broken.unity3d", "Cannot load cached AssetBundle."}})
    {
        AsyncCachedZorvaWebStream* operation = LoadFromCache(c.address, 0, 0);
        EXPECT_EQ(operation->GetError(), c.error) << c.address;
        EXPECT_EQ(operation->GetBundleInstanceID(), 0);
        operation->Release();
    }
    EXPECT_FALSE(GetPersistentManager()->IsFileOpen("CAB-broken"));

    // The same file name from another bundle: refused, its folder stays; once the first bundle goes the
    // second loads.
    WriteCacheFolder("http://h/first.unity3d", 3, "CAB-a", file, {"CAB-a"});
    // Two addresses with their own cache folders but the same inner file name. Open files are
    // registered by that name, so only one of the two can be loaded at a time.
    WriteCacheFolder("http://h/second.unity3d", 0, "CAB-a", file, {"CAB-a"});
    AsyncCachedZorvaWebStream* first = LoadFromCache("http://h/first.unity3d", 3, crc);
    ASSERT_NE(first->GetAssetBundle(), nullptr) << first->GetError().c_str();
    AsyncCachedZorvaWebStream* second = LoadFromCache("http://h/second.unity3d", 0, 0);
    EXPECT_EQ(second->GetError(),
              "Cannot load cached AssetBundle. A file of the same name is already loaded from another AssetBundle.");
    // Separates this refusal from a damaged file. The cached copy is good, so it is kept, unlike
    // the folder with the wrong checksum above.
    EXPECT_TRUE(second->WasFileAlreadyLoaded());
    EXPECT_TRUE(std::filesystem::exists(CacheFolder("http://h/second.unity3d", 0) + "/CAB-a"));
    second->Release();
    EXPECT_EQ(LoadedText(*first->GetAssetBundle(), "assets/a.txt"), "a");
    // Frees the name "CAB-a". The bundle is fetched from the operation before the operation is
    // released.
    UnloadAssetBundleFiles(first->GetAssetBundle(), true);
    first->Release();
    // Same folder and arguments as the refused load; the only difference is that the first bundle
    // is gone.
    AsyncCachedZorvaWebStream* again = LoadFromCache("http://h/second.unity3d", 0, 0);
    EXPECT_EQ(again->GetError(), "");
    ASSERT_NE(again->GetAssetBundle(), nullptr);
    UnloadAssetBundleFiles(again->GetAssetBundle(), true);
    again->Release();
}
// Fills the bundle's fields with distinct values, checks the layout it declares, then writes it,
// reads it back and compares, so a swapped or lost field shows up.
TEST_F(BundleDownloadTest, AnAssetBundleRoundTripsThroughTheSerializedFileWriterAndReader)
{
    AssetBundle* bundle = new (kMemBaseObject) AssetBundle(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(bundle);
    bundle->Reset();
    bundle->SetName("RoundTrip");
    TextAsset* asset =
        static_cast<TextAsset*>(Object::Produce(TextAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    asset->Reset();
    asset->SetScriptText("kept");
    bundle->m_RuntimeCompatibility = 7;
    bundle->m_ScriptCompatibility.push_back({"Skier", "Game.Player", "Assembly-CSharp.dll", 0xabcdef01});
    bundle->m_ClassCompatibility.push_back({1, 0x11111111});
    bundle->m_ClassCompatibility.push_back({49, 0x22222222});
    bundle->m_PreloadTable.push_back(PPtr<Object>(asset));
    bundle->m_MainAsset.preloadIndex = 0;
    bundle->m_MainAsset.preloadSize = 1;
    bundle->m_MainAsset.asset = PPtr<Object>(asset);
    // Inserted ahead of "a/first" although it sorts after it, so the order read back shows that
    // the container sorts its keys.
    bundle->m_Container.Insert("b/second", bundle->m_MainAsset);
    bundle->m_Container.Insert("a/first", AssetInfo{0, 1, PPtr<Object>(asset)});
    // The same key a second time with no asset and another index. The container keeps both entries
    // and does not replace the first.
    bundle->m_Container.Insert("a/first", AssetInfo{3, 0, PPtr<Object>()});

    TypeTree tree;
    // The names, types and order of the fields describe the stored format. A change to how the
    // bundle is serialized has to be matched in the expected list and version below.
    GenerateTypeTree(*bundle, tree, 0);
    EXPECT_EQ(std::string(tree.m_Name.c_str()), "Base");
    EXPECT_EQ(std::string(tree.m_Type.c_str()), "AssetBundle");
    EXPECT_EQ(tree.m_Version, 3);
    std::vector<std::string> fields;
    for (const TypeTree* child : tree.m_Children)
        fields.push_back(std::string(child->m_Name.c_str()) + ":" + child->m_Type.c_str());
    EXPECT_EQ(fields, (std::vector<std::string>{"m_Name:string", "m_PreloadTable:vector", "m_Container:map",
                                                "m_MainAsset:AssetInfo", "m_ScriptCompatibility:vector",
                                                "m_ClassCompatibility:vector", "m_RuntimeCompatibility:unsigned int"}));
    // The path leads through the vector's array node to the description of a single element.
    const TypeTree* script = FindTypeTreeNodeByPath(tree, "m_ScriptCompatibility.Array.data");
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(std::string(script->m_Type.c_str()), "AssetBundleScriptInfo");

    const std::vector<uint8_t> bytes = WriteBundleFileBytes({{bundle, 1}, {asset, 2}});
    // Both originals must go before reading, or the checks could be looking at them and not at
    // what the file holds.
    DestroySingleObject(bundle);
    DestroySingleObject(asset);
    const std::string path = m_Bundle + "/CAB-roundtrip";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    PersistentManager& manager = *GetPersistentManager();
    // Registers the file under a short name that differs from its path on disk; the lookups and
    // the unload below use that name.
    ASSERT_TRUE(manager.OpenExternalFile("CAB-roundtrip", path.c_str()));
    // Path ID 1 is mapped to an instance ID first, and resolving that ID loads the bundle from the
    // file.
    AssetBundle* read =
        dynamic_cast<AssetBundle*>(ResolveInstanceID(manager.GetInstanceIDFromPath("CAB-roundtrip", 1)));
    ASSERT_NE(read, nullptr);
    EXPECT_STREQ(read->GetName(), "RoundTrip");
    EXPECT_EQ(read->GetHideFlags(), 4u);
    EXPECT_TRUE(read->QueryClassFlag());
    EXPECT_EQ(read->m_RuntimeCompatibility, 7u);
    ASSERT_EQ(read->m_ScriptCompatibility.size(), 1u);
    EXPECT_EQ(read->m_ScriptCompatibility[0].className, "Skier");
    EXPECT_EQ(read->m_ScriptCompatibility[0].nameSpace, "Game.Player");
    EXPECT_EQ(read->m_ScriptCompatibility[0].assemblyName, "Assembly-CSharp.dll");
    EXPECT_EQ(read->m_ScriptCompatibility[0].hash, 0xabcdef01u);
    ASSERT_EQ(read->m_ClassCompatibility.size(), 2u);
    EXPECT_EQ(read->m_ClassCompatibility[1].first, 49);
    EXPECT_EQ(read->m_ClassCompatibility[1].second, 0x22222222u);
    // In the file the references name path ID 2, and on reading they are turned into instance IDs.
    // Comparing with the manager's ID for the same object shows that the translation worked.
    const int assetID = manager.GetInstanceIDFromPath("CAB-roundtrip", 2);
    ASSERT_EQ(read->m_PreloadTable.size(), 1u);
    EXPECT_EQ(read->m_PreloadTable[0].GetInstanceID(), assetID);
    EXPECT_EQ(read->m_MainAsset.asset.GetInstanceID(), assetID);
    std::vector<std::string> keys;
    for (const AssetBundleContainerEntry& entry : read->m_Container.entries)
        keys.push_back(std::string(entry.first.c_str()) + ":" + std::to_string(entry.second.preloadIndex));
    // Keys come back sorted, and the two equal ones keep their order of insertion, index 0 before
    // index 3.
    EXPECT_EQ(keys, (std::vector<std::string>{"a/first:0", "a/first:3", "b/second:0"}));
    // The request is turned to lower case and the range covers both entries of the duplicate key.
    const auto range = read->FindContainerRange("A/First");
    EXPECT_EQ(range.second - range.first, 2);
    // The entry without an asset does not hide the one that has it.
    EXPECT_EQ(LoadedText(*read, "A/FIRST"), "kept");
    // A preload range past the table's end loads only what the table holds.
    read->LoadPreloadRange(AssetInfo{-5, 1000, PPtr<Object>()});
    // Closes the file before TearDown removes the folder it lies in.
    manager.UnloadFile("CAB-roundtrip");
}

// Calls the check directly on a bundle filled by hand, so neither a download nor a file is needed.
TEST_F(BundleDownloadTest, TheCompatibilityCheckComparesLoadedScriptsAndListedClassHashes)
{
    MonoScript* script = CreateMonoScriptForClass(FindEngineScriptClass("MonoBehaviour", false));
    ASSERT_NE(script, nullptr);
    // A known value for the supported side; the message prints it with eight digits as 00001234.
    script->m_PropertiesHash = 0x1234;
    RegisterMonoScript(script);
    BuildSettings* settings = GetBuildSettings();
    ASSERT_NE(settings, nullptr);
    // The build settings belong to the running engine, so the list is kept here and put back at
    // the end.
    const ClassHashList savedHashes = settings->runtimeClassHashes;
    // Pairs of class ID and supported hash. The 0 for class 1 accepts any hash, and class 4
    // accepts only 0x4444.
    settings->runtimeClassHashes.pairs = {{1, 0}, {4, 0x4444}};
    const std::string className = script->GetClassName().c_str();
    const std::string nameSpace = script->GetNameSpace().c_str();
    const std::string assembly = script->GetAssemblyName().c_str();
    // Messages name a script as "Namespace.Class", or by the class alone when it has no namespace.
    const std::string fullName = nameSpace.empty() ? className : nameSpace + "." + className;

    AssetBundle* bundle = new (kMemBaseObject) AssetBundle(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(bundle);
    bundle->Reset();
    struct Case
    {
        const char* name;
        std::vector<AssetBundleScriptInfo> scripts;
        std::vector<ClassHashPair> classes;
        uint32_t runtime;
        const char* error; // with "%s" for the address; empty: compatible
        std::vector<std::string> warnings;
    };
    const std::string scriptWarning = "AssetBundle loading failed because the " + fullName +
                                      " script serialization hash does not match. Supported: 00001234, loading: "
                                      "00009999\n";
    // A script that is not loaded and a class ID that is not listed, such as 999, are passed over.
    // Mismatches do not stop at the first: class 4 with 0x5555 and 0x6666 gives two warnings but
    // one error text. Runtime 0 is refused without a warning.
    const std::vector<Case> cases = {
        {"compatible", {{className.c_str(), nameSpace.c_str(), assembly.c_str(), 0x1234}}, {{4, 0x4444}}, 1, "", {}},
        {"script not loaded", {{"Nowhere", "", "Nothing.dll", 1}}, {}, 1, "", {}},
        {"class hash 0 accepts any", {}, {{1, 0xdeadbeef}, {999, 5}}, 1, "", {}},
        {"script hash differs",
         {{className.c_str(), nameSpace.c_str(), assembly.c_str(), 0x9999}},
         {},
         1,
         "The asset bundle '%s' could not be loaded because it references scripts that are not compatible with the "
         "currently loaded ones. Rebuild the AssetBundle to fix this error.",
         {scriptWarning}},
        {"class hash differs",
         {},
         {{4, 0x5555}, {4, 0x6666}},
         1,
         "The asset bundle '%s' could not be loaded because it contains run-time classes of incompatible version. "
         "Rebuild the AssetBundle to fix this error.",
         {"AssetBundle loading failed because the Transform class serialization hash does not match. Supported: "
          "00004444, loading: 00005555\n",
          "AssetBundle loading failed because the Transform class serialization hash does not match. Supported: "
          "00004444, loading: 00006666\n"}},
        {"runtime 0",
         {},
         {},
         0,
         "The asset bundle '%s' could not be loaded because it is not compatible with this newer version of the "
         "Zorva runtime. Rebuild the AssetBundle to fix this error.",
         {}},
    };
    for (const Case& c : cases)
    {
        // The one bundle serves all cases, so each assignment replaces a whole list and nothing is
        // left over from the case before.
        bundle->m_ScriptCompatibility.assign(c.scripts.begin(), c.scripts.end());
        bundle->m_ClassCompatibility.assign(c.classes.begin(), c.classes.end());
        bundle->m_RuntimeCompatibility = c.runtime;
        g_BundleReports.clear();
        core::string error;
        const bool compatible = AssetBundle::CheckCompatibility(*bundle, "http://h/b.unity3d", error);
        // An empty error text in the table stands for a compatible bundle, so the result and the
        // text must agree.
        EXPECT_EQ(compatible, std::string(c.error).empty()) << c.name;
        EXPECT_EQ(error, FormatString(c.error, "http://h/b.unity3d")) << c.name;
        EXPECT_EQ(g_BundleReports, c.warnings) << c.name;
    }
    // Restores the list saved at the start, before the fixture shuts the engine down.
    settings->runtimeClassHashes = savedHashes;
    DestroySingleObject(bundle);
}

TEST_F(BundleDownloadTest, BundleArchivesAreKnownByTheirFileNamesAndAGameObjectIsListedWithItsComponent)
{
    struct Case
    {
        std::vector<core::string> names;
        bool bundle;
    };
    // The prefixes are case-sensitive, so "cab-lower" is no bundle. "BuildPlayer-" counts in any
    // position tried here, while "CAB-" as the second name does not. An empty archive is not a
    // bundle either.
    for (const Case& c :
         {Case{{"CAB-1234"}, true}, Case{{"CustomAssetBundle-x"}, true}, Case{{"BuildPlayer-Level"}, true},
          Case{{"anything", "BuildPlayer-Level"}, true}, Case{{"anything"}, false}, Case{{"cab-lower"}, false},
          Case{{}, false}, Case{{"anything", "CAB-second"}, false}})
        EXPECT_EQ(IsAssetBundleArchive(core::vector<core::string>(c.names.begin(), c.names.end())), c.bundle)
            << (c.names.empty() ? "" : c.names[0].c_str());

    AssetBundle* bundle = new (kMemBaseObject) AssetBundle(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(bundle);
    bundle->Reset();
    GameObject* prefab = MakeGameObjectFromCode("Prefab");
    // The preload size of 0 is enough because the prefab is already alive and nothing has to be
    // loaded for it.
    bundle->m_Container.Insert("prefab", AssetInfo{0, 0, PPtr<Object>(prefab)});
    core::vector<ScriptingObjectPtr> all;
    const auto range = bundle->FindContainerRange("prefab");
    // Asking for the base class matches both the game object and its transform, with the game
    // object first.
    bundle->CollectAssets(range.first, range.second, FindEngineScriptClass("Object", false), all, false);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(GetScriptingWrapperInstanceID(all[0]), prefab->GetInstanceID());
    EXPECT_EQ(GetScriptingWrapperInstanceID(all[1]), prefab->GetTransformPtr()->GetInstanceID());
    core::vector<ScriptingObjectPtr> components;
    // Asking for the component's class leaves out the game object itself but still finds the
    // transform on it, though only the game object is listed in the container.
    bundle->CollectAssets(range.first, range.second, FindEngineScriptClass("Transform", false), components, false);
    ASSERT_EQ(components.size(), 1u);
    EXPECT_EQ(GetScriptingWrapperInstanceID(components[0]), prefab->GetTransformPtr()->GetInstanceID());
    DestroyObjectImmediate(prefab);
    DestroySingleObject(bundle);
}
// Runs several downloads one after another in the same engine, so a file name left behind by one
// failure would make a later case fail.
TEST_F(BundleDownloadTest, FailedBundleCreationsReportAndLeaveNoFileRegistered)
{
    const std::vector<uint8_t> good = WriteBundleFile({{"assets/a.txt", "a"}});
    // Same content as the good file but with runtime compatibility 0, so it can be read and is
    // refused only by the compatibility check.
    const std::vector<uint8_t> outdated = WriteBundleFile({{"assets/a.txt", "a"}}, 0);
    // Each download in turn; the expected text, or empty for a bundle.
    struct Case
    {
        const char* address;
        std::vector<WebArchiveSourceFile> files;
        const char* error;
    };
    // The order matters. "CAB-good" appears in the broken and outdated archives first, so the good
    // case can load only if both gave the name back. The last case is refused because the good
    // bundle is still loaded.
    const std::vector<Case> cases = {
        {"http://h/plain.unity3d", {{"data.bin", good}}, "The zorva3d file is not a valid asset bundle."},
        {"http://h/broken.unity3d",
         {{"CAB-good", good}, {"CAB-broken", {1, 2, 3, 4, 5, 6, 7, 8}}},
         "The asset bundle 'http://h/broken.unity3d' can't be loaded because it was not built with the right version "
         "or build target."},
        {"http://h/outdated.unity3d",
         {{"CAB-good", outdated}},
         "The asset bundle 'http://h/outdated.unity3d' could not be loaded because it is not compatible with this "
         "newer version of the Zorva runtime. Rebuild the AssetBundle to fix this error."},
        {"http://h/good.unity3d", {{"CAB-good", good}}, ""},
        {"http://h/again.unity3d",
         {{"CAB-good", good}},
         "The asset bundle 'http://h/again.unity3d' can't be loaded because another asset bundle with the same files "
         "are already loaded"},
    };
    std::vector<WWW*> downloads;
    for (const Case& c : cases)
    {
        WWW* download = WWW::Create(c.address, nullptr, -1, WWWHeaderMap(), false, 0, 0);
        downloads.push_back(download);
        const std::vector<uint8_t> archive = BuildWebArchive(c.files, WebArchiveBuildOptions());
        // Fed in one piece on this thread, so no other thread is using the archive when it goes
        // out of scope at the end of the round.
        Platform(download).Receive(archive.data(), archive.size());
        Platform(download).EndTransfer();
        ASSERT_TRUE(RunFramesUntil([&] { return download->IsDone(); }));
        // Drops messages logged during the download, so the list holds only what the extraction
        // reports.
        g_BundleReports.clear();
        AssetBundle* bundle = ExtractAssetBundle(download);
        EXPECT_EQ(bundle != nullptr, std::string(c.error).empty()) << c.address;
        if (!std::string(c.error).empty())
        {
            // The extraction returns null on failure, and the reason is found only in the log, as
            // exactly one message.
            EXPECT_EQ(g_BundleReports, std::vector<std::string>{c.error}) << c.address;
        }
        // The name is open after the good case and stays open through the next one, where it
        // belongs to the bundle loaded before. After the first three cases it must be free.
        EXPECT_EQ(GetPersistentManager()->IsFileOpen("CAB-good"),
                  bundle != nullptr || std::string(c.address) == "http://h/again.unity3d")
            << c.address;
        EXPECT_FALSE(GetPersistentManager()->IsFileOpen("CAB-broken"));
    }
    // Kept until the end so that each case runs while the earlier downloads still exist.
    for (WWW* download : downloads)
        download->Release();
}
} // namespace
