#pragma once
// BundleReference: the reference-counted handle of one Bundle. It downloads the Bundle's file into the
// temporary-cache folder, opens it through the engine's bundle cache (or takes the built-in resources),
// applies it (textures on its Materials, clips on its Sounds) and un-applies it with its last release. It is
// also an asset source of the quality settings: the Bundle's assets in the resources, by quality variant.

#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Bundle;
class BundleManager;
class BundlePlatformDescriptor;
class BundleSource;
namespace ZorvaEngine
{
class MonoBehaviour;
}

class BundleReference : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(BundleReference, scripthost::ManagedObject, "", "BundleReference")
  public:
    enum State : int32_t
    {
        kIdle = 0,
        kDownloading = 1,
        kOpening = 2,
        kLoaded = 3,
        kApplied = 4,
    };
    // (reference, success, message); cleared before it is called.
    using Callback = std::function<void(BundleReference*, bool, const std::string&)>;

    // The Bundle's name (its object name), the first folder of its assets in the resources.
    scripthost::ManagedString* bundleName = nullptr;
    Bundle* bundle = nullptr;
    BundlePlatformDescriptor* descriptor = nullptr;
    std::vector<ZorvaEngine::Object*> loadedAssets;
    ZorvaEngine::AssetBundle* assetBundle = nullptr;
    Callback callback;
    int32_t state = kIdle;
    int32_t variant = 0;
    int32_t downloaded = 0;
    int32_t downloadSize = 0;
    bool cancelRequested = false;
    int32_t referenceCount = 0;

    // A quality-settings source only, without a Bundle (the asset cache's own tests).
    static BundleReference* Create(scripthost::ManagedString* bundleName);
    // The handle of the Bundle's descriptor for this platform, or null when it has none.
    static BundleReference* Create(Bundle* bundle);

    void Download(Callback done);
    void Load(Callback done);
    void Cancel();
    void AddReference(ZorvaEngine::MonoBehaviour* owner);
    void Release();
    void Refresh(ZorvaEngine::MonoBehaviour* owner);
    bool IsCached();
    bool IsReady();
    bool IsApplied() const { return state == kApplied; }
    Bundle* GetBundle() const { return bundle; }
    int32_t GetDownloaded() const { return downloaded; }
    int32_t GetDownloadSize() const { return downloadSize; }
    void ClearCache();

    // The variant the quality settings ask for: 1 with high quality, else 0.
    static int32_t VariantInUse();
    // The source of a variant; the high-quality one falls back to the standard one when not available.
    BundleSource* SourceOf(int32_t variantWanted);
    // Temporary-cache folder / file name, streaming-assets folder / file name; empty for a file name that
    // is not a plain one.
    static std::string CachePath(BundleSource* source);
    static std::string StreamingPath(BundleSource* source);
    std::string NameText() const;

    // The asset of that name and class in the standard or high-quality variant, from the resources under
    // the bundle's name and the variant's folder; null when there is none.
    ZorvaEngine::Object* LoadForQuality(scripthost::ManagedString* assetName, const scripthost::HostClass* klass,
                                        bool hiRes);
    // Apply steps' loads: registered with the asset cache (this reference owning it, `users` users) and
    // kept in `loadedAssets`; a missing asset logs an error and answers null.
    ZorvaEngine::Object* LoadFromBundleFile(scripthost::ManagedString* assetName, const scripthost::HostClass* klass,
                                            int32_t users);
    ZorvaEngine::Object* LoadFromResources(scripthost::ManagedString* assetName, const scripthost::HostClass* klass,
                                           int32_t users);

    // Completion of the running download or open.
    void Complete(bool success, const std::string& message);
    // The running bundle manager to start a download or an open on; none (the item failed and was completed) when
    // the file has no plain name or no manager runs.
    BundleManager* ManagerToStartOn(bool hasPlainFileName);
    void ApplyFromBundleFile();
    void Unapply();

    // Answers the system memory in MB the resource apply sees (tests set a device; 0 = the real one).
    static int32_t s_SystemMemoryOverride;

    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<BundleReference>& c);

  private:
    void StartDownload(int32_t variantWanted);
    void StartOpen(int32_t variantWanted);
    void StartResourceApply(ZorvaEngine::MonoBehaviour* owner);
};
