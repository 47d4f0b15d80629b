// The persistent manager's files, instance IDs, reference conversions and synchronous loads. Reads on the
// loading thread and their integration on the main thread are in PersistentManagerThreaded.cpp.

#include "Runtime/Serialize/PersistentManager.h"

#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Files/PathNames.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Core/Objects/InstanceIDMap.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Objects/PersistentManagerServices.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Serialize/AwakeAfterLoadQueue.h"
#include "Runtime/Serialize/SerializationRenames.h"
#include "Runtime/Serialize/Transfer/ResourceImage.h"

#include <algorithm>

namespace
{
// Set by the constructor and cleared by the destructor of the manager it points to. A manager
// constructed later takes it over, and the earlier one's destructor then leaves it alone.
PersistentManager* s_PersistentManager = nullptr;

// Only the streamed image ("resS") keeps just its path; the other two are read whole when the file opens.
constexpr int kStreamedResourceImage = kStreamedResourceImageIndex;

// What the object model and the manager loaders reach of the persistent manager, forwarded to the global
// one. Installed by the manager's constructor, removed by its destructor.
class InstalledServices final : public IPersistentManagerServices, public IManagerFileListing
{
  public:
    Object* GetOrLoadObject(int instanceID) override
    {
        return s_PersistentManager ? s_PersistentManager->LoadObject(instanceID) : nullptr;
    }
    Object* LoadObjectThreadSafe(int instanceID) override
    {
        return s_PersistentManager ? s_PersistentManager->ReadObjectOnLoadingThread(instanceID) : nullptr;
    }
    bool IsObjectLoadable(int instanceID) override
    {
        return s_PersistentManager != nullptr && s_PersistentManager->IsObjectAvailable(instanceID);
    }
    // Each mode detaches the object from its file, but only kUnpersistentDestroyed also marks its
    // path ID as destroyed there.
    void MakeObjectUnpersistent(int instanceID, int mode) override
    {
        if (s_PersistentManager != nullptr)
            s_PersistentManager->DetachObject(instanceID, mode == kUnpersistentDestroyed);
    }

    // Appends a (class ID, instance ID) pair for each table entry not marked destroyed, opening
    // the file if needed but reading no object. The name is registered even when the file does not
    // open. True means the file is open, so a file without live entries gives true and adds
    // nothing.
    bool ListFileObjects(const char* path, core::vector<std::pair<int, int>>& objects) override
    {
        if (s_PersistentManager == nullptr)
            return false;
        PersistentManager& manager = *s_PersistentManager;
        // Held by hand until the loop is done, since the file pointer and its object table are
        // valid only while no other thread can close the file.
        manager.Lock();
        const int index = manager.IndexForPathName(path, true);
        SerializedFile* file = index == -1 ? nullptr : manager.GetFileForIndex(index);
        if (file != nullptr)
            for (const ObjectTableEntry& entry : file->GetObjectTable())
                if (entry.isDestroyed == 0)
                    objects.emplace_back(entry.classID, manager.GetRemapper().GetOrCreateInstanceID(
                                                            SerializedObjectKey{index, entry.pathID}));
        manager.Unlock();
        return file != nullptr;
    }
    void ReserveLowFileIDs() override
    {
        if (s_PersistentManager != nullptr)
            s_PersistentManager->ReserveLowInstanceIDs();
    }
};

// One static object serves whichever manager is current. It holds no state, so it can stay
// installed while s_PersistentManager changes, and the destructor recognises its own installation
// by this address.
InstalledServices s_InstalledServices;

// External references come from the file being opened, which may be a downloaded bundle: a reference may
// name only a file of the data folder (a relative name without ".." steps). Anything else would let a file
// make the engine open and parse arbitrary files of the device; such references read as null.
bool IsDataFolderPathName(const core::string& pathName)
{
    if (pathName.empty() || pathName[0] == '/')
        return false;
    size_t start = 0;
    // The bound includes size() so that the last step is checked too. With no further slash, end
    // becomes size() and start becomes size() + 1, which ends the loop.
    while (start <= pathName.size())
    {
        size_t end = pathName.find('/', start);
        if (end == core::string::npos)
            end = pathName.size();
        // Only a step of exactly two dots is refused. In "a/../b" the second step runs from 2 to
        // 4, has length 2 and fails, while "a/..b" has a step of length 3 and passes.
        if (end - start == 2 && pathName[start] == '.' && pathName[start + 1] == '.')
            return false;
        start = end + 1;
    }
    return true;
}

// Compares a table entry with a bare name, as std::lower_bound needs. It must order names as
// m_PathRedirects is sorted, by StrICmp, or the binary searches miss entries.
bool RedirectLess(const std::pair<core::string, core::string>& redirect, const core::string& pathName)
{
    return StrICmp(redirect.first, pathName) < 0;
}
} // namespace

