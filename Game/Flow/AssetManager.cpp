/*
 * Loads textures and other assets through one cache that counts users, and switches loaded
 * materials and the atlas between the normal and the high-resolution variant. LoadAssetOfClass
 * answers from the cache or goes on through LoadOfClass to LoadFromSourcesOfClass, which asks the
 * bundle references in order. The cache and the sources belong to the live instance that Awake
 * publishes, so loading, counting and reporting do nothing before Awake and after OnDestroy.
 * Loading and Release use the path as the cache key, while Register and unloading use the asset's
 * own name, so a user is counted down correctly only where the two are the same text.
 */
#include "Game/Flow/AssetManager.h"

#include "Game/Flow/BundleManager.h"
#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameConstants.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"

#include <algorithm>
#include <cstdio>

// Set by Awake and cleared by OnDestroy. The static methods read it through Live(), because the
// pointer alone does not tell whether the engine object still exists.
AssetManager* AssetManager::Instance = nullptr;

namespace
{
constexpr int32_t kHighQualityMinScreenSide = 800;
constexpr int32_t kHighQualityMinMemoryMB = 256;

// A null or destroyed object gives the empty string, so callers can compare or sort names without
// a check of their own.
std::string NameOf(ZorvaEngine::Object* object)
{
    return flowtext::IsLive(object) ? flowtext::Utf8(object->get_name()) : std::string();
}

// Only for messages: the text "null" takes the place of a class name when there is no object or
// class to ask.
std::string ClassNameOf(const scripthost::ManagedObject* object)
{
    return object != nullptr && object->GetClass() != nullptr ? object->GetClass()->name : std::string("null");
}

bool EndsWith(const std::string& text, const std::string& suffix)
{
    // The length test has to come first: the sizes are unsigned, so for a text shorter than the
    // suffix the subtraction would wrap round to a huge position and compare would throw.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The material must be live, as it is used unchecked; a shader that is null or destroyed answers
// false.
bool IsDualTextureMaterial(ZorvaEngine::Material* material)
{
    ZorvaEngine::Shader* shader = material->get_shader();
    return flowtext::IsLive(shader) && EndsWith(NameOf(shader), GameConstants::kDualTextureShaderSuffix);
}

scripthost::ManagedString* QualityKey()
{
    return flowtext::Str(GameConstants::kQualityPreferenceKey);
}
} // namespace

void ReferencedAsset::DeclareScriptMembers(scripthost::ClassBuilder<ReferencedAsset>& c)
{
    c.Field<&ReferencedAsset::asset>("asset").Field<&ReferencedAsset::owner>("owner").Field<&ReferencedAsset::count>(
        "count");
}

AssetManager* AssetManager::Live()
{
    return flowtext::IsLive(Instance) ? Instance : nullptr;
}

bool AssetManager::IsAvailable()
{
    return Live() != nullptr;
}

bool AssetManager::IsHighQualityDevice()
{
    return IsHighQualityDevice(ZorvaEngine::Screen::get_width(), ZorvaEngine::Screen::get_height(),
                               ZorvaEngine::SystemInfo::get_systemMemorySize());
}

bool AssetManager::IsHighQualityDevice(int32_t screenWidth, int32_t screenHeight, int32_t systemMemoryMB)
{
    // Both comparisons are strict and the shorter side decides, whichever way the screen is
    // turned. With 1024 MB, 1280 x 800 gives min 800 and is refused, while 1920 x 1080 gives 1080
    // and passes; exactly 256 MB is refused at any size.
    return std::min(screenWidth, screenHeight) > kHighQualityMinScreenSide && systemMemoryMB > kHighQualityMinMemoryMB;
}

bool AssetManager::GetHighQuality()
{
    // Only a stored 1 means high; any other number reads as normal. This needs no live manager, as
    // the choice lives in the preferences and not in the instance.
    return ZorvaEngine::PlayerPrefs::GetInt(QualityKey()) == 1;
}

void AssetManager::SetHighQuality(bool on)
{
    if (on == GetHighQuality())
        return;
    // Stored before it is applied, so that whatever loads through LoadOfClass during the switch
    // already reads the new choice. The choice is kept even when no manager is live to apply it.
    ZorvaEngine::PlayerPrefs::SetInt(QualityKey(), on ? 1 : 0);
    if (AssetManager* manager = Live())
        manager->ApplyQuality(on);
    if (BundleManager* bundles = BundleManager::Live())
        bundles->RefreshQuality();
}

ZorvaEngine::Object* AssetManager::LoadAssetOfClass(scripthost::ManagedString* path, const scripthost::HostClass* klass)
{
    AssetManager* manager = Live();
    if (manager == nullptr || flowtext::IsNullOrEmpty(path))
        return nullptr;
    const std::string name = flowtext::Utf8(path);
    // A hit never asks for the quality: the caller gets the variant the entry holds, which
    // ApplyQuality exchanges when the choice changes.
    if (ReferencedAsset* entry = manager->FindEntry(name))
    {
        // Derived classes pass as well, so an asset cached as a subclass can be asked for by its
        // base. A mismatch leaves the count alone, so a caller that got null has nothing to
        // release.
        if (entry->asset != nullptr && entry->asset->GetClass()->IsSubclassOf(klass, true))
        {
            ++entry->count;
            return entry->asset;
        }
        ZorvaEngine::Debug::LogError("The asset " + name + " is cached as " + ClassNameOf(entry->asset) + ", not as " +
                                     klass->name);
        return nullptr;
    }
    ZorvaEngine::Object* asset = LoadOfClass(path, klass);
    if (asset == nullptr)
    {
        // The failure is not cached: the next request for this name searches the sources again,
        // which lets a source added later supply it.
        ZorvaEngine::Debug::LogWarning("The asset " + name + " was not found");
        return nullptr;
    }
    // The loading caller is the first user, hence the count of 1. The owner stays null until
    // Register names one, and the report then prints the no-owner name.
    auto* entry = scripthost::Heap::New<ReferencedAsset>(&scripthost::ClassOf<ReferencedAsset>());
    entry->asset = asset;
    entry->count = 1;
    manager->cache[name] = entry;
    return asset;
}

// Goes round the cache: nothing is counted, so the caller must not pair this with a release. With
// high quality on, a name without a high-resolution variant still loads through the second search.
ZorvaEngine::Object* AssetManager::LoadOfClass(scripthost::ManagedString* path, const scripthost::HostClass* klass)
{
    if (GetHighQuality())
        if (ZorvaEngine::Object* hiRes = LoadFromSourcesOfClass(path, klass, true))
            return hiRes;
    return LoadFromSourcesOfClass(path, klass, false);
}

ZorvaEngine::Object* AssetManager::LoadFromSourcesOfClass(scripthost::ManagedString* path,
                                                          const scripthost::HostClass* klass, bool hiRes)
{
    AssetManager* manager = Live();
    if (manager == nullptr)
        return nullptr;
    // Sources added earlier win when several hold the same name. Null sources are skipped here
    // because AddAssetSource stores what it is given.
    for (BundleReference* source : manager->assetSources)
        if (source != nullptr)
            if (ZorvaEngine::Object* asset = source->LoadForQuality(path, klass, hiRes))
                return asset;
    return nullptr;
}

void AssetManager::RemoveEntry(const std::string& name, bool unload)
{
    auto found = cache.find(name);
    if (found == cache.end())
        return;
    // Taken out before the erase, which invalidates the iterator. The entry leaves the cache
    // before the asset is unloaded, so no lookup can find an entry whose asset has just gone.
    ZorvaEngine::Object* asset = found->second->asset;
    cache.erase(found);
    if (unload && flowtext::IsLive(asset))
        ZorvaEngine::Resources::UnloadAsset(asset);
}

void AssetManager::UnloadAssetOfClass(ZorvaEngine::Object* asset, const scripthost::HostClass* klass)
{
    AssetManager* manager = Live();
    if (manager == nullptr || !flowtext::IsLive(asset))
        return;
    const std::string name = NameOf(asset);
    // Found by name and not by pointer, so the caller's texture need not be the very object the
    // entry holds. Null and destroyed assets have already returned above, before any count is
    // touched.
    ReferencedAsset* entry = manager->FindEntry(name);
    if (entry == nullptr)
    {
        ZorvaEngine::Resources::UnloadAsset(asset);
        return;
    }
    if (entry->asset == nullptr || !entry->asset->GetClass()->IsSubclassOf(klass, true))
    {
        ZorvaEngine::Debug::LogError("The asset " + name + " is cached as " + ClassNameOf(entry->asset) + ", not as " +
                                     klass->name);
        return;
    }
    // Two loads of one name give a count of 2: the first unload leaves 1 and keeps the asset, the
    // second reaches 0 and removes the entry with it.
    if (--entry->count <= 0)
        manager->RemoveEntry(name, true);
}

// Gives back several users at once by path, without a class check. With 5 users, releasing 3
// leaves 2 and the asset stays; releasing 5 or more unloads it. A name that is not cached is
// ignored here, whereas UnloadAssetOfClass unloads such an asset.
void AssetManager::Release(scripthost::ManagedString* path, int32_t users)
{
    AssetManager* manager = Live();
    if (manager == nullptr || path == nullptr)
        return;
    const std::string name = flowtext::Utf8(path);
    ReferencedAsset* entry = manager->FindEntry(name);
    if (entry == nullptr)
        return;
    entry->count -= users;
    if (entry->count <= 0)
        manager->RemoveEntry(name, true);
}

// Enters an asset that was loaded elsewhere, with the bundle reference that owns it. An existing
// entry keeps its asset and adds the users, so 2 users and a Register of 3 make 5; the latest
// owner replaces the earlier one.
void AssetManager::Register(ZorvaEngine::Object* asset, BundleReference* owner, int32_t users)
{
    AssetManager* manager = Live();
    if (manager == nullptr || !flowtext::IsLive(asset))
        return;
    const std::string name = NameOf(asset);
    ReferencedAsset* entry = manager->FindEntry(name);
    if (entry == nullptr)
    {
        // A new entry starts with a count of 0, so the addition below gives exactly the users
        // passed in.
        entry = scripthost::Heap::New<ReferencedAsset>(&scripthost::ClassOf<ReferencedAsset>());
        entry->asset = asset;
        manager->cache[name] = entry;
    }
    entry->count += users;
    entry->owner = owner;
}

// The order of the calls is the search order. Without a live manager the source is dropped and not
// remembered, so sources must be added after Awake.
void AssetManager::AddAssetSource(BundleReference* source)
{
    if (AssetManager* manager = Live())
        manager->assetSources.push_back(source);
}

// Edits the renderer's shared material itself and then assigns that same material to the renderer.
void AssetManager::SetRendererTexture(ZorvaEngine::Renderer* renderer, scripthost::ManagedString* name)
{
    if (!flowtext::IsLive(renderer))
        return;
    ZorvaEngine::Material* material = renderer->get_sharedMaterial();
    if (!flowtext::IsLive(material))
        return;
    SetMaterialTexture(material, name);
    renderer->set_material(material);
}

void AssetManager::SetMaterialTexture(ZorvaEngine::Material* material, scripthost::ManagedString* name)
{
    if (!flowtext::IsLive(material))
        return;
    ZorvaEngine::Texture* old = material->get_mainTexture();
    // The same name means no unload and no load, so setting a texture repeatedly leaves its user
    // count unchanged.
    if (flowtext::IsLive(old) && NameOf(old) == flowtext::Utf8(name))
        return;
    const bool dual = IsDualTextureMaterial(material);
    scripthost::ManagedString* second = flowtext::Str(GameConstants::kSecondTextureProperty);
    if (flowtext::IsLive(old))
    {
        // The old texture is released before the new one is loaded, so the two need not be in
        // memory together when this was its last user. A main texture that is not a Texture2D
        // casts to null, which UnloadAsset ignores.
        UnloadAsset<ZorvaEngine::Texture2D>(dynamic_cast<ZorvaEngine::Texture2D*>(old));
        if (dual)
            if (ZorvaEngine::Texture* oldSecond = material->GetTexture(second); flowtext::IsLive(oldSecond))
                UnloadAsset<ZorvaEngine::Texture2D>(dynamic_cast<ZorvaEngine::Texture2D*>(oldSecond));
    }
    // A name that cannot be loaded gives null, and the material is then left without a main
    // texture.
    material->set_mainTexture(LoadAsset<ZorvaEngine::Texture2D>(name));
    if (dual)
        material->SetTexture(second, LoadAsset<ZorvaEngine::Texture2D>(flowtext::Str(
                                         flowtext::Utf8(name) + GameConstants::kSecondTextureNameSuffix)));
}

// The shared material is passed on unchecked, as ReleaseMaterialTexture returns on one that is not
// live.
void AssetManager::ReleaseRendererTexture(ZorvaEngine::Renderer* renderer)
{
    if (flowtext::IsLive(renderer))
        ReleaseMaterialTexture(renderer->get_sharedMaterial());
}

void AssetManager::ReleaseMaterialTexture(ZorvaEngine::Material* material)
{
    if (!flowtext::IsLive(material))
        return;
    ZorvaEngine::Texture* texture = material->get_mainTexture();
    if (flowtext::IsLive(texture))
        UnloadAsset<ZorvaEngine::Texture2D>(dynamic_cast<ZorvaEngine::Texture2D*>(texture));
    // Cleared so that a second release finds no texture and cannot take away another user's count.
    material->set_mainTexture(nullptr);
}

std::string AssetManager::LogMemoryReport()
{
    AssetManager* manager = Live();
    if (manager == nullptr)
        return std::string();
    std::vector<std::pair<std::string, ReferencedAsset*>> entries;
    for (const auto& [name, entry] : manager->cache)
        entries.emplace_back(NameOf(entry->asset), entry);
    // Sorted by the asset's own name, not the cache key. Destroyed assets have an empty name and
    // so come first; the stable sort keeps entries of equal name in key order.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string report;
    int64_t totalKB = 0;
    for (const auto& [assetName, entry] : entries)
    {
        const bool gone = !flowtext::IsLive(entry->asset);
        // Whole kilobytes, rounded down per asset before they are summed: two assets of 1535 bytes
        // count 1 KB each and add 2 KB to the total. A destroyed asset is not measured and counts
        // 0.
        const int32_t sizeKB = gone ? 0 : ZorvaEngine::Profiler::GetRuntimeMemorySize(entry->asset) / 1024;
        totalKB += sizeKB;
        const std::string owner = entry->owner != nullptr && entry->owner->bundleName != nullptr
                                      ? flowtext::Utf8(entry->owner->bundleName)
                                      : GameConstants::kNoOwnerBundleName;
        char line[512];
        // The temporary strings behind the c_str() calls live until this whole statement ends, so
        // snprintf can still read them. It writes at most 511 characters of a line.
        std::snprintf(line, sizeof(line), "%s %s %s users %d %s%d KB\n", owner.c_str(),
                      ClassNameOf(entry->asset).c_str(), assetName.c_str(), entry->count,
                      gone ? (std::string(GameConstants::kGoneAssetMarker) + " ").c_str() : "", sizeKB);
        report += line;
    }
    report += "Total " + std::to_string(totalKB) + " KB";
    ZorvaEngine::Debug::Log(report);
    return report;
}

void AssetManager::ApplyQuality(bool high)
{
    ZorvaEngine::ManagedArray* materials =
        ZorvaEngine::Resources::FindObjectsOfTypeAll(ZorvaEngine::TypeOf<ZorvaEngine::Material>());
    // Only this local variable holds the array, and the loop below creates strings and loads
    // assets, so the array is rooted for the length of the method.
    scripthost::RootScope keep(reinterpret_cast<scripthost::ManagedObject* const*>(&materials));
    scripthost::ManagedString* mainTexture = flowtext::Str(ZorvaEngine::kMainTexturePropertyName);
    const int32_t count = materials != nullptr ? materials->GetLength() : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        auto* material = dynamic_cast<ZorvaEngine::Material*>(materials->At<scripthost::ManagedObject*>(i));
        if (!flowtext::IsLive(material) || !material->HasProperty(mainTexture))
            continue;
        ZorvaEngine::Texture* current = material->get_mainTexture();
        if (!flowtext::IsLive(current))
            continue;
        const std::string name = NameOf(current);
        // Asks for the wanted variant only, without LoadOfClass's fallback, and counts no user. A
        // name that has no such variant keeps the texture it shows now.
        auto* replacement = LoadFromSources<ZorvaEngine::Texture2D>(flowtext::Str(name), high);
        if (replacement == nullptr)
            continue;
        // The entry keeps its count and takes over the new texture, so the users counted before
        // the switch still release it by name. The comparison keeps a texture loaded when the
        // sources answer with the one already cached.
        if (ReferencedAsset* entry = FindEntry(name))
        {
            if (entry->asset != replacement && flowtext::IsLive(entry->asset))
                ZorvaEngine::Resources::UnloadAsset(entry->asset);
            entry->asset = replacement;
        }
        material->set_mainTexture(replacement);
    }
    SwitchAtlas(high);
    // Comes last: only after the materials and the atlas have let go of their former textures can
    // those count as unused.
    ZorvaEngine::Resources::UnloadUnusedAssets();
}

