#pragma once
// AwakeQueue: objects collected for AwakeAfterLoad, awakened bucket by bucket so that managers come first,
// then assets, rigidbodies, canvases, game objects and components, animators, terrain data and scripts.
// Each entry keeps the instance ID so that an object destroyed by an earlier awake is skipped.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Memory/MemoryLabels.h"

class Object;

class AwakeQueue
{
  public:
    static constexpr int kBucketCount = 8;
    static constexpr int kManagerGroup = 0;

    struct Item
    {
        Object* object;
        int instanceID;
        int classID;
    };

    explicit AwakeQueue(MemLabelIdentifier label = kMemTempAlloc);

    void Add(Object* object);
    // Buckets 0 to 7; bucket 7 first sorted by execution order (0 for every script here), then by higher
    // instance ID first.
    void AwakeAll(int awakeMode);
    void AwakeGroup(int group, int awakeMode);
    void ClearGroup(int group);
    int GetGroupSize(int group) const { return static_cast<int>(m_Buckets[group].size()); }

    static int BucketOfClass(int classID);

  private:
    using Bucket = core::vector<Item, kMemTempAlloc>;
    Bucket m_Buckets[kBucketCount];
};
