#pragma once
// AwakeQueue: the scene code's name for the awake-after-load queue (Runtime/Serialize/AwakeAfterLoadQueue.h),
// which holds the buckets and the awake order. Game-object activation awakens in execution order; the
// manager-table rebuild awakens the managers' bucket alone.

#include "Runtime/Serialize/AwakeAfterLoadQueue.h"

class AwakeQueue : public AwakeAfterLoadQueue
{
  public:
    static constexpr int kManagerGroup = kManagersBucket;

    explicit AwakeQueue(MemLabelIdentifier label = kMemTempAlloc) : AwakeAfterLoadQueue(label) {}

    void AwakeAll(int awakeMode) { AwakeAllInExecutionOrder(awakeMode); }
    void AwakeGroup(int group, int awakeMode) { AwakeBucketSortedByID(group, awakeMode); }
    void ClearGroup(int group) { ClearBucket(group); }
    int GetGroupSize(int group) const { return static_cast<int>(GetBucketSize(group)); }

    static int BucketOfClass(int classID) { return BucketForClassID(classID); }
};
