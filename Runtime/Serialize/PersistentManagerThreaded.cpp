// The persistent manager's side of background loading: reads on the loading thread into the activation
// queue, and the main thread's activation of what was read.
//
// An object read on the loading thread is produced outside the instance-ID map and filed in a queue entry.
// The entry is marked completed, under the integration mutex, only after the object's data and its off-thread
// awake are done; the main thread looks at an entry's object only once it has seen the entry completed under
// the same mutex, so it never touches a half-read object. Reads hold the main mutex for the whole batch;
// integration takes only the integration mutex, and on the main thread only ever try-locks it.

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Threads/ThreadUtility.h"
#include "Runtime/Serialize/AwakeAfterLoadQueue.h"
#include "Runtime/Serialize/PersistentManager.h"

#include <algorithm>
#include <chrono>
#include <limits>

namespace
{
// The longest the loading thread waits between looks at the queue while it waits for integration.
constexpr double kIntegrationWaitPollSeconds = 0.1;

double MonotonicSeconds()
{
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}
} // namespace

WakeEvent& GetLoaderWakeEvent()
{
    static WakeEvent s_Event;
    return s_Event;
}

void LoadProgress::Step(int n)
{
    const float next = done + static_cast<float>(n);
    done = next < total ? next : total;
    if (output != nullptr)
        *output = total == 0.0f ? 1.0f : done * scale / total;
}

// --- Queue bookkeeping -------------------------------------------------------------------------------------

PersistentManager::ActivationList::iterator PersistentManager::CreateActivationEntry(int32_t instanceID)
{
    Mutex::AutoLock lock(m_IntegrationMutex);
    ThreadActivationEntry entry;
    entry.instanceID = instanceID;
    m_ActivationQueue.push_back(entry);
    ActivationList::iterator node = std::prev(m_ActivationQueue.end());
    // A second entry for the same ID takes over the index; the older one stays in the list.
    m_ActivationIndex[instanceID] = node;
    m_ActivationIndexSize.store(m_ActivationIndex.size(), std::memory_order_release);
    return node;
}

void PersistentManager::RemoveActivationEntry(ActivationList::iterator entry)
{
    // Only when the index points at this very entry: a newer entry of the same ID keeps its index.
    auto indexed = m_ActivationIndex.find(entry->instanceID);
    if (indexed != m_ActivationIndex.end() && indexed->second == entry)
    {
        m_ActivationIndex.erase(indexed);
        m_ActivationIndexSize.store(m_ActivationIndex.size(), std::memory_order_release);
    }
    m_ActivationQueue.erase(entry);
    if (m_ActivationQueue.empty())
        m_ActivationQueueEmptied.Signal();
}

void PersistentManager::ActivateEntry(const ThreadActivationEntry& entry)
{
    if (entry.object == nullptr)
    {
        m_IntegrationMutex.Unlock();
        return;
    }
    Object::RegisterInstanceIDLocked(entry.object);
    // Released before the awake: awake code may queue, look up or load other objects.
    m_IntegrationMutex.Unlock();
    AwakeObjectAfterLoad(*entry.object, kAwakeLoadedOnLoadingThread);
}

void PersistentManager::ClearLiveOrQueuedIDs(int32_t* instanceIDs, int count)
{
    core::set<int32_t, std::less<int32_t>, kMemTempAlloc> queued;
    {
        Mutex::AutoLock lock(m_IntegrationMutex);
        for (const auto& indexed : m_ActivationIndex)
            queued.insert(indexed.first);
    }
    for (int i = 0; i < count; ++i)
        if (queued.count(instanceIDs[i]) != 0)
            instanceIDs[i] = 0;
    ClearLiveInstanceIDs(instanceIDs, count);
}

void PersistentManager::EmptyBatchSet()
{
    Mutex::AutoLock lock(m_IntegrationMutex);
    m_BatchSet.clear();
}

