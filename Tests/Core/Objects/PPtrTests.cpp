// Persistent pointers and cached object references: resolving through the map, loading on demand, their
// binary, type-tree and remapping forms, and the thread-safe lookup.

#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/Transfer/MemoryCacheReader.h"
#include "Runtime/Serialize/Transfer/MemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/PPtrRemapTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilder.h"

#include <cstring>
#include <thread>

#include "ObjectTestSupport.h"

namespace
{
class PPtrTest : public ObjectModuleTest
{
  protected:
    void SetUp() override
    {
        ObjectModuleTest::SetUp();
        RegisterTestClasses();
    }
};

// Writes the object's binary form into a byte buffer. CompleteWriting has to run before the buffer
// is returned, because the cached writer may still hold data.
SerializationBuffer WriteObject(Object& object, int32_t flags = 0)
{
    SerializationBuffer bytes;
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer transfer(flags, kCurrentTargetPlatform);
    transfer.GetCachedWriter().Init(&writer);
    object.TransferWrite(transfer);
    EXPECT_TRUE(transfer.GetCachedWriter().CompleteWriting());
    return bytes;
}

// Reads the object back from the bytes and returns the position where reading ended. Callers
// compare it with the buffer size to see that nothing was left over.
size_t ReadObject(Object& object, const SerializationBuffer& bytes, int32_t flags = 0)
{
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer transfer(flags);
    transfer.GetCachedReader().Init(&reader, 0, bytes.size());
    object.TransferRead(transfer);
    return transfer.GetCachedReader().End();
}

// Views the bytes after the offset as 32-bit words: 24 bytes with offset 8 give 4 words. The
// offset must not exceed the size, as the unsigned subtraction would wrap; one to three leftover
// bytes at the end are dropped.
std::vector<int32_t> Words(const SerializationBuffer& bytes, size_t offset)
{
    std::vector<int32_t> words((bytes.size() - offset) / 4);
    std::memcpy(words.data(), bytes.data() + offset, words.size() * 4);
    return words;
}

TEST_F(PPtrTest, NullAndDestroyedRunTimeTargetsResolveToNullWithoutLoading)
{
    PPtr<Object> null;
    EXPECT_EQ(null.Resolve(), nullptr);

    TestThing* thing = MakeThing();
    PPtr<TestThing> pointer(thing);
    // The counter starts at -10 and goes down by two, so the first object made in a test gets -12
    // and the next -14. Several tests here rely on these numbers.
    EXPECT_EQ(pointer.GetInstanceID(), -12);
    EXPECT_EQ(pointer.Resolve(), thing);
    EXPECT_EQ(&*pointer, thing);
    DestroySingleObject(thing);
    // The pointer stores an ID, not an address, so it is harmless after the object's end: the
    // lookup finds nothing. A negative ID belongs to a run-time object that no file can supply, so
    // the persistent manager isn't asked.
    EXPECT_EQ(pointer.Resolve(), nullptr);
    EXPECT_TRUE(persistentManager.loadCalls.empty());
}

TEST_F(PPtrTest, FileTargetsLoadOnDemandThroughThePersistentManager)
{
    // An object produced in this mode isn't in the instance map yet, so resolving ID 50 has to go
    // through the persistent manager.
    Object* asset = Object::Produce(TestAsset::kClassID, 50, kMemBaseObject, kCreateObjectFromNonMainThread);
    persistentManager.loadable[50] = asset;
    PPtr<TestAsset> pointer(50);
    EXPECT_EQ(pointer.Resolve(), asset);
    EXPECT_EQ(persistentManager.loadCalls, (std::vector<int>{50}));

    PPtr<Object> missing(52);
    EXPECT_EQ(missing.Resolve(), nullptr);
    EXPECT_EQ(LoadObjectByInstanceID(-20), nullptr);
    // 52 was asked for and not found; -20 never reached the manager because it is negative.
    EXPECT_EQ(persistentManager.loadCalls, (std::vector<int>{50, 52}));

    // Once registered, the map answers and nothing more is loaded.
    Object::RegisterInMapLocked(asset);
    EXPECT_EQ(pointer.Resolve(), asset);
    EXPECT_EQ(persistentManager.loadCalls.size(), 2u);
    DestroySingleObject(asset);
}

TEST_F(PPtrTest, CachedReferenceResolvesOnFirstReadAndStaysNullWhenGone)
{
    TestThing* thing = MakeThing();
    CachedObjectRef<TestThing> reference;
    // Only the ID is stored here. The first Get looks the object up and keeps its address in place
    // of the ID, and from then on GetInstanceID takes the ID from the object.
    reference.SetInstanceID(thing->GetInstanceID());
    EXPECT_FALSE(reference.IsResolved());
    EXPECT_EQ(reference.GetInstanceID(), thing->GetInstanceID());
    EXPECT_EQ(reference.Get(), thing);
    EXPECT_TRUE(reference.IsResolved());
    EXPECT_EQ(reference.GetInstanceID(), thing->GetInstanceID());

    CachedObjectRef<TestThing> stale;
    stale.SetInstanceID(thing->GetInstanceID());
    // The reference still holds a bare ID when its target goes away. The failed lookup then turns
    // it into a null reference, so the old ID is forgotten and reads as 0.
    DestroySingleObject(thing);
    EXPECT_EQ(stale.Get(), nullptr);
    EXPECT_TRUE(stale.IsNull());
    EXPECT_EQ(stale.GetInstanceID(), 0);
}

TEST_F(PPtrTest, CachedReferenceToObjectOfAnotherClassResolvesNull)
{
    // A file can name any object: a reference to a TestThing that finds a TestAsset must not hand it out.
    TestAsset* asset =
        static_cast<TestAsset*>(Object::Produce(TestAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    CachedObjectRef<TestThing> reference;
    reference.SetInstanceID(asset->GetInstanceID());
    EXPECT_EQ(reference.Get(), nullptr);
    // The mismatch is lasting: the reference becomes null and doesn't keep the ID for another try.
    EXPECT_TRUE(reference.IsNull());
    DestroySingleObject(asset);
}

TEST_F(PPtrTest, BinaryFormWithoutFileFlagRoundTrips)
{
    TestThing* owner = MakeThing();  // -12
    TestThing* target = MakeThing(); // -14
    TestAsset* asset =
        static_cast<TestAsset*>(Object::Produce(TestAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    asset->SetName("Cube");
    asset->m_Target = target;
    asset->m_Owner = owner; // holds the address: the stream gets the ID

    const SerializationBuffer bytes = WriteObject(*asset);
    // m_Name: length 4, "Cube"; then (ID, 0) for each reference.
    ASSERT_EQ(bytes.size(), 8u + 16u);
    // Offset 8 skips the name. Each reference is an ID followed by a zero word: -14 for the
    // target, -12 for the owner.
    EXPECT_EQ(Words(bytes, 8), (std::vector<int32_t>{-14, 0, -12, 0}));

    TestAsset* copy =
        static_cast<TestAsset*>(Object::Produce(TestAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    EXPECT_EQ(ReadObject(*copy, bytes), bytes.size());
    EXPECT_STREQ(copy->GetName(), "Cube");
    EXPECT_EQ(copy->m_Target.GetInstanceID(), -14);
    // Reading stores the ID without looking up the object, so a reference can be read before its
    // target exists.
    EXPECT_FALSE(copy->m_Owner.IsResolved());
    EXPECT_EQ(copy->m_Owner.GetInstanceID(), -12);
    EXPECT_EQ(copy->m_Owner.Get(), owner);
    for (Object* object : std::vector<Object*>{owner, target, asset, copy})
        DestroySingleObject(object);
}

TEST_F(PPtrTest, TypeTreeNamesTheTargetClass)
{
    TestAsset* asset =
        static_cast<TestAsset*>(Object::Produce(TestAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    TypeTree tree;
    TypeTreeBuilder builder(0, tree, asset, sizeof(TestAsset));
    asset->TransferTypeTree(builder);
    EXPECT_EQ(tree.m_Name, "Base");
    EXPECT_EQ(tree.m_Type, "TestAsset");
    ASSERT_EQ(tree.m_Children.size(), 3u);
    EXPECT_EQ(tree.m_Children[0]->m_Name, "m_Name");
    EXPECT_EQ(tree.m_Children[0]->m_Type, "string");
    EXPECT_EQ(tree.m_Children[0]->m_MetaFlag & 1, 1);
    EXPECT_EQ(tree.m_Children[1]->m_Type, "PPtr<Object>");
    // A cached reference has the same type name and layout as a persistent pointer: two words, 8
    // bytes in all.
    EXPECT_EQ(tree.m_Children[2]->m_Type, "PPtr<TestThing>");
    const TypeTree& pointer = *tree.m_Children[2];
    ASSERT_EQ(pointer.m_Children.size(), 2u);
    EXPECT_EQ(pointer.m_Children[0]->m_Name, "m_FileID");
    EXPECT_EQ(pointer.m_Children[0]->m_Type, "int");
    EXPECT_EQ(pointer.m_Children[0]->m_ByteSize, 4);
    EXPECT_EQ(pointer.m_Children[1]->m_Name, "m_PathID");
    EXPECT_EQ(pointer.m_ByteSize, 8);
    DestroySingleObject(asset);
}

// Has just the Transfer method, enough to run the vector code without an object around it.
struct ReferenceList
{
    core::vector<PPtr<Object>> references;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(references, "m_References");
    }
};

TEST_F(PPtrTest, StoredReferenceCountIsCheckedAgainstTwoWordsPerReference)
{
    struct Case
    {
        uint32_t count;
        size_t expectedSize;
    };
    // 16 bytes follow the count: room for two references, not for three.
    const Case cases[] = {{2, 2}, {3, 0}, {0xFFFFFFFFu, 0}};
    for (const Case& c : cases)
    {
        SerializationBuffer bytes(20, 0);
        std::memcpy(bytes.data(), &c.count, 4);
        const int32_t ids[4] = {-12, 0, -14, 0};
        std::memcpy(bytes.data() + 4, ids, 16);
        // A new capture for each case, so a report from one count can't be taken for a report from
        // the next.
        ObjectReportCapture reports;
        ReferenceList list;
        MemoryCacheReader reader(bytes);
        BinaryReadTransfer transfer(0);
        transfer.GetCachedReader().Init(&reader, 0, bytes.size());
        list.Transfer(transfer);
        transfer.GetCachedReader().End();
        // A count of 3 needs 24 bytes but only 16 remain, so it is refused with a report and the
        // list stays empty. The largest 32-bit count must be refused in the same way, not used as
        // an allocation size.
        EXPECT_EQ(list.references.size(), c.expectedSize) << "count " << c.count;
        EXPECT_EQ(reports.Messages().empty(), c.expectedSize != 0) << "count " << c.count;
    }
}

// Maps each ID to itself plus 20 but leaves 0 alone, so a null reference stays null. It also
// records the IDs in the order visited.
class AddTwenty : public GenerateIDFunctor
{
  public:
    int32_t GenerateInstanceID(int32_t oldInstanceID, int32_t) override
    {
        seen.push_back(oldInstanceID);
        return oldInstanceID == 0 ? 0 : oldInstanceID + 20;
    }
    std::vector<int32_t> seen;
};

TEST_F(PPtrTest, RemappingReplacesReferencesAndLeavesCachedOnesUnresolved)
{
    TestThing* owner = MakeThing(); // -12
    TestAsset* asset =
        static_cast<TestAsset*>(Object::Produce(TestAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    asset->m_Target = PPtr<Object>(80);
    asset->m_Owner = owner;

    AddTwenty functor;
    // With false the transfer only shows the IDs to the functor and ignores what it returns: the
    // target keeps 80 and the cached owner keeps its address. The owner is still seen as -12,
    // taken from the object it points to.
    PPtrRemapTransfer visit(0, false);
    visit.SetGenerateIDFunctor(&functor);
    asset->TransferRemapReferences(visit);
    EXPECT_EQ(functor.seen, (std::vector<int32_t>{80, -12}));
    EXPECT_EQ(asset->m_Target.GetInstanceID(), 80);
    EXPECT_TRUE(asset->m_Owner.IsResolved());

    PPtrRemapTransfer remap(0, true);
    remap.SetGenerateIDFunctor(&functor);
    asset->TransferRemapReferences(remap);
    EXPECT_EQ(asset->m_Target.GetInstanceID(), 100);
    // Remapping gives 80 + 20 = 100 and -12 + 20 = 8. The cached reference must drop its address,
    // since that still belongs to the object with the old ID, and go back to an unresolved ID.
    EXPECT_FALSE(asset->m_Owner.IsResolved());
    EXPECT_EQ(asset->m_Owner.GetInstanceID(), 8);
    DestroySingleObject(owner);
    DestroySingleObject(asset);
}

TEST_F(PPtrTest, ThreadSafeLookupLocksOnOtherThreadsAndLoadsThreadSafely)
{
    TestThing* thing = MakeThing();
    Object* loadable = Object::Produce(TestAsset::kClassID, 90, kMemBaseObject, kCreateObjectFromNonMainThread);
    persistentManager.loadable[90] = loadable;
    Object* fromThread[3] = {};
    std::thread worker(
        [&]
        {
            fromThread[0] = InstanceIDToObjectThreadSafe(thing->GetInstanceID());
            fromThread[1] = InstanceIDToObjectThreadSafe(90);
            fromThread[2] = InstanceIDToObjectThreadSafe(0);
        });
    // Joining first makes the results and the recorded calls safe to read here.
    worker.join();
    EXPECT_EQ(fromThread[0], thing);
    EXPECT_EQ(fromThread[1], loadable);
    EXPECT_EQ(fromThread[2], nullptr);
    // Only 90 needed a load: the first object was found in the map, and ID 0 is null without
    // asking the manager.
    EXPECT_EQ(persistentManager.threadSafeLoadCalls, (std::vector<int>{90}));
    EXPECT_TRUE(persistentManager.loadCalls.empty());

    // On the main thread the normal resolve runs.
    EXPECT_EQ(InstanceIDToObjectThreadSafe(90), loadable);
    EXPECT_EQ(persistentManager.loadCalls, (std::vector<int>{90}));
    DestroySingleObject(thing);
    // This object was never put in the instance map, so it is destroyed directly.
    Object::DestructAndFree(loadable);
}
} // namespace
