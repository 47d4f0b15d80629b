// The tree culling tree: how trees split into leaves, and the per-camera pass that sorts leaves and single
// trees into whole-leaf billboards, mesh trees and far billboards by squared horizontal distance.

#include "Runtime/Terrain/TerrainRecords.h"
#include "Runtime/Terrain/TreeBinaryTree.h"
#include "Runtime/Terrain/TreeDatabase.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
const Vector3f kOrigin(0.0f, 0.0f, 0.0f);
const Vector3f kSize(40.0f, 10.0f, 40.0f);

class TreeBinaryTreeTest : public ::testing::Test
{
  protected:
    TreeBinaryTreeTest() : database(nullptr)
    {
        database.GetPrototypes().resize(1);
        database.GetRuntimePrototypes().resize(1);
        database.GetRuntimePrototypes()[0].bounds = AABB(Vector3f(0.0f, 1.0f, 0.0f), Vector3f(0.5f, 1.0f, 0.5f));
    }
    void AddTree(float x, float z, float y = 0.0f)
    {
        TreeInstance tree;
        tree.position = Vector3f(x, y, z);
        tree.widthScale = 1.0f;
        tree.heightScale = 1.0f;
        database.GetInstances().push_back(tree);
    }
    // n trees spread along a diagonal of the terrain.
    void AddSpread(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            const float f = (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
            AddTree(f, 1.0f - f);
        }
    }
    std::unique_ptr<TreeBinaryTree> Build(int limit = 500)
    {
        return TreeBinaryTree::Create(database, kOrigin, kSize, limit);
    }
    TreeCullPass Pass(const Vector3f& camera, float meshDistance, float treeDistance)
    {
        TreeCullPass pass;
        pass.camera = camera;
        pass.meshDistanceSqr = meshDistance * meshDistance;
        pass.treeDistanceSqr = treeDistance * treeDistance;
        pass.terrainPosition = kOrigin;
        pass.terrainSize = kSize;
        pass.wholeLeaves = &leaves;
        pass.meshTrees = &meshTrees;
        pass.billboards = &billboards;
        return pass;
    }

    TreeDatabase database;
    core::vector<TreeBinaryTree*> leaves;
    core::vector<int> meshTrees;
    core::vector<int> billboards;
};

TEST_F(TreeBinaryTreeTest, FiveHundredTreesFormOneLeafAndOneMoreSplitsTheRoot)
{
    AddSpread(500);
    std::unique_ptr<TreeBinaryTree> root = Build();
    EXPECT_TRUE(root->IsLeaf());
    EXPECT_EQ(root->trees.size(), 500u);
    AddTree(0.99f, 0.01f);
    root = Build();
    ASSERT_FALSE(root->IsLeaf());
    EXPECT_TRUE(root->trees.empty());
    EXPECT_TRUE(root->positive->IsLeaf());
    EXPECT_TRUE(root->negative->IsLeaf());
    EXPECT_EQ(root->positive->trees.size() + root->negative->trees.size(), 501u);
}

TEST_F(TreeBinaryTreeTest, TreesOnOneVerticalLineStayOneLeaf)
{
    for (int i = 0; i < 600; ++i)
        AddTree(0.3f, 0.7f, static_cast<float>(i) / 600.0f);
    std::unique_ptr<TreeBinaryTree> root = Build();
    EXPECT_TRUE(root->IsLeaf());
    EXPECT_EQ(root->trees.size(), 600u);
}

TEST_F(TreeBinaryTreeTest, TheWiderSpreadPicksThePlaneAndTreesOnItGoNegative)
{
    struct Case
    {
        float spreadX, spreadZ;
        Vector3f normal;
    };
    const Case cases[] = {
        {40.0f, 100.0f, Vector3f(0, 0, 1)}, {100.0f, 40.0f, Vector3f(1, 0, 0)}, {100.0f, 100.0f, Vector3f(0, 0, 1)}};
    for (const Case& c : cases)
    {
        database.GetInstances().clear();
        // Three trees over the spread (on a 200 x 200 terrain), the middle one on the split plane.
        const Vector3f size(200.0f, 10.0f, 200.0f);
        for (float f : {0.0f, 0.5f, 1.0f})
        {
            TreeInstance tree;
            tree.position = Vector3f(f * c.spreadX / 200.0f, 0.0f, f * c.spreadZ / 200.0f);
            database.GetInstances().push_back(tree);
        }
        std::unique_ptr<TreeBinaryTree> root = TreeBinaryTree::Create(database, kOrigin, size, 1);
        ASSERT_FALSE(root->IsLeaf());
        EXPECT_EQ(root->planeNormal.x, c.normal.x);
        EXPECT_EQ(root->planeNormal.z, c.normal.z);
        EXPECT_EQ(root->positive->trees, (core::vector<uint32_t>{2}));
        // The negative side holds the first tree and the one on the plane; they split again.
        ASSERT_FALSE(root->negative->IsLeaf());
        EXPECT_EQ(root->negative->negative->trees, (core::vector<uint32_t>{0}));
        EXPECT_EQ(root->negative->positive->trees, (core::vector<uint32_t>{1}));
    }
}