Object* PersistentManager::ReadIntoActivationEntry(SerializedFile& file, int32_t pathID, int32_t instanceID,
                                                   bool persistent)
{
    ActivationList::iterator entry = CreateActivationEntry(instanceID);
    // The entry's object slot is written here without the integration mutex; nobody else reads it before
    // the entry is completed below.
    file.ReadObject(pathID, instanceID, kCreateObjectFromNonMainThread, persistent, entry->object);
    Object* object = entry->object;
    if (object != nullptr)
        object->AwakeAfterLoadOffThread();
    Mutex::AutoLock lock(m_IntegrationMutex);
    entry->completed = 1;
    return object;
}

// --- Loading thread ----------------------------------------------------------------------------------------

Object* PersistentManager::ReadObjectOnLoadingThread(int32_t instanceID)
{
    Mutex::AutoLock lock(m_Mutex);
    {
        // Under the main mutex every entry is either completed or being read by this very thread (a nested
        // reference), so its object may be handed out either way.
        Mutex::AutoLock integrationLock(m_IntegrationMutex);
        auto indexed = m_ActivationIndex.find(instanceID);
        if (indexed != m_ActivationIndex.end() && indexed->second->object != nullptr)
            return indexed->second->object;
        // An object activated since an earlier batch read it is live: read again, its second copy would be
        // refused by the map at activation and leak. The main thread registers activated objects under the
        // integration mutex, so an object is either still indexed or already live here.
        if (Object* live = Object::FindLiveObject(instanceID))
            return live;
    }
    SerializedObjectKey key;
    if (!m_Remapper->FindKey(instanceID, key) || key.serializedFileIndex == -1)
        return nullptr;
    SerializedFile* file = GetFileForIndex(key.serializedFileIndex);
    if (file == nullptr)
        return nullptr;

    PushActiveFile(key.serializedFileIndex);
    {
        Mutex::AutoLock integrationLock(m_IntegrationMutex);
        m_BatchSet.insert(instanceID);
    }
    // Objects of a preallocated range belong to no file once the range is gone.
    Object* object =
        ReadIntoActivationEntry(*file, key.pathID, instanceID, !m_Remapper->IsInPreallocatedRange(instanceID));
    PopActiveFile();
    return object;
}

void PersistentManager::ReadObjectsOnLoadingThread(const int32_t* instanceIDs, int count, LoadProgress* progress)
{
    if (count <= 0)
        return;
    Mutex::AutoLock lock(m_Mutex);
    core::vector<int32_t, kMemTempAlloc> ids(instanceIDs, instanceIDs + count);
    ClearLiveOrQueuedIDs(ids.data(), count);
    for (int32_t instanceID : ids)
    {
        bool skip = instanceID == 0;
        if (!skip)
        {
            Mutex::AutoLock integrationLock(m_IntegrationMutex);
            skip = m_BatchSet.count(instanceID) != 0;
        }
        SerializedObjectKey key;
        SerializedFile* file = nullptr;
        if (!skip && m_Remapper->FindKey(instanceID, key) && key.serializedFileIndex != -1)
            file = GetFileForIndex(key.serializedFileIndex);
        if (file == nullptr)
        {
            if (progress != nullptr)
                progress->Step(1);
            continue;
        }
        PushActiveFile(key.serializedFileIndex);
        ReadIntoActivationEntry(*file, key.pathID, instanceID, true);
        if (progress != nullptr)
            progress->Step(1);
        PopActiveFile();
    }
    EmptyBatchSet();
}

