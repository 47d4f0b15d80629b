#include "Runtime/Core/Objects/InstanceIDMap.h"

#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Objects/PersistentManagerServices.h"
#include "Runtime/Core/Threads/Mutex.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <sparsehash/dense_hash_map>

namespace
{
// sparsehash asks its allocator for the classic typedefs; this one serves them through the memory manager
// under a fixed label (the map's buckets live under "STL").
template <class T, MemLabelIdentifier Label> class LabelAllocator
{
  public:
    using value_type = T;
    using pointer = T*;
    using const_pointer = const T*;
    using reference = T&;
    using const_reference = const T&;
    using size_type = size_t;
    using difference_type = ptrdiff_t;
    template <class U> struct rebind
    {
        using other = LabelAllocator<U, Label>;
    };

    LabelAllocator() noexcept = default;
    template <class U> LabelAllocator(const LabelAllocator<U, Label>&) noexcept {}

    pointer allocate(size_type count)
    {
        void* memory = AllocateWithLabel(count * sizeof(T), Label, alignof(T) < 16 ? 16 : alignof(T), "", 0);
        if (memory == nullptr)
            throw std::bad_alloc();
        return static_cast<pointer>(memory);
    }
    void deallocate(pointer p, size_type) noexcept { FreeWithLabel(p, Label); }
    size_type max_size() const noexcept { return static_cast<size_type>(-1) / sizeof(T); }
    void construct(pointer p, const value_type& value) { new (p) value_type(value); }
    void destroy(pointer p) { p->~value_type(); }
    pointer address(reference r) const { return &r; }
    const_pointer address(const_reference r) const { return &r; }

    template <class U> bool operator==(const LabelAllocator<U, Label>&) const noexcept { return true; }
    template <class U> bool operator!=(const LabelAllocator<U, Label>&) const noexcept { return false; }
};

struct InstanceIDHash
{
    size_t operator()(int32_t instanceID) const { return JenkinsHash32(static_cast<uint32_t>(instanceID)); }
};

using InstanceIDMap = google::dense_hash_map<int32_t, Object*, InstanceIDHash, std::equal_to<int32_t>,
                                             LabelAllocator<std::pair<const int32_t, Object*>, kMemSTL>>;

constexpr int32_t kEmptyKey = -1;
constexpr int32_t kDeletedKey = -2;

// A static object, made at program start: it must exist before the map and outlive it.
Mutex s_MapMutex;
InstanceIDMap* s_Map = nullptr;
int s_RuntimeIDCounter = kFirstRuntimeInstanceIDCounter;
// Entries erased from the map, and maps destroyed: written under s_MapMutex, read without it.
std::atomic<uint64_t> s_Removals{0};

// Which buckets of the map's table hold an entry, one bit per bucket. The map is made for many more entries
// than a start has objects, so a walk over every bucket reads megabytes for a few thousand objects; the walk
// by class visits the set bits instead, in bucket order, which is the map's own iteration order. The bits
// follow every insert and erase; a rehash (a new table) rebuilds them. They live under the buckets' label.
class OccupiedBuckets
{
  public:
    using Entry = InstanceIDMap::value_type;

    void Rebuild(InstanceIDMap& map)
    {
        Clear();
        m_Table = TableOf(map);
        m_BucketCount = map.bucket_count();
        m_WordCount = (m_BucketCount + 63) / 64;
        m_Bits = static_cast<uint64_t*>(AllocateWithLabel(m_WordCount * sizeof(uint64_t), kMemSTL, 16, "", 0));
        if (m_Bits == nullptr)
            throw std::bad_alloc();
        std::fill(m_Bits, m_Bits + m_WordCount, uint64_t{0});
        for (InstanceIDMap::iterator it = map.begin(); it != map.end(); ++it)
            Set(static_cast<size_t>(it.pos - m_Table));
    }
    // Frees the bits: the object itself is never destroyed (it lives as long as the process).
    void Clear()
    {
        if (m_Bits != nullptr)
            FreeWithLabel(m_Bits, kMemSTL);
        m_Bits = nullptr;
        m_WordCount = 0;
        m_Table = nullptr;
        m_BucketCount = 0;
    }
    // After anything that may have replaced the table (a grown, shrunk or purged table is a new one): true
    // when the bits were rebuilt.
    bool Follow(InstanceIDMap& map)
    {
        if (TableOf(map) == m_Table && map.bucket_count() == m_BucketCount)
            return false;
        Rebuild(map);
        return true;
    }
    // After an insert.
    void Inserted(InstanceIDMap& map, InstanceIDMap::iterator at, bool inserted)
    {
        if (!Follow(map) && inserted)
            Set(static_cast<size_t>(at.pos - m_Table));
    }
    // Before an erase, which only marks the bucket deleted.
    void Erasing(InstanceIDMap::iterator at)
    {
        const size_t bucket = static_cast<size_t>(at.pos - m_Table);
        m_Bits[bucket / 64] &= ~(uint64_t{1} << (bucket % 64));
    }
    template <class Visit> void ForEach(Visit visit) const
    {
        for (size_t word = 0; word < m_WordCount; ++word)
            for (uint64_t bits = m_Bits[word]; bits != 0; bits &= bits - 1)
            {
                const Entry& entry = m_Table[word * 64 + static_cast<size_t>(__builtin_ctzll(bits))];
                visit(entry.first, entry.second);
            }
    }