TEST_F(TreeBinaryTreeTest, LeavesAreReachedFarToNear)
{
    AddSpread(1000);
    std::unique_ptr<TreeBinaryTree> root = Build();
    ASSERT_FALSE(root->IsLeaf());
    // Far beyond the positive side of the root plane.
    const Vector3f n = root->planeNormal;
    TreeCullPass pass = Pass(Vector3f(20.0f + 500.0f * n.x, 0.0f, 20.0f + 500.0f * n.z), 1.0f, 10000.0f);
    CullTreeNode(root.get(), pass);
    ASSERT_EQ(leaves.size(), 2u);
    EXPECT_EQ(leaves[0], root->negative.get());
    EXPECT_EQ(leaves[1], root->positive.get());
    leaves.clear();
    pass = Pass(Vector3f(20.0f - 500.0f * n.x, 0.0f, 20.0f - 500.0f * n.z), 1.0f, 10000.0f);
    CullTreeNode(root.get(), pass);
    ASSERT_EQ(leaves.size(), 2u);
    EXPECT_EQ(leaves[0], root->positive.get());
    EXPECT_TRUE(meshTrees.empty());
    EXPECT_TRUE(billboards.empty());
}

TEST_F(TreeBinaryTreeTest, DistancesAreHorizontalAndTheBordersBelongToTheFartherKind)
{
    // Trees at 5, 10 and 20 units from the camera along x (terrain 40 wide), the camera far above.
    AddTree(0.125f, 0.0f);
    AddTree(0.25f, 0.0f);
    AddTree(0.5f, 0.0f);
    std::unique_ptr<TreeBinaryTree> root = Build();
    struct Case
    {
        float meshDistance, treeDistance;
        std::vector<int> mesh, billboards;
    };
    const Case cases[] = {
        {11.0f, 30.0f, {0, 1}, {2}}, // a tree 1000 units below is still 10 away
        {10.0f, 30.0f, {0}, {1, 2}}, // exactly at the mesh distance: a billboard
        {5.0f, 10.0f, {}, {0}},      // exactly at the tree distance: not drawn
        {4.5f, 20.0f, {}, {0, 1}},   // the leaf box reaches 0.5 towards the camera: still tree by tree
    };
    for (const Case& c : cases)
    {
        meshTrees.clear();
        billboards.clear();
        leaves.clear();
        TreeCullPass pass = Pass(Vector3f(0.0f, 1000.0f, 0.0f), c.meshDistance, c.treeDistance);
        CullTreeNode(root.get(), pass);
        EXPECT_EQ(std::vector<int>(meshTrees.begin(), meshTrees.end()), c.mesh) << c.meshDistance;
        EXPECT_EQ(std::vector<int>(billboards.begin(), billboards.end()), c.billboards) << c.meshDistance;
        EXPECT_TRUE(leaves.empty());
    }
    EXPECT_FLOAT_EQ(database.GetInstances()[1].temporaryDistance, 100.0f);
}

TEST_F(TreeBinaryTreeTest, ALeafWhoseNearestPointIsAtTheMeshDistanceIsHandledTreeByTree)
{
    AddTree(0.5f, 0.5f);
    std::unique_ptr<TreeBinaryTree> root = Build();
    // The leaf's box reaches 0.5 units either side of the tree at (20, 20): its nearest point is 10 away.
    TreeCullPass pass = Pass(Vector3f(9.5f, 0.0f, 20.0f), 10.0f, 50.0f);
    CullTreeNode(root.get(), pass);
    EXPECT_TRUE(leaves.empty());
    EXPECT_EQ(billboards, (core::vector<int>{0}));
    // Just beyond, the leaf is drawn whole; beyond the tree distance nothing is.
    billboards.clear();
    pass = Pass(Vector3f(9.0f, 0.0f, 20.0f), 10.0f, 50.0f);
    CullTreeNode(root.get(), pass);
    EXPECT_EQ(leaves.size(), 1u);
    EXPECT_TRUE(billboards.empty());
    leaves.clear();
    pass = Pass(Vector3f(-100.0f, 0.0f, 20.0f), 10.0f, 50.0f);
    CullTreeNode(root.get(), pass);
    EXPECT_TRUE(leaves.empty());
}
TEST(TreeCullDistancesTest, TheBillboardStartAndCrossFadeAreClampedToTheTreeDistance)
{
    struct Case
    {
        float b, t, f;
        bool billboards;
        float start, crossFade, treeDistance, meshDistance;
    };
    const Case cases[] = {
        {50.0f, 40.0f, 10.0f, true, 40.0f, 0.0f, 40.0f, 40.0f},
        {50.0f, 55.0f, 10.0f, true, 50.0f, 5.0f, 55.0f, 55.0f},
        {20.0f, 55.0f, -3.0f, true, 20.0f, 0.0f, 55.0f, 20.0f},
        {30.0f, 100.0f, 10.0f, false, 30.0f, 0.0f, 30.0f, 30.0f}, // no render textures: meshes within 30 only
    };
    for (const Case& c : cases)
    {
        const TreeCullDistances d = ComputeTreeCullDistances(c.b, c.t, c.f, c.billboards);
        EXPECT_FLOAT_EQ(d.billboardStart, c.start);
        EXPECT_FLOAT_EQ(d.crossFadeLength, c.crossFade);
        EXPECT_FLOAT_EQ(d.treeDistanceSqr, c.treeDistance * c.treeDistance);
        EXPECT_FLOAT_EQ(d.meshDistanceSqr, c.meshDistance * c.meshDistance);
    }
}
} // namespace