void AssetManager::SwitchAtlas(bool high)
{
    if (!flowtext::IsLive(referenceAtlas))
        return;
    // The limit is inclusive: a device with a maximum of 4096 gets the high-resolution atlas, one
    // with 2048 gets the normal atlas even when high is true.
    const bool useHigh = high && ZorvaEngine::SystemInfo::get_maxTextureSize() >= kHighResolutionAtlasTextureSize;
    scripthost::ManagedString* path = useHigh ? hiResAtlasPath : atlasPath;
    ZorvaEngine::Object* loaded = flowtext::IsNullOrEmpty(path) ? nullptr : ZorvaEngine::Resources::Load(path);
    auto* atlas = dynamic_cast<Toolkit::UISpriteAtlas*>(loaded);
    // The path may lead to the atlas itself or to a prefab that carries it as a component. For a
    // prefab the cast above gave null, and the component is used instead.
    if (auto* prefab = dynamic_cast<ZorvaEngine::GameObject*>(loaded); prefab != nullptr && flowtext::IsLive(prefab))
        atlas = prefab->GetComponent<Toolkit::UISpriteAtlas>();
    if (!flowtext::IsLive(atlas))
    {
        ZorvaEngine::Debug::LogWarning("The atlas " + flowtext::Utf8(path) + " was not found");
        return;
    }
    referenceAtlas->SetRedirect(atlas);
}

