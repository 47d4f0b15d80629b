/*
 * Carries out the slow work of a BundleReference in resumable steps: applying assets from the
 * resources, fetching a bundle file into the cache and opening one. Each Step starts from 0 and
 * later continues from what its fields hold, returning 1 to wait and kFinished to end. The
 * download and the open set the state of their reference and drop their request before they call
 * Complete, so a callback sees the final state. The apply reports nothing and leaves the state
 * alone.
 */
#include "Game/Flow/BundleCoroutines.h"

#include "Game/Flow/AssetManager.h"
#include "Game/Flow/Bundle.h"
#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameConstants.h"
#include "Runtime/ScriptInterface/AudioAPI.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace
{
// One more than the entries of the array, and 1 for null: three Materials give 4.
// BundleReference::Unapply hands AssetManager::Release a count from BundleEntryUsers, so both
// formulas have to stay the same.
int32_t BundleApplyUsers(scripthost::ManagedArray* array)
{
    return (array != nullptr ? array->GetLength() : 0) + 1;
}

// Creates each parent folder from the top down. For "/a/b/c.bin" it makes "/a" and "/a/b"; the
// search starts at index 1 so that the leading slash yields no empty name. Results of mkdir are
// ignored, because an existing folder is normal and a real failure shows when the file is opened.
void MakeBundleFolders(const std::string& path)
{
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0755);
}

// True while no error is set, so also for a request that is still running; only together with
// get_isDone does it mean success.
bool BundleRequestOk(ZorvaEngine::WWW* request)
{
    return flowtext::IsNullOrEmpty(request->get_error());
}
} // namespace

bool WriteDownloadedFile(const std::string& path, const uint8_t* data, size_t size, int32_t expectedSize,
                         std::string& error)
{
    // Checked before the disk is touched, so a short download leaves an older file as it was. With
    // 1000 bytes against an expected 1200 it fails; an expected size of 0 or less accepts any
    // length.
    if (expectedSize > 0 && size != static_cast<size_t>(expectedSize))
    {
        error = "the download has " + std::to_string(size) + " bytes, not " + std::to_string(expectedSize);
        return false;
    }
    MakeBundleFolders(path);
    const std::string partial = path + ".part";
    std::FILE* file = std::fopen(partial.c_str(), "wb");
    if (file == nullptr)
    {
        error = "cannot write " + partial + ": " + std::strerror(errno);
        return false;
    }
    const bool written = (size == 0 || std::fwrite(data, 1, size, file) == size);
    // Closed even after a failed write, and its result counts because buffered bytes may reach the
    // disk only here.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || std::rename(partial.c_str(), path.c_str()) != 0)
    {
        // The text is built before the remove, which could change errno.
        error = "cannot write " + path + ": " + std::strerror(errno);
        std::remove(partial.c_str());
        return false;
    }
    return true;
}

int32_t BundleApplyFromResources::Step(int32_t from)
{
    BundleContents* contents =
        reference != nullptr && reference->bundle != nullptr ? reference->bundle->contents : nullptr;
    if (contents == nullptr)
        return kFinished;
    if (from == 0)
    {
        ZorvaEngine::Debug::Log("Applying the bundle " + reference->NameText() + " from the resources");
        scripthost::ManagedString* secondProperty = flowtext::Str(GameConstants::kSecondTextureProperty);
        const int32_t textureCount = contents->textures != nullptr ? contents->textures->GetLength() : 0;
        for (int32_t i = 0; i < textureCount; ++i)
        {
            BundleTextureEntry* entry = (*contents->textures)[i];
            if (entry == nullptr)
                continue;
            auto* texture = dynamic_cast<ZorvaEngine::Texture*>(reference->LoadFromResources(
                entry->assetName, &scripthost::ClassOf<ZorvaEngine::Texture2D>(), BundleApplyUsers(entry->materials)));
            if (texture == nullptr || entry->materials == nullptr)
                continue;
            // The name of the loaded texture, not the entry, decides the slot: with the suffix
            // anywhere in it the texture goes to the second property, otherwise to the main one.
            const bool second =
                flowtext::Utf8(texture->get_name()).find(GameConstants::kSecondTextureNameSuffix) != std::string::npos;
            for (int32_t m = 0; m < entry->materials->GetLength(); ++m)
                if (ZorvaEngine::Material* material = (*entry->materials)[m]; flowtext::IsLive(material))
                {
                    if (second)
                        material->SetTexture(secondProperty, texture);
                    else
                        material->set_mainTexture(texture);
                }
        }
        // A positive override replaces the reading of the device. 256 is not large, 257 is.
        const int32_t memory = BundleReference::s_SystemMemoryOverride > 0
                                   ? BundleReference::s_SystemMemoryOverride
                                   : ZorvaEngine::SystemInfo::get_systemMemorySize();
        largeMemory = memory > 256;
        clipIndex = 0;
        soundIndex = 0;
    }
    // One clip per frame: resume after the Sound last given a clip.
    const int32_t clipCount = contents->clips != nullptr ? contents->clips->GetLength() : 0;
    // Both indices live in fields because every assigned clip ends the call. With one entry of two
    // Sounds and one of a single Sound, all given clips, calls one to three set a clip each and
    // the fourth finds nothing left.
    for (; clipIndex < clipCount; ++clipIndex, soundIndex = 0)
    {
        BundleClipEntry* entry = (*contents->clips)[clipIndex];
        const int32_t soundCount = entry != nullptr && entry->sounds != nullptr ? entry->sounds->GetLength() : 0;
        while (soundIndex < soundCount)
        {
            // The index moves on before the checks, so a skipped Sound or a failed load is not
            // tried again on the next call.
            Sound* sound = (*entry->sounds)[soundIndex++];
            if (!flowtext::IsLive(sound) || (sound->isVoice && !largeMemory))
                continue;
            auto* clip = dynamic_cast<ZorvaEngine::AudioClip*>(reference->LoadFromResources(
                entry->assetName, &scripthost::ClassOf<ZorvaEngine::AudioClip>(), BundleApplyUsers(entry->sounds)));
            if (clip == nullptr)
                continue;
            sound->clip = clip;
            current = nullptr;
            return 1;
        }
    }
    return kFinished;
}

