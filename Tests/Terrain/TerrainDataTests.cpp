/*
 * Checks the stored form of terrain data, the change messages it sends to its users, its
 * consistency check, and loading it from a file. The early tests fill a blank object by hand and
 * compare type trees or written bytes. TerrainLoadTest writes a fixture to disk and loads it once
 * on the main thread and once through the loading thread, where the object waits in a queue until
 * it is integrated. Both results must match each other and, written back, the original bytes.
 * Users have to be added before the step whose messages they should record.
 */
#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Runtime/Serialize/ObjectTypeTree.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Tests/Support/ObjectBytesTestSupport.h"
#include "Tests/Support/TestDataFolder.h"
#include "Tests/Support/TypeTreeFields.h"
#include "Tests/Terrain/TerrainTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <thread>

namespace TerrainTests
{
namespace
{
// Looks at direct children only and returns the first match, or null if the name is not there. The
// test dereferences the result, so a renamed field stops the run at that point.
const TypeTree* Child(const TypeTree& tree, const char* name)
{
    for (const auto& child : tree.m_Children)
        if (std::strcmp(child->m_Name.c_str(), name) == 0)
            return child;
    return nullptr;
}

// The element node of an array field ("vector" > "Array" > "data").
const TypeTree* Element(const TypeTree& vectorNode)
{
    // Arrays are stored with an extra level, so the element type is two steps below the field.
    // Null means the field is not an array.
    const TypeTree* array = Child(vectorNode, "Array");
    return array != nullptr ? Child(*array, "data") : nullptr;
}

// The object is reset but not awoken, so it holds defaults plus what a test puts in, with no
// textures or other derived data built.
TerrainData* MakeTerrain()
{
    auto* terrain =
        static_cast<TerrainData*>(Object::Produce(TerrainData::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    terrain->Reset();
    return terrain;
}

class TerrainDataTest : public TerrainTest
{
};

TEST_F(TerrainDataTest, TheStoredFormKeepsItsFieldOrderTypesAndMetaFlags)
{
    TerrainData* terrain = MakeTerrain();
    TypeTree tree;
    // FieldsOf gives "name:type" strings in tree order, so comparing whole vectors catches a field
    // that was moved as well as one that was renamed or retyped.
    GenerateTypeTree(*terrain, tree, 0);
    EXPECT_STREQ(tree.m_Type.c_str(), "TerrainData");
    EXPECT_EQ(FieldsOf(tree), (std::vector<std::string>{"m_Name:string", "m_SplatDatabase:SplatDatabase",
                                                        "m_DetailDatabase:DetailDatabase", "m_Heightmap:Heightmap"}));
    for (const char* database : {"m_SplatDatabase", "m_DetailDatabase", "m_Heightmap"})
        EXPECT_EQ(Child(tree, database)->m_MetaFlag & 1, 1) << database;
    EXPECT_EQ(FieldsOf(*Child(tree, "m_SplatDatabase")),
              (std::vector<std::string>{"m_Splats:vector", "m_AlphaTextures:vector", "m_AlphamapResolution:int",
                                        "m_BaseMapResolution:int"}));
    const TypeTree& detail = *Child(tree, "m_DetailDatabase");
    // Names are part of the stored form and must match to the letter; "WavingGrassTint" has no
    // "m_" in front, unlike its neighbours.
    EXPECT_EQ(FieldsOf(detail),
              (std::vector<std::string>{"m_Patches:vector", "m_DetailPrototypes:vector", "m_PatchCount:int",
                                        "m_PatchSamples:int", "m_RandomRotations:vector", "WavingGrassTint:ColorRGBA",
                                        "m_WavingGrassStrength:float", "m_WavingGrassAmount:float",
                                        "m_WavingGrassSpeed:float", "m_TreeInstances:vector", "m_TreePrototypes:vector",
                                        "m_PreloadTextureAtlasData:vector"}));
    EXPECT_EQ(FieldsOf(*Element(*Child(detail, "m_Patches"))),
              (std::vector<std::string>{"bounds:AABB", "layerIndices:vector", "numberOfObjects:vector"}));
    const TypeTree& prototype = *Element(*Child(detail, "m_DetailPrototypes"));
    EXPECT_EQ(prototype.m_Version, 2);
    EXPECT_EQ(FieldsOf(prototype).size(), 13u);
    // Two colour types must not be mixed up: prototype colours and the grass tint are four floats,
    // while a tree's colours are packed into one unsigned int.
    EXPECT_EQ(FieldsOf(*Child(prototype, "healthyColor")).size(), 4u); // four floats
    const TypeTree& tree0 = *Element(*Child(detail, "m_TreeInstances"));
    EXPECT_EQ(FieldsOf(tree0), (std::vector<std::string>{"position:Vector3f", "widthScale:float", "heightScale:float",
                                                         "color:ColorRGBA", "lightmapColor:ColorRGBA", "index:int"}));
    EXPECT_EQ(FieldsOf(*Child(tree0, "color")), (std::vector<std::string>{"rgba:unsigned int"}));
    EXPECT_EQ(FieldsOf(*Child(detail, "WavingGrassTint")).size(), 4u);
    EXPECT_EQ(FieldsOf(*Child(tree, "m_Heightmap")),
              (std::vector<std::string>{"m_Heights:vector", "m_PrecomputedError:vector", "m_MinMaxPatchHeights:vector",
                                        "m_DefaultPhysicMaterial:PPtr<PhysicMaterial>", "m_Width:int", "m_Height:int",
                                        "m_Levels:int", "m_Scale:Vector3f"}));
    // Two-byte elements are the reason an odd count leaves the data unaligned, which the next test
    // measures.
    EXPECT_STREQ(Element(*Child(*Child(tree, "m_Heightmap"), "m_Heights"))->m_Type.c_str(), "SInt16");
}

TEST_F(TerrainDataTest, AnOddSampleCountIsPaddedAndTreeColoursComeBackBitForBit)
{
    TerrainData* terrain = MakeTerrain();
    // A 1 x 3 heightmap is the smallest case here with an odd sample count. The object is never
    // awoken, so only reading and writing are exercised.
    terrain->GetHeightmap().SetHeights(1, 3, 0, Vector3f(1, 1, 1), {1, 2, 3});
    TreeInstance tree;
    tree.color = ColorRGBA32(1, 2, 3, 250);
    tree.lightmapColor = ColorRGBA32(255, 0, 128, 7);
    tree.index = 0;
    terrain->GetTreeDatabase().GetInstances().push_back(tree);
    const SerializationBuffer bytes = WriteObjectBytes(*terrain);
    // Three samples take as many bytes as four: two bytes of padding follow them.
    TerrainData* four = MakeTerrain();
    four->GetHeightmap().SetHeights(1, 4, 0, Vector3f(1, 1, 1), {1, 2, 3, 4});
    four->GetTreeDatabase().GetInstances().push_back(tree);
    const SerializationBuffer fourBytes = WriteObjectBytes(*four);
    // Three samples are 6 bytes, padded to 8, and four samples are 8 bytes without padding, so
    // both objects come out at the same size.
    EXPECT_EQ(fourBytes.size(), bytes.size());
    TerrainData* two = MakeTerrain();
    two->GetHeightmap().SetHeights(1, 2, 0, Vector3f(1, 1, 1), {1, 2});
    two->GetTreeDatabase().GetInstances().push_back(tree);
    // Two samples take 4 bytes and need no padding, so the step to three samples is 4 bytes, not
    // the 2 that one sample holds.
    EXPECT_EQ(WriteObjectBytes(*two).size() + 4, bytes.size());

    TerrainData* back = MakeTerrain();
    // The count read equals the whole buffer, so the reader skips the same padding that the writer
    // put in and leaves nothing over.
    EXPECT_EQ(ReadObjectFromVector(*back, bytes, 0), bytes.size());
    ASSERT_EQ(back->GetTreeDatabase().GetInstances().size(), 1u);
    const TreeInstance& read = back->GetTreeDatabase().GetInstances()[0];
    // The four channels of each colour differ, so a swapped byte order or a trip through floats
    // that rounds would show here.
    EXPECT_EQ(std::memcmp(&read.color, &tree.color, 4), 0);
    EXPECT_EQ(std::memcmp(&read.lightmapColor, &tree.lightmapColor, 4), 0);
    EXPECT_EQ(back->GetHeightmap().GetHeights(), (core::vector<int16_t>{1, 2, 3}));
    EXPECT_EQ(WriteObjectBytes(*back), bytes);
}

TEST_F(TerrainDataTest, ADataObjectWithNoUsersSendsNothingAndGoneUsersAreSkipped)
{
    TerrainData* terrain = MakeTerrain();
    // Nobody has registered yet, so the shared list of recorded message kinds must stay empty.
    terrain->SendChangedToUsers(kTerrainDataReloaded);
    EXPECT_TRUE(TerrainChangeRecorder::kinds.empty());

    TerrainChangeRecorder* first = MakeUser(*terrain, "first");
    TerrainChangeRecorder* gone = MakeUser(*terrain, "gone");
    TerrainChangeRecorder* third = MakeUser(*terrain, "third");
    // The ID is read before the object is destroyed, since the pointer cannot be used afterwards.
    const int goneID = gone->GetGameObjectPtr()->GetInstanceID();
    DestroyGameObjectHierarchy(*gone->GetGameObjectPtr());
    terrain->SendChangedToUsers(kTerrainDataReloaded);
    EXPECT_EQ(first->flags, (std::vector<int>{8}));
    EXPECT_EQ(third->flags, (std::vector<int>{8}));
    // Three users are registered but two messages are recorded: the destroyed one is looked up,
    // not found and passed over without stopping the loop before the third.
    EXPECT_EQ(TerrainChangeRecorder::kinds, (std::vector<int>{100000, 100000}));
    EXPECT_EQ(terrain->GetUsers().count(goneID), 1u); // skipped, still listed

    // The third user leaves before the terrain is destroyed, so it keeps its single 8, while the
    // first also gets the 256 that destruction sends.
    terrain->RemoveUser(third->GetGameObjectPtr());
    DestroySingleObject(terrain);
    EXPECT_EQ(first->flags, (std::vector<int>{8, 256}));
    EXPECT_EQ(third->flags, (std::vector<int>{8}));
}

TEST_F(TerrainDataTest, AwakingSendsDataReloadedTwice)
{
    TerrainFixtureOptions options;
    options.details = false;
    TerrainFixture fixture = MakeTerrainFixture(options);
    MakeTerrainShaders();
    // The user is added before the awake step, or it would miss the messages. Both are recorded,
    // so a user must cope with hearing the same reload twice.
    TerrainChangeRecorder* user = MakeUser(*fixture.terrain);
    fixture.terrain->AwakeAfterLoad(0);
    EXPECT_EQ(user->flags, (std::vector<int>{8, 8}));
}

TEST_F(TerrainDataTest, TheConsistencyCheckClampsTreesAndRemovesBadPrototypeIndices)
{
    TerrainData* terrain = MakeTerrain();
    TreeDatabase& trees = terrain->GetTreeDatabase();
    trees.GetPrototypes().resize(2);
    // With two prototypes only indices 0 and 1 are valid. Both ends are covered, -1 below and 3
    // and 5 above, with 5 used twice.
    const int indices[6] = {0, 5, -1, 5, 1, 3};
    for (int i = 0; i < 6; ++i)
    {
        TreeInstance tree;
        tree.position = Vector3f(-0.5f, 0.25f, 1.5f);
        tree.index = indices[i];
        // The width scale is used as a tag for the tree's original place, so the survivors can be
        // told apart: trees 0 and 4 remain, in their old order.
        tree.widthScale = static_cast<float>(i);
        trees.GetInstances().push_back(tree);
    }
    terrain->CheckConsistency();
    ASSERT_EQ(trees.GetInstances().size(), 2u);
    EXPECT_FLOAT_EQ(trees.GetInstances()[0].widthScale, 0.0f);
    EXPECT_FLOAT_EQ(trees.GetInstances()[1].widthScale, 4.0f);
    for (const TreeInstance& tree : trees.GetInstances())
    {
        // Positions are held to the range 0 to 1 on each axis: -0.5 becomes 0, 1.5 becomes 1, and
        // 0.25 is left as it is.
        EXPECT_FLOAT_EQ(tree.position.x, 0.0f);
        EXPECT_FLOAT_EQ(tree.position.y, 0.25f);
        EXPECT_FLOAT_EQ(tree.position.z, 1.0f);
    }
    // Four trees are removed but three lines are logged, because a bad index is reported once
    // however many trees use it.
    EXPECT_EQ(console.size(), 3u);
    EXPECT_EQ(CountConsole("Tree removed: invalid prototype index -1"), 1u);
    EXPECT_EQ(CountConsole("Tree removed: invalid prototype index 3"), 1u);
    EXPECT_EQ(CountConsole("Tree removed: invalid prototype index 5"), 1u);
    EXPECT_LT(ConsoleText().find("index -1"), ConsoleText().find("index 3"));
}

// A fixture file in a data folder of its own, loaded through a fresh persistent manager.
class TerrainLoadTest : public TerrainTest
{
  protected:
    void SetUp() override
    {
        TerrainTest::SetUp();
        folder = MakeTestDataFolder("zorva-terrain");
        ASSERT_FALSE(folder.empty());
        // The manager and the shaders are in place before the fixture is made and written. The
        // bytes are also kept in memory, to compare with what the loaded objects write back.
        CreatePathNamePersistentManager();
        MakeTerrainShaders();
        TerrainFixtureOptions options;
        options.splatLayers = 5;
        fixture = MakeTerrainFixture(options);
        core::string error;
        ASSERT_TRUE(WriteTerrainFixtureBytes(fixture, original, &error)) << error.c_str();
        ASSERT_TRUE(WriteTerrainFixtureFile(fixture, (folder + "/main.assets").c_str(), &error)) << error.c_str();
        // A second file with the same content gives the background load its own instance IDs, so
        // it cannot simply find the objects that the main-thread load made.
        std::filesystem::copy_file(folder + "/main.assets", folder + "/threaded.assets");
    }
    void TearDown() override
    {
        // Undone in the reverse order: the loaded objects go while the persistent manager still
        // exists, and the folder is removed after the manager that read from it.
        DestroyLiveObjects();
        DestroyPersistentManager();
        RemoveTestDataFolder(folder);
        TerrainTest::TearDown();
    }
    // The file's objects in path-ID order, loaded.
    TerrainFixture Loaded(const char* path)
    {
        TerrainFixture loaded;
        for (size_t i = 0; i < fixture.objects.size(); ++i)
        {
            // Path IDs start at 1, so object i of the fixture has path ID i + 1, and the terrain,
            // which comes first, has path ID 1. Keeping this order matters, because the objects
            // are written back in it at the end.
            Object* object =
                GetPersistentManager()->LoadObject(GetPersistentManager()->GetInstanceIDFromPath(path, int32_t(i + 1)));
            loaded.objects.push_back(object);
        }
        loaded.terrain = static_cast<TerrainData*>(loaded.objects[0]);
        return loaded;
    }

    std::string folder;
    TerrainFixture fixture;
    core::vector<uint8_t> original;
};

TEST_F(TerrainLoadTest, TheMainThreadAndTheBackgroundLoaderGiveTheSameDataAndTheSameBytes)
{
    // Main thread: everything in the awake step.
    TerrainFixture main = Loaded("main.assets");
    // The cast in Loaded is unchecked, so both a failed load and an object of another class have
    // to be ruled out here before the terrain is used.
    ASSERT_NE(main.terrain, nullptr);
    ASSERT_TRUE(main.terrain->IsDerivedFrom(TerrainData::kClassID));

    // Background loader: the off-thread step on the loading thread, then integration (mode 3) here.
    std::thread loader(
        []
        { GetPersistentManager()->ReadFileOnLoadingThread("threaded.assets", nullptr, nullptr, -1, false, nullptr); });
    // Joining at once means the loading thread has finished before the queued object is looked at,
    // so the checks below need no lock.
    loader.join();
    const int32_t threadedID = GetPersistentManager()->GetInstanceIDFromPath("threaded.assets", 1);
    auto* queued = static_cast<TerrainData*>(GetPersistentManager()->FindQueuedObject(threadedID));
    ASSERT_NE(queued, nullptr);
    // Blended and packed on the loading thread, not yet registered.
    ASSERT_NE(queued->GetSplatDatabase().GetBaseMap(), nullptr);
    EXPECT_EQ(queued->GetSplatDatabase().GetBaseMap()->GetInstanceID(), 0);
    ASSERT_NE(queued->GetDetailDatabase().GetAtlas(), nullptr);
    EXPECT_EQ(queued->GetDetailDatabase().GetAtlas()->GetInstanceID(), 0);
    // Added while the object is still queued, so the user hears the messages that integration
    // sends.
    TerrainChangeRecorder* user = MakeUser(*queued);
    GetPersistentManager()->IntegrateAllQueuedObjects();
    TerrainFixture threaded = Loaded("threaded.assets");
    // Loading by path after integration returns the object that was queued, not a second copy.
    ASSERT_EQ(threaded.terrain, queued);
    // The same two messages as when the awake step is called directly.
    EXPECT_EQ(user->flags, (std::vector<int>{8, 8}));
    // Registered on the main thread.
    EXPECT_NE(threaded.terrain->GetSplatDatabase().GetBaseMap()->GetInstanceID(), 0);
    EXPECT_EQ(threaded.terrain->GetSplatDatabase().GetBaseMap()->GetHideFlags(), 13u);
    EXPECT_NE(threaded.terrain->GetDetailDatabase().GetAtlas()->GetInstanceID(), 0);

    // The same data both ways.
    for (TerrainData* terrain : {main.terrain, threaded.terrain})
    {
        EXPECT_TRUE(terrain->GetHeightmap().IsValid());
        EXPECT_EQ(terrain->GetHeightmap().GetHeights(), fixture.terrain->GetHeightmap().GetHeights());
        EXPECT_EQ(terrain->GetSplatDatabase().GetSplatPrototypes().size(), 5u);
    }
    const Texture2D* mainBase = main.terrain->GetSplatDatabase().GetBaseMap();
    const Texture2D* threadedBase = threaded.terrain->GetSplatDatabase().GetBaseMap();
    ASSERT_NE(mainBase, nullptr);
    // Equal sizes are asserted first, since the comparison below takes its length from one image
    // and would read past the end of a shorter one.
    ASSERT_EQ(mainBase->GetCompleteImageSize(), threadedBase->GetCompleteImageSize());
    EXPECT_EQ(std::memcmp(mainBase->GetRawImageData(0), threadedBase->GetRawImageData(0),
                          static_cast<size_t>(mainBase->GetCompleteImageSize())),
              0);
    // The main-thread load leaves the details to the first detail draw, which refreshes them.
    EXPECT_TRUE(main.terrain->GetDetailDatabase().IsDirty());
    EXPECT_FALSE(threaded.terrain->GetDetailDatabase().IsDirty());
    // The main-thread terrain has to be refreshed by hand here; before that its atlas rectangles
    // and prototype meshes are not up to date and could not be compared.
    main.terrain->GetDetailDatabase().RefreshIfDirty();
    const auto& mainRects = main.terrain->GetDetailDatabase().GetAtlasRectangles();
    const auto& threadedRects = threaded.terrain->GetDetailDatabase().GetAtlasRectangles();
    ASSERT_EQ(mainRects.size(), threadedRects.size());
    for (size_t i = 0; i < mainRects.size(); ++i)
    {
        EXPECT_FLOAT_EQ(mainRects[i].x, threadedRects[i].x);
        EXPECT_FLOAT_EQ(mainRects[i].width, threadedRects[i].width);
    }
    const auto& mainPrototypes = main.terrain->GetDetailDatabase().GetPrototypes();
    const auto& threadedPrototypes = threaded.terrain->GetDetailDatabase().GetPrototypes();
    ASSERT_EQ(mainPrototypes.size(), threadedPrototypes.size());
    for (size_t i = 0; i < mainPrototypes.size(); ++i)
    {
        ASSERT_EQ(mainPrototypes[i].uvs.size(), threadedPrototypes[i].uvs.size());
        // Two empty meshes would also compare equal, so this makes sure that there is something to
        // compare.
        EXPECT_FALSE(mainPrototypes[i].vertices.empty());
        for (size_t k = 0; k < mainPrototypes[i].uvs.size(); ++k)
            EXPECT_FLOAT_EQ(mainPrototypes[i].uvs[k].x, threadedPrototypes[i].uvs[k].x);
    }

    // Written back, both are the bytes they were read from.
    for (TerrainFixture* loaded : {&main, &threaded})
    {
        core::vector<uint8_t> rewritten;
        core::string error;
        ASSERT_TRUE(WriteTerrainFixtureBytes(*loaded, rewritten, &error)) << error.c_str();
        // The base map, the atlas and the prototype meshes built while loading must not reach the
        // stored form; if they did, or if a field changed on the way, the bytes would differ.
        EXPECT_EQ(rewritten, original);
    }
}
} // namespace
} // namespace TerrainTests
