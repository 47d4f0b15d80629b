// The cached bundle download through the player loop and the bundle cache, with file:// downloads of a
// bundle archive written by the test.

#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/ZorvaEngineScriptModule.h"
#include "Runtime/Serialize/Bundles/BundleCacheFolders.h"
#include "Runtime/Serialize/Bundles/BundleCacheManager.h"
#include "Runtime/Serialize/Bundles/Loading/AssetBundle.h"
#include "Runtime/Serialize/Bundles/Loading/WWWCached.h"
#include "Runtime/Serialize/Bundles/WebArchive.h"
#include "Runtime/Serialize/Player/LevelIntegration.h"
#include "Runtime/Serialize/Player/LevelLoading.h"
#include "Runtime/Serialize/Player/PlayerInitialization.h"
#include "Runtime/Serialize/Player/PlayerLoop.h"
#include "Runtime/Serialize/Player/PlayerServices.h"
#include "Tests/Serialize/Bundles/BundleFileBuilder.h"
#include "Tests/Serialize/Bundles/WebArchiveBuilder.h"
#include "Tests/Support/ConsoleCapture.h"
#include "Tests/Support/FedDownload.h"
#include "Tests/Support/PlayerDataFolderTest.h"
#include "Tests/Support/RuntimeTestEnvironment.h"
#include "Tests/Support/ScriptModuleFolder.h"
#include "Tests/Support/TestBundleFolders.h"
#include "Tests/Support/TestDataFolder.h"
#include "Tools/ContentBuilder/ContentBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{
std::vector<std::string> g_CachedDownloadReports;

void OnCachedDownloadLog(const char* message, const char*, LogType)
{
    if (IsNetworkTimeReport(message))
        return;
    g_CachedDownloadReports.emplace_back(message);
}

class CachedBundleDownloadTest : public PlayerDataFolderTest
{
  protected:
    void SetUp() override
    {
        MakeDataFolder("zorva-cached-downloads");
        if (HasFatalFailure())
            return;
        const std::string& data = m_Data;
        downloadtest::InstallFedDownloads();
        RegisterZorvaEngineScriptModule();
        InstallScriptInterfaceInternalCalls();
        ASSERT_TRUE(StartScriptHostOn(data + "/Managed"));
        ASSERT_TRUE(PlayerInitEngineNoGraphics(data.c_str(), m_Bundle.c_str()));
        ASSERT_TRUE(PlayerInitEngineGraphics());
        LoadFirstLevel();
        m_Started = true;
        g_CachedDownloadReports.clear();
        SetLogCallback(&OnCachedDownloadLog, false);
        GetCurrentBundleCache().WaitForScan();
        m_Console.clear();
    }

    void TearDown() override
    {
        SetLogCallback(nullptr, false);
        if (m_Started)
        {
            EXPECT_TRUE(ShutdownPlayer(true, true));
        }
        GetPlayerShellServices() = PlayerShellServices();
        SetPlatformDownloadFactory(nullptr);
        RemoveDataFolder();
    }

