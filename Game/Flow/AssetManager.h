#pragma once
// AssetManager: the scene singleton that decides and applies the texture quality (normal or high) and keeps
// the reference-counted cache of assets loaded by path. High quality needs a large screen and more than
// 256 MB of memory; the user's choice is stored in the player preferences. Switching the quality gives every
// loaded material the main texture of the new variant. All game code that loads textures or other assets by
// name goes through the cache, so an asset is unloaded when its last user releases it: each LoadAsset pairs
// with one release.

#include "Game/Flow/BundleReference.h"
#include "Game/UI/Toolkit/Widgets/UISpriteAtlas.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// AssetManager/ReferencedAsset: one cached asset with its users.
class ReferencedAsset : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(ReferencedAsset, scripthost::ManagedObject, "", "AssetManager/ReferencedAsset")
  public:
    ZorvaEngine::Object* asset = nullptr;
    BundleReference* owner = nullptr;
    int32_t count = 0;
    static void DeclareScriptMembers(scripthost::ClassBuilder<ReferencedAsset>& c);
};

class AssetManager : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(AssetManager, ZorvaEngine::MonoBehaviour, "", "AssetManager")
  public:
    static AssetManager* Instance;

    // Serialized: the atlas the interface's widgets draw from, whose redirect follows the quality, and the
    // resource paths of the high-resolution and the normal atlas it redirects to.
    Toolkit::UISpriteAtlas* referenceAtlas = nullptr;
    scripthost::ManagedString* hiResAtlasPath = nullptr;
    scripthost::ManagedString* atlasPath = nullptr;

    static bool IsAvailable();
    // min(screen width, height) > 800 pixels and system memory > 256 MB.
    static bool IsHighQualityDevice();
    static bool IsHighQualityDevice(int32_t screenWidth, int32_t screenHeight, int32_t systemMemoryMB);
    static bool GetHighQuality();
    // Stores and applies a changed choice; the current value changes nothing.
    static void SetHighQuality(bool on);

    template <class T> static T* LoadAsset(scripthost::ManagedString* path)
    {
        return dynamic_cast<T*>(LoadAssetOfClass(path, &scripthost::ClassOf<T>()));
    }
    template <class T> static T* Load(scripthost::ManagedString* path)
    {
        return dynamic_cast<T*>(LoadOfClass(path, &scripthost::ClassOf<T>()));
    }
    template <class T> static T* LoadFromSources(scripthost::ManagedString* path, bool hiRes)
    {
        return dynamic_cast<T*>(LoadFromSourcesOfClass(path, &scripthost::ClassOf<T>(), hiRes));
    }
    template <class T> static void UnloadAsset(T* asset) { UnloadAssetOfClass(asset, &scripthost::ClassOf<T>()); }

    // Null without an instance or for an empty path. A cached entry of the class gets one more user; one of
    // another class is an error (null); else the asset is loaded and cached with one user, or a warning.
    static ZorvaEngine::Object* LoadAssetOfClass(scripthost::ManagedString* path, const scripthost::HostClass* klass);
    // The high-resolution variant first when the quality is high, then the normal one.
    static ZorvaEngine::Object* LoadOfClass(scripthost::ManagedString* path, const scripthost::HostClass* klass);
    // The first answer of the asset sources, in order.
    static ZorvaEngine::Object* LoadFromSourcesOfClass(scripthost::ManagedString* path,
                                                       const scripthost::HostClass* klass, bool hiRes);
    // One user less of the asset's entry (unloaded with the last); an uncached asset is unloaded at once.
    static void UnloadAssetOfClass(ZorvaEngine::Object* asset, const scripthost::HostClass* klass);
    static void Release(scripthost::ManagedString* path, int32_t users);
    static void Register(ZorvaEngine::Object* asset, BundleReference* owner, int32_t users);
    static void AddAssetSource(BundleReference* source);

    static void SetRendererTexture(ZorvaEngine::Renderer* renderer, scripthost::ManagedString* name);
    static void SetMaterialTexture(ZorvaEngine::Material* material, scripthost::ManagedString* name);
    static void ReleaseRendererTexture(ZorvaEngine::Renderer* renderer);
    static void ReleaseMaterialTexture(ZorvaEngine::Material* material);
    // The cache, sorted by asset name, with sizes in KB, written to the log as one message; also answered.
    static std::string LogMemoryReport();

    // Gives every loaded material with a main texture the texture of that name in the new variant, then
    // redirects the reference atlas to the atlas of the quality (SwitchAtlas).
    void ApplyQuality(bool high);
    // The high-resolution atlas when high and the device takes textures of kHighResolutionAtlasTextureSize;
    // else the normal one, loaded from the resources and made the reference atlas's redirect. Nothing
    // without a reference atlas; an atlas that does not load leaves the redirect as it is (a warning).
    void SwitchAtlas(bool high);
    static constexpr int32_t kHighResolutionAtlasTextureSize = 4096;

    // The entry of a name, or null (tests and the report).
    ReferencedAsset* FindEntry(const std::string& name);
    int32_t GetEntryCount() const { return static_cast<int32_t>(cache.size()); }

    void Awake();
    void OnDestroy();
    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<AssetManager>& c);

  private:
    static AssetManager* Live();
    void RemoveEntry(const std::string& name, bool unload);

    std::vector<BundleReference*> assetSources;
    std::map<std::string, ReferencedAsset*> cache;
};

// TextureSlot: a holder of one cached texture that keeps it while the name stays and swaps it otherwise.
class TextureSlot : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(TextureSlot, scripthost::ManagedObject, "", "TextureSlot")
  public:
    ZorvaEngine::Texture2D* texture = nullptr;
    void Set(scripthost::ManagedString* name);
    static void DeclareScriptMembers(scripthost::ClassBuilder<TextureSlot>& c);
};

void DeclareAssetManagerScriptClasses(scripthost::ModuleBuilder& m);
