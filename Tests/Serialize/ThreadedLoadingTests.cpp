// Threaded loading: reads into the activation queue (preallocated ID blocks, skipped live, queued and nested
// IDs, progress), integration on the main thread within a budget while a loading thread waits, the stall
// report, activation of a single queued object, and that an entry still being read is never handed out.

#include "Runtime/Serialize/AwakeAfterLoadQueue.h"

#include <chrono>
#include <future>

#include "PersistentManagerTestSupport.h"

namespace
{
using namespace std::chrono_literals;

class ThreadedLoadingTest : public PersistentManagerTest
{
  protected:
    // Path IDs 1, 2 and 5: 1 refers to 5 in its own file, 5 to path 3 of "sharedassets1.assets".
    void WriteLevel()
    {
        WriteFile("level1",
                  {FixtureObject{1, TestMesh::kClassID, 1, 0, 5}, FixtureObject{2, TestTransform::kClassID, 2},
                   FixtureObject{5, TestMesh::kClassID, 5, 1, 3},
                   FixtureObject{6, TestMesh::kClassID, 6, 0, 0, 0, true}},
                  {"sharedassets1.assets"});
    }

    // Waits (bounded) until the loading thread lets the main thread integrate.
    void WaitForIntegrationAllowed()
    {
        for (int i = 0; i < 5000 && !Manager().IsIntegrationAllowed(); ++i)
            std::this_thread::sleep_for(1ms);
        ASSERT_TRUE(Manager().IsIntegrationAllowed());
    }

    // Integrates until the queue is empty (bounded).
    void IntegrateUntilEmpty(float budget)
    {
        for (int i = 0; i < 5000 && Manager().HasQueuedObjects(); ++i)
        {
            Manager().IntegrateQueuedObjects(budget);
            std::this_thread::sleep_for(1ms);
        }
    }

    static size_t CountEvents(int32_t value, const char* what)
    {
        size_t count = 0;
        for (const LoadEvent& event : LoadEventLog::Events())
            if (event.value == value && event.what == what)
                ++count;
        return count;
    }
};

// Holds the loading thread inside the off-thread step of the object whose value is 1 until released, so the
// main thread can look at the queue while that entry is still being read.
class FirstEntryHold
{
  public:
    FirstEntryHold()
    {
        LoadEventLog::offThreadHook = [this](Object&, int32_t value)
        {
            if (value == 1)
            {
                m_Entered.set_value();
                m_Released.wait();
            }
        };
    }
    void WaitUntilEntered() { m_Entered.get_future().wait(); }
    void Release() { m_Release.set_value(); }

