/*
 * Checks how a height lookup chooses between the navigation mesh's own surface and the terrains
 * around it, on a small test mesh with doubles for the terrain and object services. The fixture
 * registers the doubles globally before each test, and the query samples them through the
 * heightmap entries passed to Init. The tests resolve a polygon reference to its tile and polygon,
 * ask for a height near a given y and compare value and status. The fake surface rises 0.1 per
 * unit of local x, so expected heights can be worked out by hand.
 */
#include "Runtime/Core/Modules/ModuleInterfaces.h"
#include "Runtime/Core/Objects/PersistentManagerServices.h"
#include "Runtime/Navigation/HeightMeshQuery.h"
#include "Tests/Navigation/NavQueryTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Terrain data is only passed through to the terrain manager here, so the persistent manager double hands out
// the address of a placeholder that nobody reads.
alignas(16) unsigned char g_TerrainPlaceholder[16];
Object* TerrainObject()
{
    return reinterpret_cast<Object*>(g_TerrainPlaceholder);
}
constexpr int kTerrainID = 2000;

// Resolves kTerrainID only. Another ID, 0 included, gives null, which stands for a heightmap
// without terrain data.
class TerrainObjects : public IPersistentManagerServices
{
  public:
    Object* GetOrLoadObject(int instanceID) override { return instanceID == kTerrainID ? TerrainObject() : nullptr; }
    Object* LoadObjectThreadSafe(int instanceID) override { return GetOrLoadObject(instanceID); }
    bool IsObjectLoadable(int instanceID) override { return instanceID == kTerrainID; }
    void MakeObjectUnpersistent(int, int) override {}
};

// An 8 x 8 terrain at its position, its surface 0.1 x local x above the position.
class FakeTerrainManager : public ITerrainManager
{
  public:
    bool SampleTerrainHeight(Object* terrainData, const Vector3f& position, const Vector3f& point,
                             float& outHeight) override
    {
        // Counted before the bounds test, so refused samples count too.
        ++calls;
        const float u = point.x - position.x, v = point.z - position.z;
        // Both edges belong to the terrain, so a sample at x = 0 still answers, which the midpoint
        // case below needs.
        if (terrainData != TerrainObject() || u < 0.0f || u > 8.0f || v < 0.0f || v > 8.0f)
            return false;
        outHeight = position.y + u * 0.1f;
        return true;
    }
    int calls = 0;
};

class HeightMeshQueryTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        SetPersistentManagerServices(&objects);
        SetITerrainManager(&terrains);
        heightmaps.push_back({Vector3f(0.0f, 0.0f, 0.0f), PPtr<Object>(kTerrainID)});
        mesh = MakeTestNavMesh();
    }
    void TearDown() override
    {
        // The registered doubles are members of this fixture, so the globals must let go of them
        // before it is destroyed.
        SetITerrainManager(nullptr);
        SetPersistentManagerServices(nullptr);
    }

    float Height(const HeightMeshQuery& source, dtPolyRef ref, float x, float y, float z, dtStatusWord* outStatus)
    {
        // resolveRef leaves both unset for a reference it refuses.
        const dtMeshTile* tile = nullptr;
        const dtPolygon* poly = nullptr;
        mesh->resolveRef(ref, &tile, &poly);
        const float pos[3] = {x, y, z};
        // No test expects this value, so a lookup that leaves the output unwritten shows up as a
        // mismatch.
        float height = -100.0f;
        *outStatus = source.GetHeight(tile, poly, pos, &height);
        return height;
    }

    TerrainObjects objects;
    FakeTerrainManager terrains;
    std::vector<HeightmapData> heightmaps;
    NavMeshPtr mesh;
};