// --- Construction ------------------------------------------------------------------------------------------

PersistentManager::PersistentManager(int cacheBlockCount)
    : m_Remapper(new Remapper()), m_CacheBlockCount(cacheBlockCount),
      m_ActivationListPool(false, "Remapper pool",
                           NodeBlockSize(kListNodeHeaderSize, static_cast<int>(sizeof(ThreadActivationEntry))),
                           kNodePoolBubbleSize, kMemSerialization),
      m_ActivationIndexPool(
          false, "RemapperMap pool",
          NodeBlockSize(kMapNodeHeaderSize, static_cast<int>(sizeof(std::pair<const int32_t, void*>))),
          kNodePoolBubbleSize, kMemSerialization),
      m_ActivationQueue(ActivationList::allocator_type(&m_ActivationListPool)),
      m_ActivationIndex(std::less<int32_t>(), ActivationIndex::allocator_type(&m_ActivationIndexPool))
{
    // From here the static services forward to this manager, so the pointer is set before they are
    // installed.
    s_PersistentManager = this;
    SetPersistentManagerServices(&s_InstalledServices);
    SetManagerFileListing(&s_InstalledServices);
    SetPersistentPointerConversion(&FileObjectRefToInstanceID, &InstanceIDToFileObjectRef);
    MarkSeamFilledByProduction("SetPersistentManagerServices");
    MarkSeamFilledByProduction("SetManagerFileListing");
    MarkSeamFilledByProduction("SetPersistentPointerConversion");
    RegisterBuiltinTypeNameConversions();
}

PersistentManager::~PersistentManager()
{
    m_Mutex.Lock();
    // Closing needs no virtual call, which matters here: the derived part, with its path table, is
    // already gone when this destructor runs.
    for (size_t i = 0; i < m_Files.size(); ++i)
        CloseFile(static_cast<int>(i));
    m_Remapper.reset();
    ClearSerializationConversions();
    m_Mutex.Unlock();

    // Objects read on the loading thread but never activated are in no map: nothing else can free them.
    m_IntegrationMutex.Lock();
    // Both conditions are needed: a completed entry holds null when the file lacked the object,
    // and an entry not completed may still be in the middle of its read.
    for (ThreadActivationEntry& entry : m_ActivationQueue)
        if (entry.object != nullptr && entry.completed)
            Object::DestructAndFree(entry.object);
    // The index holds iterators into the queue, so it is emptied before the nodes they refer to
    // are freed.
    m_ActivationIndex.clear();
    // This counter is read without the mutex to skip an empty index, so it has to follow the
    // clearing.
    m_ActivationIndexSize.store(0, std::memory_order_release);
    m_ActivationQueue.clear();
    m_IntegrationMutex.Unlock();

    if (s_PersistentManager == this)
    {
        s_PersistentManager = nullptr;
        // Services that someone else has installed since are left in place; the same holds for the
        // file listing below.
        if (GetPersistentManagerServices() == &s_InstalledServices)
            SetPersistentManagerServices(nullptr);
        if (GetManagerFileListing() == &s_InstalledServices)
            SetManagerFileListing(nullptr);
        SetPersistentPointerConversion(nullptr, nullptr);
    }
}

// The four containers grow together, so one file index is valid in all of them. The new index is
// the old size: with two slots present, the call creates index 2. The concrete manager must add
// exactly one slot for each index it hands out.
void PersistentManager::AddFileSlot()
{
    m_Mutex.Lock();
    m_Files.emplace_back();
    // Storing the address is sound because adding at the end of a deque does not move its existing
    // elements.
    m_FileEntries.push_back(&m_Files.back());
    m_GlobalToLocal.emplace_back();
    m_LocalToGlobal.emplace_back();
    m_Mutex.Unlock();
}

