// Loading a cached asset bundle of 1,000 small objects through AsyncCachedZorvaWebStream against the
// persistent manager opening the same serialized file from disk (the baseline, timed interleaved with each
// pass). Both passes end with the bundle object and its 1,000 assets loaded (the main asset's preload range
// covers them all). The cached pass runs the operation's two halves back to back on this thread (the
// loading thread's part, then the main thread's), so the loading queue's polling pauses are not counted; it
// adds reading and rewriting the bundle's "__info", renewing its cache entry and the name checks. Afterwards
// (untimed) the objects are destroyed and the file closed, so each pass starts cold in the manager.
//
// Counter "times_persistent_manager": cached pass time / baseline time (goal: at most 1.3).

#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Serialize/Bundles/BundleCacheManager.h"
#include "Runtime/Serialize/Bundles/Loading/AssetBundle.h"
#include "Runtime/Serialize/Bundles/Loading/AsyncCachedZorvaWebStream.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"
#include "Tests/Support/LinkedTestAsset.h"
#include "Tests/Support/TestBundleFolders.h"
#include "Tests/Support/TestClassRegistration.h"
#include "Tests/Support/TestDataFolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>

namespace
{
constexpr int kAssetCount = 1000;
constexpr const char* kAddress = "http://example.org/bench/objects.unity3d";
constexpr const char* kFileName = "CAB-bench-objects";

FileObjectRef EncodeSameFile(int32_t instanceID)
{
    return FileObjectRef{0, -instanceID};
}

struct CachedBundleData
{
    std::string folder;
    std::string filePath;
    TestBundleFolders folders;
};

// The bundle (path ID 1) lists assets 2 .. 1001 in its preload table, all in its main asset's range.
void WriteBundle(const std::string& path)
{
    SetPersistentPointerConversion(nullptr, &EncodeSameFile);
    SerializedFileWriter writer;
    AssetBundle* bundle = new (kMemBaseObject) AssetBundle(kMemBaseObject);
    Object::AssignNewInstanceID(bundle);
    for (int i = 0; i < kAssetCount; ++i)
    {
        LinkedTestAsset* asset = new (kMemBaseObject) LinkedTestAsset(kMemBaseObject);
        Object::AssignNewInstanceID(asset);
        asset->SetName("Asset");
        asset->m_Value = i;
        asset->m_Data.assign(4, 0.5f);
        writer.AddObject(i + 2, *asset, kReadWriteFromSerializedFile);
        DestroySingleObject(asset);
        PPtr<Object> reference;
        reference.SetInstanceID(-(i + 2));
        bundle->m_PreloadTable.push_back(reference);
    }
    bundle->m_MainAsset.preloadIndex = 0;
    bundle->m_MainAsset.preloadSize = kAssetCount;
    bundle->m_MainAsset.asset.SetInstanceID(-2);
    bundle->m_Container.Insert("assets/objects", bundle->m_MainAsset);
    writer.AddObject(1, *bundle, kReadWriteFromSerializedFile);
    DestroySingleObject(bundle);
    writer.WriteToFile(path.c_str());
    SetPersistentPointerConversion(nullptr, nullptr);
}

CachedBundleData& Data()
{
    static CachedBundleData data = []
    {
        CachedBundleData d;
        d.folder = MakeTestDataFolder("zorva-cached-bundle-bench");
        if (d.folder.empty())
            std::abort();
        d.folders.bundle = d.folder;
        SetApplicationFolderProvider(&d.folders);
        InitializeObjectModuleWithClasses({ClassRegistrationOf<EditorExtension>(), ClassRegistrationOf<NamedObject>(),
                                           ClassRegistrationOf<LinkedTestAsset>(), ClassRegistrationOf<AssetBundle>()});
        const core::string cacheFolder = GetCurrentBundleCache().GetPath(GetBundleCacheFolderName(kAddress, 0), true);
        if (cacheFolder.empty())
            std::abort();
        d.filePath = std::string(cacheFolder.c_str()) + "/" + kFileName;
        WriteBundle(d.filePath);
        WriteBundleInfo(cacheFolder, {kFileName}, int64_t(std::time(nullptr)));
        GetCurrentBundleCache().WaitForScan();
        CreatePathNamePersistentManager();
        std::atexit(
            []
            {
                DestroyPersistentManager();
                DestroyBundleCacheManager();
                SetApplicationFolderProvider(nullptr);
                RemoveTestDataFolder(Data().folder);
            });
        return d;
    }();
    return data;
}

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Untimed: the bundle and its assets leave and the file closes.
void UnloadBundle(AssetBundle* bundle)
{
    PersistentManager& manager = *GetPersistentManager();
    if (bundle == nullptr)
        std::abort();
    for (const PPtr<Object>& asset : bundle->m_PreloadTable)
        DestroyObjectByInstanceID(asset.GetInstanceID());
    bundle->ForgetMemberPaths();
    DestroySingleObject(bundle);
    manager.UnloadFile(kFileName);
}

void LoadCachedBundle(benchmark::State& state)
{
    const CachedBundleData& data = Data();
    PersistentManager& manager = *GetPersistentManager();
    double cachedSeconds = 0.0;
    double baselineSeconds = 0.0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        AsyncCachedZorvaWebStream* operation = new AsyncCachedZorvaWebStream(kAddress, 0, 0);
        operation->Perform();
        operation->IntegrateMainThread();
        AssetBundle* cached = operation->GetAssetBundle();
        if (cached == nullptr)
            std::abort();
        cached->LoadPreloadRange(cached->m_MainAsset);
        operation->Release();
        cachedSeconds += SecondsSince(start);
        state.PauseTiming();
        UnloadBundle(cached);

        start = std::chrono::steady_clock::now();
        manager.OpenExternalFile(kFileName, data.filePath.c_str());
        AssetBundle* opened =
            dynamic_cast<AssetBundle*>(ResolveInstanceID(manager.GetInstanceIDFromPath(kFileName, 1)));
        if (opened == nullptr)
            std::abort();
        opened->LoadPreloadRange(opened->m_MainAsset);
        baselineSeconds += SecondsSince(start);
        UnloadBundle(opened);
        state.ResumeTiming();
    }
    state.counters["times_persistent_manager"] = baselineSeconds > 0.0 ? cachedSeconds / baselineSeconds : 0.0;
}
BENCHMARK(LoadCachedBundle)->Unit(benchmark::kMicrosecond);
} // namespace
