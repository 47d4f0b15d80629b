/*
 * Creates the process's one bundle cache manager on demand and destroys it at engine clean-up,
 * both under one mutex. Initialising it builds the "Shared" cache, which starts a scan thread, and
 * then removes leftover download folders. The manager owns its current cache through a raw pointer
 * made with placement new, so replacing a cache first destroys the old one and waits for its scan.
 */
#include "Runtime/Serialize/Bundles/BundleCacheManager.h"

#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Memory/MemoryManager.h"

#include <ctime>
#include <mutex>

namespace
{
// The manager is made on first use; a download worker may be the first user, so creation is guarded.
std::mutex g_BundleCacheManagerMutex;
BundleCacheManager* g_BundleCacheManager = nullptr;
} // namespace

BundleCacheManager::~BundleCacheManager()
{
    ClearCurrentCache();
}

void BundleCacheManager::ClearCurrentCache()
{
    if (m_Current == nullptr)
        return;
    // The destructor waits for the scan thread, so the memory is freed only after that thread has
    // stopped using it.
    m_Current->~BundleCache();
    ZORVA_FREE(kMemFile, m_Current);
    m_Current = nullptr;
}

void BundleCacheManager::Initialize()
{
    ClearCurrentCache();
    SetCurrentCache("Shared", kBundleCacheUnlimitedBytes);
    CleanBundleCacheTemp();
    m_Ready = true;
    m_Initialized = true;
}

void BundleCacheManager::SetCurrentCache(const core::string& name, uint64_t maximumBytes)
{
    ClearCurrentCache();
    void* memory = ZORVA_MALLOC(kMemFile, sizeof(BundleCache));
    m_Current = new (memory) BundleCache(name, maximumBytes);
    const core::string folder = m_Current->GetPath(core::string(), false);
    // The renewal comes before Initialize, which takes the expiry time from an existing cache
    // "__info"; in the other order it would pick up the old time.
    if (!folder.empty() && IsDirectoryCreated(folder))
        m_Current->WriteCacheInfo(true);
    m_Current->SetMaximumBytes(maximumBytes);
    m_Current->Initialize(name, true);
}

BundleCacheManager& GetBundleCacheManager()
{
    std::lock_guard<std::mutex> lock(g_BundleCacheManagerMutex);
    if (g_BundleCacheManager == nullptr)
    {
        void* memory = ZORVA_MALLOC(kMemManager, sizeof(BundleCacheManager));
        g_BundleCacheManager = new (memory) BundleCacheManager();
        g_BundleCacheManager->Initialize();
    }
    return *g_BundleCacheManager;
}

BundleCache& GetCurrentBundleCache()
{
    return GetBundleCacheManager().GetCurrentCache();
}

// References handed out earlier are invalid afterwards. The mutex is held while the scan is waited
// for and is not recursive, so the scan must not ask for the manager.
void DestroyBundleCacheManager()
{
    std::lock_guard<std::mutex> lock(g_BundleCacheManagerMutex);
    if (g_BundleCacheManager == nullptr)
        return;
    g_BundleCacheManager->~BundleCacheManager();
    ZORVA_FREE(kMemManager, g_BundleCacheManager);
    g_BundleCacheManager = nullptr;
}

void CleanBundleCacheTemp()
{
    const core::string root = GetBundleCacheRoot();
    if (root.empty())
        return;
    const core::string temp = root + "/Temp";
    if (!IsDirectoryCreated(temp))
        return;
    FileNameSet folders;
    ListDirectory(temp, folders);
    for (const core::string& folder : folders)
    {
        if (!IsDirectoryCreated(folder))
            continue;
        if (!IsFileCreated(folder + "/__lock") || !IsFileOrDirectoryInUse(folder))
            DeleteFileOrDirectory(folder);
    }
}
