// The tree renderer over the recording device: which trees are meshes, leaves and single far billboards for a
// camera, the mesh-tree renderers and their property blocks, the culling lists, reloads, an empty renderer,
// the missing billboard shader, what destruction takes with it, and the imposter's atlas (redraw threshold,
// colour-space switch, pitch factors). One test prints the culling structure for several camera positions.

#include "Runtime/Camera/ForceSources.h"
#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/Graphics/ColorSpaceSetting.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Shaders/FastPropertyName.h"
#include "Runtime/Graphics/Shaders/PropertySheet.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyLookup.h"
#include "Runtime/Terrain/TerrainRecords.h"
#include "Runtime/Terrain/TreeBillboards.h"
#include "Runtime/Terrain/TreeBinaryTree.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Runtime/Terrain/TreeImposter.h"
#include "Runtime/Terrain/TreeImposterLayout.h"
#include "Runtime/Terrain/TreeRenderer.h"
#include "Tests/Terrain/TerrainRenderingSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace TerrainTests;

namespace
{
// The Dependency entry refers to the shader declared next by its name, so the two strings have to
// change together. MakeForest gives this shader to each material of the tree prefabs.
const char* const kTreeShader = "Shader \"Nature/Test Tree\" { Properties { _Color (\"c\", Color) = (1,1,1,1) "
                                "_Cutoff (\"a\", Float) = 0.5 } "
                                "Dependency \"BillboardShader\" = \"Hidden/Test Tree Rendertex\" "
                                "SubShader { Pass { } } }";
const char* const kTreeRendertexShader =
    "Shader \"Hidden/Test Tree Rendertex\" { Properties { _Color (\"c\", Color) = (1,1,1,1) } SubShader { Pass { } } }";
// MakeForest leaves this one out when billboardShader is false; the renderer then falls back to
// Diffuse for its billboard material and reports the missing shader.
const char* const kBillboardTreeShader = "Shader \"Hidden/TerrainEngine/BillboardTree\" { Properties { _MainTex "
                                         "(\"m\", 2D) = \"white\" {} } SubShader { Pass { } } }";

Lumaquill::FastPropertyName Name(const char* name)
{
    return Lumaquill::FastPropertyName::Make(name);
}

// Squared distance in the ground plane, height ignored, to be compared with squared limits. From
// (128, 40, 20) to a tree at (128, 0, 80) it gives 3600, which is 60 * 60, so a strict comparison
// does not count that tree as nearer than 60.
float HorizontalSqr(const Vector3f& a, const Vector3f& b)
{
    return (a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z);
}
} // namespace

// Builds a forest, a renderer over it and single frames for a camera. The order is MakeForest,
// MakeRenderer, Render, and only then the renderer's lists hold something to check. Edits to the
// tree instances go before MakeRenderer or are followed by ReloadTrees.
class TreeRendererTest : public TerrainRenderingTest
{
  protected:
    void SetUp() override
    {
        TerrainRenderingTest::SetUp();
        // The capabilities are global and one test switches render textures off, so they are set
        // afresh before each test.
        GetGraphicsCaps().hasRenderToTexture = true;
        SetActiveColorSpace(0);
    }
    void TearDown() override
    {
        // The renderer is destroyed before the base class takes anything down, because it was
        // built over the terrain's tree database and holds a material, meshes and a render
        // texture.
        renderer.reset();
        // Also covers a test that stopped at a failed ASSERT while linear colour was switched on;
        // the setting is global and would reach the next test.
        SetActiveColorSpace(0);
        TerrainRenderingTest::TearDown();
    }

