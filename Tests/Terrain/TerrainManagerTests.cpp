// The terrain manager's camera records, its terrain list, height sampling (also through the navigation height
// query) and the refusal while steering jobs read terrains; the detail renderer's patch choice, caching and
// shaders.
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Core/Scene/ComponentRules.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Navigation/HeightMeshQuery.h"
#include "Runtime/Terrain/DetailRenderer.h"
#include "Runtime/Terrain/SplatMaterialSet.h"
#include "Tests/Navigation/NavigationTestSupport.h"
#include "Tests/Terrain/TerrainRenderingSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace TerrainTests;

namespace
{
// Puts the given pass text into the single Pass of a minimal shader. Fallback Off keeps a shader
// whose pass cannot run from being replaced by another one, so it really counts as unsupported.
std::string DetailShader(const char* name, const char* pass = "")
{
    return std::string("Shader \"") + name +
           "\" { Properties { _MainTex (\"m\", 2D) = \"white\" {} } SubShader { Pass { " + pass + " } } Fallback Off }";
}
} // namespace

// Adds nothing to the shared rendering fixture; the manager, cameras and helpers come from it, and
// the navigation height query test at the end uses it too.
class TerrainManagerTest : public TerrainRenderingTest
{
};

TEST_F(TerrainManagerTest, ClassInitialisationPublishesTheManagerAndFillsItsSeam)
{
    EXPECT_EQ(GetITerrainManager(), manager);
    EXPECT_TRUE(IsSeamFilledByProduction("SetITerrainManager"));
}

TEST_F(TerrainManagerTest, ACameraWhoseMaskExcludesTheTerrainLayerGetsNoRecordAndDrawsNothing)
{
    TerrainEntry& entry = AddEntry(MakeTerrain(HeightsOnly(1)));
    entry.gameObject->SetLayer(4);
    Camera* blind = MakeCamera(Vector3f(30.0f, 50.0f, -30.0f), 30.0f);
    // Clears bit 4 alone, so the camera still accepts every other layer and only the terrain's own
    // layer can be the reason for the missing record.
    blind->StoreLayerMask(~(1u << 4));
    Cull(blind);
    EXPECT_TRUE(entry.cameraRenderers.empty());
    EXPECT_EQ(blind->GetIntermediateRenderers().GetCount(), 0);
    // The manager's own check, when the cull is asked with a mask that does hold the layer.
    GetRenderManager().SetActiveCamera(blind);
    manager->CullTerrains(~0u);
    EXPECT_TRUE(entry.cameraRenderers.empty());
    EXPECT_EQ(blind->GetIntermediateRenderers().GetCount(), 0);

    // Placed exactly like the blind camera, so the mask is the only difference that can explain
    // the record and renderers it gets.
    Camera* seeing = MakeCamera(Vector3f(30.0f, 50.0f, -30.0f), 30.0f);
    Cull(seeing);
    ASSERT_EQ(entry.cameraRenderers.size(), 1u);
    EXPECT_EQ(entry.cameraRenderers[0].cameraInstanceID, seeing->GetInstanceID());
    EXPECT_FALSE(NodeRenderers(seeing).empty());
    // The patch renderers must carry the layer of the terrain's game object, 4, or later layer
    // tests would judge them by the wrong layer.
    for (QuadTreeNodeRenderer* node : NodeRenderers(seeing))
        EXPECT_EQ(node->GetLayer(), 4);
}

