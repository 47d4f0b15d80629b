#pragma once
// The cache-folder helpers the disk-cache readers call. The cache root is the Library folder joined with
// "ZorvaCache"; on a platform without a Library folder there is no root and no disk cache (every helper
// fails rather than work relative to the current folder).
//
//   root / "Shared" / <40 hex>   one cached bundle: its files under their archive names, and its "__info"
//   root / "Temp" / <32 hex>     the working folder of one download in progress, holding "__lock"

#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Core/Threads/EngineThread.h"
#include "Runtime/Core/Threads/Mutex.h"

#include <atomic>
#include <cstdint>
#include <set>
#include <vector>

// Library folder / "ZorvaCache"; empty when the platform has no Library folder.
core::string GetBundleCacheRoot();
// SHA-1 (40 lower-case hex digits) of the address's last path component, cut at its first '?', with
// "@<version>" appended when the version is not 0.
core::string GetBundleCacheFolderName(const core::string& address, int version);
// Creates root / "Temp" / <new GUID> and returns its path; empty on failure.
core::string MakeBundleCacheTempFolder();
// Writes folder / "__info": "-1", the time, the count and the names, one per line. The bytes written, 0 on
// failure.
int WriteBundleInfo(const core::string& folder, const std::vector<core::string>& names, int64_t time);
// Reads folder / "__info"; names may be null when only the time is wanted.
bool ReadBundleInfo(const core::string& folder, int64_t& time, std::vector<core::string>* names);
// The address without its userinfo ("user:password@"), for console lines.
core::string AddressWithoutUserInfo(const core::string& address);

struct BundleCacheEntry
{
    core::string path;
    uint32_t size = 0;
    int version = 0;
    int64_t lastUsed = 0;
    bool operator<(const BundleCacheEntry& other) const
    {
        return lastUsed != other.lastUsed ? lastUsed < other.lastUsed : path < other.path;
    }
};

// One cache folder under the root ("Shared"): its bundle folders with their sizes and last-use times, the bytes
// they use and the most they may use. A scan thread started by Initialize learns what the folder already
// holds and deletes bundles not used within the expiry period.
//
// Threads: the scan thread, the download workers (FreeSpace, AddEntry), the loading thread (TouchEntry) and
// the main thread share one cache; used bytes, the entries and the cache "__info" write are guarded by the
// cache's mutex.
class BundleCache
{
  public:
    static constexpr int kExpiryPeriod = 12960000; // 150 days

    BundleCache(const core::string& name, uint64_t maximumBytes);
    // Stops the scan (it ends after the folder it is counting) and waits for it.
    ~BundleCache();
    BundleCache(const BundleCache&) = delete;
    BundleCache& operator=(const BundleCache&) = delete;

    // Stores the name; expiry time = now + period unless the cache "__info" names one. With scan, the counts
    // start from nothing and the scan thread starts; without, the scan counts as complete. Without a cache
    // root nothing is scanned.
    void Initialize(const core::string& name, bool scan);
    // root / name / relative; with create, the missing folders down to it are made. Empty on failure or
    // without a root.
    core::string GetPath(const core::string& relative, bool create) const;
    // True when bytes fit, after evicting the least recently used entries that are not in use.
    bool FreeSpace(uint64_t bytes);
    // Counts a bundle folder of the given size, unless its "__info" time has expired (then the folder goes).
    void AddEntry(const core::string& folder, uint32_t size);
    // The entry of that folder takes the new last-use time.
    void TouchEntry(const core::string& folder, int64_t time);
    // When the cache folder exists: writes its "__info" (expiry time, 1, the oldest entry's last use), with
    // renewExpiry the expiry time moving to now + period first.
    void WriteCacheInfo(bool renewExpiry);

    uint64_t GetUsedBytes() const;
    uint64_t GetMaximumBytes() const { return m_MaximumBytes.load(); }
    void SetMaximumBytes(uint64_t bytes) { m_MaximumBytes.store(bytes); }
    const core::string& GetName() const { return m_Name; }
    int32_t GetExpiryTime() const;
    bool IsScanComplete() const { return m_ScanComplete.load(); }
    // Waits for the scan thread to end (tests, shut-down).
    void WaitForScan();
    // The entries, oldest first (a copy, under the mutex).
    std::vector<BundleCacheEntry> GetEntries() const;

  private:
    static int ScanEntry(void* cache);
    void Scan();
    void WriteCacheInfoLocked(bool renewExpiry);

    core::string m_Name;
    int32_t m_ExpiryTime = 0x7FFFFFFF;
    int32_t m_ExpiryPeriod = kExpiryPeriod;
    std::atomic<uint64_t> m_MaximumBytes;
    uint64_t m_UsedBytes = 0;
    std::set<BundleCacheEntry> m_Entries;
    EngineThread m_ScanThread;
    std::atomic<bool> m_ScanComplete{false};
    mutable Mutex m_Mutex;
};

// Total bytes of the regular files below a folder, recursively.
uint64_t GetFolderContentSize(const core::string& folder);