// Accepts -1, the answer of IndexForPathName for an unknown name, so callers can pass that result
// straight in and test only for null.
PersistentManager::FileEntry* PersistentManager::FindEntry(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_FileEntries.size())
        return nullptr;
    return m_FileEntries[static_cast<size_t>(index)];
}

// Returns the slot to its closed state but keeps the slot, its index and the instance-ID mappings,
// so a later GetFileForIndex can open the file again under the same index. It also cleans up after
// a failed open, when only some members are set. Pointers to the SerializedFile taken earlier
// dangle afterwards.
void PersistentManager::CloseFile(int index)
{
    FileEntry* entry = FindEntry(index);
    if (entry == nullptr)
        return;
    // The file first: it points at the images.
    entry->file.reset();
    for (std::unique_ptr<ResourceImage>& image : entry->images)
        image.reset();
    m_GlobalToLocal[static_cast<size_t>(index)].Clear();
    m_LocalToGlobal[static_cast<size_t>(index)].Clear();
}

// --- Files and paths ---------------------------------------------------------------------------------------

bool IsBuiltinResourceFile(const core::string& pathName)
{
    return StrICmp(pathName, "library/zorva default resources") == 0 ||
           StrICmp(pathName, "library/zorva_web_old") == 0 || StrICmp(pathName, "library/zorva editor resources") == 0;
}

void PersistentManager::SetPathRedirect(const core::string& pathName, const core::string& target)
{
    auto found = std::lower_bound(m_PathRedirects.begin(), m_PathRedirects.end(), pathName, &RedirectLess);
    const bool present = found != m_PathRedirects.end() && StrICmp(found->first, pathName) == 0;
    if (target.empty())
    {
        if (present)
            m_PathRedirects.erase(found);
        return;
    }
    // lower_bound gave the first entry not less than the name, so inserting there keeps the table
    // sorted.
    if (!present)
        m_PathRedirects.insert(found, std::make_pair(pathName, target));
}

core::string PersistentManager::ResolvePathName(const core::string& pathName) const
{
    auto found = std::lower_bound(m_PathRedirects.begin(), m_PathRedirects.end(), pathName, &RedirectLess);
    // lower_bound also lands on a greater name when the wanted one is absent, so equality has to
    // be tested. The target is returned as it was given, without being made absolute.
    if (found != m_PathRedirects.end() && StrICmp(found->first, pathName) == 0)
        return found->second;
    return MakeAbsolutePath(pathName);
}

SerializedFile* PersistentManager::GetFileForIndex(int index)
{
    Mutex::AutoLock lock(m_Mutex);
    FileEntry* entry = FindEntry(index);
    if (entry == nullptr)
        return nullptr;
    if (entry->file)
        return entry->file.get();
    return OpenFileForIndex(index, entry);
}

// Runs with the main mutex held by GetFileForIndex. It resolves the name, attaches the companions
// that exist, opens the file and then maps its external references.
SerializedFile* PersistentManager::OpenFileForIndex(int index, FileEntry* entry)
{
    const core::string pathName = PathNameForIndex(index);
    if (pathName.empty())
        return nullptr;
    const core::string filePath = ResolvePathName(pathName);
    // Nothing is stored in the entry before this test, so a missing file leaves the slot closed.
    if (!IsFileCreated(filePath))
        return nullptr;
    // Judged by the registered name, not the resolved path, so a redirected builtin file still
    // counts as builtin.
    const bool builtin = IsBuiltinResourceFile(pathName);

    entry->file.reset(new SerializedFile());
    ResourceImage* images[CachedStreamReader::kResourceImageCount] = {nullptr, nullptr, nullptr};
    for (int i = 0; i < CachedStreamReader::kResourceImageCount; ++i)
    {
        // The position in kResourceImageExtensions is also the slot in the image array. A missing
        // companion leaves null in its own slot and does not shift the others.
        const core::string imagePath = AppendPathNameExtension(filePath, kResourceImageExtensions[i]);
        if (!IsFileCreated(imagePath))
            continue;
        entry->images[i].reset(new ResourceImage(imagePath, i == kStreamedResourceImage));
        images[i] = entry->images[i].get();
    }
    if (!entry->file->OpenForRead(filePath, images, kPersistentManagerCacheBlockSize,
                                  static_cast<size_t>(m_CacheBlockCount),
                                  builtin ? kSerializedFileIsBuiltinResources : 0, 0))
    {
        // Drops the half-opened file and the images just created. Without this the entry would
        // hold a file object, and the next demand would return it as open.
        CloseFile(index);
        return nullptr;
    }
    // Has to come before the file is handed out, as reading its objects converts references
    // through these maps.
    MapFileReferences(index);
    return entry->file.get();
}

