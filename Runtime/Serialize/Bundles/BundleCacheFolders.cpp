#include "Runtime/Serialize/Bundles/BundleCacheFolders.h"

#include "Platform/Core/ApplicationFolders.h"
#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Utilities/ApplicationPaths.h"
#include "Runtime/Core/Utilities/GUID.h"
#include "Runtime/Core/Utilities/Word.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <nettle/sha1.h>

core::string GetBundleCacheRoot()
{
    const std::string library = GetLibraryFolder();
    if (library.empty())
        return core::string();
    return core::string(library.c_str()) + "/ZorvaCache";
}

core::string GetBundleCacheFolderName(const core::string& address, int version)
{
    const size_t slash = address.rfind('/');
    core::string name = slash == core::string::npos ? address : address.substr(slash + 1);
    const size_t query = name.find('?');
    if (query != core::string::npos)
        name.resize(query);
    if (version != 0)
        name += FormatString("@%d", version);
    sha1_ctx context;
    sha1_init(&context);
    sha1_update(&context, name.size(), reinterpret_cast<const uint8_t*>(name.data()));
    uint8_t digest[SHA1_DIGEST_SIZE];
    sha1_digest(&context, SHA1_DIGEST_SIZE, digest);
    core::string text;
    for (uint8_t byte : digest)
        text += FormatString("%02x", byte);
    return text;
}

core::string MakeBundleCacheTempFolder()
{
    const core::string root = GetBundleCacheRoot();
    if (root.empty())
        return core::string();
    const core::string path = root + "/Temp/" + GUIDToString(CreateGUID());
    if (!CreateDirectoryRecursive(path))
        return core::string();
    return path;
}

int WriteBundleInfo(const core::string& folder, const std::vector<core::string>& names, int64_t time)
{
    core::string text = FormatString("-1\n%lld\n%d\n", static_cast<long long>(time), int(names.size()));
    for (const core::string& name : names)
        text += name + "\n";
    const core::string path = folder + "/__info";
    File file;
    // A cached load rewrites the file with a new time of the same length: written over in place. Emptying
    // and refilling it instead makes the file system flush it on close, which a load would wait for.
    const bool sameSize = IsFileCreated(path) && GetFileLength(path) == int64_t(text.size());
    if (!(sameSize && file.Open(path, kReadWritePermission, kFileOpenSilent)) &&
        !file.Open(path, kWritePermission, kFileOpenSilent | kFileOpenRetry))
        return 0;
    const bool written = file.Write(0, text.data(), int(text.size()));
    file.Close();
    return written ? int(text.size()) : 0;
}

bool ReadBundleInfo(const core::string& folder, int64_t& time, std::vector<core::string>* names)
{
    // A folder without "__info" is no error worth a report: it simply does not read.
    core::string text;
    if (!IsFileCreated(folder + "/__info") || !ReadFileToString(text, folder + "/__info"))
        return false;
    std::vector<core::string> lines;
    size_t at = 0;
    while (at < text.size())
    {
        const size_t end = text.find('\n', at);
        if (end == core::string::npos)
        {
            lines.push_back(text.substr(at));
            break;
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    if (lines.size() < 3 || std::atoll(lines[0].c_str()) >= 0)
        return false;
    time = std::atoll(lines[1].c_str());
    if (names == nullptr)
        return true;
    const long long count = std::atoll(lines[2].c_str());
    if (count < 0 || uint64_t(count) > lines.size() - 3 || (count == 0 && lines.size() < 4))
        return false;
    names->assign(lines.begin() + 3, lines.begin() + 3 + count);
    return true;
}

core::string AddressWithoutUserInfo(const core::string& address)
{
    const size_t scheme = address.find("://");
    const size_t hostStart = scheme == core::string::npos ? 0 : scheme + 3;
    const size_t hostEnd = address.find_first_of("/?#", hostStart);
    const size_t at = address.rfind('@', hostEnd == core::string::npos ? core::string::npos : hostEnd);
    if (at == core::string::npos || at < hostStart || (hostEnd != core::string::npos && at > hostEnd))
        return address;
    return address.substr(0, hostStart) + address.substr(at + 1);
}

BundleCache::BundleCache(const core::string& name, uint64_t maximumBytes) : m_Name(name), m_MaximumBytes(maximumBytes)
{
    m_ScanThread.SetName("ZorvaBundleCacheScan");
}

BundleCache::~BundleCache()
{
    m_ScanComplete.store(true);
    if (m_ScanThread.IsStarted())
        m_ScanThread.WaitForExit(true);
}

void BundleCache::Initialize(const core::string& name, bool scan)
{
    m_Name = name;
    {
        Mutex::AutoLock lock(m_Mutex);
        m_ExpiryTime = int32_t(int64_t(std::time(nullptr)) + m_ExpiryPeriod);
        const core::string folder = GetPath(core::string(), false);
        core::string text;
        if (!folder.empty() && IsFileCreated(folder + "/__info") && ReadFileToString(text, folder + "/__info") &&
            !text.empty())
            m_ExpiryTime = int32_t(std::strtoull(text.c_str(), nullptr, 10));
    }
    // Without a cache root there is nothing to count, and nothing may be deleted relative to the current folder.
    if (!scan || GetBundleCacheRoot().empty())
    {
        m_ScanComplete.store(true);
        return;
    }
    {
        Mutex::AutoLock lock(m_Mutex);
        m_UsedBytes = 0;
        m_Entries.clear();
    }
    m_ScanComplete.store(false);
    m_ScanThread.Run(&BundleCache::ScanEntry, this);
}

int BundleCache::ScanEntry(void* cache)
{
    static_cast<BundleCache*>(cache)->Scan();
    return 0;
}

void BundleCache::Scan()
{
    const core::string folder = GetPath(core::string(), false);
    FileNameSet entries;
    if (!folder.empty())
        ListDirectory(folder, entries);
    for (const core::string& entry : entries)
    {
        if (m_ScanThread.IsQuitSignaled() || m_ScanComplete.load())
            break;
        if (IsDirectoryCreated(entry))
            AddEntry(entry, uint32_t(std::min<uint64_t>(GetFolderContentSize(entry), 0xFFFFFFFFu)));
    }
    Mutex::AutoLock lock(m_Mutex);
    WriteCacheInfoLocked(false);
    m_ScanComplete.store(true);
}

void BundleCache::WaitForScan()
{
    if (m_ScanThread.IsStarted())
        m_ScanThread.WaitForExit(false);
}

core::string BundleCache::GetPath(const core::string& relative, bool create) const
{
    const core::string root = GetBundleCacheRoot();
    if (root.empty())
        return core::string();
    core::string path = root + "/" + m_Name;
    if (!relative.empty())
        path += "/" + relative;
    if (create && !CreateDirectoryRecursive(path))
        return core::string();
    return path;
}

uint64_t BundleCache::GetUsedBytes() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_UsedBytes;
}

int32_t BundleCache::GetExpiryTime() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_ExpiryTime;
}

