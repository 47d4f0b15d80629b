#pragma once
// The coroutine bodies of a BundleReference, started on the BundleManager: the apply from the resources, the
// download into the temporary-cache folder and the open through the engine's bundle cache.

#include "Game/Flow/BundleReference.h"
#include "Game/Flow/GameEnumerator.h"
#include "Runtime/ScriptInterface/WWWAPI.h"

// Applies the Bundle from the resources; sets at most one clip per frame and leaves the voice lines without
// clips on devices of 256 MB or less.
class BundleApplyFromResources : public GameEnumerator
{
    ZORVA_SCRIPT_CLASS(BundleApplyFromResources, GameEnumerator, "", "BundleReference/<ApplyFromResources>c__Iterator0")
  public:
    BundleReference* reference = nullptr;
    bool largeMemory = true;
    int32_t clipIndex = 0;
    int32_t soundIndex = 0;
    static void DeclareScriptMembers(scripthost::ClassBuilder<BundleApplyFromResources>& c);

  protected:
    int32_t Step(int32_t from) override;
};

// Downloads the source's URL and writes the bytes to the cache path; a cancel ends it without a callback.
class BundleDownload : public GameEnumerator
{
    ZORVA_SCRIPT_CLASS(BundleDownload, GameEnumerator, "", "BundleReference/<Download>c__Iterator1")
  public:
    BundleReference* reference = nullptr;
    BundleSource* source = nullptr;
    ZorvaEngine::WWW* request = nullptr;
    void Dispose() override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<BundleDownload>& c);

  protected:
    int32_t Step(int32_t from) override;
};

// Opens the address through the engine's bundle cache with the source's version.
class BundleOpen : public GameEnumerator
{
    ZORVA_SCRIPT_CLASS(BundleOpen, GameEnumerator, "", "BundleReference/<Open>c__Iterator2")
  public:
    BundleReference* reference = nullptr;
    BundleSource* source = nullptr;
    scripthost::ManagedString* address = nullptr;
    ZorvaEngine::WWW* request = nullptr;
    void Dispose() override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<BundleOpen>& c);

  protected:
    int32_t Step(int32_t from) override;
};

// The writes of a finished download: a temporary file beside the target, renamed over it only when all
// bytes are written and, where `expectedSize` > 0, of that size. False with the reason otherwise; nothing
// is left behind then.
bool WriteDownloadedFile(const std::string& path, const uint8_t* data, size_t size, int32_t expectedSize,
                         std::string& error);