SerializedFile* PersistentManager::GetFileForPath(const core::string& pathName)
{
    const int index = IndexForPathName(pathName, true);
    return index == -1 ? nullptr : GetFileForIndex(index);
}

bool PersistentManager::IsFileOpen(const core::string& pathName)
{
    Mutex::AutoLock lock(m_Mutex);
    FileEntry* entry = FindEntry(IndexForPathName(pathName, false));
    return entry != nullptr && entry->file != nullptr;
}

// Fills both directions of the index's reference maps; the file must already be in its slot.
// Referenced files only get an index here and are not opened, so opening one file does not pull in
// others.
void PersistentManager::MapFileReferences(int index)
{
    SerializedFile& file = *m_Files[static_cast<size_t>(index)].file;
    // Once per file: room for an ID and a live object for each of its objects, so that filing and loading
    // them does not grow the remapper's tables or the instance-ID map one doubling at a time.
    m_Remapper->Reserve(m_Remapper->GetMappingCount() + file.GetObjectTable().size());
    ReserveInstanceIDMapRoom(file.GetObjectTable().size());
    int32_t localID = 1;
    // The externals deque never moves an entry; new indices registered meanwhile only add file slots.
    for (const ExternalReference& reference : file.GetExternalRefs())
    {
        // A refused reference still uses up its local ID, because stored references count
        // positions in the list. If file 2 lists three names whose second is "../x" and the others
        // have indices 4 and 5, the maps get 1 to 4 and 3 to 5, and local ID 2 stays unmapped.
        if (!IsDataFolderPathName(reference.pathName))
        {
            ++localID;
            continue;
        }
        const int global = IndexForExternalReference(reference, true);
        m_GlobalToLocal[static_cast<size_t>(index)].Set(global, localID);
        m_LocalToGlobal[static_cast<size_t>(index)].Set(localID, global);
        ++localID;
    }
    // Local ID 0 is the file itself, so a reference back to this file needs no external entry.
    m_GlobalToLocal[static_cast<size_t>(index)].Set(index, 0);
    m_LocalToGlobal[static_cast<size_t>(index)].Set(0, index);
}

bool PersistentManager::OpenExternalFile(const core::string& pathName, const core::string& filePath)
{
    Mutex::AutoLock lock(m_Mutex);
    const int index = IndexForPathName(pathName, true);
    FileEntry* entry = FindEntry(index);
    if (entry == nullptr)
        return false;
    if (entry->file)
    {
        ReportMessage("Tryng to load a stream which is already loaded.", 0, "", 0, kModeError);
        // The replaced file is closed first, so its reader and images do not leak.
        CloseFile(index);
    }
    if (!IsFileCreated(filePath))
        return false;
    entry->file.reset(new SerializedFile());
    // No companions are passed, so unlike a file opened on demand this one has no resource images.
    if (!entry->file->OpenForRead(filePath, nullptr, kPersistentManagerCacheBlockSize,
                                  static_cast<size_t>(m_CacheBlockCount), kSerializedFileOpened, 0))
    {
        CloseFile(index);
        return false;
    }
    // The flag makes UnloadUnusedSerializedFiles keep this file.
    entry->file->SetExternalFile(true);
    MapFileReferences(index);
    // Taken inside the main mutex, as the lock order allows. The path is recorded only now, after
    // a successful open.
    Mutex::AutoLock pathLock(m_ExternalPathMutex);
    m_ExternalPaths.insert(pathName);
    return true;
}