bool PersistentManager::ReadFileOnLoadingThread(const core::string& pathName, const int32_t* pathIDs,
                                                int32_t* instanceIDs, int count, bool preallocate,
                                                LoadProgress* progress)
{
    Mutex::AutoLock lock(m_Mutex);
    const int index = IndexForPathName(pathName, true);
    if (index == -1)
        return true;
    SerializedFile* file = GetFileForIndex(index);
    if (file == nullptr)
        return true;

    core::vector<int32_t> allPathIDs;
    core::vector<int32_t, kMemTempAlloc> ownInstanceIDs;
    if (count == -1 || pathIDs == nullptr)
    {
        file->GetAllPathIDs(allPathIDs);
        pathIDs = allPathIDs.data();
        count = static_cast<int>(allPathIDs.size());
        if (progress != nullptr)
            progress->total += static_cast<float>(count);
        instanceIDs = nullptr;
    }
    if (count < 0)
        count = 0;
    if (instanceIDs == nullptr)
    {
        ownInstanceIDs.resize(static_cast<size_t>(count));
        instanceIDs = ownInstanceIDs.data();
    }

    if (preallocate)
    {
        // The block runs from highest + 2 to highest + 2 + 2 x the largest path ID. Path IDs come from the
        // file: a negative one would land on IDs already given out, and one whose ID would pass the int32
        // range would wrap; both are left unread (ID 0) instead.
        const int64_t base = int64_t(m_Remapper->GetHighestID()) + 2;
        const int64_t limit = int64_t(std::numeric_limits<int32_t>::max()) - 2;
        int64_t largest = 0;
        for (int i = 0; i < count; ++i)
            if (pathIDs[i] > 0 && base + 2 * int64_t(pathIDs[i]) <= limit)
                largest = std::max<int64_t>(largest, pathIDs[i]);
        const int32_t rangeBase = static_cast<int32_t>(std::min(base, limit));
        const int32_t rangeEnd = static_cast<int32_t>(std::min(base + 2 * largest, limit));
        m_Remapper->SetHighestID(rangeEnd);
        m_Remapper->SetPreallocatedRange(rangeBase, rangeEnd, index);
        for (int i = 0; i < count; ++i)
        {
            const int64_t id = base + 2 * int64_t(pathIDs[i]);
            instanceIDs[i] = (pathIDs[i] >= 0 && id <= rangeEnd) ? static_cast<int32_t>(id) : 0;
        }
    }
    else
    {
        for (int i = 0; i < count; ++i)
            instanceIDs[i] = m_Remapper->GetOrCreateInstanceID(SerializedObjectKey{index, pathIDs[i]});
        ClearLiveOrQueuedIDs(instanceIDs, count);
    }

    PushActiveFile(index);
    for (int i = 0; i < count; ++i)
    {
        const int32_t instanceID = instanceIDs[i];
        bool skip = instanceID == 0;
        if (!skip)
        {
            Mutex::AutoLock integrationLock(m_IntegrationMutex);
            skip = m_BatchSet.count(instanceID) != 0;
        }
        if (!skip)
            ReadIntoActivationEntry(*file, pathIDs[i], instanceID, !preallocate);
        if (progress != nullptr)
            progress->Step(1);
    }
    PopActiveFile();
    EmptyBatchSet();
    if (preallocate)
        m_Remapper->ClearPreallocatedRange();
    return false;
}

void PersistentManager::AllowIntegrationAndWait()
{
    {
        Mutex::AutoLock lock(m_IntegrationMutex);
        m_IntegrationAllowed.store(true);
        m_ActivationQueueEmptied.Clear();
    }
    // The main thread may be waiting for exactly this.
    GetLoaderWakeEvent().Signal();
    for (;;)
    {
        bool empty;
        {
            Mutex::AutoLock lock(m_IntegrationMutex);
            empty = m_ActivationQueue.empty();
        }
        if (empty)
            break;
        // Set by the removal of the last entry (kept if it came between the look and the wait); the time
        // bounds the wait as the poll's period did.
        m_ActivationQueueEmptied.WaitFor(kIntegrationWaitPollSeconds);
    }
    Mutex::AutoLock lock(m_IntegrationMutex);
    m_IntegrationAllowed.store(false);
}

