/*
 * Works through a queue of Bundles one at a time, downloading or loading each through the
 * BundleReference that Awake made for it. Request fills the queue, ProcessNext starts the next
 * item, ItemDone receives its result and Finish gives the one outcome to the waiting callbacks.
 * The member current is set while an item is under way, so it tells whether a new request has to
 * start the queue or only joins it. Loading puts nothing on Materials or Sounds; Use does that
 * afterwards and releases what MarkInUse recorded before.
 */
#include "Game/Flow/BundleManager.h"

#include "Game/Flow/AssetManager.h"
#include "Game/Flow/BundleCoroutines.h"
#include "Game/Flow/FlowText.h"
#include "Runtime/ScriptInterface/Debug.h"

#include <algorithm>

BundleManager* BundleManager::Instance = nullptr;

namespace
{
const char* BundleModeText(int32_t mode)
{
    switch (mode)
    {
    case BundleManager::kIdle:
        return "Idle";
    case BundleManager::kDownloading:
        return "Downloading";
    case BundleManager::kLoading:
        return "Loading";
    default:
        return "?";
    }
}

// A null or destroyed object gives "null", so messages can also be built about Bundles that are
// gone.
std::string BundleObjectName(ZorvaEngine::Object* object)
{
    return flowtext::IsLive(object) ? flowtext::Utf8(object->get_name()) : std::string("null");
}
} // namespace

BundleManager* BundleManager::Live()
{
    return Instance != nullptr && flowtext::IsLive(Instance) ? Instance : nullptr;
}

void BundleManager::Awake()
{
    Instance = this;
    BundleList atStart;
    const int32_t count = bundles != nullptr ? bundles->GetLength() : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        Bundle* bundle = (*bundles)[i];
        // Null for a dead Bundle and for one without a descriptor. Such a Bundle gets no
        // reference, and a later request naming it logs an error.
        BundleReference* reference = BundleReference::Create(bundle);
        if (reference == nullptr)
            continue;
        references.push_back(reference);
        if (bundle->followsQuality)
            AssetManager::AddAssetSource(reference);
        if (bundle->loadAtStart)
            atStart.push_back(bundle);
    }
    // The completion closure of the load-at-start request: captures the manager and those Bundles.
    BundleManager* manager = this;
    // Comes after the loop, because the queue looks its Bundles up in references. The list is
    // captured by value, as the completion can come long after Awake has returned. An empty list
    // completes at once and runs Use with nothing.
    Load(atStart,
         [manager, atStart](bool ok, const std::string&)
         {
             if (ok)
                 manager->Use(atStart);
         });
    if (AssetManager::GetHighQuality())
        if (AssetManager* assets = AssetManager::Instance; assets != nullptr && flowtext::IsLive(assets))
            assets->ApplyQuality(true);
}

void BundleManager::OnDestroy()
{
    // A newer manager may have taken Instance over in its Awake; then it stays.
    if (Instance == this)
        Instance = nullptr;
}

void BundleManager::Download(const BundleList& list, Callback callback)
{
    Request(kDownloading, list, std::move(callback));
}

void BundleManager::Load(const BundleList& list, Callback callback)
{
    Request(kLoading, list, std::move(callback));
}

// Starts the queue or joins it. The state is one value for the whole queue and ProcessNext reads
// it for each item, so waiting items run in the mode of the latest request. The callback is stored
// before ProcessNext, which may finish everything inside this call.
void BundleManager::Request(int32_t mode, const BundleList& list, Callback callback)
{
    // Nothing to do counts as success and leaves a running request alone.
    if (list.empty())
    {
        if (callback)
            callback(true, "");
        return;
    }
    if (state != kIdle)
        ZorvaEngine::Debug::LogError(std::string("A bundle request is already running, in the state ") +
                                     BundleModeText(state));
    state = mode;
    queue.insert(queue.end(), list.begin(), list.end());
    if (callback)
        callbacks.push_back(std::move(callback));
    if (current == nullptr)
        ProcessNext();
}

// Takes items until one has to wait or the queue is empty. If A and B are cached and C needs a
// fetch, one download call passes A and B in the loop, starts C and returns with current set to
// it; ItemDone calls again later. A Bundle without a reference is logged and skipped, and does not
// make the request fail.
void BundleManager::ProcessNext()
{
    // A loop, not a recursion: items that complete at once go on with the next one here.
    while (current == nullptr)
    {
        if (queue.empty())
        {
            Finish(true, "");
            return;
        }
        Bundle* bundle = queue.front();
        queue.erase(queue.begin());
        BundleReference* reference = FindReference(bundle);
        if (reference == nullptr)
        {
            ZorvaEngine::Debug::LogError("There is no reference of the bundle " + BundleObjectName(bundle));
            continue;
        }
        current = reference;
        bool doneAtOnce = false;
        bool pending = true;
        BundleManager* manager = this;
        // Captures two locals by reference, so it must not outlive this call and is replaced by
        // later below. Only a success reported inside the call takes the short way. A failure goes
        // to ItemDone, which finishes the request, and doneAtOnce stays false so that the loop
        // ends.
        auto itemDone =
            [manager, &doneAtOnce, &pending](BundleReference* done, bool success, const std::string& message)
        {
            if (pending && success && done == manager->current)
            {
                // Completed inside the call: go on in the loop instead of nesting.
                manager->current = nullptr;
                doneAtOnce = true;
                return;
            }
            manager->ItemDone(done, success, message);
        };
        // The synchronous part ends with the call; later completions go straight to ItemDone.
        BundleReference::Callback later = [manager](BundleReference* done, bool success, const std::string& message)
        { manager->ItemDone(done, success, message); };
        if (state == kDownloading)
            reference->Download(itemDone);
        else
            reference->Load(itemDone);
        pending = false;
        // Complete empties the callback, so a filled one means that the item is still running. An
        // item that is done must not get a new callback.
        if (reference->callback)
            reference->callback = later;
        if (!doneAtOnce)
            return;
    }
}

