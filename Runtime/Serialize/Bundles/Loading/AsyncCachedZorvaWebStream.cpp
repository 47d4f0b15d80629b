/*
 * Loads a bundle from the bundle cache in two stages. LoadCachedBundle works off the main thread:
 * it reads the folder's file list, checks the CRC if one is expected, registers the files and
 * leaves the bundle in m_Pending. IntegrateMainThread then gives that bundle an ID if it has none,
 * publishes the ID and marks the operation done. A failure in the first stage sets m_Error and
 * leaves m_Pending null, and the second stage still marks the operation done.
 */
#include "Runtime/Serialize/Bundles/Loading/AsyncCachedZorvaWebStream.h"

#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Serialize/Bundles/BundleCacheFolders.h"
#include "Runtime/Serialize/Bundles/BundleCacheManager.h"
#include "Runtime/Serialize/Bundles/Loading/AssetBundle.h"
#include "Runtime/Serialize/Bundles/WebArchive.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/Player/BackgroundLoadQueue.h"

#include <atomic>
#include <ctime>

namespace
{
constexpr int kCachedAssetBundleClass = 142;
// The most that is read at once, so one buffer serves files of any size. With full reads, 150,000
// bytes take three: 65,536, 65,536 and 18,928.
constexpr int kCachedCrcPieceSize = 64 * 1024;
} // namespace

// One running CRC covers all files in list order, so the same files in another order generally
// give another value. A file that cannot be opened adds nothing to it.
uint32_t CalculateCachedFilesCrc(const core::string& folder, const core::vector<core::string>& names)
{
    uint8_t* piece = static_cast<uint8_t*>(ZORVA_MALLOC(kMemTempAlloc, kCachedCrcPieceSize));
    uint32_t crc = Crc32Begin();
    for (const core::string& name : names)
    {
        File file;
        if (!file.Open(folder + "/" + name, kReadPermission, kFileOpenSilent))
            continue;
        const int64_t length = file.GetFileLength();
        int64_t done = 0;
        while (done < length)
        {
            const int read = file.Read(piece, kCachedCrcPieceSize);
            // A failed or empty read has to end the loop, as done would no longer grow towards
            // length.
            if (read <= 0)
                break;
            crc = Crc32Update(crc, piece, size_t(read));
            done += read;
        }
        file.Close();
    }
    ZORVA_FREE(kMemTempAlloc, piece);
    return Crc32End(crc);
}

AsyncCachedZorvaWebStream::AsyncCachedZorvaWebStream(const core::string& address, int version, uint32_t expectedCrc)
    : m_Address(address), m_Version(version), m_ExpectedCrc(expectedCrc)
{
}

// IntegrateMainThread clears m_Pending, so it is still set here only if that method did not run
// after the bundle was made. A bundle that already has an ID is left alone.
AsyncCachedZorvaWebStream::~AsyncCachedZorvaWebStream()
{
    // A bundle made on the thread that never reached the main thread belongs to nobody else.
    if (m_Pending != nullptr && m_Pending->GetInstanceID() == 0)
        delete m_Pending;
}

AssetBundle* AsyncCachedZorvaWebStream::GetAssetBundle() const
{
    return dynamic_cast<AssetBundle*>(Object::FindLiveObject(GetBundleInstanceID()));
}

bool AsyncCachedZorvaWebStream::RegisterCachedFiles(const core::string& folder, const core::vector<core::string>& names)
{
    PersistentManager* manager = GetPersistentManager();
    if (manager == nullptr)
    {
        m_Error = "Cannot load cached AssetBundle.";
        return false;
    }
    // Held over the whole loop, so that checking a name and registering it cannot be split by
    // another holder of the lock.
    manager->Lock();
    for (size_t i = 0; i < names.size(); ++i)
    {
        const core::string& name = names[i];
        if (manager->IsExternalPath(name) || manager->IsFileOpen(name))
        {
            m_Error = "Cannot load cached AssetBundle. A file of the same name is already loaded from another "
                      "AssetBundle.";
            m_AlreadyLoaded = true;
        }
        else if (!manager->OpenExternalFile(name, folder + "/" + name))
            m_Error = "Cannot load cached AssetBundle.";
        else
            continue;
        // The files this load registered go again, so a retry is not refused as a duplicate.
        for (size_t j = 0; j < i; ++j)
            manager->UnloadFile(names[j]);
        // A name that was already loaded belongs to another bundle and must stay registered. If
        // index 2 is refused, files 0 and 1 are unloaded in both cases, but file 2 only when
        // opening it failed.
        if (!m_AlreadyLoaded)
            manager->UnloadFile(name);
        manager->Unlock();
        return false;
    }
    manager->Unlock();
    return true;
}

