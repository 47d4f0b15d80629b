#pragma once
// The process's bundle cache manager: it makes the "Shared" cache current on first use (with no size limit,
// so nothing is ever evicted from it), and cleans up the temporary folders an earlier run left behind. The
// engine's clean-up destroys it, so an engine started again in the same process scans its cache again.

#include "Runtime/Serialize/Bundles/BundleCacheFolders.h"

#include <cstdint>

constexpr uint64_t kBundleCacheUnlimitedBytes = 0x7FFFFFFFFFFFFFFFull;

class BundleCacheManager
{
  public:
    BundleCacheManager() = default;
    ~BundleCacheManager();
    BundleCacheManager(const BundleCacheManager&) = delete;
    BundleCacheManager& operator=(const BundleCacheManager&) = delete;

    // Clears the current cache, makes "Shared" current and cleans the temporary folders.
    void Initialize();
    // Replaces the current cache by a new one of that name and maximum, which starts its scan.
    void SetCurrentCache(const core::string& name, uint64_t maximumBytes);
    BundleCache& GetCurrentCache() { return *m_Current; }
    bool IsReady() const { return m_Ready; }
    bool IsInitialized() const { return m_Initialized; }

  private:
    void ClearCurrentCache();

    bool m_Ready = false;
    BundleCache* m_Current = nullptr;
    bool m_Initialized = false;
};

// The manager; the first call creates and initialises it.
BundleCacheManager& GetBundleCacheManager();
// The manager's current cache.
BundleCache& GetCurrentBundleCache();
// Engine clean-up: stops the scan and frees the manager (nothing when there is none).
void DestroyBundleCacheManager();
// Deletes every folder of root / "Temp" that has no "__lock" file or whose contents are not in use.
void CleanBundleCacheTemp();