TEST_F(TerrainManagerTest, MovingTheTerrainDestroysItsCameraRecordsAndTheNextCullRebuildsThemThere)
{
    TerrainEntry& entry = AddEntry(MakeTerrain(HeightsOnly(1)));
    Camera* first = MakeCamera(Vector3f(30.0f, 50.0f, -30.0f), 30.0f);
    Camera* second = MakeCamera(Vector3f(0.0f, 80.0f, -60.0f), 30.0f);
    Cull(first);
    Cull(second);
    ASSERT_EQ(entry.cameraRenderers.size(), 2u);
    const Vector3f moved(10.0f, 2.0f, 5.0f);
    entry.gameObject->GetTransformPtr()->SetPosition(moved);
    // Only the first camera culls after the move. A count of one therefore shows that the move
    // dropped both records, the second camera's included, and that a record is rebuilt only for a
    // camera that culls.
    Cull(first);
    ASSERT_EQ(entry.cameraRenderers.size(), 1u);
    EXPECT_EQ(entry.cameraRenderers[0].cameraInstanceID, first->GetInstanceID());
    // The rebuilt tree must hold the new position, because a tree kept from before the move would
    // still place its patches at the old one.
    const Vector3f& at = entry.cameraRenderers[0].patchTree->GetTerrainPosition();
    EXPECT_EQ(at.x, moved.x);
    EXPECT_EQ(at.y, moved.y);
    EXPECT_EQ(at.z, moved.z);
    EXPECT_EQ(entry.cachedPosition.x, moved.x);
}

TEST_F(TerrainManagerTest, RenderFlagsOfExactlyOneDrawEveryPatchWithTheSplatMaterials)
{
    TerrainFixtureOptions options = HeightsOnly(2);
    options.splatLayers = 6; // two passes
    TerrainEntry& entry = AddEntry(MakeTerrain(options));
    // With a base map distance of zero no patch is near enough for the splat materials by
    // distance, so where they do appear the render flags alone have chosen them.
    entry.baseMapDistance = 0.0f;
    Camera* camera = MakeCamera(Vector3f(64.0f, 200.0f, -100.0f), 40.0f);
    const struct
    {
        int flags;
        bool splat;
    } cases[] = {{kTerrainDrawHeightmap, true}, {kTerrainDrawAll, false}, {kTerrainDrawHeightmap | 4, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.flags);
        entry.renderFlags = c.flags;
        NextFrame();
        Cull(camera);
        TerrainPatchTree* tree = Tree(entry, camera);
        ASSERT_NE(tree, nullptr);
        const std::vector<TerrainPatch*> drawn = Drawn(*tree);
        int passes = 0;
        Material* const* splat = tree->GetSplatMaterials()->GetPassMaterials(nullptr, passes);
        Material* baseMap = tree->GetSplatMaterials()->GetBaseMapMaterial(nullptr);
        ASSERT_EQ(passes, 2);
        const std::vector<QuadTreeNodeRenderer*> nodes = NodeRenderers(camera);
        // Each drawn patch gets one renderer per splat pass, or a single one for the base map: 10
        // drawn patches give 20 nodes with splats and 10 without.
        EXPECT_EQ(nodes.size(), drawn.size() * (c.splat ? 2u : 1u));
        for (QuadTreeNodeRenderer* node : nodes)
        {
            const int material = node->GetMaterial(0).GetInstanceID();
            if (c.splat)
            {
                // The two passes may come in any order, so a node passes with either splat
                // material; the node count above is what shows that neither pass is left out for
                // lack of renderers.
                EXPECT_TRUE(material == splat[0]->GetInstanceID() || material == splat[1]->GetInstanceID());
            }
            else
            {
                EXPECT_EQ(material, baseMap->GetInstanceID());
            }
        }
    }
}

TEST_F(TerrainManagerTest, AddingAListedEntryMakesItActiveOnceAndRemovingTheActiveEntryLeavesNone)
{
    TerrainData* terrain = MakeTerrain(HeightsOnly(1));
    // Both entries share one terrain data object, so the list has to tell them apart by entry and
    // not by the data they show.
    TerrainEntry& a = AddEntry(terrain);
    TerrainEntry& b = AddEntry(terrain);
    EXPECT_EQ(manager->GetActiveTerrain(), &b);
    // Adding a listed entry again only changes which one is active: the list stays at two, with no
    // second copy of a.
    manager->AddTerrain(&a);
    EXPECT_EQ(manager->GetActiveTerrain(), &a);
    ASSERT_EQ(manager->GetActiveTerrainList().size(), 2u);
    EXPECT_EQ(manager->GetActiveTerrainList()[0], &a);
    manager->RemoveTerrain(&a);
    // Removing the active entry does not promote b, although b is still listed, so callers must be
    // ready for a null active terrain.
    EXPECT_EQ(manager->GetActiveTerrain(), nullptr);
    ASSERT_EQ(manager->GetActiveTerrainList().size(), 1u);
    manager->RemoveTerrain(&b);
    // The second removal finds nothing to remove and must leave the empty list as it is.
    manager->RemoveTerrain(&b);
    EXPECT_TRUE(manager->GetActiveTerrainList().empty());
}