    // A bundle archive of one text asset at "assets/note.txt", written to a file; its file:// address.
    std::string WriteArchiveFile(const std::string& name, const std::string& text, size_t cutTo = 0)
    {
        AssetBundle* bundle = new (kMemBaseObject) AssetBundle(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(bundle);
        bundle->Reset();
        bundle->m_RuntimeCompatibility = 1;
        TextAsset* asset =
            static_cast<TextAsset*>(Object::Produce(TextAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        asset->Reset();
        asset->SetName(text.c_str());
        asset->SetScriptText(text.c_str());
        AssetInfo info;
        info.preloadIndex = 0;
        info.preloadSize = 1;
        info.asset = PPtr<Object>(asset);
        bundle->m_PreloadTable.push_back(PPtr<Object>(asset));
        bundle->m_Container.Insert("assets/note.txt", info);
        const std::vector<std::pair<Object*, int32_t>> objects = {{bundle, 1}, {asset, 2}};
        const std::vector<uint8_t> file = WriteBundleFileBytes(objects);
        DestroySingleObject(asset);
        DestroySingleObject(bundle);
        std::vector<uint8_t> archive = BuildWebArchive({{"CAB-" + name, file}}, WebArchiveBuildOptions());
        if (cutTo != 0)
            archive.resize(cutTo);
        const std::string path = m_Bundle + "/" + name + ".unity3d";
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(archive.data()), std::streamsize(archive.size()));
        return "file://" + path;
    }

    // Player frames until the condition holds (bounded).
    static bool RunFramesUntil(const std::function<bool()>& done, int frames = 3000)
    {
        for (int frame = 0; frame < frames; ++frame)
        {
            if (done())
                return true;
            if (!PlayerLoop())
                return false;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return done();
    }

    static std::string NoteText(AssetBundle& bundle)
    {
        ScriptingObjectPtr object =
            bundle.Load("assets/note.txt", GetMonoManager().ClassIDToScriptingClass(TextAsset::kClassID));
        if (object == nullptr)
            return "<none>";
        const TextAsset* asset =
            dynamic_cast<TextAsset*>(Object::FindLiveObject(GetScriptingWrapperInstanceID(object)));
        return asset != nullptr ? asset->GetScriptText().c_str() : "<not a text asset>";
    }

    size_t ConsoleCount(const std::string& line) const
    {
        return size_t(std::count(m_Console.begin(), m_Console.end(), line + "\n"));
    }

    bool m_Started = false;
};
} // namespace

TEST_F(CachedBundleDownloadTest, AMissIsDownloadedStoredAndLoadedBackFromTheCacheThenServedFromIt)
{
    const std::string address = WriteArchiveFile("stored", "kept");
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        m_Console.clear();
        auto* download = CreateWWWCached(address.c_str(), 3, 0);
        EXPECT_EQ(download->GetType(), kWWWTypeCached);
        ASSERT_TRUE(RunFramesUntil([&] { return download->IsDone(); }));
        EXPECT_EQ(download->GetError(), "");
        EXPECT_FLOAT_EQ(download->GetProgress(), 1.0f);
        AssetBundle* bundle = ExtractAssetBundle(download);
        ASSERT_NE(bundle, nullptr);
        EXPECT_EQ(NoteText(*bundle), "kept");
        EXPECT_EQ(ConsoleCount("starting www download: " + address), round == 0 ? 1u : 0u);
        EXPECT_EQ(ConsoleCount("loading from cache: " + address), round == 0 ? 1u : 0u);
        g_CachedDownloadReports.clear();
        EXPECT_EQ(download->GetData(), nullptr);
        EXPECT_EQ(download->GetSize(), 0u);
        ASSERT_EQ(g_CachedDownloadReports.size(), 2u);
        EXPECT_EQ(g_CachedDownloadReports[0], "WWWCached data can only be accessed using the assetBundle property!");
        download->Release();
        UnloadAssetBundleFiles(bundle, true);
    }
}

TEST_F(CachedBundleDownloadTest, ADownloadTheCacheCannotStoreGivesItsBundleFromTheDownloadedData)
{
    const std::string address = WriteArchiveFile("unstored", "direct");
    GetCurrentBundleCache().SetMaximumBytes(0);
    auto* download = CreateWWWCached(address.c_str(), 1, 0);
    ASSERT_TRUE(RunFramesUntil([&] { return download->IsDone(); }));
    EXPECT_EQ(download->GetError(), "");
    ASSERT_NE(download->GetDownload(), nullptr);
    EXPECT_FALSE(download->GetDownload()->IsWritingToCache());
    AssetBundle* bundle = ExtractAssetBundle(download);
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(NoteText(*bundle), "direct");
    EXPECT_EQ(ConsoleCount("starting www download: " + address), 1u);
    EXPECT_EQ(ConsoleCount("loading from cache: " + address), 0u);
    download->Release();
    GetCurrentBundleCache().SetMaximumBytes(kBundleCacheUnlimitedBytes);
}

TEST_F(CachedBundleDownloadTest, AThreadPrioritySetBeforeTheDownloadStartsIsNotKept)
{
    const std::string address = WriteArchiveFile("priority", "p");
    auto* download = CreateWWWCached(address.c_str(), 1, 0);
    ASSERT_EQ(download->GetDownload(), nullptr); // still asking the cache
    download->SetThreadPriority(kLowPriority);
    ASSERT_TRUE(RunFramesUntil([&] { return download->IsDone() || download->GetDownload() != nullptr; }));
    EXPECT_EQ(download->GetDownload()->GetThreadPriority(), kNormalPriority);
    download->SetThreadPriority(kLowPriority);
    EXPECT_EQ(download->GetDownload()->GetThreadPriority(), kLowPriority);
    ASSERT_TRUE(RunFramesUntil([&] { return download->IsDone(); }));
    download->Release();
}

TEST_F(CachedBundleDownloadTest, ACacheStreamFailureAndAnEmptyReloadAreEachRetriedOnceAsAPlainDownload)
{
    // A cut archive: the caching stream fails with its own error, and the plain retry fails too.
    {
        const std::string address = WriteArchiveFile("cut", "cut", 200);
        auto* download = CreateWWWCached(address.c_str(), 1, 0);
        // The retry's download may be made where the released first one was, so a new download is told by
        // its address or by its cache flag.
        std::vector<bool> storedDownloads;
        WWW* seen = nullptr;
        bool done = RunFramesUntil(
            [&]
            {
                WWW* current = download->GetDownload();
                if (current != nullptr &&
                    (current != seen || storedDownloads.empty() || current->GetCacheFlag() != storedDownloads.back()))
                {
                    seen = current;
                    storedDownloads.push_back(current->GetCacheFlag());
                }
                return download->IsDone();
            });
        ASSERT_TRUE(done);
        EXPECT_EQ(storedDownloads, (std::vector<bool>{true, false}));
        EXPECT_EQ(ConsoleCount("starting www download: " + address), 2u);
        EXPECT_NE(download->GetError(), "");
        EXPECT_EQ(ExtractAssetBundle(download), nullptr);
        download->Release();
    }
    // The stored bundle's folder is gone before the reload: a plain download gives the bundle.
    {
        const std::string address = WriteArchiveFile("vanished", "again");
        m_Console.clear();
        auto* download = CreateWWWCached(address.c_str(), 1, 0);
        bool removed = false;
        ASSERT_TRUE(RunFramesUntil(
            [&]
            {
                WWW* current = download->GetDownload();
                if (!removed && current != nullptr && current->IsDone())
                {
                    EXPECT_TRUE(current->IsWritingToCache());
                    const core::string folder =
                        GetCurrentBundleCache().GetPath(GetBundleCacheFolderName(address.c_str(), 1), false);
                    std::filesystem::remove_all(folder.c_str());
                    removed = true;
                }
                return download->IsDone();
            }));
        EXPECT_TRUE(removed);
        EXPECT_EQ(download->GetError(), "");
        EXPECT_EQ(ConsoleCount("starting www download: " + address), 2u);
        EXPECT_EQ(ConsoleCount("loading from cache: " + address), 1u);
        ASSERT_NE(download->GetDownload(), nullptr);
        EXPECT_FALSE(download->GetDownload()->GetCacheFlag());
        AssetBundle* bundle = ExtractAssetBundle(download);
        ASSERT_NE(bundle, nullptr);
        EXPECT_EQ(NoteText(*bundle), "again");
        download->Release();
    }
}

TEST(CachedDownloadConsole, AddressesArePrintedWithoutUserAndPassword)
{
    struct Case
    {
        const char* address;
        const char* printed;
    };
    const Case cases[] = {
        {"http://user:secret@host:81/a/b?x=1#f", "http://host:81/a/b?x=1#f"},
        {"http://user@host/a", "http://host/a"},
        {"http://host/a@b", "http://host/a@b"},
        {"http://host?mail=a@b", "http://host?mail=a@b"},
        {"file:///tmp/x", "file:///tmp/x"},
        {"no scheme", "no scheme"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RemoveUrlCredentials(c.address), c.printed) << c.address;
}
