// Tree billboard meshes: the per-corner texture coordinates and tint, the bounds, the six indices per tree,
// the back-to-front leaf order per camera region and when it is rewritten, and the 16-bit index limit.

#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Terrain/TerrainRecords.h"
#include "Runtime/Terrain/TreeBillboards.h"
#include "Runtime/Terrain/TreeBinaryTree.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Runtime/Terrain/TreeImposterLayout.h"
#include "Tests/Terrain/TerrainTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace TerrainTests
{
namespace
{
class TreeBillboardTest : public TerrainTest
{
  protected:
    TreeBillboardTest() : database(nullptr)
    {
        // Prototypes and run-time records are parallel lists, so both get one entry; sizes are
        // then set straight on the record without a prefab.
        database.GetPrototypes().resize(1);
        database.GetRuntimePrototypes().resize(1);
        database.GetRuntimePrototypes()[0].bounds = AABB(Vector3f(0.0f, 1.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f));
        // The source holds a pointer to the fixture's database, so trees and sizes changed later
        // are seen by the next build.
        source.database = &database;
        source.terrainPosition = Vector3f(0.0f, 0.0f, 0.0f);
        source.terrainSize = Vector3f(100.0f, 10.0f, 100.0f);
    }
    void SetSizes(float height, float visibleHeight, float width)
    {
        TreeDatabase::Prototype& p = database.GetRuntimePrototypes()[0];
        p.treeHeight = height;
        p.treeVisibleHeight = visibleHeight;
        p.treeWidth = width;
    }
    // x and z are fractions of the terrain size. The tree keeps its default prototype index.
    void AddTree(float x, float z, float ws = 1.0f, float hs = 1.0f)
    {
        TreeInstance tree;
        tree.position = Vector3f(x, 0.0f, z);
        tree.widthScale = ws;
        tree.heightScale = hs;
        tree.color = ColorRGBA32(255, 255, 255, 255);
        tree.lightmapColor = ColorRGBA32(255, 255, 255, 255);
        database.GetInstances().push_back(tree);
    }
    // The list holds indices into the database's instances, so the trees must be added before the
    // call.
    Mesh* Build(const std::vector<uint32_t>& trees, bool triangles)
    {
        int id = 0;
        Mesh* mesh = CreateTreeBillboardMesh(id);
        BuildTreeBillboardMesh(*mesh, source, trees.data(), trees.size(), triangles);
        return mesh;
    }
    static std::vector<uint32_t> Indices(const Mesh& mesh)
    {
        // Copied into a std::vector so that the results compare directly with the expected lists.
        core::vector<uint32_t> out;
        mesh.GetIndices(out, 0);
        return std::vector<uint32_t>(out.begin(), out.end());
    }

    TreeDatabase database;
    TreeBillboardSource source;
};

TEST_F(TreeBillboardTest, CornersCarryTheOffsetsOfTheTreeSizesAndScales)
{
    struct Case
    {
        float height, visibleHeight, width, hs;
        float bottom, top, halfWidth, offset;
    };
    // In the first row a height of 10 scaled by 2 puts the top at 20, and a width of 4 gives 2 to
    // either side; the offset is half the larger unscaled side, 5. In the second row the height of
    // 2 is padded by 2 below and 2 above to match the width of 6, so the quad runs from -2 to 4
    // with an offset of 3.
    const Case cases[] = {
        {10.0f, 10.0f, 4.0f, 2.0f, 0.0f, 20.0f, 2.0f, 5.0f}, // taller than wide
        {2.0f, 2.0f, 6.0f, 1.0f, -2.0f, 4.0f, 3.0f, 3.0f},   // wider than tall: a 6 x 6 quad
    };
    for (const Case& c : cases)
    {
        // Without this the tree of the first case would stay at index 0 and be built again.
        database.GetInstances().clear();
        SetSizes(c.height, c.visibleHeight, c.width);
        AddTree(0.5f, 0.25f, 1.0f, c.hs);
        Mesh* mesh = Build({0}, true);
        ASSERT_EQ(mesh->GetVertexCount(), 4u);
        core::vector<Vector2f> uv0;
        core::vector<Vector2f> uv1;
        core::vector<Vector3f> positions;
        mesh->GetUv(0, uv0);
        mesh->GetUv(1, uv1);
        mesh->GetVertices(positions);
        // Corners run bottom left, bottom right, top left, top right: an odd index is the right
        // side, and 2 and 3 are the top.
        const float signX[4] = {-1, 1, -1, 1};
        for (int v = 0; v < 4; ++v)
        {
            EXPECT_FLOAT_EQ(uv1[v].x, signX[v] * c.halfWidth);
            EXPECT_FLOAT_EQ(uv1[v].y, v < 2 ? c.bottom : c.top);
            EXPECT_FLOAT_EQ(uv0[v].y, v < 2 ? -c.offset : c.offset);
            EXPECT_FLOAT_EQ(uv0[v].x, v % 2 == 0 ? 0.0f : 1.0f);
            // All four corners carry the same ground point, 0.5 x 100 and 0.25 x 100. Their spread
            // is held in the second texture coordinates, so the quad gets its size when it is
            // drawn.
            EXPECT_FLOAT_EQ(positions[v].x, 50.0f);
            EXPECT_FLOAT_EQ(positions[v].z, 25.0f);
        }
        // Two triangles share the edge from corner 1 to corner 2 and wind the same way.
        EXPECT_EQ(Indices(*mesh), (std::vector<uint32_t>{0, 1, 2, 2, 1, 3}));
    }
}

TEST_F(TreeBillboardTest, TheTintIsColourTimesLightmapColourAndStripsGiveTheAtlasColumns)
{
    // Channels multiply as fractions of 255: 255 x 128 / 255 is 128, and 128 x 128 / 255 is 64.25,
    // which comes out as 64.
    const ColorRGBA32 tint = TreeBillboardColor(ColorRGBA32(255, 128, 0, 255), ColorRGBA32(128, 128, 128, 255));
    EXPECT_EQ(tint.r, 128);
    EXPECT_EQ(tint.g, 64);
    EXPECT_EQ(tint.b, 0);
    EXPECT_EQ(tint.a, 255);
    core::vector<Rectf> strips(1);
    strips[0].x = 0.25f;
    strips[0].width = 0.5f;
    // The source keeps this local's address, so the mesh must be built while the strips are in
    // scope. The left corners take u 0.25 and the right ones 0.25 + 0.5 = 0.75.
    source.strips = &strips;
    AddTree(0.1f, 0.1f);
    Mesh* mesh = Build({0}, false);
    core::vector<Vector2f> uv0;
    mesh->GetUv(0, uv0);
    EXPECT_FLOAT_EQ(uv0[0].x, 0.25f);
    EXPECT_FLOAT_EQ(uv0[3].x, 0.75f);
    // Without triangles the vertices are still filled in, but the index list stays empty.
    EXPECT_TRUE(Indices(*mesh).empty());
}

TEST_F(TreeBillboardTest, AnEmptyListGivesNoVerticesAndZeroBoundsAndBoundsMergeTreeBoxes)
{
    // data() of an empty vector may be null, so the builder must get by on the count of zero.
    Mesh* empty = Build({}, true);
    EXPECT_EQ(empty->GetVertexCount(), 0u);
    EXPECT_EQ(empty->GetBounds().GetCenter(), Vector3f(0, 0, 0));
    EXPECT_EQ(empty->GetBounds().GetExtent(), Vector3f(0, 0, 0));
    // Of the height of 10, 8 is visible above the pivot, which leaves 2 below it.
    SetSizes(10.0f, 8.0f, 4.0f);
    AddTree(0.1f, 0.1f);
    AddTree(0.2f, 0.1f);
    Mesh* mesh = Build({0, 1}, true);
    const AABB& bounds = mesh->GetBounds();
    // Trees at x 10 and 20, 2 units wide either side; from 2 below the pivot to 8 above it.
    EXPECT_FLOAT_EQ(bounds.GetCenter().x - bounds.GetExtent().x, 8.0f);
    EXPECT_FLOAT_EQ(bounds.GetCenter().x + bounds.GetExtent().x, 22.0f);
    EXPECT_FLOAT_EQ(bounds.GetCenter().y - bounds.GetExtent().y, -2.0f);
    EXPECT_FLOAT_EQ(bounds.GetCenter().y + bounds.GetExtent().y, 8.0f);
    // The second tree repeats the pattern of the first with 4 added to each index.
    EXPECT_EQ(Indices(*mesh), (std::vector<uint32_t>{0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7}));
}

TEST_F(TreeBillboardTest, LeafQuadsAreOrderedBackToFrontAndRewrittenOnlyOnARegionChange)
{
    // In list order the trees stand at x 20, 90 and 50 and own vertices 0 to 3, 4 to 7 and 8 to
    // 11. The list is deliberately not sorted by x, so a reordering shows in the indices.
    AddTree(0.2f, 0.5f);
    AddTree(0.9f, 0.5f);
    AddTree(0.5f, 0.5f);
    // Three trees are far below the limit of 500, so the root is itself the leaf.
    std::unique_ptr<TreeBinaryTree> leaf =
        TreeBinaryTree::Create(database, source.terrainPosition, source.terrainSize, 500);
    core::vector<TreeBinaryTree*> visible;
    // Region 4: the camera over the leaf keeps the list order.
    EXPECT_TRUE(OrderLeafBillboards(*leaf, Vector3f(50.0f, 0.0f, 50.0f), source, visible));
    EXPECT_EQ(leaf->sortOrder, 4);
    EXPECT_EQ(Indices(*leaf->billboardMesh),
              (std::vector<uint32_t>{0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7, 8, 9, 10, 10, 9, 11}));
    EXPECT_EQ(leaf->billboardMesh->GetHideFlags(), 4u);
    EXPECT_STREQ(leaf->billboardMesh->GetName(), "tree billboard");
    ASSERT_EQ(visible.size(), 1u);
    // Region 5 (camera at greater x): x 0.2, 0.5, 0.9 in that order.
    EXPECT_TRUE(OrderLeafBillboards(*leaf, Vector3f(200.0f, 0.0f, 50.0f), source, visible));
    EXPECT_EQ(leaf->sortOrder, 5);
    // Seen from x 200 the tree at 20 is farthest and comes first, then 50, then 90. The vertices
    // stay where they are and whole groups of six indices change places, which puts vertices 8 to
    // 11 in the middle.
    EXPECT_EQ(Indices(*leaf->billboardMesh),
              (std::vector<uint32_t>{0, 1, 2, 2, 1, 3, 8, 9, 10, 10, 9, 11, 4, 5, 6, 6, 5, 7}));
    // Moving within region 5 rewrites nothing; crossing into region 2 rewrites once.
    const Mesh* mesh = leaf->billboardMesh;
    // The trees stand at z 50 and their boxes reach 1 unit either side, so z 50.5 is still level
    // with the leaf and the region stays 5.
    EXPECT_FALSE(OrderLeafBillboards(*leaf, Vector3f(300.0f, 0.0f, 50.5f), source, visible));
    EXPECT_TRUE(OrderLeafBillboards(*leaf, Vector3f(300.0f, 0.0f, 200.0f), source, visible));
    EXPECT_EQ(leaf->sortOrder, 2);
    EXPECT_FALSE(OrderLeafBillboards(*leaf, Vector3f(310.0f, 0.0f, 210.0f), source, visible));
    // Reordering rewrites the same mesh object, so a pointer to it stays valid across region
    // changes.
    EXPECT_EQ(leaf->billboardMesh, mesh);
    // The leaf is marked visible even though the last call had nothing to rewrite.
    EXPECT_EQ(leaf->visibilityState, 1);
}

TEST_F(TreeBillboardTest, TheRegionIsTheXPartPlusTheZPart)
{
    const AABB box(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    struct Case
    {
        float x, z;
        int region;
    };
    // x adds 0, 1 or 2 for below, within or above the box; z adds 0, 3 or 6 for above, within or
    // below it. Borders count towards the lower side: x -1 gives 0, x 1 still counts as within,
    // and z -1 gives 6. So (1, -2) is 1 + 6 = 7.
    const Case cases[] = {{-1, 2, 0}, {0, 2, 1},   {2, 2, 2},  {-2, 0, 3},   {0, 0, 4},
                          {2, 0, 5},  {-2, -1, 6}, {1, -2, 7}, {1.5f, -1, 8}};
    for (const Case& c : cases)
        EXPECT_EQ(TreeBillboardRegion(box, Vector3f(c.x, 0, c.z)), c.region) << c.x << " " << c.z;
}

TEST_F(TreeBillboardTest, ATreeWithAnUnknownPrototypeIsBuiltWithTheDefaultSizes)
{
    // These sizes differ from the defaults, so a fallback to record 0 would show as a half width
    // of 2 instead of 0.5.
    SetSizes(10.0f, 10.0f, 4.0f);
    AddTree(0.5f, 0.5f);
    // Index 7 lies past the single record, so reading the record unchecked would run off the list.
    database.GetInstances()[0].index = 7;
    Mesh* mesh = Build({0}, true);
    core::vector<Vector2f> uv1;
    mesh->GetUv(1, uv1);
    ASSERT_EQ(uv1.size(), 4u);
    EXPECT_FLOAT_EQ(uv1[0].x, -0.5f);
    EXPECT_FLOAT_EQ(uv1[0].y, 0.0f);
    EXPECT_FLOAT_EQ(uv1[3].y, 1.0f);
    const AABB box = TreeBinaryTree::ComputeTreeBounds(database, database.GetInstances()[0], source.terrainPosition,
                                                       source.terrainSize);
    // The bounds take another route than the quad: an unknown prototype gives a box without
    // extent, not one of the default size.
    EXPECT_EQ(box.GetExtent(), Vector3f(0, 0, 0));
}

TEST_F(TreeBillboardTest, AMeshHoldsAtMostTheTreesSixteenBitIndicesReach)
{
    std::vector<uint32_t> trees;
    for (int i = 0; i < 16390; ++i)
    {
        AddTree(0.5f, 0.5f);
        trees.push_back(static_cast<uint32_t>(i));
    }
    int id = 0;
    Mesh* mesh = CreateTreeBillboardMesh(id);
    // Four vertices a tree and 65536 values of a 16-bit index make 16384 trees. The last six of
    // the 16390 are left out, and the return value tells the caller how many were built.
    EXPECT_EQ(BuildTreeBillboardMesh(*mesh, source, trees.data(), trees.size(), true), kMaxTreeBillboardsPerMesh);
    EXPECT_EQ(mesh->GetVertexCount(), 65536u);
    const std::vector<uint32_t> indices = Indices(*mesh);
    ASSERT_EQ(indices.size(), kMaxTreeBillboardsPerMesh * 6);
    // The last index is the highest a 16-bit value can hold, so one more tree would wrap round to
    // vertex 0.
    EXPECT_EQ(indices.back(), 65535u);
}
} // namespace
} // namespace TerrainTests

namespace
{
// The layout gives prototypes side by side columns of one texture, as fractions of its width.
TEST(TreeImposterLayoutTest, StripsShareTheWidthByAspectRatioWithATexelFreeAtEachSide)
{
    // Two square-or-wider prototypes and one half as wide as tall: 257 + 257 + 129 = 643 texels, nearest
    // power of two 512.
    const TreeImposterLayout layout = ComputeTreeImposterLayout({1.0f, 3.0f, 0.5f});
    EXPECT_EQ(layout.width, 512);
    ASSERT_EQ(layout.strips.size(), 3u);
    const float texel = 1.0f / 512.0f;
    EXPECT_FLOAT_EQ(layout.strips[0].x, texel);
    // The strip gives up a texel on both sides, so filtering at its edge does not pick up the
    // neighbouring tree.
    EXPECT_FLOAT_EQ(layout.strips[0].width, 256.0f / 643.0f - 2.0f * texel);
    // The second prototype has a ratio of 3 but takes no more room than the first: ratios above 1
    // count as 1.
    EXPECT_FLOAT_EQ(layout.strips[1].x, 256.0f / 643.0f + texel);
    EXPECT_FLOAT_EQ(layout.strips[2].width, 128.0f / 643.0f - 2.0f * texel);
    EXPECT_FLOAT_EQ(layout.strips[2].y, 0.0f);
    EXPECT_FLOAT_EQ(layout.strips[2].height, 1.0f);
    // Many prototypes stop at 2048 texels; 800 texels round up to 1024.
    EXPECT_EQ(ComputeTreeImposterLayout(core::vector<float>(20, 1.0f)).width, 2048);
    // The middle between 512 and 1024 is 768, which is why 643 goes down to 512 above and 800 goes
    // up here.
    EXPECT_EQ(ComputeTreeImposterLayout({1.0f, 1.0f, 0.5f, 0.6f}).width, 1024);
}
} // namespace
