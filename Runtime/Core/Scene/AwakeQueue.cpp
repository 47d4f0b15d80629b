/*
 * Groups objects by class into buckets and wakes them from bucket 0 upwards, managers first. A
 * bucket keeps its items until ClearGroup, so waking it twice calls its live objects twice.
 */
#include "Runtime/Core/Scene/AwakeQueue.h"

#include "Runtime/Core/Objects/Object.h"

#include <algorithm>

namespace
{
constexpr int kGameManagerClassID = 9;
constexpr int kComponentClassID = 2;
} // namespace

AwakeQueue::AwakeQueue(MemLabelIdentifier) {}

int AwakeQueue::BucketOfClass(int classID)
{
    if (Object::ClassDerivesFrom(classID, kGameManagerClassID))
        return 0;
    // Exact IDs are matched before the general component test, which would put a listed component
    // class into bucket 4.
    switch (classID)
    {
    case 54: // Rigidbody
    case 50: // Rigidbody2D
        return 2;
    case 223: // Canvas
        return 3;
    case 95: // Animator
        return 5;
    case 156: // TerrainData
        return 6;
    case 114: // MonoBehaviour
        return 7;
    case 1: // GameObject
        return 4;
    default:
        break;
    }
    if (Object::ClassDerivesFrom(classID, kComponentClassID))
        return 4;
    return 1;
}

void AwakeQueue::Add(Object* object)
{
    if (object == nullptr)
        return;
    const int classID = object->GetClassID();
    m_Buckets[BucketOfClass(classID)].push_back(Item{object, object->GetInstanceID(), classID});
}

void AwakeQueue::AwakeGroup(int group, int awakeMode)
{
    Bucket& bucket = m_Buckets[group];
    // Highest ID first: 8, -4, 12 wake as 12, 8, -4.
    if (group == 7)
        std::stable_sort(bucket.begin(), bucket.end(),
                         [](const Item& a, const Item& b) { return a.instanceID > b.instanceID; });
    // An awake call may destroy queued objects or append to this bucket. The lookup by ID skips
    // the destroyed ones, and the index with a re-read size copes with growth.
    for (size_t i = 0; i < bucket.size(); ++i)
    {
        Object* live = Object::FindLiveObject(bucket[i].instanceID);
        if (live != nullptr)
            live->AwakeAfterLoad(awakeMode);
    }
}

void AwakeQueue::AwakeAll(int awakeMode)
{
    for (int group = 0; group < kBucketCount; ++group)
        AwakeGroup(group, awakeMode);
}

void AwakeQueue::ClearGroup(int group)
{
    m_Buckets[group].clear();
}
