#pragma once
// TreeBinaryTree: a binary space partition of a terrain's trees whose leaves hold at most a leaf limit of
// trees, and the per-camera culling pass over it. The pass drops subtrees beyond the tree distance, hands
// leaves that lie wholly beyond the mesh distance to the leaf visitor (drawn whole as one billboard mesh),
// and only in leaves reaching into the mesh distance sorts single trees into mesh trees and far billboards.
// Distances are squared and horizontal (the camera's height does not count).

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Geometry/Plane.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>
#include <memory>

class Mesh;
class TreeDatabase;
struct TreeInstance;

class TreeBinaryTree
{
  public:
    explicit TreeBinaryTree(TreeDatabase& database) : m_Database(&database) {}
    ~TreeBinaryTree();
    TreeBinaryTree(const TreeBinaryTree&) = delete;
    TreeBinaryTree& operator=(const TreeBinaryTree&) = delete;

    // The root over every tree of the database (indices 0 to n - 1), split down to the leaf limit.
    static std::unique_ptr<TreeBinaryTree> Create(TreeDatabase& database, const Vector3f& terrainPosition,
                                                  const Vector3f& terrainSize, int leafLimit);
    void Split(const Vector3f& terrainPosition, const Vector3f& terrainSize, int leafLimit);

    // The world box of one tree: its prototype's bounds scaled by the tree's width and height scales at its
    // world position. A tree whose prototype index names no record gets a box of zero extent.
    static AABB ComputeTreeBounds(const TreeDatabase& database, const TreeInstance& tree,
                                  const Vector3f& terrainPosition, const Vector3f& terrainSize);
    static Vector3f TreeWorldPosition(const TreeInstance& tree, const Vector3f& terrainPosition,
                                      const Vector3f& terrainSize);

    bool IsLeaf() const { return positive == nullptr; }
    TreeDatabase& GetDatabase() const { return *m_Database; }

    core::vector<uint32_t> trees;
    AABB bounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    Mesh* billboardMesh = nullptr;
    int billboardMeshID = 0;
    int sortOrder = -1;
    int wantedSortOrder = -1;
    int visibilityState = 0;
    Vector3f planeNormal = Vector3f(0.0f, 0.0f, 0.0f);
    float planeDistance = 0.0f;
    std::unique_ptr<TreeBinaryTree> positive;
    std::unique_ptr<TreeBinaryTree> negative;

    // Destroys the leaf's cached billboard mesh, if any.
    void DestroyBillboardMesh();

  private:
    void ComputeBounds(const Vector3f& terrainPosition, const Vector3f& terrainSize);

    TreeDatabase* m_Database;
};

// One camera's culling pass: the squared distances, the six frustum planes and the camera position in, the
// three lists out (appended to). Leaves drawn whole are listed far to near.
struct TreeCullPass
{
    float treeDistanceSqr = 0.0f;
    float meshDistanceSqr = 0.0f;
    const Plane* planes = nullptr;
    Vector3f camera = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f terrainPosition = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f terrainSize = Vector3f(0.0f, 0.0f, 0.0f);
    core::vector<TreeBinaryTree*>* wholeLeaves = nullptr;
    core::vector<int>* meshTrees = nullptr;
    core::vector<int>* billboards = nullptr;
};

// A frame's distances from the terrain's billboard distance b, tree distance T and cross-fade length F: with
// billboards (a valid imposter) the billboard start is min(b, T) and the cross-fade is clamped into
// [0, T - start]; without them trees are meshes up to b and nothing beyond.
struct TreeCullDistances
{
    float billboardStart = 0.0f;
    float crossFadeLength = 0.0f;
    float treeDistanceSqr = 0.0f;
    float meshDistanceSqr = 0.0f;
};
TreeCullDistances ComputeTreeCullDistances(float billboardDistance, float treeDistance, float crossFadeLength,
                                           bool billboards);

// The squared horizontal distance from a point to a box (zero inside its x/z extent).
float HorizontalDistanceSqr(const Vector3f& point, const AABB& box);
// The culling pass over a node and everything under it. Writes each examined tree's squared distance into
// its run-time distance field.
void CullTreeNode(TreeBinaryTree* node, TreeCullPass& pass);