void AsyncCachedZorvaWebStream::LoadCachedBundle()
{
    BundleCache& cache = GetCurrentBundleCache();
    const core::string folder = cache.GetPath(GetBundleCacheFolderName(m_Address, m_Version), false);
    if (folder.empty())
    {
        m_Error = "Cannot find cache folder for " + m_Address;
        return;
    }
    int64_t time = 0;
    core::vector<core::string> names;
    {
        std::vector<core::string> read;
        // One bad name refuses the whole entry, before anything is written or opened in the
        // folder.
        bool valid = ReadBundleInfo(folder, time, &read);
        // The names become file paths inside the folder: each must be a plain file name.
        for (const core::string& name : read)
            valid = valid && IsSafeArchiveEntryName(name);
        if (!valid)
        {
            m_Error = "Could not read __info file.";
            return;
        }
        names.assign(read.begin(), read.end());
    }
    const int64_t now = int64_t(std::time(nullptr));
    // The same names are written back with the current time, so the use is recorded on disk as
    // well as in the cache's own entry.
    WriteBundleInfo(folder, std::vector<core::string>(names.begin(), names.end()), now);
    cache.TouchEntry(folder, now);

    // An expected CRC of 0 means no check. On a mismatch the folder is deleted, so a later load
    // does not meet the same data again; this comes before registration, so none of its files has
    // been opened by the manager for this load.
    if (m_ExpectedCrc != 0)
    {
        const uint32_t calculated = CalculateCachedFilesCrc(folder, names);
        if (calculated != m_ExpectedCrc)
        {
            DeleteFileOrDirectory(folder);
            m_Error = FormatString(
                "CRC Mismatch. Provided %x, calculated %x from downloaded data. Will not load cached AssetBundle",
                m_ExpectedCrc, calculated);
            return;
        }
    }
    if (!RegisterCachedFiles(folder, names))
        return;

    PersistentManager* manager = GetPersistentManager();
    if (!names.empty())
    {
        for (int32_t localID : {1, 2})
        {
            // The class is looked up by file name, which works only after RegisterCachedFiles. The
            // first AssetBundle object found ends the search, even if reading it gives null.
            if (manager->GetClassIDFromPath(names[0], localID) != kCachedAssetBundleClass)
                continue;
            const int32_t id = manager->GetInstanceIDFromPath(names[0], localID);
            m_Pending = dynamic_cast<AssetBundle*>(manager->ReadObjectOnLoadingThread(id));
            break;
        }
    }
    if (m_Pending == nullptr)
    {
        // This empty bundle gets no ID here; IntegrateMainThread recognises it by its ID of 0 and
        // assigns one.
        m_Pending = new (kMemBaseObject) AssetBundle(kMemBaseObject, kCreateObjectDefault);
        m_Pending->Reset();
        m_Pending->AwakeAfterLoadOffThread();
    }
    // SetCachedFiles takes ownership and later frees the record under kMemFile, so it has to be
    // allocated under that label and not with plain new.
    void* memory = ZORVA_MALLOC(kMemFile, sizeof(AssetBundleCachedFiles));
    AssetBundleCachedFiles* files = new (memory) AssetBundleCachedFiles();
    files->version = m_Version;
    files->names = names;
    m_Pending->SetCachedFiles(files);
    SetProgress(1.0f);
}

void AsyncCachedZorvaWebStream::IntegrateMainThread()
{
    // Queued objects are integrated before the bundle's ID is published, so whoever gets the
    // bundle does not run ahead of them.
    if (PersistentManager* manager = GetPersistentManager())
        manager->IntegrateAllQueuedObjects();
    if (m_Pending != nullptr)
    {
        if (m_Pending->GetInstanceID() == 0)
        {
            Object::AssignNewInstanceID(m_Pending);
            m_Pending->AwakeAfterLoad(2);
        }
        // The release order lets a thread that reads this ID with acquire also see the writes made
        // to the bundle before it. MarkDone comes later still, so the result is in place once the
        // operation counts as done.
        m_Result.store(m_Pending->GetInstanceID(), std::memory_order_release);
        m_Pending = nullptr;
    }
    std::atomic_thread_fence(std::memory_order_seq_cst);
    MarkDone();
}

AsyncCachedZorvaWebStream* CreateAsyncCachedZorvaWebStream(const core::string& address, int version,
                                                           uint32_t expectedCrc)
{
    AsyncCachedZorvaWebStream* operation = new AsyncCachedZorvaWebStream(address, version, expectedCrc);
    // The operation is queued before it is returned, so its work may already have begun when the
    // caller gets the pointer.
    GetBackgroundLoadQueue().AddOperation(operation);
    return operation;
}