TEST_F(TerrainManagerTest, ARecordUnusedForMoreThanAHundredFramesIsDestroyed)
{
    TerrainEntry& entry = AddEntry(MakeTerrain(HeightsOnly(1)));
    Camera* stopped = MakeCamera(Vector3f(30.0f, 50.0f, -30.0f), 30.0f);
    Camera* running = MakeCamera(Vector3f(0.0f, 60.0f, -40.0f), 30.0f);
    Cull(stopped);
    // Only the running camera culls here, and its culls are what age out the other record. After
    // the loop the stopped camera's record is exactly 100 frames old, which is not more than 100;
    // the one further frame below makes it 101 and it goes.
    for (int frame = 1; frame <= 100; ++frame)
    {
        NextFrame();
        Cull(running);
    }
    EXPECT_EQ(entry.cameraRenderers.size(), 2u); // 100 frames back: kept
    NextFrame();
    Cull(running);
    ASSERT_EQ(entry.cameraRenderers.size(), 1u);
    EXPECT_EQ(entry.cameraRenderers[0].cameraInstanceID, running->GetInstanceID());
}

// Records are keyed by the camera's instance ID: a destroyed camera's record goes at the next cull, and a new
// camera never inherits it.
TEST_F(TerrainManagerTest, ADestroyedCamerasRecordGoesAtTheNextCullAndANewCameraGetsItsOwn)
{
    TerrainEntry& entry = AddEntry(MakeTerrain(HeightsOnly(1)));
    Camera* gone = MakeCamera(Vector3f(30.0f, 50.0f, -30.0f), 30.0f);
    Cull(gone);
    ASSERT_EQ(entry.cameraRenderers.size(), 1u);
    TerrainPatchTree* oldTree = entry.cameraRenderers[0].patchTree;
    gone->GetIntermediateRenderers().Resize(0);
    DestroyGameObjectHierarchy(*gone->GetGameObjectPtr());
    // The new camera stands where the old one stood, so nothing but its instance ID tells the two
    // apart.
    Camera* fresh = MakeCamera(Vector3f(30.0f, 50.0f, -30.0f), 30.0f);
    NextFrame();
    Cull(fresh);
    // Only one frame has passed, far below the age limit of 100, so the old record went because
    // its camera no longer exists and not because it was unused.
    ASSERT_EQ(entry.cameraRenderers.size(), 1u);
    EXPECT_EQ(entry.cameraRenderers[0].cameraInstanceID, fresh->GetInstanceID());
    (void)oldTree;
}

TEST_F(TerrainManagerTest, AHeightmapThatFailedItsSizeCheckGetsNoPatchTreeOrRenderers)
{
    TerrainData* terrain = MakeTerrain(HeightsOnly(1));
    // Dropping one entry leaves the precomputed errors one short of what the heightmap's size
    // calls for, which is enough for Validate to fail while the heights themselves stay intact.
    terrain->GetHeightmap().GetPrecomputedError().pop_back();
    ASSERT_FALSE(terrain->GetHeightmap().Validate());
    TerrainEntry& entry = AddEntry(terrain);
    Camera* camera = MakeCamera(Vector3f(30.0f, 50.0f, -30.0f), 30.0f);
    Cull(camera);
    EXPECT_TRUE(entry.cameraRenderers.empty());
    EXPECT_EQ(camera->GetIntermediateRenderers().GetCount(), 0);
    // A patch tree made anyway holds no patches and draws nothing.
    TerrainPatchTree tree(terrain, Vector3f(0.0f, 0.0f, 0.0f), -1);
    EXPECT_FALSE(tree.HasPatches());
    // Level selection, neighbour splitting and rendering each have to cope with a tree of no
    // patches; the renderer count of zero afterwards shows that Render added nothing.
    tree.SelectLevels(*camera, 0, 5.0f, 100.0f);
    tree.ForceSplitForNeighbours();
    tree.Render(*camera, 0, false, nullptr);
    EXPECT_EQ(camera->GetIntermediateRenderers().GetCount(), 0);
}

