// The awake-after-load queue: the bucket of each class, the awake order of the buckets, sorting by instance
// ID and by script execution order, registration of objects made off the map, and entries whose object is
// gone by the time its bucket is awakened.

#include "Runtime/Serialize/AwakeAfterLoadQueue.h"

#include "PersistentManagerTestSupport.h"

namespace
{
class AwakeAfterLoadQueueTest : public PersistentManagerTest
{
  protected:
    void TearDown() override
    {
        // The order function is set for the whole process, not for one queue, so it is taken out
        // here. Otherwise a later test would sort its scripts by OrderField.
        SetScriptExecutionOrderFunction(nullptr);
        PersistentManagerTest::TearDown();
    }

    // An object of the class, with a label value, entered in the map under the ID (0: a run-time ID).
    template <class T> T* Make(int32_t value, int32_t instanceID = 0)
    {
        // The cast is unchecked and holds because Produce is given the class ID of T itself. The
        // label is set afterwards and is what the event log reports, so tests can compare plain
        // numbers.
        T* object = static_cast<T*>(Object::Produce(T::kClassID, instanceID, kMemBaseObject, kCreateObjectDefault));
        object->m_Value = value;
        return object;
    }

    // Static, so its address fits a plain function pointer. It casts without a check and may only
    // be given TestScript objects.
    static int OrderField(Object& scriptComponent) { return static_cast<TestScript&>(scriptComponent).executionOrder; }
};

struct BucketCase
{
    // Also forms the name of the test case, such as "Class95", so no class ID may appear twice in
    // the list of cases.
    int classID;
    int bucket;
};

class AwakeBucketOfClass : public AwakeAfterLoadQueueTest, public ::testing::WithParamInterface<BucketCase>
{
};

TEST_P(AwakeBucketOfClass, FollowsTheClassTable)
{
    EXPECT_EQ(AwakeAfterLoadQueue::BucketForClassID(GetParam().classID), GetParam().bucket);
}

// Exact classes first (registered or not), then components (2 and below it), then managers (9), then the
// rest.
INSTANTIATE_TEST_SUITE_P(Classes, AwakeBucketOfClass,
                         ::testing::Values(BucketCase{95, 5}, BucketCase{114, 7}, BucketCase{156, 6}, BucketCase{50, 2},
                                           BucketCase{54, 2}, BucketCase{1, 4}, BucketCase{223, 3}, BucketCase{2, 4},
                                           BucketCase{4, 4}, BucketCase{104, 0}, BucketCase{9, 0}, BucketCase{43, 1},
                                           BucketCase{18, 1}, BucketCase{777, 1}),
                         [](const ::testing::TestParamInfo<BucketCase>& info)
                         { return "Class" + std::to_string(info.param.classID); });

// The labels do not count up in the result. The script is added first and awakes last, since it
// lies in bucket 7, and the settings are added last and awake first, from bucket 0. The body,
// label 6, comes between the mesh in bucket 1 and the two objects in bucket 4.
TEST_F(AwakeAfterLoadQueueTest, BucketsAwakeManagersAssetsBodiesObjectsThenScripts)
{
    AwakeAfterLoadQueue queue;
    queue.Add(Make<TestScript>(5));
    queue.Add(Make<TestTransform>(4));
    queue.Add(Make<TestGameObject>(3));
    queue.Add(Make<TestMesh>(2));
    queue.Add(Make<TestRigidbody>(6));
    queue.Add(Make<TestRenderSettings>(1));
    EXPECT_EQ(queue.GetTotalSize(), 6u);
    // The transform and the game object share bucket 4, which is why label 4, added first,
    // precedes label 3 below.
    EXPECT_EQ(queue.GetBucketSize(4), 2u);

    queue.AwakeAllInExecutionOrder(3);
    // Within a bucket, the order of adding.
    EXPECT_EQ(LoadEventLog::AwakeValues(), std::vector<int32_t>({1, 2, 6, 4, 3, 5}));
    for (const LoadEvent& event : LoadEventLog::Events())
        EXPECT_EQ(event.mode, 3);
    // Awakening leaves the buckets as they are.
    EXPECT_EQ(queue.GetTotalSize(), 6u);
    queue.ClearBucket(4);
    // Six entries less the two of bucket 4.
    EXPECT_EQ(queue.GetTotalSize(), 4u);
    queue.Clear();
    EXPECT_EQ(queue.GetTotalSize(), 0u);
}

TEST_F(AwakeAfterLoadQueueTest, SortedByIDAwakensEachBucketInAscendingInstanceIDs)
{
    AwakeAfterLoadQueue queue;
    // The IDs are 14, 6 and 10, so neither the order of adding nor its reverse gives the expected
    // 3, 5, 7.
    queue.Add(Make<TestMesh>(7, 7 * 2));
    queue.Add(Make<TestMesh>(3, 3 * 2));
    queue.Add(Make<TestMesh>(5, 5 * 2));
    // Its ID of 40 is the highest, yet it awakes first: IDs are compared within a bucket only, and
    // bucket 0 goes before bucket 1.
    queue.Add(Make<TestRenderSettings>(100, 40));
    queue.AwakeAllSortedByID(1);
    EXPECT_EQ(LoadEventLog::AwakeValues(), std::vector<int32_t>({100, 3, 5, 7}));

    LoadEventLog::Clear();
    // The entries are still queued after the first pass, so the meshes awake a second time. The
    // settings object stays out because only bucket 1 is asked for.
    queue.AwakeBucketSortedByID(1, 8);
    EXPECT_EQ(LoadEventLog::AwakeValues(), std::vector<int32_t>({3, 5, 7}));
    EXPECT_EQ(LoadEventLog::Events().front().mode, 8);
}

TEST_F(AwakeAfterLoadQueueTest, ScriptsAwakeByExecutionOrderThenByDescendingInstanceID)
{
    // Must be in place before the queue sorts, as the orders are fetched through this function.
    SetScriptExecutionOrderFunction(&OrderField);
    TestScript* late = Make<TestScript>(1, -40);
    TestScript* early = Make<TestScript>(2, -60);
    TestScript* firstOfEqual = Make<TestScript>(3, -10);
    TestScript* secondOfEqual = Make<TestScript>(4, -12);
    // Sorted by order this gives -100 (label 2), 0 (label 1), then the two at 50. The tie goes to
    // the higher ID, so -10 (label 3) comes before -12 (label 4).
    early->executionOrder = -100;
    late->executionOrder = 0;
    firstOfEqual->executionOrder = 50;
    secondOfEqual->executionOrder = 50;
    EXPECT_EQ(GetScriptExecutionOrder(early->GetInstanceID()), -100);
    // An ID with no object behind it counts as order 0.
    EXPECT_EQ(GetScriptExecutionOrder(IDOf("nowhere", 1)), 0);

    AwakeAfterLoadQueue queue;
    queue.Add(secondOfEqual);
    queue.Add(late);
    queue.Add(firstOfEqual);
    queue.Add(early);
    queue.AwakeAllInExecutionOrder(0);
    EXPECT_EQ(LoadEventLog::AwakeValues(), std::vector<int32_t>({2, 1, 3, 4}));

    // Without the script runtime every order is 0.
    SetScriptExecutionOrderFunction(nullptr);
    // The object's own field still holds -100, but there is no function left to read it.
    EXPECT_EQ(GetScriptExecutionOrder(early->GetInstanceID()), 0);
    EXPECT_EQ(GetScriptExecutionOrder(Make<TestMesh>(9, 200)->GetInstanceID()), 0);
}

TEST_F(AwakeAfterLoadQueueTest, AnEntryWhoseObjectIsGoneIsSkippedSilently)
{
    AwakeAfterLoadQueue queue;
    TestMesh* doomed = Make<TestMesh>(1);
    queue.Add(doomed);
    queue.Add(Make<TestMesh>(2));
    // The queue keeps its entry for the destroyed mesh. From here on the pointer is dangling and
    // must not be used by the test.
    DestroySingleObject(doomed);
    queue.AwakeAllInExecutionOrder(1);
    EXPECT_EQ(LoadEventLog::AwakeValues(), std::vector<int32_t>({2}));
    EXPECT_TRUE(m_Reports.Messages().empty());
}

TEST_F(AwakeAfterLoadQueueTest, ObjectsMadeOffTheMapAreRegisteredInOnePass)
{
    // This creation mode leaves the object out of the ID map, so Live finds nothing under 102
    // until the queue registers it.
    Object* mesh = Object::Produce(TestMesh::kClassID, 102, kMemBaseObject, kCreateObjectFromNonMainThread);
    Object* transform = Object::Produce(TestTransform::kClassID, 104, kMemBaseObject, kCreateObjectFromNonMainThread);
    ASSERT_EQ(Live(102), nullptr);
    AwakeAfterLoadQueue queue(kMemSerialization);
    queue.Reserve(16);
    queue.Add(mesh);
    queue.Add(transform);
    // The arguments are the bucket and the position in it. Both objects are at position 0 because
    // each is alone in its bucket.
    EXPECT_EQ(queue.GetItem(4, 0).classID, TestTransform::kClassID);
    EXPECT_EQ(queue.GetItem(1, 0).instanceID, 102);
    queue.RegisterInstanceIDs();
    EXPECT_EQ(Live(102), mesh);
    EXPECT_EQ(Live(104), transform);
    EXPECT_EQ(transform->GetCachedClassID(), TestTransform::kClassID);
}

TEST_F(AwakeAfterLoadQueueTest, TheManagersBucketAwakesAloneAndTheRestInExecutionOrder)
{
    AwakeAfterLoadQueue queue;
    queue.Add(Make<TestRenderSettings>(1, 60));
    queue.Add(Make<TestRenderSettings>(2, 40));
    queue.Add(Make<TestMesh>(3));
    EXPECT_EQ(queue.GetBucketSize(AwakeAfterLoadQueue::kManagersBucket), 2u);
    // IDs 60 and 40 were added in that order, so label 2 with the lower ID awakes first.
    queue.AwakeBucketSortedByID(AwakeAfterLoadQueue::kManagersBucket, 3);
    EXPECT_EQ(LoadEventLog::AwakeValues(), std::vector<int32_t>({2, 1}));
    // Awakening does not empty a bucket. Without this call both settings objects would awake again
    // in the pass over all buckets below.
    queue.ClearBucket(AwakeAfterLoadQueue::kManagersBucket);
    EXPECT_EQ(queue.GetBucketSize(AwakeAfterLoadQueue::kManagersBucket), 0u);
    LoadEventLog::Clear();
    queue.AwakeAllInExecutionOrder(8);
    EXPECT_EQ(LoadEventLog::AwakeValues(), std::vector<int32_t>({3}));
}
} // namespace