  private:
    // The table's first bucket: the end iterator points one past its last.
    static Entry* TableOf(InstanceIDMap& map) { return map.end().pos - map.bucket_count(); }
    void Set(size_t bucket) { m_Bits[bucket / 64] |= uint64_t{1} << (bucket % 64); }

    Entry* m_Table = nullptr;
    size_t m_BucketCount = 0;
    uint64_t* m_Bits = nullptr;
    size_t m_WordCount = 0;
};
OccupiedBuckets s_Occupied;

// Callers hold s_MapMutex.
void InsertLocked(Object* object)
{
    if (s_Map == nullptr)
        CreateInstanceIDMap();
    // insert keeps an existing entry: the earlier object stays mapped.
    const std::pair<InstanceIDMap::iterator, bool> result =
        s_Map->insert(InstanceIDMap::value_type(object->GetInstanceID(), object));
    s_Occupied.Inserted(*s_Map, result.first, result.second);
}

Object* FindLocked(int instanceID)
{
    if (s_Map == nullptr || instanceID == kEmptyKey || instanceID == kDeletedKey)
        return nullptr;
    InstanceIDMap::const_iterator found = s_Map->find(instanceID);
    return found == s_Map->end() ? nullptr : found->second;
}

int InstanceIDOf(int instanceID)
{
    return instanceID;
}
int InstanceIDOf(const Object* object)
{
    return object->GetInstanceID();
}

template <class Output, class Take> int CollectObjectsOfClass(int classID, Output* output, bool sort, Take take)
{
    Mutex::AutoLock lock(s_MapMutex);
    if (s_Map == nullptr)
        return 0;
    int count = 0;
    const size_t firstAppended = output != nullptr ? output->size() : 0;
    s_Occupied.ForEach(
        [&](int32_t instanceID, Object* object)
        {
            if (object == nullptr)
                return;
            // Class 0 is every object, also one whose class never made it into the matrix.
            if (classID != 0 && !Object::ClassDerivesFrom(object->GetCachedClassID(), classID))
                return;
            ++count;
            if (output != nullptr)
                output->push_back(take(instanceID, object));
        });
    if (output != nullptr && sort && count > 0)
        std::sort(output->begin() + firstAppended, output->end(),
                  [](const auto& a, const auto& b) { return InstanceIDOf(a) < InstanceIDOf(b); });
    return count;
}
} // namespace

void CreateInstanceIDMap()
{
    Mutex::AutoLock lock(s_MapMutex);
    if (s_Map != nullptr)
        return;
    void* memory = AllocateWithLabel(sizeof(InstanceIDMap), kMemBaseObject, 16, "", 0);
    s_Map = new (memory) InstanceIDMap(kInstanceIDMapExpectedEntries);
    s_Map->set_empty_key(kEmptyKey);
    s_Map->set_deleted_key(kDeletedKey);
    s_Occupied.Rebuild(*s_Map);
    s_RuntimeIDCounter = kFirstRuntimeInstanceIDCounter;
}

void DestroyInstanceIDMap()
{
    Mutex::AutoLock lock(s_MapMutex);
    if (s_Map == nullptr)
        return;
    s_Occupied.Clear();
    s_Removals.fetch_add(1, std::memory_order_release);
    s_Map->~InstanceIDMap();
    FreeWithLabel(s_Map, kMemBaseObject);
    s_Map = nullptr;
}

void CollectInstanceIDsInMapOrder(core::vector<int>& output)
{
    Mutex::AutoLock lock(s_MapMutex);
    if (s_Map == nullptr)
        return;
    for (InstanceIDMap::const_iterator it = s_Map->begin(); it != s_Map->end(); ++it)
        output.push_back(it->first);
}

int GetInstanceIDMapSize()
{
    Mutex::AutoLock lock(s_MapMutex);
    return s_Map != nullptr ? static_cast<int>(s_Map->size()) : 0;
}

void ReserveInstanceIDMapRoom(size_t count)
{
    Mutex::AutoLock lock(s_MapMutex);
    if (s_Map == nullptr)
        CreateInstanceIDMap();
    // Grows only: a map that may shrink after erases does so first, then makes room once.
    if (count > 0)
    {
        s_Map->resize(s_Map->size() + count);
        s_Occupied.Follow(*s_Map);
    }
}

int GetRuntimeInstanceIDCounter()
{
    Mutex::AutoLock lock(s_MapMutex);
    return s_RuntimeIDCounter;
}

void LockInstanceIdMap()
{
    s_MapMutex.Lock();
}
void UnlockInstanceIdMap()
{
    s_MapMutex.Unlock();
}