TEST_F(TerrainManagerTest, SampledHeightsFollowTheHeightmapAndOutsideOrNonFiniteAnswersFalseUntouched)
{
    TerrainData* terrain = MakeTerrain(HeightsOnly(1)); // 33 x 33, scale (2, 20, 2)
    const Vector3f position(100.0f, 5.0f, -20.0f);
    const Heightmap& heightmap = terrain->GetHeightmap();
    float height = 0.0f;
    // The point lies exactly on sample (7, 9): x is 114, and (114 - 100) / 2 = 7; z is -2, and (-2
    // + 20) / 2 = 9. No blending between samples is involved, so the result is the stored height
    // plus the terrain's y of 5.
    ASSERT_TRUE(manager->SampleTerrainHeight(terrain, position,
                                             Vector3f(100.0f + 2.0f * 7.0f, 0.0f, -20.0f + 2.0f * 9.0f), height));
    EXPECT_NEAR(height, 5.0f + heightmap.SampleHeight(7, 9), 1e-4f);
    // The last sample is 32, at 100 + 64 = 164 and -20 + 64 = 44. The far border counts as inside,
    // so the query must not read a sample 33 when it interpolates there.
    ASSERT_TRUE(manager->SampleTerrainHeight(terrain, position, Vector3f(164.0f, 0.0f, 44.0f), height)); // far corner
    EXPECT_NEAR(height, 5.0f + heightmap.SampleHeight(32, 32), 1e-4f);

    // The first four points are 0.1 beyond one border each, with the other coordinate inside. The
    // last is not a number: every ordered comparison with it is false, so a check that only asks
    // whether a coordinate is below or above the range would let it through.
    const Vector3f outside[] = {Vector3f(99.9f, 0.0f, 0.0f), Vector3f(164.1f, 0.0f, 0.0f),
                                Vector3f(120.0f, 0.0f, -20.1f), Vector3f(120.0f, 0.0f, 44.1f),
                                Vector3f(std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f)};
    for (const Vector3f& point : outside)
    {
        float untouched = 123.0f;
        EXPECT_FALSE(manager->SampleTerrainHeight(terrain, position, point, untouched));
        EXPECT_EQ(untouched, 123.0f);
    }
    float untouched = 123.0f;
    EXPECT_FALSE(
        manager->SampleTerrainHeight(manager->GetActiveTerrain() ? nullptr : nullptr, position, position, untouched));
    // An object of another class must be refused by its type before anything is read from it as
    // terrain data.
    GameObject* notTerrain = MakeGameObjectFromCode("Not a terrain");
    EXPECT_FALSE(manager->SampleTerrainHeight(notTerrain, position, position, untouched));
    // A zero scale divides by zero: the non-finite coordinate counts as outside.
    terrain->GetHeightmap().SetHeights(33, 33, 1, Vector3f(0.0f, 20.0f, 0.0f), heightmap.GetHeights());
    // The point equals the terrain's position, so the offset is zero and zero over a zero scale is
    // not a number, even though the point would be the first sample at any other scale.
    EXPECT_FALSE(manager->SampleTerrainHeight(terrain, position, position, untouched));
    EXPECT_EQ(untouched, 123.0f);
    const Vector3f size = manager->GetTerrainSize(terrain->GetHeightmap());
    EXPECT_EQ(size.y, 20.0f);
}