bool PersistentManager::OpenMemoryFile(const core::string& pathName, uint8_t* const* blocks, uint32_t startOffset,
                                       size_t length)
{
    Mutex::AutoLock lock(m_Mutex);
    const int index = IndexForPathName(pathName, true);
    FileEntry* entry = FindEntry(index);
    if (entry == nullptr)
        return false;
    // Replaced without a message, unlike in OpenExternalFile.
    if (entry->file)
        CloseFile(index);
    entry->file.reset(new SerializedFile());
    const int32_t options = IsBuiltinResourceFile(pathName)
                                ? (kSerializedFileIsBuiltinResources | kSerializedFileOpened)
                                : kSerializedFileOpened;
    if (!entry->file->OpenFromMemory(blocks, length, startOffset, options))
    {
        CloseFile(index);
        return false;
    }
    MapFileReferences(index);
    Mutex::AutoLock pathLock(m_ExternalPathMutex);
    m_ExternalPaths.insert(pathName);
    return true;
}

bool PersistentManager::IsExternalPath(const core::string& pathName)
{
    Mutex::AutoLock lock(m_ExternalPathMutex);
    return m_ExternalPaths.count(pathName) != 0;
}

// Does nothing for a name that is unknown or whose file is closed. The look-up does not register
// the name.
void PersistentManager::UnloadFile(const core::string& pathName)
{
    Mutex::AutoLock lock(m_Mutex);
    const int index = IndexForPathName(pathName, false);
    FileEntry* entry = FindEntry(index);
    if (entry == nullptr || !entry->file)
        return;
    CloseFile(index);
    Mutex::AutoLock pathLock(m_ExternalPathMutex);
    m_ExternalPaths.erase(pathName);
}

void PersistentManager::UnloadUnusedSerializedFiles()
{
    Mutex::AutoLock lock(m_Mutex);
    int unloaded = 0;
    int kept = 0;
    for (size_t i = 0; i < m_Files.size(); ++i)
    {
        SerializedFile* file = m_Files[i].file.get();
        if (file == nullptr)
            continue;
        // A closed file is reopened through ResolvePathName, which knows neither the caller's
        // memory blocks nor the path given to OpenExternalFile. These files could not be brought
        // back that way, so they stay.
        if (file->IsMemoryFile() || file->IsExternalFile())
        {
            ++kept;
            continue;
        }
        CloseFile(static_cast<int>(i));
        ++unloaded;
    }
    PrintConsoleLine("Unloading %d Unused Serialized files (Serialized files now loaded: %d / Dirty serialized "
                     "files: %d)\n",
                     unloaded, kept, 0);
}

// --- Instance IDs ------------------------------------------------------------------------------------------

int32_t PersistentManager::GetInstanceIDFromPath(const core::string& pathName, int32_t pathID)
{
    Mutex::AutoLock lock(m_Mutex);
    const int index = IndexForPathName(pathName, true);
    return m_Remapper->GetOrCreateInstanceID(SerializedObjectKey{index, pathID});
}

// Registers the name and opens the file as a side effect, but reads no object.
int32_t PersistentManager::GetClassIDFromPath(const core::string& pathName, int32_t pathID)
{
    Mutex::AutoLock lock(m_Mutex);
    SerializedFile* file = GetFileForPath(pathName);
    if (file == nullptr || !file->IsAvailable(pathID))
        return -1;
    return file->GetClassID(pathID);
}

// True says only that the name is known, even if no mapping existed. The file stays as it is, open
// or closed.
bool PersistentManager::ForgetFileInstanceIDs(const core::string& pathName)
{
    Mutex::AutoLock lock(m_Mutex);
    const int index = IndexForPathName(pathName, false);
    if (index == -1)
        return false;
    core::vector<int32_t> removed;
    m_Remapper->RemoveFile(index, removed);
    return true;
}

// Leaves output untouched for an unknown name.
void PersistentManager::GetLoadedInstanceIDsOfFile(const core::string& pathName, core::set<int32_t>& output)
{
    Mutex::AutoLock lock(m_Mutex);
    const int index = IndexForPathName(pathName, false);
    if (index != -1)
        m_Remapper->CollectLoadedInstanceIDs(index, output);
}

