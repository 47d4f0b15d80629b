/*
 * Partitions a terrain's trees into a binary tree of vertical planes and walks it for a camera to
 * decide what is drawn as mesh or billboard. Create gives the root every instance index and Split
 * pushes the indices down until only leaves hold any, leaving bounds on all nodes for culling.
 * CullTreeNode then descends from a node and appends to the lists of the pass, using limits such
 * as those from ComputeTreeCullDistances. Nodes hold indices into the database's instance array,
 * so removing or reordering instances makes the partition stale and it must be built anew.
 */
#include "Runtime/Terrain/TreeBinaryTree.h"

#include "Runtime/Core/Geometry/Intersection.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Terrain/TerrainRecords.h"
#include "Runtime/Terrain/TreeDatabase.h"

#include <cmath>
#include <utility>

TreeBinaryTree::~TreeBinaryTree()
{
    DestroyBillboardMesh();
}

// Also runs on nodes that never had a mesh, through the destructor and through the first build of
// a leaf's mesh.
void TreeBinaryTree::DestroyBillboardMesh()
{
    DestroyOwnedObject(billboardMesh, billboardMeshID);
    billboardMeshID = 0;
}

std::unique_ptr<TreeBinaryTree> TreeBinaryTree::Create(TreeDatabase& database, const Vector3f& terrainPosition,
                                                       const Vector3f& terrainSize, int leafLimit)
{
    auto root = std::make_unique<TreeBinaryTree>(database);
    const size_t count = database.GetInstances().size();
    root->trees.resize(count);
    for (size_t i = 0; i < count; ++i)
        root->trees[i] = static_cast<uint32_t>(i);
    root->Split(terrainPosition, terrainSize, leafLimit);
    return root;
}

// Instance positions are fractions of the terrain size: 0.25 on a terrain 200 wide starting at
// -100 is -50.
Vector3f TreeBinaryTree::TreeWorldPosition(const TreeInstance& tree, const Vector3f& terrainPosition,
                                           const Vector3f& terrainSize)
{
    return Vector3f(terrainPosition.x + tree.position.x * terrainSize.x,
                    terrainPosition.y + tree.position.y * terrainSize.y,
                    terrainPosition.z + tree.position.z * terrainSize.z);
}

AABB TreeBinaryTree::ComputeTreeBounds(const TreeDatabase& database, const TreeInstance& tree,
                                       const Vector3f& terrainPosition, const Vector3f& terrainSize)
{
    const Vector3f p = TreeWorldPosition(tree, terrainPosition, terrainSize);
    const auto& records = database.GetRuntimePrototypes();
    if (tree.index < 0 || static_cast<size_t>(tree.index) >= records.size())
        return AABB(p, Vector3f(0.0f, 0.0f, 0.0f));
    const AABB& local = records[static_cast<size_t>(tree.index)].bounds;
    const Vector3f& c = local.GetCenter();
    const Vector3f& e = local.GetExtent();
    const float ws = tree.widthScale;
    const float hs = tree.heightScale;
    // The centre is scaled as well as the extent, because it is an offset from the tree's
    // position. With height scale 2, centre 4 and extent 5, the box runs from 2 below the position
    // to 18 above it.
    return AABB(Vector3f(p.x + ws * c.x, p.y + hs * c.y, p.z + ws * c.z), Vector3f(ws * e.x, hs * e.y, ws * e.z));
}

namespace
{
// Grows a box to hold another box (its two extreme corners).
void MergeBox(AABB& box, const AABB& other)
{
    const Vector3f& c = other.GetCenter();
    const Vector3f& e = other.GetExtent();
    box.Encapsulate(Vector3f(c.x - e.x, c.y - e.y, c.z - e.z));
    box.Encapsulate(Vector3f(c.x + e.x, c.y + e.y, c.z + e.z));
}
} // namespace

