// Culling a terrain's trees for one camera: 20,000 trees spread over a 2,000 m terrain, tree distance 600 m,
// mesh distance 60 m, a camera near the southern edge looking north.
// - BM_CullTreesThroughTheCullingTree: the culling pass over the tree's binary space partition (leaf limit
//   500): subtrees beyond the tree distance dropped, leaves wholly beyond the mesh distance taken whole after
//   one frustum test, single trees looked at only in the leaves reaching into the mesh distance.
// - BM_PlainTreeDistanceAndFrustumLoop: the baseline, a plain loop that tests every tree's horizontal distance
//   and, within the tree distance, its box against the frustum, sorting it into the same three kinds.
// The figure of interest is the ratio of the first to the second within one run; the goal is at most 0.5.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Geometry/Intersection.h"
#include "Runtime/Core/Geometry/Plane.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Terrain/TerrainRecords.h"
#include "Runtime/Terrain/TreeBinaryTree.h"
#include "Runtime/Terrain/TreeDatabase.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>

namespace
{
constexpr int kTrees = 20000;
constexpr float kTreeDistance = 600.0f;
constexpr float kMeshDistance = 60.0f;
const Vector3f kTerrainSize(2000.0f, 200.0f, 2000.0f);
const Vector3f kTerrainPosition(0.0f, 0.0f, 0.0f);
const Vector3f kCamera(1000.0f, 80.0f, 150.0f);

struct Forest
{
    TreeDatabase database{nullptr};
    std::unique_ptr<TreeBinaryTree> root;
    Plane planes[6];
};

Forest& GetForest()
{
    static Forest* s_Forest = []
    {
        auto* forest = new Forest();
        TreeDatabase::Prototype prototype;
        prototype.bounds = AABB(Vector3f(0.0f, 3.0f, 0.0f), Vector3f(1.6f, 3.0f, 1.6f));
        forest->database.GetRuntimePrototypes().push_back(prototype);
        uint32_t seed = 12345u;
        auto next = [&seed]
        {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / 16777216.0f;
        };
        for (int i = 0; i < kTrees; ++i)
        {
            TreeInstance tree;
            tree.position = Vector3f(next(), 0.2f * next(), next());
            tree.index = 0;
            forest->database.GetInstances().push_back(tree);
        }
        forest->root = TreeBinaryTree::Create(forest->database, kTerrainPosition, kTerrainSize, 500);
        // A 60-degree camera looking north and a little down.
        Matrix4x4f projection, view, rotation;
        projection.SetPerspective(60.0f, 16.0f / 9.0f, 0.5f, 2000.0f);
        view.SetTranslate(Vector3f(-kCamera.x, -kCamera.y, -kCamera.z));
        rotation.SetIdentity();
        const float pitch = 10.0f * 3.14159265f / 180.0f;
        rotation.Get(1, 1) = std::cos(pitch);
        rotation.Get(1, 2) = -std::sin(pitch);
        rotation.Get(2, 1) = std::sin(pitch);
        rotation.Get(2, 2) = std::cos(pitch);
        // The camera space looks along -z: flip z after the turn.
        Matrix4x4f flip;
        flip.SetIdentity();
        flip.Get(2, 2) = -1.0f;
        Vector4f values[6];
        PlanesFromMatrix(projection * flip * rotation * view, values);
        for (int i = 0; i < 6; ++i)
            forest->planes[i] = Plane(values[i].x, values[i].y, values[i].z, values[i].w);
        return forest;
    }();
    return *s_Forest;
}

void BM_CullTreesThroughTheCullingTree(benchmark::State& state)
{
    Forest& forest = GetForest();
    core::vector<TreeBinaryTree*> leaves;
    core::vector<int> meshTrees, billboards;
    size_t drawn = 0;
    for (auto _ : state)
    {
        leaves.clear();
        meshTrees.clear();
        billboards.clear();
        TreeCullPass pass;
        pass.treeDistanceSqr = kTreeDistance * kTreeDistance;
        pass.meshDistanceSqr = kMeshDistance * kMeshDistance;
        pass.planes = forest.planes;
        pass.camera = kCamera;
        pass.terrainPosition = kTerrainPosition;
        pass.terrainSize = kTerrainSize;
        pass.wholeLeaves = &leaves;
        pass.meshTrees = &meshTrees;
        pass.billboards = &billboards;
        CullTreeNode(forest.root.get(), pass);
        benchmark::DoNotOptimize(leaves.data());
        drawn = meshTrees.size() + billboards.size();
        for (TreeBinaryTree* leaf : leaves)
            drawn += leaf->trees.size();
    }
    state.counters["mesh trees"] = static_cast<double>(meshTrees.size());
    state.counters["whole leaves"] = static_cast<double>(leaves.size());
    state.counters["trees drawn"] = static_cast<double>(drawn);
}

void BM_PlainTreeDistanceAndFrustumLoop(benchmark::State& state)
{
    Forest& forest = GetForest();
    core::vector<int> meshTrees, billboards;
    const float treeSqr = kTreeDistance * kTreeDistance, meshSqr = kMeshDistance * kMeshDistance;
    for (auto _ : state)
    {
        meshTrees.clear();
        billboards.clear();
        auto& instances = forest.database.GetInstances();
        for (size_t i = 0; i < instances.size(); ++i)
        {
            TreeInstance& tree = instances[i];
            const Vector3f p = TreeBinaryTree::TreeWorldPosition(tree, kTerrainPosition, kTerrainSize);
            const float dx = p.x - kCamera.x, dz = p.z - kCamera.z;
            const float distance = dx * dx + dz * dz;
            tree.temporaryDistance = distance;
            if (distance >= treeSqr)
                continue;
            if (distance < meshSqr)
            {
                meshTrees.push_back(static_cast<int>(i));
                continue;
            }
            if (IntersectAABBFrustum(
                    TreeBinaryTree::ComputeTreeBounds(forest.database, tree, kTerrainPosition, kTerrainSize),
                    forest.planes))
                billboards.push_back(static_cast<int>(i));
        }
        benchmark::DoNotOptimize(billboards.data());
    }
    state.counters["mesh trees"] = static_cast<double>(meshTrees.size());
    state.counters["trees drawn"] = static_cast<double>(meshTrees.size() + billboards.size());
}

BENCHMARK(BM_CullTreesThroughTheCullingTree)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainTreeDistanceAndFrustumLoop)->Unit(benchmark::kMicrosecond);
} // namespace