ReferencedAsset* AssetManager::FindEntry(const std::string& name)
{
    // Uses find and not the index operator, which would insert a null entry for an unknown name;
    // the report and RemoveEntry read through the entries unchecked.
    auto found = cache.find(name);
    return found != cache.end() ? found->second : nullptr;
}

// Settles the stored choice before it is used. A device below the limits is set to 0 whatever was
// stored; a capable one keeps the user's choice, including a stored 0; without a stored choice the
// device decides. Only the preference is written, and no texture is switched here.
void AssetManager::Awake()
{
    Instance = this;
    scripthost::ManagedString* key = QualityKey();
    if (ZorvaEngine::PlayerPrefs::HasKey(key))
    {
        if (!IsHighQualityDevice())
            ZorvaEngine::PlayerPrefs::SetInt(key, 0);
    }
    else
        ZorvaEngine::PlayerPrefs::SetInt(key, IsHighQualityDevice() ? 1 : 0);
}

void AssetManager::OnDestroy()
{
    // The comparison matters when a newer manager has already run Awake: destroying the older one
    // must not clear the newer one's pointer.
    if (Instance == this)
        Instance = nullptr;
}

// The vector and the map are not among the fields declared to the script host, so their objects
// are reported here. A new container of managed objects in this class needs its own loop.
void AssetManager::TraceExtraReferences(scripthost::Tracer& tracer)
{
    for (BundleReference* source : assetSources)
        tracer.Mark(source);
    for (const auto& [name, entry] : cache)
        tracer.Mark(entry);
}