void TreeBinaryTree::ComputeBounds(const Vector3f& terrainPosition, const Vector3f& terrainSize)
{
    const auto& instances = m_Database->GetInstances();
    if (trees.empty())
    {
        bounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
        return;
    }
    // Starts at a real tree, since starting from a zero box would stretch the bounds to the world
    // origin.
    bounds = AABB(TreeWorldPosition(instances[trees[0]], terrainPosition, terrainSize), Vector3f(0.0f, 0.0f, 0.0f));
    for (uint32_t index : trees)
        MergeBox(bounds, ComputeTreeBounds(*m_Database, instances[index], terrainPosition, terrainSize));
}

void TreeBinaryTree::Split(const Vector3f& terrainPosition, const Vector3f& terrainSize, int leafLimit)
{
    // Computed while this node still holds its indices; after a split its list is empty, yet
    // culling needs the bounds of inner nodes too.
    ComputeBounds(terrainPosition, terrainSize);
    // An empty node returns here even with a limit of 0, so trees[0] below exists. A negative
    // limit counts as 0.
    if (trees.size() <= static_cast<size_t>(leafLimit < 0 ? 0 : leafLimit))
        return;
    const auto& instances = m_Database->GetInstances();
    // The plane is chosen from tree positions, not their boxes, because trees are assigned to a
    // side by position alone.
    AABB positions(TreeWorldPosition(instances[trees[0]], terrainPosition, terrainSize), Vector3f(0.0f, 0.0f, 0.0f));
    for (uint32_t index : trees)
        positions.Encapsulate(TreeWorldPosition(instances[index], terrainPosition, terrainSize));
    const Vector3f& extent = positions.GetExtent();
    // Trees stacked at one x/z spot can't be separated by a vertical plane, so such a node stays a
    // leaf even above the limit.
    if (std::fabs(extent.x) < 1e-6f && std::fabs(extent.z) < 1e-6f)
        return;
    // Cuts across the longer horizontal side; equal sides are cut along z.
    const Vector3f normal = extent.x > extent.z ? Vector3f(1.0f, 0.0f, 0.0f) : Vector3f(0.0f, 0.0f, 1.0f);
    const Vector3f& center = positions.GetCenter();
    // Puts the plane through the middle of the positions. For x from 10 to 50, d is -30: a tree at
    // 50 gives 20 and goes to the positive side, one at 30 gives 0 and goes to the negative side.
    const float d = -(normal.x * center.x + normal.y * center.y + normal.z * center.z);
    core::vector<uint32_t> positiveTrees;
    core::vector<uint32_t> negativeTrees;
    for (uint32_t index : trees)
    {
        const Vector3f p = TreeWorldPosition(instances[index], terrainPosition, terrainSize);
        if (d + normal.x * p.x + normal.y * p.y + normal.z * p.z > 0.0f)
            positiveTrees.push_back(index);
        else
            negativeTrees.push_back(index);
    }
    // Rounding can leave one side empty. Splitting then would recurse on the same set without end,
    // so the node stays a leaf; its list has not been cleared yet.
    if (positiveTrees.empty() || negativeTrees.empty())
        return;
    trees.clear();
    trees.shrink_to_fit();
    planeNormal = normal;
    planeDistance = d;
    // Both children are always created together, which is why IsLeaf need test only the positive
    // one.
    positive = std::make_unique<TreeBinaryTree>(*m_Database);
    positive->trees = std::move(positiveTrees);
    negative = std::make_unique<TreeBinaryTree>(*m_Database);
    negative->trees = std::move(negativeTrees);
    positive->Split(terrainPosition, terrainSize, leafLimit);
    negative->Split(terrainPosition, terrainSize, leafLimit);
}

// With billboards, distances 50 and 200 and a fade of 20 give a mesh limit of 70, stored as 4900,
// and a tree limit of 40000. With a billboard distance of 190 the fade shrinks to 10, so meshes
// never reach past the tree distance.
TreeCullDistances ComputeTreeCullDistances(float billboardDistance, float treeDistance, float crossFadeLength,
                                           bool billboards)
{
    TreeCullDistances out;
    float treeLimit = treeDistance;
    if (billboards)
    {
        out.billboardStart = billboardDistance < treeDistance ? billboardDistance : treeDistance;
        const float room = treeDistance - out.billboardStart;
        out.crossFadeLength = crossFadeLength < 0.0f ? 0.0f : (crossFadeLength < room ? crossFadeLength : room);
    }
    else
    {
        // The tree distance is ignored here and the fade stays 0. Both limits become equal, which
        // leaves no range in which CullTreeNode could list a billboard or a whole leaf.
        out.billboardStart = billboardDistance;
        treeLimit = billboardDistance;
    }
    out.treeDistanceSqr = treeLimit * treeLimit;
    const float meshDistance = out.billboardStart + out.crossFadeLength;
    out.meshDistanceSqr = meshDistance * meshDistance;
    return out;
}

