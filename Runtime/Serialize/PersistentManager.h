#pragma once
// PersistentManager: the one global object that ties serialized files to live objects.
//
//   - It keeps a table of files by path name ("mainData", "level0", "sharedassets0.assets", bundle members);
//     each path name gets a file index once and for good, and its SerializedFile is opened only when
//     something in it is needed.
//   - It maps every persistent object, named by (file index, path ID), to a positive even instance ID and
//     back, creating the ID the first time the pair is seen, long before the object is read.
//   - While a file is read or written it converts the file-relative references stored in it (file ID 0: the
//     file itself, n: its n-th external reference) to instance IDs and back, relative to the file on top of
//     the active-file stack.
//   - It reads objects on demand (main thread) or on the background loading thread into an activation
//     queue that the main thread integrates within a time budget (PersistentManagerThreaded.cpp).
//
// Index of this header:
//   - ThreadActivationEntry, LoadProgress
//   - class PersistentManager: files and paths / instance IDs / references / objects / loading thread /
//     main-thread integration
//   - global access: CreatePathNamePersistentManager, GetPersistentManager, DestroyPersistentManager
//   - the reference conversions the transfers call
//
// Locks, in this order: the main mutex (every table), the integration mutex (the activation queue, the batch
// set and the integration flag), the instance-ID map's lock. The external-path mutex is taken alone or
// inside the main mutex. All three mutexes are recursive, so a caller that holds the main mutex through
// Lock() may call every operation.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Core/Memory/MemoryPool.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/WakeEvent.h"
#include "Runtime/Serialize/Remapper.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/Transfer/PersistentPointerConversion.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <memory>

class AwakeAfterLoadQueue;
class Object;
class ResourceImage;

// Cache blocks of files read from disk, and how many of them each file keeps.
constexpr size_t kPersistentManagerCacheBlockSize = 7168;
constexpr int kPersistentManagerCacheBlockCount = 2;
// After the global managers are loaded, persistent IDs continue above this.
constexpr int32_t kReservedLowInstanceIDs = 10000;

// One object read on the loading thread, not yet in the instance-ID map.
struct ThreadActivationEntry
{
    int32_t instanceID = 0;
    Object* object = nullptr; // null until read; stays null when the file lacks the object
    uint8_t completed = 0;    // 1 once the read and the off-thread awake have finished
};

// Progress of one batch read, owned by the caller (an asynchronous operation's progress value).
struct LoadProgress
{
    float* output = nullptr; // where the fraction goes; may be null
    float scale = 1.0f;      // the fraction reached when done == total (the level loader uses 0.9)
    float total = 0.0f;      // objects expected
    float done = 0.0f;       // objects handled so far

    // done grows by n up to total; the output gets 1 when total is 0, else done x scale / total.
    void Step(int n);
};

class PersistentManager
{
  public:
    explicit PersistentManager(int cacheBlockCount);
    virtual ~PersistentManager();
    PersistentManager(const PersistentManager&) = delete;
    PersistentManager& operator=(const PersistentManager&) = delete;

    // --- How path names become file indices (the concrete manager decides) ------------------------------
    virtual int IndexForExternalReference(const ExternalReference& reference, bool create) = 0;
    // -1 for an unknown name when create is false.
    virtual int IndexForPathName(const core::string& pathName, bool create) = 0;
    // The path name as first registered; empty for an unknown index.
    virtual core::string PathNameForIndex(int index) const = 0;
    virtual ExternalReference ExternalReferenceForIndex(int index) const = 0;

    // --- Files and paths -----------------------------------------------------------------------------------
    void Lock() { m_Mutex.Lock(); }
    void Unlock() { m_Mutex.Unlock(); }

    // An empty target removes the name's redirect; otherwise the first redirect of a name is kept. Start-up
    // only; no lock.
    void SetPathRedirect(const core::string& pathName, const core::string& target);
    // The redirect target (names compared ignoring ASCII case), else the name made absolute against the
    // current directory (the data folder).
    core::string ResolvePathName(const core::string& pathName) const;
    // The index's file, opened first when closed; null when the index is unknown or the file cannot be
    // opened (tried again on the next demand). Caller holds the main mutex.
    SerializedFile* GetFileForIndex(int index);
    // Registers the name, then GetFileForIndex. Caller holds the main mutex.
    SerializedFile* GetFileForPath(const core::string& pathName);
    bool IsFileOpen(const core::string& pathName);
    // A file's external references map its local file IDs 1, 2, ... to file indices. A reference whose path
    // name is absolute or has a ".." step is not mapped (it reads as null): files name only files of the
    // data folder.
    //
    // Opens the serialized file at filePath (not resolved) under pathName: a bundle member kept in the
    // bundle cache. A file already open under the name is reported, closed and replaced.
    bool OpenExternalFile(const core::string& pathName, const core::string& filePath);
    // Opens a serialized file lying in 102400-byte memory blocks (owned by the caller, kept alive while the
    // file is open) under pathName. A file already open under the name is closed and replaced.
    bool OpenMemoryFile(const core::string& pathName, uint8_t* const* blocks, uint32_t startOffset, size_t length);
    bool IsExternalPath(const core::string& pathName);
    // Closes the name's file and empties its reference maps; instance-ID mappings stay.
    void UnloadFile(const core::string& pathName);
    // Closes every open file not opened from memory or as an external file and prints the summary line.
    void UnloadUnusedSerializedFiles();

