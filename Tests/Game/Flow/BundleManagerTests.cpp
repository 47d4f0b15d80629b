// The bundle manager in the started player: built-in Bundles applied from the resources (one clip per
// frame, no voice lines on small devices) and un-applied by their last release, requests with their
// failures and merges, downloads from a loopback server into the temporary-cache folder, and Validate.

#include "Classes/iPhoneWWW.h"
#include "Game/Flow/AssetManager.h"
#include "Game/Flow/BundleCoroutines.h"
#include "Game/Flow/BundleManager.h"
#include "Game/Flow/GameConstants.h"
#include "Platform/Network/URLConnection.h"
#include "Runtime/Serialize/Bundles/WWW.h"
#include "Runtime/Serialize/ResourceManager.h"
#include "Tests/Game/Flow/FlowTestSupport.h"
#include "Tests/Game/Flow/TexturedMaterial.h"
#include "Tests/Support/LoopbackHTTPServer.h"

#include <filesystem>
#include <fstream>

namespace
{
using BundleList = BundleManager::BundleList;

struct Result
{
    int calls = 0;
    bool success = false;
    std::string message;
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

class BundleManagerTest : public FlowPlayerTest
{
  protected:
    void SetUp() override
    {
        FlowPlayerTest::SetUp();
        if (HasFatalFailure())
            return;
        m_Assets = NewBehaviour<AssetManager>("Assets");
        ASSERT_TRUE(IsLive(m_Assets));
        m_Snow = Keep(ZorvaEngine::Texture2D::Create(4, 4));
        m_Snow->set_name(S("snow"));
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
        for (const std::string& path : m_Files)
            std::filesystem::remove(path);
        for (scripthost::GCHandle handle : m_Kept)
            scripthost::Heap::FreeHandle(handle);
        FlowPlayerTest::TearDown();
    }
    template <class T> T* Keep(T* object)
    {
        m_Kept.push_back(scripthost::Heap::NewHandle(object));
        return object;
    }
    static scripthost::ManagedString* S(const std::string& text) { return flowtext::Str(text); }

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
        object->SetActive(false);
        auto* manager = object->AddComponent<BundleManager>();
        manager->bundles =
            scripthost::NewArrayOf<Bundle*>(&scripthost::ClassOf<Bundle>(), static_cast<int32_t>(list.size()));
        int32_t i = 0;
        for (Bundle* bundle : list)
            (*manager->bundles)[i++] = bundle;
        object->SetActive(true);
        return manager;
    }
    std::string CacheFile(const std::string& name)
    {
        const std::string path = flowtext::Utf8(ZorvaEngine::Application::get_temporaryCachePath()) + "/" + name;
        m_Files.push_back(path);
        std::filesystem::remove(path);
        return path;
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
    EXPECT_EQ(loaded.calls, 1);
    EXPECT_TRUE(loaded.success);
    EXPECT_EQ(reference->state, BundleReference::kLoaded);
    EXPECT_TRUE(reference->IsReady());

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
    ASSERT_NE(m_Assets->FindEntry("wind"), nullptr);
    EXPECT_EQ(m_Assets->FindEntry("wind")->owner, reference);

    // A third reference does not count beyond two: two releases un-apply.
    reference->AddReference(manager);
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
    BundleReference::s_SystemMemoryOverride = 256;
    Bundle* winter = WinterBundle();
    BundleManager* manager = StartManager({winter});
    manager->Load({winter}, nullptr);
    manager->Use({winter});
    RunFor(0.5);
    EXPECT_EQ(NameOf(m_Gust->clip), "wind");
    EXPECT_EQ(m_Cheer->clip, nullptr);
}

TEST_F(BundleManagerTest, UseOfABundleNotReadyLogsAndAppliesTheOthers)
{
    Bundle* winter = WinterBundle();
    Bundle* shipped = NewBundle("Shipped", BundleSource::Create(BundleSource::kBundleFile, "shipped.unity3d"));
    // Both sources missing: the item completes at once, so the queue goes on, and the Bundle is never ready.
    Bundle* absent = NewBundle("Absent", BundleSource::Create(BundleSource::kNotAvailable));
    BundleManager* manager = StartManager({winter, shipped, absent});
    Result loaded;
    manager->Load({absent, winter}, loaded.Callback());
    EXPECT_EQ(loaded.calls, 1);
    EXPECT_TRUE(loaded.success);
    manager->Use({shipped, absent, winter});
    EXPECT_TRUE(ConsoleHas("The bundle Shipped is not ready"));
    EXPECT_TRUE(ConsoleHas("The bundle Absent is not ready"));
    EXPECT_EQ(manager->FindReference(winter)->state, BundleReference::kApplied);

    // Use of a smaller set releases what was marked in use.
    manager->MarkInUse({winter});
    manager->Use({});
    EXPECT_EQ(manager->FindReference(winter)->state, BundleReference::kIdle);
    EXPECT_TRUE(manager->inUse.empty());
}

TEST_F(BundleManagerTest, ALoadOfAMissingDownloadFailsTheWholeMergedRequest)
{
    CacheFile("late.unity3d");
    Bundle* late = NewBundle(
        "Late", BundleSource::Create(BundleSource::kBundleFile, "late.unity3d", "http://127.0.0.1:9/late.unity3d"));
    Bundle* winter = WinterBundle();
    BundleManager* manager = StartManager({late, winter});
    EXPECT_FALSE(manager->AllCached({winter, late}));
    Result first;
    manager->state = BundleManager::kLoading; // as while another request runs
    manager->Load({late, winter}, first.Callback());
    EXPECT_TRUE(ConsoleHas("A bundle request is already running, in the state Loading"));
    for (Result* result : {&first})
    {
        EXPECT_EQ(result->calls, 1);
        EXPECT_FALSE(result->success);
        EXPECT_EQ(result->message, "The bundle Late is not downloaded");
    }
    EXPECT_EQ(manager->state, BundleManager::kIdle);
    EXPECT_TRUE(manager->queue.empty());
    EXPECT_EQ(manager->FindReference(late)->state, BundleReference::kIdle);
}

TEST_F(BundleManagerTest, DownloadsFromTheLoopbackServerIntoTheCacheFolder)
{
    // As the shell wires the player: this platform's downloads.
    const PlatformDownloadFactory previous = GetPlatformDownloadFactory();
    SetPlatformDownloadFactory(&CreateiPhoneWWW);
    struct Restore
    {
        PlatformDownloadFactory factory;
        ~Restore() { SetPlatformDownloadFactory(factory); }
    } restore{previous};
    const std::string body(3000, 'b');
    LoopbackHTTPServer server(
        [&](const LoopbackRequest& request, size_t)
        {
            if (request.target == "/short.unity3d")
                return std::string("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n0123456789");
            if (request.target == "/missing.unity3d")
                return std::string("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
            return "HTTP/1.1 200 OK\r\nContent-Length: 3000\r\n\r\n" + body.substr(0, 1000) +
                   LoopbackHTTPServer::kPause + body.substr(1000);
        });
    const std::string path = CacheFile("winter.unity3d");
    const std::string shortPath = CacheFile("short.unity3d");
    CacheFile("missing.unity3d");
    Bundle* winter = NewBundle("Winter", BundleSource::Create(BundleSource::kBundleFile, "winter.unity3d",
                                                              server.Url("/winter.unity3d"), 1, 3000));
    Bundle* truncated = NewBundle(
        "Short", BundleSource::Create(BundleSource::kBundleFile, "short.unity3d", server.Url("/short.unity3d"), 1, 20));
    Bundle* missing = NewBundle("Missing", BundleSource::Create(BundleSource::kBundleFile, "missing.unity3d",
                                                                server.Url("/missing.unity3d"), 1, 20));
    BundleManager* manager = StartManager({winter, truncated, missing});
    BundleReference* reference = manager->FindReference(winter);

    Result result;
    manager->Download({winter}, result.Callback());
    EXPECT_EQ(manager->CurrentDownload(), reference);
    EXPECT_EQ(reference->state, BundleReference::kDownloading);
    EXPECT_EQ(reference->downloadSize, 3000);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (result.calls == 0 && std::chrono::steady_clock::now() < end)
    {
        Frame(0.02);
        EXPECT_GE(reference->downloaded, 0);
        EXPECT_LE(reference->downloaded, 3000);
        if (result.calls == 0)
            EXPECT_FALSE(std::filesystem::exists(path));
        net::PumpURLConnections(0.005);
    }
    ASSERT_EQ(result.calls, 1);
    EXPECT_TRUE(result.success) << result.message;
    EXPECT_EQ(reference->downloaded, 3000);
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
    EXPECT_TRUE(ConsoleHas("Could not store the bundle Short"));
    EXPECT_TRUE(ConsoleHas("Could not download the bundle Missing"));
    EXPECT_FALSE(std::filesystem::exists(shortPath));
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
    LoopbackHTTPServer server(
        [](const LoopbackRequest&, size_t)
        { return std::string("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\n") + LoopbackHTTPServer::kPause + "abcd"; });
    const std::string path = CacheFile("slow.unity3d");
    Bundle* slow = NewBundle(
        "Slow", BundleSource::Create(BundleSource::kBundleFile, "slow.unity3d", server.Url("/slow.unity3d"), 1, 4));
    BundleManager* manager = StartManager({slow});
    Result result;
    manager->Download({slow}, result.Callback());
    manager->CancelDownload();
    EXPECT_EQ(result.calls, 1);
    EXPECT_FALSE(result.success);
    RunFor(0.5);
    EXPECT_EQ(manager->FindReference(slow)->state, BundleReference::kIdle);
    EXPECT_EQ(result.calls, 1);
    EXPECT_FALSE(std::filesystem::exists(path));
    manager->CancelDownload();
    EXPECT_TRUE(ConsoleHas("There is no download to cancel, the state is Idle"));
}

TEST_F(BundleManagerTest, ValidateNamesAMaterialOfTwoBundlesAndKeepsTheFirstOwner)
{
    Bundle* winter = WinterBundle();
    Bundle* spring = NewBundle("Spring", BundleSource::Create(BundleSource::kBuiltIn));
    spring->AddTexture("grass", {m_Material});
    BundleManager* manager = StartManager({winter, spring, winter});
    EXPECT_EQ(manager->Validate(), 2);
    EXPECT_TRUE(ConsoleHas("The bundle Winter is listed twice"));
    EXPECT_TRUE(ConsoleHas("The texture entry grass: the material " + NameOf(m_Material) +
                           " belongs to the bundles Winter and Spring"));
}

TEST_F(BundleManagerTest, APredicateTreatsADestroyedObjectAsNullAndSeesLaterCaptures)
{
    ZorvaEngine::Material* target = m_Material;
    const auto matches = SameEngineObject<ZorvaEngine::Material>(target);
    EXPECT_TRUE(matches(m_Material));
    ZorvaEngine::Material* other = Keep(ZorvaEngine::Material::Create(m_Material));
    target = other;
    EXPECT_FALSE(matches(m_Material));
    EXPECT_TRUE(matches(other));
    ZorvaEngine::Object::DestroyImmediate(other);
    target = nullptr;
    EXPECT_TRUE(matches(other));
}