// Each axis adds only the overshoot past the box: 7 from the centre with extent 5 adds 4, while an
// axis within the extent adds nothing.
float HorizontalDistanceSqr(const Vector3f& point, const AABB& box)
{
    float sum = 0.0f;
    const float deltas[2] = {point.x - box.GetCenter().x, point.z - box.GetCenter().z};
    const float extents[2] = {box.GetExtent().x, box.GetExtent().z};
    for (int axis = 0; axis < 2; ++axis)
    {
        const float delta = deltas[axis];
        const float e = extents[axis];
        if (delta < -e)
            sum += (delta + e) * (delta + e);
        else if (delta > e)
            sum += (delta - e) * (delta - e);
    }
    return sum;
}

void CullTreeNode(TreeBinaryTree* node, TreeCullPass& pass)
{
    if (node == nullptr)
        return;
    const float nodeDistance = HorizontalDistanceSqr(pass.camera, node->bounds);
    if (nodeDistance > pass.treeDistanceSqr)
        return;
    if (!node->IsLeaf())
    {
        const Vector3f& n = node->planeNormal;
        // Zero counts as the negative side, matching the assignment in Split.
        const float s = node->planeDistance + n.x * pass.camera.x + n.y * pass.camera.y + n.z * pass.camera.z;
        // The child on the far side of the plane first, so leaves come far to near.
        if (s <= 0.0f)
        {
            CullTreeNode(node->positive.get(), pass);
            CullTreeNode(node->negative.get(), pass);
        }
        else
        {
            CullTreeNode(node->negative.get(), pass);
            CullTreeNode(node->positive.get(), pass);
        }
        return;
    }
    // Even the nearest point of the leaf is past the mesh distance, so one frustum test decides
    // for all its trees. They are not examined singly: their temporaryDistance keeps its earlier
    // value, and some may lie beyond the tree distance.
    if (nodeDistance > pass.meshDistanceSqr)
    {
        if (pass.planes != nullptr && !IntersectAABBFrustum(node->bounds, pass.planes))
            return;
        if (pass.wholeLeaves != nullptr)
            pass.wholeLeaves->push_back(node);
        return;
    }
    auto& instances = node->GetDatabase().GetInstances();
    for (uint32_t index : node->trees)
    {
        TreeInstance& tree = instances[index];
        const Vector3f p = TreeBinaryTree::TreeWorldPosition(tree, pass.terrainPosition, pass.terrainSize);
        const float dx = p.x - pass.camera.x;
        const float dz = p.z - pass.camera.z;
        const float distance = dx * dx + dz * dz;
        // Stored before any test, so trees dropped below also get a fresh value. The reference
        // into the database is non-const for this write.
        tree.temporaryDistance = distance;
        if (distance >= pass.treeDistanceSqr)
            continue;
        // Distance alone decides for mesh trees; those outside the frustum are listed as well.
        // Only single billboards get a frustum test of their own.
        if (distance < pass.meshDistanceSqr)
        {
            if (pass.meshTrees != nullptr)
                pass.meshTrees->push_back(static_cast<int>(index));
            continue;
        }
        // Null planes turn frustum culling off, just as a null list drops that kind of result.
        if (pass.planes != nullptr &&
            !IntersectAABBFrustum(
                TreeBinaryTree::ComputeTreeBounds(node->GetDatabase(), tree, pass.terrainPosition, pass.terrainSize),
                pass.planes))
            continue;
        if (pass.billboards != nullptr)
            pass.billboards->push_back(static_cast<int>(index));
    }
}