    // --- Instance IDs --------------------------------------------------------------------------------------
    // Registers the name; neither opens nor checks the file.
    int32_t GetInstanceIDFromPath(const core::string& pathName, int32_t pathID);
    // The stored class of an available object, else -1.
    int32_t GetClassIDFromPath(const core::string& pathName, int32_t pathID);
    // Forgets every instance-ID mapping of a known file; false for an unknown name.
    bool ForgetFileInstanceIDs(const core::string& pathName);
    void GetLoadedInstanceIDsOfFile(const core::string& pathName, core::set<int32_t>& output);
    bool IsObjectAvailable(int32_t instanceID);
    // Highest ID up to 10000 and the run-time counter down to -10000. Start-up only; no lock.
    void ReserveLowInstanceIDs();

    // --- References while a file is read or written (the file is on top of the active-file stack) ---------
    int32_t LocalRefToInstanceID(int32_t fileID, int32_t pathID);
    FileObjectRef InstanceIDToLocalRef(int32_t instanceID);
    void PushActiveFile(int32_t fileIndex) { m_ActiveFiles.push_back(fileIndex); }
    void PopActiveFile() { m_ActiveFiles.pop_back(); }
    int32_t GetActiveFile() const { return m_ActiveFiles.empty() ? -1 : m_ActiveFiles.back(); }

    // --- Objects -------------------------------------------------------------------------------------------
    // The queued object activated, else the object read from its file and awoken (mode 1); a live object is
    // answered as it is. Null when the ID has no file, the file does not open or lacks the object.
    Object* LoadObject(int32_t instanceID);
    // Rereads an object's stored fields into it and awakens it (mode 1).
    bool ReloadFromDisk(Object* object);
    // The object leaves its file: with markDestroyed its path ID is never read again while the file stays
    // open; its mapping goes and its persistent bit is cleared.
    void DetachObject(int32_t instanceID, bool markDestroyed);

    // --- Loading thread (PersistentManagerThreaded.cpp) ----------------------------------------------------
    Object* ReadObjectOnLoadingThread(int32_t instanceID);
    void ReadObjectsOnLoadingThread(const int32_t* instanceIDs, int count, LoadProgress* progress);
    // pathIDs null with count -1: every live object of the file whose class is registered. With preallocate
    // the file's objects take IDs from one fresh block (base + 2 x path ID) and stay unattached to the file.
    // True (nothing read) when the name cannot be registered or the file does not open, else false.
    bool ReadFileOnLoadingThread(const core::string& pathName, const int32_t* pathIDs, int32_t* instanceIDs, int count,
                                 bool preallocate, LoadProgress* progress);
    // Lets the main thread integrate and waits until the queue is empty: it wakes when the main thread
    // removes the last entry, and looks again at least every 0.1 s.
    void AllowIntegrationAndWait();
    // Moves the completed entries that hold an object into the awake queue; the queue's owner registers and
    // awakens them on the main thread. Entries still being read stay queued.
    void TakeQueuedObjects(AwakeAfterLoadQueue& queue);

    // --- Main thread -------------------------------------------------------------------------------------
    // Activates queued objects in creation order until the budget (seconds) is spent; never waits for the
    // loading thread. At least one completed entry per call.
    void IntegrateQueuedObjects(float budgetSeconds);
    void IntegrateAllQueuedObjects();
    void AwakeLoadedObjects(AwakeAfterLoadQueue& queue);
    Object* ActivateQueuedObject(int32_t instanceID);

    // --- Any thread ----------------------------------------------------------------------------------------
    // The object of a completed queue entry, else null.
    Object* FindQueuedObject(int32_t instanceID);
    bool IsQueuedOrBeingRead(int32_t instanceID);
    bool HasQueuedObjects();
    // Set while the loading thread waits in AllowIntegrationAndWait.
    bool IsIntegrationAllowed() const { return m_IntegrationAllowed.load(); }