bool PersistentManager::IsObjectAvailable(int32_t instanceID)
{
    // Asked before the main mutex is taken, so an object already queued is answered without
    // waiting for a thread that holds that mutex.
    if (IsQueuedOrBeingRead(instanceID))
        return true;
    Mutex::AutoLock lock(m_Mutex);
    SerializedObjectKey key;
    if (!m_Remapper->FindKey(instanceID, key))
        return false;
    SerializedFile* file = GetFileForIndex(key.serializedFileIndex);
    if (file == nullptr || !file->IsAvailable(key.pathID))
        return false;
    // The file may store a class that is not registered or is abstract; no object can be created
    // from such an entry, so it counts as unavailable.
    const ClassInfo* info = Object::FindClassInfo(file->GetClassID(key.pathID));
    return info != nullptr && !info->isAbstract;
}

void PersistentManager::ReserveLowInstanceIDs()
{
    // Only ever raises the value: a highest ID of 240 becomes 10000, while 12000 stays.
    if (m_Remapper->GetHighestID() < kReservedLowInstanceIDs)
        m_Remapper->SetHighestID(kReservedLowInstanceIDs);
    RaiseRunTimeInstanceIDFloor();
}

// --- References --------------------------------------------------------------------------------------------

int32_t PersistentManager::LocalRefToInstanceID(int32_t fileID, int32_t pathID)
{
    Mutex::AutoLock lock(m_Mutex);
    const int32_t activeFile = GetActiveFile();
    // Path ID 0 is the null reference, and with no active file there is nothing the file ID could
    // be relative to.
    if (pathID == 0 || activeFile == -1)
        return 0;
    int32_t globalIndex = activeFile;
    // File ID 0 skips the look-up and keeps the active file. With file 2 active and local ID 3
    // mapped to index 5, the reference (3, 7) gives the key (5, 7). An unmapped local ID reads as
    // null.
    if (fileID != 0 && !m_LocalToGlobal[static_cast<size_t>(activeFile)].Find(fileID, globalIndex))
        return 0;
    return m_Remapper->GetOrCreateInstanceID(SerializedObjectKey{globalIndex, pathID});
}

// The inverse of LocalRefToInstanceID, but it can change the active file: a target in a file not
// yet referenced adds an external reference. An ID without a mapping, such as that of an object in
// no file, becomes the null reference.
FileObjectRef PersistentManager::InstanceIDToLocalRef(int32_t instanceID)
{
    Mutex::AutoLock lock(m_Mutex);
    SerializedObjectKey key;
    const int32_t activeFile = GetActiveFile();
    if (instanceID == 0 || activeFile == -1 || !m_Remapper->FindKey(instanceID, key))
        return FileObjectRef{};
    int32_t localID = 0;
    if (!m_GlobalToLocal[static_cast<size_t>(activeFile)].Find(key.serializedFileIndex, localID))
    {
        // The active file gains a reference to the key's file. It must be open to record it.
        SerializedFile* file = m_Files[static_cast<size_t>(activeFile)].file.get();
        if (file == nullptr)
            return FileObjectRef{};
        localID = file->AddExternalRef(ExternalReferenceForIndex(key.serializedFileIndex));
        // Both maps are updated at once, so the next reference to the same file reuses this local
        // ID instead of adding a second external entry.
        m_GlobalToLocal[static_cast<size_t>(activeFile)].Set(key.serializedFileIndex, localID);
        m_LocalToGlobal[static_cast<size_t>(activeFile)].Set(localID, key.serializedFileIndex);
    }
    return FileObjectRef{localID, key.pathID};
}

int32_t FileObjectRefToInstanceID(int32_t fileID, int32_t pathID)
{
    if (pathID == 0 || s_PersistentManager == nullptr)
        return 0;
    return s_PersistentManager->LocalRefToInstanceID(fileID, pathID);
}

FileObjectRef InstanceIDToFileObjectRef(int32_t instanceID)
{
    if (instanceID == 0 || s_PersistentManager == nullptr)
        return FileObjectRef{};
    return s_PersistentManager->InstanceIDToLocalRef(instanceID);
}

// --- Objects -----------------------------------------------------------------------------------------------

