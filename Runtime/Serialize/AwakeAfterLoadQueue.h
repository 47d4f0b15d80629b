#pragma once
// AwakeAfterLoadQueue: objects loaded or instantiated together, told that they are complete (their
// awake-after-load operation) in a fixed order by class: managers, then assets, physics bodies, canvases,
// game objects and components, animators, terrain data and, last, script components in their scripts'
// execution order.
//
// The queue keeps eight buckets of {address, instance ID, class ID}. Awakening looks every object up again
// by its instance ID, so an object that an earlier awake destroyed is skipped instead of dereferenced.
//
// The persistent manager uses it when it integrates loaded files; the scene uses it too: game-object
// activation and cloning awaken in execution order, the manager-table rebuild awakens the managers' bucket
// alone. It is built with the object model (ZorvaObjects), below both.
//
// Threads: a queue is filled on the thread that creates the objects (the loading thread for loaded files),
// registered in the instance-ID map in one locked pass, and awakened on the main thread.

#include "Runtime/Core/Memory/MemoryLabels.h"

#include <cstddef>
#include <cstdint>

class Object;

// Awake modes the persistent manager passes: objects read synchronously (1), objects read on the loading
// thread (3: loaded, plus the threaded bit that tells a transform to skip its change notification).
constexpr int kAwakeLoadedFromDisk = 1;
constexpr int kAwakeLoadedOnLoadingThread = 3;

class AwakeAfterLoadQueue
{
  public:
    static constexpr int kBucketCount = 8;
    static constexpr int kManagersBucket = 0;
    static constexpr int kScriptComponentsBucket = 7;

    struct Item
    {
        Object* object;
        int32_t instanceID;
        int32_t classID;
    };

    explicit AwakeAfterLoadQueue(MemLabelIdentifier label = kMemTempAlloc);
    ~AwakeAfterLoadQueue();
    AwakeAfterLoadQueue(const AwakeAfterLoadQueue&) = delete;
    AwakeAfterLoadQueue& operator=(const AwakeAfterLoadQueue&) = delete;

    // Pre-sizes buckets 1 to 7 for n entries each (the managers' bucket stays small).
    void Reserve(size_t n);
    // Appends the object under the class ID of its flag word (bits 20-31); null is ignored.
    void Add(Object* object);
    // Under the instance-ID map's mutex, for the whole pass: caches every object's class ID in its flag word
    // and enters it in the map.
    void RegisterInstanceIDs();
    // Buckets 0 to 7, each sorted by ascending instance ID first.
    void AwakeAllSortedByID(int awakeMode);
    // Buckets 0 to 7; bucket 7 sorted by ascending script execution order, equal orders by descending
    // instance ID; the others in the order of adding.
    void AwakeAllInExecutionOrder(int awakeMode);
    void AwakeBucketSortedByID(int bucket, int awakeMode);
    void ClearBucket(int bucket);
    void Clear();

    size_t GetBucketSize(int bucket) const { return m_Buckets[bucket].size; }
    const Item& GetItem(int bucket, size_t index) const { return m_Buckets[bucket].items[index]; }
    size_t GetTotalSize() const;

    static int BucketForClassID(int classID);

  private:
    // A growable array under the queue's label; the capacity doubles from 1.
    struct Bucket
    {
        Item* items = nullptr;
        size_t size = 0;
        size_t capacity = 0;
    };

    void Grow(Bucket& bucket, size_t capacity);
    void SortBucketByID(int bucket);
    void SortBucketByExecutionOrder(int bucket);
    void AwakeBucket(int bucket, int awakeMode);

    MemLabelIdentifier m_Label;
    Bucket m_Buckets[kBucketCount];
};

// Calls the object's awake-after-load operation with the mode; with a loaded mode (bit 0: read from a file)
// the object's consistency check runs first. The queue awakes each of its objects through it, the persistent
// manager its single objects.
void AwakeObjectAfterLoad(Object& object, int awakeMode);

// The execution order of a script component's script. The script runtime answers it through the hook below
// (the component's script reference, then the script's order value); 0 when the ID does not resolve to a
// script component, when the script does not resolve, or while no runtime installed the hook.
int GetScriptExecutionOrder(int instanceID);

// scriptComponent is a live object derived from the script component class (114).
using ScriptExecutionOrderFunction = int (*)(Object& scriptComponent);
void SetScriptExecutionOrderFunction(ScriptExecutionOrderFunction function);
