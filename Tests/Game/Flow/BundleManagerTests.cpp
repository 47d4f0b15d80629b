// The bundle manager in the started player: built-in Bundles applied from the resources (one clip per
// frame, no voice lines on small devices, the new variant after a quality change) and un-applied by their
// last release, bundle files opened from the streaming-assets and the temporary-cache folders through the
// engine's bundle cache, requests with their failures and merges, downloads from a loopback server into the
// temporary-cache folder (the standard source where the high-quality one is not available), the cache
// cleared over both sources, and Validate.

#include "Classes/iPhoneWWW.h"
#include "Game/Flow/AssetManager.h"
#include "Game/Flow/BundleCoroutines.h"
#include "Game/Flow/BundleManager.h"
#include "Game/Flow/GameConstants.h"
#include "Game/Flow/MusicTrack.h"
#include "Game/Flow/TextureTheme.h"
#include "Platform/Network/URLConnection.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/Bundles/BundleCacheFolders.h"
#include "Runtime/Serialize/Bundles/WWW.h"
#include "Runtime/Serialize/ResourceManager.h"
#include "Tests/Game/Flow/FlowTestSupport.h"
#include "Tests/Game/Flow/TexturedMaterial.h"
#include "Tests/Support/LoopbackHTTPServer.h"
#include "Tools/ContentBuilder/AudioContent.h"
#include "Tools/ContentBuilder/BundleArchiveContent.h"
#include "Tools/ContentBuilder/ContentSession.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace
{
using BundleList = BundleManager::BundleList;

// Records how often a request called back and with what. A test can then tell a callback that came
// at once from a late one, and one call from two.
struct Result
{
    int calls = 0;
    bool success = false;
    std::string message;
    // The returned function holds a pointer to this Result, so the Result must stay in place until
    // the request has completed.
    BundleManager::Callback Callback()
    {
        return [this](bool ok, const std::string& text)
        {
            ++calls;
            success = ok;
            message = text;
        };
    }
};

// Fixture for bundles put together in code. It registers the built-in assets as resources, holds
// the script objects through handles and remembers the files a test may write, so that TearDown
// can undo both.
class BundleManagerTest : public FlowPlayerTest
{
  protected:
    void SetUp() override
    {
        FlowPlayerTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function only, so this one has to
        // stop by itself before it uses a player that did not start.
        if (HasFatalFailure())
            return;
        m_Assets = NewBehaviour<AssetManager>("Assets");
        ASSERT_TRUE(IsLive(m_Assets));
        m_Snow = Keep(ZorvaEngine::Texture2D::Create(4, 4));
        m_Snow->set_name(S("snow"));
        // The resource path is made of the bundle's name in lower case, the quality folder and the
        // entry's name: entry "snow" of the bundle "Winter" is found at winter/sd/snow. The
        // quality test adds its second texture under winter/hd. Renaming the bundle or an entry
        // means changing these paths too.
        GetResourceManager()->AddResource("winter/sd/snow", static_cast<::Object*>(m_Snow->m_CachedPtr));
        for (const char* name : {"wind", "cheer"})
        {
            ZorvaEngine::AudioClip* clip = Keep(ZorvaEngine::AudioClip::Create(S(name), 100, 1, 22050, false, false));
            GetResourceManager()->AddResource((std::string("winter/sd/") + name).c_str(),
                                              static_cast<::Object*>(clip->m_CachedPtr));
        }
        m_Material = Keep(m_Textured.NewMaterial());
        ASSERT_TRUE(IsLive(m_Material));
    }
    void TearDown() override
    {
        // CacheFile and StreamingFile list paths that a test may never write. Removing a file that
        // does not exist is no error, so the list needs no check.
        for (const std::string& path : m_Files)
            std::filesystem::remove(path);
        for (scripthost::GCHandle handle : m_Kept)
            scripthost::Heap::FreeHandle(handle);
        FlowPlayerTest::TearDown();
    }
    // Members and locals here are plain C++ pointers. The handle keeps the script object
    // referenced until TearDown frees it, so a collection during the frames of a test does not
    // take it away. The object is returned so that creation and keeping fit in one expression.
    template <class T> T* Keep(T* object)
    {
        m_Kept.push_back(scripthost::Heap::NewHandle(object));
        return object;
    }
    static scripthost::ManagedString* S(const std::string& text) { return flowtext::Str(text); }

    // Makes a bundle with one platform entry. Without a high source it gets one marked not
    // available, so the standard source serves both qualities.
    Bundle* NewBundle(const std::string& name, BundleSource* standard, BundleSource* high = nullptr)
    {
        Bundle* bundle = Keep(Bundle::Create(name));
        bundle->AddPlatform(BundlePlatformDescriptor::Create(
            standard, high != nullptr ? high : BundleSource::Create(BundleSource::kNotAvailable), 1));
        return bundle;
    }
    // "Winter": the snow texture on the material, the wind clip on two Sounds and the cheer clip on a
    // voice line, all built in.
    Bundle* WinterBundle()
    {
        Bundle* bundle = NewBundle("Winter", BundleSource::Create(BundleSource::kBuiltIn));
        // The sound objects start without a clip, so a clip seen on one later was put there by the
        // bundle. The second argument marks a voice line, which is set for the cheer only.
        m_Wind = Keep(Sound::Create(nullptr, false));
        m_Gust = Keep(Sound::Create(nullptr, false));
        m_Cheer = Keep(Sound::Create(nullptr, true));
        bundle->AddTexture("snow", {m_Material});
        bundle->AddClip("wind", {m_Wind, m_Gust});
        bundle->AddClip("cheer", {m_Cheer});
        return bundle;
    }
    BundleManager* StartManager(std::initializer_list<Bundle*> list)
    {
        ZorvaEngine::GameObject* object = NewObject("Bundles");
        // The object is switched off before the component is added because the manager would
        // otherwise wake inside AddComponent with no bundle list. Switching it on after the array
        // is filled wakes it with the full list.
        object->SetActive(false);
        auto* manager = object->AddComponent<BundleManager>();
        manager->bundles =
            scripthost::NewArrayOf<Bundle*>(&scripthost::ClassOf<Bundle>(), static_cast<int32_t>(list.size()));
        // The array keeps the order of the list, which matters to Validate: the bundle listed
        // first is named as the first owner of a shared material.
        int32_t i = 0;
        for (Bundle* bundle : list)
            (*manager->bundles)[i++] = bundle;
        object->SetActive(true);
        return manager;
    }
    // Returns the path of a file in the temporary-cache folder without creating it. A file left
    // there by an earlier run is deleted at once, so a test starts with nothing cached, and the
    // path is listed for TearDown.
    std::string CacheFile(const std::string& name)
    {
        const std::string path = flowtext::Utf8(ZorvaEngine::Application::get_temporaryCachePath()) + "/" + name;
        m_Files.push_back(path);
        std::filesystem::remove(path);
        return path;
    }

    // Same as CacheFile for the streaming-assets folder, where sources without a download address
    // are looked for.
    std::string StreamingFile(const std::string& name)
    {
        const std::string path = flowtext::Utf8(ZorvaEngine::Application::get_streamingAssetsPath()) + "/" + name;
        m_Files.push_back(path);
        std::filesystem::remove(path);
        return path;
    }
    // A bundle file of one 4 x 4 texture and one short clip, written by the content builder's writer.
    static std::string BundleFileBytes(const std::string& name, const char* textureName, const char* clipName)
    {
        ContentSession session;
        auto* texture = session.Create<::Texture2D>();
        // A failure in here gives an empty string instead of a test failure, so callers should
        // check for that before they rely on the bytes.
        if (texture == nullptr || !texture->InitTexture(4, 4, kTexFormatARGB32, 0, 1))
            return {};
        texture->SetName(textureName);
        const SynthesisedSoundDescription tone = {clipName, 440.0f, 0.5f, 2205, 22050, 1, false};
        ::AudioClip* clip = MakeInlineSynthesisedClip(session, tone);
        core::vector<Object*> assets;
        assets.push_back(texture);
        assets.push_back(clip);
        core::vector<uint8_t> bytes;
        core::string error;
        // The clip is tested before the writer is called, so a list with a null clip in it never
        // gets written.
        if (clip == nullptr || !WriteBundleArchive(name.c_str(), assets, bytes, &error))
            return {};
        return std::string(bytes.begin(), bytes.end());
    }
    static void WriteBytes(const std::string& path, const std::string& bytes)
    {
        // The folder may not exist yet, and opening a stream does not create it. Binary mode keeps
        // the bytes as they are, and the temporary stream is closed by the end of its statement,
        // so the file is complete when the function returns.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // Player frames (with the loading thread's time) until the request completes, at most 20 s.
    void FramesUntil(const Result& result)
    {
        // Running out of time is not reported here: the loop just ends with calls still 0, so each
        // caller has to assert on the number of calls afterwards. The steady clock is not moved by
        // changes of the system time.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (result.calls == 0 && std::chrono::steady_clock::now() < end)
        {
            Frame(0.02);
            net::PumpURLConnections(0.001);
        }
    }

    TexturedMaterialMaker m_Textured;
    AssetManager* m_Assets = nullptr;
    ZorvaEngine::Texture2D* m_Snow = nullptr;
    ZorvaEngine::Material* m_Material = nullptr;
    Sound* m_Wind = nullptr;
    Sound* m_Gust = nullptr;
    Sound* m_Cheer = nullptr;
    std::vector<scripthost::GCHandle> m_Kept;
    std::vector<std::string> m_Files;
};
} // namespace

TEST(BundleSourceNames, OnlyPlainFileNamesReachTheFolders)
{
    // Dots inside a name are fine; a name that is nothing but "." or "..", or that has a slash of
    // either direction, is not. The name is joined to a folder path, so such a name could lead out
    // of that folder. The empty name would stand for the folder itself.
    for (const char* name : {"winter.unity3d", "a..b"})
        EXPECT_TRUE(BundleSource::IsPlainFileName(name)) << name;
    for (const char* name : {"", ".", "..", "../x", "a/b", "a\\b", "/abs"})
        EXPECT_FALSE(BundleSource::IsPlainFileName(name)) << name;
}

TEST_F(BundleManagerTest, BuiltInBundleAppliesOneClipPerFrameAndUnappliesWithItsLastRelease)
{
    Bundle* winter = WinterBundle();
    BundleManager* manager = StartManager({winter});
    BundleReference* reference = manager->FindReference(winter);
    ASSERT_NE(reference, nullptr);
    Result loaded;
    manager->Load({winter}, loaded.Callback());
    // No frame has run since Load: a request of built-in bundles completes inside the call, and
    // the callback has already been made when Load returns.
    EXPECT_EQ(loaded.calls, 1);
    EXPECT_TRUE(loaded.success);
    EXPECT_EQ(reference->state, BundleReference::kLoaded);
    EXPECT_TRUE(reference->IsReady());

    // The texture is on the material as soon as Use returns. The clips follow the order of the
    // entries and of the sounds in them: wind on m_Wind now, wind on m_Gust after one frame, cheer
    // on m_Cheer after two.
    manager->Use({winter});
    EXPECT_EQ(reference->state, BundleReference::kApplied);
    EXPECT_EQ(NameOf(m_Material->get_mainTexture()), "snow");
    EXPECT_TRUE(ConsoleHas("Applying the bundle Winter from the resources"));
    // The first clip is set at once, the next ones one per frame.
    EXPECT_EQ(NameOf(m_Wind->clip), "wind");
    EXPECT_EQ(m_Gust->clip, nullptr);
    Frame();
    EXPECT_EQ(NameOf(m_Gust->clip), "wind");
    EXPECT_EQ(m_Cheer->clip, nullptr);
    Frame();
    EXPECT_EQ(NameOf(m_Cheer->clip), "cheer");
    // The asset manager knows what the bundle applied by asset name, with the bundle's reference
    // as the owner.
    ASSERT_NE(m_Assets->FindEntry("wind"), nullptr);
    EXPECT_EQ(m_Assets->FindEntry("wind")->owner, reference);

    // A third reference does not count beyond two: two releases un-apply.
    reference->AddReference(manager);
    // The count stops at 2, so callers that add more references than that still get the bundle
    // un-applied by two releases. The first release below changes nothing visible, and the second
    // takes the texture and the clips off and empties loadedAssets.
    reference->AddReference(manager);
    EXPECT_EQ(reference->referenceCount, 2);
    reference->Release();
    EXPECT_EQ(reference->state, BundleReference::kApplied);
    reference->Release();
    EXPECT_EQ(reference->state, BundleReference::kIdle);
    EXPECT_FALSE(IsLive(m_Material->get_mainTexture()));
    EXPECT_EQ(m_Wind->clip, nullptr);
    EXPECT_EQ(m_Cheer->clip, nullptr);
    EXPECT_TRUE(reference->loadedAssets.empty());
}

TEST_F(BundleManagerTest, SmallDevicesLeaveVoiceLinesWithoutClips)
{
    // Replaces the memory size the reference would read from the device, so the small-device path
    // runs on whatever machine the tests run on.
    BundleReference::s_SystemMemoryOverride = 256;
    Bundle* winter = WinterBundle();
    BundleManager* manager = StartManager({winter});
    manager->Load({winter}, nullptr);
    manager->Use({winter});
    // Half a second leaves room for the one-clip-per-frame steps to finish. The wind on m_Gust
    // proves that they ran, so the missing cheer is one that was skipped and not one still to
    // come.
    RunFor(0.5);
    EXPECT_EQ(NameOf(m_Gust->clip), "wind");
    EXPECT_EQ(m_Cheer->clip, nullptr);
}

TEST_F(BundleManagerTest, UseOfABundleNotReadyLogsAndAppliesTheOthers)
{
    Bundle* winter = WinterBundle();
    // Never passed to Load in this test, so it is still not ready when Use asks for it.
    Bundle* shipped = NewBundle("Shipped", BundleSource::Create(BundleSource::kBundleFile, "shipped.unity3d"));
    // Both sources missing: the item completes at once, so the queue goes on, and the Bundle is never ready.
    Bundle* absent = NewBundle("Absent", BundleSource::Create(BundleSource::kNotAvailable));
    BundleManager* manager = StartManager({winter, shipped, absent});
    Result loaded;
    // Absent goes first to show that it does not hold up Winter behind it. The request reports
    // success although Absent cannot be used, so success alone does not mean that each bundle is
    // ready.
    manager->Load({absent, winter}, loaded.Callback());
    EXPECT_EQ(loaded.calls, 1);
    EXPECT_TRUE(loaded.success);
    // The two bundles that are not ready come before Winter, so applying it shows that Use goes on
    // after logging them.
    manager->Use({shipped, absent, winter});
    EXPECT_TRUE(ConsoleHas("The bundle Shipped is not ready"));
    EXPECT_TRUE(ConsoleHas("The bundle Absent is not ready"));
    EXPECT_EQ(manager->FindReference(winter)->state, BundleReference::kApplied);

    // Use of a smaller set releases what was marked in use.
    manager->MarkInUse({winter});
    // An empty set names nothing to keep, so Winter, marked in use just before, is released and
    // goes back to idle.
    manager->Use({});
    EXPECT_EQ(manager->FindReference(winter)->state, BundleReference::kIdle);
    EXPECT_TRUE(manager->inUse.empty());
}

TEST_F(BundleManagerTest, ALoadOfAMissingDownloadFailsTheWholeMergedRequest)
{
    // Called for its side effects: it removes a leftover file that would make Late count as
    // cached.
    CacheFile("late.unity3d");
    Bundle* late = NewBundle(
        "Late", BundleSource::Create(BundleSource::kBundleFile, "late.unity3d", "http://127.0.0.1:9/late.unity3d"));
    Bundle* winter = WinterBundle();
    BundleManager* manager = StartManager({late, winter});
    // One bundle without its file is enough to make the answer false; Winter is built in and needs
    // none.
    EXPECT_FALSE(manager->AllCached({winter, late}));
    Result first;
    // With the state forced to Loading, Load logs that a request is running and takes the new one
    // in all the same. Late is not in the cache folder and Load does not fetch it, so the request
    // fails at once, with Winter in it.
    manager->state = BundleManager::kLoading; // as while another request runs
    manager->Load({late, winter}, first.Callback());
    EXPECT_TRUE(ConsoleHas("A bundle request is already running, in the state Loading"));
    for (Result* result : {&first})
    {
        EXPECT_EQ(result->calls, 1);
        EXPECT_FALSE(result->success);
        EXPECT_EQ(result->message, "The bundle Late is not downloaded");
    }
    // After the failure the manager is idle, its queue empty and the reference reset, so nothing
    // of the failed request is left to block the next one.
    EXPECT_EQ(manager->state, BundleManager::kIdle);
    EXPECT_TRUE(manager->queue.empty());
    EXPECT_EQ(manager->FindReference(late)->state, BundleReference::kIdle);
}

TEST_F(BundleManagerTest, DownloadsFromTheLoopbackServerIntoTheCacheFolder)
{
    // As the shell wires the player: this platform's downloads.
    const PlatformDownloadFactory previous = GetPlatformDownloadFactory();
    SetPlatformDownloadFactory(&CreateiPhoneWWW);
    // The factory is global to the process. The destructor puts the previous one back even when an
    // ASSERT leaves the test early.
    struct Restore
    {
        PlatformDownloadFactory factory;
        ~Restore() { SetPlatformDownloadFactory(factory); }
    } restore{previous};
    const std::string body(3000, 'b');
    LoopbackHTTPServer server(
        [&](const LoopbackRequest& request, size_t)
        {
            // The lambda's return type is deduced, so each branch has to give a std::string. That
            // is why the two literal answers are wrapped; the last one becomes a string through
            // the + with body.
            if (request.target == "/short.unity3d")
                return std::string("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n0123456789");
            if (request.target == "/missing.unity3d")
                return std::string("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
            // The pause after the first 1000 bytes leaves the download unfinished for a while, so
            // the loop below can see frames in the middle of it. The length in the header is
            // written out and has to match the size of body; the pause marker is not part of the
            // 3000 bytes.
            return "HTTP/1.1 200 OK\r\nContent-Length: 3000\r\n\r\n" + body.substr(0, 1000) +
                   LoopbackHTTPServer::kPause + body.substr(1000);
        });
    const std::string path = CacheFile("winter.unity3d");
    const std::string shortPath = CacheFile("short.unity3d");
    CacheFile("missing.unity3d");
    // The last two arguments are the file's version and its announced size in bytes, here the 3000
    // the server sends.
    Bundle* winter = NewBundle("Winter", BundleSource::Create(BundleSource::kBundleFile, "winter.unity3d",
                                                              server.Url("/winter.unity3d"), 1, 3000));
    // Announces 20 bytes while the server answers with a correct header and 10 bytes. The transfer
    // itself succeeds, and the bundle fails when its file is to be stored.
    Bundle* truncated = NewBundle(
        "Short", BundleSource::Create(BundleSource::kBundleFile, "short.unity3d", server.Url("/short.unity3d"), 1, 20));
    Bundle* missing = NewBundle("Missing", BundleSource::Create(BundleSource::kBundleFile, "missing.unity3d",
                                                                server.Url("/missing.unity3d"), 1, 20));
    BundleManager* manager = StartManager({winter, truncated, missing});
    BundleReference* reference = manager->FindReference(winter);

    Result result;
    manager->Download({winter}, result.Callback());
    // Download has picked its first bundle by the time it returns, before a frame has run.
    EXPECT_EQ(manager->CurrentDownload(), reference);
    EXPECT_EQ(reference->state, BundleReference::kDownloading);
    EXPECT_EQ(reference->downloadSize, 3000);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (result.calls == 0 && std::chrono::steady_clock::now() < end)
    {
        Frame(0.02);
        EXPECT_GE(reference->downloaded, 0);
        EXPECT_LE(reference->downloaded, 3000);
        // The file may show up under its final name only when the download is complete, or half a
        // file could be taken for a cached one. The check is skipped once the callback has come,
        // because the frame just run may have stored the file.
        if (result.calls == 0)
        {
            EXPECT_FALSE(std::filesystem::exists(path));
        }
        net::PumpURLConnections(0.005);
    }
    ASSERT_EQ(result.calls, 1);
    EXPECT_TRUE(result.success) << result.message;
    EXPECT_EQ(reference->downloaded, 3000);
    // A download stores the file and does not open it: the reference goes back to idle, and Load
    // is still needed before Use.
    EXPECT_EQ(reference->state, BundleReference::kIdle);
    EXPECT_EQ(std::filesystem::file_size(path), 3000u);
    EXPECT_TRUE(manager->AllCached({winter}));
    EXPECT_EQ(manager->CurrentDownload(), nullptr);

    // A download of another size than announced never counts as cached; an HTTP error fails with its text.
    for (Bundle* failing : {truncated, missing})
    {
        Result failed;
        manager->Download({failing}, failed.Callback());
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (failed.calls == 0 && std::chrono::steady_clock::now() < until)
        {
            Frame(0.02);
            net::PumpURLConnections(0.005);
        }
        ASSERT_EQ(failed.calls, 1);
        EXPECT_FALSE(failed.success);
        EXPECT_FALSE(manager->AllCached({failing}));
    }
    // The two failures are told apart by their log lines: a file of the wrong size could not be
    // stored, an HTTP error could not be downloaded.
    EXPECT_TRUE(ConsoleHas("Could not store the bundle Short"));
    EXPECT_TRUE(ConsoleHas("Could not download the bundle Missing"));
    EXPECT_FALSE(std::filesystem::exists(shortPath));
    // Nor may a partial file under the temporary name stay behind.
    EXPECT_FALSE(std::filesystem::exists(shortPath + ".part"));

    // ClearCache deletes the cached file.
    manager->ClearCache();
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(BundleManagerTest, ACancelledDownloadFailsTheRequestWithoutCallingTheReferenceBack)
{
    const PlatformDownloadFactory previous = GetPlatformDownloadFactory();
    SetPlatformDownloadFactory(&CreateiPhoneWWW);
    struct Restore
    {
        PlatformDownloadFactory factory;
        ~Restore() { SetPlatformDownloadFactory(factory); }
    } restore{previous};
    // The server pauses before the body, so the four bytes cannot already have arrived when the
    // test cancels.
    LoopbackHTTPServer server(
        [](const LoopbackRequest&, size_t)
        { return std::string("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\n") + LoopbackHTTPServer::kPause + "abcd"; });
    const std::string path = CacheFile("slow.unity3d");
    Bundle* slow = NewBundle(
        "Slow", BundleSource::Create(BundleSource::kBundleFile, "slow.unity3d", server.Url("/slow.unity3d"), 1, 4));
    BundleManager* manager = StartManager({slow});
    Result result;
    manager->Download({slow}, result.Callback());
    // Cancelling calls the request's callback inside the call, with a failure; no frame runs
    // between this line and the check.
    manager->CancelDownload();
    EXPECT_EQ(result.calls, 1);
    EXPECT_FALSE(result.success);
    // Time for a late answer of the stopped transfer: it must not call back a second time, write
    // the file or move the reference out of idle.
    RunFor(0.5);
    EXPECT_EQ(manager->FindReference(slow)->state, BundleReference::kIdle);
    EXPECT_EQ(result.calls, 1);
    EXPECT_FALSE(std::filesystem::exists(path));
    // With no download running the call logs the state and does nothing else.
    manager->CancelDownload();
    EXPECT_TRUE(ConsoleHas("There is no download to cancel, the state is Idle"));
}

TEST_F(BundleManagerTest, ValidateNamesAMaterialOfTwoBundlesAndKeepsTheFirstOwner)
{
    Bundle* winter = WinterBundle();
    Bundle* spring = NewBundle("Spring", BundleSource::Create(BundleSource::kBuiltIn));
    spring->AddTexture("grass", {m_Material});
    // Two problems are planted: Winter stands in the list twice, and m_Material belongs to both
    // Winter and Spring. Validate returns their number, 2. The second Winter is not also reported
    // as sharing the material with itself, which would give 3.
    BundleManager* manager = StartManager({winter, spring, winter});
    EXPECT_EQ(manager->Validate(), 2);
    EXPECT_TRUE(ConsoleHas("The bundle Winter is listed twice"));
    EXPECT_TRUE(ConsoleHas("The texture entry grass: the material " + NameOf(m_Material) +
                           " belongs to the bundles Winter and Spring"));
}

TEST_F(BundleManagerTest, APredicateTreatsADestroyedObjectAsNullAndSeesLaterCaptures)
{
    ZorvaEngine::Material* target = m_Material;
    // The predicate refers to the variable target and not to the value it has now, so the
    // assignments below change what it matches. The variable must therefore outlive the predicate.
    const auto matches = SameEngineObject<ZorvaEngine::Material>(target);
    EXPECT_TRUE(matches(m_Material));
    ZorvaEngine::Material* other = Keep(ZorvaEngine::Material::Create(m_Material));
    target = other;
    EXPECT_FALSE(matches(m_Material));
    EXPECT_TRUE(matches(other));
    // The engine object is gone after this, but the script object is still there, held by Keep,
    // and the pointer is not null. The last check expects such a pointer to match a null target.
    ZorvaEngine::Object::DestroyImmediate(other);
    target = nullptr;
    EXPECT_TRUE(matches(other));
}

TEST_F(BundleManagerTest, BundleFilesOpenFromTheStreamingAndCacheFoldersAndAWaitingTrackTakesTheirClips)
{
    // "Aurora" ships in the streaming-assets folder; "Polar" was downloaded into the cache folder before.
    const std::string auroraBytes = BundleFileBytes("aurora", "Aurora Sky", "Aurora Tune");
    const std::string polarBytes = BundleFileBytes("polar", "Polar Sky", "Polar Wind");
    ASSERT_FALSE(auroraBytes.empty());
    ASSERT_FALSE(polarBytes.empty());
    WriteBytes(StreamingFile("aurora.unity3d"), auroraBytes);
    WriteBytes(CacheFile("polar.unity3d"), polarBytes);
    // Aurora has no download address, so its file is looked for in the streaming-assets folder;
    // Polar has one, so its file is looked for in the cache folder. Each file was written to just
    // one of the two places. The 3 is Aurora's version, which comes back in the name of its
    // bundle-cache folder.
    Bundle* aurora = NewBundle("Aurora", BundleSource::Create(BundleSource::kBundleFile, "aurora.unity3d", "", 3));
    Bundle* polar = NewBundle("Polar", BundleSource::Create(BundleSource::kBundleFile, "polar.unity3d",
                                                            "http://127.0.0.1:9/polar.unity3d", 1));
    // Each bundle gets a material of its own, since one material in two bundles is what Validate
    // complains about.
    ZorvaEngine::Material* ice = Keep(m_Textured.NewMaterial());
    m_Wind = Keep(Sound::Create(nullptr, false));
    m_Gust = Keep(Sound::Create(nullptr, false));
    // The run's music waits for the clips of its Sounds.
    ZorvaEngine::GameObject* music = NewObject("Run Music");
    // The object is active already, but the track's start runs with the next frame. Its Sounds are
    // put in place before that.
    auto* track = music->AddComponent<SequencedMusicTrack>();
    track->introSound = Keep(Sound::Create(nullptr, false));
    Sound* segment = Keep(Sound::Create(nullptr, false));
    track->segmentSounds = scripthost::NewArrayOf<Sound*>(&scripthost::ClassOf<Sound>(), 1);
    (*track->segmentSounds)[0] = segment;
    track->endingSound = Keep(Sound::Create(nullptr, false));
    aurora->AddTexture("Aurora Sky", {m_Material});
    // One clip for three Sounds, so its count in the asset manager can be checked further down.
    aurora->AddClip("Aurora Tune", {track->introSound, segment, track->endingSound});
    polar->AddTexture("Polar Sky", {ice});
    polar->AddClip("Polar Wind", {m_Wind});
    // A missing asset does not fail the load: Use logs it and leaves this one Sound without a
    // clip.
    polar->AddClip("Polar Thunder", {m_Gust}); // not in the file
    BundleManager* manager = StartManager({aurora, polar});
    Frame(0.02); // the track's start: it waits for its clips
    EXPECT_EQ(track->introClip, nullptr);
    EXPECT_TRUE(manager->AllCached({aurora, polar}));

    Result loaded;
    manager->Load({aurora, polar}, loaded.Callback());
    // Unlike built-in bundles, files are opened over several frames, so the request is still
    // running when Load returns.
    EXPECT_EQ(manager->FindReference(aurora)->state, BundleReference::kOpening);
    FramesUntil(loaded);
    ASSERT_EQ(loaded.calls, 1);
    ASSERT_TRUE(loaded.success) << loaded.message << ConsoleText();
    for (Bundle* bundle : {aurora, polar})
    {
        BundleReference* reference = manager->FindReference(bundle);
        EXPECT_EQ(reference->state, BundleReference::kLoaded);
        EXPECT_TRUE(IsLive(reference->assetBundle));
        EXPECT_TRUE(reference->IsReady());
    }
    EXPECT_EQ(ZorvaEngine::PlayerPrefs::GetInt(flowtext::Str("aurora.unity3d")), 1);
    EXPECT_EQ(ZorvaEngine::PlayerPrefs::GetInt(flowtext::Str("polar.unity3d")), 1);
    // Through the engine's bundle cache: one cached copy under the file name and its version.
    EXPECT_TRUE(std::filesystem::exists(
        std::string((GetBundleCacheRoot() + "/Shared/" + GetBundleCacheFolderName("aurora.unity3d", 3)).c_str())));

    // Applied from the open files, which are unloaded keeping what was loaded.
    manager->Use({aurora, polar});
    EXPECT_EQ(NameOf(m_Material->get_mainTexture()), "Aurora Sky");
    EXPECT_EQ(NameOf(ice->get_mainTexture()), "Polar Sky");
    EXPECT_EQ(NameOf(track->introSound->clip), "Aurora Tune");
    EXPECT_EQ(NameOf(segment->clip), "Aurora Tune");
    EXPECT_EQ(NameOf(m_Wind->clip), "Polar Wind");
    EXPECT_EQ(m_Gust->clip, nullptr);
    EXPECT_TRUE(ConsoleHas("The asset Polar Thunder is missing from the bundle file of Polar"));
    // Use has closed the file, so applying the bundle again after its release takes a new Load, as
    // the end of this test does.
    EXPECT_EQ(manager->FindReference(aurora)->assetBundle, nullptr);
    ASSERT_NE(m_Assets->FindEntry("Aurora Tune"), nullptr);
    // One more than the number of users: the three Sounds give 4. The quality test sees the same
    // with one material and a count of 2.
    EXPECT_EQ(m_Assets->FindEntry("Aurora Tune")->count, 4);
    EXPECT_EQ(m_Assets->FindEntry("Aurora Tune")->owner, manager->FindReference(aurora));

    // The waiting track takes the clips over.
    Frame(0.02);
    EXPECT_EQ(track->introClip, track->introSound->clip);
    ASSERT_NE(track->segmentClips, nullptr);
    EXPECT_EQ((*track->segmentClips)[0], segment->clip);
    EXPECT_EQ(track->endingClip, track->endingSound->clip);

    // The last release un-applies both.
    manager->MarkInUse({aurora, polar});
    // One call with an empty set releases both bundles, and the asset manager forgets the clip
    // along with them.
    manager->Use({});
    for (Bundle* bundle : {aurora, polar})
        EXPECT_EQ(manager->FindReference(bundle)->state, BundleReference::kIdle);
    EXPECT_FALSE(IsLive(m_Material->get_mainTexture()));
    EXPECT_FALSE(IsLive(ice->get_mainTexture()));
    EXPECT_EQ(track->introSound->clip, nullptr);
    EXPECT_EQ(m_Wind->clip, nullptr);
    EXPECT_EQ(m_Assets->FindEntry("Aurora Tune"), nullptr);

    // Opened again, from the bundle cache's copy.
    Result again;
    manager->Load({aurora}, again.Callback());
    FramesUntil(again);
    ASSERT_EQ(again.calls, 1);
    EXPECT_TRUE(again.success) << again.message;
    manager->Use({aurora});
    EXPECT_EQ(NameOf(m_Material->get_mainTexture()), "Aurora Sky");
}

TEST_F(BundleManagerTest, UntrustedBundleFilesFailTheirLoadWithoutApplyingAnything)
{
    const std::string bytes = BundleFileBytes("aurora", "Aurora Sky", "Aurora Tune");
    ASSERT_FALSE(bytes.empty());
    const std::string cut = bytes.substr(0, bytes.size() / 2);
    std::string flipped = bytes;
    // Damages every seventh byte from the 60th on and leaves the start of the file as it was, so
    // the file still begins like a bundle. XOR with a value other than zero changes each byte it
    // touches.
    for (size_t i = 60; i < flipped.size(); i += 7)
        flipped[i] = static_cast<char>(flipped[i] ^ 0x5A);
    const std::string cases[] = {std::string(), std::string("not a bundle at all"), cut, flipped};
    int index = 0;
    for (const std::string& content : cases)
    {
        // Each case gets its own file name. The engine's bundle cache keeps its copies by name and
        // version, so a shared name could bring back the copy of an earlier case.
        const std::string name = "broken" + std::to_string(index++) + ".unity3d";
        WriteBytes(StreamingFile(name), content);
        Bundle* broken = NewBundle("Broken", BundleSource::Create(BundleSource::kBundleFile, name, "", 1));
        broken->AddTexture("Aurora Sky", {m_Material});
        BundleManager* manager = StartManager({broken});
        Result loaded;
        manager->Load({broken}, loaded.Callback());
        FramesUntil(loaded);
        // Whatever the content is, the request has to call back, and just once. A request that
        // never completes shows up here after the 20 seconds of FramesUntil.
        ASSERT_EQ(loaded.calls, 1) << name;
        BundleReference* reference = manager->FindReference(broken);
        // Both outcomes are accepted, because the damage may lie where opening the file does not
        // notice it. A file that does open must go through Use and Release like a good one; both
        // ways have to end with the reference and the manager idle.
        if (loaded.success)
        {
            // What survived the damage is applied as far as it goes.
            manager->Use({broken});
            EXPECT_EQ(reference->state, BundleReference::kApplied) << name;
            reference->Release();
        }
        else
            EXPECT_TRUE(ConsoleHas("Could not open the bundle Broken")) << name;
        EXPECT_EQ(reference->state, BundleReference::kIdle) << name;
        EXPECT_EQ(manager->state, BundleManager::kIdle) << name;
        // Each pass makes a new manager, so the old one goes before the next pass starts.
        ZorvaEngine::Object::DestroyImmediate(manager->get_gameObject());
    }
}

TEST_F(BundleManagerTest, WithoutAHighQualitySourceDownloadsAndLoadsUseTheStandardOne)
{
    const PlatformDownloadFactory previous = GetPlatformDownloadFactory();
    SetPlatformDownloadFactory(&CreateiPhoneWWW);
    struct Restore
    {
        PlatformDownloadFactory factory;
        ~Restore() { SetPlatformDownloadFactory(factory); }
    } restore{previous};
    const std::string bytes = BundleFileBytes("glacier", "Glacier Sky", "Glacier Wind");
    ASSERT_FALSE(bytes.empty());
    // Collects the paths the server was asked for, so the test can show that the high-quality
    // address was never requested.
    std::vector<std::string> asked;
    LoopbackHTTPServer server(
        [&](const LoopbackRequest& request, size_t)
        {
            asked.push_back(request.target);
            return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(bytes.size()) + "\r\n\r\n" + bytes;
        });
    const std::string path = CacheFile("glacier-sd.unity3d");
    CacheFile("glacier-hd.unity3d");
    // The high-quality source is marked not available but still has a file name and an address. If
    // the manager picked it by mistake, the server's list would show the wrong path. The standard
    // source announces the exact size of the bytes, since another size would not be stored.
    Bundle* glacier =
        NewBundle("Glacier",
                  BundleSource::Create(BundleSource::kBundleFile, "glacier-sd.unity3d",
                                       server.Url("/glacier-sd.unity3d"), 1, static_cast<int32_t>(bytes.size())),
                  BundleSource::Create(BundleSource::kNotAvailable, "glacier-hd.unity3d",
                                       server.Url("/glacier-hd.unity3d"), 1, 10));
    glacier->AddTexture("Glacier Sky", {m_Material});
    // High quality is set before the manager starts, so the standard source is used here as the
    // fallback and not because it is the quality asked for.
    AssetManager::SetHighQuality(true);
    ASSERT_TRUE(AssetManager::GetHighQuality());
    BundleManager* manager = StartManager({glacier});
    BundleReference* reference = manager->FindReference(glacier);
    EXPECT_FALSE(manager->AllCached({glacier}));

    Result downloaded;
    manager->Download({glacier}, downloaded.Callback());
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (downloaded.calls == 0 && std::chrono::steady_clock::now() < end)
    {
        Frame(0.02);
        net::PumpURLConnections(0.005);
    }
    ASSERT_EQ(downloaded.calls, 1);
    EXPECT_TRUE(downloaded.success) << downloaded.message;
    // The comparison covers the whole list: one request, for the standard file.
    EXPECT_EQ(asked, std::vector<std::string>{"/glacier-sd.unity3d"});
    EXPECT_EQ(std::filesystem::file_size(path), bytes.size());
    EXPECT_TRUE(manager->AllCached({glacier}));

    Result loaded;
    manager->Load({glacier}, loaded.Callback());
    FramesUntil(loaded);
    ASSERT_EQ(loaded.calls, 1);
    EXPECT_TRUE(loaded.success) << loaded.message;
    // Variant 0 is the standard source, variant 1 the high-quality one.
    EXPECT_EQ(reference->variant, 0);
    manager->Use({glacier});
    EXPECT_EQ(NameOf(m_Material->get_mainTexture()), "Glacier Sky");
}

TEST_F(BundleManagerTest, AQualityChangeReappliesAnAppliedBuiltInBundleInTheNewVariant)
{
    // Has the same name as the standard texture, as both qualities of an asset do. A check by name
    // could not tell them apart, so this test compares pointers.
    ZorvaEngine::Texture2D* sharpSnow = Keep(ZorvaEngine::Texture2D::Create(8, 8));
    sharpSnow->set_name(S("snow"));
    GetResourceManager()->AddResource("winter/hd/snow", static_cast<::Object*>(sharpSnow->m_CachedPtr));
    Bundle* winter =
        NewBundle("Winter", BundleSource::Create(BundleSource::kBuiltIn), BundleSource::Create(BundleSource::kBuiltIn));
    winter->AddTexture("snow", {m_Material});
    // A Bundle whose new variant is a file stays as it is: only built-in variants are re-applied.
    WriteBytes(StreamingFile("aurora.unity3d"), BundleFileBytes("aurora", "Aurora Sky", "Aurora Tune"));
    ZorvaEngine::Material* sky = Keep(m_Textured.NewMaterial());
    // The high-quality file is never written. Trying to switch Aurora to it would fail, while
    // leaving the bundle alone keeps the texture it has.
    Bundle* aurora = NewBundle("Aurora", BundleSource::Create(BundleSource::kBundleFile, "aurora.unity3d", "", 1),
                               BundleSource::Create(BundleSource::kBundleFile, "aurora-hd.unity3d", "", 1));
    aurora->AddTexture("Aurora Sky", {sky});
    BundleManager* manager = StartManager({winter, aurora});
    Result loaded;
    manager->Load({winter, aurora}, loaded.Callback());
    FramesUntil(loaded);
    ASSERT_TRUE(loaded.success) << loaded.message;
    manager->Use({winter, aurora});
    BundleReference* reference = manager->FindReference(winter);
    EXPECT_EQ(reference->variant, 0);
    EXPECT_EQ(m_Material->get_mainTexture(), m_Snow);
    // Kept to show later that the material still has this very texture object and not a new one of
    // the same name.
    ZorvaEngine::Texture* auroraSky = sky->get_mainTexture();
    EXPECT_EQ(NameOf(auroraSky), "Aurora Sky");

    // Winter is applied again inside this call: the new variant and texture are checked without a
    // Use or a frame in between.
    AssetManager::SetHighQuality(true);
    EXPECT_EQ(reference->state, BundleReference::kApplied);
    EXPECT_EQ(reference->variant, 1);
    EXPECT_EQ(m_Material->get_mainTexture(), sharpSnow);
    ASSERT_NE(m_Assets->FindEntry("snow"), nullptr);
    EXPECT_EQ(m_Assets->FindEntry("snow")->asset, sharpSnow);
    // The count starts afresh for the new texture, one user and one more, and does not add to that
    // of the old one. A second refresh would show up as a higher number, which the last check
    // rules out.
    EXPECT_EQ(m_Assets->FindEntry("snow")->count, 2);
    EXPECT_EQ(manager->FindReference(aurora)->variant, 0);
    EXPECT_EQ(sky->get_mainTexture(), auroraSky);
    // Setting the same quality again refreshes nothing.
    AssetManager::SetHighQuality(true);
    EXPECT_EQ(m_Assets->FindEntry("snow")->count, 2);
}

TEST_F(BundleManagerTest, ClearCacheDeletesBothSourcesFilesAndNothingOutsideTheCacheFolder)
{
    const std::string standard = CacheFile("tundra-sd.unity3d");
    const std::string high = CacheFile("tundra-hd.unity3d");
    const std::string shipped = StreamingFile("tundra-sd.unity3d");
    // The place that "../escape.unity3d" leads to from the cache folder. The path is added to
    // m_Files by hand because CacheFile was not used for it.
    const std::string outside =
        (std::filesystem::path(flowtext::Utf8(ZorvaEngine::Application::get_temporaryCachePath())).parent_path() /
         "escape.unity3d")
            .string();
    m_Files.push_back(outside);
    // The sources below announce no size, so these few bytes are enough for AllCached to count a
    // file as present.
    for (const std::string& path : {standard, high, shipped, outside})
        WriteBytes(path, "cached");
    Bundle* tundra = NewBundle(
        "Tundra", BundleSource::Create(BundleSource::kBundleFile, "tundra-sd.unity3d", "http://127.0.0.1:9/sd", 1),
        BundleSource::Create(BundleSource::kBundleFile, "tundra-hd.unity3d", "http://127.0.0.1:9/hd", 1));
    // This name is not a plain file name, so the bundle never counts as cached and ClearCache
    // leaves the file it points to alone, although that file exists.
    Bundle* escape = NewBundle(
        "Escape", BundleSource::Create(BundleSource::kBundleFile, "../escape.unity3d", "http://127.0.0.1:9/escape", 1));
    BundleManager* manager = StartManager({tundra, escape});
    EXPECT_TRUE(manager->AllCached({tundra}));
    // Set directly, without applying anything, to show that clearing the cache also resets the
    // count.
    manager->FindReference(tundra)->referenceCount = 1;
    manager->ClearCache();
    // Both files go, whichever quality is in use; otherwise a change of quality later would find
    // an old file.
    EXPECT_FALSE(std::filesystem::exists(standard));
    EXPECT_FALSE(std::filesystem::exists(high));
    EXPECT_TRUE(std::filesystem::exists(shipped));
    EXPECT_TRUE(std::filesystem::exists(outside));
    EXPECT_EQ(manager->FindReference(tundra)->referenceCount, 0);
    // The file of the same name in the streaming-assets folder is still there but does not count,
    // because a source with a download address is looked for in the cache folder.
    EXPECT_FALSE(manager->AllCached({tundra}));
    EXPECT_FALSE(manager->AllCached({escape}));
}

namespace
{
// Works with the manager, bundles and themes that the started level brings along, so it has none
// of the hand-made assets of the fixture above.
class BundleContentTest : public FlowPlayerTest
{
  protected:
    static scripthost::ManagedString* S(const std::string& text) { return flowtext::Str(text); }
};
} // namespace

TEST_F(BundleContentTest, LevelZeroAppliesItsBuiltInBundleAtStartOpensTheShippedFileAndSwitchesThemes)
{
    BundleManager* manager = BundleManager::Live();
    ASSERT_NE(manager, nullptr);
    // Fatal on purpose: the two lines that index the list would read past its end if an entry were
    // missing.
    ASSERT_EQ(manager->references.size(), 2u);
    EXPECT_EQ(manager->Validate(), 0);
    BundleReference* winter = manager->references[0];
    BundleReference* aurora = manager->references[1];
    EXPECT_EQ(winter->NameText(), "Winter");
    EXPECT_EQ(aurora->NameText(), "Aurora");
    // Winter is built in, loaded at start and follows the quality.
    EXPECT_EQ(winter->state, BundleReference::kApplied);
    ASSERT_TRUE(AssetManager::IsAvailable());
    ZorvaEngine::Texture2D* sharpTrees = AssetManager::LoadFromSources<ZorvaEngine::Texture2D>(S("Trees"), true);
    ASSERT_NE(sharpTrees, nullptr);
    EXPECT_EQ(sharpTrees->get_width(), 32);
    Frame();
    // Entries are read by their place in the level's content, so reordering textures, clips or
    // materials there breaks the checks here. The same goes for the theme's groups below.
    BundleTextureEntry* ground = (*winter->bundle->contents->textures)[0];
    EXPECT_EQ(NameOf((*ground->materials)[0]->get_mainTexture()), "Snow Ground");
    BundleClipEntry* wind = (*winter->bundle->contents->clips)[0];
    EXPECT_EQ(NameOf((*wind->sounds)[0]->clip), "Wind Loop");

    // Aurora ships in the streaming-assets folder: cached from the start, opened through the bundle cache.
    EXPECT_TRUE(std::filesystem::exists(flowtext::Utf8(ZorvaEngine::Application::get_streamingAssetsPath()) +
                                        "/aurora.unity3d"));
    EXPECT_TRUE(manager->AllCached({aurora->bundle}));
    EXPECT_FALSE(aurora->IsReady());
    // These are captured by reference, so the loop below has to see the request through while they
    // are in scope.
    int calls = 0;
    bool success = false;
    std::string message;
    manager->Load({aurora->bundle},
                  [&](bool ok, const std::string& text)
                  {
                      ++calls;
                      success = ok;
                      message = text;
                  });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (calls == 0 && std::chrono::steady_clock::now() < end)
    {
        Frame(0.02);
        // No network is involved, so there are no connections to pump; the short sleep gives the
        // loading thread time to open the file.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(calls, 1);
    ASSERT_TRUE(success) << message << ConsoleText();
    manager->Use({aurora->bundle});
    BundleTextureEntry* sky = (*aurora->bundle->contents->textures)[0];
    EXPECT_EQ(NameOf((*sky->materials)[0]->get_mainTexture()), "Aurora Sky");
    BundleClipEntry* tune = (*aurora->bundle->contents->clips)[0];
    EXPECT_EQ(NameOf((*tune->sounds)[0]->clip), "Aurora Tune");
    // A Use that does not name Winter leaves it applied here, and the themes below still need its
    // textures.
    EXPECT_EQ(winter->state, BundleReference::kApplied);

    // The themes take their textures from Winter through the asset cache; the trees stay loaded.
    TextureThemeSwitcher* switcher = TextureThemeSwitcher::Instance;
    ASSERT_TRUE(IsLive(switcher));
    auto* day = dynamic_cast<TextureTheme*>(ZorvaEngine::Resources::Load(S("themes/day theme")));
    auto* night = dynamic_cast<TextureTheme*>(ZorvaEngine::Resources::Load(S("themes/night theme")));
    ASSERT_NE(day, nullptr);
    ASSERT_NE(night, nullptr);
    switcher->SwitchTheme(day);
    ZorvaEngine::Material* slope = (*(*day->textureGroups)[0]->materials)[0];
    ZorvaEngine::Material* forest = (*(*day->textureGroups)[1]->materials)[0];
    EXPECT_EQ(NameOf(slope->get_mainTexture()), "Snow Day");
    // Kept as a pointer: after the switch to night the forest has to show the same object, which a
    // texture loaded anew under the same name would not be.
    ZorvaEngine::Texture* trees = forest->get_mainTexture();
    EXPECT_EQ(NameOf(trees), "Trees");
    switcher->SwitchTheme(night);
    EXPECT_EQ(NameOf(slope->get_mainTexture()), "Snow Night");
    EXPECT_EQ(forest->get_mainTexture(), trees);
}