  private:
    std::promise<void> m_Entered;
    std::promise<void> m_Release;
    std::shared_future<void> m_Released = m_Release.get_future().share();
};

struct ProgressCase
{
    float scale;
    float total;
    float doneBefore;
    int step;
    float expectedDone;
    float expectedOutput;
};

class LoadProgressStep : public ::testing::TestWithParam<ProgressCase>
{
};

TEST_P(LoadProgressStep, AdvancesUpToTheTotalAndWritesTheScaledFraction)
{
    const ProgressCase& c = GetParam();
    float output = -1.0f;
    LoadProgress progress;
    progress.output = &output;
    progress.scale = c.scale;
    progress.total = c.total;
    progress.done = c.doneBefore;
    progress.Step(c.step);
    EXPECT_FLOAT_EQ(progress.done, c.expectedDone);
    EXPECT_FLOAT_EQ(output, c.expectedOutput);
}

INSTANTIATE_TEST_SUITE_P(Steps, LoadProgressStep,
                         ::testing::Values(ProgressCase{0.9f, 0.0f, 0.0f, 1, 0.0f, 1.0f},
                                           ProgressCase{0.9f, 10.0f, 9.0f, 1, 10.0f, 0.9f},
                                           ProgressCase{1.0f, 4.0f, 1.0f, 1, 2.0f, 0.5f},
                                           ProgressCase{0.9f, 10.0f, 9.0f, 5, 10.0f, 0.9f}));

TEST_F(ThreadedLoadingTest, APreallocatedFileReadTakesOneFreshBlockOfIDsAndLeavesNoMapping)
{
    WriteLevel();
    Manager().GetRemapper().SetHighestID(100);
    const int32_t pathIDs[3] = {1, 2, 5};
    int32_t instanceIDs[3] = {0, 0, 0};
    LoadProgress progress;
    progress.total = 3;
    EXPECT_FALSE(Manager().ReadFileOnLoadingThread("level1", pathIDs, instanceIDs, 3, true, &progress));

    EXPECT_EQ(std::vector<int32_t>(instanceIDs, instanceIDs + 3), std::vector<int32_t>({104, 106, 112}));
    EXPECT_FLOAT_EQ(progress.done, 3.0f);
    Remapper& remapper = Manager().GetRemapper();
    EXPECT_FALSE(remapper.HasPreallocatedRange());
    SerializedObjectKey key;
    EXPECT_FALSE(remapper.FindKey(104, key));

    // Read but not yet usable: queued, out of the map, not attached to the file.
    EXPECT_EQ(Live(104), nullptr);
    Object* first = Manager().FindQueuedObject(104);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->IsPersistent());
    EXPECT_EQ(FieldsOf(first)->m_Link.GetInstanceID(), 112);
    // A reference to another file still goes through the maps: the first new key after the block.
    Object* fifth = Manager().FindQueuedObject(112);
    ASSERT_NE(fifth, nullptr);
    EXPECT_EQ(FieldsOf(fifth)->m_Link.GetInstanceID(), 114);
    EXPECT_TRUE(remapper.IsMapped(114));
    EXPECT_EQ(IDOf("level9", 1), 116);
    EXPECT_EQ(CountEvents(1, "offthread"), 1u);
    EXPECT_TRUE(LoadEventLog::AwakeValues().empty());

    Manager().IntegrateAllQueuedObjects();
    EXPECT_FALSE(Manager().HasQueuedObjects());
    EXPECT_EQ(Live(104), first);
    // Bucket order (assets, then components), ascending IDs within a bucket, mode 3.
    EXPECT_EQ(LoadEventLog::AwakeValues(), std::vector<int32_t>({1, 5, 2}));
    for (const LoadEvent& event : LoadEventLog::Events())
        if (event.what == "awake")
        {
            EXPECT_EQ(event.mode, 3);
        }
}

TEST_F(ThreadedLoadingTest, AnEmptyPreallocatedListStillTakesABlockOfOne)
{
    WriteLevel();
    Manager().GetRemapper().SetHighestID(100);
    const int32_t pathIDs[1] = {0};
    EXPECT_FALSE(Manager().ReadFileOnLoadingThread("level1", pathIDs, nullptr, 0, true, nullptr));
    EXPECT_EQ(Manager().GetRemapper().GetHighestID(), 102);
    EXPECT_FALSE(Manager().HasQueuedObjects());
}

TEST_F(ThreadedLoadingTest, PreallocatedPathIDsOutsideTheBlockAreNotRead)
{
    WriteLevel();
    Manager().GetRemapper().SetHighestID(100);
    // A negative path ID would land on IDs given out before; a huge one would pass the int32 range.
    const int32_t pathIDs[3] = {-4, 1, 1 << 30};
    int32_t instanceIDs[3] = {7, 7, 7};
    EXPECT_FALSE(Manager().ReadFileOnLoadingThread("level1", pathIDs, instanceIDs, 3, true, nullptr));
    EXPECT_EQ(std::vector<int32_t>(instanceIDs, instanceIDs + 3), std::vector<int32_t>({0, 104, 0}));
    EXPECT_EQ(Manager().GetRemapper().GetHighestID(), 104);
    Manager().IntegrateAllQueuedObjects();
    EXPECT_EQ(LoadEventLog::AwakeValues(), std::vector<int32_t>({1}));
}

