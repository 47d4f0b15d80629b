// Run-time instance IDs, the instance-ID map, production by class ID, destruction with listeners, class
// walks and the flag word.

#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Objects/InstanceIDMap.h"
#include "Runtime/Core/Objects/ScriptingObjectHooks.h"

#include <atomic>
#include <thread>

#include "ObjectTestSupport.h"

namespace
{
// Registers the test classes on top of the base fixture's set-up. The base runs first; the classes
// must then be registered before a test produces objects, because Produce returns null for a class
// ID that is not registered.
class InstanceIDMapTest : public ObjectModuleTest
{
  protected:
    void SetUp() override
    {
        ObjectModuleTest::SetUp();
        RegisterTestClasses();
    }
};

TEST_F(InstanceIDMapTest, RunTimeIDsStartAtMinus12AndStepByMinus2)
{
    TestThing* first = MakeThing();
    TestThing* second = MakeThing();
    // Run-time IDs are negative and even and go downwards, which keeps them apart from the
    // positive IDs that tests pass in for objects from files.
    EXPECT_EQ(first->GetInstanceID(), -12);
    EXPECT_EQ(second->GetInstanceID(), -14);
    EXPECT_EQ(first->GetCachedClassID(), TestThing::kClassID);
    EXPECT_EQ(Object::FindLiveObject(-12), first);
    DestroySingleObject(first);
    DestroySingleObject(second);
}

TEST_F(InstanceIDMapTest, TheFirstObjectOfAProcessWithoutAMapMakesTheMapBeforeTakingItsID)
{
    // A process that creates objects before any engine start (a tool) has no map yet: the first object makes
    // it, and the second must not be handed the first one's ID.
    DestroyInstanceIDMap();
    TestThing* first = MakeThing();
    TestThing* second = MakeThing();
    EXPECT_EQ(first->GetInstanceID(), -12);
    EXPECT_EQ(second->GetInstanceID(), -14);
    // Looking both IDs up shows that the objects really are entries of the map made on demand, not
    // just carriers of the right numbers.
    EXPECT_EQ(Object::FindLiveObject(-12), first);
    EXPECT_EQ(Object::FindLiveObject(-14), second);
    DestroySingleObject(first);
    DestroySingleObject(second);
}

TEST_F(InstanceIDMapTest, SkipReservedRuntimeIDs)
{
    struct Case
    {
        int counterBefore;
        int expectedNextID;
    };
    // The skip lowers the counter to -10000 if it is still above that and otherwise leaves it
    // alone; the next object takes the counter minus 2. So -40 and -9998 both lead to -10002,
    // -10000 is already at the limit and also gives -10002, and -20000 goes on to -20002.
    const Case cases[] = {{-40, -10002}, {-20000, -20002}, {-10000, -10002}, {-9998, -10002}};
    for (const Case& c : cases)
    {
        // Restarting the module brings the counter back to its first value, since it only moves
        // downwards while objects are made. The test classes have to be registered again after the
        // restart.
        CleanupObjectModule();
        InitializeObjectModule();
        RegisterTestClasses();
        std::vector<Object*> made;
        // The counter is moved by making real objects, 2 per object: reaching -40 takes 15
        // objects, with IDs -12 to -40. The targets are even, so the loop lands on them exactly,
        // which the assertion below confirms.
        while (GetRuntimeInstanceIDCounter() > c.counterBefore)
            made.push_back(MakeThing());
        ASSERT_EQ(GetRuntimeInstanceIDCounter(), c.counterBefore);
        // Destroying these objects does not hand their IDs back: in the -20000 case the next ID is
        // still -20002.
        for (Object* object : made)
            DestroySingleObject(object);

        Object::SkipReservedRuntimeIDs();
        TestThing* next = MakeThing();
        EXPECT_EQ(next->GetInstanceID(), c.expectedNextID) << "counter " << c.counterBefore;
        DestroySingleObject(next);
    }
}

TEST_F(InstanceIDMapTest, ProduceAbstractClassGivesNullAndChangesNoCounter)
{
    EXPECT_EQ(Object::Produce(TestAbstractRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault), nullptr);
    // A caller-supplied ID makes no difference: the class is refused with ID 40 just as with ID 0.
    EXPECT_EQ(Object::Produce(TestAbstractRenderer::kClassID, 40, kMemBaseObject, kCreateObjectDefault), nullptr);
    EXPECT_EQ(Object::Produce(NamedObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault), nullptr);
    EXPECT_EQ(Object::Produce(Object::kClassID, 0, kMemBaseObject, kCreateObjectDefault), nullptr);
    EXPECT_EQ(Object::Produce(99, 0, kMemBaseObject, kCreateObjectDefault), nullptr); // not registered
    // A refused call must not use up a run-time ID or leave a map entry, so the refusal has to
    // come before either step.
    EXPECT_EQ(GetRuntimeInstanceIDCounter(), kFirstRuntimeInstanceIDCounter);
    EXPECT_EQ(GetInstanceIDMapSize(), 0);
}

TEST_F(InstanceIDMapTest, ProduceByModeAndInstanceID)
{
    // Instance ID 0 asks for a new run-time ID; any other value in this test is taken as the
    // object's ID as it stands.
    Object* runtime = Object::Produce(TestThing::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(runtime, nullptr);
    EXPECT_EQ(runtime->GetInstanceID(), -12);
    EXPECT_EQ(runtime->GetMemoryLabel(), kMemBaseObject);
    EXPECT_EQ(Object::FindLiveObject(-12), runtime);

    Object* noLock = Object::Produce(TestThing::kClassID, 0, kMemBaseObject, kCreateObjectDefaultNoLock);
    // This mode draws from the same counter as the default one and also enters the object in the
    // map.
    EXPECT_EQ(noLock->GetInstanceID(), -14);
    EXPECT_EQ(Object::FindLiveObject(-14), noLock);

    Object* fromFile = Object::Produce(TestAsset::kClassID, 20, kMemBaseObject, kCreateObjectDefault);
    EXPECT_EQ(fromFile->GetInstanceID(), 20);
    EXPECT_EQ(fromFile->GetCachedClassID(), TestAsset::kClassID);
    EXPECT_EQ(Object::FindLiveObject(20), fromFile);

    // Mode 1: the loader registers the object later.
    Object* loaded = Object::Produce(TestAsset::kClassID, 22, kMemBaseObject, kCreateObjectFromNonMainThread);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetCachedClassID(), TestAsset::kClassID);
    // The object exists and already has its class ID, but a lookup cannot find it until
    // RegisterWithClassID has run. That call is made between LockInstanceIdMap and
    // UnlockInstanceIdMap.
    EXPECT_EQ(Object::FindLiveObject(22), nullptr);
    LockInstanceIdMap();
    Object::RegisterWithClassID(loaded);
    UnlockInstanceIdMap();
    EXPECT_EQ(Object::FindLiveObject(22), loaded);
    // The counter holds the last run-time ID given out. The objects with IDs 20 and 22 brought
    // their own IDs and did not move it.
    EXPECT_EQ(GetRuntimeInstanceIDCounter(), -14);

    for (Object* object : {runtime, noLock, fromFile, loaded})
        DestroySingleObject(object);
    EXPECT_EQ(GetInstanceIDMapSize(), 0);
}

TEST_F(InstanceIDMapTest, InsertingAPresentIDKeepsTheFirstObject)
{
    Object* first = Object::Produce(TestThing::kClassID, 30, kMemBaseObject, kCreateObjectDefault);
    // Both objects carry ID 30, but the map keeps one entry per ID and the earlier object stays in
    // it. The second is a live object that a lookup cannot reach.
    Object* second = Object::Produce(TestThing::kClassID, 30, kMemBaseObject, kCreateObjectDefault);
    EXPECT_EQ(Object::FindLiveObject(30), first);
    // Destroying the unmapped duplicate leaves the first mapped.
    DestroySingleObject(second);
    // Removal therefore has to compare the object and not only the ID; erasing by ID alone would
    // drop the first object's entry here.
    EXPECT_EQ(Object::FindLiveObject(30), first);
    DestroySingleObject(first);
    EXPECT_EQ(Object::FindLiveObject(30), nullptr);
}

// The removal count moves with every entry that leaves the map and with nothing else: while it stands, a lookup
// finds each object that was found before.
TEST_F(InstanceIDMapTest, OnlyAnEntryLeavingTheMapMovesTheRemovalCount)
{
    // The checks compare with this starting value, so they do not depend on removals counted
    // earlier.
    const uint64_t before = Object::GetInstanceIDMapRemovals();
    Object* first = Object::Produce(TestThing::kClassID, 40, kMemBaseObject, kCreateObjectDefault);
    Object* duplicate = Object::Produce(TestThing::kClassID, 40, kMemBaseObject, kCreateObjectDefault);
    Object* other = Object::Produce(TestThing::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    EXPECT_EQ(Object::FindLiveObject(40), first);
    EXPECT_EQ(Object::GetInstanceIDMapRemovals(), before) << "inserts and lookups";
    DestroySingleObject(duplicate);
    EXPECT_EQ(Object::GetInstanceIDMapRemovals(), before) << "the unmapped duplicate left no entry";
    DestroySingleObject(first);
    // Only now does the entry for 40 leave the map, so the count moves by one for two destroyed
    // objects. A caller that keeps a looked-up pointer can compare counts to learn whether a
    // removal has happened since.
    EXPECT_EQ(Object::GetInstanceIDMapRemovals(), before + 1);
    DestroySingleObject(other);
    EXPECT_EQ(Object::GetInstanceIDMapRemovals(), before + 2);
}

// Collects the listener name and event kind of each call. While removeSelfFrom is null, ListenerB
// only logs; once it is set, ListenerB also unregisters itself from that object in the middle of
// the event.
struct ListenerLog
{
    std::vector<std::pair<std::string, int>> calls;
    Object* removeSelfFrom = nullptr;
};

void ListenerA(void* userData, Object* sender, int kind)
{
    static_cast<ListenerLog*>(userData)->calls.emplace_back("A", kind);
}

void ListenerB(void* userData, Object* sender, int kind)
{
    ListenerLog* log = static_cast<ListenerLog*>(userData);
    log->calls.emplace_back("B", kind);
    // The removal passes the same userData as the registration, because a listener is identified
    // by function and userData together.
    if (log->removeSelfFrom != nullptr)
        Object::RemoveEventCallback(log->removeSelfFrom, &ListenerB, userData);
}

// Writes to the same list as the object's destructor, so the order of the two can be read from one
// log.
void ListenerLogsDestructor(void* userData, Object* sender, int kind)
{
    auto* log = static_cast<std::vector<std::string>*>(userData);
    log->push_back("listener kind " + std::to_string(kind));
}

TEST_F(InstanceIDMapTest, ListenersAreCalledMostRecentFirstAndMayRemoveThemselves)
{
    TestThing* thing = MakeThing();
    ListenerLog log;
    Object::AddEventCallback(thing, &ListenerA, &log);
    Object::AddEventCallback(thing, &ListenerB, &log);
    Object::AddEventCallback(thing, &ListenerA, &log);
    EXPECT_TRUE(Object::HasEventCallback(thing, &ListenerB, &log));
    // The function matches but the userData does not, so this counts as a different listener.
    EXPECT_FALSE(Object::HasEventCallback(thing, &ListenerB, nullptr));

    log.removeSelfFrom = thing;
    Object::InvokeEvent(thing, kObjectEventBecameVisible);
    // ListenerB removes its own registration while the event is being delivered, and the remaining
    // ListenerA is still called. Delivery must not depend on the current registration after its
    // listener returns.
    const std::vector<std::pair<std::string, int>> expected = {{"A", 0}, {"B", 0}, {"A", 0}};
    EXPECT_EQ(log.calls, expected);
    EXPECT_FALSE(Object::HasEventCallback(thing, &ListenerB, &log));

    // Removing a listener that is not there changes nothing.
    Object::RemoveEventCallback(thing, &ListenerB, &log);
    // ListenerA was added twice, and each removal takes away one registration. It is therefore
    // still found after this call and gone after the next.
    Object::RemoveEventCallback(thing, &ListenerA, &log);
    EXPECT_TRUE(Object::HasEventCallback(thing, &ListenerA, &log));
    Object::RemoveEventCallback(thing, &ListenerA, &log);
    EXPECT_FALSE(thing->HasEventListeners());
    DestroySingleObject(thing);
}

TEST_F(InstanceIDMapTest, DestructionCallsBothListenersBeforeTheDestructor)
{
    TestThing* thing = MakeThing();
    std::vector<std::string> log;
    // The listeners and the destructor share this vector, which is what makes their relative order
    // visible.
    thing->destructorLog = &log;
    Object::AddEventCallback(thing, &ListenerLogsDestructor, &log);
    Object::AddEventCallback(thing, &ListenerLogsDestructor, &log);
    // Read before the destruction, because the object's memory may not be touched afterwards.
    const int id = thing->GetInstanceID();

    DestroySingleObject(thing);
    // Kind 2 is the event sent on destruction. The same function and userData were added twice, so
    // it appears twice, and both calls come while the object is still intact.
    const std::vector<std::string> expected = {"listener kind 2", "listener kind 2", "destructor"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(Object::FindLiveObject(id), nullptr);
    // The object was not marked persistent, so the persistent manager is not told about it.
    EXPECT_TRUE(persistentManager.unpersistCalls.empty());

    DestroySingleObject(nullptr); // nothing
}

TEST_F(InstanceIDMapTest, PlainDeleteDestroysAndFreesUnderTheObjectsLabel)
{
    std::vector<std::string> log;
    // The label is given to operator new and to the constructor. A plain delete passes no label,
    // so the object has to carry it itself. No instance ID is assigned, and the map stays empty.
    Object* loose = new (kMemBaseObject) TestThing(kMemBaseObject);
    static_cast<TestThing*>(loose)->destructorLog = &log;
    delete loose;
    EXPECT_EQ(log, (std::vector<std::string>{"destructor"}));
    EXPECT_EQ(GetInstanceIDMapSize(), 0);
}

TEST_F(InstanceIDMapTest, DestroyingPersistentObjectsTellsThePersistentManager)
{
    Object* asset = Object::Produce(TestAsset::kClassID, 40, kMemBaseObject, kCreateObjectDefault);
    asset->SetPersistentFlag(true);
    EXPECT_TRUE(asset->IsPersistent());
    DestroySingleObject(asset);
    ASSERT_EQ(persistentManager.unpersistCalls.size(), 1u);
    // DestroySingleObject on a persistent object reports it as destroyed, whereas
    // DestroyObjectByInstanceID below asks the manager to keep the file data. The two ways of
    // destroying are not interchangeable for objects from files.
    EXPECT_EQ(persistentManager.unpersistCalls[0], std::make_pair(40, kUnpersistentDestroyed));

    Object* other = Object::Produce(TestAsset::kClassID, 42, kMemBaseObject, kCreateObjectDefault);
    other->SetPersistentFlag(true);
    DestroyObjectByInstanceID(42);
    ASSERT_EQ(persistentManager.unpersistCalls.size(), 2u);
    EXPECT_EQ(persistentManager.unpersistCalls[1], std::make_pair(42, kUnpersistentKeepFileData));
    EXPECT_EQ(Object::FindLiveObject(42), nullptr);

    // A live run-time object without the persistent bit: no unpersist step.
    TestThing* thing = MakeThing();
    DestroyObjectByInstanceID(thing->GetInstanceID());
    // The count stays at 2 although the object was destroyed by ID: for a live object the
    // persistent bit decides whether the manager is called.
    EXPECT_EQ(persistentManager.unpersistCalls.size(), 2u);
    EXPECT_EQ(GetInstanceIDMapSize(), 0);

    // An ID without a live object still reaches the manager.
    DestroyObjectByInstanceID(44);
    ASSERT_EQ(persistentManager.unpersistCalls.size(), 3u);
    EXPECT_EQ(persistentManager.unpersistCalls[2], std::make_pair(44, kUnpersistentKeepFileData));
}

TEST_F(InstanceIDMapTest, FindObjectsOfClassSortedAndFiltered)
{
    std::vector<Object*> made;
    // Made out of numeric order so that the sorted result differs from the order of creation.
    for (int id : {60, 48, 52})
        made.push_back(Object::Produce(TestAsset::kClassID, id, kMemBaseObject, kCreateObjectDefault));
    made.push_back(MakeThing()); // -12
    made.push_back(MakeThing()); // -14

    core::vector<Object*> objects;
    // Object is the base of both test classes, so the walk takes in derived classes: three assets
    // and two things.
    EXPECT_EQ(Object::FindObjectsOfClass(Object::kClassID, &objects, true), 5);
    std::vector<int> ids;
    for (Object* object : objects)
        ids.push_back(object->GetInstanceID());
    EXPECT_EQ(ids, (std::vector<int>{-14, -12, 48, 52, 60}));

    core::vector<int> named = {7}; // appended after what is there
    // The return value counts only what this call found, 3, although the vector now has four
    // elements. The things are left out, since they do not derive from NamedObject.
    EXPECT_EQ(Object::FindInstanceIDsOfClass(NamedObject::kClassID, &named, true), 3);
    EXPECT_EQ(std::vector<int>(named.begin(), named.end()), (std::vector<int>{7, 48, 52, 60}));
    // With a null vector the walk only counts.
    EXPECT_EQ(Object::FindInstanceIDsOfClass(EditorExtension::kClassID, nullptr, false), 5);
    EXPECT_EQ(Object::FindInstanceIDsOfClass(TestThing::kClassID, nullptr, false), 2);

    for (Object* object : made)
        DestroySingleObject(object);
}

// The walk by class visits the map's entries in the map's own order, unsorted, through every kind of change:
// inserts, erases (the bucket stays marked deleted), an erase followed by an insert (the table shrinks and is
// rebuilt), inserts into buckets freed by erases, and room made ahead (a new table before any insert).
TEST_F(InstanceIDMapTest, UnsortedWalksFollowTheMapOrderThroughInsertsErasesAndRehashes)
{
    std::vector<Object*> live;
    // Compares the walks with the map's own order after each step: all objects by ID, the assets
    // alone, and all objects by pointer. Class ID 0 selects everything, so the first walk must
    // also return as many entries as live holds.
    const auto checkOrder = [&](const char* step)
    {
        SCOPED_TRACE(step);
        core::vector<int> inMapOrder;
        CollectInstanceIDsInMapOrder(inMapOrder);
        core::vector<int> walked;
        EXPECT_EQ(Object::FindInstanceIDsOfClass(0, &walked, false), static_cast<int>(live.size()));
        EXPECT_EQ(walked, inMapOrder);
        core::vector<int> assets;
        Object::FindInstanceIDsOfClass(TestAsset::kClassID, &assets, false);
        core::vector<int> expectedAssets;
        // The filtered walk must keep the relative order of the full one, so the expected list is
        // built by filtering the map order rather than by sorting.
        for (int id : inMapOrder)
            if (Object::FindLiveObject(id)->GetCachedClassID() == TestAsset::kClassID)
                expectedAssets.push_back(id);
        EXPECT_EQ(assets, expectedAssets);
        core::vector<Object*> objects;
        Object::FindObjectsOfClass(0, &objects, false);
        // The loop below indexes both lists, so unequal sizes must end the check first. The
        // assertion leaves only this lambda; the test goes on with its next step.
        ASSERT_EQ(objects.size(), inMapOrder.size());
        for (size_t i = 0; i < objects.size(); ++i)
            EXPECT_EQ(objects[i]->GetInstanceID(), inMapOrder[i]);
    };
    // Asset IDs grow by 2 and are not reused after a destruction, so an insert cannot meet an ID
    // that is already present. Being positive, they also stay clear of the negative run-time IDs.
    int nextAssetID = 1000;
    // Makes one asset and then two things in turn, so make(3000) gives 1000 assets and 2000
    // things, and make(1) gives a single asset.
    const auto make = [&](int count)
    {
        for (int i = 0; i < count; ++i)
        {
            if (i % 3 != 0)
            {
                live.push_back(MakeThing());
                continue;
            }
            live.push_back(Object::Produce(TestAsset::kClassID, nextAssetID, kMemBaseObject, kCreateObjectDefault));
            nextAssetID += 2;
        }
    };
    // Destroys the objects at positions 0, step, 2 * step and so on, and keeps the rest in order.
    // With step 2, 3000 objects become 1500; with step 1 nothing is left.
    const auto destroyEvery = [&](size_t step)
    {
        std::vector<Object*> kept;
        for (size_t i = 0; i < live.size(); ++i)
        {
            if (i % step == 0)
                DestroySingleObject(live[i]);
            else
                kept.push_back(live[i]);
        }
        // Destroyed pointers must leave live at once, because checkOrder uses its size as the
        // expected count.
        live.swap(kept);
    };

    checkOrder("empty");
    make(3000);
    checkOrder("inserted");
    destroyEvery(2);
    checkOrder("erased");
    // One insert is enough: after the 1500 erases it makes the table rebuild itself at a smaller
    // size, which may change the order of the entries.
    make(1);
    checkOrder("shrunk at the next insert");
    destroyEvery(3);
    // The 1501 objects were cut to 1000 just before, so these 500 inserts meet buckets that are
    // marked deleted.
    make(500);
    checkOrder("inserted into freed buckets");
    make(20000);
    checkOrder("grown");
    // The number of entries does not change here, but they move to a new table, so a walk that
    // relied on the old bucket positions would fail.
    ReserveInstanceIDMapRoom(300000); // a new, larger table before anything is inserted into it
    checkOrder("room made");
    make(10);
    checkOrder("inserted after the room was made");
    destroyEvery(1);
    checkOrder("all gone");
}

TEST_F(InstanceIDMapTest, DropLoadedInstanceIDsAndAvailability)
{
    Object* asset = Object::Produce(TestAsset::kClassID, 70, kMemBaseObject, kCreateObjectDefault);
    // Only 70 has a live object, so only that element is replaced by 0; 72 and -12 have none and
    // keep their values. The array is edited in place, and the call is made with the map locked.
    int ids[] = {70, 72, 0, -12};
    LockInstanceIdMap();
    Object::DropLoadedInstanceIDs(ids, 4);
    UnlockInstanceIdMap();
    EXPECT_EQ(ids[0], 0);
    EXPECT_EQ(ids[1], 72);
    EXPECT_EQ(ids[3], -12);

    // The entry's value is null, yet 74 counts as available: it is enough that the manager can
    // load the ID. 70 is available because it is live, and 72 is neither.
    persistentManager.loadable[74] = nullptr;
    EXPECT_TRUE(Object::IsObjectAvailable(70));
    EXPECT_TRUE(Object::IsObjectAvailable(74));
    EXPECT_FALSE(Object::IsObjectAvailable(72));
    DestroySingleObject(asset);
}

TEST_F(InstanceIDMapTest, FlagWordFields)
{
    TestThing* thing = MakeThing();
    const uint32_t before = thing->GetFlagWord();
    // Five bits are passed into a field of four, bits 15 to 18. The value is cut to 0xF; without
    // the cut, the fifth bit would land on bit 19, the persistent bit.
    thing->SetHideFlags(0x1F);
    EXPECT_EQ(thing->GetHideFlags(), 0xFu);
    // Everything outside the field must read as before, because the label, the class ID and other
    // flags share this word.
    EXPECT_EQ(thing->GetFlagWord() & ~ObjectFlags::kHideFlagsMask, before & ~ObjectFlags::kHideFlagsMask);
    EXPECT_EQ(thing->GetFlagWord() & ObjectFlags::kHideFlagsMask, 0xFu << 15);
    // Setting replaces the old value and does not add to it: 0xF becomes 4, so the old bits are
    // cleared first.
    thing->SetHideFlags(4);
    EXPECT_EQ(thing->GetHideFlags(), 4u);

    EXPECT_EQ(thing->GetFlagWord() & ObjectFlags::kMemLabelMask, static_cast<uint32_t>(kMemBaseObject));
    // The class ID takes the bits from 20 upwards, which leaves 12 bits in the 32-bit word, so
    // values up to 4095 fit.
    EXPECT_EQ(thing->GetFlagWord() >> 20, static_cast<uint32_t>(TestThing::kClassID));
    EXPECT_EQ(thing->GetClassName(), "TestThing");
    thing->SetPersistentFlag(true);
    EXPECT_EQ(thing->GetFlagWord() & (1u << 19), 1u << 19);
    thing->SetPersistentFlag(false);
    EXPECT_EQ(thing->GetFlagWord() & (1u << 14), 0u);

    // Bit 13 is the answer of the label's allocator to its block-header query for the object.
    BaseAllocator* allocator = GetMemoryManager().GetAllocator(kMemBaseObject);
    ASSERT_NE(allocator, nullptr);
    EXPECT_EQ(thing->AllocatorKeepsHeader(), allocator->GetProfilerHeader(thing) != nullptr);
    // This object is not allocated by the label's allocator at all, but the flag must still agree
    // with what that allocator answers for its address. It gets no instance ID and so is not in
    // the map.
    TestThing onStack(kMemTempAlloc);
    EXPECT_EQ(onStack.AllocatorKeepsHeader(),
              GetMemoryManager().GetAllocator(kMemTempAlloc)->GetProfilerHeader(&onStack) != nullptr);
    EXPECT_EQ(onStack.GetInstanceID(), 0);
    DestroySingleObject(thing);
}

struct WrapperLog
{
    std::vector<std::string> calls;
};
// The hooks below are lambdas without captures, so they find the test's log through this pointer.
// It is valid only while that test runs.
WrapperLog* g_WrapperLog = nullptr;

TEST_F(InstanceIDMapTest, ScriptWrapperIsReleasedOnDestruction)
{
    WrapperLog log;
    g_WrapperLog = &log;
    ScriptingObjectHooks hooks;
    hooks.gcHandleNew = [](ScriptingObject*) -> int32_t
    {
        g_WrapperLog->calls.push_back("new");
        // An arbitrary handle value that can be followed through the test: it is stored on the
        // object and comes back as "free 77".
        return 77;
    };
    hooks.gcHandleFree = [](int32_t handle) { g_WrapperLog->calls.push_back("free " + std::to_string(handle)); };
    hooks.setNativePointer = [](ScriptingObject*, void* pointer)
    { g_WrapperLog->calls.push_back(pointer == nullptr ? "cleared" : "set"); };
    SetScriptingObjectHooks(&hooks);

    TestThing* thing = MakeThing();
    // A made-up address that serves only as an identity. The hooks ignore their wrapper argument,
    // so nothing here reads through it.
    auto* wrapper = reinterpret_cast<ScriptingObject*>(0x1000);
    Object::SetCachedScriptingObject(thing, wrapper);
    EXPECT_EQ(thing->GetCachedScriptingObject(), wrapper);
    EXPECT_EQ(thing->GetScriptingHandle(), 77);
    DestroySingleObject(thing);
    // The wrapper's native pointer is cleared before the handle is freed, while the handle still
    // keeps the wrapper reachable. There is no "set" entry, so attaching the wrapper does not call
    // setNativePointer.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"new", "cleared", "free 77"}));

    // The hooks and the log are locals of this test, so both are detached before they go out of
    // scope.
    SetScriptingObjectHooks(nullptr);
    g_WrapperLog = nullptr;
}

TEST_F(InstanceIDMapTest, ProcessWideSwitches)
{
    EXPECT_TRUE(IsPlayMode());
    EXPECT_FALSE(IsImmediateDestroyForbidden());
    SetImmediateDestroyForbidden(true);
    EXPECT_TRUE(IsImmediateDestroyForbidden());
    // The switch belongs to the process and not to the fixture, so it is put back for the tests
    // that follow.
    SetImmediateDestroyForbidden(false);
}

TEST_F(InstanceIDMapTest, JenkinsHashSteps)
{
    // The six add/xor/shift steps evaluated independently (modulo 2^32).
    EXPECT_EQ(JenkinsHash32(0), 0x6b4ed927u);
    EXPECT_EQ(JenkinsHash32(1), 0xb48681b6u);
    // A run-time ID is hashed by its bit pattern: -12 becomes 4294967284, or 0xFFFFFFF4.
    EXPECT_EQ(JenkinsHash32(static_cast<uint32_t>(-12)), 0x8a5e3b9bu);
}

// The loading thread inserts objects while the main thread looks objects up: every lookup of an object
// that is in the map finds it, however the map grows meanwhile.
TEST_F(InstanceIDMapTest, MainThreadLookupsAreSafeAgainstLoadingThreadInsertions)
{
    std::vector<Object*> known;
    // The known objects get IDs 2 to 128 and the loader uses 100000 to 139998, so the ranges do
    // not meet and no insert can be refused as a duplicate.
    for (int i = 0; i < 64; ++i)
        known.push_back(Object::Produce(TestThing::kClassID, 2 + 2 * i, kMemBaseObject, kCreateObjectDefault));

    constexpr int kInserted = 20000;
    // Sized before the thread starts, so the loader writes to existing elements and the vector is
    // not reallocated meanwhile.
    std::vector<Object*> inserted(kInserted);
    std::atomic<bool> done{false};
    std::thread loader(
        [&]
        {
            for (int i = 0; i < kInserted; ++i)
            {
                // The object is built outside the lock, and only its registration is done under
                // it, so the lock is held briefly for each of the 20000 inserts.
                Object* object = Object::Produce(TestThing::kClassID, 100000 + 2 * i, kMemBaseObject,
                                                 kCreateObjectFromNonMainThread);
                LockInstanceIdMap();
                Object::RegisterWithClassID(object);
                UnlockInstanceIdMap();
                inserted[i] = object;
            }
            done = true;
        });
    int misses = 0;
    int rounds = 0;
    // At least ten rounds run even if the loader finishes first; otherwise a fast loader could end
    // the loop before any lookup was made.
    while (!done || rounds < 10)
    {
        // Misses are added up and checked once at the end, so the loop does nothing but look up
        // while the map grows. The main thread takes no lock around these calls.
        for (Object* object : known)
            misses += Object::FindLiveObject(object->GetInstanceID()) != object;
        ++rounds;
    }
    // The thread must have ended before the main thread reads inserted or destroys the objects in
    // it.
    loader.join();
    EXPECT_EQ(misses, 0);
    EXPECT_EQ(GetInstanceIDMapSize(), 64 + kInserted);
    for (Object* object : known)
        DestroySingleObject(object);
    for (Object* object : inserted)
        DestroySingleObject(object);
}
} // namespace