    // A 256 m terrain with drawable tree prototypes (a trunk and crown mesh, two materials) and the trees
    // spread over it on the ground; the materials of a third slot repeat the leaves.
    TerrainData* MakeForest(int trees, int prototypes = 1, int materialSlots = 2, bool billboardShader = true)
    {
        // Made before the tree shader, so the name in its Dependency entry already exists when
        // that shader is made.
        assets.MakeShader(kTreeRendertexShader);
        Shader* tree = assets.MakeShader(kTreeShader);
        if (billboardShader)
            assets.MakeShader(kBillboardTreeShader);
        TerrainFixtureOptions options = HeightsOnly(3);
        options.treePrototypes = prototypes;
        options.trees = trees;
        options.treeMeshes = true;
        options.treesOnGround = true;
        TerrainFixture fixture = MakeTerrainFixture(options);
        fixture.terrain->GetHeightmap().Validate();
        Material* leaves = nullptr;
        // Each material among the fixture's objects gets the tree shader, and the last one found
        // stays in leaves. With several prototypes, that single material fills the third slot of
        // all of them.
        for (Object* object : fixture.objects)
            if (auto* material = dynamic_cast<Material*>(object))
            {
                material->SetShader(tree);
                leaves = material;
            }
        // Only the value 3 changes the slots; any other count leaves the fixture's two materials
        // per renderer as they are.
        if (materialSlots == 3)
            for (Object* object : fixture.objects)
                if (auto* meshRenderer = dynamic_cast<MeshRenderer*>(object))
                {
                    meshRenderer->SetMaterialCount(3);
                    meshRenderer->SetMaterialAt(2, PPtr<Material>(leaves));
                }
        // Has to come after the shader and slot changes: the runtime prototypes that the renderer
        // and the tests read, with their copies of the materials, are refreshed here from the
        // prefabs.
        fixture.terrain->GetTreeDatabase().RefreshPrototypes();
        return fixture.terrain;
    }
    // The terrain stands at the origin, so world positions equal positions on the terrain. The
    // renderer goes on reading the database it is given, so the terrain has to outlive it.
    TreeRenderer& MakeRenderer(TerrainData* terrain)
    {
        renderer = std::make_unique<TreeRenderer>(terrain->GetTreeDatabase(), Vector3f(0.0f, 0.0f, 0.0f), -1);
        return *renderer;
    }
    // The three floats are the billboard distance, the tree distance and the cross-fade length, in
    // metres and not squared.
    void Render(Camera* camera, float b, float t, float f)
    {
        // Drops the draws of the previous frame, so MeshRenderers(camera) counts what this call
        // adds and nothing older.
        camera->GetIntermediateRenderers().Resize(0);
        GetRenderManager().SetActiveCamera(camera);
        renderer->Render(*camera, {}, b, t, f, 0);
    }
    Vector3f World(const TreeInstance& tree) const
    {
        return TreeBinaryTree::TreeWorldPosition(tree, renderer->GetPosition(), renderer->GetTerrainSize());
    }
    // The expected answer by brute force: it walks all instances without the culling tree, so it
    // can check what the tree-based culling found. It returns instance indices, the same numbers
    // that GetMeshTrees lists. The comparison is strict, so a tree exactly at the limit is left
    // out.
    std::set<int> TreesNearerThan(const Vector3f& camera, float distanceSqr) const
    {
        std::set<int> found;
        const auto& instances = renderer->GetDatabase()->GetInstances();
        for (size_t i = 0; i < instances.size(); ++i)
            if (HorizontalSqr(World(instances[i]), camera) < distanceSqr)
                found.insert(static_cast<int>(i));
        return found;
    }
    // Turns an index list into a set so that the order in which the culling visited the trees does
    // not matter in a comparison.
    static std::set<int> AsSet(const core::vector<int>& list) { return std::set<int>(list.begin(), list.end()); }
    // The culling structure: node bounds and tree counts by depth, then this frame's lists.
    static std::string Describe(const TreeRenderer& r, const char* label)
    {
        std::ostringstream out;
        out << label << ":\n";
        // A depth-first walk with its own stack. The positive child is pushed last and therefore
        // printed first, directly below its split line.
        std::vector<std::pair<const TreeBinaryTree*, int>> stack = {{r.GetCullingTree(), 0}};
        int leaves = 0;
        while (!stack.empty())
        {
            auto [node, depth] = stack.back();
            stack.pop_back();
            // An empty renderer has a null root; the walk then ends at once with zero leaves.
            if (node == nullptr)
                continue;
            if (node->IsLeaf())
            {
                ++leaves;
                out << std::string(static_cast<size_t>(depth) * 2, ' ') << "leaf " << node->trees.size()
                    << " trees, centre (" << node->bounds.GetCenter().x << ", " << node->bounds.GetCenter().z
                    << "), state " << node->visibilityState << "\n";
            }
            else
            {
                // For a plane written as normal * p + distance = 0, the negated distance is the
                // position along the normal: normal (1, 0) with distance -128 prints "at 128".
                out << std::string(static_cast<size_t>(depth) * 2, ' ') << "split normal (" << node->planeNormal.x
                    << ", " << node->planeNormal.z << ") at " << -node->planeDistance << "\n";
                stack.push_back({node->negative.get(), depth + 1});
                stack.push_back({node->positive.get(), depth + 1});
            }
        }
        out << "  leaves " << leaves << ", visible leaves " << r.GetVisibleLeaves().size() << ", mesh trees "
            << r.GetMeshTrees().size() << ", far billboards " << r.GetFarBillboards().size() << "\n";
        if (!r.GetMeshTrees().empty())
        {
            // Two steps of indexing: the tree's instance index selects its range, and the range's
            // first selects the renderer. The first mesh tree needs at least one renderer here,
            // since a tree without any has first = -1.
            const auto& range = r.GetRendererRanges()[static_cast<size_t>(r.GetMeshTrees()[0])];
            const CustomPropertyBlock& block = r.GetMeshTreeRenderer(static_cast<size_t>(range.first))->GetProperties();
            out << "  first mesh tree's block:";
            // The block returns null for a property it does not hold, so just the values that were
            // set are printed.
            for (const char* name : {"_Scale", "_SquashPlaneNormal", "_Wind"})
                if (const float* v = block.GetVector(Name(name)))
                    out << " " << name << " (" << v[0] << ", " << v[1] << ", " << v[2] << ", " << v[3] << ")";
            if (const float* v = block.GetFloat(Name("_SquashAmount")))
                out << " _SquashAmount " << v[0];
            out << "\n";
        }
        if (const float* d = r.GetBillboardProperties().GetVector(Name("_TreeBillboardDistances")))
            out << "  billboard block: _TreeBillboardDistances " << d[0] << "\n";
        return out.str();
    }

    // Null until MakeRenderer runs. Render, World and TreesNearerThan read through it, so they
    // cannot be called earlier.
    std::unique_ptr<TreeRenderer> renderer;
};