// Found by the persistent-manager fuzz target: references of a preallocated file to path IDs outside its
// block.
TEST_F(ThreadedLoadingTest, APreallocatedFilesReferencesOutsideItsBlockReadAsNull)
{
    WriteFile("level2",
              {FixtureObject{1, TestMesh::kClassID, 1, 0, 40}, FixtureObject{2, TestMesh::kClassID, 2, 0, -3},
               FixtureObject{3, TestMesh::kClassID, 3, 0, 1 << 30}, FixtureObject{4, TestMesh::kClassID, 4, 0, 3}});
    Manager().GetRemapper().SetHighestID(100);
    const int32_t pathIDs[4] = {1, 2, 3, 4};
    int32_t instanceIDs[4] = {};
    EXPECT_FALSE(Manager().ReadFileOnLoadingThread("level2", pathIDs, instanceIDs, 4, true, nullptr));
    const int32_t expectedLinks[4] = {0, 0, 0, 108};
    for (int i = 0; i < 4; ++i)
    {
        Object* object = Manager().FindQueuedObject(instanceIDs[i]);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(FieldsOf(object)->m_Link.GetInstanceID(), expectedLinks[i]) << i;
    }
    EXPECT_EQ(IDOf("level3", 1), 112);
}

TEST_F(ThreadedLoadingTest, AWholeFileReadSkipsLiveObjectsAndCountsEveryListedOne)
{
    WriteLevel();
    Object* loaded = Manager().LoadObject(IDOf("level1", 2));
    ASSERT_NE(loaded, nullptr);
    LoadEventLog::Clear();

    float output = 0.0f;
    LoadProgress progress;
    progress.output = &output;
    EXPECT_FALSE(Manager().ReadFileOnLoadingThread("level1", nullptr, nullptr, -1, false, &progress));
    // The destroyed path ID 6 is not listed.
    EXPECT_FLOAT_EQ(progress.total, 3.0f);
    EXPECT_FLOAT_EQ(progress.done, 3.0f);
    EXPECT_FLOAT_EQ(output, 1.0f);
    EXPECT_EQ(CountEvents(2, "offthread"), 0u);
    Object* first = Manager().FindQueuedObject(IDOf("level1", 1));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsPersistent());

    Manager().IntegrateAllQueuedObjects();
    EXPECT_EQ(LoadEventLog::AwakeValues(), std::vector<int32_t>({1, 5}));
    EXPECT_EQ(Live(IDOf("level1", 2)), loaded);

    EXPECT_TRUE(Manager().ReadFileOnLoadingThread("level7", nullptr, nullptr, -1, false, nullptr));
}

TEST_F(ThreadedLoadingTest, ReadingAListWithoutIDsTakesNoLock)
{
    Manager().Lock();
    std::future<void> read =
        std::async(std::launch::async, [this] { Manager().ReadObjectsOnLoadingThread(nullptr, 0, nullptr); });
    EXPECT_EQ(read.wait_for(5s), std::future_status::ready);
    Manager().Unlock();
    read.wait();
}

TEST_F(ThreadedLoadingTest, AnIDReadMeanwhileAsANestedReferenceIsNotReadTwice)
{
    WriteLevel();
    const int32_t first = IDOf("level1", 1);
    const int32_t fifth = IDOf("level1", 5);
    const int32_t missing = IDOf("level1", 6);
    // While object 1 is read, its reference to 5 is read too, as an off-thread awake may do.
    LoadEventLog::offThreadHook = [](Object& object, int32_t value)
    {
        if (value == 1)
            GetPersistentManager()->ReadObjectOnLoadingThread(FieldsOf(&object)->m_Link.GetInstanceID());
    };
    const int32_t ids[4] = {first, fifth, missing, -30};
    LoadProgress progress;
    progress.total = 4;
    Manager().ReadObjectsOnLoadingThread(ids, 4, &progress);
    EXPECT_FLOAT_EQ(progress.done, 4.0f);
    EXPECT_EQ(CountEvents(5, "offthread"), 1u);
    EXPECT_FALSE(Manager().IsQueuedOrBeingRead(-30));

    AwakeAfterLoadQueue queue;
    Manager().TakeQueuedObjects(queue);
    EXPECT_EQ(queue.GetTotalSize(), 2u);
    EXPECT_FALSE(Manager().HasQueuedObjects());
    queue.RegisterInstanceIDs();
    Manager().AwakeLoadedObjects(queue);
    EXPECT_EQ(LoadEventLog::AwakeValues(), std::vector<int32_t>({1, 5}));
}

