/*
 * Takes one Bundle from idle through download and open to applied, and puts its textures and clips
 * on Materials and Sounds. Download and Load pick a source by the quality setting, finish at once
 * if there is nothing to do, and otherwise start a coroutine on the manager that reports through
 * Complete. AddReference applies a loaded Bundle from the opened file or through the resources,
 * and Release undoes it when the count reaches 0. The state is then idle, so Load has to run again
 * first. Assets in use stay in loadedAssets, which keeps them marked for the collector.
 */
#include "Game/Flow/BundleReference.h"

#include "Game/Flow/AssetManager.h"
#include "Game/Flow/Bundle.h"
#include "Game/Flow/BundleCoroutines.h"
#include "Game/Flow/BundleManager.h"
#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameConstants.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/ScriptInterface/AudioAPI.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>

int32_t BundleReference::s_SystemMemoryOverride = 0;

namespace
{
// Indexed by state, so the order has to follow the state values and the bound in BundleStateText
// the length. A value outside, such as 7, is printed as a number.
const char* const kBundleStateNames[] = {"Idle", "Downloading", "Opening", "Loaded", "Applied"};

std::string BundleStateText(int32_t state)
{
    return state >= 0 && state < 5 ? kBundleStateNames[state] : std::to_string(state);
}

// An empty path answers false, which lets callers pass the result of CachePath unchecked; a folder
// does not count as a file.
bool BundleFileExists(const std::string& path)
{
    struct stat info
    {
    };
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The count given to AssetManager on loading and again in Unapply: two Sounds give 3, a null array
// 1. BundleApplyUsers computes the same for the coroutine.
int32_t BundleEntryUsers(scripthost::ManagedArray* array)
{
    return (array != nullptr ? array->GetLength() : 0) + 1;
}
} // namespace

BundleReference* BundleReference::Create(scripthost::ManagedString* bundleName)
{
    auto* reference = scripthost::Heap::New<BundleReference>(&scripthost::ClassOf<BundleReference>());
    reference->bundleName = bundleName;
    return reference;
}

BundleReference* BundleReference::Create(Bundle* bundle)
{
    if (!flowtext::IsLive(bundle))
        return nullptr;
    BundlePlatformDescriptor* descriptor = bundle->FindDescriptor();
    if (descriptor == nullptr)
        return nullptr;
    BundleReference* reference = Create(bundle->get_name());
    reference->bundle = bundle;
    reference->descriptor = descriptor;
    return reference;
}

std::string BundleReference::NameText() const
{
    return flowtext::Utf8(bundleName);
}

// Read from the setting at each call, so it can differ from variant, which holds what StartOpen or
// Refresh last chose.
int32_t BundleReference::VariantInUse()
{
    return AssetManager::GetHighQuality() ? 1 : 0;
}

// High quality falls back to standard when it is missing or marked as not available. The result
// can still be null or not available, so callers test it.
BundleSource* BundleReference::SourceOf(int32_t variantWanted)
{
    if (descriptor == nullptr)
        return nullptr;
    if (variantWanted == 1 && descriptor->highQuality != nullptr &&
        descriptor->highQuality->kind != BundleSource::kNotAvailable)
        return descriptor->highQuality;
    return descriptor->standard;
}

// Empty for a missing source or a name that IsPlainFileName rejects, and callers take empty as no
// path. The check comes before the name is joined to the folder.
std::string BundleReference::CachePath(BundleSource* source)
{
    if (source == nullptr || !BundleSource::IsPlainFileName(flowtext::Utf8(source->fileName)))
        return {};
    return flowtext::Utf8(ZorvaEngine::Application::get_temporaryCachePath()) + "/" + flowtext::Utf8(source->fileName);
}

std::string BundleReference::StreamingPath(BundleSource* source)
{
    if (source == nullptr || !BundleSource::IsPlainFileName(flowtext::Utf8(source->fileName)))
        return {};
    return flowtext::Utf8(ZorvaEngine::Application::get_streamingAssetsPath()) + "/" + flowtext::Utf8(source->fileName);
}

// Reports its failures through Complete, so on null the caller just returns and must not complete
// a second time.
BundleManager* BundleReference::ManagerToStartOn(bool hasPlainFileName)
{
    if (!hasPlainFileName)
    {
        ZorvaEngine::Debug::LogError("The bundle " + NameText() + " has no plain file name");
        state = kIdle;
        Complete(false, "The bundle " + NameText() + " has no plain file name");
        return nullptr;
    }
    BundleManager* manager = BundleManager::Live();
    if (manager == nullptr)
        Complete(false, "There is no bundle manager");
    return manager;
}

// Only an idle reference starts work. The other answers go to done directly and leave the stored
// callback alone, since it belongs to the request under way. Any state past the download counts as
// success.
void BundleReference::Download(Callback done)
{
    if (state == kDownloading)
    {
        if (done)
            done(this, false, "The bundle " + NameText() + " is downloading already");
        return;
    }
    if (state != kIdle)
    {
        if (done)
            done(this, true, "");
        return;
    }
    callback = std::move(done);
    cancelRequested = false;
    StartDownload(VariantInUse());
}

void BundleReference::StartDownload(int32_t variantWanted)
{
    BundleSource* source = SourceOf(variantWanted);
    if (source == nullptr || source->kind == BundleSource::kNotAvailable)
    {
        // Neither variant exists on this platform: nothing to fetch, so the request goes on.
        state = kIdle;
        Complete(true, "");
        return;
    }
    // Nothing to fetch for a built-in source, one without a URL, or a file already in the cache.
    // The presence of the file is enough, because WriteDownloadedFile gives it this name only
    // after a full write.
    if (source->kind == BundleSource::kBuiltIn || flowtext::IsNullOrEmpty(source->url) ||
        BundleFileExists(CachePath(source)))
    {
        state = kIdle;
        Complete(true, "");
        return;
    }
    BundleManager* manager = ManagerToStartOn(!CachePath(source).empty());
    if (manager == nullptr)
        return;
    auto* body = scripthost::Heap::New<BundleDownload>(&scripthost::ClassOf<BundleDownload>());
    // Until StartCoroutine takes the body, this local pointer is its only holder, so it is rooted
    // against a collection.
    scripthost::RootScope keep(reinterpret_cast<scripthost::ManagedObject* const*>(&body));
    body->reference = this;
    body->source = source;
    manager->StartCoroutine(body);
}

void BundleReference::Load(Callback done)
{
    if (state == kDownloading || state == kOpening)
    {
        if (done)
            done(this, false,
                 "The bundle " + NameText() + (state == kDownloading ? " is downloading" : " is being opened"));
        return;
    }
    if (state == kLoaded || state == kApplied)
    {
        if (done)
            done(this, true, "");
        return;
    }
    callback = std::move(done);
    cancelRequested = false;
    StartOpen(VariantInUse());
}

void BundleReference::StartOpen(int32_t variantWanted)
{
    BundleSource* source = SourceOf(variantWanted);
    // Records the variant really chosen: with high quality wanted but not available, SourceOf
    // gives the standard source and variant becomes 0. LoadFromResources reads it later.
    variant = source != nullptr && descriptor != nullptr && source == descriptor->highQuality ? 1 : 0;
    if (source == nullptr || source->kind == BundleSource::kNotAvailable)
    {
        state = kIdle;
        Complete(true, "");
        return;
    }
    if (source->kind == BundleSource::kBuiltIn)
    {
        // Loaded without an open file; AddReference then takes the route through the resources.
        state = kLoaded;
        Complete(true, "");
        return;
    }
    std::string path;
    // A source with a URL must have been downloaded before, since Load fetches nothing and fails
    // on a missing cache file. Without a URL the file is expected among the streaming assets, and
    // a missing one shows up as a failure of the open.
    if (!flowtext::IsNullOrEmpty(source->url))
    {
        path = CachePath(source);
        if (!BundleFileExists(path))
        {
            state = kIdle;
            Complete(false, "The bundle " + NameText() + " is not downloaded");
            return;
        }
    }
    else
        path = StreamingPath(source);
    BundleManager* manager = ManagerToStartOn(!path.empty());
    if (manager == nullptr)
        return;
    auto* body = scripthost::Heap::New<BundleOpen>(&scripthost::ClassOf<BundleOpen>());
    scripthost::RootScope keep(reinterpret_cast<scripthost::ManagedObject* const*>(&body));
    body->reference = this;
    body->source = source;
    body->address = flowtext::Str(std::string(GameConstants::kLocalFileUrlPrefix) + path);
    manager->StartCoroutine(body);
}

// The callback is moved out and cleared before it runs, as it may start a new request that stores
// its own. A second Complete finds none and does nothing, and BundleManager::ProcessNext relies on
// the empty member to tell that the item is done.
void BundleReference::Complete(bool success, const std::string& message)
{
    Callback done = std::move(callback);
    callback = nullptr;
    if (done)
        done(this, success, message);
}

void BundleReference::Cancel()
{
    switch (state)
    {
    case kDownloading:
    case kOpening:
        // Only a request to stop: BundleDownload reads the flag on its next step and returns the
        // state to idle, without a callback. Until then a new Download is refused.
        cancelRequested = true;
        break;
    case kLoaded:
        if (flowtext::IsLive(assetBundle))
            assetBundle->Unload(false);
        assetBundle = nullptr;
        state = kIdle;
        break;
    case kApplied:
        Release();
        break;
    default:
        break;
    }
}

// The count stops at 2: from 0, three calls give 1, 2, 2, and two releases then undo the apply. An
// apply through the resources is only started here, so clips may follow over later frames although
// the state is already kApplied.
void BundleReference::AddReference(ZorvaEngine::MonoBehaviour* owner)
{
    if (state == kLoaded)
    {
        if (flowtext::IsLive(assetBundle))
            ApplyFromBundleFile();
        else
            StartResourceApply(owner);
        referenceCount = std::min(referenceCount + 1, 2);
        state = kApplied;
    }
    else if (state == kApplied)
        referenceCount = std::min(referenceCount + 1, 2);
    else
        ZorvaEngine::Debug::LogError("Cannot reference the bundle " + NameText() + " in the state " +
                                     BundleStateText(state));
}

void BundleReference::Release()
{
    if (state != kApplied)
        return;
    // The floor matters after ClearCache, which sets the count to 0 while the Bundle may be
    // applied; the next release then undoes the apply.
    referenceCount = std::max(referenceCount - 1, 0);
    if (referenceCount > 0)
        return;
    Unapply();
    state = kIdle;
}

// Switches an applied Bundle to the other quality without touching state or count. Only a built-in
// source can switch here; a bundle file would first have to be opened.
void BundleReference::Refresh(ZorvaEngine::MonoBehaviour* owner)
{
    if (state != kApplied)
    {
        ZorvaEngine::Debug::LogError("Cannot refresh the bundle " + NameText() + " in the state " +
                                     BundleStateText(state));
        return;
    }
    const int32_t wanted = VariantInUse();
    if (wanted == variant)
        return;
    BundleSource* source = SourceOf(wanted);
    // False when SourceOf fell back: if high quality is wanted but not available, it returns the
    // standard source and the present assets stay.
    const bool ofWanted = source != nullptr && descriptor != nullptr &&
                          source == (wanted == 1 ? descriptor->highQuality : descriptor->standard);
    if (!ofWanted || source->kind != BundleSource::kBuiltIn)
        return;
    Unapply();
    variant = wanted;
    StartResourceApply(owner);
}

void BundleReference::StartResourceApply(ZorvaEngine::MonoBehaviour* owner)
{
    if (!flowtext::IsLive(owner))
        return;
    auto* body = scripthost::Heap::New<BundleApplyFromResources>(&scripthost::ClassOf<BundleApplyFromResources>());
    scripthost::RootScope keep(reinterpret_cast<scripthost::ManagedObject* const*>(&body));
    body->reference = this;
    owner->StartCoroutine(body);
}

bool BundleReference::IsCached()
{
    BundleSource* source = SourceOf(VariantInUse());
    if (source == nullptr)
        return false;
    if (source->kind == BundleSource::kBuiltIn)
        return true;
    if (source->kind != BundleSource::kBundleFile)
        return false;
    return flowtext::IsNullOrEmpty(source->url) || BundleFileExists(CachePath(source));
}

// Judged by the quality in use now. A built-in source is ready in any state, a bundle file only
// between open and apply.
bool BundleReference::IsReady()
{
    BundleSource* source = SourceOf(VariantInUse());
    if (source == nullptr)
        return false;
    return source->kind == BundleSource::kBuiltIn || (source->kind == BundleSource::kBundleFile && state == kLoaded);
}

// Deletes the files of both variants and leaves applied assets in place. A null source gives an
// empty path and is passed over.
void BundleReference::ClearCache()
{
    if (descriptor != nullptr)
        for (BundleSource* source : {descriptor->standard, descriptor->highQuality})
        {
            const std::string path = CachePath(source);
            if (BundleFileExists(path))
                std::remove(path.c_str());
        }
    referenceCount = 0;
}

// Builds a path of bundle name, quality folder and asset name. Misses return null without a log,
// so that LoadFromResources can try the standard folder before it reports anything.
ZorvaEngine::Object* BundleReference::LoadForQuality(scripthost::ManagedString* assetName,
                                                     const scripthost::HostClass* klass, bool hiRes)
{
    if (flowtext::IsNullOrEmpty(assetName) || flowtext::IsNullOrEmpty(bundleName) || klass == nullptr)
        return nullptr;
    const std::string path =
        flowtext::Utf8(bundleName) + "/" +
        (hiRes ? GameConstants::kHighQualityVariantPrefix : GameConstants::kStandardVariantPrefix) + "/" +
        flowtext::Utf8(assetName);
    ZorvaEngine::Object* asset = ZorvaEngine::Resources::Load(flowtext::Str(path), scripthost::GetTypeObject(klass));
    if (asset == nullptr || ZorvaEngine::Object::op_Equality(asset, nullptr))
        return nullptr;
    return asset;
}

ZorvaEngine::Object* BundleReference::LoadFromBundleFile(scripthost::ManagedString* assetName,
                                                         const scripthost::HostClass* klass, int32_t users)
{
    ZorvaEngine::Object* asset = nullptr;
    if (flowtext::IsLive(assetBundle) && !flowtext::IsNullOrEmpty(assetName))
        asset = assetBundle->Load(assetName, scripthost::GetTypeObject(klass));
    if (!flowtext::IsLive(asset))
    {
        ZorvaEngine::Debug::LogError("The asset " + flowtext::Utf8(assetName) + " is missing from the bundle file of " +
                                     NameText());
        return nullptr;
    }
    loadedAssets.push_back(asset);
    AssetManager::Register(asset, this, users);
    return asset;
}

ZorvaEngine::Object* BundleReference::LoadFromResources(scripthost::ManagedString* assetName,
                                                        const scripthost::HostClass* klass, int32_t users)
{
    ZorvaEngine::Object* asset = LoadForQuality(assetName, klass, variant == 1);
    // Only high quality has a second try: variant 1 looks in both folders, variant 0 in one.
    if (asset == nullptr && variant == 1)
        asset = LoadForQuality(assetName, klass, false);
    if (asset == nullptr)
    {
        ZorvaEngine::Debug::LogError("The asset " + flowtext::Utf8(assetName) + " of the bundle " + NameText() +
                                     " is missing");
        return nullptr;
    }
    loadedAssets.push_back(asset);
    AssetManager::Register(asset, this, users);
    return asset;
}

// Applies everything in one call, unlike the coroutine, and loads each entry once for all its
// users. The file can be closed at the end because Unload(false) leaves loaded assets alive.
void BundleReference::ApplyFromBundleFile()
{
    BundleContents* contents = bundle != nullptr ? bundle->contents : nullptr;
    if (contents != nullptr && contents->textures != nullptr)
        for (int32_t i = 0; i < contents->textures->GetLength(); ++i)
        {
            BundleTextureEntry* entry = (*contents->textures)[i];
            if (entry == nullptr)
                continue;
            auto* texture = dynamic_cast<ZorvaEngine::Texture*>(LoadFromBundleFile(
                entry->assetName, &scripthost::ClassOf<ZorvaEngine::Texture2D>(), BundleEntryUsers(entry->materials)));
            if (texture == nullptr || entry->materials == nullptr)
                continue;
            for (int32_t m = 0; m < entry->materials->GetLength(); ++m)
                if (ZorvaEngine::Material* material = (*entry->materials)[m]; flowtext::IsLive(material))
                    material->set_mainTexture(texture);
        }
    if (contents != nullptr && contents->clips != nullptr)
        for (int32_t i = 0; i < contents->clips->GetLength(); ++i)
        {
            BundleClipEntry* entry = (*contents->clips)[i];
            if (entry == nullptr)
                continue;
            auto* clip = dynamic_cast<ZorvaEngine::AudioClip*>(LoadFromBundleFile(
                entry->assetName, &scripthost::ClassOf<ZorvaEngine::AudioClip>(), BundleEntryUsers(entry->sounds)));
            if (clip == nullptr || entry->sounds == nullptr)
                continue;
            for (int32_t s = 0; s < entry->sounds->GetLength(); ++s)
                if (Sound* sound = (*entry->sounds)[s]; flowtext::IsLive(sound))
                    sound->clip = clip;
        }
    if (flowtext::IsLive(assetBundle))
        assetBundle->Unload(false);
    assetBundle = nullptr;
}

// Works from the entries and not from loadedAssets, with the same user counts as on loading.
void BundleReference::Unapply()
{
    BundleContents* contents = bundle != nullptr ? bundle->contents : nullptr;
    scripthost::ManagedString* secondProperty = flowtext::Str(GameConstants::kSecondTextureProperty);
    if (contents != nullptr && contents->textures != nullptr)
        for (int32_t i = 0; i < contents->textures->GetLength(); ++i)
        {
            BundleTextureEntry* entry = (*contents->textures)[i];
            if (entry == nullptr)
                continue;
            AssetManager::Release(entry->assetName, BundleEntryUsers(entry->materials));
            if (entry->materials != nullptr)
                for (int32_t m = 0; m < entry->materials->GetLength(); ++m)
                    if (ZorvaEngine::Material* material = (*entry->materials)[m]; flowtext::IsLive(material))
                    {
                        // Both slots are cleared, since it is not recorded which one the apply
                        // used; a Material may lack the second, hence HasProperty.
                        material->set_mainTexture(nullptr);
                        if (material->HasProperty(secondProperty))
                            material->SetTexture(secondProperty, nullptr);
                    }
        }
    if (contents != nullptr && contents->clips != nullptr)
        for (int32_t i = 0; i < contents->clips->GetLength(); ++i)
        {
            BundleClipEntry* entry = (*contents->clips)[i];
            if (entry == nullptr)
                continue;
            AssetManager::Release(entry->assetName, BundleEntryUsers(entry->sounds));
            if (entry->sounds != nullptr)
                for (int32_t s = 0; s < entry->sounds->GetLength(); ++s)
                    if (Sound* sound = (*entry->sounds)[s]; flowtext::IsLive(sound))
                        sound->clip = nullptr;
        }
    loadedAssets.clear();
}

void BundleReference::TraceExtraReferences(scripthost::Tracer& tracer)
{
    for (ZorvaEngine::Object* asset : loadedAssets)
        tracer.Mark(asset);
}

void BundleReference::DeclareScriptMembers(scripthost::ClassBuilder<BundleReference>& c)
{
    c.Field<&BundleReference::bundleName>("bundleName")
        .Field<&BundleReference::bundle>("bundle")
        .Field<&BundleReference::descriptor>("descriptor")
        .Field<&BundleReference::assetBundle>("assetBundle")
        .Field<&BundleReference::state>("state")
        .Field<&BundleReference::variant>("variant")
        .Field<&BundleReference::downloaded>("downloaded")
        .Field<&BundleReference::downloadSize>("downloadSize")
        .Field<&BundleReference::cancelRequested>("cancelRequested")
        .Field<&BundleReference::referenceCount>("referenceCount");
}