TEST_F(TreeRendererTest, NearTreesAreMeshesFarOnesBillboardsInLeavesOrSingleFarthestFirst)
{
    MakeRenderer(MakeForest(3000));
    ASSERT_FALSE(renderer->IsEmpty());
    ASSERT_NE(renderer->GetCullingTree(), nullptr);
    Camera* camera = MakeCamera(Vector3f(128.0f, 40.0f, 20.0f), 20.0f, 0.0f);
    // Well past the tree distance of 200, so the far plane does not remove trees that the distance
    // checks below expect to find.
    camera->SetFarClipPlane(1000.0f);
    Render(camera, 50.0f, 200.0f, 10.0f);
    // The mesh distance is the billboard distance plus the cross-fade: 50 + 10 = 60. Trees stay
    // meshes through the fade and become billboards at its end.
    EXPECT_FLOAT_EQ(renderer->GetMeshDistanceSqr(), 60.0f * 60.0f);
    EXPECT_FLOAT_EQ(renderer->GetTreeDistanceSqr(), 200.0f * 200.0f);

    // Every tree within the mesh distance is a mesh tree, whatever the view (the camera's culling sees to that).
    const Vector3f eye = camera->GetPosition();
    EXPECT_EQ(AsSet(renderer->GetMeshTrees()), TreesNearerThan(eye, 60.0f * 60.0f));
    EXPECT_FALSE(renderer->GetMeshTrees().empty());
    // Single far billboards lie between the mesh and tree distances, farthest first; whole leaves lie past the
    // mesh distance.
    const auto& instances = renderer->GetDatabase()->GetInstances();
    const auto& far = renderer->GetFarBillboards();
    EXPECT_FALSE(far.empty());
    for (size_t i = 0; i < far.size(); ++i)
    {
        // The lower limit is inclusive here and exclusive for mesh trees, so a tree at exactly 60
        // m belongs to one group and not to both or neither.
        const float d = HorizontalSqr(World(instances[static_cast<size_t>(far[i])]), eye);
        EXPECT_GE(d, 60.0f * 60.0f);
        EXPECT_LT(d, 200.0f * 200.0f);
        if (i > 0)
        {
            // Equal distances are allowed, hence "less or equal"; the order of two trees at the
            // same distance is left open.
            EXPECT_LE(instances[static_cast<size_t>(far[i])].temporaryDistance,
                      instances[static_cast<size_t>(far[i - 1])].temporaryDistance);
        }
    }
    EXPECT_FALSE(renderer->GetVisibleLeaves().empty());
    for (TreeBinaryTree* leaf : renderer->GetVisibleLeaves())
    {
        // Measured to the leaf's box and not to its centre: a leaf is drawn whole only when even
        // its nearest edge lies past the mesh distance, so it cannot contain a mesh tree.
        EXPECT_GT(HorizontalDistanceSqr(eye, leaf->bounds), 60.0f * 60.0f);
        EXPECT_NE(leaf->billboardMesh, nullptr);
        EXPECT_EQ(leaf->visibilityState, 1);
    }
    // One billboard draw per visible leaf and one for the far mesh, with the billboard material and the
    // renderer's own block.
    const std::vector<MeshIntermediateRenderer*> draws = MeshRenderers(camera);
    // The extra draw is the far mesh. At most 3000 far trees give 12,000 vertices, which 16-bit
    // indices can address, so one mesh is enough here.
    EXPECT_EQ(draws.size(), renderer->GetVisibleLeaves().size() + 1);
    for (MeshIntermediateRenderer* draw : draws)
    {
        // Compared by address: the draws point at the renderer's block and hold no copy of their
        // own, so they must not be used after the renderer is gone.
        EXPECT_EQ(draw->GetPropertyBlock(), &renderer->GetBillboardProperties());
        EXPECT_EQ(draw->GetMaterial(0).GetInstanceID(), renderer->GetBillboardMaterial()->GetInstanceID());
    }
    ASSERT_EQ(renderer->GetFarBillboardMeshes().size(), 1u);
    // Each billboard is a quad with four vertices of its own.
    EXPECT_EQ(renderer->GetFarBillboardMeshes()[0]->GetVertexCount(), far.size() * 4);
    EXPECT_EQ(renderer->GetFarBillboardMeshes()[0]->GetHideFlags(), kTreeBillboardHideFlags);

    // Flying on: leaves no longer drawn whole lose their meshes, leaves drawn whole again keep theirs.
    const std::vector<TreeBinaryTree*> before(renderer->GetVisibleLeaves().begin(), renderer->GetVisibleLeaves().end());
    // The opposite edge of the 256 m terrain, looking back, so that the sets of near and far
    // leaves change.
    Place(camera, Vector3f(128.0f, 40.0f, 236.0f), 20.0f, 180.0f);
    Render(camera, 50.0f, 200.0f, 10.0f);
    const auto& after = renderer->GetVisibleLeaves();
    for (TreeBinaryTree* leaf : before)
    {
        const bool still = std::find(after.begin(), after.end(), leaf) != after.end();
        EXPECT_EQ(leaf->billboardMesh != nullptr, still);
        EXPECT_EQ(leaf->visibilityState, still ? 1 : 0);
    }
}

// The cross-fade is limited to the room between the billboard and tree distances and never goes
// below 0; the mesh distance is the smaller of those two distances plus the limited fade. With 50,
// 40, 10 there is no room, so the fade is 0 and the mesh distance 40.
TEST_F(TreeRendererTest, TheFrameDistancesFollowTheBillboardTreeAndCrossFadeSettings)
{
    MakeRenderer(MakeForest(400));
    Camera* camera = MakeCamera(Vector3f(128.0f, 40.0f, 128.0f), 30.0f);
    // Billboard distance 50 and tree distance 40: every tree within 40 is a mesh, and no billboard is drawn.
    Render(camera, 50.0f, 40.0f, 10.0f);
    EXPECT_FLOAT_EQ(renderer->GetCrossFadeLength(), 0.0f);
    EXPECT_FLOAT_EQ(renderer->GetMeshDistanceSqr(), 40.0f * 40.0f);
    EXPECT_EQ(AsSet(renderer->GetMeshTrees()), TreesNearerThan(camera->GetPosition(), 40.0f * 40.0f));
    EXPECT_TRUE(renderer->GetFarBillboards().empty());
    EXPECT_TRUE(renderer->GetVisibleLeaves().empty());
    // With the mesh distance equal to the tree distance, no band is left in which a billboard
    // could stand. Mesh trees do not show up here: they reach the camera through the culling
    // lists.
    EXPECT_TRUE(MeshRenderers(camera).empty());
    // 50, 55, 10: the cross-fade becomes 5 and the mesh distance 55; a negative cross-fade counts as 0.
    Render(camera, 50.0f, 55.0f, 10.0f);
    EXPECT_FLOAT_EQ(renderer->GetCrossFadeLength(), 5.0f);
    EXPECT_FLOAT_EQ(renderer->GetMeshDistanceSqr(), 55.0f * 55.0f);
    Render(camera, 50.0f, 55.0f, -3.0f);
    EXPECT_FLOAT_EQ(renderer->GetCrossFadeLength(), 0.0f);
    EXPECT_FLOAT_EQ(renderer->GetMeshDistanceSqr(), 50.0f * 50.0f);
}