TEST_F(TerrainManagerTest, WhileSteeringJobsReadTerrainsChangesAndRemovalsAreRefused)
{
    TerrainEntry& entry = AddEntry(MakeTerrain(HeightsOnly(1)));
    Camera* camera = MakeCamera(Vector3f(30.0f, 50.0f, -30.0f), 30.0f);
    Cull(camera);
    // Read only in the NDEBUG part below, hence the attribute that silences the warning in debug
    // builds.
    [[maybe_unused]] TerrainPatchTree* tree = Tree(entry, camera);
    SetTerrainsReadByJobs(true);
    // In a debug build the statement runs in a child process that must die; with NDEBUG it runs
    // right here and must simply do nothing. Either way the entry has to be listed still, which
    // the next check confirms.
    EXPECT_DEBUG_DEATH(manager->RemoveTerrain(&entry), "");
    EXPECT_EQ(manager->GetActiveTerrainList().size(), 1u);
#ifdef NDEBUG
    entry.pendingChanges = kTerrainHeightsChanged;
    NextFrame();
    Cull(camera);
    EXPECT_EQ(entry.pendingChanges, kTerrainHeightsChanged); // waits for a cull without steering jobs
    // The same tree pointer shows that the refused cull neither applied the change nor rebuilt the
    // record.
    EXPECT_EQ(Tree(entry, camera), tree);
    // At least two reports: one from the refused removal above, which runs in this process when
    // NDEBUG is set, and one from the cull with a change pending.
    EXPECT_GE(CountConsole("Terrain data cannot change while navigation steering jobs read it"), 2u);
#endif
    SetTerrainsReadByJobs(false);
    entry.pendingChanges = kTerrainHeightsChanged;
    Cull(camera);
    // The change was held back and not lost: the first cull after the jobs are done takes it up
    // and clears the flags.
    EXPECT_EQ(entry.pendingChanges, 0);
}

// --- Details -------------------------------------------------------------------------------------------------

class TerrainDetailTest : public TerrainRenderingTest
{
  protected:
    void MakeDetailShaders(bool billboardSupported = true)
    {
        if (!billboardSupported)
        {
            // What cannot run on the device draws with the error shader and counts as unsupported.
            assets.MakeErrorShader(RuntimeShaderTests::ReadBuiltinShader("Internal-ErrorShader.shader"));
            // The billboard pass uses BlendOp Max, which needs this capability. It is cleared
            // before the shaders are made, and the other two have empty passes, so only the
            // billboard one becomes unsupported.
            GetGraphicsCaps().hasBlendMinMax = false;
        }
        const std::string billboard = DetailShader("Hidden/TerrainEngine/Details/BillboardWavingDoublePass",
                                                   billboardSupported ? "" : "BlendOp Max");
        // The names have to match the ones DetailRenderer looks up, or its materials fall back to
        // Diffuse, as the test without these shaders shows.
        assets.MakeShader(billboard);
        assets.MakeShader(DetailShader("Hidden/TerrainEngine/Details/Vertexlit"));
        assets.MakeShader(DetailShader("Hidden/TerrainEngine/Details/WavingDoublePass"));
    }
    // 33 x 33 samples, 64 units a side, 8 x 8 detail patches of 8 units.
    TerrainData* MakeDetailTerrain()
    {
        TerrainFixtureOptions options;
        options.levels = 1;
        options.splatLayers = 1;
        // 8 patches of 4 samples make 32 detail cells a side, each 2 units wide. The tests count
        // on the 8 when they compute a patch key as x + z * 8, which runs from 0 to 63.
        options.detailPatchCount = 8;
        options.detailPatchSamples = 4;
        options.treePrototypes = 0;
        options.trees = 0;
        return MakeTerrain(options);
    }
    // Counts records over all modes, including those whose mesh is null, so a patch that was
    // visited but grew nothing in a mode still counts.
    static int Built(const DetailRenderer& details)
    {
        int count = 0;
        for (int mode = 0; mode < DetailRenderer::kModeCount; ++mode)
            count += static_cast<int>(details.GetPatches(mode).size());
        return count;
    }
};

