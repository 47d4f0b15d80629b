#pragma once
// WWWCached: the download of a bundle through the bundle cache. It first asks the cache for the address and
// version (a cache operation on the loading thread); on a miss it downloads, letting the download store the
// bundle in the cache when the cache takes new entries, then loads it back from the cache; when the bundle
// could not be stored it comes from the downloaded data. Its own bytes are never readable: only its bundle.
//
// Main thread. Every poll of IsDone advances the state machine (IsTransferDone).

#include "Runtime/Serialize/Bundles/WWW.h"

class AssetBundle;
class AsyncCachedZorvaWebStream;

class WWWCached final : public WWW
{
  public:
    WWWCached(const core::string& url, int version, uint32_t crc);
    ~WWWCached() override;

    // Refused: "WWWCached data can only be accessed using the assetBundle property!".
    const uint8_t* GetData() override;
    const uint8_t* GetPartialData() override;
    size_t GetSize() override;
    size_t GetPartialSize() override;
    double GetEta() override;
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    void Cancel() override;
    float GetProgress() override;
    float GetUploadProgress() override { return 0.0f; }
    core::string GetError() override;
    core::string GetUrl() override { return m_URL; }
    bool IsDownloadFinished() override;
    // Blocks until done, moving the download and the loading queue on.
    void FinishWebStream() override;
    int GetType() override { return kWWWTypeCached; }
    ZorvaWebStream* GetWebStream() override { return nullptr; }
    bool IsWritingToCache() override { return false; }
    // Reaches the current download only; not kept for a later one.
    void SetThreadPriority(ThreadPriority priority) override;
    bool IsTransferDone() override;

    AssetBundle* GetAssetBundle();
    void StartDownload(bool storeInCache);

    WWW* GetDownload() const { return m_Download; }
    AsyncCachedZorvaWebStream* GetCacheOperation() const { return m_CacheOperation; }

  private:
    void ReleaseDownload();
    void ReleaseCacheOperation();
    void WaitForCacheOperation();

    core::string m_URL;
    bool m_ReloadingFromCache = false;
    bool m_Finished = false;
    WWW* m_Download = nullptr;
    AsyncCachedZorvaWebStream* m_CacheOperation = nullptr;
    bool m_BundleHandedOut = false;
};

// A cached download with one reference, in the memory WWW::Release frees.
WWWCached* CreateWWWCached(const core::string& url, int version, uint32_t crc);

// What ExtractAssetBundle answers for a cached download (installed by the player's wiring).
AssetBundle* GetCachedDownloadAssetBundle(WWW& download);