// A success of a reference that is not current is ignored, but a failure of any reference ends the
// whole request: the rest of the queue is dropped and Finish reports the message.
void BundleManager::ItemDone(BundleReference* reference, bool success, const std::string& message)
{
    if (success)
    {
        if (reference != current)
        {
            ZorvaEngine::Debug::LogError("A bundle that is not the current one completed: " + reference->NameText());
            return;
        }
        current = nullptr;
        ProcessNext();
        return;
    }
    if (reference != current)
        ZorvaEngine::Debug::LogError("A bundle that is not the current one failed: " + reference->NameText());
    current = nullptr;
    queue.clear();
    Finish(false, message);
}

// State and callbacks are reset first, because a callback may make a new request. Its callback
// then lands in the emptied member and not in the list being walked.
void BundleManager::Finish(bool success, const std::string& message)
{
    state = kIdle;
    current = nullptr;
    std::vector<Callback> done = std::move(callbacks);
    callbacks.clear();
    for (Callback& callback : done)
        if (callback)
            callback(success, message);
}

void BundleManager::CancelDownload()
{
    if (state != kDownloading)
    {
        ZorvaEngine::Debug::LogWarning(std::string("There is no download to cancel, the state is ") +
                                       BundleModeText(state));
        return;
    }
    queue.clear();
    if (current != nullptr)
    {
        // Removed so that the reference cannot report to ItemDone for a request that ends here.
        // For a running download Cancel only raises a flag, and the coroutine stops on its next
        // step.
        current->callback = nullptr;
        current->Cancel();
    }
    current = nullptr;
    Finish(false, "The download was cancelled");
}

// True for an empty list, false as soon as one Bundle has no reference.
bool BundleManager::AllCached(const BundleList& list)
{
    for (Bundle* bundle : list)
    {
        BundleReference* reference = FindReference(bundle);
        if (reference == nullptr || !reference->IsCached())
            return false;
    }
    return true;
}

// Swaps the applied set. A reference that stays is taken out of inUse first, so it is not released
// in between. Old ones are released before new ones are added, because Unapply sets textures to
// null and could otherwise clear a Material that an old and a new Bundle share. Nothing is written
// back to inUse here; MarkInUse fills it.
void BundleManager::Use(const BundleList& list)
{
    std::vector<BundleReference*> collected;
    for (Bundle* bundle : list)
    {
        BundleReference* reference = FindReference(bundle);
        if (reference == nullptr)
        {
            ZorvaEngine::Debug::LogError("There is no reference of the bundle " + BundleObjectName(bundle));
            continue;
        }
        if (!reference->IsReady())
        {
            ZorvaEngine::Debug::LogError("The bundle " + reference->NameText() + " is not ready");
            continue;
        }
        inUse.erase(std::remove(inUse.begin(), inUse.end(), reference), inUse.end());
        collected.push_back(reference);
    }
    std::vector<BundleReference*> released = std::move(inUse);
    inUse.clear();
    for (BundleReference* reference : released)
        reference->Release();
    for (BundleReference* reference : collected)
        reference->AddReference(this);
}

// Keeps duplicates: a reference entered twice is released twice by a later Use without it.
void BundleManager::MarkInUse(const BundleList& list)
{
    for (Bundle* bundle : list)
        if (BundleReference* reference = FindReference(bundle))
            inUse.push_back(reference);
}

void BundleManager::RefreshQuality()
{
    for (BundleReference* reference : references)
        if (reference->state == BundleReference::kApplied)
            reference->Refresh(this);
}

void BundleManager::ClearCache()
{
    for (BundleReference* reference : references)
        reference->ClearCache();
}

BundleReference* BundleManager::FindReference(Bundle* bundle)
{
    // The search predicate captures the Bundle; engine equality makes a destroyed Bundle match nothing live.
    const auto matches = SameEngineObject<Bundle>(bundle);
    for (BundleReference* reference : references)
        if (matches(reference->bundle))
            return reference;
    return nullptr;
}

