// The resource manager: path lookups (lower-cased queries, shared paths), its fields through the binary
// transfers (data stored in any order is sorted on reading), and dependency preloading from a file
// (recursion, cycles).

#include "Runtime/Core/Objects/EditorExtension.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Runtime/Serialize/ObjectTypeTree.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/ResourceManager.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/Transfer/PersistentPointerConversion.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Tests/Support/FileRelativeReferences.h"
#include "Tests/Support/LiveObjects.h"
#include "Tests/Support/TestClassRegistration.h"
#include "Tests/Support/TestDataFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
// The resource manager's two fields in its own transfer order, without the sorting: bytes as any writer
// may have stored them.
class UnsortedResourceManager : public GlobalGameManager
{
    // SetUp does not register this class; the test that needs it constructs it directly with new
    // instead of going through Object::Produce.
    ZORVA_DECLARE_OBJECT_CLASS(UnsortedResourceManager, GlobalGameManager, 147, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    using GlobalGameManager::GlobalGameManager;
    // The order of these calls fixes the byte layout. It has to stay the one ResourceManager
    // reads, since the test feeds these bytes to a real ResourceManager.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(container, "m_Container");
        transfer.Transfer(dependencies, "m_DependentAssets");
    }
    ResourceContainer container;
    core::vector<ResourceManager_Dependency> dependencies;
};

// A loadable asset of the dependency file.
class DependencyAsset : public NamedObject
{
    ZORVA_DECLARE_OBJECT_CLASS(TextAsset, NamedObject, 49, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    using NamedObject::NamedObject;
    static void RegisterClass() { RegisterObjectClass<DependencyAsset>(); }
};
} // namespace

ZORVA_DEFINE_OBJECT_TRANSFERS(UnsortedResourceManager)
ZORVA_DEFINE_OBJECT_TRANSFERS(DependencyAsset)

namespace
{
class ResourceManagerTest : public ::testing::Test
{
  protected:
    // The cleanup comes first because the object module is already running here: TearDown leaves
    // it initialized after each test. Base classes are listed ahead of the classes derived from
    // them.
    void SetUp() override
    {
        CleanupObjectModule();
        InitializeObjectModuleWithClasses({ClassRegistrationOf<EditorExtension>(), ClassRegistrationOf<NamedObject>(),
                                           ClassRegistrationOf<GameManager>(), ClassRegistrationOf<GlobalGameManager>(),
                                           ClassRegistrationOf<ResourceManager>(),
                                           ClassRegistrationOf<DependencyAsset>()});
    }
    // Objects go while their classes are still registered. The plain initialization at the end
    // replaces the reduced class list, so later tests in the same process do not inherit it.
    void TearDown() override
    {
        DestroyLiveObjects();
        CleanupObjectModule();
        InitializeObjectModule();
    }