    Remapper& GetRemapper() { return *m_Remapper; }
    int GetCacheBlockCount() const { return m_CacheBlockCount; }

  protected:
    // Appends a closed file slot and empty reference maps for a new index.
    void AddFileSlot();
    Mutex& GetMainMutex() { return m_Mutex; }

  private:
    struct FileEntry
    {
        std::unique_ptr<SerializedFile> file;
        // The "resG", "res" and "resS" companions, owned here and handed to every object read.
        std::unique_ptr<ResourceImage> images[CachedStreamReader::kResourceImageCount];
    };

    using ActivationList = std::list<ThreadActivationEntry, PoolNodeAllocator<ThreadActivationEntry>>;
    using ActivationIndex = std::map<int32_t, ActivationList::iterator, std::less<int32_t>,
                                     PoolNodeAllocator<std::pair<const int32_t, ActivationList::iterator>>>;

    void CloseFile(int index);
    // GetFileForIndex's work for a closed file, kept apart so that the common case of an open file stays small.
    SerializedFile* OpenFileForIndex(int index, FileEntry* entry);
    void MapFileReferences(int index);
    void MarkDestroyedInFile(int32_t instanceID);
    FileEntry* FindEntry(int index);

    // Threaded loading helpers; the integration mutex is taken where noted.
    ActivationList::iterator CreateActivationEntry(int32_t instanceID); // takes it
    void RemoveActivationEntry(ActivationList::iterator entry);         // caller holds it
    void ActivateEntry(const ThreadActivationEntry& entry);             // caller holds it; releases it
    void ClearLiveOrQueuedIDs(int32_t* instanceIDs, int count);
    // Reads one object into a new queue entry (creation mode 1), its off-thread awake, marks it completed.
    Object* ReadIntoActivationEntry(SerializedFile& file, int32_t pathID, int32_t instanceID, bool persistent);
    void EmptyBatchSet();

    Mutex m_Mutex;
    Mutex m_IntegrationMutex;
    Mutex m_ExternalPathMutex;

    // Indexed by file index; deques so that references stay valid when new indices are added meanwhile.
    core::deque<FileEntry, kMemSerialization> m_Files;
    // The same entries by index in one array: a look-up without the deque's block arithmetic.
    core::vector<FileEntry*, kMemSerialization> m_FileEntries;
    core::deque<FileIDMap, kMemSerialization> m_GlobalToLocal;
    core::deque<FileIDMap, kMemSerialization> m_LocalToGlobal;
    std::unique_ptr<Remapper> m_Remapper;
    // Sorted by path name ignoring ASCII case.
    core::vector<std::pair<core::string, core::string>, kMemSerialization> m_PathRedirects;
    int m_CacheBlockCount;
    core::vector<int32_t, kMemSerialization> m_ActiveFiles;
    core::set<core::string, std::less<core::string>, kMemSerialization> m_ExternalPaths;

    // Threaded loading; guarded by the integration mutex. The flag is also read before the try-lock.
    std::atomic<bool> m_IntegrationAllowed{false};
    // Set when an entry's removal leaves the queue empty (under the integration mutex).
    WakeEvent m_ActivationQueueEmptied;
    MemoryPool m_ActivationListPool;
    MemoryPool m_ActivationIndexPool;
    ActivationList m_ActivationQueue;
    ActivationIndex m_ActivationIndex;
    // The index's size, written under the integration mutex and read without it to skip an empty index.
    std::atomic<size_t> m_ActivationIndexSize{0};
    core::set<int32_t, std::less<int32_t>, kMemSerialization> m_BatchSet;
};

// The builtin resource files: "library/zorva default resources", "library/zorva_web_old" and
// "library/zorva editor resources", compared ignoring ASCII case.
bool IsBuiltinResourceFile(const core::string& pathName);

// Creates the global manager (a PathNamePersistentManager with 2 cache blocks per file); it installs itself
// as the object model's persistent-manager services and as the transfers' reference conversion.
void CreatePathNamePersistentManager();
PersistentManager* GetPersistentManager();
void DestroyPersistentManager();

// The reference conversions of the transfers, through the global manager's active file: (0, 0) and ID 0
// stay null, and without a manager nothing converts.
int32_t FileObjectRefToInstanceID(int32_t fileID, int32_t pathID);
FileObjectRef InstanceIDToFileObjectRef(int32_t instanceID);

// Wakes the main thread while it waits for the loading thread (the background load queue's waits): set when
// the loading thread lets it integrate, hands it an operation to integrate, finishes an operation or stops.
WakeEvent& GetLoaderWakeEvent();