void BundleApplyFromResources::DeclareScriptMembers(scripthost::ClassBuilder<BundleApplyFromResources>& c)
{
    c.Field<&BundleApplyFromResources::reference>("reference", scripthost::kFieldPrivate)
        .Field<&BundleApplyFromResources::largeMemory>("largeMemory", scripthost::kFieldPrivate)
        .Field<&BundleApplyFromResources::clipIndex>("clipIndex", scripthost::kFieldPrivate)
        .Field<&BundleApplyFromResources::soundIndex>("soundIndex", scripthost::kFieldPrivate);
}

int32_t BundleDownload::Step(int32_t from)
{
    if (reference == nullptr || source == nullptr)
        return kFinished;
    if (from == 0)
    {
        reference->state = BundleReference::kDownloading;
        reference->downloaded = 0;
        reference->downloadSize = source->size;
        request = ZorvaEngine::WWW::Create(source->url);
    }
    else
    {
        // An estimate from the expected size: progress 0.25 of 2000 bytes gives 500. It stays 0
        // when the source gives a size of 0.
        reference->downloaded = static_cast<int32_t>(std::lround(request->get_progress() * reference->downloadSize));
        // Looked at on resumed calls only, and before the result, so a cancel wins even over a
        // request that has just finished.
        if (reference->cancelRequested)
        {
            reference->state = BundleReference::kIdle;
            Dispose();
            return kFinished;
        }
    }
    // An error ends the waiting too, even if the request does not report done.
    if (!request->get_isDone() && BundleRequestOk(request))
    {
        current = nullptr;
        return 1;
    }
    // Idle before Complete, because a callback may go straight on to Load, which refuses a
    // reference that is still downloading.
    reference->state = BundleReference::kIdle;
    if (BundleRequestOk(request))
    {
        scripthost::ManagedArray* bytes = request->get_bytes();
        const auto* data = bytes != nullptr ? static_cast<const uint8_t*>(bytes->GetData()) : nullptr;
        const size_t size = bytes != nullptr ? static_cast<size_t>(bytes->GetLength()) : 0;
        std::string error;
        // Has to run before Dispose, as data points into the array obtained from the request.
        const bool written = WriteDownloadedFile(BundleReference::CachePath(source), data, size, source->size, error);
        Dispose();
        if (written)
            reference->Complete(true, "");
        else
        {
            ZorvaEngine::Debug::LogError("Could not store the bundle " + reference->NameText() + ": " + error);
            reference->Complete(false, error);
        }
        return kFinished;
    }
    const std::string error = flowtext::Utf8(request->get_error());
    Dispose();
    ZorvaEngine::Debug::LogError("Could not download the bundle " + reference->NameText() + ": " + error);
    reference->Complete(false, error);
    return kFinished;
}

void BundleDownload::Dispose()
{
    if (request != nullptr)
        request->Dispose();
    request = nullptr;
    GameEnumerator::Dispose();
}

void BundleDownload::DeclareScriptMembers(scripthost::ClassBuilder<BundleDownload>& c)
{
    c.Field<&BundleDownload::reference>("reference", scripthost::kFieldPrivate)
        .Field<&BundleDownload::source>("source", scripthost::kFieldPrivate)
        .Field<&BundleDownload::request>("request", scripthost::kFieldPrivate);
}

int32_t BundleOpen::Step(int32_t from)
{
    if (reference == nullptr || source == nullptr)
        return kFinished;
    if (from == 0)
    {
        reference->state = BundleReference::kOpening;
        request = ZorvaEngine::WWW::OpenCached(address, source->version, 0);
    }
    if (!request->get_isDone() && BundleRequestOk(request))
    {
        current = nullptr;
        return 1;
    }
    if (BundleRequestOk(request) && flowtext::IsLive(request->get_assetBundle()))
    {
        ZorvaEngine::PlayerPrefs::SetInt(source->fileName, 1);
        // Taken over before Dispose, and kLoaded is set before Complete so that a callback calling
        // Use finds the reference ready.
        reference->assetBundle = request->get_assetBundle();
        reference->state = BundleReference::kLoaded;
        Dispose();
        reference->Complete(true, "");
        return kFinished;
    }
    const std::string error =
        BundleRequestOk(request) ? std::string("the file is no bundle") : flowtext::Utf8(request->get_error());
    Dispose();
    reference->state = BundleReference::kIdle;
    ZorvaEngine::Debug::LogError("Could not open the bundle " + reference->NameText() + ": " + error);
    reference->Complete(false, error);
    return kFinished;
}

void BundleOpen::Dispose()
{
    if (request != nullptr)
        request->Dispose();
    request = nullptr;
    GameEnumerator::Dispose();
}

void BundleOpen::DeclareScriptMembers(scripthost::ClassBuilder<BundleOpen>& c)
{
    c.Field<&BundleOpen::reference>("reference", scripthost::kFieldPrivate)
        .Field<&BundleOpen::source>("source", scripthost::kFieldPrivate)
        .Field<&BundleOpen::address>("address", scripthost::kFieldPrivate)
        .Field<&BundleOpen::request>("request", scripthost::kFieldPrivate);
}
