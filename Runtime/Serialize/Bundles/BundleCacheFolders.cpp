#include "Runtime/Serialize/Bundles/BundleCacheFolders.h"

#include "Platform/Core/ApplicationFolders.h"
#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Utilities/ApplicationPaths.h"
#include "Runtime/Core/Utilities/GUID.h"
#include "Runtime/Core/Utilities/Word.h"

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
    File file;
    if (!file.Open(folder + "/__info", kWritePermission, kFileOpenSilent | kFileOpenRetry))
        return 0;
    const bool written = file.Write(text.data(), int(text.size()));
    file.Close();
    return written ? int(text.size()) : 0;
}

bool ReadBundleInfo(const core::string& folder, int64_t& time, std::vector<core::string>* names)
{
    core::string text;
    if (!ReadFileToString(text, folder + "/__info"))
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

bool BundleCache::FreeSpace(uint64_t bytes)
{
    Mutex::AutoLock lock(m_Mutex);
    auto fits = [&] { return m_MaximumBytes >= m_UsedBytes && m_MaximumBytes - m_UsedBytes >= bytes; };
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
    if (time > 0 && time < int64_t(std::time(nullptr)) - kExpiryPeriod)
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
    m_UsedBytes += size;
    m_Entries.insert(entry);
}

BundleCache& GetBundleCacheManagerStandIn()
{
    static BundleCache* cache = new BundleCache("Shared", 0x7FFFFFFFFFFFFFFFull);
    return *cache;
}