TEST_F(TerrainDetailTest, DensityAboveOneDrawsAsOneAndADensityChangeLeavesBuiltPatches)
{
    MakeDetailShaders();
    TerrainData* terrain = MakeDetailTerrain();
    Camera* camera = MakeCamera(Vector3f(32.0f, 30.0f, -10.0f), 30.0f);
    // Render is called directly here and not through a cull, so the test sets the active camera
    // itself.
    GetRenderManager().SetActiveCamera(camera);
    DetailRenderer dense(terrain, Vector3f(0.0f, 0.0f, 0.0f), -1);
    DetailRenderer one(terrain, Vector3f(0.0f, 0.0f, 0.0f), -1);
    dense.Render(*camera, 500.0f, 0, 7.0f, false);
    one.Render(*camera, 500.0f, 0, 1.0f, false);
    ASSERT_GT(Built(one), 0);
    for (int mode = 0; mode < DetailRenderer::kModeCount; ++mode)
    {
        // Equal sizes, together with the lookup of each key below, prove that both renderers hold
        // the same patches; the lookup throws if a key is missing.
        ASSERT_EQ(dense.GetPatches(mode).size(), one.GetPatches(mode).size());
        for (const auto& [key, record] : one.GetPatches(mode))
        {
            const DetailRenderer::PatchRecord& other = dense.GetPatches(mode).at(key);
            ASSERT_EQ(record.mesh == nullptr, other.mesh == nullptr);
            if (record.mesh != nullptr)
            {
                EXPECT_EQ(record.mesh->GetVertexCount(), other.mesh->GetVertexCount());
            }
        }
    }
    // Thinner afterwards: the built meshes stay as they were.
    std::map<int, Mesh*> meshes;
    std::map<int, uint32_t> counts;
    for (const auto& [key, record] : one.GetPatches(1))
    {
        meshes[key] = record.mesh;
        counts[key] = record.mesh != nullptr ? record.mesh->GetVertexCount() : 0;
    }
    one.Render(*camera, 500.0f, 0, 0.1f, false);
    // The pointer alone would not notice a mesh refilled in place, so the vertex count is compared
    // as well. A null mesh is recorded with a count of 0.
    for (const auto& [key, record] : one.GetPatches(1))
    {
        EXPECT_EQ(record.mesh, meshes[key]);
        EXPECT_EQ(record.mesh != nullptr ? record.mesh->GetVertexCount() : 0, counts[key]);
    }
    // The camera still holds renderers that draw with the materials of the two local detail
    // renderers, so they are dropped before those go out of scope.
    camera->GetIntermediateRenderers().Resize(0);
}

TEST_F(TerrainDetailTest, ADetailDistanceOfZeroOrBelowDrawsNoDetails)
{
    MakeDetailShaders();
    TerrainEntry& entry = AddEntry(MakeDetailTerrain());
    Camera* camera = MakeCamera(Vector3f(32.0f, 30.0f, -10.0f), 30.0f);
    // The last distance is above zero but far too short to reach the terrain; it too must build no
    // patches, not merely draw none.
    for (float distance : {0.0f, -5.0f, 0.001f})
    {
        entry.detailDistance = distance;
        NextFrame();
        Cull(camera);
        EXPECT_TRUE(MeshRenderers(camera).empty());
        ASSERT_EQ(entry.cameraRenderers.size(), 1u);
        EXPECT_EQ(Built(*entry.cameraRenderers[0].detailRenderer), 0);
    }
    entry.detailDistance = 200.0f;
    // No new frame is started: the raised distance must take effect at the very next cull, with
    // the same camera record.
    Cull(camera);
    EXPECT_FALSE(MeshRenderers(camera).empty());
    for (MeshIntermediateRenderer* renderer : MeshRenderers(camera))
    {
        ASSERT_NE(renderer->GetPropertyBlock(), nullptr);
        EXPECT_FALSE(renderer->CastsShadows());
        EXPECT_TRUE(renderer->ReceivesShadows());
    }
}