Object* Object::AssignNewInstanceID(Object* object)
{
    Mutex::AutoLock lock(s_MapMutex);
    // A map made here starts the counter afresh: made after the count, it would hand out this ID again.
    if (s_Map == nullptr)
        CreateInstanceIDMap();
    s_RuntimeIDCounter -= 2;
    object->m_InstanceID = s_RuntimeIDCounter;
    object->CacheClassID();
    InsertLocked(object);
    return object;
}

// The map is locked on every path, also where the callers hold the mutex already or run alone: the mutex is
// recursive, and an uncontended lock costs far less than a lookup racing a rehash on the loading thread.
void Object::RegisterInMap(Object* object)
{
    Mutex::AutoLock lock(s_MapMutex);
    InsertLocked(object);
}

void Object::RegisterInMapLocked(Object* object)
{
    RegisterInMap(object);
}

void Object::RegisterWithClassID(Object* object)
{
    Mutex::AutoLock lock(s_MapMutex);
    object->CacheClassID();
    InsertLocked(object);
}

void Object::RegisterInstanceIDLocked(Object* object)
{
    RegisterWithClassID(object);
}

Object* Object::FindLiveObject(int instanceID)
{
    Mutex::AutoLock lock(s_MapMutex);
    return FindLocked(instanceID);
}

uint64_t Object::GetInstanceIDMapRemovals()
{
    return s_Removals.load(std::memory_order_acquire);
}

Object* Object::FindLiveObjectLocked(int instanceID)
{
    return FindLiveObject(instanceID);
}

bool Object::IsObjectAvailable(int instanceID)
{
    if (FindLiveObject(instanceID) != nullptr)
        return true;
    IPersistentManagerServices* services = GetPersistentManagerServices();
    return services != nullptr && services->IsObjectLoadable(instanceID);
}

void Object::DropLoadedInstanceIDs(int* instanceIDs, int count)
{
    Mutex::AutoLock lock(s_MapMutex);
    for (int i = 0; i < count; ++i)
    {
        if (FindLocked(instanceIDs[i]) != nullptr)
            instanceIDs[i] = 0;
    }
}

void Object::SkipReservedRuntimeIDs()
{
    Mutex::AutoLock lock(s_MapMutex);
    if (s_RuntimeIDCounter > kRuntimeInstanceIDFloor)
        s_RuntimeIDCounter = kRuntimeInstanceIDFloor;
}

int Object::FindInstanceIDsOfClass(int classID, core::vector<int>* output, bool sort)
{
    return CollectObjectsOfClass(classID, output, sort, [](int instanceID, Object*) { return instanceID; });
}

int Object::FindObjectsOfClass(int classID, core::vector<Object*>* output, bool sort)
{
    return CollectObjectsOfClass(classID, output, sort, [](int, Object* object) { return object; });
}

Object* Object::Produce(int classID, int instanceID, MemLabelIdentifier label, ObjectCreationMode mode)
{
    const ClassInfo* info = FindClassInfo(classID);
    if (info == nullptr || info->factory == nullptr)
        return nullptr;
    Object* object = info->factory(label, mode);
    if (object == nullptr)
        return nullptr;

    if (instanceID != 0)
    {
        object->m_InstanceID = instanceID;
        object->CacheClassID();
        if (mode != kCreateObjectFromNonMainThread)
        {
            Mutex::AutoLock lock(s_MapMutex);
            InsertLocked(object);
        }
        return object;
    }
    return AssignNewInstanceID(object);
}

void Object::DestroyLocked(Object* object)
{
    Mutex::AutoLock lock(s_MapMutex);
    if (object->m_EventListeners != nullptr)
    {
        InvokeEvent(object, kObjectEventWillDestroy);
        object->FreeEventListeners();
    }
    if (s_Map != nullptr && object->m_InstanceID != kEmptyKey && object->m_InstanceID != kDeletedKey)
    {
        // Only the entry that maps to this very object: an ID that another object holds stays mapped.
        InstanceIDMap::iterator found = s_Map->find(object->m_InstanceID);
        if (found != s_Map->end() && found->second == object)
        {
            s_Occupied.Erasing(found);
            s_Map->erase(found);
            s_Removals.fetch_add(1, std::memory_order_release);
        }
    }
    object->m_InstanceID = 0;
    const MemLabelIdentifier label = object->GetMemoryLabel();
    object->~Object();
    FreeWithLabel(object, label);
}

void DestroySingleObject(Object* object)
{
    if (object == nullptr)
        return;
    if (object->IsPersistent())
        MakeObjectUnpersistent(object->GetInstanceID(), kUnpersistentDestroyed);
    Object::DestroyLocked(object);
}

void DeleteObjectNoLock(Object* object)
{
    if (object == nullptr)
        return;
    Object::DestroyLocked(object);
}

void DestroyObjectByInstanceID(int instanceID)
{
    MakeObjectUnpersistent(instanceID, kUnpersistentKeepFileData);
    Object* object = Object::FindLiveObject(instanceID);
    if (object != nullptr)
        Object::DestroyLocked(object);
}