TEST_F(TreeRendererTest, WithoutRenderTexturesTreesAreMeshesUpToTheBillboardDistanceAndNothingBeyond)
{
    // Switched off before the renderer is made, so that its imposter is invalid from the start.
    // The imposter object still exists and can be asked, unlike in an empty renderer, where the
    // pointer is null.
    GetGraphicsCaps().hasRenderToTexture = false;
    MakeRenderer(MakeForest(3000));
    ASSERT_FALSE(renderer->GetImposter()->IsValid());
    EXPECT_EQ(renderer->GetImposter()->GetTexture(), nullptr);
    EXPECT_TRUE(renderer->GetImposter()->GetStrips().empty());
    Camera* camera = MakeCamera(Vector3f(128.0f, 40.0f, 20.0f), 20.0f);
    Render(camera, 30.0f, 100.0f, 5.0f);
    // The limit is 30 and not 30 + 5: without an imposter there is no billboard to fade into, so
    // the cross-fade is not added.
    EXPECT_EQ(AsSet(renderer->GetMeshTrees()), TreesNearerThan(camera->GetPosition(), 30.0f * 30.0f));
    EXPECT_TRUE(renderer->GetFarBillboards().empty());
    EXPECT_TRUE(renderer->GetVisibleLeaves().empty());
    EXPECT_TRUE(MeshRenderers(camera).empty());

    // Render textures come back: the next frame makes a valid imposter and draws billboards again.
    GetGraphicsCaps().hasRenderToTexture = true;
    Render(camera, 30.0f, 100.0f, 5.0f);
    ASSERT_TRUE(renderer->GetImposter()->IsValid());
    // Passes when at least one of the two lists has entries; which one depends on how the leaves
    // lie around the camera.
    EXPECT_FALSE(renderer->GetFarBillboards().empty() && renderer->GetVisibleLeaves().empty());
}

TEST_F(TreeRendererTest, ThreeMaterialCopiesOverTwoSubmeshesGiveTwoRenderersPerTreeInTheCullingLists)
{
    TerrainData* terrain = MakeForest(64, 1, 3);
    ASSERT_EQ(terrain->GetTreeDatabase().GetRuntimePrototypes()[0].materials.size(), 3u);
    MakeRenderer(terrain);
    // The smaller of the two counts decides: three materials over a mesh with two submeshes give
    // two renderers per tree, and 64 trees give 128 scene nodes.
    for (const TreeRenderer::RendererRange& range : renderer->GetRendererRanges())
        EXPECT_EQ(range.count, 2);
    EXPECT_EQ(renderer->GetSceneNodes().size(), 128u);
    Camera* camera = MakeCamera(Vector3f(128.0f, 40.0f, 128.0f), 30.0f);
    Render(camera, 40.0f, 300.0f, 0.0f);
    ASSERT_FALSE(renderer->GetMeshTrees().empty());
    std::vector<RendererSlot> nodes;
    std::vector<AABB> bounds;
    // Fills two parallel lists: bounds[i] belongs to nodes[i]. They are cleared before the second
    // collection below so that its counts stand alone.
    renderer->CollectTreeRenderers(nodes, bounds);
    ASSERT_EQ(nodes.size(), renderer->GetMeshTrees().size() * 2);
    EXPECT_EQ(bounds.size(), nodes.size());
    // Each mesh tree's two renderers draw submeshes 0 and 1 with material copies 0 and 1.
    const auto& copies = terrain->GetTreeDatabase().GetRuntimePrototypes()[0].materials;
    // A tree's renderers stand next to each other in the list, in submesh order, so the parity of
    // i gives the submesh.
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        auto* node = static_cast<TreeMeshIntermediateRenderer*>(nodes[i].renderer);
        EXPECT_EQ(node->GetStoredSubsetIndex(), static_cast<int>(i % 2));
        EXPECT_EQ(node->GetMaterial(0).GetInstanceID(), copies[i % 2]->GetInstanceID());
        EXPECT_TRUE(node->GetWorldAABB().GetExtent().y > 0.0f);
    }
    // A tree that became a billboard is no longer in the lists.
    const int tree = renderer->GetMeshTrees()[0];
    // The nearest corner of the terrain is about 566 m away (400 m along each axis), far past the
    // mesh distance of 40, while a tree distance of 2000 still keeps the trees in range as
    // billboards.
    Place(camera, Vector3f(-400.0f, 40.0f, -400.0f), 10.0f, 45.0f);
    Render(camera, 40.0f, 2000.0f, 0.0f);
    nodes.clear();
    bounds.clear();
    renderer->CollectTreeRenderers(nodes, bounds);
    EXPECT_TRUE(nodes.empty());
    EXPECT_EQ(std::find(renderer->GetMeshTrees().begin(), renderer->GetMeshTrees().end(), tree),
              renderer->GetMeshTrees().end());
}