TEST_F(TerrainDetailTest, ACameraFarOutsideClampsTheRangeToTheBorderPatchesAndSeesNone)
{
    MakeDetailShaders();
    TerrainData* terrain = MakeDetailTerrain();
    // The yaw of 225 degrees turns the camera back towards the terrain, so the patch is unseen
    // because of its distance and not because the camera looks away.
    Camera* camera = MakeCamera(Vector3f(5000.0f, 30.0f, 5000.0f), 0.0f, 225.0f);
    GetRenderManager().SetActiveCamera(camera);
    DetailRenderer details(terrain, Vector3f(0.0f, 0.0f, 0.0f), -1);
    details.Render(*camera, 20.0f, 0, 1.0f, true);
    // Only the corner patch (7, 7) is visited and built; it is too far to be seen.
    for (int mode = 0; mode < DetailRenderer::kModeCount; ++mode)
        for (const auto& [key, record] : details.GetPatches(mode))
        {
            // A patch is 8 units wide, so x = 5000 falls in patch 625, which is clamped to 7; the
            // same goes for z. The only key is then 7 + 56 = 63.
            EXPECT_EQ(key, 7 + 7 * 8);
            EXPECT_FALSE(record.visible);
        }
    // Without this the loop above would also pass if nothing had been built at all.
    EXPECT_GT(Built(details), 0);
    EXPECT_EQ(camera->GetIntermediateRenderers().GetCount(), 0);
}

TEST_F(TerrainDetailTest, WithDiscardingOnWalkingAwayErasesAPatchAndWalkingBackRebuildsTheSameMesh)
{
    MakeDetailShaders();
    TerrainData* terrain = MakeDetailTerrain();
    Camera* camera = MakeCamera(Vector3f(62.0f, 10.0f, 62.0f), 30.0f, 225.0f);
    GetRenderManager().SetActiveCamera(camera);
    DetailRenderer details(terrain, Vector3f(0.0f, 0.0f, 0.0f), -1);
    constexpr int kCorner = 7 + 7 * 8;
    // Copies the corner patch's vertex bytes, because the mesh itself is gone after the walk away.
    // A missing record and a null mesh both give an empty result.
    auto meshBytes = [&](int mode) -> std::vector<uint8_t>
    {
        const auto& patches = details.GetPatches(mode);
        auto found = patches.find(kCorner);
        if (found == patches.end() || found->second.mesh == nullptr)
            return {};
        const VertexData& data = found->second.mesh->GetVertexData();
        return std::vector<uint8_t>(data.GetDataPtr(), data.GetDataPtr() + data.GetDataSize());
    };
    details.Render(*camera, 8.0f, 0, 1.0f, true);
    camera->GetIntermediateRenderers().Resize(0);
    int mode = -1;
    // Which mode the corner patch grows in depends on the fixture's details, so the first one with
    // a mesh there is used for the whole test.
    for (int m = 0; m < DetailRenderer::kModeCount && mode < 0; ++m)
        if (!meshBytes(m).empty())
            mode = m;
    ASSERT_GE(mode, 0) << "patch (7, 7) grows details";
    const std::vector<uint8_t> before = meshBytes(mode);

    // From inside patch (7, 7), which spans 56 to 64, the camera goes to patch (0, 0). At a detail
    // distance of 8 the corner is far out of range, and the final argument of true lets Render
    // erase its record.
    Place(camera, Vector3f(2.0f, 10.0f, 2.0f), 30.0f, 45.0f);
    details.Render(*camera, 8.0f, 0, 1.0f, true);
    camera->GetIntermediateRenderers().Resize(0);
    EXPECT_EQ(details.GetPatches(mode).count(kCorner), 0u);

    Place(camera, Vector3f(62.0f, 10.0f, 62.0f), 30.0f, 225.0f);
    details.Render(*camera, 8.0f, 0, 1.0f, true);
    camera->GetIntermediateRenderers().Resize(0);
    // The rebuilt mesh is a new object, so the contents are compared. Equal bytes require the
    // placement of details to depend on the patch and its data and not on when it is built.
    EXPECT_EQ(meshBytes(mode), before);
}