Object* PersistentManager::LoadObject(int32_t instanceID)
{
    Mutex::AutoLock lock(m_Mutex);
    // A live object is never read a second time: the map would refuse the new one and it would leak.
    if (Object* live = Object::FindInInstanceIDMap(instanceID))
        return live;
    // An object the loading thread has already read is taken from the queue, since reading it from
    // the file again would make a second object for the same ID.
    if (Object* activated = ActivateQueuedObject(instanceID))
        return activated;

    SerializedObjectKey key;
    if (!m_Remapper->FindKey(instanceID, key) || key.serializedFileIndex == -1)
        return nullptr;
    SerializedFile* file = GetFileForIndex(key.serializedFileIndex);
    if (file == nullptr)
        return nullptr;
    Object* object = nullptr;
    // References stored in the object are relative to its file, so that file must be on top of the
    // stack during the read. A stack is needed because a load can start while another file is
    // active.
    PushActiveFile(key.serializedFileIndex);
    file->ReadObject(key.pathID, instanceID, kCreateObjectDefault, true, object);
    PopActiveFile();
    if (object != nullptr)
        AwakeObjectAfterLoad(*object, kAwakeLoadedFromDisk);
    return object;
}

// Reads into the existing object, so pointers to it stay valid. Fails with a message when the ID
// has no mapping or its file cannot be opened.
bool PersistentManager::ReloadFromDisk(Object* object)
{
    if (object == nullptr)
        return false;
    Mutex::AutoLock lock(m_Mutex);
    SerializedObjectKey key;
    if (!m_Remapper->FindKey(object->GetInstanceID(), key))
    {
        ReportMessage("Trying to reload asset from disk that is not stored on disk", 0, "", 0, kModeError,
                      object->GetInstanceID());
        return false;
    }
    SerializedFile* file = key.serializedFileIndex == -1 ? nullptr : GetFileForIndex(key.serializedFileIndex);
    if (file == nullptr)
    {
        ReportMessage("Trying to reload asset but can't find object on disk", 0, "", 0, kModeError,
                      object->GetInstanceID());
        return false;
    }
    // ReadObject takes the pointer by reference; a non-null one supplies the object to fill, where
    // LoadObject passes null to get a new one.
    Object* target = object;
    PushActiveFile(key.serializedFileIndex);
    file->ReadObject(key.pathID, object->GetInstanceID(), kCreateObjectDefault, true, target);
    PopActiveFile();
    AwakeObjectAfterLoad(*object, kAwakeLoadedFromDisk);
    return true;
}

// The caller holds the main mutex. A closed file is opened just to record the mark, which lives in
// the open file.
void PersistentManager::MarkDestroyedInFile(int32_t instanceID)
{
    SerializedObjectKey key;
    if (!m_Remapper->FindKey(instanceID, key) || key.serializedFileIndex == -1)
        return;
    if (SerializedFile* file = GetFileForIndex(key.serializedFileIndex))
        file->MarkDestroyed(key.pathID);
}

// A live object that is not persistent returns early with nothing changed. An ID without a live
// object continues, so the mapping of an object never loaded can be removed too.
void PersistentManager::DetachObject(int32_t instanceID, bool markDestroyed)
{
    // Callers run on the main thread: the map is looked at before the main mutex, so that destroying a
    // run-time object never waits for the loading thread.
    Object* live = Object::FindInInstanceIDMap(instanceID);
    if (live != nullptr && !live->IsPersistent())
        return;
    Mutex::AutoLock lock(m_Mutex);
    // Must precede RemoveInstanceID: the mark is placed through the ID's key, which is gone once
    // the mapping is removed.
    if (markDestroyed)
        MarkDestroyedInFile(instanceID);
    m_Remapper->RemoveInstanceID(instanceID);
    if (live != nullptr)
        Object::SetPersistentBit(live, false);
}

// --- Global access -----------------------------------------------------------------------------------------

PersistentManager* GetPersistentManager()
{
    return s_PersistentManager;
}

// Harmless without a manager, as deleting null does nothing. The pointer stays set while the
// destructor starts, since that is how it recognises itself as the global manager and removes the
// installed services.
void DestroyPersistentManager()
{
    delete s_PersistentManager;
    s_PersistentManager = nullptr;
}