TEST_F(TreeRendererTest, AMeshTreesBlockCarriesItsScaleTintCutoffSquashAndWindAndShadowsOnlyUnsquashed)
{
    TerrainData* terrain = MakeForest(400);
    MakeRenderer(terrain);
    GameObject* windObject = MakeGameObjectFromCode("Wind");
    // The object is left unrotated, so a directional source on it blows along +z, which is why the
    // z component of _Wind is checked below.
    windObject->GetTransformPtr()->SetPosition(Vector3f(0.0f, 0.0f, 0.0f));
    DirectionalForceSource wind(windObject->GetTransformPtr());
    wind.strength = 2.0f;
    wind.turbulence = 0.5f;
    wind.SetEnabled(true);
    Camera* camera = MakeCamera(Vector3f(128.0f, 40.0f, 128.0f), 30.0f);
    // Set to something other than the reserved value, so the check on the nodes shows that mesh
    // trees do not take over this index.
    renderer->SetLightmapIndex(3);
    Render(camera, 20.0f, 300.0f, 10.0f);
    // Switched off as soon as the frame is done and before any ASSERT can leave the test, so the
    // wind does not act on later tests. The blocks already hold their values.
    wind.SetEnabled(false);
    ASSERT_FALSE(renderer->GetMeshTrees().empty());
    const auto& instances = terrain->GetTreeDatabase().GetInstances();
    const TreeDatabase::Prototype& p = terrain->GetTreeDatabase().GetRuntimePrototypes()[0];
    // Both counters have to end above zero. Otherwise the loop might have seen trees of one kind
    // only, and the shadow and squash checks would show half of the rule.
    int squashed = 0, whole = 0;
    for (int index : renderer->GetMeshTrees())
    {
        const TreeInstance& tree = instances[static_cast<size_t>(index)];
        const auto& range = renderer->GetRendererRanges()[static_cast<size_t>(index)];
        ASSERT_EQ(range.count, 2);
        // Worked out again from the same billboard distance and cross-fade as the frame, with the
        // distance the frame stored in the instance. A factor of 1 means a whole tree, a smaller
        // one a tree being flattened.
        const float s = TreeSquashFactor(20.0f, 10.0f, tree.temporaryDistance);
        for (int k = 0; k < 2; ++k)
        {
            TreeMeshIntermediateRenderer* node = renderer->GetMeshTreeRenderer(static_cast<size_t>(range.first + k));
            const CustomPropertyBlock& block = node->GetProperties();
            const float* scale = block.GetVector(Name("_Scale"));
            ASSERT_NE(scale, nullptr);
            EXPECT_FLOAT_EQ(scale[0], tree.widthScale);
            EXPECT_FLOAT_EQ(scale[1], tree.heightScale);
            EXPECT_FLOAT_EQ(scale[3], 1.0f);
            // The prototype stores a ratio and not the cutoff itself: a ratio of 1 gives a cutoff
            // of 0.5, a ratio of 2 gives 0.25.
            EXPECT_FLOAT_EQ(*block.GetFloat(Name("_Cutoff")), 0.5f / p.halfOverCutoff[static_cast<size_t>(k)]);
            // The squash amount does not reach 0: a factor of 0 gives 0.04, 0.5 gives 0.52 and 1
            // gives 1, so a tree at the end of the fade keeps a little depth.
            EXPECT_FLOAT_EQ(*block.GetFloat(Name("_SquashAmount")), s + 0.04f * (1.0f - s));
            const float* w = block.GetVector(Name("_Wind"));
            ASSERT_NE(w, nullptr);
            EXPECT_NEAR(w[3], 0.5f, 1e-4f) << "the turbulence";
            EXPECT_GT(std::fabs(w[2]), 0.0f) << "the wind blows along +z";
            ColorRGBAf color;
            ASSERT_TRUE(block.GetColor(Name("_Color"), color));
            // The tree's own colour and its lightmap colour are combined into bytes, and the
            // result scales the material's colour: a material green of 1 with a tint byte of 128
            // gives about 0.502.
            const ColorRGBA32 tint = TreeTintBytes(tree.color, tree.lightmapColor);
            EXPECT_NEAR(color.g, p.materialColors[static_cast<size_t>(k)].g * tint.g / 255.0f, 1e-5f);
            // A tree loses both casting and receiving as soon as it starts to flatten, not at the
            // end of the fade.
            EXPECT_EQ(node->CastsShadows(), s >= 1.0f);
            EXPECT_EQ(node->ReceivesShadows(), s >= 1.0f);
            EXPECT_EQ(node->GetLightmapIndex(), kReservedLightmap);
            EXPECT_NE(node->GetCustomPropertiesHash(), 0u);
        }
        (s >= 1.0f ? whole : squashed) += 1;
    }
    EXPECT_GT(whole, 0);
    EXPECT_GT(squashed, 0);
    // The billboard block: the imposter camera's axes and the squared tree distance.
    const float* distances = renderer->GetBillboardProperties().GetVector(Name("_TreeBillboardDistances"));
    ASSERT_NE(distances, nullptr);
    EXPECT_FLOAT_EQ(distances[0], 300.0f * 300.0f);
    const float* eye = renderer->GetBillboardProperties().GetVector(Name("_TreeBillboardCameraPos"));
    ASSERT_NE(eye, nullptr);
    EXPECT_FLOAT_EQ(eye[1], 40.0f);
}

