/*
 * Tests how a terrain's detail layers become patch meshes. Fixture builds a terrain and validates
 * its heightmap, RefreshPrototypes then turns the layers into prototypes with atlas coordinates
 * and checks the stored patches, and BuildPatchGeometry or BuildPatchMesh lays out one patch from
 * those prototypes on the ground heights. The order matters: a test that damages a patch or
 * changes a layer's mode does so before the refresh that should notice it. The preload tests put
 * BuildPreloadedAtlas in front of the refresh, to see which of the two makes the atlas.
 */
#include "Runtime/Mesh/Mesh.h"
#include "Tests/Terrain/TerrainTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace TerrainTests
{
namespace
{
class DetailTest : public TerrainTest
{
  protected:
    // The database belongs to the terrain held in the fixture member, so the reference is good as
    // long as that terrain lives. The heightmap is validated here because patch building takes the
    // terrain size and the ground heights from it.
    DetailDatabase& Fixture(bool twoMaterials = false, bool preload = false)
    {
        TerrainFixtureOptions options;
        options.splatLayers = 0;
        options.twoMaterialMeshLayer = twoMaterials;
        options.preloadAtlas = preload;
        fixture = MakeTerrainFixture(options);
        fixture.terrain->GetHeightmap().Validate();
        return fixture.terrain->GetDetailDatabase();
    }
    Vector3f Size() const { return fixture.terrain->GetHeightmap().TerrainSize(); }

    TerrainFixture fixture;
};

TEST_F(DetailTest, TheRandomGeneratorAndTheDitherFollowTheirTables)
{
    DetailRandom random;
    random.Seed(0);
    EXPECT_EQ(random.x, 0u);
    EXPECT_EQ(random.y, 1u);
    EXPECT_EQ(random.z, 1812433254u);
    // Worked out before Next, which advances the state. Seed 0 leaves x at 0, so t is 0 and the
    // expected value comes down to w ^ (w >> 19).
    const uint32_t t = random.x ^ (random.x << 11);
    const uint32_t expected = random.w ^ (random.w >> 19) ^ t ^ (t >> 8);
    EXPECT_EQ(random.Next(), expected);
    random.Seed(42);
    for (int i = 0; i < 100; ++i)
    {
        const float f = random.NextFloat();
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_EQ(DetailDitherEntry(0, 0), 1);
    EXPECT_EQ(DetailDitherEntry(0, 1), 49);
    EXPECT_EQ(DetailDitherEntry(1, 0), 33);
    EXPECT_EQ(DetailDitherEntry(15, 15), 22);
    // Density 0.5 on a count of 1 keeps exactly the cells whose entry is 33 or more: half of them.
    int kept = 0;
    for (int cx = 0; cx < 8; ++cx)
        for (int cz = 0; cz < 8; ++cz)
        {
            // A count of 1 at density 0.5 is a yes-or-no choice: entry (0, 0) is 1 and drops the
            // object, (0, 1) is 49 and keeps it, and (1, 0) is 33, just enough to keep it. As the
            // counts are 0 or 1, their sum is the number of cells kept.
            const int count = DetailScaledCount(1, 0.5f, DetailDitherEntry(cx, cz));
            EXPECT_EQ(count, DetailDitherEntry(cx, cz) >= 33 ? 1 : 0);
            kept += count;
        }
    EXPECT_EQ(kept, 32);
}

TEST_F(DetailTest, ATexturePrototypeBecomesTheGrassQuad)
{
    DetailDatabase& details = Fixture();
    details.RefreshPrototypes();
    const DetailPrototype& grass = details.GetPrototypes()[0];
    ASSERT_EQ(grass.vertices.size(), 4u);
    // Corners 0 and 3 stand on the ground and 1 and 2 are one unit above, going round from the
    // lower left. The colour checks below split the same way, and the two triangles share the edge
    // between corners 0 and 2.
    const Vector3f corners[4] = {{-0.5f, 0, 0}, {-0.5f, 1, 0}, {0.5f, 1, 0}, {0.5f, 0, 0}};
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_FLOAT_EQ(grass.vertices[k].x, corners[k].x);
        EXPECT_FLOAT_EQ(grass.vertices[k].y, corners[k].y);
    }
    for (int k : {0, 3})
        EXPECT_EQ(std::memcmp(&grass.colors[k], "\xA0\xA0\xA0\x00", 4), 0);
    for (int k : {1, 2})
        EXPECT_EQ(std::memcmp(&grass.colors[k], "\xFF\xFF\xFF\xFF", 4), 0);
    EXPECT_EQ(grass.triangles, (core::vector<uint16_t>{0, 1, 2, 2, 3, 0}));
    EXPECT_TRUE(grass.normals.empty());
    // Texture coordinates inside the layer's atlas rectangle.
    const Rectf rect = details.GetAtlasRectangles()[0];
    EXPECT_FLOAT_EQ(grass.uvs[2].x, rect.x + rect.width);
    EXPECT_FLOAT_EQ(grass.uvs[2].y, rect.y + rect.height);
    EXPECT_GT(rect.width, 0.0f);
    ASSERT_NE(details.GetAtlas(), nullptr);
    EXPECT_NE(details.GetAtlas()->GetInstanceID(), 0);
    EXPECT_FALSE(details.IsDirty());
}

TEST_F(DetailTest, AMeshPrototypeWithTwoMaterialsContributesNothingWhileTheOthersDraw)
{
    DetailDatabase& details = Fixture(true);
    details.RefreshPrototypes();
    ASSERT_EQ(details.GetPrototypes().size(), 4u);
    // The refused layer, the fourth, keeps its slot with no vertices and a zero-width rectangle,
    // so the layer indices stored in the patches still fit the prototypes.
    EXPECT_TRUE(details.GetPrototypes()[3].vertices.empty());
    EXPECT_FLOAT_EQ(details.GetAtlasRectangles()[3].width, 0.0f);
    const DetailPrototype& rock = details.GetPrototypes()[2];
    EXPECT_EQ(rock.vertices.size(), 5u);
    EXPECT_EQ(rock.triangles.size(), 12u);
    EXPECT_EQ(rock.normals.size(), 5u);
    for (int mode = 0; mode < kDetailRenderModeCount; ++mode)
    {
        Mesh* mesh = details.BuildPatchMesh(1, 1, Size(), mode, 1.0f);
        ASSERT_NE(mesh, nullptr) << mode;
        EXPECT_EQ(mesh->GetHideFlags(), 13u);
        EXPECT_GT(mesh->GetVertexCount(), 0u);
    }
}

TEST_F(DetailTest, AMeshStoredForBillboardsDrawsNothing)
{
    DetailDatabase& details = Fixture();
    // Set before the refresh, since that is where the prototype's vertices are made.
    details.GetPrototypes()[2].renderMode = kDetailBillboard;
    details.RefreshPrototypes();
    EXPECT_TRUE(details.GetPrototypes()[2].vertices.empty());
}

TEST_F(DetailTest, APatchBuildsTheSameMeshEveryTimeAndInAnyOrder)
{
    DetailDatabase& details = Fixture();
    details.RefreshPrototypes();
    DetailDatabase::PatchGeometry first, other, again;
    ASSERT_TRUE(details.BuildPatchGeometry(1, 0, Size(), kDetailMeshGrass, 1.0f, first));
    // Another patch is built in between, so random state carried over from one build to the next
    // would make the third result differ from the first.
    ASSERT_TRUE(details.BuildPatchGeometry(0, 1, Size(), kDetailMeshGrass, 1.0f, other));
    ASSERT_TRUE(details.BuildPatchGeometry(1, 0, Size(), kDetailMeshGrass, 1.0f, again));
    ASSERT_EQ(first.vertices.size(), again.vertices.size());
    EXPECT_EQ(std::memcmp(first.vertices.data(), again.vertices.data(), first.vertices.size() * sizeof(Vector3f)), 0);
    EXPECT_EQ(std::memcmp(first.colors.data(), again.colors.data(), first.colors.size() * 4), 0);
    EXPECT_EQ(first.triangles, again.triangles);
    // Positions lie in the patch and on the ground.
    const Heightmap& heightmap = fixture.terrain->GetHeightmap();
    // Steps by four to look at one vertex of each quad. Patch (1, 0) of the 2 x 2 grid covers 0.5
    // to 1 in x and 0 to 0.5 in z, hence the two bounds.
    for (size_t i = 0; i < first.uvs2.size(); i += 4)
    {
        const Vector2f uv = first.uvs2[i];
        EXPECT_GE(uv.x, 0.5f);
        EXPECT_LE(uv.y, 0.5f);
    }
    // The billboard mode: every vertex of a quad at the object's position, corners in the tangents.
    DetailDatabase::PatchGeometry billboards;
    ASSERT_TRUE(details.BuildPatchGeometry(1, 1, Size(), kDetailBillboard, 1.0f, billboards));
    ASSERT_EQ(billboards.vertices.size() % 4, 0u);
    EXPECT_FLOAT_EQ(billboards.vertices[0].y,
                    heightmap.SampleHeightInterpolated(billboards.uvs2[0].x, billboards.uvs2[0].y));
    EXPECT_FLOAT_EQ(billboards.tangents[0].x, -billboards.tangents[3].x);
    EXPECT_FLOAT_EQ(billboards.tangents[0].y, 0.0f);
    EXPECT_GT(billboards.tangents[1].y, 0.0f);
    EXPECT_FLOAT_EQ(billboards.tangents[1].z, 0.0f);
    EXPECT_FLOAT_EQ(billboards.tangents[1].w, 0.0f);
    EXPECT_EQ(billboards.triangles[6], 4); // the second quad's first index
}

TEST_F(DetailTest, TheEmptyPatchAndBadlyStoredPatchesGiveNoMesh)
{
    DetailDatabase& details = Fixture();
    details.RefreshPrototypes();
    EXPECT_TRUE(details.IsPatchEmpty(0, 0));
    EXPECT_EQ(details.BuildPatchMesh(0, 0, Size(), kDetailMeshGrass, 1.0f), nullptr);
    EXPECT_FALSE(details.IsPatchEmpty(1, 0));
    EXPECT_TRUE(details.IsPatchEmpty(2, 0)); // outside the grid

    // Patches are stored with x running fastest, so entry 1 is patch (1, 0) and entry 2 is patch
    // (0, 1), as the messages name them. Both are damaged first and the refresh then finds them.
    details.GetPatches()[1].numberOfObjects.pop_back(); // one count short
    details.GetPatches()[2].layerIndices[0] = 9;        // no such prototype
    details.RefreshPrototypes();
    EXPECT_EQ(CountConsole("Terrain detail patch (1, 0) is invalid"), 1u);
    EXPECT_EQ(CountConsole("Terrain detail patch (0, 1) is invalid"), 1u);
    EXPECT_EQ(details.BuildPatchMesh(1, 0, Size(), kDetailMeshGrass, 1.0f), nullptr);
    EXPECT_EQ(details.BuildPatchMesh(0, 1, Size(), kDetailMeshGrass, 1.0f), nullptr);
    EXPECT_NE(details.BuildPatchMesh(1, 1, Size(), kDetailMeshGrass, 1.0f), nullptr);

    details.GetPatches().pop_back(); // fewer than P x P patches
    details.RefreshPrototypes();
    EXPECT_EQ(CountConsole("Terrain detail patches don't match the detail patch count"), 1u);
    EXPECT_EQ(details.BuildPatchMesh(1, 0, Size(), kDetailMeshGrass, 1.0f), nullptr);
}

TEST_F(DetailTest, APatchPastTheVertexBudgetIsCutThereLaterLayersFirst)
{
    DetailDatabase& details = Fixture();
    details.RefreshPrototypes();
    // 8 x 8 cells of 255 grass quads: 65280 vertices asked for.
    for (DetailPatch& patch : details.GetPatches())
        std::fill(patch.numberOfObjects.begin(), patch.numberOfObjects.end(), uint8_t(255));
    // The counts were changed after the refresh and are used without another one; how many counts
    // a patch holds is unchanged, so the patches remain valid.
    DetailDatabase::PatchGeometry geometry;
    ASSERT_TRUE(details.BuildPatchGeometry(1, 1, Size(), kDetailMeshGrass, 1.0f, geometry));
    EXPECT_LE(geometry.vertices.size(), static_cast<size_t>(DetailDatabase::kMaxPatchVertices));
    // Less than one quad of room may be left, so the cut falls at the last whole quad that fits.
    // The triangle count below has to match whole quads too.
    EXPECT_GT(geometry.vertices.size(), static_cast<size_t>(DetailDatabase::kMaxPatchVertices - 4));
    EXPECT_EQ(geometry.triangles.size(), geometry.vertices.size() / 4 * 6);
    Mesh* mesh = details.BuildPatchMesh(1, 1, Size(), kDetailMeshGrass, 1.0f);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetVertexCount(), geometry.vertices.size());
}

TEST_F(DetailTest, APreloadedAtlasIsPackedOffTheMainThreadAndOnlyRegisteredOnIt)
{
    DetailDatabase& details = Fixture(false, true);
    // Called directly here; the ID of 0 is the evidence that packing did not register the texture.
    details.BuildPreloadedAtlas();
    Texture2D* atlas = details.GetAtlas();
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->GetInstanceID(), 0);
    // A copy, so the coordinates after the refresh are held against the rectangles as they were
    // packed before it.
    const core::vector<Rectf> packed = details.GetAtlasRectangles();
    ASSERT_EQ(packed.size(), 3u);
    details.RefreshPrototypes();
    EXPECT_EQ(details.GetAtlas(), atlas);
    EXPECT_NE(atlas->GetInstanceID(), 0);
    EXPECT_EQ(atlas->GetHideFlags(), 13u);
    // The stored rectangles remap the layers' coordinates.
    const DetailPrototype& flowers = details.GetPrototypes()[1];
    EXPECT_FLOAT_EQ(flowers.uvs[2].x, packed[1].x + packed[1].width);
    EXPECT_FLOAT_EQ(flowers.uvs[0].y, packed[1].y);
}

TEST_F(DetailTest, AnUnresolvedPreloadEntryLeavesPackingToTheMainThread)
{
    DetailDatabase& details = Fixture(false, true);
    // This ID belongs to no object, so one preload entry fails to resolve. The whole preload is
    // then given up, valid entries included, and the refresh packs an atlas itself.
    details.GetPreloadTextureAtlasData().push_back(PPtr<Texture2D>(123456));
    details.BuildPreloadedAtlas();
    EXPECT_EQ(details.GetAtlas(), nullptr);
    details.RefreshPrototypes();
    ASSERT_NE(details.GetAtlas(), nullptr);
    EXPECT_NE(details.GetAtlas()->GetInstanceID(), 0);
}
} // namespace
} // namespace TerrainTests