void AssetManager::DeclareScriptMembers(scripthost::ClassBuilder<AssetManager>& c)
{
    // IsHighQualityDevice has two overloads, so the cast is needed to pick the one without
    // parameters.
    c.Field<&AssetManager::Instance>("Instance", scripthost::kFieldPrivate)
        .Field<&AssetManager::referenceAtlas>("referenceAtlas")
        .Field<&AssetManager::hiResAtlasPath>("hiResAtlasPath")
        .Field<&AssetManager::atlasPath>("atlasPath")
        .Method<&AssetManager::IsAvailable>("IsAvailable")
        .Method<static_cast<bool (*)()>(&AssetManager::IsHighQualityDevice)>("IsHighQualityDevice")
        .Method<&AssetManager::GetHighQuality>("GetHighQuality")
        .Method<&AssetManager::SetHighQuality>("SetHighQuality")
        .Method<&AssetManager::Awake>("Awake")
        .Method<&AssetManager::OnDestroy>("OnDestroy");
}

// Holds one user of the cache at a time: the old texture is given back before the new one is
// taken. An empty name loads nothing, so it empties a slot that held a named texture.
void TextureSlot::Set(scripthost::ManagedString* name)
{
    if (flowtext::IsLive(texture) && NameOf(texture) == flowtext::Utf8(name))
        return;
    if (flowtext::IsLive(texture))
        AssetManager::UnloadAsset<ZorvaEngine::Texture2D>(texture);
    texture = AssetManager::LoadAsset<ZorvaEngine::Texture2D>(name);
}

void TextureSlot::DeclareScriptMembers(scripthost::ClassBuilder<TextureSlot>& c)
{
    c.Field<&TextureSlot::texture>("texture").Method<&TextureSlot::Set>("Set");
}

void DeclareAssetManagerScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<ReferencedAsset>();
    m.Class<AssetManager>();
    m.Class<TextureSlot>();
}