// Remembers the first owner of each object and compares later finds with it. A Material in the
// Bundles A, B and C counts 2 violations, A with B and A with C; one used twice within A counts
// none.
int32_t BundleManager::Validate()
{
    int32_t violations = 0;
    const int32_t count = bundles != nullptr ? bundles->GetLength() : 0;
    std::vector<Bundle*> seen;
    std::vector<std::pair<ZorvaEngine::Material*, Bundle*>> materialOwners;
    std::vector<std::pair<Sound*, Bundle*>> soundOwners;
    // The two searches' captured objects: one predicate each, seeing every new value of its capture.
    ZorvaEngine::Material* material = nullptr;
    Sound* sound = nullptr;
    const auto sameMaterial = SameEngineObject<ZorvaEngine::Material>(material);
    const auto sameSound = SameEngineObject<Sound>(sound);
    for (int32_t i = 0; i < count; ++i)
    {
        Bundle* bundle = (*bundles)[i];
        if (!flowtext::IsLive(bundle))
            continue;
        if (std::find(seen.begin(), seen.end(), bundle) != seen.end())
        {
            ZorvaEngine::Debug::LogError("The bundle " + BundleObjectName(bundle) + " is listed twice");
            ++violations;
            continue;
        }
        seen.push_back(bundle);
        BundleContents* contents = bundle->contents;
        if (contents == nullptr)
            continue;
        const int32_t textureCount = contents->textures != nullptr ? contents->textures->GetLength() : 0;
        for (int32_t t = 0; t < textureCount; ++t)
        {
            BundleTextureEntry* entry = (*contents->textures)[t];
            const int32_t materialCount =
                entry != nullptr && entry->materials != nullptr ? entry->materials->GetLength() : 0;
            for (int32_t m = 0; m < materialCount; ++m)
            {
                // Written to the captured variable, which is what sameMaterial compares with.
                material = (*entry->materials)[m];
                if (!flowtext::IsLive(material))
                    continue;
                const auto owner = std::find_if(materialOwners.begin(), materialOwners.end(),
                                                [&](const auto& known) { return sameMaterial(known.first); });
                if (owner == materialOwners.end())
                    materialOwners.emplace_back(material, bundle);
                else if (owner->second != bundle)
                {
                    ZorvaEngine::Debug::LogError("The texture entry " + flowtext::Utf8(entry->assetName) +
                                                 ": the material " + BundleObjectName(material) +
                                                 " belongs to the bundles " + BundleObjectName(owner->second) +
                                                 " and " + BundleObjectName(bundle));
                    ++violations;
                }
            }
        }
        const int32_t clipCount = contents->clips != nullptr ? contents->clips->GetLength() : 0;
        for (int32_t c = 0; c < clipCount; ++c)
        {
            BundleClipEntry* entry = (*contents->clips)[c];
            const int32_t soundCount = entry != nullptr && entry->sounds != nullptr ? entry->sounds->GetLength() : 0;
            for (int32_t s = 0; s < soundCount; ++s)
            {
                sound = (*entry->sounds)[s];
                if (!flowtext::IsLive(sound))
                    continue;
                const auto owner = std::find_if(soundOwners.begin(), soundOwners.end(),
                                                [&](const auto& known) { return sameSound(known.first); });
                if (owner == soundOwners.end())
                    soundOwners.emplace_back(sound, bundle);
                else if (owner->second != bundle)
                {
                    ZorvaEngine::Debug::LogError("The clip entry " + flowtext::Utf8(entry->assetName) + ": the sound " +
                                                 BundleObjectName(sound) + " belongs to the bundles " +
                                                 BundleObjectName(owner->second) + " and " + BundleObjectName(bundle));
                    ++violations;
                }
            }
        }
    }
    return violations;
}

// One release each, so a reference counted 2 goes to 1 and stays applied; references in other
// states ignore it.
void BundleManager::ReleaseAll()
{
    for (BundleReference* reference : references)
        reference->Release();
}

// Covers native members that DeclareScriptMembers does not list. The entries of inUse need no
// marking of their own, since MarkInUse takes them from references.
void BundleManager::TraceExtraReferences(scripthost::Tracer& tracer)
{
    for (BundleReference* reference : references)
        tracer.Mark(reference);
    for (Bundle* bundle : queue)
        tracer.Mark(bundle);
    tracer.Mark(current);
}

void BundleManager::DeclareScriptMembers(scripthost::ClassBuilder<BundleManager>& c)
{
    c.Field<&BundleManager::Instance>("Instance", scripthost::kFieldPrivate)
        .Field<&BundleManager::bundles>("bundles")
        .Field<&BundleManager::state>("state", scripthost::kFieldPrivate)
        .Method<&BundleManager::Awake>("Awake")
        .Method<&BundleManager::OnDestroy>("OnDestroy")
        .Method<&BundleManager::RefreshQuality>("RefreshQuality")
        .Method<&BundleManager::ClearCache>("ClearCache")
        .Method<&BundleManager::CancelDownload>("CancelDownload");
}

void DeclareBundleManagerScriptClasses(scripthost::ModuleBuilder& m)
{
    DeclareBundleScriptClasses(m);
    m.Class<BundleReference>();
    m.Class<BundleApplyFromResources>();
    m.Class<BundleDownload>();
    m.Class<BundleOpen>();
    m.Class<BundleManager>();
}
