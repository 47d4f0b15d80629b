// The mesh asset, the scene's settings and the navigation manager: what an asset builds from its tile set
// (nothing for an empty one, a report for a corrupt one or one outside its resource image), the stored layouts,
// loading and unloading the crowd, the registries, and the frame step.

#include "Runtime/Serialize/ObjectTypeTree.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/MemoryCacheReader.h"
#include "Runtime/Serialize/Transfer/ResourceImage.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Tests/Navigation/NavComponentTestSupport.h"
#include "Tests/Support/TypeTreeFields.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace
{
using NavMeshAssetTest = NavComponentTest;
using NavMeshManagerTest = NavComponentTest;

// Tests count this text in the captured console, so an expected 1 means exactly one report and an
// expected 0 means silence.
constexpr const char* kCreatingFailed = "Creating NavMesh failed";

// Two different kinds of nothing: an asset with no bytes, and a set that is well formed but lists
// no tiles. Neither is an error, so Create has to return without a report as well as without
// run-time data.
TEST_F(NavMeshAssetTest, EmptyAndTilelessSetsBuildNothingSilently)
{
    NavMesh* empty = MakeMesh({});
    empty->Create();
    EXPECT_EQ(empty->GetNavMesh(), nullptr);
    NavMesh* tileless = MakeMesh(TileSetOf({}, 4.0f));
    tileless->Create();
    EXPECT_EQ(tileless->GetNavMesh(), nullptr);
    EXPECT_EQ(tileless->GetNavMeshQuery(), nullptr);
    // Checked once at the end, so it covers both Create calls: a message from either asset would
    // fail it.
    EXPECT_TRUE(console.empty());
}

TEST_F(NavMeshAssetTest, ACorruptSetIsReportedAndLeavesNoRunTimeData)
{
    std::vector<unsigned char> set = TileSetOf({OpenGridTile(4)}, 4.0f);
    // The first half keeps the opening bytes as they were, so this case fails for its length and
    // not for its magic.
    std::vector<unsigned char> truncated(set.begin(), set.begin() + static_cast<long>(set.size() / 2));
    std::vector<unsigned char> badMagic = set;
    // Flipping all eight bits is certain to give a different byte whatever the magic is, while the
    // length stays right. The two cases therefore reach different checks.
    badMagic[0] ^= 0xFF;
    for (const std::vector<unsigned char>* bytes : {&truncated, &badMagic})
    {
        // Cleared for each case, because the count of 1 below would otherwise include the report
        // of the case before.
        console.clear();
        NavMesh* mesh = MakeMesh(*bytes);
        mesh->Create();
        EXPECT_EQ(mesh->GetNavMesh(), nullptr);
        EXPECT_EQ(mesh->GetNavMeshQuery(), nullptr);
        EXPECT_EQ(CountConsole(kCreatingFailed), 1);
    }
}

// The height query stands in for missing detail meshes. The same tile is built twice with only
// that flag changed, so the flag alone decides whether the asset makes one.
TEST_F(NavMeshAssetTest, TilesWithoutDetailMeshesGetAHeightQuery)
{
    NavFixtureTile tile = OpenGridTile(4);
    NavMesh* detailed = MakeMesh(TileSetOf({tile}, 4.0f));
    detailed->Create();
    ASSERT_NE(detailed->GetNavMesh(), nullptr);
    EXPECT_EQ(detailed->GetHeightMeshQuery(), nullptr);
    // The first asset already has its own built bytes, so changing the fixture tile here affects
    // only the second set.
    tile.detailMeshes = false;
    NavMesh* flat = MakeMesh(TileSetOf({tile}, 4.0f));
    flat->Create();
    EXPECT_NE(flat->GetHeightMeshQuery(), nullptr);
}

// Writes the asset, reads it into an empty one and compares, then checks the type tree, which
// describes the same fields by name and type. The settings object goes through the same steps
// afterwards.
TEST_F(NavMeshAssetTest, AssetAndSettingsKeepTheirFieldsThroughAWriteAndRead)
{
    const std::vector<unsigned char> set = TileSetOf({OpenGridTile(4)}, 4.0f);
    NavMesh* mesh = MakeMesh(set);
    mesh->SetName("Floor");
    mesh->GetHeightmaps().push_back(HeightmapData{Vector3f(1.0f, 2.0f, 3.0f), PPtr<Object>()});
    SerializationBuffer bytes;
    ASSERT_TRUE(WriteObjectToVector(*mesh, bytes, 0));
    NavMesh* copy = MakeMesh({});
    // The read returns how many bytes it took. Equality with the written size shows that reader
    // and writer agree on the whole layout: a field missing on one side would leave bytes over or
    // run short.
    EXPECT_EQ(ReadObjectFromVector(*copy, bytes, 0), bytes.size());
    EXPECT_STREQ(copy->GetName(), "Floor");
    ASSERT_EQ(copy->GetMeshData().size(), set.size());
    EXPECT_EQ(std::memcmp(copy->GetMeshData().data(), set.data(), set.size()), 0);
    ASSERT_EQ(copy->GetHeightmaps().size(), 1u);
    EXPECT_EQ(copy->GetHeightmaps()[0].position.y, 2.0f);

    TypeTree tree;
    GenerateTypeTree(*mesh, tree, 0);
    // The list is compared in order, so swapping two fields in the transfer fails here even if a
    // write and read still match each other.
    EXPECT_EQ(FieldsOf(tree), (std::vector<std::string>{"m_Name:string", "m_MeshData:vector", "m_Heightmaps:vector"}));
    const TypeTree* position = FindTypeTreeNodeByPath(tree, "m_Heightmaps.Array.data.position");
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(position->m_Type, "Vector3f");
    EXPECT_NE(position->m_MetaFlag & 0x200000, 0);
    EXPECT_EQ(FindTypeTreeNodeByPath(tree, "m_MeshData.Array.data")->m_Type, "UInt8");
    EXPECT_EQ(FindTypeTreeNodeByPath(tree, "m_Heightmaps.Array.data.terrainData")->m_Type, "PPtr<Object>");

    settings->m_NavMesh = mesh;
    // The buffer and later the tree are used again. The size check below counts the settings
    // alone, so it relies on the write replacing what the mesh left there.
    ASSERT_TRUE(WriteObjectToVector(*settings, bytes, 0));
    auto* settingsCopy = static_cast<NavMeshSettings*>(
        Object::Produce(NavMeshSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    EXPECT_EQ(ReadObjectFromVector(*settingsCopy, bytes, 0), bytes.size());
    // A reference is stored as an instance ID, so the comparison is between IDs and needs no
    // lookup of the mesh.
    EXPECT_EQ(settingsCopy->m_NavMesh.GetInstanceID(), mesh->GetInstanceID());
    GenerateTypeTree(*settings, tree, 0);
    EXPECT_EQ(FieldsOf(tree), (std::vector<std::string>{"m_NavMesh:PPtr<NavMesh>"}));
}

// The tile set served from a resource image: the stream holds its size and its offset into the image.
class NavMeshResourceImageTest : public NavComponentTest
{
  protected:
    void SetUp() override
    {
        NavComponentTest::SetUp();
        // The process ID keeps test processes that run at the same time from writing or removing
        // each other's image.
        imagePath = std::filesystem::temp_directory_path() / ("navmesh-image-" + std::to_string(::getpid()));
        tileSet = TileSetOf({OpenGridTile(4)}, 4.0f);
        // The stream is local to SetUp, so its destructor flushes and closes the file before a
        // test opens the image.
        std::ofstream image(imagePath, std::ios::binary);
        const char pad[8] = {};
        image.write(pad, sizeof(pad)); // the block starts at offset 8
        image.write(reinterpret_cast<const char*>(tileSet.data()), static_cast<std::streamsize>(tileSet.size()));
    }
    void TearDown() override
    {
        // The file goes first and the base fixture last, the reverse of SetUp.
        std::filesystem::remove(imagePath);
        NavComponentTest::TearDown();
    }
    // An asset's bytes with the array as (count, offset), read with the image attached.
    NavMesh* ReadWithImage(uint32_t count, uint32_t offset)
    {
        // A real write of an empty asset supplies the bytes before the array, so this helper needs
        // to know only how the stream ends: with two 4-byte counts, the mesh data's and the
        // heightmaps'.
        SerializationBuffer bytes;
        NavMesh* named = MakeMesh({});
        EXPECT_TRUE(WriteObjectToVector(*named, bytes, 0));
        // The empty array's 4-byte count becomes the count and the offset; the heightmap count stays.
        const size_t arrayAt = bytes.size() - 8;
        // Keeps all but those last 8 bytes. Three words are appended in place of the two removed,
        // so the patched stream is 4 bytes longer than the written one.
        SerializationBuffer patched(bytes.begin(), bytes.begin() + static_cast<long>(arrayAt));
        // Each word goes out with its lowest byte first: an offset of 8 becomes 08 00 00 00. The
        // closing 0 is the heightmap count put back.
        for (uint32_t word : {count, offset, 0u})
            for (int b = 0; b < 4; ++b)
                patched.push_back(static_cast<uint8_t>(word >> (8 * b)));
        ResourceImage image(imagePath.string().c_str(), false);
        // Only the first image slot is filled; the others are null.
        ResourceImage* images[CachedStreamReader::kResourceImageCount] = {&image, nullptr, nullptr};
        MemoryCacheReader reader(patched);
        BinaryReadTransfer transfer(0);
        transfer.GetCachedReader().Init(&reader, 0, patched.size());
        transfer.GetCachedReader().SetResourceImages(images);
        NavMesh* mesh = MakeMesh({});
        mesh->TransferRead(transfer);
        transfer.GetCachedReader().End();
        // The run-time mesh is built while the image is still open, since the tile bytes are read
        // from it.
        mesh->Create();
        // The view into the image must not outlive it here; the run-time data is built already.
        created = mesh->GetNavMesh() != nullptr;
        mesh->SetMeshData(nullptr, 0);
        return mesh;
    }

    std::filesystem::path imagePath;
    std::vector<unsigned char> tileSet;
    // The outcome of the last ReadWithImage call, noted before the asset's tile bytes are dropped.
    // Tests read this and not the returned mesh.
    bool created = false;
};

TEST_F(NavMeshResourceImageTest, ABlockInsideTheImageBuildsTheMesh)
{
    // The tightest block that fits: 8 bytes of padding plus the tile set is the whole file, so the
    // block ends exactly at its end.
    ReadWithImage(static_cast<uint32_t>(tileSet.size()), 8);
    EXPECT_TRUE(created);
    EXPECT_EQ(CountConsole(kCreatingFailed), 0);
}

TEST_F(NavMeshResourceImageTest, ABlockReachingPastTheImageIsReportedAndBuildsNothing)
{
    const uint32_t size = static_cast<uint32_t>(tileSet.size());
    // The file is size + 8 bytes long. The first two cases end one byte past it, once through the
    // count and once through the offset. The third starts far outside. In the last, 0xFFFFFFFF + 8
    // wraps to 7 in 32 bits, so a bounds check that adds in 32 bits would let it through.
    const struct
    {
        uint32_t count;
        uint32_t offset;
    } cases[] = {{size + 1, 8}, {size, 9}, {1, 0xFFFFFFF0u}, {0xFFFFFFFFu, 8}};
    for (const auto& c : cases)
    {
        console.clear();
        ReadWithImage(c.count, c.offset);
        EXPECT_FALSE(created) << c.count << " " << c.offset;
        EXPECT_EQ(CountConsole(kCreatingFailed), 1) << c.count << " " << c.offset;
    }
}

// Follows one agent through load, unload and load again, with a second agent created in between.
// Registration lasts through all of it, while the crowd handle exists only as long as a mesh is
// loaded.
TEST_F(NavMeshManagerTest, LoadingAMeshMakesTheCrowdAndANullMeshUnloadsIt)
{
    EXPECT_EQ(Crowd(), nullptr);
    LoadGrid();
    ASSERT_NE(Crowd(), nullptr);
    EXPECT_NE(Manager().GetNavMeshQuery(), nullptr);
    EXPECT_NE(Manager().GetCarving(), nullptr);
    // The avoidance quality sets 1..4 differ from set 0 only in their sampling.
    const dtAvoidanceParams& base = Crowd()->getAvoidanceParams(0);
    // Set n takes its sampling from quality entry n - 1, because set 0 is the base and has no
    // entry in the table.
    for (int set = 1; set <= 4; ++set)
    {
        const dtAvoidanceParams& params = Crowd()->getAvoidanceParams(set);
        EXPECT_EQ(params.divisions, NavMeshManager::kAvoidanceQualities[set - 1].divisions);
        EXPECT_EQ(params.rings, NavMeshManager::kAvoidanceQualities[set - 1].rings);
        EXPECT_EQ(params.depth, NavMeshManager::kAvoidanceQualities[set - 1].depth);
        EXPECT_EQ(params.horizonTime, base.horizonTime);
    }
    NavMeshAgent& placed = MakeAgent("Placed", Vector3f(2.0f, 0.0f, 2.0f));
    EXPECT_NE(placed.GetCrowdHandle(), -1);

    LoadScene(nullptr);
    EXPECT_EQ(Crowd(), nullptr);
    EXPECT_EQ(placed.GetCrowdHandle(), -1);
    EXPECT_EQ(placed.GetRegistryIndex(), 0); // still registered, placed again by the next load
    // Created while there is no crowd: it is reported once and gets no handle, but it still joins
    // the registry, which is how the load below finds it.
    NavMeshAgent& late = MakeAgent("Late", Vector3f(2.0f, 0.0f, 2.0f));
    EXPECT_EQ(late.GetCrowdHandle(), -1);
    EXPECT_EQ(CountConsole("Failed to create agent because there is no valid NavMesh"), 1);
    Frame(0.1f); // nothing runs without a crowd

    // This load walks the registered agents, so both get a handle without being enabled again.
    LoadGrid();
    EXPECT_NE(placed.GetCrowdHandle(), -1);
    EXPECT_NE(late.GetCrowdHandle(), -1);
}

TEST_F(NavMeshManagerTest, AnAgentFarFromTheMeshIsReportedAndStaysRegistered)
{
    LoadGrid();
    // Placement and registration are separate steps. The position is too far from the grid for a
    // handle, yet the agent holds registry index 0 and stays known to the manager.
    NavMeshAgent& far = MakeAgent("Far", Vector3f(30.0f, 0.0f, 30.0f));
    EXPECT_EQ(far.GetCrowdHandle(), -1);
    EXPECT_EQ(far.GetRegistryIndex(), 0);
    EXPECT_EQ(CountConsole("Failed to create agent because it is not close enough to the NavMesh"), 1);
}

// Each agent stores its own index, so removal takes constant time: the last entry fills the gap.
// The moved agent's stored index has to be updated too, or removing that agent later would take
// out the wrong entry.
TEST_F(NavMeshManagerTest, UnregisteringMovesTheLastEntryIntoTheFreedPlace)
{
    LoadGrid();
    NavMeshAgent* agents[4];
    for (int i = 0; i < 4; ++i)
        agents[i] = &MakeAgent(("Agent " + std::to_string(i)).c_str(), Vector3f(1.0f + i, 0.0f, 1.0f));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(agents[i]->GetRegistryIndex(), i);

    agents[1]->SetEnabled(false); // a middle entry: the last takes its place
    EXPECT_EQ(agents[1]->GetRegistryIndex(), -1);
    EXPECT_EQ(agents[3]->GetRegistryIndex(), 1);
    ASSERT_EQ(Manager().GetAgents().size(), 3u);
    // The registry now holds agents 0, 3 and 2 in that order, which makes agent 2 the last entry
    // for the next removal.
    EXPECT_EQ(Manager().GetAgents()[1], agents[3]);

    agents[2]->SetEnabled(false); // the last entry: the registry just shrinks
    EXPECT_EQ(Manager().GetAgents().size(), 2u);
    EXPECT_EQ(agents[0]->GetRegistryIndex(), 0);
    EXPECT_EQ(agents[3]->GetRegistryIndex(), 1);
}

// Separates the two halves of a frame: moving agents needs time, connecting links does not.
TEST_F(NavMeshManagerTest, AFrameWithoutTimeMovesNoAgentButUpdatesLinks)
{
    LoadGrid();
    NavMeshAgent& agent = MakeAgent("Walker", Vector3f(1.5f, 0.0f, 1.5f));
    ASSERT_TRUE(agent.SetDestination(Vector3f(6.5f, 0.0f, 6.5f)));
    OffMeshLink& link = MakeTopRowLink();
    // Drops any connection made so far, so a reference that is not zero after the frame can only
    // come from that frame's link step.
    link.ResetLink();
    EXPECT_EQ(link.GetRuntimeRef(), 0u);

    const Vector3f before = TransformOf(agent).GetPosition();
    const Quaternionf rotation = TransformOf(agent).GetRotation();
    Frame(0.0f);
    EXPECT_NE(link.GetRuntimeRef(), 0u); // the link step ran
    EXPECT_EQ(TransformOf(agent).GetPosition(), before);
    EXPECT_EQ(TransformOf(agent).GetRotation().y, rotation.y);
    // The crowd's own record is checked as well as the transform, since the agent could have moved
    // in the crowd without the transform being written.
    EXPECT_EQ(Crowd()->getAgent(agent.GetCrowdHandle()).position[0], 1.5f);
    // The same agent moves once time passes, so it stood still above for want of time and not for
    // want of a path.
    Frames(5);
    EXPECT_NE(TransformOf(agent).GetPosition(), before);
}

// Replaces the loaded mesh directly, with no unload between. The crowd and the agents' handles
// survive, but what referred to polygons of the old store must be found again in the new one.
TEST_F(NavMeshManagerTest, ASecondMeshKeepsTheCrowdRevalidatesAgentsAndRecreatesLinks)
{
    LoadGrid(8);
    NavMeshAgent& agent = MakeAgent("Walker", Vector3f(1.5f, 0.0f, 1.5f));
    ASSERT_TRUE(agent.SetDestination(Vector3f(6.5f, 0.0f, 6.5f)));
    OffMeshLink& link = MakeTopRowLink();
    // Connects the link at once, without a frame, so that it holds a reference into the first
    // store when the mesh is replaced.
    link.RebuildRuntimeLink();
    ASSERT_NE(link.GetRuntimeRef(), 0u);
    Frames(3);
    const dtAgentCrowd* crowd = Crowd();
    const int handle = agent.GetCrowdHandle();

    // The same 8 by 8 grid raised to 0.25, so an agent's height shows which of the two surfaces it
    // stands on.
    NavMesh* second = MakeMesh(TileSetOf({OpenGridTile(8, 0.25f)}, 8.0f));
    LoadScene(second);
    EXPECT_EQ(Crowd(), crowd);
    EXPECT_EQ(agent.GetCrowdHandle(), handle);
    EXPECT_EQ(Manager().GetNavMesh(), second->GetNavMesh());
    // Revalidated on the new mesh: re-snapped to its surface and re-targeted.
    EXPECT_EQ(Crowd()->getAgent(handle).position[1], 0.25f);
    EXPECT_EQ(Crowd()->getAgent(handle).corridor.navMesh(), second->GetNavMesh());
    EXPECT_NE(agent.GetDestinationPolygon(), NavMeshAgent::kNoPolygon);
    // The link waits for the frame's link step to make its connection in the new store.
    EXPECT_EQ(link.GetRuntimeRef(), 0u);
    EXPECT_TRUE(link.IsDirty());
    Frame(1.0f / 30.0f);
    EXPECT_NE(link.GetRuntimeRef(), 0u);
    // Looking the reference up in the second store shows that it belongs there; a reference left
    // from the first would also be nonzero.
    EXPECT_NE(second->GetNavMesh()->runtimeOffMeshLinkOf(link.GetRuntimeRef()), nullptr);
}

// The unload comes from destroying the asset and not from a scene load. The manager has to let go
// then, because crowd and agents would otherwise keep using a store that went with the asset.
TEST_F(NavMeshManagerTest, DestroyingTheLoadedAssetUnloadsTheCrowd)
{
    NavMesh* mesh = LoadGrid();
    NavMeshAgent& agent = MakeAgent("Walker", Vector3f(1.5f, 0.0f, 1.5f));
    ASSERT_NE(agent.GetCrowdHandle(), -1);
    DestroySingleObject(mesh);
    EXPECT_EQ(Crowd(), nullptr);
    EXPECT_EQ(agent.GetCrowdHandle(), -1);
}
} // namespace
