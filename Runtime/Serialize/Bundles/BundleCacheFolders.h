#pragma once
// The cache-folder helpers the disk-cache readers call. The cache root is the Library folder joined with
// "ZorvaCache"; on a platform without a Library folder there is no root and no disk cache (every helper
// fails rather than work relative to the current folder).
//
//   root / "Shared" / <40 hex>   one cached bundle: its files under their archive names, and its "__info"
//   root / "Temp" / <32 hex>     the working folder of one download in progress, holding "__lock"

#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Core/Threads/Mutex.h"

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

class BundleCache
{
  public:
    static constexpr int kExpiryPeriod = 12960000; // 150 days

    BundleCache(const core::string& name, uint64_t maximumBytes);

    // root / name / relative; with create, the missing folders down to it are made. Empty on failure or
    // without a root.
    core::string GetPath(const core::string& relative, bool create) const;
    // True when bytes fit, after evicting the least recently used entries that are not in use.
    bool FreeSpace(uint64_t bytes);
    // Counts a bundle folder of the given size, unless its "__info" time has expired (then the folder goes).
    void AddEntry(const core::string& folder, uint32_t size);

    uint64_t GetUsedBytes() const;
    uint64_t GetMaximumBytes() const { return m_MaximumBytes; }
    void SetMaximumBytes(uint64_t bytes) { m_MaximumBytes = bytes; }
    const core::string& GetName() const { return m_Name; }

  private:
    core::string m_Name;
    uint64_t m_MaximumBytes;
    uint64_t m_UsedBytes = 0;
    std::set<BundleCacheEntry> m_Entries;
    mutable Mutex m_Mutex;
};

// The cache in use, standing in for the bundle cache manager (its scan, expiry and the caches scripts
// choose come with the asset-bundle cache): "Shared", with no size limit, made on first use.
BundleCache& GetBundleCacheManagerStandIn();