TEST_F(ThreadedLoadingTest, ASingleQueuedObjectIsActivatedWhenItsIDIsLoaded)
{
    WriteLevel();
    const int32_t id = IDOf("level1", 5);
    Object* queued = Manager().ReadObjectOnLoadingThread(id);
    ASSERT_NE(queued, nullptr);
    EXPECT_EQ(Manager().ReadObjectOnLoadingThread(id), queued);
    EXPECT_TRUE(Manager().IsQueuedOrBeingRead(id));
    EXPECT_TRUE(Manager().IsObjectAvailable(id));
    EXPECT_EQ(Manager().ActivateQueuedObject(IDOf("level1", 1)), nullptr);

    EXPECT_EQ(PPtr<Object>(id).Resolve(), queued);
    EXPECT_EQ(Live(id), queued);
    EXPECT_FALSE(Manager().HasQueuedObjects());
    EXPECT_EQ(LoadEventLog::Events().back().mode, 3);
    EXPECT_TRUE(m_Reports.Messages().empty());
}

TEST_F(ThreadedLoadingTest, AnIDAlreadyActivatedIsHandedOutLiveAndNotReadAgain)
{
    // A later batch that meets a reference to an object an earlier batch read and the main thread activated
    // gets the live object: a second copy would be refused by the map at its activation and leak.
    WriteLevel();
    const int32_t id = IDOf("level1", 5);
    Object* first = Manager().ReadObjectOnLoadingThread(id);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(PPtr<Object>(id).Resolve(), first);
    ASSERT_FALSE(Manager().HasQueuedObjects());

    EXPECT_EQ(Manager().ReadObjectOnLoadingThread(id), first);
    EXPECT_FALSE(Manager().HasQueuedObjects());
    EXPECT_EQ(Live(id), first);
}

TEST_F(ThreadedLoadingTest, TheMainThreadIntegratesWithinItsBudgetWhileTheLoadingThreadWaits)
{
    WriteLevel();
    std::thread loader(
        [this]
        {
            Manager().ReadFileOnLoadingThread("level1", nullptr, nullptr, -1, false, nullptr);
            Manager().AllowIntegrationAndWait();
        });
    WaitForIntegrationAllowed();

    // A negative budget integrates exactly one completed entry per call, in creation order.
    Manager().IntegrateQueuedObjects(-1.0f);
    EXPECT_EQ(LoadEventLog::AwakeValues(), std::vector<int32_t>({1}));
    Manager().IntegrateQueuedObjects(-1.0f);
    EXPECT_EQ(LoadEventLog::AwakeValues(), std::vector<int32_t>({1, 2}));
    Manager().IntegrateQueuedObjects(-1.0f);
    EXPECT_EQ(LoadEventLog::AwakeValues(), std::vector<int32_t>({1, 2, 5}));
    EXPECT_FALSE(Manager().HasQueuedObjects());
    loader.join();
    EXPECT_FALSE(Manager().IsIntegrationAllowed());

    for (const LoadEvent& event : LoadEventLog::Events())
        EXPECT_EQ(event.onMainThread, event.what == "awake") << event.what << " of " << event.value;
    EXPECT_NE(Live(IDOf("level1", 1)), nullptr);
}

TEST_F(ThreadedLoadingTest, AGenerousBudgetIntegratesTheWholeQueueInOneCall)
{
    std::vector<FixtureObject> objects;
    for (int32_t i = 1; i <= 50; ++i)
        objects.push_back(FixtureObject{i, TestMesh::kClassID, i});
    WriteFile("sharedassets2.assets", objects);
    std::thread loader(
        [this]
        {
            Manager().ReadFileOnLoadingThread("sharedassets2.assets", nullptr, nullptr, -1, false, nullptr);
            Manager().AllowIntegrationAndWait();
        });
    WaitForIntegrationAllowed();
    Manager().IntegrateQueuedObjects(1.0f);
    EXPECT_FALSE(Manager().HasQueuedObjects());
    loader.join();
    EXPECT_EQ(LoadEventLog::AwakeValues().size(), 50u);
}