TEST_F(TerrainDetailTest, ADeviceWithoutTheBillboardShaderDrawsNoModeZeroButModesOneAndTwo)
{
    MakeDetailShaders(false);
    TerrainData* terrain = MakeDetailTerrain();
    Camera* camera = MakeCamera(Vector3f(32.0f, 30.0f, -10.0f), 30.0f);
    GetRenderManager().SetActiveCamera(camera);
    DetailRenderer details(terrain, Vector3f(0.0f, 0.0f, 0.0f), -1);
    // Checks the premise first: if the shader were supported after all, the checks below would say
    // nothing about unsupported devices.
    ASSERT_FALSE(details.GetMaterial(0)->GetShader()->IsSupported());
    details.Render(*camera, 500.0f, 0, 1.0f, false);
    // Mode 0 is skipped before building, so not even an empty record is made for it, while the
    // other modes go on as usual.
    EXPECT_TRUE(details.GetPatches(0).empty());
    EXPECT_FALSE(details.GetPatches(1).empty());
    EXPECT_FALSE(details.GetPatches(2).empty());
    int drawnModes[3] = {0, 0, 0};
    for (MeshIntermediateRenderer* renderer : MeshRenderers(camera))
        for (int mode = 0; mode < 3; ++mode)
            drawnModes[mode] += renderer->GetMaterial(0).GetInstanceID() == details.GetMaterial(mode)->GetInstanceID();
    EXPECT_EQ(drawnModes[0], 0);
    EXPECT_GT(drawnModes[1] + drawnModes[2], 0);
    // The shader was found and merely cannot run, so the report about missing shaders must not
    // appear.
    EXPECT_FALSE(Logged("Unable to find shaders used for the terrain engine"));
    camera->GetIntermediateRenderers().Resize(0);
}

TEST_F(TerrainDetailTest, MissingDetailShadersFallBackToDiffuseWithOneReport)
{
    TerrainData* terrain = MakeDetailTerrain();
    DetailRenderer details(terrain, Vector3f(0.0f, 0.0f, 0.0f), -1);
    for (int mode = 0; mode < DetailRenderer::kModeCount; ++mode)
    {
        ASSERT_NE(details.GetMaterial(mode), nullptr);
        EXPECT_STREQ(details.GetMaterial(mode)->GetShader()->GetName(), "Diffuse");
        // The fallback material must still be given the cutoff, the same in each mode.
        EXPECT_FLOAT_EQ(details.GetMaterial(mode)->GetFloat(Lumaquill::FastPropertyName::Make("_Cutoff")), 0.375f);
    }
    // All the modes lack their shader, yet the message is logged once per renderer and not once
    // per mode.
    EXPECT_EQ(CountConsole("Unable to find shaders used for the terrain engine. Please include "
                           "Nature/Terrain/Diffuse shader in Graphics settings."),
              1u);
}

// --- The navigation height query over the real manager ------------------------------------------------------

// Start-up's manager answers the navigation height query with the terrain's own heights.
TEST_F(TerrainManagerTest, TheNavigationHeightQueryReadsTerrainHeightsThroughTheManager)
{
    TerrainData* terrain = MakeTerrain(HeightsOnly(1)); // 64 x 20 x 64 at the origin
    NavMeshPtr mesh = MakeTestNavMesh();
    NavFixtureTile plain = TestTile(0, 0);
    // Without detail meshes the tile has no finer heights of its own to offer, so the terrain is
    // the source under test.
    plain.detailMeshes = false;
    const dtPolyRef first = AddTile(*mesh, plain);
    const HeightmapData heightmaps[] = {{Vector3f(0.0f, 0.0f, 0.0f), PPtr<Object>(terrain)}};
    HeightMeshQuery source;
    source.Init(heightmaps, 1, 0.25f);
    const dtMeshTile* tile = nullptr;
    const dtPolygon* poly = nullptr;
    // A polygon reference keeps the polygon's index in its low bits, so setting 3 in the tile's
    // first reference selects its polygon 3.
    mesh->resolveRef(first | 3, &tile, &poly);
    ASSERT_NE(poly, nullptr);
    float expected = 0.0f;
    ASSERT_TRUE(
        manager->SampleTerrainHeight(terrain, Vector3f(0.0f, 0.0f, 0.0f), Vector3f(3.0f, 0.0f, 3.0f), expected));
    // The query point is 0.1 above the terrain, so a query that just handed back the given y would
    // fail the comparison.
    const float pos[3] = {3.0f, expected + 0.1f, 3.0f};
    // A starting value far below the terrain's range of 0 to 20 shows up if the query reports
    // success without writing a height.
    float height = -100.0f;
    EXPECT_EQ(source.GetHeight(tile, poly, pos, &height), kStatusSuccess);
    EXPECT_FLOAT_EQ(height, expected);
}