    // Callers never delete the result; they leave it to DestroyLiveObjects. The dependency fixture
    // also uses the instance IDs as map keys, so each produced object needs an ID of its own.
    static ResourceManager* MakeManager()
    {
        Object* object = Object::Produce(ResourceManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
        object->Reset();
        return static_cast<ResourceManager*>(object);
    }
    // Walks the half-open range first to second, so a lookup without a match gives an empty list.
    // Only the stored IDs are read and no pointer is resolved, which lets tests use IDs that
    // belong to no object.
    static std::vector<int> IDsOf(ResourceManager::Range range)
    {
        std::vector<int> ids;
        for (const ResourceContainerEntry* entry = range.first; entry != range.second; ++entry)
            ids.push_back(entry->second.GetInstanceID());
        return ids;
    }
    static ResourceContainerEntry Entry(const char* key, int instanceID)
    {
        ResourceContainerEntry entry;
        entry.first = key;
        entry.second = PPtr<Object>(instanceID);
        return entry;
    }
    // An empty list is valid and gives an entry that names an object with no dependencies, as for
    // object 20 in the sorting test.
    static ResourceManager_Dependency Dependency(int object, std::initializer_list<int> dependencies)
    {
        ResourceManager_Dependency entry;
        entry.m_Object = PPtr<Object>(object);
        for (int id : dependencies)
            entry.m_Dependencies.push_back(PPtr<Object>(id));
        return entry;
    }
};

TEST_F(ResourceManagerTest, MadeFromCodeItIsEmpty)
{
    ResourceManager* manager = MakeManager();
    EXPECT_TRUE(manager->GetContainer().empty());
    EXPECT_TRUE(manager->GetDependentAssets().empty());
    EXPECT_TRUE(IDsOf(manager->GetPathRange("anything")).empty());
    EXPECT_EQ(Object::GetClassNameByID(ResourceManager::kClassID), "ResourceManager");
    EXPECT_EQ(Object::GetParentClassID(ResourceManager::kClassID), GlobalGameManager::kClassID);
}

TEST_F(ResourceManagerTest, LookupsLowerCaseTheQueryAndKeepSharedPathsInOrder)
{
    ResourceManager* manager = MakeManager();
    // Instance IDs stand for objects here: a lookup resolves nothing.
    manager->AddResource("levels/intro", manager);
    manager->AddResource("sounds/jump", nullptr);
    manager->AddResource("Sounds/Upper", nullptr);
    // The same key as the first entry, added after two others: the lookup must still return both
    // as one range, in the order they were added. The null object reads back as ID 0.
    manager->AddResource("levels/intro", nullptr);

    EXPECT_EQ(IDsOf(manager->GetPathRange("Levels/INTRO")), (std::vector<int>{manager->GetInstanceID(), 0}));
    EXPECT_EQ(IDsOf(manager->GetPathRange("sounds/jump")).size(), 1u);
    // Keys are kept as stored: an upper-case key is never found.
    EXPECT_TRUE(IDsOf(manager->GetPathRange("Sounds/Upper")).empty());
    // A leading part of a stored path is no match; the whole path has to be equal.
    EXPECT_TRUE(IDsOf(manager->GetPathRange("levels")).empty());
}

TEST_F(ResourceManagerTest, ReadingSortsDataStoredInAnyOrderAndWritesItBackTheSame)
{
    // Made without an instance ID: it only lends its bytes.
    UnsortedResourceManager* stored = new (kMemBaseObject) UnsortedResourceManager(kMemBaseObject);
    // The two "b" entries surround "a", so sorting has to give a=4, b=2, b=6, with 2 still ahead
    // of 6. The dependency entries 40, 20, 30 must likewise come out as 20, 30, 40.
    stored->container.entries = {Entry("b", 2), Entry("a", 4), Entry("b", 6)};
    stored->dependencies = {Dependency(40, {8}), Dependency(20, {}), Dependency(30, {2, 4})};
    SerializationBuffer bytes;
    ASSERT_TRUE(WriteObjectToVector(*stored, bytes, 0));
    Object::DestructAndFree(stored);

    ResourceManager* read = MakeManager();
    // The result is the number of bytes consumed. Equality with the buffer size shows that both
    // classes agree on the layout and nothing is left over.
    EXPECT_EQ(ReadObjectFromVector(*read, bytes, 0), bytes.size());
    ASSERT_EQ(read->GetContainer().size(), 3u);
    EXPECT_EQ(read->GetContainer()[0].first, "a");
    EXPECT_EQ(IDsOf(read->GetPathRange("B")), (std::vector<int>{2, 6}));
    ASSERT_EQ(read->GetDependentAssets().size(), 3u);
    EXPECT_EQ(read->GetDependentAssets()[0].m_Object.GetInstanceID(), 20);
    EXPECT_EQ(read->GetDependentAssets()[1].m_Object.GetInstanceID(), 30);
    // Each dependency list must move together with its object: the entry for 30 was stored last
    // and is now in the middle, still with its two IDs.
    EXPECT_EQ(read->GetDependentAssets()[1].m_Dependencies.size(), 2u);
    EXPECT_EQ(read->GetDependentAssets()[2].m_Object.GetInstanceID(), 40);

    // The first buffer is no reference for this comparison, as it holds the unsorted order. The
    // sorted manager is written, read into a second one and written again, and those two outputs
    // must be identical.
    SerializationBuffer again;
    ASSERT_TRUE(WriteObjectToVector(*read, again, 0));
    ResourceManager* copy = MakeManager();
    ReadObjectFromVector(*copy, again, 0);
    SerializationBuffer third;
    ASSERT_TRUE(WriteObjectToVector(*copy, third, 0));
    EXPECT_EQ(again, third);
}

TEST_F(ResourceManagerTest, TypeTreeNamesTheStoredFields)
{
    ResourceManager* manager = MakeManager();
    TypeTree tree;
    // The manager is empty here, so the element nodes checked below have to come from the field
    // types and not from stored entries.
    GenerateTypeTree(*manager, tree, 0);
    EXPECT_EQ(tree.m_Type, "ResourceManager");
    struct Node
    {
        const char* path;
        const char* type;
    };
    // Paths start below the root, and each dot steps down to a child.
    const Node nodes[] = {{"m_Container", "map"},
                          {"m_Container.Array", "Array"},
                          {"m_Container.Array.data", "pair"},
                          {"m_Container.Array.data.first", "string"},
                          {"m_Container.Array.data.second", "PPtr<Object>"},
                          {"m_DependentAssets", "vector"},
                          {"m_DependentAssets.Array.data", "ResourceManager_Dependency"},
                          {"m_DependentAssets.Array.data.m_Object", "PPtr<Object>"},
                          {"m_DependentAssets.Array.data.m_Dependencies", "vector"},
                          {"m_DependentAssets.Array.data.m_Dependencies.Array.data", "PPtr<Object>"}};
    for (const Node& node : nodes)
    {
        const TypeTree* found = FindTypeTreeNodeByPath(tree, node.path);
        // Stops the test at a missing node, because the next line dereferences it.
        ASSERT_NE(found, nullptr) << node.path;
        EXPECT_EQ(found->m_Type, node.type) << node.path;
    }
}

// Preloading over a file: "assets" holds the resource manager (path ID 1) and assets 10 to 15, with the
// dependencies 10 -> 11, 11 -> 12 and 10 (a cycle), 13 -> 14; 15 has none.
class ResourceDependencyTest : public ResourceManagerTest
{
  protected:
    // Builds the objects in memory, writes them to a file and destroys them before the persistent
    // manager is created, so an asset found live in a test must have been loaded from that file.
    void SetUp() override
    {
        ResourceManagerTest::SetUp();
        m_Folder = MakeTestDataFolder("zorva-resources");
        ASSERT_FALSE(m_Folder.empty());

        std::map<int, Object*> assets;
        // Maps the instance ID of each object in memory to its place in the file. It must be
        // complete before writing starts, the manager included.
        std::map<int, FileObjectRef> refs;
        for (int pathID = 10; pathID <= 15; ++pathID)
        {
            assets[pathID] = Object::Produce(DependencyAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
            refs[assets[pathID]->GetInstanceID()] = FileObjectRef{0, pathID};
        }
        ResourceManager* manager = MakeManager();
        refs[manager->GetInstanceID()] = FileObjectRef{0, 1};
        // Only path IDs 10 to 15 may be passed: indexing the map with another one would insert a
        // null object, which the writing loop below would dereference.
        auto dependencies = [&assets](std::initializer_list<int> pathIDs)
        {
            core::vector<PPtr<Object>> list;
            for (int pathID : pathIDs)
                list.push_back(PPtr<Object>(assets[pathID]));
            return list;
        };
        manager->AddDependencies(assets[10], dependencies({11}));
        manager->AddDependencies(assets[11], dependencies({12, 10}));
        manager->AddDependencies(assets[13], dependencies({14}));
        manager->AddResource("start", assets[10]);

        SerializedFileWriter writer;
        {
            // Must be alive while objects are added, so that their references are written as
            // places in the file instead of instance IDs that mean nothing after this setup.
            const ScopedFileRelativeReferences references(refs);
            for (auto& [pathID, object] : assets)
                AddObjectToWriter(writer, *object, pathID);
            AddObjectToWriter(writer, *manager, 1);
        }
        ASSERT_TRUE(writer.WriteToFile((m_Folder + "/assets").c_str()));
        // The pointers in the asset map dangle from here on and must not be used again.
        DestroyLiveObjects();
        CreatePathNamePersistentManager();
    }
    // Tears down in reverse: loaded objects first, then the persistent manager that served them,
    // then the folder with the file, and the object module last.
    void TearDown() override
    {
        DestroyLiveObjects();
        DestroyPersistentManager();
        RemoveTestDataFolder(m_Folder);
        ResourceManagerTest::TearDown();
    }

    // Asking for an ID does not load the object, so the tests can name an asset and still find it
    // unloaded.
    static int IDOf(int pathID) { return GetPersistentManager()->GetInstanceIDFromPath("assets", pathID); }
    static bool IsLoaded(int pathID) { return Object::FindLiveObject(IDOf(pathID)) != nullptr; }

  private:
    std::string m_Folder;
};

TEST_F(ResourceDependencyTest, PreloadingLoadsEveryDependencyOnceThroughCycles)
{
    // Resolving the pointer loads the manager from the file.
    ResourceManager* manager = PPtr<ResourceManager>(IDOf(1)).Resolve();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(IDsOf(manager->GetPathRange("Start")), std::vector<int>{IDOf(10)});
    // Loading the manager leaves the assets it refers to unloaded, so whatever is live after the
    // next call was brought in by preloading.
    for (int pathID = 10; pathID <= 15; ++pathID)
        EXPECT_FALSE(IsLoaded(pathID)) << pathID;

    // The walk goes from 10 to 11, then to 12 and back to 10. Asset 10 is loaded because 11 lists
    // it, not because the walk began there.
    manager->PreloadDependencies(IDOf(10));
    EXPECT_TRUE(IsLoaded(11));
    EXPECT_TRUE(IsLoaded(12));
    EXPECT_TRUE(IsLoaded(10)); // reached again through 11's dependencies; the walk stops there
    EXPECT_FALSE(IsLoaded(13));
    EXPECT_FALSE(IsLoaded(14));

    // An object without an entry, and one that is no resource at all, preload nothing.
    manager->PreloadDependencies(IDOf(15));
    manager->PreloadDependencies(0);
    // Asset 15 was the object asked about and still is not loaded: preloading covers what an
    // object depends on, not the object itself.
    EXPECT_FALSE(IsLoaded(15));
    EXPECT_FALSE(IsLoaded(14));
}
} // namespace