void PersistentManager::TakeQueuedObjects(AwakeAfterLoadQueue& queue)
{
    Mutex::AutoLock lock(m_IntegrationMutex);
    queue.Reserve(m_ActivationQueue.size());
    for (ActivationList::iterator entry = m_ActivationQueue.begin(); entry != m_ActivationQueue.end();)
    {
        // An entry still being read stays queued: its object is not complete.
        if (!entry->completed)
        {
            ++entry;
            continue;
        }
        if (entry->object != nullptr)
            queue.Add(entry->object);
        ActivationList::iterator next = std::next(entry);
        RemoveActivationEntry(entry);
        entry = next;
    }
}

// --- Main thread -------------------------------------------------------------------------------------------

void PersistentManager::IntegrateQueuedObjects(float budgetSeconds)
{
    if (!m_IntegrationAllowed.load() || !m_IntegrationMutex.TryLock())
        return;
    if (m_ActivationQueue.empty())
    {
        m_IntegrationMutex.Unlock();
        return;
    }
    const double start = MonotonicSeconds();
    for (;;)
    {
        const ThreadActivationEntry entry = m_ActivationQueue.front();
        if (!entry.completed)
        {
            // Strictly in creation order: the first unfinished entry stops the pass.
            ReportMessage("Stalling Integration because ThreadAwake for object is not completed", 0, "", 0, kModeError);
            m_IntegrationMutex.Unlock();
            return;
        }
        RemoveActivationEntry(m_ActivationQueue.begin());
        ActivateEntry(entry); // releases the integration mutex
        if (!m_IntegrationAllowed.load() || !m_IntegrationMutex.TryLock())
            return;
        if (m_ActivationQueue.empty() || MonotonicSeconds() - start > double(budgetSeconds))
        {
            m_IntegrationMutex.Unlock();
            return;
        }
    }
}

void PersistentManager::IntegrateAllQueuedObjects()
{
    AwakeAfterLoadQueue queue(kMemTempAlloc);
    TakeQueuedObjects(queue);
    queue.RegisterInstanceIDs();
    queue.AwakeAllSortedByID(kAwakeLoadedOnLoadingThread);
}

void PersistentManager::AwakeLoadedObjects(AwakeAfterLoadQueue& queue)
{
    queue.AwakeAllSortedByID(kAwakeLoadedOnLoadingThread);
}

Object* PersistentManager::ActivateQueuedObject(int32_t instanceID)
{
    // Nothing queued, the common case of a synchronous load: no need for the integration mutex. Entries are
    // made only under the main mutex, so a caller that holds it sees an up-to-date count.
    if (m_ActivationIndexSize.load(std::memory_order_acquire) == 0)
        return nullptr;
    m_IntegrationMutex.Lock();
    auto indexed = m_ActivationIndex.find(instanceID);
    if (indexed == m_ActivationIndex.end())
    {
        m_IntegrationMutex.Unlock();
        return nullptr;
    }
    if (!indexed->second->completed)
    {
        ReportMessage("Internal thread activation error. Activating object that has not been fully thread loaded.", 0,
                      "", 0, kModeError);
        m_IntegrationMutex.Unlock();
        return nullptr;
    }
    const ThreadActivationEntry entry = *indexed->second;
    RemoveActivationEntry(indexed->second);
    ActivateEntry(entry); // releases the integration mutex
    return entry.object;
}

// --- Any thread --------------------------------------------------------------------------------------------

Object* PersistentManager::FindQueuedObject(int32_t instanceID)
{
    Mutex::AutoLock lock(m_IntegrationMutex);
    auto indexed = m_ActivationIndex.find(instanceID);
    if (indexed == m_ActivationIndex.end() || !indexed->second->completed)
        return nullptr;
    return indexed->second->object;
}

bool PersistentManager::IsQueuedOrBeingRead(int32_t instanceID)
{
    Mutex::AutoLock lock(m_IntegrationMutex);
    return m_ActivationIndex.count(instanceID) != 0 || m_BatchSet.count(instanceID) != 0;
}

bool PersistentManager::HasQueuedObjects()
{
    Mutex::AutoLock lock(m_IntegrationMutex);
    return !m_ActivationQueue.empty();
}
