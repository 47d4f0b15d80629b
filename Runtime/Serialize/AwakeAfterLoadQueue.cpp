#include "Runtime/Serialize/AwakeAfterLoadQueue.h"

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Objects/PPtr.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace
{
constexpr int kGameObjectClassID = 1;
constexpr int kComponentClassID = 2;
constexpr int kGameManagerClassID = 9;
constexpr int kRigidbody2DClassID = 50;
constexpr int kRigidbodyClassID = 54;
constexpr int kAnimatorClassID = 95;
constexpr int kScriptComponentClassID = 114;
constexpr int kTerrainDataClassID = 156;
constexpr int kCanvasClassID = 223;

ScriptExecutionOrderFunction s_ExecutionOrderFunction = nullptr;

int ClassIDOfObject(const Object& object)
{
    // The flag word holds the class from the moment the object got its ID (production or registration); an
    // object constructed by hand and never registered falls back to its own answer.
    const int cached = object.GetCachedClassID();
    return cached != 0 ? cached : object.GetClassID();
}
} // namespace

AwakeAfterLoadQueue::AwakeAfterLoadQueue(MemLabelIdentifier label) : m_Label(label) {}

AwakeAfterLoadQueue::~AwakeAfterLoadQueue()
{
    Clear();
}

int AwakeAfterLoadQueue::BucketForClassID(int classID)
{
    // Tested in this order: the exact classes first, then the two families.
    switch (classID)
    {
    case kAnimatorClassID:
        return 5;
    case kScriptComponentClassID:
        return 7;
    case kTerrainDataClassID:
        return 6;
    case kRigidbody2DClassID:
    case kRigidbodyClassID:
        return 2;
    case kGameObjectClassID:
        return 4;
    case kCanvasClassID:
        return 3;
    default:
        break;
    }
    if (Object::ClassDerivesFrom(classID, kComponentClassID))
        return 4;
    if (Object::ClassDerivesFrom(classID, kGameManagerClassID))
        return kManagersBucket;
    return 1;
}

void AwakeAfterLoadQueue::Grow(Bucket& bucket, size_t capacity)
{
    if (capacity <= bucket.capacity)
        return;
    Item* items = static_cast<Item*>(AllocateWithLabel(capacity * sizeof(Item), m_Label, 16, "", 0));
    if (bucket.size != 0)
        std::memcpy(items, bucket.items, bucket.size * sizeof(Item));
    if (bucket.items != nullptr)
        FreeWithLabel(bucket.items, m_Label);
    bucket.items = items;
    bucket.capacity = capacity;
}

void AwakeAfterLoadQueue::Reserve(size_t n)
{
    for (int i = 1; i < kBucketCount; ++i)
        Grow(m_Buckets[i], n);
}

void AwakeAfterLoadQueue::Add(Object* object)
{
    if (object == nullptr)
        return;
    const int classID = ClassIDOfObject(*object);
    Bucket& bucket = m_Buckets[BucketForClassID(classID)];
    if (bucket.size == bucket.capacity)
        Grow(bucket, bucket.capacity == 0 ? 1 : bucket.capacity * 2);
    bucket.items[bucket.size++] = Item{object, object->GetInstanceID(), classID};
}

size_t AwakeAfterLoadQueue::GetTotalSize() const
{
    size_t total = 0;
    for (const Bucket& bucket : m_Buckets)
        total += bucket.size;
    return total;
}

void AwakeAfterLoadQueue::RegisterInstanceIDs()
{
    InstanceIdMapLock lock;
    for (const Bucket& bucket : m_Buckets)
        for (size_t i = 0; i < bucket.size; ++i)
            Object::AddToInstanceIDMap(bucket.items[i].object);
}

void AwakeAfterLoadQueue::SortBucketByID(int bucket)
{
    Bucket& b = m_Buckets[bucket];
    std::sort(b.items, b.items + b.size, [](const Item& a, const Item& c) { return a.instanceID < c.instanceID; });
}

void AwakeAfterLoadQueue::SortBucketByExecutionOrder(int bucket)
{
    Bucket& b = m_Buckets[bucket];
    if (b.size < 2)
        return;
    // The order is looked up once per entry, not once per comparison: it resolves the script reference.
    core::vector<std::pair<int, Item>, kMemTempAlloc> keyed;
    keyed.reserve(b.size);
    for (size_t i = 0; i < b.size; ++i)
        keyed.emplace_back(GetScriptExecutionOrder(b.items[i].instanceID), b.items[i]);
    std::sort(keyed.begin(), keyed.end(),
              [](const std::pair<int, Item>& a, const std::pair<int, Item>& c)
              {
                  if (a.first != c.first)
                      return a.first < c.first;
                  return a.second.instanceID > c.second.instanceID;
              });
    for (size_t i = 0; i < b.size; ++i)
        b.items[i] = keyed[i].second;
}

void AwakeAfterLoadQueue::AwakeBucket(int bucket, int awakeMode)
{
    const Bucket& b = m_Buckets[bucket];
    for (size_t i = 0; i < b.size; ++i)
    {
        // The stored address is not trusted: an earlier awake may have destroyed the object.
        Object* object = ResolveInstanceID(b.items[i].instanceID);
        if (object != nullptr)
            AwakeObjectAfterLoad(*object, awakeMode);
    }
}

void AwakeAfterLoadQueue::AwakeAllSortedByID(int awakeMode)
{
    for (int bucket = 0; bucket < kBucketCount; ++bucket)
        AwakeBucketSortedByID(bucket, awakeMode);
}

void AwakeAfterLoadQueue::AwakeAllInExecutionOrder(int awakeMode)
{
    for (int bucket = 0; bucket < kBucketCount; ++bucket)
    {
        if (bucket == kScriptComponentsBucket)
            SortBucketByExecutionOrder(bucket);
        AwakeBucket(bucket, awakeMode);
    }
}

void AwakeAfterLoadQueue::AwakeBucketSortedByID(int bucket, int awakeMode)
{
    SortBucketByID(bucket);
    AwakeBucket(bucket, awakeMode);
}

void AwakeAfterLoadQueue::ClearBucket(int bucket)
{
    Bucket& b = m_Buckets[bucket];
    if (b.items != nullptr)
        FreeWithLabel(b.items, m_Label);
    b = Bucket();
}

void AwakeAfterLoadQueue::Clear()
{
    for (int bucket = 0; bucket < kBucketCount; ++bucket)
        ClearBucket(bucket);
}

void AwakeObjectAfterLoad(Object& object, int awakeMode)
{
    // What was read from a file is repaired before it is told it is complete; objects that were cloned or
    // activated carry data that already passed the check when it was loaded.
    if ((awakeMode & kAwakeLoadedFromDisk) != 0)
        object.CheckConsistency();
    object.AwakeAfterLoad(awakeMode);
}

int GetScriptExecutionOrder(int instanceID)
{
    Object* object = ResolveInstanceID(instanceID);
    if (object == nullptr || !object->IsDerivedFrom(kScriptComponentClassID))
        return 0;
    return s_ExecutionOrderFunction != nullptr ? s_ExecutionOrderFunction(*object) : 0;
}

void SetScriptExecutionOrderFunction(ScriptExecutionOrderFunction function)
{
    s_ExecutionOrderFunction = function;
}