TEST_F(HeightMeshQueryTest, ABridgeOverTerrainAnswersTheNearerSurface)
{
    NavFixtureTile bridge = TestTile(0, 0);
    bridge.height = 5.0f;
    const dtPolyRef a = AddTile(*mesh, bridge);
    HeightMeshQuery source;
    source.Init(heightmaps.data(), heightmaps.size(), 1.05f * bridge.climb);
    dtStatusWord status = 0;

    // The bridge is at 5 and the terrain at 1 * 0.1 = 0.1. From y = 5 the bridge is 0 away and the
    // terrain 4.9; from y = 0.2 the terrain is 0.1 away and the bridge 4.8.
    EXPECT_FLOAT_EQ(Height(source, a | 0, 1.0f, 5.0f, 1.0f, &status), 5.0f);
    EXPECT_EQ(status, kStatusSuccess);
    EXPECT_FLOAT_EQ(Height(source, a | 0, 1.0f, 0.2f, 1.0f, &status), 0.1f);
    EXPECT_EQ(status, kStatusSuccess);

    // Asked from exactly between the two (the terrain is at 0 on x = 0): the terrain.
    source.Init(heightmaps.data(), heightmaps.size(), 0.0f);
    EXPECT_EQ(Height(source, a | 0, 0.0f, 2.5f, 1.0f, &status), 0.0f);
    EXPECT_EQ(status, kStatusSuccess);
}

TEST_F(HeightMeshQueryTest, WithoutDetailTrianglesTheTerrainAnswersOrNothingDoes)
{
    NavFixtureTile plain = TestTile(0, 0);
    plain.detailMeshes = false;
    const dtPolyRef a = AddTile(*mesh, plain);
    HeightMeshQuery source;
    source.Init(heightmaps.data(), heightmaps.size(), 0.2625f);
    dtStatusWord status = 0;
    // The tile offers no surface of its own here, so the terrain's 3 * 0.1 = 0.3 is the answer.
    EXPECT_FLOAT_EQ(Height(source, a | 3, 3.0f, 0.0f, 3.0f, &status), 0.3f);
    EXPECT_EQ(status, kStatusSuccess);

    // Through the query: the closest point takes the terrain height.
    NavQueryPtr query(createNavMeshQuery(mesh.get(), 16));
    query->setHeightQuery(&source);
    const float pos[3] = {3.0f, 1.0f, 3.0f};
    float point[3];
    EXPECT_EQ(query->closestPointOnPolygon(a | 3, pos, point), kStatusSuccess);
    EXPECT_EQ(PointText(point), "(3, 0.3, 3)");

    // Neither surface: failure and the position's own height, not raised by the offset.
    SetITerrainManager(nullptr);
    EXPECT_FLOAT_EQ(Height(source, a | 3, 3.0f, 0.7f, 3.0f, &status), 0.7f);
    EXPECT_EQ(status, kStatusFailure);
    // The manager is put back so that the next failure comes from the empty heightmap list alone.
    SetITerrainManager(&terrains);
    source.Init(nullptr, 0, 0.2625f);
    EXPECT_FLOAT_EQ(Height(source, a | 3, 3.0f, 0.7f, 3.0f, &status), 0.7f);
    EXPECT_EQ(status, kStatusFailure);
}

TEST_F(HeightMeshQueryTest, TheNearestOfSeveralTerrainsWins)
{
    // Filled before Init, which gets the vector's raw pointer: a later push_back could move the
    // storage.
    heightmaps.push_back({Vector3f(0.0f, 4.0f, 0.0f), PPtr<Object>(kTerrainID)});
    heightmaps.push_back({Vector3f(0.0f, 2.0f, 0.0f), PPtr<Object>(0)}); // no terrain data: skipped
    NavFixtureTile plain = TestTile(0, 0);
    plain.detailMeshes = false;
    const dtPolyRef a = AddTile(*mesh, plain);
    HeightMeshQuery source;
    source.Init(heightmaps.data(), heightmaps.size(), 0.0f);
    dtStatusWord status = 0;
    // At x = 1 the usable terrains are at 0.1 and 4.1. y = 3 is 1.1 from the upper and 2.9 from
    // the lower; y = 1 is 3.1 and 0.9 away.
    EXPECT_FLOAT_EQ(Height(source, a | 0, 1.0f, 3.0f, 1.0f, &status), 4.1f);
    EXPECT_FLOAT_EQ(Height(source, a | 0, 1.0f, 1.0f, 1.0f, &status), 0.1f);
    // Two lookups times two usable terrains. The double refuses a null terrain anyway, so only
    // this count shows that the entry with ID 0 is not sampled; otherwise it would be 6.
    EXPECT_EQ(terrains.calls, 4);
}
} // namespace