TEST_F(ThreadedLoadingTest, AnUnfinishedFirstEntryStallsIntegrationUntilItCompletes)
{
    WriteLevel();
    FirstEntryHold hold;
    const int32_t ids[2] = {IDOf("level1", 1), IDOf("level1", 2)};
    std::thread reader([this, &ids] { Manager().ReadObjectsOnLoadingThread(ids, 2, nullptr); });
    hold.WaitUntilEntered();
    // Started once the first entry exists: the waiter returns at once on an empty queue.
    std::thread waiter([this] { Manager().AllowIntegrationAndWait(); });
    WaitForIntegrationAllowed();

    const char* const kStall = "Stalling Integration because ThreadAwake for object is not completed";
    Manager().IntegrateQueuedObjects(1.0f);
    Manager().IntegrateQueuedObjects(1.0f);
    EXPECT_EQ(m_Reports.CountOf(kStall), 2u);
    EXPECT_TRUE(LoadEventLog::AwakeValues().empty());
    // The entry still being read is not handed out either.
    EXPECT_EQ(Manager().FindQueuedObject(ids[0]), nullptr);

    hold.Release();
    reader.join();
    IntegrateUntilEmpty(0.004f);
    waiter.join();
    EXPECT_EQ(LoadEventLog::AwakeValues(), std::vector<int32_t>({1, 2}));
    EXPECT_EQ(m_Reports.CountOf(kStall), 2u);
}

TEST_F(ThreadedLoadingTest, TakingQueuedObjectsLeavesAnEntryThatIsStillBeingRead)
{
    WriteLevel();
    FirstEntryHold hold;
    const int32_t ids[2] = {IDOf("level1", 2), IDOf("level1", 1)};
    std::thread reader([this, &ids] { Manager().ReadObjectsOnLoadingThread(ids, 2, nullptr); });
    hold.WaitUntilEntered();

    AwakeAfterLoadQueue taken;
    Manager().TakeQueuedObjects(taken);
    EXPECT_EQ(taken.GetTotalSize(), 1u);
    EXPECT_EQ(taken.GetItem(4, 0).instanceID, ids[0]);
    EXPECT_TRUE(Manager().HasQueuedObjects());

    hold.Release();
    reader.join();
    Manager().IntegrateAllQueuedObjects();
    EXPECT_FALSE(Manager().HasQueuedObjects());
    EXPECT_NE(Live(ids[1]), nullptr);
    taken.RegisterInstanceIDs();
    taken.AwakeAllSortedByID(3);
    EXPECT_EQ(LoadEventLog::AwakeValues(), std::vector<int32_t>({1, 2}));
}

TEST_F(ThreadedLoadingTest, ALevelLoadReadsOnTheLoadingThreadAndIsAwokenInBucketOrder)
{
    WriteLevel();
    WriteFile("sharedassets1.assets", {FixtureObject{3, TestMesh::kClassID, 30}});
    AwakeAfterLoadQueue levelQueue;
    std::thread loader(
        [this, &levelQueue]
        {
            Manager().ReadFileOnLoadingThread("sharedassets1.assets", nullptr, nullptr, -1, false, nullptr);
            Manager().AllowIntegrationAndWait();
            Manager().Lock();
            Manager().ReadFileOnLoadingThread("level1", nullptr, nullptr, -1, true, nullptr);
            Manager().TakeQueuedObjects(levelQueue);
            Manager().Unlock();
        });
    WaitForIntegrationAllowed();
    IntegrateUntilEmpty(0.004f);
    loader.join();
    EXPECT_EQ(LoadEventLog::AwakeValues(), std::vector<int32_t>({30}));

    levelQueue.RegisterInstanceIDs();
    Manager().AwakeLoadedObjects(levelQueue);
    EXPECT_EQ(LoadEventLog::AwakeValues(), std::vector<int32_t>({30, 1, 5, 2}));
    // The level's reference to the shared file names the object the shared file's read produced.
    Object* fifth = nullptr;
    for (size_t i = 0; i < levelQueue.GetBucketSize(1); ++i)
        if (FieldsOf(levelQueue.GetItem(1, i).object)->m_Value == 5)
            fifth = levelQueue.GetItem(1, i).object;
    ASSERT_NE(fifth, nullptr);
    Object* shared = FieldsOf(fifth)->m_Link.Resolve();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(FieldsOf(shared)->m_Value, 30);
    EXPECT_FALSE(fifth->IsPersistent());
    EXPECT_TRUE(shared->IsPersistent());
}
} // namespace