TEST_F(TreeRendererTest, ReloadingRebuildsTheTreesAndAnEmptyRendererDrawsNothingAndIgnoresReloads)
{
    TerrainData* terrain = MakeForest(600);
    MakeRenderer(terrain);
    Camera* camera = MakeCamera(Vector3f(128.0f, 40.0f, 20.0f), 20.0f);
    Render(camera, 30.0f, 300.0f, 5.0f);
    // Changing the instances alone leaves the renderer's ranges and culling tree built for 600
    // trees, so ReloadTrees has to run before the next frame.
    terrain->GetTreeDatabase().GetInstances().resize(100);
    renderer->ReloadTrees();
    EXPECT_EQ(renderer->GetRendererRanges().size(), 100u);
    EXPECT_EQ(renderer->GetSceneNodes().size(), 200u);
    // The hundred trees that remain fit into one leaf, so the root has no split.
    EXPECT_TRUE(renderer->GetCullingTree()->IsLeaf());
    // A reload clears the mesh list, which stays empty until the next Render sorts the trees
    // again.
    EXPECT_TRUE(renderer->GetMeshTrees().empty());
    Render(camera, 30.0f, 300.0f, 5.0f);
    for (int index : renderer->GetMeshTrees())
        EXPECT_LT(index, 100);

    // Prototypes whose setup failed (no prefab) leave the renderer empty, without a message of its own.
    console.clear();
    auto* bare =
        static_cast<TerrainData*>(Object::Produce(TerrainData::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    bare->Reset();
    TreePrototype missing;
    missing.prefab = PPtr<GameObject>(987654);
    bare->GetTreeDatabase().GetPrototypes().push_back(missing);
    bare->GetTreeDatabase().GetInstances().push_back(TreeInstance());
    bare->GetTreeDatabase().RefreshPrototypes();
    // Counted after RefreshPrototypes, which may report the missing prefab itself, so the
    // comparison covers the messages of the constructor alone.
    const size_t reports = console.size();
    TreeRenderer empty(bare->GetTreeDatabase(), Vector3f(0.0f, 0.0f, 0.0f), -1);
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(console.size(), reports);
    // Neither a frame nor a reload may build anything in an empty renderer; the null culling tree
    // and null imposter below show that both return without work.
    empty.Render(*camera, {}, 30.0f, 300.0f, 5.0f, 0);
    empty.ReloadTrees();
    EXPECT_EQ(empty.GetCullingTree(), nullptr);
    EXPECT_TRUE(empty.GetSceneNodes().empty());
    EXPECT_EQ(empty.GetImposter(), nullptr);
}

TEST_F(TreeRendererTest, ATreeOutsideThePrototypesGetsNoMeshRenderersButStaysABillboard)
{
    TerrainData* terrain = MakeForest(50);
    // The forest has one prototype, so index 5 is out of range. It is set before the renderer is
    // made, since the ranges are built then.
    terrain->GetTreeDatabase().GetInstances()[7].index = 5;
    MakeRenderer(terrain);
    // The bad tree keeps an entry in the ranges, with no renderers in it, so the ranges can still
    // be indexed by instance number.
    EXPECT_EQ(renderer->GetRendererRanges()[7].first, -1);
    EXPECT_EQ(renderer->GetRendererRanges()[7].count, 0);
    EXPECT_EQ(renderer->GetSceneNodes().size(), 49u * 2);
    // Seen from nearby and from afar, the bad tree draws nothing as a mesh and nothing reads past the records.
    Camera* camera =
        MakeCamera(World(terrain->GetTreeDatabase().GetInstances()[7]) + Vector3f(0.0f, 20.0f, -5.0f), 30.0f);
    // The camera is 5 m from the bad tree along the ground, which puts the tree among the mesh
    // trees.
    Render(camera, 30.0f, 300.0f, 5.0f);
    std::vector<RendererSlot> nodes;
    std::vector<AABB> bounds;
    renderer->CollectTreeRenderers(nodes, bounds);
    // The bad tree is counted in GetMeshTrees but brings no nodes: with ten mesh trees, nine of
    // them give 18 nodes.
    EXPECT_EQ(nodes.size(), (renderer->GetMeshTrees().size() - 1) * 2);
}

TEST_F(TreeRendererTest, MoreSingleFarBillboardsThanSixteenBitIndicesReachGoIntoASecondMesh)
{
    // 20,000 wide trees on one spot form one leaf; a camera 30 m away with the mesh distance at 20 m reaches
    // into the leaf's box but not to the trees, so every tree is a single far billboard.
    TerrainData* terrain = MakeForest(20000);
    for (TreeInstance& tree : terrain->GetTreeDatabase().GetInstances())
    {
        tree.position = Vector3f(0.5f, 0.1f, 0.5f);
        // The width stretches the leaf's box to within 20 m of the camera. With narrow trees the
        // whole box would lie past the mesh distance and the leaf would be drawn as one, without
        // single billboards.
        tree.widthScale = 10.0f;
    }
    MakeRenderer(terrain);
    const Vector3f spot = World(terrain->GetTreeDatabase().GetInstances()[0]);
    Camera* camera = MakeCamera(spot + Vector3f(0.0f, 5.0f, -30.0f), 5.0f);
    Render(camera, 20.0f, 100.0f, 0.0f);
    ASSERT_EQ(renderer->GetFarBillboards().size(), 20000u);
    ASSERT_EQ(renderer->GetFarBillboardMeshes().size(), 2u);
    // 20,000 billboards need 80,000 vertices, more than the 65,536 that 16-bit indices can
    // address. The first mesh is filled to the limit and the second takes the rest.
    EXPECT_EQ(renderer->GetFarBillboardMeshes()[0]->GetVertexCount(), kMaxTreeBillboardsPerMesh * 4);
    EXPECT_EQ(renderer->GetFarBillboardMeshes()[1]->GetVertexCount(), (20000 - kMaxTreeBillboardsPerMesh) * 4);
    EXPECT_EQ(MeshRenderers(camera).size(), 2u);
    // Fewer far trees the next frame: the second mesh stays for later frames and is not drawn.
    terrain->GetTreeDatabase().GetInstances().resize(100);
    renderer->ReloadTrees();
    Render(camera, 20.0f, 100.0f, 0.0f);
    EXPECT_EQ(renderer->GetFarBillboards().size(), 100u);
    EXPECT_EQ(renderer->GetFarBillboardMeshes()[0]->GetVertexCount(), 400u);
    EXPECT_EQ(MeshRenderers(camera).size(), 1u);
}

TEST_F(TreeRendererTest, AMissingBillboardShaderIsReportedOnceAndDiffuseDrawsTheBillboards)
{
    TerrainData* terrain = MakeForest(20, 1, 2, false);
    // Cleared after the forest is built, so the count below covers what making the renderer
    // reports.
    console.clear();
    MakeRenderer(terrain);
    EXPECT_EQ(CountConsole("Unable to find shaders used for the terrain engine. Please include Nature/Terrain/Diffuse "
                           "shader in Graphics settings."),
              1u);
    ASSERT_NE(renderer->GetBillboardMaterial(), nullptr);
    EXPECT_STREQ(renderer->GetBillboardMaterial()->GetShader()->GetName(), "Diffuse");
}

TEST_F(TreeRendererTest, DestroyingTheRendererDestroysItsMaterialItsMeshesAndItsImposter)
{
    MakeRenderer(MakeForest(3000));
    Camera* camera = MakeCamera(Vector3f(128.0f, 40.0f, 20.0f), 20.0f);
    Render(camera, 50.0f, 200.0f, 10.0f);
    // The draws point at the renderer's property block and would be left dangling by the reset
    // below, so the camera lets go of them first.
    camera->GetIntermediateRenderers().Resize(0);
    ASSERT_FALSE(renderer->GetVisibleLeaves().empty());
    // Instance ids and not pointers, because after the reset the objects can be looked up only by
    // id.
    std::vector<int> ids = {
        renderer->GetBillboardMaterial()->GetInstanceID(), renderer->GetFarBillboardMeshes()[0]->GetInstanceID(),
        renderer->GetImposter()->GetTexture()->GetInstanceID(), renderer->GetImposter()->GetCamera()->GetInstanceID()};
    for (TreeBinaryTree* leaf : renderer->GetVisibleLeaves())
        ids.push_back(leaf->billboardMesh->GetInstanceID());
    // Without this check the loop after the reset would also pass for ids that never belonged to a
    // live object.
    for (int id : ids)
        ASSERT_NE(Object::FindLiveObject(id), nullptr);
    renderer.reset();
    for (int id : ids)
        EXPECT_EQ(Object::FindLiveObject(id), nullptr);
}

TEST_F(TreeRendererTest, TheImposterRedrawsOnATurnOfATenthOfADegreeAndRemakesItsTextureOnAColourSpaceSwitch)
{
    TerrainData* terrain = MakeForest(10, 3);
    TreeImposter imposter(terrain->GetTreeDatabase());
    ASSERT_TRUE(imposter.IsValid());
    const float aspect = terrain->GetTreeDatabase().GetRuntimePrototypes()[0].treeAspectRatio;
    // The expected layout repeats the first prototype's aspect ratio for all three, which relies
    // on the fixture giving them trees of the same shape.
    const TreeImposterLayout layout = ComputeTreeImposterLayout({aspect, aspect, aspect});
    EXPECT_EQ(imposter.GetWidth(), layout.width);
    ASSERT_EQ(imposter.GetStrips().size(), 3u);
    EXPECT_FLOAT_EQ(imposter.GetStrips()[2].x, layout.strips[2].x);
    RenderTexture* texture = imposter.GetTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetHideFlags(), kTreeImposterTextureHideFlags);
    EXPECT_STREQ(texture->GetName(), "Tree Imposter Texture");
    EXPECT_EQ(texture->GetHeight(), 256);
    Camera* atlasCamera = imposter.GetCamera();
    ASSERT_NE(atlasCamera, nullptr);
    // Disabled and with an empty culling mask, the camera takes no part in normal rendering and
    // picks up no scene objects; it serves for drawing the atlas.
    EXPECT_FALSE(atlasCamera->GetEnabled());
    EXPECT_TRUE(atlasCamera->GetOrthographic());
    EXPECT_EQ(atlasCamera->GetCullingMask(), 0u);
    EXPECT_EQ(atlasCamera->GetGameObject().GetHideFlags(), kTreeImposterCameraHideFlags);
    EXPECT_STREQ(atlasCamera->GetGameObject().GetName(), "Imposter Camera");

    Camera* viewer = MakeCamera(Vector3f(0.0f, 10.0f, 0.0f), 20.0f, 30.0f);
    // False although the atlas was just drawn: the return value tells that the texture was made
    // again, as the colour-space switch below shows, and the redraw count tells about drawing.
    EXPECT_FALSE(imposter.UpdateImposter(*viewer));
    EXPECT_EQ(imposter.GetRedrawCount(), 1);
    EXPECT_NEAR(imposter.GetCachedPitch(), 20.0f * 3.14159265f / 180.0f, 1e-4f);
    // The first redraw made the texture's device surfaces.
    EXPECT_TRUE(imposter.GetTexture()->IsCreated());
    // A turn of 0.05 degrees from the pitch last drawn, half of the threshold; the later step to
    // 20.25 is clearly above it.
    Place(viewer, Vector3f(0.0f, 10.0f, 0.0f), 20.05f, 30.0f);
    imposter.UpdateImposter(*viewer);
    // A turn below the threshold keeps the atlas.
    EXPECT_EQ(imposter.GetRedrawCount(), 1);
    const int redraws = imposter.GetRedrawCount();
    Place(viewer, Vector3f(0.0f, 10.0f, 0.0f), 20.25f, 30.0f);
    imposter.UpdateImposter(*viewer);
    EXPECT_EQ(imposter.GetRedrawCount(), redraws + 1);
    // Moving without turning, or rolling, changes nothing.
    Place(viewer, Vector3f(50.0f, 30.0f, 9.0f), 20.25f, 30.0f);
    imposter.UpdateImposter(*viewer);
    EXPECT_EQ(imposter.GetRedrawCount(), redraws + 1);

    // Linear colour rendering: the texture is made again in sRGB and redrawn at once, without a turn.
    SetActiveColorSpace(1);
    const int oldTexture = imposter.GetTexture()->GetInstanceID();
    const int before = imposter.GetRedrawCount();
    // True tells the caller that the old texture is gone. Whoever holds it, such as a material,
    // has to fetch the new one from GetTexture.
    EXPECT_TRUE(imposter.UpdateImposter(*viewer));
    EXPECT_EQ(imposter.GetRedrawCount(), before + 1);
    ASSERT_NE(imposter.GetTexture(), nullptr);
    EXPECT_NE(imposter.GetTexture()->GetInstanceID(), oldTexture);
    EXPECT_EQ(Object::FindLiveObject(oldTexture), nullptr);
    EXPECT_TRUE(imposter.GetTexture()->GetSRGB());
    // The atlas camera has to follow the new texture, otherwise it would still aim at the
    // destroyed one.
    EXPECT_EQ(imposter.GetCamera()->GetTargetTexture().m_InstanceID, imposter.GetTexture()->GetInstanceID());
    SetActiveColorSpace(0);
    EXPECT_TRUE(imposter.UpdateImposter(*viewer));
    EXPECT_FALSE(imposter.GetTexture()->GetSRGB());
}

TEST_F(TreeRendererTest, TheBillboardFactorsFollowThePitchOfTheLastRedraw)
{
    TerrainData* terrain = MakeForest(4);
    TreeImposter imposter(terrain->GetTreeDatabase());
    Camera* viewer = MakeCamera(Vector3f(0.0f, 10.0f, 0.0f));
    // The angle factor is 1 - cos(pitch), so the sign does not matter and -60 gives 0.5. The pitch
    // factors fit a smoothstep of the absolute pitch from 40 to 90 degrees with a floor of 0.1: 80
    // gives t = 0.8 and 0.64 * 1.4 = 0.896, and 60 gives t = 0.4 and 0.352.
    const struct
    {
        float pitch, pitchFactor, angleFactor;
    } cases[] = {{80.0f, 0.896f, 1.0f - std::cos(80.0f * 3.14159265f / 180.0f)},
                 {10.0f, 0.1f, 1.0f - std::cos(10.0f * 3.14159265f / 180.0f)},
                 {-60.0f, 0.352f, 0.5f},
                 {0.0f, 0.1f, 0.0f}};
    // One imposter serves all cases, so each pitch has to differ from the one before by more than
    // a tenth of a degree; otherwise no redraw happens and the factors of the previous case
    // remain.
    for (const auto& c : cases)
    {
        Place(viewer, Vector3f(0.0f, 10.0f, 0.0f), c.pitch, 15.0f);
        imposter.UpdateImposter(*viewer);
        float angle = 0.0f, pitch = 0.0f;
        // The angle factor comes first and the pitch factor second, the reverse of their order in
        // the table.
        imposter.GetBillboardFactors(angle, pitch);
        EXPECT_NEAR(pitch, c.pitchFactor, 1e-3f) << c.pitch;
        EXPECT_NEAR(angle, c.angleFactor, 1e-3f) << c.pitch;
    }
}

TEST_F(TreeRendererTest, TheTerrainManagerDrawsTreesAndFeedsTheCamerasCullingListsPrintingTheStructure)
{
    TerrainData* terrain = MakeForest(3000, 2);
    // The manager makes its own tree renderer for the entry and camera, so the fixture's renderer
    // stays null here and World and TreesNearerThan cannot be used.
    TerrainEntry& entry = AddEntry(terrain);
    entry.treeBillboardDistance = 40.0f;
    entry.treeDistance = 250.0f;
    entry.treeCrossFadeLength = 8.0f;
    Camera* camera = MakeCamera(Vector3f(128.0f, 40.0f, 10.0f), 20.0f);
    const struct
    {
        const char* label;
        Vector3f position;
        float pitch, yaw;
    } views[] = {{"south edge looking north", Vector3f(128.0f, 40.0f, 10.0f), 20.0f, 0.0f},
                 {"centre looking east", Vector3f(128.0f, 30.0f, 128.0f), 15.0f, 90.0f},
                 {"outside the north-west corner", Vector3f(-60.0f, 80.0f, 300.0f), 25.0f, 135.0f}};
    // The tree lights are global properties: with no lights the colours are cleared, the directions kept.
    Lumaquill::PropertySheet* globals = Lumaquill::GetGlobalPropertySheet();
    ASSERT_NE(globals, nullptr);
    // Starting values other than zero, so that a cleared colour and a kept direction can be told
    // from properties that were not touched.
    globals->SetVectorXYZW(Name("_TerrainTreeLightColors0"), 1.0f, 1.0f, 1.0f, 1.0f);
    globals->SetVectorXYZW(Name("_TerrainTreeLightDirections2"), 0.0f, 1.0f, 0.0f, 0.0f);
    for (const auto& view : views)
    {
        Place(camera, view.position, view.pitch, view.yaw);
        Cull(camera);
        ASSERT_NE(globals->FindVector(Name("_TerrainTreeLightColors0")), nullptr);
        EXPECT_EQ(globals->FindVector(Name("_TerrainTreeLightColors0"))->x, 0.0f);
        EXPECT_EQ(globals->FindVector(Name("_TerrainTreeLightDirections2"))->y, 1.0f);
        // The tree renderer belongs to the pair of terrain entry and camera and is looked up again
        // after each culling.
        TerrainCameraRenderers* record = TerrainManager::FindRecord(entry, *camera);
        ASSERT_NE(record, nullptr);
        ASSERT_NE(record->treeRenderer, nullptr);
        const TreeRenderer& drawn = *record->treeRenderer;
        std::vector<RendererSlot> nodes;
        std::vector<AABB> bounds;
        manager->CollectTreeRenderers(nodes, bounds);
        // Added up from the ranges and not taken as two per tree, so the check does not depend on
        // how many submeshes the prototypes have.
        size_t expected = 0;
        for (int index : drawn.GetMeshTrees())
            expected += static_cast<size_t>(drawn.GetRendererRanges()[static_cast<size_t>(index)].count);
        EXPECT_EQ(nodes.size(), expected) << view.label;
        EXPECT_EQ(drawn.GetLightSlots().colors[0].r, 0.0f) << "no lights in this scene";
        std::cout << Describe(drawn, view.label);
    }
    // Turning trees off for the entry leaves the culling lists empty.
    entry.drawTreesAndDetails = false;
    std::vector<RendererSlot> nodes;
    std::vector<AABB> bounds;
    manager->CollectTreeRenderers(nodes, bounds);
    EXPECT_TRUE(nodes.empty());
}
