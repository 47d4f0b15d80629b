/*
 * Tests the terrain heightmap: reading heights and normals, patch indices, errors and bounds, the
 * checks on stored sizes, the physics height field and the colliders linked to the grid.
 * HeightmapTest gives a test one terrain, and Flat and Set write samples into it and validate,
 * because a grid that fails validation reads as flat zero. RecordingPhysics takes the place of the
 * physics module and keeps a log of kit calls, so tests can tell creating a height field from
 * reloading or releasing it. FakeLinks and RecordingCollider play the neighbouring terrains and
 * the colliders.
 */
#include "Platform/Physics3D/RecordingPhysicsKit.h"
#include "Runtime/Core/Modules/ModuleInterfaces.h"
#include "Runtime/Terrain/Heightmap.h"
#include "Tests/Terrain/TerrainTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace TerrainTests
{
namespace
{
// A physics module over the recording kit that hands out the kit's height fields.
class RecordingPhysics : public IPhysics
{
  public:
    RecordingPhysics() { kit.CreateSDK(physkit::kSDKVersion283, nullptr, nullptr, physkit::SDKDesc()); }
    uint32_t CreateKitHeightField(const physkit::HeightFieldDesc& description) override
    {
        return kit.CreateHeightField(description);
    }
    bool ReloadKitHeightField(uint32_t handle, const physkit::HeightFieldDesc& description) override
    {
        return kit.ReloadHeightField(handle, description);
    }
    void ReleaseKitHeightField(uint32_t handle) override { kit.ReleaseHeightField(handle); }
    void SetCapsuleHeight(Object&, float) override {}
    void GetRigidbodyVelocity(Object&, float velocity[3]) override { velocity[0] = velocity[1] = velocity[2] = 0; }

    physkit::RecordingPhysicsKit kit;
};

class HeightmapTest : public TerrainTest
{
  protected:
    void SetUp() override
    {
        TerrainTest::SetUp();
        terrain =
            static_cast<TerrainData*>(Object::Produce(TerrainData::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        terrain->Reset();
    }
    void TearDown() override
    {
        // A test's physics module is a local of its body and is gone by now, so the pointer is
        // cleared before the base teardown, where a terrain being destroyed could still call it to
        // release a height field.
        SetIPhysics(nullptr);
        TerrainTest::TearDown();
    }
    // A valid 17 x 17 grid (no levels above the finest) of one value, then the given samples changed.
    Heightmap& Flat(int16_t value, Vector3f scale = Vector3f(1.0f, 1.0f, 1.0f))
    {
        Heightmap& heightmap = terrain->GetHeightmap();
        heightmap.SetHeights(17, 17, 0, scale, core::vector<int16_t>(17 * 17, value));
        // Level 0 has a single patch, which needs one error and one pair of lowest and highest
        // heights; fewer would fail Validate.
        heightmap.GetPrecomputedError() = {0.0f};
        heightmap.GetMinMaxPatchHeights() = {0.0f, 1.0f};
        EXPECT_TRUE(heightmap.Validate());
        return heightmap;
    }
    // Changes one sample by writing back a copy of the whole grid. The patch errors and patch
    // heights are not recomputed here, so a test of bounds has to set them itself.
    static void Set(Heightmap& heightmap, int x, int z, int16_t value)
    {
        core::vector<int16_t> heights = heightmap.GetHeights();
        // Samples lie with z running fastest: in a 17 x 17 grid, sample (4, 6) is entry 4 * 17 + 6
        // = 74.
        heights[static_cast<size_t>(x * heightmap.GetHeight() + z)] = value;
        const Vector3f scale = heightmap.GetScale();
        heightmap.SetHeights(heightmap.GetWidth(), heightmap.GetHeight(), heightmap.GetLevels(), scale, heights);
        heightmap.Validate();
    }

    TerrainData* terrain = nullptr;
};

TEST_F(HeightmapTest, SamplesClampIntoTheGridAndInterpolateOverTheCellDiagonal)
{
    // A vertical scale of 32766 makes one stored unit one unit of height, so the expected heights
    // below can be read as the raw samples.
    Heightmap& heightmap = Flat(0, Vector3f(1.0f, 32766.0f, 1.0f));
    Set(heightmap, 0, 16, 1000);
    Set(heightmap, 16, 16, 2000);
    Set(heightmap, 4, 6, 1);
    // Column -5 clamps to 0 and row 20 to 16, which is the sample set to 1000. At (1, 1) the
    // lookup must end on the last sample, (16, 16), without reaching for a column 17.
    EXPECT_FLOAT_EQ(heightmap.SampleHeight(-5, 17 + 3), 1000.0f);
    EXPECT_FLOAT_EQ(heightmap.SampleHeightInterpolated(1.0f, 1.0f), 2000.0f);
    EXPECT_FLOAT_EQ(heightmap.SampleHeightInterpolated(0.0f, 0.0f), 0.0f);

    // The cell (3, 5)-(4, 6): corners 0, 0, 0 and 1 at (ix + 1, iz + 1).
    const float u = [](float t) { return (3.0f + t) / 16.0f; }(0.5f);
    const float v = (5.0f + 0.5f) / 16.0f;
    // The cell is split along the diagonal from corner (3, 5) to the raised one, so the height is
    // the smaller of the two fractions: 0.5 at the middle, where blending all four corners would
    // give 0.25, and 0.25 at (0.75, 0.25), where it would give 0.1875.
    EXPECT_FLOAT_EQ(heightmap.SampleHeightInterpolated(u, v), 0.5f);
    EXPECT_FLOAT_EQ(heightmap.SampleHeightInterpolated((3.0f + 0.75f) / 16.0f, (5.0f + 0.25f) / 16.0f), 0.25f);
    EXPECT_FLOAT_EQ(heightmap.SampleHeightInterpolated((3.0f + 0.25f) / 16.0f, (5.0f + 0.75f) / 16.0f), 0.25f);
}

TEST_F(HeightmapTest, NormalsPointUpOnFlatGroundAndLeanAwayFromASlope)
{
    Heightmap& heightmap = Flat(500, Vector3f(2.0f, 10.0f, 3.0f));
    for (int x : {-1, 0, 8, 16})
    {
        const Vector3f n = heightmap.SampleNormal(x, 8);
        EXPECT_FLOAT_EQ(n.x, 0.0f);
        EXPECT_FLOAT_EQ(n.y, 1.0f);
        EXPECT_FLOAT_EQ(n.z, 0.0f);
    }
    const Vector3f up = heightmap.SampleNormalInterpolated(0.3f, 0.7f);
    EXPECT_FLOAT_EQ(up.y, 1.0f);

    core::vector<int16_t> ramp(17 * 17);
    for (int x = 0; x < 17; ++x)
        for (int z = 0; z < 17; ++z)
            ramp[static_cast<size_t>(x * 17 + z)] = static_cast<int16_t>(x * 1000);
    heightmap.SetHeights(17, 17, 0, Vector3f(1.0f, 32766.0f, 1.0f), ramp);
    ASSERT_TRUE(heightmap.Validate());
    // The columns beside x = 8 hold 7000 and 9000. Their difference of 2000, weighted 1 + 2 + 1
    // over three rows, gives the 8000, and the minus sign turns the normal away from the rising
    // side.
    const Vector3f n = heightmap.SampleNormal(8, 8);
    // Sobel over a rise of 1000 per sample: sx = 8000, so the normal is (-8000, 8, 0) normalised.
    EXPECT_NEAR(n.x, -8000.0f / std::sqrt(8000.0f * 8000.0f + 64.0f), 1e-6f);
    EXPECT_GT(n.y, 0.0f);
    EXPECT_FLOAT_EQ(n.z, 0.0f);
}

TEST_F(HeightmapTest, PatchIndicesErrorsAndBoundsFollowTheLevels)
{
    TerrainFixture fixture = MakeTerrainFixture(HeightsOnly(1));
    Heightmap& heightmap = fixture.terrain->GetHeightmap();
    ASSERT_TRUE(heightmap.Validate());
    EXPECT_EQ(heightmap.PatchIndex(0, 0, 0), 0);
    EXPECT_EQ(heightmap.PatchIndex(1, 1, 0), 3);
    // Patches are numbered finest level first: the four of level 0 take 0 to 3, and the one of
    // level 1 follows at 4. Five levels above the finest make 1024 + 256 + 64 + 16 + 4 + 1 = 1365.
    EXPECT_EQ(heightmap.PatchIndex(0, 0, 1), 4);
    EXPECT_EQ(Heightmap::TotalPatchCount(5), 1365);
    EXPECT_FLOAT_EQ(heightmap.PatchError(0, 0, 0), 0.0f);
    EXPECT_FLOAT_EQ(heightmap.PatchError(0, 0, 1), heightmap.GetPrecomputedError()[4]);
    EXPECT_GT(heightmap.PatchError(0, 0, 1), 0.0f);

    const AABB box = heightmap.PatchBounds(1, 0, 0);
    // Patch (1, 0) has index 1, so its lowest and highest heights are entries 2 and 3. They are
    // fractions of the vertical scale, which is why the expected box multiplies them by 20.
    const float lowest = heightmap.GetMinMaxPatchHeights()[2], highest = heightmap.GetMinMaxPatchHeights()[3];
    EXPECT_FLOAT_EQ(box.m_Center.x, 48.0f); // samples 16 to 32 at 2 units each
    EXPECT_FLOAT_EQ(box.m_Extent.x, 16.0f);
    EXPECT_FLOAT_EQ(box.m_Center.z, 16.0f);
    EXPECT_FLOAT_EQ(box.m_Center.y, (lowest + highest) / 2.0f * 20.0f);
    EXPECT_FLOAT_EQ(box.m_Extent.y, (highest - lowest) / 2.0f * 20.0f);
    const Vector3f size = heightmap.TerrainSize();
    EXPECT_FLOAT_EQ(size.x, 64.0f);
    EXPECT_FLOAT_EQ(size.y, 20.0f);
    EXPECT_FLOAT_EQ(size.z, 64.0f);
}

TEST_F(HeightmapTest, ALargeFixtureValidatesAndItsTopPatchBoundsEveryFinestPatch)
{
    TerrainFixture fixture = MakeTerrainFixture(HeightsOnly(5));
    Heightmap& heightmap = fixture.terrain->GetHeightmap();
    ASSERT_TRUE(heightmap.Validate());
    EXPECT_EQ(heightmap.GetWidth(), 513);
    EXPECT_EQ(heightmap.GetLevels(), 5);
    EXPECT_EQ(heightmap.GetPrecomputedError().size(), 1365u);
    EXPECT_EQ(heightmap.GetMinMaxPatchHeights().size(), 2u * 1365u);
    const AABB top = heightmap.PatchBounds(0, 0, 5);
    // A side of 513 samples has 512 steps of 2 units, 1024 in all, so the top patch has both its
    // centre and its half size at 512.
    EXPECT_FLOAT_EQ(top.m_Center.x, 512.0f);
    EXPECT_FLOAT_EQ(top.m_Extent.x, 512.0f);
    for (int x = 0; x < 32; ++x)
        for (int z = 0; z < 32; ++z)
        {
            const AABB box = heightmap.PatchBounds(x, z, 0);
            ASSERT_LE(top.m_Center.y - top.m_Extent.y, box.m_Center.y - box.m_Extent.y + 1e-3f) << x << ", " << z;
            ASSERT_GE(top.m_Center.y + top.m_Extent.y, box.m_Center.y + box.m_Extent.y - 1e-3f) << x << ", " << z;
        }
}

// One set of sizes that must be refused. A good grid has sides of 16 * 2^levels + 1, width *
// height samples, one error per patch and two heights per patch: with 1 level that is 33 x 33,
// 1089 samples, 5 errors and 10 heights.
struct BadHeightmapCase
{
    const char* what;
    int width, height, levels;
    size_t samples, errors, minMax;
};

class BadHeightmap : public HeightmapTest, public ::testing::WithParamInterface<BadHeightmapCase>
{
};

TEST_P(BadHeightmap, IsReportedReadsFlatAndGetsNoHeightField)
{
    const BadHeightmapCase& c = GetParam();
    RecordingPhysics physics;
    // A working module is installed, so the missing height field is put down to the bad sizes and
    // not to absent physics.
    SetIPhysics(&physics);
    Heightmap& heightmap = terrain->GetHeightmap();
    heightmap.SetHeights(c.width, c.height, c.levels, Vector3f(1.0f, 1.0f, 1.0f), core::vector<int16_t>(c.samples, 77));
    heightmap.GetPrecomputedError().assign(c.errors, 0.0f);
    heightmap.GetMinMaxPatchHeights().assign(c.minMax, 0.0f);
    heightmap.AwakeAfterLoad();
    EXPECT_FALSE(heightmap.IsValid()) << c.what;
    EXPECT_TRUE(Logged(
        "Terrain heightmap sizes don't match its samples, patch errors or patch heights: please resave the terrain "
        "asset."))
        << c.what;
    EXPECT_EQ(heightmap.PhysicsHeightField(), 0u);
    EXPECT_EQ(physics.kit.CountCalls("CreateHeightField"), 0);
    // The samples are 77, so a height of 0 shows that a refused grid does not answer from its
    // samples.
    EXPECT_FLOAT_EQ(heightmap.SampleHeight(3, 3), 0.0f);
    EXPECT_FLOAT_EQ(heightmap.SampleHeightInterpolated(0.5f, 0.5f), 0.0f);
    EXPECT_EQ(heightmap.PatchIndex(0, 0, 0), 0);
    EXPECT_FLOAT_EQ(heightmap.PatchError(0, 0, 0), 0.0f);
}

// The last case has 40 levels: 16 * 2^40 does not fit a 32-bit int, so the levels have to be ruled
// out before a side is computed from them in that type. The names are built from the index because
// gtest does not take the spaces in the descriptions.
INSTANTIATE_TEST_SUITE_P(Sizes, BadHeightmap,
                         ::testing::Values(BadHeightmapCase{"too few samples", 17, 17, 0, 17 * 17 - 1, 1, 2},
                                           BadHeightmapCase{"no samples", 17, 17, 0, 0, 1, 2},
                                           BadHeightmapCase{"sides not 16 * 2^L + 1", 16, 16, 0, 256, 1, 2},
                                           BadHeightmapCase{"sides differ", 33, 17, 1, 33 * 17, 5, 10},
                                           BadHeightmapCase{"too few errors", 33, 33, 1, 33 * 33, 4, 10},
                                           BadHeightmapCase{"too few patch heights", 33, 33, 1, 33 * 33, 5, 9},
                                           BadHeightmapCase{"negative levels", 17, 17, -1, 17 * 17, 1, 2},
                                           BadHeightmapCase{"huge levels", 17, 17, 40, 17 * 17, 1, 2}),
                         [](const ::testing::TestParamInfo<BadHeightmapCase>& info)
                         { return "Case" + std::to_string(info.index); });

TEST_F(HeightmapTest, TheKitGetsOneDescriptionPerTerrainFromTheSamplesAndReloadsItInPlace)
{
    RecordingPhysics physics;
    SetIPhysics(&physics);
    PhysicMaterial* ice = static_cast<PhysicMaterial*>(
        Object::Produce(PhysicMaterial::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ice->Reset();
    TerrainFixtureOptions options;
    options.splatLayers = 0;
    options.details = false;
    TerrainFixture fixture = MakeTerrainFixture(options);
    Heightmap& heightmap = fixture.terrain->GetHeightmap();
    // Set before the awake step, as the material's index is written into the samples sent to the
    // kit.
    heightmap.GetDefaultPhysicMaterial() = ice;
    fixture.terrain->AwakeAfterLoad(0);
    ASSERT_TRUE(heightmap.IsValid());
    EXPECT_EQ(physics.kit.CountCalls("CreateHeightField 33 33"), 1);
    const uint32_t field = heightmap.GetExistingPhysicsHeightField();
    ASSERT_NE(field, 0u);
    EXPECT_EQ(heightmap.PhysicsHeightField(), field);

    uint32_t rows = 0, columns = 0;
    const physkit::HeightFieldSample* samples = nullptr;
    ASSERT_TRUE(physics.kit.GetHeightFieldSamples(field, rows, columns, samples));
    ASSERT_EQ(rows * columns, heightmap.GetHeights().size());
    // The index is cut to seven bits and a negative one becomes 0: -1 gives 0, and 130 would give
    // 2.
    const uint8_t material = static_cast<uint8_t>(std::max(ice->GetMaterialIndex(), 0) & 0x7F);
    for (size_t k = 0; k < heightmap.GetHeights().size(); ++k)
    {
        // The kit's samples keep the grid's order and raw values. ASSERT stops at the first
        // mismatch instead of reporting up to 1089 of them.
        ASSERT_EQ(samples[k].height, heightmap.GetHeights()[k]);
        ASSERT_EQ(samples[k].materialIndex0, material);
        ASSERT_EQ(samples[k].materialIndex1, material);
        ASSERT_EQ(samples[k].tessellationFlag, 1);
    }

    // A second terrain gets a field of its own; awaking the first again reloads its field in place.
    TerrainFixture second = MakeTerrainFixture(options);
    second.terrain->AwakeAfterLoad(0);
    EXPECT_EQ(physics.kit.CountCalls("CreateHeightField"), 2);
    EXPECT_EQ(physics.kit.GetHeightFieldCount(), 2);
    fixture.terrain->AwakeAfterLoad(0);
    EXPECT_EQ(physics.kit.CountCalls("CreateHeightField"), 2);
    EXPECT_EQ(physics.kit.CountCalls("ReloadHeightField"), 1);
    EXPECT_EQ(heightmap.GetExistingPhysicsHeightField(), field);

    DestroySingleObject(second.terrain);
    EXPECT_EQ(physics.kit.GetHeightFieldCount(), 1);
    EXPECT_EQ(physics.kit.CountCalls("ReleaseHeightField"), 1);
}

TEST_F(HeightmapTest, WithoutAPhysicsModuleThereIsNoHeightFieldAndNothingIsReported)
{
    // Having no physics is a normal state, unlike bad sizes: the grid stays valid, and the handle
    // and material index are simply 0.
    SetIPhysics(nullptr);
    Heightmap& heightmap = Flat(10);
    heightmap.AwakeAfterLoad();
    EXPECT_TRUE(heightmap.IsValid());
    EXPECT_EQ(heightmap.PhysicsHeightField(), 0u);
    EXPECT_EQ(heightmap.PhysicsMaterialIndex(), 0);
    EXPECT_TRUE(console.empty());
}

// Neighbour links that a test wires by hand. Sides without a neighbour stay null, and null terrain
// data plays a link whose terrain is gone. The pointers are not owned, so the linked terrains and
// links have to outlive the lookups.
class FakeLinks : public TerrainNeighbourLinks
{
  public:
    explicit FakeLinks(TerrainData* data) : m_Data(data) {}
    const TerrainNeighbourLinks* GetNeighbour(Side side) const override { return neighbours[side]; }
    TerrainData* GetLinkedTerrainData() const override { return m_Data; }
    const TerrainNeighbourLinks* neighbours[4] = {};

  private:
    TerrainData* m_Data;
};

TEST_F(HeightmapTest, SamplesPastAnEdgeComeFromTheNeighbourAndDiagonalsThroughItsNeighbour)
{
    // Three flat terrains of different heights: this one, its +x neighbour, and that one's +z neighbour.
    Heightmap& own = Flat(100, Vector3f(1.0f, 32766.0f, 1.0f));
    TerrainData* east =
        static_cast<TerrainData*>(Object::Produce(TerrainData::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    TerrainData* northEast =
        static_cast<TerrainData*>(Object::Produce(TerrainData::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    core::vector<int16_t> ramp(17 * 17);
    for (int x = 0; x < 17; ++x)
        for (int z = 0; z < 17; ++z)
            ramp[static_cast<size_t>(x * 17 + z)] = static_cast<int16_t>(1000 + x);
    for (TerrainData* data : {east, northEast})
    {
        data->GetHeightmap().SetHeights(17, 17, 0, Vector3f(1.0f, 32766.0f, 1.0f), ramp);
        data->GetHeightmap().GetPrecomputedError() = {0.0f};
        data->GetHeightmap().GetMinMaxPatchHeights() = {0.0f, 1.0f};
        ASSERT_TRUE(data->GetHeightmap().Validate());
    }
    Set(northEast->GetHeightmap(), 1, 1, 5000);
    FakeLinks ownLinks(terrain), eastLinks(east), northEastLinks(northEast);
    ownLinks.neighbours[TerrainNeighbourLinks::kPlusX] = &eastLinks;
    eastLinks.neighbours[TerrainNeighbourLinks::kPlusZ] = &northEastLinks;

    // One step past the +x edge is the neighbour's second sample.
    EXPECT_FLOAT_EQ(own.SampleHeightAcrossNeighbours(17, 4, &ownLinks), 1001.0f);
    // Neighbouring grids share their edge: own column 16 lies on the neighbour's column 0, so
    // column 18 is its column 2.
    EXPECT_FLOAT_EQ(own.SampleHeightAcrossNeighbours(18, 4, &ownLinks), 1002.0f);
    // The diagonal goes through the +x neighbour's +z neighbour.
    EXPECT_FLOAT_EQ(own.SampleHeightAcrossNeighbours(17, 17, &ownLinks), 5000.0f);
    // No neighbour on that side, or no links at all: the sample clamps to this grid.
    EXPECT_FLOAT_EQ(own.SampleHeightAcrossNeighbours(-1, 4, &ownLinks), 100.0f);
    EXPECT_FLOAT_EQ(own.SampleHeightAcrossNeighbours(17, 4, nullptr), 100.0f);
    // A neighbour whose data no longer resolves is no neighbour.
    FakeLinks gone(nullptr);
    ownLinks.neighbours[TerrainNeighbourLinks::kMinusX] = &gone;
    EXPECT_FLOAT_EQ(own.SampleHeightAcrossNeighbours(-1, 4, &ownLinks), 100.0f);
    // Along the shared edge the normal leans away from the higher neighbour.
    EXPECT_LT(own.SampleNormalAcrossNeighbours(16, 4, &ownLinks).x, 0.0f);
    // Without links, column 17 clamps to 16, both sides read 100 and the slope vanishes.
    EXPECT_FLOAT_EQ(own.SampleNormal(16, 4).x, 0.0f);
}

// Plays a collider and logs its ID when the heightmap asks for a new shape. It keeps a reference
// to the log, so the log has to outlive it.
class RecordingCollider : public HeightmapColliderUser
{
  public:
    explicit RecordingCollider(std::vector<int>& log, int id) : m_Log(log), m_ID(id) {}
    void CreateShapeOnHeightmap() override
    {
        m_Log.push_back(m_ID);
        // As a collider does: unlink and link again at the front.
        Heightmap* heightmap = GetLinkedHeightmap();
        LinkToHeightmap(*heightmap);
    }

  private:
    std::vector<int>& m_Log;
    int m_ID;
};

TEST_F(HeightmapTest, TheAwakeStepRemakesEveryColliderShapeOnceAndDestructionDetachesThem)
{
    Heightmap& heightmap = Flat(10);
    std::vector<int> log;
    auto first = std::make_unique<RecordingCollider>(log, 1);
    auto second = std::make_unique<RecordingCollider>(log, 2);
    first->LinkToHeightmap(heightmap);
    second->LinkToHeightmap(heightmap); // front: 2, 1
    // Remaking 2 leaves the list as 2, 1, but remaking 1 turns it into 1, 2, so a walk along the
    // live links would come to 2 again. The log has to show each collider once.
    heightmap.AwakeAfterLoad();
    EXPECT_EQ(log, (std::vector<int>{2, 1}));
    DestroySingleObject(terrain);
    // The terrain is freed, so the fixture's pointer is cleared; the colliders outlive it and must
    // no longer point at its heightmap.
    terrain = nullptr;
    EXPECT_EQ(first->GetLinkedHeightmap(), nullptr);
    EXPECT_EQ(second->GetLinkedHeightmap(), nullptr);
}
} // namespace
} // namespace TerrainTests