std::vector<BundleCacheEntry> BundleCache::GetEntries() const
{
    Mutex::AutoLock lock(m_Mutex);
    return std::vector<BundleCacheEntry>(m_Entries.begin(), m_Entries.end());
}

bool BundleCache::FreeSpace(uint64_t bytes)
{
    Mutex::AutoLock lock(m_Mutex);
    const uint64_t maximum = m_MaximumBytes.load();
    auto fits = [&] { return maximum >= m_UsedBytes && maximum - m_UsedBytes >= bytes; };
    for (auto it = m_Entries.begin(); !fits() && it != m_Entries.end();)
    {
        const bool missing = !IsDirectoryCreated(it->path);
        if (missing || (!IsFileOrDirectoryInUse(it->path) && DeleteFileOrDirectory(it->path)))
        {
            m_UsedBytes -= std::min<uint64_t>(m_UsedBytes, it->size);
            it = m_Entries.erase(it);
        }
        else
            ++it;
    }
    return fits();
}

void BundleCache::AddEntry(const core::string& folder, uint32_t size)
{
    int64_t time = 0;
    if (!ReadBundleInfo(folder, time, nullptr))
        time = 0;
    if (time > 0 && time < int64_t(std::time(nullptr)) - m_ExpiryPeriod)
    {
        DeleteFileOrDirectory(folder);
        return;
    }
    const size_t slash = folder.rfind('/');
    const core::string last = slash == core::string::npos ? folder : folder.substr(slash + 1);
    const size_t at = last.rfind('@');
    BundleCacheEntry entry;
    entry.path = folder;
    entry.size = size;
    entry.version = at == core::string::npos ? 0 : std::atoi(last.c_str() + at + 1);
    entry.lastUsed = time;
    Mutex::AutoLock lock(m_Mutex);
    // A folder counted twice (moved into place while the scan ran) replaces its first entry.
    for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it)
    {
        if (it->path == folder)
        {
            m_UsedBytes -= std::min<uint64_t>(m_UsedBytes, it->size);
            m_Entries.erase(it);
            break;
        }
    }
    m_UsedBytes += size;
    m_Entries.insert(entry);
}

void BundleCache::TouchEntry(const core::string& folder, int64_t time)
{
    Mutex::AutoLock lock(m_Mutex);
    for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it)
    {
        if (it->path != folder)
            continue;
        BundleCacheEntry entry = *it;
        m_Entries.erase(it);
        entry.lastUsed = time;
        m_Entries.insert(entry);
        return;
    }
}

void BundleCache::WriteCacheInfo(bool renewExpiry)
{
    Mutex::AutoLock lock(m_Mutex);
    WriteCacheInfoLocked(renewExpiry);
}

void BundleCache::WriteCacheInfoLocked(bool renewExpiry)
{
    const core::string folder = GetPath(core::string(), false);
    if (folder.empty() || !IsDirectoryCreated(folder))
        return;
    if (renewExpiry)
        m_ExpiryTime = int32_t(int64_t(std::time(nullptr)) + m_ExpiryPeriod);
    const uint64_t oldest = m_Entries.empty() ? 0 : uint64_t(m_Entries.begin()->lastUsed);
    // The expiry time is a signed 32-bit time widened with its sign.
    const core::string text = FormatString("%llu\n%d\n%llu\n", static_cast<unsigned long long>(int64_t(m_ExpiryTime)),
                                           1, static_cast<unsigned long long>(oldest));
    File file;
    if (!file.Open(folder + "/__info", kWritePermission, kFileOpenSilent | kFileOpenRetry))
        return;
    file.Write(text.data(), int(text.size()));
    file.Close();
}

uint64_t GetFolderContentSize(const core::string& folder)
{
    FileNameSet entries;
    if (!ListDirectory(folder, entries))
        return 0;
    uint64_t total = 0;
    for (const core::string& entry : entries)
    {
        if (IsDirectoryCreated(entry))
            total += GetFolderContentSize(entry);
        else if (IsFileCreated(entry))
            total += uint64_t(std::max<int64_t>(GetFileLength(entry), 0));
    }
    return total;
}
